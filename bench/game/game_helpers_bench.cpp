// The price every translated call pays: a typical engine helper called through the
// dispatcher with its arguments in the context, against the same arithmetic as a plain
// inline function. Prints each ratio after the runs.
#include <cmath>
#include <algorithm>

#include <benchmark/benchmark.h>

#include "bench_support/ratio_reporter.hpp"
#include "bench_support/table_angle.hpp"

#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/engine.hpp"

namespace {

// Emulated memory, register context and a host copy of the arctangent table, shared by the
// benchmarks that call setup(). Calls through the dispatcher run on this one context, so its
// register state carries over between them.
struct Setup {
    Setup() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        // r29 is the MIPS stack pointer; the 32-bit address is sign-extended because the context's
        // registers are 64 bits wide.
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        // Entry i holds atan(i / 512), so ratios from 0 to 1 give angles from 0 to pi/4; entry 256
        // is atan(0.5), about 0.4636. The bound is inclusive because ratio 1 needs entry 512.
        for (uint32_t i = 0; i <= 512; i++) {
            const float angle = static_cast<float>(std::atan(i / 512.0));
            recomp::store_f32(rdram, us::engine::ram::angle_table.addr + 4 * i, angle);
        }
        recomp::store_f64(rdram, us::engine::ram::quadrant_k0.addr, M_PI / 2);
        recomp::store_f64(rdram, us::engine::ram::quadrant_k1.addr, M_PI);
        recomp::store_f64(rdram, us::engine::ram::quadrant_k2.addr, M_PI);
        recomp::store_f64(rdram, us::engine::ram::quadrant_k3.addr, 2 * M_PI);
        // The same floats as in emulated memory, so both angle benchmarks look up equal values.
        for (uint32_t i = 0; i <= 512; i++) {
            table[i] = static_cast<float>(std::atan(i / 512.0));
        }
    }
    uint8_t* rdram;
    recomp_context ctx;
    float table[513];
};

Setup& setup() {
    // Built on the first call, by whichever benchmark asks first, and reused after that.
    static Setup s;
    return s;
}

// The lower bound is applied last and wins if the bounds cross: v = 5, lo = 10, hi = 0 gives 0,
// then 10.
inline int32_t clamp_inline(int32_t v, int32_t lo, int32_t hi) {
    if (v >= hi) {
        v = hi;
    }
    if (lo >= v) {
        v = lo;
    }
    return v;
}

using bench_support::table_angle;

void BM_ClampInline(benchmark::State& state) {
    int32_t v = -50;
    for (auto _ : state) {
        // Makes v opaque to the compiler, which could otherwise work out the clamp ahead of the
        // loop.
        benchmark::DoNotOptimize(v);
        int32_t r = clamp_inline(v, -10, 10);
        benchmark::DoNotOptimize(r);
        // Sweeps -50 to 50, so values below, inside and above the range all occur.
        v = v < 50 ? v + 1 : -50;
    }
}
BENCHMARK(BM_ClampInline);

void BM_ClampThroughDispatcher(benchmark::State& state) {
    Setup& s = setup();
    int32_t v = -50;
    for (auto _ : state) {
        int32_t r = recomp::call<int32_t>(s.rdram, &s.ctx, us::engine::fn::clamp_int, v, -10, 10);
        benchmark::DoNotOptimize(r);
        v = v < 50 ? v + 1 : -50;
    }
}
BENCHMARK(BM_ClampThroughDispatcher);

void BM_AngleInline(benchmark::State& state) {
    Setup& s = setup();
    float y = -3.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(y);
        float r = table_angle(s.table, y, 1.5f);
        benchmark::DoNotOptimize(r);
        // The sweep crosses zero and exceeds 1.5 in magnitude, so both signs occur and either
        // argument can be the larger.
        y = y < 3.0f ? y + 0.01f : -3.0f;
    }
}
BENCHMARK(BM_AngleInline);

void BM_AngleThroughDispatcher(benchmark::State& state) {
    Setup& s = setup();
    float y = -3.0f;
    for (auto _ : state) {
        float r = recomp::call<float>(s.rdram, &s.ctx, us::engine::fn::atan2_by_table, y, 1.5f);
        benchmark::DoNotOptimize(r);
        y = y < 3.0f ? y + 0.01f : -3.0f;
    }
}
BENCHMARK(BM_AngleThroughDispatcher);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A helper a few instructions long pays the dispatcher's few nanoseconds several times over;
    // one with real work, a small share of it.
    reporter.print_ratio("clamp_int through dispatcher / inline", "BM_ClampThroughDispatcher", "BM_ClampInline", 8.0);
    // The names must match the registered benchmark functions, since the results are looked up by
    // them.
    reporter.print_ratio("atan2_by_table through dispatcher / inline", "BM_AngleThroughDispatcher", "BM_AngleInline",
                         2.5);
    benchmark::Shutdown();
    return 0;
}
