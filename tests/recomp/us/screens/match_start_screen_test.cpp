// The match start screen of scene group S: as a boot reaches it (the set-up, the choice back at
// 0 on every visit, the second controller merged unless one controller serves both sides, the
// cursor's flag bits and sound); the confirm by match mode and choice; the exit with the
// choice; the jingle by entry, mode and jingle byte; and the sprite routines by tag and choice.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s41 = us::screens::s41;
namespace shared = us::frontend::shared;

constexpr uint32_t shared_pad = us::ram::single_side_control.addr;
constexpr uint32_t choice = ::us::screens::s41::ram::match_start_choice.addr, variant = ::us::screens::s41::ram::match_start_variant.addr;
constexpr uint32_t match_mode = us::kernel::ram::match_mode.addr,
                   jingle_byte = us::frontend::ram::sound_2306_playing.addr,
                   start_mark = us::kernel::ram::prematch_step_done.addr;
constexpr uint32_t sprite = 0x80301000, motion = 0x80301100;

// This fixture drives the whole screen frame by frame through the controllers; the class further
// down calls single routines directly. The handler table and the grid have to be in place before
// the screen reads any input.
class MatchStartChoices : public us_test::ScreenHarness {
protected:
    MatchStartChoices() {
        // The table's order binds the input to the routines: A reaches the first entry, up the
        // third and down the fourth. The other entries do nothing on this screen.
        put_handlers(s41::section, s41::ram::match_start_handlers.addr,
                     {s41::fn::match_start_confirm, s41::fn::do_nothing_802acec0, s41::fn::match_start_choice_prev,
                      s41::fn::match_start_choice_next, s41::fn::do_nothing_802acf40, s41::fn::do_nothing_802acf48,
                      s41::fn::do_nothing_802acf50});
        // Four enabled choices in a column: up is direction 0, down direction 1.
        put_section_bytes(s41::section, s41::ram::match_start_grid,
                          {1, 0, 1, 0, 0, 1, 0, 2, 1, 1, 1, 1, 3, 2, 2, 1, 2, 3, 3, 3});
        load_group_s();
        // The note goes into the events list with the frame number, so the test can check when the
        // exit was called and not just that it was.
        note_calls(match_exit_, "match exit");
    }
    // The choice is read as a signed byte, so a step below 0 would appear as -1 and not as 255.
    int current() { return static_cast<int8_t>(u8(choice)); }

    us_test::ScreenRoadStubs road_;
    support::RoutineStub lists_a_{fn::queue_frame_entry_1be528}, lists_b_{fn::queue_frame_entry_1be488};
    support::RoutineStub reset_{fn::set_up_match_teams_from_lineups};
    support::RoutineStub clear_a_{fn::clear_record_80130764}, clear_b_{fn::clear_record_800ca9b0};
    support::RoutineStub match_exit_{shared::fn::start_match_exit_38};
};

TEST_F(MatchStartChoices, EitherControllerMovesTheChoiceUnlessOneControllerServesBoth) {
    put_u8(match_mode, 5);
    for (uint8_t shared_flag : {0, 1}) {
        SCOPED_TRACE(int(shared_flag));
        put_u8(shared_pad, shared_flag);
        // A choice left over from an earlier visit. The 0 expected after the set-up can then only
        // come from the set-up itself.
        put_u8(choice, 3);
        enter_until(s41::fn::enter_match_start_screen, s41::fn::match_start_choice_frame);
        EXPECT_EQ(current(), 0) << "every set-up starts on choice 0";
        EXPECT_EQ(u8(shared::ram::screen_layer_flags.addr), 3);
        EXPECT_EQ(u8(shared::ram::sprite_fade_state.addr), 1);
        EXPECT_EQ(road_.screen.calls().back().arg(0), s41::ram::match_start_screen_data);
        EXPECT_EQ(road_.sprites.calls().back().arg(0), s41::ram::match_start_sprite_graphic);
        events.clear();
        EXPECT_EQ(press_both(us_test::pad_down, 0), std::vector<uint32_t>{257});
        EXPECT_EQ(current(), 1);
        // The second controller moves the choice only while the flag is 0; with the flag at 1 its
        // press gives neither a move nor a sound. From here the two passes stand on different
        // choices, 2 and 1.
        EXPECT_EQ(press_both(0, us_test::pad_down), shared_flag == 1 ? std::vector<uint32_t>{} : std::vector<uint32_t>{257});
        EXPECT_EQ(current(), shared_flag == 1 ? 1 : 2);
        EXPECT_EQ(press_both(us_test::pad_up, 0), std::vector<uint32_t>{257});
        // With the flag at 0 the second press takes the choice from 1 to 0 and sounds. With the
        // flag at 1 the choice is on 0 already after the first press, so this one is silent.
        EXPECT_EQ(press_both(us_test::pad_up, 0), shared_flag == 1 ? std::vector<uint32_t>{} : std::vector<uint32_t>{257});
        EXPECT_EQ(current(), 0);
        EXPECT_EQ(press_both(us_test::pad_up, us_test::pad_up), std::vector<uint32_t>{}) << "no sound without a move";
        EXPECT_EQ(events, std::vector<std::string>{});
        // Down, down, down: choice 3; A on the second controller starts the match unless shared.
        for (int i = 0; i < 3; i++) {
            press_both(us_test::pad_down, 0);
        }
        ASSERT_EQ(current(), 3);
        press_both(0, us_test::pad_a);
        if (shared_flag == 1) {
            EXPECT_EQ(events, std::vector<std::string>{});
            // With one controller for both sides, the second controller's A must leave the list
            // empty; the first controller then confirms, so both passes end in the same exit.
            press_both(us_test::pad_a, 0);
        }
        // The frame number in the event ties the exit to the frame of the press: the confirm runs
        // at once and not a frame later.
        EXPECT_EQ(events.back(), "match exit@" + std::to_string(frame));
        EXPECT_EQ(u8(start_mark), 1);
        // Cleared so that the second pass has to set the mark itself.
        put_u8(start_mark, 0);
    }
}

class MatchStartChoiceRoutines : public us_test::GroupSTest {
protected:
    // Some routines get only the sprite and find the motion record, with the tag at + 0x20,
    // through this pointer, so it must be set before any of them runs.
    MatchStartChoiceRoutines() { put_u32(sprite + 0x38, motion); }
    support::CallLog log_;
};

TEST_F(MatchStartChoiceRoutines, TheCursorSetsItsFlagBitAndMovesOnTheGrid) {
    const std::vector<uint8_t> grid = {1, 0, 1, 0, 0, 1, 0, 2, 1, 1, 1, 1, 3, 2, 2, 1, 2, 3, 3, 3};
    for (uint32_t i = 0; i < grid.size(); i++) {
        put_u8(s41::ram::match_start_grid + i, grid[i]);
    }
    put_u8(us::frontend::ram::current_side.addr, 0);
    struct Case {
        const us::routine_id* handler;
        int8_t from, to;
        uint32_t bit;
    };
    // Next sets bit 2 and previous bit 1, even at the end of the column where the choice stays:
    // from 3, next leaves 3 and still sets bit 2. Only the sound depends on a real move.
    const Case cases[] = {{&s41::fn::match_start_choice_next, 0, 1, 2}, {&s41::fn::match_start_choice_next, 3, 3, 2},
                          {&s41::fn::match_start_choice_prev, 2, 1, 1}, {&s41::fn::match_start_choice_prev, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handler->name << " from " << int(c.from));
        // Cleared for each case, because the check is for the exact value and a bit left from the
        // case before would spoil it.
        put_u32(us_test::ram::fe_flags_a.addr, 0);
        put_u8(choice, static_cast<uint8_t>(c.from));
        support::SoundRequestLog sounds(fn::request_sound);
        run(*c.handler, 0u, 0u);
        EXPECT_EQ(static_cast<int8_t>(u8(choice)), c.to);
        EXPECT_EQ(u32(us_test::ram::fe_flags_a.addr), c.bit);
        EXPECT_EQ(sounds.ids(), c.to != c.from ? std::vector<uint32_t>{257} : std::vector<uint32_t>{});
    }
}

TEST_F(MatchStartChoiceRoutines, ConfirmByMatchModeAndChoice) {
    log_.add(fn::request_sound_256, "256");
    log_.add(shared::fn::start_match_exit_38, "match exit");
    log_.add(shared::fn::start_match_exit_38_b, "match exit b");
    log_.add_with_args(shared::fn::start_preset_match, "grid", 1);
    log_.add_with_args(fn::begin_screen_exit, "exit", 1);
    // 0xFB is -5 as a signed byte, and the log must show grid(-5); an unsigned read would pass
    // 251.
    put_u8(us::frontend::ram::grid_choice.addr, 0xFB);
    struct Case {
        uint8_t mode;
        int8_t choice;
        std::vector<std::string> log;
        int mark;
    };
    // Choices 0 to 2 leave with their own number. Choice 3 goes to a match, in mode 2 through the
    // second exit routine. Mode 3 starts the preset match before it leaves on choices 2 and 3
    // alone. The mark is set in modes 0 and 5 for choice 3, and stays 0 in modes 2 and 3.
    const Case cases[] = {
        {2, 0, {"256", "exit(0)"}, 0},        {2, 1, {"256", "exit(1)"}, 0},
        {2, 2, {"256", "exit(2)"}, 0},        {2, 3, {"256", "match exit b"}, 0},
        {3, 0, {"256", "exit(0)"}, 0},        {3, 1, {"256", "exit(1)"}, 0},
        {3, 2, {"256", "grid(-5)", "exit(2)"}, 0}, {3, 3, {"256", "grid(-5)", "match exit"}, 0},
        {5, 0, {"256", "exit(0)"}, 0},        {0, 1, {"256", "exit(1)"}, 0},
        {4, 2, {"256", "exit(2)"}, 0},        {5, 3, {"256", "match exit"}, 1},
        {0, 3, {"256", "match exit"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " choice " << int(c.choice));
        put_u8(match_mode, c.mode);
        put_u8(choice, static_cast<uint8_t>(c.choice));
        put_u8(start_mark, 0);
        run(s41::fn::match_start_confirm, 0u, 0u);
        EXPECT_EQ(log_.take(), c.log);
        EXPECT_EQ(u8(start_mark), c.mark);
    }
}

TEST_F(MatchStartChoiceRoutines, TheExitWithTheChoiceAndTheJingle) {
    log_.add_with_args(fn::set_exit_parameters, "exit sound", 2);
    log_.add_with_args(fn::begin_screen_exit, "exit", 1);
    log_.add_with_args(fn::set_next_step, "next", 1);
    for (int8_t c : {0, 1, 2, 3}) {
        SCOPED_TRACE(int(c));
        put_u8(choice, static_cast<uint8_t>(c));
        put_u8(jingle_byte, 1);
        // The exit step clears the jingle byte and names the routine run after it as the next
        // step. The log is taken after both runs, so its order covers the hand-over as well.
        run(s41::fn::match_start_exit_step, 0u, 0u);
        EXPECT_EQ(u8(jingle_byte), 0);
        run(s41::fn::match_start_exit_with_choice, 0u, 0u);
        // Choice 3 leaves with exit 0, the same number as choice 0; choices 1 and 2 keep theirs.
        EXPECT_EQ(log_.take(), (std::vector<std::string>{"next(" + std::to_string(int32_t(s41::fn::match_start_exit_with_choice.addr.vram)) + ")",
                                                         "exit sound(1,64)", "exit(" + std::to_string(c == 3 ? 0 : c) + ")"}));
    }
    for (uint8_t v : {0, 1}) {
        for (uint8_t mode : {2, 3, 5, 0}) {
            for (uint8_t playing : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "variant " << int(v) << " mode " << int(mode) << " jingle byte " << int(playing));
                put_u8(variant, v);
                put_u8(match_mode, mode);
                put_u8(jingle_byte, playing);
                support::SoundRequestLog sounds(fn::request_sound);
                run(s41::fn::match_start_jingle);
                // Modes 2 and 3 ask for the jingle from either entry, other modes only from the
                // one that sets variant 1. A jingle byte of 1 suppresses the request in each case,
                // so mode 5 with variant 1 sounds only while the byte is 0.
                const bool asked = mode == 2 || mode == 3 || v == 1;
                EXPECT_EQ(sounds.ids(), asked && playing == 0 ? std::vector<uint32_t>{2306} : std::vector<uint32_t>{});
            }
        }
    }
    for (const auto* entry : {&s41::fn::enter_match_start_screen, &s41::fn::enter_match_start_screen_b}) {
        // The 7 is neither of the two expected values, so both entries have to write the variant,
        // the 0 as well as the 1. After that they share the same loading step.
        put_u8(variant, 7);
        run(*entry, 0u, 0u);
        EXPECT_EQ(u8(variant), entry == &s41::fn::enter_match_start_screen ? 0 : 1);
        EXPECT_EQ(log_.take(), std::vector<std::string>{"next(" + std::to_string(int32_t(s41::fn::match_start_load_a.addr.vram)) + ")"});
    }
}

TEST_F(MatchStartChoiceRoutines, SpriteRoutinesByTagChoiceAndMode) {
    log_.add_with_args(fn::start_sprite_script, "script", 2);
    log_.add_with_args(fn::set_sprite_by_id, "image", 2);
    log_.add_with_args(fn::set_sprite_palette, "palette", 3);
    log_.add_with_args(shared::fn::set_sprite_palette_by_mode, "mode palette", 1);
    log_.add_with_args(fn::set_fe_sprite_position, "at", 3);
    log_.add_with_args(fn::start_sprite_motion_script, "motion", 3);
    log_.add_with_args(fn::update_sprite, "update", 2);
    log_.add_with_args(fn::update_sprite_no_motion, "update still", 2);
    log_.add_with_args(shared::fn::step_sprite_alpha_fade, "fade", 1);
    uint32_t flags = 0;
    // The stub answers from the local flags by reference, so the loop below can set the bits for
    // each run. It returns 1 if any of the asked bits is set, which lets a single test for 3 cover
    // previous and next together.
    log_.add_with_args(fn::test_fe_flag_a, "test", 1, 0, [&flags](recomp_context* c) { c->r2 = (flags & c->r4) != 0 ? 1 : 0; });
    const std::string sp = std::to_string(int32_t(sprite)), mo = std::to_string(int32_t(motion));
    for (uint32_t i = 0; i < 4; i++) {
        put_u8(s41::ram::match_start_item_images.addr + i, static_cast<uint8_t>(40 + i));
        // Negative x values check the sign extension: -10 is stored as 0xFFF6 and must come back
        // as -10, not as 65526.
        put_u16(s41::ram::match_start_marker_xy.addr + 4 * i, static_cast<uint16_t>(-10 - int(i)));
        put_u16(s41::ram::match_start_marker_xy.addr + 4 * i + 2, static_cast<uint16_t>(100 + i));
        put_u16(s41::ram::match_start_label_xy.addr + 4 * i, static_cast<uint16_t>(200 + i));
        put_u16(s41::ram::match_start_label_xy.addr + 4 * i + 2, static_cast<uint16_t>(50 + i));
    }
    // 77 and 88 lie outside the 40 to 43 of the image table, so the log shows whether an image
    // came from the table or from one of the two exceptions.
    put_u8(::us::screens::s41::ram::match_start_item1_mode3_image.addr, 77);
    put_u8(::us::screens::s41::ram::match_start_item2_mode2_image.addr, 88);
    const std::string chosen = std::to_string(int32_t(shared::ram::choice_label_selected_script)),
                      other = std::to_string(int32_t(shared::ram::choice_label_available_script));
    for (uint8_t mode : {2, 3, 0}) {
        for (int8_t tag = 0; tag < 4; tag++) {
            for (int8_t c = 0; c < 4; c++) {
                SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " tag " << int(tag) << " choice " << int(c));
                put_u8(match_mode, mode);
                put_u16(motion + 0x20, static_cast<uint16_t>(tag));
                put_u8(choice, static_cast<uint8_t>(c));
                const std::string script = "script(" + sp + "," + (tag == c ? chosen : other) + ")";
                std::vector<std::string> item = {script, "image(" + sp + "," + std::to_string(40 + tag) + ")"};
                // The exceptions do not replace the table's image call but follow it: item 1 in
                // mode 3 sets 41 and then 77. The last call decides what is seen, so their order
                // matters.
                if (mode == 3 && tag == 1) {
                    item.push_back("image(" + sp + ",77)");
                }
                if (mode == 2 && tag == 2) {
                    item.push_back("image(" + sp + ",88)");
                }
                EXPECT_EQ(run<int32_t>(s41::fn::init_choice_item, sprite), 0);
                EXPECT_EQ(log_.take(), item);
                // The label under the cursor gets a fixed palette and the others the palette of
                // the match mode. Both depend on the choice at the time of the call, which is why
                // a move has to run this again.
                const std::string colour = tag == c ? "palette(" + sp + ",32,165)" : "mode palette(" + sp + ")";
                EXPECT_EQ(run<int32_t>(s41::fn::init_start_choice_label, sprite), 0);
                EXPECT_EQ(log_.take(), (std::vector<std::string>{colour, "at(" + sp + "," + std::to_string(200 + tag) + "," +
                                                                          std::to_string(50 + tag) + ")"}));
                // The marker's place follows the choice and ignores the sprite's own tag: with
                // choice 2 it is (-12, 102) for each tag. Its motion script starts after the
                // placing.
                const std::vector<std::string> marker = {
                    "at(" + sp + "," + std::to_string(-10 - c) + "," + std::to_string(100 + c) + ")",
                    "motion(" + sp + "," + std::to_string(int32_t(shared::ram::choice_cursor_script)) + ",0)"};
                EXPECT_EQ(run<int32_t>(s41::fn::place_choice_marker, sprite), 0);
                EXPECT_EQ(log_.take(), marker);
                // 1 and 2 are the bits the previous and next handlers set. 4 lies outside the
                // asked mask and must have the same effect as 0.
                for (uint32_t f : {0u, 1u, 2u, 4u}) {
                    SCOPED_TRACE(f);
                    flags = f;
                    const bool moved = (f & 3) != 0;
                    std::vector<std::string> expected = {"test(3)"};
                    if (moved) {
                        expected.insert(expected.end(), marker.begin(), marker.end());
                    }
                    expected.push_back("update(" + sp + "," + mo + ")");
                    run(s41::fn::start_choice_marker_step, 0u, sprite);
                    EXPECT_EQ(log_.take(), expected);
                    // A move restarts only the item's script. The image is set once at the start,
                    // since it depends on the tag and the mode and not on the choice.
                    expected = {"test(3)"};
                    if (moved) {
                        expected.push_back(script);
                    }
                    expected.push_back("update(" + sp + "," + mo + ")");
                    run(s41::fn::choice_item_step, 0u, sprite);
                    EXPECT_EQ(log_.take(), expected);
                    // A move changes the label's colour but not its place. The fade and the update
                    // run on each step, moved or not, and the update is the one without motion
                    // because the label stays where it was put.
                    expected = {"test(3)"};
                    if (moved) {
                        expected.push_back(colour);
                    }
                    expected.push_back("fade(" + sp + ")");
                    expected.push_back("update still(" + sp + "," + mo + ")");
                    run(s41::fn::start_choice_label_step, 0u, sprite);
                    EXPECT_EQ(log_.take(), expected);
                }
            }
        }
    }
    // 3 is the value the set-up leaves in the layer flags; the routine must take both bits away.
    put_u8(shared::ram::screen_layer_flags.addr, 3);
    run(s41::fn::clear_screen_layer_flags, 0u, 0u);
    EXPECT_EQ(u8(shared::ram::screen_layer_flags.addr), 0);
}

} // namespace
