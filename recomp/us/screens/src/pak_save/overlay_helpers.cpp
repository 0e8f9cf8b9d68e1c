// The small routines at the end of the save scene's overlay that only tables of the game's data
// name: sprite placement and images, the addresses of three tables of the overlay's data, the
// squad view of a special team, and a category drawn from a byte value.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s45 {
namespace {

// Serves the save scene with routines that take their arguments through the routine layer and
// leave results in sprite records, in tables in game memory or as a returned address. They keep no
// state of their own. The squad view is built in one pass from the selected special team, or
// filled with defaults when none is selected, and entry_address_8ff0 then gives the address of a
// slot's pair in it. The two random_choice routines find a special team's record and have
// func_802B8420_ovl_484420 turn one of its bytes into a category, which may involve a random draw
// through `pick`.
constexpr uint32_t squad_slots = 22;
// Special teams are numbered from here, so a record index is the team number less 106: team 108
// has record 2.
constexpr uint8_t first_special_team = 106;
// Serves two purposes: as the view index it means that no special team is selected, and in a
// slot's pair it means that there is no source team.
constexpr uint8_t no_team = 255;
constexpr uint32_t image_entry_bytes = 12;
constexpr uint32_t record26_bytes = frontend::shared::ram::special_team_record_bytes;
constexpr uint32_t special_side_block_bytes = frontend::shared::ram::special_team_block_bytes;
constexpr uint32_t second_special_block =
    frontend::shared::ram::special_team_records + frontend::shared::ram::special_team_side_bytes;

// The image groups these routines index (entries of the engine's image group table).
constexpr uint32_t image_group_word(uint32_t group) { return engine::ram::image_group_table + 4 * group; }
constexpr uint32_t group_22_word = image_group_word(22), group_26_word = image_group_word(26),
                   group_27_word = image_group_word(27);
// 564 bytes are 47 entries of 12, so index 0 of the second part is entry 47 of the group.
constexpr uint32_t group_22_second_part = 564;

// Mode 1 and 2 place the sprite at its column; other modes keep x.
template <const routine_id& Id, int16_t Mode1Shift, int16_t Mode2Shift>
void place_sprite_by_mode(uint8_t* rdram, recomp_context* ctx) {
    // The two shifts let one body serve both registered variants. With x = 100, variant a gives
    // 124 in mode 1 and 100 in mode 2, while variant b gives 100 and 140. The sum is taken as an
    // int, so x = 255 with a shift of 40 gives 295 and does not wrap at 8 bits.
    const routine r(rdram, ctx, Id);
    const auto [s, mode, x, y] = r.args<sprite_record, uint8_t, uint8_t, uint8_t>();
    if (mode == 2) {
        s.x() = static_cast<int16_t>(x + Mode2Shift);
    } else if (mode == 1) {
        s.x() = static_cast<int16_t>(x + Mode1Shift);
    }
    // Written in every mode, including those that leave x alone.
    s.y() = y;
}

// Reads the group's base address from the image group table on each call, then steps to the entry:
// index 3 adds 36 bytes, or 600 with the second part's offset. The index is widened with its sign
// before the unsigned multiply, so -1 steps back 12 bytes instead of far ahead.
uint32_t indexed_image(const routine& r, uint32_t group_word, int8_t index, uint32_t extra = 0) {
    return r.span<uint32_t>(group_word, 1)[0] + image_entry_bytes * static_cast<uint32_t>(int32_t{index}) + extra;
}
template <const routine_id& Id, uint32_t GroupWord, uint32_t Extra>
void set_sprite_image_from_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [s, index] = r.args<sprite_record, int8_t>();
    s.image() = indexed_image(r, GroupWord, index, Extra);
}

void set_sprite_image_and_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_image_and_palette);
    const auto [s, index] = r.args<sprite_record, int8_t>();
    s.image() = indexed_image(r, group_27_word, index);
    // The palette number follows the image index at a fixed distance: image 3 takes palette 53.
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), 1u, static_cast<uint8_t>(index + 50));
}

template <const routine_id& Id>
void set_sprite_palette_bank1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, code] = r.args<uint32_t, uint8_t>();
    r.call(gfx2d::fn::set_sprite_palette, sprite, 1u, code);
}

// Gives the address of a slot's two-byte pair as build_squad_view_tables lays it out, source team
// first and index second: slot 5 is at offset 10.
void entry_address_8ff0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::entry_address_8ff0);
    r.ret(ram::squad_view_pairs + 2 * uint32_t{r.arg<uint8_t>()});
}
// A row is 44 bytes, which is 22 two-byte entries, so row 1, column 3 is at offset 50. The 44 has
// to stay in step with the number of squad slots.
void entry_address_9020(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::entry_address_9020);
    const auto [row, column] = r.args<uint8_t, uint8_t>();
    r.ret(ram::squad_view_rows + 44 * uint32_t{row} + 2 * uint32_t{column});
}
// The table's base is read from a word in game memory, so the result follows whichever table that
// word names at the time of the call.
void record26_address(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record26_address);
    r.ret(r.span<uint32_t>(ram::record26_table_word, 1)[0] + record26_bytes * r.arg<uint8_t>());
}

// A squad slot that draws on the special team itself (or on the first special team) has no
// source team to show.
void build_squad_view_tables(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_squad_view_tables);
    const uint8_t index = ram::special_view_index(rdram);
    // Has to be tested before the team number is worked out, because 255 is a marker and not a
    // record index. The default routine fills the pairs and bytes but leaves the view record as it
    // was.
    if (index == no_team) {
        r.call(fn::squad_view_tables_default);
        return;
    }
    const uint8_t team = static_cast<uint8_t>(index + first_special_team);
    // Checked before the squad table is indexed with the team number.
    if (team >= team_count) {
        r.fatal("special team index %u names team %u, past the %u teams of the squad table\n", index, team, team_count);
    }
    const mem_span<uint8_t> from = r.span<uint8_t>(frontend::shared::ram::special_team_records + record26_bytes * index, record26_bytes);
    const mem_span<uint8_t> to = r.span<uint8_t>(ram::special_view_record, record26_bytes);
    for (uint32_t i = 0; i < record26_bytes; i++) {
        to[i] = from[i];
    }
    const squad_entry squad = r.at(::us::ram::squad_table, team);
    const mem_span<uint8_t> pairs = r.span<uint8_t>(ram::squad_view_pairs, 2 * squad_slots);
    const mem_span<uint8_t> bytes = r.span<uint8_t>(ram::squad_view_bytes, squad_slots);
    // The byte table holds one row of 22 bytes per team, so team 108 starts at offset 2376.
    const mem_span<uint8_t> byte_table = r.span<uint8_t>(engine::ram::squad_byte_table + squad_slots * team, squad_slots);
    for (uint32_t i = 0; i < squad_slots; i++) {
        const uint8_t source = squad.source(i);
        // For index 2 the team is 108: sources 108 and 106 become 255, while source 12 is kept.
        // The index byte that follows is stored in either case.
        pairs[2 * i] = source == team || source == first_special_team ? no_team : source;
        pairs[2 * i + 1] = squad.index(i);
        bytes[i] = byte_table[i];
    }
}

// Fills the same pairs and bytes as the build, with no source team and the slots in plain order:
// slot 0 gets 255, 0 and byte 1, and slot 21 gets 255, 21 and byte 22.
void squad_view_tables_default(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::squad_view_tables_default);
    const mem_span<uint8_t> pairs = r.span<uint8_t>(ram::squad_view_pairs, 2 * squad_slots);
    const mem_span<uint8_t> bytes = r.span<uint8_t>(ram::squad_view_bytes, squad_slots);
    for (uint32_t i = 0; i < squad_slots; i++) {
        pairs[2 * i] = no_team;
        pairs[2 * i + 1] = static_cast<uint8_t>(i);
        bytes[i] = static_cast<uint8_t>(i + 1);
    }
}

// Used as a template argument by value, which requires its members to stay public and non-mutable.
struct rgba {
    uint8_t red, green, blue, alpha;
};
// Entry and colour are fixed per registered variant, while the caller supplies the layer and the
// sort key. The colour is written after the group entry and draw mode calls, so neither of them
// can overwrite it.
template <const routine_id& Id, uint16_t Entry, rgba Colour>
void set_up_sprite_by_group(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [s, attribute, value] = r.args<sprite_record, int8_t, int16_t>();
    constexpr uint16_t list = 76;
    constexpr uint32_t mode = 19;
    r.call(engine::fn::set_sprite_by_group_entry, s.addr(), list, Entry);
    r.call(frontend::fn::set_draw_mode_bits, s.addr(), s.motion_record().get(), 0u, mode, 0u, 0u);
    s.red() = Colour.red;
    s.green() = Colour.green;
    s.blue() = Colour.blue;
    s.alpha() = Colour.alpha;
    r.call(engine::fn::set_sprite_layer, s.addr(), attribute);
    r.call(engine::fn::set_sprite_sort_key, s.addr(), value);
}

// The special team's record of a side in one of the two blocks: its byte +0x19 takes a
// category drawn from its byte +1.
template <const routine_id& Id, uint32_t Block>
void random_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [side, team] = r.args<int8_t, uint8_t>();
    // Steps first to the side's block, then to the team's record counted from 106: team 108 on
    // side 1 is one side block plus two records in.
    const uint32_t record = Block + special_side_block_bytes * static_cast<uint32_t>(int32_t{side}) +
                            record26_bytes * static_cast<uint32_t>(int32_t{team} - first_special_team);
    const mem_span<uint8_t> bytes = r.span<uint8_t>(record, record26_bytes);
    bytes[0x19] = r.call<uint8_t>(fn::func_802B8420_ovl_484420, uint8_t{bytes[1]});
}

// Draws a position in the list, not a category, and checks it against the list's size before using
// it.
uint8_t pick(const routine& r, std::initializer_list<uint8_t> categories) {
    const uint32_t n = static_cast<uint32_t>(categories.size());
    const uint32_t k = r.call<uint16_t>(engine::fn::get_random_below_u16, n);
    r.require_index(k, n, "random pick");
    return categories.begin()[k];
}

// The tests run in rising order and each relies on the ones before it: `v <= 20` means 14 to 20
// here, and `v <= 29` means 28 or 29. So 9 gives 4, 24 gives 12, and 28 gives 12, 13 or 14 by
// chance. Values with a single category assign it directly and make no random draw.
void func_802B8420_ovl_484420(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B8420_ovl_484420);
    const uint8_t v = r.arg<uint8_t>();
    // Stays in force for values above 38, which no branch below covers.
    uint8_t category = 17;
    if (v <= 7) {
        category = 1;
    } else if (v <= 10) {
        category = 4;
    } else if (v == 11) {
        category = pick(r, {2, 3});
    } else if (v == 12) {
        category = pick(r, {4, 2, 3, 5, 7, 8});
    } else if (v == 13) {
        category = pick(r, {5, 7, 8});
    } else if (v <= 20) {
        category = pick(r, {9, 10, 11});
    } else if (v == 21) {
        category = pick(r, {9, 10});
    } else if (v == 22) {
        category = 11;
    } else if (v <= 25) {
        category = 12;
    } else if (v == 26) {
        category = pick(r, {13, 14});
    } else if (v == 27) {
        category = 15;
    } else if (v <= 29) {
        category = pick(r, {12, 13, 14});
    } else if (v <= 38) {
        category = 16;
    }
    r.ret(category);
}

} // namespace

routine_table overlay_helper_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(place_sprite_by_mode_a, place_sprite_by_mode<fn::place_sprite_by_mode_a, 24, 0>),
        US_TEMPLATE_ROUTINE(place_sprite_by_mode_b, place_sprite_by_mode<fn::place_sprite_by_mode_b, 0, 40>),
        US_TEMPLATE_ROUTINE(set_sprite_image_from_table_a,
                            set_sprite_image_from_table<fn::set_sprite_image_from_table_a, group_26_word, 0>),
        US_TEMPLATE_ROUTINE(set_sprite_palette_bank1_a, set_sprite_palette_bank1<fn::set_sprite_palette_bank1_a>),
        US_TEMPLATE_ROUTINE(set_sprite_image_from_table_b,
                            set_sprite_image_from_table<fn::set_sprite_image_from_table_b, group_22_word, 0>),
        US_TEMPLATE_ROUTINE(set_sprite_image_from_table_c, set_sprite_image_from_table<fn::set_sprite_image_from_table_c,
                                                                                      group_22_word, group_22_second_part>),
        US_ROUTINE(set_sprite_image_and_palette),
        US_TEMPLATE_ROUTINE(set_sprite_palette_bank1_b, set_sprite_palette_bank1<fn::set_sprite_palette_bank1_b>),
        US_ROUTINE(entry_address_8ff0),
        US_ROUTINE(entry_address_9020),
        US_ROUTINE(record26_address),
        US_ROUTINE(build_squad_view_tables),
        US_ROUTINE(squad_view_tables_default),
        US_TEMPLATE_ROUTINE(s45_null_function, no_effect<fn::s45_null_function>),
        US_TEMPLATE_ROUTINE(load_null_hook, no_effect<fn::load_null_hook>),
        US_TEMPLATE_ROUTINE(set_up_sprite_by_group_a,
                            set_up_sprite_by_group<fn::set_up_sprite_by_group_a, 30, rgba{0, 0, 0, 255}>),
        US_TEMPLATE_ROUTINE(set_up_sprite_by_group_b,
                            set_up_sprite_by_group<fn::set_up_sprite_by_group_b, 31, rgba{228, 111, 0, 255}>),
        US_TEMPLATE_ROUTINE(random_choice_a, random_choice<fn::random_choice_a, frontend::shared::ram::special_team_records>),
        US_TEMPLATE_ROUTINE(random_choice_b, random_choice<fn::random_choice_b, second_special_block>),
        US_ROUTINE(func_802B8420_ovl_484420),
    };
    return {section, table};
}

} // namespace us::screens::s45
