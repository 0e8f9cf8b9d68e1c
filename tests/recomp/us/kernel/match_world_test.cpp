/*
 * Runs the scene handlers one frame at a time with the routines they call replaced by stubs, then
 * compares the logged calls and selected memory with what each frame should do. The stubs for
 * scene and substep changes really update those bytes, and the loader stub counts down
 * loader_frames_left, so repeated runs move a handler through its steps. Each take() hands over
 * the calls logged since the last one, which ties a list of events to one frame. Order within a
 * list is part of the check, because the lists are compared whole unless a test filters them.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
using events = std::vector<std::string>;

constexpr uint32_t gs = us::game_state_addr;
constexpr uint32_t scene_byte = gs + 0x34;
constexpr uint32_t scene_done = gs + 0x35;
constexpr uint32_t substep = gs + 0x36;
constexpr uint32_t cleared_each_frame = gs + 0x39;
constexpr uint32_t pause_flag = gs + 0x3A;
constexpr uint32_t half_22 = gs + 0x22;
constexpr uint32_t frame_counter = gs + 0x2A;
constexpr uint32_t held_buttons = gs + 0x3E;
constexpr uint32_t new_buttons = gs + 0x40;
constexpr uint32_t group_word = gs + 0x24;
constexpr uint32_t high_resolution = gs + 0x12;
constexpr uint32_t handler_table = us::kernel::ram::match_world_handlers.addr;
constexpr uint32_t skip_flag = us::kernel::ram::loader_skip_flag.addr;
constexpr uint32_t presentation_step = us::kernel::ram::presentation_step.addr;
constexpr uint32_t triple_byte = us::kernel::ram::triple_buffering_requested.addr;
constexpr uint32_t flags_80148100 = us::kernel::ram::global_flags.addr;
constexpr uint32_t match_mode = us::kernel::ram::match_mode.addr;
constexpr uint32_t scene_mode = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t match_word_a = us::match::ram::match_state_flags.addr;
constexpr uint32_t match_word_b = us::match::ram::match_state_flags_b.addr;
constexpr uint32_t busy_byte = us::kernel::ram::overlay_dma_busy.addr;
// This address is called as a function; the fixture stubs it under the name "slot".
constexpr uint32_t module_slot = 0x801ED9F0;

// The longest result, "0xFFFFFFFF", takes 11 bytes with its terminator and so fits the buffer.
std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%X", v);
    return b;
}

// Every neighbour of the handlers records "name(args)" into one log; the scene services record
// too and do their work on the scene bytes, so handlers run over several frames as in the game.
class MatchWorld : public us_test::GameTest {
protected:
    MatchWorld() {
        // Points the game-state pointer at the block on which the gs-based addresses above are
        // built.
        put_u32(us::ram::game_state_pointer.addr, gs);
        // The last number is how many arguments go into the log: with 2, fade_down appears as
        // "fade_down(1,32)"; with 0, the bare name is recorded.
        calls.add_all({
            {fn::clear_front_end_group_bits, "fe_bits", 0},
            {fn::load_overlay_55, "ovl55", 0},
            {fn::clear_record_800ca9b0, "clear_ca9b0", 0},
            {fn::clear_team_flag_400, "team_bit10", 0},
            {fn::empty_match_start_step, "empty_start", 0},
            {fn::load_match_overlays_1_2, "ovl1_2", 0},
            {fn::load_overlays_23_24, "ovl23_24", 0},
            {fn::load_overlays_49_50_51, "ovl49_50_51", 0},
            {fn::queue_match_file_lists_once, "match_lists", 0},
            {fn::run_match_initialisation, "match_init", 0},
            {fn::start_match_hud, "frame_state", 0},
            {fn::start_substitution_display, "frame_state_alt", 0},
            {fn::init_match_camera_from_settings, "camera_init", 0},
            {fn::set_camera_for_play_phase, "camera_phase", 0},
            {fn::reset_replay_control, "recording", 1},
            {fn::start_fade_level_down, "fade_down", 2},
            {fn::request_sound, "sound", 1},
            {fn::request_mode_dependent_sound, "mode_sound", 2},
            {fn::reset_record_80271c38, "reset_71c38", 0},
            {fn::prepare_team_choices, "team_choices", 0},
            {fn::reset_2d_layers_and_queue_lists, "reset_2d", 0},
            {fn::load_scene_file_by_index, "scene_file", 1},
            {fn::free_pending_scene_object, "free_pending", 0},
            {fn::clear_flag_byte_80087ac1, "clear_87ac1", 0},
            {fn::step_match_scene_transition, "transition", 0},
            {fn::bzero, "bzero", 2},
            {recomp::fn_addr{module_slot}, "slot", 0},
            {fn::reset_scene_objects, "objects", 0},
            {fn::reset_effect_table, "table_bea60", 0},
            {fn::reset_all_sprites, "sprites", 0},
            {fn::start_section_7_scene, "start7", 0},
            {fn::run_paged_screen, "run7", 0},
            {fn::start_section_57_scene, "start57", 0},
            {fn::run_mode_title_screen, "run57", 0},
            {fn::set_display_resolution, "resolution", 1},
            {fn::select_double_buffering, "double", 0},
            {fn::select_triple_buffering, "triple", 0},
            {fn::set_audio_thread_priority, "audio_priority", 0},
            {fn::load_overlay_17, "ovl17", 0},
            {fn::start_front_end_task_world, "fe_world", 0},
            {fn::run_fe_tasks, "fe_tasks", 0},
            {fn::set_text_slot, "text", 4},
            {fn::reset_element_pool, "elements", 0},
            {fn::init_front_end_state, "fe_state", 0},
            {fn::stop_fade, "stop_fade", 0},
            {fn::empty_prematch_step, "empty_prematch", 0},
            {fn::clear_record_80130764, "clear_30764", 0},
            {fn::load_overlay_3, "ovl3", 0},
            {fn::init_prematch_state, "prematch_state", 0},
            {fn::update_end_situation_flags, "display_state", 0},
            {fn::queue_file_list, "list", 1},
            {fn::save_team_table_entries, "team_flags", 0},
            {fn::copy_team_table_entries, "team_entries", 0},
            {fn::load_overlay_56, "ovl56", 0},
            {fn::load_overlays_9_with_11_or_12, "ovl9", 0},
            {fn::start_section_56_scene, "start56", 0},
            {fn::set_frame_effect_mode, "effect", 3},
            {fn::run_walk_around_scene, "run56", 0},
            {fn::set_up_model_test_scene, "views", 0},
            {fn::create_deferred_scene_objects, "deferred", 0},
            {fn::clear_effect_enable_words, "effects_off", 0},
            {fn::check_pause_buttons, "pause_check", 0},
            {fn::pause_frame_step, "pause", 0},
            {fn::update_goal_nets, "phase_a", 0},
            {fn::process_cue_queue, "cues", 0},
            {fn::run_timed_computer_substitutions, "ticker", 0},
            {fn::func_801DD3B8_ovl_289BA0, "hud", 0},
            {fn::track_ball_for_goal_nets, "phase_b", 0},
            {fn::run_clock_cues, "clock_cues", 0},
            {fn::clear_text_slots, "texts", 0},
            {fn::init_screen_rect, "rect", 1},
            {fn::check_setting_below_170, "half_170", 0},
            {fn::reset_match_for_mode_2, "reset_mode2", 0},
            {fn::reset_match_hud_state, "state_bytes", 0},
            {fn::free_held_scene_objects, "free_held", 0},
            {fn::load_overlay_52, "ovl52", 0},
            {fn::load_overlay_53, "ovl53", 0},
            {fn::load_overlay_54, "ovl54", 0},
            {fn::request_team_sound_from_table, "team_sound", 0},
            {fn::run_penalty_scene, "presentation", 0},
            {fn::load_overlay_50, "ovl50", 0},
            {fn::load_overlay_51, "ovl51", 0},
            {fn::load_overlay_5, "ovl5", 0},
            {fn::prepare_restart_view_after_scene, "after_presentation", 0},
            {fn::clear_side_event, "byte_960", 0},
            {fn::assign_initial_controls, "order_players", 0},
            {fn::set_base_lod_level, "lod", 1},
            {fn::set_camera_fovy, "fovy", 0},
            {fn::start_penalty_scene, "presentation_modules", 0},
            {fn::init_rumble_records, "rumble_records", 0},
            {fn::reset_rumble, "rumble_reset", 0},
        });
        // The stub narrows the requested number to a byte and, through set_scene, resets the done
        // byte and the substep as well.
        calls.add_with_args(fn::request_scene, "scene", 1, 0, [this](recomp_context* ctx) { set_scene(static_cast<uint8_t>(ctx->r4)); });
        calls.add_with_args(fn::request_next_scene, "next_scene", 0, 0, [this](recomp_context*) { set_scene(u8(scene_byte) + 1); });
        calls.add_with_args(fn::set_scene_substep, "step", 1, 0,
                            [this](recomp_context* ctx) { put_u8(substep, static_cast<uint8_t>(ctx->r4)); });
        calls.add_with_args(fn::next_scene_substep, "next_step", 0, 0, [this](recomp_context*) { put_u8(substep, u8(substep) + 1); });
        // Answers the count before lowering it, so loader_frames_left = 2 yields 2, 1 and then 0.
        // The handlers treat any nonzero answer as still loading, and r2 carries the return value.
        calls.add_with_args(fn::step_match_start_loader, "loader", 1, 0,
                            [this](recomp_context* ctx) { ctx->r2 = loader_frames_left > 0 ? loader_frames_left-- : 0; });
        calls.add_with_args(fn::run_match_logic_step, "logic", 0, 0, [this](recomp_context* ctx) { ctx->r2 = logic_result; });
        // Logs the limit and always answers 3, which makes the value stored by the window setup
        // handler predictable.
        calls.add_with_args(fn::get_random_below, "random", 1, 3);
        // Records whether the busy byte was set at the moment of the copy. Checking the byte after
        // the handler returns could not show that, since it is 0 again by then.
        stubs.push_back(std::make_unique<support::RoutineStub>(fn::dma_rom_to_ram, [this](uint8_t*, recomp_context* ctx) {
            calls.note("dma(" + hex(static_cast<uint32_t>(ctx->r4)) + "," + hex(static_cast<uint32_t>(ctx->r5)) + "," +
                       hex(static_cast<uint32_t>(ctx->r6)) + (u8(busy_byte) != 0 ? ",busy)" : ")"));
        }));
        // The fifth argument is passed on the stack in this calling convention, so read_args needs
        // the memory pointer as well as the register context.
        stubs.push_back(std::make_unique<support::RoutineStub>(fn::set_viewport, [this](uint8_t* mem, recomp_context* ctx) {
            const auto [v, x0, y0, x1, y1] = recomp::read_args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>(mem, ctx);
            calls.note("viewport(" + std::to_string(v) + "," + std::to_string(x0) + "," + std::to_string(y0) + "," +
                       std::to_string(x1) + "," + std::to_string(y1) + ")");
        }));
    }

    // A scene change also returns the substep to 0, so a handler entered next begins at its first
    // step.
    void set_scene(uint32_t s) {
        put_u8(scene_byte, static_cast<uint8_t>(s));
        put_u8(scene_done, 0);
        put_u8(substep, 0);
    }
    events take() { return calls.take(); }

    support::CallLog calls;
    // Declared after calls and therefore destroyed before it, so the log outlives the callbacks
    // that write to it.
    std::vector<std::unique_ptr<support::RoutineStub>> stubs;
    // Frames for which the loader still reports work; 0 means it is finished at the first call.
    uint32_t loader_frames_left = 0;
    // Answer of the logic step; a nonzero value makes the match frame end right after it.
    uint32_t logic_result = 0;
};

TEST_F(MatchWorld, DispatcherCallsTheHandlerOfTheSceneAndEndsOnANumberPastTheTable) {
    for (uint32_t scene = 0; scene < 24; scene++) {
        // Gives each of the 24 table entries its own made-up address, 16 bytes apart, so scene 7
        // must reach 0x80270070 and no other.
        put_u32(handler_table + 4 * scene, 0x80270000 + 0x10 * scene);
    }
    for (const uint32_t scene : {0u, 7u, 23u}) {
        support::RoutineStub handler(recomp::fn_addr{0x80270000 + 0x10 * scene});
        put_u8(scene_byte, static_cast<uint8_t>(scene));
        run(fn::run_match_world_scene);
        EXPECT_EQ(handler.call_count(), 1u) << "scene " << scene;
    }
    support::FatalThrowScope fatal;
    // 24 is the first number past the table and 255 the largest a byte can hold; both must end in
    // a fatal error rather than a call through whatever follows the table.
    for (const uint8_t scene : {uint8_t{24}, uint8_t{255}}) {
        put_u8(scene_byte, scene);
        EXPECT_FATAL(run(fn::run_match_world_scene), 1, "run_match_world_scene");
    }
}

// The calls that must follow, in this order, once the loader answers 0.
const events match_start_setup = {
    "clear_ca9b0", "team_bit10", "ovl1_2", "ovl23_24", "ovl49_50_51", "match_lists", "match_init",
};

TEST_F(MatchWorld, MatchStartWaitsForTheLoaderThenSetsUpTheMatch) {
    loader_frames_left = 2;
    put_u8(scene_mode, 1);
    // Starting with all 16 low bits set shows exactly which ones the handler clears, here 0x4800.
    put_u32(group_word, 0xFFFF);
    put_u8(triple_byte, 1);
    put_u8(pause_flag, 1);
    // While the loader is busy the handler repeats the same three calls and goes no further, so
    // none of the set-up may show up in these two frames.
    for (int frame = 0; frame < 2; frame++) {
        run(fn::run_scene_match_start);
        EXPECT_EQ(take(), (events{"fe_bits", "ovl55", "loader(100)"})) << "frame " << frame;
    }
    run(fn::run_scene_match_start);
    events expected = {"fe_bits", "ovl55", "loader(100)"};
    expected.insert(expected.end(), match_start_setup.begin(), match_start_setup.end());
    expected.insert(
        expected.end(),
        {"frame_state", "camera_init", "camera_phase",
         "recording(" + std::to_string(static_cast<int32_t>(us::kernel::ram::match_recording_first_frame)) + ")",
         "fade_down(1,32)", "mode_sound(262,331)", "reset_71c38", "next_scene"});
    EXPECT_EQ(take(), expected);
    EXPECT_EQ(u8(us::match::ram::score_display_idle.addr), 1);
    EXPECT_EQ(u8(us::match::ram::pause_controller.addr), 0);
    EXPECT_EQ(u8(pause_flag), 0);
    EXPECT_EQ(u16(half_22), 1);
    EXPECT_EQ(u8(flags_80148100) & 0x08, 0x08);
    EXPECT_EQ(u8(triple_byte), 0);
    EXPECT_EQ(u32(group_word), 0xFFFFu & ~0x4800u);
    // The scene byte started at 0, and the next_scene stub moved it on by one.
    EXPECT_EQ(u8(scene_byte), 1);
}

TEST_F(MatchWorld, MatchStartWithTheSkipFlagSetsUpInTheSameFrame) {
    put_u8(skip_flag, 1);
    // Five frames of pending work would hold the handler back if it asked the loader; the skip
    // flag makes it go straight to the set-up. The flag is then cleared, so it serves for one
    // start.
    loader_frames_left = 5;
    run(fn::run_scene_match_start);
    const events got = take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "loader(100)"), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "next_scene"), 1);
    EXPECT_EQ(u8(skip_flag), 0);
}

TEST_F(MatchWorld, MatchStartChoosesFrameStateSoundAndEmptyStepByModeAndTeams) {
    struct start_case {
        uint8_t mode, scene_mode;
        uint32_t side0, side1, word_a;
        events wanted;
    };
    // Bit 0x100 in either side's word goes with the alternative frame state, and bit 0x80000 in
    // the match word keeps the start sound from playing again. Only the mode 0 case expects the
    // empty start step.
    const start_case cases[] = {
        {9, 1, 0, 0, 0, {"frame_state", "sound(23)"}},
        {4, 1, 0, 0x100, 0, {"frame_state_alt", "sound(29)"}},
        {0, 0, 0x100, 0, 0, {"empty_start", "frame_state_alt", "mode_sound(262,331)"}},
        {3, 2, 0, 0, 0x80000, {"frame_state"}}, // the sound was played earlier in this match
    };
    for (const start_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode));
        put_u8(match_mode, c.mode);
        put_u8(scene_mode, c.scene_mode);
        put_u32(0x801A8F74, c.side0);
        put_u32(0x801AA15C, c.side1);
        // Written for every case because a start can leave bit 0x80000 set, which would silence
        // the sound expected from a later case.
        put_u32(match_word_a, c.word_a);
        run(fn::run_scene_match_start);
        events got;
        // Keeps only the calls that depend on the mode and the teams. The prefix "frame_state"
        // matches both variants, so picking the wrong one still shows up in the comparison.
        for (const std::string& e : take()) {
            if (e.starts_with("frame_state") || e.starts_with("sound") || e.starts_with("mode_sound") || e == "empty_start") {
                got.push_back(e);
            }
        }
        EXPECT_EQ(got, c.wanted);
        if (c.mode == 0) {
            EXPECT_EQ(u32(match_word_a), 0x80000u) << "the sound is marked as played";
        }
    }
}

TEST_F(MatchWorld, StartFromLoaderAnswersZeroWhileLoadingAndOneWhenSetUp) {
    loader_frames_left = 3;
    // The loader answers 3, 2 and 1 here, and each of these must come back from the routine as 0,
    // not as the count itself.
    for (int frame = 0; frame < 3; frame++) {
        EXPECT_EQ(run(fn::start_match_from_loader), 0u);
        EXPECT_EQ(take(), (events{"fe_bits", "ovl55", "loader(100)"}));
    }
    // A nonzero start value proves the reset to 0. This differs from run_scene_match_start, which
    // leaves 1 in the same halfword.
    put_u16(half_22, 7);
    EXPECT_EQ(run(fn::start_match_from_loader), 1u);
    EXPECT_EQ(take(), (events{"fe_bits", "ovl55", "loader(100)", "clear_ca9b0", "team_bit10", "ovl1_2", "ovl23_24",
                              "ovl49_50_51", "team_choices", "match_lists", "match_init", "camera_init", "camera_phase",
                              "reset_71c38"}));
    EXPECT_EQ(u16(half_22), 0);
    EXPECT_EQ(u8(flags_80148100), 0x08);
}

TEST_F(MatchWorld, RestartReloadsTheSceneFileAndSetsTheViewportByResolution) {
    put_u32(us::kernel::ram::scene_file_index.addr, 5);
    // Left, top, right and bottom for the low resolution. High resolution doubles each of them:
    // 16, 8, 304, 232 become 32, 16, 608, 464.
    const uint32_t words[4] = {16, 8, 304, 232};
    for (uint32_t i = 0; i < 4; i++) {
        put_u32(us::kernel::ram::restart_viewport_words + 4 * i, words[i]);
    }
    for (const uint8_t hires : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(testing::Message() << "high resolution " << int(hires));
        put_u8(high_resolution, hires);
        uint32_t answer = 0;
        // The stub captures answer by reference, so setting it to 1 further down changes what the
        // next run sees without a new stub.
        support::RoutineStub start(fn::start_match_from_loader, [&](uint8_t*, recomp_context* ctx) {
            calls.note("start");
            ctx->r2 = answer;
        });
        // Both words are seeded again for each resolution, since the first round clears bit 0x4000
        // here and bit 0x20 in the flags byte; the remaining bits, 0x1 and 0x08, must survive.
        put_u32(group_word, 0x4001);
        put_u8(flags_80148100, 0x28);
        run(fn::run_scene_match_restart);
        EXPECT_EQ(take(), events{"start"});
        answer = 1;
        run(fn::run_scene_match_restart);
        const std::string viewport = hires != 0 ? "viewport(0,32,16,608,464)" : "viewport(0,16,8,304,232)";
        EXPECT_EQ(take(), (events{"start", "next_scene", "reset_2d", "scene_file(5)", "free_pending", "clear_87ac1", viewport}));
        // This is the flag that lets run_scene_match_start go ahead without asking the loader.
        EXPECT_EQ(u8(skip_flag), 1);
        EXPECT_EQ(u32(group_word), 0x1u);
        EXPECT_EQ(u8(flags_80148100), 0x08);
    }
}

TEST_F(MatchWorld, Section7SceneLoadsSection8ThenSection7AfterTheLoader) {
    const us::section_row& s8 = us::section(8);
    const us::section_row& s7 = us::section(7);
    loader_frames_left = 1;
    run(fn::run_scene_section_7);
    // The first run moves to the next substep before it copies section 8, and the copy happens
    // with the busy byte set. The bzero call is expected even though its length is 0.
    EXPECT_EQ(take(), (events{"fe_bits", "next_step",
                              "dma(" + hex(s8.rom_start) + "," + hex(s8.vram) + "," + hex(s8.rom_end - s8.rom_start) + ",busy)",
                              "bzero(" + std::to_string(static_cast<int32_t>(s8.bss)) + ",0)", "slot", "objects",
                              "table_bea60", "sprites"}));
    EXPECT_EQ(u8(busy_byte), 0);
    run(fn::run_scene_section_7); // the loader is still at work
    EXPECT_EQ(take(), (events{"fe_bits", "ovl55", "loader(100)"}));
    put_u32(group_word, 0x4000);
    run(fn::run_scene_section_7);
    events got = take();
    // Only the last seven calls are compared, because the match set-up that comes before them is
    // covered by other tests. Unlike the first copy, the one for section 7 is expected without the
    // busy byte set.
    const events tail(got.end() - 7, got.end());
    EXPECT_EQ(tail, (events{"reset_71c38", "next_step", "free_pending", "clear_87ac1",
                            "dma(" + hex(s7.rom_start) + "," + hex(s7.vram) + "," + hex(s7.rom_end - s7.rom_start) + ")",
                            "bzero(" + std::to_string(static_cast<int32_t>(s7.bss)) + ",32)", "start7"}));
    EXPECT_EQ(u8(skip_flag), 1);
    EXPECT_EQ(u32(group_word) & 0x4000, 0u);
    // With both load steps done, each further frame does nothing but run the section's own
    // routine.
    for (int frame = 0; frame < 2; frame++) {
        run(fn::run_scene_section_7);
        EXPECT_EQ(take(), events{"run7"});
    }
}

TEST_F(MatchWorld, Section57SceneLoadsOnceThenRunsItsFrame) {
    const us::section_row& s = us::section(57);
    run(fn::run_scene_section_57);
    // The handler sets substep 1 itself, so the second run skips the load and goes directly to the
    // frame routine.
    EXPECT_EQ(take(), (events{"step(1)",
                              "dma(" + hex(s.rom_start) + "," + hex(s.vram) + "," + hex(s.rom_end - s.rom_start) + ",busy)",
                              "bzero(" + std::to_string(static_cast<int32_t>(s.bss)) + ",16)", "start57"}));
    run(fn::run_scene_section_57);
    EXPECT_EQ(take(), events{"run57"});
}

TEST_F(MatchWorld, FrontEndEntryLoadsSection17OnTheFifthCallAndStartsTheTaskWorldFiveLater) {
    put_u32(match_word_a, 0xFFFFFFFF);
    put_u32(match_word_b, 0xFFFFFFFF);
    put_u32(group_word, 0xFFFF);
    // Calls 1 to 4 and 6 to 9 must do nothing at all; the two loads fall on calls 5 and 10, and
    // the tasks run from call 11 on.
    for (int call = 1; call <= 12; call++) {
        run(fn::run_front_end_scene);
        const events got = take();
        if (call == 5) {
            EXPECT_EQ(got, (events{"ovl17", "next_step"}));
        } else if (call == 10) {
            EXPECT_EQ(got, (events{"fe_world", "next_step"}));
        } else if (call > 10) {
            EXPECT_EQ(got, events{"fe_tasks"});
        } else {
            EXPECT_EQ(got, events{}) << "call " << call;
        }
    }
    // Bit 0x80000 is the mark that the match start sound was played, so entering the front end
    // allows it to play again. All other bits of both match words must stay set.
    EXPECT_EQ(u32(match_word_a), ~0x80000u);
    EXPECT_EQ(u32(match_word_b), ~0x20000u);
    EXPECT_EQ(u32(group_word), 0xFFFFu & ~0x4CB1u);
    // Two matches the number of calls that ran the tasks, 11 and 12; the waiting calls before them
    // are not counted.
    EXPECT_EQ(u16(frame_counter), 2);
    EXPECT_EQ(u32(us::kernel::ram::front_end_entry_frames.addr), 0u);
}

TEST_F(MatchWorld, WaitForStartRequestsScene2OnlyOnANewStartPress) {
    // Start is bit 0x1000. The value 0xEFFF has every other button newly pressed and must still
    // not start anything.
    const struct {
        uint16_t pressed;
        bool start;
    } cases[] = {{0x0000, false}, {0x8000, false}, {0x1000, true}, {0xFFFF, true}, {0xEFFF, false}};
    for (const auto& c : cases) {
        put_u16(new_buttons, c.pressed);
        // Start is reported as held in every case, so a handler that looked at held buttons
        // instead of new presses would fail the cases with no new Start.
        put_u16(held_buttons, 0x1000);
        run(fn::run_scene_wait_for_start);
        // The log prints arguments as signed numbers, so the address of the text is cast to
        // int32_t to get the same negative value.
        events expected = {"text(0," + std::to_string(static_cast<int32_t>(us::kernel::ram::wait_for_start_text)) +
                           ",136,32)"};
        if (c.start) {
            expected.push_back("scene(2)");
        }
        EXPECT_EQ(take(), expected) << std::hex << c.pressed;
    }
}

TEST_F(MatchWorld, MatchFrameRunsPauseOrPlayAndTripleBuffersOnce) {
    struct frame_case {
        uint8_t paused;
        uint32_t word_b, logic;
        events wanted;
        uint16_t counter_step;
    };
    // Bit 0x8000 in the match word skips the pause check for one frame. A nonzero logic result
    // ends the frame before anything else runs, while a paused frame swaps the play steps for the
    // pause step but still updates the goal nets and the cues. The frame counter moves only on
    // frames that are played through.
    const frame_case cases[] = {
        {0, 0, 0, {"pause_check", "logic", "ticker", "display_state", "hud", "phase_b", "clock_cues", "phase_a", "cues"}, 1},
        {0, 0x8000, 0, {"logic", "ticker", "display_state", "hud", "phase_b", "clock_cues", "phase_a", "cues"}, 1},
        {0, 0, 1, {"pause_check", "logic"}, 0},
        {1, 0, 0, {"pause_check", "pause", "phase_a", "cues"}, 0},
    };
    bool first = true;
    for (const frame_case& c : cases) {
        put_u8(pause_flag, c.paused);
        put_u8(cleared_each_frame, 9);
        // Bit 0x10 is added so that the check below can tell clearing bit 0x8000 apart from
        // clearing the whole word.
        put_u32(match_word_b, c.word_b | 0x10);
        logic_result = c.logic;
        const uint16_t before = u16(frame_counter);
        run(fn::run_scene_match_frame);
        events expected = c.wanted;
        // Triple buffering is selected in the first frame only; the byte it leaves at 1 keeps
        // later frames from asking again.
        if (first) {
            expected.insert(expected.begin(), "triple");
            first = false;
        }
        EXPECT_EQ(take(), expected);
        EXPECT_EQ(u16(frame_counter), before + c.counter_step);
        EXPECT_EQ(u8(cleared_each_frame), 0);
        EXPECT_EQ(u32(match_word_b), 0x10u);
    }
    EXPECT_EQ(u8(triple_byte), 1);
}

TEST_F(MatchWorld, PrematchRunsItsEmptyStepOnceAndSetsTheSkipFlag) {
    loader_frames_left = 1;
    put_u32(group_word, 0x4000);
    run(fn::run_scene_prematch);
    // The empty step comes before the loader call in the first frame and is absent from the
    // second, although both frames wait on or ask the same loader. The byte checked at the end,
    // prematch_step_done, is what remembers it.
    EXPECT_EQ(take(), (events{"resolution(0)", "fe_bits", "ovl55", "empty_prematch", "loader(100)"}));
    EXPECT_EQ(u32(group_word), 0u);
    run(fn::run_scene_prematch);
    EXPECT_EQ(take(),
              (events{"resolution(0)", "fe_bits", "ovl55", "loader(100)", "clear_30764", "clear_ca9b0", "team_bit10",
                      "ovl1_2", "ovl3", "ovl23_24", "ovl49_50_51", "match_lists", "prematch_state", "display_state",
                      "list(" + std::to_string(static_cast<int32_t>(us::kernel::ram::prematch_file_list)) + ")",
                      "team_flags", "next_scene"}));
    EXPECT_EQ(u8(skip_flag), 1);
    EXPECT_EQ(u8(us::kernel::ram::prematch_step_done.addr), 1);
}

TEST_F(MatchWorld, Section56StartPreparesOnceAndStartsTheSceneWhenTheLoaderIsDone) {
    loader_frames_left = 1;
    // The value 42 must replace the 7 at 0x801A92B4, which shows that the handler copies this byte
    // itself, since the team table routine is only a stub here.
    put_u8(us::ram::team_records.addr, 42);
    put_u8(0x801A92B4, 7);
    put_u8(us::scene3d::ram::match_variant.addr, 5);
    put_u8(us::kernel::ram::match_condition.addr, 6);
    run(fn::run_scene_section_56_start);
    EXPECT_EQ(take(), (events{"step(1)", "team_entries", "fe_bits", "ovl55", "loader(100)"}));
    EXPECT_EQ(u8(0x801A92B4), 42);
    EXPECT_EQ(u8(us::scene3d::ram::match_variant.addr), 0);
    EXPECT_EQ(u8(us::kernel::ram::match_condition.addr), 0);
    // Substep 1 skips the preparation, so the second run starts with the loader call and does not
    // repeat "fe_bits" or "ovl55".
    run(fn::run_scene_section_56_start);
    EXPECT_EQ(take(), (events{"loader(100)", "clear_ca9b0", "team_bit10", "ovl1_2", "ovl56", "ovl23_24", "ovl49_50_51",
                              "ovl9", "start56", "display_state", "effect(1,0,2)", "next_scene"}));
    EXPECT_EQ(u8(skip_flag), 1);
    EXPECT_EQ(u8(flags_80148100), 0x40);
}

TEST_F(MatchWorld, PlainStartPassesTheDataWordAndNotesAHeldA) {
    // This handler takes the loader argument from memory, where the other starts pass a fixed 100;
    // the arbitrary 77 shows that it is really read.
    put_u32(us::kernel::ram::plain_start_loader_argument.addr, 77);
    // A is bit 0x8000 and B is 0x4000, so the first round proves that holding another button
    // leaves the note at 0.
    for (const uint16_t held : {uint16_t{0x4000}, uint16_t{0x8000}}) {
        put_u32(us::kernel::ram::match_start_a_held.addr, 0);
        put_u16(held_buttons, held);
        loader_frames_left = 1;
        run(fn::run_scene_match_start_plain);
        EXPECT_EQ(take(), (events{"fe_bits", "loader(77)"}));
        // Set between the two runs so that the finishing frame, not the waiting one, must be what
        // returns it to 0.
        put_u16(half_22, 3);
        run(fn::run_scene_match_start_plain);
        EXPECT_EQ(take(), (events{"fe_bits", "loader(77)", "views", "ovl1_2", "ovl23_24", "ovl49_50_51", "deferred",
                                  "effects_off", "next_scene"}));
        EXPECT_EQ(u32(us::kernel::ram::match_start_a_held.addr), held == 0x8000 ? 1u : 0u);
        EXPECT_EQ(u16(half_22), 0);
    }
}

TEST_F(MatchWorld, PresentationStartsByMatchModeAndRequestsTheTeamSound) {
    // Stubbed in this test alone and not in the fixture, because
    // PresentationCameraSetsTheFixedView runs the real routine.
    support::RoutineStub camera(fn::setup_presentation_camera, [this](uint8_t*, recomp_context*) { calls.note("camera"); });
    const events tail = {"ovl52", "ovl53", "ovl54", "fade_down(1,15)", "camera", "next_scene"};
    struct presentation_case {
        uint8_t mode, scene_mode, sound_byte;
        events middle;
        bool team_sound;
    };
    // Mode 2 takes its own reset in place of the usual match initialisation, and mode 0 adds the
    // empty start step. The team sound is expected where the sound byte is 2 and not where it is
    // 1, and it comes after the scene change.
    const presentation_case cases[] = {
        {2, 0, 2, {"clear_ca9b0", "ovl1_2", "ovl23_24", "ovl49_50_51", "match_lists", "half_170", "reset_mode2"}, true},
        {0, 0, 1,
         {"clear_ca9b0", "empty_start", "ovl1_2", "ovl23_24", "ovl49_50_51", "match_lists", "match_init", "state_bytes",
          "free_held"},
         false},
        {3, 4, 2,
         {"clear_ca9b0", "ovl1_2", "ovl23_24", "ovl49_50_51", "match_lists", "match_init", "state_bytes", "free_held"},
         true},
    };
    for (const presentation_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode));
        put_u8(match_mode, c.mode);
        put_u8(scene_mode, c.scene_mode);
        put_u8(0x80271C59, c.sound_byte);
        // Exactly the bits this handler has to clear, so the word must end at 0.
        put_u32(group_word, 0x5100);
        run(fn::run_scene_presentation);
        events expected = {"resolution(1)", "fe_bits", "ovl55", "loader(100)"};
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.insert(expected.end(), tail.begin(), tail.end());
        if (c.team_sound) {
            expected.push_back("team_sound");
        }
        EXPECT_EQ(take(), expected);
        EXPECT_EQ(u32(group_word), 0u);
    }
    // The direct variant does no match set-up and never asks the loader; it loads the three
    // overlays, sets the camera and requests scene 14 by number instead of moving on by one.
    run(fn::run_scene_presentation_direct);
    EXPECT_EQ(take(), (events{"fe_bits", "ovl52", "ovl53", "ovl54", "camera", "scene(14)"}));
}

TEST_F(MatchWorld, PresentationCameraSetsTheFixedView) {
    put_u8(pause_flag, 1);
    // Nonzero start values in the pause flag, the step and the word below prove that the routine
    // resets them.
    put_u8(presentation_step, 2);
    put_u32(0x800CA9E8, 5);
    run(fn::setup_presentation_camera);
    EXPECT_EQ(take(), (events{"fe_bits", "triple", "camera_init", "fovy", "reset_71c38", "presentation_modules",
                              "rumble_records", "rumble_reset"}));
    // 0x2C is 0x20 + 0x08 + 0x04, so three flag bits are set from an otherwise empty byte.
    EXPECT_EQ(u8(flags_80148100), 0x2C);
    EXPECT_EQ(u32(0x800CA9E8), 0u);
    EXPECT_FLOAT_EQ(f32(0x800CA9C4), 90.0f);
    EXPECT_FLOAT_EQ(f32(us::match_camera::addr_in_ram), 3.0f);
    EXPECT_FLOAT_EQ(f32(0x800CA9B8), 360.0f);
    EXPECT_FLOAT_EQ(f32(0x800CA9D0), -600.0f);
    EXPECT_EQ(u8(pause_flag), 0);
    EXPECT_EQ(u8(presentation_step), 0);
}

TEST_F(MatchWorld, PresentationFrameReloadsSections50Then51And5AndReturnsToScene4) {
    // At step 0 this is an ordinary presentation frame, with no overlay loaded.
    run(fn::run_scene_presentation_frame);
    EXPECT_EQ(take(), (events{"presentation", "display_state", "phase_b", "phase_a", "cues"}));
    // Step 1 loads section 50 and moves to step 2 by itself, which spreads the reload over two
    // frames.
    run(fn::set_scene_state_byte, 1u);
    run(fn::run_scene_presentation_frame);
    EXPECT_EQ(take(), events{"ovl50"});
    EXPECT_EQ(u8(presentation_step), 2);
    // The step is not written again between the rounds, so the second one also relies on the
    // handler leaving it at 2.
    for (const uint8_t flags : {uint8_t{0}, uint8_t{1}}) {
        put_u8(0x80271ECC, flags);
        put_u32(match_word_a, 0);
        put_u32(match_word_b, 0);
        run(fn::run_scene_presentation_frame);
        EXPECT_EQ(take(), (events{"ovl51", "ovl5", "after_presentation", "byte_960", "scene(4)", "order_players", "lod(2)"}));
        EXPECT_EQ(u32(match_word_a), 0x4100u);
        // A nonzero byte at 0x80271ECC is passed on as bit 0x100000 of the second match word.
        EXPECT_EQ(u32(match_word_b), flags != 0 ? 0x100000u : 0u);
    }
}

TEST_F(MatchWorld, ShortHandlersInOrder) {
    // The handlers run in this order on the same memory, and the checks after the loop see their
    // combined effect. Reset and finish has to stay last: an earlier place would let a following
    // next_scene clear the done byte again.
    const struct {
        recomp::fn_addr handler;
        events wanted;
    } cases[] = {
        {fn::run_scene_display_reset, {"resolution(0)", "double", "audio_priority", "next_scene"}},
        {fn::run_scene_go_to_scene_6, {"scene(6)", "texts"}},
        {fn::run_scene_window_setup,
         {"fe_bits", "rect(" + std::to_string(static_cast<int32_t>(us::kernel::ram::window_clip_rect)) + ")", "objects",
          "list(" + std::to_string(static_cast<int32_t>(us::kernel::ram::match_file_list_b)) + ")", "random(4)",
          "next_scene"}},
        {fn::run_scene_window_offsets, {"next_scene"}},
        {fn::run_scene_transition, {"transition"}},
        {fn::run_module_slot_entry, {"slot"}},
        {fn::run_scene_section_56_frame, {"run56"}},
        {fn::empty_scene_handler_a, {}},
        {fn::empty_scene_handler_b, {}},
        {fn::run_scene_reset_and_finish, {"sound(1)", "sprites", "elements", "objects", "fe_state", "stop_fade"}},
    };
    // These words and bytes start nonzero so that the zeros expected after the loop can only come
    // from the handlers.
    put_u32(us::scene3d::ram::body_block.addr, 9);
    put_u32(us::kernel::ram::front_end_entry_frames.addr, 9);
    put_u32(us::engine::ram::career_active.addr, 9);
    put_u8(scene_mode, 4);
    put_u8(flags_80148100, 0xFF);
    put_u16(frame_counter, 50);
    for (const auto& c : cases) {
        // Each handler starts from scene 5, whatever scene the one before it requested.
        put_u8(scene_byte, 5);
        run(c.handler);
        EXPECT_EQ(take(), c.wanted) << c.handler.vram;
    }
    EXPECT_EQ(u32(us::scene3d::ram::body_block.addr), 0u);
    EXPECT_EQ(u32(us::kernel::ram::front_end_entry_frames.addr), 0u);
    EXPECT_EQ(u32(us::engine::ram::career_active.addr), 0u);
    EXPECT_EQ(u8(scene_done), 1) << "reset and finish ends the scene";
    EXPECT_EQ(u8(scene_mode), 0);
    EXPECT_EQ(u8(flags_80148100), 0);
    EXPECT_EQ(u32(group_word) & 0x2000, 0x2000u);
    EXPECT_EQ(u16(us::kernel::ram::scene_window_halves.addr), 32);
    EXPECT_EQ(u16(0x800C1386), 256);
    EXPECT_EQ(u16(0x800C1388), 112);
    EXPECT_EQ(u16(0x800C1384), 112);
    EXPECT_EQ(u32(us::kernel::ram::scene_window_offsets.addr), 112u);
    EXPECT_EQ(u32(0x800C1390), 32u);
    // This is the fixed answer of the random stub, asked with a limit of 4 by the window setup
    // handler.
    EXPECT_EQ(u8(us::match::ram::celebration_variant_counter.addr), 3);
    EXPECT_EQ(u16(frame_counter), 0);
}

TEST_F(MatchWorld, StateByteAccessors) {
    run(fn::mark_match_scene_restart);
    EXPECT_EQ(u8(skip_flag), 1);
    run(fn::clear_byte_800c1380);
    EXPECT_EQ(u8(skip_flag), 0);
    // Only the low byte of the argument is stored: 0x1FE leaves 0xFE, and 0x101 below leaves 1.
    run(fn::set_scene_state_byte, 0x1FEu);
    EXPECT_EQ(u8(presentation_step), 0xFE);
    run(fn::set_byte_800c1395, 0x101u);
    EXPECT_EQ(u8(us::kernel::ram::match_option_flag.addr), 1);
    // The getter reads the same byte that set_byte_800c1395 has just written.
    EXPECT_EQ(run(fn::get_big_effects_flag), 1u);
    put_u8(us::kernel::ram::match_option_flag.addr, 0x80);
    // A signed read would give 0xFFFFFF80 here instead of 0x80.
    EXPECT_EQ(run(fn::get_big_effects_flag), 0x80u) << "the byte is read unsigned";
}

} // namespace
