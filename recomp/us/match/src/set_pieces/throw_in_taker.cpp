// The thrower of a throw-in: the ball in his hands off the pitch, the preparation wait, the aim
// along the first controller's figure, the throw type a controller chooses (or the automatic
// choice after a random delay), then the throw from the spot or the long throw's step-back and
// run-up. The power is the number of frames the chosen button stays held; the type may be
// switched once while winding up, and the thrower may hand the throw to a team-mate.
#include "us_match/routines.hpp"

#include <algorithm>

#include "set_piece_access.hpp"
#include "us_common/sections.hpp"

namespace us::match::set_pieces {
namespace {

constexpr uint16_t throw_short = 0x1;
constexpr uint16_t throw_far = 0x4;
constexpr uint16_t throw_long = 0x8;
constexpr uint16_t throw_requests = throw_short | throw_far | throw_long;
constexpr uint16_t view_request = 0x4000;
constexpr uint16_t change_presses = 0x2020;
constexpr uint16_t list_end = 0xFFFF;
constexpr uint16_t entry_record_mask = 0x7F;
constexpr uint16_t entry_automatic = 0x80;
constexpr uint32_t list_limit = 16;

constexpr uint16_t hold_animation = 231;
constexpr uint16_t change_animation = 230;
constexpr uint16_t throw_animation = 232;
constexpr uint16_t run_up_animation = 233;
constexpr uint16_t step_back_animation = 234;
constexpr uint16_t switch_back_animation = 624;
constexpr uint8_t match_scene = 4;

constexpr int16_t preparation_frames = 150;
constexpr uint32_t delay_spread = 31;
constexpr int16_t delay_least = 30;
constexpr int16_t step_back_frames = 40;
constexpr int32_t step_back_turns = 10;
constexpr float step_back_speed = 0.46f;
constexpr float run_up_gain = 0.01f;
constexpr float run_up_top = 1.0f;
constexpr float last_step_speed = 0.2f;
constexpr float off_pitch_x = 354.0f;
constexpr float far_receiver = 80.0f;
// The thrower aims where the receiver will be this many frames on.
constexpr uint32_t receiver_lead_frames = 30;
constexpr uint16_t power_limit = 12;
constexpr int16_t deep_ball = 250;

constexpr uint32_t release_event = 2;
constexpr uint32_t last_step_event = 3;
constexpr uint32_t run_event = 6;
constexpr uint32_t put_down_event = 13;

// The thrower's fields.
constexpr uint32_t chooser = 0xCE;
constexpr uint32_t step_back = 0xD0;
constexpr uint32_t auto_delay = 0xD2;
constexpr uint32_t preparation_wait = 0xD4;
constexpr uint32_t type_switched = 0xD6;

constexpr uint32_t c4_on_record = 0x400;
constexpr uint16_t e6_marked = 0x200;
constexpr uint16_t e6_has_ball = 0x800;
constexpr uint16_t e6_borrowed_control = 0x40;
constexpr uint16_t e6_hold_ended = 0x4000;
constexpr uint16_t e6_no_switch = 0x8000;
constexpr uint16_t e6_thrower_mark = 0x100;
constexpr uint16_t e8_thrower = 0x2;
constexpr uint32_t ball_a_in_hands = 0x100;


control_record control_at(const routine& r, uint32_t index) {
    r.require_index(index, control_record_count, "control record of the throw");
    return r.at(ram::control_records, index);
}

// The figure a controller drives.
match_figure driven_by(const routine& r, const control_record& c) { return r.view<match_figure>(c.figure()); }

mem_span<uint16_t> controller_list(const routine& r, const team_record& t) {
    const mem_span<uint16_t> list = r.span<uint16_t>(t.control_list(), list_limit);
    for (uint32_t i = 0; i < list_limit; i++) {
        if (list[i] == list_end) {
            return list;
        }
    }
    r.fatal("the controller list at 0x%08X has no end within %u entries\n", t.control_list().get(), list_limit);
}

void release(const routine& r, const match_figure& t) {
    r.call(fn::launch_set_piece_kick, t.addr(), uint32_t(field(r, t, chooser).get()), uint32_t{t.kick_power()},
           uint32_t{t.button_events()});
    t.facing() = ball(r).direction();
}

// Switches the type once while winding up; the new type, or 0.
uint16_t switch_throw_type(const routine& r, const match_figure& t) {
    if (field(r, t, type_switched) != 0 || (t.control_flags() & e6_no_switch) != 0) {
        return 0;
    }
    const uint16_t requests = control_at(r, uint32_t(field(r, t, chooser).get())).pressed();
    const uint16_t type = t.button_events();
    uint16_t next = 0;
    if (type == throw_far || type == throw_short) {
        if (type == throw_far && (requests & throw_short) != 0) {
            next = throw_short;
        }
        if (type == throw_short && (requests & throw_far) != 0) {
            next = throw_far;
        }
        if ((requests & throw_long) != 0) {
            next = throw_long;
        }
    } else if (type == throw_long) {
        if ((requests & throw_far) != 0) {
            next = throw_far;
        }
        if ((requests & throw_short) != 0) {
            next = throw_short;
        }
    }
    if (next == 0) {
        return 0;
    }
    field(r, t, type_switched) = 1;
    t.button_events() = next;
    t.kick_power() = 0;
    t.control_flags() &= ~e6_hold_ended;
    return next;
}

// The power: the chooser's buttons, counted as if his record drove the thrower.
void count_throw_power(const routine& r, const match_figure& t) {
    const uint32_t own = t.control();
    const uint16_t flags = t.control_flags();
    t.control() = control_at(r, uint32_t(field(r, t, chooser).get())).addr();
    t.control_flags() |= e6_borrowed_control;
    r.call(fn::advance_player_hold_counter, t.addr(), t.kick_power().addr(), uint32_t{t.button_events()},
           uint32_t{power_limit});
    t.control() = own;
    t.control_flags() = static_cast<uint16_t>((t.control_flags() & ~e6_borrowed_control) | (flags & e6_borrowed_control));
}

// A team-mate takes the throw over: the first player a role search finds. False when the
// searches find nobody.
bool change_throw_in_taker(const routine& r, const match_figure& t) {
    const team_record team = team_of(r, t);
    for (uint32_t i = 0; i < 11; i++) {
        team_figure(r, team, i).control_flags() &= ~e6_thrower_mark;
    }
    struct search {
        bool by_mask;
        uint32_t roles;
        uint32_t options;
    };
    static constexpr search near_searches[] = {{false, 0x10, 6}, {false, 0x20, 6}, {true, 0x7FE, 4}};
    static constexpr search deep_searches[] = {{false, 0x10, 7}, {false, 0x20, 6}, {true, 0xE0, 4}, {true, 0x7FE, 4}};
    const std::span<const search> searches =
        team.ball_forward_z() < deep_ball ? std::span<const search>(near_searches) : std::span<const search>(deep_searches);
    uint32_t found = 0;
    for (const search& s : searches) {
        found = r.call(s.by_mask ? fn::find_nearest_player_with_role : fn::find_player_nearest_ball_x, team.addr(),
                       s.roles, s.options);
        if (found != 0) {
            break;
        }
    }
    if (found == 0) {
        return false;
    }
    r.call(fn::set_player_action_record, found, ram::throw_in_taker_record);
    match_state(r).taker() = found;
    r.call(fn::choose_throw_in_options, team.addr());
    return true;
}

void set_up(const routine& r, const match_figure& t) {
    match_state(r).special_receiver() = t.addr();
    t.action_step() = 1;
    t.kick_power() = 0;
    t.flags_c4() &= ~c4_on_record;
    t.control_flags() &= ~e6_marked;
    const bool in_scene = scene3d::ram::scene_number(r.rdram()) == match_scene;
    r.call(in_scene ? fn::set_animation : fn::set_animation_past_header, t.addr(), uint32_t{hold_animation});
    field(r, t, auto_delay) = static_cast<int16_t>(r.call(scene3d::fn::get_random_below, delay_spread) + delay_least);
    field(r, t, preparation_wait) = preparation_frames;
    r.call(fn::find_next_ranked_active_player, t.addr());
    t.control_flags() |= e6_has_ball;
    ball(r).flags_a() |= ball_a_in_hands;
    r.call(fn::give_ball_to_player, t.addr());
    r.call(fn::set_model_flag_8, t.addr());
    if (!practice_mode(r)) {
        whistle_once(r);
    }
}

// The type a controller chose: thrown from the spot, or the long throw's step-back.
void choose_throw(const routine& r, const match_figure& t, uint16_t record) {
    r.call(fn::hide_help_banner);
    r.call(fn::reset_replay_control_keep_recording);
    t.button_events() &= throw_requests;
    flags_a(r) |= flags_a_kick_started;
    field(r, t, chooser) = static_cast<int16_t>(record);
    t.action_step() = 2;
    if ((t.button_events() & (throw_short | throw_far)) == 0) {
        t.button_events() = throw_long;
        field(r, t, step_back) = step_back_frames;
        t.action_step() = 3;
        animate(r, t, step_back_animation);
        const match_figure d = driven_by(r, control_at(r, record));
        for (int32_t i = 0; i < step_back_turns; i++) {
            turn_with_side_rule(r, t, d.ball_bearing(), turn_pi_10);
        }
        set_velocity(r, t, step_back_speed, t.facing() + pi_f);
        return;
    }
    t.button_events() = (t.button_events() & throw_far) != 0 ? throw_far : throw_short;
    animate(r, t, throw_animation);
}

void wait_and_choose(const routine& r, const match_figure& t) {
    const mem_ref<int16_t> wait = field(r, t, preparation_wait);
    if (wait > 0) {
        wait = static_cast<int16_t>(wait - 1);
    }
    if ((flags_a(r) & flags_a_held) != 0 || (!waits_skipped(r) && wait != 0)) {
        return;
    }
    const team_record team = team_of(r, t);
    const mem_span<uint16_t> list = controller_list(r, team);
    if (list[0] != list_end) {
        const match_figure first = driven_by(r, control_at(r, list[0] & entry_record_mask));
        turn_with_side_rule(r, t, first.ball_bearing(), turn_pi_10);
        t.facing() = r.call<float>(fn::limit_heading_to_inward_cone, t.addr(), t.facing().get());
    }
    const bool team_automatic = r.at(ram::team_control_any, team.side_index()) != 0;
    for (uint32_t i = 0; list[i] != list_end; i++) {
        const uint16_t record = list[i] & entry_record_mask;
        const control_record c = control_at(r, record);
        if ((list[i] & entry_automatic) != 0 || team_automatic) {
            const mem_ref<int16_t> delay = field(r, t, auto_delay);
            delay = static_cast<int16_t>(delay - 1);
            if (delay != 0) {
                return;
            }
            c.pressed() = driven_by(r, c).ball_distance() < far_receiver ? throw_far : throw_short;
        }
        t.button_events() = c.pressed();
        if ((c.pressed() & view_request) != 0) {
            r.call(fn::switch_restart_view);
        }
        // The thrower puts the ball down only for a team-mate who takes the throw over: with
        // nobody to hand it to he would walk off with the ball and the throw-in would never be
        // taken, so he keeps it and the press counts for nothing.
        if ((c.released() & change_presses) != 0 && change_throw_in_taker(r, t)) {
            t.action_step() = 5;
            animate(r, t, change_animation);
            return;
        }
        if ((c.pressed() & throw_requests) != 0) {
            choose_throw(r, t, record);
            return;
        }
    }
}

void throw_from_spot(const routine& r, const match_figure& t) {
    switch_throw_type(r, t);
    count_throw_power(r, t);
    const uint32_t event = model_event(r, t);
    if (event != release_event) {
        const recomp::StackFrame local(r.ctx(), 8);
        const match_figure receiver = driven_by(r, control_at(r, uint32_t(field(r, t, chooser).get())));
        r.call(fn::get_bearing_to_moved_figure, t.addr(), receiver.addr(), receiver_lead_frames, local.addr());
        turn_with_side_rule(r, t, r.span<float>(local.addr(), 1)[0], turn_pi_15);
    } else {
        release(r, t);
    }
    if (event == animation_end) {
        set_action(r, t, action_stand);
    }
}

void step_back_for_long_throw(const routine& r, const match_figure& t) {
    count_throw_power(r, t);
    if (switch_throw_type(r, t) != 0) {
        animate(r, t, switch_back_animation);
        t.action_step() = 2;
        return;
    }
    move(r, t);
    const mem_ref<int16_t> steps = field(r, t, step_back);
    steps = static_cast<int16_t>(steps - 1);
    if (steps == -1) {
        t.action_step() = 4;
        animate(r, t, run_up_animation);
    }
}

void run_up_for_long_throw(const routine& r, const match_figure& t) {
    count_throw_power(r, t);
    if (switch_throw_type(r, t) != 0) {
        animate(r, t, throw_animation);
        t.action_step() = 2;
        return;
    }
    switch (model_event(r, t)) {
    case run_event:
        t.speed() = std::min(t.speed() + run_up_gain, run_up_top);
        set_velocity(r, t, t.speed(), t.facing());
        move(r, t);
        // The thrower stays off the pitch.
        t.pos_x() = t.pos_x() >= 0.0f ? std::max(t.pos_x().get(), off_pitch_x) : std::min(t.pos_x().get(), -off_pitch_x);
        break;
    case last_step_event:
        set_velocity(r, t, last_step_speed, t.facing());
        move(r, t);
        break;
    case release_event:
        release(r, t);
        break;
    case animation_end:
        set_action(r, t, action_stand);
        break;
    default:
        break;
    }
}

void hand_over_throw(const routine& r, const match_figure& t) {
    const match_ball b = ball(r);
    const float angle = r.call<float>(fn::get_angle_to_point, t.pos_z().get(), t.pos_x().get(),
                                      float(b.restart_z().get()), float(b.restart_x().get()));
    turn_with_side_rule(r, t, angle, turn_pi_10);
    const uint32_t event = model_event(r, t);
    if (event == put_down_event) {
        t.flags_e8() &= ~e8_thrower;
        t.control_flags() &= ~e6_has_ball;
        b.flags_a() &= ~ball_a_in_hands;
    } else if (event == animation_end) {
        set_action(r, t, action_stand);
    }
}

void func_80272198_ovl_4E23D0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80272198_ovl_4E23D0);
    const match_figure t = r.arg<match_figure>();
    switch (t.action_step()) {
    case 0:
        set_up(r, t);
        break;
    case 1:
        wait_and_choose(r, t);
        break;
    case 2:
        throw_from_spot(r, t);
        break;
    case 3:
        step_back_for_long_throw(r, t);
        break;
    case 4:
        run_up_for_long_throw(r, t);
        break;
    case 5:
        hand_over_throw(r, t);
        break;
    default:
        break;
    }
}

} // namespace

routine_table throw_in_taker_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_80272198_ovl_4E23D0),
    };
    return {match_set_piece_section, table};
}

} // namespace us::match::set_pieces
