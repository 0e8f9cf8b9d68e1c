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
#include "sound_test.hpp"

namespace {

using bench_support::frame_budget_us;
constexpr double total_aim_us = 2000;
constexpr uint32_t pairs = 736;

constexpr uint32_t ratios = 0x8008B558;
constexpr uint32_t startup_countdown = 0x800A062A;
constexpr uint32_t voiced_table = 0x8008B3D0;
constexpr uint32_t scripts = 0x80300400;

class Chain : public us_test::SoundTest {
public:
    Chain() {
        us_test::TestWave wave = us_test::adpcm_wave(us_test::sine(100, 16 * 1024, 12000));
        boot({{wave}});
        for (uint32_t s = 0; s < 74; s++) {
            put_f32(ratios + 4 * s, std::pow(2.0f, static_cast<float>(s) / 12.0f));
        }
        put_u32(voiced_table + 4 * (0xE0 - 0xD0), us_test::fn::seq_cmd_vibrato.addr.vram);
        put_u32(voiced_table + 4 * (0xE1 - 0xD0), us_test::fn::seq_cmd_set_mark.addr.vram);
        put_u32(voiced_table + 4 * (0xE2 - 0xD0), us_test::fn::seq_cmd_jump_to_mark.addr.vram);
        add_player([this](int) { return run(us_test::fn::sound_step); });
        put_u8(startup_countdown, 8);
        for (int i = 0; i < 8 * 221 / 736 + 1; i++) {
            build();
        }
        // Sixteen channels: vibrato (delay 2, speed 0x30, depth 0x20), then a note of 40 ticks
        // held for all but its last, attacked again and again.
        for (uint32_t c = 0; c < 16; c++) {
            const uint32_t at = scripts + 0x20 * c;
            const uint8_t bytes[] = {0xE0, 2, 0x30, 0x20, 0xE1, static_cast<uint8_t>(1 + c % 8), 40, 0x7E, 0xF0,
                                     0xE2};
            put_bytes(at, std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
            const uint32_t ch = us_test::channel(c);
            put_u32(ch + 0x08, at);
            put_u16(ch + 0x18, 0x8000);
            put_u16(ch + 0x1A, 0x80);
            put_u8(ch + 0x21, 1);
            put_u8(ch + 0x22, 0x40);
            put_u16(ch + 0x3A, 0x4000);
            put_u16(ch + 0x4E, 10);
            put_u16(ch + 0x50, 20);
            put_u16(ch + 0x54, 0x40);
            put_u16(ch + 0x56, 20);
            put_u16(ch + 0x58, static_cast<uint16_t>((8 * c) << 8));
            put_u32(ch + 0x14, wavetable(0, 0));
            put_u32(ch, 300 + c);
        }
        for (int i = 0; i < 30; i++) {
            build();
            execute();
        }
    }
    void TestBody() override {}

    void build() { frame_ = build_frame(pairs); }
    void execute() {
        if (!run_frame(frame_)) {
            std::abort();
        }
    }
    // How loud the last frame was: the scene must really sound.
    double level() const {
        double sum = 0;
        for (uint32_t i = 0; i < 2 * pairs; i++) {
            const double s = static_cast<int16_t>(u16(frame_.buffer + 2 * i));
            sum += s * s;
        }
        return std::sqrt(sum / (2 * pairs));
    }
    uint32_t voices_on() const {
        uint32_t n = 0;
        for (uint32_t c = 0; c < 16; c++) {
            n += u8(us_test::channel(c) + 0x0E) != 0;
        }
        return n;
    }

private:
    FrameList frame_;
};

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
    }
    return 0;
}
