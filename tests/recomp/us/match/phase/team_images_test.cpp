// The two team images: the description the HUD sets and moves, and the texture rectangles that
// draw each image scaled to its size and clipped to the 320 x 240 picture.
#include <gtest/gtest.h>

#include <cstdint>

#include "../props/props_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace props_test;

// Runs the image routines on a small block of game memory and checks what they leave there and in
// the display list. A test fills the block through describe() or the set-up routine, runs a
// drawing routine, and compares the list with the words drawn() builds. The block keeps an on
// byte, a position and two pointers for each image, but a single width and height for both.
// Drawing advances dl_head, so a test that draws again must first point it back at the list.
constexpr uint32_t enabled = 0x8026E0C0;
// Four bytes an image, x then y as signed halfwords: image 1 has its x at 0x8026E0C6 and its y at
// 0x8026E0C8, ending where the width begins.
constexpr uint32_t positions = 0x8026E0C2;
constexpr uint32_t width = 0x8026E0CA;
constexpr uint32_t height = 0x8026E0CC;
constexpr uint32_t first = 0x8026E0D0;
constexpr uint32_t second = 0x8026E0D8;
constexpr uint32_t list = 0x80730000;

class MatchTeamImages : public PropsTest {
protected:
    MatchTeamImages() { put_u32(ram::dl_head.addr, list); }
    void describe(uint32_t image, int16_t x, int16_t y, int16_t w, int16_t h) {
        // Describing an image also switches it on, so a test that wants it off must clear this
        // byte afterwards. The size is shared: describing image 1 changes it for image 0 too.
        put_u8(enabled + image, 1);
        put_u16(positions + 4 * image, static_cast<uint16_t>(x));
        put_u16(positions + 4 * image + 2, static_cast<uint16_t>(y));
        put_u16(width, static_cast<uint16_t>(w));
        put_u16(height, static_cast<uint16_t>(h));
        put_u32(first + 4 * image, 0x80400000 + 0x1000 * image);
        put_u32(second + 4 * image, 0x80500000 + 0x1000 * image);
    }
    // The commands of one drawn image: both segments (physical addresses), the texture load, the
    // rectangle (corners in 10.2 fixed point, shifted once more in high resolution), the texture
    // start and the steps.
    static words drawn(uint32_t image, uint32_t unit, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint32_t s,
                       uint32_t t, uint32_t dsdx, uint32_t dtdy) {
        // The end corner goes into the first word and the start corner into the second. At unit 4,
        // the corner (148, 82) becomes 592 and 328, giving 0xE4250148. The masks keep a negative t
        // or dtdy from spilling into the upper half.
        return {{0xDB06002C, 0x00500000 + 0x1000 * image},
                {0xDB060014, 0x00400000 + 0x1000 * image},
                {0xDE000000, us::match::ram::team_image_load_list},
                {0xE4000000 | (x1 * unit) << 12 | y1 * unit, (x0 * unit) << 12 | y0 * unit},
                {0xE1000000, s << 16 | (t & 0xFFFF)},
                {0xF1000000, dsdx << 16 | (dtdy & 0xFFFF)}};
    }
};

TEST_F(MatchTeamImages, TheSetUpReadsBothTeamsResourcesAndSwitchesTheDrawingOn) {
    // Each stub answers with its own base plus the team id it was given, so a stored 0x80500078
    // proves that the second routine was asked for team 120 (0x78).
    support::RoutineStub first_image{fn::get_team_first_image, [](uint8_t*, recomp_context* ctx) {
                                         recomp::write_result(ctx, 0x80400000u + static_cast<uint32_t>(ctx->r4));
                                     }};
    support::RoutineStub second_image{fn::get_team_second_image, [](uint8_t*, recomp_context* ctx) {
                                          recomp::write_result(ctx, 0x80500000u + static_cast<uint32_t>(ctx->r4));
                                      }};
    // The arguments are team, x and y for image 0, the same three for image 1, then the common
    // width and height.
    EXPECT_EQ(run(fn::store_team_resource_pair_entries, 7u, 16u, 20u, 120u, int32_t{-8}, 30u, 24u, 16u), 1u);
    EXPECT_EQ(u32(first), 0x80400007u);
    EXPECT_EQ(u32(second), 0x80500007u);
    EXPECT_EQ(u32(first + 4), 0x80400078u);
    EXPECT_EQ(u32(second + 4), 0x80500078u);
    EXPECT_EQ(s16(positions), 16);
    EXPECT_EQ(s16(positions + 2), 20);
    EXPECT_EQ(s16(positions + 4), -8);
    EXPECT_EQ(s16(positions + 6), 30);
    EXPECT_EQ(s16(width), 24);
    EXPECT_EQ(s16(height), 16);
    EXPECT_EQ(u8(enabled), 1);
    EXPECT_EQ(u8(enabled + 1), 1);
    EXPECT_EQ(u8(ram::team_images_on.addr), 1);

    // The setters move one image and switch it off; the clear switches the drawing off and keeps
    // the description.
    run(fn::store_byte_in_index_table, 1u, 0u);
    // 0xFFF0 must be read back as a signed halfword, -16, because images may start outside the
    // picture.
    run(fn::store_halfword_pair_by_index, 0u, 100u, 0xFFF0u);
    EXPECT_EQ(u8(enabled + 1), 0);
    EXPECT_EQ(s16(positions), 100);
    EXPECT_EQ(s16(positions + 2), -16);
    run(fn::clear_flag_byte_80087ac1);
    EXPECT_EQ(u8(ram::team_images_on.addr), 0);
    EXPECT_EQ(u8(enabled), 1);
}

TEST_F(MatchTeamImages, EachImageIsScaledAndClippedToThePicture) {
    struct Case {
        const char* what;
        int16_t x, y, w, h;
        uint8_t high;
        bool drawn;
        uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0, s = 0, t = 0, dsdx = 0, dtdy = 0;
    };
    // Texels per pixel: 48 / w across, 32 / h down; the texture starts at its last row (31) and
    // steps up by L = 1024 (512 in high resolution) texel units per pixel.
    const Case cases[] = {
        {"inside, actual size", 100, 50, 48, 32, 0, true, 100, 50, 148, 82, 0, 31 * 32, 1024, 0x10000 - 1024},
        {"past the right edge ends at 319", 300, 10, 48, 32, 0, true, 300, 10, 319, 42, 0, 992, 1024, 0x10000 - 1024},
        {"half size steps two texels a pixel", 10, 10, 24, 16, 0, true, 10, 10, 34, 26, 0, 992, 2048, 0x10000 - 2048},
        {"left of the picture starts at 0, s moved", -10, 20, 48, 32, 0, true, 0, 20, 38, 52, 10 * 32, 992, 1024,
         0x10000 - 1024},
        {"above the picture starts at 0, t moved up", 0, -4, 24, 16, 0, true, 0, 0, 24, 12, 0, (31 - 8) * 32, 2048,
         0x10000 - 2048},
        {"past the bottom edge ends at 239", 10, 220, 48, 32, 0, true, 10, 220, 58, 239, 0, 992, 1024, 0x10000 - 1024},
        {"high resolution: same description, finer units", 300, 10, 48, 32, 1, true, 300, 10, 319, 42, 0, 992, 512,
         0x10000 - 512},
        {"at x 319 nothing", 319, 10, 48, 32, 0, false},
        {"at y 239 nothing", 10, 239, 48, 32, 0, false},
        {"ending left of the picture nothing", -48, 10, 48, 32, 0, false},
        {"ending above the picture nothing", 10, -40, 48, 32, 0, false},
        {"no size nothing", 10, 10, 0, 32, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(us::game_state_addr + 0x12, c.high);
        describe(0, c.x, c.y, c.w, c.h);
        put_u32(ram::dl_head.addr, list);
        run(fn::draw_team_image, ram::dl_head.addr, 0u);
        if (!c.drawn) {
            // An unmoved head means that no command was added, so the zero defaults of such a row
            // are not compared.
            EXPECT_EQ(u32(ram::dl_head.addr), list);
            continue;
        }
        // The expected corners stay in 320 x 240 pixels for both resolutions; only the unit
        // doubles, which is why the step per unit halves.
        expect_list(list, drawn(0, c.high ? 8 : 4, c.x0, c.y0, c.x1, c.y1, c.s, c.t, c.dsdx, c.dtdy));
        EXPECT_EQ(u32(ram::dl_head.addr), list + 6 * 8);
    }
    put_u8(us::game_state_addr + 0x12, 0);
}

TEST_F(MatchTeamImages, AFrameDrawsTheEnabledImagesBetweenTheSetUpAndAPipeSync) {
    // The stub adds nothing to the list, so the expected commands can start at its first word.
    support::RoutineStub prologue{fn::emit_frame_setup_call};
    describe(0, 100, 50, 48, 32);
    describe(1, 200, 50, 48, 32);
    // Must follow describe(), which has just switched image 1 on.
    put_u8(enabled + 1, 0);
    run(fn::draw_team_images);
    EXPECT_EQ(prologue.call_count(), 1u);
    words expected = {{0xDE000000, us::match::ram::team_images_setup_list}};
    const words image = drawn(0, 4, 100, 50, 148, 82, 0, 992, 1024, 0x10000 - 1024);
    expected.insert(expected.end(), image.begin(), image.end());
    expected.push_back({0xE7000000, 0});
    expect_list(list, expected);
    // One set-up call, six image commands and one sync make eight commands, or 64 bytes.
    EXPECT_EQ(u32(ram::dl_head.addr), list + 8 * static_cast<uint32_t>(expected.size()));
}

TEST_F(MatchTeamImages, AnImageOtherThanTheTwoEndsTheProgram) {
    // Index 2 is the first past the two images; the setters must stop there, not write into the
    // neighbouring fields.
    EXPECT_FATAL(run(fn::store_halfword_pair_by_index, 2u, 1u, 1u), 1, "store_halfword_pair_by_index");
    EXPECT_FATAL(run(fn::store_byte_in_index_table, 2u, 1u), 1, "store_byte_in_index_table");
}

} // namespace
