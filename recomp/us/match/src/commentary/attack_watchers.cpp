// Commentary on the team in possession: a carrier closely marked for long, a run down a wing deep
// in the opposing half, a shooting chance, a carrier who beats the man in front of him, a kick
// back from deep in the attacking half, a long spell on the ball and controllers left idle.
// The carrier's action handlers call the checks every frame; each starts at most one watcher,
// kept in its slot until the situation is over.
#include <cmath>

#include "librecomp/calling_convention.hpp"
#include "us_match/routines.hpp"
#include "watchers.hpp"

namespace us::match {
namespace {

using namespace commentary;

// Cue sets.
using s49::ram::beaten_marker_remark;
using s49::ram::close_marking_remark;
using s49::ram::idle_controls_remark;
using s49::ram::wide_run_remark;
using s49::ram::kick_back_marked, s49::ram::kick_back_free;
using s49::ram::chance_far, s49::ram::chance_near, s49::ram::chance_clear;

// The widest turn between the kick and the way to goal that still counts as a kick back.
using s49::ram::kick_back_angle;
// Angles here are in radians: this is 90 degrees, the next constant 120.
constexpr float quarter_turn = 1.5707964f;
constexpr float third_of_turn = 2.0943952f;
constexpr uint16_t kicking = 6; // the action id of a kick
constexpr uint16_t standing = 3, walking = 5;
constexpr uint16_t pause_after_line = 15;
constexpr uint32_t control_records_watched = 4;

// A non-zero slot means a watch is already running. Otherwise the carrier must be within 200 units
// of midfield in open play, with the first opponent in the distance list no more than 30 from the
// ball.
void check_carrier_closely_marked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_carrier_closely_marked);
    const match_figure c = r.arg<match_figure>();
    const cue_state s = watch_state(r);
    const team_record t = team_of(r, c);
    const int16_t forward = t.ball_forward_z();
    if (s.close_marking_slot() != 0 || forward < -200 || forward > 200 || play_phase(r) != 0) {
        return;
    }
    const team_record o = opponents(r, t);
    const match_figure m = listed(r, o, o.distance_list(), 0);
    if (m.ball_distance() > 30.0f) {
        return;
    }
    const uint32_t node = add_possession_watcher(r, fn::watch_close_marking);
    // Adding a watcher can yield 0; the slot then stays empty and a later frame tries again.
    if (node != 0) {
        s.close_marking_slot() = node;
        node_at(r, node).word(2) = m.addr();
    }
}

// Follows the marker noted at the start, even if another opponent comes closer. The limits for
// ending, 50 from the ball and 220 from midfield, are wider than the 30 and 220's counterpart of
// 200 needed to start, so small movements at the edge do not stop and restart the watch.
void watch_close_marking(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_close_marking);
    const task_node n = r.arg<task_node>();
    // With idle controls the watch is neither ended nor allowed to speak.
    if (controls_idle(r)) {
        return;
    }
    const mem_ref<uint32_t>& slot = watch_state(r).close_marking_slot();
    const match_figure m = figure_at(r, n.word(2));
    if (play_phase(r) != 0 || !is_possessor(r, n.figure()) || m.ball_distance() > 50.0f) {
        end_in(r, n, slot);
        return;
    }
    const int16_t forward = team_of_figure(r, n.figure()).ball_forward_z();
    if (forward > 220 || forward < -220) {
        end_in(r, n, slot);
        return;
    }
    // From an age of 90 the remark waits for the marker to come within 15 units. One who stays
    // between 15 and 50 keeps the watch alive without a line.
    if (n.age() >= 90 && m.ball_distance() < 15.0f) {
        store_name_cue(r, m.addr());
        request(r, close_marking_remark);
        end_in(r, n, slot);
    }
}

void check_carrier_out_wide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_carrier_out_wide);
    const match_figure c = r.arg<match_figure>();
    const cue_state s = watch_state(r);
    // Needs the ball at least 351 forward and more than 200 to either side of the middle line. If
    // no watcher can be added the slot receives 0, which leaves it free for the next attempt.
    if (s.wide_run_slot() != 0 || team_of(r, c).ball_forward_z() < 351 || !(std::fabs(ball(r).pos_x().get()) > 200.0f)) {
        return;
    }
    s.wide_run_slot() = add_possession_watcher(r, fn::watch_wide_run);
}

void watch_wide_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_wide_run);
    const task_node n = r.arg<task_node>();
    const mem_ref<uint32_t>& slot = watch_state(r).wide_run_slot();
    if (play_phase(r) != 0 || !is_possessor(r, n.figure()) || team_of_figure(r, n.figure()).ball_forward_z() < 360) {
        end_in(r, n, slot);
        return;
    }
    // Once the request has succeeded the node lives on silently until age 120. It keeps the slot
    // occupied, so the same run does not bring a second remark.
    if (n.half(1) != 0) {
        if (n.age() >= 120) {
            end_in(r, n, slot);
        }
        return;
    }
    // The random number is drawn only after the other two tests pass, so reordering them would
    // change the random sequence. The remark needs one particular bit set, and a failed draw or
    // request is tried again next frame.
    if (n.age() >= 15 && ram::play_seconds_left(rdram) >= 15 && (step_random(r) & 0x10) != 0) {
        n.half(1) = static_cast<uint16_t>(request(r, wide_run_remark));
    }
}

void check_carrier_near_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_carrier_near_goal);
    const match_figure c = r.arg<match_figure>();
    const cue_state s = watch_state(r);
    // The start test looks only at the ball's distance; whether there is a real chance is judged
    // frame by frame in watch_shooting_chance.
    if (s.shooting_chance_slot() != 0 || opponents(r, team_of(r, c)).reference_ball_distance() > 200.0f) {
        return;
    }
    s.shooting_chance_slot() = add_possession_watcher(r, fn::watch_shooting_chance);
}

// Starts the watch that keeps chance remarks back while the player remarked on keeps the ball.
void hold_chance_remarks(const routine& r) {
    // The flag is raised only if its watcher exists, because hold_chance_flag is what lowers it
    // again. Without that watcher further chance remarks would stay blocked.
    if (add_possession_watcher(r, fn::hold_chance_flag) != 0) {
        cue_flags(r) |= chance_remarked;
    }
}

// Rates the chance each frame until a rating other than 0 brings one remark. A change of possessor
// ends the watch even while the shared flag keeps it quiet.
void watch_shooting_chance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_shooting_chance);
    const task_node n = r.arg<task_node>();
    const mem_ref<uint32_t>& slot = watch_state(r).shooting_chance_slot();
    if (!is_possessor(r, n.figure())) {
        end_in(r, n, slot);
        return;
    }
    if ((cue_flags(r) & chance_remarked) != 0) {
        return;
    }
    const uint32_t rating = r.call(fn::rate_shooting_chance, n.figure().get());
    if (rating == 0) {
        return;
    }
    if (rating == 2) {
        request(r, chance_clear);
    } else {
        // A rating of 1 is split by the ball's distance from the halfway line: z = 460 or -460
        // gives the far cue set, z = 440 the near one.
        request(r, std::fabs(ball(r).pos_z().get()) < 450.0f ? chance_near : chance_far);
    }
    end_in(r, n, slot);
    hold_chance_remarks(r);
}

// Returns 0 for no chance, 1 for a chance and 2 for a clear one. The ball must be at least 350
// forward and the figure within 200 of the goal mouth.
void rate_shooting_chance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rate_shooting_chance);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const team_record o = opponents(r, t);
    const float d = distance_to_goal_mouth(r, f, o);
    if (t.ball_forward_z() < 350 || d > 200.0f) {
        r.ret(0);
        return;
    }
    const float nearest = nearest_outfield_distance(r, o);
    // This test decides both the space needed and the rating. With the nearest outfield opponent
    // 60 away, a figure beyond the second rearmost rates 1 and any other rates 0; the latter needs
    // more than 80 and then rates 2.
    if (beyond_second_rearmost(f, o)) {
        r.ret(nearest > 40.0f ? 1 : 0);
    } else {
        r.ret(nearest > 80.0f ? 2 : 0);
    }
}

void hold_chance_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hold_chance_flag);
    const task_node n = r.arg<task_node>();
    // Compares with the last touch and not the possessor, so the flag stays up while the figure's
    // own kick is rolling and drops when somebody else touches the ball.
    if (n.figure() != ball(r).last_touch()) {
        cue_flags(r) &= static_cast<uint16_t>(~chance_remarked);
        end(r, n);
    }
}

// Returns 1 when the carrier is at least 200 forward, the ball is not stopped and the nearest
// marker is within 40. The answer does not say whether a watch was started, since
// start_beat_marker_watch has tests of its own.
void check_marker_ahead_of_carrier(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_marker_ahead_of_carrier);
    const match_figure c = r.arg<match_figure>();
    const team_record t = team_of(r, c);
    if ((ball(r).flags_b() & ball_stopped) != 0 || t.ball_forward_z() < 200) {
        r.ret(0);
        return;
    }
    const team_record o = opponents(r, t);
    const match_figure m = listed(r, o, o.distance_list(), 0);
    if (!(m.ball_distance() < 40.0f)) {
        r.ret(0);
        return;
    }
    r.call(fn::start_beat_marker_watch, c.addr(), m.addr());
    r.ret(1);
}

void start_beat_marker_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_beat_marker_watch);
    const auto [c, m] = r.args<match_figure, match_figure>();
    const cue_state s = watch_state(r);
    if (s.beat_marker_slot() != 0) {
        return;
    }
    const float g = angle_to_goal(r, c, opponents(r, team_of(r, c)));
    // A marker more than 90 degrees off the way to goal is not in front of the carrier, so there
    // is nobody to beat.
    if (angle_apart(r, g, angle_between(r, c, m)) > quarter_turn) {
        return;
    }
    const uint32_t node = add_possession_watcher(r, fn::watch_beat_marker);
    if (node != 0) {
        const task_node n = node_at(r, node);
        s.beat_marker_slot() = node;
        n.word(2) = m.addr();
        // Position and gap are kept as whole numbers in half words, with the fraction cut off.
        // Going through int32_t keeps negative values defined: -123.7 becomes -123, stored as
        // 0xFF85, and has_carrier_beaten_marker reads it back as signed.
        n.half(1) = static_cast<uint16_t>(static_cast<int32_t>(c.pos_z().get()));
        n.half(2) = static_cast<uint16_t>(static_cast<int32_t>(c.pos_x().get()));
        n.half(3) = static_cast<uint16_t>(static_cast<int32_t>(distance_between(r, c, m)));
    }
    // Reached even when no node could be added, so passing the tests above is enough to end a deep
    // attack watch.
    end_held(r, s.deep_attack_slot());
}

void watch_beat_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_beat_marker);
    const task_node n = r.arg<task_node>();
    const mem_ref<uint32_t>& slot = watch_state(r).beat_marker_slot();
    // The carrier has 44 frames to get past the marker while keeping the ball; after that the
    // attempt no longer counts.
    if (n.age() > 44 || !is_possessor(r, n.figure())) {
        end_in(r, n, slot);
        return;
    }
    if (r.call(fn::has_carrier_beaten_marker, n.addr()) == 1) {
        store_name_cue(r, ball(r).possessor());
        request(r, beaten_marker_remark);
        end_in(r, n, slot);
    }
}

// Returns 1 if the carrier has moved roughly goalwards since the start and has either left the
// marker well behind in distance or has him behind his back.
void has_carrier_beaten_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::has_carrier_beaten_marker);
    const task_node n = r.arg<task_node>();
    const match_figure k = figure_at(r, n.figure());
    const match_figure m = figure_at(r, n.word(2));
    const float g = angle_to_goal(r, k, opponents(r, team_of(r, k)));
    const float start_z = static_cast<int16_t>(n.half(1).get());
    const float start_x = static_cast<int16_t>(n.half(2).get());
    // Measures the direction from the stored start to the carrier's present position. More than
    // 120 degrees off the way to goal means he has retreated, and distance gained that way does
    // not count.
    if (angle_apart(r, g, angle_to(r, start_z, start_x, k.pos_z(), k.pos_x())) > third_of_turn) {
        r.ret(0);
        return;
    }
    // The gap must have grown by more than 20: from a stored 25, a present gap of 46 is enough and
    // 45 is not.
    if (distance_between(r, k, m) - static_cast<float>(n.half(3).get()) > 20.0f) {
        r.ret(1);
        return;
    }
    // Without the extra distance the marker still counts as beaten if he lies more than 120
    // degrees from the way to goal as seen by the carrier.
    r.ret(angle_apart(r, g, angle_between(r, k, m)) > third_of_turn ? 1 : 0);
}

void check_deep_attack_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_deep_attack_marker);
    const match_figure f = r.arg<match_figure>();
    const cue_state s = watch_state(r);
    const team_record t = team_of(r, f);
    if (s.deep_attack_slot() != 0 || t.ball_forward_z() < 250) {
        return;
    }
    const team_record o = opponents(r, t);
    // Takes the first entry of the facing list, not of the distance list the other marker checks
    // use, and wants him within 25 of the ball.
    if (!(listed(r, o, o.facing_list(), 0).ball_distance() < 25.0f)) {
        return;
    }
    const uint32_t node = add_possession_watcher(r, fn::watch_deep_attack_kick);
    s.deep_attack_slot() = node;
    if (node != 0) {
        node_at(r, node).word(2) = f.addr();
    }
}

void watch_deep_attack_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_deep_attack_kick);
    const task_node n = r.arg<task_node>();
    const match_figure k = figure_at(r, n.figure());
    if (k.action_id() != kicking) {
        return;
    }
    const match_figure e = figure_at(r, n.word(2));
    const team_record et = team_of(r, e);
    const float g = angle_to_goal(r, k, et);
    const recomp::StackFrame pair(ctx, 8);
    r.call<float>(fn::get_angle_and_distance_from_position, k.addr(), e.pos_z().get(), e.pos_x().get(), pair.addr());
    const mem_span<float> ad = r.span<float>(pair.addr(), 2);
    const float a = ad[0], d = ad[1];
    if (!(d > 10.0f) || !(static_cast<double>(angle_apart(r, g, a)) > kick_back_angle(rdram))) {
        return;
    }
    // The kick went back: the node carries on as the watch on the team that kicked.
    n.routine() = fn::watch_deep_attack_advance.addr.vram;
    // The node and its slot are reused, so the age must restart for the 16-frame wait in
    // watch_deep_attack_advance to count from this point.
    n.age() = 0;
    n.kept_distance() = et.reference_ball_distance().get();
    n.word(2) = et.addr();
}

// Compares the team's reference distance to the ball with the one kept at the switch, gives up if
// it has grown, and decides once after 16 frames. With 150 kept, a present 160 gives -10 and ends
// the watch.
void watch_deep_attack_advance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_deep_attack_advance);
    const task_node n = r.arg<task_node>();
    const mem_ref<uint32_t>& slot = watch_state(r).deep_attack_slot();
    const team_record t = team_at(r, n.word(2));
    if (n.kept_distance() - t.reference_ball_distance() < 0.0f) {
        end_in(r, n, slot);
        return;
    }
    if (n.age() < 16) {
        return;
    }
    if (figure_at(r, n.figure()).action_id() == kicking && (cue_flags(r) & chance_remarked) == 0) {
        request(r, nearest_outfield_distance(r, t) > 20.0f ? kick_back_free : kick_back_marked);
        hold_chance_remarks(r);
    }
    end_in(r, n, slot);
}

// Names the possessor and his side for the next line, then asks for it; a line queued is
// followed by a short pause.
void remark_long_possession(const routine& r, const task_node& n, const team_record& t, uint32_t p, bool first) {
    store_side(r, t);
    store_name_cue(r, p);
    // The count restarts even if no line gets queued, so a refused request is not repeated every
    // frame.
    n.half(1) = 0;
    uint32_t queued = 0;
    // The stamina remark is tried once per watch. If it queues nothing, the ordinary long
    // possession line is asked for in the same call.
    if (first) {
        n.half(2) = 1;
        queued = r.call(fn::remark_player_stamina, n.figure().get());
    }
    if (queued == 0) {
        queued = r.call(fn::request_long_possession_line, t.addr(), n.addr());
    }
    if (queued != 0) {
        r.call(fn::queue_cue_pause, pause_after_line);
    }
}

// Counts frames of settled possession in half(1) and speaks when the count is full; half(2) notes
// that the first remark has been tried.
void watch_long_possession(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_long_possession);
    const task_node n = r.arg<task_node>();
    const mem_ref<uint32_t>& slot = watch_state(r).long_possession_slot();
    if (r.call(fn::is_possession_unchanged, n.addr()) == 0) {
        slot = 0;
        return;
    }
    const uint32_t p = ball(r).possessor();
    if (p == 0) {
        end_in(r, n, slot);
        return;
    }
    // Idle controls freeze the count, whereas a ball more than 250 forward or a stopped ball sets
    // it back to zero.
    if (controls_idle(r)) {
        return;
    }
    const team_record t = team_of_figure(r, p);
    if (t.ball_forward_z() > 250) {
        n.half(1) = 0;
        return;
    }
    ++n.half(1);
    if ((ball(r).flags_b() & ball_stopped) != 0) {
        n.half(1) = 0;
        return;
    }
    const bool first = n.half(2) == 0;
    // The first remark is due on the 90th counted frame, later ones after 150 more.
    if (n.half(1) >= (first ? 90 : 150)) {
        remark_long_possession(r, n, t, p, first);
    }
}

void start_idle_control_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_idle_control_watch);
    watch_state(r).idle_control_slot() = add_watcher(r, fn::count_idle_controls);
}

// Counts frames in which the watched figures do nothing but stand or walk. Phase 9 is left out of
// the count.
void count_idle_controls(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_idle_controls);
    const task_node n = r.arg<task_node>();
    if (play_phase(r) == 9) {
        return;
    }
    ++n.half(0);
    const uint8_t layout = ram::control_layout(rdram);
    // Under other layouts the count has already gone up, but neither the reset nor the remark
    // below is reached.
    if (layout < 4 || layout > 7) {
        return;
    }
    for (uint32_t k = 0; k < control_records_watched; k++) {
        const uint32_t f = r.at(ram::control_records, k).figure();
        if (f == 0) {
            continue;
        }
        const uint16_t action = figure_at(r, f).action_id();
        // A single figure doing anything else is enough to restart the count for all the records;
        // records without a figure have no say.
        if (action != standing && action != walking) {
            n.half(0) = 0;
            n.half(1) = 0;
        }
    }
    // The remark is asked for on the 901st idle frame. Clearing the count lets it come again after
    // as many more, and half(1) stays at 1 until a figure acts.
    if (n.half(0) >= 901) {
        request_if_allowed(r, idle_controls_remark);
        n.half(0) = 0;
        n.half(1) = 1;
    }
}

} // namespace

routine_table attack_watcher_routines() {
    // Static, so the entries remain valid after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(watch_long_possession),
        US_ROUTINE(check_deep_attack_marker),
        US_ROUTINE(watch_deep_attack_kick),
        US_ROUTINE(watch_deep_attack_advance),
        US_ROUTINE(check_marker_ahead_of_carrier),
        US_ROUTINE(start_beat_marker_watch),
        US_ROUTINE(has_carrier_beaten_marker),
        US_ROUTINE(watch_beat_marker),
        US_ROUTINE(watch_close_marking),
        US_ROUTINE(check_carrier_closely_marked),
        US_ROUTINE(start_idle_control_watch),
        US_ROUTINE(count_idle_controls),
        US_ROUTINE(check_carrier_out_wide),
        US_ROUTINE(watch_wide_run),
        US_ROUTINE(hold_chance_flag),
        US_ROUTINE(rate_shooting_chance),
        US_ROUTINE(check_carrier_near_goal),
        US_ROUTINE(watch_shooting_chance),
    };
    return {match_logic_section, table};
}

} // namespace us::match
