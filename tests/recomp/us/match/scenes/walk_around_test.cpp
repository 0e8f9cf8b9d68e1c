// The team walk-around scene (section 56): the captain's row exchanged with figure 0's, the
// camera script's step durations and limits, and the walk path's targets by waypoint.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "../section_swap.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/addresses/walk_around_scene.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

constexpr uint32_t rows = us::match::ram::walk_placement_rows, offsets = us::match::ram::walk_path_offsets.addr,
                   facing_unit = us::match::ram::walk_facing_unit.addr;
constexpr uint32_t camera_step = us::match::ram::walk_camera_step.addr,
                   factor = us::match::ram::walk_camera_factor.addr;
constexpr uint32_t eye_x = us::gfx2d::ram::camera_eye, eye_z = 0x800CAA04, eye_height = 0x800CAA08;
constexpr uint32_t target_x = us::sound::ram::crowd_camera_x.addr, target_height = 0x800CAA10,
                   target_z = us::sound::ram::crowd_camera_z.addr;
// Byte holding the captain's slot, which the placement accepts from 0 to 10. The placement and
// camera tests write it themselves, while the set-up test reads it to see which slot was chosen.
constexpr uint32_t captain_byte = MatchState::team(0) + 0xE48;

class WalkAround : public us_test::MatchTest {
protected:
    // Section 56 is loaded first because the scene's tables and variables are then read and
    // written in place. The pointer word is aimed at the same game state block whose bytes the
    // scene test reads and writes directly.
    WalkAround() {
        us_test::load_section_over(rdram, 56);
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
    }
    uint32_t figure(uint32_t slot) const { return MatchState::figure(0, slot); }
};

// Every row gets values that follow from its number, so a figure's fields tell which row it was
// given. One run per captain then shows that exactly two rows change places, or none when the
// captain is already figure 0.
TEST_F(WalkAround, CaptainTakesFigureZerosRowAndTheRestKeepTheirs) {
    // Row r: z = 10 r - 50, x = 100 + r, path step r % 8, facing 100 r units of 0.01, animation
    // 40 + r; rows 3 and 5 carry the two animations whose model is mirrored.
    for (uint32_t r = 0; r < 11; r++) {
        // Rows are 10 bytes apart: z, then x, as signed halfwords, the path step in byte 5, the
        // facing in halfword 6 and the animation in halfword 8.
        const uint32_t row = rows + 10 * r;
        // The arithmetic is unsigned and wraps for low rows, but the cast keeps the right
        // halfword: row 0 gives 0xFFCE, which reads back as -50.
        put_u16(row, static_cast<uint16_t>(10 * r - 50));
        put_u16(row + 2, static_cast<uint16_t>(100 + r));
        put_u8(row + 5, static_cast<uint8_t>(r % 8));
        put_u16(row + 6, static_cast<uint16_t>(100 * r));
        put_u16(row + 8, static_cast<uint16_t>(r == 3 ? 530 : r == 5 ? 531 : 40 + r));
    }
    // The facing unit is a double that scales the row's whole number, so row 7 with 700 ends up
    // facing 7.0.
    put_f64(facing_unit, 0.01);
    RoutineStub record{fn::set_player_action_record};
    RoutineStub action{fn::dispatch_action_setup};
    // The animation lands in the figure's halfword +0x118, as setting it does.
    RoutineStub animation{fn::set_animation, [](uint8_t* mem, recomp_context* c) {
                              recomp::store_u16(mem, static_cast<uint32_t>(c->r4) + 0x118, static_cast<uint16_t>(c->r5));
                          }};
    RoutineStub mirrored{fn::set_model_flag_0x10};
    RoutineStub transform{fn::update_object_model_transform};
    struct captain_case {
        uint8_t captain;
        // The table is the identity with entries 0 and captain exchanged. For captain 4, figure 0
        // takes row 4, figure 4 takes row 0 and the other nine stay put.
        std::vector<uint32_t> row_of; // figure i takes row row_of[i]
    };
    const captain_case cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {4, {4, 1, 2, 3, 0, 5, 6, 7, 8, 9, 10}},
        {10, {10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
    };
    for (const captain_case& c : cases) {
        SCOPED_TRACE(int{c.captain});
        put_u8(captain_byte, c.captain);
        // The stubs keep their calls over all cases, so these counts mark where this case's calls
        // begin. For the second case the animation calls start at 11.
        const size_t first = animation.call_count(), flagged = mirrored.call_count();
        run(fn::place_walk_around_figures);
        std::vector<uint32_t> mirrored_figures;
        for (size_t k = flagged; k < mirrored.call_count(); k++) {
            mirrored_figures.push_back(mirrored.calls()[k].arg(0));
        }
        for (uint32_t i = 0; i < 11; i++) {
            const uint32_t r = c.row_of[i];
            // Small whole numbers are exact in a float, so z and x are compared for equality. With
            // captain 4, figure 0 must stand at z -10 and x 104.
            EXPECT_EQ(f32(figure(i) + 8), 10.0f * r - 50.0f) << i;
            EXPECT_EQ(f32(figure(i)), 100.0f + r) << i;
            // The facing is computed in double and then narrowed, which can differ in the last
            // bits from the float the routine stores, hence the looser comparison.
            EXPECT_FLOAT_EQ(f32(figure(i) + 0x48), static_cast<float>(100.0 * r * 0.01)) << i;
            EXPECT_EQ(u8(figure(i) + 0x131), r % 8) << i;
            // Indexing by first + i also fixes the order: one animation call per figure, from
            // figure 0 upwards.
            EXPECT_EQ(animation.calls()[first + i].arg(0), figure(i));
            EXPECT_EQ(animation.calls()[first + i].arg(1), r == 3 ? 530u : r == 5 ? 531u : 40 + r);
        }
        // The list is built in figure order, so the comparison checks order as well as membership.
        // None of the captains used here moves row 3 or 5, so figures 3 and 5 are expected each
        // time.
        std::vector<uint32_t> expected_mirrored;
        for (uint32_t i = 0; i < 11; i++) {
            if (c.row_of[i] == 3 || c.row_of[i] == 5) {
                expected_mirrored.push_back(figure(i));
            }
        }
        EXPECT_EQ(mirrored_figures, expected_mirrored);
    }
    EXPECT_EQ(record.calls()[0].arg(1), ::us::match::ram::walk_action_record);
    EXPECT_EQ(action.calls()[0].arg(1), 134u);
    // Three cases of eleven figures each give 33 transforms, one for each placed figure.
    EXPECT_EQ(transform.call_count(), 33u);

    // Slot 11 is one past the last row. The routine must end in a fatal error carrying its own
    // name instead of reading a row that does not exist.
    support::FatalThrowScope fatal;
    put_u8(captain_byte, 11);
    EXPECT_FATAL(run(fn::place_walk_around_figures), 1, "place_walk_around_figures");
}

TEST_F(WalkAround, CameraStepsLast270Then240Then180ThenUntilTheTargetIsAtHeadHeight) {
    // The captain's position is the fixed point for the whole script: the target keeps to it in x
    // and z, and the eye is placed relative to it.
    put_u8(captain_byte, 2);
    put_f32(figure(2), 30.0f);
    put_f32(figure(2) + 8, 40.0f);
    // Both heights start below the limits they must climb to, the eye at 5 on its way to 100 and
    // the target half a unit under 17.
    put_f32(eye_height, 5.0f);
    put_f32(target_height, 16.5f);
    // Frame on which each step begins, and the bounds its factor and eye height end within.
    struct step_end {
        uint16_t step;
        int first_frame;
    };
    // Differences between neighbouring frames give the durations: 271 - 1 = 270, 511 - 271 = 240
    // and 691 - 511 = 180. Step 4 has no fixed length; from a target height of 16.5 it takes 4
    // frames.
    const step_end ends[] = {{1, 1}, {2, 271}, {3, 511}, {4, 691}, {5, 695}};
    std::vector<int> began;
    // Indexed by the step being left, so the step number must stay below 6. Entry 5 is never
    // filled, because step 5 is not left again.
    float factor_at[6] = {}, eye_at[6] = {};
    uint16_t last = u16(camera_step);
    // The loop runs 105 frames beyond the last expected change, which shows that the script stays
    // in step 5 once it gets there.
    for (int f = 1; f <= 800; f++) {
        run(fn::func_80206154_ovl_503C40);
        const uint16_t step = u16(camera_step);
        if (step != last) {
            began.push_back(f);
            // Sampled after the run that changed the step, so these are the values with which the
            // old step ended.
            factor_at[last] = f32(factor);
            eye_at[last] = f32(eye_height);
            last = step;
        }
        // The eye stays on the line from the captain to the centre spot, at the factor's share.
        const float k = f32(factor);
        ASSERT_NEAR(f32(eye_x), 30.0f - 30.0f * k, 0.1f) << f;
        ASSERT_NEAR(f32(eye_z), 40.0f - 40.0f * k, 0.1f) << f;
        ASSERT_EQ(f32(target_x), 30.0f);
        ASSERT_EQ(f32(target_z), 40.0f);
    }
    std::vector<int> expected;
    for (const step_end& e : ends) {
        expected.push_back(e.first_frame);
    }
    EXPECT_EQ(began, expected);
    EXPECT_EQ(u16(camera_step), 5);
    // Step 1 closes in to 0.15, step 2 backs out to 0.3 while the eye rises to 100, step 3
    // closes again and lowers the eye to 10; the target ends at head height.
    EXPECT_GT(factor_at[1], 0.15f - 0.007f);
    EXPECT_LE(factor_at[1], 0.15f);
    // The bounds are one-sided because a value stops on the first frame that reaches its limit. A
    // rising value may end slightly above it and a falling one slightly below, within the small
    // margin given.
    EXPECT_GE(factor_at[2], 0.3f);
    EXPECT_LT(factor_at[2], 0.3f + 0.005f);
    EXPECT_GE(eye_at[2], 100.0f);
    EXPECT_LT(eye_at[2], 100.7f);
    EXPECT_LE(factor_at[3], 0.15f);
    EXPECT_GT(factor_at[3], 0.15f - 0.005f);
    EXPECT_LE(eye_at[3], 10.0f);
    EXPECT_GT(eye_at[3], 10.0f - 0.7f);
    // The upper bound is checked after all 800 frames, so it also shows that the height no longer
    // rises once step 5 has begun.
    EXPECT_GE(f32(target_height), 17.0f);
    EXPECT_LT(f32(target_height), 17.2f);
}

// Each case runs one frame for a figure at a given place and checks the target, the waypoint
// afterwards and whether a bearing was asked for. The target is that of the waypoint held on
// entry, even when the same frame advances it.
TEST_F(WalkAround, PathTargetsByWaypoint) {
    // The offsets are halfwords indexed by path step, so this is the entry for path 2, the one
    // path these cases use.
    put_u16(offsets + 2 * 2, 20);
    // The stub captures this by reference and writes it to the figure's +0x74 when called, so each
    // case sets its distance just by assigning here. The waypoint test must therefore read the
    // distance after the bearing call.
    float distance = 50.0f;
    RoutineStub bearing{fn::update_player_target_bearing, [&distance](uint8_t* mem, recomp_context* c) {
                            recomp::store_f32(mem, static_cast<uint32_t>(c->r4) + 0x74, distance);
                        }};
    struct path_case {
        uint8_t step, waypoint;
        float x, z, distance;
        int16_t target_x, target_z;
        uint8_t waypoint_after;
        bool bearing;
    };
    // A waypoint counts as reached only below 10: 9.9 and 9.0 advance, 10.0 does not. Positions
    // are cut to whole numbers, so z 123.7 gives 123. At 20.5 past the corner line the x target is
    // -330 + 20 = -310, where truncating -309.5 would give -309. The last waypoint does not
    // advance even at distance 1, and asks for no bearing.
    const path_case cases[] = {
        {7, 0, 10.0f, 123.7f, 50.0f, 350, 123, 0, true},  // past the paths: straight to the touch line
        {2, 0, 0.0f, 300.0f, 50.0f, -330, 410, 0, true},  // before the corner line
        {2, 0, 0.0f, 330.5f, 9.9f, -310, 410, 1, true},   // 20.5 past it, and reached
        {2, 0, 0.0f, 350.0f, 50.0f, -290, 410, 0, true},
        {2, 1, 200.0f, 0.0f, 10.0f, 330, 480, 1, true},   // at 10 the waypoint is not yet reached
        {2, 1, 260.0f, 0.0f, 9.0f, 330, 450, 2, true},
        {2, 2, 0.0f, 0.0f, 1.0f, 330, -500, 2, false},    // the last waypoint
    };
    for (const path_case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.step} << "/" << int{c.waypoint} << " at " << c.x << "," << c.z);
        // The same figure serves every case, so step, waypoint and position are all rewritten
        // before the run.
        const uint32_t f = figure(3);
        put_u8(f + 0x131, c.step);
        put_u8(f + 0x130, c.waypoint);
        put_f32(f, c.x);
        put_f32(f + 8, c.z);
        distance = c.distance;
        const size_t calls = bearing.call_count();
        run(fn::step_walk_path, f);
        // The targets are signed halfwords, with x at +0x100 and z before it at +0xFE. The cast is
        // needed for negatives such as -330.
        EXPECT_EQ(static_cast<int16_t>(u16(f + 0x100)), c.target_x);
        EXPECT_EQ(static_cast<int16_t>(u16(f + 0xFE)), c.target_z);
        EXPECT_EQ(u8(f + 0x130), c.waypoint_after);
        EXPECT_EQ(bearing.call_count() - calls, c.bearing ? 1u : 0u);
    }
}

TEST_F(WalkAround, SceneStartsStepsItsFiguresAndLeaves45FramesAfterTheCameraIsDone) {
    support::CallLog log;
    // The number is how many arguments the log prints after the name, as in "sound(16)" or
    // "fade_down(1,16)".
    log.add_all({
        {fn::init_match_camera_from_settings, "camera", 0},
        {fn::select_triple_buffering, "triple", 0},
        {fn::setup_grid_meshes, "grids", 0},
        {fn::reset_all_sprites, "sprites", 0},
        {fn::reset_palette_slots, "palettes", 0},
        {fn::raise_shared_flag_word, "shared_flag", 0},
        {fn::request_sound, "sound", 1},
        {fn::start_fade_level_down, "fade_down", 2},
        {fn::start_fade_mode3, "fade_out", 2},
        {fn::finish_match_to_front_end_h, "leave", 0},
    });
    // One active figure (of side 1); its action's handler comes from the table word.
    for (uint32_t i = 0; i < 28; i++) {
        // With the active halfword cleared in all 28 figures, the one set below is the only one
        // the scene may step, so the call counts belong to it alone.
        put_u16(us_test::ram::match_figures.address_of(i) + 0xE0, 0);
    }
    const uint32_t walker = us_test::ram::match_figures.address_of(16);
    put_u16(walker + 0xE0, 1);
    put_u16(walker + 0xE2, 7);
    put_u16(walker + 0xE6, 0x8 | 0x1);
    // The table holds one word per action, and the figure's action is 7. The word is the address
    // of the stubbed routine, so the scene's indirect call ends in the stub.
    put_u32(us_test::ram::action_handler_table.addr + 4 * 7, fn::step_walk_heading.addr.vram);
    RoutineStub handler{fn::step_walk_heading};
    RoutineStub behaviour{fn::run_player_behaviour_step};
    RoutineStub random{fn::get_random};
    // Wider than 16 bits on purpose: the stored halfword must keep the low part, 0x2345.
    random.returns(0x12345);
    RoutineStub unheld{fn::clear_model_flag_8_unless_holder};
    RoutineStub frame_flags{fn::reset_figure_frame_flags};
    RoutineStub screen{fn::update_figure_screen_position};
    RoutineStub transform{fn::update_object_model_transform};
    // Progress of the scene: 1 once set up and running, 2 once the camera script has ended and the
    // exit is being timed.
    const uint32_t sub_state = us::game_state_addr + 0x36;

    // A non-zero start value makes it visible that the set-up call clears this byte.
    put_u8(us::game_state_addr + 0x3A, 5);
    run(fn::run_walk_around_scene);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"camera", "triple", "grids", "sprites", "palettes", "shared_flag",
                                                    "sound(16)", "fade_down(1,16)"}));
    EXPECT_EQ(u8(sub_state), 1);
    EXPECT_EQ(u8(us::game_state_addr + 0x3A), 0);
    // The set-up call steps no figure; stepping begins with the next call.
    EXPECT_EQ(handler.call_count(), 0u);

    // The camera's last step: the target is at head height, so the script ends this frame.
    put_u16(camera_step, 4);
    put_f32(target_height, 17.0f);
    run(fn::run_walk_around_scene);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"fade_out(15,8)", "sound(9)"}));
    EXPECT_EQ(u8(sub_state), 2);
    ASSERT_EQ(handler.call_count(), 1u);
    EXPECT_EQ(handler.calls()[0].arg(0), walker);
    EXPECT_EQ(u16(walker + 0xE6), 0x1) << "the behaviour step asked for no flag 8";
    EXPECT_EQ(u16(us::match::ram::step_random.addr), 0x2345);
    EXPECT_EQ(transform.call_count(), 1u);
    std::vector<std::string> seen;
    // Frames 1 to 44 must log nothing. The loop goes one frame past the exit to catch the repeat
    // on frame 46.
    for (int f = 1; f <= 46; f++) {
        run(fn::run_walk_around_scene);
        for (const std::string& line : log.take()) {
            seen.push_back(std::to_string(f) + " " + line);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"45 sound(1)", "45 leave", "46 sound(1)", "46 leave"}))
        << "the exit repeats while the scene change is pending";
    // One call on the frame the camera finished plus 46 here: the figures are still stepped during
    // the fade and after the exit is requested.
    EXPECT_EQ(handler.call_count(), 47u);

    // A behaviour step returning 1 puts flag 8 back beside the untouched 0x1, giving 0x9.
    behaviour.returns(1);
    run(fn::run_walk_around_scene);
    EXPECT_EQ(u16(walker + 0xE6), 0x9);
}

TEST_F(WalkAround, SetUpFindsTheRememberedCaptainOrTakesTheLastSlot) {
    support::CallLog log;
    // These are logged only to keep them from running; the log is not read. The placement and the
    // camera script are absent from the list, so their real code runs and their results are
    // checked below.
    for (const recomp::fn_addr routine :
         {fn::reset_team_orders, fn::check_setting_below_170, fn::resolve_random_team_choices,
          fn::clear_three_state_blocks, fn::give_ball_to_player, fn::clear_match_figures, fn::reset_team_player_bytes,
          fn::reset_team_flag_words, fn::set_base_lod_level, fn::clear_phase_control_halfword, fn::reset_match_ball_state,
          fn::reset_team_figures, fn::init_team_figures_from_players, fn::assign_markers_both_teams,
          fn::count_players_by_role, fn::compute_team_scale_factors, fn::clear_control_record_state,
          fn::init_team_match_state, fn::run_match_figure_handlers, fn::create_deferred_scene_objects,
          fn::request_deferred_scene_objects, fn::init_rumble_records, fn::reset_cue_list_state,
          fn::refresh_team_list_nodes, fn::set_player_action_record, fn::dispatch_action_setup, fn::set_animation,
          fn::update_object_model_transform}) {
        log.add(routine, "call");
    }
    // Row r puts its figure at z = r; the line-up names players 20 - slot.
    for (uint32_t r = 0; r < 11; r++) {
        put_u16(rows + 10 * r, static_cast<uint16_t>(r));
        put_u8(MatchState::team(0) + 0x6DC + r, static_cast<uint8_t>(20 - r));
    }
    put_f32(us::match::ram::walk_start_height.addr, 3.5f);
    // All bits start set, so the final values show which ones the set-up clears.
    put_u32(us::match::ram::match_state_flags.addr, 0xFFFFFFFF);
    put_u32(us::match::ram::match_state_flags_b.addr, 0xFFFFFFFF);
    struct captain_case {
        uint8_t remembered, slot;
    };
    // Slot s names player 20 - s, so 16 is found in slot 4 and 20 in slot 0. Player 7 is not in
    // the line-up and falls back to slot 10, while 10 really stands there.
    for (const captain_case& c : {captain_case{16, 4}, captain_case{20, 0}, captain_case{7, 10}, captain_case{10, 10}}) {
        SCOPED_TRACE(int{c.remembered});
        put_u8(0x800A0739, c.remembered);
        run(fn::start_section_56_scene);
        EXPECT_EQ(u8(captain_byte), c.slot);
        EXPECT_EQ(f32(figure(0) + 8), static_cast<float>(c.slot)) << "figure 0 takes the captain's row";
        EXPECT_EQ(f32(figure(c.slot) + 8), 0.0f);
        EXPECT_EQ(u16(camera_step), 1) << "one run of the camera script";
        EXPECT_EQ(f32(eye_height), 3.5f);
        EXPECT_EQ(f32(target_height), 3.5f);
        EXPECT_EQ(u32(us::match::ram::match_state_flags.addr), 0x80000u & 0x815DD7D2u);
        EXPECT_EQ(u32(us::match::ram::match_state_flags_b.addr), 0x100u);
        EXPECT_EQ(u8(us::kernel::ram::match_scene_mode.addr), 17);
    }
    support::FatalThrowScope fatal;
    // The remembered captain is still 10, who stands in slot 10, yet a line-up entry of 22 in slot
    // 0 must stop the set-up.
    put_u8(MatchState::team(0) + 0x6DC, 22);
    EXPECT_FATAL(run(fn::start_section_56_scene), 1, "start_section_56_scene");
}

} // namespace
