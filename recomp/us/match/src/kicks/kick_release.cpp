// The moment of contact: the player's foot meets the ball and the ball is sent off by one of
// three releases chosen by the requested ball action, with the kick type, the sound, the
// commentary watchers and the ball's flags for the play phase; with it the release whose caller
// gives direction and power, and the dead-ball extras.
#include <algorithm>
#include <bit>

#include "../match_access.hpp"
#include "kick_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

// Sends the ball off at contact and brings figure, ball and match state into line with the kick.
// The last routine is the main path: it prepares the figure, lets a dead-ball kick settle its
// direction and strength, picks one of three releases from the request bits, then marks the ball
// for the play phase and winds up the set piece. The releases launch the ball and add the matching
// type, flags, sound and watcher. play_requested_kick is a shorter path with launches of its own.
// The set-piece bits are read all along the main path, so they are cleared at its end.
constexpr uint16_t has_kicked = 0x8000;   // figure +0xE6
constexpr uint16_t dead_ball_kick = 0x10; // figure +0xE8
constexpr uint16_t restart_handed = 0x800; // figure +0xEA
constexpr uint32_t no_receiver = 0x8;      // figure +0xC4
constexpr uint32_t lead_pass_asked = 0x2000000;
constexpr uint16_t sound_dead_ball = 280, sound_struck = 528, sound_touched = 532, sound_shot = 536;
constexpr float pass_spread = 0.0872665f;
constexpr int32_t own_half_clearance_index = 6;
constexpr int32_t own_half_pass_index = 12;
constexpr uint32_t polar_buffer_bytes = 20 * 4;

bool controlled(const routine& r, const match_figure& f) { return r.call(fn::check_player_control_state, f.addr()) != 0; }
bool own_half(const routine& r, const match_figure& f) { return r.call(fn::is_in_own_half, f.addr()) != 0; }
void kick_type(const routine& r, uint16_t t) { ball(r).kick_type() = t; }
// Bits are added and not replaced, so those of a release and those of mark_phase_flags add up on
// the ball.
void kick_flag(const routine& r, uint16_t bit) { ball(r).kick_flags() |= bit; }
// The ball's sounds are panned by where the ball stands on the screen.
void struck_sound(const routine& r, uint16_t id) {
    r.call(fn::request_sound_with_pan, uint32_t{id}, ball(r).screen_x().get());
}
void watch(const routine& r, uint32_t watcher) { r.call(fn::add_possession_watcher, watcher); }
void note_attempt(const routine& r, const match_figure& f) {
    r.call(fn::record_team_attempt, uint32_t{team_of(r, f).side_index()});
}
uint32_t receiver_of(const match_figure& f) { return f.action_params(3); }

void set_kick_type_by_phase(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_kick_type_by_phase);
    switch (play_phase(r)) {
    case 3: kick_type(r, 23); break;
    case 4: kick_type(r, 21); break;
    case 5:
    case 6: kick_type(r, 22); break;
    // Other phases keep the type already on the ball, so a caller sets its own default before
    // calling.
    default: break;
    }
}

void spawn_kick_dust_effect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_kick_dust_effect);
    const match_ball b = ball(r);
    // Height must be strictly below 2.4. The three numbered releases call this before they launch,
    // so the speed and direction passed on are those the ball had before the kick.
    if (b.pos_y() < 2.4f) {
        r.call(fn::spawn_pooled_effect, b.pos_z().get(), b.pos_x() + 1.0f, 0.2f, b.speed().get(), b.direction().get());
    }
}

void finish_kick_sound_and_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_kick_sound_and_cue);
    ram::pass_meeting_frames(rdram) = 30;
    kick_flag(r, 0x2);
    // Read after the launch, so the sound follows the new pace: 3.9 gives the touched sound, 4.0
    // the struck one.
    const float pace = r.span<float>(ram::ball_addr + 0x0C, 1)[0];
    struck_sound(r, pace < 4.0f ? sound_touched : sound_struck);
    if (play_phase(r) != 3 && play_phase(r) != 4) {
        watch(r, ram::clearance_watcher);
    }
}

// The spread of a controlled player's kick grows with his kick strength; the computer's is his team's.
float spread_of(const routine& r, const match_figure& f, double scale, double base) {
    // For a computer player both scale and base are ignored.
    if (!controlled(r, f)) {
        return team_of(r, f).plan().turn_rate();
    }
    // With scale 0.0019156053 and base 0.08726646, a strength of 40 gives a spread of about
    // 0.1639.
    return static_cast<float>(scale * static_cast<double>(f.kick_strength()) + base);
}

void release_kick_type_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_kick_type_1);
    const auto [f, d] = r.args<match_figure, float>();
    kick_type(r, 1);
    r.call(fn::spawn_kick_dust_effect, f.addr());
    struck_sound(r, sound_touched);
    const uint16_t request = f.button_events();
    // A lead pass needs both the request bit and the figure's flag; with the request bit alone an
    // ordinary pass is made and its type becomes 12.
    const bool lead = (request & 0x8000) != 0 && (f.flags_c0() & lead_pass_asked) != 0;
    // The order of these tests is the priority: play phase 1 overrides every request, then come
    // the through pass, the figure named in the ball record, a pass to the chosen receiver, and
    // last a kick along d.
    if (play_phase(r) == 1) {
        r.call(fn::launch_ball_to_numbered_mate, f.addr());
    } else if ((request & 0x4000) != 0) {
        r.call(fn::launch_through_pass, f.addr(), 0);
    } else if (ball(r).request_figure() == f.addr()) {
        r.call(fn::launch_pass_to_requested_receiver, f.addr(), 0);
    } else if ((f.flags_c4() & no_receiver) == 0 && kernel::ram::match_mode(rdram) != 9) {
        if (lead) {
            r.call(fn::launch_lead_pass, f.addr(), receiver_of(f));
            // Sets the meeting frames, flag 0x2 and a second sound itself. Returning right after
            // it keeps flag 0x1 and the pass watchers below off a lead pass.
            r.call(fn::finish_kick_sound_and_cue, f.addr());
            return;
        }
        r.call(fn::launch_ball_with_rating_spread, f.addr(), receiver_of(f), pass_spread);
        if ((request & 0x8000) != 0) {
            kick_type(r, 12);
        }
    } else if (lead) {
        // With no receiver to lead, the flight is planned along d with the kick power as an
        // integer argument, and the common ending is skipped.
        r.call(fn::plan_ball_flight_default, f.addr(), d, int32_t{f.kick_power()}, ram::release_table);
        return;
    } else {
        const float spread = spread_of(r, f, 0.0019156053, 0.08726646);
        r.call(fn::launch_ball_scaled_speed, f.addr(), d, spread, uint32_t{f.kick_power()});
    }
    kick_flag(r, 0x1);
    ram::pass_meeting_frames(rdram) = 30;
    // Phase 4 and open play each have their own watcher; in the remaining phases a bit on the ball
    // is set instead.
    if (play_phase(r) == 4) {
        watch(r, ram::restart_kick_watcher);
    } else if (play_phase(r) == 0) {
        watch(r, ram::pass_watcher);
    } else {
        ball(r).flags_b() |= 0x2000000u;
    }
}

void release_kick_type_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_kick_type_2);
    const auto [f, d] = r.args<match_figure, float>();
    r.call(fn::spawn_kick_dust_effect, f.addr());
    kick_type(r, 2);
    // Overrides the 2 just set when the phase has its own type, so these two steps cannot be
    // swapped.
    r.call(fn::set_kick_type_by_phase);
    const int32_t p = f.kick_power();
    if ((f.flags_e8() & dead_ball_kick) == 0) {
        const bool held = (f.flags_c8() & 0x1) != 0;
        const uint32_t table = held ? ram::release_table_held : ram::release_table;
        // A kick power of 0 gives 4.65625 and 6 gives 9.625. Just the launch without a receiver
        // uses this value; the planned flights take the raw p.
        const float power = static_cast<float>(p) * 0.828125f + 4.65625f;
        // The weakest kick skips flight planning: it leaves with fixed launch values along the
        // figure's facing, and d is not used.
        if (!held && p == 0 && (f.flags_c4() & no_receiver) == 0) {
            r.call(fn::launch_ball_from_player, f.addr(), 3.75f, f.facing().get(), 1.0472f, 0.211f);
            r.call(fn::store_team_setting_value, f.addr());
        } else if ((f.flags_c4() & no_receiver) == 0) {
            // The held flag wins over the player's skill bit: a held kick gets the default planner
            // with the held table.
            const bool scaled = (r.view<team_player>(f.player()).skill_flags() & 0x200000) != 0 && !held;
            r.call(scaled ? fn::plan_ball_flight_scaled : fn::plan_ball_flight_default, f.addr(), d, p, table);
        } else {
            const float spread = spread_of(r, f, ram::played_on_spread_scale(rdram), ram::played_on_spread_base(rdram));
            r.call(fn::launch_ball_and_predict, f.addr(), d, spread, power);
        }
    } else {
        float spread;
        // With bit 0x4 clear the spread comes from the kick strength that prepare_dead_ball_kick
        // stored. With it set the stored elevation is used, and one below the minimum is replaced
        // by 0.14835298.
        if ((ball(r).flags_b() & 0x4) == 0) {
            spread = static_cast<float>(ram::dead_ball_spread_scale(rdram) * static_cast<double>(f.kick_strength()) +
                                        ram::dead_ball_spread_base(rdram));
        } else {
            spread = kicks::kick_ram::aim_elevation(rdram);
            if (static_cast<double>(spread) < ram::least_dead_ball_spread(rdram)) {
                spread = 0.14835298f;
            }
        }
        // Factor applied to the kick power, fixed except in phase 3, where the player's rating
        // decides it.
        int32_t k = 1144;
        if (play_phase(r) == 3) {
            const float rating = r.call<float>(fn::compute_player_rating_biased, f.addr(),
                                               uint32_t{r.view<team_player>(f.player()).byte(0x21)}, uint32_t{2});
            k = trunc_w(ram::phase_3_power_scale(rdram) * static_cast<double>(rating) + ram::phase_3_power_base(rdram)) -
                1192;
        }
        // p and k are multiplied as integers before the conversion. With k = 1144, a p of 10 gives
        // 11440 * 0.0002055921 + 4.65625, about 7.008.
        const float power = static_cast<float>(p * k) * 0.0002055921f + 4.65625f;
        r.call(fn::launch_ball_and_predict, f.addr(), d, spread, power);
        if (play_phase(r) == 4) {
            watch(r, ram::restart_kick_watcher);
        }
    }
    r.call(fn::finish_kick_sound_and_cue, f.addr());
}

void release_kick_type_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_kick_type_3);
    const auto [f, d] = r.args<match_figure, float>();
    r.call(fn::spawn_kick_dust_effect, f.addr());
    const uint32_t power = f.kick_power();
    if ((f.flags_e8() & dead_ball_kick) == 0) {
        // In open play the same request means a shot beyond the own half and a clearance inside
        // it; only the shot counts as an attempt.
        if (!own_half(r, f)) {
            kick_type(r, 3);
            r.call(fn::execute_shot, f.addr(), d, power);
            kick_flag(r, 0x4);
            note_attempt(r, f);
            ram::kick_meeting_frames(rdram) = 30;
            struck_sound(r, sound_shot);
            watch(r, ram::shot_watcher);
            r.call(fn::rumble_by_figure_counter, f.addr(), shot_rumble(r));
        } else {
            kick_type(r, 15);
            // Cleared before the flight is planned, so the planner meets the figure without the
            // flag. The clearance takes a fixed index and ignores the figure's kick power.
            f.flags_c4() &= ~no_receiver;
            r.call(fn::plan_ball_flight_default, f.addr(), d, own_half_clearance_index, ram::release_table);
            kick_flag(r, 0x2);
            struck_sound(r, sound_struck);
            watch(r, ram::clearance_watcher);
        }
        return;
    }
    // Differs from set_kick_type_by_phase in phase 8, which gets 22 here but keeps its earlier
    // type there. Replacing this switch with that call would change phase 8.
    switch (play_phase(r)) {
    case 3: kick_type(r, 23); break;
    case 4: kick_type(r, 21); break;
    case 5:
    case 6:
    case 8: kick_type(r, 22); break;
    default: break;
    }
    r.call(fn::launch_ball_rated_lob, f.addr(), d, power);
    // A dead-ball kick counts as an attempt only when the team's forward ball position is above
    // zero.
    if (team_of(r, f).ball_forward_z() > 0) {
        note_attempt(r, f);
    }
    kick_flag(r, 0x4);
    struck_sound(r, sound_shot);
    if (play_phase(r) == 4) {
        watch(r, ram::restart_kick_watcher);
    }
}

void play_requested_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::play_requested_kick);
    auto [f, d, power] = r.args<match_figure, float, int32_t>();
    const uint16_t request = f.button_events();
    // Tested first, so a request with both 0x4 and 0x8 is played as a pass.
    if ((request & 0x4) != 0) {
        kick_type(r, 1);
        if ((f.flags_c4() & no_receiver) == 0) {
            r.call(fn::launch_ball_with_rating_spread, f.addr(), receiver_of(f), pass_spread);
        } else {
            r.call(fn::launch_ball_scaled_speed, f.addr(), d, pass_spread, static_cast<uint32_t>(power));
        }
        kick_flag(r, 0x1);
        struck_sound(r, sound_struck);
        return;
    }
    const bool shot = (request & 0x8) != 0;
    const bool clear = shot && own_half(r, f);
    // A shot asked for in the own half becomes a long ball: the caller's power gives way to a
    // fixed index and the no-receiver flag is dropped.
    if (clear) {
        power = own_half_pass_index;
        f.flags_c4() &= ~no_receiver;
    }
    // Lives to the end of the routine because the launch calls below read the filled table through
    // its address.
    const recomp::StackFrame steps(ctx, polar_buffer_bytes);
    // Written as bit patterns so that the exact single-precision values reach the call.
    const float small[] = {std::bit_cast<float>(0x3F55551Du), std::bit_cast<float>(0x3E2AA8EBu),
                           std::bit_cast<float>(0x3D6147AEu)};
    // Requests with neither 0x4 nor 0x8 also come here and keep the caller's power; the clearance
    // arrives with 12.
    if (!shot || clear) {
        kick_type(r, 2);
        r.call(fn::fill_polar_steps_20, 2.5f, small[0], small[1], small[2], steps.addr(0));
        r.call(fn::plan_ball_flight_default, f.addr(), d, power, steps.addr(0));
        kick_flag(r, 0x2);
        struck_sound(r, sound_struck);
        return;
    }
    kick_type(r, 3);
    r.call(fn::fill_polar_steps_20, std::bit_cast<float>(0x40855547u), small[0], small[1], small[2], steps.addr(0));
    r.call(fn::launch_ball_from_packed_entry, f.addr(), d, static_cast<uint32_t>(power), steps.addr(0));
    note_attempt(r, f);
    kick_flag(r, 0x4);
    struck_sound(r, sound_shot);
}

// Returns the direction the release has to use. It must run before the release, which reads the
// kick strength and the no-receiver flag set here.
void prepare_dead_ball_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_dead_ball_kick);
    const auto [f, d] = r.args<match_figure, float>();
    if (play_phase(r) != 1 && ram::aim_elevation_object(rdram) != 0) {
        r.call(scene3d::fn::free_three_held_scene_objects);
    }
    // A computer player's kick has no control record to take the strength from.
    if (f.control() != 0) {
        const control_record k = r.view<control_record>(f.control());
        k.flags() &= ~0x100u;
        // The first 20 units of stick travel count as nothing: a magnitude of 65 gives 45, and 12
        // gives 0 instead of a negative strength.
        f.kick_strength() = std::max(k.magnitude() - 20.0f, 0.0f);
    }
    const match_ball b = ball(r);
    b.flags_a() &= ~0x180u;
    // With a stored direction the kick must not be drawn to a receiver, so the flag is set.
    // Returning at once keeps the request test below from clearing it again.
    if ((b.flags_b() & 0x4) != 0) {
        f.flags_c4() |= no_receiver;
        r.ret(kicks::kick_ram::aim_direction(rdram).get());
        return;
    }
    // Either a 0x1 or a 0x4 request reopens the choice of a receiver.
    if ((f.button_events() & 0x5) != 0) {
        f.flags_c4() &= ~no_receiver;
    }
    r.ret(d);
}

void clear_action_record(const match_figure& g) {
    g.action_record() = 0;
    g.behaviour() = 0;
    g.look_mode() = 0;
    g.control_flags() &= static_cast<uint16_t>(~0x300);
    g.flags_c4() &= ~0x400u;
}

// Ends the running actions of both sides once a set piece has been taken. The opponents get a loop
// of their own because those near the ball are also given a touch countdown.
void end_action_records_after_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_action_records_after_kick);
    const match_figure f = r.arg<match_figure>();
    const team_record own = team_of(r, f);
    const team_record other = r.view<team_record>(own.opponent_team());
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure g = team_figure(r, other, i);
        if (g.active() == 0) {
            continue;
        }
        clear_action_record(g);
        // Strictly nearer than 60: a figure at exactly 60 gets neither the countdown nor the flag.
        if (g.ball_distance() < 60.0f) {
            g.touch_countdown() = 10;
            g.flags_c0() |= 0x20000u;
        }
    }
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure g = team_figure(r, own, i);
        if (g.active() != 0) {
            clear_action_record(g);
        }
    }
}

// Whether a restart-phase-6 kick rolls the opponents' random choice.
bool rolls_opponent_choice(const routine& r, const match_figure& f) {
    const uint16_t random = ram::step_random(r.rdram());
    // The taker rolls on three of four values of the low bits. Anyone else rolls on one in four
    // with flag 0x1000 set, on one in two with 0x1000 and 0x800 both clear, and not at all with
    // 0x800 alone.
    if (match_state(r).taker() == f.addr()) {
        return (random & 0x3) != 0;
    }
    const uint32_t flags = match_state(r).match_flags_b();
    return ((flags & 0x1000) != 0 && (random & 0x3) == 0) || ((flags & 0x1800) == 0 && (random & 0x1) != 0);
}

void mark_phase_flags(const routine& r, const match_figure& f) {
    const match_ball b = ball(r);
    const uint32_t player_word = r.view<team_player>(f.player()).skill_flags();
    const bool loft_bit = (player_word & 0x10000) != 0;
    switch (play_phase(r)) {
    case 3:
    case 8: kick_flag(r, 0x10); break;
    // Phase 4 looks at a different bit of the player word than phases 5, 6 and 7 do.
    case 4:
        if ((player_word & 0x8000) != 0) {
            b.flags_b() |= 0x10000000u;
        }
        break;
    case 5:
    case 7:
        kick_flag(r, play_phase(r) == 5 ? 0x20 : 0x10);
        if (loft_bit) {
            b.flags_b() |= 0x10000000u;
        }
        break;
    case 6:
        if ((match_state(r).match_flags_a() & 0x40000) != 0) {
            kick_flag(r, 0x10);
        }
        // Adds two bits at once, 0x200 and 0x20; 0x10 joins them when the match flag above is set.
        kick_flag(r, 0x220);
        b.flags_b() |= 0x4000000u;
        if (loft_bit) {
            b.flags_b() |= 0x10000000u;
        }
        if (ram::second_free_kick_taker(r.rdram()) == f.addr()) {
            r.call(fn::start_ball_lost_window);
        }
        break;
    default: break;
    }
}

void clear_set_piece_model_flag(const routine& r, uint32_t figure) {
    // A zero address is accepted, so the caller can pass the taker fields without testing them.
    if (figure != 0) {
        const match_model m = r.view<match_model>(r.view<match_figure>(figure).model());
        m.flags() &= ~0x10000u;
    }
}

void func_801C2378_ovl_25D3D0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801C2378_ovl_25D3D0);
    auto [f, d] = r.args<match_figure, float>();
    // Phase 10 leaves before anything has been changed.
    if (play_phase(r) == 10) {
        return;
    }
    ram::dead_ball_frames(rdram) = 0;
    if (kernel::ram::match_mode(rdram) == 9 && ram::practice_drill(rdram) == 0) {
        r.call(fn::show_shots_left, 0x20000000u);
    }
    f.control_flags() |= has_kicked;
    // Bit 0x40000000 is cleared here and set again below unless the model is mirrored, so it ends
    // up as the opposite of the mirrored bit whatever it was before.
    f.flags_c4() = (f.flags_c4() | 0x20000020u) & ~0x40000000u;
    if (!model_bits::mirrored::get(r.view<match_model>(f.model()).flags())) {
        f.flags_c4() |= 0x40000000u;
    }
    if ((f.flags_e8() & dead_ball_kick) == 0) {
        // Open-play power is held to 6, so 9 becomes 6; dead-ball kicks keep their full value.
        f.kick_power() = std::min<uint16_t>(f.kick_power(), 6);
    } else {
        const uint8_t p = play_phase(r);
        if ((p == 3 || p == 4 || p == 6 || p == 7) && r.call(fn::check_match_mode_4_5_9) != 1) {
            r.call(fn::request_sound_unless_team_flag_8, f.addr(), uint32_t{sound_dead_ball});
        }
        // Replaces d for the release below. The figure's flags and strength are settled in the
        // same call.
        d = r.call<float>(fn::prepare_dead_ball_kick, f.addr(), d);
        if (p == 6 && rolls_opponent_choice(r, f)) {
            r.call(fn::roll_opponent_random_choice, f.addr());
        }
    }
    const match_ball b = ball(r);
    // Repeats the flag clearing of prepare_dead_ball_kick for a figure handed the restart, who may
    // not carry the dead-ball bit. Where both apply, the second clearing changes nothing.
    if ((f.request_flags() & restart_handed) != 0) {
        if (f.control() != 0) {
            r.view<control_record>(f.control()).flags() &= ~0x100u;
        }
        b.flags_a() &= ~0x180u;
    }
    r.call(fn::update_request_bit_0x40, f.addr());
    // Read after the call above, so that a change it makes to the events is seen.
    const uint16_t request = f.button_events();
    // The mask covers 0x8000, 0x4000 and 0x4. Order decides mixed requests: 0x5 goes to release 1
    // and 0x9 to release 2. With none of the bits set no release is called and only the kick power
    // is set.
    if ((request & 0xC004) != 0) {
        r.call(fn::release_kick_type_1, f.addr(), d);
    } else if ((request & 0x1) != 0) {
        r.call(fn::release_kick_type_2, f.addr(), d);
    } else if ((request & 0x8) != 0) {
        r.call(fn::release_kick_type_3, f.addr(), d);
    } else {
        f.kick_power() = 4;
    }
    // Bit 0x4 marks the stored direction and is dropped only now, because the preparation and
    // release 2 both read it.
    b.flags_b() = (b.flags_b() & ~0x6u) | 0x2u;
    // Taken after the release, so the figure keeps the direction the ball has now and not the one
    // asked for.
    f.action_float(4) = b.direction().get();
    r.call(fn::record_model_flag_0x10, f.addr());
    mark_phase_flags(r, f);
    if (play_phase(r) != 0) {
        b.flags_b() |= 0x800000u;
    }
    // Winds up a restart. Both bits are tested here and cleared below, so the clearing has to stay
    // after this block.
    if ((f.flags_e8() & dead_ball_kick) != 0 || (f.request_flags() & restart_handed) != 0) {
        ram::last_passer(rdram) = f.addr();
        clear_set_piece_model_flag(r, f.addr());
        clear_set_piece_model_flag(r, match_state(r).taker());
        clear_set_piece_model_flag(r, ram::second_free_kick_taker(rdram));
        clear_set_piece_model_flag(r, r.view<team_record>(team_of(r, f).opponent_team()).first_figure());
        r.call(fn::end_action_records_after_kick, f.addr());
    }
    f.flags_e8() &= static_cast<uint16_t>(~dead_ball_kick);
    // The mask takes in restart_handed, 0x800, together with 0x400 and 0x200.
    f.request_flags() &= static_cast<uint16_t>(~0xE00);
    r.call(fn::set_foot_flags_for_player, f.addr());
}

} // namespace

routine_table kick_release_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_kick_type_by_phase),
        US_ROUTINE(spawn_kick_dust_effect),
        US_ROUTINE(finish_kick_sound_and_cue),
        US_ROUTINE(release_kick_type_1),
        US_ROUTINE(release_kick_type_2),
        US_ROUTINE(release_kick_type_3),
        US_ROUTINE(play_requested_kick),
        US_ROUTINE(prepare_dead_ball_kick),
        US_ROUTINE(end_action_records_after_kick),
        US_ROUTINE(func_801C2378_ovl_25D3D0),
    };
    return {match_player_section, table};
}

} // namespace us::match
