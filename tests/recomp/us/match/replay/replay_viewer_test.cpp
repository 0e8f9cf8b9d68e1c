// The replay viewer: a goal played twice, the D-pad's stick, slow stepping, the read index's
// bounds, the camera's orbit and zoom limits, the exits on START and the side that takes over
// after an automatic replay; and its set-up and exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../hud/hud_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"

namespace {

namespace fn = us_test::fn;
using strings = std::vector<std::string>;

// Base of the viewer's control block. The ring indices, ring flags and countdown below are
// halfwords inside it. The camera test reaches floats through the same base: +0x0C and +0x10 add
// up to the distance, +0x14 is the orbit angle and +0x18 its target, and +0x1C and +0x24 add up to
// the height. A wrong base shifts all of them together.
constexpr uint32_t control = 0x80130764;
constexpr uint32_t read_index = control + 0x6C;
constexpr uint32_t oldest = control + 0x6E;
constexpr uint32_t newest = control + 0x70;
constexpr uint32_t next = control + 0x6A;
constexpr uint32_t ring_flags = control + 0x74;
constexpr uint32_t countdown = control + 0x76;
constexpr uint32_t state = us::match::ram::viewer_state.addr;
constexpr uint32_t scene_state = us::match::ram::start_signal.addr;
constexpr uint32_t phase = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t flags_a = us::match::ram::match_state_flags.addr;
constexpr uint32_t input_x = us::match::ram::pause_input_x.addr;
constexpr uint32_t input_held = us::match::ram::pause_input_held.addr;
constexpr uint32_t input_pressed = us::match::ram::pause_input_pressed.addr;
constexpr uint32_t direction = us::match::ram::playback_direction.addr;
constexpr uint32_t hook_word = ::us::match::ram::frame_hook_request.addr;
// Records are 10 bytes apart with the buttons in the halfword at +4, so controller n is written at
// pads + 10 * n + 4.
constexpr uint32_t pads = us::ram::pad_records;
constexpr uint32_t pause_side = us::match::ram::pause_side.addr;

// Runs the viewer's own routines against emulated memory while their callees are replaced by log
// entries. Finishing the viewer and aiming at the ball are stubbed here too, so a test can watch
// the state reach 7 without the viewer being torn down. ViewSetUp covers those two for real.
class Viewer : public us_test::HudTest {
protected:
    Viewer() {
        // The number is how many arguments go into the log line: 2 gives "fade_up(1,32)", 1 gives
        // "sound(10)", and 0 gives the bare name. Expected strings in the tests depend on it.
        log.add_all({{fn::apply_replay_frame, "apply", 2},
                     {fn::record_replay_frame, "record", 2},
                     {fn::create_pending_scene_object, "create_radar", 0},
                     {fn::free_pending_scene_object, "free_radar", 0},
                     {fn::set_camera_fovy, "fovy", 0},
                     {fn::rotate_marker_palettes_down, "palette_forward", 0},
                     {fn::rotate_marker_palettes_up, "palette_back", 0},
                     {fn::request_match_cue_set, "match_cue_set", 0},
                     {fn::get_byte_800a781d, "transition_byte", 0},
                     {fn::disable_idle_timer, "fade_flag", 0},
                     {fn::start_fade_level_up, "fade_up", 2},
                     {fn::create_hook_object_a_once, "create_frame_hook_object", 0},
                     {fn::finish_replay_viewer, "finish", 0},
                     {fn::draw_match_hud_panels, "panels", 0},
                     {fn::show_hud_backdrop, "backdrop", 0},
                     {fn::stop_commentary, "stop_commentary", 0},
                     {fn::aim_view_at_ball, "aim", 0},
                     {fn::request_sound, "sound", 1}});
        log.add(fn::set_sprite_palette, "palette");
        // Scene state 6 is the running match, which the START exit requires; with 5 there,
        // check_viewer_exit leaves the viewer state alone.
        put_u8(scene_state, 6);
        put_u8(phase, 0);
    }
    // Writes the whole flags halfword, so bits other than "full" are cleared. In a full ring the
    // 68 slots 0..67 are all in use and the newest frame sits just behind the oldest, for example
    // 4 and 5. In a part-filled one the frames run from 0 up to the newest.
    void ring(bool full, uint16_t old_index, uint16_t new_index, uint16_t read) {
        put_u16(ring_flags, full ? 1 : 0);
        put_u16(oldest, old_index);
        put_u16(newest, new_index);
        put_u16(read_index, read);
    }
    // Fills the viewer's own input words, not the pad records. Routines that look at the pads need
    // those written separately, as the exit and pause side tests do. The stick is signed and is
    // stored as its 16-bit pattern.
    void input(int16_t x, uint16_t held, uint16_t pressed) {
        put_u16(input_x, static_cast<uint16_t>(x));
        put_u16(input_held, held);
        put_u16(input_pressed, pressed);
    }
    // Keeps the lines that begin with the prefix, in call order. A short prefix also catches
    // longer names: "palette" would match "palette_forward" as well.
    strings only(const strings& lines, const std::string& prefix) {
        strings out;
        for (const std::string& l : lines) {
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        }
        return out;
    }
    support::CallLog log;
};

TEST_F(Viewer, AGoalIsPlayedTwiceWithTwentyFramesBetween) {
    put_u8(phase, 10);
    ring(false, 0, 9, 0);
    put_u8(state, 0);
    put_u16(::us::match::ram::viewer_hides_panels.addr, 1);
    std::vector<int> reads;
    int waited = 0;
    // The cap of 80 ends the loop if state 7 is not reached. Two passes over ten frames and a wait
    // of 20 fit well inside it.
    for (int frame = 0; frame < 80 && u8(state) != 7; frame++) {
        run(fn::func_801E9064_ovl_289BA0);
        // Looked at after the run, so the frame that enters state 8 counts as waiting and the
        // frame that leaves it does not.
        if (u8(state) == 8) waited++;
        reads.push_back(u16(read_index));
    }
    EXPECT_EQ(u8(state), 7);
    EXPECT_EQ(waited, 20);
    EXPECT_EQ(u16(::us::match::ram::goal_replay_passes.addr), 2);
    // Each pass walks 0..9 forward; between them the read index rests at the newest frame.
    EXPECT_EQ(std::count(reads.begin(), reads.end(), 0), 2) << "the first frame and the rewind";
    // The first run leaves the index at 0, so nine steps later, in entry 9, it has reached the
    // newest frame.
    EXPECT_EQ(reads[9], 9);
    const strings calls = log.take();
    EXPECT_EQ(only(calls, "match_cue_set").size(), 1u);
    // One palette turn goes with one step forward: nine steps from 0 to 9, in two passes, make 18.
    // The first frame of a pass turns nothing.
    EXPECT_EQ(only(calls, "palette_forward").size(), 18u);
    EXPECT_EQ(only(calls, "sound"), strings{"sound(10)"});
    EXPECT_EQ(only(calls, "fade_up"), strings{"fade_up(1,32)"});
    EXPECT_EQ(u16(countdown), 19);
    // The goal replay draws no HUD panels.
    EXPECT_TRUE(only(calls, "panels").empty());
}

TEST_F(Viewer, TheDpadActsAsAFullStickOnlyNearTheCentre) {
    struct seed_case {
        int16_t x;
        uint16_t held;
        int16_t expected;
    };
    // The D-pad replaces a small deflection of either sign (5 and -9) but leaves 15 as it is, and
    // without a D-pad bit 5 stays 5. With both direction bits held, 0x0200 wins and gives -60.
    for (const seed_case& c : {seed_case{5, 0x0100, 60}, seed_case{-9, 0x0200, -60}, seed_case{15, 0x0100, 15},
                               seed_case{5, 0, 5}, seed_case{0, 0x0300, -60}}) {
        input(c.x, c.held, 0);
        run(fn::seed_stick_from_dpad);
        EXPECT_EQ(static_cast<int16_t>(u16(input_x)), c.expected) << c.x;
    }
    // Speed from the stick: x / 10, its size kept.
    input(-60, 0, 0);
    run(fn::apply_stick_speed);
    EXPECT_EQ(u8(us::match::ram::playback_speed.addr), 6);
}

TEST_F(Viewer, SpeedSixStepsAboutOneFrameInThree) {
    // The ring is full with its newest frame at 9, so from 20 there are 57 steps forward before
    // the end. The bound cannot shorten the ten steps expected here.
    ring(true, 10, 9, 20);
    put_u8(state, 4);
    put_u8(direction, 0);
    for (int frame = 0; frame < 30; frame++) {
        // The stick is written again before each run, so the count does not depend on what the
        // previous run left in the input words.
        input(60, 0, 0);
        run(fn::run_viewer_playback);
    }
    // Ten steps in 30 runs, from 20 to 30: speed 6 advances the index on a third of the runs.
    EXPECT_EQ(u16(read_index), 30);
    // A turn of the stick first only changes the direction.
    input(-60, 0, 0);
    run(fn::run_viewer_playback);
    // Direction 1 is backwards. The run that notices the turn leaves the index at 30, so reversing
    // costs one run without a step.
    EXPECT_EQ(u8(direction), 1);
    EXPECT_EQ(u16(read_index), 30);
    // The stick at rest stops the playback.
    input(0, 0, 0);
    run(fn::run_viewer_playback);
    EXPECT_EQ(u8(state), 3);
}

TEST_F(Viewer, SteppingStopsAtTheRingsEnds) {
    struct bound_case {
        bool full;
        uint16_t oldest, newest, read;
        uint8_t direction;
        uint16_t expected;
    };
    // In the full ring the index stops at the newest frame (4 going forward) and at the oldest (5
    // going back), but passes through the seam, 67 to 0 and 0 to 67. In the part-filled ring slot
    // 0 is the oldest, so going back from 0 must stay there and not wrap into slots that hold no
    // frame.
    for (const bound_case& c : {bound_case{true, 5, 4, 4, 0, 4}, bound_case{true, 5, 4, 67, 0, 0},
                                bound_case{true, 5, 4, 5, 1, 5}, bound_case{true, 5, 4, 0, 1, 67},
                                bound_case{false, 0, 9, 9, 0, 9}, bound_case{false, 0, 9, 3, 0, 4},
                                bound_case{false, 0, 9, 0, 1, 0}, bound_case{false, 0, 9, 1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.full << " read " << c.read << " dir " << int(c.direction));
        ring(c.full, c.oldest, c.newest, c.read);
        put_u8(direction, c.direction);
        run(fn::step_replay_read_index);
        EXPECT_EQ(u16(read_index), c.expected);
    }
}

TEST_F(Viewer, TheOrbitWrapsAndTheZoomAndHeightKeepTheirLimits) {
    // C-left raises the target by 2.0 and wraps it into [0, 360); the angle follows it.
    put_f32(control + 0x18, 358.0f);
    // The angle starts level with the target, so the value after the orbit call shows that it
    // followed the steering. Steering moves only the target, which is why the two calls come in
    // this order.
    put_f32(control + 0x14, 358.0f);
    input(0, 0x2, 0);
    run(fn::steer_replay_camera);
    // 358 + 2 = 360, which must be stored as 0 because the upper end is outside the range. The
    // opposite button then takes 0 to -2, stored as 358.
    EXPECT_EQ(f32(control + 0x18), 0.0f);
    run(fn::orbit_replay_camera);
    EXPECT_EQ(f32(control + 0x14), 0.0f);
    input(0, 0x1, 0);
    run(fn::steer_replay_camera);
    EXPECT_EQ(f32(control + 0x18), 358.0f);
    run(fn::orbit_replay_camera);
    EXPECT_EQ(f32(control + 0x14), 358.0f);
    // The distance (offset + restored) stays within 3..40, the height within 150..600.
    put_f32(control + 0x10, 3.5f);
    put_f32(control + 0x0C, 0.0f);
    input(0, 0x2000, 0);
    run(fn::zoom_replay_camera);
    // 3.5 - 0.5 = 3.0, the nearest distance allowed. The limit applies to the sum of the two
    // floats, so the value at +0x0C can itself be negative.
    EXPECT_EQ(f32(control + 0x0C), -0.5f);
    // +0x0C still holds -0.5 from the zoom before, so this distance starts at 39.0. The expected
    // 0.5 brings it to 39.5 + 0.5 = 40, the far limit.
    put_f32(control + 0x10, 39.5f);
    input(0, 0x10, 0);
    run(fn::zoom_replay_camera);
    EXPECT_EQ(f32(control + 0x0C), 0.5f);
    put_f32(control + 0x24, 598.0f);
    put_f32(control + 0x1C, 0.0f);
    input(0, 0x4, 0);
    run(fn::steer_replay_camera);
    // 598 + 2 = 600, exactly the upper height limit.
    EXPECT_EQ(f32(control + 0x1C), 2.0f);
    // The live camera is held within the same limits.
    put_f32(us::match_camera::addr_in_ram, 2.5f);
    put_f32(0x800CA9B8, 700.0f);
    run(fn::orbit_replay_camera);
    EXPECT_EQ(f32(us::match_camera::addr_in_ram), 3.0f);
    EXPECT_EQ(f32(0x800CA9B8), 600.0f);
}

TEST_F(Viewer, StartLeavesTheViewer) {
    struct exit_case {
        uint8_t phase;
        uint32_t flags_a;
        int32_t hook_before;
        int32_t hook_after;
        uint16_t countdown;
        strings calls;
    };
    // Hook request -2 is the plain exit, and a request that is already -1 is kept. With flag 0x8
    // the request becomes -3 and the hook object is created. Phase 10 adds the sound, the
    // commentary stop and the fade, and sets the countdown to 30 where the other rows clear it.
    const exit_case cases[] = {
        {0, 0, 0, -2, 0, {"transition_byte"}},
        {0, 0, -1, -1, 0, {"transition_byte"}},
        {10, 0, 0, -2, 30, {"transition_byte", "sound(10)", "stop_commentary", "fade_up(1,16)"}},
        {0, 0x8, 0, -3, 0, {"transition_byte", "create_frame_hook_object"}},
    };
    for (const exit_case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.phase) << " " << c.flags_a);
        put_u8(phase, c.phase);
        put_u32(flags_a, c.flags_a);
        put_u32(hook_word, static_cast<uint32_t>(c.hook_before));
        // The exit leaves this at 1, so it is put back to 0 before each case to let the next exit
        // start afresh.
        put_u8(::us::match::ram::viewer_exit_started.addr, 0);
        put_u8(state, 3);
        // Neither 0 nor 30, so both expected countdowns can come only from the routine.
        put_u16(countdown, 5);
        for (uint32_t n = 0; n < 4; n++) put_u16(pads + 10 * n + 4, 0);
        put_u16(pads + 4, 0x1000);
        input(0, 0, 0x1000);
        log.take();
        run(fn::check_viewer_exit);
        EXPECT_EQ(u8(state), 7);
        EXPECT_EQ(u8(::us::match::ram::viewer_exit_started.addr), 1);
        EXPECT_EQ(static_cast<int32_t>(u32(hook_word)), c.hook_after);
        EXPECT_EQ(u16(countdown), c.countdown);
        EXPECT_EQ(log.take(), c.calls);
    }
    // Out of the running match state it does nothing.
    put_u8(::us::match::ram::viewer_exit_started.addr, 0);
    put_u8(state, 3);
    // START is still down in both the pad record and the input words, so the scene state alone
    // holds the exit back.
    put_u8(scene_state, 5);
    run(fn::check_viewer_exit);
    EXPECT_EQ(u8(state), 3);
}

TEST_F(Viewer, AnAutomaticReplayGivesThePauseScreenToThePresser) {
    struct side_case {
        uint8_t layout;
        uint16_t starts; // bit n: controller n pressed START
        bool interrupts; // a further button beside START: the menu comes up
        uint8_t side_before, expected;
    };
    // Where side_before and expected differ, a row passes only if the routine writes the side. The
    // same controller can lead to different sides: START on controller 3 gives side 1 in layout 6
    // but side 0 in layout 7. The last row, with no START, shows that the old side is kept.
    for (const side_case& c : {side_case{2, 0b0010, true, 1, 0}, side_case{4, 0b0010, true, 0, 1},
                               side_case{4, 0b0011, true, 1, 1}, side_case{6, 0b1000, true, 0, 1},
                               side_case{7, 0b1000, true, 1, 0}, side_case{6, 0b1100, true, 1, 0},
                               side_case{8, 0b0100, true, 1, 1},
                               // START alone does not interrupt, but the side is chosen all the same.
                               side_case{4, 0b0010, false, 0, 1}, side_case{2, 0b0010, false, 1, 0},
                               side_case{6, 0b1000, false, 0, 1}, side_case{5, 0b0101, false, 1, 0},
                               side_case{4, 0b0000, false, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << "layout " << int(c.layout) << " starts " << c.starts << " interrupts "
                                        << c.interrupts);
        put_u8(us::match::ram::control_layout.addr, c.layout);
        // Flag 0x8 marks the replay as automatic, the case in which the presser's side is taken
        // over.
        put_u32(flags_a, 0x8);
        put_u8(pause_side, c.side_before);
        put_u8(state, 1);
        for (uint32_t n = 0; n < 4; n++) {
            const bool start = ((c.starts >> n) & 1) != 0;
            // 0x1000 is START and 0x8000 the further button. A controller that does not press
            // START gets 0, so the interrupting button comes only from a presser.
            put_u16(pads + 10 * n + 4, static_cast<uint16_t>(start ? 0x1000 | (c.interrupts ? 0x8000 : 0) : 0));
        }
        run(fn::check_viewer_buttons);
        EXPECT_EQ(u8(pause_side), c.expected);
        EXPECT_EQ(u8(state), c.interrupts ? 3 : 1) << "the menu comes up only on an interruption";
    }
}

TEST_F(Viewer, StatesAboveEightDoNothing) {
    put_u8(state, 9);
    ring(false, 0, 9, 3);
    run(fn::func_801E9064_ovl_289BA0);
    EXPECT_EQ(u8(state), 9);
    EXPECT_EQ(u16(read_index), 3);
    EXPECT_TRUE(only(log.take(), "apply").empty());
}

// Leaves finish_replay_viewer, set_up_replay_view and aim_view_at_ball unstubbed, so the tests see
// their real effects on memory and the calls they make below them.
class ViewSetUp : public us_test::HudTest {
protected:
    ViewSetUp() {
        log.add_all({{fn::apply_replay_frame, "apply", 2},
                     {fn::record_replay_frame, "record", 2},
                     {fn::free_pending_scene_object, "free_radar", 0},
                     {fn::create_pending_scene_object, "create_radar", 0},
                     {fn::open_pause_screen, "open_pause_screen", 1},
                     {fn::start_fade_level_down, "fade_down", 2},
                     {fn::set_base_lod_level, "lod", 1},
                     {fn::restore_view_after_replay, "restore_view", 0},
                     {fn::free_screen_objects, "free_screen_objects", 0},
                     {fn::set_camera_fovy, "fovy", 0},
                     {fn::create_line_marker, "line_marker", 0},
                     {fn::set_viewport, "viewport", 4},
                     {fn::show_hud_backdrop, "backdrop", 0},
                     {fn::draw_match_hud_panels, "panels", 0}});
        put_u8(phase, 0);
    }
    support::CallLog log;
    // A stub that does nothing and stays out of the log, because the tests here compare whole call
    // lists.
    support::RoutineStub palette{fn::set_sprite_palette, [](uint8_t*, recomp_context*) {}};
};

TEST_F(ViewSetUp, FinishingReturnsToThePausedMatchAtTheNewestFrame) {
    put_u8(pause_side, 1);
    put_u16(next, 0);
    put_u8(us::match::ram::hud_mode.addr, 3);
    put_u8(us::match::ram::pause_page.addr, 1);
    run(fn::finish_replay_viewer);
    // The newest frame is the one before the next slot to be written, so next = 0 wraps back to
    // 67. Below, next = 12 gives 11.
    EXPECT_EQ(u16(read_index), 67);
    EXPECT_EQ(u8(us::match::ram::hud_mode.addr), 0);
    EXPECT_EQ(u8(us::match::ram::pause_page.addr), 0);
    // The pause screen opens for the side in pause_side, 1 here, and the newest frame is applied
    // last.
    EXPECT_EQ(log.take(), (strings{"lod(2)", "free_radar", "open_pause_screen(1)", "fade_down(1,32)", "apply(0,1)"}));
    // Out of open play the live camera comes back from the kept values.
    put_u8(phase, 3);
    put_u16(next, 12);
    run(fn::finish_replay_viewer);
    EXPECT_EQ(u16(read_index), 11);
    EXPECT_EQ(log.take().back(), "restore_view");
}

// Leaving the viewer after a goal asks the computer for its substitutions before the next scene
// is chosen: a request marks its team (bit 0x40 of +0xEA4), and a marked team sends the match to
// the substitution hand-over instead of the next scene.
TEST_F(ViewSetUp, AfterAGoalTheComputerSubstitutesBeforeTheNextSceneIsChosen) {
    constexpr uint32_t team1_flags = 0x801A92B4 + 0xEA4;
    log.add_all({{fn::refresh_instance_params, "refresh", 0},
                 {fn::finish_match_to_front_end, "to_front_end", 0},
                 {fn::finish_match_to_front_end_b, "to_substitutions", 0},
                 {fn::request_scene, "request_scene", 1},
                 {fn::reset_scene_objects, "reset_scene_objects", 0},
                 {fn::reset_effect_table, "reset_effect_table", 0},
                 {fn::reset_rumble, "reset_rumble", 0}});
    for (const bool requested : {false, true}) {
        bool asked = false;
        support::RoutineStub substitutions{us::gfx2d::fn::run_computer_substitutions, [&](uint8_t*, recomp_context*) {
                                               asked = true;
                                               // The mark is set from inside the stubbed call, so
                                               // the branch comes out right only if the team flags
                                               // are read after the computer has been asked.
                                               // Reading them earlier would choose the next scene
                                               // in both rounds.
                                               if (requested) put_u32(team1_flags, u32(team1_flags) | 0x40);
                                           }};
        put_u32(team1_flags, 0);
        put_u8(phase, 10);
        run(fn::finish_replay_viewer);
        EXPECT_TRUE(asked) << requested;
        EXPECT_EQ(log.take(), (strings{"lod(2)", "refresh", requested ? "to_substitutions" : "request_scene(3)",
                                       "reset_scene_objects", "reset_effect_table", "reset_rumble"}))
            << requested;
    }
}

TEST_F(ViewSetUp, TheInsetRectangleDoublesInHighResolution) {
    // Aiming is stubbed for this test alone, since only the rectangle matters and the projection
    // has no stub here.
    log.add(fn::aim_view_at_ball, "aim");
    put_u32(us::match::ram::match_state_flags_b.addr, 0x200);
    put_u32(0x800C432C, support::MatchState::figure(0, 3));
    for (const uint8_t high : {uint8_t{0}, uint8_t{1}}) {
        put_u8(us::game_state_addr + 0x12, high);
        log.take();
        run(fn::set_up_replay_view);
        strings viewports;
        for (const std::string& l : log.take()) {
            if (l.rfind("viewport", 0) == 0) viewports.push_back(l);
        }
        // Side 0 attacks +z.
        EXPECT_EQ(viewports, strings{high != 0 ? "viewport(1,40,90,240)" : "viewport(1,20,45,120)"});
        EXPECT_EQ(u32(us::scene3d::ram::scene_change_flags.addr) & 0x2, 0x2u);
    }
}

TEST_F(ViewSetUp, ABallProjectedAtTheScreenEdgeMovesTheInsetCamera) {
    float projected = 0.0f;
    // Stands in for the projection and writes only the x result, so the test decides how far
    // across the screen the ball appears.
    support::RoutineStub project{fn::project_point_to_screen, [&projected](uint8_t* rdram, recomp_context* ctx) {
                                     const auto [x, y, z, ox, oy, ow] =
                                         recomp::read_args<float, float, float, uint32_t, uint32_t, uint32_t>(rdram, ctx);
                                     (void)x, (void)y, (void)z, (void)oy, (void)ow;
                                     recomp::store_f32(rdram, ox, projected);
                                 }};
    support::RoutineStub lookat{fn::set_camera_lookat, [](uint8_t*, recomp_context*) {}};
    struct edge_case {
        float x_over_w;
        bool moves;
    };
    for (const edge_case& c : {edge_case{0.99f, false}, edge_case{1.0f, true}, edge_case{-1.0f, true}}) {
        projected = c.x_over_w;
        // The change bit starts opposite to what is expected: a move has to set it, and a ball
        // inside the edge has to clear it. The edge itself counts as outside, since 1.0 and -1.0
        // move the camera and 0.99 does not.
        put_u32(us::scene3d::ram::scene_change_flags.addr, c.moves ? 0 : 0x2);
        run(fn::aim_view_at_ball);
        EXPECT_EQ((u32(us::scene3d::ram::scene_change_flags.addr) & 0x2) != 0, c.moves) << c.x_over_w;
    }
    // The eye sits 150 units out at 15 degrees of elevation.
    EXPECT_FLOAT_EQ(f32(0x800CAA6C), 150.0f * std::sin(0.2617994f));
}

} // namespace
