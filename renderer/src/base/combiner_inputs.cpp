/*
 * Extracts colour and alpha combiner selectors from a pair of command words and maps them to one
 * numbering shared by all slots. The field functions return raw bits, whose meaning depends on the
 * slot; the decode functions pass those bits through the unify step, and the name functions turn
 * the result into text. Nothing here keeps state.
 */
#include "tessera/base/combiner_inputs.hpp"

#include <cstddef>
#include <iterator>

namespace Tessera {

namespace {

struct Field {
    bool lowWord; // w1 rather than w0
    uint32_t shift;
    uint32_t width;
};

// [slot][second cycle]
constexpr Field colorFields[4][2] = {
    {{false, 20, 4}, {false, 5, 4}},
    {{true, 28, 4}, {true, 24, 4}},
    {{false, 15, 5}, {false, 0, 5}},
    {{true, 15, 3}, {true, 6, 3}},
};

constexpr Field alphaFields[4][2] = {
    {{false, 12, 3}, {true, 21, 3}},
    {{true, 12, 3}, {true, 3, 3}},
    {{false, 9, 3}, {true, 18, 3}},
    {{true, 9, 3}, {true, 0, 3}},
};

// Shifts the field down and masks it to its width: {false, 20, 4} yields bits 20 to 23 of w0. The
// mask needs a width below 32.
uint32_t read(const Field& field, uint32_t w0, uint32_t w1) {
    return ((field.lowWord ? w1 : w0) >> field.shift) & ((1u << field.width) - 1);
}

// Raw selectors from 6 up, per slot; below 6 every colour slot names the same six sources, and
// past each list the slot reads zero.
struct HighSelectors {
    uint32_t count;
    uint32_t inputs[10];
};
constexpr HighSelectors colorHigh[4] = {
    {2, {C_ONE, C_NOISE}},
    {2, {C_KEY_CENTER, C_K4}},
    {10, {C_KEY_SCALE, C_COMBINED_ALPHA, C_TEXEL0_ALPHA, C_TEXEL1_ALPHA, C_PRIMITIVE_ALPHA, C_SHADE_ALPHA, C_ENV_ALPHA,
          C_LOD_FRACTION, C_PRIM_LOD_FRAC, C_K5}},
    {2, {C_ONE, C_ZERO}},
};

// Slot 2 with raw 7 takes entry 1, C_COMBINED_ALPHA, while raw 16 gives index 10, which equals
// count and so reads C_ZERO.
uint32_t unifyColor(uint32_t slot, uint32_t raw) {
    if (raw < 6) {
        return raw;
    }
    const HighSelectors& high = colorHigh[slot];
    return raw - 6 < high.count ? high.inputs[raw - 6] : C_ZERO;
}

uint32_t unifyAlpha(uint32_t slot, uint32_t raw) {
    // Seven means zero in every slot, so it is settled before the slot-specific cases.
    if (raw == 7) {
        return A_ZERO;
    }
    if (slot == 2) {
        // The multiplier slot has no combined alpha: raw 0 and 6 are the two LOD fractions.
        return raw == 0 ? A_LOD_FRACTION : raw == 6 ? A_PRIM_LOD_FRAC : raw;
    }
    return raw == 6 ? A_ONE : raw;
}

// Indexed by the unified value, so the order must match the C_ constants.
constexpr const char* colorNames[] = {
    "C_COMBINED",     "C_TEXEL0",       "C_TEXEL1",        "C_PRIMITIVE",       "C_SHADE",       "C_ENVIRONMENT",
    "C_KEY_CENTER",   "C_KEY_SCALE",    "C_COMBINED_ALPHA", "C_TEXEL0_ALPHA",   "C_TEXEL1_ALPHA", "C_PRIMITIVE_ALPHA",
    "C_SHADE_ALPHA",  "C_ENV_ALPHA",    "C_LOD_FRACTION",  "C_PRIM_LOD_FRAC",   "C_NOISE",       "C_K4",
    "C_K5",           "C_ONE",          "C_ZERO",
};

constexpr const char* alphaNames[] = {
    "A_COMBINED", "A_TEXEL0", "A_TEXEL1", "A_PRIMITIVE", "A_SHADE", "A_ENVIRONMENT", "A_LOD_FRACTION",
    "A_PRIM_LOD_FRAC", "A_ONE", "A_ZERO",
};

} // namespace

// A slot above 3 gives 0, the same as a real selector of 0; decodeColorInput checks the slot first
// and returns C_ZERO instead.
uint32_t colorInputField(uint32_t w0, uint32_t w1, uint32_t slot, bool secondCycle) {
    return slot > 3 ? 0 : read(colorFields[slot][secondCycle], w0, w1);
}

uint32_t alphaInputField(uint32_t w0, uint32_t w1, uint32_t slot, bool secondCycle) {
    return slot > 3 ? 0 : read(alphaFields[slot][secondCycle], w0, w1);
}

uint32_t decodeColorInput(uint32_t w0, uint32_t w1, uint32_t slot, bool secondCycle) {
    if (slot > 3) {
        return C_ZERO;
    }
    return unifyColor(slot, colorInputField(w0, w1, slot, secondCycle));
}

uint32_t decodeAlphaInput(uint32_t w0, uint32_t w1, uint32_t slot, bool secondCycle) {
    if (slot > 3) {
        return A_ZERO;
    }
    return unifyAlpha(slot, alphaInputField(w0, w1, slot, secondCycle));
}

const char* colorInputName(uint32_t input) {
    return input < std::size(colorNames) ? colorNames[input] : "C_UNKNOWN";
}

const char* alphaInputName(uint32_t input) {
    return input < std::size(alphaNames) ? alphaNames[input] : "A_UNKNOWN";
}

} // namespace Tessera
