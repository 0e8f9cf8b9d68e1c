// Restart and help banners and the sliding panel, and the figure sprite codes.
#include <gtest/gtest.h>

#include "hud_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us::match::ram;
using support::MatchState;

// Draws the restart and help banners and the sliding panel in emulated memory and checks the
// sprites, state bytes and calls that result. Most tests write the phase, mode and flag words, run
// one routine, then read back images, tints and positions or a call log. The panel tests share a
// state byte and a signed offset: each call of the panel routine moves the offset by one step, and
// hiding the help banner is what starts the way out. The second fixture checks the image and
// palette numbers worked out from a figure's fields. The constructor names a figure of team 1 in
// the restart state, so the team bit has to be set on team 1.
class Banners : public us_test::HudTest {
protected:
    Banners() { put_u32(us::ram::restart_state_addr, MatchState::figure(1, 5)); }
    // Changes bit 0x80 alone and keeps the rest of team 1's word, since other code reads other
    // bits of it.
    void taker_team_flag(bool on) {
        const uint32_t word = MatchState::team(1) + 0xEA8;
        put_u32(word, on ? (u32(word) | 0x80) : (u32(word) & ~0x80u));
    }
};

TEST_F(Banners, RestartBannerByPhaseAndTeamBit) {
    struct Case {
        uint8_t phase, mode, variant;
        bool team_bit;
        std::vector<std::string> shown;
    };
    // Phases 2 and 5 are shown here with the team bit set, while phases 4, 6 and 7 show a banner
    // without it. The third number is 545 in the rows with the bit and 546 in those without,
    // except in mode 9, which gives 545 with the bit clear.
    const Case cases[] = {
        {2, 0, 0, true, {"banner(366,551,545)"}},
        {2, 0, 0, false, {}},
        {3, 0, 0, true, {}},
        {4, 0, 0, false, {"banner(357,550,546)"}},
        {5, 0, 0, true, {"banner(345,547,545)"}},
        {8, 0, 0, false, {}},
        {6, 0, 3, false, {"banner(348,548,546)"}},
        {7, 0, 4, false, {"banner(351,549,546)"}},
        {6, 9, 4, false, {"banner(553,556,545)"}},
        {0, 0, 0, true, {}},
    };
    support::CallLog log;
    // The drawing routine is replaced by a log entry holding its three arguments, so this test
    // covers only the choice of banner; the sprites are checked in the next test.
    log.add_with_args(fn::show_restart_banner, "banner", 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << int(c.phase));
        match.phase(c.phase);
        match.mode(c.mode);
        put_u8(0x800CAA80, c.variant);
        taker_team_flag(c.team_bit);
        run(fn::func_801E183C_ovl_289BA0);
        EXPECT_EQ(log.take(), c.shown);
    }
}

TEST_F(Banners, RestartBannerSprites) {
    // The first argument starts a run of three images: 345 gives 345, 346 and 347 on sprites 84,
    // 86 and 87. The second goes to sprite 89 and the third to sprite 85, while image 383 on
    // sprite 88 comes from no argument.
    run(fn::show_restart_banner, 345, 547, 545);
    struct Want {
        uint32_t n;
        int image;
        std::tuple<int, int, int> colour;
    };
    const Want want[] = {{84, 345, {0, 10, 120}}, {86, 346, {255, 200, 0}}, {87, 347, {0, 255, 255}},
                         {89, 547, {255, 255, 255}}, {88, 383, {0, 0, 0}}};
    for (const Want& w : want) {
        EXPECT_EQ(image(w.n), w.image) << w.n;
        EXPECT_EQ(tint(w.n), w.colour) << w.n;
        EXPECT_EQ(sprite(w.n).layer(), 9) << w.n;
        EXPECT_TRUE(visible(w.n));
    }
    EXPECT_EQ(image(85), 545);
    EXPECT_EQ(palette(85), std::make_pair(0, 14));
    EXPECT_EQ(sprite(84).alpha(), 150);
}

TEST_F(Banners, SlidingPanelTakesEightFramesInAndOut) {
    // The distance is shown digit by digit as image 373 + d: 307 gives 376, 373 and 380 on sprites
    // 49 to 51.
    put_u16(ram::attacked_goal_distance.addr, 307);
    put_u8(ram::sliding_panel_state.addr, 1);
    std::vector<int> offsets;
    // The first call places the panel at 128, the next eight take 16 off each time, and the tenth
    // shows that it rests at 0 in state 3.
    for (int i = 0; i < 10; i++) {
        run(fn::func_801E1CF8_ovl_289BA0);
        offsets.push_back(static_cast<int16_t>(u16(ram::sliding_panel_offset.addr)));
    }
    EXPECT_EQ(offsets, (std::vector<int>{128, 112, 96, 80, 64, 48, 32, 16, 0, 0}));
    EXPECT_EQ(u8(ram::sliding_panel_state.addr), 3);
    EXPECT_EQ(std::make_tuple(image(49), image(50), image(51)), std::make_tuple(376, 373, 380));
    EXPECT_EQ(at(49), std::make_pair(44, 57));
    EXPECT_EQ(at(46), std::make_pair(0, 0));
    // From state 3 this only sets state 4; the offset starts to move with the next call of the
    // panel routine.
    run(fn::hide_help_banner);
    EXPECT_EQ(u8(ram::sliding_panel_state.addr), 4);
    offsets.clear();
    for (int i = 0; i < 8; i++) {
        run(fn::func_801E1CF8_ovl_289BA0);
        offsets.push_back(static_cast<int16_t>(u16(ram::sliding_panel_offset.addr)));
        // The offset is subtracted from x, so the first step out moves sprite 46 from 0 to -16,
        // towards the left edge.
        if (i == 0) {
            EXPECT_EQ(at(46), std::make_pair(-16, 0));
            EXPECT_EQ(at(51), std::make_pair(48, 57));
        }
    }
    EXPECT_EQ(offsets, (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128}));
    EXPECT_EQ(u8(ram::sliding_panel_state.addr), 0);
    for (uint32_t n = 46; n <= 52; n++) {
        EXPECT_FALSE(visible(n)) << n;
    }
}

TEST_F(Banners, ASlidingPanelStatePastItsStepsEndsTheProgram) {
    // The tests above pass through states 0 to 4, so 5 is the first value beyond them.
    put_u8(ram::sliding_panel_state.addr, 5);
    EXPECT_FATAL(run(fn::func_801E1CF8_ovl_289BA0), 1, "func_801E1CF8_ovl_289BA0");
}

TEST_F(Banners, HideHelpBannerStartsTheSlideOutOnlyFromShown) {
    // State 3 is left out because it is the one that changes, to 4. The three sprites are those
    // the help banner draws, and they must be hidden whatever the panel is doing.
    for (const uint8_t state : {0, 1, 2, 4}) {
        put_u8(ram::sliding_panel_state.addr, state);
        for (const uint32_t n : {44u, 45u, 55u}) {
            sprite(n).draw_state() = 1;
        }
        run(fn::hide_help_banner);
        EXPECT_EQ(u8(ram::sliding_panel_state.addr), state);
        EXPECT_FALSE(visible(44) || visible(45) || visible(55));
    }
    // Still sliding in when the banner goes: the panel comes in and stays.
    put_u8(ram::sliding_panel_state.addr, 2);
    // An offset of 32 needs two steps of 16 to reach 0; the two further calls show that the
    // earlier hide request was not kept for later.
    put_u16(ram::sliding_panel_offset.addr, 32);
    run(fn::hide_help_banner);
    for (int i = 0; i < 4; i++) {
        run(fn::func_801E1CF8_ovl_289BA0);
    }
    EXPECT_EQ(u8(ram::sliding_panel_state.addr), 3);
    EXPECT_EQ(u16(ram::sliding_panel_offset.addr), 0);
}

// Mode 9 lifts the whole panel by 24: sprite 50 sits at 57 - 24 = 33. The drawing routine is
// called directly, so the state byte plays no part.
TEST_F(Banners, PracticePanelSitsHigher) {
    match.mode(9);
    put_u16(ram::sliding_panel_offset.addr, 0);
    run(fn::draw_sliding_panel);
    EXPECT_EQ(at(47), std::make_pair(0, -24));
    EXPECT_EQ(at(52), std::make_pair(0, -24));
    EXPECT_EQ(at(50), std::make_pair(51, 33));
}

TEST_F(Banners, HelpBannerForPhaseAndForAction) {
    support::CallLog log;
    log.add(fn::show_help_banner, "help");
    struct Case {
        uint8_t phase, hud_mode;
        bool team_bit, held;
        bool shown;
    };
    // Phase 2 depends on the team bit and phase 6 does not. Phase 6 is then repeated with HUD mode
    // 2 and with match flag 0x2, either of which is enough to keep the banner away.
    const Case cases[] = {{2, 0, true, false, true},  {2, 0, false, false, false}, {5, 0, true, false, true},
                          {8, 0, true, false, true},  {6, 0, false, false, true},  {6, 2, false, false, false},
                          {6, 0, false, true, false}, {4, 0, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.phase));
        match.phase(c.phase);
        put_u8(ram::hud_mode.addr, c.hud_mode);
        taker_team_flag(c.team_bit);
        put_u32(ram::match_state_flags.addr, c.held ? 0x2 : 0);
        run(fn::show_help_banner_for_phase);
        EXPECT_EQ(log.take().size(), c.shown ? 1u : 0u);
    }
    // The team at fault names the other team, whose index byte picks the figure.
    put_u32(ram::match_state_flags.addr, 0);
    put_u32(MatchState::ball + 0xA8, MatchState::team(0));
    put_u8(MatchState::team(1) + 0xE44, 7);
    const uint32_t f = MatchState::figure(1, 7);
    put_u16(f + 0xE2, 16);
    put_u16(f + 0xE6, 0x40);
    run(fn::show_help_banner_for_action);
    EXPECT_EQ(log.take().size(), 1u);
    // Nothing else has changed since the call that showed the banner, so this byte alone holds it
    // back.
    put_u8(0x800CAA7E, 1);
    run(fn::show_help_banner_for_action);
    EXPECT_EQ(log.take().size(), 0u);
    put_u8(0x800CAA7E, 0);
    // The byte above is cleared first so that the routine gets as far as looking up the figure;
    // index 40 then leads outside the match figures.
    put_u8(MatchState::team(1) + 0xE44, 40);
    EXPECT_FATAL(run(fn::show_help_banner_for_action), 1, "is not a match figure");
}

TEST_F(Banners, HelpBannerSprites) {
    run(fn::show_help_banner);
    EXPECT_EQ(std::make_tuple(image(44), image(45), image(55)), std::make_tuple(384, 385, 552));
    EXPECT_EQ(palette(44), std::make_pair(16, 177));
    EXPECT_EQ(tint(44), std::make_tuple(0, 0, 46));
    EXPECT_EQ(tint(45), std::make_tuple(0, 255, 255));
    EXPECT_EQ(tint(55), std::make_tuple(255, 255, 255));
}

class FigureSpriteCodes : public us_test::HudTest {};

TEST_F(FigureSpriteCodes, MarkerImageBySlotAndPlace) {
    struct Case {
        uint32_t k;
        uint16_t slot;
        uint8_t second_set;
        uint32_t image;
    };
    // In these rows the place is the slot up to 10, and from 11 on the figure's array index modulo
    // 11. It is added to 528 for the second set, otherwise to 517 for indices below 11 and 539
    // above. Index 27 with slot 11 gives 27 % 11 = 5, so 539 + 5 = 544.
    const Case cases[] = {{0, 0, 0, 517}, {0, 0, 1, 528}, {5, 10, 0, 527}, {12, 11, 0, 540},
                          {14, 12, 1, 531}, {11, 20, 0, 539}, {27, 11, 0, 544}, {3, 11, 0, 520}};
    for (const Case& c : cases) {
        const uint32_t f = us::ram::match_figures.address_of(c.k);
        const uint32_t set_byte = u32(f + 0xA8) + 0x08;
        // The set byte lies behind a pointer in the figure, not in the figure itself, so it is put
        // back before the next row.
        const uint8_t kept = u8(set_byte);
        put_u16(f + 0xEC, c.slot);
        put_u8(set_byte, c.second_set);
        EXPECT_EQ(run(fn::figure_marker_image, f), c.image) << c.k;
        put_u8(set_byte, kept);
    }
    EXPECT_EQ(run(fn::figure_marker_image, 0), 0u);
    // Off the pitch a figure outside the array has no place and no image.
    const uint32_t outside = 0x80400000;
    put_u16(outside + 0xEC, 11);
    EXPECT_EQ(run(fn::figure_marker_image, outside), 0u);
}

TEST_F(FigureSpriteCodes, PaletteBankAndCode) {
    support::RoutineStub code_a{fn::get_appearance_code_a};
    support::RoutineStub code_b{fn::get_appearance_code_b};
    code_a.returns(0x1234);
    code_b.returns(0x56);
    const uint32_t f = MatchState::figure(0, 3);
    const uint32_t p = u32(f + 0xB0);
    // The value 114 gives fixed results, 144 and 160, without asking either appearance routine;
    // the call count of one further down relies on that.
    put_u8(p + 0x34, 114);
    EXPECT_EQ(run(fn::figure_palette_bank, f), 144u);
    EXPECT_EQ(run(fn::figure_palette_code, f), 160u);
    put_u8(p + 0x34, 3);
    put_u8(p + 0x14, 255);
    // With 255 in byte 0x14 the code comes from the halfword: divide by 64, then by 22, keep the
    // low four bits and multiply by 16. For 64 * (22 * 20 + 5) that is 445, then 20, then 4, so
    // 64; a quotient of 16 wraps to 0.
    const std::pair<uint16_t, uint32_t> halfwords[] = {{64 * (22 * 3 + 1), 48}, {64, 0}, {64 * (22 * 16 + 1), 0},
                                                       {64 * (22 * 20 + 5), 64}};
    for (const auto& [h, code] : halfwords) {
        put_u16(p + 0x0A, h);
        EXPECT_EQ(run(fn::figure_palette_code, f), code) << h;
    }
    // Any other value tried in this byte, here 90, hands the choice to the appearance routines,
    // whose results are returned unchanged.
    put_u8(p + 0x14, 90);
    put_u8(p + 0x11, 0x2D);
    EXPECT_EQ(run(fn::figure_palette_bank, f), 0x1234u);
    EXPECT_EQ(run(fn::figure_palette_code, f), 0x56u);
    ASSERT_EQ(code_a.call_count(), 1u);
    EXPECT_EQ(code_a.calls()[0].arg(0), 90u);
    EXPECT_EQ(code_a.calls()[0].arg(1), 0x2Du);
    EXPECT_EQ(code_b.calls()[0].arg(0), 90u);
    for (const auto routine : {fn::figure_marker_image, fn::figure_palette_bank, fn::figure_palette_code}) {
        EXPECT_EQ(run(routine, 0), 0u);
    }
}

} // namespace
