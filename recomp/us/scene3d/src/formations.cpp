// Formations, default squads and designated players: the data from which the match places a
// side's players, copied from the game's tables into the two team records.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::scene3d {
namespace {

// Both ends of a copy_position_entry copy and the stride through the formation tables use this one
// size, so source and team record must share the same entry layout.
constexpr uint32_t entry_size = team_record::formation_entry_size;
// A flat count over all standard formations: copy_default_formation turns index i into formation i
// / pitch_slots and pitch slot i % pitch_slots.
constexpr uint32_t standard_entries = formation_count * pitch_slots;
// Bytes 0 to 4 hold players that set_team_slot_bytes looks up in the default squad, and byte 5
// holds the formation index that apply_team_formation reads.
constexpr uint32_t setup_entry_size = 6;

mem_span<uint8_t> default_order_row(const routine& r, uint32_t team) {
    r.require_index(team, team_count, "team id");
    return r.span<uint8_t>(ram::default_squad_order + squad_members * team, squad_members);
}

mem_span<uint8_t> setup_entry(const routine& r, uint32_t team) {
    r.require_index(team, team_count, "team id");
    return r.span<uint8_t>(ram::team_setup_entries + setup_entry_size * team, setup_entry_size);
}

// Copies one 6-byte position entry; the team record keeps the lateral coordinate negated.
void copy_position_entry(const routine& r, uint32_t from, uint32_t to) {
    const mem_span<uint8_t> source = r.span<uint8_t>(from, entry_size);
    const mem_span<uint8_t> target = r.span<uint8_t>(to, entry_size);
    for (uint32_t b = 0; b < entry_size; b++) {
        target[b] = source[b].get();
    }
    // The negation works on the target after the byte copy, so the game's table keeps its sign and
    // copying an entry again gives the same result.
    const mem_ref<int16_t> lateral = r.span<int16_t>(to + 2, 1)[0];
    // Subtracting in unsigned arithmetic avoids signed overflow: 300 becomes -300, and -32768,
    // which has no positive counterpart in 16 bits, stays -32768.
    lateral = static_cast<int16_t>(0u - static_cast<uint32_t>(lateral.get()));
}

// Searches the team's default order from the front and returns the place of the first match. A
// player who is not in the row gives squad_members, one past the last place, so a caller can tell
// the two apart.
void find_default_squad_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_default_squad_slot);
    const auto [team, player] = r.args<uint8_t, uint8_t>();
    const mem_span<uint8_t> row = default_order_row(r, team);
    uint32_t i = 0;
    while (i < squad_members && row[i] != player) {
        i++;
    }
    r.ret(i);
}

// Translates the players named in the team's setup entry into places in the default squad. The
// team id is read from the side's record, so it must be set there before this runs.
void set_team_slot_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_slot_bytes);
    const uint8_t side = r.arg<uint8_t>();
    const team_record team = r.at(us::ram::team_records, side);
    const uint8_t id = team.team_id();
    const mem_span<uint8_t> entry = setup_entry(r, id);
    auto slot_of = [&](uint32_t k) { return r.call<uint8_t>(fn::find_default_squad_slot, id, entry[k].get()); };
    for (uint32_t k = 0; k < 4; k++) {
        team.designated_slot(k) = slot_of(k);
    }
    // The fifth place goes into a field of its own, outside the indexed four.
    team.designated_slot_4() = slot_of(4);
}

// Writes a (team, player) byte pair for each squad place, so the destination needs 2 *
// squad_members bytes. Team 3 with a row starting 7, 1 gives 3, 7, 3, 1.
void build_squad_byte_pairs(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_squad_byte_pairs);
    const auto [destination, team] = r.args<uint32_t, uint8_t>();
    const mem_span<uint8_t> row = default_order_row(r, team);
    const mem_span<uint8_t> pairs = r.span<uint8_t>(destination, 2 * squad_members);
    for (uint32_t i = 0; i < squad_members; i++) {
        pairs[2 * i] = team;
        pairs[2 * i + 1] = row[i].get();
    }
}

// Refills every standard formation in the side's record. Run after apply_team_formation, it would
// overwrite the team's own positions, so it has to come first.
void copy_default_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_default_formation);
    const team_record team = r.at(us::ram::team_records, r.arg<uint8_t>());
    for (uint32_t i = 0; i < standard_entries; i++) {
        copy_position_entry(r, ram::standard_formations + entry_size * i, team.formation_entry(i / pitch_slots, i % pitch_slots));
    }
}

void copy_default_formations_both_sides(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_default_formations_both_sides);
    call_for_both_sides(r, fn::copy_default_formation);
}

void apply_team_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_team_formation);
    const team_record team = r.at(us::ram::team_records, r.arg<uint8_t>());
    const uint8_t id = team.team_id();
    const uint8_t slot = setup_entry(r, id)[5];
    // The index is stored before the early return below, so a team without its own row still
    // selects one of the formations already in its record.
    team.formation_index() = slot;
    // The edit teams have no row of their own: their slot keeps the standard formation.
    if (id >= ram::team_formation_rows) {
        return;
    }
    // Each team's row holds a single formation of pitch_slots entries. It replaces only the
    // formation the index selects, and the others stay as they were.
    const uint32_t row = ram::team_formations + pitch_slots * entry_size * id;
    for (uint32_t i = 0; i < pitch_slots; i++) {
        copy_position_entry(r, row + entry_size * i, team.formation_entry(slot, i));
    }
}

} // namespace

routine_table formation_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(find_default_squad_slot),
        US_ROUTINE(set_team_slot_bytes),
        US_ROUTINE(build_squad_byte_pairs),
        US_ROUTINE(copy_default_formation),
        US_ROUTINE(copy_default_formations_both_sides),
        US_ROUTINE(apply_team_formation),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
