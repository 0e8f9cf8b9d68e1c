/*
 * Runs the routines that copy 32-byte cells from 512-byte images into sixteen texture slots, and
 * the scoreboard set-up that calls some of them. Glyphs fills the size and slot tables and stubs
 * the image loader with a recognisable byte pattern; its tests then compare slot memory with the
 * pattern of the expected image and cell. Scoreboard stubs the cell writers and the other callees
 * so that they log their calls as text, and its test checks order and arguments instead of bytes.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t slot_memory = 0x80320000; // slot s at + 0x1000 * s

class OnlyCellCopies : public us_test::GameTest {
protected:
    // Base classes are built before derived members, so this list is set before the load stub in
    // Glyphs is created. load_image is not listed because that stub replaces it.
    OnlyCellCopies() {
        only_live({fn::copy_image_cells, fn::load_slot_images, fn::clear_texture_slots, fn::put_glyph_1877_2_13,
                   fn::put_glyph_1877_2_12, fn::put_glyph_1868_2_13, fn::put_glyph_1868_2_12, fn::put_glyph_1830_6_0,
                   fn::put_glyph_1830_6_1, fn::put_glyph_1830_0_0, fn::put_glyph_1830_0_5, fn::put_glyph_1886_2_10,
                   fn::put_glyph_1886_2_11, fn::put_glyph_1893_2_10, fn::put_glyph_1893_2_11,
                   fn::put_tall_glyph_1836_5_0, fn::put_tall_glyph_1836_5_8, fn::put_tall_glyph_1852_5_0,
                   fn::put_tall_glyph_1852_5_8, fn::put_glyph_1590_0_1});
    }
};

// load_image stands in: it records its arguments and fills the destination with a pattern
// that names the image, so a copied cell shows where it came from.
class Glyphs : public OnlyCellCopies {
protected:
    Glyphs() {
        // The ids cover the images these tests copy from, up to 1877 + 31 = 1908. 512 bytes make
        // 16 cells, so a four-bit cell number stays inside the image.
        for (uint32_t id = 1446; id < 2000; id++) {
            put_u16(ram::image_sizes + 2 * id, 512);
        }
        // Sixteen slots spaced 0x1000 apart span 0x10000 bytes, the length that is cleared before
        // each row of the writer test.
        for (uint32_t s = 0; s < 16; s++) {
            put_u32(ram::texture_slot_table + 4 * s, slot_memory + 0x1000 * s);
        }
    }
    // The sum wraps at 256. Image 1832 starts with 5496 mod 256 = 120, and its cell 11, at byte
    // 352, starts with 216.
    static uint8_t pattern(uint32_t id, uint32_t byte) { return static_cast<uint8_t>(id * 3 + byte); }

    // The bytes of slot s's cell c, and what cell `cell` of image `id` holds.
    std::vector<uint8_t> slot_cell(uint32_t s, uint32_t c) const { return bytes(slot_memory + 0x1000 * s + 32 * c, 32); }
    static std::vector<uint8_t> image_cell(uint32_t id, uint32_t cell) {
        std::vector<uint8_t> v(32);
        for (uint32_t i = 0; i < 32; i++) {
            v[i] = pattern(id, 32 * cell + i);
        }
        return v;
    }

    support::RoutineStub load{fn::load_image, [](uint8_t* rdram, recomp_context* c) {
                                  // The calling convention passes the first two arguments in r4
                                  // and r5; the casts keep the low 32 bits of each register.
                                  const auto id = static_cast<uint32_t>(c->r4);
                                  const auto dest = static_cast<uint32_t>(c->r5);
                                  for (uint32_t i = 0; i < 512; i++) {
                                      recomp::store_u8(rdram, dest + i, pattern(id, i));
                                  }
                                  // r2 carries the result, here the destination address.
                                  c->r2 = c->r5;
                              }};
};

TEST_F(Glyphs, EveryWriterCopiesItsCellsIntoItsSlot) {
    struct Row {
        us::routine_id writer;
        // The low four bits give the source cell and the bits above them a number added to the
        // writer's first image: 0x2B means first image + 2, cell 11.
        uint32_t code;
        uint32_t slot;
        std::vector<std::pair<uint32_t, uint32_t>> copies; // {image, source cell} per destination cell from `first`
        uint32_t first;
    };
    // The tall writers take the same cell from two images eight apart and put them in neighbouring
    // slot cells: 0x17 from 1836 gives cell 7 of 1837 and of 1845. For 0x1F3 the image number is
    // 0x1F = 31; the 1877 writer adds all of it, the 1830 writer only 31 & 15 = 15.
    const Row rows[] = {
        {fn::put_glyph_1877_2_13, 0x2B, 2, {{1879, 11}}, 13},
        {fn::put_glyph_1877_2_12, 0x1F3, 2, {{1877 + 31, 3}}, 12},
        {fn::put_glyph_1868_2_13, 0x2B, 2, {{1870, 11}}, 13},
        {fn::put_glyph_1868_2_12, 0x05, 2, {{1868, 5}}, 12},
        {fn::put_glyph_1830_6_0, 0x2B, 6, {{1832, 11}}, 0},
        {fn::put_glyph_1830_6_1, 0x1F3, 6, {{1830 + 15, 3}}, 1}, // a four-bit image number
        {fn::put_glyph_1830_0_0, 0x10, 0, {{1831, 0}}, 0},
        {fn::put_glyph_1830_0_5, 0xFF, 0, {{1845, 15}}, 5},
        {fn::put_glyph_1886_2_10, 0x2B, 2, {{1888, 11}}, 10},
        {fn::put_glyph_1886_2_11, 0x31, 2, {{1889, 1}}, 11},
        {fn::put_glyph_1893_2_10, 0x2B, 2, {{1895, 11}}, 10},
        {fn::put_glyph_1893_2_11, 0x00, 2, {{1893, 0}}, 11},
        {fn::put_tall_glyph_1836_5_0, 0x2B, 5, {{1838, 11}, {1846, 11}}, 0},
        {fn::put_tall_glyph_1836_5_8, 0x17, 5, {{1837, 7}, {1845, 7}}, 8},
        {fn::put_tall_glyph_1852_5_0, 0x2B, 5, {{1854, 11}, {1862, 11}}, 0},
        {fn::put_tall_glyph_1852_5_8, 0x40, 5, {{1856, 0}, {1864, 0}}, 8},
        {fn::put_glyph_1590_0_1, 0x2B, 0, {{1590, 1}}, 1}, // takes no code
    };
    for (const Row& row : rows) {
        // Clearing the slots removes the previous row's cells, so a match must come from this run
        // and the cell after the last copy must read as zero.
        fill_rdram(slot_memory, 0, 0x10000);
        // The stub's call log grows through the whole loop, so each row looks only at the calls
        // made after this count.
        const size_t before = load.call_count();
        run(row.writer, row.code);
        // An assertion rather than an expectation: the loop below indexes the log by the expected
        // number of copies.
        ASSERT_EQ(load.call_count() - before, row.copies.size()) << row.writer;
        for (size_t i = 0; i < row.copies.size(); i++) {
            const auto& call = load.calls()[before + i];
            EXPECT_EQ(call.arg(0), row.copies[i].first) << row.writer;
            // The image is loaded into a work area, not into the slot; the writer then copies just
            // the chosen cell from there.
            EXPECT_EQ(call.arg(1), ram::side_work_image) << row.writer;
            // For the first row this reads slot 2, cell 13: 0x80322000 + 32 * 13 = 0x803221A0.
            EXPECT_EQ(slot_cell(row.slot, row.first + static_cast<uint32_t>(i)),
                      image_cell(row.copies[i].first, row.copies[i].second))
                << row.writer << " cell " << i;
        }
        EXPECT_EQ(slot_cell(row.slot, row.first + static_cast<uint32_t>(row.copies.size())), std::vector<uint8_t>(32))
            << row.writer << ": one cell per half";
    }
}

// The load comes first and does not depend on the slot pointer, so one call is still logged. Slot
// 6, cell 0 of a null pointer would be offset 0, which is why the first word of memory is checked.
TEST_F(Glyphs, AnEmptySlotLoadsTheImageAndWritesNothing) {
    put_u32(ram::texture_slot_table + 4 * 6, 0);
    run(fn::put_glyph_1830_6_0, 0x2B);
    EXPECT_EQ(load.call_count(), 1u);
    EXPECT_EQ(u32(0x80000000), 0u);
}

TEST_F(Glyphs, CellsOutsideTheImageOrSlotTableStopTheGame) {
    // 352 bytes hold cells 0 to 10. Code 0x2B asks for cell 11 of image 1832, the first one beyond
    // them.
    put_u16(ram::image_sizes + 2 * 1832, 32 * 11); // cell 11 is past the image
    EXPECT_FATAL(run(fn::put_glyph_1830_6_0, 0x2B), 1, "copy_image_cells (0x8003B980): cells 11..11 lie outside image 1832");
    EXPECT_EQ(slot_cell(6, 0), std::vector<uint8_t>(32));
    // Slots, like the cells of a 512-byte image, are numbered 0 to 15, so 16 is one past the end.
    EXPECT_FATAL(run(fn::copy_image_cells, 1830, 0, 0, 16, 0, 1), 1, "copy_image_cells");
}

TEST_F(Glyphs, SlotImagesLoadIntoEachRegisteredSlot) {
    // The fixture filled the table, so it has to be emptied before two slots can be registered
    // alone.
    run(fn::clear_texture_slots);
    for (uint32_t s = 0; s < 16; s++) {
        EXPECT_EQ(u32(ram::texture_slot_table + 4 * s), 0u);
    }
    // The gap between slots 0 and 9 shows that empty entries are skipped but still counted: slot 9
    // gets image 1526 + 9 = 1535, loaded straight to its address.
    put_u32(ram::texture_slot_table + 4 * 0, 0x80340000);
    put_u32(ram::texture_slot_table + 4 * 9, 0x80350000);
    run(fn::load_slot_images, 1526);
    ASSERT_EQ(load.call_count(), 2u);
    EXPECT_EQ(load.calls()[0].arg(0), 1526u);
    EXPECT_EQ(load.calls()[0].arg(1), 0x80340000u);
    EXPECT_EQ(load.calls()[1].arg(0), 1535u);
    EXPECT_EQ(load.calls()[1].arg(1), 0x80350000u);
}

class OnlyScoreboard : public us_test::GameTest {
protected:
    OnlyScoreboard() { only_live({fn::setup_scoreboard_textures}); }
};

class Scoreboard : public OnlyScoreboard {
protected:
    // Declared before the stubs, whose lambdas write to it through `this`, so it is built before
    // them and destroyed after them.
    std::vector<std::string> order;
    support::RoutineStub slots{fn::load_slot_images, [this](uint8_t*, recomp_context* c) {
                                   order.push_back("slots " + std::to_string(c->r4));
                               }};
    support::RoutineStub glyphs{fn::set_up_match_palettes, [this](uint8_t*, recomp_context*) { order.push_back("glyphs"); }};
    // The two sides return different team ids, so a letter code looked up for the wrong side
    // changes the log.
    support::RoutineStub side0{fn::get_team_id_side0, [this](uint8_t*, recomp_context* c) {
                                   order.push_back("side0");
                                   c->r2 = 4;
                               }};
    support::RoutineStub side1{fn::get_team_id_side1, [this](uint8_t*, recomp_context* c) {
                                   order.push_back("side1");
                                   c->r2 = 110;
                               }};
    support::RoutineStub w1877_13{fn::put_glyph_1877_2_13, [this](uint8_t*, recomp_context* c) {
                                      order.push_back("1877_13 " + std::to_string(c->r4));
                                  }};
    support::RoutineStub w1877_12{fn::put_glyph_1877_2_12, [this](uint8_t*, recomp_context* c) {
                                      order.push_back("1877_12 " + std::to_string(c->r4));
                                  }};
    support::RoutineStub w1868_13{fn::put_glyph_1868_2_13, [this](uint8_t*, recomp_context* c) {
                                      order.push_back("1868_13 " + std::to_string(c->r4));
                                  }};
    support::RoutineStub w1868_12{fn::put_glyph_1868_2_12, [this](uint8_t*, recomp_context* c) {
                                      order.push_back("1868_12 " + std::to_string(c->r4));
                                  }};
};

TEST_F(Scoreboard, VenueAndVariantChooseTheSlotImagesAndTeamLetters) {
    put_u8(ram::team_letter_codes + 4, 0x21);
    put_u8(ram::team_letter_codes + 110, 0x3A);
    struct Case {
        uint32_t venue;
        uint32_t plain, variant;
    };
    // Each number is the first of a run, since the slot loader adds the slot number: venue 1
    // covers 1526 to 1541 and venue 2 starts at 1542. Venue 255 uses one run for both variants,
    // and 0, 11 and 254 share the fallback run.
    const Case cases[] = {{1, 1526, 1702},  {2, 1542, 1718},  {3, 1558, 1734},   {4, 1622, 1798},
                          {5, 1574, 1750},  {6, 1494, 1654},  {7, 1510, 1670},   {8, 1606, 1782},
                          {9, 1590, 1766},  {10, 1478, 1686}, {255, 1446, 1446}, {0, 1638, 1814},
                          {11, 1638, 1814}, {254, 1638, 1814}};
    for (const Case& c : cases) {
        // -1 is stored as 0xFF and must act like 1: the variant is tested for being non-zero, not
        // for its sign.
        for (int8_t variant : {0, 1, -1}) {
            order.clear();
            put_u8(ram::match_variant.addr, static_cast<uint8_t>(variant));
            run(fn::setup_scoreboard_textures, c.venue);
            const std::string w = variant != 0 ? "1877" : "1868";
            // Side 1's team 110 has code 0x3A = 58 and goes to cell 13; side 0's team 4 has 0x21 =
            // 33 and goes to cell 12. The slot images must come first, because a 512-byte image
            // loaded later would overwrite both cells.
            EXPECT_EQ(order, (std::vector<std::string>{"slots " + std::to_string(variant != 0 ? c.variant : c.plain),
                                                       "glyphs", "side1", "side0", w + "_13 58", w + "_12 33"}))
                << c.venue << " variant " << int{variant};
        }
    }
}

} // namespace
