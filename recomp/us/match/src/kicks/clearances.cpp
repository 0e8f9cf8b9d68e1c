// Balls sent away by a figure's contact rather than a controlled kick: blocks, rebounds and
// first-time clearances. Each clearance works out a heading, an elevation and a speed and hands
// them to the one launch that keeps the heading out of the nearer goal mouth; the deflection off
// a figure launches by itself.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "../motion/motion_access.hpp"
#include "kick_access.hpp"

namespace us::match {
namespace {

using namespace kicks;

constexpr uint32_t box_chance_entries = 20;
constexpr uint8_t box_chance_attribute = 0x38;
constexpr uint32_t box_trait = 0x8000000;
constexpr float box_x = 200.0f;
constexpr float box_z = 344.0f;
// Starting value for the nearest distance in pick_team_box_figure, and so also a limit: a figure
// 10000 or more from the ball is not picked.
constexpr float box_reach = 10000.0f;
constexpr float near_box_figure = 150.0f;
constexpr float post_x = 37.5f;
constexpr int32_t goal_line = 509;
constexpr uint32_t goal_line_spread = 10;
constexpr uint32_t clamp_far_side = 3;
constexpr uint32_t clamp_near_side = 2;
constexpr uint16_t kick_type_clearance = 16;
constexpr float rebound_speed = 0.4f;
constexpr float twelfth_pi = 0.2617994f;
constexpr float sixth_pi = 0.5235988f;
constexpr float fixed_speed = 4.0f;
constexpr float heading_speed_limit = 5.0f;
constexpr float deflection_speed_floor = 3.0f;
constexpr float high_ball = 12.0f;
constexpr uint32_t low_deflection = 0x20000000;
constexpr uint16_t deflected_marker = 5;
constexpr uint16_t quiet_frame_bits = 0x3;

float scaled(const routine& r, int32_t n) { return r.call<float>(fn::get_random_scaled, n); }
float signed_scaled(const routine& r, int32_t n) { return r.call<float>(fn::get_random_signed_scaled, n); }
// The sum is made in double and narrowed once. Narrowing the ROM constant to float before adding
// could change the last bit of the angle.
float plus_double(const routine& r, float v, uint32_t addr) {
    return static_cast<float>(static_cast<double>(v) + rom_double(r, addr));
}

void clear_away(const routine& r, const match_figure& f, float heading, float elevation, float speed) {
    r.call(fn::clear_ball_away_from_goal, f.addr(), heading, elevation, speed);
}

// Takes the bearings from the ball to two points on a line near the goal at the ball's end, x
// -37.5 and 37.5, and has the wanted heading clamped against the interval between them. Speed and
// elevation go through unchanged.
void clear_ball_away_from_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_ball_away_from_goal);
    const auto [f, heading, elevation, speed] = r.args<match_figure, float, float, float>();
    const ball_record b = match_ball_record(r);
    // The end is chosen by the ball's z and the line is drawn a little short of 509: a spread of 4
    // gives 505 for a ball at z 0 or above and -505 below it.
    const int32_t spread = static_cast<int32_t>(random_below(r, goal_line_spread));
    const float zg = static_cast<float>(b.z() >= 0.0f ? goal_line - spread : spread - goal_line);
    // Both bearing calls write their result pair into these same eight bytes. Only the returned
    // angles are used here, so the overwrite does no harm.
    const recomp::StackFrame local(ctx, 8);
    const float a1 = r.call<float>(fn::get_angle_and_distance_to_point, b.z().get(), b.x().get(), zg, -post_x, local.addr());
    const float a2 = r.call<float>(fn::get_angle_and_distance_to_point, b.z().get(), b.x().get(), zg, post_x, local.addr());
    // The figure's z, not the ball's, decides the order of the two interval ends and the clamp
    // mode. These three choices belong together: swapping the bearings without the mode would
    // describe a different interval.
    const bool far_side = f.pos_z() > 0.0f;
    const float out = r.call<float>(fn::clamp_angle_to_interval, heading, far_side ? a1 : a2, far_side ? a2 : a1,
                                     far_side ? clamp_far_side : clamp_near_side, -1.0f);
    // Keep this order: release, launch, flight state, landing prediction. punch_ball_clear, which
    // does its own launch, follows the same one.
    release(r, f);
    launch_speed_elevation(r, speed, out, elevation);
    b.state() = ball_flight::state_flight;
    predict_landing(r);
    // A caller that wants another kick type has to write it after this routine returns, as contact
    // kind 21 does with 17.
    b.kick_type() = kick_type_clearance;
}

void deflect_ball_by_rebound(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::deflect_ball_by_rebound);
    const match_figure f = r.arg<match_figure>();
    const ball_record b = match_ball_record(r);
    // The normal is worked out from the figure's position and the ball's previous position, not
    // from where the ball is now; the ball's direction is then reflected about it.
    const float heading = r.call<float>(fn::reflect_direction_about_normal, f.pos_z().get(), f.pos_x().get(), b.previous_z().get(),
                                        b.previous_x().get(), b.direction().get());
    const float elevation = scaled(r, 35);
    // The ball keeps 0.4 of its speed with no floor or cap: one arriving at 6 leaves at 2.4.
    clear_away(r, f, heading, elevation, rebound_speed * b.speed());
}

// The speed arguments come as factor, highest, lowest. With 0.5, 5.2 and 4.0 a ball at 12 gives 6
// and is cut to 5.2, one at 9 leaves at 4.5, and one at 6 gives 3 and is raised to 4.
void clear_ball_with_speed_factor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_ball_with_speed_factor);
    const auto [f, factor, highest, lowest] = r.args<match_figure, float, float, float>();
    const float offset = static_cast<float>(static_cast<double>(f.facing()) - rom_double(r, ram::clearance_factor_heading_offset));
    const float heading = offset + scaled(r, 61);
    float elevation = scaled(r, 30);
    // An elevation under the ROM threshold is replaced by pi/12, 15 degrees, and not by the
    // threshold itself.
    if (static_cast<double>(elevation) < rom_double(r, ram::clearance_factor_lowest_elevation)) {
        elevation = twelfth_pi;
    }
    float speed = match_ball_record(r).speed() * factor;
    if (speed > highest) {
        speed = highest;
    }
    // The floor is applied after the cap, so it wins if a caller passes a lowest above the
    // highest.
    if (speed < lowest) {
        speed = lowest;
    }
    clear_away(r, f, heading, elevation, speed);
}

// The ball's own speed plays no part here: the clearance leaves at 4 along the facing plus a ROM
// offset and a signed random part.
void clear_ball_forward_fixed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_ball_forward_fixed);
    const match_figure f = r.arg<match_figure>();
    const float heading = plus_double(r, f.facing(), ram::clearance_fixed_heading_offset) + signed_scaled(r, 15);
    const float elevation = plus_double(r, scaled(r, 15), ram::clearance_fixed_elevation);
    clear_away(r, f, heading, elevation, fixed_speed);
}

void clear_ball_along_heading(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_ball_along_heading);
    const match_figure f = r.arg<match_figure>();
    const float motion_heading = f.heading();
    const float team_angle = team_of(r, f).reference_ball_angle();
    // The turn is 15 degrees to one side or the other by the sign of the difference between the
    // figure's heading and the team's reference angle. A difference of exactly zero takes the
    // negative turn.
    const float turn = motion::wrapped_difference(r, motion_heading, team_angle) > 0.0f ? twelfth_pi : -twelfth_pi;
    const float heading = motion_heading + turn + signed_scaled(r, 15);
    const float elevation = scaled(r, 35);
    // The added 2 lets a standing figure still send the ball away. Ball speed 4 and figure speed 2
    // give the root of 16, so 4; ball speed 8 and figure speed 2.5 give 6, cut to 5.
    const float speed = std::min(std::sqrt(match_ball_record(r).speed() * (f.speed() + 2.0f)), heading_speed_limit);
    clear_away(r, f, heading, elevation, speed);
}

void clear_ball_upfield(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_ball_upfield);
    const match_figure f = r.arg<match_figure>();
    // Heading 0 runs along +z, so a figure at positive z clears towards pi, back over the middle,
    // and one at zero or below clears towards 0.
    const float heading = (f.pos_z() > 0.0f ? pi_f : 0.0f) + signed_scaled(r, 45);
    const float speed = r.call<float>(fn::get_random_signed_fraction, 1) + 3.5f;
    clear_away(r, f, heading, sixth_pi, speed);
}

void clear_ball_averaged_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_ball_averaged_direction);
    const match_figure f = r.arg<match_figure>();
    const ball_record b = match_ball_record(r);
    // The wrap has to come before the averaging: a spare full turn left in the sum would be halved
    // and swing the heading by half a turn.
    const float turned = r.call<float>(fn::wrap_angle_0_2pi, plus_double(r, b.direction(), ram::clearance_averaged_heading_offset));
    const float heading = 0.5f * (turned + f.heading());
    const float elevation = scaled(r, 35);
    // The speed is the mean of the two: a ball at 6 met by a figure at 2 leaves at 4.
    clear_away(r, f, heading, elevation, 0.5f * (f.speed() + b.speed()));
}

void deflect_ball_towards_box_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::deflect_ball_towards_box_figure);
    const match_figure f = r.arg<match_figure>();
    const uint32_t t = r.call(fn::pick_box_figure_near_ball);
    float heading;
    // The pick is 0 when no figure qualifies, so that is tested before the address is viewed. A
    // picked figure 150 or more from the ball is passed over too, and the deflection then follows
    // the touching figure's own heading.
    if (t != 0 && r.view<match_figure>(t).ball_distance() < near_box_figure) {
        heading = r.view<match_figure>(t).ball_bearing();
    } else {
        heading = f.heading() + signed_scaled(r, 45);
    }
    const float elevation = signed_scaled(r, 45);
    const ball_record b = match_ball_record(r);
    // A ball above 12 takes g as 1 and so the faster base speed. A lower one uses the low three
    // bits of the last toucher's random bits: one pattern in eight gives 0, the slow base of 0.5
    // and the flag set below.
    const uint32_t g = b.y() > high_ball ? 1u : (r.view<match_figure>(b.last_toucher()).random_bits() & 7u);
    const float speed = r.call<float>(fn::get_random_signed_fraction, 1) + (g != 0 ? 2.5f : 0.5f);
    clear_away(r, f, heading, elevation, speed);
    if (g == 0) {
        b.flags_a() |= low_deflection;
    }
}

// Launches without clear_ball_away_from_goal, so the heading is not clamped away from the goal and
// the kick type is not set here; the contact handler writes it afterwards.
void punch_ball_clear(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::punch_ball_clear);
    const auto [f, flag] = r.args<match_figure, int32_t>();
    const ball_record b = match_ball_record(r);
    const float own_goal = attacks_plus_z(team_of(r, f)) ? pi_f : 0.0f;
    const float incoming = b.direction();
    const float d = motion::wrapped_difference(r, own_goal, incoming);
    const float spread = scaled(r, 15);
    float g;
    float elevation;
    if (flag != 0) {
        // The minus sign makes the flagged touch turn the opposite way from the plain one at the
        // two places where g is applied below.
        g = -scaled(r, 25);
        elevation = spread + sixth_pi;
    } else {
        g = scaled(r, 15);
        elevation = plus_double(r, spread, ram::deflection_base_elevation);
    }
    float heading;
    if (d > 0.0f) {
        heading = incoming - g;
    } else {
        heading = incoming + g;
        // Only this branch checks its result again. If the new heading is still further than the
        // limit from the own goal's direction, three of the four low-bit patterns of the step's
        // random value shift it by the limit, with the sign set by d2.
        const float d2 = motion::wrapped_difference(r, own_goal, heading);
        const double limit = rom_double(r, ram::deflection_turn_limit);
        if (std::fabs(static_cast<double>(d2)) > limit && (ram::step_random(rdram) & quiet_frame_bits) != 0) {
            heading = static_cast<float>(static_cast<double>(heading) + (d2 > 0.0f ? -limit : limit));
        }
    }
    const float speed_factor = flag != 0 ? static_cast<float>(rom_double(r, ram::flagged_deflection_speed)) : rebound_speed;
    // The floor matters for slow balls: at the plain factor of 0.4 a ball at 5 would leave at 2
    // and is raised to 3, while one at 10 leaves at 4.
    const float speed = std::max(speed_factor * b.speed(), deflection_speed_floor);
    release(r, f);
    launch_speed_elevation(r, speed, heading, elevation);
    b.state() = ball_flight::state_flight;
    predict_landing(r);
    b.countdown() = deflected_marker;
}

// Walks the slots of the given figure's team and returns the address of the figure nearest the
// ball among those that pass the trait and the chance test, or 0 when none does.
void pick_team_box_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_team_box_figure);
    const match_figure first = r.arg<match_figure>();
    const team_record team = team_of(r, first);
    uint32_t best = 0;
    float nearest = box_reach;
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, team, i);
        const team_player p = player_of(r, f);
        // This test stays ahead of the attribute read, so that slot 0 and figures without the
        // trait neither reach the fatal check nor use up a random draw.
        if (f.slot() == 0 || (p.match_flags() & box_trait) == 0) {
            continue;
        }
        const uint8_t attribute = p.byte(box_chance_attribute);
        if (attribute >= box_chance_entries) {
            r.fatal("attribute %u of figure 0x%08X lies past the box chance table\n", attribute, f.addr());
        }
        // The table entry is a chance in tenths: an entry of 3 lets draws 0, 1 and 2 pass. The
        // draw comes before the distance test, so the nearest figure can drop out and a farther
        // one win.
        if (random_below(r, 10) >= r.span<uint8_t>(ram::box_figure_chances, box_chance_entries)[attribute]) {
            continue;
        }
        // The comparison is strict, so of two figures equally near the earlier slot stays.
        if (f.ball_distance() < nearest) {
            nearest = f.ball_distance();
            best = f.addr();
        }
    }
    r.ret(best);
}

void pick_box_figure_near_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_box_figure_near_ball);
    const ball_record b = match_ball_record(r);
    // Both limits count as inside: x of exactly 200 and z of exactly 344 go on to the pick.
    if (std::fabs(b.x().get()) > box_x || std::fabs(b.z().get()) < box_z) {
        r.ret(0);
        return;
    }
    // Both teams are searched whatever the first search finds, so the random draws of both are
    // made. If both return a figure, one more draw chooses between them.
    const uint32_t a = r.call(fn::pick_team_box_figure, r.at(ram::team_records, 0).first_figure().get());
    const uint32_t c = r.call(fn::pick_team_box_figure, r.at(ram::team_records, 1).first_figure().get());
    if (a != 0 && c != 0) {
        r.ret(random_below(r, 2) != 0 ? a : c);
        return;
    }
    r.ret(a != 0 ? a : c);
}

} // namespace

routine_table clearance_routines() {
    // Static storage keeps the array alive after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(punch_ball_clear),
        US_ROUTINE(clear_ball_away_from_goal),
        US_ROUTINE(deflect_ball_by_rebound),
        US_ROUTINE(clear_ball_with_speed_factor),
        US_ROUTINE(clear_ball_forward_fixed),
        US_ROUTINE(clear_ball_along_heading),
        US_ROUTINE(clear_ball_upfield),
        US_ROUTINE(clear_ball_averaged_direction),
        US_ROUTINE(deflect_ball_towards_box_figure),
        US_ROUTINE(pick_team_box_figure),
        US_ROUTINE(pick_box_figure_near_ball),
    };
    return {match_motion_section, table};
}

} // namespace us::match
