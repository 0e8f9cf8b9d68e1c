// At the console's rate the game's host threads share one core, as the console's game threads and
// its interrupts shared its one processor: a hand-off between two of them is then a switch on one
// core rather than a wake-up on another. The renderer's thread keeps the process's cores, and in
// the flat-out mode, where the game's work and its answers fill several cores, every thread does.
// On the core, a game thread woken by the thread that hands it the processor runs once that thread
// sleeps, so a hand-off is one switch; the interrupts' threads take the core when their time comes.
#include <pthread.h>
#include <sched.h>

#include <fstream>
#include <mutex>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game_ops.hpp"
#include "os_fixture.hpp"
#include "solstice/clock.hpp"
#include "solstice/graphics.hpp"
#include "solstice/run_state.hpp"
#include "librecomp/memory.hpp"
#include "solstice/video.hpp"
#include "support/thread_names.hpp"

namespace ostest {
namespace {

cpu_set_t cores_of(pid_t id) {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(id, sizeof set, &set), 0) << "thread " << id;
    return set;
}

std::string describe(const cpu_set_t& set) {
    std::string text;
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
        if (CPU_ISSET(cpu, &set)) {
            text += (text.empty() ? "" : ",") + std::to_string(cpu);
        }
    }
    return "{" + text + "}";
}

// The cores of every thread of the session whose name begins with one of `prefixes`, by name.
std::multimap<std::string, std::string> cores_of_threads(std::initializer_list<const char*> prefixes) {
    std::multimap<std::string, std::string> found;
    for (const char* prefix : prefixes) {
        for (const std::string& id : support::thread_ids_named(prefix)) {
            found.emplace(prefix, describe(cores_of(std::stoi(id))));
        }
    }
    return found;
}

// The scheduling policy of every thread of the session whose name begins with one of `prefixes`.
std::multimap<std::string, int> policies_of_threads(std::initializer_list<const char*> prefixes) {
    std::multimap<std::string, int> found;
    for (const char* prefix : prefixes) {
        for (const std::string& id : support::thread_ids_named(prefix)) {
            found.emplace(prefix, sched_getscheduler(std::stoi(id)));
        }
    }
    return found;
}

// How often the threads whose name begins with `prefix` were switched out, while they could run
// on (preempted) or to wait (a sleep).
enum class Switch { preempted, slept };
int64_t switches_of_threads(const char* prefix, Switch kind) {
    int64_t total = 0;
    for (const std::string& id : support::thread_ids_named(prefix)) {
        std::ifstream status("/proc/self/task/" + id + "/status");
        const std::string key = kind == Switch::preempted ? "nonvoluntary_ctxt_switches:" : "voluntary_ctxt_switches:";
        for (std::string line; std::getline(status, line);) {
            if (line.rfind(key, 0) == 0) {
                total += std::stoll(line.substr(key.size()));
            }
        }
    }
    return total;
}

constexpr std::initializer_list<const char*> serving_threads = {"Game Thread", "VI Thread", "Timer Thread",
                                                                "SP Task Thread", "Cleanup Thread"};

// The threads a session starts for itself, before any game thread.
constexpr std::initializer_list<const char*> own_threads = {"VI Thread", "Timer Thread", "SP Task Thread",
                                                            "Cleanup Thread"};

constexpr uint32_t mode_record = 0x80610000u;

// A session with its OS threads on the host's clock, three game threads (the idle one, one that
// logs every retrace's message, one stopped) and a timer set: every kind of thread a session
// starts is there.
class PlayingSession {
public:
    explicit PlayingSession(bool flat_out) {
        solstice::set_vi_rate(60);
        solstice::set_flat_out(flat_out);
        install_callbacks();
        os_ = std::make_unique<OsHarness>(true);
        recomp::set_game_status(recomp::game_status_running);
        for (uint32_t w = 0; w < 20; ++w) {
            recomp::store_u32(rdram(), mode_record + w * 4, w == 1 ? 0x311Eu : 0x100u + w);
        }
        set_routine(1, [this] {
            for (;;) {
                recv(0);
                retraces_.add("retrace");
            }
        });
        set_routine(2, [] { solstice::osStopThread(rdram(), 0); });
        boot_idle(*os_, [] {
            make_queue(0, 8);
            make_queue(1, 8);
            solstice::osViSetMode(rdram(), mode_record);
            solstice::osViSetEvent(queue_record(0), 1, 1);
            create(1, 5);
            start(1);
            create(2, 4);
            start(2);
            solstice::osSetTimer(rdram(), 0x80600100u, solstice::counts_per_millisecond * 100000, 0, queue_record(1), 1);
        });
    }
    ~PlayingSession() {
        os_.reset();
        solstice::set_flat_out(false);
    }
    // True once the game has had `n` retraces' messages.
    bool retraces(size_t n) { return retraces_.wait_for_size(n); }
    size_t retraces_so_far() const { return retraces_.entries().size(); }

private:
    Log retraces_;
    std::unique_ptr<OsHarness> os_;
};

// A session at the console's rate with the OS layer's threads running and a game under way.
std::unique_ptr<OsHarness> paced_game() {
    solstice::set_vi_rate(60);
    solstice::set_flat_out(false);
    install_callbacks();
    auto os = std::make_unique<OsHarness>(true);
    recomp::set_game_status(recomp::game_status_running);
    return os;
}

struct Sharing {
    const char* name;
    bool flat_out_at_start;
    bool flat_out_later;
    bool shared; // the threads serving the game share one core at the end
};

TEST(SharedCore, TheGamesHostThreadsShareOneCoreOnlyWhileTheGameIsPacedAtTheConsolesRate) {
    const cpu_set_t process = cores_of(0);
    // A process that may use one core only has nothing to share: its threads stay as they are,
    // on that core and scheduled as any other, paced or not.
    const bool one_core = CPU_COUNT(&process) < 2;
    const std::string all = describe(process);
    for (const Sharing& c : {Sharing{"paced", false, false, true}, Sharing{"flat out", true, true, false},
                             Sharing{"paced, then flat out", false, true, false}}) {
        SCOPED_TRACE(c.name);
        PlayingSession session(c.flat_out_at_start);
        ASSERT_TRUE(session.retraces(2)) << "no retrace reached the game";
        if (c.flat_out_later) {
            solstice::set_flat_out(true);
        }
        const bool shared = c.shared && !one_core;
        const auto serving = cores_of_threads(serving_threads);
        ASSERT_EQ(serving.count("Game Thread"), 3u);
        ASSERT_EQ(serving.size(), 3u + 4u) << "a thread serving the game is missing";
        const std::string first = serving.begin()->second;
        for (const auto& [name, cores] : serving) {
            if (shared) {
                EXPECT_EQ(cores, first) << name;
                EXPECT_EQ(cores.find(','), std::string::npos) << name << " on " << cores;
            } else {
                EXPECT_EQ(cores, all) << name;
            }
        }
        // Game threads and the Cleanup Thread wait their turn when woken; the interrupts' threads
        // take the core, and off it every thread is scheduled as any other.
        for (const auto& [name, policy] : policies_of_threads(serving_threads)) {
            const bool waits_its_turn = name == std::string("Game Thread") || name == std::string("Cleanup Thread");
            EXPECT_EQ(policy, shared && waits_its_turn ? SCHED_BATCH : SCHED_OTHER) << name;
        }
        // The renderer's thread is not one of the game's.
        const auto renderer = cores_of_threads({"Gfx Thread"});
        ASSERT_EQ(renderer.size(), 1u);
        EXPECT_EQ(renderer.begin()->second, all);
        // The game plays on once its threads left the core.
        EXPECT_TRUE(session.retraces(session.retraces_so_far() + 3)) << "the retraces stopped";
    }
}

// Once a session has started, the OS layer's own threads serve the game from where they belong:
// the game's first retrace, timer or ended thread meets them there, not on their way to it. (The
// threads begin on the cores of whoever starts them and move themselves; a session starts many
// times here, since a thread that has not moved yet is seen now and then, not every time.)
TEST(SharedCore, AStartedSessionsOwnThreadsAreInPlaceBeforeTheGameBegins) {
    const cpu_set_t process = cores_of(0);
    const bool one_core = CPU_COUNT(&process) < 2;
    const std::string all = describe(process);
    for (const bool flat_out : {false, true}) {
        SCOPED_TRACE(flat_out ? "flat out" : "paced");
        const bool shared = !flat_out && !one_core;
        for (int start = 0; start < 20; start++) {
            solstice::set_vi_rate(60);
            solstice::set_flat_out(flat_out);
            install_callbacks();
            auto os = std::make_unique<OsHarness>(true);
            const auto cores = cores_of_threads(own_threads);
            ASSERT_EQ(cores.size(), own_threads.size()) << "start " << start << ": a thread has not its name yet";
            for (const auto& [name, on] : cores) {
                ASSERT_EQ(on, shared ? cores.begin()->second : all) << "start " << start << ": " << name;
                if (shared) {
                    ASSERT_EQ(on.find(','), std::string::npos) << "start " << start << ": " << name;
                }
            }
            for (const auto& [name, policy] : policies_of_threads(own_threads)) {
                ASSERT_EQ(policy, shared && name == std::string("Cleanup Thread") ? SCHED_BATCH : SCHED_OTHER)
                    << "start " << start << ": " << name;
            }
            os.reset();
        }
        solstice::set_flat_out(false);
    }
}

// Two game threads pass a message back and forth, each a hand-off of the processor: the thread that
// hands it on goes to sleep before the one it woke runs, rather than being switched out for it and
// switched back in only to go to sleep.
TEST(SharedCore, AGameThreadThatHandsTheProcessorOnSleepsBeforeTheThreadItWokeRuns) {
    if (const cpu_set_t process = cores_of(0); CPU_COUNT(&process) < 2) {
        GTEST_SKIP() << "the process may use one core only: there is nothing to share";
    }
    constexpr int round_trips = 500;
    auto os = paced_game();
    Log done;
    set_routine(1, [&done] {
        recv(0); // the test's word to begin
        for (uint32_t i = 0; i < round_trips; i++) {
            send(1, i);
            recv(2);
        }
        done.add("done");
        recv(3);
    });
    set_routine(2, [] {
        for (;;) {
            send(2, static_cast<uint32_t>(recv(1)));
        }
    });
    boot_idle(*os, [] {
        for (int q = 0; q < 4; q++) {
            make_queue(q, 1);
        }
        create(1, 5);
        start(1);
        create(2, 6);
        start(2);
    });
    ASSERT_TRUE(os->log.wait_for_size(1)) << "the game did not start";
    ASSERT_EQ(support::thread_ids_named("Game Thread").size(), 3u);
    const int64_t before = switches_of_threads("Game Thread", Switch::preempted);
    solstice::osSendMesg(rdram(), queue_record(0), 1, 0);
    ASSERT_TRUE(done.wait_for_size(1)) << "the round trips did not end";
    const int64_t preempted = switches_of_threads("Game Thread", Switch::preempted) - before;
    // Two hand-offs a round trip; the rest of the machine may still take the core now and then.
    EXPECT_LT(preempted, round_trips / 4) << "of " << 2 * round_trips << " hand-offs";
    os.reset();
}

// The idle thread carries the host threads' messages. Handed the processor back while no message
// waits, it sleeps on until the next one comes, rather than waking only to wait for it: one sleep
// a message, where waking for the hand-back and sleeping again for the message made two. Whoever
// holds the processor, and the messages' order, stay as the console's.
TEST(IdleThread, HandedTheProcessorWithNoMessageWaitingWakesOnlyOnceOneComes) {
    constexpr uint32_t messages = 200;
    auto os = paced_game();
    Log got;
    set_routine(1, [&got] {
        for (;;) {
            got.add(std::to_string(recv(0)));
        }
    });
    boot_idle(*os, [] {
        make_queue(0, 4);
        create(1, 5);
        start(1);
    });
    ASSERT_TRUE(os->log.wait_for_size(1)) << "the game did not start";
    const int64_t before = switches_of_threads("Game Thread 0", Switch::slept);
    for (uint32_t i = 0; i < messages; i++) {
        // Each message comes once the receiver has had time to hand the processor back and the
        // idle thread to go back to its wait. (One that came sooner would meet the receiver in its
        // receive, which delivers it, and the idle thread would not wake at all.)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        solstice::osSendMesg(rdram(), queue_record(0), i, 0);
        ASSERT_TRUE(got.wait_for_size(i + 1)) << "message " << i << " did not reach the receiver";
    }
    const int64_t slept = switches_of_threads("Game Thread 0", Switch::slept) - before;
    std::vector<std::string> in_order;
    for (uint32_t i = 0; i < messages; i++) {
        in_order.push_back(std::to_string(i));
    }
    EXPECT_EQ(got.entries(), in_order);
    // One sleep a message, and a few more when the rest of the machine gets in between.
    EXPECT_LT(slept, messages * 3 / 2) << "of " << messages << " messages";
    os.reset();
}

// While the idle thread sleeps owed the processor, a host thread's message is delivered by the
// host thread itself, which hands the processor straight to the game thread the message wakes:
// the idle thread sleeps on behind it, as the console's interrupt handler went straight to the
// thread its event woke. A message no thread waits for stays in its queue for a later receive,
// and the idle thread sleeps through that one too. The messages' order is the console's.
TEST(IdleThread, AHostMessageWakesOnlyTheThreadItIsForWhileTheIdleThreadSleepsOn) {
    constexpr uint32_t rounds = 100;
    auto os = paced_game();
    Log got;
    set_routine(1, [&got] {
        for (;;) {
            std::string entry = std::to_string(recv(0));
            // What queue 2, which no thread waits on, holds by now.
            for (int64_t kept = recv(2, false); kept >= 0; kept = recv(2, false)) {
                entry += " kept " + std::to_string(kept);
            }
            got.add(entry);
        }
    });
    set_routine(2, [&got] {
        for (;;) {
            got.add("first " + std::to_string(recv(1)));
        }
    });
    boot_idle(*os, [] {
        make_queue(0, 4);
        make_queue(1, 4);
        make_queue(2, 4);
        create(1, 5);
        start(1);
        create(2, 6);
        start(2);
    });
    ASSERT_TRUE(os->log.wait_for_size(1)) << "the game did not start";
    const int64_t before = switches_of_threads("Game Thread 0", Switch::slept);
    std::vector<std::string> expected;
    for (uint32_t i = 0; i < rounds; i++) {
        // Each message comes once the game threads are back in their waits (see the test above).
        for (const auto& [q, message] : {std::pair{2, 1000 + i}, std::pair{1, i}, std::pair{0, i}}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            solstice::osSendMesg(rdram(), queue_record(q), message, 0);
        }
        expected.push_back("first " + std::to_string(i));
        expected.push_back(std::to_string(i) + " kept " + std::to_string(1000 + i));
        ASSERT_TRUE(got.wait_for_size(expected.size())) << "round " << i << " did not reach the receivers";
    }
    const int64_t slept = switches_of_threads("Game Thread 0", Switch::slept) - before;
    EXPECT_EQ(got.entries(), expected);
    // Waking for each message would be one sleep a message; the rest of the machine may get in
    // between now and then.
    EXPECT_LT(slept, rounds / 4) << "of " << 3 * rounds << " messages";
    os.reset();
}

// A game thread's task that is not a graphics task (an audio task), started on the shared core,
// runs on that game thread's host thread: the SP Task Thread, on the same core, would take the
// core from it for the task and give it back, two switches for nothing. Its end (the SP event's
// message) is then there for the game thread's next receive. In the flat-out mode, where the
// threads have cores of their own, the SP Task Thread runs it while the game thread goes on.
struct TaskRunner {
    const char* name;
    bool flat_out;
    const char* ran_on;
};

std::mutex g_ran_on_mutex;
std::string g_ran_on;

TEST(SharedCore, AGameThreadsAudioTaskRunsOnItsOwnHostThreadWhileTheThreadsShareTheCore) {
    if (const cpu_set_t process = cores_of(0); CPU_COUNT(&process) < 2) {
        GTEST_SKIP() << "the process may use one core only: there is nothing to share";
    }
    constexpr uint32_t task = 0x80620000u;
    for (const TaskRunner& c : {TaskRunner{"paced", false, "Game Thread 1"}, TaskRunner{"flat out", true, "SP Task Thread"}}) {
        SCOPED_TRACE(c.name);
        solstice::set_vi_rate(60);
        solstice::set_flat_out(c.flat_out);
        solstice::set_message_flags(true, true, true, false, false, false, true);
        solstice::set_callbacks({nullptr,
                                 [](uint8_t*, recomp::RspDataMemory&, const solstice::OSTask*) {
                                     char name[16] = {};
                                     pthread_getname_np(pthread_self(), name, sizeof name);
                                     std::lock_guard lock(g_ran_on_mutex);
                                     g_ran_on = name;
                                     return true;
                                 }},
                                {recording_renderer_factory(), nullptr}, {}, {}, {}, {}, {}, {});
        g_ran_on.clear();
        auto os = std::make_unique<OsHarness>(true);
        recomp::set_game_status(recomp::game_status_running);
        Log ended;
        set_routine(1, [&ended, flat_out = c.flat_out] {
            solstice::osSetEventMesg(4, queue_record(0), 4);
            for (uint32_t w = 0; w < 16; ++w) {
                recomp::store_u32(rdram(), task + w * 4, w == 0 ? 2u : 0u);
            }
            solstice::osSpTaskStartGo(rdram(), task);
            ended.add(flat_out ? std::to_string(recv(0)) : "at once " + std::to_string(recv(0, false)));
        });
        boot_idle(*os, [] {
            make_queue(0, 2);
            create(1, 5);
            start(1);
        });
        ASSERT_TRUE(ended.wait_for_size(1)) << "the task's end did not reach the game";
        EXPECT_EQ(ended.entries().front(), c.flat_out ? "4" : "at once 4");
        {
            std::lock_guard lock(g_ran_on_mutex);
            EXPECT_EQ(g_ran_on, c.ran_on);
        }
        os.reset();
        solstice::set_flat_out(false);
    }
}

} // namespace
} // namespace ostest
