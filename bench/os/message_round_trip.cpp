// A message that wakes a higher-priority game thread and the switch back, against the floor of
// any hand-off between two host threads: one shared word passed back and forth by spinning. That
// floor holds while the machine has a core to spare, where the OS layer's waits spin too (a futex
// ping-pong is no floor there: our waits spin before they sleep and beat it). On a machine whose
// cores are all taken the OS layer's waits give their cores up instead of spinning (spinning
// there took the cores from the very threads they waited for), and how soon a spinning peer gets
// its answer then only tells how seldom the scheduler takes its core: the message there is held
// against the floor of a hand-off that gives its core up, two threads passing a turn through a
// POSIX semaphore each way. Both ratios print; the spinning floor's aim stands only when the
// machine was not full over the minute of the run (its 1-minute load average below its cores).
#include <immintrin.h>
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

void BM_SleepingHandOff(benchmark::State& state) {
    sem_t ping, pong;
    sem_init(&ping, 0, 0);
    sem_init(&pong, 0, 0);
    std::atomic<bool> stop{false};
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
    sem_destroy(&ping);
    sem_destroy(&pong);
    state.SetItemsProcessed(state.iterations() * batch);
}

} // namespace

BENCHMARK(BM_GameThreadMessageRoundTrip)->UseRealTime();
BENCHMARK(BM_SpinHandOff)->UseRealTime();
BENCHMARK(BM_SleepingHandOff)->UseRealTime();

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
    if (game && spin && sleeping) {
        std::printf("game-thread message round trip: %.0f ns, spinning hand-off: %.0f ns, sleeping hand-off: %.0f ns\n",
                    *game / batch * 1e9, *spin / batch * 1e9, *sleeping / batch * 1e9);
    }
    // A message's round trip is two hand-offs and the queue's work: within three spinning
    // hand-offs' time while the OS layer spins, and within twice two hand-offs that sleep where it
    // may not (under such load a wake-up alone takes several microseconds, the queue's work one).
    reporter.print_ratio("game-thread message / spinning hand-off", "BM_GameThreadMessageRoundTrip", "BM_SpinHandOff",
                         full ? std::nullopt : std::optional<double>(3.0));
    reporter.print_ratio("game-thread message / sleeping hand-off", "BM_GameThreadMessageRoundTrip", "BM_SleepingHandOff",
                         2.0);
    recomp::release_rdram(g_rdram);
    return 0;
}
