// Match time through the period table, score-state codes, the scene and period tests, the
// substitution count, the port table and the parameter-set flag.
#include <gtest/gtest.h>

#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace us_test {
namespace {

// Writes the few values a routine reads into emulated memory, runs it, and compares its return
// value or the byte it leaves. MatchTime is only another name for GameTest, so each test sets its
// own inputs and counts on the bytes it leaves alone, such as the row byte at first, being 0.
// Where a routine asks another one for an answer, a stub supplies it and can count or record the
// calls. Values are often chosen at the edge of a width or a sign, so reading them with the wrong
// type changes the result.
constexpr uint32_t match_time = us::match::ram::play_seconds_elapsed.addr,
                   match_time_alt = us::match::ram::clock_seconds_elapsed.addr,
                   clock_a = us::match::ram::play_seconds_left.addr, clock_b = us::match::ram::play_tick_frames.addr;
// The table has rows of four signed halfwords, 8 bytes each: the period picks one of the columns,
// and column 3 also serves as the row's full length.
constexpr uint32_t period = us::ram::match_period.addr, row = us::engine::ram::match_length_setting.addr,
                   table = us::gfx2d::ram::period_time_table;
constexpr uint32_t scene_mode = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t goals0 = us::ram::team_records.addr + 0x0C, goals1 = 0x801A92B4 + 0x0C;
constexpr uint32_t port_mode = us::match::ram::control_layout.addr, port_column = us::ram::settings_block,
                   port_table = us::match::ram::controller_assignment.addr;
constexpr uint32_t set_mode = us::kernel::ram::match_condition.addr, mode3_value = us::scene3d::ram::setting_value.addr,
                   mode2_value = us::match::ram::second_condition.addr;
constexpr uint32_t set_flag = us::scene3d::ram::condition_flag.addr;

using MatchTime = GameTest;

TEST_F(MatchTime, TimesComeThroughThePeriodTable) {
    // Row -1 exists too: the row byte is signed.
    const int16_t rows[2][4] = {{100, 200, 300, 1000}, {-5, 7, 9, 400}};
    for (uint32_t c = 0; c < 4; c++) {
        put_u16(table + 2 * c, static_cast<uint16_t>(rows[0][c]));
        // Row -1 lies in the 8 bytes just before the table.
        put_u16(table - 8 + 2 * c, static_cast<uint16_t>(rows[1][c]));
    }
    put_u16(match_time, 50);
    // 0xFFF0 is -16 as a signed halfword, so the second sum is 300 - 16 = 284; read unsigned it
    // would be far larger.
    put_u16(match_time_alt, 0xFFF0);
    put_u8(period, 2);
    EXPECT_EQ(static_cast<int32_t>(run(fn::sum_setting_halfwords)), 350);
    EXPECT_EQ(static_cast<int32_t>(run(fn::sum_setting_halfwords_b)), 300 - 16);
    put_u8(row, 0xFF);
    put_u8(period, 0);
    // Row byte 0xFF selects row -1, whose first entry is -5, so 50 becomes 45.
    EXPECT_EQ(static_cast<int32_t>(run(fn::sum_setting_halfwords)), 45);

    // Tenths of the row's full length, held in 0-9.
    put_u8(row, 0);
    // Period 0 adds 100 before the division by 1000: 120 gives 220 and so 2, and 1500 gives 16
    // tenths, held at 9. A time of -250 sums to -150 and is held at 0.
    const std::pair<int16_t, int32_t> tenths[] = {{-100, 0}, {0, 1}, {99, 1}, {120, 2}, {899, 9}, {1500, 9}, {-250, 0}};
    for (const auto& [t, expected] : tenths) {
        put_u16(match_time, static_cast<uint16_t>(t));
        EXPECT_EQ(static_cast<int32_t>(run(fn::scale_setting_value)), expected) << t;
    }
}

TEST_F(MatchTime, ScoreStateCodesOverDifferencePeriodAndScene) {
    support::RoutineStub scene_set{fn::is_match_scene_mode_set};
    for (int d = -5; d <= 5; d++) {
        for (uint8_t p = 0; p < 4; p++) {
            for (const bool mode11_quiet : {false, true}) {
                for (const bool scene_on : {false, true}) {
                    // Adding the difference to 10 keeps both totals between 5 and 15, so neither
                    // halfword goes negative.
                    put_u16(goals0, static_cast<uint16_t>(10 + d));
                    put_u16(goals1, 10);
                    put_u8(period, p);
                    put_u8(scene_mode, mode11_quiet ? 11 : 0);
                    scene_set.returns(scene_on ? 0x10000u : 1u); // only the low 16 bits count
                    // The codes are 0 for level, 1 for one or two ahead, 3 for three or more
                    // ahead, 2 for one or two behind and 4 for three or more behind. A difference
                    // of -2 gives 2, and -3 gives 4.
                    const int32_t base = d == 0 ? 0 : d >= 3 ? 3 : d >= 1 ? 1 : d >= -2 ? 2 : 4;
                    // Mode 11 with the clocks at 0 answers the period's low bit.
                    const bool late = p != 0 || (mode11_quiet && (p & 1) == 0);
                    // A late state adds 4 to an uneven score, so three ahead in period 1 gives 7.
                    // A level score gets its own code instead: 2 before period 2 and 6 from then
                    // on.
                    int32_t expected = late ? (d == 0 ? (p >= 2 ? 6 : 2) : base + 4) : base;
                    if (scene_on) {
                        expected = 0;
                    }
                    EXPECT_EQ(static_cast<int16_t>(run(fn::compare_team_halfwords, 0u)), expected)
                        << "d " << d << " period " << int{p} << " mode 11 " << mode11_quiet << " scene " << scene_on;
                    // Argument 1 asks from the other team's side, so the same rules apply to -d: a
                    // difference of -4 in period 0 gives 4 for argument 0 and 3 for argument 1.
                    EXPECT_EQ(static_cast<int16_t>(run(fn::compare_team_halfwords, 1u)),
                              scene_on ? 0
                              : late   ? (d == 0 ? (p >= 2 ? 6 : 2) : (-d == 0 ? 0 : -d >= 3 ? 3 : -d >= 1 ? 1 : -d >= -2 ? 2 : 4) + 4)
                                       : (-d == 0 ? 0 : -d >= 3 ? 3 : -d >= 1 ? 1 : -d >= -2 ? 2 : 4));
                }
            }
        }
    }
}

TEST_F(MatchTime, SceneAndPeriodTests) {
    // The first test answers 0 only for mode 11 with both clocks at 0 in period 0, the second only
    // for mode 12 with both clocks at 0 in period 1. The near misses change one input each:
    // another period, or a single running clock.
    const struct {
        uint8_t mode;
        uint16_t a, b;
        uint8_t period;
        uint32_t mode11, mode12;
    } cases[] = {
        {0, 0, 0, 1, 1, 1},   {11, 0, 0, 0, 0, 1},  {11, 0, 0, 1, 1, 1},  {11, 0, 0, 3, 1, 1},
        {11, 1, 0, 0, 1, 1},  {12, 0, 0, 1, 1, 0},  {12, 0, 0, 2, 1, 1},  {12, 0, 9, 1, 1, 1},
    };
    for (const auto& k : cases) {
        put_u8(scene_mode, k.mode);
        put_u16(clock_a, k.a);
        put_u16(clock_b, k.b);
        put_u8(period, k.period);
        EXPECT_EQ(run(fn::test_scene_mode_11_period), k.mode11) << int{k.mode} << " " << int{k.period};
        EXPECT_EQ(run(fn::test_scene_mode_12_period), k.mode12) << int{k.mode} << " " << int{k.period};
    }

    support::RoutineStub left{fn::clamp_team_value_by_attr7};
    for (uint32_t l = 0; l <= 3; l++) {
        // The extra 0x100 must be ignored, since only the low byte is the number left: 0x102 means
        // 2 left and 1 made.
        left.returns(0x100 | l);
        EXPECT_EQ(run(fn::count_substitutions_made, 1), 3 - l);
    }
    run(fn::nop_routine_a);
    run(fn::nop_routine_b);
}

TEST_F(MatchTime, PortTableAndParameterSetFlag) {
    put_u8(port_column, 2);
    // Rows are 9 bytes long, so entry 3 in column 2 sits at byte 29.
    put_u8(port_table + 9 * 3 + 2, 3);
    put_u8(port_table + 9 * 1 + 2, 0xFF);
    EXPECT_EQ(run(fn::test_port_table_entry, 3), 1u);
    EXPECT_EQ(run(fn::test_port_table_entry, 1), 0u);
    put_u8(port_mode, 8);
    // Entry 1 still holds 0xFF, so the 1 comes from mode 8 alone. The mode then goes back to 0 so
    // that the next call depends on the table again.
    EXPECT_EQ(run(fn::test_port_table_entry, 1), 1u);
    put_u8(port_mode, 0);
    put_u8(port_column, static_cast<uint8_t>(-40));
    // As a signed byte the column puts entry 1 at 9 - 40 = -31, before the table, and the routine
    // must stop with a fatal error instead of answering.
    EXPECT_THROW(run(fn::test_port_table_entry, 1), support::FatalError);

    std::vector<uint32_t> markers;
    // Records the arguments in call order, so the comparison covers how many markers were set and
    // in what order as well as their values.
    support::RoutineStub marker{fn::set_byte_800c1395,
                                [&](uint8_t*, recomp_context* ctx) { markers.push_back(static_cast<uint32_t>(ctx->r4)); }};
    support::RoutineStub random{fn::get_random_below};
    random.returns(1);
    // Mode 3 sets the flag below 10, and mode 2 sets it from 80 up, with a second marker. Both
    // values are signed: -100 in mode 2 must give 0, though as an unsigned byte it would be 156
    // and pass. The other two modes take the flag from the random draw, which is 1 here.
    const struct {
        uint8_t mode;
        int16_t mode3;
        int8_t mode2;
        uint8_t flag;
        std::vector<uint32_t> markers;
    } cases[] = {
        {3, 9, 0, 1, {0}},    {3, 10, 0, 0, {0}},    {3, -300, 0, 1, {0}}, {2, 0, 79, 0, {0}},
        {2, 0, 80, 1, {0, 1}}, {2, 0, -100, 0, {0}}, {0, 0, 0, 1, {0}},    {7, 0, 0, 1, {0}},
    };
    for (const auto& k : cases) {
        markers.clear();
        put_u8(set_mode, k.mode);
        put_u16(mode3_value, static_cast<uint16_t>(k.mode3));
        put_u8(mode2_value, static_cast<uint8_t>(k.mode2));
        // A starting value that is neither 0 nor 1 shows that the routine writes the flag in every
        // case.
        put_u8(set_flag, 0xAA);
        // The stub's count runs on through the loop, so only the difference tells what this case
        // drew.
        const size_t draws = random.call_count();
        run(fn::decide_parameter_set_flag);
        EXPECT_EQ(u8(set_flag), k.flag) << int{k.mode} << " " << k.mode3 << " " << int{k.mode2};
        EXPECT_EQ(markers, k.markers);
        EXPECT_EQ(random.call_count() - draws, k.mode == 2 || k.mode == 3 ? 0u : 1u);
    }
}

} // namespace
} // namespace us_test
