// Moving the match into and out of the replay viewer: the switch the match itself asks for,
// the viewer's frame, camera and sprites, its exit back to the paused match or on to the next
// scene, the inset view aimed at the ball while a restart view runs, and the view reset after a
// scene.
#include "../hud/hud_access.hpp"
#include "replay_access.hpp"
#include "replay_viewer.hpp"
#include "us_match/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/numbers.hpp"
#include "us_common/teams.hpp"

namespace us::match {
namespace {

using namespace hud;
using replay::replay_control;

constexpr uint8_t open_play = 0;
constexpr uint8_t goal_phase = 10;
constexpr uint8_t phase_after_front_end = 13;
constexpr uint32_t a_automatic_replay = 0x8;
constexpr uint32_t b_restart_view = 0x200;
constexpr uint32_t inset_view_shown = 0x2;
constexpr uint32_t instance_marker_second_point = 0x2;
constexpr uint8_t playing_bit = 0x1;
// Bits 0x20, 0x02 and 0x01, the last being playing_bit.
constexpr uint8_t leaving_flags = 0x23;
// Two bits, 0x800000 and 0x40; either one on either team is enough for leave_for_next_scene.
constexpr uint32_t next_scene_team_flags = 0x800040;
constexpr uint8_t next_scene = 3;
// Goes into height_offset, which apply_replay_frame adds to the camera distance: a recorded 250 is
// viewed from 450.
constexpr float restart_view_height = 200.0f;
constexpr float inset_radius = 150.0f;
// 15 degrees in radians. With the radius of 150 the eye stands about 38.8 up and 144.9 away along
// the ground.
constexpr float inset_elevation = 0.2617994f;
// The screen's 2D layer rectangle words while the viewer runs.
constexpr int32_t layer_words[8] = {0, 0, 4, 4, 1276, 956, 1272, 952};

replay_control control(const routine& r) { return replay_control::at(r.rdram(), r.who()); }
bool restart_view(const routine& r) { return (ram::match_state_flags_b(r.rdram()) & b_restart_view) != 0; }
uint8_t phase(const routine& r) { return kernel::ram::match_scene_mode(r.rdram()); }

void apply_frame(const routine& r, uint32_t index, uint32_t spare) { r.call(fn::apply_replay_frame, index, spare); }
// Saves the live state in the spare record. apply_frame(r, 0, 1) is its counterpart and brings
// that state back.
void record_spare(const routine& r) { r.call(fn::record_replay_frame, 0u, 1u); }

// Saves the match as it stands, points the reader at the oldest record and clears the screen's
// objects for the viewer, whose state 0 then does the rest of the entry.
void start_replay_from_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_replay_from_match);
    // Must come first, while the live records still hold the match; later steps lay recorded
    // frames over them.
    record_spare(r);
    const replay_control c = control(r);
    c.read_index() = c.oldest_index().get();
    r.call(scene3d::fn::pause_model_instances);
    r.call(fn::set_replay_height_offset);
    c.distance_offset() = 0.0f;
    ram::viewer_state(rdram) = 0;
    scene3d::ram::pause_flag(rdram) = 1;
    ram::pause_page(rdram) = 1;
    ram::pause_step(rdram) = 0;
    r.call(fn::free_screen_objects);
    r.call(engine::fn::reset_all_sprites);
    r.call(gfx2d::fn::reset_element_pool);
    r.call(gfx2d::fn::free_held_scene_objects);
    r.call(fn::free_pending_scene_object);
    ram::replay_page_wait(rdram) = 3;
}

// The inset rectangle of the restart view, by the side the restart taker's team attacks to.
struct rect {
    uint32_t x0, y0, x1, y1;
};

rect inset_rect(const routine& r) {
    const auto ball = r.view<match_ball>(::us::ram::ball_addr);
    const auto figure = require_match_figure(r, ball.restart_view_figure());
    const bool plus_z = attacks_plus_z(r.view<team_record>(figure.team()));
    const rect low = plus_z ? rect{20, 45, 120, 120} : rect{165, 28, 265, 97};
    // The corners double when this setting is on: {20, 45, 120, 120} becomes {40, 90, 240, 240}.
    const uint32_t scale = load<uint8_t>(r.rdram(), game_state_addr + 0x12) != 0 ? 2 : 1;
    return {low.x0 * scale, low.y0 * scale, low.x1 * scale, low.y1 * scale};
}

// Builds the viewer's screen, saves what the replay will overwrite and shows the oldest record.
// The saving has to come before the camera reset and before the first record is applied.
void set_up_replay_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_replay_view);
    ram::viewer_state(rdram) = 0;
    ram::viewer_hides_panels(rdram) = 0;
    ram::viewer_exit_started(rdram) = 0;
    r.call(fn::free_screen_objects);
    r.call(engine::fn::reset_all_sprites);
    r.call(gfx2d::fn::reset_element_pool);
    for (uint32_t i = 0; i < 8; i++) {
        r.at(gfx2d::ram::default_clip_frame, i) = layer_words[i];
    }
    r.call(gfx2d::fn::reset_palette_slots);
    store<uint8_t>(rdram, ::us::ram::gfx2d_global_addr, 0);
    // finish_replay_viewer puts the level back to 2 on the way out.
    r.call(scene3d::fn::set_base_lod_level, restart_view(r) ? 2u : 0u);
    scene3d::ram::instance_control(rdram) &= ~instance_marker_second_point;
    // Drawn after the sprite and element resets above, which clear the screen for it.
    show_viewer_frame(r);
    // Starts the blinking with the prompt visible; blink_viewer_prompt takes it from here.
    ram::prompt_blink_countdown(rdram) = 16;
    ram::prompt_blink_phase(rdram) = 1;
    // Playback writes recorded bits over the teams, so the live ones are kept here until
    // finish_replay_viewer restores them.
    for (uint32_t side = 0; side < sides; side++) {
        r.at(ram::viewer_team_bytes, side) = replay::team_bits(side_team(r, side));
    }
    const uint8_t p = phase(r);
    const match_camera cam = match_camera::at(rdram, r.who());
    const replay_control c = control(r);
    // Only these phases go back through restore_view_after_replay when the viewer finishes: open
    // play needs just the spare record, and a goal goes on to the next scene. The yaw offset is
    // among the saved values because reset_replay_view_camera sets it to 0.
    if (p != open_play && p != goal_phase) {
        ram::saved_camera_distance(rdram) = cam.distance().get();
        ram::saved_camera_pitch(rdram) = cam.pitch().get();
        ram::saved_camera_base_yaw(rdram) = cam.base_yaw().get();
        // The script state is a small whole number kept in a float slot; restore_view_after_replay
        // turns it back into a byte.
        ram::saved_camera_script_state(rdram) = static_cast<float>(cam.script_state().get());
        ram::saved_camera_focus_x(rdram) = cam.focus_x().get();
        ram::saved_camera_focus_z(rdram) = cam.focus_z().get();
        ram::saved_camera_yaw_offset(rdram) = c.angle_offset().get();
    }
    c.read_index() = c.oldest_index().get();
    r.call(fn::reset_replay_view_camera);
    // After a goal there is no return to the live state, so nothing is saved. An automatic replay
    // does come back through the spare record, which must therefore have been filled before this
    // point, as start_replay_from_match does.
    if (p != goal_phase && (ram::match_state_flags(rdram) & a_automatic_replay) == 0) {
        record_spare(r);
    }
    apply_frame(r, c.read_index(), 0);
    r.call(fn::set_replay_height_offset);
    c.distance_offset() = 0.0f;
    // The restart view adds a second, inset view. Its rectangle is set before aim_view_at_ball,
    // which points it at the ball or hides it.
    if (restart_view(r)) {
        r.call(fn::create_line_marker);
        scene3d::ram::scene_change_flags(rdram) |= inset_view_shown;
        const rect v = inset_rect(r);
        r.call(scene3d::fn::set_viewport, 1u, v.x0, v.y0, v.x1, v.y1);
        r.call(fn::aim_view_at_ball);
    }
    // A goal replay starts without HUD panels and with the playing bit off. check_viewer_buttons
    // reverses this when a player takes over.
    if (p == goal_phase) {
        kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~playing_bit);
        r.call(fn::free_pending_scene_object);
        ram::viewer_hides_panels(rdram) = 1;
    } else {
        r.call(fn::show_hud_backdrop);
        r.call(fn::draw_match_hud_panels);
        kernel::ram::global_flags(rdram) |= playing_bit;
        r.call(fn::create_pending_scene_object);
    }
}

void reset_replay_view_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_replay_view_camera);
    r.call(scene3d::fn::set_camera_fovy, 15.0f);
    ram::camera_icon_step(rdram) = 2;
    // The offset and its target are cleared together; if they differed, orbit_replay_camera would
    // start turning the view by itself.
    const replay_control c = control(r);
    c.angle_offset() = 0.0f;
    c.angle_target() = 0.0f;
    r.call(fn::set_replay_height_offset);
    c.distance_offset() = 0.0f;
    // 128 shows the same zoom image as 0, since show_zoom_icon masks the top bit off.
    const uint8_t step = phase(r) == goal_phase ? 0 : 128;
    ram::zoom_icon_step(rdram) = step;
    ram::height_icon_step(rdram) = step;
}

void set_replay_height_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_replay_height_offset);
    control(r).height_offset() = restart_view(r) ? restart_view_height : 0.0f;
}

// Shows the inset only when the ball lies outside the main view's width, and then places the inset
// camera on a sphere around the ball.
void aim_view_at_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::aim_view_at_ball);
    const auto ball = r.view<match_ball>(::us::ram::ball_addr);
    const float bx = ball.pos_x();
    const float by = ball.pos_y();
    const float bz = ball.pos_z();
    float screen_x = 0.0f;
    {
        // Room for the three floats the projection writes, at offsets 0, 4 and 8. Only the first
        // is used, and the inner scope gives the space back before the later calls.
        const recomp::StackFrame local(ctx, 12);
        r.call(fn::project_point_to_screen, bx, by, bz, local.addr(0), local.addr(4), local.addr(8));
        screen_x = r.span<float>(local.addr(0), 1)[0];
    }
    // The screen spans -1 to 1, edges excluded here. Only the horizontal position counts, so a
    // ball above or below the view does not bring up the inset.
    if (screen_x > -1.0f && screen_x < 1.0f) {
        scene3d::ram::scene_change_flags(rdram) &= ~inset_view_shown;
        return;
    }
    scene3d::ram::scene_change_flags(rdram) |= inset_view_shown;
    ram::inset_elevation(rdram) = inset_elevation;
    ram::inset_azimuth(rdram) = 0.0f;
    const float elevation = ram::inset_elevation(rdram);
    const float azimuth = ram::inset_azimuth(rdram);
    const float ce = r.call<float>(os::fn::cosf, elevation);
    const float ca = r.call<float>(os::fn::cosf, azimuth);
    const float se = r.call<float>(os::fn::sinf, elevation);
    const float sa = r.call<float>(os::fn::sinf, azimuth);
    const float ex = bx + inset_radius * ce * ca;
    // The height is measured from the ground, not from the ball, so the eye stays level while the
    // ball rises and falls.
    const float ey = inset_radius * se;
    const float ez = bz + inset_radius * ce * sa;
    r.at(ram::inset_eye, 0) = ex;
    r.at(ram::inset_eye, 1) = ey;
    r.at(ram::inset_eye, 2) = ez;
    // The inset looks at the main camera's look height, not at the ball's own height.
    const float look_y = match_camera::at(rdram, r.who()).look_height();
    r.call(scene3d::fn::set_camera_lookat, 1u, ex, ey, ez, ex - bx, ey - look_y, ez - bz, 0.0f, 1.0f, 0.0f);
}

// Chooses one of three ways on. The shift_random_flag is tested first and also sets phase 13; then
// come the team flags; otherwise scene 3 is requested. The shared clean-up follows in each case.
void leave_for_next_scene(const routine& r) {
    uint8_t* rdram = r.rdram();
    r.call(scene3d::fn::refresh_instance_params);
    r.call(gfx2d::fn::run_computer_substitutions);
    ram::hud_mode(rdram) = 0;
    if (engine::ram::shift_random_flag(rdram) != 0) {
        r.call(engine::fn::finish_match_to_front_end);
        kernel::ram::match_scene_mode(rdram) = phase_after_front_end;
    } else if (((side_team(r, 0).flags_ea4() | side_team(r, 1).flags_ea4()) & next_scene_team_flags) != 0) {
        r.call(engine::fn::finish_match_to_front_end_b);
    } else {
        r.call(kernel::fn::request_scene, uint32_t{next_scene});
    }
    kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~leaving_flags);
    r.call(scene3d::fn::reset_scene_objects);
    r.call(scene3d::fn::reset_effect_table);
    r.call(gfx2d::fn::reset_rumble);
}

// Ends the viewer: after a goal it goes on to the next scene, otherwise it opens the pause screen
// over the restored match.
void finish_replay_viewer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_replay_viewer);
    r.call(scene3d::fn::set_base_lod_level, 2u);
    // Done before the branch on the phase, so the next scene too gets the teams' live bits and not
    // those of the last record shown.
    for (uint32_t side = 0; side < sides; side++) {
        replay::restore_team_bits(side_team(r, side), r.at(ram::viewer_team_bytes, side));
    }
    if (phase(r) == goal_phase) {
        leave_for_next_scene(r);
        return;
    }
    r.call(fn::free_pending_scene_object);
    r.call(fn::set_replay_height_offset);
    const replay_control c = control(r);
    c.distance_offset() = 0.0f;
    const uint16_t next = c.next_index();
    // The record before the next write position is the newest one. A next index of 12 gives 11; a
    // next index of 0 wraps to the ring's last slot, 67.
    c.read_index() = static_cast<uint16_t>(next == 0 ? replay_control::ring_frames - 1 : next - 1);
    r.call(fn::open_pause_screen, uint32_t{ram::pause_side(rdram)});
    r.call(engine::fn::start_fade_level_down, 1u, 32u);
    ram::pause_page(rdram) = 0;
    ram::hud_mode(rdram) = 0;
    kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~playing_bit);
    if (restart_view(r)) {
        r.call(fn::free_line_marker);
        scene3d::ram::scene_change_flags(rdram) &= ~inset_view_shown;
    }
    if (phase(r) != open_play) {
        r.call(fn::restore_view_after_replay);
    } else {
        apply_frame(r, 0, 1);
    }
}

// Three layers in a fixed order: the phase's camera, the spare record, then the saved camera
// values.
void restore_view_after_replay(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_view_after_replay);
    r.call(fn::set_camera_for_play_phase);
    apply_frame(r, 0, 1);
    const match_camera cam = match_camera::at(rdram, r.who());
    // The spare record holds the camera rounded, and applying it limits pitch and distance. A
    // distance of 250.7 would come back as 250, so the exact values are written over it here.
    cam.distance() = ram::saved_camera_distance(rdram).get();
    cam.pitch() = ram::saved_camera_pitch(rdram).get();
    cam.base_yaw() = ram::saved_camera_base_yaw(rdram).get();
    cam.script_state() = static_cast<uint8_t>(trunc_u32(ram::saved_camera_script_state(rdram).get()));
    cam.focus_x() = ram::saved_camera_focus_x(rdram).get();
    cam.focus_z() = ram::saved_camera_focus_z(rdram).get();
    control(r).angle_offset() = ram::saved_camera_yaw_offset(rdram).get();
    r.call(scene3d::fn::set_camera_fovy, cam.fovy_limit_reached() != 0 ? 20.0f : 15.0f);
}

void prepare_restart_view_after_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_restart_view_after_scene);
    r.call(gfx2d::fn::reset_palette_slots);
    r.call(engine::fn::set_image_descriptor_table, ram::match_image_descriptors);
    const replay_control c = control(r);
    // Playback starts from the oldest record; run_replay_playback_step moves on from there until
    // it meets the newest.
    c.read_index() = c.oldest_index().get();
    const match_camera cam = match_camera::at(rdram, r.who());
    const auto ball = r.view<match_ball>(::us::ram::ball_addr);
    cam.look_height() = 5.0f;
    const auto z = static_cast<float>(ball.restart_z().get());
    const auto x = static_cast<float>(ball.restart_x().get());
    cam.focus_z() = z;
    cam.follow_z() = z;
    cam.focus_x() = x;
    cam.follow_x() = x;
    r.call(fn::free_pending_scene_object);
    r.call(fn::apply_camera_settings);
    cam.yaw() = 360.0f;
    cam.base_yaw() = 360.0f;
    cam.yaw_target() = 360.0f;
    c.angle_offset() = 0.0f;
    store<uint8_t>(rdram, ::us::ram::gfx2d_global_addr, 0);
    // Makes the first step of the coming playback build the HUD again.
    replay::playback_hud_built(rdram) = 0;
}

} // namespace

routine_table replay_view_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_replay_from_match),  US_ROUTINE(set_up_replay_view),
        US_ROUTINE(reset_replay_view_camera), US_ROUTINE(set_replay_height_offset),
        US_ROUTINE(aim_view_at_ball),         US_ROUTINE(finish_replay_viewer),
        US_ROUTINE(restore_view_after_replay), US_ROUTINE(prepare_restart_view_after_scene),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
