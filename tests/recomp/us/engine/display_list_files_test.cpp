/*
 * Tests the loader that reads a numbered display list file from ROM, relocates it and remembers
 * its address in a cache. Allocation, ROM loading and relocation are stubbed, so the tests check
 * the arguments passed on and the cache entries in emulated memory.
 */
#include <cstdint>
#include <tuple>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t heap = 0x80300000;

class DisplayListFiles : public GameTest {
protected:
    DisplayListFiles() {
        run(fn::reset_file_cache);
        put_u32(ram::display_list_file_sizes + 4 * 5, 0x120);
        put_u32(ram::display_list_file_sizes + 4 * 278, 0x40);
        // Stands in for the bump allocator: r4 carries the requested size and r2 the result, so
        // each file begins where the previous one ended.
        alloc.does([this](uint8_t*, recomp_context* c) {
            c->r2 = next;
            next += static_cast<uint32_t>(c->r4);
        });
    }

    uint32_t next = heap;
    support::RoutineStub alloc{fn::alloc_bump_memory};
    support::RoutineStub rom{fn::load_rom_file};
    support::RoutineStub relocate{fn::relocate_display_list};
};

TEST_F(DisplayListFiles, LoadsOnceAndCachesInOrderOfFirstUse) {
    EXPECT_EQ(run(fn::load_display_list_file, 5), heap);
    EXPECT_EQ(run(fn::load_display_list_file, 278), heap + 0x120);
    EXPECT_EQ(run(fn::load_display_list_file, 5), heap);
    ASSERT_EQ(rom.call_count(), 2u);
    // ROM file numbers lie 463 above display list numbers: 5 becomes 468 and 278 becomes 741.
    EXPECT_EQ((rom.calls()[0].args<int32_t, uint32_t>()), std::make_tuple(468, heap));
    EXPECT_EQ((rom.calls()[1].args<int32_t, uint32_t>()), std::make_tuple(741, heap + 0x120));
    ASSERT_EQ(relocate.call_count(), 2u);
    EXPECT_EQ((relocate.calls()[1].args<uint32_t, uint32_t, uint32_t, uint32_t>()),
              std::make_tuple(heap + 0x120, heap + 0x120, 2u, 0u));
    // An entry is two words, 10000 plus the file number and then the address. The repeated request
    // for 5 adds no entry.
    EXPECT_EQ(u32(ram::file_cache), 10005u);
    EXPECT_EQ(u32(ram::file_cache + 4), heap);
    EXPECT_EQ(u32(ram::file_cache + 8), 10278u);
    EXPECT_EQ(u32(ram::file_cache + 12), heap + 0x120);
}

TEST_F(DisplayListFiles, RefusesNumbersOutsideTheFileTable) {
    // File 278 is the last one accepted, so 279 is the first number too high.
    for (const int32_t n : {-1, 279, 0x7FFFFFFF}) {
        EXPECT_FATAL(run(fn::load_display_list_file, n), 1, "load_display_list_file");
    }
    EXPECT_EQ(u32(ram::file_cache_next.addr), ram::file_cache);
}

TEST_F(DisplayListFiles, AFullCacheEndsTheProgram) {
    for (uint32_t i = 0; i < ram::file_cache_entries; i++) {
        // None of these keys can equal 10005, so file 5 is not found and would need a new entry.
        put_u32(ram::file_cache + 8 * i, 20000 + i);
    }
    put_u32(ram::file_cache_next.addr, ram::file_cache + 8 * ram::file_cache_entries);
    EXPECT_FATAL(run(fn::load_display_list_file, 5), 1, "graphics file 5");
    EXPECT_EQ(alloc.call_count(), 0u);
}

} // namespace
