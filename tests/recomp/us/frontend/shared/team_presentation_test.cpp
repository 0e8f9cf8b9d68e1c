// Team presentation bytes of database and special teams on both sides over memory pre-filled
// with a pattern, and kit palettes against a model of their rows.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "shared_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

// The block opens with one byte per side, then holds six groups of four bytes: a pair for side 0
// followed by a pair for side 1. That makes 2 + 6 * 4 = 26 bytes, 13 for each side.
constexpr uint32_t bytes_at = ram::presentation_bytes;
constexpr uint32_t bytes_end = 0x80130B6A;

class TeamPresentation : public SharedTest {
protected:
    TeamPresentation() {
        for (uint32_t t = 0; t < 110; t++) {
            // The index stays within 3 to 52, inside the 106 filled table entries: team 0 gets 3,
            // team 105 gets 105 % 50 + 3 = 8. The five tables start from different values, so for
            // one index a read from the wrong table shows.
            put_u8(ram::team_emblem_indices + t, static_cast<uint8_t>(t % 50 + 3));
        }
        for (uint32_t i = 0; i < 106; i++) {
            put_u8(ram::emblem_images + i, static_cast<uint8_t>(0x10 + i));
            put_u8(sh::ram::emblem_table_0 + i, static_cast<uint8_t>(0x20 + i));
            put_u8(sh::ram::emblem_table_1 + i, static_cast<uint8_t>(0x40 + i));
            put_u8(sh::ram::emblem_table_2 + i, static_cast<uint8_t>(0x60 + i));
            put_u8(sh::ram::emblem_table_3 + i, static_cast<uint8_t>(0x80 + i));
        }
        // Special records: byte k of team t's block-0 record of side s is 100 s + 10 (t - 106) + k.
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t t = 106; t <= 108; t++) {
                for (uint32_t k = 0; k < 7; k++) {
                    put_u8(record(s, 0, t) + k, static_cast<uint8_t>(100 * s + 10 * (t - 106) + k));
                }
            }
        }
    }
    // A side spans two blocks of 156 bytes, and a block holds six 26-byte records, so teams 106 to
    // 111 stay inside one. Side 1, block 1, team 108 lies 312 + 156 + 52 = 520 bytes in.
    static uint32_t record(uint32_t side, int32_t block, uint32_t team) {
        return static_cast<uint32_t>(sh::ram::special_team_records + 312 * side + 156 * block +
                                     26 * (static_cast<int32_t>(team) - 106));
    }
    // The 13 bytes of a side as the game's table gives them.
    std::vector<uint8_t> want(uint32_t side, uint32_t team) {
        // Special teams mix record bytes 0, 1, 2, 5, 6, 3, 4, in that order, with fixed values.
        // Side 1, team 107 expects 110, 22, 111, 22, 112, 26, 115, 1, 116, 27, 113, 1, 114.
        if (team >= 106 && team <= 108) {
            const auto rec = [&](uint32_t k) { return static_cast<uint8_t>(100 * side + 10 * (team - 106) + k); };
            return {rec(0), 22, rec(1), 22, rec(2), 26, rec(5), 1, rec(6), 27, rec(3), 1, rec(4)};
        }
        const uint8_t idx = static_cast<uint8_t>(team % 50 + 3);
        const uint8_t c = static_cast<uint8_t>(0x10 + idx);
        return {0, 10, c, 10, c, 145, static_cast<uint8_t>(0x40 + idx), 1, static_cast<uint8_t>(0x80 + idx), 145,
                static_cast<uint8_t>(0x20 + idx), 1, static_cast<uint8_t>(0x60 + idx)};
    }
    std::vector<uint8_t> side_bytes(uint32_t side) {
        std::vector<uint8_t> out = {u8(bytes_at + side)};
        for (uint32_t k = 0; k < 6; k++) {
            out.push_back(u8(bytes_at + 2 + 4 * k + 2 * side));
            out.push_back(u8(bytes_at + 3 + 4 * k + 2 * side));
        }
        return out;
    }
};

TEST_F(TeamPresentation, EveryByteOfBothSidesIsWritten) {
    const uint32_t teams[] = {0, 105, 106, 107, 108};
    for (uint32_t t0 : teams) {
        for (uint32_t t1 : teams) {
            for (uint32_t a = bytes_at; a < bytes_end; a++) {
                // No value expected for these teams is above 145, so a byte that neither routine
                // writes stays 0xEE and fails the comparison.
                put_u8(a, 0xEE);
            }
            run(sh::fn::set_team_bytes_b51, t0, t1);
            run(sh::fn::set_team_bytes_b5b, t0, t1);
            EXPECT_EQ(side_bytes(0), want(0, t0)) << t0 << " " << t1;
            EXPECT_EQ(side_bytes(1), want(1, t1)) << t0 << " " << t1;
        }
    }
}

TEST_F(TeamPresentation, KitPalettesFromTheTablesOrComposedFromTheRecordsRows) {
    support::RoutineStub palette(fn::set_sprite_palette);
    support::RoutineStub slot(fn::assign_palette_slot);
    for (uint32_t row = 0; row < 40; row++) {
        for (uint32_t i = 0; i < 16; i++) {
            // The low byte names the row and bits 8-11 the column, so no two entries are equal:
            // row 3, column 5 holds 0x3503.
            put_u16(sh::ram::kit_colour_rows + 32 * row + 2 * i, static_cast<uint16_t>(0x1000 * (row % 16) + 0x100 * i + row));
        }
    }
    for (uint32_t t = 0; t < 106; t++) {
        put_u8(sh::ram::kit_palettes_first + t, static_cast<uint8_t>(t));
        put_u8(sh::ram::kit_palettes_second + t, static_cast<uint8_t>(t + 120));
    }
    const uint32_t s = layer(110);
    // Database teams.
    for (const auto& [routine, table_plus] : {std::pair{sh::fn::set_team_kit_palette, 0u}, {sh::fn::set_team_kit_palette_second, 120u}}) {
        run(routine, s, 105u, 1u);
        EXPECT_EQ(palette.calls().back().arg(1) & 0xFFFF, 39u);
        EXPECT_EQ(palette.calls().back().arg(2) & 0xFFFF, 105u + table_plus);
    }
    // Special teams: block by side, rows by kit.
    struct Case {
        us::routine_id routine;
        uint32_t team, side;
        int8_t block;
        uint32_t kit;
    };
    const Case cases[] = {{sh::fn::set_team_kit_palette, 106, 0, 0, 0},
                          {sh::fn::set_team_kit_palette_second, 108, 1, 1, 1},
                          {sh::fn::set_team_kit_palette_first, 107, 0, 1, 0},
                          {sh::fn::set_team_kit_palette, 110, 1, 0, 0}};
    for (const Case& c : cases) {
        put_u8(us::engine::ram::special_team_selectors.addr + c.side, static_cast<uint8_t>(c.block));
        const uint32_t rec = record(c.side, c.block, c.team);
        for (uint32_t k = 0; k < 6; k++) {
            // Record bytes 16 to 21 become the row numbers 3, 8, 13, 18, 23 and 28, which all lie
            // within the 40 filled rows.
            put_u8(rec + 16 + k, static_cast<uint8_t>(3 + 5 * k));
        }
        run(c.routine, s, c.team, c.side);
        // The six row numbers form three pairs and the kit picks one of each pair: kit 0 uses rows
        // 3, 13 and 23, kit 1 uses 8, 18 and 28.
        const uint32_t rows[3] = {3 + 5 * c.kit, 3 + 5 * (2 + c.kit), 3 + 5 * (4 + c.kit)};
        const uint32_t out = c.side ? 0x803EEC74 : 0x803EEC54;
        for (uint32_t i = 0; i < 16; i++) {
            // Entries 4-6 come from the second row, 7-8 from the third and the rest from the
            // first, each copied from its own column.
            const uint32_t row = i >= 4 && i <= 6 ? rows[1] : i >= 7 && i <= 8 ? rows[2] : rows[0];
            EXPECT_EQ(u16(out + 2 * i), u16(sh::ram::kit_colour_rows + 32 * row + 2 * i)) << c.team << " entry " << i;
        }
        EXPECT_EQ(slot.calls().back().arg(0), s);
        EXPECT_EQ(slot.calls().back().arg(1), out);
    }
    // The two calls are those of the database teams; composed palettes go through the slot routine
    // alone.
    EXPECT_EQ(palette.call_count(), 2u);
}

} // namespace
