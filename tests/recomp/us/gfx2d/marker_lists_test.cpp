// The player marker's display list as a decoded listing, and the rotation of its palettes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/display_list.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us_test {
namespace {

// Checks the marker's display list and its palettes with two separate fixtures. MarkerLists fills
// one entry of each lookup table, has the builder write into a fixed buffer, and compares the
// result first as decoded text and then word by word. MarkerPalettes loads six palettes of sixteen
// distinct values in its constructor, so every test there starts from a known state. Rotation is
// judged mostly by undoing it: a step down followed by a step up must restore the earlier
// snapshot.
constexpr uint32_t buffer = 0x80400000;
constexpr uint32_t palettes = us::gfx2d::ram::marker_palettes, palette_sources = us::gfx2d::ram::marker_palette_sources;
constexpr uint32_t scene_number = us::scene3d::ram::scene_number.addr, frozen_byte = us::scene3d::ram::pause_flag.addr;

class MarkerLists : public GameTest {
protected:
    MarkerLists() {
        // Colour index 2 of each colour table: distinct bytes per table; textures and vertices
        // per index.
        const uint32_t tables[] = {us::gfx2d::ram::marker_colours, us::gfx2d::ram::marker_colours_dim,
                                   us::gfx2d::ram::marker_colours_alt, us::gfx2d::ram::marker_colours_alt_dim};
        // Colour entries are three bytes long, so index 2 begins at byte 6. Table t holds 0x10 *
        // (t + 1) plus the component; the third one gives 0x30, 0x31, 0x32, which appears in a
        // command as 0x30313200.
        for (uint32_t t = 0; t < 4; t++) {
            for (uint32_t c = 0; c < 3; c++) {
                put_u8(tables[t] + 3 * 2 + c, static_cast<uint8_t>(0x10 * (t + 1) + c));
            }
        }
        // These tables hold 4-byte addresses. The two values differ from each other and turn up
        // unchanged in the listing, which shows which table each command drew on.
        put_u32(us::gfx2d::ram::marker_quad_textures + 4 * 2, 0x80123400);
        put_u32(us::gfx2d::ram::marker_triangle_vertices + 4 * 2, 0x80125600);
    }

    std::vector<std::string> listing(uint8_t colour, uint32_t variant) {
        run(fn::build_marker_display_list, buffer, uint32_t{colour}, variant);
        // The list is 280 bytes long: 35 commands of 8 bytes, the same 70 words that words()
        // collects.
        return support::describe_display_list(rdram, buffer, buffer + 280, 0, 0);
    }
    std::vector<uint32_t> words(uint8_t colour, uint32_t variant) {
        run(fn::build_marker_display_list, buffer, uint32_t{colour}, variant);
        std::vector<uint32_t> w;
        for (uint32_t i = 0; i < 70; i++) {
            w.push_back(u32(buffer + 4 * i));
        }
        return w;
    }
};

TEST_F(MarkerLists, ListingOfVariantZero) {
    // Three lines come straight from the fixture's tables: the first primitive colour, the first
    // texture address and the last vertex address. The palette address 0x801A6810 is entry 2 of
    // the palettes, 64 bytes in.
    const std::vector<std::string> expected = {
        "pipe_sync",
        "w0=0xD7000002 w1=0x80008000",
        "set_other_mode_h 0x001201 0x00002000",
        "set_combine 0xFFFFFF 0xFFFDF2F9",
        "set_prim_color 0x10111200",
        "set_other_mode_h 0x001001 0x00000000",
        "set_texture_image format=0x4 texel_size=0x2 width=0x0 address=0x80123400",
        "set_tile 0x900000 0x07098260",
        "load_sync",
        "load_block 0x000000 0x073FF200",
        "pipe_sync",
        "set_tile 0x800800 0x00098260",
        "set_tile_size 0x000000 0x000FC0FC",
        "vertex count=0x4 end=0x4 address=0x80088D28",
        "w0=0x06000204 w1=0x00000406",
        "pipe_sync",
        "set_prim_color 0x000000FF",
        "set_other_mode_h 0x001001 0x00008000",
        "set_combine 0xFF97FF 0xFF2CFE7F",
        "set_texture_image format=0x0 texel_size=0x2 width=0x0 address=0x801A6810",
        "tile_sync",
        "set_tile 0x000100 0x07000000",
        "load_sync",
        "load_tlut 0x000000 0x0703C000",
        "pipe_sync",
        "set_texture_image format=0x2 texel_size=0x2 width=0x0 address=0x80205440",
        "set_tile 0x500000 0x07098260",
        "load_sync",
        "load_block 0x000000 0x073FF200",
        "pipe_sync",
        "set_tile 0x400800 0x00098260",
        "set_tile_size 0x000000 0x000FC0FC",
        "vertex count=0x3 end=0x3 address=0x80125600",
        "w0=0x05000204 w1=0x00000000",
        "end_display_list",
    };
    EXPECT_EQ(listing(0x02, 0), expected);
}

TEST_F(MarkerLists, VariantsAndAlternativeColours) {
    // Only the words that the colour byte and the variant choose differ: command 4's colour,
    // command 16's alpha and, with bit 7, the palette four places further.
    const struct {
        // Bit 7 of the colour byte picks the alternative pair of tables, and a non-zero variant
        // picks the dim one of the pair with alpha 160 instead of 255. So 0xC2 with variant 1
        // reads the fourth table and gives 0x40414200.
        uint8_t colour;
        uint32_t variant, rgb, alpha, palette;
    } cases[] = {
        {0x02, 0, 0x10111200, 255, palettes + 64},
        {0x42, 7, 0x20212200, 160, palettes + 64}, // bit 6 is not read here
        {0x82, 0, 0x30313200, 255, palettes + 64 + 128},
        {0xC2, 1, 0x40414200, 160, palettes + 64 + 128},
    };
    const std::vector<uint32_t> base = words(0x02, 0);
    for (const auto& k : cases) {
        std::vector<uint32_t> expected = base;
        // A command is two words, so its second word sits at 2 * n + 1. Starting from a full copy
        // of the base list means a change in any other word fails too.
        expected[2 * 4 + 1] = k.rgb;
        expected[2 * 16 + 1] = k.alpha;
        expected[2 * 19 + 1] = k.palette;
        EXPECT_EQ(words(k.colour, k.variant), expected) << std::hex << int{k.colour} << " " << k.variant;
    }
}

class MarkerPalettes : public GameTest {
protected:
    using Palettes = std::array<std::array<uint16_t, 16>, 6>;

    MarkerPalettes() {
        for (uint32_t p = 0; p < 6; p++) {
            // Sources lie in reverse order and 0x40 apart, although a palette fills only 0x20
            // bytes. A loader that ignored the pointer table and copied straight through would put
            // palette 5 where palette 0 belongs.
            const uint32_t source = 0x80300000 + 0x40 * (5 - p);
            put_u32(palette_sources + 4 * p, source);
            for (uint32_t k = 0; k < 16; k++) {
                // Every entry gets its own non-zero value, 0x001 for the first and 0x510 for the
                // last, so a misplaced colour can be told from any other.
                put_u16(source + 2 * k, static_cast<uint16_t>(0x100 * p + k + 1));
            }
        }
        run(fn::load_marker_palettes);
    }
    // Returns a copy, so a snapshot stays as it was while later runs change the palettes in
    // memory.
    Palettes read() const {
        Palettes out{};
        for (uint32_t p = 0; p < 6; p++) {
            for (uint32_t k = 0; k < 16; k++) {
                out[p][k] = u16(palettes + 32 * p + 2 * k);
            }
        }
        return out;
    }
};

TEST_F(MarkerPalettes, LoadAndRotate) {
    const Palettes loaded = read();
    EXPECT_EQ(loaded[0][0], 0x001);
    EXPECT_EQ(loaded[5][15], 0x510);

    // One step down: entry k takes k + 1, entry 15 takes the old entry 3; 0-2 stay.
    run(fn::rotate_marker_palettes_down);
    Palettes down = read();
    for (uint32_t p = 0; p < 6; p++) {
        for (uint32_t k = 0; k < 16; k++) {
            // Entry 14 takes the old 15, entry 15 the old 3, and entry 2 stays itself.
            const uint32_t from = k < 3 ? k : k == 15 ? 3 : k + 1;
            EXPECT_EQ(down[p][k], loaded[p][from]) << p << " " << k;
        }
    }
    run(fn::rotate_marker_palettes_up);
    EXPECT_EQ(read(), loaded);

    for (const auto routine : {fn::rotate_marker_palettes_down, fn::rotate_marker_palettes_up}) {
        // Entries 3 to 15 make a ring of 13, so 13 steps in one direction bring the loaded state
        // back.
        for (int step = 1; step <= 13; step++) {
            run(routine);
            const Palettes now = read();
            for (uint32_t p = 0; p < 6; p++) {
                for (uint32_t k = 0; k < 3; k++) {
                    EXPECT_EQ(now[p][k], loaded[p][k]);
                }
            }
            if (step < 13) {
                // As the values all differ, no earlier step may match the loaded palettes; a
                // shorter ring would be caught here.
                EXPECT_NE(now, loaded) << step;
            }
        }
        EXPECT_EQ(read(), loaded);
    }
}

TEST_F(MarkerPalettes, CycleHoldsStillOnlyInMatchPlayWithTheByteSet) {
    const struct {
        uint8_t scene, byte;
        bool rotates;
    } cases[] = {{4, 1, false}, {4, 0, true}, {5, 1, true}, {0, 0, true}};
    for (const auto& k : cases) {
        put_u8(scene_number, k.scene);
        put_u8(frozen_byte, k.byte);
        // Palettes carry over from case to case, so each case needs its own snapshot.
        const Palettes before = read();
        run(fn::cycle_marker_palettes);
        if (k.rotates) {
            // The cycle is expected to move one step down. If it had stood still, this step up
            // would leave the palettes changed and the comparison would fail.
            run(fn::rotate_marker_palettes_up);
        }
        EXPECT_EQ(read(), before) << int{k.scene} << " " << int{k.byte};
    }
}

} // namespace
} // namespace us_test
