// Player names in their eight-column fields: how a name is spread across its field, the teams'
// display-name tables in squad order, and a 96-byte copy.
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_gfx2d/routines.hpp"

namespace us::gfx2d {
namespace {

// A one-byte character fills one column and a two-byte character two. Each blank column is worth 6
// pixels of room to share out.
constexpr int32_t field_columns = 8;
constexpr int32_t blank_pixels = 6;
constexpr uint32_t name_offset = 0x18;
// Each team record holds its own table of display names, 8 bytes for each squad position.
constexpr uint32_t display_names_offset = 0x1110;
constexpr uint32_t block_bytes = 96;

uint32_t classify(const routine& r, uint32_t b) { return r.call<uint32_t>(fn::classify_text_byte, b); }

// Takes the width of the field's blanks and shares it out around the characters. The result packs
// half of the leftover width in the high byte and the spacing in the low byte. Five one-byte
// characters and three blanks give 18 pixels: spacing 18 / 6 = 3, leftover 18 - 4 * 3 = 6, result
// 0x0303.
void layout_name_field(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::layout_name_field);
    uint32_t p = r.arg<uint32_t>();
    const uint32_t one_byte_blank = ram::one_byte_blank(rdram);
    const uint32_t two_byte_blank = r.call<uint32_t>(fn::two_byte_code_full, uint32_t{ram::two_byte_blank_lead(rdram)},
                                                     uint32_t{ram::two_byte_blank_trail(rdram)}) &
                                    0xFFFF;
    auto next = [&r, &p]() -> uint32_t { return r.span<uint8_t>(p++, 1)[0]; };
    int32_t columns = 0, blanks = 0, characters = 0;
    // The loop counts columns, not bytes: a byte of neither class is passed over without adding a
    // column, so the text must supply eight columns. A two-byte character starting in the last
    // column ends the loop at nine.
    while (columns < field_columns) {
        const uint32_t b = next();
        const uint32_t kind = classify(r, b);
        if (kind == text_class::two_byte_lead) {
            const uint32_t t = next();
            if ((r.call<uint32_t>(fn::two_byte_code_full, b, t) & 0xFFFF) == two_byte_blank) {
                blanks += 2;
            } else {
                characters += 1;
            }
            columns += 2;
        } else if (kind == text_class::one_byte) {
            if (b == one_byte_blank) {
                blanks += 1;
            } else {
                characters += 1;
            }
            columns += 1;
        }
    }
    const int32_t pad = blank_pixels * blanks;
    // Dividing by one more than the character count also covers an all-blank field: its 48 pixels
    // are divided by 1, not by 0.
    const int32_t spacing = r.div(pad, characters + 1);
    const int32_t rest = pad - (characters - 1) * static_cast<int16_t>(spacing);
    // Shifting left by 7 instead of 8 halves the leftover, and the mask drops the odd pixel: 7
    // gives 3.
    r.ret(((static_cast<uint32_t>(rest) << 7) & 0xFF00) | (static_cast<uint32_t>(spacing) & 0xFF));
}

// The names follow the team's current order, so the table goes stale when the order changes and
// must be copied again.
void copy_squad_display_names(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_squad_display_names);
    for (uint32_t side = 0; side < sides; side++) {
        const team_record team = r.at(us::ram::team_records, side);
        for (uint32_t position = 0; position < squad_members; position++) {
            const uint32_t from = team.member(team.order(position)).addr() + name_offset;
            const uint32_t to = team.addr() + display_names_offset + 8 * position;
            for (uint32_t k = 0; k < 8; k++) {
                const uint8_t b = r.span<uint8_t>(from + k, 1)[0];
                r.span<uint8_t>(to + k, 1)[0] = b;
                classify(r, b);
            }
        }
    }
}

void copy_96_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_96_bytes);
    const auto [from, to] = r.args<uint32_t, uint32_t>();
    const mem_span<uint8_t> source = r.span<uint8_t>(from, block_bytes);
    const mem_span<uint8_t> destination = r.span<uint8_t>(to, block_bytes);
    // Byte by byte in ascending order, so an overlapping copy behaves as on the console.
    for (uint32_t k = 0; k < block_bytes; k++) {
        // With a destination one byte above the source, each step reads the byte just written, and
        // the first byte fills the whole block.
        destination[k] = source[k].get();
    }
}

} // namespace

routine_table name_field_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(layout_name_field),
        US_ROUTINE(copy_squad_display_names),
        US_ROUTINE(copy_96_bytes),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
