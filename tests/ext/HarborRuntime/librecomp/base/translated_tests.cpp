/*
 * Checks how native code that stands in for game routines takes arguments, opens emulated stack
 * frames, calls other routines and returns typed results. Calls go by routine address to a
 * registered function or a stub, and arguments and results travel through the shared context and
 * emulated memory. Each frame lowers r29 while it is open and gives the space back when it closes,
 * so frames must close in reverse order.
 */
#include <gtest/gtest.h>

#include "librecomp/translated.hpp"
#include "support/emulated_memory.hpp"
#include "support/routine_stub.hpp"

namespace {

class DispatcherTest : public support::EmulatedMemoryTest {};

// A routine of the game's shape that passes the address of a local to its callee, the way
// translated code must: the local lives in an emulated stack frame.
constexpr recomp::fn_addr callee{0x80020000};
constexpr recomp::fn_addr caller_routine{0x80020100};

void caller(uint8_t* rdram, recomp_context* ctx) {
    const int32_t seed = recomp::arg_s32(ctx, 0);
    // The sixth argument lies on the stack and is found through r29, so it is read before the
    // frame below moves that register.
    const uint32_t sixth = recomp::arg_u32(rdram, ctx, 5);
    recomp::StackFrame frame(ctx, 12);
    recomp::store_u32(rdram, frame.addr(8), static_cast<uint32_t>(seed));
    // The callee gets an emulated address, since it can reach only emulated memory, and changes
    // the local in place; the local is therefore loaded again after the call.
    const int32_t r = recomp::call<int32_t>(rdram, ctx, callee, frame.addr(8));
    recomp::ret_s32(ctx, r + static_cast<int32_t>(recomp::load_u32(rdram, frame.addr(8))) + static_cast<int32_t>(sixth));
}

TEST_F(DispatcherTest, LocalsPassedByAddressLiveInTheEmulatedStack) {
    support::RoutineStub stub(callee, [](uint8_t* rdram, recomp_context* ctx) {
        const uint32_t p = recomp::arg_u32(ctx, 0);
        recomp::store_u32(rdram, p, recomp::load_u32(rdram, p) * 10);
        recomp::ret_s32(ctx, -1);
    });
    recomp::add_function(static_cast<int32_t>(caller_routine.vram), caller);
    // The four zeros only fill positions so that 1000 becomes the sixth argument. The seed 4 is
    // stored, turned into 40 by the stub, and added to its result of -1, which gives 1039.
    EXPECT_EQ(recomp::call<int32_t>(rdram, &ctx, caller_routine, 4, 0, 0, 0, 0, 1000), -1 + 40 + 1000);
    const uint32_t local = stub.calls().at(0).arg(0);
    EXPECT_EQ(local % 8, 0u);
    EXPECT_LT(local, support::test_stack_top - 16) << "below the frame the outer call made";
    EXPECT_EQ(static_cast<uint32_t>(ctx.r29), support::test_stack_top);
    recomp::remove_function(static_cast<int32_t>(caller_routine.vram));
}

// A routine may open a second frame inside the first; the outer locals must keep their place.
TEST_F(DispatcherTest, NestedFramesKeepTheirOwnAddresses) {
    recomp::StackFrame outer(&ctx, 12);
    const uint32_t outer_base = outer.addr();
    // The 12 bytes asked for are rounded up to 16, which keeps the stack pointer a multiple of 8.
    EXPECT_EQ(outer_base, support::test_stack_top - 16);
    {
        recomp::StackFrame inner(&ctx, 8);
        EXPECT_EQ(inner.addr(4), outer_base - 8 + 4);
        EXPECT_EQ(outer.addr(8), outer_base + 8);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r29), outer_base - 8);
    }
    EXPECT_EQ(static_cast<uint32_t>(ctx.r29), outer_base);
}

TEST_F(DispatcherTest, TypedResultsReadTheRightRegisters) {
    // One stub sets both an integer and a floating-point result; the type named in the call
    // decides which registers are read.
    support::RoutineStub stub(callee, [](uint8_t*, recomp_context* ctx) {
        recomp::ret_u64(ctx, 0x8000000100000002ull);
        recomp::ret_f64(ctx, 0.5);
    });
    EXPECT_EQ(recomp::call<uint64_t>(rdram, &ctx, callee), 0x8000000100000002ull);
    // A 64-bit result is split over two registers with the high word in r2, here 0x80000001
    // sign-extended to 64 bits.
    EXPECT_EQ(ctx.r2, 0xFFFFFFFF80000001ull);
    EXPECT_EQ(recomp::call<double>(rdram, &ctx, callee), 0.5);
    stub.does([](uint8_t*, recomp_context* ctx) { recomp::ret_f32(ctx, 2.25f); });
    EXPECT_EQ(recomp::call<float>(rdram, &ctx, callee, -1), 2.25f);
    EXPECT_EQ(stub.calls().back().ctx.r4, 0xFFFFFFFFFFFFFFFFull) << "arguments are sign-extended";
}

} // namespace
