/*
 * Reads and writes preset files as JSON text. On the way in, the file is read under a size limit
 * and parsed under a depth limit; on the way out, the presets are checked for non-finite numbers
 * before the file is replaced atomically. Failures to open, parse or save are printed to stderr
 * and returned as false. parsePresetText throws instead, and readPresetFile turns that into a
 * printed message.
 */
#include "tessera/tools/preset_library.hpp"

#include "atomic_files/atomic_file.hpp"
#include "regular_files/regular_file.hpp"
#include "velmora/json_text.hpp"

#include <cmath>
#include <stdexcept>

namespace Tessera {

namespace {

constexpr const char* presetFileTooLarge = "the file is larger than 64 MiB";

// Searches depth first and returns a pointer into the caller's value, or null if every float is
// finite. Integers, strings and other plain values pass.
const nlohmann::json* firstNonFinite(const nlohmann::json& value) {
    if (value.is_number_float()) return std::isfinite(value.get<double>()) ? nullptr : &value;
    if (value.is_structured()) {
        for (const nlohmann::json& child : value) {
            if (const nlohmann::json* found = firstNonFinite(child)) return found;
        }
    }
    return nullptr;
}

} // namespace

nlohmann::json parsePresetText(std::string_view text) {
    // Repeated here because text can reach this function without going through readPresetFile and
    // its limit.
    if (text.size() > presetFileMaxBytes) throw std::runtime_error(presetFileTooLarge);
    // The callback sees each container open at the depth of its parent.
    auto limitDepth = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        // The outermost container opens at depth 0, so with a limit of 64 the levels at depths 0
        // to 63 pass and the 65th, at depth 64, is refused.
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= presetFileMaxDepth) {
            // Throwing stops the parse. Returning false would only drop this value and carry on
            // through the rest of the text.
            throw std::runtime_error("the JSON text is nested deeper than 64 levels");
        }
        return true;
    };
    return nlohmann::json::parse(text.begin(), text.end(), limitDepth);
}

void reportPresetFileError(const std::filesystem::path& path, const char* what) {
    std::fprintf(stderr, "Unable to read presets from %s: %s\n", path.string().c_str(), what);
}

// root is replaced only on success; when this returns false for a bad file, it keeps its earlier
// content.
bool readPresetFile(const std::filesystem::path& path, nlohmann::json& root) {
    // Picked in a file dialog, so anything may be named: a FIFO or a device must not hang the
    // tools, nor a huge file be read into memory.
    std::string text;
    const vlm::FileRead read = vlm::read_regular_file(path, presetFileMaxBytes, text);
    switch (read.problem) {
    case vlm::FileProblem::none:
        break;
    case vlm::FileProblem::missing:
    case vlm::FileProblem::unreadable:
        // The line every tool prints, then why.
        std::fprintf(stderr, "Unable to open file at %s.\n", path.string().c_str());
        reportPresetFileError(path, ("the file " + vlm::describe_file_problem(read, presetFileMaxBytes)).c_str());
        return false;
    case vlm::FileProblem::too_large:
        reportPresetFileError(path, presetFileTooLarge);
        return false;
    case vlm::FileProblem::folder:
    case vlm::FileProblem::not_regular:
        reportPresetFileError(path, ("the file " + vlm::describe_file_problem(read, presetFileMaxBytes)).c_str());
        return false;
    }
    try {
        // Both the limits' exceptions and the JSON library's syntax errors derive from
        // std::exception, so one handler reports them all.
        root = parsePresetText(text);
    } catch (const std::exception& e) {
        reportPresetFileError(path, e.what());
        return false;
    }
    return true;
}

bool writePresetFile(const std::filesystem::path& path, const nlohmann::json& root) {
    // root is const, so operator[] may only be used on a key known to exist; contains has to come
    // first.
    if (root.is_object() && root.contains("presets")) {
        for (const nlohmann::json& element : root["presets"]) {
            // JSON has no notation for NaN or infinity. The check runs before anything is written,
            // so a refused save leaves the existing file as it was.
            if (firstNonFinite(element) != nullptr) {
                std::fprintf(stderr, "Unable to save file to %s: preset \"%s\" holds a number that is not finite.\n",
                             path.string().c_str(), element.value("name", std::string()).c_str());
                return false;
            }
        }
    }
    vlm::FileWriteResult written = vlm::write_file_atomic(path, vlm::dump_json(root) + "\n");
    if (!written.ok) {
        std::fprintf(stderr, "Unable to save file to %s: %s.\n", path.string().c_str(), written.error.c_str());
        return false;
    }
    return true;
}

} // namespace Tessera
