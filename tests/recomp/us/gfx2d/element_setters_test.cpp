// The 2D element field setters as one table: each writes its field and leaves the rest of a
// record full of earlier data as it was; the flag routines answer the new value.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"

namespace us_test {
namespace {

constexpr uint32_t element = 0x80420000;

class ElementSetters : public GameTest {
protected:
    using Bytes = std::array<uint8_t, 40>;

    // An element full of earlier data: byte i holds 0xA0 + i.
    void fill() {
        for (uint32_t i = 0; i < 40; i++) {
            put_u8(element + i, static_cast<uint8_t>(0xA0 + i));
        }
    }
    Bytes bytes() const {
        Bytes b{};
        for (uint32_t i = 0; i < 40; i++) {
            b[i] = u8(element + i);
        }
        return b;
    }
};

TEST_F(ElementSetters, EachWritesItsFieldOnly) {
    const struct {
        const char* name;
        std::function<uint32_t()> call;
        std::vector<std::pair<uint32_t, uint8_t>> written; // offset, byte
    } cases[] = {
        {"init_element",
         [this] {
             return run(fn::init_element, element, int16_t{-3}, int16_t{0x1234}, uint8_t{7}, uint8_t{9}, 0xCAFEF00Du);
         },
         {{0x04, 2}, {0x06, 7}, {0x0E, 0xFF}, {0x0F, 0xFD}, {0x10, 0x12}, {0x11, 0x34},
          {0x18, 0xCA}, {0x19, 0xFE}, {0x1A, 0xF0}, {0x1B, 0x0D}, {0x24, 9}}},
        {"set_element_byte6", [this] { return run(fn::set_element_byte6, element, 0x155u); }, {{0x06, 0x55}}},
        {"set_element_half8", [this] { return run(fn::set_element_half8, element, 0x12345u); },
         {{0x08, 0x23}, {0x09, 0x45}}},
        {"set_element_byte12", [this] { return run(fn::set_element_byte12, element, 4u); }, {{0x12, 4}}},
        {"set_element_word1c", [this] { return run(fn::set_element_word1c, element, 0x80123456u); },
         {{0x1C, 0x80}, {0x1D, 0x12}, {0x1E, 0x34}, {0x1F, 0x56}}},
    };
    for (const auto& k : cases) {
        fill();
        Bytes expected = bytes();
        for (const auto& [offset, value] : k.written) {
            expected[offset] = value;
        }
        k.call();
        EXPECT_EQ(bytes(), expected) << k.name;
    }
}

TEST_F(ElementSetters, FlagBitsAndPackedSubFields) {
    // {routine, argument or none, flags before, flags after}; the result is the new value.
    const struct {
        recomp::fn_addr routine;
        bool has_value;
        uint32_t value, offset;
        uint16_t before, after;
    } cases[] = {
        {fn::or_element_flags_0a, true, 0x10080, 0x0A, 0x0001, 0x0081},
        {fn::or_element_flags_0c, true, 0x0004, 0x0C, 0x0010, 0x0014},
        {fn::or_element_flags_26, true, 0x8000, 0x26, 0x0001, 0x8001},
        {fn::set_element_flag_300, true, 5, 0x0A, 0x0000, 0x0305},
        {fn::clear_element_flag_300, false, 0, 0x0A, 0x0305, 0x0000},
        {fn::set_element_flag_300, true, 5, 0x0A, 0x8040, 0x8345},
        {fn::clear_element_flag_300, false, 0, 0x0A, 0xFFFF, 0xFCF0},
        {fn::set_element_flag_400, true, 3, 0x0A, 0x0001, 0x0431},
        {fn::clear_element_flag_400, false, 0, 0x0A, 0x0431, 0x0001},
        {fn::clear_element_flag_400, false, 0, 0x0A, 0xFFFF, 0xFB0F},
        // A second set without a clear merges the two values' bits.
        {fn::set_element_flag_300, true, 0x0A, 0x0A, 0x0305, 0x030F},
        {fn::set_element_flag_400, true, 0x04, 0x0A, 0x0431, 0x0471},
        // Values above 15 are not masked: they spill into the neighbouring bits.
        {fn::set_element_flag_300, true, 0x1F, 0x0A, 0x0000, 0x031F},
        {fn::set_element_flag_400, true, 0x1F1, 0x0A, 0x0000, 0x0F10}, // only the low byte is taken
    };
    for (const auto& k : cases) {
        fill();
        put_u16(element + k.offset, k.before);
        Bytes expected = bytes();
        expected[k.offset] = static_cast<uint8_t>(k.after >> 8);
        expected[k.offset + 1] = static_cast<uint8_t>(k.after);
        const uint32_t result = k.has_value ? run(k.routine, element, k.value) : run(k.routine, element);
        EXPECT_EQ(result, k.after) << std::hex << k.routine.vram << " " << k.before;
        EXPECT_EQ(bytes(), expected) << std::hex << k.routine.vram << " " << k.before;
    }
}

TEST_F(ElementSetters, ARecordOutsideMemoryEndsTheProgram) {
    EXPECT_FATAL(run(fn::set_element_flag_400, 0x7FFFFFF0u, 1u), 1, "set_element_flag_400");
}

} // namespace
} // namespace us_test
