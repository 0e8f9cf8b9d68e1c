/*
 * Turns the two load failure enumerations into texts. Both error_to_string overloads share one
 * table lookup in which the enumerator's number is the index, so the strings must stand in the
 * order of the enumerators. A number outside its table gives a fallback text that ends in that
 * number.
 */
#include "librecomp/mods/load_failures.hpp"

#include <array>
#include <iterator>

namespace recomp::mods {
namespace {

// Indexed by the enumeration's value.
constexpr std::array load_failure_texts = {
    "Good",
    "Invalid game",
    "Mod requires a newer version of this project",
    "Missing dependency",
    "Wrong dependency version",
    "Failed to load mod code",
    "ROM patch mod conflict",
    "Invalid ROM patch",
};

constexpr std::array code_load_failure_texts = {
    "Good",
    "Code mod loading internal error",
    "Mod has a symbol file but no binary file",
    "Mod has a binary file but no symbol file",
    "Failed to parse mod symbol file",
    "Dependency is present in mod symbols but not in the manifest",
    "Failed to load offline mod library",
    "Failed to load mod library",
    "Failed to find native export",
    "Failed to recompile mod",
    "Reference symbol does not exist",
    "Imported function not found",
    "Event for callback not found",
    "Function to be replaced does not exist",
    "Function hooks are currently unavailable in this project",
    "Function to be hooked does not exist",
    "Function is not hookable",
    "Failed to find replacement function",
    "Attempted to replace a function that's been patched by the base recomp",
    "Conflicts with other mod",
    "Duplicate exports in mod",
    "Offline recompiled mod has a function hooked by another mod",
    "Mod DLL does not specify an API version",
    "Mod DLL has an unsupported API version",
};
// The 24 texts cover the values 0 to 23, so an enumerator put in before ApiVersionUnsupported
// without a text stops the build. Only the count is checked: two swapped texts would still
// compile.
static_assert(code_load_failure_texts.size() == static_cast<size_t>(CodeLoadFailure::ApiVersionUnsupported) + 1);

template <typename Enum, size_t N>
std::string text_of(Enum error, const std::array<const char*, N>& texts, const char* unknown) {
    // The value is kept signed so that a negative one fails the range check instead of turning
    // into a huge index.
    const auto value = static_cast<int32_t>(error);
    if (value >= 0 && static_cast<size_t>(value) < N) {
        return texts[static_cast<size_t>(value)];
    }
    // The number follows the prefix directly, which is why both prefixes end in a space: -1 gives
    // "Unknown mod loading error -1".
    return unknown + std::to_string(value);
}

} // namespace

std::string error_to_string(LoadFailure error) {
    return text_of(error, load_failure_texts, "Unknown mod loading error ");
}

std::string error_to_string(CodeLoadFailure error) {
    return text_of(error, code_load_failure_texts, "Unknown code mod loading error ");
}

// The detail follows a bare colon, as in "Duplicate exports in mod:foo"; an empty step_detail adds
// no colon.
std::string code_load_failure_detail(CodeLoadFailure error, const std::string& step_detail) {
    std::string detail = error_to_string(error);
    if (!step_detail.empty()) {
        detail += ":" + step_detail;
    }
    return detail;
}

} // namespace recomp::mods
