#pragma once
// The program's start-up: where its data lives, what the command line asks for, and the session
// loop that runs the launcher and the runtime until the user quits.
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/settings.hpp"
#include "librecomp/env.hpp"
#include "librecomp/releases.hpp"
#include "net/session.hpp"
#include "solstice/renderer.hpp"

namespace vlm {

// VLM_DATA_DIR (even empty), $XDG_DATA_HOME/velmorarecomp, $HOME/.local/share/velmorarecomp, or
// velmorarecomp_data in the working directory.
std::filesystem::path resolve_data_folder();
// The same without VLM_DATA_DIR.
std::filesystem::path default_data_folder();

// Makes the data folder and its parents. Empty when the folder is there; otherwise the message
// naming the folder and the reason (for the empty path, the empty VLM_DATA_DIR), which start-up
// shows before anything else needs the folder, and in `status`, when given, the same in a few
// words for the launcher's status line.
std::string make_data_folder(const std::filesystem::path& data, std::string* status = nullptr);

struct StartOptions {
    bool launcher = true;
    net::NetplayConfig online;
    std::string traversal_server; // "host[:port]" from --broker or VLM_TRAVERSAL_SERVER
    std::vector<std::string> forwarded; // starts with the program name
    std::vector<std::string> rom_paths;
    // The option that switched the launcher off, for the message when no stored ROM can be used.
    std::string launcher_off_by;
    // Options neither the shell nor the runtime uses: not errors, but reported so that a typo is
    // seen.
    std::vector<std::string> unused;
    // The input delay the session will use when it is not the number --delay gave, and why.
    std::string delay_note;
    bool help = false;    // --help or -h: the usage text instead of a start
    bool version = false; // --version: the version instead of a start
};

// The shell's own options; everything else beginning with "-" is passed on to the runtime, and
// any other argument is a ROM path.
StartOptions parse_command_line(const std::vector<std::string>& args);

// One line naming the unused options; empty when there are none.
std::string unused_options_line(const StartOptions& options);

// An environment variable the program reads, with the words --help gives it. `setting`: one a
// player sets; otherwise a debugging aid.
struct EnvironmentSwitch {
    const char* name;
    const char* text;
    bool setting;
};
// Every VLM_ variable the program reads, in the order --help lists them.
const std::vector<EnvironmentSwitch>& environment_switches();

// "Velmora VERSION" and a line break.
std::string version_line();
// The version, the options and their values, the environment switches a user sets, and the data
// folder `data`.
std::string usage_text(const std::filesystem::path& data);

struct RomPathCheck {
    const VersionRecord* release = nullptr; // null when the last path was rejected
    std::string refusal;                    // the launcher's status line for that refusal
};
// Tries each ROM path in order; the last one decides. Each refusal is printed with its reason.
RomPathCheck check_rom_paths(const std::vector<std::string>& paths);

// The graphics configuration of one session pass, from the display switches (the environment
// over the launcher's choices).
solstice::renderer::GraphicsConfig graphics_config(const recomp::env::DisplaySwitches& display);

// The whole life of the program on the main thread; its exit status.
int run_program(const std::vector<std::string>& args);

} // namespace vlm
