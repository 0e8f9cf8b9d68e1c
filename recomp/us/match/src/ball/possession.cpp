// Who has the ball: a release when the holder plays it, a give when a figure takes it, the rest
// state of a ball-type record, and around them the possession ram::kick_4_figure_a.addr, the per-kick words and
// the designated receivers. The order of the steps matters: later steps read what earlier ones
// wrote (the previous last toucher, the kick type of the flight that ends, the ball state).
#include "us_match/routines.hpp"

#include <cmath>

#include "ball_access.hpp"
#include "match_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"

namespace us::match {
namespace {

using namespace ball_flight;

// Work words of the possession and per-kick state.
constexpr uint32_t history_entries = 3;
// One history entry is a figure address followed by two halfwords, the ball state and
// history_value.
constexpr uint32_t history_entry_size = 8;
// Holds the newest releaser; the one before it is moved to ram::last_releaser at each release.
constexpr global<uint32_t> last_releaser{0x802DBD2C};
constexpr global<uint16_t> history_value{0x802DBD74};
constexpr global<int16_t> kick_rating_a{0x802DBD80};
constexpr global<int16_t> kick_rating_b{0x802DBD82};
// Zeroed at each release. A give clears only the three halfwords of give_halfwords, all of which
// are also in this list.
constexpr uint32_t per_kick_halfwords[] = {us::match::ram::frame_pause.addr, 0x802DBD7A, us::match::ram::pass_meeting_frames.addr, us::match::ram::kick_meeting_frames.addr, 0x802DBD84, 0x802DBD86,
                                           us::match::ram::second_chaser_blocked.addr, us::match::ram::hand_over_countdown.addr, 0x802DBD98, us::match::ram::dribble_path_step.addr, 0x802DBDF2};
constexpr uint32_t per_kick_bytes[] = {us::match::ram::frame_mode.addr, us::match::ram::back_net_latch.addr, us::match::ram::header_takeoff_count.addr};
constexpr uint32_t give_halfwords[] = {us::match::ram::frame_pause.addr, us::match::ram::hand_over_countdown.addr, us::match::ram::dribble_path_step.addr};

constexpr uint16_t toucher_change_bit = 0x4000;
constexpr uint16_t shot_power_accepted = 0x2;
constexpr uint16_t release_countdown = 10;
constexpr uint16_t released_bit = 0x8000;
constexpr float shooter_speed_limit = 2.3f;
constexpr uint8_t kick_rating_a_byte = 0x29;
constexpr uint16_t kick_rating_a_flags = 512;
constexpr uint8_t kick_rating_b_byte = 0x21;
constexpr uint16_t kick_rating_b_flags = 2;
// Flag bits absent from a keep mask are cleared. The release masks leave out the same-team,
// forward-release and opponent-window bits, so each of these must be earned again at every
// release.
constexpr uint32_t release_keep_a = 0x442788;
constexpr uint32_t release_keep_b = 0x4C61CBBD;
constexpr uint32_t same_team_bit = 0x20000000;
constexpr uint32_t kept_by_dribbles = 0x4000000;
constexpr uint32_t release_set_b = 0x48008000;
constexpr uint16_t kick_type_pass = 19;
constexpr uint16_t kick_type_dribble = 16;
constexpr uint16_t kick_type_keep = 20;
constexpr uint16_t release_play_flag = 0x2000;
// Includes release_play_flag, so the flag set during a release survives this mask.
constexpr uint16_t release_play_keep = 0x2202;
constexpr uint8_t phase_goal = 10;
constexpr uint16_t request_keep_bits = 0x12;
constexpr uint32_t control_release_bits = 0x81800;
constexpr float forward_release_limit = 150.0f;
constexpr float forward_release_speed = 3.0f;
constexpr float forward_release_window = 1.9634954f; // 5 pi / 8
constexpr uint32_t forward_release_bit = 0x400;
constexpr float opponent_distance_limit = 250.0f;
constexpr float opponent_ball_limit = 100.0f;
constexpr float window_limit = 1.3962634f;  // 80 degrees
constexpr float window_angle = 1.2217305f;  // 70 degrees
constexpr uint32_t opponent_window_bit = 0x8000000;
// The give masks are the opposite in style to the release ones: they keep nearly everything and
// drop a few bits, among them kept_by_dribbles in flags_b.
constexpr uint32_t give_keep_a = 0xFFEEFFFC;
constexpr uint32_t give_keep_b = 0xFBFDFF7F;
constexpr uint32_t give_set_b = 0x40000000;
constexpr uint16_t give_play_flag = 0x800;
constexpr uint16_t give_toucher_play_flag = 0x400;
constexpr uint16_t give_last_play_flag = 0x4000;
constexpr uint32_t request_a_bits = 0x1000 | 0x4000 | 0x8000;
constexpr uint32_t request_control_bits = 0xC00000;
constexpr uint16_t give_control_countdown = 45;
constexpr uint32_t receiver_control_records = 5;
constexpr uint32_t play_record_receiver = 0x40;
constexpr uint32_t play_record_keeper = 0x4C;
constexpr uint32_t control_receiver = 0x40;
constexpr uint32_t control_countdown = 0x88;
constexpr uint32_t team_pass_words[] = {0xD74, 0xD7C, 0xD84, 0xD8C};
constexpr uint32_t team_steer_word = 0xF2C;
constexpr uint32_t team_steer_request = 0x1000;
constexpr uint32_t team_release_random = 0xEE4;
constexpr uint8_t practice_mode = 9;
constexpr uint8_t practice_restart_phase = 14;
constexpr uint8_t match_view_scene = 4;
constexpr uint32_t team_opponent = 0x24;
constexpr uint32_t team_reference_figure = 0x1C;

// Returns a reference into guest memory, not a copy. A value that must outlast a later write has
// to be read into a plain variable.
template <typename T>
mem_ref<T> word_at(const routine& r, uint32_t addr) {
    return r.span<T>(addr, 1)[0];
}


// A power shooter other than the figure now on the ball slows to 2.3 at most.
void limit_power_shooter(const routine& r, uint32_t figure) {
    // Both callers zero this word straight after the call, so the limit has to be applied first.
    // Zero means there is no power shooter.
    const uint32_t shooter = ball_ram::power_shooter(r.rdram());
    if (shooter != 0 && shooter != figure) {
        const match_figure s = r.view<match_figure>(shooter);
        if (s.speed() > shooter_speed_limit) {
            s.speed() = shooter_speed_limit;
        }
    }
}

// Computes rating times side factor plus form bonus, truncated and never below 0. A rating of 70
// with factor 0.5 and bonus 4 gives 39; a rating of 4 with factor 0.5 and bonus -5 gives 0.
int16_t kick_rating(const routine& r, const match_figure& p, uint8_t byte, uint16_t flags) {
    const uint8_t index = r.view<team_player>(p.player()).byte(byte);
    const int32_t rating = static_cast<int32_t>(r.call(fn::limit_modified_rating, p.addr(), index, flags));
    const float foot = r.call<float>(fn::get_side_trait_factor, p.addr());
    const int32_t bonus = static_cast<int32_t>(r.call(fn::get_player_form_bonus, p.addr()));
    const int16_t v = static_cast<int16_t>(trunc_w(static_cast<float>(rating) * foot + static_cast<float>(bonus)));
    return v < 0 ? int16_t{0} : v;
}

// Ends p's possession: makes p the last toucher, clears the holder, receiver and per-kick state,
// rebuilds the flag words and records where and when the ball left. Values of the ending flight
// are read before they are overwritten, so steps cannot be moved freely.
void release_ball_from_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_ball_from_player);
    const match_figure p = r.arg<match_figure>();
    const ball_record b = match_ball_record(r);
    // When the same figure touches twice running, its pursued figure moves to the other slot
    // before the main slot is zeroed further down. A new toucher starts with both empty and loses
    // the challenge count.
    if (b.last_toucher() == p.addr()) {
        ram::pursued_kick_other(rdram) = ram::pursued_kick_figure(rdram).get();
    } else {
        ball_ram::challenge_successes(rdram) = 0;
        ram::pursued_kick_other(rdram) = 0;
        ram::remark_flags(rdram, 0, "possession") &= static_cast<uint16_t>(~toucher_change_bit);
    }
    // Saved because last_toucher is overwritten below, while the same-team test still needs the
    // earlier figure.
    const uint32_t previous_toucher = b.last_toucher();
    r.call(fn::clear_contender_control_record);
    r.call(fn::check_restart_double_touch, p.addr());
    // Shifts the old releaser out before p takes its place; swapping these two lines would lose
    // it.
    ram::last_releaser(rdram) = last_releaser(rdram).get();
    last_releaser(rdram) = p.addr();
    word_at<uint16_t>(r, 0x802DBDF2) = 0;
    ram::shot_flags(rdram) &= static_cast<uint16_t>(~shot_power_accepted);

    p.touch_countdown() = release_countdown;
    p.random_bits() = static_cast<uint16_t>(r.call(scene3d::fn::get_random));
    p.control_flags() |= released_bit;

    b.gravity() = rest_gravity;
    ball_ram::base_gravity(rdram) = rest_gravity;
    b.drag() = rest_deceleration;
    b.holder() = 0;
    b.possessor() = 0;
    b.request_player() = 0;
    b.kicker_control() = 0;
    r.call(fn::clear_designated_receivers, p.addr());
    b.kicker() = 0;
    b.last_toucher() = p.addr();
    b.dip() = 0;
    b.curve_spin() = 0;
    b.kick_flags() = 0;
    b.pass_receiver() = 0;
    b.planned_mate() = 0;
    b.curve_rate() = 0.0f;
    b.carry() = 0.0f;
    b.profile_position() = 0;
    ram::marked_runner(rdram) = 0;
    ball_ram::recorded_kicker(rdram) = 0;
    ball_ram::sector_test_figure(rdram) = 0;

    // Has to precede the zeroing of the power shooter word, which it reads.
    limit_power_shooter(r, p.addr());
    ball_ram::power_shooter(rdram) = 0;
    ram::pursued_kick_figure(rdram) = 0;
    ram::challenger_of_action(rdram) = 0;
    ball_ram::pass_receiver(rdram) = 0;
    ram::bend_figure(rdram) = 0;
    for (uint32_t a : per_kick_halfwords) {
        word_at<uint16_t>(r, a) = 0;
    }
    for (uint32_t a : per_kick_bytes) {
        word_at<uint8_t>(r, a) = 0;
    }
    // A zero control address means that no control record is attached to the figure, so there is
    // nothing to clear.
    if (p.control() != 0) {
        r.view<control_record>(p.control()).flick_block() = 0;
    }

    kick_rating_a(rdram) = kick_rating(r, p, kick_rating_a_byte, kick_rating_a_flags);
    kick_rating_b(rdram) = kick_rating(r, p, kick_rating_b_byte, kick_rating_b_flags);

    b.flags_a() &= release_keep_a;
    const uint32_t old_b = b.flags_b();
    uint32_t new_b = old_b & release_keep_b;
    // The mask has already removed the same-team bit. It returns only if it was set before and the
    // previous toucher is in p's team; the zero test guards the lookup of that figure.
    if ((old_b & same_team_bit) != 0 && previous_toucher != 0 &&
        p.team() == r.view<match_figure>(previous_toucher).team()) {
        new_b |= same_team_bit;
    }
    // Still the type of the flight that is ending, since a release does not write kick_type.
    const uint16_t kick = b.kick_type();
    if (kick == kick_type_pass) {
        ram::last_passer(rdram) = 0;
    }
    // The bit passes the keep mask, so it lasts through dribbles and keeps, and any other kick
    // type drops it here.
    if (kick != kick_type_dribble && kick != kick_type_keep) {
        new_b &= ~kept_by_dribbles;
    }
    b.flags_b() = new_b | release_set_b;

    const uint16_t flags = static_cast<uint16_t>(ball_ram::play_state(rdram) | release_play_flag);
    const bool goal_phase = play_phase(r) == phase_goal;
    // The snapshot is taken before the mask strips the word. A play state of 0x0C02 is saved as
    // 0x2C02 and then stored as 0x2002. In the goal phase the earlier snapshot stays as it was.
    if (!goal_phase) {
        ram::play_flags_before(rdram) = flags;
    }
    ball_ram::play_state(rdram) = static_cast<uint16_t>(flags & release_play_keep);
    const team_record team = team_of(r, p);
    if (!goal_phase) {
        // The last release point becomes the one before, then the ball's present position replaces
        // it. This too is skipped in the goal phase.
        ram::release_z_before(rdram) = ram::release_z(rdram).get();
        ram::release_x_before(rdram) = ram::release_x(rdram).get();
        ram::release_z(rdram) = b.z().get();
        ram::release_x(rdram) = b.x().get();
        const uint32_t reference = word_at<uint32_t>(r, team.addr() + team_reference_figure);
        ram::releaser_reference_value(rdram) = r.view<match_figure>(reference).ball_distance().get();
    }

    // Either of the two request bits is enough to carry the value over into the new flight.
    if ((p.request_flags() & request_keep_bits) == 0) {
        b.value_94() = 0.0f;
    }
    b.frames_since_kick() = 0;
    b.steering_control() = p.control().get();
    if (p.control() != 0) {
        r.view<control_record>(p.control()).flags() &= ~control_release_bits;
    }

    b.time_stamp() = ::us::ram::match_frame_counter(rdram).get();
    word_at<uint16_t>(r, team.addr() + team_release_random) = static_cast<uint16_t>(r.call(scene3d::fn::get_random));
    r.call(fn::clear_team_possession_words);

    // Marks a ball played reasonably fast near the goal and roughly in the team's attacking
    // direction, which is 0 for a team attacking +z and pi otherwise. The window is 112.5 degrees
    // to each side, so a square ball at 90 degrees counts and one at 120 does not.
    if (ram::goal_distance(rdram) < forward_release_limit && b.speed() > forward_release_speed) {
        const float attack = attacks_plus_z(team) ? 0.0f : pi_f;
        if (motion::abs_difference(r, b.direction(), attack) <= forward_release_window) {
            b.flags_b() |= forward_release_bit;
        }
    }
    // Adds p to the history, which changes nothing if p is already the newest entry, as after a
    // give to the same figure.
    r.call(fn::record_possession_change, p.addr());
    r.call(fn::clear_team_pass_words, 0u);
    r.call(fn::clear_team_pass_words, 1u);

    // The halfword copies drop the fraction towards zero: 12.7 becomes 12 and -12.7 becomes -12.
    ram::release_point_z(rdram) = static_cast<int16_t>(trunc_w(b.z().get()));
    ram::release_point_x(rdram) = static_cast<int16_t>(trunc_w(b.x().get()));
    for (uint32_t s = 0; s < 2; s++) {
        r.call(fn::update_keeper_levels_on_release, ::us::ram::team_records.address_of(s));
    }

    const team_record opponents = r.view<team_record>(word_at<uint32_t>(r, team.addr() + team_opponent));
    // The team's stored distance is tested first, so the figure lookup and the angle check run
    // only when an opponent is near. The bit needs all three tests to pass.
    if (opponents.reference_ball_distance() < opponent_distance_limit) {
        const match_figure first = r.view<match_figure>(opponents.first_figure());
        if (first.ball_distance() < opponent_ball_limit &&
            r.call(fn::check_team_figure_in_angle_window, first.addr(), window_limit, window_angle, 0u) != 0) {
            b.flags_a() |= opponent_window_bit;
        }
    }
}

// A plain release zeroes the request player and the kicker control. When p is the request player,
// both are put back afterwards, so the role outlives the release.
void release_ball_keep_request_role(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_ball_keep_request_role);
    const uint32_t p = r.arg<uint32_t>();
    const ball_record b = match_ball_record(r);
    if (b.request_player() != p) {
        r.call(fn::release_ball_from_player, p);
        return;
    }
    // Must be read before the release, which sets it to 0.
    const uint32_t kept = b.kicker_control();
    r.call(fn::release_ball_from_player, p);
    b.request_player() = p;
    b.kicker_control() = kept;
}

// Makes p the holder, possessor and last toucher, and stops the ball's horizontal speed at rest
// height. Like a release, it compares p with the old last toucher and reads the old kick type
// before replacing them.
void give_ball_to_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::give_ball_to_player);
    const match_figure p = r.arg<match_figure>();
    const ball_record b = match_ball_record(r);
    r.call(fn::check_restart_double_touch, p.addr());
    r.call(fn::reset_shield_state, p.addr());
    // Read before clear_designated_receivers, which can zero this word.
    ram::last_ball_receiver(rdram) = word_at<uint32_t>(r, p.pass_record() + play_record_receiver).get();
    ram::shot_flags(rdram) &= static_cast<uint16_t>(~shot_power_accepted);
    if (b.last_toucher() == p.addr()) {
        ram::pursued_kick_other(rdram) = ram::pursued_kick_figure(rdram).get();
    } else {
        // These resets apply only when the ball changes feet. A figure that takes back its own
        // touch keeps value_94, the challenge count and the offside marks.
        b.value_94() = 0.0f;
        ball_ram::challenge_successes(rdram) = 0;
        ram::pursued_kick_other(rdram) = 0;
        ram::remark_flags(rdram, 0, "possession") &= static_cast<uint16_t>(~toucher_change_bit);
        ball_ram::play_state(rdram) &= static_cast<uint16_t>(~give_toucher_play_flag);
        r.call(fn::clear_offside_marks);
    }

    b.state() = 1;
    // Has to come before kick_type is zeroed, or a completed pass would never clear the last
    // passer.
    if (b.kick_type() == kick_type_pass) {
        ram::last_passer(rdram) = 0;
    }
    b.kick_type() = 0;
    b.holder() = p.addr();
    b.possessor() = p.addr();
    b.last_toucher() = p.addr();
    r.call(fn::clear_designated_receivers, p.addr());
    b.kicker() = 0;
    b.pass_receiver() = 0;
    b.planned_mate() = 0;

    // As in a release, the limit comes before the word is zeroed; p itself is exempt, so a shooter
    // who regains the ball is not slowed.
    limit_power_shooter(r, p.addr());
    ball_ram::power_shooter(rdram) = 0;

    b.kick_flags() = 0;
    b.frames_since_kick() = 0;
    b.dip() = 0;
    b.curve_spin() = 0;
    b.spin_rate() = 0;
    b.speed() = 0.0f;
    ram::marked_runner(rdram) = 0;
    ball_ram::recorded_kicker(rdram) = 0;
    ball_ram::sector_test_figure(rdram) = 0;
    ball_ram::pass_receiver(rdram) = 0;
    ram::bend_figure(rdram) = 0;
    for (uint32_t a : give_halfwords) {
        word_at<uint16_t>(r, a) = 0;
    }
    word_at<uint8_t>(r, ram::frame_mode.addr) = 0;

    b.y() = rest_height;
    b.gravity() = rest_gravity;
    ball_ram::base_gravity(rdram) = rest_gravity;

    // The flags are kept as they were before the mask, so the aftertouch test below sees the state
    // of the flight that has just ended.
    const uint32_t old_a = b.flags_a();
    b.flags_a() = old_a & give_keep_a;
    b.flags_b() = (b.flags_b() & give_keep_b) | give_set_b;
    ball_ram::play_state(rdram) &= static_cast<uint16_t>(~give_play_flag);
    b.time_stamp() = ::us::ram::match_frame_counter(rdram).get();

    const uint32_t request = b.request_player();
    // Cancels a pending request or an open aftertouch window when someone other than the request
    // player takes the ball. With the window open and no request player, it also runs, as 0
    // differs from p. If p made the request, it stays.
    if (((old_a & flight_a::aftertouch_window) != 0 || request != 0) && request != p.addr()) {
        b.flags_a() &= ~request_a_bits;
        b.request_player() = 0;
        b.kicker_control() = 0;
        if (p.control() != 0) {
            r.view<control_record>(p.control()).flags() &= ~request_control_bits;
        }
    }

    ball_ram::play_state(rdram) &= static_cast<uint16_t>(~give_last_play_flag);
    r.call(fn::clear_team_possession_words);
    r.call(fn::record_possession_change, p.addr());
    // Restarts the countdown at 45 in all five control records, not only the one attached to p.
    for (uint32_t i = 0; i < receiver_control_records; i++) {
        word_at<uint16_t>(r, ::us::ram::control_records.address_of(i) + control_countdown) = give_control_countdown;
    }
    r.call(fn::start_long_possession_watch);
}

// Keeps the last three possessors, newest first: with A, B, C stored, a change to D leaves D, A,
// B.
void record_possession_change(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_possession_change);
    const match_figure p = r.arg<match_figure>();
    const mem_span<uint32_t> h = r.span<uint32_t>(ram::kick_4_figure_a.addr, history_entries * history_entry_size / 4);
    const uint32_t newest = h[0];
    // A repeat by the same figure leaves the history, the play counter and the kicker distance as
    // they are.
    if (newest == p.addr()) {
        return;
    }
    ram::kicker_distance(rdram) = 0;
    // The play counter restarts when the ball passes to the other team or the history is empty.
    // Testing for 0 first avoids looking up a figure at address 0.
    if (newest == 0 || r.view<match_figure>(newest).team() != p.team()) {
        ram::play_counter(rdram) = 0;
    }
    // Goes from the oldest entry to the newest, so each entry is copied before it is overwritten.
    for (uint32_t i = history_entries - 1; i > 0; i--) {
        h[2 * i] = h[2 * (i - 1)].get();
        h[2 * i + 1] = h[2 * (i - 1) + 1].get();
    }
    h[0] = p.addr();
    const mem_span<uint16_t> entry = r.span<uint16_t>(ram::kick_4_figure_a.addr + 4, 2);
    // Stores the ball state as it is now, so a give must set the state before it makes this call.
    entry[0] = match_ball_record(r).state().get();
    entry[1] = history_value(rdram).get();
    // Mark slots are cleared only in phases below the goal phase, outside practice mode and in the
    // match view scene.
    if (play_phase(r) < phase_goal && kernel::ram::match_mode(rdram) != practice_mode &&
        scene3d::ram::scene_number(rdram) == match_view_scene) {
        r.call(fn::clear_both_team_mark_slots);
    }
}

// A lighter reset than a release: the last toucher, the flags and the motion of the ball stay
// untouched.
void clear_ball_holder_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_ball_holder_state);
    const ball_record b = match_ball_record(r);
    b.holder() = 0;
    b.possessor() = 0;
    b.pass_receiver() = 0;
    b.steering_control() = 0;
}

// Clears each team's flagged ball figure and steering request. The designated figures and the
// restart and open-play words go only in phase 0, so in other phases they survive a release or a
// give.
void clear_team_possession_words(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_team_possession_words);
    for (uint32_t s = 0; s < 2; s++) {
        const team_record t = r.at(::us::ram::team_records, s);
        t.flagged_ball_figure() = 0;
        word_at<uint32_t>(r, t.addr() + team_steer_word) &= ~team_steer_request;
    }
    if (play_phase(r) == 0) {
        for (uint32_t s = 0; s < 2; s++) {
            r.at(::us::ram::team_records, s).designated_figure() = 0;
        }
        word_at<uint32_t>(r, ::us::ram::restart_state_addr) = 0;
        ram::open_play_word(rdram) = 0;
    }
}

// Zeroes the receiver in the five control records and both team records, but can spare the one in
// f's pass record.
void clear_designated_receivers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_designated_receivers);
    const match_figure f = r.arg<match_figure>();
    const uint32_t play = f.pass_record();
    // The pass record's receiver word has the same offset as the word cleared in the loop, so it
    // is lost if that record is one of the five. It is saved first and written back only when the
    // record's 0x4C word names f.
    const uint32_t kept = word_at<uint32_t>(r, play + play_record_receiver);
    for (uint32_t i = 0; i < receiver_control_records; i++) {
        word_at<uint32_t>(r, ::us::ram::control_records.address_of(i) + control_receiver) = 0;
    }
    for (uint32_t s = 0; s < 2; s++) {
        r.at(::us::ram::team_records, s).designated_receiver() = 0;
    }
    if (word_at<uint32_t>(r, play + play_record_keeper) == f.addr()) {
        word_at<uint32_t>(r, play + play_record_receiver) = kept;
    }
}

// Handles one side per call, 0 or 1; a release calls it for both.
void clear_team_pass_words(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_team_pass_words);
    const uint32_t side = r.arg<uint32_t>();
    r.require_index(side, 2, "team index");
    const team_record t = r.at(::us::ram::team_records, side);
    for (uint32_t off : team_pass_words) {
        word_at<uint32_t>(r, t.addr() + off) = 0;
    }
}

// Puts a ball-type record at rest height with no speed or spin, leaving its x and z alone. Balls
// other than the match ball stop at the check below and never touch the shared match state.
void reset_ball_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_ball_motion);
    const ball_record b = r.arg<ball_record>();
    b.state() = 1;
    b.total_speed() = 0.0f;
    b.speed() = 0.0f;
    b.vel_y() = 0.0f;
    b.carry() = 0.0f;
    b.kicker() = 0;
    b.spin_rate() = 0;
    b.dip() = 0;
    b.curve_spin() = 0;
    b.flags_a() &= ~flight_a::landing_tracked;
    b.flags_b() &= ~flight_b::aftertouch_when_possessed;
    b.y() = rest_height;
    b.gravity() = rest_gravity;
    b.drag() = rest_deceleration;
    if (!is_match_ball(b)) {
        return;
    }
    b.flags_b() |= flight_b::rebuild_path;
    // Practice mode with drill 0 in phase 0 restarts the drill from wherever the ball was reset.
    // The restart reads the ball's x and z, which this routine has not changed.
    if (kernel::ram::match_mode(rdram) == practice_mode && ram::practice_drill(rdram) == 0 && play_phase(r) == 0) {
        restart_practice_drill_at_ball(r);
    }
}

} // namespace

namespace ball_flight {

// Turns the ball's present spot into the restart point of the drill.
void restart_practice_drill_at_ball(const routine& r) {
    uint8_t* rdram = r.rdram();
    const ball_record b = match_ball_record(r);
    r.call(fn::reset_play_state);
    b.drill_restart() = -1;
    kernel::ram::match_scene_mode(rdram) = practice_restart_phase;
    ::us::ram::restart_phase(rdram) = practice_restart_phase;
    // Stored before the restart-spot call, which takes no arguments and so can get the phase and
    // the position only from ram. Fractions are dropped towards zero.
    b.drill_z() = static_cast<int16_t>(trunc_w(b.z().get()));
    b.drill_x() = static_cast<int16_t>(trunc_w(b.x().get()));
    r.call(fn::set_restart_spot_for_phase);
    r.call(fn::set_result_marker_sprite, 1u);
}

} // namespace ball_flight

routine_table possession_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(record_possession_change),
        US_ROUTINE(clear_team_possession_words),
        US_ROUTINE(clear_ball_holder_state),
        US_ROUTINE(clear_designated_receivers),
        US_ROUTINE(clear_team_pass_words),
        US_ROUTINE(release_ball_keep_request_role),
        US_ROUTINE(release_ball_from_player),
        US_ROUTINE(give_ball_to_player),
        US_ROUTINE(reset_ball_motion),
    };
    return {match_motion_section, table};
}

} // namespace us::match
