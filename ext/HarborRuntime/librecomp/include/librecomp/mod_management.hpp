#pragma once
// The runtime's one mod context, reached only through the operations below, each under the
// mods mutex. The mod system installs its context as a ModService; until one is installed the
// runtime behaves as with an empty mods folder: nothing to scan, list or load.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "librecomp/game.hpp"
#include "librecomp/version.hpp"

namespace recomp {

struct ModOpenFailure {
    std::filesystem::path mod_path;
    std::string error; // the error code's text
    std::string detail;
};

struct ModLoadFailure {
    std::string mod_id;
    std::string error; // the error code's text
    std::string detail;
};

// A mod of a game that declares a custom game mode.
struct GameModeMod {
    std::string mod_id;
    std::string mode_id;
    std::string mode_name;
    bool enabled_or_auto_enabled;
};

// A configuration value as the mod declared its option: none when the mod or option is unknown.
using ModConfigValue = std::variant<std::monostate, uint32_t, double, std::string>;

struct ModDependency {
    std::string id;
    std::string version;
};

// What the runtime asks of the mod context. A mod index is the mod's position in the context's
// list of opened mods (the index the mod's code is handed when it loads), not its place in the
// load order. Every call comes with the mods mutex held, so an implementation must not call the
// forwarding operations below.
class ModService {
public:
    virtual ~ModService() = default;

    // Start-up, in this order: the mod-list file and the per-mod configuration folder, the scan
    // of the mods folder, then the mod list itself.
    virtual void set_folders(const std::filesystem::path& mod_list_file,
                             const std::filesystem::path& mod_config_folder) = 0;
    virtual std::vector<ModOpenFailure> scan_mod_folder(const std::filesystem::path& mods_folder) = 0;
    virtual void load_mod_list() = 0;
    // Registers the configuration, version, save-file and path functions exported to mod code.
    virtual void register_exports() = 0;

    virtual void register_mod_game(const GameEntry& game) = 0;
    virtual void set_mod_game_mode(const std::string& mode) = 0;
    virtual std::vector<GameModeMod> game_mode_mods(const std::string& mod_game_id) = 0;
    // The display name from the mod's details, none when the context has no details for it.
    virtual std::optional<std::string> mod_display_name(const std::string& mod_id) = 0;

    // Loads the enabled mods of the game and mode from load_address; used_size is the bytes
    // their code takes there.
    virtual std::vector<ModLoadFailure> load_mods(const GameEntry& game, const std::string& game_mode, uint8_t* rdram,
                                                  uint32_t load_address, uint32_t& used_size) = 0;

    virtual ModConfigValue config_value(size_t mod_index, const std::string& option_id) = 0;
    // -1.-1.-1 for an unknown mod.
    virtual Version mod_version(size_t mod_index) = 0;
    virtual std::optional<std::string> mod_id(size_t mod_index) = 0;
    virtual std::optional<ModDependency> dependency_details(size_t mod_index, size_t dependency_index) = 0;
    virtual std::optional<std::filesystem::path> mod_file_path(size_t mod_index) = 0;
    // 1 the id is not a declared dependency, 2 it is not loaded, other codes from the context.
    virtual int32_t dependency_check(size_t mod_index, const std::string& dependency_id) = 0;
    // For the report of a call into an optional dependency that is not loaded: the mod's
    // display name, and the dependency id and function name of one of its imports.
    virtual std::optional<std::string> mod_display_name_at(size_t) { return std::nullopt; }
    virtual std::optional<std::pair<std::string, std::string>> mod_import(size_t, size_t) { return std::nullopt; }
};

// Installs the process's mod context (null removes it). Install it before games are
// registered: registration hands every game that takes mods to it.
void install_mod_service(std::unique_ptr<ModService> service);

// Forwarding operations for the exports to mod code; without a mod context every mod index
// is unknown.
ModConfigValue mod_config_value(size_t mod_index, const std::string& option_id);
Version mod_version(size_t mod_index);
std::optional<std::string> mod_id(size_t mod_index);
std::optional<ModDependency> mod_dependency_details(size_t mod_index, size_t dependency_index);
std::optional<std::filesystem::path> mod_file_path(size_t mod_index);
int32_t mod_dependency_check(size_t mod_index, const std::string& dependency_id);
std::optional<std::string> mod_display_name_at(size_t mod_index);
// (dependency id, function name)
std::optional<std::pair<std::string, std::string>> mod_import(size_t mod_index, size_t import_index);
// "mods" in the data folder.
std::filesystem::path mods_folder();

} // namespace recomp
