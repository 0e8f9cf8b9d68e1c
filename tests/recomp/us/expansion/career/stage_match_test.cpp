// The stage match's preparation: the master routine's order, the team ids, the stage record by
// stage and kind, the conditions word and the month's climate turned into the match setting
// bytes, side 1's formation by stage and kind, and the formation values. The team-of-a-choice
// lookup is a recorder (choice + 40) so that expected teams follow from the choices alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/match_settings.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;
namespace efn = us::engine::fn;

using calls = std::vector<std::string>;

// Checks how the career record's stage, kind, choices, team and month turn into the settings of a
// match. The master routine is run with its steps replaced by recorders, which shows their order;
// the steps for the record, conditions and formations are then run on their own. The tests write
// the career fields and tables first, call one routine and read the bytes it leaves in the team
// records and match settings. Stage and kind together select most results, with stage 16 treated
// apart from the rest.
constexpr uint32_t base = us::created_player_record_addr;
constexpr uint32_t career_team = base + 0x30, setting_value = base + 0x32, choices = base + 0xE4;
constexpr uint32_t month = base + 0x1BE, stage_kind = base + 0x446, stage = base + 0x448;
constexpr uint32_t side0 = us::ram::team_records.addr, side1 = 0x801A92B4;
constexpr uint32_t record_indexes = us::expansion::ram::stage_record_indexes,
                   conditions = us::expansion::ram::stage_conditions;
constexpr uint32_t climate_values = us::expansion::ram::climate_values,
                   climate_bytes = us::expansion::ram::climate_bytes;
constexpr uint32_t venues = us::frontend::ram::team_venues;
constexpr uint32_t level_option = us::engine::ram::computer_level_option.addr,
                   condition_mode = us::kernel::ram::match_condition.addr,
                   climate_value = us::scene3d::ram::setting_value.addr;
constexpr uint32_t climate_byte = us::match::ram::second_condition.addr,
                   length_setting = us::engine::ram::match_length_setting.addr,
                   variant = us::scene3d::ram::match_variant.addr;
constexpr uint32_t setting_code = us::scene3d::ram::match_venue.addr, official = us::frontend::ram::official_style.addr,
                   colour_bytes = us::frontend::ram::second_colour_bytes;

class StageMatch : public CareerTest {
protected:
    StageMatch() {
        load_career();
        // The record index of each stage, as the stage table gives it.
        const int32_t indexes[] = {99, 99, 99, 0, 1, 2, 2, 3, 4, 4, 5, 0, 1, 2, 3, 5, 20, 99, 99};
        // Stages 3 to 15 get indexes 0 to 5, with some repeated. Stage 16 alone has 20, and 99
        // marks stages without a record of their own. The table ends at stage 18.
        for (uint32_t s = 0; s < 19; s++) {
            put_u32(record_indexes + 4 * s, static_cast<uint32_t>(indexes[s]));
        }
        // The argument arrives in r4 and the result goes back in r2. Cutting the choice to a byte
        // means 0x0103 gives 3 + 40 = 43.
        events.add(xfn::func_80417F28_ovl_519050, "team").does([](uint8_t*, recomp_context* ctx) {
            ctx->r2 = static_cast<uint8_t>(ctx->r4) + 40;
        });
    }
    void set_stage(int16_t s, int16_t kind) {
        put_u16(stage, static_cast<uint16_t>(s));
        put_u16(stage_kind, static_cast<uint16_t>(kind));
    }
    // The choices are halfwords indexed by kind, and entry 0 serves side 0.
    void set_choice(int k, uint16_t v) { put_u16(choices + 2 * k, v); }

    us_test::Events events;
};

TEST_F(StageMatch, SetUpRunsItsStepsInOrderWithTheStagesTeams) {
    // With these steps replaced, the two team ids and the colour bytes are the work of the master
    // routine itself, and no later step can overwrite them before they are checked.
    for (const auto& [id, name, args] : std::vector<std::tuple<const us::routine_id*, const char*, unsigned>>{
             {&us::frontend::fn::set_team_presentation_bytes, "presentation", 2},
             {&xfn::apply_stage_match_record, "record", 0}, {&xfn::set_up_stage_formations, "formations", 0},
             {&xfn::build_side0_squad, "squad 0", 0}, {&xfn::build_side1_squad, "squad 1", 0},
             {&xfn::set_both_team_formation_values, "formation values", 0}, {&efn::reset_team_orders, "reset orders", 0},
             {&efn::copy_team_orders_to_lineups, "copy orders", 0}, {&xfn::set_up_stage_match_options, "options", 0},
             {&efn::pick_team_index_from_table, "pick", 0}, {&xfn::set_up_goal_records, "goals", 0},
             {&xfn::set_stage_difficulty, "difficulty", 0}, {&xfn::select_image_set_for_stage, "image set", 0}}) {
        events.add(*id, name, args);
    }
    struct row {
        int16_t stage, kind;
        uint16_t choice0, choice_of_kind;
        int team0, team1;
    };
    // In stage 16 side 0 comes from choice 0 and side 1 from the choice of the kind: 0x0103 and
    // 0x0207 give 43 and 47. The other stages listed take the fixed teams 106 and 107 and ignore
    // the choices.
    for (const row& c : std::vector<row>{{16, 5, 0x0103, 0x0207, 43, 47},
                                         {16, 0, 0x0009, 0x0009, 49, 49},
                                         {4, 5, 0x0103, 0x0207, 106, 107},
                                         {0, 1, 3, 3, 106, 107},
                                         {18, 16, 3, 3, 106, 107}}) {
        SCOPED_TRACE(c.stage);
        set_stage(c.stage, c.kind);
        set_choice(0, c.choice0);
        // For kind 0 this writes the same entry as the line before, which is why that row gives
        // both choices the same value and expects team 49 twice.
        set_choice(c.kind, c.choice_of_kind);
        // Both bytes start at 7 so that the 0 and 1 expected below must have been written by the
        // run.
        put_u8(colour_bytes, 7);
        put_u8(colour_bytes + 1, 7);
        run(xfn::set_up_teams_for_stage);
        calls expected{"presentation(" + std::to_string(c.team0) + "," + std::to_string(c.team1) + ")", "record",
                       "formations", "squad 0", "squad 1", "formation values", "reset orders", "copy orders",
                       "options", "pick", "goals", "difficulty", "image set"};
        EXPECT_EQ(events.take(), expected);
        EXPECT_EQ(u8(side0), c.team0);
        EXPECT_EQ(u8(side1), c.team1);
        EXPECT_EQ(u8(colour_bytes), 0);
        EXPECT_EQ(u8(colour_bytes + 1), 1);
    }
}

TEST_F(StageMatch, StageRecordByStageAndKind) {
    struct row {
        int16_t stage, kind;
        uint32_t record;
    };
    // A record is 434 bytes long, and the stage's index counts records from the start of the
    // kind's table. Stage 13 has index 2, so kind 9 gives the table of kinds 9 and 14 plus 2 *
    // 434. Kinds 0, 2, 8 and 17 have no table and fall to record 99 even where the stage has an
    // index. Stage 16 gives record 20 for either kind tried, and stages outside 0 to 18 give
    // record 99.
    for (const row& c : std::vector<row>{
             {3, 1, us::expansion::ram::stage_records_kind_1},
             {4, 10, us::expansion::ram::stage_records_kinds_10_16 + 434},
             {10, 16, us::expansion::ram::stage_records_kinds_10_16 + 5 * 434},
             {9, 14, us::expansion::ram::stage_records_kinds_9_14 + 4 * 434},
             {13, 9, us::expansion::ram::stage_records_kinds_9_14 + 2 * 434},
             {15, 11, us::expansion::ram::stage_records_kinds_11_15 + 5 * 434},
             {12, 15, us::expansion::ram::stage_records_kinds_11_15 + 434},
             {14, 12, us::expansion::ram::stage_records_kinds_12_13 + 3 * 434},
             {7, 13, us::expansion::ram::stage_records_kinds_12_13 + 3 * 434},
             {5, 2, us::expansion::ram::stage_record_99},
             {8, 8, us::expansion::ram::stage_record_99},
             {11, 0, us::expansion::ram::stage_record_99},
             {6, 17, us::expansion::ram::stage_record_99},
             {16, 1, us::expansion::ram::stage_record_20},
             {16, 16, us::expansion::ram::stage_record_20},
             {0, 1, us::expansion::ram::stage_record_99},
             {1, 10, us::expansion::ram::stage_record_99},
             {2, 12, us::expansion::ram::stage_record_99},
             {17, 1, us::expansion::ram::stage_record_99},
             {18, 9, us::expansion::ram::stage_record_99},
             {-1, 1, us::expansion::ram::stage_record_99},
             {19, 1, us::expansion::ram::stage_record_99},
         }) {
        SCOPED_TRACE(std::to_string(c.stage) + " kind " + std::to_string(c.kind));
        set_stage(c.stage, c.kind);
        EXPECT_EQ(run(xfn::func_804B7640_ovl_53AAB0), c.record);
    }
    // The record then sets up the match, before the conditions.
    set_stage(4, 10);
    events.add(us::frontend::fn::restore_match_state, "match from record", 2);
    events.add(xfn::set_stage_match_conditions, "conditions");
    run(xfn::apply_stage_match_record);
    // Stage 4 has index 1, so the address is the table for kinds 10 and 16 plus 434.
    EXPECT_EQ(events.take(), calls({"match from record(0x804EFE26,1)", "conditions"}));
}

TEST_F(StageMatch, ConditionsWordGivesTheMatchSettingBytes) {
    // The flag's routine is replaced, so the test counts its calls and does not depend on what it
    // decides.
    support::RoutineStub decide(us::gfx2d::fn::decide_parameter_set_flag);
    struct row {
        const char* what;
        uint32_t word;
        int16_t kind;
        uint16_t team, setting;
        int level_option, opponent_level, code, official_style;
    };
    // The venue table is indexed by team id, and the career team's low byte plus 40 is that id:
    // 0x0105 gives entry 45.
    put_u8(venues + 40 + 5, 33);
    // The word is read in 4-bit fields from the bottom: opponent level, level option, level rule,
    // venue selector, then official style in bits 16 to 19. The first two are stored less 1, so
    // 0x53 gives level 2 and option 4, and an empty field gives -1. Rule 1 adds 1 to the level for
    // kinds 9 and 16, and the cap of 4 comes last: 0x10F would give 15 and ends at 4. Selector 3
    // gives 10 for even values and 1 for odd ones, but 0xFFFF counts as negative and gives -1.
    for (const row& c : std::vector<row>{
             {"all fields 0", 0x00000000, 3, 0, 0, -1, -1, -1, 0},
             {"level 3, option 5", 0x00000053, 3, 0, 0, 4, 2, -1, 0},
             {"level rule off for kind 14", 0x00000103, 14, 0, 0, -1, 2, -1, 0},
             {"level rule for kind 9", 0x00000103, 9, 0, 0, -1, 3, -1, 0},
             {"level rule for kind 16", 0x00000103, 16, 0, 0, -1, 3, -1, 0},
             {"level rule with field 0", 0x00000100, 16, 0, 0, -1, 0, -1, 0},
             {"rule selector 2 is no rule", 0x00000203, 9, 0, 0, -1, 2, -1, 0},
             {"capped at 4", 0x00000009, 3, 0, 0, -1, 4, -1, 0},
             {"field 5 gives 4", 0x00000005, 3, 0, 0, -1, 4, -1, 0},
             {"rule and cap", 0x0000010F, 9, 0, 0, -1, 4, -1, 0},
             {"venue of the team", 0x00001000, 3, 0x0105, 0, -1, -1, 33, 0},
             {"code 2 by value 0", 0x00002000, 3, 0, 0, -1, -1, 1, 0},
             {"code 2 by value 1", 0x00002000, 3, 0, 1, -1, -1, 6, 0},
             {"code 2 by value 2", 0x00002000, 3, 0, 2, -1, -1, 7, 0},
             {"code 2 by value 3", 0x00002000, 3, 0, 3, -1, -1, 10, 0},
             {"code 2 by value 4", 0x00002000, 3, 0, 4, -1, -1, -1, 0},
             {"code 3 by value 0", 0x00003000, 3, 0, 0, -1, -1, 10, 0},
             {"code 3 by value 1", 0x00003000, 3, 0, 1, -1, -1, 1, 0},
             {"code 3 by value 2", 0x00003000, 3, 0, 2, -1, -1, 10, 0},
             {"code 3 by value 3", 0x00003000, 3, 0, 3, -1, -1, 1, 0},
             {"code 3 by value 0xFFFF", 0x00003000, 3, 0, 0xFFFF, -1, -1, -1, 0},
             {"selector 4", 0x00004000, 3, 0, 0, -1, -1, -1, 0},
             {"official style", 0x000A0000, 3, 0, 0, -1, -1, -1, 10},
             {"high bits ignored", 0xFFF50000, 3, 0, 0, -1, -1, -1, 5},
         }) {
        SCOPED_TRACE(c.what);
        set_stage(6, c.kind);
        // The word is looked up by stage alone, so every row can use entry 6 and vary the kind
        // freely.
        put_u32(conditions + 4 * 6, c.word);
        put_u16(career_team, c.team);
        put_u16(setting_value, c.setting);
        put_u16(month, 0);
        // The filler 0x5A is none of the expected values, so a byte that the routine leaves alone
        // makes the row fail.
        for (const uint32_t at : {condition_mode, length_setting, variant, official}) {
            put_u8(at, 0x5A);
        }
        // Side 0's level does not follow the word: it goes from 9 to 2 in every row.
        put_u8(side0 + 0xE40, 9);
        const size_t decided = decide.call_count();
        run(xfn::set_stage_match_conditions);
        EXPECT_EQ(decide.call_count(), decided + 1);
        EXPECT_EQ(static_cast<int8_t>(u8(level_option)), c.level_option);
        EXPECT_EQ(static_cast<int8_t>(u8(side1 + 0xE40)), c.opponent_level);
        EXPECT_EQ(u8(side0 + 0xE40), 2);
        EXPECT_EQ(static_cast<int8_t>(u8(setting_code)), c.code);
        EXPECT_EQ(u8(official), c.official_style);
        EXPECT_EQ(u8(condition_mode), 0);
        EXPECT_EQ(u8(variant), 0);
        EXPECT_EQ(u8(length_setting), 1);
    }
}

TEST_F(StageMatch, ClimateByMonthAndTeamReadsOnPastTheRowAsTheGameDoes) {
    // Distinct entries over the rows and past them.
    for (uint32_t i = 0; i < 200; i++) {
        put_u16(climate_values + 2 * i, static_cast<uint16_t>(1000 + 7 * i));
        put_u8(climate_bytes + i, static_cast<uint8_t>(i ^ 0x55));
    }
    uint16_t value_seen = 0;
    uint8_t byte_seen = 0;
    // The stub copies both settings at the moment of the call; checking them after the run alone
    // would not show that they were written first.
    support::RoutineStub decide(us::gfx2d::fn::decide_parameter_set_flag, [&](uint8_t*, recomp_context*) {
        value_seen = u16(climate_value);
        byte_seen = u8(climate_byte);
    });
    struct row {
        int16_t month;
        uint16_t team;
        uint32_t entry;
    };
    // The entry is month * 12 + team, with no limit on the team: month 3 and team 5 give 41, while
    // month 4 and team 12 give 60, the first entry of month 5. Month 11 and team 30 give 162, past
    // the 144 entries of the twelve rows.
    for (const row& c : std::vector<row>{{0, 0, 0}, {3, 5, 41}, {11, 11, 143}, {4, 12, 60}, {11, 30, 162}}) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.team));
        set_stage(3, 1);
        put_u16(month, static_cast<uint16_t>(c.month));
        put_u16(career_team, c.team);
        run(xfn::set_stage_match_conditions);
        EXPECT_EQ(u16(climate_value), 1000 + 7 * c.entry);
        EXPECT_EQ(u8(climate_byte), c.entry ^ 0x55);
        EXPECT_EQ(value_seen, u16(climate_value)) << "the flag is decided from the bytes just written";
        EXPECT_EQ(byte_seen, u8(climate_byte));
    }
    // Reads that would leave section 62's data end the program.
    for (const auto& [m, team] : {std::pair<int16_t, uint16_t>{11, 0xFFFF}, std::pair<int16_t, uint16_t>{-30000, 0}}) {
        put_u16(month, static_cast<uint16_t>(m));
        put_u16(career_team, team);
        // The team counts as unsigned: 0xFFFF gives entry 132 + 65535, whereas -1 would give 131
        // and pass. The month is signed, so -30000 points far below the table.
        EXPECT_FATAL(run(xfn::set_stage_match_conditions), 1, "set_stage_match_conditions (0x804B77F8): climate entry");
    }
}

TEST_F(StageMatch, SideOnesFormationByStageAndKind) {
    events.add(us::scene3d::fn::copy_default_formation, "default", 1);
    for (uint32_t t = 0; t < 3; t++) {
        // Each team has six bytes here, one of which is its formation. Teams 47, 48 and 49 get 11,
        // 12 and 13.
        put_u8(0x801E4F15 + 6 * (40 + 7 + t), static_cast<uint8_t>(11 + t));
    }
    struct row {
        int16_t stage, kind;
        int formation;
    };
    // Stages 0 to 2 give 9 whatever the kind, and stage 16 takes the formation of the chosen team.
    // Elsewhere the kind decides: 10 gives 2, 11, 12 and 14 give 5, 16 gives 6, and the other
    // kinds listed give 1. Stages -1 and 18 also go by kind.
    for (const row& c : std::vector<row>{
             {0, 10, 9}, {1, 16, 9}, {2, 1, 9},
             {16, 3, 11}, {16, 10, 12}, {16, 16, 13},
             {3, 10, 2}, {7, 11, 5}, {8, 12, 5}, {9, 14, 5}, {10, 16, 6},
             {4, 1, 1}, {5, 9, 1}, {6, 13, 1}, {11, 15, 1}, {12, 0, 1}, {17, 2, 1},
             {-1, 10, 2}, {18, 11, 5},
         }) {
        SCOPED_TRACE(std::to_string(c.stage) + " kind " + std::to_string(c.kind));
        set_stage(c.stage, c.kind);
        // Kind 3 chooses 7, kind 10 chooses 8 and the rest choose 9; the lookup adds 40, which
        // leads to the three teams filled in above.
        set_choice(c.kind, static_cast<uint16_t>(0x0100 + 7 + (c.kind == 3 ? 0 : c.kind == 10 ? 1 : 2)));
        put_u8(side0 + 1, 9);
        // No formation in the rows is 0xEE, so side 1's byte has to be written each time, while
        // side 0's 9 has to stay.
        put_u8(side1 + 1, 0xEE);
        run(xfn::set_up_stage_formations);
        EXPECT_EQ(events.take(), calls({"default(0)", "default(1)"}));
        EXPECT_EQ(u8(side1 + 1), c.formation);
        EXPECT_EQ(u8(side0 + 1), 9);
    }
    // Side 0's own formation comes from the career player's position.
    support::RoutineStub by_position(xfn::get_team_byte1_for_position);
    by_position.returns(5);
    run(xfn::set_side0_formation);
    EXPECT_EQ(u8(side0 + 1), 5);
}

TEST_F(StageMatch, FormationValuesFromTheTableOfTheFormation) {
    for (uint32_t i = 0; i < 12; i++) {
        // The first table holds 1 to 12 and the other 101 to 112, so a value shows both its table
        // and its place.
        put_u8(us::expansion::ram::formation_values_1_2 + i, static_cast<uint8_t>(1 + i));
        put_u8(us::expansion::ram::formation_values_other + i, static_cast<uint8_t>(101 + i));
    }
    struct row {
        uint8_t formation0, formation1;
        bool first_table0, first_table1;
    };
    // Formations 1 and 2 use the first table and the others listed use the second. Each side is
    // decided by its own byte, so the mixed rows would fail if one side's choice served both.
    for (const row& c : std::vector<row>{{1, 2, true, true}, {0, 3, false, false}, {5, 1, false, true}, {2, 16, true, false}}) {
        SCOPED_TRACE(c.formation0 * 100 + c.formation1);
        put_u8(side0 + 1, c.formation0);
        put_u8(side1 + 1, c.formation1);
        for (const uint32_t team : {side0, side1}) {
            for (uint32_t i = 0; i < 16; i++) {
                // The marker covers +0xE00 to +0xE0F, one byte more at each end than the routine
                // writes, so that writing too far shows.
                put_u8(team + 0xE00 + i, 0xEE);
            }
        }
        run(xfn::set_both_team_formation_values);
        for (const auto& [team, first] : {std::pair{side0, c.first_table0}, std::pair{side1, c.first_table1}}) {
            const uint32_t t = team;
            const int from = first ? 1 : 101;
            EXPECT_EQ(u8(t + 0xE00), 0xEE);
            EXPECT_EQ(u8(t + 0xE01), 0);
            EXPECT_EQ(u8(t + 0xE02), 0);
            for (uint32_t i = 0; i < 6; i++) {
                // The table is six pairs, split into two runs of six bytes. For i = 2 the first
                // table's bytes 4 and 5, which hold 5 and 6, go to +0xE05 and +0xE0B.
                EXPECT_EQ(u8(t + 0xE03 + i), from + 2 * i) << i;
                EXPECT_EQ(u8(t + 0xE09 + i), from + 2 * i + 1) << i;
            }
            EXPECT_EQ(u8(t + 0xE0F), 0xEE);
        }
    }
}

} // namespace
