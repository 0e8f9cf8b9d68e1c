/*
 * Runs the panorama backdrop routine on a memory image and compares the commands it appends with a
 * listing worked out here from the same inputs. The fixture writes a scene that draws, sixteen
 * tile pointers and a made-up map. draw() queues two angles, rewinds the list head, runs the
 * routine and reads back everything up to the new head, while reference() builds the expected
 * commands from the folded scroll, the row count and the map. Separate tests cover the fold, the
 * row count, the conditions that draw nothing, the solid fills, the placement limit and the tile
 * loader.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/display_list.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t list_at = 0x80200000;
constexpr uint32_t palette = us::expansion::fn::queue_mode_files_a.addr.vram;
constexpr uint32_t fill_record = 0x80420000;
constexpr double texels_per_radian = 512.0 / 6.283185307179586;

using commands = std::vector<std::pair<uint32_t, uint32_t>>;

uint32_t tile_address(uint32_t i) { return 0x80400000 + 0x800 * i; }

// A match scene with a panorama loaded; atan2_by_table answers with the queued angles (heading,
// then pitch).
class Panorama : public us_test::GameTest {
protected:
    Panorama() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        put_u32(us::game_state_addr + 0x24, 0x1);
        put_u8(ram::scene_number.addr, 3);
        put_u32(ram::dl_head.addr, list_at);
        for (uint32_t i = 0; i < 16; i++) {
            put_u32(ram::panorama_tiles + 4 * i, tile_address(i));
        }
        put_u32(ram::panorama_palette.addr, palette);
        put_f64(ram::panorama_texels_per_radian.addr, texels_per_radian);
        put_f64(ram::panorama_row_offset.addr, 1.0);
        put_f64(ram::panorama_pitch_offset.addr, 288.0);
        for (uint32_t row = 0; row < 24; row++) {
            for (uint32_t col = 0; col < 14; col++) {
                put_u8(ram::panorama_tile_map + 14 * row + col, map_byte(row, col));
            }
        }
    }
    // The low four bits pick one of the sixteen tiles and 0x80 is set on every third row. Row 3,
    // column 2 gives (15 + 6) % 16 = 5, so the byte is 0x85.
    static uint8_t map_byte(uint32_t row, uint32_t col) {
        return static_cast<uint8_t>((row * 5 + col * 3) % 16 | (row % 3 == 0 ? 0x80 : 0));
    }
    void back_vector(float x, float y, float z) {
        put_f32(ram::cameras.back[0], x);
        put_f32(ram::cameras.back[1], y);
        put_f32(ram::cameras.back[2], z);
    }
    // Assigning the queue anew drops angles left over from a run that drew nothing, and rewinding
    // the head makes each listing start at list_at.
    commands draw(float heading, float pitch) {
        angles = {heading, pitch};
        put_u32(ram::dl_head.addr, list_at);
        run(fn::draw_panorama_backdrop);
        commands out;
        for (const auto& c : support::read_display_list(rdram, list_at, u32(ram::dl_head.addr))) {
            out.emplace_back(c.w0, c.w1);
        }
        return out;
    }

    // Packs a corner with two fraction bits per coordinate, x above y. High resolution shifts one
    // bit further, which doubles both, so x = 64 lands on pixel 128.
    static uint32_t rect(uint32_t x, uint32_t y, bool high) {
        return high ? ((x << 15) & 0xFF8000) | ((y << 3) & 0xFF8) : ((x << 14) & 0xFFC000) | ((y << 2) & 0xFFC);
    }
    // The listing a reference placement of the folded scroll gives.
    static commands reference(int32_t x, int32_t y, int32_t rows, bool high, const std::vector<uint8_t>& map) {
        // x and y come in already folded, x within 0..511 and y within 0..543. The furthest cell
        // read is then column 511 / 64 + 5 = 12 and row 543 / 32 + 7 = 23, still inside the 14 by
        // 24 map.
        commands out = {{0xE3000A01, 0x00200000}, {0xE3000C00, 0}, {0xE3001001, 0x00008000}, {0xFD100000, palette},
                        {0xE8000000, 0},          {0xF5000100, 0x07000000}, {0xE6000000, 0}, {0xF0000000, 0x073FC000},
                        {0xE7000000, 0}};
        for (uint32_t tile = 0; tile < 16; tile++) {
            out.insert(out.end(), {{0xFD500000, tile_address(tile)}, {0xF5500000, 0x07054160}, {0xE6000000, 0},
                                   {0xF3000000, 0x073FF100}, {0xE7000000, 0}, {0xF5481000, 0x00054160},
                                   {0xF2000000, 0x000FC07C}});
            uint32_t placed = 0;
            for (int32_t k = 0; k < rows; k++) {
                for (int32_t j = 0; j < 6; j++) {
                    const uint8_t b = map[static_cast<size_t>(14 * (y / 32 + k) + x / 64 + j)];
                    // The count rises before the visibility test below, so matching cells that are
                    // off the screen also use up the 39 places.
                    if ((b & 15) != tile || ++placed > 39) {
                        continue;
                    }
                    const int32_t px = -(x % 64) + 64 * j;
                    const int32_t py = -(y % 32) + 32 * k;
                    if (px >= 319 || py >= 239 || px <= -65 || py <= -33) {
                        continue;
                    }
                    // A cell cut by the left or top edge starts that many texels in: x = 88 puts
                    // its first column at px = -24, so s begins at 24. The 0x80 bit moves s a
                    // further 64, and t has a constant 32 added.
                    const uint32_t s = static_cast<uint32_t>(px < 0 ? -px : 0) + ((b & 0x80) != 0 ? 64 : 0);
                    const uint32_t t = static_cast<uint32_t>(py < 0 ? -py : 0) + 32;
                    const auto left = static_cast<uint32_t>(std::max(px, 0));
                    const auto top = static_cast<uint32_t>(std::max(py, 0));
                    const auto right = static_cast<uint32_t>(px >= 256 ? 319 : px + 64);
                    const auto bottom = static_cast<uint32_t>(py >= 208 ? 239 : py + 32);
                    // s and t carry five fraction bits. The texture steps halve in high resolution
                    // because the rectangle spans twice as many pixels each way over the same
                    // texels.
                    out.insert(out.end(), {{0xE4000000 | rect(right, bottom, high), rect(left, top, high)},
                                           {0xE1000000, (s << 21) | ((t << 5) & 0xFFFF)},
                                           {0xF1000000, high ? 0x08000200u : 0x10000400u}});
                }
            }
        }
        return out;
    }
    std::vector<uint8_t> map() const { return bytes(ram::panorama_tile_map, 14 * 24); }

    std::deque<float> angles;
    support::RoutineStub atan2{fn::atan2_by_table, [this](uint8_t*, recomp_context* c) {
                                   c->f0.fl = angles.front();
                                   angles.pop_front();
                               }};
};

TEST_F(Panorama, TheScrollFoldsIntoTheMap) {
    put_f64(ram::panorama_texels_per_radian.addr, 1.0);
    struct Case {
        float heading;
        double pitch_offset;
        int32_t x, y;
    };
    // Fractions are cut towards zero, so -1.5 becomes -1 and wraps to 511. y does not wrap by 512:
    // below 0 it becomes its remainder plus 32 (-1 gives 31), above 512 its remainder plus 512
    // (600 gives 24 + 512 = 536), and 512 itself stays.
    for (const Case c : {Case{-1.5f, -1.0, 511, 31}, Case{0.5f, -32.0, 0, 32}, Case{600.0f, 512.0, 88, 512},
                         Case{-1024.0f, 600.0, 0, 536}, Case{513.0f, 0.0, 1, 0}}) {
        put_f64(ram::panorama_pitch_offset.addr, c.pitch_offset);
        draw(c.heading, 0.0f);
        EXPECT_EQ(static_cast<int32_t>(u32(ram::panorama_fold_x.addr)), c.x) << c.heading;
        EXPECT_EQ(static_cast<int32_t>(u32(ram::panorama_fold_y.addr)), c.y) << c.pitch_offset;
    }
}

TEST_F(Panorama, PlacementsAndRectanglesMatchAReferenceInBothResolutions) {
    std::mt19937 random(41);
    std::uniform_real_distribution<float> heading(-3.14159f, 3.14159f);
    std::uniform_real_distribution<float> pitch(-0.6f, 0.6f);
    for (const bool high : {false, true}) {
        put_u8(us::game_state_addr + 0x12, high ? 1 : 0);
        for (int trial = 0; trial < 40; trial++) {
            const float h = heading(random);
            const float v = trial == 0 ? 3.2f : pitch(random); // past pi: one turn less
            const commands got = draw(h, v);
            const float folded_pitch = v >= 3.1415927f ? v - 6.2831855f : v;
            // The stored scroll keeps its sign and is not folded; only the value used for
            // placement is.
            const int32_t sx = static_cast<int32_t>(static_cast<double>(h) * texels_per_radian);
            int32_t y = static_cast<int32_t>(288.0 + static_cast<double>(folded_pitch) * texels_per_radian);
            // Pitches within 0.6 move y by less than 49 from 288, and 3.2 folds to about -3.083,
            // which gives 36. No trial here leaves 0..512, so the folding of y rests on
            // TheScrollFoldsIntoTheMap.
            y = y < 0 ? y % 32 + 32 : y > 512 ? y % 32 + 512 : y;
            // A negative scroll has a negative remainder in C++, so 512 is added before the second
            // %.
            const int32_t x = (sx % 512 + 512) % 512;
            EXPECT_EQ(u32(ram::panorama_scroll_x.addr), static_cast<uint32_t>(sx));
            EXPECT_EQ(got, reference(x, y, 8, high, map())) << "heading " << h << " pitch " << v;
        }
    }
}

TEST_F(Panorama, TheRowCountFollowsTheCameraHeightAndTheForcingSettings) {
    put_f64(ram::panorama_texels_per_radian.addr, 1.0);
    struct Case {
        float by;
        int32_t rows; // drawn; 0 = nothing, not even the header
    };
    // The counts fit 25 * (offset - by) rounded up, with nothing drawn at 0 or below and a cap of
    // 8: 0.9375 gives 1.5625 and so 2 rows, 0.75 gives 6.25 and so 7, and 0.5 gives 12.5, capped
    // at 8.
    for (const Case c : {Case{1.0f, 0}, Case{1.25f, 0}, Case{0.9375f, 2}, Case{0.875f, 4}, Case{0.75f, 7}, Case{0.5f, 8}}) {
        back_vector(0.0f, c.by, 0.0f);
        const commands got = draw(3.0f, 0.0f);
        // reference() with zero rows would still list the header and the tile loads, so the empty
        // case is spelled out.
        EXPECT_EQ(got, c.rows == 0 ? commands{} : reference(3, 288, c.rows, false, map())) << c.by;
    }
    // 20 rows are at most 8.
    put_f64(ram::panorama_row_offset.addr, 0.8);
    back_vector(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(draw(3.0f, 0.0f), reference(3, 288, 8, false, map()));
    // Settings that force eight rows even with the camera above the offset.
    back_vector(0.0f, 5.0f, 0.0f);
    const std::vector<std::pair<uint32_t, uint8_t>> forcing = {{ram::match_mode.addr, 9},
                                                               {ram::pause_flag.addr, 1},
                                                               {ram::match_scene_mode.addr, 2},
                                                               {ram::match_venue.addr, 255}};
    for (const auto& [address, value] : forcing) {
        put_u8(address, value);
        EXPECT_EQ(draw(3.0f, 0.0f), reference(3, 288, 8, false, map())) << std::hex << address;
        // Back to 0, so that the next setting has to force the rows by itself.
        put_u8(address, 0);
    }
    put_u8(ram::scene_number.addr, 18);
    EXPECT_EQ(draw(3.0f, 0.0f), reference(3, 288, 8, false, map()));
}

TEST_F(Panorama, OtherScenesAndAnEmptyPanoramaDrawNothing) {
    back_vector(0.0f, 0.0f, 0.0f);
    for (const uint8_t scene : {2, 6, 7, 8, 19, 21}) {
        put_u8(ram::scene_number.addr, scene);
        EXPECT_EQ(draw(0.0f, 0.0f), commands{}) << int{scene};
    }
    put_u8(ram::scene_number.addr, 5);
    put_u32(us::game_state_addr + 0x24, 0x2);
    EXPECT_EQ(draw(0.0f, 0.0f), commands{}) << "match overlays not loaded";
    // With this word restored, the zero first tile pointer is the only cause left for the next
    // empty list.
    put_u32(us::game_state_addr + 0x24, 0x1);
    put_u32(ram::panorama_tiles, 0);
    EXPECT_EQ(draw(0.0f, 0.0f), commands{});
}

TEST_F(Panorama, FillsAAndB) {
    put_u8(ram::scene_number.addr, 21);
    put_u8(ram::match_mode.addr, 5);
    const uint32_t rect_words[] = {10, 20, 300, 200};
    for (uint32_t i = 0; i < 4; i++) {
        put_u32(ram::view_rects + 4 * i, rect_words[i]);
    }
    // Only the low byte of each colour word counts, so these become 0x34, 0x56 and 0x78.
    put_u32(ram::view_colours, 0x1234);
    put_u32(ram::view_colours + 4, 0x56);
    put_u32(ram::view_colours + 8, 0xFF78);
    run(fn::draw_panorama_backdrop);
    commands a;
    for (const auto& c : support::read_display_list(rdram, list_at, u32(ram::dl_head.addr))) {
        a.emplace_back(c.w0, c.w1);
    }
    // The last command packs the far corner first: 300 << 14 | 200 << 2 is 0x4B0320, and the near
    // corner (10, 20) gives 0x28050.
    EXPECT_EQ(a, (commands{{0xE3000A01, 0},
                           {0xE200001C, 0x0F0A4000},
                           {0xFCFFFFFF, 0xFFFDF6FB},
                           {0xE7000000, 0},
                           {0xFA000000, 0x345678FF},
                           {0xF64B0320, 0x00028050}}));

    put_u8(ram::match_mode.addr, 0);
    put_u32(ram::texture_slot_table, fill_record);
    put_u16(fill_record + 0x1E, 0xABCD);
    back_vector(0.0f, 0.0f, 0.0f);
    // The 16-bit colour is repeated to fill a 32-bit word. The rectangle runs from (0, 140) to
    // (318, 238).
    const commands fill_b = {{0xE7000000, 0},          {0xE3000A01, 0x00300000}, {0xE7000000, 0},
                             {0xF7000000, 0xABCDABCD}, {0xF64F83B8, 0x00000230}, {0xE7000000, 0}};
    for (const uint8_t scene : {4, 12, 5}) {
        put_u8(ram::scene_number.addr, scene);
        commands expected = reference(0, 288, 8, false, map());
        if (scene != 5) {
            expected.insert(expected.end(), fill_b.begin(), fill_b.end());
        }
        EXPECT_EQ(draw(0.0f, 0.0f), expected) << int{scene};
    }
}

TEST_F(Panorama, AFullPlacementListDropsFurtherPlacements) {
    // Every cell names tile 3, so 6 * 8 = 48 cells compete for 39 places: six full rows and three
    // cells of the seventh get in.
    fill_rdram(ram::panorama_tile_map, 3, 14 * 24);
    back_vector(0.0f, 0.0f, 0.0f);
    const commands got = draw(0.0f, 0.0f);
    EXPECT_EQ(got, reference(0, 288, 8, false, map()));
    for (uint32_t i = 0; i < 16; i++) {
        const uint32_t start = ram::panorama_placements + 320 * i;
        // Entries take 8 bytes, so 320 bytes hold 39 placements and an end marker. The stored head
        // points at the marker, which for the fifteen unused tiles is the start of their list.
        EXPECT_EQ(u32(ram::panorama_placement_heads + 4 * i), start + (i == 3 ? 39 * 8 : 0)) << i;
        EXPECT_NE(u32(start + 4 + (i == 3 ? 39 * 8 : 0)) & 0x100, 0u) << "list " << i << " ends";
    }
}

TEST_F(Panorama, LoadingFillsTheBuffersOnceAndReloadsIntoThem) {
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t i = 0; i < 16; i++) {
            put_u16(ram::panorama_tile_images + 32 * s + 2 * i, static_cast<uint16_t>(100 * s + i));
        }
    }
    put_u16(ram::panorama_palette_images + 2 * 4, 777);
    put_u16(ram::panorama_palette_images + 2 * 5, 778);
    // A choice is a pair of bytes, palette index first and tile set second. The explicit length
    // keeps the zero byte of the second pair, which would otherwise end the string.
    put_bytes(ram::panorama_choices + 2 * 7, std::string("\x04\x01", 2));
    put_bytes(ram::panorama_choices + 2 * 8, std::string("\x05\x00", 2));
    put_u32(ram::engine_heap_base.addr, ram::bump_heap_base);
    put_u32(ram::engine_heap_size.addr, ram::bump_heap_bytes);
    put_u32(ram::engine_heap_top.addr, 0x80380000);
    // The stub fills the destination with the low byte of the image number, so the bytes found
    // later tell which image was loaded there.
    support::RoutineStub load(fn::load_image, [this](uint8_t*, recomp_context* c) {
        fill_rdram(static_cast<uint32_t>(c->r5), static_cast<uint8_t>(c->r4), 512);
        c->r2 = c->r5;
    });
    run(fn::reset_effect_table);
    EXPECT_EQ(u32(ram::panorama_scroll_y.addr), 288u);
    EXPECT_EQ(u32(ram::panorama_tiles), 0u);
    for (const auto& [n, set, image] : {std::tuple{7u, 1u, 777u}, std::tuple{8u, 0u, 778u}}) {
        const size_t before = load.call_count();
        run(fn::load_panorama_tiles, n);
        ASSERT_EQ(load.call_count() - before, 17u);
        for (uint32_t i = 0; i < 16; i++) {
            EXPECT_EQ(load.calls()[before + i].arg(0), 100 * set + i);
            EXPECT_EQ(load.calls()[before + i].arg(1), 0x80380000 + 2048 * i) << "the same buffers on each load";
        }
        EXPECT_EQ(load.calls()[before + 16].arg(0), image);
        EXPECT_EQ(u32(ram::panorama_palette.addr), 0x80380000u + 2048 * 16);
        EXPECT_EQ(bytes(u32(ram::panorama_palette_copy.addr), 512), bytes(u32(ram::panorama_palette.addr), 512));
        // 777 leaves 9 in a byte and 778 leaves 10, so the second pass shows that the copy is
        // refreshed on a reload.
        EXPECT_EQ(u8(u32(ram::panorama_palette_copy.addr)), static_cast<uint8_t>(image));
    }
    run(fn::raise_shared_flag_word);
    EXPECT_EQ(u32(ram::corner_camera_set.addr), 1u);
    run(fn::clear_shared_flag_word);
    EXPECT_EQ(u32(ram::corner_camera_set.addr), 0u);
}

} // namespace
