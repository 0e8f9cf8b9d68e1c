// Challenges, body contests, grades from behind and the ball test with scripted draws, and the
// count of a team's attempts.
#include <gtest/gtest.h>

#include "rating_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace rating_test;

class Challenges : public RatingTest {
protected:
    // A: figure 4 of side 0; B: figure 6 of side 1. Ratings come from the replaced rating routine.
    Challenges() {
        rating.does([this](uint8_t*, recomp_context* ctx) {
            const auto [f, v, flags] = recomp::read_args<uint32_t, uint8_t, uint16_t>(rdram, ctx);
            (void)v;
            recomp::write_result(ctx, f == MatchState::figure(0, 4) ? rating_a : (flags == 256 ? rating_b : 0));
        });
    }
    us::match_figure a() const { return match.fig(0, 4); }
    us::match_figure b() const { return match.fig(1, 6); }
    static constexpr uint32_t fa = MatchState::figure(0, 4), fb = MatchState::figure(1, 6);
    uint16_t successes() const { return u16(us::match::ram::challenge_successes.addr); }

    int32_t rating_a = 50, rating_b = 50;
    support::RoutineStub rating{fn::compute_player_rating};
};

TEST_F(Challenges, BallChallengeByRatingsAndDraws) {
    // A wins when get_random_below(u + 15) exceeds 13: with equal ratings only a 14 wins, with
    // u = 1 a 14 or a 15; a negative u draws nothing.
    struct Case {
        const char* what;
        int32_t ra, rb;
        uint16_t bonus;
        uint32_t draw, result;
    };
    const Case cases[] = {
        {"equal, 13", 50, 50, 0, 13, 0},    {"equal, 14", 50, 50, 0, 14, 2}, {"u = 1, 13", 51, 50, 0, 13, 0},
        {"u = 1, 14", 51, 50, 0, 14, 2},    {"u = 1, 15", 51, 50, 0, 15, 2}, {"bonus", 40, 50, 12, 14, 2},
        {"below by one", 49, 50, 0, 99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u16(us::match::ram::challenge_successes.addr, 0);
        rating_a = c.ra;
        rating_b = c.rb;
        if (c.ra + c.bonus >= c.rb) {
            match.script_draws({c.draw});
        }
        EXPECT_EQ(run(fn::resolve_ball_challenge, fa, fb, c.bonus), c.result);
        EXPECT_EQ(match.draws_left(), 0u);
        EXPECT_EQ(successes(), c.result == 2 ? 1 : 0);
    }

    // The success counter stops after two.
    rating_a = 80;
    put_u16(us::match::ram::challenge_successes.addr, 0);
    for (uint16_t expected : {1, 2, 2}) {
        if (successes() < 2) {
            match.script_draws({40});
        }
        run(fn::resolve_ball_challenge, fa, fb, uint16_t{0});
        EXPECT_EQ(successes(), expected);
    }

    // A human whose control record blocks challenges wins none and draws nothing.
    match.human(0, 4, 2);
    put_u32(us::ram::control_records.address_of(2), 0x20000000);
    EXPECT_EQ(run(fn::resolve_ball_challenge, fa, fb, uint16_t{0}), 0u);
    EXPECT_EQ(run(fn::resolve_body_contest, fa, fb), 0u);
}

TEST_F(Challenges, BallChallengeSkillBonuses) {
    put_u16(us::match::ram::challenge_successes.addr, 0);
    // B shields (action 13) with skill 0x400: rB += draw(20) + 10.
    put_u16(b().action_id().addr(), 13);
    put_u32(MatchState::member(1, 6), 0x400);
    rating_a = 70;
    match.script_draws({5, 14}); // rB = 65: u = 5, bound 20
    EXPECT_EQ(run(fn::resolve_ball_challenge, fa, fb, uint16_t{0}), 2u);
    EXPECT_EQ(match.draws_left(), 0u);

    // B dribbles (action 8), A tackles with skill 0x800 from within the bonus angle.
    put_u16(b().action_id().addr(), 8);
    put_u32(MatchState::member(1, 6), 0);
    put_u32(MatchState::member(0, 4), 0x800);
    put_f64(us::match::ram::challenge_bonus_angle.addr, 0.5);
    match.place(0, 4, 0.0f, 0.0f);
    match.place(1, 6, 0.0f, 10.0f);
    put_f32(a().heading().addr(), 3.1415927f + 0.3f); // the angle from B to A is pi
    put_u16(us::match::ram::challenge_successes.addr, 0);
    rating_a = 30;
    match.script_draws({0, 14}); // rA = 50: u = 0
    EXPECT_EQ(run(fn::resolve_ball_challenge, fa, fb, uint16_t{0}), 2u);
    put_f32(a().heading().addr(), 3.1415927f + 0.6f);
    match.script_draws({}); // outside the angle: rA = 30, u < 0, no draw
    EXPECT_EQ(run(fn::resolve_ball_challenge, fa, fb, uint16_t{0}), 0u);
    // A sliding challenger (action 23) gets 10 more.
    put_u16(a().action_id().addr(), 23);
    rating_a = 40;
    match.script_draws({14}); // u = 0, bound 15
    EXPECT_EQ(run(fn::resolve_ball_challenge, fa, fb, uint16_t{0}), 2u);
}

TEST_F(Challenges, BodyContest) {
    struct Case {
        uint8_t va, vb;
        uint32_t traits_a;
        uint16_t random_a;
        uint32_t first, second; // draws; second unused when t < 0
        uint32_t result;
    };
    const Case cases[] = {
        {50, 50, 0, 0, 0, 20, 1},                                   // t = 0: u in 0..19, 20 > 10
        {50, 50, 0, 0, 0, 10, 0},         {50, 50, 0, 0, 0, 19, 1}, // never above 20 at t = 0
        {50, 50, 0, 0, 1, 0, 0},                                    // t < 0: no second draw
        {60, 50, 0, 0, 0, 21, 2},                                   // t = 10: bound 30
        {50, 50, 0x200000, 57, 0, 36, 2},                           // A's +0xFC mod 20 = 17 joins its value: bound 37
    };
    for (const Case& c : cases) {
        put_u8(a().shoulder_strength().addr(), c.va);
        put_u8(b().shoulder_strength().addr(), c.vb);
        put_u32(MatchState::member(0, 4) + 0x04, c.traits_a);
        put_u16(a().random_bits().addr(), c.random_a);
        const int32_t t = c.va + (c.traits_a != 0 ? c.random_a % 20 : 0) - c.vb - static_cast<int32_t>(c.first);
        if (t < 0) {
            match.script_draws({c.first});
        } else {
            match.script_draws({c.first, std::min<uint32_t>(c.second, static_cast<uint32_t>(t + 19))});
        }
        EXPECT_EQ(run(fn::resolve_body_contest, fa, fb), c.result) << int{c.va} << " " << c.second;
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

TEST_F(Challenges, GradeFromBehind) {
    // Windows by setting: row 0 {0.5, 0.6, 0.7}, row 1 {0.8, 0.9, 1.0}.
    const float windows[6] = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    for (uint32_t i = 0; i < 6; i++) {
        put_f32(::us::match::ram::challenge_windows.addr + 4 * i, windows[i]);
    }
    put_f64(us::match::ram::challenge_window_reduction.addr, 0.25);
    // B comes from behind A, both facing +z.
    match.place(0, 4, 0.0f, 0.0f);
    match.place(1, 6, 0.0f, -5.0f);
    put_f32(a().facing().addr(), 0.0f);
    struct Case {
        const char* what;
        uint8_t setting;
        float b_facing;
        uint32_t b_flags, b_skill, b_team_ea4;
        uint32_t grade;
    };
    const Case cases[] = {
        {"straight behind", 0, 0.0f, 0, 0, 0, 2},     {"15 degrees off", 0, 0.26f, 0, 0, 0, 1},
        {"outside the window", 0, 0.55f, 0, 0, 0, 0}, {"wider setting", 2, 0.55f, 0, 0, 0, 1},
        {"second row", 0, 0.75f, 0x2000, 0, 0, 1},    {"shielding skill narrows", 0, 0.3f, 0, 0x400, 0, 0},
        {"team bit raises", 0, 0.26f, 0, 0, 1, 2},    {"team bit, close", 0, 0.1f, 0, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(us::frontend::ram::official_style.addr, c.setting);
        put_f32(b().facing().addr(), c.b_facing);
        put_u32(MatchState::member(1, 6) + 0x04, c.b_flags);
        put_u32(MatchState::member(1, 6), c.b_skill);
        put_u32(match.side(1).flags_ea4().addr(), c.b_team_ea4);
        EXPECT_EQ(run(fn::grade_challenge_from_behind, fa, fb, uint16_t{0}), c.grade);
    }
    // B in front of A: 0.
    put_u8(us::frontend::ram::official_style.addr, 0);
    put_f32(a().facing().addr(), 3.1415927f);
    EXPECT_EQ(run(fn::grade_challenge_from_behind, fa, fb, uint16_t{0}), 0u);
    put_f32(a().facing().addr(), 0.0f);
    put_u8(us::frontend::ram::official_style.addr, 3);
    EXPECT_FATAL(run(fn::grade_challenge_from_behind, fa, fb, uint16_t{0}), 1, "grade_challenge_from_behind");

    // Having just gained the ball: 2, or 3 in setting 2, with no angle test; the bit (and ball
    // flag 0x40) go unless kept.
    put_f32(a().facing().addr(), 3.1415927f);
    const uint32_t flags_b = match.the_ball().flags_b().addr();
    for (uint16_t keep : {uint16_t{1}, uint16_t{0}}) {
        for (uint8_t setting : {uint8_t{2}, uint8_t{0}}) {
            put_u16(a().flags_e8().addr(), 0x41);
            put_u32(flags_b, 0x41);
            put_u8(us::frontend::ram::official_style.addr, setting);
            EXPECT_EQ(run(fn::grade_challenge_from_behind, fa, fb, keep), setting == 2 ? 3u : 2u);
            EXPECT_EQ(u16(a().flags_e8().addr()), keep != 0 ? 0x41 : 0x01);
            EXPECT_EQ(u32(flags_b), keep != 0 ? 0x41u : 0x01u);
        }
    }
}

TEST_F(Challenges, BallEscapesTheReceiver) {
    const us::match_ball ball = match.the_ball();
    const uint32_t receiver = MatchState::figure(0, 4);
    put_u32(ball.last_touch().addr(), MatchState::figure(1, 2));
    // Kick flag 0x4: 5.5 escapes up to n = 12, is held from 13; 6.5 always escapes.
    put_u16(ball.kick_flags().addr(), 0x4);
    for (uint16_t n : {0, 12, 13, 30}) {
        put_u16(ball.steps_since_kick().addr(), n);
        put_f32(ball.speed().addr(), 5.5f);
        EXPECT_EQ(run(fn::ball_escapes_receiver, receiver), n <= 12 ? 1u : 0u) << n;
        put_f32(ball.speed().addr(), 6.5f);
        EXPECT_EQ(run(fn::ball_escapes_receiver, receiver), 1u) << n;
    }
    // The pass receiver, the team's named receiver, a team-mate's flagged kick, a lofted kick
    // after 10 frames: never.
    put_u32(us::match::ram::pass_receiver.addr, receiver);
    EXPECT_EQ(run(fn::ball_escapes_receiver, receiver), 0u);
    put_u32(us::match::ram::pass_receiver.addr, 0);
    put_u32(match.side(0).designated_receiver().addr(), receiver);
    EXPECT_EQ(run(fn::ball_escapes_receiver, receiver), 0u);
    put_u32(match.side(0).designated_receiver().addr(), 0);
    put_u16(ball.kick_flags().addr(), 0x5);
    put_u32(ball.last_touch().addr(), MatchState::figure(0, 2));
    EXPECT_EQ(run(fn::ball_escapes_receiver, receiver), 0u);
    put_u16(ball.kick_flags().addr(), 0x2);
    put_u16(ball.steps_since_kick().addr(), 11);
    EXPECT_EQ(run(fn::ball_escapes_receiver, receiver), 0u);

    // Otherwise by the rating and draws: s > 2 + 0.3 n + 0.01 v.
    put_u16(ball.kick_flags().addr(), 0);
    put_u16(ball.steps_since_kick().addr(), 10);
    rating_a = 60;
    put_u32(MatchState::member(0, 4), 0x2000 | 0x400000);
    put_f32(ball.speed().addr(), 5.5f);
    match.script_draws({40, 20, 49}); // r = 60 + 40 + 20; v = 49 -> 5 + 0.49
    EXPECT_EQ(run(fn::ball_escapes_receiver, receiver), 1u);
    match.script_draws({40, 20, 51});
    EXPECT_EQ(run(fn::ball_escapes_receiver, receiver), 0u);
    EXPECT_EQ(match.draws_left(), 0u);
    put_f32(ball.speed().addr(), 7.01f);
    put_u32(MatchState::member(0, 4), 0);
    rating_a = 0; // at least 1: get_random_below(1)
    match.script_draws({0});
    EXPECT_EQ(run(fn::ball_escapes_receiver, receiver), 1u);
}

TEST_F(Challenges, TeamAttemptsNearTheGoalAskForTheCrowd) {
    support::RoutineStub sum(fn::inc_team_counter_db6);
    support::RoutineStub sound(fn::request_mode_dependent_sound);
    support::RoutineStub distance(fn::get_distance_to_end_line_segment, [](uint8_t*, recomp_context* ctx) {
        recomp::write_result(ctx, ctx->r5 == 0 ? 0.0f : 249.9f); // z of 0 is far in this test
    });
    put_u32(match.the_ball().last_touch().addr(), MatchState::figure(1, 6));
    match.place(1, 6, 10.0f, -400.0f);
    struct Case {
        uint8_t mode;
        bool sounds;
    };
    for (const Case& c : {Case{0, true}, Case{4, false}, Case{9, false}, Case{5, true}}) {
        match.mode(c.mode);
        put_u16(us::match::ram::play_state.addr, 0x1);
        const size_t before = sound.call_count();
        run(fn::record_team_attempt, uint8_t{1});
        EXPECT_EQ(u16(us::match::ram::play_state.addr), 0x801);
        EXPECT_EQ(sum.calls().back().arg(0) & 0xFF, 1u);
        EXPECT_EQ(sound.call_count(), before + (c.sounds ? 1 : 0)) << int{c.mode};
    }
    EXPECT_EQ(sound.calls().back().arg(0) & 0xFFFF, 271u);
    EXPECT_EQ(sound.calls().back().arg(1) & 0xFFFF, 0u);
}

} // namespace
