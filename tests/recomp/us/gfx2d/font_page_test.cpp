// The font page: 649 commands per call, the glyph grid of the page shown, and paging by
// controller 0's newly pressed buttons.
#include <gtest/gtest.h>

#include <vector>

#include "gfx2d_test.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace us_test {
namespace {

constexpr uint32_t font_page = us::gfx2d::ram::font_page.addr, pressed0 = 0x8013DF38;

using FontPage = Gfx2dTest;

TEST_F(FontPage, PagingByControllerZero) {
    const struct {
        int8_t page;
        uint16_t pressed;
        int8_t after;
    } cases[] = {{39, 0x0001, 0}, {0, 0x0002, 39}, {5, 0x0001, 6}, {5, 0x0002, 4},
                 {5, 0x0003, 5},  {5, 0x0000, 5},  {5, 0x8001, 5}, {5, 0x0004, 5}};
    for (const auto& k : cases) {
        put_u8(font_page, static_cast<uint8_t>(k.page));
        put_u16(pressed0, k.pressed);
        restart_list();
        run(fn::draw_font_page);
        EXPECT_EQ(static_cast<int8_t>(u8(font_page)), k.after) << int{k.page} << " " << k.pressed;
        // Every glyph of the grid comes from the page now shown.
        const commands list = emitted();
        ASSERT_EQ(list.size(), 649u);
        for (uint32_t g = 0; g < 64; g++) {
            EXPECT_EQ(list[8 + 10 * g],
                      (recomp::gfx::command{0xFD500000, us::gfx2d::ram::two_byte_font + 6144 * k.after + 96 * g}));
        }
    }
}

TEST_F(FontPage, ListOfOneCall) {
    put_u8(font_page, 2);
    run(fn::draw_font_page);
    const commands list = emitted();
    ASSERT_EQ(list.size(), 649u);
    const commands head = {{0xDE000000, us::gfx2d::ram::font_page_setup_list},
                           {0xE3001001, 0x00008000},
                           {0xFD100000, us::gfx2d::ram::font_page_palette},
                           {0xE8000000, 0},
                           {0xF5000100, 0x07000000},
                           {0xE6000000, 0},
                           {0xF0000000, 0x0703C000},
                           {0xE7000000, 0}};
    EXPECT_EQ(commands(list.begin(), list.begin() + 8), head);
    // The last glyph (row 7, column 7), then the closing sync.
    const commands last = {{0xFD500000, us::gfx2d::ram::two_byte_font + 6144 * 2 + 96 * 63},
                           {0xF5500000, 0x07054150},
                           {0xE6000000, 0},
                           {0xF3000000, 0x0702F800},
                           {0xE7000000, 0},
                           {0xF5400200, 0x00054150},
                           {0xF2000000, 0x0003C02C},
                           {0xE444432C, 0x00418300},
                           {0xE1000000, 0},
                           {0xF1000000, 0x10000400},
                           {0xE7000000, 0}};
    EXPECT_EQ(commands(list.end() - 11, list.end()), last);
    // The first glyph's rectangle: x 150-161, y 80-91 in quarter pixels.
    EXPECT_EQ(list[8 + 7], (recomp::gfx::command{0xE428416C, 0x00258140}));
}

} // namespace
} // namespace us_test
