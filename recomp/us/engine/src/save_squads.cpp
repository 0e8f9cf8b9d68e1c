// The save items of the squad and edit-team code: the squad table (item 1), the edit teams
// kept in place in the image (item 2) and the sixteen formation records (item 4).
#include "save_access.hpp"
#include "us_common/teams.hpp"
#include "us_engine/routines.hpp"

namespace us::engine {
namespace {

constexpr uint32_t item4_records = 16;
constexpr uint32_t formation_bytes = 66;
// 0x42 is 66, the byte directly after the formation data. It has to move if formation_bytes
// changes.
constexpr uint32_t formation_base_offset = 0x42;
constexpr uint8_t default_formation_base = 17;
constexpr uint32_t edit_team_count = 5;
// 5 * 22 = 110, so store_edit_team_player accepts player numbers 0 to 109.
constexpr uint32_t edit_team_players = edit_team_count * squad_members;

uint32_t squad_item(const save_slot_image& image) { return image.item_addr(1); }

// The index is checked before the address is formed, so the view cannot start beyond the fifth
// team.
edit_team_record edit_team(const routine& r, const save_slot_image& image, uint32_t d) {
    r.require_index(d, edit_team_count, "edit team");
    return r.view<edit_team_record>(image.item_addr(2) + edit_team_record::size * d);
}

uint32_t item4_record(const routine& r, const save_slot_image& image, int32_t record) {
    // The routines read the number as a signed byte, so 0xFF arrives as -1. It is refused here,
    // before the cast would turn it into a huge offset.
    if (record < 0 || static_cast<uint32_t>(record) >= item4_records) [[unlikely]] {
        r.fatal("formation record %d does not exist\n", record);
    }
    return image.item_addr(4) + save_slot_image::item4_record_size * static_cast<uint32_t>(record);
}

// Copies the bytes and nothing more. Callers must close item 1 afterwards, as its CRC word still
// belongs to the old data. A number above 1 returns without copying and without setting an answer.
void copy_squads_to_save_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_squads_to_save_slot);
    const uint32_t slot = r.arg<uint8_t>();
    if (slot > 1) {
        return;
    }
    copy_rdram(r, ram::squad_table.addr, squad_item(save_image(r, slot)), ram::squad_table.bytes);
}

void store_squads_to_save(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_squads_to_save);
    const uint32_t slot = r.arg<uint8_t>();
    save_image(r, slot);
    // The copy must come before finish_store, which closes the item over the new bytes.
    r.call(fn::copy_squads_to_save_slot, slot);
    finish_store(r, slot, 1);
    r.ret(0);
}

void load_squads_from_save(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_squads_from_save);
    const uint32_t slot = r.arg<uint8_t>();
    const save_slot_image image = save_image(r, slot);
    // A good item replaces the whole live squad table. The failure path goes to reset_save_item1,
    // which for image 0 also rewrites the live table.
    r.ret(load_item(
        r, slot, 1, [&] { copy_rdram(r, squad_item(image), ram::squad_table.addr, ram::squad_table.bytes); },
        [&] { r.call(fn::reset_save_item1, slot); }));
}

// Only image 0's squads are rebuilt; the other image is left as it is.
void reset_save_item1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_save_item1);
    if (r.arg<uint8_t>() != 0) {
        r.ret(0);
        return;
    }
    // The defaults are built in the live table and then copied to the image, so the squads in play
    // are overwritten too. Each place refers to itself: member 5 of team 3 gets source 3 and index
    // 5.
    for (uint32_t t = 0; t < team_count; t++) {
        const squad_entry squad = r.at(ram::squad_table, t);
        for (uint32_t m = 0; m < squad_members; m++) {
            squad.source(m) = static_cast<uint8_t>(t);
            squad.index(m) = static_cast<uint8_t>(m);
        }
    }
    r.call(fn::copy_squads_to_save_slot, 0u);
    finish_reset(r, 0, 1);
    r.ret(0);
}

void reset_save_item2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_save_item2);
    const uint32_t slot = r.arg<uint8_t>();
    const save_slot_image image = save_image(r, slot);
    for (uint32_t d = 0; d < edit_team_count; d++) {
        const edit_team_record team = edit_team(r, image, d);
        for (uint32_t i = 0; i < squad_members; i++) {
            team.marker(i) = 0xFF;
            // The player data is cleared before the team byte is set, as clearing afterwards would
            // risk wiping it. Edit team 2 gets the team number database_teams + 2.
            r.call(fn::clear_player_data, team.player_address(i));
            r.view<player_data>(team.player_address(i)).team_byte() = static_cast<uint8_t>(database_teams + d);
        }
    }
    finish_reset(r, slot, 2);
}

// There is nothing to copy, because edits go directly into the image. This routine only closes the
// item.
void finish_edit_teams_save(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_edit_teams_save);
    const uint32_t slot = r.arg<uint8_t>();
    save_image(r, slot);
    finish_store(r, slot, 2);
    r.ret(0);
}

void load_edit_team_lists_from_save(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_edit_team_lists_from_save);
    const uint32_t slot = r.arg<uint8_t>();
    const save_slot_image image = save_image(r, slot);
    const mem_span<uint8_t> lists = r.span<uint8_t>(ram::edit_team_lists, edit_team_players);
    r.ret(load_item(
        r, slot, 2,
        [&] {
            for (uint32_t d = 0; d < edit_team_count; d++) {
                for (uint32_t i = 0; i < squad_members; i++) {
                    // Only the marker bytes go to live memory, 22 for each team, so team 1 starts
                    // at index 22. The player data stays in the image and is used there.
                    lists[squad_members * d + i] = edit_team(r, image, d).marker(i);
                }
            }
        },
        [&] { r.call(fn::reset_save_item2, slot); }));
}

void reset_save_item4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_save_item4);
    const uint32_t slot = r.arg<uint8_t>();
    const save_slot_image image = save_image(r, slot);
    for (uint32_t k = 0; k < item4_records; k++) {
        const mem_span<uint8_t> record = r.span<uint8_t>(item4_record(r, image, static_cast<int32_t>(k)), formation_base_offset + 1);
        // The base byte lies at offset 66 and the loop clears offsets 0 to 65, so it is not erased
        // although it is written first.
        record[formation_base_offset] = default_formation_base;
        for (uint32_t b = 0; b < formation_bytes; b++) {
            record[b] = 0;
        }
    }
    finish_reset(r, slot, 4);
}

// Collects the base byte of all sixteen records at dest and answers their count, 16. The item's
// CRC is not checked.
void get_save_formation_bases(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_save_formation_bases);
    const auto [slot, dest] = r.args<uint8_t, uint32_t>();
    const save_slot_image image = save_image(r, slot);
    const mem_span<uint8_t> bases = r.span<uint8_t>(dest, item4_records);
    for (uint32_t k = 0; k < item4_records; k++) {
        bases[k] = r.span<uint8_t>(item4_record(r, image, static_cast<int32_t>(k)) + formation_base_offset, 1)[0];
    }
    r.ret(item4_records);
}

void store_save_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_save_formation);
    const auto [slot, record, base, src] = r.args<uint8_t, int8_t, uint8_t, uint32_t>();
    // A bad record number is fatal here, before the changed bit or any saved byte is touched.
    const uint32_t at = item4_record(r, save_image(r, slot), record);
    mark_changed(r, 4);
    r.span<uint8_t>(at + formation_base_offset, 1)[0] = base;
    copy_rdram(r, src, at, formation_bytes);
    // finish_reset comes last so that it covers both the base byte and the 66 formation bytes. The
    // changed bit was set separately above.
    finish_reset(r, slot, 4);
}

void load_save_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_save_formation);
    const auto [slot, record, depth_dest, lateral_dest, line_dest] = r.args<uint8_t, int8_t, uint32_t, uint32_t, uint32_t>();
    const uint32_t at = item4_record(r, save_image(r, slot), record);
    const mem_span<uint16_t> depth = r.span<uint16_t>(depth_dest, pitch_slots);
    const mem_span<uint16_t> lateral = r.span<uint16_t>(lateral_dest, pitch_slots);
    const mem_span<uint8_t> line = r.span<uint8_t>(line_dest, pitch_slots);
    for (uint32_t j = 0; j < pitch_slots; j++) {
        // Entries are six bytes apart: two 16-bit values at +0 and +2 and one byte at +4, while +5
        // is not read. For j = 3 the entry begins at byte 18.
        const uint32_t entry = at + 6 * j;
        depth[j] = r.span<uint16_t>(entry, 1)[0];
        lateral[j] = r.span<uint16_t>(entry + 2, 1)[0];
        line[j] = r.span<uint8_t>(entry + 4, 1)[0];
    }
}

// Goes through load_item, unlike load_save_formation, which reads the record as it is. The base
// byte is not among the 66 bytes copied, and a failure resets all sixteen records.
void load_save_item4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_save_item4);
    const auto [slot, record, dest] = r.args<uint8_t, int8_t, uint32_t>();
    const uint32_t at = item4_record(r, save_image(r, slot), record);
    r.ret(load_item(
        r, slot, 4, [&, dest = dest] { copy_rdram(r, at, dest, formation_bytes); }, [&, slot = slot] { r.call(fn::reset_save_item4, slot); }));
}

void store_edit_team_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_edit_team_player);
    const auto [player, src] = r.args<uint32_t, uint32_t>();
    if (player >= edit_team_players) {
        r.ret(1);
        return;
    }
    // The player number runs through all five teams: 47 gives team 47 / 22 = 2 and member 47 % 22
    // = 3. The target is always image 0.
    const edit_team_record team = edit_team(r, image0(r), player / squad_members);
    const uint32_t i = player % squad_members;
    // The source begins with 24 bytes, of which bytes 1 and 3 are used, and the player data
    // follows them.
    const mem_span<uint8_t> source = r.span<uint8_t>(src, 24 + player_data::size);
    copy_rdram(r, src + 24, team.player_address(i), player_data::size);
    team.marker(i) = source[1];
    // A second row of one byte per member follows the first 22 bytes of the record, so member 3 is
    // at offset 25.
    r.span<uint8_t>(team.addr() + squad_members + i, 1)[0] = source[3];
    mark_changed(r, 2);
    // Written after all three parts are in place, since the CRC has to cover them.
    write_item_crc(r, 0, 2);
    r.ret(0);
}

void get_record_1300(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_record_1300);
    r.ret(ram::edit_teams_image0.addr + edit_team_record::size * r.arg<uint8_t>());
}

void store_default_squads_to_image0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_default_squads_to_image0);
    // The squads must be built first, because the copy takes whatever the live squad table holds
    // at that moment.
    r.call(fn::build_default_squads_0_to_99);
    r.call(fn::copy_squads_to_save_slot, 0u);
    finish_reset(r, 0, 1);
}

} // namespace

routine_table save_squad_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(copy_squads_to_save_slot),
        US_ROUTINE(store_squads_to_save),
        US_ROUTINE(load_squads_from_save),
        US_ROUTINE(reset_save_item1),
        US_ROUTINE(reset_save_item2),
        US_ROUTINE(finish_edit_teams_save),
        US_ROUTINE(load_edit_team_lists_from_save),
        US_ROUTINE(reset_save_item4),
        US_ROUTINE(get_save_formation_bases),
        US_ROUTINE(store_save_formation),
        US_ROUTINE(load_save_formation),
        US_ROUTINE(load_save_item4),
        US_ROUTINE(store_edit_team_player),
        US_ROUTINE(get_record_1300),
        US_ROUTINE(store_default_squads_to_image0),
    };
    return {main_segment, table};
}

} // namespace us::engine
