// The player pick screen's cursor against a reference grid written here, the team cycle, and
// the pick: a refused player, the copy with the team's edited name and the source code, back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace {

namespace s29 = us::screens::s29;
namespace ffn = us::frontend::fn;
using support::RoutineStub;
using Log = std::vector<std::string>;

// Runs the pick screen's routines on emulated memory: a test pokes the cursor and team bytes, runs
// one handler, then reads the bytes back and compares the log of calls. The fixture installs the
// screen's routines and puts logging stubs in place of the sound and exit routines. Since take()
// empties the log, a check sees only what ran since the previous one. The pick test also plants a
// source record and an edited name, then compares the working copy byte by byte.
constexpr uint32_t cursor = ::us::screens::s29::ram::pick_player_cursor.addr, team = ::us::screens::s29::ram::pick_team.addr;

class PlayerPick : public us_test::GameTest {
protected:
    PlayerPick() { us::install_routines(us::section_routines(s29::section)); }
    Log take() { return std::exchange(log, {}); }
    // Declared before the stubs, whose handlers push into it; members are destroyed in reverse
    // order, so the log outlives them.
    Log log;
    RoutineStub s256{ffn::request_sound_256, [this](uint8_t*, recomp_context*) { log.push_back("256"); }};
    RoutineStub s257{ffn::request_sound_257, [this](uint8_t*, recomp_context*) { log.push_back("257"); }};
    RoutineStub s337{ffn::request_sound_337, [this](uint8_t*, recomp_context*) { log.push_back("337"); }};
    // The general sound routine logs the number in r4, so a request for sound 258 appears as
    // "258", beside the fixed texts of the three stubs above.
    RoutineStub sound{us::sound::fn::request_sound, [this](uint8_t*, recomp_context* ctx) {
                          log.push_back(std::to_string(static_cast<uint32_t>(ctx->r4)));
                      }};
    RoutineStub exit{us::engine::fn::begin_screen_exit, [this](uint8_t*, recomp_context* ctx) {
                         log.push_back("exit " + std::to_string(static_cast<uint8_t>(ctx->r4)));
                     }};
};

TEST_F(PlayerPick, CursorWrapsOverTheCellsThatExist) {
    // The grid as the screen shows it, cell = column x 6 + row; '.' has no cell.
    //   col: 0  1  2  3
    //   row0 0  6 12 18
    //   row1 1  7 13 19
    //   row2 2  8 14 20
    //   row3 3  9 15 21
    //   row4 4 10 16  .
    //   row5 5 11 17  .
    const int grid[6][4] = {{0, 6, 12, 18}, {1, 7, 13, 19}, {2, 8, 14, 20}, {3, 9, 15, 21}, {4, 10, 16, -1}, {5, 11, 17, -1}};
    const auto cell_at = [&](int row, int column) { return grid[row][column]; };
    const us::routine_id* handlers[4] = {&s29::fn::player_pick_up, &s29::fn::player_pick_down, &s29::fn::player_pick_left,
                                         &s29::fn::player_pick_right};
    for (int row = 0; row < 6; row++) {
        for (int column = 0; column < 4; column++) {
            const int c = cell_at(row, column);
            // The two empty cells of column 3 are no starting points; the sizes below keep them
            // from being targets either.
            if (c < 0)
                continue;
            // Wrapping uses the length of the current column or row: column 3 ends after row 3,
            // and rows 4 and 5 end after column 2.
            const int height = column == 3 ? 4 : 6;
            const int width = row >= 4 ? 3 : 4;
            // Same order as the handlers: up, down, left, right. From cell 18 (row 0, column 3) up
            // gives row (0 + 4 - 1) % 4 = 3, cell 21, and right gives column 0, cell 0. From cell
            // 4 left gives column (0 + 3 - 1) % 3 = 2, cell 16.
            const int want[4] = {cell_at((row + height - 1) % height, column), cell_at((row + 1) % height, column),
                                 cell_at(row, (column + width - 1) % width), cell_at(row, (column + 1) % width)};
            for (int d = 0; d < 4; d++) {
                SCOPED_TRACE(testing::Message() << "cell " << c << " direction " << d);
                put_u8(cursor, static_cast<uint8_t>(c));
                run(*handlers[d]);
                EXPECT_EQ(u8(cursor), want[d]);
                EXPECT_EQ(take(), Log{"257"});
            }
        }
    }
}

TEST_F(PlayerPick, TeamsCycleOverTheFirstHundred) {
    struct Case {
        uint8_t from;
        bool next;
        uint8_t to;
    } cases[] = {{0, false, 99}, {99, true, 0}, {50, true, 51}, {50, false, 49}};
    for (const Case& c : cases) {
        put_u8(team, c.from);
        run(c.next ? s29::fn::player_pick_next_team : s29::fn::player_pick_prev_team);
        EXPECT_EQ(u8(team), c.to);
        EXPECT_EQ(take(), Log{"258"});
    }
}

TEST_F(PlayerPick, PickCopiesThePlayerWithHisEditedNameAndSource) {
    // The working copy of the record lies at work; the pick also sets a byte 0x17 before it,
    // checked below.
    constexpr uint32_t database = ::us::ram::player_database.addr, work = us::ram::player23_data;
    std::vector<std::string> asked;
    uint32_t listed = 255;
    // Stands in for the list search: it notes the value searched for and returns the current
    // case's listed, captured by reference. 255 means not found; 2 selects the third block of
    // edited names.
    RoutineStub names{us::engine::fn::find_byte_in_list_800d1380, [&](uint8_t*, recomp_context* ctx) {
                          asked.push_back(std::to_string(static_cast<uint32_t>(ctx->r4)));
                          recomp::write_result(ctx, listed);
                      }};
    // Records are 56 bytes, 22 to a team: player 13 of team 7 is record 7 * 22 + 13 = 167, at
    // offset 9352.
    const auto player_at = [&](uint32_t t, uint32_t p) { return database + 56 * (t * 22 + p); };
    // Distinct nonzero bytes make a shifted or partial copy show up against the zeroed target.
    for (uint32_t i = 0; i < 56; i++)
        put_u8(player_at(7, 13) + i, static_cast<uint8_t>(i + 1));
    put_u8(player_at(7, 13) + 0x34, 7);
    // One team's names take 22 * 8 = 176 bytes, so this writes "ABCDEFGH" for player 13 in block
    // 2.
    for (uint32_t i = 0; i < 8; i++)
        put_u8(us::ram::edited_name_table + 176 * 2 + 8 * 13 + i, static_cast<uint8_t>('A' + i));
    struct Case {
        uint32_t listed;
        uint8_t team_byte;
        Log log;
    } cases[] = {{255, 7, {"256", "exit 0"}}, {2, 7, {"256", "exit 0"}}, {255, 106, {"337"}}, {255, 108, {"337"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.listed << " " << int(c.team_byte));
        for (uint32_t i = 0; i < 56; i++)
            put_u8(work + i, 0);
        put_u8(work - 0x18 + 1, 0);
        put_u8(player_at(7, 13) + 0x34, c.team_byte);
        put_u8(team, 7);
        put_u8(cursor, 13);
        listed = c.listed;
        asked.clear();
        run(s29::fn::player_pick_on_a);
        EXPECT_EQ(take(), c.log);
        // A log of one entry marks a refusal: sound 337, no exit, and no search for an edited
        // name.
        if (c.log.size() == 1) {
            EXPECT_EQ(u8(work + 0x00), 0) << "a refused player is not copied";
            EXPECT_TRUE(asked.empty());
            continue;
        }
        EXPECT_EQ(asked, (std::vector<std::string>{"7"}));
        EXPECT_EQ(u8(work - 0x18 + 1), 254);
        EXPECT_EQ(u8(us::screens::ram::picked_team_id.addr), 7);
        // The halfword at 0x0A is replaced by the source code, (167 + 1) * 64 = 10752, so the loop
        // below skips its two bytes.
        EXPECT_EQ(u16(work + 0x0A), ((7u * 22 + 13) + 1) * 64);
        for (uint32_t i = 0; i < 56; i++) {
            if (i == 0x0A || i == 0x0B)
                continue;
            // Bytes 0x18 to 0x1F come from the edited name when the team is listed; byte 0x34
            // holds the 7 set for the case, and the rest keep the i + 1 pattern.
            const uint8_t want = c.listed != 255 && i >= 0x18 && i < 0x20 ? static_cast<uint8_t>('A' + i - 0x18)
                                 : i == 0x34                            ? 7
                                                                        : static_cast<uint8_t>(i + 1);
            EXPECT_EQ(u8(work + i), want) << "byte " << i;
        }
    }
    run(s29::fn::player_pick_on_b);
    EXPECT_EQ(take(), Log{"exit 1"});
}

} // namespace
