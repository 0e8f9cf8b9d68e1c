// The match's palette rows: four stadium rows chosen by two options of the match set-up, and two
// rows for each team chosen by its team id, copied from the palette files by the 3D engine's row
// loaders.
#include "us_match/routines.hpp"

#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::match {
namespace {

// Colour bytes of the overlay's data: the stadium rows, and the teams' by id (database teams)
// or through the offset table (the others).
using ram::stadium_rows;
using ram::stadium_rows_slot0_row0;
using ram::stadium_rows_slot0_row5;
using ram::team_colour_bytes;
using ram::other_team_colour_bytes;
constexpr uint32_t other_team_offsets = 0x80130EE8;
constexpr uint8_t first_other_team = 106;
constexpr uint32_t sides_swapped = 0x8;

uint8_t byte_at(const routine& r, uint32_t addr) { return r.span<uint8_t>(addr, 1)[0]; }

uint8_t team_colour(const routine& r, uint8_t id) {
    if (id < first_other_team) {
        return byte_at(r, team_colour_bytes + id);
    }
    const uint32_t offset = r.span<uint32_t>(other_team_offsets + 4u * id, 1)[0];
    return byte_at(r, other_team_colour_bytes + offset);
}

void set_up_match_palettes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_match_palettes);
    const team_record side0 = r.at(::us::ram::team_records, 0);
    const team_record side1 = r.at(::us::ram::team_records, 1);
    const bool swapped = (side0.match_word() & sides_swapped) != 0;
    const uint8_t team_a = (swapped ? side1 : side0).team_id();
    const uint8_t team_b = (swapped ? side0 : side1).team_id();
    const uint32_t s = scene3d::ram::match_variant(rdram) != 0 ? 1 : 0;
    const int32_t k = static_cast<int8_t>(kernel::ram::match_condition(rdram).get());
    const int32_t w = gfx2d::ram::colour_table_row(rdram);
    const uint8_t c = byte_at(r, stadium_rows + s + 2u * static_cast<uint32_t>(k));
    r.call(scene3d::fn::put_glyph_1830_6_0, uint32_t{c});
    r.call(scene3d::fn::put_glyph_1830_6_1, uint32_t{static_cast<uint8_t>(c - 1)});
    const uint32_t row = static_cast<uint32_t>(w) + 4u * s + 8u * static_cast<uint32_t>(k);
    r.call(scene3d::fn::put_glyph_1830_0_0, uint32_t{byte_at(r, stadium_rows_slot0_row0 + row)});
    r.call(scene3d::fn::put_glyph_1830_0_5, uint32_t{byte_at(r, stadium_rows_slot0_row5 + row)});
    const uint32_t a = team_colour(r, team_a);
    const uint32_t b = team_colour(r, team_b);
    if (s != 0) {
        r.call(scene3d::fn::put_tall_glyph_1852_5_0, a);
        r.call(scene3d::fn::put_tall_glyph_1852_5_8, b);
        r.call(scene3d::fn::put_glyph_1893_2_10, a);
        r.call(scene3d::fn::put_glyph_1893_2_11, b);
    } else {
        r.call(scene3d::fn::put_tall_glyph_1836_5_0, a);
        r.call(scene3d::fn::put_tall_glyph_1836_5_8, b);
        r.call(scene3d::fn::put_glyph_1886_2_10, a);
        r.call(scene3d::fn::put_glyph_1886_2_11, b);
    }
}

} // namespace

routine_table match_palette_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_up_match_palettes),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
