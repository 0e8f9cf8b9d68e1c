// One 60 Hz frame of the whole sound chain with sixteen channels playing notes with vibrato and
// envelopes: the driver's player stepping every 5 ms inside the synthesis library's frame build
// (the part of the audio frame handler that makes the command list), then the audio microcode
// running the list. Each share of the 16.7 ms frame is printed, and the total against its aim.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "addresses.hpp"
#include "bench_support/frame_share.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "bench_support/sound_chain_setup.hpp"

namespace {

using bench_support::frame_budget_us;
constexpr double total_aim_us = 2000;
using Chain = bench_support::SixteenVoiceChain;

Chain& chain() {
    static Chain c;
    return c;
}

void BM_DriverAndSynthesisFrame(benchmark::State& state) {
    Chain& c = chain();
    bench_support::timed_frames(state, [&] {
        c.build();
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_DriverAndSynthesisFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MicrocodeFrame(benchmark::State& state) {
    Chain& c = chain();
    c.build();
    bench_support::timed_frames(state, [&] {
        c.execute();
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_MicrocodeFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto driver = reporter.seconds("BM_DriverAndSynthesisFrame");
    const auto microcode = reporter.seconds("BM_MicrocodeFrame");
    if (driver && microcode) {
        chain().build();
        chain().execute();
        const double d = *driver * 1e6, m = *microcode * 1e6;
        std::printf("sound chain, 16 channels: driver + synthesis %.1f us (%.2f%%), microcode %.1f us (%.2f%%) of the "
                    "%.0f us frame; in all %.1f us (aim %.0f us or less: %s); %u voices sounding, level %.0f\n",
                    d, 100 * d / frame_budget_us, m, 100 * m / frame_budget_us, frame_budget_us, d + m, total_aim_us,
                    d + m <= total_aim_us ? "met" : "missed", chain().voices_on(), chain().level());
    } else {
        reporter.print_not_run("sound chain, 16 channels: driver + synthesis");
    }
    return 0;
}
