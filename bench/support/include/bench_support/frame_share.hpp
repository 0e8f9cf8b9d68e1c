#pragma once
// Benchmarks measured against a 60 Hz frame: each iteration's time in microseconds and its share
// of the frame, as counters beside the usual columns.
#include <chrono>

#include <benchmark/benchmark.h>

namespace bench_support {

constexpr double frame_budget_us = 1e6 / 60;

template <class Run>
void timed_frames(benchmark::State& state, Run run) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        run();
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    const double per_frame = spent.count() / static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = per_frame;
    state.counters["share_of_frame"] = per_frame / frame_budget_us;
}

} // namespace bench_support
