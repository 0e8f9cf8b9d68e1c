// The standings table screen: the column arrays against a model of the competition records, the
// set-up's opening group and frame sprite, the handlers of every mode with their bounds and
// sounds, the frame step's sides and clamp, and the cells: value columns by page, the signed
// column, position digits, movement arrows, group labels and the round suffix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/competition.hpp"
#include "us_common/frontend_records.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s39 = us_test::s39;
namespace sh = us::frontend::shared;
namespace scr = us::screens;

// Checks the table screen from its data up to its input: the row builder against values worked out
// independently from random records, then the set-up step, the input handlers called directly, and
// the frame step that calls them through a handler table. The first row, column page and row
// limits in guest memory are the state these share: set-up resets the first two, handlers move
// them, and the frame step clamps the row in the group views. The handler tests therefore accept
// rows outside the table in modes 7 and 13, and the frame tests check that they are pulled back.
constexpr uint32_t entries = ram::competition_team_records.addr;
constexpr uint32_t header = ram::competition_block;
constexpr uint32_t order = ram::standings_order.addr;
// The points rule is stored in two places, and the mode decides which one is read.
constexpr uint32_t match_rule = ram::match_options_byte16.addr, settings_rule = ram::points_rule_setting.addr;

// Supplies the mode and rule setters, signed reads of the shared state, and stubs for the
// category, the matches played in the current round and the move sound that handler tests count.
class StandingsTable : public us_test::ScreensTest {
protected:
    void mode(uint8_t m) { put_u8(ram::match_mode.addr, m); }
    // Modes 7 and 13 take their rule from the match options, the others from the settings; writing
    // the wrong one would leave the screen on a rule from an earlier case.
    void rule(uint8_t m, uint8_t value) { put_u8(m == 7 || m == 13 ? match_rule : settings_rule, value); }
    int16_t s16(uint32_t a) const { return static_cast<int16_t>(u16(a)); }
    int16_t row() const { return s16(scr::ram::first_row.addr); }
    int16_t page() const { return s16(s39::ram::column_page.addr); }

    support::RoutineStub category_{fn::get_mode_category};
    support::RoutineStub played_{fn::count_set_bytes_8017bebe};
    support::RoutineStub sound_{fn::request_sound_257};
};

// What one standings position's columns hold, from the competition records by the screen's rules.
struct Model {
    int16_t cols[10];
    uint8_t latest, previous;
    int16_t flag;
};

TEST_F(StandingsTable, ColumnArraysFollowTheRecordsInEveryModeRuleAndRound) {
    // A fixed seed makes a failing combination come back on the next run.
    std::mt19937 rng(1609);
    const auto byte = [&rng] { return static_cast<uint8_t>(rng()); };
    // Returns a number that depends on the id asked for, so the user column also shows which entry
    // was looked up and not just that a lookup took place.
    support::RoutineStub find(fn::find_1240_record_by_id, [](uint8_t*, recomp_context* c) { c->r2 = static_cast<uint8_t>(c->r4) % 9; });
    struct Case {
        uint8_t mode;
        int32_t rounds;
        int16_t category;
        uint32_t played;
    };
    std::vector<Case> cases;
    for (uint8_t m : {6, 7, 8, 13}) {
        // These counts cover no rounds, one round with no previous position, the first with both,
        // and the 30 rounds where the category 0 cap begins.
        for (int32_t rounds : {0, 1, 2, 30}) {
            cases.push_back({m, rounds, 0, 0});
        }
        // Outside category 0 there is no cap: 35 rounds read round indexes 34 and 33, at offsets
        // 0xE0 + 102 and 0xE0 + 99 of the 434-byte record.
        cases.push_back({m, 35, 1, 0});
    }
    // With matches already played in the running round, mode 8 reads that round as the latest
    // instead of the one before it.
    for (int32_t rounds : {0, 1, 3}) {
        cases.push_back({8, rounds, 1, 3});
    }
    for (const Case& c : cases) {
        for (uint8_t points_rule : {0, 1, 2}) {
            for (uint8_t large : {0, 1}) {
                SCOPED_TRACE("mode " + std::to_string(c.mode) + " rounds " + std::to_string(c.rounds) + " played " +
                             std::to_string(c.played) + " rule " + std::to_string(points_rule) + " large " + std::to_string(large));
                // The order is drawn from all 100 records without repeats, so entry numbers rarely
                // equal row numbers and a mix-up of the two shows.
                std::vector<uint8_t> perm(100);
                std::iota(perm.begin(), perm.end(), uint8_t{0});
                std::shuffle(perm.begin(), perm.end(), rng);
                for (uint32_t i = 0; i < 48; i++) {
                    put_u8(order + i, perm[i]);
                }
                for (uint32_t e = 0; e < 100; e++) {
                    // Every byte is random, so the signed bytes and the 16-bit subtraction are
                    // tried with extreme values as well as likely ones.
                    for (uint32_t b = 0; b < 434; b++) {
                        put_u8(entries + 434 * e + b, byte());
                    }
                }
                // Fills all the columns with a marker so that rows past the table's length can be
                // shown to stay untouched.
                for (uint32_t a = s39::ram::column_team.addr; a < s39::ram::column_user_team.addr + 96; a++) {
                    put_u8(a, 0xA5);
                }
                // A second marker: the total is written in mode 8 only, and in other modes this
                // value has to survive.
                put_u16(s39::ram::matches_played_total.addr, 0x5A5A);
                mode(c.mode);
                rule(c.mode, points_rule);
                put_u8(header + 1, static_cast<uint8_t>(c.rounds));
                put_u8(header + 0x0A, 8);
                put_u8(header + 0x16, large);
                category_.returns(static_cast<uint32_t>(c.category));
                played_.returns(c.played);
                run(s39::fn::build_standings_rows);

                const bool groups = c.mode == 7 || c.mode == 13;
                // The group modes have 48 rows whatever the large flag says; the others have 32
                // with it and 16 without.
                const uint32_t n = groups ? 48 : large != 0 ? 32 : 16;
                // Round indexes count from zero, so after 3 rounds the latest is 2 and the
                // previous 1. With no rounds the latest is -1, which the reads below turn into
                // position 0.
                int32_t latest = c.rounds - 1, previous = c.rounds - 2;
                if (c.mode == 8 && c.played != 0) {
                    latest = c.rounds, previous = c.rounds - 1;
                } else if (c.category == 0 && c.rounds >= 30) {
                    latest = 29, previous = 28;
                }
                for (uint32_t i = 0; i < 48; i++) {
                    const uint32_t e = entries + 434 * perm[i];
                    const uint8_t wins = u8(e + 0x19A), bonus = u8(e + 0x19B), losses = u8(e + 0x19C), one = u8(e + 0x19D);
                    const uint16_t gf = u16(e + 0x19E), ga = u16(e + 0x1A0);
                    // The group modes drop the bonus column under rule 2, and with it the 2 points
                    // each bonus win would add.
                    const int16_t shown_bonus = groups && points_rule >= 2 ? 0 : bonus;
                    // Wins include the bonus ones, so those come off first; outside mode 6, rules
                    // 0 and 1 also take off the one-point results. With 5 wins, 1 bonus and 2 of
                    // those, mode 8 under rule 0 gives 5 - 1 - 2 = 2, and points 2 + 3 * 2 + 2 * 1
                    // = 10.
                    const int16_t computed = static_cast<int16_t>(points_rule >= 2 || c.mode == 6 ? wins - bonus : wins - bonus - one);
                    const int16_t expect[] = {static_cast<int8_t>(u8(e)),
                                              static_cast<int16_t>(one + 3 * computed + 2 * shown_bonus),
                                              wins,
                                              losses,
                                              one,
                                              static_cast<int16_t>(gf - ga),
                                              static_cast<int16_t>(gf),
                                              static_cast<int16_t>(ga),
                                              computed,
                                              shown_bonus};
                    // Positions are kept three bytes apart per round, starting at 0xE0 in the
                    // record.
                    const uint8_t latest_pos = latest >= 0 ? u8(e + 0xE0 + 3 * static_cast<uint32_t>(latest)) : 0;
                    // The test is on the round count, not on the index: in mode 8 with 1 round and
                    // 3 matches played the previous index is 0, yet the position still has to be
                    // 0.
                    const uint8_t previous_pos = c.rounds >= 2 ? u8(e + 0xE0 + 3 * static_cast<uint32_t>(previous)) : 0;
                    const bool filled = i < n;
                    for (uint32_t col = 0; col < 10; col++) {
                        // The ten checked columns lie one after another, 0x60 bytes each, so a
                        // single index reaches them all.
                        const int16_t got = s16(s39::ram::column_team.addr + 0x60 * col + 2 * i);
                        EXPECT_EQ(got, filled ? expect[col] : int16_t(0xA5A5)) << "column " << col << " entry " << i;
                    }
                    EXPECT_EQ(u8(s39::ram::column_latest_position.addr + i), filled ? latest_pos : 0xA5) << i;
                    EXPECT_EQ(u8(s39::ram::column_previous_position.addr + i), filled ? previous_pos : 0xA5) << i;
                    EXPECT_EQ(s16(s39::ram::column_flag.addr + 2 * i), filled ? static_cast<int8_t>(u8(e + 1)) : int16_t(0xA5A5)) << i;
                    // The user column is filled in mode 8 only, and the lookup is asked with the
                    // entry number from the order, not with the team byte inside the record.
                    const int16_t user = c.mode == 8 && filled ? static_cast<int16_t>(perm[i] % 9) : int16_t(0xA5A5);
                    EXPECT_EQ(s16(s39::ram::column_user_team.addr + 2 * i), user) << i;
                }
                EXPECT_EQ(s16(s39::ram::matches_played_total.addr),
                          c.mode == 8 ? static_cast<int16_t>(c.rounds * 4 + static_cast<int32_t>(c.played)) : int16_t(0x5A5A));
            }
        }
    }
}

// A league of match mode 6 ranks its teams by 3 points a win in the regular periods, 2 a win beyond
// them and 1 a draw (its one-point results) under every points rule; its table shows those points:
// a drawn team one point, never a win's points taken back for its draw.
TEST_F(StandingsTable, ALeaguesPointsAreThreeAWinTwoAWinBeyondTheRegularPeriodsAndOneADrawUnderEveryRule) {
    // The wins field counts the bonus wins too, so a single win beyond the regular periods is wins
    // 1 and bonus 1.
    struct Results {
        const char* name;
        uint8_t wins, bonus, losses, draws;
        int16_t points;
    } const teams[] = {
        {"one draw", 0, 0, 0, 1, 1},
        {"one win", 1, 0, 0, 0, 3},
        {"one win beyond the regular periods", 1, 1, 0, 0, 2},
        {"one loss", 0, 0, 1, 0, 0},
        {"two wins, one beyond, three draws, a loss", 2, 1, 1, 3, 8},
    };
    for (const uint8_t points_rule : {0, 1, 2, 3}) {
        SCOPED_TRACE("points rule " + std::to_string(points_rule));
        for (uint32_t i = 0; i < 16; i++) {
            put_u8(order + i, static_cast<uint8_t>(i));
            // The five results repeat over the 16 rows, so each is checked in at least three
            // places of the table.
            const Results& t = teams[i % std::size(teams)];
            const uint32_t e = entries + 434 * i;
            put_u8(e + 0x19A, t.wins);
            put_u8(e + 0x19B, t.bonus);
            put_u8(e + 0x19C, t.losses);
            put_u8(e + 0x19D, t.draws);
        }
        mode(6);
        rule(6, points_rule);
        put_u8(header + 1, 1);
        put_u8(header + 0x16, 0);
        category_.returns(0u);
        played_.returns(0u);
        run(s39::fn::build_standings_rows);
        for (uint32_t i = 0; i < 16; i++) {
            const Results& t = teams[i % std::size(teams)];
            SCOPED_TRACE(t.name);
            EXPECT_EQ(s16(s39::ram::column_points.addr + 2 * i), t.points);
        }
    }
}

TEST_F(StandingsTable, SetUpOpensAtTheUserGroupAndPicksTheFrame) {
    support::RoutineStub flag(fn::set_front_end_flag_08);
    support::RoutineStub sprite(fn::create_sprite_task);
    support::RoutineStub states(sh::fn::reset_draw_states_0_4);
    support::RoutineStub layer0(sh::fn::setup_screen_layer_0);
    support::RoutineStub layers34(sh::fn::setup_screen_layers_3_4);
    support::RoutineStub layers12(sh::fn::setup_screen_layers_1_2);
    support::RoutineStub entry(fn::begin_screen_entry);
    support::RoutineStub matches(fn::get_round_match_count);
    support::RoutineStub find(fn::find_1240_record_by_id);
    uint8_t user_entry = 0;
    // Only the case's own entry gets a low result, 2, and the rest get 200; that is how the set-up
    // recognises the user's team. The variable is captured by reference so that each case can
    // change it without a new stub.
    support::RoutineStub lookup(fn::lookup_1240_record_by_id, [&user_entry](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<uint8_t>(c->r4) == user_entry ? 2 : 200;
    });
    for (uint32_t i = 0; i < 48; i++) {
        // Row i holds entry i + 10, so entry 16 stands in row 6 and entry 25 in row 15.
        put_u8(order + i, static_cast<uint8_t>(i + 10));
    }
    matches.returns(8);
    struct Case {
        uint8_t mode, legs, user_entry;
        int16_t category;
        int16_t first, limit;
        uint32_t frame;
    };
    // The first row is the start of the user's group of four: row 6 opens at 4 and row 15 at 12.
    // Entry 99 is not in the order and opens at 0, as does entry 26 in mode 13, which stands in
    // row 16, past the 16 rows of that view. Modes 6 and 8 open at the top even though the user's
    // entry is in the table.
    const Case cases[] = {
        {7, 0, 16, 1, 4, 26, s39::ram::standings_frame_groups},  {13, 0, 25, 1, 12, 26, s39::ram::standings_frame_groups},
        {7, 0, 99, 1, 0, 26, s39::ram::standings_frame_groups},  {13, 0, 26, 1, 0, 26, s39::ram::standings_frame_groups},
        {6, 1, 16, 0, 0, 10, s39::ram::standings_frame_two_legs}, {8, 0, 16, 1, 0, 26, s39::ram::standings_frame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " user " + std::to_string(c.user_entry));
        user_entry = c.user_entry;
        mode(c.mode);
        category_.returns(static_cast<uint32_t>(c.category));
        put_u8(header + 1, 3);
        put_u8(header + 0x0A, 16);
        put_u8(header + 0x18, c.legs);
        // Leftover values from an earlier visit, so that a set-up that failed to reset the row and
        // the page would be noticed.
        put_u16(scr::ram::first_row.addr, 7);
        put_u16(s39::ram::column_page.addr, 2);
        run(s39::fn::standings_setup_step, 0u, 0u);
        EXPECT_EQ(row(), c.first);
        EXPECT_EQ(page(), 0);
        EXPECT_EQ(s16(s39::ram::row_limit.addr), c.limit);
        // The header says 3 rounds, and the index of the latest is one less.
        EXPECT_EQ(s16(scr::ram::latest_round_index.addr), 2);
        EXPECT_EQ(u8(sh::ram::screen_layer_flags.addr), 7);
        EXPECT_EQ(sprite.calls().back().arg(0), c.frame);
        // The set-up hands the frame step's guest address to the entry routine; the frame step is
        // not run here.
        EXPECT_EQ(entry.calls().back().arg(0), s39::fn::standings_frame_step.addr.vram);
        EXPECT_EQ(entry.calls().back().arg(1), 40u);
    }
}

TEST_F(StandingsTable, HandlersMoveWithinTheirBoundsAndSoundOnlyOnAMove) {
    // The order matters: a key is used as the index into the handlers array below.
    enum Key { up, down, left, right };
    struct Case {
        uint8_t mode;
        int8_t teams;
        uint8_t points_rule;
        Key key;
        int16_t from, to;
        bool sound;
    };
    // Modes 6 and 8 stop at their bounds, but modes 7 and 13 step by four rows and may go past
    // them: up from 0 gives -4 and down from 28 gives 32, both silent, since the frame step pulls
    // the row back afterwards. In mode 6 the lower bound is the row limit, 26, whatever the team
    // byte says; in mode 8 it is the teams less six, and 0 for six teams or fewer. The last page
    // is 4, or 3 in modes 6 and 13 under rule 2.
    const Case cases[] = {
        {6, 16, 0, up, 0, 0, false},    {6, 16, 0, up, 5, 4, true},     {6, 16, 0, down, 26, 26, false},
        {6, 16, 0, down, 25, 26, true}, {8, 8, 0, down, 1, 2, true},    {8, 8, 0, down, 2, 2, false},
        {8, 8, 0, up, 2, 1, true},      {8, 4, 0, down, 0, 0, false},   {8, 6, 0, down, 0, 0, false},
        {8, 4, 0, up, 1, 0, true},      {7, 48, 0, up, 0, -4, false},   {7, 48, 0, up, 8, 4, true},
        {7, 48, 0, down, 28, 32, false}, {13, 48, 0, down, 24, 28, true}, {13, 48, 0, up, 4, 0, true},
        {6, 16, 0, left, 0, 0, false},  {6, 16, 0, left, 2, 1, true},   {6, 16, 0, right, 4, 4, false},
        {6, 16, 1, right, 3, 4, true},  {6, 16, 2, right, 3, 3, false}, {7, 48, 2, right, 2, 3, true},
        {7, 48, 0, right, 3, 4, true},  {13, 48, 2, right, 3, 3, false},
    };
    const us::routine_id* handlers[] = {&s39::fn::standings_input_up, &s39::fn::standings_input_down, &s39::fn::standings_input_left,
                                        &s39::fn::standings_input_right};
    // Both limits are set here by hand because neither the set-up nor the frame step runs in this
    // test.
    put_u16(s39::ram::row_limit.addr, 26);
    put_u16(s39::ram::group_row_limit.addr, 28);
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " teams " + std::to_string(c.teams) + " key " + std::to_string(c.key) +
                     " from " + std::to_string(c.from));
        mode(c.mode);
        rule(c.mode, c.points_rule);
        put_u8(header + 0x0A, static_cast<uint8_t>(c.teams));
        const bool paging = c.key == left || c.key == right;
        // Left and right change the page, up and down the first row, so only the field the key
        // works on is given a starting value.
        put_u16(paging ? s39::ram::column_page.addr : scr::ram::first_row.addr, static_cast<uint16_t>(c.from));
        const size_t before = sound_.call_count();
        run(*handlers[c.key], 0u, 0u);
        EXPECT_EQ(paging ? page() : row(), c.to);
        // The stub keeps counting over all the cases, so the difference from before the run is
        // what this one key added.
        EXPECT_EQ(sound_.call_count() - before, c.sound ? 1u : 0u);
    }
}

// Adds what the frame step needs on top of the handlers: the handler table, the port of each side
// and stubs for drawing and leaving the screen.
class StandingsTableFrame : public StandingsTable {
protected:
    StandingsTableFrame() {
        // The frame step picks handlers by their place in this table, so the order is fixed:
        // confirm, back, up, down, left, right, none. The entries are the real handlers' guest
        // addresses, so a frame runs them for real.
        const us::routine_id* handlers[] = {&s39::fn::standings_input_confirm, &s39::fn::standings_input_back,
                                            &s39::fn::standings_input_up,      &s39::fn::standings_input_down,
                                            &s39::fn::standings_input_left,    &s39::fn::standings_input_right,
                                            &s39::fn::standings_input_none};
        for (uint32_t i = 0; i < 7; i++) {
            put_u32(s39::ram::standings_handlers.addr + 4 * i, handlers[i]->addr.vram);
        }
        // Side 0 plays on controller 2, side 1 on controller 0.
        put_u8(us::ram::side_ports, 2);
        put_u8(us::ram::side_ports + 1, 0);
    }
    void frame(uint16_t side0, uint16_t side1) {
        // Input records are 28 bytes per controller with the repeating buttons at offset 4, so
        // controller 2 is at 2 * 28 + 4 = 60. Storing by port and not by side checks that the step
        // goes through the side ports.
        put_u16(ram::input_repeat_records.addr + 28 * 2 + 4, side0);
        put_u16(ram::input_repeat_records.addr + 4, side1);
        run(s39::fn::standings_frame_step, 0u, 0u);
    }
    support::RoutineStub scroll_{sh::fn::scroll_screen_layers_3_4};
    support::RoutineStub layers_{sh::fn::update_screen_layers_1_2};
    support::RoutineStub exit_{fn::begin_screen_exit};
    support::RoutineStub confirm_{fn::request_sound_256};
    support::RoutineStub slots_{fn::clear_text_slots};
    support::RoutineStub turns_{fn::update_mode8_side_bytes};
};

TEST_F(StandingsTableFrame, BothSidesHandledSideZeroFirstAndSideZeroAfter) {
    std::vector<std::pair<uint32_t, int8_t>> exits;
    // The side is noted at the moment of the call, because the step sets it back to 0 before it
    // returns and a later read could not tell the two exits apart.
    exit_.does([&exits](uint8_t* rdram, recomp_context* c) {
        exits.emplace_back(static_cast<uint8_t>(c->r4),
                           static_cast<int8_t>(recomp::load_u8(rdram, ram::current_side.addr)));
    });
    mode(6);
    put_u8(header + 0x0A, 16);
    put_u8(sh::ram::screen_layer_flags.addr, 7);
    frame(us_test::pad_a, us_test::pad_b);
    ASSERT_EQ(exits.size(), 2u);
    // Button A on side 0 leaves with 1, button B on side 1 leaves with 0, and the list order shows
    // that side 0 is handled first.
    EXPECT_EQ(exits[0], std::make_pair(1u, int8_t{0}));
    EXPECT_EQ(exits[1], std::make_pair(0u, int8_t{1}));
    EXPECT_EQ(static_cast<int8_t>(u8(ram::current_side.addr)), 0);
    EXPECT_EQ(confirm_.call_count(), 1u);
    EXPECT_EQ(turns_.call_count(), 2u);
    EXPECT_EQ(slots_.call_count(), 2u);
    // The layer flags started at 7 and have to be cleared once the screen is being left.
    EXPECT_EQ(u8(sh::ram::screen_layer_flags.addr), 0);
    EXPECT_EQ(s16(s39::ram::standings_visible_rows.addr), 6);
}

TEST_F(StandingsTableFrame, ModeEightWithAComputerSideReadsOneSide) {
    mode(8);
    put_u8(header + 0x0A, 4);
    // This byte, together with mode 8, makes the step read one side per frame instead of both.
    put_u8(us::ram::side_choice_bytes + 3, 8);
    for (uint8_t turn : {0, 1}) {
        // Turn 0 has side 1 read and turn 1 has side 0 read, and the current side is left on the
        // side that was read.
        put_u8(ram::mode8_side_bytes.addr, turn);
        put_u16(scr::ram::first_row.addr, 1);
        // Side 0 presses up, side 1 B: only the side the turn byte names is read.
        frame(us_test::pad_up, us_test::pad_b);
        EXPECT_EQ(static_cast<int8_t>(u8(ram::current_side.addr)), turn == 0 ? 1 : 0);
        // In the first pass side 0's up is ignored and the row stays 1; in the second it moves the
        // row to 0.
        EXPECT_EQ(row(), turn == 0 ? 1 : 0);
        // The count runs over both passes: the B of the first pass makes the one exit, and the
        // second must not add another.
        EXPECT_EQ(exit_.call_count(), 1u);
    }
    // Four teams need only four rows, fewer than the six of a full table.
    EXPECT_EQ(s16(s39::ram::standings_visible_rows.addr), 4);
}

TEST_F(StandingsTableFrame, GroupViewClampsAfterTheHandlers) {
    struct Case {
        uint8_t mode;
        int16_t category, from;
        uint16_t pad;
        int16_t limit, to;
    };
    // From 28 with a limit of 28, down goes to 32 and is brought back to 28; from 0, up goes to -4
    // and is brought back to 0. Only the last case is a real move, 36 to 40 below the limit of 44.
    const Case cases[] = {{7, 1, 28, us_test::pad_down, 28, 28}, {7, 2, 44, us_test::pad_down, 44, 44},
                          {13, 1, 12, us_test::pad_down, 12, 12}, {13, 1, 0, us_test::pad_up, 12, 0},
                          {7, 2, 36, us_test::pad_down, 44, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " from " + std::to_string(c.from));
        mode(c.mode);
        category_.returns(static_cast<uint32_t>(c.category));
        put_u16(s39::ram::group_row_limit.addr, static_cast<uint16_t>(c.limit));
        put_u16(scr::ram::first_row.addr, static_cast<uint16_t>(c.from));
        const size_t before = sound_.call_count();
        frame(c.pad, 0);
        EXPECT_EQ(row(), c.to);
        // The limit has to come out of the frame as expected for the mode and category: 28 or 44
        // in mode 7 and 12 in mode 13.
        EXPECT_EQ(s16(s39::ram::group_row_limit.addr), c.limit);
        // The shown row is the one from before the handlers, so in the last case it is still 36
        // although the first row is already 40.
        EXPECT_EQ(s16(s39::ram::standings_shown_first_row.addr), c.from);
        // A press that the clamp undoes has to stay silent, since the row does not change on
        // screen.
        EXPECT_EQ(sound_.call_count() - before, c.to != c.from ? 1u : 0u);
        EXPECT_EQ(s16(s39::ram::standings_visible_rows.addr), 4);
    }
}

} // namespace
