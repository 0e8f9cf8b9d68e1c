// The goal score sequence frame by frame: the length of each step, the plates before and after
// the flip, the scorer's details, the reaction model's conditions and the player card's slide.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hud_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/competition.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

// Runs the goal sequence one frame per call and checks how long each step lasts, what the sprites
// show and which neighbours are called. A step byte selects the step and a timer byte counts its
// frames, so a test can enter anywhere by writing both. The ready byte reports that the display
// has finished, and a separate timer runs the reaction model. Neighbouring routines are replaced
// by entries in one ordered log, which has to be emptied before a stretch whose calls are
// compared. The score panel and the scorer's details are also drawn by direct calls, without
// stepping the sequence.
constexpr uint32_t step_byte = us::match::ram::hud_screen_step.addr;
constexpr uint32_t timer_byte = us::match::ram::hud_step_timer.addr;
constexpr uint32_t ready = us::match::ram::score_display_idle.addr;
constexpr uint32_t model_timer = us::match::ram::speed_accumulator.addr;
constexpr uint32_t own_goal = us::match::ram::own_goal_flag.addr;
constexpr uint32_t option = us::frontend::ram::match_options_byte16.addr;
constexpr uint32_t ends_match = us::engine::ram::shift_random_flag.addr;
constexpr uint32_t config = us::match::ram::control_layout.addr;
constexpr uint32_t focus = us::match::ram::scene_focus_figure.addr;
constexpr uint32_t assist = us::engine::ram::assist_slot_byte.addr;
constexpr uint32_t distance = us::match::ram::goal_distance.addr;
constexpr uint32_t goals = us::ram::goal_records.addr;
constexpr uint32_t panel_slide = us::match::ram::team_resource_layout.addr;
constexpr uint32_t screen_object = us::match::ram::panel_screen_objects.addr;
constexpr uint32_t first_element_x = 0x80167BBC + 0x0E;
// Plate digit d: image 323 + 2d in front, 324 + 2d behind.
constexpr int front(int d) { return 323 + 2 * d; }

// The constructor sets up an ordinary goal by side 1 that makes it 1-3, with option 1, under which
// no reaction model appears. Tests overwrite only what their case needs.
class GoalScoreSequence : public us_test::HudTest {
protected:
    GoalScoreSequence() {
        log.add_all({{fn::place_model_with_resolution_step, "model", 1},
                     {fn::request_sound_if_nonzero, "sound", 1},
                     {fn::free_pending_scene_object, "free pending", 0},
                     {fn::store_halfword_pair_by_index, "layer", 3},
                     {fn::store_byte_in_index_table, "layer on", 2},
                     {fn::store_team_resource_pair_entries, "resources", 1},
                     {fn::clear_flag_byte_80087ac1, "clear flag", 0},
                     {fn::reset_element_pool, "reset elements", 0},
                     {fn::reset_all_sprites, "reset sprites", 0},
                     {fn::init_team_entry_element, "name", 3},
                     {fn::set_object_screen_position, "emblem at", 3},
                     {fn::free_scene_object, "free object", 1},
                     {fn::figure_marker_image, "marker", 0},
                     {fn::figure_palette_bank, "bank", 0},
                     {fn::figure_palette_code, "code", 0}});
        // This entry is logged by its name alone, unlike the sound request that follows it in the
        // flip step, whose argument is part of the text.
        log.add(fn::check_match_mode_4_5_9, "mode 4 5 9", 1);
        match.phase(10);
        put_u8(us::match::ram::hud_mode.addr, 2);
        put_u8(option, 1);
        put_u8(static_cast<uint32_t>(assist), 0xFF);
        // The scorer is found through the figure in focus: its slot, 9, indexes the team's byte
        // list at 0x6DC, which gives player 12. The goal records in the details test use that same
        // number.
        put_u32(focus, MatchState::figure(1, 9));
        put_u16(MatchState::figure(1, 9) + 0xEC, 9);
        put_u8(MatchState::team(1) + 0x6DC + 9, 12);
        // Side 0 on the left (its attack bit swaps the plates), the ball in the right half: the
        // right plate scores.
        put_u32(MatchState::team(0) + 0xEA8, 0);
        put_f32(MatchState::ball + 0x08, 400.0f);
        score(1, 3);
    }
    void score(uint16_t side0, uint16_t side1) {
        put_u16(MatchState::team(0) + 0x0C, side0);
        put_u16(MatchState::team(1) + 0x0C, side1);
    }
    void frame() { run(fn::func_801E331C_ovl_289BA0); }
    // Frames run until the step byte leaves `from` (at most `limit`).
    int frames_in_step(uint8_t from, int limit = 400) {
        int n = 0;
        while (u8(step_byte) == from && n < limit) {
            frame();
            n++;
        }
        return n;
    }
    float scale_y(uint32_t n) const { return sprite(n).scale_y(); }
    support::CallLog log;
};

TEST_F(GoalScoreSequence, EachStepLastsItsFramesAndTheScoringPlateFlipsToTheNewCount) {
    struct run_case {
        bool own;
        int title_model, title_wait, last_wait;
    };
    // An own goal has its own title model, which stays 80 frames instead of 70, and a shorter last
    // wait of 20 instead of 60.
    for (const run_case& c : {run_case{false, 1, 70, 60}, run_case{true, 2, 80, 20}}) {
        SCOPED_TRACE(c.own);
        put_u8(step_byte, 0);
        put_u8(own_goal, c.own ? 1 : 0);
        // Sprites and log entries left by the first pass would otherwise satisfy or upset the
        // checks of the second.
        clear_records();
        log.take();
        EXPECT_EQ(frames_in_step(0), 1);
        EXPECT_EQ(u8(ready), 0);
        EXPECT_EQ(u8(timer_byte), 8);
        // The HUD slides away for 8 frames; the title model comes with the last.
        EXPECT_EQ(frames_in_step(1), 8);
        const std::vector<std::string> l = log.take();
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l.back(), "model(" + std::to_string(c.title_model) + ")");
        EXPECT_EQ(frames_in_step(2), c.title_wait);
        // The panel is placed off screen and slides 256 in 16 frames.
        EXPECT_EQ(at(14), std::make_pair(440, 111)) << "a right-plate score below 10 sits at x";
        // Side 1's count is already 3 in memory, but the plate shows 2 until the flip so that the
        // change can be seen.
        EXPECT_EQ(image(14), front(2));
        EXPECT_EQ(at(2), std::make_pair(-224 + 56, 111)) << "a left-plate score below 10 sits at x + 56";
        EXPECT_EQ(image(2), front(1));
        // Both halves cover 256 at 16 a frame from opposite sides: the right plate goes from 440
        // to 184, the left one from -168 to 88.
        EXPECT_EQ(frames_in_step(3), 16);
        EXPECT_EQ(at(14).first, 184);
        EXPECT_EQ(at(2).first, 88);
        // Shifting by 25 leaves out the lower option bits; from bit 25 up, only bit 26 may be set.
        EXPECT_EQ(sprite(14).render_options() >> 25, 0x04000000u >> 25);
        log.take();
        EXPECT_EQ(frames_in_step(4), 5);
        // Flattened, then shown with the new count from flat, in the flip palettes.
        EXPECT_EQ(image(14), front(3));
        EXPECT_EQ(palette(14), std::make_pair(16, 159));
        EXPECT_EQ(palette(15), std::make_pair(16, 158));
        EXPECT_FLOAT_EQ(scale_y(14), 0.0f);
        EXPECT_EQ(log.take(), std::vector<std::string>({"mode 4 5 9", "sound(319)"}));
        EXPECT_EQ(frames_in_step(5), 5);
        EXPECT_NEAR(scale_y(14), 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(scale_y(2), 1.0f) << "the other plate does not flip";
        EXPECT_EQ(frames_in_step(6), c.last_wait);
        EXPECT_EQ(u8(step_byte), 7);
        EXPECT_EQ(u8(ready), 1);
        EXPECT_FALSE(visible(14));
    }
}

TEST_F(GoalScoreSequence, PlatesShowTheCountsBeforeTheGoal) {
    struct plate_case {
        const char* what;
        float ball_z;
        uint32_t side0_word, side1_word;
        uint16_t side0, side1;
        int left_tens, left_ones, right_tens, right_ones, new_count;
    };
    // Only the scoring plate is lowered by one: 12 shows as 11 on the left while the right keeps
    // its 4. Bit 0x1 in side 0's word puts side 1 on the left, so its 7 shows as 6. In the last
    // row, with 0x4000 in side 1's word, 99 is shown as it is, not as 98. A tens value of -1 means
    // that no tens image is set.
    const plate_case cases[] = {
        {"left scores", -300.0f, 0, 0, 12, 4, 1, 1, -1, 4, 12},
        {"swapped: side 1 on the left", -300.0f, 0x1, 0, 2, 7, -1, 6, -1, 2, 7},
        {"99 stays 99", 300.0f, 0, 0x4000, 5, 99, -1, 5, 9, 9, 99},
    };
    for (const plate_case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_records();
        put_f32(MatchState::ball + 0x08, c.ball_z);
        put_u32(MatchState::team(0) + 0xEA8, c.side0_word);
        put_u32(MatchState::team(1) + 0xEA8, c.side1_word);
        score(c.side0, c.side1);
        run(fn::show_score_panel);
        EXPECT_EQ(image(0), c.left_tens < 0 ? -1 : front(c.left_tens));
        EXPECT_EQ(image(2), front(c.left_ones));
        EXPECT_EQ(image(12), c.right_tens < 0 ? -1 : front(c.right_tens));
        EXPECT_EQ(image(14), front(c.right_ones));
        // The stored count is the one after the goal, which the plate turns to later in the
        // sequence.
        EXPECT_EQ(u8(::us::match::ram::new_goal_count.addr), c.new_count);
        EXPECT_EQ(u8(::us::match::ram::scoring_plate_right.addr), c.ball_z > 0 ? 1 : 0);
        if (c.left_tens >= 0) {
            EXPECT_EQ(at(0).first, -224);
            EXPECT_EQ(at(2).first, -224 + 56);
        }
        EXPECT_EQ(image(4), 343);
        EXPECT_EQ(at(4), std::make_pair(-256, 0));
        EXPECT_EQ(sprite(4).layer(), 10);
    }
}

TEST_F(GoalScoreSequence, TheScorerDetailsShowAssistGoalsAndDistance) {
    // Player 12 of side 1 scored in events 0 and 2; event 1 is side 0's player 12, event 3
    // another player's.
    score(1, 3);
    // A record takes 8 bytes, with the side in the first and the player in the second. 0x01 and
    // 0x11 both count for side 1, so the upper digit does not affect the side. Two records match
    // side 1 and player 12, which gives image 313 + 2. The score of 1-3 accounts for all four
    // records.
    put_u8(goals + 0, 0x01);
    put_u8(goals + 1, 12);
    put_u8(goals + 8, 0x00);
    put_u8(goals + 9, 12);
    put_u8(goals + 16, 0x11);
    put_u8(goals + 17, 12);
    put_u8(goals + 24, 0x11);
    put_u8(goals + 25, 3);
    put_u8(assist, 4);
    // The fraction is dropped, not rounded: 1234.9 gives the digits 4, 3, 2 and 1, units first,
    // where rounding would end in 5.
    put_f32(distance, 1234.9f);
    run(fn::show_scorer_details);
    EXPECT_EQ(image(18), 215) << "the assist plate";
    EXPECT_EQ(palette(17), std::make_pair(0, 3));
    EXPECT_EQ(image(33), 313 + 2);
    EXPECT_FALSE(visible(32)) << "a count below 10 hides its tens";
    EXPECT_EQ(image(24), 507 + 4);
    EXPECT_EQ(image(26), 507 + 3);
    EXPECT_EQ(image(27), 507 + 2);
    EXPECT_EQ(image(28), 507 + 1);
    EXPECT_EQ(at(28), std::make_pair(407, 194));
    EXPECT_EQ(u16(panel_slide), 360);
    // The address is written as a signed number because the log prints arguments that way. Only
    // the start of the entry is compared, so the other two arguments are left open.
    const std::string assist_name = "name(" + std::to_string(static_cast<int32_t>(us::ram::element_pool.address_of(1)));
    const std::vector<std::string> l = log.take();
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [&](const std::string& s) { return s.rfind(assist_name, 0) == 0; }), 1);
    // An own goal: no assist, no goal count, no distance.
    clear_records();
    put_u8(own_goal, 1);
    run(fn::show_scorer_details);
    EXPECT_EQ(image(18), -1);
    EXPECT_EQ(image(33), -1);
    EXPECT_EQ(image(24), -1);
    EXPECT_EQ(image(30), 0) << "the portrait still shows";
}

TEST_F(GoalScoreSequence, TheReactionModelNeedsItsFourConditions) {
    struct reaction_case {
        const char* what;
        int8_t option;
        uint8_t ends, config, own;
        uint16_t side0, side1;
        bool model;
    };
    // The first two rows bring up the model. Each later row changes a single value of the first,
    // so a failure points to the condition that was lost.
    const reaction_case cases[] = {
        {"option 0, side 0 behind", 0, 1, 0, 0, 1, 2, true},
        {"option 3", 3, 1, 3, 0, 0, 1, true},
        {"option 1", 1, 1, 0, 0, 1, 2, false},
        {"the goal does not end the match", 0, 0, 0, 0, 1, 2, false},
        {"configuration 4", 0, 1, 4, 0, 1, 2, false},
        {"an own goal", 0, 1, 0, 1, 1, 2, false},
        {"side 0 level", 0, 1, 0, 0, 2, 2, false},
    };
    for (const reaction_case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(option, static_cast<uint8_t>(c.option));
        put_u8(ends_match, c.ends);
        put_u8(config, c.config);
        put_u8(own_goal, c.own);
        score(c.side0, c.side1);
        // With one frame left in step 6, the next call ends the step, and that is where the model
        // is decided on.
        put_u8(step_byte, 6);
        put_u8(timer_byte, 1);
        put_u8(model_timer, 0);
        log.take();
        frame();
        EXPECT_EQ(u8(step_byte), 7);
        EXPECT_EQ(u8(ready), 1);
        const std::vector<std::string> l = log.take();
        EXPECT_EQ(std::find(l.begin(), l.end(), "model(5)") != l.end(), c.model);
        if (c.model) {
            // Step 7 has already set the ready byte, so it is cleared here to see it set a second
            // time. It stays 0 for 79 frames and changes on the 80th.
            put_u8(ready, 0);
            for (int i = 0; i < 79; i++) {
                frame();
            }
            EXPECT_EQ(u8(ready), 0);
            frame();
            EXPECT_EQ(u8(ready), 1) << "the model's end sets the ready byte to the match-ending byte";
        }
    }
}

TEST_F(GoalScoreSequence, TheGoalCardSlidesInAndEndsOnTheReactionModel) {
    struct card_case {
        uint8_t config;
        uint16_t side0, side1;
        int model;
    };
    put_u8(option, 0);
    put_u8(ends_match, 1);
    put_u32(screen_object, 0x80700400);
    // The model at the end depends on the configuration and the score; the rows cover side 0
    // behind, level and ahead.
    for (const card_case& c : {card_case{0, 0, 1, 5}, card_case{2, 1, 1, 0}, card_case{4, 0, 1, 4}, card_case{5, 2, 1, 3}}) {
        SCOPED_TRACE(c.config);
        put_u8(config, c.config);
        score(c.side0, c.side1);
        sprite(0).draw_state() = 1;
        // Everything starts 288 away from its place and needs 18 frames at 16 each. Sprite 0 and
        // the first element come from the right, sprite 26 and the panel from the left. The panel
        // starts at 32 - 288 = -256, which is stored in an unsigned halfword and so has to be read
        // back as signed.
        sprite(0).x() = 288;
        sprite(26).draw_state() = 1;
        sprite(26).x() = -288;
        put_u16(panel_slide, static_cast<uint16_t>(32 - 288));
        put_u16(first_element_x, static_cast<uint16_t>(288 + 144));
        put_u8(step_byte, 8);
        log.take();
        EXPECT_EQ(frames_in_step(8), 1);
        EXPECT_EQ(frames_in_step(9), 18);
        EXPECT_EQ(sprite(0).x(), 0);
        EXPECT_EQ(sprite(26).x(), 0);
        EXPECT_EQ(static_cast<int16_t>(u16(panel_slide)), 32);
        EXPECT_EQ(static_cast<int16_t>(u16(first_element_x)), 144);
        const std::vector<std::string> l = log.take();
        // The emblem is placed anew on each of the 18 frames and ends at x 32, the same as the
        // panel, so the two arrive together.
        ASSERT_EQ(l.size(), 18u);
        EXPECT_EQ(l.back(), "emblem at(" + std::to_string(static_cast<int32_t>(0x80700400)) + ",32,16)");
        EXPECT_EQ(frames_in_step(10), 20);
        const std::vector<std::string> end = log.take();
        EXPECT_NE(std::find(end.begin(), end.end(), "model(" + std::to_string(c.model) + ")"), end.end());
        // Step 11 loads no frame of its own: the frame that ends step 10 starts the model's 80 and
        // already uses the first.
        EXPECT_EQ(u8(model_timer), 80 - 1) << "step 11 runs in the same frame";
        // The next row's emblem calls need this object address in place again.
        put_u32(screen_object, 0x80700400);
    }
    // Without the option the card stays.
    put_u8(option, 1);
    // A timer of 1 would let step 10 end on this frame, so staying in it is due to the option and
    // not to time left over.
    put_u8(step_byte, 10);
    put_u8(timer_byte, 1);
    frame();
    EXPECT_EQ(u8(step_byte), 10);
}

TEST_F(GoalScoreSequence, AStepPastTheTableEndsTheProgram) {
    // The card test reaches step 11, so 12 is the first value past the steps in use.
    put_u8(step_byte, 12);
    EXPECT_FATAL(frame(), 1, "func_801E331C_ovl_289BA0");
}

} // namespace
