#pragma once
// The games the runtime can boot: their registration, the identification of a user's ROM image
// and the ROM copies stored in the data folder, one per game.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "librecomp/context.hpp"

namespace recomp {

enum class SaveType : int32_t {
    none = 0,
    eeprom_4k = 1,
    eeprom_16k = 2,
    sram = 3,
    flash = 4,
    all = 5,
};

struct GameEntry {
    uint64_t rom_hash = 0;
    std::string internal_name; // compared with the ROM header at 0x20
    std::string display_name;
    std::string game_id;     // key of the registry and name of the stored copy
    std::string mod_game_id; // empty: the game takes no mods
    SaveType save_type = SaveType::none;
    uint64_t reserved_a = 0;
    uint64_t reserved_b = 0;
    bool is_enabled = true;
    std::vector<uint8_t> (*decompress_rom)(std::span<const uint8_t> rom) = nullptr;
    bool has_compressed_code = false;
    int64_t entrypoint_address = 0;
    recomp_func_t* entrypoint = nullptr;
    recomp_func_t* thread_create_hook = nullptr;
    recomp_func_t* on_init_hook = nullptr;
};

// Called for every registered game that takes mods; installed by the mod context.
using ModGameRegistrar = void (*)(const GameEntry& game);
void set_mod_game_registrar(ModGameRegistrar registrar);

// An empty display name ends the program; a game id already registered keeps its first entry.
void register_game(const GameEntry& entry);

// Removes every registered game and forgets which stored copies were valid: the end of the
// program's run, so that a later run in this process registers its games afresh.
void unregister_games();

// Copies of the registered entries, ordered by game id.
std::vector<GameEntry> registered_games();

// A copy of the registered entry, or false for an unknown id.
bool find_game(std::string_view game_id, GameEntry& out);

enum class RomSelectResult : int {
    stored = 0,
    unreadable = 1,
    not_a_rom = 2,
    other_game = 3,
    other_revision = 5, // the game's internal name with another hash
    unknown_game = 6,
    not_stored = 7, // the image is the game's, but it could not be written into the data folder
};

// Identifies the image at `path` as the game `game_id` and stores it big-endian in the data
// folder. Only regular files up to max_rom_file_size are read.
RomSelectResult select_rom(const std::filesystem::path& path, std::string_view game_id);
constexpr uint64_t max_rom_file_size = 64ull << 20;
// Why select_rom cannot read `path` (result 1), in a few words: "empty", "a folder", "not a
// regular file", "larger than 64 MiB" or the system's reason. Empty when the file can be read.
std::string rom_file_problem(const std::filesystem::path& path);

// The three layouts an image can arrive in, by its first word.
enum class RomByteOrder { big_endian, byteswapped_halves, little_endian_words, unknown };
RomByteOrder detect_rom_byte_order(std::span<const uint8_t> image);

// Zero bytes up to a multiple of 4, which every layout works in.
void pad_rom_image(std::vector<uint8_t>& image);
// XXH3-64 of the padded image as it reads in big-endian order, without changing it.
uint64_t rom_image_hash(std::span<const uint8_t> image, RomByteOrder order);
// Puts a padded image into big-endian order in place.
void convert_rom_image(std::span<uint8_t> image, RomByteOrder order);

// XXH3-64 (seed 0) of all bytes equals `expected`.
bool check_hash(std::span<const uint8_t> bytes, uint64_t expected);

// "<game id>.z64".
std::string stored_rom_name(const GameEntry& game);

// The stored copy matches the game's hash; a copy with another hash is deleted, one that
// could not be read is left alone.
bool stored_rom_valid(const GameEntry& game);
void check_stored_roms();
bool is_rom_valid(std::string_view game_id);
// Puts the verified stored image into the ROM image store.
bool load_stored_rom(std::string_view game_id);

struct ProjectVersion {
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t patch = 0;
    std::string suffix;
};
bool parse_project_version(std::string_view text, ProjectVersion& out);
void set_project_version(const ProjectVersion& version);
ProjectVersion project_version();

// The started release's save memory, from its entry.
void set_save_type(SaveType type);
SaveType get_save_type();
bool eeprom_allowed(SaveType type);
bool sram_allowed(SaveType type);
bool flash_allowed(SaveType type);

// The folder for the stored ROMs, the saves and the mod folders; set by the shell at start. The
// empty path is no folder: no ROM is stored there or read from it.
void set_data_folder(const std::filesystem::path& folder);
std::filesystem::path get_data_folder();

} // namespace recomp
