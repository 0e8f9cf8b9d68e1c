// The match logic's side of the commentary: the gate that keeps the start of a period quiet,
// cue sets played in turn and shuffled at match start, the sentence forms that put a team or
// player name before or after a line, category intervals, name and team cues, the watcher
// helpers that follow one possession, and the score summary.
#include <cmath>

#include "../match_access.hpp"
#include "cue_block.hpp"
#include "watchers.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using commentary::cue_state;
using commentary::no_cue;
using commentary::sentence;
using commentary::task_node;
using commentary::triggers_state;

constexpr uint32_t match_logic_section = 49;

// Tables of the overlay's data.
using s49::ram::name_cues;
// The index is masked to six bits in get_player_name_cue, so 64 words cover each value it can
// take.
constexpr uint32_t name_cue_count_max = 64; // the team cue table follows the 42 name cues
using s49::ram::team_cues;
using s49::ram::shuffle_list_a;
using s49::ram::shuffle_list_b;
using s49::ram::category_intervals;
// The distance to the next table in words of four bytes, an upper bound that includes the closing
// 0. Tables 0x40 bytes apart would give 16.
constexpr uint32_t list_a_sets = (shuffle_list_b - shuffle_list_a) / 4;
constexpr uint32_t list_b_sets = (category_intervals - shuffle_list_b) / 4;
// Bounds each walk through a cue set. A set is a position halfword followed by cue words and a
// closing 0.
constexpr uint32_t max_set_entries = 20;

constexpr global<uint8_t> match_state_byte{0x801A6D9B};
constexpr uint16_t goal_stoppage = 0x20;

// Sentence forms of a cue word, in the order they are tested.
struct sentence_form {
    uint16_t bit;
    const routine_id& routine;
};
// The first bit found decides, so the order matters: a word with both 0x2000 and 0x1000 puts the
// name before the line.
constexpr sentence_form forms[] = {
    {0x2000, fn::cue_name_then_line},
    {0x1000, fn::cue_line_then_name},
    {0x8000, fn::cue_team_then_line},
    {0x4000, fn::cue_line_then_team},
};
constexpr uint16_t line_then_team = 0x4000;

// How play_next_cue_of_set submits: without spacing, with the default limits, or with the limits
// the caller passes.
enum submit_mode : uint32_t { unchecked = 0, checked = 1, limited = 2 };

struct category_row {
    uint32_t set;
    uint16_t category;
};
// The category indexes category_intervals, which request_in_mode reads as nine halfwords, so 8 is
// the largest usable value. Category 0 is kept for sets that are not listed and have no interval.
constexpr category_row categories[] = {
    {0x8026BC50, 1}, {0x8026BC58, 1}, {s49::ram::backward_ball, 1}, {s49::ram::backward_ball_ahead, 1}, {s49::ram::passes_held_back, 2},
    {s49::ram::passes_back, 2}, {0x8026BD50, 8}, {0x8026BD58, 8}, {s49::ram::close_marking_remark, 7}, {0x8026BEA4, 6},
};


// Name cues are spoken while the ball is between the boxes or out wide.
bool outside_boxes(const routine& r) {
    // Either condition is enough. A ball at z 400 and x 100 fails both, while z 400 with x 250
    // passes because it is out wide.
    const match_ball b = ball(r);
    return std::fabs(b.pos_z().get()) < 330.0f || std::fabs(b.pos_x().get()) > 220.0f;
}

uint16_t team_cue(const routine& r, uint32_t side) {
    const uint32_t index = r.call(fn::get_team_cue_id, side);
    return r.at(team_cues, index);
}

uint32_t submit(const routine& r, uint16_t id) { return r.call(fn::submit_cue_id_if_allowed, id); }

// The top bit of the stored team works once. 0x8001 calls submit_team_cue for side 1 and stores 1,
// so the next sentence with the same stored team goes through submit_team_cue_b.
void submit_team_part(const routine& r) {
    const uint16_t t = sentence(r).stored_team();
    if ((t & 0x8000) != 0) {
        sentence(r).stored_team() = static_cast<uint16_t>(t & 0x7FFF);
        r.call(fn::submit_team_cue, static_cast<uint32_t>(t & 0x7FFF));
    } else {
        r.call(fn::submit_team_cue_b, static_cast<uint32_t>(t));
    }
}

void submit_if_set(const routine& r, uint16_t id) {
    if (id != 0) {
        submit(r, id);
    }
}

// Plays from a set unless its category was used too recently. Returns 1 only when a cue was
// queued. The gate is not asked here, since submit_allowed does so for each cue.
uint32_t request_in_mode(const routine& r, uint32_t set, uint32_t mode, uint16_t repeat, uint16_t pending) {
    if (set == 0 || r.span<uint16_t>(set + 2, 1)[0] == no_cue) {
        return 0;
    }
    const uint16_t c = static_cast<uint16_t>(r.call(fn::get_cue_set_category, set));
    if (c != 0) {
        const uint16_t interval = r.span<uint16_t>(category_intervals, 9)[c];
        // A category with no record reports an age of 10000 frames, so it passes any interval up
        // to that size.
        if (static_cast<uint16_t>(r.call(fn::frames_since_cue_class, c)) < interval) {
            return 0;
        }
    }
    if (r.call(fn::play_cue_set, set, mode, repeat, pending) == 0) {
        return 0;
    }
    // Recorded only after success, so that a refused attempt does not restart the interval.
    if (c != 0) {
        r.call(fn::record_cue_class, c);
    }
    return 1;
}

void shuffle_list(const routine& r, uint32_t list, uint32_t max_sets) {
    const mem_span<uint32_t> sets = r.span<uint32_t>(list, max_sets);
    for (uint32_t i = 0;; i++) {
        // Tested before the read, so a list without a closing 0 stops here and does not run on
        // into the next table as if it held set addresses.
        if (i == max_sets) {
            r.fatal("the shuffle list at 0x%08X has no end before the next table\n", list);
        }
        const uint32_t set = sets[i];
        if (set == 0) {
            return;
        }
        r.call(fn::shuffle_cue_set, set);
    }
}

void is_cue_gate_closed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_cue_gate_closed);
    const uint16_t clock = ram::clock_seconds_elapsed(rdram);
    // Closed from second 1 to second 9 of the clock while the period is at most 1. Second 0 and
    // second 10 are open, and a goal stoppage or the state bit opens it at once.
    const bool closed = ram::match_period(rdram) <= 1 && clock >= 1 && clock <= 9 &&
                        (match_state_byte(rdram) & 0x2) == 0 && (ball(r).stoppage_flags() & goal_stoppage) == 0;
    r.ret(closed ? 1u : 0u);
}

void clear_block_8026e37c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_block_8026e37c);
    recomp::fill_rdram(rdram, cue_state::addr_in_ram, 0, cue_state::size, r.who());
}

void shuffle_cue_set(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::shuffle_cue_set);
    const uint32_t set = r.arg<uint32_t>();
    // Starts after the position halfword, which a shuffle leaves as it is. The extra word makes
    // room for the closing 0 of a full set.
    const mem_span<uint16_t> words = r.span<uint16_t>(set + 2, max_set_entries + 1);
    uint16_t buffer[max_set_entries] = {};
    uint32_t n = 0;
    for (; words[n] != 0; n++) {
        if (n == max_set_entries) {
            r.fatal("cue set 0x%08X has no end within %u entries\n", set, max_set_entries);
        }
        buffer[n] = words[n];
    }
    // Draws without putting back: each round picks among the words still left and zeroes the one
    // taken. From 10, 20, 30 the draws 1, 1, 0 give 20, 30, 10. Zero can mark a taken word because
    // it ends a set and so is not an entry.
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t pick = r.call(scene3d::fn::get_random_below, n - i);
        uint32_t seen = 0, slot = 0;
        for (; slot < n; slot++) {
            // seen goes up only for words still present, so pick counts the remaining words and
            // not the slots.
            if (buffer[slot] != 0 && seen++ == pick) {
                break;
            }
        }
        // Reached when the draw was not below the number of words left.
        if (slot == n) {
            r.fatal("random draw %u lies past the %u words left\n", pick, n - i);
        }
        words[i] = buffer[slot];
        buffer[slot] = 0;
    }
}

void shuffle_cue_sets_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::shuffle_cue_sets_a);
    shuffle_list(r, shuffle_list_a, list_a_sets);
}

void shuffle_cue_sets_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::shuffle_cue_sets_b);
    shuffle_list(r, shuffle_list_b, list_b_sets);
}

// Sets are recognised by address. One that is not in the table gets 0, which request_in_mode takes
// as having no interval.
void get_cue_set_category(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_cue_set_category);
    const uint32_t set = r.arg<uint32_t>();
    uint32_t c = 0;
    for (const category_row& row : categories) {
        if (row.set == set) {
            c = row.category;
        }
    }
    r.ret(c);
}

// This and the next three are group routines. compose_group calls them without arguments, so team,
// name and line come from the stored sentence fields, which must be filled beforehand.
void cue_team_then_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cue_team_then_line);
    submit_team_part(r);
    submit(r, sentence(r).stored_line_cue());
}

void cue_line_then_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cue_line_then_team);
    submit(r, sentence(r).stored_line_cue());
    submit_team_part(r);
}

// A stored 0 is left out, so a player without a name cue still gets the line alone.
void cue_name_then_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cue_name_then_line);
    submit_if_set(r, sentence(r).stored_name_cue());
    submit_if_set(r, sentence(r).stored_line_cue());
}

void cue_line_then_name(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cue_line_then_name);
    submit_if_set(r, sentence(r).stored_line_cue());
    submit_if_set(r, sentence(r).stored_name_cue());
}

// The first halfword is the position of the last cue taken, counted from 0. With position 0 and
// entries A, B, C the calls take B, C and then A, because the position is moved on before reading.
void play_next_cue_of_set(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::play_next_cue_of_set);
    const auto [set, mode, repeat, pending] = r.args<uint32_t, uint32_t, uint16_t, uint16_t>();
    const mem_span<uint16_t> s = r.span<uint16_t>(set, max_set_entries + 2);
    const uint32_t k = s[0] + 1u;
    if (k > max_set_entries) {
        r.fatal("cue set 0x%08X has no end within %u entries\n", set, max_set_entries);
    }
    // Stored before the cue is submitted, so the set moves on even when the cue is refused.
    s[0] = static_cast<uint16_t>(k);
    uint16_t w = s[1 + k];
    // The closing 0 was reached, so the set starts again at its first entry.
    if (w == 0) {
        w = s[1];
        s[0] = 0;
    }
    // A place with nothing to say. The position has already passed it, which lets the second
    // attempt in play_cue_set reach the next entry.
    if (w == no_cue || w == 0xFFFF) {
        r.ret(0);
        return;
    }
    // Must be stored before a form is composed, since the sentence routines read the line from
    // here.
    sentence(r).stored_line_cue() = static_cast<uint16_t>(w & 0xFFF);
    for (const sentence_form& f : forms) {
        if ((w & f.bit) == 0) {
            continue;
        }
        const uint32_t sentence = f.routine.addr.vram;
        if (mode == checked) {
            r.ret(r.call(fn::compose_cue_group_default, sentence));
        } else if (mode == limited) {
            // The form with the team last goes to compose_cue_group, which does not raise
            // group_spacing, so repeat and pending have no effect on it. The other three forms are
            // held to them.
            r.ret(r.call(f.bit == line_then_team ? fn::compose_cue_group : fn::compose_cue_group_checked, sentence, repeat,
                         pending));
        } else {
            r.ret(r.call(fn::compose_cue_group_unchecked, sentence));
        }
        return;
    }
    const uint16_t id = static_cast<uint16_t>(w & 0xFFF);
    if (mode == checked) {
        r.ret(r.call(fn::submit_cue_id_spaced_default, id));
    } else if (mode == limited) {
        r.ret(r.call(fn::submit_cue_id_spaced, id, repeat, pending));
    } else {
        r.ret(submit(r, id));
    }
}

// Tries the next cue once more if the first was refused, for example because it was spoken lately.
// One call can therefore move the set on by two places.
void play_cue_set(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::play_cue_set);
    const auto [set, mode, repeat, pending] = r.args<uint32_t, uint32_t, uint16_t, uint16_t>();
    if (r.call(fn::play_next_cue_of_set, set, mode, repeat, pending) != 0) {
        r.ret(1);
        return;
    }
    r.ret(r.call(fn::play_next_cue_of_set, set, mode, repeat, pending));
}

void request_cue_if_allowed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_cue_if_allowed);
    const uint32_t set = r.arg<uint32_t>();
    // The gate is asked before the set is touched, so a request made while it is closed does not
    // use up a cue.
    if (r.call(fn::is_cue_gate_closed) != 0 || set == 0 || r.span<uint16_t>(set + 2, 1)[0] == no_cue) {
        r.ret(0);
        return;
    }
    r.ret(r.call(fn::play_cue_set, set, uint32_t{unchecked}, uint16_t{0}, uint16_t{0}));
}

// The two zeros are not used as limits: checked mode takes the defaults of the queue.
void request_cue_checked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_cue_checked);
    r.ret(request_in_mode(r, r.arg<uint32_t>(), checked, 0, 0));
}

void request_cue_checked_with_limits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_cue_checked_with_limits);
    const auto [set, repeat, pending] = r.args<uint32_t, uint16_t, uint16_t>();
    r.ret(request_in_mode(r, set, limited, repeat, pending));
}

void add_possession_watcher(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_possession_watcher);
    const uint32_t watcher = r.arg<uint32_t>();
    // A result of 0 means no node was added, and it is passed on to the caller.
    const uint32_t node = r.call(fn::append_to_cue_list, watcher);
    if (node != 0) {
        const task_node n = r.view<task_node>(node);
        const match_ball b = ball(r);
        n.half(0) = b.possession_team().get();
        // While the ball is loose there is no possessor, so the last player to touch it is
        // remembered.
        n.figure() = b.possessor() != 0 ? b.possessor().get() : b.last_touch().get();
    }
    r.ret(node);
}

// Compares the ball with what add_possession_watcher noted. A touch by a team-mate already ends
// the watch, since the last player must match too. On any change the node is unlinked here, so a
// caller that gets 0 must not go on using it.
void is_possession_unchanged(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_possession_unchanged);
    const task_node n = r.arg<task_node>();
    const match_ball b = ball(r);
    if (kernel::ram::match_scene_mode(rdram) == 0 && (b.foul_flags() & 0x1) == 0 && b.possession_team().get() == n.half(0).get() &&
        b.last_touch().get() == n.figure().get()) {
        r.ret(1);
        return;
    }
    r.call(fn::unlink_list_node, n.addr());
    r.ret(0);
}

void get_opposing_ball_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_opposing_ball_player);
    const uint32_t record = r.arg<uint32_t>();
    const match_ball b = ball(r);
    // The record's own side has the ball, so there is no opponent to return.
    if (b.possession_team().get() == r.span<uint16_t>(record + 0x0C, 1)[0].get()) {
        r.ret(0);
        return;
    }
    r.ret(b.possessor() != 0 ? b.possessor().get() : b.last_touch().get());
}

// Returns the value after counting. From 2 the calls give 1, 0 and then -1, so 0 marks the last
// frame of a run and -1 means that none is active.
void count_down_name_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_down_name_run);
    const cue_state s = triggers_state(r);
    if (s.name_run_frames() == 0) {
        r.ret(-1);
        return;
    }
    --s.name_run_frames();
    r.ret(static_cast<int32_t>(s.name_run_frames().get()));
}

void submit_team_cue_outside_boxes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_team_cue_outside_boxes);
    const uint32_t side = r.arg<uint32_t>();
    if (outside_boxes(r)) {
        r.call(fn::submit_cue_id_spaced_default, team_cue(r, side));
    }
}

void submit_team_cue_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_team_cue_b);
    r.ret(submit(r, team_cue(r, r.arg<uint32_t>())));
}

// Unlike the two plain team routines around it, this one is subject to the default spacing.
void submit_team_cue_checked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_team_cue_checked);
    r.ret(r.call(fn::submit_cue_id_spaced_default, team_cue(r, r.arg<uint32_t>())));
}

void submit_team_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_team_cue);
    r.ret(submit(r, team_cue(r, r.arg<uint32_t>())));
}

void no_cue_override(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::no_cue_override);
    r.ret(0);
}

void get_player_name_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_name_cue);
    const match_figure f = r.arg<match_figure>();
    // The mask keeps the index from 0 to 63, within the span read below.
    const uint32_t n = r.view<team_player>(f.player()).name_cue() & 0x3Fu;
    r.ret(r.span<uint16_t>(name_cues, name_cue_count_max)[n].get());
}

void submit_player_name_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_player_name_cue);
    const uint32_t figure = r.arg<uint32_t>();
    if (!outside_boxes(r)) {
        return;
    }
    const uint16_t id = static_cast<uint16_t>(r.call(fn::get_player_name_cue, figure));
    // Id 0 means the player has no name cue. A refused cue also leaves the counters alone, so they
    // follow the names actually queued.
    if (id == 0 || r.call(fn::submit_cue_id_spaced, id, uint16_t{150}, uint16_t{60}) == 0) {
        return;
    }
    const cue_state s = triggers_state(r);
    // The first three accepted names raise the count from 0 to 3. From the fourth on, each
    // accepted name starts the 30-frame run that count_down_name_run counts off.
    if (s.name_cue_count() <= 2) {
        ++s.name_cue_count();
    } else {
        s.name_run_frames() = 30;
    }
}

void add_restart_taker_watcher(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_restart_taker_watcher);
    commentary::add_restart_taker(r, fn::watch_restart_taker_15, r.arg<uint32_t>());
}

// Picks the line by the higher score first. 0-0 gives 1916; 2-1 or 3-3 gives 1918 and the score
// itself; 6-6 gives 1920; 7-2 gives 1880. A score such as 7-3, above five goals with a margin
// under five, stays silent.
void submit_score_summary_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_score_summary_cue);
    const uint16_t g0 = r.at(ram::team_records, 0).goals(), g1 = r.at(ram::team_records, 1).goals();
    const uint32_t lead = g0 > g1 ? g0 : g1, other = g0 > g1 ? g1 : g0;
    if (lead == 0 && other == 0) {
        submit(r, 1916);
    } else if (lead <= 5) {
        submit(r, 1918);
        r.call(fn::submit_score_cues); // the clock and score cues read the score out
    } else if (lead == other) {
        submit(r, 1920);
    } else if (lead - other >= 5) {
        submit(r, 1880);
    }
}

} // namespace

routine_table cue_request_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_block_8026e37c),
        US_ROUTINE(shuffle_cue_set),
        US_ROUTINE(shuffle_cue_sets_a),
        US_ROUTINE(shuffle_cue_sets_b),
        US_ROUTINE(get_cue_set_category),
        US_ROUTINE(cue_team_then_line),
        US_ROUTINE(cue_line_then_team),
        US_ROUTINE(cue_name_then_line),
        US_ROUTINE(cue_line_then_name),
        US_ROUTINE(play_next_cue_of_set),
        US_ROUTINE(play_cue_set),
        US_ROUTINE(request_cue_if_allowed),
        US_ROUTINE(request_cue_checked),
        US_ROUTINE(request_cue_checked_with_limits),
        US_ROUTINE(add_possession_watcher),
        US_ROUTINE(is_possession_unchanged),
        US_ROUTINE(get_opposing_ball_player),
        US_ROUTINE(count_down_name_run),
        US_ROUTINE(submit_team_cue_outside_boxes),
        US_ROUTINE(submit_team_cue_b),
        US_ROUTINE(submit_team_cue_checked),
        US_ROUTINE(submit_team_cue),
        US_ROUTINE(no_cue_override),
        US_ROUTINE(get_player_name_cue),
        US_ROUTINE(submit_player_name_cue),
        US_ROUTINE(add_restart_taker_watcher),
        US_ROUTINE(submit_score_summary_cue),
        US_ROUTINE(is_cue_gate_closed),
    };
    return {match_logic_section, table};
}

} // namespace us::match
