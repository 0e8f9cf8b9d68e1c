// The shoot-out's ball (section 54): it waits on the penalty spot, is kicked towards the kicker's
// aim with an error and a speed from the kicker's ratings, foot and the computer's level, rises
// on a parabola that tops out at the aim point, is handed to the save and goal-frame tests on
// arrival, then flies freely with drag and gravity, bounces with sounds and meets the netting.
#include "../ball/ball_access.hpp"
#include "shootout_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/numbers.hpp"
#include "us_common/teams.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace shootout {

namespace {

constexpr uint32_t ball_section = 54;

constexpr float ground_y = 1.4f;
constexpr float spot_z = 400.0f;
constexpr float last_value = 0.51f;
constexpr float speed_factor = 0.8333f;
constexpr uint16_t kick_sound = 565;
constexpr uint16_t net_sound = 531;
constexpr uint8_t computer = 4;

// Kicks.
constexpr float strong_base = 7.5f;
constexpr float strong_per_rating = 1.75f;
constexpr float normal_speed = 7.0f;
constexpr uint8_t left_foot_from = 67;
constexpr uint8_t right_foot_to = 33;
constexpr float foot_base = 0.9f;
constexpr float foot_scale = 0.030303031f;
constexpr float level_pivot = 6.8f;

// Flight.
constexpr float drag = 0.983f;
constexpr float gravity = 0.113f;
constexpr float bounce_speed = 0.77f;
constexpr float bounce_rise = -0.355f;
constexpr float audible_fall = -0.8f;
constexpr float hard_fall = -2.5f;

// The goal's netting.
constexpr float inner_post_x = 36.1f;
constexpr float net_pivot_y = 26.0f;
constexpr float net_pivot_z = 516.5f;
constexpr float back_net_degrees = 287.04767f;
constexpr float degrees_per_radian = 57.29578f;
constexpr float net_damping = 0.65f;
constexpr float still = 0.01f;
constexpr float line_band_low = 505.6f;
constexpr float line_band_high = 508.9f;
constexpr float goal_line_z = 509.0f;
constexpr float net_side_x = 44.0f;
constexpr int32_t side_net = 1;
constexpr int32_t back_net = 2;

float signed_as(float magnitude, float sign) { return sign < 0.0f ? -magnitude : magnitude; }

void sound_at_ball(const routine& r, const shootout_ball& b, uint16_t id) {
    r.call(fn::request_sound_at_point, id, float{b.position(0)}, float{b.position(1)}, float{b.position(2)});
}

void reset_ball(const shootout_state& s) {
    const shootout_ball b = s.ball();
    b.flags() = 0;
    b.position(0) = 0.0f;
    b.position(1) = ground_y;
    b.position(2) = (s.flags() & shootout_state::goal_at_plus_z) != 0 ? spot_z : -spot_z;
    b.direction() = 0.0f;
    b.speed() = 0.0f;
    b.rise() = 0.0f;
    for (uint32_t i = 0; i < 2; i++) {
        b.kick_value(i) = 0.0f;
    }
    for (uint32_t axis = 0; axis < 3; axis++) {
        b.aim(axis) = 0.0f;
    }
    b.flight_steps() = 0;
    b.steps_taken() = 0;
}

// An error in units of a tenth for a range in units.
float aim_error(const routine& r, float range) {
    return 0.1f * static_cast<float>(shootout_random_spread(r, trunc_w(10.0f * range)));
}

float foot_factor(uint8_t foot, bool left_foot) {
    if (foot >= left_foot_from && left_foot) {
        return foot_base - static_cast<float>(foot - left_foot_from) * foot_scale * 0.1f;
    }
    if (foot <= right_foot_to && !left_foot) {
        return foot_base - static_cast<float>(foot) * foot_scale * 0.1f;
    }
    return 1.0f;
}

// The speed of a computer's kick against a human goalkeeper, by the computer's level.
float speed_for_level(int8_t level, bool strong, float speed) {
    if (level <= 0) {
        return strong ? 6.5f : 6.0f;
    }
    if (level <= 2) {
        return strong ? level_pivot + (speed - level_pivot) * 0.425f : 6.4f;
    }
    if (level == 3) {
        return strong ? level_pivot + (speed - level_pivot) * 0.65f : 6.75f;
    }
    return strong ? level_pivot + (speed - level_pivot) * 0.85f : speed;
}

void place_ball_on_penalty_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_ball_on_penalty_spot);
    reset_ball(state_arg(r));
}

void func_8027B274_ovl_4F9200(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8027B274_ovl_4F9200);
    const auto [s, k, strong_byte] = r.args<shootout_state, shootout_actor, uint8_t>();
    const team_player p = r.view<team_player>(r.view<match_figure>(k.kicker_figure()).player());
    const shootout_ball b = s.ball();
    reset_ball(s);
    const aim_block aim = k.aim();
    float ax = aim.aim_x(), ay = aim.aim_y();
    const float az = aim.goal_plane_z();
    ram::bounce_count(rdram) = 0;
    ram::hard_bounce_flag(rdram) = 0;
    const bool strong = strong_byte != 0;
    float speed = normal_speed;
    if (strong) {
        ax += aim_error(r, aim.reach_half_width());
        const float error_y = aim_error(r, aim.reach_half_height());
        speed = static_cast<float>(p.rating(1)) * 0.01f * strong_per_rating + strong_base;
        ay += error_y;
        speed *= foot_factor(p.foot_trait(), (k.flags() & shootout_actor::left_foot) != 0);
        if (speed <= strong_base) {
            speed = strong_base;
        }
        b.flags() |= shootout_ball::strong_kick;
    } else {
        ax += aim_error(r, aim.catch_half_width());
        ay += aim_error(r, aim.catch_half_height());
    }
    const uint8_t kicker_port = side_controller(r, s, s.kicking_side());
    const uint8_t keeper_port = side_controller(r, s, s.keeping_side());
    if (kicker_port == computer && keeper_port != computer) {
        speed = speed_for_level(s.skill_level(), strong, speed);
    }
    b.speed() = speed * speed_factor;
    sound_at_ball(r, b, kick_sound);
    rumble(r, kicker_port, 0);
    if (ay < ground_y) {
        ay = ground_y;
    }
    aim.aim_x() = ax;
    aim.aim_y() = ay;
    b.aim(0) = ax;
    b.aim(1) = ay;
    b.aim(2) = az;
    const float dx = ax - b.position(0), dz = az - b.position(2), dy = ay - b.position(1);
    b.direction() = r.call<float>(engine::fn::atan2_by_table, dx, dz);
    b.kick_value(1) = last_value;
    // An aim closer than half a step would give a flight of no steps: it takes one.
    const int32_t steps = std::max(trunc_w(std::sqrt(dx * dx + dz * dz) / float{b.speed()} + 0.5f), 1);
    b.flight_steps() = static_cast<uint16_t>(steps);
    b.kick_value(0) = 0.0f;
    b.flags() |= shootout_ball::kicked | shootout_ball::aimed | shootout_ball::moving;
    b.rise() = dy / static_cast<float>(static_cast<int16_t>(b.flight_steps()));
    s.flags() |= shootout_state::ball_kicked;
}

// The netting: 0 nothing touched, 1 the side netting or the post line, 2 the back netting.
int32_t test_ball_against_goal_frame(const routine& r, const shootout_ball& b) {
    const float x = b.position(0), z = b.position(2);
    const float ax = std::fabs(x), az = std::fabs(z);
    if (ax < inner_post_x) {
        const float degrees =
            r.call<float>(engine::fn::atan2_by_table, b.position(1) - net_pivot_y, az - net_pivot_z) * degrees_per_radian;
        if (degrees < back_net_degrees) {
            return 0;
        }
        b.speed() = b.speed() * net_damping;
        if (b.speed() < still) {
            b.direction() = b.direction() + pi_f;
        }
        b.direction() = wrap_angle_2pi(b.direction());
        return back_net;
    }
    int32_t result = side_net;
    if (az > line_band_low && az < line_band_high) {
        b.position(2) = signed_as(goal_line_z, z);
        result = 0;
    }
    b.speed() = b.speed() * net_damping;
    if (ax > net_side_x) {
        b.position(0) = signed_as(net_side_x, x);
    }
    b.direction() = wrap_angle_2pi(b.direction());
    return result;
}

// Whether the point is on screen; a point the projection cannot place projects to the centre.
bool on_screen(const routine& r, const shootout_ball& b) {
    const recomp::StackFrame local(r.ctx(), 12);
    const mem_span<float> out = r.span<float>(local.addr(0), 3);
    for (uint32_t i = 0; i < 3; i++) {
        out[i] = 0.0f;
    }
    r.call(fn::project_point_to_screen, float{b.position(0)}, float{b.position(1)}, float{b.position(2)}, local.addr(0),
           local.addr(4), local.addr(8));
    const float sx = out[0], sy = out[1];
    return sx > -1.0f && sx < 1.0f && sy > -1.0f && sy < 1.0f;
}

constexpr uint8_t alternative_sounds = 2;

// The sound of a bounce, 0 for none.
uint16_t bounce_sound(const routine& r, float fall) {
    uint8_t* rdram = r.rdram();
    const bool alternative = kernel::ram::match_condition(rdram) == alternative_sounds;
    if (ram::bounce_count(rdram) == 0) {
        if (alternative) {
            return 515;
        }
        if (fall < hard_fall) {
            ram::hard_bounce_flag(rdram) = 1;
            return 512;
        }
        return 513;
    }
    switch (ball_flight::ball_ram::bounce_counter(rdram)) {
    case 1:
        return alternative ? 516 : ram::hard_bounce_flag(rdram) == 0 ? 513 : 514;
    case 2:
        return alternative ? 517 : 514;
    default:
        return 0;
    }
}

void step_shootout_ball(const routine& r, const shootout_state& s, const shootout_ball& b) {
    const float speed = b.speed();
    const float sx = speed * r.call<float>(os::fn::sinf, float{b.direction()});
    const float sz = speed * r.call<float>(os::fn::cosf, float{b.direction()});
    b.position(0) = b.position(0) + sx;
    b.position(2) = b.position(2) + sz;
    if ((b.flags() & shootout_ball::aimed) != 0) {
        const uint16_t n = static_cast<uint16_t>(b.steps_taken() + 1);
        const float fn = static_cast<float>(n);
        b.position(1) = (2.0f - fn / static_cast<float>(b.flight_steps())) * (b.rise() * fn) + ground_y;
        b.steps_taken() = n;
        return;
    }
    b.position(1) = b.position(1) + b.rise();
    if ((b.flags() & shootout_ball::in_goal) != 0) {
        b.flags() &= static_cast<uint16_t>(~shootout_ball::touches_net);
        const int32_t result = test_ball_against_goal_frame(r, b);
        if (result == back_net) {
            b.position(0) = b.position(0) - 0.25f * sx;
            b.position(2) = b.position(2) - 0.6f * sz;
        } else if (result == side_net) {
            b.position(0) = b.position(0) - 0.6f * sx;
            b.position(2) = b.position(2) - 0.25f * sz;
        }
        if (result != 0) {
            b.flags() |= shootout_ball::touches_net;
            if ((b.flags() & shootout_ball::net_touched) == 0) {
                b.rise() = 0.0f;
                b.flags() |= shootout_ball::net_touched;
                sound_at_ball(r, b, net_sound);
                rumble(r, side_controller(r, s, s.kicking_side()), 1);
            }
        }
    }
    if (b.position(1) <= ground_y) {
        const float fall = b.rise();
        if (on_screen(r, b) && fall < audible_fall) {
            const uint16_t id = bounce_sound(r, fall);
            if (id != 0) {
                sound_at_ball(r, b, id);
            }
        }
        b.speed() = b.speed() * bounce_speed;
        b.rise() = b.rise() * bounce_rise;
        ram::bounce_count(r.rdram()) += 1;
        b.position(1) = ground_y;
    } else {
        b.speed() = b.speed() * drag;
        b.rise() = b.rise() * drag - gravity;
    }
}

void run_shootout_ball_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_shootout_ball_frame);
    const shootout_state s = state_arg(r);
    const shootout_ball b = s.ball();
    if ((b.flags() & shootout_ball::moving) == 0) {
        return;
    }
    step_shootout_ball(r, s, b);
    if ((b.flags() & shootout_ball::aimed) != 0 && b.steps_taken() == b.flight_steps()) {
        r.call(fn::resolve_shot_at_keeper, s.addr(), b.addr());
        if ((b.flags() & (shootout_ball::keeper_parried | shootout_ball::keeper_caught)) == 0) {
            r.call(fn::resolve_shot_at_frame, s.addr(), b.addr());
        }
        b.flags() &= static_cast<uint16_t>(~shootout_ball::aimed);
        s.flags() |= shootout_state::kick_over;
    }
}

} // namespace
} // namespace shootout

routine_table shootout_ball_routines() {
    using namespace shootout;
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_ball_on_penalty_spot),
        US_ROUTINE(func_8027B274_ovl_4F9200),
        US_ROUTINE(run_shootout_ball_frame),
    };
    return {ball_section, table};
}

} // namespace us::match
