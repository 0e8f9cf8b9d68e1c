// The edit-team player screen's panel slide against a closed-form model, the shown player's
// password text and ability list, and the player figure of the cards with its three steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

namespace s29 = us::screens::s29;
using support::RoutineStub;

// The panel state: three signed halfword heights, the number of the front panel, the signed slide
// speed in a byte, and the table of resting offsets.
constexpr uint32_t pos = ::us::screens::s29::ram::edit_panel_y.addr, front = ::us::screens::s29::ram::edit_panel.addr, speed_byte = ::us::screens::s29::ram::edit_panel_slide.addr, table = ::us::screens::s29::ram::carousel_table.addr;
constexpr uint32_t list = ::us::screens::s29::ram::ability_list.addr, count = ::us::screens::s29::ram::ability_count.addr, text = ::us::screens::s29::ram::password_text, seed = ::us::screens::s29::ram::password_seed.addr;
constexpr uint32_t path = 0x802D732D, team = ::us::screens::s29::ram::edit_team_cursor.addr, slot = ::us::screens::s29::ram::edit_slot_cursor.addr, mode = ::us::screens::s29::ram::edit_player_mode.addr;
constexpr uint32_t view_bits = ::us::screens::s29::ram::edit_view_bits.addr, view_byte = us::frontend::shared::ram::plate_display_mode.addr,
                   hold = s29::ram::figure_hold_flags.addr;
constexpr uint32_t edited_player = us::ram::player23_data, stored_player = 0x80370000;
// The distance between neighbouring panels, and so the way a full slide from rest has to cover.
constexpr int16_t spacing = 240;

// Panel i's offset with panel f in front: the one after f waits below, the one before above.
int16_t offset(int i, int f) {
    // Counts how many panels i comes after f, wrapping round. The 3 is added because the remainder
    // of a negative number is negative in C++: panel 0 with panel 2 in front gives -2 + 3 = 1, the
    // next panel.
    const int d = (i - f + 3) % 3;
    return d == 0 ? 0 : d == 1 ? static_cast<int16_t>(-spacing) : spacing;
}

// Gives the slide routines a table built from offset(), so the same closed form that fills their
// input also predicts where the panels must end up.
class EditTeamPanels : public us_test::GameTest {
protected:
    EditTeamPanels() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(s29::section));
        // The table has a row per panel and a column per front panel. Panel 0 with panel 2 in
        // front is entry 2, at byte 4, and holds -240.
        for (int i = 0; i < 3; i++)
            for (int f = 0; f < 3; f++)
                put_u16(table + 2 * (3 * i + f), static_cast<uint16_t>(offset(i, f)));
    }
    int16_t at(int i) const { return static_cast<int16_t>(u16(pos + 2 * i)); }
    // Sets the whole carousel as it stands part-way through a slide: the front panel at front_pos
    // and the other two at their resting distance from it.
    void place(int f, int16_t front_pos) {
        put_u8(front, static_cast<uint8_t>(f));
        for (int i = 0; i < 3; i++)
            put_u16(pos + 2 * i, static_cast<uint16_t>(offset(i, f) + front_pos));
    }
};

// Only the signs of position and speed matter here. From 0 or further out on the same side the
// slide goes on to the neighbour; against the position it returns to the front panel. A speed of 0
// is treated like a negative one, so it gives the previous panel at 0 and at -5, but the front
// panel at 5.
TEST_F(EditTeamPanels, StepTargetByPositionAndSide) {
    struct Case {
        int f;
        int16_t pos;
        int8_t speed;
        uint32_t target;
    } cases[] = {
        {0, 0, 8, 1},   {0, 0, -8, 2},  {0, 0, 0, 2},  {2, 0, 1, 0},   {1, 0, -1, 0},  {0, 5, 1, 1},
        {0, 5, -1, 0},  {0, 5, 0, 0},   {2, 9, 3, 0},  {0, -5, -1, 2}, {0, -5, 0, 2},  {0, -5, 1, 0},
        {1, -30, -4, 0}, {2, -30, 4, 2},
    };
    for (const Case& c : cases) {
        put_u8(front, static_cast<uint8_t>(c.f));
        EXPECT_EQ(run(s29::fn::carousel_step_target, c.pos, c.speed), c.target)
            << "front " << c.f << " pos " << c.pos << " speed " << int(c.speed);
    }
}

TEST_F(EditTeamPanels, SlidesArriveInTheFramesTheDistanceTakesAndSnapToTheTargetsRow) {
    // From rest a slide heads for the neighbour on its side; from off rest the side decides
    // between the neighbour further on and the way back to the front panel.
    struct Start {
        int16_t pos;
        bool forward;
        int on;        // 1 the next panel, 2 the previous one, 0 the front one
        // Forward motion raises all positions. With the front panel at 100 the next one stands at
        // -140, so it is 140 away going forward, while the way back to the front panel's own row
        // is 100.
        int distance;  // to the goal
    } starts[] = {{0, true, 1, 240}, {0, false, 2, 240}, {100, true, 1, 140}, {100, false, 0, 100},
                  {-100, false, 2, 140}, {-100, true, 0, 100}};
    for (int f = 0; f < 3; f++)
        for (const Start& st : starts)
            for (int magnitude = 1; magnitude <= 40; magnitude++) {
                const auto s = static_cast<int8_t>(st.forward ? magnitude : -magnitude);
                SCOPED_TRACE(testing::Message() << "front " << f << " pos " << st.pos << " speed " << int(s));
                place(f, st.pos);
                put_u8(speed_byte, static_cast<uint8_t>(s));
                // Rounds the distance up to whole frames and leaves out the last, which is the
                // arriving one. For 240 at speed 7 that is 35 - 1 = 34 frames, ending at 238; the
                // next step would reach 245 and must stop at 240 instead.
                const int moving = (st.distance + magnitude - 1) / magnitude - 1;
                for (int frame = 0; frame < moving; frame++) {
                    // The routine returns 1 while the slide goes on and 0 on the frame that
                    // arrives. The three panels move together, by the speed each frame.
                    ASSERT_EQ(run(s29::fn::step_carousel, s), 1u) << "frame " << frame;
                    for (int i = 0; i < 3; i++)
                        ASSERT_EQ(at(i), offset(i, f) + st.pos + (frame + 1) * s);
                }
                ASSERT_EQ(run(s29::fn::step_carousel, s), 0u);
                // The goal becomes the new front panel, counted round the three: from panel 2 the
                // next one is 0.
                const int t = (f + st.on) % 3;
                EXPECT_EQ(u8(front), t);
                EXPECT_EQ(u8(speed_byte), 0);
                // Comparing with the exact offsets shows that the overshoot of the last step is
                // dropped for all three panels, not just the one in front.
                for (int i = 0; i < 3; i++)
                    EXPECT_EQ(at(i), offset(i, t));
            }
    // At rest nothing moves.
    place(1, 7);
    put_u8(speed_byte, 0);
    EXPECT_EQ(run(s29::fn::step_carousel, int8_t{0}), 0u);
    EXPECT_EQ(at(1), 7);
    EXPECT_EQ(u8(front), 1);
}

TEST_F(EditTeamPanels, AFrontPanelOutsideTheThreeEndsTheSlide) {
    support::FatalThrowScope fatal;
    place(0, 0);
    // 3 is the first number outside the panels. Used as a column it would run into the next
    // panel's row of the offset table, so both routines have to end before they look anything up.
    put_u8(front, 3);
    EXPECT_FATAL(run(s29::fn::step_carousel, int8_t{8}), 1, "step_carousel");
    EXPECT_FATAL(run(s29::fn::seat_carousel, 3u), 1, "seat_carousel");
}

// Puts a player of the test's choice in the slot. The three lookups read source_player at the time
// of the call, so a test can empty the slot half-way by setting it to 0; the kind then turns from
// 0x21 to 0xFF with it.
class EditTeamPlayer : public EditTeamPanels {
protected:
    EditTeamPlayer() {
        source_.does([this](uint8_t*, recomp_context* c) { c->r2 = source_player; });
        current_.does([this](uint8_t*, recomp_context* c) { c->r2 = source_player; });
        kind_.does([this](uint8_t*, recomp_context* c) { c->r2 = source_player == 0 ? 0xFF : 0x21; });
    }
    uint32_t source_player = stored_player;
    RoutineStub source_{us::screens::s48::fn::get_player_data_source2};
    RoutineStub current_{s29::fn::get_current_slot_player};
    RoutineStub kind_{s29::fn::get_edit_slot_kind};
};

TEST_F(EditTeamPlayer, AbilityListHoldsTheSetBitsBelow29InRisingOrder) {
    put_u8(team, 3);
    put_u8(slot, 17);
    std::mt19937 random(189);
    // Chosen for the edges: 0xE0000000 has just the three bits that must be ignored and gives an
    // empty list, 0x1FFFFFFF gives all 29 entries, and 0x80000021 gives 0 and 5 without the top
    // bit.
    std::vector<uint32_t> words{0x00000000, 0xFFFFFFFF, 0xE0000000, 0x80000021, 0x1FFFFFFF, 0x10000001};
    for (int i = 0; i < 40; i++)
        words.push_back(static_cast<uint32_t>(random()));
    for (const uint32_t w : words) {
        SCOPED_TRACE(testing::Message() << std::hex << w);
        // Leaves old numbers in all 32 places, so the routine has to fill the rest of the list
        // with 0xFF itself.
        for (uint32_t i = 0; i < 32; i++)
            put_u8(list + i, static_cast<uint8_t>(i));
        put_u32(stored_player + 4, w);
        run(s29::fn::build_skill_list);
        // The player is looked up by squad team and slot: edit team 3 is squad team 109 + 3 = 112.
        EXPECT_EQ(source_.calls().back().arg(0), 112u);
        EXPECT_EQ(source_.calls().back().arg(1), 17u);
        std::vector<uint8_t> want;
        for (uint8_t b = 0; b <= 28; b++)
            if (w & (1u << b))
                want.push_back(b);
        EXPECT_EQ(u8(count), want.size());
        for (uint32_t i = 0; i < 32; i++)
            EXPECT_EQ(u8(list + i), i < want.size() ? want[i] : 0xFF) << i;
    }
    // An empty slot has no ability word to read. The list must come out empty all the same, with
    // the old count of 5 replaced.
    source_player = 0;
    put_u8(count, 5);
    run(s29::fn::build_skill_list);
    EXPECT_EQ(u8(count), 0);
    for (uint32_t i = 0; i < 32; i++)
        EXPECT_EQ(u8(list + i), 0xFF);
}

TEST_F(EditTeamPlayer, PasswordTextOfTheBrowsedOrTheEditedPlayer) {
    RoutineStub encode{us::frontend::fn::encode_data_code};
    put_u8(seed, 0xC8);
    // Path value 4 is browsing: the code is built from the player in the slot, into the text
    // buffer, with the seed byte passed on as 0xC8 and not sign-extended.
    put_u8(path, 4);
    run(s29::fn::build_player_text);
    ASSERT_EQ(encode.calls().size(), 1u);
    EXPECT_EQ(encode.calls()[0].arg(0), stored_player);
    EXPECT_EQ(encode.calls()[0].arg(1), text);
    EXPECT_EQ(encode.calls()[0].arg(2), 0xC8u);
    // Browsing an empty slot: an empty text and no code built.
    source_player = 0;
    // Old text in the buffer, so that the two bytes checked below must have been written for the
    // empty slot.
    put_u16(text, 0x4142);
    run(s29::fn::build_player_text);
    EXPECT_EQ(encode.calls().size(), 1u);
    EXPECT_EQ(u8(text), 0xFF);
    EXPECT_EQ(u8(text + 1), 0x11);
    // Registering: the player being made, whatever the slot holds.
    for (const uint8_t p : {0, 1, 3}) {
        put_u8(path, p);
        run(s29::fn::build_player_text);
        EXPECT_EQ(encode.calls().back().arg(0), edited_player);
    }
}

// Sets up the records a figure step works on. The task holds the view at +0x24, the place at +0x28
// and +0x2C, the player at +0x50, the figure at +0x58 and two further pointers that are passed on
// to the drawing routine.
class EditTeamFigure : public EditTeamPlayer {
protected:
    static constexpr uint32_t task = 0x80380000, sprite = 0x80380200, motion = 0x80380300, figure = 0x80380400;
    EditTeamFigure() {
        put_u32(sprite + 0x38, motion);
        put_u32(task + 0x58, figure);
        put_u32(task + 0x5C, 0x80381000);
        put_u32(task + 0x60, 0x80382000);
    }
    RoutineStub draw_{us::frontend::shared::fn::update_player_panel};
};

TEST_F(EditTeamFigure, UpdateFillsTheFigureFromItsTask) {
    struct Case {
        uint16_t item;
        uint32_t view, player;
        uint8_t role;
        uint8_t bits_before, bits_after;
        // The item's bit in the view bits is set when the view word is not 0 and cleared when it
        // is: item 3 turns 0x01 into 0x09 and, with view 0, 0x0F into 0x07. The whole word counts,
        // as 0x100 sets the bit although its low byte is 0. Flag 0x40 is set for role 1 and
        // cleared for role 2; with no player it stays as it was.
        uint16_t flags_before, flags_after;
    } cases[] = {
        {0, 2, stored_player, 1, 0x00, 0x01, 0x0001, 0x0041},
        {3, 0xFFFFFFFE, stored_player, 2, 0x01, 0x09, 0x0041, 0x0001},
        {3, 0, stored_player, 1, 0x0F, 0x07, 0x0000, 0x0040},
        {1, 0x100, 0, 1, 0x00, 0x02, 0x0041, 0x0041},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " view " << c.view);
        put_u16(motion + 0x20, c.item);
        put_u32(task + 0x24, c.view);
        // The figure keeps halfwords, so just the low half of each place word may arrive:
        // 0x1234FFE0 becomes 0xFFE0.
        put_u32(task + 0x28, 0x1234FFE0);
        put_u32(task + 0x2C, 0x00000057);
        put_u32(task + 0x50, c.player);
        put_u8(stored_player + 0x33, c.role);
        put_u8(view_bits, c.bits_before);
        put_u16(figure + 2, c.flags_before);
        // Marker values that must survive when the task has no player; otherwise they are replaced
        // by the player and by the address 0x18 bytes into it.
        put_u32(figure + 8, 0xAAAA5555);
        put_u32(figure + 0x10, 0x5555AAAA);
        run(s29::fn::player_figure_update, task, sprite);
        EXPECT_EQ(u8(figure), static_cast<uint8_t>(c.view));
        EXPECT_EQ(u8(view_bits), c.bits_after);
        EXPECT_EQ(u16(figure + 4), 0xFFE0);
        EXPECT_EQ(u16(figure + 6), 0x0057);
        EXPECT_EQ(u16(figure + 2), c.flags_after);
        EXPECT_EQ(u32(figure + 8), c.player ? c.player : 0xAAAA5555);
        EXPECT_EQ(u32(figure + 0x10), c.player ? c.player + 0x18 : 0x5555AAAA);
        const auto& call = draw_.calls().back();
        EXPECT_EQ(call.arg(0), sprite);
        EXPECT_EQ(call.arg(1), 0x80381000u);
        EXPECT_EQ(call.arg(2), 0x80382000u);
        EXPECT_EQ(call.arg(3), figure);
    }
}

TEST_F(EditTeamFigure, StepsPlaceTheFigureByItsPanelAndShowItByTheSlotAndTheMode) {
    put_u16(motion + 0x20, 0);
    // Different heights for panels 0 and 1, so the height a card ends at tells which panel it
    // follows: 130 + 96 = 226 for the first card and -20 + 88 = 68 for the second.
    put_u16(pos, static_cast<uint16_t>(-20));
    put_u16(pos + 2, 130);
    put_u8(view_byte, 3);
    // The first browse card follows panel 1 and slides in by 40 a frame to x 31.
    put_u32(task + 0x28, static_cast<uint32_t>(-30));
    run(s29::fn::player_figure_step_a, task, sprite);
    EXPECT_EQ(u32(task + 0x2C), 226u);
    EXPECT_EQ(u32(task + 0x28), 10u);
    EXPECT_EQ(u32(task + 0x24), 3u);
    EXPECT_EQ(u32(task + 0x50), stored_player);
    run(s29::fn::player_figure_step_a, task, sprite);
    EXPECT_EQ(u32(task + 0x28), 31u);
    // A held card has its view set to 0 but is still passed to the drawing routine, which is why
    // three draws are counted after three steps.
    put_u16(hold, 0x8001);
    run(s29::fn::player_figure_step_a, task, sprite);
    EXPECT_EQ(u32(task + 0x24), 0u) << "held back";
    EXPECT_EQ(draw_.calls().size(), 3u);
    // The second follows panel 0; an empty slot shows no figure and keeps the card where it is.
    put_u16(hold, 0);
    run(s29::fn::player_figure_step_b, task, sprite);
    EXPECT_EQ(u32(task + 0x2C), 68u);
    EXPECT_EQ(u32(task + 0x24), 3u);
    source_player = 0;
    // An x of 5 would have moved on if the slide had run, so finding 5 again shows that an empty
    // slot stops it.
    put_u32(task + 0x28, 5);
    run(s29::fn::player_figure_step_b, task, sprite);
    EXPECT_EQ(u32(task + 0x24), 0u);
    EXPECT_EQ(u32(task + 0x28), 5u);
    EXPECT_EQ(u32(task + 0x50), 0u);
    // The register's card: no figure in modes 0, 4, 6 and 12; mode 6 keeps the player it had.
    source_player = stored_player;
    for (uint8_t m = 0; m <= 12; m++) {
        SCOPED_TRACE(int(m));
        put_u8(mode, m);
        // Another player than the slot's, put back for every mode, so that a mode that keeps the
        // old player can be told from one that takes the slot's.
        put_u32(task + 0x50, 0x80371000);
        run(s29::fn::player_figure_step_c, task, sprite);
        EXPECT_EQ(u32(task + 0x24), (m == 0 || m == 4 || m == 6 || m == 12) ? 0u : 3u);
        EXPECT_EQ(u32(task + 0x50), m == 6 ? 0x80371000u : stored_player);
    }
}

// Fills the caption tables for the 14 modes with values that differ by mode, so a caption taken
// from the wrong row shows in its place or text. The two text elements lie 40 bytes apart in the
// game state.
class EditTeamCaption : public EditTeamPanels {
protected:
    static constexpr uint32_t sprite = 0x80380200, motion = 0x80380300, texts = 0x80390000, second = 0x80392000;
    static constexpr uint32_t e1 = us::game_state_addr + 0x2A714, e2 = e1 + 40;
    EditTeamCaption() {
        put_u32(sprite + 0x38, motion);
        put_u32(::us::screens::s29::ram::caption_texts.addr, texts);
        put_u32(::us::screens::s29::ram::caption_second_line.addr, second);
        for (uint32_t m = 0; m < 14; m++) {
            put_u16(::us::screens::s29::ram::caption_x.addr + 2 * m, static_cast<uint16_t>(10 + m));
            put_u16(::us::screens::s29::ram::caption_y.addr + 2 * m, static_cast<uint16_t>(100 + 3 * m));
            put_u32(texts + 4 * m, 0x80391000 + 0x10 * m);
        }
        // The caption moves with panel 0, so that panel is put off its row to make its part in the
        // height visible.
        put_u16(pos, static_cast<uint16_t>(-20));
    }
    RoutineStub element_{us::scene3d::fn::init_element_with_image};
    RoutineStub update_{us::frontend::fn::update_sprite};
};

TEST_F(EditTeamCaption, CaptionAndSecondLineByMode) {
    for (uint32_t m = 0; m <= 13; m++) {
        SCOPED_TRACE(m);
        put_u8(mode, static_cast<uint8_t>(m));
        // 7 is neither shown (2) nor hidden (0), so both results have to be written by the step.
        put_u8(e1 + 4, 7);
        put_u8(e2 + 4, 7);
        const size_t before = element_.calls().size();
        run(s29::fn::func_802C0244_ovl_3D3800, 0u, sprite);
        EXPECT_EQ(u32(sprite + 0x30), m == 4 ? 0x802C61BCu : (m == 7 || m == 12) ? 0x802C594Cu : 0x802C57E4u);
        EXPECT_EQ(update_.calls().back().arg(0), sprite);
        EXPECT_EQ(update_.calls().back().arg(1), motion);
        EXPECT_EQ(u8(e1 + 4), 2);
        // Height of the second line before the panel's -20 is added; -1 stands for the modes
        // without one. Mode 4 expects 75 - 20 = 55.
        const int second_y = (m == 0 || m == 2 || m == 3 || m == 8) ? 44 : m == 4 ? 75 : m == 12 ? 59 : -1;
        EXPECT_EQ(u8(e2 + 4), second_y < 0 ? 0 : 2);
        ASSERT_EQ(element_.calls().size(), before + (second_y < 0 ? 1 : 2));
        const auto& caption = element_.calls()[before];
        EXPECT_EQ(caption.arg(0), e1);
        EXPECT_EQ(caption.arg(1), 10 + m);
        // The height is the table's value plus the panel's, less 17: for mode 4 that is 112 - 20 -
        // 17 = 75.
        EXPECT_EQ(static_cast<int32_t>(caption.arg(2)), static_cast<int32_t>(100 + 3 * m) - 20 - 17);
        EXPECT_EQ(caption.arg(3), 8u);
        EXPECT_EQ(caption.arg(4), 0x80391000 + 0x10 * m);
        if (second_y >= 0) {
            const auto& line = element_.calls()[before + 1];
            EXPECT_EQ(line.arg(0), e2);
            EXPECT_EQ(line.arg(1), 56u);
            EXPECT_EQ(static_cast<int32_t>(line.arg(2)), second_y - 20);
            EXPECT_EQ(line.arg(4), second);
        }
    }
}

TEST_F(EditTeamCaption, AModePastTheCaptionTablesEndsNamingTheCaption) {
    support::FatalThrowScope fatal;
    // The tables end at mode 13, so 14 is the first past them. The check must come before any text
    // is set up, as the empty call list at the end shows.
    for (const uint8_t m : {14, 200}) {
        put_u8(mode, m);
        EXPECT_FATAL(run(s29::fn::func_802C0244_ovl_3D3800, 0u, sprite), 1, "func_802C0244_ovl_3D3800");
    }
    EXPECT_TRUE(element_.calls().empty());
}

TEST_F(EditTeamCaption, ImagesByPathTeamAndMode) {
    struct Path {
        recomp::fn_addr routine;
        uint32_t browse, other;
    } paths[] = {{s29::fn::path_image_routine_802bfd4c, 0x802C6A44, 0x802C5304},
                 {s29::fn::path_image_routine_802bfd84, 0x802C7188, 0x802C6114},
                 {s29::fn::path_image_routine_802bfdbc, 0x802C6A74, 0x802C531C},
                 {s29::fn::path_image_routine_802bfdf4, 0x802C6A5C, 0x802C5310}};
    for (const Path& p : paths)
        for (const uint8_t v : {0, 3, 4}) {
            // Value 4 selects the browse image and the others share one; 3 is tried as the nearest
            // value below.
            put_u8(path, v);
            run(p.routine, sprite);
            EXPECT_EQ(u32(sprite + 0x30), v == 4 ? p.browse : p.other);
        }
    const uint32_t teams[] = {0x802C5460, 0x802C546C, 0x802C5478, 0x802C5C1C, 0x802C5C28, 0x802C5C34, 0x802C5C40};
    for (uint8_t t = 0; t < 9; t++) {
        // Seven teams have an image. For 7 and 8 the sprite must keep what it had, and this marker
        // makes that visible.
        put_u32(sprite + 0x30, 0x1234);
        put_u8(team, t);
        run(s29::fn::func_802C010C_ovl_3D3800, 0u, sprite);
        EXPECT_EQ(u32(sprite + 0x30), t < 7 ? teams[t] : 0x1234u) << int(t);
    }
    for (uint8_t m = 0; m <= 13; m++) {
        put_u8(mode, m);
        run(s29::fn::state_image_step, 0u, sprite);
        EXPECT_EQ(u32(sprite + 0x30), m == 4 ? 0x802C63E4u : (m == 7 || m == 12) ? 0x802C5C4Cu : 0x802C5484u) << int(m);
    }
    // Row markers: the image by the row's flag, the place by the routine's x row and the y row.
    RoutineStub place{us::frontend::fn::set_fe_sprite_position};
    // Any flag other than 0 selects the flagged image, so a negative one and a 2 are among them.
    const int16_t flags[6] = {0, 1, 0, -1, 0, 2};
    for (uint32_t i = 0; i < 6; i++) {
        put_u16(::us::screens::s29::ram::row_marker_flags.addr + 2 * i, static_cast<uint16_t>(flags[i]));
        put_u16(::us::screens::s29::ram::row_marker_x_a.addr + 2 * i, static_cast<uint16_t>(10 + i));
        // The heights are negative, from -3 down to -8, to show that the halfwords are read as
        // signed before they are passed on.
        put_u16(::us::screens::s29::ram::row_marker_y.addr + 2 * i, static_cast<uint16_t>(-3 - static_cast<int>(i)));
        put_u16(::us::screens::s29::ram::row_marker_x_b.addr + 2 * i, static_cast<uint16_t>(200 + i));
    }
    for (uint16_t item = 0; item < 6; item++)
        for (const bool b : {false, true}) {
            put_u16(motion + 0x20, item);
            run(b ? s29::fn::row_marker_place_b : s29::fn::row_marker_place_a, sprite);
            const uint32_t plain = b ? 0x802C4BD8 : 0x802C4464, flagged = b ? 0x802C4530 : 0x802C447C;
            EXPECT_EQ(u32(sprite + 0x30), flags[item] == 0 ? plain : flagged) << item;
            EXPECT_EQ(place.calls().back().arg(1), (b ? 200u : 10u) + item);
            EXPECT_EQ(static_cast<int32_t>(place.calls().back().arg(2)), -3 - item);
        }
    {
        support::FatalThrowScope fatal;
        // Six rows exist, so item 6 is the first without a flag or a place.
        put_u16(motion + 0x20, 6);
        EXPECT_FATAL(run(s29::fn::row_marker_place_a, sprite), 1, "row_marker_place_a");
    }
    // The light on the answer in focus, by the question's line; its colour pulses in any case.
    RoutineStub pulse{us::screens::s48::fn::pulse_sprite_colour};
    struct Light {
        uint8_t focus, mode;
        int x, y;
    } lights[] = {{2, 2, 111, 46}, {3, 8, 67, 46}, {3, 4, 67, 75}, {2, 12, 111, 59}, {0, 2, -1, 0}, {1, 4, -1, 0}};
    for (const Light& l : lights) {
        put_u8(::us::screens::s29::ram::edit_player_focus.addr, l.focus);
        put_u8(mode, l.mode);
        const size_t placed = place.calls().size();
        run(s29::fn::pulse_colour_step, 0x80381000u, sprite);
        EXPECT_EQ(u8(sprite + 4), l.x < 0 ? 0 : 1);
        // A hidden light must not be placed at all, so the number of placements is compared and
        // not just the last one.
        ASSERT_EQ(place.calls().size(), placed + (l.x < 0 ? 0 : 1));
        if (l.x >= 0) {
            EXPECT_EQ(place.calls().back().arg(1), static_cast<uint32_t>(l.x));
            EXPECT_EQ(place.calls().back().arg(2), static_cast<uint32_t>(l.y));
        }
        EXPECT_EQ(pulse.calls().back().arg(0), 0x80381000u);
        EXPECT_EQ(pulse.calls().back().arg(1), sprite);
    }
    // Only item 2's marker follows the browse mode.
    for (const uint16_t item : {2, 1})
        for (const uint8_t m : {7, 8}) {
            put_u16(motion + 0x20, item);
            put_u8(mode, m);
            put_u8(sprite + 4, 9);
            run(s29::fn::state_marker_routine, sprite);
            // Item 2 is shown in mode 7 and hidden in mode 8; for item 1 the 9 written before the
            // run has to remain.
            EXPECT_EQ(u8(sprite + 4), item != 2 ? 9 : m == 7 ? 1 : 0);
        }
}

// Adds the drawing stubs that the list and squad rows share. The player lookups come from the base
// class, so a row can be emptied through source_player.
class EditTeamRows : public EditTeamPlayer {
protected:
    static constexpr uint32_t sprite = 0x80380200, motion = 0x80380300;
    EditTeamRows() {
        put_u32(sprite + 0x38, motion);
    }
    RoutineStub update_{us::frontend::fn::update_sprite};
    RoutineStub image_{us::engine::fn::set_sprite_image};
    RoutineStub icon_{us::screens::s48::fn::set_sprite_code_icon};
    RoutineStub name_{us::screens::s48::fn::init_text_element_at};
};

TEST_F(EditTeamRows, AbilityIconsInPagesOfEightWithTheMoreMarkerFromNine) {
    // Ten abilities fill one page and two places of the second. The last one breaks the rising
    // order, so the icons must follow the list's order and not sort it.
    const uint8_t abilities[10] = {0, 3, 4, 7, 9, 12, 20, 27, 28, 1};
    for (uint32_t i = 0; i < 32; i++)
        put_u8(list + i, i < 10 ? abilities[i] : 0xFF);
    for (const uint8_t page : {0, 1})
        for (uint16_t item = 0; item < 8; item++) {
            put_u8(::us::screens::s29::ram::ability_page.addr, page);
            put_u16(motion + 0x20, item);
            put_u8(sprite + 4, 7);
            const size_t images = image_.calls().size();
            run(s29::fn::skill_icon_step, 0u, sprite);
            // Item 1 on page 1 is list place 9, the last in use, and holds ability 1; item 2 is
            // place 10 and finds 0xFF, which hides the icon.
            const uint32_t at = item + 8u * page;
            EXPECT_EQ(u8(sprite + 4), at < 10 ? 1 : 0) << at;
            if (at < 10) {
                ASSERT_EQ(image_.calls().size(), images + 1);
                EXPECT_EQ(image_.calls().back().arg(1), 115u);
                // The image number is the ability plus 99, so ability 0 uses 99 and ability 28
                // uses 127. An empty place must not set an image at all.
                EXPECT_EQ(image_.calls().back().arg(2), abilities[at] + 99u);
            } else {
                EXPECT_EQ(image_.calls().size(), images);
            }
            EXPECT_EQ(update_.calls().back().arg(0), sprite);
        }
    // Eight abilities fit on one page, so 8 and 9 stand on the two sides of the limit, with the
    // empty and the full list at the ends.
    for (const int8_t n : {0, 8, 9, 29}) {
        put_u8(count, static_cast<uint8_t>(n));
        run(s29::fn::skill_more_marker_step, 0u, sprite);
        EXPECT_EQ(u8(sprite + 4), n >= 9 ? 1 : 0) << int(n);
    }
    // The page images are 32-bit pointers by page, so page 1 reads the one at +4.
    put_u32(::us::screens::s29::ram::ability_page_images.addr + 4, 0x802C9999);
    put_u8(::us::screens::s29::ram::ability_page.addr, 1);
    put_u8(count, 12);
    run(s29::fn::skill_page_image_step, 0u, sprite);
    EXPECT_EQ(u32(sprite + 0x30), 0x802C9999u);
    EXPECT_EQ(u8(sprite + 4), 1);
}

TEST_F(EditTeamRows, SquadRowsShowTheSlotsPlayersAndHideEmptySlots) {
    constexpr uint32_t elements = us::game_state_addr + 0x2A304;
    put_u8(team, 2);
    put_u8(stored_player + 0x33, 5);
    // The row's name is drawn where its sprite stands, so these two halfwords come back as the
    // last two arguments of the text call below.
    put_u16(sprite + 0x20, 174);
    put_u16(sprite + 0x24, 60);
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        source_player = empty ? 0 : stored_player;
        put_u16(motion + 0x20, 13);
        put_u8(sprite + 4, 7);
        // Each row has its own text element of 40 bytes; row 13 uses the one at 520. It is seeded
        // like the sprite, because an empty slot has to hide both.
        put_u8(elements + 40 * 13 + 4, 7);
        run(s29::fn::squad_row_step, 0u, sprite);
        EXPECT_EQ(source_.calls().back().arg(0), 111u);
        EXPECT_EQ(source_.calls().back().arg(1), 13u);
        EXPECT_EQ(u8(sprite + 4), empty ? 0 : 1);
        EXPECT_EQ(u8(elements + 40 * 13 + 4), empty ? 0 : 2);
        // The empty marker is the opposite of the row: visible exactly when the slot has no
        // player.
        run(s29::fn::squad_row_empty_marker_step, 0u, sprite);
        EXPECT_EQ(u8(sprite + 4), empty ? 1 : 0);
    }
    // One icon and one name after both passes, so the empty slot drew neither.
    ASSERT_EQ(icon_.calls().size(), 1u);
    EXPECT_EQ(icon_.calls()[0].arg(1), 5u);
    ASSERT_EQ(name_.calls().size(), 1u);
    EXPECT_EQ(name_.calls()[0].arg(0), elements + 40 * 13);
    EXPECT_EQ(name_.calls()[0].arg(1), stored_player + 0x18);
    EXPECT_EQ(name_.calls()[0].arg(2), 174u);
    EXPECT_EQ(name_.calls()[0].arg(3), 60u);
}

TEST_F(EditTeamRows, SquadRowsStandInTwoColumnsOfElevenAndTheCursorOnTheSelectedRow) {
    RoutineStub place{us::frontend::fn::set_fe_sprite_position};
    // Twelve heights are filled although a column has eleven rows. Item 11 has to start again at
    // 20; without the wrap it would read the twelfth height, 119.
    for (uint32_t row = 0; row < 12; row++)
        put_u8(::us::screens::s29::ram::squad_row_y.addr + row, static_cast<uint8_t>(20 + 9 * row));
    struct Row {
        uint16_t item;
        uint32_t x, y;
    } rows[] = {{0, 174, 20}, {5, 174, 65}, {10, 174, 110}, {11, 231, 20}, {16, 231, 65}, {21, 231, 110}};
    // The first and last row of each column and one between: item 16 is row 16 - 11 = 5 of the
    // second column, at 20 + 9 * 5 = 65.
    for (const Row& w : rows) {
        put_u16(motion + 0x20, w.item);
        EXPECT_EQ(run(s29::fn::squad_row_place_routine, sprite), 0u);
        ASSERT_FALSE(place.calls().empty());
        EXPECT_EQ(place.calls().back().arg(0), sprite);
        EXPECT_EQ(place.calls().back().arg(1), w.x) << w.item;
        EXPECT_EQ(place.calls().back().arg(2), w.y) << w.item;
    }
    {
        support::FatalThrowScope fatal;
        // A squad has 22 rows, 0 to 21, so this is the first item with no place.
        put_u16(motion + 0x20, 22);
        EXPECT_FATAL(run(s29::fn::squad_row_place_routine, sprite), 1, "squad_row_place_routine");
    }
    // The cursor shows while a slot is chosen, confirmed, stored, browsed or deleted.
    put_u8(slot, 13);
    for (uint32_t m = 0; m <= 14; m++) {
        SCOPED_TRACE(m);
        const bool shown = m == 1 || m == 2 || m == 3 || m == 6 || m == 7 || m == 8 || m == 11;
        put_u8(mode, static_cast<uint8_t>(m));
        // The cursor sprite begins as item 4 while the selected slot is 13. When shown, it must
        // take over the slot as its item, which puts it in row 2 of the second column at height
        // 38; when hidden, it keeps the 4 and is not placed.
        put_u16(motion + 0x20, 4);
        put_u8(sprite + 4, 5);
        const size_t placed = place.calls().size(), updated = update_.calls().size();
        run(s29::fn::func_802BFC94_ovl_3D3800, 0u, sprite);
        EXPECT_EQ(u8(sprite + 4), shown ? 1 : 0);
        EXPECT_EQ(u16(motion + 0x20), shown ? 13 : 4);
        ASSERT_EQ(place.calls().size(), placed + (shown ? 1 : 0));
        if (shown) {
            EXPECT_EQ(place.calls().back().arg(1), 231u);
            EXPECT_EQ(place.calls().back().arg(2), 38u);
        }
        // The sprite is updated once in every mode, shown or not.
        ASSERT_EQ(update_.calls().size(), updated + 1);
        EXPECT_EQ(update_.calls().back().arg(0), sprite);
        EXPECT_EQ(update_.calls().back().arg(1), motion);
    }
}

TEST_F(EditTeamRows, TintedSpritesTakeTheirItemsColour) {
    RoutineStub rgb{us::engine::fn::set_sprite_rgb};
    // The three colour tables lie one after the other with two bytes each, so one loop from the
    // red table fills them all. Item 1 then expects 0x11, 0x21 and 0x31.
    const uint8_t tables[6] = {0x10, 0x11, 0x20, 0x21, 0x30, 0x31}; // red, green, blue by item
    for (uint32_t i = 0; i < 6; i++)
        put_u8(::us::screens::s29::ram::tint_red.addr + i, tables[i]);
    for (const uint16_t item : {0, 1}) {
        put_u16(motion + 0x20, item);
        EXPECT_EQ(run(s29::fn::skill_colour_routine, sprite), 0u);
        ASSERT_FALSE(rgb.calls().empty());
        EXPECT_EQ(rgb.calls().back().arg(0), sprite);
        EXPECT_EQ(rgb.calls().back().arg(1), 0x10u + item);
        EXPECT_EQ(rgb.calls().back().arg(2), 0x20u + item);
        EXPECT_EQ(rgb.calls().back().arg(3), 0x30u + item);
    }
}

} // namespace
