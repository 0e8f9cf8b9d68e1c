/*
 * Turns display list memory into readable text, one string per 8-byte command. read_display_list()
 * loads the word pairs, describe() picks a wording by opcode, and describe_display_list() joins
 * the two. Commands with useful fields get their own format, other known ones a name with raw
 * operands, and the rest both words in hex.
 */
#include "support/display_list.hpp"

#include <cstdio>

#include "librecomp/memory.hpp"

namespace support {
namespace {

namespace gfx = recomp::gfx;

// Appends " name=0xVALUE" for each field in the order given, so the list order fixes the text that
// callers compare.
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

// Returns null for an opcode without a name, which sends describe() to its raw form.
const char* rdp_name(uint8_t opcode) {
    namespace op = gfx::opcodes;
    switch (opcode) {
    case op::move_word: return "move_word";
    case op::load_ucode: return "load_ucode";
    case op::rdp_half_1: return "rdp_half_1";
    case op::set_other_mode_l: return "set_other_mode_l";
    case op::set_other_mode_h: return "set_other_mode_h";
    case op::texture_rectangle: return "texture_rectangle";
    case op::load_sync: return "load_sync";
    case op::pipe_sync: return "pipe_sync";
    case op::tile_sync: return "tile_sync";
    case op::full_sync: return "full_sync";
    case op::set_scissor: return "set_scissor";
    case op::load_tlut: return "load_tlut";
    case op::rdp_half_2: return "rdp_half_2";
    case op::set_tile_size: return "set_tile_size";
    case op::load_block: return "load_block";
    case op::set_tile: return "set_tile";
    case op::set_fill_color: return "set_fill_color";
    case op::set_prim_color: return "set_prim_color";
    case op::set_combine: return "set_combine";
    case op::set_texture_image: return "set_texture_image";
    case op::set_depth_image: return "set_depth_image";
    default: return nullptr;
    }
}

} // namespace

// Reads straight through the range without following calls or stopping at an end command. A tail
// under eight bytes is left out: 0x100 to 0x114 gives the commands at 0x100 and 0x108.
std::vector<gfx::command> read_display_list(const uint8_t* rdram, uint32_t start, uint32_t end) {
    std::vector<gfx::command> out;
    for (uint32_t at = start; at + 8 <= end; at += 8) {
        out.push_back({recomp::load_u32(rdram, at), recomp::load_u32(rdram, at + 4)});
    }
    return out;
}

std::string describe(const gfx::command& c, uint32_t marker, uint8_t extended_opcode) {
    const uint32_t opcode = gfx::fields::opcode.get(c);
    // Tested before the switch because the extended opcode is a caller's choice and could equal
    // one of the cases below. Zero turns extended decoding off, so a zero opcode then goes to the
    // switch.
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
        // A noop whose tag equals the marker is a request to the extension, not padding, and shows
        // its action and parameter.
        if (gfx::fields::tag.get(c) == marker) {
            return with_fields("extended_set", c, {gfx::fields::action, gfx::fields::parameter});
        }
        return with_fields("noop", c, {gfx::fields::tag});
    case gfx::opcodes::vertex:
        return with_fields("vertex", c, {gfx::fields::vertex_count, gfx::fields::vertex_end, gfx::fields::address});
    case gfx::opcodes::set_texture_image:
        return with_fields("set_texture_image", c,
                           {gfx::fields::image_format, gfx::fields::image_texel_size, gfx::fields::image_width,
                            gfx::fields::address});
    case gfx::opcodes::move_word:
        if (gfx::fields::move_word_index.get(c) == gfx::move_word_segment) {
            char text[48];
            // The offset counts bytes in a table of 4-byte entries, so offset 0x18 is segment 6.
            std::snprintf(text, sizeof text, "set_segment segment=%u", gfx::fields::move_word_offset.get(c) / 4);
            return with_fields(text, c, {gfx::fields::address});
        }
        return with_fields("move_word", c, {gfx::fields::move_word_index, gfx::fields::move_word_offset, gfx::fields::address});
    case gfx::opcodes::fill_rectangle: {
        char text[64];
        // Corners are stored in quarter pixels; the division drops the fraction, so 1276 and 1279
        // both print as 319.
        std::snprintf(text, sizeof text, "fill_rectangle (%u,%u)-(%u,%u)", gfx::fields::rect_x0.get(c) / 4,
                      gfx::fields::rect_y0.get(c) / 4, gfx::fields::rect_x1.get(c) / 4, gfx::fields::rect_y1.get(c) / 4);
        return text;
    }
    case gfx::opcodes::call_display_list: {
        char text[32];
        std::snprintf(text, sizeof text, "call 0x%08X", c.w1);
        return text;
    }
    case gfx::opcodes::set_prim_color:
    case gfx::opcodes::set_fill_color: {
        char text[40];
        // Both opcodes must keep their entries in rdp_name(), since a null name would reach %s
        // here.
        std::snprintf(text, sizeof text, "%s 0x%08X", rdp_name(static_cast<uint8_t>(opcode)), c.w1);
        return text;
    }
    case gfx::opcodes::set_color_image: {
        char text[80];
        std::snprintf(text, sizeof text, "set_color_image format=%u size=%u width=%u address=0x%08X",
                      gfx::fields::image_format.get(c), gfx::fields::image_texel_size.get(c),
                      gfx::fields::image_width.get(c) + 1, c.w1);
        return text;
    }
    default:
        if (const char* name = rdp_name(static_cast<uint8_t>(opcode))) {
            // Named, with the rest of w0 and the whole of w1 when they carry anything.
            char text[64];
            // Leaves out the opcode byte, which the name already tells. A command with no other
            // bits set prints as its bare name.
            const uint32_t rest = c.w0 & 0x00FFFFFFu;
            if (rest == 0 && c.w1 == 0) {
                return name;
            }
            std::snprintf(text, sizeof text, "%s 0x%06X 0x%08X", name, rest, c.w1);
            return text;
        }
        break;
    }
    char raw[40];
    std::snprintf(raw, sizeof raw, "w0=0x%08X w1=0x%08X", c.w0, c.w1);
    return raw;
}

// Entry i describes the command at start + 8 * i, so an index in the result leads back to its
// address.
std::vector<std::string> describe_display_list(const uint8_t* rdram, uint32_t start, uint32_t end, uint32_t marker,
                                               uint8_t extended_opcode) {
    std::vector<std::string> out;
    for (const gfx::command& c : read_display_list(rdram, start, end)) {
        out.push_back(describe(c, marker, extended_opcode));
    }
    return out;
}

} // namespace support
