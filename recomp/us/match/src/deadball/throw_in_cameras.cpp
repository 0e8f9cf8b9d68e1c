// The throw-in camera with its two framings (along the touchline, and from behind the thrower in
// the second camera style), and the two alternative restart cameras that frame the scene spot.
#include "deadball_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace deadball;

constexpr float throw_in_tilt = 15.0f;
constexpr float throw_in_distance = 500.0f;
// Has to match the divisor 20 in start_timed_approach, or the steps would not add up to the full
// change.
constexpr uint8_t approach_frames = 20;
// The distances the approach steps towards in zones 1 to 3 (module data from the cartridge ROM).
constexpr global<double> approach_distances[] = {s6::ram::throw_in_approach_distance_1,
                                                 s6::ram::throw_in_approach_distance_2,
                                                 s6::ram::throw_in_approach_distance_3};
constexpr float alt_distance = 200.0f;
constexpr float alt_tilt = 10.0f;
constexpr float alt_near_distance = 120.0f;

// Zone 0 closes in on 500 at 5 units a frame, so its countdown only spreads the tilt.
void start_zone_0_approach(const match_camera& c) {
    // The factor 0.2 is one over the 5 units a frame that approach adds: from distance 400 the 100
    // units left give 20 frames.
    uint8_t frames = static_cast<uint8_t>(trunc_w((throw_in_distance - c.distance()) * 0.2f));
    // Less than 5 units to go truncates to 0, which would divide by zero in the pitch step.
    if (frames == 0) {
        frames = 1;
    }
    c.script_timer() = frames;
    c.pitch_step() = (c.pitch() - throw_in_tilt) / static_cast<float>(frames);
}

// Zone must be 1 to 3, since zone - 1 indexes the distance table. The distance step is signed, so
// the camera may move in or out; the pitch step is subtracted by approach.
void start_timed_approach(const routine& r, const match_camera& c, uint8_t zone) {
    c.script_timer() = approach_frames;
    c.distance_step() = static_cast<float>((approach_distances[zone - 1](r.rdram()) - double(c.distance())) / 20.0);
    c.pitch_step() = (c.pitch() - throw_in_tilt) / 20.0f;
}

void approach(const routine& r, const match_camera& c, uint8_t zone) {
    const int16_t restart_x = ball(r).restart_x();
    switch (zone) {
    case 0:
        // Zone 0 ends on the distance reached, not on the countdown. A camera already at 500 or
        // beyond finishes on its first approach frame, and both values are set exactly.
        if (c.distance() >= throw_in_distance) {
            c.script_state() = 2;
            set_ready(r);
            c.distance() = throw_in_distance;
            c.pitch() = throw_in_tilt;
        } else {
            c.pitch() -= c.pitch_step().get();
            c.distance() += 5.0f;
        }
        break;
    case 1:
        c.follow_x() = static_cast<float>(restart_x - 60);
        c.pitch() -= c.pitch_step().get();
        c.distance() += c.distance_step().get();
        // The step is applied before the countdown is tested, then the distance is set to 500. The
        // exact tilt follows from set_throw_in_view_a in state 2.
        if (count_down(c)) {
            c.script_state() = 2;
            set_ready(r);
            c.distance() = throw_in_distance;
        }
        break;
    default: // 2 and 3, from behind the thrower
        // Here the countdown is tested first, so the last frame sets the final pitch and distance
        // in place of another step.
        if (count_down(c)) {
            c.script_state() = 2;
            set_ready(r);
            c.pitch() = throw_in_tilt;
            c.distance() = 550.0f;
        } else {
            c.pitch() -= c.pitch_step().get();
            c.distance() += c.distance_step().get();
        }
        c.follow_x() = static_cast<float>(restart_x + (zone == 2 ? 50 : -50));
        break;
    }
}

// Script state 0 works out the steps, state 1 runs the approach until it calls set_ready, and
// state 2 reapplies the chosen view each frame, which lets a changed restart_camera_view take
// effect.
void run_throw_in_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_throw_in_camera);
    const match_camera c = cam(r);
    const match_ball b = ball(r);
    // While this flag is set the camera takes the ball's position and velocity, and the script
    // state is left as it was.
    if ((ram::match_state_flags_b(rdram) & throw_in_follows_ball) != 0) {
        r.call(fn::ease_camera_values);
        set_follow(c, b.pos_z(), b.pos_x());
        c.follow_vel_z() = b.vel_z();
        c.follow_vel_x() = b.vel_x();
        return;
    }
    // The zone is taken again every frame, so a change of setting switches the framing.
    const uint8_t zone = throw_in_zone(b.restart_x(), second_style(r));
    c.camera_variant() = zone;
    switch (c.script_state()) {
    case 0:
        if (zone == 0) {
            start_zone_0_approach(c);
        } else {
            start_timed_approach(r, c, zone);
        }
        c.script_state() = 1;
        break;
    case 1:
        approach(r, c, zone);
        break;
    case 2:
        // Zones 0 and 1 use view a; zones 2 and 3, framed from behind the thrower, use view b.
        r.call(zone < 2 ? fn::set_throw_in_view_a : fn::set_throw_in_view_b);
        r.call(fn::show_help_banner_for_phase);
        break;
    default:
        break;
    }
}

// The framings test the ball's x, not the spot's: a ball on x = 0 gets the + offsets.
float thrower_offset(const routine& r, int32_t offset) {
    // The offset points towards the middle of the pitch: with spot and ball at x = -300 an offset
    // of 60 gives -240, and at x = 300 it gives 240.
    return static_cast<float>(ball(r).restart_x() + (ball(r).pos_x() <= 0.0f ? offset : -offset));
}

// View number 1 selects the closer framing and any other number the normal one. pitch_target is
// set with pitch so the two agree.
void set_throw_in_view_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_throw_in_view_a);
    const match_camera c = cam(r);
    const bool close = c.restart_camera_view() == 1;
    set_fovy(r, close ? 25.0f : 15.0f);
    const float tilt = close ? 10.0f : throw_in_tilt;
    c.distance() = close ? 350.0f : throw_in_distance;
    c.pitch() = tilt;
    c.pitch_target() = tilt;
    c.base_yaw() = 360.0f;
    c.follow_x() = thrower_offset(r, close ? 100 : 60);
}

void set_throw_in_view_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_throw_in_view_b);
    const match_camera c = cam(r);
    const bool far = c.restart_camera_view() == 1;
    set_fovy(r, 15.0f);
    c.pitch() = throw_in_tilt;
    c.base_yaw() = 270.0f;
    c.distance() = far ? 650.0f : 550.0f;
    c.follow_x() = thrower_offset(r, far ? 80 : 50);
    // The focus copies the follow point, so this has to come after follow_x is written above.
    c.focus_x() = c.follow_x();
    c.focus_z() = c.follow_z();
}

void frame_scene_spot(const routine& r, const match_camera& c) {
    stop_follow(c);
    set_follow(c, ram::view_point_z(r.rdram()), ram::view_point_x(r.rdram()));
}

void place_alt_camera(const routine& r, const match_camera& c) {
    c.distance() = alt_distance;
    c.pitch() = alt_tilt;
    c.base_yaw() = second_style(r) ? 270.0f : 360.0f;
}

// State 0 places the camera anew each frame until the taker is ready, state 1 counts ten frames
// down while closing in, and state 2 holds the result. The scene spot is framed in each state.
void run_alt_restart_camera_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_alt_restart_camera_1);
    const match_camera c = cam(r);
    frame_scene_spot(r, c);
    switch (c.script_state()) {
    case 0: {
        place_alt_camera(r, c);
        const uint32_t flags = ram::match_state_flags(rdram);
        if ((flags & taker_ready) != 0) {
            c.script_timer() = 10;
            // Closing from 200 to 120 over ten frames takes 8 units a frame. With
            // alt_distance_kept the step is 0, so the countdown still runs but the camera stays at
            // its distance.
            c.distance_step() = (flags & alt_distance_kept) == 0 ? (c.distance() - alt_near_distance) / 10.0f : 0.0f;
            c.script_state() = 1;
        }
        break;
    }
    case 1:
        c.distance() -= c.distance_step().get();
        if (count_down(c)) {
            set_ready(r);
            c.script_state() = 2;
        }
        break;
    case 2:
        break;
    default:
        bad_state(r);
    }
}

// Uses frame_point where frame_scene_spot uses set_follow; run_alt_restart_camera_2 calls it in
// each of its states to stay on the spot.
void focus_on_scene_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::focus_on_scene_spot);
    const match_camera c = cam(r);
    stop_follow(c);
    frame_point(c, ram::view_point_z(rdram), ram::view_point_x(rdram));
}

// State 0 starts the foul scene and places the camera, state 1 waits out a 30-frame timer before
// set_ready, and state 2 keeps framing the spot. There is no distance step as in camera 1.
void run_alt_restart_camera_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_alt_restart_camera_2);
    const match_camera c = cam(r);
    switch (c.script_state()) {
    case 0:
        r.call(fn::start_foul_scene_at_fouled_figure);
        r.call(fn::focus_on_scene_spot);
        place_alt_camera(r, c);
        c.script_timer() = 30;
        c.script_state() = 1;
        break;
    case 1:
        r.call(fn::focus_on_scene_spot);
        if (count_down(c)) {
            set_ready(r);
            c.script_state() = 2;
        }
        break;
    case 2:
        r.call(fn::focus_on_scene_spot);
        break;
    default:
        bad_state(r);
    }
}

} // namespace

routine_table throw_in_camera_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_throw_in_camera),
        US_ROUTINE(set_throw_in_view_a),
        US_ROUTINE(set_throw_in_view_b),
        US_ROUTINE(run_alt_restart_camera_1),
        US_ROUTINE(focus_on_scene_spot),
        US_ROUTINE(run_alt_restart_camera_2),
    };
    return {dead_ball_section, table};
}

} // namespace us::match
