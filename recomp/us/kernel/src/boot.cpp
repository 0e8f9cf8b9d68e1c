// The game's own start: the entry clears the zero-initialised data and starts the idle thread,
// which starts the main thread; the main thread sets up the game state, the graphics tasks and
// frames and the coprocessor scheduler, then answers the scheduler's messages for ever.
#include "us_kernel/routines.hpp"

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/pause.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

// Control passes from the boot stack to the idle thread and on to the main thread, each creating
// the next. The main thread does its setup with a changed interrupt mask, registers its queue with
// the scheduler, restores the mask and then blocks on that queue. Each received word is the
// address of a message, whose first halfword makes dispatch_main_message run a frame, begin the
// reset handling or do nothing. The setup order matters, because later steps read state and use
// queues that earlier ones prepared.
constexpr uint32_t recv_blocking = 1;
constexpr int32_t idle_thread_id = 1;
constexpr int32_t main_thread_id = 5;
// Larger numbers run first, so the main thread takes over from the idle thread as soon as it is
// started, and the scheduler can interrupt both.
constexpr int32_t idle_priority = 9;
constexpr int32_t main_priority = 10;
constexpr int32_t scheduler_priority = 13;
constexpr uint32_t interrupt_mask_all = 0x37FF01;
constexpr uint32_t vi_features = 0x4A; // gamma off, gamma dither off, dither filter on
constexpr uint32_t tv_pal = 0;
constexpr uint32_t tv_mpal = 2;
constexpr uint32_t mode_low_ntsc = 2;
constexpr uint32_t mode_low_mpal = 30;
constexpr uint32_t mode_high = 36;

constexpr int16_t message_retrace = 1;
constexpr int16_t message_task_done = 2;
constexpr int16_t message_pre_nmi = 4;

void game_boot_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::game_boot_entry);
    // The clear comes before any other routine runs, so it cannot wipe anything that startup has
    // already written.
    recomp::fill_rdram(rdram, ram::zeroed_data, 0, ram::zeroed_data_bytes, r.who());
    // Registers hold 32-bit addresses sign-extended to 64 bits, hence the signed cast. The switch
    // has to come before the call, which then runs on the boot stack.
    ctx->r29 = static_cast<int32_t>(ram::boot_stack_top);
    r.call(fn::boot_main);
}

// osInitialize must come before the other system calls. A created thread stays stopped until
// osStartThread. The 0 passed as the idle thread's argument is handed on by it to the main thread.
void boot_main(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::boot_main);
    r.call(os::fn::osInitialize);
    r.call(os::fn::osCreateThread, ram::idle_thread, idle_thread_id, fn::idle_thread_main.addr.vram, 0u,
           ram::idle_thread_stack, idle_priority);
    r.call(os::fn::osStartThread, ram::idle_thread);
}

void idle_thread_main(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::idle_thread_main);
    const auto [arg] = r.args<uint32_t>();
    // The manager for cartridge transfers is created first, so it exists before the main thread
    // can run.
    r.call(os::fn::osCreatePiManager, 150, ram::pi_command_queue, ram::pi_command_buffer, 400);
    r.call(os::fn::osCreateThread, ram::main_thread, main_thread_id, fn::main_thread_main.addr.vram, arg,
           ram::main_thread_stack, main_priority);
    r.call(os::fn::osStartThread, ram::main_thread);
    // A null thread means the calling one. The main thread has the higher priority, so this line
    // is reached only once that thread blocks; the idle thread then drops to 0 and pauses instead
    // of returning.
    r.call(os::fn::osSetThreadPri, 0u, 0);
    pause_self(rdram);
}

// The high resolution setting wins over the television type. It is read from the game state, so
// init_game_state has to run first. Any type other than MPAL gets the NTSC mode, PAL included,
// since the main thread tests for PAL only after creating the scheduler.
uint32_t boot_video_mode(const routine& r) {
    if (r.view<game_state>(game_state_addr).high_resolution() != 0) {
        return mode_high;
    }
    return ram::tv_type(r.rdram()) == tv_mpal ? mode_low_mpal : mode_low_ntsc;
}

void main_thread_main(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::main_thread_main);
    // The scheduler client record and the received message live in this frame for the life
    // of the thread.
    recomp::StackFrame frame(ctx, 16);
    const uint32_t client = frame.addr(0);
    const uint32_t message = frame.addr(8);

    r.call(fn::init_cart_rom_handle);
    // The previous mask is kept and put back just before the message loop, once the setup is
    // complete.
    const uint32_t saved_mask = r.call(os::fn::osSetIntMask, interrupt_mask_all);
    // Cleared before the scheduler is created, because its thread can also reach handle_pre_nmi,
    // which tests this flag.
    ram::reset_started(rdram) = 0;
    ram::reset_frame_count(rdram) = 0;
    r.call(engine::fn::init_game_state);
    ram::splash_active(rdram) = 0;
    r.call(os::fn::osCreateMesgQueue, ram::dma_reply_queue, ram::dma_reply_buffer, 10);
    r.call(os::fn::osCreateMesgQueue, ram::main_queue, ram::main_queue_buffer, 16);
    // The two tasks share their microcode and differ in the done message, so a finished task can
    // be told from the other.
    r.call(fn::init_gfx_task, ram::gfx_task_0, ram::done_message_0, ram::frame_microcode_text,
           ram::frame_microcode_data, 128);
    r.call(fn::init_gfx_task, ram::gfx_task_1, ram::done_message_1, ram::frame_microcode_text,
           ram::frame_microcode_data, 128);
    r.call(engine::fn::init_engine_defaults);
    r.call(gfx2d::fn::clear_rumble_records);
    r.call(fn::init_gfx_frames);
    r.call(fn::create_scheduler, ram::scheduler, ram::scheduler_stack, scheduler_priority, boot_video_mode(r), 1);
    // This release runs only on NTSC and MPAL consoles.
    if (ram::tv_type(rdram) == tv_pal) {
        pause_self(rdram);
    }
    r.view<game_state>(game_state_addr).scheduler_running() = 1;
    // The client record's two words are zeroed before the scheduler is given its address.
    store<uint32_t>(rdram, client, 0);
    store<uint32_t>(rdram, client + 4, 0);
    // Messages can arrive from here on. The queue holds 16, so those sent before the loop starts
    // wait in it.
    r.call(fn::add_scheduler_client, ram::scheduler, client, ram::main_queue);
    ram::scheduler_command_queue(rdram) = r.call(fn::get_scheduler_command_queue, ram::scheduler);
    r.call(os::fn::osViSetSpecialFeatures, vi_features);
    r.call(fn::init_controllers);
    ram::global_flags(rdram) |= ram::flag_frame_pacing;
    r.call(os::fn::osSetIntMask, saved_mask);
    for (;;) {
        r.call(os::fn::osRecvMesg, ram::main_queue, message, recv_blocking);
        r.call(fn::dispatch_main_message, load<uint32_t>(rdram, message));
    }
}

// The argument is the address of a message whose first two bytes are its type. Only those two
// bytes are read, so only they are range-checked.
void dispatch_main_message(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::dispatch_main_message);
    const auto [m] = r.args<uint32_t>();
    if (!recomp::rdram_range_ok(m, 2)) [[unlikely]] {
        r.fatal("the message 0x%08X lies outside emulated memory\n", m);
    }
    switch (load<int16_t>(rdram, m)) {
    // run_frame gets no argument, so it is not told whether a retrace or a finished task caused
    // the call.
    case message_retrace:
    case message_task_done:
        r.call(fn::run_frame);
        break;
    case message_pre_nmi:
        r.call(fn::handle_pre_nmi);
        break;
    default:
        break;
    }
}

// Reached twice for one reset warning (main loop and scheduler thread); the flag keeps the
// second call from acting.
void handle_pre_nmi(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_pre_nmi);
    if (ram::reset_started(rdram) != 0) {
        return;
    }
    // The complement widens to int, so it is cut back to the flag byte's width.
    ram::global_flags(rdram) &= static_cast<uint8_t>(~ram::flag_frame_pacing);
    r.call(sound::fn::request_sound, 1);
    r.call(fn::select_double_buffering);
    ram::reset_started(rdram) = 1;
    // The count restarts at the warning, so it measures from there and not from power-on.
    ram::reset_frame_count(rdram) = 0;
    r.call(gfx2d::fn::reset_rumble);
}

} // namespace

routine_table boot_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(game_boot_entry),      US_ROUTINE(handle_pre_nmi),   US_ROUTINE(boot_main),
        US_ROUTINE(idle_thread_main),     US_ROUTINE(main_thread_main), US_ROUTINE(dispatch_main_message),
    };
    return {main_segment, table};
}

} // namespace us::kernel
