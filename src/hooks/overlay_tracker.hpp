#pragma once
// Which named overlays occupy which memory slots, as the game's cartridge transfers reveal it,
// kept in step with the runtime's function lookup.
#include <atomic>
#include <cstdint>
#include <vector>

#include "librecomp/releases.hpp"

namespace vlm {

class OverlayTracker {
public:
    struct Tracked {
        const OverlayListEntry* overlay;
        uint32_t ram;
    };

    // A read of size bytes from cartridge ROM address rom to RAM address ram.
    void on_read(const VersionRecord& release, uint32_t ram, uint32_t rom, uint32_t size);
    // Unloads every tracked overlay whose slot the transfer overwrites, unless it reloads a part
    // of that overlay at its own place.
    void unload_overwritten(const VersionRecord& release, uint32_t ram, uint32_t size, uint32_t rom);

    // Forgets every tracked overlay, as a new run starts with nothing loaded past the boot code.
    void reset();

    const std::vector<Tracked>& tracked() const { return tracked_; }
    bool gating_loaded() const { return gating_.load(std::memory_order_acquire); }

private:
    std::vector<Tracked> tracked_;
    std::atomic<bool> gating_{false};
};

// The process's tracker, which the hooks use.
OverlayTracker& overlay_tracker();

} // namespace vlm
