#pragma once
// Fixture for the team positioning routines: the match state of MatchTest with the ROM tables
// they read written with values of the test's own (role k of the kick-off formation has the
// mask bit 1 << k, so 0x1E are the defenders, 0x1E0 the midfield, 0x600 the forwards), and the
// neighbours outside the loaded sections replaced by stubs that follow their own rules.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"

namespace team_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;
using support::RoutineStub;

constexpr uint8_t default_code_base = 70; // role k's default code is 70 + k
constexpr int32_t press_cooldown = 12;

class TeamTest : public us_test::MatchTest {
public:
    TeamTest() {
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            put_u16(ram::position_flags_by_index.addr + 2 * k, static_cast<uint16_t>(1u << k));
            put_u16(ram::position_default_behaviour.addr + 2 * k, static_cast<uint16_t>(0x7700 | (default_code_base + k)));
        }
        put_u8(ram::marking_phases.addr + 0, 1);
        for (uint32_t i = 0; i < 10; i++) {
            put_u32(ram::marking_slots.addr + 4 * i, i + 1);
        }
        put_u32(ram::press_cooldown.addr, static_cast<uint32_t>(press_cooldown));
        put_u8(ram::formation_counts.addr + MatchState::default_formation, 2);
        for (uint32_t i = 0; i < 8; i++) {
            put_u16(ram::follower_level_masks.addr + 2 * i, 0xFFFF);
            put_u16(ram::receiver_marker_level_masks.addr + 2 * i, 0xFFFF);
        }
        // The lists the team step keeps, ordered as the step would leave them.
        for (uint32_t s = 0; s < us::sides; s++) {
            refresh_lists(s);
        }
        match.phase(0);
    }

    us::match_figure fig(uint32_t side, uint32_t slot) const { return match.fig(side, slot); }
    us::team_record team(uint32_t side) const { return match.side(side); }
    us::position_record position(uint32_t side, uint32_t slot) const {
        return {rdram, MatchState::position(side, slot), "test"};
    }
    us::match_ball ball() const { return match.the_ball(); }
    uint32_t addr(uint32_t side, uint32_t slot) const { return MatchState::figure(side, slot); }

    // The ball-distance list and each figure's distance to the ball, by the live ordering routines.
    void refresh_lists(uint32_t side) {
        run(fn::measure_team_players_to_ball, MatchState::team(side));
        run(fn::sort_float_keyed_pairs, 0, 10, team(side).distance_list());
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            const us::match_figure f = fig(side, k);
            const float dx = f.pos_x() - ball().pos_x();
            const float dz = f.pos_z() - ball().pos_z();
            f.ball_distance() = std::sqrt(dx * dx + dz * dz);
        }
    }

    // The attack's runner counts, direction limit and lines a scenario of open play runs with.
    void open_play_lines() {
        put_u8(ram::runner_counts.addr + 0, 5);
        put_u8(ram::runner_counts.addr + 7, 4);
        put_f64(ram::attack_direction_limit.addr, 1.0);
        for (uint32_t s = 0; s < us::sides; s++) {
            team(s).forward_line() = -100;
            team(s).rear_line() = -300;
        }
    }

    void match_flags(uint32_t v) { put_u32(ram::restart_state_addr + 0x20, v); }
    void taker(uint32_t f) { put_u32(ram::restart_state_addr, f); }
    // Writes an ordered list of slots (ended by 0xFFFF when shorter than eleven).
    void write_list(uint32_t list, std::initializer_list<uint16_t> slots) {
        uint32_t i = 0;
        for (const uint16_t s : slots) {
            put_u16(list + 8 * i, s);
            put_f32(list + 8 * i + 4, static_cast<float>(i));
            i++;
        }
        if (i < us::pitch_slots) {
            put_u16(list + 8 * i, us::no_slot);
        }
    }

    static void set_target(const us::match_figure& f, int32_t z, int32_t x) {
        f.target_z() = static_cast<int16_t>(z);
        f.target_x() = static_cast<int16_t>(x);
    }

    void ball_at(float x, float z) {
        ball().pos_x() = x;
        ball().pos_z() = z;
    }

    support::FatalThrowScope fatal_throws;
};

// The console's draws replaced by a seeded host generator, for the scenario tests.
struct SeededDraws {
    explicit SeededDraws(uint32_t seed) : rng(seed) {}
    std::mt19937 rng;
    RoutineStub random{fn::get_random, [this](uint8_t*, recomp_context* ctx) {
                           recomp::write_result(ctx, static_cast<uint32_t>(rng() & 0x7FFF));
                       }};
    RoutineStub random_below{fn::get_random_below, [this](uint8_t*, recomp_context* ctx) {
                                 const auto n = static_cast<uint32_t>(ctx->r4);
                                 recomp::write_result(ctx, n == 0 ? 0u : static_cast<uint32_t>(rng() % n));
                             }};
};

// The team's forward z of a pitch z, as its own rule gives it.
inline void team_forward_z(uint8_t* rdram, recomp_context* ctx) {
    const us::team_record t(rdram, static_cast<uint32_t>(ctx->r4), "stub");
    int32_t z = static_cast<int16_t>(ctx->r5);
    if (!us::team_side::attacks_plus_z::get(t.match_word())) {
        z = -z;
    }
    z = z >= 510 ? 509 : (z <= -510 ? -509 : z);
    recomp::write_result(ctx, static_cast<uint32_t>(z));
}

// The neighbours a many-frame scenario of both teams keeps answering: the console's draws from a
// seeded generator, the team's forward z, an empty towards-ball list and the distance to the
// goal mouth at the figure's end of the pitch.
struct ScenarioNeighbours {
    explicit ScenarioNeighbours(uint32_t seed) : draws(seed) {}
    ScenarioNeighbours(const ScenarioNeighbours&) = delete;
    ScenarioNeighbours& operator=(const ScenarioNeighbours&) = delete;

    SeededDraws draws;
    RoutineStub forward_z{fn::get_team_forward_z, team_forward_z};
    RoutineStub towards_ball{fn::build_team_facing_list};
    RoutineStub end_line{fn::get_distance_to_end_line_segment, [](uint8_t*, recomp_context* ctx) {
                             float z = 0.0f;
                             float x = 0.0f;
                             std::memcpy(&z, &ctx->r5, 4);
                             std::memcpy(&x, &ctx->r6, 4);
                             const float end = z > 0.0f ? 509.0f : -509.0f;
                             const float dx = std::fabs(x) > 75.0f ? std::fabs(x) - 75.0f : 0.0f;
                             recomp::write_result(ctx, std::sqrt(dx * dx + (z - end) * (z - end)));
                         }};
};

} // namespace team_test
