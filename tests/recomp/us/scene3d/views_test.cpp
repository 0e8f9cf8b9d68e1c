/*
 * Checks the routines that store a view's rectangle, viewport and colour, and those that turn them
 * into display list commands for a given pass. Views points the list head at a buffer and replaces
 * the neighbouring emitters with stubs that leave numbered markers. The tests then compare memory,
 * or the list from the buffer's start to the head, with values worked out by hand.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "list_markers.hpp"
#include "support/display_list.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using recomp::gfx::command;
using List = std::vector<command>;

constexpr uint32_t list_buffer = 0x80310000;
constexpr uint32_t viewports = ram::viewports;
constexpr uint32_t high_resolution = us::game_state_addr + 0x12;

class OnlyViews : public us_test::GameTest {
protected:
    OnlyViews() { only_live({fn::set_viewport, fn::set_view_colour, fn::emit_view_setup, fn::emit_view_draw}); }
};

// The neighbours leave markers, so the order of the whole set-up shows.
class Views : public OnlyViews {
protected:
    // emitted() reads from list_buffer up to the head, so both must start at the same address.
    Views() { put_u32(ram::dl_head.addr, list_buffer); }
    List emitted() const { return support::read_display_list(rdram, list_buffer, u32(ram::dl_head.addr)); }
    // Marker 1 appears with 0 as its second word, while markers 2 and 3 carry the pass number.
    support::RoutineStub colour_image{fn::append_set_color_image_command, us_test::list_marker(1, false)};
    support::RoutineStub effects{fn::emit_effect_lists, us_test::list_marker(2)};
    support::RoutineStub draws{fn::emit_draw_lists, us_test::list_marker(3)};
};

TEST_F(Views, ViewportsKeepTheVerticalScaleOfTheWidth) {
    struct Case {
        // Viewport numbers are in quarter pixels, and a scale is half an extent, so x scale = 2 *
        // width and the centre = 2 * (x0 + x1). The y scale is three quarters of the x scale,
        // whatever the height: width 321 gives 642 and 481.5, cut to 481. The rectangle 10..170 by
        // 20..140 gives scales 320 and 240, centre 360 and 320.
        uint32_t view, x0, y0, x1, y1;
        uint16_t scale_x, scale_y, move_x, move_y;
    };
    for (const Case& c : {Case{0, 0, 0, 320, 240, 640, 480, 640, 480}, Case{1, 0, 0, 320, 120, 640, 480, 640, 240},
                          Case{0, 0, 0, 321, 240, 642, 481, 642, 480}, Case{1, 10, 20, 170, 140, 320, 240, 360, 320},
                          Case{0, 0, 0, 640, 480, 1280, 960, 1280, 960}}) {
        // The fill marks halfwords 2, 3, 6 and 7, which the routine must leave as they were.
        fill_rdram(viewports + 16 * c.view, 0x5A, 16);
        run(fn::set_viewport, c.view, c.x0, c.y0, c.x1, c.y1);
        const uint32_t rect = ram::view_rects + 16 * c.view;
        EXPECT_EQ(u32(rect), c.x0);
        EXPECT_EQ(u32(rect + 4), c.y0);
        EXPECT_EQ(u32(rect + 8), c.x1);
        EXPECT_EQ(u32(rect + 12), c.y1);
        const uint32_t vp = viewports + 16 * c.view;
        const uint16_t expected[8] = {c.scale_x, c.scale_y, 0x5A5A, 0x5A5A, c.move_x, c.move_y, 0x5A5A, 0x5A5A};
        for (uint32_t i = 0; i < 8; i++) {
            EXPECT_EQ(u16(vp + 2 * i), expected[i]) << c.x1 << "x" << c.y1 << " halfword " << i;
        }
    }
    run(fn::set_view_colour, 1, 10, 20, 30);
    // A colour takes three words, so view 1 starts at + 12 and its third component is at + 20.
    EXPECT_EQ(u32(ram::view_colours + 12), 10u);
    EXPECT_EQ(u32(ram::view_colours + 20), 30u);
}

TEST_F(Views, SetUpsFollowThePassAndTheSecondPassWord) {
    put_u32(ram::view_rects + 16, 10);
    put_u32(ram::view_rects + 20, 20);
    put_u32(ram::view_rects + 24, 170);
    put_u32(ram::view_rects + 28, 140);
    // Different values for the two norms show which projection a pass picked.
    put_u16(ram::fixed_projection_norm, 0x1234);
    put_u16(ram::frame_projection_norm, 0xABCD);
    // An index of 1 rather than 0 lets a frame-dependent offset show in the addresses.
    put_u32(ram::frame_buffer_index.addr, 1);
    // Scissor corners are also in quarter pixels: 10, 20, 170, 140 become 40, 80, 680, 560.
    const command scissor{0xED000000 | 40 << 12 | 80, 680 << 12 | 560};
    // 0xDA380007 loads the projection and 0xDA380005 multiplies another matrix onto it. The two
    // 0xDB06 commands set segments 14 and 7, since 0x38 and 0x1C are the segment number times
    // four.
    const auto frame_tail = [&](uint32_t pass) {
        return List{{0xDA380007, 0x000C43A0 + 64}, {0xDB0E0000, 0xABCD}, scissor, {0xDC080008, viewports + 16},
                    {0xDA380005, 0x000CEC68 + 128 + 64}, {0xEEEE0002, pass}, {0xDB060038, 0x00136178 + 128 + 64},
                    {0xDB06001C, 0x0012C650 + 128 + 64}};
    };
    // The second pass loads a fixed projection with its own norm and multiplies nothing onto it.
    const auto second_tail = List{{0xDA380007, 0x0013DE78}, {0xDB0E0000, 0x1234}, scissor, {0xDC080008, viewports + 16},
                                  {0xEEEE0002, 128}, {0xDB060038, 0x00136178 + 128 + 64}, {0xDB06001C, 0x0012C650 + 128 + 64}};
    struct Case {
        const char* what;
        bool draw, hires;
        uint32_t pass, pass_word;
        List expected;
    };
    const auto join = [](List a, const List& b, const List& c) {
        a.insert(a.end(), b.begin(), b.end());
        a.insert(a.end(), c.begin(), c.end());
        return a;
    };
    // The first command hands over the data address, the second loads the text; 0x7FF is the data
    // size of 2048 less one.
    const List ucode = {{0xE1000000, ram::frame_microcode_data}, {0xDD0007FF, ram::frame_microcode_text}};
    // A draw ends with the draw lists' marker, a set-up with a call to the list passed in. Pass
    // 128 emits nothing while its word is 0.
    const Case cases[] = {
        {"pass 0", true, false, 0, 0,
         join({{0xDE000000, ram::base_list}, {0xEEEE0001, 0}}, frame_tail(0), {{0xEEEE0003, 0}})},
        {"pass 0 high resolution", false, true, 0, 0,
         join({{0xDE000000, ram::hires_base_list}, {0xEEEE0001, 0}}, frame_tail(0), {{0xDE000000, 0x80250000}})},
        {"pass 32 high resolution", true, true, 32, 0,
         join({{0xDE000000, ram::later_base_list}, {0xEEEE0001, 0}}, frame_tail(32), {{0xEEEE0003, 32}})},
        {"pass 128, word 0", true, false, 128, 0, {}},
        {"pass 128 set-up, word 0", false, false, 128, 0, {}},
        {"pass 128, word 1", true, false, 128, 1,
         join({{0xDE000000, ram::later_base_list}, {0xEEEE0001, 0}}, second_tail, {{0xEEEE0003, 128}})},
        {"pass 128, word 3", true, true, 128, 3,
         join(join(ucode, {{0xDE000000, ram::hires_base_list}, {0xEEEE0001, 0}}, {}), second_tail,
              {{0xEEEE0003, 128}})},
        {"pass 128 set-up, word 3", false, false, 128, 3,
         join({{0xDE000000, ram::base_list}, {0xEEEE0001, 0}}, second_tail, {{0xDE000000, 0x80250000}})},
    };
    for (const Case& c : cases) {
        // Rewinding the head keeps the commands of earlier cases out of the comparison.
        put_u32(ram::dl_head.addr, list_buffer);
        put_u8(high_resolution, c.hires ? 1 : 0);
        put_u32(ram::pass_128_word.addr, c.pass_word);
        const uint32_t v0 = c.draw ? run(fn::emit_view_draw, 1, c.pass) : run(fn::emit_view_setup, 1, c.pass, 0x80250000);
        // The result is zero exactly when nothing was emitted.
        EXPECT_EQ(v0 != 0, !c.expected.empty()) << c.what;
        EXPECT_EQ(emitted(), c.expected) << c.what;
    }
}

} // namespace
