// Match outcome records: the result lines and counters per outcome code, the results history
// over long runs, the statistics of the user-managed sides against a model, and the winner's
// advance through the bracket of the knockout categories.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "competition_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::CompetitionTest;

constexpr uint32_t period_byte = ram::match_period.addr;
constexpr uint32_t bracket_slots = ram::bracket_slots.addr;
constexpr uint32_t slot_scores = ram::slot_scores.addr;
// Offset from a side's team record to its match statistics; the season test writes the MatchStats
// bytes there.
constexpr uint32_t stats = 0xDAA;
constexpr uint8_t team0 = 12;
constexpr uint8_t team1 = 57;

// Sets up a match between teams 12 and 57. The header bytes hold the team numbers that select the
// season records, while the first byte of a side's record holds an id. The value 0xFF there marks
// a missing team, so a test can remove a team without changing which season record is updated.
class Outcome : public CompetitionTest {
protected:
    Outcome() {
        put_u8(header(0x14), team0);
        put_u8(header(0x15), team1);
        put_u8(side(0), 30);
        put_u8(side(1), 31);
    }
    static constexpr uint32_t side(uint32_t s) { return us::ram::team_records.address_of(s); }
    // Goals go to 0x0C and shootout goals to 0x0E of the side's record, as 16-bit values. The
    // shootout values decide the match only when the goals are level.
    void score(int16_t g0, int16_t s0, int16_t g1, int16_t s1) {
        put_u16(side(0) + 0x0C, static_cast<uint16_t>(g0));
        put_u16(side(0) + 0x0E, static_cast<uint16_t>(s0));
        put_u16(side(1) + 0x0C, static_cast<uint16_t>(g1));
        put_u16(side(1) + 0x0E, static_cast<uint16_t>(s1));
    }
    // Wins, later wins, losses, draws.
    std::vector<uint8_t> counters(uint32_t t) const { return bytes(team(t) + 0x19A, 4); }
    support::CallLog log;
};

// One match and the counters it must leave on both sides. The code appears only in the trace text;
// the test compares its effects, not the number itself.
struct CodeCase {
    int16_t g0, s0, g1, s1;
    uint8_t period;
    int32_t category;
    uint8_t id0, id1;
    uint8_t code;
    std::vector<uint8_t> side0, side1;
};

// Codes 0 to 3 are wins of side 0, 4 to 7 are wins of side 1, and 8 is a draw. A win on goals in
// period 2 or 3 also raises the later-wins counter. A shootout win raises wins and draws together:
// 1-1 with 5-4 leaves {1, 0, 0, 1} for the winner, while the loser gets just a loss.
TEST_F(Outcome, EachCodeAndByeCountsInTheResultLinesOfBothSides) {
    const CodeCase cases[] = {
        {3, 0, 1, 0, 0, 0, 30, 31, 0, {1, 0, 0, 0}, {0, 0, 1, 0}},
        {3, 0, 1, 0, 2, 0, 30, 31, 1, {1, 1, 0, 0}, {0, 0, 1, 0}},
        {3, 0, 1, 0, 3, 4, 30, 31, 2, {1, 1, 0, 0}, {0, 0, 1, 0}},
        {1, 5, 1, 4, 3, 0, 30, 31, 3, {1, 0, 0, 1}, {0, 0, 1, 0}},
        {0, 0, 2, 0, 1, 0, 30, 31, 4, {0, 0, 1, 0}, {1, 0, 0, 0}},
        {0, 0, 2, 0, 2, 1, 30, 31, 5, {0, 0, 1, 0}, {1, 1, 0, 0}},
        {0, 0, 2, 0, 2, 6, 30, 31, 6, {0, 0, 1, 0}, {1, 1, 0, 0}},
        {2, 3, 2, 4, 0, 0, 30, 31, 7, {0, 0, 1, 0}, {1, 0, 0, 1}},
        {2, 3, 2, 3, 0, 0, 30, 31, 8, {0, 0, 0, 1}, {0, 0, 0, 1}},
        // A missing team loses whatever the score says.
        {5, 0, 0, 0, 0, 0, 0xFF, 31, 4, {0, 0, 1, 0}, {1, 0, 0, 0}},
        {0, 0, 5, 0, 0, 0, 30, 0xFF, 0, {1, 0, 0, 0}, {0, 0, 1, 0}},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " ids " + std::to_string(c.id0) + "/" + std::to_string(c.id1));
        // Starting from a cleared block makes the expected counters absolute for each case. The
        // header bytes are written after the clear so that it cannot wipe them.
        fill_rdram(block, 0, block_bytes);
        put_u8(header(0x14), team0);
        put_u8(header(0x15), team1);
        put_u8(header(0x0B), 0);
        category = c.category;
        put_u8(period_byte, c.period);
        put_u8(side(0), c.id0);
        put_u8(side(1), c.id1);
        score(c.g0, c.s0, c.g1, c.s1);
        run(fn::record_match_outcome, uint8_t{9}, uint8_t{0});
        EXPECT_EQ(counters(team0), c.side0);
        EXPECT_EQ(counters(team1), c.side1);
        // A result line takes three bytes per round from 0xE0, so round 9 starts at 0xE0 + 27. Its
        // second and third bytes are the side's goals and shootout goals, kept as played even when
        // a missing team turns the result round.
        EXPECT_EQ(bytes(team(team0) + 0xE0 + 27, 3), (std::vector<uint8_t>{0, static_cast<uint8_t>(c.g0), static_cast<uint8_t>(c.s0)}));
        EXPECT_EQ(bytes(team(team1) + 0xE0 + 27, 3), (std::vector<uint8_t>{0, static_cast<uint8_t>(c.g1), static_cast<uint8_t>(c.s1)}));
        // The side's own goals are at 0x19E and the opponent's at 0x1A0, so the two teams hold the
        // same numbers crossed over.
        EXPECT_EQ(u16(team(team0) + 0x19E), c.g0);
        EXPECT_EQ(u16(team(team0) + 0x1A0), c.g1);
        EXPECT_EQ(u16(team(team1) + 0x19E), c.g1);
        EXPECT_EQ(u16(team(team1) + 0x1A0), c.g0);
        // Wins are tested before draws because a shootout winner has both counters set, and its
        // history entry must be a win. The first history word is then 9 for a win, 17 for a loss
        // and 25 for a draw.
        const uint32_t kind0 = c.side0[0] ? 1 : c.side0[2] ? 2 : 3;
        const uint32_t kind1 = c.side1[0] ? 1 : c.side1[2] ? 2 : 3;
        EXPECT_EQ(u16(team(team0) + 2), (kind0 << 3) | 1);
        EXPECT_EQ(u16(team(team1) + 2), (kind1 << 3) | 1);
    }
}

// A run takes five bits of the history word: the length in the low three, the kind (1 win, 2 loss,
// 3 draw) in the two above. Newer runs sit lower. Three wins give 11, and a loss after them gives
// (11 << 5) | 17 = 369.
TEST_F(Outcome, TheHistoryKeepsThreeRunsOfAtMostSeven) {
    std::mt19937 rng(117);
    uint16_t model = 0;
    // Runs of 1-9 results of one kind; the kind changes between runs (sometimes not).
    for (int run_index = 0; run_index < 60; run_index++) {
        const uint32_t kind = 1 + rng() % 3;
        const uint32_t length = 1 + rng() % 9;
        for (uint32_t i = 0; i < length; i++) {
            // Seen from side 0, code 0 is a win, 4 a loss and 8 a draw.
            const uint8_t code = kind == 1 ? 0 : kind == 2 ? 4 : 8;
            run(fn::record_team_result, uint8_t{0}, code, uint8_t{0});
            // An empty history has kind 0, which no result has, so the first result opens a run. A
            // run already at 7 stays there, since one more would carry into the kind bits.
            if (((model >> 3) & 3) == kind) {
                model = static_cast<uint16_t>((model & 7) < 7 ? model + 1 : model);
            } else {
                // The mask keeps the two newest runs, ten bits, before the shift; the oldest of
                // three drops out and bit 15 stays clear.
                model = static_cast<uint16_t>(((model & 0x3FF) << 5) | (kind << 3) | 1);
            }
            ASSERT_EQ(u16(team(team0) + 2), model) << "run " << run_index << " result " << i;
        }
    }
}

// The statistics block of a participant record as the model keeps it.
struct ModelBlock {
    // Indexed by the offset within the participant record, so b[0x3A] stands for record byte 0x3A.
    // Only 0x34 to 0x6B are compared.
    std::array<uint8_t, 0x80> b{};
    // Kept as floats rather than bytes; they match the record's values at 0x6C and 0x70.
    float defence = 0, attack = 0;
    // The sum is clamped as a 32-bit value before narrowing: 250 + 10 stores 255, where a plain
    // byte addition would wrap to 4.
    void add8(uint32_t o, int32_t v) { b[o] = static_cast<uint8_t>(std::clamp<int32_t>(b[o] + v, 0, 255)); }
    void add16(uint32_t o, int32_t v) {
        const int32_t sum = std::clamp<int32_t>(((b[o] << 8) | b[o + 1]) + v, 0, 0xFFFF);
        b[o] = static_cast<uint8_t>(sum >> 8);
        b[o + 1] = static_cast<uint8_t>(sum);
    }
};

// One side's statistics for a match: 0x14 bytes of team figures, then 22 members of three bytes
// each. Halfwords are big-endian.
struct MatchStats {
    std::array<uint8_t, 0x14 + 66> bytes{};
    uint8_t b(uint32_t o) const { return bytes[o]; }
    uint16_t h(uint32_t o) const { return static_cast<uint16_t>((bytes[o] << 8) | bytes[o + 1]); }
};

// Adds one match to a participant's block. gf and ga are goals for and against from this
// participant's view, c is the outcome code and s the side it played on, which is needed to tell
// whether c is a win.
void model_match(ModelBlock& m, const MatchStats& own, const MatchStats& other, int32_t gf, int32_t ga, uint32_t c, uint32_t s) {
    const bool won = c != 8 && (s == 0 ? c < 4 : c >= 4);
    // Code modulo 4 tells how the match was decided, and code multiples of 4 have no counter here.
    // The win counter comes first in a pair and the loss counter second: code 7 seen from side 0
    // is a lost shootout and raises 0x35.
    if (c != 8 && c % 4 != 0) {
        const uint32_t pair = c % 4 == 3 ? 0x34 : c % 4 == 1 ? 0x36 : 0x38;
        m.add8(pair + (won ? 0 : 1), 1);
    }
    m.add8(0x3A, own.b(0));
    m.add8(0x3B, own.b(1));
    // 0x3C and 0x3D hold the best single match, beside the season sums at 0x3A and 0x3B.
    m.b[0x3C] = std::max(m.b[0x3C], own.b(0));
    m.b[0x3D] = std::max(m.b[0x3D], own.b(1));
    m.add8(0x3E, own.b(2));
    m.add16(0x40, own.h(4));
    m.add16(0x42, own.h(6));
    m.add16(0x44, own.h(0x0C));
    m.add16(0x46, other.h(0x0C));
    m.add16(0x48, own.h(0x0A));
    m.add8(0x4A, own.b(8));
    m.add8(0x4B, other.b(8));
    m.add16(0x4C, own.h(0x0E));
    m.add16(0x4E, own.h(0x10));
    m.add16(0x50, own.h(0x12));
    // Conceding 2 with byte 8 at zero against an opposing count of 8 adds 1 - 2/8 = 0.75. With a
    // count of zero the goals are subtracted from 1 directly. The cap at 1 matters when byte 8
    // exceeds the goals conceded; there is no lower limit, so a match can add a negative amount.
    const double x = ga - own.b(8);
    const double d = other.h(0x0C);
    m.defence = static_cast<float>(m.defence + std::min(d != 0 ? 1.0 - x / d : 1.0 - x, 1.0));
    const double y = gf - other.b(8);
    const double e = own.h(0x0C);
    // The addition is done in double and rounded to float once per match. The test compares the
    // floats exactly, so rounding at another point could make it fail.
    m.attack = static_cast<float>(m.attack + std::min(e != 0 ? y / e : y, 1.0));
    if (gf > m.b[0x64]) {
        m.b[0x64] = static_cast<uint8_t>(std::min(gf, 255));
    }
    if (ga > m.b[0x65]) {
        m.b[0x65] = static_cast<uint8_t>(std::min(ga, 255));
    }
    // A draw ends both the winning run at 0x5E and the losing run at 0x60. Otherwise one run grows
    // and the other restarts; the longest run so far is kept in the byte just before each.
    if (c == 8) {
        m.b[0x5E] = m.b[0x60] = 0;
    } else {
        const uint32_t run = won ? 0x5E : 0x60;
        m.b[won ? 0x60 : 0x5E] = 0;
        m.add8(run, 1);
        m.b[run - 1] = std::max(m.b[run - 1], m.b[run]);
    }
    for (const auto& [from, member, value] : {std::array<uint32_t, 3>{0, 0x62, 0x63}, {1, 0x67, 0x68}, {2, 0x6A, 0x6B}}) {
        for (uint32_t k = 0; k < 22; k++) {
            // The comparison is strict, so on a tie the member who set the value first keeps it,
            // both within a match and across the season.
            if (own.b(0x14 + 3 * k + from) > m.b[value]) {
                m.b[value] = own.b(0x14 + 3 * k + from);
                m.b[member] = static_cast<uint8_t>(k);
            }
        }
    }
}

TEST_F(Outcome, ParticipantStatisticsFollowTheModelOverASeason) {
    std::mt19937 rng(1240);
    support::RoutineStub flag(fn::compare_setup_copy);
    put_u8(header(0x0B), 2);
    // The participants are stored in the opposite order to the sides, so code that mixed up side
    // and record numbers would update the wrong block.
    put_u8(participant(0), team1);
    put_u8(participant(1), team0);
    match_mode(6);
    std::array<ModelBlock, 2> model{};
    // Sums close to their limits, so that the clamps at 255 and 65535 are reached.
    for (uint32_t i = 0; i < 2; i++) {
        // 64 bytes from 0x34 reach to 0x73 and so also clear the two floats at 0x6C and 0x70.
        fill_rdram(participant(i) + 0x34, 0, 64);
        for (const uint32_t o : {0x3Au, 0x4Au}) {
            put_u8(participant(i) + o, 250);
            model[i].b[o] = 250;
        }
        put_u16(participant(i) + 0x40, 65000);
        model[i].b[0x40] = 65000 >> 8;
        model[i].b[0x41] = 65000 & 0xFF;
    }
    for (int match = 0; match < 40; match++) {
        SCOPED_TRACE("match " + std::to_string(match));
        std::array<MatchStats, 2> st{};
        for (uint32_t s = 0; s < 2; s++) {
            for (auto& v : st[s].bytes) {
                // Three values in four lie between 0 and 3, which makes ties and zero divisors
                // likelier; the rest span the whole byte.
                v = static_cast<uint8_t>(rng() % 4 == 0 ? rng() % 256 : rng() % 4);
            }
            put_bytes(side(s) + stats, std::string(st[s].bytes.begin(), st[s].bytes.end()));
        }
        // Match 7 gives side 0 at least 300 goals, so the highest-score byte has to stop at 255.
        const int16_t g0 = static_cast<int16_t>(rng() % 5 + (match == 7 ? 300 : 0));
        const int16_t g1 = static_cast<int16_t>(rng() % 5);
        const int16_t s0 = static_cast<int16_t>(rng() % 2);
        const int16_t s1 = static_cast<int16_t>(rng() % 2);
        put_u8(period_byte, static_cast<uint8_t>(rng() % 3));
        score(g0, s0, g1, s1);
        // Period stays below 3 here, so goals decide with codes 0 or 4 in periods 0 and 1, and 1
        // or 5 in period 2. Level goals go to the shootout, and level shootouts give 8.
        const uint8_t code = g0 > g1 ? (u8(period_byte) < 2 ? 0 : 1) : g0 < g1 ? (u8(period_byte) < 2 ? 4 : 5) : s0 > s1 ? 3 : s0 < s1 ? 7 : 8;
        const size_t flags = flag.call_count();
        run(fn::record_match_outcome, static_cast<uint8_t>(match), uint8_t{0});
        EXPECT_EQ(flag.call_count() - flags, 2u);
        // Side 0 is team0, participant record 1; side 1 is team1, record 0.
        model_match(model[1], st[0], st[1], g0, g1, code, 0);
        model_match(model[0], st[1], st[0], g1, g0, code, 1);
        for (uint32_t i = 0; i < 2; i++) {
            const std::vector<uint8_t> got = bytes(participant(i) + 0x34, 0x38);
            const std::vector<uint8_t> want(model[i].b.begin() + 0x34, model[i].b.begin() + 0x6C);
            ASSERT_EQ(got, want) << "participant " << i;
            EXPECT_EQ(f32(participant(i) + 0x6C), model[i].defence);
            EXPECT_EQ(f32(participant(i) + 0x70), model[i].attack);
        }
    }
    // In match mode 8 the change mark is left alone.
    match_mode(8);
    put_u8(header(0x0A), 2);
    const size_t flags = flag.call_count();
    run(fn::record_match_outcome, uint8_t{0}, uint8_t{0});
    EXPECT_EQ(flag.call_count(), flags);
}

// With zero goals and a zero divisor the defence term is 1 - 0, taking 0.5 to 1.5 without
// dividing.
TEST_F(Outcome, NoGoalsConcededAgainstNoAttemptsAddsExactlyOne) {
    put_u8(header(0x0B), 1);
    put_u8(participant(0), team0);
    support::RoutineStub flag(fn::compare_setup_copy);
    put_f32(participant(0) + 0x6C, 0.5f);
    score(0, 0, 0, 0);
    run(fn::record_participant_statistics, uint8_t{0}, uint8_t{8}, uint8_t{0});
    EXPECT_EQ(f32(participant(0) + 0x6C), 1.5f);
}

// home tells whether side 0 holds slot A of the pair; when it is false, side 1 does. a_wins is
// therefore stated per slot, not per side.
struct BracketCase {
    int32_t category;
    uint8_t m;
    bool home;
    int16_t g0, s0, g1, s1;
    uint8_t id0, id1;
    // Slot A (true) or B advances.
    bool a_wins;
};

// A match level on both goals and shootout sends slot B forward, whichever side holds it, as the
// two category 7 rows with 1-1 and 1-1 show. A missing team loses here as well.
TEST_F(Outcome, TheWinnerAdvancesIntoTheNextRoundsSlotAndBothSlotsKeepTheirScores) {
    const BracketCase cases[] = {
        {4, 2, true, 2, 0, 1, 0, 30, 31, true},   {4, 3, true, 2, 0, 1, 0, 30, 31, true},
        {4, 2, false, 2, 0, 1, 0, 30, 31, false}, {4, 5, false, 1, 0, 2, 0, 30, 31, true},
        {6, 1, true, 1, 3, 1, 4, 30, 31, false},  {6, 0, false, 1, 4, 1, 3, 30, 31, false},
        {7, 2, true, 1, 1, 1, 1, 30, 31, false},  {7, 3, false, 1, 1, 1, 1, 30, 31, false},
        {4, 2, true, 0, 0, 3, 0, 0xFF, 31, false}, {4, 2, false, 0, 0, 3, 0, 0xFF, 31, true},
        {6, 1, true, 3, 0, 0, 0, 30, 0xFF, true},  {6, 1, false, 3, 0, 0, 0, 30, 0xFF, false},
    };
    support::RoutineStub home(fn::side1_flag_bit3);
    for (const BracketCase& c : cases) {
        SCOPED_TRACE("category " + std::to_string(c.category) + " match " + std::to_string(c.m) + (c.home ? " home" : " away"));
        const uint32_t base = c.category == 4   ? ram::fixtures_knockout_8
                              : c.category == 6 ? ram::fixtures_knockout_mode13
                                                : ram::fixtures_knockout_4;
        // Rows are 8 bytes in the category 7 table and 32 in the other two, at two bytes per
        // match.
        const uint32_t row = c.category == 7 ? 8 : 32;
        const uint8_t round = 1;
        category = c.category;
        home.returns(c.home ? 8 : 0);
        // The 0xEE filler makes a write to a wrong slot visible.
        fill_rdram(bracket_slots, 0xEE, 64);
        fill_rdram(slot_scores, 0xEE, 128);
        // The slot numbers differ from the match's position in the row (match 2 uses slots 5 and
        // 42), so the routine must read them from the table.
        const uint8_t a = static_cast<uint8_t>(2 * c.m + 1);
        const uint8_t b = static_cast<uint8_t>(40 + c.m);
        put_u8(base + row * round + 2 * c.m, a);
        put_u8(base + row * round + 2 * c.m + 1, b);
        // Matches 2k and 2k + 1 feed match k of the next row, the even one its first slot and the
        // odd one its second. Match 5 leads to match 2 and lands in slot 61.
        put_u8(base + row * (round + 1) + 2 * (c.m / 2), 60);
        put_u8(base + row * (round + 1) + 2 * (c.m / 2) + 1, 61);
        put_u8(bracket_slots + a, team0);
        put_u8(bracket_slots + b, team1);
        put_u8(side(0), c.id0);
        put_u8(side(1), c.id1);
        score(c.g0, c.s0, c.g1, c.s1);
        run(fn::record_match_outcome, round, c.m);
        const uint32_t into = c.m % 2 == 0 ? 60 : 61;
        EXPECT_EQ(u8(bracket_slots + into), c.a_wins ? team0 : team1);
        EXPECT_EQ(u8(bracket_slots + (c.m % 2 == 0 ? 61 : 60)), 0xEE);
        const uint32_t a_side = c.home ? 0 : 1;
        const int16_t goals[2] = {c.g0, c.g1};
        const int16_t shootout[2] = {c.s0, c.s1};
        // Scores are stored under the slots of the round just played, two bytes per slot, not
        // under the slot the winner moves into.
        EXPECT_EQ(bytes(slot_scores + 2 * a, 2), (std::vector<uint8_t>{static_cast<uint8_t>(goals[a_side]), static_cast<uint8_t>(shootout[a_side])}));
        EXPECT_EQ(bytes(slot_scores + 2 * b, 2),
                  (std::vector<uint8_t>{static_cast<uint8_t>(goals[1 - a_side]), static_cast<uint8_t>(shootout[1 - a_side])}));
    }
}

// Team number 0xFF in the header is a bye and is skipped quietly, while other numbers out of
// range, such as 100, end the routine.
TEST_F(Outcome, AByeSideWritesNothingAndBadIndexesEndTheRoutine) {
    put_u8(header(0x15), 0xFF);
    score(2, 0, 0, 0);
    const std::vector<uint8_t> before = bytes(block, block_bytes);
    run(fn::record_team_result, uint8_t{0}, uint8_t{0}, uint8_t{1});
    run(fn::record_participant_statistics, uint8_t{0}, uint8_t{0}, uint8_t{1});
    EXPECT_EQ(bytes(block, block_bytes), before);

    put_u8(header(0x15), 100);
    EXPECT_FATAL(run(fn::record_team_result, uint8_t{0}, uint8_t{0}, uint8_t{1}), 1, "record_team_result");
    EXPECT_FATAL(run(fn::record_team_result, uint8_t{0}, uint8_t{0}, uint8_t{2}), 1, "record_team_result");
    // 62 lines of three bytes fill 0xE0 to 0x199, right up to the counters at 0x19A, so round 61
    // is the last with a line.
    EXPECT_FATAL(run(fn::record_team_result, uint8_t{62}, uint8_t{0}, uint8_t{0}), 1, "record_team_result");
    // A participant index past the eight records.
    support::RoutineStub slot(fn::find_1240_record_for_slot);
    slot.returns(8);
    EXPECT_FATAL(run(fn::record_participant_statistics, uint8_t{0}, uint8_t{0}, uint8_t{0}), 1, "record_participant_statistics");
}

} // namespace
