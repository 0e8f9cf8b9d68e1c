// Role slots and set-aside players: the five special roles follow their players when the user
// rearranges the line-up, and a side that fields fewer than eleven sets outfield players aside
// (bit 0x04 of the member's byte +0x3D), chosen from its largest lines first.
#include "tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

using namespace tactics;

constexpr uint8_t set_aside_flag = 0x04;
constexpr uint32_t line_entries = 3;
constexpr uint32_t choice_rounds = 10;

// The saved players in their order: +0xE48, +0xE46, +0xE43, +0xE44, +0xE45.
mem_ref<uint8_t> role_slot(const team_record& team, uint32_t saved) {
    switch (saved) {
    case 0: return team.designated_slot_4();
    case 1: return team.designated_slot(3);
    default: return team.designated_slot(saved - 2);
    }
}

void save_role_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_role_players);
    const int8_t side = ram::current_side(rdram);
    const team_record team = side_team(r, side);
    const mem_span<uint8_t> lineup = working_lineup(r, side);
    for (uint32_t i = 0; i < ram::saved_role_players.count; i++) {
        r.at(ram::saved_role_players, i) = lineup[role_slot(team, i)];
    }
}

// A role keeps its player wherever he now plays among the eleven; once he has left them, the
// role's chooser picks a new slot.
void restore_role_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_role_slots);
    const int8_t side = ram::current_side(rdram);
    const team_record team = side_team(r, side);
    r.call(gfx2d::fn::copy_squad_bytes_a, side);
    const mem_span<uint8_t> lineup = working_lineup(r, side);
    for (uint32_t i = 1; i < ram::saved_role_players.count; i++) {
        const uint8_t player = r.at(ram::saved_role_players, i);
        bool found = false;
        for (uint8_t slot = 1; slot < pitch_slots && !found; slot++) {
            if (r.call<uint32_t>(gfx2d::fn::is_slot_player_eligible, side, static_cast<int8_t>(slot)) != 0 &&
                lineup[slot] == player) {
                role_slot(team, i) = slot;
                found = true;
            }
        }
        if (found) {
            continue;
        }
        switch (i) {
        case 1: r.call(gfx2d::fn::refresh_slot_by_attr0, side); break;
        case 2: r.call(gfx2d::fn::refresh_slot_by_attr1_2, side); break;
        default: r.call(gfx2d::fn::refresh_slot_by_attr9_2, side, static_cast<uint8_t>(i - 3)); break;
        }
    }
    r.call(gfx2d::fn::copy_squad_bytes_b, side);
}

// At most the side's four entries, whatever the fielded count says: a count below 7 would
// reach past them.
uint32_t set_aside_limit(const team_record& team) {
    const int32_t limit = static_cast<int32_t>(pitch_slots) - team.byte_e3f();
    return limit < 0 ? 0 : limit > static_cast<int32_t>(set_aside_entries) ? set_aside_entries : static_cast<uint32_t>(limit);
}

void reapply_set_aside(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reapply_set_aside);
    const auto side = r.arg<uint8_t>();
    const team_record team = side_team(r, side);
    const mem_span<uint8_t> marks = r.span<uint8_t>(engine::ram::mark_copies + squad_members * side, squad_members);
    for (uint8_t slot = 0; slot < squad_members; slot++) {
        r.call(engine::fn::clear_player_flag61_bit2, side, slot);
        marks[slot] = 0;
    }
    const mem_span<uint8_t> entries = set_aside_slots(r, side);
    const uint32_t limit = set_aside_limit(team);
    for (uint32_t i = 0; i < limit; i++) {
        const uint8_t slot = entries[i];
        if (slot != 0) {
            r.require_index(slot, squad_members, "set-aside slot");
            r.call(engine::fn::set_player_flag61_bit2, side, slot);
            marks[slot] = 1;
        }
    }
}

// The limit is checked after each append: a side that fields eleven still collects one
// flagged player.
void collect_set_aside(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::collect_set_aside);
    for (uint8_t side = 0; side < sides; side++) {
        const team_record team = side_team(r, side);
        const mem_span<uint8_t> entries = set_aside_slots(r, side);
        for (uint32_t i = 0; i < set_aside_entries; i++) {
            entries[i] = 0;
        }
        const int32_t wanted = static_cast<int32_t>(pitch_slots) - team.byte_e3f();
        uint32_t filled = 0;
        for (uint8_t slot = 1; slot < pitch_slots; slot++) {
            const team_player player = r.view<team_player>(r.call<uint32_t>(engine::fn::get_player_by_lineup_slot, side, slot));
            if ((player.marks() & set_aside_flag) == 0) {
                continue;
            }
            entries[filled++] = slot;
            if (static_cast<int32_t>(filled) >= wanted || filled == set_aside_entries) {
                break;
            }
        }
    }
}

void swap_byte_pairs(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::swap_byte_pairs);
    const auto [a, b] = r.args<uint32_t, uint32_t>();
    swap_bytes(r, a, b, 2);
}

void choose_set_aside(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_set_aside);
    const auto [side, wanted] = r.args<int8_t, int8_t>();
    const team_record team = side_team(r, side);
    const mem_span<uint8_t> entries = set_aside_slots(r, side);
    for (uint32_t i = 0; i < set_aside_entries; i++) {
        entries[i] = 0;
    }
    int32_t n = wanted;
    {
        const recomp::StackFrame frame(r.ctx(), line_profile::size);
        r.call(fn::profile_formation_lines, current_layout(team), frame.addr());
        const line_profile counts = r.view<line_profile>(frame.addr());
        // Attack, midfield, defence: each a line code and its number of positions.
        const mem_span<int8_t> lines = r.span<int8_t>(ram::set_aside_line_table, 2 * line_entries);
        const uint32_t offsets[line_entries] = {profile::attack, profile::midfield, profile::defence};
        for (uint32_t j = 0; j < line_entries; j++) {
            lines[2 * j] = static_cast<int8_t>(attack_line - j);
            lines[2 * j + 1] = counts.at(offsets[j]);
        }
    }
    // Largest first; a swap only when the first is smaller, so equal lines keep their order.
    for (const uint32_t j : {0u, 1u, 0u}) {
        const uint32_t a = ram::set_aside_line_table + 2 * j;
        if (r.span<int8_t>(a, 4)[1] < r.span<int8_t>(a, 4)[3]) {
            r.call(fn::swap_byte_pairs, a, a + 2);
        }
    }
    const mem_span<int8_t> lines = r.span<int8_t>(ram::set_aside_line_table, 2 * line_entries);
    const mem_span<int8_t> sorted = r.span<int8_t>(ram::sorted_set_aside_line_table, 2 * line_entries);
    for (uint32_t i = 0; i < 2 * line_entries; i++) {
        sorted[i] = lines[i];
    }
    for (uint32_t round = 0; round < choice_rounds && n != 0; round++) {
        for (uint32_t j = 0; j < line_entries && n != 0; j++) {
            if (line_minimum(r, sorted[2 * j + 1]) >= lines[2 * j + 1]) {
                continue;
            }
            const int32_t slot = r.call<int32_t>(fn::pick_set_aside_candidate, side, static_cast<uint8_t>(lines[2 * j]));
            if (slot < 0) {
                continue;
            }
            r.call(engine::fn::set_player_flag61_bit2, side, static_cast<uint8_t>(slot));
            entries[static_cast<uint32_t>(n - 1)] = static_cast<uint8_t>(slot);
            lines[2 * j + 1] = static_cast<int8_t>(lines[2 * j + 1] - 1);
            n--;
        }
    }
}

// The weakest player at his position in the line, or at once one whose line does not fit the
// position; never the goalkeeper or the player of role +0xE48.
void pick_set_aside_candidate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_set_aside_candidate);
    const auto [side, line] = r.args<int8_t, uint8_t>();
    const team_record team = side_team(r, side);
    const uint32_t layout = current_layout(team);
    int32_t lowest = 0x7FFF;
    int32_t candidate = -1;
    for (uint8_t slot = 1; slot < pitch_slots; slot++) {
        if (r.call<uint32_t>(gfx2d::fn::is_slot_player_eligible, side, static_cast<int8_t>(slot)) == 0 ||
            slot == team.designated_slot_4()) {
            continue;
        }
        const formation_position position = layout_entry(r, layout, slot);
        if (position.line() != line) {
            continue;
        }
        if (r.call<uint32_t>(engine::fn::test_player_out_of_position, side, slot, slot) == 1) {
            r.ret(int32_t{slot});
            return;
        }
        const uint32_t player = team.member(team.order(slot)).addr();
        const int32_t value = r.call<int16_t>(engine::fn::get_position_rating, player, static_cast<int8_t>(position.role_code()));
        if (value < lowest) {
            lowest = value;
            candidate = slot;
        }
    }
    r.ret(candidate);
}

} // namespace

routine_table set_aside_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(save_role_players),
        US_ROUTINE(restore_role_slots),
        US_ROUTINE(reapply_set_aside),
        US_ROUTINE(collect_set_aside),
        US_ROUTINE(swap_byte_pairs),
        US_ROUTINE(choose_set_aside),
        US_ROUTINE(pick_set_aside_candidate),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
