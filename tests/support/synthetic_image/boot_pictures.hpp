#pragma once
// The boot's pictures: the frames' microcodes and lists, and the opening splash's three images
// (backdrop, first, second) with their texels, palettes, rectangles and render list, in the
// splash section's data (section 13). The splash scene's routines draw them; the boot's tests
// probe the screen for their colours.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "librecomp/display_list.hpp"
#include "support/gbi_families.hpp"
#include "support/rom_builder.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/sections.hpp"

namespace synthetic_image::boot_pictures {

// The splash's three images are 32 x 32 texels of 8-bit palette indices at their places on the
// 320 x 240 screen, each index filling a block of 4 texels by 8 rows: a block a texture word wide,
// so texels read from the wrong word or row of texture memory show another block's colour. The
// splash's render list draws texel times the environment colour, alpha one, without blending, so
// each block shows its palette colour scaled by that colour whatever the fade.
struct SplashImage {
    const uint32_t (&tables)[3]; // textures, palette, rectangles
    uint32_t texels;             // in the overlay's data, as the image's texture record says
    uint32_t x;
};
inline constexpr uint32_t splash_y = 100;
inline constexpr uint32_t splash_side = 32;
inline constexpr uint32_t block_w = 4, block_h = 8;
// One copy in each file (not an inline variable): the images refer to the address header's table
// constants, which each file has its own of.
constexpr SplashImage splash_images[] = {
    {us::kernel::ram::splash_backdrop_tables, 0x801B1000, 0},
    {us::kernel::ram::splash_image_1_tables, 0x801B1800, 100},
    {us::kernel::ram::splash_image_2_tables, 0x801B2000, 200},
};
inline constexpr uint32_t splash_environment = 0xFFC080FF;
inline uint8_t palette_index(size_t image, uint32_t u, uint32_t t) {
    constexpr uint32_t blocks = (splash_side / block_w) * (splash_side / block_h);
    return static_cast<uint8_t>(1 + blocks * image + (t / block_h) * (splash_side / block_w) + u / block_w);
}
// RGBA 5551 of palette entry n, neighbours far apart in every channel.
inline uint16_t palette_colour(uint32_t n) {
    return static_cast<uint16_t>(((n * 5 + 3) & 31) << 11 | ((n * 11 + 7) & 31) << 6 | ((n * 17 + 13) & 31) << 1 | 1);
}

// Other-mode high word: one cycle, RGBA16 palettes, point sampling, filtered (not converted)
// texels, no dithering.
inline constexpr uint32_t splash_mode_h = 2u << 14 | 6u << 9 | 3u << 6 | 3u << 4;
inline const recomp::gfx::command splash_render_commands[] = {
    recomp::gfx::pipe_sync(),
    recomp::gfx::set_other_mode_h(0, 24, splash_mode_h),
    recomp::gfx::set_other_mode_l(0, 32, support::gbi::opaque_surface),
    recomp::gfx::raw(0xFB000000, splash_environment),
    support::gbi::combine(support::gbi::cc::texel0, support::gbi::cc::zero_ab, support::gbi::cc::environment,
                          support::gbi::cc::zero_d, support::gbi::cc::alpha_zero, support::gbi::cc::alpha_zero,
                          support::gbi::cc::alpha_zero, support::gbi::cc::alpha_one),
    recomp::gfx::end_display_list(),
};

// The frames' microcodes and lists, and the splash's images with their texels and palettes.
inline void put_picture_data(support::RomBuilder& rom) {
    put_frame_data(rom);
    const us::section_row& splash = us::section(13);
    const auto in_splash = [&](uint32_t vram) { return splash.rom_start + (vram - splash.vram); };
    for (size_t image = 0; image < std::size(splash_images); image++) {
        const SplashImage& s = splash_images[image];
        rom.put_u32(in_splash(s.tables[0]), splash_side << 16 | splash_side);
        rom.put_u32(in_splash(s.tables[0]) + 8, s.texels);
        // The image's only rectangle, its last, with a texture; at (x, y) from texel (0, 0).
        rom.put_u32(in_splash(s.tables[2]), 0x90u << 24 | splash_side << 16 | splash_side << 8);
        rom.put_u32(in_splash(s.tables[2]) + 4, s.x << 16 | splash_y);
        std::vector<uint8_t> texels(splash_side * splash_side);
        for (uint32_t t = 0; t < splash_side; t++) {
            for (uint32_t u = 0; u < splash_side; u++) {
                texels[t * splash_side + u] = palette_index(image, u, t);
                const uint32_t c = palette_colour(palette_index(image, u, t));
                rom.put(in_splash(s.tables[1]) + 2 * palette_index(image, u, t),
                        {static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
            }
        }
        rom.put(in_splash(s.texels), texels);
    }
    for (size_t i = 0; i < std::size(splash_render_commands); i++) {
        rom.put_u32(in_splash(us::kernel::ram::splash_render_list) + 8 * static_cast<uint32_t>(i),
                    splash_render_commands[i].w0);
        rom.put_u32(in_splash(us::kernel::ram::splash_render_list) + 8 * static_cast<uint32_t>(i) + 4,
                    splash_render_commands[i].w1);
    }
}

} // namespace synthetic_image::boot_pictures
