// Team records and squads: the default squads of the squad table, loading a side's squad, the
// squad byte table, orders, per-side slot lists, the member summaries and the accessors of
// formation entries and squad pairs.
#include "us_engine/routines.hpp"

#include "team_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::engine {
namespace {

// Both bounds are included. The counter is wider than the uint8_t bounds, so t <= last still turns
// false after the highest id instead of wrapping round. Each pass hands the called routine the
// address of the team's squad table entry and its id as a byte.
void build_default_squads(const routine& r, uint8_t first, uint8_t last) {
    for (uint32_t t = first; t <= last; t++) {
        r.call(scene3d::fn::build_squad_byte_pairs, ram::squad_table.address_of(t), static_cast<uint8_t>(t));
    }
}

// Teams without a database squad of their own are made of their own players in order.
void own_players_in_order(const routine& r, uint8_t first, uint8_t last) {
    // Each member becomes the pair (own team, own number): for team 107, member 3 gets source 107
    // and index 3. No player data is looked up, so this can run in any order relative to the other
    // squad builders.
    for (uint32_t t = first; t <= last; t++) {
        const squad_entry entry = squad_of(r, t);
        for (uint32_t i = 0; i < squad_members; i++) {
            entry.source(i) = static_cast<uint8_t>(t);
            entry.index(i) = static_cast<uint8_t>(i);
        }
    }
}

// Fills entries 0..99 through the pair builder, then also resets 109..113 by way of
// reset_edit_team_squads. Entries 100..105 and 106..108 have routines of their own and are not
// requested here.
void build_default_squads_0_to_99(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_default_squads_0_to_99);
    build_default_squads(r, 0, 99);
    r.call(fn::reset_edit_team_squads);
}

void build_default_squads_100_to_105(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_default_squads_100_to_105);
    build_default_squads(r, 100, 105);
}

void reset_special_team_squads(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_special_team_squads);
    own_players_in_order(r, 106, 108);
}

// The range runs to 113, two ids further than build_squad_byte_table_109_111 goes.
void reset_edit_team_squads(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_edit_team_squads);
    own_players_in_order(r, 109, 113);
}

// Copies the squad table entry of the side's current team into the team record. The team id must
// be set beforehand, and because this is a copy, a later change to the squad table reaches the
// side only when this runs again.
void load_team_squad(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_team_squad);
    const uint8_t side = r.arg<uint8_t>();
    const team_record team = side_team(r, side);
    // i is a byte offset that moves one pair at a time: member 3 occupies bytes 6 and 7.
    for (uint32_t i = 0; i < 2 * squad_members; i += 2) {
        // The team id is read afresh for every member.
        team.squad_byte(i) = squad_of(r, team.team_id()).byte(i).get();
        team.squad_byte(i + 1) = squad_of(r, team.team_id()).byte(i + 1).get();
    }
}

void load_team_squads(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_team_squads);
    call_for_both_sides(r, fn::load_team_squad);
}

// The table is flat, with one row of squad_members bytes per team. The result is a reference into
// memory, so store_squad_bytes_of_team writes through it and set_squad_half10_low_bits reads
// through it.
mem_ref<uint8_t> squad_table_byte(const routine& r, uint32_t team, uint32_t index) {
    r.require_index(team, team_count, "team id");
    // The index needs a check of its own: past the end of a row it would still lie inside the span
    // for every team but the last, and would silently hit the next team's row.
    r.require_index(index, squad_members, "player index");
    return r.span<uint8_t>(ram::squad_byte_table, team_count * squad_members)[squad_members * team + index];
}

// Goes through the squad table entry of the team, fetches one data item for each player named
// there and stores it as a byte. The squad table must therefore be filled for this team first.
void store_squad_bytes_of_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_squad_bytes_of_team);
    const uint8_t team = r.arg<uint8_t>();
    for (uint32_t i = 0; i < squad_members; i++) {
        const uint8_t source = squad_of(r, team).source(i);
        const uint8_t index = squad_of(r, team).index(i);
        const uint8_t value = r.call<uint8_t>(fn::get_player_data_item, source, index, uint8_t{31});
        // The cell belongs to the player's source team, not to the team being processed: a pair
        // with source 12 and index 5 lands at squad_members * 12 + 5 whatever team and i are. A
        // player listed in several squads shares one cell, and cells that no pair names keep their
        // old content.
        squad_table_byte(r, source, index) = value;
    }
}

void store_squad_bytes(const routine& r, uint8_t first, uint8_t last) {
    for (uint32_t t = first; t <= last; t++) {
        r.call(fn::store_squad_bytes_of_team, static_cast<uint8_t>(t));
    }
}

void build_squad_byte_table_0_105(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_squad_byte_table_0_105);
    store_squad_bytes(r, 0, 105);
}

void build_squad_byte_table_106_108(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_squad_byte_table_106_108);
    store_squad_bytes(r, 106, 108);
}

void build_squad_byte_table_109_111(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_squad_byte_table_109_111);
    store_squad_bytes(r, 109, 111);
}

// The three calls together process the squads of teams 0..111.
void build_squad_byte_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_squad_byte_table);
    r.call(fn::build_squad_byte_table_0_105);
    r.call(fn::build_squad_byte_table_106_108);
    r.call(fn::build_squad_byte_table_109_111);
}

// Replaces the low six bits of a halfword in every member's data with the byte from the squad byte
// table, which has to be built before this runs.
void set_squad_half10_low_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_squad_half10_low_bits);
    const uint8_t side = r.arg<uint8_t>();
    const team_record team = side_team(r, side);
    for (uint32_t i = 0; i < squad_members; i++) {
        // Indexed by the side's own team and member number, not the member's source team.
        const uint8_t value = squad_table_byte(r, team.team_id(), i);
        const mem_ref<uint16_t> half = team.member(i).data().half_0a();
        // The mask keeps the upper ten bits and the byte is added, not masked: 0x12FF with value 5
        // gives 0x12C0 + 5 = 0x12C5. Values up to 63 leave the upper bits as they were.
        half = static_cast<uint16_t>((half & 0xFFC0u) + value);
    }
}

void set_squad_half10_low_bits_both(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_squad_half10_low_bits_both);
    call_for_both_sides(r, fn::set_squad_half10_low_bits);
}

// Writes the identity order, so that position n names member n.
void reset_team_order(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_team_order);
    const team_record team = side_team(r, r.arg<uint8_t>());
    for (uint32_t n = 0; n < squad_members; n++) {
        team.order(n) = static_cast<uint8_t>(n);
    }
}

void reset_team_orders(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_team_orders);
    call_for_both_sides(r, fn::reset_team_order);
}

// The lists of the sides lie back to back, pitch_slots bytes each. The side is checked before it
// enters the address, since the span only bounds the index within the one list.
mem_span<uint8_t> slot_list(const routine& r, uint32_t side) {
    r.require_index(side, sides, "side");
    return r.span<uint8_t>(ram::side_slot_lists + pitch_slots * side, pitch_slots);
}

// Collects the slots that pass the attribute test, highest first and without gaps. If only 2, 7
// and 9 pass, the list reads 9, 7, 2 and then 0xFF to the end.
void build_side_slot_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_side_slot_list);
    const uint8_t side = r.arg<uint8_t>();
    const mem_span<uint8_t> list = slot_list(r, side);
    // The fill must come first: the loop below writes only as many entries as slots pass, so
    // entries of an earlier, longer list would otherwise remain behind the new ones.
    for (uint32_t i = 0; i < pitch_slots; i++) {
        list[i] = 0xFF;
    }
    uint32_t next = 0;
    // The counter is signed because the loop ends when it drops below 0, which an unsigned counter
    // never does.
    for (int32_t slot = 10; slot >= 0; slot--) {
        if (r.call<uint32_t>(fn::test_player_attr7_chain, side, static_cast<uint8_t>(slot)) != 0) {
            list[next++] = static_cast<uint8_t>(slot);
        }
    }
}

void run_side_setup_both(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_side_setup_both);
    call_for_both_sides(r, fn::build_side_slot_list);
}

// Rebuilds the lists of both sides, then brings one value to the front of side 0's list by a swap.
// Side 1's list keeps its descending order.
void pick_team_index_from_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_team_index_from_table);
    r.call(fn::run_side_setup_both);
    const uint8_t c = static_cast<uint8_t>(ram::slot_list_front_value(rdram).get());
    const mem_span<uint8_t> list = slot_list(r, 0);
    // k ends as the last position that holds c. With no match it stays 0, and c then simply
    // replaces the first entry.
    uint32_t k = 0;
    for (uint32_t i = 0; i < pitch_slots; i++) {
        if (list[i] == c) {
            k = i;
        }
    }
    // The old front has to move to position k before it is overwritten. With 9, 7, 2 and c = 2 the
    // result is 2, 7, 9.
    list[k] = list[0].get();
    list[0] = c;
}

// The byte of slot i is used as a slot number of the opposing side. It survives only if both that
// opposing slot and the side's own slot i pass the test; otherwise it becomes 0.
void clear_unusable_slot_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_unusable_slot_bytes);
    const uint8_t side = r.arg<uint8_t>();
    const team_record team = side_team(r, side);
    // Flipping the lowest bit turns side 0 into 1 and 1 into 0.
    const uint8_t other = side ^ 1;
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const uint8_t marked = team.slot_byte(i);
        if (r.call<uint32_t>(fn::test_player_attr_chain_short, other, marked) == 0) {
            team.slot_byte(i) = 0;
        }
        // This test runs even if the first one has already cleared the byte, so the test routine
        // is called twice for every slot.
        if (r.call<uint32_t>(fn::test_player_attr_chain_short, side, static_cast<uint8_t>(i)) == 0) {
            team.slot_byte(i) = 0;
        }
    }
}

void clear_unusable_slot_bytes_both(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_unusable_slot_bytes_both);
    call_for_both_sides(r, fn::clear_unusable_slot_bytes);
}

// Copies the line-ups of both sides in one run, as they lie in one array where side 1 starts at
// squad_members. This discards whatever the working line-ups held.
void restore_lineups_from_copy(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_lineups_from_copy);
    for (uint32_t i = 0; i < sides * squad_members; i++) {
        r.at(ram::lineups, i) = r.at(ram::saved_lineups, i).get();
    }
}

// The source holds four bytes per side in sequence: 0..3 go to side 0 and 4..7 to side 1. The
// fifth designated slot comes from a separate array in copy_side_byte_to_teams.
void copy_side_setup_bytes_to_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_side_setup_bytes_to_teams);
    const mem_span<uint8_t> bytes = r.span<uint8_t>(ram::side_setup_bytes, 4 * sides);
    for (uint32_t side = 0; side < sides; side++) {
        for (uint32_t i = 0; i < 4; i++) {
            side_team(r, side).designated_slot(i) = bytes[4 * side + i].get();
        }
    }
}

void copy_side_byte_to_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_side_byte_to_teams);
    const mem_span<uint8_t> bytes = r.span<uint8_t>(ram::side_setup_byte, sides);
    for (uint32_t side = 0; side < sides; side++) {
        side_team(r, side).designated_slot_4() = bytes[side].get();
    }
}

void reset_team_byte_pairs_11c0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_team_byte_pairs_11c0);
    for (uint32_t side = 0; side < sides; side++) {
        for (uint32_t i = 0; i < 6; i++) {
            side_team(r, side).change_pair_byte(i) = 0xFF;
        }
    }
}

// b x K truncated to 32 bits, cut to a byte, then clamped: the cut comes first, so 256 gives 0.
uint8_t scaled_summary_value(const routine& r, uint8_t b) {
    const double k = ram::summary_scale(r.rdram());
    const uint8_t cut = static_cast<uint8_t>(trunc_u32(static_cast<double>(b) * k));
    // With a scale of 0.5, for example, b = 21 gives 10.5 and is cut to 10, while b = 40 gives 20
    // and is clamped to 15. The result fits in four bits, which build_team_summary relies on to
    // pack two of them into a byte.
    return static_cast<uint8_t>(r.call<int32_t>(fn::clamp_int, int32_t{cut}, 0, 15));
}

// Writes five bytes per member: three copied unchanged from the player's data, then two that each
// pack a pair of scaled values. Players are found through the squad pairs in the team record, so
// load_team_squad has to come first.
void build_team_summary(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_team_summary);
    const uint8_t side = r.arg<uint8_t>();
    const team_record team = side_team(r, side);
    for (uint32_t i = 0; i < squad_members; i++) {
        uint32_t address = r.call<uint32_t>(fn::get_player_data, team.squad_source(i).get(), team.squad_index(i).get());
        // Address 0 means the lookup found no data. The default player then stands in, so the
        // member still gets a full summary and nothing is read through address 0.
        if (address == 0) {
            address = ram::default_player_data;
        }
        const player_data p = r.view<player_data>(address);
        team.summary(i, 0) = p.byte(0x15).get();
        team.summary(i, 1) = p.byte(0x16).get();
        team.summary(i, 2) = p.byte(0x17).get();
        // The first value takes the high four bits: 12 and 7 give 12 * 16 + 7 = 199, or 0xC7. The
        // largest pair, 15 and 15, gives 255 and still fits the byte.
        team.summary(i, 3) = static_cast<uint8_t>(scaled_summary_value(r, p.byte(0x28)) * 16 + scaled_summary_value(r, p.byte(0x25)));
        team.summary(i, 4) = static_cast<uint8_t>(scaled_summary_value(r, p.byte(0x29)) * 16 + scaled_summary_value(r, p.byte(0x32)));
    }
}

void build_team_summaries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_team_summaries);
    call_for_both_sides(r, fn::build_team_summary);
}

// Returns the byte unsigned, whereas formation_entry_in_use reads the same byte as signed: 0xFF is
// 255 here and -1 there.
void get_team_formation_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_formation_index);
    r.ret(side_team(r, r.arg<uint8_t>()).formation_index().get());
}

// The block in use is byte +0x01 read as a signed byte.
uint32_t formation_entry_in_use(const routine& r, uint8_t side, uint8_t slot) {
    const team_record team = side_team(r, side);
    const int8_t block = static_cast<int8_t>(team.formation_index().get());
    // Widening through int32_t carries the sign along before the change to unsigned: block 2 stays
    // 2, but a byte of 0xFE becomes 0xFFFFFFFE and not 254.
    return team.formation_entry(static_cast<uint32_t>(static_cast<int32_t>(block)), slot);
}

// The result is the address of the entry in memory, not its content.
void get_formation_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_formation_entry);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    r.ret(formation_entry_in_use(r, side, slot));
}

// The block comes from the caller as an unsigned byte, so the formation in use by the side plays
// no part and no sign is extended.
void get_formation_entry_of_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_formation_entry_of_block);
    const auto [side, slot, block] = r.args<uint8_t, uint8_t, uint8_t>();
    r.ret(side_team(r, side).formation_entry(block, slot));
}

void get_formation_entry_byte5(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_formation_entry_byte5);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    r.ret(r.span<uint8_t>(formation_entry_in_use(r, side, slot), 6)[5].get());
}

void get_formation_entry_bit7_of_byte4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_formation_entry_bit7_of_byte4);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    // The shift leaves only the top bit of the byte, so the result is 0 for 0x00..0x7F and 1 for
    // 0x80..0xFF.
    r.ret(static_cast<uint32_t>(r.span<uint8_t>(formation_entry_in_use(r, side, slot), 6)[4] >> 7));
}

// Reads the side's loaded copy and not the squad table. Together with get_squad_player_index it
// gives the pair that get_player_data takes.
void get_squad_source_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_squad_source_team);
    const auto [side, member] = r.args<uint8_t, uint8_t>();
    r.ret(side_team(r, side).squad_source(member).get());
}

void get_squad_player_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_squad_player_index);
    const auto [side, member] = r.args<uint8_t, uint8_t>();
    r.ret(side_team(r, side).squad_index(member).get());
}

// Returns the address of the member's record inside the team record. The number is a direct member
// number and does not pass through the line-up, unlike the slot of lineup_member.
void get_team_player_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_player_record);
    const auto [side, member] = r.args<uint8_t, uint8_t>();
    r.ret(side_team(r, side).member(member).addr());
}

} // namespace

// The routines above have internal linkage, so this table is what exposes them outside this source
// file; a new routine needs an entry here too. The array is static so that it outlives the call
// that returns it.
routine_table team_record_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(build_default_squads_100_to_105),
        US_ROUTINE(reset_edit_team_squads),
        US_ROUTINE(build_default_squads_0_to_99),
        US_ROUTINE(reset_special_team_squads),
        US_ROUTINE(load_team_squads),
        US_ROUTINE(load_team_squad),
        US_ROUTINE(build_squad_byte_table),
        US_ROUTINE(build_squad_byte_table_0_105),
        US_ROUTINE(build_squad_byte_table_106_108),
        US_ROUTINE(build_squad_byte_table_109_111),
        US_ROUTINE(store_squad_bytes_of_team),
        US_ROUTINE(set_squad_half10_low_bits_both),
        US_ROUTINE(set_squad_half10_low_bits),
        US_ROUTINE(reset_team_orders),
        US_ROUTINE(reset_team_order),
        US_ROUTINE(run_side_setup_both),
        US_ROUTINE(build_side_slot_list),
        US_ROUTINE(pick_team_index_from_table),
        US_ROUTINE(restore_lineups_from_copy),
        US_ROUTINE(copy_side_setup_bytes_to_teams),
        US_ROUTINE(copy_side_byte_to_teams),
        US_ROUTINE(clear_unusable_slot_bytes_both),
        US_ROUTINE(clear_unusable_slot_bytes),
        US_ROUTINE(reset_team_byte_pairs_11c0),
        US_ROUTINE(build_team_summaries),
        US_ROUTINE(build_team_summary),
        US_ROUTINE(get_team_formation_index),
        US_ROUTINE(get_formation_entry),
        US_ROUTINE(get_formation_entry_of_block),
        US_ROUTINE(get_formation_entry_byte5),
        US_ROUTINE(get_formation_entry_bit7_of_byte4),
        US_ROUTINE(get_squad_source_team),
        US_ROUTINE(get_squad_player_index),
        US_ROUTINE(get_team_player_record),
    };
    return {main_segment, table};
}

} // namespace us::engine
