// The combiner's equation text for every selector value of both cycles, against the selector
// layout and name tables written out here.
#include "tessera/tools/debugger/combiner_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

namespace {

using namespace Tessera;

// Where each selector sits: word (0 first, 1 second), lowest bit, width.
struct Place {
    int word;
    uint32_t bit, width;
};
// [slot A..D][cycle]
constexpr Place colorPlaces[4][2] = {
    {{0, 20, 4}, {0, 5, 4}}, {{1, 28, 4}, {1, 24, 4}}, {{0, 15, 5}, {0, 0, 5}}, {{1, 15, 3}, {1, 6, 3}}};
// In the second cycle all four alpha selectors sit in the second word; in the first, A and C are
// in the first word and B and D in the second.
constexpr Place alphaPlaces[4][2] = {
    {{0, 12, 3}, {1, 21, 3}}, {{1, 12, 3}, {1, 3, 3}}, {{0, 9, 3}, {1, 18, 3}}, {{1, 9, 3}, {1, 0, 3}}};

// The position in this table is the name id that colorId returns and combinerColorInputName takes,
// so the order must not change.
const char* const colorNames[] = {"C_COMBINED", "C_TEXEL0", "C_TEXEL1", "C_PRIMITIVE", "C_SHADE", "C_ENVIRONMENT",
                                  "C_KEY_CENTER", "C_KEY_SCALE", "C_COMBINED_ALPHA", "C_TEXEL0_ALPHA",
                                  "C_TEXEL1_ALPHA", "C_PRIMITIVE_ALPHA", "C_SHADE_ALPHA", "C_ENV_ALPHA",
                                  "C_LOD_FRACTION", "C_PRIM_LOD_FRAC", "C_NOISE", "C_K4", "C_K5", "C_ONE", "C_ZERO"};

// The colour name id of a selector value, slot by slot.
uint32_t colorId(int slot, uint32_t v) {
    // Values 0 to 5 mean the same in all slots; from 6 on each slot has its own list, and values
    // beyond it read as zero. In slot C the ids run one ahead, so 7 is id 8, C_COMBINED_ALPHA.
    if (v < 6) return v;
    switch (slot) {
    case 0: return v == 6 ? 19 : v == 7 ? 16 : 20;
    case 1: return v == 6 ? 6 : v == 7 ? 17 : 20;
    case 2: return v <= 14 ? v + 1 : v == 15 ? 18 : 20;
    default: return v == 6 ? 19 : 20;
    }
}

// Slot C differs from the others only at 0 and 6, where it has the two LOD fractions instead of
// A_COMBINED and A_ONE.
std::string alphaName(int slot, uint32_t v) {
    static const char* const abd[] = {"A_COMBINED", "A_TEXEL0", "A_TEXEL1", "A_PRIMITIVE",
                                      "A_SHADE",    "A_ENVIRONMENT", "A_ONE", "A_ZERO"};
    static const char* const c[] = {"A_LOD_FRACTION", "A_TEXEL0", "A_TEXEL1", "A_PRIMITIVE",
                                    "A_SHADE",        "A_ENVIRONMENT", "A_PRIM_LOD_FRAC", "A_ZERO"};
    return slot == 2 ? c[v] : abd[v];
}

// ORs the value in without masking it, so words must start at zero and v must fit the field's
// width.
void put(uint32_t (&words)[2], const Place& p, uint32_t v) { words[p.word] |= v << p.bit; }

std::string expected(const std::string (&names)[4], const uint32_t (&values)[4]) {
    auto n = [&](int s) { return names[s] + "(" + std::to_string(values[s]) + ")"; };
    return "(" + n(0) + " - " + n(1) + ") * " + n(2) + " + " + n(3);
}

// Words with `slot` at value v and the other slots at 1 to 4, and the text the name tables above give.
template <typename Name>
std::pair<std::array<uint32_t, 2>, std::string> fields(const Place (&places)[4][2], uint32_t cycle, int slot,
                                                        uint32_t v, Name name) {
    uint32_t words[2] = {0, 0};
    // The other slots hold different values, so swapped slots show up in the printed numbers. The
    // other cycle's fields stay 0, so reading the wrong cycle shows as well.
    uint32_t values[4] = {1, 2, 3, 4};
    values[slot] = v;
    std::string names[4];
    for (int s = 0; s < 4; s++) {
        put(words, places[s][cycle], values[s]);
        names[s] = name(s, values[s]);
    }
    return {{words[0], words[1]}, expected(names, values)};
}

TEST(CombinerText, EveryValueOfEveryInputAndCycle) {
    auto colorName = [](int s, uint32_t v) { return std::string(colorNames[colorId(s, v)]); };
    for (uint32_t cycle = 0; cycle < 2; cycle++) {
        for (int slot = 0; slot < 4; slot++) {
            // The field's width sets the number of values: 32 for a 5-bit slot C, 8 for a 3-bit
            // slot D.
            for (uint32_t v = 0; v < (1u << colorPlaces[slot][cycle].width); v++) {
                const auto [words, text] = fields(colorPlaces, cycle, slot, v, colorName);
                EXPECT_EQ(combinerColorText(words[0], words[1], cycle), text)
                    << "colour slot " << slot << " value " << v << " cycle " << cycle;
                // Any non-zero cycle is the second.
                if (cycle == 1) {
                    EXPECT_EQ(combinerColorText(words[0], words[1], 7), text);
                }
            }
            for (uint32_t v = 0; v < 8; v++) {
                const auto [words, text] = fields(alphaPlaces, cycle, slot, v, alphaName);
                EXPECT_EQ(combinerAlphaText(words[0], words[1], cycle), text)
                    << "alpha slot " << slot << " value " << v << " cycle " << cycle;
            }
        }
    }
}

TEST(CombinerText, ExamplesAndNames) {
    uint32_t words[2] = {0, 0};
    const uint32_t colour[4] = {1, 15, 4, 7};
    // Gives the words 0x00120000 and 0xF0038000: 1 << 20 and 4 << 15 in the first, 15 << 28 and 7
    // << 15 in the second.
    for (int s = 0; s < 4; s++) put(words, colorPlaces[s][0], colour[s]);
    // B and D both read as C_ZERO, but the number in brackets keeps the raw selector, 15 for one
    // and 7 for the other.
    EXPECT_EQ(combinerColorText(words[0], words[1], 0), "(C_TEXEL0(1) - C_ZERO(15)) * C_SHADE(4) + C_ZERO(7)");
    uint32_t alphaWords[2] = {0, 0};
    const uint32_t alpha[4] = {1, 7, 4, 7};
    for (int s = 0; s < 4; s++) put(alphaWords, alphaPlaces[s][0], alpha[s]);
    EXPECT_EQ(combinerAlphaText(alphaWords[0], alphaWords[1], 0), "(A_TEXEL0(1) - A_ZERO(7)) * A_SHADE(4) + A_ZERO(7)");
    for (uint32_t id = 0; id < 21; id++) EXPECT_STREQ(combinerColorInputName(id), colorNames[id]);
    // The ids end at 20; the first one past them gets a fallback name.
    EXPECT_STREQ(combinerColorInputName(21), "C_UNKNOWN");
}

} // namespace
