// Decoding speed of the MIPS decoder over 1 MiB of assembled code, against a loop that only
// extracts each word's opcode field (the floor any decoder pays to touch every word). The ratios
// come from benchmarks that time the decoder and the floor in alternate batches.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include <benchmark/benchmark.h>

#include "Transmute/instruction.hpp"
#include "bench_support/interleaved.hpp"
#include "bench_support/pin.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "byte_io/bit_field.hpp"

namespace {

const std::vector<uint32_t>& code() {
    static const std::vector<uint32_t> words = [] {
        std::ifstream in(TRANSMUTE_BENCH_CODE, std::ios::binary);
        std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
        std::vector<uint32_t> out(bytes.size() / 4);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = uint32_t(bytes[4 * i]) << 24 | uint32_t(bytes[4 * i + 1]) << 16 | uint32_t(bytes[4 * i + 2]) << 8 |
                     bytes[4 * i + 3];
        return out;
    }();
    return words;
}

// The words as the code binary stores them (big-endian), which is how the loader hands them over.
const std::vector<uint32_t>& stored_code() {
    static const std::vector<uint32_t> words = [] {
        std::vector<uint32_t> out(code().size());
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = __builtin_bswap32(code()[i]);
        return out;
    }();
    return words;
}

// The recompiler decodes a function's words at a time into the function's instruction list; here
// the code is taken as functions of 1024 words, each decoded into a list that stays in the cache,
// as the recompiler's does while it translates the function. The words come in the loader's
// order, so the byte swap it needs is counted.
constexpr size_t kFunctionWords = 1024;

void decode_all(std::vector<Transmute::Instruction>& function) {
    const std::vector<uint32_t>& words = stored_code();
    uint32_t vram = 0x80000000;
    for (size_t at = 0; at < words.size(); at += kFunctionWords) {
        const size_t n = std::min(kFunctionWords, words.size() - at);
        Transmute::decode_block(std::span(words).subspan(at, n), vram, function.data(), Transmute::WordOrder::BigEndian);
        benchmark::DoNotOptimize(function.data());
        benchmark::ClobberMemory();
        vram += 4 * static_cast<uint32_t>(n);
    }
}

// One word at a time, as a caller that decodes single instructions does.
void decode_word_by_word() {
    uint32_t vram = 0x80000000;
    uint64_t sum = 0;
    for (uint32_t w : code()) {
        Transmute::Instruction ins(w, vram);
        sum += static_cast<uint32_t>(ins.id()) + ins.target();
        vram += 4;
    }
    benchmark::DoNotOptimize(sum);
}

void opcode_field_floor() {
    uint64_t sum = 0;
    for (uint32_t w : code())
        sum += vlm::BitField<26, 6>::get(w);
    benchmark::DoNotOptimize(sum);
}

std::vector<Transmute::Instruction> function_list() {
    return std::vector<Transmute::Instruction>(kFunctionWords, Transmute::Instruction(0, 0));
}

void BM_Decode(benchmark::State& state) {
    Transmute::init_instruction_decoder();
    std::vector<Transmute::Instruction> function = function_list();
    for (auto _ : state) {
        decode_all(function);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(code().size()));
}
BENCHMARK(BM_Decode)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DecodeWordByWord(benchmark::State& state) {
    Transmute::init_instruction_decoder();
    for (auto _ : state) {
        decode_word_by_word();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(code().size()));
}
BENCHMARK(BM_DecodeWordByWord)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OpcodeFieldFloor(benchmark::State& state) {
    for (auto _ : state) {
        opcode_field_floor();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(code().size()));
}
BENCHMARK(BM_OpcodeFieldFloor)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DecodeAgainstOpcodeFieldFloor(benchmark::State& state) {
    Transmute::init_instruction_decoder();
    std::vector<Transmute::Instruction> function = function_list();
    bench_support::interleaved(state, [&] { decode_all(function); }, opcode_field_floor);
}
BENCHMARK(BM_DecodeAgainstOpcodeFieldFloor)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DecodeWordByWordAgainstOpcodeFieldFloor(benchmark::State& state) {
    Transmute::init_instruction_decoder();
    bench_support::interleaved(state, decode_word_by_word, opcode_field_floor);
}
BENCHMARK(BM_DecodeWordByWordAgainstOpcodeFieldFloor)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::pin_to_current_core();
    if (code().size() != (1u << 20) / 4) {
        std::fprintf(stderr, "the assembled code block is missing: %s\n", TRANSMUTE_BENCH_CODE);
        return 1;
    }
    // Medians of the repetitions' CPU time: other work on the machine makes single runs noisy, and
    // a run that waits for a core is not slower code.
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median,
                                          bench_support::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto decode = reporter.seconds("BM_Decode");
    auto floor = reporter.seconds("BM_OpcodeFieldFloor");
    if (decode && floor && *decode > 0 && *floor > 0) {
        const double words = static_cast<double>(code().size());
        std::printf("decoder: %.1f M instructions/s, opcode-field floor %.1f M/s\n", words / *decode / 1e6,
                    words / *floor / 1e6);
    }
    reporter.print_interleaved_ratio("decoder / opcode-field floor", "BM_DecodeAgainstOpcodeFieldFloor", 5.0);
    reporter.print_interleaved_ratio("decoder one word at a time / opcode-field floor",
                                     "BM_DecodeWordByWordAgainstOpcodeFieldFloor");
    std::printf("decoder kernel: %s\n", Transmute::detail::vector_block_kernel_available() ? "vector" : "scalar");
    benchmark::Shutdown();
    return 0;
}
