// The challenge, loose-ball, cover, turning-back and unseen-move tests of a figure without the
// ball, and closing down the ball player: each gate at its edge.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "openplay_test.hpp"
#include "us_common/match.hpp"

namespace {

using namespace openplay_test;

// Checks what a figure without the ball decides: whether to challenge, go for a loose ball, cover,
// or close down the ball player. Helpers are stubbed and logged, so the order of the gates can be
// checked as well as the answer. Random draws come from one queue and setting rolls from a queue
// per setting number, and an empty queue answers 0. Most tests start from a situation that passes
// and move one condition to its edge; since memory keeps its state between rows, the conditions
// are put back or written anew for each row.
class ChallengeTests : public OpenPlayTest {
protected:
    ChallengeTests() {
        on(fn::next_lcg_random, "lcg", [this](recomp_context*) {
            // A draw that nobody queued is 0, which can pass a gate, so tests that need a failing
            // draw have to queue one.
            const uint32_t v = lcgs.empty() ? 0 : lcgs.front();
            if (!lcgs.empty()) {
                lcgs.pop_front();
            }
            return v;
        });
        // The setting number is part of the log entry, which tells roll 27 from roll 30 in a path.
        on(fn::roll_team_setting_chance, [](recomp_context* ctx) { return "roll " + a1_of(ctx); }, [this](recomp_context* ctx) {
            std::deque<uint32_t>& q = rolls[static_cast<uint32_t>(ctx->r5)];
            const uint32_t v = q.empty() ? 0 : q.front();
            if (!q.empty()) {
                q.pop_front();
            }
            return v;
        });
        // Side 1's figure marks side 0's ball player.
        match.place(1, 5, 0.0f, 0.0f);
        match.place(0, 9, 0.0f, 10.0f);
        p().speed() = 2.0f;
        f().speed() = 2.0f;
    }
    us::match_figure f() const { return fig(1, 5); }
    us::match_figure p() const { return fig(0, 9); }

    std::deque<uint32_t> lcgs;
    std::map<uint32_t, std::deque<uint32_t>> rolls;
};

class ChallengePossessor : public ChallengeTests {
protected:
    ChallengePossessor() {
        on(fn::classify_point_in_challenge_area, "area", area);
        on(fn::grade_challenge_from_behind, "behind", behind);
        on(fn::get_team_byte_threshold, "threshold", threshold);
        on(fn::test_player_style, "style", styled);
        // This is the passing situation: ball line at -150, facing 1.0 away from the ball's
        // bearing and 14 from the ball. The rows break these at -149, at 0.49 against the 0.5
        // written below, and at 15.
        match.side(1).ball_forward_z() = -150;
        f().facing() = 1.0f;
        f().ball_bearing() = 0.0f;
        f().ball_distance() = 14.0f;
        put_f64(0x801FB330, 0.5);
        // The skill gate sets this 100 against the team's threshold: a draw of 511 passes with a
        // threshold of 611, while a draw of 255 fails with 354, one short of 355.
        put_u32(0x801FB058, 100);
    }
    uint32_t challenge() {
        calls.take();
        // The flag word is cleared first so that bit 0x10000 can only come from this call.
        f().flags_c0() = 0;
        return run(fn::try_challenge_possessor, f().addr(), p().addr());
    }
    uint32_t area = 1, behind = 1, threshold = 0, styled = 0;
};

TEST_F(ChallengePossessor, GatesInOrder) {
    struct Row {
        const char* name;
        std::function<void()> setup;
        uint32_t answer;
        Log path;
    };
    // The distance to the ball is tested after the last logged call, so a row that fails on
    // distance still shows this whole path.
    const Log full = {"lcg", "roll 27", "roll 30", "area", "behind"};
    // Answer 0x9 is the close challenge, with a reach below 15; 0x1 is the wider one, below 20.
    // The style is asked about only in the rows where a challenge kind is allowed, and there a
    // stylist still gets 0x9.
    const Row rows[] = {
        {"close behind the ball player", [] {}, 0x9, full},
        {"the ball line at -149", [this] { match.side(1).ball_forward_z() = -149; }, 0, {"lcg", "roll 27"}},
        {"n negative never passes the unsigned test",
         [this] {
             rolls[27] = {1};
             put_u8(setting_byte, 0xFE);
         },
         0,
         {"lcg", "roll 27"}},
        {"n as large as the draw's low bits", [this] { match.side(1).byte(0xDAB) = 6; }, 0, {"lcg", "roll 27"}},
        {"a ball player standing still", [this] { p().speed() = 0.99f; }, 0, {"lcg", "roll 27"}},
        {"the second roll failing", [this] { rolls[30] = {0}; }, 0, {"lcg", "roll 27", "roll 30"}},
        {"the skill gate passed skips the second roll",
         [this] {
             put_u16(us::ram::match_frame_counter.addr, 0x80);
             lcgs = {0x3F, 0x1FF};
             threshold = 0x1FF + 100;
         },
         0x9,
         {"lcg", "roll 27", "lcg", "threshold", "area", "behind"}},
        {"the skill gate failed falls back on it",
         [this] {
             lcgs = {0x07, 0x0FF};
             threshold = 0xFF + 99;
             rolls[30] = {0};
         },
         0,
         {"lcg", "roll 27", "lcg", "threshold", "roll 30"}},
        {"outside the challenge area", [this] { area = 0; }, 0, {"lcg", "roll 27", "roll 30", "area"}},
        {"facing the ball", [this] { f().facing() = 0.49f; }, 0, {"lcg", "roll 27", "roll 30", "area"}},
        {"not behind", [this] { behind = 0; }, 0, full},
        {"a challenge kind allowed: the wider reach",
         [this] { put_u16(allowed_challenges, 0x8); },
         0x1,
         {"lcg", "roll 27", "roll 30", "area", "behind", "style"}},
        {"the stylist goes in close anyway",
         [this] {
             put_u16(allowed_challenges, 0x10);
             styled = 1;
         },
         0x9,
         {"lcg", "roll 27", "roll 30", "area", "behind", "style"}},
        {"15 from the ball is out of the close reach", [this] { f().ball_distance() = 15.0f; }, 0, full},
        {"20 out of the wider one",
         [this] {
             put_u16(allowed_challenges, 0x8);
             f().ball_distance() = 20.0f;
         },
         0,
         {"lcg", "roll 27", "roll 30", "area", "behind", "style"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Calls use up the queues, so they are refilled before the row's setup, which may then
        // replace them.
        lcgs = {0x3F};
        rolls.clear();
        rolls[30] = {1};
        row.setup();
        EXPECT_EQ(challenge(), row.answer);
        EXPECT_EQ(calls.take(), row.path);
        // Bit 0x10000 goes with a granted challenge; a refusal at any gate in the table leaves the
        // word at 0.
        EXPECT_EQ(f().flags_c0(), row.answer != 0 ? 0x10000u : 0u);
        // Undo the row.
        match.side(1).ball_forward_z() = -150;
        match.side(1).byte(0xDAB) = 0;
        put_u8(setting_byte, 0);
        put_u16(us::ram::match_frame_counter.addr, 1);
        put_u16(allowed_challenges, 0);
        p().speed() = 2.0f;
        f().facing() = 1.0f;
        f().ball_distance() = 14.0f;
        area = behind = 1;
        threshold = styled = 0;
    }
}

TEST_F(ChallengeTests, TheChallengeAreaBySide) {
    // A table holds the upper and lower bound of the first coordinate, then those of the second.
    // With the first table (0, 0) is inside and gives 0, and (0, 60) is past 50 and gives 0x8.
    // With the second, a first coordinate of 0 is below 300 and gives 0x2, and -51 is below -50
    // and gives 0x4.
    match.write_floats(0x801FB038, {100.0f, -100.0f, 50.0f, -50.0f});
    match.write_floats(0x801FB048, {500.0f, 300.0f, 50.0f, -50.0f});
    EXPECT_EQ(run(fn::classify_point_in_challenge_area, f().addr(), 0.0f, 0.0f), 0u);   // side bit clear
    EXPECT_EQ(run(fn::classify_point_in_challenge_area, f().addr(), 0.0f, 60.0f), 0x8u);
    EXPECT_EQ(run(fn::classify_point_in_challenge_area, p().addr(), 0.0f, 0.0f), 0x2u); // side bit set
    EXPECT_EQ(run(fn::classify_point_in_challenge_area, p().addr(), 400.0f, -51.0f), 0x4u);
}

TEST_F(ChallengeTests, MeetingALooseBall) {
    uint32_t clear = 1;
    on(fn::is_clear_of_figures_within, "clear", clear);
    put_f64(0x801FB360, 1.0);
    const auto meets = [&] { return run(fn::can_meet_loose_ball, f().addr()); };
    // This sets up a ball the figure can meet, with several values just inside their limits: a
    // counter of 16, a distance of 29.9 and a last touch by the other side. It runs before each
    // row, so a refusal comes from that row's change alone.
    const auto base = [&] {
        put_u32(current_kicker, p().addr());
        ball().last_touch() = p().addr();
        ball().steps_since_kick() = 16;
        f().ball_distance() = 29.9f;
        f().facing() = 0.5f;
        f().ball_bearing() = 0.0f;
        clear = 1;
    };
    base();
    EXPECT_EQ(meets(), 1u);
    const std::pair<const char*, std::function<void()>> rows[] = {
        {"a ball counter of 15", [&] { ball().steps_since_kick() = 15; }},
        {"no kicker", [&] { put_u32(current_kicker, 0); }},
        {"a teammate touched it last", [&] { ball().last_touch() = fig(1, 2).addr(); }},
        {"no one touched it", [&] { ball().last_touch() = 0; }},
        {"30 from the ball", [&] { f().ball_distance() = 30.0f; }},
        {"facing away", [&] { f().facing() = 1.0f; }},
        {"figures near", [&] { clear = 0; }},
    };
    for (const auto& [name, change] : rows) {
        SCOPED_TRACE(name);
        base();
        change();
        EXPECT_EQ(meets(), 0u);
    }
}

TEST_F(ChallengeTests, CoverWindows) {
    put_f32(MatchState::team(1) + 0x7B0, 0.0f);
    // The constants describe two open windows of bearing, 1 to 2 and 4 to 5, measured here from a
    // base of 0. Both bounds tried, 1.0 and 2.0, count as outside.
    put_f64(0x801FB368, 0.1);
    put_f64(0x801FB370, 2.0);
    put_f64(0x801FB378, 1.0);
    put_f64(0x801FB380, 5.0);
    put_f64(0x801FB388, 4.0);
    struct Row {
        const char* name;
        float bearing, distance, player_distance;
        int16_t line;
        uint32_t covered;
    };
    // The ball player is kept 1 further from the ball than the marker except in the equal-distance
    // row. The row at 50 therefore pairs it with 51, so that the marker's own distance is what
    // fails.
    const Row rows[] = {
        {"inside the first window", 1.5f, 60.0f, 61.0f, 0, 1},
        {"on its lower bound", 1.0f, 60.0f, 61.0f, 0, 0},
        {"on its upper bound", 2.0f, 60.0f, 61.0f, 0, 0},
        {"inside the second window", 4.5f, 60.0f, 61.0f, 0, 1},
        {"between the windows", 3.0f, 60.0f, 61.0f, 0, 0},
        // The gate compares the two ball distances as angles: equal distances never pass it.
        {"equal ball distances", 1.5f, 60.0f, 60.0f, 0, 0},
        {"50 from the ball", 1.5f, 50.0f, 51.0f, 0, 0},
        {"the line 80 past the reference", 1.5f, 60.0f, 61.0f, 80, 0},
        {"the line 79 past it", 1.5f, 60.0f, 61.0f, 79, 1},
        {"the line below -343", 1.5f, 60.0f, 61.0f, -344, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A row writes all four inputs, so nothing has to be undone between rows.
        f().ball_bearing() = row.bearing;
        f().ball_distance() = row.distance;
        p().ball_distance() = row.player_distance;
        match.side(1).ball_forward_z() = row.line;
        EXPECT_EQ(run(fn::is_in_cover_window, f().addr(), p().addr()), row.covered);
    }
}

TEST_F(ChallengeTests, TurningBackAtTwoThirdsOfPi) {
    uint32_t human = 0;
    on(fn::check_player_control_state, "control", human);
    // With the reference angle at 0, the ball player's direction is itself the angle being tested.
    match.side(0).reference_ball_angle() = 0.0f;
    struct Row {
        const char* name;
        uint32_t human;
        uint16_t requests, events;
        uint32_t flags;
        float direction;
        uint32_t turning;
    };
    // 2.0943952 is two thirds of pi. The comparison is strict: this value isn't turning back, 2.1
    // is.
    const float third = 2.0943952f;
    // Without a request the step-back bit decides alone: it gives 1 at direction 0, and without it
    // even 3.0 gives 0. Request bits 0x100 and 0x2000, or team flag 0x2, switch to the angle, and
    // the step-back bit is then ignored. Human and computer players follow the same rule.
    const Row rows[] = {
        {"a computer player by its step-back bit", 0, 0, 1, 0, 0.0f, 1},
        {"without it", 0, 0, 0, 0, 3.0f, 0},
        {"a request turns it by the angle", 0, 0x100, 1, 0, third, 0},
        {"past two thirds of pi", 0, 0x2000, 0, 0, 2.1f, 1},
        {"the team turning back", 0, 0, 1, 0x2, third, 0},
        {"a human player by its step-back bit", 1, 0, 1, 0, 0.0f, 1},
        {"a human's request by the angle", 1, 0x100, 1, 0, third, 0},
        {"and past it", 1, 0x100, 0, 0, 2.1f, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        human = row.human;
        p().request_flags() = row.requests;
        p().button_events() = row.events;
        plan(0).plan_flags() = row.flags;
        p().direction() = row.direction;
        EXPECT_EQ(run(fn::is_ball_player_turning_back, f().addr(), p().addr()), row.turning);
    }
}

TEST_F(ChallengeTests, MovesTheOfficialsShouldNotSee) {
    float official = 0.0f;
    on_float(fn::get_distance_to_nearest_official, "official", official);
    // The trait draw has to be below this 100. Bits 4 to 11 of 0x630 are 0x63, which is 99 and
    // passes; those of 0x640 are 0x64, which is 100 and fails.
    put_u16(0x801FB358, 100); // trait class 0
    put_u8(f().player() + 0x0F, 0);
    match.side(1).ball_forward_z() = 81;
    f().random_bits() = 0x630; // 99 in bits 4-11
    struct Row {
        const char* name;
        float official;
        std::deque<uint32_t> rolls;
        std::vector<uint32_t> draws;
        uint32_t answer;
    };
    // Setting 27 is rolled twice. If the second roll fails, a distance of 100 is enough. If it
    // succeeds, a draw raises the distance needed: with 0 an official at 100 is already too near,
    // and with 69 the limit lies between 178.5 and 180.
    const Row rows[] = {
        {"an official within 100", 99.9f, {1}, {}, 0},
        {"exactly 100 without the second roll", 100.0f, {1, 0}, {}, 0xF},
        {"exactly 100 with it: every draw is too near", 100.0f, {1, 1}, {0}, 0},
        {"178.5 with the highest draw", 178.5f, {1, 1}, {69}, 0},
        {"180 with the highest draw", 180.0f, {1, 1}, {69}, 0xF},
        {"the first roll failing", 500.0f, {0}, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        official = row.official;
        rolls[27] = row.rolls;
        lcgs = {4};
        // Rows that stop before the extra distance script no draw, and the draws_left check makes
        // sure a scripted one was used.
        if (row.draws.empty()) {
            match.script_draws({});
        } else {
            match.script_draws({row.draws[0]});
        }
        EXPECT_EQ(run(fn::roll_request_unseen_by_officials, f().addr()), row.answer);
        EXPECT_EQ(match.draws_left(), 0u);
    }
    // The line, the figure's trait draw, the role and the coin come first.
    const std::pair<const char*, std::function<void()>> gates[] = {
        {"the line at 80", [&] { match.side(1).ball_forward_z() = 80; }},
        {"a trait draw of 100", [&] { f().random_bits() = 0x640; }},
        {"a role outside 0xFFB1", [&] { put_u16(role_table + 2 * u8(f().position_record() + 5), 0x004E); }},
        {"a coin of 1", [&] { lcgs = {1}; }},
    };
    for (const auto& [name, change] : gates) {
        SCOPED_TRACE(name);
        official = 500.0f;
        rolls[27] = {1, 0};
        lcgs = {4};
        match.side(1).ball_forward_z() = 81;
        f().random_bits() = 0x630;
        put_u16(role_table + 2 * u8(f().position_record() + 5), 0xFFFF);
        change();
        EXPECT_EQ(run(fn::roll_request_unseen_by_officials, f().addr()), 0u);
    }
}

TEST_F(ChallengeTests, PossessorFree) {
    // No possessor counts as not free, and so does one whose flag 0x400 is set.
    EXPECT_EQ(run(fn::is_possessor_free), 0u);
    ball().possessor() = p().addr();
    EXPECT_EQ(run(fn::is_possessor_free), 1u);
    p().flags_c0() = 0x400;
    EXPECT_EQ(run(fn::is_possessor_free), 0u);
}

class ClosingDown : public ChallengeTests {
protected:
    ClosingDown() {
        on(fn::track_run_frames, "track");
        on(fn::set_team_random_timer, "reset");
        // The predicted point is written through the pointer in r6. It lies 20 from the marker at
        // the origin, which is the distance the path challenge is measured with.
        on(fn::predict_position_along_heading, "predict", [this](recomp_context* ctx) {
            put_f32(static_cast<uint32_t>(ctx->r6), 20.0f);
            put_f32(static_cast<uint32_t>(ctx->r6) + 4, 0.0f);
            return 0u;
        });
        ball().possessor() = p().addr();
        path_point(6, 0.0f, 1.0f, 50.0f);
        p().facing() = 1.0f;
        f().facing() = 0.0f;
        f().ball_distance() = 19.0f;
        put_u8(f().position_record() + 4, 0);
        // A count of 1000 keeps the angle gate shut, so a test has to lower it before a challenge
        // can come up.
        plan(1).aggression_countdown() = 1000;
        // A pressing draw of 199 is under this chance and passes; 200 fails.
        put_u16(0x801FB338 + 4, 200); // the pressing chance of level 2
    }
    uint32_t mark(uint32_t close = 0) {
        calls.take();
        return run(fn::decide_marking_request, f().addr(), close);
    }
};

TEST_F(ClosingDown, NoPossessorClosesThePressingWindow) {
    ball().possessor() = 0;
    // Bit 0x8000000 is the open pressing window. Bit 0x1 is there to show that closing the window
    // leaves the other plan flags alone.
    plan(1).plan_flags() = 0x8000001;
    plan(1).pressing_frames() = 7;
    f().ball_distance() = 0.0f;
    EXPECT_EQ(mark(), 0u);
    EXPECT_EQ(plan(1).plan_flags(), 1u);
    EXPECT_EQ(plan(1).pressing_frames(), 0);
    // An empty log shows that the routine returns before predicting a position, even with the
    // marker right at the ball.
    EXPECT_EQ(calls.take(), Log{});
}

TEST_F(ClosingDown, TheLastRequesterWaitsForTheCountDown) {
    plan(1).off_ball_requester() = f().addr();
    plan(1).holder_countdown() = 1;
    f().ball_distance() = 0.0f;
    // At distance 0 the figure would otherwise get the holding request, answer 4, so the
    // count-down alone holds it back here.
    EXPECT_EQ(mark(), 0u);
    plan(1).holder_countdown() = 0;
    EXPECT_EQ(mark(), 4u);
}

TEST_F(ClosingDown, TheAngleGateOpensInTheLast300Counts) {
    // Draws of 255 are above the pressing chance of 200, so no pressing window opens while the
    // angle gate is tested.
    lcgs = {0xFF, 0xFF, 0xFF};
    // The count goes down before it is compared, so 301 is tested as 300 and still finds the gate
    // shut.
    plan(1).aggression_countdown() = 301;
    EXPECT_EQ(mark(), 0u); // 300 left: the gate is pi/2 and the ball player turns by 1.0
    EXPECT_EQ(plan(1).aggression_countdown(), 300);
    EXPECT_EQ(mark(), 1u); // 299 left: the gate is 0
    // At 0 the count-down is reset through the 3D engine.
    plan(1).aggression_countdown() = 1;
    EXPECT_EQ(mark(), 1u);
    EXPECT_EQ(calls.take(), (Log{"predict", "reset"}));
    // A ball player facing the point itself passes no gate.
    p().facing() = 0.0f;
    EXPECT_EQ(mark(), 0u);
}

TEST_F(ClosingDown, NearTheBallAHoldingRequestAndNoWindow) {
    // A moving figure reaches 15, so 14.9 earns the holding request. The routine returns before
    // the pressing part, which is why neither track nor lcg is in the log.
    f().ball_distance() = 14.9f;
    EXPECT_EQ(mark(), 4u);
    EXPECT_EQ(calls.take(), (Log{"predict"}));
    EXPECT_EQ(plan(1).plan_flags(), 0u);
    // Standing still the reach is 8; close marking 10 or 6.
    f().speed() = 0.5f;
    // Beyond the reach the pressing draw comes next; 255 makes it fail, so that the answer is 0
    // with no window opened.
    lcgs = {0xFF};
    EXPECT_EQ(mark(), 0u);
    f().ball_distance() = 7.9f;
    EXPECT_EQ(mark(), 4u);
    f().speed() = 2.0f;
    f().ball_distance() = 9.9f;
    EXPECT_EQ(mark(1), 4u);
    f().ball_distance() = 10.0f;
    lcgs = {0xFF};
    EXPECT_EQ(mark(1), 0u);
}

TEST_F(ClosingDown, ThePressingWindowOpensOnce) {
    // The scripted 3 sets the length of the window, 21 frames. The draw of 199 is the highest that
    // still opens it.
    match.script_draws({3});
    lcgs = {199};
    EXPECT_EQ(mark(), 0u);
    EXPECT_EQ(calls.take(), (Log{"predict", "track", "lcg"}));
    EXPECT_EQ(plan(1).pressing_frames(), 21);
    EXPECT_EQ(plan(1).plan_flags(), 0x8000000u);
    EXPECT_EQ(f().flags_c8() & 0x80, 0x80u);
    EXPECT_EQ(f().control_flags() & 0x4, 0x4);
    // Open, it is not opened again.
    EXPECT_EQ(mark(), 0u);
    // No lcg in the log means no second draw was made, and the frame count stays at 21.
    EXPECT_EQ(calls.take(), (Log{"predict", "track"}));
    EXPECT_EQ(plan(1).pressing_frames(), 21);
    // Closed, a draw at the chance fails, and 13 from the ball player no draw is made.
    plan(1).plan_flags() = 0;
    plan(1).pressing_frames() = 0;
    lcgs = {200};
    EXPECT_EQ(mark(), 0u);
    EXPECT_EQ(plan(1).plan_flags(), 0u);
    // The fixture places the two figures 10 apart; at 13 the pressing draw is skipped, so lcg is
    // missing from the log.
    match.place(0, 9, 0.0f, 13.0f);
    EXPECT_EQ(mark(), 0u);
    EXPECT_EQ(calls.take(), (Log{"predict", "track"}));
}

TEST_F(ClosingDown, TheDeepDefenceChallenges) {
    on(fn::classify_point_against_other_side_rect, "own area", [](recomp_context*) { return 1u; });
    match.side(1).ball_forward_z() = -150;
    plan(1).aggression_countdown() = 100; // gate 0
    // Bit 0x1 allows the plain challenge, answer 1, and bit 0x2 the one on the ball player's path,
    // answer 9.
    put_u16(allowed_challenges, 0x2);
    lcgs = {0xFF, 0xFF};
    // The plain challenge is not allowed; the one on the ball player's path is, 20 ahead.
    f().ball_distance() = 19.0f;
    EXPECT_EQ(mark(), 0u); // D2 of 20 is not below the reach of 15
    put_u16(allowed_challenges, 0x3);
    EXPECT_EQ(mark(), 1u);
    put_u16(allowed_challenges, 0x2);
    // The two frame counts widen the path reach further, to 30. The predicted point at 20 is then
    // inside it, where the earlier reach of 15 had left it out.
    put_u32(play_frames, 181);
    put_u32(kick_frames, 81);
    put_f64(0x801FB350, 1.0); // h2 of 0 widens the path reach to 20, then 30
    EXPECT_EQ(mark(), 9u);
}

} // namespace
