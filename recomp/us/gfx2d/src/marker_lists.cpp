// The player marker's display list (a quad in the controller's colour under a triangle drawn
// through a 16-colour palette) and the rotation of those palettes that makes the marker shimmer.
#include <array>

#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_gfx2d/routines.hpp"

namespace us::gfx2d {
namespace {

// Entries are 16 bits wide, so one palette takes 32 bytes and palette p starts 32 * p bytes into
// the table.
constexpr uint32_t palette_entries = 16;
constexpr uint32_t palette_bytes = 2 * palette_entries;
// Entries 0-2 are the marker's fixed colours; 3-15 cycle.
constexpr uint32_t first_cycling = 3;
// The output buffer must hold 35 commands of 8 bytes, 280 bytes in all.
constexpr uint32_t marker_commands = 35;

struct command_words {
    uint32_t w0, w1;
};

// The list with 0 where a word depends on the colour byte or the variant (commands 4, 6, 16,
// 19 and 32 are filled in below).
constexpr std::array<command_words, marker_commands> marker_template = {{
    {0xE7000000, 0},          {0xD7000002, 0x80008000}, {0xE3001201, 0x00002000}, {0xFCFFFFFF, 0xFFFDF2F9},
    {0xFA000000, 0},          {0xE3001001, 0},          {0xFD900000, 0},          {0xF5900000, 0x07098260},
    {0xE6000000, 0},          {0xF3000000, 0x073FF200}, {0xE7000000, 0},          {0xF5800800, 0x00098260},
    {0xF2000000, 0x000FC0FC}, {0x01004008, ram::marker_quad_vertices},            {0x06000204, 0x00000406},
    {0xE7000000, 0},          {0xFA000000, 0},          {0xE3001001, 0x00008000}, {0xFCFF97FF, 0xFF2CFE7F},
    {0xFD100000, 0},          {0xE8000000, 0},          {0xF5000100, 0x07000000}, {0xE6000000, 0},
    {0xF0000000, 0x0703C000}, {0xE7000000, 0},          {0xFD500000, ram::marker_triangle_texture},
    {0xF5500000, 0x07098260}, {0xE6000000, 0},          {0xF3000000, 0x073FF200}, {0xE7000000, 0},
    {0xF5400800, 0x00098260}, {0xF2000000, 0x000FC0FC}, {0x01003006, 0},          {0x05000204, 0},
    {0xDF000000, 0},
}};
// Positions in the template, counted from 0. Adding or removing a command before one of them
// shifts it, so these must change along with the template and marker_commands.
constexpr uint32_t quad_colour = 4, quad_texture = 6, triangle_alpha = 16, triangle_palette = 19, triangle_vertices = 32;

// The colour byte carries two things: its low six bits are the index into the tables, and bit 7
// picks the alternative colours and palettes. Bit 6 has no effect. For 0x83 with variant 0 the
// index is 3, and the quad's colour is read 9 bytes into marker_colours_alt.
void build_marker_display_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_marker_display_list);
    const auto [buffer, colour_word, variant] = r.args<uint32_t, uint32_t, uint32_t>();
    const uint32_t colour = colour_word & 0xFF;
    const uint32_t index = colour & 0x3F;
    const bool alternative = (colour & 0x80) != 0;
    const uint32_t colours = alternative ? (variant == 0 ? ram::marker_colours_alt : ram::marker_colours_alt_dim)
                                         : (variant == 0 ? ram::marker_colours : ram::marker_colours_dim);
    const mem_span<uint8_t> rgb = r.span<uint8_t>(colours + 3 * index, 3);

    // The words are filled into a local copy, so the constant template serves each call unchanged
    // and the buffer receives finished commands.
    std::array<command_words, marker_commands> list = marker_template;
    // Red, green and blue fill the top three bytes and the lowest stays 0: 0x12, 0x34, 0x56 give
    // 0x12345600.
    list[quad_colour].w1 = uint32_t{rgb[0]} << 24 | uint32_t{rgb[1]} << 16 | uint32_t{rgb[2]} << 8;
    list[quad_texture].w1 = r.span<uint32_t>(ram::marker_quad_textures + 4 * index, 1)[0];
    // Variant 0 gets full alpha; other variants get 160, along with the dim colour tables chosen
    // above.
    list[triangle_alpha].w1 = variant == 0 ? 255 : 160;
    // Bit 7 is used directly as a byte offset: 0x80 is 128 bytes, or four palettes. Alternative
    // index 1 therefore reads palette 5, at 32 + 128 = 160 bytes.
    list[triangle_palette].w1 = ram::marker_palettes + palette_bytes * index + (colour & 0x80);
    list[triangle_vertices].w1 = r.span<uint32_t>(ram::marker_triangle_vertices + 4 * index, 1)[0];

    const mem_span<uint32_t> out = r.span<uint32_t>(buffer, 2 * marker_commands);
    for (uint32_t i = 0; i < marker_commands; i++) {
        out[2 * i] = list[i].w0;
        out[2 * i + 1] = list[i].w1;
    }
}

// Copies all 16 entries of each palette from its source, found through a table of addresses. This
// also undoes whatever rotation the working palettes had gathered, since the rotations change
// those copies in place.
void load_marker_palettes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_marker_palettes);
    for (uint32_t p = 0; p < ram::marker_palette_count; p++) {
        const uint32_t source = r.span<uint32_t>(ram::marker_palette_sources + 4 * p, 1)[0];
        const mem_span<uint16_t> from = r.span<uint16_t>(source, palette_entries);
        const mem_span<uint16_t> to = r.span<uint16_t>(ram::marker_palettes + palette_bytes * p, palette_entries);
        for (uint32_t k = 0; k < palette_entries; k++) {
            to[k] = from[k].get();
        }
    }
}

mem_span<uint16_t> palette(const routine& r, uint32_t p) {
    return r.span<uint16_t>(ram::marker_palettes + palette_bytes * p, palette_entries);
}

// Moves entries 4 to 15 one place down and puts entry 3 at the end. Thirteen entries take part, so
// thirteen calls bring a palette back to where it began.
void rotate_marker_palettes_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rotate_marker_palettes_down);
    for (uint32_t p = 0; p < ram::marker_palette_count; p++) {
        const mem_span<uint16_t> e = palette(r, p);
        // Entry 3 is the first to be overwritten, so it is kept aside for the far end.
        const uint16_t first = e[first_cycling];
        for (uint32_t k = first_cycling; k < palette_entries - 1; k++) {
            e[k] = e[k + 1].get();
        }
        e[palette_entries - 1] = first;
    }
}

// The exact inverse of rotate_marker_palettes_down: one call of each leaves the palettes as they
// were.
void rotate_marker_palettes_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rotate_marker_palettes_up);
    for (uint32_t p = 0; p < ram::marker_palette_count; p++) {
        const mem_span<uint16_t> e = palette(r, p);
        const uint16_t last = e[palette_entries - 1];
        // Runs from the top down so that each entry is read before it is overwritten; going
        // upwards would spread entry 3 over the whole range.
        for (uint32_t k = palette_entries - 1; k > first_cycling; k--) {
            e[k] = e[k - 1].get();
        }
        e[first_cycling] = last;
    }
}

// Each call moves the colours one step, so the shimmer's speed follows how often this is called.
// The pause flag holds it still in scene 4 alone; in other scenes it turns regardless.
void cycle_marker_palettes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cycle_marker_palettes);
    if (scene3d::ram::scene_number(rdram) == 4 && scene3d::ram::pause_flag(rdram) != 0) {
        return;
    }
    r.call(fn::rotate_marker_palettes_down);
}

} // namespace

routine_table marker_list_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(build_marker_display_list),   US_ROUTINE(load_marker_palettes), US_ROUTINE(rotate_marker_palettes_down),
        US_ROUTINE(rotate_marker_palettes_up),   US_ROUTINE(cycle_marker_palettes),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
