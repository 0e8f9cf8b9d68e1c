// The count register, the time offset and the Timer Thread, on a clock the test moves.
#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_ops.hpp"
#include "os_fixture.hpp"
#include "solstice/clock.hpp"

namespace ostest {
namespace {

constexpr uint64_t counts_per_ms = solstice::counts_per_millisecond;

TEST(Clock, CountsFollowTheConsoleRate) {
    EXPECT_EQ(solstice::ns_to_counts(1'000'000), 46875u);
    EXPECT_EQ(solstice::ns_to_counts(1'000), 46u);
    EXPECT_EQ(solstice::ns_to_counts(999), 0u);
    EXPECT_EQ(solstice::counts_to_us(46875), 1000);
    // The 32-bit register wraps after about 91.6 s.
    EXPECT_LT(solstice::ns_to_counts(91'600'000'000), 1ull << 32);
    EXPECT_GT(solstice::ns_to_counts(91'700'000'000), 1ull << 32);
}

// A receiver thread logs every timer message with the count at which it arrived.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        solstice::set_message_flags(true, true, true, false, false, false, true);
        install_callbacks();
        os = std::make_unique<OsHarness>(true, &clock);
        // The test resets os while this thread still runs, so it holds the log itself.
        set_routine(1, [&log = os->log, &marks = marks] {
            for (;;) {
                int64_t m = recv(0);
                (m == mark ? marks : log).add(std::to_string(m) + "@" + std::to_string(solstice::osGetCount() / counts_per_ms));
            }
        });
        boot_idle(*os, [] {
            make_queue(0, 8);
            create(1, 5);
            start(1);
        });
        ASSERT_TRUE(os->log.wait_for_size(1));
    }

    // Moves the clock to ms and waits until the log has n entries.
    void at_ms(int64_t ms, size_t n) {
        settle();
        clock.advance_to_us(ms * 1000);
        ASSERT_TRUE(os->log.wait_for_size(n)) << "at " << ms << " ms";
    }
    // Moves the clock and checks that nothing more arrives: once the Timer Thread has judged the
    // new time, a mark sent after it is delivered no earlier than anything the thread posted.
    void quiet_at_ms(int64_t ms) {
        size_t n = os->log.entries().size();
        settle();
        clock.advance_to_us(ms * 1000);
        settle();
        const size_t marks_seen = marks.entries().size();
        solstice::post_os_message(queue_record(0), mark, false, solstice::MessageKind::timer);
        ASSERT_TRUE(marks.wait_for_size(marks_seen + 1));
        EXPECT_EQ(os->log.entries().size(), n) << "at " << ms << " ms";
    }
    // Lets the Timer Thread take the actions just pushed before time moves.
    void settle() { ASSERT_TRUE(clock.wait_until_idle()); }
    void set_timer(int i, uint64_t countdown_ms, uint64_t interval_ms, uint32_t msg) {
        solstice::osSetTimer(rdram(), timer(i), countdown_ms * counts_per_ms, interval_ms * counts_per_ms,
                             queue_record(0), msg);
    }
    static uint32_t timer(int i) { return 0x80600000u + static_cast<uint32_t>(i) * 0x20; }
    std::vector<std::string> fired() {
        auto e = os->log.entries();
        return {e.begin() + 1, e.end()};
    }

    static constexpr uint32_t mark = 0x4D41524B;
    FakeClock clock;
    Log marks;
    std::unique_ptr<OsHarness> os;
};

TEST_F(TimerTest, PeriodicTimerWithoutCountdownFiresEveryIntervalFromEachFiring) {
    set_timer(0, 0, 10, 7);
    quiet_at_ms(9);
    at_ms(10, 2);
    at_ms(20, 3);
    // A late firing moves every later expiry with it.
    at_ms(35, 4);
    quiet_at_ms(44);
    at_ms(45, 5);
    EXPECT_EQ(fired(), (std::vector<std::string>{"7@10", "7@20", "7@35", "7@45"}));
}

TEST_F(TimerTest, SettingAnActiveTimerAgainReplacesItsExpiry) {
    set_timer(0, 10, 0, 1);
    set_timer(0, 30, 0, 2);
    quiet_at_ms(15);
    at_ms(30, 2);
    quiet_at_ms(100);
    EXPECT_EQ(fired(), (std::vector<std::string>{"2@30"}));
}

TEST_F(TimerTest, EarlierTimerAddedWhileWaitingFiresFirstAndStoppedTimerNever) {
    set_timer(0, 50, 0, 1);
    quiet_at_ms(5);
    set_timer(1, 15, 0, 2);
    set_timer(2, 25, 0, 3);
    solstice::osStopTimer(timer(2));
    at_ms(20, 2);
    at_ms(50, 3);
    quiet_at_ms(60);
    EXPECT_EQ(fired(), (std::vector<std::string>{"2@20", "1@50"}));
}

TEST_F(TimerTest, SetTimeMovesOnlyTheTimeReading) {
    clock.advance_to_us(3000);
    solstice::osSetTime(0);
    EXPECT_EQ(solstice::osGetTime(), 0u);
    clock.advance_to_us(4000);
    EXPECT_EQ(solstice::osGetTime(), counts_per_ms);
    EXPECT_EQ(solstice::osGetCount(), 4 * counts_per_ms);
}

// Game threads take turns, so a timer one thread sets and the next one stops is stopped, even
// when the Timer Thread only gets to both actions afterwards.
TEST(TimerActions, StopFromAnotherThreadAfterSetWins) {
    solstice::set_message_flags(true, true, true, false, false, false, true);
    install_callbacks();
    constexpr uint32_t mark = 0x4D41524B;
    FakeClock clock;
    Log marks;
    OsHarness os(false, &clock);
    constexpr uint32_t timer = 0x80600000u;
    set_routine(1, [] { solstice::osStopTimer(timer); });
    set_routine(2, [&log = os.log, &marks] {
        (recv(0) == mark ? marks : log).add("fired");
    });
    boot_idle(os, [] {
        make_queue(0, 4);
        create(2, 6);
        start(2);
        solstice::osSetTimer(rdram(), timer, counts_per_ms, 0, queue_record(0), 1);
        create(1, 5);
        start(1);
    });
    ASSERT_TRUE(os.log.wait_for_size(1));
    // Only now does the Timer Thread start and take both actions.
    std::thread([] { solstice::os_start(rdram(), nullptr); }).join();
    ASSERT_TRUE(clock.wait_until_idle());
    clock.advance_to_us(2000); // past the timer's expiry
    ASSERT_TRUE(clock.wait_until_idle());
    // The Timer Thread has judged the new time; a mark sent now is delivered no earlier than
    // anything it posted.
    solstice::post_os_message(queue_record(0), mark, false, solstice::MessageKind::timer);
    ASSERT_TRUE(marks.wait_for_size(1));
    EXPECT_EQ(os.log.entries(), std::vector<std::string>{"ready"});
}

// Online play: time follows a count source (the lockstep frames), and timers fire only when the
// game side asks after advancing it, never from the host clock.
std::atomic<uint64_t> g_lockstep_counts{0};
const solstice::CountSource lockstep_source{
    [] { return true; },
    [] { return g_lockstep_counts.load(); },
    [] { return g_lockstep_counts.load(); },
};

TEST_F(TimerTest, TimersFollowTheCountSourceWhileItApplies) {
    g_lockstep_counts = 5 * counts_per_ms;
    solstice::set_count_source(&lockstep_source);
    EXPECT_EQ(solstice::osGetCount(), 5 * counts_per_ms);
    set_timer(0, 10, 0, 1);  // due at 15 ms of lockstep time
    set_timer(1, 0, 20, 2);  // periodic, first at 25 ms
    quiet_at_ms(100);        // the host clock runs far ahead: nothing fires
    g_lockstep_counts = 14 * counts_per_ms;
    solstice::fire_due_timers();
    quiet_at_ms(101);
    g_lockstep_counts = 25 * counts_per_ms;
    solstice::fire_due_timers();
    ASSERT_TRUE(os->log.wait_for_size(3));
    g_lockstep_counts = 44 * counts_per_ms;
    solstice::fire_due_timers();
    quiet_at_ms(102);
    g_lockstep_counts = 45 * counts_per_ms;
    solstice::fire_due_timers();
    ASSERT_TRUE(os->log.wait_for_size(4));
    solstice::osStopTimer(timer(1));
    g_lockstep_counts = 200 * counts_per_ms;
    solstice::fire_due_timers();
    quiet_at_ms(103);
    solstice::set_count_source(nullptr);
    auto f = fired();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].substr(0, 2), "1@");
    EXPECT_EQ(f[1].substr(0, 2), "2@");
    EXPECT_EQ(f[2].substr(0, 2), "2@");
}

} // namespace
} // namespace ostest
