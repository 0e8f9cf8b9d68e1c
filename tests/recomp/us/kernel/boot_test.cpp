/*
 * Follows the boot path from the entry point through the idle thread to the main thread's message
 * loop, and checks the calls, their arguments and the state left behind. Recorders take the place
 * of the OS and engine routines, so no thread really starts; each test calls the thread's routine
 * itself. Routines that would never return are left by exceptions, thrown from the pause routine
 * or from the blocking receive. The last tests hand messages straight to the dispatcher.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/pause.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;
using Names = std::vector<std::string>;

// Thrown by the pause routine that Boot installs, so a test can tell that the code stopped there
// for good.
struct paused {};
// Ends the main loop from inside the OS call it blocks on.
struct loop_left {};

class Boot : public GameTest {
protected:
    // The pause routine is shared by the whole program, so the previous one is kept and the
    // destructor puts it back; otherwise later tests would get this throwing one.
    Boot() { previous_ = us::set_pause_routine([](uint8_t*) { throw paused{}; }); }
    ~Boot() override { us::set_pause_routine(previous_); }

    us::pause_routine previous_;
    support::FatalThrowScope fatal_;
};

TEST_F(Boot, EntryClearsTheZeroedDataAndContinuesOnTheBootStack) {
    put_u32(ram::zeroed_data, 0xFFFFFFFF);
    put_u32(ram::zeroed_data + ram::zeroed_data_bytes - 4, 0xFFFFFFFF);
    // A mark just past the zeroed data, which must survive the clear.
    put_u32(ram::zeroed_data + ram::zeroed_data_bytes, 0x12345678);
    support::RoutineStub boot_main(fn::boot_main);
    run(fn::game_boot_entry);
    EXPECT_EQ(u32(ram::zeroed_data), 0u);
    EXPECT_EQ(u32(ram::zeroed_data + ram::zeroed_data_bytes - 4), 0u);
    EXPECT_EQ(u32(ram::zeroed_data + ram::zeroed_data_bytes), 0x12345678u) << "the clear stops at its end";
    ASSERT_EQ(boot_main.call_count(), 1u);
    // r29 is the MIPS stack pointer. It may lie a little below the top, as a frame can be set up
    // before the call, but by less than 64 bytes.
    const uint32_t sp = static_cast<uint32_t>(boot_main.calls()[0].ctx.r29);
    EXPECT_LE(sp, ram::boot_stack_top);
    EXPECT_GT(sp, ram::boot_stack_top - 64);
}

TEST_F(Boot, IdleThreadStartsTheMainThreadThenIdlesAtPriorityZero) {
    support::CallLog calls;
    calls.add(fn::osInitialize, "init");
    auto& create = calls.add(fn::osCreateThread, "create thread");
    auto& start = calls.add(fn::osStartThread, "start thread");
    calls.add(fn::osCreatePiManager, "pi manager");
    auto& pri = calls.add(fn::osSetThreadPri, "set priority");
    run(fn::boot_main);
    // Called directly, since the recorded osStartThread runs nothing. The argument 0x1234 is
    // handed on to the main thread, where its create call is checked.
    EXPECT_THROW(run(fn::idle_thread_main, 0x1234u), paused);
    EXPECT_EQ(calls.log(), (Names{"init", "create thread", "start thread", "pi manager", "create thread", "start thread",
                                  "set priority"}));
    const auto idle = create.calls()[0].args<uint32_t, int32_t, uint32_t, uint32_t, uint32_t, int32_t>();
    // The arguments are thread, id, entry, argument, stack and priority. The idle thread starts at
    // 9, below the main thread's 10, and drops to 0 once the main thread is started.
    EXPECT_EQ(idle, std::make_tuple(ram::idle_thread, 1, fn::idle_thread_main.addr.vram, 0u, ram::idle_thread_stack, 9));
    const auto main = create.calls()[1].args<uint32_t, int32_t, uint32_t, uint32_t, uint32_t, int32_t>();
    EXPECT_EQ(main, std::make_tuple(ram::main_thread, 5, fn::main_thread_main.addr.vram, 0x1234u, ram::main_thread_stack, 10));
    EXPECT_EQ(start.calls()[0].arg(0), ram::idle_thread);
    EXPECT_EQ(start.calls()[1].arg(0), ram::main_thread);
    // A null thread means the calling thread, so the idle thread lowers its own priority.
    EXPECT_EQ(pri.calls()[0].arg(0), 0u);
    EXPECT_EQ(pri.calls()[0].arg(1), 0u);
}

// Records the main thread's setup calls and feeds its loop with chosen messages. The order of the
// list in the constructor matters, because tests fetch recorders by their position in it.
class MainThread : public Boot {
protected:
    MainThread() {
        for (const auto& [routine, name] : std::vector<std::pair<recomp::fn_addr, std::string>>{
                 {fn::init_cart_rom_handle, "cart"},
                 {fn::osSetIntMask, "mask"},
                 {fn::init_game_state, "game state"},
                 {fn::osCreateMesgQueue, "queue"},
                 {fn::init_gfx_task, "gfx task"},
                 {fn::init_engine_defaults, "engine defaults"},
                 {fn::clear_rumble_records, "rumble records"},
                 {fn::init_gfx_frames, "gfx frames"},
                 {fn::create_scheduler, "scheduler"},
                 {fn::add_scheduler_client, "client"},
                 {fn::osViSetSpecialFeatures, "vi features"},
                 {fn::init_controllers, "controllers"}}) {
            calls.add(routine, name);
        }
        // Gives the queue address a known value, which the setup must store in
        // scheduler_command_queue.
        calls.add(fn::get_scheduler_command_queue, "command queue", ram::scheduler + 600);
    }

    // Runs the main thread until its loop has received `messages` (then leaves it).
    void run_main(std::vector<uint32_t> messages) {
        // The callback uses up the list and stays installed after this function returns, so the
        // list is held by a shared pointer.
        auto left = std::make_shared<std::vector<uint32_t>>(std::move(messages));
        recv.does([left](uint8_t* r, recomp_context* c) {
            if (left->empty()) {
                // Leaves the endless loop at the first receive after the last message, once that
                // message has been dispatched.
                throw loop_left{};
            }
            // Argument 1 of osRecvMesg is the address that receives the message.
            recomp::store_u32(r, recomp::arg_u32(r, c, 1), left->front());
            left->erase(left->begin());
        });
        EXPECT_THROW(run(fn::main_thread_main, 0u), loop_left);
    }

    support::CallLog calls;
    support::RoutineStub recv{fn::osRecvMesg};
    support::RoutineStub dispatch{fn::dispatch_main_message};
};

TEST_F(MainThread, SetsUpInOrderThenDispatchesEveryMessage) {
    // The two words after this one start at 1, so that the checks for 0 show the setup clearing
    // them.
    put_u32(ram::tv_type.addr, 1);
    put_u16(ram::reset_started.addr, 1);
    put_u32(ram::splash_active.addr, 1);
    run_main({ram::scheduler, ram::done_message_0});
    EXPECT_EQ(calls.log(), (Names{"cart", "mask", "game state", "queue", "queue", "gfx task", "gfx task",
                                  "engine defaults", "rumble records", "gfx frames", "scheduler", "client",
                                  "command queue", "vi features", "controllers", "mask"}));
    EXPECT_EQ(u16(ram::reset_started.addr), 0);
    EXPECT_EQ(u32(ram::splash_active.addr), 0u);
    EXPECT_EQ(u16(us::game_state_addr + 0x1C), 1);
    EXPECT_EQ(u8(ram::global_flags.addr) & 0x08, 0x08);
    EXPECT_EQ(u32(ram::scheduler_command_queue.addr), ram::scheduler + 600);
    ASSERT_EQ(dispatch.call_count(), 2u);
    EXPECT_EQ(dispatch.calls()[0].arg(0), ram::scheduler);
    EXPECT_EQ(dispatch.calls()[1].arg(0), ram::done_message_0);
    EXPECT_EQ(recv.calls()[0].arg(0), ram::main_queue);
    // The flag 1 asks for a blocking receive.
    EXPECT_EQ(recv.calls()[0].arg(2), 1u);

    // The index is the place in the constructor's list, counted from 0, not in the call log: 3 is
    // the queue, 4 the graphics task and 9 the client.
    const support::RoutineStub& queue = calls.stub(3);
    EXPECT_EQ((queue.calls()[0].args<uint32_t, uint32_t, int32_t>()),
              (std::make_tuple(ram::dma_reply_queue, ram::dma_reply_buffer, 10)));
    EXPECT_EQ((queue.calls()[1].args<uint32_t, uint32_t, int32_t>()),
              (std::make_tuple(ram::main_queue, ram::main_queue_buffer, 16)));
    const support::RoutineStub& task = calls.stub(4);
    EXPECT_EQ((task.calls()[1].args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>()),
              (std::make_tuple(ram::gfx_task_1, ram::done_message_1, ram::frame_microcode_text,
                               ram::frame_microcode_data, 128u)));
    const support::RoutineStub& client = calls.stub(9);
    EXPECT_EQ(client.calls()[0].arg(0), ram::scheduler);
    EXPECT_EQ(client.calls()[0].arg(2), ram::main_queue);
}

TEST_F(MainThread, VideoModeFollowsResolutionAndTvType) {
    struct row {
        uint32_t tv;
        uint8_t high;
        uint32_t mode;
    };
    // At low resolution the mode follows the TV type, 2 for type 1 and 30 for type 2; at high
    // resolution it is 36 for both.
    for (const row& c : {row{1, 0, 2}, row{2, 0, 30}, row{1, 1, 36}, row{2, 1, 36}}) {
        put_u32(ram::tv_type.addr, c.tv);
        // The resolution byte is written when the main thread calls init_game_state, so the
        // expected mode comes out only if the byte is read after that call.
        calls.add(fn::init_game_state, "game state").does([h = c.high](uint8_t* r, recomp_context*) {
            recomp::store_u8(r, us::game_state_addr + 0x12, h);
        });
        // A new recorder for each row, so its single call belongs to that row. With no messages,
        // run_main leaves at the first receive.
        support::RoutineStub scheduler(fn::create_scheduler);
        run_main({});
        ASSERT_EQ(scheduler.call_count(), 1u);
        EXPECT_EQ((scheduler.calls()[0].args<uint32_t, uint32_t, int32_t, uint32_t, uint32_t>()),
                  (std::make_tuple(ram::scheduler, ram::scheduler_stack, 13, c.mode, 1u)))
            << c.tv << " " << int(c.high);
    }
}

// TV type 0 ends in the pause routine right after the scheduler is created: no message is
// received, and the halfword at +0x1C, which a full setup sets to 1, stays 0.
TEST_F(MainThread, PalConsoleStopsAfterCreatingTheScheduler) {
    put_u32(ram::tv_type.addr, 0);
    EXPECT_THROW(run(fn::main_thread_main, 0u), paused);
    EXPECT_EQ(calls.log().back(), "scheduler");
    EXPECT_EQ(recv.call_count(), 0u);
    EXPECT_EQ(u16(us::game_state_addr + 0x1C), 0);
}

TEST_F(Boot, DispatchRunsAFrameForRetraceAndTaskDoneAndTheResetForPreNmi) {
    support::RoutineStub frame(fn::run_frame);
    support::RoutineStub pre_nmi(fn::handle_pre_nmi);
    struct row {
        int16_t type;
        size_t frames;
        size_t resets;
    };
    // The type is a signed halfword at the start of the message. Types 1 and 2 run a frame, 4 runs
    // the reset, and 3, 0 and -1 do nothing.
    for (const row& c : {row{1, 1, 0}, row{2, 1, 0}, row{4, 0, 1}, row{3, 0, 0}, row{0, 0, 0}, row{-1, 0, 0}}) {
        const size_t frames = frame.call_count();
        const size_t resets = pre_nmi.call_count();
        put_u16(0x80300000, static_cast<uint16_t>(c.type));
        run(fn::dispatch_main_message, 0x80300000u);
        EXPECT_EQ(frame.call_count() - frames, c.frames) << c.type;
        EXPECT_EQ(pre_nmi.call_count() - resets, c.resets) << c.type;
    }
    // Both addresses lie below 0x80000000, where emulated memory begins, so reading a type from
    // them is fatal.
    EXPECT_FATAL(run(fn::dispatch_main_message, 0x7FFFFFFEu), 1, "dispatch_main_message");
    EXPECT_FATAL(run(fn::dispatch_main_message, 0u), 1, "dispatch_main_message");
}

TEST_F(Boot, TwoPreNmiDeliveriesActOnce) {
    support::CallLog calls;
    support::SoundRequestLog sounds(fn::request_sound);
    calls.add(fn::select_double_buffering, "double buffering");
    calls.add(fn::reset_rumble, "reset rumble");
    put_u8(ram::global_flags.addr, 0x29);
    put_u16(ram::reset_frame_count.addr, 7);
    // The scheduler thread's direct call, then the main loop's message.
    run(fn::handle_pre_nmi);
    // A fresh value between the two deliveries shows whether the second one touches the count.
    put_u16(ram::reset_frame_count.addr, 3);
    put_u16(0x80300000, 4);
    support::RoutineStub frame(fn::run_frame);
    run(fn::dispatch_main_message, 0x80300000u);
    EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{1});
    EXPECT_EQ(calls.log(), (Names{"double buffering", "reset rumble"}));
    EXPECT_EQ(u16(ram::reset_started.addr), 1);
    EXPECT_EQ(u16(ram::reset_frame_count.addr), 3) << "the second delivery left the count alone";
    // Only bit 0x08 is cleared: 0x29 becomes 0x21.
    EXPECT_EQ(u8(ram::global_flags.addr), 0x21);
}

} // namespace
