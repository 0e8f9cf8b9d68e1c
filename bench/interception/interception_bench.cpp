// Both teams' chaser choice on a fresh frame: `find_first_interceptor` for each team through the
// dispatcher, which searches each of the 22 figures' interception steps over a 60-step lob and
// ranks them, against the same searches and ranking over host arrays in a plain loop.
#include <algorithm>
#include <array>
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench_support/match_overlays.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

constexpr uint32_t models = 0x80700000;
// From a speed of 1, top speed takes (2.28 - 1) / 0.04 = 32 steps. The jump reach decides which
// part of the lob can be played at all.
constexpr float top_speed = 2.28f, acceleration = 0.04f, jump_reach = 20.0f;
constexpr uint32_t fallback_step = 15;

// A lob from the centre spot towards the +z goal, rising to about 45 and rolling after.
std::array<std::array<float, 3>, us::ball_path_steps> lob_path() {
    std::array<std::array<float, 3>, us::ball_path_steps> p{};
    // Height peaks near 38 at step 26 and is back at 1.4 from step 52 on, while x and z keep
    // advancing evenly. It is above the jump reach of 20 from step 8 to step 43, so a search has
    // to pass over the middle of the path.
    double y = 1.4, v = 2.8;
    for (uint32_t i = 0; i < us::ball_path_steps; i++) {
        p[i] = {0.6f * static_cast<float>(i), static_cast<float>(y), 4.5f * static_cast<float>(i)};
        y += v;
        v -= 1.0 / 9.0;
        if (y < 1.4) {
            y = 1.4;
            v = 0.0;
        }
    }
    return p;
}

// Writes one match situation into emulated memory and keeps the ball path in a host array too, so
// that both searches work on equal data.
struct Setup : bench_support::MatchOverlays {
    Setup() : path(lob_path()) {
        bench_support::load_release_a_sections({us::main_segment, us::match_player_section,
                                                us::match_frame_loop_section, us::match_control_section,
                                                us::match_motion_section, us::match_reception_section});
        bench_support::place_two_teams(rdram, models, 30.0f, 40.0f, 40.0f);
        const us::match_ball b(rdram, us::ram::ball_addr, "bench");
        // host_chasers passes the same 2.0 as a literal; change both together, or the two searches
        // start from different steps.
        b.speed() = 2.0f;
        b.steps_since_kick() = 10;
        for (uint32_t i = 0; i < us::ball_path_steps; i++) {
            const us::ball_path_step s = us::ram::ball_path_table(rdram, i, "bench");
            s.x() = path[i][0];
            s.height() = path[i][1];
            s.z() = path[i][2];
        }
        for (uint32_t side = 0; side < us::sides; side++) {
            for (uint32_t k = 0; k < us::pitch_slots; k++) {
                const us::match_figure f = figure(side, k);
                f.speed() = 1.0f;
                f.full_speed() = top_speed;
                f.acceleration() = acceleration;
                f.jump_target() = jump_reach;
                // The path starts at x = 0, z = 0, so a figure's distance to the ball is its
                // distance from the origin. This relies on place_two_teams having set the
                // positions.
                f.ball_distance() = std::hypot(f.pos_x(), f.pos_z());
            }
        }
    }
    us::match_figure figure(uint32_t side, uint32_t k) const {
        // Both teams share one table, with side 1 following side 0.
        return us::ram::match_figures(rdram, side * us::figures_per_side + k, "bench");
    }
    std::array<std::array<float, 3>, us::ball_path_steps> path;
};

Setup& setup() {
    static Setup s;
    return s;
}

// The host search: the running model, the ground interception step and the ranking.
struct HostFigure {
    // host_teams fills these by position, and all are floats, so swapping two here without
    // swapping them there still compiles.
    float x, z, speed, top, accel, reach, distance;
};

// Distance run in n steps: constant acceleration up to top speed, then steady running. With speed
// 1, 10 steps give 10 + 2 = 12; 40 steps give 52.48 for the first 32 and 8 * 2.28 for the rest,
// 70.72 in all. A slower figure is counted as moving at 1, and the acceleration must not be zero.
float host_run(const HostFigure& f, int32_t n) {
    const float v = std::max(f.speed, 1.0f);
    const auto s = static_cast<float>(n);
    const float t = (f.top - v) / f.accel;
    return s < t ? v * s + 0.5f * f.accel * s * s : 0.5f * f.accel * t * t + v * t + (s - t) * f.top;
}

// Returns the first path step at which the figure can have run far enough to meet the ball within
// its reach, or -1 if there is none. A found step is at least 1, so the caller can test for a
// positive result.
int32_t host_intercept(const HostFigure& f, float ball_speed, const std::array<std::array<float, 3>, 60>& path) {
    // The search starts from the distance divided by the summed speeds, less one: 100 / 4.28
    // truncates to 23, so it starts at step 22. Below a distance of 8.56 this is zero or less and
    // the answer is 1, with no look at the ball's height.
    const int32_t first = static_cast<int32_t>(f.distance / (f.top + ball_speed)) - 1;
    if (first <= 0)
        return 1;
    if (first > 59)
        return -1;
    for (int32_t i = first; i < 60; i++) {
        const auto& p = path[static_cast<size_t>(i)];
        if (p[1] > f.reach)
            continue;
        const float dx = p[0] - f.x, dz = p[2] - f.z;
        // Path step i allows i + 1 steps of running, and the run must exceed the distance, not
        // merely equal it.
        if (host_run(f, 1 + i) > std::sqrt(dx * dx + dz * dz))
            return i;
    }
    return -1;
}

// The chasers of both teams as figure indices within their team.
std::array<uint32_t, 2> host_chasers(const Setup& s, const std::array<std::array<HostFigure, 11>, 2>& teams) {
    std::array<uint32_t, 2> chosen{};
    for (uint32_t side = 0; side < 2; side++) {
        std::array<std::pair<float, uint32_t>, 11> ranked{};
        uint32_t n = 0;
        for (uint32_t k = 0; k < 11; k++) {
            const int32_t step = host_intercept(teams[side][k], 2.0f, s.path);
            if (step > 0)
                ranked[n++] = {static_cast<float>(step), k};
        }
        // Insertion sort by step. The strict comparison leaves equal steps in figure order, so of
        // figures 3 and 5, both at step 7, figure 3 stays ahead.
        for (uint32_t i = 1; i < n; i++) {
            for (uint32_t j = i; j > 0 && ranked[j].first < ranked[j - 1].first; j--)
                std::swap(ranked[j], ranked[j - 1]);
        }
        // Index 0 remains the answer when figure 0 is the sole one to reach the ball, since the
        // loop at the end passes over it.
        chosen[side] = 0;
        if (n == 0) {
            // Nobody reaches the ball: the nearest outfield player to the fallback step.
            float best = 1e30f;
            // Step 15 lies at x = 9, z = 67.5. Squared distances are enough to find the nearest.
            const auto& p = s.path[fallback_step];
            for (uint32_t k = 1; k < 11; k++) {
                const float dx = p[0] - teams[side][k].x, dz = p[2] - teams[side][k].z;
                if (dx * dx + dz * dz < best) {
                    best = dx * dx + dz * dz;
                    chosen[side] = k;
                }
            }
        }
        // Takes the earliest outfield figure; with an empty ranking it does nothing and the
        // fallback choice stands.
        for (uint32_t i = 0; i < n; i++) {
            if (ranked[i].second != 0) {
                chosen[side] = ranked[i].second;
                break;
            }
        }
    }
    return chosen;
}

std::array<std::array<HostFigure, 11>, 2> host_teams(const Setup& s) {
    std::array<std::array<HostFigure, 11>, 2> teams{};
    for (uint32_t side = 0; side < 2; side++) {
        for (uint32_t k = 0; k < 11; k++) {
            const us::match_figure f = s.figure(side, k);
            teams[side][k] = {f.pos_x(),        f.pos_z(),       f.speed(),        f.full_speed(),
                              f.acceleration(), f.jump_target(), f.ball_distance()};
        }
    }
    return teams;
}

void BM_ChasersHost(benchmark::State& state) {
    Setup& s = setup();
    // Copied before the timed loop, so reading the figures out of emulated memory is not part of
    // the host time.
    const auto teams = host_teams(s);
    for (auto _ : state) {
        benchmark::DoNotOptimize(host_chasers(s, teams));
    }
}
BENCHMARK(BM_ChasersHost);

void BM_ChasersThroughDispatcher(benchmark::State& state) {
    Setup& s = setup();
    std::array<uint32_t, 2> chosen{};
    for (auto _ : state) {
        // A fresh frame: nobody's interception step is known yet.
        for (uint32_t side = 0; side < us::sides; side++) {
            // These resets run inside the timed loop and count towards the dispatcher's time.
            for (uint32_t k = 0; k < us::pitch_slots; k++)
                s.figure(side, k).path_step() = -2;
        }
        for (uint32_t side = 0; side < us::sides; side++) {
            chosen[side] = recomp::call<uint32_t>(s.rdram, &s.ctx, us::match::fn::find_first_interceptor,
                                                  us::ram::team_records.address_of(side), fallback_step);
        }
        benchmark::DoNotOptimize(chosen);
    }
    // Both searches must agree, or the ratio compares different work.
    const auto host = host_chasers(s, host_teams(s));
    for (uint32_t side = 0; side < us::sides; side++) {
        // The dispatcher returns a figure's address and the host search an index, so the index is
        // turned into an address first. A mismatch marks the benchmark as failed.
        if (chosen[side] != s.figure(side, host[side]).addr()) {
            state.SkipWithError("the dispatcher's chaser differs from the host search's");
        }
    }
}
BENCHMARK(BM_ChasersThroughDispatcher);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter finds both times by these names, so renaming a benchmark function means
    // changing them here as well.
    reporter.print_ratio("both teams' chasers through dispatcher / host search", "BM_ChasersThroughDispatcher",
                         "BM_ChasersHost", 4.0);
    benchmark::Shutdown();
    return 0;
}
