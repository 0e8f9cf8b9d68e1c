/*
 * Checks how the runtime reports errors: show_error prints and carries on, while fatal_exit hands
 * over to a replaceable handler. Handlers that throw let most fatal paths be tested inside this
 * process; the default one ends it, so it runs in a child process. The callback and the handler
 * are process-wide, so each test that installs one puts the old state back.
 */
#include <semaphore>
#include <thread>

#include <gtest/gtest.h>

#include "librecomp/error.hpp"
#include "librecomp/functions.hpp"
#include "support/fatal.hpp"

namespace {

std::string g_shown;
void remember_shown(const std::string& text) { g_shown = text; }

TEST(ShowError, PrintsTheLineAndCallsTheHostOnlyWhenInstalled) {
    g_shown.clear();
    testing::internal::CaptureStderr();
    recomp::show_error("Failed to allocate memory!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to allocate memory!\n");
    EXPECT_EQ(g_shown, "");

    // The newline is added on stderr only: text already ending in one prints two, while the
    // callback gets it unchanged.
    recomp::set_error_message_callback(remember_shown);
    testing::internal::CaptureStderr();
    recomp::show_error("Error loading mods:\n\nx: y\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error loading mods:\n\nx: y\n\n");
    EXPECT_EQ(g_shown, "Error loading mods:\n\nx: y\n");
    recomp::set_error_message_callback(nullptr);
}

TEST(FatalExit, NamesFunctionAndSourceThroughTheInstalledHandler) {
    support::FatalThrowScope fatal;
    try {
        recomp::fatal_exit("librecomp/src/game.cpp", 58, "register_game", 1);
        // Reached only if fatal_exit returned instead of throwing.
        FAIL();
    } catch (const support::FatalError& e) {
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.stream, recomp::FatalStream::standard_error);
        EXPECT_EQ(e.message, "Exiting with exit status '1'. Function register_game, at file librecomp/src/game.cpp:58\n");
    }
}

TEST(FatalExit, ScopeRestoresThePreviousHandler) {
    // Static so that the lambda can use it without a capture, and reset because it keeps its value
    // if the test is repeated.
    static int calls;
    calls = 0;
    auto counting = [](int, recomp::FatalStream, const std::string&) {
        calls++;
        // An int cannot be mistaken for FatalError, so the type caught below tells which handler
        // ran.
        throw 42;
    };
    recomp::FatalHandler before = recomp::set_fatal_handler(counting);
    {
        support::FatalThrowScope fatal;
        EXPECT_THROW(recomp::get_function(0x12345678), support::FatalError);
    }
    EXPECT_THROW(recomp::get_function(0x12345678), int);
    EXPECT_EQ(calls, 1);
    recomp::set_fatal_handler(before);
}

// The default handler leaves at once, whatever other threads are doing.
TEST(FatalExitDeathTest, EndsTheProcessWhileOtherThreadsAreBlocked) {
    // This style runs the test program afresh for the child instead of continuing from a bare
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The semaphore is never released, so joining the blocked thread cannot finish; the child ends
    // only if fatal_exit, called from another thread, ends the whole process.
    EXPECT_EXIT(
        {
            static std::binary_semaphore never(0);
            std::thread blocked([] { never.acquire(); });
            std::thread([] { recomp::fatal_exit("librecomp/src/x.cpp", 7, "f", 3); }).join();
            blocked.join();
        },
        testing::ExitedWithCode(3), "Exiting with exit status '3'. Function f, at file librecomp/src/x.cpp:7");
    EXPECT_EXIT(recomp::get_function(0x13579BDF), testing::ExitedWithCode(1), "Failed to find function at 0x13579BDF");
}

} // namespace
