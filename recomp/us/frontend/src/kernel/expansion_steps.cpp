// The task steps that bring in the screens kept in expansion memory (overlays 62-65 and their
// data blocks) and enter them, and the steps that leave them by reloading the front-end library.
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"
#include "screen_entry.hpp"
#include "us_frontend/routines.hpp"
#include "us_frontend/scene_groups.hpp"
#include "us_common/addresses/expansion.hpp"

namespace us::frontend {
namespace {

// The loader's low byte is non-zero when its block was in memory already.
void load_then(const routine& r, const routine_id& loader, const routine_id& next, int16_t frames) {
    // Only the low byte counts: a return of 0x00000001 goes on at once, while 0x00000100 has a low
    // byte of 0 and waits.
    if ((r.call<uint32_t>(loader) & 0xFF) != 0) {
        r.call(fn::set_next_step, next);
    } else {
        // The block was only just asked for, so the next step is held back for the given number of
        // frames.
        r.call(fn::wait_frames_then, next, frames);
    }
}

// Full entry to the expansion screens: it forgets what was loaded, asks for all seven blocks and
// overlays, and goes on to step_expansion_enter_a after a fixed wait.
void step_expansion_entry_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_expansion_entry_a);
    r.call(sound::fn::set_audio_thread_priority_low);
    // Has to come before the loaders, so that none of them takes a block from an earlier visit as
    // present. Entry C leaves this word alone and can keep what is there.
    kernel::ram::expansion_group_word(rdram) = 0;
    // The list holds pointers to the routine ids and is walked in the order written. The loaders'
    // results are dropped, so the wait below is 8 frames even if everything was in memory.
    for (const routine_id* loader :
         {&kernel::fn::load_overlay_62, &kernel::fn::load_expansion_data_e, &kernel::fn::load_expansion_data_a,
          &kernel::fn::load_expansion_data_b, &kernel::fn::load_overlay_63, &kernel::fn::queue_overlays_64_65,
          &kernel::fn::load_expansion_data_d}) {
        r.call(*loader);
    }
    r.call(fn::wait_frames_then, fn::step_expansion_enter_a, int16_t{8});
}

void step_expansion_enter_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_expansion_enter_a);
    // Set before the screen is entered, so the screen's code already finds career mode active.
    engine::ram::career_active(rdram) = 1;
    enter_screen(r, 1, 1, us::expansion::fn::start_screen_entry.addr.vram, 0x801E5420);
}
// Loads nothing itself: the overlays and data this screen uses must be in memory before the step
// is chosen.
void step_expansion_enter_b(uint8_t* rdram, recomp_context* ctx) {
    enter_screen(routine(rdram, ctx, fn::step_expansion_enter_b), 1, 1, us::expansion::fn::open_slot_screen.addr.vram, 0x801E5428);
}

void step_expansion_entry_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_expansion_entry_c);
    r.call(sound::fn::set_audio_thread_priority_low);
    // restart_front_end tests for this value and, on finding it, loads the library and group P
    // again.
    kernel::ram::match_mode(rdram) = 5;
    // Five of entry A's seven loaders; data block E and overlays 64 and 65 are left out. Entry D
    // queues those overlays when its screen needs them.
    for (const routine_id* loader : {&kernel::fn::load_overlay_62, &kernel::fn::load_expansion_data_a,
                                     &kernel::fn::load_expansion_data_b, &kernel::fn::load_overlay_63,
                                     &kernel::fn::load_expansion_data_d}) {
        r.call(*loader);
    }
    r.call(fn::wait_frames_then, fn::step_expansion_branch_c, int16_t{5});
}

void step_expansion_branch_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_expansion_branch_c);
    engine::ram::career_active(rdram) = 1;
    // Kind 4 goes through entry H to the match day screen as entered after a match. Any other
    // kind, such as 0 or 3, loads the data for the career screen.
    r.call(fn::set_next_step,
           ram::hub_entry_kind(rdram) == 4 ? fn::step_expansion_entry_h : fn::step_expansion_load_c);
}

void step_expansion_load_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_expansion_load_c);
    r.call(kernel::fn::load_overlay_62);
    r.call(kernel::fn::load_expansion_data_d);
    r.call(kernel::fn::load_expansion_data_c);
    // The longest wait in these steps, 18 frames, but none when the loader reports block B as
    // present.
    load_then(r, kernel::fn::load_expansion_data_b, fn::step_expansion_enter_c, 18);
}
void step_expansion_enter_c(uint8_t* rdram, recomp_context* ctx) {
    enter_screen(routine(rdram, ctx, fn::step_expansion_enter_c), 1, 1, us::expansion::fn::enter_career_screen.addr.vram, ram::career_screen_exits);
}

// With overlays 64 and 65 present, the creation flow opens in the next step; otherwise it opens
// after 6 frames.
void step_expansion_entry_d(uint8_t* rdram, recomp_context* ctx) {
    load_then(routine(rdram, ctx, fn::step_expansion_entry_d), kernel::fn::queue_overlays_64_65,
              fn::step_expansion_enter_d, 6);
}
void step_expansion_enter_d(uint8_t* rdram, recomp_context* ctx) {
    enter_screen(routine(rdram, ctx, fn::step_expansion_enter_d), 5, 1, us::expansion::fn::start_creation_flow.addr.vram, 0x801E5448);
}
// Entries E, F and H all rest on data block C. Once one of them has brought it in, the others go
// on without the 6 frames for as long as it stays in memory.
void step_expansion_entry_e(uint8_t* rdram, recomp_context* ctx) {
    load_then(routine(rdram, ctx, fn::step_expansion_entry_e), kernel::fn::load_expansion_data_c,
              fn::step_expansion_enter_e, 6);
}
void step_expansion_enter_e(uint8_t* rdram, recomp_context* ctx) {
    enter_screen(routine(rdram, ctx, fn::step_expansion_enter_e), 5, 1, us::expansion::fn::enter_match_menu_first.addr.vram, ram::match_menu_first_exits);
}
void step_expansion_entry_f(uint8_t* rdram, recomp_context* ctx) {
    load_then(routine(rdram, ctx, fn::step_expansion_entry_f), kernel::fn::load_expansion_data_c,
              fn::step_expansion_enter_f, 6);
}
void step_expansion_enter_f(uint8_t* rdram, recomp_context* ctx) {
    enter_screen(routine(rdram, ctx, fn::step_expansion_enter_f), 5, 1, us::expansion::fn::enter_match_menu_again.addr.vram, ram::match_menu_again_exits);
}
// Has no loading step of its own in the table below, so whoever chooses it must have its data in
// memory already.
void step_expansion_enter_g(uint8_t* rdram, recomp_context* ctx) {
    enter_screen(routine(rdram, ctx, fn::step_expansion_enter_g), 5, 1, us::expansion::fn::enter_match_day.addr.vram, ram::match_day_exits);
}
// Chosen by step_expansion_branch_c for kind 4, which passes over step_expansion_load_c; block C
// is therefore asked for here.
void step_expansion_entry_h(uint8_t* rdram, recomp_context* ctx) {
    load_then(routine(rdram, ctx, fn::step_expansion_entry_h), kernel::fn::load_expansion_data_c,
              fn::step_expansion_enter_h, 6);
}
void step_expansion_enter_h(uint8_t* rdram, recomp_context* ctx) {
    enter_screen(routine(rdram, ctx, fn::step_expansion_enter_h), 5, 1, us::expansion::fn::enter_match_day_after_match.addr.vram, ram::match_day_after_match_exits);
}

// First of two ways out: career mode ends, the library overlays come back, two file requests
// follow 10 frames later, and after 10 more restart_front_end takes over.
void step_expansion_exit_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_expansion_exit_restart);
    r.call(fn::leave_career_mode);
    r.call(fn::load_overlay_19);
    r.call(fn::load_overlays_22_26);
    r.call(fn::wait_frames_then, fn::step_expansion_exit_files, int16_t{10});
}
void step_expansion_exit_files(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_expansion_exit_files);
    r.call(kernel::fn::queue_file_list_801be480);
    r.call(fn::queue_frame_entry_1be488);
    // Hands over to the restart, which itself decides between the save path, another library load
    // and the title screen.
    r.call(fn::wait_frames_then, fn::restart_front_end, int16_t{10});
}
// The second way out, in four steps that wait 6, 6 and 10 frames, 22 in all. Overlay 19 and
// overlays 22 to 26 are asked for in separate steps here, while step_expansion_exit_restart asks
// for them together.
void step_expansion_exit_to_r(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_expansion_exit_to_r);
    r.call(fn::leave_career_mode);
    r.call(fn::load_overlay_19);
    r.call(fn::wait_frames_then, fn::step_expansion_exit_library, int16_t{6});
}
void step_expansion_exit_library(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_expansion_exit_library);
    r.call(fn::load_overlays_22_26);
    r.call(fn::wait_frames_then, fn::step_expansion_exit_load_r, int16_t{6});
}
// Group R comes in again even when its bit was set: the expansion screens used its memory.
void step_expansion_exit_load_r(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_expansion_exit_load_r);
    // The bit must go before the load call, or group R would pass as present. The other groups'
    // bits are kept.
    kernel::ram::scene_group_word(rdram) &= ~group_r;
    r.call(fn::load_scene_group_r);
    // Gives the group 10 frames to arrive before the step that enters its screen.
    r.call(fn::wait_frames_then, fn::step_expansion_exit_enter_r, int16_t{10});
}
// Continues at the navigation's entry step of the player register's screen.
void step_expansion_exit_enter_r(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_expansion_exit_enter_r);
    // The step is given by its plain address; set_next_step takes that as well as a routine id.
    r.call(fn::set_next_step, uint32_t{0x803B2F94});
}

} // namespace

routine_table expansion_step_routines() {
    // Steps are chosen by address, so each one needs its entry here to be found. Static storage
    // keeps the array alive after the return.
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_expansion_entry_a),      US_ROUTINE(step_expansion_enter_a),
        US_ROUTINE(step_expansion_enter_b),      US_ROUTINE(step_expansion_entry_c),
        US_ROUTINE(step_expansion_branch_c),     US_ROUTINE(step_expansion_load_c),
        US_ROUTINE(step_expansion_enter_c),      US_ROUTINE(step_expansion_entry_d),
        US_ROUTINE(step_expansion_enter_d),      US_ROUTINE(step_expansion_entry_e),
        US_ROUTINE(step_expansion_enter_e),      US_ROUTINE(step_expansion_entry_f),
        US_ROUTINE(step_expansion_enter_f),      US_ROUTINE(step_expansion_enter_g),
        US_ROUTINE(step_expansion_entry_h),      US_ROUTINE(step_expansion_enter_h),
        US_ROUTINE(step_expansion_exit_restart), US_ROUTINE(step_expansion_exit_files),
        US_ROUTINE(step_expansion_exit_to_r),    US_ROUTINE(step_expansion_exit_library),
        US_ROUTINE(step_expansion_exit_load_r),  US_ROUTINE(step_expansion_exit_enter_r),
    };
    // The same section as the entry chain's table, so the addresses in both tables belong to one
    // block of code.
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
