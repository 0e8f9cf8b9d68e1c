/*
 * Exercises the game's text output from both ends: the sink that stores text in a ring buffer on a
 * development cartridge, and the formatter that turns a format string and an argument area into
 * pieces of text. One fixture backs the cartridge with a host map, serving reads through a stub
 * and writes through a game hook. The other gives the formatter an output routine of its own and
 * joins the pieces, so that results can be compared with the host's snprintf. The last test runs
 * both halves together and reads the printed text back out of the ring.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/memory.hpp"
#include "support/fatal.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t text_at = 0x80300000;
constexpr uint32_t format_at = 0x80301000;
constexpr uint32_t args_at = 0x80302000;
constexpr uint32_t string_at = 0x80303000;

// The development cartridge: its words by cartridge address, and every write made.
std::map<uint32_t, uint32_t>* g_device;
// The write hook cannot capture the fixture, so it reaches the maps through these pointers, which
// are set only while a DebugPrint object lives.
std::vector<std::pair<uint32_t, uint32_t>>* g_writes;

class DebugPrint : public GameTest {
protected:
    DebugPrint() {
        g_device = &device;
        g_writes = &writes;
        // The hook setting outlives the fixture, so the previous one is kept for the destructor to
        // put back.
        previous_write_ = recomp::game_hook(recomp::GameHook::pi_write_io);
        recomp::set_game_hook(recomp::GameHook::pi_write_io, [](uint8_t*, recomp_context* c) {
            const auto at = static_cast<uint32_t>(c->r4);
            const auto v = static_cast<uint32_t>(c->r5);
            g_writes->push_back({at, v});
            (*g_device)[at] = v;
            // r2 is the MIPS result register; 0 reports success to the caller.
            c->r2 = 0;
        });
    }
    ~DebugPrint() override {
        recomp::set_game_hook(recomp::GameHook::pi_write_io, previous_write_);
        g_device = nullptr;
        g_writes = nullptr;
    }

    // Makes the cartridge detectable and places both ring positions. Without the magic word the
    // sink gives up after a single read, as NoDeviceNoWrite checks.
    void present(uint32_t read_pos, uint32_t write_pos) {
        device[ram::print_device_magic] = ram::print_device_present;
        device[ram::print_device_read_pos] = read_pos;
        device[ram::print_device_write_pos] = write_pos;
    }
    // Takes the arguments of a formatter output routine: a passed-along value, the text and its
    // length. The result is 1 even without a device, and a nonzero result is what lets the
    // formatter carry on.
    uint32_t sink(std::string_view text) {
        put_bytes(text_at, text);
        return run(fn::debug_print_sink, 0u, text_at, static_cast<uint32_t>(text.size()));
    }
    // The buffer's byte at position p.
    uint8_t stored(uint32_t p) {
        // Position 0 is the top byte of the first word. Position 6 lies in the word at +4, and the
        // shift 24 - 8 * 2 = 8 brings its third byte down.
        const uint32_t word = device[ram::print_device_buffer + (p & ~3u)];
        return static_cast<uint8_t>(word >> (24 - 8 * (p & 3)));
    }

    std::map<uint32_t, uint32_t> device;
    std::vector<std::pair<uint32_t, uint32_t>> writes;
    recomp_func_t* previous_write_;
    // r4 holds the cartridge address and r5 the emulated address that receives the word. A word
    // that was never set reads as 0.
    support::RoutineStub read{fn::pi_read_io, [](uint8_t* r, recomp_context* c) {
                                  const auto at = static_cast<uint32_t>(c->r4);
                                  const auto found = g_device->find(at);
                                  recomp::store_u32(r, static_cast<uint32_t>(c->r5),
                                                    found == g_device->end() ? 0 : found->second);
                                  c->r2 = 0;
                              }};
    support::FatalThrowScope fatal_;
};

TEST_F(DebugPrint, NoDeviceNoWrite) {
    EXPECT_EQ(sink("hello"), 1u);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(read.call_count(), 1u);
}

TEST_F(DebugPrint, TextGoesIntoTheRingByteLanesFromTheTop) {
    // Writing starts at byte 6, so the word at +4 must keep its upper half 0x1122 and take 'a' and
    // 'b' (0x61, 0x62) below it. 'c' then opens the next word at its top byte.
    present(0, 6);
    device[ram::print_device_buffer + 4] = 0x11223344;
    EXPECT_EQ(sink("abc"), 1u);
    EXPECT_EQ(device[ram::print_device_buffer + 4], 0x1122'6162u);
    EXPECT_EQ(device[ram::print_device_buffer + 8], 0x6300'0000u);
    EXPECT_EQ(device[ram::print_device_write_pos], 9u);
}

TEST_F(DebugPrint, RoomCases) {
    struct row {
        uint32_t read_pos, write_pos, n;
        bool written;
    };
    // The ring holds 0xFFE0 bytes. From 0xFFD0 a text of 0x1A bytes ends at 0xFFEA, which wraps to
    // 10, exactly the reader; one byte more would end at 11 and is refused. In the last row the
    // reader at 0xFFD8 sits between the writer and the end of the ring, so the text would run over
    // it before wrapping.
    const row rows[] = {
        {0, 0, 10, true},            // empty buffer
        {100, 50, 50, true},         // ends exactly at the reader
        {100, 50, 51, false},        // would pass the reader: dropped whole
        {10, 0xFFD0, 0x18, true},    // wraps and stops before the reader
        {10, 0xFFD0, 0x1A, true},    // wraps and ends at the reader
        {10, 0xFFD0, 0x1B, false},   // wraps one byte past the reader
        {10, 0xFFD0, 0x30, false},   // wraps past the reader
        {0xFFD8, 0xFFD0, 0x20, false}, // reader ahead of the writer on a wrapping text
    };
    for (const row& c : rows) {
        // Words left by an earlier row could satisfy the check on the last stored byte. Clearing
        // also removes the magic word, so present() has to follow.
        device.clear();
        writes.clear();
        present(c.read_pos, c.write_pos);
        sink(std::string(c.n, 'x'));
        EXPECT_EQ(!writes.empty(), c.written) << c.read_pos << " " << c.write_pos << " " << c.n;
        if (c.written) {
            const uint32_t end = (c.write_pos + c.n) % 0xFFE0;
            EXPECT_EQ(device[ram::print_device_write_pos], end);
            // Adding the ring size before subtracting 1 keeps the unsigned position in range for
            // an end of 0.
            EXPECT_EQ(stored((end + 0xFFE0 - 1) % 0xFFE0), 'x');
        }
    }
}

TEST_F(DebugPrint, ZeroBytesAreSkipped) {
    present(0, 0);
    // The explicit length keeps both embedded zero bytes in the string, so four bytes go in and
    // the write position moves by two.
    sink(std::string("a\0\0b", 4));
    EXPECT_EQ(device[ram::print_device_write_pos], 2u);
    EXPECT_EQ(stored(0), 'a');
    EXPECT_EQ(stored(1), 'b');
}

// The formatted-output core, fed from an emulated argument area and collected by an output
// routine of the test.
class FormatOutput : public GameTest {
protected:
    static constexpr uint32_t collector = 0x80500000;
    FormatOutput() {
        sink.does([this](uint8_t* r, recomp_context* c) {
            const auto text = static_cast<uint32_t>(c->r5);
            const auto n = static_cast<uint32_t>(c->r6);
            pieces.push_back(n);
            for (uint32_t i = 0; i < n; i++) {
                collected.push_back(static_cast<char>(recomp::load_u8(r, text + i)));
            }
            // A nonzero result, here the argument handed back, asks for more text and 0 stops the
            // formatter. The current piece is already counted, so stop_after = 1 refuses right
            // after the first piece, while 0 never stops.
            recomp::write_result(c, stop_after == 0 || pieces.size() < stop_after ? static_cast<uint32_t>(c->r4) : 0u);
        });
    }

    int32_t format(const std::string& f, const std::vector<uint32_t>& words) {
        collected.clear();
        pieces.clear();
        // size() + 1 takes along the terminator that c_str() guarantees; the formatter finds the
        // end of the format by it.
        put_bytes(format_at, std::string_view(f.c_str(), f.size() + 1));
        for (size_t i = 0; i < words.size(); i++) {
            put_u32(args_at + 4 * static_cast<uint32_t>(i), words[i]);
        }
        return run<int32_t>(fn::format_output, collector, 0x1234u, format_at, args_at);
    }

    std::string collected;
    std::vector<uint32_t> pieces;
    size_t stop_after = 0;
    support::RoutineStub sink{recomp::fn_addr{collector}};
    support::FatalThrowScope fatal_;
};

// High half of the double's bit pattern, which the big-endian console keeps in the first of its
// two words. The shift works on the value, so host byte order does not matter: 0.5 gives
// 0x3FE00000 here and 0 from lo().
uint32_t hi(double d) {
    uint64_t b;
    std::memcpy(&b, &d, 8);
    return static_cast<uint32_t>(b >> 32);
}
uint32_t lo(double d) {
    uint64_t b;
    std::memcpy(&b, &d, 8);
    return static_cast<uint32_t>(b);
}

std::string host(const char* f, auto... v) {
    char buf[512];
    std::snprintf(buf, sizeof buf, f, v...);
    return buf;
}

TEST_F(FormatOutput, AgreesWithTheHostFormatter) {
    struct row {
        const char* format;
        std::vector<uint32_t> words;
        std::string expected;
    };
    put_bytes(string_at, std::string_view("kick-off\0", 9));
    // Each list of words is the argument area, slot by slot. Narrow values still fill a word and
    // the formatter has to cut them down: 0x12348001 prints as -32767 with %hd, and 0x121 as '!'
    // with %c. Literal results stand where a host may differ, as with the width of long or the
    // look of %p.
    const std::vector<row> rows = {
        {"plain text", {}, "plain text"},
        {"%d|%i|%u", {0xFFFFFFFF, 42, 0xFFFFFFFF}, host("%d|%i|%u", -1, 42, 4294967295u)},
        {"%5d|%-5d|%05d|%+d|% d", {7, 7, 7, 7, 7}, host("%5d|%-5d|%05d|%+d|% d", 7, 7, 7, 7, 7)},
        {"%x|%X|%#x|%o|%#o|%08x", {0xBEEF, 0xBEEF, 0xBEEF, 8, 8, 0x1F}, host("%x|%X|%#x|%o|%#o|%08x", 0xBEEF, 0xBEEF, 0xBEEF, 8, 8, 0x1F)},
        {"%hd|%hu|%hhx", {0x12348001, 0x12348001, 0x1FF}, host("%hd|%hu|%hhx", short(-32767), 32769u, 0xFFu)},
        {"%ld|%lx", {0xFFFFFFFE, 0xFFFFFFFE}, "-2|fffffffe"},
        // 64-bit values start on an 8-byte boundary: the word after 1 is padding.
        {"%d %lld", {1, 0xDEAD, 0x00000001, 0x00000000}, "1 4294967296"},
        {"%llx|%llu", {0x89ABCDEF, 0x01234567, 0xFFFFFFFF, 0xFFFFFFFF}, "89abcdef01234567|18446744073709551615"},
        {"%c%c%c", {'o', 'k', 0x121}, "ok!"},
        {"[%s] [%10s] [%-10s] [%.4s]", {string_at, string_at, string_at, string_at},
         host("[%s] [%10s] [%-10s] [%.4s]", "kick-off", "kick-off", "kick-off", "kick-off")},
        {"%*d|%-*d|%.*d|%*d", {6, 42, 6, 42, 4, 42, static_cast<uint32_t>(-6), 42},
         host("%*d|%-*d|%.*d|%*d", 6, 42, 6, 42, 4, 42, -6, 42)},
        {"%p", {0x80012345}, "80012345"},
        {"100%%", {}, "100%"},
        {"%f|%.2f|%e|%g|%10.3E|%G", {hi(3.14159), lo(3.14159), hi(-2.5), lo(-2.5), hi(12345.678), lo(12345.678),
                                     hi(0.0001), lo(0.0001), hi(1e10), lo(1e10), hi(1e-10), lo(1e-10)},
         host("%f|%.2f|%e|%g|%10.3E|%G", 3.14159, -2.5, 12345.678, 0.0001, 1e10, 1e-10)},
        {"%d then %f", {3, 0, hi(0.5), lo(0.5)}, host("%d then %f", 3, 0.5)},
        {"%q and %5k", {}, "%q and %5k"},
        {"ends with %", {}, "ends with %"},
    };
    for (const row& c : rows) {
        const int32_t n = format(c.format, c.words);
        EXPECT_EQ(collected, c.expected) << c.format;
        EXPECT_EQ(n, static_cast<int32_t>(c.expected.size())) << c.format;
    }
    // Every call received the argument handed in.
    EXPECT_EQ(sink.calls()[0].arg(0), 0x1234u);
}

TEST_F(FormatOutput, LongTextGoesInPiecesAndStopsWhenTheOutputSaysSo) {
    const std::string long_text(300, 'z');
    EXPECT_EQ(format(long_text, {}), 300);
    EXPECT_EQ(collected, long_text);
    // Literal text leaves in pieces of at most 128 bytes: 300 = 128 + 128 + 44.
    EXPECT_EQ(pieces, (std::vector<uint32_t>{128, 128, 44}));
    const uint32_t buffer = sink.calls()[0].arg(1);
    const auto sp = static_cast<uint32_t>(ctx.r29);
    // The stack grows downwards, so the formatter's frame lies just below the caller's stack
    // pointer; the 128 bytes must end at or under it and begin less than 4096 bytes down.
    EXPECT_TRUE(buffer + 128 <= sp && buffer + 4096 > sp) << "the pieces come from the emulated stack";

    stop_after = 1;
    EXPECT_EQ(format(long_text, {}), -1);
    EXPECT_EQ(pieces.size(), 1u);
}

TEST_F(FormatOutput, FormatOrStringPastMemoryEnds) {
    // A format whose last byte is the last byte of emulated memory, with no terminator.
    const uint32_t last = recomp::rdram_rw_end_vaddr - 3;
    put_bytes(last, "abc");
    EXPECT_FATAL(run(fn::format_output, collector, 0u, last, args_at), 1, "format_output");
    put_bytes(format_at, std::string_view("%s\0", 3));
    // This format is terminated, but its string argument points below 0x80000000, where emulated
    // memory begins, so reading the string is what must end the run.
    put_u32(args_at, 0x7FFFFFF0);
    EXPECT_FATAL(run(fn::format_output, collector, 0u, format_at, args_at), 1, "format_output");
}

TEST_F(DebugPrint, PrintFormattedReachesTheSinkWithItsArguments) {
    present(0, 0);
    put_bytes(format_at, std::string_view("n=%d %s\0", 8));
    put_bytes(string_at, std::string_view("ok\0", 3));
    run(fn::print_formatted, format_at, 12u, string_at);
    std::string out;
    // Both positions started at 0, so the write position is also the length of the text.
    for (uint32_t p = 0; p < device[ram::print_device_write_pos]; p++) {
        out.push_back(static_cast<char>(stored(p)));
    }
    EXPECT_EQ(out, "n=12 ok");
    for (const auto f : {fn::debug_print_a, fn::debug_print_b}) {
        present(0, 0);
        run(f, format_at, 5u, string_at);
        // "n=5 ok" has six characters, and present() moved the write position back to 0 for each
        // routine.
        EXPECT_EQ(device[ram::print_device_write_pos], 6u);
    }
    run(fn::empty_debug_routine_a);
    run(fn::empty_debug_routine_b);
}

} // namespace
