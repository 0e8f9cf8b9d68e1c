// The pre-match toss and choice of ends (section 3): who calls by the controller set-up byte, a
// call right or wrong, the winner's kick-off and the loser's end, the computer's toggle timing,
// the blinks, the chooser's marker, the highlighters and the closing of the scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "../section_swap.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace s3 = us::match::s3::fn;
using support::CallLog;
using support::RoutineStub;

constexpr uint32_t gs = us::game_state_addr;
constexpr uint32_t scene_state = gs + 0x36, frame_counter = gs + 0x2A;
// The two controllers' records: held, new buttons and vertical stick.
constexpr uint32_t held[2] = {gs + 0x3E, gs + 0x48}, pressed[2] = {gs + 0x40, gs + 0x4A}, stick_y[2] = {gs + 0x44, gs + 0x4E};
// step_timer counts down the plain waits of a step, such as the 10 frames of step 10 and the 45 of
// step 12. step_byte holds the number of the step that runs next.
constexpr uint32_t path_frame = us::match::ram::path_frame.addr, step_timer = us::match::ram::step_timer.addr,
                   step_byte = us::match::ram::prematch_step.addr;
constexpr uint32_t cursor = us::match::ram::toss_cursor.addr, computer = us::match::ram::chooser_is_computer.addr,
                   chooser = us::match::ram::chooser_side.addr, countdown = us::match::ram::frame_countdown.addr;
// toggles holds how many cursor moves or blinks are still to come, and countdown how many frames
// remain until the next one. blink is 1 while the highlight is unlit and 0 while it is lit.
constexpr uint32_t blink = us::match::ram::blink_phase.addr, result = us::match::ram::toss_result.addr,
                   toggles = us::match::ram::hud_screen_hold.addr,
                   repeat_counter = us::match::ram::menu_repeat_counters.addr;
constexpr uint32_t layout_byte = us::match::ram::control_layout.addr,
                   ends_choice = us::engine::ram::clear_direction_side.addr,
                   view_setting = us::ram::camera_view_setting.addr;
// Both tables have four entries, picked by the low two bits of the frame counter: counters 2 and 6
// both read entry 2. The call's entries are bytes and the ends' entries are halfwords, hence the
// different strides below.
constexpr uint32_t call_toggles = ::us::match::ram::computer_call_toggles.addr, ends_toggles = ::us::match::ram::computer_ends_toggles.addr;
// Bit 0x10 of a team's word marks the side that kicks off.
constexpr uint32_t team_flags[2] = {us::ram::team_records.addr + 0xEA8, 0x801A92B4 + 0xEA8};
constexpr uint32_t panels = ::us::match::ram::team_panels.addr, scene_mode = us::kernel::ram::match_scene_mode.addr;
constexpr uint16_t button_a = 0x8000;

uint32_t sprite_at(uint32_t n) { return us_test::ram::sprite_pool.address_of(n); }

// Runs the toss steps 7 to 17 one at a time, without the scene script or its dispatcher around
// them. A test writes the step byte, the control layout and the frame counter, which together
// settle who calls and what the toss gives, and then plays frames until the step changes.
class PrematchToss : public us_test::MatchTest {
protected:
    PrematchToss() {
        us_test::load_section_over(rdram, 3, {4});
        camera = std::make_unique<RoutineStub>(s3::set_camera_from_path_key);
        // The routines find the game state through this pointer. The scene state is set to 6, the
        // toss, because step 7 does nothing before it.
        put_u32(us_test::ram::game_state_pointer.addr, gs);
        put_u8(scene_state, 6);
        log.add_all({
            {fn::request_sound, "sound", 1},
            {fn::set_base_lod_level, "lod", 1},
            {fn::reset_match_hud_sprites, "reset_sprites", 0},
            {fn::start_fade_level_up, "fade", 2},
            {fn::release_team_list_nodes, "release_lists", 0},
            {fn::reset_rumble, "reset_rumble", 0},
            {fn::free_coin_object, "free_prop", 0},
            {fn::reset_all_sprites, "reset_all_sprites", 0},
            {fn::request_scene, "scene", 1},
            {fn::free_scene_object, "free", 1},
            {fn::free_held_scene_objects, "free_held", 0},
            {fn::clear_shared_flag_word, "clear_shared_flags", 0},
            {fn::set_display_resolution, "bands", 1},
        });
    }
    // One frame of the step dispatcher for steps 7-17.
    void frame() {
        // The first entry is step 7, so the index is the step minus 7. The two assertions below
        // leave the function before a step outside 7 to 17 could index past the table.
        static const recomp::fn_addr steps[] = {
            s3::toss_step_show_call,   s3::toss_step_call,           s3::toss_step_blink_call, s3::toss_step_wait,
            s3::toss_step_result,      s3::toss_step_show_choice,    s3::toss_step_confirm_choice,
            s3::toss_step_blink_choice, s3::toss_step_ends,          s3::toss_step_blink_ends, s3::toss_step_finish};
        const uint8_t step = u8(step_byte);
        ASSERT_GE(step, 7u);
        ASSERT_LE(step, 17u);
        run(steps[step - 7]);
    }
    // Frames until the step changes (at most `limit`); the number of frames run.
    int run_step(int limit = 400) {
        // The count includes the frame on which the step changed. Reaching the limit gives -1, so
        // a caller's ASSERT_GT(run_step(), 0) turns a step that never ends into a failure and not
        // an endless loop.
        const uint8_t step = u8(step_byte);
        for (int f = 1; f <= limit; f++) {
            frame();
            if (u8(step_byte) != step) {
                return f;
            }
        }
        return -1;
    }
    // Writes the stick and the newly pressed buttons for one controller and clears its held
    // buttons. The values stay until the next call, so a press has to be taken away again or it
    // would count on the following frame too.
    void set_pad(uint32_t port, int16_t y, uint16_t new_buttons) {
        put_u16(stick_y[port], static_cast<uint16_t>(y));
        put_u16(pressed[port], new_buttons);
        put_u16(held[port], 0);
    }
    // A human picks option `pick` of two from cursor 0 on controller `port`: one push down when
    // it is 1, a frame off the stick, then A.
    void human_picks(uint32_t port, uint8_t pick) {
        const uint8_t step = u8(step_byte);
        if (pick == 1) {
            // A stick value of -80 is a push down, which moves the cursor from option 0 to option
            // 1.
            set_pad(port, -80, 0);
            frame();
            set_pad(port, 0, 0);
            frame();
        }
        // The confirming frame has the stick at rest, so that the cursor cannot move on the frame
        // that reads A.
        set_pad(port, 0, button_a);
        frame();
        set_pad(port, 0, 0);
        ASSERT_NE(u8(step_byte), step) << "A on controller " << port + 1 << " confirms";
    }
    // The colour is three bytes at +0x0E, +0x0F and +0x10, in the order red, green, blue.
    void sprite_colour(uint32_t n, uint8_t r, uint8_t g, uint8_t b) {
        put_u8(sprite_at(n) + 0x0E, r);
        put_u8(sprite_at(n) + 0x0F, g);
        put_u8(sprite_at(n) + 0x10, b);
    }
    std::vector<int> colour_of(uint32_t n) const {
        return {u8(sprite_at(n) + 0x0E), u8(sprite_at(n) + 0x0F), u8(sprite_at(n) + 0x10)};
    }

    // Sounds and clean-up calls go through this log in order. Image, palette and camera calls have
    // stubs of their own, which keep full argument lists.
    CallLog log;
    // The scene script's camera step is section 3's own: its stub goes in after the load.
    std::unique_ptr<RoutineStub> camera;
    RoutineStub image{fn::set_sprite_by_id};
    RoutineStub palette{fn::set_sprite_palette};
};

TEST_F(PrematchToss, KickOffAndEndsFollowTheLayoutTheCallAndTheEndPicked) {
    struct toss_case {
        uint8_t layout;
        uint16_t frame_counter; // bit 0 draws the caller of layouts 4 and up; even gives result 1
        bool call_right;
        uint8_t end_picked;
    };
    // The twelve cases cover the three groups of layouts with right and wrong calls and both ends,
    // so that caller, winner and loser each fall on both sides.
    const toss_case cases[] = {
        {0, 4, true, 0}, {3, 4, false, 1}, {2, 5, false, 0}, {1, 7, true, 1},
        {4, 4, true, 1}, {5, 5, false, 0}, {7, 6, false, 1}, {6, 3, true, 0},
        {8, 4, true, 0}, {9, 5, false, 1}, {12, 2, false, 0}, {8, 3, true, 1},
    };
    for (const toss_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << int{c.layout} << " frame " << c.frame_counter << " call "
                                        << (c.call_right ? "right" : "wrong") << " end " << int{c.end_picked});
        // Layouts 0 to 3 have a human on side 0 and the computer on side 1, 4 to 7 have two
        // humans, and 8 and up have two computers.
        const bool both_computer = c.layout >= 8, both_human = c.layout >= 4 && c.layout < 8;
        const uint8_t caller = c.layout < 4 ? 0 : c.frame_counter & 1;
        // An even counter gives result 1, and the call is right when the cursor matches it. For
        // layout 5, frame 5 and a wrong call: the caller is side 1, the toss is 0, the call is 1,
        // the winner is side 0 and side 1 picks the end.
        const uint8_t toss = (c.frame_counter & 1) == 0 ? 1 : 0;
        const uint8_t call = c.call_right ? toss : toss ^ 1;
        const uint8_t winner = c.call_right ? caller : caller ^ 1;
        const uint8_t loser = winner ^ 1;
        auto human = [&](uint8_t side) { return both_human || (!both_computer && side == 0); };
        // The computer toggles from option 0 as often as its table says: 2 leaves 0, 3 leaves 1.
        for (uint32_t i = 0; i < 4; i++) {
            put_u8(call_toggles + i, static_cast<uint8_t>(2 + call));
            put_u16(ends_toggles + 2 * i, static_cast<uint16_t>(2 + c.end_picked));
        }
        put_u8(layout_byte, c.layout);
        put_u16(frame_counter, c.frame_counter);
        put_u32(team_flags[0], 0);
        put_u32(team_flags[1], 0);
        // 0xEE is no valid end, so an ends byte that was not written cannot pass for a choice. The
        // team words start at 0 for the same reason.
        put_u8(ends_choice, 0xEE);
        put_u16(path_frame, 40);
        put_u8(step_byte, 7);
        // From key 40 this takes three frames, as step 7 ends when the path reaches key 43.
        while (u8(step_byte) == 7) {
            frame();
        }
        ASSERT_EQ(u8(step_byte), 8);
        EXPECT_EQ(u8(chooser), caller);
        if (human(caller)) {
            human_picks(caller, call);
        } else {
            ASSERT_GT(run_step(), 0);
        }
        ASSERT_EQ(u8(step_byte), 9);
        EXPECT_EQ(u8(cursor), call);
        put_u16(path_frame, 74); // the camera path of the referee's toss, run by another test
        // Runs from the blinking call in step 9 to the prompt for the ends in step 15. Nobody has
        // to press a button on the way, as step 13 confirms the kick-off by itself.
        while (u8(step_byte) < 15) {
            ASSERT_GT(run_step(), 0) << "step " << int{u8(step_byte)};
        }
        // The winner has taken the kick-off, so the loser becomes the chooser, and the computer
        // flag must be set again for that side.
        EXPECT_EQ(u8(chooser), loser);
        EXPECT_EQ(u8(computer), human(loser) ? 0 : 1);
        EXPECT_EQ(u32(team_flags[winner]), 0x10u) << "the winner kicks off";
        EXPECT_EQ(u32(team_flags[loser]), 0u);
        if (human(loser)) {
            human_picks(loser, c.end_picked);
        } else {
            ASSERT_GT(run_step(), 0);
        }
        ASSERT_EQ(u8(step_byte), 16);
        // The option is relative to the side that chooses. Option 1 picked by side 1 is stored as
        // 1 ^ 1 = 0, and the same option picked by side 0 as 1.
        EXPECT_EQ(u8(ends_choice), c.end_picked ^ loser);
        ASSERT_GT(run_step(), 0);
        EXPECT_EQ(u8(step_byte), 17);
        log.take();
    }
}

TEST_F(PrematchToss, EndsChoiceIsTheOptionXorTheChoosingSide) {
    struct ends_case {
        uint8_t side, option, ends;
    };
    for (const ends_case& c : {ends_case{1, 0, 1}, ends_case{0, 1, 1}, ends_case{0, 0, 0}, ends_case{1, 1, 0}}) {
        put_u8(step_byte, 15);
        put_u8(chooser, c.side);
        put_u8(cursor, c.option);
        // Called on its own, without the pad or the computer's timing. Besides storing the end it
        // prepares step 16: ten blinks, with the first due after one frame.
        run(s3::apply_ends_choice);
        EXPECT_EQ(u8(ends_choice), c.ends);
        EXPECT_EQ(u8(step_byte), 16);
        EXPECT_EQ(u16(toggles), 10);
        EXPECT_EQ(u8(countdown), 1);
    }
    // The winner's choice of an end instead of the kick-off hands the kick-off over and skips the
    // ends prompt.
    put_u32(team_flags[0], 0);
    put_u32(team_flags[1], 0);
    put_u8(step_byte, 13);
    put_u8(chooser, 0);
    put_u8(cursor, 1);
    // Option 1 makes side 0 take an end, so side 1 receives the 0x10 bit and the end is stored as
    // 1 ^ 0 = 1. The step goes from 13 to 16, past the ends prompt of 14 and 15.
    run(s3::apply_toss_choice);
    EXPECT_EQ(u8(step_byte), 16);
    EXPECT_EQ(u8(ends_choice), 1);
    EXPECT_EQ(u32(team_flags[0]), 0u);
    EXPECT_EQ(u32(team_flags[1]), 0x10u);
}

TEST_F(PrematchToss, ComputerTogglesAfterEightThenEverySixAndTheEndsAfterSixThenEveryThree) {
    put_u8(layout_byte, 8);
    put_u16(frame_counter, 2); // caller side 0, table entry 2
    // Entry 2 of the call table asks for three moves. Entry 2 of the ends table, 4 bytes in, asks
    // for four.
    put_u8(call_toggles + 2, 3);
    put_u16(ends_toggles + 4, 4);
    put_u16(path_frame, 42);
    put_u8(step_byte, 7);
    frame();
    ASSERT_EQ(u8(step_byte), 8);
    log.take();
    std::vector<std::string> seen;
    // Each line records the frame within the step, the call and the cursor after it. The limit of
    // 40 keeps a stuck step from running on.
    for (int f = 1; u8(step_byte) == 8 && f <= 40; f++) {
        frame();
        for (const std::string& line : log.take()) {
            seen.push_back(std::to_string(f) + " " + line + " cursor " + std::to_string(u8(cursor)));
        }
    }
    // Sound 257 goes with a move and 256 with the confirmation. Three moves from option 0 give 1,
    // 0, 1, and the choice is confirmed on the same frame as the last move. The frames are 8, 8 +
    // 6 and 8 + 12.
    EXPECT_EQ(seen, (std::vector<std::string>{"8 sound(257) cursor 1", "14 sound(257) cursor 0", "20 sound(257) cursor 1",
                                              "20 sound(256) cursor 1"}));
    EXPECT_EQ(u8(blink), 0) << "the computer's highlight does not blink";

    // The ends, by the computer: the prompt comes with a 6-frame wait, then one move every 3,
    // wrapping from the second option back to the first.
    put_u8(step_byte, 14);
    // One blink left, due on the next frame, so a single frame ends step 14 and opens the ends
    // prompt.
    put_u16(toggles, 1);
    put_u8(countdown, 1);
    frame();
    ASSERT_EQ(u8(step_byte), 15);
    // The count for the ends is loaded as the prompt opens, from the table entry set above.
    EXPECT_EQ(u16(toggles), 4);
    log.take();
    seen.clear();
    for (int f = 1; u8(step_byte) == 15 && f <= 40; f++) {
        frame();
        for (const std::string& line : log.take()) {
            seen.push_back(std::to_string(f) + " " + line + " cursor " + std::to_string(u8(cursor)));
        }
    }
    // Four moves at frames 6, 9, 12 and 15 give 1, 0, 1, 0, so the computer ends on the first
    // option.
    EXPECT_EQ(seen, (std::vector<std::string>{"6 sound(257) cursor 1", "9 sound(257) cursor 0", "12 sound(257) cursor 1",
                                              "15 sound(257) cursor 0", "15 sound(256) cursor 0"}));
    EXPECT_EQ(u8(step_byte), 16);
}

TEST_F(PrematchToss, BlinksOnceAFrameTenTimesAndAHumansHighlightEverySixFrames) {
    // Steps 9, 14 and 16: ten blinks, one a frame, ending lit.
    for (const uint8_t step : {9, 14, 16}) {
        SCOPED_TRACE(int{step});
        put_u8(step_byte, step);
        put_u8(computer, 1);
        // These are the values the choosing steps leave behind: ten blinks, and a countdown of 1
        // that makes them fall on consecutive frames.
        put_u16(toggles, 10);
        put_u8(countdown, 1);
        put_u8(blink, 0);
        int flips = 0;
        uint8_t before = 0;
        int frames = 0;
        while (u8(step_byte) == step && frames < 50) {
            frame();
            frames++;
            // Counts changes of the byte, not frames that are unlit. Ten changes from 0 lead back
            // to 0, which is why an even count leaves the choice lit.
            flips += u8(blink) != before;
            before = u8(blink);
        }
        EXPECT_EQ(frames, 10);
        EXPECT_EQ(flips, 10) << "ten blinks, ending lit";
        EXPECT_EQ(u8(blink), 0);
    }
    // A human caller's highlight: unlit after 8 frames, then toggling every 6.
    put_u8(layout_byte, 0);
    put_u16(frame_counter, 0);
    put_u16(path_frame, 42);
    put_u8(step_byte, 7);
    frame();
    std::vector<int> toggled;
    uint8_t before = u8(blink);
    // 26 frames reach the fourth change: 8, then 14, 20 and 26.
    for (int f = 1; f <= 26; f++) {
        frame();
        if (u8(blink) != before) {
            toggled.push_back(f);
        }
        before = u8(blink);
        // Unlit frames leave the option under the cursor in the unlit colour.
        EXPECT_EQ(colour_of(0), u8(blink) == 1 ? std::vector<int>({0, 6, 97}) : std::vector<int>({0, 255, 255})) << f;
    }
    EXPECT_EQ(toggled, (std::vector<int>{8, 14, 20, 26}));
    EXPECT_EQ(u8(step_byte), 8) << "a human's call waits for A";
}

TEST_F(PrematchToss, OnlyTheChoosersControllerCounts) {
    // Layout 5 has two humans, and the odd counter makes side 1 the caller, so the second
    // controller decides.
    put_u8(layout_byte, 5);
    put_u16(frame_counter, 1); // side 1 calls
    put_u16(path_frame, 42);
    put_u8(step_byte, 7);
    frame();
    ASSERT_EQ(u8(chooser), 1);
    log.take();
    // The first controller both pushes down and presses A for two frames. Neither may have an
    // effect, so the step stays at 8 and the cursor at 0.
    set_pad(0, -80, button_a);
    frame();
    frame();
    EXPECT_EQ(u8(step_byte), 8);
    EXPECT_EQ(u8(cursor), 0);
    set_pad(0, 0, 0);
    set_pad(1, -80, 0);
    frame();
    EXPECT_EQ(u8(cursor), 1);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"sound(257)", "sound(257)"})) << "the menu step and the toss each sound";
    EXPECT_EQ(u16(us::match::ram::pause_input_y.addr), static_cast<uint16_t>(-80))
        << "the chooser's pad is copied for the menu";
}

TEST_F(PrematchToss, StepsSevenToTwelveTimeline) {
    // Two computers and an even counter: side 0 calls. The toss gives 1, and the single move from
    // table entry 2 (6 & 3) puts the cursor on 1, so the call is right.
    put_u8(layout_byte, 8);
    put_u16(frame_counter, 6);
    put_u8(call_toggles + 2, 1);
    // Step 7 waits for the toss state, then follows the camera path to entry 43.
    put_u8(scene_state, 5);
    put_u16(path_frame, 30);
    put_u8(step_byte, 7);
    frame();
    EXPECT_EQ(camera->call_count(), 0u);
    put_u8(scene_state, 6);
    // Keys 30 to 42 are played one a frame, 13 in all, and the step ends with the path at 43.
    EXPECT_EQ(run_step(), 13);
    ASSERT_EQ(camera->call_count(), 13u);
    EXPECT_EQ(camera->calls()[0].arg(0), 30u);
    EXPECT_EQ(camera->calls()[12].arg(0), 42u);
    EXPECT_EQ(u16(path_frame), 43);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"lod(0)"}));
    EXPECT_EQ(u8(computer), 1);
    EXPECT_EQ(u8(chooser), 0);
    EXPECT_EQ(u16(toggles), 1);
    EXPECT_EQ(u8(countdown), 8);
    EXPECT_EQ(u16(step_timer), 8);
    // The call's sprites, the computer's side-0 marker and the pictures.
    const std::vector<std::pair<uint32_t, uint32_t>> shown = {{0, 75}, {1, 76}, {4, 113}, {5, 114}, {6, 115}, {2, 86}, {3, 87}};
    // The stub has seen no earlier call in this test, so the list must match from the start, order
    // included. The marker's sprites 4 to 6 come between the two options and the pictures.
    ASSERT_EQ(image.call_count(), shown.size());
    for (size_t k = 0; k < shown.size(); k++) {
        EXPECT_EQ(image.calls()[k].arg(0), sprite_at(shown[k].first));
        EXPECT_EQ(image.calls()[k].arg(1), shown[k].second);
    }
    EXPECT_EQ(colour_of(0), (std::vector<int>{0, 255, 255}));
    EXPECT_EQ(colour_of(1), (std::vector<int>{0, 6, 97}));
    EXPECT_EQ(colour_of(2), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(colour_of(4), (std::vector<int>{0, 0, 186}));

    EXPECT_EQ(run_step(), 8); // one toggle
    EXPECT_EQ(u8(cursor), 1);
    EXPECT_EQ(run_step(), 10); // ten blinks
    EXPECT_EQ(u16(step_timer), 10);
    log.take();
    EXPECT_EQ(run_step(), 10); // the wait
    EXPECT_EQ(log.take(), (std::vector<std::string>{"reset_sprites"}));
    // Step 11: the camera on to entry 74, then 40 frames.
    const size_t keys = camera->call_count();
    // The path stands at 43 after step 7, so reaching 74 takes 31 frames with a camera call. The
    // wait of 40 then ends on its 41st frame, which makes 72.
    EXPECT_EQ(run_step(), 31 + 40 + 1);
    EXPECT_EQ(camera->call_count() - keys, 31u);
    EXPECT_EQ(u8(result), 1) << "an even frame counter";
    EXPECT_EQ(image.calls()[image.call_count() - 1].arg(1), 112u);
    EXPECT_EQ(u16(step_timer), 45);
    // Step 12 after 45 frames: the right call keeps the choice with side 0, cursor on the kick-off.
    put_u8(view_setting, 0);
    // A count left over from an earlier menu; step 12 has to clear it so that the new prompt does
    // not inherit it.
    put_u8(repeat_counter, 5);
    EXPECT_EQ(run_step(), 45);
    EXPECT_EQ(u8(chooser), 0);
    // Of the three options here, cursor 2 belongs to sprite 0, the top one, and stands for the
    // kick-off. 0 and 1 stand for the two ends.
    EXPECT_EQ(u8(cursor), 2);
    EXPECT_EQ(u8(countdown), 6);
    EXPECT_EQ(u8(repeat_counter), 0);
    const std::vector<std::pair<uint32_t, uint32_t>> choice = {{0, 88}, {1, 89},  {2, 90},  {3, 96},  {7, 97},
                                                               {8, 98}, {9, 99}, {10, 92}, {4, 116}, {5, 117}, {6, 118}};
    ASSERT_GE(image.call_count(), choice.size());
    // Earlier steps have set images too, so the eleven of this prompt are compared from the end of
    // the list.
    for (size_t k = 0; k < choice.size(); k++) {
        const support::RecordedCall& call = image.calls()[image.call_count() - choice.size() + k];
        EXPECT_EQ(call.arg(0), sprite_at(choice[k].first));
        EXPECT_EQ(call.arg(1), choice[k].second);
    }
    // Step 13 confirms the kick-off at once.
    log.take();
    EXPECT_EQ(run_step(), 1);
    EXPECT_EQ(u8(step_byte), 14);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"sound(256)"}));
    EXPECT_EQ(u32(team_flags[0]) & 0x10, 0x10u);
}

TEST_F(PrematchToss, ChooserMarkerByPromptSideAndLayout) {
    // image is the first of three consecutive numbers, given to sprites 4, 5 and 6 in turn.
    struct marker_case {
        uint16_t prompt;
        uint8_t side, layout;
        uint32_t image;
    };
    // The image depends on side, layout and prompt together. At prompt 0, side 0 gets 113 for
    // layout 8 and 77 for layouts 3 and 9, while side 1 gets 83 for layouts 2 and 8 and 80 for 5
    // and 9. On side 1, prompts 1 and 2 both give 106 when the computer chooses.
    const marker_case cases[] = {
        {0, 0, 8, 113}, {0, 0, 3, 77},  {0, 0, 9, 77},  {0, 1, 5, 80},  {0, 1, 9, 80},  {0, 1, 8, 83},
        {0, 1, 2, 83},  {1, 0, 8, 116}, {1, 0, 4, 100}, {2, 1, 6, 103}, {2, 1, 8, 106}, {1, 1, 0, 106},
    };
    for (const marker_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prompt << " side " << int{c.side} << " layout " << int{c.layout});
        put_u8(chooser, c.side);
        put_u8(layout_byte, c.layout);
        // The cursor starts on 1 so that its reset to 0 by the marker can be seen.
        put_u8(cursor, 1);
        sprite_colour(0, 1, 2, 3);
        const size_t first = image.call_count();
        run(s3::show_chooser_marker, uint32_t{c.prompt});
        ASSERT_EQ(image.call_count() - first, 3u);
        for (uint32_t k = 0; k < 3; k++) {
            EXPECT_EQ(image.calls()[first + k].arg(0), sprite_at(4 + k));
            EXPECT_EQ(image.calls()[first + k].arg(1), c.image + k);
        }
        EXPECT_EQ(u8(cursor), 0);
        const std::vector<int> side_colour = c.side == 0 ? std::vector<int>{0, 255, 255} : std::vector<int>{255, 227, 0};
        // Prompt 2 is the choice of ends, whose options are sprites 1 and 2. Sprite 0 is not one
        // of them and must keep the colour it had.
        EXPECT_EQ(colour_of(0), c.prompt == 2 ? std::vector<int>({1, 2, 3}) : side_colour);
        EXPECT_EQ(colour_of(4), c.side == 0 ? std::vector<int>({0, 0, 186}) : std::vector<int>({186, 0, 0}));
        // Palette codes by side, first for sprite 5 and then for sprite 6. Those are the last two
        // palette calls the marker makes.
        const uint32_t codes[2][2] = {{0xD8, 0xD7}, {0xD6, 0xD5}};
        const support::RecordedCall& p5 = palette.calls()[palette.call_count() - 2];
        const support::RecordedCall& p6 = palette.calls()[palette.call_count() - 1];
        EXPECT_EQ(std::vector<uint32_t>({p5.arg(0), p5.arg(1), p5.arg(2)}), std::vector<uint32_t>({sprite_at(5), 16, codes[c.side][0]}));
        EXPECT_EQ(std::vector<uint32_t>({p6.arg(0), p6.arg(1), p6.arg(2)}), std::vector<uint32_t>({sprite_at(6), 16, codes[c.side][1]}));
    }
}

TEST_F(PrematchToss, HighlightersLightTheCursorsOptionAndMoveTheMarker) {
    struct highlight_case {
        const char* name;
        recomp::fn_addr highlighter;
        uint8_t cursor, side, blink;
        int marker_y;   // -1: the marker stays
        int lit;        // the sprite in the chooser's colour, -1: none
        std::vector<uint32_t> unlit;
    };
    // The three prompts map the cursor differently. In the call, cursor n is sprite n; in the
    // choice, cursors 2, 0 and 1 are sprites 0, 1 and 2; in the ends, cursors 0 and 1 are sprites
    // 1 and 2. The marker's y follows the sprite: 0 or 72 in the call, and 0, 64 or 128 in the
    // other two.
    const highlight_case cases[] = {
        {"call 0", s3::highlight_call_option, 0, 0, 0, 0, 0, {1}},
        {"call 1", s3::highlight_call_option, 1, 1, 0, 72, 1, {0}},
        {"call 1 blinking", s3::highlight_call_option, 1, 0, 1, 72, -1, {0, 1}},
        {"choice 2", s3::highlight_choice_option, 2, 1, 0, 0, 0, {1, 2}},
        {"choice 0", s3::highlight_choice_option, 0, 0, 0, 64, 1, {0, 2}},
        {"choice 1", s3::highlight_choice_option, 1, 1, 0, 128, 2, {0, 1}},
        {"ends 0", s3::highlight_ends_option, 0, 0, 0, 64, 1, {2}},
        {"ends 1", s3::highlight_ends_option, 1, 1, 0, 128, 2, {1}},
        {"ends 1 blinking", s3::highlight_ends_option, 1, 1, 1, 128, -1, {1, 2}},
    };
    for (const highlight_case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t n = 0; n <= 6; n++) {
            sprite_colour(n, 1, 2, 3);
            // The y is the upper halfword of this word, so it starts at 500. Several cases expect
            // 0, and a start of 0 would hide a missing write.
            put_u32(sprite_at(n) + 0x24, 500u << 16);
        }
        put_u8(cursor, c.cursor);
        put_u8(chooser, c.side);
        put_u8(blink, c.blink);
        run(c.highlighter);
        for (uint32_t n = 4; n <= 6; n++) {
            EXPECT_EQ(static_cast<int16_t>(u16(sprite_at(n) + 0x24)), c.marker_y) << n;
        }
        for (const uint32_t n : c.unlit) {
            EXPECT_EQ(colour_of(n), (std::vector<int>{0, 6, 97})) << n;
        }
        // A blinking option is among the unlit ones, so there is no sprite in the chooser's colour
        // to check, though the marker still moves.
        if (c.lit >= 0) {
            EXPECT_EQ(colour_of(c.lit), c.side == 0 ? std::vector<int>({0, 255, 255}) : std::vector<int>({255, 227, 0}));
        }
        EXPECT_EQ(colour_of(3), (std::vector<int>{1, 2, 3})) << "the picture keeps its colour";
    }
}

TEST_F(PrematchToss, StepSeventeenClosesTheSceneAfterNineFramesAndFreesEachPanelOnce) {
    struct close_case {
        uint32_t panel0, panel1; // 0: freed already
    };
    for (const close_case& c : {close_case{0x80780000, 0x80780100}, close_case{0, 0}, close_case{0, 0x80780100}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.panel0 << " " << c.panel1);
        // Each panel has a pointer, and 0 means it was freed before. The third case has only the
        // second panel left, which must still be freed.
        put_u32(panels, c.panel0);
        put_u32(panels + 4, c.panel1);
        put_u8(scene_mode, 0);
        put_u8(step_byte, 17);
        put_u8(countdown, 9);
        // The countdown of 9 passes eight frames without a logged call, and the ninth does the
        // whole closing at once.
        for (int f = 0; f < 8; f++) {
            frame();
        }
        EXPECT_TRUE(log.take().empty());
        frame();
        // The log fixes the order of the closing: coin object, sprites, lists and rumble, then the
        // request for scene 3, and the panels after it.
        std::vector<std::string> expected = {"free_prop", "reset_all_sprites", "release_lists", "reset_rumble", "scene(3)"};
        for (const uint32_t p : {c.panel0, c.panel1}) {
            if (p != 0) {
                expected.push_back("free(" + std::to_string(static_cast<int32_t>(p)) + ")");
            }
        }
        for (const char* line : {"lod(2)", "free_held", "clear_shared_flags", "bands(1)"}) {
            expected.push_back(line);
        }
        EXPECT_EQ(log.take(), expected);
        EXPECT_EQ(u8(scene_mode), 1);
        // Both pointers are cleared after the free, which is what keeps a later pass from freeing
        // the same panel twice.
        EXPECT_EQ(u32(panels), 0u);
        EXPECT_EQ(u32(panels + 4), 0u);
    }
    // Step 16's last blink starts the closing.
    put_u8(step_byte, 16);
    // One blink left with one frame to wait, so the next frame ends step 16 and sets up the nine
    // frames of step 17.
    put_u16(toggles, 1);
    put_u8(countdown, 1);
    frame();
    EXPECT_EQ(u8(step_byte), 17);
    EXPECT_EQ(u8(countdown), 9);
    // The fade is requested twice, before and after the lists and rumble are released. The closing
    // nine frames later releases both again, so those two calls have to bear being repeated.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"fade(1,32)", "release_lists", "reset_rumble", "fade(1,32)"}));
}

} // namespace
