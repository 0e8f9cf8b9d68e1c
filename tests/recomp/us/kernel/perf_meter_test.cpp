/*
 * Tests the meter that times parts of a frame and draws them as bars over a scale. Time and count
 * reads are scripted: the stubs hand out the next value from a list the test fills, so each
 * interval is known exactly. The tests follow the data from the measured count rate, through the
 * marks that open and close intervals, to the display list built from the stored values. Drawing
 * tests write those values straight into memory and read the commands back with drawn.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/display_list.hpp"
#include "support/fatal.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace gfx = recomp::gfx;
using Commands = std::vector<gfx::command>;

constexpr uint32_t queue_at = 0x80300000;
constexpr uint32_t head_word = 0x80300100;
constexpr uint32_t list_at = 0x80310000;

class PerfMeter : public GameTest {
protected:
    PerfMeter() {
        // Each read of the time or the count takes the next value of its list.
        time.does([this](uint8_t*, recomp_context* c) { recomp::write_result(c, next(times)); });
        count.does([this](uint8_t*, recomp_context* c) { recomp::write_result(c, static_cast<uint32_t>(next(counts))); });
        put_u32(head_word, list_at);
    }

    // Takes values in order and removes them. The list must not be empty, so a test has to supply
    // one value for each read it expects.
    static uint64_t next(std::vector<uint64_t>& v) {
        const uint64_t t = v.front();
        v.erase(v.begin());
        return t;
    }

    Commands drawn() {
        Commands out;
        // A command is two words, and the head word points just past the last one written.
        for (uint32_t at = list_at; at < u32(head_word); at += 8) {
            out.push_back({u32(at), u32(at + 4)});
        }
        return out;
    }

    std::vector<uint64_t> times;
    std::vector<uint64_t> counts;
    support::RoutineStub time{fn::osGetTime};
    support::RoutineStub count{fn::osGetCount};
    support::RoutineStub recv{fn::osRecvMesg};
    support::FatalThrowScope fatal_;
};

TEST_F(PerfMeter, CountRateFromTwoRetraces) {
    struct row {
        uint32_t tv;
        int32_t valid, size;
        uint32_t first, second;
        float rate;
        size_t receives;
    };
    // The first two rows give the same rate, 781250 * 60 = 937500 * 50 = 46875000. The third lets
    // the counter wrap: 0x100 - 0xFFFFFF00 is 0x200 in 32 bits.
    for (const row& c : {row{1, 0, 1, 1000, 1000 + 781250, 781250.0f * 60, 2},
                         row{0, 1, 1, 1000, 1000 + 937500, 937500.0f * 50, 3},
                         row{2, 2, 2, 0xFFFFFF00u, 0x100, 0x200 * 60.0f, 3}}) {
        put_u32(ram::tv_type.addr, c.tv);
        // The message count at 8 and the capacity at 0x10 decide whether the queue is full. With 0
        // of 1 there are two receives; with 1 of 1 or 2 of 2 there is a third.
        put_u32(queue_at + 8, static_cast<uint32_t>(c.valid));
        put_u32(queue_at + 0x10, static_cast<uint32_t>(c.size));
        counts = {c.first, c.second};
        const size_t before = recv.call_count();
        run(fn::measure_count_rate, queue_at);
        EXPECT_EQ(f32(ram::count_rate.addr), c.rate) << c.tv;
        ASSERT_EQ(recv.call_count() - before, c.receives);
        const auto calls = recv.calls();
        // The extra receive comes first and does not block, flag 0; the waits for a retrace do,
        // flag 1.
        EXPECT_EQ(calls[before].arg(2), c.receives == 3 ? 0u : 1u) << "a full queue gives up one message first";
        EXPECT_EQ(calls.back().arg(2), 1u);
        EXPECT_EQ(calls.back().arg(0), queue_at);
    }
}

TEST_F(PerfMeter, MarksMeasureThreeIntervals) {
    put_f32(ram::count_rate.addr, 1000.9f); // truncated to 1000 counts per second
    for (uint32_t i = 0; i < 3; i++) {
        // The three intervals get the factors 2, 4 and 6, so a mixed-up factor would show in the
        // results.
        put_f64(ram::meter_scale_factors + 8 * i, 2.0 * (i + 1));
    }
    // One value per expected read, seven in all. The first three lie above 32 bits, so their
    // difference must come out right from 64-bit times.
    times = {0x100000000ull, 0x100000001ull, 0x100000500ull, 0x200, 0x300, 0x1000, 0x1400};
    run(fn::mark_meter_time, 0u);
    run(fn::mark_meter_time, 0u); // already open: the start stays
    run(fn::mark_meter_time, 1u);
    EXPECT_EQ(u32(ram::meter_interval_open.addr), 0u);
    // From 0x100000000 to 0x100000500 are 1280 counts, so 2 * 1280 / 1000 = 2.56. Had the second
    // mark 0 moved the start, the interval would be one count short.
    EXPECT_FLOAT_EQ(f32(ram::meter_values), 2.0f * 0x500 / 1000);
    EXPECT_EQ(u32(ram::meter_intervals), 1u);
    EXPECT_EQ(u32(ram::meter_intervals + 12), 0x500u);
    run(fn::mark_meter_time, 2u);
    run(fn::mark_meter_time, 3u);
    EXPECT_FLOAT_EQ(f32(ram::meter_values + 4), 4.0f * 0x100 / 1000);
    run(fn::mark_meter_time, 4u);
    run(fn::mark_meter_time, 5u);
    EXPECT_FLOAT_EQ(f32(ram::meter_values + 8), 6.0f * 0x400 / 1000);
    run(fn::mark_meter_time, 6u);
    // The largest unsigned value would pass as -1 in a signed comparison; it must be ignored just
    // like 6.
    run(fn::mark_meter_time, 0xFFFFFFFFu);
    EXPECT_EQ(time.call_count(), 7u) << "marks 6 and above read no time";
}

TEST_F(PerfMeter, BarsAndScaleInLowResolution) {
    put_u32(ram::meter_scale_count.addr, 4);
    // The divisor is the scale count times the factor, 4 * 0.5 = 2. A bar is 240 pixels wide at
    // full length, so the value 1 ends at 40 + 120 = 160 and 2.5 is cut at 280.
    put_f64(ram::meter_divisor_factor.addr, 0.5); // divisor 2
    put_f32(ram::meter_values, 1.0f);              // half the width
    put_f32(ram::meter_values + 4, 2.5f);          // over: full bar in the warning colour
    put_f32(ram::meter_values + 8, 0.0f);
    run(fn::draw_performance_meter, head_word);
    Commands expected = {gfx::pipe_sync(), gfx::raw(0xE3000A01, 0x00300000), gfx::raw(0xD9FF0000, 0),
                         gfx::raw(0xE200001C, 0x0F0A4000),
                         gfx::pipe_sync(), gfx::set_fill_color(0x03C103C1), gfx::fill_rectangle(40, 210, 160, 213),
                         gfx::pipe_sync(), gfx::set_fill_color(0x78017801), gfx::fill_rectangle(40, 214, 280, 217),
                         gfx::pipe_sync(), gfx::set_fill_color(0x78017801), gfx::fill_rectangle(40, 218, 40, 221),
                         gfx::pipe_sync(), gfx::set_fill_color(0x7BC17BC1)};
    // Four divisions need five lines, 240 / 4 = 60 pixels apart.
    for (uint32_t k = 0; k <= 4; k++) {
        expected.push_back(gfx::fill_rectangle(40 + 60 * k, 210, 40 + 60 * k, 220));
    }
    expected.push_back(gfx::pipe_sync());
    EXPECT_EQ(drawn(), expected);
}

TEST_F(PerfMeter, HighResolutionDoublesTheScale) {
    put_u8(us::game_state_addr + 0x12, 1);
    put_u32(ram::meter_scale_count.addr, 3);
    put_f64(ram::meter_divisor_factor.addr, 1.0);
    // With the divisor 3 the bar is 1.5 * 240 = 360 pixels long, from 80 to 440.
    put_f32(ram::meter_values + 4, 4.5f); // 1.5 of the divisor: no clamp in high resolution
    run(fn::draw_performance_meter, head_word);
    const Commands out = drawn();
    // Four setup commands, three for each of the three bars, two before the scale, seven scale
    // lines and a closing sync.
    ASSERT_EQ(out.size(), 4u + 3 * 3 + 2 + 7 + 1);
    EXPECT_EQ(out[6], gfx::fill_rectangle(80, 420, 80, 426));
    EXPECT_EQ(out[8], gfx::set_fill_color(0x001F001F));
    EXPECT_EQ(out[9], gfx::fill_rectangle(80, 428, 440, 434));
    // Twice the three divisions gives six steps of 80 pixels, so the scale runs from 80 to 560 and
    // has room for values up to twice the divisor.
    for (uint32_t k = 0; k <= 6; k++) {
        EXPECT_EQ(out[15 + k], gfx::fill_rectangle(80 + 80 * k, 420, 80 + 80 * k, 440)) << k;
    }
}

TEST_F(PerfMeter, ScaleCountZeroBreaks) {
    // The scale count is not set here; the test relies on it reading as zero in the fixture's
    // memory.
    put_f64(ram::meter_divisor_factor.addr, 1.0);
    EXPECT_FATAL(run(fn::draw_performance_meter, head_word), 1, "0x8005678C");
}

} // namespace
