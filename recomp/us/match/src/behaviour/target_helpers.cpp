// The helpers behaviour routines build a target with: the team frame's orientation, the pitch
// limits, the formation x by side, the lateral shift, the width by depth and the wing line.
#include "us_match/routines.hpp"

#include <cmath>

#include "behaviour_access.hpp"

namespace us::match {
namespace {

using namespace behaviour;

// From this depth down the team's width factor gives way to a ramp from 0.58 to 0.30 at the own
// goal line; the depth itself still takes the team's factor.
constexpr int32_t width_ramp_start = -300;
// The least distance from the centre line that push_target_x_to_wing leaves.
constexpr int32_t wing_line = 271;
// The lateral shift fades out over the last 159 units before the own goal line.
constexpr int32_t shift_fade_start = -350;
// At a rear line of -350 the scaled shift equals the full one, so the two ranges meet without a
// jump. Changing the start depth means changing this length too.
constexpr int32_t shift_fade_length = 159;
// In the team frame, so it limits how far forward a slot can reach for either side.
constexpr int32_t formation_depth_cap = 200;

// Needs z in the team frame and x already set, because it reads the first and scales the second.
// It has to run before orientation, and before a lateral shift that should not be narrowed.
void scale_target_x_by_depth(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_target_x_by_depth);
    const match_figure f = r.arg<match_figure>();
    const int32_t z = f.target_z();
    float factor;
    if (z >= width_ramp_start) {
        factor = team_of(r, f).width_factor();
    } else {
        const float per_unit = bits_float(0x3B9CC8E1); // 1/209
        // The ramp is 0.58 less up to 0.28. At z -404 it is 0.58 - 104/209 * 0.28, about 0.44, so
        // an x of 200 becomes 88.
        factor = bits_float(0x3F147AE1) - static_cast<float>(width_ramp_start - z) * per_unit * bits_float(0x3E8F5C28);
    }
    f.target_x() = trunc16(static_cast<float>(f.target_x()) * factor);
}

// Raises a team-frame z that is too close to the own goal line and leaves others alone. After
// orientation the test would look at the wrong end for a team attacking minus z.
void keep_target_z_from_own_goal_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::keep_target_z_from_own_goal_line);
    const auto [f, d] = r.args<match_figure, uint32_t>();
    // Only the low 16 bits of the distance count. With the goal line at 509, a distance of 40
    // gives a limit of -469.
    const int32_t limit = static_cast<int32_t>(d & 0xFFFF) - goal_line;
    if (f.target_z() < limit) {
        f.target_z() = low16(limit);
    }
}

// Turns a team-frame z into pitch coordinates and leaves x alone. A second call would undo the
// first, so a target must pass through here just once.
void orient_target_z_for_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::orient_target_z_for_side);
    const match_figure f = r.arg<match_figure>();
    if (!attacks_plus_z(team_of(r, f))) {
        f.target_z() = low16(-f.target_z());
    }
}

void get_formation_x_for_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_formation_x_for_side);
    const match_figure f = r.arg<match_figure>();
    // The slot's x is read without its sign, and low16 restores it afterwards. -100 is read as
    // 65436 and comes back as -100, or as 100 when negated.
    const int32_t x = static_cast<uint16_t>(position_of(r, f).formation_x().get());
    r.ret(static_cast<int32_t>(low16(attacks_plus_z(team_of(r, f)) ? x : -x)));
}

// The fade depends on the team's rear line, not on the figure's own depth, so team mates get the
// same shift. x is in pitch coordinates here, and z is not read.
void add_lateral_shift_to_target_x(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_lateral_shift_to_target_x);
    const match_figure f = r.arg<match_figure>();
    const int32_t shift = ball(r).lateral_shift();
    const int32_t rear = team_of(r, f).rear_line();
    int32_t add = shift;
    if (rear < shift_fade_start) {
        // With the rear line at -430 and a shift of 60 this is 79 * 60 / 159, just under 30. The
        // product is formed unsigned so that overflow wraps instead of being undefined.
        add = r.div(static_cast<int32_t>(static_cast<uint32_t>(rear + goal_line) * static_cast<uint32_t>(shift)),
                    shift_fade_length);
    }
    f.target_x() = low16(f.target_x() + add);
}

void push_target_x_to_wing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s1::fn::push_target_x_to_wing);
    const match_figure f = r.arg<match_figure>();
    // The side comes from the formation x, not from the present target, so a target on the wrong
    // side is carried across. A formation x of 0 counts as the positive wing. Targets already
    // further out are kept.
    if (formation_x_for_side(r, f) >= 0) {
        if (f.target_x() < wing_line) {
            f.target_x() = wing_line;
        }
    } else if (f.target_x() > -wing_line) {
        f.target_x() = -wing_line;
    }
}

// The factor k is the share of the gap to the ball that remains: 1 keeps the formation x and 0
// gives the ball's x. Formation x 200, ball x -100 and k 0.5 give 50. This applies with both
// possession fields at zero; otherwise the full lateral shift is added and k is not used.
void set_target_x_towards_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_target_x_towards_ball);
    const auto [f, k] = r.args<match_figure, float>();
    const int32_t x0 = formation_x_for_side(r, f);
    const team_record t = team_of(r, f);
    f.target_x() = low16(x0);
    if (t.possession() == 0 && t.second_possession() == 0) {
        const float bx = ball_x(r);
        f.target_x() = trunc16((static_cast<float>(x0) - bx) * k + bx);
    } else {
        f.target_x() = low16(x0 + ball(r).lateral_shift());
    }
    step(r, fn::clamp_target_to_pitch, f);
}

// The limits are the same on both sides of zero, so this works before or after orientation.
void clamp_target_to_pitch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_target_to_pitch);
    const match_figure f = r.arg<match_figure>();
    constexpr int16_t z_limit = 499;
    constexpr int16_t x_limit = 341;
    if (f.target_z() > z_limit) {
        f.target_z() = z_limit;
    }
    if (f.target_z() < -z_limit) {
        f.target_z() = -z_limit;
    }
    if (f.target_x() > x_limit) {
        f.target_x() = x_limit;
    }
    if (f.target_x() < -x_limit) {
        f.target_x() = -x_limit;
    }
}

void set_target_z_from_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_target_z_from_formation);
    const match_figure f = r.arg<match_figure>();
    // The sum is cut to 16 bits before the cap is tested. A base line of 150 and a depth of 100
    // give 250, capped to 200. There is no lower bound here, so callers that need one apply it
    // afterwards.
    int32_t z = low16(team_of(r, f).base_line() + position_of(r, f).depth());
    if (z > formation_depth_cap) {
        z = formation_depth_cap;
    }
    f.target_z() = low16(z);
}

// Writes x and z into a three-float vector and leaves the middle element as it was, so a caller
// must not rely on that one. The designated figure takes precedence, and a zero address falls back
// to the ball.
void get_team_focus_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s1::fn::get_team_focus_position);
    const auto [vector, f] = r.args<uint32_t, match_figure>();
    const mem_span<float> v = r.span<float>(vector, 3);
    const uint32_t designated = team_of(r, f).designated_figure();
    if (designated != 0) {
        const match_figure d = r.view<match_figure>(designated);
        v[0] = d.pos_x().get();
        v[2] = d.pos_z().get();
    } else {
        v[0] = ball_x(r);
        v[2] = ball_z(r);
    }
}

// Makes the player hold his place. His position is already in pitch coordinates, so it must not be
// oriented.
void set_player_target_to_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_target_to_position);
    const match_figure f = r.arg<match_figure>();
    set_target(f, trunc_w(f.pos_z().get()), trunc_w(f.pos_x().get()));
}

} // namespace

// The two entries marked s1 must match the s1 names used inside their routines; the rest belong to
// the default section.
routine_table behaviour_target_helper_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(scale_target_x_by_depth),
        US_ROUTINE(keep_target_z_from_own_goal_line),
        US_ROUTINE(orient_target_z_for_side),
        US_ROUTINE(get_formation_x_for_side),
        US_ROUTINE(add_lateral_shift_to_target_x),
        US_SECTION_ROUTINE(s1, push_target_x_to_wing),
        US_ROUTINE(set_target_x_towards_ball),
        US_ROUTINE(clamp_target_to_pitch),
        US_ROUTINE(set_target_z_from_formation),
        US_SECTION_ROUTINE(s1, get_team_focus_position),
        US_ROUTINE(set_player_target_to_position),
    };
    return {match_player_section, table};
}

} // namespace us::match
