// The teammate searches against a reference of the test's own: the facing list's keys and
// order, the candidate test's strict screen limits, the choice between the facing and the
// ranked candidate with the midpoint rule, the rule search and the free teammate of a list.
#include <algorithm>
#include <cmath>
#include <random>

#include "switching_test.hpp"

namespace switching_test {
namespace {

// A non-zero offset of the test's own, so that a list built without adding it would not match the
// reference.
constexpr double facing_offset = 0.25;

class Searches : public SwitchingTest {
protected:
    Searches() { put_f64(ram::facing_angle_offset.addr, facing_offset); }
    // One limit serves both screen axes. The result is a figure's address, or 0 when nobody
    // qualifies.
    uint32_t find(uint32_t slot, float limit, uint32_t rule) {
        return run(fn::find_switch_candidate, addr(0, slot), limit, limit, rule);
    }
};

TEST_F(Searches, FacingListKeysAndOrderAgainstAReference) {
    std::mt19937 rng(140);
    std::uniform_real_distribution<float> bearing(0.0f, 6.2831855f);
    std::uniform_real_distribution<float> distance(1.0f, 400.0f);
    for (int round = 0; round < 40; round++) {
        const us::team_record t = team(round % 2);
        t.reference_ball_angle() = bearing(rng);
        struct Entry {
            uint16_t slot;
            float key;
        };
        std::vector<Entry> expected;
        const double r = static_cast<float>(t.reference_ball_angle() + facing_offset);
        for (uint32_t k = 1; k <= 10; k++) {
            const us::match_figure f = fig(round % 2, k);
            f.ball_bearing() = bearing(rng);
            f.ball_distance() = distance(rng);
            // Leaves out different slots as the rounds go on: slot 7 in round 0, slots 3 and 10 in
            // round 4.
            f.active() = (k + round) % 7 != 0;
            // The remainder folds the difference into half a turn either way, so bearings 6.2 and
            // 0.1 are about 0.18 apart, not 6.1.
            const double d = std::fabs(std::remainder(static_cast<double>(f.ball_bearing()) - r, 2 * M_PI));
            if (f.active() != 0 && d < 1.5707964 - 1e-4) {
                // The key grows with distance and with the angle off the facing direction: at
                // distance 100, straight ahead gives 200 and 0.5 radians off gives 250.
                expected.push_back({static_cast<uint16_t>(k), static_cast<float>(f.ball_distance() * (d + 2.0))});
            } else if (f.active() != 0 && d < 1.5707964 + 1e-4) {
                // Within 1e-4 of the quarter turn, rounding could decide either way. Turning the
                // figure to face half a turn away puts it clearly outside, for the routine and the
                // reference alike.
                f.ball_bearing() = static_cast<float>(r + M_PI); // no case at the edge of the window
            }
        }
        std::stable_sort(expected.begin(), expected.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        run(fn::build_team_facing_list, t.addr());
        for (uint32_t i = 0; i < 10; i++) {
            // An entry takes 8 bytes, the slot as 16 bits at offset 0 and the key as a float at
            // offset 4. Unused entries up to the tenth must read slot 0.
            const uint16_t index = u16(t.facing_list() + 8 * i);
            if (i < expected.size()) {
                EXPECT_EQ(index, expected[i].slot) << round << " " << i;
                EXPECT_NEAR(f32(t.facing_list() + 8 * i + 4), expected[i].key, 1e-3f * expected[i].key);
            } else {
                EXPECT_EQ(index, 0) << round << " " << i;
            }
        }
    }
}

TEST_F(Searches, CandidateTestHasStrictScreenLimits) {
    struct Case {
        float sx, sy;
        float limit;
        bool ok;
    } cases[] = {
        {0.94f, 0.0f, 0.95f, true}, {0.95f, 0.0f, 0.95f, false}, {0.0f, -0.95f, 0.95f, false},
        {9.99f, -9.99f, 10.0f, true}, {10.0f, 0.0f, 10.0f, false},
    };
    for (const Case& c : cases) {
        fig(0, 4).screen_x() = c.sx;
        fig(0, 4).screen_y() = c.sy;
        EXPECT_EQ(run(fn::is_switch_candidate, addr(0, 5), addr(0, 4), c.limit, c.limit, 0u), c.ok ? 1u : 0u) << c.sx;
    }
    fig(0, 4).screen_x() = 0.0f;
    fig(0, 4).screen_y() = 0.0f;
    const auto test = [&](uint32_t rule) { return run(fn::is_switch_candidate, addr(0, 5), addr(0, 4), 1.0f, 1.0f, rule); };
    EXPECT_EQ(test(0), 1u);
    bind(0, 4, 0);
    EXPECT_EQ(test(2), 0u) << "controlled and not the reference";
    // Rule 0x2 lets the reference figure be its own candidate even while controlled. Without that
    // bit the same call is refused.
    EXPECT_EQ(run(fn::is_switch_candidate, addr(0, 4), addr(0, 4), 1.0f, 1.0f, 2u), 1u);
    EXPECT_EQ(run(fn::is_switch_candidate, addr(0, 4), addr(0, 4), 1.0f, 1.0f, 0u), 0u);
    // Three separate marks, one per figure, and each must refuse its figure even under rule 0x2.
    fig(0, 3).flags_c4() = 0x8000;
    fig(0, 2).control_flags() = 0x800;
    fig(0, 1).active() = 0;
    for (uint32_t k : {1u, 2u, 3u}) {
        EXPECT_EQ(run(fn::is_switch_candidate, addr(0, 5), addr(0, k), 1.0f, 1.0f, 2u), 0u) << k;
    }
}

TEST_F(Searches, FacingVersusRankedChoice) {
    // Ranked: 1 (10), 2 (20), ...; the facing list offers figure 8 alone.
    facing(0, {8});
    struct Case {
        float facing_distance;
        float ranked_distance;
        bool ranked_wins;
    } cases[] = {
        {61.0f, 34.9f, true},  // the facing one beyond 60, the ranked one under 35
        {61.0f, 35.0f, false},
        {60.0f, 30.0f, false}, // 60.0 is not beyond
        {140.0f, 59.9f, true}, // more than 80.0 further
        {140.0f, 60.0f, false},
        {139.0f, 59.9f, false},
    };
    for (const Case& c : cases) {
        // Only the figures' distances change here. The ranked list keeps its old numbers and its
        // order, so figure 1 stays the ranked candidate and the choice follows the figures' own
        // fields.
        fig(0, 8).ball_distance() = c.facing_distance;
        fig(0, 1).ball_distance() = c.ranked_distance;
        fig(0, 2).ball_distance() = c.ranked_distance + 25.0f; // no midpoint swap
        EXPECT_EQ(find(5, 1.0f, 0), c.ranked_wins ? addr(0, 1) : addr(0, 8)) << c.facing_distance << " " << c.ranked_distance;
    }
    // The last case left 8 at 139.0 and 1 at 59.9, where the facing figure wins under rule 0, so
    // the different answer comes from the rule alone.
    EXPECT_EQ(find(5, 1.0f, 1), addr(0, 1)) << "rule 0x1 leaves the facing list out";
    facing(0, {});
    EXPECT_EQ(find(5, 1.0f, 0), addr(0, 1));
    // Nothing on screen: nothing; and the goalkeeper is never offered.
    for (uint32_t k = 1; k < us::figures_per_side; k++) {
        // 2.0 fails a limit of 1.0 but passes 10.0, and the any-screen search accepts it too.
        fig(0, k).screen_x() = 2.0f;
    }
    EXPECT_EQ(find(5, 1.0f, 0), 0u);
    EXPECT_EQ(find(5, 10.0f, 0), addr(0, 1));
    EXPECT_EQ(run(fn::find_switch_candidate_any_screen, addr(0, 5), 0u), addr(0, 1));
    rank(0, {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}});
    EXPECT_EQ(run(fn::find_switch_candidate_any_screen, addr(0, 5), 0u), 0u);
    put_u16(team(0).distance_list(), 14);
    EXPECT_FATAL(find(5, 1.0f, 0), 1, "find_switch_candidate");
}

TEST_F(Searches, MidpointRuleBetweenTwoRankedCandidates) {
    facing(0, {});
    // The rule compares the midpoints between ball and figure by their distance from x = 0. With
    // the ball at 100, a figure at 50 gives 75 and one at -150 gives -25, so the second wins if it
    // is less than 20.0 further from the ball.
    ball().pos_x() = 100.0f;
    struct Case {
        float x1, d1, x2, d2;
        bool second;
    } cases[] = {
        {50.0f, 30.0f, -150.0f, 49.9f, true},  // |75| > |-25|, 19.9 further
        {50.0f, 30.0f, -150.0f, 50.0f, false}, // 20.0 further
        {-150.0f, 30.0f, 50.0f, 40.0f, false}, // the first is already nearer the axis
        {-50.0f, 30.0f, -150.0f, 35.0f, false}, // |25| < |-25| is not larger
    };
    for (const Case& c : cases) {
        rank(0, {{3, c.d1}, {6, c.d2}, {1, 200}, {2, 200}, {4, 200}, {5, 200}, {7, 200}, {8, 200}, {9, 200}, {10, 200}, {0, 200}});
        fig(0, 3).pos_x() = c.x1;
        fig(0, 6).pos_x() = c.x2;
        EXPECT_EQ(find(5, 1.0f, 0), c.second ? addr(0, 6) : addr(0, 3)) << c.x1 << " " << c.x2;
    }
}

TEST_F(Searches, RuleSearchForItsCallersRules) {
    // Ranked 1, 2, ...; the designated figure is 7, figures 1 and 2 are off screen.
    team(0).designated_figure() = addr(0, 7);
    fig(0, 1).flags_c4() = 0x800;
    fig(0, 2).flags_c4() = 0x800;
    struct Case {
        uint32_t from;
        uint32_t rule;
        uint32_t expected;
    } cases[] = {
        {5, 0x00, addr(0, 7)}, {5, 0x08, addr(0, 1)}, {5, 0x0C, addr(0, 1)}, {5, 0x85, addr(0, 7)},
        {5, 0x8D, addr(0, 3)}, {7, 0x00, 0},          {7, 0x0C, addr(0, 1)}, {7, 0x85, addr(0, 3)},
        {7, 0x8D, addr(0, 3)},
    };
    // Rule 0x00 offers the designated figure alone, so from 7 itself there is nobody. Bit 0x8
    // leaves him out and goes to the ranked list. Bit 0x1 asks for an on-screen figure, which is
    // why 0x8D passes 1 and 2 and gives 3.
    for (const Case& c : cases) {
        EXPECT_EQ(run(fn::find_teammate_by_rule, addr(0, c.from), c.rule), c.expected) << c.from << " " << c.rule;
    }
    // With rule 0x8D an off-screen teammate comes only after every on-screen one failed.
    for (uint32_t k = 3; k <= 10; k++) {
        // With 3 to 10 controlled, only the off-screen 1 and 2 are free. Bit 0x80 adds a second
        // pass that admits them, so 0x8D finds 1 while 0x0D finds nobody.
        fig(0, k).control_flags() = 0x1;
    }
    EXPECT_EQ(run(fn::find_teammate_by_rule, addr(0, 5), 0x8Du), addr(0, 1));
    EXPECT_EQ(run(fn::find_teammate_by_rule, addr(0, 5), 0x0Du), 0u);
    fig(0, 7).control_flags() = 0;
    // Bit 0x1 is the only difference between the next two rules: with it the off-screen designated
    // figure is passed over, without it he is taken.
    fig(0, 7).flags_c4() = 0x800;
    EXPECT_EQ(run(fn::find_teammate_by_rule, addr(0, 5), 0x85u), addr(0, 1)) << "the designated off screen";
    EXPECT_EQ(run(fn::find_teammate_by_rule, addr(0, 5), 0x84u), addr(0, 7));
    team(0).designated_figure() = addr(0, 0);
    EXPECT_EQ(run(fn::find_teammate_by_rule, addr(0, 5), 0x84u), addr(0, 1)) << "never the goalkeeper";
}

TEST_F(Searches, FreeTeammateOfARankedList) {
    // Figure 1 is now controlled and 2 is the one asking, so the first free entry is 3.
    bind(0, 1, 0);
    EXPECT_EQ(run(fn::find_free_teammate_in_ranked_list, addr(0, 2), team(0).distance_list()), addr(0, 3));
    rank(0, {{0, 1}, {0, 1}, {1, 1}, {2, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {4, 1}});
    EXPECT_EQ(run(fn::find_free_teammate_in_ranked_list, addr(0, 2), team(0).distance_list()), 0u)
        << "the eleventh entry is not read";
    // The four entries before this one hold the goalkeeper twice, the controlled 1 and the asking
    // 2, so the walk reaches slot 20 and must stop with the fatal error.
    put_u16(team(0).distance_list() + 8 * 4, 20);
    EXPECT_FATAL(run(fn::find_free_teammate_in_ranked_list, addr(0, 2), team(0).distance_list()), 1,
                 "find_free_teammate_in_ranked_list");
}

} // namespace
} // namespace switching_test
