/*
 * Checks the routines that compute curve values, their averages and a level for each of 22
 * players, largely by working out the same numbers again in host code. Stubs feed the routines
 * from one seeded random sequence, and the reference draws from a copy with the same state. The
 * reference therefore has to make its draws in the routine's order and number, used or not, or
 * later values shift. The curve fixture supplies the sine table and bounded draws; the level
 * fixture builds on it and lays out a small world of teams, records and flags.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>

#include "addresses.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "team_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;
using routine_id_t = us::routine_id;

constexpr uint32_t sine_table = ram::sine_quarter_table;
// Records are 434 bytes apart, and the last 16 of each, from + 418, hold four curves.
constexpr uint32_t team_record_434(uint32_t k) { return ram::competition_team_records.addr + 434 * k; }
constexpr uint32_t side_block(uint32_t side) { return 0x80130AAC + 18 * side; }

// A test-owned random sequence: the stubs draw from one copy, the reference from another.
struct Sequence {
    // Must start nonzero: the shifts and XORs turn 0 into 0 for good.
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

// The table sine of the test: its own quarter wave, mirrored and negated by the angle's bits.
struct TableSine {
    int16_t quarter[1024];
    TableSine() {
        for (uint32_t i = 0; i < 1024; i++) {
            // Samples lie half a step off the ends, from 25 at i = 0 to 32767 at i = 1023.
            // Mirroring the index then repeats no angle at the quarter's edge.
            quarter[i] = static_cast<int16_t>(std::lround(32767.0 * std::sin((i + 0.5) * M_PI / 2048.0)));
        }
    }
    int32_t operator()(uint32_t angle) const {
        // Bits 4 to 13 pick the entry, 0x4000 runs the quarter backwards and 0x8000 negates it.
        // 0x4000 itself gives i = 1023 and so the peak, 32767; 0xC000 gives -32767.
        uint32_t i = (angle >> 4) & 1023;
        if (angle & 0x4000) {
            i = 1023 - i;
        }
        return (angle & 0x8000) ? -quarter[i] : quarter[i];
    }
};

// Stored as four bytes: period at + 0, phase at + 2, amplitude at + 3. The initialisers below
// follow that order.
struct Curve {
    uint16_t period;
    uint8_t phase, amplitude;
};

class Curves : public TeamTest {
protected:
    Curves() {
        for (uint32_t i = 0; i < 1024; i++) {
            put_u16(sine_table + 2 * i, static_cast<uint16_t>(sine.quarter[i]));
        }
        below.does([this](uint8_t* rd, recomp_context* c) {
            const uint32_t n = std::get<0>(recomp::read_args<uint16_t>(rd, c));
            // A bound of 0 answers 0 and takes no draw; ref_below does the same, or the two
            // sequences would part.
            recomp::write_result(c, n == 0 ? 0u : draws.next() % n);
        });
    }
    void put_curves(uint32_t at, const Curve (&c)[4]) {
        for (uint32_t k = 0; k < 4; k++) {
            put_u16(at + 4 * k, c[k].period);
            put_u8(at + 4 * k + 2, c[k].phase);
            put_u8(at + 4 * k + 3, c[k].amplitude);
        }
    }

    // The reference draws below n from its own copy of the sequence.
    uint32_t ref_below(uint32_t n) { return n == 0 ? 0 : expected.next() % n; }
    // One turn of 65536 is split into n steps and the sine scaled to about m, then a draw from -4
    // to 3 is added. For n = 73, m = 60, x = 18: q1 = 897, the angle is 16146, the sine 32759, q2
    // = 546, and 32759 / 546 = 59, so the result lies between 55 and 62. Neither n nor m may be 0,
    // as both divide.
    int32_t ref_curve(int32_t n, int32_t m, int32_t x) {
        const int32_t q1 = 65536 / n;
        const int32_t q2 = 32768 / m;
        const int32_t s = sine(static_cast<uint32_t>(x * q1) & 0xFFFF);
        const auto r = static_cast<int32_t>(ref_below(8));
        return static_cast<int16_t>(r - 4 + s / q2);
    }
    int32_t ref_side_curve(const Curve (&c)[4], uint32_t k, int32_t d) {
        return ref_curve(c[k].period, c[k].amplitude, static_cast<int16_t>(c[k].phase + d));
    }

    TableSine sine;
    Sequence draws{0x12345678};
    // Same start as `draws`; a test that compares with the reference must take equal draws from
    // both.
    Sequence expected{0x12345678};
    support::RoutineStub below{fn::get_random_below_u16};
};

const Curve side_curves_fixture[4] = {{73, 5, 60}, {53, 52, 60}, {37, 0, 60}, {301, 200, 177}};

TEST_F(Curves, CurveValuesAgainstTheReference) {
    const std::tuple<int32_t, int32_t, int32_t> cases[] = {
        {73, 60, 0}, {73, 60, 18}, {53, 60, -40}, {37, 96, 100}, {449, 199, 449}, {150, 100, -32768}, {37, 60, 32767},
    };
    for (const auto& [n, m, x] : cases) {
        EXPECT_EQ(run<int32_t>(fn::curve_value, n, m, x), ref_curve(n, m, x)) << n << " " << m << " " << x;
    }
    EXPECT_FATAL(run(fn::curve_value, 0, 60, 1), 1, "");
}

TEST_F(Curves, SideSumAndPlayerCurveAgainstTheReference) {
    put_curves(side_block(1), side_curves_fixture);
    const uint8_t player_periods[3] = {23, 28, 33};
    for (uint32_t k = 0; k < 3; k++) {
        put_u8(ram::player_curve_periods + k, player_periods[k]);
    }
    for (const int32_t d : {0, 17, 60}) {
        int32_t sum = 0;
        int32_t amplitudes = 0;
        for (uint32_t k = 0; k < 4; k++) {
            // The sum is cut to a signed 16-bit value after each curve, not once at the end.
            sum = static_cast<int16_t>(sum + ref_side_curve(side_curves_fixture, k, d));
            // The 4 is the greatest size of the random part, so the divisor is the greatest
            // possible sum in hundredths: 60 + 60 + 60 + 177 + 16 = 373 gives 3.73, and the result
            // is a percentage.
            amplitudes += side_curves_fixture[k].amplitude + 4;
        }
        // The conversion to int drops the fraction towards zero; the float steps have to keep this
        // order and type to round alike.
        const auto want = static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(sum) / (static_cast<float>(amplitudes) * 0.01f)));
        EXPECT_EQ(run<int32_t>(fn::side_curve_sum, 1, d), want) << d;
    }

    support::RoutineStub value(fn::get_player_value);
    for (const auto& [v, slot, k, d] : {std::tuple{40, 3, 0, 12}, {-7, 20, 2, 60}, {200, 0, 1, 0}}) {
        value.returns(static_cast<uint32_t>(v));
        // Three separate statements fix the order of the draws: player curve, side curve k, then
        // side curve 3. Within one expression the compiler could choose another.
        const int32_t w = ref_curve(player_periods[k], 96, static_cast<int16_t>(2 * v + d));
        const int32_t a = ref_side_curve(side_curves_fixture, k, d);
        const int32_t b = ref_side_curve(side_curves_fixture, 3, d);
        // 400 is 4 times the player curve's greatest size, 96 + 4, matching its weight in the sum.
        // For k = 0: (60 + 177 + 400) * 0.01 = 6.37.
        const float denominator =
            static_cast<float>(side_curves_fixture[k].amplitude + side_curves_fixture[3].amplitude + 400) * 0.01f;
        const auto want = static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(b + a + 4 * w) / denominator));
        EXPECT_EQ(run<int32_t>(fn::player_curve_value, 1, slot, k, d), want);
        const auto [side, asked_slot, code, day] = value.calls().back().args<int8_t, uint8_t, uint8_t, int16_t>();
        EXPECT_EQ(side, 1);
        EXPECT_EQ(asked_slot, slot);
        EXPECT_EQ(code, 135 + k);
        EXPECT_EQ(day, d);
    }
    EXPECT_FATAL(run(fn::side_curve_sum, 2, 0), 1, "side_curve_sum");
}

TEST_F(Curves, AveragesDivideThroughTheConsoleHelper) {
    // Each player curve value names its slot and curve, so every sum can be recomputed.
    const auto value_of = [](int32_t slot, int32_t k) { return slot * 37 - k * 11 - 150; };
    support::RoutineStub player(fn::player_curve_value, [&](uint8_t* rd, recomp_context* c) {
        const auto [side, slot, k, d] = recomp::read_args<int8_t, uint8_t, uint8_t, int16_t>(rd, c);
        (void)side;
        (void)d;
        recomp::write_result(c, value_of(slot, k));
    });
    for (const int32_t slot : {0, 4, 21}) {
        // Slot 4 gives -2, -13 and -24, together -39, and an average of -13.
        const int32_t sum = value_of(slot, 0) + value_of(slot, 1) + value_of(slot, 2);
        EXPECT_EQ(run<int32_t>(fn::average_player_curve, 0, slot, 9), sum / 3) << slot;
    }
    const std::tuple<routine_id_t, int32_t, int32_t> ranges[] = {
        {fn::average_curves_first_eleven, 0, 11}, {fn::average_curves_substitutes, 11, 22}, {fn::average_curves_squad, 0, 22}};
    for (const auto& [routine, first, end] : ranges) {
        for (const int32_t k : {0, 2}) {
            int32_t sum = 0;
            for (int32_t slot = first; slot < end; slot++) {
                sum = static_cast<int16_t>(sum + value_of(slot, k));
            }
            EXPECT_EQ(run<int32_t>(routine, 1, k, 30), sum / (end - first)) << routine.name;
        }
    }
    EXPECT_FATAL(run(fn::average_player_curves, 5, 5, 0, 0, 0), 1, "");
    // Values from -100 to 100 map onto 0 to 1. The other routine adds 107 and multiplies by about
    // 1 / 214, so -7 gives 100 / 214, about 0.467.
    EXPECT_EQ(run<float>(fn::curve_to_fraction, -100), 0.0f);
    EXPECT_EQ(run<float>(fn::curve_to_fraction, 100), 200.0f * 0.005f);
    EXPECT_EQ(run<float>(fn::curve_to_fraction_107, -7), 100.0f * 0.004672897f);
}

TEST_F(Curves, RecordCurvesAreDrawnWithinTheirRanges) {
    Sequence wide{99};
    below.does([&](uint8_t* rd, recomp_context* c) {
        const uint32_t n = std::get<0>(recomp::read_args<uint16_t>(rd, c));
        recomp::write_result(c, wide.next() % n);
    });
    support::RoutineStub mod4(fn::next_lfsr16_mod4);
    run(fn::init_record_curves);
    for (uint32_t k = 0; k < 100; k++) {
        const uint32_t at = team_record_434(k) + 418;
        const uint16_t expected_periods[3] = {73, 53, 37};
        // The first three curves have fixed periods and amplitude 60; the fourth has a drawn
        // period of 150 to 449 and a drawn amplitude of 100 to 199.
        for (uint32_t e = 0; e < 4; e++) {
            const uint16_t period = u16(at + 4 * e);
            if (e < 3) {
                EXPECT_EQ(period, expected_periods[e]);
                EXPECT_EQ(u8(at + 4 * e + 3), 60);
            } else {
                EXPECT_TRUE(period >= 150 && period < 450) << period;
                EXPECT_TRUE(u8(at + 15) >= 100 && u8(at + 15) <= 199) << int(u8(at + 15));
            }
            EXPECT_LT(u8(at + 4 * e + 2), period);
        }
    }
}

TEST_F(Curves, CompetitionDrawByte) {
    struct Case {
        int8_t level;
        uint8_t setting, a6c;
        uint32_t mod4, below5;
        uint8_t want;
    };
    // The stored byte equals the scripted draw below 5 in the second and third case, 3 and 1. In
    // the other two it is 4, although the draw says 2 and 1.
    const Case cases[] = {{5, 5, 0, 0, 2, 4}, {-1, 0, 0, 0, 3, 3}, {5, 5, 1, 0, 1, 1}, {4, 5, 0, 2, 1, 4}};
    support::RoutineStub mod4(fn::next_lfsr16_mod4);
    for (const Case& c : cases) {
        put_u8(ram::competition_level_byte.addr, static_cast<uint8_t>(c.level));
        put_u8(ram::competition_level_threshold.addr, c.setting);
        put_u8(ram::neutral_ground.addr, c.a6c);
        mod4.returns(c.mod4);
        below.does([&](uint8_t* rd, recomp_context* ctx) {
            const uint32_t n = std::get<0>(recomp::read_args<uint16_t>(rd, ctx));
            // Other bounds answer 0, as the same run also draws the curves of the records, which
            // do not matter here.
            recomp::write_result(ctx, n == 5 ? c.below5 : 0u);
        });
        run(fn::init_record_curves);
        EXPECT_EQ(u8(ram::venue_row.addr), c.want) << int(c.level) << " " << int(c.a6c);
    }
}

TEST_F(Curves, SideCurvesCopiedOrDrawn) {
    const Curve record[4] = {{73, 1, 61}, {53, 2, 62}, {37, 3, 63}, {222, 4, 164}};
    put_curves(team_record_434(42) + 418, record);
    put_u8(ram::side_competition_records.addr + 0, 42);
    put_u8(ram::side_competition_records.addr + 1, 42);
    put_u8(ram::match_mode.addr, 7);
    run(fn::init_side_curves);
    EXPECT_EQ(bytes(side_block(0), 16), bytes(team_record_434(42) + 418, 16));
    EXPECT_EQ(bytes(side_block(1), 16), bytes(team_record_434(42) + 418, 16));

    put_u8(ram::match_mode.addr, 0);
    run(fn::init_side_curves);
    for (uint32_t side = 0; side < 2; side++) {
        EXPECT_EQ(u16(side_block(side)), 73);
        EXPECT_GE(u8(side_block(side) + 15), 100);
    }
    put_u8(ram::match_mode.addr, 7);
    // Records run from 0 to 99, so 100 is refused.
    put_u8(ram::side_competition_records.addr + 1, 100);
    EXPECT_FATAL(run(fn::init_side_curves), 1, "init_side_curves");
}

TEST_F(Curves, SideCurveFlags) {
    struct Case {
        uint8_t setting, table0, table1, byte159, mode;
        uint32_t ea4_side1;
        uint8_t flag0, flag1;
    };
    const Case cases[] = {
        {2, 0, 1, 0, 0, 0, 1, 0},          {8, 1, 1, 0, 0, 0, 1, 1},  {1, 0, 0, 1, 0, 0, 0, 0},
        {3, 1, 1, 0, 0, 0x04000000, 0, 1}, {3, 0, 0, 0, 5, 0x10000000, 0, 0}, {3, 1, 1, 0, 4, 0, 1, 1},
    };
    for (const Case& c : cases) {
        put_u8(ram::settings_block, c.setting);
        // Two runs of nine entries, one for each side, indexed by the setting: 2 reads entries 2
        // and 11.
        put_u8(ram::side_setting_table + c.setting, c.table0);
        put_u8(ram::side_setting_table + 9 + c.setting, c.table1);
        put_u8(ram::side_level_settings + 0, c.byte159);
        put_u8(ram::side_level_settings + 1, c.byte159);
        put_u8(ram::match_mode.addr, c.mode);
        put_u32(team(1) + 0xEA4, c.ea4_side1);
        run(fn::set_side_curve_flags);
        EXPECT_EQ(u8(ram::controller_use_bytes), c.flag0) << int(c.setting) << " mode " << int(c.mode);
        EXPECT_EQ(u8(ram::controller_use_bytes + 18), c.flag1) << int(c.setting) << " mode " << int(c.mode);
    }
}

} // namespace

namespace {

// The level rules, written from their description over a small world the test lays out.
struct LevelWorld {
    int8_t mode;
    uint8_t mode6_kind;
    int8_t stage;      // 0x8017BEA1
    int8_t condition;  // 0x80131071
    int16_t half;      // 0x80131072
    // A nonzero value brings back the plain rules in any mode.
    uint16_t plain_half;
    uint32_t side1_flags; // side 1's word +0xEA8
    uint32_t rule_80000;  // what level_flag_rule_applies answers
};

// Rising order; the level before adjustments counts how many of them the value reaches, so 85
// gives 2.
constexpr int8_t thresholds[4] = {40, 80, 105, 125};
constexpr uint8_t team_ids[2] = {5, 9};
constexpr uint8_t team_value[2] = {100, 200};
// Single bits try each rule alone, and combinations such as 0xE0 try the order of the rules.
constexpr uint32_t flag_sets[] = {0, 0x40, 0x80, 0x20, 0x200, 0x400, 0x80000, 0x800, 0x840, 0x80820, 0xE0, 0x600};
constexpr int32_t own_record = 3;

// Three steps from -1 to 1 under plain rules, five from -2 to 2 otherwise: n = 4 gives 0 and 2.
int8_t adjustment(uint32_t plain, uint32_t n) { return static_cast<int8_t>(plain ? int(n % 3) - 1 : int(n % 5) - 2); }
int32_t curve_x(uint32_t side, uint32_t i) { return static_cast<int32_t>(i * 13 % 300) - 150 + static_cast<int32_t>(side) * 7; }
// A side has 22 slots, more than the 12 flag sets, so each set occurs at least once; `shift` moves
// them to other slots.
uint32_t member_flags(uint32_t i, uint32_t shift) { return flag_sets[(i + shift) % std::size(flag_sets)]; }
bool eligible(uint32_t j) { return j % 4 == 3; }
uint8_t entry_nibble(uint32_t i) { return static_cast<uint8_t>(i % 3 == 0 ? 0x10 : 0x12); }
int32_t dispatch_q(uint32_t member) { return static_cast<int32_t>(member % 5) * 7; }

// Holds references, so the world and the sequence must outlive it. levels() draws from `seq` as it
// goes and adds the expected reseeds to `seeds`.
struct LevelReference {
    const LevelWorld& w;
    Sequence& seq;
    uint32_t seeds = 0;

    bool plain() const {
        return w.plain_half != 0 || !(w.mode == 6 || w.mode == 7 || w.mode == 8 || w.mode == 10 || w.mode == 11 || w.mode == 13);
    }
    int32_t category() const {
        if (plain()) {
            return 9;
        }
        switch (w.mode) {
        case 6: return w.mode6_kind == 0 ? 0 : w.mode6_kind == 1 ? 1 : 9;
        case 7: case 13: return 2; // header byte 0
        case 8: return 5;
        case 10: return 7;
        default: return 8;
        }
    }
    uint32_t percent() { return (seq.next() & 0xFFFF) % 100; }

    std::vector<uint8_t> levels(uint32_t side, uint32_t kind, uint32_t shift, const std::vector<uint8_t>& order1) {
        std::vector<uint8_t> out(22);
        // Kinds 0 to 4 are the level itself for all 22 players and take no draw.
        if (kind < 5) {
            std::fill(out.begin(), out.end(), static_cast<uint8_t>(kind));
            return out;
        }
        const uint32_t p = plain() ? 1 : 0;
        float b = 0.0f;
        if (!p) {
            int32_t v = team_value[side];
            const bool h = (w.side1_flags & 8) != 0;
            if ((side == 0 && !h) || (side == 1 && h)) {
                v = 256 - v;
            }
            // Team values 0 to 256 give -2.5 to 2.5, since the factor is 5 / 256. Side 0 without
            // bit 8: 256 - 100 = 156, and 284 * 5 / 256 - 5 is about 0.55.
            b = static_cast<float>(128 + v) * 0.01953125f - 5.0f;
        }
        for (uint32_t i = 0; i < 22; i++) {
            const float fraction = static_cast<float>(curve_x(side, i) + 100) * 0.005f;
            const auto v = static_cast<int16_t>(static_cast<int32_t>(fraction * 100.0f + b));
            int32_t l = 0;
            while (l < 4 && v >= thresholds[l]) {
                l++;
            }
            // Both draws are made for each player, n before e, even where e goes unused; skipping
            // one would shift the sequence.
            const uint32_t n = seq.next() & 15;
            const uint32_t e = seq.next() & 1;
            l += adjustment(p, n);
            const int32_t cat = category();
            if (w.mode == 0 || (!p && w.stage == 0) || ((cat == 0 || cat == 1) && side == 1 && own_record == 3)) {
                l += static_cast<int32_t>(e);
            }
            const uint32_t f = member_flags(i, shift);
            // Later rules work on what earlier ones left. With 0xE0, condition 2 and half 50, a
            // level of 3 becomes 1, then 0, and the 0x20 rule lifts it to 2.
            if ((f & 0x40) && w.condition == 2) l = std::min(l - 1, 1);
            if ((f & 0x80) && w.half < 101) l = std::min(l - 1, 1);
            if ((f & 0x20) && w.condition > 1) l = std::max(l + 1, 2);
            if ((f & 0x200) && w.half > 299) l = std::max(l + 1, 2);
            if ((f & 0x400) && w.half > 299) l = std::min(l - 1, 1);
            if ((f & 0x80000) && w.rule_80000 == 1) l = 4;
            // The steps above can leave values outside 0 to 4, and mirroring as 4 - l needs them
            // inside.
            l = std::clamp(l, 0, 4);
            // The flag test comes first, so a player without 0x800 takes no draw.
            if ((f & 0x800) && percent() < 25) {
                l = 4 - l;
            }
            // Narrower than the list in plain(), which also has 10 and 11, and not dependent on
            // plain_half: mode 6 with plain_half 8 still comes here.
            if (w.mode == 6 || w.mode == 7 || w.mode == 8 || w.mode == 13) {
                if (side == 0) {
                    // Drawn before the nibble is looked at, so side 0 takes one draw and one
                    // reseed for each player.
                    const uint32_t draw = percent();
                    if ((entry_nibble(i) & 0xF) == 0 && draw < 10) {
                        l = 6;
                    }
                    seeds++;
                } else if (w.stage > 3 && i >= 11) {
                    // order1 maps the slot to a stored player. With q = 0 the first draw may reach
                    // 66, with q = 28 just 10; the second must be 10 or less.
                    const int32_t q = dispatch_q(order1[i]);
                    const auto r1 = static_cast<int32_t>(percent() + 1);
                    seeds++;
                    const auto r2 = static_cast<int32_t>(percent() + 1);
                    seeds++;
                    if (r1 <= 66 - 2 * q && r2 < 11) {
                        l = 6;
                    }
                }
            }
            out[i] = static_cast<uint8_t>(l);
        }
        // Done after the loop because it needs the final levels of the other slots: slot 0 at
        // level 0 goes up to 2 if slot 3, 7, 11, 15 or 19 is at 0 as well.
        if (out[0] == 0) {
            for (uint32_t j = 1; j < 22; j++) {
                if (eligible(j) && out[j] == 0) {
                    out[0] = 2;
                    break;
                }
            }
        }
        return out;
    }
};

class PlayerLevels : public Curves {
protected:
    PlayerLevels() {
        for (uint32_t k = 0; k < 4; k++) {
            put_u8(ram::level_thresholds + k, static_cast<uint8_t>(thresholds[k]));
        }
        for (uint32_t n = 0; n < 32; n++) {
            // Entries 0 to 15 serve the modes that are not plain, 16 to 31 the plain rules.
            put_u8(ram::level_adjustments + n, static_cast<uint8_t>(adjustment(n / 16, n % 16)));
        }
        for (uint32_t side = 0; side < 2; side++) {
            put_u8(team(side), team_ids[side]);
            put_u8(ram::home_bytes + team_ids[side], team_value[side]);
        }
        for (uint32_t k = 0; k < 100; k++) {
            put_u8(team_record_434(k), 100);
        }
        put_u8(team_record_434(own_record), team_ids[0]);
        for (uint32_t i = 0; i < 22; i++) {
            put_u8(team_record_434(own_record) + 12 + 10 * i, entry_nibble(i));
            // 7 and 22 share no factor, so the 22 values are all different and form a true
            // line-up.
            put_u8(order(1) + i, static_cast<uint8_t>((i * 7 + 3) % 22));
        }
        put_u8(us::ram::participant_records.addr, own_record);
        put_u8(ram::pairing_record_a.addr, own_record);
        for (const auto& [stub, mask] : {std::pair{&lfsr, 0xFFFFu}, {&lfsr16, 15u}, {&lfsr2, 1u}}) {
            const uint32_t m = mask;
            // The three random stubs share `draws`, so the order of calls among them matters too.
            stub->does([this, m](uint8_t*, recomp_context* c) { recomp::write_result(c, draws.next() & m); });
        }
        curve.does([](uint8_t* rd, recomp_context* c) {
            const auto [side, slot, d] = recomp::read_args<int8_t, uint8_t, int16_t>(rd, c);
            (void)d;
            recomp::write_result(c, curve_x(static_cast<uint32_t>(side), slot));
        });
        value.does([](uint8_t* rd, recomp_context* c) {
            const auto [side, slot, code] = recomp::read_args<int8_t, uint8_t, uint8_t>(rd, c);
            (void)side;
            recomp::write_result(c, code == 0x20 && eligible(slot) ? 1u : 0u);
        });
        dispatch.does([](uint8_t* rd, recomp_context* c) {
            const auto [side, member, code] = recomp::read_args<int8_t, uint8_t, uint8_t>(rd, c);
            // 0x7F would make 66 - 2 * q negative, so asking for the wrong side or code cannot
            // yield level 6.
            recomp::write_result(c, side == 1 && code == 0x80 ? dispatch_q(member) : 0x7F);
        });
    }

    void lay_out(const LevelWorld& w, uint32_t shift) {
        put_u8(ram::match_mode.addr, static_cast<uint8_t>(w.mode));
        put_u8(ram::mode6_sub_kind.addr, w.mode6_kind);
        put_u8(ram::competition_stage.addr, static_cast<uint8_t>(w.stage));
        put_u8(ram::match_condition.addr, static_cast<uint8_t>(w.condition));
        put_u16(ram::setting_value.addr, static_cast<uint16_t>(w.half));
        put_u16(ram::plain_mode_half.addr, w.plain_half);
        put_u32(team(1) + 0xEA8, w.side1_flags);
        rule.returns(w.rule_80000);
        for (uint32_t side = 0; side < 2; side++) {
            for (uint32_t i = 0; i < 22; i++) {
                put_u32(member(side, i) + 4, member_flags(i, shift));
                // A mark that is no level, so that an unwritten player or a touched other side
                // shows up.
                put_u8(member(side, i) + 0x38, 0x5A);
            }
        }
    }
    std::vector<uint8_t> levels(uint32_t side) const {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < 22; i++) {
            out.push_back(u8(member(side, i) + 0x38));
        }
        return out;
    }

    support::RoutineStub lfsr{fn::next_lfsr16};
    support::RoutineStub lfsr16{fn::next_lfsr16_mod16};
    support::RoutineStub lfsr2{fn::next_lfsr16_mod2};
    support::RoutineStub curve{fn::average_player_curve};
    support::RoutineStub value{fn::get_player_value};
    support::RoutineStub dispatch{fn::dispatch_player_code};
    support::RoutineStub rule{fn::level_flag_rule_applies};
    support::RoutineStub seed{fn::seed_random_from_time};
};

TEST_F(PlayerLevels, RuleChainAgainstTheReference) {
    // Several worlds sit on either side of a limit: half 100 and 101, 299 and 300.
    const LevelWorld worlds[] = {
        {0, 0, 0, 0, 200, 1, 0, 0},      {1, 0, 5, 2, 50, 0, 0, 1},     {4, 0, 1, 3, 300, 0, 8, 1},
        {6, 0, 29, 2, 100, 0, 0, 1},     {6, 1, 61, 1, 101, 0, 8, 0},   {7, 0, 0, 3, 400, 0, 0, 0},
        {7, 0, 4, 2, 299, 0, 8, 1},      {8, 0, 61, 0, -5, 0, 0, 1},    {13, 0, 2, 2, 500, 0, 0, 1},
        {13, 0, 29, 1, 0, 1, 8, 0},      {11, 0, 0, 2, 300, 0, 0, 1},   {6, 1, 0, 3, 150, 0, 0, 0},
    };
    uint32_t shift = 0;
    for (const LevelWorld& w : worlds) {
        for (uint32_t side = 0; side < 2; side++, shift++) {
            lay_out(w, shift);
            Sequence before = draws;
            Sequence ref_seq = before;
            LevelReference ref{w, ref_seq};
            const auto want = ref.levels(side, 5, shift, bytes(order(1), 22));
            const size_t seeds_before = seed.call_count();
            run(fn::set_player_levels, side, 5, 33);
            EXPECT_EQ(levels(side), want) << "mode " << int(w.mode) << " stage " << int(w.stage) << " side " << side;
            // Equal end states show that the routine took as many draws as the reference, even
            // where the levels happen to agree.
            EXPECT_EQ(draws.state, ref_seq.state) << "random draws differ, mode " << int(w.mode);
            EXPECT_EQ(seed.call_count() - seeds_before, ref.seeds);
            EXPECT_EQ(levels(1 - side), std::vector<uint8_t>(22, 0x5A));
        }
    }
}

TEST_F(PlayerLevels, FixedKindsDrawNothing) {
    lay_out({7, 0, 5, 2, 50, 0, 0, 1}, 0);
    for (uint32_t kind = 0; kind < 5; kind++) {
        run(fn::set_player_levels, 1, kind, 12);
        EXPECT_EQ(levels(1), std::vector<uint8_t>(22, static_cast<uint8_t>(kind)));
    }
    EXPECT_EQ(lfsr.call_count() + lfsr16.call_count() + lfsr2.call_count() + curve.call_count() + value.call_count(), 0u);
    EXPECT_FATAL(run(fn::set_player_levels, 2, 5, 0), 1, "set_player_levels");
}

TEST_F(PlayerLevels, TeamInNoRecordStillDrawsAndReseeds) {
    LevelWorld w{7, 0, 0, 0, 200, 0, 0, 0};
    lay_out(w, 0);
    // With 100 here, team 5 is found in no record. Side 0 still reseeds once for each of 22
    // players, but none gets level 6.
    put_u8(team_record_434(own_record), 100);
    run(fn::set_player_levels, 0, 5, 0);
    EXPECT_EQ(seed.call_count(), 22u);
    for (const uint8_t l : levels(0)) {
        EXPECT_LE(l, 4);
    }
}

TEST_F(PlayerLevels, BothSidesBySetting) {
    support::RoutineStub levels_stub(fn::set_player_levels);
    put_u8(ram::level_settings + 0, 0);
    put_u8(ram::level_settings + 1, 3);
    run(fn::set_player_levels_by_setting);
    run(fn::set_player_levels_both_sides);
    ASSERT_EQ(levels_stub.call_count(), 4u);
    // By setting, 0 gives kind 5 and 3 gives kind 2; the second routine uses kind 5 for both
    // sides.
    const uint32_t kinds[4] = {5, 2, 5, 5};
    for (uint32_t c = 0; c < 4; c++) {
        const auto [side, kind, day] = levels_stub.calls()[c].args<int8_t, uint8_t, int16_t>();
        EXPECT_EQ(side, static_cast<int8_t>(c % 2));
        EXPECT_EQ(kind, kinds[c]);
        EXPECT_TRUE(day >= 0 && day < 61);
    }
}

using RuleForFlag80000 = TeamTest;

TEST_F(RuleForFlag80000, ByCategoryStageAndRecordStrengths) {
    struct Case {
        int8_t mode;
        uint8_t kind6;
        int8_t header, stage, e0, a, b;
        uint8_t strength_a, strength_b; // byte +410 of each record (weighted 3; +411 and +413 are 0)
        uint32_t want;
    };
    // Strengths count threefold: 10 against 11 is 30 to 33 and passes, 10 against 12 is 30 to 36
    // and fails. e0 must also be one of the two records, so 5 answers 0. In mode 6 these
    // comparisons pass at stage 29 for kind 0 and at stage 61 for kind 1.
    const Case cases[] = {
        {10, 0, 0, 9, 0, 0, 0, 0, 0, 1},    {11, 0, 0, 9, 0, 0, 0, 0, 0, 1},    {7, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {8, 0, 0, 0, 0, 0, 0, 0, 0, 0},     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},     {7, 0, 12, 0, 0, 0, 0, 0, 0, 1},
        {7, 0, 12, 4, 0, 0, 0, 0, 0, 1},    {13, 0, 12, 5, 0, 0, 0, 0, 0, 0},   {6, 0, 0, 0, 0, 0, 0, 0, 0, 1},
        {6, 0, 0, 29, 3, 3, 4, 10, 11, 1},  {6, 0, 0, 29, 4, 3, 4, 10, 11, 1},  {6, 0, 0, 29, 3, 3, 4, 10, 12, 0},
        {6, 0, 0, 29, 5, 3, 4, 10, 11, 0},  {6, 0, 0, 61, 3, 3, 4, 10, 11, 0},  {6, 1, 0, 61, 3, 3, 4, 10, 11, 1},
        {6, 1, 0, 29, 3, 3, 4, 10, 11, 0},
    };
    for (const Case& c : cases) {
        put_u8(ram::match_mode.addr, static_cast<uint8_t>(c.mode));
        put_u8(ram::mode6_sub_kind.addr, c.kind6);
        put_u8(ram::mode_header_byte.addr, static_cast<uint8_t>(c.header));
        put_u8(ram::competition_stage.addr, static_cast<uint8_t>(c.stage));
        put_u8(us::ram::participant_records.addr, static_cast<uint8_t>(c.e0));
        put_u8(ram::pairing_record_a.addr, static_cast<uint8_t>(c.a));
        put_u8(ram::pairing_record_b.addr, static_cast<uint8_t>(c.b));
        put_u8(team_record_434(static_cast<uint32_t>(c.a)) + 410, c.strength_a);
        put_u8(team_record_434(static_cast<uint32_t>(c.b)) + 410, c.strength_b);
        EXPECT_EQ(run(fn::level_flag_rule_applies), c.want) << "mode " << int(c.mode) << " stage " << int(c.stage) << " e0 " << int(c.e0);
    }
}

} // namespace
