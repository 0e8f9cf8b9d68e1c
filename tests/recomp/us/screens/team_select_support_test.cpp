// The team selection's support routines and entry tables: every team-list index reached once by
// (category, item) with the category sizes, the neighbour on the category grid, the team change
// over previewing, quiet and the kit guard, the recorded marker and arrow positions by tag and
// set, the confirm watchers, the one-pad tests; the team entry tables byte for byte (entries
// 9-11 untouched), the custom and pak entries by ready sides, and the sixteen unlock cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace s41 = us::screens::s41;

constexpr uint32_t team_list = ::us::frontend::shared::ram::team_id_list;
// Two free spots in emulated memory. The tests pass the sprite address, and the fixture's
// constructor links the motion block to it.
constexpr uint32_t sprite = 0x80301000, motion = 0x80301100;
constexpr uint32_t confirmed = ::us::screens::s41::ram::side_confirmed.addr, previewing = ::us::screens::s41::ram::side_previewing.addr;
constexpr uint32_t shared_pad = us::ram::single_side_control.addr;

// The categories' first list indices and sizes as the screen's table gives them.
constexpr uint8_t first_index[11] = {0, 14, 24, 37, 51, 61, 69, 79, 86, 96, 100};
// Each first index is the one before it plus that category's size, so the eleven ranges cover 0 to
// 105 without a gap. Category 3 starts at 24 + 13 = 37, and the last range ends at 100 + 6 = 106,
// the list length the loops below use. A change to one table needs the matching change in the
// other.
constexpr uint8_t teams_in[11] = {14, 10, 13, 14, 10, 8, 10, 7, 10, 4, 6};

class TeamSelectSupport : public us_test::GroupSTest {
protected:
    // The marker routine is handed the sprite alone and finds its tag at motion + 0x20, so this
    // pointer has to be in place before it runs.
    TeamSelectSupport() { put_u32(sprite + 0x38, motion); }
    // Runs the team change with its first two arguments zero. The tests here pass m = 0, so the
    // item stored for the category stays put and the resulting index depends on memory the test
    // has just written.
    void team_change(uint8_t side, int8_t m, uint32_t quiet) {
        run(s41::fn::set_team_from_category, 0u, 0u, int32_t{side}, int32_t{m}, quiet);
    }
    // Stands in for the kit update for the fixture's whole life, so its call count adds up over a
    // test and has to be compared with an earlier reading.
    support::RoutineStub kit_{s41::fn::update_side_kit};
};

TEST_F(TeamSelectSupport, EveryListIndexIsReachedOnceByCategoryAndItem) {
    for (uint32_t i = 0; i < 106; i++) {
        // The ids run from 250 down to 145, so they fit a byte, are all different and do not equal
        // their own index. A lookup that returned the index in place of the list's entry would
        // therefore fail.
        put_u8(team_list + i, static_cast<uint8_t>(250 - i));
    }
    for (uint8_t side : {0, 1}) {
        // A multiset keeps duplicates, so the comparison at the end fails for an index reached
        // twice as well as for one left out.
        std::multiset<int> reached;
        for (uint8_t c = 0; c < 11; c++) {
            put_u8(::us::screens::s41::ram::side_category.addr + side, c);
            EXPECT_EQ(run<int32_t>(s41::fn::category_first_index, int32_t{side}), first_index[c]);
            for (uint8_t item = 0; item < teams_in[c]; item++) {
                SCOPED_TRACE(testing::Message() << "side " << int(side) << " category " << int(c) << " item " << int(item));
                // The chosen items are kept per side in rows of 11 bytes, one byte a category.
                // Side 1's item for category 3 is at offset 11 + 3 = 14.
                put_u8(::us::screens::s41::ram::category_items.addr + 11 * side + c, item);
                // No category has 16 teams, so finding the right size afterwards proves that the
                // team change wrote it.
                put_u8(::us::screens::s41::ram::category_size.addr + side, 16);
                // The quiet argument is 1, which keeps the kit update out of this test.
                team_change(side, 0, 1);
                const uint8_t index = u8(::us::screens::s41::ram::team_list_index.addr + side);
                reached.insert(index);
                EXPECT_EQ(u8(::us::screens::s41::ram::category_size.addr + side), teams_in[c]);
                // The id is looked up through the index the team change has just stored, so the
                // order of the two calls matters. Category 3 with item 2 gives index 37 + 2 = 39
                // and id 250 - 39 = 211.
                EXPECT_EQ(run<int32_t>(s41::fn::team_id_of_side, int32_t{side}), 250 - index);
            }
        }
        std::multiset<int> all;
        for (int i = 0; i < 106; i++) {
            all.insert(i);
        }
        EXPECT_EQ(reached, all) << "side " << int(side);
    }
}

TEST_F(TeamSelectSupport, TheNeighbourOnTheCategoryGridAndACategoryTheScreenLacks) {
    support::CallLog log;
    // The cursor move is replaced by a log entry of its first three arguments and a result of 9, a
    // value that differs from the stored item 4. The result thus tells whether the routine
    // returned the move's answer or the current item.
    log.add_with_args(fn::move_menu_cursor_silent, "move", 3, 9);
    for (uint32_t c = 0; c < 11; c++) {
        // The grid pointers lie 0x40 apart, so the logged address shows which category's grid was
        // used.
        put_u32(::us::screens::s41::ram::category_grids.addr + 4 * c, 0x80310000 + 0x40 * c);
    }
    // Side 1's category byte. With 6 here, the grid at 0x80310000 + 0x180 and the item at offset
    // 11 + 6 are the ones that must be read.
    put_u8(0x802B1131, 6);
    put_u8(::us::screens::s41::ram::category_items.addr + 11 + 6, 4);
    // A decoy: a routine that overlooked the category and took the row's first item would start
    // from 2, not 4.
    put_u8(::us::screens::s41::ram::category_items.addr + 11 + 0, 2);
    struct Case {
        int8_t m;
        int result;
        std::vector<std::string> log;
    };
    // The log prints arguments as signed decimals, so an address above 0x7FFFFFFF has to be turned
    // negative in the same way before the strings can match.
    const std::string grid = std::to_string(int32_t(0x80310000 + 0x40 * 6));
    // A step of -1 becomes direction 2 and a step of 1 becomes direction 3. The steps 0 and 5 are
    // no directions, so no move is asked for and the current item 4 comes back.
    const Case cases[] = {{-1, 9, {"move(4," + grid + ",2)"}}, {1, 9, {"move(4," + grid + ",3)"}}, {0, 4, {}}, {5, 4, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.m));
        EXPECT_EQ(run<int32_t>(s41::fn::category_neighbour, 1, int32_t{c.m}), c.result);
        EXPECT_EQ(log.take(), c.log);
    }
    support::FatalThrowScope fatal;
    // Categories run from 0 to 10, so 11 is the first value past the tables. The 0xFF below is out
    // of range whether the byte is read as signed or unsigned.
    put_u8(::us::screens::s41::ram::side_category.addr, 11);
    EXPECT_FATAL(run(s41::fn::category_first_index, 0), 1, "category_first_index");
    put_u8(::us::screens::s41::ram::side_category.addr, 0xFF);
    EXPECT_FATAL(run(s41::fn::func_802A81A4_ovl_456470, 0), 1, "func_802A81A4_ovl_456470");
}

// Tries the eight combinations of three conditions with three reload states on both sides, 48
// cases in all, since the effects of a team change depend on different conditions.
TEST_F(TeamSelectSupport, TeamChangeOverPreviewingQuietAndTheKitGuard) {
    for (uint8_t side : {0, 1}) {
        for (int bits = 0; bits < 8; bits++) {
            // Bit 0 is the preview, bit 1 quiet and bit 2 the guard, so bits = 5 means a guarded
            // side that is previewing and not quiet.
            const bool preview = bits & 1, quiet = bits & 2, guard = bits & 4;
            for (uint8_t reload : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << "side " << int(side) << " preview " << preview << " quiet " << quiet
                                                << " guard " << guard << " reload " << int(reload));
                // Category 3 starts at 37, so item 2 must give the index 39 checked below,
                // whatever the conditions.
                put_u8(::us::screens::s41::ram::side_category.addr + side, 3);
                put_u8(::us::screens::s41::ram::category_items.addr + 11 * side + 3, 2);
                put_u8(previewing + side, preview);
                put_u8(::us::screens::s41::ram::pak_data_changed.addr + side, guard);
                put_u8(::us::screens::s41::ram::model_reload.addr + side, reload);
                // Two event bits are set beforehand to show that the change adds 0x10 and keeps
                // what was there: 0x0101 becomes 0x0111. A previewing side's halfword stays as it
                // was.
                put_u16(::us::screens::s41::ram::side_events.addr + 2 * side, 0x0101);
                // Both sides start locked, so the checks can tell the changed side's lock from its
                // neighbour's.
                put_u8(us::frontend::ram::input_lock_bytes + side, 1);
                put_u8(us::frontend::ram::input_lock_bytes + 1 - side, 1);
                const size_t kits = kit_.call_count();
                team_change(side, 0, quiet ? 1u : 0u);
                EXPECT_EQ(u8(::us::screens::s41::ram::team_list_index.addr + side), 39);
                EXPECT_EQ(u16(::us::screens::s41::ram::side_events.addr + 2 * side), preview ? 0x0101 : 0x0111);
                // The kit update needs all three conditions absent. The event bit depends on the
                // preview alone and the lock on quiet alone, so the three effects must not be
                // gathered under one test.
                const bool kit = !preview && !guard && !quiet;
                // An assertion that ends the test on failure, because the next step reads the last
                // recorded call and there may be none.
                ASSERT_EQ(kit_.call_count() - kits, kit ? 1u : 0u);
                if (kit) {
                    EXPECT_EQ(static_cast<int8_t>(kit_.calls().back().arg(0)), side);
                }
                // A reload state of 1 moves on to 2, while 0 and 2 stay. This holds for
                // previewing, quiet and guarded changes too.
                EXPECT_EQ(u8(::us::screens::s41::ram::model_reload.addr + side), reload == 1 ? 2 : reload);
                // A change that is not quiet frees its own side's input, even during a preview.
                // The other side's lock has to survive in either case.
                EXPECT_EQ(u8(us::frontend::ram::input_lock_bytes + side), quiet ? 1 : 0);
                EXPECT_EQ(u8(us::frontend::ram::input_lock_bytes + 1 - side), 1);
            }
        }
    }
}

TEST_F(TeamSelectSupport, MarkerPositionsByTagAndArrowPositionsBySet) {
    struct Case {
        int16_t tag;
        uint32_t flag_at, pair_at; // 0: not written
    };
    // Tags 0 to 3 have a pair of bytes, but of these only 0 and 2 also have a flag, and the pairs
    // are not in tag order: tag 2's lies before tag 1's. Tags 4 and -1 write nothing. The tag
    // 0x0100 acts like 0, so the low byte alone decides.
    const Case cases[] = {{0, ::us::screens::s41::ram::presentation_flags.addr, ::us::screens::s41::ram::presentation_pairs}, {2, 0x802B113B, 0x802B113E}, {1, 0, 0x802B1140},
                          {3, 0, 0x802B1142},          {4, 0, 0},                   {-1, 0, 0},
                          {0x0100, ::us::screens::s41::ram::presentation_flags.addr, ::us::screens::s41::ram::presentation_pairs}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The whole range is filled with 0xEE, a value the routine is not given, so a write to a
        // wrong slot shows up in the comparison of the full range below.
        for (uint32_t a = ::us::screens::s41::ram::presentation_flags.addr; a < ::us::screens::s41::ram::side_kit.addr; a++) {
            put_u8(a, 0xEE);
        }
        put_u16(motion + 0x20, static_cast<uint16_t>(c.tag));
        // The first two values form the pair and the third is the flag. Tag 1 has no flag slot, so
        // 0x33 must then appear nowhere.
        run(s41::fn::record_marker_position, sprite, 0x11, 0x22, 0x33);
        std::vector<uint8_t> expected(::us::screens::s41::ram::side_kit.addr - ::us::screens::s41::ram::presentation_flags.addr, 0xEE);
        if (c.flag_at != 0) {
            expected[c.flag_at - ::us::screens::s41::ram::presentation_flags.addr] = 0x33;
        }
        if (c.pair_at != 0) {
            expected[c.pair_at - ::us::screens::s41::ram::presentation_flags.addr] = 0x11;
            expected[c.pair_at + 1 - ::us::screens::s41::ram::presentation_flags.addr] = 0x22;
        }
        EXPECT_EQ(bytes(::us::screens::s41::ram::presentation_flags.addr, ::us::screens::s41::ram::side_kit.addr - ::us::screens::s41::ram::presentation_flags.addr), expected);
    }
    struct Arrow {
        uint8_t side;
        uint32_t set;
        uint32_t first, second;
    };
    // Set 1 uses the block at 0x802B1144, and sets 0 and 2 the block at 0x802B114C. Set 0x101
    // lands with set 1, so the low byte is compared. Within a block, side 1 is 2 bytes further on,
    // and the second arrow is 4 bytes after the first: side 1 in set 0 gives 0x802B114E and
    // 0x802B1152.
    const Arrow arrows[] = {{0, 1, 0x802B1144, 0x802B1148}, {1, 1, 0x802B1146, 0x802B114A},
                            {0, 0x101, 0x802B1144, 0x802B1148}, {0, 2, 0x802B114C, 0x802B1150},
                            {1, 0, 0x802B114E, 0x802B1152}};
    for (const Arrow& a : arrows) {
        SCOPED_TRACE(testing::Message() << "side " << int(a.side) << " set " << a.set);
        for (uint32_t b = 0x802B1144; b < ::us::screens::s41::ram::side_kit.addr; b++) {
            put_u8(b, 0xEE);
        }
        run(s41::fn::record_arrow_positions, int32_t{a.side}, 1, 2, 3, 4, a.set);
        std::vector<uint8_t> expected(16, 0xEE);
        expected[a.first - 0x802B1144] = 1;
        expected[a.first + 1 - 0x802B1144] = 2;
        expected[a.second - 0x802B1144] = 3;
        expected[a.second + 1 - 0x802B1144] = 4;
        EXPECT_EQ(bytes(0x802B1144, 16), expected);
    }
}

TEST_F(TeamSelectSupport, ConfirmWatchersFollowTheRightSide) {
    support::CallLog log;
    log.add_with_args(fn::start_sprite_script, "script", 2);
    const auto script = [](uint32_t s) { return "script(" + std::to_string(int32_t(sprite)) + "," + std::to_string(int32_t(s)) + ")"; };
    // One call of a watcher: the pad setting and confirm bytes in memory, then the two confirm
    // values the caller last saw, which are passed as arguments. A script starts when the watched
    // side's byte differs from its seen value.
    struct Case {
        const us::routine_id* watcher;
        uint8_t shared, confirmed0, confirmed1;
        uint32_t seen0, seen1;
        uint32_t started; // 0: none
    };
    // Side 0's watchers follow side 0. Side 1's follow side 0 while the shared setting is nonzero,
    // 2 included, and side 1 otherwise. The meaning flips with the source: side 0 confirming on a
    // shared pad starts the first script, whereas side 1 confirming on its own pad starts the
    // second. Cases where the unwatched side has changed expect that change to be ignored.
    const Case cases[] = {
        {&s41::fn::watch_side0_confirm_a, 0, 1, 0, 0, 0, ::us::screens::s41::ram::side0_confirmed_script_a},
        {&s41::fn::watch_side0_confirm_a, 0, 0, 0, 1, 0, ::us::screens::s41::ram::side0_open_script_a},
        {&s41::fn::watch_side0_confirm_a, 1, 1, 0, 1, 0, 0},
        {&s41::fn::watch_side0_confirm_b, 0, 1, 1, 0, 0, ::us::screens::s41::ram::side0_confirmed_script_b},
        {&s41::fn::watch_side0_confirm_b, 0, 0, 1, 1, 0, ::us::screens::s41::ram::side0_open_script_b},
        {&s41::fn::watch_side1_confirm_a, 1, 1, 0, 0, 0, ::us::screens::s41::ram::side1_first_script_a},
        {&s41::fn::watch_side1_confirm_a, 1, 0, 1, 1, 1, ::us::screens::s41::ram::side1_second_script_a},
        {&s41::fn::watch_side1_confirm_a, 2, 0, 1, 0, 0, 0},
        {&s41::fn::watch_side1_confirm_a, 0, 0, 1, 0, 0, ::us::screens::s41::ram::side1_second_script_a},
        {&s41::fn::watch_side1_confirm_a, 0, 1, 0, 0, 1, ::us::screens::s41::ram::side1_first_script_a},
        {&s41::fn::watch_side1_confirm_a, 0, 1, 1, 0, 1, 0},
        {&s41::fn::watch_side1_confirm_b, 1, 1, 0, 0, 0, ::us::screens::s41::ram::side1_first_script_b},
        {&s41::fn::watch_side1_confirm_b, 1, 0, 0, 1, 0, ::us::screens::s41::ram::side1_second_script_b},
        {&s41::fn::watch_side1_confirm_b, 0, 0, 1, 0, 0, ::us::screens::s41::ram::side1_second_script_b},
        {&s41::fn::watch_side1_confirm_b, 0, 0, 0, 0, 1, ::us::screens::s41::ram::side1_first_script_b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.watcher->name << " shared " << int(c.shared) << " confirmed " << int(c.confirmed0)
                                        << int(c.confirmed1) << " seen " << c.seen0 << c.seen1);
        put_u8(shared_pad, c.shared);
        put_u8(confirmed, c.confirmed0);
        put_u8(confirmed + 1, c.confirmed1);
        run(*c.watcher, sprite, c.seen0, c.seen1);
        // Comparing the full log also catches a script started twice, or one started when nothing
        // has changed.
        EXPECT_EQ(log.take(), c.started == 0 ? std::vector<std::string>{} : std::vector<std::string>{script(c.started)});
    }
}

TEST_F(TeamSelectSupport, OnePadTests) {
    uint32_t present = 0;
    // The stub hands back the pad count in the result register. It captures the variable by
    // reference, so the loop can change the count without a new stub.
    support::RoutineStub count(fn::count_controllers_present, [&present](uint8_t*, recomp_context* c) { c->r2 = present; });
    // The value 2 is included because these routines test the setting for exactly 1, unlike side
    // 1's confirm watchers, which take 2 as shared as well.
    for (uint8_t flag : {0, 1, 2}) {
        for (uint32_t pads = 0; pads < 4; pads++) {
            for (uint8_t confirmed0 : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "flag " << int(flag) << " pads " << pads << " confirmed " << int(confirmed0));
                put_u8(shared_pad, flag);
                present = pads;
                put_u8(confirmed, confirmed0);
                // The count is read before the first routine and compared right after it, ahead of
                // the call that tests the pads whatever the flag says.
                const size_t counts = count.call_count();
                EXPECT_EQ(run<int32_t>(s41::fn::one_pad_setup_active), flag == 1 && pads < 2 ? 1 : 0);
                EXPECT_EQ(count.call_count() - counts, flag == 1 ? 1u : 0u) << "no count without the flag";
                EXPECT_EQ(run<int32_t>(s41::fn::fewer_than_two_pads), pads < 2 ? 1 : 0);
                EXPECT_EQ(run<int32_t>(s41::fn::side_input_suspended, 0), 0);
                // With one shared pad, side 1 has to wait until side 0 has confirmed. Side 0 is
                // not held back in any of the combinations, and the number of pads plays no part.
                EXPECT_EQ(run<int32_t>(s41::fn::side_input_suspended, 1), flag == 1 && confirmed0 == 0 ? 1 : 0);
            }
        }
    }
}

// The team entry tables: 7-byte entries, 12 a group, 3 groups a side.
constexpr uint32_t entries = us::screens::s44::ram::edit_kit_blocks;
// A group is 12 * 7 = 84 bytes and a side 3 * 84 = 252, so both sides take 504. Side 1, group 2,
// entry 11 starts at 252 + 168 + 77 = 497 and ends exactly at 504.
uint32_t entry_at(uint32_t side, uint32_t group, uint32_t e) { return entries + 252 * side + 84 * group + 7 * e; }

class TeamEntries : public us_test::GroupSTest {
protected:
    TeamEntries() {
        // The filler shows which entries a routine left alone, since entries 9 to 11 must still
        // hold it afterwards.
        for (uint32_t a = entries; a < entries + 504; a++) {
            put_u8(a, 0xAA);
        }
        // The six source tables, halfword e of table k = 0x1000 * (k + 1) + 0x10 * k + e.
        for (uint32_t k = 0; k < 6; k++) {
            for (uint32_t e = 0; e < 6; e++) {
                // The entries keep just the low byte of these halfwords. Table 3 with entry 2
                // holds 0x4032 and must yield 0x32; the nonzero high byte exposes a read of the
                // wrong half.
                put_u16(::us::screens::s41::ram::team_entry_sources + 12 * k + 2 * e, static_cast<uint16_t>(0x1000 * (k + 1) + 0x10 * k + e));
            }
        }
        for (uint32_t a = us::frontend::shared::ram::special_team_records;
             a < us::frontend::shared::ram::special_team_records + 624; a++) {
            // Each byte is the low byte of its own address. The twelve records the tests read
            // begin with twelve different values, so a mix-up of side, half or record cannot pass
            // unnoticed.
            put_u8(a, static_cast<uint8_t>(a));
        }
    }
    // Records are 26 bytes apart, of which the first 7 are copied into an entry. A half is 6 * 26
    // = 156 bytes and a side two halves, 312.
    std::vector<uint8_t> custom_record(uint32_t side, uint32_t half, uint32_t b) {
        return bytes(us::frontend::shared::ram::special_team_records + 312 * side + 156 * half + 26 * b, 7);
    }
};

TEST_F(TeamEntries, ResetFillsEntriesZeroToEightOfEveryGroupByteForByte) {
    run(s41::fn::reset_team_entry_tables);
    for (uint32_t side = 0; side < 2; side++) {
        for (uint32_t group = 0; group < 3; group++) {
            for (uint32_t e = 0; e < 12; e++) {
                SCOPED_TRACE(testing::Message() << "side " << side << " group " << group << " entry " << e);
                std::vector<uint8_t> expected(7, 0xAA);
                if (e < 6) {
                    // Bytes 1-6 from the tables at +0x00, +0x0C, +0x18, +0x30, +0x24, +0x3C.
                    const uint32_t table_of[6] = {0, 1, 2, 4, 3, 5};
                    expected[0] = 0;
                    for (uint32_t n = 0; n < 6; n++) {
                        // Entry 2 takes its byte 4 from table 4, which gives 0x42. Side and group
                        // do not enter the sum, so the six groups come out alike.
                        expected[n + 1] = static_cast<uint8_t>(0x10 * table_of[n] + e);
                    }
                } else if (e < 9) {
                    // Entries 6 to 8 receive a fixed default, which the refresh tested next can
                    // later overwrite in groups 1 and 2.
                    expected = {0, 106, 106, 20, 236, 6, 236};
                }
                EXPECT_EQ(bytes(entry_at(side, group, e), 7), expected);
            }
        }
    }
}

TEST_F(TeamEntries, CustomAndPakEntriesByReadySides) {
    struct Case {
        uint8_t ready0, ready1;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << "ready " << int(c.ready0) << int(c.ready1));
        // The filler is restored for each case; otherwise the pak entries of an earlier ready side
        // would still be there when the side is no longer ready.
        for (uint32_t a = entries; a < entries + 504; a++) {
            put_u8(a, 0xAA);
        }
        put_u8(::us::screens::s41::ram::pak_ready.addr, c.ready0);
        put_u8(0x802B1197, c.ready1);
        run(s41::fn::refresh_custom_team_entries);
        for (uint32_t side = 0; side < 2; side++) {
            const bool pak = side == 0 ? c.ready0 : c.ready1;
            for (uint32_t group = 0; group < 3; group++) {
                for (uint32_t e = 0; e < 12; e++) {
                    SCOPED_TRACE(testing::Message() << "side " << side << " group " << group << " entry " << e);
                    std::vector<uint8_t> expected(7, 0xAA);
                    // Group 1 takes the first half's records whether or not the side is ready.
                    // Group 2 takes the second half's only for a ready side and is otherwise left
                    // as it was, not cleared. Group 0 is not written.
                    if (e >= 6 && e < 9 && group == 1) {
                        expected = custom_record(side, 0, e - 6);
                    } else if (e >= 6 && e < 9 && group == 2 && pak) {
                        expected = custom_record(side, 1, e - 6);
                    }
                    EXPECT_EQ(bytes(entry_at(side, group, e), 7), expected);
                }
            }
        }
    }
}

TEST_F(TeamEntries, TheSixteenUnlockCases) {
    for (int bits = 0; bits < 16; bits++) {
        const bool bit4 = bits & 1, code_a = bits & 2, bit2 = bits & 4, code_b = bits & 8;
        SCOPED_TRACE(testing::Message() << "0x04 " << bit4 << " code a " << code_a << " 0x02 " << bit2 << " code b " << code_b);
        for (uint32_t i = 0; i < 6; i++) {
            put_u8(::us::screens::s41::ram::item_open_records + 5 * i, 0);
            // A second byte at the same stride of 5 is marked, to show that opening an item
            // changes its flag and not this neighbour.
            put_u8(0x802AD261 + 5 * i, 0x5A);
        }
        // The base 0xE9 sets five other bits of the byte, so an item that opened on one of those,
        // or on the byte being nonzero, would fail the cases where 0x04 and 0x02 are clear.
        put_u8(us::frontend::ram::option_unlock_bits.addr,
               static_cast<uint8_t>(0xE9 | (bit4 ? 0x04 : 0) | (bit2 ? 0x02 : 0)));
        // Code a is given 2 when it should not count, so being nonzero is not enough to open the
        // items.
        put_u16(us::gfx2d::ram::unlock_code_a.addr, code_a ? 1 : 2);
        put_u16(us::gfx2d::ram::unlock_code_b.addr, code_b ? 1 : 0);
        run(s41::fn::open_items_by_unlocks);
        const bool a = bit4 || code_a, b = bit2 || code_b;
        for (uint32_t i = 0; i < 6; i++) {
            // The first condition opens items 0 and 1, the second items 2 to 5. With bits = 2,
            // code a alone holds, so the first two open and the other four stay shut.
            const bool open = (i < 2 && a) || (i >= 2 && b);
            EXPECT_EQ(u8(::us::screens::s41::ram::item_open_records + 5 * i), open ? 1 : 0) << "item " << i;
            EXPECT_EQ(u8(0x802AD261 + 5 * i), 0x5A);
        }
        run(s41::fn::clear_item_open_flags);
        for (uint32_t i = 0; i < 6; i++) {
            EXPECT_EQ(u8(::us::screens::s41::ram::item_open_records + 5 * i), 0);
        }
    }
    // Opening closes nothing.
    for (uint32_t i = 0; i < 6; i++) {
        put_u8(::us::screens::s41::ram::item_open_records + 5 * i, 1);
    }
    put_u8(us::frontend::ram::option_unlock_bits.addr, 0);
    put_u16(us::gfx2d::ram::unlock_code_a.addr, 0);
    put_u16(us::gfx2d::ram::unlock_code_b.addr, 0);
    run(s41::fn::open_items_by_unlocks);
    // Offset 25 is item 5, the last one. It stays open with no unlock set, so a caller that wants
    // items shut again has to clear the flags first.
    EXPECT_EQ(u8(::us::screens::s41::ram::item_open_records + 25), 1);
}

} // namespace
