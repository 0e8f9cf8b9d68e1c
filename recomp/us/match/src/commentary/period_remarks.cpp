// Commentary that follows the course of the match rather than one action: both team names at the
// start of a period, a remark soon after kick-off, one in the middle of the period with the ball
// around halfway, the notice of a trailing team winning the ball back late on, a spell of one
// side in the opposing half in the second period, and the sound after a period has ended.
#include <cmath>

#include "../match_access.hpp"
#include "cue_block.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using commentary::task_node;

// Number of the section this routine table is returned with; the cue data taken from `s49` below
// belongs to the same section.
constexpr uint32_t match_logic_section = 49;

// The overlay's data: the cue of each period, and per start-grid choice whether the match-start
// remark is made.
using s49::ram::period_cues;
using s49::ram::start_remark_choices;
// Signed value that start_match_start_remark adds to the address of a byte table, so it is an
// index and not a flag.
constexpr auto start_grid_choice = frontend::ram::grid_choice;

// Cue sets.
using s49::ram::start_remark_scene_3;
using s49::ram::mid_period_remark;
using s49::ram::last_touch_team_remark;

// Cue ids.
constexpr uint16_t names_before = 1792, names_between = 1794;
// Submitted as a single cue id, whereas the names in the cue set group above go through request.
constexpr uint16_t goalless_second_half = 1916;

// Bits of side 0's remark word.
constexpr uint16_t mid_period_made = 0x10;
// Shares side 0's word with mid_period_made and with bit 0x4, which get_side_score_value reads, so
// a new mark must avoid all three.
constexpr uint16_t trailing_regain_made = 0x80;
// Bits of the second match-state word.
constexpr uint32_t start_remark_due = 0x2000;
// Only tested here, never cleared, unlike start_remark_due, which is used up by the first routine
// that finds it set.
constexpr uint32_t spell_watch_allowed = 0x100;

constexpr uint16_t ball_out_of_play = 0x40; // of the ball's flag word +0x64
constexpr uint8_t free_play_mode = 3;
// The lower bound is exclusive and the upper inclusive: a count of 1500 still waits, 1501 to 2400
// may bring the remark, and 2401 ends the watch.
constexpr uint16_t mid_period_from = 1500, mid_period_until = 2400;
// Compared with two different counters and two different edges: the trailing-team check accepts
// counter 1 from 1800 on, the spell watch accepts counter 0 only from 1801.
constexpr uint16_t late_in_match = 1800;
constexpr uint16_t spell_frames = 121;
constexpr uint16_t period_end_sound_run = 36;

team_record side(const routine& r, uint32_t s) { return r.at(ram::team_records, s); }
// Returns a reference into game memory, so `|=` on the result changes the stored word.
mem_ref<uint16_t> remark_word(const routine& r, uint32_t s) { return r.at(ram::remark_flags, s); }
// Non-zero means remarks are being held off; the routines here treat it as a reason to do nothing
// on this call.
uint16_t remark_pause(const routine& r) { return commentary::block(r).countdown(); }
uint16_t play_frames(const routine& r, uint32_t i) { return r.at(ram::play_frames, i); }
// Reads a halfword at a raw byte offset from the start of the team record, for values used here
// without a named accessor.
uint16_t team_half(const routine& r, const team_record& t, uint32_t offset) { return r.span<uint16_t>(t.addr() + offset, 1)[0]; }
// Address 0 stands for no figure and gives team 0, so callers must test the result before viewing
// it as a team record.
uint32_t team_of(const routine& r, uint32_t figure) { return figure == 0 ? 0 : r.view<match_figure>(figure).team().get(); }
// The address must be a real team record; there is no test for 0 here.
uint8_t side_of_team(const routine& r, uint32_t team) { return r.view<team_record>(team).side_index(); }
bool both_goalless(const routine& r) { return side(r, 0).goals() == 0 && side(r, 1).goals() == 0; }
// Takes the node out of its list. Callers do this last, after their final read of the node's
// fields.
void end(const routine& r, const task_node& n) { r.call(fn::unlink_list_node, n.addr()); }
void submit(const routine& r, uint16_t id) { r.call(fn::submit_cue_id_if_allowed, id); }
void request(const routine& r, uint32_t set) { r.call(fn::request_cue_if_allowed, set); }
void mark_mid_period(const routine& r) { remark_word(r, 0) |= mid_period_made; }

// The score value the mid-period requests read for both sides and discard.
void read_score_values(const routine& r) {
    r.call(fn::get_side_score_value, 0u);
    r.call(fn::get_side_score_value, 1u);
}

// Submits the cue of the current period. For the first two periods it also queues the task that
// speaks both team names and takes a cue hold.
void announce_period_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::announce_period_start);
    const uint8_t period = ram::match_period(rdram);
    submit(r, r.at(period_cues, period));
    // Periods 0 and 1 get the names; from period 2 on the period's own cue is all that is
    // submitted.
    if (period <= 1) {
        r.call(fn::append_to_cue_list, fn::watch_period_start_names.addr.vram);
        r.call(fn::take_cue_hold);
    }
}

// One-shot task: it composes the names and unlinks itself in the same run.
void watch_period_start_names(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_period_start_names);
    const task_node n = r.arg<task_node>();
    // A counter starting at 0 becomes 1 on the first run, so the names are composed at once and
    // not after a wait.
    if (++n.half(0) == 1) {
        r.call(fn::release_current_list_node);
        r.call(fn::compose_cue_group_unchecked, fn::sentence_both_team_names.addr.vram);
        end(r, n);
    }
}

void sentence_both_team_names(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sentence_both_team_names);
    // Bit 0 of side 0's match word sets the order. When it is 1, side 0 is named first and side 1
    // second; when it is 0, side 1 comes first. `1 - b` and `b` are therefore both indices into
    // the team records.
    const uint32_t b = side(r, 0).match_word() & 0x1;
    submit(r, names_before);
    r.call(fn::submit_team_cue_b, uint32_t{side(r, 1 - b).side_index()});
    submit(r, names_between);
    r.call(fn::submit_team_cue_b, uint32_t{side(r, b).side_index()});
}

// Uses up the due bit and, if the start-grid choice allows it, queues the delayed remark.
void start_match_start_remark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_match_start_remark);
    if ((ram::match_state_flags_b(rdram) & start_remark_due) == 0) {
        return;
    }
    // Cleared before the choice is looked at, so a choice without a remark also uses up the bit
    // and later calls return early.
    ram::match_state_flags_b(rdram) &= ~start_remark_due;
    const int32_t choice = start_grid_choice(rdram);
    // The choice is added as a signed number and the sum turned back into a 32-bit address; any
    // non-zero byte there allows the remark.
    if (r.span<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(start_remark_choices) + choice), 1)[0] != 0) {
        r.call(fn::append_to_cue_list, fn::watch_match_start_remark.addr.vram);
        r.call(fn::take_cue_hold);
    }
}

void watch_match_start_remark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_match_start_remark);
    const task_node n = r.arg<task_node>();
    // Waits through ages 0 to 30 and speaks on the first run at age 31 or more.
    if (n.age() < 31) {
        return;
    }
    r.call(fn::release_current_list_node);
    // Scene mode 3 has its own cue set; every other mode falls back to the remark about the two
    // teams.
    request(r, kernel::ram::match_scene_mode(rdram) == 3 ? start_remark_scene_3 : ram::two_teams_remark);
    end(r, n);
}

// Polls until the remark can be made, then ends. It also ends if the mark is already set or the
// time window has passed. In free play it neither acts nor ends.
void watch_mid_period_remark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_mid_period_remark);
    const task_node n = r.arg<task_node>();
    if (kernel::ram::match_mode(rdram) == free_play_mode) {
        return;
    }
    const match_ball b = ball(r);
    const float z = std::fabs(b.pos_z().get());
    // These conditions only postpone: the node stays linked, and the mark and the time limit are
    // not looked at until they clear. A watch may therefore outlive count 2400 while the ball is
    // out of play.
    if ((b.flags_b() & ball_out_of_play) != 0 || kernel::ram::match_scene_mode(rdram) != 0 || remark_pause(r) != 0 || z > 150.0f) {
        return;
    }
    // request_narrow_score_remark sets the same mark, so its remark makes this one unnecessary.
    if ((remark_word(r, 0) & mid_period_made) != 0) {
        end(r, n);
        return;
    }
    const uint16_t h = play_frames(r, 0);
    if (h > mid_period_until) {
        end(r, n);
        return;
    }
    // The remark needs a player on the ball within 100 of halfway, tighter than the 150 above. At
    // count 2000 with z 120 the watch waits; at 2401 with z 120 it has already ended. The negated
    // comparison also waits if z is not a number.
    if (h <= mid_period_from || b.possessor() == 0 || !(z < 100.0f)) {
        return;
    }
    // Period 1 has its own remark and draws no random number. Otherwise the plain remark needs an
    // odd draw and a control layout above 3; an even draw or a layout up to 3 gives the team
    // version. Each of the three routines sets the mark itself.
    if (ram::match_period(rdram) == 1) {
        r.call(fn::request_second_half_remark);
    } else if ((ram::step_random(rdram) & 0x1) == 0 || ram::control_layout(rdram) <= 3) {
        r.call(fn::request_mid_period_team_remark);
    } else {
        r.call(fn::request_mid_period_remark);
    }
    end(r, n);
}

void get_side_score_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_side_score_value);
    const uint32_t s = r.arg<uint32_t>();
    r.require_index(s, sides, "side");
    // Adds bit 2 of the side's remark word as 0 or 1. With 2 in the halfword and a remark word of
    // 0x14, the shift gives 5, the mask 1, and the result is 3; the mid-period bit 0x10 has no
    // influence.
    r.ret(team_half(r, side(r, s), 0xDB6) + ((remark_word(r, s) >> 2) & 0x1u));
}

void request_mid_period_remark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_mid_period_remark);
    read_score_values(r);
    mark_mid_period(r);
    request(r, mid_period_remark);
}

// Same cue set as request_mid_period_remark, but with side 0's index stored for the sentence
// first.
void request_mid_period_team_remark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_mid_period_team_remark);
    read_score_values(r);
    mark_mid_period(r);
    commentary::sentence(r).stored_team() = side(r, 0).side_index();
    request(r, mid_period_remark);
}

// Sets the mark whatever the score, but speaks only at 0-0. At 1-1 the mid-period watch still
// ends, without a cue.
void request_second_half_remark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_second_half_remark);
    read_score_values(r);
    mark_mid_period(r);
    if (both_goalless(r)) {
        submit(r, goalless_second_half);
    }
}

// Speaks only at exactly 1-0 or 0-1; a one-goal lead such as 2-1 does not count. The mark is set
// only when the request is made.
void request_narrow_score_remark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_narrow_score_remark);
    // The first byte of the goal history: bit 7 keeps this remark back.
    const uint8_t history = r.span<uint8_t>(ram::restart_state_addr + 0x76, 1)[0];
    const uint16_t g0 = side(r, 0).goals(), g1 = side(r, 1).goals();
    if ((history & 0x80) == 0 && ((g0 == 1 && g1 == 0) || (g0 == 0 && g1 == 1))) {
        request(r, mid_period_remark);
        mark_mid_period(r);
    }
}

// Names the team that last touched the ball, and does nothing if there is no last toucher or he
// has no team.
void request_last_touch_team_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_last_touch_team_cue);
    const uint32_t t = team_of(r, ball(r).last_touch());
    if (t == 0) {
        return;
    }
    request(r, last_touch_team_remark);
    r.call(fn::submit_team_cue_b, uint32_t{side_of_team(r, t)});
    // The lowest bit of the frame counter serves as a coin toss: on odd frames of a goalless match
    // the opponents are named as well.
    if ((r.view<game_state>(game_state_addr).frame_counter() & 0x1) != 0 && both_goalless(r)) {
        r.call(fn::submit_team_cue_b, uint32_t{side_of_team(r, r.view<team_record>(t).opponent_team())});
    }
}

void start_trailing_team_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_trailing_team_watch);
    const match_figure f = r.arg<match_figure>();
    // The random number is drawn only when the first two tests pass, so reordering them would
    // change the random sequence. One draw in four, with both low bits 0, goes on.
    if (remark_pause(r) != 0 || play_frames(r, 1) < late_in_match || (ram::step_random(rdram) & 0x3) != 0) {
        return;
    }
    const team_record e = r.view<team_record>(f.team());
    const team_record g = r.view<team_record>(e.opponent_team());
    // Either comparison is enough. With goals level at 1-1, a halfword at 0xDBA of 0 against 1
    // still counts as trailing.
    const bool trailing = e.goals() < g.goals() || team_half(r, e, 0xDBA) < team_half(r, g, 0xDBA);
    if (trailing && (remark_word(r, 0) & trailing_regain_made) == 0) {
        r.call(fn::add_possession_watcher, fn::watch_trailing_team_regain.addr.vram);
    }
}

// Compares the ball's possessor with the figure kept on the node. A scene mode other than 0 ends
// it without a mark.
void watch_trailing_team_regain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_trailing_team_regain);
    const task_node n = r.arg<task_node>();
    if (kernel::ram::match_scene_mode(rdram) != 0) {
        end(r, n);
        return;
    }
    const match_ball b = ball(r);
    const uint32_t p = n.figure(), q = b.possessor();
    // The possessor must be another figure of another team, within 250 of halfway. The test for 0
    // comes first because a loose ball has no possessor.
    if (q != 0 && q != p && team_of(r, q) != team_of(r, p) && std::fabs(b.pos_z().get()) < 250.0f) {
        // Keeps start_trailing_team_watch from adding a further watcher; no cue is requested here.
        remark_word(r, 0) |= trailing_regain_made;
        end(r, n);
    }
}

void start_second_half_spell_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_second_half_spell_watch);
    if (remark_pause(r) != 0 || (ram::match_state_flags_b(rdram) & spell_watch_allowed) == 0 || ram::match_period(rdram) != 1) {
        return;
    }
    const uint32_t node = r.call(fn::add_possession_watcher, fn::watch_second_half_spell.addr.vram);
    // A result of 0 means no node was added, so there is nothing to fill in.
    if (node != 0) {
        const task_node n = r.view<task_node>(node);
        // Halves 0 and 1 hold the goals at the start; the watch keeps its own state in halves 2 to
        // 4, and the two ranges must stay apart.
        n.half(0) = side(r, 0).goals();
        n.half(1) = side(r, 1).goals();
    }
}

// Follows the side that last touched the ball and stores it once its spell forward ends with the
// ball back in its own half. Before count 1801, or in another scene mode, the state is left as it
// is.
void watch_second_half_spell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_second_half_spell);
    const task_node n = r.arg<task_node>();
    if (kernel::ram::match_scene_mode(rdram) != 0 || play_frames(r, 0) <= late_in_match) {
        return;
    }
    const match_ball b = ball(r);
    const uint32_t t = team_of(r, b.last_touch());
    if (t == 0) {
        return;
    }
    const team_record team = r.view<team_record>(t);
    const uint16_t s = team.side_index();
    // References into the node, so the side, the count and the flag last from one run to the next.
    mem_ref<uint16_t> spell_side = n.half(2), count = n.half(3), in_half = n.half(4);
    // A touch by the other side starts a new spell; the ball's position is first looked at on the
    // next run.
    if (s != spell_side) {
        spell_side = s;
        count = 0;
        in_half = 0;
        return;
    }
    // Counts runs since the ball first entered the opposing half. The flag is not dropped when the
    // ball comes back, so runs in the own half count too.
    if (in_half != 0) {
        ++count;
    }
    // Towards +z for a team whose attack bit is set, towards -z otherwise.
    const float z = (team.match_word() & 0x1) != 0 ? b.pos_z().get() : -b.pos_z().get();
    // Getting beyond 250 restarts the count but leaves the flag set, so counting resumes on the
    // next run.
    if (z > 250.0f) {
        count = 0;
    }
    if (z > 0.0f) {
        in_half = 1;
    }
    // If the ball enters the opposing half on run 1 and stays short of 250, run 2 counts 1 and run
    // 122 counts 121. A held ball at z -10 on that run completes the spell.
    if (z < 0.0f && count >= spell_frames && b.possessor() != 0) {
        r.call(fn::store_last_touch_side);
        end(r, n);
    }
}

// Stores the last toucher's side for the sentence and returns it. A last toucher with a team is
// required; watch_second_half_spell has checked this before it calls.
void store_last_touch_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_last_touch_side);
    const uint32_t t = team_of(r, ball(r).last_touch());
    if (t == 0) {
        r.fatal("the ball has no last toucher\n");
    }
    const uint16_t s = side_of_team(r, t);
    commentary::sentence(r).stored_team() = s;
    r.ret(uint32_t{s});
}

void watch_period_end_sound(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_period_end_sound);
    const task_node n = r.arg<task_node>();
    // Testing for equality makes the sound play once, on run 36 when the counter starts at 0; the
    // node is unlinked in the same run.
    if (++n.half(0) == period_end_sound_run) {
        r.call(fn::request_mode_dependent_sound, uint32_t{267}, uint32_t{333});
        end(r, n);
    }
}

} // namespace

// Lists the routines under their section number. The array is static, so it stays valid after the
// function returns.
routine_table period_remark_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(sentence_both_team_names),
        US_ROUTINE(request_last_touch_team_cue),
        US_ROUTINE(watch_period_start_names),
        US_ROUTINE(announce_period_start),
        US_ROUTINE(watch_match_start_remark),
        US_ROUTINE(start_match_start_remark),
        US_ROUTINE(get_side_score_value),
        US_ROUTINE(request_mid_period_remark),
        US_ROUTINE(request_mid_period_team_remark),
        US_ROUTINE(request_narrow_score_remark),
        US_ROUTINE(watch_mid_period_remark),
        US_ROUTINE(start_trailing_team_watch),
        US_ROUTINE(watch_trailing_team_regain),
        US_ROUTINE(start_second_half_spell_watch),
        US_ROUTINE(store_last_touch_side),
        US_ROUTINE(watch_second_half_spell),
        US_ROUTINE(request_second_half_remark),
        US_ROUTINE(watch_period_end_sound),
    };
    return {match_logic_section, table};
}

} // namespace us::match
