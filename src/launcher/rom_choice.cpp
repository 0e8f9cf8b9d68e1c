/*
 * Matches a ROM file against the table of releases, picks among the releases that already have a
 * stored copy, and words the outcome for the user. A file goes through select_rom_for_versions,
 * whose RomChoice then feeds the status line and the longer report for standard error. The
 * releases handed out are pointers into the global table, so callers own nothing and may compare
 * them by address. Whether a copy is stored is asked of the runtime on each call and not
 * remembered here.
 */
#include "launcher/rom_choice.hpp"

namespace vlm {
namespace {

bool stored(const VersionRecord& r) { return recomp::is_rom_valid(r.game_id); }

// Cartridges hold a whole number of MiB, so a dump of another size with this game's header was
// cut short or spoilt on its way: a file that someone may simply dump again.
std::string size_note(const std::filesystem::path& path) {
    constexpr uint64_t mib = uint64_t{1} << 20;
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // The error is tested first, because file_size then returns a huge value that says nothing
    // about the file. 12582912 bytes are exactly 12 MiB and give no note, 12582000 bytes give one,
    // and an empty file gives none.
    if (ec || size % mib == 0) {
        return {};
    }
    return "The file has " + std::to_string(size) +
           " bytes, not a whole number of MiB as every cartridge ROM has: it looks trimmed or damaged. Dump the "
           "cartridge again, or use another copy.";
}

} // namespace

RomChoice select_rom_for_versions(const std::filesystem::path& path) {
    RomChoice choice;
    for (const VersionRecord& r : releases) {
        const int code = static_cast<int>(recomp::select_rom(path, r.game_id));
        // Code 3 means a different game. It is skipped so that it cannot hide a more telling
        // answer from another release; when all of them say 3, the default in RomChoice stands.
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
    // Looks at the code left after the loop, so the reason belongs to the refusal that is
    // reported.
    if (choice.code == static_cast<int>(recomp::RomSelectResult::unreadable)) {
        choice.problem = recomp::rom_file_problem(path);
    }
    if (choice.code == static_cast<int>(recomp::RomSelectResult::other_revision)) {
        choice.note = size_note(path);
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
        // Kept as the fallback for settings that name no version, or one whose copy is not stored.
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
    // The subtraction gives an index only if current points into releases; a pointer to a copy of
    // a record would break it.
    const size_t i = static_cast<size_t>(current - releases.data());
    // Starts one past current and ends on current itself: with three releases and i = 2, it tries
    // 0, 1 and 2. So a sole stored release is its own successor.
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

// The release matters only for code 0 and may be null for the others.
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
    case 7: {
        const std::filesystem::path folder = recomp::get_data_folder();
        // An empty path cannot be named in the message, so this case gets its own text.
        if (folder.empty()) {
            return "That ROM is right, but there is no data folder to copy it into: VLM_DATA_DIR is set but empty.";
        }
        return "That ROM is right, but it could not be copied into the data folder " + folder.string() + ".";
    }
    default:
        return "Could not use that ROM.";
    }
}

std::string rom_refusal_report(const RomChoice& choice, const std::filesystem::path& path) {
    std::string line = "ROM rejected: " + rom_status_line(choice.code, choice.release) + " (" + path.string();
    if (!choice.problem.empty()) {
        line += ": " + choice.problem;
    }
    line += ")";
    return choice.note.empty() ? line : line + "\n" + choice.note;
}

} // namespace vlm
