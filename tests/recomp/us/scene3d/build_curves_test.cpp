/*
 * Runs the recompiled curve routines on small tables written into emulated memory and compares the
 * results with the same arithmetic done in C++. The fixture's constructor first writes three rows
 * of anchors, for the heights 150, 175 and 200, and the constants used between them. The helper
 * anchors() then gives the interpolated triple for a height, and the percent tests build their
 * expected values on that triple. Where a comparison is exact, the expected expression has to keep
 * its mix of float and double, since another order or precision can change the last bit.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "support/fatal.hpp"
#include "team_test.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t out = 0x80300000;
const float upper[3] = {60.5f, 80.25f, 99.0f};
const float middle[3] = {40.0f, 55.5f, 70.75f};
const float lower[3] = {20.125f, 30.0f, 45.5f};

class BuildCurves : public TeamTest {
protected:
    BuildCurves() {
        for (uint32_t j = 0; j < 3; j++) {
            put_f32(ram::anchor_row_upper + 4 * j, upper[j]);
            put_f32(ram::anchor_row_middle + 4 * j, middle[j]);
            put_f32(ram::anchor_row_lower + 4 * j, lower[j]);
        }
        put_f64(ram::curve_lower_anchor.addr, 150.0);
        put_f64(ram::curve_lower_slope.addr, 0.04);
        put_f64(ram::curve_upper_slope.addr, 0.02);
    }
    // The routine returns its three results through pointers, here to consecutive floats at out,
    // which are read back as one array.
    std::array<float, 3> anchors(float h) {
        run(fn::interpolate_anchor_rows, h, out, out + 4, out + 8);
        return {f32(out), f32(out + 4), f32(out + 8)};
    }
};

TEST_F(BuildCurves, AnchorsAtTheRowsAndBetweenThem) {
    EXPECT_EQ(anchors(175.0f), (std::array<float, 3>{middle[0], middle[1], middle[2]}));
    const auto top = anchors(200.0f);
    for (uint32_t j = 0; j < 3; j++) {
        // Not compared with upper[j] itself, because subtracting and adding back in float may
        // round.
        EXPECT_EQ(top[j], middle[j] + (upper[j] - middle[j]) * 1.0f) << "t is exactly 1 at 200";
    }
    const float t_up = (187.0f - 175.0f) * 0.04f;
    const auto mid_up = anchors(187.0f);
    // Below 175 the fraction is formed in double and then narrowed, while above 175 it stays in
    // float: 160 gives 0.4 and 187 gives 0.48.
    const float t_low = static_cast<float>((160.0 - 150.0) * 0.04);
    const auto mid_low = anchors(160.0f);
    const auto below = anchors(100.0f); // extrapolates below the lower anchor
    const float t_below = static_cast<float>((100.0 - 150.0) * 0.04);
    for (uint32_t j = 0; j < 3; j++) {
        EXPECT_EQ(mid_up[j], middle[j] + (upper[j] - middle[j]) * t_up);
        EXPECT_EQ(mid_low[j], lower[j] + (middle[j] - lower[j]) * t_low);
        EXPECT_EQ(below[j], lower[j] + (middle[j] - lower[j]) * t_below);
    }
}

TEST_F(BuildCurves, PercentToValueAndBack) {
    for (const float h : {150.0f, 163.5f, 175.0f, 190.0f, 200.0f}) {
        const auto a = anchors(h);
        EXPECT_EQ(run<float>(fn::map_percent_to_value, h, 0.0f), a[0]);
        EXPECT_EQ(run<float>(fn::map_percent_to_value, h, 50.0f), a[1]);
        // At height 175 the anchors are 40, 55.5 and 70.75, so 25 percent gives 47.75 and 75
        // percent gives 63.125.
        EXPECT_EQ(run<float>(fn::map_percent_to_value, h, 25.0f), a[0] + 25.0f * (a[1] - a[0]) * 0.02f);
        EXPECT_EQ(run<float>(fn::map_percent_to_value, h, 75.0f), static_cast<float>(a[1] + static_cast<double>(a[2] - a[1]) * 25.0 * 0.02));
        EXPECT_EQ(run<float>(fn::map_value_to_percent_b, h, a[1]), 50.0f);
        EXPECT_EQ(run<float>(fn::map_value_to_percent_b, h, a[0]), 0.0f);
        for (float p = 0.0f; p <= 100.0f; p += 2.5f) {
            const float v = run<float>(fn::map_percent_to_value, h, p);
            const float back = run<float>(fn::map_value_to_percent_b, h, v);
            EXPECT_NEAR(back, p, 8 * std::numeric_limits<float>::epsilon() * 100.0f) << "h " << h << " p " << p;
        }
    }
}

TEST_F(BuildCurves, EqualAnchorsDivideToInfinityWithoutATrap) {
    // At 175 the anchors are the middle row: make its three values equal.
    for (uint32_t j = 0; j < 3; j++) {
        put_f32(ram::anchor_row_middle + 4 * j, 55.5f);
    }
    // The divisor is zero, so the sign of the value minus 55.5 picks the infinity, and 55.5 itself
    // gives 0 / 0.
    EXPECT_EQ(run<float>(fn::map_value_to_percent_b, 175.0f, 80.0f), std::numeric_limits<float>::infinity());
    EXPECT_EQ(run<float>(fn::map_value_to_percent_b, 175.0f, 30.0f), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(run<float>(fn::map_value_to_percent_b, 175.0f, 55.5f)));
}

TEST_F(BuildCurves, HeightByteClasses) {
    constexpr uint32_t figure = 0x80300100;
    put_u32(figure + 0xB0, member(0, 3));
    // The class is x / 10 - 5 in whole numbers, capped at 4: 59 gives 5 - 5 = 0, and 100 would
    // give 5 but stays at 4.
    for (const auto& [x, cls] : {std::pair<uint8_t, int32_t>{0, -5}, {9, -5}, {10, -4}, {59, 0}, {99, 4}, {100, 4}, {255, 4}}) {
        put_u8(member(0, 3) + 0x2D, x);
        EXPECT_EQ(run<int32_t>(fn::get_player_byte2d_class, figure), cls) << int(x);
        EXPECT_EQ(static_cast<int64_t>(ctx.r3), cls) << "v1 holds the class too";
    }
    put_u32(figure + 0xB0, 0);
    EXPECT_FATAL(run(fn::get_player_byte2d_class, figure), 1, "get_player_byte2d_class");
}

} // namespace
