// The cost of a lookup miss that the ROM serves: the end search, the translation and the native
// code of a 1,000-instruction routine with a compiled routine's mix (loads, stores, arithmetic,
// a forward branch per block), against decoding the same words alone; and that first call's cost
// as a share of a frame.
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "Transmute/instruction.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "librecomp/rom_translation.hpp"

namespace {

constexpr uint32_t kVram = 0x80100000;
constexpr size_t kInstructions = 1000;
constexpr double kFrameSeconds = 1.0 / 60;

// Big-endian words, as the ROM holds them.
const std::vector<uint8_t>& routine() {
    static const std::vector<uint8_t> bytes = [] {
        constexpr uint32_t block[] = {
            0x8C880000, // lw $t0, 0($a0)
            0x25080001, // addiu $t0, $t0, 1
            0xAC880004, // sw $t0, 4($a0)
            0x00084880, // sll $t1, $t0, 2
            0x00491021, // addu $v0, $v0, $t1
            0x304A00FF, // andi $t2, $v0, 0xFF
            0x11400001, // beq $t2, $zero, +1
            0x00000000, // nop
            0x00681826, // xor $v1, $v1, $t0
            0x0062582A, // slt $t3, $v1, $v0
        };
        std::vector<uint32_t> words;
        while (words.size() + std::size(block) <= kInstructions - 2) {
            words.insert(words.end(), std::begin(block), std::end(block));
        }
        while (words.size() < kInstructions - 2) {
            words.push_back(0x24840008); // addiu $a0, $a0, 8
        }
        words.push_back(0x03E00008); // jr $ra
        words.push_back(0x00000000);
        std::vector<uint8_t> out;
        for (uint32_t w : words) {
            out.insert(out.end(), {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
        }
        return out;
    }();
    return bytes;
}

const recomp::CodeSection kSection{0, kVram, static_cast<uint32_t>(kInstructions * 4), nullptr, 0, nullptr, 0, 0};

void BM_TranslateOnMiss(benchmark::State& state) {
    for (auto _ : state) {
        auto handle = recomp::translate_section_routine(kSection, routine(), kVram, kVram + kSection.size);
        benchmark::DoNotOptimize(handle.get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kInstructions));
}
BENCHMARK(BM_TranslateOnMiss)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DecodeAlone(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = routine();
    for (auto _ : state) {
        uint32_t ids = 0;
        for (size_t i = 0; i < bytes.size(); i += 4) {
            const uint32_t word = uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 |
                                  uint32_t(bytes[i + 2]) << 8 | bytes[i + 3];
            ids += static_cast<uint32_t>(Transmute::Instruction(word, kVram + uint32_t(i)).id());
        }
        benchmark::DoNotOptimize(ids);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kInstructions));
}
BENCHMARK(BM_DecodeAlone)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Transmute::init_instruction_decoder();
    if (recomp::translate_section_routine(kSection, routine(), kVram, kVram + kSection.size) == nullptr) {
        std::fprintf(stderr, "the routine did not translate\n");
        return 1;
    }
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median,
                                          bench_support::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("translation of a 1,000-instruction routine on a miss / its decode alone",
                         "BM_TranslateOnMiss", "BM_DecodeAlone", 20.0);
    if (const auto miss = reporter.seconds("BM_TranslateOnMiss")) {
        std::printf("first call of a 1,000-instruction routine: %.3f ms, %.1f%% of a 16.7 ms frame\n", *miss * 1e3,
                    100 * *miss / kFrameSeconds);
    }
    benchmark::Shutdown();
    return 0;
}
