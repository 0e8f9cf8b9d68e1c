// The text encoding's byte classes and two-byte codes, the name-field layout, the squads'
// display-name tables and the 96-byte copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/memory.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/teams.hpp"

namespace us_test {
namespace {

// The tests write this byte to choose how two_byte_glyph_code combines its bytes. Variants 0, 2
// and 3 take lead and trail together, while 1, 4 and 9 keep the trail byte alone.
constexpr uint32_t draw_variant = us::ram::element_draw_state_addr;
constexpr uint32_t one_byte_blank = us::gfx2d::ram::one_byte_blank.addr,
                   two_byte_blank = us::gfx2d::ram::two_byte_blank_lead.addr;
constexpr uint32_t field = 0x80430000;
constexpr uint32_t team(uint32_t side) { return us::ram::team_records.addr + 4584 * side; }

using TextEncoding = GameTest;

// Covers the whole byte range for the classes: 0xFF gives 0, 0xF5 gives 17, 0xF6 to 0xFE (the lead
// bytes of two-byte codes) give 1, and the rest give 2.
TEST_F(TextEncoding, ByteClassesAndTwoByteCodes) {
    for (uint32_t b = 0; b < 256; b++) {
        const uint32_t expected = b == 0xFF ? 0 : b == 0xF5 ? 17 : b >= 0xF6 ? 1 : 2;
        // The 0x4400 puts bits above the byte, so the routine has to mask its argument before it
        // compares.
        EXPECT_EQ(run(fn::classify_text_byte, b | 0x4400), expected) << b;
    }
    const struct {
        uint8_t variant;
        uint32_t lead, trail, code;
    } cases[] = {
        {0, 0xF6, 0x00, 0},     {0, 0xFE, 0xFF, 2303}, {2, 0xF8, 0x10, 0x210}, {3, 0xF7, 0x01, 0x101},
        {1, 0xF8, 0x10, 0x10},  {4, 0xFE, 0xFF, 0xFF}, {9, 0xF7, 0x01, 0x01},
    };
    // The full code is (lead - 0xF6) * 256 + trail, so 0xFE 0xFF gives 8 * 256 + 255 = 2303.
    for (const auto& k : cases) {
        put_u8(draw_variant, k.variant);
        EXPECT_EQ(run(fn::two_byte_glyph_code, k.lead, k.trail), k.code) << int{k.variant} << " " << k.lead;
    }
    // The trail 0x105 is wider than a byte. It must be cut to 0x05 before it is added, or the full
    // code would be 0x905 instead of 0x805.
    EXPECT_EQ(run(fn::two_byte_code_full, 0xFEu, 0x105u), 0x805u);
    EXPECT_EQ(run(fn::two_byte_code_trail, 0xFEu, 0x105u), 0x05u);
}

class NameFields : public GameTest {
protected:
    // The layout routine reads its blanks from memory, so they must be in place before a layout
    // runs. The two-byte blank is F6 01.
    NameFields() {
        put_u8(one_byte_blank, '@');
        put_u8(two_byte_blank, 0xF6);
        put_u8(two_byte_blank + 1, 0x01);
    }
    uint32_t layout(const std::string& name) {
        put_bytes(field, name);
        return run(fn::layout_name_field, field);
    }
};

// A one-byte blank adds 6 to the pad and a two-byte blank 12. Spacing is pad / (characters + 1),
// and the offset is half of what is left after the gaps between characters. For ABCDE@@@ that is
// 18 / 6 = 3, then 18 - 4 * 3 = 6, halved to 3. The result packs both values, one byte each.
TEST_F(NameFields, LayoutCentresTheName) {
    const std::string full_blank = "\xF6\x01", character = "\xF7\x22";
    const struct {
        std::string name;
        uint32_t result;
    } cases[] = {
        {"@@@@@@@@", 0x3030},                                                       // spacing 48, offset 48
        {"ABCDEFGH", 0x0000},                                                       // no blanks
        {character + character + character + character, 0x0000},                  // four two-byte characters
        {character + full_blank + character + full_blank, 0x0808},                // pad 24, spacing 8, rest 16
        {"ABCDE@@@", 0x0303},                                                       // pad 18, spacing 3, rest 6
        {"\xFF" "ABC\xF5" "DE@@@", 0x0303},                                         // escape and 0xF5 count nothing
        {"A@@@@@@@", 0x1515},                                                       // pad 42, spacing 21, rest 42
        {"AB" + full_blank + "@@@@" + "tail", 0x0C0C},                              // stops after eight columns
    };
    for (const auto& k : cases) {
        EXPECT_EQ(layout(k.name), k.result) << k.name;
    }
}

// Just three columns fit below the end of memory, so the scan for eight columns has to stop with a
// fatal error that names the routine.
TEST_F(NameFields, AFieldRunningOffMemoryEndsTheProgram) {
    const uint32_t end = recomp::rdram_rw_end_vaddr;
    put_bytes(end - 3, "ABC");
    EXPECT_FATAL(run(fn::layout_name_field, end - 3), 1, "layout_name_field");
}

TEST_F(NameFields, DisplayNamesFollowTheOrderArrays) {
    auto name_of = [](uint32_t side, uint32_t i) {
        std::string n = "S" + std::to_string(side) + "P" + std::to_string(i);
        // Names are padded to exactly eight bytes, the size of a display-name entry, so the
        // comparison covers each byte of it.
        n.resize(8, '.');
        return n;
    };
    for (uint32_t side = 0; side < 2; side++) {
        for (uint32_t i = 0; i < 22; i++) {
            put_bytes(team(side) + 0x28 + 76 * i + 0x18, name_of(side, i));
            // The order starts reversed, so position 0 shows player 21. A copy that ignored the
            // order array would fail at once.
            put_u8(team(side) + 0x6DC + i, static_cast<uint8_t>(21 - i));
        }
    }
    auto check = [&](const std::vector<std::vector<uint32_t>>& order) {
        run(fn::copy_squad_display_names);
        for (uint32_t side = 0; side < 2; side++) {
            for (uint32_t position = 0; position < 22; position++) {
                std::string got;
                for (uint32_t k = 0; k < 8; k++) {
                    got.push_back(static_cast<char>(u8(team(side) + 0x1110 + 8 * position + k)));
                }
                EXPECT_EQ(got, name_of(side, order[side][position])) << side << " " << position;
            }
        }
    };
    std::vector<std::vector<uint32_t>> order(2, std::vector<uint32_t>(22));
    for (uint32_t i = 0; i < 22; i++) {
        order[0][i] = order[1][i] = 21 - i;
    }
    check(order);
    // A change of order: positions 3 and 15 of side 1 swap their players.
    put_u8(team(1) + 0x6DC + 3, static_cast<uint8_t>(order[1][15]));
    // Both bytes are taken from the model before it is swapped. Swapping first would write the old
    // order back and hide the change.
    put_u8(team(1) + 0x6DC + 15, static_cast<uint8_t>(order[1][3]));
    std::swap(order[1][3], order[1][15]);
    check(order);
}

TEST_F(NameFields, Copy96BytesAscending) {
    std::string block;
    for (int i = 0; i < 100; i++) {
        // The bytes run from 1 to 100, so each is distinct and nonzero, and four of them lie
        // beyond the 96 to be copied.
        block.push_back(static_cast<char>(i + 1));
    }
    put_bytes(field, block);
    run(fn::copy_96_bytes, field, field + 200);
    for (uint32_t k = 0; k < 96; k++) {
        EXPECT_EQ(u8(field + 200 + k), k + 1);
    }
    // Source byte 96 holds 97, so a zero here shows that the copy stopped at 96 bytes.
    EXPECT_EQ(u8(field + 200 + 96), 0u);
    // Overlapping one byte ahead, the first byte runs through the whole block.
    run(fn::copy_96_bytes, field, field + 1);
    // Each byte read is the one just written, so the 1 at the start spreads over offsets 0 to 96.
    // A copy that ran downwards or buffered the block would shift it instead.
    for (uint32_t k = 0; k <= 96; k++) {
        EXPECT_EQ(u8(field + k), 1u) << k;
    }
    EXPECT_EQ(u8(field + 97), 98u);
}

} // namespace
} // namespace us_test
