// The taker of a free kick, a corner kick or a goal kick: the ball on the restart spot, the
// preparation wait and the whistle, the human's aim and press or the computer's countdowns and
// drifting aim, the turn to the kick, the run-up that counts the power, and the kick action at
// the kick frame. The taker can hand the kick to a team-mate or walk off on an action record.
#include "us_match/routines.hpp"

#include <algorithm>

#include "set_piece_access.hpp"
#include "us_common/sections.hpp"

namespace us::match::set_pieces {
namespace {

// These kinds are compared both with the current play phase and with the restart kind copied
// earlier; strict_mode is compared with the match mode instead.
constexpr uint8_t goal_kick = 3;
constexpr uint8_t corner_kick = 4;
constexpr uint8_t free_kick_5 = 5;
constexpr uint8_t free_kick_6 = 6;
constexpr uint8_t free_kick_7 = 7;
constexpr uint8_t free_kick_8 = 8;
constexpr uint8_t strict_mode = 9;

constexpr uint16_t action_positioned = 70;
constexpr uint16_t stance_animation = 82;
constexpr uint16_t run_up_animation = 25;
constexpr uint16_t special_run_up_animation = 654;
constexpr uint8_t special_run_up_role = 37;
constexpr uint16_t team_cue_sound = 2315;

// Counted down once per step while play is not held; waits_skipped cuts it short.
constexpr int16_t preparation_frames = 450;
// The countdown has three stretches: above zero the team's variety byte cycles, at exactly zero
// the decision is asked for, and below zero the aim drifts.
constexpr int16_t countdown_goal_kick = 80;
constexpr int16_t countdown_free_kick_5 = 45;
constexpr int16_t countdown_other = 50;
constexpr uint16_t power_limit = 19;
constexpr float run_up_gain = 0.01f;
constexpr float stick_threshold = 10.0f;
// Subtracted from the stick magnitude at the kick and floored at zero: 50 gives a strength of 30,
// while 15 gives 0.
constexpr float strength_offset = 20.0f;
constexpr float ball_rest_height = 1.4f;

// The taker's fields.
constexpr uint32_t computer_countdown = 0xCE;
constexpr uint32_t cycle_timer = 0xD4;
constexpr uint32_t preparation_wait = 0xD6;
constexpr uint32_t cue_done = 0xD8;

// Request bits that start the kick, press bits that call a team-mate.
constexpr uint16_t kick_requests = 0xD;
// A subset of kick_requests: of its three bits 0x1, 0x4 and 0x8 just the last one counts.
constexpr uint16_t strict_kick_requests = 0x8;
constexpr uint16_t view_request = 0x4000;
constexpr uint16_t walk_off_request = 0x8000;
constexpr uint16_t call_presses = 0x2020;
constexpr uint16_t spin_press = 0x10;
constexpr uint16_t pad_directions = 0x0F00;
constexpr uint32_t control_pad_aim = 0x40000;
constexpr uint32_t control_taking = 0x100;

constexpr uint32_t c4_on_record = 0x400;
constexpr uint32_t c4_record_variant = 0x200;
constexpr uint16_t e6_possessed = 0x2;
constexpr uint16_t e6_fixed_aim = 0x8;
constexpr uint16_t e6_marked = 0x200;
constexpr uint16_t e6_hold_ended = 0x4000;
constexpr uint16_t e8_kick_frame = 0x10;
// Covers ea_helper_bits and ea_spin too, so a new taker starts without either from an earlier
// stoppage.
constexpr uint16_t ea_cleared_at_start = 0x0F8C;
constexpr uint16_t ea_helper_bits = 0x0E00;
constexpr uint16_t ea_spin = 0x100;

constexpr uint32_t ball_a_restart = 0x8;
constexpr uint32_t ball_b_cleared = 0x600000;
constexpr uint32_t ball_b_spin = 0x4;
constexpr uint32_t ball_b_placed = 0x8;
constexpr uint32_t ball_b_kicked = 0x10;
constexpr uint32_t ball_b_scene = 0x20;
constexpr uint32_t ball_b_kick_started = 0x800;
constexpr uint16_t play_state_cleared = 0x1000;
constexpr uint32_t flags_a_short_corner = 0x10000;
constexpr uint32_t flags_a_second_kick = 0x20000;
constexpr uint32_t flags_b_cue_ready = 0x80000;
constexpr uint32_t flags_b_hud_shown = 0x200;
constexpr uint32_t flags_b_power_shown = 0x10;
constexpr uint16_t drift_kick_now = 3;
constexpr uint8_t strong_player = 50;
constexpr uint8_t low_level = 3;


bool controlled(const routine& r, const match_figure& f) { return r.call(fn::check_player_control_state, f.addr()) != 0; }

// The figure the restart positioning names; the taker waits until it stands in its place.
bool positioning_pending(const routine& r) {
    // Zero means nobody has to be waited for. Otherwise the named figure must have reached action
    // 70.
    const uint32_t second = ram::second_free_kick_taker(r.rdram());
    return second != 0 && r.view<match_figure>(second).action_id() != action_positioned;
}

// Hands the kick over: in a corner the taker walks off on the corner record, in free kicks 5 to 8
// on the free-kick record. True when it acted.
bool send_taker_by_action_record(const routine& r, const match_figure& t) {
    // Reads the copied kind, not the play phase, as call_teammate_to_set_piece does.
    const uint8_t kind = restart_kind(r);
    uint32_t record = 0;
    if (kind == corner_kick) {
        record = ram::corner_record;
    } else if (kind >= free_kick_5 && kind <= free_kick_8) {
        record = ram::free_kick_record;
    } else {
        return false;
    }
    t.flags_c4() |= c4_on_record;
    // The exclusive or flips the variant on each walk-off, so a figure sent twice takes one
    // variant and then the other.
    t.flags_c4() ^= c4_record_variant;
    r.call(fn::set_player_action_record, t.addr(), record);
    set_action(r, t, action_stand);
    return true;
}

// Free kicks 5, 7 and 8 go to the team's nominated taker (or the first-ranked team-mate when
// that is the taker himself); in a corner the short-corner helper is named or released.
bool call_teammate_to_set_piece(const routine& r, const match_figure& t) {
    const uint8_t kind = restart_kind(r);
    if (kind == free_kick_5 || kind == free_kick_7 || kind == free_kick_8) {
        const team_record team = team_of(r, t);
        // A slot past 10 ends the program in team_slot_figure, before the slot is compared with
        // the taker's own.
        const uint8_t slot = team.designated_slot(0);
        match_figure helper = team_slot_figure(r, team, slot, "the team's set-piece taker");
        // If the nominated slot is 7 and the taker also has slot 7, he cannot relieve himself, so
        // a ranked team-mate is fetched.
        if (slot == t.slot()) {
            helper = r.view<match_figure>(r.call(fn::get_first_ranked_teammate, t.addr()));
        }
        match_state(r).taker() = helper.addr();
        helper.flags_c4() |= c4_on_record;
        r.call(fn::set_player_action_record, helper.addr(), ram::free_kick_record);
        // Clearing first keeps an old variant bit from surviving: a trait of 50 or more sets it
        // again, 49 leaves it clear.
        helper.flags_c4() &= ~c4_record_variant;
        if (r.view<team_player>(helper.player()).foot_trait() >= strong_player) {
            helper.flags_c4() |= c4_record_variant;
        }
        set_action(r, t, action_stand);
        t.request_flags() &= ~ea_helper_bits;
        return true;
    }
    if (kind == corner_kick) {
        // A toggle: the first call names a helper and sets the bit, the next one drops both. The
        // corner taker keeps the kick, hence the false result.
        if ((flags_a(r) & flags_a_short_corner) != 0) {
            flags_a(r) &= ~flags_a_short_corner;
            ram::corner_role_figure_a(r.rdram()) = 0;
        } else {
            ram::corner_role_figure_a(r.rdram()) = r.call(fn::get_first_ranked_teammate, t.addr());
            flags_a(r) |= flags_a_short_corner;
        }
    }
    return false;
}

// The human's aim: a press of 0x10 toggles the spin, the stick or the pad steers the aim.
void read_taker_aim_input(const routine& r, const match_figure& t) {
    const control_record c = control_of(r, t);
    // The bit lives on the ball until run_up copies it to the taker, and a second toggle cancels
    // the first.
    if ((c.released() & spin_press) != 0) {
        ball(r).flags_b() ^= ball_b_spin;
    }
    // The control record's mode bit picks one input source. The stick needs a magnitude above 10,
    // so slight movement leaves the aim alone; the last argument tells the steering routine which
    // source it is.
    if ((c.flags() & control_pad_aim) == 0) {
        if (c.magnitude() > stick_threshold) {
            r.call(fn::steer_aim_by_player, t.addr(), uint32_t{0});
        }
    } else if ((c.held() & pad_directions) != 0) {
        r.call(fn::steer_aim_by_player, t.addr(), uint32_t{1});
    }
}

// The free-kick commentary, once per taker, when the cues are ready and play is not held.
void raise_set_piece_cue_once(const routine& r, const match_figure& t) {
    if ((flags_b(r) & flags_b_cue_ready) == 0 || (flags_a(r) & flags_a_stopped) != 0 || field(r, t, cue_done) != 0) {
        return;
    }
    const uint8_t phase = play_phase(r);
    // Kind 5 gets the cue on odd drawn values, kind 6 regardless of the draw. In other phases
    // nothing is requested, but cue_done is still set, so the test is not repeated for this taker.
    if ((phase == free_kick_5 && (match_state(r).drawn_value() & 1) != 0) || phase == free_kick_6) {
        r.call(fn::request_free_kick_team_cue, t.addr());
    }
    field(r, t, cue_done) = 1;
}

// Reached from set_up when nobody has to be waited for, otherwise from step 4 once the awaited
// figure is in place.
void start_restart_scene(const routine& r, const match_figure& t) {
    r.call(fn::func_801F77C8_ovl_2AD1E0, t.addr());
    ball(r).flags_b() |= ball_b_scene;
}

// Runs at step 0 and puts the shared state in order for the later steps: old cue flags go, the
// ball passes to the taker and moves to the spot, and both countdowns are loaded. It leaves the
// step at 1, or at 4 while another figure is still walking to its place.
void set_up(const routine& r, const match_figure& t) {
    t.action_step() = 1;
    t.flags_c4() &= ~c4_on_record;
    t.control_flags() &= ~e6_marked;
    t.request_flags() &= ~ea_cleared_at_start;
    // Re-arms whistle_for_set_piece, which acts just once while this flag is set.
    ram::set_piece_cue_flag(r.rdram()) = 0;
    ram::corner_role_figure_b(r.rdram()) = t.addr();
    ram::play_state(r.rdram()) &= ~play_state_cleared;
    r.call(fn::switch_control_to_next_player, t.addr(), uint32_t{2});
    const match_ball b = ball(r);
    const uint32_t possessor = b.possessor();
    // Another figure still recorded as possessor is sent to stand before the record is
    // overwritten, unless its 0x2 bit is set. Zero and the taker himself need no such step.
    if (possessor != 0 && possessor != t.addr() &&
        (r.view<match_figure>(possessor).control_flags() & e6_possessed) == 0) {
        set_action(r, r.view<match_figure>(possessor), action_stand);
    }
    b.holder() = 0;
    b.possessor() = t.addr();
    const control_record c = control_of(r, t);
    c.flags() |= control_taking;
    t.kick_power() = 0;
    flags_b(r) &= ~flags_b_power_shown;
    // The table has five entries per control layout: layout 2 with controller 3 reads entry 13.
    const uint32_t slot_index = 5u * ram::control_layout(r.rdram()) + c.controller();
    match_state(r).restart_control_slot() = r.span<uint8_t>(ram::restart_slot_table + slot_index, 1)[0];
    uint16_t stance = stance_animation;
    // A goal kick draws one of three stances and lowers the base detail level to 0; run_up sets it
    // to 2 when the kick is handed on.
    if (play_phase(r) == goal_kick) {
        stance = r.at(ram::set_piece_anim_table, r.call(scene3d::fn::get_random_below, uint32_t{3}));
        r.call(scene3d::fn::set_base_lod_level, uint32_t{0});
    }
    animate(r, t, stance);
    r.call(fn::reset_ball_motion, ram::ball_pointer(r.rdram()).get());
    b.flags_b() &= ~ball_b_cleared;
    b.flags_a() &= ~ball_a_restart;
    // The spot is stored in whole units and the ball position as floats. Height is left for
    // start_kick to set.
    b.pos_x() = float(b.restart_x().get());
    b.pos_z() = float(b.restart_z().get());
    const uint8_t phase = play_phase(r);
    field(r, t, computer_countdown) = phase == goal_kick     ? countdown_goal_kick
                                      : phase == free_kick_5 ? countdown_free_kick_5
                                                             : countdown_other;
    // The low six bits give 0 to 63, so the cycle starts at 10 to 73. Below level 3 it starts at
    // 100 to 163, longer than the longest countdown of 80; as both fall together, such a team
    // keeps its variant.
    int32_t cycle = (match_state(r).drawn_value() & 0x3F) + 10;
    if (team_of(r, t).level() < low_level) {
        cycle += 90;
    }
    field(r, t, cycle_timer) = static_cast<int16_t>(cycle);
    field(r, t, preparation_wait) = preparation_frames;
    // The scene must not start while the other figure is still on its way, so step 4 repeats this
    // test and starts it later.
    if (positioning_pending(r)) {
        t.action_step() = 4;
    } else {
        start_restart_scene(r, t);
    }
    b.flags_b() |= ball_b_placed;
}

// Called on each preparation step once the wait is over; the cue flag lets the first call through
// and stops the rest until set_up clears it.
void whistle_for_set_piece(const routine& r, const match_figure& t) {
    if (ram::set_piece_cue_flag(r.rdram()) != 0) {
        return;
    }
    ram::set_piece_cue_flag(r.rdram()) = 1;
    const uint8_t phase = play_phase(r);
    if (phase == goal_kick || phase == corner_kick || phase == free_kick_6 || phase == free_kick_7) {
        // Practice modes stay silent without asking for the team cue. Otherwise a nonzero answer
        // from the cue request replaces the whistle, and zero falls through to it. Kinds 5 and 8
        // go straight to the whistle.
        if (practice_mode(r) || r.call(fn::request_sound_unless_team_flag_8, t.addr(), uint32_t{team_cue_sound}) != 0) {
            return;
        }
    }
    whistle_once(r);
}

// Shared by the human's press and the computer's planner. It fixes strength and direction, then
// moves to step 2, after which prepare no longer reads the aim.
void start_kick(const routine& r, const match_figure& t, bool human) {
    const match_ball b = ball(r);
    b.flags_b() |= ball_b_kick_started;
    r.call(fn::hide_help_banner);
    r.call(fn::reset_replay_control_keep_recording);
    flags_b(r) &= ~flags_b_hud_shown;
    flags_a(r) |= flags_a_kick_started;
    const control_record c = control_of(r, t);
    t.kick_strength() = std::max(c.magnitude() - strength_offset, 0.0f);
    // For the computer both directions stay as they were set before. A human with a fixed aim gets
    // the same aim direction in both fields; otherwise they hold the stick's direction and the
    // camera's.
    if (human) {
        if ((t.control_flags() & e6_fixed_aim) != 0) {
            t.direction() = ram::aim_direction(r.rdram());
            t.direction_2() = ram::aim_direction(r.rdram());
        } else {
            t.direction() = c.input_direction();
            t.direction_2() = c.camera_direction();
        }
    }
    // Puts the ball back on the exact spot, now with its height, so the kick starts from there
    // whatever happened during the wait.
    b.pos_x() = float(b.restart_x().get());
    b.pos_z() = float(b.restart_z().get());
    b.pos_y() = ball_rest_height;
    t.action_step() = 2;
}

// The computer's countdowns: the team's variety byte cycles while the first runs, its end asks
// the team for a decision, and then the aim drifts until the planner says kick.
void count_down_computer(const routine& r, const match_figure& t) {
    const mem_ref<int16_t> countdown = field(r, t, computer_countdown);
    // The reference writes through to the figure's field. From 50, the first 49 calls cycle the
    // variant, the 50th reaches zero and later ones drift the aim.
    countdown = static_cast<int16_t>(countdown - 1);
    if (countdown > 0) {
        const mem_ref<int16_t> cycle = field(r, t, cycle_timer);
        cycle = static_cast<int16_t>(cycle - 1);
        if (cycle == 0) {
            const team_record team = team_of(r, t);
            // Runs 0, 1, 2 and back to 0; a value above 2 also returns to 0. The timer is then
            // reloaded with 20 to 39 steps.
            team.set_piece_variant() = team.set_piece_variant() >= 2 ? 0 : team.set_piece_variant() + 1;
            cycle = static_cast<int16_t>(r.call(scene3d::fn::get_random_below, uint32_t{20}) + 20);
        }
    } else if (countdown == 0) {
        // One corner in four, on average, toggles the short-corner helper before the decision is
        // asked for, so the request below comes after that change.
        if (restart_kind(r) == corner_kick && (r.call(scene3d::fn::get_random) & 3) == 0) {
            call_teammate_to_set_piece(r, t);
        }
        r.call(fn::func_801F0998_ovl_29F940, t.addr(), uint32_t{0});
    } else {
        r.call(fn::update_drift_angles, t.addr());
        if (ram::aim_drift_state(r.rdram()) == drift_kick_now) {
            start_kick(r, t, false);
        }
    }
}

// Step 1, repeated until a kick starts or the taker is sent away. A held match stops the wait as
// well as input and cues.
void prepare(const routine& r, const match_figure& t) {
    t.target_distance() = 0.0f;
    if ((flags_a(r) & flags_a_held) != 0) {
        return;
    }
    const mem_ref<int16_t> wait = field(r, t, preparation_wait);
    if (wait > 0) {
        wait = static_cast<int16_t>(wait - 1);
    }
    // The wait ends at zero or as soon as both skip bytes are set. Everything below then runs on
    // every step, so the whistle and the cue rely on their own once-only marks.
    if (!waits_skipped(r) && wait != 0) {
        return;
    }
    whistle_for_set_piece(r, t);
    raise_set_piece_cue_once(r, t);
    const control_record c = control_of(r, t);
    if ((c.pressed() & view_request) != 0) {
        r.call(fn::switch_restart_view);
    }
    if (controlled(r, t)) {
        read_taker_aim_input(r, t);
        const uint16_t mask = kernel::ram::match_mode(r.rdram()) == strict_mode ? strict_kick_requests : kick_requests;
        // The accepted bits are stored because run_up passes them to the hold counter to go on
        // with the press that started the kick.
        t.button_events() = c.pressed() & mask;
        if (t.button_events() != 0) {
            start_kick(r, t, true);
            // Leaving here keeps a press that starts the kick from also sending the taker away or
            // calling a team-mate in the same step.
            return;
        }
    } else {
        count_down_computer(r, t);
    }
    // If both inputs arrive together, walking off wins and no team-mate is called.
    if ((c.pressed() & walk_off_request) != 0) {
        send_taker_by_action_record(r, t);
    } else if ((c.released() & call_presses) != 0) {
        call_teammate_to_set_piece(r, t);
    }
}

void turn_to_kick(const routine& r, const match_figure& t) {
    // Called again on each step until it answers nonzero; the run-up begins from zero power and
    // zero speed after that.
    if (r.call(fn::turn_facing_towards_ball_bearing, t.addr()) == 0) {
        return;
    }
    t.kick_power() = 0;
    t.speed() = 0.0f;
    t.action_step() = 3;
    // The second check is made just for figures whose role value is 37; both must hold for the
    // special run-up.
    const bool special =
        t.celebration() == special_run_up_role && r.call(fn::check_player_byte_21_in_state_6, t.addr()) != 0;
    animate(r, t, special ? special_run_up_animation : run_up_animation);
}

void run_up(const routine& r, const match_figure& t) {
    if (ram::aim_elevation_object(r.rdram()) != 0) {
        r.call(fn::store_team_value_by_bcd_index, t.addr(), uint32_t{t.kick_power()});
    }
    // The counter routine gets the address of the power field, so it can change the power in
    // place, with 19 as the limit.
    r.call(fn::advance_player_hold_counter, t.addr(), t.kick_power().addr(), uint32_t{t.button_events()},
           uint32_t{power_limit});
    // Speed grows by 0.01 before the velocity is set: starting from 0, the tenth step moves at
    // 0.1.
    t.speed() = t.speed() + run_up_gain;
    set_velocity(r, t, t.speed(), t.facing());
    move(r, t);
    if (model_event(r, t) != animation_end) {
        return;
    }
    t.flags_e8() |= e8_kick_frame;
    // The hold-ended bit is saved and written back so that it comes through the change of action
    // with its old value.
    const uint16_t kept = t.control_flags() & e6_hold_ended;
    set_action(r, t, action_kick);
    t.control_flags() = static_cast<uint16_t>((t.control_flags() & ~e6_hold_ended) | kept);
    t.speed() = 1.0f;
    t.request_flags() &= ~ea_spin;
    // Takes back the kick-frame bit set above when both the second-kick and the power-shown flags
    // are up.
    if ((flags_a(r) & flags_a_second_kick) != 0 && (flags_b(r) & flags_b_power_shown) != 0) {
        t.flags_e8() &= ~e8_kick_frame;
    }
    const match_ball b = ball(r);
    // The request bit was cleared just before, so it mirrors the ball's spin flag and not a
    // leftover.
    if ((b.flags_b() & ball_b_spin) != 0) {
        t.request_flags() |= ea_spin;
    }
    b.flags_b() |= ball_b_kicked;
    r.call(fn::handle_player_request_0x20, t.addr());
    r.call(scene3d::fn::set_base_lod_level, uint32_t{2});
    if (play_phase(r) == corner_kick) {
        r.call(fn::remember_corner_taker);
    }
}

// One step runs per call. The usual path is 0, 1, 2, 3 and then action 4; step 4 is a detour
// between 0 and 1.
void func_80272C80_ovl_4E23D0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80272C80_ovl_4E23D0);
    const match_figure t = r.arg<match_figure>();
    switch (t.action_step()) {
    case 0:
        set_up(r, t);
        break;
    case 1:
        prepare(r, t);
        break;
    case 2:
        turn_to_kick(r, t);
        break;
    case 3:
        run_up(r, t);
        break;
    case 4:
        if (!positioning_pending(r)) {
            start_restart_scene(r, t);
            t.action_step() = 1;
        }
        break;
    default:
        break;
    }
}

} // namespace

// The routine above is local to this translation unit and is reached through this table, which has
// static storage and outlives the call.
routine_table set_piece_taker_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_80272C80_ovl_4E23D0),
    };
    return {match_set_piece_section, table};
}

} // namespace us::match::set_pieces
