#pragma once
// A benchmark and the peer it is compared with, timed in one benchmark: alternate batches of
// each, every batch on the CPU clock of the thread, each side's time summed. Timed one after the
// other, as two benchmarks, the two meet different loads on a shared machine (a busy neighbour on
// the same core's caches and memory bus slows a block copy threefold), and their ratio swings with
// the load; interleaved, whatever the machine does falls on both sides alike.
//
// The counters give the ratio (ours over the peer) and the time of one call of each side in
// nanoseconds; RatioReporter::print_interleaved_ratio prints them.
#include <algorithm>
#include <cstdint>
#include <ctime>

#include <benchmark/benchmark.h>

namespace bench_support {

// Nanoseconds of CPU time this thread has spent.
inline int64_t thread_cpu_ns() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

namespace detail {
template <class Work>
int64_t timed_batch(int64_t calls, Work& work) {
    const int64_t start = thread_cpu_ns();
    for (int64_t i = 0; i < calls; i++) {
        work();
        benchmark::ClobberMemory();
    }
    return thread_cpu_ns() - start;
}
} // namespace detail

// Calls in a batch: enough that the quicker side's batch takes about `batch_ns`, so the two clock
// reads around it are lost in it.
template <class Ours, class Peer>
int64_t calls_per_batch(Ours& ours, Peer& peer, int64_t batch_ns = 50'000) {
    const int64_t one = std::max<int64_t>(1, std::min(detail::timed_batch(1, ours), detail::timed_batch(1, peer)));
    return std::clamp<int64_t>(batch_ns / one, 1, 100'000);
}

// Each iteration runs one batch of `ours` and one of `peer`, the order swapped every iteration so
// neither side always follows the other.
template <class Ours, class Peer>
void interleaved(benchmark::State& state, Ours ours, Peer peer) {
    // Warm both sides once, then size the batches.
    ours();
    peer();
    const int64_t batch = calls_per_batch(ours, peer);
    int64_t ours_ns = 0;
    int64_t peer_ns = 0;
    bool ours_first = true;
    for (auto _ : state) {
        if (ours_first) {
            ours_ns += detail::timed_batch(batch, ours);
            peer_ns += detail::timed_batch(batch, peer);
        } else {
            peer_ns += detail::timed_batch(batch, peer);
            ours_ns += detail::timed_batch(batch, ours);
        }
        ours_first = !ours_first;
    }
    const double calls = static_cast<double>(state.iterations()) * static_cast<double>(batch);
    if (calls <= 0 || peer_ns <= 0) {
        return;
    }
    state.counters["ours_ns"] = static_cast<double>(ours_ns) / calls;
    state.counters["peer_ns"] = static_cast<double>(peer_ns) / calls;
    state.counters["ratio"] = static_cast<double>(ours_ns) / static_cast<double>(peer_ns);
}

} // namespace bench_support
