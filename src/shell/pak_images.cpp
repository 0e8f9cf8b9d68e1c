/*
 * Answers the game's pak calls from slots held in memory, one per port. Status, block access and
 * flush go through load(), which reads the port's file on first use or makes a formatted image in
 * its place. write_block() only marks a slot dirty; flush(), a new folder or a change of online
 * state hands dirty slots to save(). One mutex guards the slots and the folder: the public calls
 * that touch them take it, and load() and the private methods expect it held. present() and
 * plug_mask() read just the atomic online flag and the fixed count, so they need no lock.
 */
#include "shell/pak_images.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "atomic_files/atomic_file.hpp"
#include "byte_io/byte_reader.hpp"
#include "regular_files/regular_file.hpp"
#include "librecomp/env.hpp"
#include "librecomp/error.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/releases.hpp"
#include "librecomp/translated.hpp"

namespace vlm {
namespace {

constexpr uint32_t identity_block = 0x20;
constexpr uint32_t identity_copies[] = {0x60, 0x80, 0xC0};
constexpr uint32_t page_table = 0x100;
constexpr uint32_t page_table_copy = 0x200;
// Two bytes an entry make 128 entries, one for each 256-byte page of the 32 KiB image.
constexpr uint32_t page_table_size = 0x100;
// Pages 0 to 2 hold the identity blocks, the page table and its copy. The entries of pages 1 to 4
// stay zero, so they do not count as free.
constexpr uint32_t first_data_page = 5;
constexpr uint16_t free_page = 0x0003;
// The console library sums the first 14 halfwords and stores the sum and 0xFFF2 minus it.
constexpr uint16_t identity_check_total = 0xFFF2;

void put_be16(PakImage& image, uint32_t at, uint16_t v) {
    vlm::ByteWriter w(image);
    w.seek(at);
    w.u16_be(v);
}

uint16_t be16(const PakImage& image, uint32_t at) {
    vlm::ByteReader r(image.data(), image.size());
    r.seek(at);
    return r.u16_be();
}

// A pak image is exactly 32 KiB. Anything else is kept aside rather than cut or padded: the first
// write would otherwise replace it. Empty on success, else what is wrong with the file.
std::string read_whole_image(const std::filesystem::path& path, PakImage& image) {
    // The image is touched only after a full-size read, so a failure leaves it as it was.
    std::vector<uint8_t> bytes;
    const FileRead r = read_regular_file(path, image.size(), bytes);
    // A short file reads without error and is caught by the size comparison; a long one comes back
    // as too_large. Both get the same wording.
    if (r.problem == FileProblem::too_large || (r.ok() && bytes.size() != image.size())) {
        return "has " + std::to_string(r.size) + " bytes where a pak has " + std::to_string(image.size());
    }
    if (!r.ok()) {
        return describe_file_problem(r, image.size());
    }
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return {};
}

} // namespace

PakImage formatted_pak_image() {
    PakImage image{};
    static constexpr uint8_t identity_head[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0x1A, 0x5F, 0x13};
    std::copy(std::begin(identity_head), std::end(identity_head), image.begin() + identity_block);
    static constexpr uint8_t identity_tail[] = {0x00, 0x01, 0x01, 0x00};
    std::copy(std::begin(identity_tail), std::end(identity_tail), image.begin() + identity_block + 24);
    // The halfwords are FFFF, FFFF, 051A, 5F13, eight zeros, 0001 and 0100. Their sum wraps at 16
    // bits to 652C, and the second check value is FFF2 - 652C = 9AC6.
    uint16_t sum = 0;
    for (uint32_t i = 0; i < 14; i++) {
        sum = static_cast<uint16_t>(sum + be16(image, identity_block + 2 * i));
    }
    put_be16(image, identity_block + 28, sum);
    put_be16(image, identity_block + 30, static_cast<uint16_t>(identity_check_total - sum));
    // Copied only after both check values are in place, so all four identity blocks are equal.
    for (uint32_t copy : identity_copies) {
        std::copy_n(image.begin() + identity_block, pak_block_size, image.begin() + copy);
    }

    constexpr uint32_t data_pages = page_table_size / 2 - first_data_page; // 123
    // The low byte of entry 0 holds the byte sum of the entries from page 5 on. Each free entry
    // adds 0 + 3, so 123 * 3 = 369 (0x171), cut to 0x71.
    image[page_table + 1] = static_cast<uint8_t>(data_pages * free_page);
    for (uint32_t page = first_data_page; page < page_table_size / 2; page++) {
        put_be16(image, page_table + 2 * page, free_page);
    }
    // Comes last, so the copy carries the sum byte and the free entries too.
    std::copy_n(image.begin() + page_table, page_table_size, image.begin() + page_table_copy);
    return image;
}

// The product wraps at 32 bits by unsigned arithmetic. Byte order matters, and empty input returns
// the start value.
uint32_t pak_checksum(std::span<const uint8_t> bytes) {
    uint32_t h = 0x811C9DC5u;
    for (uint8_t b : bytes) {
        h = (h ^ b) * 16777619u;
    }
    return h;
}

// Clamped as 64 bits before narrowing: 4294967297 becomes 4, where narrowing first would give 1. A
// negative count becomes 0.
PakImages::PakImages(int64_t pak_count, std::function<std::string()> name_suffix)
    : count_(static_cast<int32_t>(std::clamp<int64_t>(pak_count, 0, pak_ports))),
      name_suffix_(std::move(name_suffix)) {}

void PakImages::set_folder(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    // Setting the same folder again keeps the loaded images.
    if (folder_ != folder) {
        // The images loaded from the old folder go back there; the new folder's are read on use.
        put_away_loaded_locked();
    }
    folder_ = folder;
}

// Only dirty slots are written, each to the path recorded when it was loaded. It visits all four
// ports rather than count_, because serve_from_memory() can fill a slot beyond the count.
void PakImages::put_away_loaded_locked() {
    for (int32_t port = 0; port < pak_ports; port++) {
        if (slots_[port].loaded) {
            flush_locked(port, slots_[port]);
        }
    }
    for (Slot& slot : slots_) {
        slot.loaded = false;
    }
}

void PakImages::set_online(bool online) {
    std::lock_guard lock(mutex_);
    // Slot 0 holds either the offline or the online pak of the first port, so its image has to
    // leave before the flag makes load() pick the other file.
    if (online_.load() != online) {
        // Nothing the game wrote goes missing with the switch to the other set.
        put_away_loaded_locked();
        online_ = online;
    }
}

// Online, port 0 has a pak even when count_ is 0.
bool PakImages::present(int32_t port) const {
    if (port < 0) {
        return false;
    }
    // Online play has the one pak of port 0, as load() serves it.
    return online_.load() ? port == 0 : port < count_;
}

std::filesystem::path PakImages::file_path(int32_t port) const {
    std::string name = online_.load() ? "controllerpak_online_p" : "controllerpak_p";
    name += std::to_string(port + 1);
    name += name_suffix_ ? name_suffix_() : std::string();
    name += ".mpk";
    return folder_ / name;
}

// The slots sit in a fixed array, so the pointer itself stays valid, but its contents may be used
// only while the mutex is held.
PakImages::Slot* PakImages::load(int32_t port) {
    const int32_t count = online_.load() ? 1 : count_;
    if (port < 0 || port >= count) {
        return nullptr;
    }
    Slot& slot = slots_[port];
    if (!slot.loaded) {
        // Later saves use this stored path, not folder_, so an image goes back to where it came
        // from.
        slot.path = file_path(port);
        // Undoes what serve_from_memory() or a failed move left in the slot before it was put
        // away.
        slot.persist = true;
        slot.write_failure_reported = false;
        slot.dirty = false;
        const std::string problem = read_whole_image(slot.path, slot.image);
        if (problem.empty()) {
            std::fprintf(stderr, "[pak] port %d: loaded %s\n", port + 1, slot.path.c_str());
        } else {
            create_formatted(port, slot, problem);
        }
        // Set even when the new image could not be saved: the game then plays on from memory, and
        // the next call does not read the file again.
        slot.loaded = true;
        if (online_.load()) {
            std::fprintf(stderr, "[pak] online pak checksum %08X (must match on both machines)\n",
                         pak_checksum(slot.image));
        }
    }
    return &slot;
}

void PakImages::create_formatted(int32_t port, Slot& slot, const std::string& problem) {
    // Filled in before anything can fail, so the game gets a usable pak on every path out of here.
    slot.image = formatted_pak_image();
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // something to move aside.
    if (std::filesystem::exists(std::filesystem::symlink_status(slot.path, ec))) {
        // A short, long or unreadable pak may still hold the user's saves: keep it for recovery.
        std::filesystem::path bad;
        const vlm::FileWriteResult moved = vlm::move_aside(slot.path, ".bad", bad);
        if (!moved.ok) {
            // save() now refuses this slot until a later load sets persist again.
            slot.persist = false;
            recomp::show_error("The controller pak " + slot.path.string() + " " + problem +
                               " and could not be moved aside (" + moved.error +
                               "). It is left as it is, and this session's pak changes will not be saved.");
            return;
        }
        std::fprintf(stderr, "[pak] port %d: %s %s; kept it as %s\n", port + 1, slot.path.c_str(), problem.c_str(),
                     bad.c_str());
    }
    if (save(port, slot)) {
        std::fprintf(stderr, "[pak] port %d: created formatted pak %s\n", port + 1, slot.path.c_str());
    }
}

bool PakImages::save(int32_t port, Slot& slot) {
    if (!slot.persist) {
        return false;
    }
    std::string_view bytes(reinterpret_cast<const char*>(slot.image.data()), slot.image.size());
    vlm::FileWriteResult r = vlm::write_file_atomic(slot.path, bytes);
    // A success ends the run of failures, so the next failure shows its message again. A failure
    // leaves dirty set.
    if (r.ok) {
        slot.dirty = false;
        slot.write_failure_reported = false;
    } else if (!slot.write_failure_reported) {
        slot.write_failure_reported = true;
        recomp::show_error("The controller pak of port " + std::to_string(port + 1) + " could not be saved (" +
                           r.error + "). The game goes on with the pak in memory; its changes may be lost.");
    }
    return r.ok;
}

// Accepts any of the four ports whatever the count, though load() still refuses a port beyond it.
// Since persist is false, a later flush reaches save() but writes no file.
void PakImages::serve_from_memory(int32_t port, std::span<const uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    if (port < 0 || port >= pak_ports) {
        return;
    }
    Slot& slot = slots_[port];
    slot.path.clear();
    slot.persist = false;
    slot.write_failure_reported = false;
    slot.dirty = false;
    if (bytes.size() == slot.image.size()) {
        std::copy(bytes.begin(), bytes.end(), slot.image.begin());
    } else {
        slot.image = formatted_pak_image();
    }
    // Keeps load() from replacing these bytes with the port's file.
    slot.loaded = true;
}

// Asking for the status loads the pak, so the first query may already create its file.
uint32_t PakImages::status(int32_t port) {
    std::lock_guard lock(mutex_);
    return load(port) != nullptr ? 0 : 1;
}

uint32_t PakImages::read_block(uint8_t* rdram, int32_t port, uint32_t block, uint32_t dst) {
    std::lock_guard lock(mutex_);
    Slot* slot = load(port);
    if (slot == nullptr) {
        return 1;
    }
    // Blocks 0 to 1023 exist, the last one starting at byte 32736. A higher number reads as 32
    // zero bytes and still reports success.
    if (block >= pak_block_count) {
        recomp::fill_rdram(rdram, dst, 0, pak_block_size, "pak_read_block");
    } else {
        recomp::copy_to_rdram(rdram, dst, slot->image.data() + block * pak_block_size, pak_block_size,
                              "pak_read_block");
    }
    return 0;
}

uint32_t PakImages::write_block(const uint8_t* rdram, int32_t port, uint32_t block, uint32_t src) {
    std::lock_guard lock(mutex_);
    Slot* slot = load(port);
    if (slot == nullptr) {
        return 1;
    }
    // A write past the last block is dropped and reported as success, matching read_block().
    if (block < pak_block_count) {
        recomp::copy_from_rdram(rdram, slot->image.data() + block * pak_block_size, src, pak_block_size,
                                "pak_write_block");
        slot->dirty = true;
    }
    return 0;
}

// Must not lock: the callers hold the mutex, and std::mutex is not recursive.
void PakImages::flush_locked(int32_t port, Slot& slot) {
    if (slot.dirty) {
        save(port, slot);
    }
}

uint32_t PakImages::flush(int32_t port) {
    std::lock_guard lock(mutex_);
    Slot* slot = load(port);
    if (slot == nullptr) {
        return 1;
    }
    // The game sees success either way: on the console the blocks reached the pak, and two
    // online peers must see the same result. A failed write stays dirty for the next flush.
    flush_locked(port, *slot);
    return 0;
}

uint8_t PakImages::plug_mask() const {
    if (online_.load()) {
        return 1;
    }
    // One bit per port from bit 0: a count of 2 gives 3, a count of 4 gives 15, and 0 gives 0.
    return static_cast<uint8_t>((1u << count_) - 1u);
}

// Built on the first call, which C++ makes safe between threads. The lambda turns a missing
// release or suffix into an empty string, since std::string must not be built from null.
PakImages& pak_images() {
    static PakImages paks(recomp::env::paks(), [] {
        const VersionRecord* release = current_version();
        return std::string(release != nullptr && release->name_suffix != nullptr ? release->name_suffix : "");
    });
    return paks;
}

void set_pak_folder(const std::filesystem::path& folder) { pak_images().set_folder(folder); }
void set_pak_online(bool online) { pak_images().set_online(online); }
bool pak_present(int32_t port) { return pak_images().present(port); }

namespace {
// Not owned: whoever sets a store keeps it alive until another one, or null, replaces it.
std::atomic<PakImages*> g_hook_store{nullptr};
PakImages& hook_store() {
    // Read once, so the test and the use see the same pointer even if another thread swaps it. The
    // program's own paks are built only when no store is set.
    PakImages* store = g_hook_store.load();
    return store != nullptr ? *store : pak_images();
}
} // namespace

void serve_pak_hooks_from(PakImages* store) { g_hook_store = store; }

void install_pak_hooks() {
    using recomp::GameHook;
    recomp::set_game_hook(GameHook::pak_status, pak_status_hook);
    recomp::set_game_hook(GameHook::pak_read_block, pak_read_block);
    recomp::set_game_hook(GameHook::pak_write_block, pak_write_block);
    recomp::set_game_hook(GameHook::pak_plug_mask, pak_plug_mask_hook);
    recomp::set_game_hook(GameHook::pak_flush, pak_flush_hook);
}

// The port is read as signed, so a negative one fails load()'s range check.
void pak_status_hook(uint8_t*, recomp_context* ctx) {
    recomp::ret_u32(ctx, hook_store().status(recomp::arg_s32(ctx, 1)));
}

void pak_read_block(uint8_t* rdram, recomp_context* ctx) {
    recomp::ret_u32(ctx, hook_store().read_block(rdram, recomp::arg_s32(ctx, 1), recomp::arg_u16(ctx, 2),
                                                 recomp::arg_u32(ctx, 3)));
}

void pak_write_block(uint8_t* rdram, recomp_context* ctx) {
    recomp::ret_u32(ctx, hook_store().write_block(rdram, recomp::arg_s32(ctx, 1), recomp::arg_u16(ctx, 2),
                                                  recomp::arg_u32(ctx, 3)));
}

void pak_plug_mask_hook(uint8_t* rdram, recomp_context* ctx) {
    const uint8_t mask = hook_store().plug_mask();
    recomp::copy_to_rdram(rdram, recomp::arg_u32(ctx, 1), &mask, 1, "pak_plug_mask_hook");
    recomp::ret_u32(ctx, 0);
}

void pak_flush_hook(uint8_t*, recomp_context* ctx) {
    recomp::ret_u32(ctx, hook_store().flush(recomp::arg_s32(ctx, 1)));
}

} // namespace vlm
