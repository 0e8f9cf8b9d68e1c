#pragma once
// Fixture for the match logic's ball-holder plans and team tactic: the tactics fixture (open play
// over the kick-off state, one call log), the neighbours no section of the test builds answered
// as the game's code has them (the side-turned integer, the angle wrap, the mode module's hook in
// the shared slot, the path probe and the bounded point placement), the linear generator
// scripted, and each holder a control record of its own.
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "../tactics/tactics_test.hpp"
#include "us_common/addresses/match.hpp"

namespace plans_test {

using namespace tactics_test;
using Log = std::vector<std::string>;

constexpr uint32_t last_receiver = us::match::ram::last_ball_receiver.addr;
constexpr uint32_t marks = ::us::match::ram::plan_mark_halfword.addr;
constexpr uint32_t state_flags = us::match::ram::match_state_flags.addr;
constexpr uint32_t scene_figure_word = us::match::ram::corner_role_figure_a.addr;

class PlansTest : public TacticsTest {
protected:
    PlansTest() {
        // v0 = a1 for a team attacking +z, else -a1; f0 the same as a float.
        calls.add_with_args(fn::orient_int_for_team, "orient int", 0, 0, [this](recomp_context* ctx) {
            const us::match_figure f(rdram, static_cast<uint32_t>(ctx->r4), "test");
            const us::team_record t(rdram, f.team(), "test");
            const int32_t v = static_cast<int32_t>(ctx->r5);
            const int32_t out = (t.match_word() & 1) != 0 ? v : -v;
            ctx->r2 = recomp::sext64(static_cast<uint32_t>(out));
            ctx->f0.fl = static_cast<float>(out);
        });
        calls.add_with_args(fn::wrap_angle_positive, "wrap", 0, 0,
                            [](recomp_context* ctx) { ctx->f0.fl = ctx->f12.fl; });
        calls.add(fn::cancel_saved_plan, "hook");
        calls.add_with_args(fn::find_challenging_opponent, "probe", 0, 0,
                            [this](recomp_context* ctx) { ctx->r2 = recomp::sext64(blocker); });
        calls.add_with_args(fn::place_plan_target, "bounded point", 0, 0, [this](recomp_context* ctx) {
            bounded_distance = recomp::abi::from_bits<float>(static_cast<uint32_t>(ctx->r6));
            bounded_angle = recomp::abi::from_bits<float>(static_cast<uint32_t>(ctx->r7));
        });
        calls.add_with_args(fn::next_lcg_random, "lcg", 0, 0, [this](recomp_context* ctx) {
            EXPECT_FALSE(lcg_values.empty()) << "a linear draw past the script";
            ctx->r2 = lcg_values.empty() ? 0 : recomp::sext64(lcg_values.front());
            if (!lcg_values.empty()) {
                lcg_values.pop_front();
            }
        });
        // The tactics module's rolls and trait tests, answered by the test.
        logged(fn::test_player_data_mask, "data mask", [this](recomp_context*) { return data; });
        logged(fn::test_player_style, "style", [this](recomp_context*) { return style; });
        logged(fn::roll_team_setting_chance, "setting", [this](recomp_context*) { return setting; });
        logged(fn::is_clear_of_figures_within, "clear", [this](recomp_context*) { return clear; });
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t slot = 0; slot < 11; slot++) {
                fig(s, slot).control() = MatchState::control(slot);
            }
        }
    }

    // A neighbour that logs its name and answers what `answer` gives (0 without one).
    support::RoutineStub& logged(recomp::fn_addr routine, std::string name,
                                 std::function<uint32_t(recomp_context*)> answer = {}) {
        return calls.add_with_args(routine, std::move(name), 0, 0, [answer = std::move(answer)](recomp_context* ctx) {
            ctx->r2 = answer ? recomp::sext64(answer(ctx)) : 0;
        });
    }
    us::plan_record cur(uint32_t side) const { return plan(side).current(); }
    // The value as the given side's plan keeps a point measured towards the goal it attacks.
    static int32_t towards(uint32_t side, int32_t v) { return side == 0 ? v : -v; }
    static float towards(uint32_t side, float v) { return side == 0 ? v : -v; }
    // The figure's forward position for a side (z turned).
    void place_forward(uint32_t side, uint32_t slot, float x, float forward) {
        match.place(side, slot, towards(side, x), towards(side, forward));
    }
    void script_lcg(std::initializer_list<uint32_t> values) { lcg_values.assign(values); }
    us::match_figure holder(uint32_t s) const { return fig(s, 9); }
    // Side s's holder (slot 9) with the ball at its feet, at x and a forward position.
    void set_holder(uint32_t s, float x, float forward) {
        match.give_ball(s, 9);
        place_forward(s, 9, x, forward);
        match.the_ball().pos_x() = towards(s, x);
        match.the_ball().pos_z() = towards(s, forward);
    }

    uint32_t data = 0, style = 0, setting = 0, clear = 0;
    uint32_t blocker = 0;
    float bounded_distance = 0.0f, bounded_angle = 0.0f;
    std::deque<uint32_t> lcg_values;
};

} // namespace plans_test
