// The ball's speed through space from its horizontal speed and its vertical velocity.
#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;

class BallSpeed : public us_test::MatchTest {};

TEST_F(BallSpeed, IsTheLengthOfTheHorizontalSpeedAndTheVerticalVelocity) {
    struct Row {
        float horizontal, vertical, speed;
    } rows[] = {
        {0.0f, 0.0f, 0.0f},     // at rest
        {7.5f, 0.0f, 7.5f},     // rolling
        {0.0f, -2.25f, 2.25f},  // dropping straight down
        {0.0f, 6.0f, 6.0f},     // rising straight up
        {3.0f, 4.0f, 5.0f},     // a 3-4-5 triangle
        {3.0f, -4.0f, 5.0f},    // falling on the same triangle
        {12.0f, 16.0f, 20.0f},  // the triangle scaled
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.horizontal << ", " << row.vertical);
        put_f32(us::ram::ball_addr + 0x10, row.horizontal);
        put_f32(us::ram::ball_addr + 0x18, row.vertical);
        EXPECT_EQ(run<float>(fn::get_ball_speed), row.speed);
    }
}

// The routine stands in the control-switching overlay and answers only while it is loaded.
TEST_F(BallSpeed, IsCallableAtItsGameAddressInSection23) {
    EXPECT_TRUE(us::section(23).holds(fn::get_ball_speed.addr.vram));
    EXPECT_TRUE(us_test::callable(fn::get_ball_speed));
    recomp::init_overlays();
    EXPECT_FALSE(us_test::callable(fn::get_ball_speed));
}

} // namespace
