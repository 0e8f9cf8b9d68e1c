// The goalkeeper's levels redrawn at a release and the contests against shots, against the
// formulas written out in the test; the opposing figure that reaches its target in time.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "../../match_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

constexpr uint32_t divisors = ::us::match::ram::keeper_level_divisors.addr;
constexpr uint32_t defence_plain = ::us::match::ram::keeper_defence_table.addr;
constexpr uint32_t defence_flagged = ::us::match::ram::keeper_defence_table_flagged.addr;

class KeeperLevels : public us_test::MatchTest {
protected:
    KeeperLevels() {
        match.the_ball().last_touch() = MatchState::figure(1, 9);
        keeper_player(0x38, 3);
        put_u8(divisors + 3, 5);
    }
    us::match_figure keeper() { return match.fig(0, 0); }
    us::team_record team() { return match.side(0); }
    void keeper_player(uint32_t offset, uint8_t v) { put_u8(keeper().player() + offset, v); }
    void flagged(const us::match_figure& f, bool on) { put_u32(f.player(), on ? 0x40000000u : 0u); }
    // compute_player_rating answers by the rated value it is given.
    std::map<uint32_t, int32_t> ratings;
    RoutineStub rating{fn::compute_player_rating, [this](uint8_t*, recomp_context* ctx) {
                           recomp::write_result(ctx, ratings[static_cast<uint32_t>(ctx->r5)]);
                       }};
};

TEST_F(KeeperLevels, LevelsAreRedrawnFromTheBaseTheVariationAndTheRating) {
    struct Case {
        const char* name;
        uint8_t base;
        uint16_t variation; // the last toucher's +0xFC
        bool flagged;
        std::initializer_list<uint32_t> draws; // the bonus draw below 2, then the draw below 100
        int32_t rating;
        uint8_t level_a, level_b;
    } cases[] = {
        // h = (v >> 4) mod 5; r = rating - draw.
        {"base 2, h 2", 2, 7 << 4, false, {10}, 30, 6, 6},               // r = 20: nothing
        {"r exactly 25 adds nothing", 2, 7 << 4, false, {10}, 35, 6, 6}, // r = 25
        {"r 26 adds one", 2, 7 << 4, false, {10}, 36, 6, 7},
        {"r 50 adds two", 2, 7 << 4, false, {10}, 60, 6, 8},
        {"the bonus draw", 2, 7 << 4, true, {1, 10}, 60, 8, 10},     // A = 4 + 2 + 1 + 1
        {"the bonus draw of 0", 2, 7 << 4, true, {0, 99}, 60, 7, 7}, // r = -39
        {"h of 4 or more is 4", 1, 9 << 4, false, {50}, 0, 6, 6},    // 9 mod 5 = 4
        {"base 6 caps A", 6, 3 << 4, true, {1, 0}, 100, 12, 12},     // A = 12 + 3 + 2, B = 17 + 4
        {"base 6 with h 0", 6, 5 << 4, false, {99}, 100, 12, 12},
    };
    keeper_player(0x24, 77);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        team().keeper_base_level() = c.base;
        match.fig(1, 9).random_bits() = c.variation;
        flagged(keeper(), c.flagged);
        ratings[77] = c.rating;
        match.script_draws(c.draws);
        run(fn::update_keeper_levels_on_release, MatchState::team(0));
        EXPECT_EQ(team().keeper_level_a(), c.level_a);
        EXPECT_EQ(team().keeper_level_b(), c.level_b);
        EXPECT_EQ(match.draws_left(), 0u);
        const auto& call = rating.calls().back();
        EXPECT_EQ(static_cast<uint32_t>(call.ctx.r4), keeper().addr());
        EXPECT_EQ(static_cast<uint32_t>(call.ctx.r6), 16u);
    }
    // A divisor of 9 lets h reach 8: still 4.
    put_u8(divisors + 3, 9);
    team().keeper_base_level() = 0;
    match.fig(1, 9).random_bits() = 8 << 4;
    flagged(keeper(), false);
    match.script_draws({99});
    run(fn::update_keeper_levels_on_release, MatchState::team(0));
    EXPECT_EQ(team().keeper_level_a(), 4);
}

TEST_F(KeeperLevels, AZeroDivisorBreaksAsTheConsoleDoes) {
    support::FatalThrowScope fatal;
    put_u8(divisors + 3, 0);
    EXPECT_FATAL(run(fn::update_keeper_levels_on_release, MatchState::team(0)), 1,
                 "Encountered break at original vram 0xC0107060");
    // A team without a keeper record is bad data.
    team().first_figure() = 0;
    EXPECT_FATAL(run(fn::update_keeper_levels_on_release, MatchState::team(0)), 1, "update_keeper_levels_on_release");
}

class ShotContest : public KeeperLevels {
protected:
    ShotContest() {
        for (uint32_t i = 0; i < 13; i++) {
            put_u16(defence_plain + 2 * i, static_cast<uint16_t>(10 * i));
            put_u16(defence_flagged + 2 * i, static_cast<uint16_t>(-5 * static_cast<int32_t>(i)));
        }
        put_u8(us::match::ram::kick_type_flags.addr + 5, 0x1);
        put_u8(shooter.player() + 0x20, 61);
        keeper_player(0x2B, 62);
        keeper_player(0x2C, 40);
    }
    us::match_figure shooter{match.fig(1, 9)};
    int32_t modified = 0;
    RoutineStub modifiers{fn::apply_rating_modifiers, [this](uint8_t*, recomp_context* ctx) {
                              recomp::write_result(ctx, static_cast<uint32_t>(ctx->r5) + modified);
                          }};
    uint32_t contest(int16_t bonus) { return run<uint32_t>(fn::keeper_wins_shot_contest, keeper().addr(), bonus); }
};

TEST_F(ShotContest, AttackAgainstDefence) {
    struct Case {
        const char* name;
        float horizontal, vertical; // the ball's speed
        float reference;            // the float 0x802DBCFC
        uint16_t variation;         // the shooter's +0xFC
        uint32_t ball_flags;        // +0x64
        bool flagged;
        uint8_t level_a;
        int16_t bonus;
    } cases[] = {
        {"plain", 3.0f, 4.0f, 200.0f, 23, 0, false, 4, 0},
        {"far shot", 3.0f, 4.0f, 300.0f, 23, 0, false, 4, 0},
        {"variation added to the attack", 3.0f, 4.0f, 200.0f, 27, 0x20000000, false, 4, 0},
        {"flagged keeper's table", 6.0f, 8.0f, 100.0f, 5, 0, true, 12, 40},
        {"bonus against", 1.0f, 0.0f, 249.5f, 0, 0, false, 0, -30},
    };
    const us::match_ball b = match.the_ball();
    b.kick_flags() = 0x4;
    b.kick_type() = 6;
    for (const Case& c : cases) {
        for (const int32_t shooting : {50, 80, 105}) {
            SCOPED_TRACE(testing::Message() << c.name << " " << shooting);
            ratings[61] = shooting;
            ratings[62] = 70;
            modified = 3;
            b.speed() = c.horizontal;
            b.vel_y() = c.vertical;
            b.flags_b() = c.ball_flags;
            put_f32(us::match::ram::releaser_reference_value.addr, c.reference);
            shooter.random_bits() = c.variation;
            flagged(keeper(), c.flagged);
            team().keeper_level_a() = c.level_a;
            const double speed = std::sqrt(c.horizontal * c.horizontal + c.vertical * c.vertical);
            int32_t attack = static_cast<int32_t>(shooting + 3 + speed * 12.0) +
                             std::max(static_cast<int32_t>(250.0 - c.reference), 0);
            if (c.ball_flags != 0)
                attack += c.variation % 10;
            const int32_t table = c.flagged ? -5 * c.level_a : 10 * c.level_a;
            const int32_t defence = 70 + c.bonus + table + c.variation % 10;
            EXPECT_EQ(contest(c.bonus), attack < defence ? 1u : 0u) << attack << " against " << defence;
        }
    }
}

TEST_F(ShotContest, PassesAndNonShots) {
    const us::match_ball b = match.the_ball();
    ratings[61] = 0;
    ratings[62] = 0;
    // A team pass of the keeper's own side never beats him; nor does any kick without the shot flag.
    b.last_touch() = MatchState::figure(0, 5);
    b.kick_type() = 5;
    b.kick_flags() = 0x4;
    EXPECT_EQ(contest(0), 0u);
    b.kick_type() = 6;
    b.kick_flags() = 0;
    EXPECT_EQ(contest(-500), 1u);
    b.last_touch() = MatchState::figure(1, 9);
    EXPECT_EQ(contest(-500), 1u);
    // A level past its table is bad data.
    support::FatalThrowScope fatal;
    b.kick_flags() = 0x4;
    team().keeper_level_a() = 13;
    EXPECT_FATAL(contest(0), 1, "keeper_wins_shot_contest");
}

TEST_F(ShotContest, BallSpeedTheKeeperCanTake) {
    const us::match_ball b = match.the_ball();
    b.kick_flags() = 0x4;
    b.speed() = 6.0f;
    b.vel_y() = 8.0f; // 10
    struct Case {
        float factor;
        uint8_t catching;
        uint16_t exempt;
        uint32_t expected;
    } cases[] = {
        {0.0f, 1, 0, 1},                      // a factor of 0 with any catching byte
        {0.0f, 0, 0, 0},   {13.0f, 40, 0, 1}, // 13 x 10 x 0.3046154 = 39.6: 39 < 40
        {13.2f, 40, 0, 0},                    // 40.2: 40
        {50.0f, 40, 1, 1},                    // exempt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << " " << int{c.catching});
        keeper_player(0x2C, c.catching);
        put_u16(keeper().addr() + 0xD0, c.exempt);
        EXPECT_EQ(run<uint32_t>(fn::keeper_handles_ball_speed, keeper().addr(), c.factor), c.expected);
    }
    b.kick_flags() = 0;
    keeper_player(0x2C, 0);
    EXPECT_EQ(run<uint32_t>(fn::keeper_handles_ball_speed, keeper().addr(), 50.0f), 1u);
}

TEST_F(KeeperLevels, OpponentReachingItsTarget) {
    const us::match_figure g = match.fig(1, 7);
    match.side(1).designated_figure() = g.addr();
    g.full_speed() = 2.0f;
    struct Case {
        float distance;
        int32_t n;
        bool reaches;
    } cases[] = {
        {19.0f, 10, true}, {20.0f, 10, false}, {39.9f, 0, true}, {40.0f, 0, false}, {1.0f, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.n);
        g.target_distance() = c.distance;
        EXPECT_EQ(run<uint32_t>(fn::opponent_reaches_target_within, keeper().addr(), c.n), c.reaches ? g.addr() : 0u);
    }
    match.side(1).designated_figure() = 0;
    EXPECT_EQ(run<uint32_t>(fn::opponent_reaches_target_within, keeper().addr(), 10), 0u);
}

} // namespace
