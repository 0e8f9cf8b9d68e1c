// The views the player cycles through during a restart: view 0 is the programmed framing, kept
// aside while views 1 and 2 show fixed alternatives and given back when view 0 returns.
#include <cmath>

#include "deadball_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace deadball;

// Indexed by the corner zone (camera_variant) for view 2 in phase 4, so a lookup needs zone < 8.
// Neighbouring zones share a heading: zones 2 and 3 both read 70.
constexpr float corner_view_2_headings[8] = {290.0f, 290.0f, 70.0f, 70.0f, 270.0f, 270.0f, 90.0f, 90.0f};

// Decides where the cycle wraps. Phase 3 counts as having three views although switch_restart_view
// sets no heading for it.
bool has_three_views(uint8_t phase) { return phase >= 3 && phase <= 8; }

// Must run while view 0 is still on the camera: called later, it would store an alternative
// framing as the programmed one.
void keep_programmed_view(const match_camera& c) {
    c.view_saved_follow_x() = c.follow_x();
    c.view_saved_follow_z() = c.follow_z();
    c.view_saved_distance() = c.distance();
    c.view_saved_pitch() = c.pitch();
    c.view_saved_yaw() = c.base_yaw();
}

// Sets yaw_target together with base_yaw so the target agrees with the heading put back. The field
// of view is not kept here; apply_restart_camera_view sets it for view 0.
void restore_programmed_view(const match_camera& c) {
    c.distance() = c.view_saved_distance();
    c.pitch() = c.view_saved_pitch();
    c.base_yaw() = c.view_saved_yaw();
    c.yaw_target() = c.view_saved_yaw();
    frame_point(c, c.view_saved_follow_z(), c.view_saved_follow_x());
}

// Keeps the framing, steps the view number, sets the heading of the new view, then wraps and
// restores. Distance, pitch and focus point of the new view come from apply_restart_camera_view.
void switch_restart_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::switch_restart_view);
    const match_camera c = cam(r);
    if (c.restart_camera_view() == 0) {
        keep_programmed_view(c);
    }
    // n stays unwrapped through the switch. Leaving view 2 in phase 6 gives n = 3, which matches
    // no heading case; the number then wraps to 0 and the kept framing returns.
    const uint8_t n = static_cast<uint8_t>(c.restart_camera_view() + 1);
    c.restart_camera_view() = n;
    const uint8_t phase = play_phase(r);
    const uint8_t zone = c.camera_variant();
    const float offset = heading_offset(r);
    switch (phase) {
    case 4:
        if (n == 2 && zone < 8) {
            c.base_yaw() = corner_view_2_headings[zone];
        }
        break;
    case 5:
    case 8:
        if (n == 1) {
            c.yaw_target() = c.base_yaw();
        } else if (n == 2) {
            c.base_yaw() = second_style(r) ? 0.0f : (attacks_plus_z(restarting_team(r)) ? 270.0f : 90.0f) - offset;
            c.yaw_target() = c.base_yaw();
        }
        break;
    case 6:
    case 7:
        if (n == 2) {
            if (zone <= 3) {
                c.base_yaw() = 0.0f;
            } else {
                // Builds on the yaw that apply_free_kick_view stored in view 0. The sum is made in
                // double and narrowed once, then wrap_up is applied to the stored result.
                c.base_yaw() = static_cast<float>(double(c.saved_used_yaw()) + free_kick_view_turn(rdram) - double(offset));
                c.base_yaw() = wrap_up(c.base_yaw());
            }
        }
        break;
    default: // 3 and the phases without views of their own
        break;
    }
    // Phase 4 runs 0, 1, 2, 0, while a phase outside 3 to 8 runs 0, 1, 0.
    if (c.restart_camera_view() >= (has_three_views(phase) ? 3 : 2)) {
        c.restart_camera_view() = 0;
    }
    if (c.restart_camera_view() == 0) {
        restore_programmed_view(c);
    }
}

// Both points on the goal line's end the ball lies at.
float by_ball_end(const routine& r, float v) { return ball(r).pos_z() <= 0.0f ? -v : v; }

void apply_corner_view(const routine& r, const match_camera& c, uint8_t view) {
    if (view == 2) {
        c.pitch() = 20.0f;
        c.distance() = 350.0f;
        // The low two bits pick the end: zones 0, 1, 4 and 5 frame z = 400, zones 2, 3, 6 and 7
        // frame z = -400.
        frame_point(c, (c.camera_variant() & 3) <= 1 ? 400.0f : -400.0f, 0.0f);
    } else if (view == 1) {
        set_fovy(r, 28.0f);
        c.distance() = 330.0f;
        c.pitch() = 20.0f;
        frame_point(c, by_ball_end(r, 445.0f), 0.0f);
    } else {
        r.call(s6::fn::follow_corner_taker, int32_t{1});
    }
}

void apply_free_kick_view_2(const routine& r, const match_camera& c) {
    const uint8_t zone = c.camera_variant();
    set_fovy(r, zone < 4 ? 28.0f : 30.0f);
    if (zone < 4) {
        c.distance() = 500.0f;
        c.pitch() = 20.0f;
        frame_point(c, by_ball_end(r, 400.0f), 0.0f);
        return;
    }
    if (zone < 8) {
        c.distance() = 150.0f;
    } else if (zone < 12) {
        // Back from the spot by its distance to the centre of the goal at its end.
        const match_ball b = ball(r);
        const int32_t z = b.restart_z(), x = b.restart_x();
        // The goal centre is taken as x = 0, z = 500 or -500. A spot at z = 300, x = 150 gives 200
        // and 150, so a range of 250 and a camera distance of 450. Unsigned arithmetic keeps the
        // squares clear of signed overflow.
        const uint32_t dz = static_cast<uint32_t>(z >= 1 ? z - 500 : z + 500);
        const uint32_t dx = static_cast<uint32_t>(x);
        const int32_t squares = static_cast<int32_t>(dz * dz + dx * dx);
        c.distance() = 200.0f + std::sqrt(static_cast<float>(squares));
    } else {
        return;
    }
    // Zones 4 to 11 reuse the pitch and focus point kept from view 0, so just the distance, lens
    // and heading differ from it.
    c.pitch() = c.view_saved_pitch();
    frame_point(c, c.view_saved_follow_z(), c.view_saved_follow_x());
}

void apply_free_kick_view(const routine& r, const match_camera& c, uint8_t view) {
    switch (view) {
    case 0:
        // Refreshed each time view 0 is applied, because switch_restart_view turns view 2 from
        // this yaw.
        c.saved_used_yaw() = c.yaw();
        r.call(fn::focus_on_restart_spot);
        break;
    case 1:
        set_fovy(r, 20.0f);
        c.pitch() = 20.0f;
        c.distance() = 500.0f;
        frame_point(c, by_ball_end(r, 450.0f), 0.0f);
        break;
    case 2:
        apply_free_kick_view_2(r, c);
        break;
    default:
        r.call(fn::focus_on_restart_spot);
        break;
    }
}

void apply_restart_camera_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_restart_camera_view);
    const match_camera c = cam(r);
    const uint8_t phase = play_phase(r);
    const uint8_t view = c.restart_camera_view();
    switch (phase) {
    case 4:
        apply_corner_view(r, c, view);
        break;
    case 5:
    case 8:
        if (view == 1 || view == 2) {
            // Looks 48 units ahead of the spot in the restarting team's direction of attack: a
            // spot at z = 100 becomes 148 or 52.
            const int32_t z = ball(r).restart_z() + (attacks_plus_z(restarting_team(r)) ? 48 : -48);
            c.follow_z() = static_cast<float>(z);
            c.focus_z() = static_cast<float>(z);
            c.distance() = 600.0f;
        }
        break;
    case 6:
    case 7:
        apply_free_kick_view(r, c, view);
        break;
    default:
        break;
    }
    // Views 1 and 2 may have changed the lens, so view 0 sets it again here after its framing is
    // applied.
    if (c.restart_camera_view() == 0) {
        set_fovy(r, phase == 3 ? 20.0f : 15.0f);
    }
}

void focus_on_restart_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::focus_on_restart_spot);
    const match_ball b = ball(r);
    set_follow(cam(r), b.restart_z(), b.restart_x());
}

} // namespace

routine_table restart_view_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(apply_restart_camera_view),
        US_ROUTINE(switch_restart_view),
        US_ROUTINE(focus_on_restart_spot),
    };
    return {dead_ball_section, table};
}

} // namespace us::match
