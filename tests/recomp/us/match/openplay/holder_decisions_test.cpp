// The ball holder's decisions: the challenger search and its refinement, the interception threat
// and the answer to pressure, the links of the decision chain, and the step that hands finished
// plans to the plan execution.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>

#include "holder_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace openplay_test;

// Writing this word before a call fixes the choices taken from its bits. In the pressure tests
// 0x4000 switches to the style's move allowance, 0x10000 gives the speed change at once, and the
// bits from 17 up set the limit for the player data mask.
constexpr uint32_t decision_word = ::us::match::ram::decision_random_word.addr;
constexpr uint32_t angle_gap_word = ::us::match::ram::challenger_angle_difference.addr;
constexpr uint32_t play_counter = us::match::ram::play_counter.addr;

// The searches walk side 1's ranked list in guest memory instead of sorting the figures
// themselves, so a test has to write that list before it runs one.
class HolderDecisions : public HolderTest {
protected:
    // Side 1's list by distance from the ball: the slots given first, then the others far away.
    void opponents_listed(std::initializer_list<uint32_t> slots) {
        // An entry takes 8 bytes: the slot as a halfword at +0 and the distance as a float at +4.
        const uint32_t list = match.side(1).distance_list();
        std::vector<uint32_t> order(slots);
        // The unnamed slots get 200, which is past the search's limit of 81, so the walk stops at
        // the first of them and they can't become challengers by accident.
        for (uint32_t slot = 0; slot < 11; slot++) {
            if (std::find(order.begin(), order.end(), slot) == order.end()) {
                order.push_back(slot);
                fig(1, slot).ball_distance() = 200.0f;
            }
        }
        // The distances are copied from the figures at this moment, so a test must set them before
        // it calls this. Nothing is sorted: the order given is the order walked.
        for (uint32_t i = 0; i < 11; i++) {
            put_u16(list + 8 * i, static_cast<uint16_t>(order[i]));
            put_f32(list + 8 * i + 4, fig(1, order[i]).ball_distance());
        }
    }

};

TEST_F(HolderDecisions, TheChallengerSearch) {
    put_u16(::us::match::ram::random_challenge_chances.addr, 10); // level 0's chance, 20 with the goals level
    // These two bounds sort a close human by angle: a gap of 0.1 is in line (0x2), 0.3 falls
    // between 0.2 and 0.5 (0x2000), and 0.6 is wide (0x1000).
    put_f64(::us::match::ram::challenge_bounds.addr, 0.2);
    put_f64(0x801FB168, 0.5);
    put_f64(0x801FB170, 0.1);
    put_f64(0x801FB178, 0.3);
    match.side(0).level() = 0;
    f().target_angle() = 1.0f;
    f().ball_distance() = 0.0f;
    struct Row {
        const char* name;
        std::function<void(us::match_figure)> setup;
        int16_t line;
        uint32_t lcg;
        bool found;
        uint32_t flags;
    };
    // Bit 0x1 of the control flags marks a human. The bearing is built on the holder's target
    // angle of 1.0, so the gap passed in is exactly the angle difference the search sees.
    const auto human = [](us::match_figure o, float d, float gap) {
        o.control_flags() = 0x1;
        o.ball_distance() = d;
        o.ball_bearing() = 1.0f + gap;
    };
    const auto plain = [](us::match_figure o, float d, float gap) {
        o.control_flags() = 0;
        o.ball_distance() = d;
        o.ball_bearing() = 1.0f + gap;
    };
    const Row rows[] = {
        {"a close human in line", [&](us::match_figure o) { human(o, 19.0f, 0.1f); }, 0, 0x7F, true, 0x2},
        {"a close human at a medium angle", [&](us::match_figure o) { human(o, 19.0f, 0.3f); }, 0, 0x7F, true, 0x2000},
        {"a close human wide", [&](us::match_figure o) { human(o, 19.0f, -0.6f); }, 0, 0x7F, true, 0x1000},
        {"the narrower bounds from line 101", [&](us::match_figure o) { human(o, 19.0f, 0.15f); }, 101, 0x7F, true, 0x2000},
        {"random mode: a tackling human", [&](us::match_figure o) {
             // Roll 19 is under the chance of 20 and opens random mode, while the row that rolls
             // 20 finds nobody. Action 8 together with the heading gives 0x8 here, where the other
             // random row gives 0x4.
             human(o, 40.0f, 0.4f);
             o.action_id() = 8;
             o.heading() = 1.3f;
         }, 0, 19, true, 0x8},
        {"random mode: aggressive beside the bearing", [&](us::match_figure o) { human(o, 44.0f, 0.6f); }, 0, 19, true, 0x4},
        {"the roll missing: no aggressive mode", [&](us::match_figure o) { human(o, 44.0f, 0.6f); }, 0, 20, false, 0},
        {"in front within 23", [&](us::match_figure o) { plain(o, 22.9f, 0.1f); }, 0, 0x7F, true, 0x10},
        {"at 23 the path circle", [&](us::match_figure o) { plain(o, 23.0f, 0.2f); }, 0, 0x7F, true, 0x20},
        {"outside the path circle", [&](us::match_figure o) { plain(o, 60.0f, 0.5f); }, 0, 0x7F, false, 0},
        {"behind the bearing", [&](us::match_figure o) { plain(o, 10.0f, 2.0f); }, 0, 0x7F, false, 0},
        {"an ignored figure", [&](us::match_figure o) {
             // Straight ahead at 10 this figure would count as in front, like the row at 22.9, so
             // the 0x8000 flag alone causes the rejection.
             plain(o, 10.0f, 0.0f);
             o.flags_c4() = 0x8000;
         }, 0, 0x7F, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const us::match_figure o = fig(1, 4);
        // The rows share one figure. Without this reset the ignore flag or the tackling action of
        // one row would carry over into the next.
        o.flags_c4() = 0;
        o.action_id() = 0;
        row.setup(o);
        // The list has to follow the setup, because it stores the distance that the setup has just
        // chosen.
        opponents_listed({4});
        match.side(0).ball_forward_z() = row.line;
        lcgs = {row.lcg};
        // Bit 0x1 is set beforehand and expected back in each row, found or not, which shows that
        // the search adds its flags to the word instead of overwriting it.
        put_u32(0x801FB3E0, 0x1u);
        const uint32_t c = run(fn::find_challenging_opponent, f().addr(), angle_gap_word, 0x801FB3E0u);
        EXPECT_EQ(c, row.found ? o.addr() : 0u);
        EXPECT_EQ(u32(0x801FB3E0), 0x1u | row.flags);
    }
    // The first opponent beyond 81 ends the walk although a later one would qualify.
    fig(1, 4).ball_distance() = 82.0f;
    // The last row left the ignore flag on this figure. It must go, or the figure would be skipped
    // and the distance of 82 would not be what ends the walk.
    fig(1, 4).flags_c4() = 0;
    plain(fig(1, 5), 10.0f, 0.0f);
    opponents_listed({4, 5});
    lcgs = {0x7F};
    EXPECT_EQ(run(fn::find_challenging_opponent, f().addr(), angle_gap_word, 0x801FB3E0u), 0u);
}

TEST_F(HolderDecisions, TheChallengerRefined) {
    put_f64(0x801FB1E8, 0.1);
    const us::match_figure o1 = fig(1, 3);
    uint32_t closing = 1;
    on(fn::is_opponent_closing_in, "closing", [&](recomp_context* ctx) {
        // The third argument, in r6, points to two floats that the real routine fills for its
        // caller. The stub has to write them too, since the refinement would otherwise read
        // whatever memory held.
        put_f32(static_cast<uint32_t>(ctx->r6), 0.05f);
        put_f32(static_cast<uint32_t>(ctx->r6) + 4, 30.0f);
        return closing;
    });
    // This word holds the candidate's address and is both input and output: the refinement
    // compares it with the first-ranked opponent and may replace it.
    const uint32_t cand = 0x801FB3E0;
    // Another candidate than the first-ranked opponent: every flag goes.
    put_u32(cand, fig(1, 4).addr());
    EXPECT_EQ(run(fn::refine_challenger, f().addr(), cand, o1.addr(), 0x12u), 0u);
    // Both special, the opponent slow: it becomes the candidate with 0x200.
    put_u32(cand, 0u);
    f().flags_c4() = 0x2000;
    o1.flags_c4() = 0x2000;
    o1.speed() = 1.4f;
    // The flags passed in survive and 0x200 is added: 0x12 | 0x200 = 0x212.
    EXPECT_EQ(run(fn::refine_challenger, f().addr(), cand, o1.addr(), 0x12u), 0x212u);
    EXPECT_EQ(u32(cand), o1.addr());
    // Closing in: the new word alone.
    o1.speed() = 2.0f;
    o1.ball_distance() = 59.0f;
    // The incoming 0x12 is dropped here: 0x1C0 is 0x40, 0x80 and 0x100 together.
    EXPECT_EQ(run(fn::refine_challenger, f().addr(), cand, o1.addr(), 0x12u), 0x1C0u);
    // The stub still reports closing in, so the change back to 0x212 comes from the distance
    // alone: 59 is near enough, 60 is not.
    o1.ball_distance() = 60.0f;
    EXPECT_EQ(run(fn::refine_challenger, f().addr(), cand, o1.addr(), 0x12u), 0x212u);
    o1.ball_distance() = 50.0f;
    // At a distance of 50 the range test passes, so this answer by itself decides against the
    // closing flags.
    closing = 0;
    EXPECT_EQ(run(fn::refine_challenger, f().addr(), cand, o1.addr(), 0x12u), 0x212u);
}

TEST_F(HolderDecisions, AnOpponentClosingIn) {
    put_f64(::us::match::ram::closing_in_bounds.addr, 0.2);
    put_f64(0x801FB1E0, 0.3);
    const us::match_figure o = fig(1, 3);
    f().target_angle() = 0.0f;
    f().ball_bearing() = 2.0f;
    // The heading is 0.1 from the ball bearing, under both bounds, and stays there, so the
    // opponent's position alone changes the result.
    o.heading() = 2.1f;
    // Angle 0 points along z, so x 5 at z 44 is about 0.11 off the holder's target angle and
    // passes. At z 30, x 15 is about 0.46 off, beyond both bounds. Straight ahead, z 45 is already
    // too far.
    for (const auto& [z, x, closing] : {std::tuple{30.0f, 0.0f, 1u}, std::tuple{44.0f, 5.0f, 1u},
                                        std::tuple{45.0f, 0.0f, 0u}, std::tuple{30.0f, 15.0f, 0u}}) {
        SCOPED_TRACE(testing::Message() << z << " " << x);
        match.place(1, 3, x, z);
        EXPECT_EQ(run(fn::is_opponent_closing_in, f().addr(), o.addr(), 0x801FB3E0u), closing);
    }
}

TEST_F(HolderDecisions, TheInterceptionThreat) {
    // The step at which the ball can be met, with -1 for no meeting. The stub below reads it by
    // reference, so each row can change it.
    int32_t step = -1;
    on(fn::find_ball_meeting_step, [](recomp_context* ctx) {
        return "meeting " + std::to_string(static_cast<int32_t>(recomp::abi::from_bits<float>(static_cast<uint32_t>(ctx->r5))));
    }, [&](recomp_context*) { return static_cast<uint32_t>(step); });
    float heading_seen = 0.0f;
    on(fn::get_profile_point_ahead, "dribble point", [&](recomp_context* ctx) {
        // The heading is sampled during the call because the classifier puts the target angle
        // there for the prediction and restores the old heading before it returns.
        heading_seen = f().heading();
        // This routine takes its output address as a fifth argument, which the calling convention
        // places on the stack at r29 + 16.
        put_f32(recomp::load_u32(rdram, static_cast<uint32_t>(ctx->r29) + 16), 0.0f);
        put_f32(recomp::load_u32(rdram, static_cast<uint32_t>(ctx->r29) + 16) + 4, 0.0f);
        return 0u;
    });
    float q_z = 0.0f;
    on(fn::predict_position_along_heading, "heading point", [&](recomp_context* ctx) {
        put_f32(static_cast<uint32_t>(ctx->r6), q_z);
        put_f32(static_cast<uint32_t>(ctx->r6) + 4, 0.0f);
        return 0u;
    });
    const us::match_figure c = fig(1, 4);
    struct Row {
        const char* name;
        bool running;
        int32_t step;
        float distance, q_z;
        uint32_t threat;
        Log log;
    };
    // Threat 0 is none, 1 comes from a meeting while standing or at step 0 or 1 while running, and
    // 2 from a later one. In the last two rows a distance of 70 forces the path comparison: the
    // predicted points lie q_z apart, so 59 meets and 61 does not.
    const Row rows[] = {
        {"standing: no meeting", false, -1, 10.0f, 0.0f, 0, {"meeting 60"}},
        {"standing: a meeting", false, 4, 100.0f, 0.0f, 1, {"meeting 60"}},
        {"running: later, near", true, 2, 59.0f, 0.0f, 2, {"meeting 10"}},
        {"running: none, at 60", true, -1, 60.0f, 0.0f, 0, {"meeting 10"}},
        {"running: at once, near", true, 1, 59.0f, 0.0f, 1, {"meeting 10"}},
        {"running: at once, the paths meet", true, 0, 70.0f, 59.0f, 1, {"meeting 10", "dribble point", "heading point"}},
        {"running: at once, the paths apart", true, 0, 70.0f, 61.0f, 0, {"meeting 10", "dribble point", "heading point"}},
    };
    f().heading() = 0.5f;
    f().target_angle() = 1.5f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A holder word of 0 stands for running with the ball, and the figure's own address for
        // standing on it. This choice switches the meeting search between 10 and 60.
        ball().holder() = row.running ? 0u : f().addr();
        plan(0).current().speed_factor() = 2.3f;
        step = row.step;
        c.ball_distance() = row.distance;
        q_z = row.q_z;
        calls.take();
        EXPECT_EQ(run(fn::classify_interception_threat, f().addr(), c.addr()), row.threat);
        EXPECT_EQ(calls.take(), row.log);
        EXPECT_EQ(f().heading(), 0.5f);
    }
    // 1.5 is the target angle, not the heading of 0.5 that the loop finds restored after each row.
    EXPECT_EQ(heading_seen, 1.5f);
}

// The routines that the pressure response calls are stubbed and logged, so a test can check both
// the plan it leaves and the path it took. The result members are bound by reference: changing one
// in a test changes what its stub returns next.
class HolderPressureResponse : public HolderDecisions {
protected:
    HolderPressureResponse() {
        on(fn::classify_interception_threat, "threat", threat);
        on(fn::test_player_data_mask, [](recomp_context* ctx) { return "mask " + a1_of(ctx); }, mask);
        on(fn::get_player_style_bits, "style bits", style_bits);
        on(fn::choose_escape_angle, "escape");
        on(fn::limit_angle_to_plan, "limit");
        on(fn::place_plan_target, "place");
        on(fn::func_801F60EC_ovl_2A52D0, "move");
        on(fn::roll_player_skill, "skill", skill);
        on(fn::test_player_style, "style");
        on(fn::compute_player_rating, "rating");
        on(fn::get_frames_since_last_move, "frames", frames);
        on(fn::scale_value_by_rating_30, "scale 30", scale);
        // At 100 this figure is too far to trigger the move that a close one forces, so other
        // conditions decide until a test brings it nearer.
        fig(1, 0).ball_distance() = 100.0f;
        put_f64(::us::match::ram::plan_angle_speed_window.addr, 0.3);
        f().top_speed_with_ball() = 3.4f;
    }
    // Earlier log entries are dropped first, so the log afterwards belongs to this call alone. The
    // result is read as signed because -1 means that no move was made.
    int32_t respond(uint32_t flags = 0) {
        calls.take();
        return static_cast<int32_t>(run(fn::respond_to_pressure, f().addr(), fig(1, 4).addr(), fig(1, 3).addr(), flags));
    }
    uint32_t threat = 1, mask = 0, style_bits = 0, skill = 0, frames = 0, scale = 0;
};

TEST_F(HolderPressureResponse, NoThreatLeavesThePlans) {
    threat = 0;
    plan(0).current().speed_factor() = 1.0f;
    EXPECT_EQ(respond(), -1);
    EXPECT_EQ(calls.take(), (Log{"threat"}));
    EXPECT_EQ(plan(0).current().speed_factor(), 1.0f);
}

TEST_F(HolderPressureResponse, TheAttackingEndBurst) {
    const us::ball_holder_plan p = plan(0);
    for (const auto& [line, draw, code, burst] :
         {std::tuple{int16_t{434}, 49u, uint16_t{0}, true}, std::tuple{int16_t{434}, 49u, uint16_t{26}, true},
          std::tuple{int16_t{400}, 16u, uint16_t{0}, false}}) {
        SCOPED_TRACE(line);
        match.side(0).ball_forward_z() = line;
        p.plan_flags() = 0x100u;
        p.current().code() = code;
        p.kicks_done() = 0;
        p.saved_plan().code() = 0;
        // A burst uses three draws, while the other path stops after the first. The check for no
        // draws left catches a path that takes too many or too few.
        match.script_draws(burst ? std::initializer_list<uint32_t>{draw, 5, 3} : std::initializer_list<uint32_t>{draw});
        skill = 1;
        const int32_t v = respond(0x1);
        EXPECT_EQ(v, 1);
        if (burst) {
            EXPECT_EQ(calls.take(), (Log{"threat", "mask 2", "escape", "limit", "place"}));
            // A current code of 26 is carried over into the burst; the other code tried, 0,
            // becomes 3.
            EXPECT_EQ(p.saved_plan().code(), code == 26 ? 26 : 3);
            EXPECT_EQ(p.saved_plan().count(), 4);
            EXPECT_EQ(p.saved_plan().speed_factor(), 3.4f);
            EXPECT_EQ(p.plan_flags() & 0x10000000u, 0x10000000u);
            EXPECT_EQ(control(9).flags() & 0x80000u, 0x80000u);
        } else {
            EXPECT_EQ(calls.take(), (Log{"threat", "mask 2", "skill", "move"}));
        }
        // The move routine is only a stub here, so the count of 1 is raised by the pressure
        // response itself on both paths.
        EXPECT_EQ(p.kicks_done(), 1);
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

TEST_F(HolderPressureResponse, MovesWithinTheAllowance) {
    const us::ball_holder_plan p = plan(0);
    match.side(0).ball_forward_z() = 100;
    p.current().angle() = 0.7f;
    // A close first figure makes a move whatever the count.
    fig(1, 0).ball_distance() = 39.0f;
    // 9 is above both allowances used in this test, 4 and 6, so the close figure must be what
    // permits the move.
    p.kicks_done() = 9;
    EXPECT_EQ(respond(), 1);
    EXPECT_EQ(calls.take(), (Log{"threat", "mask 2", "move"}));
    EXPECT_EQ(p.kicks_done(), 10);
    EXPECT_EQ(p.move_start_angle(), 0.7f);
    // Four moves by default, the style's allowance with bit 0x4000 of the decision word.
    fig(1, 0).ball_distance() = 100.0f;
    skill = 1;
    for (const auto& [word, count, moves] : {std::tuple{0u, 3, true}, std::tuple{0u, 4, false},
                                             std::tuple{0x4000u, 5, true}}) {
        SCOPED_TRACE(count);
        put_u32(decision_word, word);
        // The allowances are halfwords indexed by the style bits, so style 1 reads the entry at
        // +2. Its 6 lets a count of 5 move, where the default of 4 would refuse.
        put_u16(::us::match::ram::move_allowances.addr + 2, 6);
        style_bits = 1;
        p.kicks_done() = static_cast<uint16_t>(count);
        p.plan_flags() = 0x4000u; // no speed changes
        const int32_t v = respond();
        EXPECT_EQ(v, moves ? 1 : -1);
    }
    // At the count, the count restarts once the last move is 76 frames old.
    put_u32(decision_word, 0u);
    // The restart gives no move in the same call: at 76 frames the count drops to 0 but the answer
    // is still -1.
    for (const auto& [age, kept] : {std::pair{75u, 4}, std::pair{76u, 0}}) {
        frames = age;
        p.kicks_done() = 4;
        EXPECT_EQ(respond(), -1);
        EXPECT_EQ(p.kicks_done(), kept);
    }
    // With the ball line 0 no move is made.
    match.side(0).ball_forward_z() = 0;
    // A figure this close would force a move, so the refusal shows that the ball line of 0 takes
    // precedence.
    fig(1, 0).ball_distance() = 10.0f;
    p.kicks_done() = 0;
    EXPECT_EQ(respond(), -1);
    EXPECT_EQ(p.kicks_done(), 0);
}

TEST_F(HolderPressureResponse, TheSpeedChange) {
    const us::ball_holder_plan p = plan(0);
    threat = 2;
    match.side(0).ball_forward_z() = 300;
    match.side(1).reference_ball_angle() = 1.0f;
    // The plan's angle is 0.2 from the opponents' ball angle, inside the 0.3 window set by the
    // fixture.
    p.current().angle() = 1.2f;
    // Past the play counter's 30 the flag of a receiver plan, no speed change.
    put_u32(play_counter, 31);
    p.current().code() = 42;
    p.current().speed_factor() = 1.0f;
    EXPECT_EQ(respond(0x100), 0);
    EXPECT_EQ(p.plan_flags() & 0x100000u, 0x100000u);
    EXPECT_EQ(p.current().speed_factor(), 1.0f);
    // The speed change at once: the holder's own speed along the opponents' ball angle.
    p.plan_flags() = 0u;
    // The counter is still 31 and the code still 42, yet with this bit the speed changes to the
    // holder's top speed of 3.4 instead of the plan being flagged.
    put_u32(decision_word, 0x10000u);
    // The position's role bits: none outside 0x0700.
    for (uint32_t i = 0; i < 11; i++) {
        put_u16(us::match::ram::position_flags_by_index.addr + 2 * i, 0x0700);
    }
    put_f32(match.side(1).position_list() + 2 * 8 + 4, -350.0f); // room of 50 to the line
    EXPECT_EQ(respond(0x100), -1);
    EXPECT_EQ(p.current().speed_factor(), 3.4f);
    // Within the counter: the rating roll for 2.28.
    put_u32(play_counter, 30);
    put_u32(decision_word, 0x2u << 17); // the mask below 4
    p.current().speed_factor() = 1.0f;
    scale = 50;
    // The limit of 4 is exclusive: 3 passes, and 4 below fails with the same draw and rating.
    mask = 3;
    // Bits 3 to 7 of 0xEE4 are 28, so the roll is 10 + 28 = 38, under the scaled rating of 50.
    match.script_draws({10}); // 10 + bits 3..7 of 0xEE4 below 50
    EXPECT_EQ(respond(0x40), -1);
    EXPECT_EQ(p.current().speed_factor(), 2.28f);
    mask = 4;
    p.current().speed_factor() = 1.0f;
    match.script_draws({10});
    EXPECT_EQ(respond(0x40), -1);
    EXPECT_EQ(p.current().speed_factor(), 1.0f);
}

} // namespace

namespace {

TEST_F(HolderDecisions, AnOrderedEntryNamingNoFigureEndsTheProgram) {
    support::FatalThrowScope fatal;
    opponents_listed({4});
    fig(1, 4).ball_distance() = 50.0f;
    // This replaces just the slot number of the first entry and leaves its distance alone. The
    // walk has to reject the number before it uses it to locate a figure.
    put_u16(match.side(1).distance_list(), 0xFFFF);
    EXPECT_FATAL(run(fn::find_challenging_opponent, f().addr(), angle_gap_word, 0x801FB3E0u), 1,
                 "find_challenging_opponent (0x801F4E60): list entry 0xFFFF");
}

} // namespace
