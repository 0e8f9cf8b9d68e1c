// Kick aim steering of the dead-ball module (section 6): the human kicker turns the set piece's
// aim with the stick or the direction buttons, a computer kicker's aim turns towards a chosen
// direction at a limited speed; goal kicks and corners keep the direction inside a sector that
// points into the pitch. Both turn the objects of the kick aim marker.
#include "deadball_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/scene_object.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace deadball;

// Control record button bits that steer: the direction, and the elevation up and down.
constexpr uint16_t turn_a = 0x100;
constexpr uint16_t turn_b = 0x200;
constexpr uint16_t lower = 0x400;
constexpr uint16_t raise = 0x800;
constexpr float button_step = 0.034906585f; // 2 degrees a frame
constexpr float stick_dead = 10.0f;
constexpr float max_elevation = 0.4363323f; // 25 degrees
constexpr float computer_turn = 0.62831855f;
constexpr float computer_full_turn = 6.2831855f;
constexpr float three_half_pi = 4.712389f;
constexpr float half_pi = 1.5707964f;
constexpr float touch_line_x = 351.0f;
constexpr float goal_line_z = 509.0f;
constexpr uint8_t goal_kick = 3;
constexpr uint8_t corner_kick = 4;
constexpr uint8_t free_kick_5 = 5;

// A full scene pool may have left a part of the marker out (its word stays 0): the aim still
// turns and only the missing part's rotation is skipped, as freeing the marker skips it.
void turn_marker_base(const routine& r, double yaw) {
    if (const uint32_t o = ram::aim_marker_base(r.rdram()); o != 0) {
        r.view<scene_object>(o).word_64_float() = static_cast<float>(yaw);
    }
}
void tilt_elevation_object(const routine& r, double pitch) {
    if (const uint32_t o = ram::aim_elevation_object(r.rdram()); o != 0) {
        r.view<scene_object>(o).word_60_float() = static_cast<float>(pitch);
    }
}

// The angle the opposing team sees the ball at, turned round: the kick's reference direction.
float reference_angle(const routine& r, const match_figure& kicker) {
    return r.call<float>(fn::get_opposite_team_angle, team_of(r, kicker).opponent_team().get());
}

float clamp_angle(const routine& r, float a, float lo, float hi, uint32_t flags, float reference) {
    return r.call<float>(fn::clamp_angle_to_interval, a, lo, hi, flags, reference);
}

// Keeps the direction of a goal kick or a corner inside the sector that points into the pitch;
// `full_turn` is what the goal kick from the -z half adds to a reference below the sector.
float sector_clamp(const routine& r, float a, float reference, float full_turn) {
    const match_ball b = ball(r);
    const float bz = b.pos_z();
    const float bx = b.pos_x();
    if (play_phase(r) == goal_kick) {
        const float left = r.call<float>(fn::get_angle_to_point, bz, bx, 0.0f, -touch_line_x);
        const float right = r.call<float>(fn::get_angle_to_point, bz, bx, 0.0f, touch_line_x);
        if (bz <= 0.0f) {
            if (reference < left) {
                reference += full_turn;
            }
            return clamp_angle(r, a, left, right, 1, reference);
        }
        return clamp_angle(r, a, right, left, 0, reference);
    }
    if (bz <= 0.0f) {
        return bx >= 0.0f ? clamp_angle(r, a, three_half_pi, 0.0f, 1, reference)
                          : clamp_angle(r, a, 0.0f, half_pi, 1, reference + 6.2831855f);
    }
    return bx >= 0.0f ? clamp_angle(r, a, pi_f, three_half_pi, 0, reference)
                      : clamp_angle(r, a, half_pi, pi_f, 0, reference);
}

bool sector_phase(const routine& r) { return play_phase(r) == goal_kick || play_phase(r) == corner_kick; }

void read_stick_as_aim_buttons(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_stick_as_aim_buttons);
    const auto [kicker_addr, step_addr] = r.args<uint32_t, uint32_t>();
    const control_record c = control_of(r, r.view<match_figure>(kicker_addr));
    const float a = c.screen_direction();
    uint16_t bit = turn_b;
    if (a >= 0.7853982f && a < 2.3561945f) {
        bit = lower;
    } else if (a >= 2.3561945f && a < 3.9269907f) {
        bit = turn_a;
    } else if (a >= 3.9269907f && a < 5.497787f) {
        bit = raise;
    }
    const double over = double(c.magnitude() - stick_dead);
    double step = s6::ram::aim_stick_step_factor(rdram) * (over * over);
    if (bit == turn_a || bit == turn_b) {
        step *= 3.0;
    }
    r.span<float>(step_addr, 1)[0] = static_cast<float>(step);
    r.ret(uint32_t{bit});
}

// One step of the turn: bit 0x200 adds the step when `b_adds` (else subtracts it), bit 0x100 the
// other way; 0x200 wins when both are pressed.
float turn(float d, uint16_t bits, float step, bool b_adds) {
    if ((bits & turn_b) != 0) {
        return b_adds ? d + step : d - step;
    }
    if ((bits & turn_a) != 0) {
        return b_adds ? d - step : d + step;
    }
    return d;
}

// Whether the direction turns down on screen: the screen angle from the ball to a point 100
// along the pitch, on the side the defending team's reference lies, reaches the module's limit.
bool turns_down_on_screen(const routine& r) {
    const match_ball b = ball(r);
    const team_record t = r.view<team_record>(b.conceding_team());
    float z = t.reference_z() >= 1 ? b.pos_z() + 100.0f : b.pos_z() - 100.0f;
    if (z < -goal_line_z) {
        z = -goal_line_z;
    }
    if (z > goal_line_z) {
        z = goal_line_z;
    }
    const recomp::StackFrame local(r.ctx(), 24);
    const uint32_t first = local.addr();
    const uint32_t second = local.addr() + 12;
    r.call(fn::project_point_to_screen, b.pos_x().get(), 0.0f, b.pos_z().get(), first, first + 4, first + 8);
    r.call(fn::project_point_to_screen, 0.0f, 0.0f, z, second, second + 4, second + 8);
    const mem_span<float> p = r.span<float>(first, 2);
    const mem_span<float> q = r.span<float>(second, 2);
    const float u = r.call<float>(engine::fn::atan2_by_table, q[1] - p[1], q[0] - p[0]);
    return double(u) >= s6::ram::aim_screen_turn_threshold(r.rdram());
}

void steer_aim_by_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::steer_aim_by_player);
    const auto [kicker_addr, mode] = r.args<uint32_t, int32_t>();
    const match_figure kicker = r.view<match_figure>(kicker_addr);
    float d = ram::aim_direction(rdram);
    const float reference = reference_angle(r, kicker);
    uint16_t bits = 0;
    float step = button_step;
    if (mode == 0) {
        const recomp::StackFrame local(ctx, 8);
        bits = static_cast<uint16_t>(r.call(fn::read_stick_as_aim_buttons, kicker.addr(), local.addr()));
        step = r.span<float>(local.addr(), 1)[0];
    } else {
        bits = control_of(r, kicker).held();
    }
    const match_ball b = ball(r);
    const uint8_t phase = play_phase(r);
    if (phase == goal_kick) {
        const float eye = cam(r).eye_z();
        const bool reversed = (b.pos_z() <= 0.0f && eye < -goal_line_z) || (b.pos_z() > 0.0f && eye > goal_line_z);
        d = turn(d, bits, step, reversed);
        d = sector_clamp(r, d, reference, static_cast<float>(s6::ram::human_aim_full_turn(rdram)));
    } else if (phase == corner_kick) {
        d = turn(d, bits, step, b.pos_x() >= 0.0f);
        d = sector_clamp(r, d, reference, static_cast<float>(s6::ram::human_aim_full_turn(rdram)));
    } else if (phase == free_kick_5 && ram::camera_view_setting(rdram) == 0) {
        d = turn(d, bits, step, true);
    } else {
        d = turn(d, bits, step, !turns_down_on_screen(r));
    }
    d = r.call<float>(fn::wrap_angle_0_2pi, d);
    ram::aim_direction(rdram) = d;
    turn_marker_base(r, s6::ram::human_aim_yaw_offset(rdram) + s6::ram::human_aim_yaw_factor(rdram) * double(d));
    float e = ram::aim_elevation(rdram);
    if ((bits & raise) != 0) {
        e += step;
    }
    if ((bits & lower) != 0) {
        e -= step;
    }
    if (double(e) > s6::ram::aim_elevation_limit(rdram)) {
        e = max_elevation;
    }
    if (e < 0.0f) {
        e = 0.0f;
    }
    ram::aim_elevation(rdram) = e;
    tilt_elevation_object(r, double(e) * s6::ram::human_aim_yaw_factor(rdram));
}

void steer_aim_towards_angle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::steer_aim_towards_angle);
    const auto [kicker_addr, target, e] = r.args<uint32_t, float, float>();
    const match_figure kicker = r.view<match_figure>(kicker_addr);
    const float reference = reference_angle(r, kicker);
    const float t = sector_phase(r) ? sector_clamp(r, target, reference, computer_full_turn) : target;
    const float d = r.call<float>(fn::step_angle_towards, ram::aim_direction(rdram).get(), t, computer_turn);
    ram::aim_direction(rdram) = d;
    turn_marker_base(r, s6::ram::computer_aim_yaw_offset(rdram) + s6::ram::computer_aim_yaw_factor(rdram) * double(d));
    tilt_elevation_object(r, double(e) * s6::ram::computer_aim_yaw_factor(rdram));
    ram::aim_elevation(rdram) = e;
    const float left = r.call<float>(fn::get_abs_angle_difference, t, d);
    r.ret(trunc_w(10000.0f * left) == 0 ? 1 : 0);
}

} // namespace

routine_table aim_steering_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(read_stick_as_aim_buttons),
        US_ROUTINE(steer_aim_by_player),
        US_ROUTINE(steer_aim_towards_angle),
    };
    return {dead_ball_section, table};
}

} // namespace us::match
