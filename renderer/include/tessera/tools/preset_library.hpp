// A library of named presets of one kind, kept in name order and stored as one JSON file:
// {"presets": [{"name": ..., "enabled": ..., <the kind's keys>}, ...]}, or the single literal null
// when the library is empty. Library files come from outside: a file that is too large, too
// deeply nested, not JSON or of the wrong shape is reported on one line and changes nothing.
#pragma once

#include "tessera/util/preset.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace Tessera {

constexpr size_t presetFileMaxBytes = size_t(64) << 20;
constexpr int presetFileMaxDepth = 64;

// Parses library text within the limits above; throws the JSON library's errors, or
// std::runtime_error for text past the limits.
nlohmann::json parsePresetText(std::string_view text);
// Reads and parses a library file; prints the failure (with the file's path) and returns false.
bool readPresetFile(const std::filesystem::path& path, nlohmann::json& root);
// Writes the root atomically in the one JSON text form, followed by a newline. A number that is
// not finite is refused (naming its preset) rather than written as a null no reader takes back.
bool writePresetFile(const std::filesystem::path& path, const nlohmann::json& root);
void reportPresetFileError(const std::filesystem::path& path, const char* what);

template <typename Preset>
class PresetLibrary {
public:
    using Map = std::map<std::string, Preset>; // std::string orders by unsigned bytes
    Map presetMap;

    // Adds the presets of a library root to `presets`; the last element of a name wins and
    // elements without a name are skipped. Throws the JSON library's errors.
    static void readPresets(const nlohmann::json& root, Map& presets) {
        if (root.is_null()) return;
        const nlohmann::json& list = root.at("presets");
        if (list.is_null()) return;
        if (!list.is_array() && !list.is_object()) {
            throw std::runtime_error(std::string("\"presets\" is a ") + list.type_name() +
                                     ", not an array or an object");
        }
        for (const nlohmann::json& element : list) { // an object's values come in key order
            std::string name = element.value("name", std::string());
            if (name.empty()) continue;
            Preset preset;
            if (preset.readJson(element)) presets.insert_or_assign(std::move(name), std::move(preset));
        }
    }

    void readJson(const nlohmann::json& root) { readPresets(root, presetMap); }

    void writeJson(nlohmann::json& root) {
        for (auto& [name, preset] : presetMap) {
            nlohmann::json element = nlohmann::json::object();
            element["name"] = name;
            preset.writeJson(element);
            root["presets"].push_back(std::move(element));
        }
    }

    // Replaces the presets with the file's; a file that cannot be read leaves them as they were.
    bool load(const std::filesystem::path& path) {
        nlohmann::json root;
        if (!readPresetFile(path, root)) return false;
        Map fresh;
        try {
            readPresets(root, fresh);
        } catch (const std::exception& e) {
            reportPresetFileError(path, e.what());
            return false;
        }
        presetMap.swap(fresh);
        return true;
    }

    bool save(const std::filesystem::path& path) {
        nlohmann::json root;
        writeJson(root);
        return writePresetFile(path, root);
    }
};

} // namespace Tessera
