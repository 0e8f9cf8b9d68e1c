// Game threads on real host threads: which one holds the processor, in which order they run,
// and what stopping and destroying do.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_ops.hpp"
#include "os_fixture.hpp"
#include "solstice/session.hpp"

namespace ostest {
namespace {

// boot_idle runs the function that build returns as routine 0 and then logs "ready", so expected
// is the whole log of a run, closing with that word.
struct Scenario {
    const char* name;
    // Installs routines 1.. and returns the idle thread's set-up (run at priority 1).
    std::function<std::function<void()>(Log&)> build;
    std::vector<std::string> expected;
};

// The idle thread's priority of 1 is the scale for the others: a thread created at 5 runs inside
// the start call, before the idle thread's next line, while one created at 0 runs only once the
// idle thread blocks.
const Scenario scenarios[] = {
    {"StartingHigherPriorityThreadSwitchesAtOnce",
     [](Log& log) {
         set_routine(1, [&log] { log.add("A"); });
         return [&log] {
             create(1, 5);
             start(1);
             log.add("idle after start");
         };
     },
     {"A", "idle after start", "ready"}},
    {"StartingLowerPriorityThreadOnlyQueuesIt",
     [](Log& log) {
         set_routine(1, [&log] {
             log.add("A");
             send(0, 1);
         });
         return [&log] {
             make_queue(0, 4);
             create(1, 0);
             start(1);
             log.add("idle after start");
             log.add("idle got " + std::to_string(recv(0)));
         };
     },
     {"idle after start", "A", "idle got 1", "ready"}},
    {"EqualPriorityLastStartedRunsFirst",
     [](Log& log) {
         // Only this routine sends, and its send wakes the higher idle thread. Had it run before
         // routine 2, "idle woke" would come ahead of "B".
         set_routine(1, [&log] {
             log.add("A");
             send(0, 1);
         });
         set_routine(2, [&log] { log.add("B"); });
         return [&log] {
             make_queue(0, 4);
             create(1, 0);
             create(2, 0);
             start(1);
             start(2);
             recv(0);
             log.add("idle woke");
         };
     },
     {"B", "A", "idle woke", "ready"}},
    {"RaisingQueuedThreadAboveCallerSwitchesUnchangedPriorityDoesNot",
     [](Log& log) {
         set_routine(1, [&log] { log.add("A"); });
         return [&log] {
             create(1, 0);
             start(1);
             // The thread was created at 0, so this changes nothing and it stays queued behind the
             // idle thread at 1. The raise to 5 below makes it run before "raised" is logged.
             solstice::osSetThreadPri(rdram(), thread_record(1), 0);
             log.add("same priority");
             solstice::osSetThreadPri(rdram(), thread_record(1), 5);
             log.add("raised");
         };
     },
     {"same priority", "A", "raised", "ready"}},
    {"StoppedThreadWaitsForNextStartStoppingAnotherDoesNothing",
     [](Log& log) {
         set_routine(1, [&log] {
             log.add("A1");
             // Thread 0 means the caller. The routine halts inside this call and the second start
             // resumes it here, so "A2" follows without a second "A1".
             solstice::osStopThread(rdram(), 0);
             log.add("A2");
         });
         return [&log] {
             create(1, 5);
             start(1);
             log.add("idle");
             solstice::osStopThread(rdram(), thread_record(1));
             start(1);
             log.add("idle again");
         };
     },
     {"A1", "idle", "A2", "idle again", "ready"}},
    {"StoppingThreadBlockedInQueueLeavesItWaiting",
     [](Log& log) {
         set_routine(1, [&log] {
             log.add("A got " + std::to_string(recv(0)));
         });
         return [&log] {
             make_queue(0, 1);
             create(1, 5);
             start(1);
             // The thread is blocked in its receive, so the stop has no effect: message 9 still
             // reaches it, and at priority 5 it logs before the send returns to the idle thread.
             solstice::osStopThread(rdram(), thread_record(1));
             send(0, 9);
             log.add("idle after send");
         };
     },
     {"A got 9", "idle after send", "ready"}},
    {"DestroyingThreadBlockedInQueueUnlinksItAndItNeverRunsAgain",
     [](Log& log) {
         set_routine(1, [&log] {
             log.add("A1");
             recv(0);
             log.add("A2");
         });
         return [&log] {
             make_queue(0, 1);
             create(1, 5);
             start(1);
             // The first word of the queue record heads the list of waiting receivers. It holds
             // the blocked thread's record here and must be 0 again after the destroy, so that the
             // send below finds nobody to wake and just fills the ring.
             log.add(waiting_receivers(0) == thread_record(1) ? "waiting" : "not waiting");
             solstice::osDestroyThread(rdram(), thread_record(1));
             log.add(waiting_receivers(0) == 0 ? "unlinked" : "still linked");
             log.add("send " + std::to_string(send(0, 7)));
         };
     },
     {"A1", "waiting", "unlinked", "send 0", "ready"}},
    {"DestroyingSelfPassesTheProcessorOn",
     [](Log& log) {
         set_routine(1, [&log] {
             log.add("A1");
             solstice::osDestroyThread(rdram(), 0);
             log.add("A2");
         });
         return [&log] {
             create(1, 5);
             start(1);
             log.add("idle");
         };
     },
     {"A1", "idle", "ready"}},
    {"DestroyingNeverStartedThreadEndsIt",
     [](Log& log) {
         set_routine(1, [&log] { log.add("A"); });
         return [&log] {
             create(1, 5);
             solstice::osDestroyThread(rdram(), thread_record(1));
             log.add("idle");
         };
     },
     {"idle", "ready"}},
    {"BlockingSendWaitsForRoomAndWakesWhenReceiverMakesIt",
     [](Log& log) {
         set_routine(1, [&log] {
             send(0, 1, true);
             log.add("A sent 1");
             // The ring holds one message, so this send blocks and the idle thread runs. Its
             // receive of 1 makes room and wakes this thread, which at priority 5 logs "A sent 2"
             // before the idle thread can log what it got.
             send(0, 2, true);
             log.add("A sent 2");
         });
         return [&log] {
             make_queue(0, 1);
             create(1, 5);
             start(1);
             log.add("idle got " + std::to_string(recv(0)));
             log.add("idle got " + std::to_string(recv(0)));
         };
     },
     {"A sent 1", "A sent 2", "idle got 1", "idle got 2", "ready"}},
};

class GameThreadScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(GameThreadScenario, RunsInExpectedOrder) {
    const Scenario& scenario = GetParam();
    OsHarness os;
    boot_idle(os, scenario.build(os.log));
    ASSERT_TRUE(eventually([&] { return os.log.contains("ready"); })) << "log so far: " << os.log.entries().size();
    // Anything still to happen happens before the idle thread runs again.
    ASSERT_TRUE(wait_until_game_threads_settle());
    EXPECT_EQ(os.log.entries(), scenario.expected);
}

INSTANTIATE_TEST_SUITE_P(Scheduling, GameThreadScenario, ::testing::ValuesIn(scenarios),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameThreadsDeathTest, ReturningWithEmptyRunQueueEndsTheProgram) {
    // The threadsafe style runs the statement in a freshly started copy of the test program
    // instead of a bare fork, which matters for code that starts host threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            OsHarness os;
            set_routine(0, [] {});
            os.boot(0, 1);
            std::this_thread::sleep_for(std::chrono::seconds(5));
        },
        ::testing::ExitedWithCode(1), "No threads left to run!");
}

TEST(GameThreads, HostThreadsAreNamedAfterTheGameThreadId) {
    OsHarness os;
    std::string name;
    set_routine(1, [&] {
        // Linux thread names take at most 16 bytes with the terminator; "Game Thread -3" needs 15.
        char buf[16] = {};
        pthread_getname_np(pthread_self(), buf, sizeof buf);
        name = buf;
        send(0, 1);
    });
    boot_idle(os, [&] {
        make_queue(0, 1);
        // Called directly because create uses one number for both the id and the routine. Here the
        // id is -3 and the routine is 1, so the name can come only from the id.
        solstice::osCreateThread(rdram(), thread_record(1), -3, routine_address(1), 0, stack_top(1), 0);
        start(1);
        recv(0);
    });
    ASSERT_TRUE(eventually([&] { return os.log.contains("ready"); }));
    EXPECT_EQ(name, "Game Thread -3");
}

} // namespace
} // namespace ostest
