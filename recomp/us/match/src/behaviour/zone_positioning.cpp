// Zone positioning: a player's place in the team shape from the team's lines, his formation
// slot and the ball's x, for the players who neither mark nor go for the ball.
#include "us_match/routines.hpp"

#include <cmath>

#include "behaviour_access.hpp"

namespace us::match {
namespace {

using namespace behaviour;

// The share of the gap to the ball's x that the ball-ward pull closes.
const float ball_ward_pull = bits_float(0x3F0B4E0A);
// About 0.8, passed on in place of the team's own pull factor.
const float narrow_pull = bits_float(0x3F4CCCCD);
// Distances from the own goal line. With that line at 509 they stop a target at -469 and -429.
constexpr uint32_t keep_close = 40;
constexpr uint32_t keep_far = 80;
constexpr uint16_t close_to_team_mate = 0x10; // figure +0xF2

// The team's lines as the zone routines read them (team frame).
struct lines {
    int32_t ball;      // L
    int32_t rear;      // R
    int32_t base;      // B
    float compression; // C
    // The slot depth that compressed_depth maps exactly onto the rear line.
    int32_t reference; // E
};

// A copy of the values at the time of the call. The order must match the fields, because the
// struct is filled by position.
lines lines_of(const team_record& t) {
    return {t.ball_forward_z(), t.rear_line(), t.base_line(), t.depth_factor(), t.reference_depth()};
}

// Scales a slot's distance from the reference depth and lays it off from the rear line. With rear
// -200, compression 0.5, reference -300 and depth 100 the result is -200 + 200 = 0.
int32_t compressed_depth(const lines& l, int32_t depth) {
    return trunc_w(static_cast<float>(l.rear) + l.compression * static_cast<float>(depth - l.reference));
}

int32_t depth_of(const routine& r, const match_figure& f) { return position_of(r, f).depth(); }

// The formation x, and out of possession the keep and the width by depth; then orientation,
// the lateral shift and the pitch limits.
void finish_compressed_zone(const routine& r, const match_figure& f, const team_record& t) {
    // The caller must have set z in the team frame, since the keep and the scaling below read it.
    f.target_x() = formation_x_for_side(r, f);
    if (t.possession() == 0) {
        // The keep comes first because the width follows z. A target of -480 raised to -429 is
        // scaled by about 0.41, where the unraised depth would give about 0.34.
        keep_from_own_goal_line(r, f, keep_far);
        step(r, fn::scale_target_x_by_depth, f);
    }
    step(r, fn::orient_target_z_for_side, f);
    // Added after the scaling, so the shift itself is not narrowed.
    step(r, fn::add_lateral_shift_to_target_x, f);
    step(r, fn::clamp_target_to_pitch, f);
}

void pull_towards_ball_x(const routine& r, const match_figure& f) {
    const int32_t x = f.target_x();
    // The share is about 0.544. From x 200 with the ball at 0 the move is -108.8, cut to -108,
    // which leaves 92.
    f.target_x() = low16(x + trunc_w((ball_x(r) - static_cast<float>(x)) * ball_ward_pull));
}

// 40 behind the ball line, kept 40 from the own goal line.
void hold_behind(const routine& r, const match_figure& f, const lines& l) {
    // A ball line of -450 gives -490, which the keep raises to -469.
    f.target_z() = low16(l.ball - 40);
    keep_from_own_goal_line(r, f, keep_close);
}

void formation_x_with_shift(const routine& r, const match_figure& f) {
    f.target_x() = formation_x_for_side(r, f);
    step(r, fn::add_lateral_shift_to_target_x, f);
}

void orient_and_clamp(const routine& r, const match_figure& f) {
    step(r, fn::orient_target_z_for_side, f);
    step(r, fn::clamp_target_to_pitch, f);
}

// Towards the ball at the team's pull factor, the ball-ward pull, then orientation.
void pull_and_orient(const routine& r, const match_figure& f, const team_record& t) {
    // The second pull starts from the x the first one leaves, so the two compound: a remaining gap
    // of 100 shrinks to about 46. Orientation can wait until the end because the ball-ward pull
    // touches x alone.
    towards_ball(r, f, t.pull_factor());
    pull_towards_ball_x(r, f);
    step(r, fn::orient_target_z_for_side, f);
}

void hold_behind_ball_line_or_zone(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hold_behind_ball_line_or_zone);
    const match_figure f = r.arg<match_figure>();
    const lines l = lines_of(team_of(r, f));
    // At equality, 40 behind the ball is the rear line itself. With a rear line of -200, a ball
    // line of -160 takes the zone, while -170 puts the player at -210, behind the rear line.
    if (l.ball >= l.rear + 40) {
        step(r, fn::take_compressed_zone, f);
        return;
    }
    hold_behind(r, f, l);
    formation_x_with_shift(r, f);
    orient_and_clamp(r, f);
}

// The same hold as in hold_behind_ball_line_or_zone, but without the test of the ball line against
// the rear line.
void hold_behind_ball_line_in_lane(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hold_behind_ball_line_in_lane);
    const match_figure f = r.arg<match_figure>();
    hold_behind(r, f, lines_of(team_of(r, f)));
    formation_x_with_shift(r, f);
    orient_and_clamp(r, f);
}

// Sets z and leaves the target x from earlier, which is just clamped.
void hold_behind_ball_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hold_behind_ball_line);
    const match_figure f = r.arg<match_figure>();
    hold_behind(r, f, lines_of(team_of(r, f)));
    orient_and_clamp(r, f);
}

void take_zone_relative_to_ball_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_zone_relative_to_ball_line);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const lines l = lines_of(t);
    // With the ball level with the rear line or ahead of it the ordinary formation zone serves.
    // Behind it, the zone hangs on the ball line.
    if (l.ball >= l.rear) {
        step(r, fn::take_formation_zone, f);
        return;
    }
    // A slot depth of -150 sits on the ball line itself. A ball line of -300, a depth of -50 and a
    // compression of 0.5 give -250.
    f.target_z() = trunc16(static_cast<float>(l.ball) + static_cast<float>(depth_of(r, f) + 150) * l.compression);
    step(r, fn::orient_target_z_for_side, f);
    towards_ball(r, f, t.pull_factor());
}

// Depth comes from the base line with the cap of 200, and is oriented before the pull towards the
// ball sets x.
void take_formation_zone(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_formation_zone);
    const match_figure f = r.arg<match_figure>();
    step(r, fn::set_target_z_from_formation, f);
    step(r, fn::orient_target_z_for_side, f);
    towards_ball(r, f, team_of(r, f).pull_factor());
}

void take_formation_zone_below_ball_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_formation_zone_below_ball_line);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const lines l = lines_of(t);
    step(r, fn::set_target_z_from_formation, f);
    // The furthest depth allowed is 75 compressed units ahead of the ball line. A ball line of
    // -100 and a compression of 0.5 give -62.5, cut to -62.
    const int32_t limit = trunc_w(static_cast<float>(l.ball) + 75.0f * l.compression);
    if (f.target_z() > limit) {
        f.target_z() = low16(limit);
    }
    pull_and_orient(r, f, t);
}

void take_formation_zone_between_lines(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_formation_zone_between_lines);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const lines l = lines_of(t);
    step(r, fn::set_target_z_from_formation, f);
    if (f.target_z() > l.ball - 60) {
        f.target_z() = low16(l.ball - 60);
    }
    // The floor is applied after the cap and wins when the two cross. With ball -150, rear -200
    // and compression 0.4 the cap is -210 and the floor -170, so the player stands at -170.
    const int32_t floor = trunc_w(static_cast<float>(l.rear) + 75.0f * l.compression);
    if (f.target_z() < floor) {
        f.target_z() = low16(floor);
    }
    pull_and_orient(r, f, t);
}

void take_formation_zone_behind_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_formation_zone_behind_ball);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const lines l = lines_of(t);
    step(r, fn::set_target_z_from_formation, f);
    // Fixed distances here, without compression. When the ball line is less than 160 ahead of the
    // rear line the two limits cross, and the later one, 60 ahead of the rear line, decides.
    if (f.target_z() > l.ball - 100) {
        f.target_z() = low16(l.ball - 100);
    }
    if (f.target_z() < l.rear + 60) {
        f.target_z() = low16(l.rear + 60);
    }
    pull_and_orient(r, f, t);
}

void take_zone_ahead_of_rear_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_zone_ahead_of_rear_line);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const lines l = lines_of(t);
    // The slot depth plays no part, so figures of one team share this depth and differ in x alone.
    f.target_z() = trunc16(static_cast<float>(l.rear) + 150.0f * l.compression);
    pull_and_orient(r, f, t);
}

void take_support_spot_beside_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_support_spot_beside_ball);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const team_record other = r.view<team_record>(t.opponent_team());
    int32_t z = t.ball_forward_z() + 80;
    // 80 short of the opponents' last defender, turned into this team's frame. A ball line of 300
    // asks for 380, but a defender at -350 limits it to 270, which is behind the ball.
    const int32_t limit = -other.last_defender_z() - 80;
    if (z > limit) {
        z = limit;
    }
    f.target_z() = low16(z);
    constexpr float wide_ball = 231.0f;
    const float bx = ball_x(r);
    float m = -80.0f;
    // Beyond 231 on either side the spot lies on the inner side of the ball. In between, it lies
    // towards the player's formation x, and a tie goes to -80. A ball at 100 with formation x 200
    // gives 180; a ball at 240 gives 160.
    if (bx <= wide_ball && (bx < -wide_ball || static_cast<float>(formation_x_for_side(r, f)) > bx)) {
        m = 80.0f;
    }
    f.target_x() = trunc16(bx + m);
    step(r, fn::orient_target_z_for_side, f);
}

void take_compressed_zone_of_team_mate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_compressed_zone_of_team_mate);
    const match_figure f = r.arg<match_figure>();
    const uint32_t s = f.reference_slot();
    // Slot numbers from no_figure_slot upwards mean there is no mate to look up, so the player
    // stays where he is and the closeness flag is dropped.
    if (s >= no_figure_slot) {
        step(r, fn::set_player_target_to_position, f);
        f.flags_f2() &= static_cast<uint16_t>(~close_to_team_mate);
        return;
    }
    const team_record t = team_of(r, f);
    const match_figure mate = team_mate_in_slot(r, t, s);
    // The flag is cleared once the two are less than 40 apart in z, whatever their distance in x.
    // The zone is still taken in the same call.
    if (std::fabs(f.pos_z() - mate.pos_z()) < 40.0f) {
        f.flags_f2() &= static_cast<uint16_t>(~close_to_team_mate);
    }
    // The depth is that of the mate's slot, while the finishing step uses the player's own
    // formation x.
    f.target_z() = low16(compressed_depth(lines_of(t), depth_of(r, mate)));
    finish_compressed_zone(r, f, t);
}

// The player's own slot depth, measured from the rear line through the compression.
// hold_behind_ball_line_or_zone also ends here when the ball is far enough forward.
void take_compressed_zone(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_compressed_zone);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    f.target_z() = low16(compressed_depth(lines_of(t), depth_of(r, f)));
    finish_compressed_zone(r, f, t);
}

void take_compressed_zone_on_wing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_compressed_zone_on_wing);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    f.target_z() = low16(compressed_depth(lines_of(t), depth_of(r, f)));
    f.target_x() = formation_x_for_side(r, f);
    if (t.possession() != 0) {
        step(r, fn::add_lateral_shift_to_target_x, f);
        // In possession the push to the wing comes after the shift, so the shift cannot draw the
        // target inside 271.
        step(r, s1::fn::push_target_x_to_wing, f);
    } else {
        keep_from_own_goal_line(r, f, keep_far);
        // Out of possession the order is keep, scale, shift, as in finish_compressed_zone, for the
        // same reasons.
        step(r, fn::scale_target_x_by_depth, f);
        step(r, fn::add_lateral_shift_to_target_x, f);
    }
    orient_and_clamp(r, f);
}

void take_compressed_zone_inside_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_compressed_zone_inside_ball);
    const match_figure f = r.arg<match_figure>();
    f.target_z() = low16(compressed_depth(lines_of(team_of(r, f)), depth_of(r, f)));
    const float bx = ball_x(r);
    // 10 units from the ball towards the centre line: a ball at 200 gives 190, at -200 gives -190,
    // and a ball at exactly 0 gives 10.
    f.target_x() = trunc16(bx > 0.0f ? bx - 10.0f : bx + 10.0f);
    keep_from_own_goal_line(r, f, keep_far);
    orient_and_clamp(r, f);
}

void take_rear_line_zone(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_rear_line_zone);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    // Slot depth and offset are added in full, with no compression.
    f.target_z() = low16(t.rear_line() + depth_of(r, f) + t.rear_line_offset());
    // One entry past the start is the second entry of the list. The figure in that slot is also
    // kept from dropping more than 80 behind the third listed player.
    const keyed_pair second = r.view<keyed_pair>(t.position_list() + keyed_pair::size);
    if (f.slot() == second.index()) {
        const int32_t floor = trunc_w(third_listed_forward_z(r, t) - 80.0f);
        if (f.target_z() < floor) {
            f.target_z() = low16(floor);
        }
    }
    keep_from_own_goal_line(r, f, keep_close);
    step(r, fn::orient_target_z_for_side, f);
    // The lateral shift goes in at full size here, without the fade that
    // add_lateral_shift_to_target_x applies near the own goal.
    f.target_x() = low16(formation_x_for_side(r, f) + ball(r).lateral_shift());
    step(r, fn::clamp_target_to_pitch, f);
}

// Like take_formation_zone but without the cap of 200, and with the pull chosen by the caller. It
// reads the figure from the routine's own arguments, so r has to be the entry routine that
// received him.
void uncapped_zone(const routine& r, float pull) {
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    f.target_z() = low16(t.base_line() + depth_of(r, f));
    step(r, fn::orient_target_z_for_side, f);
    towards_ball(r, f, pull);
}

void take_formation_zone_uncapped(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_formation_zone_uncapped);
    uncapped_zone(r, team_of(r, r.arg<match_figure>()).pull_factor());
}

void take_formation_zone_narrow(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_formation_zone_narrow);
    uncapped_zone(r, narrow_pull);
}

} // namespace

// take_compressed_zone and take_formation_zone are also run by other entries through step, so a
// change to either reaches those callers too.
routine_table zone_positioning_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(hold_behind_ball_line_or_zone),
        US_ROUTINE(hold_behind_ball_line_in_lane),
        US_ROUTINE(hold_behind_ball_line),
        US_ROUTINE(take_zone_relative_to_ball_line),
        US_ROUTINE(take_formation_zone),
        US_ROUTINE(take_formation_zone_below_ball_line),
        US_ROUTINE(take_formation_zone_between_lines),
        US_ROUTINE(take_formation_zone_behind_ball),
        US_ROUTINE(take_zone_ahead_of_rear_line),
        US_ROUTINE(take_support_spot_beside_ball),
        US_ROUTINE(take_compressed_zone_of_team_mate),
        US_ROUTINE(take_compressed_zone),
        US_ROUTINE(take_compressed_zone_on_wing),
        US_ROUTINE(take_compressed_zone_inside_ball),
        US_ROUTINE(take_rear_line_zone),
        US_ROUTINE(take_formation_zone_uncapped),
        US_ROUTINE(take_formation_zone_narrow),
    };
    return {match_player_section, table};
}

} // namespace us::match
