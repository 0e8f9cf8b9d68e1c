// The team lines of the set-piece overlay: the line state machine's rows, the lateral shift, the
// attacking team through a scripted possession sequence, compactness, block fronts and tactic
// limits, tactic formations, zone values, and the bounds that hold over random play.
#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace lines_test {
namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

// Runs the match overlay's line and possession routines on hand-built team and ball records and
// checks the fields they leave behind. The base fixture drives `update_team_lines` directly with
// two line values. The derived one runs `update_team_in_possession` with an attacking side already
// named, so a test writes its inputs, calls `step()` and reads back both team records. Stubs stand
// in for the random draw, the clock seed, the block reset, the tactic update and the byte
// threshold, which makes results repeatable and calls countable. Depths are in each team's own
// frame, so one side's line appears negated in the other's record.
constexpr uint32_t countdown = 0x80276CE0;
constexpr uint32_t attacking_word = 0x802775D0;
constexpr uint32_t defending_word = 0x802775D4;
constexpr uint32_t release_z = us::match::ram::release_point_z.addr;
constexpr uint32_t zone_a = 0x802774F0;
// This lies 22 bytes after `zone_a`, inside the same 44-byte step, so one stride of 44 reaches
// both values of a zone.
constexpr uint32_t zone_b = 0x80277506;
constexpr uint32_t restart_phase = us::ram::restart_phase.addr;
constexpr uint32_t scene_mode = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t scene_byte = us::scene3d::ram::scene_number.addr;

class DefensiveLines : public us_test::MatchTest {
protected:
    // The lambda reads `threshold_value` when the routine is called, so a test can change the
    // member between steps and the next call returns the new number.
    RoutineStub threshold{fn::get_team_byte_threshold, [this](uint8_t*, recomp_context* ctx) {
                              recomp::write_result(ctx, threshold_value);
                          }};
    RoutineStub seed{fn::seed_random_from_time};
    RoutineStub block{fn::reset_team_block_ec8};
    RoutineStub decisions{fn::update_team_tactic};
    // Each call hands out the next integer from 0x12340000, so the low halves run 0, 1, 2 and show
    // which caller drew first.
    RoutineStub random{fn::get_random, [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, next_random++); }};
    support::FatalThrowScope fatal_throws;
    int32_t threshold_value = 76;
    uint32_t next_random = 0x12340000;

    // Zero offsets, modes and tactic codes keep the expected lines free of tactic adjustments; a
    // test that wants one sets it itself.
    DefensiveLines() {
        put_u8(scene_byte, 4);
        for (uint32_t s = 0; s < us::sides; s++) {
            const us::team_record t = team(s);
            t.rear_line_offset() = 0;
            t.reference_depth() = 0;
            t.team_mode() = 0;
            t.tactic_code() = 0;
            t.byte(0x05) = 0;
        }
        ball().last_touch() = MatchState::figure(0, 9);
    }
    us::team_record team(uint32_t s) const { return match.side(s); }
    us::match_ball ball() const { return match.the_ball(); }
    uint16_t state(uint32_t s) const { return team(s).set_piece_side(); }
    // Memory holds the line values as raw 16-bit words, and the cast brings back the sign: 0xFFC4
    // reads as -60.
    int16_t half(uint32_t s, uint32_t offset) const { return int16_t(u16(team(s).addr() + offset)); }
    void set_half(uint32_t s, uint32_t offset, int16_t v) { put_u16(team(s).addr() + offset, static_cast<uint16_t>(v)); }
    float last_possessor_z() const { return f32(ball().addr() + 0x50); }
    void lines(uint16_t l1, uint16_t l2) { run(fn::update_team_lines, team(0).addr(), team(1).addr(), l1, l2); }
    int16_t l1() const { return team(0).forward_line(); }
    // Side 1 stores the second line negated in its own frame, so an argument of 210 sits there as
    // -210 and is turned back here for comparison with what was passed in.
    int16_t l2() const { return static_cast<int16_t>(-team(1).forward_line()); }
    // Side 0 attacks +z and holds the ball at `from` that moved on to `to`.
    void held_step(float from, float to, int16_t depth) {
        match.give_ball(0, 9);
        match.fig(0, 9).pos_z() = to;
        put_f32(ball().addr() + 0x50, from);
        team(0).ball_forward_z() = depth;
    }
};

TEST_F(DefensiveLines, AHeldBallMovesTheAttackingLineWithALag) {
    // `from` and `to` only give the direction of travel, while `depth` decides how far the line
    // goes. The first two rows both move forward from -150: depth 300 brings the line to -10,
    // depth 100 only to -100.
    struct row {
        uint16_t state;
        float from;
        float to;
        int16_t depth;
        int16_t l1_before;
        int16_t l1_after;
    };
    const row rows[] = {
        {1, 0.0f, 10.0f, 300, -150, -10}, {1, 0.0f, 10.0f, 100, -150, -100}, {1, 10.0f, 0.0f, 20, -10, -40},
        {1, 10.0f, 0.0f, -200, -10, -150}, {2, 10.0f, 0.0f, -200, -300, -260}, {0, 0.0f, 0.0f, 20, -20, -150},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "state " << r.state << " depth " << r.depth << " L1 " << r.l1_before);
        team(0).set_piece_side() = r.state;
        // The two sides hold complementary states, 1 against 2, and 0 is shared by both.
        team(1).set_piece_side() = r.state == 1 ? 2 : r.state == 2 ? 1 : 0;
        team(0).second_possession() = 0;
        team(1).ball_forward_z() = 400;
        held_step(r.from, r.to, r.depth);
        lines(static_cast<uint16_t>(r.l1_before), 210);
        EXPECT_EQ(l1(), r.l1_after);
        // The fixture leaves `rear_line_offset` at 0, and the rear line then equals the forward
        // line.
        EXPECT_EQ(team(0).rear_line(), r.l1_after);
        // The step overwrites the kept z with the possessor's present one, which becomes the
        // starting point for measuring the next movement.
        EXPECT_EQ(last_possessor_z(), r.to);
        // The defending line stays within -350 and its offset at 350 at most.
        EXPECT_LE(l2(), 350);
        EXPECT_GE(team(1).rear_line(), -350);
    }
    // State 0 hands out the shapes once the ball is at depth 50.
    team(0).set_piece_side() = 0;
    // At depth 50 only the states change: the lines passed in, -40 and 300, come out as they were,
    // the second as -300 in side 1's frame.
    held_step(0.0f, 5.0f, 50);
    lines(static_cast<uint16_t>(-40), 300);
    EXPECT_EQ(state(0), 1);
    EXPECT_EQ(state(1), 2);
    EXPECT_EQ(l1(), -40);
    EXPECT_EQ(team(1).rear_line(), -300);
    // State 2 resets both to 0 once the ball is at depth -90.
    held_step(0.0f, 5.0f, -90);
    // The reset also replaces the lines: -40 and 300 give way to -150 and 210.
    team(0).set_piece_side() = 2;
    lines(static_cast<uint16_t>(-40), 300);
    EXPECT_EQ(state(0), 0);
    EXPECT_EQ(state(1), 0);
    EXPECT_EQ(l1(), -150);
    EXPECT_EQ(l2(), 210);
}

TEST_F(DefensiveLines, ALooseBallMustTravelOrWaitBeforeTheLinesMove) {
    team(0).set_piece_side() = 1;
    team(1).set_piece_side() = 2;
    team(1).ball_forward_z() = 400;
    team(0).ball_forward_z() = 120;
    // With neither a possessor nor a named figure the ball is loose. A travel of 200 from the kept
    // z of 0 and 18 steps since the kick are both too little, so in either state the lines stay at
    // the -70 and 250 passed in.
    for (const uint16_t state : {1, 2}) {
        team(0).set_piece_side() = state;
        ball().possessor() = 0;
        ball().named_figure(0) = 0;
        ball().steps_since_kick() = 18;
        ball().pos_z() = 200.0f;
        put_f32(ball().addr() + 0x50, 0.0f);
        lines(static_cast<uint16_t>(-70), 250);
        EXPECT_EQ(l1(), -70) << state;
        EXPECT_EQ(l2(), 250) << state;
        EXPECT_EQ(team(0).rear_line(), -70) << state;
        EXPECT_EQ(team(1).rear_line(), -250) << state;
    }
    // Just after a possession change the ball counts as moving forward whatever it does.
    team(0).set_piece_side() = 1;
    // The ball goes back from 100 to 0, yet the line advances from -150 to -10, just as it does
    // for a forward ball at depth 300. The seed count covers the three runs so far, of which one
    // seeds.
    put_u16(countdown, 2);
    held_step(100.0f, 0.0f, 300);
    lines(static_cast<uint16_t>(-150), 210);
    EXPECT_EQ(l1(), -10);
    EXPECT_EQ(seed.call_count(), 1u);
    // Side 1 attacks -z: a ball moving to -z moves forward for it.
    put_u16(countdown, 0);
    match.give_ball(1, 9);
    match.fig(1, 9).pos_z() = -10.0f;
    put_f32(ball().addr() + 0x50, 0.0f);
    team(1).set_piece_side() = 1;
    team(1).ball_forward_z() = 300;
    team(0).ball_forward_z() = 400;
    run(fn::update_team_lines, team(1).addr(), team(0).addr(), uint16_t(-150), uint16_t{210});
    EXPECT_EQ(team(1).forward_line(), -10);
}

TEST_F(DefensiveLines, LateralShiftFollowsTheBallAcross) {
    // The result depends on the shift before as well as on x: at 200 across, a start of 180 ends
    // at 140, while at -200 a start of 0 ends at -80. The sign follows x, as -30 turning into 30
    // at x = 100 shows. The halved value drops its fraction, 231 giving 115.
    struct shift {
        float x;
        int16_t before;
        int16_t after;
        int16_t half_after;
    };
    for (const shift c : {shift{59.9f, 80, 0, 0}, {-200.0f, 0, -80, -40}, {200.0f, 180, 140, 70}, {400.0f, 0, 231, 115},
                          {100.0f, -30, 30, 15}}) {
        team(0).set_piece_side() = 3;
        ball().pos_x() = c.x;
        put_u16(ball().addr() + 0xBA, static_cast<uint16_t>(c.before));
        lines(0, 0);
        EXPECT_EQ(int16_t(u16(ball().addr() + 0xBA)), c.after) << c.x;
        EXPECT_EQ(ball().lateral_shift(), c.half_after) << c.x;
    }
}

TEST_F(DefensiveLines, DepthsInTheTeamsFrameAndTheOffsetsBothWays) {
    struct mirror {
        uint32_t side;
        int32_t z;
        int16_t depth;
    };
    // Side 1 sees z negated, and the result is held within 509 either way: 600 becomes 509 for
    // side 0 and -509 for side 1, and -30 becomes 30 for side 1.
    for (const mirror c : {mirror{0, 600, 509}, {1, 600, -509}, {1, -30, 30}, {0, -510, -509}, {1, 509, -509}}) {
        EXPECT_EQ(int16_t(run<int32_t>(fn::get_team_forward_z, team(c.side).addr(), c.z)), c.depth) << c.side << " " << c.z;
    }
    // One call fills four fields. The first team gets both values as given and the second gets
    // them swapped and negated: -60 and 300 become -300 and 60.
    run(fn::store_team_line_offsets, team(1).addr(), team(0).addr(), int16_t{-60}, int16_t{300});
    EXPECT_EQ(team(1).forward_line(), -60);
    EXPECT_EQ(half(1, 0xE9A), 300);
    EXPECT_EQ(team(0).forward_line(), -300);
    EXPECT_EQ(half(0, 0xE9A), 60);
    // A zero team address has to end in a fatal error.
    EXPECT_FATAL(run(fn::update_team_lines, 0u, team(0).addr(), 0, 0), 1, "update_team_lines");
}

// Starts in open play with side 0 attacking, and with the attacking word and both possession
// fields in agreement, so a change seen after `step()` comes from what the test altered.
class LineAttackingTeam : public DefensiveLines {
protected:
    LineAttackingTeam() {
        put_u8(restart_phase, 0);
        put_u8(scene_mode, 0);
        put_u32(attacking_word, team(0).addr());
        team(0).possession() = 1;
        team(1).possession() = 0;
    }
    uint16_t step() { return static_cast<uint16_t>(run(fn::update_team_in_possession)); }
};

TEST_F(LineAttackingTeam, APossessionChangeResetsAndSettlesInTwoSteps) {
    match.give_ball(1, 5);
    // Possession is put back to side 0 after the ball goes to side 1, so that the step itself has
    // to notice the change.
    team(0).possession() = 1;
    team(1).possession() = 0;
    for (uint32_t s = 0; s < us::sides; s++) {
        // Non-zero values go in first so that the clearing can be seen. Of the control flags 0x301
        // only 0x300 is dropped; bit 0x1 must survive.
        team(s).byte(0xE4A) = 7;
        team(s).byte(0xE83) = 7;
        team(s).match_word() |= 0x20;
        match.fig(s, 3).control_flags() = 0x301;
    }
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(u32(attacking_word), team(1).addr());
    EXPECT_EQ(u32(defending_word), team(0).addr());
    EXPECT_EQ(team(1).possession(), 1);
    EXPECT_EQ(team(0).possession(), 0);
    for (uint32_t s = 0; s < us::sides; s++) {
        EXPECT_EQ(team(s).byte(0xE4A), 0);
        EXPECT_EQ(team(s).byte(0xE83), 0);
        EXPECT_EQ(team(s).match_word() & 0x20, 0u);
        EXPECT_EQ(team(s).flags_ea4() & 0x100000, 0x100000u);
        // Side 0 gets 0x0000 and side 1 0x0001, so side 0 draws first, although side 1 is the new
        // attacker.
        EXPECT_EQ(team(s).timing_bits(), s == 0 ? 0x0000 : 0x0001) << "the low half of the draw";
        EXPECT_EQ(match.fig(s, 3).control_flags(), 0x1);
    }
    EXPECT_EQ(block.call_count(), 2u);
    // The assertion stops the test before the two recorded calls are indexed. The new attacking
    // side is updated first, and the second argument matches the step's result: 2 here, 0 once
    // things have settled.
    ASSERT_EQ(decisions.call_count(), 2u);
    EXPECT_EQ(decisions.calls()[0].arg(0), team(1).addr());
    EXPECT_EQ(decisions.calls()[0].arg(1), 2u);
    EXPECT_EQ(decisions.calls()[1].arg(0), team(0).addr());
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(team(1).flags_ea4() & 0x100000, 0u) << "visible for the rest of one step only";
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(block.call_count(), 2u);
    EXPECT_EQ(decisions.calls().back().arg(1), 0u);
}

TEST_F(LineAttackingTeam, ALooseBallKeepsTheAttackersUntilItHasTravelled) {
    ball().last_touch() = MatchState::figure(1, 4);
    ball().possessor() = 0;
    ball().holder() = 0;
    ball().kicker() = 0;
    put_u16(release_z, 50);
    // Measured from the release point at 50, 150 and -50 are exactly 100 away and keep side 0
    // attacking; 151 is 101 away and hands the attack to the side of the last touch. It comes last
    // because it changes the attackers for what follows.
    for (const float z : {150.0f, -50.0f, 151.0f}) {
        ball().pos_z() = z;
        step();
        EXPECT_EQ(u32(attacking_word), z == 151.0f ? team(1).addr() : team(0).addr()) << z;
    }
    // During a stoppage the side awarded the restart attacks, whatever the last touch.
    put_u8(restart_phase, 4);
    put_u8(scene_mode, 4);
    // Side 1 concedes, so side 0 attacks although the last touch is still side 1's.
    ball().conceding_team() = team(1).addr();
    step();
    EXPECT_EQ(u32(attacking_word), team(0).addr());
    EXPECT_EQ(u16(us::match::ram::tracking_counter.addr), 0)
        << "the open-play step count holds at 0 while play is stopped";
}

TEST_F(LineAttackingTeam, CompactnessBlockFrontsAndTacticLimits) {
    put_u8(restart_phase, 11);
    struct compact {
        int16_t line0;
        int16_t line1;
        float c;
    };
    // The rows fit the size of the two rear lines' sum over 360, capped at 1: 90 + 0 gives 0.25,
    // 200 + 160 just reaches 1, and -600 counts by its size.
    for (const compact c : {compact{100, -100, 0.0f}, {200, 160, 1.0f}, {-300, -300, 1.0f}, {90, 0, 0.25f}}) {
        team(0).rear_line() = c.line0;
        team(1).rear_line() = c.line1;
        step();
        EXPECT_FLOAT_EQ(team(0).depth_factor(), c.c) << c.line0 << "+" << c.line1;
        EXPECT_EQ(team(1).depth_factor(), team(0).depth_factor());
    }
    struct front {
        int16_t defending_depth;
        int16_t line0;
        int16_t line1;
    };
    for (const front c : {front{100, 0, -200}, {-400, 100, 50}, {-175, -200, -300}, {0, 0, -500}, {-350, 300, 200}}) {
        team(1).ball_forward_z() = c.defending_depth;
        team(0).rear_line() = c.line0;
        team(1).rear_line() = c.line1;
        step();
        // Read after the step, because the fronts below are built with the factor of that same
        // step.
        const float compactness = team(0).depth_factor();
        // The reach falls evenly from 150 at depth 0 to 90 at -350 and is flat beyond both ends.
        // At -175 it is 120; with lines -200 and -300 the factor is 1, so the defending front is
        // -300 + 120 = -180 and the attacking one 180. A line of -500 at depth 0 gives -350, which
        // is held at -310, and the attacking front then stops at 290.
        const float reach = c.defending_depth > 0 ? 150.0f : c.defending_depth < -350 ? 90.0f : 150.0f + float(c.defending_depth) * 0.17142858f;
        const int32_t d = std::max(int32_t(float(c.line1) + reach * compactness), -310);
        EXPECT_EQ(team(1).base_line(), d) << c.defending_depth;
        EXPECT_EQ(team(0).base_line(), std::min(-d, 290)) << c.defending_depth;
    }
    // Tactic 5 of the defending side and tactic 4 of the attacking side.
    team(1).match_word() |= 0x40;
    team(1).tactic_code() = 5;
    team(0).match_word() |= 0x40;
    team(0).tactic_code() = 4;
    // Tactic 5 keeps the defending rear line at -250 or deeper, and its reach is 120 in place of
    // the 90 that depth -500 gives above. With a factor of 1, a line of -300 gives a front of
    // -180, and a line of 0, pushed back to -250, gives -130. Tactic 4 puts the attacking rear
    // line at -150 despite a forward line of 40.
    for (const int16_t own : {int16_t(-300), int16_t(0), int16_t(-100)}) {
        team(1).forward_line() = own;
        team(1).rear_line_offset() = 0;
        team(0).forward_line() = 40;
        team(1).ball_forward_z() = -500;
        step();
        EXPECT_EQ(team(1).rear_line(), std::min<int32_t>(own, -250));
        EXPECT_EQ(team(0).rear_line(), -150);
        const float c = team(0).depth_factor();
        const int32_t limited = std::max(int32_t(float(team(1).rear_line()) + 120.0f * c), -350);
        EXPECT_EQ(team(1).base_line(), limited >= -99 ? -100 : limited) << own;
        EXPECT_LE(team(0).base_line(), 60);
    }
}

TEST_F(LineAttackingTeam, TacticFormationsNeedEveryRoleToAgree) {
    const us::team_record t = team(0);
    t.formation_index() = 2;
    // A formation takes 66 bytes, eleven entries of 6, with the role in the low two bits of byte
    // 4. Figure 7's entry therefore starts 42 bytes in.
    const uint32_t base = t.addr() + 0x7F4 + 66 * 2;
    const uint32_t tactic = t.addr() + 0x7F4 + 66 * 20;
    for (uint32_t i = 0; i < 11; i++) {
        put_u8(base + 6 * i + 4, static_cast<uint8_t>(i % 3));
        put_u8(tactic + 6 * i + 4, static_cast<uint8_t>(0x40 | (i % 3)));
    }
    t.match_word() |= 0x40;
    t.tactic_code() = 20;
    run(fn::func_80275ED0_ovl_4E23D0, t.addr());
    EXPECT_EQ(match.fig(0, 7).position_record(), tactic + 42) << "roles agree in their low two bits";
    EXPECT_EQ(t.byte(0x05), 20);
    t.tactic_code() = 3;
    run(fn::func_80275ED0_ovl_4E23D0, t.addr());
    EXPECT_EQ(match.fig(0, 7).position_record(), base + 42) << "back to the base formation";
    // A single differing role is enough to refuse the whole tactic formation, so this one entry
    // sends the figures back to the base.
    put_u8(tactic + 4, 1);
    t.tactic_code() = 20;
    run(fn::func_80275ED0_ovl_4E23D0, t.addr());
    EXPECT_EQ(match.fig(0, 0).position_record(), base) << "the goalkeeper's role differs";
    // With bit 0x40 cleared the tactic code of 20 no longer counts, and the mode returns to 0.
    t.match_word() &= ~0x40u;
    run(fn::func_80275ED0_ovl_4E23D0, t.addr());
    EXPECT_EQ(t.team_mode(), 0);
    // 20 was usable as a formation number above; 21 has to end in a fatal error.
    t.formation_index() = 21;
    t.match_word() |= 0x40;
    EXPECT_FATAL(run(fn::func_80275ED0_ovl_4E23D0, t.addr()), 1, "func_80275ED0_ovl_4E23D0");
}

TEST_F(LineAttackingTeam, ZoneValuesAreClampedToTheirRange) {
    put_u8(restart_phase, 11);
    for (uint32_t i = 0; i < 3; i++) {
        // The table bytes are signed, so the negative values are stored as their bit patterns.
        put_u8(zone_a + 44 * i, i == 0 ? 127 : static_cast<uint8_t>(-128));
        put_u8(zone_b + 44 * i, i == 0 ? static_cast<uint8_t>(-128) : i == 1 ? 100 : static_cast<uint8_t>(-30));
    }
    struct zone_case {
        int32_t threshold;
        uint16_t a[3];
        uint16_t b[3];
    };
    // The second set fits the table value plus half the threshold plus 20, held within 0 to 127.
    // For -30, threshold 76 gives -30 + 38 + 20 = 28 and 255 gives 117, while 100 stops at 127.
    // The first set sits at its limits for these three thresholds.
    for (const zone_case c : {zone_case{255, {127, 0, 0}, {19, 127, 117}}, {20, {127, 0, 0}, {0, 127, 0}},
                              {76, {127, 0, 0}, {0, 127, 28}}}) {
        threshold_value = c.threshold;
        step();
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_EQ(team(0).run_threshold_out(i), c.a[i]) << c.threshold << " zone " << i;
            EXPECT_EQ(team(0).run_threshold_in(i), c.b[i]) << c.threshold << " zone " << i;
        }
    }
}

TEST_F(LineAttackingTeam, BoundsHoldOverRandomPlay) {
    // The fixed seed makes a failing step reproducible, but adding, removing or reordering a draw
    // changes the play from there on.
    std::mt19937 random_play(15401);
    for (int n = 0; n < 3000; n++) {
        const uint32_t r = random_play();
        const uint8_t phase = static_cast<uint8_t>(r % 7 == 0 ? r % 14 : 0);
        put_u8(restart_phase, phase);
        put_u8(scene_mode, static_cast<uint8_t>(r % 3 == 0 ? phase : 0));
        // The range of -700 to 699 goes past the 509 limit on purpose, so the clamped depth is
        // exercised at both ends.
        const float z = float(int32_t(random_play() % 1400) - 700);
        const float x = float(int32_t(random_play() % 800) - 400);
        ball().pos_z() = z;
        ball().pos_x() = x;
        ball().restart_z() = static_cast<int16_t>(int32_t(random_play() % 1018) - 509);
        ball().steps_since_kick() = static_cast<uint16_t>(random_play() % 40);
        const uint32_t side = random_play() % 2;
        // Slots 1 to 10 leave out slot 0, the goalkeeper.
        const uint32_t slot = 1 + random_play() % 10;
        ball().last_touch() = MatchState::figure(side, slot);
        ball().possessor() = random_play() % 3 == 0 ? MatchState::figure(side, slot) : 0;
        match.fig(side, slot).pos_z() = z;
        ball().conceding_team() = team(random_play() % 2).addr();
        for (uint32_t s = 0; s < us::sides; s++) {
            const us::team_record t = team(s);
            // The positioning code's ball depth of the step.
            t.ball_forward_z() = static_cast<int16_t>(run<int32_t>(fn::get_team_forward_z, t.addr(), static_cast<int32_t>(z)));
            t.tactic_code() = static_cast<uint8_t>(random_play() % 17);
            t.match_word() = (t.match_word() & ~0x40u) | (random_play() % 2 == 0 ? 0x40u : 0u);
            t.reference_depth() = static_cast<int16_t>(int32_t(random_play() % 200) - 100);
        }
        threshold_value = int32_t(random_play() % 256);
        step();
        SCOPED_TRACE(testing::Message() << "step " << n);
        // The two words are read after the step because it may have swapped the sides.
        const us::team_record a(rdram, u32(attacking_word), "test");
        const us::team_record d(rdram, u32(defending_word), "test");
        for (uint32_t s = 0; s < us::sides; s++) {
            ASSERT_GE(team(s).ball_forward_z(), -509);
            ASSERT_LE(team(s).ball_forward_z(), 509);
            ASSERT_GE(team(s).depth_factor(), 0.0f);
            ASSERT_LE(team(s).depth_factor(), 1.0f);
        }
        // The bound is -350 and not -310, because the random tactic codes include 5, whose front
        // may lie that deep.
        ASSERT_GE(d.base_line(), -350);
        ASSERT_LE(a.base_line(), 290);
        ASSERT_EQ(a.possession(), 1);
        ASSERT_EQ(d.possession(), 0);
        ASSERT_LE(u16(countdown), 2);
    }
}

} // namespace
} // namespace lines_test
