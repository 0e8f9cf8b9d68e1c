// One frame of the match's orderings (both teams measured to the ball, their distance lists
// sorted, their forward orders built) and 1,000 angle-and-distance calls, all through the
// dispatcher with the match sections loaded from the release's table, against the same
// arithmetic in a plain loop over host arrays.
#include <algorithm>
#include <array>
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench_support/match_overlays.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "bench_support/table_angle.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"

namespace {

constexpr uint32_t slots = 11;
constexpr uint32_t angle_calls = 1000;
// Guest address handed to every get_angle_and_distance_to_point call as its last argument, so the
// calls reuse one spot.
constexpr uint32_t pair_addr = 0x80701000;

// The offset comes off after the conversion to float; taken from the unsigned remainder it would
// wrap. Side 0, i = 3 gives 111 - 150 = -39.
float start_x(uint32_t side, uint32_t i) { return static_cast<float>((i * 37 + side * 11) % 300) - 150.0f; }
// With 11 slots the sum peaks at 559, so the modulo never takes effect and z rises with i. Keyed
// by z, side 0 reaches the position sort already ordered; keyed by -z, side 1 reaches it fully
// reversed.
float start_z(uint32_t side, uint32_t i) { return static_cast<float>((i * 53 + side * 29) % 900) - 450.0f; }
// The cycles of 97 here and 61 in point_x share no factor, so a pair of coordinates repeats only
// after 5,917 values of k and all 1,000 calls get different points.
float point_z(uint32_t k) { return static_cast<float>(k % 97) * 9.0f - 400.0f; }
float point_x(uint32_t k) { return static_cast<float>(k % 61) * 5.0f - 150.0f; }

// Guest memory for the dispatcher run, and the angle table for both runs. The constructor writes
// the links between teams and figures once; coordinates are left to reset_places, which has to run
// before anything is measured.
struct Setup : bench_support::MatchOverlays {
    Setup() {
        for (uint32_t side = 0; side < 2; side++) {
            const us::team_record t(rdram, us::ram::team_records.address_of(side), "bench");
            t.first_figure() = us::ram::match_figures.address_of(side * us::figures_per_side);
            t.match_word() = side == 0 ? 1u : 0u;
            for (uint32_t i = 0; i < slots; i++) {
                const us::match_figure f(rdram, t.first_figure() + i * us::match_figure::size, "bench");
                f.active() = 1;
                f.slot() = static_cast<uint16_t>(i);
                f.team() = t.addr();
            }
        }
    }
    // Back to the frame's starting places, so every run sorts the same work.
    void reset_places() {
        for (uint32_t side = 0; side < 2; side++) {
            for (uint32_t i = 0; i < slots; i++) {
                const uint32_t f = us::ram::match_figures.address_of(side * us::figures_per_side + i);
                recomp::store_f32(rdram, f, start_x(side, i));
                recomp::store_f32(rdram, f + 8, start_z(side, i));
            }
        }
    }
};

// Built on the first call, ahead of the timed loop, and shared by both benchmarks afterwards.
Setup& setup() {
    static Setup s;
    return s;
}

using bench_support::table_angle;

struct HostPair {
    uint16_t index;
    float key;
};

// Sorts the first n pairs by ascending key; n must not exceed slots, and 0 or 1 leaves the list
// alone. The strict comparison keeps equal keys in their old order. The pair is copied out first
// because the first shift overwrites its place.
void insertion_sort(std::array<HostPair, slots>& list, uint32_t n) {
    for (uint32_t i = 1; i < n; i++) {
        const HostPair v = list[i];
        uint32_t j = i;
        while (j > 0 && list[j - 1].key > v.key) {
            list[j] = list[j - 1];
            j--;
        }
        list[j] = v;
    }
}

struct HostTeam {
    std::array<float, slots> x, z, distance, bearing, screen_x, screen_y, screen_angle, screen_distance;
    std::array<HostPair, slots> distances, positions;
    bool plus_z;
    int16_t last_line;
};

void BM_FrameOrderingsHost(benchmark::State& state) {
    Setup& s = setup();
    // The braces matter: screen_x and screen_y are read in the loop but not written there, so a
    // and c come out as 0 instead of indeterminate values.
    std::array<HostTeam, 2> teams{};
    const float ball_x = 12.0f, ball_z = -40.0f;
    for (auto _ : state) {
        for (uint32_t side = 0; side < 2; side++) {
            HostTeam& t = teams[side];
            t.plus_z = side == 0;
            for (uint32_t i = 0; i < slots; i++) {
                const float a = 0.0f - t.screen_y[i], c = 0.0f - t.screen_x[i];
                t.screen_angle[i] = table_angle(s.table, a, c);
                t.screen_distance[i] = std::sqrt(a * a + c * c);
                t.x[i] = start_x(side, i);
                t.z[i] = start_z(side, i);
                const float dx = t.x[i] - ball_x, dz = t.z[i] - ball_z;
                t.distance[i] = std::sqrt(dx * dx + dz * dz);
                t.bearing[i] = table_angle(s.table, dx, dz);
                t.distances[i] = {static_cast<uint16_t>(i), t.distance[i]};
                // Negating z for side 1 lets one ascending sort serve both directions of play.
                t.positions[i] = {static_cast<uint16_t>(i), t.plus_z ? t.z[i] : -t.z[i]};
            }
            insertion_sort(t.distances, slots);
            insertion_sort(t.positions, slots);
            const float second = t.positions[1].key;
            // The second smallest key, capped at 0 and cut to a whole number. Side 0 gives -397 (i
            // = 1); side 1 gives -56 (i = 9, z = 56).
            t.last_line = static_cast<int16_t>(std::min(0.0f, second));
            benchmark::DoNotOptimize(t);
        }
        float out[2];
        for (uint32_t k = 0; k < angle_calls; k++) {
            const float dx = point_x(k) - 3.0f, dz = point_z(k) - 5.0f;
            out[0] = table_angle(s.table, dx, dz);
            out[1] = std::sqrt(dx * dx + dz * dz);
            benchmark::DoNotOptimize(out);
        }
    }
}
BENCHMARK(BM_FrameOrderingsHost);

void BM_FrameOrderingsThroughDispatcher(benchmark::State& state) {
    Setup& s = setup();
    const us::match_ball ball(s.rdram, us::ram::ball_addr, "bench");
    // Same ball position as in the host loop; change both together or the two runs measure
    // different distances.
    ball.pos_x() = 12.0f;
    ball.pos_z() = -40.0f;
    for (auto _ : state) {
        s.reset_places();
        for (uint32_t side = 0; side < 2; side++) {
            const uint32_t team = us::ram::team_records.address_of(side);
            // The order matters: measuring comes first because the sort works on the distances to
            // the ball.
            recomp::call(s.rdram, &s.ctx, us::match::fn::measure_team_players_to_ball, team);
            recomp::call(s.rdram, &s.ctx, us::match::fn::sort_float_keyed_pairs, 0, 10,
                         team + us::team_record::distance_list_offset);
            recomp::call(s.rdram, &s.ctx, us::match::fn::order_team_players_by_position, team);
        }
        for (uint32_t k = 0; k < angle_calls; k++) {
            // z comes before x in both points, so 5 and 3 here are the dz and dx offsets of the
            // host loop.
            const float a = recomp::call<float>(s.rdram, &s.ctx, us::match::fn::get_angle_and_distance_to_point, 5.0f, 3.0f,
                                                point_z(k), point_x(k), pair_addr);
            benchmark::DoNotOptimize(a);
        }
    }
}
BENCHMARK(BM_FrameOrderingsThroughDispatcher);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Both names must match the registered functions. The ratio is printed against an aim of 4.0
    // and does not affect the exit code, which is 0.
    reporter.print_ratio("match orderings and angles through dispatcher / host loop", "BM_FrameOrderingsThroughDispatcher",
                         "BM_FrameOrderingsHost", 4.0);
    benchmark::Shutdown();
    return 0;
}
