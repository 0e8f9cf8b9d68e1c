// The effects of a career match: every position class and match value, good or not, against
// the rules over the test's tables; values outside the tables' range; the after-match event
// roll. Levels come from a stand-in (value / 4).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "expansion/career/career_draws.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;

// Offsets throughout the tests count from this record. Most of its fields are halfword arrays, so
// entry n of an array at offset o sits at o + 2 * n.
constexpr uint32_t base = us::created_player_record_addr;
constexpr uint32_t match_value = us::expansion::ram::career_match_value.addr;
constexpr uint32_t second_value = us::expansion::ram::career_match_second_value.addr;
constexpr uint32_t position_class = us::expansion::ram::week_position_class.addr;
// Indexed by position class. Class 0 has no table, because its attribute change is the match value
// itself, so the 0 is only a place holder and must not be read through.
constexpr uint32_t attribute_tables[] = {0, us::expansion::ram::match_attribute_change_1,
                                         us::expansion::ram::match_attribute_change_2};
// Indexed by position class like the table above, but here class 0 has a table of its own.
constexpr uint32_t statistic_tables[] = {us::expansion::ram::match_statistic_change_0,
                                         us::expansion::ram::match_statistic_change_1,
                                         us::expansion::ram::match_statistic_change_2};

// Fixture with small synthetic tables. Each table follows a different formula, so a routine that
// reads the wrong class's table gives a wrong number instead of passing by chance.
class MatchEffects : public CareerTest {
protected:
    MatchEffects() {
        load_career();
        // After the sections are loaded, so that the stand-in replaces the section's own.
        levels_ = std::make_unique<support::RoutineStub>(
            xfn::func_804153C8_ovl_519050, [this](uint8_t*, recomp_context* ctx) {
                ctx->r2 = static_cast<int16_t>(s16(base + 0x1D0 + 2 * static_cast<int16_t>(ctx->r4)) / 4);
            });
        // The match value runs from 0 to 10, eleven entries. Class 1 attributes run from -3 to 7
        // and class 2 from 10 down to 0, so signs and directions differ.
        for (int v = 0; v <= 10; v++) {
            put_u16(us::expansion::ram::match_attribute_change_1 + 2 * v, static_cast<uint16_t>(v - 3));
            put_u16(us::expansion::ram::match_attribute_change_2 + 2 * v, static_cast<uint16_t>(10 - v));
            put_u16(us::expansion::ram::match_statistic_change_0 + 2 * v, static_cast<uint16_t>(2 * v));
            put_u16(us::expansion::ram::match_statistic_change_1 + 2 * v, static_cast<uint16_t>(v + 20));
        }
        // The goalkeeper's statistic table starts where the field players' has its last entry.
        for (int v = 0; v <= 10; v++) {
            // This has to come after the first loop: the shared entry must end up holding this
            // table's entry 0. The tests read the expected statistic change back from memory, so
            // they see the overlap as the routines do.
            put_u16(us::expansion::ram::match_statistic_change_2 + 2 * v, static_cast<uint16_t>(-v));
        }
    }
    // The cast keeps the low 16 bits, so a negative value is stored in two's complement and g()
    // reads it back with its sign.
    void h(uint32_t off, int v) { put_u16(base + off, static_cast<uint16_t>(v)); }
    int16_t g(uint32_t off) const { return s16(base + off); }
    std::unique_ptr<support::RoutineStub> levels_;
};

// Runs 3 classes x 11 values x 2 second values, 66 cases. The expected numbers are worked out here
// independently, first for the three query routines and then for the routine that applies the
// result to the record.
TEST_F(MatchEffects, EveryClassValueAndGoodness) {
    // The attributes that take the match's change, by class. Attribute 0 is in no list; it has its
    // own loss.
    const std::vector<std::vector<int>> moved{{2, 1, 3}, {6, 5, 4, 9}, {12, 5, 6}};
    for (int klass = 0; klass <= 2; klass++) {
        for (int v = 0; v <= 10; v++) {
            for (const int second : {0, 1}) {
                SCOPED_TRACE("class " + std::to_string(klass) + " v " + std::to_string(v) + " second " +
                             std::to_string(second));
                put_u16(position_class, static_cast<uint16_t>(klass));
                put_u16(match_value, static_cast<uint16_t>(v));
                put_u16(second_value, static_cast<uint16_t>(second));
                h(0x4AE + 12, 55); // the loss of attribute 0 stays -30
                std::vector<int> values(25), levels(25);
                for (int a = 0; a < 25; a++) {
                    values[a] = 100 + 7 * a;
                    levels[a] = 3 * a; // stored levels, not the stand-in's
                    h(0x1D0 + 2 * a, values[a]);
                    // Attribute 6 is the entry at 0x4AE + 12, whose stored level decides the loss
                    // of attribute 0. It keeps 55 instead of 3 * 6 = 18 so that the loss is -30 in
                    // each case.
                    h(0x4AE + 2 * a, a == 6 ? 55 : levels[a]);
                    // 999 marks a change entry as not written; an attribute outside the class's
                    // list must still show it afterwards.
                    h(0x512 + 2 * a, 999);
                }
                levels[6] = 55;
                for (int s = 7; s <= 9; s++) {
                    h(0x338 + 2 * s, 50);
                }
                // Class 1 is judged by the match value alone, good below 8, and ignores the second
                // value. The other two classes are judged by the second value alone.
                const bool good = klass == 1 ? v < 8 : second != 0;
                int x = klass == 0 ? v : s16(attribute_tables[klass] + 2 * v);
                // A match that is not good scales the change by one and a half in integers,
                // truncating toward zero: 5 gives 7, and -3 gives -9 / 2 = -4. A negative change
                // therefore grows more negative.
                x = good ? x : x * 3 / 2;
                // At or below this match value the statistic table is not used and the change is
                // -3: up to 1 for class 0, only 0 for class 1, up to 2 for class 2.
                const int floor = klass == 0 ? 1 : klass == 1 ? 0 : 2;
                int y = v <= floor ? -3 : s16(statistic_tables[klass] + 2 * v);
                // The 5 is added after the floor, so class 2 with value 1 and second value 0 ends
                // at -3 + 5 = 2.
                y += good ? 0 : 5;

                // The queries run before the result is applied, and the same x and y are then
                // expected in the record.
                EXPECT_EQ(run<uint32_t>(xfn::career_match_good), good ? 1u : 0u);
                EXPECT_EQ(run<int16_t>(xfn::career_match_attribute_change), x);
                EXPECT_EQ(run<int16_t>(xfn::career_match_statistic_change), y);
                run(xfn::apply_career_match_result);

                // Expected change per attribute. Adding x to the listed ones keeps the fixed loss
                // of attribute 0 apart from the match's own change.
                std::vector<int> change(25, 0);
                change[0] = -30;
                for (const int a : moved[klass]) {
                    change[a] += x;
                }
                for (int a = 0; a < 25; a++) {
                    const bool touched = a == 0 || std::find(moved[klass].begin(), moved[klass].end(), a) !=
                                                       moved[klass].end();
                    EXPECT_EQ(g(0x1D0 + 2 * a), values[a] + change[a]) << "attribute " << a;
                    EXPECT_EQ(g(0x512 + 2 * a), touched ? change[a] : 999) << "attribute " << a;
                    if (touched) {
                        EXPECT_EQ(g(0x544 + 2 * a), (values[a] + change[a]) / 4 - levels[a]) << "attribute " << a;
                    }
                    EXPECT_EQ(g(0x4AE + 2 * a), levels[a]) << "the stored level stays";
                }
                // Statistics 7 to 9 take the same change, and the change is also kept separately
                // at 0x7C4.
                for (int s = 7; s <= 9; s++) {
                    EXPECT_EQ(g(0x338 + 2 * s), 50 + y);
                    EXPECT_EQ(g(0x7C4 + 2 * s), y);
                }
                // This field gets the attribute change only after a good match; otherwise it gets
                // a flat 100, whatever the change was.
                EXPECT_EQ(u16(base + 0x424), good ? static_cast<uint16_t>(x) : 100);
            }
        }
    }
}

// Pins the rounding, the floor of the statistic change and the loss steps with hand-worked
// numbers. Settings carry over from one check to the next, so the order of the writes matters.
TEST_F(MatchEffects, HalfAgainTruncatesAndAttributeZeroLosesFifteenToForty) {
    put_u16(position_class, 0);
    put_u16(match_value, 3);
    put_u16(second_value, 0);
    // Class 0 takes the value 3 itself: 3 x 1.5 = 4.5, truncated to 4.
    EXPECT_EQ(run<int16_t>(xfn::career_match_attribute_change), 4);
    put_u16(position_class, 1);
    put_u16(match_value, 8); // class 1 not good: (8 - 3) x 1.5 = 7.5
    EXPECT_EQ(run<int16_t>(xfn::career_match_attribute_change), 7);
    put_u16(match_value, 10);
    // Offset 20 is entry 10, the one match value 10 reads. Rounding down instead of toward zero
    // would give -5.
    put_u16(us::expansion::ram::match_attribute_change_1 + 20, static_cast<uint16_t>(-3)); // -4.5 truncated toward zero
    EXPECT_EQ(run<int16_t>(xfn::career_match_attribute_change), -4);
    put_u16(position_class, 2);
    put_u16(match_value, 2);
    put_u16(second_value, 1);
    // Value 2 is still at class 2's floor, so the table's entry is passed over for -3. The not
    // good case below adds 5 to that and gives 2.
    EXPECT_EQ(run<int16_t>(xfn::career_match_statistic_change), -3);
    put_u16(second_value, 0);
    EXPECT_EQ(run<int16_t>(xfn::career_match_statistic_change), 2);
    struct row {
        int level, loss;
    };
    // One level for each of the six losses, from 40 at level 0 down to 15 at a high level, in
    // steps of 5.
    for (const row& c : std::vector<row>{{0, -40}, {45, -35}, {55, -30}, {65, -25}, {80, -20}, {200, -15}}) {
        h(0x4AE + 12, c.level);
        // Applying the result subtracts in place, so the value is put back for each row; the
        // losses would otherwise add up. Class 2 is still set and does not move attribute 0 by
        // itself.
        h(0x1D0, 500);
        run(xfn::apply_career_match_result);
        EXPECT_EQ(g(0x512), c.loss) << c.level;
        EXPECT_EQ(g(0x1D0), 500 + c.loss) << c.level;
    }
}

// Compares the routines with themselves: the result at the nearer end is taken first, then the
// outside value must give the same. No expected number depends on the table contents.
TEST_F(MatchEffects, MatchValuesOutsideTheTablesAreTakenAtTheNearerEnd) {
    for (const int klass : {0, 1, 2}) {
        put_u16(position_class, static_cast<uint16_t>(klass));
        put_u16(second_value, 1);
        // The negative values are stored as large halfwords, -1 as 0xFFFF. They must be read with
        // their sign, or they would be taken at the upper end, 10, instead of 0.
        for (const auto& [outside, inside] : std::vector<std::pair<int, int>>{{11, 10}, {300, 10}, {-1, 0}, {-200, 0}}) {
            put_u16(match_value, static_cast<uint16_t>(inside));
            const int16_t x = run<int16_t>(xfn::career_match_attribute_change);
            const int16_t y = run<int16_t>(xfn::career_match_statistic_change);
            const uint32_t good = run<uint32_t>(xfn::career_match_good);
            put_u16(match_value, static_cast<uint16_t>(outside));
            EXPECT_EQ(run<int16_t>(xfn::career_match_attribute_change), x) << klass << " " << outside;
            EXPECT_EQ(run<int16_t>(xfn::career_match_statistic_change), y) << klass << " " << outside;
            EXPECT_EQ(run<uint32_t>(xfn::career_match_good), good) << klass << " " << outside;
        }
    }
}

// Checks the event chosen after a match: the occasion handed to the chance routine, the single
// draw, and the event number or -1 written to the record.
TEST_F(MatchEffects, AfterMatchEventRoll) {
    us_test::ScriptedDraws draws;
    int chance = 0;
    support::RoutineStub event_chance(xfn::event_chance, [&chance](uint8_t*, recomp_context* ctx) { ctx->r2 = chance; });
    // Gives each class its own occasion number, 14 to 16, so that the argument of the chance
    // routine shows which entry was read.
    for (int k = 0; k < 3; k++) {
        put_u16(us::expansion::ram::after_match_occasions + 2 * k, static_cast<uint16_t>(14 + k));
    }
    struct row {
        int klass, chance, special, blocked;
        uint16_t draw;
        int event;
    };
    // Without the special field the chance is lowered by 15: 40 becomes 25, so draw 24 hits and 25
    // misses. With it the full 40 counts. A chance of 10 falls below zero and misses even on draw
    // 0, while 16 leaves 1 and hits. The blocked row misses at chance 99.
    const std::vector<row> rows{
        {0, 40, 0, 0, 24, 2}, {0, 40, 0, 0, 25, -1}, {1, 40, 1, 0, 39, 2}, {1, 40, 1, 0, 40, -1},
        {2, 10, 0, 0, 0, -1}, {2, 16, 0, 0, 0, 2},   {0, 99, 1, 1, 0, -1},
    };
    for (const row& c : rows) {
        put_u16(position_class, static_cast<uint16_t>(c.klass));
        chance = c.chance;
        h(0x1CA, c.special);
        h(0x294, c.blocked);
        // Neither possible outcome is 5, so a miss has to write -1 and not just leave the field
        // alone.
        h(0x43C, 5);
        draws.script({c.draw});
        const size_t before = event_chance.call_count();
        run(xfn::roll_after_match_event);
        // An assertion and not an expectation, because the next line reads the last recorded call.
        ASSERT_EQ(event_chance.call_count(), before + 1);
        EXPECT_EQ(static_cast<int16_t>(event_chance.calls().back().arg(0)), 14 + c.klass);
        // Just one draw out of 100 is made, also in the blocked row and in those whose chance is
        // too low to hit.
        EXPECT_EQ(draws.ranges, std::vector<uint16_t>{100});
        EXPECT_EQ(g(0x43C), c.event) << "class " << c.klass << " chance " << c.chance << " draw " << c.draw;
    }
}

} // namespace
