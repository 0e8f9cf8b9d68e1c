#pragma once
// Matrices in the console's split 16.16 format: sixteen integer halves (row by row), then sixteen
// fraction halves. Kept as RDRAM holds it, in host-order words, so the two halves of each pair of
// adjacent elements are swapped: column c of a row lies at position c ^ 1.
#include <cstdint>

#include "tessera/math/vector.hpp"

namespace Tessera {

struct FixedMatrix {
    int16_t integer[4][4];
    uint16_t fraction[4][4];

    static float4x4 toFloat(const FixedMatrix& matrix);
    static float element(const FixedMatrix& matrix, uint32_t row, uint32_t column);
    static float combine(int16_t integerHalf, uint16_t fractionHalf);

    // Patch one half of a loaded element, as a display-list command writing one word of a matrix
    // does; the other half is taken from the float, wrapping as the console's 32-bit word would.
    static void setIntegerPart(float4x4& matrix, uint32_t row, uint32_t column, uint16_t value);
    static void setFractionPart(float4x4& matrix, uint32_t row, uint32_t column, uint16_t value);
};
static_assert(sizeof(FixedMatrix) == 64);

} // namespace Tessera
