// The competition save menu: its state machine as a table (variant, phase, choice and button
// to phase, message, exit code and sound), the set-up of phase, cursor and variant, the store
// on block 0 whichever entry was chosen, and the screen as a boot reaches it: group Q loaded
// from the ROM, the store cycle through the pak writer and back, the kept cursor, the resume
// variant with nothing to resume, and the resume of a stored competition that fails its checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/competition.hpp"
#include "us_common/save_image.hpp"
#include "us_common/screen_records.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s40 = us_test::s40;
namespace scr = us_test::scr;

constexpr uint32_t item0 = ::us::screens::s40::ram::save_menu_items.addr;
constexpr uint32_t item_bytes = 21;
// Put into the message byte before a run. The messages in the tables go from 0 to 13, so finding
// 0xEE afterwards means that no message was set.
constexpr uint32_t untouched = 0xEE;
// The save area: two images, the competition record (save item 5) in each and its check word.
constexpr uint32_t save_images = us::ram::save_images.addr, save_image_bytes = us::save_slot_image::size;
constexpr uint32_t stored_competition = save_images + us::save_item(5).offset;
constexpr uint32_t stored_competition_bytes = us::saved_competition::size;
// Save items are numbered from 1 and their check words are four bytes each from 0x0C, so item 5
// has its word at 0x0C + 16 = 0x1C of the image.
constexpr uint32_t stored_crc_word = save_images + 0x0C + 4 * (5 - 1);
// The raw offsets used below, up to the completeness byte at 0x29DC, depend on this size.
static_assert(stored_competition_bytes == 10720);

// The values index the handler array below, so the two orders must stay the same.
enum Button : uint8_t { A, B, UP, DOWN, LEFT, RIGHT };
const us::routine_id* const handlers[] = {&s40::fn::save_menu_press_a,    &s40::fn::save_menu_press_b,
                                          &s40::fn::save_menu_press_up,   &s40::fn::save_menu_press_down,
                                          &s40::fn::save_menu_press_left, &s40::fn::save_menu_press_right};

// Runs the button handlers on their own. The routines they call are replaced by logging stubs, so
// a test sees which calls were made, in which order and with which first argument, and sets up the
// menu's memory itself.
class SaveMenu : public us_test::ScreensTest {
protected:
    SaveMenu() {
        calls_.add_with_args(fn::begin_screen_exit, "exit", 1);
        calls_.add_with_args(fn::store_save_item5, "store", 1);
        calls_.add_with_args(fn::reset_save_record40, "reset record", 1);
        calls_.add_with_args(fn::load_save_record40, "load record", 1);
        calls_.add(fn::clear_text_slots, "clear slots");
        calls_.add(s40::fn::func_802C8754_ovl_448DB0, "build entries");
        calls_.add_with_args(s40::fn::func_802C8284_ovl_448DB0, "resume set-up", 1);
        calls_.add_with_args(fn::load_save_item5, "load competition", 1);
        calls_.add(s40::fn::restore_squads_for_resume, "squads");
        calls_.add_with_args(fn::rebuild_result_entries, "rebuild", 1);
        calls_.add(fn::update_top_player_list_a, "sort a");
        calls_.add(fn::update_top_player_list_b, "sort b");
        calls_.add(fn::prepare_next_competition_match, "next match");
        calls_.add(fn::prepare_playoff_match, "play-off");
        calls_.add(fn::setup_special_team_challenge, "restart");
        calls_.add(fn::make_round_fixtures, "mode 8 round");
        // The last argument is the value the stub returns: code 4 is what the resume tests expect
        // to see passed on as "exit(4)".
        calls_.add_with_args(s40::fn::func_802C85A0_ovl_448DB0, "exit code", 1, 4);
    }
    // Puts the menu at one point of its state machine. The message byte gets the marker, so this
    // has to run before the handler under test.
    void state(int16_t variant, int16_t phase, int16_t choice, uint8_t cursor, uint8_t mode = 0) {
        put_u16(scr::ram::save_menu_variant.addr, static_cast<uint16_t>(variant));
        put_u16(ram::fe_stage.addr, static_cast<uint16_t>(phase));
        put_u16(ram::choice_selection.addr, static_cast<uint16_t>(choice));
        put_u8(s40::ram::save_menu_cursor.addr, cursor);
        put_u8(s40::ram::save_menu_message.addr, untouched);
        put_u8(ram::match_mode.addr, mode);
    }
    int16_t phase() { return static_cast<int16_t>(u16(ram::fe_stage.addr)); }
    int16_t choice() { return static_cast<int16_t>(u16(ram::choice_selection.addr)); }
    uint8_t message() { return u8(s40::ram::save_menu_message.addr); }
    uint8_t cursor() { return u8(s40::ram::save_menu_cursor.addr); }
    // Byte 4 of an entry is its disabled flag. The entry builder is a stub in this fixture, so the
    // flag has to be written by hand.
    void disable(uint32_t q, uint8_t v) { put_u8(item0 + item_bytes * q + 4, v); }
    // Computes the check word from the record as it stands, so a write to the record after this
    // call makes the two disagree.
    void seal_stored_competition() { put_u32(stored_crc_word, run(fn::crc_save_item5, 0u)); }

    support::CallLog calls_;
    support::RoutineStub stored_test_{fn::test_saved_competition};
    support::RoutineStub record_empty_{fn::entry_counters_empty};
};

TEST_F(SaveMenu, StateMachineTable) {
    struct Case {
        int16_t variant, phase, choice;
        uint8_t cursor, mode;
        Button button;
        // Both stubs get the same answer, as a row reaches at most one of them: the store variant
        // asks the block test and the pick variant the record test.
        uint32_t answer; // what the block test or the record test answers
        int16_t phase_after, choice_after;
        uint32_t message_after;
        uint8_t cursor_after;
        std::vector<std::string> calls;
        std::vector<uint32_t> sounds;
    };
    const std::vector<std::string> none;
    // The second store row reads: variant 0, phase 0, choice 1, A pressed; the menu goes to phase
    // 3 with choice 0 and message 9, calls nothing and plays sound 256. UP and DOWN act in phase 1
    // alone, and modes 6 and 13 refuse DOWN. A move that changes nothing plays no sound.
    const Case cases[] = {
        // store
        {0, 0, 0, 0, 0, A, 0, 1, 0, 5, 0, none, {256}},
        {0, 0, 1, 0, 0, A, 0, 3, 0, 9, 0, none, {256}},
        {0, 1, 0, 1, 0, A, 1, 2, 0, 6, 1, none, {256}},
        {0, 1, 0, 0, 0, A, 0, 2, 1, 7, 0, none, {256}},
        {0, 2, 1, 0, 0, A, 0, 1, 1, 5, 0, none, {256}},
        {0, 2, 0, 1, 0, A, 0, 3, 0, untouched, 1, {"store(0)", "build entries", "exit(2)"}, {256}},
        {0, 3, 1, 0, 0, A, 0, 3, 1, untouched, 0, {"clear slots", "exit(2)"}, {256}},
        {0, 3, 0, 0, 0, A, 0, 3, 0, untouched, 0, {"clear slots", "exit(1)"}, {256}},
        {0, 1, 0, 0, 0, B, 0, 0, 0, 4, 0, none, {}},
        {0, 0, 0, 0, 0, B, 0, 0, 0, untouched, 0, none, {}},
        {0, 0, 0, 0, 0, RIGHT, 0, 0, 1, untouched, 0, none, {257}},
        {0, 0, 1, 0, 0, RIGHT, 0, 0, 1, untouched, 0, none, {}},
        {0, 2, 1, 0, 0, LEFT, 0, 2, 0, untouched, 0, none, {257}},
        {0, 3, 0, 0, 0, LEFT, 0, 3, 0, untouched, 0, none, {}},
        {0, 1, 0, 0, 0, RIGHT, 0, 1, 0, untouched, 0, none, {}},
        {0, 1, 0, 0, 0, DOWN, 0, 1, 0, untouched, 1, none, {257}},
        {0, 1, 0, 1, 0, DOWN, 0, 1, 0, untouched, 1, none, {}},
        {0, 1, 0, 0, 6, DOWN, 0, 1, 0, untouched, 0, none, {}},
        {0, 1, 0, 0, 13, DOWN, 0, 1, 0, untouched, 0, none, {}},
        {0, 1, 0, 1, 6, UP, 0, 1, 0, untouched, 0, none, {257}},
        {0, 0, 0, 1, 0, UP, 0, 0, 0, untouched, 1, none, {}},
        {0, 5, 0, 0, 0, A, 0, 5, 0, untouched, 0, none, {}},
        {0, -1, 0, 0, 0, RIGHT, 0, -1, 0, untouched, 0, none, {}},
        // resume
        {1, 0, 0, 0, 6, A, 0, 1, 0, 1, 0, none, {256}},
        {1, 0, 1, 0, 6, A, 0, 0, 1, untouched, 0, {"exit(0)"}, {256}},
        {1, 1, 0, 1, 6, A, 0, 2, 0, 2, 1, none, {256}},
        {1, 2, 1, 0, 6, A, 0, 1, 1, 1, 0, none, {256}},
        {1, 3, 0, 0, 6, A, 0, 3, 0, untouched, 0, {"exit(0)"}, {256}},
        {1, 1, 0, 0, 6, B, 0, 0, 0, 0, 0, none, {}},
        // pick
        {2, 1, 0, 1, 0, A, 1, 2, 0, untouched, 1, {"exit(1)"}, {256}},
        {2, 1, 0, 0, 0, A, 0, 2, 1, 12, 0, none, {256}},
        {2, 2, 0, 1, 0, A, 0, 2, 0, untouched, 1, {"reset record(1)", "exit(1)"}, {256}},
        {2, 2, 1, 0, 0, A, 0, 1, 1, 11, 0, none, {256}},
        {2, 1, 0, 0, 0, B, 0, 1, 0, untouched, 0, {"exit(0)"}, {}},
        {2, 0, 0, 0, 0, LEFT, 0, 0, 0, untouched, 0, none, {}},
        // nothing to resume
        {3, 0, 0, 0, 6, A, 0, 0, 0, untouched, 0, {"exit(0)"}, {256}},
        {3, 0, 1, 0, 6, A, 0, 0, 1, untouched, 0, {"exit(0)"}, {256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << c.variant << " phase " << c.phase << " choice " << c.choice
                                        << " cursor " << int(c.cursor) << " mode " << int(c.mode) << " button "
                                        << int(c.button));
        state(c.variant, c.phase, c.choice, c.cursor, c.mode);
        stored_test_.returns(c.answer);
        record_empty_.returns(c.answer);
        // Both flags are cleared for each row, since a store in an earlier row leaves them at 1.
        put_u8(scr::ram::save_menu_return_flag.addr, 0);
        put_u8(ram::pak_save_pending.addr, 0);
        support::SoundRequestLog sounds(fn::request_sound);
        // Throws away what earlier rows logged, so that the comparison below sees this row's calls
        // alone.
        calls_.take();
        run(*handlers[c.button], 0u, 0u);
        EXPECT_EQ(phase(), c.phase_after);
        EXPECT_EQ(choice(), c.choice_after);
        EXPECT_EQ(message(), c.message_after);
        EXPECT_EQ(cursor(), c.cursor_after);
        EXPECT_EQ(calls_.take(), c.calls);
        EXPECT_EQ(sounds.ids(), c.sounds);
        // A confirmed store is the one step that raises both flags: the pending flag for the pak
        // writer, and the return flag that makes the next preparation open at phase 3.
        const bool stored = !c.calls.empty() && c.calls[0] == "store(0)";
        EXPECT_EQ(u8(scr::ram::save_menu_return_flag.addr), stored ? 1 : 0);
        EXPECT_EQ(u8(ram::pak_save_pending.addr), stored ? 1 : 0);
    }
}

TEST_F(SaveMenu, TheStoreConfirmationTestsBlockZeroAndTheStoreWritesIt) {
    for (uint8_t entry : {0, 1}) {
        // Phase 1 with choice 0 is the entry list; A there tests the save and moves on to the
        // confirmation.
        state(0, 1, 0, entry);
        run(s40::fn::save_menu_press_a, 0u, 0u);
        // The stub counts over both passes of the loop, so 1 call is expected after the first
        // entry and 2 after the second.
        ASSERT_EQ(stored_test_.call_count(), entry + 1u);
        EXPECT_EQ(stored_test_.calls().back().arg(0), 0u);
        EXPECT_EQ(stored_test_.calls().back().arg(1), 0u) << "the save area holds block 0 only";
        // The chosen entry is remembered here even though the test and the store both go to block
        // 0.
        EXPECT_EQ(u8(s40::ram::save_menu_store_item.addr), entry);
        // The test's answer may preselect the other choice, as an answer of 0 does in the table
        // above. Choice 0 is set again so that the next A confirms the store.
        put_u16(ram::choice_selection.addr, 0);
        calls_.take();
        run(s40::fn::save_menu_press_a, 0u, 0u);
        EXPECT_EQ(calls_.take(), (std::vector<std::string>{"store(0)", "build entries", "exit(2)"}));
    }
}

TEST_F(SaveMenu, AResumeRestoresASaveRecordOrTheCompetitionAndLeavesWithItsCode) {
    struct Case {
        uint8_t mode, status;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> head = {"resume set-up(1)", "load competition(0)"};
    // Wraps the steps of one status in the calls they share: set-up and load come first, exit code
    // and exit last. The exit takes the code just returned, which is the stub's 4.
    const auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = head;
        all.insert(all.end(), tail.begin(), tail.end());
        all.push_back("exit code(1)");
        all.push_back("exit(4)");
        return all;
    };
    // Status 17 is a save record, so it takes a short way out with code 1 and touches no
    // competition. Status 16 makes its round without restoring squads. Status 1 sorts both player
    // lists a second time, after the next match has been prepared.
    const Case cases[] = {
        {6, 17, {"load record(1)", "exit(1)"}},
        {8, 16, with({"rebuild(4)", "mode 8 round", "sort a", "sort b"})},
        {6, 1, with({"squads", "rebuild(4)", "sort a", "sort b", "next match", "sort a", "sort b"})},
        {7, 2, with({"squads", "rebuild(4)", "sort a", "sort b", "play-off"})},
        {13, 18, with({"squads", "rebuild(4)", "sort a", "sort b", "restart"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status));
        // Phase 2 with choice 0 is the confirmed resume. The cursor is on entry 1, and so is the
        // chosen item set below, which is why the set-up and the exit code are called with 1 while
        // the load still reads block 0.
        state(1, 2, 0, 1, c.mode);
        put_u8(s40::ram::save_menu_chosen_item.addr, 1);
        put_u8(item0 + item_bytes + 1, c.status);
        // The load is a stub, so these two bytes stay as written. Byte 1 holds 5, and the expected
        // calls have rebuild(4), one less.
        put_u8(ram::competition_block, 0);
        put_u8(ram::competition_block + 1, 5);
        seal_stored_competition(); // a sound stored competition: its check word matches
        calls_.take();
        run(s40::fn::save_menu_press_a, 0u, 0u);
        EXPECT_EQ(calls_.take(), c.calls);
        EXPECT_EQ(message(), 3);
        // Status 18 changes the competition's first byte from 0 to 19; the other statuses leave
        // it.
        EXPECT_EQ(u8(ram::competition_block), c.status == 18 ? 19 : 0);
    }
}

TEST_F(SaveMenu, PreparingSetsPhaseCursorAndVariant) {
    // The first seven fields are the input and the last four the expected outcome. disabled0 and
    // disabled1 are the flags of the two list entries; kept and kept_mode3 are the cursors
    // remembered from earlier visits.
    struct Case {
        int16_t variant;
        uint8_t mode, return_flag, disabled0, disabled1, kept, kept_mode3;
        int16_t phase, variant_after;
        uint8_t cursor;
        uint32_t message;
    };
    // Variant 0 takes the kept cursor, in mode 3 its own one; with the first entry disabled, mode
    // 3 moves to the second. Variant 1 becomes 3 with message 13 when nothing can be chosen: in
    // mode 6 a disabled first entry is enough, in mode 3 both must be disabled. A raised return
    // flag opens phase 3 with message 9.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 1, 0, 0, 0, 1, untouched},
        {0, 3, 0, 0, 0, 1, 0, 0, 0, 0, untouched},
        {0, 3, 0, 1, 0, 1, 0, 0, 0, 1, untouched},
        {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, untouched},
        {0, 6, 0, 0, 0, 1, 0, 0, 0, 1, untouched},
        {0, 0, 1, 0, 0, 0, 0, 3, 0, 0, 9},
        {1, 6, 0, 0, 0, 1, 1, 0, 1, 0, untouched},
        {1, 6, 0, 1, 0, 0, 0, 0, 3, 0, 13},
        {1, 3, 0, 1, 0, 0, 0, 0, 1, 0, untouched},
        {1, 3, 0, 1, 1, 0, 0, 0, 3, 0, 13},
        {2, 0, 0, 0, 0, 1, 1, 1, 2, 0, untouched},
        {2, 0, 1, 0, 0, 1, 1, 3, 2, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variant << " " << int(c.mode) << " " << int(c.disabled0) << int(c.disabled1));
        // Phase 7, choice 1 and cursor 1 are leftovers that the preparation has to replace; a
        // field it forgot would keep them.
        state(c.variant, 7, 1, 1, c.mode);
        put_u8(scr::ram::save_menu_return_flag.addr, c.return_flag);
        disable(0, c.disabled0);
        disable(1, c.disabled1);
        put_u8(scr::ram::saved_menu_cursor.addr, c.kept);
        put_u8(scr::ram::saved_menu_cursor_mode3.addr, c.kept_mode3);
        put_u16(ram::pak_test_cursor.addr, 9);
        run(s40::fn::prepare_save_menu_state);
        EXPECT_EQ(phase(), c.phase);
        EXPECT_EQ(static_cast<int16_t>(u16(scr::ram::save_menu_variant.addr)), c.variant_after);
        EXPECT_EQ(cursor(), c.cursor);
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(choice(), 0);
        EXPECT_EQ(u16(ram::pak_test_cursor.addr), 0);
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 7);
        // The return flag works once: reading it clears it, so the visit after that opens at the
        // usual phase.
        EXPECT_EQ(u8(scr::ram::save_menu_return_flag.addr), 0);
    }
    // Leaving keeps the cursor for the next visit, in its mode-3 place while mode 3 runs.
    put_u8(s40::ram::save_menu_cursor.addr, 1);
    put_u8(ram::match_mode.addr, 3);
    run(s40::fn::remember_save_menu_cursor);
    EXPECT_EQ(u8(scr::ram::saved_menu_cursor_mode3.addr), 1);
    // The cursor also goes to grid_save_selector, and the layer flags that the preparation set to
    // 7 are cleared again.
    EXPECT_EQ(u8(ram::grid_save_selector.addr), 1);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
}

// The screen as a boot reaches it.
class SaveMenuScreen : public us_test::ScreenHarness {
protected:
    SaveMenuScreen() {
        // The table is indexed by button in the same order as the Button values, with the handler
        // for a frame without a press in seventh place.
        put_handlers(s40::section, s40::ram::save_menu_handlers.addr,
                     {s40::fn::save_menu_press_a, s40::fn::save_menu_press_b, s40::fn::save_menu_press_up,
                      s40::fn::save_menu_press_down, s40::fn::save_menu_press_left, s40::fn::save_menu_press_right,
                      s40::fn::save_menu_no_press});
        // The group's code and data have to be in place before a test enters the screen.
        load_group(fn::load_scene_group_q, {38, 39, 40});
        note_calls(road_.sprites, "sprites");
        note_calls(doubled_, "doubled");
        // Category 2 makes the builder list the stored competition rather than the second save
        // record.
        category_.returns(2);
        // A stored competition of kind 2 that names team entry 0, team 33.
        put_u8(competition_record, 2);
        put_u8(competition_record + 0xF0, 33);
    }
    static constexpr uint32_t competition_record = stored_competition;

    uint8_t message() { return u8(s40::ram::save_menu_message.addr); }
    int16_t phase() { return static_cast<int16_t>(u16(ram::fe_stage.addr)); }

    support::RoutineStub category_{fn::get_mode_category};
    us_test::ScreenRoadStubs road_;
    support::RoutineStub lists_a_{fn::queue_frame_entry_1be488};
    support::RoutineStub lists_b_{fn::queue_frame_entry_1be490};
    support::RoutineStub lists_c_{us::frontend::shared::fn::queue_file_list_3d6480};
    support::RoutineStub doubled_{fn::set_front_end_flag_08};
    support::RoutineStub store_{fn::store_save_item5};
    support::RoutineStub slots_{fn::clear_text_slots};
};

TEST_F(SaveMenuScreen, StoreCycleReopensAtTheClosingQuestion) {
    enter(s40::fn::enter_save_menu_store);
    // Each event carries the frame it happened on, so this fixes both the order and the timing:
    // sprites first, then the entry, both on frame 6.
    EXPECT_EQ(events, (std::vector<std::string>{"sprites@6", "entry@6"}));
    EXPECT_EQ(road_.sprites.calls().back().arg(0), s40::ram::save_menu_script);
    EXPECT_EQ(message(), 4);
    events.clear();
    press(us_test::pad_a); // the opening question: store
    EXPECT_EQ(message(), 5);
    press(us_test::pad_a); // the first entry
    EXPECT_EQ(message(), 6) << "a stored competition's kind is not 0";
    press(us_test::pad_a); // confirmed
    // The exit and the change to the successor fall on the frame of the press itself, and the
    // successor is chosen by the exit code.
    EXPECT_EQ(events, (std::vector<std::string>{"exit 2@" + std::to_string(frame), "successor 2@" + std::to_string(frame)}));
    EXPECT_EQ(store_.call_count(), 1u);
    EXPECT_EQ(u8(ram::pak_save_pending.addr), 1);
    // This flag is what the second entry below depends on: without it the menu would open at phase
    // 0 with message 4 again.
    EXPECT_EQ(u8(us::screens::ram::save_menu_return_flag.addr), 1);

    // The pak writer ran; the menu is entered again.
    events.clear();
    // The same entry routine is used as for the first visit; the return flag alone leads to the
    // closing question, and is used up on the way.
    enter(s40::fn::enter_save_menu_store);
    EXPECT_EQ(phase(), 3);
    EXPECT_EQ(message(), 9);
    EXPECT_EQ(u8(us::screens::ram::save_menu_return_flag.addr), 0);
    events.clear();
    // Choice 0 at the closing question leaves with code 1, after the text slots have been cleared.
    press(us_test::pad_a);
    EXPECT_EQ(events, (std::vector<std::string>{"exit 1@" + std::to_string(frame), "successor 1@" + std::to_string(frame)}));
    EXPECT_EQ(slots_.call_count(), 1u);
}

TEST_F(SaveMenuScreen, TheStoreVariantKeepsItsCursorAndTheOthersStartAtTheTop) {
    put_u8(competition_record, 0xFF); // nothing stored: both entries can be chosen
    enter(s40::fn::enter_save_menu_store);
    press(us_test::pad_a);
    press(us_test::pad_down);
    EXPECT_EQ(u8(s40::ram::save_menu_cursor.addr), 1);
    EXPECT_EQ(u8(s40::ram::save_menu_cursor_moved.addr), 1);
    // A frame without a button runs the seventh handler, which clears the moved mark, so the mark
    // lasts until the next frame without a press.
    press(0);
    EXPECT_EQ(u8(s40::ram::save_menu_cursor_moved.addr), 0);
    // B goes back from the list to the opening question without losing the cursor, which is still
    // expected to be 1 when the screen is left.
    press(us_test::pad_b);
    press(us_test::pad_right);
    press(us_test::pad_a); // the second option: the closing question
    EXPECT_EQ(message(), 9);
    // Opening the closing question sets the choice back to 0, so RIGHT is needed a second time to
    // reach code 2.
    press(us_test::pad_right);
    press(us_test::pad_a);
    EXPECT_EQ(events.back(), "successor 2@" + std::to_string(frame));
    // The mode is not 3 here, so the cursor is kept in the common place and not in the one for
    // mode 3.
    EXPECT_EQ(u8(us::screens::ram::saved_menu_cursor.addr), 1);
    enter(s40::fn::enter_save_menu_store);
    EXPECT_EQ(u8(s40::ram::save_menu_cursor.addr), 1);
    // The pick variant ignores the kept 1 and starts at entry 0. It also skips the opening
    // question and begins in the list, at phase 1.
    enter(s40::fn::enter_save_menu_pick);
    EXPECT_EQ(u8(s40::ram::save_menu_cursor.addr), 0);
    EXPECT_EQ(phase(), 1);
    EXPECT_EQ(message(), 11);
    // No entry was stored on this path, so the flag is raised here by something other than a
    // store.
    EXPECT_EQ(u8(ram::pak_save_pending.addr), 1);
}

TEST_F(SaveMenuScreen, ResumingWithNothingToResumeLeavesOnA) {
    put_u8(competition_record, 0xFF);
    // In mode 6 the first entry alone decides, and kind 0xFF is disabled when resuming, so the
    // preparation turns variant 1 into 3.
    put_u8(ram::match_mode.addr, 6);
    enter(s40::fn::enter_save_menu_load);
    // The resume variant makes one more call than the store variant, between the sprites and the
    // entry, and it runs its own script.
    EXPECT_EQ(events, (std::vector<std::string>{"sprites@6", "doubled@6", "entry@6"}));
    EXPECT_EQ(road_.sprites.calls().back().arg(0), s40::ram::load_menu_script);
    EXPECT_EQ(static_cast<int16_t>(u16(us::screens::ram::save_menu_variant.addr)), 3);
    EXPECT_EQ(message(), 13);
    events.clear();
    // DOWN has nothing to move to in this variant, and A still leaves with code 0 afterwards.
    press(us_test::pad_down);
    press(us_test::pad_a);
    EXPECT_EQ(events, (std::vector<std::string>{"exit 0@" + std::to_string(frame), "successor 0@" + std::to_string(frame)}));
}

// A stored competition that fails its checks, resumed from the menu: the record is emptied, as
// the load empties one whose check word fails, the menu asks its opening question again with
// nothing left to resume, and no other byte of the save area changes; a sound record at the last
// round its kind allows resumes.
class SaveMenuBadRecord : public SaveMenuScreen {
protected:
    SaveMenuBadRecord() {
        // Mode 6 is the one in which kinds 0 and 1 can be resumed; in another mode the entry would
        // be disabled and the checks on the record would not be reached.
        category_.returns(0);
        put_u8(ram::match_mode.addr, 6);
        // Both save images hold other bytes (the save records behind the competition among
        // them), so a write anywhere shows.
        for (uint32_t i = 0; i < 2 * save_image_bytes; i += 4) {
            // Each word gets a value made from its own offset, so a stray copy from elsewhere in
            // the area is noticed as well as a stray clear. The words at offset 8 are set to zero
            // afterwards, since this loop would overwrite them.
            put_u32(save_images + i, 0x5AA50000u + i);
        }
        for (uint32_t k = 0; k < 2; k++) {
            put_u32(save_images + save_image_bytes * k + 8, 0); // no damage
        }
        note_calls(setup_, "resume set-up");
    }
    // A league record of `kind` at `round`, written whole, its check word sealed over it.
    void store_league(uint8_t kind, int8_t round) {
        // The record is cleared first, so nothing of the fill pattern or of a previous case is
        // left in it. The check word comes last because it covers all the bytes written before it.
        fill_rdram(stored_competition, 0, stored_competition_bytes);
        put_u8(stored_competition, kind);
        put_u8(stored_competition + 1, 2); // stage: the first half
        put_u8(stored_competition + 2, static_cast<uint8_t>(round));
        // The team count fits the kind: 16 for kind 0, 32 for kind 1.
        put_u8(stored_competition + 0x0C, kind == 0 ? 16 : 32);
        put_u8(stored_competition + 0xF0, 33); // the user's team
        put_u8(stored_competition + 0x29DC, 1); // complete
        put_u32(stored_crc_word, run(fn::crc_save_item5, 0u));
    }
    // Takes A in the opening question, in the list and in the confirmation.
    void resume_first_entry(uint8_t status) {
        // Entering builds the list anew from the stored record. An ASSERT that fails in here ends
        // this helper but not the calling test, which goes on to its own checks.
        enter(s40::fn::enter_save_menu_load);
        ASSERT_EQ(message(), 0);
        EXPECT_EQ(entry_status(), status);
        EXPECT_EQ(u8(item0 + 4), 0) << "the entry can be chosen";
        press(us_test::pad_a);
        ASSERT_EQ(message(), 1);
        press(us_test::pad_a);
        ASSERT_EQ(message(), 2);
        // Cleared just before the confirming press, so the caller finds only what the confirmation
        // itself caused.
        events.clear();
        press(us_test::pad_a);
    }
    uint8_t entry_status() { return u8(item0 + 1); }

    // The set-up and the steps after it are stubs, so a resume that is let through ends in its
    // exit without changing more memory, and the set-up call marks that the checks were passed.
    support::RoutineStub setup_{s40::fn::func_802C8284_ovl_448DB0};
    support::RoutineStub squads_{s40::fn::restore_squads_for_resume};
    support::RoutineStub rebuild_{fn::rebuild_result_entries};
    support::RoutineStub list_a_{fn::update_top_player_list_a};
    support::RoutineStub list_b_{fn::update_top_player_list_b};
    support::RoutineStub next_{fn::prepare_next_competition_match};
    support::RoutineStub playoff_{fn::prepare_playoff_match};
    support::RoutineStub formations_{fn::copy_formations_to_participants};
};

struct BadRecord {
    const char* name;
    uint8_t kind;
    int8_t round;
    bool half_written;
    // The status follows from the stored round alone, even one that no fixture has: round 40 of
    // kind 0 is past 31 and gives 2, round -3 is below 16 and gives 0. The record is refused
    // later, at the confirmation.
    uint8_t status; // the list entry's status as the menu shows it
};
// GoogleTest finds this by argument type and prints the name of the case instead of the raw bytes
// of the struct.
void PrintTo(const BadRecord& r, std::ostream* os) { *os << r.name; }
class SaveMenuRefusal : public SaveMenuBadRecord, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(SaveMenuRefusal, ARecordThatFailsItsChecksIsEmptiedAndRefusedWithTheOtherSaveItemsKept) {
    const BadRecord& c = GetParam();
    store_league(c.kind, c.round);
    if (c.half_written) {
        // Runs after the check word was sealed, so the word no longer matches. The cleared half
        // starts at 5360 and takes in the completeness byte at 10716, which is why the list shows
        // status 4 for this case.
        fill_rdram(stored_competition + stored_competition_bytes / 2, 0, stored_competition_bytes / 2);
    }
    // Taken after the damage and before the menu is entered, so each change made by the menu
    // counts, from building the list to refusing the record.
    const std::vector<uint8_t> before = bytes(save_images, 2 * save_image_bytes);
    resume_first_entry(c.status);
    // The set-up would have logged an event, so an empty list proves that the record is checked
    // before anything is set up from it.
    EXPECT_EQ(events, std::vector<std::string>{}) << "no resume set-up, no exit";
    EXPECT_EQ(phase(), 0);
    // The menu has gone back through its preparation: with the record emptied the first entry is
    // disabled, and mode 6 then gives variant 3.
    EXPECT_EQ(static_cast<int16_t>(u16(us::screens::ram::save_menu_variant.addr)), 3);
    EXPECT_EQ(message(), 13);
    EXPECT_EQ(entry_status(), 0xFF);
    // The record emptied (kind and byte 3) under a check word that matches it; no other byte of
    // either save image changed.
    EXPECT_EQ(u32(stored_crc_word), run(fn::crc_save_item5, 0u));
    std::vector<uint8_t> expected = before;
    // An offset into the copied bytes, not an address.
    const uint32_t record = stored_competition - save_images;
    expected[record] = 0xFF;
    expected[record + 3] = 0xFF;
    std::vector<uint8_t> after = bytes(save_images, 2 * save_image_bytes);
    // The four bytes of the check word do change. Their value was compared with a fresh
    // computation above, so they are taken out of this comparison.
    for (uint32_t i = 0; i < 4; i++) {
        after[stored_crc_word - save_images + i] = expected[stored_crc_word - save_images + i];
    }
    EXPECT_EQ(after, expected);
    // Nothing to resume: A leaves as the opening question's "no" does.
    events.clear();
    // Phase 0 of variant 3 leaves on A whichever choice is set.
    press(us_test::pad_a);
    EXPECT_EQ(events, (std::vector<std::string>{"exit 0@" + std::to_string(frame), "successor 0@" + std::to_string(frame)}));
}

// The store stopped half way: the second half still holds what was there before (its
// completeness byte among it), and the check word no longer matches. The others are whole
// records whose round no fixture of their kind has.
INSTANTIATE_TEST_SUITE_P(BadRecords, SaveMenuRefusal,
                         ::testing::Values(BadRecord{"HalfWritten", 0, 5, true, 4},
                                           BadRecord{"PastThe16TeamLeaguesLastRound", 0, 40, false, 2},
                                           BadRecord{"PastThe32TeamLeaguesRoundHistory", 1, 70, false, 2},
                                           BadRecord{"BelowTheFirstRound", 0, -3, false, 0}),
                         [](const ::testing::TestParamInfo<BadRecord>& i) { return std::string(i.param.name); });

TEST_F(SaveMenuBadRecord, ASoundRecordAtTheLastRoundItsKindAllowsResumes) {
    struct Case {
        uint8_t kind;
        int8_t round;
        uint8_t status;
    };
    // The 16-team league's last round is its play-off's (31); the 32-team league's the last of
    // the round history (62).
    const Case cases[] = {{0, 31, 2}, {1, 62, 1}, {0, 0, 0}};
    // Each pass writes a whole new record and enters the menu again, so nothing carries over from
    // the case before. The expected statuses follow the list's limits: 31 reaches the third stage
    // of kind 0, and 62 is still in the second stage of kind 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.round));
        store_league(c.kind, c.round);
        resume_first_entry(c.status);
        // Three events are the set-up, the exit and the successor; a refused record would have
        // left none.
        ASSERT_EQ(events.size(), 3u);
        // rfind with position 0 tests for a prefix. The frame number is left open here, and so is
        // the exit code below, which differs with the case.
        EXPECT_EQ(events[0].rfind("resume set-up@", 0), 0u);
        EXPECT_EQ(events[1].rfind("exit ", 0), 0u);
        EXPECT_EQ(message(), 3);
        // Kind 0xFF here would mean that a record at the edge of its range had been emptied.
        EXPECT_EQ(u8(stored_competition), c.kind) << "the record is kept";
    }
}

}  // namespace
