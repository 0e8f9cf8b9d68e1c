// The progress screen's result grid against a model of the rule: random leagues of 4, 6 and 8
// teams with one or two rows a team, played and unplayed matches and ties decided by the second
// score, for every last matchday from -1; the group and bracket views of the tournament over
// synthetic pairings and bracket orders; a block start out of range; and pairs that name teams
// outside the grid or missing from the bracket, which leave the grid's neighbours as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "progress_test.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

using us_test::grid_model;
namespace fn = us_test::fn;
namespace s42 = us::screens::s42;
namespace ram = us_test::ram;

// These are the codes the routines store in a grid cell, seen from the team that owns the row. A
// cell with no result holds -1.
constexpr int16_t won = 1, lost = 2, drawn = 3;
// Swaps won and lost for the other team's cell of the same match. A draw stays a draw.
int16_t opposite(int16_t v) { return v == won ? lost : v == lost ? won : drawn; }

// The default -1 stands for a grid the routine has cleared completely. The cup tests pass the
// stale fill value instead, because that routine resets only part of the grid.
grid_model empty_model(int16_t v = -1) {
    grid_model g{};
    for (auto& row : g) {
        row.fill(v);
    }
    return g;
}
// Drops a mark whose row or column is outside the 16 by 8 grid. Each cell is checked by itself, so
// one half of a match can be marked while the other is dropped.
void model_mark(grid_model& g, int32_t row, int32_t column, int16_t v) {
    if (row >= 0 && row < 16 && column >= 0 && column < 8) {
        g[static_cast<size_t>(row)][static_cast<size_t>(column)] = v;
    }
}

// The fixture replaces both pairing routines with stubs that hand out the lists in days_. A test
// fills days_ and the team scores, runs a grid routine and compares the whole grid with its model.
class ResultGrid : public us_test::ProgressTest {
protected:
    ResultGrid() {
        // The stub takes the day from r4, the first argument register, and reads days_ at call
        // time, so lists assigned after construction are seen. A day without a list, -1 included,
        // makes at() throw rather than pass as an empty day.
        league_pairs_.does([this](uint8_t*, recomp_context* c) { pairs(days_.at(static_cast<size_t>(static_cast<int32_t>(c->r4)))); });
        cup_pairs_.does([this](uint8_t*, recomp_context* c) { pairs(days_.at(static_cast<size_t>(static_cast<int32_t>(c->r4)))); });
    }
    // The bytes after the grid up to the end of the work area.
    std::vector<uint8_t> neighbours() const { return bytes(::us::screens::s42::ram::emblem_x_offset.addr, 0x802B95A0 - ::us::screens::s42::ram::emblem_x_offset.addr); }

    // The seed is fixed and every test gets a new fixture, so a test draws the same data on each
    // run with the same standard library, whichever tests ran before it.
    std::mt19937 rng_{184};
    // One list per matchday, read as consecutive pairs: entries 2m and 2m + 1 are the home and
    // away team of match m.
    std::vector<std::vector<int8_t>> days_;
    // The stubs are declared after days_, so they are destroyed before the lists they read.
    support::RoutineStub league_pairs_{fn::build_round_pairings};
    support::RoutineStub cup_pairs_{fn::call_func_801F551C_on_130a6e};
};

TEST_F(ResultGrid, LeagueTablesMatchTheModelForEveryLastMatchday) {
    constexpr int days = 14;
    for (const int8_t teams : {int8_t{4}, int8_t{6}, int8_t{8}}) {
        for (const uint8_t flag : {uint8_t{0}, uint8_t{1}}) {
            SCOPED_TRACE(testing::Message() << int(teams) << " teams, two rows " << int(flag));
            header(6, teams, flag);
            days_.assign(days, {});
            std::vector<int8_t> order(static_cast<size_t>(teams));
            std::iota(order.begin(), order.end(), int8_t{0});
            for (int day = 0; day < days; day++) {
                // Pairings are random, not a real fixture list, so the same two teams can meet
                // again. A later played match then overwrites the cell, while a later unplayed one
                // leaves the earlier result standing.
                std::shuffle(order.begin(), order.end(), rng_);
                days_[static_cast<size_t>(day)] = order;
                for (int t = 0; t < teams; t++) {
                    // A quarter of the matches unplayed; ties frequent, often decided by the second score.
                    const bool played = std::uniform_int_distribution<int>(0, 3)(rng_) != 0;
                    // The first score is drawn for each team separately, and a -1 on one side is
                    // enough for the model to treat the match as unplayed.
                    result(t, day, played ? static_cast<int8_t>(std::uniform_int_distribution<int>(0, 2)(rng_)) : int8_t{-1},
                           static_cast<int8_t>(std::uniform_int_distribution<int>(0, 2)(rng_)));
                }
            }
            // With two rows a team, team 3 has row 6 for home matches and row 7 for away matches.
            // With one row, both kinds share row 3 and the offset is 0.
            const int rows_per_team = flag + 1;
            const int away_offset = rows_per_team == 1 ? 0 : 1;
            // The argument is the index of the last matchday to include, so -1 includes none and
            // must give a grid of -1 only.
            for (int last = -1; last < days; last++) {
                // A stale pattern that is no result code shows up any cell the routine fails to
                // reset, including the rows and columns beyond a league of 4 or 6 teams.
                fill_grid(0x1234);
                run(s42::fn::build_league_result_grid, last);
                grid_model model = empty_model();
                for (int day = 0; day <= last; day++) {
                    const std::vector<int8_t>& list = days_[static_cast<size_t>(day)];
                    for (int m = 0; m < teams / 2; m++) {
                        const int h = list[static_cast<size_t>(2 * m)], a = list[static_cast<size_t>(2 * m + 1)];
                        // A matchday takes three bytes in the team record: the first score at 0xE1
                        // + 3 * day and the second right after it. Day 2 is thus read at 0xE7 and
                        // 0xE8. The signed cast turns the stored 0xFF back into -1.
                        const int8_t gh = static_cast<int8_t>(u8(team(h) + 0xE1 + 3 * day));
                        const int8_t ga = static_cast<int8_t>(u8(team(a) + 0xE1 + 3 * day));
                        if (gh == -1 || ga == -1) {
                            continue;
                        }
                        const int8_t sh = static_cast<int8_t>(u8(team(h) + 0xE2 + 3 * day));
                        const int8_t sa = static_cast<int8_t>(u8(team(a) + 0xE2 + 3 * day));
                        // The second score counts only when the first is level: 1-1 with second
                        // scores 2-0 is a home win, and 1-1 with 2-2 is a draw.
                        const int16_t home = gh != ga ? (gh > ga ? won : lost) : sh != sa ? (sh > sa ? won : lost) : drawn;
                        model_mark(model, h * rows_per_team, a, home);
                        // With two rows a team, a match of team 1 at home to team 3 marks row 2,
                        // column 3 and, reversed, row 7, column 1.
                        model_mark(model, a * rows_per_team + away_offset, h, opposite(home));
                    }
                }
                EXPECT_EQ(grid(), model) << "last matchday " << last;
            }
        }
    }
}

TEST_F(ResultGrid, PairsOutsideTheGridWriteNothingBesideIt) {
    header(8, 8, 1);
    // Scores go to twelve teams although the league has eight, so the pairs with teams 8 and 9
    // count as played and only the bounds can keep them out.
    for (int t = 0; t < 12; t++) {
        result(t, 0, static_cast<int8_t>(t % 3), 0);
    }
    // Teams 8 and 9 would take rows 16-19; a bye (-1) names no row or column.
    days_ = {{0, 1, 8, 2, 3, 9, -1, 4}};
    fill_rdram(::us::screens::s42::ram::emblem_x_offset.addr, 0xA5, 0x802B95A0 - ::us::screens::s42::ram::emblem_x_offset.addr);
    const std::vector<uint8_t> before = neighbours();
    run(s42::fn::build_league_result_grid, 0);
    // 0 lost to 1 (0-1): row 0 and team 1's away row 3. Team 8's home row would be 16 and team 2's
    // away cell column 8, team 9's rows 18-19 and team 3's column 9: none is written.
    grid_model model = empty_model();
    model[0][1] = lost;
    model[3][0] = won;
    EXPECT_EQ(grid(), model);
    EXPECT_EQ(neighbours(), before);
    // One row a team: team 9's row 9 lies in the grid, its column does not; each cell stands on
    // its own.
    header(8, 8, 0);
    // The same meeting is listed both ways round, and the bye once on each side. With cells laid
    // out row after row, column 9 of row 3 would be cell 33, which is row 4, column 1, so the grid
    // comparison itself catches a column that spills over.
    days_ = {{3, 9, 9, 3, -1, 4, 4, -1}};
    result(3, 0, 2, 0);
    result(9, 0, 1, 0);
    run(s42::fn::build_league_result_grid, 0);
    model = empty_model();
    model[9][3] = lost; // both pairs: 9 lost 1-2 to 3, as the away side and as the home side
    EXPECT_EQ(grid(), model);
    EXPECT_EQ(neighbours(), before);
}

TEST_F(ResultGrid, GroupBlocksMatchTheModel) {
    header(7, 48, 1);
    category = 2;
    constexpr int days = 3;
    days_.assign(days, {});
    for (int day = 0; day < days; day++) {
        std::vector<int8_t> list;
        for (int block = 0; block < 13; block++) {
            std::vector<int8_t> four = {static_cast<int8_t>(4 * block), static_cast<int8_t>(4 * block + 1),
                                        static_cast<int8_t>(4 * block + 2), static_cast<int8_t>(4 * block + 3)};
            // The shuffle stays inside a block, so entries s to s + 3 always hold teams s to s +
            // 3, and subtracting s gives 0 to 3.
            std::shuffle(four.begin(), four.end(), rng_);
            list.insert(list.end(), four.begin(), four.end());
        }
        days_[static_cast<size_t>(day)] = list;
        for (int t = 0; t < 52; t++) {
            result(t, day, static_cast<int8_t>(std::uniform_int_distribution<int>(0, 2)(rng_)), 5);
        }
    }
    for (int s = 0; s < 48; s += 4) {
        // Here the argument is a number of matchdays, not the last index as in the league: 0 marks
        // nothing and 3 covers days 0 to 2.
        for (int matchdays = 0; matchdays <= days; matchdays++) {
            fill_grid(0x0777);
            run(s42::fn::build_cup_result_grid, matchdays, s);
            grid_model model = empty_model(0x0777);
            // The cup routine resets only rows 0 to 7 and columns 0 to 3, two rows and one column
            // for each of four teams. The other cells must keep the fill value.
            for (int row = 0; row < 8; row++) {
                for (int column = 0; column < 4; column++) {
                    model[static_cast<size_t>(row)][static_cast<size_t>(column)] = -1;
                }
            }
            for (int day = 0; day < matchdays; day++) {
                for (int j = 0; j < 2; j++) {
                    const int h = days_[static_cast<size_t>(day)][static_cast<size_t>(s + 2 * j)];
                    const int a = days_[static_cast<size_t>(day)][static_cast<size_t>(s + 2 * j + 1)];
                    const int8_t gh = static_cast<int8_t>(u8(team(h) + 0xE1 + 3 * day));
                    const int8_t ga = static_cast<int8_t>(u8(team(a) + 0xE1 + 3 * day));
                    const int16_t home = gh > ga ? won : gh < ga ? lost : drawn; // the second scores do not count here
                    // In block 8, team 10 at home to team 9 marks row 4, column 1, and the away
                    // side marks row 3, column 2.
                    model_mark(model, 2 * (h - s), a - s, home);
                    model_mark(model, 2 * (a - s) + 1, h - s, opposite(home));
                }
            }
            EXPECT_EQ(grid(), model) << "block " << s << ", " << matchdays << " matchdays";
        }
    }
}

TEST_F(ResultGrid, BracketBlocksMatchTheModelAndSkipTeamsOutsideTheBracket) {
    for (const uint8_t mode : {uint8_t{7}, uint8_t{13}}) {
        SCOPED_TRACE(int(mode));
        header(mode, 32, 1);
        category = 1;
        // This is the number of block starts the routine accepts: mode 13 stops at 16, although
        // the bracket list still has 32 positions.
        const int limit = mode == 13 ? 16 : 32;
        std::vector<int8_t> bracket(32);
        std::iota(bracket.begin(), bracket.end(), int8_t{0});
        std::shuffle(bracket.begin(), bracket.end(), rng_);
        bracket[5] = -1; // an empty position
        for (size_t i = 0; i < bracket.size(); i++) {
            put_u8(us_test::bracket_list + static_cast<uint32_t>(i), static_cast<uint8_t>(bracket[i]));
        }
        // Team 60 stands past the 32 positions; team 33 nowhere.
        put_u8(us_test::bracket_list + 40, 60);
        constexpr int days = 2;
        days_.assign(days, {});
        for (int day = 0; day < days; day++) {
            std::vector<int8_t> list(64);
            for (int i = 0; i < 64; i++) {
                // Mostly the teams of positions i-2..i+5; now and then one outside the bracket.
                const int pick = std::uniform_int_distribution<int>(0, 11)(rng_);
                // Picks 2 to 11 take positions i to i + 9, held at 31. Some teams therefore lie
                // beyond the block's four reset columns, and a team can even meet itself, which
                // counts as a draw.
                list[static_cast<size_t>(i)] = pick == 0    ? int8_t{60}
                                               : pick == 1 ? int8_t{33}
                                                           : bracket[static_cast<size_t>(std::clamp(i - 2 + pick, 0, 31))];
                // Position 5 is empty, so a pick there would give -1. It is replaced by the team
                // at position 0, which lies before every start above 0 and then gives a negative
                // row or column that is dropped.
                if (list[static_cast<size_t>(i)] == -1) {
                    list[static_cast<size_t>(i)] = bracket[0];
                }
            }
            days_[static_cast<size_t>(day)] = list;
            for (int t = 0; t < 64; t++) {
                result(t, day, static_cast<int8_t>(std::uniform_int_distribution<int>(0, 2)(rng_)), 0);
            }
        }
        // Returns -1 for a team missing from the bracket. The t < 0 test keeps -1 from matching
        // the empty position.
        const auto position = [&bracket](int t) {
            const auto it = std::find(bracket.begin(), bracket.end(), t);
            return it == bracket.end() || t < 0 ? -1 : static_cast<int>(it - bracket.begin());
        };
        const std::vector<uint8_t> before = neighbours();
        for (int s = 0; s < limit; s++) {
            fill_grid(0x0777);
            run(s42::fn::build_cup_result_grid, days, s);
            grid_model model = empty_model(0x0777);
            for (int row = 0; row < 8; row++) {
                for (int column = 0; column < 4; column++) {
                    model[static_cast<size_t>(row)][static_cast<size_t>(column)] = -1;
                }
            }
            for (int day = 0; day < days; day++) {
                for (int j = 0; j < 2; j++) {
                    const int h = days_[static_cast<size_t>(day)][static_cast<size_t>(s + 2 * j)];
                    const int a = days_[static_cast<size_t>(day)][static_cast<size_t>(s + 2 * j + 1)];
                    // One team missing from the bracket drops the whole match, both cells
                    // included.
                    if (position(h) < 0 || position(a) < 0) {
                        continue;
                    }
                    const int8_t gh = static_cast<int8_t>(u8(team(h) + 0xE1 + 3 * day));
                    const int8_t ga = static_cast<int8_t>(u8(team(a) + 0xE1 + 3 * day));
                    const int16_t home = gh > ga ? won : gh < ga ? lost : drawn;
                    // Bracket teams have one row each, placed by position rather than team number.
                    // With s = 4 and teams at positions 6 and 9, the cells are row 2, column 5 and
                    // row 5, column 2; column 5 was not reset but is still written.
                    model_mark(model, position(h) - s, position(a) - s, home);
                    model_mark(model, position(a) - s, position(h) - s, opposite(home));
                }
            }
            EXPECT_EQ(grid(), model) << "block " << s;
        }
        EXPECT_EQ(neighbours(), before);
    }
}

TEST_F(ResultGrid, ABlockStartOutOfRangeLeavesTheGridUntouched) {
    struct Case {
        uint8_t mode;
        int32_t category;
        int16_t start;
    };
    // The upper cases are the first starts refused: 48 for the groups, 16 for mode 13 and 32 for
    // the mode 7 bracket. The others are negative.
    for (const Case c : {Case{7, 2, -4}, Case{7, 2, 48}, Case{13, 0, 16}, Case{7, 0, 32}, Case{13, 2, -1}}) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << "/" << c.category << " start " << c.start);
        header(c.mode, 32, 1);
        category = c.category;
        fill_grid(0x0333);
        run(s42::fn::build_cup_result_grid, 3, c.start);
        // A refused start returns before the reset to -1, so the old contents stay, and the
        // pairing routine is never called.
        EXPECT_EQ(grid(), empty_model(0x0333));
        EXPECT_EQ(cup_pairs_.call_count(), 0u);
    }
}

TEST_F(ResultGrid, TheBracketSearchCoversTheThirtyTwoPositionsOnly) {
    for (uint32_t i = 0; i < 64; i++) {
        // The 90s begin right after the last position, so a search running too far would answer 32
        // for team 90, or 40 for team 70, instead of 0.
        put_u8(us_test::bracket_list + i, static_cast<uint8_t>(i < 32 ? 31 - i : 90));
    }
    put_u8(us_test::bracket_list + 40, 70);
    struct Case {
        int16_t team;
        uint32_t position;
    };
    // Team 31 at position 0, team 0 at 31; 70 and 90 lie only past the list: not found, 0.
    for (const Case c : {Case{31, 0}, Case{0, 31}, Case{17, 14}, Case{70, 0}, Case{90, 0}, Case{-1, 0}}) {
        EXPECT_EQ(run(s42::fn::find_bracket_position, c.team), c.position) << c.team;
    }
    // The byte 0xFF is compared as signed -1, so the query that gave 0 above now finds position 9.
    put_u8(us_test::bracket_list + 9, 0xFF);
    EXPECT_EQ(run(s42::fn::find_bracket_position, int16_t{-1}), 9u) << "an empty position answers -1";
}

} // namespace
