#pragma once
// The 3D engine's two matrix layouts. `float_matrix`: 16 single floats, row-major, vectors are
// rows multiplied from the left (rows 0-2 are the axes' images, row 3 the translation).
// `fixed_matrix`: the display list's form, the same 16 elements as 16.16 fixed point split into
// 16 integer halves (bytes 0-31) and then 16 fraction halves (bytes 32-63).
#include <array>
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

using mat4 = std::array<float, 16>;

struct float_matrix : record_view<float_matrix> {
    static constexpr uint32_t size = 64;
    using record_view::record_view;

    mem_ref<float> element(uint32_t i) const { return record_view::element<float, 0, 16>(i); }
    mem_ref<float> at(uint32_t row, uint32_t col) const { return element(4 * row + col); }

    mat4 get() const {
        mat4 m;
        for (uint32_t i = 0; i < 16; i++) {
            m[i] = element(i);
        }
        return m;
    }
    void set(const mat4& m) const {
        for (uint32_t i = 0; i < 16; i++) {
            element(i) = m[i];
        }
    }
};

struct fixed_matrix : record_view<fixed_matrix> {
    static constexpr uint32_t size = 64;
    using record_view::record_view;

    mem_ref<uint16_t> integer_half(uint32_t i) const { return record_view::element<uint16_t, 0, 16>(i); }
    mem_ref<uint16_t> fraction_half(uint32_t i) const { return record_view::element<uint16_t, 32, 16>(i); }

    // Element i as its 32-bit fixed-point word.
    int32_t word(uint32_t i) const {
        return static_cast<int32_t>((uint32_t{integer_half(i).get()} << 16) | fraction_half(i).get());
    }
    void set_word(uint32_t i, int32_t v) const {
        integer_half(i) = static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16);
        fraction_half(i) = static_cast<uint16_t>(static_cast<uint32_t>(v));
    }
};

} // namespace us
