// The squad editing screen's work on the live squad data: the slot under a list cursor and its
// player, the squad numbers in use and the free-number search, the rows of team B open to an
// exchange, the exchange of two squad entries with their names in the competition record, the
// search for a database player's place, the reset to the database squads and the hand-over of a
// player to the player edit.
#include "us_screens/routines.hpp"

#include <cstdint>
#include <optional>

#include "squad_edit.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s46 {
namespace {

// The answer of both name store calls in prepare_player_edit when there is no entry for the team.
constexpr uint8_t no_name_entry = 255;

// Takes the emulated address of a player. Address 0 is an empty slot and is ruled out before the
// record is read; it counts as not special, so it never closes a row.
bool special_player(const routine& r, uint32_t player) {
    if (player == 0) {
        return false;
    }
    const uint8_t t = r.view<player_data>(player).team_byte();
    return t >= special_team_first && t <= special_team_last;
}

// Page 0 gives the row itself and page 1 adds 11, so row 4 of page 1 is slot 15. Any other page
// gives slot 0.
void slot_from_row_and_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_from_row_and_page);
    const auto [row, page] = r.args<uint8_t, uint8_t>();
    r.ret(page == 0 ? uint32_t{row} : page == 1 ? uint32_t{static_cast<uint8_t>(row + edit_team_rows)} : 0u);
}

void get_squad_slot_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_squad_slot_player);
    const auto [team, slot] = r.args<uint8_t, uint8_t>();
    r.require_index(slot, squad_members, "squad slot");
    // A squad slot holds no player address but a pair, the source team and the index in it. An
    // exchange therefore only moves pairs, and the record is looked up from them on each call.
    const squad_entry e = r.at(us::ram::squad_table, team);
    r.ret(r.call(frontend::shared::fn::get_player_data_by_bytes, e.source(slot).get(), e.index(slot).get()));
}

// Rebuilds the one shared flag table for the given team. The number search reads these flags
// without checking whose they are, so they must have been filled for the team whose number is
// about to change.
void mark_used_squad_numbers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_used_squad_numbers);
    const uint8_t team = r.arg<uint8_t>();
    // Clears 41 flags, 0 included. A slot without a number sets flag 0, which does no harm because
    // the search looks at 1-40 only.
    for (uint32_t n = 0; n <= highest_number; n++) {
        r.at(ram::number_in_use, n) = 0;
    }
    // Saved numbers carry six bits: one above 40 has no flag and stays unmarked.
    for (uint8_t s = 0; s < squad_members; s++) {
        const uint8_t n = squad_number(r, team, s);
        if (n <= highest_number) {
            r.at(ram::number_in_use, n) = 1;
        }
    }
    r.ret(uint32_t{squad_members});
}

// The free-number search of the selected member of the current list, upwards or downwards
// through 1-40 in a circle.
void change_squad_number(const routine& r, int step) {
    uint8_t* rdram = r.rdram();
    const uint8_t st = ram::squad_edit_state(rdram);
    if (st != list_a && st != list_b) {
        return;
    }
    const list_side side = st == list_a ? side_a(rdram) : side_b(rdram);
    const uint8_t team = side.team;
    if (!database_team(team)) {
        return;
    }
    const uint8_t slot = slot_of(r, side);
    const uint32_t player = slot_player(r, team, slot);
    // Address 0 is tested first, since the team byte can't be read from an empty slot. A player
    // with team byte 106 carries no number and is left alone.
    if (player == 0 || r.view<player_data>(player).team_byte() == numberless_team) {
        return;
    }
    const mem_ref<uint8_t> number = squad_number(r, team, slot);
    // The old number is copied here because the reference is overwritten at the end, while the old
    // value is still needed to release its flag.
    const uint8_t cur = number;
    const auto next = [step](int c) { return step > 0 ? (c + 1 > highest_number ? 1 : c + 1) : (c - 1 < 1 ? highest_number : c - 1); };
    // A number of 1-40 is met again after one round; from 0 or a saved number above 40 the
    // round starts at the first number of the direction, and a full round finds nothing.
    const bool in_circle = cur >= 1 && cur <= highest_number;
    int candidate = in_circle ? next(cur) : (step > 0 ? 1 : highest_number);
    std::optional<uint8_t> found;
    // At most 40 candidates are tried. With 39 going upwards, 40 taken and 1 free, the candidates
    // are 40 and then 1, and 1 is chosen. If all others are taken, the round ends at the member's
    // own number, which counts as found.
    for (uint32_t tried = 0; tried < highest_number; tried++) {
        if (candidate == cur || r.at(ram::number_in_use, static_cast<uint32_t>(candidate)) == 0) {
            found = static_cast<uint8_t>(candidate);
            break;
        }
        candidate = next(candidate);
    }
    // Reached without a result only when the old number lies outside 1-40 and all 40 flags are
    // set.
    if (!found) {
        return;
    }
    // The old flag is cleared before the new one is set. The other way round, a search that came
    // back to its own number would leave that number marked as free. Numbers above 40 have no flag
    // to clear.
    if (cur <= highest_number) {
        r.at(ram::number_in_use, cur) = 0;
    }
    r.at(ram::number_in_use, *found) = 1;
    number = *found;
    sound(r, 257);
}

void next_free_squad_number(uint8_t* rdram, recomp_context* ctx) { change_squad_number(routine(rdram, ctx, fn::next_free_squad_number), 1); }

void previous_free_squad_number(uint8_t* rdram, recomp_context* ctx) {
    change_squad_number(routine(rdram, ctx, fn::previous_free_squad_number), -1);
}

void mark_open_rows_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_open_rows_b);
    // All rows start open and the two rules below only close some, so they can be applied in
    // either order.
    for (uint32_t row = 0; row < ram::edit_row_open_b.count; row++) {
        r.at(ram::edit_row_open_b, row) = 1;
    }
    const list_side a = side_a(rdram), b = side_b(rdram);
    const uint8_t team_b = b.team, page_b = b.page;
    // A special player does not go onto the first page of a database team ...
    if (special_player(r, slot_player(r, a.team, slot_of(r, a))) && database_team(team_b) && page_b == 0) {
        // What closes the page is the player picked in list A, not anything in the rows of B, so
        // all rows of the first page go together.
        for (uint32_t row = 0; row < r.at(ram::page_rows, 0); row++) {
            r.at(ram::edit_row_open_b, row) = 0;
        }
    }
    // ... nor comes onto the first page of team A.
    if (database_team(a.team) && a.page == 0) {
        // Here each row of B is judged by its own player. The slot comes from the page for a
        // database team and from the scroll for an edit team: row 3 with scroll 5 is slot 8.
        const uint8_t rows = rows_of(r, team_b, page_b);
        for (uint8_t row = 0; row < rows; row++) {
            if (special_player(r, slot_player(r, team_b, slot_of(r, team_b, row, page_b, b.scroll)))) {
                r.at(ram::edit_row_open_b, row) = 0;
            }
        }
    }
}

// Exchanges the source and index pairs only. The names in the competition record stay where they
// are unless move_name_record_entries is called with the same four arguments; squad numbers belong
// to the slot and don't move.
void swap_squad_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::swap_squad_entries);
    const auto [team_a, slot_a, team_b, slot_b] = r.args<uint8_t, uint8_t, uint8_t, uint8_t>();
    r.require_index(slot_a, squad_members, "squad slot");
    r.require_index(slot_b, squad_members, "squad slot");
    const squad_entry ea = r.at(us::ram::squad_table, team_a), eb = r.at(us::ram::squad_table, team_b);
    // The pair of A is saved before it is overwritten. If both places are the same slot, it ends
    // up unchanged.
    const uint8_t source = ea.source(slot_a), index = ea.index(slot_a);
    ea.source(slot_a) = eb.source(slot_b).get();
    ea.index(slot_a) = eb.index(slot_b).get();
    eb.source(slot_b) = source;
    eb.index(slot_b) = index;
}

// Only the record in save image 0 takes part: the image has room for one, and what lies after
// it are other save items with their own check words.
void move_name_record_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_name_record_entries);
    const auto [team_a, slot_a, team_b, slot_b] = r.args<uint8_t, uint8_t, uint8_t, uint8_t>();
    const name_record rec = names(r);
    const uint8_t kind = rec.kind();
    if (kind == name_record::unused) {
        return;
    }
    constexpr uint8_t per_entry_kind = 5;
    // The flag of a side decides whether its slot receives the other's name. Kinds 0 and 1 take
    // the first flag for both sides and kinds above 1 start with yes; for kind 5 that start value
    // is replaced by the flag of the entry where each team is found.
    uint8_t follow_a = kind > 1 ? 1 : r.at(ram::name_follow_flags, 0).get();
    uint8_t follow_b = follow_a;
    std::optional<uint32_t> name_a, name_b;
    // The two tests are independent, not an else, so that an exchange within one team finds both
    // names in the same entry. The loop runs to the end, so with a repeated team id the last entry
    // counts.
    for (uint32_t e = 0; e < name_record::entries; e++) {
        const uint8_t t = rec.entry_team(e);
        if (t == team_a) {
            name_a = rec.name_addr(e, slot_a);
            if (kind == per_entry_kind) {
                follow_a = r.at(ram::name_follow_flags, e);
            }
        }
        if (t == team_b) {
            name_b = rec.name_addr(e, slot_b);
            if (kind == per_entry_kind) {
                follow_b = r.at(ram::name_follow_flags, e);
            }
        }
    }
    // Both teams must be in the record. If one is missing, the other keeps its name too.
    if (!name_a || !name_b) {
        return;
    }
    const mem_span<uint8_t> na = r.span<uint8_t>(*name_a, name_bytes), nb = r.span<uint8_t>(*name_b, name_bytes);
    uint8_t saved[name_bytes];
    for (uint32_t i = 0; i < name_bytes; i++) {
        // Only the name of B needs saving: B is overwritten first, while A is still intact, and A
        // then takes the saved bytes.
        saved[i] = nb[i];
    }
    if (follow_b != 0) {
        for (uint32_t i = 0; i < name_bytes; i++) {
            nb[i] = na[i].get();
        }
    }
    if (follow_a != 0) {
        for (uint32_t i = 0; i < name_bytes; i++) {
            na[i] = saved[i];
        }
    }
}

// Two ranges, each as first team and end, the end not included: teams 0-99 and 109-113. Teams
// 100-108 are not searched.
constexpr uint8_t searched_teams[] = {0, database_team_limit, first_edit_team, static_cast<uint8_t>(last_edit_team + 1)};

// Writes team and slot as 16-bit values to two emulated addresses. The result (0, 0) means either
// the first slot of team 0 or not found, so a caller must check that the entry there really holds
// the player.
void find_squad_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_squad_position);
    const auto [source, index, team_at, slot_at] = r.args<uint8_t, uint8_t, uint32_t, uint32_t>();
    const mem_span<uint16_t> team_out = r.span<uint16_t>(team_at, 1), slot_out = r.span<uint16_t>(slot_at, 1);
    team_out[0] = 0;
    slot_out[0] = 0;
    for (uint32_t range = 0; range < 2; range++) {
        for (uint32_t t = searched_teams[2 * range]; t < searched_teams[2 * range + 1]; t++) {
            const squad_entry e = r.at(us::ram::squad_table, t);
            for (uint32_t s = 0; s < squad_members; s++) {
                if (e.source(s) == source && e.index(s) == index) {
                    team_out[0] = static_cast<uint16_t>(t);
                    slot_out[0] = static_cast<uint16_t>(s);
                    return;
                }
            }
        }
    }
}

// Walks the database places in order and brings each player home by one exchange; whoever stood
// there goes to the place he came from. That place held a player away from home, so places already
// put right are not disturbed. If two players hold each other's places, the first exchange settles
// both.
void reset_squads_to_database(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_squads_to_database);
    // The search writes through emulated addresses, so its two 16-bit results need room on the
    // emulated stack: bytes 0-1 for the team and 2-3 for the slot.
    const stack_frame frame(r, 4);
    const uint32_t found_team = frame.local(0), found_slot = frame.local(2);
    for (uint8_t t = 0; t < database_team_limit; t++) {
        for (uint8_t s = 0; s < squad_members; s++) {
            // The database is one flat array, 22 players to a team: team 3, slot 5 is player 3 *
            // 22 + 5 = 71.
            const player_data p = r.at(us::ram::player_database, uint32_t{t} * squad_members + s);
            // The number is the low six bits of the byte: 0xE7 gives 0x27, which is 39. It is
            // restored before the test below, so a player who is already at home gets his number
            // back too.
            squad_number(r, t, s) = static_cast<uint8_t>(p.byte(0x0B) & 0x3F);
            const squad_entry own = r.at(us::ram::squad_table, t);
            if (own.source(s) == t && own.index(s) == s) {
                continue;
            }
            r.call(fn::find_squad_position, t, s, found_team, found_slot);
            const uint16_t at_team = r.span<uint16_t>(found_team, 1)[0], at_slot = r.span<uint16_t>(found_slot, 1)[0];
            // A squad table from save data may lack the player: (0, 0) is then no place of his,
            // and nothing is moved.
            const squad_entry there = r.at(us::ram::squad_table, at_team);
            // The slot is checked first, because the two comparisons after it index the entry with
            // it.
            if (at_slot >= squad_members || there.source(at_slot) != t || there.index(at_slot) != s) {
                continue;
            }
            // Both calls get the same two places, so the names in the competition record stay in
            // step with the squad entries.
            r.call(fn::move_name_record_entries, at_team, at_slot, t, s);
            r.call(fn::swap_squad_entries, at_team, at_slot, t, s);
        }
    }
    for (uint32_t k = 0; k < us::ram::name_store_ids.count; k++) {
        r.at(us::ram::name_store_ids, k) = 0xFF;
    }
    // Comes after the loops, when the squads and numbers are back in place.
    r.call(engine::fn::store_default_squads_to_image0);
}

void prepare_player_edit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_player_edit);
    const auto [team, slot] = r.args<uint8_t, uint8_t>();
    r.require_index(slot, squad_members, "squad slot");
    const player_data source = r.view<player_data>(r.call(engine::fn::get_player_data, team, slot));
    const player_edit_work work = r.view<player_edit_work>(us::ram::player_edit_work);
    const player_data copy = work.player();
    // The whole record is copied first, because the writes further down replace single fields of
    // the copy and would be lost under a later copy. The live record is not changed.
    copy_block(r, copy.addr(), source.addr(), player_data::size);
    work.kind() = 254;
    frontend::ram::skip_group_loads(rdram) = 1;
    screens::ram::picked_slot(rdram) = slot;
    screens::ram::picked_team_id(rdram) = team;
    // The player's number counted from 1, placed above six zero bits: team 2, slot 3 gives (44 + 3
    // + 1) * 64 = 3072. The low six bits are where a database record keeps the squad number, so
    // the copy has none.
    r.span<uint16_t>(copy.addr() + 0x0A, 1)[0] = static_cast<uint16_t>((uint32_t{team} * squad_members + slot + 1) * 64);
    // An existing entry is looked for first, and one is added only if there is none, so a team
    // doesn't take up a second entry.
    uint8_t k = static_cast<uint8_t>(r.call(engine::fn::find_byte_in_list_800d1380, team));
    if (k == no_name_entry) {
        k = static_cast<uint8_t>(r.call(engine::fn::add_name_store_entry, team));
    }
    // With no entry to be had, the copy keeps the name and byte 0x33 of the live record, and the
    // remaining fields and group_r_path are not written.
    if (k == no_name_entry) {
        return;
    }
    r.require_index(k, us::ram::name_store_entries, "name store entry");
    uint32_t name = 0;
    uint8_t byte_33 = source.byte(0x33);
    // For an edit team, name and byte 0x33 come from its player in save image 0. For the others
    // the name comes from the edited name table, by store entry and slot: entry 2, slot 3 is name
    // 47, at byte 376, and byte 0x33 stays that of the live record.
    if (team >= first_edit_team) {
        const player_data p = r.view<player_data>(r.at(us::ram::edit_teams_image0, team - first_edit_team).player_address(slot));
        name = p.addr() + 0x18;
        byte_33 = p.byte(0x33);
    } else {
        name = us::ram::edited_name_table + (uint32_t{k} * squad_members + slot) * name_bytes;
    }
    copy_block(r, copy.addr() + 0x18, name, name_bytes);
    copy.byte(0x33) = byte_33;
    // Entry and slot together are the index of a name in the edited name table, so the copy
    // carries what is needed to find that place again.
    copy.byte(0x34) = k;
    copy.byte(0x35) = slot;
    s48::ram::group_r_path(rdram) = 1;
}

} // namespace

routine_table squad_data_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(slot_from_row_and_page),   US_ROUTINE(get_squad_slot_player),   US_ROUTINE(mark_used_squad_numbers),
        US_ROUTINE(next_free_squad_number),   US_ROUTINE(previous_free_squad_number), US_ROUTINE(mark_open_rows_b),
        US_ROUTINE(swap_squad_entries),       US_ROUTINE(move_name_record_entries), US_ROUTINE(find_squad_position),
        US_ROUTINE(reset_squads_to_database), US_ROUTINE(prepare_player_edit),
    };
    return {section, table};
}

} // namespace us::screens::s46
