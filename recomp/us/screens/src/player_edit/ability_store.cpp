// Storing the ability screen's picks in the player being edited: one bit per picked ability,
// a level field for abilities 0 and 5 (kept or rolled by the kind of editing), then the role
// sub-bits and a handful of random bytes of the record.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "editor_work.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s30 {
namespace {

constexpr uint32_t level_a_mask = 0x03800000, level_b_mask = 0x1C000000;
constexpr uint32_t ability_0_bit = 0x000001, ability_5_bit = 0x000800;
constexpr uint32_t level_row_bytes = 8;

// By ability code 0-22.
constexpr uint32_t ability_bit_of_code[no_ability] = {
    0x000001, 0x000002, 0x000004, 0x001000, 0x000100, 0x000800, 0x000008, 0x000010, 0x000040, 0x000020, 0x000080, 0x000400,
    0x000200, 0x002000, 0x004000, 0x008000, 0x020000, 0x040000, 0x080000, 0x100000, 0x010000, 0x200000, 0x400000,
};

void func_802CD720_ovl_3DFDF0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802CD720_ovl_3DFDF0);
    const auto code = static_cast<uint8_t>(r.arg<uint32_t>());
    r.ret(code < no_ability ? ability_bit_of_code[code] : 0u);
}

// The first index whose threshold is above 99 or below a draw of 0-99; n when none is.
void pick_cumulative_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_cumulative_index);
    const auto [table, n] = r.args<uint32_t, uint32_t>();
    const auto draw = static_cast<uint8_t>(random_below(r, 100));
    const mem_span<uint8_t> row = r.span<uint8_t>(table, n);
    uint32_t i = 0;
    while (i < n && !(row[i] > 99 || row[i] < draw)) {
        i++;
    }
    r.ret(i);
}

void roll_ability_level_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_ability_level_a);
    const uint32_t row = ram::level_thresholds_a.addr + (work_header_byte(rdram) >= 32 ? level_row_bytes : 0);
    const uint32_t i = r.call<uint32_t>(fn::pick_cumulative_index, row, level_row_bytes);
    r.ret(r.at(ram::level_bits_a, i).get());
}

// Attribute 7 of 83-99 draws one of the eight entries; below 83 the draw, made all the same,
// would name an entry far past them, and such a draw takes the first entry as 83 does.
void roll_ability_level_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_ability_level_b);
    constexpr uint32_t entries = 8;
    const uint8_t v = edited_player(r).byte(attributes_offset + 7);
    uint32_t entry = 0;
    if (v != 90) {
        entry = random_below(r, static_cast<uint8_t>(v - 83)) / 2;
        if (entry >= entries) {
            entry = 0;
        }
    }
    r.ret(r.at(ram::level_bits_b, entry).get());
}

void finish_player_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_player_record);
    const player_data p = r.arg<player_data>();
    const uint8_t role = p.position_flags();
    const auto nibbles = [&](uint32_t high, uint32_t low) { return static_cast<uint8_t>(high * 16 + low); };
    uint16_t sub_bits = 0;
    if ((role & 2) != 0) {
        sub_bits = 0x000F;
    }
    if ((role & 4) != 0) {
        sub_bits |= 0x0070;
    }
    if ((role & 8) != 0) {
        sub_bits |= 0x0380;
    }
    p.position_bits() = sub_bits;
    const uint32_t low = (role & 2) != 0 ? random_below(r, 8) + 8 : random_below(r, 10) + 6;
    p.byte(0x0E) = nibbles(random_below(r, 8) + 8, low);
    p.byte(0x0F) = static_cast<uint8_t>(random_below(r, 64));
    p.byte(0x10) = 0;
    const uint8_t a0 = p.byte(attributes_offset);
    uint32_t low2 = 0;
    if (role == 2) {
        low2 = 6 + random_below(r, a0 > 35 ? (a0 - 36) / 8u : 0u);
    } else if (role != 1) {
        low2 = 8 + random_below(r, a0 > 36 ? (a0 - 37) / 7u : 0u);
    }
    p.byte(0x15) = nibbles(random_below(r, 8) + 8, low2);
    for (uint32_t offset : {0x16u, 0x17u}) {
        const uint32_t high = random_below(r, 16);
        p.byte(offset) = nibbles(high, random_below(r, 16));
    }
}

// Abilities held before and not picked again are gone; only the six picks the list holds are
// read, however high the limit.
void apply_ability_picks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_ability_picks);
    const mem_ref<uint32_t> word = edited_player(r).word_00();
    const uint32_t old = word;
    uint32_t picked = 0;
    const uint32_t n = ram::ability_pick_limit(rdram) < ability_pick_rows ? ram::ability_pick_limit(rdram) : ability_pick_rows;
    for (uint32_t i = 0; i < n; i++) {
        picked |= r.call<uint32_t>(fn::func_802CD720_ovl_3DFDF0, r.at(ram::ability_picks, i).get());
    }
    word = picked;
    const uint8_t variant = editor_variant(rdram);
    const auto level = [&](uint32_t ability, uint32_t mask, const routine_id& roll) {
        if ((word & ability) == 0) {
            return;
        }
        word = word | (variant == 1 && (old & ability) != 0 ? old & mask : r.call<uint32_t>(roll));
    };
    if (variant == 0 || variant == 1) {
        level(ability_0_bit, level_a_mask, fn::roll_ability_level_a);
        level(ability_5_bit, level_b_mask, fn::roll_ability_level_b);
    }
    r.call(fn::finish_player_record, edited_player_addr);
}

} // namespace

routine_table ability_store_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(apply_ability_picks),  US_ROUTINE(func_802CD720_ovl_3DFDF0), US_ROUTINE(roll_ability_level_a),
        US_ROUTINE(pick_cumulative_index), US_ROUTINE(roll_ability_level_b),    US_ROUTINE(finish_player_record),
    };
    return {section, table};
}

} // namespace us::screens::s30
