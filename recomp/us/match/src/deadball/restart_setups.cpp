// The set-ups that start a restart camera when play stops: each clears the ready flag, starts its
// program at state 0 in the programmed view, and remembers the tilt and distance it began with.
#include "deadball_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace deadball;

constexpr uint8_t corner_countdown = 30;
constexpr uint8_t corner_drill = 2;
constexpr int16_t focus_speed_event = 10;
constexpr float focus_speed_cap = 4.0f;

void start_program(const match_camera& c) {
    c.script_state() = 0;
    c.restart_camera_view() = 0;
    c.saved_pitch() = c.pitch();
    c.saved_distance() = c.distance();
}

void common_reset(const routine& r) {
    ram::restart_camera_ready(r.rdram()) = 0;
    start_program(cam(r));
}

void start_goal_kick_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s6::fn::start_goal_kick_camera);
    ram::restart_camera_ready(rdram) = 0;
    r.call(fn::init_goal_kick_camera);
}

// The match camera's phase placement runs this alone, so the ready flag is left as it is.
void init_goal_kick_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_goal_kick_camera);
    const match_camera c = cam(r);
    start_program(c);
    const uint8_t setting = ram::camera_view_setting(rdram);
    c.camera_setting_copy() = setting;
    c.camera_variant() = (ball(r).restart_z() > 0 && setting != 0) ? 1 : 0;
}

void set_camera_for_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_camera_for_spot);
    const match_camera c = cam(r);
    const match_ball b = ball(r);
    ram::restart_camera_ready(rdram) = 0;
    c.script_state() = 0;
    c.restart_camera_view() = 0;
    stop_follow(c);
    c.script_timer() = corner_countdown;
    c.saved_pitch() = c.pitch();
    c.saved_distance() = c.distance();
    set_follow(c, b.stoppage_z(), b.stoppage_x());
    c.camera_setting_copy() = ram::camera_view_setting(rdram);
    if (match_mode(r) == drill_mode && ram::practice_drill(rdram) == corner_drill) {
        c.script_timer() = 0;
        c.focus_x() = 0.0f;
        c.focus_z() = b.pos_z() < 0.0f ? -490.0f : 460.0f;
        r.call(fn::set_camera_yaw_offset);
    }
}

void copy_view_pair_to_event_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_view_pair_to_event_record);
    common_reset(r);
}

void copy_view_pair_to_event_record_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_view_pair_to_event_record_b);
    common_reset(r);
}

void mark_event_10_at_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_event_10_at_ball);
    r.call(fn::start_focus_speed_limit, focus_speed_event, focus_speed_cap);
    common_reset(r);
    const match_ball b = ball(r);
    set_follow(cam(r), b.pos_z(), b.pos_x());
}

void mark_event_10_with_spot_zone(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_event_10_with_spot_zone);
    r.call(fn::start_focus_speed_limit, focus_speed_event, focus_speed_cap);
    common_reset(r);
    const match_camera c = cam(r);
    const match_ball b = ball(r);
    const int16_t z = b.restart_z(), x = b.restart_x();
    const uint8_t mode = match_mode(r);
    if (mode == practice_mode || mode == drill_mode) {
        stop_follow(c);
        frame_point(c, z, x);
    }
    c.camera_variant() = free_kick_zone(z, x);
}

// A penalty only limits the focus speed and restarts the program; the penalty scene moves the
// camera itself, so the view and the saved tilt and distance stay as they are.
void mark_event_10_for_penalty(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_event_10_for_penalty);
    r.call(fn::start_focus_speed_limit, focus_speed_event, focus_speed_cap);
    ram::restart_camera_ready(rdram) = 0;
    cam(r).script_state() = 0;
}

// The screen set-up's reset keeps the view the player chose.
void reset_camera_to_scene_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_camera_to_scene_spot);
    const match_camera c = cam(r);
    ram::restart_camera_ready(rdram) = 0;
    c.script_state() = 0;
    stop_follow(c);
    c.saved_pitch() = c.pitch();
    c.saved_distance() = c.distance();
    c.look_height() = 12.0f;
    frame_point(c, ram::view_point_z(rdram), ram::view_point_x(rdram));
}

} // namespace

routine_table restart_setup_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s6, start_goal_kick_camera),
        US_ROUTINE(init_goal_kick_camera),
        US_ROUTINE(set_camera_for_spot),
        US_ROUTINE(copy_view_pair_to_event_record_b),
        US_ROUTINE(mark_event_10_with_spot_zone),
        US_ROUTINE(mark_event_10_at_ball),
        US_ROUTINE(mark_event_10_for_penalty),
        US_ROUTINE(copy_view_pair_to_event_record),
        US_ROUTINE(reset_camera_to_scene_spot),
    };
    return {dead_ball_section, table};
}

} // namespace us::match
