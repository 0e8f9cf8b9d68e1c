// The pre-match scene's script (section 3): its states frame by frame to the toss, the camera path
// keys, the title sprites, the step dispatcher and the skip by START with the toss it decides.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "../section_swap.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace s3 = us::match::s3::fn;
using support::CallLog;
using support::MatchState;
using support::RoutineStub;

// The title test writes 0x3FFFFFFF to variant_word for the pass that shows subtitle image 25 and
// 0x40000000 for the pass that shows 119, so the two values sit on either side of one boundary.
constexpr uint32_t scene_state = us::match::ram::viewer_state.addr, frame_counter = us::ram::match_frame_counter.addr,
                   variant_word = 0x8013DF08;
constexpr uint32_t flag_13 = us::sound::ram::state_flag_13.addr, pads = 0x8013DF38, screen_w = 0x8013DF0C,
                   screen_h = 0x8013DF0E;
constexpr uint32_t path_frame = us::match::ram::path_frame.addr, step = us::match::ram::prematch_step.addr,
                   countdown = us::match::ram::frame_countdown.addr, ends = us::engine::ram::clear_direction_side.addr;
// guard is a halfword that drops by one a frame and makes the scene ignore START until it reaches
// 0. skip_flag is a byte set by the first skip, and while it is set a further START does nothing.
constexpr uint32_t timer = ::us::match::s3::ram::prematch_state_timer.addr, skip_flag = ::us::match::s3::ram::prematch_skip_flag.addr, hold = ::us::match::s3::ram::banner_hold_count.addr, guard = ::us::match::s3::ram::skip_guard_count.addr;
// The path is an array of 24-byte keys of six floats, so key n lies at path + 24 * n. A key fills
// the six floats from eye onwards with its values times ten.
constexpr uint32_t path = us::kernel::ram::match_recording_first_frame, eye = us::gfx2d::ram::camera_eye,
                   cue_off = us::match::ram::commentary_off.addr; // eye, then target
constexpr uint32_t fade_status = us::frontend::ram::fe_status.addr, ball_object = 0x802B9EB0,
                   clip = us::gfx2d::ram::default_clip_frame.addr;

// Address of sprite n in the pool. The tests read two of its fields: the byte at +4, which is 1
// while the sprite shows, and the halfword at +0x20, its x.
uint32_t sprite(uint32_t n) { return us_test::ram::sprite_pool.address_of(n); }

// Runs the real scene script with the routines it calls replaced by stubs, so a test sets the
// state bytes in memory, runs frames and compares the order of calls and the memory left behind.
// Tests that need a single state write scene_state directly instead of playing up to it.
class PrematchScene : public us_test::MatchTest {
protected:
    PrematchScene() {
        // The scene takes the tactics module's slot; stubs of its routines come after the load.
        us_test::load_section_over(rdram, 3, {4});
        // The number after a name is how many arguments the log prints: "down" with 2 reads
        // "down(1,16)", while "camera" with 0 reads just "camera". Addresses print as signed
        // 32-bit numbers, which is why the expected lines cast them to int32_t.
        log.add_all({
            {fn::init_match_camera_from_settings, "camera", 0},
            {fn::queue_standard_file_list, "standard_files", 0},
            {fn::queue_file_list, "files", 1},
            {fn::select_triple_buffering, "triple", 0},
            {fn::select_double_buffering, "double", 0},
            {fn::setup_grid_meshes, "grids", 0},
            {fn::reset_all_sprites, "reset_sprites", 0},
            {fn::reset_palette_slots, "reset_palettes", 0},
            {fn::set_image_descriptor_table, "images", 1},
            {fn::raise_shared_flag_word, "shared_flag", 0},
            {fn::start_fade_level_down, "down", 2},
            {fn::start_fade_level_up, "up", 2},
            {fn::create_hook_object_once, "hook", 0},
            {fn::clear_official_model_flag_1, "officials_bit0", 0},
            {fn::release_team_list_nodes, "release_lists", 0},
            {fn::reset_rumble, "rumble", 0},
            {fn::load_rom_file, "load", 2},
            {fn::place_officials_for_coin_toss, "officials_toss", 0},
            {fn::request_sound, "sound", 1},
            {s3::line_up_teams, "line_up", 0},
            {s3::step_prematch_figures, "figures", 0},
            {s3::clear_team_model_flag_bit0, "teams_bit0", 0},
            {s3::place_teams_in_formation, "formation", 0},
            {s3::pick_idle_animations, "idle", 0},
            {s3::func_801EE354_ovl_29A360, "steps", 0},
        });
        // The camera path: entry n is (n, n + 0.5, n + 0.25, -n, 2n, 3n) until the end marker at 200.
        for (uint32_t n = 0; n < 200; n++) {
            // The six values of a key differ for n above 0, so a swapped or skipped word shows up
            // in the camera. Key 4, for example, is (4, 4.5, 4.25, -4, 8, 12).
            const float k = float(n);
            match.write_floats(path + 24 * n, {k, k + 0.5f, k + 0.25f, -k, 2 * k, 3 * k});
        }
        // A first value above 1000 ends the path, so key 200 stops a run that reads past the 200
        // real keys.
        match.write_floats(path + 24 * 200, {1000.5f, 0, 0, 0, 0, 0});
        // The set-up derives its clip frame from this size. The expected numbers are four times
        // the edge pixels: 4 * 319 = 1276 and 4 * 239 = 956, then 4 * 318 = 1272 and 4 * 238 = 952
        // for the frame one pixel further in.
        put_u16(screen_w, 320);
        put_u16(screen_h, 240);
    }

    void frame() { run(s3::func_801ED9F0_ovl_29A360); }
    // 0x1000 is the START bit of the controller's button word, and the controllers' records lie 10
    // bytes apart.
    void press_start(uint32_t controller) { put_u16(pads + 10 * controller, 0x1000); }
    // Clears both controllers, because cases run in one loop share the same memory and a START
    // left from the case before would count again.
    void release_start() {
        put_u16(pads, 0);
        put_u16(pads + 10, 0);
    }
    // The calls of a frame without the ones every frame makes.
    std::vector<std::string> frame_calls() {
        // Taking the log also empties it, so the result holds this frame's calls alone, in the
        // order they were made.
        frame();
        std::vector<std::string> out;
        for (const std::string& line : log.take()) {
            if (line != "steps" && line != "figures") {
                out.push_back(line);
            }
        }
        return out;
    }
    float eye_word(uint32_t i) const { return f32(eye + 4 * i); }

    // The log keeps one ordered list of names. The three stubs below count and record their calls
    // separately, so cue, image and palette calls do not appear among the expected lines of a
    // frame.
    CallLog log;
    RoutineStub cues{fn::process_cue_queue};
    RoutineStub image{fn::set_sprite_by_id};
    RoutineStub palette{fn::set_sprite_palette};
};

TEST_F(PrematchScene, RunsItsStatesFrameByFrameToTheToss) {
    put_u8(scene_state, 0);
    // Frame 1: the set-up.
    EXPECT_EQ(frame_calls(), (std::vector<std::string>{
                                 "camera", "standard_files",
                                 "files(" + std::to_string(int32_t(us::match::ram::prematch_scene_file_list)) + ")",
                                 "triple", "grids", "reset_sprites", "reset_palettes",
                                 "images(" + std::to_string(int32_t(::us::match::s3::ram::image_descriptors)) + ")", "shared_flag", "down(1,16)"}));
    EXPECT_EQ(u8(scene_state), 1);
    EXPECT_EQ(u16(path_frame), 0);
    EXPECT_EQ(static_cast<int16_t>(u16(guard)), 59) << "60, and the skip test counts the first frame";
    const int32_t expected_clip[8] = {0, 0, 4, 4, 1276, 956, 1272, 952};
    for (uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(static_cast<int32_t>(u32(clip + 4 * i)), expected_clip[i]) << i;
    }
    // The state changes: (first frame of the new state, state) by the timers and path keys.
    // State 1 advances one key a frame and ends at key 134 (frame 135); state 2's timer of 10
    // expires on its 11th frame; state 3 runs its 360 frames, then one key a frame from key 136
    // to 179; state 4's 180 frames; state 5's 10.
    std::map<uint32_t, std::vector<std::string>> seen;
    std::map<uint32_t, uint8_t> changes;
    uint8_t last = 1;
    put_u16(frame_counter, 7); // odd: camera path file 9 for the toss
    // The set-up was frame 1, so counting starts at 2. The run ends three frames after the toss
    // state begins at 742, enough to see its idle call repeat.
    for (uint32_t f = 2; f <= 745; f++) {
        const std::vector<std::string> calls = frame_calls();
        if (!calls.empty()) {
            seen[f] = calls;
        }
        if (u8(scene_state) != last) {
            last = u8(scene_state);
            changes[f] = last;
        }
        // Frame 146 is the one that enters state 3. It has already moved the path on by one key,
        // from 134 to 135, and placed the title at its starting x of 256.
        if (f == 146) {
            EXPECT_EQ(u16(path_frame), 135);
            EXPECT_EQ(static_cast<int16_t>(u16(sprite(21) + 0x20)), 256);
        }
    }
    // A timer of n ends its state on frame n + 1, so 146 - 135 = 11, 731 - 550 = 181 and 742 - 731
    // = 11. State 3 takes 550 - 146 = 404 frames, which is its 360 plus 44 keys from 136 to 179.
    EXPECT_EQ(changes, (std::map<uint32_t, uint8_t>{{135, 2}, {146, 3}, {550, 4}, {731, 5}, {742, 6}}));
    EXPECT_EQ(seen, (std::map<uint32_t, std::vector<std::string>>{
                        {135, {"hook"}},
                        {146, {"line_up"}},
                        {731, {"hook", "teams_bit0", "officials_bit0", "release_lists", "rumble"}},
                        {742,
                         {"load(9," + std::to_string(int32_t(us::kernel::ram::match_recording_first_frame)) + ")",
                          "formation", "officials_toss"}},
                        {743, {"idle"}},
                        {744, {"idle"}},
                        {745, {"idle"}},
                    }));
    // Entering the toss restarts the path. The step dispatcher is a stub here, so nothing advances
    // the key on the three frames that follow.
    EXPECT_EQ(u16(path_frame), 0);
    // The cue queue is processed once a frame, the set-up frame included.
    EXPECT_EQ(cues.call_count(), 745u);
    // The toss path's first key and the hidden sprites.
    EXPECT_FLOAT_EQ(eye_word(0), 0.0f);
    // The file load is a stub, so the fixture's path is still in memory and its key 0 gives the
    // eye 10 * 0. These three sprites must be off by the time the toss draws its own.
    for (uint32_t n : {20u, 21u, 22u}) {
        EXPECT_EQ(u8(sprite(n) + 4), 0) << n;
    }
}

TEST_F(PrematchScene, TitleSpritesSlideInRestAndLeaveUnlessCuesAreOff) {
    for (const bool cues_off : {false, true}) {
        SCOPED_TRACE(cues_off);
        put_u8(cue_off, cues_off ? 1 : 0);
        // State 2 with an expired timer ends on the next frame, which brings up the titles without
        // playing the walk-out.
        put_u8(scene_state, 2);
        put_u16(timer, 0);
        put_u16(path_frame, 0);
        put_u32(variant_word, cues_off ? 0x40000000 : 0x3FFFFFFF);
        frame();
        ASSERT_EQ(u8(scene_state), 3);
        // Title and subtitle are set as a pair, title first. The stub keeps its calls from the
        // earlier pass of the loop, so the pair is read from the end of the list.
        ASSERT_EQ(image.call_count() % 2, 0u);
        const support::RecordedCall& title = image.calls()[image.call_count() - 2];
        const support::RecordedCall& subtitle = image.calls().back();
        EXPECT_EQ(title.arg(0), sprite(21));
        EXPECT_EQ(title.arg(1), 24u);
        EXPECT_EQ(subtitle.arg(0), sprite(22));
        EXPECT_EQ(subtitle.arg(1), cues_off ? 119u : 25u);
        const support::RecordedCall& p = palette.calls().back();
        EXPECT_EQ(std::vector<uint32_t>({p.arg(0), p.arg(1), p.arg(2)}), std::vector<uint32_t>({sprite(22), 17, 0x40}));
        EXPECT_EQ(u8(sprite(21) + 4), 1);
        // x after each frame of state 3: 16 frames of 16 pixels left, 150 frames at rest, then
        // 16 pixels right a frame past the screen's edge.
        std::vector<int16_t> xs;
        // 400 frames outlast the state's 360, so the same run checks the path too. The frame that
        // entered state 3 moved the key to 1, and frames 361 to 400 add one each, which makes 41.
        for (uint32_t f = 1; f <= 400; f++) {
            frame();
            xs.push_back(static_cast<int16_t>(u16(sprite(21) + 0x20)));
            EXPECT_EQ(u16(sprite(22) + 0x20), u16(sprite(21) + 0x20));
        }
        for (uint32_t f = 1; f <= 400; f++) {
            int16_t expected = 0;
            if (cues_off) {
                expected = 256;
            } else if (f <= 16) {
                // Frame 1 gives 240 and frame 16 gives 0, where the title rests through frame 166.
                expected = static_cast<int16_t>(256 - 16 * f);
            } else if (f > 166) {
                // Frame 167 gives 16 and frame 186 gives 320, the width of the screen. The title
                // keeps moving after that. With the cues off it stays at 256 for the whole run.
                expected = static_cast<int16_t>(16 * (f - 166));
            }
            ASSERT_EQ(xs[f - 1], expected) << "frame " << f;
        }
        // The path keeps going from the 361st frame of the state whatever the titles do.
        EXPECT_EQ(u16(path_frame), 1 + 40);
        log.take();
    }
}

TEST_F(PrematchScene, PathKeysSetTheCameraUntilTheEndMarker) {
    // One key as stored in the path and the routine's return value: 0 when the camera was set, 1
    // when the key is the end marker.
    struct key_case {
        float e[6];
        uint32_t result;
    };
    const key_case cases[] = {
        {{1.5f, 2.0f, -3.0f, 4.0f, 5.5f, -6.0f}, 0},
        {{1000.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, 0}, // the marker must exceed 1000
        {{1000.1f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, 1},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.e[0]);
        // No case produces -77, so finding it afterwards proves that the end marker leaves the six
        // camera words untouched.
        for (uint32_t i = 0; i < 6; i++) {
            put_f32(eye + 4 * i, -77.0f);
        }
        // Key 7 rather than key 0, so that the 24-byte stride is tested as well.
        match.write_floats(path + 24 * 7, {c.e[0], c.e[1], c.e[2], c.e[3], c.e[4], c.e[5]});
        EXPECT_EQ(run(s3::set_camera_from_path_key, 7u), c.result);
        // The second and third values are the eye's third and second words.
        const float expected[6] = {10 * c.e[0], 10 * c.e[2], 10 * c.e[1], 10 * c.e[3], 10 * c.e[4], 10 * c.e[5]};
        // The first case, (1.5, 2, -3, 4, 5.5, -6), must give the eye (15, -30, 20) and the target
        // (40, 55, -60).
        for (uint32_t i = 0; i < 6; i++) {
            EXPECT_FLOAT_EQ(f32(eye + 4 * i), c.result == 1 ? -77.0f : expected[i]) << i;
        }
    }
}

TEST_F(PrematchScene, TossPathFileByTheFrameCountersParity) {
    // Even counters load file 10 and odd ones file 9: 10 - (2 & 1) = 10 and 10 - (0x7FFF & 1) = 9.
    for (const uint16_t counter : {0, 1, 2, 0x7FFF}) {
        SCOPED_TRACE(counter);
        put_u8(scene_state, 5);
        // With its timer at 0, state 5 ends on this very frame, and the load has to be the first
        // call it makes.
        put_u16(timer, 0);
        put_u16(frame_counter, counter);
        frame();
        const std::vector<std::string> calls = log.take();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0], "load(" + std::to_string(10 - (counter & 1)) + "," +
                                std::to_string(int32_t(us::kernel::ram::match_recording_first_frame)) + ")");
        EXPECT_EQ(u8(scene_state), 6);
    }
}

TEST_F(PrematchScene, StepDispatcherRunsTheStepAndTheRefereeFromStep11) {
    // The real dispatcher (loading the section again installs it over the fixture's stub), over
    // stubs of the steps.
    us_test::load_section_over(rdram, 3);
    // The index in this table is the step number, so the order must match the dispatcher's own.
    const recomp::fn_addr steps[] = {
        s3::start_intro_step,      s3::intro_step_slide_in,      s3::intro_step_show_model,  s3::intro_step_hold,
        s3::intro_step_slide_out,  s3::intro_step_branch,        s3::intro_step_countdown,   s3::toss_step_show_call,
        s3::toss_step_call,        s3::toss_step_blink_call,     s3::toss_step_wait,         s3::toss_step_result,
        s3::toss_step_show_choice, s3::toss_step_confirm_choice, s3::toss_step_blink_choice, s3::toss_step_ends,
        s3::toss_step_blink_ends,  s3::toss_step_finish,
    };
    CallLog step_log;
    for (uint32_t i = 0; i < 18; i++) {
        step_log.add(steps[i], "step " + std::to_string(i));
    }
    step_log.add(fn::step_coin_toss, "referee");
    // A free piece of memory used as the object that ball_object points to. Step 6 has to write
    // 1.4 into its float at +4, and for the other steps the pointer is null and the record must
    // keep its 0.
    const uint32_t record = 0x80600000;
    // The values sit at the edges: 10 and 11 around the first step with the referee, 17 and 18
    // around the end of the table, and 255 as the largest byte.
    for (const uint32_t s : {0u, 6u, 10u, 11u, 17u, 18u, 255u}) {
        SCOPED_TRACE(s);
        put_u8(step, static_cast<uint8_t>(s));
        put_u32(ball_object, s == 6 ? record : 0);
        put_f32(record + 4, 0.0f);
        run(s3::func_801EE354_ovl_29A360);
        std::vector<std::string> expected;
        // The referee runs before the step. For 18 and 255 there is no step to run, but the
        // referee is still called.
        if (s >= 11) {
            expected.push_back("referee");
        }
        if (s < 18) {
            expected.push_back("step " + std::to_string(s));
        }
        EXPECT_EQ(step_log.take(), expected);
        EXPECT_FLOAT_EQ(f32(record + 4), s == 6 ? 1.4f : 0.0f);
    }
}

TEST_F(PrematchScene, StatesPastTheTableRunNoActionButTheCuesAndTheSkip) {
    // States run from 0 to 6, so 7 is the first past the table. The guard still falls from 3 to 2,
    // which shows that the skip test is reached.
    put_u8(scene_state, 7);
    put_u16(guard, 3);
    frame();
    EXPECT_EQ(log.take(), std::vector<std::string>{});
    EXPECT_EQ(cues.call_count(), 1u);
    EXPECT_EQ(u16(guard), 2u);
}

TEST_F(PrematchScene, StartSkipsOnlyWhenTheSceneAllowsIt) {
    struct skip_case {
        const char* what;
        uint8_t state;
        uint8_t flag_13;
        int16_t guard;
        uint8_t step;
        uint8_t skipped_before;
        uint16_t fade;
        int controller; // -1: no START
        bool skips;
    };
    // A skip needs states 1 to 4, the guard at 0, a step other than 0, no earlier skip and bit
    // 0x04 of the fade status clear; 0xFB sets the other seven bits of that byte and does not
    // block. With the +0x13 flag set, START still works in state 1 but is refused in states 2 and
    // 4.
    const skip_case cases[] = {
        {"walk-out", 1, 0, 0, 3, 0, 0, 0, true},
        {"second controller", 1, 0, 0, 3, 0, 0, 1, true},
        {"no START", 1, 0, 0, 3, 0, 0, -1, false},
        {"guard running", 1, 0, 1, 3, 0, 0, 0, false},
        {"step 0", 1, 0, 0, 0, 0, 0, 0, false},
        {"a fade runs", 1, 0, 0, 3, 0, 0x04, 0, false},
        {"other status bits", 1, 0, 0, 3, 0, 0xFB, 0, true},
        {"second START", 1, 0, 0, 3, 1, 0, 0, false},
        {"before the line-up", 2, 0, 0, 3, 0, 0, 0, true},
        {"titles", 3, 0, 0, 3, 0, 0, 0, true},
        {"walking", 4, 0, 0, 3, 0, 0, 0, true},
        {"before the toss", 5, 0, 0, 3, 0, 0, 0, false},
        {"toss", 6, 0, 0, 12, 0, 0, 0, false},
        {"+0x13 set: walk-out", 1, 1, 0, 3, 0, 0, 0, true},
        {"+0x13 set: before the line-up", 2, 1, 0, 3, 0, 0, 0, false},
        {"+0x13 set: walking", 4, 1, 0, 3, 0, 0, 0, false},
    };
    const std::vector<std::string> skip_calls = {"up(1,32)", "release_lists", "rumble", "sound(2317)", "double"};
    for (const skip_case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(scene_state, c.state);
        put_u8(flag_13, c.flag_13);
        put_u16(guard, static_cast<uint16_t>(c.guard));
        put_u8(step, c.step);
        put_u8(skip_flag, c.skipped_before);
        put_u16(fade_status, c.fade);
        // No state ends on this frame.
        put_u16(path_frame, 10);
        put_u16(timer, 100);
        put_u16(frame_counter, 2);
        put_u8(countdown, 0);
        release_start();
        if (c.controller >= 0) {
            press_start(static_cast<uint32_t>(c.controller));
        }
        std::vector<std::string> calls;
        for (const std::string& line : frame_calls()) {
            // The toss state makes this call on its frames whether or not START is pressed, so it
            // says nothing about a skip.
            if (line != "idle") {
                calls.push_back(line);
            }
        }
        EXPECT_EQ(calls, c.skips ? skip_calls : std::vector<std::string>{});
        EXPECT_EQ(u8(skip_flag), c.skips ? 1 : c.skipped_before);
        // A skip jumps to step 17 with a countdown of 9. The dispatcher is a stub, so neither
        // value has been used up by the end of the frame.
        EXPECT_EQ(u8(step), c.skips ? 17 : c.step);
        EXPECT_EQ(u8(countdown), c.skips ? 9 : 0);
        // The guard stops at 0 and does not go on to -1.
        EXPECT_EQ(static_cast<int16_t>(u16(guard)), c.guard == 0 ? 0 : c.guard - 1);
    }
}

TEST_F(PrematchScene, SkippedTossByTheFrameCountersLowBits) {
    struct toss_case {
        uint16_t counter;
        uint32_t kicking_side;
        uint8_t ends;
    };
    // Bit 0 of the counter is the side that kicks off and bit 1 is the end. 5 is binary 101, so
    // side 1 kicks off with end 0; 0xFFFE ends in binary 10, so side 0 kicks off with end 1.
    for (const toss_case& c : {toss_case{0, 0, 0}, toss_case{1, 1, 0}, toss_case{2, 0, 1}, toss_case{3, 1, 1},
                               toss_case{0xFFFE, 0, 1}, toss_case{5, 1, 0}}) {
        SCOPED_TRACE(c.counter);
        for (uint32_t s = 0; s < 2; s++) {
            // Bit 0 is set beforehand to prove that the kick-off bit 0x10 is added to the word and
            // does not replace it: 0x1 becomes 0x11.
            put_u32(MatchState::team(s) + 0xEA8, 0x1);
        }
        // 7 is neither of the two possible results, so the check fails if the routine leaves the
        // byte alone.
        put_u8(ends, 7);
        put_u16(frame_counter, c.counter);
        run(s3::resolve_skipped_toss);
        EXPECT_EQ(u32(MatchState::team(c.kicking_side) + 0xEA8), 0x11u);
        EXPECT_EQ(u32(MatchState::team(1 - c.kicking_side) + 0xEA8), 0x1u);
        EXPECT_EQ(u8(ends), c.ends);
        EXPECT_EQ(u8(step), 17);
        EXPECT_EQ(u8(countdown), 9);
    }
}

} // namespace
