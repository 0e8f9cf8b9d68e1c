#pragma once
// Display-list commands as the game's emitters and the shell's hooks write them: 8 bytes, two
// words w0 and w1, appended at the list head the game keeps in a pointer word, which then
// moves on by 8. The fields are named once here; builders encode through them and the tests'
// decoder reads through the same definitions.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "librecomp/memory.hpp"

namespace recomp::gfx {

struct command {
    uint32_t w0 = 0;
    uint32_t w1 = 0;
    friend constexpr bool operator==(const command&, const command&) = default;
};

// A field: `width` bits of word `word` (0 for w0, 1 for w1) from bit `shift` up.
struct field {
    const char* name;
    uint8_t word;
    uint8_t shift;
    uint8_t width;

    constexpr uint32_t mask() const { return width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u); }
    constexpr uint32_t get(const command& c) const { return ((word == 0 ? c.w0 : c.w1) >> shift) & mask(); }
    constexpr void set(command& c, uint32_t v) const {
        uint32_t& w = word == 0 ? c.w0 : c.w1;
        w = (w & ~(mask() << shift)) | ((v & mask()) << shift);
    }
};

namespace fields {
constexpr field opcode{"opcode", 0, 24, 8};
// The no-operation command's w0 tag, which the renderer compares with its marker.
constexpr field tag{"tag", 0, 0, 24};
// With the marker: the action w1[28:4] and its parameter w1[0:28].
constexpr field action{"action", 1, 28, 4};
constexpr field parameter{"parameter", 1, 0, 28};
// An extended command's index w0[0:24] and its data word.
constexpr field index{"index", 0, 0, 24};
constexpr field data{"data", 1, 0, 32};
// Extended byte 1 and 2 take w1[0:2].
constexpr field extended_byte{"value", 1, 0, 2};
// Geometry and texture commands of the game's model files: a vertex load's count and end index,
// a texture image's format, texel size and width less one, a move-word's index and offset, and
// the address word they carry.
constexpr field vertex_count{"count", 0, 12, 8};
constexpr field vertex_end{"end", 0, 1, 7};
constexpr field image_format{"format", 0, 21, 3};
constexpr field image_texel_size{"texel_size", 0, 19, 2};
constexpr field image_width{"width", 0, 0, 12};
constexpr field move_word_index{"index", 0, 16, 8};
constexpr field move_word_offset{"offset", 0, 0, 16};
constexpr field address{"address", 1, 0, 32};
// Rectangles: corners in 10.2 fixed point, the lower-right corner in w0.
constexpr field rect_x1{"x1", 0, 12, 12};
constexpr field rect_y1{"y1", 0, 0, 12};
constexpr field rect_x0{"x0", 1, 12, 12};
constexpr field rect_y0{"y0", 1, 0, 12};
// The word a command carries in w1 whole (colours, mode bits, texture coordinates).
constexpr field word{"word", 1, 0, 32};
} // namespace fields

namespace opcodes {
constexpr uint8_t end_display_list = 0xDF;
constexpr uint8_t noop = 0xE0;
constexpr uint8_t vertex = 0x01;
constexpr uint8_t move_word = 0xDB;
constexpr uint8_t set_texture_image = 0xFD;
// The console's graphics commands that the game's kernel writes, in the microcode's numbering.
constexpr uint8_t load_ucode = 0xDD;
constexpr uint8_t call_display_list = 0xDE;
constexpr uint8_t rdp_half_1 = 0xE1;
constexpr uint8_t set_other_mode_l = 0xE2;
constexpr uint8_t set_other_mode_h = 0xE3;
constexpr uint8_t texture_rectangle = 0xE4;
constexpr uint8_t load_sync = 0xE6;
constexpr uint8_t pipe_sync = 0xE7;
constexpr uint8_t tile_sync = 0xE8;
constexpr uint8_t full_sync = 0xE9;
constexpr uint8_t set_scissor = 0xED;
constexpr uint8_t load_tlut = 0xF0;
constexpr uint8_t rdp_half_2 = 0xF1;
constexpr uint8_t set_tile_size = 0xF2;
constexpr uint8_t load_block = 0xF3;
constexpr uint8_t set_tile = 0xF5;
constexpr uint8_t fill_rectangle = 0xF6;
constexpr uint8_t set_fill_color = 0xF7;
constexpr uint8_t set_prim_color = 0xFA;
constexpr uint8_t set_combine = 0xFC;
constexpr uint8_t set_depth_image = 0xFE;
constexpr uint8_t set_color_image = 0xFF;
} // namespace opcodes

// The move-word index that sets a segment's base (offset = 4 x segment number).
constexpr uint32_t move_word_segment = 6;

// The renderer's extended commands that the game's code and the shell emit.
namespace extended {
constexpr uint32_t extended_byte_1 = 51;
constexpr uint32_t extended_byte_2 = 52;
} // namespace extended

// Actions of the marked no-operation command.
enum class set_action : uint8_t { write_one = 0, enable = 1, disable = 2, call = 3, branch = 4 };

// Always inlined and unrolled: the fields are constants at every call, so a builder folds into
// a few shifts and ors instead of a walk over field records.
[[gnu::always_inline]] constexpr command encode(uint8_t opcode,
                                                std::initializer_list<std::pair<field, uint32_t>> values) {
    command c;
    fields::opcode.set(c, opcode);
#pragma GCC unroll 8
    for (const auto& [f, v] : values) {
        f.set(c, v);
    }
    return c;
}

constexpr command end_display_list() { return encode(opcodes::end_display_list, {}); }

constexpr command noop(uint32_t tag = 0) { return encode(opcodes::noop, {{fields::tag, tag}}); }

// The no-operation command carrying the renderer's marker: opens, closes or uses its extended set.
constexpr command extended_set(uint32_t marker, set_action action, uint32_t parameter) {
    return encode(opcodes::noop, {{fields::tag, marker},
                                  {fields::action, static_cast<uint32_t>(action)},
                                  {fields::parameter, parameter}});
}

// Extended command `index` under the opcode the list chose for the set.
constexpr command extended_command(uint8_t set_opcode, uint32_t index, uint32_t data) {
    return encode(set_opcode, {{fields::index, index}, {fields::data, data}});
}

constexpr command extended_byte_1(uint8_t set_opcode, uint32_t value) {
    command c = encode(set_opcode, {{fields::index, extended::extended_byte_1}});
    fields::extended_byte.set(c, value);
    return c;
}

// Loads `count` vertices from `address` into the vertex buffer ending at index `end`.
constexpr command vertex(uint32_t count, uint32_t end, uint32_t address) {
    return encode(opcodes::vertex, {{fields::vertex_count, count}, {fields::vertex_end, end}, {fields::address, address}});
}

// Texture image at `address`, `width` texels wide (stored less one).
constexpr command set_texture_image(uint32_t format, uint32_t texel_size, uint32_t width, uint32_t address) {
    return encode(opcodes::set_texture_image, {{fields::image_format, format},
                                               {fields::image_texel_size, texel_size},
                                               {fields::image_width, width - 1},
                                               {fields::address, address}});
}

// Segment `segment`'s base becomes `address`.
constexpr command set_segment(uint32_t segment, uint32_t address) {
    return encode(opcodes::move_word, {{fields::move_word_index, move_word_segment},
                                       {fields::move_word_offset, 4 * segment},
                                       {fields::address, address}});
}

constexpr command raw(uint32_t w0, uint32_t w1) { return {w0, w1}; }
constexpr command pipe_sync() { return encode(opcodes::pipe_sync, {}); }
constexpr command load_sync() { return encode(opcodes::load_sync, {}); }
constexpr command tile_sync() { return encode(opcodes::tile_sync, {}); }
constexpr command full_sync() { return encode(opcodes::full_sync, {}); }
constexpr command call_display_list(uint32_t list) {
    return encode(opcodes::call_display_list, {{fields::address, list}});
}
constexpr command set_fill_color(uint32_t colour) { return encode(opcodes::set_fill_color, {{fields::word, colour}}); }
constexpr command set_prim_color(uint32_t rgba) { return encode(opcodes::set_prim_color, {{fields::word, rgba}}); }
constexpr command move_word(uint8_t index, uint16_t offset, uint32_t value) {
    return encode(opcodes::move_word, {{fields::move_word_index, index}, {fields::move_word_offset, offset}, {fields::word, value}});
}
// Colour image: format 0 (RGBA), size 2 (16 bits), as the game's picture buffers are.
constexpr command set_color_image(uint32_t width, uint32_t address) {
    return encode(opcodes::set_color_image, {{fields::image_format, 0},
                                             {fields::image_texel_size, 2},
                                             {fields::image_width, width - 1},
                                             {fields::address, address}});
}
// Rectangle corners in whole pixels; values out of range wrap at the field's 12 bits as the
// encoding does.
constexpr command fill_rectangle(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    return encode(opcodes::fill_rectangle, {{fields::rect_x1, x1 * 4}, {fields::rect_y1, y1 * 4},
                                            {fields::rect_x0, x0 * 4}, {fields::rect_y0, y0 * 4}});
}

// Ends the program: the head word (list_start unused) or the list at list_start lies outside
// emulated memory.
[[noreturn, gnu::cold]] void append_outside_memory(uint32_t head_word, uint32_t list_start, bool head_outside,
                                                   const char* who);

namespace detail {
// The host bytes of `bytes` of list at the head held in `head_word`, with the list's start:
// both checked, the program ended naming `who` when either lies outside memory.
[[gnu::always_inline]] inline uint8_t* list_room(uint8_t* rdram, uint32_t head_word, uint32_t bytes, const char* who,
                                                 uint32_t& list) {
    if (!rdram_range_ok(head_word, 4)) [[unlikely]] {
        append_outside_memory(head_word, 0, true, who);
    }
    list = load_u32(rdram, head_word);
    if (!rdram_range_ok(list, bytes)) [[unlikely]] {
        append_outside_memory(head_word, list, false, who);
    }
    return rdram + host_offset(list);
}
} // namespace detail

// Writes commands at the list head held in the word `head_word` and moves the head past them.
// The list's room is checked first; `who` names the caller when it lies outside memory. Once it
// is, the words go through one host pointer instead of a console address each; they are copied
// as bytes, so a head that is not 8-aligned (or not even 4-aligned) lands where the console's
// own stores would. Inlined so that the constant words of a call's commands are stored straight
// into the list.
[[gnu::always_inline]] inline void append(uint8_t* rdram, uint32_t head_word, std::initializer_list<command> commands,
                                          const char* who) {
    const auto bytes = static_cast<uint32_t>(8 * commands.size());
    uint32_t list = 0;
    uint8_t* out = detail::list_room(rdram, head_word, bytes, who, list);
#pragma GCC unroll 16
    for (const command& c : commands) {
        uint32_t w0 = c.w0;
        uint32_t w1 = c.w1;
        // Each word in a register before its store: a command list a caller has just built is
        // otherwise copied as wide loads over its narrow stores, which wait for those stores.
        asm("" : "+r"(w0), "+r"(w1));
        std::memcpy(out, &w0, 4);
        std::memcpy(out + 4, &w1, 4);
        out += 8;
    }
    store_u32(rdram, head_word, list + bytes);
}

namespace detail {
template <size_t N>
[[gnu::always_inline]] inline void store_commands(uint8_t* out, const command (&commands)[N]) {
#pragma GCC unroll 16
    for (size_t i = 0; i < N; i++) {
        std::memcpy(out + 8 * i, &commands[i].w0, 4);
        std::memcpy(out + 8 * i + 4, &commands[i].w1, 4);
    }
}
} // namespace detail

// The same for a count of commands fixed where it is called: the commands come as an array
// the compiler sees whole, so every word is stored straight from where it was worked out, a
// constant one as an immediate, with no copy of the list between.
template <size_t N>
[[gnu::always_inline]] inline void append_fixed(uint8_t* rdram, uint32_t head_word, const command (&commands)[N],
                                                const char* who) {
    constexpr auto bytes = static_cast<uint32_t>(8 * N);
    uint32_t list = 0;
    uint8_t* out = detail::list_room(rdram, head_word, bytes, who, list);
    detail::store_commands(out, commands);
    store_u32(rdram, head_word, list + bytes);
}

// Where append_built's caller stores its commands: command `i` of the call's N at `out + 8 i`,
// stored as it is given.
template <size_t N>
class command_slots {
public:
    explicit command_slots(uint8_t* out) : out_(out) {}
    [[gnu::always_inline]] void put(size_t i, const command& c) const {
        std::memcpy(out_ + 8 * i, &c.w0, 4);
        std::memcpy(out_ + 8 * i + 4, &c.w1, 4);
    }

private:
    uint8_t* out_;
};

// The same with N commands that `build(slots)` stores, each into its slot, once the list's room
// is checked: each command is worked out next to its store, in the order `build` gives them, so
// a caller of many commands keeps few values live at once (all worked out before the stores,
// they would be held in the host's saved registers and its stack). `build` stores every one of
// the N slots and does not touch the list head.
template <size_t N, typename Build>
[[gnu::always_inline]] inline void append_built(uint8_t* rdram, uint32_t head_word, const char* who, Build&& build) {
    constexpr auto bytes = static_cast<uint32_t>(8 * N);
    uint32_t list = 0;
    uint8_t* out = detail::list_room(rdram, head_word, bytes, who, list);
    build(command_slots<N>(out));
    store_u32(rdram, head_word, list + bytes);
}

// The 2D drawers' render state: primitive colour with its LOD fields, and other-mode writes.
namespace fields {
constexpr field prim_min_level{"min_level", 0, 8, 8};
constexpr field prim_lod_fraction{"lod_fraction", 0, 0, 8};
// Other-mode writes name their bits as 32 - shift - length and length - 1.
constexpr field other_mode_amount{"amount", 0, 8, 8};
constexpr field other_mode_length{"length", 0, 0, 8};
} // namespace fields
constexpr command set_prim_color(uint32_t rgba, uint32_t min_level, uint32_t lod_fraction) {
    return encode(opcodes::set_prim_color,
                  {{fields::prim_min_level, min_level}, {fields::prim_lod_fraction, lod_fraction}, {fields::word, rgba}});
}
constexpr command set_other_mode(uint8_t opcode, uint32_t shift, uint32_t length, uint32_t data) {
    return encode(opcode, {{fields::other_mode_amount, 32 - shift - length},
                           {fields::other_mode_length, length - 1},
                           {fields::word, data}});
}
constexpr command set_other_mode_l(uint32_t shift, uint32_t length, uint32_t data) {
    return set_other_mode(opcodes::set_other_mode_l, shift, length, data);
}
constexpr command set_other_mode_h(uint32_t shift, uint32_t length, uint32_t data) {
    return set_other_mode(opcodes::set_other_mode_h, shift, length, data);
}

// Texture loads of the 2D drawers: tile descriptors, block and palette loads, tile sizes.
namespace fields {
constexpr field tile_size{"size", 0, 19, 2};
constexpr field tile_line{"line", 0, 9, 9};
constexpr field tile_tmem{"tmem", 0, 0, 9};
constexpr field tile_index{"tile", 1, 24, 3};
constexpr field tile_palette{"palette", 1, 20, 4};
// Clamp, mirror, mask and shift of t (bits 10-19) and s (bits 0-9).
constexpr field tile_wrap{"wrap", 1, 0, 20};
constexpr field load_count{"count", 1, 12, 12};
constexpr field load_dxt{"dxt", 1, 0, 12};
constexpr field tlut_last{"last", 1, 14, 10};
} // namespace fields
constexpr command set_tile(uint32_t format, uint32_t size, uint32_t line, uint32_t tmem, uint32_t tile, uint32_t palette,
                           uint32_t wrap) {
    return encode(opcodes::set_tile, {{fields::image_format, format},
                                      {fields::tile_size, size},
                                      {fields::tile_line, line},
                                      {fields::tile_tmem, tmem},
                                      {fields::tile_index, tile},
                                      {fields::tile_palette, palette},
                                      {fields::tile_wrap, wrap}});
}
constexpr command load_block(uint32_t tile, uint32_t count, uint32_t dxt) {
    return encode(opcodes::load_block, {{fields::tile_index, tile}, {fields::load_count, count}, {fields::load_dxt, dxt}});
}
constexpr command load_tlut(uint32_t tile, uint32_t colours) {
    return encode(opcodes::load_tlut, {{fields::tile_index, tile}, {fields::tlut_last, colours - 1}});
}
// The lower-right corner in 10.2 fixed point.
constexpr command set_tile_size(uint32_t tile, uint32_t s, uint32_t t) {
    return encode(opcodes::set_tile_size, {{fields::tile_index, tile}, {fields::rect_x0, s}, {fields::rect_y0, t}});
}

// Textured rectangles of the 2D drawers: corners in 10.2 fixed point, then the texture
// coordinates and steps in the two half-commands that follow.
constexpr command texture_rectangle(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint32_t tile) {
    return encode(opcodes::texture_rectangle, {{fields::rect_x1, x1}, {fields::rect_y1, y1}, {fields::tile_index, tile},
                                               {fields::rect_x0, x0}, {fields::rect_y0, y0}});
}
constexpr command rdp_half_1(uint32_t w) { return encode(opcodes::rdp_half_1, {{fields::word, w}}); }
constexpr command rdp_half_2(uint32_t w) { return encode(opcodes::rdp_half_2, {{fields::word, w}}); }

} // namespace recomp::gfx
