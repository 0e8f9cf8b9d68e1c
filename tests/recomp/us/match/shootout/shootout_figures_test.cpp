// The penalty scene's figures: the line-up of the waiting players against atan2, the reactions
// after the decision with a scripted generator, and the per-frame placement of the kicker, the
// goalkeeper, their markers and the ball.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "shootout_test.hpp"
#include "us_common/addresses/match.hpp"

namespace shootout_test {
namespace {

using us::shootout_ball;

constexpr uint32_t first_animation = us::match::ram::first_figure_waiting_animation;
// A scratch address that serves as the ball's scene object in the placement test.
constexpr uint32_t ball_object = 0x80710300;

// The tables get values that reveal their index: x runs from -100 to 100 in steps of 20, z from 10
// to 40 in steps of 3, and the reaction words end in their entry number. A wrong lookup therefore
// shows which entry was taken.
class ShootoutFigures : public ShootoutTest {
protected:
    ShootoutFigures() {
        for (uint32_t k = 0; k < 11; k++) {
            put_u16(ram::line_up_x.addr + 2 * k, static_cast<uint16_t>(int16_t(-100 + 20 * int(k))));
            put_u16(ram::line_up_z.addr + 2 * k, static_cast<uint16_t>(int16_t(10 + 3 * int(k))));
        }
        put_u32(ram::waiting_animations.addr, 0xA0000000u);
        put_u32(ram::waiting_animations.addr + 4, 0xA0000004u);
        for (uint32_t i = 0; i < 12; i++) {
            put_u32(ram::winner_reactions + 4 * i, 0xB0000000u + i);
            put_u32(ram::loser_reactions + 4 * i, 0xC0000000u + i);
            put_u8(ram::reaction_index_list.addr + i, static_cast<uint8_t>(i));
        }
        for (uint32_t s = 0; s < 2; s++) {
            // The kicking orders lie back to back, eleven bytes for each side.
            state().side(s).kicking_order() = kicking_orders + 11 * s;
            state().side(s).team() = MatchState::team(s);
        }
        log.add_with_args(fn::start_instance_script, "animate", 2);
        // Given no handler, this stub is used for its recorded calls, which rotation_y searches.
        rotation = std::make_unique<support::RoutineStub>(fn::make_rotation_axes_degrees);
        // The script is strict: a draw beyond its end fails the test, and the tests check that
        // nothing is left over, so the number of draws is pinned from both sides.
        random = std::make_unique<support::RoutineStub>(fn::sdk_random, [this](uint8_t*, recomp_context* c) {
            ASSERT_FALSE(draws.empty()) << "a draw past the script";
            c->r2 = draws.front();
            draws.pop_front();
        });
    }

    float model_f(uint32_t s, uint32_t f, uint32_t off) const { return f32(MatchState::model(s, f) + off); }
    // The y angle (degrees) of the last orientation built for the model.
    float rotation_y(uint32_t model) const {
        // Searched from the newest call back, because the same model can be oriented several times
        // in one test; the fourth argument, the model's address plus 0x5C, identifies it.
        for (auto it = rotation->calls().rbegin(); it != rotation->calls().rend(); ++it) {
            if (it->arg(3) == model + 0x5C) {
                return it->arg_f14();
            }
        }
        // NaN fails both equality and tolerance checks, so a model that was not oriented cannot
        // pass by accident.
        return NAN;
    }

    std::unique_ptr<support::RoutineStub> rotation;
    std::unique_ptr<support::RoutineStub> random;
    std::deque<uint32_t> draws;
};

// Side 0 lines up in reverse figure order and side 1 in figure order, so position k is figure 10 -
// k on one side and k on the other. With position 4 of side 0 empty, 21 figures are placed.
TEST_F(ShootoutFigures, TheLineUpStandsAtItsPlacesFacingTheGoal) {
    // Side 0's order leaves position 4 empty; side 1 is the mirrored side.
    put_u8(kicking_orders + 4, 0xFF);
    state().mirrored_side() = 1;
    const float untouched = model_f(0, 6, 0x50);
    for (const bool plus_z : {false, true}) {
        state().flags() = plus_z ? shootout_state::goal_at_plus_z : 0;
        // Of the 21 figures the two with number 0 take no draw, which leaves 19. The value 3 is
        // odd and selects the second waiting animation.
        draws.assign(19, 3);
        run(fn::line_up_shootout_players, state_addr);
        EXPECT_TRUE(draws.empty()) << "one draw for each figure but figure 0";
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t k = 0; k < 11; k++) {
                const uint32_t f = s == 0 ? 10 - k : k;
                if (s == 0 && k == 4) {
                    continue;
                }
                float x = float(-100 + 20 * int(k));
                float z = float(10 + 3 * int(k));
                if (s == 1) {
                    x = -x;
                }
                // The far end turns the whole line-up by half a turn, negating both coordinates.
                // For side 1 the two changes of x cancel: position 0 stands at x -100, z -10.
                if (plus_z) {
                    x = -x;
                    z = -z;
                }
                const float aim = plus_z ? 505.0f : -505.0f;
                EXPECT_EQ(model_f(s, f, 0x50), x) << s << "," << k;
                EXPECT_EQ(model_f(s, f, 0x58), z) << s << "," << k;
                // The angle is measured from +z towards +x, from the figure to the point (0, aim).
                // Example: side 0, position 0, goal at -z gives atan2(100, -515), about 2.95
                // radians.
                double expected = std::atan2(double(-x), double(aim - z));
                // The stored facing lies within one positive turn, while atan2 returns negative
                // angles for half the circle.
                if (expected < 0) {
                    expected += 2 * M_PI;
                }
                const float facing = match.fig(s, f).facing();
                EXPECT_NEAR(facing, expected, 3e-3) << s << "," << k;
                // Facing is kept in radians but the rotation is built in degrees. Comparing with
                // the stored facing, not with the expected one, allows the tighter tolerance.
                EXPECT_NEAR(rotation_y(MatchState::model(s, f)), facing * 57.29578f, 1e-3f);
                // Bit 0x1 must be set, while 0x8 (the goalkeeper holding the ball) and 0x10
                // (mirroring) must be clear.
                EXPECT_EQ(u32(MatchState::model(s, f) + 0x74) & 0x19, 0x1u);
            }
        }
        const strings lines = take();
        EXPECT_EQ(lines.size(), 21u);
        // Figure 0 always waits the same way; the others draw one of two.
        EXPECT_EQ(lines[9], "animate(" + std::to_string(int32_t(MatchState::model(0, 0))) + "," +
                                std::to_string(int32_t(first_animation)) + ")");
        EXPECT_EQ(lines[10], "animate(" + std::to_string(int32_t(MatchState::model(1, 0))) + "," +
                                 std::to_string(int32_t(first_animation)) + ")");
        EXPECT_EQ(lines[0], "animate(" + std::to_string(int32_t(MatchState::model(0, 10))) + "," +
                                std::to_string(int32_t(0xA0000004u)) + ")");
    }
    // The empty position was left alone.
    EXPECT_EQ(model_f(0, 6, 0x50), untouched);
}

// Of 22 figures three are left out: figure 9 of side 0, missing from its order, figure 0 of side 0
// as goalkeeper, and figure 4 of side 1 as kicker. That leaves nine losers and ten winners, 19
// animations.
TEST_F(ShootoutFigures, ReactionsAfterTheDecisionFromAShuffledList) {
    put_u8(kicking_orders + 1, 0xFF);
    state().winner() = 1;
    state().kicking_side() = 1;
    state().side(1).kicker() = 4;
    state().side(0).second_figure() = 0;
    // 0 + 10 = 10 swaps, eleven pairs: (1, 2) swapped, ten pairs of equal places.
    draws = {0, 0, 1};
    for (int i = 0; i < 10; i++) {
        // 5 and 16 are equal modulo 11, so both draws name the same place and the swap changes
        // nothing. The list thus keeps the effect of the first pair alone.
        draws.push_back(5);
        draws.push_back(16);
    }
    // Then one draw per posed figure: odd leaves the mirror bit alone.
    for (int i = 0; i < 19; i++) {
        draws.push_back(i == 0 ? 2 : 1);
    }
    run(fn::pose_players_after_decision, state_addr);
    EXPECT_TRUE(draws.empty());
    // L = {0, 0, 1, 3, 4, ...}: L[1] = L[0] after the swap of places 1 and 2.
    const strings lines = take();
    ASSERT_EQ(lines.size(), 19u);
    const auto line = [](uint32_t s, uint32_t f, uint32_t word) {
        return "animate(" + std::to_string(int32_t(MatchState::model(s, f))) + "," + std::to_string(int32_t(word)) + ")";
    };
    // Side 0 lost: figures 10, 8, 7, ... (9 is not in its order, 0 is in goal).
    EXPECT_EQ(lines[0], line(0, 10, 0xC000000Au));
    EXPECT_EQ(lines[7], line(0, 2, 0xC0000001u));
    EXPECT_EQ(lines[8], line(0, 1, 0xC0000000u));
    // Side 1 won: figure 4, its kicker, stays out.
    EXPECT_EQ(lines[9], line(1, 0, 0xB0000000u));
    EXPECT_EQ(lines[10], line(1, 1, 0xB0000000u));
    EXPECT_EQ(lines[12], line(1, 3, 0xB0000003u));
    EXPECT_EQ(lines[13], line(1, 5, 0xB0000005u));
    EXPECT_EQ(u32(MatchState::model(0, 10) + 0x74) & 0x11, 0x11u) << "an even draw mirrors";
    EXPECT_EQ(u32(MatchState::model(0, 8) + 0x74) & 0x11, 0x01u);
}

// The four runs share one scene and change it step by step, so each expectation also depends on
// what the earlier runs left in the markers.
TEST_F(ShootoutFigures, KickerGoalkeeperMarkersAndBallFollowTheirStates) {
    stub({{fn::pulse_aim_marker, "pulse", 1}, {fn::set_sprite_range_byte, "range", 4}});
    log.add(fn::blink_shootout_sprites, "blink");
    us::scene3d::ram::ball_object(rdram) = ball_object;
    us::ram::ball_pointer(rdram) = MatchState::ball;
    const us::shootout_actor kicker = state().kicker();
    const us::shootout_actor keeper = state().keeper();
    for (uint32_t a = 0; a < 3; a++) {
        kicker.position(a) = 10.0f + float(a);
        keeper.position(a) = 20.0f + float(a);
        kicker.angle(a) = 30.0f * float(a);
        keeper.angle(a) = 45.0f * float(a);
        state().ball().position(a) = 1.5f + float(a);
    }
    kicker.marker_x() = 4.0f;
    kicker.marker_y() = 5.0f;
    keeper.marker_x() = 6.0f;
    keeper.marker_y() = 7.0f;
    // Preset so that the first run has to clear the bit for the check below to pass.
    put_u32(kicker_marker + 0x28, 0x4000);
    // With this flag set and the ball at rest, the run clears 0x4000 in the marker; the
    // goalkeeper, with flags 0, gets it set.
    kicker.flags() = us::shootout_actor::marker_hidden;
    keeper.flags() = 0;
    run(fn::place_shootout_figures, state_addr, 0u);
    EXPECT_EQ(f32(kicker_marker), 4.0f);
    EXPECT_EQ(f32(kicker_marker + 4), 5.0f);
    EXPECT_EQ(f32(keeper_marker + 4), 7.0f);
    EXPECT_EQ(model_f(0, 10, 0x54), 11.0f);
    EXPECT_EQ(model_f(1, 0, 0x58), 22.0f);
    // Angles are held in degrees in the actor and converted to radians for the figure; index 1 is
    // the turn about y.
    EXPECT_FLOAT_EQ(match.fig(0, 10).facing(), 30.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(match.fig(1, 0).facing(), 45.0f * 0.017453292f);
    EXPECT_EQ(rotation_y(MatchState::model(1, 0)), 45.0f);
    EXPECT_EQ(match.the_ball().pos_z(), 3.5f);
    EXPECT_EQ(f32(ball_object + 4), 2.5f);
    EXPECT_EQ(u32(ball_object + 0x28), 0x4000u);
    // The kicker's marker is shown (flag clear), the goalkeeper's not (flag set).
    EXPECT_EQ(u32(kicker_marker + 0x28), 0u);
    EXPECT_EQ(u32(keeper_marker + 0x28), 0x4000u);
    const std::string kicker_block = std::to_string(int32_t(state_addr + 0x5C));
    const std::string keeper_block = std::to_string(int32_t(state_addr + 0x134));
    strings lines = take();
    // The sprite calls follow in the same log, so just the first two lines are compared.
    EXPECT_EQ(strings(lines.begin(), lines.begin() + 2), (strings{"pulse(" + kicker_block + ")", "pulse(" + keeper_block + ")"}));
    // The ball moving: no pulse for the kicker, its marker flagged; a caught ball stays with
    // the goalkeeper, whose model holds it.
    state().ball().flags() = shootout_ball::moving | shootout_ball::keeper_caught;
    // A position that must not reach the match ball: once caught, the ball keeps its earlier z of
    // 3.5.
    state().ball().position(2) = 99.0f;
    run(fn::place_shootout_figures, state_addr, 1u);
    EXPECT_EQ(take(), strings{"pulse(" + keeper_block + ")"}) << "mode 1 leaves the sprites";
    EXPECT_EQ(match.the_ball().pos_z(), 3.5f);
    EXPECT_EQ(u32(MatchState::model(1, 0) + 0x74) & 0x8, 0x8u);
    EXPECT_EQ(u32(kicker_marker + 0x28), 0u) << "markers only in sprite mode 0";
    run(fn::place_shootout_figures, state_addr, 0u);
    EXPECT_EQ(u32(kicker_marker + 0x28), 0x4000u);
    // Between kicks both markers lose the flag; markers that were never made are skipped.
    state().flags() = shootout_state::next_kick;
    // The ball's flags still say moving, which set the kicker's marker bit one run earlier; the
    // state flag for the next kick outweighs them.
    run(fn::place_shootout_figures, state_addr, 0u);
    EXPECT_EQ(u32(kicker_marker + 0x28), 0u);
    EXPECT_EQ(u32(keeper_marker + 0x28), 0u);
    // A sentinel that a write of the kicker's 4.0 would replace, showing that a null marker object
    // is skipped.
    put_f32(kicker_marker, -1.0f);
    kicker.marker_object() = 0u;
    keeper.marker_object() = 0u;
    run(fn::place_shootout_figures, state_addr, 0u);
    EXPECT_EQ(f32(kicker_marker), -1.0f);
}

} // namespace
} // namespace shootout_test
