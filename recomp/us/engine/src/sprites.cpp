// The sprite pool, its resets, the image descriptors screens choose images through, the clip
// windows, and the one-field accessors the rest of the game calls hundreds of times.
#include "us_engine/routines.hpp"

#include "librecomp/translated.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/calls.hpp"
#include "us_common/game_state.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sprites.hpp"

namespace us {
namespace {

constexpr uint32_t reset_render_options = 0x00026642;
constexpr uint32_t first_screen_sprite = 5;
constexpr uint16_t default_window_width = 320;
constexpr uint16_t default_window_height = 240;

sprite_record sprite_arg(uint8_t* rdram, const recomp_context* ctx, const char* who) {
    return sprite_record(rdram, recomp::arg_u32(ctx, 0), who);
}

// The word of a per-group or per-list address table; a group or list number read as a full
// word can point the read anywhere, so the slot is checked before it is read.
uint32_t table_word(uint8_t* rdram, uint32_t table, uint32_t i, const char* who) {
    const uint32_t slot = table + 4 * i;
    require_range(slot, 4, who);
    return load<uint32_t>(rdram, slot);
}

// Address of entry `index` of image group `group`.
uint32_t image_entry(uint8_t* rdram, uint32_t group, uint32_t index, const char* who) {
    return table_word(rdram, ram::image_group_table, group, who) + image_entry_size * index;
}

// Address of entry `entry` of descriptor list `list`.
uint32_t list_descriptor(uint8_t* rdram, uint32_t list, uint32_t entry, const char* who) {
    return table_word(rdram, ram::descriptor_list_table, list, who) + image_descriptor::size * entry;
}

void set_draw_state(uint8_t* rdram, recomp_context* ctx, uint8_t state, const char* who) {
    sprite_arg(rdram, ctx, who).draw_state() = state;
}

// Walks the +0x00 links from a0 until a link of -1, setting each record's draw state.
void set_chain_draw_state(uint8_t* rdram, recomp_context* ctx, uint8_t state, const char* who) {
    for (uint32_t at = recomp::arg_u32(ctx, 0); at != no_record;) {
        const sprite_record sprite(rdram, at, who);
        sprite.draw_state() = state;
        at = sprite.next();
    }
}

} // namespace

void reset_sprite(uint8_t* rdram, recomp_context* ctx) {
    const sprite_record s = sprite_arg(rdram, ctx, __func__);
    s.draw_state() = draw_state_hidden;
    s.layer() = 0;
    s.sort_key() = 0;
    s.render_options() = reset_render_options;
    s.byte_0c() = 255;
    s.prim_colour_low() = 0;
    s.red() = 255;
    s.green() = 255;
    s.blue() = 255;
    s.alpha() = 255;
    s.image() = 0;
    s.word_18() = 0;
    s.draw_options() = 0;
    s.x_word() = 0;
    s.y_word() = 0;
    s.scale_x() = 1.0f;
    s.scale_y() = 1.0f;
    s.image_word() = 0;
}

void reset_all_sprites(uint8_t* rdram, recomp_context* ctx) {
    for (uint32_t i = 0; i < ram::sprite_pool.count; i++) {
        const uint32_t addr = ram::sprite_pool.address_of(i);
        call(rdram, ctx, fn::reset_sprite, addr);
        ram::sprite_pool(rdram, i, __func__).motion_record() = no_record;
    }
    call(rdram, ctx, fn::reset_layer_fade_colour);
}

void reset_sprite_range(uint8_t* rdram, recomp_context* ctx) {
    const int32_t first = recomp::arg_s32(ctx, 0);
    const int32_t last = recomp::arg_s32(ctx, 1);
    for (int32_t i = first; i <= last; i++) {
        call(rdram, ctx, fn::reset_sprite, ram::sprite_pool(rdram, static_cast<uint32_t>(i), __func__).addr());
    }
}

void reset_sprites_from_5(uint8_t* rdram, recomp_context* ctx) {
    call(rdram, ctx, fn::reset_sprite_range, first_screen_sprite, ram::sprite_pool.count - 1);
}

void reset_layer_fade_colour(uint8_t* rdram, recomp_context*) {
    for (uint32_t c = 0; c < ram::layer_fade_factors.count; c++) {
        ram::layer_fade_factors(rdram, c, __func__) = 255;
    }
    ram::layer_fade_flags(rdram) = 0;
}

void find_free_sprite_in_group(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t group = recomp::arg_u32(ctx, 0);
    const uint32_t entry = ram::sprite_group_table + 4 * group;
    require_range(entry, 4, __func__);
    const int32_t first = load<int16_t>(rdram, entry);
    const int32_t count = load<int16_t>(rdram, entry + 2);
    for (int32_t k = 0; k < count; k++) {
        const sprite_record s = ram::sprite_pool(rdram, static_cast<uint32_t>(first + k), __func__);
        if (s.draw_state() == draw_state_hidden) {
            recomp::ret_u32(ctx, s.addr());
            return;
        }
    }
    recomp::ret_u32(ctx, 0);
}

void init_screen_rect(uint8_t* rdram, recomp_context* ctx) {
    const screen_rect r(rdram, recomp::arg_u32(ctx, 0), __func__);
    r.word_00() = 0;
    r.word_04() = 0;
    r.x() = 0;
    r.y() = 0;
    r.width() = default_window_width;
    r.height() = default_window_height;
}

void set_clip_window(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t window = recomp::arg_u8(ctx, 0);
    const uint16_t x = recomp::arg_u16(ctx, 1);
    const uint16_t y = recomp::arg_u16(ctx, 2);
    const uint16_t width = recomp::arg_u16(ctx, 3);
    const uint16_t height = static_cast<uint16_t>(recomp::arg_u32(rdram, ctx, 4));
    const screen_rect r = ram::clip_windows(rdram, window, __func__);
    r.x() = x;
    r.y() = y;
    r.width() = width;
    r.height() = height;
}

void set_sprite_by_id(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t sprite = recomp::arg_u32(ctx, 0);
    const uint32_t id = recomp::arg_u16(ctx, 1);
    const uint32_t table = game_state::current(rdram, __func__).image_descriptor_table();
    call(rdram, ctx, fn::apply_image_descriptor, sprite, table + image_descriptor::size * id);
}

void set_sprite_by_group_entry(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t sprite = recomp::arg_u32(ctx, 0);
    const uint32_t list = recomp::arg_u16(ctx, 1);
    const uint32_t entry = recomp::arg_u16(ctx, 2);
    call(rdram, ctx, fn::apply_image_descriptor, sprite, list_descriptor(rdram, list, entry, __func__));
}

void apply_image_descriptor(uint8_t* rdram, recomp_context* ctx) {
    const sprite_record s = sprite_arg(rdram, ctx, __func__);
    const image_descriptor d(rdram, recomp::arg_u32(ctx, 1), __func__);
    s.image() = image_entry(rdram, d.group(), d.index(), __func__);
    s.image_word() = d.image_word();
    // Zero keeps the sprite's own layer or key; bits 6-7 of the layer byte are not part of it.
    const uint8_t layer = d.layer_byte() & 0x3F;
    if (layer != 0) {
        s.layer() = layer;
    }
    const uint8_t key = d.sort_key();
    if (key != 0) {
        s.sort_key() = key;
    }
}

void set_sprite_image(uint8_t* rdram, recomp_context* ctx) {
    const sprite_record s = sprite_arg(rdram, ctx, __func__);
    const uint32_t entry = image_entry(rdram, recomp::arg_u16(ctx, 1), recomp::arg_u16(ctx, 2), __func__);
    s.image() = entry;
    recomp::ret_u32(ctx, entry);
}

void get_image_word8(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t entry = image_entry(rdram, recomp::arg_u32(ctx, 0), recomp::arg_u32(ctx, 1), __func__);
    require_range(entry, image_entry_size, __func__);
    recomp::ret_u32(ctx, load<uint32_t>(rdram, entry + image_entry_word8));
}

void set_sprite_word30_from_list(uint8_t* rdram, recomp_context* ctx) {
    const sprite_record s = sprite_arg(rdram, ctx, __func__);
    const image_descriptor d(rdram, list_descriptor(rdram, recomp::arg_u32(ctx, 1), recomp::arg_u32(ctx, 2), __func__), __func__);
    const uint32_t word = d.image_word();
    s.image_word() = word;
    recomp::ret_u32(ctx, word);
}

void show_sprite(uint8_t* rdram, recomp_context* ctx) {
    set_draw_state(rdram, ctx, draw_state_sprite, __func__);
    recomp::ret_s32(ctx, draw_state_sprite);
}

void hide_sprite(uint8_t* rdram, recomp_context* ctx) { set_draw_state(rdram, ctx, draw_state_hidden, __func__); }

void hide_sprite_2(uint8_t* rdram, recomp_context* ctx) { set_draw_state(rdram, ctx, draw_state_hidden, __func__); }

void set_sprite_state2(uint8_t* rdram, recomp_context* ctx) {
    set_draw_state(rdram, ctx, draw_state_element, __func__);
    recomp::ret_s32(ctx, draw_state_element);
}

void hide_sprite_chain(uint8_t* rdram, recomp_context* ctx) {
    set_chain_draw_state(rdram, ctx, draw_state_hidden, __func__);
}

void set_sprite_chain_state2(uint8_t* rdram, recomp_context* ctx) {
    set_chain_draw_state(rdram, ctx, draw_state_element, __func__);
}

void set_sprite_layer(uint8_t* rdram, recomp_context* ctx) {
    sprite_arg(rdram, ctx, __func__).layer() = recomp::arg_u8(ctx, 1);
}

void set_sprite_sort_key(uint8_t* rdram, recomp_context* ctx) {
    sprite_arg(rdram, ctx, __func__).sort_key() = recomp::arg_u16(ctx, 1);
}

void set_sprite_rgb(uint8_t* rdram, recomp_context* ctx) {
    const sprite_record s = sprite_arg(rdram, ctx, __func__);
    s.red() = recomp::arg_u8(ctx, 1);
    s.green() = recomp::arg_u8(ctx, 2);
    s.blue() = recomp::arg_u8(ctx, 3);
}

void set_sprite_position(uint8_t* rdram, recomp_context* ctx) {
    const sprite_record s = sprite_arg(rdram, ctx, __func__);
    s.x() = recomp::arg_s16(ctx, 1);
    s.y() = recomp::arg_s16(ctx, 2);
}

void get_sprite_position(uint8_t* rdram, recomp_context* ctx) {
    const sprite_record s = sprite_arg(rdram, ctx, __func__);
    const uint32_t out = recomp::arg_u32(ctx, 1);
    require_range(out, 6, __func__);
    store<int16_t>(rdram, out, s.x());
    store<int16_t>(rdram, out + 4, s.y());
}

void set_sprite_scale(uint8_t* rdram, recomp_context* ctx) {
    const sprite_record s = sprite_arg(rdram, ctx, __func__);
    s.scale_x() = f32_from_bits(recomp::arg_u32(ctx, 1));
    s.scale_y() = f32_from_bits(recomp::arg_u32(ctx, 2));
}

void set_sprite_word30(uint8_t* rdram, recomp_context* ctx) {
    sprite_arg(rdram, ctx, __func__).image_word() = recomp::arg_u32(ctx, 1);
}

void clear_sprite_word30(uint8_t* rdram, recomp_context* ctx) { sprite_arg(rdram, ctx, __func__).image_word() = 0; }

routine_table sprite_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_sprite),
        US_ROUTINE(reset_all_sprites),
        US_ROUTINE(reset_sprite_range),
        US_ROUTINE(reset_sprites_from_5),
        US_ROUTINE(reset_layer_fade_colour),
        US_ROUTINE(find_free_sprite_in_group),
        US_ROUTINE(init_screen_rect),
        US_ROUTINE(set_clip_window),
        US_ROUTINE(set_sprite_by_id),
        US_ROUTINE(set_sprite_by_group_entry),
        US_ROUTINE(apply_image_descriptor),
        US_ROUTINE(set_sprite_image),
        US_ROUTINE(get_image_word8),
        US_ROUTINE(set_sprite_word30_from_list),
        US_ROUTINE(show_sprite),
        US_ROUTINE(hide_sprite),
        US_ROUTINE(hide_sprite_2),
        US_ROUTINE(set_sprite_state2),
        US_ROUTINE(hide_sprite_chain),
        US_ROUTINE(set_sprite_chain_state2),
        US_ROUTINE(set_sprite_layer),
        US_ROUTINE(set_sprite_sort_key),
        US_ROUTINE(set_sprite_rgb),
        US_ROUTINE(set_sprite_position),
        US_ROUTINE(get_sprite_position),
        US_ROUTINE(set_sprite_scale),
        US_ROUTINE(set_sprite_word30),
        US_ROUTINE(clear_sprite_word30),
    };
    return {main_segment, table};
}

} // namespace us
