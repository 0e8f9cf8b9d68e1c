// The career's calendar, its date code and the flags it clears at fixed weeks, the tallies of
// the career's lists and the mode's small accessors.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "expansion/career_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

// Each test gets its own freshly loaded career, since the constructor runs load_career before the
// test body. Tests then overwrite just the fields they need.
class CareerCalendar : public CareerTest {
protected:
    CareerCalendar() { load_career(); }
    int date_code() { return career().date_code(); }
};

// From week 0 of month 0 of season 0, k weeks on: the week, the month and the season by
// counting, a season starting in month 8.
struct calendar_day {
    int season, month, week;
};
// Four weeks make a month and twelve months a cycle. Adding 4 before dividing moves the season
// change from month 0 to month 8: k = 31 gives month 7, week 3, season 0, and k = 32 gives month
// 8, week 0, season 1. Month 0 at k = 48 stays in season 1.
calendar_day day_after(int k) {
    const int months = k / 4;
    return {(months + 4) / 12, months % 12, k % 4};
}

TEST_F(CareerCalendar, FourSeasonsWeekByWeekFollowTheCountAndFlagAHoldsTheDate) {
    career().season() = 0;
    career().month() = 0;
    career().week() = 0;
    int k = 0;
    // These 212 calls include 30 held ones, so k ends at 182: season 4, month 9, week 2. The run
    // therefore passes four season changes, which the last check of the test confirms.
    for (int step = 0; step < 4 * 48 + 20; step++) {
        // Every seventh call the calendar is held.
        const bool held = step % 7 == 3;
        // The flag is written on every step, before the call, so a hold lasts for one call and the
        // next one advances again. A held call must leave the date where it was, which is why k
        // stays put.
        xram::career_flag_a(rdram) = held ? 1 : 0;
        run(xfn::advance_week);
        k += held ? 0 : 1;
        const calendar_day d = day_after(k);
        ASSERT_EQ(career().week(), d.week) << "step " << step;
        ASSERT_EQ(career().month(), d.month) << "step " << step;
        ASSERT_EQ(career().season(), d.season) << "step " << step;
        // Season, month and week are each counted from 1 in the code: season 0, month 7, week 3
        // reads 1000 + 80 + 4 = 1084.
        ASSERT_EQ(date_code(), 1000 * (d.season + 1) + 10 * (d.month + 1) + d.week + 1) << "step " << step;
        EXPECT_EQ(run<int32_t>(xfn::get_career_week), d.week);
        EXPECT_EQ(run<int32_t>(xfn::get_career_month), d.month);
        EXPECT_EQ(run<int32_t>(xfn::get_career_year), d.season);
    }
    EXPECT_GE(day_after(k).season, 4);
}

TEST_F(CareerCalendar, DateCodesAtTheEdgesOfTheYear) {
    struct row {
        int16_t season, month, week;
        int code;
    };
    // The fields are the date before the call and the code is the one after it. From month 11,
    // week 3 the month wraps but the season stays, giving 1011; from month 7, week 3 the season
    // rises too, giving 2091. The last two rows move the week alone.
    for (const row& c : std::vector<row>{{0, 11, 3, 1011}, {0, 7, 3, 2091}, {2, 8, 2, 3094}, {1, 3, 1, 2043}}) {
        career().season() = c.season;
        career().month() = c.month;
        career().week() = c.week;
        run(xfn::advance_week);
        EXPECT_EQ(date_code(), c.code) << c.season << "/" << c.month << "/" << c.week;
    }
}

TEST_F(CareerCalendar, MonthPhases) {
    // Indexed by month: 2 to 4 are phase 0, 5 to 7 phase 1, 8 to 10 phase 2, and 11, 0 and 1 phase
    // 3. A month outside 0 to 11 also answers 3, so the range test below must come before the
    // lookup.
    const int phase[] = {3, 3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3};
    for (int16_t m = -2; m < 14; m++) {
        career().month() = m;
        EXPECT_EQ(run<int32_t>(xfn::get_month_phase), m >= 0 && m < 12 ? phase[m] : 3) << "month " << m;
    }
}

// Each listed week clears its bits or halfwords and nothing else; other weeks, a month above
// 11 and month 4 outside season 2 change nothing.
TEST_F(CareerCalendar, FlagsClearedByMonthAndWeek) {
    // The value is what remains of a halfword that started as 0xFFFF. 0xFFDF means that bit 0x20
    // was cleared and the rest kept, while 0 means the whole halfword was zeroed.
    struct effect {
        uint32_t offset;
        uint16_t value;
    };
    struct row {
        int16_t month, week, season;
        std::vector<effect> effects;
    };
    // Every offset named in the rows below has to be in this list, as only these halfwords are set
    // up and compared. A new row with a new offset needs an entry here as well.
    const std::vector<uint32_t> watched = {0x3B0, 0x3B2, 0x3B4, 0x3BC, 0x384, 0x386, 0x3A0};
    const std::vector<row> rows = {
        {1, 0, 0, {{0x3BC, 0xFFDF}}},
        {2, 0, 0, {{0x3B4, 0xFFFD}, {0x3B0, 0xFFDF}}},
        {4, 3, 2, {{0x3A0, 0}}},
        {4, 3, 1, {}},
        {6, 0, 0, {{0x384, 0}, {0x386, 0}}},
        {6, 1, 0, {{0x3B4, 0xFFFE}}},
        {9, 2, 0, {{0x3B2, 0xFFBF}}},
        {11, 0, 0, {{0x3B4, 0xFFFB}}},
    };
    for (int16_t m = 0; m <= 12; m++) {
        for (int16_t w = 0; w < 4; w++) {
            for (int16_t s : {int16_t{1}, int16_t{2}}) {
                for (uint32_t off : watched) {
                    // All bits are set again before each call; otherwise a bit cleared for an
                    // earlier date would still be clear and look like an effect of this one.
                    put_u16(record + off, 0xFFFF);
                }
                career().month() = m;
                career().week() = w;
                career().season() = s;
                run(xfn::func_804146AC_ovl_519050);
                std::vector<effect> expected;
                for (const row& r : rows) {
                    // The season column counts for month 4 alone. The other rows carry season 0,
                    // which the loop never uses, and must match in both seasons 1 and 2.
                    if (r.month == m && r.week == w && (r.month != 4 || r.season == s)) {
                        expected = r.effects;
                    }
                }
                for (uint32_t off : watched) {
                    uint16_t want = 0xFFFF;
                    for (const effect& e : expected) {
                        want = e.offset == off ? e.value : want;
                    }
                    EXPECT_EQ(u16(record + off), want) << "month " << m << " week " << w << " season " << s
                                                       << " +0x" << std::hex << off;
                }
            }
        }
    }
}

TEST_F(CareerCalendar, TalliesCountNonZeroEntriesUpToTheirCapsAndCopyTheFrontEndBytes) {
    struct row {
        int first, second;
        uint16_t first_tally, second_tally;
    };
    // The first tally stops at 6 and the second at 4: 10 entries still count as 6, and 5 as 4. The
    // row with 39 and 19 fills both lists completely.
    for (const row& c : std::vector<row>{{0, 0, 0, 0}, {3, 2, 3, 2}, {10, 4, 6, 4}, {39, 19, 6, 4}, {6, 5, 6, 4}}) {
        fill_rdram(record + 0x202, 0, 2 * 39);
        fill_rdram(record + 0x290, 0, 2 * 19);
        // Spread over the lists, the last entries included.
        for (int i = 0; i < c.first; i++) {
            // 7 and 39 share no factor, so each i below 39 lands in a different slot, and i = 11
            // reaches the last one, 38. Storing i + 1 keeps each entry non-zero.
            put_u16(record + 0x202 + 2 * ((i * 7) % 39), static_cast<uint16_t>(i + 1));
        }
        for (int i = 0; i < c.second; i++) {
            // This list fills from its end backwards. 0x8000 is negative as a signed halfword, so
            // the tally has to test for non-zero and not for greater than zero.
            put_u16(record + 0x290 + 2 * (18 - i), 0x8000);
        }
        put_u16(us::frontend::ram::option_counter.addr, 0x1234);
        put_u8(us::frontend::ram::side_control_bytes, 7);
        put_u8(us::engine::ram::five_config_bytes, 8);
        put_u8(us::engine::ram::side_e00_bytes, 9);
        run(xfn::recount_record_flags);
        EXPECT_EQ(u16(record + 0x494), c.first_tally) << c.first;
        EXPECT_EQ(u16(record + 0x496), c.second_tally) << c.second;
        EXPECT_EQ(u16(record + 0x498), 0x1234);
        // The three single bytes are widened to big-endian halfwords in the record, so each is
        // preceded by a zero byte.
        EXPECT_EQ(bytes(record + 0x418, 6), std::vector<uint8_t>({0, 7, 0, 8, 0, 9}));
    }
}

TEST_F(CareerCalendar, RolledStatisticsLieIn50To79) {
    for (int round = 0; round < 40; round++) {
        run(xfn::roll_statistics);
        // The 15 halfwords are the two neighbouring groups that the change engine treats apart, 4
        // at 0x330 and 11 at 0x338. The draws are not scripted here, so the test repeats the roll
        // and checks just the bounds, both inclusive.
        for (uint32_t i = 0; i < 15; i++) {
            const int16_t v = s16(record + 0x330 + 2 * i);
            ASSERT_GE(v, 50) << i;
            ASSERT_LE(v, 79) << i;
        }
    }
}

TEST_F(CareerCalendar, FlagsEntryKindAndMatchKindAccessors) {
    for (const uint8_t v : {uint8_t{0}, uint8_t{1}, uint8_t{5}}) {
        run(xfn::set_option_byte_bf71, v);
        // The second flag gets a value that differs from the first (1, 0 and 4 against 0, 1 and
        // 5), so a routine that touches the wrong byte is noticed. The value 5 shows that any
        // non-zero byte counts as set, not just 1.
        run(xfn::set_option_byte_bf72, static_cast<uint8_t>(v ^ 1));
        EXPECT_EQ(u8(xram::career_flag_a.addr), v);
        EXPECT_EQ(u8(xram::career_flag_b.addr), v ^ 1);
        EXPECT_EQ(run<int32_t>(xfn::career_flag_71_clear), v == 0 ? 1 : 0);
        EXPECT_EQ(run<int32_t>(xfn::career_flag_72_clear), (v ^ 1) == 0 ? 1 : 0);
    }
    run(xfn::set_screen_selector, 4);
    run(xfn::set_match_kind_8012befc, 2);
    EXPECT_EQ(u16(us::frontend::ram::hub_entry_kind.addr), 4);
    EXPECT_EQ(u16(us::engine::ram::sub_mode.addr), 2);
    fill_rdram(record, 0x5A, us::created_player_record::size);
    // This byte lies behind the record and is given a value of its own, so a clear that runs past
    // the record's size would wipe it and fail the last check.
    put_u8(us::frontend::ram::hub_entry_kind.addr, 0x77);
    run(xfn::clear_player_record);
    EXPECT_EQ(bytes(record, us::created_player_record::size), std::vector<uint8_t>(us::created_player_record::size, 0));
    EXPECT_EQ(u8(us::frontend::ram::hub_entry_kind.addr), 0x77) << "the globals behind the record stay";
}

} // namespace
