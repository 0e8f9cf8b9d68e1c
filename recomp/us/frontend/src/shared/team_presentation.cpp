// Which images and palettes present each side's team on the pre-match screens: name images,
// emblems with their palettes and, for the special teams, a placement value, from per-team
// tables or from the special teams' own records; and the kit palettes, taken ready for database
// teams or composed from a special team's colour rows.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include <array>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/routine.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

// kit_palette compares against this: teams up to and including 105 have a ready palette, later
// ones have theirs composed.
constexpr uint8_t last_database_team = 105;
constexpr uint8_t name_group_special = 22;
constexpr uint8_t emblem_group_database = 145;
constexpr uint8_t emblem_group_special_1 = 26;
constexpr uint8_t emblem_group_special_2 = 27;
// First byte of pairs 3 and 5, whose second byte is a palette code rather than an image index.
constexpr uint8_t emblem_palette_bank = 1;
constexpr uint16_t kit_palette_bank = 39;
constexpr uint32_t palette_colours = 16;
// One row is a full palette: 16 colours of 2 bytes each.
constexpr uint32_t colour_row_bytes = 32;

// Pair k of side s: {group or bank, index or code} at 0x80130B53 + 4k + 2s.
void write_pair(const routine& r, uint32_t side, uint32_t k, uint8_t group, uint8_t index) {
    // The two bytes skipped at the start are the placement values, one per side. The sides
    // alternate within each k, so pair 2 of side 1 is at offset 2 + 8 + 2 = 12 and follows pair 2
    // of side 0 at offset 10.
    const mem_span<uint8_t> pair = r.span<uint8_t>(ram::presentation_bytes + 2 + 4 * k + 2 * side, 2);
    pair[0] = group;
    pair[1] = index;
}

// Block b of a side, then the team's record within it.
uint32_t special_record(uint32_t side, int32_t block, uint8_t team) {
    // The block is signed, as the selector it comes from is, and is multiplied as a signed number
    // before it joins the unsigned address. The team must be a special one, because its distance
    // from first_special_team picks the record.
    return ram::special_team_records + ram::special_team_side_bytes * side +
           static_cast<uint32_t>(static_cast<int32_t>(ram::special_team_block_bytes) * block) +
           ram::special_team_record_bytes * static_cast<uint32_t>(team - first_special_team);
}
mem_span<uint8_t> presentation_record(const routine& r, uint32_t side, uint8_t team) {
    // The presentation bytes come from block 0, while kit palettes use the block chosen by the
    // side's selector. Seven bytes reach through offset 6, the last one special_emblems reads.
    return r.span<uint8_t>(special_record(side, 0, team), 7);
}

void special_names(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t side) {
    const routine r(rdram, ctx, id);
    const mem_span<uint8_t> rec = presentation_record(r, side, r.arg<uint8_t>());
    // Byte 0 of the record is the placement value; it goes to the side's single byte in front of
    // the pairs. Bytes 1 and 2 are the indices of two images from the same group.
    r.span<uint8_t>(ram::presentation_bytes + side, 1)[0] = rec[0].get();
    write_pair(r, side, 0, name_group_special, rec[1]);
    write_pair(r, side, 1, name_group_special, rec[2]);
}
void set_special_team_bytes_b51_side0(uint8_t* rdram, recomp_context* ctx) {
    special_names(rdram, ctx, fn::set_special_team_bytes_b51_side0, 0);
}
void set_special_team_bytes_b51_side1(uint8_t* rdram, recomp_context* ctx) {
    special_names(rdram, ctx, fn::set_special_team_bytes_b51_side1, 1);
}

void special_emblems(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t side) {
    const routine r(rdram, ctx, id);
    const mem_span<uint8_t> rec = presentation_record(r, side, r.arg<uint8_t>());
    // Pairs 2 and 3 are one emblem image and its palette, pairs 4 and 5 the other. The record
    // keeps them in the opposite order, bytes 5 and 6 before 3 and 4 here, so image and palette
    // offsets must be changed together.
    write_pair(r, side, 2, emblem_group_special_1, rec[5]);
    write_pair(r, side, 3, emblem_palette_bank, rec[6]);
    write_pair(r, side, 4, emblem_group_special_2, rec[3]);
    write_pair(r, side, 5, emblem_palette_bank, rec[4]);
}
void set_special_team_bytes_b5b_side0(uint8_t* rdram, recomp_context* ctx) {
    special_emblems(rdram, ctx, fn::set_special_team_bytes_b5b_side0, 0);
}
void set_special_team_bytes_b5b_side1(uint8_t* rdram, recomp_context* ctx) {
    special_emblems(rdram, ctx, fn::set_special_team_bytes_b5b_side1, 1);
}

void database_emblems(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t side) {
    const routine r(rdram, ctx, id);
    const uint8_t team = r.arg<uint8_t>();
    // Two steps: the team gives an index, and that index, not the team, selects the entry in the
    // four emblem tables.
    const uint32_t idx = r.span<uint8_t>(frontend::ram::team_emblem_indices + team, 1)[0];
    const auto emblem = [&](uint32_t table) -> uint8_t { return r.span<uint8_t>(table + idx, 1)[0]; };
    // Tables 1 and 0 supply the images, tables 3 and 2 their palettes. The pairs have the same
    // meaning as in special_emblems, so a reader of these bytes finds one layout for both kinds of
    // team.
    write_pair(r, side, 2, emblem_group_database, emblem(ram::emblem_table_1));
    write_pair(r, side, 3, emblem_palette_bank, emblem(ram::emblem_table_3));
    write_pair(r, side, 4, emblem_group_database, emblem(ram::emblem_table_0));
    write_pair(r, side, 5, emblem_palette_bank, emblem(ram::emblem_table_2));
}
void set_database_team_bytes_b5b_side0(uint8_t* rdram, recomp_context* ctx) {
    database_emblems(rdram, ctx, fn::set_database_team_bytes_b5b_side0, 0);
}
void set_database_team_bytes_b5b_side1(uint8_t* rdram, recomp_context* ctx) {
    database_emblems(rdram, ctx, fn::set_database_team_bytes_b5b_side1, 1);
}

// The four routines are ordered special then database for side 0, then the same for side 1. Each
// gets only its team, because its side is fixed in the routine itself.
void dispatch(uint8_t* rdram, recomp_context* ctx, const routine_id& id, std::array<fn_addr, 4> routines) {
    const routine r(rdram, ctx, id);
    const auto [team0, team1] = r.args<uint8_t, uint8_t>();
    r.call(is_special_team(team0) ? routines[0] : routines[1], team0);
    r.call(is_special_team(team1) ? routines[2] : routines[3], team1);
}
// A database team goes to a routine of the wider front end here, whereas the emblem version below
// has its own routines for both kinds.
void set_team_bytes_b51(uint8_t* rdram, recomp_context* ctx) {
    dispatch(rdram, ctx, fn::set_team_bytes_b51,
             {fn::set_special_team_bytes_b51_side0, frontend::fn::set_side0_presentation_bytes,
              fn::set_special_team_bytes_b51_side1, frontend::fn::set_side1_presentation_bytes});
}
void set_team_bytes_b5b(uint8_t* rdram, recomp_context* ctx) {
    dispatch(rdram, ctx, fn::set_team_bytes_b5b,
             {fn::set_special_team_bytes_b5b_side0, fn::set_database_team_bytes_b5b_side0,
              fn::set_special_team_bytes_b5b_side1, fn::set_database_team_bytes_b5b_side1});
}

void kit_palette(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t table, uint8_t kit) {
    const routine r(rdram, ctx, id);
    const auto [sprite, team, side] = r.args<uint32_t, int8_t, uint8_t>();
    if (team <= static_cast<int8_t>(last_database_team)) {
        // The byte is the palette's code within the kit bank. The side plays no part in this
        // branch.
        const uint8_t code = r.span<uint8_t>(table + static_cast<uint32_t>(static_cast<int32_t>(team)), 1)[0];
        r.call(gfx2d::fn::set_sprite_palette, sprite, kit_palette_bank, uint16_t{code});
    } else {
        // A composed palette needs the kit to choose the rows, and the side to choose both the
        // block of records and the output buffer.
        r.call(fn::build_special_team_kit_palette, sprite, team, kit, side);
    }
}
void set_team_kit_palette(uint8_t* rdram, recomp_context* ctx) {
    kit_palette(rdram, ctx, fn::set_team_kit_palette, ram::kit_palettes_first, 0);
}
// The table and the kit number say the same thing for the two kinds of team, so they have to be
// changed as a pair.
void set_team_kit_palette_second(uint8_t* rdram, recomp_context* ctx) {
    kit_palette(rdram, ctx, fn::set_team_kit_palette_second, ram::kit_palettes_second, 1);
}
void set_team_kit_palette_first(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_kit_palette_first);
    const auto [sprite, team] = r.args<uint32_t, int8_t>();
    // The trailing 0 is the side, not the kit; the kit is already fixed at 0 by the routine
    // called.
    r.call(fn::set_team_kit_palette, sprite, team, uint8_t{0});
}

// Entries 0-15 from the base row, then 4-6 and 7-8 from the kit's other two rows.
void build_special_team_kit_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_special_team_kit_palette);
    const auto [sprite, team, kit, side] = r.args<uint32_t, uint8_t, uint8_t, uint8_t>();
    const int8_t block = r.span<int8_t>(engine::ram::special_team_selectors.addr + side, 1)[0];
    const mem_span<uint8_t> rec = r.span<uint8_t>(special_record(side, block, team), 22);
    // Each pair of bytes holds one row number per kit: kit 0 reads offsets 16, 18 and 20, kit 1
    // reads 17, 19 and 21. The kit must be 0 or 1 to stay within the 22 bytes.
    const uint32_t rows[3] = {rec[16 + kit], rec[18 + kit], rec[20 + kit]};
    // Each side has its own buffer, so composing one side's kit leaves the other side's colours in
    // place.
    const uint32_t palette = side != 0 ? ram::kit_palette_side1 : ram::kit_palette_side0;
    const mem_span<uint16_t> out = r.span<uint16_t>(palette, palette_colours);
    for (uint32_t i = 0; i < palette_colours; i++) {
        // Entry 5 comes from rows[1], entry 8 from rows[2], and entries 0 to 3 and 9 to 15 from
        // rows[0].
        const uint32_t row = i >= 4 && i <= 6 ? rows[1] : i >= 7 && i <= 8 ? rows[2] : rows[0];
        // A colour keeps its column: entry 5 of row 3 is read at 32 * 3 + 2 * 5 = 106 bytes into
        // the table, and is written to entry 5.
        out[i] = r.span<uint16_t>(ram::kit_colour_rows + colour_row_bytes * row + 2 * i, 1)[0].get();
    }
    // Done after the loop, so the buffer is filled by the time the sprite is given its address.
    r.call(gfx2d::fn::assign_palette_slot, sprite, palette);
}

} // namespace

routine_table team_presentation_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_team_kit_palette_first),
        US_ROUTINE(set_team_kit_palette),
        US_ROUTINE(set_team_kit_palette_second),
        US_ROUTINE(build_special_team_kit_palette),
        US_ROUTINE(set_team_bytes_b51),
        US_ROUTINE(set_special_team_bytes_b51_side0),
        US_ROUTINE(set_special_team_bytes_b51_side1),
        US_ROUTINE(set_team_bytes_b5b),
        US_ROUTINE(set_special_team_bytes_b5b_side0),
        US_ROUTINE(set_special_team_bytes_b5b_side1),
        US_ROUTINE(set_database_team_bytes_b5b_side0),
        US_ROUTINE(set_database_team_bytes_b5b_side1),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
