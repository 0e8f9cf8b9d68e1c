// What a soak match counted, from the game's own records: each restart as the stoppage
// classifier latched it, and the shots, keeper saves, cautions and sendings-off of each team as
// its team record keeps them.
//
// Restarts: every stoppage passes through `classify_play_stoppage`, which sets the play phase and
// latches it in `restart_phase` (0x800A0614): 2 throw-in, 3 goal kick, 4 corner kick, 5 and 6 free
// kicks (indirect when the foul flags have 0x20), 7 the indirect free kick near goal, 8 offside
// (an indirect free kick), 9 penalty kick, 10 goal. The counter stands in front of the classifier
// in the lookup and reads the latched phase and the foul flags once the classifier has returned;
// a call that latched no phase of its own (the classification switched off, the latched byte not
// the play phase it set) counts nothing. A goal is counted by the score, not here.
//
// Team records (+0xDAA cautions and +0xDAB sendings-off booked in the match, +0xDB6 the team's
// attempts on goal with the goals no attempt preceded, +0xEE6 the keeper's catches, parries,
// punches and tips, with the keeper's blocks of a dribble credited to the dribbler's team), which
// the match's set-up clears: read after each frame of play (not of the penalty scene, whose kicks
// the attempts count too).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

namespace soak_events {

enum class Restart : uint32_t { throw_in, goal_kick, corner, direct_free_kick, indirect_free_kick, penalty, count };
constexpr uint32_t restart_kinds = static_cast<uint32_t>(Restart::count);

// The restart a stoppage latched as `phase` with the foul flags `foul_flags`, or none (a goal, a
// practice restart, open play).
inline std::optional<Restart> restart_kind(uint8_t phase, uint16_t foul_flags) {
    constexpr uint16_t indirect = 0x20;
    switch (phase) {
    case 2:
        return Restart::throw_in;
    case 3:
        return Restart::goal_kick;
    case 4:
        return Restart::corner;
    case 5:
    case 6:
        return (foul_flags & indirect) != 0 ? Restart::indirect_free_kick : Restart::direct_free_kick;
    case 7:
    case 8:
        return Restart::indirect_free_kick;
    case 9:
        return Restart::penalty;
    default:
        return std::nullopt;
    }
}

// The team record counters the soak reports, by team (team 0 first, as in the score).
struct TeamCounts {
    uint32_t shots = 0, saves = 0, cautions = 0, sendings_off = 0;
};

inline TeamCounts team_counts(uint8_t* rdram, uint32_t team) {
    const uint32_t t = us::ram::team_records.address_of(team);
    return {recomp::load_u16(rdram, t + 0xDB6), recomp::load_u16(rdram, t + 0xEE6), recomp::load_u8(rdram, t + 0xDAA),
            recomp::load_u8(rdram, t + 0xDAB)};
}

struct Tally {
    uint32_t restarts[restart_kinds] = {};
    TeamCounts teams[2];

    uint32_t of(Restart k) const { return restarts[static_cast<uint32_t>(k)]; }
    // After the classifier's call: the restart it latched, if any.
    void note_stoppage(uint8_t* rdram) {
        const uint8_t latched = us::ram::restart_phase(rdram);
        if (latched != us::kernel::ram::match_scene_mode(rdram)) {
            return;
        }
        const us::match_ball ball(rdram, us::ram::ball_addr, "soak");
        if (const std::optional<Restart> k = restart_kind(latched, ball.foul_flags())) {
            restarts[static_cast<uint32_t>(*k)]++;
        }
    }
    // After a frame of play: the team records as they stand.
    void note_frame(uint8_t* rdram) {
        for (uint32_t team = 0; team < 2; team++) {
            teams[team] = team_counts(rdram, team);
        }
    }
};

// The tally's keys of the soak's result line, each with a space before it: by team "a-b", the
// restarts as totals.
inline std::string result_fields(const Tally& t) {
    const auto by_team = [&t](uint32_t TeamCounts::*count) {
        return std::to_string(t.teams[0].*count) + "-" + std::to_string(t.teams[1].*count);
    };
    return " recorded-shots=" + by_team(&TeamCounts::shots) + " saves=" + by_team(&TeamCounts::saves) +
           " throw-ins=" + std::to_string(t.of(Restart::throw_in)) +
           " goal-kicks=" + std::to_string(t.of(Restart::goal_kick)) +
           " corners=" + std::to_string(t.of(Restart::corner)) +
           " direct-free-kicks=" + std::to_string(t.of(Restart::direct_free_kick)) +
           " indirect-free-kicks=" + std::to_string(t.of(Restart::indirect_free_kick)) +
           " penalties=" + std::to_string(t.of(Restart::penalty)) + " cautions=" + by_team(&TeamCounts::cautions) +
           " sendings-off=" + by_team(&TeamCounts::sendings_off);
}

// The tally the counter in front of the classifier adds to.
inline Tally*& counting_tally() {
    static Tally* tally = nullptr;
    return tally;
}

// The classifier as the lookup had it before the counter was put in front of it.
inline recomp_func_t*& classifier() {
    static recomp_func_t* routine = nullptr;
    return routine;
}

inline void counting_classifier(uint8_t* rdram, recomp_context* ctx) {
#if defined(VELMORA_REACH_CENSUS)
    recomp::detail::note_reached(us::match::fn::classify_play_stoppage.addr.vram, classifier());
#endif
    classifier()(rdram, ctx);
    if (counting_tally() != nullptr) {
        counting_tally()->note_stoppage(rdram);
    }
}

// The match's code section registers its routines each time it is loaded: the counter goes back
// in front of the classifier whenever a load has put the classifier itself in the lookup. Counts
// go to `tally`.
inline void count_stoppages(Tally& tally) {
    counting_tally() = &tally;
    const auto at = static_cast<int32_t>(us::match::fn::classify_play_stoppage.addr.vram);
    recomp_func_t* now = recomp::find_function(at);
    if (now != nullptr && now != counting_classifier) {
        classifier() = now;
        recomp::add_function(at, counting_classifier);
    }
}

} // namespace soak_events
