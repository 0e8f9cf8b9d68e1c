// How every front-end screen enters and leaves: the two style bytes pick the effect, the begin
// routines start it, and the task steps wait for it before tearing the screen down and jumping
// to the next screen through the group's task table. The global duration bit doubles effect
// lengths and stretches the front end's input repeats.
#include "us_engine/routines.hpp"

#include "screen_exit.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::engine::fn {
// The 2D graphics area lists the doubler among the routines it calls; it is the engine's.
using gfx2d::fn::scale_duration_for_mode;
} // namespace us::engine::fn

namespace us::engine {
namespace {

// An exit is a chain of task steps, each naming the next: begin, wait for the effect, tear down,
// delay, load, and then the jump by the stored exit code. An entry is shorter: it saves the step
// to resume, starts its effect, waits and resumes. Between steps everything is kept in game
// memory, namely the styles, exit code, delay and status bits, so the setters have to run before
// the begin routine. Effect lengths pass through scale_duration_for_mode on the way to the effect.
constexpr uint8_t duration_bit = 0x08;
// Has the same value as duration_bit but belongs to fe_status, while duration_bit belongs to
// global_flags.
constexpr uint16_t transition_running = 0x08;
// Also a bit of fe_status. It is only read here, to see whether a fade is still going on.
constexpr uint16_t fade_running = 0x04;
// Given before scaling, so it becomes 80 while the duration bit is set.
constexpr uint32_t default_exit_fade = 40;
constexpr uint32_t list_settle_frames = 3;
constexpr uint8_t side_mark = 0xFF;
// The fade starters run the screen fade (a0 = 1) over the scaled argument.
constexpr uint32_t screen_fade = 1;

// Wipe modes of the 2D graphics.
constexpr uint32_t wipe_exit_2 = 1;
// Both wipe styles enter with this mode; they differ only on the way out, with modes 1 and 3.
constexpr uint32_t wipe_entry = 2;
constexpr uint32_t wipe_exit_3 = 3;

enum class direction { exit, entry };

// Starts the effect of `style` for an exit or an entry with the scaled argument d.
void start_effect(const routine& r, direction dir, uint8_t style, int32_t d) {
    // The wipes take no length, so d and with it the duration bit have no effect on styles 2 and
    // 3. Styles 4, 5 and those above 6 start nothing.
    const bool exit = dir == direction::exit;
    switch (style) {
    case 0:
        r.call(exit ? fn::start_object_fade_out : fn::start_object_fade_in, screen_fade, d);
        break;
    case 1:
        r.call(exit ? fn::start_fade_level_up : fn::start_fade_level_down, screen_fade, d);
        break;
    case 2:
        r.call(gfx2d::fn::start_clip_scroll, exit ? wipe_exit_2 : wipe_entry);
        break;
    case 3:
        r.call(gfx2d::fn::start_clip_scroll, exit ? wipe_exit_3 : wipe_entry);
        break;
    case 6:
        r.call(exit ? fn::start_fade_mode3 : fn::start_fade_mode3_down, screen_fade, d);
        break;
    default:
        break;
    }
}

// Whether the effect of `style` is over. `ready` is the constant routine of the direction.
bool effect_over(const routine& r, direction dir, uint8_t style) {
    // The order of the tests matters: a direction that is not ready stops the check before the
    // fade bit is read or the wipe is stepped.
    const fn_addr ready_routine = dir == direction::exit ? fn::exit_fade_ready : fn::entry_fade_ready;
    const auto ready = [&] { return r.call<uint32_t>(ready_routine) != 0; };
    const auto fade_done = [&] { return (frontend::ram::fe_status(r.rdram()) & fade_running) == 0; };
    switch (style) {
    case 0:
        return ready() && fade_done();
    case 1:
    case 6:
        return fade_done();
    case 2:
    case 3:
        // The wipe is stepped from this check, once per poll, so calling effect_over more than
        // once a frame would step it more often. Only the low byte of the result counts.
        return ready() && (r.call<uint32_t>(gfx2d::fn::step_clip_scroll) & 0xFF) != 0;
    case 4:
        return ready();
    case 5:
        // With style 5 the first wait step already goes on, so the screen changes without an
        // effect.
        return true;
    default:
        // Styles without an effect that ends keep the screen in its wait step.
        return false;
    }
}

void set_transition_out_style(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_transition_out_style);
    // Read when the exit begins and again on each wait step, so it must not change in between, or
    // the wait would test for a different effect than the one started.
    ram::exit_style(rdram) = r.arg<uint8_t>();
}

void set_transition_in_style(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_transition_in_style);
    ram::entry_style(rdram) = r.arg<uint8_t>();
}

void set_exit_parameters(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_exit_parameters);
    // The two values are used at different times: the selector when the exit begins, the delay
    // only after the tear-down. Selector 0x06 plays sound 8, since the lowest listed bit wins.
    const auto [sounds, delay] = r.args<uint16_t, uint8_t>();
    ram::exit_sound_selector(rdram) = sounds;
    ram::exit_delay_frames(rdram) = delay;
}

void set_byte_80079e6c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_byte_80079e6c);
    // Stays set until clear_byte_80079e6c runs, as an exit does not reset it. While it is nonzero,
    // exits leave side_choice_b alone.
    ram::exit_keeps_side_byte(rdram) = 1;
}

void clear_byte_80079e6c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_byte_80079e6c);
    ram::exit_keeps_side_byte(rdram) = 0;
}

void begin_screen_exit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_screen_exit);
    const uint8_t code = r.arg<uint8_t>();
    // The code and the fixed length go through the timed routine, so all three ways to begin an
    // exit share one path.
    r.call(fn::begin_screen_exit_timed, uint32_t{code}, default_exit_fade);
}

void begin_screen_exit_u16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_screen_exit_u16);
    const auto [code, fade] = r.args<uint8_t, uint16_t>();
    r.call(fn::begin_screen_exit_timed, uint32_t{code}, uint32_t{fade});
}

void begin_screen_exit_timed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_screen_exit_timed);
    const auto [code, fade] = r.args<uint8_t, uint16_t>();
    frontend::ram::input_context(rdram) = 0;
    // Kept for the last step of the chain, which runs many frames later and no longer has the
    // argument.
    ram::exit_code(rdram) = code;
    frontend::ram::fe_status(rdram) |= transition_running;
    // The mark is written only when side 1 is current and the keep byte is 0.
    if (ram::exit_keeps_side_byte(rdram) == 0 && frontend::ram::current_side(rdram) == 1) {
        ram::side_choice_b(rdram) = side_mark;
    }
    // The scaled length is cut to a signed halfword. With the duration bit set, 16383 is the
    // longest fade that stays positive, as 16384 doubles to 32768 and becomes -32768.
    const int32_t d = static_cast<int16_t>(r.call<uint32_t>(fn::scale_duration_for_mode, uint32_t{fade}));
    start_effect(r, direction::exit, ram::exit_style(rdram), d);
    play_screen_exit_sound(r);
    // From the next run on, the task polls the effect in place of the screen's own step.
    r.call(frontend::fn::set_next_step, fn::screen_exit_wait_step.addr.vram);
}

void screen_exit_wait_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::screen_exit_wait_step);
    const uint32_t task = r.arg<uint32_t>();
    // Returning without naming a next step keeps the task here, so the check repeats until the
    // effect is over.
    if (!effect_over(r, direction::exit, ram::exit_style(rdram))) {
        return;
    }
    // The complement is an int after promotion, so it is cast back to the width of the status
    // halfword. The bit goes off before the tear-down begins.
    frontend::ram::fe_status(rdram) &= static_cast<uint16_t>(~transition_running);
    r.call(fn::tear_down_screen, task);
    r.call(frontend::fn::set_next_step, fn::screen_exit_delay_step.addr.vram);
}

void tear_down_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tear_down_screen);
    const uint32_t task = r.arg<uint32_t>();
    r.call(gfx2d::fn::reset_element_pool);
    r.call(fn::seed_random_from_time);
    // Needs the task handed to the wait step, whose blocks are freed here. The task itself goes
    // on, since the delay step is set right after this routine returns.
    r.call(frontend::fn::free_task_blocks, task);
    r.call(frontend::fn::kill_current_task_children);
    r.call(frontend::fn::clear_palette_cycles);
    r.call(frontend::fn::clear_palette_rotations);
    r.call(frontend::fn::clear_menu_grid);
    r.call(gfx2d::fn::reset_clip_windows);
    r.call(scene3d::fn::reset_scene_objects);
    r.call(fn::clear_fade_objects);
    // Only the value 1 adds the shut-down of the whole 2D display. Any other value ends after the
    // per-screen clean-up above.
    if (ram::full_reset_on_tear_down(rdram) != 1) {
        return;
    }
    shut_down_front_end_display(r);
}

void screen_exit_delay_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::screen_exit_delay_step);
    const uint8_t frames = ram::exit_delay_frames(rdram);
    // Without a delay the load step is set directly, and no wait of 0 frames is requested.
    if (frames != 0) {
        r.call(frontend::fn::wait_frames_then, fn::screen_exit_load_step.addr.vram, uint32_t{frames});
    } else {
        r.call(frontend::fn::set_next_step, fn::screen_exit_load_step.addr.vram);
    }
}

void screen_exit_load_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::screen_exit_load_step);
    // A nonzero result means there is nothing left to wait for, so the dispatch follows without
    // the three settle frames.
    if (r.call<uint32_t>(kernel::fn::queue_file_list_801be470_once) != 0) {
        r.call(frontend::fn::set_next_step, fn::screen_exit_dispatch_step.addr.vram);
    } else {
        // Queued just now: the next screen starts once the frame sequence has loaded it.
        r.call(frontend::fn::wait_frames_then, fn::screen_exit_dispatch_step.addr.vram, list_settle_frames);
    }
}

void screen_exit_dispatch_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::screen_exit_dispatch_step);
    // The code stored by begin_screen_exit_timed is the index into the task table, so it must name
    // an entry of the current group's table.
    r.call(fn::call_task_table_entry, uint32_t{ram::exit_code(rdram)});
}

void begin_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_screen_entry);
    // resume is the address of the step that runs once the entry effect is over. The fade is
    // signed here, and its scaled value is not cut to a halfword as it is on exit.
    const auto [resume, fade] = r.args<uint32_t, int16_t>();
    frontend::ram::fe_status(rdram) |= transition_running;
    const int32_t d = r.call<int32_t>(fn::scale_duration_for_mode, int32_t{fade});
    start_effect(r, direction::entry, ram::entry_style(rdram), d);
    // The resume step has to be saved before the wait step can run, because that step ends by
    // jumping to it.
    r.call(frontend::fn::set_saved_step, resume);
    r.call(frontend::fn::set_next_step, fn::screen_entry_wait_step.addr.vram);
}

void screen_entry_wait_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::screen_entry_wait_step);
    if (!effect_over(r, direction::entry, ram::entry_style(rdram))) {
        return;
    }
    frontend::ram::fe_status(rdram) &= static_cast<uint16_t>(~transition_running);
    r.call(fn::stop_fade);
    // Comes last, after the running bit is cleared and the fade stopped, so the screen's own step
    // starts with the transition fully over.
    r.call(frontend::fn::resume_saved_step);
}

void finish_screen_entry_effect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_screen_entry_effect);
    const uint8_t style = ram::entry_style(rdram);
    // Only the two wipe styles move the clip origins; for the others this does nothing.
    if (style == 2 || style == 3) {
        r.call(gfx2d::fn::set_clip_origins, 0u, 4u, ram::closing_wipe_parameters);
    }
}

// The one place that reads the bit, so every scaling routine below switches at the same moment.
bool duration_bit_set(uint8_t* rdram) { return (kernel::ram::global_flags(rdram) & duration_bit) != 0; }

void set_front_end_flag_08(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_front_end_flag_08);
    kernel::ram::global_flags(rdram) |= duration_bit;
}

void clear_flag80148100_bit08(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_flag80148100_bit08);
    kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~duration_bit);
}

void test_flag80148100_bit08(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_flag80148100_bit08);
    // Returns 1 or 0, not the bit's own value of 8.
    r.ret(duration_bit_set(rdram) ? 1 : 0);
}

void scale_duration_for_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_duration_for_mode);
    const uint32_t frames = r.arg<uint32_t>();
    // 40 frames become 80 with the bit set, and 0 stays 0.
    r.ret(duration_bit_set(rdram) && frames != 0 ? frames * 2 : frames);
}

void scale_repeat_for_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_repeat_for_mode);
    const int32_t frames = r.arg<int32_t>();
    // Counts of 1 or less, including 0 and negative ones, come back unchanged even with the bit
    // set.
    if (!duration_bit_set(rdram) || frames <= 1) {
        r.ret(frames);
        return;
    }
    const double k = ram::repeat_scale(rdram);
    const int32_t scaled = trunc_w(static_cast<double>(frames) * k);
    // The product is cut towards zero and then held at 1 or more, so scaling never turns a real
    // repeat count into 0.
    r.ret(scaled < 1 ? 1 : scaled);
}

void halve_float_for_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::halve_float_for_mode);
    const float v = r.arg<float>();
    // The counterpart for amounts per frame: 2.0 over 40 frames and 1.0 over the doubled 80 frames
    // both cover 80.
    r.ret(duration_bit_set(rdram) ? v * 0.5f : v);
}

void double_float_for_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::double_float_for_mode);
    const float v = r.arg<float>();
    // The opposite of halve_float_for_mode: 2.0 becomes 4.0 with the bit set and stays 2.0 without
    // it.
    r.ret(duration_bit_set(rdram) ? v * 2.0f : v);
}

} // namespace

// The steps of the chain are listed too, since they are started by address through set_next_step
// and wait_frames_then. start_effect, effect_over and duration_bit_set are called directly and are
// not.
routine_table screen_transition_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_front_end_flag_08),
        US_ROUTINE(clear_flag80148100_bit08),
        US_ROUTINE(test_flag80148100_bit08),
        US_ROUTINE(scale_repeat_for_mode),
        US_ROUTINE(halve_float_for_mode),
        US_ROUTINE(scale_duration_for_mode),
        US_ROUTINE(double_float_for_mode),
        US_ROUTINE(set_transition_out_style),
        US_ROUTINE(set_byte_80079e6c),
        US_ROUTINE(clear_byte_80079e6c),
        US_ROUTINE(begin_screen_exit),
        US_ROUTINE(begin_screen_exit_u16),
        US_ROUTINE(begin_screen_exit_timed),
        US_ROUTINE(screen_exit_wait_step),
        US_ROUTINE(tear_down_screen),
        US_ROUTINE(screen_exit_delay_step),
        US_ROUTINE(screen_exit_load_step),
        US_ROUTINE(screen_exit_dispatch_step),
        US_ROUTINE(set_exit_parameters),
        US_ROUTINE(set_transition_in_style),
        US_ROUTINE(begin_screen_entry),
        US_ROUTINE(finish_screen_entry_effect),
        US_ROUTINE(screen_entry_wait_step),
    };
    return {main_segment, table};
}

} // namespace us::engine
