// What happens when the ball enters the contact window the contest chose: by the window's kind a
// first touch that takes the ball, a tackle on the holder, a strike, a keeper's catch, parry or
// punch, or one of the special touches; each changes possession, launches the ball, starts
// actions, sets the kick type and asks for sounds, cues and rumble, and the shared tail stamps
// the touch. With it the helpers only the contact handler uses: the rumble by ball speed, the
// trap and control tests, the repeated-challenge foul, the strike refused at the goal line, the
// ball nudged ahead and the shot and strike sounds.
#include <algorithm>
#include <cmath>

#include "../contests/contests_access.hpp"
#include "../match_access.hpp"
#include "kick_access.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using kicks::player_of;
using kicks::random_below;

// A figure carrying this bit makes handle_contact_entry return before it has changed anything.
constexpr uint32_t touched_this_frame = 0x200;   // figure +0xC0
constexpr uint16_t challenge_made = 0x2000;      // figure +0xE8
constexpr uint16_t runs_offside_check = 0x200;   // figure +0xE8
// The handler sets this bit before the body runs; kind 8 and a shoulder challenge that comes to
// nothing clear it again.
constexpr uint16_t move_done = 0x8000;           // figure +0xE6
constexpr uint32_t contact_handled = 0x400000;   // figure +0xC8
constexpr uint32_t touch_stamp = 0x20;           // figure +0xC4
constexpr uint32_t no_holder_push = 0x4000;      // figure +0xC4
constexpr uint32_t strike_foot = 0x20000000;     // figure +0xC4
constexpr uint32_t strike_unmirrored = 0x40000000;
constexpr uint32_t strong_strike = 0x80000000;
constexpr uint32_t ball_blocked = 0x8;           // ball +0x60
// A mask of three bits. has() asks for a nonzero overlap, so one of them is enough to count the
// ball as spinning.
constexpr uint32_t ball_spinning = 0x70;         // ball +0x60
constexpr uint32_t ball_struck = 0x2;            // ball +0x64
constexpr uint16_t frame_contact_bit = 0x400;    // ram::play_state
constexpr uint16_t shot_flags_cleared = 0x3;     // ram::shot_flags
constexpr uint16_t held_ball_shot = 0x1;         // ram::shot_flags
constexpr uint16_t request_shot = 0x8;           // figure +0x10A
constexpr uint16_t request_lob = 0x4;
constexpr uint16_t request_plain = 0x1;
constexpr uint16_t request_passes = 0xC000;
// For a 16-bit request, being no larger than this is the same as having neither bit of
// request_passes. first_time_strike uses the comparison and running_strike the mask, for one and
// the same condition.
constexpr uint16_t sequence_requests = 0x3FFF;
// Squad member word +0: the strike and tackle traits.
constexpr uint32_t trait_first_time = 0x40;
constexpr uint32_t trait_placed_shot = 0x80;
constexpr uint32_t trait_power_shot = 0x100;
constexpr uint32_t trait_volley = 0x200;
constexpr uint32_t trait_sure_touch = 0x400;
constexpr uint32_t trait_strong_holder = 0x800;
constexpr uint16_t kick_type_teammate_pass = 24;
// Highest kind handed to contact_body. A new kind above it needs this raised as well as a case of
// its own, or its body will not run.
constexpr uint8_t last_contact_kind = 46;
constexpr uint16_t action_stand = 3;
constexpr uint16_t action_fall = 26;
constexpr uint16_t action_keep_ball = 78;
constexpr uint16_t action_evade = 128;
constexpr uint16_t action_kick = 7;
constexpr int16_t event_code = 10;
constexpr float event_value = 10.0f;
constexpr float half_pi = 1.5707964f;
constexpr uint16_t min_strike_steps = 5;
constexpr uint32_t challenge_window_frames = 120;
// The ball-control rating: squad member byte +0x28 in the touch situation.
constexpr uint32_t control_rating_byte = 0x28;
constexpr uint32_t control_rating_situation = 0x100;

// Sounds: {ordinary, the alternative of the match modes that have one}.
struct sound_pair {
    uint16_t a, b;
};
constexpr sound_pair sound_catch{522, 609}, sound_gather{521, 608}, sound_keeper_move{567, 0}, sound_parry{523, 610},
    sound_shot{534, 527};
constexpr uint16_t sound_tackle = 558, sound_dive_touch = 551, sound_lofted = 535, sound_kept = 552,
                   sound_flicked = 557, sound_struck = 528, sound_touched = 532, sound_strike = 536;

// True when at least one of the bits is set, not when all are; pass a single bit where an exact
// test is meant.
bool has(uint32_t word, uint32_t bits) { return (word & bits) != 0; }
uint32_t traits(const routine& r, const match_figure& f) { return player_of(r, f).skill_flags(); }
uint16_t steps(const routine& r) { return ball(r).steps_since_kick(); }
float pan(const routine& r) { return ball(r).screen_x(); }
bool asks(const routine& r, recomp::fn_addr routine_, const match_figure& f) { return r.call(routine_, f.addr()) != 0; }
void run(const routine& r, recomp::fn_addr routine_, const match_figure& f) { r.call(routine_, f.addr()); }
void kick_type(const routine& r, uint16_t t) { ball(r).kick_type() = t; }
void rumble(const routine& r, const match_figure& f, uint16_t strength, uint16_t mode) {
    r.call(fn::rumble_player_controller, f.addr(), uint32_t{strength}, uint32_t{mode});
}
void sound(const routine& r, sound_pair s) { r.call(fn::request_mode_dependent_sound, uint32_t{s.a}, uint32_t{s.b}); }
void pan_sound(const routine& r, uint16_t id) { r.call(fn::request_sound_with_pan, uint32_t{id}, pan(r)); }
void pan_sound(const routine& r, sound_pair s) {
    r.call(fn::request_mode_dependent_sound_with_pan, uint32_t{s.a}, uint32_t{s.b}, pan(r));
}
void plain_sound(const routine& r, uint16_t id) { r.call(fn::request_sound_if_nonzero, uint32_t{id}); }
void event(const routine& r) { r.call(fn::start_focus_speed_limit, int32_t{event_code}, event_value); }
// Adds one to a halfword in the team record. The count is 16 bits wide and goes from 65535 back to
// 0.
void team_count(const routine& r, const match_figure& f) {
    const mem_ref<uint16_t> count = r.span<uint16_t>(f.team() + 0xEE6, 1)[0];
    count = static_cast<uint16_t>(count + 1);
}
// Address 0 stands for no figure and gives false before the record is viewed, so callers may pass
// an empty last toucher.
bool same_team(const routine& r, const match_figure& f, uint32_t other) {
    return other != 0 && r.view<match_figure>(other).team() == f.team();
}
// The direction routine is called only when a shot is requested, as the bit test comes first.
bool heads_for_attack(const routine& r, const match_figure& f) {
    return has(f.button_events(), request_shot) && asks(r, fn::check_heading_towards_attack, f);
}
// The challenger F meets the holder H from the front: the direction from F to H lies at least a
// quarter turn off H's facing.
bool from_the_front(const routine& r, const match_figure& f, const match_figure& h) {
    const float to_holder = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), h.pos_z().get(),
                                          h.pos_x().get());
    return r.call<float>(fn::get_abs_angle_difference, to_holder, h.facing().get()) >= half_pi;
}
double rom_double(const routine& r, const global<double>& g) { return g(r.rdram()); }
float random_scaled(const routine& r, int32_t n) { return r.call<float>(fn::get_random_scaled, n); }

// The move sequence routine is handed only the figure, so the value has to be in its first action
// halfword before the call.
void start_sequence(const routine& r, const match_figure& f, int16_t value) {
    f.action_half(0) = value;
    run(r, fn::run_ball_holder_move_sequence, f);
}

// The figure takes the ball: held, placed ahead along its facing, and the plan after a gain.
void gain(const routine& r, const match_figure& f) {
    run(r, fn::give_ball_to_player, f);
    r.call(fn::measure_ball_offset_ahead_of_figure, f.addr(), f.facing().get());
    run(r, fn::func_8024ED6C_ovl_4A9360, f);
}
void take_control(const routine& r, const match_figure& f) {
    r.call(fn::switch_control_to_next_player, f.addr(), 0u);
}

// A touch that gets away: the ball flicked on near the facing at about the figure's speed.
void miscue(const routine& r, const match_figure& f, const global<double>& spread, float bonus) {
    const float direction = static_cast<float>(f.facing() + random_scaled(r, 11) - rom_double(r, spread));
    const float limit = f.speed() + bonus + r.call<float>(fn::get_random_signed_fraction, int32_t{1});
    r.call(fn::launch_ball_random_elevation_capped, f.addr(), direction, limit);
    kick_type(r, 31);
    run(r, fn::start_trailing_team_watch, f);
    event(r);
}

// The strike sound, and the foot and side the strike is taken with.
void strike_set_up(const routine& r, const match_figure& f) {
    run(r, fn::request_strike_sound, f);
    f.flags_c4() |= strike_foot;
    if (!model_bits::mirrored::get(r.view<match_model>(f.model()).flags())) {
        f.flags_c4() |= strike_unmirrored;
    }
}

// A keeper's save that leaves the ball loose.
void parry_end(const routine& r, const match_figure& f) {
    kick_type(r, 16);
    sound(r, sound_parry);
    sound(r, sound_keeper_move);
    run(r, fn::start_holder_watch, f);
}

// The keeper's first steps of every save: his rating event, the rumble by the ball's speed and
// the team's save count.
void keeper_save(const routine& r, const match_figure& f) {
    run(r, fn::tally_team_event_for_trait_holder, f);
    run(r, fn::rumble_by_ball_speed, f);
    team_count(r, f);
}

// Kinds 0 and 7: a trap.
void trap(const routine& r, const match_figure& f) {
    r.call(fn::set_camera_distance_override);
    const match_ball b = ball(r);
    // Holder and possessor are copied before anything is called, so the branches below go by the
    // state at the moment of contact even after the calls change the ball record.
    const uint32_t holder = b.holder();
    const uint32_t possessor = b.possessor();
    if (holder == 0) {
        if (possessor != 0) {
            rumble(r, f, 10, 1);
            set_action(r, r.view<match_figure>(possessor), action_stand);
            gain(r, f);
            event(r);
        } else if (asks(r, fn::ball_escapes_receiver, f)) {
            run(r, fn::deflect_ball_off_player, f);
            event(r);
        } else if (!asks(r, fn::is_fast_ball_miscontrolled, f)) {
            gain(r, f);
            event(r);
        } else {
            miscue(r, f, ram::trap_miscue_spread, 0.0f);
        }
        return;
    }
    const match_figure h = r.view<match_figure>(holder);
    if (same_team(r, f, holder)) {
        set_action(r, h, action_stand);
        r.call(fn::mirror_figure_towards, f.addr(), h.addr());
        gain(r, f);
        take_control(r, f);
        event(r);
        return;
    }
    rumble(r, f, 10, 1);
    rumble(r, h, 10, 1);
    const uint32_t duel = r.call(fn::resolve_ball_challenge, possessor, f.addr(), 0u);
    set_action(r, h, action_fall);
    h.action_params(4) = f.addr();
    // Read once and kept, because bit 0 is used twice: here for the way the holder falls, 27 when
    // clear and 1 when set, and further down for whether the ball is knocked loose. Both must see
    // the same value.
    const uint16_t step_random = ram::step_random(r.rdram());
    if (!has(step_random, 0x1)) {
        h.action_half(0) = 27;
        r.call(fn::turn_fallen_figure_aside, f.addr(), h.addr());
    } else {
        h.action_half(0) = 1;
    }
    r.call(fn::mirror_figure_towards, f.addr(), h.addr());
    // From the front there is no foul test, and so such a challenge does not add to the
    // repeated-challenge count. A duel result of 2 sends the ball along the holder's facing; with
    // another result the challenger takes it.
    if (from_the_front(r, f, h)) {
        if (duel == 2) {
            run(r, fn::start_team_keeps_ball_watch, f);
            r.call(fn::launch_ball_random_elevation, f.addr(), h.facing().get(), 1.5f);
        } else {
            // These are the steps of gain() written out, because the ball's height may have to be
            // set between giving the ball and measuring its offset.
            run(r, fn::give_ball_to_player, f);
            if (ram::start_signal(r.rdram()) == 6) {
                b.pos_y() = 1.4f;
            }
            r.call(fn::measure_ball_offset_ahead_of_figure, f.addr(), f.facing().get());
            run(r, fn::func_8024ED6C_ovl_4A9360, f);
            take_control(r, f);
        }
        // This is more than a question: the routine records the challenge and raises the count, so
        // it must be asked once per challenge.
        kick_type(r, 4);
    } else if (asks(r, fn::is_persistent_challenge_foul, f)) {
        r.call(fn::decide_foul, f.addr(), h.addr(), 1u);
        r.call(fn::knock_down_and_loose_ball, f.addr(), h.addr());
        rumble(r, f, 20, 1);
        // The ball is launched loose only if the duel result is not 2 and bit 0 is set. In the
        // other cases the holder just gets a move sequence and the ball is not launched.
        rumble(r, h, 20, 1);
    } else if (duel != 2 && has(step_random, 0x1)) {
        run(r, fn::start_team_keeps_ball_watch, f);
        start_sequence(r, h, 33);
        const float direction =
            static_cast<float>(h.facing() + random_scaled(r, 11) - rom_double(r, ram::tackle_knock_spread));
        r.call(fn::launch_ball_random_elevation, f.addr(), direction, 1.8f);
        kick_type(r, 4);
    } else {
        run(r, fn::start_team_keeps_ball_watch, f);
        // Reads back the fall chosen above. A random value of 0x11 left 1 there and has bit 4 set,
        // giving 33; 0x01 gives 29; 0x10 left 27 there and gives 30.
        const int16_t next = h.action_half(0) == 1 ? (has(step_random, 0x10) ? 33 : 29) : 30;
        start_sequence(r, h, next);
    }
    pan_sound(r, sound_tackle);
    event(r);
}

// Kind 1: a poke at the ball, then the ball taken if the touch holds.
void poke(const routine& r, const match_figure& f) {
    rumble(r, f, 10, 1);
    const match_ball b = ball(r);
    // A possessor without the ball in hold is knocked over without a duel. A holder first gets the
    // guarding test, and if that says yes he is tripped and the poke ends there, with no attempt
    // to take the ball.
    if (b.holder() == 0 && b.possessor() != 0) {
        const match_figure p = r.view<match_figure>(b.possessor());
        rumble(r, p, 10, 2);
        set_action(r, p, action_fall);
        start_sequence(r, p, 5);
    } else if (b.holder() != 0) {
        const match_figure h = r.view<match_figure>(b.holder());
        if (r.call(fn::is_figure_guarding_level, f.addr(), 0u) != 0) {
            r.call(fn::trip_figure, f.addr(), h.addr());
            rumble(r, h, 10, 2);
            event(r);
            return;
        }
        // The grade does double duty: 0 means no foul and skips the call, another value is passed
        // on to the foul decision.
        if (const uint32_t w = r.call(fn::grade_challenge_from_behind, h.addr(), f.addr(), 0u); w != 0) {
            r.call(fn::decide_foul, f.addr(), h.addr(), w);
        }
        // The foul flags are read from the ball only now, after the foul decision has run, and the
        // rumble mode depends on whether the holder fell.
        const bool fell = r.call(fn::knock_down_ball_holder, f.addr(), h.addr(), uint32_t{b.foul_flags()}) != 0;
        rumble(r, h, 10, fell ? 0 : 1);
    }
    // The possessor is read from the ball again here, not from a copy, so the test sees what the
    // calls above left. With a possessor still there the escape test is skipped and only the
    // control test remains.
    if (b.possessor() == 0 && asks(r, fn::ball_escapes_receiver, f)) {
        run(r, fn::deflect_ball_off_player, f);
        event(r);
        return;
    }
    if (asks(r, fn::is_ball_control_failed, f)) {
        miscue(r, f, ram::poke_miscue_spread, 1.0f);
        return;
    }
    run(r, fn::give_ball_to_player, f);
    run(r, fn::func_8024ED6C_ovl_4A9360, f);
    take_control(r, f);
    // The offset is measured along the heading here, where the trap uses the facing. In action 47
    // the angle held in the action's float is added to it.
    float a = f.heading();
    if (f.byte_130() == 47) {
        a += f.action_float(4);
    }
    r.call(fn::measure_ball_offset_ahead_of_figure, f.addr(), a);
    event(r);
}

// Kinds 5, 42 and 43: a first-time strike.
void first_time_strike(const routine& r, const match_figure& f, uint8_t kind, float d) {
    strike_set_up(r, f);
    const uint16_t request = f.button_events();
    if (heads_for_attack(r, f)) {
        run(r, fn::launch_ball_charged_lob, f);
    } else if (has(request, request_shot) && has(traits(r, f), trait_placed_shot) && request <= sequence_requests) {
        // Set ahead of the strike calls, so that the flag is already on the figure when they run.
        f.flags_c4() |= strong_strike;
        if (kind == 5) {
            r.call(fn::func_801C2378_ovl_25D3D0, f.addr(), d);
        } else if (kind == 43) {
            r.call(fn::strike_ball_placed, f.addr(), d);
        } else {
            r.call(fn::strike_ball_tuned, f.addr(), d);
        }
    } else if (kind == 42) {
        r.call(fn::strike_ball_tuned, f.addr(), d);
    } else {
        r.call(fn::strike_ball_placed, f.addr(), d);
    }
    // Written after the strike, so the kind's own type stands over one set by the routines above.
    // The other strikes keep the same order.
    kick_type(r, 8);
    ball(r).flags_b() |= ball_struck;
    run(r, fn::submit_contact_cue_792, f);
}

// Kind 6: the kick of the requested kick action at its contact frame. False when a flagged ball
// is touched too early in its flight.
bool kick_at_contact_frame(const routine& r, const match_figure& f, float d) {
    // Masking off bit 0 makes one comparison cover two values: the animation is looked up unless
    // the model's status is 2 or 3.
    if (f.action_id() == action_kick && (r.view<match_model>(f.model()).status() & ~1u) != 2) {
        // Action parameter 2 is the base of a table with six-byte entries, and the animation is
        // the halfword at offset 4 of an entry. Index 2 reads at base + 12 + 4 = base + 16.
        const uint32_t at = f.action_params(2) + 6 * uint32_t{static_cast<uint16_t>(f.action_half(2).get())} + 4;
        const uint16_t animation = r.span<uint16_t>(at, 1)[0];
        // An animation that is already the right one is left alone.
        if (f.animation() != animation) {
            r.call(fn::set_animation, f.addr(), uint32_t{animation});
        }
    }
    const match_ball b = ball(r);
    // A ball with one of the low three kick flags set has to have been under way for at least four
    // steps. On false the caller skips its tail, though the animation may already have been
    // changed above.
    if ((b.kick_flags() & 0x7) != 0 && steps(r) < 4) {
        return false;
    }
    // The handler cleared this bit at the start of the same contact, so after the kick it tells
    // whether the kicker was someone other than the possessor.
    if (b.possessor() != f.addr()) {
        ram::shot_flags(r.rdram()) |= held_ball_shot;
    }
    r.call(fn::func_801C2378_ovl_25D3D0, f.addr(), d);
    return true;
}

// Kind 18: a catch, or the ball pushed aside when it cannot be held.
void catch_or_push_aside(const routine& r, const match_figure& f) {
    run(r, fn::tally_team_event_for_trait_holder, f);
    team_count(r, f);
    sound(r, sound_keeper_move);
    const match_ball b = ball(r);
    // A spinning ball is cleared at once, before the contest is asked. No kick type is needed
    // here, as the clearance sets 16 itself, and this path starts no holder watch.
    if (has(b.flags_a(), ball_spinning)) {
        run(r, fn::clear_ball_averaged_direction, f);
        return;
    }
    // The contest must be won and speed times the steps left to 20 must stay under 100. Speed 8 at
    // step 10 gives 80 and is held; at step 5 it gives 120 and is not. From step 20 on the product
    // is no longer positive, so the speed stops mattering. The step count is made signed for this.
    if (r.call(fn::keeper_wins_shot_contest, f.addr(), 0u) != 0 &&
        r.call<float>(fn::get_ball_speed) * static_cast<float>(20 - int32_t{steps(r)}) < 100.0f) {
        run(r, fn::rumble_by_ball_speed_b, f);
        pan_sound(r, sound_gather);
        const float from_release = r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(),
                                                  ram::release_z(r.rdram()).get(), ram::release_x(r.rdram()).get());
        // The single cue needs a release point more than 200 away or the 0x200 kick flag, together
        // with both low random bits clear, one pattern in four, and a restart phase other than 4.
        // Failing one of these, the two catch cues are raised instead.
        if ((from_release > 200.0f || has(b.kick_flags(), 0x200)) && !has(ram::step_random(r.rdram()), 0x3) &&
            ram::restart_phase(r.rdram()) != 4) {
            r.call(fn::submit_cue_id_if_allowed, 936u);
        } else {
            r.call(fn::raise_keeper_catch_cue);
            r.call(fn::raise_keeper_catch_cue_b);
        }
        run(r, fn::take_ball_possession, f);
        run(r, fn::start_holder_watch, f);
        return;
    }
    sound(r, sound_parry);
    run(r, fn::rumble_by_ball_speed, f);
    run(r, fn::hand_over_from_possessor, f);
    run(r, fn::apply_pending_animation_b, f);
    run(r, fn::deflect_ball_towards_box_figure, f);
    kick_type(r, 16);
    run(r, fn::start_holder_watch, f);
    run(r, fn::request_facing_ball_cue, f);
}

// Kind 19: a ball gathered at the keeper's feet, or parried when it comes too fast.
void gather_or_parry(const routine& r, const match_figure& f) {
    run(r, fn::tally_team_event_for_trait_holder, f);
    team_count(r, f);
    sound(r, sound_keeper_move);
    const match_ball b = ball(r);
    const double speed = b.speed();
    // The limit rises with the ball's time under way until the fixed 8 takes over: 5 at step 5, 6
    // at step 10, 8 at step 20. The test applies only to a ball without a possessor; otherwise it
    // is gathered at whatever speed.
    if (b.possessor() == 0 && (speed > 8.0 || speed > steps(r) * 0.2 + 4.0)) {
        // The rebound clearance already leaves kick type 16 on the ball, so it is not written
        // again.
        run(r, fn::deflect_ball_by_rebound, f);
        rumble(r, f, 10, 0);
        sound(r, sound_parry);
    } else {
        rumble(r, f, 10, 1);
        run(r, fn::count_side_events, f);
        run(r, fn::take_ball_possession, f);
        sound(r, sound_catch);
    }
    run(r, fn::start_holder_watch, f);
}

// Kind 24: a strike on the run.
void running_strike(const routine& r, const match_figure& f, float d) {
    strike_set_up(r, f);
    const uint16_t request = f.button_events();
    if (heads_for_attack(r, f)) {
        run(r, fn::launch_ball_charged_lob, f);
    } else if (has(request, request_shot) && has(traits(r, f), trait_placed_shot) && !has(request, request_passes)) {
        f.flags_c4() |= strong_strike;
        r.call(fn::func_801C2378_ovl_25D3D0, f.addr(), d);
    } else {
        r.call(fn::strike_ball_placed, f.addr(), d);
    }
    kick_type(r, 9);
    ball(r).flags_b() |= ball_struck;
    run(r, fn::submit_contact_cue_792, f);
}

// Kind 25: a strike by the requested action.
void requested_strike(const routine& r, const match_figure& f, float d) {
    strike_set_up(r, f);
    const uint16_t request = f.button_events();
    // The order settles requests with several bits: 0x4 wins over 0x1, and both win over a shot.
    // The 0x4 request goes to the power strike with a zero last argument; the charged lob is left
    // to a shot request heading for the attack.
    if (has(request, request_lob)) {
        r.call(fn::strike_ball_power, f.addr(), d, 0u);
    } else if (has(request, request_plain)) {
        r.call(fn::func_801C2378_ovl_25D3D0, f.addr(), d);
    } else if (heads_for_attack(r, f)) {
        run(r, fn::launch_ball_charged_lob, f);
    } else if (has(traits(r, f), trait_first_time)) {
        f.flags_c4() |= strong_strike;
        r.call(fn::func_801C2378_ovl_25D3D0, f.addr(), d);
    } else {
        r.call(fn::strike_ball_power, f.addr(), d, 0u);
    }
    kick_type(r, 10);
    ball(r).flags_b() |= ball_struck;
    run(r, fn::request_contact_near_goal_cue, f);
}

// Kind 34: the ball kept at the feet.
bool keep_ball(const routine& r, const match_figure& f) {
    // If the ball escapes, the lifted deflection is the whole contact: false makes the handler
    // skip its tail, so no touch is stamped.
    if (asks(r, fn::ball_escapes_receiver, f)) {
        run(r, fn::deflect_ball_lifted, f);
        event(r);
        return false;
    }
    f.random_bits() = static_cast<uint16_t>(r.call(scene3d::fn::get_random));
    run(r, fn::release_request_role, f);
    // The offset is measured before the ball is given to the figure, the reverse of the order in
    // gain().
    r.call(fn::measure_ball_offset_ahead_of_figure, f.addr(), f.facing().get());
    run(r, fn::func_8024ED6C_ovl_4A9360, f);
    run(r, fn::give_ball_to_player, f);
    set_action(r, f, action_keep_ball);
    plain_sound(r, sound_kept);
    return true;
}

// Kinds 35 and 36: a parry with the speed scaled.
void scaled_parry(const routine& r, const match_figure& f, uint8_t kind) {
    run(r, fn::tally_team_event_for_trait_holder, f);
    run(r, fn::rumble_by_ball_speed_b, f);
    if (kind == 35) {
        // clear_ball_with_speed_factor aims by the figure's facing, so the alignment for kind 35
        // has to come before the clearance.
        run(r, fn::align_keeper_facing_for_animation, f);
    }
    r.call(fn::raise_keeper_parry_cue);
    run(r, fn::apply_pending_animation, f);
    team_count(r, f);
    if (kind == 35) {
        // Kind 35 halves the speed and keeps it within 4 and 5.2, kind 36 takes 0.7 of it within 5
        // and 7. A ball at 9 leaves at 4.5 in the first case and at 6.3 in the second.
        r.call(fn::clear_ball_with_speed_factor, f.addr(), 0.5f, 5.2f, 4.0f);
    } else {
        r.call(fn::clear_ball_with_speed_factor, f.addr(), 0.7f, 7.0f, 5.0f);
    }
    kick_type(r, 16);
    run(r, fn::start_holder_watch, f);
    sound(r, sound_parry);
}

// Kind 37: a shoulder challenge on the holder. True when the challenge ended the body.
bool shoulder_challenge(const routine& r, const match_figure& f) {
    // Set before the tests below, so it stays on the figure even when there is no opposing holder
    // and the challenge does nothing.
    f.flags_c4() |= no_holder_push;
    const uint32_t holder = ball(r).holder();
    if (holder == 0 || same_team(r, f, holder)) {
        return false;
    }
    const match_figure h = r.view<match_figure>(holder);
    // Every way out from the front returns false, also when the holder has been made to evade, so
    // the caller takes move_done off the challenger.
    if (from_the_front(r, f, h)) {
        if (r.call(fn::resolve_ball_challenge, h.addr(), f.addr(), 0u) == 2) {
            set_action(r, h, action_evade);
            h.action_params(1) = f.addr();
            run(r, fn::run_ball_pivot_turn, h);
            rumble(r, f, 10, 1);
            rumble(r, h, 10, 1);
        }
        return false;
    }
    // A strong holder brings a random 10 to 29 into the duel as its last argument, others 0. The
    // value is used again below, where being nonzero switches off the coin toss.
    const uint32_t n = has(traits(r, h), trait_strong_holder) ? 10 + random_below(r, 20) : 0;
    if (r.call(fn::resolve_ball_challenge, h.addr(), f.addr(), n) != 2) {
        return false;
    }
    const uint16_t step_random = ram::step_random(r.rdram());
    // With n at 0, a clear bit 0 cancels a challenge whose duel already came out as 2, and the
    // success count is lowered by one. With n above 0 the duel's result stands.
    if (!has(step_random, 0x1) && n == 0) {
        ram::challenge_successes(r.rdram()) = static_cast<uint16_t>(ram::challenge_successes(r.rdram()) - 1);
        return false;
    }
    // Reached only from behind and after the duel, so only these challenges add to the count that
    // leads to a foul.
    if (asks(r, fn::is_persistent_challenge_foul, f)) {
        r.call(fn::decide_foul, f.addr(), h.addr(), 1u);
        r.call(fn::knock_down_and_loose_ball, f.addr(), h.addr());
        rumble(r, f, 20, 1);
        rumble(r, h, 20, 1);
        pan_sound(r, sound_tackle);
        return true;
    }
    set_action(r, h, action_fall);
    start_sequence(r, h, 8);
    // The watch is started only when bit 1 is set. The holder's support cue follows if the bit was
    // clear or the watch routine answered 0.
    if (!has(step_random, 0x2) || !asks(r, fn::start_team_keeps_ball_watch, f)) {
        run(r, fn::request_support_cue, h);
    }
    rumble(r, f, 10, 1);
    rumble(r, h, 10, 1);
    return true;
}

// The controller rumble of a keeper's touch: harder for a faster ball.
void rumble_by_speed(const routine& r) {
    const match_figure f = r.arg<match_figure>();
    const float speed = ball(r).speed();
    // Mode 0 above speed 8, 1 above 5 up to and including 8, 2 at 5 or less. The strength is 10
    // throughout.
    rumble(r, f, 10, speed > 8.0f ? 0 : speed > 5.0f ? 1 : 2);
}

void rumble_by_ball_speed(uint8_t* rdram, recomp_context* ctx) {
    rumble_by_speed(routine(rdram, ctx, fn::rumble_by_ball_speed));
}

// Same behaviour as rumble_by_ball_speed under a second address; the routine object is built with
// the address it was entered by, so the two stay separate entries.
void rumble_by_ball_speed_b(uint8_t* rdram, recomp_context* ctx) {
    rumble_by_speed(routine(rdram, ctx, fn::rumble_by_ball_speed_b));
}

int32_t control_rating(const routine& r, const match_figure& f) {
    return r.call<int32_t>(fn::compute_player_rating, f.addr(), uint32_t{player_of(r, f).byte(control_rating_byte)},
                           control_rating_situation);
}

void is_fast_ball_miscontrolled(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_fast_ball_miscontrolled);
    const match_figure f = r.arg<match_figure>();
    const int32_t s = steps(r);
    // In the first step after a kick the ball does not count as miscontrolled, whatever its speed.
    if (s <= 1) {
        r.ret(0);
        return;
    }
    // Time under way and rating raise n, ball speed lowers it. Step 9, rating 70 and speed 6 give
    // 20 + 70 - 30 = 60, so 20 draws in 60 fail, one in three. At 20 or less the touch fails for
    // certain.
    const int32_t n = (s - 5) * 5 + control_rating(r, f) - trunc_w(r.call<float>(fn::get_ball_speed) * 5.0f);
    // The test for n below 1 must stay in front: cast to unsigned, a negative n would become a
    // huge range and the touch would hardly ever fail.
    r.ret(n < 1 || random_below(r, static_cast<uint32_t>(n)) < 20 ? 1 : 0);
}

void is_ball_control_failed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_ball_control_failed);
    const match_figure f = r.arg<match_figure>();
    int32_t rating = control_rating(r, f);
    if (has(traits(r, f), trait_sure_touch)) {
        rating += static_cast<int32_t>(random_below(r, 30));
    }
    // The range is kept at 1 or more for a rating of zero or below. The draw is made once, ahead
    // of the cases, and a low value is bad in all three of them.
    const uint32_t v = random_below(r, static_cast<uint32_t>(std::max(rating, 1)));
    const match_ball b = ball(r);
    bool failed;
    if (b.holder() != 0) {
        // With a rating of 80 and no sure touch, 20 draws in 80 fail against a holder and 30 in 80
        // against a mere possessor.
        failed = v < 20;
    } else if (b.possessor() != 0) {
        failed = v < 30;
    } else {
        // For a free ball the draw sets the speed that can be mastered: 30 allows up to 7, 0 only
        // up to 4. A ball more than 8 away fails whatever the draw.
        failed = f.ball_distance() > 8.0f || b.speed() > static_cast<float>(v * 0.1 + 4.0);
    }
    r.ret(failed ? 1 : 0);
}

// Repeated challenges by one figure on one holder add up to a foul: the count a referee lets pass
// by strictness, fewer deep in the other side's half.
void is_persistent_challenge_foul(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_persistent_challenge_foul);
    const match_figure f = r.arg<match_figure>();
    const uint32_t previous = ram::last_challenger(rdram);
    const uint16_t then = ram::last_challenge_frame(rdram);
    const uint16_t now = us::ram::match_frame_counter(rdram);
    const uint32_t holder = ball(r).holder();
    // The old values are already in locals, and the new ones are stored ahead of the early
    // returns, so that the next call measures from this challenge whichever way this one ends.
    ram::last_challenger(rdram) = f.addr();
    ram::last_challenge_frame(rdram) = now;
    if (previous == 0) {
        ram::challenge_count(rdram) = 0;
    }
    // The difference is cut back to 16 bits, so it survives the counter's wrap: from frame 65500
    // to 20 gives 56. A gap of exactly 120 still continues the run; a longer one or another
    // challenger starts again at 1.
    if (previous != f.addr() || static_cast<uint16_t>(now - then) > challenge_window_frames) {
        ram::challenge_count(rdram) = 1;
        ram::challenged_holder(rdram) = holder;
        r.ret(0);
        return;
    }
    // Same challenger in time but another holder: the run starts afresh, at 1, or at 0 if no
    // holder was recorded the last time.
    if (ram::challenged_holder(rdram) != holder) {
        ram::challenge_count(rdram) = ram::challenged_holder(rdram) == 0 ? 0 : 1;
        ram::challenged_holder(rdram) = holder;
        r.ret(0);
        return;
    }
    const uint16_t count = static_cast<uint16_t>(ram::challenge_count(rdram) + 1);
    ram::challenge_count(rdram) = count;
    // Read as a signed byte so that a negative setting is caught by the check below before it is
    // used as an index.
    const int8_t strictness = static_cast<int8_t>(frontend::ram::official_style(rdram).get());
    if (strictness < 0 || static_cast<uint32_t>(strictness) >= ram::strictness_levels) {
        r.fatal("the referee's strictness %d lies outside the challenge-count table\n", strictness);
    }
    uint32_t index = static_cast<uint32_t>(strictness);
    const match_ball b = ball(r);
    // The table holds two runs of strictness_levels counts one after the other. A result of 0 for
    // the ball's position moves the index into the second run at the same strictness.
    if (r.call(fn::classify_point_against_other_side_rect, f.addr(), b.pos_z().get(), b.pos_x().get()) == 0) {
        index += ram::strictness_levels;
    }
    // An entry of 3 lets the first two challenges of a run pass and makes the third the foul. The
    // count is not reset here, so further challenges in the same run stay at or over it. With
    // fouls switched off the answer is 0 though the counting goes on.
    r.ret(count >= r.at(ram::challenge_foul_counts, index) && ram::fouls_off(rdram) == 0 ? 1 : 0);
}

void is_strike_refused_at_goal_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_strike_refused_at_goal_line);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const float z = std::fabs(b.pos_z());
    // Refused outright under five steps after a kick or beyond 509. Between 506 and 509 only a
    // ball higher than 26 is a problem, and then slot 0 may still strike. Elsewhere the strike is
    // allowed.
    if (steps(r) < min_strike_steps || z > 509.0f) {
        r.ret(1);
    } else if (b.pos_y() <= 26.0f || z <= 506.0f) {
        r.ret(0);
    } else {
        r.ret(f.slot() != 0 ? 1 : 0);
    }
}

void nudge_ball_ahead_of_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::nudge_ball_ahead_of_figure);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const stack_frame pair(r, 8);
    const float angle = r.call<float>(fn::get_angle_and_distance_to_point, b.pos_z().get(), b.pos_x().get(),
                                      f.pos_z().get(), f.pos_x().get(), pair.local(0));
    // The routine called above returns the angle and leaves a pair of floats in the frame; the
    // distance is the second of them.
    const float distance = r.span<float>(pair.local(0), 2)[1];
    if (distance < 3.0f || r.call<float>(fn::get_abs_angle_difference, angle, f.facing().get()) > half_pi) {
        // Puts the ball 3 units from the figure along its facing, cosine on z and sine on x:
        // facing 0 moves it to z + 3 with x unchanged. The height is not touched.
        b.pos_z() = f.pos_z() + 3.0f * r.call<float>(os::fn::cosf, f.facing().get());
        b.pos_x() = f.pos_x() + 3.0f * r.call<float>(os::fn::sinf, f.facing().get());
    }
}

// A shot or strike played towards the other goal from the attacking half.
bool attacking(const routine& r, const match_figure& f) {
    return has(f.button_events(), request_shot) && r.call(fn::is_in_own_half, f.addr()) == 0 &&
           kernel::ram::match_mode(r.rdram()) != 4 &&
           r.view<team_record>(team_of(r, f).opponent_team()).reference_ball_distance() < 300.0f;
}

void request_shot_sound(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_shot_sound);
    const match_figure f = r.arg<match_figure>();
    if (attacking(r, f)) {
        pan_sound(r, sound_shot);
    } else {
        // Passing the bare number picks the overload with one fixed sound, so the second of the
        // pair is played in every mode. The attacking case passes the pair and lets the mode
        // choose.
        pan_sound(r, sound_shot.b);
    }
}

void request_strike_sound(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_strike_sound);
    const match_figure f = r.arg<match_figure>();
    if (attacking(r, f)) {
        pan_sound(r, sound_strike);
    } else {
        // A 0x4 request or a kick power below 2 gets the soft sound, the rest the struck one.
        pan_sound(r, has(f.button_events(), request_lob) || f.kick_power() < 2 ? sound_touched : sound_struck);
    }
}

// The body of one contact kind; false for the bodies that return without the tail.
bool contact_body(const routine& r, const match_figure& f, uint8_t kind, float d) {
    const match_ball b = ball(r);
    switch (kind) {
    case 0:
    case 7: trap(r, f); break;
    case 1: poke(r, f); break;
    case 3:
    case 22:
        // Made before the refusal test, so a strike refused at the goal line has still been
        // remarked. Kind 23 does the same ahead of its step test, while the first-time and running
        // strikes test first.
        r.call(fn::remark_ball_contact, f.addr(), kind == 3 ? 0u : 1u);
        if (asks(r, fn::is_strike_refused_at_goal_line, f)) {
            return false;
        }
        if (kind == 3) {
            run(r, fn::request_shot_sound, f);
        }
        if (heads_for_attack(r, f)) {
            run(r, fn::launch_ball_charged_lob, f);
        } else {
            // The last argument is the trait bit itself, 0x100 or 0, not a 0 or 1 flag; kind 23
            // passes 0x200 or 0 in the same place.
            r.call(fn::strike_ball_power, f.addr(), d, traits(r, f) & trait_power_shot);
        }
        if (kind == 22) {
            run(r, fn::request_shot_sound, f);
        }
        kick_type(r, kind == 3 ? 5 : 6);
        break;
    case 5:
    case 42:
    case 43:
        if (steps(r) < min_strike_steps) {
            return false;
        }
        first_time_strike(r, f, kind, d);
        break;
    case 6: return kick_at_contact_frame(r, f, d);
    case 8:
        // Takes back the bit the handler has just set. The tail still runs for this kind.
        f.control_flags() &= static_cast<uint16_t>(~move_done);
        if (b.holder() == 0) {
            f.flags_c4() |= no_holder_push;
        } else {
            r.call(fn::push_figure_over, f.addr(), b.holder().get());
        }
        break;
    case 11:
    case 28:
        run(r, fn::tally_team_event_for_trait_holder, f);
        run(r, fn::rumble_by_ball_speed_b, f);
        run(r, fn::align_keeper_facing_for_animation, f);
        if (kind == 11) {
            sound(r, sound_catch);
        } else {
            pan_sound(r, sound_gather);
        }
        sound(r, sound_keeper_move);
        run(r, fn::take_ball_possession, f);
        run(r, fn::start_holder_watch, f);
        break;
    case 12:
        run(r, fn::tally_team_event_for_trait_holder, f);
        run(r, fn::rumble_by_ball_speed, f);
        r.call(fn::raise_keeper_parry_cue);
        team_count(r, f);
        run(r, fn::apply_pending_animation, f);
        run(r, fn::clear_ball_along_heading, f);
        parry_end(r, f);
        break;
    case 13:
    case 14:
        keeper_save(r, f);
        run(r, fn::apply_pending_animation, f);
        // Kind 14 sets the flag, which gives the punch the higher base elevation of pi/6, the ROM
        // speed factor and the reversed turn.
        r.call(fn::punch_ball_clear, f.addr(), kind == 13 ? 0u : 1u);
        parry_end(r, f);
        break;
    case 15:
    case 17:
        if (kind == 15) {
            run(r, fn::apply_pending_animation, f);
        }
        keeper_save(r, f);
        run(r, fn::deflect_ball_by_rebound, f);
        kick_type(r, 16);
        sound(r, sound_keeper_move);
        sound(r, sound_parry);
        run(r, fn::start_holder_watch, f);
        break;
    case 16:
        run(r, fn::tally_team_event_without_trait, f);
        run(r, fn::rumble_by_ball_speed, f);
        team_count(r, f);
        // The only keeper clearance here that ignores the ball's speed: it leaves at a fixed 4.
        run(r, fn::clear_ball_forward_fixed, f);
        kick_type(r, 16);
        sound(r, sound_parry);
        run(r, fn::start_holder_watch, f);
        r.call(fn::submit_cue_id_if_allowed, 1502u);
        break;
    case 18: catch_or_push_aside(r, f); break;
    case 19: gather_or_parry(r, f); break;
    case 20:
        run(r, fn::tally_team_event_for_trait_holder, f);
        team_count(r, f);
        sound(r, sound_catch);
        run(r, fn::take_ball_possession, f);
        sound(r, sound_keeper_move);
        run(r, fn::empty_trigger_c, f);
        run(r, fn::start_holder_watch, f);
        break;
    case 21:
        pan_sound(r, sound_dive_touch);
        rumble(r, f, 10, 1);
        run(r, fn::deflect_ball_by_rebound, f);
        // Overwrites the 16 that the rebound's clearance has just put there, so it has to stay
        // after that call.
        kick_type(r, 17);
        run(r, fn::start_holder_watch, f);
        break;
    case 23:
        r.call(fn::remark_ball_contact, f.addr(), 1u);
        if (steps(r) < min_strike_steps) {
            return false;
        }
        r.call(fn::strike_ball_power, f.addr(), d, traits(r, f) & trait_volley);
        run(r, fn::request_shot_sound, f);
        kick_type(r, 7);
        break;
    case 24:
        if (steps(r) < min_strike_steps) {
            return false;
        }
        running_strike(r, f, d);
        break;
    case 25:
        if (steps(r) < min_strike_steps) {
            return false;
        }
        requested_strike(r, f, d);
        break;
    case 26: r.call(fn::play_requested_kick, f.addr(), d, int32_t{f.action_half(0)}); break;
    case 27:
        r.call(fn::launch_ball_type_26, f.addr(), static_cast<float>(f.speed() + rom_double(r, ram::flick_on_speed)),
               f.facing().get(), -0.1745329f);
        take_control(r, f);
        break;
    case 29:
        keeper_save(r, f);
        run(r, fn::apply_pending_animation, f);
        run(r, fn::clear_ball_upfield, f);
        parry_end(r, f);
        break;
    case 30:
        r.call(fn::strike_ball_placed, f.addr(), d);
        kick_type(r, 3);
        break;
    case 31:
        run(r, fn::request_goal_approach_cue, f);
        // The ball is put in place and its horizontal motion stopped before the launch, so the
        // launch starts from the nudged position.
        run(r, fn::nudge_ball_ahead_of_figure, f);
        run(r, fn::stop_horizontal_motion, f);
        run(r, fn::launch_ball_with_motion_impulse, f);
        break;
    case 33: r.call(fn::launch_ball_flick_from_table, f.addr(), 3u); break;
    case 34: return keep_ball(r, f);
    case 35:
    case 36: scaled_parry(r, f, kind); break;
    case 37:
        // A challenge that came to nothing loses move_done, but the contact still goes through the
        // tail and is stamped as a touch.
        if (!shoulder_challenge(r, f)) {
            f.control_flags() &= static_cast<uint16_t>(~move_done);
        }
        break;
    case 38:
    case 39:
    // Kinds 38, 39 and 40 select table rows 0, 1 and 2; kind 33 above uses row 3.
    case 40: r.call(fn::launch_ball_flick_from_table, f.addr(), uint32_t{kind - 38u}); break;
    case 41:
        run(r, fn::kick_ball_action_81, f);
        pan_sound(r, sound_lofted);
        break;
    case 44:
        run(r, fn::kick_ball_action_121, f);
        pan_sound(r, sound_lofted);
        event(r);
        break;
    case 45:
        run(r, fn::kick_ball_action_113, f);
        plain_sound(r, sound_kept);
        event(r);
        break;
    case 46:
        run(r, fn::kick_ball_action_122, f);
        plain_sound(r, sound_flicked);
        break;
    default: break; // 2, 4, 9, 10 and 32: the tail alone
    }
    return true;
}

// Filters the contact, marks the figure, runs the body for the window's kind and, unless the body
// says otherwise, closes with the shared tail. The params record supplies only the kind.
void handle_contact_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_contact_entry);
    const contests::contact_entry entry = r.arg<contests::contact_entry>();
    const match_figure f = r.view<match_figure>(entry.figure());
    const uint8_t kind = r.view<contests::contact_params>(entry.params()).kind();
    const match_ball b = ball(r);
    // Saved now because the body may launch the ball or hand it over; the bookkeeping at the end
    // needs the figure that touched it before this contact.
    const uint32_t last_toucher = b.last_touch();
    const float d = f.direction();
    if (has(f.flags_c0(), touched_this_frame)) {
        return;
    }
    // These frame bits are cleared even if the next test ends the contact, but not for a figure
    // that has already touched the ball this frame.
    ram::play_state(rdram) &= static_cast<uint16_t>(~frame_contact_bit);
    ram::shot_flags(rdram) &= static_cast<uint16_t>(~shot_flags_cleared);
    if (has(f.flags_e8(), challenge_made) || has(b.flags_a(), ball_blocked)) {
        return;
    }
    // Must be set before the body, since some kinds clear it again; setting it afterwards would
    // undo that.
    f.control_flags() |= move_done;
    f.flags_c8() |= contact_handled;
    if (b.kick_type() == kick_type_teammate_pass && same_team(r, f, last_toucher)) {
        r.call(fn::start_ball_out_watch);
    }
    // A kind above the last one has no body but still gets the tail, as do the kinds that fall to
    // the default case.
    if (kind <= last_contact_kind && !contact_body(r, f, kind, d)) {
        return;
    }
    // Fresh bits for the figure that has just touched the ball. deflect_ball_towards_box_figure
    // later reads the last toucher's low three bits to decide on a slow deflection, so without
    // this redraw it would see old ones.
    f.random_bits() = static_cast<uint16_t>(r.call(scene3d::fn::get_random));
    if (has(f.flags_e8(), runs_offside_check)) {
        run(r, fn::call_offside, f);
    }
    r.call(fn::reset_touch_bookkeeping, f.addr(), last_toucher);
    // Set last, so a contact that left early does not carry the stamp from this call.
    f.flags_c4() |= touch_stamp;
}

} // namespace

routine_table contact_handler_routines() {
    // Each routine above that is entered with rdram and a context has its entry here; a new one
    // needs a line too. The array is static and so outlives the call.
    static constexpr routine_entry table[] = {
        US_ROUTINE(request_shot_sound),
        US_ROUTINE(request_strike_sound),
        US_ROUTINE(is_strike_refused_at_goal_line),
        US_ROUTINE(nudge_ball_ahead_of_figure),
        US_ROUTINE(is_persistent_challenge_foul),
        US_ROUTINE(rumble_by_ball_speed),
        US_ROUTINE(rumble_by_ball_speed_b),
        US_ROUTINE(is_fast_ball_miscontrolled),
        US_ROUTINE(is_ball_control_failed),
        US_ROUTINE(handle_contact_entry),
    };
    return {match_player_section, table};
}

} // namespace us::match
