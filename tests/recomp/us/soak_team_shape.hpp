// How a soak match's teams kept their shape, from the game's own records, read after each frame
// of open play, by each team's phase: with the ball (its figure holds it or, while it is loose,
// touched it last) or without it.
//
// - The spread: the mean distance between two active team-mates, and between their formation
//   targets (figure +0xFE z, +0x100 x, where the positioning sends him).
// - The mean distance of an active figure from his formation target.
// - Marking and pressing, by the behaviour code the team logic gives a figure (+0x11E): 55 a man
//   marker, 23 a zone marker, 21 the presser and 20 the standing presser; counted as figures per
//   frame of the team without the ball.
// - The role searches of the team logic (`find_player_nearest_ball_x` and
//   `find_nearest_player_with_role`, which the throw-in's take-over uses too): calls, and those
//   that found a player.
// - The throw-in take-overs that found a taker: the take-over record given to a figure.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

namespace soak_shape {

inline constexpr uint32_t figures_on_the_pitch = 11;
inline constexpr uint8_t open_play = 0;
inline constexpr uint8_t man_marker = 55, zone_marker = 23, presser = 21, standing_presser = 20;
enum Phase : uint32_t { with_ball, without_ball, phases };

// A mean over what was added to it.
struct Mean {
    double sum = 0.0;
    uint64_t n = 0;
    void add(double v, uint64_t count = 1) {
        sum += v;
        n += count;
    }
    double value() const { return n > 0 ? sum / static_cast<double>(n) : 0.0; }
};

struct Tally {
    Mean mates[phases], targets_apart[phases], from_target[phases];
    Mean markers, pressers; // figures per frame of the team without the ball
    uint32_t searches = 0, searches_found = 0, take_overs = 0;

    // After a frame of the match: the figures of both teams, in open play.
    void note_frame(uint8_t* rdram) {
        if (us::kernel::ram::match_scene_mode(rdram) != open_play) {
            return;
        }
        const us::match_ball ball(rdram, us::ram::ball_addr, "soak");
        const uint32_t holder = ball.possessor() != 0 ? ball.possessor() : ball.last_touch();
        const uint32_t team_with_ball = holder != 0 ? us::match_figure(rdram, holder, "soak").team().get() : 0;
        for (uint32_t side = 0; side < 2; side++) {
            const us::team_record t(rdram, us::ram::team_records.address_of(side), "soak");
            const Phase p = t.addr() == team_with_ball ? with_ball : without_ball;
            note_team(rdram, t, p);
        }
    }

    void note_team(uint8_t* rdram, const us::team_record& t, Phase p) {
        float x[figures_on_the_pitch], z[figures_on_the_pitch], tx[figures_on_the_pitch], tz[figures_on_the_pitch];
        uint32_t n = 0, marking = 0, pressing = 0;
        for (uint32_t i = 0; i < figures_on_the_pitch; i++) {
            const us::match_figure f(rdram, t.first_figure() + i * us::match_figure::size, "soak");
            if (f.active() == 0) {
                continue;
            }
            x[n] = f.pos_x();
            z[n] = f.pos_z();
            tx[n] = f.target_x();
            tz[n] = f.target_z();
            from_target[p].add(std::hypot(x[n] - tx[n], z[n] - tz[n]));
            const uint8_t b = f.behaviour();
            marking += b == man_marker || b == zone_marker ? 1 : 0;
            pressing += b == presser || b == standing_presser ? 1 : 0;
            n++;
        }
        for (uint32_t i = 0; i < n; i++) {
            for (uint32_t j = i + 1; j < n; j++) {
                mates[p].add(std::hypot(x[i] - x[j], z[i] - z[j]));
                targets_apart[p].add(std::hypot(tx[i] - tx[j], tz[i] - tz[j]));
            }
        }
        if (p == without_ball) {
            markers.add(marking);
            pressers.add(pressing);
        }
    }
};

// The tally's keys of the soak's result line, each with a space before it: the spreads and
// distances as "with the ball/without it".
inline std::string result_fields(const Tally& t) {
    char text[320];
    std::snprintf(text, sizeof text,
                  " shape-mates=%.1f/%.1f shape-targets-apart=%.1f/%.1f shape-from-target=%.1f/%.1f markers=%.2f "
                  "pressers=%.2f role-searches=%u/%u throw-in-take-overs=%u",
                  t.mates[with_ball].value(), t.mates[without_ball].value(), t.targets_apart[with_ball].value(),
                  t.targets_apart[without_ball].value(), t.from_target[with_ball].value(),
                  t.from_target[without_ball].value(), t.markers.value(), t.pressers.value(), t.searches_found,
                  t.searches, t.take_overs);
    return text;
}

// The counters in front of the game's routines, each as the lookup had it before.
inline Tally*& counting_tally() {
    static Tally* tally = nullptr;
    return tally;
}
struct Counted {
    const us::routine_id& fn;
    recomp_func_t* routine = nullptr;
    recomp_func_t* counter;
};
inline void call_counted(Counted& c, uint8_t* rdram, recomp_context* ctx) {
#if defined(VELMORA_REACH_CENSUS)
    recomp::detail::note_reached(c.fn.addr.vram, c.routine);
#endif
    c.routine(rdram, ctx);
}
void counting_search_by_x(uint8_t* rdram, recomp_context* ctx);
void counting_search_by_distance(uint8_t* rdram, recomp_context* ctx);
void counting_action_record(uint8_t* rdram, recomp_context* ctx);
inline Counted& search_by_x() {
    static Counted c{us::match::fn::find_player_nearest_ball_x, nullptr, counting_search_by_x};
    return c;
}
inline Counted& search_by_distance() {
    static Counted c{us::match::fn::find_nearest_player_with_role, nullptr, counting_search_by_distance};
    return c;
}
inline Counted& action_record() {
    static Counted c{us::match::fn::set_player_action_record, nullptr, counting_action_record};
    return c;
}
inline void note_search(recomp_context* ctx) {
    if (counting_tally() != nullptr) {
        counting_tally()->searches++;
        counting_tally()->searches_found += static_cast<uint32_t>(ctx->r2) != 0 ? 1 : 0;
    }
}
inline void counting_search_by_x(uint8_t* rdram, recomp_context* ctx) {
    call_counted(search_by_x(), rdram, ctx);
    note_search(ctx);
}
inline void counting_search_by_distance(uint8_t* rdram, recomp_context* ctx) {
    call_counted(search_by_distance(), rdram, ctx);
    note_search(ctx);
}
inline void counting_action_record(uint8_t* rdram, recomp_context* ctx) {
    const bool take_over = static_cast<uint32_t>(ctx->r5) == us::match::ram::throw_in_taker_record;
    call_counted(action_record(), rdram, ctx);
    if (take_over && counting_tally() != nullptr) {
        counting_tally()->take_overs++;
    }
}

// The match's code section registers its routines each time it is loaded: the counters go back in
// front of the routines whenever a load has put a routine itself in the lookup. Counts go to
// `tally`.
inline void count_searches(Tally& tally) {
    counting_tally() = &tally;
    for (Counted* c : {&search_by_x(), &search_by_distance(), &action_record()}) {
        const auto at = static_cast<int32_t>(c->fn.addr.vram);
        recomp_func_t* now = recomp::find_function(at);
        if (now != nullptr && now != c->counter) {
            c->routine = now;
            recomp::add_function(at, c->counter);
        }
    }
}

} // namespace soak_shape
