// The season music with the monthly check and its delayed start, the career stage of the date,
// leaving the mode, and the career's small tables and accessors.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

using calls = std::vector<std::string>;

// Loads a career once per test, writes inputs straight into the career record, runs a routine and
// compares its return value, the record and the logged sound requests with tables of expected
// values. The addresses below are fixed offsets into that record, so a test and the routine it
// runs meet only through memory. Taking the event log also empties it, so each check sees just the
// calls made since the previous take. The delayed music start is the one part that needs frames to
// run; the other routines finish within their call.
constexpr uint32_t season = us::created_player_record_addr + 0x1BC, month = us::created_player_record_addr + 0x1BE;
constexpr uint32_t week = us::created_player_record_addr + 0x1C0, item_flag = us::created_player_record_addr + 0x1CA;
constexpr uint32_t first_change_flag = us::created_player_record_addr + 0x2E2, date_code = us::created_player_record_addr + 0x422;
constexpr uint32_t music_index = us::created_player_record_addr + 0x47C, position = us::created_player_record_addr + 0x36;
constexpr uint32_t item_bits = us::created_player_record_addr + 0x3DE, flag_a = xram::career_flag_a.addr;

class SeasonMusic : public CareerTest {
protected:
    // The career is loaded before the recorders are added. The general request logs its one
    // argument, giving entries such as "sound(42)", while requests 7 and 9 appear by bare name.
    SeasonMusic() {
        load_career();
        events.add(us::sound::fn::request_sound, "sound", 1);
        events.add(fn::request_sound_7, "sound 7");
        events.add(fn::request_sound_9, "sound 9");
    }
    us_test::Events events;
};

TEST_F(SeasonMusic, MusicIdsAndPlayingAnIndex) {
    // Indices outside 0 to 6 answer 35, which is also the id of indices 0, 4 and 6; -1 and 99 test
    // both sides of the range.
    for (const auto& [index, id] : std::vector<std::pair<int16_t, int32_t>>{
             {0, 35}, {1, 40}, {2, 19}, {3, 42}, {4, 35}, {5, 22}, {6, 35}, {-1, 35}, {99, 35}}) {
        EXPECT_EQ(run<int32_t>(xfn::func_80416634_ovl_519050, index), id) << index;
    }
    // Playing stores the index and requests its id, so 3 is stored and 42 requested. Setting 5
    // below only stores it, and the log must stay empty.
    run(xfn::play_music_index, 3);
    EXPECT_EQ(u16(music_index), 3);
    EXPECT_EQ(events.take(), calls({"sound(42)"}));
    run(xfn::set_music_index, 5);
    EXPECT_EQ(u16(music_index), 5);
    EXPECT_EQ(events.take(), calls{});
    // Months 2-4 give index 0, 5-7 index 1, 8-10 index 2, the others 3.
    for (const auto& [m, id] : std::vector<std::pair<int16_t, std::string>>{
             {0, "sound(42)"}, {3, "sound(35)"}, {6, "sound(40)"}, {9, "sound(19)"}, {11, "sound(42)"}}) {
        // Months 0 and 11 both belong to index 3 and so request 42: the last season wraps over the
        // turn of the year.
        put_u16(month, static_cast<uint16_t>(m));
        run(xfn::play_season_music);
        EXPECT_EQ(events.take(), calls({id})) << m;
    }
    // The id goes through unchanged: 310 is requested as 310, without a lookup in the index table.
    run(xfn::request_mode_sound, 310);
    EXPECT_EQ(events.take(), calls({"sound(310)"}));
}

// The monthly check: a change stops the music (request 7) and the season's music starts 48
// frames later from a task of its own; the first autumn week asks for request 9 alone.
TEST_F(SeasonMusic, MonthlyCheck) {
    struct row {
        // These are the inputs: playing goes into the stored music index and flag into the first
        // change flag.
        uint16_t month, playing, season, week, flag;
        calls now;
        std::string later; // the season music's request, or empty
    };
    // A change needs a month from 0 to 11 whose index differs from the stored one: month 6 wants
    // index 1, so stored 0 stops the music and asks for 40 later. Months 12 and 0xFFFF do nothing
    // even though 0 is stored. Month 8 with season, week and flag all 0 gives request 9 whether or
    // not index 2 is already stored; the three rows that set just one of them to 1 fall back to
    // the ordinary change.
    for (const row& r : std::vector<row>{
             {3, 0, 1, 2, 1, {}, ""},
             {3, 2, 1, 2, 1, {"sound 7"}, "sound(35)"},
             {2, 99, 0, 0, 0, {"sound 7"}, "sound(35)"},
             {0, 3, 0, 0, 0, {}, ""},
             {0, 1, 0, 0, 0, {"sound 7"}, "sound(42)"},
             {11, 3, 0, 0, 0, {}, ""},
             {5, 1, 0, 0, 0, {}, ""},
             {6, 0, 0, 0, 0, {"sound 7"}, "sound(40)"},
             {8, 2, 0, 0, 0, {"sound 9"}, ""},
             {8, 0, 0, 0, 0, {"sound 9"}, ""},
             {8, 0, 0, 1, 0, {"sound 7"}, "sound(19)"},
             {8, 0, 1, 0, 0, {"sound 7"}, "sound(19)"},
             {8, 0, 0, 0, 1, {"sound 7"}, "sound(19)"},
             {8, 2, 0, 1, 0, {}, ""},
             {9, 1, 0, 0, 0, {"sound 7"}, "sound(19)"},
             {10, 2, 0, 0, 0, {}, ""},
             {12, 0, 0, 0, 0, {}, ""},
             {0xFFFF, 0, 0, 0, 0, {}, ""},
         }) {
        SCOPED_TRACE(std::to_string(r.month) + " " + std::to_string(r.playing) + " " + std::to_string(r.season) +
                     " " + std::to_string(r.week) + " " + std::to_string(r.flag));
        put_u16(month, r.month);
        put_u16(music_index, r.playing);
        put_u16(season, r.season);
        put_u16(week, r.week);
        put_u16(first_change_flag, r.flag);
        put_u32(us_test::ram::current_task.addr, root_task); // the screen's task, as in a step
        run(xfn::func_804166A0_ovl_519050);
        // Only the immediate request may be in the log here; the season's music must not start
        // inside the check itself.
        EXPECT_EQ(events.take(), r.now);
        std::vector<calls> by_frame;
        // The log is emptied after every frame, which ties a request to the frame that made it.
        // Running to frame 50 also catches a request that comes late or is repeated just after
        // frame 48.
        for (int f = 1; f <= 50; f++) {
            frames(1);
            by_frame.push_back(events.take());
        }
        for (int f = 1; f <= 50; f++) {
            // Frame f sits at index f - 1, so the request is expected in by_frame[47], and only in
            // rows that name one.
            const bool starts = !r.later.empty() && f == 48;
            EXPECT_EQ(by_frame[f - 1], starts ? calls({r.later}) : calls{}) << "frame " << f;
        }
    }
}

// Walks through every number from 1011 to 3124, including those not in the table, once with the
// flag clear and once with it set.
TEST_F(SeasonMusic, StageOfEveryDateCode) {
    const std::map<int16_t, int32_t> dated{{1013, 1},  {1063, 2}, {2033, 5},  {2041, 13}, {2043, 6}, {2051, 14},
                                           {2053, 7},  {2103, 3}, {2111, 11}, {2121, 12}, {2123, 4}, {3102, 16},
                                           {3103, 8},  {3113, 9}, {3121, 15}, {3123, 10}};
    for (const uint8_t a : {uint8_t{0}, uint8_t{1}}) {
        put_u8(flag_a, a);
        for (int16_t d = 1011; d <= 3124; d++) {
            put_u16(date_code, static_cast<uint16_t>(d));
            const auto it = dated.find(d);
            // The listed codes win first and ignore the flag. Of the rest, only 1091 with the flag
            // set gives 0; with the flag clear it gives 18 like the others.
            const int32_t expected = it != dated.end() ? it->second : d == 1091 && a ? 0 : 18;
            // An assert rather than an expect, so a wrong rule stops at its first code and does
            // not report thousands of them.
            ASSERT_EQ(run<int32_t>(xfn::get_career_stage), expected) << d << " flag " << int{a};
        }
    }
    // The stage table: row = low byte of +0x374, 17 bytes a row.
    put_u16(record + 0x374, 0x0102);
    put_u16(date_code, 2111);
    // Date code 2111 is stage 11 and the low byte of 0x0102 is row 2, so the byte read is 17 * 2 +
    // 11 = 45 past the table's start. The high byte 1 must not take part in the row.
    put_u8(0x804298C4 + 17 * 2 + 11, 77);
    EXPECT_EQ(run<int32_t>(xfn::get_stage_table_byte), 77);
}

TEST_F(SeasonMusic, LeavingTheModeClearsTheCareerWord) {
    events.add(fn::clear_front_end_group_bits, "group bits");
    events.add(fn::set_audio_thread_priority, "priority");
    put_u32(us::engine::ram::career_active.addr, 1);
    run(fn::leave_career_mode);
    EXPECT_EQ(u32(us::engine::ram::career_active.addr), 0u);
    // The comparison is ordered: the group bits are cleared before the priority is set.
    EXPECT_EQ(events.take(), calls({"group bits", "priority"}));
}

// Leaving the career gives both sides' use bytes back to the input repeat's side flags of the mode:
// clear in the career's matches (mode 5), set in practice (mode 4).
TEST_F(SeasonMusic, LeavingTheModePutsTheSidesUseBytesBackToTheModesSideFlags) {
    events.add(fn::clear_front_end_group_bits, "group bits");
    events.add(fn::set_audio_thread_priority, "priority");
    // Each before value is the opposite of the expected one, so a routine that left the bytes
    // alone would fail in both modes.
    for (const auto& [mode, before, after] :
         std::vector<std::tuple<uint8_t, uint8_t, uint8_t>>{{5, 1, 0}, {4, 0, 1}}) {
        put_u8(us::kernel::ram::match_mode.addr, mode);
        for (uint32_t s = 0; s < 2; s++) {
            put_u8(us::frontend::ram::controller_use_bytes + us::frontend::ram::controller_use_stride * s, before);
        }
        run(fn::leave_career_mode);
        for (uint32_t s = 0; s < 2; s++) {
            EXPECT_EQ(u8(us::frontend::ram::controller_use_bytes + us::frontend::ram::controller_use_stride * s), after)
                << "mode " << int{mode} << ", side " << s;
        }
    }
}

TEST_F(SeasonMusic, TablesByPositionIndexAndItem) {
    // The pairs sit on the edges of the ranges: 0 gives 2, 1 and 6 give 1, 7 and 10 give 0, and a
    // position on either side of them gives -1.
    for (const auto& [p, c] : std::vector<std::pair<int16_t, int32_t>>{
             {0, 2}, {1, 1}, {6, 1}, {7, 0}, {10, 0}, {11, -1}, {-1, -1}}) {
        EXPECT_EQ(run<int32_t>(xfn::func_80417E2C_ovl_519050, p), c) << p;
    }
    // Only the low byte of the index counts: 0x117 acts as 0x17 = 23 and gives 82. Indices 24 and
    // 255 give 14.
    for (const auto& [i, team] : std::vector<std::pair<uint32_t, int32_t>>{
             {0, 14}, {5, 1}, {9, 0}, {23, 82}, {24, 14}, {255, 14}, {0x117, 82}}) {
        EXPECT_EQ(run<int32_t>(xfn::func_80417F28_ovl_519050, i), team) << i;
    }
    // Byte 3 of each 16-byte row gets the row number plus one, so the value read back tells which
    // row was used.
    for (uint32_t k = 0; k < 11; k++) {
        put_u8(0x8042AC18 + 16 * k + 3, static_cast<uint8_t>(k + 1));
    }
    // Row numbers above 10 use row 10, so k = 12 reads this byte. It comes back as -1 because the
    // table's bytes are signed.
    put_u8(0x8042AC18 + 16 * 10 + 4, 0xFF);
    for (const auto& [k, i, v] : std::vector<std::tuple<uint32_t, uint32_t, int32_t>>{
             {0, 3, 1}, {7, 3, 8}, {10, 3, 11}, {11, 3, 11}, {0xFFFF, 3, 11}, {12, 4, -1}}) {
        EXPECT_EQ(run<int32_t>(xfn::get_career_table_byte, k, i), v) << k << "," << i;
    }
    // Special items: none while the flag is clear; the goalkeeper's 16 and 18, an outfield
    // player's 15 and 16, each until its bit (16: 1, 15: 2, 18: 4) marks it used.
    struct row {
        uint16_t flag, position, bits, item;
        int32_t state;
    };
    // A usable item answers its own state (16 gives 0, 15 gives 1, 18 gives 2) and anything else
    // gives -1. Bits 3 mark 15 and 16 as used and leave 18 usable; 0x100 belongs to none of the
    // three, so item 16 stays usable.
    for (const row& r : std::vector<row>{{0, 0, 0, 16, -1}, {1, 0, 0, 16, 0}, {1, 0, 1, 16, -1}, {1, 0, 0, 18, 2},
                                         {1, 0, 4, 18, -1}, {1, 0, 3, 18, 2}, {1, 0, 0, 15, -1}, {1, 3, 0, 15, 1},
                                         {1, 3, 2, 15, -1}, {1, 3, 0, 16, 0}, {1, 3, 1, 16, -1}, {1, 3, 0, 18, -1},
                                         {1, 3, 0x100, 16, 0}, {0, 3, 0, 15, -1}, {1, 0, 0, 17, -1}}) {
        put_u16(item_flag, r.flag);
        put_u16(position, r.position);
        put_u16(item_bits, r.bits);
        EXPECT_EQ(run<int32_t>(xfn::get_special_item_state, r.item), r.state)
            << r.flag << " " << r.position << " " << r.bits << " " << r.item;
    }
}

TEST_F(SeasonMusic, SmallAccessors) {
    // The list holds halfwords but only the low byte is returned, with its sign: entry 3 is
    // 0x01F0, and 0xF0 gives -16.
    put_u16(record + 0x54 + 2 * 3, 0x01F0);
    EXPECT_EQ(run<int32_t>(xfn::get_career_list_54, 3), -16);
    // An index of 0xFF counts as -1 and reads the halfword just before the list.
    put_u16(record + 0x54 - 2, 0x0005);
    EXPECT_EQ(run<int32_t>(xfn::get_career_list_54, 0xFF), 5) << "k is a signed byte";
    put_u16(record + 0x32A, 0x0281);
    // A zero at +0x328 gives -1 whatever +0x32A holds. Otherwise the signed low byte of +0x32A is
    // returned: 0x0281 gives 0x81, which is -127.
    put_u16(record + 0x328, 0);
    EXPECT_EQ(run<int32_t>(xfn::get_active_index_32a), -1);
    put_u16(record + 0x328, 2);
    EXPECT_EQ(run<int32_t>(xfn::get_active_index_32a), -127);
    put_u16(record + 0x34, 6);
    EXPECT_EQ(run<int32_t>(xfn::get_career_look), 6);
    run(xfn::set_value_bb50, 0x1234);
    EXPECT_EQ(u16(0x8012BB50), 0x1234);
    put_u16(0x8012BAC2, 9);
    run(xfn::clear_value_bac2);
    EXPECT_EQ(u16(0x8012BAC2), 0);
    // These two only have to return; no result is checked.
    run(xfn::empty_80418384);
    run(xfn::empty_8041838C);
}

} // namespace
