// The match palette rows: which loader receives which colour byte, with the sides swapped, the
// alternative files and the two ways a team id finds its colour byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
using strings = std::vector<std::string>;

class MatchPalettes : public us_test::MatchTest {
protected:
    MatchPalettes() {
        log.add_all({{fn::put_glyph_1830_6_0, "slot6_row0", 1},
                     {fn::put_glyph_1830_6_1, "slot6_row1", 1},
                     {fn::put_glyph_1830_0_0, "slot0_row0", 1},
                     {fn::put_glyph_1830_0_5, "slot0_row5", 1},
                     {fn::put_glyph_1886_2_10, "slot2_row10", 1},
                     {fn::put_glyph_1886_2_11, "slot2_row11", 1},
                     {fn::put_glyph_1893_2_10, "slot2_row10_alt", 1},
                     {fn::put_glyph_1893_2_11, "slot2_row11_alt", 1},
                     {fn::put_tall_glyph_1836_5_0, "slot5_rows0_1", 1},
                     {fn::put_tall_glyph_1836_5_8, "slot5_rows8_9", 1},
                     {fn::put_tall_glyph_1852_5_0, "slot5_rows0_1_alt", 1},
                     {fn::put_tall_glyph_1852_5_8, "slot5_rows8_9_alt", 1}});
        // Stadium bytes: by s + 2k, and by 8k + 4s + w in the two row tables.
        for (uint32_t i = 0; i < 8; i++) put_u8(0x801ED910 + i, static_cast<uint8_t>(0x10 + i));
        for (uint32_t i = 0; i < 32; i++) {
            put_u8(0x801ED918 + i, static_cast<uint8_t>(0x40 + i));
            put_u8(0x801ED938 + i, static_cast<uint8_t>(0x80 + i));
        }
        // Team 105 by id; team 106 through its offset.
        put_u8(0x801ED890 + 105, 0x25);
        put_u32(0x80130EE8 + 4 * 106, 3);
        put_u8(0x801ED904 + 3, 0x36);
        put_u8(support::MatchState::team(0), 105);
        put_u8(support::MatchState::team(1), 106);
    }
    support::CallLog log;
};

TEST_F(MatchPalettes, RowsFollowTheOptionsAndTheTeams) {
    put_u8(us::scene3d::ram::match_variant.addr, 0);
    put_u8(us::kernel::ram::match_condition.addr, 1);
    put_u32(us::gfx2d::ram::colour_table_row.addr, 2);
    put_u32(support::MatchState::team(0) + 0xEA8, 0);
    run(fn::set_up_match_palettes);
    EXPECT_EQ(log.take(), (strings{"slot6_row0(18)", "slot6_row1(17)", "slot0_row0(74)", "slot0_row5(138)",
                                   "slot5_rows0_1(37)", "slot5_rows8_9(54)", "slot2_row10(37)", "slot2_row11(54)"}));
    // The alternative files, and side 1 as team A when side 0's word has 0x8.
    put_u8(us::scene3d::ram::match_variant.addr, 1);
    put_u8(us::kernel::ram::match_condition.addr, 0);
    put_u32(us::gfx2d::ram::colour_table_row.addr, 0);
    put_u32(support::MatchState::team(0) + 0xEA8, 0x8);
    run(fn::set_up_match_palettes);
    EXPECT_EQ(log.take(), (strings{"slot6_row0(17)", "slot6_row1(16)", "slot0_row0(68)", "slot0_row5(132)",
                                   "slot5_rows0_1_alt(54)", "slot5_rows8_9_alt(37)", "slot2_row10_alt(54)",
                                   "slot2_row11_alt(37)"}));
}

} // namespace
