#pragma once
// Display-list commands as the game's emitters and the shell's hooks write them: 8 bytes, two
// words w0 and w1, appended at the list head the game keeps in a pointer word, which then
// moves on by 8. The fields are named once here; builders encode through them and the tests'
// decoder reads through the same definitions.
#include <cstdint>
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
} // namespace fields

namespace opcodes {
constexpr uint8_t end_display_list = 0xDF;
constexpr uint8_t noop = 0xE0;
} // namespace opcodes

// The renderer's extended commands that the game's code and the shell emit.
namespace extended {
constexpr uint32_t extended_byte_1 = 51;
constexpr uint32_t extended_byte_2 = 52;
} // namespace extended

// Actions of the marked no-operation command.
enum class set_action : uint8_t { write_one = 0, enable = 1, disable = 2, call = 3, branch = 4 };

constexpr command encode(uint8_t opcode, std::initializer_list<std::pair<field, uint32_t>> values) {
    command c;
    fields::opcode.set(c, opcode);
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

// Writes commands at the list head held in the word `head_word` and moves the head past them.
// The list's room is checked first; `who` names the caller when it lies outside memory.
void append(uint8_t* rdram, uint32_t head_word, std::initializer_list<command> commands, const char* who);

} // namespace recomp::gfx
