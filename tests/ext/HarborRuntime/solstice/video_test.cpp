// The VI Thread on a clock the test moves: pacing, blank frames, register snapshots and the
// game's VI and AI messages.
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_ops.hpp"
#include "os_fixture.hpp"
#include "solstice/run_state.hpp"
#include "solstice/video.hpp"

namespace ostest {
namespace {

constexpr int64_t clock_start = FakeClock::start;
constexpr uint32_t mode_record = 0x80610000u;

class VideoTest : public ::testing::Test {
protected:
    void start_os(bool renderer_log = true) {
        solstice::set_vi_rate(60);
        install_callbacks();
        if (renderer_log) {
            renderer_script().log = &renderer_log_;
        }
        os = std::make_unique<OsHarness>(true, &clock);
        played(0);
    }
    // Moves the clock to the first microsecond at or after interrupt k's time and waits for it.
    void interrupt(uint64_t k) {
        clock.advance_to_us(static_cast<int64_t>((k * 1000000 + 59) / 60));
        played(k);
    }
    // The count moves before the interrupt sends anything; only the sleep towards the next
    // interrupt shows that interrupt k is over.
    void played(uint64_t k) {
        ASSERT_TRUE(eventually([&] { return solstice::get_vi_count() == k + 1 && clock.sleeps().size() >= k + 2; }))
            << "interrupt " << k;
    }
    void TearDown() override { os.reset(); }

    FakeClock clock;
    Log renderer_log_;
    std::unique_ptr<OsHarness> os;
};

TEST_F(VideoTest, BeforeAGameRunsBlankFramesAlternateAndDeadlinesDoNotDrift) {
    start_os();
    interrupt(1);
    interrupt(2);
    ASSERT_TRUE(renderer_log_.wait_for_size(6));
    EXPECT_EQ(renderer_log_.entries(), (std::vector<std::string>{
                                           "dummy 80700000", "screen 00000000 00000000",
                                           "dummy 80725800", "screen 0000311E 00700280",
                                           "dummy 80700000", "screen 0000311E 00725A80"}));
    auto sleeps = clock.sleeps();
    ASSERT_GE(sleeps.size(), 4u);
    EXPECT_EQ(std::vector<int64_t>(sleeps.begin(), sleeps.begin() + 4),
              (std::vector<int64_t>{clock_start, clock_start + 16'666'000, clock_start + 33'333'000, clock_start + 50'000'000}));
}

TEST_F(VideoTest, AfterAStallTheCountJumpsToRealTimeWithoutABurst) {
    start_os();
    clock.advance_to_us(5'000'000);
    ASSERT_TRUE(eventually([] { return solstice::get_vi_count() == 301; }));
    ASSERT_TRUE(eventually([&] { return clock.sleeps().back() == clock_start + 5'016'666'000; }));
    EXPECT_EQ(solstice::get_vi_count(), 301u);
}

std::atomic<int> g_vi_callbacks{0};

TEST_F(VideoTest, WithPerInterruptCallbackEachPeriodCountsFromThePreviousWakeUp) {
    solstice::set_vi_rate(60);
    solstice::set_callbacks({}, {recording_renderer_factory(), nullptr}, {}, {}, {},
                            {[] { g_vi_callbacks.fetch_add(1); }, nullptr}, {}, {});
    g_vi_callbacks.store(0);
    os = std::make_unique<OsHarness>(true, &clock);
    // Woken late each time: the next period starts from that wake-up, and the count adds one.
    ASSERT_TRUE(eventually([&] { return clock.sleeps().size() == 1; }));
    clock.advance_to_us(20'000);
    ASSERT_TRUE(eventually([] { return g_vi_callbacks.load() == 1; }));
    ASSERT_TRUE(eventually([&] { return clock.sleeps().size() == 2; }));
    clock.advance_to_us(40'000);
    ASSERT_TRUE(eventually([] { return g_vi_callbacks.load() == 2; }));
    ASSERT_TRUE(eventually([&] { return clock.sleeps().size() == 3; }));
    EXPECT_EQ(clock.sleeps(), (std::vector<int64_t>{clock_start + 16'666'000, clock_start + 36'666'000,
                                                    clock_start + 56'666'000}));
    EXPECT_EQ(solstice::get_vi_count(), 2u);
}

TEST_F(VideoTest, RetraceCountTwoSendsViEverySecondInterruptAndAiEveryInterrupt) {
    start_os(false);
    recomp::set_game_status(recomp::game_status_running);
    for (uint32_t w = 0; w < 20; ++w) {
        recomp::store_u32(rdram(), mode_record + w * 4, w == 1 ? 0x311Eu : 0x100u + w);
    }
    set_routine(1, [&log = os->log] {
        for (;;) {
            log.add(recv(0) == 1 ? "vi" : "ai");
        }
    });
    boot_idle(*os, [] {
        make_queue(0, 8);
        solstice::osViSetMode(rdram(), mode_record);
        solstice::osViSetEvent(queue_record(0), 1, 2);
        solstice::osSetEventMesg(6, queue_record(0), 2);
        create(1, 5);
        start(1);
    });
    ASSERT_TRUE(os->log.wait_for_size(1));
    for (uint64_t k = 1; k <= 4; ++k) {
        interrupt(k);
    }
    ASSERT_TRUE(os->log.wait_for_size(7));
    EXPECT_EQ(os->log.entries(), (std::vector<std::string>{"ready", "vi", "ai", "ai", "vi", "ai", "ai"}));
}

TEST_F(VideoTest, SpecialFeaturesEditTheControlWordLaterOffBitsWin) {
    start_os();
    recomp::set_game_status(recomp::game_status_running);
    recomp::store_u32(rdram(), mode_record + 4, 0x331Eu);
    auto status_after = [&](uint32_t features) {
        solstice::osViSetSpecialFeatures(features);
        uint64_t k = solstice::get_vi_count();
        interrupt(k);
        // The snapshot computed now shows at the next screen update.
        interrupt(k + 1);
        // The Gfx Thread may lag: wait for all it was given, the first blank frame's dummy
        // workload and one screen update per interrupt played.
        EXPECT_TRUE(renderer_log_.wait_for_size(k + 3));
        return renderer_log_.entries().back().substr(7, 8);
    };
    solstice::osViSetMode(rdram(), mode_record);
    EXPECT_EQ(status_after(0x40), "0001301E");
    EXPECT_EQ(status_after(0x80 | 0x40), "0000331E");
    EXPECT_EQ(status_after(0x01 | 0x02 | 0x04), "00003316");
    EXPECT_EQ(status_after(0x10), "00003316");
    EXPECT_EQ(status_after(0x20 | 0x08), "00003302");
}

// Flat out, on the host's clock: a game thread that works longer than a retrace's time after
// each retrace's message still gets exactly one retrace per wait, never one in the middle of its
// work nor two for one wait (the idling's retrace and the VI Thread's late one both finding the
// same wait).
TEST(FlatOutVideo, EachWaitOfTheGameGetsOneRetraceAndNoneComesWhileItWorks) {
    constexpr int frames = 3000;
    solstice::set_vi_rate(1000);
    solstice::set_flat_out(true);
    install_callbacks();
    std::atomic<int> odd_steps{0}, done{0};
    {
        OsHarness os(true);
        recomp::set_game_status(recomp::game_status_running);
        for (uint32_t w = 0; w < 20; ++w) {
            recomp::store_u32(rdram(), mode_record + w * 4, w == 1 ? 0x311Eu : 0x100u + w);
        }
        set_routine(1, [&] {
            uint64_t last = 0;
            for (int f = 0; f < frames; f++) {
                recv(0);
                const uint64_t now = solstice::get_vi_count();
                if (f > 0 && now != last + 1) {
                    odd_steps.fetch_add(1);
                }
                last = now;
                // Longer than a retrace's time, with no call into the OS layer.
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(1100);
                while (std::chrono::steady_clock::now() < until) {
                }
                if (solstice::get_vi_count() != last) {
                    odd_steps.fetch_add(1);
                }
            }
            done.store(1);
            recv(0);
        });
        boot_idle(os, [] {
            make_queue(0, 8);
            solstice::osViSetMode(rdram(), mode_record);
            solstice::osViSetEvent(queue_record(0), 1, 1);
            create(1, 5);
            start(1);
        });
        ASSERT_TRUE(eventually([&] { return done.load() == 1; }, std::chrono::seconds(60)));
    }
    solstice::set_flat_out(false);
    solstice::set_vi_rate(60);
    EXPECT_EQ(odd_steps.load(), 0) << "of " << frames << " frames";
}

} // namespace
} // namespace ostest
