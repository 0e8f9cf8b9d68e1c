#include "tessera/base/fixed_matrix.hpp"

#include "base/saturate.hpp"

namespace Tessera {

namespace {

// The element's 16.16 word. Beyond the 16.16 range the value goes through 64 bits and keeps its
// low 32, the wrap the console's word would show, instead of an overflowing conversion.
uint32_t fixedWord(float value) {
    return static_cast<uint32_t>(saturatingCast<int64_t>(static_cast<double>(value * 65536.0f)));
}

float fromWord(uint32_t word) { return static_cast<float>(static_cast<int32_t>(word)) / 65536.0f; }

} // namespace

float FixedMatrix::combine(int16_t integerHalf, uint16_t fractionHalf) {
    return fromWord(static_cast<uint32_t>(static_cast<uint16_t>(integerHalf)) << 16 | fractionHalf);
}

float FixedMatrix::element(const FixedMatrix& matrix, uint32_t row, uint32_t column) {
    uint32_t c = (column & 3) ^ 1;
    return combine(matrix.integer[row & 3][c], matrix.fraction[row & 3][c]);
}

float4x4 FixedMatrix::toFloat(const FixedMatrix& matrix) {
    float4x4 result;
    for (uint32_t row = 0; row < 4; row++) {
        for (uint32_t column = 0; column < 4; column++) {
            result[row][column] = element(matrix, row, column);
        }
    }
    return result;
}

void FixedMatrix::setIntegerPart(float4x4& matrix, uint32_t row, uint32_t column, uint16_t value) {
    float& e = matrix[row & 3][column & 3];
    e = fromWord(static_cast<uint32_t>(value) << 16 | (fixedWord(e) & 0xFFFF));
}

void FixedMatrix::setFractionPart(float4x4& matrix, uint32_t row, uint32_t column, uint16_t value) {
    float& e = matrix[row & 3][column & 3];
    e = fromWord((fixedWord(e) & 0xFFFF0000u) | value);
}

} // namespace Tessera
