#include "app/startup.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "gfx/tessera_context.hpp"
#include "launcher/launcher.hpp"
#include "launcher/rom_choice.hpp"
#include "librecomp/env.hpp"
#include "librecomp/error.hpp"
#include "librecomp/game.hpp"
#include "librecomp/rsp_task.hpp"
#include "librecomp/runtime.hpp"
#include "librecomp/sections.hpp"
#include "net/lockstep_clock.hpp"
#include "net/session.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "recomp_us/release_a.hpp"
#include "shell/audio_output.hpp"
#include "shell/host_input.hpp"
#include "shell/pak_images.hpp"
#include "shell/shell_state.hpp"
#include "shell/video_driver.hpp"
#include "shell/window.hpp"
#include "hooks/hooks.hpp"
#include "hooks/overlay_tracker.hpp"
#include "solstice/clock.hpp"
#include "solstice/graphics.hpp"
#include "solstice/run_state.hpp"
#include "solstice/video.hpp"

namespace vlm {
namespace {

// A whole decimal number, as a value the user typed; "abc" or "4x" is not one.
bool is_decimal(const std::string& text) {
    const size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

// An empty argument does not begin with "-", so it is a value (an empty room code, say), not a
// ROM path. A negative number after --delay is its value too: read as an option, it would be named
// unknown and the delay missing, where the user gave one the session can use.
bool takes_value(const std::vector<std::string>& args, size_t i) {
    if (i + 1 >= args.size()) {
        return false;
    }
    const std::string& next = args[i + 1];
    return !next.starts_with('-') || (args[i] == "--delay" && is_decimal(next));
}

// The input delay the session will use for the text after --delay, and why it is not the number
// given; empty when it is.
std::string input_delay_note(const std::string& given, int64_t read) {
    const int32_t used = net::session_input_delay(read);
    std::string why;
    if (!is_decimal(given)) {
        why = "\"" + given + "\" is not a number and reads as " + std::to_string(read);
    }
    if (used != read) {
        why += (why.empty() ? "" : "; ") + std::string("the delay lies in ") + std::to_string(net::min_input_delay) +
               "-" + std::to_string(net::max_input_delay);
    }
    if (why.empty()) {
        return {};
    }
    return "--delay " + given + ": the session uses an input delay of " + std::to_string(used) + " (" + why + ")";
}

// Options whose value cannot be left out: without one there is nothing to join, connect to, or set.
bool needs_value(const std::string& a) {
    return a == "--join" || a == "--join-direct" || a == "--broker" || a == "--delay";
}

// Options of the runtime's own parser: forwarded, and used there.
bool runtime_option(const std::string& a) { return a == "--game" || a == "--game-mode"; }

// The sentence for a start without the launcher that finds no stored ROM, for the option that
// switched the launcher off.
std::string no_stored_rom_message(const std::string& off_by, bool path_refused) {
    // The usual advice (pass the ROM path) is what the user just did.
    if (path_refused) {
        return "The ROM path given was refused, and no valid stored ROM can stand in for it.";
    }
    if (off_by == "--no-launcher") {
        return "No valid ROM stored; run without --no-launcher (or pass the ROM path) first.";
    }
    // The word after an online option is its value (a pass phrase, port or address), so a ROM path
    // there is not read as one.
    return "No valid ROM stored; pass the ROM path before " + off_by + ", or choose a ROM in the launcher first.";
}

// What the shell tells the lockstep exchange, and reads back, each input poll.
net::InputRecord to_record(const PackedInput& p) { return {p.buttons, p.x, p.y}; }

// Set when the online connection is found lost before anything else asked the run to end: only
// then does the program go back to the launcher. A quit asked for first (the window closed, the
// end of an online game both sides leave) stays a quit when the peer's leaving is judged a loss
// during the run's tear-down, five seconds after its goodbye.
std::atomic<bool> g_run_ended_by_loss{false};

bool connection_lost_first() {
    const bool lost = net::is_connection_lost();
    if (lost && !recomp::exit_requested()) {
        g_run_ended_by_loss = true;
    }
    return lost;
}

const OnlineInputLink& lockstep_link() {
    static const OnlineInputLink link{
        [](const PackedInput& local) {
            net::exchange_frame_inputs(to_record(local));
            // Timers of an online match fire here, after the same input frame on both peers, and
            // the audio thread's steps that the frame's time has reached run before it goes on.
            solstice::fire_due_timers();
            solstice::await_counted_steps();
        },
        [](int player) {
            uint16_t buttons = 0;
            float x = 0, y = 0;
            net::get_lockstep_input(player, buttons, x, y);
            ConsoleInput in{buttons, x, y};
            return pack_input(in);
        },
        connection_lost_first,
        [] { net::pace_video_interrupt(); },
    };
    return link;
}

const VersionRecord* stored_release_for(const LauncherSettings& settings) { return find_stored_version(settings); }

} // namespace

std::filesystem::path resolve_data_folder() {
    if (auto dir = recomp::env::data_dir()) {
        return *dir;
    }
    return default_data_folder();
}

std::filesystem::path default_data_folder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg != 0) {
        return std::filesystem::path(xdg) / "velmorarecomp";
    }
    if (const char* home = std::getenv("HOME")) {
        return std::filesystem::path(home) / ".local/share/velmorarecomp";
    }
    std::error_code ec;
    return std::filesystem::current_path(ec) / "velmorarecomp_data";
}

StartOptions parse_command_line(const std::vector<std::string>& args) {
    StartOptions o;
    o.forwarded.push_back(args.empty() ? "velmora" : args[0]);
    if (auto server = recomp::env::env_value("VLM_TRAVERSAL_SERVER")) {
        o.traversal_server = *server;
    }
    for (size_t i = 1; i < args.size(); i++) {
        const std::string& a = args[i];
        const bool value = takes_value(args, i);
        const bool turns_launcher_off = a == "--no-launcher" || a == "--host" || a == "--join" ||
                                        a == "--host-direct" || a == "--join-direct";
        if (turns_launcher_off) {
            o.launcher_off_by = a;
        }
        if (!value && needs_value(a)) {
            // Named with the typos, rather than dropped without a word.
            o.unused.push_back(a + " (no value)");
        }
        if (a == "--no-launcher") {
            o.launcher = false;
        } else if (a == "--local-p2") {
            o.online.mode = net::NetplayMode::LocalTwoPlayer;
        } else if (a == "--host" || a == "--join") {
            o.online.mode = a == "--host" ? net::NetplayMode::HostTraversal : net::NetplayMode::Join;
            o.launcher = false;
            if (value) {
                o.online.room_words = args[++i];
                // The session drops a host's room code, so the word taken here (often a ROM path
                // put after the option) would otherwise be ignored silently.
                if (a == "--host") {
                    std::fprintf(stderr,
                                 "[Netplay] Ignoring %s: --host takes no pass phrase; the ROM path goes before it\n",
                                 args[i].c_str());
                }
            }
        } else if (a == "--host-direct") {
            o.online.mode = net::NetplayMode::HostDirect;
            o.launcher = false;
            o.online.port = net::default_direct_port;
            if (value) {
                // A port outside 1-65535 is refused rather than wrapped; the default stays, and
                // the message says so.
                const int64_t port = recomp::env::parse_int(args[++i]);
                if (port >= 1 && port <= 65535) {
                    o.online.port = static_cast<uint16_t>(port);
                } else {
                    std::fprintf(stderr, "[Netplay] Ignoring host port %s: %s; hosting on port %u\n", args[i].c_str(),
                                 is_decimal(args[i])
                                     ? "it must lie in 1-65535"
                                     : "it is not a number in 1-65535 (a ROM path goes before --host-direct)",
                                 unsigned{o.online.port});
                }
            }
        } else if (a == "--join-direct") {
            o.online.mode = net::NetplayMode::JoinDirect;
            o.launcher = false;
            if (value) o.online.direct_address = args[++i];
        } else if (a == "--broker") {
            if (value) {
                o.online.broker_address = args[++i];
                o.traversal_server = args[i];
            }
        } else if (a == "--delay") {
            if (value) {
                const int64_t read = recomp::env::parse_int(args[++i]);
                o.online.input_delay = static_cast<int32_t>(std::clamp<int64_t>(read, INT32_MIN, INT32_MAX));
                o.delay_note = input_delay_note(args[i], read);
            }
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (!a.empty() && a[0] == '-') {
            o.forwarded.push_back(a);
            if (!runtime_option(a)) {
                o.unused.push_back(a);
            }
        } else {
            o.rom_paths.push_back(a);
        }
    }
    if (!o.traversal_server.empty() && !net::set_traversal_server(o.online, o.traversal_server)) {
        std::fprintf(stderr, "[Netplay] Ignoring traversal server %s: its port must lie in 1-65535\n",
                     o.traversal_server.c_str());
        o.traversal_server.clear();
    }
    return o;
}

std::string version_line() { return std::string("Velmora ") + VELMORA_VERSION + "\n"; }

const std::vector<EnvironmentSwitch>& environment_switches() {
    static const std::vector<EnvironmentSwitch> list = {
        {"VLM_DATA_DIR", "the data folder", true},
        {"VLM_TRAVERSAL_SERVER", "HOST[:PORT] of the traversal server, as --broker gives it", true},
        {"VLM_FULLSCREEN", "1 fullscreen, anything else windowed (default: the launcher's Fullscreen)", true},
        {"VLM_ASPECT", "original 4:3, anything else wide (default: the launcher's Widescreen)", true},
        {"VLM_RES", "original, 2x (twice original), anything else automatic (default auto)", true},
        {"VLM_MSAA", "multisampling: 0 none, 2, 8, anything else 4 (default 4)", true},
        {"VLM_VI_RATE", "video interrupts per second, 10-1000 (default 60; 50 for the European releases)", true},
        {"VLM_MAX_FPS", "most frames per second while the game's menus run (default: no cap)", true},
        {"VLM_PAKS", "controller paks offline, 0-4 (default 1)", true},
        {"VLM_AUDIO_FORM", "plain: the audio microcode's mixing without 256-bit vector lanes (same sound)", true},
        {"VLM_AUDIO_CUSHION", "queued sound in video frames, 0-1000 (default 2; 6 online)", true},
        {"VLM_BUFFERING", "double: double buffering (default triple)", true},
        {"VLM_PRESENT", "early, skip, anything else the console's presentation (default: the renderer's)", true},
        {"VLM_PLAYER_LOD", "players' level of detail: game (the game's), or 0-6 (default 0 in full detail)", true},
        {"VLM_TV_NTSC", "set: the European releases keep the NTSC TV type", true},
        {"VLM_ALLOW_HIRES", "set: the game may switch to its high-resolution mode", true},
        {"VLM_FORCE_RES", "a number written to the game's resolution byte every frame", true},
        {"VLM_PLAYER_SHADOWS", "written by the program from the launcher's Player shadows (a value set is replaced)",
         true},
        {"VLM_INPUT_FILE", "a text file of button and stick words played as player 1's input", false},
        {"VLM_FPS", "set: frame-rate lines and audio statistics on standard error", false},
        {"VLM_AUDIO_DEBUG", "set: audio messages and statistics", false},
        {"VLM_NET_DEBUG", "set: online-play messages", false},
        {"VLM_DEBUG", "set: overlay and display-list lines", false},
        {"VLM_TIMING", "set: display-list and screen-update timing lines", false},
        {"VLM_SPRITE_LOG", "PATH of a trigger file: made, the next sprites drawn are added to PATH.txt and it is removed", false},
        {"VLM_DL_DUMP", "PATH of a trigger file: made, the next display list is written to PATH.txt and it is removed", false},
        {"VLM_DL_DELAY_MS", "milliseconds to wait before each display list is drawn (default 0)", false},
        {"VLM_EARLY_DP", "1: the display processor's message is sent before its list is drawn", false},
        {"VLM_MEMDUMP_AT", "SECONDS:PATH[:COUNT[:INTERVAL]]: memory dumps from that time on", false},
        {"VLM_SWITCH_RES_AT", "SECONDS[:MODE]: one call of the game's resolution change (mode 1 by default)", false},
    };
    return list;
}

namespace {

// The switches as the usage text lists them: the settings first, then the debugging aids, each
// name in a column of its own with its words wrapped beside it.
std::string environment_text() {
    constexpr size_t column = 27, width = 100;
    std::string text;
    for (const bool setting : {true, false}) {
        text += setting ? "" : "  debugging aids:\n";
        for (const EnvironmentSwitch& s : environment_switches()) {
            if (s.setting != setting) {
                continue;
            }
            std::string line = "  " + std::string(s.name);
            line.resize(column, ' ');
            size_t used = column; // characters on the line being filled
            std::string_view words = s.text;
            while (!words.empty()) {
                const size_t end = words.find(' ');
                const std::string_view word = words.substr(0, end);
                if (used > column && used + 1 + word.size() > width) {
                    line += "\n" + std::string(column, ' ');
                    used = column;
                } else if (used > column) {
                    line += ' ';
                    used++;
                }
                line += word;
                used += word.size();
                words = end == std::string_view::npos ? std::string_view() : words.substr(end + 1);
            }
            text += line + "\n";
        }
    }
    return text;
}

} // namespace

std::string usage_text(const std::filesystem::path& data) {
    return version_line() + R"(usage: velmora [ROM] [OPTIONS]

  ROM                      a cartridge ROM image (.z64, .n64 or .v64) of USA (Rev 1), Europe
                           (English, German) or Europe (French, Italian): checked, stored in the
                           data folder and chosen. It goes before an online option, since the
                           word after one is that option's value.
  --no-launcher            start the stored release at once, without the launcher
  --local-p2               with --no-launcher: a second player on this machine (numeric keypad,
                           second controller)
  --host                   host an online match; the traversal server gives its pass phrase
  --join PHRASE            join the online match of that pass phrase (or HOST[:PORT] directly,
                           port 9099 when none is given)
  --host-direct [PORT]     host an online match on this UDP port (default 9000)
  --join-direct HOST[:PORT]
                           join a match hosted with --host-direct (default port 9000)
  --broker HOST[:PORT]     the traversal server for pass phrases (default port 6262; none is
                           built in)
  --delay N                input delay of an online match in frames, 1-12 (default 3)
  -h, --help               this text
  --version                the version

Environment (values are compared exactly: 2X is not 2x):
)" + environment_text() + R"(
Data folder: )" + (data.empty() ? std::string("none (VLM_DATA_DIR is set but empty)") : data.string()) +
           "\n  (the launcher's settings, the stored ROMs, saves, controller paks and mods)\n";
}

std::string unused_options_line(const StartOptions& o) {
    auto join = [](const std::vector<std::string>& items) {
        std::string text;
        for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
        return text;
    };
    return o.unused.empty() ? std::string() : "Options not used: " + join(o.unused);
}

RomPathCheck check_rom_paths(const std::vector<std::string>& paths) {
    RomPathCheck check;
    for (const std::string& path : paths) {
        RomChoice c = select_rom_for_versions(path);
        check.release = c.release;
        check.refusal.clear();
        if (c.release == nullptr) {
            // The same words the launcher shows for a file chosen there.
            check.refusal = rom_status_line(c.code, nullptr);
            std::fprintf(stderr, "%s\n", rom_refusal_report(c, path).c_str());
        }
    }
    return check;
}

solstice::renderer::GraphicsConfig graphics_config(const recomp::env::DisplaySwitches& d) {
    solstice::renderer::GraphicsConfig g;
    g.resolution_mode = d.resolution_mode;
    g.window_mode = d.window_mode;
    g.aspect_mode = d.aspect_mode;
    g.hud_ratio_mode = d.hud_ratio_mode;
    g.msaa_mode = d.msaa_mode;
    return g;
}

std::string make_data_folder(const std::filesystem::path& data, std::string* status) {
    // Only an empty VLM_DATA_DIR gives the empty path. Taken as a folder it would be the working
    // folder, where the settings, a stored ROM and its check (which deletes a wrong copy) have no
    // business.
    if (data.empty()) {
        if (status != nullptr) {
            *status = "VLM_DATA_DIR is set but empty: saves, settings and the ROM cannot be kept.";
        }
        return "VLM_DATA_DIR is set but empty: name a folder there, or unset it to keep the data in " +
               default_data_folder().string() + ". Saves, controller paks, settings and the ROM cannot be kept until "
               "then.";
    }
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    if (!ec && !std::filesystem::is_directory(data, ec)) {
        ec = std::make_error_code(std::errc::not_a_directory);
    }
    if (!ec) {
        return {};
    }
    if (status != nullptr) {
        *status = "The data folder " + data.string() + " cannot be created (" + ec.message() + "): nothing can be kept.";
    }
    return "The data folder " + data.string() + " cannot be created (" + ec.message() +
           "). Saves, controller paks, settings and the ROM cannot be kept until it can.";
}

namespace {

// What the program's run installs in the runtime goes when the run ends, on every path: the
// registered releases, the shell's game hooks, the last release's section tables and the audio
// microcode. A later run in this process starts from a clean runtime.
struct ProgramRegistrations {
    ProgramRegistrations() {
        register_releases();
        us::attach_release_a();
        install_game_hooks();
        recomp::set_audio_microcode(recomp::aspMain);
    }
    ~ProgramRegistrations() {
        set_current_version(nullptr);
        recomp::register_overlays({});
        recomp::set_audio_microcode(nullptr);
        remove_game_hooks();
        recomp::unregister_games();
    }
    ProgramRegistrations(const ProgramRegistrations&) = delete;
    ProgramRegistrations& operator=(const ProgramRegistrations&) = delete;
};

} // namespace

int run_program(const std::vector<std::string>& args) {
    const std::filesystem::path data = resolve_data_folder();
    StartOptions options = parse_command_line(args);
    // Answered before anything is made or opened: no data folder, window or registration.
    if (options.help || options.version) {
        std::fputs((options.help ? usage_text(data) : version_line()).c_str(), stdout);
        return 0;
    }
    // Said in the launcher's window too: started from the desktop, no one reads standard error.
    std::string data_status;
    const std::string problem = make_data_folder(data, &data_status);
    if (!problem.empty()) {
        recomp::show_error(problem);
    }
    recomp::set_data_folder(data);
    shell_settings().data_folder = data;
    set_pak_folder(data);
    const ProgramRegistrations registrations;

    if (const std::string unused = unused_options_line(options); !unused.empty()) {
        std::fprintf(stderr, "%s\n", unused.c_str());
    }
    if (!options.delay_note.empty()) {
        std::fprintf(stderr, "%s\n", options.delay_note.c_str());
    }
    const RomPathCheck rom_check = check_rom_paths(options.rom_paths);
    const VersionRecord* from_command_line = rom_check.release;
    recomp::check_stored_roms();
    // Defaults, when there is no folder to read the settings from.
    LauncherSettings settings = problem.empty() ? load_launcher_settings(data) : LauncherSettings{};
    if (from_command_line != nullptr) {
        settings.version = from_command_line->short_id;
    }
    settings.traversal_server = options.traversal_server;
    net::NetplayConfig online = options.online;

    for (;;) {
        const VersionRecord* release = nullptr;
        if (options.launcher) {
            const LauncherResult chosen = run_launcher(data, settings, rom_check.refusal, data_status);
            if (!chosen.shown) {
                return 1;
            }
            release = chosen.release;
            if (release == nullptr) {
                return 0;
            }
            online.mode = static_cast<net::NetplayMode>(settings.online_mode);
            online.room_words = settings.room_words;
            online.region = settings.region;
            online.broker_address = settings.broker_address;
        } else {
            release = stored_release_for(settings);
            if (release == nullptr) {
                const bool refused = !options.rom_paths.empty() && from_command_line == nullptr;
                std::fprintf(stderr, "%s\n", no_stored_rom_message(options.launcher_off_by, refused).c_str());
                return 1;
            }
        }
        // Refused before anything starts: no audio device, window or game thread yet.
        if (!can_start(*release)) {
            std::fprintf(stderr, "%s (%s)\n", release_not_in_build, release->long_name);
            return 1;
        }
        if (!options.launcher) {
            // The runtime opens the game window later; a game nobody can see is not started.
            if (!init_visible_video("Game")) {
                return 1;
            }
            quit_visible_video();
        }
        std::printf("Version: %s\n", release->long_name);
        std::fflush(stdout);
        set_current_version(release);
        const recomp::env::DisplaySwitches display =
            recomp::env::read_display_switches({release->pal, settings.fullscreen, settings.widescreen});
        solstice::set_vi_rate(static_cast<uint32_t>(display.vi_rate));
        release->section_registration();
        std::vector<std::string> runtime_args = options.forwarded;
        runtime_args.push_back("--game");
        runtime_args.push_back(release->mod_game_id);

        const uint32_t mode = static_cast<uint32_t>(online.mode);
        // Written before the pass starts any thread: adding a variable to the process
        // environment moves its table, and a thread reading the environment meanwhile (the audio
        // device's thread reads its settings there as it starts) would read freed memory.
        recomp::env::write_player_shadows(settings.player_shadows);
        audio_output().open_device(mode >= 2);
        recomp::set_graphics_config(graphics_config(display));
        set_full_detail(mode >= 2 || settings.full_detail);
        set_pak_online(mode >= 2);
        shell_settings().launch_mode = mode;
        if (mode != 0) {
            set_online_input_link(lockstep_link());
            solstice::set_count_source(net::lockstep_count_source());
            if (!net::connect_session(online, release->short_id)) {
                std::fprintf(stderr, "[Netplay] Failed to initialize netplay session.\n");
                return 1;
            }
        }
        shell_settings().aspect_value = mode_is_online(mode) ? 1.7499999f : current_aspect_value();

        std::vector<const char*> argv;
        for (const std::string& a : runtime_args) argv.push_back(a.c_str());
        recomp::Configuration config;
        config.argc = static_cast<int32_t>(argv.size());
        config.argv = argv.data();
        config.rsp.get_rsp_microcode = recomp::get_rsp_microcode;
        config.renderer.create_render_context = renderer::create_tessera_context;
        config.audio = {queue_samples, get_frames_remaining, set_frequency};
        config.input = {poll_input, get_input, host_set_rumble, get_connected_device_info};
        config.gfx = {create_gfx, create_window, update_gfx};
        config.events.vi_callback = mode >= 2 ? vi_callback : nullptr;
        config.error.show_error_message = show_error_message;
        config.message_flags = kept_message_kinds;
        // A user's ROM holds the code of every routine the native code does not stand for.
        config.translate_missing_routines = true;
        // A start after a lost online game begins with no overlay loaded: what the last run
        // tracked is gone from the function lookup.
        overlay_tracker().reset();
        g_run_ended_by_loss = false;
        recomp::start(config);
        close_window();

        audio_output().close_device();
        const bool lost = g_run_ended_by_loss.exchange(false);
        net::reset_session();
        solstice::set_count_source(nullptr);
        set_online_input_link({});
        if (!lost) {
            return 0;
        }
        // A lost match goes back to the launcher with online play cleared.
        settings.online_mode = 0;
        settings.room_words.clear();
        online.mode = net::NetplayMode::Off;
        options.launcher = true;
    }
}

} // namespace vlm
