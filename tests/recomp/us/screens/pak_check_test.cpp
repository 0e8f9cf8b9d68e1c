// The pak-use screen's pak check after its start: the file step keeping the competition record in
// memory and confirming the side, the status message closing on A or B from the dialog's
// controller, the pak-fix dialog as a table of state, choice, answer and buttons, and the fix's
// result and exit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/save_image.hpp"

namespace {

namespace fn = us_test::fn;
namespace s44 = us::screens::s44;

// The choice, confirmed and force_confirm fields hold one byte per side, so side 1 is the address
// plus 1: confirmed covers rec + 0x10 and 0x11, and force_confirm starts right behind it at rec +
// 0x12. The pak_side byte is a single value naming the side whose pak is being checked.
constexpr uint32_t rec = 0x802B52D0;
constexpr uint32_t choice = rec, confirmed = rec + 0x10, force_confirm = rec + 0x12, pak_side = rec + 0x18;
constexpr uint32_t side_pak_use = us::engine::ram::special_team_selectors.addr,
                   shared_flag = us::ram::single_side_control.addr;
// The dialog keeps its state in bytes that the front end's address lists name generically; the
// aliases give them the role they play on this screen. The side_bytes are indexed by side, the
// others are single bytes.
constexpr uint32_t dialog_state = us::frontend::ram::menu_level_1.addr,
                   side_bytes = us::frontend::ram::menu_level2.addr,
                   variant = us::frontend::shared::ram::option_value_45.addr,
                   dialog_choice = us::frontend::shared::ram::option_value_46.addr,
                   answer = us::frontend::shared::ram::option_value_47.addr,
                   dialog_side = us::frontend::shared::ram::option_two_way.addr,
                   windows_close = us::frontend::shared::ram::option_end_flag.addr,
                   fix_result = us::frontend::shared::ram::notice_byte.addr;
// The pressed buttons are a halfword at the start of a 28-byte block per controller, so controller
// 1 is read at pads + 28.
constexpr uint32_t pads = us::frontend::ram::pressed_buttons, pad_bytes = 28;
constexpr uint32_t kept = us::ram::kept_competition_record, kept_bytes = 10720;

// Fixture that runs one step at a time. The routines which would schedule the next step, leave the
// screen or create sprites are stubbed, so a step's request is recorded and the test runs the
// following step itself.
class PakUseCheck : public us_test::GroupTTest {
protected:
    PakUseCheck() {
        // r4 carries a routine's first argument and r5 its second, so the exit code is the low
        // byte of r4, and a wait is recorded as the pair of step address and frame count.
        exit_.does([this](uint8_t*, recomp_context* c) { exits.push_back(static_cast<uint8_t>(c->r4)); });
        wait_.does([this](uint8_t*, recomp_context* c) {
            waits.push_back({static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5)});
        });
        put_u8(rec + 0x0E, 0);
        put_u8(rec + 0x0F, 1);
    }
    void run_step(const us::routine_id& id) { run(id, 0x80390000u, 0x80390100u); }

    support::RoutineStub exit_{fn::begin_screen_exit};
    support::RoutineStub wait_{fn::wait_frames_then};
    support::RoutineStub next_{fn::set_next_step};
    support::RoutineStub sprites_{fn::create_sprite_task};
    std::vector<uint8_t> exits;
    std::vector<std::vector<uint32_t>> waits;
};

// Walks the three steps by hand: reading the file, showing that it is done, and confirming the
// side. The last one runs twice, because its outcome depends on whether the other side has
// confirmed.
TEST_F(PakUseCheck, TheFileStepKeepsTheCompetitionRecordAndConfirmsTheSide) {
    for (uint32_t i = 0; i < kept_bytes; i++) {
        put_u8(kept + i, static_cast<uint8_t>(i * 7 + 3));
    }
    support::RoutineStub read(fn::load_save_file_from_pak);
    // The stubbed read damages the record while the step runs, as a sample of one byte in 97. Byte
    // 97 holds 97 * 7 + 3 = 682, stored as 0xAA, and becomes 0xEE; the comparison below passes if
    // the step puts the old bytes back after the read.
    read.does([this](uint8_t*, recomp_context*) {
        for (uint32_t i = 0; i < kept_bytes; i += 97) {
            put_u8(kept + i, 0xEE);
        }
    });
    put_u8(pak_side, 1);
    run_step(s44::fn::prepare_pak_file);
    EXPECT_EQ(read.calls().back().arg(0), 1u) << "the side's channel";
    // The bytes are folded into one flag, so a lost record gives a single failure instead of
    // thousands.
    bool same = true;
    for (uint32_t i = 0; i < kept_bytes; i++) {
        same = same && u8(kept + i) == static_cast<uint8_t>(i * 7 + 3);
    }
    EXPECT_TRUE(same) << "the record is as it was";
    EXPECT_EQ(waits.back(), (std::vector<uint32_t>{s44::fn::show_pak_file_done.addr.vram, 32}));
    run_step(s44::fn::show_pak_file_done);
    EXPECT_EQ(u8(dialog_state), 3);
    EXPECT_EQ(waits.back(), (std::vector<uint32_t>{s44::fn::finish_pak_file_ok.addr.vram, 16}));

    // Side 1 confirmed with the pak; side 0 not yet: back to the frame loop.
    put_u8(side_bytes + 1, 5);
    // Both sides start unconfirmed with choice 0, so the 1s expected for side 1 must come from the
    // step itself.
    put_u8(choice, 0);
    put_u8(choice + 1, 0);
    put_u8(confirmed, 0);
    put_u8(confirmed + 1, 0);
    run_step(s44::fn::finish_pak_file_ok);
    EXPECT_EQ(std::vector<int>({u8(dialog_state), u8(side_bytes + 1), u8(choice + 1), u8(confirmed + 1)}),
              std::vector<int>({0, 0, 1, 1}));
    EXPECT_EQ(next_.calls().back().arg(0), s44::fn::run_pak_use_frame.addr.vram);
    EXPECT_TRUE(exits.empty());
    // With side 0 confirmed already, both choices are kept and the screen leaves with 1.
    put_u8(confirmed + 1, 0);
    put_u8(confirmed, 1);
    // Seeded with the opposite of side 0's choice: the final 0 shows that choice[0] was copied
    // over it, and the 1 beside it is side 1's choice from the confirmation.
    put_u8(side_pak_use, 1);
    run_step(s44::fn::finish_pak_file_ok);
    EXPECT_EQ(exits, std::vector<uint8_t>{1});
    EXPECT_EQ(std::vector<int>({u8(side_pak_use), u8(side_pak_use + 1)}), std::vector<int>({0, 1}));
}

TEST_F(PakUseCheck, TheStatusMessageClosesOnAOrBFromTheDialogsController) {
    struct Case {
        uint8_t shared, side;
        uint32_t controller;
        uint16_t buttons;
        bool closes;
    };
    // With the shared flag at 0 the dialog listens to the controller numbered like its side, so
    // side 1 ignores A on controller 0. With the flag at 1, side 1 is answered from controller 0,
    // and controller 1 does not close side 0's message. A direction button does not close it
    // either.
    const Case cases[] = {
        {0, 1, 1, us_test::pad_a, true},  {0, 1, 1, us_test::pad_b, true},    {0, 1, 0, us_test::pad_a, false},
        {1, 1, 0, us_test::pad_b, true},  {0, 0, 0, us_test::pad_left, false}, {1, 0, 1, us_test::pad_a, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shared " << int(c.shared) << " side " << int(c.side) << " controller "
                                        << c.controller << " buttons " << c.buttons);
        put_u8(shared_flag, c.shared);
        put_u8(pak_side, c.side);
        waits.clear();
        run_step(s44::fn::show_pak_status_message);
        EXPECT_EQ(u8(dialog_state), 53);
        EXPECT_EQ(u8(dialog_side), c.side);
        EXPECT_EQ(sprites_.calls().back().arg(0), us::frontend::shared::ram::pak_message_window);
        EXPECT_EQ(waits.back(), (std::vector<uint32_t>{s44::fn::wait_pak_status_message.addr.vram, 80}));
        waits.clear();
        // Both pads are cleared first, or the buttons of the previous case would still count as
        // pressed on the other controller.
        put_u16(pads, 0);
        put_u16(pads + pad_bytes, 0);
        put_u16(pads + pad_bytes * c.controller, c.buttons);
        // The 9 is a marker: closing must reset this side's byte to 0, and a message that stays
        // open must leave it alone.
        put_u8(side_bytes + c.side, 9);
        put_u8(windows_close, 0);
        run_step(s44::fn::wait_pak_status_message);
        if (c.closes) {
            EXPECT_EQ(std::vector<int>({u8(dialog_state), u8(windows_close), u8(side_bytes + c.side)}),
                      std::vector<int>({0, 1, 0}));
            EXPECT_EQ(waits, (std::vector<std::vector<uint32_t>>{{s44::fn::run_pak_use_frame.addr.vram, 16}}));
        } else {
            EXPECT_EQ(std::vector<int>({u8(dialog_state), u8(windows_close), u8(side_bytes + c.side)}),
                      std::vector<int>({53, 0, 9}));
            EXPECT_TRUE(waits.empty());
        }
    }
}

// State 50 picks a row, 51 asks for confirmation, 54 asks a second time before a fix, and 52
// carries the choice out. Choice 0 is fix, 1 try again and 2 give up; answer 0 is yes and 1 is no.
// Sound 257 goes with a cursor move and 256 with A, while B is silent.
TEST_F(PakUseCheck, TheFixDialogAsATable) {
    constexpr uint16_t A = us_test::pad_a, B = us_test::pad_b, L = us_test::pad_left, R = us_test::pad_right;
    const uint32_t frame_step = s44::fn::run_pak_use_frame.addr.vram, fix = s44::fn::fix_pak_and_leave.addr.vram;
    struct Case {
        uint8_t state, choice, answer;
        uint16_t buttons;
        uint8_t to_state, to_choice, to_answer;
        std::vector<uint32_t> sounds;
        std::vector<uint32_t> wait; // step, frames
        uint8_t force = 0;
    };
    // The three rows wrap, so left from 0 gives 2 and right from 2 gives 0. The answer does not
    // wrap: left on yes or right on no changes nothing and makes no sound. A fix therefore takes A
    // on yes in 51, a move from no to yes in 54 and A again before 52 is reached.
    const Case cases[] = {
        {50, 0, 1, L, 50, 2, 1, {257}, {}},
        {50, 2, 1, R, 50, 0, 1, {257}, {}},
        {50, 1, 1, R, 50, 2, 1, {257}, {}},
        {50, 1, 1, B, 50, 1, 1, {}, {}},
        {50, 1, 1, A, 51, 1, 1, {256}, {}}, // the frame ends in state 51
        {51, 1, 1, L, 51, 1, 0, {257}, {}},
        {51, 1, 0, L, 51, 1, 0, {}, {}},
        {51, 1, 0, R, 51, 1, 1, {257}, {}},
        {51, 1, 1, R, 51, 1, 1, {}, {}},
        {51, 1, 1, A, 50, 1, 1, {256}, {}},
        {51, 1, 0, B, 50, 1, 1, {}, {}},
        {51, 1, 0, A, 52, 1, 0, {256}, {}}, // the act waits for the next frame
        {51, 0, 0, A, 54, 0, 1, {256}, {}}, // fixing asks again, from no
        {54, 0, 0, A, 52, 0, 0, {256}, {}},
        {54, 0, 1, A, 50, 0, 1, {256}, {}},
        {54, 0, 0, B, 50, 0, 1, {}, {}},
        {54, 0, 1, L, 54, 0, 0, {257}, {}},
        {52, 1, 0, 0, 0, 1, 0, {}, {frame_step, 16}, 1}, // try again
        {52, 2, 0, 0, 0, 2, 0, {}, {frame_step, 16}},    // give up
        {52, 0, 0, 0, 52, 0, 0, {}, {fix, 16}},          // fix: the windows stay
    };
    put_u8(shared_flag, 0);
    put_u8(pak_side, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " choice " << int(c.choice) << " answer "
                                        << int(c.answer) << " buttons " << c.buttons);
        put_u8(dialog_state, c.state);
        put_u8(dialog_choice, c.choice);
        put_u8(answer, c.answer);
        put_u8(windows_close, 0);
        put_u8(force_confirm + 1, 0);
        // With the shared flag at 0 and side 1, the dialog reads controller 1, hence the offset of
        // one pad block.
        put_u16(pads + pad_bytes, c.buttons);
        waits.clear();
        support::SoundRequestLog sounds(fn::request_sound);
        run_step(s44::fn::run_pak_fix_dialog);
        EXPECT_EQ(std::vector<int>({u8(dialog_state), u8(dialog_choice), u8(answer)}),
                  std::vector<int>({c.to_state, c.to_choice, c.to_answer}));
        EXPECT_EQ(sounds.ids(), c.sounds);
        EXPECT_EQ(waits.empty() ? std::vector<uint32_t>{} : waits.back(), c.wait);
        EXPECT_EQ(u8(force_confirm + 1), c.force);
        // The condition groups as (no wait or the wait is for the fix) ? 0 : 1. The empty test
        // comes first, so wait[0] is not read from an empty list. Windows close on try again and
        // give up, not on the way to the fix.
        EXPECT_EQ(u8(windows_close), c.wait.empty() || c.wait[0] == fix ? 0 : 1);
    }
    // The dialog opens on fix with the answer on no.
    put_u8(pak_side, 0);
    // The last table row leaves state 52 and answer 0, so the 50 and the answer of 1 expected here
    // must have been written by this step.
    run_step(s44::fn::show_pak_fix_dialog);
    EXPECT_EQ(std::vector<int>({u8(dialog_state), u8(variant), u8(dialog_choice), u8(answer), u8(dialog_side)}),
              std::vector<int>({50, 1, 0, 1, 0}));
    EXPECT_EQ(sprites_.calls().back().arg(0), us::frontend::shared::ram::pak_fix_window);
    EXPECT_EQ(next_.calls().back().arg(0), s44::fn::run_pak_fix_dialog.addr.vram);
}

TEST_F(PakUseCheck, TheFixLeavesWithTwoAndItsResult) {
    support::RoutineStub recheck(us::kernel::fn::pak_recheck_id);
    put_u8(pak_side, 1);
    // The choice and the stored pak use differ on purpose, so copying the choice on this exit
    // would show up as a 1.
    put_u8(choice + 1, 1);
    put_u8(side_pak_use + 1, 0);
    // A recheck result of 0 is reported as 1 and the nonzero results as 2, including 0xFFFFFFFF,
    // which is -1 as a signed word. The exit code is 2 in all three cases.
    for (const auto& [returned, result] : std::vector<std::pair<uint32_t, int>>{{0, 1}, {5, 2}, {0xFFFFFFFF, 2}}) {
        recheck.returns(returned);
        exits.clear();
        run_step(s44::fn::fix_pak_and_leave);
        EXPECT_EQ(recheck.calls().back().arg(0), 1u);
        EXPECT_EQ(u8(fix_result), result);
        EXPECT_EQ(exits, std::vector<uint8_t>{2});
        EXPECT_EQ(u8(side_pak_use + 1), 0) << "the choice is not kept";
    }
}

} // namespace
