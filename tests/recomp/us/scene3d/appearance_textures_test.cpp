/*
 * Checks how player textures and palettes are put together, from single texel copies up to the
 * routine that builds a whole appearance. The copy and block tests run a game routine on random
 * images and compare the bytes with a plain host version of the same operation. The builder tests
 * answer image loads, heap requests and attribute lookups from stubs, then look at the cache keys,
 * addresses and recorded calls. The texture cache in emulated memory is shared by successive
 * builds within a test, so a test clears it when it needs a fresh build.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// A host copy of a 4-bit image: two texels a byte, the left one high; y counts from the bottom.
struct Image {
    int w, h;
    std::vector<uint8_t> bytes;

    // w and h are declared before bytes and so are set before its size is computed from them. The
    // generator is passed by reference, so images made one after another get different texels.
    Image(int width, int height, std::mt19937& rng) : w(width), h(height), bytes(static_cast<size_t>(w * h / 2)) {
        for (uint8_t& b : bytes) {
            b = static_cast<uint8_t>(rng());
        }
    }
    // For a 64x64 image, (0, 0) lies in row 63 of memory, at byte 63 * 32 = 2016.
    size_t byte_of(int x, int y) const { return static_cast<size_t>((h - 1 - y) * (w / 2) + x / 2); }
    uint8_t texel(int x, int y) const {
        const uint8_t b = bytes[byte_of(x, y)];
        return (x % 2 == 0) ? b >> 4 : b & 0xF;
    }
    // Leaves the other texel of the byte as it was. v must be below 16: at odd x a larger value
    // would spill into the left texel.
    void set_texel(int x, int y, uint8_t v) {
        uint8_t& b = bytes[byte_of(x, y)];
        b = (x % 2 == 0) ? static_cast<uint8_t>((b & 0x0F) | (v << 4)) : static_cast<uint8_t>((b & 0xF0) | v);
    }
};

// Texel by texel, as the rectangle is described.
void copy_reference(const Image& from, int sx, int sy, Image& to, int dx, int dy, int w, int h) {
    // There are no bounds checks here; the caller keeps both rectangles inside their images.
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            to.set_texel(dx + x, dy + y, from.texel(sx + x, sy + y));
        }
    }
}

// The three areas are 64 KiB apart, while the largest image here, 128x96, takes 6144 bytes.
constexpr uint32_t source_at = 0x80300000;
constexpr uint32_t dest_at = 0x80310000;
constexpr uint32_t list_at = 0x80320000;

class Texels : public us_test::GameTest {
protected:
    Texels() {
        only_live({fn::copy_texel_rectangle, fn::copy_palette_run, fn::copy_listed_rectangles,
                   fn::copy_listed_palette_runs, fn::overlay_palette_row, fn::extract_texture_block,
                   fn::find_texture_cache_entry, fn::clear_texture_cache, fn::store_texture_cache_entry,
                   fn::lookup_texture_cache_entry});
    }
    void put_image(uint32_t at, const Image& image) {
        put_bytes(at, std::string(image.bytes.begin(), image.bytes.end()));
    }
    std::vector<uint8_t> image_bytes(uint32_t at, const Image& like) { return bytes(at, static_cast<uint32_t>(like.bytes.size())); }
    // The fixed seed makes every run use the same images and rectangles.
    std::mt19937 rng{39};
};

TEST_F(Texels, RectanglesMatchTheTexelReference) {
    struct Size {
        int sw, sh, dw, dh;
    };
    // The pairs cover equal sizes, a source smaller than its destination and a larger one, so a
    // mix-up of the two row widths shows.
    for (const Size& size : {Size{64, 64, 64, 64}, Size{48, 48, 64, 64}, Size{128, 96, 32, 32}, Size{48, 64, 48, 64}}) {
        for (int round = 0; round < 40; round++) {
            const Image source(size.sw, size.sh, rng);
            Image dest(size.dw, size.dh, rng);
            // Widths and x positions are even, which keeps whole bytes moving. For widths 48 and
            // 64 the choice is 0 to 48, so empty and full copies can both occur.
            const int w = 2 * static_cast<int>(rng() % (std::min(size.sw, size.dw) / 2 + 1));
            const int h = static_cast<int>(rng() % (std::min(size.sh, size.dh) + 1));
            // The range is what the width leaves over, so the rectangle fits: with w equal to the
            // image width the position can only be 0.
            const int sx = 2 * static_cast<int>(rng() % ((size.sw - w) / 2 + 1));
            const int dx = 2 * static_cast<int>(rng() % ((size.dw - w) / 2 + 1));
            const int sy = static_cast<int>(rng() % (size.sh - h + 1));
            const int dy = static_cast<int>(rng() % (size.dh - h + 1));
            put_image(source_at, source);
            put_image(dest_at, dest);
            run(fn::copy_texel_rectangle, source_at, size.sw, size.sh, dest_at, size.dw, size.dh, sx, sy, dx, dy, w, h);
            copy_reference(source, sx, sy, dest, dx, dy, w, h);
            // The whole destination is compared, which also catches writes outside the rectangle.
            ASSERT_EQ(image_bytes(dest_at, dest), dest.bytes)
                << w << "x" << h << " from (" << sx << ", " << sy << ") to (" << dx << ", " << dy << ")";
        }
    }
}

TEST_F(Texels, TheBottomLeftTexelsAreTheLastMemoryRow) {
    put_u8(source_at + 2016, 0xAB);
    // Two texels by one row is a single byte, so one byte should arrive and the 2016 before it
    // should stay zero.
    run(fn::copy_texel_rectangle, source_at, 64, 64, dest_at, 64, 64, 0, 0, 0, 0, 2, 1);
    EXPECT_EQ(u8(dest_at + 2016), 0xAB);
    EXPECT_EQ(bytes(dest_at, 2016), std::vector<uint8_t>(2016, 0));
}

TEST_F(Texels, CopiesLeavingTheirImageStopTheGame) {
    // The first copy ends at x = 68 in an image 64 wide, the second at y = 34 in one 32 high, and
    // the palette run at column 18 in a row of 16.
    EXPECT_FATAL(run(fn::copy_texel_rectangle, source_at, 64, 64, dest_at, 64, 64, 60, 0, 0, 0, 8, 8), 1,
                 "copy_texel_rectangle (0x80033880): the 8x8 rectangle at (60, 0) leaves the source image of 64x64");
    EXPECT_FATAL(run(fn::copy_texel_rectangle, source_at, 64, 64, dest_at, 32, 32, 0, 0, 0, 30, 16, 4), 1,
                 "copy_texel_rectangle (0x80033880): the 16x4 rectangle at (0, 30) leaves the destination image of 32x32");
    EXPECT_FATAL(run(fn::copy_palette_run, source_at, 0, 10, dest_at, 1, 0, 8), 1,
                 "copy_palette_run (0x8003395C): a run of 8 entries from column 10 leaves its palette row");
    // Nothing to copy is never outside.
    run(fn::copy_texel_rectangle, source_at, 64, 64, dest_at, 64, 64, 200, 0, 0, 0, 1, 8);
}

TEST_F(Texels, ListedRectanglesAndRunsCopyToTheSamePlace) {
    const Image source(64, 64, rng);
    Image dest(64, 64, rng);
    put_image(source_at, source);
    put_image(dest_at, dest);
    // Each entry holds the left, bottom, right and top texels, the last two included: 8, 50, 9, 50
    // is two texels wide and one high. A first value of -1 ends the list.
    const int16_t rects[] = {0, 0, 15, 7, 40, 20, 63, 63, 8, 50, 9, 50, -1, 0, 0, 0};
    for (uint32_t i = 0; i < std::size(rects); i++) {
        put_u16(list_at + 2 * i, static_cast<uint16_t>(rects[i]));
    }
    run(fn::copy_listed_rectangles, source_at, 64, 64, dest_at, 64, 64, list_at);
    // The bound leaves out the end entry: with 16 values, e takes 0, 4 and 8.
    for (uint32_t e = 0; e + 4 < std::size(rects); e += 4) {
        copy_reference(source, rects[e], rects[e + 1], dest, rects[e], rects[e + 1], rects[e + 2] - rects[e] + 1,
                       rects[e + 3] - rects[e + 1] + 1);
    }
    EXPECT_EQ(image_bytes(dest_at, dest), dest.bytes);

    std::vector<uint16_t> palette(256), target(256);
    for (uint32_t i = 0; i < 256; i++) {
        palette[i] = static_cast<uint16_t>(rng());
        target[i] = static_cast<uint16_t>(rng());
        put_u16(source_at + 2 * i, palette[i]);
        put_u16(dest_at + 2 * i, target[i]);
    }
    // Each entry is a palette row with its first and last column, both included: 7, 4, 4 copies
    // the one entry 16 * 7 + 4 = 116. A row of -1 ends the list.
    const int16_t runs[] = {3, 0, 15, 7, 4, 4, 15, 2, 9, -1, 0, 0};
    for (uint32_t i = 0; i < std::size(runs); i++) {
        put_u16(list_at + 2 * i, static_cast<uint16_t>(runs[i]));
    }
    // The destination comes first here, unlike in copy_listed_rectangles.
    run(fn::copy_listed_palette_runs, dest_at, source_at, list_at);
    for (uint32_t e = 0; e + 3 < std::size(runs); e += 3) {
        for (int c = runs[e + 1]; c <= runs[e + 2]; c++) {
            target[16 * runs[e] + c] = palette[16 * runs[e] + c];
        }
    }
    // All 256 entries are checked, so the ones no run covers must keep their old colours.
    for (uint32_t i = 0; i < 256; i++) {
        ASSERT_EQ(u16(dest_at + 2 * i), target[i]) << "entry " << i;
    }
}

TEST_F(Texels, ListsWithoutTheirEndEntryStopTheGame) {
    // Zeroed memory is an endless list of empty rectangles and runs.
    EXPECT_FATAL(run(fn::copy_listed_rectangles, source_at, 64, 64, dest_at, 64, 64, list_at), 1,
                 "copy_listed_rectangles (0x800339AC): the list at 0x80320000 has no end entry");
    EXPECT_FATAL(run(fn::copy_listed_palette_runs, dest_at, source_at, list_at), 1,
                 "copy_listed_palette_runs (0x80033C18): the list at 0x80320000 has no end entry");
}

TEST_F(Texels, OverlayKeepsTheDestinationWhereTheSourceIsZero) {
    std::vector<uint16_t> row(16), target(16);
    for (uint32_t c = 0; c < 16; c++) {
        // Setting the lowest bit keeps the random colours from being zero, so the zeros are
        // exactly columns 0, 3, 6, 9, 12 and 15.
        row[c] = (c % 3 == 0) ? 0 : static_cast<uint16_t>(rng() | 1);
        target[c] = static_cast<uint16_t>(rng());
        // A palette row is 16 colours of two bytes, 32 bytes in all; the source is row 6 and the
        // destination row 2.
        put_u16(source_at + 32 * 6 + 2 * c, row[c]);
        put_u16(dest_at + 32 * 2 + 2 * c, target[c]);
    }
    run(fn::overlay_palette_row, source_at, 7, dest_at, 2); // row 7 of the source is all zero
    for (uint32_t c = 0; c < 16; c++) {
        EXPECT_EQ(u16(dest_at + 64 + 2 * c), target[c]);
    }
    run(fn::overlay_palette_row, source_at, 6, dest_at, 2);
    for (uint32_t c = 0; c < 16; c++) {
        EXPECT_EQ(u16(dest_at + 64 + 2 * c), row[c] != 0 ? row[c] : target[c]) << c;
    }
}

// The block as the texture unit wants it: rows from the top of the block down, padded to groups
// of 8 bytes, the two words of a group exchanged on odd (group + row x (groups + 1)).
std::vector<uint8_t> block_reference(const Image& body, int x0, int y0, int x1, int y1) {
    // x1 and y1 lie just outside the block. From x = 2 to 10 a row has 4 bytes, which fill one
    // group of 8 with four zeros behind them.
    const int row_bytes = (x1 - x0) / 2;
    const int groups = (row_bytes + 7) / 8;
    std::vector<uint8_t> out;
    // y counts from the bottom, so going down from y1 - 1 puts the top row first.
    for (int r = 0, y = y1 - 1; y >= y0; r++, y--) {
        std::vector<uint8_t> row(static_cast<size_t>(8 * groups), 0);
        for (int b = 0; b < row_bytes; b++) {
            row[static_cast<size_t>(b)] = body.bytes[body.byte_of(x0 + 2 * b, y)];
        }
        for (int g = 0; g < groups; g++) {
            // With two groups to a row, row 0 swaps group 1 and row 1 swaps group 0. With a single
            // group the sum stays even and nothing is swapped.
            if ((g + r * (groups + 1)) % 2 == 1) {
                std::swap_ranges(row.begin() + 8 * g, row.begin() + 8 * g + 4, row.begin() + 8 * g + 4);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

TEST_F(Texels, BlocksAreCutWithOddRowsSwapped) {
    const Image body(64, 64, rng);
    // The routine takes no source address; it cuts from the body image at this place.
    put_image(ram::body_work_image, body);
    struct Block {
        int x0, y0, x1, y1;
    };
    uint32_t at = dest_at;
    // Besides the full image, the blocks give rows of 8, 12 and 4 bytes, two of which need
    // padding. The last has no width and should give no bytes.
    for (const Block& b : {Block{0, 0, 64, 64}, Block{8, 10, 24, 13}, Block{16, 40, 40, 47}, Block{2, 0, 10, 5},
                           Block{20, 20, 20, 30}}) {
        const std::vector<uint8_t> expected = block_reference(body, b.x0, b.y0, b.x1, b.y1);
        // The return value is the address just past the block, and the next block is written
        // there, so consecutive blocks leave no gap.
        const uint32_t end = run(fn::extract_texture_block, at, b.x0, b.y0, b.x1, b.y1);
        EXPECT_EQ(end, at + expected.size());
        EXPECT_EQ(bytes(at, static_cast<uint32_t>(expected.size())), expected)
            << "block (" << b.x0 << ", " << b.y0 << ")-(" << b.x1 << ", " << b.y1 << ")";
        at = end;
    }
    // The block's top, 66, is above the image's 64 rows.
    EXPECT_FATAL(run(fn::extract_texture_block, dest_at, 0, 60, 8, 66), 1,
                 "extract_texture_block (0x80033E4C): the block (0, 60)-(8, 66) leaves the 64x64 body image");
}

TEST_F(Texels, CacheKeepsOneEntryPerKeyAndRefusesWhenFull) {
    // A stale entry past the count is not looked at.
    put_u32(ram::texture_cache, 0x1234);
    EXPECT_EQ(run(fn::find_texture_cache_entry, 0x1234), 0u);
    run(fn::store_texture_cache_entry, 0x1234, 0x80400000);
    // Storing a known key again replaces its address and leaves the count at 1.
    run(fn::store_texture_cache_entry, 0x1234, 0x80400800);
    EXPECT_EQ(u32(ram::texture_cache_count.addr), 1u);
    const uint32_t out = 0x80330000;
    EXPECT_EQ(run(fn::lookup_texture_cache_entry, 0x1234, out), 1u);
    EXPECT_EQ(u32(out), 0x80400800u);
    EXPECT_EQ(run(fn::lookup_texture_cache_entry, 0x1235, out), 0u);
    // These 299 keys and the one already there fill the 300 places.
    for (uint32_t k = 1; k < 300; k++) {
        run(fn::store_texture_cache_entry, 0x9000 + k, k);
    }
    // A new key is dropped without an error once the cache is full: the count stays at 300 and the
    // key isn't found.
    run(fn::store_texture_cache_entry, 0x5555, 1);
    EXPECT_EQ(u32(ram::texture_cache_count.addr), 300u);
    EXPECT_EQ(run(fn::find_texture_cache_entry, 0x5555), 0u);
    // Entries are 8 bytes and stay in the order they were stored; 0x1234 has index 0, so this key
    // has index 299.
    EXPECT_EQ(run(fn::find_texture_cache_entry, 0x9000 + 299), ram::texture_cache + 8 * 299);
    run(fn::clear_texture_cache);
    EXPECT_EQ(u32(ram::texture_cache_count.addr), 0u);
    // 300 entries of 8 bytes are 2400 bytes; clearing wipes the entries as well as the count.
    EXPECT_EQ(bytes(ram::texture_cache, 2400), std::vector<uint8_t>(2400, 0));
}

// Holds the list of live routines in a base class, whose constructor finishes before the stub
// members of Builder are made.
class OnlyBuilder : public us_test::GameTest {
protected:
    OnlyBuilder() {
        only_live({fn::build_player_appearance_textures, fn::gather_player_appearance,
                   fn::gather_team_player_appearance, fn::find_texture_cache_entry, fn::store_texture_cache_entry,
                   fn::lookup_texture_cache_entry, fn::copy_texel_rectangle, fn::copy_palette_run,
                   fn::overlay_palette_row, fn::extract_texture_block, fn::compose_kit_texture_pieces,
                   fn::compose_kit_palette_pieces, fn::compose_kit_side_piece, fn::load_image_copy_rectangles,
                   fn::load_image_copy_palette_runs, fn::copy_listed_rectangles, fn::copy_listed_palette_runs,
                   fn::clear_texture_cache});
    }
};

// The builder with the image loader, the heap and the attribute lookups standing in.
class Builder : public OnlyBuilder {
protected:
    static constexpr uint32_t heap = 0x80500000;
    // Where get_image finds each image: the two glyph images, then 512 bytes an id.
    static uint32_t image(uint32_t id) {
        return id == 955 ? 0x80600000 : (id == 956 ? 0x80602000 : 0x80610000 + 0x200 * (id - 1000));
    }
    static constexpr uint32_t instance = ram::model_instances;

    Builder() {
        // The builder reads the heap top from this word, while the addresses it is given for its
        // textures come from the alloc stub.
        put_u32(ram::engine_heap_top.addr, 0x80700000);
        // Kit tables: owner h's images are 1000 + 10h + word; special teams' from their table.
        for (uint32_t word = 0; word < 9; word++) {
            const uint32_t table = 0x80340000 + 0x200 * word;
            put_u32(ram::kit_image_tables + 4 * word, table);
            for (uint32_t h = 0; h < 106; h++) {
                // The last digit of an id names the table and the rest the owner: owner 12 with
                // word 4 gives 1124.
                put_u16(table + 2 * h, static_cast<uint16_t>(1000 + 10 * h + word));
            }
        }
        for (uint32_t t = 0; t < 120; t++) {
            // Teams up to 108 own their kit; those from 109 share the kit of owner 5.
            put_u8(ram::kit_owners + t, static_cast<uint8_t>(t <= 108 ? t : 5));
        }
        for (uint32_t c = 0; c < 3; c++) {
            for (uint32_t i = 0; i < 6; i++) {
                // Six halfwords a special team: the second team's image 4 is 2014.
                put_u16(ram::special_kit_images + 12 * c + 2 * i, static_cast<uint16_t>(2000 + 10 * c + i));
            }
        }
        // Lists: one block each, one rectangle and one run for every piece.
        for (uint32_t list : {ram::first_texture_blocks, ram::second_texture_blocks, ram::second_tail_blocks,
                              ram::second_tail_blocks_pasted}) {
            // The length is given because the bytes begin with a zero, which would otherwise end
            // the string.
            put_bytes(list, std::string("\x00\x00\x40\x08\xff", 5));
        }
        for (uint32_t list : {0x80085368u, 0x80085398u, 0x800853B0u, ram::kit_side_piece_list}) {
            // One rectangle from (0, 0) to (15, 15), then the end value. Only the loop's own copy
            // of the address moves on.
            for (uint16_t v : {0, 0, 15, 15, 0xFFFF}) {
                put_u16(list, v);
                list += 2;
            }
        }
        for (uint32_t list : {0x800853D8u, 0x800853F0u, 0x80085404u}) {
            // One palette run: row 0, columns 0 to 3, then the end value.
            for (uint16_t v : {0, 0, 3, 0xFFFF}) {
                put_u16(list, v);
                list += 2;
            }
        }
        // Maps attribute numbers to values. The values all differ, so a key or image built from
        // the wrong attribute shows.
        attributes = {{31, 7}, {28, 3}, {27, 12}, {30, 2}, {25, 4}, {29, 5}, {36, 6}};
        // Glyph images: random texels, handed out by get_image.
        std::mt19937 rng(7);
        // Both images come from one generator, so swapping these two lines would change their
        // texels.
        narrow.emplace(128, 64, rng);
        wide.emplace(128, 96, rng);
        put_bytes(image(956), std::string(narrow->bytes.begin(), narrow->bytes.end()));
        put_bytes(image(955), std::string(wide->bytes.begin(), wide->bytes.end()));
    }

    // Builds for player 4 and returns the address of the first body texture. The routine writes
    // its results into the model instance: +0xE4 gets the palette, +0xE8 the first body texture
    // and +0xF8 the shirt number.
    uint32_t build(uint32_t team, uint32_t flags) {
        run(fn::build_player_appearance_textures, team, 4u, flags, instance + 0xE8, instance + 0xEC, instance + 0xF8,
            instance + 0xF0, instance + 0xF4, instance + 0xE4);
        return u32(instance + 0xE8);
    }
    // Zeroes the six output words, so an address left by an earlier build can't pass for a new
    // result.
    void clear_outputs() {
        for (uint32_t w = 0xE4; w <= 0xF8; w += 4) {
            put_u32(instance + w, 0);
        }
    }
    bool cached(uint32_t key) { return run(fn::find_texture_cache_entry, key) != 0; }

    // These members are declared ahead of the stubs that use them and so are destroyed after them.
    std::map<uint32_t, uint32_t> attributes;
    uint32_t next = heap;
    std::optional<Image> narrow, wide;
    std::vector<uint32_t> loaded;      // image ids load_image was asked for
    std::vector<uint32_t> load_places; // and where each went
    // The third argument is the attribute number. A number missing from the map is added with the
    // value 0.
    support::RoutineStub attribute{fn::get_attribute_or_standard,
                                   [this](uint8_t*, recomp_context* c) { c->r2 = attributes[static_cast<uint32_t>(c->r6)]; }};
    support::RoutineStub side_attribute{fn::get_match_member_attribute,
                                        [this](uint8_t*, recomp_context* c) { c->r2 = attributes[static_cast<uint32_t>(c->r6)]; }};
    // A bump allocator that ignores the memory's real heap words: it returns the current place and
    // moves on by the size asked for. Nothing is given back, so a texture built again gets a new
    // address, which the tests rely on.
    support::RoutineStub alloc{fn::alloc_bump_memory, [this](uint8_t*, recomp_context* c) {
                                   c->r2 = static_cast<int32_t>(next);
                                   next += static_cast<uint32_t>(c->r4);
                               }};
    // Records the id and the destination, fills 2048 bytes there with the id's low byte and
    // returns the destination.
    support::RoutineStub load{fn::load_image, [this](uint8_t* mem, recomp_context* c) {
                                  const auto id = static_cast<uint32_t>(c->r4);
                                  loaded.push_back(id);
                                  load_places.push_back(static_cast<uint32_t>(c->r5));
                                  recomp::fill_rdram(mem, static_cast<uint32_t>(c->r5), static_cast<uint8_t>(id), 2048, "test");
                                  c->r2 = c->r5;
                              }};
    // Returns an address alone; pixels exist there just for the two glyph images.
    support::RoutineStub get{fn::get_image, [](uint8_t*, recomp_context* c) {
                                 c->r2 = static_cast<int32_t>(image(static_cast<uint32_t>(c->r4)));
                             }};
    support::RoutineStub sdk{fn::noop_80059E10};
};

TEST_F(Builder, ShirtNumbersAreComposedFromTheGlyphImages) {
    for (uint32_t n = 0; n <= 41; n++) {
        attributes[31] = n;
        // Without this, 41 would find the texture cached for 40 and not be composed at all.
        run(fn::clear_texture_cache);
        clear_outputs();
        build(12, 0);
        // Numbers above 40 are shown as 40 and cached under that number too.
        const uint32_t shown = n > 40 ? 40 : n;
        std::mt19937 none(0);
        // The random filling doesn't matter, as the copies below cover all 32x32 texels.
        Image expected(32, 32, none);
        // Eight glyphs of 16 texels fill a row of 128, so 8 and 9 start the second row, at (0, 32)
        // and (16, 32).
        const auto narrow_at = [](uint32_t g) { return g < 8 ? std::pair{16 * int(g), 0} : std::pair{16 * int(g) - 128, 32}; };
        // Seven is the wide glyph at (96, 32); ten the narrow 1 at (16, 0) and 0 at (0, 0).
        if (shown > 9) {
            const auto [tx, ty] = narrow_at(shown / 10);
            const auto [ux, uy] = narrow_at(shown % 10);
            copy_reference(*narrow, tx, ty, expected, 0, 0, 16, 32);
            copy_reference(*narrow, ux, uy, expected, 16, 0, 16, 32);
        } else {
            // The wide image holds four 32-texel glyphs a row.
            copy_reference(*wide, 32 * int(shown % 4), 32 * int(shown / 4), expected, 0, 0, 32, 32);
        }
        const uint32_t texture = u32(instance + 0xF8);
        // 32x32 texels at half a byte each are 512 bytes.
        ASSERT_EQ(bytes(texture, 512), expected.bytes) << "number " << n;
        EXPECT_TRUE(cached(shown | 0x03000000u));
    }
}

TEST_F(Builder, KeysNameWhatTheTexturesWereBuiltFrom) {
    struct Case {
        uint32_t team, flags, body_key, palette_key;
    };
    // Attributes 25, 29 and 36, set to 4, 5 and 6, go into the palette's key. Players who differ
    // in one of them need separate palettes.
    const uint32_t attr_bits = (4u << 25) | (5u << 20) | (6u << 16);
    // Special teams use two numbers each, counted from team 106: 107 with flag 1 gives 2 * 1 + 1 =
    // 3 and 108 gives 4. Other teams and goalkeepers use image ids, as in 1120 for owner 12 and
    // word 0. Flag 2 adds 0x10000 to the body key and leaves the palette key alone.
    const Case cases[] = {
        {106, 0, 0xF000, 0 | attr_bits},
        {107, 1, 0xF003, 3 | attr_bits},
        {108, 2, 0x1F004, 4 | attr_bits},
        {107, 4, 2014, 2015 | attr_bits},          // goalkeeper kit: the special team's variant 2 images
        {12, 0, 1120, 1124 | attr_bits},            // stored kit: main image word 0, palette word 4
        {12, 1, 1121, 1125 | attr_bits},            // second kit
        {12, 2, 0x10000 | 1120, 1124 | attr_bits},  // side pasted
        {12, 4, 1126, 1128 | attr_bits},            // goalkeeper
        {12, 0x80000000, 1120, 1124 | attr_bits},   // built again
    };
    for (const Case& c : cases) {
        run(fn::clear_texture_cache);
        clear_outputs();
        build(c.team, c.flags);
        // The top byte keeps kinds apart that share a number: 0x01 and 0x02 mark the two body
        // textures, 0x03 the shirt number and 0x40 the palette.
        EXPECT_TRUE(cached(c.body_key | 0x01000000u)) << c.team << "/" << c.flags;
        EXPECT_TRUE(cached(c.body_key | 0x02000000u)) << c.team << "/" << c.flags;
        EXPECT_TRUE(cached(c.palette_key | 0x40000000u)) << c.team << "/" << c.flags;
        // Two body textures, a shirt number and a palette.
        EXPECT_EQ(u32(ram::texture_cache_count.addr), 4u);
    }
    // By side: the team comes from the side's team record, attributes from the side lookup.
    put_u8(ram::team_records.addr + 4584, 12);
    run(fn::clear_texture_cache);
    // With flag 8 the first argument is a side, here 1, whose team was set to 12 above.
    build(1, 0x8);
    EXPECT_TRUE(cached(1120 | 0x01000000u));
    EXPECT_EQ(side_attribute.call_count(), 7u);
    EXPECT_EQ(side_attribute.calls()[0].arg(0), 1u);
}

TEST_F(Builder, PlayersOfOneKitShareTexturesAndDifferInThePalette) {
    const uint32_t first = build(12, 0);
    const uint32_t first_palette = u32(instance + 0xE4);
    const uint32_t first_number = u32(instance + 0xF8);
    const size_t allocations = alloc.call_count();
    clear_outputs();
    // Attribute 25 is part of the palette's key but not of the others, so everything except the
    // palette is found in the cache.
    attributes[25] = 9;
    EXPECT_EQ(build(12, 0), first);
    EXPECT_EQ(u32(instance + 0xF8), first_number);
    EXPECT_NE(u32(instance + 0xE4), first_palette);
    EXPECT_EQ(alloc.call_count(), allocations + 1) << "only a new palette";
    // These two images follow attributes 27 and 30, which are 12 and 2. They come straight from
    // get_image and take no heap memory.
    EXPECT_EQ(u32(instance + 0xF0), image(1268 + 12));
    EXPECT_EQ(u32(instance + 0xF4), image(1119 + 2));
    EXPECT_EQ(sdk.call_count(), 2u);
}

TEST_F(Builder, AFullCacheBuildsAgain) {
    // A full count over zeroed entries: no key is found and none can be stored, so each build has
    // to allocate again.
    put_u32(ram::texture_cache_count.addr, 300);
    const uint32_t first = build(12, 0);
    clear_outputs();
    EXPECT_NE(build(12, 0), first);
    // Rebuilding overwrites the entries with the new addresses.
    run(fn::clear_texture_cache);
    const uint32_t kept = build(12, 0);
    clear_outputs();
    // The top flag bit forces a build even though the textures are cached.
    const uint32_t again = build(12, 0x80000000);
    EXPECT_NE(again, kept);
    // The key keeps its single entry, now holding the newer address.
    const uint32_t entry = run(fn::find_texture_cache_entry, 1120 | 0x01000000u);
    EXPECT_EQ(u32(entry + 4), again);
}

TEST_F(Builder, AttributesComeFromTheTeamOrItsStandIns) {
    struct Case {
        uint32_t team, asked_team, asked_player;
    };
    // Team 117 is asked about as itself but with player 23. Teams 118 and 200 are looked up as
    // team 114, with the player unchanged.
    for (const Case& c : {Case{12, 12, 4}, Case{117, 117, 23}, Case{118, 114, 4}, Case{200, 114, 4}}) {
        // The stub's list grows over all the cases, so each case reads its seven calls from here
        // on.
        const size_t before = attribute.call_count();
        run(fn::clear_texture_cache);
        clear_outputs();
        build(c.team, 0);
        ASSERT_EQ(attribute.call_count(), before + 7);
        const uint32_t numbers[] = {31, 28, 27, 30, 25, 29, 36};
        for (uint32_t i = 0; i < 7; i++) {
            const support::RecordedCall& call = attribute.calls()[before + i];
            EXPECT_EQ(call.arg(0), c.asked_team);
            EXPECT_EQ(call.arg(1), c.asked_player);
            EXPECT_EQ(call.arg(2), numbers[i]);
        }
    }
}

using Designs = us_test::GameTest;

TEST_F(Designs, RecordsAreWrittenForTheClampedSpecialTeam) {
    only_live({fn::apply_level_table_to_channel});
    for (uint32_t e = 0; e < 12; e++) {
        for (uint32_t h = 0; h < 3; h++) {
            // The value tells where it came from: entry e, halfword h gives 100e + h here and 500
            // + 10e + h below.
            put_u16(ram::goalkeeper_kit_choices + 6 * e + 2 * h, static_cast<uint16_t>(100 * e + h));
            put_u16(ram::design_choices + 6 * e + 2 * h, static_cast<uint16_t>(500 + 10 * e + h));
        }
    }
    // Special team 5 is clamped to 2 and the kit is 1, so the record written is 2 * 2 + 1 = 5. Of
    // the choices, 12 reads entry 9 and -1 reads entry 0.
    run(fn::apply_level_table_to_channel, 5, 1, 1, 2, 3, 4, 12, -1);
    const uint32_t record = ram::kit_design_records + 14 * 5;
    // 510, 520 and 530 are the first halfwords of entries 1, 2 and 3, and 511 is the second of
    // entry 1. The last three values are the third halfwords of entries 4, 9 and 0.
    const uint16_t expected[7] = {510, 520, 530, 511, 542, 592, 502};
    for (uint32_t i = 0; i < 7; i++) {
        EXPECT_EQ(u16(record + 2 * i), expected[i]) << "halfword " << i;
    }
    EXPECT_EQ(u8(ram::special_first_colours + 2), 4);
    EXPECT_EQ(u32(ram::designed_colour_words + 8), 0u) << "second kits leave the colour word";
    // Kit 2 is the goalkeeper's and takes one choice: 40 is clamped to entry 11. Its first and
    // third halfwords become images 4 and 5 of special team 2, and the second becomes its side
    // image.
    run(fn::apply_level_table_to_channel, 9, 2, 40, 0, 0, 0, 0, 0);
    EXPECT_EQ(u16(ram::special_kit_images + 24 + 8), 1100);
    EXPECT_EQ(u16(ram::special_kit_images + 24 + 10), 1102);
    EXPECT_EQ(u16(ram::special_side_images + 12 + 4), 1101);
}

} // namespace

namespace {

TEST_F(Builder, DesignedKitsAreComposedFromPiecesLoadedAboveTheHeapTop) {
    for (uint32_t i = 0; i < 7; i++) {
        // Team 106's first kit uses design record 0, seven image ids.
        put_u16(ram::kit_design_records + 2 * i, static_cast<uint16_t>(3001 + i));
    }
    put_u16(ram::special_side_images, 2500);
    build(106, 0);
    const std::vector<uint32_t> ids = {3001, 3002, 3003, 2500, 3004, 3005, 3006, 3007, 1266, 1445};
    EXPECT_EQ(loaded, ids);
    // Most pieces go to the same scratch place, 4096 bytes above the heap top, so each must be
    // copied out before the next load overwrites it. The side images have work areas of their own.
    const uint32_t scratch = 0x80700000 + 4096;
    const std::vector<uint32_t> places = {
        scratch, scratch, scratch, us::scene3d::ram::lower_side_work_image, scratch,
        scratch, scratch, scratch, us::scene3d::ram::side_work_image,       us::scene3d::ram::side_work_image};
    EXPECT_EQ(load_places, places);
}

TEST_F(Builder, TheDesignedTeamDressesTheSideInMatchModeNine) {
    // Side 1 is really team 12. Mode 9 makes the builder take the kit of special team 107 instead,
    // while the attributes still come from the side's player.
    put_u8(us::ram::team_records.addr + 4584, 12);
    put_u8(ram::designed_match_team.addr, 107);
    // Side images take three halfwords a special team, so 107's begin at byte 6.
    put_u16(ram::special_side_images + 6, 2600);
    put_u8(us::kernel::ram::match_mode.addr, 9);
    build(1, 0x8);
    // The special team's first-kit images and side image, the attributes of the side's player.
    EXPECT_TRUE(cached(2010 | 0x01000000u));
    EXPECT_TRUE(cached(2011 | (4u << 25) | (5u << 20) | (6u << 16) | 0x40000000u));
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), 2600u), loaded.end());
    EXPECT_EQ(side_attribute.call_count(), 7u);
    // No lookup may go by team number here, as that would ask about the wrong player.
    EXPECT_EQ(attribute.call_count(), 0u);
}

TEST_F(Builder, ThePaletteRampRecoloursRowFive) {
    // The routine finds the palette to recolour through the instance's word at +0xE4.
    put_u32(us::scene3d::ram::model_instances + 0xE4, 0x80330000);
    only_live({fn::apply_palette_ramp_to_instance, fn::copy_palette_run});
    // Answers load_image for this test with a palette in which entry i is 0x100 + i, so a copied
    // colour tells its source row and column.
    support::RoutineStub ramp(fn::load_image, [](uint8_t* mem, recomp_context* c) {
        for (uint32_t i = 0; i < 256; i++) {
            recomp::store_u16(mem, static_cast<uint32_t>(c->r5) + 2 * i, static_cast<uint16_t>(0x100 + i));
        }
    });
    run(fn::apply_palette_ramp_to_instance, us::scene3d::ram::model_instances, 7);
    EXPECT_EQ(ramp.calls()[0].arg(0), 1445u);
    for (uint32_t c = 0; c < 16; c++) {
        // Row 7 of the ramp starts at entry 112, so column 0 of palette row 5 becomes 0x170.
        EXPECT_EQ(u16(0x80330000 + 32 * 5 + 2 * c), 0x100 + 16 * 7 + c);
    }
    // The row before must stay zero, which shows that the copy starts no earlier than row 5.
    EXPECT_EQ(u16(0x80330000 + 32 * 4), 0);
}

} // namespace
