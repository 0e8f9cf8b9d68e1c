#include <cstring>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "librecomp/memory.hpp"
#include "support/emulated_memory.hpp"

namespace {

using support::EmulatedMemoryTest;
using support::host_word;

class SwizzleTest : public EmulatedMemoryTest {};

// Game code holds addresses sign-extended in 64-bit registers; the low 32 bits select the byte.
TEST_F(SwizzleTest, AccessorsPlaceValuesAtTheConsoleHostOffsets) {
    struct Case {
        int64_t reg;          // the address as a register holds it
        unsigned width;       // bytes
        uint64_t value;
        uint64_t host_offset; // where the value (or its high word) lands
    };
    const Case cases[] = {
        {int64_t(0xFFFFFFFF80000000), 1, 0xA1, 0x3},
        {int64_t(0xFFFFFFFF80000001), 1, 0xA2, 0x2},
        {int64_t(0xFFFFFFFF80000002), 1, 0xA3, 0x1},
        {int64_t(0xFFFFFFFF80000003), 1, 0xA4, 0x0},
        {int64_t(0xFFFFFFFF8012345D), 1, 0xA5, 0x12345E},
        {int64_t(0xFFFFFFFF80000100), 2, 0xB1B2, 0x102},
        {int64_t(0xFFFFFFFF80000102), 2, 0xB3B4, 0x100},
        {int64_t(0xFFFFFFFF9FFFFFFE), 2, 0xB5B6, 0x1FFFFFFC},
        {int64_t(0xFFFFFFFF80000200), 4, 0xC1C2C3C4, 0x200},
        {int64_t(0xFFFFFFFF9FFFFFFC), 4, 0xC5C6C7C8, 0x1FFFFFFC},
        {int64_t(0xFFFFFFFF80000300), 8, 0x0102030405060708ull, 0x300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "address " << c.reg << " width " << c.width);
        const uint32_t a = static_cast<uint32_t>(c.reg);
        switch (c.width) {
        case 1:
            recomp::store_u8(rdram, a, static_cast<uint8_t>(c.value));
            EXPECT_EQ(rdram[c.host_offset], c.value);
            EXPECT_EQ(recomp::load_u8(rdram, a), c.value);
            EXPECT_EQ(recomp::load_s8(rdram, a), static_cast<int8_t>(c.value));
            break;
        case 2: {
            recomp::store_u16(rdram, a, static_cast<uint16_t>(c.value));
            uint16_t h;
            std::memcpy(&h, rdram + c.host_offset, 2);
            EXPECT_EQ(h, c.value);
            EXPECT_EQ(recomp::load_s16(rdram, a), static_cast<int16_t>(c.value));
            // The halfword's first byte in console order is its high byte.
            EXPECT_EQ(recomp::load_u8(rdram, a), c.value >> 8);
            break;
        }
        case 4:
            recomp::store_u32(rdram, a, static_cast<uint32_t>(c.value));
            EXPECT_EQ(host_word(rdram, c.host_offset), c.value);
            EXPECT_EQ(recomp::load_u8(rdram, a), c.value >> 24);
            EXPECT_EQ(recomp::load_u16(rdram, a + 2), c.value & 0xFFFF);
            break;
        case 8:
            recomp::store_u64(rdram, a, c.value);
            EXPECT_EQ(host_word(rdram, c.host_offset), c.value >> 32);
            EXPECT_EQ(host_word(rdram, c.host_offset + 4), c.value & 0xFFFFFFFF);
            EXPECT_EQ(recomp::load_u64(rdram, a), c.value);
            for (unsigned i = 0; i < 8; i++) {
                EXPECT_EQ(recomp::load_u8(rdram, a + i), (c.value >> (56 - 8 * i)) & 0xFF);
            }
            break;
        }
    }
}

TEST_F(SwizzleTest, FloatsTravelAsTheirBitPatterns) {
    recomp::store_f32(rdram, 0x80000400, -1.5f);
    EXPECT_EQ(recomp::load_u32(rdram, 0x80000400), 0xBFC00000u);
    recomp::store_f64(rdram, 0x80000408, 2.0);
    EXPECT_EQ(recomp::load_u32(rdram, 0x80000408), 0x40000000u);
    EXPECT_EQ(recomp::load_u32(rdram, 0x8000040C), 0u);
    EXPECT_EQ(recomp::load_f64(rdram, 0x80000408), 2.0);
}

class BlockCopyTest : public EmulatedMemoryTest {};

// Every alignment of start and length must give the console's byte order, byte for byte.
TEST_F(BlockCopyTest, CopiesRoundTripAtEveryAlignment) {
    std::vector<uint8_t> src(77);
    std::iota(src.begin(), src.end(), uint8_t{1});
    for (uint32_t start = 0; start < 4; start++) {
        for (uint64_t len : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 33u, 77u}) {
            SCOPED_TRACE(testing::Message() << "start " << start << " length " << len);
            const uint32_t base = 0x80010000 + 0x100 * start;
            recomp::fill_rdram(rdram, base - 8, 0xEE, len + 16, "test");
            recomp::copy_to_rdram(rdram, base + start, src.data(), len, "test");
            for (uint64_t i = 0; i < len; i++) {
                ASSERT_EQ(recomp::load_u8(rdram, base + start + static_cast<uint32_t>(i)), src[i]) << i;
            }
            EXPECT_EQ(recomp::load_u8(rdram, base + start - 1), 0xEE);
            EXPECT_EQ(recomp::load_u8(rdram, base + start + static_cast<uint32_t>(len)), 0xEE);
            std::vector<uint8_t> back(len + 1, 0x55);
            recomp::copy_from_rdram(rdram, back.data(), base + start, len, "test");
            EXPECT_TRUE(std::equal(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(len), back.begin()));
            EXPECT_EQ(back[len], 0x55);
        }
    }
}

TEST_F(BlockCopyTest, LargeCopyMatchesByteByByteStores) {
    std::vector<uint8_t> src(1 << 16);
    for (size_t i = 0; i < src.size(); i++) {
        src[i] = static_cast<uint8_t>(i * 131 + (i >> 8));
    }
    recomp::copy_to_rdram(rdram, 0x80100003, src.data(), src.size() - 5, "test");
    for (size_t i = 0; i < src.size() - 5; i++) {
        ASSERT_EQ(recomp::load_u8(rdram, 0x80100003 + static_cast<uint32_t>(i)), src[i]) << i;
    }
}

TEST_F(BlockCopyTest, RangesOutsideEmulatedMemoryAreRefused) {
    uint8_t buf[16] = {};
    struct Case {
        uint32_t vaddr;
        uint64_t len;
    };
    const Case cases[] = {
        {0x7FFFFFFF, 2},          // starts below
        {0x9FFFFFF8, 9},          // runs past the read-write end
        {0xA0000000, 1},          // uncached mirror: not mapped here
        {0x80000000, 0x20000001}, // longer than the whole window
        {0xFFFFFFF0, 0x20},       // would wrap in 32 bits
        {0x80000000, 0xFFFFFFFF80000010ull}, // would wrap in 64 bits back into the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.vaddr << " + " << c.len);
        EXPECT_FATAL(recomp::copy_to_rdram(rdram, c.vaddr, buf, c.len, "pak write"), 1, "pak write");
        EXPECT_FATAL(recomp::copy_from_rdram(rdram, buf, c.vaddr, c.len, "dump"), 1, "outside emulated memory");
        EXPECT_FATAL(recomp::fill_rdram(rdram, c.vaddr, 0, c.len, "fill"), 1, "fill");
    }
    recomp::copy_to_rdram(rdram, 0x9FFFFFF0, buf, 16, "last bytes");
}


// The readable and writable window is [0x80000000, 0xA0000000): a range is in it when it starts
// there and ends at the window's end or before, whatever the length.
TEST(RangeCheck, RangesInsideTheWindowAndNoOthers) {
    struct Case {
        uint32_t vaddr;
        uint64_t len;
        bool ok;
    };
    const Case cases[] = {
        {0x80000000, 0, true},
        {0x80000000, 0x20000000, true},   // the whole window
        {0x80000000, 0x20000001, false},  // one byte longer
        {0x9FFFFFFC, 4, true},            // the last word
        {0x9FFFFFFD, 4, false},           // one byte past the end
        {0xA0000000, 0, true},            // empty, at the end
        {0xA0000000, 1, false},
        {0xA0000001, 0, false},           // past the end, even empty
        {0x7FFFFFFF, 1, false},           // below the window
        {0x7FFFFFFC, 8, false},           // from below into it
        {0x00000000, 4, false},
        {0xFFFFFFF0, 0x20, false},        // wraps in 32 bits
        {0x80000000, 0xFFFFFFFF80000010ull, false}, // wraps in 64 bits
        {0x80000010, 0xFFFFFFFFFFFFFFF0ull, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recomp::rdram_range_ok(c.vaddr, c.len), c.ok) << std::hex << c.vaddr << " + " << c.len;
    }
}

} // namespace
