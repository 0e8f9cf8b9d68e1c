// The team tactic: the ball zone at each threshold of both rule sets, the weight row rules, the
// applied and ended tactics, and the weighted draw over random tables against a reference
// written from the rules (signed bytes, a single-precision zone term, truncation, the double
// scale and the signed remainder), negative and zero totals included.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "plans_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

using namespace plans_test;

// Checks how a team picks its tactic: the ball's zone and the team's state choose a row of
// weights, the usable strategies are weighed with that row, and a draw over the weights applies
// one, ends the tactic or leaves it as it was. The first tests run the zone, row and apply
// routines alone on side 0. The update tests then answer the update's neighbours, the zone among
// them, from fields, and compare the result with a reference draw that holds its own copy of the
// tables.
constexpr uint32_t rows_table = us::match::ram::tactic_weight_rows.addr,
                   slot_table = us::match::ram::tactic_slot_weights.addr,
                   zone_table = us::match::ram::tactic_zone_weights.addr,
                   score_table = us::match::ram::tactic_score_weights.addr;
constexpr uint32_t setting_table = us::match::ram::tactic_setting_weights.addr,
                   end_table = us::match::ram::tactic_end_weights.addr,
                   base_table = us::match::ram::tactic_base_weights.addr,
                   scale_word = us::match::ram::tactic_weight_scale.addr;
constexpr uint32_t frame_counter = us::ram::match_frame_counter.addr;

class TeamTactic : public PlansTest {
protected:
    TeamTactic() {
        match.give_ball(0, 9);
        put_u16(frame_counter, 0x81);
    }
    us::team_record team() const { return match.side(0); }
    uint32_t zone(uint32_t side) { return run(fn::classify_ball_zone, match.side(side).addr()); }
    // The answer is signed, as -1 means keep the present tactic; 0 to 2 name a weight row.
    int32_t row(int16_t value, uint32_t zone) {
        return run<int32_t>(fn::choose_tactic_weight_row, team().addr(), int32_t{value}, zone);
    }
};

TEST_F(TeamTactic, TheBallZoneAtEachThreshold) {
    struct Row {
        const char* name;
        int16_t possession, line, z, opponent_line, opponent_z;
        float depth_factor;
        uint32_t zone;
    };
    // With the line at 100 the middle is (100 + 350) >> 1 = 225. A line of -501 gives -151 >> 1 =
    // -76, where a division would give -75 and put the ball in zone 1. A depth factor of 0.5 moves
    // the line from 100 to 137. Out of possession, an opponents' line of 25 gives a middle of 375
    // >> 1 = 187, and the first bound sits at 100.
    const Row rows[] = {
        {"short of the line", 1, 100, 99, 0, 0, 0.0f, 0},
        {"at the line", 1, 100, 100, 0, 0, 0.0f, 1},
        {"short of the middle", 1, 100, 224, 0, 0, 0.0f, 1},
        {"the middle", 1, 100, 225, 0, 0, 0.0f, 2},
        {"short of 350", 1, 100, 349, 0, 0, 0.0f, 2},
        {"350", 1, 100, 350, 0, 0, 0.0f, 3},
        {"the depth factor truncated", 1, 100, 136, 0, 0, 0.5f, 0},
        {"the depth factor truncated, at the line", 1, 100, 137, 0, 0, 0.5f, 1},
        {"the middle halved by shift", 1, -501, -76, 0, 0, 0.0f, 2},
        {"out of possession: short of the opponents' line", 0, 0, 0, 25, 99, 0.0f, 4},
        {"at it", 0, 0, 0, 25, 100, 0.0f, 5},
        {"short of their middle", 0, 0, 0, 25, 186, 0.0f, 5},
        {"past it, the ball deep in our half", 0, 0, -275, 25, 187, 0.0f, 7},
        {"past it", 0, 0, -274, 25, 187, 0.0f, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        team().possession() = r.possession;
        team().forward_line() = r.line;
        team().depth_factor() = r.depth_factor;
        team().ball_forward_z() = r.z;
        match.side(1).forward_line() = r.opponent_line;
        // Out of possession the opponents' line and ball separate zones 4, 5 and beyond; the
        // team's own ball depth only splits 6 from 7, with -275 falling in 7.
        match.side(1).ball_forward_z() = r.opponent_z;
        EXPECT_EQ(zone(0), r.zone);
    }
}

TEST_F(TeamTactic, TheWeightRowRules) {
    const us::team_record t = team();
    struct Row {
        const char* name;
        int16_t value;
        int16_t possession;
        uint8_t slot, slot_flags, variant;
        uint16_t age, frame, flags;
        uint32_t wide;
        uint8_t frozen;
        uint32_t zone;
        std::initializer_list<uint32_t> draws;
        int32_t row;
    };
    const uint32_t possessor = fig(0, 9).addr();
    // A nonzero value picks row 1 or 2. Row 2 needs a slot from 0 to 5 that carries the possession
    // bit, 0x40 with the ball and 0x80 without it. For value 0 the age limits are exact: 19 is
    // young and 20 is not, 120 is not late and 121 is. The frozen row misses the late rule and
    // gets its 0 from the new zone, 1 against the stored 3.
    const Row rows[] = {
        {"a value without a slot", 1, 1, 255, 0, 0, 0, 0x81, 0, 0, 0, 0, {}, 1},
        {"a value and slot 6", 1, 1, 6, 0x40, 0, 0, 0x81, 0, 0, 0, 0, {}, 1},
        {"a value and a usable slot", 1, 1, 2, 0x40, 0, 0, 0x81, 0, 0, 0, 0, {}, 2},
        {"a value, the slot usable out of possession only", -3, 1, 2, 0x80, 0, 0, 0x81, 0, 0, 0, 0, {}, 1},
        {"a value out of possession", 1, 0, 2, 0x80, 0, 0, 0x81, 0, 0, 0, 0, {}, 2},
        {"variant 8 every eighth update", 0, 1, 0, 0, 8, 16, 0x81, 0, 0, 0, 0, {}, 0},
        {"variant 8 between", 0, 1, 0, 0, 8, 17, 0x81, 0, 0, 0, 3, {}, -1},
        {"the team's frame and a draw of 0", 0, 1, 0, 0, 0, 30, 0x80, 0, 0, 0, 1, {4}, 0},
        {"the team's frame and a draw of 1", 0, 1, 0, 0, 0, 30, 0x80, 0x1, 0, 0, 1, {1}, -1},
        {"the frame out of possession", 0, 0, 0, 0, 0, 30, 0x60, 0, 0, 0, 1, {0}, 0},
        {"variant 12 with the wide player on the ball", 0, 1, 0, 0, 12, 0, 0x81, 0, possessor, 0, 3, {}, 1},
        {"variants 9-11 late", 0, 1, 0, 0, 10, 121, 0x81, 0, 0, 0, 3, {}, 1},
        {"late but frozen", 0, 1, 0, 0, 10, 121, 0x81, 0, 0, 1, 1, {}, 0},
        {"variant 11 not yet late", 0, 1, 0, 0, 11, 120, 0x81, 0, 0, 0, 3, {}, -1},
        {"young", 0, 1, 0, 0, 0, 19, 0x81, 0, 0, 0, 1, {}, -1},
        {"a team flag", 0, 1, 0, 0, 0, 20, 0x81, 0x2, 0, 0, 1, {}, -1},
        {"a new zone", 0, 1, 0, 0, 0, 20, 0x81, 0, 0, 0, 1, {}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        t.possession() = r.possession;
        t.tactic_slot() = r.slot;
        t.strategy_flags(2) = r.slot_flags;
        t.team_mode() = r.variant;
        t.tactic_age() = r.age;
        t.timing_bits() = r.flags;
        t.wide_player() = r.wide;
        t.tactic_frozen() = r.frozen;
        t.tactic_zone() = 3;
        put_u16(frame_counter, r.frame);
        match.script_draws(r.draws);
        EXPECT_EQ(row(r.value, r.zone), r.row);
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

TEST_F(TeamTactic, AppliedAndEndedTactics) {
    const us::team_record t = team();
    // Codes 0 and 21 both end the tactic and are stored as code 0 with slot 255. An applied tactic
    // adds 0x40 to the match word and leaves the other flags; an ended one swaps 0x2000 for 0x20.
    // The age and the runner are reset in both cases.
    for (const uint8_t code : {uint8_t{5}, uint8_t{0}, uint8_t{21}}) {
        SCOPED_TRACE(int{code});
        t.match_word() = 0x1u;
        t.flags_ea4() = 0x2000u;
        t.tactic_age() = 44;
        t.designated_runner() = 0x1234u;
        run(fn::set_team_tactic, t.addr(), uint32_t{code}, 3u);
        const bool ended = code != 5;
        EXPECT_EQ(t.tactic_code(), ended ? 0 : 5);
        EXPECT_EQ(t.tactic_slot(), ended ? 255 : 3);
        EXPECT_EQ(t.match_word(), ended ? 0x1u : 0x41u);
        EXPECT_EQ(t.flags_ea4(), ended ? 0x20u : 0x2000u);
        EXPECT_EQ(t.tactic_age(), 0);
        EXPECT_EQ(t.designated_runner(), 0u);
    }
}

// The update with its neighbours answered: the zone, the score state, the setting level, the
// threshold, the opponents' ball advance, the plain mode and the deepest attacker.
class TacticUpdate : public TeamTactic {
protected:
    TacticUpdate() {
        // This stub takes the place of the zone routine tested above, so a test sets zone_class
        // instead of placing the ball.
        logged(fn::classify_ball_zone, "zone", [this](recomp_context*) { return zone_class; });
        logged(fn::compare_team_halfwords, "score", [this](recomp_context*) { return score_state; });
        logged(fn::scale_setting_value, "setting level", [this](recomp_context*) { return setting_level; });
        logged(fn::get_team_byte_threshold, "threshold", [this](recomp_context*) { return threshold; });
        logged(fn::get_ball_advance_for_team, "advance",
               [this](recomp_context*) { return static_cast<uint32_t>(advance); });
        logged(fn::is_plain_mode, "plain", [this](recomp_context*) { return plain; });
        logged(fn::find_deepest_attacker, "deepest", [this](recomp_context*) { return deepest; });
        put_f64(scale_word, 0.75);
    }
    void update(int16_t value) {
        calls.take();
        run(fn::update_team_tactic, team().addr(), int32_t{value});
    }

    uint32_t zone_class = 2, score_state = 3, setting_level = 4, threshold = 200, plain = 0, deepest = 0;
    int32_t advance = 0;
};

TEST_F(TacticUpdate, FrozenTeamsOnlyAgeAndAKeptRowStops) {
    const us::team_record t = team();
    t.tactic_frozen() = 1;
    t.tactic_age() = 7;
    t.tactic_code() = 9;
    update(1);
    EXPECT_EQ(t.tactic_age(), 8);
    // The empty log shows that a frozen team returns before its zone is asked for.
    EXPECT_EQ(calls.take(), Log{});
    // A row of -1 leaves the zone as it was.
    t.tactic_frozen() = 0;
    // Age 3 is under the limit of 20, so zone 2 against the stored 6 does not bring a new choice
    // and the row is -1.
    t.tactic_age() = 3;
    t.tactic_zone() = 6;
    update(0);
    EXPECT_EQ(calls.take(), Log{"zone"});
    EXPECT_EQ(t.tactic_zone(), 6);
    EXPECT_EQ(t.tactic_code(), 9);
}

TEST_F(TacticUpdate, NoCandidateEndsTheTacticAndAZeroTotalKeepsIt) {
    const us::team_record t = team();
    for (uint32_t v = 0; v < 6; v++) {
        t.strategy_value(v) = 3;
        t.strategy_flags(v) = 0x80; // usable out of possession only
    }
    t.tactic_code() = 9;
    t.tactic_slot() = 255;
    update(1);
    EXPECT_EQ(t.tactic_code(), 0);
    EXPECT_EQ(t.tactic_slot(), 255);
    EXPECT_EQ(t.tactic_zone(), 2);
    // Usable, but every table 0: the total is 0 and nothing changes (no division).
    t.strategy_flags(4) = 0x40;
    t.tactic_code() = 9;
    t.tactic_slot() = 255;
    update(1);
    EXPECT_EQ(t.tactic_code(), 9);
    EXPECT_EQ(t.tactic_slot(), 255);
    EXPECT_EQ(u32(us::match::ram::tactic_candidate_weights.addr), 0u);
    // Candidates are packed: strategy slot 4 is the only usable one and so fills entry 0.
    EXPECT_EQ(u8(us::match::ram::tactic_candidate_slots.addr), 4);
}

// The draw as the rules give it, from the same tables.
struct Reference {
    // Seven weights for each of three rows. The slot table has one entry for each strategy, and
    // the others run over 22 codes (0 to 21), by 8 zones, 9 score states, 10 setting levels or 2
    // end states, with a single base weight for each code.
    std::array<int8_t, 21> rows;
    std::array<int8_t, 6> slot;
    std::array<int8_t, 176> zone;
    std::array<int8_t, 198> score;
    std::array<int8_t, 220> setting;
    std::array<int8_t, 44> end;
    std::array<int8_t, 22> base;
    double scale;

    struct Outcome {
        bool changed;
        uint8_t code, slot;
    };
    Outcome draw(const uint8_t (&codes)[6], const uint8_t (&flags)[6], uint8_t present_slot, bool possession,
                 int16_t value, uint32_t k, int32_t c1, int32_t f, int32_t s, int32_t t, bool code_8, bool no_base,
                 float rare_factor, bool plain, uint16_t dividend) const {
        const uint8_t usable = possession ? 0x40 : 0x80;
        // Value 0 reads row 0. Otherwise the present slot decides: row 2 if it is usable now, row
        // 1 if not. The range test comes first because 255, which means no slot, would index past
        // the six flags.
        const int32_t r = value != 0 ? (present_slot >= 6 || (flags[present_slot] & usable) == 0 ? 1 : 2) : 0;
        const int8_t* R = &rows[7 * r];
        std::vector<std::pair<uint32_t, int32_t>> counted;
        for (uint32_t v = 0; v < 6; v++) {
            const uint8_t c = codes[v];
            if ((flags[v] & usable) == 0 || (c == 8 && !code_8)) {
                continue;
            }
            int32_t w = 0;
            if (!no_base) {
                w = 50 * base[c];
                // A base of 0 takes the strategy out of the draw, while a negative one only lowers
                // its weight.
                if (w == 0) {
                    continue;
                }
            }
            const float m = c == 8 ? rare_factor : 1.0f;
            // The sum is truncated here, before the integer terms are added. Only code 8 can have
            // a factor other than 1, so only it can lose a fraction: zone weight -7 with factor
            // 1.2 and row weight 1 gives -8.4, hence -8.
            w = static_cast<int32_t>(
                std::trunc(static_cast<float>(w) + static_cast<float>(zone[8 * c + k]) * m * static_cast<float>(R[1])));
            w += R[2] * score[9 * c + c1] + R[3] * setting[10 * c + f] + R[0] * slot[v];
            if (v == present_slot) {
                w += 10 * R[4];
            }
            if (!plain) {
                w += R[5] * end[2 * c + s];
            }
            if (c == 0 || c == 21) {
                w += static_cast<int16_t>(R[6] * t);
            }
            // Each weight is scaled and truncated towards zero before the total is taken, so
            // fractions are not carried between strategies: 9 at 0.37 gives 3, and -3 at -0.5
            // gives 1.
            counted.push_back({v, static_cast<int32_t>(std::trunc(static_cast<double>(w) * scale))});
        }
        if (counted.empty()) {
            return {true, 0, 255};
        }
        int32_t total = 0;
        for (const auto& e : counted) {
            total += e.second;
        }
        if (total == 0) {
            return {false, 0, 0};
        }
        const int32_t u = int32_t{dividend} % total; // the remainder takes the dividend's sign
        int32_t sum = 0;
        // The dividend is never negative, so neither is u. With weights 4 and 3 and a dividend of
        // 12, u is 5: the sum 4 does not pass it, 7 does, and the second strategy is taken. With
        // weights -4 and -3, u is still 5, no sum passes it, and the tactic is kept.
        for (const auto& e : counted) {
            sum += e.second;
            if (u < sum) {
                const uint8_t c = codes[e.first];
                return c == 0 || c == 21 ? Outcome{true, 0, 255} : Outcome{true, c, static_cast<uint8_t>(e.first)};
            }
        }
        return {false, 0, 0};
    }
};

TEST_F(TacticUpdate, TheWeightedDrawAgreesWithTheRules) {
    const us::team_record t = team();
    std::mt19937 gen(144);
    const auto byte = [&](int lo, int hi) {
        return static_cast<int8_t>(std::uniform_int_distribution<int>(lo, hi)(gen));
    };
    uint32_t changed = 0, negative_totals = 0, kept = 0;
    for (int trial = 0; trial < 400; trial++) {
        SCOPED_TRACE(trial);
        Reference ref{};
        const int wide = trial % 3 == 0 ? 127 : 20;
        const auto fill = [&](auto& table, uint32_t addr, int lo, int hi) {
            for (size_t i = 0; i < table.size(); i++) {
                table[i] = byte(lo, hi);
                put_u8(addr + static_cast<uint32_t>(i), static_cast<uint8_t>(table[i]));
            }
        };
        fill(ref.rows, rows_table, -wide, wide);
        fill(ref.slot, slot_table, -wide, wide);
        fill(ref.zone, zone_table, -wide, wide);
        fill(ref.score, score_table, -wide, wide);
        fill(ref.setting, setting_table, -wide, wide);
        fill(ref.end, end_table, -wide, wide);
        fill(ref.base, base_table, trial % 5 == 0 ? 0 : -3, 3);
        // A negative scale turns the weights over, which brings totals below 0 from tables that
        // would sum above it.
        ref.scale = trial % 7 == 0 ? -0.5 : 0.37;
        put_f64(scale_word, ref.scale);

        uint8_t codes[6], flags[6];
        for (uint32_t v = 0; v < 6; v++) {
            // Codes 0, 21 and 8 have rules of their own, so each gets a tenth of the picks
            // outright, and the rest spread over 1 to 20.
            const int pick = std::uniform_int_distribution<int>(0, 9)(gen);
            codes[v] = static_cast<uint8_t>(pick == 0   ? 0
                                            : pick == 1 ? 21
                                            : pick == 2 ? 8
                                                        : std::uniform_int_distribution<int>(1, 20)(gen));
            flags[v] = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 3)(gen) << 6);
            t.strategy_value(v) = codes[v];
            t.strategy_flags(v) = flags[v];
        }
        const bool possession = trial % 2 == 0;
        t.possession() = possession ? 1 : 0;
        match.side(1).possession() = possession ? 0 : 1;
        const uint8_t present =
            static_cast<uint8_t>(trial % 4 == 3 ? 255 : std::uniform_int_distribution<int>(0, 5)(gen));
        t.tactic_slot() = present;
        // The strategies here have codes 0 to 21, so 99 still standing after the update shows that
        // the tactic was kept.
        t.tactic_code() = 99;
        t.tactic_frozen() = 0;
        zone_class = static_cast<uint32_t>(std::uniform_int_distribution<int>(0, 7)(gen));
        score_state = static_cast<uint32_t>(std::uniform_int_distribution<int>(0, 8)(gen));
        setting_level = static_cast<uint32_t>(std::uniform_int_distribution<int>(0, 9)(gen));
        threshold = static_cast<uint32_t>(std::uniform_int_distribution<int>(0, 255)(gen));
        plain = trial % 3 == 1 ? 1 : 0;
        advance = std::uniform_int_distribution<int>(-5, 5)(gen);
        const uint16_t dividend = static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 0xFFFF)(gen));
        // The draw takes its dividend from this halfword. The row rules read flags from it too,
        // but value 1 picks the row without them.
        t.timing_bits() = dividend;
        t.match_word() = (trial % 2 == 0 ? 0x8u : 0u) | 0x1u;
        // The rare tactic's switches: the second-rearmost pushed up or not, guarded or not.
        const float pushed = trial % 4 == 0 ? 0.0f : trial % 4 == 1 ? -20.0f : -150.0f;
        // The three values fall on both sides of the limits -10 and -100: 0 is closed, -20 is
        // open, and -150 is open with the higher factor.
        put_f32(t.position_list() + 12, pushed);
        t.ball_forward_z() = 0;
        t.last_defender_z() = static_cast<int16_t>(trial % 6 == 5 ? 100 : -300);
        match.side(1).last_defender_z() = 0;
        if (!possession) {
            match.the_ball().possessor() = trial % 8 < 4 ? fig(1, 5).addr() : 0u;
        } else {
            match.the_ball().possessor() = fig(0, 9).addr();
        }
        deepest = trial % 10 == 9 ? 1 : 0;
        const bool open = pushed < -10.0f;
        const uint32_t possessor = match.the_ball().possessor();
        // The opponents' value was set to 0, hence the 0 subtracted. With the team's own at 100
        // the first test holds; at -300 only the deepest attacker can guard, as 300 is not under
        // 180 and -300 is not above -80.
        const bool guarded = open && (t.last_defender_z() > 0 || std::abs(t.last_defender_z() - 0) < 180 ||
                                      (!possession && deepest != 0) ||
                                      ((possessor != 0 || (advance > 0 && !possession)) && -80 < t.last_defender_z()));
        const bool code_8 = open && !guarded;
        // Code 8 and the base weights exclude each other: open and unguarded admits code 8 and
        // skips the bases, open and guarded does the reverse, and a closed state skips both.
        const bool no_base = !open || !guarded;
        // The 1.5 case is tested first and wins over 1.2 when both hold.
        const float rare = possessor == 0 && advance < 0 && !possession ? 1.5f : pushed < -100.0f ? 1.2f : 1.0f;
        const int32_t tt = (static_cast<int32_t>(threshold) * 10) >> 8;

        const Reference::Outcome want =
            ref.draw(codes, flags, present, possession, 1, zone_class, static_cast<int32_t>(score_state),
                     static_cast<int32_t>(setting_level), (trial % 2 == 0) ? 1 : 0, tt, code_8, no_base, rare,
                     plain != 0, dividend);
        update(1);
        if (want.changed) {
            EXPECT_EQ(t.tactic_code(), want.code);
            EXPECT_EQ(t.tactic_slot(), want.slot);
            changed++;
        } else {
            EXPECT_EQ(t.tactic_code(), 99);
            EXPECT_EQ(t.tactic_slot(), present);
            kept++;
        }
        int32_t total = 0;
        for (uint32_t j = 0; j < 6; j++) {
            total += static_cast<int32_t>(u32(us::match::ram::tactic_candidate_weights.addr + 4 * j));
        }
        negative_totals += total < 0 ? 1 : 0;
        // Cleared because an update with fewer candidates may leave old weights in the later
        // entries, and the next total would count them.
        for (uint32_t j = 0; j < 6; j++) {
            put_u32(us::match::ram::tactic_candidate_weights.addr + 4 * j, 0);
        }
    }
    // The trials reach every kind of outcome.
    EXPECT_GT(changed, 100u);
    EXPECT_GT(kept, 0u);
    EXPECT_GT(negative_totals, 10u);
}

} // namespace
