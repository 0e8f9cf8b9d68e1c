#include "app/startup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

#include <SDL.h>

#include "../child_process.hpp"
#include "../net/net_harness.hpp"
#include "hooks/hooks.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/sections.hpp"
#include "solstice/callbacks.hpp"
#include "launcher/rom_choice.hpp"
#include "shell/video_driver.hpp"
#include "shell/window.hpp"
#include "support/rom_builder.hpp"
#include "support/rom_translations.hpp"
#include "../launcher/synthetic_releases.hpp"
#include "hooks/overlay_tracker.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/game.hpp"
#include "support/routine_stub.hpp"
#include "synthetic_image/release_a.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/sections.hpp"

namespace fs = std::filesystem;
using vlm::StartOptions;
using vlm::net::NetplayMode;

namespace {

StartOptions parse(std::vector<std::string> args) {
    args.insert(args.begin(), "velmora");
    return vlm::parse_command_line(args);
}

// Runs the real program with an environment of its own; returns its exit status and output.
// A routine translated from the ROM on the way fails the run: none of these is about that path.
int run_velmora(const std::string& env_and_args, std::string& output) {
    const int status = shelltest::run_command("env -u DISPLAY " + env_and_args, output);
    EXPECT_EQ(support::rom_translations_in(output), "") << env_and_args;
    return status;
}

const std::string velmora = std::string(VELMORA_BINARY_DIR) + "/src/velmora";

// The program on a thread of the test's own, as a user would run it; the test plays the user.
class ProgramThread {
public:
    explicit ProgramThread(std::vector<std::string> args)
        : thread_([this, args = std::move(args)] {
              id_ = gettid();
              status_ = vlm::run_program(args);
              // The program normally runs on the main thread; SDL keeps per-thread data (its error
              // text) for a thread it did not start until told.
              SDL_TLSCleanup();
              ended_ = true;
          }) {}
    ~ProgramThread() {
        if (thread_.joinable()) thread_.join();
        EXPECT_EQ(translations_.lines(), "") << "a lookup miss served from the ROM";
    }
    // Waits until `done` holds or the program has ended (at most two minutes); returns `done`.
    bool wait_until(const std::function<bool()>& done) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done() && !ended_ && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // Once the launcher's loop runs, it takes a marker event off the queue.
    bool launcher_takes_events() const {
        SDL_Event marker{};
        marker.type = SDL_USEREVENT;
        return wait_until([&] {
                   return vlm::main_window() == nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_PushEvent(&marker) == 1;
               }) &&
               wait_until([] { return SDL_HasEvent(SDL_USEREVENT) == SDL_FALSE; });
    }
    bool ended() const { return ended_; }
    // The host thread the program runs on.
    pid_t id() const {
        while (id_ == 0) std::this_thread::yield();
        return id_;
    }
    // The test's own thread that watches what the program writes to standard error.
    pid_t watcher_id() const { return translations_.forwarder(); }
    // The exit status, once the program has ended.
    int finish() {
        thread_.join();
        return status_;
    }

private:
    // SDL's event queue, held by the test from before the program starts until after it ended.
    // The test pushes events from its own thread while the program starts and quits SDL's video
    // and audio; when the last part using events quits, SDL frees the queue and its lock, and a
    // push racing that freed memory under both (a heap corrupted now and then under load).
    struct EventQueueHold {
        EventQueueHold() { SDL_InitSubSystem(SDL_INIT_EVENTS); }
        ~EventQueueHold() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
        EventQueueHold(const EventQueueHold&) = delete;
        EventQueueHold& operator=(const EventQueueHold&) = delete;
    };
    EventQueueHold events_;
    support::StandardErrorTranslations translations_;
    int status_ = -1;
    std::atomic<pid_t> id_{0};
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

} // namespace

TEST(StartOptions, CommandLineTable) {
    StartOptions o = parse({"--host", "--delay", "5"});
    EXPECT_EQ(o.online.mode, NetplayMode::HostTraversal);
    EXPECT_FALSE(o.launcher);
    EXPECT_EQ(o.online.room_words, "");
    EXPECT_EQ(o.online.input_delay, 5);

    o = parse({"--host-direct"});
    EXPECT_EQ(o.online.mode, NetplayMode::HostDirect);
    EXPECT_EQ(o.online.port, 9000);
    o = parse({"--host-direct", "7000"});
    EXPECT_EQ(o.online.port, 7000);
    o = parse({"--host-direct", "70000"}); // refused, not wrapped
    EXPECT_EQ(o.online.port, 9000);

    o = parse({"--join-direct", "10.0.0.5:7000", "--local-p2"});
    EXPECT_EQ(o.online.mode, NetplayMode::LocalTwoPlayer);
    EXPECT_EQ(o.online.direct_address, "10.0.0.5:7000");
    EXPECT_FALSE(o.launcher);

    o = parse({"--local-p2"});
    EXPECT_TRUE(o.launcher);

    o = parse({"--join", "", "--delay", ""}); // empty values are taken, not read as ROM paths
    EXPECT_EQ(o.online.mode, NetplayMode::Join);
    EXPECT_EQ(o.online.room_words, "");
    EXPECT_EQ(o.online.input_delay, 0);
    EXPECT_TRUE(o.rom_paths.empty());

    o = parse({"--join", "eu-striker-keeper-winger-defender", "--broker", "127.0.0.1:6300", "--verbose", "a.z64",
               "b.n64", "--game", "x"});
    EXPECT_EQ(o.online.mode, NetplayMode::Join);
    EXPECT_EQ(o.online.room_words, "eu-striker-keeper-winger-defender");
    EXPECT_EQ(o.online.broker_address, "127.0.0.1:6300");
    EXPECT_EQ(o.online.traversal_host, "127.0.0.1");
    EXPECT_EQ(o.online.traversal_port, 6300);
    EXPECT_EQ(o.forwarded, (std::vector<std::string>{"velmora", "--verbose", "--game"}));
    EXPECT_EQ(o.rom_paths, (std::vector<std::string>{"a.z64", "b.n64", "x"}));

    o = parse({"--broker", "127.0.0.1:65536"}); // refused with a warning, not wrapped or guessed
    EXPECT_TRUE(o.online.traversal_host.empty());
    EXPECT_TRUE(o.traversal_server.empty());
    o = parse({"--broker", "traversal.example"});
    EXPECT_EQ(o.online.traversal_host, "traversal.example");
    EXPECT_EQ(o.online.traversal_port, 6262);

    o = parse({"--no-launcher", "--broker"});
    EXPECT_FALSE(o.launcher);
    EXPECT_EQ(o.online.broker_address, "127.0.0.1:9099");
    EXPECT_TRUE(o.online.traversal_host.empty()) << "no traversal server is built in";
}

TEST(StartOptions, GraphicsConfigurationFromEnvironment) {
    struct Case {
        const char* res;
        const char* fullscreen;
        const char* aspect;
        const char* msaa;
        int resolution, window, aspect_mode, msaa_mode;
    } cases[] = {
        {"original", "1", "original", "0", 0, 1, 0, 0},
        {"2x", "0", "wide", "2", 1, 0, 1, 1},
        {"auto", "yes", "", "8", 2, 0, 1, 3},
        {"", "", "Original", "", 2, 0, 1, 2},
    };
    vlm::LauncherSettings s;
    for (const Case& c : cases) {
        setenv("VLM_RES", c.res, 1);
        setenv("VLM_FULLSCREEN", c.fullscreen, 1);
        setenv("VLM_ASPECT", c.aspect, 1);
        setenv("VLM_MSAA", c.msaa, 1);
        auto g = vlm::graphics_config(recomp::env::read_display_switches({false, s.fullscreen, s.widescreen}));
        EXPECT_EQ(g.resolution_mode, c.resolution) << c.res;
        EXPECT_EQ(g.window_mode, c.window) << c.fullscreen;
        EXPECT_EQ(g.aspect_mode, c.aspect_mode) << c.aspect;
        EXPECT_EQ(g.hud_ratio_mode, c.aspect_mode);
        EXPECT_EQ(g.msaa_mode, c.msaa_mode) << c.msaa;
    }
    for (const char* v : {"VLM_RES", "VLM_FULLSCREEN", "VLM_ASPECT", "VLM_MSAA"}) unsetenv(v);
    s.fullscreen = true;
    s.widescreen = false;
    auto g = vlm::graphics_config(recomp::env::read_display_switches({false, s.fullscreen, s.widescreen}));
    EXPECT_EQ(g.window_mode, 1);
    EXPECT_EQ(g.aspect_mode, 0);
    EXPECT_EQ(g.msaa_mode, 2);
    EXPECT_EQ(g.resolution_mode, 2);
}

TEST(StartOptions, DataFolderOrder) {
    unsetenv("VLM_DATA_DIR");
    setenv("XDG_DATA_HOME", "/xdg", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(vlm::resolve_data_folder(), fs::path("/xdg/velmorarecomp"));
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(vlm::resolve_data_folder(), fs::path("/home/u/.local/share/velmorarecomp"));
    unsetenv("HOME");
    EXPECT_EQ(vlm::resolve_data_folder().filename(), "velmorarecomp_data");
    setenv("VLM_DATA_DIR", "", 1); // set but empty is used as given
    EXPECT_EQ(vlm::resolve_data_folder(), fs::path());
    unsetenv("VLM_DATA_DIR");
}

TEST(StartOptions, ADataFolderThatCannotBeMadeIsNamedWithTheReason) {
    support::TempDir dir;
    std::ofstream(dir / "file") << "x";
    EXPECT_EQ(vlm::make_data_folder(dir / "new" / "data"), "");
    EXPECT_TRUE(fs::is_directory(dir / "new" / "data"));
    EXPECT_EQ(vlm::make_data_folder(dir / "file" / "data"),
              "The data folder " + (dir / "file" / "data").string() +
                  " cannot be created (Not a directory). Saves, controller paks, settings and the ROM cannot be kept "
                  "until it can.");
    EXPECT_EQ(vlm::make_data_folder(dir / "file"),
              "The data folder " + (dir / "file").string() +
                  " cannot be created (Not a directory). Saves, controller paks, settings and the ROM cannot be kept "
                  "until it can.");
}

// A data folder that cannot be used (VLM_DATA_DIR set but empty, or naming a file) is named at
// start, and the launcher shown and closed leaves the working folder as it was: no settings file,
// no stored ROM, and a file of a stored copy's name there neither read as one nor deleted.
TEST(Program, WithADataFolderThatCannotBeUsedNothingIsWritten) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    struct Case {
        const char* setting;
        std::string said;
    } cases[] = {
        {"", "VLM_DATA_DIR is set but empty: name a folder there, or unset it"},
        {"taken", "The data folder taken cannot be created (Not a directory)"},
    };
    const fs::path before = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        support::TempDir dir;
        const std::vector<uint8_t> junk(4096, 0x5A);
        support::write_file(dir / "taken", {1});
        support::write_file(dir / "velmora.cart.us.1.1.z64", junk);
        const auto listing = [&] {
            std::set<std::string> names;
            for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
                names.insert(entry.path().lexically_relative(dir.path()).string());
            }
            return names;
        };
        const std::set<std::string> files = listing();
        fs::current_path(dir.path());
        setenv("VLM_DATA_DIR", c.setting, 1);
        testing::internal::CaptureStderr();
        int status = -1;
        {
            ProgramThread program({"velmora"});
            EXPECT_TRUE(program.launcher_takes_events());
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            status = program.finish();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        unsetenv("VLM_DATA_DIR");
        fs::current_path(before);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(err.rfind(c.said, 0), 0u) << err;
        EXPECT_EQ(listing(), files);
        EXPECT_EQ(support::read_file(dir / "velmora.cart.us.1.1.z64"), junk);
    }
}

TEST(Program, WithoutLauncherAndNoStoredRomItEndsWithStatusOne) {
    support::TempDir dir;
    std::string out;
    const int status = run_velmora("VLM_DATA_DIR=" + dir.path().string() + " " + velmora + " --no-launcher", out);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("No valid ROM stored; run without --no-launcher (or pass the ROM path) first."),
              std::string::npos)
        << out;
}

// Unknown options and values that are not numbers are passed on as before, but named in one line;
// the message for a missing ROM names the option that switched the launcher off.
TEST(Program, TyposAndThePathTakenAreNamed) {
    StartOptions o = parse({"--frobnicate", "--delay", "abc", "--verbose", "--game-mode", "--join-direct", "h:1"});
    EXPECT_EQ(o.online.input_delay, 0) << "the value is still read as the decimal parse gives it";
    EXPECT_EQ(vlm::unused_options_line(o), "Options not used: --frobnicate, --verbose");
    EXPECT_EQ(vlm::unused_options_line(parse({"--delay", "+4", "--game", "x"})), "");

    support::TempDir dir;
    std::string out;
    const int status =
        run_velmora("VLM_DATA_DIR=" + dir.path().string() + " " + velmora + " --frobnicate --join-direct 127.0.0.1", out);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("Options not used: --frobnicate\n"), std::string::npos) << out;
    EXPECT_NE(out.find("No valid ROM stored; pass the ROM path before --join-direct, or choose a ROM in the launcher "
                       "first.\n"),
              std::string::npos)
        << out;
}

// A word after an online option is that option's value, so a ROM path there is taken as a pass
// phrase or a port: the messages say where the path goes instead.
TEST(Program, ARomPathAfterAnOnlineOptionIsPointedBeforeIt) {
    support::TempDir dir;
    const std::string rom = (dir / "x.z64").string();
    support::write_file(dir / "x.z64", support::RomBuilder().build());
    const std::string random = (dir / "random.z64").string();
    support::write_file(dir / "random.z64", {'r', 'a', 'n', 'd', 0x93, 0x11, 0x07, 0xfe});
    const std::string not_a_rom = "ROM rejected: That file is not a cartridge ROM. (" + random + ")\n";
    const std::string none_stands_in = "The ROM path given was refused, and no valid stored ROM can stand in for it.\n";
    struct Case {
        std::string args;
        std::vector<std::string> lines;
        std::vector<std::string> absent = {"ROM rejected"}; // the path was not read as a ROM
    } cases[] = {
        {"--host " + rom,
         {"[Netplay] Ignoring " + rom + ": --host takes no pass phrase; the ROM path goes before it\n",
          "No valid ROM stored; pass the ROM path before --host, or choose a ROM in the launcher first.\n"}},
        {"--join " + rom, {"No valid ROM stored; pass the ROM path before --join, or choose a ROM in the launcher first.\n"}},
        {"--host-direct " + rom,
         {"[Netplay] Ignoring host port " + rom +
              ": it is not a number in 1-65535 (a ROM path goes before --host-direct); hosting on port 9000\n",
          "No valid ROM stored; pass the ROM path before --host-direct, or choose a ROM in the launcher first.\n"}},
        // The port used instead is the default of --host-direct.
        {"--host-direct 70000", {"[Netplay] Ignoring host port 70000: it must lie in 1-65535; hosting on port 9000\n"}},
        // The path went where it belongs and was refused: no advice to pass it.
        {random + " --host", {not_a_rom, none_stands_in}, {"pass the ROM path", "Ignoring"}},
        {random + " --join-direct 127.0.0.1", {not_a_rom, none_stands_in}, {"pass the ROM path"}},
        {"--no-launcher " + random, {not_a_rom, none_stands_in}, {"pass the ROM path"}},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(run_velmora("VLM_DATA_DIR=" + (dir / "data").string() + " " + velmora + " " + c.args, out), 1) << out;
        for (const std::string& line : c.lines) {
            EXPECT_NE(out.find(line), std::string::npos) << c.args << "\n" << out;
        }
        for (const std::string& text : c.absent) {
            EXPECT_EQ(out.find(text), std::string::npos) << c.args << "\n" << out;
        }
    }
}

// An option whose value is missing (at the end, or followed by another option) is named with the
// unused ones, not dropped without a word. A delay the session cannot use as given (it takes 1 to
// 12 frames) is reported as the delay it will use, and why.
TEST(Program, OptionsMissingTheirValueAreNamed) {
    const std::string range = "the delay lies in 1-12";
    struct Case {
        std::vector<std::string> args;
        std::string line;
        std::string delay_note;
        int32_t session_delay;
    } cases[] = {
        {{"--broker"}, "Options not used: --broker (no value)", "", 3},
        {{"--delay"}, "Options not used: --delay (no value)", "", 3},
        {{"--delay", "--host"}, "Options not used: --delay (no value)", "", 3},
        {{"--join", "--frobnicate", "--join-direct"},
         "Options not used: --join (no value), --frobnicate, --join-direct (no value)", "", 3},
        {{"--host", "--host-direct"}, "", "", 3}, // both values may be left out
        {{"--delay", "4", "--broker", "127.0.0.1"}, "", "", 4},
        {{"--delay", "1"}, "", "", 1},
        {{"--delay", "12"}, "", "", 12},
        {{"--delay", "-1"}, "", "--delay -1: the session uses an input delay of 1 (" + range + ")", 1},
        {{"--delay", "0"}, "", "--delay 0: the session uses an input delay of 1 (" + range + ")", 1},
        {{"--delay", "13"}, "", "--delay 13: the session uses an input delay of 12 (" + range + ")", 12},
        {{"--delay", "4294967297"}, "", "--delay 4294967297: the session uses an input delay of 12 (" + range + ")", 12},
        {{"--delay", "abc"},
         "",
         "--delay abc: the session uses an input delay of 1 (\"abc\" is not a number and reads as 0; " + range + ")",
         1},
        {{"--delay", "4x"}, "", "--delay 4x: the session uses an input delay of 4 (\"4x\" is not a number and reads as 4)", 4},
    };
    for (const Case& c : cases) {
        const StartOptions o = parse(c.args);
        EXPECT_EQ(vlm::unused_options_line(o), c.line) << c.args[0];
        EXPECT_EQ(o.delay_note, c.delay_note) << c.args[0];
        // What the session makes of the value the command line gave it.
        vlm::net::Session session;
        vlm::net::NetplayConfig local = o.online;
        local.mode = NetplayMode::LocalTwoPlayer;
        ASSERT_TRUE(session.start(local, "us"));
        EXPECT_EQ(session.input_delay(), c.session_delay) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    }

    support::TempDir dir;
    std::string out;
    EXPECT_EQ(
        run_velmora("VLM_DATA_DIR=" + dir.path().string() + " " + velmora + " --no-launcher --broker --delay -1", out), 1);
    EXPECT_NE(out.find("Options not used: --broker (no value)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n--delay -1: the session uses an input delay of 1 (" + range + ")\n"), std::string::npos) << out;
}

// Help and version are answered without a display, a data folder or a window; the version is the
// project's.
TEST(Program, HelpAndVersionAreAnsweredWithoutStarting) {
    std::ifstream project(std::string(VELMORA_SOURCE_DIR) + "/CMakeLists.txt");
    std::stringstream text;
    text << project.rdbuf();
    const std::string declared = text.str();
    const size_t at = declared.find("project(Velmora VERSION ");
    ASSERT_NE(at, std::string::npos);
    const size_t from = at + std::strlen("project(Velmora VERSION ");
    const std::string version_line = "Velmora " + declared.substr(from, declared.find(' ', from) - from) + "\n";
    support::TempDir dir;
    const fs::path data = dir / "data";
    struct Case {
        const char* args;
        bool usage;
    } cases[] = {{"--help", true}, {"-h", true}, {"--version", false}, {"game.z64 --host --frobnicate -h", true}};
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(run_velmora("VLM_DATA_DIR=" + data.string() + " timeout 60 " + velmora + " " + c.args, out), 0) << out;
        if (c.usage) {
            EXPECT_EQ(out.rfind(version_line + "usage: velmora [ROM] [OPTIONS]\n", 0), 0u) << c.args << "\n" << out;
            EXPECT_NE(out.find("\nData folder: " + data.string() + "\n"), std::string::npos) << out;
            for (const char* option : {"--no-launcher", "--local-p2", "--host ", "--join PHRASE", "--host-direct [PORT]",
                                       "--join-direct HOST[:PORT]", "--broker HOST[:PORT]", "--delay N", "VLM_DATA_DIR",
                                       "VLM_TRAVERSAL_SERVER", "VLM_RES", "VLM_MSAA", "VLM_ASPECT", "VLM_FULLSCREEN",
                                       "VLM_VI_RATE", "VLM_MAX_FPS"}) {
                EXPECT_NE(out.find(std::string("\n  ") + option), std::string::npos) << option;
            }
        } else {
            EXPECT_EQ(out, version_line);
        }
        EXPECT_FALSE(fs::exists(data)) << c.args;
    }
}

namespace {

// The names in the text of `--help` after "Environment", or in the README: each VLM_ word.
std::set<std::string> switch_names(const std::string& text) {
    std::set<std::string> names;
    for (size_t at = text.find("VLM_"); at != std::string::npos; at = text.find("VLM_", at + 1)) {
        size_t end = at + 4;
        while (end < text.size() && (std::isupper(static_cast<unsigned char>(text[end])) ||
                                     std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
            end++;
        }
        names.insert(text.substr(at, end - at));
    }
    return names;
}

// The VLM_ variables the program's sources read: a name in quotes handed to getenv or to one of
// the runtime's readers of the environment.
std::set<std::string> switches_read_by_sources() {
    static const std::vector<std::string> readers = {"getenv",    "env_value",  "env_string",
                                                     "is_set",    "int_value",  "int_in_range"};
    std::set<std::string> names;
    for (const char* folder : {"src", "ext", "lib", "recomp", "renderer", "rhi"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(VELMORA_SOURCE_DIR) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".c")) {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (size_t at = text.find("\"VLM_"); at != std::string::npos; at = text.find("\"VLM_", at + 1)) {
                size_t before = at;
                while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '(')) before--;
                const bool read = std::any_of(readers.begin(), readers.end(), [&](const std::string& r) {
                    return before >= r.size() && text.compare(before - r.size(), r.size(), r) == 0;
                });
                const size_t end = text.find('"', at + 1);
                if (read && end != std::string::npos) {
                    names.insert(text.substr(at + 1, end - at - 1));
                }
            }
        }
    }
    return names;
}

} // namespace

// --help lists every VLM_ variable the program reads, and the README the same set.
TEST(Program, HelpAndReadmeListEveryEnvironmentSwitchTheProgramReads) {
    const std::set<std::string> read = switches_read_by_sources();
    ASSERT_TRUE(read.count("VLM_DATA_DIR") && read.count("VLM_AUDIO_FORM") && read.count("VLM_PAKS"))
        << "the scan of the sources finds the readers";
    std::string out;
    ASSERT_EQ(run_velmora("VLM_DATA_DIR=/nonexistent timeout 60 " + velmora + " --help", out), 0) << out;
    const size_t from = out.find("\nEnvironment");
    ASSERT_NE(from, std::string::npos) << out;
    EXPECT_EQ(switch_names(out.substr(from, out.find("\nData folder:") - from)), read);
    std::ifstream readme(std::string(VELMORA_SOURCE_DIR) + "/README.md");
    const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    EXPECT_EQ(switch_names(text), read);
}

// A file that cannot be read keeps the launcher's short status line; standard error says why.
TEST(Program, AnUnreadableRomFileIsRefusedWithItsReason) {
    support::TempDir dir;
    support::write_file(dir / "empty.z64", {});
    fs::create_directories(dir / "folder.z64");
    ASSERT_EQ(mkfifo((dir / "pipe.z64").c_str(), 0600), 0);
    support::write_file(dir / "huge.z64", support::RomBuilder().build());
    fs::resize_file(dir / "huge.z64", (64u << 20) + 1); // sparse: no disk space taken
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"empty.z64", "empty"},
        {"folder.z64", "a folder"},
        {"pipe.z64", "not a regular file"},
        {"huge.z64", "larger than 64 MiB"},
        {"missing.z64", "No such file or directory"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        std::string out;
        EXPECT_EQ(run_velmora("VLM_DATA_DIR=" + (dir / "data").string() + " timeout 60 " + velmora + " --no-launcher " + path, out),
                  1);
        EXPECT_NE(out.find("ROM rejected: Could not open that file. (" + path + ": " + c.reason + ")\n"), std::string::npos)
            << out;
    }
}

// With no display SDL would fall back to its off-screen driver and show the launcher to nobody.
// That is decided before SDL starts, so the program's own message is the first line, with no
// warning of SDL's drivers before it (an unusable XDG_RUNTIME_DIR gives one, also when an X
// display is named that has no server). A display that is named but has no server is named back,
// not reported as unset.
TEST(Program, WithoutADisplayTheLauncherEndsAtOnce) {
    support::TempDir dir;
    int free_display = 4000;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(free_display))) free_display++;
    const std::string x = ":" + std::to_string(free_display);
    const std::string unset =
        "Launcher: no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set. Set one, or name a "
        "video driver in SDL_VIDEODRIVER.\n";
    const std::string no_runtime = "WAYLAND_DISPLAY=wayland-0 is looked for in XDG_RUNTIME_DIR, which is not set";
    const std::string sdl_failed = "Launcher: SDL init failed: ";
    struct Case {
        std::string env;
        std::string said;
        bool whole;        // the whole output, or a part of it
        std::string first; // how the output begins: always a line of the program's own
    } cases[] = {
        {"-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", unset, true, ""},
        {"WAYLAND_DISPLAY= SDL_VIDEODRIVER= XDG_RUNTIME_DIR=" + dir.path().string() + "/none", unset, true, ""},
        {"-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR DISPLAY=" + x,
         "No display could be opened at DISPLAY=" + x + ": start its server or name a running one", false, sdl_failed},
        {"-u SDL_VIDEODRIVER DISPLAY=" + x + " WAYLAND_DISPLAY=none-0 XDG_RUNTIME_DIR=" + dir.path().string(),
         "No display could be opened at DISPLAY=" + x + " or WAYLAND_DISPLAY=none-0: start its server or name a running one",
         false, "Launcher: "},
        // Wayland named where its library cannot look: never asked, so it says nothing.
        {"-u DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0",
         "Launcher: no display to show the window on: " + no_runtime +
             ". Set it, or set DISPLAY, or name a video driver in SDL_VIDEODRIVER.\n",
         true, ""},
        {"-u DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=run WAYLAND_DISPLAY=wayland-0",
         "Launcher: no display to show the window on: WAYLAND_DISPLAY=wayland-0 is looked for in XDG_RUNTIME_DIR, which "
         "is run, not an absolute path. Set it, or set DISPLAY, or name a video driver in SDL_VIDEODRIVER.\n",
         true, ""},
        {"-u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR DISPLAY=" + x + " WAYLAND_DISPLAY=wayland-0",
         "No display could be opened at DISPLAY=" + x + " or WAYLAND_DISPLAY=wayland-0: start its server or name a running "
         "one (" + no_runtime + ").",
         false, sdl_failed},
        {"-u XDG_RUNTIME_DIR SDL_VIDEODRIVER= DISPLAY=" + x + " WAYLAND_DISPLAY=wayland-0", no_runtime, false, sdl_failed},
        // Reachable names are asked, and a server that is not there answers without a word.
        {"-u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=none-0 XDG_RUNTIME_DIR=" + dir.path().string(),
         "No display could be opened at WAYLAND_DISPLAY=none-0: start its server or name a running one", false,
         "Launcher: "},
        {"-u DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=" + dir.path().string() + "/none-0",
         "No display could be opened at WAYLAND_DISPLAY=" + dir.path().string() + "/none-0", false, "Launcher: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        std::string out;
        const int status = run_velmora(c.env + " VLM_DATA_DIR=" + dir.path().string() + " timeout 60 " + velmora, out);
        EXPECT_EQ(status, 1) << out;
        if (c.whole) {
            EXPECT_EQ(out, c.said);
        } else {
            EXPECT_NE(out.find(c.said), std::string::npos) << out;
            EXPECT_EQ(out.find("Set DISPLAY"), std::string::npos) << out;
            EXPECT_EQ(out.rfind(c.first, 0), 0u) << "no line of a display library first\n" << out;
        }
        EXPECT_EQ(out.find("XDG_RUNTIME_DIR is invalid"), std::string::npos) << out;
    }
    EXPECT_EQ(vlm::invisible_driver_message("x11", nullptr), "");
    EXPECT_EQ(vlm::invisible_driver_message("offscreen", "x11,offscreen"), "") << "asked for by name";
    EXPECT_NE(vlm::invisible_driver_message("offscreen", "x11"), "");
}

TEST(Program, RejectedRomPathIsReported) {
    support::TempDir dir;
    support::write_file(dir / "other.z64", support::RomBuilder().name("OTHER GAME").build());
    std::string out;
    const int status = run_velmora(
        "VLM_DATA_DIR=" + dir.path().string() + " " + velmora + " --no-launcher " + (dir / "other.z64").string(), out);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("ROM rejected: That is a different game. Select Velmora. (" + (dir / "other.z64").string() + ")"),
              std::string::npos)
        << out;
    EXPECT_TRUE(fs::exists(dir / "launcher.ini") == false);
}

TEST(Program, ClosingTheLauncherEndsWithStatusZeroAndKeepsTheSettings) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    support::TempDir dir;
    setenv("VLM_DATA_DIR", dir.path().c_str(), 1);
    ProgramThread program({"velmora", "--delay", "4"});
    // Close the window as a user would, once the launcher's loop is running.
    EXPECT_TRUE(program.launcher_takes_events());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(program.finish(), 0);
    EXPECT_TRUE(fs::exists(dir / "launcher.ini"));
}

// The whole start path of a local game: start-up picks the stored release, opens the audio device,
// starts the runtime, which creates the window and starts the OS layer, whose graphics thread sets
// the renderer up on the window. The synthetic image is too short for the release's code, so the
// boot stops with a message in the box; closing the window then ends the program normally.
TEST(ProgramDeathTest, LocalGameStartSetsUpTheRendererAndEndsWhenClosed) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    support::TempDir dir;
    EXPECT_EXIT(
        {
            setenv("VLM_DATA_DIR", dir.path().c_str(), 1);
            setenv("HOME", dir.path().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            recomp::set_data_folder(dir.path());
            // The USA release under its own ids, with the hash of a synthetic image.
            const std::vector<uint8_t> image = synthetic_release_image(0);
            register_synthetic_release(0, image);
            support::write_file(dir / "usa.z64", image);
            // The error box would wait for a click: answer it at once, telling what it showed, and
            // close the window as the user would.
            vlm::set_message_box_presenter([](Uint32, const char*, const char* text, SDL_Window*) {
                std::fprintf(stderr, "box: %s\n", text);
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                return 0;
            });
            const int status = vlm::run_program({"velmora", "--no-launcher", (dir / "usa.z64").string()});
            // The renderer made its per-user folder: in a home folder without ".config", ".tessera".
            std::exit(status == 0 && std::filesystem::is_directory(dir / ".tessera") ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "box: Section [0-9]+ \\(ROM .*\\) lies past the end of the ROM image");
}

namespace {

// The sections the function lookup finds routines of: the main segment and the loaded overlays.
std::set<uint32_t> sections_in_lookup() {
    std::set<uint32_t> in;
    for (const recomp::CodeSection& s : recomp::registered_sections()) {
        for (size_t f = 0; f < s.function_count; f++) {
            const recomp::FunctionEntry& routine = s.functions[f];
            if (recomp::find_function(static_cast<int32_t>(s.ram + routine.offset)) == routine.native_function) {
                in.insert(s.index);
                break;
            }
        }
    }
    return in;
}

struct HostThread {
    pid_t id = 0;
    uint64_t started = 0; // clock ticks after the machine's boot
    auto operator<=>(const HostThread&) const = default;
};

// What a start of the game finds registered on its first frame: the runtime's section tables and
// releases, the routines in the function lookup, the overlays the shell tracks and where each
// section lies, and the process's host threads (each game thread, the OS layer's threads, the
// renderer's, the audio device's).
struct StartSnapshot {
    size_t sections = 0;
    size_t games = 0;
    std::set<uint32_t> callable;
    std::vector<std::pair<const void*, uint32_t>> overlays;
    std::vector<uint32_t> section_addresses;
    std::set<HostThread> threads;
};

// A thread of this process is its id and the moment it started: the kernel gives a thread's id to
// a new thread once the id counter has come round (32,768 ids by default, used up in seconds by a
// loaded machine), so an id alone may name a thread of a later start.
std::optional<HostThread> host_thread(pid_t id) {
    std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt; // it has ended
    // The name in parentheses may hold spaces; the start time is the 20th field after it.
    const size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(name_end + 1));
    std::string field;
    for (int i = 0; i < 19; i++) fields >> field;
    uint64_t started = 0;
    if (!(fields >> started)) return std::nullopt;
    return HostThread{id, started};
}

std::set<HostThread> host_threads() {
    std::set<HostThread> threads;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        if (const auto thread = host_thread(static_cast<pid_t>(std::stol(task.path().filename().string())))) {
            threads.insert(*thread);
        }
    }
    return threads;
}

std::string thread_names(const std::set<HostThread>& threads) {
    std::string names;
    for (const HostThread& t : threads) {
        std::ifstream comm("/proc/self/task/" + std::to_string(t.id) + "/comm");
        std::string name;
        std::getline(comm, name);
        names += (names.empty() ? "" : ", ") + std::to_string(t.id) + " " + name;
    }
    return names;
}

// Watches each start of release A through its scene handler: the game's first frame takes the
// start's snapshot.
struct StartWatch {
    std::unique_ptr<support::RoutineStub> scene;
    recomp_func_t* real_scene = nullptr;
    std::atomic<int> frames{0}; // of the current start
    std::mutex mutex;
    std::vector<StartSnapshot> starts;
    std::set<uint32_t> callable_later; // sections in the lookup on a later frame of the current start
    std::vector<std::string> boxes;

    size_t start_count() {
        std::lock_guard lock(mutex);
        return starts.size();
    }
    StartSnapshot start(size_t i) {
        std::lock_guard lock(mutex);
        return starts.at(i);
    }
};
StartWatch* g_watch = nullptr;

void watched_scene(uint8_t* rdram, recomp_context* ctx) {
    StartWatch& w = *g_watch;
    if (w.frames == 0) {
        StartSnapshot s;
        s.sections = recomp::registered_sections().size();
        s.games = recomp::registered_games().size();
        s.callable = sections_in_lookup();
        for (const vlm::OverlayTracker::Tracked& t : vlm::overlay_tracker().tracked()) {
            s.overlays.emplace_back(t.overlay, t.ram);
        }
        for (uint32_t i = 0; i < us::section_count; i++) {
            s.section_addresses.push_back(recomp::loaded_section_address(i));
        }
        s.threads = host_threads();
        std::lock_guard lock(w.mutex);
        w.starts.push_back(std::move(s));
    }
    w.real_scene(rdram, ctx);
    if (++w.frames % 10 == 0) {
        std::set<uint32_t> callable = sections_in_lookup();
        std::lock_guard lock(w.mutex);
        w.callable_later = std::move(callable);
    }
}

// The release's own entry, once the boot has filled the lookup; each start watches its own scene
// handler.
void watched_entry(uint8_t* rdram, recomp_context* ctx) {
    StartWatch& w = *g_watch;
    w.scene.reset();
    w.frames = 0;
    w.real_scene = recomp::get_function(static_cast<int32_t>(us::kernel::fn::run_scene_handler.addr.vram));
    w.scene = std::make_unique<support::RoutineStub>(us::kernel::fn::run_scene_handler, watched_scene);
    vlm::releases[0].entry(rdram, ctx);
}

// The match the program joins, hosted by the test on loopback: the session is polled until the
// joiner is connected, then its game side is paced. `leave` ends it as a host whose program went
// away without a word.
class TestHost {
public:
    TestHost() : session_(nettest::make_session(holder_)) {
        started_ = session_->start(nettest::config(NetplayMode::HostDirect), "us");
        driver_ = std::thread([this] {
            while (driven_ && session_->poll_connection() != vlm::net::NetplayState::Connected) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (driven_) {
                session_->start_network_worker();
                paced_ = std::make_unique<nettest::PacedHost>(*session_);
            }
        });
    }
    ~TestHost() { leave(); }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    bool started() const { return started_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(session_->bound_port()); }
    void leave() {
        if (!driver_.joinable()) return;
        driven_ = false;
        driver_.join();
        paced_.reset();
        session_->reset();
        holder_.reset();
    }

private:
    std::unique_ptr<vlm::net::Session> holder_;
    vlm::net::Session* session_;
    bool started_ = false;
    std::atomic<bool> driven_{true};
    std::unique_ptr<nettest::PacedHost> paced_;
    std::thread driver_;
};

void push_key(SDL_Keycode key, SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
}

} // namespace

// The program as a player meets it after lost matches: a game joined online from the command line
// starts, the host goes away, the program notices the lost connection, ends the game and returns
// to the launcher; there the player joins again (Online, Join, the host's address), that game is
// lost as well, and the launcher's Play starts the game a third time, offline, until the window
// is closed. All in one process, as the program runs, each time on the boot of release A's own
// code: each start's first frame must find the runtime's tables as the first start found them and
// no host thread of the start before (game threads, the OS layer's, the renderer's, the audio
// device's), and the program's end releases all it registered.
TEST(ProgramRestart, TwoLostOnlineGamesLeaveNothingForTheNextStart) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    support::TempDir dir;
    setenv("VLM_DATA_DIR", dir.path().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    setenv("HOME", dir.path().c_str(), 1);
    recomp::set_data_folder(dir.path());
    const std::vector<uint8_t> image = synthetic_image::release_a().build();
    recomp::GameEntry entry = vlm::game_entry(vlm::releases[0]);
    entry.rom_hash = recomp::rom_image_hash(image, recomp::RomByteOrder::big_endian);
    entry.entrypoint = watched_entry;
    recomp::register_game(entry);
    ASSERT_TRUE(support::write_file(dir / "usa.z64", image));
    StartWatch watch;
    g_watch = &watch;
    const vlm::MessageBoxPresenter previous =
        vlm::set_message_box_presenter([](Uint32, const char*, const char* text, SDL_Window*) {
            std::lock_guard lock(g_watch->mutex);
            g_watch->boxes.emplace_back(text);
            return 0;
        });
    constexpr int frames_per_start = 30;
    // Waits until start `n` (from 1) has run its frames.
    const auto ran = [&](const ProgramThread& program, size_t n) {
        return program.wait_until([&] { return watch.start_count() == n && watch.frames >= frames_per_start; });
    };
    // The threads that lived before the program, and the program's own, are not a start's.
    std::set<HostThread> outside = host_threads();
    std::set<HostThread> earlier; // the host threads of the starts before, while they ran
    const auto expect_nothing_left = [&](size_t n) {
        SCOPED_TRACE("start " + std::to_string(n));
        const StartSnapshot first = watch.start(0), now = watch.start(n - 1);
        EXPECT_EQ(now.sections, us::section_count);
        EXPECT_EQ(now.games, first.games);
        EXPECT_EQ(now.callable, first.callable);
        EXPECT_EQ(now.overlays, first.overlays);
        EXPECT_EQ(now.section_addresses, first.section_addresses);
        std::set<HostThread> left;
        for (const HostThread& t : earlier) {
            if (now.threads.contains(t) && !outside.contains(t)) left.insert(t);
        }
        EXPECT_TRUE(left.empty()) << "threads of the start before: " << thread_names(left);
    };

    auto host = std::make_unique<TestHost>();
    ASSERT_TRUE(host->started());
    ProgramThread program({"velmora", (dir / "usa.z64").string(), "--join-direct", host->address()});
    for (const pid_t id : {program.id(), program.watcher_id()}) {
        const std::optional<HostThread> thread = host_thread(id);
        ASSERT_TRUE(thread.has_value()) << id;
        outside.insert(*thread);
    }
    // Closes the window as the user would, also when a check below gave up early, before the
    // watch and the box presenter go.
    struct Ending {
        ProgramThread& program;
        StartWatch& watch;
        vlm::MessageBoxPresenter previous;
        bool done = false;
        void end() {
            if (done) return;
            done = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            // Pushed until the program ends.
            EXPECT_TRUE(program.wait_until([&] {
                if (program.ended()) return true;
                SDL_PushEvent(&quit);
                return false;
            }));
            // Quit events pushed while the program ended stay queued, as the test still holds SDL's
            // events: they are the test's, not the program's.
            SDL_FlushEvent(SDL_QUIT);
            vlm::set_message_box_presenter(previous);
            watch.scene.reset();
            g_watch = nullptr;
        }
        ~Ending() { end(); }
    } ended{program, watch, previous};
    ASSERT_TRUE(ran(program, 1)) << watch.start_count() << " starts, " << watch.frames << " frames";
    for (size_t lost = 1; lost <= 2; lost++) {
        {
            // Overlays came into the lookup after the first frame: the next start must not find them.
            std::lock_guard lock(watch.mutex);
            EXPECT_GT(watch.callable_later.size(), watch.starts.back().callable.size()) << "lost game " << lost;
        }
        earlier.merge(host_threads());
        host->leave();
        // Back in the launcher once the game's window is gone and the launcher's loop takes events.
        ASSERT_TRUE(program.launcher_takes_events()) << "lost game " << lost;
        ASSERT_FALSE(program.ended()) << "the program ended instead of returning to the launcher";
        if (lost == 1) {
            // Online, Join, the host's address and Enter: the launcher connects and starts the game.
            host = std::make_unique<TestHost>();
            ASSERT_TRUE(host->started());
            // Each step waits until the launcher has taken its events.
            const auto handled = [&] {
                return program.wait_until([] { return SDL_HasEvents(SDL_KEYDOWN, SDL_TEXTINPUT) == SDL_FALSE; });
            };
            for (int i = 0; i < 2; i++) {
                push_key(SDLK_DOWN, SDL_SCANCODE_DOWN);
                push_key(SDLK_RETURN, SDL_SCANCODE_RETURN);
                ASSERT_TRUE(handled());
            }
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            std::snprintf(text.text.text, sizeof(text.text.text), "%s", host->address().c_str());
            SDL_PushEvent(&text);
            ASSERT_TRUE(handled());
            push_key(SDLK_RETURN, SDL_SCANCODE_RETURN);
        } else {
            // Play starts the game offline.
            push_key(SDLK_RETURN, SDL_SCANCODE_RETURN);
        }
        ASSERT_TRUE(ran(program, lost + 1)) << watch.start_count() << " starts, " << watch.frames << " frames";
        expect_nothing_left(lost + 1);
    }
    ended.end();
    EXPECT_EQ(program.finish(), 0);
    {
        std::string boxes;
        for (const std::string& b : watch.boxes) boxes += b + "\n";
        EXPECT_TRUE(watch.boxes.empty()) << boxes;
    }

    // Nothing of the run is left for a later one in this process.
    EXPECT_TRUE(recomp::registered_games().empty());
    EXPECT_EQ(recomp::game_hook(recomp::GameHook::pi_read_io), nullptr);
    EXPECT_TRUE(recomp::registered_sections().empty());
    EXPECT_EQ(solstice::callbacks().error.show_error_message, nullptr);
    EXPECT_EQ(solstice::callbacks().renderer.create_render_context, nullptr);
    EXPECT_EQ(vlm::main_window(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // Nor its hold on SDL's audio, which kept the event queue alive: a quit event left in it ended
    // the next game at once.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    setenv("HOME", home.c_str(), 1);
    unsetenv("VLM_DATA_DIR");
}

// A European release is recognised and stored, but its translated code is not in this build: the
// start ends with the message before the audio device, the window or any thread exists.
TEST(ProgramDeathTest, ReleaseWithoutCodeInThisBuildIsRefusedBeforeAnythingStarts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    support::TempDir dir;
    EXPECT_EXIT(
        {
            setenv("VLM_DATA_DIR", dir.path().c_str(), 1);
            recomp::set_data_folder(dir.path());
            const std::vector<uint8_t> image = synthetic_release_image(1);
            register_synthetic_release(1, image);
            support::write_file(dir / "ende.z64", image);
            const int status = vlm::run_program({"velmora", "--no-launcher", (dir / "ende.z64").string()});
            std::exit(status == 1 && SDL_WasInit(SDL_INIT_AUDIO | SDL_INIT_VIDEO) == 0 ? 1 : 2);
        },
        ::testing::ExitedWithCode(1),
        "This release is recognised but cannot be started by this build\\. \\(Europe \\(English, German\\)\\)");
}
