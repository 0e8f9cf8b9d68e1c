// A 48-team group round settled after the one user's match: one settle_round_after_match call
// that records the played match and sets up, simulates, adjusts, fills with events, records and
// moves on the 23 further matches, as translated code on emulated memory against the 16.7 ms
// frame the front end spends between two screens. Round 5 is the round of the group checks, so
// the score adjustment builds its what-if tables. Everything the chain reaches runs live except
// the computer teams' line-up choice (sort_cpu_squad, fix_cpu_lineup), which needs a real squad
// database, and the console clock behind the re-seeding. Each iteration starts from the same
// competition block.
#include <cstdio>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/pin.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "round_game_data.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/competition.hpp"
#include "us_common/teams.hpp"

namespace {

constexpr uint32_t teams = 48;
constexpr uint32_t groups = 12;
constexpr uint8_t round = 5;
constexpr uint8_t group_mode = 7;
constexpr int32_t group_category = 2;
constexpr uint32_t pairs = 0x8017E5A8;
constexpr uint32_t group_fixtures = 0x802A017C;
constexpr uint32_t snapshot_first = us::ram::competition_block;
constexpr uint32_t snapshot_bytes = us::ram::competition_block_bytes;

void group_category_answer(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, group_category); }
void nothing(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0); }

struct Round {
    Round() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        for (uint32_t section : {17u, 19u, 22u}) {
            us::install_routines(us::section_routines(section));
        }
        recomp::add_function(static_cast<int32_t>(us::engine::fn::get_mode_category.addr.vram), group_category_answer);
        for (const us::routine_id& r : {us::frontend::fn::sort_cpu_squad, us::frontend::fn::fix_cpu_lineup, us::os::fn::osGetCount}) {
            recomp::add_function(static_cast<int32_t>(r.addr.vram), nothing);
        }
        recomp::store_u8(rdram, us::kernel::ram::match_mode.addr, group_mode);
        us_test::round_data::write(rdram, teams);
        recomp::store_u8(rdram, 0x8009D998 + group_category, teams / groups);
        recomp::store_u8(rdram, 0x8009D9A0 + group_category, groups);
        const us::competition_header h(rdram, us::ram::competition_block, "bench");
        h.stage() = 3;
        h.round() = static_cast<int8_t>(round);
        h.team_count() = static_cast<int8_t>(teams);
        h.participant_count() = 1;
        for (uint32_t t = 0; t < teams; t++) {
            recomp::store_u8(rdram, us::ram::competition_team_records.address_of(t), static_cast<uint8_t>(t));
        }
        recomp::store_u8(rdram, us::ram::participant_records.address_of(0), 0);
        const std::string_view row("\x00\x03\x01\x02", 4);
        recomp::copy_to_rdram(rdram, group_fixtures + 4 * round, row.data(), row.size(), "bench");
        recomp::call(rdram, &ctx, us::frontend::fn::write_round_pairs, pairs, round, uint8_t{1});
        snapshot.resize(snapshot_bytes);
        recomp::copy_from_rdram(rdram, snapshot.data(), snapshot_first, snapshot_bytes, "bench");
    }
    // The block as before the round, and the user's match 0 ending 2-1.
    void reset() {
        recomp::copy_to_rdram(rdram, snapshot_first, snapshot.data(), snapshot_bytes, "bench");
        const us::competition_header h(rdram, us::ram::competition_block, "bench");
        for (uint32_t s = 0; s < us::sides; s++) {
            const uint8_t t = recomp::load_u8(rdram, pairs + s);
            h.side_team(s) = t;
            const us::team_record side(rdram, us::ram::team_records.address_of(s), "bench");
            side.team_id() = t;
            side.goals() = static_cast<uint16_t>(2 - s);
        }
    }
    int32_t settle() { return recomp::call<int32_t>(rdram, &ctx, us::frontend::fn::settle_round_after_match, round, uint8_t{0}); }
    uint8_t* rdram;
    recomp_context ctx;
    std::vector<uint8_t> snapshot;
};

void BM_GroupRoundSettled(benchmark::State& state) {
    static Round group_round;
    for (auto _ : state) {
        group_round.reset();
        if (group_round.settle() != static_cast<int32_t>(teams / 2)) {
            state.SkipWithError("the round did not end at its last match");
            break;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GroupRoundSettled)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::pin_to_current_core();
    // Medians of CPU time: the machine these run on is shared, and a run that waits for a core
    // is not slower code.
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median,
                                          bench_support::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (auto round_time = reporter.seconds("BM_GroupRoundSettled")) {
        std::printf("ratio  48-team group round, 23 matches settled / 16.7 ms frame    %6.3f (%.0f us; aim <= 0.5)\n",
                    *round_time / (1.0 / 60.0), *round_time * 1e6);
    } else {
        reporter.print_not_run("48-team group round, 23 matches settled / 16.7 ms frame");
    }
    benchmark::Shutdown();
    return 0;
}
