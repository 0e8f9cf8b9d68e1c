// Line-ups: copies between the teams' orders and the working line-ups, the attribute tests
// and chains that decide whether a line-up player can be picked, the mark bits of byte +61,
// the substitution counts, the team player lists and a few team-id tests.
#include "us_engine/routines.hpp"

#include "team_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace us::engine {
namespace {

// The line-ups are one flat run of bytes: the entry for member k of a side lies at squad_members *
// side + k. store_lineups_to_teams uses the same layout in the other direction, so both have to
// change together.
void copy_team_order_to_lineup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_team_order_to_lineup);
    const uint8_t side = r.arg<uint8_t>();
    const team_record team = side_team(r, side);
    for (uint32_t k = 0; k < squad_members; k++) {
        r.at(ram::lineups, squad_members * side + k) = team.order(k);
    }
}

void copy_team_orders_to_lineups(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_team_orders_to_lineups);
    call_for_both_sides(r, fn::copy_team_order_to_lineup);
}

// The reverse copy, done directly for both sides. It overwrites each team's whole order, so an
// order that differs from the working line-up is lost here.
void store_lineups_to_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_lineups_to_teams);
    for (uint32_t side = 0; side < sides; side++) {
        const team_record team = side_team(r, side);
        for (uint32_t k = 0; k < squad_members; k++) {
            team.order(k) = r.at(ram::lineups, squad_members * side + k);
        }
    }
}

// Reads through the registered routine and narrows the result to a byte, which is why the tests
// below can take uint8_t values.
uint8_t lineup_attribute(const routine& r, uint8_t side, uint8_t slot, uint8_t item) {
    return r.call<uint8_t>(fn::get_lineup_player_attribute, side, slot, item);
}

// One attribute test: the attribute's value through `get_lineup_player_attribute`, judged.
template <const routine_id& Id, uint8_t Item, bool (*Test)(uint8_t)>
void attribute_test(uint8_t* rdram, recomp_context* ctx) {
    // Id is the id of the test being built, so each instantiation runs under its own routine id.
    const routine r(rdram, ctx, Id);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    // The result is exactly 1 or 0. store_attr7_bit4_flags compares it with 1, so returning the
    // masked value instead (4 for bit 0x04) would break that caller.
    r.ret(Test(lineup_attribute(r, side, slot, Item)) ? 1u : 0u);
}

// The numbers in these names are mask values, not bit positions. For 0x06, any_of_bits_3 and
// bit_4_set are true and bit_1_set is false.
constexpr bool any_of_bits_3(uint8_t v) { return (v & 0x03) != 0; }
constexpr bool bit_4_set(uint8_t v) { return (v & 0x04) != 0; }
constexpr bool bit_1_set(uint8_t v) { return (v & 0x01) != 0; }
constexpr bool non_zero(uint8_t v) { return v != 0; }
constexpr bool below_3(uint8_t v) { return v < 3; }
// The "clear" tests hold for an attribute of 0, where the "set" tests fail.
constexpr bool bit_1_clear(uint8_t v) { return (v & 0x01) == 0; }
constexpr bool bit_2_clear(uint8_t v) { return (v & 0x02) == 0; }

// The first number in each name is the attribute item, the rest the condition. Each test is a
// routine of its own because the chains reach them by routine id.
void test_player_attr7_bits_3(uint8_t* rdram, recomp_context* ctx) { attribute_test<fn::test_player_attr7_bits_3, 7, any_of_bits_3>(rdram, ctx); }
void test_player_attr7_bit_4(uint8_t* rdram, recomp_context* ctx) { attribute_test<fn::test_player_attr7_bit_4, 7, bit_4_set>(rdram, ctx); }
void test_player_attr7_bit_1(uint8_t* rdram, recomp_context* ctx) { attribute_test<fn::test_player_attr7_bit_1, 7, bit_1_set>(rdram, ctx); }
void test_player_attr11_set(uint8_t* rdram, recomp_context* ctx) { attribute_test<fn::test_player_attr11_set, 11, non_zero>(rdram, ctx); }
void test_player_attr5_below_3(uint8_t* rdram, recomp_context* ctx) { attribute_test<fn::test_player_attr5_below_3, 5, below_3>(rdram, ctx); }
void test_player_attr14_bit_1_clear(uint8_t* rdram, recomp_context* ctx) { attribute_test<fn::test_player_attr14_bit_1_clear, 14, bit_1_clear>(rdram, ctx); }
void test_player_attr15_bit_2_clear(uint8_t* rdram, recomp_context* ctx) { attribute_test<fn::test_player_attr15_bit_2_clear, 15, bit_2_clear>(rdram, ctx); }

// The chains stop at the first test that fails; the full chain adds the attribute-7 bits
// 0x01 and 0x02 after the attribute-5 test.
bool passes_chain(const routine& r, uint8_t side, uint8_t slot, bool full) {
    // Takes a non-zero answer as true and runs each test as a separate call, so the short-circuit
    // operators below decide how many attribute reads take place.
    auto test = [&](const routine_id& id) { return r.call<uint32_t>(id, side, slot) != 0; };
    // Two tests must fail and one must hold. A player whose attribute 7 is 0x04 is refused after
    // one call; one with attribute 5 equal to 3 is refused after three, while 2 lets the chain go
    // on.
    if (test(fn::test_player_attr7_bit_4) || test(fn::test_player_attr11_set) || !test(fn::test_player_attr5_below_3)) {
        return false;
    }
    // This step is the whole difference between the chains: a player with attribute 7 equal to
    // 0x01 and all else in order passes the short chain and fails the full one.
    if (full && test(fn::test_player_attr7_bits_3)) {
        return false;
    }
    return test(fn::test_player_attr14_bit_1_clear) && test(fn::test_player_attr15_bit_2_clear);
}

// Short form: a player with bit 0x01 or 0x02 of attribute 7 is still let through.
void test_player_attr_chain_short(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_player_attr_chain_short);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    r.ret(passes_chain(r, side, slot, false) ? 1u : 0u);
}

// Full form. Despite its name it also depends on attributes 5, 11, 14 and 15, through the shared
// chain.
void test_player_attr7_chain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_player_attr7_chain);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    r.ret(passes_chain(r, side, slot, true) ? 1u : 0u);
}

// Works out the count afresh instead of adjusting the stored one: it starts at 3 and loses one for
// each slot from pitch_slots on whose attribute 7 has bit 0x01 or 0x02. Two such slots leave 1;
// three or more leave 0. The result is both stored and returned.
void clamp_substitutions(const routine& r, uint8_t side) {
    // The check comes first because side indexes both the attribute reads and the count array.
    r.require_index(side, sides, "side");
    uint32_t n = 3;
    for (uint8_t slot = pitch_slots; slot < squad_members; slot++) {
        // The n > 0 part keeps the unsigned count from wrapping below 0 when more than three slots
        // match. The test stands first, so it is called for every slot even after n has reached 0.
        if (r.call<uint32_t>(fn::test_player_attr7_bits_3, side, slot) != 0 && n > 0) {
            n--;
        }
    }
    r.span<uint8_t>(ram::substitution_counts, sides)[side] = static_cast<uint8_t>(n);
    r.ret(n);
}

// The return value is set inside clamp_substitutions through r, so the two wrappers have nothing
// to return themselves.
void clamp_team_value_by_attr7(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_team_value_by_attr7);
    clamp_substitutions(r, r.arg<uint8_t>());
}

// Same count, but the side comes from the flag_side byte in memory, which has to be set before the
// call.
void clamp_team_value_by_attr7_current_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_team_value_by_attr7_current_side);
    clamp_substitutions(r, ram::flag_side(rdram));
}

// Bit 0x02 of attribute 7 turns into mark bit 0x01; the two masks differ on purpose of the layout.
// Marks are only added: a player without the attribute bit keeps a 0x01 mark that was there
// already.
void mark_players_attr7_bit_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_players_attr7_bit_2);
    for (uint8_t side = 0; side < sides; side++) {
        for (uint8_t slot = 0; slot < squad_members; slot++) {
            if ((lineup_attribute(r, side, slot, 7) & 0x02) != 0) {
                lineup_member(r, side, slot).marks() |= 0x01;
            }
        }
    }
}

// Changes one bit of the mark byte and leaves the others as they are: clearing 0x02 in 0x07 gives
// 0x05. The bit argument is a mask, not a position.
void change_mark(const routine& r, uint8_t side, uint8_t slot, uint8_t bit, bool set) {
    const mem_ref<uint8_t> marks = lineup_member(r, side, slot).marks();
    if (set) {
        marks |= bit;
    } else {
        // The complement is computed as an int, so the cast brings it back to the byte mask, such
        // as 0xFD for 0x02.
        marks &= static_cast<uint8_t>(~bit);
    }
}

// In the flag61 names the number is a bit position, so bit1 is mask 0x02, unlike the attribute
// tests above. The one argument is the slot; the side comes from flag_side.
void set_player_flag61_bit1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_flag61_bit1);
    change_mark(r, ram::flag_side(rdram), r.arg<uint8_t>(), 0x02, true);
}

void clear_player_flag61_bit1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_player_flag61_bit1);
    change_mark(r, ram::flag_side(rdram), r.arg<uint8_t>(), 0x02, false);
}

// Passes no side: clear_player_flag61_bit1 reads flag_side again on each call, so this clears the
// side that byte names.
void clear_side_flag61_bit1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_side_flag61_bit1);
    for (uint8_t slot = 0; slot < squad_members; slot++) {
        r.call(fn::clear_player_flag61_bit1, slot);
    }
}

// Position 2 is mask 0x04. The bit2 routines take the side as an argument and do not look at
// flag_side.
void set_player_flag61_bit2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_flag61_bit2);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    change_mark(r, side, slot, 0x04, true);
}

void clear_player_flag61_bit2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_player_flag61_bit2);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    change_mark(r, side, slot, 0x04, false);
}

// Brings mark bit 0x04 back from the mark copies, the array store_attr7_bit4_flags writes as 0 and
// 1.
void restore_player_flag61_bit2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_player_flag61_bit2);
    const uint8_t side = r.arg<uint8_t>();
    r.require_index(side, sides, "side");
    const mem_span<uint8_t> copies = r.span<uint8_t>(ram::mark_copies + squad_members * side, squad_members);
    for (uint8_t slot = 0; slot < squad_members; slot++) {
        // Clearing first makes the result depend on the copy alone: a copy of 1 leaves the bit
        // set, any other value leaves it clear, whatever the mark was before.
        r.call(fn::clear_player_flag61_bit2, side, slot);
        if (copies[slot] == 1) {
            r.call(fn::set_player_flag61_bit2, side, slot);
        }
    }
}

// Clears bit 0x04 for the whole side before choose_set_aside is called, so that call starts with
// no such marks left over from an earlier choice.
void reset_side_flag61_bit2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_side_flag61_bit2);
    const uint8_t side = r.arg<uint8_t>();
    for (uint8_t slot = 0; slot < squad_members; slot++) {
        r.call(fn::clear_player_flag61_bit2, side, slot);
    }
    // The count is what remains of eleven after byte_e3f: a value of 2 asks for 9.
    const uint8_t count = static_cast<uint8_t>(11 - side_team(r, side).byte_e3f());
    r.call(frontend::fn::choose_set_aside, side, count);
}

// Each squad member names its origin by a source and an index. The source is looked up to find a
// list, the index picks an 8-byte entry in it, and those bytes go into the member's record.
void fill_team_player_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_team_player_lists);
    const uint8_t side = r.arg<uint8_t>();
    const team_record team = side_team(r, side);
    for (uint32_t i = 0; i < squad_members; i++) {
        const uint8_t source = team.squad_source(i);
        const uint8_t index = team.squad_index(i);
        const uint8_t list = r.call<uint8_t>(fn::find_byte_in_list_800d1380, source);
        // 0xFF means the source has no list. The member is skipped and keeps the bytes it has; the
        // check must precede the range check, which 0xFF would not pass.
        if (list == 0xFF) {
            continue;
        }
        // Both numbers come from memory and form an address below, so they are checked before it
        // is computed.
        r.require_index(list, 32, "team player list");
        r.require_index(index, squad_members, "player index");
        // Entries are 8 bytes apart within a list: index 3 starts 24 bytes into it.
        const mem_span<uint8_t> names = r.span<uint8_t>(ram::edited_name_table + ram::team_player_list_bytes * list + 8 * index, 8);
        const team_player member = team.member(i);
        for (uint32_t b = 0; b < 8; b++) {
            // Fills member bytes 0x18 to 0x1F. All eight are copied, with no stop at a zero byte,
            // so nothing of a longer old entry remains.
            member.byte(0x18 + b) = names[b].get();
        }
    }
}

void fill_both_team_player_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_both_team_player_lists);
    call_for_both_sides(r, fn::fill_team_player_lists);
}

void build_default_squads_0_to_105(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_default_squads_0_to_105);
    for (uint8_t t = 0; t < database_teams; t++) {
        // Hands over the address of the team's entry in the squad table together with the team
        // number, so the called routine can write the entry in place.
        r.call(scene3d::fn::build_squad_byte_pairs, ram::squad_table.address_of(t), t);
    }
}

// The pass over the whole table comes first. If it ran later, it would build those entries again
// over whatever the other steps had put there.
void run_team_setup_steps(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_team_setup_steps);
    r.call(fn::build_default_squads_0_to_105);
    r.call(fn::build_default_squads_100_to_105);
    r.call(fn::reset_edit_team_squads);
    r.call(fn::reset_special_team_squads);
}

// Tells whether a team in 100 to 102 has itself as the source of its first squad member. Teams
// outside the range, such as 99 or 103, give 0 without their squad being read.
void is_own_squad_team_100_to_102(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_own_squad_team_100_to_102);
    const uint8_t team = r.arg<uint8_t>();
    if (team < 100 || team > 102) {
        r.ret(0u);
        return;
    }
    r.ret(squad_of(r, team).source(0) == team ? 1u : 0u);
}

void is_not_team_100_to_105(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_not_team_100_to_105);
    const uint8_t team = r.arg<uint8_t>();
    // One comparison covers both ends of the range. 100 to 105 become 0 to 5 and mask to 0, 2 or
    // 4, giving 0; 106 becomes 6 and gives 1. 99 wraps around and masks to 0xFE, which also gives
    // 1.
    r.ret(((team - 100u) & 0xFEu) > 5 ? 1u : 0u);
}

void test_byte_100_to_105(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_byte_100_to_105);
    const uint8_t team = r.arg<uint8_t>();
    // The exact opposite of is_not_team_100_to_105: masked values are even, so "below 6" and
    // "above 5" split them without overlap. 105 masks to 4 and gives 1, 106 gives 0.
    r.ret(((team - 100u) & 0xFEu) < 6 ? 1u : 0u);
}

void is_not_byte_102(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_not_byte_102);
    // The argument is read as signed, so bytes from 0x80 up are negative and count as "not 102",
    // the same answer an unsigned read would give.
    r.ret(r.arg<int8_t>() != 102 ? 1u : 0u);
}

} // namespace

// The entries have static storage, so they outlive the call. A routine added above also needs an
// entry here to be part of the table.
routine_table lineup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(copy_team_orders_to_lineups),
        US_ROUTINE(copy_team_order_to_lineup),
        US_ROUTINE(store_lineups_to_teams),
        US_ROUTINE(clamp_team_value_by_attr7_current_side),
        US_ROUTINE(clamp_team_value_by_attr7),
        US_ROUTINE(test_player_attr7_bit_4),
        US_ROUTINE(test_player_attr7_bits_3),
        US_ROUTINE(test_player_attr7_bit_1),
        US_ROUTINE(test_player_attr11_set),
        US_ROUTINE(test_player_attr5_below_3),
        US_ROUTINE(test_player_attr14_bit_1_clear),
        US_ROUTINE(test_player_attr15_bit_2_clear),
        US_ROUTINE(test_player_attr_chain_short),
        US_ROUTINE(test_player_attr7_chain),
        US_ROUTINE(mark_players_attr7_bit_2),
        US_ROUTINE(set_player_flag61_bit1),
        US_ROUTINE(clear_player_flag61_bit1),
        US_ROUTINE(clear_side_flag61_bit1),
        US_ROUTINE(set_player_flag61_bit2),
        US_ROUTINE(clear_player_flag61_bit2),
        US_ROUTINE(restore_player_flag61_bit2),
        US_ROUTINE(reset_side_flag61_bit2),
        US_ROUTINE(is_own_squad_team_100_to_102),
        US_ROUTINE(is_not_team_100_to_105),
        US_ROUTINE(is_not_byte_102),
        US_ROUTINE(test_byte_100_to_105),
        US_ROUTINE(fill_both_team_player_lists),
        US_ROUTINE(fill_team_player_lists),
        US_ROUTINE(run_team_setup_steps),
        US_ROUTINE(build_default_squads_0_to_105),
    };
    return {main_segment, table};
}

} // namespace us::engine
