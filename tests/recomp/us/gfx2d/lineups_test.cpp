// Line-up preparation and designated slots, over random squads whose attributes and player codes
// come from scripted recorders, against the choice rules written out once more here.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace us_test {
namespace {

// Keeps squads half in emulated memory and half in the fixture: order and slot bytes go into the
// team record, while attributes and codes stay in `squads` and reach the routines through three
// stubs. One stub packs side and player index into a made-up address and another unpacks it, so
// both must agree on its layout. Tests call randomise first, set the slot or line-up bytes they
// need, run the routines, then compare memory with their own calculation. The helpers look players
// up through the order in memory at the moment of the call, so that order must be back in place
// before they are used.
constexpr uint32_t team(uint32_t side) { return us::ram::team_records.addr + 4584 * side; }
// `order` starts 22 player indices, one per position. `slots` starts six bytes, +0xE43 to +0xE48,
// which hold positions in that order rather than player indices.
constexpr uint32_t order = 0x6DC, slots = 0xE43;
constexpr uint32_t working_lineups = us::ram::lineups.addr, order_backup = us::gfx2d::ram::order_backup,
                   lineup_bytes = us::frontend::ram::lineup_marking_bytes;
constexpr uint32_t prepared = us::gfx2d::ram::lineups_prepared_flag.addr, random_flag = us::ram::match_in_progress.addr;
constexpr uint32_t team_byte_copy = us::frontend::ram::base_ratings.addr,
                   random_values = us::frontend::ram::match_extras.addr,
                   attr22_totals = us::frontend::ram::reference_sums.addr;
// Player indices stay below 22 and so fit the low byte, with the side above it: side 1, player 5
// becomes 0x80600105, and subtracting the base gives 0x105 to split again.
constexpr uint32_t player_base = 0x80600000;

struct Squad {
    // By player index: the availability attributes and the player codes the routines ask for.
    std::array<std::array<uint8_t, 16>, 22> attributes{};
    std::array<std::array<uint8_t, 23>, 22> codes{};
};

class LineupSlots : public GameTest {
protected:
    LineupSlots() {
        by_order.does([this](uint8_t*, recomp_context* ctx) {
            const uint32_t side = static_cast<uint32_t>(ctx->r4) & 0xFF;
            const int32_t position = static_cast<int32_t>(ctx->r5);
            // The cast to a signed 32-bit value makes the address sign-extend in a wider register,
            // which is how MIPS holds 32-bit addresses.
            ctx->r2 = static_cast<int32_t>(player_base + 0x100 * side + u8(team(side) + order + position));
        });
        attribute.does([this](uint8_t*, recomp_context* ctx) {
            const uint32_t p = static_cast<uint32_t>(ctx->r4) - player_base;
            // at() throws for a player index of 22 or more or an attribute number of 16 or more,
            // so an unexpected request ends the test instead of yielding a stray byte.
            ctx->r2 = squads[p >> 8].attributes.at(p & 0xFF).at(static_cast<uint32_t>(ctx->r5));
        });
        // This routine is asked by side and player index directly, so no made-up address has to be
        // taken apart here.
        code.does([this](uint8_t*, recomp_context* ctx) {
            const uint32_t side = static_cast<uint32_t>(ctx->r4), player = static_cast<uint32_t>(ctx->r5);
            ctx->r2 = squads[side].codes.at(player).at(static_cast<uint32_t>(ctx->r6));
        });
    }

    // A random squad: a shuffled order, about a third of the players unavailable by one of the
    // five tests, and random codes.
    void randomise(uint32_t side, std::mt19937& rng) {
        Squad& s = squads[side];
        std::vector<uint8_t> o(22);
        for (uint8_t i = 0; i < 22; i++) {
            o[i] = i;
        }
        std::shuffle(o.begin(), o.end(), rng);
        for (uint32_t i = 0; i < 22; i++) {
            put_u8(team(side) + order + i, o[i]);
            // Squads are reused from trial to trial, so an attribute left from the last one would
            // make a player unavailable by accident.
            s.attributes[i] = {};
            if (rng() % 3 == 0) {
                // Six entries serve five tests because attribute 11 has two disqualifying bits,
                // 0x08 and 0x80. Each entry trips just one test, so a routine that skips a test
                // picks players it should not.
                const std::pair<uint32_t, uint8_t> outs[] = {{11, 0x08}, {11, 0x80}, {5, 3}, {7, 0x04}, {14, 0x01}, {15, 0x02}};
                const auto& [n, v] = outs[rng() % 6];
                s.attributes[i][n] = v;
            }
            // Keeps a 3 that was just planted and otherwise fills in 0 to 2, values below the
            // limit of 3 that must not rule a player out.
            s.attributes[i][5] = s.attributes[i][5] != 0 ? s.attributes[i][5] : static_cast<uint8_t>(rng() % 3);
            for (uint32_t c = 0; c < 23; c++) {
                // The extra share of zeros makes ties and zero scores common, which exercises the
                // rule that a later equal score wins.
                s.codes[i][c] = static_cast<uint8_t>(rng() % 4 == 0 ? 0 : rng() % 256);
            }
        }
    }

    bool eligible(uint32_t side, uint32_t position) const {
        const auto& a = squads[side].attributes[u8(team(side) + order + position)];
        return !((a[11] & 0x88) || a[5] >= 3 || (a[7] & 0x04) || (a[14] & 0x01) || (a[15] & 0x02));
    }
    uint8_t code_at(uint32_t side, uint32_t position, uint32_t c) const {
        return squads[side].codes[u8(team(side) + order + position)][c];
    }
    // The choice rule: the last eligible position with the best score, or the old slot.
    int32_t reference(uint32_t side, uint32_t first, int32_t old, const std::function<int32_t(uint32_t)>& score) const {
        // Starting at 0 and comparing with >= lets a score of 0 win but never a negative one, and
        // hands ties to the later position: scores 5, 9, 9 at positions 1, 2, 3 give 3.
        int32_t best_score = 0, best = -1;
        for (uint32_t p = first; p < 11; p++) {
            if (eligible(side, p) && score(p) >= best_score) {
                best_score = score(p);
                best = static_cast<int32_t>(p);
            }
        }
        return best >= 0 ? best : old;
    }

    std::array<Squad, 2> squads;
    support::RoutineStub by_order{fn::get_player_by_team_order};
    support::RoutineStub attribute{fn::get_player_attribute};
    support::RoutineStub code{fn::dispatch_player_code};
};

TEST_F(LineupSlots, EachRefreshPicksAsTheRulesSayOverRandomSquads) {
    std::mt19937 rng(5120);
    for (int trial = 0; trial < 200; trial++) {
        const uint32_t side = trial % 2;
        randomise(side, rng);
        // One old value goes into all six slots, so a routine that finds no candidate must leave
        // exactly this number behind.
        const uint8_t old = static_cast<uint8_t>(rng() % 11);
        for (uint32_t s = 0; s < 6; s++) {
            put_u8(team(side) + slots + s, old);
        }
        run(fn::refresh_slot_by_attr22, side);
        run(fn::refresh_slot_by_attr0, side);
        run(fn::refresh_slot_by_attr1_2, side);
        // The last argument picks the variant: 0 is checked against +0xE44 and 1 against +0xE45.
        run(fn::refresh_slot_by_attr9_2, side, 0);
        run(fn::refresh_slot_by_attr9_2, side, 1);
        const auto c = [&](uint32_t p, uint32_t n) { return static_cast<int32_t>(code_at(side, p, n)); };
        const auto with_variant = [&](bool second) {
            return [&, second](uint32_t p) {
                // Dropping the lowest bit makes the value even, so exactly one variant gives the
                // 20 points. With code 10 at 51, f is 50; codes 9 and 2 of 30 and 40 then score 90
                // in the first variant and 70 in the second.
                const int32_t f = c(p, 10) & 0xFE;
                return c(p, 9) + c(p, 2) + ((second ? f <= 49 : f >= 50) ? 20 : 0);
            };
        };
        SCOPED_TRACE(trial);
        // Code 22 is the one score read as signed: 200 counts as -56 and cannot win. It is also
        // the one choice that may fall on position 0.
        EXPECT_EQ(static_cast<int8_t>(u8(team(side) + 0xE48)),
                  reference(side, 0, old, [&](uint32_t p) { return static_cast<int32_t>(static_cast<int8_t>(code_at(side, p, 22))); }));
        EXPECT_EQ(static_cast<int8_t>(u8(team(side) + 0xE46)), reference(side, 1, old, [&](uint32_t p) { return c(p, 0); }));
        EXPECT_EQ(static_cast<int8_t>(u8(team(side) + 0xE43)),
                  reference(side, 1, old, [&](uint32_t p) { return c(p, 1) + c(p, 2); }));
        EXPECT_EQ(static_cast<int8_t>(u8(team(side) + 0xE44)), reference(side, 1, old, with_variant(false)));
        EXPECT_EQ(static_cast<int8_t>(u8(team(side) + 0xE45)), reference(side, 1, old, with_variant(true)));
    }
}

TEST_F(LineupSlots, TheFixUpKeepsEligibleSlotsAndWorksOnTheWorkingLineup) {
    std::mt19937 rng(7);
    randomise(1, rng);
    // The working line-up is the reverse of the order; the order comes back afterwards.
    std::vector<uint8_t> before(22);
    for (uint32_t i = 0; i < 22; i++) {
        before[i] = u8(team(1) + order + i);
    }
    for (uint32_t i = 0; i < 22; i++) {
        put_u8(working_lineups + 22 + i, before[21 - i]);
    }
    // Every starter of the working line-up is available; each slot names one already.
    for (uint32_t i = 0; i < 22; i++) {
        squads[1].attributes[i] = {};
    }
    // Six different positions, so a slot overwritten with its neighbour's value would show.
    const uint8_t kept[] = {3, 4, 5, 6, 7, 8};
    for (uint32_t s = 0; s < 6; s++) {
        put_u8(team(1) + slots + s, kept[s]);
    }
    run(fn::fix_up_team_record, 1);
    for (uint32_t s = 0; s < 6; s++) {
        if (s != 4) { // +0xE47 is not a designated slot
            EXPECT_EQ(u8(team(1) + slots + s), kept[s]) << "slot " << s;
        }
    }
    // The order must be put back after the run, and the backup area must still hold the same 22
    // bytes.
    EXPECT_EQ(bytes(team(1) + order, 22), before);
    EXPECT_EQ(bytes(order_backup, 22), before);

    // The player at slot +0xE46 in the working line-up becomes unavailable: only that slot moves.
    squads[1].attributes[before[21 - kept[3]]][7] = 0x04;
    run(fn::fix_up_team_record, 1);
    // Slot value 6 means player before[15] in the reversed line-up. Position 6 of the stored order
    // holds another, available player, so a routine that judged by that order would leave the slot
    // alone and fail here.
    EXPECT_NE(u8(team(1) + 0xE46), kept[3]);
    EXPECT_EQ(u8(team(1) + 0xE43), kept[0]);
    EXPECT_EQ(u8(team(1) + 0xE48), kept[5]);
}

TEST_F(LineupSlots, PreparationFillsThePerSideValuesAndLineupBytes) {
    std::mt19937 rng(11);
    support::RoutineStub random{fn::get_random_below};
    random.returns(7);
    for (uint32_t side = 0; side < 2; side++) {
        randomise(side, rng);
        put_u8(team(side) + 0x0A, static_cast<uint8_t>(40 + side));
        // Byte +0x01 selects a 66-byte record from +0x7F4: side 0 uses record 1 and side 1 record
        // 2, so a fixed index cannot pass for both.
        put_u8(team(side) + 0x01, static_cast<uint8_t>(side + 1));
        put_u8(team(side) + 0x7F4 + 66 * (side + 1) + 4, side == 0 ? 0x9F : 0x40);
        put_u8(team(side) + 0x7F4 + 66 * (side + 1) + 10, 0xFF); // the second record's group is not used
        for (uint32_t i = 0; i < 11; i++) {
            // The low six bits carry i * 5, at most 50, and must survive. The top two start set
            // and must be replaced: for i = 3, 0xCF becomes 0x8F on side 0 and 0x4F on side 1.
            put_u8(team(side) + 0xE13 + i, static_cast<uint8_t>(0xC0 | (i * 5)));
        }
        put_u8(team(side) + 0xE48, 2);
    }
    put_u8(us::frontend::ram::manager_jobs.addr, 9);
    for (const bool randomised : {false, true}) {
        put_u8(random_flag, randomised ? 1 : 0);
        run(fn::prepare_team_lineups);
        // The call count runs on across both passes. The first adds none, so 2 after the second
        // means one draw per side.
        EXPECT_EQ(random.call_count(), randomised ? 2u : 0u);
        for (uint32_t side = 0; side < 2; side++) {
            SCOPED_TRACE(side);
            EXPECT_EQ(u8(team_byte_copy + side), 40 + side);
            // With the stub answering 7, the stored value is 20 + 7 = 27; with the flag clear it
            // is 0.
            EXPECT_EQ(u16(random_values + 2 * side), randomised ? 27u : 0u);
            uint16_t total = 0;
            for (uint32_t p = 0; p < 11; p++) {
                if (eligible(side, p)) {
                    // Position 2 counts double because +0xE48 was set to 2. Codes are added
                    // unsigned here, and twelve times 255 is 3060, so the 16-bit total cannot
                    // wrap.
                    total = static_cast<uint16_t>(total + code_at(side, p, 22) * (p == 2 ? 2 : 1));
                }
            }
            EXPECT_EQ(u16(attr22_totals + 2 * side), total);
            for (uint32_t i = 0; i < 11; i++) {
                EXPECT_EQ(u8(lineup_bytes + 11 * side + i), (side == 0 ? 0x80 : 0x40) | ((i * 5) & 0x3F));
            }
        }
        EXPECT_EQ(u8(us::frontend::ram::manager_jobs.addr), 0u);
        EXPECT_EQ(u8(prepared), 1u);
        EXPECT_EQ(run(fn::get_lineups_prepared), 1u);
        // Clearing the flag also prepares the next pass, which must set it again by itself.
        run(fn::clear_lineups_prepared);
        EXPECT_EQ(run(fn::get_lineups_prepared), 0u);
    }
}

} // namespace
} // namespace us_test
