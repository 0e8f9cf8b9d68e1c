/*
 * Checks the console's text printing and sine lookup in emulated memory against the host's
 * snprintf and std::sin, and against small tables worked out by hand. The print fixture registers
 * a formatter and a sink by address, and the prints are handed those addresses, so registration
 * has to come first. Formats, arguments and output go through emulated memory. Calls made the
 * console's way take their arguments from r4 to r7 and then the stack, and leave the result in r2.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "consolelib/buffer_print.hpp"
#include "consolelib/format.hpp"
#include "consolelib/table_sine.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "support/emulated_memory.hpp"
#include "us_common/addresses/os.hpp"

namespace {

// The formatter and the sink are reached through these two addresses, so the value registered and
// the value passed to a print must be the same.
constexpr uint32_t core_at = 0x80001000;
constexpr uint32_t sink_at = us::os::fn::buffer_print_sink.addr.vram;
constexpr uint32_t buffer = 0x80100000;
constexpr uint32_t format_at = 0x80110000;
constexpr uint32_t args_at = 0x80120000;

class BufferPrint : public support::EmulatedMemoryTest {
protected:
    BufferPrint() {
        recomp::add_function(static_cast<int32_t>(core_at), &consolelib::format_output);
        recomp::add_function(static_cast<int32_t>(sink_at), &consolelib::buffer_print_sink);
    }
    // Lays the arguments out as consecutive 32-bit words, one per conversion; a string is passed
    // as its emulated address. A double would need two words, which this helper does not build.
    // The format is copied with its zero.
    int32_t print(const std::string& format, std::initializer_list<int32_t> args, uint32_t capacity) {
        recomp::copy_to_rdram(rdram, format_at, format.c_str(), format.size() + 1, "test");
        uint32_t at = args_at;
        for (const int32_t a : args) {
            recomp::store_u32(rdram, at, static_cast<uint32_t>(a));
            at += 4;
        }
        return consolelib::buffer_print(rdram, &ctx, recomp::fn_addr{core_at}, recomp::fn_addr{sink_at}, buffer, capacity,
                                        format_at, args_at);
    }
    // Copies n raw bytes, zeros and fill included, so a caller can look for the terminator itself.
    std::string text(uint32_t n) const {
        std::string s(n, '\0');
        recomp::copy_from_rdram(rdram, s.data(), buffer, n, "test");
        return s;
    }
};

// The host's snprintf is the peer: same text, same truncation, same length.
TEST_F(BufferPrint, MatchesTheHostPrintWithItsTruncation) {
    // The capacity counts the ending zero: "exact" fits in 6 and becomes "exac" in 5. With
    // capacity 1 only the zero is kept, yet 123456 still returns 6.
    struct Case {
        const char* format;
        int32_t a, b;
        uint32_t capacity;
    };
    const std::string long_format(300, 'x');
    const Case cases[] = {
        {"level %d of %u", 3, 7, 40}, {"level %d of %u", -3, 7, 8},  {"%08x|%-5d|", 0xBEEF, 42, 40},
        {"%5s", 0, 0, 40},            {"exact", 0, 0, 6},            {"exact", 0, 0, 5},
        {"%d", 123456, 0, 1},         {long_format.c_str(), 0, 0, 200}, {long_format.c_str(), 0, 0, 400},
    };
    for (const Case& c : cases) {
        // 512 bytes cover the largest capacity, 400, and the guard byte after it. The fill also
        // means that a zero found later was written by the print.
        recomp::fill_rdram(rdram, buffer, 0xAA, 512, "test");
        std::string format = c.format;
        std::vector<char> want(c.capacity);
        int want_length = 0;
        // A string needs a pointer valid on each side: the host gets its own literal, the print an
        // address in emulated memory. The a and b of this case are not used.
        if (format == "%5s") {
            recomp::copy_to_rdram(rdram, 0x80130000, "ab", 3, "test");
            want_length = std::snprintf(want.data(), want.size(), "%5s", "ab");
        } else {
            want_length = std::snprintf(want.data(), want.size(), c.format, c.a, c.b);
        }
        const int32_t got = format == "%5s" ? print(format, {static_cast<int32_t>(0x80130000)}, c.capacity)
                                            : print(format, {c.a, c.b}, c.capacity);
        EXPECT_EQ(got, want_length) << c.format;
        const std::string got_text = text(c.capacity);
        EXPECT_EQ(std::string(got_text.c_str()), std::string(want.data())) << c.format;
        EXPECT_EQ(got_text.find('\0'), std::strlen(want.data())) << c.format;
        // Nothing past the buffer.
        EXPECT_EQ(recomp::load_u8(rdram, buffer + c.capacity), 0xAA) << c.format;
    }
}

TEST_F(BufferPrint, NoRoomWritesNothingAndBadBuffersEndTheProgram) {
    recomp::fill_rdram(rdram, buffer, 0xAA, 4, "test");
    // Here the print departs from snprintf, which would return 3 for "abc" with no room.
    EXPECT_EQ(print("abc", {}, 0), 0);
    EXPECT_EQ(recomp::load_u8(rdram, buffer), 0xAA);
    EXPECT_FATAL(consolelib::buffer_print(rdram, &ctx, recomp::fn_addr{core_at}, recomp::fn_addr{sink_at}, 0x9FFFFFF0, 64,
                                          format_at, args_at),
                 1, "buffer_print");
    // The sink called with a wild cursor names itself.
    ctx.r4 = static_cast<int32_t>(0x00000010);
    // The source is readable and still holds "abc", so only the cursor is bad.
    ctx.r5 = static_cast<int32_t>(format_at);
    ctx.r6 = 1;
    EXPECT_FATAL(consolelib::buffer_print_sink(rdram, &ctx), 1, "buffer_print_sink");
}

// The print with no size given, checked against the host's print: the variable arguments from
// a2, a3 and then the caller's stack, a double in the a2/a3 pair, and the count without the zero.
TEST_F(BufferPrint, PrintIntoBufferTakesItsArgumentsFromRegistersThenTheStack) {
    const uint32_t text_at = 0x80130000;
    recomp::copy_to_rdram(rdram, text_at, "ab", 3, "test");
    const auto sp = static_cast<uint32_t>(ctx.r29);
    const auto run = [&](const char* format, uint32_t a2, uint32_t a3, uint32_t fifth) {
        recomp::copy_to_rdram(rdram, format_at, format, std::strlen(format) + 1, "test");
        recomp::fill_rdram(rdram, buffer, 0xAA, 64, "test");
        // The MIPS convention keeps the first 16 stack bytes for the four register arguments, so
        // the fifth argument lies at sp + 16.
        recomp::store_u32(rdram, sp + 16, fifth);
        ctx.r4 = static_cast<int32_t>(buffer);
        ctx.r5 = static_cast<int32_t>(format_at);
        ctx.r6 = static_cast<int32_t>(a2);
        ctx.r7 = static_cast<int32_t>(a3);
        consolelib::print_into_buffer<core_at, sink_at>(rdram, &ctx);
        return static_cast<int32_t>(ctx.r2);
    };
    char want[64];
    int n = std::snprintf(want, sizeof want, "%d/%u/%d", 128, 7u, -5);
    EXPECT_EQ(run("%d/%u/%d", 128, 7, static_cast<uint32_t>(-5)), n);
    EXPECT_EQ(text(64).c_str(), std::string(want));
    // "128/7/-5" has 8 characters: the zero belongs at buffer + 8, and buffer + 9 must keep its
    // fill.
    EXPECT_EQ(recomp::load_u8(rdram, buffer + n), 0);
    EXPECT_EQ(recomp::load_u8(rdram, buffer + n + 1), 0xAA);
    n = std::snprintf(want, sizeof want, "[%4s|%-3x|%c]", "ab", 0xFu, 'Z');
    EXPECT_EQ(run("[%4s|%-3x|%c]", text_at, 0xF, 'Z'), n);
    EXPECT_EQ(text(64).c_str(), std::string(want));
    uint64_t bits = 0;
    const double half = 2.5;
    std::memcpy(&bits, &half, sizeof bits);
    n = std::snprintf(want, sizeof want, "%.2f", half);
    // The high word goes first, as on a big-endian machine: 2.5 is 0x4004000000000000, so a2 gets
    // 0x40040000 and a3 gets 0.
    EXPECT_EQ(run("%.2f", static_cast<uint32_t>(bits >> 32), static_cast<uint32_t>(bits), 0), n);
    EXPECT_EQ(text(64).c_str(), std::string(want));
}

TEST_F(BufferPrint, PrintIntoBufferStopsAtTheEndOfEmulatedMemory) {
    // Leaves four bytes: three characters and the zero.
    const uint32_t last = recomp::rdram_rw_end_vaddr - 4;
    recomp::copy_to_rdram(rdram, format_at, "abcdefgh", 9, "test");
    ctx.r4 = static_cast<int32_t>(last);
    ctx.r5 = static_cast<int32_t>(format_at);
    consolelib::print_into_buffer<core_at, sink_at>(rdram, &ctx);
    // The whole text is counted; only what fits is kept, ended with its zero.
    EXPECT_EQ(static_cast<int32_t>(ctx.r2), 8);
    char kept[4];
    recomp::copy_from_rdram(rdram, kept, last, 4, "test");
    EXPECT_EQ(std::string(kept, 4), std::string("abc\0", 4));
    // At the end itself not even the zero fits, so the call is fatal instead of cutting the text.
    ctx.r4 = static_cast<int32_t>(recomp::rdram_rw_end_vaddr);
    EXPECT_FATAL((consolelib::print_into_buffer<core_at, sink_at>(rdram, &ctx)), 1, "print_into_buffer");
}

class TableSine : public support::EmulatedMemoryTest {
protected:
    static constexpr uint32_t table = us::os::ram::sine_quarter_table;
    int32_t sins(uint32_t angle) {
        ctx.r4 = static_cast<int32_t>(angle);
        consolelib::sins<table>(rdram, &ctx);
        return static_cast<int32_t>(ctx.r2);
    }
};

// A full turn is 0x10000, and each of the 1024 entries covers 16 angle units. 0x3FF0 picks entry
// 1023, which holds 1023 * 3 + 1 = 3070. The second quarter runs backwards, so 0x4000 gives 3070
// again and 0x4010 gives entry 1022, 3067. From 0x8000 the sign flips, and 0x10010 wraps to
// 0x0010.
TEST_F(TableSine, QuartersMirrorAndNegateTheTable) {
    for (uint32_t i = 0; i < 1024; i++) {
        // No entry is zero, so the sign shows even at 0x8000, and neighbours differ by 3, so an
        // index off by one shows too.
        recomp::store_u16(rdram, table + 2 * i, static_cast<uint16_t>(i * 3 + 1));
    }
    const std::pair<uint32_t, int32_t> cases[] = {
        {0x0000, 1},     {0x000F, 1},      {0x0010, 4},      {0x3FF0, 3070},  {0x4000, 3070},  {0x4010, 3067},
        {0x7FFF, 1},     {0x8000, -1},     {0x8010, -4},     {0xC000, -3070}, {0xFFFF, -1},    {0x10010, 4},
    };
    for (const auto& [angle, want] : cases) {
        EXPECT_EQ(sins(angle), want) << std::hex << angle;
    }
}

TEST_F(TableSine, FollowsTheSineOverAFullTurn) {
    // Each entry holds the sine at the middle of its 16 units, hence i + 0.5; 2048 entries would
    // span half a turn.
    for (uint32_t i = 0; i < 1024; i++) {
        recomp::store_u16(rdram, table + 2 * i,
                          static_cast<uint16_t>(std::lround(32767.0 * std::sin((i + 0.5) * M_PI / 2048.0))));
    }
    // The step is odd, so the angles reach every offset within an entry.
    for (uint32_t angle = 0; angle < 0x10000; angle += 7) {
        const double want = 32767.0 * std::sin(angle * M_PI / 32768.0);
        // An angle lies at most 8 units from its entry's middle, about 25 in the result where the
        // sine is steepest. The limit of 60 allows that but not a lookup several entries away
        // there.
        EXPECT_NEAR(sins(angle), want, 60.0) << angle;
    }
}

} // namespace
