/*
 * Keeps the runtime's loaded overlays in step with the game's cartridge reads. Each read first
 * unloads the tracked overlays it overwrites; if it starts at a listed overlay's cartridge
 * address, that overlay is then loaded and tracked. One shared tracker serves the hooks, and its
 * atomic gating flag follows the loading and unloading of the release's gating overlay.
 */
#include "hooks/overlay_tracker.hpp"

#include <cstdio>

#include "hooks/hook_support.hpp"
#include "hooks/hooks.hpp"
#include "librecomp/env.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/sections.hpp"
#include "net/session.hpp"

namespace vlm {
namespace {

constexpr uint32_t cartridge_dma_size_slot = 0x10; // the size is the first stack argument

// Matches only an overlay's first cartridge address; a read from its middle finds nothing here.
const OverlayListEntry* find_overlay(const VersionRecord& release, uint32_t rom) {
    for (const OverlayListEntry& e : release.overlay_list) {
        if (e.rom == rom) {
            return &e;
        }
    }
    return nullptr;
}

// A later piece of an overlay landing at its own place leaves it loaded: with rom 0x1000 and size
// 0x800 at 0x80100000, a read of 0x1400 to 0x80100400 has offset 0x400 on both sides. A read from
// the very start does not count, so it reloads the overlay.
bool reloads_own_part(const OverlayTracker::Tracked& t, uint32_t ram, uint32_t rom) {
    const OverlayListEntry& e = *t.overlay;
    return rom > e.rom && rom < e.rom + e.size && ram - t.ram == rom - e.rom;
}

// Slots are compared as the game's signed addresses.
bool disjoint(const OverlayTracker::Tracked& t, uint32_t ram, uint32_t size) {
    const auto r = static_cast<int32_t>(t.ram);
    const auto r_end = static_cast<int32_t>(t.ram + t.overlay->size);
    // The ends are exclusive, so a read starting right where an overlay ends leaves it alone.
    return r >= static_cast<int32_t>(ram + size) || static_cast<int32_t>(ram) >= r_end;
}

} // namespace

void OverlayTracker::on_read(const VersionRecord& release, uint32_t ram, uint32_t rom, uint32_t size) {
    const OverlayListEntry* overlay = find_overlay(release, rom);
    if (overlay == nullptr) {
        unload_overwritten(release, ram, size, rom);
        return;
    }
    // Must come before the load and the push below, or the new entry would itself be found
    // overwritten. The overlay's full size is used, not the read's, since all of it is loaded at
    // once.
    unload_overwritten(release, ram, overlay->size, rom);
    recomp::load_overlays(overlay->rom, static_cast<int32_t>(ram), overlay->size);
    if (recomp::env::debug()) {
        std::fprintf(stderr, "[ovl] load %s @ %08X\n", overlay->name, ram);
    }
    tracked_.push_back({overlay, ram});
    if (overlay->rom == release.gating_overlay_rom) {
        gating_.store(true, std::memory_order_release);
    }
}

void OverlayTracker::unload_overwritten(const VersionRecord& release, uint32_t ram, uint32_t size, uint32_t rom) {
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (reloads_own_part(*it, ram, rom) || disjoint(*it, ram, size)) {
            ++it;
            continue;
        }
        // Refers to the release's list, not to the tracked entry, which is erased below.
        const OverlayListEntry& e = *it->overlay;
        if (recomp::env::debug()) {
            std::fprintf(stderr, "[ovl] unload %s @ %08X (overwritten by rom %06X)\n", e.name, it->ram, rom);
        }
        recomp::unload_overlays(static_cast<int32_t>(it->ram), e.size);
        if (e.rom == release.gating_overlay_rom) {
            gating_.store(false, std::memory_order_release);
        }
        it = tracked_.erase(it);
    }
}

// Forgets the entries without unloading them from the runtime.
void OverlayTracker::reset() {
    tracked_.clear();
    gating_.store(false, std::memory_order_release);
}

OverlayTracker& overlay_tracker() {
    static OverlayTracker tracker;
    return tracker;
}

void track_overlay_load(uint8_t* rdram, recomp_context* ctx) {
    net::set_memory_base(rdram);
    if (static_cast<uint32_t>(ctx->r5) != 0) {
        return; // a write towards the cartridge loads no code
    }
    const auto ram = static_cast<uint32_t>(ctx->r6);
    const auto rom = static_cast<uint32_t>(ctx->r7);
    // Valid only at the routine's entry, before it moves r29: the 16 bytes below this slot belong
    // to the four register arguments.
    const uint32_t size_slot = static_cast<uint32_t>(ctx->r29) + cartridge_dma_size_slot;
    hook_support::require_range(size_slot, 4, "track_overlay_load", "the size argument");
    overlay_tracker().on_read(hook_support::running_release("track_overlay_load"), ram, rom, recomp::load_u32(rdram, size_slot));
}

void unload_overwritten_overlays(uint32_t ram, uint32_t size, uint32_t rom) {
    overlay_tracker().unload_overwritten(hook_support::running_release("unload_overwritten_overlays"), ram, size, rom);
}

bool gating_overlay_loaded() { return overlay_tracker().gating_loaded(); }

} // namespace vlm
