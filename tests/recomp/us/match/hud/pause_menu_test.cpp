// The pause screen: the key-repeat stepper, the steering controllers, the menu's items by mode,
// the camera page's rows and notice, the quit page's two answers and the replay page's wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"

namespace {

namespace fn = us_test::fn;
using strings = std::vector<std::string>;

// Each controller's record is 10 bytes long; these tests write the newly pressed buttons at +4 and
// the stick's y at +8.
constexpr uint32_t pads = us::ram::pad_records;
constexpr uint32_t pause_flag = us::scene3d::ram::pause_flag.addr;
constexpr uint32_t start_lock = us::match::ram::start_lock.addr;
constexpr uint32_t pause_side = us::match::ram::pause_side.addr;
constexpr uint32_t pause_page = us::match::ram::pause_page.addr;
constexpr uint32_t pause_step = us::match::ram::pause_step.addr;
constexpr uint32_t menu_cursor = us::match::ram::menu_cursor.addr;
// Two repeat counters lie side by side as bytes. The stepper uses the first unless its flags have
// bit 2, so a test that wants a push to act at once must clear the right one.
constexpr uint32_t counters = us::match::ram::menu_repeat_counters.addr;
constexpr uint32_t input_x = us::match::ram::pause_input_x.addr;
constexpr uint32_t input_y = us::match::ram::pause_input_y.addr;
constexpr uint32_t input_held = us::match::ram::pause_input_held.addr;
constexpr uint32_t input_pressed = us::match::ram::pause_input_pressed.addr;
constexpr uint32_t skip_frame = ::us::match::ram::menu_skip_frame.addr;
constexpr uint32_t layout = us::match::ram::control_layout.addr;
constexpr uint32_t phase = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t mode = us::kernel::ram::match_mode.addr;
constexpr uint16_t button_a = 0x8000;
constexpr uint16_t button_b = 0x4000;

// Shared base for the menu and page tests. It records sounds in a log of their own, so a test can
// compare them apart from the other calls, and it lets a test write the collected input directly
// instead of going through the controller records.
class PauseScreen : public us_test::HudTest {
protected:
    PauseScreen() {
        sounds.add_with_args(fn::request_sound, "sound", 1);
        sounds.add_with_args(fn::request_cue_checked, "cue", 1);
    }
    // What one frame of the pause screen sees: the steering input as the collector leaves it.
    void input(int16_t x, int16_t y, uint16_t held, uint16_t pressed) {
        // The input words are 16 bits wide, so a negative push is stored as its two's complement:
        // -41 goes in as 0xFFD7.
        put_u16(input_x, static_cast<uint16_t>(x));
        put_u16(input_y, static_cast<uint16_t>(y));
        put_u16(input_held, held);
        put_u16(input_pressed, pressed);
    }
    // Only the stick axis is an argument; the D-pad is read from the held word, so call input()
    // first when that matters. In flags, bit 0 picks the horizontal axis, bit 1 clamps instead of
    // wrapping, and bit 2 picks the second repeat counter.
    uint8_t step(uint8_t value, uint8_t max, int16_t axis, uint8_t flags) {
        return static_cast<uint8_t>(run(fn::step_menu_value, uint32_t{value}, uint32_t{max}, int32_t{axis}, uint32_t{flags}));
    }
    support::CallLog sounds;
};

TEST_F(PauseScreen, TheStepperMovesByAxisOrDpadWithRepeatAndClampOrWrap) {
    struct step_case {
        uint8_t value, max;
        int16_t axis;
        uint16_t held;
        uint8_t flags, counter_before;
        uint8_t value_after, counter_after;
        bool sound;
    };
    // The counter rules run through all the rows: a move reloads it with 14, a resting stick
    // clears it (5 becomes 0), and a push made while it is above 0 only counts it down (3 becomes
    // 2). A push against a clamped end is no move, so it makes no sound and leaves the counter at
    // 0.
    const step_case cases[] = {
        // Vertical: a push down (below -40) is the next item, up (41 and more) the one before.
        {1, 4, -41, 0, 0, 0, 2, 14, true},
        {1, 4, -40, 0, 0, 5, 1, 0, false},
        {1, 4, 40, 0, 0, 5, 1, 0, false},
        {1, 4, 41, 0, 0, 0, 0, 14, true},
        // Horizontal: right (41 and more) is +1.
        {1, 2, 41, 0, 1, 0, 2, 14, true},
        {1, 2, -41, 0, 1, 0, 0, 14, true},
        // The D-pad when the stick rests: up -1, down +1, left -1, right +1.
        {2, 4, 0, 0x0800, 0, 0, 1, 14, true},
        {2, 4, 0, 0x0400, 0, 0, 3, 14, true},
        {1, 2, 0, 0x0200, 1, 0, 0, 14, true},
        {1, 2, 0, 0x0100, 1, 0, 2, 14, true},
        // A held push waits while the counter runs.
        {1, 4, -41, 0, 0, 3, 1, 2, false},
        // Wrapping past either end, including the byte 255 below 0.
        {4, 4, -41, 0, 0, 0, 0, 14, true},
        {0, 4, 41, 0, 0, 0, 4, 14, true},
        // Clamping: nothing at either end.
        {0, 2, -41, 0, 3, 0, 0, 0, false},
        {2, 2, 41, 0, 3, 0, 2, 0, false},
        {1, 2, 41, 0, 3, 0, 2, 14, true},
    };
    for (const step_case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.value) << " axis " << c.axis << " held " << c.held << " flags "
                                        << int(c.flags));
        // Empties the log so that the comparison below sees this case's sound alone.
        sounds.take();
        input(0, 0, c.held, 0);
        const uint32_t counter = counters + ((c.flags & 4) != 0 ? 1 : 0);
        // Must come before the step, which both reads this byte to decide whether to move and
        // writes it back.
        put_u8(counter, c.counter_before);
        EXPECT_EQ(step(c.value, c.max, c.axis, c.flags), c.value_after);
        EXPECT_EQ(u8(counter), c.counter_after);
        EXPECT_EQ(sounds.take(), c.sound ? strings{"sound(257)"} : strings{});
    }
    // Bit 2 picks the second counter and leaves the first.
    put_u8(counters, 7);
    // The first counter holds 7 as a marker: a step that used it would leave 6, 14 or 0 there.
    // Flags 7 means horizontal, clamped and second counter, so the push moves 0 to 1 and loads 14
    // into the second byte.
    put_u8(counters + 1, 0);
    step(0, 2, 41, 7);
    EXPECT_EQ(u8(counters), 7);
    EXPECT_EQ(u8(counters + 1), 14);
}

// Frame 0 finds the counter at 0, moves and loads 14. Frames 1 to 14 count it down to 0, and frame
// 15 moves again. The maximum of 200 keeps the three moves well away from the wrap.
TEST_F(PauseScreen, AHeldPushMovesAtOnceThenEveryFifteenFrames) {
    std::vector<int> moves;
    uint8_t v = 0;
    for (int frame = 0; frame < 31; frame++) {
        const uint8_t before = v;
        v = step(v, 200, -60, 0);
        if (v != before) moves.push_back(frame);
    }
    EXPECT_EQ(moves, (std::vector<int>{0, 15, 30}));
}

TEST_F(PauseScreen, OnlyTheSteeringControllersOfThePausingSideAreAdded) {
    struct steer_case {
        uint8_t layout, side;
        int expected;
    };
    // Controller n pushes its stick y by 1 << n, so the sum names the controllers added.
    for (uint32_t n = 0; n < 4; n++) {
        // Each controller gets its own bit in both fields, so no two sets of controllers give the
        // same sum. Controller 2, for example, adds 4 to y and 0x40 to the pressed buttons.
        put_u16(pads + 10 * n + 8, static_cast<uint16_t>(1u << n));
        put_u16(pads + 10 * n + 4, static_cast<uint16_t>(0x10u << n));
    }
    // The side matters only for some layouts. Layout 5 gives controller 1 to side 1 and
    // controllers 0 and 2 to side 0, while layout 9 on side 0 has no steering controller and must
    // yield zero.
    for (const steer_case& c : {steer_case{0, 1, 0b0001}, steer_case{2, 0, 0b0111}, steer_case{3, 1, 0b1111},
                                steer_case{4, 1, 0b0010}, steer_case{8, 0, 0b0001}, steer_case{5, 1, 0b0010},
                                steer_case{5, 0, 0b0101}, steer_case{6, 1, 0b1010}, steer_case{6, 0, 0b0101},
                                steer_case{7, 1, 0b0010}, steer_case{7, 0, 0b1101}, steer_case{9, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "layout " << int(c.layout) << " side " << int(c.side));
        put_u8(layout, c.layout);
        put_u8(pause_side, c.side);
        // Leaves stale values of 3 in the outputs, so the collector has to start from zero. If it
        // added to the old contents, layout 0 would give 4 for y instead of 1.
        input(3, 3, 3, 3);
        run(fn::func_801E0280_ovl_289BA0);
        EXPECT_EQ(u16(input_y), c.expected);
        // The pressed bits start at 0x10, four places above the y bits, so a y sum of 0b0101 goes
        // with pressed buttons of 0x50.
        EXPECT_EQ(u16(input_pressed), c.expected << 4);
        EXPECT_EQ(u16(input_x), 0);
    }
}

// Runs the menu's own frame function and records the calls its items make, so these tests check
// which action is chosen and in what order, not what the action does.
class PauseMenuItems : public PauseScreen {
protected:
    PauseMenuItems() {
        log.add_all({{fn::reset_pause_sprites, "reset_pause_sprites", 0},
                     {fn::rebuild_match_hud, "rebuild_match_hud", 0},
                     {fn::create_pending_scene_object, "create_radar", 0},
                     {fn::refresh_instance_params, "refresh_instance_params", 0},
                     {fn::toggle_team_flag_from_menu, "toggle_team_flag", 1},
                     {fn::start_fade_level_down, "fade_down", 2},
                     {fn::open_camera_page, "open_camera_page", 0},
                     {fn::open_quit_page, "open_quit_page", 0},
                     {fn::uses_alt_hud_images, "alt", 0}});
        // The menu runs while the match is paused; starting from 1 lets the resume test see the
        // flag drop to 0.
        put_u8(pause_flag, 1);
    }
    // One menu frame with the given input; the stepper is live.
    void frame(int16_t y, uint16_t pressed) {
        // The held word stays 0, so the D-pad cannot move the cursor and y alone drives the
        // stepper.
        input(0, y, 0, pressed);
        run(fn::func_801DECBC_ovl_289BA0);
    }
    strings actions() {
        strings out;
        for (const std::string& line : log.take()) {
            // The query for the alternative images is recorded too, but it is a question and not
            // an action. Dropping it keeps the expected lists free of how often a frame asks.
            if (line != "alt") out.push_back(line);
        }
        return out;
    }
    support::CallLog log;
};

TEST_F(PauseMenuItems, TheFirstFrameOnlyClearsTheSkipByteAndBResetsNearTheCentre) {
    // With the skip byte set, neither the strong push nor B may act: the cursor stays at 2. The
    // same button works on the next frame, when the byte is 0.
    put_u8(skip_frame, 1);
    put_u8(menu_cursor, 2);
    frame(-80, button_b);
    EXPECT_EQ(u8(skip_frame), 0);
    EXPECT_EQ(u8(menu_cursor), 2);
    frame(39, button_b);
    EXPECT_EQ(u8(menu_cursor), 0);
    put_u8(menu_cursor, 2);
    // A counter still running would hold the push back, and the cursor would stay at 2 whether or
    // not B had been ignored.
    put_u8(counters, 0);
    frame(-60, button_b);
    EXPECT_EQ(u8(menu_cursor), 3) << "B far from the centre does not reset";
}

TEST_F(PauseMenuItems, ItemsFollowTheMatchMode) {
    struct item_case {
        uint8_t mode;
        uint8_t cursor;
        strings expected;
    };
    // Mode 0 has the items resume, team flag, replay, camera and quit at cursors 0 to 4. Mode 9
    // has no team flag item, so replay and camera move up by one, and the same cursor means a
    // different action in the two modes.
    const item_case cases[] = {
        {0, 1, {"toggle_team_flag(0)"}},
        {0, 2, {"reset_pause_sprites", "fade_down(1,32)"}},
        {0, 3, {"open_camera_page"}},
        {0, 4, {"open_quit_page"}},
        {9, 1, {"reset_pause_sprites", "fade_down(1,32)"}},
        {9, 2, {"open_camera_page"}},
    };
    for (const item_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " item " << int(c.cursor));
        put_u8(mode, c.mode);
        put_u8(menu_cursor, c.cursor);
        // Choosing an item can change the page, so each case has to start again from the menu
        // itself, page 0.
        put_u8(pause_page, 0);
        sounds.take();
        frame(0, button_a);
        EXPECT_EQ(actions(), c.expected);
        EXPECT_EQ(sounds.take(), strings{"sound(256)"});
    }
    // The last case chose the camera item, whose page is number 2. The replay page is 1 and the
    // quit page 3.
    EXPECT_EQ(u8(pause_page), 2);
    // Featured-player mode refuses the team flag item.
    put_u8(mode, 5);
    // The refusal sound 337 takes the place of the confirming 256; it is not added to it.
    put_u8(menu_cursor, 1);
    sounds.take();
    frame(0, button_a);
    EXPECT_EQ(actions(), strings{});
    EXPECT_EQ(sounds.take(), strings{"sound(337)"});
    // The last item wraps to resume.
    put_u8(mode, 0);
    put_u8(menu_cursor, 4);
    // Cleared so that the push acts in this very frame and carries the cursor from 4, the last
    // item in mode 0, round to 0.
    put_u8(counters, 0);
    frame(-60, 0);
    EXPECT_EQ(u8(menu_cursor), 0);
}

TEST_F(PauseMenuItems, ResumeRestoresTheMatchAndCuesOutsideTheGoalZones) {
    struct resume_case {
        float x, z;
        uint32_t team_flags;
        bool cue;
    };
    // The cue depends on the ball's place and on team 1's flag 0x40. At x -200, z -344 the ball is
    // inside a goal zone and there is no cue; at x 201 it is just outside although z is 400. With
    // 0x40 set there is no cue even at the centre spot.
    for (const resume_case& c : {resume_case{0.0f, 0.0f, 0, true}, resume_case{-200.0f, -344.0f, 0, false},
                                 resume_case{201.0f, 400.0f, 0, true}, resume_case{0.0f, 0.0f, 0x40, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
        match.the_ball().pos_x() = c.x;
        match.the_ball().pos_z() = c.z;
        put_u32(support::MatchState::team(1) + 0xEA4, c.team_flags);
        // Resuming clears the pause flag and the controller number, so both are set again for
        // every case.
        put_u8(pause_flag, 1);
        put_u8(us::match::ram::pause_controller.addr, 2);
        put_u8(us::kernel::ram::global_flags.addr, 0);
        put_u8(menu_cursor, 0);
        sounds.take();
        frame(0, button_a);
        EXPECT_EQ(u8(pause_flag), 0);
        EXPECT_EQ(u8(us::match::ram::pause_controller.addr), 0);
        // Bit 0 of the global flags is set while the match runs; it was cleared above to show that
        // resuming sets it.
        EXPECT_EQ(u8(us::kernel::ram::global_flags.addr) & 1, 1);
        EXPECT_EQ(actions(), (strings{"reset_pause_sprites", "rebuild_match_hud", "create_radar", "refresh_instance_params"}));
        strings expected{"sound(256)", "sound(4)"};
        // The log prints the argument as a signed number; the same 32 bits unsigned are
        // 0x8026BDB8.
        if (c.cue) expected.push_back("cue(-2144944712)");
        EXPECT_EQ(sounds.take(), expected);
    }
}

// Here the effect of the toggle is checked, not just the call. Layout 8 may toggle without the
// side word's bit 0x80, layout 0 needs that bit, and bit 0 of the match state flags forbids it
// even when both would allow it.
TEST_F(PauseScreen, TheTeamFlagTogglesOnlyWhereTheSideMay) {
    const uint32_t flags = support::MatchState::team(0) + 0xEA4;
    const uint32_t side_word = support::MatchState::team(0) + 0xEA8;
    struct flag_case {
        uint8_t layout;
        uint32_t side_word, flags_a;
        bool toggles;
    };
    for (const flag_case& c : {flag_case{8, 0, 0, true}, flag_case{0, 0x80, 0, true}, flag_case{0, 0, 0, false},
                               flag_case{8, 0x80, 1, false}}) {
        put_u8(layout, c.layout);
        put_u32(side_word, c.side_word);
        put_u32(us::match::ram::match_state_flags.addr, c.flags_a);
        put_u32(flags, 0);
        run(fn::toggle_team_flag_from_menu, 0u);
        // The toggle changes two bits together, 0x40 and 0x4000000.
        EXPECT_EQ(u32(flags), c.toggles ? 0x4000040u : 0u);
        // The sprite must agree with the flag after a refusal too: the third case expects it
        // hidden although the second has just shown it.
        EXPECT_EQ(visible(64), c.toggles);
        if (c.toggles) {
            EXPECT_EQ(image(64), 129);
        }
    }
}

// Starts each test on a freshly opened camera page in phase 0, open play. The easing and the
// notice are recorded, so a test can tell from the log whether a frame asked for the notice.
class CameraPage : public PauseScreen {
protected:
    CameraPage() {
        log.add_all({{fn::ease_camera_values, "ease", 0}, {fn::show_camera_notice, "notice", 0}});
        put_u8(phase, 0);
        run(fn::open_camera_page);
    }
    support::CallLog log;
};

TEST_F(CameraPage, RowsClampAtTheirMaximumAndTheNoticeFollowsThePhase) {
    // Row 0 (the view) takes 0 and 1; a push right at 1 stays at 1.
    for (int frame = 0; frame < 3; frame++) {
        // The rows step with the second counter. Clearing it in every frame makes a held push
        // count each time instead of once in fifteen frames, so three frames are enough to reach
        // the end and push against it.
        put_u8(counters + 1, 0);
        input(60, 0, 0, 0);
        run(fn::camera_page_step);
    }
    EXPECT_EQ(u8(us::ram::camera_view_setting.addr), 1);
    // The view setting is kept in two places, and a change has to reach both.
    EXPECT_EQ(u8(us::match::ram::camera_view_setting_copy.addr), 1);
    EXPECT_EQ(image(75), -1) << "row 0 shows its two values at positions 0 and 2";
    EXPECT_EQ(image(74), 97);
    // In open play nothing asks for the notice.
    EXPECT_EQ(u8(us::match::ram::camera_changed.addr), 0);
    // Row 2 (the distance) takes 0..2 and stops at 0; out of open play a change shows the notice.
    put_u8(phase, 3);
    put_u8(us::match::ram::camera_cursor.addr, 2);
    put_u8(us::ram::camera_distance_setting.addr, 1);
    log.take();
    for (int frame = 0; frame < 3; frame++) {
        put_u8(counters + 1, 0);
        // The first counter is left running on purpose: if the rows used it, the push would be
        // held back and the distance would stay at 1.
        put_u8(counters, 5);
        input(-60, 0, 0, 0);
        run(fn::camera_page_step);
    }
    EXPECT_EQ(u8(us::ram::camera_distance_setting.addr), 0);
    EXPECT_EQ(u8(us::match::ram::camera_changed.addr), 1);
    // The distance goes from 1 to 0 in the first frame and is clamped in the other two, yet the
    // notice comes in all three: it follows the changed mark, which stays set, and not the change
    // itself. It also comes before the easing.
    EXPECT_EQ(log.take(), (strings{"notice", "ease", "notice", "ease", "notice", "ease"}));
    // In a throw-in the view row's change does not count, and the notice hides while on row 0.
    run(fn::open_camera_page);
    put_u8(phase, 2);
    put_u8(counters + 1, 0);
    input(60, 0, 0, 0);
    run(fn::camera_page_step);
    EXPECT_EQ(u8(us::match::ram::camera_changed.addr), 0);
    // Sets the mark by hand, so the missing notice below is due to the throw-in phase and row 0,
    // not to an unset mark.
    put_u8(us::match::ram::camera_changed.addr, 1);
    log.take();
    input(0, 0, 0, 0);
    run(fn::camera_page_step);
    EXPECT_EQ(log.take(), strings{"ease"});
    EXPECT_FALSE(visible(81));
    // A returns to the menu.
    input(0, 0, 0, button_a);
    run(fn::camera_page_step);
    EXPECT_EQ(u8(pause_page), 0);
    EXPECT_FALSE(visible(66));
}

// Opens the quit page with its finishing calls recorded, so a test can show both that they happen
// and that they have not happened yet.
class QuitPage : public PauseScreen {
protected:
    QuitPage() {
        log.add_all({{fn::start_fade_level_up, "fade_up", 2},
                     {fn::reset_all_sprites, "reset_all_sprites", 0},
                     {fn::free_pending_scene_object, "free_radar", 0},
                     {fn::finish_match_to_front_end, "finish_a", 0},
                     {fn::finish_match_to_front_end_c, "finish_c", 0},
                     {fn::reset_scene_objects, "reset_scene_objects", 0},
                     {fn::reset_effect_table, "reset_table", 0},
                     {fn::reset_rumble, "reset_rumble", 0}});
        // Set by hand so that the return to page 0 can be seen when the page is left.
        put_u8(pause_page, 3);
        run(fn::open_quit_page);
    }
    support::CallLog log;
};

TEST_F(QuitPage, NoKeepsTheMenuCursor) {
    put_u8(menu_cursor, 4);
    // The answers run from yes at 0 to no at 1, so pressing A at once on a newly opened page does
    // not quit.
    EXPECT_EQ(u8(us::match::ram::quit_cursor.addr), 1) << "the page opens on no";
    input(0, 0, 0, button_a);
    run(fn::quit_page_step);
    EXPECT_EQ(u8(pause_page), 0);
    EXPECT_EQ(u8(menu_cursor), 4);
    EXPECT_FALSE(visible(70));
    EXPECT_EQ(log.take(), strings{});
}

TEST_F(QuitPage, YesLeavesInTheEighteenthFrameByTheModesFinish) {
    for (const uint8_t m : {uint8_t{0}, uint8_t{9}}) {
        SCOPED_TRACE(int(m));
        put_u8(mode, m);
        // The first mode's pass ends with the page in its leaving state and the cursor on yes;
        // opening it again puts it back on no for the next mode.
        run(fn::open_quit_page);
        put_u8(counters, 0);
        input(-60, 0, 0, 0);
        run(fn::quit_page_step);
        EXPECT_EQ(u8(us::match::ram::quit_cursor.addr), 0);
        // The chosen answer is drawn at full brightness and the other at half, so the tints must
        // swap when the cursor moves.
        EXPECT_EQ(tint(71), std::make_tuple(255, 255, 255));
        EXPECT_EQ(tint(72), std::make_tuple(128, 128, 128));
        sounds.take();
        input(0, 0, 0, button_a);
        run(fn::quit_page_step);
        // A only starts the fade; the finishing calls must not appear in this frame.
        EXPECT_EQ(log.take(), strings{"fade_up(1,16)"});
        EXPECT_EQ(sounds.take(), (strings{"sound(256)", "sound(10)"}));
        put_u8(us::kernel::ram::global_flags.addr, 0xFF);
        int left_in = 0;
        // Frames are counted from the one after A. The limit of 20 ends the loop if the page does
        // not leave, and left_in then stays 0 and fails the check below.
        for (int frame = 1; frame <= 20 && left_in == 0; frame++) {
            // Unlocked before every frame to show that the page locks START again each time, not
            // just when the fade begins.
            put_u8(start_lock, 0);
            input(0, 0, 0, 0);
            run(fn::quit_page_step);
            EXPECT_EQ(u8(start_lock), 1);
            // Looks at the log without emptying it, so the whole list is still there for the order
            // check after the loop.
            if (!log.log().empty()) left_in = frame;
        }
        EXPECT_EQ(left_in, 18);
        EXPECT_EQ(log.take(), (strings{"reset_all_sprites", "free_radar", m == 9 ? "finish_a" : "finish_c",
                                       "reset_scene_objects", "reset_table", "reset_rumble"}));
        EXPECT_EQ(sounds.take(), (strings{"sound(1)", "sound(4)"}));
        // From 0xFF, leaving clears bits 0, 1 and 5, which add up to 0x23, and keeps the rest.
        EXPECT_EQ(u8(us::kernel::ram::global_flags.addr), 0xDC);
    }
}

TEST_F(PauseScreen, TheReplayPageWaitsBeforeItAsksForTheTransition) {
    support::CallLog log;
    log.add_all({{fn::set_up_replay_view, "set_up_replay_view", 0},
                 {fn::create_hook_object_a_once, "create_frame_hook_object", 0},
                 {fn::func_801E9064_ovl_289BA0, "viewer", 0}});
    // Without a goal or the ball's replay flags the viewer is set up at once.
    put_u8(pause_page, 1);
    run(fn::pause_frame_step);
    EXPECT_EQ(log.take(), strings{"set_up_replay_view"});
    EXPECT_EQ(u8(pause_step), 1);
    EXPECT_EQ(u8(us::match::ram::hud_mode.addr), 3);
    EXPECT_EQ(u8(start_lock), 1);
    run(fn::pause_frame_step);
    EXPECT_EQ(log.take(), strings{"viewer"});
    // After a goal: three frames of waiting, then the request, then nothing until the word is set.
    put_u8(phase, 10);
    put_u8(pause_step, 0);
    put_u8(us::match::ram::replay_page_wait.addr, 3);
    // The wait of 3 is used up one per frame without any call; the request comes in the fourth
    // frame.
    for (int frame = 0; frame < 3; frame++) run(fn::replay_page_step);
    EXPECT_EQ(log.take(), strings{});
    run(fn::replay_page_step);
    EXPECT_EQ(log.take(), strings{"create_frame_hook_object"});
    EXPECT_EQ(static_cast<int32_t>(u32(::us::match::ram::frame_hook_request.addr)), -3);
    EXPECT_EQ(u8(pause_step), 2);
    // Step 2 waits for the done word. While that is 0 a frame does nothing, so the request is not
    // made twice.
    run(fn::replay_page_step);
    EXPECT_EQ(log.take(), strings{});
    put_u32(us::scene3d::ram::overlay_sequence_done.addr, 1);
    // Both bits are set to show that only bit 1 is cleared (0x3 becomes 0x1). The byte written
    // next must also go back to 0 before the viewer takes over at step 1.
    put_u32(us::scene3d::ram::scene_change_flags.addr, 0x3);
    put_u8(0x800CAA84, 2);
    run(fn::replay_page_step);
    EXPECT_EQ(log.take(), strings{"set_up_replay_view"});
    EXPECT_EQ(u32(us::scene3d::ram::scene_change_flags.addr), 0x1u);
    EXPECT_EQ(u8(0x800CAA84), 0);
    EXPECT_EQ(u8(pause_step), 1);
}

TEST_F(PauseScreen, TheScreenOpensForTheModeAndTheSideThatPaused) {
    support::CallLog log;
    log.add_all({{fn::clear_flag_byte_80087ac1, "clear_flag", 0},
                 {fn::func_801E183C_ovl_289BA0, "restart_banner", 0},
                 {fn::uses_alt_hud_images, "alt", 0}});
    // Leaves a cursor, a page and input from an earlier pause, all of which opening must clear;
    // otherwise the new screen could start on the wrong item or act on an old push.
    put_u8(menu_cursor, 3);
    put_u8(pause_page, 2);
    input(5, 5, 5, 5);
    run(fn::open_pause_screen, 1u);
    EXPECT_EQ(image(59), 13);
    EXPECT_EQ(palette(60), std::make_pair(0, 3)) << "side 1's colours";
    EXPECT_EQ(image(62), 81);
    EXPECT_EQ(image(63), 83);
    EXPECT_EQ(image(61), 102) << "the cursor on resume";
    EXPECT_EQ(u8(menu_cursor), 0);
    EXPECT_EQ(u8(pause_page), 0);
    EXPECT_EQ(u16(input_x), 0);
    EXPECT_EQ(at(59), std::make_pair(0, 0));
    // The practice mode's own pictures; the mode-4 name.
    put_u8(mode, 9);
    run(fn::open_pause_screen, 0u);
    EXPECT_EQ(image(59), 298);
    EXPECT_EQ(image(62), 293);
    EXPECT_EQ(image(61), 300);
    put_u8(mode, 4);
    run(fn::open_pause_screen, 0u);
    EXPECT_EQ(image(62), 126);
    EXPECT_EQ(palette(60), std::make_pair(0, 1));
}

} // namespace
