/*
 * Runs the routines that decide who marks whom on players laid out in emulated memory, and
 * compares the outcome with a plain C++ model of the same greedy rule. The fixture writes the
 * lookup tables and team pointers, and lay_out turns two sides into the figure and position
 * records the routines read. Assignments come back as one byte per own slot at team offset 0xE1E,
 * where 0 means no mark. Because lay_out refills that table with 9s, a test that runs a single
 * pass must zero it first. Other tests cover role counts, a sort and block resets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "addresses.hpp"
#include "librecomp/functions.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "team_test.hpp"
#include "us_common/match.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t figures = ram::match_figures.addr;
constexpr uint32_t positions = 0x80200000;
constexpr int16_t class_offsets[4] = {0, 12, -20, 35};
// Each row is {own role mask, opponent role mask}, with bit n standing for role n: 304 = 16 + 32 +
// 256 admits roles 4, 5 and 8. Row order matters, since a pair made in one pass is out of reach
// for the later ones.
constexpr uint16_t passes[][2] = {{32, 304}, {16, 304}, {30, 1792}, {64, 1792}, {64, 128},
                                  {224, 224}, {256, 48}, {1792, 30}, {2046, 2046}};

// Tests fill this by position, so field order matters. In flags, the low two bits select the class
// offset, 0x40 makes the marked opponent get a flag, and 0x80 feeds the second role count.
struct Player {
    int16_t depth, x;
    uint8_t flags, role;
    uint16_t active, control;
};
using Side = std::array<Player, 11>;

// Figures are 312 bytes apart with 14 places per side, of which the tests fill 11, so figure(1, 0)
// lies 312 * 14 = 4368 bytes after figure(0, 0).
constexpr uint32_t figure(uint32_t side, uint32_t slot) { return figures + 312 * (14 * side + slot); }
constexpr uint32_t position(uint32_t side, uint32_t slot) { return positions + 8 * (11 * side + slot); }

// The greedy marking rule, on the test's own copy of the two sides.
struct MarkingReference {
    std::array<Side, 2> sides;
    std::array<std::array<uint8_t, 11>, 2> table{};
    std::array<std::array<bool, 11>, 2> marked_by_man_marker{};

    static uint16_t mask(const Player& p) { return static_cast<uint16_t>(1u << p.role); }
    static int32_t offset(const Player& p) { return class_offsets[p.flags & 3]; }

    // Lets the chosen opponents pick in turn: each takes the nearest marker still free, even if a
    // later opponent is nearer to him.
    void pass(uint32_t side, uint16_t own_mask, uint16_t opp_mask) {
        const Side& own = sides[side];
        const Side& opp = sides[1 - side];
        std::array<uint8_t, 10> left{};
        for (uint32_t i = 0; i < 10; i++) {
            left[i] = static_cast<uint8_t>(i + 1);
        }
        std::vector<std::pair<uint32_t, float>> opponents;
        for (uint32_t j = 0; j < 11; j++) {
            const Player& k = opp[j];
            // Entry 0 of the table is never written and stays 0, so opponent slot 0 always counts
            // as taken and is never marked.
            const bool taken = std::find(table[side].begin(), table[side].end(), j) != table[side].end();
            if ((mask(k) & opp_mask) && (k.flags & 3) && k.active && !(k.control & 0x400) && !taken) {
                opponents.emplace_back(j, static_cast<float>(std::abs(k.x)));
            }
        }
        // Two candidates stay in slot order whatever their keys; sorting them here would make the
        // model disagree with the routine.
        if (opponents.size() >= 3) {
            std::stable_sort(opponents.begin(), opponents.end(), [](auto& a, auto& b) { return a.second < b.second; });
        }
        for (const auto& [slot, key] : opponents) {
            const Player& k = opp[slot];
            std::vector<std::pair<uint32_t, float>> markers;
            for (const uint8_t o : left) {
                if (o == 0) {
                    continue;
                }
                const Player& p = own[o];
                // Roles 0 and 1 never mark, even under a mask such as 2046 that includes bit 1.
                if ((mask(p) & own_mask) == 0 || (mask(p) & 3) != 0 || table[side][o] != 0) {
                    continue;
                }
                // The sides use mirrored coordinates, so positions are added rather than
                // subtracted. With equal class offsets dx is 0 when the depths sum to 509; depths
                // 0 and 100 give -409.
                const int32_t dx = (k.depth + offset(k)) - (offset(p) - p.depth + 509);
                const int32_t dz = k.x + p.x;
                // For the ranges random_sides draws, the sum stays below 2^24, so the float is
                // exact and equal distances tie; the stable sort then favours the lower slot.
                markers.emplace_back(o, static_cast<float>(dx) * static_cast<float>(dx) + static_cast<float>(dz * dz));
            }
            if (markers.empty()) {
                continue;
            }
            std::stable_sort(markers.begin(), markers.end(), [](auto& a, auto& b) { return a.second < b.second; });
            const uint32_t s = markers[0].first;
            // Slot s sits at index s - 1. This list is rebuilt in every pass, so it is the table
            // entry that keeps a marker out of later passes.
            left[s - 1] = 0;
            table[side][s] = static_cast<uint8_t>(slot);
            if (own[s].flags & 0x40) {
                marked_by_man_marker[1 - side][slot] = true;
            }
        }
    }
    void run() {
        for (uint32_t side = 0; side < 2; side++) {
            for (const auto& p : passes) {
                pass(side, p[0], p[1]);
            }
        }
    }
};

class Marking : public TeamTest {
protected:
    Marking() {
        // The match's sort of keyed pairs is the one the marking uses.
        for (const us::routine_table& t : us::routine_tables()) {
            for (const us::routine_entry& r : t.routines) {
                if (r.vram == fn::sort_float_keyed_pairs.addr.vram) {
                    recomp::add_function(static_cast<int32_t>(r.vram), r.func);
                }
            }
        }
        // Gives the routine the same role-to-bit mapping that mask() computes in the model.
        for (uint32_t role = 0; role < 16; role++) {
            put_u16(us::match::ram::position_flags_by_index.addr + 2 * role, static_cast<uint16_t>(1u << role));
        }
        for (uint32_t c = 0; c < 4; c++) {
            put_u16(ram::position_class_offsets + 2 * c, static_cast<uint16_t>(class_offsets[c]));
        }
        for (uint32_t i = 0; i < 10; i++) {
            put_u8(ram::marker_slot_list + i, static_cast<uint8_t>(i + 1));
        }
        // Each team block points to its own figures at 0x18 and to the other side's at 0x1C.
        for (uint32_t side = 0; side < 2; side++) {
            put_u32(team(side) + 0x18, figure(side, 0));
            put_u32(team(side) + 0x1C, figure(1 - side, 0));
        }
    }
    void lay_out(const std::array<Side, 2>& sides) {
        for (uint32_t side = 0; side < 2; side++) {
            for (uint32_t slot = 0; slot < 11; slot++) {
                const Player& p = sides[side][slot];
                const uint32_t f = figure(side, slot);
                const uint32_t pr = position(side, slot);
                put_u16(pr, static_cast<uint16_t>(p.depth));
                put_u16(pr + 2, static_cast<uint16_t>(p.x));
                put_u8(pr + 4, p.flags);
                put_u8(pr + 5, p.role);
                put_u32(f + 0xAC, pr);
                put_u16(f + 0xE0, p.active);
                put_u16(f + 0xE6, p.control);
                put_u16(f + 0xEC, static_cast<uint16_t>(slot));
                // Bit 0 starts set and the upper bits hold a pattern, so a test can see both that
                // the bit is cleared for an unmarked player and that its neighbours survive.
                put_u32(f + 0xC0, 0xF0F0F0F1);
            }
            fill_rdram(team(side) + 0xE1E, 0x09, 11);
        }
    }
    static std::array<Side, 2> random_sides(std::mt19937& gen) {
        std::array<Side, 2> sides{};
        for (Side& s : sides) {
            for (Player& p : s) {
                p.depth = static_cast<int16_t>(static_cast<int32_t>(gen() % 1001) - 500);
                p.x = static_cast<int16_t>(static_cast<int32_t>(gen() % 601) - 300);
                // The mask 0xC3 keeps the class bits and the two flags the tests look at, 0x40 and
                // 0x80.
                p.flags = static_cast<uint8_t>(gen() & 0xC3);
                p.role = static_cast<uint8_t>(gen() % 11);
                p.active = gen() % 8 != 0 ? 1 : 0;
                p.control = gen() % 10 == 0 ? 0x400 : 0x1;
            }
        }
        return sides;
    }
};

TEST_F(Marking, AssignmentAgainstAGreedyReference) {
    std::mt19937 gen(30);
    for (int round = 0; round < 200; round++) {
        const auto sides = random_sides(gen);
        lay_out(sides);
        // A new model starts with an empty table while the routine starts with 9s, so equality
        // also proves that the routine clears its table.
        MarkingReference ref{sides};
        ref.run();
        run(fn::assign_markers_both_teams);
        for (uint32_t side = 0; side < 2; side++) {
            const auto got = bytes(team(side) + 0xE1E, 11);
            ASSERT_EQ(got, std::vector<uint8_t>(ref.table[side].begin(), ref.table[side].end()))
                << "round " << round << " side " << side;
            for (uint32_t slot = 0; slot < 11; slot++) {
                ASSERT_EQ(u32(figure(side, slot) + 0xC0), 0xF0F0F0F0u | (ref.marked_by_man_marker[side][slot] ? 1u : 0u))
                    << "round " << round << " side " << side << " slot " << slot;
            }
        }
    }
}

TEST_F(Marking, TwoCandidatesKeepTheirFigureOrder) {
    std::array<Side, 2> sides{};
    for (Side& s : sides) {
        for (Player& p : s) {
            p = {0, 0, 1, 10, 1, 0}; // role 10: in no pass but the last
        }
    }
    // Side 0 has one marker (slot 1, role 5); side 1's slots 3 and 7 (role 8) are the only
    // opponents of the first pass, 3 far from the touchline and 7 near it.
    sides[0][1] = {100, 0, 1, 5, 1, 0};
    sides[1][3] = {0, 250, 1, 8, 1, 0};
    sides[1][7] = {0, 10, 1, 8, 1, 0};
    lay_out(sides);
    run(fn::assign_markers_pass, team(0), 32, 304);
    EXPECT_EQ(u8(team(0) + 0xE1E + 1), 9); // the table was not cleared: slot 1 already marks
    fill_rdram(team(0) + 0xE1E, 0, 11);
    run(fn::assign_markers_pass, team(0), 32, 304);
    // Only one marker exists, so the first opponent in line gets him: slot 3 with key 250, ahead
    // of slot 7 with key 10.
    EXPECT_EQ(u8(team(0) + 0xE1E + 1), 3);
    // With a third candidate the keys decide.
    sides[1][9] = {0, 100, 1, 8, 1, 0};
    lay_out(sides);
    fill_rdram(team(0) + 0xE1E, 0, 11);
    run(fn::assign_markers_pass, team(0), 32, 304);
    // Keys 250, 10 and 100 now sort to slots 7, 9, 3, and the single marker goes to 7.
    EXPECT_EQ(u8(team(0) + 0xE1E + 1), 7);
    // A pass with no opponent candidates changes nothing.
    const auto before = bytes(team(0), 4584);
    // Opponent mask 1 admits role 0 alone, which nobody here has.
    run(fn::assign_markers_pass, team(0), 32, 1);
    EXPECT_EQ(bytes(team(0), 4584), before);
}

TEST_F(Marking, RoleCountsAndSmallHelpers) {
    std::mt19937 gen(7);
    const auto sides = random_sides(gen);
    lay_out(sides);
    run(fn::count_players_by_role);
    for (uint32_t side = 0; side < 2; side++) {
        std::vector<uint8_t> all(11, 0);
        std::vector<uint8_t> apart(11, 0);
        for (const Player& p : sides[side]) {
            all[p.role]++;
            // The shift turns bit 0x80 into 0 or 1, so this counts the flagged players of each
            // role.
            apart[p.role] += p.flags >> 7;
        }
        EXPECT_EQ(bytes(team(side) + 0xD94, 11), all);
        EXPECT_EQ(bytes(team(side) + 0xD9F, 11), apart);
        EXPECT_EQ(run<int32_t>(fn::get_position_offset, figure(side, 4)), class_offsets[sides[side][4].flags & 3]);
    }
    fill_rdram(team(0) + 0xE1E, 0, 11);
    put_u8(team(0) + 0xE1E + 10, 6);
    EXPECT_EQ(run(fn::is_opponent_unmarked, team(0), 6), 0u);
    EXPECT_EQ(run(fn::is_opponent_unmarked, team(0), 5), 1u);
    // Slot 0 reads as marked because the empty entries of the table hold 0 too.
    EXPECT_EQ(run(fn::is_opponent_unmarked, team(0), 0), 0u);
    // Role 11 would count past the 11 counters, so the routine must stop with a fatal error.
    put_u8(position(1, 2) + 5, 11);
    EXPECT_FATAL(run(fn::count_players_by_role), 1, "count_players_by_role");
}

TEST_F(Marking, IntKeyedSortIsStable) {
    struct Case {
        int32_t first, last;
        std::vector<std::pair<uint32_t, int32_t>> in, out;
    };
    // Both bounds are inclusive indexes: {1, 3} sorts keys 3, 2, 3 in the middle and leaves the
    // outer 9 and 0 in place. Equal and reversed bounds change nothing.
    const Case cases[] = {
        {0, 4, {{1, 5}, {2, -1}, {3, 5}, {4, 0}, {5, -1}}, {{2, -1}, {5, -1}, {4, 0}, {1, 5}, {3, 5}}},
        {1, 3, {{1, 9}, {2, 3}, {3, 2}, {4, 3}, {5, 0}}, {{1, 9}, {3, 2}, {2, 3}, {4, 3}, {5, 0}}},
        {2, 2, {{1, 3}, {2, 2}, {3, 1}}, {{1, 3}, {2, 2}, {3, 1}}},
        {3, 1, {{1, 3}, {2, 2}, {3, 1}, {4, 0}}, {{1, 3}, {2, 2}, {3, 1}, {4, 0}}},
    };
    constexpr uint32_t array = 0x80210000;
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.in.size(); i++) {
            put_u32(array + 8 * i, c.in[i].first);
            put_u32(array + 8 * i + 4, static_cast<uint32_t>(c.in[i].second));
        }
        run(fn::sort_int_keyed_pairs, c.first, c.last, array);
        for (size_t i = 0; i < c.out.size(); i++) {
            EXPECT_EQ(u32(array + 8 * i), c.out[i].first) << i;
            EXPECT_EQ(static_cast<int32_t>(u32(array + 8 * i + 4)), c.out[i].second) << i;
        }
    }
}

TEST_F(Marking, TeamBlockResets) {
    support::RoutineStub formation(fn::load_strategy_set);
    std::array<Side, 2> sides{};
    lay_out(sides);
    fill_rdram(team(1) + 0xE80, 0x5A, 0x80);
    run(fn::reset_team_block_ec8, team(1));
    for (uint32_t slot = 0; slot < 11; slot++) {
        // From the 0xF0F0F0F1 that lay_out wrote, only bits 0x30 are cleared; bit 0 stays set.
        EXPECT_EQ(u32(figure(1, slot) + 0xC0), 0xF0F0F0C1u);
    }
    EXPECT_EQ(bytes(team(1) + 0xE84, 4), (std::vector<uint8_t>{0, 0, 0, 0x5A}));
    EXPECT_EQ(bytes(team(1) + 0xEC8, 16), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(u16(team(1) + 0xEEC), 0);
    // The fill pattern left here shows that the reset stops after the halfword at 0xEEC.
    EXPECT_EQ(u16(team(1) + 0xEEE), 0x5A5A);

    fill_rdram(team(0) + 0xE00, 0x5A, 4);
    run(fn::reset_team_pair_bytes_and_notify, 0, 0xFE);
    EXPECT_EQ(bytes(team(0) + 0xE00, 4), (std::vector<uint8_t>{0x5A, 0, 0, 0x5A}));
    const auto [side, value] = formation.calls()[0].args<int32_t, int32_t>();
    EXPECT_EQ(side, 0);
    // The argument 0xFE reaches the stub as a sign-extended byte, hence -2.
    EXPECT_EQ(value, -2);
    EXPECT_FATAL(run(fn::reset_team_pair_bytes_and_notify, 2, 0), 1, "reset_team_pair_bytes_and_notify");
}

} // namespace
