// The action set-up dispatcher: whoever changes a figure's action calls it with the new code. It
// records the code, clears what belonged to the previous action and prepares the flags,
// parameters and animation of the new one; the code's per-frame handler does the rest.
#include <cmath>

#include "us_common/addresses/kernel.hpp"
#include "us_match/routines.hpp"

#include "../match_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/routine.hpp"

namespace us::match {
namespace {

// The same 0xFFFF has two meanings. In setup::animation it means that no animation is to be
// started, while as the result of choose_standing_turn_animation it means that the animation
// already picked stands. Only 0xFFFE from that routine suppresses the animation.
constexpr uint16_t no_animation = 0xFFFF;
constexpr uint16_t keep_animation = 0xFFFF;
constexpr uint16_t drop_animation = 0xFFFE;
// Pi/4 radians, or 45 degrees.
constexpr float quarter_turn = 0.7853982f;
constexpr float held_ball_height = 1.4f;
// While this bit of flags_c8 is set, a dispatch returns before it changes anything, nested
// dispatches included.
constexpr uint32_t blocked_c8 = 0x10;
constexpr uint32_t mirror_flag = 0x10;
constexpr uint32_t control_flags_cleared = 0x800 | 0x1000 | 0x80000;

// A set-up's view of one call: the figure, the previous code and the animation to start.
struct setup {
    const routine& r;
    match_figure f;
    // Holds the action id from before the dispatcher overwrote it. action_id may be rewritten
    // during a set-up (17 becomes 6, 5 becomes 3), but previous and code keep their first values.
    uint16_t previous;
    uint16_t code;
    uint16_t animation = no_animation;
};

uint8_t scene_mode(const routine& r) { return kernel::ram::match_scene_mode(r.rdram()); }

// The meaning of an offset depends on the code: 0xCC holds a halfword 1 for some turns of codes 17
// and 67, a halfword 28 after code 18 switches to 26, and otherwise a float angle for code 18.
mem_ref<uint16_t> param_half(const setup& s, uint32_t offset) { return s.r.span<uint16_t>(s.f.addr() + offset, 1)[0]; }
mem_ref<float> param_float(const setup& s, uint32_t offset) { return s.r.span<float>(s.f.addr() + offset, 1)[0]; }

// The figure's control record, which some codes read without a test in the game; a figure
// without one is bad game data.
control_record control_of(const setup& s) {
    const uint32_t c = s.f.control();
    if (c == 0) {
        s.r.fatal("figure 0x%08X has no control record for code %u\n", s.f.addr(), s.code);
    }
    return s.r.view<control_record>(c);
}

// Runs the whole dispatcher again, so the resets are repeated and the code just recorded becomes
// the nested call's previous one. The outer call must not start an animation afterwards, or it
// would replace the nested one's.
void nested(const setup& s, uint16_t code) { s.r.call(fn::dispatch_action_setup, s.f.addr(), uint32_t{code}); }
void call_f(const setup& s, recomp::fn_addr routine) { s.r.call(routine, s.f.addr()); }

// Only sets bits. The argument order is +0xE6, c4, c8, and a zero leaves that word as it is.
void set_flags(const setup& s, uint16_t e6, uint32_t c4, uint32_t c8) {
    s.f.control_flags() |= e6;
    s.f.flags_c4() |= c4;
    s.f.flags_c8() |= c8;
}

// Needs a control record whether or not control_flags bit 0x1 is set, so the codes that call this
// end in control_of's fatal for a figure without one.
void release_control_bits(const setup& s, uint32_t extra = 0) { control_of(s).flags() &= ~(control_flags_cleared | extra); }

// Code 3 from its first step; ends the call.
void stand(setup& s) {
    const routine& r = s.r;
    const match_figure f = s.f;
    f.pos_y() = 0.0f;
    // The limit is truncated first, so 0.9 counts as zero and switches to code 4, while 1.0 goes
    // on standing. A code 5 whose figure keeps the ball still has action id 5 here and skips this
    // test.
    if ((f.control_flags() & 0x8) == 0 && f.action_id() == 3 && s.previous != 0 && s.previous != 126 &&
        static_cast<uint16_t>(recomp::trunc_w(f.speed_limit().get())) == 0) {
        nested(s, 4);
        return;
    }
    const int32_t sector = r.call<int32_t>(fn::get_facing_sector_to_reference, f.addr(), uint32_t{0});
    uint16_t a;
    // Code 15 sets this bit and the dispatcher's mask 0xD29A keeps it, so it can still select 143
    // in a later action.
    if ((f.flags_e8() & 0x2) != 0) {
        a = 143;
    } else if (f.behaviour() == 115) {
        a = 75;
    } else if (scene_mode(r) >= 10 || (f.flags_c4() & 0x400) != 0) {
        f.facing_sector() = 0;
        a = 79;
    } else if (static_cast<int8_t>(f.facing_sector().get()) != 0 && sector != 0) {
        a = 55;
    } else {
        a = static_cast<uint16_t>(r.call<uint32_t>(fn::pick_cycled_id_by_distance, f.addr()));
    }
    // Only a figure recorded as 3 may replace the pick with a turn. With a = 79, a result of
    // 0xFFFF leaves 79, 0xFFFE gives no animation and 120 gives 120.
    if (f.action_id() == 3) {
        // The turn's angle goes to the routine's own argument home, which nothing reads after.
        const uint32_t scratch = static_cast<uint32_t>(r.ctx()->r29) + 0x10;
        const uint16_t t = static_cast<uint16_t>(r.call<uint32_t>(fn::choose_standing_turn_animation, f.addr(), scratch));
        if (t == drop_animation) {
            a = no_animation;
        } else if (t != keep_animation) {
            a = t;
        }
    }
    // Tested last, so 107 wins even over a turn choice that dropped the animation.
    if ((f.flags_f2() & 0x2) != 0) {
        a = 107;
    }
    f.lean() = 0;
    r.span<uint32_t>(f.addr() + 0x1C, 1)[0] = 0;
    f.vel_z() = 0.0f;
    f.vel_x() = 0.0f;
    f.control_flags() &= 0xCFFD;
    // Must come before gait_class is zeroed below: it still holds the class the dispatcher worked
    // out for this call, and 3 marks a stop out of code 4.
    if (s.previous == 47 || (s.previous == 4 && f.gait_class() == 3)) {
        param_half(s, 0xD6) = 1;
    }
    f.speed() = 0.0f;
    f.gait_class() = 0;
    // Reached only after the motion has been zeroed, so a figure without a new animation still
    // stops.
    if (a == no_animation) {
        return;
    }
    if (r.call<uint32_t>(fn::is_model_state_bit_clear, f.addr()) != 0) {
        r.call(fn::set_animation, f.addr(), uint32_t{a});
    } else {
        r.call(fn::set_animation_past_header, f.addr(), uint32_t{a});
    }
}

// Code 5 (and code 33 for a figure that does not hold the ball); ends the call.
void play_on(setup& s) {
    const routine& r = s.r;
    const match_ball b = ball(r);
    // Runs before the holder is read, so the test below sees the ball as this call leaves it.
    call_f(s, fn::decide_for_controlled_possessor);
    if (b.holder() != s.f.addr()) {
        // Recording 3 before stand() matters: it opens the switch to code 4 and the standing-turn
        // choice, both of which test action_id.
        s.f.action_id() = 3;
        stand(s);
        return;
    }
    b.pos_y() = held_ball_height;
    // Outside scene mode 0 only the taker keeps the ball. Any other holder is recorded as 3, and
    // the ball loses its holder and possessor and has its motion reset.
    if (scene_mode(r) == 0 || match_state(r).taker() == s.f.addr()) {
        r.call(fn::measure_ball_offset_ahead_of_figure, s.f.addr(), s.f.facing().get());
        b.bounce_kick_values() = 0;
        b.half_dc() = 0;
    } else {
        s.f.action_id() = 3;
        b.holder() = 0;
        b.possessor() = 0;
        const uint32_t record = ram::ball_pointer(r.rdram());
        r.require(record, match_ball::size);
        r.call(fn::reset_ball_motion, record);
    }
    stand(s);
}

// Code 6 (also reached from code 17).
void run_on_ball(setup& s) {
    const routine& r = s.r;
    uint16_t a = static_cast<uint16_t>(r.call<uint32_t>(fn::choose_dribble_run_animation, s.f.addr(), uint32_t{s.f.gait_class()}));
    // The dispatcher leaves model flag 0x10 alone, so it is cleared here first and set again only
    // if the choice has bit 0x8000. A choice of 0x8123 sets the flag and starts animation 0x123.
    call_f(s, fn::clear_model_flag_0x10);
    if ((a & 0x8000) != 0) {
        call_f(s, fn::set_model_flag_0x10);
    }
    s.animation = a & 0x3FFF;
    // The dispatcher has just zeroed action_step, so without a holder the handler begins at step 1
    // instead of 0.
    if (ball(r).holder() == 0) {
        ++s.f.action_step();
    }
    ram::action_6_halfword(r.rdram()) = 0;
    ball(r).pos_y() = held_ball_height;
}

// Codes 17 and 67: a turn towards the target angle.
void turn(setup& s) {
    const routine& r = s.r;
    const match_figure f = s.f;
    if (s.code == 67) {
        f.flags_f2() |= 0x40;
    }
    call_f(s, fn::clear_model_flag_0x10);
    const float d = r.call<float>(fn::get_wrapped_angle_difference, f.facing().get(), f.target_angle().get());
    const bool left = d < 0.0f;
    if (f.action_id() == 67) {
        s.animation = 134;
        if (left) {
            param_half(s, 0xCC) = 1;
        } else {
            call_f(s, fn::set_model_flag_0x10);
        }
        return;
    }
    // A turn of up to 45 degrees becomes code 6 unless the ball's request figure is this one: a
    // difference of 0.5 runs on, 1.0 turns. Written as a negated comparison, it also sends a NaN
    // to code 6.
    if (!(std::fabs(d) > quarter_turn) && ball(r).request_figure() != f.addr()) {
        // The id has to change along with the set-up, because the per-frame handler is chosen by
        // it: 6 and 17 have different handlers.
        f.action_id() = 6;
        run_on_ball(s);
        return;
    }
    if (left) {
        param_half(s, 0xCC) = 1;
    }
    const bool side = r.call<uint32_t>(fn::pick_side_from_player_trait, f.addr()) != 0;
    // 633 serves when the turn direction and the chosen side agree, 634 when they differ. Model
    // flag 0x10 follows the side alone, so the two results give four combinations.
    s.animation = left == side ? 633 : 634;
    if (side) {
        call_f(s, fn::set_model_flag_0x10);
    }
}

// Code 18; true when it ended the call with no animation.
void turn_on_ball(setup& s) {
    const routine& r = s.r;
    const match_figure f = s.f;
    // The mask sets the odds of switching to code 26: with evenly spread random bits, one in 16
    // for a player with match flag 0x20, otherwise one in 4.
    const uint16_t m = (r.view<team_player>(f.player()).match_flags() & 0x20) != 0 ? 15 : 3;
    // The order of the tests matters: the random number is stepped only if the first two pass, so
    // moving it forward would change the sequence for later draws.
    if ((f.control_flags() & 0x1) != 0 && static_cast<int8_t>(kernel::ram::match_condition(r.rdram()).get()) >= 2 &&
        (ram::step_random(r.rdram()) & m) == 0 && (f.flags_c4() & 0x800) == 0 &&
        ram::pass_receiver(r.rdram()) != f.addr()) {
        nested(s, 26);
        // Written after the nested dispatch, which zeroes action parameters before it sets up code
        // 26.
        param_half(s, 0xCC) = 28;
        r.call(fn::request_cue_record_8026bd88);
        // Code 18 leaves the switch with a break, not by returning true, so this value is what
        // stops the dispatcher from starting an animation over code 26's.
        s.animation = no_animation;
        return;
    }
    // The angles are passed in the opposite order from turn(), so the signs of the two differences
    // must not be compared directly.
    const float d = r.call<float>(fn::get_wrapped_angle_difference, f.target_angle().get(), f.facing().get());
    call_f(s, d > 0.0f ? fn::set_model_flag_0x10 : fn::clear_model_flag_0x10);
    s.animation = 368;
    f.flags_c0() |= 0x400;
    param_float(s, 0xCC) = f.target_angle().get();
    param_float(s, 0xD0) = f.facing().get();
}

// The code's own set-up; true when it ended the call itself (no common animation step).
bool set_up_code(setup& s) {
    const routine& r = s.r;
    const match_figure f = s.f;
    const match_ball b = ball(r);
    // A break goes on to the common animation step, which does nothing while s.animation is still
    // no_animation. Returning true skips that step because the call has dealt with the animation
    // itself.
    switch (s.code) {
    case 1: case 2: case 8: case 14: case 52: case 68: case 73: case 112:
        set_flags(s, 0x2, 0, 0x8000);
        break;
    case 27: case 38: case 42: case 59: case 114: case 115: case 116: case 117: case 118: case 119:
        set_flags(s, 0x2, 0, 0);
        break;
    case 9: case 12: case 44: case 72: case 75: case 79: case 88:
        set_flags(s, 0x2, 0, 0x8000);
        // The held buttons are read first and without testing control_flags bit 0x1, so these
        // codes need a control record. Request bit 0x2000 survives the dispatcher's mask and can
        // come from before this call.
        if ((control_of(s).held() & 0x10) != 0 || (f.request_flags() & 0x2000) != 0) {
            f.flags_c4() |= 0x8;
        }
        break;
    case 7: case 76: case 120:
        set_flags(s, 0x2, 0, 0x8000);
        if (b.possessor() == f.addr()) {
            ram::play_state(r.rdram()) |= 0x8;
        }
        // Either request bit is enough. Unlike the group above, these codes do not read the
        // control record.
        if ((f.request_flags() & (0x2000 | 0x100)) != 0) {
            f.flags_c4() |= 0x8;
        }
        if ((f.button_events() & 0x8000) != 0) {
            b.flags_b() &= ~0x200u;
        }
        // Keeps the team in possession at the start of the action, as codes 31 and 87 also do.
        param_half(s, 0xD2) = b.possession_team().get();
        break;
    case 13: case 80:
        f.flags_c0() |= 0x400;
        [[fallthrough]];
    case 45:
        f.flags_e8() |= 0x1;
        set_flags(s, 0x2, 0, 0x8000);
        break;
    case 26: case 128:
        if ((f.control_flags() & 0x1) != 0) {
            r.span<uint16_t>(control_of(s).addr() + 0x88, 1)[0] = 2;
        }
        f.button_events() = 0;
        set_flags(s, 0x2, 0x8000, 0);
        break;
    case 31: case 87:
        param_half(s, 0xD2) = b.possession_team().get();
        r.span<uint32_t>(f.addr() + 0xDC, 1)[0] = b.last_touch().get();
        set_flags(s, 0x2, 0, 0);
        break;
    case 49: case 133:
        r.call(fn::action_setup_hook_a);
        f.flags_c4() |= 0x80;
        f.flags_c0() |= 0x400;
        f.flags_f2() |= 0x20;
        f.control_flags() |= 0x2;
        release_control_bits(s);
        break;
    case 63: case 64:
        set_flags(s, 0x2, 0x1, 0);
        break;
    case 65:
        f.flags_c4() |= 0x1;
        break;
    case 21:
        f.control_flags() |= 0x2;
        [[fallthrough]];
    case 69:
        f.flags_c4() |= 0x20001;
        break;
    case 15:
        f.flags_e8() |= 0x2;
        [[fallthrough]];
    case 16:
        set_flags(s, 0, 0, 0x2);
        f.control_flags() |= 0x2;
        break;
    case 22:
        f.flags_c0() |= 0x400;
        break;
    case 23:
        param_float(s, 0xD4) = f.target_angle().get();
        release_control_bits(s);
        f.flags_c4() |= 0x80;
        f.flags_c0() |= 0x400;
        f.flags_f2() |= 0x20;
        break;
    case 25:
        if (b.holder() == 0) {
            r.call(fn::action_setup_hook_b);
        }
        release_control_bits(s);
        f.flags_c4() |= 0x80;
        f.flags_f2() |= 0x20;
        param_float(s, 0xD8) = f.target_angle().get();
        f.flags_c0() |= 0x400;
        set_flags(s, 0x2, 0, 0x8000);
        break;
    case 29:
        if (scene_mode(r) == 6 || scene_mode(r) == 7) {
            break;
        }
        // Outside scene modes 6 and 7 this code turns into 3. Bit 0x400 survives the dispatcher's
        // mask and would make stand() pick 79, so it is cleared before the nested call.
        f.flags_c4() &= ~0x400u;
        nested(s, 3);
        return true;
    case 35:
        s.animation = 416;
        [[fallthrough]];
    case 34: case 36:
        f.flags_e8() |= 0x40;
        break;
    case 37:
        f.flags_e8() |= 0x40;
        set_flags(s, 0x2, 0, 0x8000);
        break;
    case 46:
        f.flags_e8() |= 0x100;
        break;
    case 47:
        if (b.possessor() == f.addr()) {
            s.animation = 489;
            r.call(fn::measure_ball_offset_ahead_of_figure, f.addr(), f.facing().get());
        } else {
            s.animation = 488;
        }
        break;
    case 74:
        set_flags(s, 0x2, 0x8001, 0);
        break;
    case 83:
        r.call(fn::action_setup_hook_a);
        s.animation = 172;
        f.flags_c4() |= 0x81;
        f.flags_f2() |= 0x20;
        f.flags_c0() |= 0x400;
        f.control_flags() |= 0x2;
        break;
    case 84:
        // 84 falls through 123 into 89, so it does the work of all three; 123 differs from 89 only
        // by bit 0x2 of control_flags.
        r.call(fn::action_setup_hook_a);
        [[fallthrough]];
    case 123:
        f.control_flags() |= 0x2;
        [[fallthrough]];
    case 89:
        release_control_bits(s, 0x40);
        f.flags_c4() |= 0x80;
        // The dispatcher's mask 0xAFFF clears this bit, so the next dispatch that is not blocked
        // drops it.
        f.request_flags() |= 0x4000;
        f.flags_f2() |= 0x20;
        f.flags_c0() |= 0x400;
        break;
    case 127:
        f.flags_e8() |= 0x1;
        [[fallthrough]];
    case 82:
        r.call(fn::action_setup_hook_a);
        release_control_bits(s);
        r.call(fn::measure_ball_offset_ahead_of_figure, f.addr(), f.facing().get());
        call_f(s, fn::give_ball_to_player);
        f.flags_c4() |= 0x80;
        f.flags_f2() |= 0x20;
        f.flags_c0() |= 0x400;
        f.control_flags() |= 0x2;
        break;
    case 3:
        stand(s);
        return true;
    case 4:
        // The dispatcher keeps bit 0x10 of flags_e8, so setting it before the call suppresses the
        // choice of a starting animation.
        if ((f.flags_e8() & 0x10) == 0) {
            s.animation = static_cast<uint16_t>(r.call<uint32_t>(fn::choose_move_start_animation, f.addr()));
        }
        // In scene mode 10 the focus figure is offered to the celebration first; a nonzero result
        // means that it has taken over and no move animation is started.
        if (match_state(r).focus_figure() == f.addr() && scene_mode(r) == 10 &&
            r.call<uint32_t>(fn::start_goal_celebration, f.addr(), uint32_t{f.gait_class()}) != 0) {
            return true;
        }
        if (scene_mode(r) >= 10) {
            r.call(fn::set_animation_past_header, f.addr(), uint32_t{s.animation});
            return true;
        }
        break;
    case 5:
        play_on(s);
        return true;
    case 6:
        run_on_ball(s);
        break;
    case 17: case 67:
        turn(s);
        break;
    case 18:
        turn_on_ball(s);
        break;
    case 33:
        if (b.holder() != f.addr()) {
            play_on(s);
            return true;
        }
        s.animation = 142;
        // In scene mode 8 the ball is put on its restart spot, whose coordinates are converted to
        // float, and the holder stands with code 3 instead of playing 142.
        if (scene_mode(r) == 8) {
            b.flags_b() &= ~0x40u;
            b.pos_x() = static_cast<float>(b.restart_x().get());
            b.pos_y() = held_ball_height;
            b.pos_z() = static_cast<float>(b.restart_z().get());
            nested(s, 3);
            return true;
        }
        f.flags_e8() |= 0x40;
        // The call is skipped only when the team's halfword is nonzero and the low two random bits
        // are not both zero. With the halfword at 0 it is made every time; otherwise random bits
        // of 4 make it and 5 skip it.
        if (!((f.random_bits() & 3) != 0 && r.span<uint16_t>(f.team() + 0xF0C, 1)[0] != 0)) {
            call_f(s, fn::func_8024ED6C_ovl_4A9360);
        }
        break;
    default:
        break;
    }
    return false;
}

void dispatch_action_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::dispatch_action_setup);
    const auto [f, code_word] = r.args<match_figure, uint32_t>();
    if ((f.flags_c8() & blocked_c8) != 0) {
        return;
    }
    // The old action id must be read here, before it is overwritten below; stand() relies on it to
    // tell what the figure was doing.
    setup s{r, f, f.action_id().get(), static_cast<uint16_t>(code_word)};
    f.action_step() = 0;
    f.action_id() = s.code;
    f.hold_counter() = 0;
    f.gait_class() = static_cast<uint8_t>(r.call<uint32_t>(fn::get_speed_class, f.addr()));
    // The mask clears 0x8000, 0x4000, 0x10 and 0x2. With 0x8000 gone, append_list_record adds
    // key-frame records for the new action again.
    f.control_flags() &= 0x3FED;
    // These masks run before set_up_code, which sets several of the cleared bits again for its
    // code. Moving them after it would wipe the new action's flags.
    f.flags_c4() &= 0x5E7C3F50u;
    f.flags_e8() &= 0xD29A;
    f.flags_c8() &= 0xFFBF28F5u;
    f.flags_f2() &= 0x5B9F;
    f.request_flags() &= 0xAFFF;
    f.flags_c0() &= 0xC7F7FBBFu;
    r.view<match_model>(f.model()).flags() &= 0xFFF7FFFFu;
    f.look_state() = 0;
    if (scene_mode(r) == 0) {
        f.flags_c4() &= ~0x1000u;
    }
    for (uint32_t i = 0; i < 5; i++) {
        f.action_params(i) = 0;
    }
    // Bit 0x1 survives the mask above. Only figures with it need a control record at this point.
    if ((f.control_flags() & 0x1) != 0) {
        const control_record c = control_of(s);
        c.hold_counter() = 0;
        c.collected_requests() = 0;
    }
    // Bit 0x8000000 outlives the mask but 0x1 does not, so 0x1 is restored here for every new
    // action while the high bit stays set.
    if ((f.flags_c4() & 0x8000000) != 0) {
        f.flags_c4() |= 0x1;
    }
    // A code outside 1 to 200 is still recorded and gets the common resets, but no set-up and no
    // animation.
    if (s.code >= 1 && s.code <= 200 && set_up_code(s)) {
        return;
    }
    if (s.animation != no_animation) {
        r.call(fn::set_animation, f.addr(), uint32_t{s.animation});
    }
}

void set_action_keeping_mirror_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_action_keeping_mirror_flag);
    const auto [f, code] = r.args<match_figure, uint32_t>();
    const match_model m = r.view<match_model>(f.model());
    // Read before the dispatch, because set-ups such as codes 6 and 17 clear or set the flag. The
    // restore works both ways: a flag that was clear is cleared again even if the set-up set it.
    const uint32_t mirrored = m.flags() & mirror_flag;
    r.call(fn::dispatch_action_setup, f.addr(), code & 0xFFFF);
    m.flags() = (m.flags() & ~mirror_flag) | mirrored;
}

void decide_for_controlled_possessor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decide_for_controlled_possessor);
    const match_figure f = r.arg<match_figure>();
    // Goes on only for the ball's possessor with control_flags bit 0x1 set, and only if the low 16
    // bits of the state check are zero.
    if (ball(r).possessor() != f.addr() || (f.control_flags() & 0x1) == 0 ||
        static_cast<uint16_t>(r.call<uint32_t>(fn::check_player_control_state, f.addr())) != 0) {
        return;
    }
    const uint32_t t = f.team();
    if (r.span<uint16_t>(t + 0xF0C, 1)[0] != 0) {
        return;
    }
    const mem_ref<uint32_t> word = r.span<uint32_t>(t + 0xF30, 1)[0];
    // Bit 0x8 works as a one-time skip: a word of 0xC becomes 0x4 and this call does nothing,
    // while the next one gets through. It is used up only when all the tests above have passed.
    if ((word & 0x8) != 0) {
        word &= ~0x8u;
        return;
    }
    r.call(fn::func_8024ED6C_ovl_4A9360, f.addr());
}

} // namespace

// Lists the three routines with the (rdram, ctx) signature; the other helpers in this file are
// reached only through them.
routine_table action_setup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_action_keeping_mirror_flag),
        US_ROUTINE(decide_for_controlled_possessor),
        US_ROUTINE(dispatch_action_setup),
    };
    return {match_actions_section, table};
}

} // namespace us::match
