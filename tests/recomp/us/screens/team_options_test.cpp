// The team options screen's routines one at a time: the edited side by pad mode, the row moves
// with their flag bits, the choice steps by row, the side switches, the slider's steps, clamps
// and sounds for both sides, the state rebuilt from the team records, the confirm's writes with
// scripted draws, the team objects, and the sprite routines' positions, colours and images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s41 = us::screens::s41;
namespace ram = us_test::ram;

// Most of these are pairs by side: side s has its row byte at rows + s, its choices at row0 + s,
// row1 + s and row2 + s, its slider halfword at sliders + 2 * s and its model pointer at models +
// 4 * s. one_pad and pad_side are single bytes.
constexpr uint32_t one_pad = ::us::screens::s41::ram::options_one_pad.addr, pad_side = ::us::screens::s41::ram::options_pad_side.addr, rows = ::us::screens::s41::ram::options_row.addr, row0 = ::us::screens::s41::ram::options_row0_cursor.addr, row1 = ::us::screens::s41::ram::options_row1_cursor.addr,
                   row2 = ::us::screens::s41::ram::options_row2_cursor.addr, sliders = ::us::screens::s41::ram::options_slider.addr, models = ::us::screens::s41::ram::options_models.addr;
constexpr uint32_t selected_side = ram::current_side.addr, shared_pad = ram::single_side_control.addr,
                   row0_settings = ram::level_settings;
// The held bits are the halfword at the start of a controller's record, so controller 1's lie 28
// bytes after controller 0's.
constexpr uint32_t controller_records = ram::input_repeat_records.addr, record_bytes = 28;
// Both records are used through byte offsets: 0xE3F holds row 1's choice plus 7, 0xE40 holds row
// 2's choice, and 0x0A and 0x0B hold the slider value.
constexpr uint32_t team0 = ram::team_records.addr, team1 = 0x801A92B4;
constexpr uint32_t flags_a = ::us::frontend::ram::fe_flags_a.addr;
constexpr uint32_t teams[2] = {team0, team1};

class TeamOptions : public us_test::GroupSTest {
protected:
    // Sets the three bytes that decide the edited side. With single equal to 1 the pad's side
    // counts, otherwise the selected side does, so a test that passes single as 0 picks its side
    // with the last argument.
    void mode(uint8_t single, uint8_t side_of_pad, uint8_t selected) {
        put_u8(one_pad, single);
        put_u8(pad_side, side_of_pad);
        put_u8(selected_side, selected);
    }
    void held(uint32_t controller, uint16_t bits) { put_u16(controller_records + record_bytes * controller, bits); }
    int16_t slider(uint32_t side) { return static_cast<int16_t>(u16(sliders + 2 * side)); }
};

// Where pad side and selected side differ, the result shows which one was read: {0, 1, 0} gives 0
// and {1, 1, 0} gives 1. The last case, with 2 in the mode byte, gives 0 again, so the routine
// tests for exactly 1 and not for non-zero.
TEST_F(TeamOptions, EditedSideIsTheSelectedSideOrThePadsSide) {
    struct Case {
        uint8_t single, side_of_pad, selected;
        int32_t edited;
    };
    for (const Case c : {Case{0, 0, 0, 0}, Case{0, 1, 1, 1}, Case{0, 1, 0, 0}, Case{1, 1, 0, 1}, Case{1, 0, 0, 0},
                         Case{2, 1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "one pad " << int(c.single) << " pad side " << int(c.side_of_pad) << " selected "
                                        << int(c.selected));
        mode(c.single, c.side_of_pad, c.selected);
        EXPECT_EQ(run<int32_t>(s41::fn::team_options_index), c.edited);
    }
}

// The rows run from 0 to 3, so prev takes 0 to 3 and next takes 3 to 0. A move then sets a bit
// that tells the sprite steps whose row has changed: 1 for side 0 and 2 for side 1.
TEST_F(TeamOptions, RowMovesWrapAndFlagTheEditedSide) {
    struct Case {
        const us::routine_id* handler;
        uint8_t single, side_of_pad, selected;
        int8_t from, to;
        // bit follows the edited side, while flag_word matches the selected side. They part in the
        // fifth case: one-pad mode with pad side 1 and selected side 0 puts bit 2 in word 0.
        uint32_t edited, flag_word, bit;
    };
    const auto& prev = s41::fn::team_options_row_prev;
    const auto& next = s41::fn::team_options_row_next;
    const Case cases[] = {
        {&prev, 0, 0, 0, 0, 3, 0, 0, 1}, {&prev, 0, 0, 1, 2, 1, 1, 1, 2}, {&next, 0, 0, 0, 3, 0, 0, 0, 1},
        {&next, 0, 0, 1, 1, 2, 1, 1, 2}, {&next, 1, 1, 0, 3, 0, 1, 0, 2}, {&prev, 1, 0, 0, 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handler->name << " one pad " << int(c.single) << " selected " << int(c.selected)
                                        << " from " << int(c.from));
        mode(c.single, c.side_of_pad, c.selected);
        put_u8(rows, 0x55);
        put_u8(rows + 1, 0x55);
        put_u8(rows + c.edited, static_cast<uint8_t>(c.from));
        put_u32(flags_a, 0);
        put_u32(flags_a + 4, 0);
        support::SoundRequestLog sounds(fn::request_sound);
        run(*c.handler, 0u, 0u);
        EXPECT_EQ(static_cast<int8_t>(u8(rows + c.edited)), c.to);
        EXPECT_EQ(u8(rows + 1 - c.edited), 0x55) << "the other side's row stays";
        EXPECT_EQ(u32(flags_a + 4 * c.flag_word), c.bit);
        EXPECT_EQ(u32(flags_a + 4 * (1 - c.flag_word)), 0u);
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{258});
    }
}

// Rows 0 to 2 pass their current choice, the side's grid and the direction to the menu cursor
// routine and store its result; row 3 hands the direction and the side to the slider routine. Both
// callees are replaced here, so their own work is no part of the check.
TEST_F(TeamOptions, StepsMoveTheRowsChoiceOnTheSidesGrid) {
    support::CallLog log;
    // Three arguments are logged and 4 is returned. No cursor starts at 4, so finding 4 in a
    // cursor byte afterwards proves that the result was stored.
    log.add_with_args(fn::move_menu_cursor, "move", 3, 4);
    log.add_with_args(s41::fn::adjust_team_options_slider, "slider", 2);
    struct Case {
        const us::routine_id* handler;
        uint32_t side;
        int8_t row;
        std::string call;
        uint32_t changed; // the cursor pair that takes the moved choice, 0 for none
    };
    const auto& left = s41::fn::team_options_step_dir2;
    const auto& right = s41::fn::team_options_step_dir3;
    // Side 1's grid lies 30 bytes after side 0's for row 0 and 25 bytes after it for row 2, and
    // rows 1 and 2 share one set of grids. Addresses are cast to int32_t because the log prints
    // its arguments as signed numbers.
    const Case cases[] = {
        {&left, 0, 0, "move(1," + std::to_string(int32_t(::us::screens::s41::ram::options_row0_grids)) + ",2)", row0},
        {&right, 1, 0, "move(1," + std::to_string(int32_t(::us::screens::s41::ram::options_row0_grids + 30)) + ",3)", row0},
        {&left, 0, 1, "move(2," + std::to_string(int32_t(::us::screens::s41::ram::options_choice_grids)) + ",2)", row1},
        {&right, 1, 2, "move(3," + std::to_string(int32_t(::us::screens::s41::ram::options_choice_grids + 25)) + ",3)", row2},
        {&left, 1, 3, "slider(2,1)", 0},
        {&right, 0, 3, "slider(3,0)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handler->name << " side " << c.side << " row " << int(c.row));
        mode(0, 0, static_cast<uint8_t>(c.side));
        for (uint32_t s = 0; s < 2; s++) {
            put_u8(rows + s, static_cast<uint8_t>(c.row));
            put_u8(row0 + s, 1);
            put_u8(row1 + s, 2);
            put_u8(row2 + s, 3);
        }
        run(*c.handler, 0u, 0u);
        EXPECT_EQ(log.take(), std::vector<std::string>{c.call});
        if (c.changed != 0) {
            EXPECT_EQ(u8(c.changed + c.side), 4);
        }
    }
    // A row outside 0-3 moves nothing.
    mode(0, 0, 0);
    put_u8(rows, 4);
    run(left, 0u, 0u);
    EXPECT_EQ(log.take(), std::vector<std::string>{});
}

// A switch names its target side instead of toggling, so choosing the side already edited does
// nothing: no flag, no sound. Outside one-pad mode pad_side isn't touched, as the case from 1 with
// the side 0 switch shows.
TEST_F(TeamOptions, SideSwitchesActOnlyInOnePadModeWhenTheyChangeTheSide) {
    struct Case {
        const us::routine_id* handler;
        uint8_t single, from, to;
        bool acts;
    };
    const auto& to0 = s41::fn::team_options_pick_side0;
    const auto& to1 = s41::fn::team_options_pick_side1;
    const Case cases[] = {{&to0, 1, 1, 0, true},  {&to0, 1, 0, 0, false}, {&to1, 1, 0, 1, true},
                          {&to1, 1, 1, 1, false}, {&to0, 0, 1, 1, false}, {&to1, 0, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handler->name << " one pad " << int(c.single) << " from " << int(c.from));
        mode(c.single, c.from, 0);
        put_u32(flags_a, 0);
        support::SoundRequestLog sounds(fn::request_sound);
        run(*c.handler, 0u, 0u);
        EXPECT_EQ(u8(pad_side), c.to);
        // Bits 1 and 2 together, since both sides' markers change: the side left has to hide its
        // marker and the side taken has to show it.
        EXPECT_EQ(u32(flags_a), c.acts ? 3u : 0u);
        EXPECT_EQ(sounds.ids(), c.acts ? std::vector<uint32_t>{256} : std::vector<uint32_t>{});
    }
}

// The step is 15, or 3 when the direction's own held bit is set: 0x0002 for direction 2, 0x0001
// for direction 3. The other bit doesn't count, so direction 2 with 0x0001 held goes from 100 to
// 115. The result is clamped to 0-255, and sound 727 is asked for when the unclamped sum was in
// range: 252 + 3 = 255 is heard, 253 + 3 = 256 becomes 255 in silence.
TEST_F(TeamOptions, SliderStepsByTheHeldBitAndStopsSilentlyAtItsEnds) {
    struct Case {
        uint8_t single, side_of_pad;
        int32_t k;
        uint8_t direction;
        uint32_t controller;
        uint16_t bits;
        uint32_t side;
        int16_t from, to;
        bool heard;
    };
    // At the low end 15 - 15 = 0 is heard, while 14 - 15 = -1 is clamped to 0 in silence. With two
    // pads side 1 reads record 1: bits put in record 0 leave its step at 15, from 200 to 215. In
    // one-pad mode record 0 is read for either side, so the same bits give 203 there and have no
    // effect in record 1.
    const Case cases[] = {
        // Side 0: direction 2 raises, the other lowers.
        {0, 0, 0, 2, 0, 0, 0, 250, 255, false},
        {0, 0, 0, 2, 0, 0x0002, 0, 252, 255, true},
        {0, 0, 0, 2, 0, 0x0002, 0, 253, 255, false},
        {0, 0, 0, 2, 0, 0x0001, 0, 100, 115, true},
        {0, 0, 0, 3, 0, 0x0001, 0, 100, 97, true},
        {0, 0, 0, 3, 0, 0, 0, 15, 0, true},
        {0, 0, 0, 3, 0, 0, 0, 14, 0, false},
        // Side 1 the other way round, with its own controller's held bits.
        {0, 0, 1, 2, 1, 0, 1, 10, 0, false},
        {0, 0, 1, 2, 1, 0x0002, 1, 10, 7, true},
        {0, 0, 1, 3, 1, 0, 1, 100, 115, true},
        {0, 0, 1, 3, 1, 0x0001, 1, 253, 255, false},
        {0, 0, 1, 3, 0, 0x0001, 1, 200, 215, true},
        // One pad: controller 1's held bits, the pad's side.
        {1, 1, 1, 3, 0, 0x0001, 1, 200, 203, true},
        {1, 1, 1, 3, 1, 0x0001, 1, 200, 215, true},
        {1, 0, 0, 2, 0, 0x0002, 0, 0, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "one pad " << int(c.single) << " side " << c.side << " direction " << int(c.direction)
                                        << " held " << c.bits << " on " << c.controller << " from " << c.from);
        mode(c.single, c.side_of_pad, 0);
        held(0, 0);
        held(1, 0);
        held(c.controller, c.bits);
        put_u16(sliders, 77);
        put_u16(sliders + 2, 77);
        put_u16(sliders + 2 * c.side, static_cast<uint16_t>(c.from));
        support::SoundRequestLog sounds(fn::request_sound);
        run(s41::fn::adjust_team_options_slider, uint32_t{c.direction}, c.k);
        EXPECT_EQ(slider(c.side), c.to);
        EXPECT_EQ(slider(1 - c.side), 77);
        EXPECT_EQ(sounds.ids(), c.heard ? std::vector<uint32_t>{727} : std::vector<uint32_t>{});
    }
}

// The two halves mirror each other: the state routine copies settings and team records into the
// screen's own bytes, and the confirm writes such bytes back. Row 1 is stored in the record with 7
// added, so 9 and 11 become choices 2 and 4.
TEST_F(TeamOptions, StateComesFromTheTeamRecordsAndConfirmWritesBothSides) {
    put_u8(shared_pad, 1);
    put_u8(row0_settings, 0);
    put_u8(row0_settings + 1, 4);
    // 0x0A and 0x0B get different values, which proves that the slider is filled from 0x0A: side 0
    // gives 33 and not 200.
    const uint8_t e3f[2] = {9, 11}, e40[2] = {2, 0}, b0a[2] = {33, 1}, b0b[2] = {200, 250};
    for (uint32_t s = 0; s < 2; s++) {
        put_u8(teams[s] + 0xE3F, e3f[s]);
        put_u8(teams[s] + 0xE40, e40[s]);
        put_u8(teams[s] + 0x0A, b0a[s]);
        put_u8(teams[s] + 0x0B, b0b[s]);
        put_u8(rows + s, 2);
    }
    put_u8(pad_side, 1);
    run(s41::fn::init_team_options_state);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
    for (uint32_t s = 0; s < 2; s++) {
        EXPECT_EQ(u8(rows + s), 0);
        EXPECT_EQ(u8(row0 + s), s == 0 ? 0 : 4);
        EXPECT_EQ(u8(row1 + s), e3f[s] - 7);
        EXPECT_EQ(u8(row2 + s), e40[s]);
        EXPECT_EQ(slider(s), b0a[s]);
    }
    EXPECT_EQ(u8(one_pad), 1);
    EXPECT_EQ(u8(pad_side), 0);

    // Scripted draws, the range each draw was asked for, and the level calls per side.
    support::CallLog log;
    // The callback hands out the front value through r2, the return register, and drops it. The
    // list holds two draws, one for each side, and must be refilled before a confirm, because
    // front() on an empty vector is undefined.
    std::vector<uint32_t> draws = {17, 40};
    log.add_with_args(fn::get_random_below_u16, "draw", 1, 0, [&draws](recomp_context* c) {
        c->r2 = draws.front();
        draws.erase(draws.begin());
    });
    log.add_with_args(fn::set_player_levels, "levels", 3);
    log.add_with_args(fn::reset_side_flag61_bit2, "apply", 1);
    struct Case {
        uint8_t competition;
        int8_t row0_choice[2], row1_choice[2], row2_choice[2];
        int16_t slider_value[2];
        std::vector<std::string> calls;
    };
    // The level passed is the row 0 choice less one, with 0 giving 5: choices 0 and 5 become 5 and
    // 4, choices 1 and 3 become 0 and 2. The draw's range is 61 in the first case and 29 in the
    // second, and the number drawn goes on as the third argument. Side 0 is finished, down to its
    // apply call, before side 1 draws.
    const Case cases[] = {
        {1, {0, 5}, {0, 4}, {4, 1}, {255, 0}, {"draw(61)", "levels(0,5,17)", "apply(0)", "draw(61)", "levels(1,4,40)", "apply(1)"}},
        {0, {1, 3}, {2, 2}, {0, 3}, {128, 7}, {"draw(29)", "levels(0,0,17)", "apply(0)", "draw(29)", "levels(1,2,40)", "apply(1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "competition " << int(c.competition));
        draws = {17, 40};
        put_u8(ram::mode6_sub_kind.addr, c.competition);
        put_u8(us::frontend::shared::ram::screen_layer_flags.addr, 3);
        for (uint32_t s = 0; s < 2; s++) {
            put_u8(row0 + s, static_cast<uint8_t>(c.row0_choice[s]));
            put_u8(row1 + s, static_cast<uint8_t>(c.row1_choice[s]));
            put_u8(row2 + s, static_cast<uint8_t>(c.row2_choice[s]));
            put_u16(sliders + 2 * s, static_cast<uint16_t>(c.slider_value[s]));
        }
        put_u8(ram::neutral_ground.addr, 9);
        run(s41::fn::commit_team_options);
        EXPECT_EQ(log.take(), c.calls);
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
        EXPECT_EQ(u8(ram::neutral_ground.addr), 0);
        for (uint32_t s = 0; s < 2; s++) {
            EXPECT_EQ(u8(row0_settings + s), c.row0_choice[s]);
            EXPECT_EQ(u8(teams[s] + 0xE3F), c.row1_choice[s] + 7);
            EXPECT_EQ(u8(teams[s] + 0xE40), c.row2_choice[s]);
            EXPECT_EQ(u8(teams[s] + 0x0A), c.slider_value[s]);
            EXPECT_EQ(u8(teams[s] + 0x0B), c.slider_value[s]);
        }
    }
}

// Both objects start with alpha 0 and 75 units off their places, side 0 at +75 and side 1 at -75,
// which is where the sprite steps begin their fade and slide.
TEST_F(TeamOptions, TeamObjectsStartTransparentOutToTheirSidesAndAreReleased) {
    constexpr uint32_t object0 = 0x80350000, object1 = 0x80350100;
    support::CallLog log;
    log.add_with_args(fn::create_team_object_current_side, "current", 2, object0);
    log.add_with_args(fn::create_team_object_other_side, "other", 2, object1);
    log.add_with_args(fn::clear_object_flag_4000, "clear4000", 1);
    for (uint32_t o : {object0, object1}) {
        put_u16(o + 0x94, 255);
        put_u32(o + 0x28, 0x600000FF);
    }
    run(s41::fn::create_team_options_models);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"current(0,0)", "other(0,0)", "clear4000(" + std::to_string(int32_t(object0)) + ")",
                                                    "clear4000(" + std::to_string(int32_t(object1)) + ")"}));
    EXPECT_EQ(u32(models), object0);
    EXPECT_EQ(u32(models + 4), object1);
    EXPECT_FLOAT_EQ(f32(object0 + 0x64), 75.0f);
    EXPECT_FLOAT_EQ(f32(object1 + 0x64), -75.0f);
    for (uint32_t o : {object0, object1}) {
        EXPECT_EQ(u16(o + 0x94), 0);
        EXPECT_EQ(u32(o + 0x28), 0x6000007Fu);
    }
    log.add_with_args(fn::add_to_slot_table, "release", 1);
    // Releasing reads the two pointers stored by the create run above, so it has to come second.
    run(s41::fn::release_team_options_models);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"release(" + std::to_string(int32_t(object0)) + ")",
                                                    "release(" + std::to_string(int32_t(object1)) + ")"}));
}

// The sprite routines on one sprite whose motion record carries the side tag.
class TeamOptionsSprites : public TeamOptions {
protected:
    // The sprite holds a pointer to its motion record at +0x38, and the record holds the side tag
    // at +0x20; the routines find their side through these two reads.
    static constexpr uint32_t sprite = 0x80380200, motion = 0x80380300;
    TeamOptionsSprites() {
        put_u32(sprite + 0x38, motion);
        // The last argument is how many arguments get logged. With 0 the entry is the bare name,
        // so an update appears as "update"; with more it is the name and the signed values in
        // brackets.
        log_.add_with_args(fn::set_fe_sprite_position, "at", 3);
        log_.add_with_args(fn::update_sprite, "update", 0);
        log_.add_with_args(fn::set_sprite_rgb, "rgb", 4);
        log_.add_with_args(fn::start_sprite_script, "script", 2);
        log_.add_with_args(fn::show_sprite, "show", 0);
        log_.add_with_args(fn::hide_sprite, "hide", 0);
        log_.add_with_args(fn::set_sprite_image, "image", 3);
        log_.add_with_args(fn::set_sprite_word30, "word", 2);
        log_.add_with_args(fn::set_sprite_palette, "palette", 3);
        log_.add_with_args(fn::set_sprite_by_id, "id", 2);
    }
    void tag(uint8_t t) { put_u16(motion + 0x20, t); }
    std::string s(const char* name, std::initializer_list<int32_t> args) {
        std::string out = std::string(name) + "(" + std::to_string(int32_t(sprite));
        for (int32_t a : args) {
            out += "," + std::to_string(a);
        }
        return out + ")";
    }
    // Runs a sprite step, which takes the sprite as its second argument. The first take() drops
    // what earlier calls left in the log, so the result is this run's calls alone.
    std::vector<std::string> step(const us::routine_id& id) {
        log_.take();
        run(id, 0u, sprite);
        return log_.take();
    }
    std::vector<std::string> call(const us::routine_id& id) {
        log_.take();
        EXPECT_EQ(run<int32_t>(id, sprite), 0);
        return log_.take();
    }
    support::CallLog log_;
};

// The two team objects' sprite steps with the front end's own fade and slide: each frame the
// alpha rises by 10 up to 255 and each object moves one unit towards its place, 75 frames from
// +75 and -75; then they rest there.
TEST_F(TeamOptionsSprites, TeamObjectsFadeInAndSlideToTheirPlacesIn75Frames) {
    constexpr uint32_t objects[2] = {0x80350000, 0x80350100};
    constexpr float start[2] = {75.0f, -75.0f};
    for (uint32_t side = 0; side < 2; side++) {
        put_u32(models + 4 * side, objects[side]);
        put_u16(objects[side] + 0x94, 0);
        put_u32(objects[side] + 0x28, 0);
        put_f32(objects[side] + 0x64, start[side]);
    }
    // The fade and slide steps are the front-end library's (section 22), loaded with group S.
    us::install_routines(us::section_routines(22));
    const us::routine_id steps[2] = {s41::fn::options_model_0_step, s41::fn::options_model_1_step};
    // Alpha reaches 250 at frame 25 and 255 at frame 26, where 260 is capped; the slide ends at
    // frame 75. The five frames after that show both values at rest.
    for (int frame = 1; frame <= 80; frame++) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        for (uint32_t side = 0; side < 2; side++) {
            EXPECT_EQ(step(steps[side]), (std::vector<std::string>{"update"}));
            EXPECT_EQ(u16(objects[side] + 0x94), std::min(10 * frame, 255));
            EXPECT_EQ(u32(objects[side] + 0x28), 0x4000u);
            const float left = std::max(75.0f - static_cast<float>(frame), 0.0f);
            EXPECT_FLOAT_EQ(f32(objects[side] + 0x64), side == 0 ? left : -left);
        }
    }
}

// The x values fit a third of the slider, rounded down: side 0 is 112 less value / 3, so 10 gives
// 109 and 255 gives 27; side 1 is 190 plus value / 3, so 100 gives 223 and 255 gives 275. The y
// stays at 182.
TEST_F(TeamOptionsSprites, SliderMarkersMoveOutwardAsTheValueGrows) {
    struct Case {
        uint8_t tag;
        int16_t value;
        int32_t x;
    };
    for (const Case c : {Case{0, 0, 112}, Case{0, 10, 109}, Case{0, 255, 27}, Case{1, 0, 190}, Case{1, 100, 223}, Case{1, 255, 275}}) {
        SCOPED_TRACE(testing::Message() << "tag " << int(c.tag) << " value " << c.value);
        tag(c.tag);
        put_u16(sliders, 77);
        put_u16(sliders + 2, 77);
        put_u16(sliders + 2 * c.tag, static_cast<uint16_t>(c.value));
        EXPECT_EQ(step(s41::fn::slider_marker_step), (std::vector<std::string>{s("at", {c.x, 182}), "update"}));
    }
}

// The x tables hold six entries for a side, so the index is 6 * side + choice. Side 1 with choice
// 1 in row 0 reads entry 7, filled with 107, and side 1 on row 3 reads marker entry 9, giving 19
// and 49.
TEST_F(TeamOptionsSprites, RowCursorsAndMarkersFollowTheirSidesChoices) {
    for (uint32_t i = 0; i < 12; i++) {
        put_u16(::us::screens::s41::ram::row_marker_x.addr + 2 * i, static_cast<uint16_t>(10 + i));
        put_u16(::us::screens::s41::ram::row_marker_y.addr + 2 * i, static_cast<uint16_t>(40 + i));
        put_u16(::us::screens::s41::ram::row0_cursor_x.addr + 2 * i, static_cast<uint16_t>(100 + i));
        put_u16(::us::screens::s41::ram::row1_cursor_x.addr + 2 * i, static_cast<uint16_t>(200 + i));
        put_u16(::us::screens::s41::ram::row2_cursor_x.addr + 2 * i, static_cast<uint16_t>(300 + i));
        put_u16(::us::screens::s41::ram::row0_label_x.addr + 2 * i, static_cast<uint16_t>(400 + i));
    }
    put_u32(flags_a, 0);
    put_u32(flags_a + 4, 0);
    mode(0, 0, 0);
    const uint8_t cursors[3][2] = {{5, 1}, {4, 2}, {0, 3}};
    for (uint32_t side = 0; side < 2; side++) {
        put_u8(rows + side, static_cast<uint8_t>(2 + side));
        for (uint32_t row = 0; row < 3; row++) {
            put_u8(::us::screens::s41::ram::options_row0_cursor.addr + 2 * row + side, cursors[row][side]);
        }
    }
    struct Case {
        const us::routine_id* step;
        uint8_t tag;
        int32_t x, y;
    };
    const Case cases[] = {
        {&s41::fn::row0_cursor_step, 0, 105, 79}, {&s41::fn::row0_cursor_step, 1, 107, 79},
        {&s41::fn::row1_cursor_step, 0, 204, 114}, {&s41::fn::row1_cursor_step, 1, 208, 114},
        {&s41::fn::row2_cursor_step, 0, 300, 149}, {&s41::fn::row2_cursor_step, 1, 309, 149},
        {&s41::fn::row_marker_step, 0, 12, 42},   {&s41::fn::row_marker_step, 1, 19, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step->name << " tag " << int(c.tag));
        tag(c.tag);
        EXPECT_EQ(step(*c.step), (std::vector<std::string>{s("at", {c.x, c.y}), "update"}));
    }
    tag(1);
    EXPECT_EQ(call(s41::fn::place_row0_label_4), std::vector<std::string>{s("at", {410, 86})});
    tag(0);
    EXPECT_EQ(call(s41::fn::place_row0_label_0), std::vector<std::string>{s("at", {400, 86})});
}

// Side 0 is on row 1 and side 1 on row 3. A header is recoloured when the bit of its own side, 1
// << tag, is set in either flag word: the chosen look if its row is the side's selected row, the
// other look if not. So with flags 0/2 row 3's header of side 1 lights up, and with 0/1 it does
// nothing.
TEST_F(TeamOptionsSprites, HeadersShowTheSelectedRowOfTheSideWhoseRowMoved) {
    constexpr int32_t chosen = us::screens::s34::ram::option_value_script_chosen,
                      other = us::screens::s34::ram::option_value_script_other;
    put_u8(rows, 1);
    put_u8(rows + 1, 3);
    struct Case {
        const us::routine_id* step;
        uint8_t tag;
        uint32_t flags0, flags1;
        std::vector<std::string> colours; // before the step's own calls
    };
    const auto lit = [this](int32_t green, int32_t script) {
        return std::vector<std::string>{s("rgb", {0, green, 255}), s("script", {script})};
    };
    const auto none = std::vector<std::string>{};
    const Case cases[] = {
        {&s41::fn::row1_cursor_step, 0, 1, 0, lit(210, chosen)}, {&s41::fn::row1_cursor_step, 1, 1, 0, none},
        {&s41::fn::row0_cursor_step, 0, 1, 0, lit(100, other)},  {&s41::fn::row3_header_step, 1, 0, 2, lit(210, chosen)},
        {&s41::fn::row3_header_step, 1, 2, 0, lit(210, chosen)}, {&s41::fn::row2_cursor_step, 1, 0, 2, lit(100, other)},
        {&s41::fn::row3_header_step, 0, 0, 2, none},             {&s41::fn::row3_header_step, 1, 0, 1, none},
        {&s41::fn::row1_cursor_step, 0, 0, 0, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step->name << " tag " << int(c.tag) << " flags " << c.flags0 << "/" << c.flags1);
        tag(c.tag);
        put_u32(flags_a, c.flags0);
        put_u32(flags_a + 4, c.flags1);
        std::vector<std::string> got = step(*c.step);
        got.erase(std::remove_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind("at(", 0) == 0 || l == "update"; }),
                  got.end());
        EXPECT_EQ(got, c.colours);
    }
}

// In one-pad mode a marker whose side has its flag bit set is shown if that side is the pad's side
// and hidden if not. Without the bit, or outside one-pad mode, neither call is made.
TEST_F(TeamOptionsSprites, OnePadMarkersShowOnlyTheEditedSideAfterAChange) {
    struct Case {
        uint8_t single, side_of_pad, tag;
        uint32_t flags;
        const char* shown;
    };
    for (const Case c : {Case{1, 1, 1, 2, "show"}, Case{1, 1, 0, 1, "hide"}, Case{1, 0, 0, 3, "show"}, Case{1, 0, 1, 0, nullptr},
                         Case{0, 0, 1, 2, nullptr}}) {
        SCOPED_TRACE(testing::Message() << "one pad " << int(c.single) << " pad side " << int(c.side_of_pad) << " tag " << int(c.tag));
        mode(c.single, c.side_of_pad, 0);
        put_u32(flags_a, c.flags);
        tag(c.tag);
        const std::vector<std::string> got = step(s41::fn::row_marker_step);
        ASSERT_FALSE(got.empty());
        // The show or hide call comes ahead of the position call. When the first entry is already
        // the position, neither was made, which is matched with the empty string.
        EXPECT_EQ(got.front().rfind("at(", 0) == 0 ? std::string() : got.front(), c.shown ? std::string(c.shown) : std::string());
    }
}

// Presentation bytes 0 and 1 hold the sides' values, and from byte 2 on come image pairs: 2 and 3
// for 0b, 4 and 5 for 1b, 6 and 7 for 0a, 8 and 9 for 1a.
TEST_F(TeamOptionsSprites, KitMarkersIconsAndBadges) {
    for (uint32_t i = 0; i < 22; i++) {
        put_u16(::us::screens::s41::ram::kit_marker_xy_0.addr + 2 * i, static_cast<uint16_t>(500 + i));
        put_u16(::us::screens::s41::ram::kit_marker_xy_1.addr + 2 * i, static_cast<uint16_t>(600 + i));
    }
    for (uint32_t i = 0; i < 10; i++) {
        put_u8(ram::presentation_bytes + i, static_cast<uint8_t>(0x51 + i));
    }
    struct Case {
        const us::routine_id* routine;
        uint8_t value;
        std::vector<std::string> calls;
    };
    put_u32(sprite + 0x30, 0xDEAD);
    // The place is a pair of halfwords. For the b routines its index is the value itself: 3 gives
    // entries 6 and 7, so 506, 507. The a routines add 2 to a non-zero value: 3 gives pair 5, so
    // 510, 511. Value 0 gives pair 0; a b routine then still sets a word, one fixed by side, while
    // 0a makes no word call.
    const Case cases[] = {
        {&s41::fn::init_kit_marker_0a, 3, {s("image", {0x57, 0x58}), s("word", {int32_t(::us::frontend::shared::ram::team_image_word_second)}), s("at", {510, 511})}},
        {&s41::fn::init_kit_marker_0a, 0, {s("image", {0x57, 0x58}), s("at", {500, 501})}},
        {&s41::fn::init_kit_marker_0b, 3, {s("image", {0x53, 0x54}), s("word", {int32_t(::us::frontend::shared::ram::team_image_word_first)}), s("at", {506, 507})}},
        {&s41::fn::init_kit_marker_0b, 0, {s("image", {0x53, 0x54}), s("word", {int32_t(0x801C0B88)}), s("at", {500, 501})}},
        {&s41::fn::init_kit_marker_1a, 1, {s("image", {0x59, 0x5A}), s("word", {int32_t(::us::frontend::shared::ram::team_image_word_second)}), s("at", {606, 607})}},
        {&s41::fn::init_kit_marker_1b, 2, {s("image", {0x55, 0x56}), s("word", {int32_t(::us::frontend::shared::ram::team_image_word_first)}), s("at", {604, 605})}},
        {&s41::fn::init_kit_marker_1b, 0, {s("image", {0x55, 0x56}), s("word", {int32_t(0x801C0B94)}), s("at", {600, 601})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine->name << " value " << int(c.value));
        const bool side1 = c.routine == &s41::fn::init_kit_marker_1a || c.routine == &s41::fn::init_kit_marker_1b;
        put_u8(ram::presentation_bytes + (side1 ? 1 : 0), c.value);
        put_u32(sprite + 0x30, 0xDEAD);
        EXPECT_EQ(call(*c.routine), c.calls);
        // Two calls mean the word call is missing; then the routine has to clear the sprite's word
        // at +0x30 itself, or the 0xDEAD would stay.
        if (c.calls.size() == 2) {
            EXPECT_EQ(u32(sprite + 0x30), 0u) << "no word without a presentation value";
        }
    }

    put_u8(ram::settings_block, 8);
    EXPECT_EQ(call(s41::fn::init_pad_config_icon), (std::vector<std::string>{s("image", {19, 0}), s("palette", {9, 84})}));
    put_u8(ram::settings_block, 2);
    EXPECT_EQ(call(s41::fn::init_pad_config_icon), (std::vector<std::string>{s("image", {19, 2}), s("palette", {9, 85})}));
    put_u8(shared_pad, 1);
    EXPECT_EQ(call(s41::fn::init_pad_share_icon), (std::vector<std::string>{s("image", {19, 1}), s("palette", {9, 84})}));
    put_u8(shared_pad, 0);
    EXPECT_EQ(call(s41::fn::init_pad_share_icon), (std::vector<std::string>{s("image", {19, 5}), s("palette", {9, 85})}));
    tag(1);
    EXPECT_EQ(call(s41::fn::init_side_badge), (std::vector<std::string>{s("id", {7}), s("rgb", {255, 0, 40})}));
    tag(0);
    EXPECT_EQ(call(s41::fn::init_side_badge), (std::vector<std::string>{s("id", {6}), s("rgb", {0, 60, 255})}));

    EXPECT_EQ(call(s41::fn::set_byte_80131010_to_2), std::vector<std::string>{});
    EXPECT_EQ(u8(us::frontend::shared::ram::presentation_selector.addr), 2);
    EXPECT_EQ(call(s41::fn::set_byte_80131010_to_3), std::vector<std::string>{});
    EXPECT_EQ(u8(us::frontend::shared::ram::presentation_selector.addr), 3);
    for (uint8_t single : {0, 1, 2}) {
        put_u8(one_pad, single);
        // Exactly 1 counts as one-pad mode, as it does for the edited side; 2 returns 0.
        EXPECT_EQ(run<int32_t>(s41::fn::team_options_one_pad_hook), single == 1 ? 1 : 0);
    }
}

} // namespace
