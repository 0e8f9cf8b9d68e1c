// The goalkeeper's catch, the holding actions with their time-out and chain, keeping keeper and
// ball in his area, the drop and the release by receiver distance, with the hand-over of
// human control; game data written into emulated memory, sounds and calls logged.
#include <gtest/gtest.h>

#include <cmath>

#include "keeper_frames.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;
using Log = std::vector<std::string>;

constexpr float pi = 3.1415927f;
constexpr uint32_t own_area = ::us::match::ram::penalty_area_minus_z; // side 0 attacks +z: its keeper's area lies at -z
// The catch test and the carry both work from the inner rectangle. The carry also reads this wider
// one: a ball between the two stays where it is, and one past both is brought back to the inner
// limit.
constexpr uint32_t outer_area = ::us::match::ram::keeper_carry_outer_rect;
// Each record is four bytes: the animation's number, then the index of the record that follows it.
// A following index of 0 ends the chain.
constexpr uint32_t chain = ::us::match::ram::keeper_hold_animation_chain;
// Six records of 16 bytes, one for each kind of release from 0 to 5, indexed by the kind kept at
// the figure's +0xCE.
constexpr uint32_t releases = ::us::match::ram::keeper_distribution_records;

// Holds the area rectangles that the holding actions read. Tests drive one action at a time
// through frame(), whose optional second argument is the animation event of that frame: 1 for its
// end, 2 for the moment the ball leaves the hands. They then compare the log that take() returns
// and empties.
class KeeperHolding : public us_test::KeeperFrames {
protected:
    KeeperHolding() {
        // The order is z max, z min, x max, x min. With the keeper's area at -z, its z max of -344
        // is the edge towards the halfway line.
        match.write_floats(own_area, {-344.0f, -509.0f, 165.0f, -165.0f});
        match.write_floats(outer_area, {-340.0f, -515.0f, 170.0f, -170.0f});
        match.write_floats(::us::match::ram::keeper_move_box_plus_z, {-300.0f, -520.0f, 160.0f, -160.0f});
    }
    // The count is a single byte in memory; widening it makes a failed comparison print a number
    // and not a character.
    uint16_t walked() { return u8(us::match::ram::keeper_hold_walk_count.addr); }
    uint16_t held_frames() { return u16(us::match::ram::keeper_hold_frame_count.addr); }
    us::control_record human_keeper() {
        match.human(0, 0, 0);
        return {rdram, MatchState::control(0), "test"};
    }
};

// The first table breaks one condition per row and expects a result of 0 with nothing logged or
// sounded. The second table lets the catch succeed and checks which animation and sounds the
// ball's height, the mode and the current action lead to.
TEST_F(KeeperHolding, CatchTestsInOrderThenTheBallIsHis) {
    RoutineStub take_ball = recorder(fn::take_ball_possession, "take %u", 0);
    support::SoundRequestLog plain(fn::request_sound);
    // Pairs of sound number and pan byte, taken from the first two argument registers.
    std::vector<std::pair<uint32_t, uint32_t>> panned;
    RoutineStub pan{fn::request_sound_panned, [&](uint8_t*, recomp_context* ctx) {
                        panned.emplace_back(static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5));
                    }};
    // The sum is 31.5 + 64 = 95.5, which is cut to 95, the pan expected for the catches below.
    ball().screen_x() = 0.5f; // pan byte 0.5 x 63 + 64
    // Each row differs from a catchable situation in one column. The last one puts him at z =
    // -340, beyond the -344 edge of his own area though level with the edge of the outer
    // rectangle, so it is the inner rectangle that counts.
    struct Fail {
        const char* name;
        uint16_t slot, action;
        uint32_t holder;
        float z;
    } fails[] = {
        {"not the goalkeeper's slot", 1, 3, 0, -480.0f},
        {"an action that cannot catch", 0, 31, 0, -480.0f},
        {"his own team has the ball", 0, 3, MatchState::figure(0, 4), -480.0f},
        {"outside his area", 0, 3, 0, -340.0f},
    };
    for (const Fail& c : fails) {
        SCOPED_TRACE(c.name);
        f.slot() = c.slot;
        f.action_id() = c.action;
        ball().holder() = c.holder;
        f.pos_z() = c.z;
        ball().pos_y() = 20.0f;
        EXPECT_EQ(run(fn::try_goalkeeper_catch, f.addr()), 0u);
        EXPECT_EQ(take(), Log{});
        EXPECT_TRUE(plain.ids().empty());
        EXPECT_TRUE(panned.empty());
    }
    f.slot() = 0;
    // The last failing row left him outside the area at z = -340, so he has to be put back before
    // a catch can succeed.
    f.pos_z() = -480.0f;
    ball().holder() = 0;
    const std::string me = std::to_string(f.addr());
    // Heights 15, 15.5 and 20 give animation 409, and 7 and 2 give 380. The plain sound comes at
    // 15.5 and 20 but not at exactly 15. Modes 4 and 9 use the sounds 609 and 608 in place of 522
    // and 521.
    struct Catch {
        uint16_t action;
        uint8_t mode;
        float height;
        std::vector<uint32_t> plain;
        uint32_t panned;
        const char* animation;
    } catches[] = {
        {3, 0, 15.5f, {522}, 521, "anim 409"}, {4, 0, 15.0f, {}, 521, "anim 409"},
        {32, 0, 7.0f, {}, 521, "anim 380"},    {3, 4, 20.0f, {609}, 608, "anim 409"},
        {3, 9, 2.0f, {}, 608, "anim 380"},
    };
    for (const Catch& c : catches) {
        SCOPED_TRACE(c.height);
        // A new log for each row, so its list holds the sounds of this catch alone.
        support::SoundRequestLog sounds(fn::request_sound);
        panned.clear();
        f.action_id() = c.action;
        match.mode(c.mode);
        ball().pos_y() = c.height;
        EXPECT_EQ(run(fn::try_goalkeeper_catch, f.addr()), 1u);
        // The order matters as well as the content: the action changes first, then the animation
        // starts, and possession is taken last.
        EXPECT_EQ(take(), (Log{"action 66", c.animation, "take " + me}));
        EXPECT_EQ(sounds.ids(), c.plain);
        EXPECT_EQ(panned, (std::vector<std::pair<uint32_t, uint32_t>>{{c.panned, 95}}));
    }
}

// The keeper turns and walks while end events of the walk animation are counted. The fourth ends
// the walk with action 33, and the time-out ends it with action 36 without needing an event.
TEST_F(KeeperHolding, WalkCountsFourEndsAndTimesOut) {
    f.target_angle() = 1.0f;
    f.facing() = 0.0f;
    for (int i = 0; i < 3; i++)
        frame(fn::step_keeper_hold_walk_action, 1);
    EXPECT_EQ(walked(), 3);
    EXPECT_EQ(model().status(), 0u) << "the end event is used up";
    EXPECT_EQ(take(), Log{});
    // Each frame turns him by pi/20 (0.15707964), so three frames bring him to about 0.471, still
    // short of the target of 1.
    EXPECT_FLOAT_EQ(f.facing(), 3 * 0.15707964f);
    EXPECT_NEAR(f.speed(), 1.0f, 1e-6);
    // He turns before he moves, so the first step already uses the new facing: 0.1564 + 0.3090 +
    // 0.4540 = 0.9194 at speed 1. Moving first would give sines of 0, 1 and 2 steps instead.
    EXPECT_NEAR(f.pos_x(), std::sin(0.15707964f) + std::sin(2 * 0.15707964f) + std::sin(3 * 0.15707964f), 1e-4);
    EXPECT_EQ(held_frames(), 3);
    frame(fn::step_keeper_hold_walk_action, 1);
    EXPECT_EQ(take(), Log{"action 33"});
    // Run by the figure loop, the first end event ends the walk.
    put_u8(us::match::ram::keeper_hold_walk_count.addr, 0);
    f.control_flags() = 0x8;
    frame(fn::step_keeper_hold_walk_action, 1);
    EXPECT_EQ(take(), Log{"action 33"});
    // After a goal the time-out fires at once.
    f.control_flags() = 0;
    // Phase 10 is the state after a goal. The frame below carries no animation event, so the
    // action it logs can come from the time-out alone.
    match.phase(10);
    frame(fn::step_keeper_hold_walk_action);
    EXPECT_EQ(take(), Log{"action 36"});
}

// The cases run on one figure and build on each other, so each resets the facing, the frame count
// at +0xCC and the walk count it depends on.
TEST_F(KeeperHolding, TurnUpThePitchAndItsTransitions) {
    // Up the pitch first (z < 0: towards 0), then the frame count past 31 frames outside open play.
    match.phase(2);
    f.facing() = 0.2f;
    // From 30, the first frame reaches 31 and changes no action; the second reaches 32 and gives
    // action 34.
    put_u16(f.addr() + 0xCC, 30);
    frame(fn::step_keeper_hold_turn_action);
    EXPECT_EQ(ball().flags_b() & 0x100, 0x100u);
    EXPECT_EQ(take(), Log{});
    frame(fn::step_keeper_hold_turn_action);
    EXPECT_EQ(take(), Log{"action 34"});
    // In open play a computer keeper turns to +0x70: fewer than four walk events end in 35.
    match.phase(0);
    f.target_angle() = 0.25f;
    f.facing() = 0.0f;
    put_u16(f.addr() + 0xCC, 5);
    frame(fn::step_keeper_hold_turn_action);
    EXPECT_EQ(take(), Log{"action 35"});
    // Leaving for action 35 also clears the count, so the next action finds +0xCC at 0.
    EXPECT_EQ(u16(f.addr() + 0xCC), 0);
    // With four walk events a turn wider than pi/30 plays animation 416 in the next sub-state.
    put_u8(us::match::ram::keeper_hold_walk_count.addr, 4);
    f.facing() = 0.0f;
    // The gap of 1 radian is far wider than pi/30 (about 0.105), so the turn needs its own
    // animation and sub-state 1.
    f.target_angle() = 1.0f;
    frame(fn::step_keeper_hold_turn_action);
    EXPECT_EQ(take(), Log{"anim 416"});
    EXPECT_EQ(f.action_step(), 1);
    frame(fn::step_keeper_hold_turn_action, 1); // not turned yet
    EXPECT_EQ(take(), Log{});
    // With the frame before, this makes four frames of turning. The log must hold one entry at the
    // end: animation 142, started as he falls back to sub-state 0.
    for (int i = 0; i < 3; i++)
        frame(fn::step_keeper_hold_turn_action, 1);
    EXPECT_EQ(take(), Log{"anim 142"});
    EXPECT_EQ(f.action_step(), 0);
    // A human keeper waits while his player does not steer him.
    const us::control_record c = human_keeper();
    f.control_flags() |= 0x40;
    // With bit 0x1 set the control record counts as not steering, and the keeper waits. Clearing
    // it further down lets the same turn end in action 35.
    c.flags() = 0x1;
    // Back under four walk events, so the turn ends in action 35 and does not take the route
    // through animation 416.
    put_u8(us::match::ram::keeper_hold_walk_count.addr, 0);
    f.facing() = 0.0f;
    f.target_angle() = 0.1f;
    put_u16(f.addr() + 0xCC, 5);
    frame(fn::step_keeper_hold_turn_action);
    EXPECT_EQ(take(), Log{});
    // The frame count goes on from 5 to 6 while he waits for his player.
    EXPECT_EQ(u16(f.addr() + 0xCC), 6);
    c.flags() = 0;
    frame(fn::step_keeper_hold_turn_action);
    EXPECT_EQ(take(), Log{"action 35"});
    // His release button (+0x66 bit 0x2) is the time-out.
    c.pressed() = 0x2;
    frame(fn::step_keeper_hold_turn_action);
    // Just the last entry is compared, so other entries of the same frame do not matter here.
    EXPECT_EQ(take().back(), "action 36");
}

TEST_F(KeeperHolding, AnimationChainFollowsItsRecords) {
    RoutineStub after = recorder(fn::func_8024ED6C_ovl_4A9360, "after chain %u", 0);
    // Traced from a draw of 2: record 2 plays 502 and points to 1, record 1 plays 501 and points
    // to 0, and that 0 ends the chain with action 33 and the call that follows it.
    const uint16_t links[][2] = {{500, 0}, {501, 0}, {502, 1}};
    for (uint32_t i = 0; i < 3; i++) {
        put_u16(chain + 4 * i, links[i][0]);
        put_u16(chain + 4 * i + 2, links[i][1]);
    }
    // Facing the opponents' end (their angle + pi: 0), the first record is drawn at random.
    match.side(1).reference_ball_angle() = pi;
    match.script_draws({2});
    f.facing() = 0.1f;
    frame(fn::step_keeper_hold_animation_chain_action);
    EXPECT_EQ(take(), Log{"anim 502"});
    frame(fn::step_keeper_hold_animation_chain_action, 1);
    EXPECT_EQ(take(), Log{"anim 501"});
    frame(fn::step_keeper_hold_animation_chain_action, 1);
    EXPECT_EQ(take(), (Log{"action 33", "after chain " + std::to_string(f.addr())}));
    // Facing elsewhere the chain starts at record 0; a steering player ends it at once.
    f.action_step() = 0;
    // +0xCC holds the chain's position. It is cleared with the sub-state so that the second run
    // does not go on from where the first one stopped.
    put_u16(f.addr() + 0xCC, 0);
    f.facing() = 2.0f;
    const us::control_record c = human_keeper();
    f.control_flags() |= 0x40;
    c.flags() = 0;
    frame(fn::step_keeper_hold_animation_chain_action);
    // Both entries come from one frame without an event: record 0 is started and then the steering
    // ends the action. The call made at the natural end of the chain is absent.
    EXPECT_EQ(take(), (Log{"anim 500", "action 33"}));
    support::FatalThrowScope fatal;
    // Position 6 is outside what the action accepts; on the end event it stops with a fatal error
    // naming the action.
    put_u16(f.addr() + 0xCC, 6);
    EXPECT_FATAL(frame(fn::step_keeper_hold_animation_chain_action, 1), 1, "step_keeper_hold_animation_chain_action");
}

// Covers the first frame's set-up, the release at event 2, and the ways out to action 5.
TEST_F(KeeperHolding, DropPutsTheBallDownAtEventTwo) {
    RoutineStub launch = recorder(fn::launch_ball_from_player, "launch %u", 0);
    const std::string me = std::to_string(f.addr());
    // The high bits are set beforehand to show that the first frame stores 1 over the whole word
    // and does not merely add a bit.
    f.flags_c4() = 0xFFFF0000u;
    f.flags_e8() = 0x40;
    // Bit 0x40 marks the ball as held, and 0x1 is there to show that the release clears the held
    // bit and leaves its neighbours alone.
    ball().flags_b() = 0x41;
    frame(fn::step_keeper_drop_ball_action);
    EXPECT_EQ(f.flags_c4(), 1u) << "the whole word";
    EXPECT_EQ(take(), Log{"anim 417"});
    frame(fn::step_keeper_drop_ball_action, 2);
    EXPECT_EQ(take(), Log{"launch " + me});
    EXPECT_EQ(f.flags_e8(), 0u);
    EXPECT_EQ(ball().flags_b(), 0x1u);
    EXPECT_EQ(ball().kick_type(), 30);
    // Suppressed, nothing leaves his hands; a settled ball or the animation's end: action 5.
    f.control_flags() = 0x8000;
    // A running touch countdown holds back the change to action 5 even though the ball already
    // counts as settled. With the countdown at 0 the same flag ends the action.
    f.touch_countdown() = 3;
    ball().flags_a() = 0x2;
    frame(fn::step_keeper_drop_ball_action, 2);
    EXPECT_EQ(take(), Log{});
    f.touch_countdown() = 0;
    frame(fn::step_keeper_drop_ball_action);
    EXPECT_EQ(take(), Log{"action 5"});
    ball().flags_a() = 0;
    frame(fn::step_keeper_drop_ball_action, 1);
    EXPECT_EQ(take(), Log{"action 5"});
}

// Between the two rectangles the keeper alone is set on the inner limit of the axis that was
// passed. Beyond both, the ball is set on the inner limit and the keeper is placed again from its
// new position, using the bearing and distance he had.
TEST_F(KeeperHolding, CarryKeepsBallAndKeeperInTheArea) {
    struct Case {
        const char* name;
        uint16_t holding;
        float ball_z, ball_x;
        // For a ball at z = -330, past the outer -340, the ball goes to -344 and the keeper to
        // -344 - 10 = -354. At x = -180 the ball goes to (-400, -165) and he stands at (-410,
        // -165), since his offset lies along z.
        float want_ball_z, want_ball_x, keeper_z, keeper_x;
    } cases[] = {
        {"inside", 0x40, -400.0f, 0.0f, -400.0f, 0.0f, -399.0f, 0.0f},
        {"not holding", 0, -330.0f, 0.0f, -330.0f, 0.0f, -399.0f, 0.0f},
        {"past z max, inside the outer bounds", 0x40, -341.0f, 0.0f, -341.0f, 0.0f, -344.0f, 0.0f},
        {"past x max, inside the outer bounds", 0x40, -400.0f, 168.0f, -400.0f, 168.0f, -399.0f, 165.0f},
        {"past z max and the outer bounds", 0x40, -330.0f, 0.0f, -344.0f, 0.0f, -354.0f, 0.0f},
        {"past x min and the outer bounds", 0x40, -400.0f, -180.0f, -400.0f, -165.0f, -410.0f, -165.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.pos_z() = -400.0f;
        f.pos_x() = 0.0f;
        // One unit of movement a frame, which gives the -399 expected wherever his z is not
        // corrected.
        f.vel_z() = 1.0f;
        f.vel_x() = 0.0f;
        // Without the 0x40 bit he does not hold the ball, and neither position is corrected, as
        // the row with the ball at -330 shows.
        f.flags_e8() = c.holding;
        f.ball_bearing() = pi; // the keeper stands 10 behind the ball (towards -z)
        f.ball_distance() = 10.0f;
        ball().pos_z() = c.ball_z;
        ball().pos_x() = c.ball_x;
        frame(fn::step_keeper_carry_in_area_action);
        EXPECT_FLOAT_EQ(ball().pos_z(), c.want_ball_z);
        EXPECT_FLOAT_EQ(ball().pos_x(), c.want_ball_x);
        EXPECT_NEAR(f.pos_z(), c.keeper_z, 1e-4);
        EXPECT_NEAR(f.pos_x(), c.keeper_x, 1e-4);
    }
}

// The expected table comes from running the general step routine with hand-computed arguments, so
// this checks the scaling by the rating and not the table's own arithmetic.
TEST_F(KeeperHolding, ThrowStepsGrowWithTheRating) {
    float rating = 52.5f;
    RoutineStub biased{fn::compute_player_rating_biased, [&](uint8_t*, recomp_context* ctx) {
                           EXPECT_EQ(ctx->r5, 0x21u) << "his data byte +0x21";
                           recomp::write_result(ctx, rating);
                       }};
    // The byte's value equals its offset, so the check in the stub shows that this byte was read
    // and passed on.
    put_u8(MatchState::member(0, 0) + 0x21, 0x21);
    constexpr uint32_t got = 0x80730000, want = 0x80730100;
    run(fn::fill_keeper_throw_polar_steps, f.addr(), got);
    // q = 52.5 / 105 = 0.5: steps of (0.5 x 0.016666 + 0.28070158, 0.5 x 0.008333 + 0.061403472).
    run(fn::fill_polar_steps_20, 3.3333f, 2.08333f, 0.5f * 0.016666f + 0.28070158f, 0.5f * 0.008333f + 0.061403472f,
        want);
    // Compared as raw words, so even a difference in the last bit of a float fails. The
    // multiplications and additions must therefore stay in single precision and in this order.
    for (uint32_t i = 0; i < 20; i++)
        EXPECT_EQ(u32(got + 4 * i), u32(want + 4 * i)) << i;
}

// The distribution action runs in sub-states: 0 picks the kind and the receiver, 1 turns him and
// starts the kind's animation, 2 is the run-up with the release at event 2. Tests set the
// sub-state directly to enter at any of these. The stubs are members, so they stay in place for
// the whole test.
class KeeperRelease : public KeeperHolding {
protected:
    KeeperRelease() {
        for (uint32_t k = 0; k < 6; k++) {
            const uint32_t a = releases + 16 * k;
            // Consecutive animation numbers tell the kinds apart in the log: kind 1 plays 151 and
            // kind 4 plays 154. The rest of the record is the run-up: gain 0.5 a frame before
            // frame 5, lose 0.25 a frame from frame 10.
            put_u16(a, static_cast<uint16_t>(150 + k));
            put_u16(a + 2, 5);
            put_f32(a + 4, 0.5f);
            put_u16(a + 8, 10);
            put_f32(a + 12, 0.25f);
        }
        f.flags_e8() = 0x40;
        ball().holder() = f.addr();
        // An aimed release copies this bearing into the keeper's direction, which tells it apart
        // from the direction of 2 set before.
        mate.ball_bearing() = 0.5f;
    }
    void release_flags(uint16_t v) { f.button_events() = v; }
    // The kind is read as a signed halfword. It is written in sub-state 0 and read again in the
    // later ones.
    int16_t kind() { return static_cast<int16_t>(u16(f.addr() + 0xCE)); }
    us::match_figure mate = match.fig(0, 5);
    uint32_t receiver = 0;
    // The stub reads the member when it is called, so a test can change the receiver between
    // frames without installing a new stub.
    RoutineStub target{fn::choose_pass_target_figure,
                       [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, receiver); }};
    RoutineStub hold{fn::advance_player_hold_counter};
    RoutineStub nothing = recorder(fn::do_nothing_in_match_logic, "nothing %u", 0);
    // Logs the second argument, the receiver, where the other recorders log the first.
    RoutineStub aimed = recorder(fn::launch_ball_with_rating_spread, "aimed to %u", 1);
    RoutineStub flight = recorder(fn::plan_ball_flight_default, "flight %u", 0);
    RoutineStub biased{fn::compute_player_rating_biased,
                       [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 50.0f); }};
};

// Flag 0x4 asks for a receiver; if none is found the remaining flags decide. 0x1 then gives kind
// 3, and otherwise the player's own kind is 4 or 5 by his data byte at +0x10.
TEST_F(KeeperRelease, KindByReceiverDistanceAndFlags) {
    struct Case {
        const char* name;
        uint16_t flags;
        bool found;
        float distance;
        // The own kind changes between 0x7F (kind 4) and 0x80 (kind 5). A foot value of 49 mirrors
        // the animation and 50 does not.
        uint8_t kick_byte, foot;
        int16_t kind;
        uint32_t mirrored;
    } cases[] = {
        {"aimed, 79", 0x4, true, 79.0f, 0, 60, 0, 0},
        {"aimed, 80", 0x4, true, 80.0f, 0, 60, 1, 0},
        {"aimed, 159", 0x4, true, 159.0f, 0, 60, 1, 0},
        {"aimed, 160", 0x4, true, 160.0f, 0, 60, 2, 0},
        {"fixed", 0x1, false, 0.0f, 0, 60, 3, 0},
        {"his own", 0, false, 0.0f, 0x7F, 60, 4, 0},
        {"his own, left-footed", 0x8, false, 0.0f, 0, 49, 4, 0x10},
        {"his run-up kick", 0, false, 0.0f, 0x80, 50, 5, 0},
        {"aimed at nobody, fixed", 0x5, false, 0.0f, 0, 60, 3, 0},
        {"aimed at nobody", 0x4, false, 0.0f, 0x80, 40, 5, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.action_step() = 0;
        // Cleared so that a receiver from the row before cannot pass for one found in this row.
        put_u32(f.addr() + 0xD8, 0);
        f.direction() = 2.0f;
        // The mirror bit starts set to show both effects: kinds 4 and 5 rewrite it from the foot
        // value, while kinds 0 to 3 leave it as it was.
        model().flags() = 0x10;
        release_flags(c.flags);
        receiver = c.found ? mate.addr() : 0;
        mate.ball_distance() = c.distance;
        put_u8(MatchState::member(0, 0) + 0x10, c.kick_byte);
        put_u8(MatchState::member(0, 0) + 0x2A, c.foot);
        frame(fn::step_keeper_distribution_action);
        EXPECT_EQ(take(), Log{"anim 142"});
        EXPECT_EQ(kind(), c.kind);
        EXPECT_EQ(u32(f.addr() + 0xD8), receiver);
        EXPECT_FLOAT_EQ(f.direction(), c.found ? 0.5f : 2.0f);
        EXPECT_EQ(model().flags() & 0x10, c.kind >= 4 ? c.mirrored : 0x10u);
    }
    // At restarts the kind comes from the figure's random bit: fixed, or his own with mark 0x8.
    match.phase(9);
    put_u8(MatchState::member(0, 0) + 0x10, 0);
    for (const uint16_t bits : {1, 2}) {
        f.action_step() = 0;
        f.random_bits() = bits;
        // At a restart this aimed flag is replaced: random bits of 1 store 0x1 and give kind 3,
        // and bits of 2 store 0x8 and give kind 4.
        release_flags(0x4);
        frame(fn::step_keeper_distribution_action);
        EXPECT_EQ(f.button_events(), (bits & 1) != 0 ? 0x1 : 0x8);
        EXPECT_EQ(kind(), (bits & 1) != 0 ? 3 : 4);
    }
    // Drops the animations logged by the two restarts, so the next comparisons begin with an empty
    // log.
    take();
    // Turned to his direction, he starts the kind's animation (his own kinds call the empty cue).
    const std::string me = std::to_string(f.addr());
    for (const int16_t k : {1, 4}) {
        f.action_step() = 1;
        f.facing() = 0.0f;
        f.direction() = 0.1f;
        f.speed() = 3.0f;
        put_u16(f.addr() + 0xCE, static_cast<uint16_t>(k));
        frame(fn::step_keeper_distribution_action);
        EXPECT_EQ(f.action_step(), 2);
        // The speed of 3 is cleared when the animation starts, so the run-up builds up from
        // standing.
        EXPECT_EQ(f.speed(), 0.0f);
        EXPECT_EQ(take(), k == 4 ? (Log{"anim 154", "nothing " + me}) : Log{"anim 151"});
    }
    support::FatalThrowScope fatal;
    f.action_step() = 1;
    // The records end at kind 5, so kind 6 has no animation to start and ends fatally.
    put_u16(f.addr() + 0xCE, 6);
    EXPECT_FATAL(frame(fn::step_keeper_distribution_action), 1, "step_keeper_distribution_action");
}

// An aimed release goes through the launch with a rating spread and sets kick flag 1. The others
// plan a default flight, set kick flag 2 and lock contact for 10. Each clears the held bit on
// keeper and ball.
TEST_F(KeeperRelease, ReleaseAtEventTwo) {
    support::SoundRequestLog plain(fn::request_sound);
    std::vector<uint32_t> panned;
    RoutineStub pan{fn::request_sound_panned,
                    [&](uint8_t*, recomp_context* ctx) { panned.push_back(static_cast<uint32_t>(ctx->r4)); }};
    const std::string me = std::to_string(f.addr());
    struct Case {
        const char* name;
        uint16_t flags;
        uint32_t to;
        uint16_t kind;
        uint8_t phase;
        uint32_t mirror;
        Log log;
        uint16_t kick_flags;
        std::vector<uint32_t> sounds;
        // In these rows kinds 4 and 5 set 0x60000000, or 0x20000000 when the model is mirrored,
        // and kinds 0 and 3 set nothing. The ball gets 0x2 when the release carries mark 0x8.
        uint32_t c4, ball_b;
    } cases[] = {
        {"aimed", 0x4, 1, 0, 0, 0, {"aimed to " + std::to_string(MatchState::figure(0, 5))}, 1, {}, 0, 0},
        {"aimed at nobody", 0x4, 0, 4, 0, 0, {"flight " + me}, 2, {528}, 0x60000000, 0},
        {"fixed", 0x1, 0, 3, 0, 0, {"flight " + me}, 2, {}, 0, 0},
        {"his own, marked", 0x8, 0, 4, 0, 0x10, {"flight " + me}, 2, {528}, 0x20000000, 0x2},
        {"after a goal", 0, 0, 5, 10, 0, {"flight " + me}, 2, {}, 0x60000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panned.clear();
        match.phase(c.phase);
        f.action_step() = 2;
        // The release adds to these words, so they are reset for each row; left over bits would
        // hide a missing store.
        f.flags_c4() = 0;
        f.flags_e8() = 0x40;
        f.control_flags() = 0;
        ball().flags_b() = 0x40;
        ball().kick_flags() = 0;
        release_flags(c.flags);
        put_u32(f.addr() + 0xD8, c.to != 0 ? mate.addr() : 0);
        put_u16(f.addr() + 0xCE, c.kind);
        model().flags() = c.mirror;
        frame(fn::step_keeper_distribution_action, 2);
        EXPECT_EQ(take(), c.log);
        EXPECT_EQ(f.flags_e8() & 0x40, 0);
        EXPECT_EQ(ball().flags_b(), c.ball_b);
        EXPECT_EQ(ball().kick_type(), 23);
        EXPECT_EQ(ball().kick_flags(), c.kick_flags);
        EXPECT_EQ(panned, c.sounds);
        EXPECT_EQ(f.flags_c4(), c.c4);
        if (c.kick_flags == 2) {
            EXPECT_EQ(ball().contact_lock(), 10);
        }
    }
    EXPECT_TRUE(plain.ids().empty());
    // Still in sub-state 2, the end of the animation returns him to action 3.
    frame(fn::step_keeper_distribution_action, 1);
    EXPECT_EQ(take(), Log{"action 3"});
}

TEST_F(KeeperRelease, RunUpByTheKindsRecord) {
    // Kinds 0..4: +0.5 a frame before frame 5, -0.25 from frame 10 and never below 0.1.
    struct Case {
        // The limits are frame 5, where the gain has already stopped, and frame 10, where the loss
        // has begun. At frame 12, 0.2 - 0.25 would be -0.05, so the speed is held at 0.1.
        float frame, speed, after;
    } cases[] = {{4.9f, 1.0f, 1.5f}, {5.0f, 1.0f, 1.0f}, {10.0f, 1.0f, 0.75f}, {12.0f, 0.2f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        f.action_step() = 2;
        put_u16(f.addr() + 0xCE, 1);
        model().current_frame() = c.frame;
        f.speed() = c.speed;
        // Facing 0 is along +z, so the whole speed appears in the z velocity.
        f.facing() = 0.0f;
        frame(fn::step_keeper_distribution_action);
        EXPECT_FLOAT_EQ(f.speed(), c.after);
        EXPECT_FLOAT_EQ(f.vel_z(), c.after);
    }
    // An aimed keeper holding the ball turns towards his receiver.
    mate.pos_z() = -480.0f;
    // The receiver stands far out to his side, and the single frame turns him by pi/10
    // (0.31415927), not all the way.
    mate.pos_x() = 100.0f;
    put_u32(f.addr() + 0xD8, mate.addr());
    f.facing() = 0.0f;
    frame(fn::step_keeper_distribution_action);
    EXPECT_NEAR(f.facing(), 0.31415927f, 1e-5);
}

// The candidates are tried in order: the receiver, the side's designated figure, then a free
// teammate from the ranked list. One already under human control is passed over, and a computer
// keeper hands nothing on.
TEST_F(KeeperRelease, HumanControlGoesToTheCandidate) {
    std::vector<std::string> assigned;
    RoutineStub assign{fn::assign_control_to_player, [&](uint8_t*, recomp_context* ctx) {
                           assigned.push_back(std::to_string(static_cast<uint32_t>(ctx->r4)) + " to " +
                                              std::to_string(static_cast<uint32_t>(ctx->r5)));
                       }};
    uint32_t free_mate = MatchState::figure(0, 7);
    RoutineStub ranked{fn::find_free_teammate_in_ranked_list, [&](uint8_t*, recomp_context* ctx) {
                           // The list searched is the one at +0x6F4 in the keeper's own team
                           // record.
                           EXPECT_EQ(static_cast<uint32_t>(ctx->r5), MatchState::team(0) + 0x6F4);
                           recomp::write_result(ctx, free_mate);
                       }};
    const uint32_t record = MatchState::control(0);
    const uint32_t designated = MatchState::figure(0, 9);
    struct Case {
        const char* name;
        bool human, aimed, mate_human, designated_set, designated_human;
        // With 0 here the list search returns figure 7; with 1 it returns no figure.
        uint32_t found;
        std::vector<std::string> assigned;
    } cases[] = {
        {"the receiver", true, true, false, true, false, 0, {std::to_string(record) + " to " + std::to_string(MatchState::figure(0, 5))}},
        {"the designated figure", true, false, false, true, false, 0, {std::to_string(record) + " to " + std::to_string(designated)}},
        {"a human receiver is passed over", true, true, true, false, false, 0, {std::to_string(record) + " to " + std::to_string(MatchState::figure(0, 7))}},
        {"a human designated figure too", true, false, false, true, true, 0, {std::to_string(record) + " to " + std::to_string(MatchState::figure(0, 7))}},
        {"nobody free", true, false, false, false, false, 1, {}},
        {"a computer keeper", false, true, false, true, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assigned.clear();
        match.fig(0, 0).control_flags() = 0;
        match.fig(0, 5).control_flags() = c.mate_human ? 0x1 : 0;
        match.fig(0, 9).control_flags() = c.designated_human ? 0x1 : 0;
        if (c.human) {
            human_keeper();
        }
        // Suppresses the release itself, so the hand-over is seen alone. It is added after the
        // human set-up to keep the flags already there.
        f.control_flags() |= 0x8000;
        team().designated_figure() = c.designated_set ? designated : 0;
        free_mate = c.found != 0 ? 0 : MatchState::figure(0, 7);
        put_u32(f.addr() + 0xD8, c.aimed ? mate.addr() : 0);
        put_u16(f.addr() + 0xD0, 0);
        f.action_step() = 2;
        frame(fn::step_keeper_distribution_action, 2);
        frame(fn::step_keeper_distribution_action, 2); // only once
        EXPECT_EQ(assigned, c.assigned);
        EXPECT_EQ(take(), Log{}) << "nothing is released again";
    }
}

} // namespace
