#pragma once
// The mod context: the games mods may target, the kinds of content and files a mod can be, the
// mods opened from the mods folder with the user's order and enabled state, and the thread that
// saves the mod list and the mods' configurations. The runtime reaches its context only through
// its mod service (librecomp/mod_management.hpp), under the runtime's mod lock; the context's
// own locks are for its save thread.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <concurrentqueue/blockingconcurrentqueue.h>

#include "librecomp/context.hpp"
#include "librecomp/sections.hpp"
#include "librecomp/mod_management.hpp"
#include "librecomp/mods/config.hpp"
#include "librecomp/mods/load_failures.hpp"
#include "librecomp/mods/manifest.hpp"
#include "librecomp/version.hpp"

namespace Transmute {
struct Context;
struct ShimFunction;
}

namespace recomp::mods {

class ModContext;
struct ModEntry;
class ModCodeHandle;
class NativeLibrary;

// A content type's id is its registration index.
using ModContentTypeId = size_t;
using GameIndex = size_t;
// Positions and indices that name nothing.
constexpr size_t no_index = static_cast<size_t>(-1);

using ContentTypeHandler = std::function<void(ModContext& context, ModEntry& entry)>;

// One kind of content a mod can carry, recognised by a file inside the mod.
struct ContentTypeInfo {
    std::string file_name;
    // A mod may be switched while its game runs only if all its content types allow it.
    bool runtime_toggle = true;
    ContentTypeHandler enable_handler;
    ContentTypeHandler disable_handler;
    std::function<void(ModContext& context)> reorder_handler;
};

// One kind of mod file, by its extension.
struct ContainerTypeInfo {
    std::vector<ModContentTypeId> content_type_ids; // empty: every registered type
    bool needs_manifest = true;
};

struct BlockedModInfo {
    int32_t reason = 0; // 0: not blocked
    Version version;    // the highest blocked version; -1.-1.-1 blocks every version
};

// The context's record of one opened mod. Its index is its position in the opened list.
struct ModEntry {
    ModEntry(ModManifest manifest, recomp::config::Config config, std::vector<GameIndex> game_indices,
             std::vector<ModContentTypeId> content_type_ids, std::vector<uint8_t> thumbnail, bool runtime_toggleable);
    ~ModEntry();
    ModEntry(ModEntry&&) noexcept;
    ModEntry& operator=(ModEntry&&) noexcept;
    ModEntry(const ModEntry&) = delete;
    ModEntry& operator=(const ModEntry&) = delete;

    size_t count_exports() const;
    size_t count_events() const;
    // An export of the mod's code, else of its native libraries; null when it has none.
    recomp_func_t* find_export(const std::string& name) const;
    // The global index of one of the mod's events.
    std::optional<uint32_t> find_event(const std::string& name) const;
    void index_exports();
    void index_events();

    ModManifest manifest;
    recomp::config::Config config;
    // Empty until the mod is loaded.
    std::unique_ptr<Transmute::Context> recompiler_context;
    std::vector<uint32_t> section_load_addresses;
    std::vector<ModContentTypeId> content_type_ids;
    std::vector<uint8_t> thumbnail;
    std::unordered_map<std::string, size_t> exports_by_name;
    std::unordered_map<std::string, size_t> events_by_name;
    std::vector<GameIndex> game_indices;
    bool runtime_toggleable = true;
    // The mod's code once loaded, and the native libraries it named with their exports.
    std::unique_ptr<ModCodeHandle> code_handle;
    std::vector<std::unique_ptr<NativeLibrary>> native_libraries;
    std::unordered_map<std::string, recomp_func_t*> native_exports_by_name;
};

struct ModDetails {
    std::string mod_id;
    std::string display_name;
    std::string description;
    std::string short_description;
    Version version;
    std::vector<std::string> authors;
    std::vector<Dependency> dependencies;
    bool runtime_toggleable = true;
    bool enabled_by_default = true;
    bool custom_gamemode = false;
};

// A hooked place: the game section (by ROM address) and function, at entry or at return.
struct HookSlotKey {
    uint32_t section_rom = 0;
    uint32_t vram = 0;
    bool at_return = false;
    auto operator<=>(const HookSlotKey&) const = default;
};

// A hooked game function to translate again, with the slot of one of its hooks.
struct HookedFunction {
    uint32_t section_rom = 0;
    uint32_t vram = 0;
    bool at_return = false;
    size_t slot = 0;
};
// By section ROM address, then VRAM.
void sort_hooked_functions(std::vector<HookedFunction>& hooked);

// A game function that a mod took over: its first bytes as they were, and the mod.
struct ReplacedFunction {
    std::array<uint8_t, 16> saved_code{};
    std::string mod_id;
};

struct ModOpenErrorEntry {
    std::filesystem::path mod_path; // a built-in mod's name
    ModOpenError error = ModOpenError::Good;
    std::string error_param;
};

enum class DependencyStatus : int32_t {
    Met = 0,
    NotDeclared = 1,
    NotLoaded = 2,
    WrongVersion = 3,
};

// Work items of the configuration-save thread.
struct ModConfigQueueSaveMod {
    std::string mod_id;
};
struct ModConfigQueueSave {};
struct ModConfigQueueEnd {};
struct ModConfigSetLatestGamemode {};
using ModConfigQueueItem =
    std::variant<ModConfigQueueSaveMod, ModConfigQueueSave, ModConfigQueueEnd, ModConfigSetLatestGamemode>;

// The mod list and a mod's configuration file are a few kilobytes; one larger than this is no
// file the program wrote and is not read (nor is anything but a regular file).
constexpr uint64_t max_mod_json_file_size = uint64_t{16} << 20;

// "mods.json": the enabled ids, the ids in the user's order and the game mode started last.
// Reading falls back to "<path>.bak"; false when neither parses, with the outputs unchanged.
bool read_mod_list(const std::filesystem::path& path, std::string& latest_game_mode,
                   std::set<std::string>& enabled_mods, std::vector<std::string>& mod_order);
vlm::FileWriteResult write_mod_list(const std::filesystem::path& path, const std::string& latest_game_mode,
                                    const std::set<std::string>& enabled_mods,
                                    const std::vector<std::string>& mod_order);

// Called on the save thread after each file it wrote. A write that failed is reported through
// recomp::show_error with the file and the reason instead.
using SavedFileObserver = std::function<void(const std::filesystem::path& file)>;

class ModContext {
public:
    // The save thread writes once no change has come for save_quiet_time.
    explicit ModContext(std::chrono::microseconds save_quiet_time = std::chrono::seconds(1),
                        SavedFileObserver on_file_saved = {});
    // Writes what is still pending, then ends the save thread.
    ~ModContext();
    ModContext(const ModContext&) = delete;
    ModContext& operator=(const ModContext&) = delete;

    // Registration.
    GameIndex register_mod_game(const std::string& mod_game_id);
    ModContentTypeId register_content_type(const ContentTypeInfo& info);
    bool register_container_type(const std::string& extension, const std::vector<ModContentTypeId>& content_type_ids,
                                 bool needs_manifest);
    // The bytes are not copied and must outlive the context.
    void register_builtin_mod(const std::string& name, std::span<const uint8_t> zip_image);
    void add_blocked_mod(const std::string& mod_id, int32_t reason, const Version& version);

    // The mod list.
    std::vector<ModOpenErrorEntry> scan_mod_folder(const std::filesystem::path& folder);
    void close_mods();
    void load_mod_list();
    void enable_mod(const std::string& mod_id, bool enabled, bool trigger_save);
    void set_mod_order(const std::string& mod_game_id, const std::string& mod_id, size_t position);
    void rebuild_mod_order_positions();

    // Opening.
    ModOpenError open_mod_from_path(const std::filesystem::path& path, std::string& error_param,
                                    const std::vector<ModContentTypeId>& content_type_ids, bool needs_manifest);
    // A path already known to be a regular file (an archive) or a folder.
    ModOpenError open_mod_file_or_folder(const std::filesystem::path& path, bool is_folder, std::string& error_param,
                                         const std::vector<ModContentTypeId>& content_type_ids, bool needs_manifest);
    // The bytes are not copied and must outlive the context.
    ModOpenError open_mod_from_memory(const void* data, size_t size, std::string& error_param,
                                      const std::vector<ModContentTypeId>& content_type_ids, bool needs_manifest);
    ModOpenError open_mod(ModManifest& manifest, std::string& error_param,
                          const std::vector<ModContentTypeId>& content_type_ids, bool needs_manifest);
    void add_opened_mod(ModManifest&& manifest, recomp::config::Config&& config, std::vector<GameIndex>&& game_indices,
                        std::vector<ModContentTypeId>&& content_type_ids, std::vector<uint8_t>&& thumbnail);

    // Queries; the by-index ones expect an opened mod's index.
    size_t get_mod_count() const;
    const std::string& get_mod_id(size_t index) const;
    const std::string& get_mod_display_name(size_t index) const;
    const std::filesystem::path& get_mod_path(size_t index) const;
    const Version& get_mod_version(size_t index) const;
    std::string get_mod_id_by_file_name(const std::string& file_name) const;
    std::filesystem::path get_mod_path_by_id(const std::string& mod_id) const;
    std::optional<ModDetails> get_mod_details(const std::string& mod_id) const;
    std::vector<ModDetails> get_all_mod_details(const std::string& mod_game_id) const;
    std::pair<std::string, std::string> get_mod_import(size_t index, size_t import_index) const;
    const std::vector<uint8_t>& get_mod_thumbnail(const std::string& mod_id) const;

    size_t get_mod_order_position(const std::string& mod_id) const;
    size_t get_mod_order_position(size_t index) const;
    bool is_mod_enabled(const std::string& mod_id) const;
    bool is_mod_dependency_enabled(const std::string& mod_id) const;
    bool is_mod_blocked(const std::string& mod_id, const Version& version) const;
    int32_t get_mod_block_reason(const std::string& mod_id) const;
    Version get_mod_block_version(const std::string& mod_id) const;
    size_t count_game_modes(const std::string& mod_game_id, bool include_disabled) const;
    DependencyStatus get_dependency_status(size_t index, const std::string& dependency_id) const;

    // Configuration values, guarded for the save thread.
    std::optional<recomp::config::Config> get_mod_config(const std::string& mod_id) const;
    const recomp::config::ConfigSchema& get_mod_config_options(const std::string& mod_id) const;
    recomp::config::ConfigValueVariant get_mod_config_value(size_t index, const std::string& option_id) const;
    recomp::config::ConfigValueVariant get_mod_config_value(const std::string& mod_id,
                                                            const std::string& option_id) const;
    void set_mod_config_value(size_t index, const std::string& option_id,
                              const recomp::config::ConfigValueVariant& value);
    void set_mod_config_value(const std::string& mod_id, const std::string& option_id,
                              const recomp::config::ConfigValueVariant& value);

    // Load-time steps.
    LoadFailure prepare_mod_for_load(ModEntry& entry, std::string& detail);
    void add_code_mod(ModEntry& entry);
    // Gives a placed code mod its code (a library for an ".offline.nrm" mod, live translation
    // otherwise), opens its native libraries and registers its functions for the lookup.
    CodeLoadFailure create_code_handle(ModEntry& mod, uint32_t base_event_index, std::string& detail);
    // Once every code mod has its code: references, imports, callbacks, hooks, section
    // addresses and replacements of game functions.
    CodeLoadFailure link_mod_code(ModEntry& mod, size_t mod_index,
                                  const std::unordered_map<recomp_func_t*, PatchFunctionTags>& base_patched,
                                  std::string& detail);
    // Restores replaced game functions and forgets what linking registered.
    void unlink_mods();

    // Loads the game's active mods (those enabled for it and for the game mode) into emulated
    // memory from load_address; used_bytes receives the bytes their sections take. Empty on
    // success; a failed load is undone.
    std::vector<ModLoadFailure> load_mods(const recomp::GameEntry& game, const std::string& game_mode,
                                          uint8_t* rdram, uint32_t load_address, uint32_t& used_bytes);
    // Undoes a load completely: game functions get their code back and the mods' code, call
    // stubs and lookup entries are released. Emulated memory and the ROM image stay as they are.
    void unload_mods();
    // Translates the hooked game functions (and base patch functions) again with their hooks and
    // redirects their native entries, once every copy is good. rom_bytes: the game's code.
    std::vector<ModLoadFailure> regenerate_hooked_functions(
        std::vector<HookedFunction> hooked, const std::unordered_map<uint32_t, uint16_t>& section_map,
        const std::unordered_map<recomp_func_t*, PatchFunctionTags>& base_patched, std::span<const uint8_t> rom_bytes);
    bool mods_loaded() const { return active_game != -1 || !replaced_functions.empty(); }
    std::vector<std::pair<LoadFailure, std::string>> check_dependencies(ModEntry& mod);
    // section_map: a game section's ROM address to its index. A failure of the mod's own layout
    // leaves its text, naming the section, in detail.
    CodeLoadFailure place_mod_sections(uint8_t* rdram, const std::unordered_map<uint32_t, uint16_t>& section_map,
                                       ModEntry& mod, uint32_t load_address, bool hooks_allowed,
                                       uint32_t& used_bytes, std::string& detail);

    // Paths and the game mode.
    void set_mods_json_path(const std::filesystem::path& path) { mods_json_path = path; }
    void set_mod_config_folder(const std::filesystem::path& path) { mod_config_folder = path; }
    std::string get_latest_game_mode() const;
    void set_latest_game_mode(const std::string& mode);

    ModContentTypeId get_code_content_type() const { return code_content_type; }
    ModContentTypeId get_rom_patch_content_type() const { return rom_patch_content_type; }

private:
    // Tests stand in for the load, which sets the active game and mods.
    friend struct ModContextTestAccess;

    const ModEntry* find_mod(const std::string& mod_id) const;
    ModEntry* find_mod(const std::string& mod_id);
    std::optional<GameIndex> find_game(const std::string& mod_game_id) const;
    void release_regenerated_code();
    bool runs_handlers() const { return active_game != -1; }
    void call_handlers(ModEntry& entry, ContentTypeHandler ContentTypeInfo::*handler);
    // The ids the enabled mods require, walked from start_id into required.
    void walk_requirements(const std::string& start_id, std::unordered_set<std::string>& required,
                           bool enable_found);
    void queue_save(ModConfigQueueItem item);
    void run_config_save_thread();
    void save_pending(std::set<std::string>& pending_mods, bool& save_list);
    void report_save(const std::filesystem::path& file, const vlm::FileWriteResult& written);

    std::vector<ContentTypeInfo> content_types;
    std::unordered_map<std::string, ContainerTypeInfo> container_types;
    std::map<std::string, GameIndex> mod_game_ids;
    std::map<std::string, std::span<const uint8_t>> builtin_mods;
    std::vector<ModEntry> opened_mods;
    std::unordered_map<std::string, size_t> mod_index_by_id;
    std::unordered_map<std::string, size_t> mod_index_by_file_name;
    std::vector<size_t> mod_order;
    std::vector<size_t> mod_order_positions;
    mutable std::mutex mods_mutex;
    std::unordered_set<std::string> seen_mod_ids;
    std::set<std::string> enabled_mods;
    std::unordered_set<std::string> dependency_enabled_mods;
    std::unordered_map<std::string, BlockedModInfo> blocked_mods;
    std::unordered_map<std::string, size_t> active_mods_by_id;
    std::filesystem::path mods_json_path;
    std::filesystem::path mod_config_folder;
    mutable std::mutex config_mutex;
    std::vector<size_t> code_mods;
    std::map<HookSlotKey, size_t> hook_slots;
    std::vector<bool> hooks_served_by_replacements;
    std::unordered_map<recomp_func_t*, ReplacedFunction> replaced_functions;
    std::vector<Transmute::ShimFunction> trampolines;
    std::unique_ptr<ModCodeHandle> regenerated_game_code;
    std::unique_ptr<ModCodeHandle> regenerated_patch_code;
    std::unordered_map<recomp_func_t*, std::array<uint8_t, 16>> regenerated_entries;
    recomp::config::ConfigSchema empty_config_schema;
    std::vector<uint8_t> empty_thumbnail;
    ModContentTypeId code_content_type = 0;
    ModContentTypeId rom_patch_content_type = 0;
    int64_t active_game = -1; // the game whose mods are loaded
    uint32_t next_event_index = 0;
    std::string latest_game_mode;

    std::chrono::microseconds save_quiet_time;
    SavedFileObserver on_file_saved;
    moodycamel::BlockingConcurrentQueue<ModConfigQueueItem> config_save_queue;
    std::thread config_save_thread; // last: starts once everything above exists
};

// The runtime's view of a context (install it with recomp::install_mod_service). The context
// must outlive the service.
std::unique_ptr<recomp::ModService> make_mod_service(ModContext& context);

// Where mod code lands when it calls an import of an optional dependency that is not loaded:
// the argument holds the mod index (low 32 bits) and the import index (high 32 bits). Reports
// which mod called what and ends the program.
[[noreturn]] void unmet_dependency_handler(uint8_t* rdram, recomp_context* ctx, uint64_t argument);

} // namespace recomp::mods
