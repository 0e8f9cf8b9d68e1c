// The preparation of a career match from the career's stage (section 63): which two teams play,
// the match record that sets up the match situation, the match setting bytes from the stage's
// conditions word and the month's climate, the formations and their values, then both squads,
// the orders and line-ups and the remaining options, in the order the match needs them.
#include <cstdint>

#include "section_data.hpp"
#include "stage_career.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/match_settings.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/career_week.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

// Prepares a stage match by reading the stage and its kind from the career record and writing the
// team records and match setting bytes in game memory. set_up_teams_for_stage runs the steps in
// order, and the routines reach one another by address through r.call, so results pass through
// those shared records or as small return values. Team ids come first, then the match record and
// the conditions laid over it, then the formation indexes, which the formation values written
// after the squads read back.
constexpr uint32_t stage_match_section = 63;

// Both helpers read the career record afresh at each use and keep no copy, so a routine sees the
// stage and kind as they stand when it runs.
int16_t stage(const routine& r) { return stage_career(r).stage(); }
int16_t stage_kind(const routine& r) { return stage_career(r).stage_kind(); }
// The career's choice for a stage kind k (0..16); its low byte is what the match uses.
uint8_t choice_low_byte(const routine& r, int32_t k) { return stage_career(r).choice_byte(static_cast<uint32_t>(k)); }
// Turns a career choice into a team id by calling a game routine; the result is narrowed to a
// byte, the width in which the ids are stored.
uint8_t team_of_choice(const routine& r, uint8_t choice) {
    return r.call<uint8_t>(fn::func_80417F28_ovl_519050, uint32_t{choice});
}

team_record side(const routine& r, uint32_t s) { return r.at(us::ram::team_records, s); }

// On this stage both teams are real choices of the career; on the others the two fixed ids below
// stand for generated teams. The stage number 16 is unrelated to stage kind 16, which the switches
// below test.
constexpr int16_t chosen_teams_stage = 16;
constexpr uint8_t side0_stage_team = 106, side1_stage_team = 107;

// On stage 16, side 0 takes the choice stored for kind 0 and side 1 the choice stored for the
// current stage kind. With kind 9, for example, side 1 plays as the team of choice 9. The two
// colour bytes are set to 0 and 1 on both paths.
void set_stage_team_ids(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_stage_team_ids);
    const mem_span<uint8_t> colours = r.span<uint8_t>(frontend::ram::second_colour_bytes, 2);
    colours[0] = 0;
    colours[1] = 1;
    if (stage(r) == chosen_teams_stage) {
        side(r, 0).team_id() = team_of_choice(r, choice_low_byte(r, 0));
        side(r, 1).team_id() = team_of_choice(r, choice_low_byte(r, stage_kind(r)));
    } else {
        side(r, 0).team_id() = side0_stage_team;
        side(r, 1).team_id() = side1_stage_team;
    }
}

constexpr uint32_t stage_count = 19;
constexpr int32_t record_index_20 = 20, record_index_99 = 99;

// Looks the stage up in a table of 32-bit indexes: stage 3 reads the word at +12. The result is a
// record index inside a kind's group, or one of the two special values 20 and 99.
void get_stage_record_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_stage_record_index);
    const int16_t s = stage(r);
    // The test is made on the signed value, before the cast for the address, so a negative stage
    // gets index 99 instead of turning into a huge offset.
    if (s < 0 || s >= static_cast<int16_t>(stage_count)) {
        r.ret(record_index_99);
        return;
    }
    r.ret(int32_t{r.span<int32_t>(ram::stage_record_indexes + 4u * static_cast<uint32_t>(s), 1)[0]});
}

// The record group of a stage kind; kinds without a group use the single record 99.
uint32_t record_group(int16_t kind) {
    // Kinds in pairs share one group of records, and 0 stands for no group, which the caller tests
    // before it adds an offset.
    switch (kind) {
    case 1: return ram::stage_records_kind_1;
    case 9: case 14: return ram::stage_records_kinds_9_14;
    case 10: case 16: return ram::stage_records_kinds_10_16;
    case 11: case 15: return ram::stage_records_kinds_11_15;
    case 12: case 13: return ram::stage_records_kinds_12_13;
    default: return 0;
    }
}

// Returns the address of the match record to apply. Index 20 is tested first and wins for any
// kind; index 99, or a kind without a group such as 0 or 5, gives the single record 99. Otherwise
// the index counts records of stage_match_record_bytes from the start of the group, so index 2
// skips two records.
void func_804B7640_ovl_53AAB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804B7640_ovl_53AAB0);
    const int32_t i = static_cast<int32_t>(r.call(fn::get_stage_record_index));
    if (i == record_index_20) {
        r.ret(ram::stage_record_20);
        return;
    }
    const uint32_t group = i == record_index_99 ? 0 : record_group(stage_kind(r));
    r.ret(group == 0 ? ram::stage_record_99 : group + ram::stage_match_record_bytes * static_cast<uint32_t>(i));
}

constexpr uint32_t set_up_both_sides = 1;

void apply_stage_match_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_stage_match_record);
    // The record's address is worked out as an argument, before the restore runs. The conditions
    // are set after it, so the bytes they write are the later ones and stand over anything the
    // restore put there.
    r.call(frontend::fn::restore_match_state, r.call(fn::func_804B7640_ovl_53AAB0), set_up_both_sides);
    r.call(fn::set_stage_match_conditions);
}

// The opponent level byte of a team record.
constexpr uint32_t opponent_level_offset = 0xE40;
constexpr uint8_t side0_opponent_level = 2;

// Returns a reference into game memory, so assigning to the result writes the byte in that side's
// team record.
mem_ref<uint8_t> opponent_level(const routine& r, uint32_t s) {
    return r.span<uint8_t>(side(r, s).addr() + opponent_level_offset, 1)[0];
}

// Takes four bits of w starting at bit at: nibble(0x12345, 8) is 3. The stage's conditions word is
// read entirely through this.
constexpr uint32_t nibble(uint32_t w, uint32_t at) { return (w >> at) & 0xF; }

// The month's climate entry for the career player's team: the team is the column of 12-entry
// rows and is not checked against them, so a large one reads on into later rows (and past the
// last one) as the game does, as long as the read stays inside section 62's data.
template <typename T>
T climate_entry(const routine& r, uint32_t table, int64_t index) {
    // The address is formed in 64 bits so that a negative or very large index is caught by the
    // check below; in 32 bits it could wrap round to an address that looks valid.
    const int64_t at = int64_t{table} + int64_t{sizeof(T)} * index;
    if (at < 0 || !inside_career_data(static_cast<uint64_t>(at), sizeof(T))) {
        r.fatal("climate entry %lld of the table at 0x%08X lies outside section %u's data\n",
                static_cast<long long>(index), table, career_data_section);
    }
    return r.span<T>(static_cast<uint32_t>(at), 1)[0];
}

// Unpacks the stage's conditions word: bits 0-3 give the opponent level, 4-7 the computer level,
// 8-11 the level rule, 12-15 the setting selector and 16-19 the style. The remaining settings are
// constants or come from the climate tables, so they don't depend on the stage.
void set_stage_match_conditions(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_stage_match_conditions);
    const int16_t s = stage(r);
    const uint32_t w = r.span<uint32_t>(ram::stage_conditions + 4u * static_cast<uint32_t>(int32_t{s}), 1)[0];
    // The nibble holds the level plus one, so 3 is stored as 2; a nibble of 0 wraps to 255 in the
    // byte.
    engine::ram::computer_level_option(rdram) = static_cast<uint8_t>(nibble(w, 4) - 1);
    opponent_level(r, 1) = r.call<uint8_t>(fn::condition_opponent_level, w);
    opponent_level(r, 0) = side0_opponent_level;
    scene3d::ram::match_venue(rdram) = r.call<uint8_t>(fn::condition_setting_code, w);
    kernel::ram::match_condition(rdram) = 0;
    scene3d::ram::match_variant(rdram) = 0;
    engine::ram::match_length_setting(rdram) = 1;
    frontend::ram::official_style(rdram) = static_cast<uint8_t>(nibble(w, 16));
    // The month picks the row and the team the column: month 3 and team 5 give entry 12 * 3 + 5 =
    // 41. The same entry number serves both tables, one of halfwords and one of bytes. The team is
    // widened as unsigned, so it cannot pull the index below its row.
    const int64_t entry = int64_t{ram::climate_row_entries} * career_record(r).month() +
                          static_cast<uint16_t>(career_week(r).team());
    scene3d::ram::setting_value(rdram) = climate_entry<int16_t>(r, ram::climate_values, entry);
    match::ram::second_condition(rdram) = climate_entry<int8_t>(r, ram::climate_bytes, entry);
    // Called last, when the setting bytes above have their values for this match.
    r.call(gfx2d::fn::decide_parameter_set_flag);
}

constexpr int32_t highest_opponent_level = 4;
constexpr uint32_t level_rule_kinds = 1;

// The low nibble is the level plus one, so 3 gives level 2. When the rule nibble is 1 and the kind
// is 9 or 16, the nibble counts as it stands and 3 gives level 3, one step higher.
void condition_opponent_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::condition_opponent_level);
    const uint32_t w = r.arg<uint32_t>();
    int8_t level = static_cast<int8_t>(nibble(w, 0) - 1);
    const int16_t kind = stage_kind(r);
    if (nibble(w, 8) == level_rule_kinds && (kind == 9 || kind == 16)) {
        level = static_cast<int8_t>(nibble(w, 0));
    }
    // The cap follows the rule above, so the raised level is held to 4 as well: a nibble of 6 ends
    // as 4 with or without the rule. There is no lower bound here, and a nibble of 0 without the
    // rule gives -1.
    if (level > highest_opponent_level) {
        level = highest_opponent_level;
    }
    r.ret(int32_t{level});
}

// Returned for a selector outside 1..3 and for a career value outside 0..3. The caller keeps the
// low byte, so it is stored as 255.
constexpr int8_t no_setting = -1;
// Setting codes by the career's setting value 0..3, for selectors 2 and 3.
constexpr int8_t setting_codes[2][4] = {{1, 6, 7, 10}, {10, 1, 10, 1}};

// The selector in bits 12-15 decides the source. Selector 1 reads the venue of the career player's
// own team; 2 and 3 use the rows of the table above, so a career value of 2 gives 7 under selector
// 2 and 10 under selector 3.
void condition_setting_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::condition_setting_code);
    const uint32_t n = nibble(r.arg<uint32_t>(), 12);
    int8_t code = no_setting;
    if (n == 1) {
        const uint8_t team = team_of_choice(r, static_cast<uint8_t>(career_week(r).team() & 0xFF));
        code = r.span<int8_t>(frontend::ram::team_venues + team, 1)[0];
    } else if (n == 2 || n == 3) {
        // Read as unsigned, so a value with its top bit set also fails the v < 4 test and cannot
        // index before the row.
        const uint16_t v = static_cast<uint16_t>(career_record(r).choice_class());
        code = v < 4 ? setting_codes[n - 2][v] : no_setting;
    }
    r.ret(int32_t{code});
}

// Both sides first get a default formation; the last call then chooses side 1's formation index,
// and on stages 0..2 it takes side 0's index as it stands at that moment.
void set_up_stage_formations(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_stage_formations);
    r.call(scene3d::fn::copy_default_formation, 0u);
    r.call(scene3d::fn::copy_default_formation, 1u);
    r.call(fn::func_804B7AE8_ovl_53AAB0);
}

void set_side0_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side0_formation);
    side(r, 0).formation_index() = r.call<uint8_t>(fn::get_team_byte1_for_position);
}

constexpr int16_t last_early_stage = 2;
// The formation byte of a team's six-byte set-up entry in the front-end kernel's data.
constexpr uint32_t team_setup_entry_bytes = 6, team_setup_formation = 5;

// The number also decides which value table set_team_formation_values uses: 1 and 2 share one
// table, 5 and 6 use the other. Kinds 9, 13 and 15 fall to the default with the rest.
uint8_t side1_formation_by_kind(int16_t kind) {
    switch (kind) {
    case 10: return 2;
    case 11: case 12: case 14: return 5;
    case 16: return 6;
    default: return 1;
    }
}

// Chooses side 1's formation index in three ways: stages 0..2 copy side 0's, stage 16 reads the
// set-up entry of the chosen opponent, and the others go by stage kind.
void func_804B7AE8_ovl_53AAB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804B7AE8_ovl_53AAB0);
    const int16_t s = stage(r);
    uint8_t formation;
    if (s >= 0 && s <= last_early_stage) {
        // This copies the value, so a later change to side 0's index does not carry over to side
        // 1.
        formation = side(r, 0).formation_index();
    } else if (s == chosen_teams_stage) {
        const uint8_t team = team_of_choice(r, choice_low_byte(r, stage_kind(r)));
        // The entry's last byte is the formation: team 7 reads byte 6 * 7 + 5 = 47 of the table.
        formation = r.span<uint8_t>(scene3d::s17::ram::team_setup_entries + team_setup_entry_bytes * team +
                                        team_setup_formation,
                                    1)[0];
    } else {
        formation = side1_formation_by_kind(stage_kind(r));
    }
    side(r, 1).formation_index() = formation;
}

// Reads the indexes back from the team records, so it has to run after the steps that choose them.
void set_both_team_formation_values(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_both_team_formation_values);
    for (uint32_t s = 0; s < 2; s++) {
        r.call(fn::set_team_formation_values, s, uint32_t{side(r, s).formation_index()});
    }
}

// Two cleared bytes from +0xE01, then the six first and the six second bytes of the value pairs.
constexpr uint32_t formation_values_offset = 0xE01, formation_value_pairs = 6;

// Splits the interleaved pairs into two runs of six. For i = 2, pairs[4] goes to out[4] and
// pairs[5] to out[10]. With the two cleared bytes this fills 14 bytes of the team record, +0xE01
// to +0xE0E.
void set_team_formation_values(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_formation_values);
    const auto [s, f] = r.args<uint32_t, uint8_t>();
    const mem_span<uint8_t> out = r.span<uint8_t>(side(r, s).addr() + formation_values_offset, 2 + 2 * formation_value_pairs);
    const mem_span<uint8_t> pairs =
        r.span<uint8_t>(f == 1 || f == 2 ? ram::formation_values_1_2 : ram::formation_values_other, 2 * formation_value_pairs);
    out[0] = 0;
    out[1] = 0;
    for (uint32_t i = 0; i < formation_value_pairs; i++) {
        out[2 + i] = pairs[2 * i];
        out[2 + formation_value_pairs + i] = pairs[2 * i + 1];
    }
}

// The entry point of the preparation. The steps depend on what earlier ones leave in the team
// records, so moving one can make a later one work from the values of a previous match.
void set_up_teams_for_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_teams_for_stage);
    r.call(fn::set_stage_team_ids);
    // The ids are read back from the team records, so this step needs set_stage_team_ids to have
    // run.
    r.call(frontend::fn::set_team_presentation_bytes, uint32_t{side(r, 0).team_id()}, uint32_t{side(r, 1).team_id()});
    r.call(fn::apply_stage_match_record);
    r.call(fn::set_up_stage_formations);
    r.call(fn::build_side0_squad);
    r.call(fn::build_side1_squad);
    r.call(fn::set_both_team_formation_values);
    // The reset comes before the copy so that the line-ups receive the fresh orders.
    r.call(engine::fn::reset_team_orders);
    r.call(engine::fn::copy_team_orders_to_lineups);
    r.call(fn::set_up_stage_match_options);
    r.call(engine::fn::pick_team_index_from_table);
    // Makes one record per goal from the goal counts in the team records, so the starting score
    // must be in place by now.
    r.call(fn::set_up_goal_records);
    r.call(fn::set_stage_difficulty);
    r.call(fn::select_image_set_for_stage);
}

} // namespace

// Pairs the routines with their addresses for section 63. The functions are local to the file, so
// r.call and other code reach them through this table; a new routine needs a row here. Plain
// helpers such as record_group are called directly and have none.
routine_table stage_match_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(empty_stage_match_routine, no_effect<fn::empty_stage_match_routine>),
        US_ROUTINE(set_up_teams_for_stage),
        US_ROUTINE(set_stage_team_ids),
        US_ROUTINE(apply_stage_match_record),
        US_ROUTINE(func_804B7640_ovl_53AAB0),
        US_ROUTINE(get_stage_record_index),
        US_ROUTINE(set_stage_match_conditions),
        US_ROUTINE(condition_opponent_level),
        US_ROUTINE(condition_setting_code),
        US_ROUTINE(set_up_stage_formations),
        US_ROUTINE(set_side0_formation),
        US_ROUTINE(func_804B7AE8_ovl_53AAB0),
        US_ROUTINE(set_both_team_formation_values),
        US_ROUTINE(set_team_formation_values),
    };
    return {stage_match_section, table};
}

} // namespace us::expansion
