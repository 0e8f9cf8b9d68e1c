// The small random operations kicks draw their errors from, the disturbance of a kick under an
// opponent's pressure, and the speed curve that drives balls along a fixed distance profile.
// The sign of the signed draws is the frame counter's low bit, not a draw: every signed draw of
// one frame goes the same way.
#include "us_match/routines.hpp"

#include "kick_access.hpp"

namespace us::match {
namespace {

using namespace kicks;

// Draws small random amounts, uses them to disturb a kick when an opponent is close, and moves a
// ball along a tabulated speed profile. The pressure routine calls the signed draws through their
// routine entries, so within one frame its three errors share a sign before their offsets are
// added. The profile is handled in two halves that meet in the ball record: fitting stores a start
// step and a scale, applying reads both back to set the speed. Fitting therefore has to come
// first.
constexpr uint32_t speed_curve_last = 101;
constexpr float fraction_unit = 0.0001f;
constexpr float curve_distance_unit = 0.0625f;
constexpr float curve_speed_unit = 0.00024414063f; // 1 / 4096
constexpr float curve_scale_limit = 1.2f;
constexpr uint32_t ignored_by_pressure = 0x8000;
constexpr uint32_t calm_player = 0x400000;
constexpr uint32_t pressure_direction_spread = 90;

bool frame_sign_negative(const routine& r) { return (ram::match_frame_counter(r.rdram()) & 1) != 0; }

float scaled_draw(const routine& r, int32_t n, const global<double>& unit) {
    // An n of 0 or below becomes 1 before the cast; cast directly, -5 would ask for a draw below
    // 4294967291.
    const uint32_t v = random_below(r, n < 1 ? 1u : static_cast<uint32_t>(n));
    // The product is formed in double and narrowed once at the end; single precision throughout
    // could round differently.
    return static_cast<float>(static_cast<double>(static_cast<int32_t>(v)) * unit(r.rdram()));
}

void get_random_scaled(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_random_scaled);
    r.ret(scaled_draw(r, r.arg<int32_t>(), ram::random_scaled_unit));
}

void get_random_signed_scaled(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_random_signed_scaled);
    const float v = scaled_draw(r, r.arg<int32_t>(), ram::random_signed_scaled_unit);
    r.ret(frame_sign_negative(r) ? -v : v);
}

void get_random_signed_fraction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_random_signed_fraction);
    int32_t n = r.arg<int32_t>();
    if (n == 0) {
        n = 1;
    }
    // Draws in ten-thousandths: n = 2 draws below 20000, so the size runs from 0 to about 1.9999
    // before the sign is applied.
    const uint32_t v = random_below(r, static_cast<uint32_t>(n) * 10000u);
    const float f = static_cast<float>(static_cast<int32_t>(v)) * fraction_unit;
    r.ret(frame_sign_negative(r) ? -f : f);
}

// Air state of the pressure test: both in the air, or the kicker down and the opponent exactly
// on the ground.
bool same_air_state(float kicker_y, float opponent_y) {
    return kicker_y > 0.0f ? opponent_y > 0.0f : opponent_y == 0.0f;
}

// Returns 1 after changing the three floats behind p1, p2 and p3, or 0 with all of them untouched.
void perturb_kick_under_pressure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::perturb_kick_under_pressure);
    const auto [f, p1, p2, p3] = r.args<match_figure, uint32_t, uint32_t, uint32_t>();
    const float radius = ram::pressure_radius(rdram);
    const kick_team opponents = opposing_team(r, kick_team_of(r, f));
    bool pressed = false;
    for (uint32_t i = 0; i < pitch_slots && !pressed; i++) {
        const match_figure o = team_figure(r, opponents, i);
        if (o.active() == 0 || (o.flags_c4() & ignored_by_pressure) != 0) {
            continue;
        }
        const float dz = o.pos_z() - f.pos_z();
        const float dx = o.pos_x() - f.pos_x();
        // Comparing squares saves a square root, and an opponent exactly on the radius counts. The
        // first hit ends the loop.
        pressed = dz * dz + dx * dx <= radius * radius && same_air_state(f.pos_y(), o.pos_y());
    }
    // Even under pressure the kick is disturbed only when both low random bits are 0, one pattern
    // in four.
    if (!pressed || (player_of(r, f).skill_flags() & calm_player) != 0 || (f.random_bits() & 3) != 0) {
        r.ret(0);
        return;
    }
    const mem_ref<float> direction = r.span<float>(p3, 1)[0];
    direction = direction + r.call<float>(fn::get_random_signed_scaled, pressure_direction_spread);
    const mem_ref<float> vertical = r.span<float>(p2, 1)[0];
    // Subtracting 1 makes this a loss whatever the sign: a draw of 0.25 gives -0.75 on an even
    // frame and -1.25 on an odd one. The horizontal speed below is treated likewise with 2.
    vertical = vertical + (r.call<float>(fn::get_random_signed_fraction, 1) - 1.0f);
    const mem_ref<float> horizontal = r.span<float>(p1, 1)[0];
    horizontal = horizontal + (r.call<float>(fn::get_random_signed_fraction, 2) - 2.0f);
    r.ret(1);
}

struct curve_entry {
    uint16_t speed;
    uint16_t distance;
};

curve_entry speed_curve_entry(const routine& r, uint32_t i) {
    if (i > speed_curve_last) {
        r.fatal("speed curve step %u lies past the curve\n", i);
    }
    const mem_span<uint16_t> e = r.span<uint16_t>(ram::ball_speed_curve + 4 * i, 2);
    return {e[0], e[1]};
}

void fit_ball_speed_curve(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fit_ball_speed_curve);
    const auto [n, a, b] = r.args<int32_t, float, float>();
    const float total = a + b;
    int32_t s = 0;
    float g = 0.0f;
    // Slides a window of n steps from the end of the curve towards its start until it covers more
    // than the wanted distance. With n = 20 it compares steps 101 and 81, then 100 and 80; at d =
    // 19 the start is held at 0 and the search ends.
    for (int32_t d = static_cast<int32_t>(speed_curve_last); d >= 1; d--) {
        const int32_t back = d - n;
        s = back < 0 ? 0 : back;
        const int32_t covered = speed_curve_entry(r, static_cast<uint32_t>(d)).distance -
                                speed_curve_entry(r, static_cast<uint32_t>(s)).distance;
        // Distances are stored in sixteenths, so 320 covered units are 20.0.
        g = static_cast<float>(covered) * curve_distance_unit;
        if (g > total || back < 0) {
            break;
        }
    }
    const ball_record ball = match_ball_record(r);
    r.span<uint16_t>(ball.addr() + 0xE4, 2)[0] = static_cast<uint16_t>(s);
    r.span<uint16_t>(ball.addr() + 0xE4, 2)[1] = 0;
    // The scale stretches or shrinks the window to the wanted distance: 18 over 20 gives 0.9,
    // while 30 over 20 gives 1.5 and is held at 1.2.
    float scale = total / g;
    if (scale > curve_scale_limit) {
        scale = curve_scale_limit;
    }
    ball.profile_scale() = scale;
}

void apply_ball_speed_curve(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_ball_speed_curve);
    const ball_record b = r.arg<ball_record>();
    const uint16_t step = r.span<uint16_t>(b.addr() + 0xE4, 1)[0];
    // A table speed of 8192 is 2.0, and with a scale of 0.9 the ball gets 1.8. The step is read
    // here but not advanced.
    b.speed() = b.profile_scale() * (static_cast<float>(speed_curve_entry(r, step).speed) * curve_speed_unit);
}

} // namespace

routine_table kick_random_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_random_scaled),
        US_ROUTINE(get_random_signed_scaled),
        US_ROUTINE(get_random_signed_fraction),
        US_ROUTINE(perturb_kick_under_pressure),
        US_ROUTINE(fit_ball_speed_curve),
        US_ROUTINE(apply_ball_speed_curve),
    };
    return {match_motion_section, table};
}

} // namespace us::match
