#pragma once
// A mod is a zip archive or a folder with "mod.json" at its root. Every part of the mod system
// reads a mod's files through ModFileHandle; the manifest record keeps the handle for the mod's
// whole life.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "librecomp/mods/config.hpp"
#include "librecomp/version.hpp"

struct zip;

namespace recomp::mods {

enum class ModOpenError : int32_t {
    Good = 0,
    ModDoesNotExist = 1,
    NotAFileOrFolder = 2,
    FileReadError = 3,
    InvalidZipFile = 4,
    MissingManifest = 5,
    ManifestParseFailed = 6,
    InvalidManifestSchema = 7,
    IncorrectManifestFieldType = 8,
    MissingConfigSchemaField = 9,
    IncorrectConfigSchemaType = 10,
    InvalidConfigSchemaDefault = 11,
    InvalidVersionString = 12,
    InvalidMinimumRecompVersionString = 13,
    InvalidDependencyString = 14,
    MissingManifestField = 15,
    DuplicateMod = 16,
    WrongGame = 17,
    InvalidDisableOptionDependency = 18,
    InvalidHiddenOptionDependency = 19,
    DuplicateEnumStrings = 20,
    // A manifest string that later names a file or folder (the mod id, a native library) is not
    // a single plain name.
    InvalidFileNameInManifest = 21,
};

std::string error_to_string(ModOpenError error);

class ModFileHandle {
public:
    virtual ~ModFileHandle() = default;
    // The whole file at `filepath` ("/"-separated, relative to the mod's root). A missing file,
    // one that cannot be read, or one larger than its kind may be, gives `exists` false. For a
    // file that is there but gives no bytes, `refusal` says why: "<file> has N bytes, over the
    // limit of M bytes", "<file> is not a regular file", or just the file's name when it cannot
    // be read (damaged, encrypted); it is empty for a missing file.
    virtual std::vector<uint8_t> read_file(const std::string& filepath, bool& exists, std::string& refusal) const = 0;
    std::vector<uint8_t> read_file(const std::string& filepath, bool& exists) const {
        std::string refusal;
        return read_file(filepath, exists, refusal);
    }
    // Whether the mod has anything under that name other than a folder.
    virtual bool file_exists(const std::string& filepath) const = 0;
    // The stored (uncompressed) size of a file that exists; 0 for a missing one.
    virtual uint64_t file_size(const std::string& filepath) const = 0;
};

// The largest file of each kind a mod may carry; bigger entries are refused before anything is
// allocated for them.
size_t max_mod_file_size(const std::string& filepath);

class ZipModFileHandle final : public ModFileHandle {
public:
    ZipModFileHandle(const std::filesystem::path& path, ModOpenError& error);
    // The bytes are not copied and must outlive the handle.
    ZipModFileHandle(const void* data, size_t size, ModOpenError& error);
    ~ZipModFileHandle() override;
    ZipModFileHandle(const ZipModFileHandle&) = delete;
    ZipModFileHandle& operator=(const ZipModFileHandle&) = delete;

    using ModFileHandle::read_file;
    std::vector<uint8_t> read_file(const std::string& filepath, bool& exists, std::string& refusal) const override;
    bool file_exists(const std::string& filepath) const override;
    uint64_t file_size(const std::string& filepath) const override;

private:
    void open_buffer(const void* data, size_t size, ModOpenError& error);

    std::unique_ptr<uint8_t[]> held_; // the archive's bytes, when read whole
    uint64_t archive_size_ = 0;
    zip* archive_ = nullptr; // owns the archive file's stream once opened
};

class LooseModFileHandle final : public ModFileHandle {
public:
    LooseModFileHandle(const std::filesystem::path& path, ModOpenError& error);

    using ModFileHandle::read_file;
    std::vector<uint8_t> read_file(const std::string& filepath, bool& exists, std::string& refusal) const override;
    bool file_exists(const std::string& filepath) const override;
    uint64_t file_size(const std::string& filepath) const override;

private:
    std::filesystem::path root_path_;
};

struct Dependency {
    std::string mod_id;
    Version version; // 0.0.0 when the string names none
    bool optional = false;
};

struct NativeLibraryManifest {
    std::string name;
    std::vector<std::string> exports;
};

struct ModManifest {
    std::filesystem::path mod_root_path;
    std::vector<std::string> mod_game_ids;
    std::string mod_id;
    std::string display_name;
    std::string description;
    std::string short_description;
    std::vector<std::string> authors;
    std::vector<Dependency> dependencies;
    std::unordered_map<std::string, size_t> dependencies_by_id;
    Version minimum_recomp_version;
    Version version;
    bool enabled_by_default = false;
    bool custom_gamemode = false;
    std::vector<NativeLibraryManifest> native_libraries;
    std::unique_ptr<ModFileHandle> file_handle;
};

// Fills `manifest` and the mod's configuration from the bytes of "mod.json". On failure
// `error_param` names the key or value at fault, and the manifest keeps what was read so far.
ModOpenError parse_manifest(ModManifest& manifest, const std::vector<uint8_t>& manifest_data,
                            std::string& error_param, recomp::config::Config& config);

// "id" or "id:version"; on false `out` is left as it was.
bool parse_dependency(const std::string& text, Dependency& out);

// A name that may stand as one component of a path: not empty, not "." or "..", and without
// separators or NUL.
bool is_single_file_name(const std::string& name);

} // namespace recomp::mods
