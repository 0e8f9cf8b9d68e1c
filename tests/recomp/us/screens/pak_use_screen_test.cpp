// The pak-use screen of scene group T: the set-up for each pair of control flags (a lone computer
// team moved to side 1 and confirmed), and frames as tables of pads per controller, the shared
// controller flag and the choices against confirmations, choices, sounds and the exit; the start
// of the pak check by pak status; bad side controller and fixture bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture_test.hpp"
#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace s44 = us::screens::s44;
using namespace us_test::fixture_records;

// Base of the screen's state record in game memory. The tests reach its fields by offset from
// here, so a moved field needs a new offset below as well as in the helpers that write rec + 0x0E
// and rec + 0x0F directly.
constexpr uint32_t rec = 0x802B52D0;
// The fields hold one entry per side but differ in width. control_flag and team_index are
// halfwords, so side 1 is at + 2; choice, confirmed, force_confirm and pak_busy are bytes, so side
// 1 is at + 1. pak_side is a single byte naming the side being checked.
constexpr uint32_t choice = rec, prev_choice = rec + 2, control_flag = rec + 6, team_index = rec + 0x0A,
                   confirmed = rec + 0x10, force_confirm = rec + 0x12, pak_busy = rec + 0x16, pak_side = rec + 0x18;
constexpr uint32_t side_pak_use = us::engine::ram::special_team_selectors.addr, side_ports = us::ram::side_ports,
                   shared_flag = us::ram::single_side_control.addr;
constexpr uint32_t dialog_state = us::frontend::ram::menu_level_1.addr,
                   message_id = us::frontend::shared::ram::option_image_value.addr,
                   windows_close = us::frontend::shared::ram::option_end_flag.addr;
// Pad records lie 28 bytes apart, so controller 1's pressed buttons are the halfword at pads + 28.
constexpr uint32_t pads = us::frontend::ram::pressed_buttons, pad_bytes = 28;

// Calls the screen's routines directly, one at a time, with exit, pak status and wait replaced by
// stubs. A test therefore sees what a single call asked for, and must itself put the record into
// the state that earlier steps would have left.
class PakUse : public us_test::GroupTTest {
protected:
    PakUse() {
        const us::routine_id* handlers[] = {&s44::fn::func_802A9B60_ovl_4729F0,
                                            &s44::fn::cancel_pak_use,
                                            &s44::fn::pak_use_null_handler_1,
                                            &s44::fn::pak_use_null_handler_2,
                                            &s44::fn::pak_use_choice_back,
                                            &s44::fn::pak_use_choice_next,
                                            &s44::fn::pak_use_null_handler_3};
        // Entries are four bytes, so choice back (entry 4) lands at table + 16 and choice next
        // (entry 5) at table + 20. A routine is tied to its place by position alone, so the array
        // order matters and the bound must match its length.
        for (uint32_t k = 0; k < 7; k++) {
            put_u32(s44::ram::pak_use_handlers.addr + 4 * k, handlers[k]->addr.vram);
        }
        // Notes the exit code and returns without leaving the screen. That is why a table can go
        // on after an exit: the "two controllers" case leaves with 0 and then, one step later,
        // with 1.
        exit_.does([this](uint8_t*, recomp_context* c) { exits.push_back(static_cast<uint8_t>(c->r4)); });
        // Reads the status member at the moment of the call, so a test can change the answer
        // between frames without setting the stub again.
        status_.does([this](uint8_t*, recomp_context* c) {
            channels.push_back(static_cast<int>(c->r4));
            c->r2 = status;
        });
    }
    void pad(uint32_t controller, uint16_t buttons) { put_u16(pads + pad_bytes * controller, buttons); }
    // One frame with the given pads of controllers 0 and 1; the sounds it made.
    std::vector<uint32_t> frame(uint16_t pad0, uint16_t pad1) {
        // Both pads are written on every call, so a press from the step before cannot carry over
        // into this frame.
        pad(0, pad0);
        pad(1, pad1);
        // The log has to exist before the routine runs, and its ids are taken before it goes out
        // of scope.
        support::SoundRequestLog sounds(fn::request_sound);
        run(s44::fn::run_pak_use_frame, 0x80390000u, 0x80390100u);
        return sounds.ids();
    }
    // Sets the fields a frame starts from, but leaves force_confirm, pak_busy, the controllers and
    // the shared flag alone. A test that depends on those sets them itself, as they keep their
    // values from one frame to the next.
    void sides(uint8_t c0, uint8_t c1, uint8_t ch0, uint8_t ch1, uint8_t cpu0 = 0, uint8_t cpu1 = 0) {
        put_u8(confirmed, c0);
        put_u8(confirmed + 1, c1);
        put_u8(choice, ch0);
        put_u8(choice + 1, ch1);
        put_u16(control_flag, cpu0);
        put_u16(control_flag + 2, cpu1);
        put_u8(rec + 0x0E, 0);
        put_u8(rec + 0x0F, 1);
    }
    // The order is that of the tables' state column: confirmed 0 and 1, then choice 0 and 1.
    std::vector<int> state() {
        return {u8(confirmed), u8(confirmed + 1), u8(choice), u8(choice + 1)};
    }

    support::RoutineStub scroll_{us::frontend::shared::fn::scroll_screen_layers_3_4};
    support::RoutineStub update_{us::frontend::shared::fn::update_screen_layers_1_2};
    support::RoutineStub exit_{fn::begin_screen_exit};
    support::RoutineStub status_{us::frontend::shared::fn::get_pak_status_for_menu};
    // Gets no action, so a test checks the step and frame count handed to it, not what that step
    // would do later.
    support::RoutineStub wait_{fn::wait_frames_then};
    std::vector<uint8_t> exits;
    std::vector<int> channels;
    uint32_t status = 0;
};

TEST_F(PakUse, SetUpPutsALoneComputerTeamOnSideOneConfirmed) {
    support::RoutineStub side0(fn::reset_side0_setup), screen_reset(fn::reset_front_end_screen), next(fn::set_next_step);
    support::RoutineStub fixtures(us::frontend::fn::build_round_pairings);
    struct Case {
        uint8_t cpu_a, cpu_b;
        std::vector<int> flags, teams, confirmed;
    };
    // With flags 1 and 0 the teams trade places, giving 40 and 12, and side 1 is confirmed. Two
    // computer teams are neither swapped nor confirmed.
    const Case cases[] = {
        {0, 0, {0, 0}, {12, 40}, {0, 0}},
        {0, 1, {0, 1}, {12, 40}, {0, 1}},
        {1, 0, {0, 1}, {40, 12}, {0, 1}},
        {1, 1, {1, 1}, {12, 40}, {0, 0}},
    };
    put_u8(header + 0x01, 3); // round
    put_u8(header + 0x09, 2); // fixture
    put_u8(slots + 4, 12);
    put_u8(slots + 5, 40);
    // Unequal kept choices show that they belong to the sides, not the teams: the set-up must load
    // 1 and 0 even in the row where the teams are swapped.
    put_u8(side_pak_use, 1);
    put_u8(side_pak_use + 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.cpu_a) << int(c.cpu_b));
        put_u8(teams + team_bytes * 12 + 1, c.cpu_a);
        put_u8(teams + team_bytes * 40 + 1, c.cpu_b);
        // Leftover ones in the record, so the zeros expected below prove that the set-up clears
        // these fields.
        put_u8(confirmed, 1);
        put_u8(force_confirm + 1, 1);
        put_u8(pak_busy, 1);
        run(s44::fn::set_up_pak_use_screen);
        EXPECT_EQ(fixtures.calls().back().arg(0), 3u);
        EXPECT_EQ(std::vector<int>({int16_t(u16(control_flag)), int16_t(u16(control_flag + 2))}), c.flags);
        EXPECT_EQ(std::vector<int>({int16_t(u16(team_index)), int16_t(u16(team_index + 2))}), c.teams);
        EXPECT_EQ(std::vector<int>({u8(confirmed), u8(confirmed + 1)}), c.confirmed);
        EXPECT_EQ(std::vector<int>({u8(choice), u8(choice + 1), u8(force_confirm + 1), u8(pak_busy)}),
                  std::vector<int>({1, 0, 0, 0}));
        EXPECT_EQ(next.calls().back().arg(0), s44::fn::wait_pak_use_display_lists.addr.vram);
    }
    // A fixture byte naming no team record ends naming the set-up.
    for (uint8_t bad : {100, 0xFF}) {
        // The other slot still names team 12, so the bad byte is the second team's.
        put_u8(slots + 5, bad);
        EXPECT_FATAL(run(s44::fn::set_up_pak_use_screen), 1, "set_up_pak_use_screen");
    }
}

TEST_F(PakUse, SetUpSharesTheFirstControllerUnlessTheSettingsGiveEachSideOne) {
    struct Case {
        int8_t mode;
        uint8_t second;
    };
    // The values sit on both sides of each limit: 3 and 8 make side 1 take side 0's controller,
    // while 4 and 7 leave it its own.
    for (const Case& c : {Case{0, 2}, Case{3, 2}, Case{8, 2}, Case{4, 3}, Case{7, 3}}) {
        put_u8(us::ram::settings_block, static_cast<uint8_t>(c.mode));
        // Side 0 has controller 2 rather than 0, so a copied controller can be told from a cleared
        // byte.
        put_u8(side_ports, 2);
        put_u8(side_ports + 1, 3);
        run(s44::fn::reset_pak_use_state);
        EXPECT_EQ(u8(side_ports + 1), c.second) << "settings " << int(c.mode);
    }
}

TEST_F(PakUse, FramesAsTables) {
    constexpr uint16_t A = us_test::pad_a, B = us_test::pad_b, L = us_test::pad_left, R = us_test::pad_right;
    struct Step {
        uint16_t pad0, pad1;
        std::vector<int> state; // confirmed 0, 1, choice 0, 1
        std::vector<uint32_t> sounds;
        std::vector<uint8_t> exits;
    };
    struct Case {
        const char* name;
        uint8_t shared, port1;
        std::vector<int> start; // confirmed 0, 1, choice 0, 1, cpu 0, 1
        std::vector<Step> steps;
    };
    // Sound 257 goes with a changed choice and 256 with an A press; B is silent. The choice has
    // two values and wraps, so from 0 both right and left give 1, as the first step shows.
    const Case cases[] = {
        {"two controllers", 0, 1, {0, 0, 0, 0, 0, 0},
         {{R, L, {0, 0, 1, 1}, {257, 257}, {}},
          {L, 0, {0, 0, 0, 1}, {257}, {}},
          {A, R, {1, 0, 0, 0}, {256, 257}, {}},
          {L, 0, {1, 0, 0, 0}, {}, {}}, // a confirmed side's choice stays
          {B, 0, {0, 0, 0, 0}, {}, {}}, // B withdraws; someone had confirmed, so no exit
          {B, 0, {0, 0, 0, 0}, {}, {0}},
          {A, A, {1, 1, 0, 0}, {256, 256}, {1}}}},
        {"a computer side 1", 0, 1, {0, 1, 0, 0, 0, 1},
         {{0, B, {0, 0, 0, 0}, {}, {0}}}}, // side 0 open: B leaves, then side 1 withdraws
        {"side 1 pre-confirmed, side 0 confirmed", 0, 1, {1, 1, 0, 0, 0, 1},
         {{0, B, {1, 0, 0, 0}, {}, {}}}},
        {"one controller", 1, 0, {0, 0, 0, 0, 0, 0},
         {{R, 0, {0, 0, 1, 0}, {257}, {}}, // side 1 skipped
          {L, 0, {0, 0, 0, 0}, {257}, {}},
          {A, 0, {1, 1, 0, 0}, {256, 256}, {1}}}}, // the press reaches both sides, the first first
        {"one controller, B withdraws and side 1 waits again", 1, 0, {1, 0, 0, 0, 0, 0},
         {{R, 0, {1, 0, 0, 1}, {257}, {}},
          {B, 0, {0, 0, 0, 1}, {}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_u8(shared_flag, c.shared);
        put_u8(side_ports, 0);
        put_u8(side_ports + 1, c.port1);
        // Set once per case: each step starts from the state the one before it left, so inserting
        // or reordering steps changes what the later rows must expect.
        sides(uint8_t(c.start[0]), uint8_t(c.start[1]), uint8_t(c.start[2]), uint8_t(c.start[3]), uint8_t(c.start[4]),
              uint8_t(c.start[5]));
        for (size_t i = 0; i < c.steps.size(); i++) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(i);
            // Cleared per step, so a row lists the exits of its own frame.
            exits.clear();
            EXPECT_EQ(frame(s.pad0, s.pad1), s.sounds);
            EXPECT_EQ(state(), s.state);
            EXPECT_EQ(exits, s.exits);
            EXPECT_EQ(u8(us::frontend::ram::current_side.addr), 0) << "the current side is 0 again";
        }
    }
    // Both sides leaving with 1 keep their choices.
    EXPECT_EQ(u8(side_pak_use), 0);
    // Both choices are the pak here. Side 0 is confirmed by hand on the next line, because
    // pressing A on an open side with that choice would start the pak check instead of leaving.
    sides(0, 1, 1, 1, 0, 1);
    put_u8(confirmed, 1);
    // The last table case ended with one shared controller, so two separate ones are set up again.
    put_u8(side_ports + 1, 1);
    put_u8(shared_flag, 0);
    frame(A, 0);
    EXPECT_EQ(exits, std::vector<uint8_t>{1});
    EXPECT_EQ(u8(side_pak_use), 1);
    EXPECT_EQ(u8(side_pak_use + 1), 1);
}

TEST_F(PakUse, ThePakCheckByStatus) {
    constexpr uint16_t A = us_test::pad_a;
    struct Case {
        uint32_t status;
        int state, message;
        uint32_t step;
    };
    // Statuses 0, 3 and 5 go on to the file step with state 1. 1, 2, 4 and 7 show a message whose
    // id is the status, and 6 opens the fix dialog, both with state 2. 8 stores its id but changes
    // no state and asks for no wait, which a step of 0 marks.
    const Case cases[] = {
        {0, 1, 0, s44::fn::prepare_pak_file.addr.vram},        {3, 1, 0, s44::fn::prepare_pak_file.addr.vram},
        {5, 1, 0, s44::fn::prepare_pak_file.addr.vram},        {1, 2, 1, s44::fn::show_pak_status_message.addr.vram},
        {2, 2, 2, s44::fn::show_pak_status_message.addr.vram}, {4, 2, 4, s44::fn::show_pak_status_message.addr.vram},
        {7, 2, 7, s44::fn::show_pak_status_message.addr.vram}, {6, 2, 6, s44::fn::show_pak_fix_dialog.addr.vram},
        {8, 0, 8, 0},
    };
    put_u8(shared_flag, 0);
    put_u8(side_ports, 0);
    put_u8(side_ports + 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        status = c.status;
        channels.clear();
        // Side 1's choice is the pak, so its A press starts a check rather than confirming at
        // once.
        sides(0, 0, 0, 1);
        // The case before may have left state 1 or 2 and its message id, which would hide a
        // missing write or spoil the row for status 8. windows_close starts at 1 so that its
        // clearing shows.
        put_u8(dialog_state, 0);
        put_u8(message_id, 0);
        put_u8(windows_close, 1);
        // The stub's log grows over the whole test, so the count is compared with the one before
        // this frame.
        const size_t waits = wait_.calls().size();
        // Both sides press A in one frame: only side 1 asks; then side 0's check alone when both ask.
        EXPECT_EQ(frame(0, A), std::vector<uint32_t>{256});
        EXPECT_EQ(channels, std::vector<int>{1});
        EXPECT_EQ(u8(pak_busy + 1), 1);
        EXPECT_EQ(u8(pak_side), 1);
        EXPECT_EQ(u8(windows_close), 0);
        EXPECT_EQ(u8(dialog_state), c.state);
        EXPECT_EQ(u8(message_id), c.message);
        EXPECT_EQ(u16(pads + pad_bytes), 0) << "the unconfirmed side's press is used up";
        if (c.step != 0) {
            ASSERT_EQ(wait_.calls().size(), waits + 1);
            EXPECT_EQ(wait_.calls().back().arg(0), c.step);
            EXPECT_EQ(wait_.calls().back().arg(1), 32u);
        } else {
            EXPECT_EQ(wait_.calls().size(), waits);
        }
        // Starting the check confirms nobody; side 1 is still open with its choice kept.
        EXPECT_EQ(state(), std::vector<int>({0, 0, 0, 1}));
        channels.clear();
        // Now both sides ask for the pak. Side 0 comes first and gets the check, so the status is
        // read once, for 0, and one sound is heard.
        sides(0, 0, 1, 1);
        EXPECT_EQ(frame(A, A), std::vector<uint32_t>{256}) << "the second check in one frame does nothing";
        EXPECT_EQ(channels, std::vector<int>{0});
        EXPECT_EQ(u16(pads + pad_bytes), A) << "side 1's press returned at once";
    }
}

TEST_F(PakUse, AForcedConfirmationRerunsOneSidesCheckAlone) {
    put_u8(side_ports, 0);
    put_u8(side_ports + 1, 1);
    sides(0, 0, 1, 1);
    // Stands for a retry: side 1's check must run with no A press from its pad, and clearing the
    // flag keeps it from running again on the next frame.
    put_u8(force_confirm + 1, 1);
    put_u8(pak_busy + 1, 1);
    // Status 8 starts no follow-up step, so the state after the frame shows the forced check
    // alone.
    status = 8;
    EXPECT_EQ(frame(us_test::pad_right, 0), std::vector<uint32_t>{256});
    EXPECT_EQ(channels, std::vector<int>{1});
    EXPECT_EQ(u8(force_confirm + 1), 0);
    EXPECT_EQ(state(), std::vector<int>({0, 0, 1, 1})) << "side 0's press is not read";
    EXPECT_EQ(u8(prev_choice), 1);
}

TEST_F(PakUse, AControllerBytePastTheFourEndsNamingTheReader) {
    sides(0, 0, 0, 0);
    put_u8(shared_flag, 0);
    put_u8(side_ports, 0);
    // Controllers count from 0 to 3, so 4 is the first bad value. No button is pressed: the byte
    // is checked on reading the pad, not on a press.
    put_u8(side_ports + 1, 4);
    EXPECT_FATAL(frame(0, 0), 1, "run_pak_use_frame");
}

} // namespace
