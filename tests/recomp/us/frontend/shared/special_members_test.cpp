// Special-team squad members: marks, counts, flags and the line-up reorder against a model of
// the k walk over random squads, the three cases of the game's description, clearing, and a
// count left from an earlier marking.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <vector>

#include "shared_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

using Squad = std::array<uint8_t, 22>;

// Player records are 56 bytes and the sides lie 0x1000 apart. 22 records take 1232 bytes, so the
// sides do not overlap. Player 2 of side 1 is at 0x80351070.
constexpr uint32_t player_address(uint32_t side, uint32_t i) { return 0x80350000 + 0x1000 * side + 56 * i; }

// The reorder as the game describes it.
Squad model_reorder(Squad lineup, const std::array<bool, 22>& marked, int c) {
    // k counts from the end of the line-up, so 22 - k is the next tail place to fill. It starts at
    // the number of marked places and only shrinks.
    int k = c;
    for (int u = 0; u < 22; u++) {
        // Marked places among the last c are already where they belong. With c at 22 or more the
        // second test holds for every u, so nothing moves.
        if (!marked[u] || u >= 22 - c) {
            continue;
        }
        const uint8_t saved = lineup[u];
        // Tail places that are marked themselves are passed over, or a swap would bring a marked
        // entry forward. The test for k != 0 must come first, as marked[22] is outside the array.
        while (k != 0 && marked[22 - k]) {
            k--;
        }
        // Using up the tail place keeps a later swap from undoing this one. With places 0 and 5
        // marked, c is 2: place 0 swaps with 20, k drops to 1, then 5 swaps with 21.
        if (k != 0) {
            lineup[u] = lineup[22 - k];
            lineup[22 - k] = saved;
            k--;
        }
    }
    return lineup;
}

// The squad lists hold (10 + side, index) pairs, and the player-data stub turns such a pair back
// into an address from player_address. Marks therefore depend only on what squad() writes there.
class SpecialMembers : public SharedTest {
protected:
    SpecialMembers() {
        // Only the low bytes of the arguments count. Team 11 with index 3 becomes player 3 of side
        // 1.
        data_.does([](uint8_t*, recomp_context* c) { c->r2 = player_address((c->r4 & 0xFF) - 10, c->r5 & 0xFF); });
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t i = 0; i < 22; i++) {
                put_u8(us::ram::team_records.address_of(s) + 0x6B0 + 2 * i, static_cast<uint8_t>(10 + s));
                put_u8(us::ram::team_records.address_of(s) + 0x6B1 + 2 * i, static_cast<uint8_t>(i));
            }
        }
    }
    void squad(uint32_t side, const std::array<bool, 22>& marked, const Squad& lineup, std::mt19937& random) {
        for (uint32_t i = 0; i < 22; i++) {
            // Byte +0x34 decides the mark: 106 to 108 is special. Unmarked players get 0 to 105 or
            // 109 to 208, so values on both sides of the range are tried.
            put_u8(player_address(side, i) + 0x34,
                   marked[i] ? static_cast<uint8_t>(106 + random() % 3) : static_cast<uint8_t>(random() % 2 ? random() % 106 : 109 + random() % 100));
            put_u8(ram::lineups.addr + 22 * side + i, lineup[i]);
        }
    }
    Squad lineup(uint32_t side) {
        Squad out{};
        for (uint32_t i = 0; i < 22; i++) {
            out[i] = u8(ram::lineups.addr + 22 * side + i);
        }
        return out;
    }
    // The flag belongs to the player and not to the place: the line-up byte at the slot picks the
    // 76-byte record, so the answer changes when the line-up is reordered.
    uint8_t flag_3e(uint32_t side, uint32_t slot) {
        return u8(us::ram::team_records.address_of(side) + 0x28 + 76 * u8(ram::lineups.addr + 22 * side + slot) + 0x3E);
    }
    support::RoutineStub data_{fn::get_player_data};
    support::RoutineStub edit_set_{fn::select_edit_team_set};
};

TEST_F(SpecialMembers, MarkingAgreesWithTheModelOverRandomSquads) {
    std::mt19937 random(116);
    for (int round = 0; round < 300; round++) {
        std::array<std::array<bool, 22>, 2> marked{};
        std::array<Squad, 2> before{};
        std::array<int, 2> counts{};
        for (uint32_t s = 0; s < 2; s++) {
            // 0 to 22 inclusive, so squads with nobody marked and with everybody marked both turn
            // up.
            const int n = static_cast<int>(random() % 23);
            std::vector<int> places(22);
            std::iota(places.begin(), places.end(), 0);
            // Marking the first n of a shuffled list gives exactly n different places, which makes
            // n the expected count.
            std::shuffle(places.begin(), places.end(), random);
            for (int j = 0; j < n; j++) {
                marked[s][places[j]] = true;
            }
            counts[s] = n;
            std::iota(before[s].begin(), before[s].end(), 0);
            std::shuffle(before[s].begin(), before[s].end(), random);
            squad(s, marked[s], before[s], random);
        }
        // Clearing has to come first in each round, because marking adds to the counts that are
        // already there.
        run(sh::fn::clear_match_player_marks);
        run(sh::fn::mark_special_squad_members);
        for (uint32_t s = 0; s < 2; s++) {
            SCOPED_TRACE(testing::Message() << "round " << round << " side " << s);
            EXPECT_EQ(u8(sh::ram::special_member_counts_found + s), counts[s]);
            for (uint32_t i = 0; i < 22; i++) {
                ASSERT_EQ(u8(sh::ram::special_member_marks + 22 * s + i), marked[s][i] ? 1 : 0);
                // Flags were set on the line-up places as they stood before the reorder.
                const uint32_t record = us::ram::team_records.address_of(s) + 0x28 + 76 * before[s][i] + 0x3E;
                // Only bit 0 is compared, since the rest of the byte is not set up by this test.
                ASSERT_EQ(u8(record) & 1, marked[s][i] ? 1 : 0);
            }
            const Squad after = lineup(s);
            EXPECT_EQ(after, model_reorder(before[s], marked[s], counts[s]));
            // Sorting must give 0 to 21 again; an entry lost or doubled by a swap would show here.
            Squad sorted = after;
            std::sort(sorted.begin(), sorted.end());
            Squad identity{};
            std::iota(identity.begin(), identity.end(), 0);
            EXPECT_EQ(sorted, identity) << "the line-up stays a permutation";
            // The first 22 - c places hold no line-up entry of a marked place.
            for (int u = 0; u < 22 - counts[s]; u++) {
                // Marks go by the old place, so each entry is traced back to where it stood. If 17
                // is now first and stood at place 4 before, marked[4] must be false.
                const auto at = std::find(before[s].begin(), before[s].end(), after[u]) - before[s].begin();
                EXPECT_FALSE(marked[s][at]) << u;
            }
        }
    }
}

TEST_F(SpecialMembers, TheDescriptionsCases) {
    std::mt19937 random(1);
    Squad identity{};
    std::iota(identity.begin(), identity.end(), 0);
    struct Case {
        std::vector<int> marked;
        Squad want;
    };
    Squad swapped = identity;
    std::swap(swapped[0], swapped[20]);
    std::swap(swapped[5], swapped[21]);
    // With 19, 20 and 21 marked, c is 3 and all of them already lie in the last three places, so
    // nothing moves.
    const Case cases[] = {{{}, identity}, {{19, 20, 21}, identity}, {{0, 5}, swapped}};
    for (const Case& c : cases) {
        std::array<bool, 22> marked{};
        for (int m : c.marked) {
            marked[m] = true;
        }
        squad(0, marked, identity, random);
        // Side 1 has no marks and must come out unchanged, which shows that side 0's count and
        // swaps stay on their own side.
        squad(1, {}, identity, random);
        run(sh::fn::clear_match_player_marks);
        run(sh::fn::mark_special_squad_members);
        EXPECT_EQ(u8(sh::ram::special_member_counts_found), c.marked.size());
        EXPECT_EQ(lineup(0), c.want);
        EXPECT_EQ(lineup(1), identity);
    }
}

// Marking again without clearing only adds to the counts; at 22 or more nobody moves.
TEST_F(SpecialMembers, AStaleCountOfTwentyFiveMovesNobody) {
    std::mt19937 random(2);
    Squad identity{};
    std::iota(identity.begin(), identity.end(), 0);
    std::array<bool, 22> marked{};
    marked[0] = marked[3] = marked[7] = true;
    squad(0, marked, identity, random);
    squad(1, {}, identity, random);
    run(sh::fn::clear_match_player_marks);
    // This goes between the clear, which would reset it to 0, and the marking, which adds 3 to
    // reach 25. 22 - 25 is negative, so every place counts as part of the tail.
    put_u8(sh::ram::special_member_counts, 22);
    run(sh::fn::mark_special_squad_members);
    EXPECT_EQ(u8(sh::ram::special_member_counts_found), 25);
    EXPECT_EQ(lineup(0), identity);
}

TEST_F(SpecialMembers, ClearingResetsMarksCountsAndFlags) {
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t i = 0; i < 22; i++) {
            // An identity line-up makes slot i use record i, which lets the checks below address
            // the records directly.
            put_u8(ram::lineups.addr + 22 * s + i, static_cast<uint8_t>(i));
            put_u8(sh::ram::special_member_marks + 22 * s + i, 1);
            const uint32_t record = us::ram::team_records.address_of(s) + 0x28 + 76 * i;
            // With all bits set beforehand, the results show exactly which one was cleared: 0xFE
            // lacks only bit 0 and 0xFD only bit 1.
            put_u8(record + 0x3E, 0xFF);
            put_u8(record + 0x3F, 0xFF);
        }
        put_u8(sh::ram::special_member_counts + s, 9);
    }
    run(sh::fn::clear_match_player_marks);
    run(sh::fn::clear_lineup_flag3f_bit1);
    for (uint32_t s = 0; s < 2; s++) {
        EXPECT_EQ(u8(sh::ram::special_member_counts + s), 0);
        for (uint32_t i = 0; i < 22; i++) {
            EXPECT_EQ(u8(sh::ram::special_member_marks + 22 * s + i), 0);
            EXPECT_EQ(flag_3e(s, i), 0xFE);
            EXPECT_EQ(u8(us::ram::team_records.address_of(s) + 0x28 + 76 * i + 0x3F), 0xFD);
        }
    }
}

} // namespace
