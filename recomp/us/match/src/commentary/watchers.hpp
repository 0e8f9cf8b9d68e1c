#pragma once
// What the commentary's play watchers share: the section they are registered in, the requests,
// the adds and ends of watchers and their slots, the figures the teams' ordered lists name, and
// the small measures of play (the goal mouth, angles, the nearest outfield opponent).
#include <cmath>
#include <cstdint>

#include "../match_access.hpp"
#include "cue_block.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us::match::commentary {

constexpr uint32_t match_logic_section = 49;

// Bit 0x40 of the ball's flag word +0x64: play has stopped or the ball is out.
constexpr uint32_t ball_stopped = 0x40;
// The remark on a ball played out, which the goal-kick and corner cues also make.
using s49::ram::ball_out_remark;
// Bit 0x1 of `cue_flags`: a chance remark was made about the player still last to touch the ball.
constexpr uint16_t chance_remarked = 0x1;

inline uint16_t step_random(const routine& r) { return ram::step_random(r.rdram()); }
inline match_figure figure_at(const routine& r, uint32_t a) { return r.view<match_figure>(a); }
inline team_record team_at(const routine& r, uint32_t a) { return r.view<team_record>(a); }
inline team_record team_of_figure(const routine& r, uint32_t f) { return team_of(r, figure_at(r, f)); }
inline team_record opponents(const routine& r, const team_record& t) { return team_at(r, t.opponent_team()); }
// The team word of a figure word that may be 0 (0 for none).
inline uint32_t team_word(const routine& r, uint32_t f) { return f == 0 ? 0 : figure_at(r, f).team().get(); }
// Whether the figure word names the ball's possessor (a figure word of 0 names nobody).
inline bool is_possessor(const routine& r, uint32_t f) { return f != 0 && ball(r).possessor() == f; }

inline cue_state watch_state(const routine& r) { return triggers_state(r); }
inline mem_ref<uint16_t> cue_flags(const routine& r) { return triggers_state(r).cue_flags(); }
inline mem_ref<uint16_t> remark_word(const routine& r, uint32_t side) { return r.at(ram::remark_flags, side); }
inline uint16_t remark_pause(const routine& r) { return static_cast<uint16_t>(r.call(fn::get_cue_countdown)); }

inline uint32_t request(const routine& r, uint32_t set) { return r.call(fn::request_cue_checked, set); }
inline uint32_t request_if_allowed(const routine& r, uint32_t set) { return r.call(fn::request_cue_if_allowed, set); }
inline uint32_t submit_if_allowed(const routine& r, uint16_t id) { return r.call(fn::submit_cue_id_if_allowed, id); }
inline void store_name_cue(const routine& r, uint32_t figure) {
    sentence(r).stored_name_cue() = static_cast<uint16_t>(r.call(fn::get_player_name_cue, figure));
}
inline void store_side(const routine& r, const team_record& t) { sentence(r).stored_team() = t.side_index(); }

inline uint32_t add_watcher(const routine& r, const routine_id& w) { return r.call(fn::append_to_cue_list, w.addr.vram); }
inline uint32_t add_possession_watcher(const routine& r, const routine_id& w) {
    return r.call(fn::add_possession_watcher, w.addr.vram);
}
inline void end(const routine& r, const task_node& n) { r.call(fn::unlink_list_node, n.addr()); }
// Ends the running watcher and empties the slot that keeps it.
inline void end_in(const routine& r, const task_node& n, const mem_ref<uint32_t>& slot) {
    end(r, n);
    slot = 0;
}
// Ends the watcher a slot holds, if any, and empties the slot.
inline void end_held(const routine& r, const mem_ref<uint32_t>& slot) {
    if (slot != 0) {
        r.call(fn::unlink_list_node, slot.get());
    }
    slot = 0;
}
// Ends the watcher a slot holds, if any, and keeps a new possession watcher there.
inline void restart_held(const routine& r, const mem_ref<uint32_t>& slot, const routine_id& w) {
    end_held(r, slot);
    slot = add_possession_watcher(r, w);
}
// The distance from a point to the mouth of the goal at the end of the figure's own half.
inline float end_line_distance(const routine& r, const match_figure& p, float z, float x) {
    return r.call<float>(fn::get_distance_to_end_line_segment, p.addr(), z, x);
}
// The node a slot holds; the slot must hold one.
inline task_node slot_node(const routine& r, const mem_ref<uint32_t>& slot) { return node_at(r, slot); }
// The idle-control counter made its remark and no controlled figure has moved since.
inline bool controls_idle(const routine& r) {
    const mem_ref<uint32_t>& slot = watch_state(r).idle_control_slot();
    return slot != 0 && slot_node(r, slot).half(1) != 0;
}

// Adds a restart-taker watcher for the figure while the match scene runs, stamped with the
// match frame so that a newer one makes it stand down.
inline void add_restart_taker(const routine& r, const routine_id& watcher, uint32_t figure) {
    if (scene3d::ram::scene_number(r.rdram()) != 4) {
        return;
    }
    const uint32_t node = add_watcher(r, watcher);
    if (node == 0) {
        return;
    }
    const task_node n = node_at(r, node);
    n.figure() = figure;
    const uint16_t stamp = ram::match_frame_counter(r.rdram());
    sentence(r).restart_watch_stamp() = stamp;
    n.half(1) = stamp;
}

// Entry k of one of a team's ordered lists: the figure it names and its distance.
inline match_figure listed(const routine& r, const team_record& t, uint32_t list, uint32_t k) {
    return listed_figure(r, t, r.view<keyed_pair>(list + keyed_pair::size * k).index());
}
inline float listed_distance(const routine& r, uint32_t list, uint32_t k) {
    return r.view<keyed_pair>(list + keyed_pair::size * k).key();
}
// The distance of the team's nearest figure to the ball that is not its goalkeeper.
inline float nearest_outfield_distance(const routine& r, const team_record& t) {
    const uint32_t list = t.distance_list();
    return listed_distance(r, list, r.view<keyed_pair>(list).index() == 0 ? 1 : 0);
}

inline float angle_to(const routine& r, float z1, float x1, float z2, float x2) {
    return r.call<float>(fn::get_angle_to_point, z1, x1, z2, x2);
}
inline float angle_apart(const routine& r, float a, float b) { return r.call<float>(fn::get_abs_angle_difference, a, b); }
// The angle from the figure to the middle of the goal line of the team.
inline float angle_to_goal(const routine& r, const match_figure& f, const team_record& goal) {
    return angle_to(r, f.pos_z(), f.pos_x(), static_cast<float>(goal.reference_z().get()), 0.0f);
}
inline float angle_between(const routine& r, const match_figure& a, const match_figure& b) {
    return angle_to(r, a.pos_z(), a.pos_x(), b.pos_z(), b.pos_x());
}
inline float distance_between(const routine& r, const match_figure& a, const match_figure& b) {
    return r.call<float>(fn::get_distance_2d, a.pos_z().get(), a.pos_x().get(), b.pos_z().get(), b.pos_x().get());
}
// The distance from the figure to the mouth of the goal of the team.
inline float distance_to_goal_mouth(const routine& r, const match_figure& f, const team_record& goal) {
    return r.call<float>(fn::get_distance_to_axis_segment, f.pos_z().get(), f.pos_x().get(),
                         static_cast<float>(goal.reference_z().get()));
}
// Whether the figure stands beyond the second-rearmost figure of the opposing team.
inline bool beyond_second_rearmost(const match_figure& f, const team_record& opposing) {
    return static_cast<float>(opposing.last_defender_z().get()) > -std::fabs(f.pos_z().get());
}

} // namespace us::match::commentary
