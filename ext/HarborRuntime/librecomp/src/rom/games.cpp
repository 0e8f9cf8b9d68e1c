/*
 * Keeps the registry of games and takes a ROM from the user's file to the running program.
 * select_rom checks a chosen file against the registered hash and stores it big-endian in the data
 * folder; check_stored_roms later hashes the stored copies again and publishes the ids that
 * passed, and load_stored_rom verifies once more before handing the bytes to set_rom. A game must
 * be registered before any of these can find it. The state sits in runtime_state().games, where
 * entries, valid ids and data folder each have their own mutex, and no function here holds two at
 * once.
 */
#include "librecomp/game.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "atomic_files/atomic_file.hpp"
#include "regular_files/regular_file.hpp"
#include "librecomp/cart.hpp"
#include "librecomp/error.hpp"
#include "runtime_state.hpp"

namespace recomp {
namespace {

Runtime::Games& games() { return runtime_state().games; }

// missing is kept apart from failed because verify_stored_rom gives up at once on a failed read.
enum class ReadStatus { ok, missing, failed };

// Whoever receives a descriptor of 0 or more has to close it, as rom_file_problem does.
struct OpenedRom {
    int fd = -1; // -1 when the file cannot be used
    uint64_t size = 0;
    std::string why; // the reason in a few words, when it cannot
};

// The reason a user is shown for a ROM file that cannot be used.
std::string rom_file_refusal(vlm::FileProblem problem, int error) {
    switch (problem) {
    case vlm::FileProblem::none:
        return {};
    case vlm::FileProblem::folder:
        return "a folder";
    case vlm::FileProblem::not_regular:
        return "not a regular file";
    case vlm::FileProblem::too_large:
        // The shift turns bytes into whole MiB: a limit of 67108864 would be shown as 64.
        return "larger than " + std::to_string(max_rom_file_size >> 20) + " MiB";
    case vlm::FileProblem::missing:
    case vlm::FileProblem::unreadable:
        break;
    }
    // Missing and unreadable files share this exit, where the system's own error text tells them
    // apart.
    return std::strerror(error);
}

// A device, a pipe or a huge file named by the user must neither hang the program nor exhaust
// its memory.
OpenedRom open_rom_file(const std::filesystem::path& path) {
    const vlm::RegularFile file = vlm::open_regular_file(path, max_rom_file_size);
    return {file.fd, file.size, rom_file_refusal(file.problem, file.error)};
}

ReadStatus read_rom_file(const std::filesystem::path& path, std::vector<uint8_t>& out) {
    const vlm::FileRead r = vlm::read_regular_file(path, max_rom_file_size, out);
    return r.ok() ? ReadStatus::ok : r.problem == vlm::FileProblem::missing ? ReadStatus::missing : ReadStatus::failed;
}

// With an empty folder this yields a bare relative name, so both callers test the folder first.
std::filesystem::path stored_rom_path(const GameEntry& game) { return get_data_folder() / stored_rom_name(game); }

bool header_name_matches(std::span<const uint8_t> image, const std::string& name) {
    constexpr size_t name_offset = 0x20;
    // The size test comes first and keeps the comparison inside the image: a name of 20 characters
    // needs at least 32 + 20 = 52 bytes.
    return image.size() >= name_offset + name.size() &&
           std::equal(name.begin(), name.end(), image.begin() + name_offset,
                      [](char c, uint8_t b) { return static_cast<uint8_t>(c) == b; });
}

// Reads and verifies the stored copy; a copy that was read and has another hash is deleted.
bool verify_stored_rom(const GameEntry& game, std::vector<uint8_t>& bytes) {
    // No data folder: the bare name would be a file of the working folder, and a wrong one there
    // would be deleted.
    if (get_data_folder().empty()) {
        return false;
    }
    const std::filesystem::path path = stored_rom_path(game);
    const ReadStatus status = read_rom_file(path, bytes);
    // Leaving here keeps a copy that merely could not be read; its content is unknown, so it must
    // not reach the removal below.
    if (status == ReadStatus::failed) {
        return false;
    }
    if (check_hash(bytes, game.rom_hash)) {
        return true;
    }
    if (status == ReadStatus::ok) {
        std::error_code ec;
        // The error_code overload does not throw for a file system error, so a copy that cannot be
        // deleted still just counts as invalid.
        std::filesystem::remove(path, ec);
    }
    return false;
}

} // namespace

void set_mod_game_registrar(ModGameRegistrar registrar) { games().mod_registrar.store(registrar); }

void register_game(const GameEntry& entry) {
    if (entry.display_name.empty()) {
        show_error("Game display name was not set.");
        fatal_exit(__FILE__, __LINE__, "register_game", 1);
    }
    {
        std::lock_guard lock(games().mutex);
        // The first registration of an id wins; try_emplace leaves an existing entry as it is.
        games().entries.try_emplace(entry.game_id, entry);
    }
    if (!entry.mod_game_id.empty()) {
        // Called after the mutex is released, so a registrar may itself call find_game or
        // registered_games without deadlock. The pointer is loaded once, so the one tested is the
        // one called. Games registered before a registrar is set are not passed to it later.
        if (ModGameRegistrar registrar = games().mod_registrar.load()) {
            registrar(entry);
        }
    }
}

void unregister_games() {
    {
        std::lock_guard lock(games().mutex);
        games().entries.clear();
    }
    std::lock_guard lock(games().valid_mutex);
    games().valid_roms.clear();
}

// Copies the entry while the lock is held, so the caller's copy outlives unregister_games. On an
// unknown id, out is left untouched.
bool find_game(std::string_view game_id, GameEntry& out) {
    std::lock_guard lock(games().mutex);
    auto it = games().entries.find(game_id);
    if (it == games().entries.end()) {
        return false;
    }
    out = it->second;
    return true;
}

// The checks run from cheap to costly and the first failure decides the result. Success does not
// touch valid_roms, so is_rom_valid reports the new copy only after the next check_stored_roms.
RomSelectResult select_rom(const std::filesystem::path& path, std::string_view game_id) {
    GameEntry game;
    if (!find_game(game_id, game)) {
        return RomSelectResult::unknown_game;
    }
    std::vector<uint8_t> image;
    if (read_rom_file(path, image) != ReadStatus::ok || image.empty()) {
        return RomSelectResult::unreadable;
    }
    // The byte-order fixes work on groups of 4 bytes, so the size is rounded up before anything is
    // hashed or converted: 5 bytes become 8.
    pad_rom_image(image);
    const RomByteOrder order = detect_rom_byte_order(image);
    if (order == RomByteOrder::unknown) {
        return RomSelectResult::not_a_rom;
    }
    // The hash is taken as if the image were already big-endian, leaving the image itself
    // unchanged; only a match pays for the full conversion.
    if (rom_image_hash(image, order) != game.rom_hash) {
        // Only the part up to the end of the name is converted, rounded up to whole words: a name
        // of 21 characters gives (32 + 21 + 3) & ~3 = 56 bytes. The padded image is a multiple of
        // 4 too, so the smaller of the two still is.
        const size_t header_size = std::min(image.size(), (0x20 + game.internal_name.size() + 3) & ~size_t{3});
        std::vector<uint8_t> header(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(header_size));
        convert_rom_image(header, order);
        return header_name_matches(header, game.internal_name) ? RomSelectResult::other_revision
                                                               : RomSelectResult::other_game;
    }
    // The stored copy has to be big-endian, because verify_stored_rom hashes its bytes as they
    // are.
    convert_rom_image(image, order);
    if (get_data_folder().empty()) {
        std::fprintf(stderr, "The ROM could not be stored: no data folder is set\n");
        return RomSelectResult::not_stored;
    }
    const std::string_view data(reinterpret_cast<const char*>(image.data()), image.size());
    if (const vlm::FileWriteResult r = vlm::write_file_atomic(stored_rom_path(game), data); !r.ok) {
        std::fprintf(stderr, "The ROM could not be stored: %s\n", r.error.c_str());
        return RomSelectResult::not_stored;
    }
    return RomSelectResult::stored;
}

std::string stored_rom_name(const GameEntry& game) { return game.game_id + ".z64"; }

// An empty result means the file can be used. The file is opened and measured but not read, so its
// content is not judged here.
std::string rom_file_problem(const std::filesystem::path& path) {
    const OpenedRom rom = open_rom_file(path);
    if (rom.fd < 0) {
        return rom.why;
    }
    ::close(rom.fd);
    return rom.size == 0 ? "empty" : "";
}

bool stored_rom_valid(const GameEntry& game) {
    std::vector<uint8_t> bytes;
    return verify_stored_rom(game, bytes);
}

std::vector<GameEntry> registered_games() {
    std::vector<GameEntry> list;
    std::lock_guard lock(games().mutex);
    for (const auto& [id, game] : games().entries) {
        list.push_back(game);
    }
    return list;
}

// Built afresh each time: a copy deleted or spoilt since the last check no longer counts.
void check_stored_roms() {
    // decltype of the member gives the set's own type, not a reference, so this is a separate
    // empty set.
    decltype(games().valid_roms) valid;
    for (const GameEntry& game : registered_games()) {
        if (stored_rom_valid(game)) {
            valid.insert(game.game_id);
        }
    }
    // Files are read and hashed before this lock, so is_rom_valid waits only for the swap. The old
    // set ends up in valid, which was declared first and is therefore freed after the lock is
    // released.
    std::lock_guard lock(games().valid_mutex);
    games().valid_roms.swap(valid);
}

bool is_rom_valid(std::string_view game_id) {
    std::lock_guard lock(games().valid_mutex);
    return games().valid_roms.find(game_id) != games().valid_roms.end();
}

bool load_stored_rom(std::string_view game_id) {
    GameEntry game;
    std::vector<uint8_t> bytes;
    // The order matters: find_game fills the entry whose hash verify_stored_rom then compares.
    if (!find_game(game_id, game) || !verify_stored_rom(game, bytes)) {
        return false;
    }
    set_rom(std::move(bytes));
    return true;
}

void set_data_folder(const std::filesystem::path& folder) {
    std::lock_guard lock(games().folder_mutex);
    games().data_folder = folder;
}

std::filesystem::path get_data_folder() {
    std::lock_guard lock(games().folder_mutex);
    return games().data_folder;
}

} // namespace recomp
