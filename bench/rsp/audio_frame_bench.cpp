// One 60 Hz frame of 48 kHz stereo output from 16 ADPCM voices (decode, resample, envelope mix,
// bus mix, interleave), run by aspMain and by the scalar models, against the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench_support/frame_share.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "support/audio_task_fixture.hpp"
#include "support/voice_frame.hpp"

namespace {

using bench_support::frame_budget_us;
constexpr double share_aim_percent = 3;

void BM_AspMainFrame(benchmark::State& state) {
    const rsp_test::VoiceFrame frame;
    frame.write();
    bench_support::timed_frames(state, [] {
        if (rsp_test::start_task() != recomp::asp_exit_done) {
            std::abort();
        }
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_AspMainFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScalarReferenceFrame(benchmark::State& state) {
    const rsp_test::VoiceFrame frame;
    bench_support::timed_frames(state, [&] { benchmark::DoNotOptimize(frame.scalar()); });
}
BENCHMARK(BM_ScalarReferenceFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Medians of the repetitions: other work on the machine makes single runs noisy.
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (auto microcode = reporter.seconds("BM_AspMainFrame")) {
        const double microcode_us = *microcode * 1e6;
        const double share = 100 * microcode_us / frame_budget_us;
        std::printf("aspMain: %.1f us per 16-voice frame, %.2f%% of the %.0f us frame (aim %.0f%% or less: %s)\n",
                    microcode_us, share, frame_budget_us, share_aim_percent,
                    share <= share_aim_percent ? "met" : "missed");
    }
    reporter.print_ratio("aspMain / scalar reference", "BM_AspMainFrame", "BM_ScalarReferenceFrame", 0.5);
    return 0;
}
