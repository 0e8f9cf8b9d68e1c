// A message that wakes a higher-priority game thread and the switch back, against the floor a
// bare futex ping-pong between two host threads sets on the same machine.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <semaphore>
#include <thread>

#include <benchmark/benchmark.h>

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

long futex(std::atomic<uint32_t>* word, int op, uint32_t value) {
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), op, value, nullptr, nullptr, 0);
}

void wait_while(std::atomic<uint32_t>& word, uint32_t value) {
    while (word.load(std::memory_order_acquire) == value) {
        futex(&word, FUTEX_WAIT_PRIVATE, value);
    }
}

void set_and_wake(std::atomic<uint32_t>& word, uint32_t value) {
    word.store(value, std::memory_order_release);
    futex(&word, FUTEX_WAKE_PRIVATE, 1);
}

void BM_FutexPingPong(benchmark::State& state) {
    // 0: the ping side's turn, 1: the pong side's, 2: stop.
    std::atomic<uint32_t> turn{0};
    std::thread pong([&] {
        for (;;) {
            wait_while(turn, 0);
            if (turn.load() == 2) {
                return;
            }
            set_and_wake(turn, 0);
        }
    });
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            set_and_wake(turn, 1);
            wait_while(turn, 1);
        }
    }
    set_and_wake(turn, 2);
    pong.join();
    state.SetItemsProcessed(state.iterations() * batch);
}

} // namespace

BENCHMARK(BM_GameThreadMessageRoundTrip)->UseRealTime();
BENCHMARK(BM_FutexPingPong)->UseRealTime();

int main(int argc, char** argv) {
    g_rdram = recomp::reserve_rdram();
    if (g_rdram == nullptr) {
        std::fprintf(stderr, "cannot reserve emulated memory\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto game = reporter.seconds("BM_GameThreadMessageRoundTrip");
    auto futex = reporter.seconds("BM_FutexPingPong");
    if (game && futex) {
        std::printf("game-thread message round trip: %.0f ns, futex ping-pong: %.0f ns\n", *game / batch * 1e9,
                    *futex / batch * 1e9);
    }
    reporter.print_ratio("game-thread message / futex round trip", "BM_GameThreadMessageRoundTrip", "BM_FutexPingPong", 3.0);
    recomp::release_rdram(g_rdram);
    return 0;
}
