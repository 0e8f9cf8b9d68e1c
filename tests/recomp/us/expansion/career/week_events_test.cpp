// The week's event: the checkers' order in the step, each checker's rules over its fields and
// draws, the position offer with the rating answered from a table, and the position change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career/career_draws.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;

// Every test here plants halfwords in the created player's record at this address plus an offset,
// runs one routine, and compares the script address it returns, where 0 means that no event
// applies. Random draws come from a scripted list whose requested ranges are recorded, so a row
// proves both the outcome and how many draws it took. Sub-routines with their own tests are
// replaced by stubs. Rows of a table share one memory image, so each row rewrites the fields its
// rule reads.
constexpr uint32_t base = us::created_player_record_addr;

class WeekEvents : public CareerTest {
protected:
    // Season 1, month 0 is the starting point; tests whose rule depends on the season or month
    // overwrite these two.
    WeekEvents() {
        load_career();
        h(0x1BC, 1);
        h(0x1BE, 0);
    }
    // Stores the low 16 bits, so -1 becomes 0xFFFF and -5 becomes 0xFFFB; reading back with s16
    // restores the sign.
    void h(uint32_t off, int v) { put_u16(base + off, static_cast<uint16_t>(v)); }
    uint32_t check(const us::routine_id& f) { return run<uint32_t>(f); }
    // Each row compares the recorded ranges with the size of its own script, so a draw too many or
    // too few fails even when the result is right.
    us_test::ScriptedDraws draws;
};

// Replaces all seven checkers and the two routines that act on the choice with recorders, so the
// whole decision is visible as one ordered call list. Each pass forces one source of the answer.
TEST_F(WeekEvents, StepAsksTheCheckersInOrderAndTheFirstScriptWins) {
    // The order of this list is the priority under test: index i must be asked before index i + 1.
    const std::vector<const us::routine_id*> checkers{
        &xfn::event_check_dates,      &xfn::event_check_season_end, &xfn::event_check_fatigue,
        &xfn::event_check_value_5e,   &xfn::event_check_rated_values, &xfn::event_check_warning_a,
        &xfn::event_check_warning_b,
    };
    // forced = the checker that answers (-1 none, -2 flag A, -3 the week report).
    for (int forced = -3; forced < 7; forced++) {
        SCOPED_TRACE("forced " + std::to_string(forced));
        // A fresh recorder set for each pass, because the return values of the checkers depend on
        // forced.
        us_test::Events events;
        for (int i = 0; i < 7; i++) {
            // The forced checker returns an address that encodes its index, for instance
            // 0x80500008 for checker 2, and the others return 0, which means ask the next one.
            events.add(*checkers[i], "check" + std::to_string(i), 0, i == forced ? 0x80500000u + 4 * i : 0);
        }
        events.add(xfn::start_script, "start", 1);
        events.add(us::frontend::fn::set_next_step, "next", 1);
        // Both overrides are written in every pass, also as 0, since the pass for -3 or -2 would
        // otherwise leave its setting behind for the passes after it.
        us::expansion::ram::career_flag_a(rdram) = forced == -2 ? 1 : 0;
        h(0x2E2, forced == -3 ? 1 : 0);
        run(xfn::pick_week_event);
        std::vector<std::string> expected;
        // Flag A skips everything: no checker is asked, no script is started, and a different next
        // step is set.
        if (forced == -2) {
            expected = {"next(0x804132B8)"};
        } else {
            // The search stops at the first non-zero answer. With forced 2, checkers 0, 1 and 2
            // are asked, which makes 3; with -1 all seven are asked; the week report comes before
            // any of them.
            const int asked = forced == -3 ? 0 : forced == -1 ? 7 : forced + 1;
            for (int i = 0; i < asked; i++) {
                expected.push_back("check" + std::to_string(i));
            }
            // When all seven answer 0, the default week script is started, so without flag A the
            // step still starts a script.
            const uint32_t script = forced == -3   ? us::expansion::ram::week_report_script
                                    : forced == -1 ? us::expansion::ram::default_week_script
                                                   : 0x80500000u + 4 * forced;
            char line[40];
            std::snprintf(line, sizeof line, "start(0x%08X)", script);
            expected.push_back(line);
            expected.push_back("next(0x80413284)");
        }
        EXPECT_EQ(events.take(), expected);
    }
}

// The two position checkers are stubbed with distinct addresses, so the rows show which date hands
// over to which checker and that its answer is passed on unchanged.
TEST_F(WeekEvents, DatesAndTheBlockingFlag) {
    support::RoutineStub offer(xfn::event_check_position_offer);
    offer.returns(0x80501000);
    support::RoutineStub change(xfn::event_check_position_change);
    change.returns(0x80502000);
    struct row {
        int special, date, notices, career, endings;
        uint32_t script;
    };
    // A non-zero special field wins over any date, as row one shows with 1093 and its notice bit
    // also set. Date 1093 needs bit 0 of the notices: 1 gives the script, 0xFFFE does not. Date
    // 3084 needs both 0x0008 in the career field and 0x0020 in the endings. The last two rows sit
    // one below a listed date and must give nothing whatever the flags.
    const std::vector<row> rows{
        {1, 1093, 1, 0, 0, us::expansion::ram::special_week_script},
        {2, 2043, 0, 0, 0, us::expansion::ram::special_week_script},
        {0, 1093, 1, 0, 0, us::expansion::ram::date_1093_script},
        {0, 1093, 0xFFFE, 0, 0, 0},
        {0, 2062, 0, 0, 0, 0x80501000},
        {0, 2073, 0, 0, 0, 0x80502000},
        {0, 3084, 0, 0x0008, 0x0020, us::expansion::ram::date_3084_script},
        {0, 3084, 0, 0x0008, 0, 0},
        {0, 3084, 0, 0, 0x0020, 0},
        {0, 3083, 0xFFFF, 0xFFFF, 0xFFFF, 0},
        {0, 1092, 1, 0, 0, 0},
    };
    for (const row& c : rows) {
        h(0x1CA, c.special);
        h(0x422, c.date);
        h(0x3B0, c.notices);
        h(0x3B8, c.career);
        h(0x3C4, c.endings);
        EXPECT_EQ(check(xfn::event_check_dates), c.script) << c.special << " " << c.date;
    }
}

// The gates come before the draw: an empty script in a row means the routine must return 0 without
// drawing.
TEST_F(WeekEvents, SeasonEnd) {
    struct row {
        int season, tally, week, month, flags, tally_3a8;
        std::vector<uint16_t> script;
        uint32_t result;
    };
    // Season 0, a tally of 10 or week 2 stops the check; 11 and week 3 let it through. Months 1
    // and 3 go straight to the draw even with tally_3a8 at 0. Month 2 also needs tally_3a8 at 101,
    // since month 4 with 100 is refused, and flag 0x40 clear. The draw succeeds at 49 and fails at
    // 50, so the chance is 50 in 100.
    const std::vector<row> rows{
        {0, 50, 3, 1, 0, 200, {}, 0},   {1, 10, 3, 1, 0, 200, {}, 0},
        {1, 11, 2, 1, 0, 200, {}, 0},   {1, 11, 3, 1, 0, 0, {49}, us::expansion::ram::season_end_odd_script},
        {2, 11, 3, 3, 0, 0, {50}, 0},   {1, 11, 3, 2, 0, 101, {49}, us::expansion::ram::season_end_even_script},
        {1, 11, 3, 2, 0, 101, {50}, 0}, {1, 11, 3, 2, 0x40, 101, {}, 0},
        {1, 11, 3, 4, 0, 100, {}, 0},
    };
    for (const row& c : rows) {
        h(0x1BC, c.season);
        h(0x3A6, c.tally);
        h(0x1C0, c.week);
        h(0x1BE, c.month);
        h(0x3BC, c.flags);
        h(0x3A8, c.tally_3a8);
        draws.script(c.script);
        EXPECT_EQ(check(xfn::event_check_season_end), c.result) << c.season << " month " << c.month;
        // One entry of 100 for each scripted draw, and an empty list where a gate must stop the
        // routine first.
        EXPECT_EQ(draws.ranges, std::vector<uint16_t>(c.script.size(), 100));
    }
}

// Up to two draws decide: the first picks the tired script with a chance that grows as the value
// falls, and the second limits the warning once flag 4 is set.
TEST_F(WeekEvents, FatigueBands) {
    struct row {
        int fatigue, flags;
        std::vector<uint16_t> script;
        uint32_t result;
    };
    // The rows sit on the band edges. The first draw must be below 10 at 31 and 38, below 15 at 21
    // and 30, below 20 at 11 and 20, and below 30 at 10 and less. From 45 to 59 there is no first
    // draw. The warning then follows at once with flag 4 clear, and with it set needs a draw below
    // 20. So 21 with draws 15 and 20 fails both and gives 0, while 60 and above draws nothing.
    const std::vector<row> rows{
        {38, 0, {9}, us::expansion::ram::tired_script},
        {38, 0, {10}, us::expansion::ram::fatigue_warning_script},
        {31, 4, {10, 19}, us::expansion::ram::fatigue_warning_script},
        {30, 4, {14}, us::expansion::ram::tired_script},
        {21, 4, {15, 20}, 0},
        {20, 0, {19}, us::expansion::ram::tired_script},
        {11, 4, {20, 99}, 0},
        {10, 0, {29}, us::expansion::ram::tired_script},
        {-5, 4, {30, 0}, us::expansion::ram::fatigue_warning_script},
        {45, 0, {}, us::expansion::ram::fatigue_warning_script},
        {45, 4, {19}, us::expansion::ram::fatigue_warning_script},
        {59, 4, {20}, 0},
        {60, 0, {}, 0},
        {200, 4, {}, 0},
    };
    for (const row& c : rows) {
        h(0x1CE, c.fatigue);
        h(0x3BC, c.flags);
        draws.script(c.script);
        EXPECT_EQ(check(xfn::event_check_fatigue), c.result) << c.fatigue << " flags " << c.flags;
        EXPECT_EQ(draws.ranges, std::vector<uint16_t>(c.script.size(), 100)) << c.fatigue;
    }
}

// No draws are scripted, as this check depends on the fields alone.
TEST_F(WeekEvents, ValueChecks) {
    struct row {
        int season, month, value, flags;
        uint32_t result;
    };
    // Below 20 gives the low script and 20 to 39 the warning, which flag 8 suppresses. Season 0
    // and months 3 and 7 stay silent even at value 0, so the calendar is tested before the value.
    const std::vector<row> rows{
        {0, 0, 0, 0, 0},
        {1, 3, 0, 0, 0},
        {1, 7, 0, 0, 0},
        {1, 8, 19, 0, us::expansion::ram::value_low_script},
        {1, 2, 20, 0, us::expansion::ram::value_warning_script},
        {2, 5, 39, 0, us::expansion::ram::value_warning_script},
        {2, 5, 39, 8, 0},
        {2, 5, 40, 0, 0},
    };
    for (const row& c : rows) {
        h(0x1BC, c.season);
        h(0x1BE, c.month);
        h(0x346, c.value);
        h(0x3BC, c.flags);
        EXPECT_EQ(check(xfn::event_check_value_5e), c.result) << c.season << "/" << c.month << " " << c.value;
    }
}

TEST_F(WeekEvents, RatedValuesAndWarnings) {
    // The three tables hold one 4-byte script address per entry. The planted addresses carry the
    // table in the upper half and the index in the lower, so a result such as 0x80510003 names
    // both.
    for (uint32_t k = 0; k < 4; k++) {
        put_u32(us::expansion::ram::rated_value_scripts + 4 * k, 0x80510000 + k);
        put_u32(us::expansion::ram::warning_a_scripts + 4 * k, 0x80520000 + k);
        put_u32(us::expansion::ram::warning_b_scripts + 4 * k, 0x80530000 + k);
    }
    struct row {
        int month, special, active;
        std::vector<int> marks, values;
        int endings;
        std::vector<uint16_t> script;
        uint32_t result;
    };
    // An entry takes part when its mark is exactly 1 and its value at least 200; each such entry
    // draws in turn and wins below 30. In the fifth row entry 0 has mark 2 and entry 1 has 199, so
    // entry 2 draws 30 and loses and entry 3 draws 5 and wins. The sixth row wins its draw but
    // endings value 1 still withholds the script. Special 1 or an active value of 1 blocks the
    // check; special 2 does not.
    const std::vector<row> rows{
        {1, 0, 0, {1, 1, 1, 1}, {300, 300, 300, 300}, 0, {}, 0},
        {3, 1, 0, {1, 1, 1, 1}, {300, 300, 300, 300}, 0, {}, 0},
        {3, 0, 1, {1, 1, 1, 1}, {300, 300, 300, 300}, 0, {}, 0},
        {3, 2, 0, {1, 1, 1, 1}, {300, 300, 300, 300}, 0, {29}, 0x80510000},
        {3, 0, 0, {2, 1, 1, 1}, {300, 199, 200, 300}, 0, {30, 5}, 0x80510003},
        {3, 0, 0, {0, 0, 0, 1}, {300, 300, 300, 200}, 1, {0}, 0},
        {3, 0, 0, {1, 1, 1, 1}, {300, 300, 300, 300}, 0, {30, 30, 30, 30}, 0},
    };
    for (const row& c : rows) {
        h(0x1BE, c.month);
        h(0x1CA, c.special);
        h(0x328, c.active);
        for (uint32_t k = 0; k < 4; k++) {
            h(0x7E + 2 * k, c.marks[k]);
            h(0x330 + 2 * k, c.values[k]);
        }
        h(0x3C4, c.endings);
        draws.script(c.script);
        EXPECT_EQ(check(xfn::event_check_rated_values), c.result) << "month " << c.month;
        EXPECT_EQ(draws.ranges, std::vector<uint16_t>(c.script.size(), 100));
    }
    struct warn {
        int special, active, notices, index, value;
        uint32_t a, b;
    };
    // Both warnings read the one entry that index selects and need active to be exactly 1 and
    // special not to be 1. Warning a fires below 80 and b below 40, so 39 fires both and 40 only
    // a. Notices value 2 silences a and leaves b alone.
    const std::vector<warn> warnings{
        {0, 1, 0, 2, 79, 0x80520002, 0},       {0, 1, 0, 2, 80, 0, 0},          {0, 1, 0, 1, 39, 0x80520001, 0x80530001},
        {0, 1, 2, 1, 39, 0, 0x80530001},        {1, 1, 0, 1, 39, 0, 0},          {0, 0, 0, 1, 39, 0, 0},
        {0, 2, 0, 1, 39, 0, 0},                 {2, 1, 0, 3, 40, 0x80520003, 0},
    };
    for (const warn& c : warnings) {
        h(0x1CA, c.special);
        h(0x328, c.active);
        h(0x3B0, c.notices);
        h(0x32A, c.index);
        // Writes the selected entry alone; the other entries keep the values of earlier rows, as
        // the check must not depend on them.
        h(0x330 + 2 * c.index, c.value);
        EXPECT_EQ(check(xfn::event_check_warning_a), c.a) << c.index << " " << c.value;
        EXPECT_EQ(check(xfn::event_check_warning_b), c.b) << c.index << " " << c.value;
    }
}

// The rating routine answers from a table keyed by position and logs the order of requests, which
// shows both the choice and which positions were never considered.
TEST_F(WeekEvents, PositionOfferRatesOtherGroupsOnly) {
    std::map<int, int16_t> ratings;
    std::vector<int> rated;
    support::RoutineStub build(xfn::build_career_player_data);
    // Reads the last build call, so the record has to be built before the first rating is asked
    // for.
    support::RoutineStub rate(us::engine::fn::compute_weighted_rating, [&](uint8_t*, recomp_context* ctx) {
        const int k = static_cast<int8_t>(ctx->r5);
        rated.push_back(k);
        EXPECT_EQ(static_cast<uint32_t>(ctx->r4), build.calls().back().arg(0)) << "the built record is rated";
        // A position missing from the table is inserted with 0 by the map's operator[], so rows
        // list the ratings that matter and the rest count as 0.
        ctx->r2 = ratings[k];
    });
    struct row {
        const char* what;
        int position, group;
        std::map<int, int16_t> table;
        std::vector<int> rated;
        uint32_t result;
        int proposed, kind;
    };
    // The player's own position is rated first and must exceed 70, or nothing else is rated. Then
    // positions 1 to 10 outside the own group are rated in ascending order, where group 1 is 1 to
    // 4, group 2 is 5 to 7 and group 3 is 8 to 10. The best must be strictly above the own rating:
    // 101 beats 100, but 90 against 90 gives no offer. On a tie the lower position stays, so 2
    // wins over 5 at 80.
    const std::vector<row> rows{
        {"goalkeeper", 0, 0, {}, {}, 0, -1, -1},
        {"own rating 70", 2, 1, {{2, 70}, {6, 90}}, {2}, 0, -1, -1},
        {"group 2 never rates 5..7",
         6,
         2,
         {{6, 71}, {3, 80}, {9, 75}},
         {6, 1, 2, 3, 4, 8, 9, 10},
         us::expansion::ram::position_offer_script,
         3,
         5},
        {"the first of equal ratings",
         9,
         3,
         {{9, 71}, {2, 80}, {5, 80}},
         {9, 1, 2, 3, 4, 5, 6, 7},
         us::expansion::ram::position_offer_script,
         2,
         6},
        {"best not above own", 3, 1, {{3, 90}, {8, 90}}, {3, 5, 6, 7, 8, 9, 10}, 0, -1, -1},
        {"only negative elsewhere", 3, 1, {{3, 90}, {8, -5}}, {3, 5, 6, 7, 8, 9, 10}, 0, -1, -1},
        {"group 2 to 3",
         5,
         2,
         {{5, 100}, {10, 101}},
         {5, 1, 2, 3, 4, 8, 9, 10},
         us::expansion::ram::position_offer_script,
         10,
         7},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        h(0x36, c.position);
        h(0x1C4, c.group);
        // -1 marks both outputs as untouched, so a refused offer is seen to write neither.
        h(0x424, -1);
        h(0x42C, -1);
        ratings = c.table;
        rated.clear();
        // The call count runs on across rows, so the row's own builds are a difference; one build
        // serves all ratings of a row.
        const size_t builds = build.call_count();
        EXPECT_EQ(check(xfn::event_check_position_offer), c.result);
        EXPECT_EQ(rated, c.rated);
        if (c.position != 0) {
            ASSERT_EQ(build.call_count(), builds + 1);
            EXPECT_EQ(build.calls().back().arg(1) & 0xFFFF, 0u) << "built without variation";
        }
        EXPECT_EQ(s16(base + 0x424), c.proposed);
        EXPECT_EQ(s16(base + 0x42C), c.kind);
    }
}

// Calls the setter directly, including pairs that the offer check would not pass to it.
TEST_F(WeekEvents, OfferKindsByPairOfGroups) {
    struct row {
        int own, k, kind;
    };
    // The kind depends on the unordered pair of groups: 1 and 2 give 5, 1 and 3 give 6, 2 and 3
    // give 7. The last rows have the same group, group 0, or a position outside 1 to 10; there the
    // kind keeps its planted 9 while the position is still stored.
    for (const row& c : std::vector<row>{{1, 5, 5}, {2, 1, 5}, {1, 8, 6}, {3, 4, 6}, {2, 10, 7}, {3, 7, 7},
                                         {1, 2, 9}, {0, 5, 9}, {1, 0, 9}, {1, 11, 9}}) {
        h(0x1C4, c.own);
        h(0x42C, 9);
        run(xfn::set_position_offer, c.k);
        EXPECT_EQ(u16(base + 0x424), c.k);
        EXPECT_EQ(u16(base + 0x42C), c.kind) << c.own << " -> " << c.k;
    }
}

// The change applies when both position fields agree. It walks the first five entries of the long
// list, then falls back on draws from the short one.
TEST_F(WeekEvents, PositionChangeListsAndDraws) {
    const std::vector<uint8_t> ten{4, 6, 8, 2, 9, 1, 3, 5, 7, 10};
    const std::vector<uint8_t> five{3, 7, 10, 5, 1};
    for (uint32_t i = 0; i < 10; i++) {
        put_u8(us::expansion::ram::change_positions_ten.addr + i, ten[i]);
    }
    for (uint32_t i = 0; i < 5; i++) {
        put_u8(us::expansion::ram::change_positions_five.addr + i, five[i]);
    }
    struct row {
        const char* what;
        int position, second;
        std::vector<int> avoided;
        std::vector<uint16_t> script;
        uint32_t result;
        int proposed;
    };
    // A candidate is unusable when it is the own position or among the avoided six. In the fifth
    // row 4, 6, 8, 2 and 9 are all out; the next entry, 1, is free but not taken, which shows that
    // the walk ends after five. Draws 0, 1 and 2 then pick 3, 7 and 10, of which 10 is the first
    // usable one.
    const std::vector<row> rows{
        {"second position differs", 4, 5, {}, {}, 0, -1},
        {"the first of the ten", 5, 5, {}, {}, us::expansion::ram::position_change_script, 4},
        {"own position skipped", 4, 4, {}, {}, us::expansion::ram::position_change_script, 6},
        {"avoided skipped", 4, 4, {6, 8}, {}, us::expansion::ram::position_change_script, 2},
        {"first five all out: drawn from the five",
         4,
         4,
         {6, 8, 2, 9, 3, 7},
         {0, 1, 2},
         us::expansion::ram::position_change_script,
         10},
        {"drawn again until usable",
         9,
         9,
         {4, 6, 8, 2, 10, 5},
         {2, 3, 4},
         us::expansion::ram::position_change_script,
         1},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        h(0x36, c.position);
        h(0x1C2, c.second);
        for (uint32_t i = 0; i < 6; i++) {
            // Slots without an avoided position get 0xFF, which matches no position; 0 to 5
            // entries of an earlier row are thereby cleared too.
            h(0x178 + 2 * i, i < c.avoided.size() ? c.avoided[i] : 0xFF);
        }
        h(0x424, -1);
        draws.script(c.script);
        EXPECT_EQ(check(xfn::event_check_position_change), c.result);
        EXPECT_EQ(draws.ranges, std::vector<uint16_t>(c.script.size(), 5));
        EXPECT_EQ(s16(base + 0x424), c.proposed);
    }
    // No usable position in either list: a message naming the routine rather than endless draws.
    h(0x36, 3);
    h(0x1C2, 3);
    // With position 3, these rule out the first five of the long list, and after the three writes
    // below the short list reads 3, 7, 7, 3, 9, where every entry is the own position or avoided.
    const std::vector<int> avoided{4, 6, 8, 2, 9, 7};
    for (uint32_t i = 0; i < 6; i++) {
        h(0x178 + 2 * i, avoided[i]);
    }
    put_u8(us::expansion::ram::change_positions_five.addr + 2, 7);
    put_u8(us::expansion::ram::change_positions_five.addr + 3, 3);
    put_u8(us::expansion::ram::change_positions_five.addr + 4, 9);
    draws.script({});
    try {
        run(xfn::event_check_position_change);
        // Reached only if the routine returns normally, which would mean that it accepted an
        // unusable position.
        ADD_FAILURE() << "no fatal end";
    } catch (const support::FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("event_check_position_change"), std::string::npos) << e.what();
    }
    // The lists are judged before any draw is asked for, so the failure does not depend on random
    // numbers.
    EXPECT_TRUE(draws.ranges.empty());
}

} // namespace
