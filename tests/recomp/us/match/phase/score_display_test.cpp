// The score-display sequence: the banner's slide, the player panel by shirt number and its kinds,
// the kind-12 start and its first-time cue, the final result's sprites, the result models, a
// stoppage run through the step table, and a step past the table.
#include "phase_test.hpp"
#include "support/fatal.hpp"
#include "synthetic_friendly_run.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "us_common/sections.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"

#include <algorithm>
#include <map>
#include <vector>

namespace {

namespace fn = us::match::fn;
namespace pa = us_test::phase_addr;
using Log = std::vector<std::string>;

constexpr uint32_t step = us::match::ram::score_display_step.addr;
constexpr uint32_t kind = us::match::ram::event_banner_code.addr;
constexpr uint32_t timer = us::match::ram::score_display_timer.addr;
constexpr uint32_t screen_mode = us::match::ram::hud_mode.addr;
constexpr uint32_t panel_active = 0x8026E010;
constexpr uint32_t step_table = us::match::ram::score_display_step_table.addr;
constexpr uint32_t kind_table = us::match::ram::score_display_kind_table.addr;
constexpr uint32_t first_kind12 = us::match::ram::outcome_cues_skipped.addr;
constexpr uint32_t countdown = us::match::ram::speed_accumulator.addr;

uint32_t sprite(uint32_t n) { return 0x8013EF5C + 60 * n; }

// A free kick's banner: its kind and the figure its event names (0: none).
struct free_kick_case {
    const char* what;
    uint8_t kind;
    uint32_t figure;
};

class ScoreDisplay : public us_test::PhaseTest {
protected:
    ScoreDisplay() {
        images.does([this](uint8_t*, recomp_context* ctx) {
            const uint32_t n = (static_cast<uint32_t>(ctx->r4) - sprite(0)) / 60;
            image_of[n] = static_cast<uint32_t>(ctx->r5) & 0xFFFF;
        });
    }
    int16_t x(uint32_t n) const { return static_cast<int16_t>(u16(sprite(n) + 0x20)); }
    int16_t y(uint32_t n) const { return static_cast<int16_t>(u16(sprite(n) + 0x24)); }
    bool shown(uint32_t n) const { return u8(sprite(n) + 0x04) != 0; }

    std::map<uint32_t, uint32_t> image_of;
    support::RoutineStub images{us::engine::fn::set_sprite_by_id};
    support::RoutineStub palette{us::gfx2d::fn::set_sprite_palette};
    support::RoutineStub fixed_palette{us::gfx2d::fn::point_sprite_palette_fixed};
    support::RoutineStub name_element{us::scene3d::fn::init_team_entry_element};
    support::RoutineStub name_image{fn::figure_marker_image};
    support::RoutineStub bank{fn::figure_palette_bank};
    support::RoutineStub code{fn::figure_palette_code};
};

TEST_F(ScoreDisplay, TheBannerSlidesFrom240To160InEightFrames) {
    put_u8(kind, 2);
    run(fn::show_event_banner);
    EXPECT_EQ(x(107), 240);
    EXPECT_EQ(y(107), 128);
    EXPECT_EQ(u8(sprite(107) + 0x11), 0u);
    put_u8(step, 2);
    for (int i = 1; i <= 8; i++) {
        run(fn::step_banner_slide_in);
        EXPECT_EQ(x(107), 240 - 10 * i);
        EXPECT_EQ(u8(sprite(107) + 0x11), 31 * i);
        EXPECT_EQ(u8(step), 2u);
    }
    run(fn::step_banner_slide_in);
    EXPECT_EQ(x(107), 160);
    EXPECT_EQ(u8(sprite(107) + 0x11), 255u);
    EXPECT_EQ(u16(timer), 40u);
    EXPECT_EQ(u8(step), 3u);
    EXPECT_FALSE(shown(108)) << "kind 2 shows no panel";
}

TEST_F(ScoreDisplay, ThePlayerPanelShowsTheShirtNumber) {
    struct shirt_case {
        uint16_t shirt;
        bool tens;
        int16_t units_x;
        uint32_t units_image;
    };
    const shirt_case cases[] = {{7, false, 394, 514}, {17, true, 401, 514}, {0x40 | 10, true, 401, 507}};
    for (const shirt_case& c : cases) {
        SCOPED_TRACE(c.shirt);
        fill_rdram(sprite(108), 0, 60 * 10);
        put_u32(us::match::ram::concerned_figure.addr, support::MatchState::figure(1, 4));
        put_u16(match.fig(1, 4).player() + 0x0A, c.shirt);
        put_u8(kind, 3);
        image_of.clear();
        run(fn::show_event_banner);
        EXPECT_EQ(u16(panel_active), 1u);
        EXPECT_EQ(image_of[108], 557u);
        EXPECT_EQ(image_of[114], 563u) << "side 1";
        EXPECT_EQ(shown(115), c.tens);
        if (c.tens) {
            EXPECT_EQ(image_of[115], 508u);
            EXPECT_EQ(x(115), 394);
        }
        EXPECT_EQ(image_of[116], c.units_image);
        EXPECT_EQ(x(116), c.units_x);
        EXPECT_EQ(y(116), 133);
        EXPECT_EQ(x(117), 344);
        EXPECT_EQ(x(110), 288);
    }
    ASSERT_EQ(name_element.call_count(), 3u);
    const support::RecordedCall& call = name_element.calls()[0];
    EXPECT_EQ(static_cast<uint32_t>(call.ctx.r4), 0x80167C0Cu);
    EXPECT_EQ(static_cast<uint32_t>(call.ctx.r5), 1u);
    EXPECT_EQ(static_cast<uint32_t>(call.ctx.r7), 432u);
}

TEST_F(ScoreDisplay, OnlyKinds0And3MoveThePanel) {
    for (uint8_t k : {0, 3, 5}) {
        SCOPED_TRACE(int{k});
        put_u8(kind, k);
        put_u16(sprite(108) + 0x20, 288);
        put_u16(panel_active, 1);
        run(fn::move_player_panel, 0u);
        EXPECT_EQ(x(108), k == 5 ? 288 : 256);
        run(fn::move_player_panel, 3u);
        EXPECT_EQ(u16(panel_active), k == 5 ? 1u : 0u);
    }
}

TEST_F(ScoreDisplay, Kind12StartsAtStep19AndItsCueComesOnce) {
    support::CallLog cues;
    cues.add_all({{fn::request_cue_if_allowed, "cue", 1},
                  {fn::submit_score_situation_cue, "score_cue", 0},
                  {fn::submit_period_end_cues, "period_cues", 0},
                  {fn::prepare_goal_score_sequence, "clean_up", 0},
                  {us::gfx2d::fn::run_computer_substitutions, "team_update", 0}});
    put_u8(kind_table + 7, 12);
    put_u8(kind_table + 11, 10);
    put_u8(first_kind12, 1);
    match.phase(7);
    for (int i = 0; i < 2; i++) {
        run(fn::choose_score_display_kind);
        run(fn::begin_score_display);
        EXPECT_EQ(u8(step), 19u);
        EXPECT_EQ(u8(screen_mode), 1u);
        EXPECT_EQ(u8(pa::display_idle), 0u);
    }
    EXPECT_EQ(cues.take(), (Log{"cue(" + std::to_string(static_cast<int32_t>(us::match::ram::goal_call_cue)) + ")",
                                "score_cue", "clean_up", "score_cue", "clean_up"}));
    match.phase(11);
    run(fn::choose_score_display_kind);
    EXPECT_EQ(u8(kind), 10u);
    EXPECT_EQ(cues.take(), (Log{"period_cues"}));
}

TEST_F(ScoreDisplay, TheFinalResult) {
    struct result_case {
        uint16_t g0, g1;
        int8_t choice;
        uint32_t image_108, image_111;
        int16_t x_111;
        bool tens;
        int16_t x_112;
    };
    const result_case cases[] = {
        {1, 1, 6, 454, 462, 402, false, 0},
        {2, 1, 6, 451, 462, 427, false, 0},
        {0, 1, 16, 454, 462, 406, true, 390},
        {3, 1, 16, 451, 462, 432, true, 416},
    };
    for (const result_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.g0 << "-" << c.g1 << " choice " << int{c.choice});
        goals(c.g0, c.g1);
        put_u8(us::frontend::ram::grid_choice.addr, static_cast<uint8_t>(c.choice));
        put_u8(sprite(112) + 0x04, 1);
        image_of.clear();
        run(fn::show_final_result);
        EXPECT_EQ(image_of[107], 465u);
        EXPECT_EQ(u8(sprite(107) + 0x11), 96u);
        EXPECT_EQ(image_of[108], c.image_108);
        EXPECT_EQ(x(108), 256);
        EXPECT_EQ(image_of[111], c.image_111);
        EXPECT_EQ(x(111), c.x_111);
        EXPECT_EQ(y(111), 107);
        EXPECT_EQ(shown(112), c.tens);
        if (c.tens) {
            EXPECT_EQ(image_of[112], 456u);
            EXPECT_EQ(x(112), c.x_112);
        }
        const bool l = c.g0 <= c.g1;
        EXPECT_EQ(u8(sprite(109) + 0x0E), l ? 0u : 152u);
        EXPECT_EQ(u8(sprite(109) + 0x0F), l ? 82u : 0u);
        EXPECT_EQ(u32(sprite(110) + 0x08) & 0xFE000000, 0x26000000u);
    }
}

TEST_F(ScoreDisplay, ResultModels) {
    support::RoutineStub model{us::scene3d::fn::place_model_with_resolution_step};
    struct model_case {
        recomp::fn_addr routine;
        uint16_t g0, g1, s0, s1;
        uint32_t side0_flags;
        uint8_t layout;
        uint32_t model;
    };
    const model_case cases[] = {
        {fn::place_result_model_by_goals, 1, 1, 0, 0, 0, 0, 6},
        {fn::place_result_model_by_goals, 0, 1, 0, 0, 0, 0, 5},
        {fn::place_result_model_by_goals, 2, 1, 0, 0, 0, 3, 0},
        {fn::place_result_model_by_goals, 0, 1, 0, 0, 0, 4, 4},
        {fn::place_result_model_by_goals, 2, 1, 0, 0, 0, 7, 3},
        {fn::place_result_model_by_side_flag, 0, 0, 0, 0, 0x1000, 0, 5},
        {fn::place_result_model_by_side_flag, 0, 0, 0, 0, 0x1000, 4, 4},
        {fn::place_result_model_by_side_flag, 0, 0, 0, 0, 0, 0, 0},
        {fn::place_result_model_by_side_flag, 0, 0, 0, 0, 0, 5, 3},
        {fn::place_result_model_by_second_score, 0, 0, 3, 4, 0, 0, 5},
        {fn::place_result_model_by_second_score, 0, 0, 4, 4, 0, 0, 0},
        {fn::place_result_model_by_second_score, 0, 0, 3, 4, 0, 4, 4},
        {fn::place_result_model_by_second_score, 0, 0, 5, 4, 0, 4, 3},
    };
    for (const model_case& c : cases) {
        goals(c.g0, c.g1);
        match.side(0).shootout_goals() = c.s0;
        match.side(1).shootout_goals() = c.s1;
        set_team_word(0, pa::side_flags, c.side0_flags | 0x1);
        put_u8(pa::layout, c.layout);
        put_u8(countdown, 0);
        const size_t before = model.call_count();
        run(c.routine);
        ASSERT_EQ(model.call_count(), before + 1);
        EXPECT_EQ(static_cast<uint32_t>(model.calls().back().ctx.r4), c.model)
            << c.g0 << "-" << c.g1 << " " << c.s0 << "-" << c.s1 << " layout " << int{c.layout};
        EXPECT_EQ(u8(countdown), 60u);
    }
}

TEST_F(ScoreDisplay, AStoppageRunsThroughTheStepTableBackToPlay) {
    // A throw-in of kind 2: wait, banner in, hold, banner out, decide.
    const recomp::fn_addr steps[] = {fn::step_wait_then_banner, fn::step_banner_slide_in, fn::step_wait,
                                     fn::step_banner_slide_out, fn::step_decide_after_event};
    for (uint32_t i = 0; i < 5; i++) {
        put_u32(step_table + 4 * i, steps[i].vram);
    }
    put_u32(step_table + 4 * 5, fn::step_set_idle.addr.vram);
    match.phase(2);
    put_u8(kind, 2);
    run(fn::func_80239EA4_ovl_4A9360);
    EXPECT_EQ(u16(timer), 24u);
    uint32_t frames = 0;
    while (u8(pa::display_idle) == 0 && frames < 300) {
        run(fn::run_score_display_frame);
        frames++;
    }
    // 24 waiting, 9 sliding in (8 moving, then the rest), 40 held, 13 sliding out (12 moving from
    // x 160 to 40, then the hiding frame), then the decision.
    EXPECT_EQ(frames, 24u + 9u + 40u + 13u + 1u);
    EXPECT_EQ(u8(screen_mode), 0u);
    EXPECT_FALSE(shown(107));
    EXPECT_EQ(u8(us::match::ram::start_lock.addr), 1u);
}

// A free kick (phase 6) restarts its banner and slides it out back to play, where the player card
// is built for the screen that follows; before any goal the card's figure word is still empty.
// The card is about the figure the banner's event names (the one its panel shows), written to the
// card's figure word; an event that names none gets no card. Either way the sequence runs to its
// end and hands the screen to the card's mode.
TEST_F(ScoreDisplay, AFreeKickBannerBeforeAnyGoalRunsBackToPlay) {
    constexpr uint32_t card_figure = us::match::ram::scene_focus_figure.addr,
                       event_figure = us::match::ram::concerned_figure.addr, emblem_object = 0x80700000;
    support::CallLog card;
    card.add_all(
        {{us::scene3d::fn::setup_grid_meshes, "grid", 0}, {us::gfx2d::fn::reset_palette_slots, "palettes", 0}});
    card.add(us::engine::fn::create_screen_object, "emblem", emblem_object);
    // Restart banner, slide in, hold, slide out back to play, end.
    const recomp::fn_addr steps[] = {fn::step_wait_then_restart_banner, fn::step_banner_slide_in, fn::step_wait,
                                     fn::step_banner_slide_out_to_play, fn::step_end_sequence};
    const free_kick_case cases[] = {{"the foul's banner names the offender", 0, support::MatchState::figure(1, 4)},
                                    {"an event that names no figure", 2, 0}};
    for (const free_kick_case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t i = 0; i < std::size(steps); i++) {
            put_u32(step_table + 4 * (5 + i), steps[i].vram);
        }
        fill_rdram(sprite(0), 0, 60 * 118);
        image_of.clear();
        match.phase(6);
        put_u8(kind_table + 6, c.kind);
        put_u32(card_figure, 0);
        put_u32(event_figure, c.figure);
        put_u8(us::match::ram::hud_screen_step.addr, 7); // where a goal's sequence leaves it
        put_u8(step, 5);
        put_u16(timer, 1);
        put_u8(pa::display_idle, 0);
        uint32_t frames = 0;
        while (u8(step) != 9 && frames < 300) {
            run(fn::run_score_display_frame);
            frames++;
        }
        ASSERT_EQ(u8(step), 9u) << "the sequence did not reach its end";
        EXPECT_EQ(u8(screen_mode), 4u);
        EXPECT_EQ(u8(us::match::ram::hud_screen_step.addr), 7u) << "the HUD screens' step is not the slide-out's";
        EXPECT_FALSE(shown(107)) << "the banner is hidden";
        EXPECT_EQ(u32(card_figure), c.figure);
        if (c.figure != 0) {
            // The card body of a side-1 figure, slid off screen, and the card keeps play waiting.
            EXPECT_EQ(image_of[15], 283u);
            EXPECT_EQ(image_of[20], 487u);
            EXPECT_EQ(x(15), 288);
            EXPECT_EQ(u8(pa::display_idle), 0u);
        } else {
            EXPECT_FALSE(shown(15)) << "no card";
            EXPECT_EQ(u8(pa::display_idle), 1u);
        }
    }
}

// The synthetic image's step table: a foul shown at a free kick near the goal (phase 6, bit 0x1 of
// the decision flags alone, or with 0x20 as a restart taker's second touch gives it) that asks for
// no replay decides, waits 20 frames, restarts its banner, slides it in, holds it and slides it
// out, panel and all, and the sequence ends back in play (screen mode 0) with the display idle:
// the screen after the replay viewer, which waits for a foul scene's referee's mark, is not
// entered, and no card is built for it.
TEST_F(ScoreDisplay, TheImagesStepsEndAFreeKicksRestartedBannerBackInPlay) {
    constexpr uint32_t decision_flags = 0x800C435A, event_figure = us::match::ram::concerned_figure.addr;
    constexpr uint32_t card_figure = us::match::ram::scene_focus_figure.addr,
                       hud_screen_step = us::match::ram::hud_screen_step.addr;
    for (uint32_t k = 0; k < synthetic_image::prematch::score_display_step_count; k++) {
        put_u32(synthetic_image::prematch::score_display_steps + 4 * k,
                synthetic_image::prematch::score_display_steps_in_order[k]->addr.vram);
    }
    const struct {
        const char* what;
        uint8_t kind;
        uint32_t figure;
        uint16_t flags;
    } cases[] = {{"a foul's banner whose panel names the offender", 0, support::MatchState::figure(1, 4), 0x1},
                 {"a second touch's banner with the panel", 0, support::MatchState::figure(1, 4), 0x21},
                 {"a banner without a panel", 2, 0, 0x1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill_rdram(sprite(0), 0, 60 * 118);
        image_of.clear();
        put_u8(panel_active, 0);
        match.phase(6);
        put_u8(kind_table + 6, c.kind);
        put_u32(card_figure, 0);
        put_u32(event_figure, c.figure);
        put_u8(hud_screen_step, 7);
        put_u16(decision_flags, c.flags);
        put_u8(screen_mode, 1);
        put_u8(step, 4);
        put_u8(pa::display_idle, 0);
        run(fn::run_score_display_frame);
        ASSERT_EQ(u8(step), 5u) << "the decision goes on to the restarted banner";
        EXPECT_EQ(u16(timer), 20u);
        uint32_t frames = 0;
        bool slid_in = false, panel_shown = false;
        while (u8(screen_mode) == 1 && frames < 400) {
            run(fn::run_score_display_frame);
            slid_in = slid_in || x(107) == 160;
            panel_shown = panel_shown || shown(108);
            frames++;
        }
        EXPECT_TRUE(slid_in) << "the restarted banner slid in";
        EXPECT_EQ(u8(screen_mode), 0u) << "the sequence ends back in play";
        EXPECT_EQ(u8(step), 9u);
        EXPECT_EQ(u8(pa::display_idle), 1u) << "the display is idle, so the free kick goes on";
        EXPECT_FALSE(shown(107)) << "the banner is hidden";
        EXPECT_EQ(panel_shown, c.figure != 0) << "the panel comes with a figure's banner only";
        EXPECT_FALSE(shown(108)) << "no panel is left";
        EXPECT_EQ(u32(card_figure), 0u) << "no card is built";
        EXPECT_EQ(u8(hud_screen_step), 7u);
    }
}

// The synthetic image's step table: a foul the referee holds for a word or books (bit 0x1 of the
// decision flags with 0x100 or 0x2) decides at step 4 to go to step 12 and keeps the screen's
// control locked, and step 12 switches the match into its automatic replay: the replay is what
// the flag its foul set asks for, and the screen after it is what clears that flag.
TEST_F(ScoreDisplay, TheImagesStepsSwitchAFoulHeldForTheRefereeIntoItsReplay) {
    constexpr uint32_t decision_flags = 0x800C435A;
    support::CallLog replay;
    replay.add(fn::start_replay_from_match, "replay", 0);
    for (uint32_t k = 0; k < synthetic_image::prematch::score_display_step_count; k++) {
        put_u32(synthetic_image::prematch::score_display_steps + 4 * k,
                synthetic_image::prematch::score_display_steps_in_order[k]->addr.vram);
    }
    for (const uint16_t held : {uint16_t{0x101}, uint16_t{0x3}}) {
        SCOPED_TRACE(held);
        match.phase(5);
        put_u16(decision_flags, held);
        put_u8(screen_mode, 1);
        put_u8(step, 4);
        put_u8(us::match::ram::start_lock.addr, 0);
        run(fn::run_score_display_frame);
        ASSERT_EQ(u8(step), 12u);
        EXPECT_EQ(u8(us::match::ram::start_lock.addr), 1u);
        EXPECT_EQ(replay.take(), Log{}) << "the decision itself starts no replay";
        run(fn::run_score_display_frame);
        EXPECT_EQ(replay.take(), Log{"replay"});
        EXPECT_EQ(u8(us::match::ram::start_lock.addr), 1u);
    }
}

// The synthetic image's step table as the screen after the replay viewer (HUD mode 4) runs it: that
// screen shows its banner, sets step 13 and goes on to slide the player card in once the step is
// 16, so steps 13 to 15 slide the banner in, hold it and slide it out back to play, which builds
// the card of the event's figure and keeps the screen in mode 4.
TEST_F(ScoreDisplay, TheImagesStepsRunTheBannerOfTheScreenAfterTheReplayViewer) {
    constexpr uint32_t card_figure = us::match::ram::scene_focus_figure.addr,
                       event_figure = us::match::ram::concerned_figure.addr, emblem_object = 0x80700000;
    support::CallLog card;
    card.add_all(
        {{us::scene3d::fn::setup_grid_meshes, "grid", 0}, {us::gfx2d::fn::reset_palette_slots, "palettes", 0}});
    card.add(us::engine::fn::create_screen_object, "emblem", emblem_object);
    for (uint32_t k = 0; k < synthetic_image::prematch::score_display_step_count; k++) {
        put_u32(synthetic_image::prematch::score_display_steps + 4 * k,
                synthetic_image::prematch::score_display_steps_in_order[k]->addr.vram);
    }
    fill_rdram(sprite(0), 0, 60 * 118);
    image_of.clear();
    put_u8(panel_active, 0);
    match.phase(6);
    put_u32(card_figure, 0);
    put_u32(event_figure, support::MatchState::figure(1, 4));
    put_u16(0x800C435A, 0);
    // As the screen leaves it: banner code 1 drawn, timer 1, mode 4, step 13.
    put_u8(kind, 1);
    run(fn::show_event_banner);
    put_u16(timer, 1);
    put_u8(screen_mode, 4);
    put_u8(step, 13);
    put_u8(pa::display_idle, 0);
    uint32_t frames = 0;
    bool slid_in = false;
    while (u8(step) != 16 && frames < 300) {
        run(fn::run_score_display_frame);
        slid_in = slid_in || x(107) == 160;
        frames++;
    }
    ASSERT_EQ(u8(step), 16u) << "the banner never handed back to the screen";
    EXPECT_TRUE(slid_in) << "the banner slid in";
    EXPECT_FALSE(shown(107)) << "the banner is hidden";
    EXPECT_EQ(u8(screen_mode), 4u);
    EXPECT_EQ(u32(card_figure), support::MatchState::figure(1, 4)) << "the card is about the event's figure";
    EXPECT_EQ(image_of[15], 283u) << "the card is built";
}

// The synthetic image's kind table and steps. Every stoppage, and the kick-off's start wait, sets
// the match state's banner bit, and only a sequence that starts clears it: the kick-off and each
// restart of a ball out of play or of an offside (phases 1 to 4 and 8) name a kind whose sequence
// starts, clears the bit and runs back to play without a panel, so the bit is clear again in open
// play and a foul's flag alone starts no banner there. The penalty's sequence (kind 4, which the
// match frame sets in phase 9) then ends with the display idle within the 80 frames after which
// the phase-9 camera switches the screen to its own mode.
TEST_F(ScoreDisplay, TheImagesKindsClearTheBannerBitAtEachRestartAndThePenaltysSequenceEndsBeforeItsCamera) {
    constexpr uint32_t decision_flags = 0x800C435A, banners_bit = 0x2000, phase9_camera_frames = 80;
    constexpr uint8_t penalty_phase = 9, penalty_kind = 4;
    support::RoutineStub team_records{us::gfx2d::fn::run_computer_substitutions};
    {
        // The image's copy of the section that holds the sequence: its kind table by play phase.
        const std::vector<uint8_t> rom = synthetic_image::release_a().build();
        const uint32_t code = fn::choose_score_display_kind.addr.vram;
        const auto home = std::find_if(us::sections.begin(), us::sections.end(),
                                       [&](const us::section_row& s) { return s.holds(code); });
        ASSERT_NE(home, us::sections.end());
        ASSERT_TRUE(kind_table >= home->vram && kind_table + 18 <= home->bss);
        for (uint32_t p = 0; p < 18; p++) {
            put_u8(kind_table + p, rom.at(home->rom_start + (kind_table - home->vram) + p));
        }
    }
    for (uint32_t k = 0; k < synthetic_image::prematch::score_display_step_count; k++) {
        put_u32(synthetic_image::prematch::score_display_steps + 4 * k,
                synthetic_image::prematch::score_display_steps_in_order[k]->addr.vram);
    }
    const auto run_to_idle = [&] {
        uint32_t frames = 0;
        while (u8(pa::display_idle) == 0 && frames < 400) {
            run(fn::run_score_display_frame);
            frames++;
        }
        return frames;
    };
    put_u16(decision_flags, 0);
    for (const uint8_t phase : {1, 2, 3, 4, 8}) {
        SCOPED_TRACE(phase);
        fill_rdram(sprite(0), 0, 60 * 118);
        put_u8(panel_active, 0);
        match.phase(phase);
        put_u32(pa::state_flags, u32(pa::state_flags) | banners_bit);
        put_u8(screen_mode, 0);
        run(fn::choose_score_display_kind);
        ASSERT_NE(u8(kind), 0u) << "the restart names no sequence, so the banner bit stays set into open play";
        run(fn::begin_score_display);
        EXPECT_EQ(u32(pa::state_flags) & banners_bit, 0u);
        const uint32_t frames = run_to_idle();
        EXPECT_EQ(frames, 24u + 9u + 40u + 13u + 1u);
        EXPECT_EQ(u8(screen_mode), 0u) << "back to play";
        EXPECT_FALSE(shown(108)) << "no panel";
        EXPECT_EQ(u16(panel_active), 0u);
    }
    // The penalty: a foul given (bit 0x1) without a word from the referee.
    fill_rdram(sprite(0), 0, 60 * 118);
    match.phase(penalty_phase);
    put_u16(decision_flags, 0x1);
    put_u8(kind, penalty_kind);
    run(fn::begin_score_display);
    const uint32_t frames = run_to_idle();
    EXPECT_EQ(frames, 8u + 9u + 40u + 13u + 1u);
    EXPECT_LT(frames, phase9_camera_frames);
    EXPECT_EQ(u8(screen_mode), 0u);
    EXPECT_EQ(u16(panel_active), 0u);
}

TEST_F(ScoreDisplay, AStepPastTheTableIsFatal) {
    put_u8(step, 20);
    EXPECT_FATAL(run(fn::run_score_display_step), 1, "run_score_display_step");
}

} // namespace
