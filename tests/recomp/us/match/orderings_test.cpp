// Team orderings against std::stable_sort on random layouts, the distance lists, counts near
// the ball and the nearest-point search.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "../match_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

// Checks the match's ordering and distance routines by running them on lists in emulated memory
// and comparing the result with the same answer worked out on the host. A list entry is eight
// bytes: a halfword index, an unused halfword and a float key, with index 0xFFFF for an empty
// entry. Tests place figures or write a list, run a routine, then read the list back as these
// pairs. Bad ranges, missing figures and lists without an end must stop with a fatal error naming
// the routine.
struct Pair {
    uint16_t index;
    float key;
    bool operator==(const Pair&) const = default;
};

class MatchOrderings : public us_test::MatchTest {
protected:
    // Scratch memory for lists that a test passes by address; the team records hold their own
    // distance and position lists.
    static constexpr uint32_t list = 0x80702000;

    // Skips the halfword at offset 2, so equality of pairs says nothing about it.
    std::vector<Pair> read_list(uint32_t at, uint32_t n) const {
        std::vector<Pair> out;
        for (uint32_t i = 0; i < n; i++) {
            out.push_back({u16(at + 8 * i), f32(at + 8 * i + 4)});
        }
        return out;
    }
    // The unused halfword gets 0xA000 plus the entry's starting position, a tag that shows later
    // whether whole entries were moved.
    void write_list(uint32_t at, const std::vector<Pair>& pairs) {
        for (uint32_t i = 0; i < pairs.size(); i++) {
            put_u16(at + 8 * i, pairs[i].index);
            put_u16(at + 8 * i + 2, static_cast<uint16_t>(0xA000 + i));
            put_f32(at + 8 * i + 4, pairs[i].key);
        }
    }
    // Random places (keys repeat, so stability shows), some figures inactive or celebrating.
    void scatter(std::mt19937& rng, uint32_t side) {
        // Thirteen steps of 40 units per axis make shared places likely. The coin hits 0 one time
        // in five, separately for inactive and for celebration 6.
        std::uniform_int_distribution<int> coord(-6, 6), coin(0, 4);
        for (uint32_t slot = 0; slot < us::pitch_slots; slot++) {
            match.place(side, slot, 40.0f * static_cast<float>(coord(rng)), 40.0f * static_cast<float>(coord(rng)));
            match.active(side, slot, coin(rng) != 0);
            put_u8(match.fig(side, slot).celebration().addr(), coin(rng) == 0 ? 6 : 0);
        }
    }
};

TEST_F(MatchOrderings, RankingMatchesAStableSortOfTheActiveFigures) {
    // A fixed seed gives the same layouts on each run, so a failing round can be repeated.
    std::mt19937 rng(103);
    for (int round = 0; round < 40; round++) {
        const uint32_t side = round % 2;
        scatter(rng, side);
        const float z = static_cast<float>(round * 7 - 100), x = static_cast<float>(round * 3 - 50);
        for (uint32_t mode : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << "round " << round << " mode " << mode);
            std::vector<Pair> expected;
            for (uint32_t i = 0; i < us::pitch_slots; i++) {
                const us::match_figure f = match.fig(side, i);
                // Mode 0 ranks all active figures; mode 1, the _alt routine, also leaves out those
                // whose celebration is 6.
                if (f.active() == 0 || (mode != 0 && f.celebration() == 6)) {
                    continue;
                }
                const float dx = f.pos_x() - x, dz = f.pos_z() - z;
                // The key is the squared distance, without a root, and must match the routine's
                // float exactly.
                expected.push_back({static_cast<uint16_t>(i), dx * dx + dz * dz});
            }
            std::stable_sort(expected.begin(), expected.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
            // The list has a fixed eleven entries, so left-out figures show up as 0xFFFF entries
            // at the end.
            while (expected.size() < us::pitch_slots) {
                expected.push_back({0xFFFF, 0.0f});
            }
            // 88 bytes are eleven entries of eight. Zeroing them means a 0xFFFF index found
            // afterwards was written by the routine and isn't left from the last run.
            fill_rdram(list, 0, 88);
            // The point is passed as z, then x.
            run(mode == 0 ? fn::sort_team_players_by_distance : fn::sort_team_players_by_distance_alt, MatchState::team(side),
                list, z, x);
            std::vector<Pair> got = read_list(list, us::pitch_slots);
            // The key of an empty entry isn't part of the contract, so it's levelled before the
            // comparison.
            for (Pair& p : got) {
                if (p.index == 0xFFFF) {
                    p.key = 0.0f;
                }
            }
            ASSERT_EQ(got, expected);
        }
    }
    // No active figure: every entry stays empty.
    for (uint32_t i = 0; i < us::pitch_slots; i++) {
        match.active(0, i, false);
    }
    run(fn::rank_team_players_by_distance, MatchState::team(0), list, 0.0f, 0.0f, 0);
    for (const Pair& p : read_list(list, us::pitch_slots)) {
        EXPECT_EQ(p.index, 0xFFFF);
    }
}

TEST_F(MatchOrderings, KeyedPairSortIsStableMovesWholeEntriesAndKeepsOutsideTheRange) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> key(0, 5);
    std::vector<Pair> pairs;
    for (uint16_t i = 0; i < 20; i++) {
        // Twenty entries share six possible keys, from -2.5 to 2.5, so ties are certain and
        // negative keys are likely.
        pairs.push_back({i, static_cast<float>(key(rng)) - 2.5f});
    }
    write_list(list, pairs);
    // Both bounds are inclusive: 3 to 16 is fourteen entries, hence the end iterator at 17 below.
    // Entries 0 to 2 and 17 to 19 must stay where they are.
    run(fn::sort_float_keyed_pairs, 3, 16, list);
    std::vector<Pair> expected = pairs;
    std::stable_sort(expected.begin() + 3, expected.begin() + 17, [](const Pair& a, const Pair& b) { return a.key < b.key; });
    ASSERT_EQ(read_list(list, 20), expected);
    for (uint32_t i = 0; i < 20; i++) {
        // The unused halfword travels with its entry.
        EXPECT_EQ(u16(list + 8 * i + 2), 0xA000 + expected[i].index);
    }

    // first > last and first == last: nothing moves, even with a list address that is not memory.
    write_list(list, {{1, 5.0f}, {2, 1.0f}});
    run(fn::sort_float_keyed_pairs, 1, 0, list);
    run(fn::sort_float_keyed_pairs, 0, -1, 0u);
    run(fn::sort_float_keyed_pairs, 1, 1, list);
    EXPECT_EQ(read_list(list, 2), (std::vector<Pair>{{1, 5.0f}, {2, 1.0f}}));
    // A range that does hold entries makes the address count: from 0xFFFFFFF0, entry 2 would
    // already be past the end of 32-bit addresses.
    EXPECT_FATAL(run(fn::sort_float_keyed_pairs, 0, 3, 0xFFFFFFF0u), 1, "sort_float_keyed_pairs");
    // The span between these bounds doesn't fit a signed 32-bit number, so a wrapped length must
    // not pass for a short or empty range.
    EXPECT_FATAL(run(fn::sort_float_keyed_pairs, INT32_MIN, INT32_MAX, list), 1, "sort_float_keyed_pairs");
    // The base is in memory but index -5 isn't: 0x80000002 less 5 is 0x7FFFFFFD, below the start
    // of RDRAM.
    EXPECT_FATAL(run(fn::sort_bytes_ascending, -5, 3, 0x80000002u), 1, "sort_bytes_ascending");

    // The explicit length keeps the zero byte, which would otherwise end the string.
    const std::string bytes("\x09\x03\xFF\x03\x00\x07", 6);
    put_bytes(list, bytes);
    // Positions 1 to 4 hold 03 FF 03 00 and become 00 03 03 FF. 0xFF goes last, so bytes compare
    // unsigned, and 09 and 07 at the ends stay.
    run(fn::sort_bytes_ascending, 1, 4, list);
    EXPECT_EQ(this->bytes(list, 6), (std::vector<uint8_t>{0x09, 0x00, 0x03, 0x03, 0xFF, 0x07}));
}

TEST_F(MatchOrderings, ForwardOrderSetsTheRearLineAndKeepsAStaleSecondEntry) {
    const us::team_record t = match.side(1);
    t.ball_forward_z() = 120;
    run(fn::order_team_players_by_position, MatchState::team(1));
    // Side 1 attacks -z: forward positions are -z, the keeper's -490 lowest.
    std::vector<Pair> got = read_list(t.position_list(), 11);
    // This holds the index of the last entry, so eleven figures give 10.
    EXPECT_EQ(t.position_list_last(), 10u);
    EXPECT_EQ(got[0], (Pair{0, -490.0f}));
    EXPECT_EQ(got[1].key, -350.0f);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; }));
    EXPECT_EQ(t.last_line(), -350);
    EXPECT_EQ(t.last_defender_z(), -350);

    // The last defender is the second entry's key cut towards zero, and at most 0: -20.7 gives -20
    // and 30.5 gives 0. The last line is the lower of that and the ball's forward position, so -40
    // with -20.7 gives -40, and 120 with 30.5 gives 0.
    struct Case {
        int16_t ball_forward_z;
        float second;
        int16_t last_line, last_defender;
    } cases[] = {{120, 30.5f, 0, 0}, {-40, 30.5f, -40, 0}, {-40, -20.7f, -40, -20}, {-400, -20.7f, -400, -20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        // One active figure: entry 1 is whatever the list held before.
        for (uint32_t i = 1; i < us::pitch_slots; i++) {
            match.active(1, i, false);
        }
        put_f32(t.position_list() + 8 + 4, c.second);
        // 77 is no pitch slot, so finding it afterwards proves that the routine didn't write past
        // its single entry.
        put_u16(t.position_list() + 8, 77);
        t.ball_forward_z() = c.ball_forward_z;
        run(fn::order_team_players_by_position, MatchState::team(1));
        EXPECT_EQ(t.position_list_last(), 0u);
        EXPECT_EQ(u16(t.position_list() + 8), 77u);
        EXPECT_EQ(t.last_line(), c.last_line);
        EXPECT_EQ(t.last_defender_z(), c.last_defender);
    }
    match.active(1, 0, false);
    run(fn::order_team_players_by_position, MatchState::team(1));
    EXPECT_EQ(t.position_list_last(), 0xFFu) << "no figure: count less one wraps";
}

TEST_F(MatchOrderings, DistanceListsMeasureAndCountNearTheBall) {
    const us::match_ball b = match.the_ball();
    b.pos_x() = 10.0f;
    b.pos_z() = -150.0f;
    match.active(0, 3, false);
    run(fn::fill_team_distance_list, MatchState::team(0), -150.0f, 10.0f, list);
    std::vector<Pair> filled = read_list(list, 11);
    for (uint32_t i = 0; i < 11; i++) {
        const us::match_figure f = match.fig(0, i);
        const float dz = f.pos_z() + 150.0f, dx = f.pos_x() - 10.0f;
        // This list holds squared distances in slot order. The inactive figure in slot 3 keeps its
        // entry but gets a fixed large key, 4145296, which is 2036 squared.
        EXPECT_EQ(filled[i], (Pair{static_cast<uint16_t>(i), i == 3 ? 4145296.0f : dz * dz + dx * dx})) << i;
    }

    run(fn::measure_team_players_to_ball, MatchState::team(0));
    const us::team_record t = match.side(0);
    std::vector<Pair> measured = read_list(t.distance_list(), 11);
    for (uint32_t i = 0; i < 11; i++) {
        const us::match_figure f = match.fig(0, i);
        const float dx = f.pos_x() - 10.0f, dz = f.pos_z() + 150.0f;
        EXPECT_EQ(f.ball_distance(), std::sqrt(dx * dx + dz * dz)) << i;
        // The bearing is 0 along +z and grows towards +x, in the range from 0 to 2pi. A figure
        // straight towards -x gives -pi/2 here, which becomes 3pi/2.
        double bearing = std::atan2(static_cast<double>(dx), static_cast<double>(dz));
        EXPECT_NEAR(f.ball_bearing(), bearing < 0 ? bearing + 2 * M_PI : bearing, 2e-3) << i;
        // Here the keys are true distances, not squares. Slot 3 gets 101800 in the list while its
        // own ball_distance field still holds the real value.
        EXPECT_EQ(measured[i], (Pair{static_cast<uint16_t>(i), i == 3 ? 101800.0f : f.ball_distance().get()})) << i;
    }

    // Sorted, the walk counts active unflagged figures within the distance and stops past it.
    run(fn::sort_float_keyed_pairs, 0, 10, t.distance_list());
    measured = read_list(t.distance_list(), 11);
    const uint32_t me = MatchState::figure(0, 1);
    const float third = measured[2].key;
    // The distance is a whole number; rounding up keeps the third figure inside it.
    EXPECT_EQ(run(fn::count_players_near_ball, me, static_cast<int32_t>(std::ceil(third))), 3u);
    match.fig(0, measured[0].index).flags_c4() |= 1u;
    EXPECT_EQ(run(fn::count_players_near_ball, me, static_cast<int32_t>(std::ceil(third))), 2u) << "skipped, not stopping";
    EXPECT_EQ(run(fn::count_players_near_ball, me, 0), 0u);

    // The ball marker stands in for the ball while ball flag 0x1 is set.
    put_u32(ram::ball_marker.addr, MatchState::figure(1, 9));
    b.flags_a() = 1u;
    run(fn::measure_team_players_to_ball, MatchState::team(0));
    const us::match_figure marker = match.fig(1, 9), f0 = match.fig(0, 0);
    // The keys must now be measured from figure 9 of side 1, although the ball's own position
    // hasn't changed.
    const float mx = f0.pos_x() - marker.pos_x(), mz = f0.pos_z() - marker.pos_z();
    EXPECT_EQ(f32(t.distance_list() + 4), std::sqrt(mx * mx + mz * mz));

    // The match view asks the camera code for the ball's screen position first.
    support::RoutineStub project(fn::project_position_to_screen);
    put_u8(ram::scene_number.addr, 4);
    put_u32(ram::ball_object.addr, 0x80703000);
    run(fn::measure_team_players_to_ball, MatchState::team(0));
    ASSERT_EQ(project.call_count(), 1u);
    // The call gets the ball object's address, then the addresses of the ball's two screen fields.
    EXPECT_EQ(project.calls()[0].arg(0), 0x80703000u);
    EXPECT_EQ(project.calls()[0].arg(1), b.screen_x().addr());
    EXPECT_EQ(project.calls()[0].arg(2), b.screen_y().addr());
}

TEST_F(MatchOrderings, TeammatesAndChasersComeFromTheListsAndTheDesignatedFigures) {
    const us::team_record t = match.side(0);
    write_list(t.distance_list(), {{4, 1.0f}, {6, 2.0f}, {0xFFFF, 0.0f}});
    // The asker is passed over in the ranking: figure 2 gets the first entry, 4, while 4 itself
    // gets the next one, 6.
    EXPECT_EQ(run(fn::get_first_ranked_teammate, MatchState::figure(0, 2)), MatchState::figure(0, 4));
    EXPECT_EQ(run(fn::get_first_ranked_teammate, MatchState::figure(0, 4)), MatchState::figure(0, 6));
    write_list(t.distance_list(), {{4, 1.0f}, {0xFFFF, 0.0f}});
    // After passing over itself the asker meets the 0xFFFF end, and having no teammate is fatal,
    // not a null answer.
    EXPECT_FATAL(run(fn::get_first_ranked_teammate, MatchState::figure(0, 4)), 1, "get_first_ranked_teammate");
    write_list(t.distance_list(), {{0xFFFF, 0.0f}});
    EXPECT_FATAL(run(fn::get_first_ranked_teammate, MatchState::figure(0, 4)), 1, "get_first_ranked_teammate");

    // Equally far: the second team's chaser.
    match.side(0).designated_figure() = MatchState::figure(0, 9);
    match.side(1).designated_figure() = MatchState::figure(1, 9);
    match.place(0, 9, 0.0f, -20.0f).place(1, 9, 0.0f, 20.0f);
    EXPECT_EQ(run(fn::get_nearer_ball_chaser), MatchState::figure(1, 9));
    match.place(0, 9, 0.0f, -19.0f);
    EXPECT_EQ(run(fn::get_nearer_ball_chaser), MatchState::figure(0, 9));
    match.side(1).designated_figure() = 0u;
    // The missing chaser is caught inside the distance routine, so the message carries that
    // routine's name.
    EXPECT_FATAL(run(fn::get_nearer_ball_chaser), 1, "get_angle_and_distance_from_position");
}

TEST_F(MatchOrderings, ReferencePointComparisonsAndTheNearestPoint) {
    const us::match_ball b = match.the_ball();
    b.reference_x() = 10.0f;
    b.reference_z() = 20.0f;
    // From the reference (10, 20) figure 1 is 5 away, figure 2 about 3.6 and figure 3 also 5. The
    // comparison answers 1 when the first is at least as far as the second, ties included.
    match.place(0, 1, 10.0f, 25.0f).place(0, 2, 12.0f, 23.0f).place(0, 3, 10.0f, 15.0f);
    EXPECT_EQ(run(fn::compare_distances_to_ball_reference, MatchState::figure(0, 1), MatchState::figure(0, 2)), 1u);
    EXPECT_EQ(run(fn::compare_distances_to_ball_reference, MatchState::figure(0, 2), MatchState::figure(0, 1)), 0u);
    EXPECT_EQ(run(fn::compare_distances_to_ball_reference, MatchState::figure(0, 1), MatchState::figure(0, 3)), 1u);

    // {s16 x, s16 z, u32 w}; the first w = 0 ends the list.
    auto point = [&](uint32_t i, int16_t x, int16_t z, uint32_t w) {
        put_u16(list + 8 * i, static_cast<uint16_t>(x));
        put_u16(list + 8 * i + 2, static_cast<uint16_t>(z));
        put_u32(list + 8 * i + 4, w);
    };
    // The distances are 190, about 42.4 and 2.8. Point 3 lies on the reference itself, but its w
    // of 0 makes it the end record, so index 2 wins. Setting w to 0 on point 2 then leaves index
    // 1.
    point(0, 200, 20, 1);
    point(1, 40, 50, 1);
    point(2, 12, 22, 1);
    point(3, 10, 20, 0);
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_nearest_point_to_ball_reference, list)), 2);
    point(2, 12, 22, 0);
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_nearest_point_to_ball_reference, list)), 1);
    // Now the two points left are 190 and exactly 100 away. The limit is exclusive, so neither
    // counts and the answer is -1, the same as for an empty list.
    point(1, 110, 20, 1);
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_nearest_point_to_ball_reference, list)), -1) << "100 units away";
    point(0, 0, 0, 0);
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_nearest_point_to_ball_reference, list)), -1);

    // A list with no end record runs off the end of memory.
    const uint32_t end = recomp::rdram_rw_end_vaddr;
    for (uint32_t i = 0; i < 4; i++) {
        // Each record is x 100, z 100 with a nonzero w, and the four fill the last 32 bytes, so
        // the search has to stop at the memory limit by itself.
        put_u32(end - 32 + 8 * i, 0x00640064);
        put_u32(end - 32 + 8 * i + 4, 1);
    }
    EXPECT_FATAL(run(fn::find_nearest_point_to_ball_reference, end - 32), 1, "find_nearest_point_to_ball_reference");
}

} // namespace
