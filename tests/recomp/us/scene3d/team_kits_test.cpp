/*
 * Tests what the two sides' team ids and kit choices lead to: the flags of the kit worn, random
 * variants for officials and extra figures, and a cue id. set_team writes a side's record, and
 * match_mode decides which special-team table is read. For the random choices a Reference
 * generator runs from the same seed as the game's, and both the picks and the final state must
 * agree.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t team[2] = {ram::team_records.addr, 0x801A92B4};
constexpr uint32_t match_word = 0xEA8;

class TeamKits : public us_test::GameTest {
protected:
    void set_team(uint32_t side, uint8_t id, bool second_kit) {
        put_u8(team[side], id);
        // The two words differ in bit 0x200, which marks the second kit.
        put_u32(team[side] + match_word, second_kit ? 0x209 : 0x009);
    }
};

TEST_F(TeamKits, KitFlagsComeFromTheDatabaseOrTheSpecialTeamsKitNumber) {
    struct Case {
        uint32_t side;
        uint8_t id;
        bool second;
        uint8_t mode;
        uint8_t flags;
    };
    // Database team 5: first kit 0x11, second 0x22. Special team records give kit numbers
    // 3 and 4 (per side) or 7 and 8 (per team); kit number n has flags 0x40 + n.
    put_u8(ram::database_kit_flags + 10, 0x11);
    put_u8(ram::database_kit_flags + 11, 0x22);
    // Side 1 has the second 26-byte record, whatever the special team's id; its kit numbers are at
    // +14 and +15. Modes 0 and 2 read this table.
    put_u8(ram::special_team_per_side + 26 + 14, 3);
    put_u8(ram::special_team_per_side + 26 + 15, 4);
    // Modes 1 and 6 read by team: side 1 starts after 12 records of 26 bytes, 312 in all, and team
    // 108 is record 108 - 106 = 2.
    put_u8(ram::special_team_per_team + 312 + 26 * 2 + 14, 7);
    put_u8(ram::special_team_per_team + 312 + 26 * 2 + 15, 8);
    for (uint8_t n = 0; n < 10; n++) {
        put_u8(ram::kit_number_flags + n, static_cast<uint8_t>(0x40 + n));
    }
    const Case cases[] = {
        {0, 5, false, 1, 0x11}, {0, 5, true, 1, 0x22},   {1, 5, true, 0, 0x22},  {1, 108, false, 0, 0x43},
        {1, 108, true, 2, 0x44}, {1, 108, false, 1, 0x47}, {1, 108, true, 6, 0x48},
    };
    for (const Case& c : cases) {
        set_team(c.side, c.id, c.second);
        put_u8(us::kernel::ram::match_mode.addr, c.mode);
        EXPECT_EQ(run(fn::get_team_kit_flags, c.side), c.flags) << int{c.id} << " mode " << int{c.mode};
    }
    // 118 - 106 = 12 is one past a side's 12 records.
    set_team(1, 118, false);
    EXPECT_FATAL(run(fn::get_team_kit_flags, 1), 1, "get_team_kit_flags");
    EXPECT_FATAL(run(fn::get_team_kit_flags, 2), 1, "get_team_kit_flags");
}

// The game's generator and the game's lists, written plainly.
struct Reference {
    uint32_t state;
    uint32_t below(uint32_t n) {
        state = state * 0x19660D + 0x3C6EF35F;
        // A state with its top bit set is negated before the remainder is taken; unsigned
        // arithmetic keeps this defined even for 0x80000000.
        const uint32_t v = static_cast<int32_t>(state) < 0 ? 0u - state : state;
        return v % n;
    }
    // An empty list gives 0 without a draw, so the state doesn't move.
    uint8_t pick(const std::vector<uint8_t>& list) { return list.empty() ? 0 : list[below(static_cast<uint32_t>(list.size()))]; }
};

TEST_F(TeamKits, RandomChoicesAvoidBothKitsAndDrawOnlyForCandidates) {
    put_u8(ram::database_kit_flags + 2 * 1, 0);
    set_team(0, 1, false);
    set_team(1, 2, false);
    uint32_t seed = 12345;
    for (const uint8_t mode : {0, 1, 2, 5, 6, 7}) {
        for (uint32_t flags = 0; flags < 64; flags++) {
            // The masks share no bit and together cover 0x3F, so the full set of flags is seen
            // only if both kits are combined: 0x03 splits into 0x01 and 0x02.
            put_u8(ram::database_kit_flags + 2 * 1, static_cast<uint8_t>(flags & 0x15));
            put_u8(ram::database_kit_flags + 2 * 2, static_cast<uint8_t>(flags & 0x2A));
            put_u8(us::kernel::ram::match_mode.addr, mode);
            seed = seed * 2654435761u + flags;
            put_u32(ram::random_state.addr, seed);
            Reference ref{seed};
            std::vector<uint8_t> officials, extras;
            const bool few = mode == 0 || mode == 6;
            const std::pair<uint8_t, uint32_t> all[] = {{0, 0x02}, {1, 0x01}, {2, 0x04}, {3, 0x08}, {4, 0x10}, {5, 0x20}};
            for (const auto& [variant, bit] : all) {
                if ((flags & bit) == 0 && (!few || variant == 0 || variant == 3 || variant == 4)) {
                    officials.push_back(variant);
                }
            }
            const std::pair<uint8_t, uint32_t> extra[] = {{0, 0x10}, {1, 0x04}, {2, 0x08}, {3, 0x08}};
            for (const auto& [variant, bit] : extra) {
                if ((flags & bit) == 0) {
                    extras.push_back(variant);
                }
            }
            const uint8_t a = ref.pick(officials);
            // The order of the four picks must match the game's, since each draw moves the state.
            // These two are drawn whatever the flags, the first and last only when a candidate is
            // left.
            const auto b = static_cast<uint8_t>(ref.below(4));
            const auto c = static_cast<uint8_t>(ref.below(4));
            const uint8_t d = ref.pick(extras);
            run(fn::resolve_random_team_choices);
            EXPECT_EQ((std::vector<uint32_t>{u8(ram::officials_variant.addr), u8(ram::second_official_variant.addr),
                                             u8(ram::third_official_variant.addr), u8(ram::extra_figures_variant.addr)}),
                      (std::vector<uint32_t>{a, b, c, d}))
                << "mode " << int{mode} << " flags " << flags;
            EXPECT_EQ(u32(ram::random_state.addr), ref.state) << "the same number of draws, mode " << int{mode} << " flags "
                                                               << flags;
        }
    }
    // Flags 0x3F leave no officials' candidate: variant 0 and two draws (extras still have none
    // either: 0x10, 0x04 and 0x08 are all set).
    put_u8(ram::database_kit_flags + 2 * 1, 0x3F);
    put_u8(us::kernel::ram::match_mode.addr, 1);
    put_u32(ram::random_state.addr, 77);
    Reference ref{77};
    // The argument shapes the result but not the state, so two calls stand for the second and
    // third officials' draws.
    ref.below(4);
    ref.below(4);
    run(fn::resolve_random_team_choices);
    EXPECT_EQ(u8(ram::officials_variant.addr), 0u);
    EXPECT_EQ(u8(ram::extra_figures_variant.addr), 0u);
    EXPECT_EQ(u32(ram::random_state.addr), ref.state);
}

TEST_F(TeamKits, CueIdsOfDatabaseAndSpecialTeams) {
    struct Case {
        uint32_t side;
        uint8_t id, mode;
        uint32_t cue;
    };
    // Ids up to 105 are their own cue. A special team's cue is 59 plus the first byte of its
    // record: 3 gives 62, 9 gives 68 and 1 gives 60.
    put_u8(ram::special_team_per_side + 26, 3);
    put_u8(ram::special_team_per_team + 312 + 26, 9);
    put_u8(ram::special_team_per_team, 1);
    const Case cases[] = {
        {0, 30, 1, 30}, {1, 105, 0, 105}, {1, 110, 0, 62}, {1, 110, 2, 62}, {1, 107, 3, 68}, {0, 106, 4, 60},
    };
    for (const Case& c : cases) {
        set_team(c.side, c.id, false);
        put_u8(us::kernel::ram::match_mode.addr, c.mode);
        EXPECT_EQ(run(fn::get_team_cue_id, c.side), c.cue) << int{c.id} << " mode " << int{c.mode};
    }
}

} // namespace
