// The shared fixtures are what every other test program stands on.
#include <thread>

#include <gtest/gtest.h>

#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/translated.hpp"
#include "support/emulated_memory.hpp"
#include "support/game_thread.hpp"
#include "support/rom_builder.hpp"
#include "support/routine_stub.hpp"

namespace {

using support::EmulatedMemoryTest;

class FixtureTest : public EmulatedMemoryTest {};

// Two tests in a row: whatever the first wrote, the second starts from zero.
TEST_F(FixtureTest, MemoryStartsZeroedA) {
    // The second address is the last aligned word below 0xA0000000, so the zero check and the
    // later write reach the far end of the range as well as its middle.
    EXPECT_EQ(recomp::load_u32(rdram, 0x80123450), 0u);
    EXPECT_EQ(recomp::load_u32(rdram, 0x9FFFFFFC), 0u);
    recomp::store_u32(rdram, 0x80123450, 0xDEADBEEF);
    recomp::store_u32(rdram, 0x9FFFFFFC, 0xDEADBEEF);
}
TEST_F(FixtureTest, MemoryStartsZeroedB) {
    // This proves something only when the A test ran earlier in the same process; run alone
    // through a filter, it sees memory that nothing has dirtied yet.
    EXPECT_EQ(recomp::load_u32(rdram, 0x80123450), 0u);
    EXPECT_EQ(recomp::load_u32(rdram, 0x9FFFFFFC), 0u);
    recomp::store_u32(rdram, 0x80123450, 0xDEADBEEF);
}

TEST_F(FixtureTest, ContextStartsAsAFreshGameThreadContext) {
    EXPECT_EQ(static_cast<uint32_t>(ctx.r29), support::test_stack_top);
    EXPECT_EQ(ctx.r29 >> 32, 0xFFFFFFFFu) << "sp is sign-extended";
    // The pointer must aim into this very context, 260 bytes from its start. A context copied byte
    // for byte from another would still point into the old one and fail here.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(ctx.f_odd) - reinterpret_cast<uint8_t*>(&ctx), 260);
    EXPECT_EQ(ctx.r4, 0u);
}

TEST_F(FixtureTest, StubRecordsArgumentsIncludingStackWordsAndRestoresTheRoutine) {
    constexpr recomp::fn_addr routine{0x80045670};
    constexpr uint32_t addr = routine.vram;
    // A lambda without captures converts to a plain function pointer, so the same value can be
    // compared once the stub is gone.
    recomp_func_t* original = [](uint8_t*, recomp_context* c) { c->r2 = 99; };
    recomp::add_function(static_cast<int32_t>(addr), original);
    {
        // The inner block sets the stub's lifetime: leaving it must put the registered routine
        // back.
        support::RoutineStub stub(routine);
        stub.returns(0xFFFFFFFE);
        // Six arguments are passed because the first four travel in registers and the other two in
        // emulated stack words, so both paths are covered.
        EXPECT_EQ(recomp::call(rdram, &ctx, routine, 1, 2, 3, 4, 5, 6), 0xFFFFFFFEu);
        EXPECT_EQ(ctx.r2, 0xFFFFFFFFFFFFFFFEull) << "v0 is sign-extended";
        EXPECT_EQ(recomp::call(rdram, &ctx, routine, 7), 0xFFFFFFFEu);
        auto calls = stub.calls();
        ASSERT_EQ(calls.size(), 2u);
        // The arguments are read after the calls have returned and sp has moved back, so the stub
        // must have recorded the stack words when it was called.
        for (unsigned i = 0; i < 6; i++) {
            EXPECT_EQ(calls[0].arg(i), i + 1);
        }
        EXPECT_EQ(calls[1].arg(0), 7u);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r29), support::test_stack_top) << "the call restores sp";

        // A handler takes the place of the fixed result: r4 holds 21, so the call yields 42.
        stub.does([](uint8_t*, recomp_context* c) { c->r2 = static_cast<gpr>(c->r4 * 2); });
        EXPECT_EQ(recomp::call(rdram, &ctx, routine, 21), 42u);
    }
    EXPECT_EQ(recomp::get_function(static_cast<int32_t>(addr)), original);
    recomp::remove_function(static_cast<int32_t>(addr));
    {
        // Nothing is registered at this address beforehand, so leaving the block must take the
        // entry out again instead of restoring one.
        support::RoutineStub stub(recomp::fn_addr{0x80045674});
    }
    EXPECT_EQ(recomp::find_function(static_cast<int32_t>(0x80045674)), nullptr);
}

TEST(GameThreadScope, AdoptsOnceAndReleasesOnLeaving) {
    // The count is static because hooks without captures can name a static local but not an
    // automatic one.
    static int adopted = 0;
    support::set_game_thread_hooks({[] { adopted++; }, [] { adopted--; }});
    EXPECT_FALSE(support::in_game_thread_scope());
    {
        support::GameThreadScope outer;
        // The nested scope must not adopt again: the count stays at 1 and falls to 0 only once
        // both scopes have ended.
        support::GameThreadScope inner;
        EXPECT_TRUE(support::in_game_thread_scope());
        EXPECT_EQ(adopted, 1);
        // Being in scope belongs to the thread that opened it, so a new thread sees false even
        // while this one is inside.
        std::thread([] { EXPECT_FALSE(support::in_game_thread_scope()); }).join();
    }
    EXPECT_EQ(adopted, 0);
    // The hooks outlive the test unless cleared, and later scopes would go on changing this count.
    support::set_game_thread_hooks({nullptr, nullptr});
}

TEST(RomBuilder, BuildsEachByteOrderOfTheSameImage) {
    const std::vector<uint8_t> payload = {0x10, 0x20, 0x30, 0x40, 0x50};
    support::RomBuilder builder;
    builder.payload(payload);
    const auto big_endian = builder.build();
    // The payload starts at 0x1000, so its five bytes end the image at 0x1005, which is not a
    // whole number of words.
    ASSERT_EQ(big_endian.size(), 0x1005u);
    EXPECT_EQ(std::vector<uint8_t>(big_endian.begin(), big_endian.begin() + 4), (std::vector<uint8_t>{0x80, 0x37, 0x12, 0x40}));
    EXPECT_EQ(std::string(big_endian.begin() + 0x20, big_endian.begin() + 0x34), "VELMORA.00          ");
    EXPECT_EQ(std::vector<uint8_t>(big_endian.begin() + 0x1000, big_endian.end()), payload);

    const auto byte_swapped = builder.build(support::RomOrder::byte_swapped);
    const auto little_endian = builder.build(support::RomOrder::little_endian);
    // This order swaps the bytes of each pair, while the little-endian order below reverses each
    // group of four.
    EXPECT_EQ(std::vector<uint8_t>(byte_swapped.begin(), byte_swapped.begin() + 4), (std::vector<uint8_t>{0x37, 0x80, 0x40, 0x12}));
    EXPECT_EQ(std::vector<uint8_t>(little_endian.begin(), little_endian.begin() + 4), (std::vector<uint8_t>{0x40, 0x12, 0x37, 0x80}));
    // Converted images are padded to whole words before their bytes move.
    ASSERT_EQ(little_endian.size(), 0x1008u);
    // The last payload byte is padded to the word 50 00 00 00. Reversing the word moves 0x50 to
    // its end; swapping pairs moves it to the second place.
    EXPECT_EQ(std::vector<uint8_t>(little_endian.begin() + 0x1004, little_endian.end()), (std::vector<uint8_t>{0, 0, 0, 0x50}));
    EXPECT_EQ(std::vector<uint8_t>(byte_swapped.begin() + 0x1004, byte_swapped.end()), (std::vector<uint8_t>{0, 0x50, 0, 0}));
    EXPECT_STREQ(support::rom_extension(support::RomOrder::byte_swapped), ".v64");

    support::TempDir dir;
    ASSERT_TRUE(support::write_file(dir / "x.n64", little_endian));
    EXPECT_EQ(support::read_file(dir / "x.n64"), little_endian);
}

} // namespace
