// Starting the front end's world of tasks: the world reset, the root task's first and reload
// steps, the restart the kernel's re-entry runs, and the reset every screen starts with. Sprite
// records 0-4, the set-up block and the two transition styles pass from screen to screen.
#include "us_engine/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::engine {
namespace {

// Resets the front end's shared state and starts the tasks that run it. start_front_end_task_world
// sets up the task pool with front_end_first_step, then resets the world and the object pools. The
// first step spawns its helpers and hands over to front_end_reload_step, which does nothing until
// front_end_restart has set the reload flag to 1. Both the world reset and the per-screen reset go
// through reset_screen_state, but only the world reset clears the flag and what is carried between
// screens.
constexpr uint32_t front_end_screen_images = 0x80079E60;
constexpr uint32_t screen_task_word = 0x801E9694;
// Kept as console addresses, not C++ function pointers, because front_end_reload_step calls them
// by address, in this order.
constexpr uint32_t fe_reload_routines[] = {us::frontend::fn::update_menu_input.addr.vram, us::frontend::fn::clear_fe_flags_a.addr.vram, us::frontend::fn::step_palette_cycles.addr.vram, us::frontend::fn::step_palette_rotations.addr.vram};
// Bit 0x20 and the duration bit 0x08 of the global flags.
constexpr uint8_t screen_flags_kept = 0xD7;
// The four D-pad bits of the controller's button word.
constexpr uint32_t directions = 0x0F00;
constexpr uint32_t repeat_frames = 4;
constexpr int32_t delayed_start = 64;
constexpr int32_t reload_start = 32;
constexpr uint32_t task_first_local_half = 0x26;
constexpr uint32_t restart_sound = 1;

// The wider of the two resets. Some of its calls are repeated inside reset_screen_state; what it
// adds is the reload flag, the layer lists, all sprites, both transition styles and the exit kind.
void reset_front_end_world(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_front_end_world);
    ram::front_end_reload(rdram) = 0;
    r.call(frontend::fn::clear_palette_cycles);
    r.call(frontend::fn::clear_palette_rotations);
    r.call(fn::clear_layer_lists, ram::front_end_layer_lists);
    r.call(gfx2d::fn::reset_clip_windows);
    // This one includes sprite records 0 to 4, which reset_screen_state leaves alone so that they
    // can pass from one screen to the next.
    r.call(fn::reset_all_sprites);
    r.call(fn::reset_screen_state, front_end_screen_images);
    // Both styles go to 0 here and not in reset_screen_state, so a style chosen by one screen is
    // still there for the next.
    r.call(fn::set_transition_in_style, 0u);
    r.call(fn::set_transition_out_style, 0u);
    r.call(gfx2d::fn::stop_clip_scroll);
    r.call(gfx2d::fn::clear_element_draw_variant);
    r.call(frontend::fn::set_script_variable_record, screen_task_word);
    r.call(fn::set_front_end_exit_kind, 0u);
}

void start_front_end_task_world(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_front_end_task_world);
    // The task gets the routine's console address as its entry point.
    r.call(frontend::fn::init_fe_task_pool, fn::front_end_first_step.addr.vram);
    r.call(fn::reset_front_end_world);
    r.call(fn::reset_screen_object_pools);
}

// The argument is the address of the image descriptor table for the new screen;
// set_image_descriptor_table stores it in the game state record.
void reset_screen_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_screen_state);
    const uint32_t images = r.arg<uint32_t>();
    r.view<gfx2d_global>(us::ram::gfx2d_global_addr).layers_off() = 0;
    r.call(fn::clear_layer_sort_flags);
    r.call(fn::reset_sprites_from_5);
    r.call(fn::reset_layer_fade_colour);
    r.call(gfx2d::fn::reset_element_pool);
    r.call(gfx2d::fn::reset_element_colour);
    r.call(gfx2d::fn::reset_palette_slots);
    r.call(fn::set_image_descriptor_table, images);
    r.call(gfx2d::fn::reset_clip_windows);
    r.call(frontend::fn::clear_palette_cycles);
    r.call(frontend::fn::clear_palette_rotations);
    r.call(frontend::fn::clear_menu_grid);
    // Empties the list of fading objects but leaves the fade record alone, so this call does not
    // by itself end a running fade.
    r.call(fn::clear_fade_objects);
    r.call(frontend::fn::clear_menu_grid);
    // Both sides' input locks.
    const mem_span<uint8_t> locks = r.span<uint8_t>(frontend::ram::input_lock_bytes, 2);
    locks[0] = 0;
    locks[1] = 0;
    // No exit sound and no exit delay.
    r.call(fn::clear_byte_80079e6c);
    r.call(fn::set_exit_parameters, 0u, 0u);
    r.call(kernel::fn::set_byte_8007a14a);
}

// Wraps reset_screen_state with the pool and flag resets that a change of screen needs, then marks
// the scheduler as not running.
void reset_front_end_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_front_end_screen);
    const uint32_t images = r.arg<uint32_t>();
    r.call(frontend::s17::fn::reset_block_pools);
    r.call(frontend::fn::clear_fe_flags_b);
    r.call(fn::reset_screen_state, images);
    r.call(fn::reset_screen_object_pools);
    game_state::current(r).scheduler_running() = 0;
    // The mask drops bits 0x20 and 0x08 and keeps the other six: 0xFF becomes 0xD7. The cast
    // brings the promoted integer back to a byte.
    kernel::ram::global_flags(rdram) = static_cast<uint8_t>(kernel::ram::global_flags(rdram) & screen_flags_kept);
}

void front_end_first_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::front_end_first_step);
    r.call(frontend::fn::set_input_repeat, directions, repeat_frames, repeat_frames);
    r.call(frontend::fn::spawn_task, frontend::fn::step_entry_delay.addr.vram);
    // Both tasks run the same routine, so each gets its number, 0 or 1, written into its own
    // record to tell them apart.
    for (uint16_t n = 0; n < 2; n++) {
        const uint32_t task = r.call<uint32_t>(frontend::fn::spawn_delayed_task,
                                               frontend::fn::front_end_delayed_step.addr.vram, delayed_start);
        r.require(task + task_first_local_half, 2);
        store<uint16_t>(rdram, task + task_first_local_half, n);
    }
    // The reload wait of 32 is half the 64 given to the two delayed tasks.
    r.call(frontend::fn::wait_frames_then, fn::front_end_reload_step.addr.vram, reload_start);
}

void front_end_reload_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::front_end_reload_step);
    // Only the exact value 1 lets the step go on. The flag is not cleared here, so each later run
    // calls the four routines again until reset_front_end_world sets it to 0.
    if (ram::front_end_reload(rdram) != 1) {
        return;
    }
    for (uint32_t routine_addr : fe_reload_routines) {
        r.call(fn_addr{routine_addr});
    }
}

void front_end_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::front_end_restart);
    r.call(sound::fn::request_sound, restart_sound);
    r.call(frontend::s17::fn::reset_sprite_scripts);
    r.call(frontend::s17::fn::reset_block_pools);
    // The restart itself spawns no task; it leaves this flag for front_end_reload_step to find.
    ram::front_end_reload(rdram) = 1;
}

} // namespace

routine_table front_end_start_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_front_end_world),
        US_ROUTINE(start_front_end_task_world),
        US_ROUTINE(reset_screen_state),
        US_ROUTINE(reset_front_end_screen),
        US_ROUTINE(front_end_first_step),
        US_ROUTINE(front_end_reload_step),
        US_ROUTINE(front_end_restart),
    };
    return {main_segment, table};
}

} // namespace us::engine
