/*
 * Writes versions as text and reads them back, leaving the grammar to the project version parser.
 */
#include "librecomp/version.hpp"

#include "librecomp/game.hpp"

namespace recomp {

std::string Version::to_string() const {
    // The suffix follows without a separator, so 1, 2, 3 and "-beta" give "1.2.3-beta".
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch) + suffix;
}

// The runtime reads its own version with the same grammar.
bool Version::from_string(const std::string& text, Version& out) {
    ProjectVersion parsed;
    if (!parse_project_version(text, parsed)) {
        // On failure out keeps its old value.
        return false;
    }
    out = Version{parsed.major, parsed.minor, parsed.patch, std::move(parsed.suffix)};
    return true;
}

Version get_project_version() {
    ProjectVersion v = project_version();
    return Version{v.major, v.minor, v.patch, std::move(v.suffix)};
}

} // namespace recomp
