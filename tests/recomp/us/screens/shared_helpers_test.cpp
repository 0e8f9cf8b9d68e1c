// Section 48's helpers of scene groups R, U and V: the done-once flags, the file-list queues in
// their order, the colour pulse against its triangle wave, the smooth scroll against a model of
// its rule, the bell-shaped random number with scripted and random draws, the code icons and
// palette marks, the player helpers and the debug report's hook.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "smooth_scroll_model.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s48 = us::screens::s48;

// The pulse takes four bytes here: phase, low, high and half period. The position is a signed
// halfword, and the limits are bytes picked by an index.
constexpr uint32_t pulse_at = 0x80300000;
constexpr uint32_t position_at = 0x80300010;
constexpr uint32_t limits_at = 0x80300020;
constexpr uint32_t sprite_at = 0x80301000;
constexpr uint32_t motion_at = 0x80301100;

class SharedHelpers : public us_test::ScreensTest {
protected:
    SharedHelpers() { us::install_routines(us::section_routines(s48::section)); }

    int16_t s16(uint32_t a) const { return static_cast<int16_t>(u16(a)); }
    void pulse(uint8_t phase, uint8_t low, uint8_t high, uint8_t half) {
        put_u8(pulse_at, phase);
        put_u8(pulse_at + 1, low);
        put_u8(pulse_at + 2, high);
        put_u8(pulse_at + 3, half);
    }
    // One call is one frame: it moves the phase on and returns the colour at the new phase.
    uint8_t step_pulse() { return static_cast<uint8_t>(run(s48::fn::step_colour_pulse, pulse_at)); }
    // Speed 0 means that nothing is held. The result has 1 at the lower end of the list and 2 at
    // zero.
    uint32_t scroll(int8_t limit_index, int8_t speed) { return run(s48::fn::step_smooth_scroll, limit_index, speed); }
};

TEST_F(SharedHelpers, OnceFlagsAreSetOnceAndClearedOneByOneOrAll) {
    put_u16(s48::ram::once_bits.addr, 0);
    // The result tells whether this call was the one that set the bit: 1 the first time, 0 while
    // it stays set.
    EXPECT_EQ(run(s48::fn::test_and_set_once_bit, 3), 1u);
    EXPECT_EQ(run(s48::fn::test_and_set_once_bit, 3), 0u);
    EXPECT_EQ(u16(s48::ram::once_bits.addr), 0x0008);
    // Clearing returns the old bit in its place, so bit 3 gives 0x0008 and not 1.
    EXPECT_EQ(run(s48::fn::clear_once_bit, 3), 0x0008u);
    EXPECT_EQ(run(s48::fn::clear_once_bit, 3), 0u) << "a clear bit";
    EXPECT_EQ(run(s48::fn::test_and_set_once_bit, 3), 1u);
    // 15 is the highest bit of the halfword. With bit 3 set again the word is 0x8000 + 0x0008.
    EXPECT_EQ(run(s48::fn::test_and_set_once_bit, 15), 1u);
    EXPECT_EQ(u16(s48::ram::once_bits.addr), 0x8008);
    run(s48::fn::clear_once_bits);
    EXPECT_EQ(u16(s48::ram::once_bits.addr), 0);
}

TEST_F(SharedHelpers, EachQueueQueuesItsListsInOrderAndReturnsTheLastResult) {
    std::vector<uint32_t> queued;
    // Each queueing returns a different value, 0x80400000 plus its number in the sequence, which
    // shows whose result a routine hands back.
    support::RoutineStub queue(fn::queue_file_list, [&queued](uint8_t*, recomp_context* c) {
        queued.push_back(static_cast<uint32_t>(c->r4));
        c->r2 = static_cast<int32_t>(0x80400000 + queued.size());
    });
    struct Case {
        const us::routine_id& routine;
        std::vector<uint32_t> lists;
    };
    // The order within each row matters as much as its members, since the recorded vector is
    // compared as it stands. Routines with equal rows are separate entry points and are each run.
    const Case cases[] = {
        {us::frontend::fn::queue_file_lists_0_4, {0, 4}},
        {s48::fn::queue_file_lists_0_5_6, {0, 5, 6}},
        {s48::fn::queue_file_lists_0_4_alt1, {0, 4}},
        {s48::fn::queue_file_lists_0_4_14, {0, 4, 14}},
        {s48::fn::queue_file_lists_0_4_14_alt, {0, 4, 14}},
        {s48::fn::queue_file_lists_0_4_alt2, {0, 4}},
        {s48::fn::queue_file_lists_0_1_7_2, {0, 1, 7, 2}},
        {s48::fn::queue_file_lists_0_1_7_3, {0, 1, 7, 3}},
        {s48::fn::queue_file_lists_0_3_1, {0, 3, 1}},
        {s48::fn::queue_file_lists_0_1_2_3_8, {0, 1, 2, 3, 8}},
        {s48::fn::queue_file_lists_0_1_3, {0, 1, 3}},
        {s48::fn::queue_file_lists_0_2_9_1, {0, 2, 9, 1}},
        {s48::fn::queue_file_lists_0_1_2_3_10, {0, 1, 2, 3, 10}},
        {s48::fn::queue_file_lists_0_1_3_13, {0, 1, 3, 13}},
        {s48::fn::queue_file_list_0, {0}},
        {s48::fn::queue_file_lists_0_1_12, {0, 1, 12}},
        {s48::fn::queue_file_lists_12_0_7_3, {12, 0, 7, 3}},
        {s48::fn::queue_file_lists_0_1_13, {0, 1, 13}},
        {s48::fn::queue_file_lists_0_13, {0, 13}},
        {s48::fn::queue_file_lists_0_15, {0, 15}},
        {s48::fn::queue_file_lists_17_16_15, {17, 16, 15}},
        {s48::fn::queue_file_list_18, {18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine.name);
        // Also restarts the numbering of the stub's results, so three lists must end in
        // 0x80400003.
        queued.clear();
        const uint32_t v0 = run(c.routine);
        std::vector<uint32_t> expected;
        for (uint32_t n : c.lists) {
            // A file list's entry takes 8 bytes, so list 5 is at the table's start + 40.
            expected.push_back(::us::screens::s48::ram::s48_file_list + 8 * n);
        }
        EXPECT_EQ(queued, expected);
        EXPECT_EQ(v0, 0x80400000 + c.lists.size()) << "the last queueing's result";
    }
    queued.clear();
    run(s48::fn::do_nothing_802d3cd8);
    EXPECT_TRUE(queued.empty());
}

TEST_F(SharedHelpers, ColourPulseFollowsItsTriangleWave) {
    // Low 0, high 4, half period 12: a quarter step every three frames, up to 4 at phase 12 and
    // back; 0 on five frames of every 24.
    pulse(23, 0, 4, 12);
    std::vector<uint32_t> values;
    int zeros = 0;
    for (int i = 0; i < 24; i++) {
        values.push_back(step_pulse());
        zeros += values.back() == 0;
    }
    const std::vector<uint32_t> up = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4};
    EXPECT_EQ(std::vector<uint32_t>(values.begin(), values.begin() + 13), up);
    EXPECT_EQ(values[13], 3u);
    EXPECT_EQ(values[23], 0u);
    // The zeros are phases 0, 1, 2, 22 and 23: two twelfths of 4 still truncate to 0.
    EXPECT_EQ(zeros, 5);
    // Phase 5 becomes 6, and 570 / 12 is cut from 47.5 to 47, giving 158.
    pulse(5, 111, 206, 12);
    EXPECT_EQ(step_pulse(), 158) << "111 + 6 x 95 / 12";

    // Against the rule over random pulses, downward ones included.
    std::mt19937 rng(4817);
    for (int k = 0; k < 200; k++) {
        const auto low = static_cast<uint8_t>(rng()), high = static_cast<uint8_t>(rng());
        // From 1 to 40: a zero half period would end in a break, and twice 40 still fits the phase
        // byte.
        const auto half = static_cast<uint8_t>(1 + rng() % 40);
        auto phase = static_cast<uint8_t>(rng() % (2 * half));
        pulse(phase, low, high, half);
        // One and a half full periods, so every run passes both the peak and the wrap to phase 0.
        for (int f = 0; f < 3 * half; f++) {
            phase = static_cast<uint8_t>(static_cast<uint8_t>(phase + 1) % (2 * half));
            // The way down mirrors the way up: with a half period of 12, phase 13 counts as 11.
            const int m = phase <= half ? phase : 2 * half - phase;
            // When high is below low the product is negative, and the division truncates toward
            // zero, so the colour rounds toward low. From 10 down to 0 with half period 3, the
            // first step is -10 / 3 = -3, giving 7.
            const auto expected = static_cast<uint8_t>(low + m * (high - low) / half);
            ASSERT_EQ(step_pulse(), expected) << int(low) << ".." << int(high) << " half " << int(half) << " frame " << f;
            ASSERT_EQ(u8(pulse_at), phase);
        }
    }
}

TEST_F(SharedHelpers, TaskPulsesColourTheSpriteRedGreenBlue) {
    constexpr uint32_t task = 0x80302000;
    run(s48::fn::init_sprite_colour_pulse, task);
    // Three pulse records in a row, four bytes each, for red, green and blue. All start at phase 0
    // with the same half period, so the channels rise and fall together.
    EXPECT_EQ(bytes(task + 0x24, 12), (std::vector<uint8_t>{0, 111, 206, 12, 0, 84, 168, 12, 0, 0, 2, 12}));
    support::RoutineStub rgb(fn::set_sprite_rgb);
    // Six steps bring every channel to phase 6, halfway up: red 158, green 126, blue 1.
    for (int i = 0; i < 6; i++) {
        run(s48::fn::pulse_sprite_colour, task, sprite_at);
    }
    ASSERT_EQ(rgb.call_count(), 6u);
    const auto [s, red, green, blue] = rgb.calls().back().args<uint32_t, uint8_t, uint8_t, uint8_t>();
    EXPECT_EQ(s, sprite_at);
    EXPECT_EQ(red, 111 + 6 * 95 / 12);
    EXPECT_EQ(green, 84 + 6 * 84 / 12);
    EXPECT_EQ(blue, 6 * 2 / 12);
}

TEST_F(SharedHelpers, ZeroHalfPeriodOrRowHeightBreaksNamingTheRoutine) {
    support::FatalThrowScope fatal;
    // The half period is the divisor of the wave, so 0 must end in the routine's break instead of
    // giving a colour.
    pulse(0, 0, 9, 0);
    EXPECT_FATAL(step_pulse(), 1, "Encountered break at original vram 0x802D44FC");
    // Setting up with a row height of 0 is accepted; the break comes with the first scroll step.
    run(s48::fn::setup_smooth_scroll, position_at, limits_at, 0);
    EXPECT_FATAL(scroll(0, 0), 1, "Encountered break at original vram 0x802D4628");
}

TEST_F(SharedHelpers, ScrollGlidesOnToTheNextRowAndStopsAtItsEnds) {
    // The speed is kept between frames and outlives a call, so a value left over would move the
    // list on the first released step.
    put_u8(s48::ram::scroll_speed.addr, 0);
    put_u8(limits_at, 3);
    run(s48::fn::setup_smooth_scroll, position_at, limits_at, 14);
    EXPECT_EQ(u32(s48::ram::scroll_position_at.addr), position_at);
    EXPECT_EQ(u32(s48::ram::scroll_limits_at.addr), limits_at);
    // Written after the setup, which keeps the addresses and not the values: the steps read and
    // write the position through its pointer.
    put_u16(position_at, 0);
    std::vector<int> seen;
    // While a direction is held the list moves by the full speed and does not stop at rows: 12 to
    // 18 passes the boundary at 14.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(scroll(0, 6), 0u);
        seen.push_back(s16(position_at));
    }
    EXPECT_EQ(seen, (std::vector<int>{6, 12, 18}));
    // Released, the list keeps its last speed of 6 and goes on to 24. The next step would reach
    // 30, past the boundary at 28, so it stops there and the speed becomes 0.
    scroll(0, 0);
    EXPECT_EQ(s16(position_at), 24);
    scroll(0, 0);
    EXPECT_EQ(s16(position_at), 28) << "snapped onto row 2";
    EXPECT_EQ(static_cast<int8_t>(u8(s48::ram::scroll_speed.addr)), 0);
    uint32_t flags = 0;
    // From 28 the steps give 34 and 40, then 46 is held to 42. The fourth call pushes against the
    // end and must still report it.
    for (int i = 0; i < 4; i++) {
        flags = scroll(0, 6);
    }
    EXPECT_EQ(s16(position_at), 42);
    EXPECT_EQ(flags, 1u) << "at the limit, 14 x 3";
    EXPECT_EQ(u8(s48::ram::scroll_speed.addr), 0);

    // Moving up: from 24 at -6 the list goes to 18, then snaps to the start of row 1.
    put_u16(position_at, 24);
    // The stored speed is signed and is planted directly here, as if up had just been let go. The
    // step after 18 would give 12, past the boundary at 14.
    put_u8(s48::ram::scroll_speed.addr, static_cast<uint8_t>(-6));
    scroll(0, 0);
    EXPECT_EQ(s16(position_at), 18);
    scroll(0, 0);
    EXPECT_EQ(s16(position_at), 14);
    EXPECT_EQ(u8(s48::ram::scroll_speed.addr), 0);
    // At zero.
    put_u16(position_at, 4);
    // 4 - 6 would be -2, so the position is held at 0 and the result is the flag for that end.
    EXPECT_EQ(scroll(0, -6), 2u);
    EXPECT_EQ(s16(position_at), 0);
}

TEST_F(SharedHelpers, ScrollFollowsItsRuleOverRandomInputAndRestsOnARowOnceReleased) {
    std::mt19937 rng(73);
    for (int run_no = 0; run_no < 60; run_no++) {
        // Rows of 1 to 20 and limits of 0 to 11 keep the position within 220. A limit of 0 leaves
        // the list no room to move.
        const int s = 1 + static_cast<int>(rng() % 20);
        const int limit = static_cast<int>(rng() % 12);
        // Index 2 is used here, where the test above used 0, so the limit must be read through the
        // index.
        put_u8(limits_at + 2, static_cast<uint8_t>(limit));
        run(s48::fn::setup_smooth_scroll, position_at, limits_at, s);
        // The start is rounded down to a row boundary, the last row included: with rows of 14 and
        // limit 3, a draw of 30 starts at 28.
        us_test::SmoothScrollModel model{s, static_cast<int>(rng() % (s * limit + 1)) / s * s, 0};
        // References, so both follow the model as it steps without being read again.
        const int& p = model.position;
        const int& d = model.speed;
        put_u16(position_at, static_cast<uint16_t>(p));
        put_u8(s48::ram::scroll_speed.addr, 0);
        // Three rounds of 35 frames, 10 held and 25 released. At speed 1 the tallest row, 20, is
        // crossed within the 25.
        for (int frame = 0; frame < 105; frame++) {
            // Held for ten frames, then released long enough to cross a row at speed 1.
            const bool held = frame % 35 < 10;
            const int speed = held ? (rng() % 2 ? 1 : -1) * static_cast<int>(1 + rng() % 9) : 0;
            const uint32_t flags = model.step(limit, speed);
            // The model steps first and the routine second with the same input; flags, position
            // and kept speed must agree on every frame, so a mismatch is caught where it starts.
            ASSERT_EQ(scroll(2, static_cast<int8_t>(speed)), flags) << "run " << run_no << " frame " << frame;
            ASSERT_EQ(s16(position_at), p) << "run " << run_no << " frame " << frame;
            ASSERT_EQ(static_cast<int8_t>(u8(s48::ram::scroll_speed.addr)), d);
            if (frame % 35 == 34) {
                EXPECT_EQ(p % s, 0) << "a released list rests on a row boundary";
                EXPECT_TRUE(p >= 0 && p <= s * limit);
            }
        }
    }
}

TEST_F(SharedHelpers, BellRandomSumsItsScriptedDraws) {
    std::vector<uint32_t> asked;
    std::vector<uint32_t> answers;
    // Records the bound of each draw and answers from the script by position, so answers needs a
    // value for every draw a test causes.
    support::RoutineStub draw(fn::get_random_below_u16, [&](uint8_t*, recomp_context* c) {
        asked.push_back(static_cast<uint16_t>(c->r4));
        c->r2 = static_cast<int32_t>(answers[asked.size() - 1]);
    });
    // 10..40 with grain 8: chunk 8 + 3 = 11; the span 30 takes two chunks (30, 19), the rest 8
    // one last draw below 9.
    answers = {3, 5, 7, 2};
    // The first draw, 3, only sets the chunk size and is not part of the sum. Draws for a chunk
    // are below chunk + 1, so a chunk of 11 asks for 12.
    EXPECT_EQ(run(s48::fn::random_in_range_bell, 10, 40, 8), 10u + 5 + 7 + 2);
    EXPECT_EQ(asked, (std::vector<uint32_t>{8, 12, 12, 9}));
    // A range of one value draws twice and gives it.
    asked.clear();
    // With low equal to high the span is 0, so no chunk fits and the last draw is below 1. The
    // chunk-size draw is made all the same.
    answers = {0, 0};
    EXPECT_EQ(run(s48::fn::random_in_range_bell, 10, 10, 4), 10u);
    EXPECT_EQ(asked, (std::vector<uint32_t>{4, 1}));
}

TEST_F(SharedHelpers, BellRandomStaysInItsRangeForTheGrainsCallersUse) {
    std::mt19937 rng(99);
    support::RoutineStub draw(fn::get_random_below_u16, [&rng](uint8_t*, recomp_context* c) {
        const auto n = static_cast<uint16_t>(c->r4);
        // A bound of 0 is answered with 0, since the modulo would otherwise divide by zero.
        c->r2 = n == 0 ? 0 : static_cast<int32_t>(rng() % n);
    });
    for (int k = 0; k < 3000; k++) {
        uint8_t low = static_cast<uint8_t>(rng()), high = static_cast<uint8_t>(rng());
        if (low > high) {
            std::swap(low, high);
        }
        // Up to 128 the chunk is at most 128 + 127 = 255 and fits a byte whatever is drawn. Larger
        // grains have a test of their own below.
        const auto grain = static_cast<uint8_t>(1 + rng() % 128);
        const uint32_t v = run(s48::fn::random_in_range_bell, low, high, grain);
        ASSERT_TRUE(v >= low && v <= high) << int(low) << ".." << int(high) << " grain " << int(grain) << " gave " << v;
    }
    // The whole byte range, where the span is at its largest, 255. Low is 0, so only the upper
    // bound needs checking.
    for (uint8_t grain : {8, 15}) {
        for (int k = 0; k < 200; k++) {
            const uint32_t v = run(s48::fn::random_in_range_bell, 0, 255, grain);
            ASSERT_LE(v, 255u);
        }
    }
}

TEST_F(SharedHelpers, BellRandomWithAGrainOfZeroEndsNamingIt) {
    support::FatalThrowScope fatal;
    support::RoutineStub draw(fn::get_random_below_u16);
    EXPECT_FATAL(run(s48::fn::random_in_range_bell, 0, 50, 0), 1, "random_in_range_bell (0x802D4BBC): a grain of 0");
    // The grain is rejected before any random number is taken, so the generator's sequence is not
    // disturbed.
    EXPECT_EQ(draw.call_count(), 0u);
}

// A grain above 128 whose chunk comes to 256 (0 as a byte) would take nothing off the span's
// byte for ever; other chunks of the same grains draw as usual, and an empty span never loops.
TEST_F(SharedHelpers, BellRandomWithAChunkOf256EndsNamingIt) {
    support::FatalThrowScope fatal;
    uint32_t first = 0;
    std::vector<uint32_t> asked;
    support::RoutineStub draw(fn::get_random_below_u16, [&](uint8_t*, recomp_context* c) {
        asked.push_back(static_cast<uint16_t>(c->r4));
        // Only the first draw, which completes the chunk, is scripted; later ones give 0, which is
        // valid for every bound.
        c->r2 = asked.size() == 1 ? first : 0;
    });
    struct chunk_case {
        uint8_t low, high, grain;
        uint32_t first_draw;
        bool ends;
    };
    // Chunks of 129 + 127 and 255 + 1 are 256 and must end, even over a span of 1. One less is
    // 255, larger than the span of 200; one more is 257, which is 1 as a byte and still uses up
    // the span. The last row has a chunk of 256 too, but its empty span needs no loop.
    const chunk_case cases[] = {
        {0, 200, 129, 127, true}, {0, 200, 255, 1, true},    {10, 11, 255, 1, true}, {0, 200, 129, 126, false},
        {0, 200, 255, 0, false},  {0, 200, 255, 2, false},   {40, 40, 129, 127, false},
    };
    for (const chunk_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high) + " grain " + std::to_string(c.grain) +
                     " first draw " + std::to_string(c.first_draw));
        first = c.first_draw;
        asked.clear();
        if (c.ends) {
            EXPECT_FATAL(run(s48::fn::random_in_range_bell, c.low, c.high, c.grain), 1,
                         "random_in_range_bell (0x802D4BBC): a chunk of 256");
            // The only draw made is the one for the chunk size, so the check comes before anything
            // is drawn for the sum.
            EXPECT_EQ(asked, std::vector<uint32_t>{c.grain});
        } else {
            const uint32_t v = run(s48::fn::random_in_range_bell, c.low, c.high, c.grain);
            EXPECT_TRUE(v >= c.low && v <= c.high) << v;
        }
    }
}

TEST_F(SharedHelpers, CodeIconsAndPaletteMarks) {
    const uint32_t icons[16] = {0, 0, 2, 0, 6, 0, 4, 0, 7, 1, 3, 0, 8, 0, 5, 0};
    // Every byte value is tried: codes from 16 up must give 0 and not read beyond the sixteen
    // icons.
    for (uint32_t code = 0; code < 256; code++) {
        ASSERT_EQ(run(s48::fn::func_802D429C_ovl_4A0150, code), code < 16 ? icons[code] : 0u) << code;
    }
    support::RoutineStub entry(fn::set_sprite_by_group_entry);
    run(s48::fn::set_sprite_code_icon, sprite_at, 12);
    ASSERT_EQ(entry.call_count(), 1u);
    EXPECT_EQ((entry.calls()[0].args<uint32_t, uint32_t, uint32_t>()), std::make_tuple(sprite_at, 96u, 17u));

    support::RoutineStub palette(fn::set_sprite_palette);
    put_u32(sprite_at + 0x38, motion_at);
    // 0xFFFE is -2 as a signed halfword, so it must match the signed byte -2 passed below. An
    // unsigned comparison would see 65534 and 254 and miss it.
    put_u16(motion_at + 0x20, 0xFFFE);
    run(s48::fn::mark_sprite_palette_12, sprite_at, static_cast<int8_t>(-2));
    run(s48::fn::mark_sprite_palette_12, sprite_at, 3);
    run(s48::fn::mark_sprite_palette_14, sprite_at, static_cast<int8_t>(-2));
    run(s48::fn::mark_sprite_palette_14, sprite_at, 0);
    ASSERT_EQ(palette.call_count(), 4u);
    // The first of each pair is the palette when the argument equals the motion's halfword, the
    // second when it differs: 0x12 and 0x13, then 0x14 and 0x15.
    const uint32_t codes[] = {0x12, 0x13, 0x14, 0x15};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(palette.calls()[i].arg(0), sprite_at);
        EXPECT_EQ(palette.calls()[i].arg(1), 128u);
        EXPECT_EQ(palette.calls()[i].arg(2), codes[i]);
    }

    constexpr uint32_t words = 0x80303000;
    for (uint32_t i = 0; i < 8; i++) {
        put_u32(words + 4 * i, 0xA000 + i);
    }
    // The base is set at word 4 of the table, which leaves room for negative indices: -3 reaches
    // word 1, holding 0xA001.
    run(s48::fn::set_sprite_word_table, words + 16);
    run(s48::fn::set_sprite_word30_from_table, sprite_at, static_cast<int8_t>(-3));
    EXPECT_EQ(u32(sprite_at + 0x30), 0xA001u) << "a signed index";
}

TEST_F(SharedHelpers, PlayerHelpers) {
    struct Band {
        uint8_t rating;
        uint32_t band;
    };
    // Both sides of each boundary are tried. The bands do not rise with the rating: up to 33 is 1,
    // 34 to 65 is 2, and from 66 on it is 0.
    for (const Band b : {Band{0, 1}, Band{33, 1}, Band{34, 2}, Band{65, 2}, Band{66, 0}, Band{255, 0}}) {
        EXPECT_EQ(run(s48::fn::rating_band, b.rating), b.band) << int(b.rating);
    }
    run(s48::fn::set_selected_player_ref, 5, 2, 3);
    EXPECT_EQ(u16(us::frontend::ram::edited_player_source.addr), 3077);

    constexpr uint32_t player = 0x80304000;
    put_u8(player + 19, 0xAD);
    // Only the low three bits are replaced: 0xAD keeps its upper 0xA8, and 0xFE gives 6, which
    // makes 0xAE.
    run(s48::fn::set_player_byte19_low3, player, 0xFE);
    EXPECT_EQ(u8(player + 19), 0xAE);

    put_u8(us::ram::squad_source_byte.addr, 0);
    // Checking the byte inside the stub proves the order: the lookup must already see source 2
    // when it is called, which a check after the run could not show.
    support::RoutineStub data(fn::get_player_data, [this](uint8_t*, recomp_context* c) {
        EXPECT_EQ(u8(us::ram::squad_source_byte.addr), 2) << "the source byte is set first";
        c->r2 = static_cast<int32_t>(0x80170000 + 56 * c->r5);
    });
    EXPECT_EQ(run(s48::fn::get_player_data_source2, 111, 4), 0x80170000u + 56 * 4);
    EXPECT_EQ((data.calls()[0].args<uint8_t, uint8_t>()), std::make_tuple(uint8_t{111}, uint8_t{4}));
    // The source byte stays at 2 afterwards; the helper does not put the earlier value back.
    EXPECT_EQ(u8(us::ram::squad_source_byte.addr), 2);

    support::RoutineStub element(fn::init_element_from_entry);
    // The values are wider than their parameters to show the narrowing: 0x12345 becomes 0x2345 and
    // 0x1FF becomes 0xFF. The x of 0xFFFE is -2 and arrives as 1, three further right. The source
    // address is passed on twice.
    run(s48::fn::init_text_element_at, 0x80305000, 0x80306000, 0xFFFE, 0x12345, 0x1FF);
    const auto [e, source, again, x, y, style] =
        element.calls()[0].args<uint32_t, uint32_t, uint32_t, int16_t, int16_t, uint8_t>();
    EXPECT_EQ(e, 0x80305000u);
    EXPECT_EQ(source, 0x80306000u);
    EXPECT_EQ(again, 0x80306000u);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0x2345);
    EXPECT_EQ(style, 0xFF);
}

TEST_F(SharedHelpers, LayoutReportGoesToTheDebugHookWhenOneIsSet) {
    constexpr uint32_t hook_at = 0x80390000;
    support::RoutineStub hook(recomp::fn_addr{hook_at});
    // An empty hook must be tested for before the call, so the report makes none.
    put_u32(us::kernel::ram::debug_message_routine.addr, 0);
    run(s48::fn::print_buffer_layout);
    EXPECT_EQ(hook.call_count(), 0u);
    put_u32(us::kernel::ram::debug_message_routine.addr, hook_at);
    run(s48::fn::print_buffer_layout);
    // At least one call, because only the first line of the report is checked; the assert protects
    // the index below.
    ASSERT_GE(hook.call_count(), 1u);
    const support::RecordedCall& first = hook.calls()[0];
    EXPECT_EQ(first.arg(0), ::us::screens::s48::ram::layout_report_text_a);
    EXPECT_EQ(first.arg(1), 0x8027AF00u);
    EXPECT_EQ(first.arg(2), 0x8027C500u);
    EXPECT_EQ(first.arg(3), 0x8027DB00u);
    EXPECT_EQ(first.arg(4), 0x80274700u);
    EXPECT_EQ(first.arg(5), 0x80275F00u);
}

} // namespace
