/*
 * Checks the recomp heap by comparing its bookkeeping in emulated memory with a model kept by the
 * test, and checks that the page helpers change the protection of one page alone. The random test
 * drives heap_alloc and heap_free and records each live block under the offset of its fragment.
 * expect_consistent takes that record, walks all fragments in address order, and then checks the
 * free bins against the free fragments the walk found.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "librecomp/heap.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"
#include "librecomp/sections.hpp"
#include "support/emulated_memory.hpp"

namespace {

using support::EmulatedMemoryTest;
using support::host_word;

// Reads the heap's bookkeeping straight from memory, as its layout is shared with mods, and
// checks that it describes exactly the live blocks the test believes in.
void expect_consistent(const uint8_t* base, const std::map<uint32_t, uint32_t>& live_by_offset) {
    // The header holds 32 bin heads from offset 0, the mask of non-empty bins at 128 and the
    // capacity at 136; the first fragment starts at 160.
    const uint32_t capacity = host_word(base, 136);
    std::set<uint32_t> free_seen;
    std::map<uint32_t, uint32_t> used_seen;
    uint32_t off = 160, prev = 0, total = 0;
    bool prev_free = false;
    while (off != 0) {
        ASSERT_EQ(host_word(base, off + 4), prev) << "back link of " << off;
        const uint32_t size = host_word(base, off + 8);
        ASSERT_TRUE(size >= 32 && size % 32 == 0) << size;
        const bool used = base[off + 12] != 0;
        if (used) {
            used_seen[off] = size;
        } else {
            // A freed fragment has to be merged with its free neighbours, so two free ones side by
            // side mean a missed merge.
            ASSERT_FALSE(prev_free) << "two free neighbours at " << off;
            free_seen.insert(off);
        }
        prev_free = !used;
        total += size;
        const uint32_t next = host_word(base, off + 0);
        // Fragments lie end to end: after one of 64 bytes at 160 the next must start at 224, and a
        // link of 0 marks the last.
        ASSERT_TRUE(next == 0 || next == off + size);
        prev = off;
        off = next;
    }
    EXPECT_EQ(total, capacity);
    EXPECT_EQ(used_seen, live_by_offset);

    std::set<uint32_t> binned;
    const uint32_t mask = host_word(base, 128);
    for (uint32_t b = 0; b < 32; b++) {
        uint32_t f = host_word(base, 4 * b), before = 0;
        EXPECT_EQ(f != 0, ((mask >> b) & 1) != 0) << "bin " << b;
        for (; f != 0; before = f, f = host_word(base, f + 16)) {
            EXPECT_EQ(host_word(base, f + 20), before);
            const uint32_t size = host_word(base, f + 8);
            // Bin b takes sizes from 32 << b up to, but not including, 64 << b, so a free fragment
            // of 96 bytes belongs in bin 1. The upper bound needs 64 bits because 64 << 26 no
            // longer fits in 32.
            EXPECT_GE(size, 32u << b);
            EXPECT_LT(uint64_t{size}, uint64_t{64} << b);
            binned.insert(f);
        }
    }
    EXPECT_EQ(binned, free_seen);
}

class HeapTest : public EmulatedMemoryTest {};

TEST_F(HeapTest, InitRefusesBadPlacements) {
    uint8_t* base = rdram + 0x100000;
    EXPECT_EQ(recomp::heap_init(nullptr, 4096), nullptr);
    EXPECT_EQ(recomp::heap_init(base + 8, 4096), nullptr);
    EXPECT_EQ(recomp::heap_init(base, 191), nullptr);
    // 192 bytes leave one 32-byte fragment after the 160-byte heap header. The fragment's own
    // header takes 16, so a request of 17 cannot fit, while one of 16 fills it, at 160 + 16 = 176.
    auto smallest = recomp::heap_init(base, 192);
    ASSERT_NE(smallest, nullptr);
    EXPECT_EQ(recomp::heap_diagnostics(*smallest).capacity, 32u);
    EXPECT_TRUE(recomp::heap_check(*smallest));
    EXPECT_EQ(recomp::heap_alloc(*smallest, 17), nullptr);
    void* p = recomp::heap_alloc(*smallest, 16);
    EXPECT_EQ(p, base + 176);
    EXPECT_EQ(recomp::heap_alloc(*smallest, 1), nullptr);
    EXPECT_EQ(recomp::heap_diagnostics(*smallest).oom_count, 2u);
    recomp::heap_free(*smallest, p);
    recomp::heap_free(*smallest, nullptr);
    EXPECT_EQ(recomp::heap_diagnostics(*smallest).allocated, 0u);
}

// Random traffic checked after every step against the set of live blocks; their contents must
// survive the heap's own writes, and freeing everything must give back one fragment.
TEST_F(HeapTest, RandomTrafficKeepsTheHeapConsistent) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        uint8_t* base = rdram + 0x200000;
        // Each seed starts over memory that still holds the previous round's blocks, so heap_init
        // must not rely on finding zeroes. The 7 spare bytes are too few for a fragment.
        auto heap = recomp::heap_init(base, 64 * 1024 + 160 + 7, 0x80200000);
        ASSERT_NE(heap, nullptr);
        std::mt19937 rng(seed);
        struct Block {
            uint32_t fragment;
            uint32_t amount;
            uint8_t fill;
        };
        std::map<uint8_t*, Block> live;
        std::map<uint32_t, uint32_t> live_by_offset;
        uint64_t failures = 0;
        for (int step = 0; step < 600; step++) {
            if (live.empty() || rng() % 100 < 60) {
                const uint32_t amount = rng() % 4 == 0 ? rng() % 20000 : rng() % 300;
                auto* p = static_cast<uint8_t*>(recomp::heap_alloc(*heap, amount));
                if (p == nullptr) {
                    // A request for 0 bytes may return null, but it must not count as running out
                    // of room.
                    failures += amount > 0;
                    continue;
                }
                ASSERT_EQ((p - base) % 16, 0);
                // The model repeats the heap's rounding: the request plus its 16-byte header goes
                // up to a power of two of at least 32. A request of 100 needs 116 and takes a
                // fragment of 128.
                uint32_t fragment = 32;
                while (fragment < amount + 16) {
                    fragment *= 2;
                }
                const uint8_t fill = static_cast<uint8_t>(rng());
                std::memset(p, fill, amount);
                live[p] = {fragment, amount, fill};
                live_by_offset[static_cast<uint32_t>(p - base) - 16] = fragment;
            } else {
                auto it = std::next(live.begin(), static_cast<long>(rng() % live.size()));
                uint8_t* p = it->first;
                const Block& b = it->second;
                // The contents must be checked before the free, because a free fragment keeps its
                // list links at offsets 16 and 20, on top of the block's first 8 bytes.
                ASSERT_TRUE(std::all_of(p, p + b.amount, [&](uint8_t v) { return v == b.fill; }));
                recomp::heap_free(*heap, p);
                live_by_offset.erase(static_cast<uint32_t>(p - base) - 16);
                live.erase(it);
            }
            ASSERT_TRUE(recomp::heap_check(*heap));
            // A failed ASSERT inside the helper returns only from the helper; this wrapper is what
            // stops the test.
            ASSERT_NO_FATAL_FAILURE(expect_consistent(base, live_by_offset));
        }
        uint32_t in_use = 0;
        for (const auto& [p, b] : live) {
            in_use += b.fragment;
        }
        const auto d = recomp::heap_diagnostics(*heap);
        EXPECT_EQ(d.allocated, in_use);
        EXPECT_EQ(d.oom_count, failures);
        EXPECT_GT(failures, 0u) << "the traffic must also run the heap out of room";

        std::vector<uint8_t*> order;
        for (const auto& [p, b] : live) {
            order.push_back(p);
        }
        std::shuffle(order.begin(), order.end(), rng);
        for (uint8_t* p : order) {
            recomp::heap_free(*heap, p);
        }
        live_by_offset.clear();
        expect_consistent(base, live_by_offset);
        EXPECT_EQ(host_word(base, 160 + 8), d.capacity) << "one free fragment again";
        EXPECT_TRUE(recomp::heap_check(*heap));
    }
}

} // namespace

namespace {

// Permissions of the mapping holding addr, as the kernel reports them ("rw-p", "r-xp", ...).
std::string page_permissions(const void* addr) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    const auto a = reinterpret_cast<uintptr_t>(addr);
    while (std::getline(maps, line)) {
        uintptr_t lo = 0, hi = 0;
        char perms[5] = {};
        // The upper end of a mapping is exclusive. An address in no mapping falls through to the
        // empty string, which matches none of the expected permissions.
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &lo, &hi, perms) == 3 && a >= lo && a < hi) {
            return perms;
        }
    }
    return "";
}

TEST(ModPages, ProtectionFollowsTheRequestedUse) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* mem = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    // The address is 123 bytes into the page, so both helpers must work out the start of the page
    // themselves.
    uint8_t* inside = static_cast<uint8_t*>(mem) + 123;
    ASSERT_TRUE(recomp::make_page_executable(inside));
    EXPECT_EQ(page_permissions(inside), "r-xp");
    EXPECT_EQ(page_permissions(static_cast<uint8_t*>(mem) + page), "rw-p") << "only the one page";
    ASSERT_TRUE(recomp::make_page_writable(inside));
    EXPECT_EQ(page_permissions(inside), "rw-p");
    munmap(mem, 2 * page);
}

} // namespace
