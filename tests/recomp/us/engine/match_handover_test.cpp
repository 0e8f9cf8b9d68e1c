#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
using events = std::vector<std::string>;

constexpr uint32_t gs = us::game_state_addr;
constexpr uint32_t group_word = gs + 0x24;
constexpr uint32_t entry_code = us::engine::ram::fe_entry_code.addr;
constexpr uint32_t exit_kind = 0x80079EAD;
constexpr uint32_t code_for_mode = us::frontend::ram::skipped_match_entry_code.addr;
constexpr uint32_t codes_by_mode = 0x8009D590;
constexpr uint32_t flag_a = us::ram::match_in_progress.addr;
constexpr uint32_t flag_b = 0x80130835;
constexpr uint32_t flag_c = us::kernel::ram::prematch_step_done.addr;
constexpr uint32_t byte_0839 = 0x80130839;
constexpr uint32_t current_side = us::frontend::ram::current_side.addr;
constexpr uint32_t side_choice_a = us::ram::side_choice_a.addr;
constexpr uint32_t side_choice_b = us::ram::side_choice_b.addr;
constexpr uint32_t flags_80148100 = us::kernel::ram::global_flags.addr;
constexpr uint32_t half_df1a = 0x8013DF1A;
constexpr uint32_t half_df14 = 0x8013DF14;
constexpr uint32_t match_mode = us::kernel::ram::match_mode.addr;
constexpr uint32_t scene_mode = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t hand_over = us::scene3d::ram::fog_colour_table;
constexpr uint32_t setup_0910 = us::ram::match_period.addr;
constexpr uint32_t setup_0602 = us::match::ram::control_layout.addr;
constexpr uint32_t sub_mode = us::engine::ram::sub_mode.addr;
constexpr uint32_t drill_setting = us::match::ram::practice_drill.addr;
constexpr uint32_t exit_style = us::engine::ram::exit_style.addr;
constexpr uint32_t exit_delay = us::engine::ram::exit_delay_frames.addr;
constexpr uint32_t exit_sounds = us::engine::ram::exit_sound_selector.addr;
constexpr uint32_t fe_flags = us::frontend::ram::fe_status.addr;
constexpr uint32_t team_id_0 = us::ram::team_records.addr;
constexpr uint32_t team_id_1 = 0x801A92B4;
constexpr uint32_t saved_ids = 0x80131007;
// One selector byte per side picks a set of six 26-byte records. The chosen record is copied to
// that side's in-use place.
constexpr uint32_t selectors = us::engine::ram::special_team_selectors.addr;
constexpr uint32_t records_0 = us::frontend::shared::ram::special_team_records;
constexpr uint32_t records_1 = 0x80130E9B;
constexpr uint32_t in_use_0 = 0x80130FD3;
constexpr uint32_t in_use_1 = 0x80130FED;
constexpr uint32_t attr_flags = us::engine::ram::mark_copies;
// Passed to every exit step as its task argument; the tear-down call must hand on the same
// address.
constexpr uint32_t task = 0x801EA000;

// Log arguments are printed as signed numbers, so an address such as 0x801EA000 reads -2145476608
// and the expected text has to be built the same way.
std::string num(uint32_t v) { return std::to_string(static_cast<int32_t>(v)); }

// Every neighbour records "name" or "name(args)" into one log; the hand-over's own routines are
// the real ones unless a test replaces them.
class MatchHandover : public us_test::GameTest {
protected:
    MatchHandover() {
        put_u32(us::ram::game_state_pointer.addr, gs);
        // The number after each name says how many arguments go into the log line: 0 gives
        // "lineups", 1 gives "scene(6)".
        calls.add_all({
            {fn::clear_element_draw_variant, "variant_off", 0},
            {fn::clear_effect_enable_words, "effects_off", 0},
            {fn::prepare_team_lineups, "lineups", 0},
            {fn::copy_team_orders_to_lineups, "orders", 0},
            {fn::fix_up_team_record, "fix_up", 1},
            {fn::reset_screen_object_pools, "pools", 0},
            {fn::request_scene, "scene", 1},
            {fn::reset_bytes_8013087a, "reset_087a", 0},
            {fn::request_sound, "sound", 1},
            {fn::start_fade_level_up, "fade_up", 2},
            {fn::empty_exit_hook, "empty_3d", 0},
            {fn::tear_down_screen, "tear_down", 1},
            {fn::reset_all_sprites, "sprites", 0},
            {fn::clear_layer_lists, "layers", 1},
            {fn::stop_clip_scroll, "wipe_off", 0},
            {fn::reset_layer_fade_colour, "layer_colour", 0},
            {fn::reset_element_colour, "four_255", 0},
            {fn::reset_palette_slots, "palettes", 0},
            {fn::clear_menu_grid, "fe_bytes", 0},
            {fn::reset_team_byte_pairs_11c0, "pairs_11c0", 0},
            {fn::save_lineups, "save_lineups", 0},
            {fn::copy_team_setup_bytes_to_sides, "setup_bytes", 0},
            {fn::copy_team_byte_to_sides, "team_byte", 0},
            {fn::collect_set_aside, "member_marks", 0},
            {fn::count_lineup_changes, "lineup_changes", 0},
            {fn::store_lineups_to_teams, "store_lineups", 0},
            {fn::mark_players_attr7_bit_2, "mark_bit2", 0},
            {fn::set_five_bytes_80130873_by_config, "five_bytes", 0},
            {fn::prepare_tactics_for_match, "side_selections", 0},
            {fn::copy_squad_display_names, "team_2d", 0},
            {fn::set_element_draw_variant, "variant", 1},
            {fn::apply_stored_match_settings, "b100", 0},
            {fn::set_display_resolution, "resolution", 1},
            {fn::reset_team_match_fields, "team_fields", 0},
            {fn::set_mode_byte_from_setting, "mode_setting", 0},
            {fn::init_drill_record, "drill_record", 0},
            {fn::clear_match_flag_bit1, "bit1", 0},
            {fn::count_current_entry, "count_entry", 0},
        });
    }

    // Returns the calls so far and empties the log, so each case in a loop compares only its own
    // calls.
    events take() { return calls.take(); }

    support::CallLog calls;
    // Stubs made inside a test are kept here, so a replacement stays in place for the whole test.
    std::vector<std::unique_ptr<support::RoutineStub>> stubs;
};

// The calls that every finishing routine makes first, in this order.
const events common_part = {"variant_off", "effects_off", "lineups", "orders", "fix_up(0)", "fix_up(1)", "unusable"};

TEST_F(MatchHandover, FinishingRoutinesByMatchMode) {
    struct finish_case {
        recomp::fn_addr routine;
        uint8_t mode;
        std::optional<uint8_t> flags; // none: left as they were
        uint16_t code;
        std::optional<uint8_t> byte_0839;
        bool clears_bit_40;
        events extra; // between the common part and the scene request
    };
    // Routines a, b, c and h look at the mode. The first takes its code, 33, from memory and adds
    // the hook in mode 5. The eighth gives 19 in modes 7, 10 and 13 and gave 10 in mode 9.
    const finish_case cases[] = {
        {fn::finish_match_to_front_end, 0, 0, 33, {}, false, {}},
        {fn::finish_match_to_front_end, 5, 0, 33, {}, false, {"hook"}},
        {fn::finish_match_to_front_end_b, 4, {}, 13, 0, false, {}},
        {fn::finish_match_to_front_end_b, 0, 1, 1, 2, false, {}},
        {fn::finish_match_to_front_end_c, 3, 0, 15, {}, false, {}},
        {fn::finish_match_to_front_end_c, 2, 0, 11, {}, false, {}},
        {fn::finish_match_to_front_end_d, 0, 1, 12, {}, false, {}},
        {fn::finish_match_to_front_end_e, 6, 1, 16, {}, false, {}},
        {fn::finish_match_to_front_end_f, 1, 0, 7, {}, false, {}},
        {fn::finish_match_to_front_end_g, 0, 1, 14, 2, false, {}},
        {fn::finish_match_to_front_end_h, 7, 0, 19, {}, true, {"pools"}},
        {fn::finish_match_to_front_end_h, 10, 0, 19, {}, true, {"pools"}},
        {fn::finish_match_to_front_end_h, 13, 0, 19, {}, true, {"pools"}},
        {fn::finish_match_to_front_end_h, 9, 0, 10, {}, true, {"pools"}},
        {fn::finish_match_to_front_end_i, 3, 0, 0, {}, true, {"pools"}},
    };
    calls.add_with_args(fn::finish_match_hook, "hook", 0);
    // The flags as the common part sees them: set before it, except by the second routine.
    uint8_t flags_during_common = 0;
    // This is the last call of the common part, so reading the flag here shows whether it had been
    // set by then.
    stubs.push_back(std::make_unique<support::RoutineStub>(fn::clear_unusable_slot_bytes_both, [&](uint8_t*, recomp_context*) {
        calls.note("unusable");
        flags_during_common = u8(flag_a);
    }));
    for (const finish_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine.vram << " in mode " << int(c.mode));
        put_u8(match_mode, c.mode);
        put_u8(code_for_mode, 33);
        for (const uint32_t f : {flag_a, flag_b, flag_c}) {
            // 0x55 is neither 0 nor 1, so a flag that was left alone can be told from one that was
            // written.
            put_u8(f, 0x55);
        }
        put_u8(byte_0839, 0x77);
        put_u8(flags_80148100, 0xFF);
        put_u16(half_df1a, 1);
        put_u8(us::frontend::ram::sound_2306_playing.addr, 1);
        put_u8(us::ram::saved_option_choice.addr, 1);
        put_u16(entry_code, 0xEEEE);
        // The argument matters to the seventh routine, where a choice of 3 leaves the side bytes
        // alone.
        run(c.routine, 3u);
        events expected = common_part;
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        expected.push_back("scene(6)");
        if (c.routine.vram == fn::finish_match_to_front_end_g.addr.vram) {
            expected.push_back("reset_087a");
        }
        EXPECT_EQ(take(), expected);
        const uint8_t flags = c.flags.value_or(0x55);
        EXPECT_EQ(u8(flag_a), flags);
        EXPECT_EQ(u8(flag_b), flags);
        EXPECT_EQ(u8(flag_c), flags);
        // Only the row with mode 0 can tell the order for the second routine: the flag still reads
        // 0x55 during the common part and 1 at the end. In mode 4 the routine never writes it.
        const bool set_after_common = c.routine.vram == fn::finish_match_to_front_end_b.addr.vram;
        EXPECT_EQ(flags_during_common, set_after_common ? 0x55 : flags);
        EXPECT_EQ(u16(entry_code), c.code);
        EXPECT_EQ(u8(byte_0839), c.byte_0839.value_or(0x77));
        // Bits 0x08 and 0x20 are always cleared, giving 0xD7. The last two routines clear 0x40 as
        // well, giving 0x97.
        EXPECT_EQ(u8(flags_80148100), c.clears_bit_40 ? 0xFF & ~0x68 : 0xFF & ~0x28);
        EXPECT_EQ(u16(half_df1a), 0);
        EXPECT_EQ(u8(us::frontend::ram::sound_2306_playing.addr), 0);
        EXPECT_EQ(u8(us::ram::saved_option_choice.addr), 0);
    }
}

TEST_F(MatchHandover, SideChoiceOfTheSeventhFinishingRoutine) {
    struct choice_case {
        uint32_t choice;
        uint8_t side, choice_a, choice_b;
    };
    const choice_case cases[] = {
        {1, 1, 0xFF, 0x11}, {0, 0, 0x11, 0xFF}, {2, 0, 0x11, 2}, {3, 0x33, 0x11, 0x11}, {0x100, 0x33, 0x11, 0x11},
    };
    for (const choice_case& c : cases) {
        put_u8(current_side, 0x33);
        put_u8(side_choice_a, 0x11);
        put_u8(side_choice_b, 0x11);
        run(fn::finish_match_to_front_end_g, c.choice);
        EXPECT_EQ(u8(current_side), c.side) << c.choice;
        EXPECT_EQ(u8(side_choice_a), c.choice_a) << c.choice;
        EXPECT_EQ(u8(side_choice_b), c.choice_b) << c.choice;
    }
}

TEST_F(MatchHandover, SceneAfterFrontEndByExitKindModeAndSettings) {
    // The first six fields are what the routine finds, the last four what it must leave. A
    // hand-over value of 9 after the run means the byte was not written.
    struct scene_case {
        uint8_t kind, mode;
        uint16_t sub;
        uint8_t scene_mode, setup_0910, flag;
        events wanted; // after b100
        uint8_t hand_over, flag_after, scene_mode_after, mode_after;
    };
    const events special = {"special", "save_ids", "normalise"};
    // Kinds 1 to 3 go straight to scenes 17, 22 and 23 whatever the mode is. For kind 0, scene
    // mode 9 leads to scene 13 with hand-over value 3. Scene mode 12 does so only with setup_0910
    // at 3, and then turns into 9 with value 1; with 2 it goes to scene 3.
    const scene_case cases[] = {
        {1, 0, 0, 4, 0, 0, {"scene(17)"}, 9, 0, 4, 0},
        {2, 2, 0, 4, 0, 0, {"scene(22)"}, 9, 0, 4, 2},
        {3, 5, 2, 4, 0, 0, {"scene(23)"}, 9, 0, 4, 5},
        {0, 2, 0, 4, 0, 0, {"resolution(1)", "scene(13)"}, 0, 0, 4, 2},
        {0, 4, 0, 4, 0, 0, {"resolution(1)", "team_fields", "scene(3)"}, 9, 0, 4, 4},
        {0, 5, 2, 4, 0, 0, {"drill_record", "scene(3)"}, 9, 0, 1, 9},
        {0, 5, 1, 4, 0, 0, {"scene(20)", "bit1"}, 9, 0, 4, 5},
        {0, 5, 0, 9, 0, 0, {"resolution(1)", "bit1", "count_entry", "scene(13)"}, 3, 1, 9, 5},
        {0, 5, 3, 4, 0, 1, {"resolution(1)", "scene(3)"}, 9, 1, 4, 5},
        {0, 3, 0, 1, 0, 0, {"resolution(1)", "bit1", "scene(3)"}, 9, 1, 1, 3},
        {0, 3, 0, 9, 0, 1, {"resolution(1)", "scene(13)"}, 3, 1, 9, 3},
        {0, 0, 0, 0, 3, 0, {"scene(15)"}, 9, 1, 0, 0},
        {0, 0, 0, 12, 3, 1, {"resolution(1)", "scene(13)"}, 1, 1, 9, 0},
        {0, 1, 0, 12, 2, 0, {"resolution(1)", "scene(3)"}, 9, 1, 12, 1},
        {0, 6, 0, 9, 3, 0, {"resolution(1)", "scene(13)"}, 3, 1, 9, 6},
        {0, 0xFF, 0, 2, 0, 0, {"resolution(1)", "scene(3)"}, 9, 1, 2, 0xFF},
    };
    calls.add_with_args(fn::store_special_team_records, "special", 0);
    calls.add_with_args(fn::save_team_ids_for_match, "save_ids", 0);
    calls.add_with_args(fn::normalise_special_team_ids, "normalise", 0);
    for (const scene_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " mode " << int(c.mode) << " sub-mode " << c.sub
                                        << " scene mode " << int(c.scene_mode));
        put_u8(exit_kind, c.kind);
        put_u8(match_mode, c.mode);
        put_u16(sub_mode, c.sub);
        put_u8(scene_mode, c.scene_mode);
        put_u8(setup_0910, c.setup_0910);
        put_u8(flag_a, c.flag);
        put_u8(flag_b, 0);
        put_u8(hand_over, 9);
        put_u8(setup_0602, 0);
        put_u8(flags_80148100, 0xFF);
        put_u16(half_df14, 0);
        put_u32(group_word, 0);
        run(fn::request_scene_after_front_end);
        events expected = {"b100"};
        expected.insert(expected.end(), c.wanted.begin(), c.wanted.end());
        // The mode byte is set just before the scene request, so the event goes in front of the
        // last one. It belongs to mode 4 here because flag_b starts at 0.
        if (c.mode == 4 && c.kind == 0) {
            expected.insert(expected.end() - 1, "mode_setting");
        }
        // The special teams are dealt with after the scene request, and only for kind 0. The
        // records are stored first, then the ids saved, then the ids changed.
        if (c.kind == 0) {
            expected.insert(expected.end(), special.begin(), special.end());
        }
        EXPECT_EQ(take(), expected);
        EXPECT_EQ(u8(hand_over), c.hand_over);
        EXPECT_EQ(u8(flag_a), c.flag_after);
        EXPECT_EQ(u8(scene_mode), c.scene_mode_after);
        EXPECT_EQ(u8(match_mode), c.mode_after);
        // Unlike the finishing routines, which clear single bits, this routine clears the whole
        // byte.
        EXPECT_EQ(u8(flags_80148100), 0);
        EXPECT_EQ(u16(half_df14), 1);
        // The mode the case started with decides, not the one left in memory: mode 5 with sub-mode
        // 2 is 9 by now and still sets the word.
        const bool reloads = c.kind == 0 && (c.mode == 3 || c.mode == 4 || c.mode == 5);
        EXPECT_EQ(u32(group_word), reloads ? 0x2000u : 0u);
        EXPECT_EQ(u8(setup_0602), c.kind == 0 && c.mode == 5 && c.sub == 1 ? 4 : 0);
    }
    // Mode 4 sets its flag and the mode byte only the first time; mode 5's second sub-mode copies
    // the setting.
    put_u8(exit_kind, 0);
    put_u8(match_mode, 4);
    // With the flag already up, "mode_setting" must be missing from the calls while the rest of
    // mode 4 stays the same.
    put_u8(flag_b, 1);
    run(fn::request_scene_after_front_end);
    EXPECT_EQ(take(), (events{"b100", "resolution(1)", "team_fields", "scene(3)", "special", "save_ids", "normalise"}));
    put_u8(match_mode, 5);
    put_u16(sub_mode, 2);
    put_u8(0x8012BEFF, 3);
    run(fn::request_scene_after_front_end);
    EXPECT_EQ(u8(drill_setting), 3);
}

// Runs the real store, save, normalise and restore routines one after another. In modes 0 and 2 a
// special team, id 106 to 108, becomes 106 on side 0 and 107 on side 1 for the match, and the ids
// from before come back afterwards.
TEST_F(MatchHandover, SpecialTeamRecordsAreCopiedAndTheirIdsSwapped) {
    put_u8(match_mode, 0);
    put_u8(team_id_0, 108);
    put_u8(team_id_1, 107);
    put_u8(selectors, 0);
    put_u8(selectors + 1, 0);
    run(fn::store_special_team_records, 108u, 107u);
    // No kind of exit argument: only the three routines of the ids' way into the match.
    run(fn::save_team_ids_for_match);
    run(fn::normalise_special_team_ids);
    EXPECT_EQ(u8(team_id_0), 106);
    EXPECT_EQ(u8(team_id_1), 107);
    EXPECT_EQ(u8(saved_ids), 108);
    EXPECT_EQ(u8(saved_ids + 1), 107);
    run(fn::restore_team_ids_after_match);
    EXPECT_EQ(u8(team_id_0), 108);
    EXPECT_EQ(u8(team_id_1), 107);

    struct ids_case {
        uint8_t mode, id0, id1, after0, after1;
    };
    // Ids 105 and 109 lie just outside the special range and stay. In modes 1 and 3 nothing is
    // saved or changed, so two teams with id 108 both keep it.
    const ids_case cases[] = {
        {2, 106, 108, 106, 107}, {2, 107, 105, 106, 105}, {0, 5, 106, 5, 107},
        {0, 109, 105, 109, 105}, {1, 108, 108, 108, 108}, {3, 106, 107, 106, 107},
    };
    for (const ids_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " ids " << int(c.id0) << "," << int(c.id1));
        put_u8(match_mode, c.mode);
        put_u8(team_id_0, c.id0);
        put_u8(team_id_1, c.id1);
        // 0xEE is no id used in these cases, so a save that did not happen is visible, and so is a
        // restore that wrongly read from here.
        put_u8(saved_ids, 0xEE);
        put_u8(saved_ids + 1, 0xEE);
        // The save has to come before the change; the other way round the original ids would be
        // lost and the restore would bring back 106 and 107.
        run(fn::save_team_ids_for_match);
        run(fn::normalise_special_team_ids);
        EXPECT_EQ(u8(team_id_0), c.after0);
        EXPECT_EQ(u8(team_id_1), c.after1);
        const bool kept = c.mode == 0 || c.mode == 2;
        EXPECT_EQ(u8(saved_ids), kept ? c.id0 : 0xEE);
        run(fn::restore_team_ids_after_match);
        EXPECT_EQ(u8(team_id_0), kept ? c.id0 : c.after0);
        EXPECT_EQ(u8(team_id_1), kept ? c.id1 : c.after1);
    }
}

TEST_F(MatchHandover, SpecialTeamRecordCopiesAreByteExactBySelectorAndId) {
    struct copy_case {
        uint8_t mode, selector0, selector1;
        uint32_t a, b;
        bool copies0, copies1;
    };
    // Each side copies on its own account: an id of 105 or 109 keeps that side from copying while
    // the other side still does. Modes 1 and 4 copy nothing.
    const copy_case cases[] = {
        {0, 0, 0, 106, 106, true, true}, {0, 3, 1, 108, 107, true, true}, {2, 2, 3, 105, 108, false, true},
        {2, 1, 0, 107, 109, true, false}, {1, 0, 0, 106, 106, false, false}, {4, 0, 0, 107, 107, false, false},
    };
    // Every byte of the record area differs from its neighbours, so a copy from the wrong
    // record, offset or width shows.
    const uint32_t area_end = records_1 + 26 * 24;
    for (const copy_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " ids " << c.a << "," << c.b);
        for (uint32_t a = records_0; a < area_end; a++) {
            // Multiplying by 7 gives 256 different values before the pattern repeats, so records
            // 26 bytes apart do not look alike.
            put_u8(a, static_cast<uint8_t>((a - records_0) * 7 + 1));
        }
        // The in-use records lie inside the patterned area, 312 bytes after records_1, so this
        // fill must come after the pattern. It covers both 26-byte records and one guard byte at
        // each end.
        fill_rdram(in_use_0 - 1, 0xAA, 54);
        put_u8(match_mode, c.mode);
        put_u8(selectors, c.selector0);
        put_u8(selectors + 1, c.selector1);
        // The snapshot is taken before the call, so the comparison does not depend on what the
        // copy writes into the same area.
        const std::vector<uint8_t> block = bytes(records_0, area_end - records_0);
        run(fn::store_special_team_records, c.a, c.b);
        auto expect_copy = [&](uint32_t to, uint32_t from, bool copies) {
            for (uint32_t i = 0; i < 26; i++) {
                EXPECT_EQ(u8(to + i), copies ? block[from - records_0 + i] : 0xAA) << "byte " << i;
            }
        };
        // Selector 3 with id 108 gives record 6 * 3 + 2 = 20, which starts 520 bytes into the
        // area.
        expect_copy(in_use_0, records_0 + 26 * (6 * c.selector0 + c.a - 106), c.copies0);
        expect_copy(in_use_1, records_1 + 26 * (6 * c.selector1 + c.b - 106), c.copies1);
        EXPECT_EQ(u8(in_use_0 - 1), 0xAA);
        // This guard byte is also the first saved id, so a copy one byte too long would damage it.
        EXPECT_EQ(u8(in_use_1 + 26), 0xAA);
    }
    support::FatalThrowScope fatal;
    // There are four sets, 0 to 3. Selector 4 is fatal here because team 106 on side 0 needs it;
    // team 5 on the other side does not.
    put_u8(match_mode, 0);
    put_u8(selectors, 4);
    EXPECT_FATAL(run(fn::store_special_team_records, 106u, 5u), 1, "store_special_team_records");
    put_u8(selectors, 0);
    put_u8(selectors + 1, 0xFF);
    EXPECT_FATAL(run(fn::store_special_team_records, 5u, 107u), 1, "store_special_team_records");
    // A selector past the sets of a side whose team is not special is never read.
    run(fn::store_special_team_records, 5u, 105u);
}

// Runs the exit's task steps frame by frame as the front-end task kernel would: a step runs
// every frame until it names a successor, which runs from the next frame, or after a wait.
class FrontEndExit : public MatchHandover {
protected:
    FrontEndExit() {
        // Takes the place of the kernel call that names a successor. It only stores the step, so
        // the running step finishes first and the successor starts on the next frame.
        stubs.push_back(std::make_unique<support::RoutineStub>(fn::set_next_step, [this](uint8_t*, recomp_context* ctx) {
            next = static_cast<uint32_t>(ctx->r4);
            calls.note("next(" + name_of(next) + ")");
        }));
        // Stores the step as well as the number of frames to let pass before it runs.
        stubs.push_back(std::make_unique<support::RoutineStub>(fn::wait_frames_then, [this](uint8_t*, recomp_context* ctx) {
            next = static_cast<uint32_t>(ctx->r4);
            idle = static_cast<uint32_t>(ctx->r5);
            calls.note("wait(" + name_of(next) + "," + std::to_string(idle) + ")");
        }));
        calls.add_with_args(fn::front_end_exit_team_setup, "team_setup", 0);
        calls.add_with_args(fn::request_scene_after_front_end, "request", 0);
    }
    static std::string name_of(uint32_t step) {
        const std::pair<recomp::fn_addr, const char*> names[] = {
            {fn::front_end_exit_fade_step, "fade"},       {fn::front_end_exit_shutdown_step, "shutdown"},
            {fn::front_end_exit_file_step, "file"},       {fn::front_end_exit_team_step, "team"},
            {fn::request_scene_after_front_end, "request"},
        };
        for (const auto& [f, n] : names) {
            if (f.vram == step) {
                return n;
            }
        }
        return num(step);
    }
    // Runs frames until the scene request has run; the frame it ran on.
    int run_until_request(const std::function<void(int)>& each_frame) {
        // The limit turns an exit that never reaches the request into a result of -1, which no
        // test expects.
        for (int frame = 1; frame < 100; frame++) {
            each_frame(frame);
            // A waiting frame still counts and still calls each_frame, but no step runs in it.
            if (idle > 0) {
                idle--;
                continue;
            }
            // The step is copied first because running it may replace next. A step that names no
            // successor leaves next alone and so runs again on the following frame, as the fade
            // step does while it waits.
            const uint32_t step = next;
            run(recomp::fn_addr{step}, task);
            if (step == fn::request_scene_after_front_end.addr.vram) {
                return frame;
            }
        }
        return -1;
    }

    uint32_t next = 0;
    uint32_t idle = 0;
};

TEST_F(FrontEndExit, Style5GoesStraightToTheShutdownAndAQueuedListOnAtOnce) {
    put_u8(exit_style, 5);
    put_u16(exit_sounds, 0x06);
    // The last argument is the stub's answer. With 1 the file step moves on at once; with 0, as in
    // the next test, it waits five frames.
    calls.add_with_args(fn::queue_file_list_801be470_once, "list", 0, 1);
    run(fn::begin_front_end_exit_kind2);
    EXPECT_EQ(u8(exit_kind), 2);
    // Shutdown, file, team and request take one frame each.
    EXPECT_EQ(run_until_request([](int) {}), 4);
    EXPECT_EQ(take(), (events{"sound(8)", "next(shutdown)", "tear_down(" + num(task) + ")", "sprites",
                              "layers(" + num(us::engine::ram::front_end_layer_lists) + ")", "wipe_off", "layer_colour",
                              "four_255", "palettes", "fe_bytes", "next(file)", "list", "next(team)", "team_setup",
                              "next(request)", "request"}));
}

TEST_F(FrontEndExit, AFadeIsWaitedForAndAListQueuedNowWaitsFiveFrames) {
    put_u8(exit_style, 1);
    // This byte becomes the wait between the shutdown and the file step, seen below as
    // "wait(file,2)".
    put_u8(exit_delay, 2);
    put_u16(exit_sounds, 0);
    calls.add_with_args(fn::queue_file_list_801be470_once, "list", 0, 0);
    // Bit 0x04 stands for a fade in progress; the fade step runs again on each frame until it
    // finds the bit clear.
    put_u16(fe_flags, 0x04);
    run(fn::begin_front_end_exit_kind1);
    // The fade runs for three frames.
    const int last = run_until_request([this](int frame) { put_u16(fe_flags, frame <= 3 ? 0x04 : 0); });
    // Four frames of the fade step, the last of which finds it over, then shutdown, two idle
    // frames, the file step, five idle frames, the team step and the request: 15 in all.
    EXPECT_EQ(last, 4 + 1 + 2 + 1 + 5 + 1 + 1);
    EXPECT_EQ(take(),
              (events{"empty_3d", "fade_up(3,40)", "next(fade)", "next(shutdown)", "tear_down(" + num(task) + ")",
                      "sprites", "layers(" + num(us::engine::ram::front_end_layer_lists) + ")", "wipe_off",
                      "layer_colour", "four_255", "palettes", "fe_bytes", "wait(file,2)", "list", "wait(team,5)",
                      "team_setup", "next(request)", "request"}));
    EXPECT_EQ(u8(exit_kind), 1);
    run(fn::begin_front_end_exit_kind_0);
    run(fn::begin_front_end_exit_kind3);
    EXPECT_EQ(u8(exit_kind), 3);
    // The kind is stored as a byte, so 0x102 is cut to 2.
    run(fn::set_front_end_exit_kind, 0x102u);
    EXPECT_EQ(u8(exit_kind), 2);
}

// With the match flag at 0 the line-ups are saved and the setup bytes copied; with 1 only the
// line-up changes are counted. Everything after that branch is shared, except that mode 5 leaves
// out the side selections.
TEST_F(MatchHandover, TeamSetupByFlagAndMode) {
    struct setup_case {
        uint8_t mode, flag;
        uint16_t sub;
        events branch;
        bool side_selections;
        uint32_t variant;
    };
    const setup_case cases[] = {
        {0, 0, 0, {"save_lineups", "setup_bytes", "team_byte", "member_marks"}, true, 1},
        {5, 0, 1, {"save_lineups", "setup_bytes", "team_byte"}, false, 2},
        {5, 1, 2, {"lineup_changes"}, false, 1},
        {3, 1, 1, {"lineup_changes"}, true, 1},
    };
    // The attribute answers by side and slot; only an answer of exactly 1 marks the slot.
    std::vector<std::pair<uint32_t, uint32_t>> asked;
    support::RoutineStub attribute(fn::test_player_attr7_bit_4, [&](uint8_t*, recomp_context* ctx) {
        const uint32_t side = static_cast<uint32_t>(ctx->r4), slot = static_cast<uint32_t>(ctx->r5);
        asked.emplace_back(side, slot);
        // The answers run through 0, 1 and 2, so a routine that took any non-zero answer as a mark
        // would fail at the slots that get 2.
        ctx->r2 = (slot + side) % 3;
    });
    for (uint32_t mode = 0; mode < 16; mode++) {
        // Every mode has its own code in this table, so the entry code read back shows which index
        // was used: mode 5 gives 0x45.
        put_u8(codes_by_mode + mode, static_cast<uint8_t>(0x40 + mode));
    }
    for (const setup_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " flag " << int(c.flag));
        put_u8(match_mode, c.mode);
        put_u8(flag_a, c.flag);
        put_u16(sub_mode, c.sub);
        put_u8(byte_0839, 2);
        fill_rdram(attr_flags, 0x77, 44);
        asked.clear();
        run(fn::front_end_exit_team_setup);
        events expected = {"reset_087a", "pairs_11c0"};
        expected.insert(expected.end(), c.branch.begin(), c.branch.end());
        expected.insert(expected.end(), {"store_lineups", "mark_bit2", "five_bytes"});
        if (c.side_selections) {
            expected.push_back("side_selections");
        }
        expected.insert(expected.end(), {"team_2d", "variant(" + std::to_string(c.variant) + ")"});
        EXPECT_EQ(take(), expected);
        EXPECT_EQ(u8(code_for_mode), 0x40 + c.mode);
        EXPECT_EQ(u8(byte_0839), 0);
        // Eleven slots on each of two sides are asked about; the substitutes are not.
        EXPECT_EQ(asked.size(), 22u);
        for (uint32_t side = 0; side < 2; side++) {
            for (uint32_t slot = 0; slot < 22; slot++) {
                // Slots 11 to 21 keep the 0x77 from the fill, which shows that the routine writes
                // only the first eleven bytes of each side's 22.
                const uint8_t want = slot < 11 ? ((slot + side) % 3 == 1 ? 1 : 0) : 0x77;
                EXPECT_EQ(u8(attr_flags + 22 * side + slot), want) << "side " << side << " slot " << slot;
            }
        }
    }
}

} // namespace
