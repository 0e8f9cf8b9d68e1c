// The player text store (save item 9): for up to 32 teams a copy of every player's 8-byte
// text, kept in the image seven bytes a text since the characters have seven bits.
#include <array>

#include "save_access.hpp"
#include "us_common/teams.hpp"
#include "us_engine/routines.hpp"

namespace us::engine {
namespace {

// Marks an id slot with no team in it. A team numbered 0xFF could therefore not be told from an
// empty slot.
constexpr uint8_t free_entry = 0xFF;
// The same number as free_entry in another role: an index answer meaning not found, beyond the
// last real entry, 31.
constexpr uint32_t no_entry = 255;
constexpr uint32_t text_bytes = 8;
constexpr uint32_t packed_text_bytes = 7;
constexpr uint32_t text_offset = 0x18; // in a player record
// With the 22 players that the asserts below imply, this is 22 * 8 = 176 bytes for each team in
// memory.
constexpr uint32_t entry_text_bytes = squad_members * text_bytes;
static_assert(entry_text_bytes == ram::team_player_list_bytes);
// A packed entry is one team id byte followed by the texts: 1 + 22 * 7 = 155 bytes, and 32 such
// entries make the 4960 asserted next. Changing any of these sizes changes the layout of the save.
static_assert(1 + squad_members * packed_text_bytes == save_slot_image::name_entry_size);
static_assert(ram::name_store_entries * save_slot_image::name_entry_size == 4960);

mem_ref<uint8_t> entry_id(const routine& r, uint32_t e) { return r.at(ram::name_store_ids, e); }

// The index is checked first because the address below is plain arithmetic; an entry past the end
// would otherwise produce a span over whatever follows the table.
mem_span<uint8_t> entry_texts(const routine& r, uint32_t e) {
    r.require_index(e, ram::name_store_entries, "name store entry");
    return r.span<uint8_t>(ram::edited_name_table + entry_text_bytes * e, entry_text_bytes);
}

// Players of all teams lie in one flat array, a full squad per team, so player 3 of team 2 is
// record 22 * 2 + 3 = 47.
uint32_t player_text(const routine& r, uint32_t team, uint32_t p) {
    return r.at(ram::player_database, squad_members * team + p).addr() + text_offset;
}

uint32_t find_entry(const routine& r, uint32_t team) { return r.call<uint32_t>(fn::find_byte_in_list_800d1380, team) & 0xFF; }

// The number is counted afresh from the id list on each call, so adding or removing an entry has
// no separate total to keep in step.
uint32_t used_entries(const routine& r) {
    uint32_t n = 0;
    for (uint32_t e = 0; e < ram::name_store_entries; e++) {
        n += entry_id(r, e) != free_entry ? 1 : 0;
    }
    return n;
}

// The lowest matching slot wins. Searching for 0xFF finds the first free slot, since that is how
// free slots are marked.
void find_byte_in_list_800d1380(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_byte_in_list_800d1380);
    const uint8_t team = r.arg<uint8_t>();
    for (uint32_t e = 0; e < ram::name_store_entries; e++) {
        if (entry_id(r, e) == team) {
            r.ret(e);
            return;
        }
    }
    r.ret(no_entry);
}

void count_name_store_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_name_store_entries);
    r.ret(used_entries(r));
}

void count_free_name_store_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_free_name_store_entries);
    r.ret(ram::name_store_entries - used_entries(r));
}

// Adding a team that already has an entry returns its index and leaves the stored texts as they
// are; they are not refreshed from the player records. With every slot taken the answer is 255 and
// nothing is written.
void add_name_store_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_name_store_entry);
    const uint8_t team = r.arg<uint8_t>();
    const uint32_t found = find_entry(r, team);
    if (found != no_entry) {
        r.ret(found);
        return;
    }
    for (uint32_t e = 0; e < ram::name_store_entries; e++) {
        // The search takes the lowest free slot, so one freed by remove_name_store_entry is used
        // again before later ones.
        if (entry_id(r, e) != free_entry) {
            continue;
        }
        entry_id(r, e) = team;
        const mem_span<uint8_t> texts = entry_texts(r, e);
        for (uint32_t p = 0; p < squad_members; p++) {
            copy_rdram(r, player_text(r, team, p), texts.addr() + text_bytes * p, text_bytes);
        }
        r.ret(e);
        return;
    }
    r.ret(no_entry);
}

// Only the id is released. The texts stay in memory until the slot is filled again, loaded or
// reset, so an entry's texts mean something only while its id is not 0xFF. The answer is the freed
// index, or 255 if the team had none.
void remove_name_store_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::remove_name_store_entry);
    const uint32_t e = find_entry(r, r.arg<uint8_t>());
    if (e != no_entry) {
        entry_id(r, e) = free_entry;
    }
    r.ret(e);
}

// Compares the stored copy with the live player records and stops at the first differing byte. It
// does not change either side.
void name_store_entry_matches(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::name_store_entry_matches);
    const uint8_t team = r.arg<uint8_t>();
    const uint32_t e = find_entry(r, team);
    // A team without an entry has no copy that could differ, so it counts as matching.
    if (e == no_entry) {
        r.ret(1);
        return;
    }
    const mem_span<uint8_t> texts = entry_texts(r, e);
    for (uint32_t p = 0; p < squad_members; p++) {
        const mem_span<uint8_t> source = r.span<uint8_t>(player_text(r, team, p), text_bytes);
        for (uint32_t b = 0; b < text_bytes; b++) {
            if (texts[text_bytes * p + b] != source[b]) {
                r.ret(0);
                return;
            }
        }
    }
    r.ret(1);
}

// Characters keep seven bits, laid end to end from the lowest bit.
void pack_7bit_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pack_7bit_text);
    const auto [src, dst] = r.args<uint32_t, uint32_t>();
    const mem_span<uint8_t> in = r.span<uint8_t>(src, text_bytes);
    // All eight characters are taken into a local array before any output byte is written, so the
    // two areas may overlap.
    std::array<uint32_t, text_bytes> c{};
    for (uint32_t k = 0; k < text_bytes; k++) {
        // Bit 7 is dropped here, so a byte of 0x80 or more does not survive a save and load
        // unchanged.
        c[k] = in[k] & 0x7Fu;
    }
    const mem_span<uint8_t> out = r.span<uint8_t>(dst, packed_text_bytes);
    for (uint32_t k = 0; k < packed_text_bytes; k++) {
        // Each byte takes what is left of character k and fills its top with the low bits of the
        // next. For 0x41, 0x42, 0x43 the first byte is 0x41 and the second is 0x21 | 0xC0 = 0xE1.
        // The last round, k = 6, uses c[7], the final character.
        out[k] = static_cast<uint8_t>((c[k] >> k) | (c[k + 1] << (7 - k)));
    }
}

// The inverse of pack_7bit_text: seven bytes in, eight characters out, each with bit 7 clear. The
// input is copied first here too, as the output is longer than the input.
void unpack_7bit_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::unpack_7bit_text);
    const auto [src, dst] = r.args<uint32_t, uint32_t>();
    const mem_span<uint8_t> in = r.span<uint8_t>(src, packed_text_bytes);
    std::array<uint32_t, packed_text_bytes> b{};
    for (uint32_t k = 0; k < packed_text_bytes; k++) {
        b[k] = in[k];
    }
    const mem_span<uint8_t> out = r.span<uint8_t>(dst, text_bytes);
    out[0] = static_cast<uint8_t>(b[0] & 0x7F);
    for (uint32_t k = 1; k < packed_text_bytes; k++) {
        // Character k joins the top k bits of the previous byte to the low bits of this one. From
        // 0x41 and 0xE1, k = 1 gives (0 | 0x1C2) & 0x7F = 0x42.
        out[k] = static_cast<uint8_t>(((b[k - 1] >> (8 - k)) | (b[k] << k)) & 0x7F);
    }
    // The eighth character fills the upper seven bits of the last byte; the loop's formula would
    // need a byte b[7] that does not exist.
    out[7] = static_cast<uint8_t>(b[6] >> 1);
}

// Entries lie end to end from the start of item 9, so entry 2 begins 310 bytes in.
uint32_t packed_entry(const routine& r, uint32_t slot, uint32_t e) {
    return save_image(r, slot).item_addr(9) + save_slot_image::name_entry_size * e;
}

// Every entry is packed, free ones included, so the image mirrors memory slot for slot. Texts
// start one byte into each entry and leave the first byte for the id written by the second loop.
void pack_name_store(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pack_name_store);
    const uint32_t slot = r.arg<uint8_t>();
    for (uint32_t e = 0; e < ram::name_store_entries; e++) {
        const uint32_t texts = entry_texts(r, e).addr();
        for (uint32_t p = 0; p < squad_members; p++) {
            r.call(fn::pack_7bit_text, texts + text_bytes * p, packed_entry(r, slot, e) + 1 + packed_text_bytes * p);
        }
    }
    for (uint32_t e = 0; e < ram::name_store_entries; e++) {
        r.span<uint8_t>(packed_entry(r, slot, e), 1)[0] = entry_id(r, e);
    }
}

// finish_reset comes after the packing so that it works on the item's new contents.
void store_save_item9(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_save_item9);
    const uint32_t slot = r.arg<uint8_t>();
    save_image(r, slot);
    mark_changed(r, 9);
    r.call(fn::pack_name_store, slot);
    finish_reset(r, slot, 9);
    r.ret(0);
}

// load_item is given two actions: one that unpacks the whole item into memory, the reverse of
// pack_name_store, and one that resets the item. Its answer is this routine's answer.
void load_save_item9(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_save_item9);
    const uint32_t slot = r.arg<uint8_t>();
    save_image(r, slot);
    r.ret(load_item(
        r, slot, 9,
        [&] {
            for (uint32_t e = 0; e < ram::name_store_entries; e++) {
                const uint32_t packed = packed_entry(r, slot, e);
                const uint32_t texts = entry_texts(r, e).addr();
                for (uint32_t p = 0; p < squad_members; p++) {
                    r.call(fn::unpack_7bit_text, packed + 1 + packed_text_bytes * p, texts + text_bytes * p);
                }
                entry_id(r, e) = r.span<uint8_t>(packed, 1)[0];
            }
        },
        [&] { r.call(fn::reset_save_item9, slot); }));
}

// Empties the store in memory and then packs it, so the image and memory agree afterwards. Packing
// before the loop would put the old ids back into the image.
void reset_save_item9(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_save_item9);
    const uint32_t slot = r.arg<uint8_t>();
    save_image(r, slot);
    r.call(fn::clear_bytes, ram::edited_name_table, ram::name_store_entries * entry_text_bytes);
    for (uint32_t e = 0; e < ram::name_store_entries; e++) {
        // Clearing the ids to 0 would not do, because 0 would be found as team 0.
        entry_id(r, e) = free_entry;
    }
    r.call(fn::pack_name_store, slot);
    finish_reset(r, slot, 9);
}

} // namespace

routine_table name_store_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(find_byte_in_list_800d1380),
        US_ROUTINE(count_name_store_entries),
        US_ROUTINE(count_free_name_store_entries),
        US_ROUTINE(add_name_store_entry),
        US_ROUTINE(remove_name_store_entry),
        US_ROUTINE(name_store_entry_matches),
        US_ROUTINE(pack_7bit_text),
        US_ROUTINE(unpack_7bit_text),
        US_ROUTINE(pack_name_store),
        US_ROUTINE(store_save_item9),
        US_ROUTINE(load_save_item9),
        US_ROUTINE(reset_save_item9),
    };
    return {main_segment, table};
}

} // namespace us::engine
