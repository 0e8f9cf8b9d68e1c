// Controlled-player panels: the controller each team's panel follows, the shirt number and
// condition pictures, and the reduced panels of the practice modes.
#include <gtest/gtest.h>

#include "hud_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us::match::ram;
using support::MatchState;

class PlayerPanels : public us_test::HudTest {
protected:
    // Control record k drives figure (k % 2, 2 + k), placed `distance` from the ball.
    void controller_at(uint32_t k, float distance) {
        // Even records go to side 0 and odd ones to side 1, so records 0 to 3 drive figures (0,2),
        // (1,3), (0,4) and (1,5).
        match.human(k % 2, 2 + k, k);
        // The factors 0.6 and 0.8 make a right triangle whose long side is the distance: 50
        // becomes the offsets 30 and 40.
        match.place(k % 2, 2 + k, 0.6f * distance, 0.8f * distance);
    }
    uint8_t chosen(uint32_t team) const { return u8(ram::panel_controllers.addr + team); }
};

TEST_F(PlayerPanels, ControllerChoiceByConfiguration) {
    struct Case {
        uint8_t configuration;
        int team0_equal, team1_equal;   // all four controllers at one distance
        int team0_nearest, team1_nearest; // controller 0 farthest, then 3, 2, 1 nearest
    };
    // When distances tie, the later record wins: configuration 3 gives team 0 record 3 at equal
    // distances, but record 1 once that is nearest at 10. Configuration 6 lets team 1 move from 3
    // to 1 in the same way, while team 0 stays with 2. A result of 4 names none of the four
    // records placed here.
    const Case cases[] = {
        {0, 0, 4, 0, 4}, {1, 1, 4, 1, 4}, {2, 2, 4, 1, 4}, {3, 3, 4, 1, 4}, {4, 0, 1, 0, 1},
        {5, 2, 1, 2, 1}, {6, 2, 3, 2, 1}, {7, 3, 1, 2, 1}, {8, 0, 4, 0, 4}, {9, 7, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.configuration));
        put_u8(ram::control_layout.addr, c.configuration);
        for (const bool equal : {true, false}) {
            const float distances[4] = {equal ? 50.0f : 90.0f, equal ? 50.0f : 10.0f, equal ? 50.0f : 20.0f,
                                        equal ? 50.0f : 30.0f};
            for (uint32_t k = 0; k < 4; k++) {
                controller_at(k, distances[k]);
            }
            // No configuration in the table picks 7, so finding it afterwards, as in configuration
            // 9, means the routines left the bytes alone.
            put_u8(ram::panel_controllers.addr, 7);
            put_u8(ram::panel_controllers.addr + 1, 7);
            run(fn::func_801E0D3C_ovl_289BA0);
            run(fn::func_801E0FCC_ovl_289BA0);
            EXPECT_EQ(chosen(0), equal ? c.team0_equal : c.team0_nearest) << "equal " << equal;
            EXPECT_EQ(chosen(1), equal ? c.team1_equal : c.team1_nearest) << "equal " << equal;
        }
    }
}

TEST_F(PlayerPanels, DistanceIsInTheGroundPlane) {
    match.human(0, 4, 2);
    match.place(0, 4, 3.0f, 4.0f);
    // Raising the ball must not matter: with the height counted the distance would be about 50.2
    // instead of 5. The routine both returns the distance and leaves it in panel_ball_distance.
    put_f32(MatchState::ball + 0x04, 50.0f);
    EXPECT_FLOAT_EQ(run<float>(fn::controlled_figure_ball_distance, 2), 5.0f);
    EXPECT_FLOAT_EQ(f32(ram::panel_ball_distance.addr), 5.0f);
}

TEST_F(PlayerPanels, ShirtNumbersAndConditions) {
    struct Number {
        uint32_t side;
        uint8_t n;
        int tens_sprite, tens_image, tens_x, ones_sprite, ones_image, ones_x;
    };
    // Digit images are 507 plus the digit, so 9 is 516 and 10 is 508 then 507. A single digit sits
    // between the two places of a pair, at 57 against 54 and 60. A tens image of -1 means the
    // sprite must be hidden, and its x is not checked.
    const Number numbers[] = {
        {0, 9, 11, -1, 0, 12, 516, 57},
        {0, 10, 11, 508, 54, 12, 507, 60},
        {1, 9, 13, -1, 0, 14, 516, 256},
        {1, 10, 13, 508, 252, 14, 507, 259},
    };
    for (const Number& c : numbers) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " number " << int(c.n));
        clear_records();
        // The tens sprite starts out shown, so a number below 10 has to hide it rather than just
        // leave it untouched.
        sprite(c.tens_sprite).draw_state() = 1;
        run(fn::show_panel_number, c.side, c.n);
        EXPECT_EQ(visible(c.tens_sprite), c.tens_image >= 0);
        if (c.tens_image >= 0) {
            EXPECT_EQ(image(c.tens_sprite), c.tens_image);
            EXPECT_EQ(at(c.tens_sprite), std::make_pair(c.tens_x, 198));
        }
        EXPECT_EQ(image(c.ones_sprite), c.ones_image);
        EXPECT_EQ(at(c.ones_sprite), std::make_pair(c.ones_x, 198));
        EXPECT_EQ(tint(c.ones_sprite), std::make_tuple(0, 0, 0));
    }
    // The values sit on both sides of the two limits: up to 33 gives picture 11, 34 to 66 gives
    // 10, and from 67 on it is 12.
    const std::pair<uint8_t, int> conditions[] = {{33, 11}, {34, 10}, {66, 10}, {67, 12}};
    for (const auto& [value, picture] : conditions) {
        run(fn::show_panel_condition, 1, value);
        EXPECT_EQ(image(21), picture) << int(value);
        EXPECT_EQ(at(21), std::make_pair(267, 203));
    }
}

TEST_F(PlayerPanels, PracticeModesShowReducedPanels) {
    struct Case {
        uint8_t mode;
        bool full_flag;
        std::vector<std::string> calls;
    };
    // Mode 0 draws the full panel without the flag. In modes 4 and 9 the flag decides: with it
    // mode 4 draws the full panel and mode 9 just name and condition, without it both show the
    // placeholder.
    const Case cases[] = {
        {0, false, {"number(1,8)", "name(1)", "role(1,2)", "position(1,1)", "condition(1,40)"}},
        {4, true, {"number(1,8)", "name(1)", "role(1,2)", "position(1,1)", "condition(1,40)"}},
        {4, false, {"reset(1)", "placeholder(224,210,11)"}},
        {9, true, {"reset(1)", "name(1)", "condition(1,40)"}},
        {9, false, {"reset(1)", "placeholder(224,210,11)"}},
    };
    const uint32_t member = u32(MatchState::figure(0, 0) + 0xB0);
    // Of 0xC8 just the 8 may reach the shirt number; the two top bits do not belong to it.
    put_u8(member + 0x0B, 0xC8);
    put_u8(member + 0x2A, 40);
    put_u8(member + 0x3A, 0x6);
    put_u8(u32(MatchState::figure(0, 0) + 0xAC) + 4, 0x5);
    match.human(0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " flag " << c.full_flag);
        support::CallLog log;
        log.add_with_args(fn::show_panel_number, "number", 2);
        log.add_with_args(fn::show_panel_name, "name", 1);
        log.add_with_args(fn::show_panel_role_marker, "role", 2);
        log.add_with_args(fn::show_panel_position, "position", 2);
        log.add_with_args(fn::show_panel_condition, "condition", 2);
        log.add_with_args(fn::reset_player_panel_sprites, "reset", 1);
        // The element and the image are checked inside the stub, so the noted text needs to carry
        // no more than position and layer.
        log.add(fn::init_element_with_image, "placeholder").does([&](uint8_t* mem, recomp_context* ctx) {
            const auto [e, x, y, layer, image] = recomp::read_args<uint32_t, int32_t, int32_t, uint32_t, uint32_t>(mem, ctx);
            EXPECT_EQ(e, us::ram::element_pool.address_of(1));
            EXPECT_EQ(image, ram::panel_placeholder_image);
            log.note("placeholder(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(layer) + ")");
        });
        match.mode(c.mode);
        // Bit 0 is set in team 0's word, and the expected calls address panel 1. Bit 0x80 is the
        // flag that the cases switch.
        put_u32(MatchState::team(0) + 0xEA8, 1 | (c.full_flag ? 0x80 : 0));
        // Under layout 0 team 0 follows control record 0, which drives figure (0,0), the one whose
        // member data was filled in above.
        put_u8(ram::control_layout.addr, 0);
        run(fn::draw_team0_player_panel);
        EXPECT_EQ(log.take(), c.calls);
        // Five calls mark the full panel, the form in which the test also expects the shirt number
        // to be stored for the team.
        if (c.calls.size() == 5) {
            EXPECT_EQ(u8(ram::panel_shirt_numbers.addr), 8);
        }
    }
}

TEST_F(PlayerPanels, ABadControllerByteEndsTheProgram) {
    // Layout 9 leaves the controller bytes as they are, so the bad value written next reaches the
    // drawing routine instead of being replaced by a fresh choice.
    put_u8(ram::control_layout.addr, 9);
    put_u8(ram::panel_controllers.addr + 1, 16);
    EXPECT_FATAL(run(fn::draw_team1_player_panel), 1, "draw_team1_player_panel");
    put_u8(ram::panel_controllers.addr + 1, 3);
    // The controller byte is now in range, but its record points 4 bytes into a figure, and a
    // pointer that is not the start of a figure must be refused as well.
    put_u32(MatchState::control(3) + 0x38, MatchState::figure(0, 0) + 4);
    EXPECT_FATAL(run(fn::draw_team1_player_panel), 1, "is not a match figure");
}

} // namespace
