// The player ranking screen: the ten rows built from a ranking table (the leading players
// without a value skipped, the count of rows with one), the bad entries, list A's diagnostics,
// the name plates requested in row order, the scroll bounds and sounds, and the input of one or
// both sides.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace s38 = us_test::s38;

// Checks the ranking screen on synthetic tables: entries name a competitor and a member, the
// competitor's record gives team, computer flag and value, and a stubbed squad lookup gives the
// player's source. The fixture numbers all of these from the entry index, so a row shows which
// entry it came from. The tests build rows for list A or B, then follow the plate requests, the
// scroll limits and the dispatch of pad input through a handler table, mostly by comparing logs of
// stubbed calls.
constexpr uint32_t table_a = us::frontend::ram::search_team_b.addr, table_b = us::ram::top_player_lists.addr;
constexpr uint32_t entries = us::ram::competition_team_records.addr;
constexpr uint32_t entry_size = 434;
// Scratch memory for the squad slots the stub hands out: two bytes a slot, 22 slots a competitor.
constexpr uint32_t slots = 0x80331000;
constexpr uint32_t rows_value = ::us::screens::s38::ram::ranking_row_value.addr;
constexpr uint32_t rows_team = ::us::screens::s38::ram::ranking_row_team.addr;
constexpr uint32_t rows_flag = ::us::screens::s38::ram::ranking_row_computer_flag.addr;
constexpr uint32_t rows_source = ::us::screens::s38::ram::ranking_row_source_team.addr;
constexpr uint32_t row_count = ::us::screens::s38::ram::ranking_row_count.addr;
constexpr uint32_t first_row = us::screens::ram::first_row.addr;
// An address picked for the test's own print routine; the list A test places a stub here and
// stores the address where the diagnostic print is looked up.
constexpr uint32_t recorder = 0x80360000;

// Values are left to the tests, which set them with values() before building rows whose contents
// they check.
class PlayerRanking : public us_test::ScreensTest {
protected:
    PlayerRanking() {
        // Entry e of both tables: competitor e, member 1; competitor e has team 40 + e, is a
        // computer team when e is odd, and its member 1's slot holds source team 100 + e.
        for (uint32_t e = 0; e < 20; e++) {
            // Entries are three bytes, of which competitor and member are filled. Both tables get
            // the same content, so the same expectations hold for list A and list B.
            for (const uint32_t t : {table_a, table_b}) {
                put_u8(t + 3 * e, static_cast<uint8_t>(e));
                put_u8(t + 3 * e + 1, 1);
            }
            put_u8(entries + entry_size * e, static_cast<uint8_t>(40 + e));
            put_u8(entries + entry_size * e + 1, static_cast<uint8_t>(e % 2));
            put_u8(slots + 2 * (22 * e + 1), static_cast<uint8_t>(100 + e));
            put_u8(slots + 2 * (22 * e + 1) + 1, static_cast<uint8_t>(e));
        }
        // Answers the lookup with the address of slot 22 * competitor + member. The cast to
        // int32_t sign-extends the address, the form in which a 64-bit MIPS register holds a
        // 32-bit value.
        squad.does([](uint8_t*, recomp_context* c) {
            c->r2 = static_cast<int32_t>(slots + 2 * (22 * static_cast<uint32_t>(c->r4) + static_cast<uint32_t>(c->r5)));
        });
    }
    // Writes the value byte of member 1 for the first v.size() competitors: member statistics are
    // 10 bytes apart, hence 0x0B + 10 * 1. Records beyond the list keep what an earlier call left
    // there.
    void values(const std::vector<int>& v) {
        uint32_t e = 0;
        for (const int x : v) {
            put_u8(entries + entry_size * e + 0x0B + 10, static_cast<uint8_t>(x));
            e++;
        }
    }
    support::RoutineStub squad{fn::get_comp_team_squad_entry};
    support::FatalThrowScope fatal;
};

TEST_F(PlayerRanking, RowsSkipTheLeadingPlayersWithoutAValue) {
    struct rows_case {
        const char* what;
        std::vector<int> values;
        int first_entry, count;
    };
    // The start moves past leading zeros but stops at entry 10, so ten rows still fit in the 20
    // entries. The count reaches to the last row with a value: 7, 0, 4 gives 3, and a lone value
    // at entry 12 with start 10 also gives 3.
    const rows_case cases[] = {
        {"two without a value first", {0, 0, 5, 3, 1, 1, 1, 1, 1, 1, 1, 1}, 2, 10},
        {"zeros in the middle count", {7, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 3},
        {"all ten zero: entries 10-19", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}, 10, 3},
        {"nothing anywhere", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10, 0},
    };
    for (const rows_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears all 20 records first, because a case with 12 values would otherwise keep entries
        // 12 to 19 of the case before it.
        values({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        values(c.values);
        run(s38::fn::build_ranking_rows_b);
        EXPECT_EQ(u8(row_count), c.count);
        EXPECT_EQ(u8(::us::screens::s38::ram::ranking_table_kind.addr), 0);
        EXPECT_EQ(u32(::us::screens::s38::ram::ranking_table_current.addr), table_b);
        // The second half of the table begins ten entries of three bytes further on.
        EXPECT_EQ(u32(::us::screens::s38::ram::ranking_table_other.addr), table_b + 30);
        EXPECT_EQ(u8(::us::screens::s38::ram::ranking_rows_ready.addr), 1);
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 7);
        // All ten rows are filled even where the count is lower. With start 10, row 0 shows entry
        // 10: team 50, flag 0, source team 110, player index 10.
        for (uint32_t i = 0; i < 10; i++) {
            const uint32_t e = static_cast<uint32_t>(c.first_entry) + i;
            EXPECT_EQ(u8(rows_team + i), 40 + e) << i;
            EXPECT_EQ(u8(rows_flag + i), e % 2) << i;
            EXPECT_EQ(u8(rows_source + i), 100 + e) << i;
            EXPECT_EQ(u8(::us::screens::s38::ram::ranking_row_player_index.addr + i), e) << i;
        }
    }
    // Only records 0 to 2 are written; the rest are still zero from the last case. The start is
    // entry 2, so the first row's value is 5.
    values({0, 0, 5});
    run(s38::fn::build_ranking_rows_b);
    EXPECT_EQ(u8(rows_value), 5);
}

TEST_F(PlayerRanking, EntriesPastTheRecordsEndTheProgram) {
    // Entry 4 names competitor 100, far past the 20 the fixture sets up.
    put_u8(table_b + 3 * 4, 100);
    EXPECT_FATAL(run(s38::fn::build_ranking_rows_b), 1, "build_ranking_rows_b");
    // A squad has slots 0 to 21, so member 22 is the first bad one. The message has to name the
    // routine that met the entry.
    put_u8(table_a + 3 * 2 + 1, 22);
    EXPECT_FATAL(run(s38::fn::build_ranking_rows_a), 1, "build_ranking_rows_a");
}

TEST_F(PlayerRanking, ListAHandsItsRowsToTheDiagnosticPrint) {
    std::vector<std::pair<uint32_t, uint32_t>> printed;
    support::RoutineStub print{recomp::fn_addr{recorder}, [&printed](uint8_t*, recomp_context* c) {
                                   printed.push_back({static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5)});
                               }};
    // The build calls its print through this pointer, so storing the address sends the texts to
    // the stub.
    put_u32(us::kernel::ram::debug_message_routine.addr, recorder);
    // Eleven values: entry 0 is skipped, so the rows are entries 1 to 10, and each of them has a
    // value.
    values({0, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    run(s38::fn::build_ranking_rows_a);
    // Two texts per row and pass, the first value, the start entry.
    std::string seen;
    // Collects the calls as low address byte and value, shown only if the count below is wrong.
    for (const auto& [text, value] : printed) {
        seen += std::to_string(text & 0xFF) + ":" + std::to_string(value) + " ";
    }
    // The first pass covers entries 0 to 9 with two calls each (0 to 19), calls 20 and 21 give the
    // first value and the start, and the second pass adds 20, making 42. It must be an assertion
    // that stops the test, as the next lines index into the vector.
    ASSERT_EQ(printed.size(), 2u * 10 + 2 + 2 * 10) << seen;
    EXPECT_EQ(printed[0], std::make_pair(::us::screens::s38::ram::ranking_value_text, 0u));
    EXPECT_EQ(printed[1], std::make_pair(::us::screens::s38::ram::ranking_row_text, 40u));
    EXPECT_EQ(printed[2], std::make_pair(::us::screens::s38::ram::ranking_value_text, 6u));
    EXPECT_EQ(printed[20], std::make_pair(::us::screens::s38::ram::ranking_first_value_text, 6u));
    EXPECT_EQ(printed[21], std::make_pair(::us::screens::s38::ram::ranking_start_text, 1u));
    EXPECT_EQ(u8(::us::screens::s38::ram::ranking_table_kind.addr), 1);
    // The print pointer stays set, so the silence that follows comes from list B itself.
    printed.clear();
    run(s38::fn::build_ranking_rows_b);
    EXPECT_TRUE(printed.empty()) << "list B prints nothing";
}

TEST_F(PlayerRanking, ThePlatesAreRequestedInRowOrder) {
    support::CallLog log;
    // The last number is how many arguments go into the log: "decoder" has none, "reset plates"
    // shows one.
    log.add_all({{us::frontend::shared::fn::reset_squad_plates, "reset plates", 1},
                 {us::frontend::shared::fn::load_decoder_and_init_arena, "decoder", 0},
                 {us::frontend::shared::fn::begin_plate_loading, "begin", 1},
                 {us::frontend::shared::fn::request_plate_image, "plate", 3},
                 {fn::set_next_step, "next", 1}});
    // Fills the two results through the pointers in r6 and r7. The index comes back one higher
    // than it went in, so the plate request shows whether it uses the lookup's results or its
    // inputs.
    log.add_with_args(us::frontend::shared::fn::get_player_plate_source, "source", 2, 0, [this](recomp_context* c) {
        put_u8(static_cast<uint32_t>(c->r6), static_cast<uint8_t>(c->r4));
        put_u8(static_cast<uint32_t>(c->r7), static_cast<uint8_t>(c->r5 + 1));
    });
    values({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    run(s38::fn::ranking_plates_step_b, 0u, 0u);
    std::vector<std::string> expected = {"reset plates(3)", "decoder", "begin(0)"};
    // The lookup and the request alternate row by row, with one 768-byte buffer per row. Row 3
    // gives source(103,3), then plate(103,4) with the buffer at offset 2304.
    for (uint32_t i = 0; i < 10; i++) {
        expected.push_back("source(" + std::to_string(100 + i) + "," + std::to_string(i) + ")");
        expected.push_back(
            "plate(" + std::to_string(100 + i) + "," + std::to_string(i + 1) + "," +
            std::to_string(static_cast<int32_t>(us::frontend::shared::ram::squad_plate_buffers_side0 + 768 * i)) + ")");
    }
    // After the last plate the setup step is scheduled. Addresses are compared as signed numbers,
    // the way the log prints them.
    expected.push_back("next(" + std::to_string(static_cast<int32_t>(s38::fn::ranking_setup_step_b.addr.vram)) + ")");
    EXPECT_EQ(log.take(), expected);
}

TEST_F(PlayerRanking, TheViewScrollsWithinTheRowsWithAValue) {
    support::CallLog sounds;
    sounds.add(fn::request_sound_257, "257");
    struct scroll_case {
        uint8_t count;
        int16_t from;
        bool down;
        int16_t to;
        bool sound;
    };
    // The last allowed first row is the count minus 4, and not below 0: 10 rows stop at 6, 5 rows
    // at 1, 4 or none at 0. The sound is requested only when the view really moves.
    const scroll_case cases[] = {
        {0, 0, true, 0, false}, {4, 0, true, 0, false}, {5, 0, true, 1, true}, {5, 1, true, 1, false},
        {10, 5, true, 6, true}, {10, 6, true, 6, false}, {10, 0, false, 0, false}, {10, 3, false, 2, true},
    };
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.count) << " " << c.from << " " << c.down);
        put_u8(row_count, c.count);
        put_u16(first_row, static_cast<uint16_t>(c.from));
        run(c.down ? s38::fn::ranking_input_down : s38::fn::ranking_input_up, 0u, 0u);
        EXPECT_EQ(static_cast<int16_t>(u16(first_row)), c.to);
        EXPECT_EQ(sounds.take().size(), c.sound ? 1u : 0u);
    }
}

TEST_F(PlayerRanking, OneSideOrBothSidesGiveTheInput) {
    // The frame step finds its handlers through a table in emulated memory, so the test fills in
    // their addresses; the order of the seven slots is part of what it relies on.
    const us::routine_id* table[] = {&s38::fn::ranking_input_confirm, &s38::fn::ranking_input_back,
                                     &s38::fn::ranking_input_up,      &s38::fn::ranking_input_down,
                                     &s38::fn::ranking_input_left,    &s38::fn::ranking_input_right,
                                     &s38::fn::ranking_input_none};
    for (uint32_t i = 0; i < 7; i++) {
        put_u32(::us::screens::s38::ram::ranking_handlers.addr + 4 * i, table[i]->addr.vram);
    }
    support::CallLog log;
    log.add_all({{us::frontend::shared::fn::scroll_screen_layers_3_4, "scroll", 0},
                 {us::frontend::shared::fn::update_screen_layers_1_2, "layers", 0},
                 {fn::begin_screen_exit, "exit", 1},
                 {fn::request_sound_256, "256", 0},
                 {fn::update_mode8_side_bytes, "side done", 0}});
    put_u8(us::ram::side_ports, 0);
    put_u8(0x80130860, 1);
    // Sets the halfword at offset 4 of two input records that lie 28 bytes apart, one per side.
    const auto pads = [this](uint16_t side0, uint16_t side1) {
        put_u16(us::ram::input_repeat_records.addr + 4, side0);
        put_u16(us::ram::input_repeat_records.addr + 28 + 4, side1);
    };
    // Both sides in one frame, side 0 first.
    pads(us_test::pad_a, us_test::pad_b);
    run(s38::fn::ranking_frame_step, 0u, 0u);
    // A confirms with exit(1) and sound 256, B goes back with exit(0) and no sound. The side
    // update follows each side's handler, not the frame as a whole.
    EXPECT_EQ(log.take(), std::vector<std::string>({"scroll", "layers", "exit(1)", "256", "side done", "exit(0)", "side done"}));
    EXPECT_EQ(u8(us::frontend::ram::current_side.addr), 0);
    // Match mode 8 with a side of its own: only the side the mode-8 byte names reads input.
    put_u8(us::kernel::ram::match_mode.addr, 8);
    put_u8(0x8013087C, 8);
    put_u8(us::frontend::ram::mode8_side_bytes.addr, 0);
    run(s38::fn::ranking_frame_step, 0u, 0u);
    // The pads still hold A for side 0 and B for side 1, so the log tells who was read. Byte 0
    // yields only exit(0), the B of side 1, matching the current side 1; byte 1 further down
    // yields side 0's A.
    EXPECT_EQ(log.take(), std::vector<std::string>({"scroll", "layers", "exit(0)", "side done"}));
    EXPECT_EQ(u8(us::frontend::ram::current_side.addr), 1);
    put_u8(us::frontend::ram::mode8_side_bytes.addr, 1);
    run(s38::fn::ranking_frame_step, 0u, 0u);
    EXPECT_EQ(log.take(), std::vector<std::string>({"scroll", "layers", "exit(1)", "256", "side done"}));
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
}

} // namespace
