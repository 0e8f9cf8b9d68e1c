#pragma once
// The three releases of the game this program supports: their static records, with the game
// addresses that the hooks, the controller paks and online play read, and the game entries
// they are registered with.
#include <array>
#include <cstdint>
#include <span>

#include "librecomp/context.hpp"
#include "librecomp/game.hpp"

namespace vlm {

struct OverlayListEntry {
    uint32_t rom;
    uint32_t vram;
    uint32_t size;
    const char* name; // "ovl_" and the ROM start in upper-case hexadecimal
};

struct VersionRecord {
    const char* short_id;
    const char* game_id;
    const char* mod_game_id;
    const char* long_name;
    const char* short_name;
    uint64_t rom_hash;
    bool pal;
    recomp_func_t* entry;
    void (*section_registration)(); // hands the runtime the release's section tables
    std::span<const OverlayListEntry> overlay_list;
    const char* name_suffix;
    uint32_t gating_overlay_rom;
    uint32_t projection_value_1; // address of a float
    uint32_t projection_value_2;
    uint32_t dl_head;
    uint32_t resolution_byte;
    recomp_func_t* resolution_handler;
    uint32_t vi_mode_record; // 0: none
    uint32_t state_hash_word_1;
    uint32_t state_hash_word_2;
};

// USA (Rev 1), Europe (English, German), Europe (French, Italian), in this order.
extern const std::array<VersionRecord, 3>& releases;

// A release's section registration and overlay list come with its translated code, which the
// runtime does not link: the program attaches them to the release's record (by short id) once,
// before it starts a release. Only release A's code is part of this build; a record without a
// registration cannot be started.
void attach_release_code(const char* short_id, void (*section_registration)(),
                         std::span<const OverlayListEntry> overlay_list);
bool can_start(const VersionRecord& record);
constexpr const char* release_not_in_build = "This release is recognised but cannot be started by this build.";

constexpr const char* internal_name = "VELMORA.00";
constexpr const char* display_name = "Velmora";
constexpr int64_t entrypoint_address = static_cast<int64_t>(0xFFFFFFFF80000400ull);
// The kinds of host message the game's runs keep when their queue is full, in the runtime's
// order (timer, SP, SI, AI, VI, PI, DP): a finished task or transfer is never lost; a retrace,
// audio or cartridge-bus interrupt finding its queue full is dropped.
constexpr std::array<bool, 7> kept_message_kinds = {true, true, true, false, false, false, true};

recomp::GameEntry game_entry(const VersionRecord& record);
// Registers all three releases with the runtime.
void register_releases();

const VersionRecord* current_version();
void set_current_version(const VersionRecord* record);

} // namespace vlm
