// The match result screen's table against a model of its rules over random team records and
// the cases the rules single out; the limit flags; the emblems; and the screen as a boot
// reaches it: group P loaded from the ROM, the goal page opened, scrolled and closed, the exit
// and the successor entry it leads to.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s31 = us_test::s31;

// Checks the result table byte for byte and then the screen built on it. A MatchIn feeds two
// paths: write() puts it into game memory for prepare_match_result, and model() works out the same
// table, score table and possession counters from the rules. check() writes before it runs the
// routine, because a run changes the score table and may change the counters in place.
// ResultScreen enters the loaded screen instead, sends it presses and reads the events that a
// probe task logs after it.
constexpr uint32_t table_addr = ::us::screens::s31::ram::match_result_tables.addr;
// The whole table is compared, so bytes that model() leaves at 0, such as 0x46, must be 0 in
// memory too.
constexpr uint32_t table_bytes = 0x7B;
constexpr uint32_t score_table = ram::setup_halfword_table;
constexpr uint32_t head_limits = 0x801309D0;
constexpr uint32_t period_override = us::screens::ram::final_period_override.addr;

// Fields named by a hex number are named by their offset in the team record: db6 is at +0xDB6. row
// holds the team's five columns of the score table.
struct TeamIn {
    uint8_t id = 0;
    uint16_t goals = 0, shootout = 0, possession = 0;
    uint16_t db6 = 0, db4 = 0, dae = 0, db0 = 0, dbc = 0;
    uint8_t daa = 0, dab = 0, dac = 0;
    uint32_t side_word = 0;
    std::array<int16_t, 5> row{};
};
struct MatchIn {
    TeamIn team[2];
    uint8_t mode = 0, scene = 0, period = 0, override_column = 0;
    uint8_t limit_daa = 0, limit_dab = 0;
    // -1 for no forfeit, otherwise the team, 0 or 1.
    int8_t forfeit = -1;
};

// What the result rules give for a match: the table, the score table and the possession
// counters the special scene modes write back.
struct Expected {
    std::array<uint8_t, table_bytes> table{};
    std::array<uint8_t, 20> scores{};
    uint16_t possession[2];
};

void put_be16(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 8);
    at[1] = static_cast<uint8_t>(v);
}

// The order matters: the goals go into the score rows first, the period goals are then taken from
// those rows, and a forfeit blanks its team's entries after that.
Expected model(const MatchIn& m) {
    Expected e;
    uint8_t* t = e.table.data();
    const bool special = m.scene == 13 || m.scene == 15 || m.scene == 16;
    t[0x00] = m.mode == 7 ? 1 : m.mode == 6 ? 2 : 0;
    const bool shootout = m.team[0].shootout != 0 || m.team[1].shootout != 0;
    t[0x01] = shootout;
    // An override of 0 means none. Without one, the low two bits of the period pick the column, so
    // period 5 gives 1.
    t[0x02] = m.override_column != 0 ? m.override_column : (m.period & 3);
    std::array<std::array<int16_t, 5>, 2> rows{m.team[0].row, m.team[1].row};
    for (int k = 0; k < 2; k++) {
        // Replaces what write() put in that column with the goals now. With a shoot-out that is
        // column 4, whatever the period or the override says.
        rows[k][shootout ? 4 : t[0x02]] = static_cast<int16_t>(m.team[k].goals);
    }
    // Scenes 13 and 15 read team 1's word and the others, 16 included, team 0's. A set bit puts 0
    // then 1 in the next two bytes, a clear one 1 then 0.
    const uint32_t side_bit = ((m.scene == 13 || m.scene == 15) ? m.team[1].side_word : m.team[0].side_word) & 1;
    t[0x03] = side_bit ? 0 : 1;
    t[0x04] = side_bit ? 1 : 0;
    t[0x05] = static_cast<uint8_t>(m.forfeit);
    for (int k = 0; k < 2; k++) {
        const TeamIn& in = m.team[k];
        put_be16(t + 0x06 + 2 * k, in.db6);
        put_be16(t + 0x0A + 2 * k, in.db4);
        put_be16(t + 0x0E + 2 * k, in.dae);
        t[0x12 + k] = in.daa;
        t[0x14 + k] = in.dab;
        put_be16(t + 0x16 + 2 * k, in.db0);
        t[0x1A + k] = in.dac;
        put_be16(t + 0x1C + 2 * k, in.dbc);
        put_be16(t + 0x24 + 2 * k, in.goals);
        const auto& row = rows[k];
        put_be16(t + 0x28 + 2 * k, static_cast<uint16_t>(row[0]));
        // The columns hold running totals, so a period's goals are a difference: 1, 2, 2, 2 gives
        // 1, 1, 0, 0. In period 0 this one is forced to 0, since column 1 need not have been
        // filled yet.
        put_be16(t + 0x2C + 2 * k, m.period != 0 ? static_cast<uint16_t>(row[1] - row[0]) : 0);
        put_be16(t + 0x30 + 2 * k, static_cast<uint16_t>(row[2] - row[1]));
        put_be16(t + 0x34 + 2 * k, static_cast<uint16_t>(row[3] - row[2]));
        put_be16(t + 0x38 + 2 * k, in.shootout);
        // The limits count for team 0 alone, in mode 6 or 7 and in a special scene; elsewhere both
        // flags are 1. In mode 6 and scene 13, dab 3 against a limit of 2 makes team 0's flag at
        // 0x42 a 0, while a dab of 2 still passes.
        const bool exempt = !((m.mode == 6 || m.mode == 7) && k == 0 && special);
        t[0x3E + k] = 1;
        t[0x40 + k] = 1;
        t[0x42 + k] = exempt || in.dab <= m.limit_dab;
        t[0x44 + k] = exempt || in.daa <= m.limit_daa;
    }
    // Shoot-out goals are added to the goals: 1-1 with a 4-3 shoot-out compares 5 with 4.
    const auto total = [&](int k) {
        return static_cast<int16_t>(m.team[k].goals + (shootout ? m.team[k].shootout : 0));
    };
    // 0 marks the winner, and a draw leaves both at 1.
    t[0x3C] = total(1) < total(0) ? 0 : 1;
    t[0x3D] = total(1) > total(0) ? 0 : 1;
    const uint32_t d0 = m.team[0].possession, d1 = m.team[1].possession;
    // A sum of 0 would divide by zero, so 1 stands in for it. Both shares are then 0, and the step
    // below makes them 0 and 100.
    const uint32_t s = d0 + d1 == 0 ? 1 : d0 + d1;
    const uint32_t share0 = d0 * 100 / s;
    uint32_t share1 = d1 * 100 / s;
    // Both divisions round down, and the lost percent goes to team 1: counters 1 and 2 give 33 and
    // 66, which becomes 67.
    if (share0 + share1 < 100) {
        share1 = 100 - share0;
    }
    put_be16(t + 0x20, share0);
    put_be16(t + 0x22, share1);
    // In the special scenes the counters end up holding percentages in place of the raw counts, so
    // a second run would start from those.
    e.possession[0] = special ? share0 : d0;
    e.possession[1] = special ? share1 : d1;
    // Clears the four period entries of the forfeiting team, while its total at 0x24 keeps the
    // goals.
    if (m.forfeit != -1) {
        for (int p = 0; p < 4; p++) {
            put_be16(t + 0x28 + 4 * p + 2 * m.forfeit, 0);
        }
    }
    int goals = static_cast<int16_t>(m.team[0].goals) + static_cast<int16_t>(m.team[1].goals);
    goals = goals >= 100 ? 99 : goals;
    goals = m.forfeit != -1 ? 0 : goals;
    put_be16(t + 0x4A, static_cast<uint16_t>(goals));
    // The furthest scroll position: three goals need none, and five give 2, where the goal list
    // test below stops scrolling.
    put_be16(t + 0x48, static_cast<uint16_t>(goals >= 4 ? goals - 3 : 0));
    for (int k = 0; k < 2; k++) {
        for (int c = 0; c < 5; c++) {
            put_be16(e.scores.data() + 10 * k + 2 * c, static_cast<uint16_t>(rows[k][c]));
        }
    }
    return e;
}

// The three counting routines are logged stubs, so the table bytes compared here come without
// their work, and check() can also ask that they ran in this order.
class MatchResult : public us_test::ScreensTest {
protected:
    MatchResult() {
        log_.add(s31::fn::count_goals_per_scorer, "scorers");
        log_.add(s31::fn::count_goals_per_second_player, "second players");
        log_.add(s31::fn::find_top_player_counts, "top counts");
    }

    void write(const MatchIn& m) {
        for (uint32_t k = 0; k < 2; k++) {
            const uint32_t b = us::ram::team_records.address_of(k);
            const TeamIn& in = m.team[k];
            put_u8(b, in.id);
            put_u16(b + 0x0C, in.goals);
            put_u16(b + 0x0E, in.shootout);
            put_u8(b + 0xDAA, in.daa);
            put_u8(b + 0xDAB, in.dab);
            put_u8(b + 0xDAC, in.dac);
            put_u16(b + 0xDAE, in.dae);
            put_u16(b + 0xDB0, in.db0);
            put_u16(b + 0xDB4, in.db4);
            put_u16(b + 0xDB6, in.db6);
            put_u16(b + 0xDBA, in.possession);
            put_u16(b + 0xDBC, in.dbc);
            put_u32(b + 0xEA8, in.side_word);
            for (uint32_t c = 0; c < 5; c++) {
                put_u16(score_table + 10 * k + 2 * c, static_cast<uint16_t>(in.row[c]));
            }
        }
        put_u8(ram::match_mode.addr, m.mode);
        put_u8(ram::match_scene_mode.addr, m.scene);
        put_u8(us::ram::match_period.addr, m.period);
        put_u8(period_override, m.override_column);
        put_u8(head_limits, m.limit_daa);
        put_u8(head_limits + 1, m.limit_dab);
        // Widened through int32_t so that -1 reaches the routine as 0xFFFFFFFF and not as 255.
        forfeit_.returns(static_cast<uint32_t>(static_cast<int32_t>(m.forfeit)));
    }
    void check(const MatchIn& m, const std::string& what) {
        SCOPED_TRACE(what);
        write(m);
        run(s31::fn::prepare_match_result);
        const Expected e = model(m);
        EXPECT_EQ(bytes(table_addr, table_bytes), std::vector<uint8_t>(e.table.begin(), e.table.end()));
        EXPECT_EQ(bytes(score_table, 20), std::vector<uint8_t>(e.scores.begin(), e.scores.end()));
        EXPECT_EQ(u16(us::ram::team_records.address_of(0) + 0xDBA), e.possession[0]);
        EXPECT_EQ(u16(us::ram::team_records.address_of(1) + 0xDBA), e.possession[1]);
        EXPECT_EQ(log_.take(), (std::vector<std::string>{"scorers", "second players", "top counts"}));
    }
    uint16_t table_u16(uint32_t offset) { return u16(table_addr + offset); }

    support::CallLog log_;
    support::RoutineStub forfeit_{fn::apply_match_forfeit};
};


TEST_F(MatchResult, TableFollowsTheRulesOverRandomMatches) {
    std::mt19937 gen(163);
    const auto pick = [&](uint32_t n) { return static_cast<uint32_t>(gen() % n); };
    const uint8_t modes[] = {0, 6, 7, 8};
    const uint8_t scenes[] = {0, 5, 13, 15, 16};
    for (int i = 0; i < 300; i++) {
        MatchIn m;
        for (TeamIn& t : m.team) {
            t.id = static_cast<uint8_t>(pick(106));
            t.goals = static_cast<uint16_t>(pick(12));
            t.possession = static_cast<uint16_t>(pick(4) == 0 ? 0 : pick(2000));
            t.db6 = static_cast<uint16_t>(gen());
            t.db4 = static_cast<uint16_t>(gen());
            t.dae = static_cast<uint16_t>(gen());
            t.db0 = static_cast<uint16_t>(gen());
            t.dbc = static_cast<uint16_t>(gen());
            t.daa = static_cast<uint8_t>(pick(8));
            t.dab = static_cast<uint8_t>(pick(8));
            t.dac = static_cast<uint8_t>(gen());
            t.side_word = gen();
            for (int16_t& c : t.row) {
                c = static_cast<int16_t>(pick(9));
            }
        }
        if (pick(3) == 0) {
            m.team[0].shootout = static_cast<uint16_t>(pick(6));
            m.team[1].shootout = static_cast<uint16_t>(pick(6));
        }
        m.mode = modes[pick(4)];
        m.scene = scenes[pick(5)];
        m.period = static_cast<uint8_t>(pick(8));
        // Stays below 5, the first column past the score row, which ends the run as fatal in a
        // test further down.
        m.override_column = static_cast<uint8_t>(pick(2) == 0 ? 0 : pick(5));
        m.limit_daa = static_cast<uint8_t>(pick(8));
        m.limit_dab = static_cast<uint8_t>(pick(8));
        m.forfeit = static_cast<int8_t>(pick(5) == 0 ? pick(2) : -1);
        check(m, "match " + std::to_string(i));
    }
}

// The expected numbers are written out, so that a mistake shared by model() and the routine would
// still show.
TEST_F(MatchResult, TheSingledOutCases) {
    struct Case {
        const char* what;
        MatchIn m;
        uint8_t not_winner[2];
        uint16_t share[2];
        // Where the goals must land: column 1 from period 1, or column 4 with a shoot-out.
        uint32_t score_column;
        int16_t goal_count;
    };
    const auto match = [](uint16_t g0, uint16_t g1, uint16_t s0, uint16_t s1, uint16_t d0, uint16_t d1) {
        MatchIn m;
        m.team[0].goals = g0;
        m.team[1].goals = g1;
        m.team[0].shootout = s0;
        m.team[1].shootout = s1;
        m.team[0].possession = d0;
        m.team[1].possession = d1;
        m.team[0].side_word = 1;
        m.period = 1;
        return m;
    };
    MatchIn forfeit = match(3, 0, 0, 0, 10, 10);
    forfeit.forfeit = 1;
    // Column 1 is overwritten by the goals, 0, which leaves 1, 0, 2, 2. The period entries would
    // be 1, -1, 2 and 0, so reading 0 in their place shows that they were cleared.
    forfeit.team[1].row = {1, 2, 2, 2, 0};
    MatchIn scene13 = match(2, 0, 0, 0, 1, 2);
    scene13.scene = 13;
    scene13.mode = 6;
    // Opposite to the 1 that match() gives team 0, so the test can tell whose bit was read.
    scene13.team[1].side_word = 0;
    const Case cases[] = {
        {"2-1 for team 1", match(1, 2, 0, 0, 5, 5), {1, 0}, {50, 50}, 1, 3},
        {"1-1, shoot-out 4-3", match(1, 1, 4, 3, 3, 1), {0, 1}, {75, 25}, 4, 2},
        {"0-0", match(0, 0, 0, 0, 7, 0), {1, 1}, {100, 0}, 1, 0},
        {"shares 0/0", match(3, 3, 0, 0, 0, 0), {1, 1}, {0, 100}, 1, 6},
        {"shares 1/2", match(0, 1, 0, 0, 1, 2), {1, 0}, {33, 67}, 1, 1},
        {"forfeit by team 1", forfeit, {0, 1}, {50, 50}, 1, 0},
        {"scene mode 13", scene13, {0, 1}, {33, 67}, 1, 2},
    };
    for (const Case& c : cases) {
        check(c.m, c.what);
        EXPECT_EQ(u8(table_addr + 0x3C), c.not_winner[0]) << c.what;
        EXPECT_EQ(u8(table_addr + 0x3D), c.not_winner[1]) << c.what;
        EXPECT_EQ(table_u16(0x20), c.share[0]) << c.what;
        EXPECT_EQ(table_u16(0x22), c.share[1]) << c.what;
        EXPECT_EQ(static_cast<int16_t>(u16(s31::ram::result_goal_count.addr)), c.goal_count) << c.what;
        for (uint32_t k = 0; k < 2; k++) {
            EXPECT_EQ(u16(score_table + 10 * k + 2 * c.score_column), c.m.team[k].goals) << c.what;
        }
    }
    // The forfeiting team's period goals read 0; scene mode 13 draws by team 1's side bit (0:
    // team 1 on the left) and writes the shares back.
    check(forfeit, "forfeit again");
    for (uint32_t p = 0; p < 4; p++) {
        EXPECT_EQ(table_u16(0x28 + 4 * p + 2), 0) << p;
    }
    check(scene13, "scene 13 again");
    EXPECT_EQ(u8(table_addr + 0x03), 1);
    EXPECT_EQ(u16(us::ram::team_records.address_of(1) + 0xDBA), 67);
}

TEST_F(MatchResult, AFinalPeriodPastTheScoreRowEndsNamingTheRoutine) {
    support::FatalThrowScope fatal;
    MatchIn m;
    m.override_column = 5;
    // Leaves check() aside, since model() would index column 5 of a five-column row.
    write(m);
    EXPECT_FATAL(run(s31::fn::prepare_match_result), 1, "prepare_match_result (0x80283AE0): final period 5");
    // With a shoot-out the column is the shoot-out's and the override is not used.
    m.team[0].shootout = 1;
    // The table's column byte still reads 5 here, while the goals go into column 4.
    check(m, "shoot-out");
}

TEST_F(MatchResult, EmblemsStandForTheDrawnTeamsAtTheirPositions) {
    support::CallLog calls;
    calls.add_with_args(fn::create_screen_object, "object", 3, 0x80320000);
    calls.add_with_args(fn::set_object_scale, "scale", 4);
    calls.add_with_args(fn::screen_to_plane_xy, "plane", 3);
    calls.add_with_args(fn::set_object_flag_4000, "hide", 1);
    // 0xF0 reaches the object call as -16, so the team id is read as a signed byte.
    put_u8(us::ram::team_records.address_of(0), 0xF0);
    put_u8(us::ram::team_records.address_of(1), 7);
    // Team 1 is drawn first, so its emblem, object 7, takes the first position, 40 by 60.
    put_u8(table_addr + 3, 1);
    put_u8(table_addr + 4, 0);
    put_bytes(s31::ram::result_emblem_x.addr, "\x28\xC8");
    put_bytes(s31::ram::result_emblem_y.addr, "\x3C\x50");
    put_u32(0x80320000 + 0x64, 0xDEAD);
    run(s31::fn::create_result_emblems);
    // The bits of the floats 0.024 and 0.025.
    const int32_t scale_x = 0x3CC49BA6, scale_yz = 0x3CCCCCCD;
    // The log prints arguments as signed 32-bit numbers, so 2 to the power 32 is taken off the
    // address.
    const std::string object = std::to_string(0x80320000 - 0x100000000LL);
    const std::string scale = "scale(" + object + "," + std::to_string(scale_x) + "," + std::to_string(scale_yz) + "," +
                              std::to_string(scale_yz) + ")";
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"object(7,0,0)", scale, "plane(" + object + ",40,60)",
                                                      "hide(" + object + ")", "object(-16,0,0)", scale,
                                                      "plane(" + object + ",200,80)", "hide(" + object + ")"}));
    EXPECT_EQ(u32(s31::ram::result_emblem_objects.addr), 0x80320000u);
    EXPECT_EQ(u16(0x80320000 + 0x94), 255);
    EXPECT_EQ(u32(0x80320000 + 0x28) & 0x60000000u, 0x60000000u);
    EXPECT_EQ(u16(0x80320000 + 0x20), 10);
    EXPECT_EQ(u32(0x80320000 + 0x64), 0u);
}

// The screen as a boot reaches it.
class ResultScreen : public us_test::ScreenHarness {
protected:
    ResultScreen() {
        put_handlers(s31::section, s31::ram::result_handlers.addr,
                     {s31::fn::result_press_a, s31::fn::result_press_b, s31::fn::result_press_up, s31::fn::result_press_down,
                      s31::fn::result_press_left, s31::fn::result_press_right, s31::fn::result_no_press});
        load_group(fn::load_scene_group_p, {32, 34, 35, 36, 31, 33});
        note_calls(screen_, "screen");
        note_calls(sprites_, "sprites");
        // Reads the four low flags once the screen's task has had its turn in the frame. The
        // digits stand for masks 1, 2, 4 and 8 in that order, so "probe 0010" is mask 4, and a
        // frame with none of them set logs nothing.
        probe_.does([this](uint8_t* rdram, recomp_context* c) {
            const uint32_t seen = recomp::call<uint32_t>(rdram, c, fn::test_fe_flag_a, 0x0Fu);
            if (seen != 0) {
                note("probe " + std::to_string(recomp::call<uint32_t>(rdram, c, fn::test_fe_flag_a, 0x01u)) +
                     std::to_string(recomp::call<uint32_t>(rdram, c, fn::test_fe_flag_a, 0x02u)) +
                     std::to_string(recomp::call<uint32_t>(rdram, c, fn::test_fe_flag_a, 0x04u)) +
                     std::to_string(recomp::call<uint32_t>(rdram, c, fn::test_fe_flag_a, 0x08u)));
            }
        });
    }
    // Goals of both teams, then the screen entered with a display task after it.
    void enter_with_goals(uint16_t g0, uint16_t g1, bool forfeit = false) {
        // The goals and the forfeit bit go in before enter(), since the set-up builds the table
        // from them.
        put_u16(us::ram::team_records.address_of(0) + 0x0C, g0);
        put_u16(us::ram::team_records.address_of(1) + 0x0C, g1);
        if (forfeit) {
            put_u32(us::ram::team_records.address_of(1) + 0xEA8, 0x1000);
        }
        enter(s31::fn::enter_match_result_screen);
        run(fn::create_child_task, screen_task, probe_step);
        events.clear();
    }
    static constexpr recomp::fn_addr probe_step{0x80370800};

    support::RoutineStub probe_{probe_step};
    support::RoutineStub side0_{fn::reset_side0_setup};
    support::RoutineStub screen_{fn::reset_front_end_screen};
    support::RoutineStub sprites_{fn::create_sprite_task};
    support::RoutineStub files_{fn::queue_file_list};
    support::RoutineStub objects_{fn::create_screen_object, [](uint8_t*, recomp_context* c) { c->r2 = 0x80320000; }};
    support::RoutineStub layers0_{us::frontend::shared::fn::setup_screen_layer_0};
    support::RoutineStub layers12_{us::frontend::shared::fn::setup_screen_layers_1_2};
    support::RoutineStub update12_{us::frontend::shared::fn::update_screen_layers_1_2};
    support::RoutineStub draw_states_{us::frontend::shared::fn::reset_draw_states_0_4};
    support::RoutineStub finish_{fn::finish_screen_entry_effect};
};

TEST_F(ResultScreen, LoadedWithGroupPItsSetUpRunsAfterSixFramesAndItsEffectAfterForty) {
    EXPECT_TRUE(callable(s31::fn::prepare_match_result));
    EXPECT_FALSE(callable(fn::decoder_free)) << "the decoder's slot now holds the result screen";
    enter(s31::fn::enter_match_result_screen, 0, 0);
    frames(6);
    EXPECT_EQ(events, (std::vector<std::string>{"screen@6", "sprites@6", "entry@6"}));
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
    EXPECT_EQ(u16(us::ram::clip_windows.addr + 16 * 4 + 8 + 2), 100);
}

// 3-2 makes five goals, so the scroll runs from 0 to 2. Down does nothing on the first page and A
// opens the list; there the up at 0 and the third down at 2 are ignored, which leaves two probes.
TEST_F(ResultScreen, APagesToTheGoalListWhichScrollsAndCloses) {
    enter_with_goals(3, 2);
    support::SoundRequestLog sounds(fn::request_sound);
    press(us_test::pad_down);
    press(us_test::pad_a);
    EXPECT_EQ(events, (std::vector<std::string>{"probe 1000@" + std::to_string(frame)}));
    EXPECT_EQ(u8(s31::ram::result_page.addr), 1);
    events.clear();
    press(us_test::pad_up);
    press(us_test::pad_down);
    press(us_test::pad_down);
    press(us_test::pad_down);
    EXPECT_EQ(events, (std::vector<std::string>{"probe 0010@" + std::to_string(frame - 2),
                                                "probe 0010@" + std::to_string(frame - 1)}));
    EXPECT_EQ(u16(s31::ram::result_scroll.addr), 2);
    events.clear();
    press(us_test::pad_up);
    press(us_test::pad_b);
    EXPECT_EQ(events, (std::vector<std::string>{"probe 0001@" + std::to_string(frame - 1),
                                                "probe 0100@" + std::to_string(frame)}));
    EXPECT_EQ(u8(s31::ram::result_page.addr), 0);
    // 256 is for opening the list and 257 for the two steps down and one up; the ignored presses
    // and B make no sound.
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{256, 257, 257, 257}));
    events.clear();
    // Back on the first page, B and up do nothing. The first A opens the list again and the second
    // leaves with code 1.
    press(us_test::pad_b);
    press(us_test::pad_up);
    EXPECT_TRUE(events.empty());
    press(us_test::pad_a);
    press(us_test::pad_a);
    EXPECT_EQ(events, (std::vector<std::string>{"probe 1000@" + std::to_string(frame - 1), "exit 1@" + std::to_string(frame),
                                                "successor 1@" + std::to_string(frame)}));
}

// 2-1 would make three goals, but the forfeit sets the count to 0, and A leaves without opening
// the list.
TEST_F(ResultScreen, AfterAForfeitTheFirstALeaves) {
    enter_with_goals(2, 1, true);
    EXPECT_EQ(u16(s31::ram::result_goal_count.addr), 0);
    press(us_test::pad_a);
    EXPECT_EQ(events, (std::vector<std::string>{"exit 1@" + std::to_string(frame), "successor 1@" + std::to_string(frame)}));
}

TEST_F(ResultScreen, AHandlerWordNamingNoRoutineEndsThroughTheLookup) {
    enter_with_goals(0, 0);
    support::FatalThrowScope fatal;
    // Slot 6 of the four-byte handler words serves a frame with no press, so press(0) looks up
    // this address.
    put_u32(s31::ram::result_handlers.addr + 4 * 6, 0x80285000);
    EXPECT_FATAL(press(0), 1, "Failed to find function at 0x80285000");
}

}  // namespace
