/*
 * Checks the processor behaviour that translated code depends on: how traps end the program, how
 * the status register selects the storage of the odd float registers, and what division,
 * truncation and sign extension give at the edges of their ranges. Fatal ends arrive here as
 * exceptions, so a test can inspect one and go on. The status test works on one ctx, and each
 * write starts from the state the previous one left.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "librecomp/mips.hpp"
#include "support/emulated_memory.hpp"

namespace {

using support::EmulatedMemoryTest;

class TrapTest : public EmulatedMemoryTest {};

TEST_F(TrapTest, TrapsOfTranslatedCodeEndOnStandardOutputWithStatusOne) {
    auto expect_stdout_fatal = [](auto&& trap, const std::string& message) {
        try {
            trap();
            ADD_FAILURE() << "no fatal end for " << message;
        } catch (const support::FatalError& e) {
            EXPECT_EQ(e.status, 1);
            EXPECT_EQ(e.stream, recomp::FatalStream::standard_output);
            EXPECT_EQ(e.message, message);
        }
    };
    expect_stdout_fatal([] { recomp::switch_error("func_80012345", 0x80012360, 0x8009A000); },
                        "Switch-case out of bounds in func_80012345 at 0x80012360 for jump table at 0x8009A000\n");
    expect_stdout_fatal([] { recomp::do_break(0x80001234); }, "Encountered break at original vram 0x80001234\n");
    expect_stdout_fatal([this] { recomp::cop0_status_write(&ctx, 0x1); },
                        "Unhandled status register bits changed: 0x00000001\n");
    expect_stdout_fatal([] { recomp::div_s32(5, 0, 0x80005000); }, "Encountered break at original vram 0x80005000\n");
}

TEST_F(TrapTest, StatusWriteSwitchesTheOddFloatRegisters) {
    auto odd_offset = [this] { return reinterpret_cast<uint8_t*>(ctx.f_odd) - reinterpret_cast<uint8_t*>(&ctx); };
    ctx.f0.u32h = 0x11111111;
    ctx.f1.u32l = 0x22222222;
    // While bit 0x04000000 is clear, odd register 1 is the high word of f0. Once it is set, the
    // register is the low word of f1, and f_odd points 4 bytes further on, at 264 instead of 260.
    EXPECT_EQ(recomp::odd_float_word(&ctx, 1), 0x11111111u);

    recomp::cop0_status_write(&ctx, 0x04000000);
    EXPECT_EQ(odd_offset(), 264);
    EXPECT_EQ(ctx.mips3_float_mode, 1);
    EXPECT_EQ(recomp::cop0_status_read(&ctx), 0x04000000u);
    EXPECT_EQ(recomp::odd_float_word(&ctx, 1), 0x22222222u);

    recomp::cop0_status_write(&ctx, 0x04000000);
    EXPECT_EQ(odd_offset(), 264) << "rewriting the same value changes nothing";

    recomp::cop0_status_write(&ctx, 0);
    EXPECT_EQ(odd_offset(), 260);
    EXPECT_EQ(ctx.mips3_float_mode, 0);

    // FR switches before the other bits stop the program.
    EXPECT_FATAL(recomp::cop0_status_write(&ctx, 0x24000000), 1, "Unhandled status register bits changed: 0x20000000");
    // Going from 0 to 0x24000000 changes two bits: 0x04000000 is handled, and only 0x20000000 is
    // left to report.
    EXPECT_EQ(odd_offset(), 264);
}

TEST(ConsoleArithmetic, DivisionBreaksWhereTheGamesCompilerPutsABreak) {
    support::FatalThrowScope fatal;
    EXPECT_EQ(recomp::div_s32(-7, 2, 0), -3);
    EXPECT_EQ(recomp::rem_s32(-7, 2, 0), -1);
    EXPECT_EQ(recomp::div_s32(INT32_MIN, 1, 0), INT32_MIN);
    EXPECT_EQ(recomp::div_u32(0xFFFFFFFF, 2, 0), 0x7FFFFFFFu);
    // The divisor counts as unsigned; read as -1 it would leave a remainder of 0 instead of 7.
    EXPECT_EQ(recomp::rem_u32(7, 0xFFFFFFFF, 0), 7u);
    // The quotient 2147483648 does not fit in 32 signed bits, so this pair breaks just as a zero
    // divisor does.
    EXPECT_FATAL(recomp::div_s32(INT32_MIN, -1, 0x80000A00), 1, "0x80000A00");
    EXPECT_FATAL(recomp::rem_s32(INT32_MIN, -1, 0x80000A04), 1, "0x80000A04");
    EXPECT_FATAL(recomp::rem_s32(1, 0, 0x80000A08), 1, "0x80000A08");
    EXPECT_FATAL(recomp::div_u32(1, 0, 0x80000A0C), 1, "0x80000A0C");
    EXPECT_FATAL(recomp::rem_u32(1, 0, 0x80000A10), 1, "0x80000A10");
}

TEST(ConsoleArithmetic, TruncationGivesTheProcessorsResultOutOfRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        int32_t w;
        uint32_t u;
    };
    // trunc_w gives INT32_MAX for whatever does not fit, negative values and NaN included. The u
    // column equals signed truncation below 2^31; from there up it is the truncation of the value
    // less 2^31, with the top bit set: 4294967295.5 gives 2147483647 and then 0xFFFFFFFF.
    const Case cases[] = {
        {1.9, 1, 1},
        {-1.9, -1, 0xFFFFFFFF},
        {2147483647.9, INT32_MAX, 0x7FFFFFFF},
        {-2147483648.9, INT32_MIN, 0x80000000},
        {2147483648.0, INT32_MAX, 0x80000000},
        {-2147483649.0, INT32_MAX, 0x7FFFFFFF},
        {4294967295.5, INT32_MAX, 0xFFFFFFFF},
        {4294967296.0, INT32_MAX, 0xFFFFFFFF},
        {nan, INT32_MAX, 0x7FFFFFFF},
        {inf, INT32_MAX, 0xFFFFFFFF},
        {-inf, INT32_MAX, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(recomp::trunc_w(c.in), c.w);
        EXPECT_EQ(recomp::trunc_u32(c.in), c.u);
    }
    EXPECT_EQ(recomp::trunc_w(-2147483648.0f), INT32_MIN);
    // A float cannot hold 2147483647, which rounds up to 2147483648, so testing for "at most
    // INT32_MAX" in float would let this value through.
    EXPECT_EQ(recomp::trunc_w(2147483648.0f), INT32_MAX);
    EXPECT_EQ(recomp::trunc_w(-0.75f), 0);
    EXPECT_EQ(recomp::trunc_l(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(recomp::trunc_l(9223372036854775808.0), INT64_MAX);
    EXPECT_EQ(recomp::trunc_l(nan), INT64_MAX);
    EXPECT_EQ(recomp::trunc_l(-3.5f), -3);
}

TEST(ConsoleArithmetic, SignExtension) {
    EXPECT_EQ(recomp::sext64(0x80000000u), 0xFFFFFFFF80000000ull);
    EXPECT_EQ(recomp::sext64(0x7FFFFFFFu), 0x7FFFFFFFull);
    // Only the low 16 bits count: 0x12348000 is cut to 0x8000, which is -32768.
    EXPECT_EQ(recomp::sext16(0x12348000u), -32768);
    EXPECT_EQ(recomp::sext16(0x7FFFu), 0x7FFF);
    EXPECT_EQ(recomp::sext8(0x180u), -128);
}

} // namespace
