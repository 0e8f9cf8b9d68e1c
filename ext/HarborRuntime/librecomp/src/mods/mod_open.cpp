// Opening one mod: its manifest (or a default one), the id and game checks, the content it
// carries, its stored configuration and its thumbnail.
#include <algorithm>
#include <system_error>

#include "librecomp/mods/mod_context.hpp"

namespace recomp::mods {
namespace {

// A container that does not need "mod.json" stands for a mod of every game, named after its file.
void make_default_manifest(ModManifest& manifest, const std::map<std::string, GameIndex>& games) {
    // Only the path and the file handle are carried over; every other field starts from its
    // default, whatever the caller's manifest held.
    ModManifest fresh;
    fresh.mod_root_path = std::move(manifest.mod_root_path);
    fresh.file_handle = std::move(manifest.file_handle);
    for (const auto& [game_id, index] : games) {
        fresh.mod_game_ids.push_back(game_id);
    }
    // Taken from fresh, since the path has just been moved out of manifest. Only the last
    // extension is dropped: "pack.v1.zip" gives the id "pack.v1".
    fresh.mod_id = fresh.mod_root_path.stem().string();
    fresh.display_name = fresh.mod_id;
    fresh.authors = {"Unknown"};
    fresh.minimum_recomp_version = Version{0, 0, 0, {}};
    fresh.version = Version{0, 0, 0, {}};
    fresh.enabled_by_default = true;
    fresh.custom_gamemode = false;
    manifest = std::move(fresh);
}

// The DDS image wins when both are present. A mod without either is no error and simply gets an
// empty thumbnail.
std::vector<uint8_t> read_thumbnail(const ModFileHandle& files) {
    bool exists = false;
    std::vector<uint8_t> bytes = files.read_file("thumb.dds", exists);
    if (!exists) {
        bytes = files.read_file("thumb.png", exists);
    }
    return exists ? bytes : std::vector<uint8_t>();
}

} // namespace

ModOpenError ModContext::open_mod_from_path(const std::filesystem::path& path, std::string& error_param,
                                            const std::vector<ModContentTypeId>& content_type_ids,
                                            bool needs_manifest) {
    error_param.clear();
    std::error_code ec;
    // The form with an error code does not throw on a path that cannot be examined; such a path is
    // reported as a missing mod. Links are followed, so one to a folder opens as a folder.
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(st)) {
        return ModOpenError::ModDoesNotExist;
    }
    if (!std::filesystem::is_regular_file(st) && !std::filesystem::is_directory(st)) {
        return ModOpenError::NotAFileOrFolder;
    }
    return open_mod_file_or_folder(path, std::filesystem::is_directory(st), error_param, content_type_ids,
                                   needs_manifest);
}

ModOpenError ModContext::open_mod_file_or_folder(const std::filesystem::path& path, bool is_folder,
                                                 std::string& error_param,
                                                 const std::vector<ModContentTypeId>& content_type_ids,
                                                 bool needs_manifest) {
    error_param.clear();
    ModManifest manifest;
    manifest.mod_root_path = path;
    ModOpenError error = ModOpenError::Good;
    if (is_folder) {
        manifest.file_handle = std::make_unique<LooseModFileHandle>(path, error);
    } else {
        manifest.file_handle = std::make_unique<ZipModFileHandle>(path, error);
    }
    // The handles report a failed opening through error, not by an exception, so this must be
    // checked before open_mod reads from the handle.
    if (error != ModOpenError::Good) {
        return error;
    }
    return open_mod(manifest, error_param, content_type_ids, needs_manifest);
}

ModOpenError ModContext::open_mod_from_memory(const void* data, size_t size, std::string& error_param,
                                              const std::vector<ModContentTypeId>& content_type_ids,
                                              bool needs_manifest) {
    ModManifest manifest;
    ModOpenError error = ModOpenError::Good;
    // There is no path here, so mod_root_path stays empty. Whatever the archive reader reports,
    // the caller is told of an invalid zip file.
    manifest.file_handle = std::make_unique<ZipModFileHandle>(data, size, error);
    if (error != ModOpenError::Good) {
        return ModOpenError::InvalidZipFile;
    }
    return open_mod(manifest, error_param, content_type_ids, needs_manifest);
}

// The common end of every way to open a mod. The manifest must arrive with a working file_handle.
// The mod joins the opened ones only in the last step, after all checks; on failure error_param
// may name the id, game or reason at fault.
ModOpenError ModContext::open_mod(ModManifest& manifest, std::string& error_param,
                                  const std::vector<ModContentTypeId>& content_type_ids, bool needs_manifest) {
    recomp::config::Config config;
    bool has_manifest = false;
    std::string refusal;
    const std::vector<uint8_t> manifest_data = manifest.file_handle->read_file("mod.json", has_manifest, refusal);
    if (has_manifest) {
        ModOpenError error = parse_manifest(manifest, manifest_data, error_param, config);
        if (error != ModOpenError::Good) {
            return error;
        }
    } else if (!refusal.empty()) {
        // There but refused: say why rather than call it missing.
        error_param = std::move(refusal);
        return ModOpenError::FileReadError;
    } else if (needs_manifest) {
        return ModOpenError::MissingManifest;
    } else {
        make_default_manifest(manifest, mod_game_ids);
        // The id names the mod's configuration file and save folder, so a file name such as
        // "..pack" (id ".") is refused like such an id in a manifest.
        if (!is_single_file_name(manifest.mod_id)) {
            error_param = "id";
            return ModOpenError::InvalidFileNameInManifest;
        }
    }

    // Inserting and testing are one step, so the first mod with an id keeps it. The id is taken
    // before the games are checked, so a mod refused for its game still holds its id.
    if (!seen_mod_ids.insert(manifest.mod_id).second) {
        error_param = manifest.mod_id;
        return ModOpenError::DuplicateMod;
    }
    std::vector<GameIndex> game_indices;
    for (const std::string& game_id : manifest.mod_game_ids) {
        std::optional<GameIndex> game = find_game(game_id);
        // One unknown game is enough to refuse the whole mod, even if the others are known.
        if (!game) {
            error_param = game_id;
            return ModOpenError::WrongGame;
        }
        game_indices.push_back(*game);
    }

    std::vector<ModContentTypeId> candidates = content_type_ids;
    // An empty list from the caller means that every registered content type may apply.
    if (candidates.empty()) {
        for (ModContentTypeId id = 0; id < content_types.size(); id++) {
            candidates.push_back(id);
        }
    }
    // A type is kept only if the mod holds the file that marks it, so a mod may end up with
    // several types or with none.
    std::erase_if(candidates,
                  [&](ModContentTypeId id) { return !manifest.file_handle->file_exists(content_types[id].file_name); });

    // The configuration gets its id and version before its stored values are read.
    config.set_id(manifest.mod_id);
    config.set_mod_version(manifest.version.to_string());
    parse_mod_config_storage(manifest.mod_id, config);
    // Must come before the manifest is moved away below, as the images are read through its file
    // handle.
    std::vector<uint8_t> thumbnail = read_thumbnail(*manifest.file_handle);

    add_opened_mod(std::move(manifest), std::move(config), std::move(game_indices), std::move(candidates),
                   std::move(thumbnail));
    return ModOpenError::Good;
}

} // namespace recomp::mods
