#pragma once
// Benchmarks measured against a 60 Hz frame: each iteration's time in microseconds and its share
// of the frame, as counters beside the usual columns.
#include <chrono>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench_support/pin.hpp"
#include "bench_support/ratio_reporter.hpp"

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

// The main of a benchmark whose iteration is one frame: runs them all, then prints the median
// frame of `benchmark` as a share of the 60 Hz frame against the aim.
inline int run_frame_share_main(int argc, char** argv, const char* benchmark, const char* label, double aim) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (auto run = reporter.seconds(benchmark)) {
        const double frame_us = *run * 1e6;
        const double share = frame_us / frame_budget_us;
        std::printf("ratio %s / 16.7 ms frame %.5fx (%.2f us per frame; aim %.3f or less: %s)\n", label, share, frame_us, aim,
                    share <= aim ? "met" : "missed");
    } else {
        RatioReporter::print_not_run((std::string(label) + " / 16.7 ms frame").c_str());
    }
    return 0;
}

// The main of a benchmark timed against a host peer: runs them all on one core, prints the
// ratio of the medians of CPU time against the aim, then the time of `ours` as a share of the
// 60 Hz frame under `label`.
inline int run_ratio_and_share_main(int argc, char** argv, const char* what, const char* ours, const char* peer,
                                    double aim, const char* label) {
    benchmark::Initialize(&argc, argv);
    pin_to_current_core();
    RatioReporter reporter(RatioReporter::Take::Median, RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.print_ratio(what, ours, peer, aim);
    if (auto run = reporter.seconds(ours)) {
        std::printf("time   %s: %.1f us, %.4f of a 16.7 ms frame\n", label, *run * 1e6, *run * 1e6 / frame_budget_us);
    }
    return 0;
}

} // namespace bench_support
