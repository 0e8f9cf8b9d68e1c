// Online play between two real programs: two child processes of this test program each store a
// synthetic image of release A and start the game through the program's start path, one hosting
// (--host-direct PORT) and one joining it (--join-direct 127.0.0.1:PORT) over loopback, with a
// scripted controller each. They run in lockstep, each side writing the game words that make the
// state hash after every frame sequence and, every 100 input frames of its match, a digest of each
// region of the match memory, while its standard error holds the session's own hash lines and
// reports. Once far enough, one side changes a word the hash covers and the match's random word,
// and both sessions report the desynchronisation, as does the comparison of the digests. Two runs: the boot, the opening scenes and the title sequence with
// its first demo match, past 3,000 input frames; and a friendly chosen in the front end's menus by
// both sides' controllers, for 3,000 frames of its match from the kick-off. A third run has the
// test host a joining child in its own process, to show how the joiner ends when it quits while
// waiting for the host's input and the host leaves right after, and two more how it ends when the
// host never sends the input of its first frame. Then the whole friendly, over the loopback and
// through a lossy relay, and matches that a side leaves mid-match (below). A side whose match is
// lost goes back to the launcher, whose window the side closes; the run then fails, saying so.
#include <gtest/gtest.h>
#include <xxhash.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL2/SDL.h>

#include "app/startup.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/game.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/releases.hpp"
#include "librecomp/runtime.hpp"
#include "solstice/run_state.hpp"
#include "net/endpoint.hpp"
#include "net_harness.hpp"
#include "net/session.hpp"
#include "support/rom_builder.hpp"
#include "support/rom_translations.hpp"
#include "support/routine_stub.hpp"
#include "friendly_save_watch.hpp"
#include "front_end_walk.hpp"
#include "restart_taker.hpp"
#include "shell/window.hpp"
#include "synthetic_friendly_run.hpp"
#include "match_memory.hpp"
#include "synthetic_image/release_a.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using synthetic_friendly_run::scene_match_frame;
using synthetic_friendly_run::scene_match_world;

// The demo run. Neither side presses START: the front end's intro, entered near input frame 930,
// waits on its title until its own countdown hands over to the title sequence near frame 2,090,
// which sets up the first demo match and plays it in the match world: its play phase from near
// frame 2,140, the kick-off near frame 2,220, then open play with the period clock running until
// the demo's 901 frames of play end near frame 3,040 and the title sequence fades out. Both sides
// stop in the demo's last frames. The demo's random settings are drawn from a seed the console
// clock gives, which in lockstep counts by the input frame on both sides.
constexpr uint32_t desync_frame = 3000; // the joiner changes a hashed word once its poll reaches this
constexpr uint32_t title_sequence_scene = 4, demo_play_phase = 3;
constexpr size_t demo_play_frames = 800; // of the demo's play phase, before the change

// The friendly run: each side's controller presses as the friendly's script presses on the port
// the session gives it (the host's controller is the game's port 0, the joiner's port 1), START
// where the opening scenes wait and A in the front end's menus, into the friendly chosen there:
// the match world's front end from near input frame 440, the pre-match scene and its script, the
// match start and the match frame's kick-off near frame 2,060, open play from near frame 2,170.
// Both sides count the frames of the match frame from the kick-off; after 3,000, at the next
// input frame that the sides digest the match memory at, the joiner changes a hashed word.
constexpr uint32_t friendly_match_frames = 3000;
constexpr uint32_t friendly_give_up_frame = 8000;  // input frames a side runs before it gives up
constexpr uint32_t no_frame = UINT32_MAX;

constexpr uint32_t frames_after_the_change = 30; // both sides quit once both are this far past it

// The whole friendly: the same way into it, with the player's walk through the front end (the
// level-score rule that ends a level match at full time, the plate settings, a match option),
// each side's player pressing A while his side's restart taker stands ready or his side's thrower
// waits, the host's START once a goal's wait has run past its count, both halves to full time,
// the result screens, the save to each side's controller pak and the front end's title, where
// each side reads the game's note back through the game's pak routines and both quit.
// From 12,700 to 17,000 input frames in all in the runs measured, 9,300 to 13,500 of them the
// match frame's from the kick-off to full time: a defence that marks and closes down wins balls
// and plays them out, and each such restart stops the playing time the period's end waits for,
// so both halves run long past their clock, by as much as the restarts the session's match has.
// A side gives up after 28,000, some 60% over the longest run.
constexpr uint32_t whole_give_up_frame = 28000;
constexpr uint32_t end_of_match_phase = 13; // the match frame's play phase once full time ends the match
// The runs in which a side goes: once its match has run these frames from the kick-off a side
// marks it, and the test kills or stops the joiner there or has the relay drop everything.
constexpr uint32_t leave_after_match_frames = 300;
// The input delay the whole-match runs set (the program's default).
constexpr int whole_match_input_delay = 3;
// The quit run: the test hosts in its own process and stops sending once the joiner is past its
// stop frame, so that the joiner's game waits in the exchange when its quit is asked.
constexpr uint32_t quit_stop_frame = 60;
constexpr uint32_t quit_host_frames = 100;
constexpr uint32_t hash_line_interval = 300;
constexpr uint32_t digest_interval = 100; // input frames between two digests of the match memory
constexpr const char* online_pak = "controllerpak_online_p1.mpk"; // each side's, in its data folder
// Each side draws every frame on the software driver. The demo run takes about 20 s on an idle
// machine and 75 s with other programs loading every core; the friendly's, about 5,100 input
// frames to the demo's 3,030, about 45 s idle and 100 s loaded. Built with a sanitizer every
// side runs some three times slower, and the sanitized suite runs its other programs beside
// them: the demo took 240 s there. The limits only end a hang, within the 900 s ctest gives
// each of these tests (tests/src/CMakeLists.txt).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int slowdown = 3;
#else
constexpr int slowdown = 1;
#endif
constexpr auto demo_time_limit = std::chrono::seconds(240 * slowdown);
constexpr auto friendly_time_limit = std::chrono::seconds(280 * slowdown);
// The whole friendly runs to its give-up frame within this: with other programs loading every
// core each side took 10 to 12 ms an input frame, through the lossy link as on a clean one (its
// waits for the other's inputs overlap the frames' work), so the give-up frame's 28,000 frames
// take some 340 s loaded, well inside the limit.
constexpr auto whole_time_limit = std::chrono::seconds(600 * slowdown);
constexpr auto leave_time_limit = std::chrono::seconds(300 * slowdown);
constexpr auto failed_peer_grace = std::chrono::seconds(8);
// A session gives up at its five seconds without the peer; the way back to the launcher, whose
// window a side's user closes at once, and the program's end add a fraction of a second (5.3 s in
// all on a loaded machine).
constexpr double loss_limit_s = 5.0, end_margin_s = 3.0;

// One frame sequence as a side saw it once the game's scene handler had run.
struct FrameRecord {
    uint32_t sequence;
    uint32_t scene;
    uint32_t phase; // the scene's phase: for the title sequence, its attract phase
    uint32_t input_frame;
    uint32_t word1, word2;
    uint32_t match_world_scene; // the match world's scene (level 3)
    uint32_t play_phase;        // the match frame's play phase
};

bool in_match_frame(const FrameRecord& r) { return r.scene == scene_match_world && r.match_world_scene == scene_match_frame; }

// The match memory's regions as a side saw them at an input frame of its match: one digest each.
struct MatchDigest {
    uint32_t input_frame;
    std::vector<uint64_t> regions;
};

// The display lists built in one of two halves are taken in the order this side built them.
MatchDigest digest_match_memory(uint8_t* rdram, uint32_t input_frame) {
    MatchDigest d{input_frame, {}};
    const us::game_state gs(rdram, us::game_state_addr, "online side");
    const auto building_half = static_cast<uint32_t>(gs.frame_buffer_half().get());
    std::vector<uint8_t> bytes;
    for (const match_memory::region& g : match_memory::regions()) {
        bytes.resize(g.bytes);
        recomp::copy_from_rdram(rdram, bytes.data(), g.start, g.bytes, "online side");
        match_memory::order_by_building(g.start, bytes, building_half);
        d.regions.push_back(XXH3_64bits(bytes.data(), bytes.size()));
    }
    return d;
}

// What the session says when its five seconds without the peer have passed.
bool says_the_session_was_lost(const std::string& output) {
    static const std::regex line(R"(\[Netplay\] (Nothing heard from the opponent for 5 seconds|Remote input frame \d+ did not arrive within 5 seconds|The opponent's video interrupt count \d+ did not come within \d+ of ours \(\d+\) in 5 seconds))");
    return std::regex_search(output, line);
}

// ---- the child: one side of the match ---------------------------------------------------

struct MatchWaits {
    bool started = false, ended = false;
    vlm::net::Session::InputWaits at_kick_off, last;
    int64_t longest = 0; // nanoseconds waited in one frame
};

struct Side {
    recomp_func_t* real_scene = nullptr;
    std::unique_ptr<support::RoutineStub> scene;
    bool inject = false;
    bool injected = false;
    // The friendly's script: which of the script's controllers this side's own controller plays,
    // the input file the program reads it from, what it holds now, the frame sequences run and the match frames
    // since the kick-off.
    bool scripted = false;
    int controller = 0;
    fs::path input_file;
    uint16_t held = 0;
    int sequences = 0;
    uint32_t match_frames = 0;
    int goal_phase_frames = 0; // frame sequences of the match frame's goal phase, 0 outside it
    // The whole friendly: the walk, the restarts, the save and the note read back.
    bool whole = false;
    friendly_save_watch::SaveWatch save;
    bool read_back = false;
    MatchWaits match_waits;
    fs::path dir;
    std::atomic<uint32_t> change_frame{no_frame}; // the input frame the joiner changes a word at
    std::atomic<uint32_t> stop_frame{no_frame};   // the side quits once past it
    std::mutex mutex;
    std::vector<FrameRecord> records;
    std::vector<MatchDigest> digests;
};
Side* g_side = nullptr;

// The exchange's waits for the other side's inputs over the match, from its kick-off to full
// time: in all, the longest in one frame, and the wall time they fell in.
void note_match_waits(Side& s, const FrameRecord& r) {
    const vlm::net::Session::InputWaits now = vlm::net::default_session().input_waits();
    MatchWaits& m = s.match_waits;
    if (s.match_frames == 0 || m.ended) {
        return;
    }
    if (!m.started) {
        m.started = true;
        m.at_kick_off = now;
    } else {
        m.longest = std::max(m.longest, now.waited - m.last.waited);
    }
    m.last = now;
    m.ended = in_match_frame(r) && r.play_phase == end_of_match_phase;
}

// The friendly's script presses through the program's input file, which the program reads at
// every controller poll: written whole beside it and moved into place, so a poll reads either
// the old buttons or the new.
void hold(Side& s, uint16_t buttons) {
    if (buttons == s.held) {
        return;
    }
    // The program's words for the buttons the script and the walk press.
    static constexpr struct {
        uint16_t button;
        const char* word;
    } words[] = {{synthetic_friendly_run::start_button, "START"}, {synthetic_friendly_run::a_button, "A"},
                 {front_end_walk::d_up, "UP"},     {front_end_walk::d_down, "DOWN"},
                 {front_end_walk::d_left, "LEFT"}, {front_end_walk::d_right, "RIGHT"},
                 {front_end_walk::l_button, "L"},  {front_end_walk::r_button, "R"}};
    const fs::path next = s.input_file.string() + ".next";
    {
        std::ofstream out(next);
        for (const auto& w : words) {
            if ((buttons & w.button) != 0) {
                out << w.word << ' ';
            }
        }
        out << "\n";
    }
    std::error_code failed; // a move that failed is tried again on the next frame
    fs::rename(next, s.input_file, failed);
    if (!failed) {
        s.held = buttons;
    }
}

void recording_scene(uint8_t* rdram, recomp_context* ctx) {
    Side& s = *g_side;
    const vlm::VersionRecord& release = vlm::releases[0];
    const uint32_t frame = vlm::net::default_session().input_frame();
    // On the game thread, between two input polls: the next poll's hash sees the change, and this
    // frame's digest of the match memory the changed random word.
    if (s.inject && !s.injected && frame >= s.change_frame.load()) {
        s.injected = true;
        recomp::store_u32(rdram, release.state_hash_word_1, recomp::load_u32(rdram, release.state_hash_word_1) ^ 0x00C0FFEE);
        const uint32_t random = us::scene3d::ram::random_state.addr;
        recomp::store_u32(rdram, random, recomp::load_u32(rdram, random) ^ 0x5EED0001);
    }
    if (s.whole && s.match_frames > 0 && !s.read_back && friendly_save_watch::back_at_the_title_after_the_save(rdram, s.save)) {
        s.read_back = true;
        friendly_save_watch::read_the_note_back(rdram, ctx, s.save);
        s.stop_frame = frame + frames_after_the_change;
    }
    s.real_scene(rdram, ctx);
    const us::game_state gs(rdram, us::game_state_addr, "online side");
    const FrameRecord r{gs.frame_counter(),
                        gs.scene_index(0),
                        gs.scene_index(1),
                        frame,
                        recomp::load_u32(rdram, release.state_hash_word_1),
                        recomp::load_u32(rdram, release.state_hash_word_2),
                        gs.scene_index(3),
                        us::kernel::ram::match_scene_mode(rdram)};
    if (s.scripted) {
        if (in_match_frame(r) && (s.match_frames > 0 || r.play_phase == synthetic_friendly_run::play_phase_kick_off)) {
            s.match_frames++;
            if (s.whole && s.match_frames == 1) {
                // The pak as the match found it, for a side whose match is lost to compare with.
                std::error_code failed;
                fs::copy_file(s.dir / online_pak, s.dir / "pak_at_kick_off.mpk", fs::copy_options::overwrite_existing, failed);
            }
            if (s.whole && s.match_frames == leave_after_match_frames) {
                std::ofstream{s.dir / "mid_match"};
            }
        }
        if (!s.whole && s.match_frames == friendly_match_frames && s.change_frame == no_frame) {
            // At the next digest's frame, so that the digests show the change where it is made.
            s.change_frame = (frame / digest_interval + 1) * digest_interval;
            s.stop_frame = s.change_frame + frames_after_the_change;
        }
        s.sequences++;
        uint16_t buttons = synthetic_friendly_run::scripted_buttons(s.controller, static_cast<int>(r.scene),
                                                                    static_cast<int>(r.match_world_scene), s.sequences);
        if (s.whole) {
            front_end_walk::before_frame(rdram, s.sequences);
            buttons = front_end_walk::buttons(s.controller, s.sequences, buttons);
            const auto own_side = static_cast<uint32_t>(s.controller);
            if ((restart_taker::stands_ready(rdram, own_side) || restart_taker::throws_in(rdram, own_side)) &&
                synthetic_friendly_run::in_press_window(s.sequences)) {
                buttons |= synthetic_friendly_run::a_button;
            }
            s.goal_phase_frames =
                in_match_frame(r) && r.play_phase == synthetic_friendly_run::play_phase_goal ? s.goal_phase_frames + 1 : 0;
            buttons |= synthetic_friendly_run::goal_confirm_buttons(s.controller, s.goal_phase_frames, s.sequences);
            // The boot's own save of a new note on a fresh pak is not the match's.
            if (s.match_frames > 0) {
                friendly_save_watch::note_save_screen(rdram, s.save);
            }
            note_match_waits(s, r);
        }
        hold(s, buttons);
    }
    const bool in_match = s.scripted ? in_match_frame(r) && s.match_frames > 0
                                     : r.scene == title_sequence_scene && r.phase == demo_play_phase;
    std::lock_guard lock(s.mutex);
    if (in_match && frame % digest_interval == 0 && (s.digests.empty() || s.digests.back().input_frame != frame)) {
        s.digests.push_back(digest_match_memory(rdram, frame));
    }
    // Once the quit is asked, the input exchange gives up waiting for the peer's input and the
    // frame goes on without it (the quitting program loses nothing): a frame sequence run then is no
    // lockstep frame, and the two sides may see different input frames in it.
    if (!recomp::exit_requested()) {
        s.records.push_back(r);
    }
}

// The release's own entry, once the boot has filled the lookup: the scene handler is watched
// first.
void side_entry(uint8_t* rdram, recomp_context* ctx) {
    Side& s = *g_side;
    s.real_scene = recomp::get_function(static_cast<int32_t>(us::kernel::fn::run_scene_handler.addr.vram));
    s.scene = std::make_unique<support::RoutineStub>(us::kernel::fn::run_scene_handler, recording_scene);
    vlm::releases[0].entry(rdram, ctx);
}

std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : fallback;
}

// ---- the parent: two children and their outputs -------------------------------------------

struct Child {
    pid_t pid = -1;
    fs::path log;
    int status = -1;
};

Child spawn_side(const fs::path& dir, const std::string& run, const std::string& role, uint16_t port,
                 const std::string& input, bool relayed = false) {
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << input << "\n";
    Child c;
    c.log = dir / "output.txt";
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; e++) {
        const std::string entry = *e;
        if (!entry.starts_with("VLM_") && !entry.starts_with("HOME=") && !entry.starts_with("SDL_AUDIODRIVER=") &&
            !entry.starts_with("GTEST_")) {
            env.push_back(entry);
        }
    }
    for (const std::string& e :
         {"VLM_DATA_DIR=" + dir.string(), "HOME=" + dir.string(), std::string("SDL_AUDIODRIVER=dummy"),
          std::string("VLM_NET_DEBUG=1"), "VLM_INPUT_FILE=" + (dir / "input.txt").string(), "VLM_LOCKSTEP_ROLE=" + role,
          "VLM_LOCKSTEP_RUN=" + run, "VLM_LOCKSTEP_PORT=" + std::to_string(port), std::string("VLM_VI_RATE=1000"),
          std::string("VLM_LOCKSTEP_RELAYED=") + (relayed ? "1" : "0")}) {
        env.push_back(e);
    }
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--gtest_filter=OnlineLockstepChildOnly.PlaysOneSide"};
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, c.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&c.pid, self.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        c.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return c;
}

// Whether the child has ended, left to be reaped.
bool has_ended(const Child& c) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(c.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

// Waits for both children until the time limit, or until a little after one of them failed (its
// peer would wait out the lost connection); any still running then is killed. False when one had
// to be killed.
bool wait_for(std::vector<Child>& children, std::chrono::seconds time_limit) {
    auto deadline = std::chrono::steady_clock::now() + time_limit;
    size_t running = children.size();
    while (running > 0 && std::chrono::steady_clock::now() < deadline) {
        for (Child& c : children) {
            int status = 0;
            if (c.pid > 0 && c.status == -1 && waitpid(c.pid, &status, WNOHANG) == c.pid) {
                c.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                running--;
                if (c.status != 0) {
                    deadline = std::min(deadline, std::chrono::steady_clock::now() + failed_peer_grace);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (Child& c : children) {
        if (c.pid > 0 && c.status == -1) {
            kill(c.pid, SIGKILL);
            waitpid(c.pid, nullptr, 0);
        }
    }
    return running == 0;
}

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<uint32_t, FrameRecord> read_records(const fs::path& p) {
    std::map<uint32_t, FrameRecord> records;
    std::ifstream in(p);
    FrameRecord r{};
    while (in >> r.sequence >> r.scene >> r.phase >> r.input_frame >> std::hex >> r.word1 >> r.word2 >> std::dec >>
           r.match_world_scene >> r.play_phase) {
        records.emplace(r.sequence, r);
    }
    return records;
}

// The session's hash lines: input frame to hash.
std::map<uint32_t, uint32_t> hash_lines(const std::string& output) {
    std::map<uint32_t, uint32_t> lines;
    const std::regex line(R"(\[Netplay\] frame (\d+) state hash ([0-9A-F]{8}))");
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) {
        lines[static_cast<uint32_t>(std::stoul((*it)[1]))] = static_cast<uint32_t>(std::stoul((*it)[2], nullptr, 16));
    }
    return lines;
}

struct DesyncReport {
    uint32_t frame, local, remote;
};
std::vector<DesyncReport> desync_reports(const std::string& output) {
    std::vector<DesyncReport> reports;
    const std::regex line(R"(\[Netplay\] DESYNC detected at input frame (\d+) \(local ([0-9A-F]{8}), remote ([0-9A-F]{8})\))");
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) {
        reports.push_back({static_cast<uint32_t>(std::stoul((*it)[1])), static_cast<uint32_t>(std::stoul((*it)[2], nullptr, 16)),
                           static_cast<uint32_t>(std::stoul((*it)[3], nullptr, 16))});
    }
    return reports;
}

// A port that is free on loopback now, for the host to bind.
uint16_t free_udp_port() {
    vlm::net::UdpSocket probe;
    if (!probe.open() || !probe.bind_any(0)) {
        return 0;
    }
    const uint16_t port = probe.local_port();
    probe.close();
    return port;
}

// Both sides of one run, once they ended: their outputs, their frame records and the input frame
// each names for the change.
using MatchDigests = std::map<uint32_t, std::vector<uint64_t>>; // input frame to its regions' digests

struct PairRun {
    support::TempDir dir;
    std::unique_ptr<nettest::UdpRelay> relay; // between the joiner and the host, when the run has one
    std::string host_out, join_out;
    std::map<uint32_t, FrameRecord> host, join;
    MatchDigests host_digests, join_digests;
    uint32_t host_change = no_frame, join_change = no_frame;
};

// Each program these tests start takes some 6 GB under the sanitizers, whose suite runs every
// test at once: the tests that start programs, in whichever test processes run them, start them
// one test at a time (the system's lock on a file in the temporary folder, let go when the test's
// process lets go of the file). ctest runs each of them alone (tests/src/CMakeLists.txt), so
// under ctest none waits here.
class OneRunOfProgramsAtATime {
public:
    OneRunOfProgramsAtATime()
        : fd_(open((fs::temp_directory_path() / "velmora-online-lockstep.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~OneRunOfProgramsAtATime() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    OneRunOfProgramsAtATime(const OneRunOfProgramsAtATime&) = delete;
    OneRunOfProgramsAtATime& operator=(const OneRunOfProgramsAtATime&) = delete;

private:
    int fd_;
};

MatchDigests read_digests(const fs::path& p) {
    MatchDigests digests;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        uint32_t frame = 0;
        fields >> frame >> std::hex;
        std::vector<uint64_t>& regions = digests[frame];
        for (uint64_t region = 0; fields >> region;) {
            regions.push_back(region);
        }
    }
    return digests;
}

uint32_t read_change_frame(const fs::path& p) {
    uint32_t frame = no_frame;
    std::ifstream(p) >> frame;
    return frame;
}

// Both sides of a run, the joiner through a relay with `faults` when given.
std::vector<Child> spawn_pair(PairRun& run, const std::string& kind, const std::string& host_input,
                              const std::string& join_input, const nettest::UdpRelay::Faults* faults) {
    const uint16_t port = free_udp_port();
    if (port == 0) {
        return {};
    }
    uint16_t join_port = port;
    if (faults != nullptr) {
        run.relay = std::make_unique<nettest::UdpRelay>(vlm::net::loopback_endpoint(port), *faults, 2471);
        join_port = run.relay->front_port();
    }
    return {spawn_side(run.dir / "host", kind, "host", port, host_input, faults != nullptr),
            spawn_side(run.dir / "join", kind, "join", join_port, join_input, faults != nullptr)};
}

// What both sides left once they ended.
void read_pair(PairRun& run, const std::vector<Child>& sides) {
    run.host_out = read_text(sides[0].log);
    run.join_out = read_text(sides[1].log);
    run.host = read_records(run.dir / "host" / "frames.txt");
    run.join = read_records(run.dir / "join" / "frames.txt");
    run.host_digests = read_digests(run.dir / "host" / "digests.txt");
    run.join_digests = read_digests(run.dir / "join" / "digests.txt");
    run.host_change = read_change_frame(run.dir / "host" / "change.txt");
    run.join_change = read_change_frame(run.dir / "join" / "change.txt");
}

void run_pair(PairRun& run, const std::string& kind, const std::string& host_input, const std::string& join_input,
              std::chrono::seconds time_limit, const nettest::UdpRelay::Faults* faults = nullptr) {
    const OneRunOfProgramsAtATime one_at_a_time;
    std::vector<Child> sides = spawn_pair(run, kind, host_input, join_input, faults);
    ASSERT_EQ(sides.size(), 2u);
    ASSERT_GT(sides[0].pid, 0);
    ASSERT_GT(sides[1].pid, 0);
    const bool ended = wait_for(sides, time_limit);
    read_pair(run, sides);
    ASSERT_TRUE(ended) << "a side did not end in time\nhost:\n" << run.host_out << "\njoin:\n" << run.join_out;
    // A side whose match was lost went back to the launcher; its output says why.
    for (const auto& [name, out] : {std::pair{"host", &run.host_out}, std::pair{"join", &run.join_out}}) {
        EXPECT_FALSE(fs::exists(run.dir / name / "in_launcher")) << "the " << name << "'s match was lost\n" << *out;
    }
    EXPECT_EQ(sides[0].status, 0) << run.host_out;
    EXPECT_EQ(sides[1].status, 0) << run.join_out;
    // The synthetic image holds every routine a run reaches; a miss served from the ROM would hide one.
    EXPECT_EQ(support::rom_translations_in(run.host_out), "");
    EXPECT_EQ(support::rom_translations_in(run.join_out), "");
}

// Every frame sequence both sides ran before the change saw the same input frame, the same scenes
// and the same hashed words; returns the host's records of them, in order.
std::vector<FrameRecord> agreed_frames(const PairRun& run, uint32_t change_frame) {
    std::vector<FrameRecord> agreed;
    for (const auto& [sequence, h] : run.host) {
        const auto j = run.join.find(sequence);
        if (j == run.join.end() || h.input_frame >= change_frame) {
            continue;
        }
        SCOPED_TRACE("frame sequence " + std::to_string(sequence));
        EXPECT_EQ(j->second.input_frame, h.input_frame);
        EXPECT_EQ(j->second.scene, h.scene);
        EXPECT_EQ(j->second.phase, h.phase);
        EXPECT_EQ(j->second.match_world_scene, h.match_world_scene);
        EXPECT_EQ(j->second.play_phase, h.play_phase);
        EXPECT_EQ(j->second.word1, h.word1);
        EXPECT_EQ(j->second.word2, h.word2);
        if (::testing::Test::HasFailure()) {
            return {};
        }
        agreed.push_back(h);
    }
    return agreed;
}

// The match frames at a digest's input frame from the kick-off on, each of which both sides
// digest. A goal's scenes and the half-time break leave the match frame for a while, so a match of
// N frames need not hold N / 100 of them.
uint32_t digest_frames_from(std::vector<FrameRecord>::const_iterator kick_off, std::vector<FrameRecord>::const_iterator end) {
    std::set<uint32_t> frames;
    for (auto r = kick_off; r != end; ++r) {
        if (in_match_frame(*r) && r->input_frame % digest_interval == 0) {
            frames.insert(r->input_frame);
        }
    }
    return static_cast<uint32_t>(frames.size());
}

// Where a match that never ended stood: the last match frame's play phase and the frame sequences
// it had held since it began.
std::string last_play_phase(const std::vector<FrameRecord>& records) {
    const auto last = std::find_if(records.rbegin(), records.rend(), in_match_frame);
    if (last == records.rend()) {
        return "no match frame ran";
    }
    const auto before = std::find_if(last, records.rend(), [&](const FrameRecord& r) {
        return in_match_frame(r) && r.play_phase != last->play_phase;
    });
    const auto held = std::count_if(last, before, in_match_frame);
    return "the last match frame, at input frame " + std::to_string(last->input_frame) + ", was in play phase " +
           std::to_string(last->play_phase) + ", held for " + std::to_string(held) + " match frames";
}

// The two sides' digests of the match memory, frame by frame up to `last`: how many frames agreed
// (and how many distinct states of the match memory they held) until the first frame at which the
// sides differ, and the regions that differ there. A frame that only one side digested fails.
struct DigestComparison {
    uint32_t agreed = 0;
    size_t distinct = 0;
    uint32_t first_difference = no_frame;
    std::string regions;
};

DigestComparison compare_digests(const PairRun& run, uint32_t last) {
    DigestComparison c;
    std::set<uint32_t> frames;
    for (const MatchDigests* side : {&run.host_digests, &run.join_digests}) {
        for (const auto& entry : *side) {
            if (entry.first <= last) {
                frames.insert(entry.first);
            }
        }
    }
    const std::vector<match_memory::region> names = match_memory::regions();
    std::set<std::vector<uint64_t>> states;
    for (const uint32_t frame : frames) {
        const auto h = run.host_digests.find(frame);
        const auto j = run.join_digests.find(frame);
        if (h == run.host_digests.end() || j == run.join_digests.end()) {
            ADD_FAILURE() << "only the " << (h == run.host_digests.end() ? "joiner" : "host") << " digested frame " << frame;
            break;
        }
        if (h->second != j->second) {
            c.first_difference = frame;
            for (size_t i = 0; i < names.size() && i < h->second.size() && i < j->second.size(); i++) {
                if (h->second[i] != j->second[i]) {
                    c.regions += (c.regions.empty() ? "" : ", ") + names[i].name;
                }
            }
            break;
        }
        c.agreed++;
        states.insert(h->second);
    }
    c.distinct = states.size();
    return c;
}

// The match memory agreed at each of at least `digest_frames` digests before the change, and first
// differs at the frame of the change, in the random word the joiner changed.
void expect_digests_agree_until_the_change(const PairRun& run, uint32_t digest_frames, uint32_t change_frame) {
    const DigestComparison digests = compare_digests(run, change_frame);
    EXPECT_GE(digests.agreed, digest_frames) << "frames of the match digested before the change";
    EXPECT_GT(digests.distinct, digests.agreed / 2) << "the match memory hardly changed while the match ran";
    EXPECT_EQ(digests.first_difference, change_frame) << "first difference in: " << digests.regions;
    EXPECT_NE(digests.regions.find("random state"), std::string::npos) << digests.regions;
}

// The sessions' own hash lines agree on every frame both printed, up to the change; the change is
// reported once on each side, at the same frame, past the change and within the input delay's
// reach, each naming the other's hash as the remote one.
void expect_hash_lines_and_one_report(const PairRun& run, uint32_t change_frame) {
    const std::map<uint32_t, uint32_t> host_lines = hash_lines(run.host_out);
    const std::map<uint32_t, uint32_t> join_lines = hash_lines(run.join_out);
    for (uint32_t f = 0; f < change_frame; f += hash_line_interval) {
        ASSERT_TRUE(host_lines.contains(f) && join_lines.contains(f)) << "frame " << f;
        EXPECT_EQ(host_lines.at(f), join_lines.at(f)) << "frame " << f;
    }
    const std::vector<DesyncReport> host_reports = desync_reports(run.host_out);
    const std::vector<DesyncReport> join_reports = desync_reports(run.join_out);
    ASSERT_EQ(host_reports.size(), 1u) << run.host_out;
    ASSERT_EQ(join_reports.size(), 1u) << run.join_out;
    EXPECT_EQ(host_reports[0].frame, join_reports[0].frame);
    EXPECT_GE(host_reports[0].frame, change_frame);
    EXPECT_LT(host_reports[0].frame, change_frame + 10);
    EXPECT_EQ(host_reports[0].local, join_reports[0].remote);
    EXPECT_EQ(host_reports[0].remote, join_reports[0].local);
    EXPECT_NE(host_reports[0].local, host_reports[0].remote);
}

} // namespace

// One side, in a child process of the tests below: the program's start path on the stored
// synthetic image, online as the parent says, quitting once past the last input frame.
TEST(OnlineLockstepChildOnly, PlaysOneSide) {
    const std::string role = env_or("VLM_LOCKSTEP_ROLE", "");
    if (role.empty()) {
        GTEST_SKIP() << "runs only as a child of OnlineLockstep";
    }
    const fs::path dir = env_or("VLM_DATA_DIR", "");
    const std::string port = env_or("VLM_LOCKSTEP_PORT", "");
    const std::string run = env_or("VLM_LOCKSTEP_RUN", "");
    // A whole friendly, played to its save ("whole"), or left by a side mid-match ("leaves").
    const bool whole = run == "whole" || run == "leaves";
    const bool friendly = run == "friendly" || whole;
    Side side;
    side.inject = role == "join" && !whole;
    side.whole = whole;
    side.dir = dir;
    if (whole) {
        side.stop_frame = whole_give_up_frame;
    }
    if (friendly) {
        side.scripted = true;
        side.controller = role == "host" ? 0 : 1;
        side.input_file = dir / "input.txt";
        side.stop_frame = whole ? whole_give_up_frame : friendly_give_up_frame;
    } else if (run == "quit") {
        side.stop_frame = quit_stop_frame;
    } else if (run == "silent") {
        // The peer never sends an input: the side plays until its session gives up.
    } else {
        side.change_frame = desync_frame;
        side.stop_frame = desync_frame + frames_after_the_change;
    }
    g_side = &side;

    const std::vector<uint8_t> image = synthetic_image::release_a().build();
    recomp::GameEntry entry = vlm::game_entry(vlm::releases[0]);
    entry.rom_hash = recomp::rom_image_hash(image, recomp::RomByteOrder::big_endian);
    entry.entrypoint = side_entry;
    recomp::register_game(entry);
    ASSERT_TRUE(support::write_file(dir / "usa.z64", image));

    // Through the relay every datagram goes the way the relay sends it: no move to the other
    // side's own address on the namespace's local network, which would go round the relay.
    if (env_or("VLM_LOCKSTEP_RELAYED", "") == "1") {
        vlm::net::default_session().set_local_address_probe([] { return 0u; });
    }
    // SDL's event queue stays alive while this side pushes events to its launcher.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    std::atomic<bool> ended{false};
    std::thread launcher_watch([&] {
        // A side whose match is lost goes back to the launcher: once the game's window is gone and
        // the launcher's loop takes a marker event off the queue, the side notes it and closes
        // the launcher as its user would. A run lost so ends at once, saying why, not at the
        // test's time limit. The quit run leaves its launcher open: a quit must end the program
        // by itself.
        if (run == "quit") {
            return;
        }
        bool game_window_seen = false;
        while (!ended && !(game_window_seen && vlm::main_window() == nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0)) {
            game_window_seen = game_window_seen || vlm::main_window() != nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        SDL_Event marker{};
        marker.type = SDL_USEREVENT;
        if (ended || SDL_PushEvent(&marker) != 1) {
            return;
        }
        while (!ended && SDL_HasEvent(SDL_USEREVENT) == SDL_TRUE) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (ended) {
            return;
        }
        std::ofstream{dir / "in_launcher"};
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        while (!ended) {
            SDL_PushEvent(&quit);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    std::thread watcher([&] {
        // A side that quits before its peer has its last inputs leaves the peer waiting for them:
        // each side marks passing the stop frame in its folder, and quits once both have.
        const fs::path mine = dir / "past_stop";
        const fs::path peers = dir.parent_path() / (role == "host" ? "join" : "host") / "past_stop";
        bool asked = false;
        while (!ended) {
            if (!fs::exists(mine) && vlm::net::default_session().input_frame() > side.stop_frame.load()) {
                std::ofstream{mine};
            }
            if (!asked && fs::exists(mine) && fs::exists(peers)) {
                asked = true;
                recomp::request_exit();
                std::ofstream{dir / "quit_asked"};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::vector<std::string> args = {"velmora", (dir / "usa.z64").string()};
    if (role == "host") {
        args.insert(args.end(), {"--host-direct", port});
    } else {
        args.insert(args.end(), {"--join-direct", "127.0.0.1:" + port});
    }
    if (whole) {
        args.insert(args.end(), {"--delay", std::to_string(whole_match_input_delay)});
    }
    const int status = vlm::run_program(args);
    ended = true;
    watcher.join();
    launcher_watch.join();
    SDL_FlushEvent(SDL_QUIT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    side.scene.reset();
    g_side = nullptr;

    std::ofstream out(dir / "frames.txt");
    for (const FrameRecord& r : side.records) {
        out << r.sequence << ' ' << r.scene << ' ' << r.phase << ' ' << r.input_frame << ' ' << std::hex << r.word1 << ' '
            << r.word2 << std::dec << ' ' << r.match_world_scene << ' ' << r.play_phase << '\n';
    }
    std::ofstream digests(dir / "digests.txt");
    for (const MatchDigest& d : side.digests) {
        digests << d.input_frame << std::hex;
        for (const uint64_t region : d.regions) {
            digests << ' ' << region;
        }
        digests << std::dec << '\n';
    }
    std::ofstream(dir / "change.txt") << side.change_frame.load() << '\n';
    if (whole) {
        const friendly_save_watch::SaveWatch& save = side.save;
        std::ofstream out(dir / "save.txt");
        out << save.pak_check << ' ' << save.pak_load << ' ' << int{save.title_returning} << ' '
            << int{save.pending_after_the_save} << ' ' << side.match_frames;
        for (const int state : save.save_states) {
            out << ' ' << state;
        }
        out << '\n';
        const MatchWaits& m = side.match_waits;
        std::ofstream(dir / "match_waits.txt") << (m.last.waited - m.at_kick_off.waited) << ' ' << (m.last.span - m.at_kick_off.span)
                                               << ' ' << (m.last.frames - m.at_kick_off.frames) << ' ' << m.longest << '\n';
        support::write_file(dir / "saved_image.bin", save.saved_image);
        support::write_file(dir / "read_back.bin", save.read_back);
    }
    EXPECT_EQ(status, 0);
}

TEST(OnlineLockstep, TwoProgramsAgreeOnEveryFrameAndBothReportAChangedWord) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    PairRun run;
    ASSERT_NO_FATAL_FAILURE(run_pair(run, "demo", "STICK 0.5 -0.25", "CU", demo_time_limit));
    ASSERT_FALSE(run.host.empty());
    const std::vector<FrameRecord> agreed = agreed_frames(run, desync_frame);
    ASSERT_FALSE(agreed.empty());
    const auto demo = std::count_if(agreed.begin(), agreed.end(), [](const FrameRecord& r) {
        return r.scene == title_sequence_scene && r.phase == demo_play_phase;
    });
    EXPECT_GE(agreed.back().input_frame + 1, desync_frame) << agreed.size() << " sequences compared";
    EXPECT_GE(static_cast<size_t>(demo), demo_play_frames) << "frame sequences of the demo's play compared";
    expect_hash_lines_and_one_report(run, desync_frame);
    expect_digests_agree_until_the_change(run, demo_play_frames / digest_interval, desync_frame);
}

// The friendly chosen in the menus by both sides' controllers, and 3,000 frames of its match.
TEST(OnlineLockstep, TwoProgramsChooseTheFriendlyInTheMenusAndAgreeOnItsMatch) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    PairRun run;
    ASSERT_NO_FATAL_FAILURE(run_pair(run, "friendly", "", "", friendly_time_limit));
    // Both sides counted the match's frames from the kick-off to the same input frame.
    ASSERT_NE(run.join_change, no_frame) << "the match did not run 3,000 frames\n" << run.join_out;
    EXPECT_EQ(run.host_change, run.join_change);
    const std::vector<FrameRecord> agreed = agreed_frames(run, run.join_change);
    ASSERT_FALSE(agreed.empty());
    EXPECT_EQ(agreed.back().input_frame + 1, run.join_change);

    // The front end's menus led into the match, not the title sequence's demo: the match world's
    // front end ran, the title sequence never did; then the match frame, from its kick-off.
    using synthetic_image::scene_front_end;
    const auto front_end = std::find_if(agreed.begin(), agreed.end(), [](const FrameRecord& r) {
        return r.scene == scene_match_world && r.match_world_scene == scene_front_end;
    });
    EXPECT_NE(front_end, agreed.end());
    EXPECT_TRUE(std::none_of(agreed.begin(), agreed.end(), [](const FrameRecord& r) { return r.scene == title_sequence_scene; }));
    const auto kick_off = std::find_if(front_end, agreed.end(), in_match_frame);
    ASSERT_NE(kick_off, agreed.end());
    EXPECT_EQ(kick_off->play_phase, synthetic_friendly_run::play_phase_kick_off);
    EXPECT_GE(static_cast<uint32_t>(std::count_if(kick_off, agreed.end(), in_match_frame)), friendly_match_frames);
    expect_hash_lines_and_one_report(run, run.join_change);
    expect_digests_agree_until_the_change(run, digest_frames_from(kick_off, agreed.end()), run.join_change);
}

// A quit asked while the game waits in the exchange for the host's next input stays a quit when
// the host leaves right after: the program ends with status 0 instead of going back to the
// launcher (where it would wait for the user), whether or not its tear-down outlasts the five
// seconds after which the peer's silence and goodbye count as a lost connection (it did while the
// video interrupt still waited for the host's count through a quit). The test hosts in its own process; its session hashes no
// game memory, so each side reports a desynchronisation at the start, which ends nothing.
TEST(OnlineLockstep, AQuitAskedBeforeThePeerLeavesEndsTheProgram) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    const OneRunOfProgramsAtATime one_at_a_time;
    // The host's session paces and exchanges in this process, whose waits end at once while a run
    // is quitting: a program run of an earlier test in the same process leaves its exit asked.
    recomp::reset_run_state();
    support::TempDir dir;
    std::unique_ptr<vlm::net::Session> hs;
    vlm::net::Session* host = nettest::make_session(hs);
    ASSERT_TRUE(host->start(nettest::config(vlm::net::NetplayMode::HostDirect), "us"));
    fs::create_directories(dir / "host");
    std::vector<Child> side = {spawn_side(dir / "join", "quit", "join", host->bound_port(), "")};
    ASSERT_GT(side[0].pid, 0);
    // Waits until `done` holds, the joiner has ended (left to reap below) or the limit passed.
    const auto wait_until = [&](const std::function<bool()>& done, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && !has_ended(side[0]) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    const bool connected = wait_until([&] { return host->poll_connection() == vlm::net::NetplayState::Connected; },
                                      std::chrono::seconds(60 * slowdown));
    host->start_network_worker();
    nettest::PacedHost paced(*host, quit_host_frames);
    const bool past_stop =
        connected && wait_until([&] { return fs::exists(dir / "join" / "past_stop"); }, std::chrono::seconds(120 * slowdown));
    const bool host_done =
        past_stop && wait_until([&] { return host->input_frame() >= quit_host_frames; }, std::chrono::seconds(30 * slowdown));
    paced.stop();
    // The host sends nothing more; once the joiner waits for it, the joiner quits, then the host
    // leaves.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ofstream{dir / "host" / "past_stop"};
    const bool quit_asked =
        host_done && wait_until([&] { return fs::exists(dir / "join" / "quit_asked"); }, std::chrono::seconds(10));
    host->reset();
    const bool ended = wait_for(side, std::chrono::seconds(15));
    const std::string out = read_text(side[0].log);
    ASSERT_TRUE(connected && past_stop && host_done && quit_asked)
        << connected << past_stop << host_done << quit_asked << "\n"
        << out;
    ASSERT_TRUE(ended) << "the program did not end after the quit (back in the launcher?)\n" << out;
    EXPECT_EQ(side[0].status, 0) << out;
    EXPECT_EQ(support::rom_translations_in(out), "");
}

// A peer that answers the handshake but never sends the input of frame 0: it falls silent, or
// it goes on as a program's session does (its worker answers every probe, its video interrupts
// count along with the joiner's) and sends no input. The test hosts in its own process; the
// joiner's datagrams pass a clean relay, which notes when the joiner sent its first input. The
// joiner's session gives up once its five seconds without hearing the peer, or without the input
// it waits for, have passed, saying why, and the program goes back to the launcher, whose window
// its user closes.
struct SilentPeerCase {
    const char* name;
    bool goes_on; // the peer's worker answers probes and its video interrupts count along
    const char* says; // the line the joiner's session gives up with
};
class OnlineLockstepSilentPeer : public ::testing::TestWithParam<SilentPeerCase> {};

TEST_P(OnlineLockstepSilentPeer, TheSideEndsTheSessionWithinTheLossLimitSayingWhy) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    const SilentPeerCase& c = GetParam();
    const OneRunOfProgramsAtATime one_at_a_time;
    // The host's pacing waits end at once while a run is quitting: a program run of an earlier
    // test in the same process leaves its exit asked.
    recomp::reset_run_state();
    support::TempDir dir;
    std::unique_ptr<vlm::net::Session> hs;
    vlm::net::Session* host = nettest::make_session(hs);
    ASSERT_TRUE(host->start(nettest::config(vlm::net::NetplayMode::HostDirect), "us"));
    nettest::UdpRelay relay(vlm::net::loopback_endpoint(host->bound_port()), nettest::UdpRelay::Faults{}, 2471);
    std::mutex first_input_mutex;
    std::optional<std::chrono::steady_clock::time_point> first_input;
    relay.watch_to_server([&](const std::vector<uint8_t>& bytes) {
        const std::optional<vlm::net::GamePacket> p = vlm::net::GamePacket::decode(bytes.data(), bytes.size());
        std::lock_guard lock(first_input_mutex);
        if (p && p->type == static_cast<uint8_t>(vlm::net::GamePacketType::Input) && !first_input) {
            first_input = std::chrono::steady_clock::now();
        }
    });
    std::vector<Child> side = {spawn_side(dir / "join", "silent", "join", relay.front_port(), "", true)};
    ASSERT_GT(side[0].pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60 * slowdown);
    while (host->poll_connection() != vlm::net::NetplayState::Connected && !has_ended(side[0]) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The joiner last heard the host as it became connected: the host's hello it acknowledged.
    const auto connected_at = std::chrono::steady_clock::now();
    const bool connected = host->state() == vlm::net::NetplayState::Connected;
    std::atomic<bool> going_on{c.goes_on};
    std::thread interrupts;
    if (c.goes_on) {
        host->start_network_worker();
        interrupts = std::thread([&] {
            // From the joiner's first count on, as a host program's video interrupts would.
            while (going_on && host->peer_vi_count() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            while (going_on) {
                host->pace_video_interrupt();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    // The host stays until the joiner has ended: its goodbye would end the joiner's session too.
    const bool ended = connected && wait_for(side, std::chrono::seconds(120 * slowdown));
    const auto ended_at = std::chrono::steady_clock::now();
    going_on = false;
    if (interrupts.joinable()) {
        interrupts.join();
    }
    host->reset();
    if (!ended) {
        wait_for(side, std::chrono::seconds(0));
    }
    const std::string out = read_text(side[0].log);
    ASSERT_TRUE(connected) << out;
    ASSERT_TRUE(ended) << "the joiner did not end\n" << out;
    // The silent peer's five seconds run from the last it said; the other's from the joiner's
    // first input, after which it waits for the peer's.
    std::optional<std::chrono::steady_clock::time_point> began = connected_at;
    if (c.goes_on) {
        std::lock_guard lock(first_input_mutex);
        began = first_input;
    }
    ASSERT_TRUE(began.has_value()) << "the joiner never sent its first input\n" << out;
    const double seconds_to_end = std::chrono::duration<double>(ended_at - *began).count();
    std::printf("[figures] %s: the joiner ended %.1f s after its five seconds began\n", c.name, seconds_to_end);
    std::fflush(stdout);
    EXPECT_GE(seconds_to_end, loss_limit_s) << "the joiner gave up before its five seconds\n" << out;
    EXPECT_LT(seconds_to_end, loss_limit_s + end_margin_s * slowdown) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(dir / "join" / "in_launcher")) << "the joiner did not go back to the launcher\n" << out;
    EXPECT_EQ(side[0].status, 0) << out;
    EXPECT_EQ(support::rom_translations_in(out), "");
}
INSTANTIATE_TEST_SUITE_P(
    NeverItsFirstInput, OnlineLockstepSilentPeer,
    ::testing::Values(SilentPeerCase{"FallsSilent", false, "[Netplay] Nothing heard from the opponent for 5 seconds"},
                      SilentPeerCase{"GoesOnWithoutInputs", true, "[Netplay] Remote input frame 0 did not arrive within 5 seconds"}),
    [](const ::testing::TestParamInfo<SilentPeerCase>& info) { return std::string(info.param.name); });

// ---- the whole friendly --------------------------------------------------------------------

namespace {


// What one side's run of the whole friendly left: its watch of the save, the frames of its match,
// its controller pak now and as its match's kick-off found it.
struct SideSave {
    int pak_check = -1, pak_load = -1, title_returning = -1, pending_after_the_save = -1;
    uint32_t match_frames = 0;
    std::vector<int> save_states;
    std::vector<uint8_t> saved_image, read_back, pak, pak_at_kick_off;
};
SideSave read_save(const fs::path& dir) {
    SideSave s;
    std::ifstream in(dir / "save.txt");
    in >> s.pak_check >> s.pak_load >> s.title_returning >> s.pending_after_the_save >> s.match_frames;
    for (int state; in >> state;) {
        s.save_states.push_back(state);
    }
    s.saved_image = support::read_file(dir / "saved_image.bin");
    s.read_back = support::read_file(dir / "read_back.bin");
    s.pak = support::read_file(dir / online_pak);
    s.pak_at_kick_off = support::read_file(dir / "pak_at_kick_off.mpk");
    return s;
}

// The session's line on how long its exchange waited for the other side's inputs.
struct InputWaits {
    bool found = false;
    long long waited_ms = 0, span_ms = 0, longest_ms = 0;
    unsigned frames = 0;
};
InputWaits input_waits(const std::string& output) {
    InputWaits w;
    std::smatch m;
    const std::regex line(R"(\[Netplay\] waited for the opponent's input (\d+) ms of (\d+) ms \((\d+) frames; longest (\d+) ms\))");
    if (std::regex_search(output, m, line)) {
        w = {true, std::stoll(m[1]), std::stoll(m[2]), std::stoll(m[4]), static_cast<unsigned>(std::stoul(m[3]))};
    }
    return w;
}

// The figures of a run, in the test's log: each side's share of the wall time its exchange waited
// for the other's inputs and its longest wait, the input frames per second, and what the relay did.
void log_figures(const char* run_name, const PairRun& run) {
    const auto share = [](double part, double whole) { return whole > 0 ? 100.0 * part / whole : 0.0; };
    for (const auto& [side, out, records] : {std::tuple{"host", &run.host_out, &run.host}, std::tuple{"join", &run.join_out, &run.join}}) {
        const InputWaits w = input_waits(*out);
        const uint32_t frames = records->empty() ? 0 : records->rbegin()->second.input_frame;
        std::printf("[figures] %s %s, whole run: waited %lld of %lld ms (%.2f%%) in %u waits, longest %lld ms; %u input frames, %.2f ms each\n",
                    run_name, side, w.waited_ms, w.span_ms, share(static_cast<double>(w.waited_ms), static_cast<double>(w.span_ms)), w.frames,
                    w.longest_ms, frames, frames > 0 ? static_cast<double>(w.span_ms) / frames : 0.0);
        int64_t waited = 0, span = 0, longest = 0;
        unsigned waits = 0;
        std::ifstream(run.dir / side / "match_waits.txt") >> waited >> span >> waits >> longest;
        const SideSave save = read_save(run.dir / side);
        constexpr double per_ms = 1e6;
        std::printf("[figures] %s %s, kick-off to full time: waited %.1f of %.1f ms (%.2f%%) in %u waits, longest in a frame %.1f ms; %u match frames, %.2f ms each\n",
                    run_name, side, static_cast<double>(waited) / per_ms, static_cast<double>(span) / per_ms,
                    share(static_cast<double>(waited), static_cast<double>(span)), waits, static_cast<double>(longest) / per_ms, save.match_frames,
                    save.match_frames > 0 ? static_cast<double>(span) / per_ms / save.match_frames : 0.0);
    }
    if (run.relay) {
        const nettest::UdpRelay::Counts c = run.relay->counts();
        std::printf("[figures] %s relay: %llu datagrams taken, %llu lost, %llu held back, %llu duplicated, %llu overtaken\n", run_name,
                    static_cast<unsigned long long>(c.taken), static_cast<unsigned long long>(c.dropped),
                    static_cast<unsigned long long>(c.held_back), static_cast<unsigned long long>(c.duplicated),
                    static_cast<unsigned long long>(c.overtaken));
    }
    std::fflush(stdout);
}

// Both sides played the whole friendly alike: every frame sequence both ran saw the same scenes and
// hashed words, the sessions' hash lines agree and neither reported a desynchronisation, the match
// memory agreed at every digest through both halves to full time; each side's save stored its
// note, which read back through the game's pak routines as stored, the same on both sides, and
// both paks hold the same bytes, changed by the save from those the kick-off found.
void expect_the_whole_friendly_ends_alike(const PairRun& run) {
    ASSERT_FALSE(run.host.empty());
    const std::vector<FrameRecord> agreed = agreed_frames(run, no_frame);
    ASSERT_FALSE(agreed.empty());
    EXPECT_GE(agreed.size() + 1, std::min(run.host.size(), run.join.size())) << "frame sequences only one side ran";
    EXPECT_TRUE(std::any_of(agreed.begin(), agreed.end(), [](const FrameRecord& r) {
        return in_match_frame(r) && r.play_phase == end_of_match_phase;
    })) << "the match never reached full time: " << last_play_phase(agreed);
    EXPECT_TRUE(desync_reports(run.host_out).empty()) << run.host_out;
    EXPECT_TRUE(desync_reports(run.join_out).empty()) << run.join_out;
    const std::map<uint32_t, uint32_t> host_lines = hash_lines(run.host_out), join_lines = hash_lines(run.join_out);
    size_t lines_compared = 0;
    for (const auto& [frame, hash] : host_lines) {
        if (join_lines.contains(frame)) {
            EXPECT_EQ(join_lines.at(frame), hash) << "frame " << frame;
            lines_compared++;
        }
    }
    EXPECT_GE(lines_compared, agreed.back().input_frame / hash_line_interval);

    const SideSave host = read_save(run.dir / "host"), join = read_save(run.dir / "join");
    EXPECT_EQ(host.match_frames, join.match_frames);
    const DigestComparison digests = compare_digests(run, no_frame);
    EXPECT_EQ(digests.first_difference, no_frame) << "first difference in: " << digests.regions;
    const auto kick_off = std::find_if(agreed.begin(), agreed.end(), [](const FrameRecord& r) {
        return in_match_frame(r) && r.play_phase == synthetic_friendly_run::play_phase_kick_off;
    });
    EXPECT_GE(digests.agreed, digest_frames_from(kick_off, agreed.end())) << "digests of the match compared";
    EXPECT_GT(digests.distinct, digests.agreed / 2) << "the match memory hardly changed while the match ran";
    for (const auto& [name, side] : {std::pair{"host", &host}, std::pair{"join", &join}}) {
        namespace fsw = friendly_save_watch;
        SCOPED_TRACE(name);
        EXPECT_EQ(side->save_states, (std::vector<int>{fsw::store_prompt, fsw::storing, fsw::stored}));
        ASSERT_EQ(side->saved_image.size(), fsw::save_image_bytes);
        EXPECT_EQ(side->pak_check, 0) << "the game's note is on the pak";
        EXPECT_EQ(side->pak_load, 0);
        EXPECT_TRUE(side->read_back == side->saved_image) << "the note holds what the save wrote";
        EXPECT_EQ(side->title_returning, 1);
        EXPECT_EQ(side->pending_after_the_save, 0) << "nothing left to save";
        ASSERT_FALSE(side->pak.empty());
        EXPECT_FALSE(side->pak == side->pak_at_kick_off) << "the save never reached the pak file";
    }
    EXPECT_TRUE(host.saved_image == join.saved_image);
    EXPECT_TRUE(host.read_back == join.read_back);
    EXPECT_TRUE(host.pak == join.pak) << "the two paks differ";
}

} // namespace

// The whole friendly between two programs over the namespace's loopback: from the menus through
// both halves, the result screens and the save, to the front end's title.
TEST(OnlineWholeMatch, TwoProgramsPlayTheFriendlyToItsSaveAlike) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    PairRun run;
    ASSERT_NO_FATAL_FAILURE(run_pair(run, "whole", "", "", whole_time_limit));
    log_figures("clean", run);
    expect_the_whole_friendly_ends_alike(run);
}

// The same through a relay with a real link's faults both ways: 2% of datagrams lost, 20 ms one-way
// delay give or take 10 ms (so datagrams overtake each other), 2% held back behind the next one and
// 2% delivered twice. The input delay hides most of it; the exchange's resends make up the rest.
TEST(OnlineWholeMatch, ThroughALossyLinkTheFriendlyStillEndsAlike) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    const nettest::UdpRelay::Faults lossy{0.02, 20, 0.02, 10, 0.02};
    PairRun run;
    ASSERT_NO_FATAL_FAILURE(run_pair(run, "whole", "", "", whole_time_limit, &lossy));
    log_figures("lossy", run);
    const nettest::UdpRelay::Counts c = run.relay->counts();
    EXPECT_GT(c.dropped, 0u);
    EXPECT_GT(c.duplicated, 0u);
    EXPECT_GT(c.overtaken, 0u);
    EXPECT_GT(c.held_back, 0u);
    expect_the_whole_friendly_ends_alike(run);
}

// A match that one side leaves: once both sides' matches have run a while from the kick-off, the
// joiner is killed, or stopped and left stopped, or the relay between them loses every datagram
// from then on. A side that no longer hears its peer ends the session once the session's five
// seconds without the peer's inputs have passed, saying why, and goes back to the launcher, whose
// window its user closes; the match lost, its controller pak holds what it held at the kick-off.
struct LeaveCase {
    const char* name;
    enum How { killed, stopped, all_dropped } how;
};
class OnlineWholeMatchLeft : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(OnlineWholeMatchLeft, TheOtherSideEndsTheSessionBackInTheLauncherAndLosesNothing) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    const LeaveCase& c = GetParam();
    const OneRunOfProgramsAtATime one_at_a_time;
    PairRun run;
    const nettest::UdpRelay::Faults clean{};
    std::vector<Child> sides = spawn_pair(run, "leaves", "", "", c.how == LeaveCase::all_dropped ? &clean : nullptr);
    ASSERT_EQ(sides.size(), 2u);
    ASSERT_GT(sides[0].pid, 0);
    ASSERT_GT(sides[1].pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + leave_time_limit;
    const auto running = [](const Child& ch) {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(ch.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    };
    while (!(fs::exists(run.dir / "host" / "mid_match") && fs::exists(run.dir / "join" / "mid_match")) &&
           running(sides[0]) && running(sides[1]) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool mid_match = fs::exists(run.dir / "host" / "mid_match") && fs::exists(run.dir / "join" / "mid_match");
    const auto left_at = std::chrono::steady_clock::now();
    std::vector<Child> survivors = {sides[0]};
    if (!mid_match) {
        // Nothing to leave: both are ended below and the run fails.
    } else if (c.how == LeaveCase::killed) {
        kill(sides[1].pid, SIGKILL);
    } else if (c.how == LeaveCase::stopped) {
        kill(sides[1].pid, SIGSTOP);
    } else {
        run.relay->drop_everything();
        survivors.push_back(sides[1]);
    }
    const bool ended = mid_match && wait_for(survivors, leave_time_limit);
    const double seconds_to_end = std::chrono::duration<double>(std::chrono::steady_clock::now() - left_at).count();
    for (Child& ch : sides) {
        if (std::none_of(survivors.begin(), survivors.end(), [&ch](const Child& s) { return s.pid == ch.pid; }) || !ended) {
            kill(ch.pid, SIGKILL);
            waitpid(ch.pid, nullptr, 0);
        }
    }
    read_pair(run, sides);
    ASSERT_TRUE(mid_match) << "the match did not run " << leave_after_match_frames << " frames on both sides\nhost:\n"
                           << run.host_out << "\njoin:\n" << run.join_out;
    ASSERT_TRUE(ended) << "a side that lost its peer did not end\nhost:\n" << run.host_out << "\njoin:\n" << run.join_out;
    std::printf("[figures] %s: the last side ended %.1f s after the peer went\n", c.name, seconds_to_end);
    std::fflush(stdout);
    // A side that ends far later than the session's five seconds waited on something else.
    EXPECT_LT(seconds_to_end, loss_limit_s + end_margin_s * slowdown)
        << "the last side ended long after the session's five seconds without the peer\nhost:\n"
        << run.host_out << "\njoin:\n" << run.join_out;
    for (const Child& survivor : survivors) {
        const fs::path dir = survivor.pid == sides[0].pid ? run.dir / "host" : run.dir / "join";
        const std::string& out = survivor.pid == sides[0].pid ? run.host_out : run.join_out;
        SCOPED_TRACE(dir.filename().string());
        EXPECT_EQ(survivor.status, 0) << out;
        EXPECT_TRUE(says_the_session_was_lost(out)) << out;
        EXPECT_TRUE(fs::exists(dir / "in_launcher")) << "the side did not go back to the launcher\n" << out;
        EXPECT_EQ(support::rom_translations_in(out), "");
        const SideSave save = read_save(dir);
        EXPECT_TRUE(save.save_states.empty());
        ASSERT_FALSE(save.pak_at_kick_off.empty());
        EXPECT_TRUE(save.pak == save.pak_at_kick_off) << "the pak changed with the lost match";
    }
}
INSTANTIATE_TEST_SUITE_P(Leaves, OnlineWholeMatchLeft,
                         ::testing::Values(LeaveCase{"PeerKilled", LeaveCase::killed}, LeaveCase{"PeerStopped", LeaveCase::stopped},
                                           LeaveCase{"RelayDropsEverything", LeaveCase::all_dropped}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });
