// The team selection's rating tables with both sides' pak data loaded, as translated code on
// emulated memory: the 109 default squads, the 212 base totals and the 400 side ratings, every
// member value, item read and squad total through the dispatcher. Against it, a host loop that
// works out the same totals and ratings over host arrays of the same players. The two results
// are compared once before timing. Prints the ratio and the share of a 16.7 ms frame.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/frame_share.hpp"

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/rdram.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/teams.hpp"

namespace {

namespace s41 = us::screens::s41;

constexpr uint32_t members = us::squad_members;
constexpr uint32_t database_teams = us::database_teams; // 0-105
constexpr uint32_t rated_teams = s41::ram::rated_teams;  // 0-108
// Only the first 106 teams have their squads summed. The host's base totals for teams 106 to 108
// stay zero, and `check()` expects zeros there in emulated memory too.
constexpr uint32_t listed_teams = 106, pak_rated_teams = 100;
// A half-open range: teams 100, 101 and 102 take constant base totals in place of sums.
constexpr uint32_t fixed_first = 100, fixed_end = 103;
constexpr uint32_t front_end_library_section = 22;
constexpr uint32_t player_bytes = 56;

// One player as the rating rules see it: items 0-12, the position bits (item 32) and the team
// the player comes from.
struct Player {
    std::array<uint8_t, 13> items{};
    uint8_t bits = 0, origin = 0;
};

bool missing(const Player& p) { return p.origin >= 106 && p.origin <= 108; }
// The first matching bit decides the weights, so a player with both 0x08 and 0x04 gets 6 and 4.
// With items 0 and 1 adding up to 22 and items 2 to 7 to 40, that gives 6 * 22 + 4 * 40 = 292;
// 0x04 alone gives 106, and neither bit gives 22.
int32_t value_a(const Player& p) {
    int32_t w1 = 1, w2 = 0;
    if ((p.bits & 0x08) != 0) {
        w1 = 6, w2 = 4;
    } else if ((p.bits & 0x04) != 0) {
        w1 = 3, w2 = 1;
    }
    int32_t rest = 0;
    for (uint32_t n = 2; n <= 7; n++) {
        rest += p.items[n];
    }
    return w1 * (p.items[0] + p.items[1]) + w2 * rest;
}
// Here the low bits are tested first: 0x01, then 0x02, then 0x04. With item 8 at 10 and items 3 to
// 6 adding up to 30, the results are 240, 90 and 40, or 10 with none of them set.
int32_t value_b(const Player& p) {
    int32_t w1 = 1, w2 = 0;
    if ((p.bits & 0x01) != 0) {
        w1 = 6, w2 = 6;
    } else if ((p.bits & 0x02) != 0) {
        w1 = 3, w2 = 2;
    } else if ((p.bits & 0x04) != 0) {
        w1 = 1, w2 = 1;
    }
    return w1 * p.items[8] + w2 * (p.items[3] + p.items[4] + p.items[5] + p.items[6]);
}

// The host side: each team's squad as indices into one player array.
struct HostTables {
    // Team t's players lie together from index t * members, in the same order as the emulated
    // database.
    std::vector<Player> players;
    std::array<std::array<uint32_t, members>, listed_teams> squads{};
    std::array<uint8_t, rated_teams> strength_a{}, strength_b{};
    std::array<uint16_t, 3> fixed_a{}, fixed_b{};
    // Results.
    std::array<uint16_t, rated_teams> base_a{}, base_b{};
    // Two bytes per team and side, the A rating at 2 * t and the B rating after it. The emulated
    // tables use three bytes per team.
    std::array<std::array<uint8_t, 2 * pak_rated_teams>, 2> side{};

    // Sums one rating rule over a squad and fills the places of missing players with the average
    // of those present. Taking the rule as a parameter keeps this handling the same for A and B.
    template <class Value>
    int32_t total(uint32_t team, Value value) const {
        int32_t sum = 0, gone = 0;
        for (uint32_t i = 0; i < members; i++) {
            const Player& p = players[squads[team][i]];
            if (missing(p)) {
                gone++;
            } else {
                sum += value(p);
            }
        }
        // With nobody present there is no average, and the division below would be by zero.
        if (gone == static_cast<int32_t>(members)) {
            return 0;
        }
        // The average is truncated before it is multiplied, and that order affects the result.
        // With a sum of 1000, 13 present and 3 missing, it is 76 * 3 = 228 and the total 1228;
        // multiplying first would add 230.
        return gone > 0 ? sum + sum / (static_cast<int32_t>(members) - gone) * gone : sum;
    }
    // Each full 300 points above or below the reference moves the rating by one, as the division
    // truncates toward zero. Base 50 with a total 900 over gives 53, while 299 under changes
    // nothing. The clamp to 20-99 comes before the narrowing, so the byte cannot wrap.
    static uint8_t rating(uint8_t base, int32_t total, uint16_t reference) {
        return static_cast<uint8_t>(std::clamp(base + (total - static_cast<int32_t>(reference)) / 300, 20, 99));
    }
    void run() {
        for (uint32_t t = 0; t < listed_teams; t++) {
            base_a[t] = static_cast<uint16_t>(total(t, value_a));
            base_b[t] = static_cast<uint16_t>(total(t, value_b));
        }
        // Runs after the sums because teams 100 to 102 are also among the listed teams, and the
        // constants must replace what the first loop wrote.
        for (uint32_t t = fixed_first; t < fixed_end; t++) {
            base_a[t] = fixed_a[t - fixed_first];
            base_b[t] = fixed_b[t - fixed_first];
        }
        for (uint32_t s = 0; s < 2; s++) {
            // Has to come after the base totals, which serve as references here. Both totals are
            // worked out again for each side.
            for (uint32_t t = 0; t < pak_rated_teams; t++) {
                side[s][2 * t] = rating(strength_a[t], total(t, value_a), base_a[t]);
                side[s][2 * t + 1] = rating(strength_b[t], total(t, value_b), base_b[t]);
            }
        }
    }
};

// Writes the same made-up squads into host arrays and emulated memory, so that both sides compute
// from equal input. Any change to the data must be made in both places, or `check()` ends the
// program.
struct Ratings {
    Ratings() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        us::install_routines(us::section_routines(front_end_library_section));
        us::install_routines(us::section_routines(s41::section));
        // The fixed seed repeats the same data from run to run. The values depend on the order of
        // the draws, so an extra draw shifts all that follow.
        std::mt19937 rng(185);
        // The distributions are over `int` because the standard does not allow `uint8_t` there,
        // hence the casts below.
        std::uniform_int_distribution<int> item(0, 15), bits(0, 15), gap(0, 14), strength(20, 90);
        host.players.resize(database_teams * members);
        for (uint32_t t = 0; t < database_teams; t++) {
            for (uint32_t i = 0; i < members; i++) {
                Player& p = host.players[t * members + i];
                for (uint8_t& v : p.items) {
                    v = static_cast<uint8_t>(item(rng));
                }
                p.bits = static_cast<uint8_t>(bits(rng));
                // Now and then a member from a special team, who counts as missing.
                p.origin = gap(rng) == 0 ? 107 : static_cast<uint8_t>(t);
                // The flat index matches `host.players`. In the emulated record the items take
                // bytes 0x20 to 0x2C, the position bits 0x33 and the origin 0x34.
                const uint32_t at = us::ram::player_database.address_of(t * members + i);
                for (uint32_t n = 0; n < p.items.size(); n++) {
                    recomp::store_u8(rdram, at + 0x20 + n, p.items[n]);
                }
                recomp::store_u8(rdram, at + 0x33, p.bits);
                recomp::store_u8(rdram, at + 0x34, p.origin);
            }
        }
        // The default squad orders: each team's players in a rotated order.
        for (uint32_t t = 0; t < us::team_count; t++) {
            // Slot i of team t holds player (i + t) % members, so team 2 starts with its player 2
            // and each player still appears exactly once.
            for (uint32_t i = 0; i < members; i++) {
                const uint32_t player = (i + t) % members;
                recomp::store_u8(rdram, us::ram::default_squad_order + members * t + i, static_cast<uint8_t>(player));
                // Emulated memory gets an order for every team, but the host array has room for
                // the listed teams only.
                if (t < listed_teams) {
                    host.squads[t][i] = t * members + player;
                }
            }
        }
        for (uint32_t t = 0; t < rated_teams; t++) {
            host.strength_a[t] = static_cast<uint8_t>(strength(rng));
            host.strength_b[t] = static_cast<uint8_t>(strength(rng));
            recomp::store_u8(rdram, us::frontend::ram::strength_table_a + t, host.strength_a[t]);
            recomp::store_u8(rdram, us::frontend::ram::strength_table_b + t, host.strength_b[t]);
        }
        // Gives 1500, 1511, 1522 for A and 900, 913, 926 for B. In emulated memory each halfword
        // starts a four-byte slot, hence the step of 4.
        for (uint32_t k = 0; k < 3; k++) {
            host.fixed_a[k] = static_cast<uint16_t>(1500 + 11 * k);
            host.fixed_b[k] = static_cast<uint16_t>(900 + 13 * k);
            recomp::store_u16(rdram, s41::ram::fixed_base_totals_a + 4 * k, host.fixed_a[k]);
            recomp::store_u16(rdram, s41::ram::fixed_base_totals_b + 4 * k, host.fixed_b[k]);
        }
        for (uint32_t s = 0; s < 2; s++) {
            recomp::store_u8(rdram, s41::ram::pak_ready.addr + s, 1);
        }
        // A table of two pointers, one per side, set before the routine is called.
        recomp::store_u32(rdram, s41::ram::side_rating_tables.addr, s41::ram::side0_team_ratings.addr);
        recomp::store_u32(rdram, s41::ram::side_rating_tables.addr + 4, s41::ram::side1_team_ratings.addr);
        // Both sides run once and are compared here, so the object is never handed to a benchmark
        // with differing results.
        emulated();
        host.run();
        check();
    }
    void emulated() { recomp::call(rdram, &ctx, s41::fn::build_team_rating_tables); }
    // Counts every difference before giving up, so the message shows how far apart the two sides
    // are.
    void check() const {
        int wrong = 0;
        for (uint32_t t = 0; t < rated_teams; t++) {
            wrong += recomp::load_u16(rdram, s41::ram::base_rating_a.addr + 2 * t) != host.base_a[t];
            wrong += recomp::load_u16(rdram, s41::ram::base_rating_b.addr + 2 * t) != host.base_b[t];
        }
        const uint32_t tables[2] = {s41::ram::side0_team_ratings.addr, s41::ram::side1_team_ratings.addr};
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t t = 0; t < pak_rated_teams; t++) {
                // For team 2 this compares emulated bytes 6 and 7 with host bytes 4 and 5. The
                // third byte of each emulated entry is not compared.
                wrong += recomp::load_u8(rdram, tables[s] + 3 * t) != host.side[s][2 * t];
                wrong += recomp::load_u8(rdram, tables[s] + 3 * t + 1) != host.side[s][2 * t + 1];
            }
        }
        if (wrong != 0) {
            std::fprintf(stderr, "team ratings: %d values differ between the translated routines and the host loop\n", wrong);
            std::exit(1);
        }
    }

    uint8_t* rdram;
    recomp_context ctx;
    HostTables host;
};

// Built on first use and then shared by both benchmarks, so the setup and its comparison happen
// once.
Ratings& tables() {
    static Ratings r;
    return r;
}

void BM_RatingTables(benchmark::State& state) {
    for (auto _ : state) {
        tables().emulated();
    }
}
BENCHMARK(BM_RatingTables)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HostLoop(benchmark::State& state) {
    for (auto _ : state) {
        tables().host.run();
        // Nothing reads the host results inside the loop. These two calls keep the compiler from
        // dropping the work or holding back its writes.
        benchmark::DoNotOptimize(tables().host.side);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HostLoop)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The two names repeat those of the benchmark functions above and have to change along with
    // them.
    return bench_support::run_ratio_and_share_main(argc, argv, "team rating tables, both paks / host loop",
                                                   "BM_RatingTables", "BM_HostLoop", 10.0, "team rating tables");
}
