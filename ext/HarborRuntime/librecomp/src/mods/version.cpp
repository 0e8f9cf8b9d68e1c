#include "librecomp/version.hpp"

#include <mutex>
#include <string_view>

namespace recomp {
namespace {

constexpr uint32_t max_component = 65535;

// Reads a run of decimal digits at the start of `text`; stops counting early so that a long run
// of leading zeros cannot overflow. Returns the number of digits taken (0: none).
size_t read_component(std::string_view text, uint32_t& value) {
    size_t n = 0;
    uint32_t v = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') {
        v = v * 10 + static_cast<uint32_t>(text[n] - '0');
        if (v > max_component) {
            return 0;
        }
        ++n;
    }
    value = v;
    return n;
}

bool read_whole_component(std::string_view text, uint32_t& value) {
    return !text.empty() && read_component(text, value) == text.size();
}

std::mutex project_version_mutex;
Version project_version;

} // namespace

std::string Version::to_string() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch) + suffix;
}

bool Version::from_string(const std::string& text, Version& out) {
    std::string_view s = text;
    size_t first = s.find('.');
    if (first == std::string_view::npos) {
        return false;
    }
    size_t second = s.find('.', first + 1);
    if (second == std::string_view::npos) {
        return false;
    }
    uint32_t major = 0, minor = 0, patch = 0;
    if (!read_whole_component(s.substr(0, first), major) ||
        !read_whole_component(s.substr(first + 1, second - first - 1), minor)) {
        return false;
    }
    std::string_view rest = s.substr(second + 1);
    size_t digits = read_component(rest, patch);
    if (digits == 0) {
        return false;
    }
    rest.remove_prefix(digits);
    if (!rest.empty() && rest.front() != '-' && rest.front() != '+') {
        return false;
    }
    out.major = static_cast<int32_t>(major);
    out.minor = static_cast<int32_t>(minor);
    out.patch = static_cast<int32_t>(patch);
    out.suffix = std::string(rest);
    return true;
}

Version get_project_version() {
    std::lock_guard lock(project_version_mutex);
    return project_version;
}

void set_project_version(const Version& version) {
    std::lock_guard lock(project_version_mutex);
    project_version = version;
}

} // namespace recomp
