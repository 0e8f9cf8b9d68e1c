// Challenges a contact window makes on an opponent, by the contact's kind: trips, pushes, shoulder
// duels, knock-downs of the ball holder, the foul decisions they raise and the controller rumble
// both players feel.
#include <cmath>

#include "contests_access.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace contests;

constexpr float half_pi = 1.5707964f;
constexpr float quarter_pi = 0.7853982f;
constexpr uint16_t has_ball = 0x40;         // figure +0xE8
// Set on the challenger by trip_figure and push_figure_over; while it stands,
// func_801D3558_ovl_25D3D0 returns before changing anything.
constexpr uint16_t challenge_made = 0x2000; // figure +0xE8
constexpr uint16_t move_done = 0x8000;      // figure +0xE6
constexpr uint16_t tackle_from_behind_sequence = 4;
constexpr uint16_t stumble_sequence = 32;
constexpr uint16_t action_shoulder_duel = 74;

bool fouls_off(const routine& r) { return ram::fouls_off(r.rdram()) != 0; }
bool step_random_bit(const routine& r, uint16_t bit) { return (ram::step_random(r.rdram()) & bit) != 0; }
// Reads the ball anew on each call, so a test placed after foul() sees the flags that call left
// behind.
uint16_t foul_flags(const routine& r) { return ball(r).foul_flags(); }
uint32_t side_bit(const routine& r, const match_figure& f) { return team_of(r, f).flags_ea4() & 0x1; }

void run_sequence(const routine& r, const match_figure& f) { r.call(fn::run_ball_holder_move_sequence, f.addr()); }
void lose_ball(const routine& r, const match_figure& f) { r.call(fn::knock_ball_away, f.addr()); }
void foul(const routine& r, const match_figure& c, const match_figure& t, uint32_t code) {
    r.call(fn::decide_foul, c.addr(), t.addr(), code);
}
// Takes the target first and the challenger second, the reverse of foul(). In mode 0 a zero result
// raises no foul, and any other value is passed on as the foul code itself.
uint32_t grade_from_behind(const routine& r, const match_figure& t, const match_figure& c, uint32_t mode) {
    return r.call(fn::grade_challenge_from_behind, t.addr(), c.addr(), mode);
}
// The level is the highest kick_power still accepted, so level 1, used by the tackles, admits
// every figure that level 0, used by poke, admits.
bool guarding(const routine& r, const match_figure& f, uint32_t level) {
    return r.call(fn::is_figure_guarding_level, f.addr(), level) != 0;
}
// The challenger goes down here, not the target, who gets the rumble and the marks
// fall_over_figure leaves on him.
void fall_over(const routine& r, const match_figure& c, const match_figure& t) {
    r.call(fn::fall_over_figure, c.addr(), t.addr());
    rumble(r, t, 10, 1);
}
void trip_sideways(const routine& r, const match_figure& c, const match_figure& t, float d) {
    r.call(fn::trip_figure_sideways, c.addr(), t.addr(), d);
    rumble(r, t, 10, 2);
}
// Pushes and trips by a fouled player who keeps the ball leave him on his feet while fouls are off.
bool falls_over_with_fouls_off(const routine& r, const match_figure& t) {
    // True sends the challenger down in charge and side_tackle, and lets push_figure_over keep
    // move_done after a refused push.
    return fouls_off(r) && (t.flags_e8() & has_ball) != 0;
}

// Leaves action_half(0), the sequence number, to the caller, who has to fill it before
// run_sequence.
void fall_down(const routine& r, const match_figure& c, const match_figure& t) {
    set_action(r, t, action_fall);
    clear_marked_holder(r, t);
    t.action_half(1) = 1;
    t.action_params(4) = c.addr();
}

// Kind 1: a poke at the ball.
void poke(const routine& r, const match_figure& c, const match_figure& t, uint32_t bonus) {
    // Takes back the bit the dispatcher set just before, so a poke does not leave the challenger's
    // move marked as done.
    c.control_flags() &= static_cast<uint16_t>(~move_done);
    // trip_figure raises its own foul when the target has the ball, so this path returns before
    // the decisions below could add a second one.
    if (guarding(r, c, 0)) {
        r.call(fn::trip_figure, c.addr(), t.addr());
        rumble(r, c, 10, 2);
        rumble(r, t, 10, 2);
        return;
    }
    const match_ball b = ball(r);
    bool angle_check = false;
    // A holder is judged by the angle alone. So is a target who touched the ball last, if it is
    // below 10 and within 15 of him; otherwise hitting him raises a foul without grading. Any
    // other target raises none here.
    if (b.holder() == t.addr()) {
        angle_check = true;
    } else if (b.last_touch() == t.addr() && b.kick_type() != 3) {
        if (b.possessor() == t.addr()) {
            b.possessor() = 0;
        }
        if (b.pos_y() < 10.0f && t.ball_distance() < 15.0f) {
            angle_check = true;
        } else {
            foul(r, c, t, (2 | side_bit(r, c)) | bonus);
        }
    }
    if (angle_check) {
        if (const uint32_t w = grade_from_behind(r, t, c, 0); w != 0) {
            foul(r, c, t, w | bonus);
        }
    }
    // Read after the foul decisions above, so that a foul they flag doubles the rumble value from
    // 10 to 20.
    const int32_t k = foul_flags(r) != 0 ? 20 : 10;
    const bool fell = r.call(fn::knock_down_ball_holder, c.addr(), t.addr(), uint32_t{foul_flags(r)}) != 0;
    rumble(r, t, k, fell ? 0 : 1);
    rumble(r, c, k, 1);
    lose_ball(r, t);
}

// Kinds 2 and 9: a shoulder charge or a sliding tackle.
void charge(const routine& r, const match_figure& c, const match_figure& t, uint8_t kind, uint32_t bonus) {
    if (falls_over_with_fouls_off(r, t)) {
        fall_over(r, c, t);
        return;
    }
    // The result picks who goes down: 2 the challenger, 1 the target by a sideways trip. Anything
    // else leads to the guarding test and then the full tackle.
    const uint32_t n = r.call(fn::resolve_body_contest, t.addr(), c.addr());
    const float d = wrapped_difference(r, c.facing(), t.facing());
    if (n == 2) {
        fall_over(r, c, t);
        return;
    }
    if (n == 1 || guarding(r, c, 1)) {
        trip_sideways(r, c, t, d);
        return;
    }
    // Kind 9 always asks for a foul decision here, while kind 2 does so only when the grading
    // returns nonzero.
    if (kind == 9) {
        foul(r, c, t, (side_bit(r, c) != 0 ? 3 : 2) | bonus);
    } else if (const uint32_t w = grade_from_behind(r, t, c, 0); w != 0) {
        foul(r, c, t, w | bonus);
    }
    const int32_t k = foul_flags(r) != 0 ? 20 : 10;
    fall_down(r, c, t);
    bool commentary = true;
    if (std::fabs(d) > half_pi) {
        t.action_half(0) = 4;
        rumble(r, t, k, 0);
    } else if (const uint32_t roll = random_below(r, 7); roll >= 2 && foul_flags(r) == 0) {
        // Reached on rolls 2 to 6, five in seven, when no foul is flagged. The cue goes out here,
        // so commentary is dropped to keep the block below from requesting another.
        t.action_half(0) = 0;
        r.call(fn::request_cue_checked, ram::clean_tackle_cue);
        rumble(r, t, k, 1);
        commentary = false;
    } else {
        // Roll 0 gives 2 and the rest give 3: that is roll 1 alone when no foul is flagged, but
        // rolls 1 to 6 when one is.
        t.action_half(0) = static_cast<int16_t>(roll == 0 ? 2 : 3);
        rumble(r, t, k, 0);
    }
    if (commentary && foul_flags(r) == 0) {
        if (!step_random_bit(r, 0x4)) {
            r.call(fn::request_team_change_cue, c.addr(), t.addr());
        } else {
            r.call(fn::request_cue_checked, ram::clean_tackle_cue);
        }
    }
    run_sequence(r, t);
    lose_ball(r, t);
    // Both ball searches in the contest selection give up while this bit is set, so clearing it
    // lets them consider the knocked ball again.
    ball(r).flags_a() &= ~0x200u;
}

// Kind 10: a tackle from the side.
void side_tackle(const routine& r, const match_figure& c, const match_figure& t, uint32_t bonus) {
    // This kind has neither a body contest nor a grading: a target who gets past the two early
    // exits falls, and a foul decision always follows.
    if (falls_over_with_fouls_off(r, t)) {
        fall_over(r, c, t);
        return;
    }
    const float d = wrapped_difference(r, c.facing(), t.facing());
    if (guarding(r, c, 1)) {
        trip_sideways(r, c, t, d);
        return;
    }
    fall_down(r, c, t);
    t.action_half(0) = 9;
    t.action_float(2) = c.facing().get();
    t.action_float(3) = c.facing().get();
    lose_ball(r, t);
    foul(r, c, t, (2 | side_bit(r, c)) | bonus);
    run_sequence(r, t);
    rumble(r, t, 20, 0);
}

// Runs one challenge by c on t, reached from resolve_contact_challenge. It marks both figures
// first, then picks the handler by the kind in the contact parameters; a kind without a case
// leaves just those marks and the cleared kicker.
void func_801D3558_ovl_25D3D0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801D3558_ovl_25D3D0);
    const auto [c, t, p] = r.args<match_figure, match_figure, contact_params>();
    if ((c.flags_e8() & challenge_made) != 0) {
        return;
    }
    c.control_flags() |= move_done;
    c.flags_c0() |= 0x200u;
    // resolve_contact_challenge turns away a figure with this bit, so the challenger starts
    // nothing more through it until the bit is cleared.
    c.flags_c4() |= 0x20u;
    t.flags_c0() |= 0x200u;
    // Worked out before the handlers run, because they knock the ball away and the foul code still
    // has to count the target as holder. Action 37 counts the same.
    const uint32_t bonus = (t.flags_e8() & has_ball) != 0 || t.action_id() == 37 ? 0x80 : 0;
    const match_ball b = ball(r);
    // contact_accepted refuses every contact while a kicker is set; a challenged kicker is dropped
    // and no longer blocks them.
    if (b.kicker() == t.addr()) {
        b.kicker() = 0;
    }
    switch (const uint8_t kind = p.kind()) {
    case 1:
        poke(r, c, t, bonus);
        break;
    case 2:
        r.call(fn::request_sound_if_nonzero, uint32_t{550});
        charge(r, c, t, kind, bonus);
        break;
    case 9:
        charge(r, c, t, kind, bonus);
        break;
    case 4:
        r.call(fn::deflect_ball_down, c.addr());
        break;
    case 8:
        r.call(fn::push_figure_over, c.addr(), t.addr());
        break;
    case 10:
        side_tackle(r, c, t, bonus);
        break;
    case 32: {
        r.call(fn::rumble_controlled_player, c.addr(), 10, 1);
        r.call(fn::rumble_controlled_player, t.addr(), 10, 1);
        const bool won = r.call(fn::win_shoulder_duel, c.addr(), t.addr()) != 0;
        // Whoever loses enters the duel action and keeps the winner's address in parameter 0.
        const match_figure loser = won ? t : c;
        set_action(r, loser, action_shoulder_duel);
        loser.action_params(0) = (won ? c : t).addr();
        break;
    }
    default:
        break;
    }
}

// Picks how the holder falls. The result is 0 only for rolls 0 to 2 with no foul flagged, and poke
// turns it into the last rumble argument.
void knock_down_ball_holder(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::knock_down_ball_holder);
    const auto [c, h, f] = r.args<match_figure, match_figure, uint16_t>();
    fall_down(r, c, h);
    // A holder facing within 45 degrees of the challenger's direction and nearly standing still
    // gets one of two fixed falls, whatever f says.
    if (std::fabs(wrapped_difference(r, c.facing(), h.facing())) < quarter_pi && h.speed() < 1.0f) {
        h.action_half(0) = static_cast<int16_t>(step_random_bit(r, 0x1) ? stumble_sequence : tackle_from_behind_sequence);
        run_sequence(r, h);
        r.ret(1);
        return;
    }
    // Drawn before the stumble test, so this draw is used up even when the stumble is chosen.
    const uint32_t roll = random_below(r, 6);
    if (r.call(fn::try_stumble_sequence, h.addr()) != 0) {
        r.ret(1);
        return;
    }
    bool fell = true;
    // With a foul flagged the six rolls split evenly: 0 to 2 give sequence 3, and 3 to 5 give
    // sequence 2.
    if (f != 0) {
        h.action_half(0) = static_cast<int16_t>(roll < 3 ? 3 : 2);
    } else if (roll < 3) {
        static constexpr int16_t sequences[] = {0, 27, 5};
        h.action_half(0) = sequences[roll];
        if (roll == 1) {
            r.call(fn::turn_fallen_figure_aside, c.addr(), h.addr());
        }
        fell = false;
    } else {
        if ((h.flags_f2() & 0x1000) == 0) {
            r.call(fn::request_team_change_cue, c.addr(), h.addr());
        }
        h.action_half(0) = static_cast<int16_t>(roll == 3 ? 2 : 3);
    }
    run_sequence(r, h);
    r.ret(fell ? 1 : 0);
}

// The random bit is stepped only for a figure that passes both the size and the speed test. On 1
// the sequence number has been written; on 0 nothing has changed.
void try_stumble_sequence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_stumble_sequence);
    const match_figure f = r.arg<match_figure>();
    if (f.body_size() < 17.0f && f.speed() > 2.0f && step_random_bit(r, 0x1)) {
        f.action_half(0) = stumble_sequence;
        r.ret(1);
        return;
    }
    r.ret(0);
}

// Unlike fall_down, this leaves the marked holder alone. The ball goes off around the facing of
// its last toucher, not that of the challenger.
void knock_down_and_loose_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::knock_down_and_loose_ball);
    const auto [c, v] = r.args<match_figure, match_figure>();
    set_action(r, v, action_fall);
    v.action_half(1) = 1;
    v.action_half(0) = 2;
    v.action_params(4) = c.addr();
    const match_figure toucher = r.view<match_figure>(ball(r).last_touch());
    const float spread = r.call<float>(fn::get_random_scaled, 11);
    const auto direction =
        static_cast<float>(static_cast<double>(toucher.facing() + spread) - ram::knock_spread(rdram));
    r.call(fn::launch_ball_random_elevation, c.addr(), direction, 1.8f);
    // Written after the launch, so that 4 stands whatever kick type the launch leaves.
    ball(r).kick_type() = 4;
    run_sequence(r, v);
}

// Both trips: the marked holder cleared and, when the victim has the ball, a foul of severity 2
// with no injury check and the card level raised.
void trip_start(const routine& r, const match_figure& c, const match_figure& v) {
    clear_marked_holder(r, v);
    if ((v.flags_e8() & has_ball) != 0) {
        lose_ball(r, v);
        // 0xC2 is 0x80 + 0x40 + 2, so it already contains the bit the dispatcher passes to other
        // handlers as bonus.
        foul(r, c, v, 0xC2);
    }
}

void trip_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::trip_figure);
    const auto [c, v] = r.args<match_figure, match_figure>();
    trip_start(r, c, v);
    // Closes the challenger to further challenges while the flag stands; trip_figure_sideways does
    // not set it.
    c.flags_e8() |= challenge_made;
    set_action(r, v, action_fall);
    v.action_half(1) = 1;
    v.action_params(4) = c.addr();
    static constexpr int16_t sequences[] = {0, 27, 5};
    const uint32_t roll = random_below(r, 3);
    // The roll indexes a table of three, so a value of 3 or more stops here instead of reading
    // past its end.
    if (roll >= 3) {
        r.fatal("a draw below 3 gave %u\n", roll);
    }
    v.action_half(0) = sequences[roll];
    if (roll == 1) {
        r.call(fn::turn_fallen_figure_aside, c.addr(), v.addr());
    }
    run_sequence(r, v);
}

void trip_figure_sideways(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::trip_figure_sideways);
    const auto [c, v, d] = r.args<match_figure, match_figure, float>();
    trip_start(r, c, v);
    set_action(r, v, action_fall);
    v.action_half(0) = 13;
    v.action_params(4) = c.addr();
    float turn = v.facing();
    // A difference of 2.0 turns the victim by +0.785 and -2.0 by -0.785, while 1.0 is within a
    // quarter turn and keeps his own facing.
    if (std::fabs(d) > half_pi) {
        turn += d > 0.0f ? quarter_pi : -quarter_pi;
    }
    v.action_float(2) = turn;
    v.action_float(3) = turn;
    run_sequence(r, v);
}

bool centre_on_negative_side(const routine& r, const match_figure& v) {
    const float towards = r.call<float>(fn::get_angle_to_point, v.pos_z().get(), v.pos_x().get(), 0.0f, 0.0f);
    return wrapped_difference(r, v.facing(), towards) < 0.0f;
}

void push_figure_over(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::push_figure_over);
    const auto [c, v] = r.args<match_figure, match_figure>();
    if ((c.flags_c4() & 0x4000) != 0) {
        return;
    }
    // Set before the outcome is known, so a refused push also uses up the attempt until the bit is
    // cleared.
    c.flags_c4() |= 0x4000u;
    // All five tests have to pass, in this order: a nonzero grade ends the push before the ball
    // challenge is even resolved.
    const bool pushed = grade_from_behind(r, v, c, 1) == 0 &&
                        r.call(fn::resolve_ball_challenge, v.addr(), c.addr(), uint32_t{5}) == 2 &&
                        (v.flags_e8() & has_ball) == 0 && (v.flags_c4() & 0x8000) == 0 &&
                        ram::recorded_kicker(rdram) != v.addr();
    if (!pushed) {
        if (!falls_over_with_fouls_off(r, v)) {
            c.control_flags() &= static_cast<uint16_t>(~move_done);
        }
        return;
    }
    rumble(r, c, 10, 1);
    rumble(r, v, 10, 1);
    c.flags_e8() |= challenge_made;
    set_action(r, v, action_fall);
    v.action_params(4) = c.addr();
    r.call(fn::mirror_figure_towards, c.addr(), v.addr());
    if (v.speed() > 2.0f || ball(r).holder() == 0) {
        v.action_half(0) = 5;
    } else if (!step_random_bit(r, 0x1)) {
        v.action_half(0) = 7;
    } else {
        v.action_half(0) = 6;
        // Near the edges, the direction of the centre replaces the choice mirror_figure_towards
        // made from the challenger's position.
        if (std::fabs(v.pos_z()) > 469.0f || std::fabs(v.pos_x()) > 311.0f) {
            r.call(fn::clear_model_flag_0x10, v.addr());
            if (centre_on_negative_side(r, v)) {
                r.call(fn::set_model_flag_0x10, v.addr());
            }
        }
        // Read only now, since the calls above can still change the model's flags and the turn has
        // to match their final state.
        const bool mirrored = model_bits::mirrored::get(r.view<match_model>(v.model()).flags());
        const double turn = mirrored ? ram::push_turn_mirrored(rdram) : ram::push_turn_plain(rdram);
        v.action_float(3) = static_cast<float>(static_cast<double>(v.facing()) + turn);
    }
    run_sequence(r, v);
    r.call(fn::request_support_cue, v.addr());
}

// f is the one who falls; o stays up and records him as contact partner.
void fall_over_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fall_over_figure);
    const auto [f, o] = r.args<match_figure, match_figure>();
    start_fall(r, f, 4);
    o.contact_partner() = f.addr();
    o.flags_e8() |= 0x8000;
    run_sequence(r, f);
}

// The flag is cleared first so that an earlier state cannot survive. With a facing of 1.0, a
// positive difference makes action_float(3) about 0.215 and any other about 1.785.
void turn_fallen_figure_aside(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_fallen_figure_aside);
    const auto [c, v] = r.args<match_figure, match_figure>();
    const float d = wrapped_difference(r, c.heading(), v.facing());
    r.call(fn::clear_model_flag_0x10, v.addr());
    if (d > 0.0f) {
        r.call(fn::set_model_flag_0x10, v.addr());
        v.action_float(3) = v.facing() - quarter_pi;
    } else {
        v.action_float(3) = v.facing() + quarter_pi;
    }
    v.action_float(2) = v.facing().get();
}

void mirror_figure_towards(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mirror_figure_towards);
    const auto [o, f] = r.args<match_figure, match_figure>();
    r.call(fn::clear_model_flag_0x10, f.addr());
    const float towards = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), o.pos_z().get(),
                                        o.pos_x().get());
    if (wrapped_difference(r, f.facing(), towards) > 0.0f) {
        r.call(fn::set_model_flag_0x10, f.addr());
    }
}

void is_figure_guarding_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_figure_guarding_level);
    const auto [f, level] = r.args<match_figure, uint16_t>();
    // A figure that fails the control-state check still counts as free when bit 0x10000 is clear.
    const bool free_to_guard =
        r.call(fn::check_player_control_state, f.addr()) != 0 || (f.flags_c0() & 0x10000) == 0;
    r.ret((f.control_flags() & 0x4000) != 0 && free_to_guard && f.kick_power() <= level ? 1 : 0);
}

void win_shoulder_duel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::win_shoulder_duel);
    const auto [a, o] = r.args<match_figure, match_figure>();
    const auto biased = [&r](const match_figure& f) {
        return r.call<float>(fn::compute_player_rating_biased, f.addr(), uint32_t{player_of(r, f).byte(0x26)},
                             uint32_t{0x40});
    };
    // Truncation favours the challenger: trailing by 0.9 becomes 0 and wins outright.
    const int32_t d = trunc_w(biased(a) - biased(o));
    if (d >= 0) {
        r.ret(1);
        return;
    }
    // When behind, the chance is 10 in 10 - d: d = -5 gives 10 in 15 and d = -10 gives 10 in 20,
    // so it shrinks but never reaches zero.
    r.ret(random_below(r, static_cast<uint32_t>(10 - d)) < 10 ? 1 : 0);
}

} // namespace

routine_table contest_challenge_routines() {
    // Static, so the entries outlive this call and the returned table can refer to them.
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_801D3558_ovl_25D3D0),
        US_ROUTINE(knock_down_ball_holder),
        US_ROUTINE(try_stumble_sequence),
        US_ROUTINE(knock_down_and_loose_ball),
        US_ROUTINE(trip_figure),
        US_ROUTINE(trip_figure_sideways),
        US_ROUTINE(push_figure_over),
        US_ROUTINE(fall_over_figure),
        US_ROUTINE(turn_fallen_figure_aside),
        US_ROUTINE(mirror_figure_towards),
        US_ROUTINE(is_figure_guarding_level),
        US_ROUTINE(win_shoulder_duel),
    };
    return {match_player_section, table};
}

} // namespace us::match
