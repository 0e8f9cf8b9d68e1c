// The kernel scene handlers: the boot work, the pak-manager check, the boot overlays, the front
// end's task runner, the title sequence and the match world. Each runs its world for one frame
// and, once that world sets its done flag, moves to the next kernel scene, loading the overlay
// the next scene needs first.
#include "us_kernel/routines.hpp"

#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"
#include "us_common/gfx2d.hpp"

namespace us::kernel {
namespace {

// Scene levels.
constexpr uint32_t kernel_scene = 0;
// Levels number the {index, done flag} pairs of the scene state from the outside in. The handlers
// here read level 1 as a step counter and levels 0 and 3 through their done flags.
constexpr uint32_t phase = 1;
constexpr uint32_t scene_number = 3;

// Kernel scenes the handlers move to (the table's order).
constexpr uint32_t scene_pak_manager = 1;
constexpr uint32_t scene_boot_overlay = 2;
constexpr uint32_t scene_fe_tasks = 3;
constexpr uint32_t scene_load_overlay_15 = 9;
constexpr uint32_t scene_reset_elements = 11;

constexpr uint32_t boot_work_frame = 3;
constexpr uint16_t start_button = 0x1000;
// This is an offset from the start of the game state, so it is added to gs.addr() and read there
// as a 16-bit button mask.
constexpr uint32_t held_buttons = game_state::controllers_offset + 2;
constexpr uint32_t title_running = 0x39;
constexpr uint32_t background_mode = 0x22;
constexpr uint32_t special_features = 0x0A;
// The value has two uses: returned by the pak manager's step it sends the scene back to phase 0,
// and kept in pak_manager_result it makes phase 0 open the manager again without Start being held.
constexpr int32_t pak_manager_again = 2;
// Counted from 0, so the loads run at count 0, counts 1 to 4 do nothing, and the start happens on
// the sixth frame.
constexpr uint8_t overlay_15_frames_to_start = 5;
constexpr uint16_t reentry_code = 20;

game_state state(const routine& r) { return game_state::current(r); }
// Any non-zero flag counts as done. The flag has to be read before the scene is changed, because
// setting a level clears its flag and those of the levels inside it.
bool done(const routine& r, uint32_t level) { return state(r).scene_flag(level) != 0; }

// A boot overlay into the slot at 0x801B00B0, under the loading flag the frame code watches.
void load_boot_overlay(const routine& r, uint32_t number) {
    const section_row& s = section(number);
    // The flag goes up before the copy and comes down after the call returns, so code that watches
    // it does not take a half-filled slot for a loaded overlay.
    ram::overlay_dma_busy(r.rdram()) = 1;
    r.call(fn::dma_rom_to_ram, s.rom_start, s.vram, s.rom_end - s.rom_start);
    ram::overlay_dma_busy(r.rdram()) = 0;
}

void load_boot_overlay_13(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_boot_overlay_13);
    // The overlay 14 loader has no such step and leaves this halfword as it stands.
    state(r).half_22() = 0;
    load_boot_overlay(r, 13);
}

void load_boot_overlay_14(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_boot_overlay_14);
    load_boot_overlay(r, 14);
}

// The two calls belong together: the handler of scene 2 jumps straight to the slot's first
// address, so overlay 13 has to be there before the next frame runs it. Setting the scene also
// clears the done flags at every level, so the old scene's flag cannot end the new one.
void back_to_boot_overlay(const routine& r) {
    r.call(fn::set_scene, scene_boot_overlay);
    r.call(fn::load_boot_overlay_13);
}

// The boot scene's pak steps: which ports hold a rumble pak, the file system of the others,
// then the save of the first two ports.
void boot_paks(const routine& r) {
    using namespace pak_save_state;
    r.at(slot_channels, 1) = 1;
    r.at(slot_channels, 0) = 0;
    r.at(note_choices, 0) = 2;
    r.at(note_choices, 1) = 3;
    // The result is a bit mask with bit 0 for port 0. With 0b0010, port 1 gets status 0 without a
    // call to init_pak, while ports 0, 2 and 3 store what init_pak returns.
    const uint32_t rumble = r.call<uint32_t>(fn::init_rumble_paks);
    for (uint32_t port = 0; port < 4; port++) {
        r.at(channel_status, port) = (rumble >> port & 1) != 0 ? 0 : r.call<int32_t>(fn::init_pak, port);
    }
    r.at(note_choices, 0) = 0;
    const int32_t first = r.call<int32_t>(engine::fn::check_save_pak, 0u);
    // A check result of 2, or of 4 and above, skips the load; negative values, 0, 1 and 3 go on.
    // The save items are taken over only if the file load then returns 0.
    if (first < 2 || first == 3) {
        if (r.call<int16_t>(engine::fn::load_save_file_from_pak, 0u) == 0) {
            r.call(engine::fn::load_all_save_items, 0u);
        }
    }
    r.at(slot_channels, 1) = 1;
    const int32_t second = r.call<int32_t>(engine::fn::check_save_pak, 1u);
    // This accepts the same results as the test for the first port. Here the file is loaded and
    // its return value ignored, with no call to load the save items.
    if (second <= 3 && second != 2) {
        r.call(engine::fn::load_save_file_from_pak, 1u);
    }
}

void run_boot_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_boot_scene);
    const game_state gs = state(r);
    // The setup belongs to the first frame in the scene, while the phase is still 0. The counter
    // below moves on at the end of that same frame, so the setup is not repeated until the scene
    // is entered again.
    if (gs.scene_index(phase) == 0) {
        r.call(gfx2d::fn::reset_clip_windows);
        r.call(fn::clear_text_slots);
        for (uint32_t list : ram::boot_file_lists) {
            r.call(fn::queue_file_list, list);
        }
        r.call(fn::load_overlay_17);
        r.call(frontend::fn::load_overlay_19);
        r.call(frontend::fn::load_overlays_22_26);
        r.call(scene3d::fn::reset_scene_objects);
        r.call(engine::fn::init_front_end_state);
        // The overlay load is tried only when the expansion flag is exactly 1, and the plane list
        // is built only if that load returns non-zero.
        if (gs.expansion_present() == 1 && r.call<uint32_t>(engine::fn::load_texrect_overlay_once) != 0) {
            r.call(expansion::fn::build_framebuffer_plane_list);
        }
    }
    // The phase serves as a plain frame counter here. Writing the index directly leaves the done
    // flag and the inner levels alone, which next_scene_phase would clear. It goes 0 to 1, 1 to 2,
    // then 2 to 3, so the work below runs on the third frame.
    gs.scene_index(phase) = static_cast<uint8_t>(gs.scene_index(phase) + 1);
    if (gs.scene_index(phase) != boot_work_frame) {
        return;
    }
    // Sound starts once, however often the boot scene is entered.
    if (ram::sound_started(rdram) == 0) {
        r.call(sound::fn::init_sound_system);
        ram::sound_started(rdram) = 1;
    }
    boot_paks(r);
    // Clearing the old result before the move means that the pak manager scene first opens its
    // menu for a held Start button, not for a leftover request to run again.
    ram::pak_manager_result(rdram) = 0;
    r.call(fn::next_scene);
}

void run_pak_manager_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_pak_manager_scene);
    r.call(fn::set_display_resolution, 0u);
    const game_state gs = state(r);
    switch (gs.scene_index(phase)) {
    case 0: {
        r.call(gfx2d::fn::reset_clip_windows);
        r.call(fn::clear_text_slots);
        r.call(scene3d::fn::reset_scene_objects);
        // Either reason is enough to ask for the menu, but pak_manager_init still has the last
        // word: it is called only when the menu is wanted, and a non-zero return skips to the
        // reset scene as if nothing had been asked.
        const bool wanted = (load<uint16_t>(rdram, gs.addr() + held_buttons) & start_button) != 0 ||
                            ram::pak_manager_result(rdram) == pak_manager_again;
        if (wanted && r.call<uint32_t>(fn::pak_manager_init) == 0) {
            r.call(fn::load_overlay_21);
            r.call(fn::load_overlay_17);
            // The pool gets the game address of its first task's entry routine, not a host
            // function pointer. The overlays are loaded before this, and phase 1 then runs the
            // tasks from the next frame on.
            r.call(frontend::fn::init_fe_task_pool, frontend::fn::start_pak_menu.addr.vram);
            r.call(engine::fn::reset_front_end_world);
            r.view<gfx2d_global>(us::ram::gfx2d_global_addr).layers_off() = 0;
            r.call(fn::next_scene_phase);
        } else {
            r.call(fn::set_scene, scene_reset_elements);
        }
        break;
    }
    case 1: {
        gs.draw_lists_frozen() = 0;
        r.call(frontend::fn::run_fe_tasks);
        // The return value is cut to a signed byte before it is compared, so just its low 8 bits
        // decide: 0x102 would count as 2.
        const int8_t result = static_cast<int8_t>(
            r.call<uint32_t>(fn::step_boot_pak_manager, ram::dl_head.addr, gs.loaded_file(2).get()));
        // The result is stored before the phase changes because phase 0 reads it on the next
        // frame. A result of 2 therefore leads from phase 1 to phase 0, through the whole setup
        // and back here. Results other than 1 and 2 keep the scene in this phase.
        ram::pak_manager_result(rdram) = result;
        if (result == 1) {
            r.call(fn::next_scene_phase);
        } else if (result == pak_manager_again) {
            r.call(fn::previous_scene_phase);
        }
        break;
    }
    // Result 1 gets a frame of its own before the scene is left, with the draw lists unfrozen once
    // more.
    case 2:
        gs.draw_lists_frozen() = 0;
        r.call(fn::set_scene, scene_reset_elements);
        break;
    default:
        break;
    }
}

void run_scene_boot_overlay(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_boot_overlay);
    r.call(fn::set_display_resolution, 0u);
    // The slot's base address is the overlay's entry point, so this runs whichever boot overlay
    // was loaded last. One must have been loaded before this scene is entered.
    r.call(fn_addr{ram::boot_overlay_slot});
    if (done(r, kernel_scene)) {
        r.call(os::fn::osViSetSpecialFeatures, special_features);
        // The load overwrites the overlay that has just run. That works here because its call has
        // returned, and the scene changes before the slot could be called again as part of this
        // one.
        r.call(fn::load_boot_overlay_14);
        r.call(fn::set_scene, scene_load_overlay_15);
    }
}

void run_scene_fe_tasks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_fe_tasks);
    r.call(gfx2d::fn::step_intro_cutscene);
    r.call(frontend::fn::run_fe_tasks);
    // The flag is checked after the tasks have run, so a task that ends the scene takes effect in
    // the same frame.
    if (done(r, kernel_scene)) {
        r.call(fn::next_scene);
    }
}

void run_scene_title_sequence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_title_sequence);
    store<uint8_t>(rdram, state(r).addr() + title_running, 1);
    r.call(engine::fn::run_attract_state);
    if (done(r, kernel_scene)) {
        back_to_boot_overlay(r);
        r.call(fn::clear_text_slots);
    }
}

void run_scene_advance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_advance);
    r.call(fn::next_scene);
}

void run_scene_match_world(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_match_world);
    r.call(fn::run_match_world_scene);
    // The match reports its end on level 3, not on the kernel scene's own flag. The move to the
    // boot overlay clears that level too, so the next match does not start out finished.
    if (done(r, scene_number)) {
        state(r).match_frame_counter() = 0;
        back_to_boot_overlay(r);
    }
}

void run_scene_reenter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_reenter);
    // The code is stored before the move, for the front end to find. The pak manager scene then
    // starts at phase 0, since setting the kernel scene zeroes the phase.
    engine::ram::fe_entry_code(rdram) = reentry_code;
    r.call(fn::set_scene, scene_pak_manager);
}

void run_scene_boot_overlay_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_boot_overlay_b);
    r.call(fn_addr{ram::boot_overlay_slot});
    // Unlike run_scene_boot_overlay, this one loads nothing on the way out and leaves the display
    // resolution and the video features as they are.
    if (done(r, kernel_scene)) {
        r.call(fn::set_scene, scene_load_overlay_15);
    }
}

void run_scene_load_overlay_15(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_load_overlay_15);
    const section_row& s = section(15);
    // This load calls the copy routine directly, without raising the busy flag that
    // load_boot_overlay uses.
    r.call(fn::dma_rom_to_ram, s.rom_start, s.vram, s.rom_end - s.rom_start);
    // The ROM image does not hold the overlay's zero-initialised data, so memory there still has
    // whatever was in it before. It must be cleared before opening_scene_init runs.
    r.call(os::fn::bzero, s.bss, s.bss_bytes);
    r.call(s15::fn::opening_scene_init);
    // run_scene_overlay_15 counts its start-up frames from here; a count left from an earlier
    // visit would skip the loads it makes at 0.
    ram::overlay_15_frames(rdram) = 0;
    r.call(fn::next_scene);
    if (ram::no_controller_flag(rdram) != 0) {
        r.call(fn::set_text_slot, 0u, ram::no_controller_text, 108u, 180u);
    }
}

void run_scene_overlay_15(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_overlay_15);
    // The test is for exactly 1, so another non-zero flag value would keep the opening scene
    // stepping.
    if (state(r).scene_flag(scene_number) != 1) {
        r.call(fn::opening_scene_step);
        return;
    }
    // The front-end start, spread over frames while the loads settle.
    const uint8_t frames = ram::overlay_15_frames(rdram);
    if (frames == 0) {
        r.call(fn::clear_front_end_group_bits);
        r.call(fn::load_overlay_21);
        r.call(fn::load_overlay_17);
    } else if (frames >= overlay_15_frames_to_start) {
        // The scene is changed first, then the cutscene, the task pool and the front-end world are
        // set up, so the first frame of scene 3 finds them ready to step.
        r.call(fn::set_scene, scene_fe_tasks);
        r.call(gfx2d::fn::start_intro_cutscene);
        r.call(frontend::fn::init_fe_task_pool, frontend::s21::fn::start_intro.addr.vram);
        r.call(engine::fn::reset_front_end_world);
    }
    ram::overlay_15_frames(rdram) = static_cast<uint8_t>(frames + 1);
}

// This is a one-frame stop on the way to the boot overlay, reached when the pak manager ends or is
// not wanted.
void run_scene_reset_elements(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_reset_elements);
    state(r).match_frame_counter() = 0;
    r.call(gfx2d::fn::reset_element_pool);
    back_to_boot_overlay(r);
}

// The handler does no work of its own: it waits until something else raises the level 3 flag.
void run_scene_wait_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_wait_step);
    if (done(r, scene_number)) {
        state(r).match_frame_counter() = 0;
        back_to_boot_overlay(r);
    }
}

} // namespace

routine_table scene_handler_routines() {
    // The table is static, so it outlives the call that returns it. Its order is not the scene
    // numbering: it also lists the two overlay loaders, and scene numbers are looked up through
    // the handler table in game memory.
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_boot_scene),
        US_ROUTINE(run_pak_manager_scene),
        US_ROUTINE(run_scene_boot_overlay),
        US_ROUTINE(load_boot_overlay_13),
        US_ROUTINE(run_scene_fe_tasks),
        US_ROUTINE(run_scene_title_sequence),
        US_ROUTINE(run_scene_advance),
        US_ROUTINE(run_scene_match_world),
        US_ROUTINE(run_scene_reenter),
        US_ROUTINE(run_scene_boot_overlay_b),
        US_ROUTINE(load_boot_overlay_14),
        US_ROUTINE(run_scene_load_overlay_15),
        US_ROUTINE(run_scene_overlay_15),
        US_ROUTINE(run_scene_reset_elements),
        US_ROUTINE(run_scene_wait_step),
    };
    return {main_segment, table};
}

} // namespace us::kernel
