// Team panels: both score plates over 0-99, which team each plate shows, and the team
// indicator by its mode and number.
#include <gtest/gtest.h>

#include "hud_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us::match::ram;
using support::MatchState;

class TeamPanels : public us_test::HudTest {
protected:
    // Changes bit 0 alone and keeps the rest of the word, which holds other flags of the side. The
    // bit set means attacking towards plus z.
    void set_direction(uint32_t side, bool plus_z) {
        const uint32_t word = MatchState::team(side) + 0xEA8;
        put_u32(word, (u32(word) & ~1u) | (plus_z ? 1u : 0u));
    }
};

TEST_F(TeamPanels, BothPlatesShowEveryScoreUpTo99) {
    const uint32_t reference = sprite_addr(30);
    // The digits are placed relative to this sprite: from (10, 5), the left tens digit at (60, 25)
    // is 50 across and 20 down.
    sprite(30).x() = 10;
    sprite(30).y() = 5;
    for (uint16_t n = 0; n < 100; n++) {
        SCOPED_TRACE(n);
        // Removes the digits of the score before, so a sprite that is not drawn this time reads as
        // image -1.
        clear_records();
        run(fn::show_left_score, n, reference);
        run(fn::show_right_score, n, reference);
        if (n >= 10) {
            // Digit images start at 507, so 47 shows 511 and 514.
            EXPECT_EQ(image(31), 507 + n / 10);
            EXPECT_EQ(at(31), std::make_pair(60, 25));
            EXPECT_EQ(image(33), 507 + n / 10);
            EXPECT_EQ(at(33), std::make_pair(79, 25));
            EXPECT_EQ(image(34), 507 + n % 10);
            EXPECT_EQ(at(34), std::make_pair(85, 25));
        } else {
            EXPECT_EQ(image(31), -1);
            EXPECT_EQ(image(33), -1);
            EXPECT_EQ(image(34), 507 + n);
            // A one-digit score on the right plate moves into the tens place, x 79 instead of 85.
            // On the left plate the units digit stays at 66 and the tens place is left empty.
            EXPECT_EQ(at(34), std::make_pair(79, 25));
        }
        EXPECT_EQ(image(32), 507 + n % 10);
        EXPECT_EQ(at(32), std::make_pair(66, 25));
        EXPECT_EQ(tint(32), std::make_tuple(255, 255, 255));
    }
}

TEST_F(TeamPanels, TheTeamAttackingMinusZIsOnTheLeftPlate) {
    put_u16(MatchState::team(0) + 0x0C, 3);
    put_u16(MatchState::team(1) + 0x0C, 12);
    for (const bool team0_plus_z : {true, false}) {
        SCOPED_TRACE(team0_plus_z);
        set_direction(0, team0_plus_z);
        // The two sides always get opposite directions, so each plate has one team to show.
        set_direction(1, !team0_plus_z);
        run(fn::draw_score_panel);
        // With team 0 attacking plus z, team 1's 12 is on the left and team 0's 3 on the right;
        // the second pass swaps them.
        const int left = team0_plus_z ? 12 : 3, right = team0_plus_z ? 3 : 12;
        EXPECT_EQ(image(32), 507 + left % 10);
        // A two-digit score is recognised by its tens digit in sprite 33, a one-digit score by
        // sprite 34: 12 gives image 508 in 33, 3 gives image 510 in 34.
        EXPECT_EQ(image(right >= 10 ? 33 : 34), 507 + (right >= 10 ? right / 10 : right));
        EXPECT_EQ(image(30), 67);
        EXPECT_EQ(sprite(30).alpha(), 128);
        EXPECT_NE(sprite(30).render_options() & 0x4000000, 0u);
        EXPECT_EQ(image(35), 78);
    }
}

TEST_F(TeamPanels, IndicatorByModeAndNumber) {
    for (uint32_t i = 0; i < 44; i++) {
        // Two blocks of 22 images, one per direction, numbered so that an image tells its table
        // entry.
        put_u16(ram::team_indicator_images.addr + 2 * i, static_cast<uint16_t>(1000 + i));
    }
    struct Case {
        uint8_t mode, number;
        int entry; // -1: none shown
    };
    // Mode 0 picks the entry equal to the number, mode 1 picks entry 0, and mode 2 shows nothing.
    // Numbers 0 and 21 are just outside the accepted range of 1 to 20.
    const Case cases[] = {{0, 0, -1}, {0, 1, 1},  {0, 20, 20}, {0, 21, -1}, {1, 0, -1}, {1, 1, 0},
                          {1, 20, 0}, {1, 21, -1}, {2, 0, -1}, {2, 1, -1}, {2, 20, -1}, {2, 21, -1}};
    for (const uint32_t d : {0u, 1u}) {
        // Each direction owns three sprites in a row: two label sprites, then the picture, so
        // 24-26 and 27-29.
        const uint32_t picture = d == 0 ? 26 : 29, label = d == 0 ? 24 : 27;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "direction " << d << " mode " << int(c.mode) << " number " << int(c.number));
            put_u8(MatchState::team(1) + 0x03, c.number);
            put_u8(MatchState::team(1) + 0xE02, c.mode);
            for (uint32_t n = 24; n <= 29; n++) {
                // Puts the six sprites in the same state before each case, so a result cannot be
                // left over from the case before.
                sprite(n).draw_state() = 1;
            }
            clear_records();
            run(fn::show_team_indicator, 1, d);
            EXPECT_EQ(visible(picture), c.entry >= 0);
            EXPECT_EQ(visible(label), c.entry >= 0);
            EXPECT_EQ(visible(label + 1), c.entry >= 0);
            if (c.entry >= 0) {
                // For direction 1, mode 0 and number 20 this is 1000 + 22 + 20 = 1042.
                EXPECT_EQ(image(picture), 1000 + 22 * static_cast<int>(d) + c.entry);
                EXPECT_EQ(at(picture), std::make_pair(d == 0 ? 33 : 230, 185));
                EXPECT_EQ(image(label), d == 0 ? 68 : 70);
                EXPECT_EQ(tint(label), std::make_tuple(230, 5, 10));
                EXPECT_EQ(image(label + 1), d == 0 ? 69 : 71);
                EXPECT_EQ(tint(label + 1), std::make_tuple(0, 0, 0));
            }
        }
    }
}

TEST_F(TeamPanels, EmblemPaletteFollowsTheDirection) {
    for (const bool plus_z : {false, true}) {
        set_direction(0, plus_z);
        sprite(1).x() = 7;
        run(fn::show_team_emblem_sprites, sprite_addr(1), sprite_addr(3), sprite_addr(5), 0);
        // Only the first sprite's palette depends on the direction; the second keeps 14 both ways.
        EXPECT_EQ(palette(1), std::make_pair(0, plus_z ? 3 : 1));
        EXPECT_EQ(std::make_tuple(image(1), image(3), image(5)), std::make_tuple(4, 6, 8));
        EXPECT_EQ(sprite(1).alpha(), 160);
        EXPECT_EQ(palette(3), std::make_pair(0, 14));
        EXPECT_TRUE(visible(5));
    }
}

} // namespace
