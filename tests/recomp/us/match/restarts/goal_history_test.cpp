// The ten-goal history with its score situations, the morale both teams take from a goal by
// situation, period, lateness and own goals, the trait-scaled gain and loss, and the assist
// candidate kept each ball frame.
#include "restarts_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace restarts_test;

// Each record is four bytes. In byte 0 the low bits hold the credited side plus one, so 0 means no
// goal; the period starts at 0x10 and 0x80 marks an own goal. Byte 1 is the situation code and the
// halfword at offset 2 is the clock. Record 0 is the newest.
constexpr uint32_t history = 0x801A6DEA;
constexpr uint32_t clock = us::match::ram::play_seconds_elapsed.addr;
// The length used for periods 0 and 1; the one below serves periods 2 and up. The lateness and
// first-tenth limits in these tests are fractions of these two values.
constexpr uint32_t halves_length = 0x802D1B04;
constexpr uint32_t extra_length = 0x802D1B0C;
constexpr uint32_t own_goal = us::match::ram::own_goal_flag.addr;
constexpr uint32_t traits = ::us::match::ram::team_trait_bytes;
constexpr uint32_t assist = us::match::ram::assist_candidate.addr;
constexpr uint32_t weight = us::match::ram::assist_weight.addr;
constexpr uint32_t passer = us::match::ram::last_passer.addr;

uint32_t team(uint32_t s) { return MatchState::team(s); }
uint32_t morale(uint32_t s) { return team(s) + 0x0A; }
uint32_t goals(uint32_t s) { return team(s) + 0x0C; }

// Fixture that writes history, score, clock and traits straight into emulated memory, so that a
// test can call one routine without playing a match up to that state. Side 0 is the scorer and
// side 1 the conceder in the morale tests.
class GoalHistory : public us_test::MatchTest {
protected:
    GoalHistory() {
        put_u16(halves_length, 100);
        put_u16(extra_length, 50);
        // The morale loss scales by 120 minus this player's rating: 20 makes it 100 %.
        put_u8(team(1) + 0xE48, 4);
        // The byte at 0xE48 of team 1 selects the member whose rating counts, so both writes have
        // to name the same member, here 4.
        put_u8(MatchState::member(1, 4) + 0x32, 20);
    }
    // Sets the first two bytes only; the clock halfword of the record keeps what it had.
    void record(uint32_t k, uint8_t who, uint8_t code) {
        put_u8(history + 4 * k, who);
        put_u8(history + 4 * k + 1, code);
    }
    void score(uint16_t g, uint16_t h) {
        put_u16(goals(0), g);
        put_u16(goals(1), h);
    }
    // The trait halfwords are indexed by the first byte of the team's block, not by the side, so
    // two teams with the same byte there would share one entry.
    void trait(uint32_t side, uint16_t bits) { put_u16(traits + 2 * u8(team(side)), bits); }
    // The period and a clock late in it or just not.
    void when(uint8_t period, bool late) {
        match.period(period);
        const uint16_t length = period < 2 ? 100 : 50;
        // Late means strictly past nine tenths: with a length of 100, 90 is not late and 91 is;
        // with 50, the pair is 45 and 46.
        put_u16(clock, late ? static_cast<uint16_t>(length * 9 / 10 + 1) : static_cast<uint16_t>(length * 9 / 10));
    }
};

TEST_F(GoalHistory, SituationCodesFromTheScoreAndTheConsultedRecord) {
    struct Case {
        const char* what;
        uint16_t g, h;
        uint8_t who;
        uint32_t code;
    };
    // With a one-goal lead the score alone does not settle the code, so the consulted record
    // decides: at 2-1 a record naming side 1 gives 1, one naming side 0 gives 2, and an empty one
    // at 1-0 gives 3. The other rows follow from the goal difference.
    const Case cases[] = {
        {"level", 2, 2, 1, 0},
        {"first goal of the match", 1, 0, 0, 3},
        {"2-1 after the opponent's equaliser", 2, 1, 2, 1},
        {"2-1 after an own equaliser", 2, 1, 1, 2},
        {"two ahead", 3, 1, 1, 4},
        {"three ahead", 4, 1, 1, 5},
        {"four ahead", 5, 1, 1, 6},
        {"one behind", 1, 2, 1, 7},
        {"two behind", 0, 2, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        score(c.g, c.h);
        // The period bits 0x10 are set along with the side, so a routine that compared the whole
        // byte with the side number would miss the match.
        record(1, static_cast<uint8_t>(0x10 | c.who), 5);
        // An empty record is zero throughout, so the period bits written just above have to go
        // too.
        if (c.who == 0) {
            record(1, 0, 0);
        }
        EXPECT_EQ(run(fn::get_score_situation, team(0), 1), c.code);
    }
    support::FatalThrowScope fatal_throws;
    // Valid records run from 0 to 9; 10 is the first index past the end and must be refused, not
    // read.
    EXPECT_FATAL(run(fn::get_score_situation, team(0), 10), 1, "get_score_situation");
}

// One ahead after the goal: the newest record names side 1, so the code is 1; the match state's
// presentation-loading byte just before the history (here 1, as if it named side 0) plays no part.
TEST_F(GoalHistory, SituationAfterAGoalKeepsTheCount) {
    // The stored score is still level, and the routine has to judge it as 2-1. The last check
    // makes sure that the extra goal does not stay in the team's count.
    score(1, 1);
    record(0, 2, 0);
    put_u8(history - 1, 1);
    EXPECT_EQ(run(fn::get_score_situation_after_goal, team(0)), 1u);
    EXPECT_EQ(u16(goals(0)), 1);
}

TEST_F(GoalHistory, NewRecordShiftsTheOthersAndMovesBothTeamsMorale) {
    // With both morale routines stubbed, no random draws are needed and the calls can be checked
    // for the team they were given.
    support::RoutineStub raise{fn::raise_morale_after_goal};
    support::RoutineStub lower{fn::lower_morale_after_goal};
    for (uint32_t k = 0; k < 10; k++) {
        // Side byte and code differ from record to record, so a slot copied twice or shifted in
        // the wrong order shows up below.
        record(k, static_cast<uint8_t>(k + 1), static_cast<uint8_t>(k));
    }
    // The goal is already in the score when the record is made: 1-0 with an empty previous record
    // gives code 3, as checked below.
    score(1, 0);
    record(0, 0, 0); // so the record consulted after the shift is empty
    put_u8(own_goal, 1);
    match.period(3);
    put_u16(clock, 0x1234);
    run(fn::record_goal_in_history, team(0));
    // Own goal, period 3, and side 0 stored as 1. The goal is filed under the team it counts for,
    // even though the other side put it in.
    EXPECT_EQ(u8(history), 0x80 | 0x30 | 1);
    EXPECT_EQ(u8(history + 1), 3);
    EXPECT_EQ(u16(history + 2), 0x1234);
    EXPECT_EQ(u8(history + 4), 0);
    // Old record k - 1 now sits at k: slot 2 holds what was written to slot 1, side byte 2 and
    // code 1. The old record 9 has dropped out.
    for (uint32_t k = 2; k < 10; k++) {
        EXPECT_EQ(u8(history + 4 * k), k) << k;
        EXPECT_EQ(u8(history + 4 * k + 1), k - 1) << k;
    }
    ASSERT_EQ(raise.call_count(), 1u);
    EXPECT_EQ(us_test::a0(raise.calls()[0]), team(0));
    ASSERT_EQ(lower.call_count(), 1u);
    EXPECT_EQ(us_test::a0(lower.calls()[0]), team(1));
}

TEST_F(GoalHistory, OwnGoalsAreCountedForTheTeamThatScoredThem) {
    record(0, 0x81, 3); // an own goal credited to side 0: scored by side 1 against itself
    // The same own goal with period 1 in the byte; the period bits must not hide it from the
    // count.
    record(3, 0x91, 1);
    record(4, 0x01, 1); // side 0's ordinary goal
    // Placed in the last slot, so the count for team 0 comes out right only if the scan reaches
    // record 9.
    record(9, 0x82, 1); // side 0's own goal
    EXPECT_EQ(run(fn::count_own_goals_in_history, team(1)), 2u);
    EXPECT_EQ(run(fn::count_own_goals_in_history, team(0)), 1u);
}

TEST_F(GoalHistory, ScorersGainByTheTable) {
    struct Case {
        uint8_t code, period;
        bool late;
        uint16_t goals;
        int32_t change; // the base, or a drop (with a draw of 3 for the 0-5 part)
    };
    const Case cases[] = {
        {0, 0, true, 4, 40},  {0, 0, true, 5, 20},  {0, 0, false, 1, 20}, {0, 1, true, 1, 25},  {0, 1, false, 1, 10},
        {0, 2, false, 1, 15}, {0, 3, true, 1, 35},  {0, 5, false, 1, 20}, {1, 0, true, 1, 10},  {1, 1, true, 1, 20},
        {1, 1, false, 1, 10}, {1, 2, true, 1, 12},  {1, 3, true, 1, 40},  {2, 0, true, 4, 60},  {2, 0, true, 9, 30},
        {2, 1, true, 1, 50},  {2, 1, false, 1, 20}, {2, 2, true, 1, 20},  {2, 3, false, 1, 30}, {3, 0, true, 1, 20},
        {3, 1, true, 1, 15},  {3, 2, true, 1, 10},  {3, 3, true, 1, 10},  {4, 0, true, 1, 5},   {4, 2, true, 1, 2},
        {4, 3, true, 1, 5},   {5, 0, true, 1, -23}, {5, 1, true, 1, -33}, {5, 3, true, 1, -23}, {6, 0, true, 1, -43},
        {6, 2, true, 1, -28}, {6, 3, true, 1, -33}, {7, 0, true, 1, 35},  {7, 1, true, 1, 40},  {7, 3, true, 1, 50},
        {8, 0, true, 1, 20},  {8, 1, true, 1, 25},  {8, 3, true, 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int{c.code} << " period " << int{c.period} << " late " << c.late
                                        << " goals " << c.goals);
        when(c.period, c.late);
        put_u16(goals(0), c.goals);
        // The routine takes the situation code from record 0, so it relies on the goal having been
        // recorded beforehand.
        record(0, 1, c.code);
        put_u8(morale(0), 100);
        // r6 first; the gain's draw of 0-9 follows when the change is a gain.
        if (c.change < 0) {
            match.script_draws({3});
        } else {
            match.script_draws({3, 7});
        }
        run(fn::raise_morale_after_goal, team(0));
        // A gain adds the second draw: 100 + 40 + 7 = 147 in the first row. A drop already
        // contains its draw: -23 is 20 plus the drawn 3, leaving 77.
        EXPECT_EQ(u8(morale(0)), 100 + c.change + (c.change < 0 ? 0 : 7));
        // An unused draw would mean that the routine took fewer random numbers than expected,
        // which would shift the sequence for whatever draws next.
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

TEST_F(GoalHistory, ConcedersLoseByTheTable) {
    struct Case {
        uint8_t code, period;
        bool late;
        uint16_t goals;
        uint8_t own_goal, own_goals;
        int32_t loss;
    };
    const Case cases[] = {
        {0, 0, true, 4, 0, 0, 200},  {0, 0, false, 4, 0, 0, 80},  {0, 0, true, 5, 0, 0, 40},
        {0, 1, true, 0, 0, 0, 300},  {0, 1, false, 0, 0, 0, 150}, {0, 2, true, 0, 0, 0, 100},
        {0, 3, false, 0, 0, 0, 100}, {1, 0, true, 0, 0, 0, 100},  {1, 1, true, 0, 0, 0, 350},
        {1, 1, false, 0, 0, 0, 80},  {1, 2, false, 0, 0, 0, 125}, {1, 3, false, 0, 0, 0, 150},
        {2, 0, true, 0, 0, 0, 250},  {2, 0, true, 7, 0, 0, 50},   {2, 1, false, 0, 0, 0, 200},
        {2, 3, false, 0, 0, 0, 200}, {3, 0, false, 0, 0, 0, 40},  {3, 1, false, 0, 0, 0, 60},
        {3, 3, false, 0, 0, 0, 90},  {4, 0, false, 0, 0, 0, 80},  {4, 3, false, 0, 0, 0, 100},
        {5, 1, false, 0, 0, 0, 120}, {6, 3, false, 0, 0, 0, 160}, {7, 0, false, 0, 0, 0, 40},
        {7, 2, false, 0, 0, 0, 30},  {8, 3, false, 0, 0, 0, 40},  {3, 0, false, 0, 1, 0, 90},
        {7, 0, false, 0, 1, 1, 50},  {8, 0, false, 0, 1, 2, 150}, {7, 0, false, 0, 1, 3, 250},
        {0, 0, false, 0, 1, 1, 100}, {4, 0, false, 0, 1, 2, 200}, {5, 0, false, 0, 1, 4, 300},
        {0, 0, false, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int{c.code} << " period " << int{c.period} << " late " << c.late
                                        << " own goal " << int{c.own_goal} << " own goals " << int{c.own_goals});
        when(c.period, c.late);
        put_u16(goals(1), c.goals);
        put_u8(own_goal, c.own_goal);
        // The own-goal count scans all ten records, so leftovers from the previous row have to be
        // cleared first.
        for (uint32_t k = 0; k < 10; k++) {
            record(k, 0, 0);
        }
        for (uint32_t k = 0; k < c.own_goals; k++) {
            record(k, 0x81, 1); // side 1 put the ball in its own net
        }
        // Record 0 also carries the situation code. It keeps the 0x81 mark when own goals are
        // wanted, otherwise this write would lower the count by one.
        record(0, static_cast<uint8_t>(c.own_goals > 0 ? 0x81 : 0x01), c.code);
        put_u8(morale(1), 255);
        // A loss of zero takes no draw, as in the last row, where the own-goal flag is set but the
        // history holds no own goal.
        if (c.loss != 0) {
            match.script_draws({0});
        }
        run(fn::lower_morale_after_goal, team(1));
        // Morale stops at 0, so a loss of 255 or more reads as 0 here.
        EXPECT_EQ(u8(morale(1)), std::max(0, 255 - c.loss));
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

TEST_F(GoalHistory, EarlyOrAnsweredGoalsHurtTheConcedersLessOrMore) {
    struct Case {
        const char* what;
        uint8_t code, period;
        uint16_t clock;
        uint8_t before_who, before_code;
        int32_t loss;
    };
    // The first pair shows that the tenth is exclusive: with a length of 100, clock 9 costs 30 and
    // clock 10 costs 40. In the others, 150 applies when record 1 names side 1 and has code 7;
    // each of the last two rows breaks one of those conditions and falls back to 80.
    const Case cases[] = {
        {"first goal in the first tenth", 3, 0, 9, 0, 0, 30},
        {"first goal at the tenth", 3, 0, 10, 0, 0, 40},
        {"lead regained after their own equaliser", 1, 1, 50, 0x02, 7, 150},
        {"lead regained, record not theirs", 1, 1, 50, 0x01, 7, 80},
        {"lead regained, other code", 1, 1, 50, 0x02, 0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match.period(c.period);
        put_u16(clock, c.clock);
        put_u8(own_goal, 0);
        record(0, 0x01, c.code);
        record(1, c.before_who, c.before_code);
        put_u8(morale(1), 255);
        match.script_draws({0});
        run(fn::lower_morale_after_goal, team(1));
        EXPECT_EQ(u8(morale(1)), 255 - c.loss);
    }
}

TEST_F(GoalHistory, MoraleStaysWithinItsByte) {
    // Results have to be clamped before they are stored: 250 + 35 = 285 would wrap to 29 in a
    // byte, and 10 - 45 = -35 to 221.
    when(0, false);
    record(0, 1, 7);
    put_u8(morale(0), 250);
    match.script_draws({0, 0});
    run(fn::raise_morale_after_goal, team(0)); // +35
    EXPECT_EQ(u8(morale(0)), 255);
    record(0, 1, 6);
    put_u8(morale(0), 10);
    match.script_draws({5});
    run(fn::raise_morale_after_goal, team(0)); // -45
    EXPECT_EQ(u8(morale(0)), 0);
    record(0, 1, 5);
    put_u8(morale(1), 10);
    match.script_draws({0});
    run(fn::lower_morale_after_goal, team(1)); // 100
    EXPECT_EQ(u8(morale(1)), 0);
}

TEST_F(GoalHistory, TraitsScaleTheGainAndTheLoss) {
    struct Gain {
        uint16_t trait;
        int32_t n;
        // The list only points at its values. They live as long as the table because it is
        // brace-initialised in place; a row copied out of it must not outlive it.
        std::initializer_list<uint32_t> draws;
        int32_t result;
    };
    // Without a trait the draw is simply added, 20 + 9 = 29. With 0x4 or 0x8 it is not: a draw of
    // 19 gives 26 and one of 39 gives 33. A base of 0 still uses up one draw.
    const Gain gains[] = {{0x0, 20, {9}, 29}, {0x4, 20, {19}, 26}, {0x8, 20, {39}, 33}, {0x8, 0, {0}, 0}};
    for (const Gain& g : gains) {
        SCOPED_TRACE(testing::Message() << "gain trait " << g.trait << " n " << g.n);
        trait(0, g.trait);
        match.script_draws(g.draws);
        EXPECT_EQ(static_cast<int32_t>(run(fn::get_morale_gain, team(0), g.n)), g.result);
        EXPECT_EQ(match.draws_left(), 0u);
    }
    struct Loss {
        const char* what;
        uint16_t trait;
        uint8_t own_goal, period;
        uint16_t g, h, clock;
        std::initializer_list<uint32_t> draws;
        int32_t result;
    };
    // f = 120 - 20 = 100 %, n = 60: (R + 60 + Q) + W.
    const Loss losses[] = {
        {"no traits", 0x0, 0, 0, 0, 0, 10, {4}, 64},
        {"scaled loss", 0x20, 0, 0, 0, 0, 10, {90, 4}, 94},
        {"resilient and not far behind", 0x40, 0, 0, 0, 1, 10, {9, 4}, 25},
        {"resilient, too far behind", 0x40, 0, 0, 0, 2, 10, {4}, 64},
        {"resilient after an own goal", 0x40, 1, 0, 0, 1, 10, {4}, 64},
        {"resilience halved late in the second half", 0xC0, 0, 1, 0, 1, 51, {9, 4}, 45},
        {"resilience whole at half the period", 0xC0, 0, 1, 0, 1, 50, {9, 4}, 25},
    };
    for (const Loss& l : losses) {
        SCOPED_TRACE(l.what);
        trait(1, l.trait);
        put_u8(own_goal, l.own_goal);
        match.period(l.period);
        put_u16(clock, l.clock);
        // Side 1 is the team losing morale, so g is its own score and h the opponent's: 0 and 1
        // puts it one behind.
        put_u16(goals(1), l.g);
        put_u16(goals(0), l.h);
        match.script_draws(l.draws);
        EXPECT_EQ(static_cast<int32_t>(run(fn::get_morale_loss, team(1), 60)), l.result);
        EXPECT_EQ(match.draws_left(), 0u);
    }
    put_u8(MatchState::member(1, 4) + 0x32, 80); // f = 40 %
    trait(1, 0);
    match.script_draws({3});
    // The percentage covers the draw as well: 40 % of 60 + 3 is 25.2, cut to 25. Scaling the base
    // alone would give 24 + 3 = 27.
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_morale_loss, team(1), 60)), 25);
}

TEST_F(GoalHistory, MatchLengthPastThePeriodTablesIsFatal) {
    support::FatalThrowScope fatal_throws;
    when(1, true);
    record(0, 1, 0);
    // Setting 4 lies past the end of the tables the lateness test reads, so the routine must stop
    // instead of using whatever follows them.
    put_u8(us::engine::ram::match_length_setting.addr, 4);
    match.script_draws({0});
    EXPECT_FATAL(run(fn::raise_morale_after_goal, team(0)), 1, "raise_morale_after_goal");
}

TEST_F(GoalHistory, AssistCandidateFollowsPassesBetweenTeamMates) {
    support::RoutineStub area{fn::classify_point_against_side_rect};
    const uint32_t from = MatchState::figure(0, 6);
    const uint32_t to = MatchState::figure(0, 9);
    const uint32_t opponent = MatchState::figure(1, 9);
    // The line is stored as a signed halfword on the other team's block and with the opposite
    // sign, hence -200 for a limit of 200.
    put_u16(team(1) + 0xE8C, static_cast<uint16_t>(-200)); // team 0 is beyond it past z = 200
    struct Case {
        const char* what;
        uint8_t phase;
        uint32_t flags_a;
        uint32_t last_passer, receiver;
        float z;
        uint32_t outside_area;
        uint32_t possessor;
        uint16_t kick_type;
        uint32_t candidate;
        uint16_t weight;
    };
    // The line is exclusive: z = 200.5 gives weight 150, while 200.0 falls through to the area
    // test and gives 90. Outside the area the passer stays candidate with weight 0 as long as
    // nobody has the ball. A touch by the other team clears the candidate, except with kick type
    // 20, where it is kept.
    const Case cases[] = {
        {"receiver beyond the line", 0, 0, from, to, 200.5f, 1, 0, 5, from, 150},
        {"receiver level, in the area", 0, 0, from, to, 200.0f, 0, 0, 5, from, 90},
        {"outside the area, ball possessed", 0, 0, from, to, 100.0f, 1, to, 5, 0, 0},
        {"outside the area, ball loose", 0, 0, from, to, 100.0f, 1, 0, 5, from, 0},
        {"other team touched it", 0, 0, from, opponent, 100.0f, 1, 0, 5, 0, 0},
        {"other team, shot", 0, 0, from, opponent, 100.0f, 1, 0, 20, 0x1234, 0},
        {"no passer", 0, 0, 0, to, 300.0f, 1, 0, 5, 0x1234, 0},
        {"cleared by the ball flag", 0, 0x400001, from, to, 300.0f, 1, 0, 5, 0, 0},
        {"dead ball", 3, 0, from, to, 300.0f, 1, 0, 5, 0x1234, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match.phase(c.phase);
        put_u32(ball + 0x60, c.flags_a);
        put_u32(passer, c.last_passer);
        put_u32(ball + 0x88, c.receiver);
        put_u32(ball + 0x84, c.possessor);
        put_u16(ball + 0xB0, c.kick_type);
        // The position compared with the line is the receiver's, not the ball's.
        put_f32(c.receiver + 0x08, c.z);
        area.returns(c.outside_area);
        // A value that is neither 0 nor a figure address, so that a candidate left alone can be
        // told from one that was cleared.
        put_u32(assist, 0x1234);
        // Starting from 7 shows that the weight is reset to 0 even in the rows where the candidate
        // is left alone.
        put_u16(weight, 7);
        run(fn::update_assist_candidate);
        EXPECT_EQ(u32(assist), c.candidate);
        EXPECT_EQ(u16(weight), c.weight);
        // The routine consumes bit 0x400000 and must leave the other flags as they were: 0x400001
        // becomes 1.
        EXPECT_EQ(u32(ball + 0x60), c.flags_a & ~0x400000u);
    }
}

} // namespace
