// Possession hand-over: the order of a gain's steps, the previous holder or possessor by side,
// the touch bookkeeping of a new toucher, the pending animation, the ball offset ahead of a
// figure and the team setting value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "contests_test.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

// The fixture begins in phase 0 with a ball that nobody holds, possesses or has touched last, so a
// test sets just the links its case needs. Figure f, on side 0, is the one that gains the ball,
// and figures of side 1 serve as opponents.
class Handover : public us_test::MatchTest {
protected:
    Handover() {
        match.phase(0);
        const us::match_ball b = match.the_ball();
        // A link left over from the match set-up would send the hand-over down a branch the test
        // did not choose.
        b.holder() = b.possessor() = b.last_touch() = 0;
    }
    const us::match_figure f = match.fig(0, 5);
    // While this member lives, starting an action just writes its id and clears its step and
    // parameters, so a test can read the chosen action straight from the figure.
    contests_test::ActionSetup setup;
};

TEST_F(Handover, GainRunsItsStepsInOrder) {
    support::CallLog log;
    log.add(fn::hand_over_from_possessor, "hand over");
    log.add(fn::apply_pending_animation, "pending animation");
    log.add(fn::give_ball_to_player, "give ball");
    log.add(fn::switch_control_to_next_player, "switch control");
    log.add(fn::prompt_player_turn_after_gain, "prompt turn");
    log.add(fn::set_plan_at_figure, "plan");
    log.add(fn::set_model_flag_8, "model flag 8");
    log.add(fn::clear_figure_request_state, "clear requests");
    const us::match_ball b = match.the_ball();
    // The flag words start with bits that the gain must drop. On the ball, 0x100 gives way to
    // 0x40, and 0x1001 loses 0x1000 but keeps its low bit; the figure's 0x11 loses 0x10 in the
    // same way.
    b.flags_b() = 0x100;
    b.flags_a() = 0x1001;
    f.request_flags() = 0x11;
    f.speed_limit() = 3.0f;
    // Values other than zero make the later checks for zero prove that the gain wrote there.
    put_u8(us::match::ram::gain_reset_byte.addr, 7);
    put_u16(us::match::ram::gain_reset_halfword.addr, 9);
    run(fn::take_ball_possession, f.addr());
    EXPECT_EQ(log.take(), (std::vector<std::string>{"hand over", "pending animation", "give ball", "switch control",
                                                    "prompt turn", "plan", "model flag 8", "clear requests"}));
    // These three checks mask a single bit, whereas the checks of the request and ball flags below
    // compare the whole word and so also catch a stray bit.
    EXPECT_EQ(f.flags_e8() & 0x40, 0x40u);
    EXPECT_EQ(f.flags_f2() & 0x400, 0x400u);
    EXPECT_EQ(f.control_flags() & 0x8, 0x8u);
    EXPECT_EQ(f.speed_limit(), 0.0f);
    EXPECT_EQ(f.request_flags(), 0x1u);
    EXPECT_EQ(b.flags_b(), 0x40u);
    EXPECT_EQ(b.flags_a(), 0x1u);
    EXPECT_EQ(u8(us::match::ram::gain_reset_byte.addr), 0u);
    EXPECT_EQ(u16(us::match::ram::gain_reset_halfword.addr), 0u);
    // Outside open play no plan is made.
    match.phase(3);
    run(fn::take_ball_possession, f.addr());
    // Taking the log must also empty it, or the plan step of the first run would be counted here.
    const std::vector<std::string> steps = log.take();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "plan"), 0);
}

TEST_F(Handover, PreviousHolderOrPossessorBySide) {
    // The stubs keep their calls for the whole test, so the totals at the end cover all four
    // hand-overs.
    RoutineStub knock{fn::knock_down_ball_holder};
    RoutineStub rumble{fn::rumble_player_controller};
    RoutineStub sequence{fn::run_ball_holder_move_sequence};
    const us::match_ball b = match.the_ball();
    const us::match_figure mate = match.fig(0, 6), rival = match.fig(1, 6);
    // An opponent holder is knocked down and feels it with strength 10.
    b.holder() = b.possessor() = rival.addr();
    run(fn::hand_over_from_possessor, f.addr());
    ASSERT_EQ(knock.call_count(), 1u);
    EXPECT_EQ(knock.calls()[0].arg(0), f.addr());
    EXPECT_EQ(knock.calls()[0].arg(1), rival.addr());
    EXPECT_EQ(knock.calls()[0].arg(2), 1u);
    EXPECT_EQ(rumble.calls().at(0).arg(0), rival.addr());
    EXPECT_EQ(rumble.calls()[0].arg(1), 10u);
    EXPECT_EQ(rumble.calls()[0].arg(2), 1u);
    // A team-mate holder just stands, giving up his mark.
    b.holder() = b.possessor() = mate.addr();
    // Both words get a nonzero value so that their clearing shows.
    put_u32(us::match::ram::recorded_kicker.addr, mate.addr());
    put_u32(us::match::ram::sector_test_figure.addr, 5);
    run(fn::hand_over_from_possessor, f.addr());
    EXPECT_EQ(mate.action_id(), 3u);
    EXPECT_EQ(u32(us::match::ram::recorded_kicker.addr), 0u);
    EXPECT_EQ(u32(us::match::ram::sector_test_figure.addr), 0u);
    // A possessor without the ball in his hands stumbles.
    b.holder() = 0;
    // With no holder but an opposing possessor the routine takes its third path: action 26 and the
    // move sequence instead of the knock-down.
    b.possessor() = rival.addr();
    run(fn::hand_over_from_possessor, f.addr());
    EXPECT_EQ(rival.action_id(), 26u);
    EXPECT_EQ(rival.action_half(0), 5);
    EXPECT_EQ(sequence.calls().at(0).arg(0), rival.addr());
    // The possessor himself: nobody is touched.
    b.possessor() = f.addr();
    // The holder is an opponent here, yet f being the possessor already ends the hand-over, so
    // that test has to come before the look at the holder.
    b.holder() = rival.addr();
    run(fn::hand_over_from_possessor, f.addr());
    // The single knock-down is from the first case and the single sequence from the third, so the
    // team-mate case caused neither.
    EXPECT_EQ(knock.call_count(), 1u);
    EXPECT_EQ(sequence.call_count(), 1u);
}

TEST_F(Handover, TouchBookkeepingOnlyForANewToucher) {
    RoutineStub draws{fn::draw_random_entries_without_repeat};
    RoutineStub depths{us::match::s1::fn::roll_team_depths};
    const us::match_figure other = match.fig(1, 3);
    other.touch_byte(0) = 7;
    other.press_cooldown() = 4;
    put_u8(us::match::ram::pass_ring_index.addr, 3);
    put_u8(us::match::ram::pass_samples + 9, 1);
    // The same toucher: nothing changes.
    match.the_ball().last_touch() = f.addr();
    // The last touch and both arguments name f, so the seeded bytes must survive.
    run(fn::reset_touch_bookkeeping, f.addr(), f.addr());
    EXPECT_EQ(draws.call_count(), 0u);
    EXPECT_EQ(other.touch_byte(0), 7u);
    EXPECT_EQ(u8(us::match::ram::pass_ring_index.addr), 3u);
    // A new toucher of the other team: the pass samples, both teams' touch bytes, the draws.
    run(fn::reset_touch_bookkeeping, other.addr(), f.addr());
    EXPECT_EQ(u8(us::match::ram::pass_ring_index.addr), 0u);
    for (uint32_t i = 0; i < 8; i++) {
        // The samples are eight entries of 12 bytes, and byte 9 of an entry is set to 0xFF; for
        // entry 2 that is offset 33.
        EXPECT_EQ(u8(us::match::ram::pass_samples + 12 * i + 9), 0xFFu) << i;
    }
    EXPECT_EQ(other.touch_byte(0), 0u);
    EXPECT_EQ(other.press_cooldown(), 0u);
    EXPECT_EQ(draws.call_count(), 2u);
    // Both draws and the depth roll work on the new toucher's team, side 1, while the flag checked
    // last is set on side 0, the side of f.
    EXPECT_EQ(draws.calls()[0].arg(1), MatchState::team(1) + 0xE53);
    EXPECT_EQ(draws.calls()[1].arg(1), MatchState::team(1) + 0xE5E);
    EXPECT_EQ(depths.calls().at(0).arg(0), MatchState::team(1));
    EXPECT_EQ(match.side(0).flags_ea4() & 0x400000, 0x400000u);
}

TEST_F(Handover, PendingAnimation) {
    RoutineStub animation{fn::set_animation};
    const us::match_model m(rdram, f.model(), "test");
    // When bit 0 of the model flags is clear, the frame is raised to the pending value 9 but never
    // lowered: 3 becomes 9, while 12 stays. When the bit is set, the animation is started and the
    // frame left alone. Status 2 stops the raise in the plain variant but not in the b variant,
    // where status 1 stops the start.
    struct Case {
        bool b_variant;
        uint32_t model_flags, status;
        float frame_before, frame_after;
        bool started;
    } const cases[] = {
        {false, 0x0, 0, 3.0f, 9.0f, false}, {false, 0x0, 0, 12.0f, 12.0f, false}, {false, 0x0, 2, 3.0f, 3.0f, false},
        {false, 0x1, 0, 3.0f, 3.0f, true},  {true, 0x0, 2, 3.0f, 9.0f, false},    {true, 0x1, 0, 3.0f, 3.0f, true},
        {true, 0x1, 1, 3.0f, 3.0f, false},
    };
    for (const Case& c : cases) {
        const size_t before = animation.call_count();
        // The flag and the value are written anew for every case, so no case depends on what the
        // one before left behind.
        f.flags_c0() = 0x10000000;
        f.action_half(1) = 9;
        m.flags() = c.model_flags;
        m.status() = c.status;
        m.current_frame() = c.frame_before;
        run(c.b_variant ? fn::apply_pending_animation_b : fn::apply_pending_animation, f.addr());
        EXPECT_EQ(m.current_frame(), c.frame_after);
        EXPECT_EQ(animation.call_count() - before, c.started ? 1u : 0u);
    }
    // Without the flag, or without a value, nothing.
    f.flags_c0() = 0;
    m.flags() = 0;
    run(fn::apply_pending_animation, f.addr());
    EXPECT_EQ(m.current_frame(), 3.0f);
}

TEST_F(Handover, BallOffsetAheadAndTeamSetting) {
    match.place(0, 5, 10.0f, 20.0f);
    match.the_ball().pos_x() = 13.0f;
    match.the_ball().pos_z() = 29.0f;
    // The figure stands at x 10, z 20, so the point 5 ahead is x 10, z 25. The ball at 13, 29 is
    // then 3 across and 4 along, at distance 5; measured from the figure itself it would be about
    // 9.5.
    run(fn::measure_ball_offset_ahead_of_figure, f.addr(), 0.0f);
    // 5 ahead along +z: the ball lies 4 further on and 3 across.
    EXPECT_NEAR(match.the_ball().held_offset_distance(), 5.0, 1e-3);
    // The across part comes first, so angle 0 points along +z and grows towards +x; here it is
    // about 0.64.
    EXPECT_NEAR(match.the_ball().held_offset_angle(), std::atan2(3.0, 4.0), 2e-3);

    // The level of side 1 picks the byte although f plays for side 0: level 3 reads the byte at
    // offset 3, and its 77 is stored as a halfword in the countdown.
    put_u8(::us::match::ram::team_setting_values.addr + 3, 77);
    match.side(1).level() = 3;
    run(fn::store_team_setting_value, f.addr());
    EXPECT_EQ(u16(us::match::ram::hand_over_countdown.addr), 77u);
}

} // namespace
