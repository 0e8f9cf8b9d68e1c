// What a career match leaves after the evaluation: the listed attributes grow by the awarded
// points, the result tally grows by its table's entry, a loss moves the random sequence on, and
// the points calculator of a match just played. Levels come from a stand-in (value / 4).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;

// Pokes halfwords and bytes of a career record into emulated memory, runs one recompiled routine
// at a time and compares the memory, return value or call log it leaves. The fixture supplies
// predictable levels and records the two calls whose occurrence matters, so the expected numbers
// follow from the inputs alone. Taking the log also empties it, which lets one test check several
// runs in turn. The points calculator is tested twice: as a whole through a table of matches, then
// through its weighted sum and its upper limit.
constexpr uint32_t base = us::created_player_record_addr;
constexpr uint32_t attributes = base + 0x1D0, levels = base + 0x4AE, lasts = base + 0x512, changes = base + 0x544;
constexpr uint32_t points = base + 0x46A, rating = base + 0x466, result = base + 0x44A, tally = base + 0x3A6;
constexpr uint32_t stage = base + 0x448, season = base + 0x1BC, fixed = base + 0x3A0, position = base + 0x36;
constexpr uint32_t match_kind = us::engine::ram::sub_mode.addr, not_counted = us::match::ram::featured_foul_result.addr;
constexpr uint32_t gain_list = us::expansion::ram::gain_list, tally_tables = us::expansion::ram::result_tally_tables;
constexpr uint32_t stage_tables[3] = {0x8042AD04, 0x8042AD10, 0x8042AD1C};
constexpr uint32_t item_lists = us::expansion::ram::weighted_item_lists, items = us::expansion::ram::item_values;

class AfterMatch : public CareerTest {
protected:
    AfterMatch() {
        load_career();
        // The stub stands in for the level lookup: the attribute index comes in r4 as a signed
        // halfword and the level goes back in r2. The division truncates, so an attribute of 55
        // gives level 13.
        levels_ = std::make_unique<support::RoutineStub>(
            xfn::func_804153C8_ovl_519050, [this](uint8_t*, recomp_context* ctx) {
                ctx->r2 = static_cast<int16_t>(s16(attributes + 2 * static_cast<int16_t>(ctx->r4)) / 4);
            });
        events.add(xfn::derive_record_values, "levels");
        events.add(fn::get_random_below_u16, "draw", 1);
    }
    // Negative values go in as their 16-bit two's complement and come back through s16, so -5
    // survives the round trip.
    void h(uint32_t at, int v) { put_u16(at, static_cast<uint16_t>(v)); }
    std::unique_ptr<support::RoutineStub> levels_;
    us_test::Events events;
};

TEST_F(AfterMatch, ListedAttributesGrowByTheAwardedPoints) {
    for (uint32_t a = 0; a < 25; a++) {
        h(attributes + 2 * a, 40 + static_cast<int>(a));
        h(levels + 2 * a, 3);
        h(lasts + 2 * a, 99);
        h(changes + 2 * a, 99);
    }
    // The length is given because the list holds a zero byte, at which a plain C string would
    // stop. Entries are attribute indexes in no particular order, and 0xFF ends them.
    put_bytes(gain_list, std::string("\x03\x00\x07\xFF", 4));
    h(points, 12);
    run(xfn::apply_listed_gains);
    EXPECT_EQ(events.take(), std::vector<std::string>({"levels"}));
    for (uint32_t a = 0; a < 25; a++) {
        SCOPED_TRACE(a);
        const bool listed = a == 0 || a == 3 || a == 7;
        const int value = 40 + static_cast<int>(a) + (listed ? 12 : 0);
        EXPECT_EQ(s16(attributes + 2 * a), value);
        EXPECT_EQ(s16(lasts + 2 * a), listed ? 12 : 99);
        // The change is the new level less the stored one: attribute 3 goes from 43 to 55, level
        // 13, and 13 - 3 = 10. Attributes off the list keep the 99 planted in both columns, so a
        // stray write shows.
        EXPECT_EQ(s16(changes + 2 * a), listed ? value / 4 - 3 : 99);
    }
    // An empty list changes nothing and still recomputes the levels.
    put_u8(gain_list, 0xFF);
    run(xfn::apply_listed_gains);
    EXPECT_EQ(events.take(), std::vector<std::string>({"levels"}));
    // 55 is 43 + 12 from the first run; a second gain would have made it 67.
    EXPECT_EQ(s16(attributes + 2 * 3), 55);
}

TEST_F(AfterMatch, ResultTallyTakesTheTableOfKindResultAndRatingClass) {
    // Table t (played win, loss, other, preset win, loss, other), class c: 100 t + 10 c + 1.
    for (uint32_t t = 0; t < 6; t++) {
        for (uint32_t c = 0; c < 3; c++) {
            // Each cell gets its own number, so a wrong table, class or stride changes the tally.
            // Tables are 8 bytes apart with three halfwords used.
            h(tally_tables + 8 * t + 2 * c, static_cast<int>(100 * t + 10 * c + 1));
        }
    }
    struct row {
        int kind, result, rating, added;
    };
    // The rows pin the class borders: below 10, negatives included, is class 0, 10 to 19 class 1,
    // and 20 and above class 2. Results other than 1 and 2 share the third table, and kinds 1 and
    // 7 both take the preset tables. For example kind 7, result 2, rating 20 reads table 4, class
    // 2: 400 + 20 + 1 = 421.
    for (const row c : {row{0, 1, 9, 1}, row{0, 1, 10, 11}, row{0, 1, 19, 11}, row{0, 1, 20, 21},
                        row{0, 1, -5, 1}, row{0, 2, 0, 101}, row{0, 0, 15, 211}, row{0, 3, 30, 221},
                        row{1, 1, 25, 321}, row{1, 2, 9, 401}, row{1, 0, 10, 511}, row{7, 2, 20, 421}}) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.result) + " " + std::to_string(c.rating));
        h(match_kind, c.kind);
        h(result, c.result);
        h(rating, c.rating);
        h(tally, 1000);
        run(xfn::add_result_points);
        EXPECT_EQ(s16(tally), 1000 + c.added);
    }
}

TEST_F(AfterMatch, OnlyALossDrawsOnce) {
    for (const int r : {0, 1, 2, 3}) {
        h(result, r);
        run(xfn::draw_after_loss);
        EXPECT_EQ(events.take(), r == 2 ? std::vector<std::string>({"draw(100)"}) : std::vector<std::string>{}) << r;
    }
}

TEST_F(AfterMatch, PointsOfTheMatchJustPlayed) {
    for (uint32_t s = 0; s < 3; s++) {
        for (uint32_t k = 0; k < 6; k++) {
            // The three tables hold 20 to 25, 30 to 35 and 40 to 45, so the expected value tells
            // which table and entry were read.
            h(stage_tables[s] + 2 * k, static_cast<int>(10 * s + k + 20));
        }
    }
    // Position 3's list: 3 x item 2 and -1 x item 10 (bytes unsigned); position 4's is empty.
    put_u32(item_lists + 4 * 3, 0x80640000);
    put_u32(item_lists + 4 * 4, 0x80640100);
    // Halfword pairs of item index and weight, ended by a negative index. Position 4's list starts
    // with the end mark, so the rows that use it add nothing for items.
    h(0x80640000, 2);
    h(0x80640002, 3);
    h(0x80640004, 10);
    h(0x80640006, -1);
    h(0x80640008, -1);
    h(0x80640100, -1);
    put_u8(items + 2, 10);
    // Above 127 on purpose: read as signed, 200 would be -56 and the sum 30 + 56 = 86 instead of
    // -170.
    put_u8(items + 10, 200);
    struct row {
        const char* what;
        int flag_b, kind, result, fixed, season, stage, position, expected;
    };
    // A played win adds 15 and a loss takes 15 from the stage entry, while a preset match gives a
    // flat 30, 10 or 0. The fixed flag replaces the table entry with 40: season 2, stage 3 would
    // otherwise read 43. In the last row the stage and the win give 35, and 35 - 170 = -135 is
    // raised to 0.
    for (const row c : std::vector<row>{
             {"not counted", 1, 0, 1, 0, 0, 0, 4, 0},
             {"not counted, preset", 1, 1, 1, 0, 0, 0, 4, 0},
             {"preset win", 0, 1, 1, 0, 0, 0, 4, 30},
             {"preset loss", 0, 2, 2, 0, 0, 0, 4, 0},
             {"preset draw", 0, 1, 0, 0, 0, 0, 4, 10},
             {"season 0 stage 2 draw", 0, 0, 0, 0, 0, 2, 4, 22},
             {"season 1 stage 5 win", 0, 0, 1, 0, 1, 5, 4, 35 + 15},
             {"season 4 stage 0 loss", 0, 0, 2, 0, 4, 0, 4, 40 - 15},
             {"stage past the table takes the last entry", 0, 0, 0, 0, 0, 9, 4, 25},
             {"fixed points", 0, 0, 1, 1, 2, 3, 4, 40 + 15},
             {"flag B other than 1 counts", 2, 0, 0, 1, 0, 0, 4, 40},
             // 3 x 10 - 200 = -170: limited to 0.
             {"items below zero", 0, 0, 1, 0, 0, 0, 3, 0},
         }) {
        SCOPED_TRACE(c.what);
        put_u8(not_counted, static_cast<uint8_t>(c.flag_b));
        h(match_kind, c.kind);
        h(result, c.result);
        h(fixed, c.fixed);
        h(season, c.season);
        h(stage, c.stage);
        h(position, c.position);
        EXPECT_EQ(run<int32_t>(xfn::after_match_points), c.expected);
    }
    h(position, 3);
    // The sum itself comes back negative; the limit to 0 belongs to the calculator that adds it.
    EXPECT_EQ(run<int32_t>(xfn::weighted_item_sum_b), -170);
    put_u8(items + 2, 120);
    put_u8(items + 10, 0);
    EXPECT_EQ(run<int32_t>(xfn::weighted_item_sum_b), 360);
    h(fixed, 1);
    h(result, 1);
    EXPECT_EQ(run<int32_t>(xfn::played_result_points), 100) << "40 + 15 + 360 limited to 100";
}

} // namespace
