#pragma once
// Geometry and list-control commands in the three encodings the renderer's tables know: the first
// generation (indices scaled by ten), its extended form (indices doubled, wider vertex loads) and
// the second generation the game's own lists use. The builders take the logical arguments, so one
// table of cases can run the same command through every family. Fields are named once here; the
// second generation reuses the runtime's builders where they exist.
#include <cstdint>

#include "librecomp/display_list.hpp"

namespace support::gbi {

using recomp::gfx::command;
using recomp::gfx::encode;
using recomp::gfx::field;

namespace fields {
using recomp::gfx::fields::address;
using recomp::gfx::fields::word;
// Matrix parameters (projection, load, push) and move-memory indices of the first generation.
constexpr field parameter{"parameter", 0, 16, 8};
constexpr field length{"length", 0, 0, 16};
// First-generation vertex loads: the count less one and the first slot in nibbles.
constexpr field vertex_count_less_one{"count", 0, 20, 4};
constexpr field vertex_first{"first", 0, 16, 4};
// The extended form: first slot doubled (seven bits from 17), count from bit 10, length below.
constexpr field vertex_first_doubled{"first", 0, 17, 7};
constexpr field vertex_count_wide{"count", 0, 10, 6};
constexpr field vertex_length_wide{"length", 0, 0, 10};
// Triangles store their indices scaled by ten in bytes, or doubled as seven bits from bit 1 of
// each byte.
constexpr field scaled_a{"a", 1, 16, 8};
constexpr field scaled_b{"b", 1, 8, 8};
constexpr field scaled_c{"c", 1, 0, 8};
constexpr field quad_scaled_a{"a", 1, 24, 8};
constexpr field quad_scaled_b{"b", 1, 16, 8};
constexpr field quad_scaled_c{"c", 1, 8, 8};
constexpr field quad_scaled_d{"d", 1, 0, 8};
constexpr field w0_a{"a", 0, 17, 7};
constexpr field w0_b{"b", 0, 9, 7};
constexpr field w0_c{"c", 0, 1, 7};
constexpr field w1_a{"a", 1, 17, 7};
constexpr field w1_b{"b", 1, 9, 7};
constexpr field w1_c{"c", 1, 1, 7};
constexpr field quad_a{"a", 1, 25, 7};
constexpr field quad_b{"b", 1, 17, 7};
constexpr field quad_c{"c", 1, 9, 7};
constexpr field quad_d{"d", 1, 1, 7};
// First-generation other mode: the field's shift and length as they are.
constexpr field mode_shift{"shift", 0, 8, 8};
constexpr field mode_length{"length", 0, 0, 8};
// Texture: the level count less one, the tile, the switch (bit 0, bit 1 in the second
// generation), and the scales in w1.
constexpr field texture_levels{"levels", 0, 11, 3};
constexpr field texture_tile{"tile", 0, 8, 3};
constexpr field texture_on{"on", 0, 0, 8};
constexpr field texture_scale_s{"scale_s", 1, 16, 16};
constexpr field texture_scale_t{"scale_t", 1, 0, 16};
// First-generation move word: the offset above the index.
constexpr field move_word_offset{"offset", 0, 8, 16};
constexpr field move_word_index{"index", 0, 0, 8};
// Second generation: matrix parameters and move-memory index and offset in the low bytes, and the
// geometry mode's kept bits beside the set ones.
constexpr field low_parameter{"parameter", 0, 0, 8};
constexpr field move_memory_offset{"offset", 0, 8, 8};
constexpr field geometry_keep{"keep", 0, 0, 24};
constexpr field branch{"branch", 0, 16, 1};
} // namespace fields

// Matrix parameter bits, by generation.
struct MatrixFlags {
    uint32_t projection, load, push;
};

// The combiner, which every generation passes to the RDP as it is: in one-cycle mode, colour
// (a - b) * c + d and alpha (aa - ab) * ac + ad, the same in both cycles.
constexpr command combine(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t aa, uint32_t ab, uint32_t ac,
                          uint32_t ad) {
    return recomp::gfx::raw(0xFC000000u | a << 20 | c << 15 | aa << 12 | ac << 9 | a << 5 | c,
                            b << 28 | b << 24 | aa << 21 | ac << 18 | d << 15 | ab << 12 | ad << 9 | d << 6 | ab << 3 | ad);
}
// The combiner's inputs used here, by slot: the colour's a, b, c and d, and the alpha's.
namespace cc {
enum : uint32_t { texel0 = 1, shade = 4, environment = 5, zero_ab = 15, zero_c = 31, zero_d = 7 };
enum : uint32_t { alpha_zero = 7, alpha_one = 6 };
} // namespace cc
// The blender's words for an opaque surface: the pixel as it comes, forced, no depth.
constexpr uint32_t opaque_surface = 0x0F0A4000;

// The scissor, which every generation passes to the RDP as it is: unlike the rectangles, it carries
// the upper-left corner in w0 and the lower-right one in w1, in 10.2 fixed point.
constexpr command scissor(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    using recomp::gfx::fields::rect_x0, recomp::gfx::fields::rect_x1, recomp::gfx::fields::rect_y0,
        recomp::gfx::fields::rect_y1;
    // The rectangle fields are named for the corner they hold there: x1/y1 lie in w0, x0/y0 in w1.
    return encode(recomp::gfx::opcodes::set_scissor, {{rect_x1, x0}, {rect_y1, y0}, {rect_x0, x1}, {rect_y0, y1}});
}

// Encodings the generations share at different opcodes. The texture switch is bit 0 in the first
// generation and bit 1 in the second.
constexpr command texture_command(uint8_t opcode, uint32_t on_value, uint32_t levels, uint32_t tile, bool on,
                                  uint32_t scale_s, uint32_t scale_t) {
    return encode(opcode, {{fields::texture_levels, levels - 1},
                           {fields::texture_tile, tile},
                           {fields::texture_on, on ? on_value : 0u},
                           {fields::texture_scale_s, scale_s},
                           {fields::texture_scale_t, scale_t}});
}
constexpr command two_triangles_command(uint8_t opcode, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e,
                                        uint32_t f) {
    return encode(opcode, {{fields::w0_a, a}, {fields::w0_b, b}, {fields::w0_c, c},
                           {fields::w1_a, d}, {fields::w1_b, e}, {fields::w1_c, f}});
}

namespace f3d {
constexpr MatrixFlags matrix{0x1, 0x2, 0x4};
constexpr command load_matrix(uint32_t parameters, uint32_t address) {
    return encode(0x01, {{fields::parameter, parameters}, {fields::address, address}});
}
constexpr command move_memory(uint32_t index, uint32_t address, uint32_t length = 16) {
    return encode(0x03, {{fields::parameter, index}, {fields::length, length}, {fields::address, address}});
}
constexpr command vertex(uint32_t count, uint32_t first, uint32_t address) {
    return encode(0x04, {{fields::vertex_count_less_one, count - 1},
                         {fields::vertex_first, first},
                         {fields::length, 16 * count},
                         {fields::address, address}});
}
constexpr command triangle(uint32_t a, uint32_t b, uint32_t c) {
    return encode(0xBF, {{fields::scaled_a, 10 * a}, {fields::scaled_b, 10 * b}, {fields::scaled_c, 10 * c}});
}
constexpr command quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return encode(0xB5, {{fields::quad_scaled_a, 10 * a},
                         {fields::quad_scaled_b, 10 * b},
                         {fields::quad_scaled_c, 10 * c},
                         {fields::quad_scaled_d, 10 * d}});
}
constexpr command rdp_half_2(uint32_t w) { return encode(0xB3, {{fields::word, w}}); }
constexpr command rdp_half_1(uint32_t w) { return encode(0xB4, {{fields::word, w}}); }
constexpr command clear_geometry_mode(uint32_t bits) { return encode(0xB6, {{fields::word, bits}}); }
constexpr command set_geometry_mode(uint32_t bits) { return encode(0xB7, {{fields::word, bits}}); }
constexpr command end_display_list() { return encode(0xB8, {}); }
constexpr command other_mode_h(uint32_t shift, uint32_t length, uint32_t data) {
    return encode(0xBA, {{fields::mode_shift, shift}, {fields::mode_length, length}, {fields::word, data}});
}
constexpr command texture(uint32_t levels, uint32_t tile, bool on, uint32_t scale_s, uint32_t scale_t) {
    return texture_command(0xBB, 1, levels, tile, on, scale_s, scale_t);
}
constexpr command move_word(uint32_t index, uint32_t offset, uint32_t value) {
    return encode(0xBC, {{fields::move_word_offset, offset}, {fields::move_word_index, index}, {fields::word, value}});
}
constexpr command set_segment(uint32_t segment, uint32_t address) {
    return move_word(recomp::gfx::move_word_segment, 4 * segment, address);
}
// The modelview pop: the command pops one matrix only with a zero w1.
constexpr command pop_matrix(uint32_t w1 = 0) { return encode(0xBD, {{fields::word, w1}}); }
// Move-memory indices of the viewport, the look-at vectors and the first light.
constexpr uint32_t viewport = 0x80, look_at_y = 0x82, look_at_x = 0x84, light_0 = 0x86;
} // namespace f3d

namespace f3dex {
using f3d::clear_geometry_mode, f3d::end_display_list, f3d::load_matrix, f3d::matrix, f3d::move_memory,
    f3d::move_word, f3d::other_mode_h, f3d::rdp_half_1, f3d::rdp_half_2, f3d::set_geometry_mode,
    f3d::set_segment, f3d::texture, f3d::viewport;
constexpr command vertex(uint32_t count, uint32_t first, uint32_t address) {
    return encode(0x04, {{fields::vertex_first_doubled, first},
                         {fields::vertex_count_wide, count},
                         {fields::vertex_length_wide, 16 * count - 1},
                         {fields::address, address}});
}
constexpr command triangle(uint32_t a, uint32_t b, uint32_t c) {
    return encode(0xBF, {{fields::w1_a, a}, {fields::w1_b, b}, {fields::w1_c, c}});
}
constexpr command two_triangles(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f) {
    return two_triangles_command(0xB1, a, b, c, d, e, f);
}
constexpr command quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return encode(0xB5, {{fields::quad_a, a}, {fields::quad_b, b}, {fields::quad_c, c}, {fields::quad_d, d}});
}
} // namespace f3dex

namespace f3dex2 {
using recomp::gfx::end_display_list, recomp::gfx::rdp_half_1, recomp::gfx::rdp_half_2, recomp::gfx::set_segment,
    recomp::gfx::call_display_list;
constexpr MatrixFlags matrix{0x4, 0x2, 0x1};
// The push bit is stored inverted: set means no push.
constexpr command load_matrix(uint32_t parameters, uint32_t address) {
    return encode(0xDA, {{fields::low_parameter, parameters ^ matrix.push}, {fields::address, address}});
}
// Vertices `first` to `first + count`; the command names the slot after the last.
constexpr command vertex(uint32_t count, uint32_t first, uint32_t address) {
    return recomp::gfx::vertex(count, first + count, address);
}
constexpr command triangle(uint32_t a, uint32_t b, uint32_t c) {
    return encode(0x05, {{fields::w0_a, a}, {fields::w0_b, b}, {fields::w0_c, c}});
}
constexpr command two_triangles(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f) {
    return two_triangles_command(0x06, a, b, c, d, e, f);
}
// The quad is two triangles sharing the first and third corners.
constexpr command quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    command q = two_triangles(a, b, c, a, c, d);
    recomp::gfx::fields::opcode.set(q, 0x07);
    return q;
}
// Keeps the w0 bits and sets the w1 bits.
constexpr command geometry_mode(uint32_t keep, uint32_t set) {
    return encode(0xD9, {{fields::geometry_keep, keep}, {fields::word, set}});
}
constexpr command set_geometry_mode(uint32_t bits) { return geometry_mode(0xFFFFFF, bits); }
constexpr command clear_geometry_mode(uint32_t bits) { return geometry_mode(~bits & 0xFFFFFF, 0); }
constexpr command other_mode_h(uint32_t shift, uint32_t length, uint32_t data) {
    return recomp::gfx::set_other_mode_h(shift, length, data);
}
constexpr command texture(uint32_t levels, uint32_t tile, bool on, uint32_t scale_s, uint32_t scale_t) {
    return texture_command(0xD7, 2, levels, tile, on, scale_s, scale_t);
}
constexpr command move_word(uint32_t index, uint32_t offset, uint32_t value) {
    return recomp::gfx::move_word(uint8_t(index), uint16_t(offset), value);
}
constexpr command move_memory(uint32_t index, uint32_t address, uint32_t offset = 0) {
    return encode(0xDC, {{fields::move_memory_offset, offset}, {fields::low_parameter, index}, {fields::address, address}});
}
// Move-memory indices of the viewport and the lights (look-at vectors, then lights, 24 bytes
// apart in eight-byte units of the offset).
constexpr uint32_t viewport = 8, lights = 10;
// Light `n` (0 first) sits after the two look-at vectors.
constexpr command light(uint32_t n, uint32_t address) { return move_memory(lights, address, 3 * (n + 2)); }
constexpr command light_count(uint32_t n) { return move_word(2, 0, 24 * n); }
// Continues at `list` without returning (the call command with w0 bit 16 set).
constexpr command branch_display_list(uint32_t list) {
    command c = call_display_list(list);
    fields::branch.set(c, 1);
    return c;
}
constexpr command pop_matrices(uint32_t count) { return encode(0xD8, {{fields::word, 64 * count}}); }
} // namespace f3dex2

} // namespace support::gbi
