// Teammate selection against a filter written here from the rules alone: one option bit at a
// time, then random line-ups with random option words (the same answer and the same draws).
// The lane test against circle geometry, the option-table picker's tries and recent-passer rules,
// the aiming and near-pass pickers.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tactics_test.hpp"

namespace {

using namespace tactics_test;

// Compares the recompiled teammate pickers with a second statement of their rules, evaluated on
// the same emulated memory. The fixture writes the thresholds that both sides use; passes()
// applies the filter to one candidate, expected() walks the distance list with it, and check()
// compares the answer and the draws taken. The random tests feed check() with generated line-ups,
// while the others set distances and bearings by hand to reach exact limits. OptionTable stubs the
// selector itself, so that the order in which the table picker tries its entries becomes visible.
// Distances, bearings and lists are stored values, so they must be rebuilt after figures or the
// ball move.
constexpr uint32_t windows = 0x801F3170;
constexpr double window_bounds[4] = {0.5, 1.0, 5.0, 5.8};
constexpr uint32_t cover_angle = 0x801F3190;
constexpr double cover = 0.2;
constexpr uint32_t candidates = 0x801F33AC;

// Folds the difference of two bearings into 0 to pi, so that bearings on either side of the full
// turn count as close. For 6.2 and 0.1 the raw difference 6.1 exceeds pi and becomes about 0.18.
float angle_apart(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 6.2831855f);
    return d > 3.1415927f ? 6.2831855f - d : d;
}

class TeammateSelection : public TacticsTest {
protected:
    TeammateSelection() {
        for (uint32_t i = 0; i < 4; i++) {
            put_f64(windows + 8 * i, window_bounds[i]);
        }
        put_f64(cover_angle, cover);
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t slot = 0; slot < 11; slot++) {
                // clear_40 ignores opponents whose mark is 0, so the figures start out marked.
                fig(s, slot).ordering_mark() = 1;
            }
        }
    }
    us::match_figure f() const { return fig(0, 9); }
    // Distance up the pitch in the figure's own attacking direction: side 0 attacks +z, and the
    // other side is mirrored.
    float forward(const us::match_figure& c) const { return c.team() == MatchState::team(0) ? c.pos_z() : -c.pos_z(); }
    // Side 1's line is stored with the opposite sign, so -300 becomes 300 on side 0's scale. The
    // cast keeps the halfword wrap of the negation.
    int32_t line() const { return static_cast<int16_t>(-match.side(1).last_line()); }
    // A list entry is 8 bytes: the slot in the first halfword and the distance at offset 4. Index
    // 0 is the figure nearest the ball.
    us::match_figure listed(uint32_t s, uint32_t i) const { return fig(s, u16(match.side(s).distance_list() + 8 * i)); }

    // The rules, written from their statement: side 0's candidate c for figure f.
    bool lane_blocked(const us::match_figure& c) const {
        for (uint32_t i = 0; i < 11; i++) {
            const us::match_figure o = fig(1, i);
            // An opponent farther from the ball than the candidate cannot cut the pass off; one at
            // exactly the same distance still counts.
            if (o.active() == 0 || (o.flags_c4() & 1) != 0 || o.ball_distance() > c.ball_distance()) {
                continue;
            }
            const float a = angle_apart(o.ball_bearing(), c.ball_bearing());
            if (a > 1.5707964f) {
                continue;
            }
            // Seen from the ball, a circle of radius 30 around the opponent spans asin(30 / d) to
            // each side, about 0.52 at distance 60. Below 31 the angle is not tested, which also
            // keeps the asin argument under 1.
            if (o.ball_distance() < 31.0f || a < std::asin(30.0f / o.ball_distance())) {
                return true;
            }
        }
        return false;
    }
    bool covered(const us::match_figure& c) const {
        // Looks at the first three list entries, not the first three active opponents: a skipped
        // one still uses up a place.
        for (uint32_t i = 0; i < 3; i++) {
            const us::match_figure o = listed(1, i);
            if (o.active() == 0 || (o.flags_c4() & 1) != 0) {
                continue;
            }
            // Ends the search instead of skipping the opponent, which relies on the list being in
            // ascending order.
            if (o.ball_distance() > 50.0f) {
                return false;
            }
            if (angle_apart(o.ball_bearing(), c.ball_bearing()) < cover) {
                return true;
            }
        }
        return false;
    }
    bool clear_40(const us::match_figure& c) const {
        for (uint32_t i = 0; i < 11; i++) {
            const us::match_figure o = fig(1, i);
            // This test has its own conditions for who counts, the ordering mark and the copied
            // model flag, in place of the active and flags_c4 tests used above. A distance of
            // exactly 40 is already too close.
            if (o.ordering_mark() != 0 && (o.model_flags_copy() & 1) == 0 &&
                std::hypot(o.pos_x() - c.pos_x(), o.pos_z() - c.pos_z()) <= 40.0f) {
                return false;
            }
        }
        return true;
    }
    bool passes(const us::match_figure& c, uint32_t mask, uint32_t o) const {
        const float dz = c.pos_z() - f().pos_z(), d = c.ball_distance(), bx = ball().pos_x();
        const uint16_t role = u16(role_table + 2 * u8(c.position_record() + 5));
        // The coordinate is cut to a whole number before it is compared, so 145.9 still meets a
        // limit of 145 while 199.9 fails a minimum of 200.
        const int32_t w = std::abs(static_cast<int32_t>(c.pos_x()));
        const int32_t along = std::abs(static_cast<int32_t>(dz));
        const bool in_windows = (c.ball_bearing() > window_bounds[0] && c.ball_bearing() < window_bounds[1]) ||
                                (c.ball_bearing() > window_bounds[2] && c.ball_bearing() < window_bounds[3]);
        // Most option clauses read "bit clear, or condition met", so setting a bit narrows the
        // choice. Two differ: bit 0x1 chooses between the lane test and the chaser test, one of
        // which applies in either case, and 0x20000 lifts the limit of 200 across. The plain dz
        // limit of -100 needs no mirroring because f() belongs to side 0. Option 0x1000 asks for a
        // candidate who does have an opponent within 40.
        return (c.flags_c4() & 1) == 0 && (dz >= -100.0f || (u32(state_flags_b) & 4) != 0) && (role & mask) != 0 &&
               c.active() != 0 && (c.flags_c4() & 0x8000) == 0 && d >= 30.0f && c.addr() != f().addr() &&
               (!(o & 0x100) || dz >= 0.0f) && (!(o & 0x80) || ((u8(c.position_record() + 4) & 0x80) != 0 && along <= 200)) &&
               (!(o & 0x400) || (c.behaviour() == 19 && along <= 200)) && (!(o & 0x8) || d >= 50.0f) &&
               (!(o & 0x4000) || d >= 90.0f) && (!(o & 0x200) || d >= 250.0f) && (!(o & 0x20) || d >= 200.0f) &&
               (!(o & 0x10) || (bx * c.pos_x() <= 0.0f && w >= 200)) && (!(o & 0x40) || (bx * c.pos_x() >= 0.0f && w >= 200)) &&
               (!(o & 0x8000) || forward(c) <= static_cast<float>(line())) && (!(o & 0x800) || !in_windows || d <= 80.0f) &&
               (!(o & 0x1000) || !clear_40(c)) && !((o & 1) ? lane_blocked(c) : covered(c)) && (!(o & 0x2000) || (role & 0x700) == 0) &&
               ((o & 0x20000) || std::abs(static_cast<int32_t>(f().pos_x() - c.pos_x())) <= 200) &&
               (!(o & 0x40000) || (forward(c) >= 244.0f && w <= 145));
    }
    // The answer and whether a draw is taken; `pick` is the drawn index.
    struct Expected {
        uint32_t figure;
        bool draws;
        std::vector<uint32_t> list;
    };
    Expected expected(uint32_t mask, uint32_t o) const {
        Expected e{0, false, {}};
        for (uint32_t i = 0; i < 11; i++) {
            const us::match_figure c = listed(0, i);
            if (!passes(c, mask, o)) {
                continue;
            }
            // Checked before 0x4, so with both bits set the nearest candidate that passes is
            // returned and no draw is made.
            if (o & 0x2) {
                return {c.addr(), false, {}};
            }
            if (o & 0x4) {
                // A styled candidate with random bit 0 clear ends the walk at once and discards
                // those already collected, so whether a draw happens depends on the list order.
                const bool styled = (u16(c.player() + 0x0C) & 8) != 0 && (c.random_bits() & 1) == 0;
                if (styled) {
                    return {c.addr(), false, {}};
                }
                e.list.push_back(c.addr());
            }
        }
        // A single collected candidate still costs a draw; an empty list does not.
        e.draws = (o & 0x4) != 0 && !e.list.empty();
        return e;
    }
    void check(uint32_t mask, uint32_t o, uint32_t pick_seed) {
        const Expected e = expected(mask, o);
        // Reduces the seed to a valid index, because the scripted value is used directly as the
        // position in the list.
        const uint32_t pick = e.draws ? pick_seed % e.list.size() : 0;
        // One draw is scripted even when none is expected: finding it still there afterwards
        // proves that the routine took none.
        match.script_draws({pick});
        const uint32_t got = run(fn::select_teammate_by_options, f().addr(), mask, o);
        EXPECT_EQ(got, e.draws ? e.list[pick] : e.figure) << std::hex << "mask " << mask << " options " << o;
        EXPECT_EQ(match.draws_left(), e.draws ? 0u : 1u) << std::hex << "options " << o;
    }

    // A line-up drawn at random: places, flags, roles, styles and the lines.
    void random_line_up(std::mt19937& rng) {
        std::uniform_real_distribution<float> x(-340.0f, 340.0f), z(-500.0f, 500.0f);
        const auto chance = [&](int in) { return rng() % static_cast<uint32_t>(in) == 0; };
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t slot = 0; slot < 11; slot++) {
                const us::match_figure c = fig(s, slot);
                match.place(s, slot, x(rng), z(rng));
                c.flags_c4() = (chance(8) ? 1u : 0u) | (chance(8) ? 0x8000u : 0u);
                c.active() = chance(10) ? 0 : 1;
                c.behaviour() = chance(3) ? 19 : 0;
                c.random_bits() = static_cast<uint16_t>(rng());
                c.ordering_mark() = chance(10) ? 0 : 1;
                c.model_flags_copy() = chance(10) ? 1u : 0u;
                put_u8(c.position_record() + 4, chance(2) ? 0x80 : 0);
                put_u16(c.player() + 0x0C, chance(2) ? 0x8 : 0);
            }
            put_u16(role_table + 2 * s, 0);
        }
        for (uint32_t i = 0; i < 11; i++) {
            // Eleven random bits cover the role masks the tests ask for, including the 0x700 group
            // that option 0x2000 excludes.
            put_u16(role_table + 2 * i, static_cast<uint16_t>(rng() & 0x7FF));
        }
        match.place(0, 9, x(rng) * 0.5f, z(rng) * 0.5f);
        // Keeps the ball about 3.6 from the figure, so that distances to the ball are close to
        // distances from the passer.
        ball().pos_x() = fig(0, 9).pos_x() + 3.0f;
        ball().pos_z() = fig(0, 9).pos_z() + 2.0f;
        // Gives a line from 0 to 499 once line() has turned the sign, within the range of the
        // random z values.
        match.side(1).last_line() = static_cast<int16_t>(-static_cast<int32_t>(rng() % 500));
        put_u32(state_flags_b, chance(4) ? 4u : 0u);
        // Has to come last: distances, bearings and both lists are derived from the places of the
        // figures and the ball set above.
        order_by_ball_distance();
    }
};

TEST_F(TeammateSelection, OneOptionBitAtATime) {
    std::mt19937 rng(146);
    for (int lineup = 0; lineup < 20; lineup++) {
        random_line_up(rng);
        for (uint32_t bit = 0; bit < 19; bit++) {
            // Each bit is paired once with 0x2, which shows the nearest match, and once with 0x4,
            // which shows the whole set through the draw. Without either of them the selector
            // returns 0 whatever the filter does.
            const uint32_t o = 1u << bit;
            check(0x7FF, o | 0x2, static_cast<uint32_t>(rng()));
            check(0x7FF, o | 0x4, static_cast<uint32_t>(rng()));
        }
    }
}

TEST_F(TeammateSelection, RandomLineUpsAndOptionWords) {
    std::mt19937 rng(20261219);
    for (int lineup = 0; lineup < 200; lineup++) {
        random_line_up(rng);
        for (int k = 0; k < 10; k++) {
            // Sparse words, so that some candidates survive.
            const uint32_t o = static_cast<uint32_t>(rng() & rng() & rng() & 0x7FFFF);
            // ANDing three random words leaves each of the 19 bits set one time in eight, a little
            // over two per word. The mask may come out as 0, and then nobody passes.
            check(static_cast<uint32_t>(rng() & 0x7FF), o, static_cast<uint32_t>(rng()));
        }
    }
}

TEST_F(TeammateSelection, EdgesOfTheFilter) {
    // Every teammate a little ahead of the figure and 100 from the ball.
    for (uint32_t slot = 0; slot < 11; slot++) {
        match.place(0, slot, f().pos_x() + static_cast<float>(slot), f().pos_z() + 5.0f);
    }
    order_by_ball_distance();
    for (uint32_t slot = 0; slot < 11; slot++) {
        // Written after the ordering, which would otherwise overwrite the values; the order in the
        // list stays as it was.
        fig(0, slot).ball_distance() = 100.0f;
    }
    // Neither 0x2 nor 0x4: nothing, after the whole walk.
    support::RoutineStub lane{fn::is_covered_by_ball_chasers};
    EXPECT_EQ(run(fn::select_teammate_by_options, f().addr(), 0x7FFu, 0u), 0u);
    // Ten calls for eleven entries: the figure itself is rejected before the cover test, and no
    // candidate cuts the walk short.
    EXPECT_EQ(lane.call_count(), 10u);
    // The candidate list is the module's own memory.
    match.script_draws({2});
    const uint32_t got = run(fn::select_teammate_by_options, f().addr(), 0x7FFu, 0x4u);
    // Candidates are stored as 4-byte addresses, so draw 2 selects the third one, at offset 8.
    EXPECT_EQ(got, u32(candidates + 8));
    EXPECT_NE(got, 0u);
    // Exactly 30 from the ball passes the minimum, exactly 50 passes option 0x8.
    for (const float d : {30.0f, 50.0f}) {
        for (uint32_t slot = 0; slot < 11; slot++) {
            // At 10 the others fall below the minimum of 30, which leaves slot 5 as the one
            // possible answer.
            fig(0, slot).ball_distance() = slot == 5 ? d : 10.0f;
        }
        const uint32_t o = 0x2u | (d == 50.0f ? 0x8u : 0u);
        EXPECT_EQ(run(fn::select_teammate_by_options, f().addr(), 0x7FFu, o), fig(0, 5).addr());
        // The next smaller float must fail, which pins both limits as inclusive.
        fig(0, 5).ball_distance() = std::nextafter(d, 0.0f);
        EXPECT_EQ(run(fn::select_teammate_by_options, f().addr(), 0x7FFu, o), 0u);
    }
}

TEST_F(TeammateSelection, AListEntryPastTheTeamsFiguresIsBadData) {
    order_by_ball_distance();
    // Overwrites the slot of the fifth entry. With option word 0 no candidate ends the walk early,
    // so that entry is reached.
    put_u16(match.side(0).distance_list() + 8 * 4, 0xFFFF);
    support::FatalThrowScope fatal;
    EXPECT_FATAL(run(fn::select_teammate_by_options, f().addr(), 0x7FFu, 0u), 1, "select_teammate_by_options");
}

TEST_F(TeammateSelection, TheLaneIsBlockedInsideTheCircleSeenFromTheBall) {
    // The ball at the centre, the candidate 200 along +z; one opponent at distance d, angle a off.
    ball().pos_x() = 0.0f;
    ball().pos_z() = 0.0f;
    for (uint32_t slot = 0; slot < 11; slot++) {
        fig(1, slot).active() = 0;
    }
    const us::match_figure c = fig(0, 9), o = fig(1, 4);
    c.ball_distance() = 200.0f;
    c.ball_bearing() = 0.1f;
    o.active() = 1;
    struct Row {
        float d, off;
        uint32_t blocked;
    };
    // The rows lie 2 percent to either side of the circle's edge. At 30.9 the edge would be near
    // 1.33, so being blocked at 1.5 can come only from the rule for opponents nearer than 31.
    const float half_60 = std::asin(30.0f / 60.0f), half_150 = std::asin(30.0f / 150.0f);
    const Row rows[] = {
        {60.0f, half_60 * 0.98f, 1}, {60.0f, half_60 * 1.02f, 0},   {150.0f, half_150 * 0.98f, 1},
        {150.0f, half_150 * 1.02f, 0}, {30.9f, 1.5f, 1},            {30.9f, 1.6f, 0}, // nearer than 31: any bearing up to pi/2
        {200.0f, 0.0f, 1},           {200.5f, 0.0f, 0},              // an opponent as far as the candidate counts
    };
    for (const Row& row : rows) {
        o.ball_distance() = row.d;
        o.ball_bearing() = 0.1f - row.off;
        EXPECT_EQ(run(fn::is_pass_lane_blocked, c.addr()), row.blocked) << row.d << " " << row.off;
    }
    // With flag bit 0x1 set the opponent is ignored, although he stands exactly on the line at
    // distance 60.
    o.flags_c4() = 1u;
    o.ball_distance() = 60.0f;
    o.ball_bearing() = 0.1f;
    EXPECT_EQ(run(fn::is_pass_lane_blocked, c.addr()), 0u);
}

TEST_F(TeammateSelection, BallChasersStopAtTheFirstFarOne) {
    order_by_ball_distance();
    const us::match_figure c = fig(0, 9);
    c.ball_bearing() = 1.0f;
    const us::match_figure first = listed(1, 0), second = listed(1, 1);
    // Changed after the ordering, so this opponent stays first in the list while the second is
    // nearer. At 51 he ends the search before the second, exactly in line with the candidate, is
    // looked at.
    first.ball_distance() = 51.0f;
    first.ball_bearing() = 3.0f;
    second.ball_distance() = 20.0f;
    second.ball_bearing() = 1.0f;
    EXPECT_EQ(run(fn::is_covered_by_ball_chasers, c.addr()), 0u);
    // Exactly 50 no longer ends the search, so the second opponent is reached and covers the
    // candidate.
    first.ball_distance() = 50.0f;
    EXPECT_EQ(run(fn::is_covered_by_ball_chasers, c.addr()), 1u);
    first.ball_bearing() = 1.19f;
    EXPECT_EQ(run(fn::is_covered_by_ball_chasers, c.addr()), 1u);
}

class OptionTable : public TeammateSelection {
protected:
    static constexpr uint32_t table = 0x80720000;
    OptionTable() {
        // Entry i asks for role mask (i + 1) << 8 with option word i.
        for (uint32_t i = 0; i < 4; i++) {
            // The distinct masks let the stub tell which entry was used: mask 0x300 gives 3 - 1,
            // entry 2.
            put_u16(table + 4 * i, static_cast<uint16_t>((i + 1) << 8));
            put_u16(table + 4 * i + 2, static_cast<uint16_t>(i));
        }
    }
    // The entries tried, in order, and the answer.
    std::pair<std::vector<uint32_t>, uint32_t> pick(uint32_t n, uint32_t extra, uint32_t start) {
        std::vector<uint32_t> tried;
        support::RoutineStub select{fn::select_teammate_by_options, [&](uint8_t*, recomp_context* ctx) {
                                        const uint32_t i = (static_cast<uint32_t>(ctx->r5) >> 8) - 1;
                                        tried.push_back(i);
                                        // The picker must pass on the entry's own option word with
                                        // the caller's extra bits added.
                                        EXPECT_EQ(static_cast<uint32_t>(ctx->r6), i | extra);
                                        ctx->r2 = i < answers.size() ? answers[i] : 0;
                                    }};
        support::RoutineStub recent_test{fn::is_recent_passer, [&](uint8_t*, recomp_context* ctx) {
                                             ctx->r2 = static_cast<uint32_t>(ctx->r5) == recent ? 1 : 0;
                                         }};
        // One draw chooses the starting entry, and it is taken even when the table has a single
        // entry.
        match.script_draws({start});
        const uint32_t got = run(fn::pick_from_option_table, f().addr(), table, n, extra);
        EXPECT_EQ(match.draws_left(), 0u);
        return {tried, got};
    }
    std::vector<uint32_t> answers;
    uint32_t recent = 0;
};

TEST_F(OptionTable, TriesFromARandomStartAndTheRecentPasserRules) {
    const uint32_t a = fig(0, 3).addr(), b = fig(0, 4).addr();
    using Tries = std::vector<uint32_t>;
    answers = {a, 0, 0, 0};
    // Starting at entry 2, the tries run 2, 3 and wrap to 0, where the first answer ends them.
    EXPECT_EQ(pick(4, 0x40, 2), std::make_pair(Tries{2, 3, 0}, a));
    EXPECT_EQ(pick(1, 0, 0), std::make_pair(Tries{0}, a));
    answers = {0, 0, 0, 0};
    EXPECT_EQ(pick(4, 0, 1), std::make_pair(Tries{1, 2, 3, 0}, 0u));
    // The latest passer: passed over unless the figure's bit 0x1000 keeps it.
    answers = {a, b};
    recent = a;
    EXPECT_EQ(pick(2, 0, 0), std::make_pair(Tries{0, 1}, b));
    f().random_bits() = 0x1000;
    EXPECT_EQ(pick(2, 0, 0), std::make_pair(Tries{0}, a));
    // Extra bit 0x10000 overrides the figure's bit 0x1000, so the recent passer is passed over
    // again.
    EXPECT_EQ(pick(2, 0x10000, 0), std::make_pair(Tries{0, 1}, b));
    answers = {a, a};
    // When each entry yields the recent passer, both are tried and the answer is 0; he is not used
    // as a fallback.
    EXPECT_EQ(pick(2, 0x10000, 1), std::make_pair(Tries{1, 0}, 0u));
}

TEST_F(TeammateSelection, AimingIntoTheAreaAndTheNearPass) {
    order_by_ball_distance();
    support::RoutineStub lane{fn::is_covered_by_ball_chasers};
    // Only figures whose target point lies in the area side 0 attacks count.
    for (uint32_t slot = 0; slot < 11; slot++) {
        fig(0, slot).target_z() = 0;
        fig(0, slot).target_x() = 0;
    }
    support::RoutineStub area{fn::classify_point_against_chosen_rect, [&](uint8_t*, recomp_context* ctx) {
                                  EXPECT_EQ(static_cast<uint32_t>(ctx->r6), 0u); // side 0 attacks +z
                                  // The stub answers 0 for a point inside the area, and f12
                                  // carries the target's z, so the figures given 450 below are the
                                  // ones accepted.
                                  ctx->r2 = ctx->f12.fl == 450.0f ? 0 : 1;
                              }};
    fig(0, 2).target_z() = 450;
    fig(0, 7).target_z() = 450;
    match.script_draws({1});
    // Slots 2 and 7 are collected in list order, so draw 1 gives slot 7 and the first stored
    // candidate is slot 2.
    EXPECT_EQ(run(fn::pick_teammate_aiming_into_rect, f().addr(), 0u), fig(0, 7).addr());
    EXPECT_EQ(u32(0x801F3380), fig(0, 2).addr());
    put_u16(fig(0, 2).player() + 0x0C, 0x8); // a styled candidate goes at once
    EXPECT_EQ(run(fn::pick_teammate_aiming_into_rect, f().addr(), 0u), fig(0, 2).addr());

    // The near pass: 40 < d < 150, within the pitch and the defence.
    thresholds({63, 63, 63, 63, 63, 63, 63, 63});
    setting(0, 0);
    match.side(1).last_defender_z() = 300; // T = -440
    for (uint32_t slot = 0; slot < 11; slot++) {
        fig(0, slot).ball_distance() = 200.0f;
    }
    match.place(0, 9, 0.0f, 0.0f);
    match.place(0, 6, 80.0f, 60.0f);
    match.place(0, 7, 50.0f, 10.0f);
    fig(0, 6).ball_distance() = 100.0f;
    // Exactly 150 is already too far, which leaves slot 6 as the one candidate.
    fig(0, 7).ball_distance() = 150.0f;
    match.script_draws({0});
    EXPECT_EQ(run(fn::find_near_pass_target, f().addr(), 0u), fig(0, 6).addr());
    // A skilled passer whose short-pass chance rolls takes only a candidate within 60 across.
    match.side(0).member(9).skill_flags() = 0x800;
    match.script_draws({0});
    // Slot 6 lies 80 across, beyond 60, and slot 7 is still at 150, so nobody remains. Moving slot
    // 7 to 149 makes him valid, as he lies 50 across.
    EXPECT_EQ(run(fn::find_near_pass_target, f().addr(), 0u), 0u);
    fig(0, 7).ball_distance() = 149.0f;
    match.script_draws({0});
    EXPECT_EQ(run(fn::find_near_pass_target, f().addr(), 0u), fig(0, 7).addr());
    EXPECT_EQ(match.draws_left(), 0u);
}

} // namespace
