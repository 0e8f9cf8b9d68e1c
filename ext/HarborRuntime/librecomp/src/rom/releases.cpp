/*
 * Describes the three supported releases in one table and feeds them to the game registry. The
 * table starts without section registrations or overlay lists; attach_release_code fills these in
 * by short id, and can_start tells whether that has happened for a record. register_releases turns
 * each record into a GameEntry, and an atomic pointer names the current release.
 */
#include "librecomp/releases.hpp"

#include <atomic>
#include <cstring>

#include "librecomp/functions.hpp"

namespace vlm {
namespace {

// The releases' code is reached through the function lookup, which holds whichever release
// was booted; a record only names the address.
template <uint32_t vram>
void call_at(uint8_t* rdram, recomp_context* ctx) {
    // The lookup runs on each call, so the one call_at<0x80000400> shared by all three records
    // reaches the code loaded at that moment. The cast keeps the bits and makes the address
    // negative: 0x80000400 becomes -2147482624.
    recomp::get_function(static_cast<int32_t>(vram))(rdram, ctx);
}

// Null until set_current_version is called.
std::atomic<const VersionRecord*> g_current{nullptr};

// The section registrations and overlay lists are attached by the program (attach_release_code).
std::array<VersionRecord, 3> g_records = {{
    {"us", "velmora.cart.us.1.1", "velmora", "USA (Rev 1)", "USA", 0xA8D9809FB90E36AAull, false,
     call_at<0x80000400>, nullptr, {}, "", 0x0032F090, 0x800A0984, 0x800AA104, 0x800A09B0, 0x8006C5F1,
     call_at<0x80001D1C>, 0, 0x800A7878, 0x800A7AE8},
    {"ende", "velmora.cart.eu.ende", "velmora-eu-ende", "Europe (English, German)", "Europe En/De",
     0x61AFD6C58EF8F358ull, true, call_at<0x80000400>, nullptr, {}, "_ende", 0x0032AE00, 0x8009E09C, 0x800A7824,
     0x8009E0C8, 0x8006CE71, call_at<0x80001D44>, 0x80098DC0, 0x800A4F98, 0x800A5208},
    {"frit", "velmora.cart.eu.frit", "velmora-eu-frit", "Europe (French, Italian)", "Europe Fr/It",
     0x60E798A5B85C32E8ull, true, call_at<0x80000400>, nullptr, {}, "_frit", 0x00329FA0, 0x8009E17C, 0x800A7904,
     0x8009E1A8, 0x8006CE91, call_at<0x80001D44>, 0x80098EA0, 0x800A5078, 0x800A52E8},
}};

} // namespace

// A read-only view of the same array, so what attach_release_code writes shows up here.
const std::array<VersionRecord, 3>& releases = g_records;

// An unknown short id changes nothing. The span does not own its entries, so the list must outlive
// its use through the record. No lock is taken, so attach before other threads read the records.
void attach_release_code(const char* short_id, void (*section_registration)(),
                         std::span<const OverlayListEntry> overlay_list) {
    for (VersionRecord& r : g_records) {
        if (std::strcmp(r.short_id, short_id) == 0) {
            r.section_registration = section_registration;
            r.overlay_list = overlay_list;
        }
    }
}

bool can_start(const VersionRecord& record) { return record.section_registration != nullptr; }

recomp::GameEntry game_entry(const VersionRecord& record) {
    recomp::GameEntry e;
    e.rom_hash = record.rom_hash;
    // The same name goes into each entry, so select_rom can answer other_revision when one
    // release's ROM is offered under another's id.
    e.internal_name = internal_name;
    e.display_name = display_name;
    e.game_id = record.game_id;
    e.mod_game_id = record.mod_game_id;
    e.save_type = recomp::SaveType::none;
    e.is_enabled = true;
    e.entrypoint_address = entrypoint_address;
    e.entrypoint = record.entry;
    return e;
}

void register_releases() {
    for (const VersionRecord& r : releases) {
        recomp::register_game(game_entry(r));
    }
}

const VersionRecord* current_version() { return g_current.load(); }
// Stores the pointer, not a copy, so the record must live as long as current_version may return
// it.
void set_current_version(const VersionRecord* record) { g_current.store(record); }

} // namespace vlm
