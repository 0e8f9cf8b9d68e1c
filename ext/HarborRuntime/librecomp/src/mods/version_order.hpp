#pragma once
#include <tuple>

#include "librecomp/version.hpp"

namespace recomp::mods {

// Suffixes take no part in the comparison.
inline bool version_less(const Version& a, const Version& b) {
    return std::tie(a.major, a.minor, a.patch) < std::tie(b.major, b.minor, b.patch);
}

} // namespace recomp::mods
