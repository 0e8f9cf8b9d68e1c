#pragma once
// What the user chose in the launcher and what must survive to the next start ("launcher.ini").
#include <cstdint>
#include <filesystem>
#include <string>

namespace vlm {

struct LauncherSettings {
    bool fullscreen = false;
    bool widescreen = true;
    bool full_detail = true;
    bool player_shadows = true;
    std::string version;          // short id of the release played last ("us", "ende", "frit")
    uint32_t online_mode = 0;     // a vlm::net::NetplayMode value; never stored
    std::string room_words;       // last pass phrase received as host or typed as joiner
    std::string region = "EU";
    std::string broker_address = "127.0.0.1:9099"; // never stored
    // The traversal server ("host[:port]") the user named on the command line or in the
    // environment; none is built in. Never stored.
    std::string traversal_server;
};

constexpr const char* launcher_settings_file_name = "launcher.ini";
// The file is a few short lines; one larger than this is not read.
constexpr uint64_t max_launcher_settings_file_size = 64 * 1024;

// Defaults, overridden by what "launcher.ini" in the data folder holds. Never fails. A missing,
// unreadable or empty file gives the defaults quietly; one that is not a regular file (a FIFO, a
// device) or is over the size limit gives them too, with one line on standard error naming it.
LauncherSettings load_launcher_settings(const std::filesystem::path& data_folder);

// The file's text and what it reads as (defaults for what it does not hold).
LauncherSettings parse_launcher_settings(const std::string& text);
std::string launcher_settings_text(const LauncherSettings& settings);

// Replaces "launcher.ini" atomically. Returns false and fills `error` when it could not be written.
bool save_launcher_settings(const std::filesystem::path& data_folder, const LauncherSettings& settings,
                            std::string* error = nullptr);

} // namespace vlm
