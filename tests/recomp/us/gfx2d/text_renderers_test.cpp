// The text and number renderers: placement, escapes, glyph limits, and numbers against a
// reference formatter, read back from the glyphs drawn on a digit sheet.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "glyph_test.hpp"
#include "support/fatal.hpp"

namespace us_test {
namespace {

// Where text() puts each string in the program's memory before the renderer reads it.
constexpr uint32_t text_at = 0x80300000;

// What the renderer asked the glyph drawer for.
struct placed {
    uint16_t code;
    int16_t x, y;
    uint8_t colour;
    // Not an argument of the call: it is read from the draw state while the call is made. The
    // cases expect 2 for a single-byte character and 1 for a two-byte one.
    int32_t type;
    bool operator==(const placed&) const = default;
};
std::ostream& operator<<(std::ostream& o, const placed& p) {
    return o << "{" << p.code << " " << p.x << "," << p.y << " c" << int{p.colour} << " t" << p.type << "}";
}

class TextRenderers : public GlyphTest {
protected:
    std::vector<placed> calls;
    // Takes the place of the glyph drawer, so these tests see the renderer's requests and no
    // drawing. The arguments come from registers r4 to r7, each cut to its own width so that a
    // negative x or y keeps its sign. The type has to be copied here, during the call, because it
    // can change from one character to the next.
    support::RoutineStub glyph_log{fn::draw_glyph, [this](uint8_t* ram, recomp_context* c) {
                                       calls.push_back({static_cast<uint16_t>(c->r4), static_cast<int16_t>(c->r5),
                                                        static_cast<int16_t>(c->r6), static_cast<uint8_t>(c->r7),
                                                        static_cast<int32_t>(recomp::load_u32(ram, state + 0x8C))});
                                   }};

    // Runs the renderer on one string and leaves its requests in calls, dropping those of the run
    // before. The bytes need their own FF 11 end, since nothing is appended here. A limit of -1
    // draws the whole text.
    int16_t text(std::string_view bytes, int16_t x, int16_t y, uint8_t colour = 1, int16_t limit = -1) {
        calls.clear();
        put_u16(state + 0x2E, 0);
        put_bytes(text_at, bytes);
        return static_cast<int16_t>(run(fn::draw_text, text_at, x, y, colour, limit));
    }
};

TEST_F(TextRenderers, PlacementEscapesAndLimits) {
    const struct {
        const char* name;
        std::string bytes;
        // Fixed text works out x from the column, so a first single byte lands at 100.
        // Proportional text moves x by 6 plus the spacing before it draws a single byte, so the
        // same byte lands at 106.
        bool proportional;
        // Widens the 12-pixel cell, of which a single byte takes half. With spacing 3, columns 1
        // and 2 of fixed text fall at 100 + 15 * 1 / 2 = 107 and 100 + 15 * 2 / 2 = 115, the
        // halves being dropped.
        int8_t spacing;
        // Compared with the count before a character is drawn, not after. A two-byte character can
        // therefore pass it: with limit 1 the count is still 0, the character is drawn and the
        // result is 2.
        int16_t limit;
        // Counts the bytes of drawn characters, so a two-byte character adds 2, while escapes and
        // the skipped byte F5 add nothing.
        int16_t result;
        std::vector<placed> glyphs;
    } cases[] = {
        {"fixed", "AB\xFF\x11", false, 0, -1, 2, {{0x41, 100, 50, 1, 2}, {0x42, 106, 50, 1, 2}}},
        {"proportional", "AB\xFF\x11", true, 0, -1, 2, {{0x41, 106, 50, 1, 2}, {0x42, 112, 50, 1, 2}}},
        {"fixed with spacing", "ABC\xFF\x11", false, 3, -1, 3,
         {{0x41, 100, 50, 1, 2}, {0x42, 107, 50, 1, 2}, {0x43, 115, 50, 1, 2}}},
        {"two-byte", "\xF6\x05" "A\xFF\x11", false, 0, -1, 3, {{5, 100, 50, 1, 1}, {0x41, 112, 50, 1, 2}}},
        {"two-byte proportional", "\xF6\x05" "A\xFF\x11", true, 0, -1, 3,
         {{5, 100, 50, 1, 1}, {0x41, 118, 50, 1, 2}}},
        {"colour escape", "A\xFF\x03" "BC\xFF\x11", false, 0, -1, 3,
         {{0x41, 100, 50, 1, 2}, {0x42, 106, 50, 3, 2}, {0x43, 112, 50, 3, 2}}},
        {"new line fixed", "A\xFF\x10" "B\xFF\x11", false, 0, -1, 2, {{0x41, 100, 50, 1, 2}, {0x42, 100, 62, 1, 2}}},
        {"new line proportional", "A\xFF\x10" "B\xFF\x11", true, 0, -1, 2,
         {{0x41, 106, 50, 1, 2}, {0x42, 106, 62, 1, 2}}},
        {"skipped byte and unknown control", "A\xF5\xFF\x40" "B\xFF\x11", false, 0, -1, 2,
         {{0x41, 100, 50, 1, 2}, {0x42, 106, 50, 1, 2}}},
        {"zero byte is a character", std::string("A\0B\xFF\x11", 5), false, 0, -1, 3,
         {{0x41, 100, 50, 1, 2}, {0, 106, 50, 1, 2}, {0x42, 112, 50, 1, 2}}},
        {"limit 3 of 4", "ABCD\xFF\x11", false, 0, 3, 3,
         {{0x41, 100, 50, 1, 2}, {0x42, 106, 50, 1, 2}, {0x43, 112, 50, 1, 2}}},
        {"limit 1 before a two-byte character", "\xF6\x05" "A\xFF\x11", false, 0, 1, 2, {{5, 100, 50, 1, 1}}},
        {"limit 0", "A\xFF\x11", false, 0, 0, 0, {}},
    };
    for (const auto& k : cases) {
        // The mode and the spacing stay in memory between runs, so each case writes both.
        put_u8(proportional, k.proportional ? 1 : 0);
        put_u8(state + 0x38, static_cast<uint8_t>(k.spacing));
        EXPECT_EQ(text(k.bytes, 100, 50, 1, k.limit), k.result) << k.name;
        EXPECT_EQ(calls, k.glyphs) << k.name;
    }
}

// Builds random strings and, beside each, the glyphs it should give, worked out by separate
// arithmetic. The fixed seed makes a failing round repeat.
TEST_F(TextRenderers, RandomTextsAgainstAReferenceLayout) {
    std::mt19937 rng(45);
    for (int round = 0; round < 200; round++) {
        const bool prop = (rng() & 1) != 0;
        // From -3 to 3, so that cells narrower than 12 pixels are covered too. The signed value is
        // stored as its byte.
        const auto spacing = static_cast<int8_t>(static_cast<int>(rng() % 7) - 3);
        const auto line_spacing = static_cast<int8_t>(static_cast<int>(rng() % 7) - 3);
        put_u8(proportional, prop ? 1 : 0);
        put_u8(state + 0x38, static_cast<uint8_t>(spacing));
        put_u8(state + 0x39, static_cast<uint8_t>(line_spacing));
        std::string bytes;
        std::vector<placed> expected;
        // The column counts half cells, and only fixed text places characters by it; proportional
        // text carries x along instead.
        int x = 40, y = 30, column = 0, line = 0;
        uint8_t colour = 2;
        int16_t count = 0;
        for (int n = rng() % 24; n > 0; n--) {
            const uint32_t pick = rng() % 10;
            if (pick < 5) {
                // Stays at F4 or below: F5 is skipped, F6 to FE start a two-byte character and FF
                // starts an escape.
                const auto b = static_cast<uint8_t>(rng() % 0xF5);
                bytes += static_cast<char>(b);
                // Proportional text moves before it draws a single byte, so x is already the new
                // position when the glyph is noted in the next line.
                x = prop ? x + 6 + spacing : 40 + (12 + spacing) * column / 2;
                expected.push_back({b, static_cast<int16_t>(x), static_cast<int16_t>(y), colour, 2});
                column += 1;
                count += 1;
            } else if (pick < 8) {
                // One of the nine lead bytes F6 to FE. Any trail byte will do, even FF, because it
                // belongs to the character and starts no escape.
                const auto lead = static_cast<uint8_t>(0xF6 + rng() % 9);
                const auto trail = static_cast<uint8_t>(rng());
                bytes += static_cast<char>(lead);
                bytes += static_cast<char>(trail);
                if (!prop) {
                    x = 40 + (12 + spacing) * column / 2;
                }
                // Each lead byte covers 256 codes: F6 05 is code 5 and F7 05 is code 261.
                expected.push_back({static_cast<uint16_t>((lead - 0xF6) * 256 + trail), static_cast<int16_t>(x),
                                    static_cast<int16_t>(y), colour, 1});
                // Here the order is the reverse of a single byte's: the glyph is drawn at the
                // current x and the move follows. From 100 with no spacing, a single byte after it
                // goes to 100 + 12 + 6 = 118.
                if (prop) {
                    x += 12 + spacing;
                }
                column += 2;
                count += 2;
            } else if (pick == 8) {
                // Colours stop at 15, because FF 10 is the new line and FF 11 the end.
                colour = static_cast<uint8_t>(rng() % 16);
                bytes += "\xFF";
                bytes += static_cast<char>(colour);
            } else {
                bytes += "\xFF\x10";
                line += 1;
                // Both are reset, since fixed text takes its next x from the column and
                // proportional text from x itself.
                column = 0;
                x = 40;
                y = prop ? y + 12 + line_spacing : 30 + line * (12 + line_spacing);
            }
        }
        bytes += "\xFF\x11";
        EXPECT_EQ(text(bytes, 40, 30, 2), count) << round;
        // Stops at the first round that differs, where the expectation above lets the run go on.
        ASSERT_EQ(calls, expected) << round;
    }
}

// The four characters fill the last four bytes of memory. With no end mark and no limit the
// renderer goes on to a fifth read outside memory, which must stop it after all four have been
// drawn.
TEST_F(TextRenderers, TextWithoutItsEndRunsOffMemoryAndStops) {
    put_u8(proportional, 0);
    const uint32_t last = recomp::rdram_rw_end_vaddr - 4;
    put_bytes(last, "ABCD");
    EXPECT_FATAL(run(fn::draw_text, last, int16_t{0}, int16_t{0}, uint8_t{1}, int16_t{-1}), 1, "draw_text");
    EXPECT_EQ(calls.size(), 4u);
}

// An exponent of 0 or below gives 1, except that base 0 gives 0 whatever the exponent. Results
// keep their low 32 bits: 16^8 is 2^32 and becomes 0, and 10^10 less twice 2^32 is 1410065408.
TEST_F(TextRenderers, IntPowerTable) {
    const struct {
        uint16_t base;
        int16_t exponent;
        uint32_t result;
    } cases[] = {{10, 0, 1}, {10, -2, 1}, {0, 5, 0}, {0, 0, 0}, {10, 3, 1000}, {16, 7, 0x10000000}, {16, 8, 0},
                 {10, 10, 1410065408u}};
    for (const auto& k : cases) {
        EXPECT_EQ(run(fn::int_power, k.base, k.exponent), k.result) << k.base << "^" << k.exponent;
    }
}

// Numbers on a palette digit sheet of five digits a row, 8 pixels a cell.
class Numbers : public GlyphTest {
protected:
    // This class has no stub for the glyph drawer, so the real one runs and the digits are read
    // back from its drawing commands.
    Numbers() { set_type(5); }

    struct cell {
        int32_t code;
        uint32_t x;
        bool operator==(const cell&) const = default;
    };
    // Draws one number at 100, 50 and returns the sheet cell and x of each glyph. The list and the
    // draw state are reset first, so that glyphs() finds this number alone. The renderer's own
    // count goes to cells when the caller wants it.
    std::vector<cell> number(int32_t value, uint8_t digits, uint16_t flags, int16_t* cells = nullptr,
                             int16_t limit = -1) {
        restart_list();
        put_u16(state + 0x2E, 0);
        put_u8(state + 0x01, 0xFF);
        put_u32(state + 0x04, 0);
        const auto n = static_cast<int16_t>(run(fn::draw_number, value, int16_t{100}, int16_t{50}, uint8_t{1}, limit,
                                                digits, flags));
        if (cells != nullptr) {
            *cells = n;
        }
        std::vector<cell> out;
        for (const glyph& g : glyphs()) {
            // Texture coordinates are in 1/32 texel and screen ones in quarter pixels. Cells are 8
            // by 16 texels, so s = 512 and t = 512 mean column 2 of row 1, which is code 1 * 5 + 2
            // = 7.
            out.push_back({g.t / 32 / 16 * 5 + g.s / 32 / 8, g.left / 4});
        }
        return out;
    }

    // The digits of the magnitude from std::to_chars, then the blank, sign, clamp and wrap rules.
    static std::vector<cell> reference(int32_t value, uint8_t digits, uint16_t flags, int16_t& cells) {
        const uint32_t base = (flags & 0x10) != 0 ? 16 : 10;
        // Negating in 64 bits lets INT32_MIN give 2147483648 without overflow.
        uint64_t magnitude = value < 0 ? 0ull - static_cast<int64_t>(value) : static_cast<uint64_t>(value);
        uint64_t bound = 1;
        for (int i = 0; i < digits; i++) {
            bound *= base;
        }
        // The bound is the first value too long for the digits. For 12345 in three digits it is
        // 1000, so the number shows as 999, or as 345 when flag 0x08 asks for wrapping.
        if (magnitude >= bound) {
            magnitude = (flags & 0x08) != 0 ? magnitude % bound : bound - 1;
        }
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, magnitude, static_cast<int>(base)).ptr;
        std::string shown(text, end);
        std::vector<cell> out;
        uint32_t x = 100;
        cells = 0;
        if ((flags & 0x02) != 0) {
            // Zero takes the positive sign. Codes 10 and 11 are also the cells of the hexadecimal
            // digits a and b.
            out.push_back({value >= 0 ? 10 : 11, x});
            x += 8;
            cells += 1;
        }
        for (int k = digits; k >= 1; k--) {
            const int from_right = k - 1;
            const bool present = from_right < static_cast<int>(shown.size());
            // Half-width blanks win when both blank flags are set. The last place is never blank,
            // so zero still shows one 0.
            if (!present && k > 1 && (flags & 0x04) != 0) {
                x += 4;
            } else if (!present && k > 1 && (flags & 0x01) != 0) {
                x += 8;
            } else {
                const char c = present ? shown[shown.size() - 1 - from_right] : '0';
                out.push_back({c <= '9' ? c - '0' : c - 'a' + 10, x});
                x += 8;
            }
            // A blank counts as a cell whatever its width: 7 in three digits with flag 0x04 moves
            // x from 100 to 104 to 108, draws one glyph and counts 3.
            cells += 1;
        }
        return out;
    }
};

TEST_F(Numbers, CasesOfTheFormats) {
    const struct {
        const char* name;
        int32_t value;
        uint8_t digits;
        uint16_t flags;
        // Includes the sign and the blanks, so it can be larger than the number of glyphs drawn.
        int16_t cells;
        std::vector<cell> drawn;
    } cases[] = {
        {"clamped", 1234, 3, 0x00, 3, {{9, 100}, {9, 108}, {9, 116}}},
        {"wrapped", 1234, 3, 0x08, 3, {{2, 100}, {3, 108}, {4, 116}}},
        {"full-width blanks", 7, 3, 0x01, 3, {{7, 116}}},
        {"half-width blanks", 7, 3, 0x04, 3, {{7, 108}}},
        {"leading zeros", 7, 3, 0x00, 3, {{0, 100}, {0, 108}, {7, 116}}},
        {"zero with blanks", 0, 3, 0x01, 3, {{0, 116}}},
        {"negative with sign", -105, 3, 0x06, 4, {{11, 100}, {1, 108}, {0, 116}, {5, 124}}},
        {"positive sign", 42, 2, 0x02, 3, {{10, 100}, {4, 108}, {2, 116}}},
        {"hexadecimal", 0xFF, 2, 0x10, 2, {{15, 100}, {15, 108}}},
        {"hexadecimal clamped", 0x100, 2, 0x10, 2, {{15, 100}, {15, 108}}},
        {"no digits", 5, 0, 0x00, 0, {}},
        // A negative longer than the count is clamped or wrapped like a positive one.
        {"long negative clamped", -12345, 3, 0x02, 4, {{11, 100}, {9, 108}, {9, 116}, {9, 124}}},
        {"long negative wrapped", -12345, 3, 0x0A, 4, {{11, 100}, {3, 108}, {4, 116}, {5, 124}}},
        {"most negative", INT32_MIN, 9, 0x0A, 10,
         {{11, 100}, {1, 108}, {4, 116}, {7, 124}, {4, 132}, {8, 140}, {3, 148}, {6, 156}, {4, 164}, {8, 172}}},
        {"most negative in eight hex digits", INT32_MIN, 8, 0x12, 9,
         {{11, 100}, {8, 108}, {0, 116}, {0, 124}, {0, 132}, {0, 140}, {0, 148}, {0, 156}, {0, 164}}},
    };
    for (const auto& k : cases) {
        int16_t cells = 0;
        EXPECT_EQ(number(k.value, k.digits, k.flags, &cells), k.drawn) << k.name;
        EXPECT_EQ(cells, k.cells) << k.name;
    }
}

TEST_F(Numbers, RandomValuesAgainstAReferenceFormatter) {
    std::mt19937 rng(4545);
    for (int round = 0; round < 600; round++) {
        const bool hex = (rng() & 1) != 0;
        // At most 8 hexadecimal or 9 decimal digits.
        const auto digits = static_cast<uint8_t>(rng() % (hex ? 9 : 10));
        const auto flags = static_cast<uint16_t>((rng() & 0x0F) | (hex ? 0x10 : 0));
        int32_t value = static_cast<int32_t>(rng());
        if ((rng() & 3) != 0) {
            // The shift keeps the sign, so small negative numbers come up as well.
            value >>= rng() % 31; // mostly values of a few digits
        }
        int16_t cells = 0, expected_cells = 0;
        const std::vector<cell> expected = reference(value, digits, flags, expected_cells);
        ASSERT_EQ(number(value, digits, flags, &cells), expected) << value << " d" << int{digits} << " f" << flags;
        EXPECT_EQ(cells, expected_cells);
    }
}

// The sign counts towards the limit but is drawn without asking it. With limit 2 the sign and one
// digit appear; with limit 0 the sign still appears and the count is 1.
TEST_F(Numbers, GlyphLimitSkipsTheCheckForTheSign) {
    int16_t cells = 0;
    EXPECT_EQ(number(-105, 3, 0x02, &cells, 2), (std::vector<cell>{{11, 100}, {1, 108}}));
    EXPECT_EQ(cells, 2);
    EXPECT_EQ(number(-105, 3, 0x02, &cells, 0), (std::vector<cell>{{11, 100}}));
    EXPECT_EQ(cells, 1);
}

} // namespace
} // namespace us_test
