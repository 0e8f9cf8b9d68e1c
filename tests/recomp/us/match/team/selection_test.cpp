// Player selection and the team draws.
#include <algorithm>
#include <array>
#include <random>

#include "team_test.hpp"

namespace team_test {
namespace {

// These tests run the player selection and draw routines on side 0's or side 1's records and
// compare the results with hand-worked or host-computed values. The fixture writes the lane table
// before each test, so a test may spoil an entry without affecting the next. Searches run over a
// slot list, a point or a step of the ball path. Draws are fed through a stub or a script, which
// makes the permutations and depths predictable. Inputs outside a table's range must end in a
// fatal error carrying the routine's name.
constexpr uint32_t list = 0x80703000;
// The first eleven entries are 0 to 10 in mixed order. The twelfth, 0xEE, lies just past what may
// be drawn, so a draw that reached too far would show up in the result.
constexpr uint8_t lane_table[12] = {3, 9, 1, 7, 0, 5, 10, 2, 8, 6, 4, 0xEE};

class Selection : public TeamTest {
protected:
    Selection() {
        for (uint32_t i = 0; i < 12; i++) {
            put_u8(ram::lane_entries + i, lane_table[i]);
        }
    }
    // Rewrites the list before each run. A list shorter than eleven gets an end mark, so entries
    // left by a longer earlier list are not reached.
    uint32_t pick(std::initializer_list<uint16_t> slots) {
        write_list(list, slots);
        return run(fn::find_available_player_in_list, MatchState::team(0), list);
    }
    std::array<uint8_t, 11> drawn(uint32_t at) const {
        std::array<uint8_t, 11> out{};
        for (uint32_t i = 0; i < 11; i++) {
            out[i] = u8(at + i);
        }
        return out;
    }
};

// Slot 0 is both passed over during the walk and the answer when nobody qualifies, so {0, 4, 6}
// and the empty list both give slot 0. The row of eleven zeros has no end mark, so the walk must
// also stop by count.
TEST_F(Selection, ListWalkPassesOverKeepersTakerAndBarredPlayers) {
    fig(0, 4).flags_c4() = 0x8000;
    taker(addr(0, 6));
    const struct {
        std::initializer_list<uint16_t> slots;
        uint32_t expected;
    } cases[] = {
        {{}, addr(0, 0)},
        {{0, 4, 6, 7}, addr(0, 7)},
        {{0, 4, 6}, addr(0, 0)},
        {{2, 7}, addr(0, 2)},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, addr(0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pick(c.slots), c.expected);
    }
    // Slot 0 comes first because it is passed over, which makes the walk go on to 14, a number
    // that is not a pitch slot.
    write_list(list, {0, 14});
    EXPECT_FATAL(run(fn::find_available_player_in_list, MatchState::team(0), list), 1, "find_available_player_in_list");
}

TEST_F(Selection, NearestToAPointAndToAPathStep) {
    // Positions are given as x, then z. Slot 0 stands exactly on the point and slot 3 about 1.4
    // away, yet slot 7, about 11 away, must win because the other two are not available.
    match.place(0, 3, 100.0f, 100.0f).place(0, 0, 101.0f, 101.0f).place(0, 7, 90.0f, 100.0f);
    taker(addr(0, 3));
    EXPECT_EQ(run(fn::find_nearest_available_player, MatchState::team(0), 101.0f, 101.0f), addr(0, 7));
    // With every other step at the origin, an answer measured from the wrong step would not use
    // the point (101, 101).
    for (uint32_t n = 0; n < us::ball_path_steps; n++) {
        put_f32(ram::ball_path_table.address_of(n), 0.0f);
        put_f32(ram::ball_path_table.address_of(n) + 8, 0.0f);
    }
    put_f32(ram::ball_path_table.address_of(12), 101.0f);
    put_f32(ram::ball_path_table.address_of(12) + 8, 101.0f);
    EXPECT_EQ(run(fn::find_available_player_near_path_step, MatchState::team(0), 12), addr(0, 7));
    EXPECT_EQ(fig(0, 0).flags_e8() & 0x80, 0x80) << "the nearest active player is flagged, usable or not";
    EXPECT_EQ(fig(0, 7).flags_e8() & 0x80, 0);
    EXPECT_FATAL(run(fn::find_available_player_near_path_step, MatchState::team(0), 60), 1,
                 "find_available_player_near_path_step");
}

// With nobody active the search still returns slot 0 as its fallback, but that fallback must not
// receive the nearest-player flag.
TEST_F(Selection, PathStepWithNoActivePlayerFlagsNobody) {
    for (uint32_t k = 0; k < us::pitch_slots; k++) {
        match.active(0, k, false);
    }
    EXPECT_EQ(run(fn::find_available_player_near_path_step, MatchState::team(0), 0), addr(0, 0));
    for (uint32_t k = 0; k < us::figures_per_side; k++) {
        EXPECT_EQ(fig(0, k).flags_e8(), 0) << k;
    }
}

TEST_F(Selection, DropStepFromTheLastTouchersCycleValue) {
    ball().last_touch() = addr(1, 5);
    // A ball falling 1 a step from 40: the height 10 + (cycle % 17) is passed on step 40 - h + 1.
    for (uint32_t n = 0; n < us::ball_path_steps; n++) {
        put_f32(ram::ball_path_table.address_of(n) + 4, 40.0f - static_cast<float>(n));
    }
    // Cycle 40 gives 40 % 17 = 6, so the height is 16, and entry 24 of the path holds 40 - 24 =
    // 16. Cycles 0 and 17 share step 30 because the remainder wraps.
    for (const auto& [cycle, step] : {std::pair{uint16_t{0}, 30}, {uint16_t{16}, 14}, {uint16_t{17}, 30}, {uint16_t{40}, 24}}) {
        fig(1, 5).random_bits() = cycle;
        EXPECT_EQ(static_cast<int32_t>(run(fn::find_ball_drop_step)), step) << cycle;
    }
    // The last cycle value, 40, still asks for height 16. A path that stays at 30 never comes down
    // to it, so there is no step to return.
    for (uint32_t n = 0; n < us::ball_path_steps; n++) {
        put_f32(ram::ball_path_table.address_of(n) + 4, 30.0f);
    }
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_ball_drop_step)), -1);
}

TEST_F(Selection, DrawsArePermutationsInTwoSortedGroups) {
    // The fixed seed repeats the same draws on each run, so a failing round can be reproduced.
    std::mt19937 rng(114);
    const uint32_t destination = MatchState::team(0) + 0xE53;
    // The count n splits the result after entry n: 0 leaves one entry in the first group, and 10
    // puts all eleven there and leaves the second empty.
    for (const uint8_t n : {uint8_t{0}, uint8_t{2}, uint8_t{5}, uint8_t{10}}) {
        put_u8(ram::formation_counts.addr + MatchState::default_formation, n);
        for (int round = 0; round < 20; round++) {
            std::array<uint32_t, 11> draws{};
            for (uint32_t i = 0; i < 11; i++) {
                draws[i] = std::uniform_int_distribution<uint32_t>(0, 10 - i)(rng);
            }
            uint32_t k = 0;
            RoutineStub below{fn::get_random_below, [&](uint8_t*, recomp_context* ctx) {
                                  // The bound must shrink by one per draw, from 11 down to 1,
                                  // because an entry already taken cannot be drawn again.
                                  EXPECT_EQ(static_cast<uint32_t>(ctx->r4), 11 - k);
                                  recomp::write_result(ctx, draws[k++]);
                              }};
            run(fn::draw_random_entries_without_repeat, MatchState::team(0), destination);
            const std::array<uint8_t, 11> got = drawn(destination);
            // The reference: the same draws taken from the table, then both groups sorted.
            std::vector<uint8_t> pool(lane_table, lane_table + 11);
            std::array<uint8_t, 11> expected{};
            for (uint32_t i = 0; i < 11; i++) {
                // Erasing closes the gap, so a draw indexes the entries still left in table order.
                // If every draw were 0 with n = 2, the entries taken would be 3, 9, 1, then 7, 0,
                // 5 and so on, giving 1, 3, 9 followed by 0, 2, 4, 5, 6, 7, 8, 10.
                expected[i] = pool[draws[i]];
                pool.erase(pool.begin() + draws[i]);
            }
            std::sort(expected.begin(), expected.begin() + n + 1);
            std::sort(expected.begin() + n + 1, expected.end());
            EXPECT_EQ(got, expected) << int{n};
            std::array<uint8_t, 11> all = got;
            std::sort(all.begin(), all.end());
            EXPECT_EQ(all, (std::array<uint8_t, 11>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        }
    }
}

TEST_F(Selection, BadDrawTablesEndNamingTheRoutine) {
    const uint32_t destination = MatchState::team(0) + 0xE5E;
    match.script_draws({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // A count of 11 would make the first group twelve entries long, one more than are drawn.
    put_u8(ram::formation_counts.addr + MatchState::default_formation, 11);
    EXPECT_FATAL(run(fn::draw_random_entries_without_repeat, MatchState::team(0), destination), 1,
                 "draw_random_entries_without_repeat");
    // The count goes back to a valid value so that the second failure can come only from the lane
    // entry. Draws of 0 take the table in order and reach entry 4 on the fifth draw.
    put_u8(ram::formation_counts.addr + MatchState::default_formation, 2);
    put_u8(ram::lane_entries + 4, 0x80);
    match.script_draws({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FATAL(run(fn::draw_random_entries_without_repeat, MatchState::team(0), destination), 1,
                 "draw_random_entries_without_repeat");
}

TEST_F(Selection, DepthsRunFrom390To489) {
    match.script_draws({0, 99, 50, 1, 98, 2, 3, 4, 5, 6, 7});
    run(fn::roll_team_depths, MatchState::team(1));
    // Each depth is 489 minus its draw: 0 gives 489, 50 gives 439 and 99 gives 390.
    const int16_t expected[11] = {489, 390, 439, 488, 391, 487, 486, 485, 484, 483, 482};
    for (uint32_t k = 0; k < 11; k++) {
        EXPECT_EQ(team(1).lane_depth_limit(k), expected[k]) << k;
    }
    // One draw per slot: the script holds eleven and must be used up exactly.
    EXPECT_EQ(match.draws_left(), 0u);
}

} // namespace
} // namespace team_test
