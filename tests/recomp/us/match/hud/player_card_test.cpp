// The player card: the goal counts by period from the match's goal events, the own goal without
// counts, the season figure's digits, the match time's minutes, and the visibility callback by
// half of the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/competition.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;

constexpr uint32_t phase = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t period = us::ram::match_period.addr;
constexpr uint32_t hud_mode = us::match::ram::hud_mode.addr;
constexpr uint32_t own_goal = us::match::ram::own_goal_flag.addr;
constexpr uint32_t focus = us::match::ram::scene_focus_figure.addr;
constexpr uint32_t goal_clock = us::match::ram::goal_clock.addr;
constexpr uint32_t goals = us::ram::goal_records.addr;
// The address the create_screen_object stub returns; the own goal test expects to find it stored
// in panel_screen_objects.
constexpr uint32_t emblem_object = 0x80700000;
// Image number of the digit 0 on the card, so a 3 is image 316. The goal time uses a second set of
// digits that starts at 507.
constexpr int digits = 313;

class PlayerCard : public us_test::HudTest {
protected:
    PlayerCard() {
        log.add_all({{fn::setup_grid_meshes, "grid", 0},
                     {fn::reset_palette_slots, "palettes", 0},
                     {fn::raise_shared_flag_word, "flag", 0},
                     {fn::init_team_entry_element, "name", 2},
                     {fn::figure_marker_image, "marker", 0},
                     {fn::figure_palette_bank, "bank", 0},
                     {fn::figure_palette_code, "code", 0},
                     {fn::clear_flag_byte_80087ac1, "clear_flag", 0}});
        // Here the last value is what the stub returns, while in the list above it is the number
        // of arguments written to the log.
        log.add(fn::create_screen_object, "emblem", emblem_object);
        log.add(fn::get_comp_player_goals, "season", 0);
        put_u8(phase, 10);
        put_u8(hud_mode, 2);
        put_u32(focus, support::MatchState::figure(0, 3));
        // Figure 3 of side 0 is squad member 5.
        put_u16(support::MatchState::figure(0, 3) + 0xEC, 3);
        // Goal records name the scorer by squad member, so scorer 5 counts for the focus figure
        // through this byte, found at the index the figure holds at +0xEC.
        put_u8(support::MatchState::team(0) + 0x6DC + 3, 5);
    }
    // A record takes 8 bytes: the first has the period in its high nibble and the side in its low
    // one, the second has the scorer. A side 0 goal in period 2 is 0x20.
    void goal(uint32_t i, uint8_t period_side, uint8_t scorer) {
        put_u8(goals + 8 * i, period_side);
        put_u8(goals + 8 * i + 1, scorer);
    }
    // The two scores add up to the number of goal records a test writes, 3 + 1 for four goals;
    // keep them in step when adding a goal.
    void score(uint16_t side0, uint16_t side1) {
        put_u16(support::MatchState::team(0) + 0x0C, side0);
        put_u16(support::MatchState::team(1) + 0x0C, side1);
    }
    support::CallLog log;
};

TEST_F(PlayerCard, GoalCountsComeByPeriodFromTheGoalEvents) {
    struct card_case {
        uint8_t period;
        uint8_t periods[3];
        int first, second;
    };
    // In the last case the goals fall in periods 2, 5 and 3: the first count takes the 2, the
    // second takes both 3 and 5, giving images 314 and 315. The total stays 3, because the other
    // side's goal by its own member 5 must not count.
    for (const card_case& c : {card_case{1, {0, 0, 1}, 2, 1}, card_case{2, {2, 2, 3}, 2, 1}, card_case{3, {2, 5, 3}, 1, 2}}) {
        SCOPED_TRACE(int(c.period));
        clear_records();
        put_u8(period, c.period);
        score(3, 1);
        goal(0, static_cast<uint8_t>(c.periods[0] << 4), 5);
        goal(1, 0x01, 5); // the other side's goal by its own player 5
        goal(2, static_cast<uint8_t>(c.periods[1] << 4), 5);
        goal(3, static_cast<uint8_t>(c.periods[2] << 4), 5);
        run(fn::set_up_match_screen_sprites);
        EXPECT_EQ(u8(us::match::ram::hud_screen_step.addr), 8);
        EXPECT_EQ(image(7), digits + c.first);
        EXPECT_EQ(image(9), digits + c.second);
        EXPECT_EQ(image(11), digits + 3);
        EXPECT_FALSE(visible(6)) << "a count below 10 hides its tens";
        // The card is built 288 to the right of its resting place, so x is 559 here and becomes
        // 271 once the HUD mode 4 screen has slid it in.
        EXPECT_EQ(at(7).first, 288 + 271);
        EXPECT_EQ(image(3), c.period < 2 ? 285 : 309);
        EXPECT_EQ(tint(7), std::make_tuple(255, 255, 0));
    }
}

TEST_F(PlayerCard, AnOwnGoalShowsNoCountsAndTheTimeShowsMinutesModuloTen) {
    put_u8(own_goal, 1);
    score(1, 0);
    goal(0, 0x00, 5);
    // 10 minutes 5 seconds: the minutes digit stays a digit.
    put_u16(goal_clock, 605);
    run(fn::set_up_match_screen_sprites);
    EXPECT_EQ(image(0), -1);
    EXPECT_EQ(image(11), -1);
    EXPECT_EQ(image(15), 283);
    // 605 seconds split into 10 minutes and 05 seconds. The minutes show 10 modulo 10, image 507;
    // without the modulo the image would be 517, past the 9 at 516. The time starts 288 to the
    // left, the opposite side from the card.
    EXPECT_EQ(image(28), 507 + 0);
    EXPECT_EQ(image(30), 507 + 0);
    EXPECT_EQ(image(31), 507 + 5);
    EXPECT_EQ(at(28), std::make_pair(89 - 288, 25));
    EXPECT_EQ(u32(us::match::ram::panel_screen_objects.addr), emblem_object);
    EXPECT_FLOAT_EQ(f32(emblem_object + 0x0C), 0.012f);
}

// An event banner outside the goal phase shows the concerned figure: the focus word, which only
// the goal phase and an own goal read, may still be empty.
TEST_F(PlayerCard, AnEventBannerShowsTheConcernedFigureWithNoFocusFigure) {
    constexpr uint32_t concerned = us::match::ram::concerned_figure.addr;
    put_u8(phase, 6);
    put_u8(hud_mode, 4);
    put_u32(focus, 0);
    put_u32(concerned, support::MatchState::figure(1, 2));
    run(fn::set_up_match_screen_sprites);
    EXPECT_EQ(image(25), 568);
    EXPECT_EQ(image(20), 487); // the card of a side-1 figure
    EXPECT_EQ(image(15), 283);
}

TEST_F(PlayerCard, TheSeasonFigureTakesUpToThreeDigitsAndStopsAt999) {
    // A digit of -1 means that place is not used for the value.
    struct season_case {
        uint32_t value;
        int hundreds, tens, ones;
    };
    match.mode(6);
    score(0, 0);
    for (const season_case& c : {season_case{7, -1, -1, 7}, season_case{42, -1, 4, 2}, season_case{1234, 9, 9, 9}}) {
        SCOPED_TRACE(c.value);
        clear_records();
        // This stub takes over from the fixture's, which returns 0, for one pass of the loop. It
        // holds c by reference, so it must not outlive the pass.
        support::RoutineStub season{fn::get_comp_player_goals,
                                    [&c](uint8_t*, recomp_context* ctx) { ctx->r2 = static_cast<int32_t>(c.value); }};
        run(fn::set_up_match_screen_sprites);
        // The sprites change places with the length: up to two digits use 12 for tens and 13 for
        // ones, while three digits use 12, 13 and 23. So 42 gives images 317 and 315, and 1234 is
        // held at 999.
        if (c.hundreds < 0) {
            EXPECT_EQ(image(13), digits + c.ones);
            if (c.tens < 0) {
                EXPECT_FALSE(visible(12));
            } else {
                EXPECT_EQ(image(12), digits + c.tens);
            }
        } else {
            EXPECT_EQ(image(12), digits + c.hundreds);
            EXPECT_EQ(image(13), digits + c.tens);
            EXPECT_EQ(image(23), digits + c.ones);
            EXPECT_EQ(at(23).first, 288 + 279);
        }
    }
}

TEST_F(PlayerCard, TheHalfCallbackUsesTheTeamsSideWord) {
    const uint32_t object = 0x80700100;
    // Each pass starts with bit 0x4000 opposite to the expected result, so the routine has to set
    // it once and clear it once.
    for (const uint32_t side_word : {0u, 0x8u}) {
        put_u32(support::MatchState::team(1) + 0xEA8, side_word);
        put_u32(object + 0x28, side_word == 0 ? 0 : 0x4000);
        run(fn::toggle_object_by_team_half, 6, object, 128);
        EXPECT_EQ(u32(object + 0x28), side_word == 0 ? 0x4000u : 0u);
    }
    // Index below 6: side 0, whose word lacks 0x8 here.
    put_u32(support::MatchState::team(0) + 0xEA8, 0);
    run(fn::toggle_object_by_team_half, 5, object, 20);
    EXPECT_EQ(u32(object + 0x28), 0u);
}

TEST_F(PlayerCard, TheColourKeepsVisibilityAndPosition) {
    const us::sprite_record s = sprite(40);
    s.draw_state() = 0;
    s.x() = 12;
    // With all bits set beforehand, the result shows which ones the routine clears: the top byte
    // goes from 0xFF to 0x27, and the low 24 bits stay. Alpha is raised from 3 to 255.
    s.render_options() = 0xFFFFFFFF;
    s.alpha() = 3;
    run(fn::set_sprite_colour, 40, 1, 2, 3);
    EXPECT_EQ(tint(40), std::make_tuple(1, 2, 3));
    EXPECT_EQ(s.alpha(), 255);
    EXPECT_EQ(s.render_options(), 0x27FFFFFFu);
    EXPECT_EQ(s.draw_state(), 0);
    EXPECT_EQ(s.x(), 12);
}

TEST_F(PlayerCard, TheViewAfterAReplayPreparesHudMode4) {
    // This log stubs reset_palette_slots again, and its longer name is the one expected below in
    // place of the fixture's "palettes".
    support::CallLog calls;
    calls.add_all({{fn::set_base_lod_level, "lod", 1},
                   {fn::start_foul_scene, "prepare_event_figure_after_view", 0},
                   {fn::reset_camera_to_scene_spot, "freeze_camera_on_restart_spot", 0},
                   {fn::reset_palette_slots, "reset_palette_slots", 0},
                   {fn::reset_element_pool, "reset_element_pool", 0},
                   {fn::reset_all_sprites, "reset_all_sprites", 0},
                   {fn::set_image_descriptor_table, "set_game_state_word_8b54", 1}});
    // A step other than 0 shows that the set-up rewinds the screen, so that HUD mode 4 begins at
    // its first step.
    put_u8(us::match::ram::hud_screen_step.addr, 5);
    run(fn::start_after_replay_view);
    // Arguments are logged as signed decimals, so a RAM address with the top bit set appears as a
    // negative number. The order of the calls is checked too.
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"lod(0)", "prepare_event_figure_after_view",
                                                      "freeze_camera_on_restart_spot", "reset_palette_slots",
                                                      "reset_element_pool", "reset_all_sprites",
                                                      "set_game_state_word_8b54(-2144967020)"}));
    EXPECT_EQ(u8(hud_mode), 4);
    EXPECT_EQ(u8(us::match::ram::hud_screen_step.addr), 0);
    EXPECT_EQ(u8(us::match::ram::phase_camera_choice.addr), 1);
}

} // namespace
