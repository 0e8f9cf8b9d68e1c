// The panorama behind the match world: sky and distant scenery as a map of 64 x 32 tiles,
// scrolled by camera 0's heading and pitch and copied to the screen with texture rectangles.
// The same per-frame entry draws two plain fills some scenes use instead.
#include "us_scene3d/routines.hpp"

#include <cmath>

#include "librecomp/display_list.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::scene3d {
namespace {

namespace gfx = recomp::gfx;

// Drawing turns camera 0's direction into a scroll position, walks the visible cells of the tile
// map and sorts them into one placement list per tile image, so that each image is loaded once and
// all its rectangles follow. The tile and palette addresses are shared words: the reset zeroes
// them, loading fills them, and drawing stops while the first tile's address is 0. The reset must
// therefore come before the first load, and a load before anything is seen.
constexpr uint32_t tile_count = 16;
// One byte for each of the 64 x 32 texels, which are indices into the palette.
constexpr uint32_t tile_bytes = 2048;
// Room for 256 colours of two bytes.
constexpr uint32_t palette_bytes = 512;
constexpr int32_t reset_scroll_y = 288;
constexpr uint32_t list_bytes = 320;
constexpr uint32_t record_bytes = 8;
// The last record of a list is kept for the end mark.
constexpr uint32_t list_capacity = list_bytes / record_bytes - 1;
// The mark lies just above the map byte's eight bits, so it can share the word without being
// mistaken for part of one.
constexpr uint32_t end_mark = 0x100;
// The scroll wraps after 8 columns, so the first column is at most 7 and six columns from there
// reach 12. The row's 14 bytes cover that without wrapping inside the row.
constexpr uint32_t map_row_bytes = 14;
// Up to 63 pixels of the first column are scrolled off, and 63 + 320 still fits into six columns
// of 64.
constexpr uint32_t map_columns = 6;
constexpr int32_t max_rows = 8;
constexpr uint32_t mirrored = 0x80;

mem_span<uint32_t> tiles(const routine& r) { return r.span<uint32_t>(ram::panorama_tiles, tile_count); }

// Nothing is freed: zeroing the addresses makes the next load take new memory for each buffer.
void reset_effect_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_effect_table);
    ram::panorama_scroll_x(rdram) = 0;
    ram::panorama_scroll_y(rdram) = reset_scroll_y;
    const mem_span<uint32_t> t = tiles(r);
    for (uint32_t i = 0; i < tile_count; i++) {
        t[i] = 0;
    }
    ram::panorama_palette_copy(rdram) = 0;
    ram::panorama_palette(rdram) = 0;
}

// A buffer word still 0 gets memory from the engine heap; buffers once taken are reused.
uint32_t buffer(const routine& r, const mem_ref<uint32_t>& word, uint32_t bytes) {
    if (word == 0) {
        word = r.call(fn::advance_bump_top, bytes);
    }
    return word;
}

void load_panorama_tiles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_panorama_tiles);
    const uint32_t n = r.arg<uint32_t>();
    // Each choice is a pair of bytes, palette number and tile set, and a set is 16 image numbers
    // of two bytes. Set 2 therefore starts 64 bytes into the table. The choice number is used
    // without a range check.
    const mem_span<uint8_t> choice = r.span<uint8_t>(ram::panorama_choices + 2 * n, 2);
    const uint32_t palette_number = choice[0];
    const uint32_t tile_set = choice[1];
    const mem_span<uint16_t> tile_ids = r.span<uint16_t>(ram::panorama_tile_images + 32 * tile_set, tile_count);
    const mem_span<uint32_t> t = tiles(r);
    for (uint32_t i = 0; i < tile_count; i++) {
        const uint32_t memory = buffer(r, t[i], tile_bytes);
        r.call(fn::load_image, uint32_t{tile_ids[i]}, memory);
    }
    const uint32_t palette = buffer(r, ram::panorama_palette(rdram), palette_bytes);
    r.call(fn::load_image, uint32_t{r.span<uint16_t>(ram::panorama_palette_images + 2 * palette_number, 1)[0]}, palette);
    // The second palette buffer receives the same colours, so the copy has to wait until the image
    // is loaded.
    const uint32_t copy = buffer(r, ram::panorama_palette_copy(rdram), palette_bytes);
    const mem_span<uint32_t> from = r.span<uint32_t>(palette, palette_bytes / 4);
    const mem_span<uint32_t> to = r.span<uint32_t>(copy, palette_bytes / 4);
    for (uint32_t i = 0; i < palette_bytes / 4; i++) {
        to[i] = from[i].get();
    }
}

void raise_shared_flag_word(uint8_t* rdram, recomp_context*) { ram::corner_camera_set(rdram) = 1; }
void clear_shared_flag_word(uint8_t* rdram, recomp_context*) { ram::corner_camera_set(rdram) = 0; }

// True for scenes 3 to 5 and 9 to 18.
bool backdrop_scene(uint32_t scene) { return scene >= 3 && scene <= 18 && (scene < 6 || scene > 8); }

void append(const routine& r, std::initializer_list<gfx::command> commands) {
    gfx::append(r.rdram(), kernel::ram::dl_head.addr, commands, r.who());
}

// Packs a corner into two 12-bit fields with two fraction bits each, doubling both coordinates in
// high resolution. The corner (64, 32) gives 0x100080, or 0x200100 when high; the caller adds the
// command byte.
uint32_t rect_word(uint32_t x, uint32_t y, bool high) {
    return high ? ((x << 15) & 0xFF8000) | ((y << 3) & 0xFF8) : ((x << 14) & 0xFFC000) | ((y << 2) & 0xFFC);
}

void draw_fill_a(const routine& r) {
    const mem_span<uint32_t> rect = r.span<uint32_t>(kernel::ram::view_rects, 4);
    const mem_span<uint32_t> colour = r.span<uint32_t>(kernel::ram::view_colours, 3);
    // Each colour word gives its low byte, so 0x10, 0x20 and 0x30 become 0x102030FF, fully opaque.
    const uint32_t rgba = ((colour[0] & 0xFF) << 24) | ((colour[1] & 0xFF) << 16) | ((colour[2] & 0xFF) << 8) | 255;
    append(r, {gfx::raw(0xE3000A01, 0x00000000), gfx::raw(0xE200001C, 0x0F0A4000), gfx::raw(0xFCFFFFFF, 0xFFFDF6FB),
               gfx::raw(0xE7000000, 0), gfx::raw(0xFA000000, rgba),
               gfx::raw(0xF6000000 | rect_word(rect[2], rect[3], false), rect_word(rect[0], rect[1], false))});
}

// Placement lists: one per tile, records {s16 x, s16 y, u32 tile-map byte} up to a record
// whose word +4 carries the end mark.
uint32_t list_start(uint32_t tile) { return ram::panorama_placements + list_bytes * tile; }

// The mark is added with OR, which leaves the record's other bits alone; a placement stored there
// later overwrites the whole word and so removes the mark.
void mark_end(const routine& r, uint32_t record) { r.span<uint32_t>(record + 4, 1)[0] |= end_mark; }

// A list takes 39 placements, while a full screen has up to 8 x 6 = 48 cells, so a map that
// repeats one tile everywhere can fill it.
void append_placement(const routine& r, uint32_t tile, int32_t x, int32_t y, uint32_t map_byte) {
    const mem_ref<uint32_t> head = r.span<uint32_t>(ram::panorama_placement_heads, tile_count)[tile];
    const uint32_t at = head;
    const uint32_t start = list_start(tile);
    // The game appended without a check and wrote its end mark into the next list; a full list
    // drops the placement.
    if (at < start || at >= start + list_capacity * record_bytes) {
        return;
    }
    store<int16_t>(r.rdram(), at, static_cast<int16_t>(x));
    store<int16_t>(r.rdram(), at + 2, static_cast<int16_t>(y));
    store<uint32_t>(r.rdram(), at + 4, map_byte);
    // The mark moves on before the head does, so the list is properly ended after each placement.
    mark_end(r, at + record_bytes);
    head = at + record_bytes;
}

// The walk stops at the end mark, and the loop's bound keeps it inside this list if there is none.
void draw_tile_rectangles(const routine& r, uint32_t tile, bool high) {
    for (uint32_t at = list_start(tile); at < list_start(tile) + list_bytes; at += record_bytes) {
        const uint32_t word = load<uint32_t>(r.rdram(), at + 4);
        if ((word & end_mark) != 0) {
            return;
        }
        const int32_t x = load<int16_t>(r.rdram(), at);
        const int32_t y = load<int16_t>(r.rdram(), at + 2);
        if (x >= 319 || y >= 239 || x <= -65 || y <= -33) {
            continue;
        }
        // A tile hanging over the left or top edge is cut at 0 and its texture starts
        // correspondingly later: x = -20 draws from 0 to 44 starting at texel 20.
        uint32_t s = x < 0 ? static_cast<uint32_t>(-x) : 0;
        uint32_t t = y < 0 ? static_cast<uint32_t>(-y) : 0;
        const auto left = static_cast<uint32_t>(x < 0 ? 0 : x);
        const auto top = static_cast<uint32_t>(y < 0 ? 0 : y);
        const auto right = static_cast<uint32_t>(x >= 256 ? 319 : x + 64);
        const auto bottom = static_cast<uint32_t>(y >= 208 ? 239 : y + 32);
        // The tile set-up in draw_panorama_backdrop mirrors the texture at each repeat, every 64
        // texels across and 32 down. Starting 64 further on therefore shows the flipped copy.
        if ((word & mirrored) != 0) {
            s += 64;
        }
        // Every tile starts in the second vertical repeat, so its image appears upside down
        // compared with the stored rows.
        t += 32;
        // Texture coordinates carry five fraction bits. Copy mode moves four texels at a time,
        // hence a horizontal step of 4.0 and a vertical one of 1.0; high resolution halves both
        // because the rectangle is twice as large.
        append(r, {gfx::raw(0xE4000000 | rect_word(right, bottom, high), rect_word(left, top, high)),
                   gfx::raw(0xE1000000, (s << 21) | ((t << 5) & 0xFFFF)),
                   gfx::raw(0xF1000000, high ? 0x08000200 : 0x10000400)});
    }
}

void draw_panorama_backdrop(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_panorama_backdrop);
    const uint32_t scene = ram::scene_number(rdram);
    const uint32_t mode = kernel::ram::match_mode(rdram);
    if (scene == 21 && mode == 5) {
        draw_fill_a(r);
        return;
    }
    const game_state gs = game_state::current(r);
    if (!backdrop_scene(scene) || (gs.overlay_group_word() & 0x1) == 0) {
        return;
    }
    const float bx = r.span<float>(ram::cameras.back[0], 1)[0];
    const float by = r.span<float>(ram::cameras.back[1], 1)[0];
    const float bz = r.span<float>(ram::cameras.back[2], 1)[0];
    const float heading = r.call<float>(engine::fn::atan2_by_table, bz, bx);
    const float across = std::sqrt(bz * bz + bx * bx);
    float pitch = r.call<float>(engine::fn::atan2_by_table, by, across);
    // Brings directions below the horizontal to negative angles: 6.0 becomes about -0.28.
    if (pitch >= 3.1415927f) {
        pitch -= 6.2831855f;
    }
    const double texels_per_radian = ram::panorama_texels_per_radian(rdram);
    ram::panorama_scroll_x(rdram) = trunc_w(static_cast<double>(heading) * texels_per_radian);
    ram::panorama_scroll_y(rdram) =
        trunc_w(ram::panorama_pitch_offset(rdram) + static_cast<double>(pitch) * texels_per_radian);
    // The higher the vector's y, the fewer rows are needed. A difference of 0.25 gives 6.25, cut
    // to 6, and 7 after the extra row below.
    int32_t rows = trunc_w((ram::panorama_row_offset(rdram) - static_cast<double>(by)) * 25.0);
    if (mode == 9 || ram::pause_flag(rdram) != 0 || scene == 18 || kernel::ram::match_scene_mode(rdram) != 0 ||
        ram::match_venue(rdram) == 255) {
        rows = max_rows;
    }
    const mem_span<uint32_t> t = tiles(r);
    // No first tile means nothing has been loaded yet.
    if (t[0] == 0 || rows <= 0) {
        return;
    }
    // The extra row makes up for the part of the first one that is scrolled off the top.
    rows = rows + 1 > max_rows ? max_rows : rows + 1;

    const mem_span<uint32_t> heads = r.span<uint32_t>(ram::panorama_placement_heads, tile_count);
    // All lists are emptied for each frame, so a tile without a place in view finds the mark in
    // its first record and draws nothing.
    for (uint32_t i = 0; i < tile_count; i++) {
        mark_end(r, list_start(i));
        heads[i] = list_start(i);
    }
    int32_t y = ram::panorama_scroll_y(rdram);
    // Outside the map only the position within a row is kept, and the edge rows repeat: -10
    // becomes 22, and 600 becomes 536.
    if (y < 0) {
        y = y % 32 + 32;
    } else if (y > 512) {
        y = y % 32 + 512;
    }
    ram::panorama_fold_y(rdram) = y;
    // The remainder keeps the sign, so a negative heading needs one more turn: -70 becomes 442,
    // which is column 6 with 58 pixels scrolled off.
    int32_t x = ram::panorama_scroll_x(rdram) % 512;
    if (x < 0) {
        x += 512;
    }
    ram::panorama_fold_x(rdram) = x;

    const int32_t first_column = x / 64;
    const int32_t first_row = y >> 5;
    for (int32_t k = 0; k < rows; k++) {
        const uint32_t row = ram::panorama_tile_map + map_row_bytes * static_cast<uint32_t>(first_row + k);
        const mem_span<uint8_t> map = r.span<uint8_t>(row + static_cast<uint32_t>(first_column), map_columns);
        for (uint32_t j = 0; j < map_columns; j++) {
            const uint32_t b = map[j];
            // The low four bits choose the list, but the whole byte is stored because drawing
            // still needs its mirror bit.
            append_placement(r, b & 15, -(x % 64) + 64 * static_cast<int32_t>(j), -(y % 32) + 32 * k, b);
        }
    }

    const uint32_t palette = ram::panorama_palette(rdram);
    // The palette goes into the upper half of texture memory. A tile's 2048 bytes fill just the
    // lower half, so one palette load serves all the tiles.
    append(r, {gfx::raw(0xE3000A01, 0x00200000), gfx::raw(0xE3000C00, 0x00000000), gfx::raw(0xE3001001, 0x00008000),
               gfx::raw(0xFD100000, palette), gfx::raw(0xE8000000, 0), gfx::raw(0xF5000100, 0x07000000),
               gfx::raw(0xE6000000, 0), gfx::raw(0xF0000000, 0x073FC000), gfx::raw(0xE7000000, 0)});
    const bool high = gs.high_resolution() != 0;
    // Texture memory holds one tile at a time here, so a tile's rectangles must be drawn before
    // the next is loaded.
    for (uint32_t i = 0; i < tile_count; i++) {
        append(r, {gfx::raw(0xFD500000, t[i]), gfx::raw(0xF5500000, 0x07054160), gfx::raw(0xE6000000, 0),
                   gfx::raw(0xF3000000, 0x073FF100), gfx::raw(0xE7000000, 0), gfx::raw(0xF5481000, 0x00054160),
                   gfx::raw(0xF2000000, 0x000FC07C)});
        draw_tile_rectangles(r, i, high);
    }

    const uint32_t fill_record = r.span<uint32_t>(ram::texture_slot_table, 1)[0];
    // These two scenes get a plain area from y 140 to 238 over the finished panorama, so it must
    // come last.
    if (fill_record != 0 && (scene == 4 || scene == 12)) {
        const uint32_t c = r.span<uint16_t>(fill_record + 0x1E, 1)[0];
        // The fill colour register takes two 16-bit pixels, so the colour is repeated in both
        // halves.
        append(r, {gfx::raw(0xE7000000, 0), gfx::raw(0xE3000A01, 0x00300000), gfx::raw(0xE7000000, 0),
                   gfx::raw(0xF7000000, (c << 16) | c), gfx::raw(0xF64F83B8, 0x00000230), gfx::raw(0xE7000000, 0)});
    }
}

} // namespace

// The helpers that take a routine reference are called directly and need no entry; those with the
// rdram and context signature do.
routine_table panorama_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_effect_table), US_ROUTINE(load_panorama_tiles), US_ROUTINE(draw_panorama_backdrop),
        US_ROUTINE(raise_shared_flag_word),    US_ROUTINE(clear_shared_flag_word),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
