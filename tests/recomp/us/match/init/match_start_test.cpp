// The start of a stretch of play: the calls of the sequence in order for each entry phase and
// match mode, the flag-word masks, the side set-up rows, the remembered players, the featured
// player's figure, the mode option overrides, the restart cameras, the image offset and the
// kernel's starts.
#include <string>
#include <vector>

#include "init_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/match_settings.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"

namespace init_test {
namespace {

// Picks a row in the two tables below, which hold two bytes per layout, side 0 first. Layout 6
// therefore reads offsets 12 and 13, and layout 2 reads offsets 4 and 5.
constexpr uint32_t control_setup = us::match::ram::control_layout.addr;
constexpr uint32_t human_rows = us::match::ram::human_side_rows;
constexpr uint32_t option_rows = us::match::ram::team_control_option_masks.addr;
constexpr uint32_t options = us::ram::match_setup_copy_addr;
// The option bytes by their offset from here.
constexpr uint32_t option_page = 0x80131000;
// The word at +0 receives the featured player's figure address. The byte at +0x51 names the player
// to look for, and a nonzero byte at +0x4C makes the start store 0 instead of a figure.
constexpr uint32_t featured_block = us::ram::event_tallies_addr;
// Four bytes: the player in order slot 0 of side 0 and of side 1, then the player in each side's
// designated slot, again side 0 first.
constexpr uint32_t remembered = 0x8007DBB4;
constexpr uint32_t start_phase = us::ram::restart_phase.addr;
constexpr uint32_t captain_byte = 0x800A0739;

// The log prints arguments as signed 32-bit decimals, so an address from 0x80000000 up must appear
// here as a negative number (0x80000000 gives -2147483648) or the strings would never match.
std::string with(const char* name, uint32_t v) { return std::string(name) + "(" + std::to_string(static_cast<int32_t>(v)) + ")"; }

// Replaces the routines the start calls with log entries, so a test sees their order and arguments
// but none of their effects. Memory checks in these tests therefore concern what the start writes
// itself. expected() is a second, hand-written statement of the sequence: a change to the order of
// the start has to be made there too.
class MatchStart : public InitTest {
protected:
    // take() returns the calls logged since the last take and empties the log, which lets one
    // fixture run many cases in a row.
    CallLog log;
    MatchStart() {
        // Each row holds the routine, its label in the log and the number of arguments to print
        // after it. With 0 the bare label is logged; with 1 the entry looks like lod(2).
        log.add_all({
            {fn::start_practice_mode_4, "practice_4", 0},
            {fn::func_8022942C_ovl_4FEC70, "special_start", 0},
            {fn::start_practice_mode_9, "practice_9", 0},
            {fn::apply_mode_option_overrides, "overrides", 0},
            {fn::clear_three_state_blocks, "clear_blocks", 0},
            {fn::clear_match_figures, "clear_figures", 0},
            {fn::clear_role_table, "clear_roles", 0},
            {fn::reset_team_player_bytes, "condition", 0},
            {fn::reset_team_flag_words, "team_flags", 0},
            {fn::reset_cue_list_state, "reset_cues", 0},
            {fn::shuffle_cue_sets_b, "cue_resets", 0},
            {fn::set_random_team_countdown, "draw_5400", 1},
            {fn::set_base_lod_level, "lod", 1},
            {fn::clear_phase_control_halfword, "clear_610", 0},
            {fn::reset_match_ball_state, "ball_state", 0},
            {fn::reset_team_figures, "reset_figures", 0},
            {fn::init_team_figures_from_players, "figures", 0},
            {fn::assign_markers_both_teams, "rating_steps", 0},
            {fn::count_players_by_role, "position_codes", 0},
            {fn::compute_team_scale_factors, "scale_factors", 0},
            {fn::clear_control_record_state, "control_state", 0},
            {fn::check_team_choice_byte, "choice", 1},
            {fn::set_period_end_delay, "countdown", 1},
            {fn::adjust_team_byte_0a_by_score, "score", 1},
            {fn::init_period_clock, "period_clock", 0},
            {fn::set_kickoff_flag_from_period_flag, "kickoff_flag", 1},
            {fn::place_teams_for_kickoff, "place_kickoff", 0},
            {fn::init_team_match_state, "team_state", 0},
            {fn::create_deferred_scene_objects, "deferred", 0},
            {fn::copy_controller_bytes_to_control_records, "controller_bytes", 0},
            {fn::create_player_markers, "refresh", 0},
            {fn::recreate_pending_scene_object, "recreate", 0},
            {fn::init_pooled_effects, "prop", 0},
            {fn::compute_lateral_orders, "lateral", 0},
            {fn::build_player_order_lists, "orders", 0},
            {fn::shuffle_team_draw_lists, "shuffle", 1},
            {fn::set_up_restart, "restart", 0},
            {fn::flag_substitutes_on_pitch, "flag_subs", 1},
            {fn::assign_initial_human_control, "control", 1},
            {fn::func_80227FE0_ovl_4FEC70, "restart_camera", 0},
            {fn::build_team_facing_list, "facing", 1},
            {fn::run_match_figure_handlers, "handlers", 0},
            {fn::shuffle_cue_sets_a, "cue_starts", 0},
            {fn::clear_block_8026e37c, "clear_cue_block", 0},
            {fn::add_possession_watcher, "cue_record", 1},
            {fn::append_to_cue_list, "cue", 1},
            {fn::start_idle_control_watch, "opening_cue", 0},
            {fn::start_second_half_spell_watch, "half_time_cue", 0},
            {fn::start_match_start_remark, "flag_cue", 0},
            {fn::order_team_players_by_position, "position_order", 1},
            {fn::create_officials, "officials", 0},
            {fn::create_side_figures, "extra", 0},
            {fn::start_practice_drill_mode_9, "drill_9", 0},
            {fn::start_practice_drill_mode_4, "drill_4", 0},
            {fn::func_802292A0_ovl_4FEC70, "ball_to_spot", 0},
            {fn::init_rumble_records, "rumble_records", 0},
            {fn::reset_rumble, "reset_rumble", 0},
            {fn::create_spinning_marker, "featured_marker", 0},
            {fn::load_figure_textures_once, "textures", 0},
            {fn::select_image_offset_by_mode, "image_offset", 0},
        });
        // Layout 0 makes the first pair of bytes in each side table the active one.
        // FlagWordsOfEveryStart relies on this when it fills human_rows and human_rows + 1; a test
        // that needs another layout overwrites the byte.
        put_u8(control_setup, 0);
    }
    // Every draw gives the same number, so whatever the start picks at random is repeatable and
    // can be compared with fixed values.
    RoutineStub random{fn::get_random, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0x7FFFFFFF); }};

    std::string t(uint32_t s) const { return std::to_string(static_cast<int32_t>(team(s).addr())); }
    // Per-side steps run for side 0 first and are logged with the team's address, so swapping the
    // sides in the start fails the comparison.
    void both(std::vector<std::string>& v, const char* name) const {
        v.push_back(std::string(name) + "(" + t(0) + ")");
        v.push_back(std::string(name) + "(" + t(1) + ")");
    }

    // The calls the start makes, step by step as the sequence gives them.
    std::vector<std::string> expected(uint8_t phase, uint8_t mode, uint8_t period) const {
        std::vector<std::string> v;
        if (mode == 4) {
            v.push_back("practice_4");
        }
        // Modes 3 and 5 open with the same call, but only mode 5 adds the featured player's steps
        // near the end of the sequence.
        if (mode == 3 || mode == 5) {
            v.push_back("special_start");
        }
        if (mode == 9) {
            v.push_back("practice_9");
        }
        v.push_back("overrides");
        // Only entry phase 1 wipes the state of the match. Phase 0 and phases 10 to 13 also end in
        // a kick-off further down, yet keep what was there.
        if (phase == 1) {
            for (const char* s : {"clear_blocks", "clear_figures", "clear_roles", "condition", "team_flags", "reset_cues", "cue_resets"}) {
                v.push_back(s);
            }
            both(v, "draw_5400");
        }
        v.push_back("lod(2)");
        for (const char* s : {"clear_610", "ball_state", "reset_figures", "figures", "rating_steps", "position_codes",
                              "scale_factors", "control_state"}) {
            v.push_back(s);
        }
        both(v, "choice");
        // The start rewrites its phase part of the way through. Conditions on phase ask how play
        // was entered, and those on now ask what the later steps see. Entry phase 11, for example,
        // still gets the score and clock calls, but is treated as 1 from the kick-off placement
        // onwards.
        uint8_t now = phase;
        if (phase == 9) {
            v.push_back("countdown(0)");
        }
        if (phase == 11 || phase == 12) {
            both(v, "score");
        }
        // Narrower than the kick-off condition below: entry phases 10 and 13 place the teams for a
        // kick-off without setting up the period clock or the kick-off flags.
        if (phase <= 1 || phase == 11 || phase == 12) {
            v.push_back("period_clock");
            both(v, "kickoff_flag");
        }
        if (phase <= 1 || (phase >= 10 && phase <= 13)) {
            v.push_back("place_kickoff");
            v.push_back("countdown(60)");
            now = 1;
        }
        for (const char* s : {"team_state", "deferred", "controller_bytes", "refresh"}) {
            v.push_back(s);
        }
        // Phase 9 is never rewritten, so this leaves out exactly the starts that were entered with
        // 9.
        if (now != 9) {
            v.push_back("recreate");
        }
        for (const char* s : {"prop", "lateral", "orders"}) {
            v.push_back(s);
        }
        both(v, "shuffle");
        // Must test now, not phase. Entry phases 10 to 13 have become 1 and take the other branch,
        // as do 14 and 20, which keep their number but lie outside 2 to 9.
        if (now >= 2 && now <= 9) {
            v.push_back("restart");
        } else {
            both(v, "flag_subs");
        }
        // Control is assigned for the rewritten phase: an entry with 12 logs control(1), an entry
        // with 4 logs control(4), and an entry with 20 logs control(20).
        v.push_back("control(" + std::to_string(now) + ")");
        v.push_back("restart_camera");
        both(v, "facing");
        for (const char* s : {"handlers", "reset_cues", "cue_starts", "clear_cue_block"}) {
            v.push_back(s);
        }
        // The argument is the address of the routine being registered, so these entries check
        // which watcher is added and not merely that one is.
        v.push_back(with("cue_record", us::match::fn::watch_possession_spell.addr.vram));
        v.push_back(with("cue", us::match::fn::count_down_name_run.addr.vram));
        // A period-end start has raised the period by then.
        if (period + ((phase == 11 || phase == 12) ? 1 : 0) < 2) {
            // Entry phase 11 in period 0 counts as period 1 and keeps this cue; entry phase 12 in
            // period 1 counts as 2 and drops it.
            v.push_back(with("cue", us::match::fn::watch_mid_period_remark.addr.vram));
        }
        for (const char* s : {"opening_cue", "half_time_cue", "flag_cue"}) {
            v.push_back(s);
        }
        both(v, "position_order");
        // The two practice modes get no officials; each starts its own drill instead, in the steps
        // that follow.
        if (mode != 4 && mode != 9) {
            v.push_back("officials");
        }
        if (mode == 9) {
            v.push_back("drill_9");
        }
        if (mode == 4) {
            v.push_back("drill_4");
        }
        for (const char* s : {"ball_to_spot", "rumble_records", "reset_rumble"}) {
            v.push_back(s);
        }
        if (mode == 5) {
            v.push_back(with("cue", us::match::fn::watch_featured_position.addr.vram));
            v.push_back("featured_marker");
        }
        v.push_back("textures");
        v.push_back("image_offset");
        return v;
    }
};

// Mode 0 is run with every entry phase from 0 to 14 and with 20. The other modes are mostly tried
// from phase 1, with two restarts (phase 4 in mode 9, phase 5 in mode 5) to show that the mode
// steps do not depend on a kick-off.
TEST_F(MatchStart, CallsInOrderForEachEntryPhaseAndMode) {
    struct start_case {
        uint8_t phase;
        uint8_t mode;
        uint8_t period;
    };
    const start_case cases[] = {
        {1, 0, 0},  {0, 0, 0}, {10, 0, 1}, {11, 0, 0}, {12, 0, 1}, {13, 0, 2}, {9, 0, 0},  {2, 0, 0}, {3, 0, 2},
        {4, 0, 0},  {5, 0, 0}, {6, 0, 0},  {7, 0, 0},  {8, 0, 0},  {14, 0, 0}, {20, 0, 0}, {1, 2, 0}, {1, 3, 0},
        {1, 4, 0},  {1, 5, 0}, {1, 9, 0},  {4, 9, 3},  {5, 5, 1},
    };
    for (const start_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << int(c.phase) << " mode " << int(c.mode) << " period " << int(c.period));
        match.phase(c.phase).mode(c.mode).period(c.period);
        // Cleared for the mode 5 cases, where this byte decides whether a figure is looked up.
        put_u8(featured_block + 0x4C, 0);
        // A start leaves bits in this word, such as 0x100000 after phase 9, and they would carry
        // over into the next case.
        put_u32(match_flags_a, 0);
        run(fn::run_match_initialisation);
        EXPECT_EQ(log.take(), expected(c.phase, c.mode, c.period));
        // The same rewriting as in expected(): 0, 1 and 10 to 13 become 1, and the rest, including
        // 14 and 20, keep their value. Both phase bytes must agree on the result.
        const uint8_t now = (c.phase <= 1 || (c.phase >= 10 && c.phase <= 13)) ? 1 : c.phase;
        EXPECT_EQ(u8(us::kernel::ram::match_scene_mode.addr), now);
        EXPECT_EQ(u8(start_phase), now);
        // Only entry phases 11 and 12 raise the period; 13 places a kick-off but leaves the count
        // alone.
        EXPECT_EQ(u8(us::ram::match_period.addr), c.period + ((c.phase == 11 || c.phase == 12) ? 1 : 0));
    }
}

TEST_F(MatchStart, FlagWordsOfEveryStart) {
    struct flags_case {
        uint8_t phase;
        uint32_t extra_a;
        uint32_t extra_b;
    };
    // Both starting values are needed. From all zeros, only bits the start sets can appear; from
    // all ones, only bits it clears can vanish. The extra bits 0x100000 and 0x400000 lie inside
    // the mask that is kept, so the run from zero is the one that proves they are set.
    for (const uint32_t before : {0u, 0xFFFFFFFFu}) {
        // 0x400000 goes with the entry phases that set up a period clock (0, 1, 11 and 12). Phase
        // 10 is a kick-off too but gets no extra bit.
        for (const flags_case c : {flags_case{3, 0, 0}, {9, 0x100000, 0}, {0, 0x400000, 0}, {10, 0, 0}, {11, 0x400000, 0x100},
                                   {12, 0x400000, 0x100}, {1, 0x400000, 0}}) {
            SCOPED_TRACE(testing::Message() << "phase " << int(c.phase) << " from 0x" << std::hex << before);
            match.phase(c.phase);
            put_u32(match_flags_a, before);
            put_u32(match_flags_b, before);
            put_u16(state_block + 0x3C, static_cast<uint16_t>(before));
            team(0).match_word() = before;
            team(1).match_word() = before;
            // A row byte of 1 leaves a side without 0x80 and 0x10000. Together with 0x4 these are
            // the bits missing from the mask 0xFFFEFF7B expected for the team word below.
            put_u8(human_rows, 1);
            put_u8(human_rows + 1, 1);
            run(fn::run_match_initialisation);
            // The first kick-off starts the words afresh: A at 0, B at 0x100.
            const uint32_t a = c.phase == 1 ? 0 : before;
            const uint32_t b = c.phase == 1 ? 0x100 : before;
            // Phase 1 gives 0x400000 whatever the word held before. Phase 3 from all ones gives
            // the bare mask, 0x815DD7D2.
            EXPECT_EQ(u32(match_flags_a), (a & 0x815DD7D2) | c.extra_a);
            // 0x80000 is set by every start tried here. For phase 1 the fresh 0x100 survives the
            // mask, which gives 0x80100.
            EXPECT_EQ(u32(match_flags_b), (b & 0xFFEFF9FE) | c.extra_b | 0x80000);
            // On entry phases 11 and 12 the halfword loses the bits 0x3210; on the others it must
            // come through unchanged.
            EXPECT_EQ(u16(state_block + 0x3C), (c.phase == 11 || c.phase == 12) ? (before & 0xCDEF) : (before & 0xFFFF));
            EXPECT_EQ(u8(state_block + 0x41), c.phase == 3 ? 1 : 0);
            EXPECT_EQ(team(1).match_word(), (before | (c.phase == 1 ? 0x8000u : 0u)) & 0xFFFEFF7B);
        }
    }
    log.take();
}

// With a row byte of 0 a side gains 0x80 and 0x10000, so side 0 goes from 0x1 to 0x10081. With 1
// it ends without them: side 1 goes from 0x84 to 0. Bit 0x4 is cleared either way.
TEST_F(MatchStart, SideRowsGiveHumanSidesTheirFlags) {
    match.phase(3);
    // Layout 6 moves the active rows to offsets 12 and 13, so this also checks that the start
    // scales the layout by two and adds the side.
    put_u8(control_setup, 6);
    put_u8(human_rows + 12, 0);
    put_u8(human_rows + 13, 0);
    put_u8(us::match::ram::team_control_any.addr, 0);
    // Side 1's option byte. The option row for this side is 0xFF, so the mask lets the 1 through
    // and the option counts as on.
    put_u8(0x80131088, 1);
    put_u8(option_rows + 12, 0xFF);
    put_u8(option_rows + 13, 0xFF);
    team(0).match_word() = 0x1;
    team(1).match_word() = 0x84;
    run(fn::run_match_initialisation);
    EXPECT_EQ(team(0).match_word(), 0x10081u);
    EXPECT_EQ(team(1).match_word(), 0x80u) << "its option byte clears 0x10000 again";
    put_u8(human_rows + 13, 1);
    team(1).match_word() = 0x84;
    run(fn::run_match_initialisation);
    EXPECT_EQ(team(1).match_word(), 0x0u);
    // The start refuses layout 9 with a fatal that names the routine.
    put_u8(control_setup, 9);
    EXPECT_FATAL(run(fn::run_match_initialisation), 1, "run_match_initialisation");
    log.take();
}

TEST_F(MatchStart, FirstKickOffDrawsAndRemembersPlayers) {
    match.phase(1);
    for (uint32_t s = 0; s < us::sides; s++) {
        // Gives each side a different rotation of 0 to 21, so a value shows both the side and the
        // slot it came from. Slot i holds i + 1 on side 0 and i + 6 on side 1, modulo 22.
        for (uint32_t i = 0; i < us::squad_members; i++) {
            team(s).order(i) = static_cast<uint8_t>((i + 5 * s + 1) % 22);
        }
    }
    team(0).designated_slot_4() = 6;
    team(1).designated_slot_4() = 9;
    team(0).match_word() = 0x1;
    team(1).match_word() = 0x0;
    put_u8(scene_byte, 3);
    // Nonzero leftovers, so that the zero checks further down prove the first kick-off clears
    // both.
    put_u8(us::screens::ram::final_period_override.addr, 5);
    put_u16(us::match::ram::goal_snapshot_written.addr, 5);
    run(fn::run_match_initialisation);
    // Side 0's designated slot is 6, and that slot holds player 6 + 1 = 7.
    EXPECT_EQ(u8(captain_byte), 7);
    // The slot 0 players are 1 and 6, and the designated ones are 7 for side 0 (slot 6) and 9 + 6
    // = 15 for side 1 (slot 9).
    EXPECT_EQ(u8(remembered), 1);
    EXPECT_EQ(u8(remembered + 1), 6);
    EXPECT_EQ(u8(remembered + 2), 7);
    EXPECT_EQ(u8(remembered + 3), 15);
    EXPECT_EQ(team(0).match_word() & 0x8000, 0x8000u);
    EXPECT_EQ(team(1).match_word() & 0x8000, 0x8000u);
    EXPECT_EQ(team(0).flags_ea4() & 0x40, 0x40u);
    EXPECT_EQ(u8(state_block + 0x40), 0x80);
    EXPECT_EQ(u8(us::screens::ram::final_period_override.addr), 0);
    EXPECT_EQ(u16(us::match::ram::goal_snapshot_written.addr), 0);
    EXPECT_FLOAT_EQ(ball().pos_y(), 1.4f);
    EXPECT_FLOAT_EQ(f32(ball().addr() + 0x58), -1.5707964f);
    EXPECT_EQ(ball().flags_a(), 0x80u);
    // 22 is one past the highest player number dealt above. Placed in side 0's designated slot, it
    // must stop the start instead of being remembered.
    team(0).order(6) = 22;
    EXPECT_FATAL(run(fn::run_match_initialisation), 1, "run_match_initialisation");
    log.take();
}

// The order is the identity here, so player 4 sits in slot 4 and his figure is 4 * 312 = 1248
// bytes into the array. Player 15 is outside the first eleven, so the search runs out at index 11,
// which is 3432 bytes in.
TEST_F(MatchStart, FeaturedPlayerIsFoundInSideZerosEleven) {
    match.mode(5).phase(3);
    for (uint32_t i = 0; i < us::squad_members; i++) {
        team(0).order(i) = static_cast<uint8_t>(i);
    }
    for (const uint8_t featured : {4, 0, 15}) {
        put_u8(featured_block + 0x51, featured);
        put_u8(featured_block + 0x4C, 0);
        run(fn::run_match_initialisation);
        EXPECT_EQ(u32(featured_block), us::ram::match_figures.addr + 312u * (featured < 11 ? featured : 11))
            << int(featured);
    }
    put_u8(featured_block + 0x4C, 1);
    // A junk address, so that the 0 expected next must have been written by the start.
    put_u32(featured_block, 0x1234);
    run(fn::run_match_initialisation);
    EXPECT_EQ(u32(featured_block), 0u) << "a substitution brought him on: no figure";
    log.take();
}

// Runs single steps of the start live, where MatchStart only logs them. Each test stubs just the
// routines its own steps call.
class MatchStartSteps : public InitTest {};

TEST_F(MatchStartSteps, ModeOptionOverrides) {
    struct mode_case {
        uint8_t mode;
        // Pairs of an offset from option_page and the value expected there. 0xEE is the fill
        // value, so it means the mode must leave that byte alone.
        std::vector<std::pair<uint32_t, uint8_t>> bytes;
    };
    const mode_case cases[] = {
        {0, {{0x87, 0x05}, {0x88, 0x0A}, {0x80, 0xEE}, {0x8B, 0xEE}}},
        {3, {{0x80, 3}, {0x87, 0}, {0x8B, 0}, {0x88, 0x0A}, {0x89, 0xEE}}},
        {4, {{0x70, 0}, {0x7B, 1}, {0x7C, 1}, {0x89, 0}, {0x87, 0}, {0x8B, 0}, {0x80, 0xEE}}},
        {9, {{0x70, 0}, {0x7B, 1}, {0x7C, 1}, {0x89, 0}, {0x87, 0}, {0x8B, 0}}},
        {5, {{0x89, 1}, {0x7A, 0}, {0x7E, 0}, {0x87, 0}, {0x8B, 0}, {0x70, 0xEE}}},
        {7, {{0x87, 0x05}, {0x7A, 0xEE}}},
    };
    // Layout 2 selects the masks at offsets 4 and 5. The bytes seeded below are ANDed with them:
    // 0x35 & 0x0F gives 0x05 for side 0, and 0x0F & 0x3A gives 0x0A for side 1.
    put_u8(control_setup, 2);
    put_u8(option_rows + 4, 0x0F);
    put_u8(option_rows + 5, 0x3A);
    for (const mode_case& c : cases) {
        // Refilled for each case, since the overrides of the previous mode would otherwise pass
        // for untouched bytes.
        fill_rdram(options, 0xEE, 0x20);
        put_u8(options + 0x17, 0x35);
        put_u8(options + 0x18, 0x0F);
        match.mode(c.mode);
        run(fn::apply_mode_option_overrides);
        for (const auto& [offset, value] : c.bytes) {
            EXPECT_EQ(u8(option_page + offset), value) << "mode " << int(c.mode) << " byte 0x" << std::hex << (option_page + offset);
        }
    }
}

TEST_F(MatchStartSteps, RestartCamerasImageOffsetAndSmallSteps) {
    CallLog log;
    log.add(fn::copy_view_pair_to_event_record, "view_pair");
    log.add(fn::start_goal_kick_camera, "dead_ball_entry");
    log.add(fn::set_camera_for_spot, "spot_camera");
    log.add(fn::mark_event_10_with_spot_zone, "spot_zone");
    log.add(fn::mark_event_10_at_ball, "at_ball");
    log.add(fn::set_image_index_offset_3, "offset_3");
    log.add(fn::clear_image_index_offset, "clear_offset");
    // Indexed by phase. Phases 5 and 8 share one routine, and so do 6 and 7.
    const char* cameras[] = {"", "", "view_pair", "dead_ball_entry", "spot_camera", "at_ball", "spot_zone", "spot_zone", "at_ball", "", ""};
    for (uint8_t phase = 0; phase <= 10; phase++) {
        match.phase(phase);
        run(fn::func_80227FE0_ovl_4FEC70);
        const std::vector<std::string> calls = log.take();
        EXPECT_EQ(calls, cameras[phase][0] == 0 ? std::vector<std::string>{} : std::vector<std::string>{cameras[phase]}) << int(phase);
    }
    // Mode 5 must call neither routine and so keeps whatever offset is set; 7 selects its own
    // offset, and the other modes tried clear it.
    for (const uint8_t mode : {0, 5, 7, 9}) {
        match.mode(mode);
        run(fn::select_image_offset_by_mode);
        EXPECT_EQ(log.take(), mode == 5 ? std::vector<std::string>{}
                                        : std::vector<std::string>{mode == 7 ? "offset_3" : "clear_offset"})
            << int(mode);
    }
    // The kick-off flag follows the period's flag.
    for (const uint32_t word : {0x10u, 0x2u, 0x12u, 0u}) {
        team(1).match_word() = word;
        run(fn::set_kickoff_flag_from_period_flag, team(1).addr());
        // Bit 0x2 becomes a copy of bit 0x10, whatever it was before: 0x10 becomes 0x12, 0x2
        // becomes 0, and 0x12 stays as it is.
        EXPECT_EQ(team(1).match_word(), (word & ~0x2u) | ((word & 0x10) != 0 ? 0x2u : 0u));
    }
    for (uint32_t i = 0; i < 5; i++) {
        // A different value per record, so a copy that mixes up the records shows in in_use().
        put_u8(us::engine::ram::five_config_bytes + i, static_cast<uint8_t>(i + 1));
        us::control_record c(rdram, MatchState::control(i), "test");
        c.figure() = 5;
        c.repeat_state() = 5;
        c.gestures() = 5;
        // Tells the two clearing routines apart: clear_control_record_state must leave this field
        // alone, while clear_control_records must zero it.
        c.flick_direction() = 2.0f;
    }
    run(fn::copy_controller_bytes_to_control_records);
    // Run after the copy on purpose: the check on in_use() then also shows that this clear does
    // not wipe the controller bytes just copied.
    run(fn::clear_control_record_state);
    for (uint32_t i = 0; i < 5; i++) {
        us::control_record c(rdram, MatchState::control(i), "test");
        EXPECT_EQ(c.in_use(), i + 1);
        EXPECT_EQ(c.figure(), 0u);
        EXPECT_EQ(c.repeat_state(), 0);
        EXPECT_EQ(c.gestures(), 0);
        EXPECT_EQ(c.flick_direction(), 2.0f) << "not one of the cleared fields";
    }
    run(fn::clear_control_records);
    EXPECT_EQ(us::control_record(rdram, MatchState::control(4), "test").flick_direction(), 0.0f);
    EXPECT_EQ(us::control_record(rdram, MatchState::control(5), "test").flags(), 1u) << "records 0-4 only";
}

TEST_F(MatchStartSteps, KernelStartsForTheAlternativeAndPenaltyPhases) {
    CallLog log;
    log.add_all({
        {fn::check_setting_below_170, "test_half", 0},
        {fn::resolve_random_team_choices, "resolve_choices", 0},
        {fn::apply_mode_option_overrides, "overrides", 0},
        {fn::clear_three_state_blocks, "clear_blocks", 0},
        {fn::reset_match_ball_state, "ball_state", 0},
        {fn::clear_match_figures, "clear_figures", 0},
        {fn::reset_team_flag_words, "team_flags", 0},
        {fn::set_base_lod_level, "lod", 1},
        {fn::reset_team_figures, "reset_figures", 0},
        {fn::clear_control_record_state, "control_state", 0},
        {fn::init_team_figures_from_players, "figures", 0},
        {fn::init_team_match_state, "team_state", 0},
        {fn::create_deferred_scene_objects, "deferred", 0},
        {fn::reset_cue_list_state, "reset_cues", 0},
        {fn::copy_controller_bytes_to_control_records, "controller_bytes", 0},
    });
    // This and the side byte below start nonzero, so the zeros expected after prepare_team_choices
    // must have been written by it.
    ball().pos_z() = 30.0f;
    team(0).match_word() = 0x1;
    team(1).match_word() = 0x13;
    put_u8(us::engine::ram::clear_direction_side.addr, 1);
    match.phase(0);
    run(fn::prepare_team_choices);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"test_half", "resolve_choices"}));
    EXPECT_EQ(ball().pos_z(), 0.0f);
    EXPECT_EQ(u8(us::engine::ram::computer_level_option.addr), 4);
    EXPECT_EQ(u8(us::engine::ram::clear_direction_side.addr), 0);
    EXPECT_EQ(u8(us::kernel::ram::match_scene_mode.addr), 1);
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(u8(us::engine::ram::five_config_bytes + i), 1);
    }
    // Side 0 gains 0x18 and side 1 loses 0x10, with the low bits kept. Bit 0x10 is the one
    // set_kickoff_flag_from_period_flag copies to 0x2, so side 0 now holds it and side 1 does not.
    EXPECT_EQ(team(0).match_word(), 0x19u);
    EXPECT_EQ(team(1).match_word(), 0x3u);

    run(fn::reset_match_for_mode_2);
    // The ball state is reset twice, before the figures are cleared and again after the detail
    // level is set. Both entries belong to the expected order.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"overrides", "clear_blocks", "ball_state", "clear_figures", "team_flags",
                                                    "lod(2)", "ball_state", "reset_figures", "control_state", "figures",
                                                    "team_state", "deferred", "reset_cues", "controller_bytes"}));
    EXPECT_EQ(u8(us::kernel::ram::match_scene_mode.addr), 9);
    // These two steps must call none of the logged routines; the log was emptied by the take()
    // above, so a single entry would fail the check.
    run(fn::empty_match_start_step);
    run(fn::empty_prematch_step);
    EXPECT_TRUE(log.take().empty());
}

} // namespace
} // namespace init_test
