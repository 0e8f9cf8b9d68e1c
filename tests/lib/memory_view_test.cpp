#include "memory_view/memory_view.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Sixteen bytes of emulated memory: console bytes 00 01 02 ... held as native words.
struct SmallMemory {
    std::array<uint8_t, 16> host{};
    SmallMemory() {
        for (uint32_t i = 0; i < host.size(); i++) {
            host[i ^ 3] = static_cast<uint8_t>(i);
        }
    }
    vlm::MemoryView view() const { return vlm::MemoryView(host.data(), host.size()); }
};

TEST(MemoryView, ReadsInConsoleOrder) {
    SmallMemory m;
    const vlm::MemoryView v = m.view();
    EXPECT_EQ(v.u8(0x80000005), 0x05);
    EXPECT_EQ(v.u16(0x80000006), 0x0607);
    EXPECT_EQ(v.u32(0x80000004), 0x04050607u);
    EXPECT_EQ(v.u64(0x80000008), 0x08090A0B0C0D0E0Fu);
    std::array<uint8_t, 9> block{};
    ASSERT_TRUE(v.read(0x80000003, block)); // starts and ends inside words
    EXPECT_EQ(block, (std::array<uint8_t, 9>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(MemoryView, NothingOutsideTheWindowIsRead) {
    SmallMemory m;
    const vlm::MemoryView v = m.view();
    struct Case {
        uint32_t address;
        uint64_t length;
    };
    const Case outside[] = {
        {0x7FFFFFFF, 1},                 // below the window
        {0x80000010, 1},                 // just past the end
        {0x8000000C, 5},                 // runs past the end
        {0x80000004, ~uint64_t{0} - 2},  // a length that would wrap the end around
        {0xFFFFFFFC, 4},                 // far above
    };
    for (const Case& c : outside) {
        EXPECT_FALSE(v.contains(c.address, c.length)) << std::hex << c.address;
    }
    EXPECT_EQ(v.u32(0x80000010), 0u);
    EXPECT_EQ(v.u8(0x7FFFFFFF), 0u);
    std::array<uint8_t, 4> block{1, 1, 1, 1};
    EXPECT_FALSE(v.read(0x8000000E, block));
    EXPECT_EQ(block, (std::array<uint8_t, 4>{1, 1, 1, 1}));
    EXPECT_TRUE(v.contains(0x80000010, 0)); // an empty range at the end is inside
    EXPECT_FALSE(vlm::MemoryView().valid());
    EXPECT_EQ(vlm::MemoryView().u32(0x80000000), 0u);
}

} // namespace
