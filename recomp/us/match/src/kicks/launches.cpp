// The launch family: every member sends the ball off in the same order (release, ball state,
// kick type, flight, after-touch value, extras), because later frames of the flight read what
// each step wrote. Members differ in where speed and elevation come from (arguments, ratings,
// draws, the hold counter, ROM constants), the kick type, the sound and a few flag bits.
#include "us_match/routines.hpp"

#include <algorithm>

#include "../motion/motion_access.hpp"
#include "kick_access.hpp"

namespace us::match {
namespace {

using namespace kicks;
using motion::abs_difference;
using motion::console_cos;
using motion::console_sin;

constexpr float mate_pass_speed = 1.8f;
constexpr float mate_pass_elevation = 0.06981317f; // 4 degrees
constexpr uint16_t mate_pass_countdown = 45;
constexpr uint32_t side_no_countdown = 0x10000;
constexpr uint16_t dribble_power_bit = 0x10;
// Speed is power times this factor plus 4. A power of 6 gives 6 * 0.6667 + 4 = 8.0; with the
// dribble bit set in flags_e8 the factor drops to 0.2105 and the same power gives about 5.26.
constexpr float scaled_power = 0.6666667f;
constexpr float scaled_power_dribble = 0.21052632f;
constexpr float scaled_base = 4.0f;
constexpr float lob_rating_slope = 0.048409525f;
constexpr float lob_power_slope = 0.26752633f;
constexpr float lob_base = 6.75f;
constexpr float lob_speed_knee = 0.2617994f; // 15 degrees
constexpr float lob_speed_loss = 10.0f;
constexpr float lob_low_elevation = 0.034906585f; // 2 degrees
// The hold counter is capped here, and charged_step turns the capped value into a fraction that
// reaches 1 at twelve.
constexpr int16_t charged_counter_limit = 12;
constexpr float charged_step = 0.083333336f; // 1 / 12
constexpr uint32_t random_units = 10;
constexpr uint32_t random_units_wide = 55;
constexpr float units_base = 3.0f;
// This base and the next constant make the speed ceiling fall as the elevation units rise: 3 units
// allow 5.05, 23 units allow 4.05.
constexpr float capped_speed_base = 5.2f;
constexpr float capped_speed_per_unit = 0.05f;
constexpr float knock_speed = 1.0f;
constexpr float knock_spread_step = 0.01f;
constexpr float knock_spread_offset = 0.5f;
constexpr float down_speed = 1.0f;
constexpr float down_vertical = -0.5f;
constexpr float deflection_speed = 0.4f;
constexpr float deflection_lift_base = 0.2f;
constexpr float deflection_lift_step = 0.01f;
constexpr uint32_t deflection_lift_draws = 60;
constexpr uint32_t deflection_touch_draws = 1000;
constexpr uint32_t deflection_curve_draws = 100;
// Turns a float step into fixed point with 16 fractional bits, so a step of 0.5 is stored as
// 32768.
constexpr float profile_step_unit = 65536.0f;
constexpr uint16_t low_kick_sound = 2316;
constexpr uint16_t fixed_kick_sound = 557;
// Each rating is a byte offset into the player's record, paired with the flag word that goes to
// compute_player_rating_biased with it. The offset and its flags have to be changed together.
constexpr uint8_t power_rating_a = 0x24;
constexpr uint16_t power_rating_a_flags = 16;
constexpr uint8_t power_rating_b = 0x23;
constexpr uint16_t power_rating_b_flags = 8;
constexpr uint8_t lob_rating = 0x21;
constexpr uint16_t lob_rating_flags = 2;
constexpr float marked_distance_limit = 20.0f;
constexpr uint32_t flagged_player = 0x400000;
constexpr uint32_t ordered_entries = 11;

// The general launch, with every figure supplied by the caller. Gravity and velocity are both
// stored before predict_landing runs, since the prediction concerns the flight they define. It
// leaves the after-touch value and the kick type for the caller to set.
void launch_ball_from_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_from_player);
    const auto [p, speed, direction, elevation, gravity] = r.args<match_figure, float, float, float, float>();
    release(r, p);
    ball_in_flight(r);
    set_gravity(r, gravity);
    launch_speed_elevation(r, speed, direction, elevation);
    predict_landing(r);
}

// A short, flat pass with fixed speed and elevation, sent to the mate whose number the team record
// holds. The aim is at the mate's target point, not at where he stands.
void launch_ball_to_numbered_mate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_to_numbered_mate);
    const match_figure p = r.arg<match_figure>();
    const kick_team team = kick_team_of(r, p);
    const match_figure mate = numbered_figure(r, team, team.numbered_mate());
    // The x difference goes first and the z difference second, so angle 0 points along +z. The
    // point is measured from the player and is worked out before the release.
    const float direction = r.call<float>(engine::fn::atan2_by_table, static_cast<float>(mate.target_x()) - p.pos_x(),
                                          static_cast<float>(mate.target_z()) - p.pos_z());
    release(r, p);
    const ball_record b = ball_in_flight(r);
    launch_speed_elevation(r, mate_pass_speed, direction, mate_pass_elevation);
    b.dip() = touch_lofted;
    b.flags_a() &= ~kick_a::mate_pass_bits;
    // The passer's countdown is restarted at 45 only while this bit is clear in the team's match
    // word; otherwise the old countdown keeps its value.
    if ((team.match_word() & side_no_countdown) == 0) {
        p.touch_countdown() = mate_pass_countdown;
    }
}

// Launches a pass without a named receiver, turning a whole-number power into speed.
// launch_ball_with_rating_spread falls back to this routine when it has no receiver.
void launch_ball_scaled_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_scaled_speed);
    const auto [p, direction, elevation, power] = r.args<match_figure, float, float, uint16_t>();
    release(r, p);
    const ball_record b = ball_in_flight(r);
    const float factor = (p.flags_e8() & dribble_power_bit) != 0 ? scaled_power_dribble : scaled_power;
    launch_speed_elevation(r, static_cast<float>(power) * factor + scaled_base, direction, elevation);
    b.dip() = touch_lofted;
    // The error roll comes after the launch and does not alter the speed or direction just set; it
    // leaves its result in the kick error for later readers. The 0 handed to pass_epilogue stands
    // where a receiver's address would go.
    r.call(s24::fn::set_pass_kick_error, p.addr());
    r.call(fn::enlist_forward_runner, p.addr());
    pass_epilogue(r, p, 0, cue_pass);
}

// Like launch_ball_from_player, but it sets no gravity of its own and clears the after-touch value
// once the landing has been predicted.
void launch_ball_and_predict(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_and_predict);
    const auto [p, direction, elevation, speed] = r.args<match_figure, float, float, float>();
    release(r, p);
    const ball_record b = ball_in_flight(r);
    launch_speed_elevation(r, speed, direction, elevation);
    predict_landing(r);
    b.dip() = touch_none;
}

// Returns x less b for each unit by which y exceeds a, and x unchanged when y is at or below a.
// With x = 9, y = 0.36, a = 0.26 and b = 10 the excess is 0.1 and the result 8. The result is not
// clamped, so a large excess can take it below zero.
void reduce_by_excess(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reduce_by_excess);
    const auto [x, y, a, b] = r.args<float, float, float, float>();
    const float excess = y - a;
    r.ret(excess < 0.0f ? x : x - excess * b);
}

// A lob whose speed is limited by both the player's rating and the power asked for, and whose
// elevation comes from one of two sources. Ratings and elevation are settled before the release,
// so nothing the release writes can influence them.
void launch_ball_rated_lob(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_rated_lob);
    const auto [p, direction, power] = r.args<match_figure, float, uint32_t>();
    const float rating = r.call<float>(fn::compute_player_rating_biased, p.addr(), player_of(r, p).byte(lob_rating).get(),
                                       lob_rating_flags);
    const float foot = r.call<float>(fn::get_side_trait_factor, p.addr());
    // The smaller limit wins: neither a strong kicker with little power nor a weak one with a lot
    // gets the higher speed. With rating * foot = 60 the first limit is about 9.65; a power of 10
    // gives 9.43, so 9.43 is used.
    float speed = std::min(rating * foot * lob_rating_slope + lob_base, static_cast<float>(power) * lob_power_slope + lob_base);
    float elevation;
    if ((match_ball_record(r).flags_b() & kick_b::lob_from_word) == 0) {
        // The ROM constants are doubles, so the sum is formed in double and narrowed to float
        // once. Doing it in float could round differently.
        elevation = static_cast<float>(static_cast<double>(p.kick_strength()) * rom_double(r, ram::lob_control_scale) +
                                       rom_double(r, ram::lob_control_offset));
    } else {
        elevation = kick_ram::aim_elevation(rdram);
        // An aim below the ROM threshold is replaced by a fixed 2 degrees, not raised to the
        // threshold itself.
        if (rom_double(r, ram::lob_min_word) > static_cast<double>(elevation)) {
            elevation = lob_low_elevation;
        }
    }
    release(r, p);
    ball_in_flight(r);
    // Steep lobs lose speed: 10 for each radian above 15 degrees, so an elevation 0.1 radians over
    // the knee costs 1.0.
    speed = r.call<float>(fn::reduce_by_excess, speed, elevation, lob_speed_knee, lob_speed_loss);
    launch_speed_elevation(r, speed, direction, elevation);
    // Only lobs above the ROM floor get a landing prediction here. The test uses the elevation,
    // which the speed reduction leaves untouched.
    if (static_cast<double>(elevation) > rom_double(r, ram::lob_prediction_floor)) {
        predict_landing(r);
    }
}

// A chip whose horizontal and vertical speeds both follow how long the kick was held.
// compute_shot_aim gives the direction from the same fraction.
void launch_ball_charged_lob(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_charged_lob);
    const match_figure p = r.arg<match_figure>();
    // The counter is read as a signed 16-bit number and limited only from above, so a negative
    // value passes through. A count of 6 gives f = 0.5, and 12 or more gives 1.
    const int16_t counter = std::min(static_cast<int16_t>(p.kick_power()), charged_counter_limit);
    const float f = static_cast<float>(counter) * charged_step;
    // Reserves 8 bytes of the emulated stack whose address is handed to compute_shot_aim. The
    // frame has to be live across that call; its contents are not read here.
    const recomp::StackFrame local(ctx, 8);
    const float direction = r.call<float>(fn::compute_shot_aim, p.addr(), local.addr(), f, 0u);
    const float h = f * rom_float(r, ram::charged_lob_horizontal_slope) + rom_float(r, ram::charged_lob_horizontal_base);
    const float v = f * rom_float(r, ram::charged_lob_vertical_slope) + rom_float(r, ram::charged_lob_vertical_base);
    release(r, p);
    const ball_record b = ball_in_flight(r);
    r.call(fn::launch_ball_horizontal_vertical, h, v, direction);
    predict_landing(r);
    b.dip() = touch_none;
    b.kick_type() = kick_type_chip;
    // Gravity is stored after the landing prediction, the reverse of launch_ball_from_player, so
    // the prediction runs before this value is in place.
    set_gravity(r, rom_float(r, ram::charged_lob_gravity));
}

// Takes elevation as a count of units and multiplies it by a ROM double to get the launch angle.
// The two random launches and deflect_ball_lifted all end here. It makes no landing prediction, so
// a caller that needs one has to ask for it afterwards.
void launch_ball_scaled_elevation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_scaled_elevation);
    const auto [p, direction, speed, units] = r.args<match_figure, float, float, float>();
    release(r, p);
    const ball_record b = ball_in_flight(r);
    launch_speed_elevation(r, speed, direction, times_double(r, units, ram::launch_elevation_unit));
    b.dip() = touch_lofted;
}

void launch_ball_random_elevation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_random_elevation);
    const auto [p, direction, speed] = r.args<match_figure, float, float>();
    // The base of 3 keeps the kick off the ground even on a draw of 0; a draw of 5 gives 8 units.
    const float units = units_base + static_cast<float>(random_below(r, random_units));
    r.call(fn::launch_ball_scaled_elevation, p.addr(), direction, speed, units);
}

void launch_ball_random_elevation_capped(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_random_elevation_capped);
    const auto [p, direction, speed] = r.args<match_figure, float, float>();
    const float units = units_base + static_cast<float>(random_below(r, random_units_wide));
    // A higher kick gets a lower ceiling. At a requested speed of 4.5, a draw of 20 gives 23 units
    // and a ceiling of 4.05, which is used; a draw of 5 gives 8 units and a ceiling of 4.8, so 4.5
    // stands.
    const float limited = std::min(speed, capped_speed_base - capped_speed_per_unit * units);
    r.call(fn::launch_ball_scaled_elevation, p.addr(), direction, limited, units);
}

// What happens depends on the player's tie to the ball. The holder has it knocked loose by a real
// launch; a possessor who is not the holder only loses the possessor link, and the ball's motion
// is left alone. For any other player nothing changes.
void knock_ball_away(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::knock_ball_away);
    const match_figure p = r.arg<match_figure>();
    const ball_record b = match_ball_record(r);
    if (b.holder() == p.addr()) {
        b.flags_b() &= ~kick_b::holder_knock;
        const float spread = static_cast<float>(random_below(r, 11)) * knock_spread_step;
        r.call(fn::launch_ball_random_elevation, p.addr(), p.facing() + spread - knock_spread_offset, knock_speed);
        // The kick type is written after the nested launch, so no type left by that launch can
        // replace it.
        b.kick_type() = kick_type_knock;
    } else if (b.possessor() == p.addr()) {
        b.possessor() = 0;
        b.kick_type() = kick_type_knock;
    }
}

// Sends the ball into the ground at a fixed horizontal speed, with a downward speed of half the
// player's own: a player moving at 4 gives -2, one standing still gives no downward speed. Speed
// and facing are read before the release.
void deflect_ball_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::deflect_ball_down);
    const match_figure p = r.arg<match_figure>();
    const float v = down_vertical * p.speed();
    const float direction = p.facing() + r.call<float>(fn::get_random_signed_fraction, 1);
    release(r, p);
    const ball_record b = ball_in_flight(r);
    r.call(fn::launch_ball_horizontal_vertical, down_speed, v, direction);
    b.kick_type() = kick_type_deflection;
    b.kick_flags() = 0;
}

// Both positions are passed z first, then x, with the player before the ball and the incoming
// direction last. Swapping a pair would tilt the normal the direction is reflected about.
float reflected_direction(const routine& r, const match_figure& p, const ball_record& b) {
    return r.call<float>(fn::reflect_direction_about_normal, p.pos_z().get(), p.pos_x().get(), b.z().get(), b.x().get(),
                         b.direction().get());
}

// The random after-touch and curve values a deflection leaves.
void deflection_touch(const routine& r, const ball_record& b) {
    b.dip() = static_cast<int16_t>(random_below(r, deflection_touch_draws));
    b.curve_spin() = static_cast<int16_t>(random_below(r, deflection_curve_draws));
    b.kick_type() = kick_type_deflection;
}

// Works on the motion the ball already has instead of launching it afresh: direction is reflected,
// speed cut to 40 percent and vertical speed scaled by a random factor. A speed of 5 becomes 2,
// and a draw of 30 gives a factor of 0.5.
void deflect_ball_off_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::deflect_ball_off_player);
    const match_figure p = r.arg<match_figure>();
    const ball_record b = match_ball_record(r);
    b.direction() = reflected_direction(r, p, b);
    b.speed() = b.speed() * deflection_speed;
    const float lift = deflection_lift_base + static_cast<float>(random_below(r, deflection_lift_draws)) * deflection_lift_step;
    b.vel_y() = b.vel_y() * lift;
    release(r, p);
    // This call receives only the ball, so the new direction and speed must already be stored in
    // it. The landing is predicted from the velocity that results.
    r.call(fn::set_ball_velocity_from_direction, b.addr());
    predict_landing(r);
    deflection_touch(r, b);
}

// Reflects the ball as deflect_ball_off_player does, but gives it a new upward launch with a
// random elevation. The old direction and speed are read first because the launch overwrites them.
void deflect_ball_lifted(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::deflect_ball_lifted);
    const match_figure p = r.arg<match_figure>();
    const ball_record b = match_ball_record(r);
    const float direction = reflected_direction(r, p, b);
    const float speed = deflection_speed * r.call<float>(fn::get_ball_speed);
    const float units = units_base + static_cast<float>(random_below(r, random_units_wide));
    r.call(fn::launch_ball_scaled_elevation, p.addr(), direction, speed, units);
    predict_landing(r);
    deflection_touch(r, b);
}

// The flight of a low kick: its horizontal speed rising at 3 degrees.
void launch_low(const routine& r, const ball_record& b, float direction) {
    const float h = b.speed();
    // Sine over cosine is the tangent, about 0.0524 at 3 degrees, so a horizontal speed of 5 gets
    // a vertical speed of about 0.26. The speed is the one already stored in the ball, so it must
    // be set before this is called.
    const float rise = console_sin(r, three_degrees) / console_cos(r, three_degrees);
    r.call(fn::launch_ball_horizontal_vertical, h, h * rise, direction);
}

// A low kick that keeps the ball's current speed and follows a profile from the point where it was
// struck.
void launch_ball_low_type_14(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_low_type_14);
    const auto [p, direction, scale, step] = r.args<match_figure, float, float, float>();
    release(r, p);
    const ball_record b = match_ball_record(r);
    b.kick_type() = kick_type_low;
    b.state() = ball_flight::state_flight;
    // The kicker is stored as possessor after the release, since the release would otherwise act
    // on this new link.
    b.possessor() = p.addr();
    b.flags_a() |= kick_a::profile_start;
    b.profile_base_z() = b.z().get();
    b.profile_base_x() = b.x().get();
    b.profile_scale() = scale;
    b.profile_advance() = trunc_w(step * profile_step_unit);
    launch_low(r, b, direction);
    b.dip() = touch_low;
    // Takes the first profile step at once, so the base point, scale, advance and velocity must
    // all be stored by now.
    r.call(fn::step_ball_along_profile, b.addr());
    r.call(fn::request_sound_if_nonzero, low_kick_sound);
}

// Looks for an opponent to react to a power shot, and does so only when the shot's direction
// differs from the opponents' reference angle by more than 90 degrees. It reads the direction from
// the ball, so the launch has to come first. If the search finds no one, the pursued figure keeps
// its earlier value.
void mark_power_shot_opponent(const routine& r, const kick_team& team, const ball_record& b) {
    const kick_team opponents = opposing_team(r, team);
    const float ball_angle = opponents.reference_ball_angle();
    if (abs_difference(r, b.direction(), ball_angle) <= half_pi_f) {
        return;
    }
    for (uint32_t i = 0; i < ordered_entries; i++) {
        const match_figure o = numbered_figure(r, opponents, opponents.ordered_slot(i));
        if (o.active() == 0 || o.slot() == 0) {
            continue;
        }
        // The first eligible opponent fills an empty challenger field; one already set is kept.
        if (ram::challenger_of_action(r.rdram()) == 0) {
            ram::challenger_of_action(r.rdram()) = o.addr();
        }
        // The first opponent whose bearing to the ball is more than 90 degrees from the reference
        // angle ends the search. With a reference of 0, a bearing of 1.0 is passed over and 2.5 is
        // taken.
        if (abs_difference(r, o.ball_bearing(), ball_angle) > half_pi_f) {
            ram::pursued_kick_figure(r.rdram()) = o.addr();
            return;
        }
    }
}

// A hard shot at 3 degrees whose speed is the caller's plus a bonus from two ratings. After the
// launch it records the shooter, sets the power-shot flags and picks the opponent who reacts.
void launch_power_ground_shot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_power_ground_shot);
    const auto [p, direction, speed] = r.args<match_figure, float, float>();
    const team_player player = player_of(r, p);
    const float a = r.call<float>(fn::compute_player_rating_biased, p.addr(), player.byte(power_rating_a).get(), power_rating_a_flags);
    const float c = r.call<float>(fn::compute_player_rating_biased, p.addr(), player.byte(power_rating_b).get(), power_rating_b_flags);
    const float bonus = (a + c) * rating_unit * rom_float(r, ram::power_shot_scale);
    release(r, p);
    const ball_record b = match_ball_record(r);
    b.kick_type() = kick_type_low;
    b.state() = ball_flight::state_flight;
    launch_speed_elevation(r, speed + bonus, direction, three_degrees);
    b.dip() = touch_low;
    ram::power_shooter(rdram) = p.addr();
    ram::power_shooter_count(rdram) = static_cast<int16_t>(trunc_w(rom_float(r, ram::power_shot_turn_value)));
    b.flags_b() |= kick_b::power_shot;
    r.call(fn::reset_meeting_deflection);
    r.call(fn::request_sound_with_pan, low_kick_sound, b.pan().get());
    // A shot within 45 degrees of the way the player faces gets an extra flag; a wider one leaves
    // that flag as it was.
    if (abs_difference(r, p.facing(), direction) <= quarter_pi_f) {
        b.flags_b() |= kick_b::facing_power_shot;
    }
    mark_power_shot_opponent(r, kick_team_of(r, p), b);
    // Read again after the search, which may have set it or left an older figure there. Either is
    // dropped if more than 20 from the ball; exactly 20 is kept. The zero test comes first because
    // there would be no figure to measure.
    const uint32_t marked = ram::pursued_kick_figure(rdram);
    if (marked != 0 && r.view<match_figure>(marked).ball_distance() > marked_distance_limit) {
        ram::pursued_kick_figure(rdram) = 0;
    }
}

// Uses the release that keeps the request role, and stores the kicker itself straight after. The
// kick type, after-touch value and sound are fixed; a flagged player adds one more bit to the
// ball.
void launch_ball_type_26(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_type_26);
    const auto [p, speed, direction, elevation] = r.args<match_figure, float, float, float>();
    r.call(fn::release_ball_keep_request_role, p.addr());
    const ball_record b = ball_in_flight(r);
    b.kicker() = p.addr();
    b.kick_type() = kick_type_fixed;
    launch_speed_elevation(r, speed, direction, elevation);
    b.dip() = touch_fixed;
    r.call(fn::request_sound_if_nonzero, fixed_kick_sound);
    if ((player_of(r, p).skill_flags() & flagged_player) != 0) {
        b.flags_a() |= kick_a::flagged_type_26;
    }
}

} // namespace

routine_table launch_family_routines() {
    // The table is static, so the returned value can refer to it after the function ends. Helpers
    // such as launch_low are left out because they do not have the routine signature.
    static constexpr routine_entry table[] = {
        US_ROUTINE(launch_ball_from_player),
        US_ROUTINE(launch_ball_to_numbered_mate),
        US_ROUTINE(launch_ball_scaled_speed),
        US_ROUTINE(launch_ball_and_predict),
        US_ROUTINE(reduce_by_excess),
        US_ROUTINE(launch_ball_rated_lob),
        US_ROUTINE(launch_ball_charged_lob),
        US_ROUTINE(launch_ball_scaled_elevation),
        US_ROUTINE(launch_ball_random_elevation),
        US_ROUTINE(launch_ball_random_elevation_capped),
        US_ROUTINE(knock_ball_away),
        US_ROUTINE(deflect_ball_down),
        US_ROUTINE(deflect_ball_off_player),
        US_ROUTINE(deflect_ball_lifted),
        US_ROUTINE(launch_ball_low_type_14),
        US_ROUTINE(launch_power_ground_shot),
        US_ROUTINE(launch_ball_type_26),
    };
    return {match_motion_section, table};
}

} // namespace us::match
