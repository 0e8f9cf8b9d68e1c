#pragma once
// The colour combiner computes (A - B) x C + D per cycle, and every selector field numbers the
// same sources its own way. These decoders give one numbering per channel, so a question like
// "does cycle 2 read texel 0" does not depend on the slot the source sits in.
#include <cstdint>

namespace Tessera {

enum ColorInput : uint32_t {
    C_COMBINED, C_TEXEL0, C_TEXEL1, C_PRIMITIVE, C_SHADE, C_ENVIRONMENT, C_KEY_CENTER, C_KEY_SCALE,
    C_COMBINED_ALPHA, C_TEXEL0_ALPHA, C_TEXEL1_ALPHA, C_PRIMITIVE_ALPHA, C_SHADE_ALPHA, C_ENV_ALPHA,
    C_LOD_FRACTION, C_PRIM_LOD_FRAC, C_NOISE, C_K4, C_K5, C_ONE, C_ZERO,
};

enum AlphaInput : uint32_t {
    A_COMBINED, A_TEXEL0, A_TEXEL1, A_PRIMITIVE, A_SHADE, A_ENVIRONMENT, A_LOD_FRACTION, A_PRIM_LOD_FRAC,
    A_ONE, A_ZERO,
};

// w0 and w1 are the set-combine command's two words, w0 first; slot 0-3 stands for A-D.
// A slot above 3 reads as zero.
uint32_t decodeColorInput(uint32_t w0, uint32_t w1, uint32_t slot, bool secondCycle);
uint32_t decodeAlphaInput(uint32_t w0, uint32_t w1, uint32_t slot, bool secondCycle);
// The selector fields as the command holds them, before they are numbered as above.
uint32_t colorInputField(uint32_t w0, uint32_t w1, uint32_t slot, bool secondCycle);
uint32_t alphaInputField(uint32_t w0, uint32_t w1, uint32_t slot, bool secondCycle);

// The inspector's names: "C_TEXEL0", "A_ONE"; "C_UNKNOWN" and "A_UNKNOWN" past the table.
const char* colorInputName(uint32_t input);
const char* alphaInputName(uint32_t input);

} // namespace Tessera
