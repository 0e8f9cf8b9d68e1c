// The team selection screen of scene group S as a boot reaches it: both sides confirming by
// pad configuration, one-pad play and controllers present (frame by frame: confirmations,
// exits, sounds and the handlers run), both confirming in one frame, back with and without a
// confirmed side, the forced confirm after a pak dialog, and the set-up from the kept choices.
// The confirm's refusals and its pak branch, the housekeeping, the kept choices and the
// complete-choice test run on their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "team_select_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s41 = us::screens::s41;

using namespace us_test::team_select;

// The fixture adds the screen's own input handlers to the harness as stubs, so a test sees which
// handler a press reached and for which side, without running what the handler does.
class TeamSelectScreen : public us_test::TeamSelectHarness {
protected:
    TeamSelectScreen() {
        // A handler takes its side from the current side byte in memory, so the stub reads that
        // byte at the moment of the call. This is what shows that the frame routine set the side
        // before dispatching. The cast to int makes the side print as a digit. Both captures are
        // pointers, so the stubs must stay at the same address as long as the fixture lives.
        for (auto* h : {&pak_on_, &pak_off_, &slide_a_, &slide_b_, &prev_, &next_, &preview_, &kit_, &kit_b_, &pak_data_}) {
            h->does([this, h](uint8_t* rdram, recomp_context*) {
                note(handler_name(*h) + " side " + std::to_string(int(recomp::load_u8(rdram, ram::current_side.addr))));
            });
        }
    }
    // Stubs are told apart by address, not by the routine they replace. A new stub needs an entry
    // here as well as in the constructor's list, or its events are recorded under "?".
    std::string handler_name(const support::RoutineStub& h) const {
        const std::pair<const support::RoutineStub*, const char*> names[] = {
            {&pak_on_, "pak on"}, {&pak_off_, "pak off"}, {&slide_a_, "slide a"}, {&slide_b_, "slide b"},
            {&prev_, "prev"},     {&next_, "next"},       {&preview_, "preview"}, {&kit_, "kit"},
            {&kit_b_, "kit b"},   {&pak_data_, "pak data"}};
        for (const auto& n : names) {
            if (n.first == &h) {
                return n.second;
            }
        }
        return "?";
    }
    // These members are constructed before the constructor body runs, so their addresses are valid
    // when the body attaches the recording callbacks.
    support::RoutineStub pak_on_{s41::fn::pak_request_on}, pak_off_{s41::fn::pak_request_off};
    support::RoutineStub slide_a_{s41::fn::slide_side_panel_a}, slide_b_{s41::fn::slide_side_panel_b};
    support::RoutineStub prev_{s41::fn::previous_team_category}, next_{s41::fn::next_team_category};
    support::RoutineStub preview_{s41::fn::start_side_preview}, kit_{s41::fn::toggle_side_kit};
    support::RoutineStub kit_b_{s41::fn::toggle_side_kit_b}, pak_data_{s41::fn::toggle_side_pak_data};
};

// Per frame: the two controllers' buttons, then what the frame leaves.
struct FrameStep {
    uint16_t pad0, pad1;
    // The confirmation bytes of side 0 and side 1 as they stand after the frame, not just the
    // changes made in it.
    std::vector<int> confirmed;
    // Sound requests of this frame alone. Two entries of 256 mean that both sides confirmed in it,
    // and an empty list that no confirm was accepted.
    std::vector<uint32_t> sounds;
    // Events are listed in the order they must happen, and the test loop adds the frame number, so
    // an exit begun one frame late also fails.
    std::vector<std::string> events; // "@frame" added
};

struct FlowCase {
    const char* what;
    // The flag goes to shared_pad and the configuration to settings. They act separately:
    // configurations 3 and 8 make side 1 read side 0's controller even with the flag at 0, while
    // the flag makes side 1 wait for side 0 even when it has a controller of its own.
    uint8_t shared_pad_flag, pad_configuration;
    uint32_t controllers;
    std::vector<FrameStep> steps;
};

TEST_F(TeamSelectScreen, FlowsBySharedPadPadConfigurationAndControllers) {
    using E = std::vector<std::string>;
    const uint16_t A = us_test::pad_a, B = us_test::pad_b, L = us_test::pad_l, Z = us_test::pad_z;
    // In the first case, side 0's A in frame 2 confirms with sound 256, its A in frame 3 changes
    // nothing, and side 1's A in frame 4 completes the pair. Only then are the teams set up, both
    // objects released and the exit begun with 1. Leaving by B exits with 0 and stores the choices
    // instead. The two release arguments are 0x80350000 and 0x80350100 in decimal.
    const FlowCase cases[] = {
        {"two pads, each side its own",
         0,
         4,
         2,
         {{L, Z, {0, 0}, {}, {"prev side 0", "next side 1"}},
          {A, 0, {1, 0}, {256}, {}},
          {A, 0, {1, 0}, {}, {}},
          {0, A, {1, 1}, {256}, {"setup teams", "release 2150957056", "release 2150957312", "exit 1", "successor 1"}}}},
        {"both sides confirm in one frame, side 0 first",
         0,
         5,
         2,
         {{A,
           A,
           {1, 1},
           {256, 256},
           {"setup teams", "release 2150957056", "release 2150957312", "exit 1", "successor 1"}}}},
        // Once side 0's A has begun the exit, side 1's pad is not read in that frame: its A would
        // begin the exit again, its B withdraw its confirmation on the way out.
        {"side 1 confirmed, then A on both in one frame leaves once",
         0,
         4,
         2,
         {{0, A, {0, 1}, {256}, {}},
          {A, A, {1, 1}, {256}, {"setup teams", "release 2150957056", "release 2150957312", "exit 1", "successor 1"}}}},
        {"side 1 confirmed, then side 0's A with side 1's B leaves confirmed",
         0,
         4,
         2,
         {{0, A, {0, 1}, {256}, {}},
          {A, B, {1, 1}, {256}, {"setup teams", "release 2150957056", "release 2150957312", "exit 1", "successor 1"}}}},
        {"pad configuration 3: side 1 reads side 0's controller",
         0,
         3,
         2,
         {{0, A, {0, 0}, {}, {}},
          {L, 0, {0, 0}, {}, {"prev side 0", "prev side 1"}},
          {A, 0, {1, 0}, {256}, {}},
          {A, 0, {1, 1}, {256}, {"setup teams", "release 2150957056", "release 2150957312", "exit 1", "successor 1"}}}},
        {"pad configuration 8 shares the controller too",
         0,
         8,
         2,
         {{Z, 0, {0, 0}, {}, {"next side 0", "next side 1"}}}},
        {"one controller for both: side 1 waits for side 0, the press is consumed",
         1,
         2,
         1,
         {{Z, 0, {0, 0}, {}, {"next side 0"}},
          {A, 0, {1, 0}, {256}, {}},
          {Z, 0, {1, 0}, {}, {"next side 0", "next side 1"}},
          {A, 0, {1, 1}, {256}, {"setup teams", "release 2150957056", "release 2150957312", "exit 1", "successor 1"}}}},
        {"shared flag with two controllers of their own: side 1 still waits",
         1,
         4,
         2,
         {{0, A, {0, 0}, {}, {}},
          {A, 0, {1, 0}, {256}, {}},
          {0, A, {1, 1}, {256}, {"setup teams", "release 2150957056", "release 2150957312", "exit 1", "successor 1"}}}},
        {"back with one side confirmed withdraws it and stays",
         0,
         4,
         2,
         {{A, 0, {1, 0}, {256}, {}}, {0, B, {1, 0}, {}, {}}, {B, 0, {0, 0}, {}, {}}, {A, 0, {1, 0}, {256}, {}}}},
        {"back with nothing confirmed stores the choices and leaves",
         0,
         4,
         2,
         {{0, B, {0, 0}, {}, {"store choices", "release 2150957056", "release 2150957312", "exit 0", "successor 0"}}}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(shared_pad, c.shared_pad_flag);
        put_u8(settings, c.pad_configuration);
        controllers = c.controllers;
        // The set-up can point side 1 at controller 0, as it does for configurations 3 and 8.
        // Without this reset before each entry, a later case with two pads would start with the
        // sharing left by an earlier one.
        put_u8(side_pads, 0);
        put_u8(side_pads + 1, 1);
        enter_screen();
        for (const FrameStep& s : c.steps) {
            SCOPED_TRACE(testing::Message() << "frame " << frame + 1);
            // This call runs the frame, so it must come before the checks of confirmations and
            // events. It also advances the frame counter, which is why the trace above adds one
            // and the expected events below do not.
            EXPECT_EQ(press_both(s.pad0, s.pad1), s.sounds);
            EXPECT_EQ(confirmations(), s.confirmed);
            E expected;
            for (const std::string& e : s.events) {
                expected.push_back(at(e, frame));
            }
            EXPECT_EQ(events, expected);
            // Each step is compared with its own frame only, so the events must be emptied before
            // the next press.
            events.clear();
        }
    }
}

// With the shared flag set, B from side 0 normally withdraws side 0's confirmation. A standing pak
// request of side 1 blocks that, and once the request is cleared the same press works again.
TEST_F(TeamSelectScreen, BackWithSharedPadKeepsAConfirmationWhileSide1AsksForItsPak) {
    put_u8(shared_pad, 1);
    put_u8(settings, 4);
    controllers = 2;
    enter_screen();
    press_both(us_test::pad_a, 0);
    // An assertion, because with no side confirmed the B presses below would take the leaving path
    // and the test would no longer be about withdrawing.
    ASSERT_EQ(confirmations(), (std::vector<int>{1, 0}));
    put_u8(pak_requests + 1, 1);
    press_both(us_test::pad_b, 0);
    EXPECT_EQ(confirmations(), (std::vector<int>{1, 0})) << "kept while side 1's pak request stands";
    put_u8(pak_requests + 1, 0);
    press_both(us_test::pad_b, 0);
    EXPECT_EQ(confirmations(), (std::vector<int>{0, 0}));
    // No exit, release or storing of choices may have happened in any of the three frames: the
    // blocked B is dropped rather than treated as a request to leave.
    EXPECT_EQ(events, std::vector<std::string>{});
}

TEST_F(TeamSelectScreen, AForcedConfirmRunsTheConfirmAloneAndReadsNoPad) {
    put_u8(settings, 4);
    enter_screen();
    // Side 1 goes first so that a non-zero side is tested before the byte has ever held 0 from a
    // forced frame.
    for (uint32_t side : {1u, 0u}) {
        SCOPED_TRACE(side);
        // The other side must be unconfirmed, or the forced confirm would complete the pair and
        // begin the exit. In the second round this removes the confirmation that side 1 gained in
        // the first.
        put_u8(confirmed + 1 - side, 0);
        put_u8(::us::screens::s41::ram::forced_confirm.addr + side, 1);
        // A busy byte left by the pak operation is part of the forced state. The frame has to
        // clear it along with the forced flag, so that the confirm does not repeat and later ones
        // are not held off.
        put_u8(::us::screens::s41::ram::pak_busy.addr + side, 1);
        // L and R would each reach a handler in an ordinary frame, so the empty event list below
        // shows that both pads were skipped. The single 256 comes from the confirm.
        EXPECT_EQ(press_both(us_test::pad_l, us_test::pad_r), std::vector<uint32_t>{256});
        EXPECT_EQ(u8(confirmed + side), 1);
        EXPECT_EQ(u8(::us::screens::s41::ram::forced_confirm.addr + side), 0);
        EXPECT_EQ(u8(::us::screens::s41::ram::pak_busy.addr + side), 0);
        EXPECT_EQ(events, std::vector<std::string>{}) << "neither controller's press is read";
        EXPECT_EQ(s8(u8(ram::current_side.addr)), static_cast<int8_t>(side))
            << "the side byte stays on the forced side";
    }
    press_both(0, 0);
    EXPECT_EQ(s8(u8(ram::current_side.addr)), 0) << "an ordinary frame leaves the side byte at 0";
}

TEST_F(TeamSelectScreen, PreviewingSideIsNotReadAndAWordNamingNoRoutineEndsTheProgram) {
    put_u8(settings, 4);
    enter_screen();
    // Only side 0 is previewing, so of two equal L presses just side 1's may reach its handler.
    put_u8(previewing, 1);
    press_both(us_test::pad_l, us_test::pad_l);
    EXPECT_EQ(events, std::vector<std::string>{at("prev side 1", frame)});
    // Side 0 has to be read again, otherwise the Z press below would never reach the changed table
    // entry.
    put_u8(previewing, 0);
    // Z is dispatched through word 7 of the handler table. Replacing that word with an address
    // that has no routine proves that the handler is looked up in memory at the time of the press
    // and that a bad word stops the program instead of being ignored.
    put_u32(s41::ram::team_select_handlers.addr + 4 * 7, 0x80000000);
    support::FatalThrowScope fatal;
    EXPECT_FATAL(press_both(us_test::pad_z, 0), 1, "Failed to find function at 0x80000000");
}

TEST_F(TeamSelectScreen, SetUpRebuildsTheStateFromTheKeptChoices) {
    struct Case {
        uint8_t pad_configuration, kept_pak0, status;
        int pak_ready0, pak_data0;
        uint8_t side1_pad;
    };
    // A kept pak choice for side 0 survives statuses 0 and 5 and is dropped for 3 and 6. The last
    // case keeps none, so no status is asked for. Side 1's controller becomes 0 for configurations
    // 2, 8 and 0, and stays 1 for 4 and 9.
    const Case cases[] = {{4, 1, 0, 1, 1, 1}, {2, 1, 5, 1, 1, 0}, {8, 1, 3, 0, 0, 0}, {9, 1, 6, 0, 0, 1}, {0, 0, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "configuration " << int(c.pad_configuration) << " status " << int(c.status));
        put_u8(settings, c.pad_configuration);
        put_u8(side_pads, 0);
        put_u8(side_pads + 1, 1);
        put_u8(kept_category, 9);
        put_u8(kept_category + 1, 10);
        put_u8(kept_item, 3);
        put_u8(kept_item + 1, 5);
        put_u8(kept_pak, c.kept_pak0);
        // Side 1 starts with a kept pak choice in every case, yet it must end at 0. Only one
        // status check is allowed for the whole set-up, so side 1's choice is dropped without
        // looking at its pak.
        put_u8(kept_pak + 1, 1);
        put_u8(kept_kit, 1);
        put_u8(kept_kit + 1, 0);
        put_u8(0x8013100F, 1);
        put_u8(confirmed, 1);
        put_u8(0x802B1195, 1);
        // Non-zero markers are planted before the set-up so that the later check for 55 zero bytes
        // cannot pass on memory that was zero already.
        put_u8(::us::screens::s41::ram::spare_state_bytes.addr, 0x55);
        put_u8(0x802B1192, 0x55);
        pak_status_.returns(c.status);
        // The stub counts calls across all cases, so each case compares against the count taken
        // just before entry.
        const size_t checks = pak_status_.call_count();
        enter_screen();
        EXPECT_EQ(pak_status_.call_count() - checks, c.kept_pak0 == 1 ? 1u : 0u);
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
        EXPECT_EQ(bytes(::us::screens::s41::ram::side_category.addr, 2), (std::vector<uint8_t>{9, 10}));
        EXPECT_EQ(u8(::us::screens::s41::ram::category_items.addr + 9), 3);
        // The item table holds 11 categories per side, with side 1's row after side 0's. Side 1's
        // category 10 is therefore at 11 + 10 = 21. The next check, at 11 + 9 = 20, shows that
        // side 0's item for category 9 did not land in side 1's row too.
        EXPECT_EQ(u8(::us::screens::s41::ram::category_items.addr + 11 + 10), 5);
        EXPECT_EQ(u8(::us::screens::s41::ram::category_items.addr + 11 + 9), 0);
        EXPECT_EQ(bytes(::us::screens::s41::ram::category_size.addr, 2), (std::vector<uint8_t>{16, 16}));
        EXPECT_EQ(bytes(::us::screens::s41::ram::side_kit.addr, 2), (std::vector<uint8_t>{1, 0}));
        EXPECT_EQ(bytes(::us::screens::s41::ram::side_pak_data.addr, 2), (std::vector<uint8_t>{uint8_t(c.pak_data0), 0}));
        // The set-up writes the corrected choice back to the kept bytes and to the mirrors, so a
        // choice dropped here is not picked up again from there on a later entry.
        EXPECT_EQ(bytes(kept_pak, 2), (std::vector<uint8_t>{uint8_t(c.pak_data0), 0}));
        EXPECT_EQ(bytes(ram::pak_data_mirrors.addr, 2), (std::vector<uint8_t>{uint8_t(c.pak_data0), 0}));
        EXPECT_EQ(u8(::us::screens::s41::ram::pak_ready.addr), c.pak_ready0);
        EXPECT_EQ(bytes(::us::screens::s41::ram::model_pak_data.addr, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
        EXPECT_EQ(confirmations(), (std::vector<int>{0, 0}));
        EXPECT_EQ(u8(0x802B1195), 0);
        EXPECT_EQ(bytes(::us::screens::s41::ram::spare_state_bytes.addr, 55), std::vector<uint8_t>(55, 0));
        EXPECT_EQ(u8(side_pads + 1), c.side1_pad);
        EXPECT_EQ(u16(0x8013DF14), 1);
    }
}

TEST_F(TeamSelectScreen, ReentryPlaysTheJingleAndMarksTheEntryKind) {
    support::RoutineStub jingle(fn::request_sound_2306_once);
    enter_until(s41::fn::team_select_reentry, s41::fn::team_select_frame);
    EXPECT_EQ(jingle.call_count(), 1u);
    EXPECT_EQ(u8(::us::screens::s41::ram::entry_kind.addr), 2);
    EXPECT_EQ(lists_a_.call_count(), 1u);
    EXPECT_EQ(lists_b_.call_count(), 1u);
    // Both entries run in one test because the stub counts carry on: list A must stay at 1 while
    // list B goes from 1 to 2. Coming after the re-entry also means that the entry kind has to be
    // written back from 2 to 0, not just found at 0.
    enter_until(s41::fn::team_select_entry, s41::fn::team_select_frame);
    EXPECT_EQ(u8(::us::screens::s41::ram::entry_kind.addr), 0);
    EXPECT_EQ(lists_a_.call_count(), 1u) << "the first entry queues only the second list";
    EXPECT_EQ(lists_b_.call_count(), 2u);
}

// The confirm and the housekeeping run on their own, with the neighbours stubbed.
class TeamSelectConfirm : public us_test::GroupSTest {
protected:
    TeamSelectConfirm() {
        // The stub answers through r2, the return value register, and reads the member at call
        // time, so a test changes the answer by assigning one_pad. It is not part of the log, so
        // the expected logs need not mention these queries.
        one_pad_.does([this](uint8_t*, recomp_context* c) { c->r2 = one_pad; });
        // Pads 2 and 3 differ from the side numbers, so a confirm that used the side itself as
        // controller index would consume the wrong press and fail.
        put_u8(side_pads, 2);
        put_u8(side_pads + 1, 3);
    }
    void side(uint8_t s) { put_u8(ram::current_side.addr, s); }
    // The references below are initialised from this log in declaration order, so it must stay
    // declared above them. Sharing one log is what lets the tests check the order of calls across
    // different routines.
    support::CallLog log_;
    support::RoutineStub& sound_256_ = log_.add(fn::request_sound_256, "256");
    support::RoutineStub& sound_337_ = log_.add(fn::request_sound_337, "337");
    support::RoutineStub& setup_ = log_.add(s41::fn::setup_match_teams, "setup");
    support::RoutineStub& release_ = log_.add_with_args(fn::add_to_slot_table, "release", 1);
    support::RoutineStub& exit_ = log_.add_with_args(fn::begin_screen_exit, "exit", 1);
    uint32_t status = 0;
    // The status is read when the routine is called, so each case can set it just before the run.
    support::RoutineStub& status_ = log_.add_with_args(us::frontend::shared::fn::get_pak_status_for_menu, "status", 1, 0,
                                                       [this](recomp_context* c) { c->r2 = status; });
    support::RoutineStub& wait_ = log_.add_with_args(fn::wait_frames_then, "wait", 2);
    support::RoutineStub one_pad_{s41::fn::one_pad_setup_active};
    uint32_t one_pad = 0;
};

TEST_F(TeamSelectConfirm, RefusalsAndConfirmations) {
    struct Case {
        const char* what;
        uint8_t side;
        uint32_t one_pad;
        // The two request, preview and busy bytes are by side number, while the confirmed bytes
        // are relative to the confirming side. The flag byte at 1 makes the choice complete
        // whatever the emblem bytes say.
        uint8_t request0, request1, preview0, preview1, busy0, busy1, flag_byte, other_confirmed, own_confirmed;
        std::vector<std::string> log;
        int confirmed_after;
        uint16_t pad_after;
    };
    const std::vector<std::string> leave_log = {"256", "setup", "release(1)", "release(2)", "exit(1)"};
    // A refusal plays 337, except that a busy pak is met with silence, and side 1's busy byte is
    // enough to stop side 0. No refusal consumes the press. The pak branch plays 256 but neither
    // confirms nor consumes. A repeated confirm makes no sound, leaves the press alone and only
    // begins the exit if the other side is confirmed.
    const Case cases[] = {
        {"side 1 in one-pad play while side 0 asks for its pak", 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, {"337"}, 0, 0x8000},
        {"side 0 in one-pad play", 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, {"256", "status(0)", wait_for(s41::fn::pak_find_or_create_step)}, 0, 0x8000},
        {"a pak operation under way", 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, {}, 0, 0x8000},
        {"a pak request while side 1 previews", 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, {"337"}, 0, 0x8000},
        {"a choice that is not complete", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {"337"}, 0, 0x8000},
        {"first confirm", 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, {"256"}, 1, 0},
        {"the other side already confirmed", 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, leave_log, 1, 0},
        {"a second confirm only tests the exit again", 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, {}, 1, 0x8000},
        {"a second confirm with both confirmed", 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1,
         {"setup", "release(1)", "release(2)", "exit(1)"}, 1, 0x8000},
    };
    // Distinct small values stand for the two model objects, so the log shows which one is
    // released first.
    put_u32(model_objects, 1);
    put_u32(model_objects + 4, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        side(c.side);
        one_pad = c.one_pad;
        put_u8(pak_requests, c.request0);
        put_u8(pak_requests + 1, c.request1);
        put_u8(previewing, c.preview0);
        put_u8(previewing + 1, c.preview1);
        put_u8(::us::screens::s41::ram::pak_busy.addr, c.busy0);
        put_u8(0x802B1199, c.busy1);
        put_u8(::us::screens::s41::ram::presentation_flags.addr + c.side, c.flag_byte);
        // These four bytes form the empty emblem, 10 and 106 in both pairs. With flag byte 0 it
        // counts as an incomplete choice, so the flag alone decides the result in these cases.
        put_u8(::us::screens::s41::ram::presentation_pairs + 2 * c.side, 10);
        put_u8(0x802B113D + 2 * c.side, 106);
        put_u8(0x802B1140 + 2 * c.side, 10);
        put_u8(0x802B1141 + 2 * c.side, 106);
        put_u8(confirmed + c.side, c.own_confirmed);
        put_u8(confirmed + 1 - c.side, c.other_confirmed);
        // Controller records are 28 bytes apart and side s uses pad s + 2, so the press is planted
        // at offset 56 for side 0 and 84 for side 1.
        const uint32_t pad = ram::pressed_buttons + 28 * (c.side + 2u);
        put_u16(pad, 0x8000);
        log_.take();
        run(s41::fn::func_802A57A0_ovl_456470, 0u, 0u);
        EXPECT_EQ(log_.take(), c.log);
        EXPECT_EQ(u8(confirmed + c.side), c.confirmed_after);
        EXPECT_EQ(u16(pad), c.pad_after) << "the confirming press is consumed";
        // The leaving byte must be set exactly when the exit began. That is the full leave log, or
        // the same log without the sound, which is the only expected log with four entries.
        EXPECT_EQ(u8(::us::screens::s41::ram::team_select_leaving.addr), c.log == leave_log || c.log.size() == 4 ? 1 : 0);
        // The byte is cleared so that an exit begun in one case does not carry over to the next.
        put_u8(::us::screens::s41::ram::team_select_leaving.addr, 0);
    }
}

TEST_F(TeamSelectConfirm, ThePakBranchHandsTheTaskToTheStepTheStatusLeadsTo) {
    struct Case {
        uint8_t status;
        us::routine_id next;
        int level, status_code;
    };
    // Statuses 0, 3 and 5 go on to find or create the data at menu level 1 and leave the status
    // code alone. The others move to level 2 and store the status as the code, with 6 going to the
    // option dialog and the rest to the error message.
    const Case cases[] = {
        {0, s41::fn::pak_find_or_create_step, 1, 0x77}, {3, s41::fn::pak_find_or_create_step, 1, 0x77},
        {5, s41::fn::pak_find_or_create_step, 1, 0x77}, {1, s41::fn::pak_error_message_step, 2, 1},
        {2, s41::fn::pak_error_message_step, 2, 2},     {4, s41::fn::pak_error_message_step, 2, 4},
        {7, s41::fn::pak_error_message_step, 2, 7},     {8, s41::fn::pak_error_message_step, 2, 8},
        {6, s41::fn::pak_option_dialog_step, 2, 6},
    };
    for (uint8_t s : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "side " << int(s) << " status " << int(c.status));
            side(s);
            put_u8(pak_requests + s, 1);
            put_u8(::us::screens::s41::ram::pak_ready.addr + s, 1);
            put_u8(::us::screens::s41::ram::pak_busy.addr + s, 0);
            put_u8(us::frontend::shared::ram::option_end_flag.addr, 1);
            // 0x77 is not one of the statuses, so finding it afterwards proves that the code was
            // not written. The 9 in the busy side byte serves the same way, as it is neither side.
            put_u8(us::frontend::shared::ram::option_image_value.addr, 0x77);
            put_u8(::us::screens::s41::ram::pak_busy_side.addr, 9);
            status = c.status;
            log_.take();
            run(s41::fn::func_802A57A0_ovl_456470, 0u, 0u);
            EXPECT_EQ(log_.take(), (std::vector<std::string>{"256", "status(" + std::to_string(s) + ")", wait_for(c.next)}));
            EXPECT_EQ(u8(::us::screens::s41::ram::pak_ready.addr + s), 0);
            EXPECT_EQ(u8(::us::screens::s41::ram::pak_busy.addr + s), 1);
            EXPECT_EQ(u8(us::frontend::shared::ram::option_end_flag.addr), 0);
            EXPECT_EQ(u8(::us::screens::s41::ram::pak_busy_side.addr), s);
            EXPECT_EQ(u8(ram::menu_level_1.addr), c.level);
            EXPECT_EQ(u8(us::frontend::shared::ram::option_image_value.addr), c.status_code);
            EXPECT_EQ(u8(confirmed + s), 0) << "the pak check does not confirm";
            // A busy byte left standing would hold off later confirms, even those of the other
            // side, so both bytes are cleared after each case.
            put_u8(::us::screens::s41::ram::pak_busy.addr + s, 0);
            put_u8(pak_requests + s, 0);
        }
    }
}

TEST_F(TeamSelectConfirm, HousekeepingClearsFinishedEventsAndSide1sRequestInOnePadPlay) {
    struct Case {
        uint32_t one_pad;
        uint16_t event0, event1;
        uint16_t after0, after1;
        int request1, changed1;
    };
    // An event value of 0x10 or more is reset to 0 as a whole: 0x18 and 0x1F do not keep their low
    // bits. Values up to 0x0F are left as they are. Only one-pad play drops side 1's request, and
    // it then sets the byte at 0x802B1137.
    const Case cases[] = {{1, 0x18, 0x08, 0, 0x08, 0, 1}, {0, 0x10, 0x1F, 0, 0, 1, 0}, {0, 0x0F, 0x00, 0x0F, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.one_pad);
        one_pad = c.one_pad;
        put_u16(::us::screens::s41::ram::side_events.addr, c.event0);
        put_u16(0x802B1114, c.event1);
        put_u16(::us::screens::s41::ram::slide_signals.addr, 2);
        put_u16(0x802B1118, 3);
        put_u8(::us::screens::s41::ram::pak_data_changed.addr, 1);
        put_u8(0x802B115B, 1);
        put_u8(pak_requests + 1, 1);
        put_u8(0x802B1137, 0);
        run(s41::fn::team_select_housekeeping);
        EXPECT_EQ(u16(::us::screens::s41::ram::side_events.addr), c.after0);
        EXPECT_EQ(u16(0x802B1114), c.after1);
        // The values are joined with OR, so the result is 0 only if all four were cleared,
        // whatever the play mode.
        EXPECT_EQ(u16(::us::screens::s41::ram::slide_signals.addr) | u16(0x802B1118) | u8(::us::screens::s41::ram::pak_data_changed.addr) | u8(0x802B115B), 0);
        EXPECT_EQ(u8(pak_requests + 1), c.request1);
        EXPECT_EQ(u8(0x802B1137), c.changed1);
    }
}

TEST_F(TeamSelectConfirm, StoredChoicesAndTheCompleteChoiceTest) {
    support::RoutineStub slot0(us::frontend::shared::fn::load_save_slot0_items);
    support::RoutineStub& clear = log_.add_with_args(fn::clear_byte_80130b3c_plus, "clear", 1);
    // The test looks at this stub through the log only, and the cast keeps the compiler from
    // warning about an unused variable.
    static_cast<void>(clear);
    put_u8(::us::screens::s41::ram::side_category.addr, 4);
    put_u8(0x802B1131, 10);
    put_u8(::us::screens::s41::ram::category_items.addr + 4, 7);
    // Side 1's chosen item is looked up through its category: row start 11 plus category 10 gives
    // entry 21. The items 7 and 2 differ so that swapped sides would show.
    put_u8(::us::screens::s41::ram::category_items.addr + 11 + 10, 2);
    put_u8(::us::screens::s41::ram::side_pak_data.addr, 1);
    put_u8(0x802B1157, 0);
    put_u8(::us::screens::s41::ram::side_kit.addr, 0);
    put_u8(0x802B1155, 1);
    put_u8(us::frontend::shared::ram::screen_layer_flags.addr, 3);
    log_.take();
    run(s41::fn::store_team_select_choices);
    EXPECT_EQ(bytes(kept_category, 2), (std::vector<uint8_t>{4, 10}));
    EXPECT_EQ(bytes(kept_item, 2), (std::vector<uint8_t>{7, 2}));
    EXPECT_EQ(bytes(kept_pak, 2), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(bytes(kept_kit, 2), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(u8(ram::squad_source_byte.addr), 2);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
    EXPECT_EQ(slot0.call_count(), 1u);
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"clear(0)", "clear(1)"}));

    struct Complete {
        uint8_t flag, bank0, image0, bank1, image1;
        int complete;
    };
    // A choice is incomplete only with flag 0 and 10, 106 in both pairs. Changing one byte is
    // enough to make it complete, such as image 105 in the first pair or bank 11 in the second.
    // All zeros also count as complete.
    const Complete complete[] = {{0, 10, 106, 10, 106, 0}, {1, 10, 106, 10, 106, 1}, {0, 10, 105, 10, 106, 1},
                                 {0, 10, 106, 11, 106, 1}, {0, 0, 0, 0, 0, 1}};
    for (uint8_t s : {0, 1}) {
        for (const Complete& c : complete) {
            SCOPED_TRACE(testing::Message() << "side " << int(s) << " " << int(c.bank0) << "," << int(c.image0));
            put_u8(::us::screens::s41::ram::presentation_flags.addr + s, c.flag);
            put_u8(::us::screens::s41::ram::presentation_pairs + 2 * s, c.bank0);
            put_u8(0x802B113D + 2 * s, c.image0);
            put_u8(0x802B1140 + 2 * s, c.bank1);
            put_u8(0x802B1141 + 2 * s, c.image1);
            // The other side's bytes show the empty emblem: only the asked side counts.
            put_u8(::us::screens::s41::ram::presentation_flags.addr + 1 - s, 0);
            put_u8(::us::screens::s41::ram::presentation_pairs + 2 * (1 - s), 10);
            put_u8(0x802B113D + 2 * (1 - s), 106);
            put_u8(0x802B1140 + 2 * (1 - s), 10);
            put_u8(0x802B1141 + 2 * (1 - s), 106);
            EXPECT_EQ(run<int32_t>(s41::fn::side_choice_complete, int32_t{s}), c.complete);
        }
    }
}

TEST_F(TeamSelectConfirm, AKeptCategoryOutsideTheScreensEndsBeforeAnythingIsWritten) {
    support::RoutineStub status(us::frontend::shared::fn::get_pak_status_for_menu);
    support::FatalThrowScope fatal;
    // Categories run from 0 to 10, so 11 is the first value outside and 0xFF the largest a byte
    // can hold.
    for (uint8_t bad : {11, 0xFF}) {
        SCOPED_TRACE(int(bad));
        // Side 0's category is valid and only side 1's is bad. Both must therefore be checked
        // before the first write, or side 0's state would already be changed when the program
        // ends.
        put_u8(kept_category, 0);
        put_u8(kept_category + 1, bad);
        // The set-up writes 3 to the layer flags, and 7 is a different value, so finding it
        // unchanged shows that the check came first. The category size of 9 is planted for the
        // same reason.
        put_u8(us::frontend::shared::ram::screen_layer_flags.addr, 7);
        put_u8(::us::screens::s41::ram::category_size.addr, 9);
        EXPECT_FATAL(run(s41::fn::init_team_select_state), 1, "init_team_select_state");
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 7);
        EXPECT_EQ(u8(::us::screens::s41::ram::category_size.addr), 9);
    }
}

} // namespace
