// The abilities a player being edited may choose from and how many he may take: up to ten
// candidate slots filled from the abilities he holds and from those his attribute values make
// available and that pass a chance roll for his role, then a pick limit from a bell-shaped
// roll, his overall rating and the abilities he holds.
#include "us_screens/routines.hpp"

#include <bit>
#include <cstdint>
#include <initializer_list>

#include "editor_work.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s30 {
namespace {

constexpr uint8_t slot_total = 10;

// An attribute that must reach a value for an ability to be offered.
struct need {
    uint8_t attribute, at_least;
};

struct availability {
    std::initializer_list<need> needs;
};

// By ability code 0-22; code 16 needs nothing. Attributes 5 and 10 take part in no test.
const availability availability_rules[no_ability] = {
    {{{3, 81}, {4, 81}, {7, 86}}},
    {{{4, 86}, {7, 86}}},
    {{{9, 86}, {2, 81}, {7, 81}}},
    {{{8, 86}}},
    {{{0, 81}, {6, 86}}},
    {{{6, 83}}},
    {{{0, 81}, {1, 92}, {2, 78}}},
    {{{0, 81}, {1, 86}, {2, 78}}},
    {{{0, 81}, {4, 81}, {1, 78}}},
    {{{0, 81}, {9, 81}, {2, 78}}},
    {{{0, 81}, {4, 81}, {9, 81}, {1, 81}}},
    {{{8, 86}}},
    {{{0, 81}, {4, 83}, {6, 83}}},
    {{{8, 86}}},
    {{{6, 86}, {11, 81}}},
    {{{0, 81}, {9, 81}, {2, 86}}},
    {{}},
    {{{11, 86}, {6, 83}}},
    {{{0, 86}}},
    {{{11, 86}, {4, 86}}},
    {{{0, 81}, {9, 81}, {2, 86}}},
    {{{1, 81}, {9, 86}, {2, 83}}},
    {{{7, 86}, {9, 81}}},
};

void func_802CE23C_ovl_3DFDF0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802CE23C_ovl_3DFDF0);
    const uint8_t code = r.arg<uint8_t>();
    if (code >= no_ability) {
        r.ret(0);
        return;
    }
    const player_data p = edited_player(r);
    bool available = true;
    for (const need& n : availability_rules[code].needs) {
        available = available && p.byte(attributes_offset + n.attribute) >= n.at_least;
    }
    r.ret(available ? 1 : 0);
}

// The highest chance among the player's role bits, then a draw below 100.
void ability_chance_roll(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ability_chance_roll);
    const uint8_t code = r.arg<uint8_t>();
    const uint8_t role = edited_player(r).position_flags();
    struct by_role {
        uint8_t bit;
        const global_array<uint8_t, 24>& table;
    };
    const by_role tables[] = {{8, ram::chance_role_8}, {4, ram::chance_role_4}, {2, ram::chance_role_2}, {1, ram::chance_role_1}};
    uint8_t chance = 0;
    for (const by_role& t : tables) {
        if ((role & t.bit) != 0 && r.at(t.table, code) > chance) {
            chance = r.at(t.table, code);
        }
    }
    const uint32_t roll = random_below(r, 100);
    r.ret(roll < chance ? code : no_ability);
}

// The first ten candidates fill the slots in turn; each later one lands on a random slot and
// takes it with a chance of one half.
void add_ability_candidate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_ability_candidate);
    const uint8_t code = r.arg<uint8_t>();
    if (code == no_ability) {
        return;
    }
    const mem_ref<uint8_t> pos = ram::ability_fill_pos(rdram);
    const uint8_t p = pos;
    const mem_ref<uint8_t> slot = r.at(ram::ability_slot_codes, p);
    uint32_t next = 0;
    if (slot == no_ability) {
        slot = code;
        ram::ability_slot_count(rdram) = static_cast<uint8_t>(ram::ability_slot_count(rdram) + 1);
        next = p == slot_total - 1 ? random_below(r, slot_total) : p + 1u;
    } else {
        if (random_below(r, 2) != 0) {
            slot = code;
        }
        next = random_below(r, slot_total);
    }
    pos = static_cast<uint8_t>(next);
}

void roll_ability_candidate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_ability_candidate);
    const uint8_t code = r.arg<uint8_t>();
    r.call(fn::add_ability_candidate, r.call<uint8_t>(fn::ability_chance_roll, code));
}

void count_ability_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_ability_bits);
    r.ret(std::popcount(r.arg<uint32_t>() & ability_bits_mask));
}

// How many of the six thresholds a bell-shaped roll of 30-245, less 100, reaches in turn.
void roll_base_pick_limit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_base_pick_limit);
    const int32_t g = r.call<uint8_t>(s48::fn::random_in_range_bell, uint8_t{30}, uint8_t{245}, uint8_t{15}) - 100;
    uint32_t k = 0;
    while (k < ability_pick_rows && g >= r.at(ram::pick_limit_thresholds, k)) {
        k++;
    }
    r.ret(k);
}

// The limit is kept within the six picks the list holds and the slots filled: beyond them a
// pick would run past the list and the walk to a free slot would find none.
void decide_pick_limit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decide_pick_limit);
    const uint32_t word = edited_player(r).word_00();
    const auto held = [&] { return r.call<uint8_t>(fn::count_ability_bits, word); };
    const mem_ref<uint8_t> limit = ram::ability_pick_limit(rdram);
    const mem_ref<uint8_t> slots = ram::ability_slot_count(rdram);
    if (abilities_fixed(rdram) == 1) {
        limit = held();
    } else {
        limit = r.call<uint8_t>(fn::roll_base_pick_limit);
        const int32_t rating = static_cast<uint8_t>(r.call<uint32_t>(frontend::shared::fn::get_card_rating_average, edited_player_addr));
        const int32_t f = (rating - 83) / 5;
        if (f > static_cast<int8_t>(limit)) {
            limit = static_cast<uint8_t>(random_below(r, static_cast<uint32_t>(f + 1)));
        }
        if (slots < limit) {
            limit = slots;
        }
        if (editor_variant(rdram) == 1) {
            const uint8_t count = held();
            if (count > limit) {
                limit = count;
            }
        }
    }
    if (limit > ability_pick_rows) {
        limit = ability_pick_rows;
    }
    if (limit > slots) {
        limit = slots;
    }
    if (limit == 0) {
        slots = 0;
    }
}

void build_ability_candidates(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_ability_candidates);
    ram::ability_fill_pos(rdram) = 0;
    ram::ability_slot_count(rdram) = 0;
    for (uint32_t s = 0; s < slot_total; s++) {
        r.at(ram::ability_slot_codes, s) = no_ability;
    }
    const bool fixed = abilities_fixed(rdram) == 1;
    const bool keeps_held = fixed || editor_variant(rdram) == 1;
    for (uint8_t c = 0; c < no_ability; c++) {
        if (keeps_held) {
            if ((edited_player(r).word_00() & r.call<uint32_t>(fn::func_802CD720_ovl_3DFDF0, c)) != 0) {
                r.call(fn::add_ability_candidate, c);
                continue;
            }
            if (fixed) {
                continue;
            }
        }
        if (r.call<uint32_t>(fn::func_802CE23C_ovl_3DFDF0, c) == 1) {
            r.call(fn::roll_ability_candidate, c);
        }
    }
    r.call(fn::decide_pick_limit);
}

} // namespace

routine_table ability_candidate_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_802CE23C_ovl_3DFDF0), US_ROUTINE(ability_chance_roll), US_ROUTINE(add_ability_candidate),
        US_ROUTINE(roll_ability_candidate),   US_ROUTINE(count_ability_bits),  US_ROUTINE(roll_base_pick_limit),
        US_ROUTINE(decide_pick_limit),        US_ROUTINE(build_ability_candidates),
    };
    return {section, table};
}

} // namespace us::screens::s30
