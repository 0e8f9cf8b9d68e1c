/*
 * Reads the bytes of a mod.json into a ModManifest and a configuration schema, and supplies the
 * texts of the opening errors. parse_manifest parses the bytes and then runs a fixed list of steps
 * through a ManifestReader; the first step that does not return Good ends the reading with its
 * code. Fields read before that point stay written, so the manifest is complete only when Good
 * comes back. Names that later become file names are checked here, by is_single_file_name.
 */
#include "librecomp/mods/manifest.hpp"

#include <nlohmann/json.hpp>

#include "config_schema.hpp"

namespace recomp::mods {
namespace {

using nlohmann::json;

struct ErrorText {
    ModOpenError code;
    const char* text;
};

// Searched by code and not by position, so the entries may stand in any order. A code without an
// entry gets the numbered fallback text of error_to_string.
constexpr ErrorText error_texts[] = {
    {ModOpenError::Good, "Good"},
    {ModOpenError::ModDoesNotExist, "Mod does not exist"},
    {ModOpenError::NotAFileOrFolder, "Mod is not a file or folder"},
    {ModOpenError::FileReadError, "Error reading mod file(s)"},
    {ModOpenError::InvalidZipFile, "Mod is an invalid zip file"},
    {ModOpenError::MissingManifest, "Mod is missing a mod.json"},
    {ModOpenError::ManifestParseFailed, "Failed to parse mod's mod.json"},
    {ModOpenError::InvalidManifestSchema, "Mod's mod.json has an invalid schema"},
    {ModOpenError::IncorrectManifestFieldType, "Incorrect type for field in mod.json"},
    {ModOpenError::MissingConfigSchemaField, "Missing required field in config schema in mod.json"},
    {ModOpenError::IncorrectConfigSchemaType, "Incorrect type for field in config schema in mod.json"},
    {ModOpenError::InvalidConfigSchemaDefault, "Invalid default for option in config schema in mod.json"},
    {ModOpenError::InvalidVersionString, "Invalid version string in mod.json"},
    {ModOpenError::InvalidMinimumRecompVersionString, "Invalid minimum recomp version string in mod.json"},
    {ModOpenError::InvalidDependencyString, "Invalid dependency string in mod.json"},
    {ModOpenError::MissingManifestField, "Missing required field in mod.json"},
    {ModOpenError::DuplicateMod, "Duplicate mod found"},
    {ModOpenError::WrongGame, "Mod is for a different game"},
    {ModOpenError::InvalidDisableOptionDependency, "Invalid disable option dependency in mod.json"},
    {ModOpenError::InvalidHiddenOptionDependency, "Invalid hidden option dependency in mod.json"},
    {ModOpenError::DuplicateEnumStrings,
     "Duplicate enum strings found in mod.json (enum strings are case insensitive)"},
    {ModOpenError::InvalidFileNameInManifest,
     "Name in mod.json is not a plain file name (no folders, \"..\" or separators)"},
};

// Spelled out as ASCII ranges, so the locale has no influence. "my_mod2" passes; "2mod", "my-mod"
// and the empty string do not.
bool is_identifier(const std::string& id) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (id.empty() || !letter(id[0])) {
        return false;
    }
    for (char c : id) {
        if (!letter(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

// "*" stands for the runtime's own exports and "." for the mod itself in symbol files.
bool is_dependency_id(const std::string& id) {
    return id == "*" || id == "." || is_identifier(id);
}

// The manifest reader: every step returns Good or the code that ends the reading, with
// error_param set.
class ManifestReader {
public:
    // Both arguments are kept as references, so the document and the error string must outlive the
    // reader.
    ManifestReader(const json& doc, std::string& error_param) : doc_(doc), error_param_(error_param) {}

    // Hands the code back so that a step can set the parameter and return in one statement.
    ModOpenError fail(ModOpenError code, const std::string& param) {
        error_param_ = param;
        return code;
    }

    // Finds a member of one type. Returns Good with `value` null when an optional member is
    // absent.
    template <typename Check>
    ModOpenError member(const char* key, bool required, Check is_type, const json*& value) {
        // The document must be an object here, which parse_manifest checks before it builds the
        // reader.
        auto it = doc_.find(key);
        value = nullptr;
        if (it == doc_.end()) {
            return required ? fail(ModOpenError::MissingManifestField, key) : ModOpenError::Good;
        }
        // A member that is present but null fails this check too, even when it is optional: null
        // does not count as absent.
        if (!is_type(*it)) {
            return fail(ModOpenError::IncorrectManifestFieldType, key);
        }
        value = &*it;
        return ModOpenError::Good;
    }

    // When the member is absent or of the wrong type, `out` keeps what it held before.
    ModOpenError string(const char* key, bool required, std::string& out) {
        const json* value = nullptr;
        ModOpenError err = member(key, required, [](const json& j) { return j.is_string(); }, value);
        if (value != nullptr) {
            out = value->get<std::string>();
        }
        return err;
    }

    ModOpenError boolean(const char* key, bool& out, bool fallback) {
        const json* value = nullptr;
        ModOpenError err = member(key, false, [](const json& j) { return j.is_boolean(); }, value);
        // An absent member gives the fallback and Good. A wrong type also stores the fallback, but
        // the error code still ends the reading.
        out = value != nullptr ? value->get<bool>() : fallback;
        return err;
    }

    ModOpenError strings(const char* key, bool required, std::vector<std::string>& out) {
        const json* value = nullptr;
        ModOpenError err = member(key, required, [](const json& j) { return j.is_array(); }, value);
        // A null value covers two cases: an absent optional member, where err is Good and `out`
        // stays as it was, and a failure, where err holds the code.
        if (value == nullptr) {
            return err;
        }
        return read_string_array(*value, out) ? ModOpenError::Good : fail(ModOpenError::IncorrectManifestFieldType, key);
    }

    // The member is required. A missing or mistyped one reports the key, while a text that does
    // not parse reports the text itself, under the code the caller chose for that field.
    ModOpenError version(const char* key, ModOpenError invalid_code, Version& out) {
        std::string text;
        ModOpenError err = string(key, true, text);
        if (err != ModOpenError::Good) {
            return err;
        }
        return Version::from_string(text, out) ? ModOpenError::Good : fail(invalid_code, text);
    }

    // Called once for the required and once for the optional list, and both append to the same
    // vector. With "a" and "b" required and "a" optional, the list holds three entries and the map
    // sends "a" to 0 and "b" to 1.
    ModOpenError dependencies(const char* key, bool optional, ModManifest& manifest) {
        std::vector<std::string> texts;
        ModOpenError err = strings(key, false, texts);
        if (err != ModOpenError::Good) {
            return err;
        }
        for (const std::string& text : texts) {
            Dependency dep;
            if (!parse_dependency(text, dep)) {
                return fail(ModOpenError::InvalidDependencyString, text);
            }
            dep.optional = optional;
            // The first entry of an id owns the map entry; later ones stay in the list only.
            manifest.dependencies_by_id.emplace(dep.mod_id, manifest.dependencies.size());
            // This has to follow the map entry: the move takes mod_id out of dep, and the size
            // before the push is the index this dependency receives.
            manifest.dependencies.push_back(std::move(dep));
        }
        return ModOpenError::Good;
    }

    ModOpenError native_libraries(ModManifest& manifest) {
        const json* value = nullptr;
        ModOpenError err = member("native_libraries", false, [](const json& j) { return j.is_object(); }, value);
        if (value == nullptr) {
            return err;
        }
        // Members come in byte order of their keys.
        for (const auto& [name, exports] : value->items()) {
            NativeLibraryManifest lib{name, {}};
            // member() has checked only the outer object, so this call also refuses a value that
            // is not an array, such as a single string.
            if (!read_string_array(exports, lib.exports)) {
                return fail(ModOpenError::IncorrectManifestFieldType, "native_libraries");
            }
            // The name becomes "<name>.so" beside the mod.
            if (!is_single_file_name(name)) {
                return fail(ModOpenError::InvalidFileNameInManifest, "native_libraries");
            }
            // Reached only after both checks, so a refused library is not added; those accepted
            // before it remain in the manifest.
            manifest.native_libraries.push_back(std::move(lib));
        }
        return ModOpenError::Good;
    }

    ModOpenError config_schema(recomp::config::Config& config) {
        const json* value = nullptr;
        ModOpenError err = member("config_schema", false, [](const json& j) { return j.is_object(); }, value);
        if (value == nullptr) {
            return err;
        }
        // The schema parser reports its own codes and receives error_param_ directly, so its
        // result is passed on without going through fail().
        return parse_config_schema(*value, config, error_param_);
    }

private:
    static bool read_string_array(const json& array, std::vector<std::string>& out) {
        if (!array.is_array()) {
            return false;
        }
        // Collected in a local vector so that `out` changes only when every element is a string;
        // ["a", 1] leaves it untouched. An empty array is accepted and empties `out`.
        std::vector<std::string> result;
        for (const json& element : array) {
            if (!element.is_string()) {
                return false;
            }
            result.push_back(element.get<std::string>());
        }
        out = std::move(result);
        return true;
    }

    const json& doc_;
    std::string& error_param_;
};

} // namespace

// Takes the first entry whose code matches and falls back to the number for a code that is not in
// the table.
std::string error_to_string(ModOpenError error) {
    for (const ErrorText& e : error_texts) {
        if (e.code == error) {
            return e.text;
        }
    }
    return "Unknown mod opening error: " + std::to_string(static_cast<int32_t>(error));
}

// Separators of both styles are refused on every platform. The explicit length 3 keeps the NUL
// character in the search set; without it the set would end before the NUL. "a..b" is accepted,
// since only the exact names "." and ".." are special.
bool is_single_file_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool parse_dependency(const std::string& text, Dependency& out) {
    if (text.empty()) {
        return false;
    }
    size_t colon = text.find(':');
    // Without a colon the position is npos and substr takes the whole text as the id.
    // "mod_a:1.2.0" splits into "mod_a" and "1.2.0".
    std::string id = text.substr(0, colon);
    // An entry without a version keeps 0.0.0.
    Version version{0, 0, 0, {}};
    if (!is_dependency_id(id) || (colon != std::string::npos && !Version::from_string(text.substr(colon + 1), version))) {
        return false;
    }
    // `out` is written only after the id and the version have both passed, and its `optional` flag
    // is left to the caller.
    out.mod_id = std::move(id);
    out.version = std::move(version);
    return true;
}

ModOpenError parse_manifest(ModManifest& manifest, const std::vector<uint8_t>& manifest_data,
                            std::string& error_param, recomp::config::Config& config) {
    // The flags turn off exceptions and comments, so malformed input comes back as a discarded
    // value. Neither this failure nor a root that is not an object sets error_param.
    json doc = json::parse(manifest_data.begin(), manifest_data.end(), nullptr, false, false);
    if (doc.is_discarded()) {
        return ModOpenError::ManifestParseFailed;
    }
    // On a root of another type the lookups would find nothing, and the result would be a missing
    // "game_id" instead of a schema error.
    if (!doc.is_object()) {
        return ModOpenError::InvalidManifestSchema;
    }
    ManifestReader r(doc, error_param);
    std::string game_id;
    // The order decides which error is reported when several fields are wrong: a missing "id"
    // hides an invalid "version". The lambdas capture local variables by reference, so they must
    // not outlive this call.
    const std::function<ModOpenError()> steps[] = {
        [&] {
            ModOpenError err = r.string("game_id", true, game_id);
            if (err == ModOpenError::Good) {
                manifest.mod_game_ids.push_back(game_id);
            }
            return err;
        },
        [&] {
            ModOpenError err = r.string("id", true, manifest.mod_id);
            // The id names the mod's configuration file and its save folder.
            if (err == ModOpenError::Good && !is_single_file_name(manifest.mod_id)) {
                return r.fail(ModOpenError::InvalidFileNameInManifest, "id");
            }
            return err;
        },
        [&] { return r.string("display_name", true, manifest.display_name); },
        [&] { return r.string("description", false, manifest.description); },
        [&] { return r.string("short_description", false, manifest.short_description); },
        [&] { return r.version("version", ModOpenError::InvalidVersionString, manifest.version); },
        [&] { return r.strings("authors", true, manifest.authors); },
        [&] {
            return r.version("minimum_recomp_version", ModOpenError::InvalidMinimumRecompVersionString,
                             manifest.minimum_recomp_version);
        },
        [&] { return r.boolean("enabled_by_default", manifest.enabled_by_default, true); },
        [&] { return r.boolean("custom_gamemode", manifest.custom_gamemode, false); },
        [&] { return r.dependencies("dependencies", false, manifest); },
        [&] { return r.dependencies("optional_dependencies", true, manifest); },
        [&] { return r.native_libraries(manifest); },
        [&] { return r.config_schema(config); },
    };
    for (const auto& step : steps) {
        ModOpenError err = step();
        if (err != ModOpenError::Good) {
            return err;
        }
    }
    return ModOpenError::Good;
}

} // namespace recomp::mods
