// Both teams positioning through a corner, from its set-up to the first touch after the kick,
// and through a loose ball after a shot, with the loose-ball chaser and challenger live: who the
// two teams name for the ball, the runners beside the chaser, and the state's invariants.
#include <cmath>
#include <set>
#include <tuple>

#include "team_test.hpp"

namespace team_test {
namespace {

constexpr uint32_t corner_list = 0x80705000;   // the defence's spots
constexpr uint32_t attack_list = 0x80705100;   // the attackers' spots
constexpr uint32_t marker = 0x80706000;        // the ball marker's point
constexpr uint8_t corner_group = 3;            // the corner variant both teams' ids lead to
constexpr uint16_t reaction_delay = 6;         // the defence's frames before it adopts a variant
constexpr uint32_t taker_slot = 7;
constexpr uint32_t shooter_slot = 9;
constexpr float corner_x = 290.0f;
constexpr float corner_z = 505.0f;
constexpr float run_speed = 6.0f;
constexpr uint32_t set_up_frames = 120;

// The codes the team in possession gives the figure it sends for a loose ball.
const std::set<uint8_t> chaser_codes{0, 7, 24, 25, 38, 44, 57, 58, 59, 61, 62, 130, 133};

class TeamRestartScenario : public TeamTest {
protected:
    TeamRestartScenario() {
        open_play_lines();
        put_u32(ram::ball_marker.addr, marker);
        for (uint32_t i = 0; i < 5; i++) {
            put_u16(ram::chaser_timer_thresholds.addr + 2 * i, static_cast<uint16_t>(6 * (i + 1)));
            put_u16(ram::corner_reaction_delays.addr + 2 * i, reaction_delay);
        }
        for (uint32_t s = 0; s < us::sides; s++) {
            put_u8(ram::corner_variants.addr + 3 * team(s).team_id() + 0, corner_group);
            put_u8(ram::corner_variants.addr + 3 * team(s).team_id() + 1, corner_group);
            // The corner order: the forwards first, then the midfield.
            for (uint32_t i = 0; i < us::pitch_slots; i++) {
                team(s).byte(0xE29 + i) = static_cast<uint8_t>(10 - i);
            }
        }
        // The defence's seven spots: distance from the goal line, x, sign bit, opponent index.
        for (uint32_t i = 0; i < 7; i++) {
            put_u8(corner_list + 4 * i + 0, static_cast<uint8_t>(4 + 6 * i));
            put_u8(corner_list + 4 * i + 1, static_cast<uint8_t>(12 * i));
            put_u8(corner_list + 4 * i + 2, static_cast<uint8_t>(i % 2 == 0 ? 0 : 0x80));
            put_u8(corner_list + 4 * i + 3, static_cast<uint8_t>(i));
        }
        for (uint32_t i = 0; i < us::pitch_slots; i++) {
            put_u8(attack_list + 3 * i + 0, static_cast<uint8_t>(10 + 5 * i));
            put_u8(attack_list + 3 * i + 1, static_cast<uint8_t>(8 * i));
            put_u8(attack_list + 3 * i + 2, static_cast<uint8_t>(i % 2 == 0 ? 0x80 : 0));
        }
        put_u32(ram::corner_defence_lists.addr + 4 * corner_group, corner_list);
        put_u32(ram::corner_attack_lists.addr + 4 * corner_group, attack_list);
        put_u32(ram::corner_attack_lists_flagged.addr + 4 * corner_group, attack_list);
        // Side 1 starts on another set-piece variant; defending the corner it takes on side 0's.
        team(1).set_piece_variant() = 1;
    }

    // One frame of the team step for both sides, the order alternating as the frame loop's.
    void frame() {
        const uint32_t first = frame_no % 2;
        for (const uint32_t s : {first, 1 - first}) {
            run(fn::update_team_positioning, MatchState::team(s));
        }
        frame_no++;
    }
    // The figures run towards their targets (a figure under an action record is left to it),
    // the codes of the frame become the last frame's, and the clocks advance.
    void next_frame() {
        for (uint32_t s = 0; s < us::sides; s++) {
            for (uint32_t k = 0; k < us::pitch_slots; k++) {
                const us::match_figure f = fig(s, k);
                if (run_to_targets && k != 0 && (f.control_flags() & 0x200) == 0) {
                    const float dx = static_cast<float>(f.target_x().get()) - f.pos_x();
                    const float dz = static_cast<float>(f.target_z().get()) - f.pos_z();
                    const float d = std::sqrt(dx * dx + dz * dz);
                    const float step = d > run_speed ? run_speed / d : 1.0f;
                    match.place(s, k, f.pos_x() + dx * step, f.pos_z() + dz * step);
                }
                f.previous_behaviour() = f.behaviour().get();
                f.control_flags() &= static_cast<uint16_t>(~0x100u);
                f.flags_f2() &= static_cast<uint16_t>(~0x200u);
                if (f.press_cooldown() != 0) {
                    f.press_cooldown() = static_cast<uint8_t>(f.press_cooldown() - 1);
                }
            }
        }
        ball().steps_since_kick() = static_cast<uint16_t>(ball().steps_since_kick() + 1);
        match.next_frame();
    }

    uint32_t nearest_of(uint32_t side, float x, float z, bool keeper) const {
        uint32_t best = 0;
        float best_d = 1e9f;
        for (uint32_t k = keeper ? 0 : 1; k < us::pitch_slots; k++) {
            const float dx = fig(side, k).pos_x() - x;
            const float dz = fig(side, k).pos_z() - z;
            if (fig(side, k).active() != 0 && dx * dx + dz * dz < best_d) {
                best_d = dx * dx + dz * dz;
                best = k;
            }
        }
        return addr(side, best);
    }
    uint32_t side_of(uint32_t team_addr) const { return team_addr == MatchState::team(0) ? 0 : 1; }

    // The ball in flight from (x0, z0) to (x1, z1) over n frames, frame i of them.
    void fly(float x0, float z0, float x1, float z1, uint32_t i, uint32_t n) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        ball_at(x0 + (x1 - x0) * u, z0 + (z1 - z0) * u);
        ball().direction() = std::atan2(x1 - x0, z1 - z0);
        ball().speed() = 3.0f;
        put_f32(marker, x1);
        put_f32(marker + 8, z1);
    }

    // The figures the team sends for the ball this frame with code 24 beside its chaser.
    uint32_t second_runners(uint32_t side) const {
        uint32_t runners = 0;
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            const us::match_figure f = fig(side, k);
            if (f.addr() != team(side).designated_figure() && f.behaviour() == 24 && (f.control_flags() & 0x100) != 0) {
                runners++;
            }
        }
        return runners;
    }

    // Every code in range and every marked slot on the pitch; in a loose-ball frame the two
    // figures named for the ball belong to their teams and carry the mark of the frame, and the
    // team in possession sends at most one second runner beside its chaser.
    ::testing::AssertionResult check_frame(const char* stage, uint32_t t) const {
        for (uint32_t s = 0; s < us::sides; s++) {
            for (uint32_t k = 0; k < us::pitch_slots; k++) {
                const us::match_figure f = fig(s, k);
                if (k != 0 && f.behaviour() > 151) {
                    return ::testing::AssertionFailure()
                           << stage << " frame " << t << ": " << s << "/" << k << " has code " << int{f.behaviour()};
                }
                if (f.marked_slot() >= us::pitch_slots || f.marker_slot() >= us::pitch_slots) {
                    return ::testing::AssertionFailure() << stage << " frame " << t << ": " << s << "/" << k << " names slots "
                                                         << int{f.marked_slot()} << " and " << int{f.marker_slot()};
                }
            }
        }
        if (ball().possessor() != 0 || u8(ram::match_scene_mode.addr) != 0) {
            return ::testing::AssertionSuccess();
        }
        const uint32_t p = team(0).possession() != 0 ? 0 : 1;
        for (const uint32_t s : {p, 1 - p}) {
            const uint32_t named = team(s).designated_figure();
            if (named == 0) {
                continue;
            }
            bool on_pitch = false;
            for (uint32_t k = 0; k < us::pitch_slots; k++) {
                on_pitch = on_pitch || named == addr(s, k);
            }
            if (!on_pitch) {
                return ::testing::AssertionFailure() << stage << " frame " << t << ": side " << s << " names 0x" << std::hex
                                                     << named << " for the ball";
            }
            const us::match_figure f(rdram, named, "test");
            if (s == p && chaser_codes.count(f.behaviour()) == 0) {
                return ::testing::AssertionFailure() << stage << " frame " << t << ": the chaser " << s << "/"
                                                     << f.slot().get() << " has code " << int{f.behaviour()};
            }
            if (s == p && (f.control_flags() & 0x100) == 0) {
                return ::testing::AssertionFailure() << stage << " frame " << t << ": the chaser " << s << "/"
                                                     << f.slot().get() << " is not marked for the frame";
            }
        }
        const uint32_t runners = second_runners(p);
        if (runners > 1) {
            return ::testing::AssertionFailure() << stage << " frame " << t << ": " << runners << " second runners";
        }
        return ::testing::AssertionSuccess();
    }

    uint32_t frame_no = 0;
    bool run_to_targets = false;
    ScenarioNeighbours neighbours{1150};
    // The restart set-ups: the taking team's names its taker, whose action record keeps the
    // team's jobs away from him; both clear the team's pending bit.
    RoutineStub restart_taking{fn::set_up_taking_team_restart, [this](uint8_t*, recomp_context* ctx) {
                                   const us::team_record t(rdram, static_cast<uint32_t>(ctx->r4), "stub");
                                   t.flags_ea4() &= ~0x4u;
                                   const uint32_t s = side_of(t.addr());
                                   taker(addr(s, taker_slot));
                                   fig(s, taker_slot).control_flags() |= 0x200;
                               }};
    RoutineStub restart_other{fn::set_up_defending_team_restart, [this](uint8_t*, recomp_context* ctx) {
                                  const us::team_record t(rdram, static_cast<uint32_t>(ctx->r4), "stub");
                                  t.flags_ea4() &= ~0x4u;
                              }};
    // The first figure of the team to reach the ball: the nearest outfield player to it.
    RoutineStub interceptor{fn::find_first_interceptor, [this](uint8_t*, recomp_context* ctx) {
                                const uint32_t s = side_of(static_cast<uint32_t>(ctx->r4));
                                recomp::write_result(ctx, nearest_of(s, ball().pos_x(), ball().pos_z(), false));
                            }};
    RoutineStub interception_step{fn::find_ball_interception_step, [](uint8_t*, recomp_context* ctx) {
                                      recomp::write_result(ctx, 8u);
                                  }};
    // The marker lies in a team's attack area beyond 300 towards the goal it attacks.
    RoutineStub attack_area{fn::is_ball_marker_in_attack_area, [this](uint8_t*, recomp_context* ctx) {
                                const us::match_figure f(rdram, static_cast<uint32_t>(ctx->r4), "stub");
                                const float z = f32(marker + 8);
                                const bool in = side_of(f.team()) == 0 ? z > 300.0f : z < -300.0f;
                                recomp::write_result(ctx, in ? 1u : 0u);
                            }};
    RoutineStub keeper_kick{fn::is_own_keeper_kick, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0u); }};
    RoutineStub recent_keeper_kick{fn::is_keeper_clearance_incoming,
                                   [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0u); }};
};

TEST_F(TeamRestartScenario, CornerFromSetUpToTheFirstTouch) {
    // Side 0 wins a corner at the +z end: the taker at the flag, side 1 conceding.
    match.place(0, taker_slot, corner_x, corner_z).give_ball(0, taker_slot).phase(4);
    ball().conceding_team() = MatchState::team(1);
    ball().restart_z() = static_cast<int16_t>(corner_z);
    ball().restart_x() = static_cast<int16_t>(corner_x);
    ball().stoppage_x() = static_cast<int16_t>(corner_x);
    ram::spot_side_flags(rdram) = 1;
    for (uint32_t s = 0; s < us::sides; s++) {
        team(s).flags_ea4() |= 0x4;
    }
    uint8_t taker_code = 0;
    run_to_targets = true;
    for (uint32_t t = 0; t < set_up_frames; t++) {
        refresh_lists(0);
        refresh_lists(1);
        frame();
        if (t == 0) {
            taker_code = fig(0, taker_slot).behaviour();
        }
        ASSERT_TRUE(check_frame("set-up", t));
        ASSERT_TRUE(match.check_invariants()) << "set-up frame " << t;
        next_frame();
    }
    EXPECT_EQ(restart_taking.call_count(), 1u);
    EXPECT_EQ(restart_other.call_count(), 1u);
    EXPECT_EQ(team(1).set_piece_variant(), 0) << "side 1 takes on side 0's variant";
    // The defence on its spots by the variant's list, the taker left to his record.
    for (uint32_t i = 0; i < 6; i++) {
        const us::match_figure f = fig(1, i + 1);
        const int32_t x = 12 * static_cast<int32_t>(i) * (i % 2 == 0 ? 1 : -1);
        EXPECT_EQ(f.target_z(), 509 - static_cast<int32_t>(4 + 6 * i)) << i;
        EXPECT_EQ(f.target_x(), -x) << i;
        EXPECT_TRUE(f.behaviour() == 31 || f.behaviour() == 41) << i << " " << int{f.behaviour()};
        EXPECT_NEAR(f.pos_z(), f.target_z(), 0.01f) << i << " has reached its spot";
        EXPECT_NEAR(f.pos_x(), f.target_x(), 0.01f) << i << " has reached its spot";
    }
    // The attackers first in the corner order on their spots, the taker passed over.
    for (const auto& [slot, z, x] : {std::tuple{10u, 499, 0}, std::tuple{9u, 494, -8}, std::tuple{8u, 489, 16}, std::tuple{6u, 484, -24}}) {
        const us::match_figure f = fig(0, slot);
        EXPECT_EQ(f.target_z(), z) << slot;
        EXPECT_EQ(f.target_x(), x) << slot;
        EXPECT_NEAR(f.pos_z(), static_cast<float>(z), 0.01f) << slot << " has reached its spot";
    }
    EXPECT_EQ(fig(0, taker_slot).behaviour(), taker_code) << "the taker's record keeps the team's jobs away";
    EXPECT_EQ(ram::restart_phase(rdram), 4);

    // The kick: play resumes with the ball in the air towards the near post, the players held
    // where the set-up left them.
    run_to_targets = false;
    const float land_x = 20.0f;
    const float land_z = 470.0f;
    put_u8(ram::match_scene_mode.addr, 0);
    ball().possessor() = 0;
    ball().holder() = 0;
    ball().last_touch() = addr(0, taker_slot);
    ball().steps_since_kick() = 0;
    ball().kick_type() = 3;
    fig(0, taker_slot).control_flags() &= static_cast<uint16_t>(~0x200u);
    constexpr uint32_t flight = 30;
    for (uint32_t i = 0; i < flight; i++) {
        fly(corner_x, corner_z, land_x, land_z, i, flight);
        refresh_lists(0);
        refresh_lists(1);
        frame();
        ASSERT_TRUE(check_frame("corner", i));
        ASSERT_TRUE(match.check_invariants()) << "corner frame " << i;
        ASSERT_EQ(ram::restart_phase(rdram), 4) << "the ball stays beyond the conceding team's line, frame " << i;
        EXPECT_NE(team(1).designated_figure(), 0u) << "corner frame " << i;
        next_frame();
    }
    // The attackers' chaser is the one nearest the ball as it comes down.
    EXPECT_EQ(team(0).designated_figure(), nearest_of(0, ball().pos_x(), ball().pos_z(), false));
    EXPECT_NE(team(0).designated_figure(), addr(0, taker_slot));
    // The first touch: the defence's challenger heads it clear, past the conceding team's line.
    const uint32_t header = team(1).designated_figure();
    const us::match_figure h(rdram, header, "test");
    match.place(1, h.slot(), land_x, land_z);
    ball_at(land_x, 300.0f);
    match.give_ball(1, h.slot());
    frame();
    ASSERT_TRUE(check_frame("first touch", 0));
    EXPECT_EQ(ram::restart_phase(rdram), 0) << "the conceding team's touch ends the corner";
    ASSERT_TRUE(match.check_invariants());
}

TEST_F(TeamRestartScenario, LooseBallAfterAShot) {
    // Side 0 shoots from inside the box with a forward lurking wide; side 1's keeper parries
    // and the ball loops up towards the forward.
    match.phase(0);
    match.place(0, 10, -110.0f, 400.0f);
    match.place(0, shooter_slot, 20.0f, 440.0f).give_ball(0, shooter_slot);
    match.place(1, 0, 0.0f, 500.0f);
    ball().conceding_team() = MatchState::team(1);
    refresh_lists(0);
    refresh_lists(1);
    frame();
    ASSERT_TRUE(check_frame("possession", 0));
    next_frame();
    ball().possessor() = 0;
    ball().holder() = 0;
    ball().steps_since_kick() = 0;
    ball().kick_type() = 3;
    constexpr uint32_t shot = 12;
    constexpr uint32_t rebound = 40;
    bool runner_sent = false;
    for (uint32_t i = 0; i < shot + rebound; i++) {
        if (i < shot) {
            fly(20.0f, 440.0f, 0.0f, 500.0f, i, shot);
        } else {
            if (i == shot) {
                // The parry loops up: a flagged ball dropping in side 0's attack area.
                ball().last_touch() = addr(1, 0);
                ball().steps_since_kick() = 0;
                ball().kick_type() = 0;
                ball().flags_a() = 0x1;
            }
            fly(0.0f, 500.0f, -90.0f, 420.0f, i - shot, rebound);
        }
        refresh_lists(0);
        refresh_lists(1);
        frame();
        ASSERT_TRUE(check_frame("loose ball", i));
        ASSERT_TRUE(match.check_invariants()) << "loose-ball frame " << i;
        EXPECT_NE(team(0).designated_figure(), 0u) << "loose-ball frame " << i;
        runner_sent = runner_sent || second_runners(0) == 1;
        next_frame();
    }
    EXPECT_EQ(team(0).designated_figure(), nearest_of(0, ball().pos_x(), ball().pos_z(), false));
    EXPECT_TRUE(runner_sent) << "the forward nearer the drop runs beside the chaser";
    // The first touch after the rebound: side 0's chaser collects it.
    const us::match_figure c(rdram, team(0).designated_figure(), "test");
    match.place(0, c.slot(), ball().pos_x(), ball().pos_z()).give_ball(0, c.slot());
    frame();
    ASSERT_TRUE(check_frame("collected", 0));
    ASSERT_TRUE(match.check_invariants());
}

} // namespace
} // namespace team_test


