/*
 * Drives the scheduler thread through scripted interrupt messages and checks a log of what it did.
 * The fixture stubs the OS calls: interrupts come from a script, tasks from a command list, and
 * starts, yields, swaps and sent messages become lines of text whose order the tests compare. The
 * scheduler's record stays in the test's memory, so its lists and counters carry over from one
 * delivery to the next within a test. A delivery ends when the script runs dry, by an exception
 * thrown out of the receive stub. Some tests call single routines directly instead.
 */
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/game_hooks.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t gs = us::game_state_addr;
constexpr uint32_t sched = ram::scheduler;
constexpr uint32_t interrupt_queue = sched + 0x40;
constexpr uint32_t command_queue = sched + 0x258;
constexpr uint32_t client_record = 0x80330000;
constexpr uint32_t client_queue = 0x80330100;
constexpr uint32_t audio_done_queue = 0x80330200;

// Tasks stand 0x100 apart, which name() undoes to find the number again: 0x80340210 gives 0x200 /
// 0x100 = 2.
constexpr uint32_t audio_task(uint32_t i) { return 0x80340000 + 0x100 * i; }
// A slot takes eight bytes, and its first word is 0 while its picture buffer is free.
constexpr uint32_t slot_at(uint32_t i) { return ram::framebuffer_slots + 8 * i; }

// Ends a scripted run of the scheduler thread when its script has no more messages.
struct ScriptEnded {};

// The scheduler's record and queues with the console OS replaced by a script: the interrupt
// queue delivers the test's messages in order, the command queue is a plain list, and every
// task start, message sent and screen change is logged.
class Scheduler : public GameTest {
protected:
    Scheduler() {
        put_u32(ram::game_state_pointer.addr, gs);
        run(fn::init_gfx_frames);
        put_u16(sched, 1);
        put_u16(sched + 0x20, 4);
        // A positive delay makes queued tasks wait for a retrace; tests that want them looked at
        // immediately set it to 0.
        put_u32(ram::immediate_task_delay.addr, 30);
        put_u32(ram::unblank_countdown.addr, 1);
        put_u32(ram::pre_nmi_state.addr, 0xFFFFFFFF);
        run(fn::add_scheduler_client, sched, client_record, client_queue);
        for (uint32_t i = 0; i < 2; i++) {
            const uint32_t task = i == 0 ? ram::gfx_task_0 : ram::gfx_task_1;
            run(fn::init_gfx_task, task, i == 0 ? ram::done_message_0 : ram::done_message_1, ram::frame_microcode_text,
                ram::frame_microcode_data, 128);
        }
        current.returns(0x80700000);
    }

    // A graphics task of frame i submitted as the frame loop does: on the command queue.
    void submit_frame(uint32_t i) {
        const uint32_t frame = i == 0 ? ram::gfx_frame_0 : ram::gfx_frame_1;
        const uint32_t task = i == 0 ? ram::gfx_task_0 : ram::gfx_task_1;
        put_u32(frame, 1);
        put_u32(frame + 0x1005C, frame + 0x1000C);
        // With no buffer of its own the task needs a free slot; the scheduler stores the buffer it
        // picks in this word when the task starts.
        put_u32(task + 0x0C, 0);
        put_u32(task + 0x08, 0x63);
        commands.push_back(task);
    }
    void queue_audio(uint32_t i) {
        const uint32_t task = audio_task(i);
        put_u32(task + 0x08, 0x02);
        put_u32(task + 0x10, 2);
        // When the task is done the scheduler posts the word at 0x54 to the queue at 0x50. The
        // send stub takes 0x900 off again, so 0x903 is logged as audio3.
        put_u32(task + 0x50, audio_done_queue);
        put_u32(task + 0x54, 0x900 + i);
        commands.push_back(task);
    }

    // Runs the scheduler thread over the messages until the script ends.
    void deliver(std::initializer_list<uint32_t> messages) {
        // As the tests use them, 665 announces a queued task, 666 a retrace, 667 the end of the
        // RSP's work, 668 the end of the RDP's and 669 a coming reset. The run consumes every
        // message before it stops.
        script.insert(script.end(), messages.begin(), messages.end());
        try {
            // Only ScriptEnded is caught below, so any other exception reaches the test.
            run(fn::scheduler_thread_main, sched);
        } catch (const ScriptEnded&) {
        }
    }
    void retraces(uint32_t n) {
        for (uint32_t i = 0; i < n; i++) {
            script.push_back(666);
        }
        deliver({});
    }

    std::vector<std::string> take_log() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    static std::string name(uint32_t task) {
        if (task == ram::gfx_task_0 + 0x10) return "gfx0";
        if (task == ram::gfx_task_1 + 0x10) return "gfx1";
        return "audio" + std::to_string((task - 0x10 - audio_task(0)) / 0x100);
    }

    // The containers are declared before the stubs: members are destroyed in reverse order, so
    // they outlive the lambdas that use them.
    std::deque<uint32_t> script;
    std::deque<uint32_t> commands;
    std::vector<std::string> log;
    std::vector<uint32_t> black;

    support::RoutineStub recv{fn::osRecvMesg, [this](uint8_t* m, recomp_context* c) {
                                  // Registers hold 64 bits with addresses sign-extended, so they
                                  // are cut to 32 bits before they are compared.
                                  const uint32_t queue = static_cast<uint32_t>(c->r4);
                                  std::deque<uint32_t>& from = queue == interrupt_queue ? script : commands;
                                  if (from.empty()) {
                                      if (queue == interrupt_queue) {
                                          // A real receive would block here, so the exception
                                          // unwinds the scheduler back to deliver().
                                          throw ScriptEnded{};
                                      }
                                      // An empty command queue is an ordinary result, as for a
                                      // receive that does not block: -1, with nothing stored.
                                      c->r2 = -1;
                                      return;
                                  }
                                  recomp::store_u32(m, static_cast<uint32_t>(c->r5), from.front());
                                  from.pop_front();
                                  c->r2 = 0;
                              }};
    support::RoutineStub jam{fn::osJamMesg, [this](uint8_t*, recomp_context* c) {
                                 // A jam goes to the head, so the task jammed last is the next one
                                 // received.
                                 commands.push_front(static_cast<uint32_t>(c->r5));
                             }};
    support::RoutineStub send{fn::osSendMesg, [this](uint8_t*, recomp_context* c) {
                                  const uint32_t queue = static_cast<uint32_t>(c->r4);
                                  const uint32_t message = static_cast<uint32_t>(c->r5);
                                  if (queue == client_queue) {
                                      // A retrace message is the address of the scheduler record
                                      // itself; whatever else a client gets is logged as the reset
                                      // warning.
                                      log.push_back(message == sched ? "retrace" : "pre-nmi");
                                  } else if (queue == audio_done_queue) {
                                      log.push_back("done audio" + std::to_string(message - 0x900));
                                  } else {
                                      log.push_back(message == ram::done_message_0 ? "done gfx0" : "done gfx1");
                                  }
                              }};
    support::RoutineStub start_go{fn::osSpTaskStartGo, [this](uint8_t*, recomp_context* c) {
                                      log.push_back("start " + name(static_cast<uint32_t>(c->r4)));
                                  }};
    support::RoutineStub load{fn::osSpTaskLoad};
    support::RoutineStub yield{fn::osSpTaskYield, [this](uint8_t*, recomp_context*) { log.push_back("yield"); }};
    support::RoutineStub yielded{fn::osSpTaskYielded};
    support::RoutineStub dp_next{fn::osDpSetNextBuffer};
    support::RoutineStub current{fn::osViGetCurrentFramebuffer};
    support::RoutineStub swap{fn::osViSwapBuffer, [this](uint8_t*, recomp_context* c) {
                                  char text[32];
                                  std::snprintf(text, sizeof text, "swap %08X", static_cast<uint32_t>(c->r4));
                                  log.push_back(text);
                              }};
    support::RoutineStub vi_black{fn::osViBlack, [this](uint8_t*, recomp_context* c) {
                                      black.push_back(static_cast<uint32_t>(c->r4));
                                  }};
    support::RoutineStub pre_nmi{fn::handle_pre_nmi, [this](uint8_t*, recomp_context*) { log.push_back("pre-nmi handler"); }};
};

// The delay decides whether message 665 starts the task. While it is positive the task waits for
// the retrace, which also takes one off the delay, so 30 ends at 29 and 1 at 0; 0 stays 0, as that
// case delivers no retrace.
TEST_F(Scheduler, TasksQueuedEarlyWaitForTheRetraceLaterOnesStartAtOnce) {
    struct Case {
        int32_t delay;
        std::vector<std::string> after_665;
    };
    const Case cases[] = {
        {30, {}},
        {1, {}},
        {0, {"start gfx0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        put_u32(ram::immediate_task_delay.addr, static_cast<uint32_t>(c.delay));
        // The cases share one scheduler, so its task words, the slots and the swap ring go back to
        // empty; otherwise a buffer taken in one case could change the address swapped in the
        // next.
        put_u32(sched + 0x634, 0);
        put_u32(sched + 0x638, 0);
        put_u32(sched + 0x628, 0);
        put_u32(sched + 0x630, 0);
        put_u32(slot_at(0), 0);
        put_u32(slot_at(1), 0);
        put_u32(ram::swap_ring_read.addr, ram::swap_ring);
        put_u32(ram::swap_ring_write.addr, ram::swap_ring);
        submit_frame(0);
        deliver({665});
        EXPECT_EQ(take_log(), c.after_665);
        if (c.after_665.empty()) {
            deliver({666});
            // The start is logged ahead of the retrace: the scheduler deals with tasks before it
            // tells its clients.
            EXPECT_EQ(take_log(), (std::vector<std::string>{"start gfx0", "retrace"}));
        }
        // Both completions: the picture goes on screen, the main thread hears of it.
        deliver({667, 668});
        EXPECT_EQ(take_log(), (std::vector<std::string>{"swap 80307800", "done gfx0"}));
        EXPECT_EQ(u32(ram::immediate_task_delay.addr), static_cast<uint32_t>(c.delay > 0 ? c.delay - 1 : 0));
        EXPECT_EQ(u32(ram::gfx_frame_0), 0u);
        commands.clear();
    }
}

TEST_F(Scheduler, AnAudioTaskQueuedBehindAGraphicsTaskStartsWhenTheRspIsFree) {
    submit_frame(0);
    retraces(1);
    EXPECT_EQ(take_log(), (std::vector<std::string>{"start gfx0", "retrace"}));
    queue_audio(0);
    retraces(1);
    // The graphics task is asked to yield; this system never yields, so it runs to its end.
    EXPECT_EQ(take_log(), (std::vector<std::string>{"yield", "retrace"}));
    EXPECT_EQ(u32(ram::gfx_task_0 + 4) & 0x10, 0x10u);
    // The RSP is done while the RDP still works on the picture: audio starts at once, but gfx0 is
    // not reported until 668.
    deliver({667});
    EXPECT_EQ(take_log(), (std::vector<std::string>{"start audio0"}));
    deliver({668, 667});
    EXPECT_EQ(take_log(), (std::vector<std::string>{"swap 80307800", "done gfx0", "done audio0"}));
}

TEST_F(Scheduler, WithNoFreeBufferAGraphicsTaskWaitsAtTheHeadWhileAudioIsServed) {
    // The buffer recorded as shown equals the one the VI reports, so the first retrace frees no
    // slot.
    put_u32(ram::shown_framebuffer.addr, 0x80700000);
    put_u32(slot_at(0), 1);
    put_u32(slot_at(1), 1);
    submit_frame(1);
    queue_audio(0);
    retraces(1);
    EXPECT_EQ(take_log(), (std::vector<std::string>{"start audio0", "retrace"}));
    deliver({667});
    EXPECT_EQ(take_log(), (std::vector<std::string>{"done audio0"}));
    EXPECT_EQ(u32(sched + 0x628), ram::gfx_task_1);
    EXPECT_EQ(u32(ram::gfx_task_1 + 0x0C), 0u);
    // A retrace brings the picture on screen and frees the slot it replaced.
    put_u32(ram::shown_framebuffer.addr, 0x8032D000);
    // Now the VI reports another buffer than the one recorded as shown, so 0x8032D000 is given up
    // and goes to gfx1 within the same retrace.
    current.returns(0x80307800);
    retraces(1);
    EXPECT_EQ(take_log(), (std::vector<std::string>{"start gfx1", "retrace"}));
    EXPECT_EQ(u32(ram::gfx_task_1 + 0x0C), 0x8032D000u);
}

TEST_F(Scheduler, TheScreenStaysBlackFiftyOneRetracesAfterTheFirstPicture) {
    retraces(3);
    EXPECT_TRUE(black.empty()); // nothing counted before a picture
    // The count runs from 0 down to -101 and stops there, so 120 retraces also cover some that
    // come after its end.
    put_u32(ram::unblank_countdown.addr, 0);
    retraces(120);
    ASSERT_EQ(black.size(), 52u);
    for (uint32_t i = 0; i < 51; i++) {
        EXPECT_EQ(black[i], 1u) << i;
    }
    // The last call lifts the black; the size of 52 shows that no later retrace calls again.
    EXPECT_EQ(black[51], 0u);
    EXPECT_EQ(static_cast<int32_t>(u32(ram::unblank_countdown.addr)), -101);
}

TEST_F(Scheduler, RetracesCountTheGameStateTimerAndTheRumbleRecords) {
    put_u16(gs + 0x2C, 2);
    put_u16(ram::rumble_records.addr, 1);
    put_u16(ram::rumble_records.addr + 2, 0);
    put_u16(ram::rumble_records.addr + 30 + 2, 5);
    retraces(3);
    EXPECT_EQ(u16(gs + 0x2C), 0u); // stops at 0
    // Three retraces take 1 to -2, which is 0xFFFE in 16 bits, and the 0 beside it to -3. The 5 in
    // the next record, 30 bytes on, ends at 2.
    EXPECT_EQ(u16(ram::rumble_records.addr), 0xFFFEu); // no floor
    EXPECT_EQ(u16(ram::rumble_records.addr + 2), 0xFFFDu);
    EXPECT_EQ(u16(ram::rumble_records.addr + 32), 2u);
    EXPECT_EQ(u32(sched + 0x63C), 3u);
    EXPECT_EQ(take_log(), (std::vector<std::string>{"retrace", "retrace", "retrace"}));
}

// A shell that steps the counters with the input frames (an online match) has the retraces leave
// them, and the retraces still do the rest of their work.
TEST_F(Scheduler, RetracesLeaveTheFieldCountersToAShellThatStepsThemWithTheInputFrames) {
    // The hook gets its argument in r4 and answers in r2; with these answers the retraces skip
    // both the timer and the rumble records.
    recomp::set_game_hook(recomp::GameHook::field_counters,
                          [](uint8_t*, recomp_context* ctx) { ctx->r2 = ctx->r4 == 0 ? 0 : 2; });
    put_u16(gs + 0x2C, 2);
    put_u16(ram::rumble_records.addr, 1);
    put_u16(ram::rumble_records.addr + 30 + 2, 5);
    retraces(3);
    // The hook is set for the whole program and not for this fixture, so it is removed before
    // another test can run with it.
    recomp::set_game_hook(recomp::GameHook::field_counters, nullptr);
    EXPECT_EQ(u16(gs + 0x2C), 2u);
    EXPECT_EQ(u16(ram::rumble_records.addr), 1u);
    EXPECT_EQ(u16(ram::rumble_records.addr + 32), 5u);
    EXPECT_EQ(u32(sched + 0x63C), 3u);
    EXPECT_EQ(take_log(), (std::vector<std::string>{"retrace", "retrace", "retrace"}));
}

TEST_F(Scheduler, AResetWarningTellsTheClientsAndStopsTheUnblankCount) {
    put_u32(ram::unblank_countdown.addr, 0);
    // The clients hear of the reset before the handler runs. The retrace still reaches them, but
    // the unblank count stays at 0, and 1234 leaves no trace in the log.
    deliver({669, 666, 1234});
    EXPECT_EQ(take_log(), (std::vector<std::string>{"pre-nmi", "pre-nmi handler", "retrace"}));
    EXPECT_EQ(u32(ram::pre_nmi_state.addr), 0u);
    EXPECT_EQ(u32(ram::unblank_countdown.addr), 0u);
    EXPECT_TRUE(black.empty());
}

TEST_F(Scheduler, ATaskQueuedMessageWithNothingQueuedChangesNothing) {
    put_u32(ram::immediate_task_delay.addr, 0);
    deliver({665});
    EXPECT_TRUE(take_log().empty());
    EXPECT_EQ(u32(sched + 0x628), 0u);
    EXPECT_EQ(u32(sched + 0x624), 0u);
}

TEST_F(Scheduler, MoreAudioTasksThanTheJamBufferHoldsStayQueuedInOrder) {
    put_u32(ram::immediate_task_delay.addr, 0);
    for (uint32_t i = 0; i < 12; i++) {
        queue_audio(i);
    }
    // Even with the delay at 0 the audio tasks do not start on 665: the scheduler looks through
    // the queue and puts back what it took.
    deliver({665});
    EXPECT_TRUE(take_log().empty());
    // Ten were taken and handed back to the front of the queue; the rest wait behind them.
    ASSERT_EQ(commands.size(), 12u);
    EXPECT_EQ(u32(ram::jam_buffer_write.addr), ram::jam_buffer + 40);
    EXPECT_EQ(commands[10], audio_task(10));
    EXPECT_EQ(commands[11], audio_task(11));
    retraces(1);
    EXPECT_TRUE(commands.empty());
    // One retrace takes all twelve off the queue, yet the log shows a single start, because the
    // RSP runs one task at a time.
    EXPECT_EQ(take_log(), (std::vector<std::string>{"start audio9", "retrace"}));

    // take_queued_task itself refuses a full buffer rather than writing past it.
    EXPECT_FATAL(run(fn::take_queued_task, sched, audio_task(0)), 1, "take_queued_task (0x8001DC08): the jam buffer has no room");
}

// In avail, the value 2 is a free RSP and 1 a free RDP. In state the same bits say which
// processors the task needs, and 0x20 that it has yielded. The result is what stays free: audio
// taken with avail 3 uses the RSP and leaves 1.
TEST_F(Scheduler, ProcessorChoiceTable) {
    constexpr uint32_t task = 0x80350000;
    constexpr uint32_t out = 0x80360000;
    struct Case {
        uint32_t kind, state, avail;
        bool slot_free, has_buffer, audio;
        uint32_t sp, dp, result;
        bool leaves;
    };
    constexpr uint32_t t = task, a = 0x80340000;
    // A yielded task can get the RDP even when avail lacks it: state 0x23 with avail 2 fills both
    // outputs and leaves 0.
    const Case cases[] = {
        // kind 3, not yielded: both processors together or nothing.
        {3, 0x03, 3, true, false, false, t, t, 0, true},
        {3, 0x03, 2, true, false, false, 0, 0, 2, false},
        {3, 0x03, 1, true, false, false, 0, 0, 1, false},
        {3, 0x03, 3, false, false, false, 0, 0, 3, false},
        {3, 0x03, 3, false, true, false, t, t, 0, true},
        // kind 3, yielded: the RSP decides; the RDP follows the task's own bit.
        {3, 0x23, 2, true, false, false, t, t, 0, true},
        {3, 0x22, 3, true, false, false, t, 0, 1, true},
        {3, 0x23, 1, true, false, false, 0, 0, 1, false},
        // kinds 2, 6, 7: RSP first (the task stays), then the RDP.
        {2, 0x02, 2, true, false, false, t, 0, 0, false},
        {6, 0x02, 1, true, false, false, 0, 0, 1, false},
        {7, 0x01, 1, true, false, false, 0, t, 0, true},
        {2, 0x01, 2, true, false, false, 0, 0, 2, false},
        // other kinds never start.
        {0, 0x03, 3, true, false, false, 0, 0, 3, false},
        {1, 0x03, 3, true, false, false, 0, 0, 3, false},
        {4, 0x03, 3, true, false, false, 0, 0, 3, false},
        {5, 0x03, 3, true, false, false, 0, 0, 3, false},
        // audio first whenever the RSP is free.
        {3, 0x03, 3, true, false, true, a, 0, 1, false},
        {3, 0x03, 1, true, false, true, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " state " << c.state << " avail " << c.avail
                                        << " slot " << c.slot_free << " buffer " << c.has_buffer << " audio "
                                        << c.audio);
        for (uint32_t i = 0; i < 3; i++) {
            put_u32(slot_at(i), c.slot_free ? 0 : 1);
        }
        put_u32(task, 0);
        put_u32(task + 4, c.state);
        put_u32(task + 8, c.kind);
        put_u32(task + 0x0C, c.has_buffer ? 0x80307800 : 0);
        put_u32(sched + 0x628, task);
        put_u32(sched + 0x630, task);
        put_u32(sched + 0x624, c.audio ? a : 0);
        put_u32(sched + 0x62C, c.audio ? a : 0);
        put_u32(a, 0);
        put_u32(sched + 0x640, c.audio ? 1 : 0);
        // Cleared so that a task left over from the previous row cannot pass for an output of this
        // one.
        put_u32(out, 0);
        put_u32(out + 4, 0);
        EXPECT_EQ(run(fn::take_next_tasks, sched, out, out + 4, c.avail), c.result);
        EXPECT_EQ(u32(out), c.sp);
        EXPECT_EQ(u32(out + 4), c.dp);
        EXPECT_EQ(u32(sched + 0x628), c.leaves ? 0u : task);
        EXPECT_EQ(u32(sched + 0x630), c.leaves ? 0u : task);
        if (c.audio && c.sp == a) {
            EXPECT_EQ(u32(sched + 0x640), 0u);
            EXPECT_EQ(u32(sched + 0x624), 0u);
            EXPECT_EQ(u32(sched + 0x62C), 0u);
        }
        if (!c.slot_free && !c.has_buffer) {
            EXPECT_EQ(u32(task + 0x0C), 0u);
        }
    }
}

// Each new client becomes the head at 0x620 and its first word links to the former head, so after
// two additions the chain runs third, second, client_record.
TEST_F(Scheduler, ClientsJoinAtTheHeadLeaveFromAnywhereAndALoopEndsTheProgram) {
    constexpr uint32_t second = 0x80330010, third = 0x80330020;
    run(fn::add_scheduler_client, sched, second, client_queue);
    run(fn::add_scheduler_client, sched, third, client_queue);
    EXPECT_EQ(u32(sched + 0x620), third);
    retraces(1);
    EXPECT_EQ(take_log(), (std::vector<std::string>{"retrace", "retrace", "retrace"}));
    run(fn::remove_scheduler_client, sched, second);
    EXPECT_EQ(u32(third), client_record);
    run(fn::remove_scheduler_client, sched, third);
    EXPECT_EQ(u32(sched + 0x620), client_record);
    run(fn::remove_scheduler_client, sched, 0x80330030); // not a client: nothing changes
    EXPECT_EQ(u32(sched + 0x620), client_record);
    EXPECT_EQ(run(fn::get_scheduler_command_queue, sched), command_queue);

    // The two records now point at each other, so a search for an absent client would go round
    // forever; the routine has to notice and end the program.
    put_u32(client_record, second);
    put_u32(second, client_record);
    EXPECT_FATAL(run(fn::remove_scheduler_client, sched, 0x80330030), 1,
                 "remove_scheduler_client (0x8001D114): the scheduler's client list");
}

} // namespace
