// A few thousand random match steps through the per-step driver: random positions, screen
// places, presses, modes, phases, possession and touches. After every step a controlled
// figure names the one record that names it, control stays in its team, and no search that
// the policies make returns the goalkeeper.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "switching_test.hpp"

namespace switching_test {
namespace {

using SwitchingInvariant = SwitchingTest;

// The ranked list as the team update leaves it: the eleven figures by their distance to the ball.
void rank_by_distance(SwitchingTest& t, uint32_t s) {
    std::vector<std::pair<uint16_t, float>> entries;
    for (uint16_t k = 0; k < us::pitch_slots; k++) {
        entries.emplace_back(k, t.fig(s, k).ball_distance());
    }
    // Only distances are compared, and the stable sort leaves equal ones in slot order, so the
    // same distances give the same ranking.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    t.rank(s, entries);
}

// Each step draws new inputs, rebuilds the lists derived from them, runs the driver once and then
// checks the links. Records and figures are not rebound between steps, so a broken link would
// carry over into later ones.
TEST_F(SwitchingInvariant, ControlStaysConsistentOverRandomSteps) {
    SwitchingTest& t = *this;
    // The fixed seed repeats the same sequence of steps, so the step number in a failure trace can
    // be reached again.
    std::mt19937 rng(2026);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Results run from 0 to n - 1: 1 + pick(10) names an outfield slot, while pick(11) may also
    // name the goalkeeper.
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };

    // The stick-direction search is the kick code's: a recorder offering a random outfield teammate.
    RoutineStub towards(fn::find_teammate_towards_direction, [&](uint8_t*, recomp_context* ctx) {
        const us::match_figure f{t.rdram, static_cast<uint32_t>(ctx->r4), "test"};
        // The answer stays in the asking figure's team but may be that figure itself or one
        // already controlled, which the driver has to cope with. The signed cast sign-extends the
        // address in the 64-bit register.
        ctx->r2 = static_cast<int32_t>(f.team() == MatchState::team(0) ? addr(0, 1 + pick(10)) : addr(1, 1 + pick(10)));
    });
    t.put_f64(ram::facing_angle_offset.addr, 0.3);
    t.put_f64(ram::leader_angle_limit.addr, 1.2);
    t.put_f64(ram::kicker_bearing_window.addr, 0.6);
    t.control_list(0, {0, 1});
    t.control_list(1, {2, 3});
    // All four records need a figure before the first step, because the checks below demand that
    // none is ever without one. Records 0 and 1 belong to side 0, 2 and 3 to side 1.
    t.bind(0, 9, 0, 1);
    t.bind(0, 10, 1, 3);
    t.bind(1, 9, 2, 2);
    t.bind(1, 10, 3, 1);
    const uint8_t phases[] = {0, 0, 0, 1, 2, 4, 5};
    uint32_t switches = 0;
    for (int step = 0; step < 3000; step++) {
        SCOPED_TRACE(step);
        for (uint32_t s = 0; s < us::sides; s++) {
            for (uint32_t k = 0; k < us::pitch_slots; k++) {
                const us::match_figure f = t.fig(s, k);
                if (pick(8) == 0) {
                    t.match.place(s, k, uniform(-300, 300), uniform(-500, 500));
                }
                // Distance and bearing are drawn apart from the position and need not agree with
                // it; the links must hold for such inputs too.
                f.ball_distance() = uniform(0, 400);
                f.ball_bearing() = uniform(0, 6.28f);
                f.screen_x() = uniform(-1.3f, 1.3f);
                f.screen_y() = uniform(-1.3f, 1.3f);
                // 0x800, the off-screen flag, follows the horizontal place alone: 1.25 sets it and
                // 1.15 does not.
                f.flags_c4() = (std::fabs(f.screen_x()) > 1.2f ? 0x800u : 0u) | (pick(20) == 0 ? 0x8000u : 0u);
                f.request_timer() = pick(10) == 0 ? 5 : 0;
                f.target_distance() = uniform(0, 10);
            }
            t.team(s).keeper_control() = static_cast<uint8_t>(pick(3) == 0);
            t.team(s).designated_figure() = pick(3) == 0 ? addr(s, 1 + pick(10)) : 0;
            t.team(s).flagged_ball_figure() = pick(4) == 0 ? addr(s, pick(11)) : 0;
            t.team(s).reference_ball_angle() = uniform(0, 6.28f);
            // The ranking reads the ball distances, so it has to come after the loop that draws
            // them.
            rank_by_distance(t, s);
            t.run(fn::build_team_facing_list, MatchState::team(s));
        }
        const us::match_ball b = t.ball();
        b.possessor() = pick(3) == 0 ? addr(pick(2), pick(11)) : 0;
        // The holder copies the possessor, so the two words never disagree at the start of a step.
        b.holder() = b.possessor();
        b.last_touch() = pick(4) == 0 ? 0 : addr(pick(2), pick(11));
        b.named_figure(0) = pick(4) == 0 ? addr(pick(2), pick(11)) : 0;
        b.request_figure() = pick(6) == 0 ? addr(pick(2), pick(11)) : 0;
        b.active_control() = pick(6) == 0 ? MatchState::control(pick(4)) : 0;
        b.steps_since_kick() = static_cast<uint16_t>(pick(80));
        b.flags_a() = pick(5) == 0 ? 1u : 0u;
        b.kick_type() = static_cast<uint16_t>(pick(32));
        ram::pass_receiver(t.rdram) = pick(3) == 0 ? addr(pick(2), pick(11)) : 0;
        // Phase 0 fills three of the seven places, which gives open play more steps than any other
        // phase. The sizeof is the element count only because the elements are bytes.
        t.match.phase(phases[pick(sizeof phases)]);
        // Automatic switching goes by frame parity, so counting up gives both sides their turns.
        ram::match_frame_counter(t.rdram) = static_cast<uint16_t>(step);
        for (uint32_t i = 0; i < 4; i++) {
            const us::control_record c = t.rec(i);
            // A third of the draws give 0x10, a ninth 0x2020 and the rest nothing.
            c.released() = static_cast<uint16_t>(pick(3) == 0 ? 0x10 : pick(6) == 0 ? 0x2020 : 0);
            c.pressed() = static_cast<uint16_t>(rng() & 0xC00F);
            c.held_before() = static_cast<uint16_t>(pick(8) == 0 ? 0x10 : 0);
            c.input_direction() = uniform(0, 6.28f);
            // Bit 0x2000000 survives from the last step unless the driver cleared it; the other
            // flags are dropped and 0x40 is drawn anew.
            c.flags() = (c.flags() & 0x2000000u) | (pick(10) == 0 ? 0x2000000u : 0u) | (pick(4) == 0 ? 0x40u : 0u);
        }
        uint32_t before[4];
        for (uint32_t i = 0; i < 4; i++) {
            before[i] = t.rec(i).figure();
        }
        t.run(fn::step_human_control);
        for (uint32_t i = 0; i < 4; i++) {
            switches += t.rec(i).figure() != before[i];
        }

        for (uint32_t i = 0; i < 4; i++) {
            const uint32_t f = t.rec(i).figure();
            // A switch may replace a figure but must not leave the record empty.
            ASSERT_NE(f, 0u) << "record " << i << " lost its figure";
            const us::match_figure fig{t.rdram, f, "test"};
            ASSERT_EQ(fig.team(), MatchState::team(i < 2 ? 0 : 1)) << "record " << i << " crossed teams";
            ASSERT_EQ(fig.control(), MatchState::control(i));
            ASSERT_TRUE(fig.control_flags() & 1);
        }
        for (uint32_t s = 0; s < us::sides; s++) {
            for (uint32_t k = 0; k < us::figures_per_side; k++) {
                const us::match_figure f = t.fig(s, k);
                if ((f.control_flags() & 1) == 0) {
                    continue;
                }
                // Zero would be a control bit left behind on an abandoned figure, two would be a
                // figure shared by records. Record 4 is counted as well, though nothing binds it
                // here.
                uint32_t naming = 0;
                for (uint32_t i = 0; i < 5; i++) {
                    naming += t.rec(i).figure() == f.addr();
                }
                ASSERT_EQ(naming, 1u) << s << " " << k;
                ASSERT_EQ(us::control_record(t.rdram, f.control(), "test").figure(), f.addr());
            }
        }
        for (const uint32_t rule : {0x00u, 0x0Cu, 0x85u, 0x8Du}) {
            // Zero means that no teammate was found, which is allowed; only the goalkeeper as an
            // answer is an error.
            const uint32_t found = t.run(fn::find_teammate_by_rule, addr(0, 9), rule);
            ASSERT_TRUE(found == 0 || t.fig(0, 0).addr() != found) << rule;
        }
        const uint32_t any = t.run(fn::find_switch_candidate_any_screen, addr(1, 9), 0u);
        ASSERT_TRUE(any == 0 || any != addr(1, 0));
    }
    // Without this the checks above could pass on a driver that never switches; 300 is 2.5 percent
    // of the 12000 record steps.
    EXPECT_GT(switches, 300u) << "the steps should move control often";
}

} // namespace
} // namespace switching_test
