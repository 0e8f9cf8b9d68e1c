// One match frame: the ball, the play phase, the controllers, both teams and every figure of
// both sides advance by one step. The side that acts first, and the team that gets the full
// update in open play, alternate with the frame counter so the work spreads over two frames.
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_match/routines.hpp"

#include "../match_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/routine.hpp"

namespace us::match {
namespace {

// The second half of the step, from the team command check to the officials, runs in this scene
// alone; in any other scene logic_step ends after the figure pass and returns 0.
constexpr uint8_t match_scene = 4;
constexpr uint16_t presentation_scene = 19;
// The value a figure handler leaves behind to start the presentation. The figure pass always
// begins with the state at 0, because logic_step returns early on any other value, so reading 1
// after a handler means it was set during this pass.
constexpr uint8_t presentation_starting = 1;
constexpr uint32_t replay_playback = 0x100;
constexpr uint32_t ball_forces_full_update = 0x40;
constexpr uint16_t frame_ball_state_bits = 0x2000 | 0x0200;
constexpr uint32_t team_flag_cleared_each_frame = 0x80000;
// Set by the control step when a button asks for a team command (team word +0xEA8).
constexpr uint32_t team_command_due = 0x4;
// The two bits are compared together: 0x40 alone means due and not yet started, while 0xC0 means
// already started and fails the test, so the animation is not restarted.
constexpr uint32_t reaction_bits = 0xC0;
constexpr uint32_t reaction_due = 0x40;
constexpr uint32_t reaction_started = 0x80;
constexpr uint16_t ball_still_held_action = 23;
constexpr uint16_t reaction_animation = 146;
constexpr uint32_t fresh_frame_c0 = 0x400000;
constexpr uint16_t paired_contact_due = 0x100;
constexpr uint16_t human_controlled = 0x1;
constexpr uint16_t possession_excluded = 0x2;
constexpr uint16_t request_pending = 0x4;

// A value at a game address, its range checked for the routine.
template <typename T>
mem_ref<T> ref(const routine& r, uint32_t address) {
    return r.span<T>(address, 1)[0];
}

// Team record fields only this step touches.
mem_ref<uint8_t> morale(const team_record& t) { return t.chance(); }
mem_ref<uint8_t> countdown(const routine& r, const team_record& t) { return ref<uint8_t>(r, t.addr() + 0xE4E); }
mem_ref<uint16_t> command_half(const routine& r, const team_record& t) { return ref<uint16_t>(r, t.addr() + 0xEE0); }

team_record team(const routine& r, uint32_t side) { return r.at(ram::team_records, side); }

void reset_frame_figure_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_frame_figure_lists);
    // The list is emptied in both forms: the end pointer goes back to the start, and the first
    // word becomes zero. Both have to be done before the figure pass starts to enlist figures
    // again.
    ram::meeting_list_end(rdram) = ram::meeting_list;
    ref<uint32_t>(r, ram::meeting_list) = 0;
    ram::contact_list_end(rdram) = ram::contact_list;
    ref<uint32_t>(r, ram::contact_list) = 0;
}

void refresh_next_figure_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_next_figure_motion);
    const restart_state s = match_state(r);
    // Round robin, one figure per call. The index moves on before it is used, so 27 becomes 28 and
    // wraps to 0.
    uint16_t i = static_cast<uint16_t>(s.figure_index() + 1);
    if (i >= match_figure_count) {
        i = 0;
    }
    // Stored before the active test, so an inactive figure uses up its turn and the next call goes
    // on to the following one.
    s.figure_index() = i;
    const match_figure f = r.at(ram::match_figures, i);
    if (f.active() != 0) {
        r.call(fn::init_figure_motion_from_ratings, f.addr());
    }
}

void update_control_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_control_marker);
    const match_figure f = r.arg<match_figure>();
    const uint32_t c = f.control();
    if (c == 0) {
        r.fatal("figure 0x%08X has no control record\n", f.addr());
    }
    const uint32_t m = ref<uint32_t>(r, c + 0x30);
    if (m == 0) {
        r.fatal("the control record 0x%08X of figure 0x%08X has no marker\n", c, f.addr());
    }
    // Only the ground position is copied; the word at +0x04 between the two is left as it was.
    ref<float>(r, m + 0x08) = f.pos_z().get();
    ref<float>(r, m + 0x00) = f.pos_x().get();
    const float turn = static_cast<float>(static_cast<double>(ref<float>(r, c + 0x1C).get()) * ram::marker_turn_scale(rdram));
    ref<float>(r, m + 0x64) = turn;
    // Only the middle angle is nonzero. The last six arguments are addresses inside the marker
    // record, +0x2C to +0x40, so the marker must be a full record and not just a position.
    r.call(scene3d::fn::make_rotation_axes_degrees, 0.0f, turn, 0.0f, m + 0x2C, m + 0x30, m + 0x34, m + 0x38, m + 0x3C, m + 0x40);
    const match_ball b = ball(r);
    if (b.named_figure(0) == f.addr()) {
        b.named_figure(0) = 0;
    }
    // The word at +0x24 is picked again on every call: from control record +0x28 while this figure
    // possesses the ball, from +0x2C otherwise.
    ref<uint32_t>(r, m + 0x24) = ref<uint32_t>(r, c + (b.possessor() == f.addr() ? 0x28 : 0x2C)).get();
}

void check_possessor_reaction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_possessor_reaction);
    const match_figure f = r.arg<match_figure>();
    // A paired contact takes precedence and ends the check, so a figure never gets both the
    // contact and the reaction in one call.
    if ((f.flags_e8() & paired_contact_due) != 0) {
        r.call(fn::resolve_body_contact, f.addr());
        return;
    }
    const match_ball b = ball(r);
    if ((f.control_flags() & possession_excluded) != 0 || b.possessor() != f.addr() ||
        (f.flags_c4() & reaction_bits) != reaction_due) {
        return;
    }
    if (b.holder() != 0) {
        set_action(r, f, ball_still_held_action);
    } else {
        // Marked before the animation is set. The end-of-frame reset leaves this bit alone, so a
        // later request finds 0xC0 and is ignored while the bit stands.
        f.flags_c4() |= reaction_started;
        r.call(fn::set_animation, f.addr(), uint32_t{reaction_animation});
    }
}

void check_team_command_due(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_team_command_due);
    const team_record t = r.arg<team_record>();
    if ((t.match_word() & team_command_due) == 0) {
        return;
    }
    // The request is consumed before the other tests, so one turned down by the exclusion flag,
    // the rectangle or the gate is dropped and not tried again next frame.
    t.match_word() &= ~team_command_due;
    const match_figure f = r.view<match_figure>(t.first_figure());
    if ((f.control_flags() & possession_excluded) != 0) {
        return;
    }
    // The rectangle depends on the direction of attack. A nonzero class for the first figure's
    // position, passed as z then x, ends the check.
    const uint32_t rect = attacks_plus_z(t) ? ram::team_command_rect_side_1 : ram::team_command_rect_side_0;
    if (r.call<uint32_t>(fn::classify_point_against_rect, f.pos_z().get(), f.pos_x().get(), rect) != 0) {
        return;
    }
    // The gate works in reverse: zero lets the command run.
    if (r.call<uint32_t>(fn::test_team_command_gate, f.addr()) == 0) {
        r.call(fn::run_team_command, f.addr());
    }
}

void load_presentation_overlays_in_steps(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_presentation_overlays_in_steps);
    const restart_state s = match_state(r);
    // One state per call spreads the loading out: 1 loads two overlays, 2 loads the third, 3
    // requests the scene and returns the state to 0. Until then logic_step does nothing past this
    // call and returns 1.
    switch (s.presentation_state()) {
    case 1:
        r.call(kernel::fn::load_overlay_52);
        r.call(kernel::fn::load_overlay_53);
        s.presentation_state() = 2;
        break;
    case 2:
        r.call(kernel::fn::load_overlay_54);
        s.presentation_state() = 3;
        break;
    case 3: {
        const uint32_t conceding = ball(r).conceding_team();
        if (conceding == 0) {
            r.fatal("the ball names no team at the end of the match\n");
        }
        r.view<match_figure>(r.view<team_record>(conceding).first_figure()).look_mode() = 0;
        r.call(fn::set_exit_mode_byte);
        r.call(fn::free_pending_scene_object);
        r.call(kernel::fn::request_scene, uint32_t{presentation_scene});
        s.presentation_state() = 0;
        break;
    }
    default:
        break;
    }
}

// One figure's turn of the figure pass; false when its handler started the presentation.
bool step_figure(const routine& r, const match_figure f) {
    r.call(fn::enlist_figure_for_ball_meeting, f.addr());
    f.flags_c0() &= ~fresh_frame_c0;
    // The request is taken before the action handler runs and used after it, so it has to be held
    // here. Only the low 16 bits are kept.
    const uint16_t request = static_cast<uint16_t>(r.call<uint32_t>(fn::run_figure_control_step, f.addr()));
    call_action_handler(r, f);
    // The handler may have started the presentation; the rest of this figure's turn is then
    // skipped, and the caller abandons the remaining figures too.
    if (match_state(r).presentation_state() == presentation_starting) {
        return false;
    }
    r.call(fn::clear_model_flag_8_unless_holder, f.addr());
    if ((f.control_flags() & request_pending) != 0) {
        r.call(fn::handle_player_request_flags, f.addr(), uint32_t{request});
    }
    // Has to come before the flag reset below, whose mask includes 0x40 of the same word: a
    // reaction still due would be wiped before it was seen.
    r.call(fn::check_possessor_reaction, f.addr());
    if ((f.control_flags() & human_controlled) != 0) {
        r.call(fn::update_control_marker, f.addr());
    }
    r.call(fn::reset_figure_frame_flags, f.addr());
    r.call(fn::update_figure_screen_position, f.addr());
    r.call(fn::update_object_model_transform, f.addr());
    return true;
}

// Returns 1 when the step was cut short by the presentation, by either of the two checks after the
// ball step, or by a figure handler; 0 when it ran through, ended after the figure pass or played
// a replay.
uint32_t logic_step(const routine& r) {
    uint8_t* rdram = r.rdram();
    if (ram::full_morale(rdram) != 0) {
        morale(team(r, 0)) = 255;
        morale(team(r, 1)) = 255;
    }
    const restart_state s = match_state(r);
    if (s.presentation_state() != 0) {
        r.call(fn::load_presentation_overlays_in_steps);
        return 1;
    }
    const bool in_match = scene3d::ram::scene_number(rdram) == match_scene;
    // Playback replaces the whole live step, so neither the ball nor the figures advance here.
    if ((s.match_flags_a() & replay_playback) != 0 && in_match) {
        r.call(fn::run_replay_playback_step);
        return 0;
    }
    s.drawn_value() = static_cast<uint16_t>(r.call<uint32_t>(scene3d::fn::get_random));
    r.call(fn::step_match_ball_frame);
    if (in_match) {
        // The second check is called only if the first returned 0, and either one can end the
        // frame before the controls are read.
        if (r.call<uint32_t>(fn::run_period_end_control) != 0 || r.call<uint32_t>(fn::func_80255C78_ovl_4A9360) != 0) {
            return 1;
        }
        r.call(fn::update_ball_against_goal_frame);
        r.call(fn::guard_ball_position_jump);
        r.call(fn::run_restart_countdown);
    }
    ram::play_state(rdram) &= static_cast<uint16_t>(~frame_ball_state_bits);

    r.call(fn::reset_frame_figure_lists);
    r.call(fn::update_control_inputs);
    r.call(fn::step_human_control);
    const uint16_t set_piece = static_cast<uint16_t>(r.call<uint32_t>(fn::update_team_in_possession));
    for (uint32_t side = 0; side < sides; side++) {
        const team_record t = team(r, side);
        command_half(r, t) = 0;
        // The test keeps the byte at 0 instead of letting it wrap to 255.
        if (countdown(r, t) != 0) {
            --countdown(r, t);
        }
        t.flags_ea4() &= ~team_flag_cleared_each_frame;
    }

    // Counter 6 gives first 0 and second 1; counter 7 swaps them. The same pair orders the
    // positioning calls and the figure pass.
    const uint32_t first = ram::match_frame_counter(rdram) & 1;
    const uint32_t second = first ^ 1;
    r.call(fn::update_team_positioning, team(r, first).addr());
    // A restart phase, the ball's flag or a nonzero result from the possession update gives the
    // second team the full update as well, instead of only the ordering it gets in open play.
    if (ram::restart_phase(rdram) != 0 || (ball(r).flags_b() & ball_forces_full_update) != 0 || set_piece != 0) {
        r.call(fn::update_team_positioning, team(r, second).addr());
    } else {
        r.call(fn::order_team_players_by_position, team(r, second).addr());
    }
    for (const uint32_t side : {first, second}) {
        for (uint32_t slot = 0; slot < figures_per_side; slot++) {
            // Side 1's figures follow directly after side 0's in the one array, so the side picks
            // the block and the slot the figure within it.
            const match_figure f = r.at(ram::match_figures, side * figures_per_side + slot);
            if (f.active() != 0 && !step_figure(r, f)) {
                return 1;
            }
        }
    }
    if (!in_match) {
        return 0;
    }

    r.call(fn::check_team_command_due, team(r, 0).addr());
    r.call(fn::check_team_command_due, team(r, 1).addr());
    r.call(fn::count_down_condition_timers, team(r, 0).addr());
    r.call(fn::count_down_condition_timers, team(r, 1).addr());
    r.call(fn::detect_figure_contacts);
    r.call(fn::keep_figures_in_bounds);
    r.call(fn::update_receiver_marker);
    r.call(fn::resolve_loose_ball);
    r.call(fn::contain_ball_at_goal_frame);
    // Runs on odd counter values only, so a full round of the 28 figures takes 56 frames of an
    // evenly advancing counter.
    if (first != 0) {
        r.call(fn::refresh_next_figure_motion);
    }
    r.call(fn::update_ball_landing_point);
    r.call(gfx2d::fn::cycle_marker_palettes);
    r.call(fn::update_officials);
    r.call(fn::run_scene_figures);
    return 0;
}

void run_match_logic_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_match_logic_step);
    r.ret(logic_step(r));
}

} // namespace

routine_table logic_step_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_frame_figure_lists),
        US_ROUTINE(refresh_next_figure_motion),
        US_ROUTINE(update_control_marker),
        US_ROUTINE(check_possessor_reaction),
        US_ROUTINE(check_team_command_due),
        US_ROUTINE(load_presentation_overlays_in_steps),
        US_ROUTINE(run_match_logic_step),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
