// One script-runner frame of 64 instant opcodes (arithmetic on variables and conditional jumps
// that fall through), each followed by the career changes and the clamp as the runner does,
// against the 60 Hz frame; beside it the same byte code run by a plain switch interpreter.
#include <cstdint>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/frame_share.hpp"
#include "bench_support/pin.hpp"

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/created_player.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace xfn = us::expansion::fn;
namespace xram = us::expansion::ram;

constexpr uint32_t script = 0x80320000;
constexpr uint32_t variables = 0x80300000;
constexpr uint32_t instructions = 64;
constexpr uint32_t curve[6][2] = {{10, 200}, {8, 150}, {6, 100}, {4, 60}, {3, 30}, {2, 0}};

struct Machine {
    Machine() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80380000);
        us::install_routines(us::section_routines(62));
        us::install_routines(us::section_routines(63));
        recomp::store_u32(rdram, xram::script_runner_pointer.addr, xram::script_runner_data);
        recomp::store_u32(rdram, xram::hub_record_pointer.addr, xram::hub_record_data);
        recomp::store_u32(rdram, us::ram::game_state_pointer.addr, us::game_state_addr);
        for (uint32_t n = 0; n < 8; n++) {
            recomp::store_u32(rdram, xram::script_variables + 4 * n, variables + 2 * n);
        }
        recomp::store_u32(rdram, xram::script_labels, script);
        recomp::store_u32(rdram, xram::limit_table + 4, 0);
        for (uint32_t k = 0; k < 6; k++) {
            recomp::store_u32(rdram, xram::level_curve + 8 * k, curve[k][0]);
            recomp::store_u32(rdram, xram::level_curve + 8 * k + 4, curve[k][1]);
        }
        // Alternately var0 += 3 (34, var 0, 3) and "jump when var1 > 100" (21, var 1, 100,
        // label 0), which falls through; then the return that ends the script.
        for (uint32_t i = 0; i < instructions; i++) {
            const std::vector<uint8_t> op = i % 2 == 0 ? std::vector<uint8_t>{34, 0, 0, 3}
                                                      : std::vector<uint8_t>{21, 0, 1, 100, 0, 0};
            code.insert(code.end(), op.begin(), op.end());
        }
        code.push_back(8);
        recomp::copy_to_rdram(rdram, script, code.data(), code.size(), "bench");
    }

    // The runner's loop of one frame, without the pauses for the log view and the info panel.
    void runner_frame() {
        recomp::call(rdram, &ctx, xfn::set_script_pointer, script);
        const uint32_t pointer = xram::script_runner_data;
        while (recomp::load_u32(rdram, pointer) != 0) {
            const uint32_t op = recomp::call<uint32_t>(rdram, &ctx, xfn::next_script_byte);
            recomp::store_u16(rdram, pointer + 0x0E, static_cast<uint16_t>(op));
            recomp::call(rdram, &ctx, xfn::func_804B2958_ovl_53AAB0);
            recomp::call(rdram, &ctx, xfn::apply_career_changes);
            recomp::call(rdram, &ctx, xfn::clamp_values_by_table, xram::limit_table);
        }
        benchmark::DoNotOptimize(recomp::load_u16(rdram, variables));
    }

    // The same byte code through a plain switch on a host copy of the bytes and variables.
    void plain_frame() {
        int16_t vars[8] = {};
        size_t pc = 0;
        for (;;) {
            const uint8_t op = code[pc];
            if (op == 34) {
                vars[code[pc + 2]] = static_cast<int16_t>(vars[code[pc + 2]] + static_cast<int8_t>(code[pc + 3]));
                pc += 4;
            } else if (op == 21) {
                pc = vars[code[pc + 2]] > static_cast<int8_t>(code[pc + 3]) ? 0 : pc + 6;
            } else {
                break;
            }
        }
        benchmark::DoNotOptimize(vars);
    }

    uint8_t* rdram;
    recomp_context ctx;
    std::vector<uint8_t> code;
};

Machine& machine() {
    static Machine m;
    return m;
}

void BM_CareerScriptFrame(benchmark::State& state) {
    bench_support::timed_frames(state, [] { machine().runner_frame(); });
}
BENCHMARK(BM_CareerScriptFrame)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlainSwitchFrame(benchmark::State& state) {
    bench_support::timed_frames(state, [] { machine().plain_frame(); });
}
BENCHMARK(BM_PlainSwitchFrame)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::pin_to_current_core();
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median,
                                          bench_support::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (auto run = reporter.seconds("BM_CareerScriptFrame")) {
        const double share = *run * 1e6 / bench_support::frame_budget_us;
        std::printf("ratio 64 instant opcodes / 16.7 ms frame %.5fx (aim 0.010 or less: %s)\n", share,
                    share <= 0.01 ? "met" : "missed");
    } else {
        reporter.print_not_run("64 instant opcodes / 16.7 ms frame");
    }
    reporter.print_ratio("64 instant opcodes, runner / plain switch", "BM_CareerScriptFrame", "BM_PlainSwitchFrame");
    benchmark::Shutdown();
    return 0;
}
