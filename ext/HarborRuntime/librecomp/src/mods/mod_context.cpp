// The mod context's life, its registrations and the list of opened mods with the questions the
// runtime asks about them.
#include "librecomp/mods/mod_context.hpp"

#include <algorithm>

#include <Transmute/context.hpp>

#include <Transmute/live_generator.hpp>

#include "librecomp/mods/code_handle.hpp"

namespace recomp::mods {

// Each entry starts with a Transmute context of its own, which is why the counting and indexing
// methods use the pointer without a null check. An entry that has been moved from no longer has
// one.
ModEntry::ModEntry(ModManifest manifest_, recomp::config::Config config_, std::vector<GameIndex> game_indices_,
                   std::vector<ModContentTypeId> content_type_ids_, std::vector<uint8_t> thumbnail_,
                   bool runtime_toggleable_)
    : manifest(std::move(manifest_)),
      config(std::move(config_)),
      recompiler_context(std::make_unique<Transmute::Context>()),
      content_type_ids(std::move(content_type_ids_)),
      thumbnail(std::move(thumbnail_)),
      game_indices(std::move(game_indices_)),
      runtime_toggleable(runtime_toggleable_) {}

// Defaulted in this file because the unique_ptr needs the complete Transmute::Context to destroy
// it, and the include above provides that.
ModEntry::~ModEntry() = default;
ModEntry::ModEntry(ModEntry&&) noexcept = default;
ModEntry& ModEntry::operator=(ModEntry&&) noexcept = default;

size_t ModEntry::count_exports() const { return recompiler_context->exports.size(); }

size_t ModEntry::count_events() const { return recompiler_context->events.size(); }

// The exports list holds function indices, and the map stores that index, not the position in the
// list: for exports {7, 3} the name of function 7 leads to 7. The context must be filled before
// this runs.
void ModEntry::index_exports() {
    for (uint64_t function_index : recompiler_context->exports) {
        exports_by_name.emplace(recompiler_context->functions[function_index].name, function_index);
    }
}

// Unlike exports, an event is stored under its position in the events list.
void ModEntry::index_events() {
    for (size_t i = 0; i < recompiler_context->events.size(); i++) {
        events_by_name.emplace(recompiler_context->events[i].name, i);
    }
}

ModContext::ModContext(std::chrono::microseconds save_quiet_time_, SavedFileObserver on_file_saved_)
    : save_quiet_time(save_quiet_time_), on_file_saved(std::move(on_file_saved_)) {
    code_content_type = register_content_type(
        {"mod_syms.bin", false, [](ModContext& context, ModEntry& entry) { context.add_code_mod(entry); }, {}, {}});
    rom_patch_content_type = register_content_type({"patch.bps", false, {}, {}, {}});
    register_container_type("nrm", {}, true);
    // Started last, so that the content and container types are registered before the thread can
    // look at this object.
    config_save_thread = std::thread([this] { run_config_save_thread(); });
}

// The end message goes in first and the join waits for the thread, which uses this object, to
// finish before any member is destroyed. The trampolines are freed one by one afterwards.
ModContext::~ModContext() {
    queue_save(ModConfigQueueEnd{});
    config_save_thread.join();
    for (Transmute::ShimFunction& shim : trampolines) {
        Transmute::free_shim_function(shim);
    }
}

GameIndex ModContext::register_mod_game(const std::string& mod_game_id) {
    // Taken before the insertion, so the first game gets 0 and the next new id gets 1.
    const GameIndex index = mod_game_ids.size();
    mod_game_ids.emplace(mod_game_id, index);
    return index;
}

// The id is the position in content_types and is used as a direct index later, so entries must not
// be removed or reordered.
ModContentTypeId ModContext::register_content_type(const ContentTypeInfo& info) {
    content_types.push_back(info);
    return content_types.size() - 1;
}

bool ModContext::register_container_type(const std::string& extension,
                                         const std::vector<ModContentTypeId>& content_type_ids, bool needs_manifest) {
    // An empty list passes, as all_of is true for it; the "nrm" registration in the constructor
    // relies on this.
    const bool known_types = std::all_of(content_type_ids.begin(), content_type_ids.end(),
                                         [&](ModContentTypeId id) { return id < content_types.size(); });
    // The extension is given without its dot, which is added below: "nrm" is stored as ".nrm".
    // False is also the answer when the extension is already registered.
    if (!known_types || extension.find('.') != std::string::npos) {
        return false;
    }
    return container_types.emplace("." + extension, ContainerTypeInfo{content_type_ids, needs_manifest}).second;
}

void ModContext::register_builtin_mod(const std::string& name, std::span<const uint8_t> zip_image) {
    builtin_mods.emplace(name, zip_image);
}

void ModContext::add_blocked_mod(const std::string& mod_id, int32_t reason, const Version& version) {
    // A second call for the same id replaces the earlier reason and version.
    blocked_mods[mod_id] = BlockedModInfo{reason, version};
}

// The lists and maps are cleared together because several hold indices into opened_mods, which
// would otherwise point at entries that are gone. Registered games, content types and container
// types stay, so mods can be opened again.
void ModContext::close_mods() {
    std::lock_guard lock(mods_mutex);
    mod_index_by_id.clear();
    mod_index_by_file_name.clear();
    opened_mods.clear();
    mod_order.clear();
    mod_order_positions.clear();
    seen_mod_ids.clear();
    enabled_mods.clear();
    dependency_enabled_mods.clear();
}

void ModContext::add_opened_mod(ModManifest&& manifest, recomp::config::Config&& config,
                                std::vector<GameIndex>&& game_indices, std::vector<ModContentTypeId>&& content_type_ids,
                                std::vector<uint8_t>&& thumbnail) {
    std::lock_guard lock(mods_mutex);
    // The index is the size before the append, so the third mod gets 2. The maps are filled first
    // because they read the manifest, which is moved away below.
    const size_t index = opened_mods.size();
    mod_index_by_id.emplace(manifest.mod_id, index);
    mod_index_by_file_name.emplace(manifest.mod_root_path.filename().string(), index);
    // One content type that forbids toggling at runtime is enough to forbid it for the mod; a mod
    // without content types counts as toggleable. This must be worked out before content_type_ids
    // is moved.
    const bool toggleable = std::all_of(content_type_ids.begin(), content_type_ids.end(),
                                        [&](ModContentTypeId id) { return content_types[id].runtime_toggle; });
    opened_mods.emplace_back(std::move(manifest), std::move(config), std::move(game_indices),
                             std::move(content_type_ids), std::move(thumbnail), toggleable);
    mod_order.push_back(index);
}

// The pointer leads into opened_mods, so it must not be kept across closing or adding mods. No
// lock is taken here.
const ModEntry* ModContext::find_mod(const std::string& mod_id) const {
    auto it = mod_index_by_id.find(mod_id);
    return it == mod_index_by_id.end() ? nullptr : &opened_mods[it->second];
}

ModEntry* ModContext::find_mod(const std::string& mod_id) {
    // as_const selects the const overload, so the lookup exists once. Casting const away is
    // allowed because this overload runs on a context that is not const.
    return const_cast<ModEntry*>(std::as_const(*this).find_mod(mod_id));
}

std::optional<GameIndex> ModContext::find_game(const std::string& mod_game_id) const {
    auto it = mod_game_ids.find(mod_game_id);
    return it == mod_game_ids.end() ? std::nullopt : std::optional(it->second);
}

size_t ModContext::get_mod_count() const { return opened_mods.size(); }

// The index is not checked here or in the getters by index below; it must be less than
// get_mod_count().
const std::string& ModContext::get_mod_id(size_t index) const { return opened_mods[index].manifest.mod_id; }

const std::string& ModContext::get_mod_display_name(size_t index) const {
    return opened_mods[index].manifest.display_name;
}

const std::filesystem::path& ModContext::get_mod_path(size_t index) const {
    return opened_mods[index].manifest.mod_root_path;
}

const Version& ModContext::get_mod_version(size_t index) const { return opened_mods[index].manifest.version; }

// The key is the last component of the mod's path, extension included. An unknown name gives an
// empty string.
std::string ModContext::get_mod_id_by_file_name(const std::string& file_name) const {
    auto it = mod_index_by_file_name.find(file_name);
    return it == mod_index_by_file_name.end() ? std::string() : opened_mods[it->second].manifest.mod_id;
}

std::filesystem::path ModContext::get_mod_path_by_id(const std::string& mod_id) const {
    const ModEntry* mod = find_mod(mod_id);
    return mod != nullptr ? mod->manifest.mod_root_path : std::filesystem::path();
}

namespace {

// The values are matched to the fields of ModDetails by position, so a change in the order of its
// fields must be repeated here.
ModDetails details_of(const ModEntry& mod) {
    const ModManifest& m = mod.manifest;
    return ModDetails{m.mod_id,  m.display_name, m.description,           m.short_description,  m.version,
                      m.authors, m.dependencies, mod.runtime_toggleable, m.enabled_by_default, m.custom_gamemode};
}

} // namespace

std::optional<ModDetails> ModContext::get_mod_details(const std::string& mod_id) const {
    const ModEntry* mod = find_mod(mod_id);
    return mod != nullptr ? std::optional(details_of(*mod)) : std::nullopt;
}

// An empty game id means the mods of all games, while an unregistered one gives an empty list. The
// result follows mod_order, not the order of opening.
std::vector<ModDetails> ModContext::get_all_mod_details(const std::string& mod_game_id) const {
    std::optional<GameIndex> game;
    if (!mod_game_id.empty()) {
        game = find_game(mod_game_id);
        if (!game) {
            return {};
        }
    }
    std::vector<ModDetails> result;
    for (size_t index : mod_order) {
        const ModEntry& mod = opened_mods[index];
        if (!game || std::find(mod.game_indices.begin(), mod.game_indices.end(), *game) != mod.game_indices.end()) {
            result.push_back(details_of(mod));
        }
    }
    return result;
}

// An import_index past the end gives two empty strings, but the mod index itself must be valid.
std::pair<std::string, std::string> ModContext::get_mod_import(size_t index, size_t import_index) const {
    const Transmute::Context& context = *opened_mods[index].recompiler_context;
    if (import_index >= context.imports.size()) {
        return {};
    }
    const Transmute::ImportSymbol& import = context.imports[import_index];
    // An import whose dependency index has no name still returns its own name, with an empty
    // dependency.
    const std::string dependency = import.dependency_index < context.dependency_names.size()
                                       ? context.dependency_names[import.dependency_index]
                                       : std::string();
    return {dependency, import.name};
}

const std::vector<uint8_t>& ModContext::get_mod_thumbnail(const std::string& mod_id) const {
    const ModEntry* mod = find_mod(mod_id);
    return mod != nullptr ? mod->thumbnail : empty_thumbnail;
}

// Returns a copy, since a reference would be read after the lock is released.
std::string ModContext::get_latest_game_mode() const {
    std::lock_guard lock(mods_mutex);
    return latest_game_mode;
}

void ModContext::set_latest_game_mode(const std::string& mode) {
    {
        std::lock_guard lock(mods_mutex);
        latest_game_mode = mode;
    }
    // The message does not carry the mode, and it is queued once mods_mutex has been released.
    queue_save(ModConfigSetLatestGamemode{});
}

} // namespace recomp::mods
