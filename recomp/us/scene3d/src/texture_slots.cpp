// Texture slots: stadium textures whose pixel memory is registered in 16 slots receive a full
// image at match start and then single 32-byte cells copied from glyph images, so that letters
// and digits appear on the stadium's models.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "slot_table.hpp"

namespace us::scene3d {
namespace {

// Fills registered texture memory in two stages: load_slot_images writes whole images, then the
// glyph writers replace single cells through copy_image_cells. The order matters, because a later
// full load would wipe the glyphs, and setup_scoreboard_textures keeps to it. Both stages find the
// pixels through the same slot table and skip a slot that holds 0. Glyph images pass through one
// shared work buffer, which each copy overwrites.
constexpr uint32_t cell_bytes = 32;
// A tall glyph's lower half lies this many images after its upper half.
constexpr uint32_t lower_half_images = 8;

void clear_texture_slots(uint8_t* rdram, recomp_context* ctx) {
    clear_slot_table(routine(rdram, ctx, fn::clear_texture_slots));
}

void load_slot_images(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_slot_images);
    const uint32_t base = r.arg<uint32_t>();
    const mem_span<uint32_t> slots = r.span<uint32_t>(ram::texture_slot_table, ram::texture_slot_count);
    // The image id follows the slot number even across empty slots: with base 1526, slot 2 gets
    // image 1528 whether or not slots 0 and 1 are registered.
    for (uint32_t i = 0; i < ram::texture_slot_count; i++) {
        const uint32_t memory = slots[i];
        if (memory != 0) {
            r.call(fn::load_image, base + i, memory);
        }
    }
}

// The image is loaded into the work buffer before the slot is looked up, so that happens for an
// empty slot too. The destination range is not checked here; the caller must keep dest_cell +
// cells inside the slot's texture.
void copy_image_cells(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_image_cells);
    const auto [base, offset, source_cell, slot, dest_cell, cells] =
        r.args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>();
    const uint32_t id = base + offset;
    const uint32_t pixels = r.call(fn::load_image, id, ram::side_work_image);
    const uint32_t memory = r.span<uint32_t>(ram::texture_slot_table, ram::texture_slot_count)[slot];
    if (memory == 0) {
        return;
    }
    // Only the image's own bytes were loaded: cells past them would copy stale scratch memory.
    const uint32_t image_bytes = r.span<uint16_t>(ram::image_sizes, ram::image_count)[id];
    // Computed in 64 bits so that a large cell number cannot wrap and pass. Cell 15 with a count
    // of 1 needs an image of at least 512 bytes.
    if (uint64_t{cell_bytes} * (uint64_t{source_cell} + cells) > image_bytes) {
        r.fatal("cells %u..%u lie outside image %u of %u bytes\n", source_cell, source_cell + cells - 1, id,
                image_bytes);
    }
    const uint32_t halfwords = cells * cell_bytes / 2;
    const mem_span<uint16_t> from = r.span<uint16_t>(pixels + cell_bytes * source_cell, halfwords);
    const mem_span<uint16_t> to = r.span<uint16_t>(memory + cell_bytes * dest_cell, halfwords);
    for (uint32_t i = 0; i < halfwords; i++) {
        to[i] = from[i].get();
    }
}

// A glyph code selects image (base + high nibble, masked) and its cell (low nibble); a tall
// glyph also writes its lower half into the next destination cell.
struct glyph_writer {
    uint32_t image_base;
    // Limits how many images a code can reach: code 0x123 selects image 2 under mask 0xF but image
    // 18 under 0xFF, with cell 3 in both cases.
    uint32_t image_mask;
    uint32_t slot;
    uint32_t dest_cell;
    bool tall;
};

void put_glyph(const routine& r, const glyph_writer& w) {
    const uint32_t code = r.arg<uint32_t>();
    const uint32_t image = (code >> 4) & w.image_mask;
    const uint32_t cell = code & 0xF;
    r.call(fn::copy_image_cells, w.image_base, image, cell, w.slot, w.dest_cell, 1u);
    // Code 0x25 with base 1836 copies cell 5 of image 1838 and then cell 5 of image 1846 below it.
    // The upper image number should stay under 8, or it would land among the lower halves.
    if (w.tall) {
        r.call(fn::copy_image_cells, w.image_base, image + lower_half_images, cell, w.slot, w.dest_cell + 1, 1u);
    }
}

// Defines one routine per fixed target. The name repeats the base, slot and destination cell and
// also selects the fn entry, so name and arguments must be changed together.
#define GLYPH_WRITER(name, base, mask, slot, cell, tall)                 \
    void name(uint8_t* rdram, recomp_context* ctx) {                     \
        put_glyph(routine(rdram, ctx, fn::name), {base, mask, slot, cell, tall}); \
    }

GLYPH_WRITER(put_glyph_1877_2_13, 1877, 0xFF, 2, 13, false)
GLYPH_WRITER(put_glyph_1877_2_12, 1877, 0xFF, 2, 12, false)
GLYPH_WRITER(put_glyph_1868_2_13, 1868, 0xFF, 2, 13, false)
GLYPH_WRITER(put_glyph_1868_2_12, 1868, 0xFF, 2, 12, false)
GLYPH_WRITER(put_glyph_1830_6_0, 1830, 0xF, 6, 0, false)
GLYPH_WRITER(put_glyph_1830_6_1, 1830, 0xF, 6, 1, false)
GLYPH_WRITER(put_glyph_1830_0_0, 1830, 0xF, 0, 0, false)
GLYPH_WRITER(put_glyph_1830_0_5, 1830, 0xF, 0, 5, false)
GLYPH_WRITER(put_glyph_1886_2_10, 1886, 0xFF, 2, 10, false)
GLYPH_WRITER(put_glyph_1886_2_11, 1886, 0xFF, 2, 11, false)
GLYPH_WRITER(put_glyph_1893_2_10, 1893, 0xFF, 2, 10, false)
GLYPH_WRITER(put_glyph_1893_2_11, 1893, 0xFF, 2, 11, false)
GLYPH_WRITER(put_tall_glyph_1836_5_0, 1836, 0xFF, 5, 0, true)
GLYPH_WRITER(put_tall_glyph_1836_5_8, 1836, 0xFF, 5, 8, true)
GLYPH_WRITER(put_tall_glyph_1852_5_0, 1852, 0xFF, 5, 0, true)
GLYPH_WRITER(put_tall_glyph_1852_5_8, 1852, 0xFF, 5, 8, true)

#undef GLYPH_WRITER

void put_glyph_1590_0_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::put_glyph_1590_0_1);
    // Image 1590 is also what venue 9 loads into slot 0 in its plain form, so this copies that
    // image's own cell 1 to the same position and takes no glyph code.
    r.call(fn::copy_image_cells, 1590u, 0u, 1u, 0u, 1u, 1u);
}

// Each base is the first of 16 consecutive image ids, one per slot; plain serves a match variant
// of 0 and variant any other value.
struct venue_bases {
    uint32_t plain;
    uint32_t variant;
};

// Venues 1..10; 255 and every other value have bases of their own.
constexpr venue_bases venue_image_bases[] = {
    {1526, 1702}, {1542, 1718}, {1558, 1734}, {1622, 1798}, {1574, 1750},
    {1494, 1654}, {1510, 1670}, {1606, 1782}, {1590, 1766}, {1478, 1686},
};
// Both bases are equal, so here the match variant changes only the glyphs and not the slot images.
constexpr venue_bases no_venue_bases{1446, 1446};
constexpr venue_bases other_venue_bases{1638, 1814};

void setup_scoreboard_textures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_scoreboard_textures);
    const uint32_t venue = r.arg<uint8_t>();
    const bool variant = ram::match_variant(rdram) != 0;
    // Venue 3 reads row 2, so with the variant set its slots take images 1734 to 1749. Venue 0 and
    // 11 to 254 use other_venue_bases.
    const venue_bases& bases = venue >= 1 && venue <= 10 ? venue_image_bases[venue - 1]
                               : venue == 255           ? no_venue_bases
                                                        : other_venue_bases;
    r.call(fn::load_slot_images, variant ? bases.variant : bases.plain);
    r.call(match::fn::set_up_match_palettes);
    const mem_span<uint8_t> letters = r.span<uint8_t>(ram::team_letter_codes, 256);
    const uint32_t second = letters[r.call(fn::get_team_id_side1)];
    const uint32_t first = letters[r.call(fn::get_team_id_side0)];
    // Side 1's letter goes to cell 13 and side 0's to cell 12 of slot 2, and the variant picks the
    // glyph set for both.
    r.call(variant ? fn::put_glyph_1877_2_13 : fn::put_glyph_1868_2_13, second);
    r.call(variant ? fn::put_glyph_1877_2_12 : fn::put_glyph_1868_2_12, first);
}

} // namespace

// The macro's routines are local to this source file as well, so each use of GLYPH_WRITER needs
// its own entry here to be reachable from outside.
routine_table texture_slot_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(copy_image_cells),        US_ROUTINE(clear_texture_slots),
        US_ROUTINE(load_slot_images),        US_ROUTINE(setup_scoreboard_textures),
        US_ROUTINE(put_glyph_1830_6_0),      US_ROUTINE(put_glyph_1830_6_1),
        US_ROUTINE(put_glyph_1830_0_0),      US_ROUTINE(put_glyph_1830_0_5),
        US_ROUTINE(put_glyph_1886_2_10),     US_ROUTINE(put_glyph_1886_2_11),
        US_ROUTINE(put_glyph_1893_2_10),     US_ROUTINE(put_glyph_1893_2_11),
        US_ROUTINE(put_tall_glyph_1836_5_0), US_ROUTINE(put_tall_glyph_1836_5_8),
        US_ROUTINE(put_tall_glyph_1852_5_0), US_ROUTINE(put_tall_glyph_1852_5_8),
        US_ROUTINE(put_glyph_1868_2_12),     US_ROUTINE(put_glyph_1868_2_13),
        US_ROUTINE(put_glyph_1877_2_12),     US_ROUTINE(put_glyph_1877_2_13),
        US_ROUTINE(put_glyph_1590_0_1),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
