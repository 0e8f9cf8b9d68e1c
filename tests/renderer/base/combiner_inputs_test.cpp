// Combiner selectors decoded into one numbering per channel, slot by slot and cycle by cycle.
#include "tessera/base/combiner_inputs.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Tessera;

// Where each selector sits in the command: word (0 = w0, 1 = w1), shift, width; [slot][cycle].
struct Field {
    // Word, shift and width place one selector in the two command words. {0, 20, 4}, for example,
    // is bits 20 to 23 of w0.
    int word;
    uint32_t shift;
    uint32_t width;
};
// The first index is the slot, the second the cycle. Slot 2 is 5 bits wide and slot 3 only 3, so
// the widths here must agree with the row lengths of colorExpected.
constexpr Field colorFields[4][2] = {{{0, 20, 4}, {0, 5, 4}}, {{1, 28, 4}, {1, 24, 4}},
                                     {{0, 15, 5}, {0, 0, 5}}, {{1, 15, 3}, {1, 6, 3}}};
// Alpha selectors are 3 bits wide in both cycles, which is why one loop over eight raw values
// covers them.
constexpr Field alphaFields[4][2] = {{{0, 12, 3}, {1, 21, 3}}, {{1, 12, 3}, {1, 3, 3}},
                                     {{0, 9, 3}, {1, 18, 3}}, {{1, 9, 3}, {1, 0, 3}}};

// Every other bit of the command set, so a decoder reading a neighbour's bits shows.
void encodeAmongOnes(const Field& f, uint32_t raw, uint32_t& w0, uint32_t& w1) {
    // For width 4 and shift 20 the mask is 0xF << 20 = 0x00F00000. With raw 0 the word then
    // becomes 0xFF0FFFFF.
    uint32_t mask = ((1u << f.width) - 1) << f.shift;
    w0 = 0xFFFFFFFF;
    w1 = 0xFFFFFFFF;
    uint32_t& word = f.word == 0 ? w0 : w1;
    // The field is cleared before raw goes in, because OR alone could not turn the ones already
    // there into zeros.
    word = (word & ~mask) | (raw << f.shift);
}

// The index is the raw selector and the value is the shared input number. The same raw value can
// mean different inputs: raw 6 gives 19 in slots 0 and 3, 6 in slot 1 and 7 in slot 2. Raw values
// without an input of their own give 20, which is C_ZERO.
const std::vector<uint32_t> colorExpected[4] = {
    {0, 1, 2, 3, 4, 5, 19, 16, 20, 20, 20, 20, 20, 20, 20, 20},
    {0, 1, 2, 3, 4, 5, 6, 17, 20, 20, 20, 20, 20, 20, 20, 20},
    {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18,
     20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20},
    {0, 1, 2, 3, 4, 5, 19, 20},
};
// Slot 2 differs from the others in two places: raw 0 gives 6 instead of 0, and raw 6 gives 7
// instead of 8.
const std::vector<uint32_t> alphaExpected[4] = {
    {0, 1, 2, 3, 4, 5, 8, 9},
    {0, 1, 2, 3, 4, 5, 8, 9},
    {6, 1, 2, 3, 4, 5, 7, 9},
    {0, 1, 2, 3, 4, 5, 8, 9},
};

TEST(CombinerInputs, EveryRawValueOfEverySlotAndCycle) {
    for (uint32_t slot = 0; slot < 4; slot++) {
        for (int cycle = 0; cycle < 2; cycle++) {
            // Ties the two tables together: a 4-bit field needs 16 expected values and a 5-bit
            // field 32. A mismatch would leave raw values untested or run past the field, so the
            // test stops here.
            ASSERT_EQ(colorExpected[slot].size(), 1u << colorFields[slot][cycle].width);
            for (uint32_t raw = 0; raw < colorExpected[slot].size(); raw++) {
                uint32_t w0, w1;
                encodeAmongOnes(colorFields[slot][cycle], raw, w0, w1);
                EXPECT_EQ(decodeColorInput(w0, w1, slot, cycle == 1), colorExpected[slot][raw])
                    << "colour slot " << slot << " cycle " << cycle + 1 << " raw " << raw;
            }
            for (uint32_t raw = 0; raw < 8; raw++) {
                uint32_t w0, w1;
                encodeAmongOnes(alphaFields[slot][cycle], raw, w0, w1);
                EXPECT_EQ(decodeAlphaInput(w0, w1, slot, cycle == 1), alphaExpected[slot][raw])
                    << "alpha slot " << slot << " cycle " << cycle + 1 << " raw " << raw;
            }
        }
    }
    // Slots past 3 do not exist in the command. The decoders answer with the zero input for them,
    // in either cycle.
    EXPECT_EQ(decodeColorInput(0, 0, 4, false), C_ZERO);
    EXPECT_EQ(decodeAlphaInput(0, 0, 7, true), A_ZERO);
}

// The set-combine command as the game's display lists build it from raw selectors.
struct Cycle {
    // Initialisers list the four colour selectors first and then the four alpha ones, so {1, 15,
    // 4, 7, 1, 7, 4, 7} has c = 4 and ac = 4.
    uint32_t a, b, c, d;     // colour
    uint32_t aa, ab, ac, ad; // alpha
};
void encodeCombine(const Cycle& one, const Cycle& two, uint32_t& w0, uint32_t& w1) {
    // Selectors are not masked, so each must fit its field or it spills into the next one.
    // "texture times shade" in cycle one with the filler in cycle two gives 0xFC121863.
    w0 = (0xFCu << 24) | (one.a << 20) | (one.c << 15) | (one.aa << 12) | (one.ac << 9) | (two.a << 5) | two.c;
    w1 = (one.b << 28) | (two.b << 24) | (two.aa << 21) | (two.ac << 18) | (one.d << 15) | (one.ab << 12) |
         (one.ad << 9) | (two.d << 6) | (two.ab << 3) | two.ad;
}

TEST(CombinerInputs, CommonCombineCommandsDecodeToTheInputsTheyName) {
    const struct {
        const char* what;
        // Raw selectors as they go into the command; color and alpha below hold the decoded input
        // expected in each slot.
        Cycle raw;
        uint32_t color[4];
        uint32_t alpha[4];
    } modes[] = {
        {"texture times shade", {1, 15, 4, 7, 1, 7, 4, 7}, {C_TEXEL0, C_ZERO, C_SHADE, C_ZERO},
         {A_TEXEL0, A_ZERO, A_SHADE, A_ZERO}},
        {"shade only", {15, 15, 31, 4, 7, 7, 7, 4}, {C_ZERO, C_ZERO, C_ZERO, C_SHADE}, {A_ZERO, A_ZERO, A_ZERO, A_SHADE}},
        {"blend to environment by LOD", {0, 5, 14, 5, 0, 7, 3, 7},
         {C_COMBINED, C_ENVIRONMENT, C_PRIM_LOD_FRAC, C_ENVIRONMENT}, {A_COMBINED, A_ZERO, A_PRIMITIVE, A_ZERO}},
        {"chroma key", {1, 6, 6, 7, 7, 7, 7, 6}, {C_TEXEL0, C_KEY_CENTER, C_KEY_SCALE, C_ZERO},
         {A_ZERO, A_ZERO, A_ZERO, A_ONE}},
        {"noise and constants", {7, 7, 15, 6, 6, 6, 0, 0}, {C_NOISE, C_K4, C_K5, C_ONE},
         {A_ONE, A_ONE, A_LOD_FRACTION, A_COMBINED}},
        {"lerp of two texels", {2, 1, 8, 1, 2, 1, 6, 1}, {C_TEXEL1, C_TEXEL0, C_TEXEL0_ALPHA, C_TEXEL0},
         {A_TEXEL1, A_TEXEL0, A_PRIM_LOD_FRAC, A_TEXEL0}},
    };
    // Raw 3 decodes to input 3 in each slot, so a decoder that picks the wrong cycle returns
    // primitive where a mode expects something else.
    const Cycle filler = {3, 3, 3, 3, 3, 3, 3, 3}; // primitive everywhere in the other cycle
    for (const auto& mode : modes) {
        // Each mode is tried in both cycles, since the two keep their selectors at different bit
        // positions.
        for (bool second : {false, true}) {
            uint32_t w0, w1;
            encodeCombine(second ? filler : mode.raw, second ? mode.raw : filler, w0, w1);
            for (uint32_t slot = 0; slot < 4; slot++) {
                EXPECT_EQ(decodeColorInput(w0, w1, slot, second), mode.color[slot])
                    << mode.what << " cycle " << (second ? 2 : 1) << " slot " << slot;
                EXPECT_EQ(decodeAlphaInput(w0, w1, slot, second), mode.alpha[slot])
                    << mode.what << " cycle " << (second ? 2 : 1) << " slot " << slot;
            }
        }
    }
}

TEST(CombinerInputs, NamesForTheInspector) {
    EXPECT_STREQ(colorInputName(C_COMBINED), "C_COMBINED");
    EXPECT_STREQ(colorInputName(C_K5), "C_K5");
    EXPECT_STREQ(colorInputName(C_ZERO), "C_ZERO");
    // 21 is one past C_ZERO, the highest colour number, and shows that an unknown number gets a
    // fixed name.
    EXPECT_STREQ(colorInputName(21), "C_UNKNOWN");
    EXPECT_STREQ(alphaInputName(A_PRIM_LOD_FRAC), "A_PRIM_LOD_FRAC");
    EXPECT_STREQ(alphaInputName(A_ZERO), "A_ZERO");
}

} // namespace
