// A 32-team league season's bookkeeping: for each of its 62 rounds, the 16 matches recorded from
// a fixed table of scores and the standings rebuilt, as translated code on emulated memory
// against a plain host loop that keeps the same counters and history halfwords in host structs
// and orders the same keys with std::stable_sort. Team 0 is managed by a user, so its matches
// also add the participant statistics. The season's total is printed against a 60 Hz frame.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/ratio_reporter.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/competition.hpp"
#include "us_common/teams.hpp"

namespace {

// Plays the same fixed season through the translated bookkeeping and through a host loop, and
// prints the ratio and the share of a frame. Season sets up emulated memory once; reset() then
// clears the competition block and play() records a round's matches before it rebuilds that
// round's standings. BM_HostSeason keeps this order with host_result and a sort on packed keys.
// Both take their pairings from first_team and second_team and their goals from the scores table,
// so the work stays comparable. Clearing the data is inside the timed loop on both sides.
constexpr uint32_t teams = 32;
constexpr uint32_t rounds = 62;
constexpr uint32_t matches = teams / 2;
constexpr uint32_t competition_section = 19;
constexpr uint8_t league_mode = 6;
constexpr int32_t league_32_category = 1;

// Goals of the first and second team of match k.
constexpr std::array<std::array<uint8_t, 2>, matches> scores = {{{2, 1}, {0, 0}, {1, 3}, {4, 2}, {1, 1}, {0, 2}, {3, 0}, {2, 2},
                                                                  {1, 0}, {0, 1}, {5, 1}, {2, 3}, {3, 3}, {1, 2}, {2, 0}, {0, 4}}};

// With second_team this gives every team exactly one match a round: k runs the first side up from
// r and the second down from r + 31. Round 0 pairs 0 with 31 through 15 with 16; round 16 has the
// same pairs with the sides swapped.
uint32_t first_team(uint32_t r, uint32_t k) { return (r + k) % teams; }
uint32_t second_team(uint32_t r, uint32_t k) { return (r + teams - 1 - k) % teams; }

void league_category(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, league_32_category); }

struct Season {
    Season() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        // r29 is the MIPS stack pointer; a 32-bit address is held sign-extended in the 64-bit
        // register.
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        us::install_routines(us::section_routines(competition_section));
        // The mode category follows from the match mode and the competition's stage; the season
        // is a 32-team league throughout.
        recomp::add_function(static_cast<int32_t>(us::engine::fn::get_mode_category.addr.vram), league_category);
        recomp::store_u8(rdram, us::kernel::ram::match_mode.addr, league_mode);
        // Teams per group and groups of the category (ROM data).
        recomp::store_u8(rdram, 0x8009D998 + league_32_category, teams);
        // Both bytes are found by the category number, so they sit at index 1, the value the
        // league_category stub returns.
        recomp::store_u8(rdram, 0x8009D9A0 + league_32_category, 1);
        const us::competition_header h(rdram, us::ram::competition_block, "bench");
        h.participant_count() = 1;
        h.team_count() = teams;
    }
    void reset() {
        recomp::fill_rdram(rdram, us::ram::competition_block, 0, us::ram::competition_block_bytes, "bench");
        // The fill has just cleared the header as well, so the counts set in the constructor have
        // to be written again.
        const us::competition_header h(rdram, us::ram::competition_block, "bench");
        h.participant_count() = 1;
        h.team_count() = teams;
        for (uint32_t t = 0; t < teams; t++) {
            recomp::store_u8(rdram, us::ram::competition_team_records.address_of(t), static_cast<uint8_t>(t));
        }
    }
    void play() {
        const us::competition_header h(rdram, us::ram::competition_block, "bench");
        for (uint32_t r = 0; r < rounds; r++) {
            for (uint32_t k = 0; k < matches; k++) {
                // The teams go into the header first, because the loop below reads them back from
                // there to fill the two side records.
                h.side_team(0) = static_cast<uint8_t>(first_team(r, k));
                h.side_team(1) = static_cast<uint8_t>(second_team(r, k));
                for (uint32_t s = 0; s < us::sides; s++) {
                    const us::team_record side(rdram, us::ram::team_records.address_of(s), "bench");
                    side.team_id() = static_cast<uint8_t>(h.side_team(s).get());
                    side.goals() = scores[k][s];
                }
                recomp::call(rdram, &ctx, us::frontend::fn::record_match_outcome, static_cast<uint8_t>(r), static_cast<uint8_t>(k));
            }
            // Runs once the round's 16 matches are recorded, so a season makes 992 recording calls
            // and 62 rebuilds.
            recomp::call(rdram, &ctx, us::frontend::fn::rebuild_result_entries, static_cast<int8_t>(r));
        }
    }
    uint8_t* rdram;
    recomp_context ctx;
};

void BM_LeagueSeason(benchmark::State& state) {
    static Season season;
    for (auto _ : state) {
        season.reset();
        season.play();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LeagueSeason)->Unit(benchmark::kMicrosecond);

struct HostTeam {
    uint8_t wins, later_wins, losses, draws;
    uint16_t goals_for, goals_against;
    // Holds the last three runs of equal results in groups of five bits, the newest lowest: three
    // bits of length, then two bits of kind (1 win, 2 loss, 3 draw).
    uint16_t history;
    std::array<std::array<uint8_t, 3>, rounds> round_entries;
};

void host_result(HostTeam& t, uint32_t r, uint8_t goals, uint8_t against) {
    t.round_entries[r][1] = goals;
    t.round_entries[r][2] = 0;
    // The sum is formed as int, so it can be capped at 65535 before it is narrowed and does not
    // wrap.
    t.goals_for = static_cast<uint16_t>(std::min(t.goals_for + goals, 0xFFFF));
    t.goals_against = static_cast<uint16_t>(std::min(t.goals_against + against, 0xFFFF));
    uint32_t kind;
    if (goals == against) {
        t.draws++;
        kind = 3;
    } else if (goals < against) {
        t.losses++;
        kind = 2;
    } else {
        t.wins++;
        kind = 1;
    }
    // An empty history has kind 0, which matches no result, so the first match opens a run. Win,
    // win, loss gives 9, 10, then (10 << 5) | 17 = 337. A run stops counting at 7, and the mask
    // drops the oldest group when a new one opens.
    if (((t.history >> 3) & 3) == kind) {
        t.history = static_cast<uint16_t>((t.history & 7) < 7 ? t.history + 1 : t.history);
    } else {
        t.history = static_cast<uint16_t>(((t.history & 0x3FF) << 5) | (kind << 3) | 1);
    }
}

void BM_HostSeason(benchmark::State& state) {
    std::array<HostTeam, teams> table{};
    std::vector<std::pair<uint64_t, uint32_t>> keys(teams);
    for (auto _ : state) {
        std::memset(table.data(), 0, sizeof(table));
        for (uint32_t r = 0; r < rounds; r++) {
            for (uint32_t k = 0; k < matches; k++) {
                host_result(table[first_team(r, k)], r, scores[k][0], scores[k][1]);
                host_result(table[second_team(r, k)], r, scores[k][1], scores[k][0]);
            }
            for (uint32_t t = 0; t < teams; t++) {
                const HostTeam& x = table[t];
                const uint64_t points = 3u * ((x.wins - x.later_wins) & 0xFFFF) + 2u * x.later_wins + x.draws;
                // The offset keeps a negative difference in order as an unsigned field: -3 becomes
                // 0x3FFC, 0 becomes 0x3FFF, +3 becomes 0x4002.
                const uint64_t goal_value = static_cast<uint64_t>(x.goals_for - x.goals_against + 0x3FFF) & 0x7FFF;
                const uint64_t tie_break = t == 0 ? 1 : 0;
                // Fields run from most to least important, so one comparison orders by points,
                // goal difference, goals scored and the user's team. The team number makes the
                // keys distinct; with the descending sort, the higher number comes first among
                // teams otherwise level.
                keys[t] = {(points << 54) | (goal_value << 39) | (uint64_t{x.goals_for} << 24) | (tie_break << 16) | (t << 8), t};
            }
            std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            for (uint32_t p = 0; p < teams; p++) {
                uint8_t rank = 1;
                for (uint32_t q = 0; q < teams; q++) {
                    // The shift drops the tie-break and team number, so teams level on points,
                    // difference and goals share a rank: two level in second place both get 2 and
                    // the next gets 4.
                    rank += (keys[q].first >> 24) > (keys[p].first >> 24) ? 1 : 0;
                }
                table[keys[p].second].round_entries[r][0] = rank;
            }
        }
        benchmark::DoNotOptimize(table);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HostSeason)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("32-team season bookkeeping / host loop", "BM_LeagueSeason", "BM_HostSeason", 20.0);
    // Guarded because a benchmark filter can leave this benchmark without a result.
    if (auto season = reporter.seconds("BM_LeagueSeason")) {
        std::printf("share  32-team season bookkeeping of a 16.7 ms frame    %6.3f%% (%.0f us)\n", *season / (1.0 / 60.0) * 100.0,
                    *season * 1e6);
    }
    // The standings table screen's frame with 32 teams (aim: 1% of a frame).
    if (auto frame = reporter.seconds("BM_StandingsFrame")) {
        std::printf("share  standings screen frame (32 teams) of a 16.7 ms frame %6.3f%% (%.1f us)\n", *frame / (1.0 / 60.0) * 100.0,
                    *frame * 1e6);
    }
    benchmark::Shutdown();
    return 0;
}
