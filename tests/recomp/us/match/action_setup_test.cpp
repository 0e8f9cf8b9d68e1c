// The action set-up dispatcher: the common steps, the codes' own set-ups and what no code may touch.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "../match_test.hpp"
#include "support/routine_stub.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;
using support::RoutineStub;

using us_test::a1;

// Runs the dispatcher on one figure, with the routines it may reach replaced by stubs that return
// 0 unless a test says otherwise. The tests can then check both the figure's fields and which
// helpers were called.
class ActionSetup : public us_test::MatchTest {
protected:
    ActionSetup() {
        for (const recomp::fn_addr f :
             {fn::get_speed_class, fn::choose_move_start_animation, fn::choose_dribble_run_animation, fn::start_goal_celebration,
              fn::measure_ball_offset_ahead_of_figure, fn::choose_standing_turn_animation, fn::pick_cycled_id_by_distance,
              fn::give_ball_to_player, fn::reset_ball_motion, fn::pick_side_from_player_trait, fn::get_facing_sector_to_reference,
              fn::is_model_state_bit_clear, fn::check_player_control_state, fn::request_cue_record_8026bd88,
              fn::func_8024ED6C_ovl_4A9360, fn::action_setup_hook_a, fn::action_setup_hook_b, fn::decide_for_controlled_possessor}) {
            // Held by pointer because a stub cannot be copied and its address must stay the same
            // while the vector grows.
            stubs.push_back(std::make_unique<RoutineStub>(f));
        }
        // In the loop above f is a routine address; from here on it is the figure again. The
        // members are already built when this body runs, so the figure can be used.
        f.control() = MatchState::control(4);
        // Default answers for the two choosers; a test can override them through pick and
        // turn_choice.
        pick().returns(60);
        turn_choice().returns(0xFFFF);
    }
    // Finds a stub by its address. An address missing from the constructor's list throws, so a
    // wrong name fails the test at once.
    RoutineStub& stub(recomp::fn_addr a) {
        for (auto& s : stubs) {
            if (s->routine().vram == a.vram) {
                return *s;
            }
        }
        throw std::logic_error("no stub");
    }
    RoutineStub& pick() { return stub(fn::pick_cycled_id_by_distance); }
    RoutineStub& turn_choice() { return stub(fn::choose_standing_turn_animation); }
    void set_up(uint16_t code) { run(fn::dispatch_action_setup, f.addr(), uint32_t{code}); }

    std::vector<std::unique_ptr<RoutineStub>> stubs;
    RoutineStub animation{fn::set_animation};
    RoutineStub past_header{fn::set_animation_past_header};
    RoutineStub mirror_on{fn::set_model_flag_0x10};
    RoutineStub mirror_off{fn::clear_model_flag_0x10};
    const us::match_figure f = match.fig(0, 5);
};

TEST_F(ActionSetup, BlockedFigureIsLeftByteForByte) {
    // Bit 0x10 of this word blocks the set-up.
    f.flags_c8() = 0x10;
    f.action_id() = 12;
    // The whole record is compared, so a write to a field without an accessor is noticed too.
    std::vector<uint8_t> before(us::match_figure::size);
    for (uint32_t i = 0; i < before.size(); i++) {
        before[i] = u8(f.addr() + i);
    }
    set_up(3);
    for (uint32_t i = 0; i < before.size(); i++) {
        ASSERT_EQ(u8(f.addr() + i), before[i]) << i;
    }
    // The dispatcher must give up before the common steps, which would ask for the speed class.
    EXPECT_EQ(stub(fn::get_speed_class).call_count(), 0u);
}

TEST_F(ActionSetup, CommonStepsAndCodesWithoutASetUp) {
    // Codes with no set-up of their own, including the largest 16-bit value, so what changes comes
    // from the common steps.
    for (const uint16_t code : {0, 200, 201, 65535}) {
        f.action_step() = 9;
        // With all bits set, the result shows the mask directly: 0x5E7C3F50 without 0x1000 and
        // with 0x1 is 0x5E7C2F51.
        f.flags_c4() = 0xFFFFFFFFu;
        f.control_flags() = 0xFFFE;
        for (uint32_t i = 0; i < 5; i++) {
            f.action_params(i) = 0xAAAAAAAAu;
        }
        // Only the low byte is kept as the gait class: 0x102 gives 2.
        stub(fn::get_speed_class).returns(0x102);
        match.phase(0);
        const size_t anims = animation.call_count();
        set_up(code);
        EXPECT_EQ(f.action_id(), code);
        EXPECT_EQ(f.action_step(), 0u);
        EXPECT_EQ(f.gait_class(), 2u);
        // 0x8000000 survives the mask, so bit 0x1 comes back; open play drops 0x1000.
        EXPECT_EQ(f.flags_c4(), (0x5E7C3F50u & ~0x1000u) | 0x1u) << code;
        // The mask clears bits 0x2 and 0x10 and the top two: 0xFFFE becomes 0x3FEC.
        EXPECT_EQ(f.control_flags(), 0xFFFEu & 0x3FED);
        EXPECT_EQ(f.action_params(2), 0u);
        EXPECT_EQ(animation.call_count(), anims);
    }
}

// Code 3 becomes 4 when the previous code is neither 0 nor 126, the speed limit is under 1 and bit
// 0x8 of the control flags is clear. Limits 0.5 and -0.99 turn it, while exactly 1.0 does not. The
// last four cases each break one condition.
TEST_F(ActionSetup, StandTurnsIntoRunUnlessThePreviousCodeWasStillOrNone) {
    struct Case {
        uint16_t previous;
        float speed_limit;
        uint16_t e6;
        uint16_t result;
    } const cases[] = {
        {7, 0.5f, 0, 4}, {7, -0.99f, 0, 4}, {7, 1.0f, 0, 3}, {0, 0.5f, 0, 3}, {126, 0.5f, 0, 3}, {7, 0.5f, 0x8, 3},
    };
    for (const Case& c : cases) {
        // The set-up overwrites the action id and the flags, so every case writes its inputs
        // again.
        f.action_id() = c.previous;
        f.speed_limit() = c.speed_limit;
        f.control_flags() = c.e6;
        f.flags_c4() = 0;
        match.phase(0);
        set_up(3);
        EXPECT_EQ(f.action_id(), c.result) << c.previous << " " << c.speed_limit;
    }
}

TEST_F(ActionSetup, PlayOnWithAndWithoutTheBall) {
    const us::match_ball b = match.the_ball();
    put_u32(ram::ball_pointer.addr, MatchState::ball);
    struct Case {
        const char* name;
        bool holder;
        uint8_t phase;
        uint16_t result;
        bool released, measured;
    } const cases[] = {
        {"not the holder", false, 0, 3, false, false},
        {"holder in open play", true, 0, 5, false, true},
        {"holder at a restart", true, 3, 3, true, false},
    };
    for (const Case& c : cases) {
        // The stub's count runs on over the cases, so the check uses the difference.
        const size_t measured = stub(fn::measure_ball_offset_ahead_of_figure).call_count();
        match.phase(c.phase);
        // A figure of the other side holds the ball when this one does not, so an unwanted release
        // would show as a zero holder.
        b.holder() = c.holder ? f.addr() : MatchState::figure(1, 1);
        b.possessor() = b.holder().get();
        // Starts the height away from 1.4, so the check below proves that the set-up wrote it.
        b.pos_y() = 0.0f;
        // A previous code of 0 keeps a resulting 3 from going on to 4.
        f.action_id() = 0;
        set_up(5);
        EXPECT_EQ(f.action_id(), c.result) << c.name;
        EXPECT_EQ(b.holder() == 0, c.released) << c.name;
        EXPECT_EQ(stub(fn::measure_ball_offset_ahead_of_figure).call_count() - measured, c.measured ? 1u : 0u) << c.name;
        if (c.holder) {
            EXPECT_FLOAT_EQ(b.pos_y(), 1.4f) << c.name;
        }
    }
    // The ball-record word naming no emulated memory ends the program.
    b.holder() = f.addr();
    // This address lies just below 0x80000000, where emulated memory begins.
    put_u32(ram::ball_pointer.addr, 0x7FFFFFF0);
    EXPECT_FATAL(set_up(5), 1, "dispatch_action_setup");
}

TEST_F(ActionSetup, TurnOfExactlyAQuarterBecomesRun) {
    match.the_ball().request_figure() = 0;
    // This is pi / 4 in radians. The limit belongs to the run: the exact value gives code 6, and
    // one percent more in either direction stays a turn.
    const float quarter = 0.7853982f;
    struct Case {
        float target;
        uint16_t result;
        uint32_t anim; // the side trait picks no side: 633 turning right, 634 left
    } const cases[] = {{quarter, 6, 0x10}, {quarter * 1.01f, 17, 633}, {-quarter * 1.01f, 17, 634}};
    // The animation is set with 0x10, so bit 0x8000 of the chosen value is not part of the id.
    stub(fn::choose_dribble_run_animation).returns(0x8010);
    for (const Case& c : cases) {
        // With the facing at 0, the turn equals the target angle.
        f.facing() = 0.0f;
        f.target_angle() = c.target;
        f.action_id() = 0;
        set_up(17);
        EXPECT_EQ(f.action_id(), c.result) << c.target;
        EXPECT_EQ(a1(animation.calls().back()), c.anim) << c.target;
    }
}

TEST_F(ActionSetup, CueTurnEndsAs26WithItsParameter) {
    // Gives the figure a human controller. Together with the match condition, the even random
    // halfword and the empty receiver, this sends code 18 to the cue turn.
    match.human(0, 5, 4);
    ram::match_condition(rdram) = 2;
    ram::step_random(rdram) = 0x10;
    ram::pass_receiver(rdram) = 0;
    f.flags_c4() = 0;
    set_up(18);
    EXPECT_EQ(f.action_id(), 26u);
    // After the cue turn this is a halfword parameter; after the plain turn below, a float starts
    // at the same offset.
    EXPECT_EQ(u16(f.addr() + 0xCC), 28u);
    EXPECT_EQ(stub(fn::request_cue_record_8026bd88).call_count(), 1u);
    // A random halfword with a low bit set: the plain turn.
    ram::step_random(rdram) = 0x11;
    // The plain turn saves the target angle at +0xCC and the facing at +0xD0; two different values
    // reveal a swap.
    f.target_angle() = 1.0f;
    f.facing() = 0.5f;
    set_up(18);
    EXPECT_EQ(f.action_id(), 18u);
    EXPECT_EQ(a1(animation.calls().back()), 368u);
    EXPECT_EQ(f32(f.addr() + 0xCC), 1.0f);
    EXPECT_EQ(f32(f.addr() + 0xD0), 0.5f);
}

TEST_F(ActionSetup, CodesOutsideTheirPhasesAndTheMirrorKept) {
    // 29 in phase 7: nothing beyond the common steps; elsewhere it becomes 3 (a speed limit of
    // 2 keeps code 3 from turning into 4).
    f.speed_limit() = 2.0f;
    match.phase(7);
    set_up(29);
    EXPECT_EQ(f.action_id(), 29u);
    match.phase(0);
    set_up(29);
    EXPECT_EQ(f.action_id(), 3u);
    // 33 in phase 8 for the holder: the ball at the restart spot, then code 3.
    const us::match_ball b = match.the_ball();
    b.holder() = f.addr();
    // The restart spot is set as whole numbers and must arrive in the ball's position as floats.
    b.restart_x() = -12;
    b.restart_z() = 40;
    // Bit 0x40 is set beforehand to show that the set-up clears it.
    b.flags_b() = 0x40;
    match.phase(8);
    set_up(33);
    EXPECT_EQ(f.action_id(), 3u);
    EXPECT_EQ(b.pos_x(), -12.0f);
    EXPECT_EQ(b.pos_z(), 40.0f);
    EXPECT_EQ(b.flags_b(), 0u);

    const us::match_model m(rdram, f.model(), "test");
    // A plain stub would leave the model alone, so these two change the real bit. The test can
    // then see whether the wrapper restores it after the turn. They refer to the local m and must
    // not be called once this test body ends.
    mirror_on.does([&](uint8_t*, recomp_context*) { m.flags() |= 0x10; });
    mirror_off.does([&](uint8_t*, recomp_context*) { m.flags() &= ~0x10u; });
    for (const uint32_t before : {0x0u, 0x10u}) {
        m.flags() = before;
        f.facing() = 0.0f;
        f.target_angle() = 2.0f;
        // The action id ends as 17, so the upper half of the argument is not part of the code.
        run(fn::set_action_keeping_mirror_flag, f.addr(), uint32_t{0x10000 | 17});
        EXPECT_EQ(f.action_id(), 17u);
        // Both starting states are needed: with one alone, a wrapper that always set or always
        // cleared the bit could pass.
        EXPECT_EQ(m.flags() & 0x10, before);
    }
}

TEST_F(ActionSetup, CodesThatReadTheControlRecordNeedOne) {
    f.control() = 0;
    for (const uint16_t code : {23, 25, 49, 82, 84, 89, 127, 133, 9, 12, 44, 72, 75, 79, 88}) {
        // Clears the blocking bit 0x10, which would end the set-up before the control record is
        // needed.
        f.flags_c8() = 0;
        // The message has at most 88 characters with a three-digit code, so it fits with its
        // terminator.
        char expected[96];
        std::snprintf(expected, sizeof expected, "dispatch_action_setup (0x802497E8): figure 0x%08X has no control record for code %u",
                      f.addr(), code);
        EXPECT_FATAL(set_up(code), 1, expected);
    }
}

// Every code on random figures: only the fields the set-ups own change.
TEST_F(ActionSetup, NoCodeTouchesOtherFields) {
    std::set<uint32_t> figure_fields;
    // Adds n byte offsets starting at at: allow(0x04, 4) permits bytes 4 to 7.
    const auto allow = [&](uint32_t at, uint32_t n) {
        for (uint32_t i = 0; i < n; i++) {
            figure_fields.insert(at + i);
        }
    };
    allow(0x04, 4), allow(0x0C, 4), allow(0x1C, 4), allow(0x2C, 4), allow(0x34, 4);
    allow(0xC0, 0x20), allow(0xE2, 10), allow(0xEE, 2), allow(0xF2, 2), allow(0x10A, 2);
    allow(0x127, 2), allow(0x131, 1), allow(0x133, 1);
    // The control record has its own list, since the set-ups may write there too.
    const std::set<uint32_t> control_fields{0x00, 0x01, 0x02, 0x03, 0x88, 0x89, 0x90, 0x91, 0x92, 0x93};
    const uint32_t control = f.control();
    // The fixed seed repeats the same figures on each run, so a failure can be reproduced.
    std::mt19937 rng(104);
    for (uint32_t code = 0; code < 256; code++) {
        for (uint32_t i = 0; i < us::match_figure::size; i += 4) {
            // Random values here would not be usable addresses, so these words keep what the
            // fixture gave them.
            if (i == 0x9C || i == 0xA0 || i == 0xA8 || i == 0xB0) {
                continue; // the record words stay valid
            }
            put_u32(f.addr() + i, rng());
        }
        // A random figure has the blocking bit about half the time, and the set-up would then do
        // nothing and prove nothing.
        f.flags_c8() &= ~0x10u;
        for (uint32_t i = 0; i < us::control_record::size; i += 4) {
            put_u32(control + i, rng());
        }
        // The copies are taken after the random fill and the flag change, so any later difference
        // in these records is a write made during the set-up.
        std::array<uint8_t, us::match_figure::size> fig{};
        std::array<uint8_t, us::control_record::size> rec{};
        for (uint32_t i = 0; i < fig.size(); i++) {
            fig[i] = u8(f.addr() + i);
        }
        for (uint32_t i = 0; i < rec.size(); i++) {
            rec[i] = u8(control + i);
        }
        // Draws a phase from 0 to 11, so codes that behave differently by phase take different
        // paths.
        match.phase(static_cast<uint8_t>(rng() % 12));
        set_up(static_cast<uint16_t>(code));
        for (uint32_t i = 0; i < fig.size(); i++) {
            if (!figure_fields.count(i)) {
                // std::hex comes after the code in the message, so the code prints in decimal and
                // the offset in hexadecimal.
                ASSERT_EQ(u8(f.addr() + i), fig[i]) << "code " << code << ", figure byte +0x" << std::hex << i;
            }
        }
        for (uint32_t i = 0; i < rec.size(); i++) {
            if (!control_fields.count(i)) {
                ASSERT_EQ(u8(control + i), rec[i]) << "code " << code << ", control byte +0x" << std::hex << i;
            }
        }
    }
}

} // namespace
