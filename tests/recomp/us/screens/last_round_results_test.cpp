// The last round results screen: the page it opens at, the scroll limits of both field sizes,
// the forward exit; and its display: score digits, result counts, the shading by result code,
// the scroll bar, plates with their flags and the heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/competition.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s38 = us_test::s38;
namespace sh = us::frontend::shared;

// The addresses below are scratch RAM for sprites built by hand. Sprites, motions and tasks are
// 0x40, 0x48 and 0x80 bytes apart, so the motion block is the first to fill up: index 227 would
// run into the tasks. The tests go up to 60.
constexpr uint32_t entries = ram::competition_team_records.addr;
constexpr uint32_t header = ram::competition_block;
constexpr uint32_t sprites = 0x80320000;
constexpr uint32_t motions = 0x80324000;
constexpr uint32_t tasks = 0x80328000;
// A made-up base for image group 51. Its entries are 12 bytes long and the tests compare just
// their addresses, so no image needs to be there.
constexpr uint32_t group51 = 0x80338000;
constexpr uint32_t pairs = ram::screen_round_pairs;

// Entry e has team 60 + e; pairing p of the list is (2p, 2p + 1); the first user team is 65.
class LastRoundResults : public us_test::ScreensTest {
protected:
    // The data is chosen so that numbers can be read back: list byte e is entry e, and entry e has
    // team 60 + e. The routines under test reach the list through a stored address and the images
    // through the group table, so both pointers have to be set.
    LastRoundResults() {
        us::install_routines(us::section_routines(22));
        for (uint32_t e = 0; e < 32; e++) {
            put_u8(entries + 434 * e, static_cast<uint8_t>(60 + e));
            put_u8(pairs + e, static_cast<uint8_t>(e));
        }
        put_u32(s38::ram::results_list_address.addr, pairs);
        put_u8(us::ram::participant_records.addr, 5);
        put_u32(us::engine::ram::image_group_table + 4 * 51, group51);
        // Three rounds are played, so the latest one is round 2, counted from 0.
        put_u8(header + 1, 3);
    }
    // Builds the ring the step routines walk: the sprite points to its motion at 0x38, the motion
    // to its task at 4, and the task back to the sprite at 0x14. The parameter in the motion tells
    // a routine which row or slot it draws. Using an index again resets these links and the
    // parameter but leaves the other fields as they were.
    uint32_t sprite(uint32_t i, uint16_t parameter) {
        const uint32_t s = sprites + 0x40 * i, m = motions + 0x48 * i, t = tasks + 0x80 * i;
        put_u32(s + 0x38, m);
        put_u16(m + 0x20, parameter);
        put_u32(m + 4, t);
        put_u32(t + 0x14, s);
        return s;
    }
    // A sprite whose task's parent task's sprite has the row parameter.
    uint32_t child_sprite(uint32_t i, uint16_t own, uint16_t parent_row) {
        // The parent takes index i + 1, so a caller must leave that one free: child 10 uses 10 and
        // 11, child 12 uses 12 and 13.
        const uint32_t parent = sprite(i + 1, parent_row);
        const uint32_t s = sprite(i, own);
        // Follows both sprites to their tasks and stores the parent's task at offset 8 of the
        // child's.
        put_u32(u32(u32(s + 0x38) + 4) + 8, u32(u32(parent + 0x38) + 4));
        return s;
    }
    // A step routine takes its task and its sprite. The task is looked up through the sprite's
    // links, so the sprite must come from one of the two builders above.
    void step(const us::routine_id& routine, uint32_t s) { run(routine, u32(u32(s + 0x38) + 4), s); }
    // The first visible row is kept in this signed halfword, whatever its name says. Scrolling
    // changes it, and the scores, counts, plates and scroll bar are worked out from it.
    void set_first_row(int16_t row) { put_u16(ram::pak_test_cursor.addr, static_cast<uint16_t>(row)); }
    int16_t first_row() const { return static_cast<int16_t>(u16(ram::pak_test_cursor.addr)); }

    support::RoutineStub update_{fn::update_sprite};
};

// Runs the setup step with the drawing and loading calls replaced, so what remains is the choice
// of the first row and the values handed on to the frame step.
TEST_F(LastRoundResults, OpensAtTheUserTeamsPage) {
    support::RoutineStub fill(fn::call_func_801F551C_on_130a6e);
    support::RoutineStub sort(s38::fn::sort_round_pairings_b);
    support::RoutineStub count(fn::get_round_match_count);
    support::RoutineStub step_class(fn::get_mode_category_class);
    support::RoutineStub sprites_task(fn::create_sprite_task);
    support::RoutineStub draw_states(sh::fn::reset_draw_states_0_4);
    support::RoutineStub layer0(sh::fn::setup_screen_layer_0);
    support::RoutineStub layers34(sh::fn::setup_screen_layers_3_4);
    support::RoutineStub layers12(sh::fn::setup_screen_layers_1_2);
    support::RoutineStub entry(fn::begin_screen_entry);
    uint32_t user_byte = 0;
    // Answers 0 for the one list byte that is the user's and 255 for the rest, which is how the
    // setup finds the pairing.
    support::RoutineStub lookup(fn::lookup_1240_record_by_id, [&](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<uint8_t>(c->r4) == user_byte ? 0 : 255;
    });
    count.returns(16);
    struct Case {
        uint32_t user_byte; // 0xFF: no user team in the round
        uint32_t step;
        int16_t want;
    };
    // Two list bytes make a pairing, so bytes 10 and 11 both lie in pairing 5 and byte 31 in
    // pairing 15. With step 2 the page opens at row 4, the even row below 5. List bytes end at 31,
    // so 0xFF matches none of them.
    for (const Case& c : {Case{10, 2, 4}, Case{11, 1, 5}, Case{10, 1, 5}, Case{31, 1, 15}, Case{0xFF, 1, 7}}) {
        user_byte = c.user_byte;
        step_class.returns(c.step);
        // Without a user team the row must stay as it was, and the 7 put here is what the last
        // case expects back.
        set_first_row(7);
        run(s38::fn::results_setup_step, 0u, 0u);
        EXPECT_EQ(first_row(), c.want) << "user byte " << c.user_byte << " step " << c.step;
    }
    EXPECT_EQ(fill.calls().back().arg(0), 2u) << "the round played last";
    EXPECT_EQ(u16(us::screens::ram::latest_round_index.addr), 2);
    EXPECT_EQ(u16(s38::ram::results_visible_rows.addr), 4);
    EXPECT_EQ(u8(ram::match_mode.addr), 6);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 7);
    EXPECT_EQ(sprites_task.calls().back().arg(0), ::us::screens::s38::ram::results_script);
    // The frame step is handed to the screen entry as the routine to run next.
    EXPECT_EQ(entry.calls().back().arg(0), s38::fn::results_frame_step.addr.vram);
}

// Drives the frame step through the real handler table, with the number of pairings and the exit
// replaced. The first row may run from 0 to the number of pairings less the four visible rows.
TEST_F(LastRoundResults, ScrollsWithinThePairingsAndLeavesOnlyForward) {
    support::RoutineStub count(fn::get_round_match_count);
    support::RoutineStub exit(fn::begin_screen_exit);
    const us::routine_id handlers[] = {s38::fn::results_go_forward, s38::fn::results_no_action_1, s38::fn::results_scroll_up,
                                       s38::fn::results_scroll_down, s38::fn::results_no_action_2, s38::fn::results_no_action_3,
                                       s38::fn::results_no_action_4, s38::fn::results_no_action_1, s38::fn::results_no_action_2,
                                       s38::fn::results_no_action_3};
    // The table holds the addresses of the handlers by key: A first, then B, up and down. B has a
    // handler without action, which is why it can't leave the screen.
    for (uint32_t i = 0; i < 10; i++) {
        put_u32(s38::ram::results_handlers.addr + 4 * i, handlers[i].addr.vram);
    }
    put_u16(s38::ram::results_visible_rows.addr, 4);
    const uint32_t pad = ram::pressed_buttons;
    // The frame step finds its buttons through this record, so it must point to the halfword that
    // press writes.
    put_u32(us::ram::setup_repeat_record.addr, pad);
    const auto press = [&](uint16_t buttons) {
        put_u16(pad, buttons);
        run(s38::fn::results_frame_step, 0u, 0u);
    };
    support::SoundRequestLog sounds(fn::request_sound);
    for (uint8_t large : {0, 1}) {
        put_u8(header + 0x16, large);
        count.returns(large ? 16 : 8);
        // 16 pairings less 4 visible rows give 12, and 8 give 4. The limit is a first row, not the
        // last visible one.
        const int16_t top = large ? 12 : 4;
        set_first_row(0);
        // Twenty presses are more than the longest way of 12 rows, so the extra ones also check
        // that the row stays at the limit.
        for (int i = 0; i < 20; i++) {
            press(us_test::pad_down);
        }
        EXPECT_EQ(first_row(), top);
        press(us_test::pad_up);
        EXPECT_EQ(first_row(), top - 1);
        for (int i = 0; i < 20; i++) {
            press(us_test::pad_up);
        }
        EXPECT_EQ(first_row(), 0);
        // A first row past the last page, as the opening page can give, is clamped.
        set_first_row(15);
        // A frame without buttons, which shows that the clamp belongs to the frame step and
        // doesn't wait for a key.
        press(0);
        EXPECT_EQ(first_row(), top);
    }
    press(us_test::pad_b);
    EXPECT_EQ(exit.call_count(), 0u) << "no way back";
    // Set to 7 so that the 0 expected after the exit must have been written by it.
    put_u8(us::frontend::shared::ram::screen_layer_flags.addr, 7);
    press(us_test::pad_a);
    ASSERT_EQ(exit.call_count(), 1u);
    EXPECT_EQ(exit.calls()[0].arg(0), 1u);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
    const std::vector<uint32_t> ids = sounds.ids();
    EXPECT_EQ(ids.back(), 256u);
    // Per field size: down to the last page, one up, back to the top, and the clamp.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 257u), (2 * 4 + 1) + (2 * 12 + 1));
}

// The same numbering runs through the digits: slots 0 to 3 are the home teams of the visible rows
// and 4 to 7 the away teams, so slot k shows list byte 2 * (k % 4 + first row), plus 1 when away.
TEST_F(LastRoundResults, ScoresCountsAndShading) {
    // Entry e scored e goals in round 2 (rounds played 3).
    for (uint32_t e = 0; e < 32; e++) {
        // Results lie three bytes per round from offset 0xE0, with the goals in the second byte.
        // For round 2 that is 0xE0 + 7.
        put_u8(entries + 434 * e + 0xE0 + 3 * 2 + 1, static_cast<uint8_t>(e));
    }
    set_first_row(2);
    struct Score {
        uint16_t k;
        uint32_t goals;
        int16_t x;
    };
    // The units digit moves right when there are two digits: at home from 147 to 148, away from
    // 163 to 169. Slot 7 with first row 2 is entry 11, whose 11 goals use image 33 for both
    // digits.
    for (const Score& c : {Score{0, 4, 147}, Score{3, 10, 148}, Score{4, 5, 163}, Score{6, 9, 163}, Score{7, 11, 169}}) {
        // k = 0-3 home of row k, 4-7 away of row k - 4, from the first row on.
        const uint32_t entry = 2 * ((c.k % 4) + 2) + (c.k >= 4 ? 1 : 0);
        put_u8(entries + 434 * entry + 0xE0 + 7, static_cast<uint8_t>(c.goals));
        const uint32_t s = sprite(0, c.k);
        step(s38::fn::results_score_units_step, s);
        EXPECT_EQ(u32(s + 0x14), group51 + 12 * (32 + c.goals % 10)) << c.k;
        EXPECT_EQ(static_cast<int16_t>(u16(s + 0x20)), c.x) << c.k;
        // The value 7 is neither shown nor hidden, so the routine must write 1 or 0 itself, also
        // when the tens digit is left out.
        put_u8(s + 4, 7);
        step(s38::fn::results_score_tens_step, s);
        EXPECT_EQ(u8(s + 4), c.goals >= 10 ? 1 : 0);
        if (c.goals >= 10) {
            EXPECT_EQ(u32(s + 0x14), group51 + 12 * (32 + c.goals / 10));
        }
    }
    // Counts of the eight team slots: wins 3e, losses e + 5, one-point results e.
    for (uint32_t e = 0; e < 32; e++) {
        put_u8(entries + 434 * e + 0x19A, static_cast<uint8_t>(3 * e));
        put_u8(entries + 434 * e + 0x19C, static_cast<uint8_t>(e + 5));
        // Kept below ten, so the tens digit of this count must be hidden in all eight slots.
        put_u8(entries + 434 * e + 0x19D, static_cast<uint8_t>(e % 10));
    }
    // Tens and units alternate, so count c has its tens in column 2c and its units in column 2c +
    // 1. The checks below find the sprites by that rule.
    const us::routine_id places[] = {s38::fn::place_wins_tens,    s38::fn::place_wins_units,     s38::fn::place_losses_tens,
                                     s38::fn::place_losses_units, s38::fn::place_one_point_tens, s38::fn::place_one_point_units};
    for (uint32_t column = 0; column < 6; column++) {
        for (uint32_t k = 0; k < 8; k++) {
            const uint32_t s = sprite(8 * column + k, static_cast<uint16_t>(k));
            put_u8(s + 4, 1);
            // The place routines have to run first: refresh_result_counts takes no arguments and
            // updates the sprites they were given.
            run(places[column], s, u32(s + 0x38));
        }
    }
    set_first_row(1);
    run(s38::fn::refresh_result_counts);
    for (uint32_t k = 0; k < 8; k++) {
        // Slot 5 with first row 1 is entry 5, the user's. Its 15 wins use images 81 and 85, its 10
        // losses 81 and 80, and its 5 one-point results image 85 with no tens digit.
        const uint32_t e = 2 * ((k % 4) + 1) + (k >= 4 ? 1 : 0);
        const uint32_t values[] = {3 * e, e + 5, e % 10};
        for (uint32_t c = 0; c < 3; c++) {
            const uint32_t tens = sprites + 0x40 * (8 * (2 * c) + k), units = sprites + 0x40 * (8 * (2 * c + 1) + k);
            SCOPED_TRACE("slot " + std::to_string(k) + " count " + std::to_string(c));
            EXPECT_EQ(u8(tens + 4), values[c] >= 10 ? 1 : 0);
            if (values[c] >= 10) {
                EXPECT_EQ(u32(tens + 0x14), group51 + 12 * (80 + values[c] / 10));
            }
            EXPECT_EQ(u32(units + 0x14), group51 + 12 * (80 + values[c] % 10));
            EXPECT_EQ(u8(units + 0x10), e == 5 ? 0 : 255) << "the first user team in yellow";
            EXPECT_EQ(u8(tens + 0x0E), 255);
        }
    }
    // Shading by result code: 2 and 3 dim the sprite.
    for (int32_t code = -1; code <= 5; code++) {
        support::RoutineStub result(fn::compare_434_result_entries);
        result.returns(static_cast<uint32_t>(code));
        const uint32_t s = sprite(60, 0);
        // The top byte starts as 0xF3 to show that it is replaced as a whole, by 0x0C or 0, while
        // the lower 24 bits stay.
        put_u32(s + 0x08, 0xF3123456);
        run(s38::fn::func_802A72F0_ovl_42AAE0, s, 1u, 2u, 1u, 0x0102u);
        const bool dim = code == 2 || code == 3;
        EXPECT_EQ(u8(s + 0x11), dim ? 96 : 255) << code;
        EXPECT_EQ(u32(s + 0x08), dim ? 0x0C123456u : 0x00123456u) << code;
        ASSERT_EQ(result.call_count(), 1u);
        // i = 1 + 2 * (2 + 1) = 7: own byte 7, opponent byte 6, round 0x02.
        const auto [round, own, opponent] = result.calls()[0].args<int8_t, int8_t, int8_t>();
        EXPECT_EQ(round, 2);
        // List bytes 6 and 7 form one pairing, so the opponent of the odd byte is the one before
        // it.
        EXPECT_EQ(own, 7);
        EXPECT_EQ(opponent, 6);
    }
}

// Calls the display routines one by one on sprites built by hand. The flags are kept as eight
// scene objects, numbered 2 * row for home and 2 * row + 1 for away.
TEST_F(LastRoundResults, ScrollBarPlatesFlagsAndHeading) {
    support::RoutineStub still(fn::update_sprite_no_motion);
    for (uint8_t large : {0, 1}) {
        put_u8(header + 0x16, large);
        // The field size alone decides where the bar ends: row 4 takes the last picture in the
        // small field and the middle one in the large.
        const int16_t last = large ? 12 : 4;
        for (int16_t f = 0; f <= last; f++) {
            set_first_row(f);
            const uint32_t s = sprite(0, 0);
            step(s38::fn::results_scroll_bar_step, s);
            EXPECT_EQ(u32(s + 0x30), f == 0 ? ::us::screens::s38::ram::results_bar_first : f == last ? ::us::screens::s38::ram::results_bar_last : ::us::screens::s38::ram::results_bar_middle) << f;
            step(s38::fn::results_scroll_bar_b_step, s);
            EXPECT_EQ(u32(s + 0x30), f == 0 ? ::us::screens::s38::ram::results_bar_b_first : f == last ? ::us::screens::s38::ram::results_bar_b_last : ::us::screens::s38::ram::results_bar_b_middle) << f;
        }
    }
    // Plates of row p (the parent's) with the flag of the sprite's own row h.
    support::RoutineStub grid(us::scene3d::fn::create_grid_scene_object, [](uint8_t*, recomp_context* c) {
        // The object's address follows from the number asked for, so the checks can tell which
        // flag a call was about. The cast sign-extends the address, as a MIPS register holds a
        // 32-bit value.
        c->r2 = static_cast<int32_t>(0x80330000 + 0x100 * static_cast<uint32_t>(c->r4));
    });
    support::RoutineStub bind(us::scene3d::fn::bind_object_data54);
    support::RoutineStub place(fn::set_object_screen_position);
    support::RoutineStub image10(sh::fn::set_sprite_image_group10);
    for (uint16_t k = 0; k < 4; k++) {
        // The creators read the row from the motion, so one motion record with a new parameter per
        // pass is enough for all four rows.
        put_u16(motions + 0x48 * 50 + 0x20, k);
        run(s38::fn::create_results_flag_home, sprites, motions + 0x48 * 50);
        run(s38::fn::create_results_flag_away, sprites, motions + 0x48 * 50);
    }
    for (uint32_t g = 0; g < 8; g++) {
        const uint32_t object = 0x80330000 + 0x100 * g;
        EXPECT_EQ(u32(s38::ram::results_flag_objects.addr + 4 * g), object);
        // The size of a visible flag; hiding the flags later must bring this field to 0.
        EXPECT_FLOAT_EQ(f32(object + 0x0C), 0.0042f);
        EXPECT_EQ(u32(object + 0x14), 0u);
        EXPECT_EQ(u16(object + 0x94), 255);
    }
    set_first_row(3);
    // Own row 2 and parent row 1 differ on purpose. With first row 3 the plate must show team 60 +
    // 2 * 4 + 1 = 69, while its flag is team 60 + 2 * 5 + 1 = 71 in object 5.
    const uint32_t plate = child_sprite(10, 2, 1);
    put_u16(plate + 0x20, 100);
    put_u16(plate + 0x24, 70);
    step(s38::fn::results_plate_away_step, plate);
    EXPECT_EQ(image10.calls().back().arg(1), 60u + 2 * (3 + 1) + 1) << "the parent's row";
    EXPECT_EQ(place.calls().back().arg(0), 0x80330000u + 0x100 * 5);
    // The away flag stands 68 to the right of the plate's x and 3 above its y; the home flag
    // stands 28 to the left.
    EXPECT_EQ(place.calls().back().arg(1), 168u);
    EXPECT_EQ(place.calls().back().arg(2), 67u);
    EXPECT_EQ(bind.calls().back().arg(1), 60u + 2 * (3 + 2) + 1) << "the flag of the sprite's own row";
    step(s38::fn::results_plate_home_step, plate);
    EXPECT_EQ(place.calls().back().arg(1), 72u);
    // The user's markers: row 0 of first row 2 holds entries 4 and 5; entry 5 is the user's.
    set_first_row(2);
    const uint32_t marker = child_sprite(12, 0, 0);
    step(s38::fn::results_user_marker_away_step, marker);
    EXPECT_EQ(u8(marker + 4), 1);
    step(s38::fn::results_user_marker_home_step, marker);
    EXPECT_EQ(u8(marker + 4), 0);
    // Hidden flags stand at their places with no size.
    put_f32(::us::screens::s38::ram::results_flag_heights.addr + 4, 2.5f);
    run(s38::fn::hide_results_flags);
    EXPECT_FLOAT_EQ(f32(0x80330000 + 0x100 * 2), -11.2f);
    EXPECT_FLOAT_EQ(f32(0x80330000 + 0x100 * 3), 11.3f);
    EXPECT_FLOAT_EQ(f32(0x80330000 + 0x100 * 3 + 4), 2.5f);
    EXPECT_FLOAT_EQ(f32(0x80330000 + 0x100 * 3 + 0x0C), 0.0f);
    // The heading: the round in its leg and the leg labels.
    support::RoutineStub entry(fn::set_sprite_by_group_entry);
    support::RoutineStub leg_byte(sh::fn::get_competition_byte_beb6);
    struct Heading {
        uint8_t legs;
        int16_t round;
        uint32_t suffix, label; // label 0: hidden
        uint32_t n;
    };
    // With one leg the number shown is the round plus 1. With two legs the second starts again at
    // 1, so round 15 shows 1 and round 26 shows 12. Numbers 1, 2 and 3 take suffix images 32, 33
    // and 34; 11, 12 and 13 take 35 and don't go by their last digit.
    for (const Heading& h : {Heading{0, 0, 32, 0, 1}, Heading{1, 10, 35, 69, 11}, Heading{1, 15, 32, 70, 1},
                             Heading{1, 26, 35, 70, 12}, Heading{1, 17, 34, 70, 3}, Heading{1, 16, 33, 70, 2}, Heading{0, 12, 35, 0, 13}}) {
        SCOPED_TRACE("legs " + std::to_string(h.legs) + " round " + std::to_string(h.round));
        put_u8(header + 0x18, h.legs);
        put_u16(us::screens::ram::latest_round_index.addr, static_cast<uint16_t>(h.round));
        const uint32_t s = sprite(20, 0), m = u32(s + 0x38);
        run(s38::fn::results_leg_round_suffix, s, m);
        EXPECT_EQ(entry.calls().back().arg(1), 49u);
        EXPECT_EQ(entry.calls().back().arg(2), h.suffix);
        put_u8(s + 4, 1);
        put_u16(s + 0x24, 40);
        // Counted beforehand because the newest recorded call would still be the one for the
        // suffix. With a hidden label the count must not grow.
        const size_t before = entry.call_count();
        run(s38::fn::results_leg_label, s, m);
        EXPECT_EQ(u8(s + 4), h.label == 0 ? 0 : 1);
        if (h.label != 0) {
            EXPECT_EQ(entry.calls().back().arg(2), h.label);
            EXPECT_EQ(u16(s + 0x24), 41);
        } else {
            EXPECT_EQ(entry.call_count(), before);
        }
        put_u16(s + 0x20, 30);
        // The same sprite may just have been hidden by the label routine, as for round 12 without
        // legs, so a tens digit that is needed must be switched on again. It also moves 2 to the
        // right.
        run(s38::fn::results_leg_round_tens, s, m);
        EXPECT_EQ(u8(s + 4), h.n >= 10 ? 1 : 0);
        if (h.n >= 10) {
            EXPECT_EQ(u32(s + 0x14), group51 + 12 * (80 + h.n / 10));
            EXPECT_EQ(u16(s + 0x20), 32);
        }
        run(s38::fn::results_leg_round_units, s, m);
        EXPECT_EQ(u32(s + 0x14), group51 + 12 * (80 + h.n % 10));
    }
}

} // namespace
