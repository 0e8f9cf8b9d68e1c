/*
 * Parses version strings of the form major.minor.patch with an optional suffix, and holds the
 * project's version and save type in runtime_state().project. The version is copied in and out
 * under a mutex, while the save type is a single atomic value. The three allowed-checks are pure
 * functions of the type passed to them.
 */
#include "librecomp/game.hpp"

#include <atomic>
#include <mutex>

#include "runtime_state.hpp"

namespace recomp {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A non-empty run of decimal digits whose value is at most 65535.
bool parse_component(std::string_view digits, uint16_t& out) {
    if (digits.empty()) {
        return false;
    }
    uint32_t v = 0;
    for (char c : digits) {
        if (!is_digit(c)) {
            return false;
        }
        v = v * 10 + static_cast<uint32_t>(c - '0');
        // Testing after each digit keeps v from wrapping: it is at most 65535 before a step, so at
        // most 655359 after it. Leading zeros pass, so "007" gives 7.
        if (v > 65535) {
            return false;
        }
    }
    out = static_cast<uint16_t>(v);
    return true;
}

} // namespace

// "1.2.3-rc1" has its dots at 1 and 3 and its patch digits end at 5, giving 1, 2, 3 and the suffix
// "-rc1". out is written only on success.
bool parse_project_version(std::string_view text, ProjectVersion& out) {
    const size_t dot1 = text.find('.');
    // Passing npos on lets the one test below catch both a missing first dot and a missing second.
    const size_t dot2 = dot1 == std::string_view::npos ? dot1 : text.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos) {
        return false;
    }
    ProjectVersion v;
    if (!parse_component(text.substr(0, dot1), v.major) ||
        !parse_component(text.substr(dot1 + 1, dot2 - dot1 - 1), v.minor)) {
        return false;
    }
    size_t end = dot2 + 1;
    while (end < text.size() && is_digit(text[end])) {
        end++;
    }
    // With no digit after the second dot the run is empty, which parse_component refuses.
    if (!parse_component(text.substr(dot2 + 1, end - dot2 - 1), v.patch)) {
        return false;
    }
    if (end < text.size()) {
        if (text[end] != '-' && text[end] != '+') {
            return false;
        }
        v.suffix = std::string(text.substr(end));
    }
    out = std::move(v);
    return true;
}

void set_project_version(const ProjectVersion& version) {
    Runtime::Project& project = runtime_state().project;
    std::lock_guard lock(project.mutex);
    project.version = version;
}

ProjectVersion project_version() {
    Runtime::Project& project = runtime_state().project;
    std::lock_guard lock(project.mutex);
    return project.version;
}

void set_save_type(SaveType type) { runtime_state().project.save_type.store(type); }
SaveType get_save_type() { return runtime_state().project.save_type.load(); }

// SaveType::all passes all three checks and SaveType::none passes none of them.
bool eeprom_allowed(SaveType type) {
    return type == SaveType::eeprom_4k || type == SaveType::eeprom_16k || type == SaveType::all;
}
bool sram_allowed(SaveType type) { return type == SaveType::sram || type == SaveType::all; }
bool flash_allowed(SaveType type) { return type == SaveType::flash || type == SaveType::all; }

} // namespace recomp
