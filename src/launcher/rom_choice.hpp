#pragma once
// Which release the launcher offers: identifying a file the user names against the three
// releases, and picking among the copies already stored.
#include <filesystem>
#include <string>

#include "launcher/settings.hpp"
#include "librecomp/game.hpp"
#include "librecomp/releases.hpp"

namespace vlm {

struct RomChoice {
    const VersionRecord* release = nullptr; // null when no release accepted the file
    int code = 3;                           // the runtime's selection result
    std::string problem;                    // code 1: why the file cannot be read ("empty", "a folder", ...)
    // Code 5: a line of its own after the refusal, for a file whose size no cartridge has.
    std::string note;
};

// Tries the releases in record order; the code of the last one that answered neither 0 nor 3 wins.
RomChoice select_rom_for_versions(const std::filesystem::path& path);

// The stored release named by the settings' version, else the first stored one, else null.
const VersionRecord* find_stored_version(const LauncherSettings& settings);

// The next release after `current` in record order that has a stored copy, wrapping round.
const VersionRecord* next_stored_version(const VersionRecord* current);

// How many releases have a valid stored copy.
int stored_version_count();

// The launcher's status line for a selection result.
std::string rom_status_line(int code, const VersionRecord* release);

// The line standard error gets for a refused file: the status line, the path and, for a file that
// cannot be read, why ("ROM rejected: Could not open that file. (x.z64: empty)"); then the note,
// when there is one, on a line of its own.
std::string rom_refusal_report(const RomChoice& choice, const std::filesystem::path& path);

} // namespace vlm
