/*
 * Runs the byte reader and writer over small fixed arrays and checks the values, the cursor
 * position and the failure flag. Both move a cursor through the memory they are given, so an
 * expectation depends on the calls before it in the same test. Because a failure sticks, each test
 * builds its own objects. The writer test ends by reading its buffer back, which ties the writer's
 * byte orders to the reader's.
 */
#include "byte_io/byte_reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace {

const std::array<uint8_t, 8> bytes = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

TEST(ByteReader, ReadsEitherByteOrder) {
    struct Case {
        // Lambdas without captures convert to this pointer, and widening to 64 bits lets one table
        // hold each width.
        uint64_t (*read)(vlm::ByteReader&);
        uint64_t expected;
        size_t width;
    };
    const Case cases[] = {
        {[](vlm::ByteReader& r) -> uint64_t { return r.u8(); }, 0x01, 1},
        {[](vlm::ByteReader& r) -> uint64_t { return r.u16_le(); }, 0x2301, 2},
        {[](vlm::ByteReader& r) -> uint64_t { return r.u16_be(); }, 0x0123, 2},
        {[](vlm::ByteReader& r) -> uint64_t { return r.u32_le(); }, 0x67452301, 4},
        {[](vlm::ByteReader& r) -> uint64_t { return r.u32_be(); }, 0x01234567, 4},
        {[](vlm::ByteReader& r) -> uint64_t { return r.u64_le(); }, 0xEFCDAB8967452301, 8},
        {[](vlm::ByteReader& r) -> uint64_t { return r.u64_be(); }, 0x0123456789ABCDEF, 8},
    };
    for (const Case& c : cases) {
        // A fresh reader per case, so the position afterwards equals the width.
        vlm::ByteReader r(bytes.data(), bytes.size());
        EXPECT_EQ(c.read(r), c.expected) << "width " << c.width;
        EXPECT_EQ(r.position(), c.width);
        EXPECT_FALSE(r.failed());
    }
}

TEST(ByteReader, AnOverrunReadsZeroAndTheFailureSticks) {
    vlm::ByteReader r(bytes.data(), bytes.size());
    r.skip(6);
    EXPECT_EQ(r.u32_le(), 0u); // two bytes short: nothing is taken
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.position(), 6u);
    EXPECT_EQ(r.u8(), 0u); // would fit, but the first failure stands
    EXPECT_TRUE(r.bytes(1).empty());
    // Seeking back does not clear a failure.
    EXPECT_FALSE(r.seek(0));
    EXPECT_FALSE(r.at_end());

    uint8_t out[4] = {9, 9, 9, 9};
    vlm::ByteReader empty(nullptr, 100); // no data: no bytes, whatever the size says
    EXPECT_FALSE(empty.copy(out, sizeof out));
    // A failed copy clears its output: the OR is zero only if all four nines are gone.
    EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0);
}

TEST(ByteReader, CountsCannotWrapTheBoundsCheck) {
    vlm::ByteReader r(bytes.data(), bytes.size());
    EXPECT_TRUE(r.has(2, 4));
    EXPECT_FALSE(r.has(3, 4));
    EXPECT_FALSE(r.has(uint64_t{1} << 62, 4)); // count * size wraps to 0 in 64 bits
    // An element size of zero is refused, though zero bytes would fit.
    EXPECT_FALSE(r.has(1, 0));
    EXPECT_FALSE(r.skip(std::numeric_limits<uint64_t>::max()));
    EXPECT_TRUE(r.failed());
}

TEST(ByteReader, TextAndSpansKeepEveryByte) {
    const std::array<uint8_t, 5> data = {'a', 0, 'b', 'c', 'd'};
    vlm::ByteReader r(data.data(), data.size());
    // The explicit length keeps the inner zero; without it the expected string would be just "a".
    EXPECT_EQ(r.text(3), std::string("a\0b", 3));
    std::span<const uint8_t> rest = r.bytes(2);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[1], 'd');
    EXPECT_TRUE(r.at_end());
}

TEST(ByteWriter, WritesWhatTheReaderReadsAndRefusesOverruns) {
    std::array<uint8_t, 16> buffer{};
    vlm::ByteWriter w(buffer);
    w.u8(0x7F);
    w.u16_be(0x1234);
    w.u32_le(0xDEADBEEF);
    w.u64_be(0x0102030405060708);
    ASSERT_FALSE(w.failed());
    EXPECT_FALSE(w.u16_le(1)); // one byte left
    EXPECT_TRUE(w.failed());
    // A half-done write would have put the low byte, 1, here.
    EXPECT_EQ(buffer[15], 0);

    vlm::ByteReader r(buffer.data(), buffer.size());
    EXPECT_EQ(r.u8(), 0x7F);
    EXPECT_EQ(r.u16_be(), 0x1234);
    EXPECT_EQ(r.u32_le(), 0xDEADBEEFu);
    EXPECT_EQ(r.u64_be(), 0x0102030405060708u);
}

TEST(ByteWriter, TextIsCutOrPaddedToItsField) {
    std::array<uint8_t, 8> buffer;
    // The fill tells padding zeros from bytes never written.
    buffer.fill(0xAA);
    vlm::ByteWriter w(buffer);
    w.text("toolong", 3);
    w.text("x", 4);
    EXPECT_EQ(buffer, (std::array<uint8_t, 8>{'t', 'o', 'o', 'x', 0, 0, 0, 0xAA}));
    // The fields took 3 + 4 of 8 bytes, so even an empty text fails when its field needs two.
    EXPECT_FALSE(w.text("", 2));
    EXPECT_EQ(buffer[7], 0xAA);
}

} // namespace
