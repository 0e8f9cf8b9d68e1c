// The computer's reorganisation of a side after a formation change, at its worst: sixteen rounds
// that each ask the formation repair, the wrong-line strategy and the wing swap (which always
// finds a pair), then a substitution search that ranks every bench player for every pitch slot.
// It runs inside one front-end frame; prints its share of the 16.7 ms frame (aim: 10% or less).
#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench_support/ratio_reporter.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us::frontend::fn;
namespace ram = us::frontend::ram;

// The wing swap's search always pairs two wingers, so every round carries out a swap.
int64_t wing_swaps = 0;
void wingers_always_swap(uint8_t*, recomp_context* ctx) {
    ++wing_swaps;
    ctx->r2 = static_cast<int64_t>((7 << 16) | 8);
}
// The bench rankings the substitution search makes, counted on their way to the game's routine.
int64_t bench_rankings = 0;
recomp_func_t* rank_replacements = nullptr;
void counted_ranking(uint8_t* rdram, recomp_context* ctx) {
    ++bench_rankings;
    rank_replacements(rdram, ctx);
}
// The goalkeeper strategy of the screens' helpers finds nothing to change.
void keeper_fit(uint8_t*, recomp_context* ctx) { ctx->r2 = -1; }

struct Library {
    Library() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(22));
        recomp::add_function(static_cast<int32_t>(fn::find_wing_swap_core.addr.vram), wingers_always_swap);
        recomp::add_function(static_cast<int32_t>(us::frontend::shared::fn::pick_order0_replacement.addr.vram), keeper_fit);
        rank_replacements = recomp::get_function(static_cast<int32_t>(fn::rank_replacement_candidates.addr.vram));
        recomp::add_function(static_cast<int32_t>(fn::rank_replacement_candidates.addr.vram), counted_ranking);
        recomp::store_u16(rdram, ram::strategy_squad_size.addr, us::squad_members);
        const uint32_t team = us::ram::team_records.address_of(0);
        for (uint32_t slot = 0; slot < us::squad_members; slot++) {
            recomp::store_u8(rdram, team + 0x6DC + slot, static_cast<uint8_t>(slot));
            recomp::store_u8(rdram, us::ram::lineups.addr + slot, static_cast<uint8_t>(slot));
        }
    }
    uint8_t* rdram;
    recomp_context ctx;
};

Library& library() {
    static Library l;
    return l;
}

void BM_ReorganiseCpuTeamWorst(benchmark::State& state) {
    Library& l = library();
    wing_swaps = bench_rankings = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        recomp::call(l.rdram, &l.ctx, fn::reorganise_cpu_team, uint8_t{0});
        ++runs;
    }
    // Per run: 16 swaps and 11 bench rankings prove the worst path was taken.
    state.counters["swaps"] = static_cast<double>(wing_swaps) / static_cast<double>(runs);
    state.counters["bench_rankings"] = static_cast<double>(bench_rankings) / static_cast<double>(runs);
}
BENCHMARK(BM_ReorganiseCpuTeamWorst)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (auto t = reporter.seconds("BM_ReorganiseCpuTeamWorst")) {
        std::printf("share  reorganise_cpu_team at its worst of a 16.7 ms frame %6.3f%% (aim <= 10%%)\n", *t / (1.0 / 60.0) * 100.0);
    } else {
        reporter.print_not_run("reorganise_cpu_team at its worst of a 16.7 ms frame");
    }
    benchmark::Shutdown();
    return 0;
}
