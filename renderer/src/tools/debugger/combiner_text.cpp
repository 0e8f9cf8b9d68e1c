/*
 * Writes a combiner setting as text of the form (a(n) - b(n)) * c(n) + d(n). The colour and alpha
 * functions share one formatter and differ only in the callbacks they hand to it.
 */
#include "tessera/tools/debugger/combiner_text.hpp"

#include "tessera/base/combiner_inputs.hpp"

namespace Tessera {

namespace {

using Decode = uint32_t (*)(uint32_t, uint32_t, uint32_t, bool);
using Name = const char* (*)(uint32_t);

// Slots 0 to 3 fill the equation from left to right. Each shows the name of what input returns,
// with the number from field in brackets.
std::string equation(uint32_t w0, uint32_t w1, bool second, Decode field, Decode input, Name name) {
    std::string names[4];
    for (uint32_t slot = 0; slot < 4; slot++) {
        names[slot] = std::string(name(input(w0, w1, slot, second))) + "(" +
                      std::to_string(field(w0, w1, slot, second)) + ")";
    }
    return "(" + names[0] + " - " + names[1] + ") * " + names[2] + " + " + names[3];
}

} // namespace

const char* combinerColorInputName(uint32_t id) { return colorInputName(id); }

// Any cycle other than 0 selects the second one.
std::string combinerColorText(uint32_t w0, uint32_t w1, uint32_t cycle) {
    return equation(w0, w1, cycle != 0, colorInputField, decodeColorInput, colorInputName);
}

std::string combinerAlphaText(uint32_t w0, uint32_t w1, uint32_t cycle) {
    return equation(w0, w1, cycle != 0, alphaInputField, decodeAlphaInput, alphaInputName);
}

} // namespace Tessera
