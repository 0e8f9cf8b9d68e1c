// A MIPS checksum loop over 64 KiB of emulated memory, run as live code and as the same
// function's C text compiled with -O2.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <benchmark/benchmark.h>

#include "Transmute/live_generator.hpp"
#include "Transmute/symbol_file.hpp"
#include "bench_support/ratio_reporter.hpp"

extern "C" void checksum(uint8_t* rdram, recomp_context* ctx);

namespace {

// The runtime's register context layout.
struct Registers {
    uint64_t r[32];
    uint64_t f[32];
    uint64_t hi, lo;
    uint32_t* f_odd;
    uint64_t rest;
};

constexpr uint32_t kStart = 0x80100000, kBytes = 64 * 1024;

std::vector<uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Live {
    Transmute::GeneratedCode code;
    Live() {
        Transmute::init_instruction_decoder();
        std::vector<uint8_t> syms = read_file(CHECKSUM_SYMS), binary = read_file(CHECKSUM_BINARY);
        Transmute::Context ctx;
        if (Transmute::read_mod_symbol_file(syms.data(), syms.size(), binary.data(), binary.size(), {}, ctx) !=
            Transmute::SymbolFileResult::Ok)
            return;
        ctx.binary = binary;
        Transmute::LiveGenerator generator(ctx.functions.size(), Transmute::LiveInputs{});
        std::ostringstream discard;
        if (Transmute::recompile_function_live(generator, ctx, 0, discard, {}, true))
            code = generator.finish();
    }
};

const Live& live() {
    static const Live instance;
    return instance;
}

std::vector<uint8_t>& memory() {
    static std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(0x200000);
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = uint8_t(i * 131 + 7);
        return b;
    }();
    return bytes;
}

uint64_t run(void (*f)(uint8_t*, recomp_context*)) {
    Registers regs{};
    regs.r[4] = uint64_t(int64_t(int32_t(kStart)));
    regs.r[5] = kBytes;
    f(memory().data(), reinterpret_cast<recomp_context*>(&regs));
    return regs.r[2];
}

void BM_LiveChecksum(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(run(live().code.functions[0]));
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_LiveChecksum);

void BM_CTextChecksum(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(run(checksum));
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_CTextChecksum);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!live().code.good) {
        std::fprintf(stderr, "the checksum function did not translate\n");
        return 1;
    }
    if (run(live().code.functions[0]) != run(checksum)) {
        std::fprintf(stderr, "live code and C text disagree on the checksum\n");
        return 1;
    }
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("live checksum / C text at -O2", "BM_LiveChecksum", "BM_CTextChecksum");
    benchmark::Shutdown();
    return 0;
}
