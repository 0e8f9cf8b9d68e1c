// The week's event draws: chances by the base table, the bonus and malus flags and the
// occasion bytes; which draws are made and in what order; the event lines; the months of event
// 9; the flag groups; the dismissal roll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "expansion/career/career_draws.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;

constexpr uint32_t base = us::created_player_record_addr;
constexpr uint32_t base_chances = us::expansion::ram::base_event_chances.addr;
constexpr uint32_t occasion_bytes = us::expansion::ram::occasion_chance_bytes;

// The routines work on halfwords of the created player's record, which h() writes and g() reads
// back signed. Random numbers come from a scripted list that also notes the range asked for, so a
// test can check both the outcome and how many draws it took.
class EventDraws : public CareerTest {
protected:
    EventDraws() {
        load_career();
        // +0x1BC counts seasons from 0 and +0x1BE is the month; the first season's month 8 is the
        // combination that blocks events.
        h(0x1BC, 1); // a season where events happen
        h(0x1BE, 3);
        // +0x43C receives the number of the chosen event, and -1 stands for no event.
        h(0x43C, -1);
    }
    void h(uint32_t off, int v) { put_u16(base + off, static_cast<uint16_t>(v)); }
    int16_t g(uint32_t off) const { return s16(base + off); }
    // The level stored at +0x4AE indexes a table of halfwords, so both the index and the entry it
    // points to are set.
    void base_chance(int level, int chance) {
        h(0x4AE, level);
        put_u16(base_chances + 2 * level, static_cast<uint16_t>(chance));
    }
    // The bytes of neighbouring occasions lie 19 apart, and they are signed, so an occasion can
    // lower the chance.
    void occasion_byte(int k, int8_t v) { put_u8(occasion_bytes + 19 * k, static_cast<uint8_t>(v)); }

    us_test::ScriptedDraws draws;
};

TEST_F(EventDraws, ChanceByBaseFlagsAndOccasion) {
    struct row {
        int base_chance, bonus, malus, k;
        int8_t occasion;
        int chance;
    };
    // The bonus adds 10, the malus takes 10 off but stops at 0, and the occasion byte comes last,
    // before the limit to 0..99. Whether that byte counts depends on the base before the bonus: 9
    // with a bonus gives 19, not 49.
    const std::vector<row> rows{
        {5, 0, 0, 12, 30, 5},     // base below 10: the occasion byte is not added
        {9, 1, 0, 12, 30, 19},    // bonus on a base above 1
        {1, 1, 0, 12, 30, 1},     // no bonus on a base of 1
        {5, 0, 1, 12, 30, 0},     // the malus stops at 0
        {5, 1, 1, 12, 30, 5},     // bonus before malus
        {1, 1, 1, 12, 30, 0},     // no bonus, then the malus to 0
        {10, 0, 0, 12, 30, 40},   // base 10: the occasion byte counts
        {10, 0, 1, 12, -5, -5},   // malus to 0, then -5: limited to 0
        {60, 1, 0, 12, 40, 99},   // above 99 is 99
        {20, 0, 0, 19, 7, 27},    // occasion 19 reads 13's byte
        {20, 0, 0, 20, -7, 13},   // occasion 20 reads 11's byte
    };
    for (const row& c : rows) {
        SCOPED_TRACE("base " + std::to_string(c.base_chance) + " bonus " + std::to_string(c.bonus) + " malus " +
                     std::to_string(c.malus) + " k " + std::to_string(c.k));
        base_chance(7, c.base_chance);
        h(0x270, c.bonus);
        h(0x272, c.malus);
        // Every byte starts at 100, so reading the wrong one pushes the result to 99. Occasion 19
        // shows it: 13's byte gives 20 + 7 = 27, its own would give 99.
        for (int k = 10; k <= 20; k++) {
            occasion_byte(k, 100);
        }
        occasion_byte(c.k == 19 ? 13 : c.k == 20 ? 11 : c.k, c.occasion);
        // One row lists the raw sum -5; the limit at 0 is applied here, so the table can show the
        // sum itself.
        const int expected = c.chance < 0 ? 0 : c.chance;
        EXPECT_EQ(run<int16_t>(xfn::event_chance, c.k), expected);
    }
}

TEST_F(EventDraws, StoredChancesOfOccasionsTenToTwenty) {
    base_chance(3, 20);
    for (int k = 10; k <= 20; k++) {
        // The bytes run from -5 to 5, a different one for each occasion, so every stored chance
        // names the byte it came from.
        occasion_byte(k, static_cast<int8_t>(k - 15));
    }
    run(xfn::store_event_chances);
    // The eleven results are halfwords from +0x47E on. Occasion 10 gives 20 - 5 = 15, while 19 and
    // 20 borrow the bytes of 13 and 11 and give 18 and 16.
    for (int j = 0; j <= 10; j++) {
        const int k = j == 9 ? 13 : j == 10 ? 11 : 10 + j;
        EXPECT_EQ(u16(base + 0x47E + 2 * j), 20 + k - 15) << "occasion " << 10 + j;
    }
}

// The draws of an occasion and the event they record, by the flag groups.
TEST_F(EventDraws, OccasionDrawsInOrder) {
    // With the occasion byte at 0 the chance is exactly 40, so a first draw of 39 passes and 40
    // fails.
    base_chance(2, 40);
    occasion_byte(12, 0);
    struct row {
        const char* what;
        bool group_290, group_2ba;
        std::vector<uint16_t> script;
        int event;
    };
    // The first draw decides whether anything happens, the second which range of events, the third
    // which event. With both groups clear the second is held against 0, so even a draw of 0 stays
    // with events 2..6. With a flag in group 290 the second draw is skipped and two numbers are
    // enough.
    const std::vector<row> rows{
        {"first draw at the chance: nothing", false, false, {40}, -1},
        {"groups clear: second draw against 0, events 2..6", false, false, {39, 0, 76}, 2},
        {"76 gives 2, 75 gives 3", false, false, {0, 99, 75}, 3},
        {"36 gives 4", false, false, {0, 50, 36}, 4},
        {"21 gives 5, 20 gives 6", false, false, {0, 0, 21}, 5},
        {"", false, false, {0, 0, 20}, 6},
        {"group 2ba set: a second draw below 30 goes to events 8..16", false, true, {0, 29, 70}, 10},
        {"group 2ba set, second draw 30: events 2..6", false, true, {0, 30, 0}, 6},
        {"group 290 not clear: straight to events 8..16", true, true, {0, 95}, 8},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        // Flags set for an earlier row would steer this one, so the whole stretch of flag
        // halfwords is cleared first.
        for (uint32_t off = 0x290; off <= 0x2CC; off += 2) {
            h(off, 0);
        }
        h(0x290, c.group_290 ? 1 : 0);
        h(0x2C0, c.group_2ba ? 1 : 0);
        h(0x43C, -1);
        draws.script(c.script);
        run(xfn::try_week_event, 12);
        // One range of 100 per scripted number, and none left over, means that exactly the listed
        // draws were made.
        EXPECT_EQ(draws.ranges, std::vector<uint16_t>(c.script.size(), 100));
        EXPECT_EQ(draws.left(), 0u);
        EXPECT_EQ(g(0x43C), c.event);
    }
}

TEST_F(EventDraws, NoEventInTheFirstSeasonsMonthEight) {
    base_chance(2, 99);
    occasion_byte(12, 50);
    // Months 7 and 9 are the neighbours that must still work. The chance there is 99 + 50 limited
    // to 99, so three draws of 0 end at event 6; in month 8 no number is drawn at all.
    for (const int month : {8, 7, 9}) {
        h(0x1BC, 0);
        h(0x1BE, month);
        h(0x43C, -1);
        draws.script({0, 0, 0});
        run(xfn::try_week_event, 12);
        EXPECT_EQ(g(0x43C), month == 8 ? -1 : 6) << month;
        EXPECT_EQ(draws.ranges.size(), month == 8 ? 0u : 3u) << month;
    }
    h(0x1BC, 1);
    h(0x1BE, 8);
    draws.script({0, 0, 0});
    run(xfn::try_week_event, 12);
    EXPECT_EQ(g(0x43C), 6) << "month 8 of a later season";
}

TEST_F(EventDraws, LinesOfEventsEightToSixteen) {
    struct row {
        uint16_t draw;
        uint32_t flag;
        int event;
    };
    // The draws are the two ends of each band, except 8's, which is shown at 91 and 99. The flag
    // is the halfword that must be nonzero for the event, and 0 marks event 10, which needs none.
    const std::vector<row> rows{
        {91, 0x290, 8},  {99, 0x290, 8},  {61, 0, 10},     {80, 0, 10},     {51, 0x2BE, 11}, {60, 0x2BE, 11},
        {41, 0x2CA, 12}, {50, 0x2CA, 12}, {31, 0x2CC, 13}, {40, 0x2CC, 13}, {21, 0x2C2, 14}, {30, 0x2C2, 14},
        {11, 0x2C4, 15}, {20, 0x2C4, 15}, {0, 0x2CC, 16},  {10, 0x2CC, 16},
    };
    h(0x30, 0); // event 9 never possible
    for (const row& c : rows) {
        SCOPED_TRACE("draw " + std::to_string(c.draw));
        for (uint32_t off = 0x290; off <= 0x2CC; off += 2) {
            h(off, 0);
        }
        // Without its flag the line is passed over and the next draw decides.
        draws.script({c.draw, 70});
        // With the flags clear, a conditional line falls through to the 70, which is event 10.
        // Rows for event 10 itself are settled by the first draw, so the 70 stays unused and one
        // number is left.
        run(xfn::pick_event_8_to_16);
        EXPECT_EQ(g(0x43C), 10);
        EXPECT_EQ(draws.left(), c.flag == 0 ? 1u : 0u);
        if (c.flag != 0) {
            // The value 3 shows that any nonzero flag opens the line, not just 1.
            h(c.flag, 3);
            draws.script({c.draw});
            run(xfn::pick_event_8_to_16);
            EXPECT_EQ(g(0x43C), c.event);
        }
    }
}

TEST_F(EventDraws, EventTenByTheEleventhDraw) {
    h(0x30, 0);
    for (uint32_t off = 0x290; off <= 0x2CC; off += 2) {
        h(off, 0);
    }
    // Lines whose conditions never hold, ending on one for event 9 and one for event 16.
    for (const uint16_t last : {uint16_t{85}, uint16_t{5}}) {
        // These draws land on the lines of events 8, 9, 11, 12, 13, 14, 15, 16, 8 and 9, all
        // closed here. The eleventh lands on a closed line as well, yet event 10 is recorded, so
        // the search ends there instead of drawing on.
        std::vector<uint16_t> script{95, 85, 55, 45, 35, 25, 15, 5, 99, 90};
        script.push_back(last);
        h(0x43C, -1);
        draws.script(script);
        run(xfn::pick_event_8_to_16);
        EXPECT_EQ(draws.ranges.size(), 11u);
        EXPECT_EQ(g(0x43C), 10);
    }
}

TEST_F(EventDraws, EventNineByTeamAndMonth) {
    struct row {
        std::vector<int> teams;
        std::vector<int> months;
    };
    // The first teams can have event 9 in any month, the next two groups only in the months
    // listed, and the last group not at all.
    const std::vector<row> rows{
        {{14, 15, 18}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {{3, 4, 10, 12, 21, 22, 23}, {6, 7}},
        {{16, 19, 20}, {0, 11}},
        {{0, 1, 2, 5, 11, 13, 17, 24, 50}, {}},
    };
    for (const row& c : rows) {
        for (const int team : c.teams) {
            for (int m = 0; m < 12; m++) {
                h(0x30, team);
                h(0x1BE, m);
                const bool possible = std::find(c.months.begin(), c.months.end(), m) != c.months.end();
                // The routine's result is inverted: 0 means that event 9 is possible.
                EXPECT_EQ(run<uint32_t>(xfn::func_804161EC_ovl_519050), possible ? 0u : 1u)
                    << "team " << team << " month " << m;
            }
        }
    }
    // A possible event 9 is taken from its line.
    h(0x30, 14);
    // 81 is the lowest draw of event 9's line, since 80 still gives event 10. Team 14 has no month
    // limit, so the month left by the loop does not matter.
    draws.script({81});
    run(xfn::pick_event_8_to_16);
    EXPECT_EQ(g(0x43C), 9);
}

TEST_F(EventDraws, FlagGroupsOverTheirHalfwordsOnly) {
    // A second record at another address proves that the record variants read the one they are
    // given and not the player's own.
    constexpr uint32_t other = 0x80300000;
    struct row {
        const us::routine_id& own;
        const us::routine_id& of_record;
        uint32_t first, count;
    };
    const std::vector<row> rows{{xfn::flags_290_clear, xfn::record_flags_290_clear, 0x290, 8},
                                {xfn::flags_2a0_clear, xfn::record_flags_2a0_clear, 0x2A0, 9}};
    for (const row& c : rows) {
        SCOPED_TRACE(c.own.name);
        for (uint32_t off = 0x280; off < 0x2D0; off += 2) {
            h(off, 0);
            put_u16(other + off, 0);
        }
        // The halfwords just before and just after the group are set, and the group must still
        // count as clear. For the first group these are +0x28E and +0x2A0.
        h(c.first - 2, 1);
        h(c.first + 2 * c.count, 1);
        EXPECT_EQ(run<uint32_t>(c.own), 1u);
        for (uint32_t i = 0; i < c.count; i++) {
            // One flag at a time is raised in both records and lowered again, so each halfword is
            // shown to count by itself.
            h(c.first + 2 * i, 1);
            put_u16(other + c.first + 2 * i, 1);
            EXPECT_EQ(run<uint32_t>(c.own), 0u) << i;
            EXPECT_EQ(run<uint32_t>(c.of_record, other), 0u) << i;
            h(c.first + 2 * i, 0);
            put_u16(other + c.first + 2 * i, 0);
        }
        EXPECT_EQ(run<uint32_t>(c.of_record, other), 1u);
    }
    // This check has the opposite sense, 1 when some flag is set. The neighbours +0x2B8 and +0x2C6
    // are nonzero and must not count, and a flag of 7 still gives 1.
    for (uint32_t off = 0x2B8; off <= 0x2C6; off += 2) {
        h(off, 0);
    }
    h(0x2B8, 1);
    h(0x2C6, 1);
    EXPECT_EQ(run<uint32_t>(xfn::any_flag_2ba_2c4), 0u);
    for (uint32_t off = 0x2BA; off <= 0x2C4; off += 2) {
        h(off, 7);
        EXPECT_EQ(run<uint32_t>(xfn::any_flag_2ba_2c4), 1u) << off;
        h(off, 0);
    }
}

TEST_F(EventDraws, DismissalBandsAndTheSecondMeterWins) {
    struct row {
        int first, second;
        uint16_t draw;
        int kind;
    };
    // Below 40 even a draw of 99 is harmless, from 40 it takes 99, from 80 at least 95, and from
    // 100 any draw will do. Both meters are judged by the same draw: 100/40 gives 2 at 99, but at
    // 98 the second meter fails and the first still gives 1.
    const std::vector<row> rows{
        {39, 0, 99, 0},  {40, 0, 98, 0},  {40, 0, 99, 1}, {79, 0, 99, 1}, {80, 0, 94, 0}, {80, 0, 95, 1},
        {99, 0, 95, 1},  {100, 0, 0, 1},  {0, 100, 0, 2}, {100, 100, 0, 2}, {100, 40, 99, 2}, {100, 40, 98, 1},
        {80, 80, 95, 2}, {80, 80, 94, 0}, {0, 45, 99, 2}, {300, 0, 0, 1},
    };
    for (const row& c : rows) {
        h(0x2DC, c.first);
        h(0x2DE, c.second);
        // The 9 is no valid outcome, so a result of 0 must have been written and not merely left
        // over.
        h(0x440, 9);
        draws.script({c.draw});
        run(xfn::roll_dismissal);
        EXPECT_EQ(draws.ranges, std::vector<uint16_t>{100});
        EXPECT_EQ(u16(base + 0x440), c.kind) << c.first << "/" << c.second << " draw " << c.draw;
    }
}

} // namespace
