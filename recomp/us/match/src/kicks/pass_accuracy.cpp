// A rated pass: the target point the passer's skill may miss (a scatter on a bad roll, a lead on
// a running receiver otherwise), a speed that grows with the rating and the distance, and the
// opposing figure that reacts to the kick. Two rolls leave values the open-play and behaviour
// code read afterwards: the kick error and the kick-target bonus.
#include "us_match/routines.hpp"

#include <algorithm>

#include "../motion/motion_access.hpp"
#include "kick_access.hpp"

namespace us::match {
namespace {

using namespace kicks;
using motion::console_cos;
using motion::console_sin;

constexpr uint8_t pass_rating = 0x29;
constexpr uint16_t pass_rating_flags = 512;
constexpr uint32_t bonus_player = 0x2;
constexpr uint32_t erratic_player = 0x4;
constexpr uint32_t careful_kicker = 0x2000;
constexpr uint16_t bonus_play_flag = 0x2;
// Two bits tested for zero let one in four bit patterns through. The receiver mask below does the
// same with bits 0 and 4: 0x20 passes, 0x10 does not.
constexpr uint16_t quiet_frame_bits = 0x3;
constexpr uint16_t receiver_look_bits = 0x11;
constexpr uint16_t receiver_look = 11;
constexpr uint32_t receiver_clear_bits = 0x800000 | 0x4000;
constexpr uint32_t opponent_error_side_bit = 0x80;
constexpr int16_t opponent_error_fixed = 3;
constexpr uint32_t side_no_short_pass = 0x10000;
constexpr uint32_t frame_pass_bit = 0x8;
// Two sevenths of a point of error for each point drawn, so a draw of 35 gives 10.
constexpr float error_step = 0.2857143f;
constexpr int32_t erratic_floor = 15;
constexpr uint32_t miskick_roll = 61;
constexpr int32_t accuracy_limit = 73;
constexpr uint32_t close_roll = 10;
constexpr uint32_t loose_roll = 35;
constexpr float pass_distance_cap = 300.0f;
constexpr float pass_distance_unit = 0.0033333334f; // 1 / 300
constexpr float short_pass = 150.0f;
// Below a distance of 150 the pass slows by 1 for each 75 missing: at 75 it loses 1.0, at 0 it
// loses 2.0. The correction is zero at 150, so speed does not jump there.
constexpr float short_pass_slope = 0.013333334f; // 1 / 75
constexpr float no_receiver_elevation = 0.08726646f; // 5 degrees
constexpr uint16_t no_receiver_power = 6;
constexpr uint16_t challenge_bit = 0x8000;
constexpr uint32_t challenge_control_bit = 0x2000000;
constexpr uint8_t challenger_position_bit = 0x40;

template <uint32_t Count>
int16_t error_table_entry(const routine& r, const global_array<int16_t, Count>& table, const kick_team& opponents) {
    // The opponents' aim style is the index. It is checked against the size deduced from the
    // table, so a style outside it stops with a message instead of reading neighbouring memory.
    const uint32_t style = opponents.aim_style();
    if (style >= Count) {
        r.fatal("team 0x%08X: kick table index %u lies past its table\n", opponents.addr(), style);
    }
    return r.at(table, style);
}

// Leaves the kick-target bonus and a target point for later code; it does not move the ball. The
// bonus has a part only bonus players get and a part taken from the opponents' table.
void set_kick_target_from_angle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_kick_target_from_angle);
    const auto [p, value, angle, distance] = r.args<match_figure, float, float, float>();
    // The table part is added to this field below for every player, so without the reset the
    // previous kick's bonus would carry over.
    kick_ram::kick_target_bonus(rdram) = 0;
    ram::play_state(rdram) &= static_cast<uint16_t>(~bonus_play_flag);
    if ((player_of(r, p).skill_flags() & bonus_player) != 0) {
        const int32_t bonus = static_cast<int32_t>(random_below(r, 6)) + static_cast<int32_t>(r.call(fn::get_player_form_bonus, p.addr()));
        // Only the player's own part is held at zero or above: a draw of 2 with a form bonus of -5
        // gives 0. The table part is added after this clamp.
        kick_ram::kick_target_bonus(rdram) = static_cast<int16_t>(std::max(bonus, 0));
        if ((ram::step_random(rdram) & quiet_frame_bits) == 0) {
            match_ball_record(r).flags_b() |= kick_b::miskick;
        }
    }
    const int16_t table_part = error_table_entry(r, s24::ram::target_bonus_table, opposing_team(r, kick_team_of(r, p)));
    kick_ram::kick_target_bonus(rdram) = static_cast<int16_t>(kick_ram::kick_target_bonus(rdram) + table_part);
    // Angle 0 points along +z, so cosine goes with z and sine with x. An angle of 0 and a distance
    // of 100 move the target by 100 in z and leave x as it is.
    ram::drift_first(rdram) = p.pos_z() + distance * console_cos(r, angle);
    ram::drift_second(rdram) = p.pos_x() + distance * console_sin(r, angle);
    ram::drift_direction(rdram) = angle;
    ram::drift_speed(rdram) = value;
}

// The passer's kick rating by the side trait, never below 1.
int32_t pass_rating_of(const routine& r, const match_figure& p, bool with_foot) {
    const int32_t rating = static_cast<int32_t>(r.call(fn::compute_player_rating, p.addr(), player_of(r, p).byte(pass_rating).get(), pass_rating_flags));
    // The product is truncated, so a rating of 61 with a factor of 0.5 gives 30.
    const int32_t n = with_foot ? trunc_w(static_cast<float>(rating) * r.call<float>(fn::get_side_trait_factor, p.addr())) : rating;
    // Zero and negative ratings become 1 because callers use the result as the bound of a random
    // draw.
    return n < 2 ? 1 : n;
}

// Rolls the error of a pass from the rating adjusted by side trait, then adds a part that depends
// on the opponents. A ball flagged for no error stores 0 and skips every draw.
void set_pass_kick_error(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s24::fn::set_pass_kick_error);
    const match_figure p = r.arg<match_figure>();
    const ball_record b = match_ball_record(r);
    if ((b.flags_a() & kick_a::no_kick_error) != 0) {
        kick_ram::kick_error(rdram) = 0;
        return;
    }
    const uint32_t n = static_cast<uint32_t>(pass_rating_of(r, p, true));
    int32_t e = trunc_w(static_cast<float>(static_cast<int32_t>(random_below(r, n))) * error_step);
    if ((player_of(r, p).skill_flags() & erratic_player) != 0) {
        // An erratic player's error is at least 15: 3 plus a draw of 4 is raised from 7 to 15,
        // while 10 plus 8 stays 18.
        e = std::max(e + static_cast<int32_t>(random_below(r, 10)), erratic_floor);
        // A fresh draw, separate from the one behind the error. It must reach 61, so a low rating
        // cannot set the flag here.
        if (random_below(r, n) >= miskick_roll) {
            b.flags_b() |= kick_b::miskick;
        }
    }
    const kick_team opponents = opposing_team(r, kick_team_of(r, p));
    // With the side bit set the part is a flat 3 and the table, along with its index check, is not
    // consulted.
    const int16_t table_part = (opponents.match_word() & opponent_error_side_bit) != 0
                                   ? opponent_error_fixed
                                   : error_table_entry(r, ram::pass_error_table, opponents);
    kick_ram::kick_error(rdram) = static_cast<int16_t>(e + table_part);
}

// A lead or scatter added to an integer target and stored back as an integer.
int16_t moved(int16_t target, float by) { return static_cast<int16_t>(trunc_w(static_cast<float>(target) + by)); }

// Behaviours 3 to 6 and 8 to 19 count; 7 is left out.
bool leads_receiver(uint8_t behaviour) { return (behaviour >= 3 && behaviour <= 6) || (behaviour >= 8 && behaviour <= 19); }

// Writes the target into the passer's play record, where the caller reads it back. It starts from
// the receiver's truncated position and, for a moving receiver, adds either scatter or a lead.
void set_pass_target_with_spread(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_pass_target_with_spread);
    const auto [p, receiver, rating] = r.args<match_figure, match_figure, int32_t>();
    const play_record plan = play_record_of(r, p);
    plan.target_z() = static_cast<int16_t>(trunc_w(receiver.pos_z().get()));
    plan.target_x() = static_cast<int16_t>(trunc_w(receiver.pos_x().get()));
    // A standing receiver gets the ball at his feet, with no accuracy roll.
    if (receiver.speed() == 0.0f) {
        return;
    }
    // The rating bounds this draw, so it has to be at least 1; pass_rating_of sees to that.
    const uint32_t u = random_below(r, static_cast<uint32_t>(rating));
    bool inaccurate;
    if ((p.flags_c4() & careful_kicker) == 0) {
        // Without the careful flag, a rating above 73 does not miss. At 60, a draw of 8 misses and
        // a draw of 10 does not.
        inaccurate = rating <= accuracy_limit && u < close_roll;
    } else {
        // With the flag the rating limit does not apply: a steady player misses on draws below 10,
        // others on draws below 35.
        inaccurate = u < ((player_of(r, p).match_flags() & steady_player) != 0 ? close_roll : loose_roll);
    }
    // The lead grows with the receiver's distance from the ball. The reciprocal is taken first and
    // in double; a direct division could round differently.
    const float lead = static_cast<float>(static_cast<double>(receiver.ball_distance()) *
                                          (1.0 / static_cast<double>(rom_float(r, ram::pass_lead_divisor))));
    if (inaccurate) {
        // Each axis gets its own random fraction, scaled by the lead, so distant receivers see a
        // wider scatter.
        plan.target_z() = moved(plan.target_z(), r.call<float>(fn::get_random_signed_fraction, 2) * lead);
        plan.target_x() = moved(plan.target_x(), r.call<float>(fn::get_random_signed_fraction, 2) * lead);
    } else if (leads_receiver(receiver.behaviour())) {
        // The lead acts as a number of steps of running: a lead of 10 and a velocity of 2 move the
        // target by 20. Other behaviours, handled below, get a single step of velocity.
        plan.target_z() = moved(plan.target_z(), lead * receiver.vel_z());
        plan.target_x() = moved(plan.target_x(), lead * receiver.vel_x());
    } else {
        plan.target_z() = moved(plan.target_z(), receiver.vel_z());
        plan.target_x() = moved(plan.target_x(), receiver.vel_x());
    }
}

// Carries out a complete rated pass to a receiver: release, target, speed, launch and epilogue.
// With no receiver it hands over to launch_ball_scaled_speed at 5 degrees and power 6, and does
// nothing else.
void launch_ball_with_rating_spread(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_with_rating_spread);
    const auto [p, receiver_addr, elevation] = r.args<match_figure, uint32_t, float>();
    if (receiver_addr == 0) {
        r.call(fn::launch_ball_scaled_speed, p.addr(), p.direction().get(), no_receiver_elevation, no_receiver_power);
        return;
    }
    const match_figure receiver = r.view<match_figure>(receiver_addr);
    const ball_record b = match_ball_record(r);
    // Noted before the release, which can change the possessor; it chooses the speed pair further
    // down.
    const bool was_held = b.possessor() != 0;
    release(r, p);
    b.pass_receiver() = receiver.addr();
    ram::pass_receiver(rdram) = receiver.addr();
    ram::bend_figure(rdram) = receiver.addr();
    receiver.flags_c0() &= ~receiver_clear_bits;
    if ((ram::step_random(rdram) & receiver_look_bits) == 0) {
        receiver.look_mode() = receiver_look;
    }
    // This rating leaves out the side trait, unlike the one used for the kick error.
    const int32_t rating = pass_rating_of(r, p, false);
    // Fills the play record, so it has to run before the target is copied to the team and used for
    // the direction.
    r.call(fn::set_pass_target_with_spread, p.addr(), receiver.addr(), rating);
    const play_record plan = play_record_of(r, p);
    const kick_team team = kick_team_of(r, p);
    team.pass_point_z() = plan.target_z().get();
    team.pass_point_x() = plan.target_x().get();
    b.state() = ball_flight::state_flight;
    // Lifts the rating by a random share of the gap to 106: 60 with a draw of 20 gives 80. The
    // rating must be below 106 for the bound to stay positive.
    const int32_t k = rating + static_cast<int32_t>(random_below(r, static_cast<uint32_t>(106 - rating)));
    const mem_span<float> pair = r.span<float>(was_held ? ram::held_pass_speed_pair : ram::loose_pass_speed_pair, 2);
    const float distance = receiver.ball_distance();
    // Base speed, plus a rating share, plus a distance share that stops growing at 300. A distance
    // of 150 adds half of the ROM slope.
    float speed = pair[0] + pair[1] * static_cast<float>(k) * rating_unit +
                  std::min(distance, pass_distance_cap) * rom_float(r, ram::pass_distance_slope) * pass_distance_unit;
    if ((team.match_word() & side_no_short_pass) == 0 && distance < short_pass) {
        speed = speed + (distance - short_pass) * short_pass_slope;
    }
    // Aims from the ball, not the passer, at the stored target, so any scatter or lead takes
    // effect here.
    const float direction = r.call<float>(engine::fn::atan2_by_table, static_cast<float>(plan.target_x()) - b.x(),
                                          static_cast<float>(plan.target_z()) - b.z());
    launch_speed_elevation(r, speed, direction, elevation);
    b.dip() = touch_lofted;
    r.call(fn::enlist_forward_runner, p.addr());
    pass_epilogue(r, p, receiver.addr(), cue_pass);
    ram::match_state_flags_b(rdram) &= ~frame_pass_bit;
}

// The first active opposing figure 1 to 10 whose entry in the table names the kicker's number.
uint32_t find_challenger(const routine& r, const kick_team& opponents, uint32_t number, bool man_marking) {
    // Starts at 1, so slot 0 can not be chosen.
    for (uint32_t k = 1; k < pitch_slots; k++) {
        const uint8_t named = man_marking ? opponents.man_marked_slot(k).get() : opponents.slot_byte(k).get();
        const match_figure o = team_figure(r, opponents, k);
        if (named != number || o.active() == 0) {
            continue;
        }
        // Man-marking entries must also have the position bit. It is tested last, after the number
        // matches and the figure is known to be active.
        if (man_marking && (r.view<position_record>(o.position_record()).flags() & challenger_position_bit) == 0) {
            continue;
        }
        return o.addr();
    }
    return 0;
}

// Returns 0 and changes nothing unless the kicker's button events include the challenge bit.
// Otherwise it records the kicker, picks an opponent to follow him and returns 1, even if
// choose_presser yields 0.
void choose_kick_challenger(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_kick_challenger);
    const auto [k, receiver] = r.args<match_figure, uint32_t>();
    if ((k.button_events() & challenge_bit) == 0) {
        r.ret(0);
        return;
    }
    r.call(fn::add_featured_player_watcher, k.addr(), cue_challenged);
    // The ball is asked back for the figure the kicker's control record drives. A kicker no
    // controller has driven holds the match's empty record, which drives no one: his pass asks
    // nothing back, or the receiver's kick would aim at, and pass to, no figure.
    if (k.control() != 0 && r.view<control_record>(k.control()).figure() != 0) {
        const control_record asking = r.view<control_record>(k.control());
        const ball_record b = match_ball_record(r);
        // Clears every request bit before setting hold, so an earlier request cannot mix with this
        // one.
        b.flags_a() = (b.flags_a() & ~kick_a::request_bits) | kick_a::request_hold;
        b.request_player() = receiver;
        b.kicker_control() = asking.addr();
        if (receiver == 0) {
            asking.flags() |= challenge_control_bit;
        }
    }
    ram::intercepted_runner(rdram) = k.addr();
    // Cleared first because a zero here is what sends the search on to the presser below.
    ram::last_kicker_follower(rdram) = 0;
    const kick_team opponents = opposing_team(r, kick_team_of(r, k));
    if (k.slot() != 0) {
        const uint32_t first = find_challenger(r, opponents, k.slot(), false);
        if (first != 0) {
            ram::last_kicker_follower(rdram) = first;
        }
        // Runs even when the first table gave a figure, and overwrites it, so the man-marking
        // table has priority.
        const uint32_t second = find_challenger(r, opponents, k.slot(), true);
        if (second != 0) {
            ram::last_kicker_follower(rdram) = second;
        }
    }
    // Failing the marking tables, the opponents' presser follows the kicker.
    if (ram::last_kicker_follower(rdram) == 0) {
        ram::last_kicker_follower(rdram) = r.call(fn::choose_presser, opponents.addr());
    }
    r.ret(1);
}

} // namespace

routine_table pass_accuracy_routines() {
    // set_pass_kick_error takes the section form because its identifier belongs to s24, while the
    // other entries use the plain one.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_kick_target_from_angle),
        US_SECTION_ROUTINE(s24, set_pass_kick_error),
        US_ROUTINE(set_pass_target_with_spread),
        US_ROUTINE(launch_ball_with_rating_spread),
        US_ROUTINE(choose_kick_challenger),
    };
    return {match_motion_section, table};
}

} // namespace us::match
