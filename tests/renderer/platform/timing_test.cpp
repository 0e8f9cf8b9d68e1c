/*
 * Checks thread naming, sleeping, the clock and the profiling timer against real time and
 * hand-computed values. Tests that sleep assert lower bounds on the elapsed time, since a loaded
 * machine may take longer. The precise sleep keeps its statistics per thread, so its test runs in
 * a new thread to start from the initial values. The profiling timer tests follow one ring of
 * values through writing, wrapping, resizing and averaging.
 */
#include "tessera/platform/timing.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <thread>

namespace {

using namespace Tessera;

std::string currentThreadName() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

TEST(ThreadNaming, NamesTheCallingThreadAndKeepsTheOldNameWhenTooLong) {
    // The name belongs to the calling thread, so a short-lived one keeps the test runner's own
    // name unchanged.
    std::thread([] {
        setCurrentThreadName("Tessera Buffer");
        EXPECT_EQ(currentThreadName(), "Tessera Buffer");
        // These are 17 characters, and Linux allows 15 besides the terminator.
        setCurrentThreadName("A name of sixteen");
        EXPECT_EQ(currentThreadName(), "Tessera Buffer");
        noopThreadHint(2);
        noopPlatformHook();
    }).join();
}

TEST(Sleeping, MillisecondSleepAndClockReadings) {
    const int64_t before = Timer::current();
    sleepMilliseconds(0);
    sleepMilliseconds(3);
    // The clock counts nanoseconds, so 3 ms are 3000000.
    EXPECT_GE(Timer::current() - before, 3000000);
    EXPECT_EQ(microsecondsBetween(0, 1999), 1);
    EXPECT_EQ(microsecondsBetween(1999, 0), -1);  // truncates toward zero
}

TEST(PreciseSleep, NeverReturnsEarlyAndLearnsPerThread) {
    std::thread([] {
        const PreciseSleepStatistics fresh;
        const PreciseSleepStatistics& stats = preciseSleepStatistics();
        EXPECT_EQ(stats.count, 1);

        // A past target and one closer than the initial estimate leave the statistics alone.
        preciseSleepUntil(Timer::current() - 1000000);
        // 50000 ns is 0.05 ms, less than the initial estimate of 0.0001 s.
        preciseSleepUntil(Timer::current() + 50000);
        EXPECT_EQ(stats.count, fresh.count);
        EXPECT_EQ(stats.estimate, fresh.estimate);

        // The last three targets lie beyond the initial estimate of 100000 ns, so they can feed
        // the statistics.
        for (int64_t ahead : {0, 20000, 150000, 1000000, 4000000}) {
            const int64_t target = Timer::current() + ahead;
            preciseSleepUntil(target);
            EXPECT_GE(Timer::current(), target) << ahead;
        }
        EXPECT_GT(stats.count, 1);
        EXPECT_NE(stats.estimate, fresh.estimate);

        std::thread([] { EXPECT_EQ(preciseSleepStatistics().count, 1); }).join();
    }).join();
}

TEST(PreciseSleep, StatisticsFollowShortObservationsOnly) {
    PreciseSleepStatistics s;
    // Observations are in seconds. Both of these are too long to be learned from and leave count
    // and estimate alone.
    s.observe(0.002);
    s.observe(0.5);
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.estimate, 0.0001);
    // The initial 0.0001 counts as the first sample. The difference of 0.0002 moves the mean by
    // half to 0.0002, and m2 becomes 0.0002 × 0.0001 = 2e-8. The estimate is the mean plus two
    // deviations, about 0.00048.
    s.observe(0.0003);
    // Running mean of {0.0001, 0.0003} and its sample deviation (√(2e-8)).
    EXPECT_EQ(s.count, 2);
    EXPECT_DOUBLE_EQ(s.mean, 0.0002);
    EXPECT_DOUBLE_EQ(s.m2, 0.0001 * 0.0002);
    EXPECT_DOUBLE_EQ(s.estimate, 0.0002 + 2.0 * std::sqrt(2e-8));
}

TEST(ProfilingTimerRing, WritesWrapAndAverage) {
    ProfilingTimer timer(3);
    // The fourth value overwrites slot 0, leaving 4, 2, 3 with an average of 3 and slot 1 next.
    for (double v : {1.0, 2.0, 3.0, 4.0}) timer.logValue(v);
    ASSERT_EQ(timer.historySize(), 3u);
    EXPECT_EQ(timer.historyIndex(), 1u);
    EXPECT_EQ(timer.historyData()[0], 4.0);
    EXPECT_DOUBLE_EQ(timer.average(), 3.0);

    timer.reset();
    EXPECT_EQ(timer.historyIndex(), 0u);
    EXPECT_EQ(timer.average(), 0.0);

    // A default timer has no slots, so its average is not a number, while a reset one still has
    // slots and averages 0.
    EXPECT_TRUE(std::isnan(ProfilingTimer().average()));
    ProfilingTimer empty;
    empty.logValue(1.0);  // nowhere to record; must not write
    EXPECT_EQ(empty.historySize(), 0u);
}

TEST(ProfilingTimerRing, ShrinkingTheHistoryKeepsTheIndexInside) {
    ProfilingTimer timer(120);
    for (int i = 0; i < 50; ++i) timer.logValue(1.0);
    timer.setHistorySize(8);
    EXPECT_EQ(timer.historyIndex(), 50u % 8u);
    timer.logValue(7.0);
    // The index wrapped to 2, so the value lands there and the next write goes to 3.
    EXPECT_EQ(timer.historyData()[2], 7.0);
    timer.setHistorySize(200);  // growing keeps the index as it is
    EXPECT_EQ(timer.historyIndex(), 3u);
}

TEST(ProfilingTimerRing, StartEndAccumulateAndLogAndRestartKeepsRunning) {
    ProfilingTimer timer(4);
    timer.start();
    EXPECT_TRUE(timer.running());
    sleepMilliseconds(2);
    timer.end();
    EXPECT_FALSE(timer.running());
    EXPECT_GE(timer.accumulated(), 2.0);
    timer.log();
    EXPECT_GE(timer.historyData()[0], 2.0);

    timer.logAndRestart();  // stopped: drops what was accumulated, records about zero
    EXPECT_TRUE(timer.running());
    EXPECT_LT(timer.historyData()[1], 1.0);
    EXPECT_EQ(timer.accumulated(), 0.0);
    // The timer is running this time, so the elapsed milliseconds are recorded.
    sleepMilliseconds(2);
    timer.logAndRestart();
    EXPECT_GE(timer.historyData()[2], 2.0);
    timer.clearAccumulated();
}

} // namespace
