// The match camera's frame: the follow point chosen by play phase, the eased focus, elevation,
// distance and yaw, and the eye on a sphere around the focus handed to camera slot 0 (the live
// view to slot 1 while the fixed view is shown).
#include <cmath>

#include "camera_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace camera;

constexpr uint8_t match_scene = 6;
constexpr uint8_t demo_scene = 4;
constexpr uint8_t fixed_fovy_scene_a = 16;
constexpr uint8_t fixed_fovy_scene_b = 18;
using ram::min_eye_distance;
constexpr uint32_t live_view_to_slot_1 = 0x2;
// Set while the match's other modules freeze the focus (the byte the kernel's pause sets).
constexpr uint32_t model_positioned = 0x8000000;
// The 0.125f in follow_in_open_play is one over this count, so the two must change together or the
// blend weights no longer add up to one.
constexpr int16_t blend_frames = 8;
constexpr float follow_lead = 16.0f;
constexpr float centring_edge = 220.0f;
constexpr float centring_limit = 130.0f;
// The factor is 32/130, so the pull towards the middle grows from 0 at the edge to 32 units at the
// limit: x = 285 gives an excess of 65 and becomes 269, x = 350 becomes 318, and from there on the
// pull stays at 32.
constexpr float centring_factor = 0.24615385f;

// References to one horizontal axis of the camera, so that x and z share the same easing code.
// Writing focus through it changes the camera record itself, and last_step carries the axis's
// previous step from frame to frame.
struct focus_axis {
    mem_ref<float> focus, follow, velocity;
    global<float> last_step;
};

// Builds the view only for start signal 6, or 4 with the demo flag at 1. Any other signal clears
// the active bit that init_match_camera_from_settings sets.
void run_match_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_match_camera);
    const uint8_t kind = ram::start_signal(rdram);
    if (kind == match_scene || (kind == demo_scene && kernel::ram::demo_match_flag(rdram) == 1)) {
        r.call(fn::build_match_camera_view);
        return;
    }
    kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~ram::camera_active_bit);
}

void look_at(const routine& r, uint32_t slot) {
    const match_camera c = cam(r);
    const float ex = c.eye_x(), ey = c.eye_y(), ez = c.eye_z();
    // The direction passed is eye minus target, so it points from the target back to the eye;
    // swapping the operands would turn the view round. Up is fixed at +y.
    r.call(scene3d::fn::set_camera_lookat, slot, ex, ey, ez, ex - c.view_target_x(), ey - c.view_target_y(),
           ez - c.view_target_z(), 0.0f, 1.0f, 0.0f);
}

// Turns the focus, pitch, yaw and distance into an eye and a target, then hands them to slot 0.
// While the fixed view is shown, the live result may first go to slot 1 and is then replaced by
// the stored view.
void build_match_camera_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_match_camera_view);
    const match_camera c = cam(r);
    const uint8_t scene = scene3d::ram::scene_number(rdram);
    // In these two scenes neither the follow logic nor the sphere calculation runs; the eye and
    // target already in the camera record are used as they stand.
    if (scene == fixed_fovy_scene_a || scene == fixed_fovy_scene_b) {
        set_fovy(r, 33.0f);
    } else {
        // On the replay screen the recorded frame takes the place of the live update, but the eye
        // is still worked out below from the camera's values.
        if (ram::hud_mode(rdram) == replay_screen) {
            r.call(fn::apply_replay_frame_at_read_index);
        } else {
            r.call(fn::update_match_camera);
        }
        const double k = ram::camera_degree_factor(rdram);
        const float pitch = static_cast<float>(double(c.pitch()) * k);
        const float yaw = static_cast<float>(double(c.yaw()) * k);
        ram::camera_pitch_rad(rdram) = pitch;
        ram::camera_yaw_rad(rdram) = yaw;
        const float distance = c.distance();
        // Radius of the horizontal circle the eye lies on at this pitch. Yaw 0 puts the eye on the
        // +x side of the focus and yaw 270 on its -z side. The focus has no height of its own, so
        // the eye's y comes from distance and pitch alone.
        const float ring = distance * cosine(r, pitch);
        c.eye_x() = ring * cosine(r, yaw) + c.focus_x();
        c.eye_z() = ring * sine(r, yaw) + c.focus_z();
        c.eye_y() = distance * sine(r, pitch);
        c.view_target_x() = c.focus_x();
        c.view_target_y() = c.look_height();
        c.view_target_z() = c.focus_z();
    }
    if (c.camera_mode() == 2) {
        set_fovy(r, 15.0f);
        // Room for the two floats the routine writes back; the second one is the distance from
        // target to eye.
        const recomp::StackFrame frame(ctx, 8);
        const float angle = r.call<float>(fn::get_angle_and_distance_to_point, c.view_target_z().get(),
                                          c.view_target_x().get(), c.eye_z().get(), c.eye_x().get(), frame.addr());
        const float least = min_eye_distance(rdram);
        // An eye too close to its target is pushed out along the same direction to the least
        // distance. The angle is measured from the z axis, hence cosine for z and sine for x:
        // angle 0 with a least distance of 300 puts the eye 300 units beyond the target in z.
        if (r.span<float>(frame.addr(), 2)[1] < least) {
            c.eye_z() = c.view_target_z() + least * cosine(r, angle);
            c.eye_x() = c.view_target_x() + least * sine(r, angle);
        }
        if (c.view_target_y() < 12.0f) {
            c.view_target_y() = 12.0f;
        }
        // This has to come before the assignments below, which overwrite the eye and target that
        // look_at reads. After them slot 1 would show the fixed view too.
        if ((scene3d::ram::scene_change_flags(rdram) & live_view_to_slot_1) != 0) {
            look_at(r, 1);
        }
        c.eye_x() = c.fixed_view(0);
        c.eye_y() = c.fixed_view(1);
        c.eye_z() = c.fixed_view(2);
        c.view_target_x() = c.fixed_view(3);
        c.view_target_y() = c.fixed_view(4);
        c.view_target_z() = c.fixed_view(5);
    }
    look_at(r, 0);
}

// The base yaw may turn only in phases 0, 1, 2 and 5; in other phases a pending turn waits.
bool turns_with_play(uint8_t phase) { return phase <= 2 || phase == 5; }

// Moves the follow point first and the focus after it, so the focus chases this frame's point. A
// pause stops both, yet the yaw below is still worked out.
void update_match_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_match_camera);
    const match_camera c = cam(r);
    if (scene3d::ram::pause_flag(rdram) == 0) {
        r.call(fn::update_camera_follow_point);
        r.call(fn::step_camera_focus);
    }
    const bool hold = (kernel::ram::global_flags(rdram) & ram::camera_hold_bit) != 0;
    const uint8_t phase = scene_phase(r);
    if (hold) {
        // Making the target equal to the current yaw drops a turn that is under way.
        c.yaw_target() = c.base_yaw();
    } else if (ram::hud_mode(rdram) != replay_screen && turns_with_play(phase) && !touchline_running(r) &&
               c.base_yaw() != c.yaw_target()) {
        // The base yaw turns 10 degrees a frame and stops exactly on the target, so going from 270
        // to 360 takes nine frames. A base of 0 with target 360 turns down to -10, is already past
        // the target and lands on 360 at once, which is the same direction.
        if (c.yaw_turn_down() == 1) {
            c.base_yaw() -= 10.0f;
            if (c.yaw_target() >= c.base_yaw()) {
                c.base_yaw() = c.yaw_target();
            }
        } else if (c.yaw_turn_down() == 0) {
            c.base_yaw() += 10.0f;
            if (c.base_yaw() >= c.yaw_target()) {
                c.base_yaw() = c.yaw_target();
            }
        }
    }
    // In phases that match neither branch the offset keeps its last value, so the camera does not
    // swing back when such a phase begins.
    if (hold) {
        ram::camera_yaw_offset(rdram) = 0.0f;
    } else if (((phase <= 2 || phase == 11) && !touchline_running(r)) || phase == 5 || phase == 8) {
        r.call(fn::set_camera_yaw_offset);
    }
    // The offset is added to a copy, so base_yaw stays comparable with yaw_target. A base of 360
    // with an offset of 2.5 gives 362.5 and wraps to 2.5, while exactly 360 is left alone.
    float yaw = c.base_yaw() + ram::camera_yaw_offset(rdram);
    if (yaw < 0.0f) {
        yaw += 360.0f;
    } else if (yaw > 360.0f) {
        yaw -= 360.0f;
    }
    c.yaw() = yaw;
}

// The velocities matter as well as the position: ease_focus_axis uses their size as its speed
// limit when the ball is loose. Fixed spots pass zero.
void follow_point(const match_camera& c, float z, float x, float vel_z, float vel_x) {
    c.follow_z() = z;
    c.follow_x() = x;
    c.follow_vel_z() = vel_z;
    c.follow_vel_x() = vel_x;
}
void follow_figure(const match_camera& c, const match_figure& f) {
    follow_point(c, f.pos_z(), f.pos_x(), f.vel_z(), f.vel_x());
}
void follow_ball(const match_camera& c, const match_ball& b) { follow_point(c, b.pos_z(), b.pos_x(), b.vel_z(), b.vel_x()); }

// The drill's figure in match mode 9: the first of team 0, the second when the byte is 1.
match_figure drill_figure(const routine& r) {
    // Team figures lie one after another in memory, so the second is one record size past the
    // first.
    const uint32_t second = ram::practice_drill(r.rdram()) == 1 ? 1 : 0;
    return r.view<match_figure>(side(r, 0).first_figure() + second * match_figure::size);
}

// Eases pitch and distance, then picks the point by priority: the drill's figure, the possessor, a
// pending stoppage's spot, the loose ball.
void follow_in_open_play(const routine& r, const match_camera& c) {
    uint8_t* rdram = r.rdram();
    r.call(fn::ease_camera_values);
    const match_ball b = ball(r);
    const uint32_t possessor = b.possessor();
    if (kernel::ram::match_mode(rdram) == 9 && ram::practice_drill(rdram) != 0) {
        follow_figure(c, drill_figure(r));
    } else if (possessor != 0) {
        const match_figure p = r.view<match_figure>(possessor);
        // The blend starts only when a loose ball is picked up. Possession passing straight from
        // one figure to another does not start it, and a count left over from an interrupted blend
        // is set back to 8 at the next pickup.
        if (possessor != ram::camera_last_possessor(rdram) && ram::camera_last_possessor(rdram) == 0) {
            ram::possessor_blend_frames(rdram) = blend_frames;
        }
        const int16_t n = ram::possessor_blend_frames(rdram);
        // The point slides from ball to possessor: at n = 8 it is the ball alone, at 4 halfway, at
        // 1 seven eighths of the way to the figure, and the next frame follows the figure. The
        // follow velocity is left as it was during these frames.
        if (n != 0) {
            const float ball_share = static_cast<float>(n);
            const float figure_share = static_cast<float>(blend_frames - n);
            c.follow_z() = (b.pos_z() * ball_share + p.pos_z() * figure_share) * 0.125f;
            c.follow_x() = (b.pos_x() * ball_share + p.pos_x() * figure_share) * 0.125f;
            ram::possessor_blend_frames(rdram) = static_cast<int16_t>(n - 1);
        } else if ((p.flags_c0() & model_positioned) != 0) {
            const match_model m = r.view<match_model>(p.model());
            follow_point(c, m.root_z(), m.root_x(), p.vel_z(), p.vel_x());
        } else {
            follow_figure(c, p);
        }
    } else if (b.stoppage_pending() != 0) {
        follow_point(c, b.stoppage_z(), b.stoppage_x(), 0.0f, 0.0f);
    } else {
        follow_ball(c, b);
    }
    // Stored last, because the pickup test above needs the previous frame's possessor.
    ram::camera_last_possessor(rdram) = possessor;
}

void follow_restart_spot(const match_camera& c, const match_ball& b) {
    follow_point(c, b.restart_z(), b.restart_x(), 0.0f, 0.0f);
}

// Phases 1, 4 and 10 set up their own camera and return. The others go on to the routine chosen by
// phase_camera_choice; 13 and 15 do so without first moving the point to the restart spot.
void follow_in_stopped_play(const routine& r, const match_camera& c, uint8_t phase) {
    uint8_t* rdram = r.rdram();
    const match_ball b = ball(r);
    // Ends a distance override at once, so it does not carry over into the next spell of open
    // play.
    c.distance_override_timer() = 0;
    c.camera_phase() = phase;
    switch (phase) {
    case 4:
        c.follow_vel_z() = 0.0f;
        c.follow_vel_x() = 0.0f;
        r.call(fn::run_corner_kick_camera);
        return;
    case 1: {
        const uint8_t mode = kernel::ram::match_mode(rdram);
        const uint8_t drill = ram::practice_drill(rdram);
        if (mode == 9 && drill != 0) {
            const match_figure f = drill_figure(r);
            // The camera aims 16 units to the -z side of the figure. Focus and follow point are
            // set to the same place, so the easing that runs next finds no gap and the camera
            // stays locked on. For a figure at z = 100 both get 84, and drill 2 adds 0.84 to the
            // pitch.
            const float z = f.pos_z() - 16.0f;
            follow_point(c, z, f.pos_x(), f.vel_z(), f.vel_x());
            c.focus_z() = z;
            c.focus_x() = f.pos_x();
            if (drill == 2) {
                c.look_height() = 15.0f;
                c.pitch() = elevation(r) + 0.01f * z;
            }
        } else if (mode == 4 || mode == 9) {
            follow_ball(c, b);
        } else {
            follow_restart_spot(c, b);
        }
        return;
    }
    case 10:
        c.follow_vel_z() = 0.0f;
        c.follow_vel_x() = 0.0f;
        r.call(fn::goal_camera);
        return;
    case 13:
    case 15:
        break;
    default:
        follow_restart_spot(c, b);
        break;
    }
    switch (ram::phase_camera_choice(rdram)) {
    case 0:
        r.call(fn::follow_camera_point_by_default);
        break;
    case 1:
        r.call(fn::run_alt_restart_camera_1);
        break;
    case 2:
        r.call(fn::run_alt_restart_camera_2);
        break;
    default:
        break;
    }
}

// The follow point leads towards the goal the last toucher's team attacks, and in the end view
// is drawn in from the touchlines.
void lead_and_centre(const routine& r, const match_camera& c) {
    // Adds to the follow point already chosen for this frame. Open play writes that point afresh
    // each time, so the 16 units of lead do not pile up.
    const match_ball b = ball(r);
    const uint32_t toucher =
        b.kick_type() == released_kick ? ram::last_releaser(r.rdram()).get() : b.last_touch().get();
    const team_record t = team_of(r, r.view<match_figure>(toucher));
    c.follow_z() += attacks_plus_z(t) ? follow_lead : -follow_lead;
    if (!end_view(r)) {
        return;
    }
    // Only the part of x beyond the edge is pulled in, which keeps the movement continuous as the
    // point crosses it.
    const float x = c.follow_x();
    float e = 0.0f;
    if (x > centring_edge) {
        e = x - centring_edge;
    } else if (x < -centring_edge) {
        e = x + centring_edge;
    }
    e = e > centring_limit ? centring_limit : (e < -centring_limit ? -centring_limit : e);
    c.follow_x() = x - e * centring_factor;
}

// Chooses the point by priority: phase 14 leaves it untouched, then the hold bit, then the
// touchline camera, then the phase. While the hold bit is set, the distance timer is not counted
// down here.
void update_camera_follow_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_camera_follow_point);
    const match_camera c = cam(r);
    const uint8_t phase = scene_phase(r);
    if (phase == 14) {
        return;
    }
    if ((kernel::ram::global_flags(rdram) & ram::camera_hold_bit) != 0) {
        follow_point(c, c.focus_z(), c.focus_x(), 0.0f, 0.0f);
    } else if (touchline_running(r)) {
        c.follow_vel_z() = 0.0f;
        c.follow_vel_x() = 0.0f;
        r.call(fn::run_touchline_camera);
    } else {
        if (c.distance_override_timer() != 0) {
            --c.distance_override_timer();
        }
        if (phase == 0) {
            follow_in_open_play(r, c);
        } else {
            follow_in_stopped_play(r, c, phase);
        }
    }
    // Read again because the routines called above may have changed the phase. A frame that began
    // in phase 14 has already returned, so 14 here means the phase was entered during this call.
    const uint8_t now = scene_phase(r);
    if (now == 0 || now == 14) {
        lead_and_centre(r, c);
    }
}

// Moves value towards target by at most `limit`.
float ease_towards(float value, float target, float limit) {
    // Within the limit it returns the target itself, so the callers' inequality tests come to rest
    // instead of hovering around it. From 30 towards 32.5 with limit 1 the values are 31, 32,
    // 32.5.
    const float d = target - value;
    if (d > limit) {
        return value + limit;
    }
    if (d < -limit) {
        return value - limit;
    }
    return target;
}

// The yaw target is refreshed in phases 0, 1, 2 and 5, but pitch and distance are eased only in
// phases 0 and 1.
void ease_camera_values(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ease_camera_values);
    const match_camera c = cam(r);
    const uint8_t phase = scene_phase(r);
    if (phase < 3 || phase == 5) {
        r.call(fn::set_camera_yaw_target);
    }
    if (phase > 1) {
        return;
    }
    // Depends on the focus, which step_camera_focus moves later in the frame, so the pitch answers
    // to the focus position of the frame before.
    c.pitch_target() = elevation_at_focus(r);
    if (c.pitch() != c.pitch_target()) {
        c.pitch() = ease_towards(c.pitch(), c.pitch_target(), 1.0f);
    }
    float target = c.distance_override_timer() != 0 ? distance_for_setting(r, ram::camera_alt_distance_table)
                                                    : distance_for_setting(r, ram::camera_distance_table);
    const match_ball b = ball(r);
    const float height = b.pos_y();
    // For kick type 2, each unit of ball height above 40 adds 5 units of distance: a height of 60
    // adds 100. At 5 units a frame the camera needs 20 frames to draw back that far.
    if (b.kick_type() == 2 && height > 40.0f) {
        target = static_cast<float>(double(target) + (double(height) - 40.0) * 5.0);
    }
    c.distance_target() = target;
    if (c.distance() != target) {
        c.distance() = ease_towards(c.distance(), target, 5.0f);
    }
}

// The side view's target is 360 and not 0, so the turn from the end view's 270 runs upwards
// through 90 degrees. The direction flag is chosen from the current yaw, and update_match_camera
// does the turning.
void set_camera_yaw_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_camera_yaw_target);
    const match_camera c = cam(r);
    const float yaw = c.base_yaw();
    if (end_view(r)) {
        c.yaw_target() = 270.0f;
        c.yaw_turn_down() = (yaw >= 90.0f && yaw <= 270.0f) ? 0 : 1;
    } else {
        c.yaw_target() = 360.0f;
        c.yaw_turn_down() = yaw < 180.0f ? 1 : 0;
    }
}

void step_camera_focus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_camera_focus);
    // Both axes must be eased before the ramp and the smoothing flag change below, or x and z
    // would move under different limits in the same frame.
    r.call(fn::ease_camera_focus_x);
    r.call(fn::ease_camera_focus_z);
    const int16_t frames = ram::focus_speed_frames(rdram);
    if (frames != 0) {
        // The ramp grows after use, so the first limited frame has a limit of 0. With 10 frames
        // and a cap of 4 the limits are 0, 1, 2, 3 and then 4 six times.
        const float ramp = ram::focus_speed_ramp(rdram) + 1.0f;
        const float cap = ram::focus_speed_cap(rdram);
        ram::focus_speed_ramp(rdram) = ramp > cap ? cap : ramp;
        ram::focus_speed_frames(rdram) = static_cast<int16_t>(frames - 1);
        // A change of possession ends the limit early. The team was stored as a signed value; the
        // cast back lets one above 0x7FFF still equal itself.
        if (ball(r).possession_team() != static_cast<uint16_t>(ram::focus_speed_team(rdram).get())) {
            ram::focus_speed_frames(rdram) = 0;
        }
    }
    ram::step_smoothing_flag(rdram) = 0;
}

// Starts with the whole gap as the step and narrows it by phase and possession, then by the speed
// ramp, and finally smooths it. Each axis is limited separately, so a diagonal move can be longer
// than either limit.
void ease_focus_axis(const routine& r, const focus_axis& a) {
    uint8_t* rdram = r.rdram();
    const float d = a.follow - a.focus;
    if (d == 0.0f) {
        return;
    }
    // Limits are applied to the size of the step; the sign of the gap is put back afterwards.
    float s = r.call<float>(engine::fn::fabs_float, d);
    const float v = r.call<float>(engine::fn::fabs_float, a.velocity.get());
    const uint8_t phase = scene_phase(r);
    if (phase != 0) {
        s = s > 8.0f ? 8.0f : s;
    } else if (ball(r).possessor() != 0) {
        s = s > 4.0f ? 4.0f : s;
    } else if (s > 8.0f) {
        // The focus keeps up with a fast ball.
        s = v > 8.0f ? v : 8.0f;
    }
    // Tightens the limit of 8 set above: a gap of 30 in phase 11 is cut to 8 and then to 2.
    if (phase == 11 || phase == 12) {
        s = s > 2.0f ? 2.0f : s;
    }
    if (ram::focus_speed_frames(rdram) != 0) {
        const float ramp = ram::focus_speed_ramp(rdram);
        s = s > ramp ? ramp : s;
    }
    float t = d > 0.0f ? s : -s;
    // Averaging with the previous step softens a sudden start: a step of 4 after one of 0 moves
    // the focus by 2.
    if (ram::step_smoothing_flag(rdram) != 0) {
        t = (t + a.last_step(rdram)) * 0.5f;
    }
    a.focus += t;
    a.last_step(rdram) = t;
}

void ease_camera_focus_x(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ease_camera_focus_x);
    const match_camera c = cam(r);
    ease_focus_axis(r, {c.focus_x(), c.follow_x(), c.follow_vel_x(), ram::last_focus_step_x});
}

void ease_camera_focus_z(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ease_camera_focus_z);
    const match_camera c = cam(r);
    ease_focus_axis(r, {c.focus_z(), c.follow_z(), c.follow_vel_z(), ram::last_focus_step_z});
}

void set_camera_yaw_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_camera_yaw_offset);
    const float z = cam(r).focus_z();
    // The side camera pans with play along the pitch.
    const bool centred = end_view(r) || (z > -1.0f && z < 1.0f);
    // At z = 200 the offset is -10 degrees, at z = -200 it is +10. Within one unit of the centre,
    // and in the end view, it is zero.
    ram::camera_yaw_offset(rdram) = centred ? 0.0f : z * -0.05f;
}

// Limits the focus speed for the given number of frames, with a limit climbing from 0 to the cap.
// step_camera_focus counts it down and drops it if the team in possession is no longer the one
// noted here.
void start_focus_speed_limit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_focus_speed_limit);
    const auto [frames, cap] = r.args<int16_t, float>();
    ram::focus_speed_ramp(rdram) = 0.0f;
    ram::focus_speed_cap(rdram) = cap;
    ram::focus_speed_frames(rdram) = frames;
    ram::focus_speed_team(rdram) = static_cast<int16_t>(ball(r).possession_team().get());
}

void start_stoppage_camera_limit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_stoppage_camera_limit);
    r.call(fn::start_focus_speed_limit, int16_t{10}, 4.0f);
    ram::restart_camera_ready(rdram) = 0;
    cam(r).script_state() = 0;
}

void set_camera_distance_override(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_camera_distance_override);
    // The count drops before ease_camera_values tests it, so a start of 40 gives 39 frames of open
    // play at the alternative distance. Paused frames are not counted.
    cam(r).distance_override_timer() = 40;
}

void request_camera_step_smoothing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_camera_step_smoothing);
    // Lasts for one focus step: step_camera_focus clears it after both axes have used it.
    ram::step_smoothing_flag(rdram) = 1;
}

void camera_noop(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::camera_noop); }

void reset_camera_fovy(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_camera_fovy);
    set_fovy(r, 15.0f);
    const match_camera c = cam(r);
    c.fovy() = 15.0f;
    c.fovy_limit_reached() = 0;
}

void init_match_camera_from_settings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_match_camera_from_settings);
    const match_camera c = cam(r);
    const float yaw = end_view(r) ? 270.0f : 0.0f;
    c.base_yaw() = yaw;
    // An equal yaw and target mean that no turn is pending when the match starts.
    c.yaw_target() = yaw;
    c.yaw_turn_down() = 0;
    ram::phase_camera_choice(rdram) = 0;
    c.scene_work_d2() = 0;
    c.pitch() = elevation_at_focus(r);
    c.look_height() = 5.0f;
    c.distance_override_timer() = 0;
    c.focus_x() = 0.0f;
    c.focus_z() = 0.0f;
    c.distance() = distance_for_setting(r, ram::camera_distance_table);
    r.call(fn::reset_camera_fovy);
    ram::camera_last_possessor(rdram) = 0;
    ram::possessor_blend_frames(rdram) = 0;
    ram::step_smoothing_flag(rdram) = 1;
    kernel::ram::global_flags(rdram) |= ram::camera_active_bit;
    r.call(fn::skip_next_replay_record);
    c.camera_mode() = 0;
}

void apply_camera_settings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_camera_settings);
    const match_camera c = cam(r);
    // In camera phase 2 the pitch and distance in use are kept; the yaw, look height and field of
    // view are still reset.
    if (c.camera_phase() != 2) {
        c.pitch() = elevation_at_focus(r);
        c.distance() = distance_for_setting(r, ram::camera_distance_table);
    }
    r.call(fn::set_camera_yaw_offset);
    c.look_height() = 5.0f;
    r.call(fn::reset_camera_fovy);
    // The side view gets 360 here, the value set_camera_yaw_target aims for, so the new setting
    // takes effect at once and no turn follows.
    const float yaw = end_view(r) ? 270.0f : 360.0f;
    c.base_yaw() = yaw;
    c.yaw_target() = yaw;
}

} // namespace

routine_table match_camera_routines() {
    // Static, so the entries outlive the call that hands them out.
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_camera_fovy),
        US_ROUTINE(init_match_camera_from_settings),
        US_ROUTINE(set_camera_yaw_offset),
        US_ROUTINE(update_camera_follow_point),
        US_ROUTINE(camera_noop),
        US_ROUTINE(update_match_camera),
        US_ROUTINE(build_match_camera_view),
        US_ROUTINE(run_match_camera),
        US_ROUTINE(set_camera_yaw_target),
        US_ROUTINE(ease_camera_values),
        US_ROUTINE(request_camera_step_smoothing),
        US_ROUTINE(start_focus_speed_limit),
        US_ROUTINE(ease_camera_focus_x),
        US_ROUTINE(ease_camera_focus_z),
        US_ROUTINE(step_camera_focus),
        US_ROUTINE(apply_camera_settings),
        US_ROUTINE(start_stoppage_camera_limit),
        US_ROUTINE(set_camera_distance_override),
    };
    return {match_logic_section, table};
}

} // namespace us::match
