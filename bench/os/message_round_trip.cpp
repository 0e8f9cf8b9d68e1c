// A message that wakes a higher-priority game thread and the switch back, against the floors of
// a hand-off between two host threads. The game threads of a session paced by the clock share
// one core, as the console's threads shared its one processor, and their waits sleep: the message
// is held against two threads on one core passing a turn through a POSIX semaphore each way, and
// against the same two threads on any cores (on a full machine a wake-up there takes several
// microseconds). The floor of one shared word passed back and forth by spinning prints too, as
// what a hand-off costs that keeps two cores busy; it has no aim, since nothing spins on one core.
// The load the runs saw prints with them.
#include <immintrin.h>
#include <sched.h>
#include <semaphore.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <semaphore>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench_support/load_average.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "solstice/messages.hpp"
#include "solstice/run_state.hpp"
#include "solstice/session.hpp"
#include "solstice/threads.hpp"

namespace {

constexpr int batch = 1000;
constexpr uint32_t sender_thread = 0x80200000u;
constexpr uint32_t receiver_thread = 0x80200200u;
constexpr uint32_t sender_entry = 0x80100000u;
constexpr uint32_t receiver_entry = 0x80100010u;
constexpr uint32_t queue = 0x80300000u;
constexpr uint32_t ring = 0x80310000u;

uint8_t* g_rdram = nullptr;
std::binary_semaphore g_go{0};
std::binary_semaphore g_done{0};
std::atomic<bool> g_stop{false};

void receiver(uint8_t* rdram, recomp_context*) {
    for (;;) {
        solstice::osRecvMesg(rdram, queue, 0, solstice::os_mesg_block);
    }
}

void sender(uint8_t* rdram, recomp_context*) {
    solstice::osCreateMesgQueue(rdram, queue, ring, 1);
    solstice::osCreateThread(rdram, receiver_thread, 2, receiver_entry, 0, 0x80402000u, 10);
    solstice::osStartThread(rdram, receiver_thread);
    for (;;) {
        g_go.acquire();
        if (g_stop.load()) {
            solstice::pause_self(rdram);
        }
        for (int i = 0; i < batch; ++i) {
            solstice::osSendMesg(rdram, queue, static_cast<uint32_t>(i), solstice::os_mesg_block);
        }
        g_done.release();
    }
}

void BM_GameThreadMessageRoundTrip(benchmark::State& state) {
    recomp::add_function(static_cast<int32_t>(sender_entry), sender);
    recomp::add_function(static_cast<int32_t>(receiver_entry), receiver);
    recomp::select_game_for_threads(nullptr);
    g_stop.store(false);
    {
        solstice::Session session;
        std::thread([] {
            solstice::set_game_thread_flag(true);
            solstice::osCreateThread(g_rdram, sender_thread, 1, sender_entry, 0, 0x80401000u, 5);
            solstice::osStartThread(g_rdram, sender_thread);
        }).join();
        for (auto _ : state) {
            g_go.release();
            g_done.acquire();
        }
        g_stop.store(true);
        g_go.release();
    }
    recomp::clear_selected_game_for_threads();
    state.SetItemsProcessed(state.iterations() * batch);
}

void spin_while(const std::atomic<uint32_t>& word, uint32_t value) {
    while (word.load(std::memory_order_acquire) == value) {
        _mm_pause();
    }
}

void BM_SpinHandOff(benchmark::State& state) {
    // 0: the ping side's turn, 1: the pong side's, 2: stop.
    std::atomic<uint32_t> turn{0};
    std::thread pong([&] {
        for (;;) {
            spin_while(turn, 0);
            if (turn.load(std::memory_order_acquire) == 2) {
                return;
            }
            turn.store(0, std::memory_order_release);
        }
    });
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            turn.store(1, std::memory_order_release);
            spin_while(turn, 1);
        }
    }
    turn.store(2, std::memory_order_release);
    pong.join();
    state.SetItemsProcessed(state.iterations() * batch);
}

// Two threads passing a turn through a POSIX semaphore each way, on the cores given.
void sleeping_hand_offs(benchmark::State& state, const cpu_set_t& cores) {
    sem_t ping, pong;
    sem_init(&ping, 0, 0);
    sem_init(&pong, 0, 0);
    std::atomic<bool> stop{false};
    cpu_set_t own;
    CPU_ZERO(&own);
    sched_getaffinity(0, sizeof own, &own);
    sched_setaffinity(0, sizeof cores, &cores);
    std::thread other([&] {
        for (;;) {
            sem_wait(&ping);
            if (stop.load()) {
                return;
            }
            sem_post(&pong);
        }
    });
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            sem_post(&ping);
            sem_wait(&pong);
        }
    }
    stop.store(true);
    sem_post(&ping);
    other.join();
    sched_setaffinity(0, sizeof own, &own);
    sem_destroy(&ping);
    sem_destroy(&pong);
    state.SetItemsProcessed(state.iterations() * batch);
}

void BM_SleepingHandOff(benchmark::State& state) {
    cpu_set_t all;
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
    sleeping_hand_offs(state, all);
}

// The same two threads on the one core the caller runs on, as the OS layer's game threads are
// while the game is paced by the clock.
void BM_OneCoreHandOff(benchmark::State& state) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sleeping_hand_offs(state, one);
}

} // namespace

BENCHMARK(BM_GameThreadMessageRoundTrip)->UseRealTime();
BENCHMARK(BM_SpinHandOff)->UseRealTime();
BENCHMARK(BM_SleepingHandOff)->UseRealTime();
BENCHMARK(BM_OneCoreHandOff)->UseRealTime();

int main(int argc, char** argv) {
    g_rdram = recomp::reserve_rdram();
    if (g_rdram == nullptr) {
        std::fprintf(stderr, "cannot reserve emulated memory\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    // The hand-off waits on another thread's answer: how soon it comes follows the machine's load.
    const std::string load_before = bench_support::load_average();
    const bool full_before = bench_support::machine_full();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bool full = full_before || bench_support::machine_full();
    std::printf("load average %s before the runs, %s after: the machine was %s\n", load_before.c_str(),
                bench_support::load_average().c_str(), full ? "full" : "not full");
    auto game = reporter.seconds("BM_GameThreadMessageRoundTrip");
    auto spin = reporter.seconds("BM_SpinHandOff");
    auto sleeping = reporter.seconds("BM_SleepingHandOff");
    auto one_core = reporter.seconds("BM_OneCoreHandOff");
    if (game && spin && sleeping && one_core) {
        std::printf("game-thread message round trip: %.0f ns, spinning hand-off: %.0f ns, sleeping hand-off: %.0f ns, "
                    "one-core hand-off: %.0f ns\n",
                    *game / batch * 1e9, *spin / batch * 1e9, *sleeping / batch * 1e9, *one_core / batch * 1e9);
    }
    // A message's round trip is two hand-offs and the queue's work: within twice two hand-offs
    // between threads on one core, as the game threads are here, and within twice two that sleep
    // on any cores (under load a wake-up alone takes several microseconds, the queue's work one).
    // The spinning floor has no aim: the game threads on one core never spin.
    reporter.print_ratio("game-thread message / spinning hand-off", "BM_GameThreadMessageRoundTrip", "BM_SpinHandOff",
                         std::nullopt);
    reporter.print_ratio("game-thread message / one-core hand-off", "BM_GameThreadMessageRoundTrip", "BM_OneCoreHandOff",
                         2.0);
    reporter.print_ratio("game-thread message / sleeping hand-off", "BM_GameThreadMessageRoundTrip", "BM_SleepingHandOff",
                         2.0);
    recomp::release_rdram(g_rdram);
    return 0;
}
