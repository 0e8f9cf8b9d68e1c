// The squad editing screen's reset to the database squads as translated code on emulated
// memory, with every database player away from his own slot: the squads of teams 0-99 and of
// the five edit teams hold their players rotated by one place, so each player's search walks
// the whole table through the accessors and finds him in the last place, and his names move in
// the competition record of save image 0. Against it, a host loop that makes the same searches,
// exchanges and name moves over host arrays of the same tables. The two results are compared
// once before timing. Both sides put their start tables back at the top of each iteration.
// Prints the ratio and the share of a 16.7 ms frame.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/frame_share.hpp"

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/rdram.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace {

namespace s46 = us::screens::s46;

constexpr uint32_t members = us::squad_members;
constexpr uint32_t teams = us::team_count;
constexpr uint32_t database_teams = 100; // the teams whose players go home
constexpr uint32_t first_edit_team = 109, last_edit_team = 113;
constexpr uint32_t database_players = database_teams * members;
// The competition record: kind byte, then 48 entries of a team id and 22 eight-byte names.
constexpr uint32_t record = us::ram::save_images.addr + us::save_item(5).offset;
constexpr uint32_t entries = 48, entries_offset = 0xF0, entry_size = 204, names_offset = 4, name_bytes = 8;
constexpr uint8_t names_always_follow = 2;
constexpr uint32_t number_base_byte = 0x0B;

using Entry = std::array<uint8_t, 2>; // source team, index
using Name = std::array<uint8_t, name_bytes>;

// The host side: the same tables as plain arrays.
struct HostTables {
    std::array<Entry, teams * members> squads{};
    std::array<uint8_t, teams * members> numbers{};
    std::array<uint8_t, database_players> number_bytes{};
    std::array<uint8_t, entries> entry_team{};
    std::array<std::array<Name, members>, entries> names{};
    std::array<uint8_t, us::ram::name_store_ids.count> name_ids{};
    uint32_t searches = 0;

    // The last entry of the team, as the record is read front to back.
    Name* name_of(uint32_t team, uint32_t slot) {
        Name* found = nullptr;
        for (uint32_t e = 0; e < entries; e++) {
            if (entry_team[e] == team) {
                found = &names[e][slot];
            }
        }
        return found;
    }
    std::pair<uint32_t, uint32_t> find(uint8_t source, uint8_t index) const {
        const uint32_t ranges[2][2] = {{0, database_teams}, {first_edit_team, last_edit_team + 1}};
        for (const auto& range : ranges) {
            for (uint32_t t = range[0]; t < range[1]; t++) {
                for (uint32_t s = 0; s < members; s++) {
                    const Entry& e = squads[t * members + s];
                    if (e[0] == source && e[1] == index) {
                        return {t, s};
                    }
                }
            }
        }
        return {0, 0};
    }
    void reset() {
        searches = 0;
        for (uint32_t t = 0; t < database_teams; t++) {
            for (uint32_t s = 0; s < members; s++) {
                const uint32_t own = t * members + s;
                numbers[own] = number_bytes[own] & 0x3F;
                const Entry home{static_cast<uint8_t>(t), static_cast<uint8_t>(s)};
                if (squads[own] == home) {
                    continue;
                }
                searches++;
                const auto [at_team, at_slot] = find(home[0], home[1]);
                const uint32_t there = at_team * members + at_slot;
                if (squads[there] != home) {
                    continue;
                }
                Name* a = name_of(at_team, at_slot);
                Name* b = name_of(t, s);
                if (a != nullptr && b != nullptr) {
                    std::swap(*a, *b);
                }
                std::swap(squads[there], squads[own]);
            }
        }
        name_ids.fill(0xFF);
    }
};

uint32_t default_stores = 0;
// The store of the default squads into save image 0 that ends the reset is no search and has
// no host peer here: a recorder stands in for it and counts the calls.
void count_default_store(uint8_t*, recomp_context*) { default_stores++; }

// A stretch of emulated memory in console order, put back before each run.
struct Block {
    uint32_t addr;
    std::vector<uint8_t> bytes;
};

struct SquadReset {
    SquadReset() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        us::install_routines(us::section_routines(s46::section));
        recomp::add_function(static_cast<int32_t>(us::engine::fn::store_default_squads_to_image0.addr.vram),
                             count_default_store);

        std::mt19937 rng(178);
        // Every place of the searched teams, in the order the search walks them.
        std::vector<Entry> places;
        for (uint32_t t = 0; t < teams; t++) {
            if (t < database_teams || (t >= first_edit_team && t <= last_edit_team)) {
                for (uint32_t s = 0; s < members; s++) {
                    places.push_back({static_cast<uint8_t>(t), static_cast<uint8_t>(s)});
                }
            }
        }
        // Teams outside the search (100-108) hold their own players.
        for (uint32_t t = 0; t < teams; t++) {
            for (uint32_t s = 0; s < members; s++) {
                start.squads[t * members + s] = {static_cast<uint8_t>(t), static_cast<uint8_t>(s)};
                start.numbers[t * members + s] = static_cast<uint8_t>(rng() % 41);
            }
        }
        for (size_t k = 0; k < places.size(); k++) {
            const Entry& place = places[k];
            start.squads[place[0] * members + place[1]] = places[(k + 1) % places.size()];
        }
        for (uint8_t& b : start.number_bytes) {
            b = static_cast<uint8_t>(rng());
        }
        // The record's entries: teams 0-42 and the edit teams, each name its player's.
        for (uint32_t e = 0; e < entries; e++) {
            start.entry_team[e] = static_cast<uint8_t>(e < 43 ? e : first_edit_team + (e - 43));
            for (Name& n : start.names[e]) {
                for (uint8_t& c : n) {
                    c = static_cast<uint8_t>(rng());
                }
            }
        }
        for (uint32_t k = 0; k < start.name_ids.size(); k++) {
            start.name_ids[k] = k % 3 == 0 ? static_cast<uint8_t>(k) : 0xFF;
        }

        for (uint32_t t = 0; t < teams; t++) {
            for (uint32_t s = 0; s < members; s++) {
                const uint32_t at = us::ram::squad_table.address_of(t) + 2 * s;
                recomp::store_u8(rdram, at, start.squads[t * members + s][0]);
                recomp::store_u8(rdram, at + 1, start.squads[t * members + s][1]);
                recomp::store_u8(rdram, us::engine::ram::squad_byte_table + t * members + s,
                                 start.numbers[t * members + s]);
            }
        }
        for (uint32_t p = 0; p < database_players; p++) {
            recomp::store_u8(rdram, us::ram::player_database.address_of(p) + number_base_byte, start.number_bytes[p]);
        }
        recomp::store_u8(rdram, record, names_always_follow);
        for (uint32_t e = 0; e < entries; e++) {
            recomp::store_u8(rdram, entry_addr(e), start.entry_team[e]);
            for (uint32_t s = 0; s < members; s++) {
                for (uint32_t i = 0; i < name_bytes; i++) {
                    recomp::store_u8(rdram, name_addr(e, s) + i, start.names[e][s][i]);
                }
            }
        }
        for (uint32_t k = 0; k < start.name_ids.size(); k++) {
            recomp::store_u8(rdram, us::ram::name_store_ids.addr + k, start.name_ids[k]);
        }
        blocks = {snapshot(us::ram::squad_table.addr, us::ram::squad_table.bytes),
                  snapshot(us::engine::ram::squad_byte_table, teams * members),
                  snapshot(entry_addr(0), entries * entry_size),
                  snapshot(us::ram::name_store_ids.addr, us::ram::name_store_ids.count)};

        emulated();
        host_run();
        check();
    }

    static uint32_t entry_addr(uint32_t e) { return record + entries_offset + e * entry_size; }
    static uint32_t name_addr(uint32_t e, uint32_t s) { return entry_addr(e) + names_offset + s * name_bytes; }
    Block snapshot(uint32_t addr, uint32_t len) const {
        Block b{addr, std::vector<uint8_t>(len)};
        recomp::copy_from_rdram(rdram, b.bytes.data(), addr, len, "squad reset bench");
        return b;
    }

    void emulated() {
        for (const Block& b : blocks) {
            recomp::copy_to_rdram(rdram, b.addr, b.bytes.data(), b.bytes.size(), "squad reset bench");
        }
        recomp::call(rdram, &ctx, s46::fn::reset_squads_to_database);
    }
    void host_run() {
        host = start;
        host.reset();
    }

    void check() const {
        int wrong = 0;
        for (uint32_t t = 0; t < teams; t++) {
            for (uint32_t s = 0; s < members; s++) {
                const uint32_t at = us::ram::squad_table.address_of(t) + 2 * s;
                wrong += recomp::load_u8(rdram, at) != host.squads[t * members + s][0];
                wrong += recomp::load_u8(rdram, at + 1) != host.squads[t * members + s][1];
                wrong += recomp::load_u8(rdram, us::engine::ram::squad_byte_table + t * members + s) !=
                         host.numbers[t * members + s];
            }
        }
        for (uint32_t e = 0; e < entries; e++) {
            for (uint32_t s = 0; s < members; s++) {
                for (uint32_t i = 0; i < name_bytes; i++) {
                    wrong += recomp::load_u8(rdram, name_addr(e, s) + i) != host.names[e][s][i];
                }
            }
        }
        for (uint32_t k = 0; k < host.name_ids.size(); k++) {
            wrong += recomp::load_u8(rdram, us::ram::name_store_ids.addr + k) != host.name_ids[k];
        }
        // The set-up is what it says: every database player searched for and sent home.
        bool home = host.searches == database_players;
        for (uint32_t p = 0; p < database_players; p++) {
            home =
                home && host.squads[p] == Entry{static_cast<uint8_t>(p / members), static_cast<uint8_t>(p % members)};
        }
        if (wrong != 0 || !home || default_stores != 1) {
            std::fprintf(stderr,
                         "squad reset: %d bytes differ between the translated routine and the host loop "
                         "(%u searches, every player home: %s, %u default stores)\n",
                         wrong, host.searches, home ? "yes" : "no", default_stores);
            std::exit(1);
        }
    }

    uint8_t* rdram;
    recomp_context ctx;
    HostTables start, host;
    std::vector<Block> blocks;
};

SquadReset& tables() {
    static SquadReset r;
    return r;
}

void BM_SquadReset(benchmark::State& state) {
    for (auto _ : state) {
        tables().emulated();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SquadReset)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HostSearches(benchmark::State& state) {
    for (auto _ : state) {
        tables().host_run();
        benchmark::DoNotOptimize(tables().host.squads);
        benchmark::DoNotOptimize(tables().host.names);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HostSearches)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return bench_support::run_ratio_and_share_main(argc, argv,
                                                   "squad reset, every database player moved / host searches",
                                                   "BM_SquadReset", "BM_HostSearches", 3.0, "squad reset");
}
