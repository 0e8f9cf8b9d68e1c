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
// Team records (+0xDAA cautions and +0xDAB sendings-off booked in the match, +0xDB4 the fouls its
// players committed as the referee gave them, +0xDB6 the team's attempts on goal with the goals no
// attempt preceded, +0xEE6 the keeper's catches, parries, punches and tips, with the keeper's
// blocks of a dribble credited to the dribbler's team), which the match's set-up clears: read
// after each frame of play (not of the penalty scene, whose kicks the attempts count too).
//
// Each restart's length: the match frames from the stoppage the classifier latched to the frame
// play runs again (play phase below 2), counting only frames of the ordinary HUD (modes 0 and 1)
// with the match not paused, so that a replay, the screen after it with the player card, a goal's
// or a substitution's screen and the pause screen add nothing. A restart still waiting when the
// match ends is counted with the frames it has waited.
//
// Added time: the match frames a period is played after its clock has run out (the clock waits
// for the playing time, which stops while the ball is out of play); a clock that has not run a
// second (a period not yet started) has not run out.
//
// Minutes of play: each period of normal time is 45 minutes and each of extra time 15, the share
// of it played the share of its clock run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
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
    uint32_t shots = 0, saves = 0, cautions = 0, sendings_off = 0, fouls = 0;
};

inline TeamCounts team_counts(uint8_t* rdram, uint32_t team) {
    const uint32_t t = us::ram::team_records.address_of(team);
    return {recomp::load_u16(rdram, t + 0xDB6), recomp::load_u16(rdram, t + 0xEE6), recomp::load_u8(rdram, t + 0xDAA),
            recomp::load_u8(rdram, t + 0xDAB), recomp::load_u16(rdram, t + 0xDB4)};
}

// The restarts of one kind that play ran again from, with their lengths in match frames.
struct RestartLengths {
    uint32_t taken = 0, frames = 0, longest = 0;
    void add(uint32_t length) {
        taken++;
        frames += length;
        longest = std::max(longest, length);
    }
};

constexpr const char* restart_key(Restart k) {
    constexpr const char* keys[] = {"throw-in", "goal-kick", "corner", "direct-free-kick", "indirect-free-kick",
                                    "penalty"};
    return keys[static_cast<uint32_t>(k)];
}

struct Tally {
    uint32_t restarts[restart_kinds] = {};
    TeamCounts teams[2];
    RestartLengths lengths[restart_kinds];
    std::optional<Restart> waiting; // the restart play waits for
    uint32_t waited = 0;            // its frames so far
    uint32_t added_frames = 0, periods_with_added_time = 0;
    int period = -1;                  // the period of the last frame of play
    bool added_time_in_period = false; // that period's clock has run out
    double minutes_before_period = 0.0, minutes = 0.0;
    int first_half_end = -1; // bit 0x1 of team 0's side word in the first frame of play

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
            // A stoppage while another restart waits ends that one's wait.
            end_wait();
            waiting = k;
        }
    }
    void end_wait() {
        if (waiting.has_value()) {
            lengths[static_cast<uint32_t>(*waiting)].add(waited);
        }
        waiting.reset();
        waited = 0;
    }
    // After a frame of play: the team records as they stand, the restart's wait, the period's
    // added time and the minutes played.
    void note_frame(uint8_t* rdram) {
        namespace mram = us::match::ram;
        for (uint32_t team = 0; team < 2; team++) {
            teams[team] = team_counts(rdram, team);
        }
        constexpr uint8_t first_stoppage_phase = 2, card_free_hud_modes = 2;
        const uint8_t phase = us::kernel::ram::match_scene_mode(rdram);
        if (waiting.has_value()) {
            if (phase < first_stoppage_phase) {
                end_wait();
            } else if (mram::hud_mode(rdram) < card_free_hud_modes && us::scene3d::ram::pause_flag(rdram) == 0) {
                waited++;
            }
        }
        const int now = recomp::load_u8(rdram, us::ram::match_period.addr);
        if (first_half_end < 0) {
            first_half_end = static_cast<int>(us::team_record(rdram, us::ram::team_records.address_of(0), "soak")
                                                  .match_word() &
                                              0x1);
        }
        if (now != period) {
            minutes_before_period = minutes;
            added_time_in_period = false;
            period = now;
        }
        const uint32_t left = mram::clock_seconds_left(rdram), run = mram::clock_seconds_elapsed(rdram);
        if (left == 0 && run > 0) {
            added_frames++;
            periods_with_added_time += added_time_in_period ? 0 : 1;
            added_time_in_period = true;
        }
        constexpr int normal_time_periods = 2, shoot_out_period = 4;
        const double period_minutes = now < normal_time_periods ? 45.0 : now < shoot_out_period ? 15.0 : 0.0;
        if (left + run > 0) {
            minutes = minutes_before_period + period_minutes * run / (left + run);
        }
    }
};

// The tally's keys of the soak's result line, each with a space before it: by team "a-b", the
// restarts as totals, each kind's lengths as "taken/frames/longest", the added time as
// "frames/periods", the minutes of play, and the end team 0 attacked first (bit 0x1 of its side
// word, -1 when no frame of play was seen).
inline std::string restart_length_fields(const Tally& t) {
    Tally counted = t;
    counted.end_wait(); // a restart still waiting is counted as far as it has waited
    std::string fields;
    for (uint32_t k = 0; k < restart_kinds; k++) {
        const RestartLengths& l = counted.lengths[k];
        fields += std::string(" ") + restart_key(static_cast<Restart>(k)) + "-lengths=" + std::to_string(l.taken) + "/" +
                  std::to_string(l.frames) + "/" + std::to_string(l.longest);
    }
    return fields;
}

inline std::string minutes_text(double minutes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", minutes);
    return text;
}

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
           " sendings-off=" + by_team(&TeamCounts::sendings_off) + " fouls=" + by_team(&TeamCounts::fouls) +
           restart_length_fields(t) + " added-time=" + std::to_string(t.added_frames) + "/" +
           std::to_string(t.periods_with_added_time) + " minutes=" + minutes_text(t.minutes) +
           " first-half-end=" + std::to_string(t.first_half_end);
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

// The match's code section registers its routines each time it is loaded: a counter goes back in
// front of its routine at `at` whenever a load has put the routine itself in the lookup, which
// `routine` then keeps.
inline void keep_counter_in_front(int32_t at, recomp_func_t* counter, recomp_func_t*& routine) {
    recomp_func_t* now = recomp::find_function(at);
    if (now != nullptr && now != counter) {
        routine = now;
        recomp::add_function(at, counter);
    }
}

// The counter in front of the classifier; counts go to `tally`.
inline void count_stoppages(Tally& tally) {
    counting_tally() = &tally;
    keep_counter_in_front(static_cast<int32_t>(us::match::fn::classify_play_stoppage.addr.vram), counting_classifier,
                          classifier());
}

} // namespace soak_events
