// The match start screen as a boot reaches it (group P loaded from the ROM): the entry's
// decision, the file-list road by match mode, the set-up, A's three ends (mode-8 exit, pak
// notice, match start), B, and the controller figures' shuffle against scripted draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prematch_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s35 = us_test::s35;
using us_test::pad_a;
using us_test::pad_b;

// The stubs below stand in for game routines, and several of them log a name. The tests compare
// that log as "name@frame" strings, so an expectation fixes both which routine ran and on which
// frame.
class MatchStartScreen : public us_test::PrematchHarness {
protected:
    MatchStartScreen() {
        const us::routine_id none = s35::fn::match_start_no_input_1;
        // Handlers are found by position in this table. Words 0 and 1 are confirm and cancel, and
        // word 6 is the one a frame without input goes through, which the last test relies on when
        // it overwrites that word.
        put_handlers(
            s35::section, s35::ram::match_start_input_handlers.addr,
            {s35::fn::match_start_on_confirm, s35::fn::match_start_on_cancel, none, s35::fn::match_start_no_input_2,
             s35::fn::match_start_no_input_3, s35::fn::match_start_no_input_4, s35::fn::match_start_no_input_5});
        load_p();
        for (const auto& [stub, name] : {std::pair{&files_520_, "files 520"}, std::pair{&files_list_, "files list"},
                                         std::pair{&files_488_, "files 488"}, std::pair{&files_79d48_, "files 79d48"},
                                         std::pair{&flags_3f_, "clear 3f"}}) {
            note_calls(*stub, name);
        }
        put_u8(us::frontend::shared::ram::side_image_values, 1);
        put_u8(0x80130926, 0);
        // With both bytes at 1 and no match in progress the entry goes on to show the screen, so a
        // test that leaves them alone does not end in an early exit.
        put_u8(ram::side_choice_a.addr, 1);
        put_u8(side_byte, 1);
        // The set-up test expects these values to be carried over: 4 into control_layout, and 7
        // and 9 into the two bytes of ms_pair_index.
        put_u8(control_mode, 4);
        put_u8(ram::side_participant_indexes.addr, 7);
        put_u8(0x80131012, 9);
        // Draws come from the test's script in order and become 0 once it runs out, so tests
        // without a script still get a fixed shuffle.
        draws_.does([this](uint8_t*, recomp_context* c) {
            EXPECT_EQ(static_cast<uint32_t>(c->r4), 5u) << "a draw below the number of figures";
            c->r2 = next_draw_ < draws.size() ? draws[next_draw_++] : 0;
        });
    }
    // Side 1 follows side 0's first item: the screen is shown (its set-up names side 0 again).
    void open() {
        put_u8(side_byte, 1);
        enter(s35::fn::enter_match_start, 0, 0);
        run_until(s35::fn::match_start_frame);
        // Drops what was logged on the way to the screen, so a test's expected events begin with
        // its own input.
        events.clear();
    }
    std::vector<uint8_t> figure_order() { return bytes(s35::ram::ms_figure_order.addr, 5); }

    // A test that opens the screen several times must set both the script and next_draw_ again,
    // otherwise the next shuffle continues from where the last one stopped reading.
    std::vector<uint32_t> draws;
    size_t next_draw_ = 0;
    support::RoutineStub draws_{fn::get_random_below_u16};
    support::RoutineStub files_520_{fn::queue_frame_entry_1be520};
    support::RoutineStub files_list_{fn::queue_file_list};
    support::RoutineStub files_488_{fn::queue_frame_entry_1be488};
    support::RoutineStub files_79d48_{fn::queue_frame_entry_79d48};
    // The A test scripts this answer: 1 makes A leave by the ordinary exit, 0 lets it go on
    // towards the match.
    support::RoutineStub status_{fn::get_current_match_status};
    support::RoutineStub flags_3f_{us::frontend::shared::fn::clear_lineup_flag3f_bit1};
    support::RoutineStub models_{fn::reset_model_instances};
    support::RoutineStub model_file_{fn::load_model_file_457};
    support::RoutineStub colours_{fn::set_colour_scale};
    support::RoutineStub palettes_{fn::load_marker_palettes};
    support::RoutineStub palette_steps_{fn::rotate_marker_palettes_down};
};

TEST_F(MatchStartScreen, TheEntryLeavesUnseenUnlessSide1FollowsSide0sFirstItem) {
    struct Case {
        uint8_t side, side0_item, in_match;
        std::vector<std::string> want;
        uint8_t style;
    };
    // The first three rows each miss the condition in one way: side 0, item 0xFF, item 3. The
    // fourth meets it but finds a match in progress and goes out to that match. The fifth goes on
    // to queue its first files and leaves the exit style at the seeded 0.
    const Case cases[] = {
        {0, 1, 0, {"exit 0@0", "successor 0@0"}, 5},
        {1, 0xFF, 0, {"exit 0@0", "successor 0@0"}, 5},
        {1, 3, 0, {"exit 0@0", "successor 0@0"}, 5},
        {1, 1, 1, {"match exit@0"}, 5},
        {1, 1, 0, {"files 520@0"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("side " + std::to_string(c.side) + " item " + std::to_string(c.side0_item) + " in match " +
                     std::to_string(c.in_match));
        events.clear();
        put_u8(side_byte, c.side);
        put_u8(ram::side_choice_a.addr, c.side0_item);
        put_u8(in_progress, c.in_match);
        // The seeds differ from what a write would leave (0 against style 5, 1 against a cleared
        // byte, 3 against cleared flags), so a byte that was written can be told from one left
        // alone.
        put_u8(exit_style, 0);
        put_u8(ram::exit_keeps_side_byte.addr, 1);
        put_u8(us::frontend::shared::ram::screen_layer_flags.addr, 3);
        put_u8(us::screens::prematch::ram::prematch_entered.addr, 1);
        enter(s35::fn::enter_match_start, 0, 0);
        EXPECT_EQ(events, c.want);
        EXPECT_EQ(u8(exit_style), c.style);
        EXPECT_EQ(u8(us::screens::prematch::ram::prematch_entered.addr), 0);
        // The byte is cleared just where side 1 finds an item other than 1. Side 0 also exits, yet
        // keeps the byte at 1, so the two exits are not interchangeable.
        EXPECT_EQ(u8(ram::exit_keeps_side_byte.addr), c.side == 1 && c.side0_item != 1 ? 0 : 1);
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), c.in_match == 1 ? 0 : 3)
            << "the match goes on with the layer effects off";
    }
}

TEST_F(MatchStartScreen, TheFileListsTakeSixAndEightFramesAndMode10EightMoreWhenTheStageIsZero) {
    struct Case {
        uint8_t mode, stage;
        int extra;
    };
    // Mode 10 appears with stage 0 and stage 1 because the additional files depend on both values:
    // mode 10 at stage 1 must keep the same timing as mode 0.
    for (const Case& c : {Case{0, 0, 0}, Case{10, 0, 8}, Case{10, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.stage));
        events.clear();
        put_u8(match_mode, c.mode);
        put_u8(ram::competition_stage.addr, c.stage);
        put_u8(side_byte, 1);
        enter(s35::fn::enter_match_start, 0, 0);
        run_until(s35::fn::match_start_frame);
        std::vector<std::string> want = {"files 520@0", "files list@6", "files 488@12"};
        if (c.extra != 0) {
            want.push_back("files 79d48@28");
        }
        // The mode check at 28 goes on to the set-up the next frame, or 8 frames later.
        const int setup = 29 + (c.extra != 0 ? c.extra - 1 : 0);
        char root[40];
        std::snprintf(root, sizeof root, "sprites %X@%d", s35::ram::match_start_sprite_root, setup);
        want.insert(want.end(), {root, "entry@" + std::to_string(setup)});
        EXPECT_EQ(events, want);
        // The logged event carries no argument, so the address of the list is checked on the
        // recorded call.
        EXPECT_EQ(files_list_.calls().back().arg(0), s35::ram::match_start_file_list)
            << "the first list is the library's";
        close();
    }
}

TEST_F(MatchStartScreen, TheSetUpTakesTheSideBytesTheSlotsAndTheConfigurationAndClearsTheStartFlags) {
    // The two words differ in bit 0 so that the expected 1 and 0 show bit 28 being cleared while
    // the rest of the word is kept. Writing zero to the whole word would fail on the first one.
    put_u32(ram::team_records.addr + 0xEA4, 0x10000001);
    put_u32(0x801A92B4 + 0xEA4, 0x10000000);
    put_u8(ram::control_layout.addr, 0);
    put_u8(s35::ram::ms_figures_shown.addr, 1);
    open();
    EXPECT_EQ(u32(ram::team_records.addr + 0xEA4), 1u);
    EXPECT_EQ(u32(0x801A92B4 + 0xEA4), 0u);
    EXPECT_EQ(bytes(s35::ram::ms_pair_index.addr, 2), (std::vector<uint8_t>{7, 9}));
    EXPECT_EQ(bytes(s35::ram::ms_slot_side.addr, 2), (std::vector<uint8_t>{1, 0})) << "slot 1 shows side 0";
    EXPECT_EQ(u8(ram::control_layout.addr), 4);
    EXPECT_EQ(u8(s35::ram::ms_figures_shown.addr), 0);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
    EXPECT_EQ(u16(0x8013DF14), 1);
}

// Entry i is swapped with the draw j (a draw of 5 or more counts as 0).
TEST_F(MatchStartScreen, TheFiguresAreShuffledBySwappingEachWithADrawnOne) {
    struct Case {
        std::vector<uint32_t> draws;
        std::vector<uint8_t> order;
    };
    // The order starts as 0 1 2 3 4. In the third row the draws 1, 0 swap the first pair and swap
    // it back, 3, 2 do the same for entries 2 and 3, and the last draw 0 swaps entries 4 and 0,
    // giving 4 1 2 3 0. In the fourth row 7, 9 and 5 all count as 0, so each entry in turn is
    // swapped with entry 0.
    const Case cases[] = {
        {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {{4, 4, 4, 4, 4}, {4, 0, 1, 2, 3}},
        {{1, 0, 3, 2, 0}, {4, 1, 2, 3, 0}},
        {{7, 9, 5, 0, 0}, {4, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        // The shuffle is part of the set-up that open() runs through, so the script has to be in
        // place before the call.
        draws = c.draws;
        next_draw_ = 0;
        open();
        EXPECT_EQ(figure_order(), c.order);
        close();
    }
}

TEST_F(MatchStartScreen, AStartsTheMatchAfterThePakNoticeWhenOneIsMissingAndLeavesInMode8WhenFlagged) {
    struct Case {
        uint32_t flagged, missing;
        uint16_t notice_pad1;
    };
    // The last row sets both answers: the flagged exit must win, with no notice shown although one
    // is due.
    for (const Case& c : {Case{0, 0, 0}, Case{0, 1, pad_a}, Case{1, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.flagged) + "/" + std::to_string(c.missing));
        status_.returns(c.flagged);
        notice_check_.returns(c.missing);
        put_u8(ram::prematch_step_done.addr, 1);
        open();
        // open() clears the events but not the sounds, so the sounds heard so far are remembered
        // and cut off the front of the later list.
        const std::vector<uint32_t> before = sounds.ids();
        pads(pad_a);
        const int pressed = frame;
        std::vector<std::string> want;
        if (c.flagged != 0) {
            idle(1);
            want = {"exit 1@" + std::to_string(pressed), "successor 1@" + std::to_string(pressed)};
        } else if (c.missing != 0) {
            // The notice appears on the frame of the press and then holds: three idle frames add
            // no event. It is answered here from the second pad, and the match starts one frame
            // after that answer.
            idle(3);
            EXPECT_EQ(events, (std::vector<std::string>{"sprites 801E5904@" + std::to_string(pressed)}));
            pads(0, c.notice_pad1);
            idle(1);
            want = {"sprites 801E5904@" + std::to_string(pressed), "clear 3f@" + std::to_string(frame),
                    "match exit@" + std::to_string(frame)};
        } else {
            idle(1);
            // Without a notice the start still comes one frame after the press, whereas the
            // flagged exit is logged on the press frame itself.
            want = {"clear 3f@" + std::to_string(pressed + 1), "match exit@" + std::to_string(pressed + 1)};
        }
        EXPECT_EQ(events, want);
        if (c.flagged == 0) {
            EXPECT_EQ(u8(exit_style), 1);
            EXPECT_EQ(u8(ram::prematch_step_done.addr), 0);
            EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
        }
        const std::vector<uint32_t> after = sounds.ids();
        const std::vector<uint32_t> played(after.begin() + static_cast<long>(before.size()), after.end());
        // The parentheses make this a count and a value: two sounds 256 when the notice was also
        // answered, otherwise one.
        EXPECT_EQ(played, (std::vector<uint32_t>(c.missing != 0 && c.flagged == 0 ? 2 : 1, 256)));
        close();
    }
}

TEST_F(MatchStartScreen, BForgetsThePrematchChoicesAndGoesBack) {
    // The explicit length 6 is needed because the string contains zero bytes and would otherwise
    // end after its first character.
    put_bytes(choice_bytes, std::string("\x01\x00\x00\x02\x01\x03", 6));
    open();
    // No idle frame follows, since B's exit is expected on the same frame as the press.
    pads(pad_b);
    EXPECT_EQ(events,
              (std::vector<std::string>{"exit 0@" + std::to_string(frame), "successor 0@" + std::to_string(frame)}));
    EXPECT_EQ(return_bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFF}));
}

TEST_F(MatchStartScreen, AHandlerWordNamingNoRoutineEndsThroughTheLookup) {
    open();
    support::FatalThrowScope fatal;
    // 4 * 6 is the offset of the seventh word. It is replaced once the screen is open, and the
    // next frame without input then looks up an address that has no routine.
    put_u32(s35::ram::match_start_input_handlers.addr + 4 * 6, 0x802BF000);
    EXPECT_FATAL(idle(1), 1, "Failed to find function at 0x802BF000");
}

} // namespace
