#pragma once
// What the penalty scene's routines share, in the match logic and in the shoot-out set's three
// sections alike (with the helpers of us_common/shootout.hpp): the state record's sides, the
// figures they name and the markers.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "../motion/motion_access.hpp"
#include "match_access.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/shootout.hpp"

namespace us::match::shootout {

constexpr uint32_t model_animates = 0x1;
constexpr uint32_t model_keeper_holds = 0x8;
constexpr uint32_t model_mirrored = shootout_model_mirrored;

inline shootout_state state_arg(const routine& r) { return r.arg<shootout_state>(); }

inline team_record side_team(const routine& r, const shootout_side& e) { return r.view<team_record>(e.team()); }

// Position p (0-10) of the side's kicking order: a figure index or shootout_side::no_figure.
inline uint8_t order_entry(const routine& r, const shootout_side& e, uint32_t p) {
    return r.span<uint8_t>(e.kicking_order(), shootout_side::order_length)[p];
}

// Figure index i of the side's team; an index past the team's figures is bad game data.
inline match_figure side_figure(const routine& r, const shootout_side& e, uint32_t i) {
    return listed_figure(r, side_team(r, e), i);
}

// The side's figure still in play after the decision: the kicker of the side now kicking, the
// other side's second figure (its goalkeeper).
inline uint8_t figure_in_play(const shootout_state& s, uint32_t side) {
    const shootout_side e = s.side(side);
    return s.kicking_side() == side ? e.kicker() : e.second_figure();
}

// The controller a side plays with (shootout_side::computer_port for the computer).
inline uint8_t side_controller(const routine& r, const shootout_state& s, uint32_t side) {
    return static_cast<uint8_t>(r.call<int32_t>(fn::get_side_controller, s.addr(), side));
}

// Rumbles the controller, when a human holds it, for the kick's rumble duration in mode m.
inline void rumble(const routine& r, uint8_t controller, uint32_t mode) {
    r.call(fn::rumble_controller_if_human, uint32_t{controller}, shot_rumble(r), mode);
}

inline match_model figure_model(const routine& r, uint32_t figure) { return shootout_model(r, figure); }

// Frees a marker object; a side whose marker could not be made keeps 0 there, and freeing 0
// would write near address 0.
inline void free_marker(const routine& r, const shootout_actor& a) {
    const uint32_t marker = a.marker_object();
    if (marker != 0) {
        r.call(scene3d::fn::free_scene_object, marker);
    }
}

// The aim block's frame (section 53's controls): the frame's and the centre square's half sizes,
// the limits they give, and the marker's vertices rebuilt from them.
void set_aim_frame(const routine& r, const aim_block& a, float frame_w, float frame_h, float square_w, float square_h);
// The marker object of an aim block at its aim point and depth z, drawn with the display list,
// the given flag bits cleared. A full pool gives no object: the block keeps 0 and the actor plays
// without a marker.
void create_marker_object(const routine& r, const aim_block& a, float z, uint32_t display_list, uint32_t cleared);
// Keeps the aim point inside the aim block's limits.
void clamp_aim_point_call(const aim_block& a);

// The computer players' steering (section 52): the stick values that place the aim point at
// (x, y); one frame of steering towards the mover's target, true when a new target is wanted;
// the computer kicker's choice of target, reading the goalkeeper's place when one is given.
void aim_point_to_stick(float x, float y, const aim_block& a, const shootout_actor& actor);
bool steer_aim_towards_target(const routine& r, const aim_mover& m, const aim_block& a, const shootout_actor& actor);
void choose_computer_shot(const routine& r, const shootout_actor& kicker, uint32_t keeper);
// The computer goalkeeper's random guess of the shot, as its steering target.
void choose_keeper_guess(const routine& r, const shootout_actor& keeper);

// The goalkeeper's reach factor c from its rating step: every reach distance of its dive and
// save is a multiple of it (section 54).
float keeper_reach_factor(const routine& r, const shootout_actor& keeper);

// A draw of the console's generator.
inline uint32_t console_draw(const routine& r) { return r.call(os::fn::sdk_random); }

// The sprite and recording part of place_shootout_figures: sprite mode 0 shows the scene's
// sprites by its state, 1 leaves them, 2 hides them all.
void show_scene_sprites(const routine& r, const shootout_state& s, uint32_t mode);

} // namespace us::match::shootout
