// Player data items, the attribute block of the 76-byte member records, the members named by
// line-up and order slots, position codes and the rating of a player for a position.
#include "us_engine/routines.hpp"

#include <algorithm>
#include <bit>

#include "team_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/numbers.hpp"
#include "us_common/player_items.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::engine {
namespace {

// Unpacks and repacks the attribute block held inside each member record, finds members by line-up
// or order slot, and rates a player for a position. The line-up getters first turn side and slot
// into a member address, then read either a packed attribute or a data item through it. Routines
// reach one another through r.call and the fn names, with arguments and results passing through
// the context. For ratings, compute_weighted_rating gives the base score and get_position_rating
// adjusts it for the player's position flags.
uint8_t block_item(const attribute_block& b, uint32_t item) {
    switch (item) {
    case 0: return b.byte(0);
    // The cap is applied on reading as well as on writing, so a byte above 12 that got there some
    // other way still reads as 12.
    case 1: return std::min<uint8_t>(b.byte(1), 12);
    case 2: return b.byte(2);
    case 3: return b.byte(3) >> 4;
    case 4: return b.byte(3) & 0x0F;
    case 5: {
        const uint8_t v = b.byte(4);
        // The top three bits of byte 4 hold 0 to 5; the patterns 6 and 7 (0xC0 and up) read as 0.
        // A byte of 0xA3 gives 5 here and 3 for item 6.
        return v >= 0xC0 ? 0 : v >> 5;
    }
    case 6: return b.byte(4) & 0x1F;
    case 7: return b.byte(5);
    // Item 8 is the sum of items 9 and 10, so it runs from 0 to 4: a byte of 0x31 gives 1 + 3 = 4.
    case 8: return (b.byte(2) & 1) + ((b.byte(2) >> 4) & 3);
    case 9: return b.byte(2) & 1;
    case 10: return (b.byte(2) >> 4) & 3;
    // Items 11 to 13 leave their bits in place, so callers must test for non-zero or for the mask,
    // not for 1.
    case 11: return b.byte(2) & 0x88;
    case 12: return b.byte(2) & 0x08;
    case 13: return b.byte(2) & 0x80;
    case 14: return b.byte(6) & 1;
    // A set mark reads as 2 here, while item 14 reads as 1.
    case 15: return b.byte(7) & 2;
    default: return 0;
    }
}

void get_block_attribute(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_block_attribute);
    const auto [block, item] = r.args<uint32_t, uint8_t>();
    // An unknown item answers 0 before the block address is looked at.
    if (item > 15) {
        r.ret(0u);
        return;
    }
    r.ret(block_item(r.view<attribute_block>(block), item));
}

// Replaces the bits of `mask` in byte `offset` with v's and gives v's bits back.
uint8_t set_bits(const attribute_block& b, uint32_t offset, uint8_t mask, uint8_t v) {
    // The new value must already be shifted to the place of the mask, and so is the value
    // returned. With byte 0x25, mask 0xF0 and v 0x70, the byte becomes 0x75 and 0x70 comes back.
    const uint8_t kept = b.byte(offset) & static_cast<uint8_t>(~mask);
    b.byte(offset) = static_cast<uint8_t>(kept | (v & mask));
    return v & mask;
}

// Takes the address of the member record, where get_block_attribute takes that of the block inside
// it. The result is the value after clamping or masking, so a caller can see what was really kept.
void set_block_attribute(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_block_attribute);
    const auto [member, item, v] = r.args<uint32_t, uint8_t, uint8_t>();
    // An unknown item writes nothing and hands v back unchanged.
    if (item > 15) {
        r.ret(v);
        return;
    }
    const attribute_block b = r.view<team_player>(member).attributes();
    uint8_t stored = v;
    switch (item) {
    case 0: b.byte(0) = v; break;
    case 1: stored = std::min<uint8_t>(v, 12); b.byte(1) = stored; break;
    case 2: b.byte(2) = v; break;
    // Clamped before the shift, so a large value saturates instead of losing its high bits: 20 is
    // stored as 15, byte bits 0xF0. The returned value is the unshifted 15.
    case 3: stored = std::min<uint8_t>(v, 15); set_bits(b, 3, 0xF0, static_cast<uint8_t>(stored << 4)); break;
    case 4: stored = std::min<uint8_t>(v, 15); set_bits(b, 3, 0x0F, stored); break;
    // An out-of-range value clears the whole byte, the other field of it too.
    case 5:
        // 5 is the highest value the reader accepts for this field; v = 5 is written as 0xA0.
        if (v < 6) {
            set_bits(b, 4, 0xE0, static_cast<uint8_t>(v << 5));
        } else {
            b.byte(4) = 0;
            stored = 0;
        }
        break;
    case 6:
        if (v < 32) {
            set_bits(b, 4, 0x1F, v);
        } else {
            b.byte(4) = 0;
            stored = 0;
        }
        break;
    case 7: b.byte(5) = v; break;
    // Writes the raw bits of byte 2, not the sum that reading item 8 gives: v = 0x21 returns 0x21,
    // and a later read answers 1 + 2 = 3.
    case 8: stored = set_bits(b, 2, 0x31, v); break;
    case 9: stored = set_bits(b, 2, 0x01, v); break;
    case 10: {
        // The two-bit field may reach 3 only in match mode 6; in other modes a 3 is stored, and
        // returned, as 2.
        const uint8_t limit = kernel::ram::match_mode(rdram) == 6 ? 3 : 2;
        stored = std::min(v, limit);
        set_bits(b, 2, 0x30, static_cast<uint8_t>(stored << 4));
        break;
    }
    case 11: stored = set_bits(b, 2, 0x88, v); break;
    case 12: stored = set_bits(b, 2, 0x08, v); break;
    case 13: stored = set_bits(b, 2, 0x80, v); break;
    // Marks only ever gather.
    case 14: b.byte(6) |= v; break;
    // Items 14 and 15 return v itself, not the merged byte: with 0x01 already in byte 7, writing 2
    // leaves 3 there and returns 2.
    case 15: b.byte(7) |= v; break;
    }
    r.ret(stored);
}

void get_player_attribute(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_attribute);
    const auto [member, item] = r.args<uint32_t, uint8_t>();
    // The block lies inside the member record, so adding its offset turns the member address into
    // the block address that the reader expects.
    r.ret(r.call<uint8_t>(fn::get_block_attribute, member + team_player::attributes_offset, item));
}

void get_player_attribute_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_attribute_level);
    const auto [member, item] = r.args<uint32_t, uint8_t>();
    const uint8_t v = r.call<uint8_t>(fn::get_player_attribute, member, item);
    // Item 2 is turned into a level. Bit 0x80 outranks the other bits and gives 4, so 0x90 is 4
    // and not 9; without it bits 4 to 6 are the level, so 0x21 gives 2.
    if (item == 2) {
        r.ret((v & 0x80) != 0 ? 4u : static_cast<uint32_t>((v & 0xF0) >> 4));
        return;
    }
    r.ret(v);
}

void get_player_by_lineup_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_by_lineup_slot);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    r.ret(lineup_member(r, side, slot).addr());
}

void get_player_by_lineup_slot_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_by_lineup_slot_b);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    // Does the same lookup as get_player_by_lineup_slot, under a routine entry of its own.
    r.ret(lineup_member(r, side, slot).addr());
}

void get_player_by_team_order(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_by_team_order);
    const auto [side, slot] = r.args<int8_t, int8_t>();
    const team_record team = side_team(r, static_cast<uint8_t>(side));
    const uint32_t index = team.order(static_cast<uint32_t>(slot));
    // The index comes from the team's order bytes in game memory, so it is checked before it is
    // used to work out a record address.
    if (index >= squad_members) [[unlikely]] {
        r.fatal("order slot %d names member %u, which does not exist\n", slot, index);
    }
    r.ret(team.member(index).addr());
}

void get_lineup_player_attr_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_lineup_player_attr_block);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    // Returns an address inside the live record, not a copy, so writes through it change the
    // member.
    r.ret(r.call<uint32_t>(fn::get_player_by_lineup_slot, side, slot) + team_player::attributes_offset);
}

void get_lineup_player_attribute(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_lineup_player_attribute);
    const auto [side, slot, item] = r.args<uint8_t, uint8_t, uint8_t>();
    const uint32_t member = r.call<uint32_t>(fn::get_player_by_lineup_slot, side, slot);
    // Goes through the level routine, so item 2 arrives as a level; the other items arrive as
    // get_player_attribute gives them.
    r.ret(r.call<uint8_t>(fn::get_player_attribute_level, member, item));
}

void get_lineup_player_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_lineup_player_value);
    const auto [side, slot, item] = r.args<uint8_t, uint8_t, uint8_t>();
    const uint32_t member = r.call<uint32_t>(fn::get_player_by_lineup_slot, side, slot);
    // Item numbers here are those of get_player_item, a different numbering from the 0 to 15 of
    // the attribute block.
    r.ret(r.call<uint8_t>(fn::get_player_item, member, item));
}

void get_lineup_player_value31(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_lineup_player_value31);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    // A slot outside the squad falls back to slot 0 instead of being passed on.
    const uint8_t read_slot = slot < squad_members ? slot : 0;
    r.ret(r.call<uint8_t>(fn::get_lineup_player_value, side, read_slot, uint8_t{31}));
}

void get_lineup_position_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_lineup_position_code);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    const uint32_t member = r.call<uint32_t>(fn::get_player_by_lineup_slot, side, slot);
    const uint8_t flags = r.view<team_player>(member).data().position_flags();
    r.ret(r.call<uint32_t>(fn::get_position_icon_code, flags));
}

void get_position_icon_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_position_icon_code);
    const uint8_t flags = r.arg<uint8_t>();
    // Single-group flags name their group; mixtures of groups have codes of their own or 8.
    static constexpr uint8_t codes[15] = {8, 0, 1, 8, 2, 8, 5, 8, 3, 4, 6, 8, 7, 8, 8};
    // The bound keeps the lookup inside the 15 entries, so 15 (all four groups) and anything above
    // it give 8, as does 0. Flags 6 give 5 and flags 12 give 7.
    r.ret(flags < 15 ? codes[flags] : 8u);
}

void count_bits_capped(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_bits_capped);
    const uint32_t addr = r.arg<uint32_t>();
    const uint32_t word = r.span<uint32_t>(addr, 1)[0];
    // Counts set bits among the low 23 and stops at 6. Higher bits are ignored: 0x00800001 counts
    // as 1.
    r.ret(std::min(std::popcount(word & 0x7FFFFFu), 6));
}

void load_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_word);
    const uint32_t addr = r.arg<uint32_t>();
    r.ret(r.span<uint32_t>(addr, 1)[0].get());
}

// Returns a weighted mean of scores, one for each rating term. A term scores 99 when the item is
// 99 and 80 when it equals the reference, falling along the same line below that.
void compute_weighted_rating(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_weighted_rating);
    const auto [player, position] = r.args<uint32_t, int8_t>();
    // The weight rows stop at position 10.
    if (position < 0 || position > 10) [[unlikely]] {
        r.fatal("position %d has no weight row\n", position);
    }
    const mem_span<uint8_t> items = r.span<uint8_t>(ram::rating_items, ram::rating_terms);
    const mem_span<int8_t> references = r.span<int8_t>(ram::rating_references, ram::rating_terms);
    // Each position owns one row of rating_terms weights, so the row start is position times the
    // row length. This relies on the range check above.
    const mem_span<int8_t> weights = r.span<int8_t>(ram::rating_weights + ram::rating_terms * static_cast<uint32_t>(position), ram::rating_terms);
    uint32_t sum = 0;
    uint32_t sum_w = 0;
    for (uint32_t k = 0; k < ram::rating_terms; k++) {
        const int32_t v = r.call<uint8_t>(fn::get_player_item, player, items[k].get());
        int32_t d = references[k];
        // A reference of 99 would make the divisor 99 - d zero; 98 makes it 1.
        if (d == 99) {
            d = 98;
        }
        // With d = 89 and v = 70 this is 19 * 29 / 10 = 55, a score of 44. The item can exceed 99,
        // which makes q zero or negative; the cast back to signed keeps that sign for the
        // division.
        const int32_t q = r.div(static_cast<int32_t>(19u * static_cast<uint32_t>(99 - v)), 99 - d);
        const int32_t w = weights[k];
        sum_w += static_cast<uint32_t>(w);
        sum += static_cast<uint32_t>(99 - q) * static_cast<uint32_t>(w);
    }
    // The sums gather as unsigned words and are read as signed again here, so negative weights
    // still count correctly.
    r.ret(static_cast<int16_t>(r.div(static_cast<int32_t>(sum), static_cast<int32_t>(sum_w))));
}

void get_position_rating(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_position_rating);
    const auto [player, position] = r.args<uint32_t, uint8_t>();
    const int16_t rating = r.call<int16_t>(fn::compute_weighted_rating, player, static_cast<int8_t>(position));
    const uint8_t flags = r.call<uint8_t>(fn::get_player_item, player, uint8_t{32});
    // Positions fall into four groups: 0, 1 to 4, 5 to 7, and 8 upwards, with one flag bit each.
    const uint8_t group_bit = position == 0 ? 1 : position <= 4 ? 2 : position <= 7 ? 4 : 8;
    const float factor = (flags & group_bit) != 0 ? 1.0f : 0.8f;
    // A player without the group's flag keeps four fifths of the rating, with the fraction
    // dropped: 77 becomes 61.
    int32_t value = trunc_w(static_cast<float>(rating) * factor);

    int32_t bonus = 0;
    if (position == 0) {
        // Position 0 is the one case with a penalty. A rating of 50 without the flag becomes 40,
        // then 38.
        bonus = (flags & 1) != 0 ? 4 : -2;
    } else if (position <= 9) {
        const uint16_t bits = r.view<player_data>(player).position_bits();
        // Position 1 is bit 0 and position 9 is bit 8.
        bonus = ((bits >> (position - 1)) & 1) != 0 ? 4 : 0;
    } else if (position == 10) {
        // Position 10 has no single bit: any of bits 7, 8 and 9 earns the bonus, and the first two
        // are those of positions 8 and 9.
        bonus = (r.view<player_data>(player).position_bits() & 0x380) != 0 ? 4 : 0;
    }
    value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(bonus));
    // The bonus can push the value past either end: 97 + 4 is returned as 99, and 0 - 2 as 0.
    r.ret(static_cast<int16_t>(std::clamp(value, 0, 99)));
}

} // namespace

// The routines above have internal linkage, so this table is how they are handed to the rest of
// the program.
routine_table player_record_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_player_item), // us_common builds it for every area
        US_ROUTINE(get_block_attribute),
        US_ROUTINE(set_block_attribute),
        US_ROUTINE(get_player_attribute),
        US_ROUTINE(get_player_attribute_level),
        US_ROUTINE(get_player_by_lineup_slot),
        US_ROUTINE(get_player_by_lineup_slot_b),
        US_ROUTINE(get_player_by_team_order),
        US_ROUTINE(get_lineup_player_attr_block),
        US_ROUTINE(get_lineup_player_attribute),
        US_ROUTINE(get_lineup_player_value),
        US_ROUTINE(get_lineup_player_value31),
        US_ROUTINE(get_lineup_position_code),
        US_ROUTINE(get_position_icon_code),
        US_ROUTINE(count_bits_capped),
        US_ROUTINE(load_word),
        US_ROUTINE(compute_weighted_rating),
        US_ROUTINE(get_position_rating),
    };
    return {main_segment, table};
}

} // namespace us::engine
