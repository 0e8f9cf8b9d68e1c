// One page of the two-byte font as an 8 x 8 grid; controller 0 pages through the 40 pages.
#include "librecomp/display_list.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"
#include "us_gfx2d/routines.hpp"

namespace us::gfx2d {
namespace {

using recomp::gfx::command;

constexpr int32_t pages = 40;
// A glyph is 16 x 12 texels at 4 bits, 96 bytes, and a page is 8 x 8 of them: 64 * 96 = 6144.
// Changing one constant means changing the others.
constexpr uint32_t page_bytes = 6144, glyph_bytes = 96, grid = 8;
constexpr uint16_t next_page = 0x0001, previous_page = 0x0002;

void append(const routine& r, std::initializer_list<command> commands) {
    recomp::gfx::append(r.rdram(), kernel::ram::dl_head.addr, commands, r.who());
}

void call_font_page_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::call_font_page_list);
    append(r, {{0xDE000000, ram::font_page_setup_list}});
}

void draw_font_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_font_page);
    r.call(fn::call_font_page_list);
    // Loads 16 colours into the upper half of texture memory, where colour-indexed texels look
    // them up. Once is enough, as the glyph loads below stay in the lower half.
    append(r, {{0xE3001001, 0x00008000},
               {0xFD100000, ram::font_page_palette},
               {0xE8000000, 0},
               {0xF5000100, 0x07000000},
               {0xE6000000, 0},
               {0xF0000000, 0x0703C000},
               {0xE7000000, 0}});

    const uint16_t pressed = r.at(us::ram::controller_inputs, 0).pressed();
    int32_t page = ram::font_page(rdram);
    // Compared for equality, not by bit, so pressing both buttons together, or either with
    // another, leaves the page alone.
    if (pressed == next_page) {
        page = (page + 1) % pages;
    } else if (pressed == previous_page) {
        // Wraps by hand because % would keep the sign: page 0 goes to 39, not -1.
        page = page - 1 < 0 ? pages - 1 : page - 1;
    }
    ram::font_page(rdram) = static_cast<int8_t>(page);

    for (uint32_t row = 0; row < grid; row++) {
        for (uint32_t column = 0; column < grid; column++) {
            // Page 1, row 2, column 3 starts at 6144 + 96 * 19 = 7968 bytes into the font.
            const uint32_t glyph = ram::two_byte_font + page_bytes * static_cast<uint32_t>(page) +
                                   glyph_bytes * (grid * row + column);
            // Rectangle corners are in quarter pixels: the first cell runs from (150, 80) to (161,
            // 91), and cells are 16 pixels apart. The step 0x1000 is copy mode's four texels per
            // cycle, where the far edge is inclusive, giving 12 pixels.
            append(r, {{0xFD500000, glyph},
                       {0xF5500000, 0x07054150},
                       {0xE6000000, 0},
                       {0xF3000000, 0x0702F800},
                       {0xE7000000, 0},
                       {0xF5400200, 0x00054150},
                       {0xF2000000, 0x0003C02C},
                       {0xE4000000 | (644 + 64 * column) << 12 | (364 + 64 * row), (600 + 64 * column) << 12 | (320 + 64 * row)},
                       {0xE1000000, 0},
                       {0xF1000000, 0x10000400}});
        }
    }
    append(r, {{0xE7000000, 0}});
}

} // namespace

// Both routines need an entry, as draw_font_page reaches the setup routine through its id.
routine_table font_page_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(draw_font_page),
        US_ROUTINE(call_font_page_list),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
