// The match start screen: the last screen before a match, with the controller figures and a
// settings panel. Its entry decides first: side 0, or side 1 without side 0 having chosen item
// 0, leaves at once with code 0; during a match's break the match goes on at once; otherwise
// the file lists, the set-up and the frame step follow. A starts the match (after the pak
// notice when a pak is missing; in match mode 8 a flagged entry leaves with code 1), B goes back
// with code 0.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "prematch_flow.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s35 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

// Entry either leaves at once or starts a chain of timed steps that queue files, set the screen up
// and end in the frame step, which sends buttons to the confirm and cancel handlers. Set-up fills
// memory that the screen's display routines read later: the slots' sides, the pair indexes, the
// figure order and the flag that shows the figures. Confirming goes through the pak check to the
// kickoff step, whose exit call is the same one the break of a running match uses.
constexpr int16_t first_wait = 6, file_wait = 8;
constexpr uint8_t no_fade = 5, fade = 1;
// A mask for the single bit 28 of a team record's flag word; set-up clears it for both sides.
constexpr uint32_t start_request_flag = 0x10000000;
constexpr uint32_t figures = 5;

uint8_t match_mode(const routine& r) { return kernel::ram::match_mode(r.rdram()); }

// Leaves before anything of the screen has been built. The transition style is chosen first, so
// that it is in place when the exit begins.
void leave_unshown(const routine& r) {
    r.call(engine::fn::set_transition_out_style, no_fade);
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
}

void enter_match_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_match_start);
    // Cleared ahead of the checks, so it is 0 on the early exits too.
    prematch::ram::prematch_entered(rdram) = 0;
    const int8_t s = frontend::ram::current_side(rdram);
    if (s == 0) {
        leave_unshown(r);
        return;
    }
    // Side 1 continues only if side_choice_a is 1. The test for a running match comes after both
    // side checks, so a side that is turned away here never reaches the straight exit into the
    // match.
    if (s == 1 && ::us::ram::side_choice_a(rdram) != 1) {
        r.call(engine::fn::clear_byte_80079e6c);
        leave_unshown(r);
        return;
    }
    if (::us::ram::match_in_progress(rdram) == 1) {
        // The break of a running match ends straight into the match, without a fade.
        r.call(engine::fn::set_transition_out_style, no_fade);
        shared::ram::screen_layer_flags(rdram) = 0;
        r.call(shared::fn::start_match_exit_38);
        return;
    }
    r.call(frontend::fn::queue_frame_entry_1be520);
    r.call(frontend::fn::wait_frames_then, fn::match_start_queue_files_a, first_wait);
}

// First of the loading steps. Each one queues its work and names its successor with a wait, so the
// list queued here and the frame entry queued by the next step are set off at different times.
void match_start_queue_files_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_queue_files_a);
    r.call(kernel::fn::queue_file_list, ram::match_start_file_list);
    r.call(frontend::fn::wait_frames_then, fn::match_start_queue_files_b, first_wait);
}

void match_start_queue_files_b(uint8_t* rdram, recomp_context* ctx) {
    queue_then(routine(rdram, ctx, fn::match_start_queue_files_b), frontend::fn::queue_frame_entry_1be488,
               fn::match_start_wait_files, file_wait);
}

// Queues nothing itself; it adds a second wait of 8 before the mode check.
void match_start_wait_files(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_wait_files);
    r.call(frontend::fn::wait_frames_then, fn::match_start_check_mode10, file_wait);
}

void match_start_check_mode10(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_check_mode10);
    // Mode 10 at stage 0 needs one more queued frame entry and a further wait of 8. In any other
    // case set-up simply becomes the next step, without that wait.
    if (match_mode(r) == 10 && engine::ram::competition_stage(rdram) == 0) {
        r.call(frontend::fn::queue_frame_entry_79d48);
        r.call(frontend::fn::wait_frames_then, fn::setup_match_start, file_wait);
    } else {
        r.call(frontend::fn::set_next_step, fn::setup_match_start);
    }
}

// A permutation of the figures: each position swapped with a drawn one (a draw of 5 or more
// counts as 0).
void shuffle_figure_order(const routine& r) {
    // Starts from 0, 1, 2, 3, 4. The swaps below only move these numbers about, so each remains
    // present exactly once whatever is drawn.
    for (uint32_t i = 0; i < figures; i++) {
        r.at(ram::ms_figure_order, i) = static_cast<uint8_t>(i);
    }
    for (uint32_t i = 0; i < figures; i++) {
        uint32_t j = r.call<uint16_t>(engine::fn::get_random_below_u16, figures);
        if (j >= figures) {
            j = 0;
        }
        // Keeps the old number, since the next line overwrites its place. If position 0 draws 3,
        // the order becomes 3, 1, 2, 0, 4; drawing its own position changes nothing.
        const uint8_t held = r.at(ram::ms_figure_order, i);
        r.at(ram::ms_figure_order, i) = r.at(ram::ms_figure_order, j).get();
        r.at(ram::ms_figure_order, j) = held;
    }
}

void init_match_start_state(const routine& r) {
    uint8_t* rdram = r.rdram();
    shared::ram::screen_layer_flags(rdram) = screen_layer_effects;
    // Keeps the figures at their hidden depth until show_figures sets this to 1.
    ram::ms_figures_shown(rdram) = 0;
    for (uint32_t s = 0; s < sides; s++) {
        // These copies decide the controller marks in match mode 8; in other modes the mark comes
        // from the slot or the computer mark.
        r.at(ram::ms_pair_index, s) = r.at(frontend::ram::side_participant_indexes, s).get();
    }
    // Fills the slot-to-side table through which the badges and emblems find their team, so it
    // must be done before those are drawn.
    map_display_slots(r, ram::ms_slot_side);
    match::ram::control_layout(rdram) = static_cast<uint8_t>(::us::ram::match_control_mode(rdram).get());
    r.call(scene3d::fn::set_camera_lookat, 0u, 0.0f, 166.0f, 0.0f, 0.0f, 168.0f, 295.0f, 0.0f, 1.0f, 0.0f);
    shuffle_figure_order(r);
}

// The order matters: the screen is reset first, the state is written before the sprite task is
// created, and the frame step is handed over last, as the follow-on of the entry effect. A sprite
// routine that ran before the state was written would read an old figure order or slot table.
void setup_match_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_match_start);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::match_start_screen_data);
    if (match_mode(r) == 3) {
        r.call(kernel::fn::clear_byte_8007a14a);
    }
    r.call(engine::fn::set_front_end_flag_08);
    mark_screen_set_up(r);
    set_dpad_repeat(r);
    for (uint32_t s = 0; s < sides; s++) {
        const team_record team = r.at(::us::ram::team_records, s);
        // Clears one bit and keeps the rest of the flag word, which may hold other state of the
        // team.
        team.flags_ea4() = team.flags_ea4() & ~start_request_flag;
    }
    init_match_start_state(r);
    r.call(scene3d::fn::reset_model_instances);
    r.call(scene3d::fn::load_model_file_457);
    r.call(scene3d::fn::set_base_lod_level, 0);
    r.call(gfx2d::fn::set_colour_scale, 255, 255, 255);
    r.call(frontend::fn::create_sprite_task, ram::match_start_sprite_root);
    r.call(shared::fn::reset_draw_states_0_4);
    r.call(shared::fn::setup_screen_layer_0);
    r.call(shared::fn::setup_screen_layers_3_4);
    r.call(shared::fn::setup_screen_layers_1_2);
    r.call(gfx2d::fn::load_marker_palettes);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::match_start_frame, entry_effect_frames);
}

// Moves the background layers and marker palettes on before input is handled, so they advance even
// in a frame whose button ends the screen. Unlike the options screen, it does not merge in the
// other side's buttons.
void match_start_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(shared::fn::scroll_screen_layers_3_4);
    r.call(shared::fn::update_screen_layers_1_2);
    r.call(gfx2d::fn::rotate_marker_palettes_down);
    dispatch_menu_input(r, task, object, ram::match_start_input_handlers, menu_buttons(r));
}

void match_start_on_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_on_confirm);
    r.call(frontend::fn::request_sound_256);
    // A nonzero status takes precedence over the pak check: the screen exits with code 1 and
    // neither the notice nor the kickoff is reached.
    if (r.call<int32_t>(frontend::fn::get_current_match_status) != 0) {
        r.call(engine::fn::begin_screen_exit, uint8_t{1});
        return;
    }
    // Both ways lead to the kickoff step; the notice step, when it is needed, names the kickoff as
    // its own successor.
    check_paks_then(r, paks_missing_for_configuration(r), fn::match_start_wait_pak_notice, fn::match_start_kickoff);
}

void match_start_wait_pak_notice(uint8_t* rdram, recomp_context* ctx) {
    wait_notice_a(routine(rdram, ctx, fn::match_start_wait_pak_notice), 2, fn::match_start_kickoff);
}

// Sets the fade and clears the pre-match state before the exit call. The break path in the entry
// step makes the same call with no fade and without clearing the line-up flag or the step mark.
void match_start_kickoff(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_kickoff);
    r.call(engine::fn::set_transition_out_style, fade);
    r.call(shared::fn::clear_lineup_flag3f_bit1);
    shared::ram::screen_layer_flags(rdram) = 0;
    kernel::ram::prematch_step_done(rdram) = 0;
    r.call(shared::fn::start_match_exit_38);
}

void match_start_on_cancel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_on_cancel);
    r.call(engine::fn::reset_bytes_8013087a);
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
}

} // namespace

// The five no-input routines share one empty body but have separate identities, so each needs its
// own instance and entry here.
routine_table match_start_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_match_start),
        US_ROUTINE(match_start_queue_files_a),
        US_ROUTINE(match_start_queue_files_b),
        US_ROUTINE(match_start_wait_files),
        US_ROUTINE(match_start_check_mode10),
        US_ROUTINE(setup_match_start),
        US_ROUTINE(match_start_frame),
        US_ROUTINE(match_start_on_confirm),
        US_ROUTINE(match_start_wait_pak_notice),
        US_ROUTINE(match_start_kickoff),
        US_ROUTINE(match_start_on_cancel),
        US_TEMPLATE_ROUTINE(match_start_no_input_1, no_effect<fn::match_start_no_input_1>),
        US_TEMPLATE_ROUTINE(match_start_no_input_2, no_effect<fn::match_start_no_input_2>),
        US_TEMPLATE_ROUTINE(match_start_no_input_3, no_effect<fn::match_start_no_input_3>),
        US_TEMPLATE_ROUTINE(match_start_no_input_4, no_effect<fn::match_start_no_input_4>),
        US_TEMPLATE_ROUTINE(match_start_no_input_5, no_effect<fn::match_start_no_input_5>),
    };
    return {section, table};
}

} // namespace us::screens::s35
