// Sessions end every thread they started, game threads included, so the next one starts clean.
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "game_ops.hpp"
#include "os_fixture.hpp"
#include "support/game_thread.hpp"
#include "support/thread_names.hpp"
#include "librecomp/functions.hpp"
#include "solstice/clock.hpp"
#include "solstice/graphics.hpp"
#include "solstice/video.hpp"
#include "solstice/run_state.hpp"

namespace ostest {
namespace {

// One session with its OS threads running and game threads in every waiting state: blocked in
// a queue, stopped, queued behind the idle thread, created but never started, and one woken by
// a periodic timer.
void run_session(int round) {
    solstice::set_message_flags(true, true, true, false, false, false, true);
    install_callbacks();
    OsHarness os(true);
    set_routine(1, [&os] {
        for (;;) {
            recv(0);
            os.log.add("tick");
        }
    });
    set_routine(2, [] { recv(1); });
    set_routine(3, [] { solstice::osStopThread(rdram(), 0); });
    set_routine(4, [] {});
    boot_idle(os, [] {
        make_queue(0, 4);
        make_queue(1, 4);
        for (int i = 1; i <= 3; ++i) {
            create(i, 5);
            start(i);
        }
        create(4, 0);
        start(4);
        create(5, 9);
        solstice::osSetTimer(rdram(), 0x80600000u, 0, solstice::counts_per_millisecond, queue_record(0), 1);
    });
    ASSERT_TRUE(os.log.wait_for_size(3)) << "round " << round;
}

TEST(Session, TwoSessionsOneAfterAnotherLeaveNoThreadBehind) {
    // Some runtimes (ThreadSanitizer's) start a helper thread of their own with the first thread.
    std::thread([] {}).join();
    // A thread another test of this program joined may still be on its way out when this one
    // starts: the count may fall below what it was, but a session must not raise it.
    const size_t before = support::thread_names().size();
    run_session(1);
    EXPECT_LE(support::thread_count_settled(before), before);
    run_session(2);
    EXPECT_LE(support::thread_count_settled(before), before);
}

// In a child process: plays the scenario, ends the session and exits 0. A session end that
// hangs exits 2 after five seconds instead of stalling the test program.
[[noreturn]] void end_session_or_time_out(const std::function<void(OsHarness&)>& scenario) {
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(5));
        std::_Exit(2);
    }).detach();
    auto os = std::make_unique<OsHarness>();
    scenario(*os);
    os.reset();
    std::_Exit(0);
}

// The session's end wakes the idle thread with one host message; if the idle thread's own
// message operations take that message before it first pauses, the pause must still end.
TEST(SessionDeathTest, EndsWhileIdleThreadTakesHostMessagesBeforeItsPause) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(end_session_or_time_out([](OsHarness& os) {
                    static std::atomic<bool> ending{false};
                    boot_idle(os, [] {
                        make_queue(0, 1);
                        while (!ending.load()) {
                            std::this_thread::yield();
                        }
                        for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
                             std::chrono::steady_clock::now() < until;) {
                            recv(0, false);
                        }
                    });
                    ending.store(true);
                }),
                ::testing::ExitedWithCode(0), "");
}

// A game thread that polls a queue without ever blocking holds the processor for good; the
// session's end must still end it.
TEST(SessionDeathTest, EndsAThreadPollingAQueueWithoutBlocking) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(end_session_or_time_out([](OsHarness& os) {
                    set_routine(1, [&log = os.log] {
                        log.add("polling");
                        for (;;) {
                            recv(0, false);
                        }
                    });
                    boot_idle(os, [] {
                        make_queue(0, 1);
                        create(1, 5);
                        start(1);
                    });
                    if (!os.log.wait_for_size(1)) {
                        std::_Exit(3);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST(Session, OnlyOneSessionAtATime) {
    solstice::Session first;
    EXPECT_THROW(solstice::Session second, std::logic_error);
}

TEST(RunState, ThreadFunctionGetsStackArgumentAndPerThreadHook) {
    static recomp_context seen;
    static bool hooked;
    hooked = false;
    recomp::add_function(static_cast<int32_t>(0x80700010u), [](uint8_t*, recomp_context* ctx) { seen = *ctx; });
    EXPECT_THROW(recomp::run_thread_function(rdram(), 0x80700010u, 0x80401000u, 7), std::bad_optional_access);
    recomp::select_game_for_threads([](uint8_t*, recomp_context*) { hooked = true; });
    recomp::run_thread_function(rdram(), 0x80700010u, 0x80401000u, 7);
    recomp::clear_selected_game_for_threads();
    EXPECT_TRUE(hooked);
    EXPECT_EQ(seen.r29, 0xFFFFFFFF80401000ull);
    EXPECT_EQ(seen.r4, 7u);
}

TEST(RunState, ExitRequestMovesOnlyAnIdleStatusToQuitting) {
    recomp::reset_run_state();
    recomp::raise_exit_flag();
    EXPECT_TRUE(recomp::exit_requested());
    EXPECT_EQ(recomp::game_status(), recomp::game_status_quitting);
    recomp::reset_run_state();
    recomp::set_game_status(recomp::game_status_running);
    recomp::raise_exit_flag();
    EXPECT_EQ(recomp::game_status(), recomp::game_status_running);
    recomp::reset_run_state();
    EXPECT_FALSE(recomp::exit_requested());
}

} // namespace
} // namespace ostest

namespace ostest {
namespace {

struct BadRecordCase {
    const char* operation;
    std::function<void()> call;
};

TEST(BadRecords, RecordOutsideEmulatedMemoryEndsTheProgramNamingTheOperation) {
    OsHarness os;
    FatalThrowScope fatal;
    const BadRecordCase cases[] = {
        {"osCreateMesgQueue", [] { solstice::osCreateMesgQueue(rdram(), 0x00001000u, ring(0), 4); }},
        {"osCreateMesgQueue", [] { solstice::osCreateMesgQueue(rdram(), queue_record(0), 0x9FFFFFF8u, 4); }},
        {"osCreateThread", [] { solstice::osCreateThread(rdram(), 0, 1, routine_address(0), 0, stack_top(0), 1); }},
        {"osViSetMode", [] { solstice::osViSetMode(rdram(), 0xA0000000u); }},
        {"osSpTaskStartGo", [] { solstice::osSpTaskStartGo(rdram(), 0x9FFFFFE0u); }},
        {"osSetTimer", [] { solstice::osSetTimer(rdram(), 0x7FFFFFF0u, 1, 0, queue_record(0), 0); }},
    };
    for (const auto& c : cases) {
        EXPECT_FATAL(c.call(), 1, c.operation);
    }
}

TEST(BootThread, ReprioritisesWithoutHoldingTheProcessorButCannotBlock) {
    OsHarness os;
    FatalThrowScope fatal;
    support::GameThreadScope as_boot_thread;
    create(1, 5);
    solstice::osSetThreadPri(rdram(), thread_record(1), 7);
    EXPECT_EQ(solstice::osGetThreadPri(rdram(), thread_record(1)), 7);
    make_queue(0, 1);
    EXPECT_FATAL(recv(0), 1, "not a game thread");
    solstice::osDestroyThread(rdram(), thread_record(1));
}

} // namespace
} // namespace ostest
