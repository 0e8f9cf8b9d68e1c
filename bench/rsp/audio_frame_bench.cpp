// One 60 Hz frame of 48 kHz stereo output from 16 ADPCM voices (decode, resample, envelope mix,
// bus mix, interleave), run by aspMain and by the scalar models, against the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "recomp_rsp/asp_main.hpp"
#include "support/audio_task_fixture.hpp"
#include "support/voice_frame.hpp"

namespace {

constexpr double frame_budget_us = 1e6 / 60;

double microcode_us = 0, scalar_us = 0;

template <class Run>
double timed(benchmark::State& state, Run run) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        run();
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    const double per_frame = spent.count() / static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = per_frame;
    state.counters["share_of_frame"] = per_frame / frame_budget_us;
    return per_frame;
}

void BM_AspMainFrame(benchmark::State& state) {
    const rsp_test::VoiceFrame frame;
    frame.write();
    microcode_us = timed(state, [] {
        if (rsp_test::start_task() != recomp::asp_exit_done) {
            std::abort();
        }
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_AspMainFrame)->Unit(benchmark::kMicrosecond);

void BM_ScalarReferenceFrame(benchmark::State& state) {
    const rsp_test::VoiceFrame frame;
    scalar_us = timed(state, [&] { benchmark::DoNotOptimize(frame.scalar()); });
}
BENCHMARK(BM_ScalarReferenceFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (microcode_us > 0) {
        std::printf("aspMain: %.1f us per 16-voice frame, %.2f%% of the %.0f us frame\n", microcode_us,
                    100 * microcode_us / frame_budget_us, frame_budget_us);
    }
    if (microcode_us > 0 && scalar_us > 0) {
        std::printf("ratio aspMain / scalar reference: %.2f\n", microcode_us / scalar_us);
    }
    return 0;
}
