/*
 * Runs the routines that keep four colour triples, one colour scale and a 256-entry 16-bit
 * palette, then checks the words and entries they leave in RAM. A setter stores a raw triple and
 * derives its scaled copy from the current scale; setting the scale derives all four scaled copies
 * again from the raw ones. The palette routines read a source palette and write the live one, so
 * the tests plant both pointers, the scale and any fog words before the call.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// The palettes start 0x400 bytes apart and 256 two-byte entries take 0x200, so filling one cannot
// spill into the other.
constexpr uint32_t source_palette = 0x80300000;
constexpr uint32_t live_palette = 0x80300400;

struct TripleSetter {
    us::routine_id set;
    us::routine_id set_rgba16;
};
// The position here is the triple's index in RAM, so the order matters: the fog colour is triple
// 2, whose scaled words the blend test writes directly.
const TripleSetter setters[4] = {
    {fn::set_colour_triple_0, fn::set_colour_triple_0_rgba16},
    {fn::set_colour_triple_1, fn::set_colour_triple_1_rgba16},
    {fn::set_fog_colour, fn::set_fog_colour_rgba16},
    {fn::set_colour_triple_3, fn::set_colour_triple_3_rgba16},
};

class StadiumColours : public GameTest {
protected:
    // Raw triples are packed as three 32-bit words: blue of triple 3 sits at offset 12 * 3 + 4 * 2
    // = 44.
    int32_t stored(uint32_t triple, uint32_t c) const {
        return static_cast<int32_t>(u32(ram::colour_triples + 12 * triple + 4 * c));
    }
    int32_t scaled(uint32_t triple, uint32_t c) const { return static_cast<int32_t>(u32(ram::scaled_triple_words[triple][c])); }
    void scale(int32_t r, int32_t g, int32_t b) { run(fn::set_colour_scale, r, g, b); }

    std::vector<uint16_t> palette() const {
        std::vector<uint16_t> out;
        for (uint32_t i = 0; i < 256; i++) {
            out.push_back(u16(live_palette + 2 * i));
        }
        return out;
    }
    void fill_source(uint16_t colour) {
        for (uint32_t i = 0; i < 256; i++) {
            // The XOR touches bits 1 to 8 (blue and the low part of green), so all 256 entries
            // differ while the alpha bit stays as given: from 0xFFFF, entry 1 becomes 0xFFFD.
            put_u16(source_palette + 2 * i, static_cast<uint16_t>(colour ^ (i << 1)));
        }
    }
};

TEST_F(StadiumColours, EachSetterStoresAndScalesItsTriple) {
    struct Case {
        int32_t scale, red, green, blue, want_red, want_green, want_blue;
    };
    // Scaling divides by 255 and truncates: 128 at scale 200 is 25600 / 255 = 100.39, so 100, and
    // 255 gives exactly 200. Dividing by 256 would give 199 there.
    const Case cases[] = {
        {255, 10, 128, 255, 10, 128, 255},
        {200, 255, 128, 0, 200, 100, 0},
        {0, 255, 255, 255, 0, 0, 0},
    };
    for (uint32_t t = 0; t < 4; t++) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "triple " << t << " scale " << c.scale);
            scale(c.scale, c.scale, c.scale);
            run(setters[t].set, c.red, c.green, c.blue);
            EXPECT_EQ(stored(t, 0), c.red);
            EXPECT_EQ(stored(t, 1), c.green);
            EXPECT_EQ(stored(t, 2), c.blue);
            EXPECT_EQ(scaled(t, 0), c.want_red);
            EXPECT_EQ(scaled(t, 1), c.want_green);
            EXPECT_EQ(scaled(t, 2), c.want_blue);
        }
        // Alpha is dropped and each channel is a 0-248 value.
        scale(255, 255, 255);
        run(setters[t].set_rgba16, 0xFFFF);
        EXPECT_EQ(stored(t, 0), 248);
        EXPECT_EQ(stored(t, 1), 248);
        EXPECT_EQ(stored(t, 2), 248);
        // 0x1047 splits into 5-bit fields 2, 1 and 3 plus alpha 1; times 8 they are 16, 8 and 24.
        run(setters[t].set_rgba16, 0x1047);
        EXPECT_EQ(stored(t, 0), 16);
        EXPECT_EQ(stored(t, 1), 8);
        EXPECT_EQ(stored(t, 2), 24);
    }
}

TEST_F(StadiumColours, ScaleZeroAndBackRestoresEveryScaledWord) {
    scale(255, 255, 255);
    for (uint32_t t = 0; t < 4; t++) {
        run(setters[t].set, 11 + t, 120 + t, 250 - t);
    }
    // A scale of 0 wipes the scaled words, so the colours can come back only from the raw triples,
    // which must survive: 250 - 3 = 247 is still stored.
    scale(0, 0, 0);
    for (uint32_t t = 0; t < 4; t++) {
        for (uint32_t c = 0; c < 3; c++) {
            EXPECT_EQ(scaled(t, c), 0);
        }
    }
    EXPECT_EQ(stored(3, 2), 247);
    scale(255, 255, 255);
    for (uint32_t t = 0; t < 4; t++) {
        EXPECT_EQ(scaled(t, 0), static_cast<int32_t>(11 + t));
        EXPECT_EQ(scaled(t, 1), static_cast<int32_t>(120 + t));
        EXPECT_EQ(scaled(t, 2), static_cast<int32_t>(250 - t));
    }
    EXPECT_EQ(u32(ram::colour_scale[1]), 255u);
}

TEST_F(StadiumColours, ScaleRgba16UnpacksAsTheSetters) {
    run(fn::set_colour_scale_rgba16, 0xFFFF);
    for (uint32_t c = 0; c < 3; c++) {
        EXPECT_EQ(u32(ram::colour_scale[c]), 248u);
    }
}

TEST_F(StadiumColours, ATripleSetterRescalesOnlyItsOwnTriple) {
    scale(255, 255, 255);
    run(fn::set_colour_triple_0, 255, 255, 255);
    // Writing the scale word directly skips the rescale that set_colour_scale does, so triple 0
    // keeps its old 255 while triple 1, set afterwards, comes out as 100.
    put_u32(ram::colour_scale[0], 100);
    run(fn::set_colour_triple_1, 255, 255, 255);
    EXPECT_EQ(scaled(1, 0), 100);
    EXPECT_EQ(scaled(0, 0), 255);
}

TEST_F(StadiumColours, PalettesDoNothingWithoutALivePalette) {
    // The source pointer is 0 too: reading it would end the test.
    only_live({fn::tint_stadium_palette, fn::fog_stadium_palette});
    run(fn::tint_stadium_palette);
    run(fn::fog_stadium_palette);
}

TEST_F(StadiumColours, TintAndUnblendedFogAgree) {
    put_u32(ram::panorama_palette_copy.addr, source_palette);
    put_u32(ram::panorama_palette.addr, live_palette);
    fill_source(0xFFFF);
    scale(255, 255, 255);
    run(fn::tint_stadium_palette);
    const std::vector<uint16_t> tinted = palette();
    // 255/256 is below 1, so each full channel drops a step.
    EXPECT_EQ(tinted[0], 0xF7BD);
    // Zeroes entries 0 and 1, so equality with the tinted palette needs the fog routine to write
    // them again.
    put_u32(live_palette, 0);
    put_u32(ram::fog_extent_1_negative.addr, 100);
    run(fn::fog_stadium_palette);
    EXPECT_EQ(palette(), tinted);
}

TEST_F(StadiumColours, FogBlendsHalfwayAtHalfTheExtent) {
    put_u32(ram::panorama_palette_copy.addr, source_palette);
    put_u32(ram::panorama_palette.addr, live_palette);
    put_u16(source_palette, 0xFFFF);
    put_u16(source_palette + 2, 0x0000);
    scale(255, 255, 255);
    // These must come after scale(), which would recompute the scaled words from the raw triple
    // and lose the planted fog colour.
    put_u32(ram::scaled_triple_words[2][0], 80);
    put_u32(ram::scaled_triple_words[2][1], 160);
    put_u32(ram::scaled_triple_words[2][2], 240);
    // The direction along the first axis only; the camera at 0, the positive extent 100.
    put_f32(ram::cameras.back[2], 1.0f);
    put_f32(ram::cameras.back[0], 0.0f);
    put_u32(ram::fog_extent_1_positive.addr, 100);
    put_u32(ram::fog_extent_1_negative.addr, 100);
    run(fn::fog_stadium_palette);
    // In 5 bits the fog is 10, 20, 30. Halfway from white that gives 20, 25, 30, and from black 5,
    // 10, 15; alpha is set even where the source entry had none.
    EXPECT_EQ(u16(live_palette), (20 << 11 | 25 << 6 | 30 << 1 | 1));
    EXPECT_EQ(u16(live_palette + 2), (5 << 11 | 10 << 6 | 15 << 1 | 1));
}

} // namespace
