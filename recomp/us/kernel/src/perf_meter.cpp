// A development aid kept in the main segment: three intervals of a frame measured with the
// console's time count and drawn as bars over a scale at the bottom of the screen.
#include "us_kernel/routines.hpp"

#include <cmath>

#include "librecomp/display_list.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/game_state.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

namespace gfx = recomp::gfx;

// Times three intervals against a measured count rate and draws the results as bars with tick
// lines. measure_count_rate has to run first, because closing an interval divides by the stored
// rate. Marks 0 to 5 then open and close the intervals, each close leaving a scaled value in
// memory, and draw_performance_meter turns those values into bar lengths. The drawing routines
// append to the display list whose head the caller passes, and rely on the drawing state set up by
// draw_performance_meter.
constexpr uint32_t recv_non_blocking = 0;
constexpr uint32_t recv_blocking = 1;
constexpr uint32_t queue_valid_count = 0x08;
constexpr uint32_t queue_message_count = 0x10;
constexpr uint32_t interval_count = 3;
// The same 16-bit colour stands in both halves because a fill writes two 16-bit pixels at a time.
// It equals the third bar's own colour, so that bar looks no different when it runs over.
constexpr uint32_t over_colour = 0x78017801;
constexpr uint32_t tick_colour = 0x7BC17BC1;

// Each interval takes 16 bytes, an 8-byte start followed by an 8-byte end; interval 2 starts at
// offset 32 and ends at 40.
uint32_t interval_start(uint32_t i) { return ram::meter_intervals + 16 * i; }
uint32_t interval_end(uint32_t i) { return ram::meter_intervals + 16 * i + 8; }
uint32_t interval_value(uint32_t i) { return ram::meter_values + 4 * i; }

// The console's 64-bit times: two words, the high one first.
uint64_t load_time(uint8_t* rdram, uint32_t at) {
    return uint64_t{load<uint32_t>(rdram, at)} << 32 | load<uint32_t>(rdram, at + 4);
}
void store_time(uint8_t* rdram, uint32_t at, uint64_t t) {
    store<uint32_t>(rdram, at, static_cast<uint32_t>(t >> 32));
    store<uint32_t>(rdram, at + 4, static_cast<uint32_t>(t));
}

// The float-to-unsigned-64 conversion of the rate; what no count can hold reads as 0 or the
// largest count.
uint64_t rate_counts(float rate) {
    // Written as a negated comparison so that NaN also gives 0. Converting NaN or an out-of-range
    // float to an integer is undefined in C++, hence both guards.
    if (!(rate >= 1.0f)) {
        return 0;
    }
    // The literal is 2^64. The next float below it still fits in 64 bits, so everything that
    // passes this test converts exactly.
    if (rate >= 18446744073709551616.0f) {
        return UINT64_MAX;
    }
    return static_cast<uint64_t>(rate);
}

void measure_count_rate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::measure_count_rate);
    const auto [queue] = r.args<uint32_t>();
    r.require(queue, queue_message_count + 4);
    // A full queue gives up one message first. With a single slot that empties it, so the blocking
    // receive below waits for a fresh message instead of returning at once on an old one.
    if (load<int32_t>(rdram, queue + queue_valid_count) >= load<int32_t>(rdram, queue + queue_message_count)) {
        r.call(os::fn::osRecvMesg, queue, 0u, recv_non_blocking);
    }
    r.call(os::fn::osRecvMesg, queue, 0u, recv_blocking);
    const uint32_t first = r.call<uint32_t>(os::fn::osGetCount);
    r.call(os::fn::osRecvMesg, queue, 0u, recv_blocking);
    const uint32_t second = r.call<uint32_t>(os::fn::osGetCount);
    // The difference taken as signed and corrected by 2^32 when negative: the unsigned count.
    const double counts = static_cast<double>(second - first);
    // The two receives are taken to be one video field apart, so the count is multiplied by the
    // fields per second. For example, 781,250 counts at 60 give 46,875,000 per second.
    const double per_second = counts * (ram::tv_type(rdram) != 0 ? 60.0 : 50.0);
    r.call(fn::store_count_rate, static_cast<float>(per_second));
}

void store_count_rate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_count_rate);
    const auto [rate] = r.args<float>();
    ram::count_rate(rdram) = rate;
}

// Stores the end time and the interval's value, scale * elapsed / rate. With a scale of 60,
// 390,625 counts at 46,875,000 per second give 0.5. The start is not cleared, so a second close
// measures from the same start again.
void close_interval(const routine& r, uint32_t i, uint64_t now) {
    uint8_t* rdram = r.rdram();
    store_time(rdram, interval_end(i), now);
    const uint64_t elapsed = now - load_time(rdram, interval_start(i));
    const double scale = load<double>(rdram, ram::meter_scale_factors + 8 * i);
    // Elapsed time passes through float on purpose of the arithmetic's shape: it is rounded to 24
    // significant bits before the double multiplication, and dropping the inner cast would change
    // results for long intervals.
    const double scaled = scale * static_cast<double>(static_cast<float>(elapsed));
    const uint64_t rate = rate_counts(ram::count_rate(rdram));
    store<float>(rdram, interval_value(i), static_cast<float>(scaled / static_cast<double>(rate)));
}

void mark_meter_time(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_meter_time);
    const auto [mark] = r.args<uint32_t>();
    // Unknown marks leave before the clock is read and change nothing.
    if (mark > 5) {
        return;
    }
    const uint64_t now = r.call<uint64_t>(os::fn::osGetTime);
    switch (mark) {
    case 0:
        // While interval 0 is open, further marks 0 are ignored and the first start counts.
        // Intervals 1 and 2 have no such flag and restart at each opening mark.
        if (ram::meter_interval_open(rdram) == 0) {
            store_time(rdram, interval_start(0), now);
            ram::meter_interval_open(rdram) = 1;
        }
        break;
    case 1:
        close_interval(r, 0, now);
        ram::meter_interval_open(rdram) = 0;
        break;
    case 2:
    case 4:
        // Halving the mark gives the interval: 2 and 3 open and close interval 1, 4 and 5 interval
        // 2.
        store_time(rdram, interval_start(mark / 2), now);
        break;
    default:
        close_interval(r, mark / 2, now);
        break;
    }
}

void draw_performance_meter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_performance_meter);
    const auto [head] = r.args<uint32_t>();
    // This state has to precede the bars and ticks, which set only a fill colour and rectangles
    // themselves.
    gfx::append(rdram, head,
                {gfx::pipe_sync(), gfx::raw(0xE3000A01u, 0x00300000u), gfx::raw(0xD9FF0000u, 0),
                 gfx::raw(0xE200001Cu, 0x0F0A4000u)},
                r.who());
    const int32_t scale = ram::meter_scale_count(rdram);
    const double divisor = static_cast<double>(scale) * ram::meter_divisor_factor(rdram);
    static constexpr uint32_t colours[interval_count] = {0x03C103C1, 0x001F001F, 0x78017801};
    for (uint32_t i = 0; i < interval_count; i++) {
        const float value = static_cast<float>(static_cast<double>(load<float>(rdram, interval_value(i))) / divisor);
        r.call(fn::draw_meter_bar, head, colours[i], value, static_cast<int32_t>(4 * i));
    }
    // The ticks come after the bars so that they stay visible on top. A scale of 4 puts them 60
    // pixels apart.
    r.call(fn::draw_meter_ticks, head, static_cast<float>(r.div(240, scale)));
    gfx::append(rdram, head, {gfx::pipe_sync()}, r.who());
}

void draw_meter_bar(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_meter_bar);
    const auto [head, colour, value, row] = r.args<uint32_t, uint32_t, float, int32_t>();
    gfx::append(rdram, head, {gfx::pipe_sync()}, r.who());
    const auto y = static_cast<uint32_t>(row);
    if (r.view<game_state>(game_state_addr).high_resolution() != 0) {
        // A value of 0.5 ends at x = 200 here and at 160 in low resolution. The unit length is 240
        // pixels in both modes.
        const uint32_t right = trunc_u32(80.0f + 240.0f * value);
        gfx::append(rdram, head, {gfx::set_fill_color(colour), gfx::fill_rectangle(80, 420 + 2 * y, right, 426 + 2 * y)},
                    r.who());
    } else if (value < 1.0f) {
        const uint32_t right = trunc_u32(40.0f + 240.0f * value);
        gfx::append(rdram, head, {gfx::set_fill_color(colour), gfx::fill_rectangle(40, 210 + y, right, 213 + y)},
                    r.who());
    } else {
        // Values of 1 or more, and NaN, which fails the comparison above, get a full bar ending at
        // 40 + 240 = 280.
        gfx::append(rdram, head, {gfx::set_fill_color(over_colour), gfx::fill_rectangle(40, 210 + y, 280, 213 + y)},
                    r.who());
    }
}

void draw_meter_ticks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_meter_ticks);
    const auto [head, spacing] = r.args<uint32_t, float>();
    gfx::append(rdram, head, {gfx::pipe_sync(), gfx::set_fill_color(tick_colour)}, r.who());
    const bool high = r.view<game_state>(game_state_addr).high_resolution() != 0;
    const int32_t scale = ram::meter_scale_count(rdram);
    // High resolution doubles the number of ticks, not their spacing. With a scale of 4 they run
    // from 80 to 560, against 40 to 280 in low resolution.
    const int32_t last = high ? 2 * scale : scale;
    const float left = high ? 80.0f : 40.0f;
    const uint32_t top = high ? 420 : 210;
    const uint32_t bottom = high ? 440 : 220;
    // The end is included, so a scale of 4 draws five lines in low resolution, one at each edge.
    for (int32_t k = 0; k <= last; k++) {
        const uint32_t x = trunc_u32(left + static_cast<float>(k) * spacing);
        // Equal left and right edges still draw a line one pixel wide, since fill mode includes
        // the right edge.
        gfx::append(rdram, head, {gfx::fill_rectangle(x, top, x, bottom)}, r.who());
    }
}

} // namespace

routine_table perf_meter_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(measure_count_rate),     US_ROUTINE(store_count_rate), US_ROUTINE(mark_meter_time),
        US_ROUTINE(draw_performance_meter), US_ROUTINE(draw_meter_ticks), US_ROUTINE(draw_meter_bar),
    };
    return {main_segment, table};
}

} // namespace us::kernel
