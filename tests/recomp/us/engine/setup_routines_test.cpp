/*
 * Checks the routines that prepare both sides' records before a match, at two levels.
 * SetupRoutines fills emulated memory with known bytes, runs individual routines and compares the
 * bytes they leave. SetupSequences replaces the callees of the two top-level set-up routines with
 * logging stubs and compares the order of the calls, plus some of their arguments. Sides are 0 and
 * 1 throughout, and each has 22 members.
 */
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "team_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/save_image.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// The first settings byte. It selects side 1's control byte, the row of control settings and the
// sides that are re-formed.
constexpr uint32_t S = ram::settings_block;

// Memory is usually pre-filled with a value that the routine under test does not write, so bytes
// left alone can be told from bytes written.
class SetupRoutines : public TeamTest {
protected:
    // The record's order and the working line-up of the side, as member indices by slot.
    void put_order_and_lineup(uint32_t side, const std::vector<uint8_t>& order_bytes, const std::vector<uint8_t>& lineup_bytes) {
        // Built from iterators so that zero bytes survive; member 0 would end a C string.
        put_bytes(order(side), std::string(order_bytes.begin(), order_bytes.end()));
        put_bytes(lineup(side), std::string(lineup_bytes.begin(), lineup_bytes.end()));
    }
    // The unchanged state: slot k holds member k. Slots 0 to 10 are the starters and 11 to 21 the
    // bench.
    static std::vector<uint8_t> identity() {
        std::vector<uint8_t> v(22);
        for (uint32_t k = 0; k < 22; k++) {
            v[k] = static_cast<uint8_t>(k);
        }
        return v;
    }
};

// Compares a side's line-up with its order, records who came on for whom and returns the number of
// changes. Swaps within the bench do not count.
TEST_F(SetupRoutines, LineupChangesAreRecordedAsPairs) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, uint32_t>> swaps; // line-up slots swapped, in order
        // The expected return value. It stops at 3, the number of pairs there is room for, so four
        // changes also give 3.
        int32_t off;
        // The six bytes at 0x11C0 of the team record: three pairs, where 0xEE marks a pair that
        // was not written.
        std::vector<uint8_t> pairs;
    };
    // Slot k of the order names member k; a swap of line-up slots a (starter) and b (bench) takes
    // member a off and brings member b on: pair {slot brought on's new slot, slot taken off's}.
    const Case cases[] = {
        {"identity", {}, 0, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"one swap", {{3, 15}}, 1, {3, 15, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"two swaps", {{0, 11}, {10, 21}}, 2, {0, 11, 10, 21, 0xEE, 0xEE}},
        {"four changes overwrite the third pair", {{1, 12}, {2, 13}, {4, 14}, {5, 16}}, 3, {1, 12, 2, 13, 5, 16}},
        {"bench reshuffle", {{12, 20}}, 0, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> l = identity();
        for (const auto& [a, b] : c.swaps) {
            // Swapping 3 and 15 leaves member 15 in slot 3 and member 3 in slot 15, which is
            // recorded as the pair {3, 15}.
            std::swap(l[a], l[b]);
        }
        put_order_and_lineup(1, identity(), l);
        // Refilled for each case, or pairs from the case before would pass as newly written ones.
        fill_rdram(team(1) + 0x11C0, 0xEE, 6);
        EXPECT_EQ(run<int32_t>(fn::record_lineup_changes, 1), c.off) << c.what;
        EXPECT_EQ(bytes(team(1) + 0x11C0, 6), c.pairs) << c.what;
    }
    // Both sides summed.
    std::vector<uint8_t> l = identity();
    std::swap(l[0], l[11]);
    std::swap(l[1], l[12]);
    put_order_and_lineup(1, identity(), l);
    // Starts again from the unchanged line-up, because l still holds side 1's swaps.
    l = identity();
    std::swap(l[2], l[19]);
    put_order_and_lineup(0, identity(), l);
    // Side 0 has one change and side 1 has two. The counts differ so that counting one side twice
    // could not give 3.
    EXPECT_EQ(run<int32_t>(fn::count_lineup_changes), 1 + 2);
}

// Each bad input is tried alone: first the line-up, then the order, then the side.
TEST_F(SetupRoutines, LineupBytesPastTheSquadEndTheProgram) {
    std::vector<uint8_t> bad = identity();
    // Member indices run from 0 to 21, so 22 is the first value out of range.
    bad[7] = 22;
    put_order_and_lineup(0, identity(), bad);
    EXPECT_FATAL(run(fn::record_lineup_changes, 0), 1, "record_lineup_changes");
    put_order_and_lineup(0, bad, identity());
    EXPECT_FATAL(run(fn::record_lineup_changes, 0), 1, "record_lineup_changes");
    // Both lists are valid again, so only the side number 2 can end the program here.
    put_order_and_lineup(0, identity(), identity());
    EXPECT_FATAL(run(fn::record_lineup_changes, 2), 1, "record_lineup_changes");
}

// Side 0's control byte is 2 in every case, while side 1's comes from one of three sources chosen
// by the match mode.
TEST_F(SetupRoutines, SideControlBytesByMode) {
    struct Case {
        int8_t mode;
        // Matters for mode 7, which takes the competition byte when this is 0 and the settings
        // byte when it is 1. Mode 3 takes the entry setting either way.
        uint16_t plain_half;
        uint8_t want_side1;
    };
    // Settings byte 0x80136145 = 5, the entry setting 0x80130AD0 = 6, the competition byte = 7.
    const Case cases[] = {{0, 0, 5}, {3, 0, 6}, {3, 1, 6}, {7, 0, 7}, {13, 0, 7}, {7, 1, 5}, {9, 0, 5}, {5, 0, 5}};
    // Three different values, so the byte found at side 1 tells which source was used.
    put_u8(ram::difficulty_setting.addr, 5);
    put_u8(ram::resume_time_mode.addr, 6);
    put_u8(ram::competition_level_byte.addr, 7);
    for (const Case& c : cases) {
        // Starts non-zero so that the clearing checked below is visible.
        fill_rdram(ram::level_settings, 3, 2);
        put_u8(ram::match_mode.addr, static_cast<uint8_t>(c.mode));
        put_u16(ram::plain_mode_half.addr, c.plain_half);
        run(fn::init_side_control_bytes);
        EXPECT_EQ(bytes(ram::level_settings, 2), (std::vector<uint8_t>{0, 0}));
        for (uint32_t side = 0; side < 2; side++) {
            EXPECT_EQ(u8(team(side) + 0xE3F), 11);
            EXPECT_EQ(u8(team(side) + 0x0B), 0xB2);
        }
        EXPECT_EQ(u8(team(0) + 0xE40), 2);
        EXPECT_EQ(u8(team(1) + 0xE40), c.want_side1) << "mode " << int(c.mode) << " plain " << c.plain_half;
    }
    // 8 and 4 give side 1 the value 2, and 3 gives 5. 0x90 goes with the low settings because it
    // is -112 as a signed byte.
    const std::pair<uint8_t, uint8_t> settings[] = {{8, 2}, {4, 2}, {3, 5}, {0x90, 5}};
    for (const auto& [setting, want] : settings) {
        put_u8(S, setting);
        run(fn::set_side1_control_byte);
        EXPECT_EQ(u8(team(0) + 0xE40), 2);
        EXPECT_EQ(u8(team(1) + 0xE40), want) << int(setting);
    }
}

// Runs the small field-setting routines one after another and checks their combined result,
// including the neighbouring bytes that have to keep the fill value.
TEST_F(SetupRoutines, FixedFieldsPerSideAndMember) {
    // Stubbed so that their own writes do not disturb the filled records; only the calls are
    // checked.
    support::RoutineStub ec8(fn::reset_team_block_ec8);
    support::RoutineStub bindings(fn::init_control_button_defaults);
    for (uint32_t side = 0; side < 2; side++) {
        fill_rdram(team(side), 0xAB, 0x1000);
        // All ones instead of 0xAB, so that each cleared bit shows up in the result.
        put_u32(team(side) + 0xEA4, 0xFFFFFFFF);
        put_u32(team(side) + 0xEA8, 0xFFFFFFFF);
    }
    fill_rdram(ram::second_colour_bytes, 0xAB, 16);
    fill_rdram(ram::mark_copies, 0xAB, 44);
    for (const us::routine_id step : {fn::reset_team_match_fields, fn::clear_slot_bytes_both_sides, fn::clear_all_slot_flags,
                                      fn::clear_member_bytes_3a_3c_both, fn::clear_member_byte_3d_both,
                                      fn::set_member_byte_39_both, fn::clear_member_byte_3e_both, fn::clear_member_byte_3f_both,
                                      fn::copy_team_byte_0b_both, fn::set_bytes_8013086b,
                                      fn::clear_bytes_8013086d_and_reset_controls}) {
        run(step);
    }
    for (uint32_t side = 0; side < 2; side++) {
        const uint32_t t = team(side);
        // The byte at 0xE00 is left alone, 0xE01 becomes 1 and 0xE02 to 0xE0E become 0.
        EXPECT_EQ(bytes(t + 0xE00, 15), (std::vector<uint8_t>{0xAB, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(bytes(t + 0x03, 5), (std::vector<uint8_t>{0, 0xAB, 0xAB, 0xFF, 0}));
        EXPECT_EQ(u8(t + 0x0A), 0xAB);
        // Exactly one bit is cleared in each word: bit 13 in the first and bit 6 in the second.
        EXPECT_EQ(u32(t + 0xEA4), 0xFFFFDFFFu);
        EXPECT_EQ(u32(t + 0xEA8), 0xFFFFFFBFu);
        // Eleven bytes are cleared, 0xE13 to 0xE1D; the twelfth guards the end of the range.
        EXPECT_EQ(bytes(t + 0xE13, 12), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB}));
        for (uint32_t m = 0; m < 22; m++) {
            // 0x38 keeps its fill, 0x39 becomes 12 and 0x3A to 0x3F become 0, for each of the 22
            // members.
            EXPECT_EQ(bytes(member(side, m) + 0x38, 8), (std::vector<uint8_t>{0xAB, 12, 0, 0, 0, 0, 0, 0})) << m;
        }
        // One call per side with the address of the team record, side 0 first.
        EXPECT_EQ(ec8.calls()[side].arg(0), t);
    }
    EXPECT_EQ(bytes(ram::mark_copies, 44), std::vector<uint8_t>(44, 0));
    // Four bytes from 0x8013086D, not six: 0x80130871 keeps its value.
    EXPECT_EQ(bytes(ram::second_colour_bytes, 7), (std::vector<uint8_t>{0, 1, 0, 0, 0, 0, 0xAB}));
    EXPECT_EQ(bindings.call_count(), 1u);
    // Side numbers are checked at both ends: 2 is just past the last side and -1 just before the
    // first.
    EXPECT_FATAL(run(fn::clear_member_byte_3e, 2), 1, "clear_member_byte_3e");
    EXPECT_FATAL(run(fn::clear_side_slot_flags, -1), 1, "clear_side_slot_flags");
}

// Copies run in both directions, from the team records to shared tables and back, followed by
// routines that fill small tables with fixed values.
TEST_F(SetupRoutines, ByteCopiesBetweenSidesAndTeams) {
    for (uint32_t side = 0; side < 2; side++) {
        for (uint32_t i = 0; i < 6; i++) {
            // Side 0 gets 1 to 6 and side 1 gets 0x11 to 0x16, so each copied byte shows its side
            // and position.
            put_u8(team(side) + 0xE43 + i, static_cast<uint8_t>(0x10 * side + i + 1));
        }
        put_u8(ram::side_e00_bytes + side, static_cast<uint8_t>(0x40 + side));
    }
    run(fn::copy_team_setup_bytes_to_sides);
    run(fn::copy_team_byte_to_sides);
    run(fn::copy_side_bytes_to_teams_e00);
    // Four bytes of side 0 are followed by four of side 1. The ninth is side 0's sixth byte, from
    // 0xE48, and side 1's sixth, 0x16, is at 0x80130918.
    EXPECT_EQ(bytes(ram::side_setup_bytes, 9), (std::vector<uint8_t>{1, 2, 3, 4, 0x11, 0x12, 0x13, 0x14, 6}));
    EXPECT_EQ(u8(0x80130918), 0x16);
    EXPECT_EQ(u8(team(0) + 0xE00), 0x40);
    EXPECT_EQ(u8(team(1) + 0xE00), 0x41);

    // 44 bytes are the 22 line-up slots of both sides, which are saved together.
    put_bytes(ram::lineups.addr, std::string(44, '\x05'));
    run(fn::save_lineups);
    EXPECT_EQ(bytes(ram::saved_lineups.addr, 44), std::vector<uint8_t>(44, 5));

    run(fn::set_bytes_80130844);
    EXPECT_EQ(bytes(ram::saved_squad_flags.addr, 8), std::vector<uint8_t>(8, 1));
    EXPECT_EQ(bytes(ram::special_team_selectors.addr, 5), (std::vector<uint8_t>{0, 0, 2, 1, 1}));
    run(fn::fill_table_800caae0);
    // 110 bytes of 0xFF, then a single 0 at the end.
    EXPECT_EQ(bytes(ram::edit_team_lists, 111), [] {
        std::vector<uint8_t> v(111, 0xFF);
        v[110] = 0;
        return v;
    }());
    run(fn::set_five_bytes_80130873_to_1);
    EXPECT_EQ(bytes(ram::five_config_bytes, 5), std::vector<uint8_t>(5, 1));
    // These two bytes still hold 0x40 and 0x41 from above, so the zeros prove that the routine
    // wrote them.
    run(fn::clear_bytes_80130871);
    EXPECT_EQ(bytes(ram::side_e00_bytes, 2), (std::vector<uint8_t>{0, 0}));
}

TEST_F(SetupRoutines, FiveControlBytesByConfigRow) {
    // Five different values, so that a copied byte identifies the slot it was taken from.
    put_bytes(ram::five_config_bytes, std::string("\x07\x08\x09\x0A\x0B", 5));
    // Row 2: 0, 2, 1, 2, 0.
    put_bytes(ram::config_rows + 5 * 2, std::string("\x00\x02\x01\x02\x00", 5));
    put_u8(S, 2);
    run(fn::set_five_bytes_80130873_by_config);
    // A row value of 0 gives 0 and 2 gives 1, while 1 takes the config byte of the same slot: slot
    // 2 gets 9.
    EXPECT_EQ(bytes(ram::five_control_bytes, 5), (std::vector<uint8_t>{0, 1, 9, 1, 0}));
    const uint16_t want[5] = {0, 1, 9, 1, 0};
    for (uint32_t n = 0; n < 5; n++) {
        // The same five values are also stored as halfwords, at 0x64 of control records that lie
        // 168 bytes apart.
        EXPECT_EQ(u16(ram::control_records.addr + 168 * n + 0x64), want[n]);
    }
}

TEST_F(SetupRoutines, ModeFlagsAndRandomByte) {
    // The answer is 1 as soon as any of the three values is non-zero, and stays 1 when all of them
    // are.
    const std::tuple<uint8_t, uint16_t, uint8_t, uint32_t> scenes[] = {
        {0, 0, 0, 0}, {1, 0, 0, 1}, {0, 2, 0, 1}, {0, 0, 3, 1}, {12, 7, 1, 1}};
    for (const auto& [scene, half, flag, want] : scenes) {
        put_u8(ram::match_scene_mode.addr, scene);
        put_u16(ram::play_seconds_elapsed.addr, half);
        put_u8(ram::match_period.addr, flag);
        EXPECT_EQ(run(fn::is_match_scene_mode_set), want);
    }
    support::RoutineStub mod8(fn::next_lfsr16_mod8);
    put_bytes(ram::random_mode_bytes, std::string("\x01\x02\x03\x04\x05\x06\x07\xF8", 8));
    // Fixes the draw on the last of the eight entries, 0xF8. The routine returns it sign-extended
    // as -8 and stores the raw byte in two places.
    mod8.returns(7);
    EXPECT_EQ(run<int32_t>(fn::draw_random_mode_byte), -8);
    EXPECT_EQ(u8(ram::official_style.addr), 0xF8);
    EXPECT_EQ(u8(ram::match_copy_m10.addr), 0xF8);
    put_u32(team(1) + 0xEA8, 0xFFFF0008);
    // The masked bit itself is returned, 8 and not 1.
    EXPECT_EQ(run(fn::side1_flag_bit3), 8u);
    // The reverse pattern: bit 3 is the only low bit clear, and bit 19, its counterpart in the
    // upper half, is set. A read of the wrong halfword would give 8.
    put_u32(team(1) + 0xEA8, 0x0008FFF7);
    EXPECT_EQ(run(fn::side1_flag_bit3), 0u);
    const std::pair<us::routine_id, uint32_t> constants[] = {
        {fn::unused_setup_answer_one, 1}, {fn::entry_fade_ready, 1}, {fn::exit_fade_ready, 1}, {fn::get_pairing_level_base, 0x80}};
    for (const auto& [routine, want] : constants) {
        EXPECT_EQ(run(routine), want) << routine;
    }
}

TEST_F(SetupRoutines, FormatsTheGameStringIntoItsOwnBuffer) {
    // The game's string is formatted with the argument 0 into a buffer on the routine's own
    // stack and dropped: the text is left below the stack pointer, nothing else changes.
    put_bytes(ram::setup_format_string, std::string("level %d of %u\0", 15));
    // A snapshot of 0x2000 bytes, to show that the routine changes nothing there.
    const auto before = bytes(0x80130000, 0x2000);
    const auto sp = static_cast<uint32_t>(ctx.r29);
    run(fn::format_string_to_stack);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r29), sp);
    EXPECT_EQ(bytes(0x80130000, 0x2000), before);
    // The routine has already given its stack frame back, but the bytes below the stack pointer
    // still hold the text.
    const auto below = bytes(sp - 256, 256);
    const std::string stack(below.begin(), below.end());
    // The search ends before the text made from %u, because only the first argument is known to be
    // 0.
    EXPECT_NE(stack.find(std::string("level 0 of ", 11)), std::string::npos);
}

// Checks only which routines are called and in what order; the listed callees are replaced and do
// none of their work.
class SetupSequences : public TeamTest {
protected:
    // The position in this list is the stub number used later by a0_of() and log.stub(), so
    // inserting or moving an entry shifts those numbers.
    void log_all(const std::vector<std::pair<us::routine_id, std::string>>& routines) {
        for (const auto& [routine, name] : routines) {
            log.add(routine, name);
        }
    }
    // The arguments of every call of one logged routine, a0 only.
    std::vector<uint32_t> a0_of(size_t stub) const {
        std::vector<uint32_t> out;
        for (const auto& c : log.stub(stub).calls()) {
            out.push_back(c.arg(0));
        }
        return out;
    }
    // Not emptied between runs, so the tests note its size beforehand and compare only what was
    // added.
    support::CallLog log;
};

TEST_F(SetupSequences, FromTheSquadTableInOrder) {
    log_all({{fn::reset_team_orders, "reset_team_orders"},
             {fn::reset_match_setup_state, "reset_match_setup_state"},
             {fn::clear_match_figures, "clear_match_figures"},
             {fn::reset_participant_squad_orders, "reset_participant_squad_orders"},
             {fn::set_team_slot_bytes, "set_team_slot_bytes"},
             {fn::reset_team_flag_words, "reset_team_flag_words"},
             {fn::load_team_squads, "load_team_squads"},
             {fn::load_team_player_data_both_sides, "load_team_player_data_both_sides"},
             {fn::build_team_summaries, "build_team_summaries"},
             {fn::reset_team_figures, "reset_team_figures"},
             {fn::copy_default_formations_both_sides, "copy_default_formations"},
             {fn::init_side_curves, "init_side_curves"},
             {fn::apply_team_formation, "apply_team_formation"},
             {fn::copy_team_orders_to_lineups, "copy_team_orders_to_lineups"},
             {fn::set_player_levels_both_sides, "set_player_levels_both_sides"},
             {fn::clear_member_bytes_3a_3c_both, "clear_member_bytes_3a_3c_both"},
             {fn::clear_member_byte_3e_both, "clear_member_byte_3e_both"},
             {fn::clear_member_byte_3f_both, "clear_member_byte_3f_both"},
             {fn::clear_member_byte_3d_both, "clear_member_byte_3d_both"},
             {fn::set_member_byte_39_both, "set_member_byte_39_both"},
             {fn::reset_side0_setup, "reset_side0_setup"},
             {fn::reset_bytes_8013087a, "reset_bytes_8013087a"},
             {fn::init_side_control_bytes, "init_side_control_bytes"},
             {fn::reset_team_match_fields, "reset_team_match_fields"},
             {fn::reset_entry_counters, "reset_entry_counters"},
             {fn::set_bytes_80130844, "set_bytes_80130844"},
             {fn::clear_slot_bytes_both_sides, "clear_slot_bytes_both_sides"},
             {fn::set_bytes_8013086b, "set_bytes_8013086b"},
             {fn::clear_all_slot_flags, "clear_all_slot_flags"}});
    // The routine reads its scene byte, at 0x2E, through this pointer, so it has to point to the
    // state first.
    put_u32(ram::game_state_pointer.addr, us::game_state_addr);
    // The part that is the same for each scene. set_team_slot_bytes and apply_team_formation
    // appear twice in a row, the former called once for each side.
    const std::vector<std::string> tail = {
        "set_team_slot_bytes", "set_team_slot_bytes", "reset_team_flag_words", "load_team_squads", "load_team_player_data_both_sides",
        "build_team_summaries", "reset_team_figures", "copy_default_formations", "init_side_curves", "apply_team_formation",
        "apply_team_formation", "copy_team_orders_to_lineups", "set_player_levels_both_sides",
        "clear_member_bytes_3a_3c_both", "clear_member_byte_3e_both", "clear_member_byte_3f_both",
        "clear_member_byte_3d_both", "set_member_byte_39_both", "reset_side0_setup", "reset_bytes_8013087a",
        "init_side_control_bytes", "reset_team_match_fields", "reset_entry_counters", "set_bytes_80130844",
        "clear_slot_bytes_both_sides", "set_bytes_8013086b", "clear_all_slot_flags"};
    // 4 is the scene that skips the squad order reset; 0 and 5 on either side of the comparison
    // both keep it.
    for (const uint8_t scene : {0, 4, 5}) {
        put_u8(us::game_state_addr + 0x2E, scene);
        const size_t before = log.log().size();
        run(fn::set_up_match_teams);
        // The team orders are reset twice, before and after the match state and figures are
        // cleared.
        std::vector<std::string> want = {"reset_team_orders", "reset_match_setup_state", "clear_match_figures",
                                         "reset_team_orders"};
        if (scene != 4) {
            want.push_back("reset_participant_squad_orders");
        }
        want.insert(want.end(), tail.begin(), tail.end());
        EXPECT_EQ(std::vector<std::string>(log.log().begin() + static_cast<long>(before), log.log().end()), want)
            << "scene " << int(scene);
    }
    // Stub 4 is set_team_slot_bytes. Three runs, each calling it for side 0 and then side 1, give
    // the six values.
    EXPECT_EQ(a0_of(4), (std::vector<uint32_t>{0, 1, 0, 1, 0, 1}));
}

// The second top-level routine starts from saved line-ups instead of the squad table. The calls
// before and after the re-forming are fixed; only the re-forming depends on the settings byte.
TEST_F(SetupSequences, FromTheLineupsReformsBySettingsByte) {
    log_all({{fn::reset_match_setup_state, "reset_match_setup_state"},
             {fn::reset_state_tables, "reset_state_tables"},
             {fn::reset_team_orders, "reset_team_orders"},
             {fn::reset_participant_squad_orders, "reset_participant_squad_orders"},
             {fn::set_team_slot_bytes, "set_team_slot_bytes"},
             {fn::reset_team_flag_words, "reset_team_flag_words"},
             {fn::reset_team_figures, "reset_team_figures"},
             {fn::init_side_curves, "init_side_curves"},
             {fn::restore_lineups_from_copy, "restore_lineups_from_copy"},
             {fn::store_lineups_to_teams, "store_lineups_to_teams"},
             {fn::copy_side_setup_bytes_to_teams, "copy_side_setup_bytes_to_teams"},
             {fn::copy_side_byte_to_teams, "copy_side_byte_to_teams"},
             {fn::set_player_levels_by_setting, "set_player_levels_by_setting"},
             {fn::clear_member_bytes_3a_3c_both, "clear_member_bytes_3a_3c_both"},
             {fn::clear_member_byte_3f_both, "clear_member_byte_3f_both"},
             {fn::clear_member_byte_3d_both, "clear_member_byte_3d_both"},
             {fn::reapply_set_aside, "reapply_set_aside"},
             {fn::set_member_byte_39_both, "set_member_byte_39_both"},
             {fn::reset_side0_setup, "reset_side0_setup"},
             {fn::reset_bytes_8013087a, "reset_bytes_8013087a"},
             {fn::clear_slot_bytes_both_sides, "clear_slot_bytes_both_sides"},
             {fn::copy_default_formation, "copy_default_formation"},
             {fn::apply_team_formation, "apply_team_formation"},
             {fn::reset_team_pair_bytes_and_notify, "notify"},
             {fn::copy_team_byte_0b_both, "copy_team_byte_0b_both"},
             {fn::prepare_team_lineups, "prepare_team_lineups"},
             {fn::fix_up_team_record, "fix_up_team_record"},
             {fn::clear_unusable_slot_bytes_both, "clear_unusable_slot_bytes_both"}});
    // The line-ups are restored from their copy before they are stored to the teams, as the store
    // would otherwise use the line-ups from before the restore.
    const std::vector<std::string> head = {
        "reset_match_setup_state", "reset_state_tables", "reset_team_orders", "reset_participant_squad_orders",
        "set_team_slot_bytes", "set_team_slot_bytes", "reset_team_flag_words", "reset_team_figures", "init_side_curves",
        "restore_lineups_from_copy", "store_lineups_to_teams", "copy_side_setup_bytes_to_teams", "copy_side_byte_to_teams",
        "set_player_levels_by_setting", "clear_member_bytes_3a_3c_both", "clear_member_byte_3f_both",
        "clear_member_byte_3d_both", "reapply_set_aside", "reapply_set_aside", "set_member_byte_39_both",
        "reset_side0_setup", "reset_bytes_8013087a", "clear_slot_bytes_both_sides"};
    // The three calls made for each side that is re-formed; the block appears twice for setting 8
    // and not at all for 4, 7 or 9.
    const std::vector<std::string> reform = {"copy_default_formation", "apply_team_formation", "notify"};
    const std::vector<std::string> end = {"copy_team_byte_0b_both", "prepare_team_lineups", "fix_up_team_record",
                                          "fix_up_team_record", "clear_unusable_slot_bytes_both"};
    // Settings byte: 8 re-forms both sides, 0-3 side 1 only, 4-7, 9 and above neither.
    const std::pair<uint8_t, std::vector<uint32_t>> cases[] = {
        {8, {0, 1}}, {0, {1}}, {3, {1}}, {4, {}}, {7, {}}, {9, {}}, {0x90, {1}}};
    // 0x90 re-forms side 1 just as 0 to 3 do, since it is negative as a signed byte.
    for (const auto& [setting, reformed] : cases) {
        put_u8(S, setting);
        const size_t before = log.log().size();
        // Stub 23 is the notify routine. Its calls add up over the cases, so this count marks
        // where the current case starts.
        const size_t notes_before = log.stub(23).call_count();
        run(fn::set_up_match_teams_from_lineups);
        std::vector<std::string> want = head;
        for (size_t i = 0; i < reformed.size(); i++) {
            want.insert(want.end(), reform.begin(), reform.end());
        }
        want.insert(want.end(), end.begin(), end.end());
        EXPECT_EQ(std::vector<std::string>(log.log().begin() + static_cast<long>(before), log.log().end()), want)
            << int(setting);
        for (size_t i = 0; i < reformed.size(); i++) {
            const auto& call = log.stub(23).calls()[notes_before + i];
            // The sides are notified in the order they are re-formed, side 0 before side 1 for
            // setting 8, and the second argument is 2 for both.
            EXPECT_EQ(call.arg(0), reformed[i]);
            EXPECT_EQ(call.arg(1), 2u);
        }
    }
}

} // namespace
