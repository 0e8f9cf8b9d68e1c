// What every goalkeeper handler leans on: moving inside the keeper's rectangle, the time-out of
// a held ball, where the ball path crosses the keeper's line, whether the ball is with the
// keeper's team, the path step near the keeper, the facing of the side-on animations, the turn
// against the ball's direction, the steering that damps the run along the facing, and the
// hand offset of a phase or dive record.
#include "us_match/routines.hpp"

#include <cmath>

#include "keeper_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/sections.hpp"

namespace us::match::keeper {
namespace {

constexpr uint16_t hold_release_press = 0x2;
constexpr uint16_t hold_time_out = 181;
constexpr uint8_t last_counting_phase = 9;
constexpr uint8_t counting_break_phase = 14;
constexpr float vertical_line = 0.001f;
constexpr uint32_t last_crossing_step = 58;
constexpr uint32_t last_past_z_step = 30;
constexpr uint16_t path_exits_pitch = 0x3;
constexpr uint16_t own_team_kick_type = 16;
constexpr float steer_along = 0.6f;

// The rectangle a keeper moves in {z max, z min, x max, x min}, by the end the team attacks.
void clamp_keeper_to_box(const routine& r, const match_figure& f) {
    const uint32_t box = attacks_plus_z(team_of(r, f)) ? ram::keeper_move_box_plus_z : ram::keeper_move_box_minus_z;
    const mem_span<float> b = r.span<float>(box, 4);
    // Only a step further out is taken back, on its own axis.
    if (f.pos_z() > b[0] && f.vel_z() > 0.0f) {
        f.pos_z() = f.rebuild_z().get();
    }
    if (f.pos_z() < b[1] && f.vel_z() < 0.0f) {
        f.pos_z() = f.rebuild_z().get();
    }
    if (f.pos_x() > b[2] && f.vel_x() > 0.0f) {
        f.pos_x() = f.rebuild_x().get();
    }
    if (f.pos_x() < b[3] && f.vel_x() < 0.0f) {
        f.pos_x() = f.rebuild_x().get();
    }
}

void move_keeper_within_box(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_keeper_within_box);
    const match_figure f = r.arg<match_figure>();
    r.call(fn::apply_horizontal_velocity, f.addr());
    clamp_keeper_to_box(r, f);
}

void check_keeper_hold_timeout(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_keeper_hold_timeout);
    const match_figure f = r.arg<match_figure>();
    // A keeper of the computer has no control record and no release button.
    if (f.control() != 0 && (r.view<control_record>(f.control()).pressed() & hold_release_press) != 0) {
        set_action(r, f, action_keeper_release);
        return;
    }
    const uint8_t phase = play_phase(r);
    if (phase > last_counting_phase && phase != counting_break_phase) {
        set_action(r, f, action_keeper_release);
        return;
    }
    const mem_ref<uint16_t> count = ram::keeper_hold_frame_count(rdram);
    count += 1;
    if (count >= hold_time_out) {
        set_action(r, f, action_keeper_release);
    }
}

// The first of steps 0..30 whose z lies past the line, towards +z for side 1, towards -z for 0.
int32_t find_path_step_past_z(const routine& r, float line, bool side) {
    for (uint32_t i = 0; i <= last_past_z_step; i++) {
        const float z = r.at(ram::ball_path_table, i).z();
        if (side ? z < line : z > line) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t find_path_step_past_z_for_side(const routine& r, const match_figure& f, float line) {
    return find_path_step_past_z(r, line, attacks_plus_z(team_of(r, f)));
}

void find_ball_step_across_keeper_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_ball_step_across_keeper_line);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const float a = team_of(r, f).reference_ball_angle() + motion::half_pi_f;
    const bool limited = (b.path_exit_flags() & path_exits_pitch) != 0;
    const int32_t limit = b.path_step();
    const float c = console_cos(r, a);
    int32_t step = -1;
    if (std::fabs(c) <= vertical_line) {
        step = find_path_step_past_z_for_side(r, f, f.pos_z());
    } else {
        // The keeper's line x = z t + o through the keeper, crossed by the path from the side of
        // the ball's x.
        const float t = console_sin(r, a) / c;
        const float o = f.pos_x() - f.pos_z() * t;
        const bool from_plus_x = b.pos_x() > 0.0f;
        for (uint32_t n = 0; n <= last_crossing_step; n++) {
            const ball_path_step p = r.at(ram::ball_path_table, n);
            const float line_x = p.z() * t + o;
            if (from_plus_x ? line_x > p.x() : line_x < p.x()) {
                step = static_cast<int32_t>(n);
                break;
            }
        }
    }
    if (limited) {
        step = step == -1 || limit < step ? limit : step;
    }
    r.ret(step);
}

// Whether the ball is with the figure's team: a team pass of its own side, its own touch (but
// for kick type 16), or a holder of its team.
void test_team_command_gate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_team_command_gate);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const uint16_t kick_type = b.kick_type();
    const uint32_t toucher = b.last_touch();
    if (kick_is_team_pass(r, kick_type) && toucher != 0 && team_word_of(r, toucher) == f.team()) {
        r.ret(1);
        return;
    }
    if (toucher == f.addr() && kick_type != own_team_kick_type) {
        r.ret(1);
        return;
    }
    const uint32_t holder = b.holder();
    r.ret(holder != 0 && team_word_of(r, holder) == f.team() ? 1 : 0);
}

void find_path_step_near_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_path_step_near_figure);
    const auto [f, first, radius] = r.args<match_figure, int32_t, float>();
    if (first > static_cast<int32_t>(ball_path_steps - 1)) {
        r.ret(-1);
        return;
    }
    if (first < 0) {
        r.fatal("ball-path step %d lies before the path table\n", first);
    }
    const float limit = radius * radius;
    for (auto i = static_cast<uint32_t>(first); i < ball_path_steps; i++) {
        const ball_path_step p = r.at(ram::ball_path_table, i);
        const float dz = f.pos_z() - p.z();
        const float dx = f.pos_x() - p.x();
        if (dz * dz + dx * dx < limit) {
            r.ret(static_cast<int32_t>(i));
            return;
        }
    }
    r.ret(-1);
}

void align_keeper_facing_for_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::align_keeper_facing_for_animation);
    const match_figure f = r.arg<match_figure>();
    const uint32_t animation = model_of(r, f).base_animation();
    if (animation == 352 || animation == 353 || animation == 356 || animation == 357) {
        f.facing() = r.at(ram::keeper_side_facing_angles, team_of(r, f).side_index()).get();
    }
}

void turn_keeper_against_ball_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_keeper_against_ball_direction);
    const match_figure f = r.arg<match_figure>();
    if (f.action_half(0) < 3) {
        turn_facing(r, f, ball(r).direction() + pi_f, turn_pi_3);
    }
}

void steer_keeper_velocity(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::steer_keeper_velocity);
    const match_figure f = r.arg<match_figure>();
    // A countdown in +0xD0 holds the run as it is.
    if (f.action_half(2) != 0) {
        return;
    }
    const float d = f.heading() - f.facing();
    const float speed = f.speed();
    const float across = speed * console_sin(r, d);
    const float along = steer_along * speed * console_cos(r, d);
    const float theta = r.call<float>(engine::fn::atan2_by_table, across, along);
    r.call(fn::set_velocity_from_heading, f.addr(), std::sqrt(across * across + along * along), f.facing() + theta);
}

void get_keeper_hand_offset_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_keeper_hand_offset_point);
    const auto [f, record, out] = r.args<match_figure, uint32_t, uint32_t>();
    const mem_span<float> offsets = r.span<float>(record, 6);
    const float z = offsets[5];
    const float x = model_bits::mirrored::get(model_of(r, f).flags()) ? -offsets[3] : offsets[3].get();
    r.call<float>(fn::get_angle_and_distance_to_point, 0.0f, 0.0f, z, x, out);
}

} // namespace

routine_table keeper_frame_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(move_keeper_within_box),
        US_ROUTINE(check_keeper_hold_timeout),
        US_ROUTINE(find_ball_step_across_keeper_line),
        US_ROUTINE(test_team_command_gate),
        US_ROUTINE(find_path_step_near_figure),
        US_ROUTINE(align_keeper_facing_for_animation),
        US_ROUTINE(turn_keeper_against_ball_direction),
        US_ROUTINE(steer_keeper_velocity),
        US_ROUTINE(get_keeper_hand_offset_point),
    };
    return {match_control_section, table};
}

} // namespace us::match::keeper
