/*
 * Checks the float sine and cosine against double-precision results, then drives the
 * register-level routines and the matrix conversion through an emulated context and memory. The
 * register tests compare with the float functions, so they show where arguments and results go
 * rather than how accurate they are. The 16-bit cosine calls the sine at a fixed address, where a
 * stub records the argument and returns it in altered form.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>

#include "consolelib/matrix.hpp"
#include "consolelib/trig.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "support/emulated_memory.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/os.hpp"

namespace {

// Distance in representable floats.
int64_t ulps(float a, float b) {
    // Maps the bits to integers in the order of the floats, so neighbouring floats differ by 1.
    // Negative floats count down from zero: 0x80000001 becomes -1, and -0.0 and 0.0 both become 0.
    // NaN has no place in this order.
    auto key = [](float f) {
        const auto u = static_cast<int64_t>(std::bit_cast<uint32_t>(f));
        return u & 0x80000000 ? 0x80000000 - u : u;
    };
    return std::llabs(key(a) - key(b));
}

TEST(ConsoleTrig, SineAndCosineWithinOneUlpOfTheDoubleResult) {
    std::mt19937 rng(1);
    // Several values lie next to multiples of pi/2, where one result is almost zero and a small
    // error in reducing the argument costs many ulps; 355 is close to 113 pi and 207986 to 66204
    // pi.
    std::vector<float> xs = {0.0f, -0.0f, 1e-30f, 1e-7f, 0.5f, 0.7853982f, 1.5707964f, 3.1415927f, 4.712389f,
                             6.2831855f, 100.0f, 12345.678f, 1e6f, -1e6f, 710.0f, 355.0f, 2.0f * 103993.0f};
    for (float scale : {1.0f, 10.0f, 1000.0f, 1e6f}) {
        std::uniform_real_distribution<float> d(-scale, scale);
        for (int i = 0; i < 20000; i++) {
            xs.push_back(d(rng));
        }
    }
    for (float x : xs) {
        ASSERT_LE(ulps(consolelib::sine_f32(x), static_cast<float>(std::sin(double(x)))), 1) << x;
        ASSERT_LE(ulps(consolelib::cosine_f32(x), static_cast<float>(std::cos(double(x)))), 1) << x;
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(consolelib::sine_f32(-0.0f)), 0x80000000u) << "the sign of zero is kept";
    EXPECT_EQ(consolelib::cosine_f32(0.0f), 1.0f);
    for (float x : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
        EXPECT_TRUE(std::isnan(consolelib::sine_f32(x)));
        EXPECT_TRUE(std::isnan(consolelib::cosine_f32(x)));
    }
    // Huge arguments give a value in range, the same on every host.
    EXPECT_LE(std::fabs(consolelib::sine_f32(3e38f)), 1.0f);
}

class ConsoleTrigRoutines : public support::EmulatedMemoryTest {};

TEST_F(ConsoleTrigRoutines, RegisterPlacementAndTheSixteenBitCosine) {
    ctx.f12.fl = 0.5f;
    consolelib::sinf(rdram, &ctx);
    EXPECT_EQ(ctx.f0.fl, consolelib::sine_f32(0.5f));
    ctx.f12.fl = 0.5f;
    consolelib::cosf(rdram, &ctx);
    EXPECT_EQ(ctx.f0.fl, consolelib::cosine_f32(0.5f));

    constexpr uint32_t sine_addr = us::os::fn::sins.addr.vram;
    support::RoutineStub sins(recomp::fn_addr{sine_addr}, [](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<int32_t>(static_cast<uint32_t>(c->r4) | 0xFFFF0000u); // echo, sign-extended
    });
    struct Case {
        uint32_t a0, passed;
    };
    // The cosine is the sine a quarter turn (0x4000) on, wrapped to 16 bits: 0xC000 gives 0, and
    // 0x12345678 drops its upper half and gives 0x5678 + 0x4000 = 0x9678. The stub sets the upper
    // half of r2, so for 0x4000 the routine must itself extend the halfword to get a positive v0.
    for (const Case& c : {Case{0, 0x4000}, Case{0xC000, 0}, Case{0xFFFF, 0x3FFF}, Case{0x12345678, 0x9678}}) {
        ctx.r4 = static_cast<int32_t>(c.a0);
        consolelib::coss<sine_addr>(rdram, &ctx);
        ASSERT_EQ(static_cast<uint32_t>(sins.calls().back().ctx.r4), c.passed);
        EXPECT_EQ(ctx.r2, static_cast<int16_t>(c.passed)) << "v0 is the sine's signed halfword";
    }
}

TEST_F(ConsoleTrigRoutines, FixedMatrixToFloatIsExact) {
    constexpr uint32_t fixed = 0x80200000, out = 0x80200040;
    const int32_t words[16] = {65536, 0, -65536, 1, -1, 0x7FFFFFFF, INT32_MIN, 32768, -32768, 123456789, 3, 5, 7, 9, 11, 13};
    for (int i = 0; i < 16; i++) {
        // The fixed-point matrix keeps its 16 integer halves in the first 32 bytes and its 16
        // fractions in the next 32: 123456789 is 0x075BCD15, stored as 0x075B and 0xCD15.
        recomp::store_u16(rdram, fixed + 2 * i, static_cast<uint16_t>(static_cast<uint32_t>(words[i]) >> 16));
        recomp::store_u16(rdram, fixed + 32 + 2 * i, static_cast<uint16_t>(words[i]));
    }
    ctx.r4 = static_cast<int32_t>(out);
    ctx.r5 = static_cast<int32_t>(fixed);
    consolelib::fixed_matrix_to_float(rdram, &ctx);
    for (int i = 0; i < 16; i++) {
        // The quotient is exact in double, so the cast rounds once; 0x7FFFFFFF has too many bits
        // for a float and becomes 32768.
        EXPECT_EQ(recomp::load_f32(rdram, out + 4 * i), static_cast<float>(words[i] / 65536.0)) << i;
    }
    EXPECT_EQ(recomp::load_f32(rdram, out + 12), 1.0f / 65536);
    EXPECT_EQ(recomp::load_f32(rdram, out + 16), -1.0f / 65536);
    ctx.r4 = 0x9FFFFFF0;
    EXPECT_FATAL(consolelib::fixed_matrix_to_float(rdram, &ctx), 1, "fixed_matrix_to_float");
}

} // namespace
