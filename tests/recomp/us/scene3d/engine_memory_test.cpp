/*
 * Runs the engine's small memory and bookkeeping routines against console memory: the bump heap,
 * the object block pool, the frame block search, the fixed-result stubs, a debug print and a time
 * stamp. A test writes the globals or registers a routine reads, calls it through run, then
 * compares the returned register and the globals it left. Requests a routine refuses are expected
 * to stop the game with a message naming the routine. The time stamp test also needs its own clock
 * and a session, because its routine reads the console time.
 */
#include <atomic>
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/os_adapters.hpp"
#include "solstice/session.hpp"
#include "solstice/threads.hpp"
#include "solstice/clock.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

class EngineMemory : public us_test::GameTest {
protected:
    // The heap as the boot sets it up.
    void boot_heap(uint32_t top) {
        // Base 0x80356000 plus size 0xAA000 gives the end 0x80400000 that the tests below rely on;
        // only the top differs between cases.
        put_u32(ram::engine_heap_base.addr, ram::bump_heap_base);
        put_u32(ram::engine_heap_size.addr, ram::bump_heap_bytes);
        put_u32(ram::engine_heap_top.addr, top);
    }
};

TEST_F(EngineMemory, AllocationsReturnTheTopAndRoundItUpToEight) {
    struct Case {
        uint32_t top, size, block, new_top;
    };
    // The block is the old top, and the new top is top + size rounded up to a multiple of 8:
    // 0x80356000 + 0x11 = 0x80356011 becomes 0x80356018. Size 0 leaves an aligned top where it is,
    // so the next request gets the same address.
    const Case cases[] = {
        {ram::bump_heap_base, 1, ram::bump_heap_base, 0x80356008},
        {0x80356008, 1, 0x80356008, 0x80356010},
        {0x80356010, 0, 0x80356010, 0x80356010},
        {0x80356003, 0, 0x80356003, 0x80356008}, // a base given unaligned is used as it stands
        {ram::bump_heap_base, 0x11, ram::bump_heap_base, 0x80356018},
        {ram::bump_heap_base, 0xAA000, ram::bump_heap_base, 0x80400000}, // exactly the whole heap
    };
    for (const Case& c : cases) {
        boot_heap(c.top);
        EXPECT_EQ(run(fn::alloc_bump_memory, c.size), c.block) << c.size;
        EXPECT_EQ(u32(ram::engine_heap_top.addr), c.new_top) << c.size;
    }
}

TEST_F(EngineMemory, AllocationsPastTheHeapsEndStopTheGameNamingTheSize) {
    only_live({fn::alloc_bump_memory, fn::advance_bump_top});
    struct Case {
        uint32_t size;
        const char* message;
    };
    // Only 8 bytes remain at 0x803FFFF8, so 9 is the smallest size that must fail. Adding
    // 0xFFFFFFFF in 32 bits wraps to 0x803FFFF7, below the end, so comparing the wrapped sum would
    // let it through.
    for (const Case& c : {Case{0x9, "advance_bump_top (0x80027C54): 0x9 bytes at 0x803FFFF8 pass the engine heap's end 0x80400000"},
                          Case{0x1000, "advance_bump_top (0x80027C54): 0x1000 bytes"},
                          Case{0xFFFFFFFF, "advance_bump_top (0x80027C54): 0xFFFFFFFF bytes"}}) {
        boot_heap(0x803FFFF8);
        EXPECT_FATAL(run(fn::alloc_bump_memory, c.size), 1, c.message);
        EXPECT_EQ(u32(ram::engine_heap_top.addr), 0x803FFFF8u) << "nothing past the end is handed out";
    }
    boot_heap(0x803FFFF8);
    EXPECT_EQ(run(fn::alloc_bump_memory, 8), 0x803FFFF8u);
}

TEST_F(EngineMemory, ObjectBlocksAreTakenFromTheLastDownAndReturnedOnTop) {
    only_live({fn::init_object_block_pool, fn::take_object_block, fn::return_object_block});
    put_u32(ram::object_block_top.addr, 0);
    run(fn::init_object_block_pool);
    // The free-block stack grows up to the top word itself: a full pool has the top holding its
    // own address, an empty one object_block_stack.
    EXPECT_EQ(u32(ram::object_block_top.addr), ram::object_block_top.addr);
    // Runs from block 139 down to 0. The request after that returns 0 and does not stop the game.
    for (uint32_t i = 140; i-- > 0;) {
        ASSERT_EQ(run(fn::take_object_block), ram::object_blocks + 64 * i);
    }
    EXPECT_EQ(run(fn::take_object_block), 0u);
    EXPECT_EQ(u32(ram::object_block_top.addr), ram::object_block_stack);

    run(fn::return_object_block, 0x800A7B70);
    run(fn::return_object_block, 0x800A7BB0);
    EXPECT_EQ(run(fn::take_object_block), 0x800A7BB0u);
    EXPECT_EQ(run(fn::take_object_block), 0x800A7B70u);
}

TEST_F(EngineMemory, BadBlockStacksStopTheGame) {
    run(fn::init_object_block_pool);
    // A block returned twice too often would overwrite the stack's own top word.
    EXPECT_FATAL(run(fn::return_object_block, ram::object_blocks), 1,
                 "return_object_block (0x8001E04C): block 0x800A7B30 returned to a full");
    put_u32(ram::object_block_top.addr, 0x80000010);
    EXPECT_FATAL(run(fn::take_object_block), 1, "take_object_block (0x8001E01C): the free-block stack's top 0x80000010");
}

TEST_F(EngineMemory, FrameBlocksAreFoundByTheirTask) {
    constexpr uint32_t task0 = 0x800E2C08;
    constexpr uint32_t task1 = 0x800F2C68;
    put_u32(task0, 0x80200000);
    put_u32(task1, 0x80200100);
    struct Case {
        uint32_t task;
        int64_t a1, v1, v0;
    };
    // The blocks lie 0x10060 bytes apart. The search leaves the index in a1, index x 0x10060 in
    // v1, and in v0 0x10000 for a hit or 0 for a miss; a miss ends at index 2, one past the last
    // block.
    const Case cases[] = {{0x80200000, 0, 0, 0x10000}, {0x80200100, 1, 0x10060, 0x10000}, {0x80200200, 2, 0x200C0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(run(fn::find_frame_block_of_task, c.task), static_cast<uint32_t>(c.v0));
        EXPECT_EQ(ctx.r5, c.a1);
        EXPECT_EQ(ctx.r3, c.v1);
    }
}

TEST_F(EngineMemory, StubsGiveTheirFixedResults) {
    // run hands back r2, so a planted value shows that a routine leaves the result register alone.
    ctx.r2 = 77;
    for (auto noop : {fn::engine_noop_1, fn::engine_noop_2, fn::engine_noop_3, fn::engine_noop_4, fn::engine_noop_5,
                      fn::debug_print_stub, fn::empty_image_routine}) {
        EXPECT_EQ(run(noop), 77u) << noop;
    }
    EXPECT_EQ(static_cast<int32_t>(run(fn::engine_stub_minus_two)), -2);
    EXPECT_EQ(run(fn::engine_stub_three), 3u);
    EXPECT_EQ(ctx.r3, -1);
}

TEST_F(EngineMemory, DebugPrintPassesTheRecordAndItsKeyByteOnce) {
    constexpr uint32_t record = 0x80300000;
    put_u32(record + 0x28, 0x12345678);
    put_u32(ram::debug_print_word.addr, 5);
    support::RoutineStub print(fn::debug_print_stub);
    run(fn::debug_print_object_byte, record);
    ASSERT_EQ(print.call_count(), 1u);
    EXPECT_EQ(print.calls()[0].arg(0), record);
    EXPECT_EQ(print.calls()[0].arg(1), 0x78u);
    EXPECT_EQ(u32(ram::debug_print_word.addr), 0u);
}

// Time moves only when a test stores into now. Sleeps return at once and a wait makes a single try
// with 0, so nothing blocks while the time stands still.
class ManualClock final : public solstice::Clock {
public:
    static constexpr int64_t start = 1'000'000'000;
    int64_t start_ns() const override { return start; }
    int64_t now_ns() const override { return now.load(); }
    void sleep_until(int64_t) const override {}
    bool wait_until(int64_t, const std::function<bool(int64_t)>& timed_wait) const override { return timed_wait(0); }
    std::atomic<int64_t> now{start};
};

TEST_F(EngineMemory, TimeStampsTakeBothWordsOfTheConsoleTime) {
    ManualClock clock;
    solstice::set_game_thread_flag(true);
    {
        // The inner scope ends the stub and the session before the game thread flag is cleared;
        // the clock stands outside so that it outlives the session.
        solstice::Session session(clock);
        support::RoutineStub get_time(fn::osGetTime, osGetTime_recomp);
        clock.now = ManualClock::start + 200'000'000'000; // past 2^32 counts
        run(fn::record_time_stamp);
        // Console time counts from the clock's start, so only the 200 s are converted. At the
        // N64's 46.875 MHz they are 9,375,000,000 counts, high word 2; below about 92 s the high
        // word would be 0 and prove nothing.
        const uint64_t t = solstice::ns_to_counts(200'000'000'000);
        ASSERT_GT(t, 0xFFFFFFFFull);
        EXPECT_EQ(u32(ram::time_stamp_high.addr), static_cast<uint32_t>(t >> 32));
        EXPECT_EQ(u32(ram::time_stamp_low.addr), static_cast<uint32_t>(t));
    }
    solstice::set_game_thread_flag(false);
}

} // namespace
