// One 60 Hz frame of 48 kHz stereo output from 16 ADPCM voices (decode, resample, envelope mix,
// bus mix, interleave), run by aspMain and by the scalar models, against the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench_support/ratio_reporter.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "support/audio_task_fixture.hpp"
#include "support/voice_frame.hpp"

namespace {

constexpr double frame_budget_us = 1e6 / 60;

template <class Run>
void timed(benchmark::State& state, Run run) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        run();
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    const double per_frame = spent.count() / static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = per_frame;
    state.counters["share_of_frame"] = per_frame / frame_budget_us;
}

void BM_AspMainFrame(benchmark::State& state) {
    const rsp_test::VoiceFrame frame;
    frame.write();
    timed(state, [] {
        if (rsp_test::start_task() != recomp::asp_exit_done) {
            std::abort();
        }
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_AspMainFrame)->Unit(benchmark::kMicrosecond);

void BM_ScalarReferenceFrame(benchmark::State& state) {
    const rsp_test::VoiceFrame frame;
    timed(state, [&] { benchmark::DoNotOptimize(frame.scalar()); });
}
BENCHMARK(BM_ScalarReferenceFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (auto microcode = reporter.seconds("BM_AspMainFrame")) {
        const double microcode_us = *microcode * 1e6;
        std::printf("aspMain: %.1f us per 16-voice frame, %.2f%% of the %.0f us frame\n", microcode_us,
                    100 * microcode_us / frame_budget_us, frame_budget_us);
    }
    reporter.print_ratio("aspMain / scalar reference", "BM_AspMainFrame", "BM_ScalarReferenceFrame");
    return 0;
}
