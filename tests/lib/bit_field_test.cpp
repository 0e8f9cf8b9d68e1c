/*
 * Checks a bit-field template whose arguments give the lowest bit, the width and the value type,
 * with a 64-bit word type added for the widest case. One test packs and unpacks values in a shared
 * word, and the other covers range checks, truncation and constant evaluation.
 */
#include "byte_io/bit_field.hpp"

#include <gtest/gtest.h>

namespace {

enum class Kind : uint8_t { none = 0, quad = 5, tri = 6 };

using Opcode = vlm::BitField<24, 8, uint8_t>;
using Offset = vlm::BitField<4, 12, int16_t>;
using Shape = vlm::BitField<0, 3, Kind>;
using Flag = vlm::BitField<3, 1, bool>;
using Whole = vlm::BitField<0, 64, uint64_t, uint64_t>;

TEST(BitField, ReadsAndWritesOnlyItsBits) {
    uint32_t w = 0xFFFFFFFF;
    w = Opcode::set(w, 0x12);
    EXPECT_EQ(w, 0x12FFFFFFu);
    EXPECT_EQ(Opcode::get(w), 0x12);
    // In 12 bits -2 is 0xFFE, which lands as 0xFFE0; the low F and the opcode above stay.
    w = Offset::set(w, -2);
    EXPECT_EQ(w, 0x12FFFFEFu);
    EXPECT_EQ(Offset::get(w), -2); // sign-extended from the field's top bit
    EXPECT_EQ(Offset::get(Offset::make(2047)), 2047);
    EXPECT_EQ(Shape::get(Shape::make(Kind::tri)), Kind::tri);
    EXPECT_TRUE(Flag::get(Flag::make(true)));
    EXPECT_EQ(Flag::make(true), 0x8u);
    // At full width, a mask built as (1 << width) - 1 would be an undefined shift.
    EXPECT_EQ(Whole::get(Whole::make(~uint64_t{0})), ~uint64_t{0});
}

TEST(BitField, ValuesWiderThanTheFieldAreCaught) {
    EXPECT_TRUE(Offset::fits(-2048));
    EXPECT_FALSE(Offset::fits(2048));
    EXPECT_FALSE(Offset::fits(-2049));
    EXPECT_FALSE(Shape::fits(static_cast<Kind>(9)));
    // Outside a constant expression a wide value is cut to the width.
    EXPECT_EQ(Offset::make(static_cast<int16_t>(0x1001)), 0x0010u);
    static_assert(Opcode::make(0xE7) == 0xE7000000u);
    static_assert(Opcode::mask == 0xFF000000u && Offset::mask == 0xFFF0u);
}

} // namespace
