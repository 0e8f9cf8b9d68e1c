// The scheduler in a live OS-layer session: its own game thread, the runtime's adapters at the
// game's addresses, the VI Thread's retraces and the Gfx Thread's completions, with a main
// thread that builds frames as the game's frame loop does and a renderer that records them.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/os_adapters.hpp"
#include "solstice/callbacks.hpp"
#include "solstice/messages.hpp"
#include "solstice/os_task.hpp"
#include "solstice/run_state.hpp"
#include "solstice/session.hpp"
#include "solstice/threads.hpp"
#include "solstice/video.hpp"
#include "support/fake_clock.hpp"
#include "support/game_thread.hpp"
#include "support/recording_renderer.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t gs = us::game_state_addr;
constexpr uint32_t sched = ram::scheduler;
constexpr uint32_t client_record = 0x80330000;
constexpr uint32_t main_ring = 0x80330100;
constexpr uint32_t idle_thread = 0x80331000;
constexpr uint32_t main_thread = 0x80331400;
constexpr uint32_t idle_stack = 0x80334000;
constexpr uint32_t main_stack = 0x80338000;
constexpr uint32_t scheduler_stack = 0x8033C000;
constexpr recomp::fn_addr idle_entry{0x80320000};
constexpr recomp::fn_addr main_entry{0x80320010};
constexpr uint32_t probe_thread = 0x80331800;
constexpr uint32_t probe_stack = 0x80335000;
constexpr uint32_t probe_queue = 0x80332000;
constexpr uint32_t probe_ring = 0x80332100;
constexpr recomp::fn_addr probe_entry{0x80320020};

using support::eventually;

class SchedulerLive : public GameTest {
protected:
    static constexpr int frames_wanted = 6;

    explicit SchedulerLive(const solstice::Clock& clock = solstice::system_clock()) {
        solstice::set_vi_rate(60);
        solstice::set_callbacks({}, {support::recording_renderer_factory(), nullptr}, {}, {}, {}, {}, {}, {});
        support::renderer_script().log = &renderer;
        support::renderer_script().on_dl = [this](const solstice::OSTask* task) { record_list(task->data_ptr); };
        put_u32(ram::game_state_pointer.addr, gs);
        put_u16(gs + 0x2C, 5);
        put_u16(ram::rumble_records.addr, 3);
        session = std::make_unique<solstice::Session>(clock);
        recomp::reset_run_state();
        recomp::select_game_for_threads(nullptr);
        // Retraces reach the game's queues only once a game runs.
        recomp::set_game_status(recomp::game_status_running);
        std::thread([this] { solstice::os_start(rdram, nullptr); }).join();
    }
    ~SchedulerLive() override {
        session.reset();
        recomp::clear_selected_game_for_threads();
        support::renderer_script() = support::RendererScript{};
    }

    void boot() {
        std::thread([this] {
            support::GameThreadScope as_game_thread;
            solstice::osCreateThread(rdram, idle_thread, 1, idle_entry.vram, 0, idle_stack, 1);
            solstice::osStartThread(rdram, idle_thread);
        }).join();
    }

    // What the renderer was handed: the list's address and what its colour images point at.
    void record_list(uint32_t list) {
        char text[64];
        std::snprintf(text, sizeof text, "dl %08X %08X %08X", list, recomp::load_u32(rdram, list + 16),
                      recomp::load_u32(rdram, list + 20));
        lists.add(text);
    }

    // The frame loop's shape: a free frame, a cleared screen through the placeholder colour image,
    // and the task handed to the scheduler.
    void build_frame(recomp_context* ctx) {
        const uint32_t frame = recomp::call(rdram, ctx, fn::choose_gfx_frame);
        if (frame == 0) {
            return;
        }
        recomp::store_u32(rdram, frame, 1);
        recomp::store_u32(rdram, recomp::load_u32(rdram, frame + 0x10008) + 0x0C, 0);
        recomp::store_u32(rdram, ram::current_gfx_frame.addr, frame);
        recomp::store_u32(rdram, frame + 0x1005C, frame + 0x1000C);
        recomp::store_u32(rdram, ram::dl_head.addr, frame + 8);
        recomp::call(rdram, ctx, fn::emit_clear_frame);
        recomp::call(rdram, ctx, fn::submit_gfx_task, frame + 8, recomp::load_u32(rdram, ram::dl_head.addr),
                     recomp::load_u32(rdram, frame + 0x10008), 0x60u);
        submitted++;
        frames_to_build--;
    }

    void main_thread_body(uint8_t*, recomp_context* ctx) {
        recomp::call(rdram, ctx, fn::init_gfx_frames);
        recomp::call(rdram, ctx, fn::init_gfx_task, ram::gfx_task_0, ram::done_message_0, ram::frame_microcode_text,
                     ram::frame_microcode_data, 128u);
        recomp::call(rdram, ctx, fn::init_gfx_task, ram::gfx_task_1, ram::done_message_1, ram::frame_microcode_text,
                     ram::frame_microcode_data, 128u);
        recomp::call(rdram, ctx, fn::osCreateMesgQueue, ram::main_queue, main_ring, 8);
        recomp::call(rdram, ctx, fn::create_scheduler, sched, scheduler_stack, 13, 2u, 1u);
        recomp::call(rdram, ctx, fn::add_scheduler_client, sched, client_record, ram::main_queue);
        recomp::StackFrame frame(ctx, 8);
        for (;;) {
            recomp::call(rdram, ctx, fn::osRecvMesg, ram::main_queue, frame.addr(), 1u);
            const uint32_t message = recomp::load_u32(rdram, frame.addr());
            const int16_t type = static_cast<int16_t>(recomp::load_u16(rdram, message));
            if (type == 2) {
                done++;
            } else if (type == 4) {
                pre_nmi_heard = true;
            }
            if (frames_to_build > 0) {
                build_frame(ctx);
            }
        }
    }

    support::Log renderer;
    support::Log lists;
    std::atomic<int> frames_to_build{frames_wanted};
    std::atomic<int> submitted{0};
    std::atomic<int> done{0};
    std::atomic<bool> pre_nmi_heard{false};

    // The runtime's adapters at the game's addresses; game threads and the reset handler.
    support::RoutineStub create_thread{fn::osCreateThread, osCreateThread_recomp};
    support::RoutineStub start_thread{fn::osStartThread, osStartThread_recomp};
    support::RoutineStub create_queue{fn::osCreateMesgQueue, osCreateMesgQueue_recomp};
    support::RoutineStub recv{fn::osRecvMesg, osRecvMesg_recomp};
    support::RoutineStub send{fn::osSendMesg, osSendMesg_recomp};
    support::RoutineStub jam{fn::osJamMesg, osJamMesg_recomp};
    support::RoutineStub event{fn::osSetEventMesg, osSetEventMesg_recomp};
    support::RoutineStub vi_event{fn::osViSetEvent, osViSetEvent_recomp};
    support::RoutineStub vi_mode{fn::osViSetMode, osViSetMode_recomp};
    support::RoutineStub vi_swap{fn::osViSwapBuffer, osViSwapBuffer_recomp};
    support::RoutineStub vi_black{fn::osViBlack, osViBlack_recomp};
    support::RoutineStub vi_current{fn::osViGetCurrentFramebuffer, osViGetCurrentFramebuffer_recomp};
    support::RoutineStub vi_manager{fn::osCreateViManager, osCreateViManager_recomp};
    support::RoutineStub task_go{fn::osSpTaskStartGo, osSpTaskStartGo_recomp};
    support::RoutineStub task_load{fn::osSpTaskLoad, osSpTaskLoad_recomp};
    support::RoutineStub task_yield{fn::osSpTaskYield, osSpTaskYield_recomp};
    support::RoutineStub task_yielded{fn::osSpTaskYielded, osSpTaskYielded_recomp};
    support::RoutineStub dp_next{fn::osDpSetNextBuffer, noop_8005D5D0_recomp};
    support::RoutineStub pre_nmi_handler{fn::handle_pre_nmi};
    // The idle thread starts the probe and the main thread and then carries host messages, as at
    // boot.
    support::RoutineStub idle{idle_entry, [](uint8_t* m, recomp_context*) {
                                  solstice::osCreateMesgQueue(m, probe_queue, probe_ring, 8);
                                  solstice::osCreateThread(m, probe_thread, 6, probe_entry.vram, 0, probe_stack, 2);
                                  solstice::osStartThread(m, probe_thread);
                                  solstice::osCreateThread(m, main_thread, 5, main_entry.vram, 0, main_stack, 10);
                                  solstice::osStartThread(m, main_thread);
                                  solstice::pause_self(m);
                              }};
    support::RoutineStub main{main_entry, [this](uint8_t* m, recomp_context* c) { main_thread_body(m, c); }};
    // Just above the idle thread: it runs only when every other game thread waits, and its own
    // receive hands the processor to any thread that a message it delivered woke.
    support::RoutineStub probe{probe_entry, [this](uint8_t* m, recomp_context* c) {
                                   recomp::StackFrame frame(c, 8);
                                   for (;;) {
                                       solstice::osRecvMesg(m, probe_queue, frame.addr(), solstice::os_mesg_block);
                                       probe_answer.store(recomp::load_u32(m, frame.addr()));
                                   }
                               }};
    std::atomic<uint32_t> probe_answer{0};
    uint32_t probe_question = 0;
    std::unique_ptr<solstice::Session> session;
};

TEST_F(SchedulerLive, FramesReachTheRendererOnAlternateBuffersAndComeBackDone) {
    boot();
    ASSERT_TRUE(eventually([&] { return done.load() >= frames_wanted; })) << done.load() << " done of " << submitted.load() << " submitted, "
                                                                  << u32(sched + 0x63C) << " retraces";
    const std::vector<std::string> delivered = lists.entries();
    ASSERT_EQ(delivered.size(), static_cast<size_t>(frames_wanted));
    // Frames alternate; each list's colour image names the buffer bound to its task, one of the
    // two low-resolution buffers, and consecutive pictures go to different buffers.
    std::string previous;
    for (int i = 0; i < frames_wanted; i++) {
        const std::string& d = delivered[static_cast<size_t>(i)];
        const bool odd = (i % 2) != 0;
        char list[32];
        std::snprintf(list, sizeof list, "dl %08X FF10013F ", odd ? 0x800E2C68u : 0x800D2C08u);
        EXPECT_EQ(d.substr(0, 21), list) << i;
        const std::string buffer = d.substr(21);
        EXPECT_TRUE(buffer == "00307800" || buffer == "0032D000") << d;
        EXPECT_NE(buffer, previous) << i;
        previous = buffer;
    }
    // Each frame was freed by its completion.
    EXPECT_TRUE(eventually([&] { return u32(ram::gfx_frame_0) == 0 && u32(ram::gfx_frame_1) == 0; }));
    // The pictures reached the screen.
    EXPECT_TRUE(eventually([&] { return u32(ram::shown_framebuffer.addr) == 0x8032D000; }));
    // Retraces ran the kernel's timers and the unblank count.
    EXPECT_TRUE(eventually([&] { return u16(gs + 0x2C) == 0 && u16(ram::rumble_records.addr) >= 0x8000; }));
    EXPECT_TRUE(eventually([&] { return static_cast<int32_t>(u32(ram::unblank_countdown.addr)) < -2; }));
    EXPECT_EQ(u32(ram::immediate_task_delay.addr), static_cast<uint32_t>(30 - frames_wanted));
}

TEST_F(SchedulerLive, AResetWarningPostedToTheInterruptQueueReachesTheClients) {
    boot();
    ASSERT_TRUE(eventually([&] { return done.load() >= 1; }));
    solstice::post_os_message(sched + 0x40, 669, false, solstice::MessageKind::timer);
    ASSERT_TRUE(eventually([&] { return pre_nmi_heard.load(); }));
    EXPECT_TRUE(eventually([&] { return pre_nmi_handler.call_count() == 1; }));
    EXPECT_EQ(u32(ram::pre_nmi_state.addr), 0u);
    const uint32_t held = u32(ram::unblank_countdown.addr);
    ASSERT_TRUE(eventually([&] { return done.load() >= frames_wanted; }));
    EXPECT_EQ(u32(ram::unblank_countdown.addr), held); // the count stops with the warning
}

// Retraces only when the test moves the clock, so what starts before the next retrace shows.
// Built before the session that reads it.
struct PacedClock {
    support::FakeClock clock_;
};

class SchedulerPaced : private PacedClock, public SchedulerLive {
protected:
    SchedulerPaced() : SchedulerLive(clock_) { frames_to_build = 0; }
    // Every sleep returns before the session ends, so its threads can wind down.
    ~SchedulerPaced() override { clock_.release(); }

    // Waits until the VI Thread has played interrupt k - 1 and sleeps towards interrupt k.
    void asleep_towards(uint64_t k) {
        ASSERT_TRUE(eventually([&] { return solstice::get_vi_count() == k && clock_.sleeps().size() >= k + 1; }))
            << "before interrupt " << k << ": count " << solstice::get_vi_count() << ", sleeps " << clock_.sleeps().size();
    }
    // Moves the clock to the first microsecond at or after interrupt k and waits until the VI
    // Thread has played it and sleeps towards the next.
    // The VI Thread must first be asleep towards interrupt k (what the previous call waited for,
    // and at boot what the thread reaches on its own): a clock moved before it got there lets it
    // play the interrupt on its way, one sleep short, and the wait below never ends.
    void interrupt(uint64_t k) {
        asleep_towards(k);
        clock_.advance_to_us(static_cast<int64_t>((k * 1000000 + 59) / 60));
        ASSERT_TRUE(eventually([&] { return solstice::get_vi_count() == k + 1 && clock_.sleeps().size() >= k + 2; }))
            << "interrupt " << k << ": count " << solstice::get_vi_count() << ", sleeps " << clock_.sleeps().size();
    }
    // Any game thread's message call delivers host messages, so a delivered one proves nothing;
    // the probe thread answers only when it runs, and it runs only when no other game thread can:
    // once it answers, every game thread has done all it could with what was posted before.
    void settle() {
        const uint32_t question = ++probe_question;
        solstice::post_os_message(probe_queue, question, false, solstice::MessageKind::timer);
        ASSERT_TRUE(eventually([&] { return probe_answer.load() == question; })) << "the probe never ran";
    }
};

TEST_F(SchedulerPaced, EarlyTasksWaitForTheRetraceLaterOnesStartAtOnce) {
    boot();
    ASSERT_TRUE(eventually([&] { return u32(sched + 0x620) == client_record; }));
    // The VI Thread plays the interrupt of the clock's start on its own, whenever it gets to run:
    // a retrace it brings after the first frame is asked for would build that frame early.
    asleep_towards(1);
    settle();
    struct Step {
        int32_t delay;     // immediate_task_delay before the frame is asked for
        size_t at_once;    // lists delivered before the next retrace
    };
    const Step steps[] = {{30, 0}, {1, 0}, {0, 1}, {0, 1}};
    uint64_t k = 1;
    size_t delivered = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.delay);
        put_u32(ram::immediate_task_delay.addr, static_cast<uint32_t>(step.delay));
        frames_to_build = 1;
        interrupt(k++); // the main thread hears of the retrace and submits its frame
        if (step.at_once == 0) {
            settle();
            // The main thread may still be on its way to the queue when the idle thread first
            // runs (it can wait on the host's clock); the frame must arrive and stay queued.
            ASSERT_TRUE(eventually([&] { return u32(sched + 0x258 + 8) == 1u; })); // on the command queue
            settle();
            EXPECT_EQ(u32(sched + 0x634), 0u);     // nothing on the signal processor
            EXPECT_EQ(lists.entries().size(), delivered);
            interrupt(k++);
        }
        delivered++;
        ASSERT_TRUE(eventually([&] { return lists.entries().size() == delivered && done.load() == int(delivered); }));
        settle();
    }
}

} // namespace
