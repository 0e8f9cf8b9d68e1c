/*
 * Puts guest memory into one known state and replaces the routines around the phase code, so a
 * derived test can run a single routine and check what it wrote and which neighbours it called.
 * Stubs that act write to the shared `calls` log, while stubs that answer return a member's
 * current value. A test adjusts memory or those members after construction, runs the routine, then
 * compares memory and `take()`. The outcome routines stay real until a test calls
 * `stub_outcome()`.
 */
#pragma once
// Fixture for the play-phase routines: a match whose clock has run out, every neighbour they
// reach replaced, the ones that act logged in call order and the ones that answer (the cue
// queue, the sound driver, the held objects, the mode category) scripted by members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/match.hpp"

namespace us_test {

namespace phase_addr {
// These constants carry no width, so the caller must pick the matching helper: display_idle takes
// put_u8, clock_a takes put_u16 and state_flags takes put_u32.
constexpr uint32_t period_end_wait = us::match::ram::period_end_wait.addr;
constexpr uint32_t confirm_count = us::match::ram::period_confirm_count.addr;
constexpr uint32_t wait_counter = us::match::ram::period_wait_counter.addr;
constexpr uint32_t fade_counter = us::match::ram::end_fade_counter.addr;
constexpr uint32_t confirm_state = us::match::ram::end_confirm_state.addr;
constexpr uint32_t action_base = us::match::ram::end_action_base.addr;
constexpr uint32_t counter = us::match::ram::phase_frame_counter.addr;
constexpr uint32_t acted = us::match::ram::phase_acted.addr;
constexpr uint32_t delay = us::match::ram::period_end_delay.addr;
constexpr uint32_t overtime = us::match::ram::overtime_frames.addr;
constexpr uint32_t scene_mode = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t latched = us::ram::restart_phase.addr;
constexpr uint32_t period = us::ram::match_period.addr;
constexpr uint32_t match_mode = us::kernel::ram::match_mode.addr;
constexpr uint32_t drill = us::match::ram::practice_drill.addr;
constexpr uint32_t draw_rule = us::frontend::ram::match_options_byte16.addr;
// Holds several flags in one 32-bit word. The banner test therefore ORs 0x2000 into the current
// value instead of storing it alone, and expects begin_score_display to clear that bit.
constexpr uint32_t state_flags = us::match::ram::match_state_flags.addr;
constexpr uint32_t state_flags_b = us::match::ram::match_state_flags_b.addr;
constexpr uint32_t display_idle = us::match::ram::score_display_idle.addr;
// A byte that changes which result model is placed: for a 2-1 score the tests expect model 0 at
// layout 3 but model 3 at layout 7.
constexpr uint32_t layout = us::match::ram::control_layout.addr;
constexpr uint32_t clock_a = us::match::ram::play_seconds_left.addr;
constexpr uint32_t clock_b = us::match::ram::play_tick_frames.addr;
constexpr uint32_t end_wait_word = us::match::ram::end_scene_wait_frames.addr;
constexpr uint32_t practice_flags = us::match::ram::practice_flags.addr;
constexpr uint32_t global_flags = us::kernel::ram::global_flags.addr;
constexpr uint32_t continue_frames = us::match::ram::continue_wait_frames.addr;
// This and side_flags are offsets into a team's record, not addresses, so they go through
// set_team_word. Passed straight to put_u32 they would miss the record. They lie four bytes apart,
// so writing one word leaves the other alone.
constexpr uint32_t team_state = 0xEA4;
constexpr uint32_t side_flags = 0xEA8;
} // namespace phase_addr

class PhaseTest : public MatchTest {
protected:
    PhaseTest() {
        namespace fn = us::match::fn;
        namespace kfn = us::kernel::fn;
        namespace sfn = us::scene3d::fn;
        namespace efn = us::engine::fn;
        namespace gfn = us::gfx2d::fn;
        // Each row gives the routine, its label in the log and how many arguments are logged with
        // it: a count of 1 gives an entry like "cue(5)", a count of 0 the bare label. Expected
        // logs must use the label, which can differ from the routine's name, as "reset_practice"
        // does for clear_result_marker.
        calls.add_all({
            {fn::request_sound_if_nonzero, "sound", 1},
            {fn::clear_cue_tasks, "clear_cue_tasks", 0},
            {fn::clear_block_8026e37c, "clear_cue_state", 0},
            {fn::append_to_cue_list, "append", 1},
            {fn::refresh_team_list_nodes, "rumble", 3},
            {fn::start_period_end_camera, "scene_camera", 0},
            {fn::start_event_200_blend, "end_camera", 0},
            {fn::release_team_list_nodes, "release_nodes", 0},
            {fn::dispatch_action_setup, "action", 2},
            {fn::launch_ball_random_elevation, "launch", 1},
            {fn::start_replay_from_match, "tear_down", 0},
            {fn::reset_match_ball_state, "reset_ball", 0},
            {fn::set_up_free_kick_drill, "drill_1", 0},
            {fn::set_up_corner_drill, "drill_2", 0},
            {fn::clear_result_marker, "reset_practice", 0},
            {fn::set_up_free_kick_spot_by_angle, "drill_0", 0},
            {fn::init_team_match_state, "init_teams", 0},
            {fn::init_team_figures_from_players, "init_figures", 0},
            {fn::assign_initial_human_control, "control", 1},
            {fn::place_teams_for_kickoff, "place_kick_off", 0},
            {fn::set_up_restart, "place_set_piece", 0},
            {fn::func_802292A0_ovl_4FEC70, "set_piece_b", 0},
            {fn::start_practice_drill_mode_4, "finish_drill_4", 0},
            {fn::start_practice_drill_mode_9, "finish_drill", 0},
            {fn::create_pending_scene_object, "pending_object", 0},
            {fn::reset_replay_control, "point_table", 0},
            {fn::assign_team_action_records, "team_actions", 1},
            {kfn::load_overlays_9_with_11_or_12, "load_overlays", 0},
            {kfn::request_scene, "request_scene", 1},
            {kfn::load_overlay_5, "overlay_5", 0},
            {kfn::load_overlay_6, "overlay_6", 0},
            {kfn::assign_markers_both_teams, "setup_a", 0},
            {kfn::count_players_by_role, "setup_b", 0},
            {sfn::reset_scene_objects, "reset_objects", 0},
            {sfn::reset_effect_table, "reset_table", 0},
            {sfn::load_overlay_55, "overlay_55", 0},
            {sfn::set_mode_byte_from_setting, "mode_byte", 0},
            {sfn::reset_team_figures, "reset_figures", 0},
            {sfn::store_mode_halfword, "mode_half", 0},
            {sfn::set_control_record_flags_bit24, "lock_controls", 0},
            {efn::start_fade_level_up, "fade_up", 2},
            {efn::start_fade_level_down, "fade_down", 2},
            {efn::pick_team_index_from_table, "pick_team", 0},
            {efn::finish_match_to_front_end, "front_end", 0},
            {efn::finish_match_to_front_end_b, "front_end_b", 0},
            {efn::finish_match_to_front_end_c, "front_end_c", 0},
            {efn::finish_match_to_front_end_d, "front_end_12", 0},
            {efn::finish_match_to_front_end_e, "front_end_16", 0},
            {efn::finish_match_to_front_end_f, "front_end_7", 0},
            {efn::finish_match_to_front_end_g, "front_end_14", 1},
            {gfn::reset_rumble, "reset_rumble", 0},
            {gfn::reset_element_pool, "reset_pool", 0},
            {gfn::run_computer_substitutions, "team_update", 0},
        });
        // Nonzero means no score display sequence is running. Tests that step through a sequence
        // need 0 here first and loop until it turns nonzero again.
        put_u8(phase_addr::display_idle, 1);
        // A test that needs play time left must set both clock halfwords again, since this runs
        // before every test body.
        put_u16(phase_addr::clock_a, 0);
        put_u16(phase_addr::clock_b, 0);
        // Only a starting point: tests choose their own phase before the run, such as
        // match.phase(6) for a free kick.
        match.phase(0);
    }

    // The phase-control routines of the overlay that a test replaces by logged stubs.
    void stub_outcome() {
        namespace fn = us::match::fn;
        // Kept out of the constructor so that a test which does not call this runs the real
        // outcome routines. Call it before the routine under test, because the stubs count only
        // from then on.
        calls.add_all({
            {fn::settle_match_outcome, "settle", 0},
            {fn::tally_side0_defeat, "defeat", 0},
            {fn::tally_side0_draw, "draw", 0},
            {fn::continue_to_deciding_period, "deciding_period", 0},
            {fn::close_match_to_front_end, "close", 0},
        });
        // This routine both logs and answers, so its body notes the label itself and then puts
        // aggregate_level in r2, the MIPS return register.
        calls.add(fn::is_aggregate_level, "aggregate", 0).does([this](uint8_t*, recomp_context* ctx) {
            calls.note("aggregate");
            ctx->r2 = aggregate_level;
        });
    }

    // Overwrites the whole word, so bits that must survive belong in `v`. For example,
    // set_team_word(1, side_flags, 0x1000) stores 0x1000 at team(1) + 0xEA8 and clears every other
    // flag there.
    void set_team_word(uint32_t side, uint32_t offset, uint32_t v) { put_u32(support::MatchState::team(side) + offset, v); }
    void goals(uint16_t g0, uint16_t g1) {
        // Shootout goals are a separate field that this leaves unchanged; tests that depend on
        // them set them on their own.
        match.side(0).goals() = g0;
        match.side(1).goals() = g1;
    }

    // Pad `record` drives the figure and presses START.
    void press_start(uint32_t record, uint32_t side = 0, uint32_t slot = 9) {
        // Ties the figure to the pad record first; the lines below then fill in that same record,
        // so both must use the same `record`.
        match.human(side, slot, record);
        const us::control_record c{rdram, support::MatchState::control(record), "test"};
        c.in_use() = 1;
        // Assigns rather than ORs, so START becomes the only pressed button. Nothing here releases
        // it, and it stays pressed for later runs unless something else clears it.
        c.pressed() = 0x1000;
    }

    // Taking also empties the log, so a second call returns only what was logged since the first.
    std::vector<std::string> take() { return calls.take(); }

    support::CallLog calls;
    uint32_t cue_total = 0;
    uint32_t sound_busy = 0;
    // The one scripted answer that starts nonzero: by default the held objects count as empty,
    // while the other answers are 0.
    uint32_t held_empty = 1;
    uint32_t mode_category = 0;
    uint32_t aggregate_level = 0;
    // The lambda captures `this` and reads cue_total at each call, so a value set between two runs
    // affects the second. Members are destroyed in reverse order, so keeping the values above the
    // stubs means they outlive the stubs that read them.
    support::RoutineStub cues{us::match::fn::get_queued_cue_total,
                              [this](uint8_t*, recomp_context* ctx) { ctx->r2 = cue_total; }};
    support::RoutineStub busy{us::sound::fn::get_sound_busy_flags,
                              [this](uint8_t*, recomp_context* ctx) { ctx->r2 = sound_busy; }};
    support::RoutineStub held{us::gfx2d::fn::are_held_objects_empty,
                              [this](uint8_t*, recomp_context* ctx) { ctx->r2 = held_empty; }};
    support::RoutineStub category{us::engine::fn::get_mode_category,
                                  [this](uint8_t*, recomp_context* ctx) { ctx->r2 = mode_category; }};
    // Has no body and no label, so calls to it leave no entry in `calls`.
    support::RoutineStub stamina{us::match::fn::update_stamina_level};
};

} // namespace us_test
