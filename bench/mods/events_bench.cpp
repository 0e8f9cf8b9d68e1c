// Raising a mod event and running a hook slot, four callbacks each, against the cost model
// they follow: five copies of the register context (one before the callbacks, one after each).
#include <cstring>

#include <benchmark/benchmark.h>

#include "librecomp/mods/mod_hooks.hpp"

namespace {

using namespace recomp::mods;

template <int N>
__attribute__((noinline)) void callback(uint8_t*, recomp_context* ctx) {
    ctx->r2 += N;
}

void install_callbacks() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    resize_event_table(1);
    resize_hook_table(1);
    recomp_func_t* const functions[] = {callback<1>, callback<2>, callback<3>, callback<4>};
    for (size_t i = 0; i < 4; ++i) {
        add_event_callback(0, i, functions[i]);
        add_hook_callback(0, i, functions[i]);
    }
}

void BM_TriggerEventFourCallbacks(benchmark::State& state) {
    install_callbacks();
    recomp_context ctx{};
    for (auto _ : state) {
        recomp_trigger_event(nullptr, &ctx, 0);
        benchmark::DoNotOptimize(ctx);
    }
}
BENCHMARK(BM_TriggerEventFourCallbacks);

void BM_RunHookFourCallbacks(benchmark::State& state) {
    install_callbacks();
    recomp_context ctx{};
    for (auto _ : state) {
        run_hook(nullptr, &ctx, 0);
        benchmark::DoNotOptimize(ctx);
    }
}
BENCHMARK(BM_RunHookFourCallbacks);

void BM_FiveContextCopies(benchmark::State& state) {
    recomp_context ctx{}, saved{};
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            std::memcpy(i == 0 ? &saved : &ctx, i == 0 ? &ctx : &saved, sizeof ctx);
            benchmark::DoNotOptimize(ctx);
            benchmark::DoNotOptimize(saved);
        }
    }
}
BENCHMARK(BM_FiveContextCopies);

} // namespace
