// Player appearance textures: kit, palette and shirt-number textures composed from pieces of ROM
// images in two work images, kept in a key-to-address cache so that players who look alike share
// one texture, and the 4-bit texel and palette copies they are built with. Rectangles count y
// from the image's bottom edge; memory rows run from its top.
#include "us_scene3d/routines.hpp"

#include <array>
#include <tuple>

#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::scene3d {
namespace {

// Sixteen entries of two bytes. A 256-entry palette is handled as 16 such rows.
constexpr uint32_t palette_row_bytes = 32;
constexpr uint32_t palette_row_entries = 16;
constexpr uint32_t scratch_above_heap_top = 4096;
// Lists of game data end with a marker entry; one that runs this long has lost it.
constexpr uint32_t max_list_entries = 256;

// Texels have 4 bits, two to a byte, so the 64 x 64 body image takes 2048 bytes in rows of 32. The
// side images are 48 texels wide, hence their rows of 24 bytes.
constexpr uint32_t body_side = 64;
constexpr uint32_t body_bytes = body_side * body_side / 2;
constexpr uint32_t body_row_bytes = body_side / 2;
constexpr uint32_t side_row_bytes = 24;

// Flags of the builder.
constexpr uint32_t second_kit = 0x1;
// Covers bit 0x2 and the goalkeeper bit 0x4, so a goalkeeper's texture gets the pasted pieces
// whether or not 0x2 is set.
constexpr uint32_t paste_side = 0x6;
constexpr uint32_t goalkeeper = 0x4;
// With this bit the builder's first argument is an index into team_records instead of a team id.
constexpr uint32_t by_side = 0x8;
// Skips the cache lookups. The stores after the build then replace the addresses under the
// existing keys.
constexpr uint32_t rebuild = 0x80000000;

// Teams 106 to 108 have two composed designs each, numbered 2 * (team - 106) plus 1 for the second
// kit, which gives 0 to 5.
constexpr uint32_t first_special_team = 106;
constexpr uint32_t special_teams = 3;
constexpr uint32_t match_mode_designed = 9;

// Cache key tags of the products.
constexpr uint32_t first_body_tag = 0x01000000;
constexpr uint32_t second_body_tag = 0x02000000;
constexpr uint32_t number_tag = 0x03000000;
constexpr uint32_t palette_tag = 0x40000000;

constexpr uint32_t ramp_image = 1445;

// The cache is a flat array of pairs: word 2 * i is the key of entry i and the word behind it the
// texture address.
mem_span<uint32_t> cache_words(const routine& r) {
    return r.span<uint32_t>(ram::texture_cache, 2 * ram::texture_cache_entries);
}

// The image lies beyond the top of the heap and nothing here reserves it, so the next load
// overwrites it. Callers copy what they need straight after loading.
uint32_t scratch_image(uint8_t* rdram) { return ram::engine_heap_top(rdram) + scratch_above_heap_top; }

// Searches from the first entry and returns the address of the entry itself, or 0 when the key is
// absent. A count of 0 or less ends the loop before it starts.
void find_texture_cache_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_texture_cache_entry);
    const uint32_t key = r.arg<uint32_t>();
    const int32_t count = ram::texture_cache_count(rdram);
    const mem_span<uint32_t> words = cache_words(r);
    for (int32_t i = 0; i < count; i++) {
        if (words[2 * static_cast<uint32_t>(i)] == key) {
            r.ret(ram::texture_cache + 8 * static_cast<uint32_t>(i));
            return;
        }
    }
    r.ret(0u);
}

// Forgets the entries but does not release the textures they point to.
void clear_texture_cache(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_texture_cache);
    const mem_span<uint32_t> words = cache_words(r);
    for (uint32_t i = 0; i < words.size(); i++) {
        words[i] = 0;
    }
    ram::texture_cache_count(rdram) = 0;
}

void store_texture_cache_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_texture_cache_entry);
    const auto [key, value] = r.args<uint32_t, uint32_t>();
    const uint32_t entry = r.call(fn::find_texture_cache_entry, key);
    // A key that is already present gets its new address in place, which keeps one entry per key
    // and lets a rebuild succeed when the cache is full.
    if (entry != 0) {
        r.span<uint32_t>(entry, 2)[1] = value;
        return;
    }
    const int32_t count = ram::texture_cache_count(rdram);
    // A full cache drops the new entry without an error. The caller still has its texture, and the
    // next request for that key builds it again.
    if (count < 0 || count >= static_cast<int32_t>(ram::texture_cache_entries)) {
        return;
    }
    const mem_span<uint32_t> words = cache_words(r);
    words[2 * static_cast<uint32_t>(count)] = key;
    words[2 * static_cast<uint32_t>(count) + 1] = value;
    ram::texture_cache_count(rdram) = count + 1;
}

// Returns 1 with the address written to out, or 0 with out left as it was.
void lookup_texture_cache_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lookup_texture_cache_entry);
    const auto [key, out] = r.args<uint32_t, uint32_t>();
    const uint32_t entry = r.call(fn::find_texture_cache_entry, key);
    if (entry == 0) {
        r.ret(0);
        return;
    }
    r.span<uint32_t>(out, 1)[0] = r.span<uint32_t>(entry, 2)[1].get();
    r.ret(1);
}

// A rectangle of an image of w x h texels; y counts from the bottom edge.
struct texel_rect {
    int32_t image_w, image_h, x, y;
};

void require_inside(const routine& r, const char* which, const texel_rect& at, int32_t w, int32_t h) {
    // The sums are 64-bit because a large x plus w could overflow 32 bits and slip past the
    // comparison.
    const int64_t right = int64_t{at.x} + w;
    const int64_t top = int64_t{at.y} + h;
    if (at.x < 0 || at.y < 0 || right > at.image_w || top > at.image_h) {
        r.fatal("the %dx%d rectangle at (%d, %d) leaves the %s image of %dx%d texels\n", w, h, at.x, at.y, which,
                at.image_w, at.image_h);
    }
}

// Copies whole bytes, that is pairs of texels: an odd x is rounded down and the last texel of an
// odd width is left out. A width below 2 or a height below 1 returns before the rectangles are
// checked.
void copy_texel_rectangle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_texel_rectangle);
    const auto [source, sw, sh, dest, dw, dh, sx, sy, dx, dy, w, h] =
        r.args<uint32_t, int32_t, int32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
               int32_t>();
    const int32_t row_bytes = w / 2;
    if (row_bytes <= 0 || h <= 0) {
        return;
    }
    require_inside(r, "source", {sw, sh, sx, sy}, w, h);
    require_inside(r, "destination", {dw, dh, dx, dy}, w, h);
    const auto sb = static_cast<uint32_t>(sw / 2);
    const auto db = static_cast<uint32_t>(dw / 2);
    // Copying starts at the top row of the rectangle. In an image of 64 rows, y = 36 with h = 16
    // starts at memory row 64 - 36 - 16 = 12, and later rows lie lower in the picture.
    uint32_t from = source + static_cast<uint32_t>(sh - sy - h) * sb + static_cast<uint32_t>(sx / 2);
    uint32_t to = dest + static_cast<uint32_t>(dh - dy - h) * db + static_cast<uint32_t>(dx / 2);
    for (int32_t row = 0; row < h; row++) {
        const mem_span<uint8_t> in = r.span<uint8_t>(from, static_cast<uint32_t>(row_bytes));
        const mem_span<uint8_t> out = r.span<uint8_t>(to, static_cast<uint32_t>(row_bytes));
        for (uint32_t b = 0; b < in.size(); b++) {
            out[b] = in[b].get();
        }
        from += sb;
        to += db;
    }
}

void copy_palette_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_palette_run);
    const auto [source, sr, sc, dest, dr, dc, count] =
        r.args<uint32_t, int32_t, int32_t, uint32_t, int32_t, int32_t, int32_t>();
    if (count <= 0) {
        return;
    }
    for (const int32_t column : {sc, dc}) {
        // A run must not spill into the next row: from column 4 at most 12 entries fit.
        if (column < 0 || int64_t{column} + count > palette_row_entries) {
            r.fatal("a run of %d entries from column %d leaves its palette row of %u\n", count, column,
                    palette_row_entries);
        }
    }
    const auto n = static_cast<uint32_t>(count);
    const mem_span<uint16_t> in = r.span<uint16_t>(source + palette_row_bytes * static_cast<uint32_t>(sr) + 2 * static_cast<uint32_t>(sc), n);
    const mem_span<uint16_t> out = r.span<uint16_t>(dest + palette_row_bytes * static_cast<uint32_t>(dr) + 2 * static_cast<uint32_t>(dc), n);
    for (uint32_t i = 0; i < n; i++) {
        out[i] = in[i].get();
    }
}

// Walks a list of `entry_bytes` entries until `ends` says the entry is the end marker.
template <typename Ends, typename Each>
void walk_list(const routine& r, uint32_t list, uint32_t entry_bytes, Ends ends, Each each) {
    for (uint32_t i = 0;; i++) {
        // The marker has to be among the first 256 entries, so a list can carry up to 255 real
        // ones. The count is tested before the entry is read.
        if (i == max_list_entries) {
            r.fatal("the list at 0x%08X has no end entry in %u entries\n", list, max_list_entries);
        }
        const uint32_t entry = list + entry_bytes * i;
        // The full entry is checked before ends looks at it, so the marker too needs all of its
        // bytes, even though its first value alone decides.
        r.require(entry, entry_bytes);
        if (ends(entry)) {
            return;
        }
        each(entry);
    }
}

void copy_listed_rectangles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_listed_rectangles);
    const auto [source, sw, sh, dest, dw, dh, list] =
        r.args<uint32_t, int32_t, int32_t, uint32_t, int32_t, int32_t, uint32_t>();
    walk_list(
        r, list, 8, [&](uint32_t e) { return load<int16_t>(rdram, e) == -1; },
        [&, dest = dest, dh = dh, dw = dw, sh = sh, source = source, sw = sw](uint32_t e) {
            const int32_t x0 = load<int16_t>(rdram, e);
            const int32_t y0 = load<int16_t>(rdram, e + 2);
            const int32_t x1 = load<int16_t>(rdram, e + 4);
            const int32_t y1 = load<int16_t>(rdram, e + 6);
            // Both corners belong to the rectangle, hence the + 1: (0, 0) to (31, 15) is 32 x 16
            // texels. The piece lands at the coordinates it came from, so source and destination
            // must share one layout.
            r.call(fn::copy_texel_rectangle, source, sw, sh, dest, dw, dh, x0, y0, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
        });
}

void load_image_copy_rectangles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_image_copy_rectangles);
    const auto [dest, dw, dh, id, sw, sh, list] =
        r.args<uint32_t, int32_t, int32_t, uint32_t, int32_t, int32_t, uint32_t>();
    const uint32_t scratch = scratch_image(rdram);
    // The whole image is loaded first, as the listed pieces may come from anywhere in it.
    r.call(fn::load_image, id, scratch);
    r.call(fn::copy_listed_rectangles, scratch, sw, sh, dest, dw, dh, list);
}

// Kit design record k: seven image ids.
mem_span<uint16_t> design_record(const routine& r, uint32_t k) {
    r.require_index(k, ram::kit_design_count, "kit design");
    // Halfwords 0 to 2 name the body pieces, 3 the side piece and 4 to 6 the palette pieces.
    // apply_level_table_to_channel writes this layout and the compose routines read it.
    return r.span<uint16_t>(ram::kit_design_records + 14 * k, 7);
}

void compose_kit_texture_pieces(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compose_kit_texture_pieces);
    const auto [k, dest] = r.args<uint32_t, uint32_t>();
    const mem_span<uint16_t> record = design_record(r, k);
    // The pieces are laid down in order, so a later one covers an earlier one where their lists
    // overlap. Texels outside the three lists keep what dest held before.
    for (uint32_t piece = 0; piece < 3; piece++) {
        r.call(fn::load_image_copy_rectangles, dest, 64, 64, record[piece].get(), 64, 64, ram::kit_piece_lists[piece]);
    }
}

void copy_listed_palette_runs(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_listed_palette_runs);
    const auto [dest, source, list] = r.args<uint32_t, uint32_t, uint32_t>();
    walk_list(
        r, list, 6, [&](uint32_t e) { return load<int16_t>(rdram, e) == -1; },
        [&, dest = dest, source = source](uint32_t e) {
            const int32_t row = load<int16_t>(rdram, e);
            const int32_t c0 = load<int16_t>(rdram, e + 2);
            const int32_t c1 = load<int16_t>(rdram, e + 4);
            // Both columns are included, so 2 to 5 is four entries, and the run keeps its row and
            // column. copy_palette_run takes the source first, while this routine receives dest
            // first.
            r.call(fn::copy_palette_run, source, row, c0, dest, row, c0, c1 - c0 + 1);
        });
}

void compose_kit_side_piece(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compose_kit_side_piece);
    const auto [k, dest] = r.args<uint32_t, uint32_t>();
    r.call(fn::load_image_copy_rectangles, dest, 48, 64, design_record(r, k)[3].get(), 48, 64, ram::kit_side_piece_list);
}

void load_image_copy_palette_runs(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_image_copy_palette_runs);
    const auto [dest, id, list] = r.args<uint32_t, uint32_t, uint32_t>();
    const uint32_t scratch = scratch_image(rdram);
    r.call(fn::load_image, id, scratch);
    r.call(fn::copy_listed_palette_runs, dest, scratch, list);
}

void compose_kit_palette_pieces(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compose_kit_palette_pieces);
    const auto [k, dest] = r.args<uint32_t, uint32_t>();
    const mem_span<uint16_t> record = design_record(r, k);
    // Palette pieces follow the same order as the body pieces, from halfword 4 of the record on.
    for (uint32_t piece = 0; piece < 3; piece++) {
        r.call(fn::load_image_copy_palette_runs, dest, record[4 + piece].get(), ram::kit_palette_piece_lists[piece]);
    }
}

void overlay_palette_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::overlay_palette_row);
    const auto [source, sr, dest, dr] = r.args<uint32_t, uint32_t, uint32_t, uint32_t>();
    const mem_span<uint16_t> in = r.span<uint16_t>(source + palette_row_bytes * sr, palette_row_entries);
    const mem_span<uint16_t> out = r.span<uint16_t>(dest + palette_row_bytes * dr, palette_row_entries);
    for (uint32_t c = 0; c < palette_row_entries; c++) {
        const uint16_t v = in[c];
        // A zero entry is a hole that lets the destination's colour stand, so this routine cannot
        // set an entry to 0.
        if (v != 0) {
            out[c] = v;
        }
    }
}

// Copies a block of body_work_image into texture memory and returns the address just behind it,
// from which cut_blocks goes on. x1 and y1 lie outside the block, unlike the corners in the
// rectangle lists.
void extract_texture_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::extract_texture_block);
    const auto [dest, x0, y0, x1, y1] = r.args<uint32_t, int32_t, int32_t, int32_t, int32_t>();
    constexpr auto side = static_cast<int32_t>(body_side);
    if (x0 < 0 || y0 < 0 || x1 < x0 || y1 < y0 || x1 > side || y1 > side) {
        r.fatal("the block (%d, %d)-(%d, %d) leaves the %ux%u body image\n", x0, y0, x1, y1, body_side, body_side);
    }
    const auto row_bytes = static_cast<uint32_t>((x1 - x0) / 2);
    // Rows are padded to a multiple of 8 bytes: 24 texels are 12 bytes and take two groups, so 16
    // such rows fill 256 bytes.
    const uint32_t groups = (row_bytes + 7) / 8;
    const auto rows = static_cast<uint32_t>(y1 - y0);
    const mem_span<uint8_t> body = r.span<uint8_t>(ram::body_work_image, body_bytes);
    const mem_span<uint8_t> out = r.span<uint8_t>(dest, rows * groups * 8);
    for (uint32_t row = 0; row < rows; row++) {
        // The first output row is the top of the block, which is memory row 64 - y1.
        const uint32_t from = (static_cast<uint32_t>(side - y1) + row) * body_row_bytes + static_cast<uint32_t>(x0 / 2);
        const uint32_t to = row * groups * 8;
        for (uint32_t b = 0; b < groups * 8; b++) {
            out[to + b] = b < row_bytes ? body[from + b].get() : uint8_t{0};
        }
        // The texture unit reads odd rows with their words interleaved.
        for (uint32_t g = 0; g < groups; g++) {
            if (((g + row * (groups + 1)) & 1) == 0) {
                continue;
            }
            for (uint32_t b = 0; b < 4; b++) {
                const uint8_t low = out[to + 8 * g + b];
                out[to + 8 * g + b] = out[to + 8 * g + 4 + b].get();
                out[to + 8 * g + 4 + b] = low;
            }
        }
    }
    r.ret(dest + rows * groups * 8);
}

void reset_texture_cache(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_texture_cache);
    r.call(fn::clear_texture_cache);
}

void apply_level_table_to_channel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_level_table_to_channel);
    auto [c, mask, l, p, q, rr, s, t] =
        r.args<uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>();
    c = c > 2 ? 2 : c;
    const auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
    const auto half = [&](uint32_t table, int32_t entry, uint32_t at) {
        return load<uint16_t>(rdram, table + 6 * static_cast<uint32_t>(entry) + at);
    };
    // Sets the goalkeeper kit and leaves the design records alone. Halfwords 4 and 5 are the pair
    // that gather reads for variant 2.
    if (mask & 0x2) {
        l = clamp(l, 11);
        r.require(ram::goalkeeper_kit_choices + 6 * static_cast<uint32_t>(l), 6);
        const mem_span<uint16_t> kit = r.span<uint16_t>(ram::special_kit_images + 12 * c, 6);
        kit[4] = half(ram::goalkeeper_kit_choices, l, 0);
        kit[5] = half(ram::goalkeeper_kit_choices, l, 4);
        r.span<uint16_t>(ram::special_side_images + 6 * c, 3)[2] = half(ram::goalkeeper_kit_choices, l, 2);
        return;
    }
    // The same number that build_player_appearance_textures works out as its design, with c
    // standing for the team.
    const uint32_t k = 2 * c + (mask & 1);
    // Recorded before rr is limited to 0 to 9, so the requested value is kept: cut to a byte here,
    // and whole in designed_colour_words, which the first kit alone updates.
    r.span<uint8_t>(ram::special_first_colours, special_teams)[c] = static_cast<uint8_t>(rr);
    if ((mask & 1) == 0) {
        r.span<uint32_t>(ram::designed_colour_words, special_teams)[c] = static_cast<uint32_t>(rr);
    }
    rr = clamp(rr, 9);
    s = clamp(s, 9);
    t = clamp(t, 9);
    // The six choices are checked before the record is touched, so a failing check comes before
    // the design is half changed.
    for (const int32_t entry : {l, p, q, rr, s, t}) {
        r.require(ram::design_choices + 6 * static_cast<uint32_t>(entry), 6);
    }
    const mem_span<uint16_t> record = design_record(r, k);
    // A choice entry is three halfwords: a body piece at 0, a side piece at 2 and a palette piece
    // at 4. The choice l fills both body piece 0 and the side piece; the others fill one word
    // each.
    record[0] = half(ram::design_choices, l, 0);
    record[3] = half(ram::design_choices, l, 2);
    record[4] = half(ram::design_choices, rr, 4);
    record[1] = half(ram::design_choices, p, 0);
    record[5] = half(ram::design_choices, s, 4);
    record[2] = half(ram::design_choices, q, 0);
    record[6] = half(ram::design_choices, t, 4);
}

void apply_palette_ramp_to_instance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_palette_ramp_to_instance);
    const auto [instance, row] = r.args<uint32_t, int32_t>();
    // Uses side_work_image as a buffer, so its earlier contents are lost. The chosen row replaces
    // row 5 of the instance's palette, the row that build_palette fills from words[8].
    r.call(fn::load_image, ramp_image, ram::side_work_image);
    const uint32_t palette = r.span<uint32_t>(instance + 0xE4, 1)[0];
    r.call(fn::copy_palette_run, ram::side_work_image, row, 0, palette, 5, 0, static_cast<int32_t>(palette_row_entries));
}

// Gives 0 for the first kit, 1 for the second and 2 for the goalkeeper. The goalkeeper bit wins
// when both bits are set.
uint32_t kit_variant(uint32_t flags) { return (flags & goalkeeper) ? 2 : (flags & second_kit); }

uint32_t special_team(const routine& r, uint32_t owner) {
    // An owner below 106 wraps to a huge unsigned number, so the index check rejects it as well.
    const uint32_t c = owner - first_special_team;
    r.require_index(c, special_teams, "special team");
    return c;
}

// The mask keeps the index inside the 256-byte table whatever team is passed.
uint32_t kit_owner(const routine& r, uint32_t team) { return r.span<uint8_t>(ram::kit_owners, 256)[team & 0xFF]; }

// Halfword h of the kit image table `word` (main, side or palette image by kit).
uint16_t kit_table_image(const routine& r, uint32_t word, uint32_t h) {
    const uint32_t table = r.span<uint32_t>(ram::kit_image_tables, 9)[word];
    return r.span<uint16_t>(table + 2 * h, 1)[0];
}

// Steps of gather_player_appearance and its side form: the kit images of owner h, then the
// player's attributes through `attribute`.
template <typename Attribute>
void gather(const routine& r, uint32_t owner, uint32_t flags, const std::array<uint32_t, 9>& outputs,
            Attribute attribute) {
    const uint32_t e = kit_variant(flags);
    const auto put = [&](uint32_t i, uint32_t v) { r.span<uint32_t>(outputs[i], 1)[0] = v; };
    if (owner >= first_special_team) {
        // A special team has three pairs of halfwords, main image then palette image, so variant e
        // starts at 2 * e.
        const mem_span<uint16_t> images = r.span<uint16_t>(ram::special_kit_images + 12 * special_team(r, owner), 6);
        put(0, images[2 * e]);
        put(1, images[2 * e + 1]);
    } else {
        constexpr uint32_t main_words[3] = {0, 1, 6};
        constexpr uint32_t palette_words[3] = {4, 5, 8};
        put(0, kit_table_image(r, main_words[e], owner));
        put(1, kit_table_image(r, palette_words[e], owner));
    }
    const auto at_most = [](uint32_t v, uint32_t hi) { return v < hi ? v : hi; };
    // Caps the shirt number at 40, which keeps it within the two digits that build_number can
    // draw.
    put(2, at_most(attribute(31), 40));
    put(3, at_most(attribute(28), 9));
    const uint32_t face = attribute(27);
    // The ids run from 1268 to 1317: face 49 gives 1317, and so does any higher value. The hair
    // images end at 1123 in the same way.
    put(4, face < 50 ? 1268 + face : 1317);
    const uint32_t hair = attribute(30);
    put(5, hair < 5 ? 1119 + hair : 1123);
    // Words 6 and 7 serve as palette row numbers and as four-bit fields of the palette key, so
    // they have to stay at 15 or below.
    put(6, at_most(attribute(25), 15));
    put(7, at_most(attribute(29), 15));
    put(8, attribute(36));
}

using output_words = std::array<uint32_t, 9>;

// Team or side, player, flags and the addresses of the nine appearance words.
std::tuple<uint32_t, uint32_t, uint32_t, output_words> gather_args(const routine& r) {
    const auto [a0, a1, a2, w0, w1, w2, w3, w4, w5, w6, w7, w8] =
        r.args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
               uint32_t, uint32_t>();
    return {a0, a1, a2, output_words{w0, w1, w2, w3, w4, w5, w6, w7, w8}};
}

void gather_player_appearance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::gather_player_appearance);
    const auto [team, player, flags, outputs] = gather_args(r);
    uint32_t asked_team = team;
    uint32_t asked_player = player;
    // These replacements affect the attribute lookup alone; the kit still comes from the team that
    // was passed in.
    if (team > 117) {
        asked_team = 114;
    } else if (team == 117) {
        asked_player = 23;
    }
    gather(r, kit_owner(r, team), flags, outputs, [&](uint32_t number) {
        return r.call(kernel::fn::get_attribute_or_standard, asked_team, asked_player, number);
    });
}

void gather_team_player_appearance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::gather_team_player_appearance);
    const auto [side, player, flags, outputs] = gather_args(r);
    const uint32_t team = r.at(ram::team_records, side).team_id();
    uint32_t owner = kit_owner(r, team);
    // In this mode both sides take the kit of designed_match_team, except for goalkeeper requests,
    // which keep the owner of their own team.
    if (kernel::ram::match_mode(rdram) == match_mode_designed && (flags & goalkeeper) == 0) {
        owner = ram::designed_match_team(rdram);
    }
    gather(r, owner, flags, outputs,
           [&, player = player, side = side](uint32_t number) { return r.call(kernel::fn::get_match_member_attribute, side, player, number); });
}

// Looks a key up; the value when present.
bool cached(const routine& r, uint32_t key, uint32_t& value) {
    // The lookup writes its answer to game memory, so a word on the game's stack receives it. On a
    // miss value is left as it was.
    const recomp::StackFrame frame(r.ctx(), 4);
    if (r.call(fn::lookup_texture_cache_entry, key, frame.addr()) == 0) {
        return false;
    }
    value = r.span<uint32_t>(frame.addr(), 1)[0];
    return true;
}

// The heap memory of an output word, taken on first use.
uint32_t product_memory(const routine& r, const mem_ref<uint32_t>& word, uint32_t bytes) {
    // A word other than 0 is taken as a buffer that is large enough and is built over. A caller
    // that wants a new texture has to pass a word holding 0.
    if (word == 0) {
        word = r.call(fn::alloc_bump_memory, bytes);
    }
    return word;
}

void copy_rows(const routine& r, uint32_t from, uint32_t from_stride, uint32_t to, uint32_t to_stride, uint32_t rows,
               uint32_t bytes) {
    for (uint32_t row = 0; row < rows; row++) {
        const mem_span<uint8_t> in = r.span<uint8_t>(from + from_stride * row, bytes);
        const mem_span<uint8_t> out = r.span<uint8_t>(to + to_stride * row, bytes);
        for (uint32_t b = 0; b < bytes; b++) {
            out[b] = in[b].get();
        }
    }
}

// An entry is the signed bytes x0, y0, x1, y1, and a negative x0 ends the list. The blocks are
// packed one behind the other, and the returned cursor lets another list continue in the same
// texture.
uint32_t cut_blocks(const routine& r, uint32_t list, uint32_t cursor) {
    walk_list(
        r, list, 4, [&](uint32_t e) { return load<int8_t>(r.rdram(), e) < 0; },
        [&](uint32_t e) {
            cursor = r.call(fn::extract_texture_block, cursor, int32_t{load<int8_t>(r.rdram(), e)},
                            int32_t{load<int8_t>(r.rdram(), e + 1)}, int32_t{load<int8_t>(r.rdram(), e + 2)},
                            int32_t{load<int8_t>(r.rdram(), e + 3)});
        });
    return cursor;
}

struct build_request {
    uint32_t team, flags, h, e;
    // Is -1 for a kit loaded as whole images, and 0 to 5 for one composed from a design record.
    int32_t design;
    // Filled in the order gather writes: 0 and 1 are the main and palette images, 2 the shirt
    // number, 4 and 5 the head and hair images, 6 to 8 palette rows.
    uint32_t words[9];
};

uint32_t side_image_id(const routine& r, const build_request& b) {
    if (b.flags & goalkeeper) {
        const uint32_t table = ram::goalkeeper_side_image_table(r.rdram());
        return r.span<uint16_t>(table + 2 * b.h, 1)[0];
    }
    uint32_t owner = b.h;
    // The mode is tested before the team's own kit is considered, and the match team must then be
    // a special one. Goalkeepers have returned by now, so e is 0 or 1 and the table words used are
    // 2 and 3.
    if (kernel::ram::match_mode(r.rdram()) == match_mode_designed) {
        owner = ram::designed_match_team(r.rdram());
    } else if (b.h < first_special_team) {
        return kit_table_image(r, b.e + 2, b.h);
    }
    return r.span<uint16_t>(ram::special_side_images + 6 * special_team(r, owner), 3)[b.e];
}

void build_body_textures(const routine& r, const build_request& b, uint32_t key, const mem_ref<uint32_t>& first,
                         const mem_ref<uint32_t>& second) {
    uint32_t v1 = 0, v2 = 0;
    // Both textures must be found. The addresses go to v1 and v2 first, so a hit on the first
    // alone leaves the outputs untouched and both are built.
    if ((b.flags & rebuild) == 0 && cached(r, key | first_body_tag, v1) && cached(r, key | second_body_tag, v2)) {
        first = v1;
        second = v2;
        return;
    }
    if (b.design >= 0) {
        r.call(fn::compose_kit_texture_pieces, b.design, ram::body_work_image);
    } else {
        r.call(fn::load_image, b.words[0], ram::body_work_image);
    }
    r.call(fn::load_image, side_image_id(r, b), ram::lower_side_work_image);
    if (b.design >= 0) {
        r.call(fn::compose_kit_side_piece, b.design, ram::side_work_image);
    }
    // Twelve bytes are 24 texels. The source advances by the body image's rows of 32 bytes and the
    // destination by the side image's rows of 24, here for 6 rows and in the next copy for 16.
    copy_rows(r, 0x8013DC84, body_row_bytes, ram::lower_side_work_image, side_row_bytes, 6, 12);
    copy_rows(r, 0x8013D800, body_row_bytes, ram::side_work_image, side_row_bytes, 16, 12);
    const bool pasted = (b.flags & paste_side) != 0;
    if (pasted) {
        // Puts two pieces of 24 x 16 texels into the body image, one at (40, 0), which ends
        // exactly at the right edge, and one at (32, 36). They have to be in place before
        // cut_blocks reads that image.
        r.call(fn::copy_texel_rectangle, ram::lower_side_work_image, 48, 48, ram::body_work_image, 64, 64, 0, 0, 40, 0,
               24, 16);
        r.call(fn::copy_texel_rectangle, ram::lower_side_work_image, 48, 48, ram::body_work_image, 64, 64, 0, 16, 32,
               36, 24, 16);
    }
    const uint32_t first_memory = product_memory(r, first, body_bytes);
    const uint32_t second_memory = product_memory(r, second, body_bytes);
    cut_blocks(r, ram::first_texture_blocks, first_memory);
    const uint32_t cursor = cut_blocks(r, ram::second_texture_blocks, second_memory);
    // extract_texture_block reads from body_work_image, so the side image is moved there, 48
    // texels into each row of 64. That overwrites the body, so the cuts above must be finished
    // first. The tail blocks then continue at cursor, behind the blocks already in the second
    // texture.
    copy_rows(r, ram::side_work_image, side_row_bytes, ram::body_work_image, body_row_bytes, body_side, side_row_bytes);
    cut_blocks(r, pasted ? ram::second_tail_blocks_pasted : ram::second_tail_blocks, cursor);
    // The entries are stored once the textures are complete, so a key leads to a finished texture.
    r.call(fn::store_texture_cache_entry, key | first_body_tag, first_memory);
    r.call(fn::store_texture_cache_entry, key | second_body_tag, second_memory);
}

void build_palette(const routine& r, const build_request& b, uint32_t key, const mem_ref<uint32_t>& out) {
    uint32_t v = 0;
    if ((b.flags & rebuild) == 0 && cached(r, key | palette_tag, v)) {
        out = v;
        return;
    }
    // Borrows the body work image as a buffer, so build_body_textures has to be done with it by
    // now.
    const uint32_t buffer = ram::body_work_image;
    if (b.design >= 0) {
        r.call(fn::compose_kit_palette_pieces, b.design, buffer);
    } else {
        r.call(fn::load_image, b.words[1], buffer);
    }
    const uint32_t palette = product_memory(r, out, 2 * 256);
    const mem_span<uint16_t> from = r.span<uint16_t>(buffer, 256);
    const mem_span<uint16_t> to = r.span<uint16_t>(palette, 256);
    for (uint32_t i = 0; i < 256; i++) {
        to[i] = from[i].get();
    }
    const uint32_t skin = r.call(fn::get_image, 1264u);
    const uint32_t hair = r.call(fn::get_image, 1265u);
    // Skin goes into row 1 first and hair over it, so hair wins wherever both have an entry other
    // than 0.
    r.call(fn::overlay_palette_row, skin, b.words[6], palette, 1u);
    r.call(fn::overlay_palette_row, hair, b.words[7], palette, 1u);
    // Entry 16 is the first of row 1. Its lowest bit is cleared after both overlays, since either
    // could set it again.
    to[palette_row_entries] &= static_cast<uint16_t>(~1u);
    // Each skin value has two rows of shades, spread over two images of 16 rows. Skin 9 gives 18,
    // so image 1267 is loaded and its rows 2 and 3 go to palette rows 2 and 3.
    uint32_t m = 2 * b.words[6];
    uint32_t shades = 1266;
    if (m >= 16) {
        shades = 1267;
        m -= 16;
    }
    r.call(fn::load_image, shades, ram::side_work_image);
    r.call(fn::overlay_palette_row, ram::side_work_image, m, palette, 2u);
    r.call(fn::overlay_palette_row, ram::side_work_image, m + 1, palette, 3u);
    // The shades have been copied out, so the buffer can be loaded again. Row 5 is copied in full,
    // zeros included, unlike the overlaid rows.
    r.call(fn::load_image, ramp_image, ram::side_work_image);
    r.call(fn::copy_palette_run, ram::side_work_image, b.words[8], 0, palette, 5, 0, 16);
    r.call(fn::store_texture_cache_entry, key | palette_tag, palette);
}

// A glyph's lower-left corner in its digit image.
struct glyph_at {
    int32_t x, y;
};

// The image holds eight glyphs of 16 texels to a row, counted from the bottom: 7 is at (112, 0), 8
// at (0, 32) and 9 at (16, 32).
glyph_at narrow_glyph(uint32_t g) {
    return g < 8 ? glyph_at{static_cast<int32_t>(16 * g), 0} : glyph_at{static_cast<int32_t>(16 * g) - 128, 32};
}

// Four glyphs of 32 texels to a row, again from the bottom: 6 is at (64, 32) and 9 at (32, 64).
glyph_at wide_glyph(uint32_t n) { return {static_cast<int32_t>(32 * (n % 4)), static_cast<int32_t>(32 * (n / 4))}; }

void build_number(const routine& r, const build_request& b, const mem_ref<uint32_t>& out) {
    const uint32_t n = b.words[2];
    uint32_t v = 0;
    // The key holds the number and its tag alone, so players of different teams with the same
    // number share one texture.
    if ((b.flags & rebuild) == 0 && cached(r, n | number_tag, v)) {
        out = v;
        return;
    }
    // 32 x 32 texels of 4 bits are 512 bytes.
    const uint32_t texture = product_memory(r, out, 512);
    const uint32_t narrow = r.call(fn::get_image, 956u);
    const uint32_t wide = r.call(fn::get_image, 955u);
    const auto glyph = [&](uint32_t image, int32_t iw, int32_t ih, glyph_at from, int32_t dx, int32_t w) {
        r.call(fn::copy_texel_rectangle, image, iw, ih, texture, 32, 32, from.x, from.y, dx, 0, w, 32);
    };
    // Two digits take half the width each: 23 puts glyph 2 at x = 0 and glyph 3 at x = 16. A
    // single digit uses the wide glyphs and fills the texture.
    if (n > 9) {
        glyph(narrow, 128, 64, narrow_glyph(n / 10), 0, 16);
        glyph(narrow, 128, 64, narrow_glyph(n % 10), 16, 16);
    } else {
        glyph(wide, 128, 96, wide_glyph(n), 0, 32);
    }
    r.call(fn::store_texture_cache_entry, n | number_tag, texture);
}

void build_player_appearance_textures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_player_appearance_textures);
    const auto [team_or_side, player, flags, first_at, second_at, number_at, head_at, hair_at, palette_at] =
        r.args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>();
    build_request b{};
    b.flags = flags;
    b.team = (flags & by_side) ? uint32_t{r.at(ram::team_records, team_or_side).team_id()} : team_or_side;
    b.e = kit_variant(flags);
    b.design = -1;
    // Team 107 with its second kit gets design 3. A goalkeeper of these teams keeps -1, because
    // his images come whole from special_kit_images.
    if (b.team >= first_special_team && b.team < first_special_team + special_teams && (flags & goalkeeper) == 0) {
        b.design = static_cast<int32_t>(2 * (b.team - first_special_team) + (flags & second_kit));
    }
    {
        // The gather routines write through game addresses, so the nine words are taken on the
        // game's stack. They are copied into b before the block ends and gives that memory back.
        const recomp::StackFrame words(ctx, 36);
        const uint32_t w = words.addr();
        r.call((flags & by_side) ? fn::gather_team_player_appearance : fn::gather_player_appearance, team_or_side,
               player, flags, w, w + 4, w + 8, w + 12, w + 16, w + 20, w + 24, w + 28, w + 32);
        const mem_span<uint32_t> got = r.span<uint32_t>(w, 9);
        for (uint32_t i = 0; i < 9; i++) {
            b.words[i] = got[i];
        }
    }
    b.h = kit_owner(r, b.team);
    // Moves flag 0x2 to bit 16, above a 16-bit image id, so that textures built with and without
    // that flag do not share a key.
    const uint32_t side_bit = (flags & 0x2) << 15;
    // A design's key holds its number, not the contents of its record. After
    // apply_level_table_to_channel has changed a record, the earlier texture is still found until
    // the rebuild flag is passed or the cache is cleared.
    const uint32_t key_k = (b.design >= 0 ? static_cast<uint32_t>(b.design) | 0xF000 : b.words[0]) | side_bit;
    // Packs what the palette depends on: the design or image in the low bits, the ramp row from
    // bit 16, hair from bit 20 and skin from bit 25. Design 3 with skin 2, hair 5 and ramp 1 gives
    // 0x04510003, and 0x44510003 with the palette tag.
    const uint32_t key_p = (b.design >= 0 ? static_cast<uint32_t>(b.design) : b.words[1]) | (b.words[6] << 25) |
                           (b.words[7] << 20) | (b.words[8] << 16);
    build_body_textures(r, b, key_k, r.span<uint32_t>(first_at, 1)[0], r.span<uint32_t>(second_at, 1)[0]);
    build_palette(r, b, key_p, r.span<uint32_t>(palette_at, 1)[0]);
    build_number(r, b, r.span<uint32_t>(number_at, 1)[0]);
    // Head and hair are passed on as the addresses get_image returns, without a copy or an entry
    // in this cache.
    r.span<uint32_t>(head_at, 1)[0] = r.call(fn::get_image, b.words[4]);
    r.span<uint32_t>(hair_at, 1)[0] = r.call(fn::get_image, b.words[5]);
    r.call(os::fn::noop_80059E10);
}

} // namespace

routine_table appearance_texture_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(find_texture_cache_entry),
        US_ROUTINE(clear_texture_cache),
        US_ROUTINE(store_texture_cache_entry),
        US_ROUTINE(lookup_texture_cache_entry),
        US_ROUTINE(copy_texel_rectangle),
        US_ROUTINE(copy_palette_run),
        US_ROUTINE(copy_listed_rectangles),
        US_ROUTINE(load_image_copy_rectangles),
        US_ROUTINE(compose_kit_texture_pieces),
        US_ROUTINE(copy_listed_palette_runs),
        US_ROUTINE(compose_kit_side_piece),
        US_ROUTINE(load_image_copy_palette_runs),
        US_ROUTINE(compose_kit_palette_pieces),
        US_ROUTINE(overlay_palette_row),
        US_ROUTINE(extract_texture_block),
        US_ROUTINE(reset_texture_cache),
        US_ROUTINE(apply_level_table_to_channel),
        US_ROUTINE(apply_palette_ramp_to_instance),
        US_ROUTINE(gather_player_appearance),
        US_ROUTINE(gather_team_player_appearance),
        US_ROUTINE(build_player_appearance_textures),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
