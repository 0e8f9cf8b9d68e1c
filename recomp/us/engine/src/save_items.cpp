// The smaller save items: the settings block (item 3), the eight 90-byte records (item 10),
// the two entry-counter records (items 7 and 8), the squad byte table packed to six bits
// (item 11), the two 3-byte entries (items 12 and 13), the empty item 14, and the mask by
// which menus learn what is saved.
#include <array>

#include "save_access.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"
#include "us_engine/routines.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"

namespace us::engine {
namespace {

constexpr uint32_t settings_bytes = 32;
constexpr uint32_t item10_records = 8;
// Each entry packs four values into three bytes: 550 entries hold 2200 values in 1650 bytes.
constexpr uint32_t item11_entries = 550;
constexpr uint32_t item11_teams = 100;
// A console address. The code here reads its first byte alone, as the kind that
// get_saved_things_mask tests.
constexpr uint32_t competition_record = 0x8016BE70;

// Item 3 in image 0.
mem_span<uint8_t> settings_item(const routine& r) { return r.span<uint8_t>(image0(r).item_addr(3), settings_bytes); }
mem_span<uint8_t> live_settings(const routine& r) { return r.span<uint8_t>(ram::settings_block, settings_bytes); }

// Closing step of both settings stores. It has to run after the bytes are in the image, so that
// the item is finished with its new contents.
void finish_settings_store(const routine& r) {
    finish_store(r, 0, 3);
    r.ret(0);
}

// Saves all 32 bytes, including bytes 1 and 7, which load_settings_from_save later leaves out.
void store_settings_to_save(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_settings_to_save);
    copy_rdram(r, ram::settings_block, image0(r).item_addr(3), settings_bytes);
    finish_settings_store(r);
}

// The options screen's bytes only; the rest of the saved block stays as it was.
void store_options_to_save(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_options_to_save);
    const mem_span<uint8_t> saved = settings_item(r);
    const mem_span<uint8_t> live = live_settings(r);
    // These are offsets into the 32-byte block. A new option byte must be added to this list, or
    // it reaches the image only through store_settings_to_save.
    for (uint32_t b : {9u, 17u, 18u, 19u, 20u, 21u, 29u, 30u, 31u}) {
        saved[b] = live[b];
    }
    finish_settings_store(r);
}

// Bytes 1 and 7 of the live block are not taken from the save.
void load_settings_from_save(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_settings_from_save);
    const mem_span<uint8_t> saved = settings_item(r);
    const mem_span<uint8_t> live = live_settings(r);
    // load_item receives both outcomes as callbacks: one copies the saved bytes to the live block,
    // the other rebuilds the saved item. The reset routine writes to the image and not to the live
    // block.
    r.ret(load_item(
        r, 0, 3,
        [&] {
            for (uint32_t b = 0; b < settings_bytes; b++) {
                if (b != 1 && b != 7) {
                    live[b] = saved[b];
                }
            }
        },
        [&] { r.call(fn::reset_save_item3); }, false));
}

// Rebuilds the saved block in image 0 and leaves the live settings as they are.
void reset_save_item3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_save_item3);
    const mem_span<uint8_t> saved = settings_item(r);
    for (uint32_t b = 0; b < settings_bytes; b++) {
        saved[b] = 0;
    }
    // Pairs of offset and value, written after the zeroing so that they survive it: byte 5 becomes
    // 2 and byte 9 becomes 100. Offsets not listed stay 0.
    constexpr std::pair<uint32_t, uint8_t> defaults[] = {{5, 2}, {6, 1}, {9, 100}, {10, 1}, {17, 1}, {18, 1}};
    for (auto [b, v] : defaults) {
        saved[b] = v;
    }
    finish_reset(r, 0, 3);
}

void crc_save_item3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::crc_save_item3);
    r.ret(crc_of_item(r, image0(r), 3));
}

// Item 10: eight 90-byte records.
mem_span<uint8_t> item10_record(const routine& r, uint32_t slot, uint32_t record) {
    // Record 7 is the last. Record 8 would begin at 8 * 90 = 720, just past the eight records, so
    // a wrong number stops here before an address is formed.
    if (record >= item10_records) [[unlikely]] {
        r.fatal("record %u of item 10 does not exist\n", record);
    }
    const uint32_t size = save_slot_image::item10_record_size;
    return r.span<uint8_t>(save_image(r, slot).item_addr(10) + size * record, size);
}

// Resets all eight records of the image. Byte 0 of each ends as 0, which get_item10_used_flags
// passes on as "not used".
void reset_save_item10(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_save_item10);
    const uint32_t slot = r.arg<uint8_t>();
    for (uint32_t k = 0; k < item10_records; k++) {
        const mem_span<uint8_t> record = item10_record(r, slot, k);
        // Bytes +0x55 to +0x59 keep what they hold.
        for (uint32_t b = 0; b < 0x55; b++) {
            record[b] = 0;
        }
        // These three bytes lie inside the range just cleared, so they must be set after the loop.
        record[0x01] = 17;
        record[0x44] = 1;
        record[0x53] = 1;
    }
    finish_reset(r, slot, 10);
}

// Copies byte 0 of each record into the eight bytes at dest: 1 for a record written by
// store_item10_record, 0 after a reset. The item's CRC is not checked here.
void get_item10_used_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_item10_used_flags);
    const auto [slot, dest] = r.args<uint8_t, uint32_t>();
    const mem_span<uint8_t> flags = r.span<uint8_t>(dest, item10_records);
    for (uint32_t k = 0; k < item10_records; k++) {
        flags[k] = item10_record(r, slot, k)[0];
    }
}

void store_item10_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_item10_record);
    const auto [slot, record, src] = r.args<uint8_t, uint8_t, uint32_t>();
    const mem_span<uint8_t> saved = item10_record(r, slot, record);
    // 90 - 1 = 89 bytes are enough, because the copy stops at offset 88. Byte 0 of the source is
    // ignored, as the record's own byte 0 is the used flag set below.
    const mem_span<uint8_t> source = r.span<uint8_t>(src, save_slot_image::item10_record_size - 1);
    saved[0] = 1;
    // Byte 89 of the saved record is not written and keeps its old value.
    for (uint32_t b = 1; b <= 88; b++) {
        saved[b] = source[b];
    }
    finish_store(r, slot, 10);
    r.ret(0);
}

// Copies all 90 bytes, used flag included, without looking at the CRC or the changed bit.
// load_item10_record is the variant that goes through load_item.
void copy_item10_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_item10_record);
    const auto [slot, record, dest] = r.args<uint8_t, uint8_t, uint32_t>();
    copy_rdram(r, item10_record(r, slot, record).addr(), dest, save_slot_image::item10_record_size);
}

void load_item10_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_item10_record);
    const auto [slot, record, dest] = r.args<uint8_t, uint8_t, uint32_t>();
    // The address is formed first, so a record number outside 0 to 7 is fatal before the item is
    // examined.
    const uint32_t at = item10_record(r, slot, record).addr();
    // The CRC covers the item as a whole, so the failure path resets all eight records of the
    // image and not just the one asked for.
    r.ret(load_item(
        r, slot, 10, [&, dest = dest] { copy_rdram(r, at, dest, save_slot_image::item10_record_size); },
        [&, slot = slot] { r.call(fn::reset_save_item10, slot); }));
}

// Items 7 and 8: the entry counters of image 0 with the settings around them. Each field of
// the record and where its bytes live.
struct record40_field {
    // Position in the saved record, counted from its start.
    uint32_t offset;
    // Console address of the live bytes. save_fields reads from it and restore_fields writes to
    // it, so one table serves both directions.
    uint32_t source;
    uint32_t size;
};
// The 16 counters take offsets 0x00 to 0x0F and the two mask bytes 0x10 and 0x11.
constexpr record40_field record40_counters[] = {
    {0x00, frontend::ram::grid_round_counts, ram::entry_count},
    {0x10, frontend::ram::grid_completed_mask.addr, 2},
};
// The first setting sits at 0x12, directly behind the counters. Offsets 0x14 to 0x1F, 0x22 and
// 0x23 belong to neither table, so storing and resetting a record leave them unchanged.
constexpr record40_field record40_settings[] = {
    {0x12, us::engine::ram::difficulty_setting.addr, 1}, {0x13, us::frontend::ram::side_control_bytes, 1}, {0x20, us::engine::ram::side_e00_bytes, 1}, {0x21, us::engine::ram::five_config_bytes, 1}, {0x24, us::match::ram::camera_elevation_setting_copy.addr, 3},
};
// 16 + 2 = 18, the end of the last field in record40_counters. A reset clears this many bytes from
// the start of the record, so the number must follow that table when it changes and must not reach
// into the settings at 0x12.
constexpr uint32_t record40_counter_bytes = 18;

// Both records are addressed from the start of item 7, which requires item 8 to follow it
// directly. Elsewhere the same number picks the item as 7 + record.
uint32_t record40(const routine& r, uint32_t record) {
    if (record > 1) [[unlikely]] {
        r.fatal("entry-counter record %u does not exist\n", record);
    }
    return image0(r).item_addr(7) + save_slot_image::record40_size * record;
}

// The table is taken by reference to array, so its length N is deduced and cannot disagree with
// the fields passed.
template <size_t N>
void save_fields(const routine& r, uint32_t at, const record40_field (&fields)[N]) {
    for (const record40_field& f : fields) {
        copy_rdram(r, f.source, at + f.offset, f.size);
    }
}

// Mirror of save_fields: the same table with source and destination exchanged.
template <size_t N>
void restore_fields(const routine& r, uint32_t at, const record40_field (&fields)[N]) {
    for (const record40_field& f : fields) {
        copy_rdram(r, at + f.offset, f.source, f.size);
    }
}

// Saves the live counters and settings into record 0 or 1 of image 0. A larger number is fatal in
// record40.
void store_save_record40(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_save_record40);
    const uint32_t record = r.arg<uint8_t>();
    const uint32_t at = record40(r, record);
    save_fields(r, at, record40_counters);
    save_fields(r, at, record40_settings);
    mark_changed(r, 7 + record);
    // The CRC is written last, after both groups of fields, because it has to cover the new bytes.
    // Record 1 belongs to item 8.
    write_item_crc(r, 0, 7 + record);
}

// Answers 0 whatever load_item reports, unlike the settings load, so a caller cannot tell from the
// answer that the record was reset.
void load_save_record40(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_save_record40);
    const uint32_t record = r.arg<uint8_t>();
    const uint32_t at = record40(r, record);
    load_item(
        r, 0, 7 + record,
        [&] {
            restore_fields(r, at, record40_counters);
            restore_fields(r, at, record40_settings);
            // Notes which record the live counters came from. It is set in the copying callback,
            // so this routine does not change it on the reset path.
            frontend::ram::grid_save_selector(rdram) = static_cast<uint8_t>(record);
        },
        [&] { r.call(fn::reset_save_record40, record); });
    r.ret(0);
}

// The counters start empty; the settings bytes are taken as they are now.
void reset_save_record40(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_save_record40);
    const uint32_t record = r.arg<uint8_t>();
    const uint32_t at = record40(r, record);
    // Clears offsets 0x00 to 0x11, which ends just before the settings that the next step writes.
    // mark_changed is not called in this routine, while store_save_record40 does call it.
    r.call(fn::clear_bytes, at, record40_counter_bytes);
    save_fields(r, at, record40_settings);
    write_item_crc(r, 0, 7 + record);
}

void crc_save_record40(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::crc_save_record40);
    const uint32_t record = r.arg<uint8_t>();
    // Called for its range check alone, as the address is not needed. Without it, record 2 would
    // become item 9 and yield the CRC of unrelated data.
    record40(r, record);
    r.ret(crc_of_item(r, image0(r), 7 + record));
}

// v1 carries the index of the first non-zero counter (16 when there is none).
void entry_counters_empty(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::entry_counters_empty);
    const mem_span<uint8_t> counters = r.span<uint8_t>(record40(r, r.arg<uint8_t>()), ram::entry_count);
    uint32_t i = 0;
    // The bound is tested before the counter is read, so the scan never reads past the last one.
    // With counters 0, 0, 5 it stops at i = 2: the answer is 0 and v1 holds 2.
    while (i < ram::entry_count && counters[i] == 0) {
        i++;
    }
    r.ret(i == ram::entry_count ? 1 : 0);
    ctx->r3 = i;
}

// Item 11: four values below 64 in three bytes.
std::array<uint8_t, 3> pack_quad(uint32_t b0, uint32_t b1, uint32_t b2, uint32_t b3) {
    // The casts drop the bits that belong to the neighbouring byte. Values 17, 33, 45, 60 give (68
    // | 2) = 70, (16 | 11) = 27 and (64 + 60) = 124. A value of 64 or more loses everything above
    // its low six bits.
    return {static_cast<uint8_t>((b0 << 2) | ((b1 >> 4) & 3)), static_cast<uint8_t>((b1 << 4) | ((b2 >> 2) & 0x0F)),
            static_cast<uint8_t>((b2 << 6) + (b3 & 0x3F))};
}

void pack_6bit_quad(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pack_6bit_quad);
    const auto [src, dst] = r.args<uint32_t, uint32_t>();
    const mem_span<uint8_t> in = r.span<uint8_t>(src, 4);
    // All four bytes are read and packed before the first one is written, so source and
    // destination may overlap.
    const std::array<uint8_t, 3> out = pack_quad(in[0], in[1], in[2], in[3]);
    const mem_span<uint8_t> to = r.span<uint8_t>(dst, 3);
    for (uint32_t k = 0; k < 3; k++) {
        to[k] = out[k];
    }
}

void unpack_6bit_quad(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::unpack_6bit_quad);
    const auto [src, dst] = r.args<uint32_t, uint32_t>();
    const mem_span<uint8_t> in = r.span<uint8_t>(src, 3);
    // The three bytes are held in locals for the same reason: when unpacking in place, writing
    // out[1] would destroy c1 before out[2] needs it.
    const uint32_t c0 = in[0], c1 = in[1], c2 = in[2];
    const mem_span<uint8_t> out = r.span<uint8_t>(dst, 4);
    // Undoes pack_quad. From 70, 27, 124 come 70 >> 2 = 17, (32 | 1) = 33, (44 | 1) = 45 and 124 &
    // 63 = 60.
    out[0] = static_cast<uint8_t>(c0 >> 2);
    out[1] = static_cast<uint8_t>(((c0 << 4) & 0x30) | (c1 >> 4));
    out[2] = static_cast<uint8_t>(((c1 << 2) & 0x3C) | (c2 >> 6));
    out[3] = static_cast<uint8_t>(c2 & 0x3F);
}

// Entry i starts at byte 3 * i, so the last one, 549, takes bytes 1647 to 1649.
uint32_t item11_entry(const routine& r, uint32_t slot, uint32_t i) { return save_image(r, slot).item_addr(11) + 3 * i; }

void store_save_item11(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_save_item11);
    const uint32_t slot = r.arg<uint8_t>();
    save_image(r, slot);
    // The changed bit is set explicitly because this store closes with finish_reset, where the
    // other stores rely on finish_store.
    mark_changed(r, 11);
    for (uint32_t i = 0; i < item11_entries; i++) {
        // Entry i takes live bytes 4 * i to 4 * i + 3. They pass through the six-bit packing, so a
        // live byte above 63 does not come back whole.
        r.call(fn::pack_6bit_quad, ram::squad_byte_table + 4 * i, item11_entry(r, slot, i));
    }
    finish_reset(r, slot, 11);
    r.ret(0);
}

void load_save_item11(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_save_item11);
    const uint32_t slot = r.arg<uint8_t>();
    save_image(r, slot);
    r.ret(load_item(
        r, slot, 11,
        [&] {
            // Writes 4 * 550 = 2200 live bytes, the whole range that store_save_item11 reads.
            for (uint32_t i = 0; i < item11_entries; i++) {
                r.call(fn::unpack_6bit_quad, item11_entry(r, slot, i), ram::squad_byte_table + 4 * i);
            }
        },
        [&] { r.call(fn::reset_save_item11, slot); }));
}

// The defaults come from the player database: byte +0x0B of each player of teams 0 to 99.
void reset_save_item11(uint8_t* rdram, recomp_context* ctx) {
    // Packs straight from the player database into the image. The live byte table is neither read
    // nor changed.
    const routine r(rdram, ctx, fn::reset_save_item11);
    const uint32_t slot = r.arg<uint8_t>();
    const mem_span<uint8_t> item = r.span<uint8_t>(save_image(r, slot).item_addr(11), save_item(11).size);
    auto value = [&](uint32_t n) -> uint32_t { return r.at(ram::player_database, n).byte(0x0B); };
    // 100 teams of 22 players make 2200 values, exactly 550 full entries. Entries ignore team
    // borders: entry 5 holds players 20 to 23, the last two of team 0 and the first two of team 1.
    static_assert(item11_teams * squad_members == 4 * item11_entries);
    for (uint32_t i = 0; i < item11_entries; i++) {
        const std::array<uint8_t, 3> out = pack_quad(value(4 * i), value(4 * i + 1), value(4 * i + 2), value(4 * i + 3));
        for (uint32_t k = 0; k < 3; k++) {
            item[3 * i + k] = out[k];
        }
    }
    finish_reset(r, slot, 11);
}

// Items 12 and 13 in image 0: byte 0 is 1 once stored, 0xFF after a reset; the expansion
// code writes bytes 1 and 2 itself.
uint32_t entry_12_13(const routine& r, uint32_t entry) { return image0(r).item_addr(12 + entry); }

// A number above 1 is answered with 1 and changes nothing, where the record helpers of other items
// treat a bad number as fatal.
void store_save_item_12_13(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_save_item_12_13);
    const uint32_t entry = r.arg<uint8_t>();
    if (entry > 1) {
        r.ret(1);
        return;
    }
    mark_changed(r, 12 + entry);
    // Sets the state byte alone, so whatever was already placed in bytes 1 and 2 becomes part of
    // the stored entry.
    r.span<uint8_t>(entry_12_13(r, entry), 1)[0] = 1;
    image0(r).crc_word(12 + entry) = 0;
    r.ret(0);
}

// The answer is 0 for a stored entry, and 1 for an entry that is not valid or a number above 1.
void check_save_item_12_13(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_save_item_12_13);
    const uint32_t entry = r.arg<uint8_t>();
    if (entry > 1) {
        r.ret(1);
        return;
    }
    // The changed bit is cleared before the test, so it goes whether or not the entry is valid.
    clear_changed(r, 12 + entry);
    // The state byte has to be exactly 1, so neither 0xFF from a reset nor 0 from a cleared image
    // passes. The CRC word has to be 0, as the store and the reset leave it.
    const bool valid = r.span<uint8_t>(entry_12_13(r, entry), 1)[0] == 1 && image0(r).crc_word(12 + entry) == 0;
    r.ret(valid ? 0 : 1);
}

// Marks the entry as not stored and leaves bytes 1 and 2 as they are.
void reset_save_item_12_13(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_save_item_12_13);
    const uint32_t entry = r.arg<uint8_t>();
    if (entry > 1) {
        r.ret(1);
        return;
    }
    r.span<uint8_t>(entry_12_13(r, entry), 1)[0] = 0xFF;
    image0(r).crc_word(12 + entry) = 0;
    clear_damage(r, 0);
    r.ret(0);
}

// Answers the console address of the entry's byte 1, just behind the state byte, or 0 for a number
// above 1. A caller that writes there must still use store_save_item_12_13 to mark the entry as
// stored.
void get_item_12_13_data(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_item_12_13_data);
    const uint32_t entry = r.arg<uint8_t>();
    r.ret(entry > 1 ? 0u : entry_12_13(r, entry) + 1);
}

// Does not read its image number and stores nothing: the routine it calls is empty, and the answer
// is 0.
void store_save_item14(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_save_item14);
    r.call(fn::empty_save_routine_d);
    r.ret(0);
}

void reset_save_item14(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_save_item14);
    const uint32_t slot = r.arg<uint8_t>();
    // The item has no data to restore, so its CRC word is set to the 0 that checksum_save_item14
    // answers.
    save_image(r, slot).crc_word(14) = 0;
    clear_damage(r, slot);
    r.ret(0);
}

// Which saved things exist, for the menus.
void get_saved_things_mask(uint8_t* rdram, recomp_context* ctx) {
    // Selectors 0 to 2 judge the live kind byte and can set only bit 0. Selectors 3 and 4 look
    // into image 0 and use one bit for each of two entries, so both present gives 3. The CRC words
    // are not consulted.
    const routine r(rdram, ctx, fn::get_saved_things_mask);
    const uint32_t selector = r.arg<uint8_t>();
    const uint32_t kind = r.span<uint8_t>(competition_record, 1)[0];
    uint32_t mask = 0;
    switch (selector) {
    case 0: mask = (kind == 0 || kind == 1 || kind == 7) ? 1 : 0; break;
    case 1: mask = (kind == 4 || kind == 8) ? 1 : 0; break;
    case 2: mask = kind == 5 ? 1 : 0; break;
    case 3:
        for (uint32_t e = 0; e < 2; e++) {
            if (r.span<uint8_t>(entry_12_13(r, e), 1)[0] == 1) {
                mask |= 1u << e;
            }
        }
        break;
    case 4:
        for (uint32_t k = 0; k < 2; k++) {
            // An answer of 0 means that at least one counter is non-zero, which counts as a saved
            // record.
            if (r.call<uint32_t>(fn::entry_counters_empty, k) == 0) {
                mask |= 1u << k;
            }
        }
        break;
    // An unknown selector answers 0, the same as nothing saved.
    default: break;
    }
    r.ret(mask);
}

} // namespace

// Console code and r.call reach these routines by address, so a routine needs its entry here as
// well as its definition.
routine_table save_item_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(store_settings_to_save),
        US_ROUTINE(store_options_to_save),
        US_ROUTINE(load_settings_from_save),
        US_ROUTINE(reset_save_item3),
        US_ROUTINE(crc_save_item3),
        US_ROUTINE(reset_save_item10),
        US_ROUTINE(get_item10_used_flags),
        US_ROUTINE(store_item10_record),
        US_ROUTINE(copy_item10_record),
        US_ROUTINE(load_item10_record),
        US_ROUTINE(store_save_record40),
        US_ROUTINE(load_save_record40),
        US_ROUTINE(reset_save_record40),
        US_ROUTINE(crc_save_record40),
        US_ROUTINE(entry_counters_empty),
        US_ROUTINE(pack_6bit_quad),
        US_ROUTINE(unpack_6bit_quad),
        US_ROUTINE(store_save_item11),
        US_ROUTINE(load_save_item11),
        US_ROUTINE(reset_save_item11),
        US_ROUTINE(store_save_item_12_13),
        US_ROUTINE(check_save_item_12_13),
        US_ROUTINE(reset_save_item_12_13),
        US_ROUTINE(get_item_12_13_data),
        US_ROUTINE(store_save_item14),
        US_ROUTINE(reset_save_item14),
        US_ROUTINE(get_saved_things_mask),
    };
    return {main_segment, table};
}

} // namespace us::engine
