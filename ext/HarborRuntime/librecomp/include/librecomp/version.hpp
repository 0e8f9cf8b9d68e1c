#pragma once
// Version numbers as mods, manifests and the project write them: major.minor.patch, each 0 to
// 65535, followed by an optional suffix that starts with "-" or "+".
#include <cstdint>
#include <string>

namespace recomp {

struct Version {
    // -1 marks a version that was never read (a default manifest writes as -1.-1.-1).
    int32_t major = -1;
    int32_t minor = -1;
    int32_t patch = -1;
    std::string suffix;

    std::string to_string() const;

    // On false `out` is left as it was.
    static bool from_string(const std::string& text, Version& out);
};

// The project version given to the runtime at start, in this form.
Version get_project_version();

} // namespace recomp
