#pragma once
// A whole-game run's goalkeeper guards (action 38), each as its first frame left it, and the check
// that the frame his take-off was timed to came from the reaction delay his keeper level's table
// gives in the image. The first frame picks the aim step S (at most 20), a reaction delay a from
// the level's tables and the run-up frames k (S less 3 to 8 frames of running), and paces the
// run-up over D = max(a, k, 1) frames: the side's frame step is then (take-off frame - start
// frame) / D and the flight W = max(S - D, 3) frames. A D beyond both k and 1 is the delay itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

#include "synthetic_image/contest.hpp"
#include "synthetic_image/keeper_penalty_and_trait_constants.hpp"

namespace keeper_guard_watch {

inline constexpr uint16_t guard_action = 38;
// The ball's and the game's bits the delay's rule reads: a spinning ball (+0x64), a kick whose
// kicker shapes the reaction (+0x60), the paired-byte delay (the shot flags), a skilled keeper
// (his player word), a guard started on a frame handed over (+0xC0).
inline constexpr uint32_t spinning_ball = 0x400, kicker_shapes_reaction = 0x8000000, skilled_keeper = 0x40000;
inline constexpr uint16_t paired_delay = 0x2;
inline constexpr uint32_t handed_over = 0x20000000;
inline constexpr int16_t phase_again = 12;
inline constexpr int32_t last_aim_step = 20;

struct GuardSeen {
    int frame;
    uint32_t side;
    uint8_t levels[2];       // the team's keeper level (+0xE42) before and after the first frame
    int16_t phase, aim_left; // +0xCC, +0xD4 (the aim step, counted down once at the frame's end)
    int16_t input_aim;       // +0xD0 (non-zero: no delay)
    float frame_step, flight_frames;
    uint32_t ball_flags_a, ball_flags_b, player_flags, c0_before;
    uint16_t shot_flags;
};

struct KeeperBefore {
    uint16_t action = 0;
    uint8_t level = 0;
    uint32_t c0 = 0;
};

struct Watch {
    std::vector<GuardSeen> guards;
    KeeperBefore before[2];
    void clear() { *this = {}; }
    // Before a match frame: a keeper now in his guard who was not before the last frame.
    void record(uint8_t* rdram, int frame) {
        for (uint32_t side = 0; side < 2; side++) {
            const us::team_record t(rdram, us::ram::team_records.address_of(side), "guard watch");
            const us::match_figure k(rdram, t.first_figure(), "guard watch");
            if (k.action_id() == guard_action && before[side].action != guard_action) {
                const us::match_ball b(rdram, us::ram::ball_addr, "guard watch");
                const uint32_t s = t.side_index();
                guards.push_back({frame, side, {before[side].level, t.keeper_level_b()}, k.action_half(0),
                                  k.action_half(4), k.action_half(2),
                                  us::match::ram::keeper_guard_frame_step(rdram, s, "guard watch"),
                                  us::match::ram::keeper_guard_flight_frames(rdram, s, "guard watch"), b.flags_a(),
                                  b.flags_b(), us::team_player(rdram, k.player(), "guard watch").skill_flags(),
                                  before[side].c0, us::match::ram::shot_flags(rdram)});
            }
            before[side] = {k.action_id(), t.keeper_level_b(), k.flags_c0()};
        }
    }
};

// The delays the rule can draw for a guard at keeper level t with aim step S, from the image's
// tables: a drawn delay below the level's range (never below its minimum), or the paired bytes'
// base and spread, or at least the aim step (less the step spread's draw for a skilled keeper)
// after a kick whose kicker shapes the reaction.
// `step_hi` is the most the aim step's part can give (0 when it takes no part).
struct Range {
    int32_t lo, hi, step_hi = 0;
};
inline Range delay_range(const GuardSeen& g, uint32_t t, int32_t s) {
    namespace keeper = synthetic_image::keeper_and_penalty;
    const int32_t w = (g.ball_flags_b & spinning_ball) != 0 ? keeper::guard_delay_spinning(t) : keeper::guard_delay(t);
    const int32_t least = keeper::guard_delay_minimum;
    Range a = w != 0 ? Range{std::max(0, least), std::max(w - 1, least)} : Range{0, 0};
    if ((g.shot_flags & paired_delay) != 0) {
        a = {keeper::guard_delay_base, keeper::guard_delay_base + keeper::guard_delay_spread(t) - 1};
    } else if ((g.ball_flags_a & kicker_shapes_reaction) != 0) {
        const int32_t v_lo =
            (g.player_flags & skilled_keeper) != 0 ? std::max(0, s - (keeper::guard_step_spread - 1)) : s;
        a = {std::max(a.lo, v_lo), std::max(a.hi, s), s};
    }
    return a;
}

// Each guard's run-up lasts D frames within what its level's delay and its run allow; and at least
// one guard's D is the tables' delay alone (beyond S - 3, 1 and any aim step's part), the frame the
// level's delay gave.
inline void expect_each_guard_paced_by_its_levels_delay(const std::vector<GuardSeen>& guards) {
    const float take_off = synthetic_image::match_contest::guard_frames[1];
    size_t timed = 0, by_delay = 0;
    for (const GuardSeen& g : guards) {
        SCOPED_TRACE("guard at frame " + std::to_string(g.frame) + " of side " + std::to_string(g.side));
        if (g.phase >= phase_again || g.input_aim != 0 || (g.c0_before & handed_over) != 0) {
            continue; // a re-run from its own frame, or an aim along the input: no delay of the table
        }
        ASSERT_GT(g.frame_step, 0.0f);
        const float d_exact = take_off / g.frame_step;
        const auto d = static_cast<int32_t>(std::lround(d_exact));
        ASSERT_NEAR(d_exact, static_cast<float>(d), 1e-3f) << "the run-up is paced over a whole number of frames";
        ASSERT_GE(d, 1);
        // S from the aim step counted down once; at 0 it was 0 or 1, and the flight says which
        // when it is longer than its least 3 frames.
        const auto w = static_cast<int32_t>(g.flight_frames);
        std::vector<int32_t> steps;
        for (int32_t s = 0; s <= last_aim_step; s++) {
            if (std::max(s - 1, 0) == g.aim_left && std::max(s - d, 3) == w) {
                steps.push_back(s);
            }
        }
        ASSERT_FALSE(steps.empty()) << "no aim step gives the aim left " << g.aim_left << " and the flight " << w
                                    << " with a run-up of " << d;
        bool fits = false, delay_alone = false;
        for (const int32_t s : steps) {
            for (const uint8_t t : g.levels) {
                ASSERT_LT(t, us::match::ram::keeper_level_count);
                const Range a = delay_range(g, t, s);
                const bool ok = d >= std::max(a.lo, 1) && d <= std::max({a.hi, s - 3, 1});
                fits = fits || ok;
                delay_alone = delay_alone || (ok && d > std::max({s - 3, 1, a.step_hi}));
            }
        }
        std::printf("guard at frame %d, side %u, level %u: run-up %d frames, aim step %d%s\n", g.frame, g.side,
                    g.levels[1], d, steps.front(), delay_alone ? ", the delay's" : "");
        EXPECT_TRUE(fits) << "a run-up of " << d << " frames lies outside what level " << int{g.levels[1]}
                          << "'s delay and the run allow";
        timed++;
        by_delay += delay_alone ? 1 : 0;
    }
    EXPECT_GT(timed, 0u) << "no guard in the run";
    EXPECT_GT(by_delay, 0u) << "no guard's take-off was timed by its level's delay";
}

} // namespace keeper_guard_watch
