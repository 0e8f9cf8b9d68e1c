// The team selection screen of scene group S: two sides each choose a team from the categorised
// team list, its kit and whether it plays with its controller pak's team data, and confirm.
// Entry queues two file lists, the set-up rebuilds the state from the kept choices, and the
// frame step serves side 0's menu code, then side 1's, through the handler table (a forced
// confirm after a pak dialog runs the confirm alone). Both sides confirmed set up the match
// teams and leave with code 1; back with neither confirmed keeps the choices and leaves with
// code 0.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "team_select.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s41 {
namespace {

namespace shared = frontend::shared;

constexpr uint8_t entry_first = 0, entry_again = 2;
// A first entry asks for 8 + 6 = 14 frames of waiting before the set-up. A re-entry asks for 6 + 1
// + 8 + 6 = 21, because it also passes through the wait and load A steps.
constexpr int16_t entry_wait = 8, again_wait = 6, list_b_wait = 6;
constexpr uint8_t layer_scroll_and_effect = 3;
constexpr uint8_t first_category_size = 16;
// init_team_select_state writes this into both model_pak_data bytes, so neither starts out equal
// to a side's pak choice of 0 or 1.
constexpr uint8_t model_not_built = 0xFF;
constexpr int32_t sprite_blocks = 16;
// The same bit that set_team_from_category raises in side_events when a side's team changes.
constexpr uint16_t event_finished = 0x10;
constexpr uint8_t exit_to_match = 1, exit_back = 0;
// Index of the confirm in team_select_handlers, used when the confirm runs without a button press.
constexpr uint32_t confirm_code = 0;
constexpr uint32_t pak_wait_frames = 32;

// The pak statuses: a usable pak (the file search runs), one the option dialog offers to
// repair, and the one any other value gives.
constexpr uint8_t status_ok = 0, status_ok_3 = 3, status_ok_5 = 5, status_repairable = 6, status_other = 8;

// Goes straight to load B, so a first entry queues only the 1be4b0 list. The 1be488 list of load A
// is queued on a re-entry alone.
void team_select_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_select_entry);
    ram::entry_kind(rdram) = entry_first;
    r.call(frontend::fn::wait_frames_then, fn::team_select_load_b, entry_wait);
}

// Each step names the one that follows it: re-entry, wait, load A, load B, set-up. A step added to
// this chain has to pass the task on in the same way, or the set-up is never reached.
void team_select_reentry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_select_reentry);
    r.call(frontend::fn::request_sound_2306_once);
    ram::entry_kind(rdram) = entry_again;
    r.call(frontend::fn::wait_frames_then, fn::team_select_wait, again_wait);
}

void team_select_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_select_wait);
    r.call(frontend::fn::wait_frames_then, fn::team_select_load_a, int16_t{1});
}

void team_select_load_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_select_load_a);
    r.call(frontend::fn::queue_frame_entry_1be488);
    r.call(frontend::fn::wait_frames_then, fn::team_select_load_b, entry_wait);
}

void team_select_load_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_select_load_b);
    r.call(frontend::fn::queue_frame_entry_1be4b0);
    r.call(frontend::fn::wait_frames_then, fn::team_select_setup, list_b_wait);
}

void team_select_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_select_setup);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::team_select_screen_data);
    r.call(kernel::fn::clear_byte_8007a14a);
    r.call(engine::fn::set_front_end_flag_08);
    r.view<game_state>(game_state_addr).scheduler_running() = 1;
    set_dpad_repeat(r);
    // The two clip windows have the same size, one per side: 137 - 46 and 273 - 182 are both 91,
    // and the second is the first moved by 136.
    r.call(engine::fn::set_clip_window, uint8_t{0}, int16_t{46}, int16_t{63}, int16_t{137}, int16_t{146});
    r.call(engine::fn::set_clip_window, uint8_t{1}, int16_t{182}, int16_t{63}, int16_t{273}, int16_t{146});
    for (uint32_t s = 0; s < sides; s++) {
        r.at(pak_save_state::note_choices, s) = 0;
    }
    r.call(engine::fn::clear_member_byte_3e_both);
    r.call(shared::fn::clear_match_player_marks);
    // The state comes before the models because it resets model_reload and model_pak_data. Run
    // later, it would wipe anything the following calls had recorded there.
    r.call(fn::init_team_select_state);
    r.call(fn::create_team_select_models);
    r.call(shared::fn::spawn_sprite_block_chain, sprite_blocks);
    r.call(fn::clear_team_rating_tables);
    r.call(fn::build_team_rating_tables);
    r.call(shared::fn::reset_draw_states_0_4);
    r.call(shared::fn::setup_screen_layer_0);
    r.call(shared::fn::setup_screen_layers_3_4);
    r.call(shared::fn::setup_screen_layers_1_2);
    r.call(frontend::fn::set_next_step, fn::team_select_begin);
}

void team_select_begin(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_select_begin);
    scene3d::ram::body_block(rdram) = 0;
    load_models_and_begin_entry(r, ram::team_select_sprite_graphic, fn::team_select_frame);
}

// The state rebuilt by every set-up from the kept choices. A kept category the screen does not
// have ends here, before anything is written.
void init_team_select_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_team_select_state);
    for (uint32_t s = 0; s < sides; s++) {
        // The kept byte is read as signed, so 0xFF becomes -1 and fails the range test. The
        // category later indexes category_item, so a value out of range must not get past this
        // loop. Both sides are tested before either is written.
        const int8_t c = static_cast<int8_t>(kept_category(r, s).get());
        if (!is_team_category(c)) [[unlikely]] {
            r.fatal("side %u's kept team category %d is none of the 0-%d the screen has\n", s, c, team_categories - 1);
        }
    }
    shared::ram::screen_layer_flags(rdram) = layer_scroll_and_effect;
    ram::team_select_leaving(rdram) = 0;
    ram::team_models_shown(rdram) = 0;
    ram::pak_busy_side(rdram) = 0;
    for (uint32_t s = 0; s < sides; s++) {
        for (const auto* pair : {&ram::forced_confirm, &ram::pak_ready, &ram::pak_busy, &ram::model_reload,
                                 &ram::pak_request_changed, &ram::pak_data_changed, &ram::team_list_index,
                                 &ram::side_confirmed, &ram::side_previewing}) {
            r.at(*pair, s) = 0;
        }
        r.at(ram::side_category, s) = 0;
        r.at(ram::side_events, s) = 0;
        r.at(ram::slide_signals, s) = 0;
        r.at(ram::category_size, s) = first_category_size;
        // Every category's remembered item goes back to 0, and the loop below restores only the
        // kept category's. With kept category 2 and kept item 5, category 2 reopens on item 5 and
        // the others on item 0.
        for (int8_t c = 0; c < team_categories; c++) {
            category_item(r, s, c) = 0;
        }
        r.at(ram::presentation_flags, s) = 0;
        // Runs 0 and 1 hold the emblem pairs written by record_marker_position, and runs 2 to 5
        // the arrow pairs written by record_arrow_positions.
        for (uint32_t run = 0; run < ram::presentation_pair_runs; run++) {
            presentation_pair_byte(r, run, s, 0) = 0;
            presentation_pair_byte(r, run, s, 1) = 0;
        }
    }
    for (uint32_t s = 0; s < sides; s++) {
        const int8_t c = static_cast<int8_t>(kept_category(r, s).get());
        r.at(ram::side_category, s) = c;
        r.at(ram::side_pak_data, s) = kept_pak_data(r, s).get();
        r.at(ram::side_kit, s) = kept_kit(r, s).get();
        category_item(r, s, c) = static_cast<int8_t>(kept_item(r, s).get());
    }
    // Side 0 keeps its pak data only while its pak still checks good.
    if (kept_pak_data(r, 0) == 1) {
        const uint8_t status = r.call<uint8_t>(shared::fn::get_pak_status_for_menu, uint8_t{0});
        // This test is narrower than the one in check_side_pak, which also lets status 3 through
        // to the file step. Here status 3 drops the pak data like any other status.
        if (status == status_ok || status == status_ok_5) {
            r.at(ram::pak_ready, 0) = 1;
        } else {
            r.at(ram::side_pak_data, 0) = 0;
            kept_pak_data(r, 0) = 0;
        }
    }
    // Side 1 starts without pak data whatever was kept, which overrides the value copied in the
    // loop above. The live byte, the kept byte and the engine's mirror are cleared together so
    // that they agree.
    r.at(ram::side_pak_data, 1) = 0;
    kept_pak_data(r, 1) = 0;
    r.at(engine::ram::pak_data_mirrors, 1) = 0;
    r.at(ram::model_pak_data, 0) = model_not_built;
    r.at(ram::model_pak_data, 1) = model_not_built;
    // Copied only after the pak check, so the mirror holds the final answer and not the kept one.
    r.at(engine::ram::pak_data_mirrors, 0) = r.at(ram::side_pak_data, 0).get();
    const int8_t pads = r.view<match_setup_copy>(::us::ram::settings_block).signed_byte(0);
    // On a result of 0 both sides read the same controller. The frame step then serves that pad
    // twice, once per side, which is why the confirm clears the buttons it has used.
    if (r.call<uint8_t>(engine::fn::test_byte_above_3_not_8, pads) == 0) {
        side_pad_index(r, 1) = side_pad_index(r, 0).get();
    }
    for (uint32_t i = 0; i < ram::spare_state_bytes.count; i++) {
        r.at(ram::spare_state_bytes, i) = 0;
    }
}

// Handler 0 (the confirm) for the side, without reading a pad.
void run_forced_confirm(const routine& r, uint32_t side, uint32_t task, uint32_t object) {
    // The request is cleared before the call, so it is served once. The busy flag goes too, since
    // the confirm returns without effect while it is set, and current_side is set because the
    // handler takes its side from there.
    r.at(ram::forced_confirm, side) = 0;
    r.at(ram::pak_busy, side) = 0;
    frontend::ram::current_side(r.rdram()) = static_cast<int8_t>(side);
    r.call(fn_addr{r.at(ram::team_select_handlers, confirm_code).get()}, task, object);
}

void team_select_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_select_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(shared::fn::scroll_screen_layers_3_4);
    r.call(shared::fn::update_screen_layers_1_2);
    // Runs before any input is read, so an event or change flag that a handler raises in this
    // frame stays up until the next frame's housekeeping.
    r.call(fn::team_select_housekeeping);
    for (uint32_t s = 0; s < sides; s++) {
        // Side 0 is looked at first and the frame ends after one forced confirm. If both sides
        // have one pending, side 1's waits for a later run of this step. No pad is read in such a
        // frame.
        if (r.at(ram::forced_confirm, s) == 1) {
            run_forced_confirm(r, s, task, object);
            return;
        }
    }
    // Cleared before the pads are read, so in the rounds below a set flag means that the first
    // side served has just started a pak check.
    r.at(ram::pak_busy, 0) = 0;
    r.at(ram::pak_busy, 1) = 0;
    mem_ref<int8_t> current = frontend::ram::current_side(rdram);
    current = 0;
    for (int round = 0; round < 2; round++) {
        const uint32_t s = side_of_byte(r);
        // A side that is previewing, or side 1 while single-side control waits for side 0 to
        // confirm, gets no input this round. The current side is still switched afterwards.
        if (r.at(ram::side_previewing, s) == 0 && r.call<int32_t>(fn::side_input_suspended, int8_t(s)) != 1) {
            dispatch_menu_input(r, task, object, ram::team_select_handlers, pad_buttons(r, side_pad_index(r, s)).get());
        }
        // Only a first pad that began the exit ends the frame: its pak confirm moves the task on
        // to the pak's wait too, and the second pad is still read then.
        if (round == 0 && ram::team_select_leaving(rdram) == 1) {
            return;
        }
        // Side 0 gives 1 for the second round, and side 1 gives 0, so the byte is back at side 0
        // when the loop ends.
        current = static_cast<int8_t>(1 - side_of_byte(r));
    }
}

void team_select_housekeeping(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_select_housekeeping);
    for (uint32_t s = 0; s < sides; s++) {
        // The finished bit clears the whole word, not just itself. A word without the bit is left
        // as it is.
        if ((r.at(ram::side_events, s) & event_finished) != 0) {
            r.at(ram::side_events, s) = 0;
        }
    }
    for (uint32_t s = 0; s < sides; s++) {
        r.at(ram::slide_signals, s) = 0;
        r.at(ram::pak_data_changed, s) = 0;
    }
    // Side 1 cannot use a controller pak while one controller serves both sides.
    if (r.call<int32_t>(fn::one_pad_setup_active) == 1 && pak_request(r, 1) == 1) {
        pak_request(r, 1) = 0;
        r.at(ram::pak_request_changed, 1) = 1;
    }
}

// The confirm's pak branch: the side's pak is checked and the task handed to the step the
// status leads to.
void check_side_pak(const routine& r, uint32_t side) {
    uint8_t* rdram = r.rdram();
    r.call(frontend::fn::request_sound_256);
    const uint8_t status = r.call<uint8_t>(shared::fn::get_pak_status_for_menu, static_cast<uint8_t>(side));
    r.at(ram::pak_ready, side) = 0;
    // Set before the task is handed over, so that a confirm from the other side later in the same
    // frame is ignored and cannot replace the scheduled pak step.
    r.at(ram::pak_busy, side) = 1;
    shared::ram::option_end_flag(rdram) = 0;
    ram::pak_busy_side(rdram) = static_cast<uint8_t>(side);
    const routine_id* next = nullptr;
    // Statuses 0, 3 and 5 go to the file search with menu level 1 and return at once. Statuses 1,
    // 2, 4, 7 and 8 lead to the error message and 6 to the option dialog, both with menu level 2.
    // Status 6, for example, also leaves 6 in option_image_value.
    switch (status) {
    case status_ok:
    case status_ok_3:
    case status_ok_5:
        frontend::ram::menu_level_1(rdram) = 1;
        r.call(frontend::fn::wait_frames_then, fn::pak_find_or_create_step, pak_wait_frames);
        return;
    case 1:
    case 2:
    case 4:
    case 7:
    case status_other:
        next = &fn::pak_error_message_step;
        break;
    case status_repairable:
        next = &fn::pak_option_dialog_step;
        break;
    default:
        recomp::switch_error(r.name(), r.addr().vram, 0);
    }
    shared::ram::option_image_value(rdram) = status;
    frontend::ram::menu_level_1(rdram) = 2;
    r.call(frontend::fn::wait_frames_then, *next, pak_wait_frames);
}

void release_models_and_exit(const routine& r, uint8_t code) {
    // The frame step tests this flag after its first round and then skips the second side, so no
    // further input is served once the exit has begun.
    ram::team_select_leaving(r.rdram()) = 1;
    if (code == exit_to_match) {
        r.call(fn::setup_match_teams);
    } else {
        r.call(fn::store_team_select_choices);
    }
    for (uint32_t s = 0; s < sides; s++) {
        r.call(engine::fn::add_to_slot_table, r.at(ram::team_models, s).get());
    }
    r.call(engine::fn::begin_screen_exit, code);
}

bool both_confirmed(const routine& r) { return r.at(ram::side_confirmed, 0) == 1 && r.at(ram::side_confirmed, 1) == 1; }

// The tests run in a fixed order: the one-pad refusal, the busy flags, the pak request, and then
// the choice itself. A side with a pak request never reaches the part that marks it confirmed; its
// press only starts the pak check or is refused with a sound.
void func_802A57A0_ovl_456470(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A57A0_ovl_456470);
    const uint32_t s = side_of_byte(r);
    if (r.call<int32_t>(fn::one_pad_setup_active) == 1 && s == 1 && pak_request(r, 0) == 1) {
        r.call(frontend::fn::request_sound_337);
        return;
    }
    if (r.at(ram::pak_busy, 0) == 1 || r.at(ram::pak_busy, 1) == 1) {
        return;
    }
    if (pak_request(r, s) == 1) {
        // A preview on either side, not just the one pressing, refuses the pak check.
        if (r.at(ram::side_previewing, 0) != 0 || r.at(ram::side_previewing, 1) != 0) {
            r.call(frontend::fn::request_sound_337);
        } else {
            check_side_pak(r, s);
        }
        return;
    }
    if (r.call<int32_t>(fn::side_choice_complete, int8_t(s)) == 0) {
        r.call(frontend::fn::request_sound_337);
        return;
    }
    if (r.at(ram::side_confirmed, s) == 0) {
        r.call(frontend::fn::request_sound_256);
        r.at(ram::side_confirmed, s) = 1;
        // The used press is wiped because both sides may share a pad. Once side 0 confirms, side 1
        // is no longer suspended, and in the second round of the same frame the same press would
        // confirm side 1 as well.
        pad_buttons(r, side_pad_index(r, s)) = 0;
    }
    // Tested even when this side had confirmed before, so another press by a confirmed side can
    // also complete the exit.
    if (both_confirmed(r)) {
        release_models_and_exit(r, exit_to_match);
    }
}

void team_select_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_select_back);
    // Tested before the withdrawal below, so one press never does both. If only side 0 has
    // confirmed, its first back clears that and a second one leaves the screen. After the exit
    // branch there is nothing left to withdraw, so the code can run on.
    if (r.at(ram::side_confirmed, 0) == 0 && r.at(ram::side_confirmed, 1) == 0) {
        release_models_and_exit(r, exit_back);
    }
    const uint32_t s = side_of_byte(r);
    mem_ref<uint8_t> confirmed = r.at(ram::side_confirmed, s);
    // Under single-side control a confirmation can be withdrawn only while side 1 has no pak
    // request. Otherwise it always can.
    const bool withdraws = ::us::ram::single_side_control(rdram) == 1 ? pak_request(r, 1) == 0 : true;
    if (confirmed == 1 && withdraws) {
        confirmed = 0;
    }
}

void store_team_select_choices(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_team_select_choices);
    shared::ram::screen_layer_flags(rdram) = 0;
    // The counterpart of the restore in init_team_select_state. Only the current category's item
    // is kept, so the positions in the other categories are lost on leaving.
    for (uint32_t s = 0; s < sides; s++) {
        const int8_t c = current_category(r, s);
        kept_category(r, s) = static_cast<uint8_t>(c);
        kept_pak_data(r, s) = r.at(ram::side_pak_data, s).get();
        kept_kit(r, s) = r.at(ram::side_kit, s).get();
        kept_item(r, s) = static_cast<uint8_t>(category_item(r, s, c).get());
    }
    ::us::ram::squad_source_byte(rdram) = 2;
    r.call(shared::fn::load_save_slot0_items);
    r.call(frontend::fn::clear_byte_80130b3c_plus, 0);
    r.call(frontend::fn::clear_byte_80130b3c_plus, 1);
}

// A side's choice is complete unless both its emblem sprites still show the empty emblem.
void side_choice_complete(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_choice_complete);
    // Widened through a signed type, so a side of -1 becomes a huge index that require_index
    // rejects.
    const auto s = static_cast<uint32_t>(int32_t{r.arg<int8_t>()});
    r.require_index(s, sides, "side");
    constexpr uint8_t empty_bank = 10, empty_image = 106;
    const auto empty = [&r, s](uint32_t run) {
        return presentation_pair_byte(r, run, s, 0) == empty_bank && presentation_pair_byte(r, run, s, 1) == empty_image;
    };
    // A nonzero flag byte makes the choice complete by itself. With flag 0, both pairs must be
    // (10, 106) to give 0; one differing pair is enough for 1, and so are the zeroes written by
    // the set-up.
    r.ret(r.at(ram::presentation_flags, s) != 0 || !(empty(0) && empty(1)) ? 1 : 0);
}

} // namespace

routine_table team_select_screen_routines() {
    // Static, so the table still exists when the caller uses the returned value. Plain helpers
    // such as check_side_pak are called directly and need no entry.
    static constexpr routine_entry table[] = {
        US_ROUTINE(team_select_entry),
        US_ROUTINE(team_select_reentry),
        US_ROUTINE(team_select_wait),
        US_ROUTINE(team_select_load_a),
        US_ROUTINE(team_select_load_b),
        US_ROUTINE(team_select_setup),
        US_ROUTINE(team_select_begin),
        US_ROUTINE(team_select_frame),
        US_ROUTINE(func_802A57A0_ovl_456470),
        US_ROUTINE(team_select_back),
        US_TEMPLATE_ROUTINE(do_nothing_802a6b68, no_effect<fn::do_nothing_802a6b68>),
        US_TEMPLATE_ROUTINE(do_nothing_802a6b70, no_effect<fn::do_nothing_802a6b70>),
        US_ROUTINE(init_team_select_state),
        US_ROUTINE(team_select_housekeeping),
        US_ROUTINE(store_team_select_choices),
        US_ROUTINE(side_choice_complete),
    };
    return {section, table};
}

} // namespace us::screens::s41
