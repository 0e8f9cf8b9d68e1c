// The off-ball step: the receiver guard over a run of frames, the tackle from behind condition by
// condition, the behaviour-code filter, close marking on alternate frames per team, and the
// challenge bit a closing-down request leaves, by strategy.
#include <gtest/gtest.h>

#include <algorithm>

#include "openplay_test.hpp"
#include "us_common/match.hpp"

namespace {

using namespace openplay_test;

// The level tables sit close together, so a stray index lands in a neighbour: six rows of 40 bytes
// run from 0x801FAF70 up to 0x801FB060, just below the tackle limits.
constexpr uint32_t level_rows = 0x801FAF70;
constexpr uint32_t tackle_limits = 0x801FB064;
constexpr uint32_t sliding_limits = 0x801FB06C;
constexpr uint32_t marking_limits = 0x801FB390;

class OffBallStep : public OpenPlayTest {
protected:
    OffBallStep() {
        on(fn::run_player_behaviour_step, "behaviour");
        on(fn::update_player_target_bearing, "bearing");
        on(fn::is_ball_player_turning_back, "turning back", turning_back);
        on(fn::try_challenge_possessor, "challenge", challenge);
        // Shares its answer with the possessor challenge above; a test tells the two branches
        // apart by the logged name.
        on(fn::can_meet_loose_ball, "loose ball", challenge);
        on(fn::is_standing_or_still, "settled");
        on(fn::is_in_cover_window, "cover");
        on(fn::ramp_run_speed_by_tactic, "run speed");
        on(fn::next_lfsr16, "lfsr", draw);
        on(fn::set_target_between_point_and_goal, "target");
        on(fn::classify_point_against_side_rect, "side rect", [](recomp_context*) { return 1u; });
        // The second argument goes into the log text, so a test can tell a call made with 1 from
        // one made with 0.
        on(fn::decide_marking_request, [](recomp_context* ctx) { return "marking " + a1_of(ctx); }, marking);
        // Every level row: no faster run, close marking only by the frame test.
        for (uint32_t level = 0; level < 6; level++) {
            const uint32_t row = level_rows + 40 * level;
            put_u16(row + 0x08, 0xFFFF);
            put_u16(row + 0x0A, 0xFFFF);
            // With both limits at 1, a draw of 0 passes and a draw of 1 already fails, which lets
            // a single bit of the holder's random word decide a tackle row.
            put_u8(tackle_limits + level, 1);
            put_u8(sliding_limits + level, 1);
            // The limit is a count of frames since the kick and is exclusive: the marking rows are
            // refused at exactly 100.
            put_u16(marking_limits + 2 * level, 100);
        }
        // The double at 0x801FB3B0 is not set here; the loose ball test writes it before it relies
        // on the turn.
        put_f64(0x801FB3A0, 0.5);
        put_f64(0x801FB3A8, 1.0);
        put_f64(0x801FB3B8, 1.0);
    }
    // Empties the log first, so what a test takes afterwards belongs to this step alone. Returns
    // the request bits the step answers with.
    uint32_t step(const us::match_figure& f) {
        calls.take();
        return run(fn::position_off_ball_figure, f.addr());
    }

    // The ball player turns back by default because the tackle needs it; the zeros keep the other
    // branches from asking for anything until a test wants them to.
    uint32_t turning_back = 1, challenge = 0, draw = 0, marking = 0;
};

TEST_F(OffBallStep, ElevenReceiverChangesSendEveryoneAtTheBall) {
    ball_at(12.5f, -40.75f);
    ball().steps_since_kick() = 15;
    // The keepers hold the decisions, so a figure past the guard stops at once.
    fig(0, 0).flags_e8() = 0x40;
    fig(1, 0).flags_e8() = 0x40;
    const us::match_figure a = fig(0, 5), b = fig(0, 6), watcher = fig(1, 8), mate = fig(0, 3);
    ball().named_figure(0) = a.addr();
    // Gives the guard its starting receiver, so the loop's first switch, to the other figure, is
    // change 1.
    EXPECT_EQ(step(watcher), 0u);
    for (int change = 1; change <= 11; change++) {
        ball().named_figure(0) = (change & 1) ? b.addr() : a.addr();
        step(watcher);
        // Ten changes still leave the figure to its behaviour step; the eleventh also brings the
        // bearing update, the sign that the guard has taken over.
        EXPECT_EQ(calls.take(), (change <= 10 ? Log{"behaviour"} : Log{"behaviour", "bearing"})) << change;
    }
    // One figure from each team, with no further receiver change: the count stays up and applies
    // to both sides. The speed is zeroed first so that 2.28 must come from the step. Targets are
    // cut toward zero, so -40.75 gives -40 and not -41.
    for (const us::match_figure& f : {watcher, mate}) {
        f.speed_limit() = 0.0f;
        EXPECT_EQ(step(f), 0u);
        EXPECT_EQ(f.target_z(), -40);
        EXPECT_EQ(f.target_x(), 12);
        EXPECT_EQ(f.speed_limit(), 2.28f);
    }
    // A receiver of the other team starts the count again; so does the ball's sixteenth frame.
    ball().named_figure(0) = fig(1, 2).addr();
    step(watcher);
    EXPECT_EQ(calls.take(), (Log{"behaviour"}));
    EXPECT_EQ(u16(0x801FB078), 0);
    // Puts the count straight at the guard's threshold, so only the frame test can hold it off: 15
    // steps since the kick let the guard act above, 16 do not.
    put_u16(0x801FB078, 11);
    ball().steps_since_kick() = 16;
    step(watcher);
    EXPECT_EQ(calls.take(), (Log{"behaviour"}));
}

// Sets up a figure for which the whole tackle test passes, so that each refusing row can break one
// condition and blame the zero answer on it.
class TackleFromBehind : public OffBallStep {
protected:
    TackleFromBehind() {
        // Side 0's ball player deep on the right, level with side 1's figure at its shoulder.
        match.place(0, 9, 250.0f, 400.0f);
        // The x of 230 lies between the two side bounds, above 200 and below the holder's 250 + 5
        // = 255.
        match.place(1, 5, 230.0f, 395.0f);
        ball().holder() = holder().addr();
        // Action 22 is the sliding case, which takes a second draw from higher bits of the
        // holder's random word: 0x10 leaves the first draw at 0 but makes the second one reach its
        // limit of 1.
        holder().action_id() = 22;
        holder().random_bits() = 0;
        f().ball_distance() = 30.0f;
        f().ball_bearing() = 0.0f;
        // Against a ball bearing of 0 this is a gap of pi, the figure's back squarely to the ball.
        // The rows show that gaps of pi / 2 and 2.0 are too small.
        f().facing() = pi;
        f().speed() = 2.0f;
        // Behaviour 0 is not a positioning one, so no challenge or marking request can mix with
        // the tackle's 0x2000.
        f().behaviour() = 0;
    }
    us::match_figure f() const { return fig(1, 5); }
    us::match_figure holder() const { return fig(0, 9); }
};

TEST_F(TackleFromBehind, EveryConditionHolds) {
    struct Row {
        const char* name;
        std::function<void()> change;
        uint32_t answer;
    };
    const Row rows[] = {
        {"all hold", [] {}, 0x2000},
        {"the holder's draw reaches the level's limit", [this] { holder().random_bits() = 1; }, 0},
        {"45 from the ball", [this] { f().ball_distance() = 45.0f; }, 0},
        {"facing the ball at a right angle", [this] { f().facing() = pi / 2; }, 0},
        {"facing inside the window",
         [this] {
             // Both angles are exact in binary and differ by 2.0, so this tests the gap between
             // them and not the facing alone.
             f().facing() = 0.75f;
             f().ball_bearing() = 2.75f;
         },
         0},
        {"|x| 200", [this] { match.place(1, 5, -200.0f, 395.0f); }, 0},
        {"|x| as wide as the holder's x + 5", [this] { match.place(1, 5, 255.0f, 395.0f); }, 0},
        {"the ball player not turning back", [this] { turning_back = 0; }, 0},
        {"speed 1.8", [this] { f().speed() = 1.8f; }, 0},
        {"the holder at 350", [this] { match.place(0, 9, 250.0f, 350.0f); }, 0},
        {"a sliding holder's second draw", [this] { holder().random_bits() = 0x10; }, 0},
        {"a shielding holder without a timer",
         [this] { holder().action_id() = 7; }, 0x2000},
        {"a shielding holder turning",
         [this] {
             // Action 7 alone passes in the row before; request bit 0x2 is what refuses the tackle
             // here.
             holder().action_id() = 7;
             holder().request_flags() = 0x2;
         },
         0},
        {"a timer with the ball near",
         [this] {
             // With the timer running, the holder's own distance to the ball decides, with 25 as
             // an exclusive bound: 24.9 passes and 25.0 does not.
             holder().action_id() = 3;
             holder().request_timer() = 5;
             holder().ball_distance() = 24.9f;
         },
         0x2000},
        {"a timer with the ball 25 away",
         [this] {
             holder().action_id() = 3;
             holder().request_timer() = 5;
             holder().ball_distance() = 25.0f;
         },
         0},
        {"the possessor when no one holds",
         [this] {
             // The ball player is looked up in order: holder, then possessor, then reception
             // figure. Each of these rows clears the earlier sources so that the next one is
             // reached.
             ball().holder() = 0;
             ball().possessor() = holder().addr();
         },
         0x2000},
        {"the reception figure when no one has the ball",
         [this] {
             ball().holder() = 0;
             put_u32(reception_figure, holder().addr());
         },
         0x2000},
        {"no ball player", [this] { ball().holder() = 0; }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        // Cleared before the step so that bit 0x4 can only come from this row; it must appear
        // together with the 0x2000 answer.
        f().control_flags() = 0;
        EXPECT_EQ(step(f()), row.answer);
        EXPECT_EQ(f().control_flags() & 0x4, row.answer != 0 ? 0x4 : 0);
        // Undo the row.
        match.place(0, 9, 250.0f, 400.0f);
        // The rows share one fixture, so a field left changed would spoil the rows after it. A new
        // row that touches another field must also restore it here.
        match.place(1, 5, 230.0f, 395.0f);
        ball().holder() = holder().addr();
        ball().possessor() = 0;
        put_u32(reception_figure, 0);
        holder().action_id() = 22;
        holder().random_bits() = 0;
        holder().request_flags() = 0;
        holder().request_timer() = 0;
        holder().ball_distance() = 0.0f;
        f().ball_distance() = 30.0f;
        f().ball_bearing() = 0.0f;
        f().facing() = pi;
        f().speed() = 2.0f;
        turning_back = 1;
    }
}

TEST_F(OffBallStep, OnlyPositioningBehavioursChallengeOrMark) {
    const us::match_figure f = fig(1, 5);
    // A possessor on the other team sends the step to the possessor challenge instead of the loose
    // ball one.
    ball().possessor() = fig(0, 9).addr();
    for (uint8_t code : {20, 21, 23, 26, 47, 51, 55, 22, 0, 56}) {
        SCOPED_TRACE(int(code));
        f.behaviour() = code;
        challenge = 0x9;
        // 22 lies among the accepted codes and 56 just past the highest one tested, 55, so a plain
        // range check from 20 to 55 would fail here.
        const bool positioning = code != 22 && code != 0 && code != 56;
        EXPECT_EQ(step(f), positioning ? 0x9u : 0u);
        EXPECT_EQ(calls.take(), positioning ? (Log{"behaviour", "challenge"}) : (Log{"behaviour"}));
    }
}

TEST_F(OffBallStep, ALooseBallChallengeTurnsFromTheBallBearing) {
    const us::match_figure f = fig(1, 5);
    f.behaviour() = 20;
    // The challenge bit starts set so that the step has to clear it when the loose ball request is
    // made.
    f.flags_c0() = 0x10000;
    f.ball_bearing() = 1.0f;
    put_f64(0x801FB3B0, 0.5);
    put_u16(frame_random, 0x1234);
    challenge = 1;
    EXPECT_EQ(step(f), 1u);
    EXPECT_EQ(calls.take(), (Log{"behaviour", "loose ball"}));
    EXPECT_EQ(f.flags_c0(), 0u);
    // The ball bearing of 1.0 plus the stored turn of 0.5 gives 1.5, passed through the game's
    // angle wrap.
    EXPECT_FLOAT_EQ(f.direction(), wrap_rule(1.5f));
    EXPECT_EQ(plan(1).off_ball_requester(), f.addr());
    // The frame's random word is copied whole into the allowed challenges.
    EXPECT_EQ(u16(allowed_challenges), 0x1234);
}

// Starts both teams' figures just inside the marking limits: 7 from the ball with a bound of 8, no
// gap between facing and ball bearing, and frame 5, the earliest that counts.
class CloseMarking : public OffBallStep {
protected:
    CloseMarking() {
        for (uint32_t s = 0; s < 2; s++) {
            const us::match_figure f = fig(s, 5);
            f.behaviour() = 20;
            f.ball_distance() = 7.0f;
            f.facing() = 1.0f;
            f.ball_bearing() = 1.0f;
        }
        ball().possessor() = fig(0, 9).addr();
        put_u32(kick_frames, 5);
        match.side(0).ball_forward_z() = -10;
        match.side(1).ball_forward_z() = -10;
    }
};

TEST_F(CloseMarking, TheTwoTeamsTestOnAlternateFrames) {
    for (uint16_t frame : {2, 3}) {
        put_u16(us::ram::match_frame_counter.addr, frame);
        for (uint32_t s = 0; s < 2; s++) {
            SCOPED_TRACE(testing::Message() << "frame " << frame << " side " << s);
            // The alternation depends on the side index, so it is set explicitly for each team.
            match.side(s).side_index() = static_cast<uint8_t>(s);
            step(fig(s, 5));
            // Frame plus side must be odd: frame 2 tests side 1 and frame 3 tests side 0.
            const bool tested = ((frame + s) & 1) != 0;
            const Log log = calls.take();
            // Counts entries instead of comparing the whole log, since other recorded neighbours
            // may be called in the same step.
            EXPECT_EQ(std::count(log.begin(), log.end(), "marking 1"), tested ? 1 : 0);
            EXPECT_EQ(std::count(log.begin(), log.end(), "marking 0"), 0);
        }
    }
    // The frame limit of the level, the facing window and the reach of 8 keep it off.
    put_u16(us::ram::match_frame_counter.addr, 3);
    // Frame 3 is side 0's turn, so a missing marking call comes from the row's change and not from
    // the alternation.
    const struct {
        const char* name;
        std::function<void()> change;
    } rows[] = {
        {"at the level's frame limit", [&] { put_u32(kick_frames, 100); }},
        {"before frame 5", [&] { put_u32(kick_frames, 4); }},
        {"facing away", [&] { fig(0, 5).facing() = 2.5f; }},
        {"8 from the ball", [&] { fig(0, 5).ball_distance() = 8.0f; }},
        {"no marking role", [&] { put_u16(role_table + 2 * u8(fig(0, 5).position_record() + 5), 0x000E); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        step(fig(0, 5));
        const Log log = calls.take();
        EXPECT_EQ(std::count(log.begin(), log.end(), "marking 1"), 0);
        put_u32(kick_frames, 5);
        fig(0, 5).facing() = 1.0f;
        fig(0, 5).ball_distance() = 7.0f;
        // The role entry is found through byte 5 of the figure's position record, so the row must
        // restore the same entry it changed.
        put_u16(role_table + 2 * u8(fig(0, 5).position_record() + 5), 0xFFFF);
    }
}

// The bit is settled in stages: strategy and marker byte first, without a roll, then a roll
// against the skill, then the ball line. The request itself comes back as 0x9 whether or not the
// bit is set.
TEST_F(CloseMarking, TheChallengeBitByStrategy) {
    const us::match_figure f = fig(1, 5);
    put_u16(us::ram::match_frame_counter.addr, 2); // side 1's frame
    match.side(1).side_index() = 1;
    marking = 0x9;
    struct Row {
        const char* name;
        uint8_t strategy;
        uint8_t byte_38;
        int16_t line;
        uint16_t draw;
        std::vector<uint32_t> draws;
        bool set;
    };
    const Row rows[] = {
        {"strategy 13 with bits 0x1C0 clear", 13, 0, 10, 0x0038, {}, true},
        {"strategy 13 otherwise as the rest", 13, 0, 10, 0x0048, {10}, false},
        {"a marker byte of 5", 0, 5, 10, 0x0000, {}, true},
        {"strategy 5 in the own half", 5, 0, -10, 0x0000, {}, true},
        {"strategy 15 in the other half goes by the rest", 15, 0, 10, 0x0038, {10}, false},
        {"strategy 14 clears it", 14, 0, 10, 0x0000, {}, false},
        {"a draw below the skill", 0, 0, 10, 0x0038, {9}, true},
        {"the line near the own line with bits 0x38 clear", 0, 0, 39, 0x01C0, {10}, true},
        {"the line at 20 per level", 0, 0, 40, 0x01C0, {10}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        match.side(1).team_mode() = row.strategy;
        put_u8(f.player() + 0x38, row.byte_38);
        put_u8(f.player() + 0x28, 60); // skill 10
        match.side(1).ball_forward_z() = row.line;
        draw = row.draw;
        // Starts the bit at the opposite of the expected value, so a step that leaves it untouched
        // fails in either direction.
        f.flags_c0() = row.set ? 0 : 0x10000;
        if (row.draws.empty()) {
            match.script_draws({});
        } else {
            match.script_draws({row.draws[0]});
        }
        EXPECT_EQ(step(f), 0x9u);
        EXPECT_EQ((f.flags_c0() & 0x10000) != 0, row.set);
        // Shows that a scripted roll was really taken, including where the line rule then sets the
        // bit despite the failed roll.
        EXPECT_EQ(match.draws_left(), 0u);
    }
    // A holding request leaves the bit alone; every request clears the pressing window.
    marking = 0x4;
    f.flags_c0() = 0x10000;
    plan(1).plan_flags() = 0x8000000;
    plan(1).pressing_frames() = 5;
    // This halfword belongs to the window's state as well, so it starts nonzero to show that the
    // request clears it along with the plan bit and the frame count.
    put_u16(0x801FB3D2, 1);
    EXPECT_EQ(step(f), 0x4u);
    EXPECT_EQ(f.flags_c0(), 0x10000u);
    EXPECT_EQ(plan(1).plan_flags(), 0u);
    EXPECT_EQ(plan(1).pressing_frames(), 0);
    EXPECT_EQ(u16(0x801FB3D2), 0);
    EXPECT_EQ(plan(1).off_ball_requester(), f.addr());
}

// The count drops once per figure's step and not once per frame: a window of 2 is used up by two
// teammates, and the plan bit goes with the last count.
TEST_F(OffBallStep, ThePressingWindowCountsDownWithEveryFigure) {
    plan(1).plan_flags() = 0x8000000;
    plan(1).pressing_frames() = 2;
    fig(1, 5).behaviour() = 20;
    fig(1, 6).behaviour() = 20;
    step(fig(1, 5));
    EXPECT_EQ(plan(1).pressing_frames(), 1);
    // The figure is marked while the window is still open, here with one count left.
    EXPECT_EQ(fig(1, 5).flags_c8() & 0x80, 0x80u);
    step(fig(1, 6));
    EXPECT_EQ(plan(1).pressing_frames(), 0);
    EXPECT_EQ(plan(1).plan_flags(), 0u);
}

TEST_F(OffBallStep, ALevelPastTheTablesEndsTheProgram) {
    // Levels 0 to 5 have table rows, so 6 is the first value past them; the step must stop there
    // instead of reading a neighbouring table as limits.
    match.side(1).level() = 6;
    EXPECT_FATAL(step(fig(1, 5)), 1, "position_off_ball_figure");
}

} // namespace
