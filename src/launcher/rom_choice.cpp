#include "launcher/rom_choice.hpp"

namespace vlm {
namespace {

bool stored(const VersionRecord& r) { return recomp::is_rom_valid(r.game_id); }

} // namespace

RomChoice select_rom_for_versions(const std::filesystem::path& path) {
    RomChoice choice;
    for (const VersionRecord& r : releases) {
        const int code = static_cast<int>(recomp::select_rom(path, r.game_id));
        if (code == 3) {
            continue;
        }
        choice.code = code;
        if (code == 0) {
            recomp::check_stored_roms();
            choice.release = &r;
            return choice;
        }
        // The file is this release's; the other releases would only call it another version.
        if (code == static_cast<int>(recomp::RomSelectResult::not_stored)) {
            return choice;
        }
    }
    if (choice.code == static_cast<int>(recomp::RomSelectResult::unreadable)) {
        choice.problem = recomp::rom_file_problem(path);
    }
    return choice;
}

const VersionRecord* find_stored_version(const LauncherSettings& settings) {
    const VersionRecord* first = nullptr;
    for (const VersionRecord& r : releases) {
        if (!stored(r)) {
            continue;
        }
        if (settings.version == r.short_id) {
            return &r;
        }
        if (first == nullptr) {
            first = &r;
        }
    }
    return first;
}

const VersionRecord* next_stored_version(const VersionRecord* current) {
    if (current == nullptr) {
        return nullptr;
    }
    const size_t i = static_cast<size_t>(current - releases.data());
    for (size_t k = 1; k <= releases.size(); k++) {
        const VersionRecord& r = releases[(i + k) % releases.size()];
        if (stored(r)) {
            return &r;
        }
    }
    return current;
}

int stored_version_count() {
    int n = 0;
    for (const VersionRecord& r : releases) {
        n += stored(r) ? 1 : 0;
    }
    return n;
}

std::string rom_status_line(int code, const VersionRecord* release) {
    switch (code) {
    case 0:
        return std::string("ROM accepted: ") + (release ? release->long_name : "") + ". Ready to play!";
    case 1:
        return "Could not open that file.";
    case 2:
        return "That file is not a cartridge ROM.";
    case 3:
        return "That is a different game. Select Velmora.";
    case 4:
        return "That game is not supported.";
    case 5: {
        std::string line = "That version of the game is not supported. Supported:";
        for (size_t i = 0; i < releases.size(); i++) {
            line += (i == 0 ? " " : ", ");
            line += releases[i].long_name;
        }
        return line + ".";
    }
    case 7:
        return "That ROM is right, but it could not be copied into the data folder " +
               recomp::get_data_folder().string() + ".";
    default:
        return "Could not use that ROM.";
    }
}

std::string rom_refusal_report(const RomChoice& choice, const std::filesystem::path& path) {
    std::string line = "ROM rejected: " + rom_status_line(choice.code, choice.release) + " (" + path.string();
    if (!choice.problem.empty()) {
        line += ": " + choice.problem;
    }
    return line + ")";
}

} // namespace vlm
