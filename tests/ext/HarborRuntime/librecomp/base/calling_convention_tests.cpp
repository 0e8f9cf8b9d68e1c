/*
 * Checks that typed arguments and results travel in the registers and stack words that the
 * console's calling convention assigns them. The compile-time assertions pin down the layout
 * alone. The tests then make typed calls to a stub placed at one routine address, which either
 * records the registers and stack words it was entered with or runs a body that reads and writes
 * them. The last two tests go below whole calls, to the stack words themselves and the check of
 * their bounds. State passes through the fixture's rdram and ctx, with sp in ctx.r29.
 */
#include <bit>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "librecomp/calling_convention.hpp"
#include "support/emulated_memory.hpp"
#include "support/routine_stub.hpp"

namespace {

using recomp::abi::layout_of;
using recomp::abi::place;
using recomp::abi::where;

// All three fields count, so a place must hold zero in the field it does not use: offset 0 for a
// register, register 0 for a stack word.
constexpr bool same(const place& a, const place& b) { return a.at == b.at && a.reg == b.reg && a.offset == b.offset; }
// Takes the console's register number: a0 to a3 are 4 to 7, so slot n of the first four is reg(4 +
// n).
constexpr place reg(uint8_t r) { return {where::int_reg, r, 0}; }
constexpr place freg(uint8_t f) { return {where::float_reg, f, 0}; }
constexpr place stack(uint16_t offset) { return {where::stack, 0, offset}; }

// Where the console puts each argument, worked out at compile time.
static_assert(same(layout_of<int32_t, float>().places[1], reg(5)), "a float after an integer goes in a1");
static_assert(same(layout_of<float, float>().places[1], freg(14)));
static_assert(same(layout_of<float, float, float>().places[2], reg(6)), "a third float goes in a2");
static_assert(same(layout_of<float, double>().places[1], freg(14)), "a double after a float still takes f14");
// The double fills slots 0 and 1 although it travels in a floating-point register, so a0 and a1
// are passed over.
static_assert(same(layout_of<double, int32_t>().places[1], reg(6)), "an integer after a double takes slot 2");
// Slot 1 is odd, so the double leaves a1 unused and starts at slot 2.
static_assert(same(layout_of<int32_t, double>().places[1], reg(6)), "a double takes an even pair: a2 and a3");
// Slot n lies at sp + 4n, so slot 4 is at 16; the 16 bytes below it belong to the four register
// slots.
static_assert(same(layout_of<int32_t, int32_t, int32_t, int32_t, int32_t>().places[4], stack(16)));
static_assert(same(layout_of<int32_t, int32_t, int32_t, double>().places[3], stack(16)), "the pair 4-5 is on the stack");
static_assert(same(layout_of<int32_t, int32_t, int32_t, int32_t, int32_t, double>().places[5], stack(24)),
              "slot 5 is skipped for the even pair 6-7");

class CallingConvention : public support::EmulatedMemoryTest {};

constexpr recomp::fn_addr callee{0x80021000};

TEST_F(CallingConvention, MixedSignaturesArePlacedAsTheConsolePlacesThem) {
    support::RoutineStub stub(callee);
    struct Case {
        std::string signature;
        std::function<void()> call;
        std::function<void(const support::RecordedCall&)> check;
    };
    const std::vector<Case> cases = {
        {"int, float",
         [&] { recomp::call(rdram, &ctx, callee, -3, 1.5f); },
         [](const support::RecordedCall& c) {
             EXPECT_EQ(c.arg(0), uint32_t(-3));
             EXPECT_EQ(c.arg(1), std::bit_cast<uint32_t>(1.5f)) << "the float's bits in a1";
             // This case runs first, so no earlier call in this test can have left 1.5 in f12.
             EXPECT_NE(c.ctx.f12.fl, 1.5f) << "not in f12";
             // The same record is decoded again by type, so the raw words and the typed reader
             // must agree on the layout.
             auto [i, f] = c.args<int32_t, float>();
             EXPECT_EQ(i, -3);
             EXPECT_EQ(f, 1.5f);
         }},
        {"float, double",
         [&] { recomp::call(rdram, &ctx, callee, 2.5f, -0.125); },
         [](const support::RecordedCall& c) {
             EXPECT_EQ(c.ctx.f12.fl, 2.5f);
             EXPECT_EQ(c.ctx.f14.d, -0.125);
             auto [f, d] = c.args<float, double>();
             EXPECT_EQ(f, 2.5f);
             EXPECT_EQ(d, -0.125);
         }},
        {"five integers",
         [&] { recomp::call(rdram, &ctx, callee, 1, 2, 3, 4, 5); },
         [](const support::RecordedCall& c) {
             for (unsigned i = 0; i < 5; i++) {
                 EXPECT_EQ(c.arg(i), i + 1) << "argument " << i;
             }
             // The loop's arg(4) and stack_args[0] are the same word, because stack_args begins
             // after the four register slots.
             EXPECT_EQ(c.stack_args[0], 5u) << "the fifth at sp + 16";
         }},
        {"int, double, float (stack)",
         [&] { recomp::call(rdram, &ctx, callee, 7, 3.0, 0.25f); },
         [](const support::RecordedCall& c) {
             // 3.0 is 0x4008000000000000, so a2 gets 0x40080000 and a3 gets 0. The integer has
             // slot 0, slot 1 is skipped, the double has slots 2 and 3, and the float falls to
             // slot 4 on the stack.
             const uint64_t bits = std::bit_cast<uint64_t>(3.0);
             EXPECT_EQ(c.arg(2), static_cast<uint32_t>(bits >> 32)) << "high word first in a2";
             EXPECT_EQ(c.arg(3), static_cast<uint32_t>(bits));
             EXPECT_EQ(c.arg(4), std::bit_cast<uint32_t>(0.25f));
             auto [i, d, f] = c.args<int32_t, double, float>();
             EXPECT_EQ(i, 7);
             EXPECT_EQ(d, 3.0);
             EXPECT_EQ(f, 0.25f);
         }},
        {"routine address, 64-bit word",
         [&] { recomp::call(rdram, &ctx, callee, recomp::fn_addr{0x80001234}, recomp::dword{0x1122334455667788}); },
         [](const support::RecordedCall& c) {
             // The address is one word in slot 0. The 64-bit word needs an even pair like a
             // double, so slot 1 is padding and is not checked.
             EXPECT_EQ(c.arg(0), 0x80001234u);
             EXPECT_EQ(c.arg(2), 0x11223344u);
             EXPECT_EQ(c.arg(3), 0x55667788u);
         }},
    };
    // The cases share one stub, whose records pile up in order, so case i is record i. The count
    // is asserted before indexing because a call that never reached the stub would leave no such
    // record.
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE(cases[i].signature);
        cases[i].call();
        ASSERT_EQ(stub.call_count(), i + 1);
        cases[i].check(stub.calls()[i]);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r29), support::test_stack_top) << "the call restores sp";
    }
}

TEST_F(CallingConvention, ResultsAreReadByTheirType) {
    // Every call writes both results. The float survives the integer write because the two kinds
    // of result have separate registers, and the type given to call picks which one is read.
    support::RoutineStub stub(callee, [](uint8_t*, recomp_context* c) {
        recomp::write_result(c, -2.75f);
        recomp::write_result(c, int16_t{-2});
    });
    EXPECT_EQ(recomp::call<float>(rdram, &ctx, callee), -2.75f);
    EXPECT_EQ(recomp::call<int32_t>(rdram, &ctx, callee), -2);
    EXPECT_EQ(ctx.r2, 0xFFFFFFFFFFFFFFFEull) << "v0 sign-extended";
    // The register still holds the sign-extended -2; reading it as uint16_t cuts it to 16 bits,
    // giving 65534 and not a negative number.
    EXPECT_EQ(recomp::call<uint16_t>(rdram, &ctx, callee), 0xFFFEu) << "a narrow result keeps v0's low bits";
}

TEST_F(CallingConvention, ARoutineReadsItsArgumentsWhereTheCallerPutThem) {
    // The same placement both ways: what a typed call writes, a typed read gets back.
    support::RoutineStub stub(callee, [](uint8_t* r, recomp_context* c) {
        auto [a, b, x, y, e, f] = recomp::read_args<uint8_t, int16_t, float, uint32_t, int32_t, float>(r, c);
        recomp::write_result(c, static_cast<float>(a + b + e) + x * static_cast<float>(y) + f);
    });
    // The caller passes wider values than the routine reads: 0x1FF is cut to 255 as uint8_t, and
    // 0x18000 to -32768 as int16_t. The sum is 255 - 32768 - 100 + 0.5 * 4 + 0.125 = -32610.875,
    // which a float holds exactly. The last two arguments take slots 4 and 5, so the stack is read
    // too.
    EXPECT_EQ(recomp::call<float>(rdram, &ctx, callee, 0x1FF, 0x18000, 0.5f, 4u, -100, 0.125f),
              static_cast<float>(0xFF - 0x8000 - 100) + 2.0f + 0.125f);
}

// Stack words are written and read through one host pointer when they all lie in memory, and
// through an address each otherwise: both reach the same words, up to the last word of memory.
TEST_F(CallingConvention, StackWordsLandAtTheirConsoleAddressesUpToTheEndOfMemory) {
    using recomp::abi::read;
    using recomp::abi::read_by_address;
    using recomp::abi::write;
    const auto seq = std::index_sequence_for<int32_t, int32_t, int32_t, int32_t, uint32_t, double, recomp::dword>{};
    // Slots 0-3 in registers, then the word at sp + 16, a pair at sp + 24 and one at sp + 32.
    for (const uint32_t sp : {0x80300000u, 0x9FFFFFD8u}) {
        SCOPED_TRACE(testing::Message() << std::hex << "sp " << sp);
        write(rdram, &ctx, sp, seq, 1, 2, 3, 4, 0xCAFEF00Du, -0.375, recomp::dword{0x0102030405060708ull});
        EXPECT_EQ(recomp::load_u32(rdram, sp + 16), 0xCAFEF00Du);
        EXPECT_EQ(recomp::load_u64(rdram, sp + 24), std::bit_cast<uint64_t>(-0.375)) << "high word first";
        EXPECT_EQ(recomp::load_u32(rdram, sp + 32), 0x01020304u);
        EXPECT_EQ(recomp::load_u32(rdram, sp + 36), 0x05060708u);
        // write takes sp as a parameter, but both readers take it from the context, so r29 must be
        // set before they run. It holds the address sign-extended to 64 bits.
        ctx.r29 = recomp::sext64(sp);
        const auto pointer_read = read<int32_t, int32_t, int32_t, int32_t, uint32_t, double, recomp::dword>(rdram, &ctx, seq);
        const auto address_read =
            read_by_address<int32_t, int32_t, int32_t, int32_t, uint32_t, double, recomp::dword>(rdram, &ctx, seq);
        EXPECT_EQ(std::get<3>(pointer_read), 4);
        EXPECT_EQ(std::get<4>(pointer_read), 0xCAFEF00Du);
        EXPECT_EQ(std::get<5>(pointer_read), -0.375);
        EXPECT_EQ(std::get<6>(pointer_read).value, 0x0102030405060708ull);
        EXPECT_EQ(std::get<4>(address_read), 0xCAFEF00Du);
        EXPECT_EQ(std::get<5>(address_read), -0.375);
        EXPECT_EQ(std::get<6>(address_read).value, 0x0102030405060708ull);
    }
    ctx.r29 = recomp::sext64(support::test_stack_top);
}

// Whether a routine's stack words all lie in memory: from the first word of memory to its last,
// and always for arguments that fit the four registers.
TEST_F(CallingConvention, StackArgumentsInMemoryEndAtTheLastWordOfMemory) {
    struct sp_case {
        uint32_t sp;
        bool seven_words_in; // int, int, int, int, then a word, a pair and a pair up to sp + 40
    };
    // What counts is the range from sp + 16 to sp + 40, not sp itself. 0x7FFFFFF0 passes because
    // its first stack word is at 0x80000000, while 0x7FFFFFEC starts one word too low. 0x9FFFFFDC
    // would end at 0xA0000004, one word too far.
    const sp_case cases[] = {
        {0x80300000u, true},  {0x9FFFFFD8u, true},  {0x9FFFFFDCu, false},
        {0xA0000000u, false}, {0x7FFFFFF0u, true},  {0x7FFFFFECu, false},
    };
    for (const sp_case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "sp " << c.sp);
        ctx.r29 = recomp::sext64(c.sp);
        // The extra parentheses keep the macro from splitting its argument at the template's
        // commas.
        EXPECT_EQ((recomp::stack_args_in_memory<int32_t, int32_t, int32_t, int32_t, uint32_t, double, recomp::dword>(&ctx)),
                  c.seven_words_in);
        EXPECT_TRUE((recomp::stack_args_in_memory<int32_t, float, uint32_t, int32_t>(&ctx)));
    }
    ctx.r29 = recomp::sext64(support::test_stack_top);
}

} // namespace
