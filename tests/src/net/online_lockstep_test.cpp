// Online play between two real programs: two child processes of this test program each store the
// synthetic image of release A and start the game through the program's start path, one hosting
// (--host-direct PORT) and one joining it (--join-direct 127.0.0.1:PORT) over loopback, with a
// scripted controller each. They run in lockstep through the boot, the opening splash, the opening
// scene, the front end's intro and the title sequence with its first demo match, past 3,000 input
// frames; each side writes the game words that make the state hash after every frame sequence,
// and its standard error holds the session's own hash lines and reports. After input frame 3,000
// one side changes a word the hash covers, and both sessions report the desynchronisation.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/game.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/releases.hpp"
#include "librecomp/runtime.hpp"
#include "net/endpoint.hpp"
#include "net/session.hpp"
#include "support/rom_builder.hpp"
#include "support/routine_stub.hpp"
#include "synthetic_release_a.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Neither side presses START: the front end's intro, entered near input frame 930, waits on its
// title until its own countdown hands over to the title sequence near frame 2,090, which sets up
// the first demo match and plays it in the match world: its play phase from near frame 2,140, the
// kick-off near frame 2,220, then open play with the period clock running until the demo's 901
// frames of play end near frame 3,040 and the title sequence fades out. Both sides stop in the
// demo's last frames. The demo's random settings are drawn from a seed the console clock gives,
// which in lockstep counts by the input frame on both sides.
constexpr uint32_t desync_frame = 3000; // the joiner changes a hashed word once its poll reaches this
constexpr uint32_t stop_frame = 3030;   // both sides quit once both are past this input frame
constexpr uint32_t title_sequence_scene = 4, demo_play_phase = 3;
constexpr size_t demo_play_frames = 800; // of the demo's play phase, before the change
constexpr uint32_t hash_line_interval = 300;
// Each side draws every frame on the software driver: about 20 s on an idle machine, but past a
// minute when other test programs load every core. The limit only ends a hang.
constexpr auto child_time_limit = std::chrono::seconds(240);
constexpr auto failed_peer_grace = std::chrono::seconds(8);

// One frame sequence as a side saw it once the game's scene handler had run.
struct FrameRecord {
    uint32_t sequence;
    uint32_t scene;
    uint32_t phase; // the scene's phase: for the title sequence, its attract phase
    uint32_t input_frame;
    uint32_t word1, word2;
};


// ---- the child: one side of the match ---------------------------------------------------

struct Side {
    recomp_func_t* real_scene = nullptr;
    std::unique_ptr<support::RoutineStub> scene;
    bool inject = false;
    bool injected = false;
    bool first_frame_seen = false;
    std::mutex mutex;
    std::vector<FrameRecord> records;
};
Side* g_side = nullptr;

void recording_scene(uint8_t* rdram, recomp_context* ctx) {
    Side& s = *g_side;
    const vlm::VersionRecord& release = vlm::releases[0];
    const uint32_t frame = vlm::net::default_session().input_frame();
    // The image's records in memory the boot clears, before the game's first frame reads them.
    if (!s.first_frame_seen) {
        s.first_frame_seen = true;
        synthetic_release_a::put_first_frame_records(rdram);
    }
    // On the game thread, between two input polls: the next poll's hash sees the change.
    if (s.inject && !s.injected && frame >= desync_frame) {
        s.injected = true;
        recomp::store_u32(rdram, release.state_hash_word_1, recomp::load_u32(rdram, release.state_hash_word_1) ^ 0x00C0FFEE);
    }
    s.real_scene(rdram, ctx);
    const FrameRecord r{recomp::load_u16(rdram, us::game_state_addr + 0x28),
                        recomp::load_u8(rdram, us::game_state_addr + 0x2E),
                        recomp::load_u8(rdram, us::game_state_addr + 0x30),
                        frame,
                        recomp::load_u32(rdram, release.state_hash_word_1),
                        recomp::load_u32(rdram, release.state_hash_word_2)};
    std::lock_guard lock(s.mutex);
    s.records.push_back(r);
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

Child spawn_side(const fs::path& dir, const std::string& role, uint16_t port, const std::string& input) {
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
          "VLM_LOCKSTEP_PORT=" + std::to_string(port), std::string("VLM_VI_RATE=1000")}) {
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

// Waits for both children until the time limit, or until a little after one of them failed (its
// peer would wait out the lost connection); any still running then is killed. False when one had
// to be killed.
bool wait_for(std::vector<Child>& children) {
    auto deadline = std::chrono::steady_clock::now() + child_time_limit;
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
    while (in >> r.sequence >> r.scene >> r.phase >> r.input_frame >> std::hex >> r.word1 >> r.word2 >> std::dec) {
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

} // namespace

// One side, in a child process of the test below: the program's start path on the stored
// synthetic image, online as the parent says, quitting once past the last input frame.
TEST(OnlineLockstepChildOnly, PlaysOneSide) {
    const std::string role = env_or("VLM_LOCKSTEP_ROLE", "");
    if (role.empty()) {
        GTEST_SKIP() << "runs only as a child of OnlineLockstep";
    }
    const fs::path dir = env_or("VLM_DATA_DIR", "");
    const std::string port = env_or("VLM_LOCKSTEP_PORT", "");
    Side side;
    side.inject = role == "join";
    g_side = &side;

    const std::vector<uint8_t> image = synthetic_release_a::image();
    recomp::GameEntry entry = vlm::game_entry(vlm::releases[0]);
    entry.rom_hash = recomp::rom_image_hash(image, recomp::RomByteOrder::big_endian);
    entry.entrypoint = side_entry;
    recomp::register_game(entry);
    ASSERT_TRUE(support::write_file(dir / "usa.z64", image));

    std::atomic<bool> ended{false};
    std::thread watcher([&] {
        // A side that quits before its peer has its last inputs leaves the peer waiting for them:
        // each side marks passing the stop frame in its folder, and quits once both have.
        const fs::path mine = dir / "past_stop";
        const fs::path peers = dir.parent_path() / (role == "host" ? "join" : "host") / "past_stop";
        bool asked = false;
        while (!ended) {
            if (!fs::exists(mine) && vlm::net::default_session().input_frame() > stop_frame) {
                std::ofstream{mine};
            }
            if (!asked && fs::exists(mine) && fs::exists(peers)) {
                asked = true;
                recomp::request_exit();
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
    const int status = vlm::run_program(args);
    ended = true;
    watcher.join();
    side.scene.reset();
    g_side = nullptr;

    std::ofstream out(dir / "frames.txt");
    for (const FrameRecord& r : side.records) {
        out << r.sequence << ' ' << r.scene << ' ' << r.phase << ' ' << r.input_frame << ' ' << std::hex << r.word1 << ' '
            << r.word2 << std::dec << '\n';
    }
    EXPECT_EQ(status, 0);
}

TEST(OnlineLockstep, TwoProgramsAgreeOnEveryFrameAndBothReportAChangedWord) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    support::TempDir dir;
    const uint16_t port = free_udp_port();
    ASSERT_NE(port, 0);
    std::vector<Child> sides = {spawn_side(dir / "host", "host", port, "STICK 0.5 -0.25"),
                                spawn_side(dir / "join", "join", port, "CU")};
    ASSERT_GT(sides[0].pid, 0);
    ASSERT_GT(sides[1].pid, 0);
    const bool ended = wait_for(sides);
    const std::string host_out = read_text(sides[0].log);
    const std::string join_out = read_text(sides[1].log);
    ASSERT_TRUE(ended) << "a side did not end in time\nhost:\n" << host_out << "\njoin:\n" << join_out;
    EXPECT_EQ(sides[0].status, 0) << host_out;
    EXPECT_EQ(sides[1].status, 0) << join_out;

    // Every frame sequence both sides ran saw the same input frame and the same hashed words, up
    // to the joiner's change.
    const std::map<uint32_t, FrameRecord> host = read_records(dir / "host" / "frames.txt");
    const std::map<uint32_t, FrameRecord> join = read_records(dir / "join" / "frames.txt");
    ASSERT_FALSE(host.empty());
    size_t compared = 0, demo = 0;
    uint32_t last_frame = 0;
    for (const auto& [sequence, h] : host) {
        const auto j = join.find(sequence);
        if (j == join.end() || h.input_frame >= desync_frame) {
            continue;
        }
        SCOPED_TRACE("frame sequence " + std::to_string(sequence));
        ASSERT_EQ(j->second.input_frame, h.input_frame);
        ASSERT_EQ(j->second.scene, h.scene);
        ASSERT_EQ(j->second.phase, h.phase);
        ASSERT_EQ(j->second.word1, h.word1);
        ASSERT_EQ(j->second.word2, h.word2);
        compared++;
        demo += h.scene == title_sequence_scene && h.phase == demo_play_phase ? 1 : 0;
        last_frame = h.input_frame;
    }
    EXPECT_GE(last_frame + 1, desync_frame) << compared << " sequences compared";
    EXPECT_GE(demo, demo_play_frames) << "frame sequences of the demo's play compared";

    // The sessions' own hash lines agree on every frame both printed, up to the change.
    const std::map<uint32_t, uint32_t> host_lines = hash_lines(host_out);
    const std::map<uint32_t, uint32_t> join_lines = hash_lines(join_out);
    for (uint32_t f = 0; f < desync_frame; f += hash_line_interval) {
        ASSERT_TRUE(host_lines.contains(f) && join_lines.contains(f)) << "frame " << f;
        EXPECT_EQ(host_lines.at(f), join_lines.at(f)) << "frame " << f;
    }

    // The change is reported once on each side, at the same frame, past the change and within the
    // input delay's reach, each naming the other's hash as the remote one.
    const std::vector<DesyncReport> host_reports = desync_reports(host_out);
    const std::vector<DesyncReport> join_reports = desync_reports(join_out);
    ASSERT_EQ(host_reports.size(), 1u) << host_out;
    ASSERT_EQ(join_reports.size(), 1u) << join_out;
    EXPECT_EQ(host_reports[0].frame, join_reports[0].frame);
    EXPECT_GE(host_reports[0].frame, desync_frame);
    EXPECT_LT(host_reports[0].frame, desync_frame + 10);
    EXPECT_EQ(host_reports[0].local, join_reports[0].remote);
    EXPECT_EQ(host_reports[0].remote, join_reports[0].local);
    EXPECT_NE(host_reports[0].local, host_reports[0].remote);
}
