// Entering the front end: the chain that loads the library overlays, the menu files and the
// always-needed group, then starts the step the entry code names; the restart back to the first
// screen; and the path that first stores pending changes to the controller pak.
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/game_state.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_common/save_image.hpp"
#include "screen_entry.hpp"
#include "us_frontend/routines.hpp"
#include "us_frontend/scene_groups.hpp"

namespace us::frontend {
namespace {

// Brings the front end up as a chain of task steps, each doing one piece of loading and then
// naming its successor through set_next_step or wait_frames_then instead of calling it. The chain
// ends in a table lookup on the entry code. The start and restart steps then choose between the
// title screen and the save path, which goes through groups R and T to the save screen. The steps
// pass nothing to each other directly: the entry code, the group words and the pak flags in game
// memory carry the state between them.
constexpr uint32_t library_groups = group_r | group_p | group_q | group_s;
// Bit 29 of the game state's flag word, clear of bits 16 to 23, which step_front_end_start reads
// as a separate byte.
constexpr uint32_t started_before = 0x20000000;
constexpr uint32_t file_lists_queued = 0x10000;
// The last valid index of the entry table, whose 21 words take codes 0 to 20.
constexpr uint16_t save_entry_code = 20;

void wait_then(const routine& r, const routine_id& step, int16_t frames) { r.call(fn::wait_frames_then, step, frames); }

// The library overlays (each loads once under its bit) and group P, which is always wanted first.
void load_library_and_group_p(const routine& r) {
    r.call(fn::load_overlay_19);
    r.call(fn::load_overlays_22_26);
    // Only these four bits are dropped and the rest of the word is kept. It must happen before the
    // load below, or group P could still count as present from an earlier visit.
    kernel::ram::scene_group_word(r.rdram()) &= ~library_groups;
    r.call(fn::load_scene_group_p);
}

// The controller-pak check of controller 1.
uint16_t check_pak(const routine& r) { return static_cast<uint16_t>(r.call<uint32_t>(engine::fn::check_save_pak, uint32_t{0})); }

void take_save_path(const routine& r) {
    // The code is stored for later dispatches; this time the save chain is started directly,
    // without the table.
    engine::ram::fe_entry_code(r.rdram()) = save_entry_code;
    r.call(fn::set_next_step, fn::step_save_go_group_r);
}

void step_entry_delay(uint8_t* rdram, recomp_context* ctx) {
    wait_then(routine(rdram, ctx, fn::step_entry_delay), fn::enter_front_end, 4);
}

void enter_front_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_front_end);
    // Forgets all the expansion blocks at once, while the scene group word only loses selected
    // bits.
    kernel::ram::expansion_group_word(rdram) = 0;
    load_library_and_group_p(r);
    wait_then(r, fn::step_entry_menu_tables, 3);
}

void step_entry_menu_tables(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_entry_menu_tables);
    r.call(shared::fn::build_special_team_name_textures);
    wait_then(r, fn::step_entry_file_lists, 3);
}

void step_entry_file_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_entry_file_lists);
    // Must come before the queue calls: left set from an earlier entry, the bit would mark the
    // lists as queued already.
    kernel::ram::scene_group_word(rdram) &= ~file_lists_queued;
    r.call(kernel::fn::queue_file_list_801be470_once);
    r.call(kernel::fn::queue_file_list_801be480);
    r.call(kernel::fn::queue_file_list_80079cd8);
    wait_then(r, fn::dispatch_fe_entry_code, 3);
}

// The entry table has 21 words: a code past it is bad game state.
void dispatch_fe_entry_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::dispatch_fe_entry_code);
    r.call(engine::fn::front_end_restart);
    // The entry code is read after the restart call, so the lookup uses the value it holds by
    // then.
    const uint32_t step = ram::fe_entry_table(rdram, engine::ram::fe_entry_code(rdram), r.who());
    engine::ram::current_screen_entry(rdram) = fn_addr{step};
    r.call(fn::set_next_step, step);
}

void step_front_end_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_front_end_start);
    r.call(engine::fn::apply_stored_level_entries, uint32_t{0}, uint32_t{0});
    r.call(engine::fn::set_transition_in_style, uint32_t{ram::plain_mode_half(rdram) == 1 ? 1u : 0u});
    r.call(engine::fn::set_transition_out_style, uint32_t{1});
    // Cleared before any branch, so both ways into the save path below start with no choices
    // noted.
    r.at(pak_save_state::note_choices, 0) = 0;
    // A reference into game memory, not a copy: the |= near the end changes the game's own word.
    const mem_ref<uint32_t>& flags = r.view<game_state>(game_state_addr).flag_word();
    if ((flags & started_before) == 0) {
        const uint16_t pak = check_pak(r);
        // Stays true for pak result 3 when the flag byte is 1 and the skip value is 0, a case that
        // none of the branches below changes.
        bool save = true;
        // Any result other than 0 or 3 leads to the save path, whatever the flags say.
        if (pak != 0 && pak != 3) {
            save = true;
        } else if (((flags >> 16) & 0xFF) != 1 || engine::ram::skip_first_pak_check(rdram) != 0) {
            // With result 0 or 3, flags of 0x00020000 give a byte of 2 and end here; 0x00010000
            // gives 1 and goes on if the skip value is 0.
            save = false;
        } else if (pak == 0) {
            // Both conditions must hold to pass over the save path: a byte of 0xC9 with reset type
            // 0 still saves.
            save = !(ram::last_memory_byte(rdram) == 0xC9 && ram::console_reset_type(rdram) == 1);
        }
        if (save) {
            take_save_path(r);
            // Leaves before started_before is set, so the next run of this step makes the check
            // again.
            return;
        }
    }
    // Also reached on later starts, when the block above is skipped. Both values must be non-zero,
    // while restart_front_end looks at the pending one alone.
    if (ram::pak_save_pending(rdram) != 0 && ram::changed_save_items(rdram) != 0) {
        // The result is not used: the save path is taken whatever the check returns.
        check_pak(r);
        take_save_path(r);
        return;
    }
    engine::ram::fe_entry_code(rdram) = 0;
    // From here on, only pending changes can divert this step to the save path.
    flags |= started_before;
    r.call(engine::fn::call_with_task_object, uint32_t{us::frontend::shared::fn::enter_title_screen.addr.vram}, uint32_t{0x801E5340});
}

void restart_front_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restart_front_end);
    r.call(engine::fn::apply_stored_level_entries, uint32_t{0}, uint32_t{0});
    if (ram::pak_save_pending(rdram) != 0) {
        r.at(pak_save_state::note_choices, 0) = 0;
        check_pak(r);
        take_save_path(r);
        return;
    }
    // Mode 5 is what step_expansion_entry_c writes. The library and group P are then loaded again
    // before the title screen; other modes go straight to it.
    if (static_cast<int8_t>(kernel::ram::match_mode(rdram).get()) == 5) {
        load_library_and_group_p(r);
        wait_then(r, fn::step_restart_menu_tables, 3);
        return;
    }
    r.call(fn::set_next_step, fn::step_restart_enter);
}

void step_restart_menu_tables(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_restart_menu_tables);
    r.call(shared::fn::build_special_team_name_textures);
    wait_then(r, fn::step_restart_file_list, 2);
}

void step_restart_file_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_restart_file_list);
    // A restart queues this one list, where the full entry chain queues three.
    r.call(kernel::fn::queue_file_list_801be480);
    wait_then(r, fn::step_restart_enter, 3);
}

void step_restart_enter(uint8_t* rdram, recomp_context* ctx) {
    enter_screen(routine(rdram, ctx, fn::step_restart_enter), 0, 1, us::frontend::shared::fn::enter_title_screen_b.addr.vram, 0x801E5340);
}

void step_save_go_group_r(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_save_go_group_r);
    // The second argument is the step to continue with once the group change is done.
    r.call(fn::go_to_scene_group, group_r, fn::step_save_go_group_t);
}

void step_save_go_group_t(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_save_go_group_t);
    r.call(fn::queue_file_lists_0_4);
    r.call(fn::queue_frame_entry_1be490);
    r.call(fn::go_to_scene_group, group_t, fn::step_save_enter_screen);
}

void step_save_enter_screen(uint8_t* rdram, recomp_context* ctx) {
    enter_screen(routine(rdram, ctx, fn::step_save_enter_screen), 0, 0, us::screens::s45::fn::enter_save_screen.addr.vram, 0x801E5364);
}

// Does nothing, but has its place in the table so that its address leads to a routine.
void empty_entry_routine(uint8_t*, recomp_context*) {}

void step_continue_stored_or_save(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_continue_stored_or_save);
    // Zero means that no step is stored, and the save chain runs instead. Unlike take_save_path,
    // this leaves the entry code as it was.
    const uint32_t stored = ram::resume_goto_step(rdram);
    r.call(fn::set_next_step, stored != 0 ? stored : fn::step_save_go_group_r.addr.vram);
}

} // namespace

routine_table entry_chain_routines() {
    // Static storage lasts for the whole program, so the array outlives this call even if the
    // result only refers to it. A new step needs its line here as well as its function.
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_entry_delay),         US_ROUTINE(enter_front_end),
        US_ROUTINE(step_entry_menu_tables),   US_ROUTINE(step_entry_file_lists),
        US_ROUTINE(dispatch_fe_entry_code),   US_ROUTINE(step_front_end_start),
        US_ROUTINE(restart_front_end),        US_ROUTINE(step_restart_menu_tables),
        US_ROUTINE(step_restart_file_list),   US_ROUTINE(step_restart_enter),
        US_ROUTINE(step_save_go_group_r),     US_ROUTINE(step_save_go_group_t),
        US_ROUTINE(step_save_enter_screen),   US_ROUTINE(empty_entry_routine),
        US_ROUTINE(step_continue_stored_or_save),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
