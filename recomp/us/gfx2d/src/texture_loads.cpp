// Loads a sprite's image into texture memory for the next rectangles: the texels through a
// block load on tile 7, the palette a colour-indexed image needs, and the render tile.
#include <algorithm>

#include "us_gfx2d/routines.hpp"

#include "librecomp/display_list.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::gfx2d {
namespace {

namespace gfx = recomp::gfx;
using mode = gfx2d_mode_word;

constexpr uint32_t load_tile = 7;
constexpr uint32_t texel_size_16bit = 2;
// Last halfword index of the largest block load: 2048 halfwords are 4096 bytes, all of texture
// memory. It is also 0x800 - 1, the term that rounds dxt up.
constexpr uint32_t max_load_count = 0x7FF;
constexpr uint32_t dxt_one_word = 0x800;

// Texture-memory addresses, in 64-bit words.
constexpr uint32_t tmem_first = 0x000;
// Leaves 128 words (1024 bytes) below it for the first image; a larger 4-bit or 8-bit first image
// would be overwritten by the second.
constexpr uint32_t tmem_second_small = 0x080;
constexpr uint32_t tmem_second_16bit = 0x100;
constexpr uint32_t tmem_palette_table = 0x100;
// A loaded colour fills one 64-bit word, so slot 15 starts at 0x100 + 15 * 16 = 0x1F0.
constexpr uint32_t tmem_palette_slot_15 = 0x1F0;

constexpr uint32_t palette_slots = 16;
constexpr uint32_t own_palette_slot = 15;
constexpr uint32_t slot_colours = 16;
constexpr uint32_t table_colours = 256;

// The texture-LUT field of the high other-mode word: bits 14-15.
constexpr uint32_t tlut_shift = 14;
constexpr uint32_t tlut_bits = 2;

// The values are the RDP's own size codes and also serve as shift counts, so they cannot be
// renumbered.
enum class texels : uint32_t { bits4 = 0, bits8 = 1, bits16 = 2 };

// Commands land in the display list in call order, which the syncs between loads and tile changes
// depend on.
void emit(const routine& r, std::initializer_list<gfx::command> commands) {
    gfx::append(r.rdram(), kernel::ram::dl_head.addr, commands, r.who());
}

// What one load needs of the sprite and its image entry.
struct image_load {
    uint32_t format;  // RDP image format
    uint32_t wrap;    // clamp/mirror and masks of the render tile
    uint32_t width;
    uint32_t height;
    uint32_t texels;
    uint32_t palette; // palette slot named in 4-bit render tiles
    uint8_t texel_size_code;
    uint32_t format_code;
};

// The image entry supplies size, texels and format, the sprite its wrap options and palette slot.
// A sprite slot of 16 or more selects the entry's default palette instead. The wrap bits are
// already at their set-tile positions, with both shift fields left at zero.
image_load describe(const routine& r, const sprite_record& sprite, uint32_t entry_addr) {
    const auto entry = r.view<image_entry>(entry_addr);
    const uint32_t m = sprite.render_options();
    const uint8_t format = entry.format();
    const uint32_t code = format & image_entry::format_code_bits;
    const uint32_t slot = sprite.palette_slot();
    return image_load{
        r.at(ram::image_format_table, code) & 7,
        mode::wrap_s::get(m) << 8 | mode::wrap_t::get(m) << 18 | mode::mask_s::get(m) << 4 | mode::mask_t::get(m) << 14,
        entry.width(),
        entry.height(),
        entry.texels(),
        slot < palette_slots ? slot : entry.default_palette().get(),
        static_cast<uint8_t>(format & image_entry::texel_size_bits),
        code,
    };
}

// Texels of the given size loaded as 16-bit data through tile 7.
void block_load(const routine& r, const image_load& img, texels size, uint32_t tmem) {
    const uint32_t texels_per_word = 16u >> static_cast<uint32_t>(size);
    const uint32_t words = img.width / texels_per_word;
    const uint32_t texels_per_halfword = 4u >> static_cast<uint32_t>(size);
    const uint32_t count = img.width * img.height;
    // Rounded up so a partial halfword is still loaded: a 5x5 4-bit image has 25 texels and needs
    // 7 halfwords.
    const uint32_t halfwords = (count + texels_per_halfword - 1) / texels_per_halfword;
    // An empty image counts -1 words, which the 12-bit field keeps as 0xFFF.
    const int32_t last = std::min(static_cast<int32_t>(halfwords) - 1, static_cast<int32_t>(max_load_count));
    // The line step per 64-bit word, as a fraction of 0x800, rounded up. A 4-bit image 32 texels
    // wide has 2 words per row, giving (2047 + 2) / 2 = 1024, so the line advances every second
    // word. Rows narrower than a word count as one word, which also avoids dividing by zero.
    const uint32_t dxt = words == 0 ? dxt_one_word : (max_load_count + words) / words;
    emit(r, {gfx::set_texture_image(img.format, texel_size_16bit, 1, img.texels),
             gfx::set_tile(img.format, texel_size_16bit, 0, tmem, load_tile, 0, 0), gfx::load_sync(),
             gfx::load_block(load_tile, static_cast<uint32_t>(last) & 0xFFF, dxt & 0xFFF), gfx::pipe_sync()});
}

void render_tile(const routine& r, const image_load& img, texels size, uint32_t tile, uint32_t tmem) {
    // Despite the name, this is the bytes in one row: 16, 32 or 64 for a width of 32 at 4, 8 or 16
    // bits. The 4-bit case stands apart because its shift count would go below zero. The tile
    // takes the row in 64-bit words, rounded up, here 2, 4 or 8.
    const uint32_t line_bytes_x2 = size == texels::bits4 ? (img.width >> 1) : img.width << (static_cast<uint32_t>(size) - 1);
    const uint32_t palette = size == texels::bits4 ? img.palette & 0xF : 0;
    emit(r, {gfx::set_tile(img.format, static_cast<uint32_t>(size), ((line_bytes_x2 + 7) >> 3) & 0x1FF, tmem, tile,
                           palette, img.wrap),
             gfx::set_tile_size(tile, ((img.width - 1) * 4) & 0xFFF, ((img.height - 1) * 4) & 0xFFF)});
}

// Colours are 16-bit, hence two bytes each in the required range. This reuses tile 7, so the block
// load that follows has to set that tile again.
void palette_load(const routine& r, uint32_t address, uint32_t tmem, uint32_t colours) {
    r.require(address, 2 * colours);
    emit(r, {gfx::set_texture_image(0, texel_size_16bit, 1, address), gfx::tile_sync(),
             gfx::set_tile(0, 0, 0, tmem, load_tile, 0, 0), gfx::load_sync(), gfx::load_tlut(load_tile, colours),
             gfx::pipe_sync()});
}

// The 8-bit default also sends such an image through the 256-colour palette load.
texels size_of(const image_load& img) {
    switch (img.texel_size_code) {
    case image_entry::texels_4bit:
        return texels::bits4;
    case image_entry::texels_16bit:
        return texels::bits16;
    default: // 32-bit images load as 8-bit ones
        return texels::bits8;
    }
}

void load_sprite_texture(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_sprite_texture);
    const auto [sprite, entry] = r.args<sprite_record, uint32_t>();
    const image_load img = describe(r, sprite, entry);
    const gfx2d_draw_state state = r.view<gfx2d_draw_state>(ram::gfx2d_draw_state_addr);
    emit(r, {gfx::set_other_mode_h(tlut_shift, tlut_bits, r.at(ram::tlut_mode_table, img.format_code))});
    const texels size = size_of(img);
    switch (size) {
    case texels::bits4:
        // 4-bit images share one cached table of 16 palettes, reloaded only while the flag is
        // non-zero.
        if (state.palette_stale() != 0) {
            palette_load(r, ram::palette_cache_addr, tmem_palette_table, table_colours);
            state.palette_stale() = 0;
        }
        // Slot 15 holds the sprite's own 16 colours, so it is loaded for each such sprite, and
        // after the shared table, which would otherwise overwrite it.
        if (img.palette == own_palette_slot) {
            palette_load(r, sprite.palette_address(), tmem_palette_slot_15, slot_colours);
        }
        break;
    case texels::bits8:
        palette_load(r, sprite.palette_address(), tmem_palette_table, table_colours);
        break;
    case texels::bits16:
        break;
    }
    block_load(r, img, size, tmem_first);
    render_tile(r, img, size, 0, tmem_first);
    if (size == texels::bits8) {
        // Its own palette has overwritten the shared table.
        state.palette_stale() = gfx2d_draw_state::unknown;
    }
}

// Sets up tile 1 without touching the palette mode or loading colours, so a colour-indexed second
// image uses whatever palette state is already in place.
void load_sprite_second_texture(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_sprite_second_texture);
    const auto [sprite, entry] = r.args<sprite_record, uint32_t>();
    const image_load img = describe(r, sprite, entry);
    const texels size = size_of(img);
    const uint32_t tmem = size == texels::bits16 ? tmem_second_16bit : tmem_second_small;
    block_load(r, img, size, tmem);
    render_tile(r, img, size, 1, tmem);
}

} // namespace

routine_table texture_load_routines() {
    // Both loaders are local to this file, so this table is what makes them reachable from
    // outside.
    static constexpr routine_entry table[] = {
        US_ROUTINE(load_sprite_texture),
        US_ROUTINE(load_sprite_second_texture),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
