// The strikes' flight planner tables in the live match world: a strike the planner sends with one
// of the tables' packed kicks leaves the striker's foot rising and travels, with every match
// routine live on the synthetic image's data (the tables lie in the ball-action sub-module's).
#include <cmath>

#include <gtest/gtest.h>

#include "../live_match_world.hpp"
#include "support/fatal.hpp"
#include "support/live_match.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/teams.hpp"

namespace {

namespace ram = us_test::ram;

// The holder's action while he keeps the ball standing; the ball's state of a flight.
constexpr uint16_t holding_action = 5, ball_in_flight = 2;

class StrikeFlightLive : public us_test::LiveMatchWorld {
protected:
    StrikeFlightLive() { install_rom_with_main_segment(); }
    static constexpr uint32_t warm_up_frames = 300;
};

// Side 0's figure under the first pad stands with the ball at his feet in his own half and
// strikes it with no request: the planner clears it with the clearance table's last kick (index
// 12), and a clearance has a speed and an elevation, so the ball goes up and away from him. With
// the tables left zero the ball was launched at speed 0 and stayed at his feet.
TEST_F(StrikeFlightLive, AClearanceFromTheOwnHalfLeavesTheFootRisingAndTravels) {
    constexpr float ball_ahead = 5.0f, least_distance = 30.0f;
    constexpr uint32_t flight_frames = 15;
    support::FatalThrowScope fatal;
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::match_figure striker(rdram, us::ram::match_figures.address_of(support::LiveMatch::human_slot), "test");
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(play_script_into_open_play(warm_up_frames, n));
    leave_pads_alone();

    // His own half is the one the own-half test names: -z or +z by the side his team attacks.
    float z = -200.0f;
    hold_ball_standing(striker, z, ball_ahead, holding_action);
    if (run(us::match::fn::is_in_own_half, striker.addr()) == 0) {
        z = 200.0f;
        hold_ball_standing(striker, z, ball_ahead, holding_action);
    }
    ASSERT_EQ(run(us::match::fn::is_in_own_half, striker.addr()), 1u);
    striker.button_events() = 0;
    ball.request_figure() = 0;
    const float start_z = ball.pos_z(), start_x = ball.pos_x();
    // The power strike's tables, as it passes them; a clearance reads no polar steps (none given).
    run(us::match::fn::plan_strike_flight, striker.addr(), striker.facing().get(), 0u,
        uint32_t{us::match::ram::power_strike_table}, uint32_t{us::match::ram::clearance_strike_table}, 0u);
    EXPECT_EQ(ball.state(), ball_in_flight);
    EXPECT_GT(ball.vel_y(), 0.0f) << "the clearance left the ground flat";
    EXPECT_GT(ball.speed(), 1.0f) << "the clearance left at speed " << ball.speed().get();
    for (uint32_t k = 0; k < flight_frames; k++, n++) {
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
    }
    const float travelled = std::hypot(ball.pos_z() - start_z, ball.pos_x() - start_x);
    EXPECT_GT(travelled, least_distance) << "the cleared ball went only " << travelled << " in " << flight_frames
                                         << " frames";
}

} // namespace
