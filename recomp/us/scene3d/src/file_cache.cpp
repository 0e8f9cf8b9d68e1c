// The loaded-file cache: key/address pairs handed out in table order, so that an image or a
// graphics file is loaded into the engine heap once per scene.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"
#include "slot_table.hpp"

namespace us::scene3d {
namespace {

// Finds the entry for a key, or claims the next unused one when the key is not there. A claimed
// entry comes back without the key written, so the caller must fill in both words before a later
// search can match it. The next-entry address and the count advance together, and a reset has to
// set both before the first search.
constexpr int32_t free_key = -1;
constexpr uint32_t entry_bytes = 8;
constexpr uint32_t cache_end = ram::file_cache + entry_bytes * ram::file_cache_entries;
// The control records begin right where the cache ends, so one entry too many would overwrite
// them. The build fails if the two addresses stop agreeing.
static_assert(cache_end == ::us::ram::control_records.address_of(0));

void init_file_cache_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_file_cache_entry);
    const mem_span<uint32_t> entry = r.span<uint32_t>(r.arg<uint32_t>(), 2);
    entry[0] = static_cast<uint32_t>(free_key);
    entry[1] = 0;
}

void reset_file_cache(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_file_cache);
    ram::file_cache_next(rdram) = ram::file_cache;
    ram::file_cache_count(rdram) = 0;
    for (uint32_t i = 0; i < ram::file_cache_entries; i++) {
        const uint32_t entry = ram::file_cache_next(rdram);
        r.call(fn::init_file_cache_entry, entry);
        ram::file_cache_next(rdram) = entry + entry_bytes;
        ram::file_cache_count(rdram) += 1;
    }
    // The loop leaves the address at the cache's end and the count at its maximum, which a search
    // would take for a full cache. Both are rewound here.
    ram::file_cache_next(rdram) = ram::file_cache;
    ram::file_cache_count(rdram) = 0;
}

void find_file_cache_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_file_cache_entry);
    const int32_t key = r.arg<int32_t>();
    const uint32_t next = ram::file_cache_next(rdram);
    // The search runs up to the next-free word; a wild one would walk any memory.
    if (next < ram::file_cache || next > cache_end || (next - ram::file_cache) % entry_bytes != 0) {
        r.fatal("the next free entry 0x%08X lies outside the cache\n", next);
    }
    // An address 24 bytes into the cache means three entries are in use, and only those are
    // searched.
    const uint32_t used = (next - ram::file_cache) / entry_bytes;
    const mem_span<int32_t> words = r.span<int32_t>(ram::file_cache, 2 * ram::file_cache_entries);
    for (uint32_t i = 0; i < used; i++) {
        if (words[2 * i] == key) {
            r.ret(ram::file_cache + entry_bytes * i);
            return;
        }
    }
    // Tested after the search, so keys already present are still found in a full cache. A new key
    // gets 0, which the caller must handle.
    if (ram::file_cache_count(rdram) >= static_cast<int32_t>(ram::file_cache_entries) || next == cache_end) {
        r.ret(0);
        return;
    }
    ram::file_cache_count(rdram) += 1;
    ram::file_cache_next(rdram) = next + entry_bytes;
    r.ret(next);
}

// Cached addresses point into the engine heap, so entries kept across a heap reset would name
// memory that may have been handed out again.
void reset_file_cache_and_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_file_cache_and_slots);
    clear_slot_table(r);
    r.call(fn::reset_file_cache);
}

} // namespace

routine_table file_cache_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_file_cache_entry),
        US_ROUTINE(reset_file_cache),
        US_ROUTINE(find_file_cache_entry),
        US_ROUTINE(reset_file_cache_and_slots),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
