// One frame of the front-end task kernel with 219 live tasks besides the root (half idle, half
// in frame waits), against a host loop that makes the same 220 calls: a walk over a linked array
// with an overlay lookup and a call through the function pointer per task. Prints the ratio and
// the frame's share of a 60 Hz frame.
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/ratio_reporter.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/sections.hpp"

namespace {

namespace fn = us::frontend::fn;
namespace ram = us::frontend::ram;

constexpr uint32_t tasks = 220;
constexpr int16_t long_wait = 30000;
// Waits are wound up again long before they run out.
constexpr int64_t rewind_every = 20000;

struct Kernel {
    Kernel() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        recomp::store_u32(rdram, ram::fe_task_list_head.addr, us::ram::fe_task_pool.addr);
        recomp::call(rdram, &ctx, fn::init_fe_task_pool, fn::step_idle);
        for (uint32_t i = 1; i < tasks; i++) {
            const uint32_t parent = i % 4 == 0 ? us::ram::fe_task_pool.addr : us::ram::fe_task_pool.address_of(i - 1);
            const uint32_t t = recomp::call(rdram, &ctx, fn::create_child_task, parent, fn::step_idle);
            if (i % 2 == 0) {
                recomp::call(rdram, &ctx, fn::set_task_wait, t, fn::step_idle, long_wait);
            }
        }
    }
    void rewind_waits() {
        for (uint32_t i = 2; i < tasks; i += 2) {
            recomp::store_u16(rdram, us::ram::fe_task_pool.address_of(i) + 0x20, long_wait);
        }
    }
    uint8_t* rdram;
    recomp_context ctx;
};

Kernel& kernel() {
    static Kernel k;
    return k;
}

void BM_RunFeTasksFrame(benchmark::State& state) {
    Kernel& k = kernel();
    int64_t frames = 0;
    for (auto _ : state) {
        recomp::call(k.rdram, &k.ctx, fn::run_fe_tasks);
        if (++frames % rewind_every == 0) {
            k.rewind_waits();
        }
    }
    state.counters["steps"] = recomp::load_u16(k.rdram, ram::fe_steps_run.addr);
}
BENCHMARK(BM_RunFeTasksFrame);

// The host peer: the same walk over native records, each step found by its address in the
// lookup the overlays use and called through the pointer.
struct HostTask {
    uint32_t next;
    uint32_t step;
    int16_t wait;
};
std::vector<HostTask>* host_tasks = nullptr;
uint32_t host_current = 0;

void host_idle(uint8_t*, recomp_context*) {}
void host_wait(uint8_t*, recomp_context*) {
    HostTask& t = (*host_tasks)[host_current];
    if (--t.wait <= 0) {
        t.wait = long_wait;
    }
}
constexpr uint32_t host_idle_addr = 0x80370100;
constexpr uint32_t host_wait_addr = 0x80370110;

void BM_HostLoopSameCalls(benchmark::State& state) {
    Kernel& k = kernel();
    std::vector<HostTask> list(tasks);
    for (uint32_t i = 0; i < tasks; i++) {
        list[i] = {i + 1 < tasks ? i + 1 : 0, i % 2 == 0 && i != 0 ? host_wait_addr : host_idle_addr, long_wait};
    }
    host_tasks = &list;
    recomp::add_function(static_cast<int32_t>(host_idle_addr), host_idle);
    recomp::add_function(static_cast<int32_t>(host_wait_addr), host_wait);
    for (auto _ : state) {
        uint32_t i = 0;
        do {
            host_current = i;
            recomp::get_function(static_cast<int32_t>(list[i].step))(k.rdram, &k.ctx);
            i = list[i].next;
        } while (i != 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HostLoopSameCalls);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("run_fe_tasks frame (219 tasks) / host loop", "BM_RunFeTasksFrame", "BM_HostLoopSameCalls", 4.0);
    if (auto frame = reporter.seconds("BM_RunFeTasksFrame")) {
        std::printf("share  run_fe_tasks frame of a 16.7 ms frame            %6.3f%%\n", *frame / (1.0 / 60.0) * 100.0);
    }
    // Sprite scripts: 200 sprites updated with a four-command command script (aim: 1% of a frame).
    if (auto frame = reporter.seconds("BM_SpriteScriptFrame")) {
        std::printf("share  200 scripted sprite updates of a 16.7 ms frame   %6.3f%%\n", *frame / (1.0 / 60.0) * 100.0);
    }
    // The player panel: one full rebuild (elements and 17 sprite steps); aim: 1% of a frame.
    if (auto rebuild = reporter.seconds("BM_PlayerPanelRebuild")) {
        std::printf("share  player panel rebuild of a 16.7 ms frame          %6.3f%%\n", *rebuild / (1.0 / 60.0) * 100.0);
    }
    benchmark::Shutdown();
    return 0;
}
