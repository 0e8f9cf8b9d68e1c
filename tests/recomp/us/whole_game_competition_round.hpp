#pragma once
// What a whole-game run of a competition reads of its teams after a round, and the rules a round's
// results are counted by: each side's counters from its goals and its opponent's in the round.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/match.hpp"

#include "whole_game_run.hpp"

namespace whole_game_competition_round {

// The match period byte: 0 and 1 in the regular periods, 2 or more once a match went beyond them.
inline uint8_t match_period(uint8_t* rdram) { return us::ram::match_period(rdram); }

// A competition team record's result counters and its goals in the first round.
struct Counters {
    uint8_t wins = 0, bonus_wins = 0, losses = 0, draws = 0, first_round_goals = 0;
    uint16_t goals_for = 0, goals_against = 0;
};
inline Counters read_counters(uint8_t* rdram, uint32_t record) {
    const uint32_t e = us::ram::competition_team_records.address_of(record);
    Counters c;
    c.first_round_goals = recomp::load_u8(rdram, e + 0xE1);
    c.wins = recomp::load_u8(rdram, e + 0x19A);
    c.bonus_wins = recomp::load_u8(rdram, e + 0x19B);
    c.losses = recomp::load_u8(rdram, e + 0x19C);
    c.draws = recomp::load_u8(rdram, e + 0x19D);
    c.goals_for = recomp::load_u16(rdram, e + 0x19E);
    c.goals_against = recomp::load_u16(rdram, e + 0x1A0);
    return c;
}

// Every pair of the first round (`pairs`, two competition team indexes a pair, the user's match
// first, played in period `user_period` when play last ran) counted in the teams' counters
// `after`: a win counts one win, a draw one result of one point, a loss one loss, the goals for and
// against are the match's; a win beyond the regular periods also counts as such a win: the user's
// when his match went beyond them, a settled pair's only as the one goal that decides a level score
// after extra time. Gives each team's points by a league's rule: 3 a win in the regular periods, 2
// a win beyond them, 1 a draw (-1 for a team in no pair).
inline std::vector<int> expect_first_round_pairs_counted(const std::vector<uint8_t>& pairs, const std::vector<Counters>& after,
                                                         uint8_t user_period) {
    const size_t teams = after.size();
    std::vector<int> points(teams, -1);
    for (size_t p = 0; p < pairs.size() / 2; p++) {
        SCOPED_TRACE("pair " + std::to_string(p));
        const uint8_t a = pairs[2 * p], b = pairs[2 * p + 1];
        if (a >= teams || b >= teams) {
            ADD_FAILURE() << "pair " << int(a) << "-" << int(b) << " of no teams";
            continue;
        }
        for (const auto& [own, other] : {std::pair{a, b}, std::pair{b, a}}) {
            const Counters& c = after[own];
            const uint8_t gf = c.first_round_goals, ga = after[other].first_round_goals;
            SCOPED_TRACE("team record " + std::to_string(own) + ", " + std::to_string(gf) + "-" + std::to_string(ga));
            EXPECT_EQ(c.goals_for, gf);
            EXPECT_EQ(c.goals_against, ga);
            EXPECT_EQ(c.wins, gf > ga ? 1 : 0);
            EXPECT_EQ(c.draws, gf == ga ? 1 : 0);
            EXPECT_EQ(c.losses, gf < ga ? 1 : 0);
            if (p == 0) {
                EXPECT_EQ(c.bonus_wins, gf > ga && user_period >= 2 ? 1 : 0) << "the user's match, in period " << int(user_period);
            } else if (c.bonus_wins != 0) {
                EXPECT_EQ(c.bonus_wins, 1);
                EXPECT_EQ(gf, ga + 1) << "a settled win beyond the regular periods by more than the deciding goal";
            }
            points[own] = gf > ga ? (c.bonus_wins != 0 ? 2 : 3) : gf == ga ? 1 : 0;
        }
    }
    return points;
}

// A run that ended with no error and no fatal end.
inline ::testing::AssertionResult ended_cleanly(const whole_game_run::GameRun& run) {
    if (!run.errors.empty()) {
        return ::testing::AssertionFailure() << run.errors.front() << " (scenes:" << whole_game_run::scenes_text(run) << ")";
    }
    if (!run.fatal.empty()) {
        return ::testing::AssertionFailure() << run.fatal << " (scenes:" << whole_game_run::scenes_text(run) << ")";
    }
    return ::testing::AssertionSuccess();
}

} // namespace whole_game_competition_round
