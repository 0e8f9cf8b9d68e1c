#include "support/display_list.hpp"

#include <cstdio>

#include "librecomp/memory.hpp"

namespace support {
namespace {

namespace gfx = recomp::gfx;

std::string with_fields(std::string text, const gfx::command& c, std::initializer_list<gfx::field> fields) {
    for (const gfx::field& f : fields) {
        char value[32];
        std::snprintf(value, sizeof value, "=0x%X", f.get(c));
        text += ' ';
        text += f.name;
        text += value;
    }
    return text;
}

const char* extended_name(uint32_t index) {
    switch (index) {
    case gfx::extended::extended_byte_1:
        return "extended_byte_1";
    case gfx::extended::extended_byte_2:
        return "extended_byte_2";
    default:
        return nullptr;
    }
}

} // namespace

std::vector<gfx::command> read_display_list(const uint8_t* rdram, uint32_t start, uint32_t end) {
    std::vector<gfx::command> out;
    for (uint32_t at = start; at + 8 <= end; at += 8) {
        out.push_back({recomp::load_u32(rdram, at), recomp::load_u32(rdram, at + 4)});
    }
    return out;
}

std::string describe(const gfx::command& c, uint32_t marker, uint8_t extended_opcode) {
    const uint32_t opcode = gfx::fields::opcode.get(c);
    if (extended_opcode != 0 && opcode == extended_opcode) {
        const uint32_t index = gfx::fields::index.get(c);
        if (const char* name = extended_name(index)) {
            return with_fields(name, c, {gfx::fields::extended_byte});
        }
        return with_fields("extended", c, {gfx::fields::index, gfx::fields::data});
    }
    switch (opcode) {
    case gfx::opcodes::end_display_list:
        return "end_display_list";
    case gfx::opcodes::noop:
        if (gfx::fields::tag.get(c) == marker) {
            return with_fields("extended_set", c, {gfx::fields::action, gfx::fields::parameter});
        }
        return with_fields("noop", c, {gfx::fields::tag});
    default:
        break;
    }
    char raw[40];
    std::snprintf(raw, sizeof raw, "w0=0x%08X w1=0x%08X", c.w0, c.w1);
    return raw;
}

std::vector<std::string> describe_display_list(const uint8_t* rdram, uint32_t start, uint32_t end, uint32_t marker,
                                               uint8_t extended_opcode) {
    std::vector<std::string> out;
    for (const gfx::command& c : read_display_list(rdram, start, end)) {
        out.push_back(describe(c, marker, extended_opcode));
    }
    return out;
}

} // namespace support
