// The 60-frame path rebuild after a kick: `update_ball_path_table` stepping the simulation ball
// 60 times through the ball-state table and the dispatcher, against the same flight, bounce and
// roll rules integrated over the same 60 frames in a plain loop on host floats.
#include <algorithm>
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench_support/match_overlays.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "bench_support/table_angle.hpp"
#include "consolelib/trig.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"

namespace {

namespace fn = us::match::fn;

// Starts one kick on two integrators and compares the time they take. Setup fills the emulated
// handler table and coefficients once, and kick() puts the ball back to the same start before each
// timed call of the translated routine. The host side builds a HostBall from the same kick
// constants, and host_step picks the rule from its state number. Both benchmarks share the
// instance from setup(), the host one only for its angle table. The start position is written out
// in both kick() and BM_PathRebuildHost, so the two must change together.
constexpr uint32_t ball = us::ram::ball_addr;
constexpr float rest_gravity = 0.11111111f;
constexpr float drag = 0.01666666f;
constexpr float restitution = 0.6f;
constexpr float friction = 0.9f;
constexpr float kick_speed = 3.0f, kick_direction = 0.3f, kick_elevation = 0.5f;
constexpr int16_t kick_dip = 400, kick_curve = -900;

struct Setup : bench_support::MatchOverlays {
    Setup() {
        // Indexed by the ball's state: the 2 that kick() writes selects flight, 3 selects rolling.
        // HostBall::state uses the same numbers.
        const uint32_t handlers[6] = {fn::ball_state_idle.addr.vram, fn::ball_state_idle.addr.vram,
                                      fn::ball_state_flight.addr.vram, fn::ball_state_rolling.addr.vram,
                                      fn::ball_state_flight.addr.vram, fn::ball_state_on_goal_net.addr.vram};
        for (uint32_t i = 0; i < 6; i++) {
            recomp::store_u32(rdram, 0x802D1740 + 4 * i, handlers[i]);
        }
        for (uint32_t i = 0; i < 4; i++) {
            recomp::store_f32(rdram, 0x802D177C + 4 * i, restitution);
            recomp::store_f32(rdram, 0x802D178C + 4 * i, friction);
        }
        recomp::store_f32(rdram, 0x802DBD70, rest_gravity);
        recomp::store_u32(rdram, us::ram::ball_pointer.addr, ball);
    }
    // The ball as a kick leaves it, with the rebuild asked for.
    void kick() {
        const us::match_ball b(rdram, ball, "bench");
        b.pos_x() = 10.0f;
        b.pos_y() = 1.4f;
        b.pos_z() = -30.0f;
        b.gravity() = rest_gravity;
        b.deceleration() = drag;
        recomp::call(rdram, &ctx, fn::launch_ball_speed_elevation, kick_speed, kick_direction, kick_elevation);
        // Written after the launch call, so these values stand whatever that routine leaves in the
        // same fields.
        b.state() = 2;
        b.steps_since_kick() = 0;
        b.flags_a() = 0;
        b.flags_b() = 0x1000 | 0x8000000;
        // The store takes unsigned bits: the curve of -900 goes in as 0xFC7C and is -900 again
        // when read as signed.
        recomp::store_u16(rdram, ball + 0xDA, static_cast<uint16_t>(kick_dip));
        recomp::store_u16(rdram, ball + 0xDC, static_cast<uint16_t>(kick_curve));
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

struct HostBall {
    float x, y, z, speed, dir, vy, g;
    int16_t dip, curve;
    uint16_t since, state;
    bool bounced;
};

// Turns the direction and returns the fade factor, which flight also applies to the dip. The
// factor is 1 up to step 35, then falls by 0.05 a step to a floor of 0.1: step 45 gives 0.5, step
// 53 and later 0.1.
float curve_step(HostBall& b) {
    float d = 1.0f + std::min(0.0f, static_cast<float>(35 - static_cast<int32_t>(b.since)) * 0.05f);
    d = d < 0.1f ? 0.1f : d;
    b.dir = b.dir + static_cast<float>(b.curve) * d * 4.2e-6f;
    return d;
}

void host_step(HostBall& b, const float* table) {
    b.since++;
    if (b.state == 2) {
        const float d = curve_step(b);
        if (b.speed >= 1.0f) {
            b.speed -= drag;
        }
        b.x += b.speed * consolelib::sine_f32(b.dir);
        b.z += b.speed * consolelib::cosine_f32(b.dir);
        b.y += b.vy;
        // A positive dip weighs three times as much as a negative one: at full strength +400 gives
        // about 0.1171, -400 about 0.1091.
        b.g = rest_gravity + static_cast<float>(b.dip) * d * (b.dip > 0 ? 1.5e-5f : 5e-6f);
        b.vy -= b.g;
        if (b.y > 1.4f) {
            return;
        }
        b.curve = static_cast<int16_t>(b.curve / 2);
        b.y = 1.4f;
        // vy has already lost this step's gravity, so adding g back gives the speed the ball
        // really moved with when it reached the ground.
        const float bounce = restitution * std::fabs(b.vy + b.g);
        // Too weak to leave the ground again: the curve is halved a second time (-900 to -450 to
        // -225) and rolling begins with the next step.
        if (bounce < 0.55f) {
            b.bounced = true;
            b.curve = static_cast<int16_t>(b.curve / 2);
            b.vy = 0.0f;
            b.state = 3;
            return;
        }
        const float s = consolelib::sine_f32(bench_support::table_angle(table, bounce, std::fabs(b.speed)));
        if (!b.bounced) {
            b.speed *= std::clamp((1.0f - std::min(2.0f * s, 0.6f)) * friction, 0.0f, 1.0f);
            if (b.dip < 0 || b.speed < 5.0f) {
                // A dip of zero or less slows the ball but leaves at least a quarter of its speed;
                // a positive one adds to it, 400 giving 0.12.
                b.speed = b.dip < 1 ? std::max(b.speed + static_cast<float>(b.dip) * 5e-4f, 0.25f * b.speed)
                                    : b.speed + static_cast<float>(b.dip) * 3e-4f;
                b.dip = static_cast<int16_t>(b.speed * 10.0f);
            }
        } else {
            b.speed *= b.speed < 1.0f ? 0.8f : 1.0f - 0.6f * s;
        }
        b.vy = bounce;
        b.bounced = true;
    } else if (b.state == 3) {
        // The loss grows as the ball slows: 0.075 at speed 2. Below about 0.083 it exceeds the
        // speed itself, so the ball stops instead of going backwards.
        const float dec = (20.0f - b.speed) * 0.0041666664f;
        if (dec > b.speed) {
            b.state = 1;
            b.speed = 0.0f;
            return;
        }
        b.speed -= dec;
        curve_step(b);
        b.x += b.speed * consolelib::sine_f32(b.dir);
        b.z += b.speed * consolelib::cosine_f32(b.dir);
        b.dip = static_cast<int16_t>(b.speed * 500.0f);
    }
}

void BM_PathRebuildHost(benchmark::State& state) {
    Setup& s = setup();
    float path[60][3];
    for (auto _ : state) {
        const float e = kick_elevation;
        HostBall b{10.0f,
                   1.4f,
                   -30.0f,
                   kick_speed * consolelib::cosine_f32(e),
                   kick_direction,
                   kick_speed * consolelib::sine_f32(e),
                   rest_gravity,
                   kick_dip,
                   kick_curve,
                   0,
                   2,
                   false};
        float apex = 0.0f;
        for (uint32_t n = 0; n < 60; n++) {
            // Stored before the step, so entry 0 is the kick point and the result of the last step
            // reaches only the apex.
            path[n][0] = b.x;
            path[n][1] = b.y;
            path[n][2] = b.z;
            host_step(b, s.table);
            apex = std::max(apex, b.y);
        }
        benchmark::DoNotOptimize(path);
        benchmark::DoNotOptimize(apex);
    }
}
BENCHMARK(BM_PathRebuildHost);

void BM_PathRebuildThroughDispatcher(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        // The kick is kept out of the measured time, as it only prepares the ball.
        state.PauseTiming();
        s.kick();
        state.ResumeTiming();
        recomp::call(s.rdram, &s.ctx, fn::update_ball_path_table);
    }
}
BENCHMARK(BM_PathRebuildThroughDispatcher);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("ball path rebuild through dispatcher / host integrator", "BM_PathRebuildThroughDispatcher",
                         "BM_PathRebuildHost", 5.0);
    benchmark::Shutdown();
    return 0;
}
