/*
 * Pins down how Gizmo::Array allocates: the capacity after each kind of growth, what an empty
 * append or a shrinking resize leaves alone, and that contents survive growth and swap. A template
 * check then reads the block pointer stored just before the elements and compares its distance
 * from them for several alignments.
 */
#include <gizmo/array.hpp>

#include <gtest/gtest.h>

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
// Declared by hand, and only where the address sanitizer is on, because its runtime is what
// provides the function.
extern "C" int __sanitizer_get_ownership(const volatile void* p);
#endif

namespace {

using Gizmo::Array;

struct CapacityCase {
    const char* name;
    void (*setUp)(Array<int>&);
    std::uint32_t count;
    std::uint32_t capacity;
};

void pushN(Array<int>& a, int n) {
    for (int i = 0; i < n; ++i) a.push_back(i);
}

TEST(GizmoArray, CapacitiesFollowGrowthRules) {
    // Pushes on a full array grow it by half, with 8 as the least: 8, then 12, then 18. Requests
    // for a size take that size if it is larger, so append goes from 8 to exactly 11 and not to
    // 12.
    const CapacityCase cases[] = {
        {"eight pushes", [](Array<int>& a) { pushN(a, 8); }, 8, 8},
        {"nine pushes", [](Array<int>& a) { pushN(a, 9); }, 9, 12},
        {"thirteen pushes", [](Array<int>& a) { pushN(a, 13); }, 13, 18},
        {"reserve 3 on empty", [](Array<int>& a) { a.reserve(3); }, 0, 8},
        {"reserve 20 from 12",
         [](Array<int>& a) {
             // Nine pushes bring the capacity to 12; the 20 asked for next is more than the 18
             // that growth by half would give.
             pushN(a, 9);
             a.reserve(20);
         },
         9, 20},
        {"reserve below capacity keeps it", [](Array<int>& a) { pushN(a, 9), a.reserve(10); }, 9, 12},
        {"append grows exactly", [](Array<int>& a) { pushN(a, 8), a.append(a.data(), 3); }, 11, 11},
        {"resize 2 takes at least 8", [](Array<int>& a) { a.resize(2); }, 2, 8},
        {"resize 10 takes exactly 10", [](Array<int>& a) { a.resize(10); }, 10, 10},
    };
    for (const CapacityCase& c : cases) {
        Array<int> a;
        c.setUp(a);
        EXPECT_EQ(a.size(), c.count) << c.name;
        EXPECT_EQ(a.capacity(), c.capacity) << c.name;
    }
}

TEST(GizmoArray, EmptyAppendAllocatesNothing) {
    Array<int> a;
    // A null source is allowed when the count is zero, and must not cause an allocation.
    a.append(nullptr, 0);
    Array<int> other;
    a.append(other);
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.capacity(), 0u);
}

TEST(GizmoArray, ShrinkingResizeLeavesElements) {
    Array<int> a;
    pushN(a, 5);
    int* data = a.data();
    // The fill value 99 has no effect when the size goes down.
    a.resize(2, 99);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(a.data(), data);
    // Reads beyond the new size but within the capacity of 8, where the old elements still lie.
    EXPECT_EQ(data[2], 2);
    EXPECT_EQ(data[4], 4);
    a.resize(4, 7);
    EXPECT_EQ(a[1], 1);
    // Growing again overwrites the old 2 and 3 with the fill value, so leftovers do not come back
    // as elements.
    EXPECT_EQ(a[2], 7);
    EXPECT_EQ(a[3], 7);
}

TEST(GizmoArray, KeepsContentsAcrossGrowthAndSwap) {
    Array<int> a, b;
    pushN(a, 100);
    a.push_back(a[0]);  // the value lives in the storage that moves
    b.push_back(-1);
    a.swap(b);
    ASSERT_EQ(b.size(), 101u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(b[std::uint32_t(i)], i);
    EXPECT_EQ(b.back(), 0);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(a.front(), -1);
    b.clear();
    EXPECT_TRUE(b.empty());
    // clear() drops the elements but keeps the storage.
    EXPECT_GE(b.capacity(), 101u);
}

// The 8 bytes before the first element hold the address of the allocated block. The elements start
// at least 8 bytes into the block and at most align - 1 further: exactly 8 for char, 8 to 11 for
// an alignment of 4.
template <typename T>
void checkBlockAddress() {
    constexpr std::size_t align = alignof(T);
    Array<T> a;
    for (int round = 0; round < 3; ++round) {
        // Each round ends with the array full, so the first push of the next round has to grow it
        // and the checks see a new block.
        for (int i = 0; i < 20; ++i) a.push_back(T{});
        auto data = reinterpret_cast<std::uintptr_t>(a.data());
        EXPECT_EQ(data % align, 0u);
        void* block;
        // memcpy reads the pointer out of raw bytes without treating that place as an object of
        // pointer type.
        std::memcpy(&block, reinterpret_cast<const char*>(a.data()) - 8, sizeof block);
        auto start = reinterpret_cast<std::uintptr_t>(block);
        EXPECT_GE(data - start, 8u);
        EXPECT_LE(data - start, 8u + align - 1);
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_TRUE(__sanitizer_get_ownership(block)) << "not the address malloc returned";
#endif
        // Writing every slot up to capacity stays inside the block.
        a.resize(a.capacity(), T{});
    }
}

TEST(GizmoArray, BlockAddressPrecedesDataForEachAlignment) {
    checkBlockAddress<char>();
    checkBlockAddress<float>();
    checkBlockAddress<void*>();
}

}  // namespace
