// Touches played on the move: the impulse kick pushes the ball with the kicker's own velocity
// plus a fixed push, the flick lifts it with a vertical speed from a table by kick kind. Both are
// softened when the kick is assisted (a team with automatic aiming, or a control record that
// asks for it) and end with the shared kick epilogue.
#include "us_match/routines.hpp"

#include <cmath>

#include "../motion/motion_access.hpp"
#include "kick_access.hpp"

namespace us::match {
namespace {

using namespace kicks;
using motion::console_cos;
using motion::console_sin;

constexpr global<uint32_t> last_kicker{0x802DBCD0};
constexpr global<uint32_t> last_kicker_copy{0x802DBCD4};
constexpr global<uint16_t> juggle_count{0x802DBDA4};
constexpr global<uint16_t> juggle_trick{0x802DBDA8};
constexpr uint32_t flick_table = 0x802D1970;
constexpr uint32_t flick_kinds = 4;
constexpr uint32_t team_aiming = 0xF30;
constexpr uint32_t automatic_aiming = 0x4;
constexpr uint16_t assisted_kicks = 0x40;
constexpr uint16_t human = 0x1;
constexpr uint32_t automatic_aim_used = 0x800000;
constexpr uint32_t control_facing_aim = 0x1;
constexpr uint32_t touch_kick_a = 0x4000000;
constexpr uint32_t flagged_touch_a = 0x2000000;
constexpr uint32_t flagged_player = 0x400000;
constexpr uint16_t touch_sound = 557;
constexpr uint16_t kick_type_impulse = 28;
constexpr uint16_t kick_type_flick = 25;
constexpr uint16_t kick_type_plain_flick = 29;
constexpr uint32_t juggling_animation = 343;
constexpr float juggling_gravity = 0.18f;
constexpr float flick_gravity = 0.25f;
constexpr float upfield_line = 350.0f;
constexpr float pulled_back = 2.3561945f; // 3 pi / 4
constexpr float pulled_back_lift = 0.3f;

struct touch_values {
    uint32_t vertical;
    uint32_t size;
    float plain_vertical;
    float plain_size;
};
// By the kicker's animation and aim: a juggling touch along the facing, one along the stick,
// and any other touch.
constexpr touch_values juggle_facing{0x8007CEF4, 0x8007CEF0, 1.0f, 0.1f};
constexpr touch_values juggle_stick{0x8007CF04, 0x8007CEF8, 1.7f, 1.2f};
constexpr touch_values other_touch{0x8007CF00, 0x8007CEFC, -0.2f, 1.5f};

struct flick_values {
    uint32_t horizontal;
    uint32_t vertical_factor;
    float plain_horizontal;
};
constexpr flick_values flick_stick{0x8007CEE4, 0x8007CEE8, 1.2f};
constexpr flick_values flick_facing{0x8007CEDC, 0x8007CEEC, 0.2f};

bool is_request_figure(const routine& r, const match_figure& f) { return f.addr() == match_ball_record(r).request_player(); }

// Whether the team aims for a kicker not in the control state, and whether the kick is assisted.
struct assistance {
    bool automatic;
    bool assisted;
};
assistance assistance_of(const routine& r, const match_figure& k) {
    const bool in_control = r.call(fn::check_player_control_state, k.addr()) != 0;
    const uint32_t aiming = r.span<uint32_t>(k.team() + team_aiming, 1)[0];
    const bool automatic = !in_control && (aiming & automatic_aiming) != 0;
    const bool asked = (k.control_flags() & human) != 0 && (r.view<control_record>(k.control()).gestures() & assisted_kicks) != 0;
    return {automatic, automatic || asked};
}

// Launches through the pressure disturbance: the three values go to emulated memory for it.
void launch_perturbed(const routine& r, const match_figure& k, float h, float v, float direction) {
    const recomp::StackFrame local(r.ctx(), 12);
    const mem_span<float> values = r.span<float>(local.addr(), 3);
    values[0] = h;
    values[1] = v;
    values[2] = direction;
    r.call(fn::perturb_kick_under_pressure, k.addr(), local.addr(), local.addr() + 4, local.addr() + 8);
    r.call(fn::launch_ball_horizontal_vertical, values[0].get(), values[1].get(), values[2].get());
}

void touch_epilogue(const routine& r, const match_figure& k) {
    juggle_count(r.rdram()) = 0;
    juggle_trick(r.rdram()) = 0;
    r.call(fn::record_kicker, k.addr());
    const ball_record b = match_ball_record(r);
    b.flags_a() |= touch_kick_a;
    if ((player_of(r, k).skill_flags() & flagged_player) != 0) {
        b.flags_a() |= flagged_touch_a;
    }
    r.call(fn::request_sound_if_nonzero, touch_sound);
}

void get_upfield_aim_angle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_upfield_aim_angle);
    const match_figure f = r.arg<match_figure>();
    const team_record team = team_of(r, f);
    const float b = r.call<float>(fn::get_opposite_team_angle, team.opponent_team().get());
    if (attacks_plus_z(team)) {
        r.ret(f.pos_z() < upfield_line ? 0.0f : b);
    } else {
        r.ret(f.pos_z() > -upfield_line ? pi_f : b);
    }
}

void record_kicker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_kicker);
    const match_figure f = r.arg<match_figure>();
    if (!is_request_figure(r, f)) {
        last_kicker(rdram) = f.addr();
        last_kicker_copy(rdram) = f.addr();
    }
}

void launch_ball_with_motion_impulse(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_with_motion_impulse);
    const match_figure k = r.arg<match_figure>();
    r.call(fn::release_ball_keep_request_role, k.addr());
    const ball_record b = ball_in_flight(r);
    b.kick_type() = kick_type_impulse;
    const assistance help = assistance_of(r, k);
    if (help.automatic) {
        k.flags_c4() |= automatic_aim_used;
        const float aim = r.call<float>(fn::get_upfield_aim_angle, k.addr());
        r.view<control_record>(k.control()).input_direction() = aim;
    }
    const bool juggling = motion::model_of(r, k).base_animation() == juggling_animation;
    const bool along_facing = juggling && ((k.flags_c4() & automatic_aim_used) == 0 || is_request_figure(r, k));
    const touch_values& t = along_facing ? juggle_facing : (juggling ? juggle_stick : other_touch);
    const float direction = along_facing ? k.facing().get() : k.direction().get();
    const float v = help.assisted ? rom_float(r, t.vertical) : t.plain_vertical;
    const float p = help.assisted ? rom_float(r, t.size) : t.plain_size;
    if (juggling) {
        set_gravity(r, juggling_gravity);
    }
    const float z = k.vel_z() + p * console_cos(r, direction);
    const float x = k.vel_x() + p * console_sin(r, direction);
    const recomp::StackFrame local(ctx, 8);
    const float a = r.call<float>(fn::get_angle_and_distance_to_point, 0.0f, 0.0f, z, x, local.addr());
    launch_perturbed(r, k, r.span<float>(local.addr(), 2)[1], v, a);
    touch_epilogue(r, k);
}

void launch_ball_flick_from_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_flick_from_table);
    const auto [k, kind] = r.args<match_figure, int32_t>();
    if (static_cast<uint32_t>(kind) >= flick_kinds) {
        r.fatal("flick kind %d lies past the flick table\n", kind);
    }
    const control_record c = r.view<control_record>(k.control());
    const assistance help = assistance_of(r, k);
    if (help.automatic) {
        c.flags() &= ~control_facing_aim;
        c.input_direction() = r.call<float>(fn::get_upfield_aim_angle, k.addr());
    }
    float v = r.span<float>(flick_table, flick_kinds)[static_cast<uint32_t>(kind)];
    float direction;
    const flick_values* f;
    if ((c.flags() & control_facing_aim) == 0 && !is_request_figure(r, k)) {
        direction = c.input_direction();
        if (std::fabs(k.facing() - direction) > pulled_back) {
            v += pulled_back_lift;
        }
        f = &flick_stick;
    } else {
        direction = k.facing();
        f = &flick_facing;
    }
    const float h = help.assisted ? rom_float(r, f->horizontal) : f->plain_horizontal;
    if (help.assisted) {
        v *= rom_float(r, f->vertical_factor);
    }
    r.call(fn::release_ball_keep_request_role, k.addr());
    launch_perturbed(r, k, h, v, direction);
    const ball_record b = ball_in_flight(r);
    b.kick_type() = kind != 0 ? kick_type_flick : kick_type_plain_flick;
    juggle_count(rdram) = 0;
    juggle_trick(rdram) = 0;
    set_gravity(r, flick_gravity);
    touch_epilogue(r, k);
}

} // namespace

routine_table touch_kick_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(launch_ball_with_motion_impulse),
        US_ROUTINE(get_upfield_aim_angle),
        US_ROUTINE(launch_ball_flick_from_table),
        US_ROUTINE(record_kicker),
    };
    return {match_motion_section, table};
}

} // namespace us::match
