#pragma once
// Controller paks as 32 KiB image files in the data folder, one per port, with a separate set for
// online play so both peers start from identical images. The game's pak file system reaches them
// only through the five native hooks at the bottom. Block writes change the image in memory; the
// file system flushes once at the end of each operation, which writes the whole image atomically.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>

#include "librecomp/context.hpp"

namespace vlm {

constexpr uint32_t pak_image_size = 32768;
constexpr uint32_t pak_block_size = 32;
constexpr uint32_t pak_block_count = pak_image_size / pak_block_size;
constexpr int pak_ports = 4;

using PakImage = std::array<uint8_t, pak_image_size>;

// An empty pak as the console library's format routine leaves it.
PakImage formatted_pak_image();

// 32-bit FNV-1a, printed online so two players can compare their images.
uint32_t pak_checksum(std::span<const uint8_t> bytes);

class PakImages {
public:
    struct Slot {
        std::atomic<bool> loaded{false};
        std::filesystem::path path;
        PakImage image{};
        // False when an unusable file could not be moved aside: it is left alone and nothing
        // is saved over it.
        bool persist = true;
        // One message per run of failures, not one per block of a save.
        bool write_failure_reported = false;
        // Blocks written since the last successful flush.
        bool dirty = false;
    };

    // pak_count is clamped to 0..4; name_suffix gives the current release's file-name suffix.
    PakImages(int64_t pak_count, std::function<std::string()> name_suffix);

    void set_folder(const std::filesystem::path& folder);
    void set_online(bool online);
    bool present(int32_t port) const;

    // Serves the port from these bytes instead of its file, and writes nothing back (fuzz targets
    // and benchmarks, which have no use for a file per run). Bytes of another size than a pak's
    // give a formatted pak, as such a file does. Until set_online changes the set.
    void serve_from_memory(int32_t port, std::span<const uint8_t> bytes);

    std::mutex& mutex() { return mutex_; }
    // The caller holds mutex(). Null when the port has no pak.
    Slot* load(int32_t port);

    // The hooks' work; results as the game's pak code expects them.
    uint32_t status(int32_t port);
    uint32_t read_block(uint8_t* rdram, int32_t port, uint32_t block, uint32_t dst);
    uint32_t write_block(const uint8_t* rdram, int32_t port, uint32_t block, uint32_t src);
    // Puts a changed image on disk; 0, or 1 when the port has no pak.
    uint32_t flush(int32_t port);
    uint8_t plug_mask() const;

private:
    std::filesystem::path file_path(int32_t port) const;
    // `problem` says what is wrong with the file in the slot's place, if one is there.
    void create_formatted(int32_t port, Slot& slot, const std::string& problem);
    // False when the image did not reach the disk (or is not to be saved).
    bool save(int32_t port, Slot& slot);
    void flush_locked(int32_t port, Slot& slot);
    // Writes every loaded image to its own file and forgets it, so the next use loads it afresh.
    void put_away_loaded_locked();

    mutable std::mutex mutex_;
    std::array<Slot, pak_ports> slots_;
    std::filesystem::path folder_;
    std::atomic<bool> online_{false};
    int32_t count_;
    std::function<std::string()> name_suffix_;
};

// The program's paks (count from VLM_PAKS, read once).
PakImages& pak_images();
void set_pak_folder(const std::filesystem::path& folder);
void set_pak_online(bool online);
bool pak_present(int32_t port);

// The store the five hooks serve: the program's paks, unless a test, benchmark or fuzz target
// hands its own (null gives the program's back).
void serve_pak_hooks_from(PakImages* store);
// Installs the five pak hooks as the game hooks of their numbers.
void install_pak_hooks();

// a1 port: v0 = 0 pak present, 1 none.
void pak_status_hook(uint8_t* rdram, recomp_context* ctx);
// a1 port, a2 block, a3 emulated address of 32 bytes: v0 = 0, or 1 when there is no pak.
void pak_read_block(uint8_t* rdram, recomp_context* ctx);
void pak_write_block(uint8_t* rdram, recomp_context* ctx);
// a1 address of the game's mask byte: v0 = 0.
void pak_plug_mask_hook(uint8_t* rdram, recomp_context* ctx);
// a1 port: the image complete on disk when it returns; v0 = 0, or 1 when there is no pak.
void pak_flush_hook(uint8_t* rdram, recomp_context* ctx);

} // namespace vlm
