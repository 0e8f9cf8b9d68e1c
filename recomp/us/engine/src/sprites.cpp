// The sprite pool, its resets, the image descriptors screens choose images through, the clip
// windows, and the one-field accessors the rest of the game calls hundreds of times.
#include "us_engine/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::engine {
namespace {

// Resets, finds and edits sprite records in game memory, mostly one field group at a time through
// an address passed as the first argument. Bulk resets go through the single-record reset, and a
// record in the hidden state counts as free when a group is searched. Images are chosen by looking
// up a base address in a table and adding an entry offset; the descriptor routines all end in one
// function that copies image, layer and sort key into the sprite. Finding a free sprite does not
// reserve it: the caller has to change its draw state.
constexpr uint32_t reset_render_options = 0x00026642;
// Slots 0 to 4 are left as they are by reset_sprites_from_5.
constexpr uint32_t first_screen_sprite = 5;
constexpr uint16_t default_window_width = 320;
constexpr uint16_t default_window_height = 240;

// The word of a per-group or per-list address table; a group or list number read as a full
// word can point the read anywhere, so the slot is checked before it is read.
uint32_t table_word(const routine& r, uint32_t table, uint32_t i) { return r.span<uint32_t>(table + 4 * i, 1)[0]; }

// Address of entry `index` of image group `group`.
uint32_t image_entry(const routine& r, uint32_t group, uint32_t index) {
    // Only the group's base address is read; the result is the address of the entry, not its
    // contents.
    return table_word(r, ram::image_group_table, group) + image_entry_size * index;
}

// Address of entry `entry` of descriptor list `list`.
uint32_t list_descriptor(const routine& r, uint32_t list, uint32_t entry) {
    // The list table holds the address of each list's first descriptor, and descriptors follow one
    // another at a fixed size.
    return table_word(r, ram::descriptor_list_table, list) + image_descriptor::size * entry;
}

void set_draw_state(const routine& r, uint8_t state) { r.arg<sprite_record>().draw_state() = state; }

// Walks the +0x00 links from a0 until a link of -1, setting each record's draw state.
void set_chain_draw_state(const routine& r, uint8_t state) {
    // Starting at no_record changes nothing. A chain has to end in that value: a zero link does
    // not stop the walk, and a chain that loops back would never finish.
    for (uint32_t at = r.arg<uint32_t>(); at != no_record;) {
        const auto sprite = r.view<sprite_record>(at);
        sprite.draw_state() = state;
        at = sprite.next();
    }
}

void reset_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_sprite);
    const auto s = r.arg<sprite_record>();
    // The hidden state also returns the slot to find_free_sprite_in_group.
    s.draw_state() = draw_state_hidden;
    s.layer() = 0;
    s.sort_key() = 0;
    s.render_options() = reset_render_options;
    s.byte_0c() = 255;
    s.prim_colour_low() = 0;
    // Full colour and alpha together with a scale of 1 are the neutral values, so a caller need
    // only set what differs. The motion record is not touched here.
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
    const routine r(rdram, ctx, fn::reset_all_sprites);
    for (uint32_t i = 0; i < ram::sprite_pool.count; i++) {
        r.call(fn::reset_sprite, ram::sprite_pool.address_of(i));
        // reset_sprite leaves this link alone, so the full reset clears it separately. The range
        // reset does not, and sprites reset that way keep their motion record.
        r.at(ram::sprite_pool, i).motion_record() = no_record;
    }
    r.call(fn::reset_layer_fade_colour);
}

void reset_sprite_range(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_sprite_range);
    const auto [first, last] = r.args<int32_t, int32_t>();
    // The last index is included, and a first index above it resets nothing.
    for (int32_t i = first; i <= last; i++) {
        r.call(fn::reset_sprite, r.at(ram::sprite_pool, static_cast<uint32_t>(i)).addr());
    }
}

void reset_sprites_from_5(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_sprites_from_5);
    // The range is inclusive, hence count - 1 for the final pool slot.
    r.call(fn::reset_sprite_range, first_screen_sprite, ram::sprite_pool.count - 1);
}

void reset_layer_fade_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_layer_fade_colour);
    for (uint32_t c = 0; c < ram::layer_fade_factors.count; c++) {
        // Each factor returns to 255 before the flags are cleared; reset_all_sprites ends with
        // this routine, while the range reset leaves the fade as it was.
        r.at(ram::layer_fade_factors, c) = 255;
    }
    ram::layer_fade_flags(rdram) = 0;
}

void find_free_sprite_in_group(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_free_sprite_in_group);
    const uint32_t group = r.arg<uint32_t>();
    // Each group takes four bytes: the first pool index, then the number of slots. A pair of 40
    // and 3 searches sprites 40, 41 and 42 in that order.
    const mem_span<int16_t> entry = r.span<int16_t>(ram::sprite_group_table + 4 * group, 2);
    const int32_t first = entry[0];
    const int32_t count = entry[1];
    for (int32_t k = 0; k < count; k++) {
        const sprite_record s = r.at(ram::sprite_pool, static_cast<uint32_t>(first + k));
        // The lowest hidden slot wins. Its state is not changed, so a second call before the
        // sprite is shown returns the same address.
        if (s.draw_state() == draw_state_hidden) {
            r.ret(s.addr());
            return;
        }
    }
    // A full or empty group returns 0, not the no_record value that ends sprite chains.
    r.ret(0u);
}

void init_screen_rect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_screen_rect);
    const auto rect = r.arg<screen_rect>();
    // Unlike set_clip_window, this also clears the two words ahead of the rectangle, and it works
    // on whatever rectangle the caller passes.
    rect.word_00() = 0;
    rect.word_04() = 0;
    rect.x() = 0;
    rect.y() = 0;
    rect.width() = default_window_width;
    rect.height() = default_window_height;
}

void set_clip_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_clip_window);
    const auto [window, x, y, width, height] = r.args<uint8_t, uint16_t, uint16_t, uint16_t, uint16_t>();
    // The window number picks a slot in the fixed array. Only position and size are written, so
    // the slot's first two words keep their values.
    const screen_rect rect = r.at(ram::clip_windows, window);
    rect.x() = x;
    rect.y() = y;
    rect.width() = width;
    rect.height() = height;
}

void set_sprite_by_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_by_id);
    const auto [sprite, id] = r.args<uint32_t, uint16_t>();
    // The table belongs to the current game state, so the same id can pick another descriptor once
    // that state changes.
    const uint32_t table = game_state::current(r).image_descriptor_table();
    r.call(fn::apply_image_descriptor, sprite, table + image_descriptor::size * id);
}

void set_sprite_by_group_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_by_group_entry);
    const auto [sprite, list, entry] = r.args<uint32_t, uint16_t, uint16_t>();
    // Differs from set_sprite_by_id only in where the descriptor comes from: a numbered list
    // instead of the current game state's table.
    r.call(fn::apply_image_descriptor, sprite, list_descriptor(r, list, entry));
}

void apply_image_descriptor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_image_descriptor);
    const auto [s, d] = r.args<sprite_record, image_descriptor>();
    // The group is resolved now and the resulting address stored, so changing the group table
    // later does not move sprites already set up.
    s.image() = image_entry(r, d.group(), d.index());
    s.image_word() = d.image_word();
    // Zero keeps the sprite's own layer or key; bits 6-7 of the layer byte are not part of it.
    const uint8_t layer = d.layer_byte() & 0x3F;
    // A layer byte of 0xC5 selects layer 5, while 0xC0 masks to 0 and keeps the old layer. A
    // descriptor therefore cannot ask for layer 0; set_sprite_layer can.
    if (layer != 0) {
        s.layer() = layer;
    }
    const uint8_t key = d.sort_key();
    // The same rule applies to the key: a descriptor cannot set it to 0, but set_sprite_sort_key
    // can.
    if (key != 0) {
        s.sort_key() = key;
    }
}

void set_sprite_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_image);
    const auto [s, group, index] = r.args<sprite_record, uint16_t, uint16_t>();
    const uint32_t entry = image_entry(r, group, index);
    // Changes the image alone; the image word, layer and sort key keep whatever an earlier
    // descriptor gave them. The entry address is also returned to the caller.
    s.image() = entry;
    r.ret(entry);
}

void get_image_word8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_image_word8);
    const auto [group, index] = r.args<uint32_t, uint32_t>();
    const uint32_t entry = image_entry(r, group, index);
    // The size and the offset are in bytes, so both are divided by 4 to index a span of words.
    r.ret(r.span<uint32_t>(entry, image_entry_size / 4)[image_entry_word8 / 4].get());
}

void set_sprite_word30_from_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_word30_from_list);
    const auto [s, list, entry] = r.args<sprite_record, uint32_t, uint32_t>();
    // Takes just the image word from the descriptor; the group and index in it are ignored, so the
    // sprite's image stays.
    const uint32_t word = r.view<image_descriptor>(list_descriptor(r, list, entry)).image_word();
    s.image_word() = word;
    r.ret(word);
}

void show_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_sprite);
    set_draw_state(r, draw_state_sprite);
    // The state is returned as well as stored, which the hide routines do not do.
    r.ret(draw_state_sprite);
}

void hide_sprite(uint8_t* rdram, recomp_context* ctx) {
    set_draw_state(routine(rdram, ctx, fn::hide_sprite), draw_state_hidden);
}

void hide_sprite_2(uint8_t* rdram, recomp_context* ctx) {
    // Has the same effect as hide_sprite under its own table entry; both go through
    // set_draw_state, so a change there reaches both.
    set_draw_state(routine(rdram, ctx, fn::hide_sprite_2), draw_state_hidden);
}

void set_sprite_state2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_state2);
    // Stores the element state in place of the plain sprite state. Either one makes the slot count
    // as taken in the group search.
    set_draw_state(r, draw_state_element);
    r.ret(draw_state_element);
}

void hide_sprite_chain(uint8_t* rdram, recomp_context* ctx) {
    set_chain_draw_state(routine(rdram, ctx, fn::hide_sprite_chain), draw_state_hidden);
}

void set_sprite_chain_state2(uint8_t* rdram, recomp_context* ctx) {
    // Puts every record on the chain in the element state, and unlike set_sprite_state2 returns no
    // value.
    set_chain_draw_state(routine(rdram, ctx, fn::set_sprite_chain_state2), draw_state_element);
}

void set_sprite_layer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_layer);
    const auto [s, layer] = r.args<sprite_record, uint8_t>();
    // The whole byte is stored, without the 6-bit mask or the skip on zero that descriptors go
    // through.
    s.layer() = layer;
}

void set_sprite_sort_key(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_sort_key);
    const auto [s, key] = r.args<sprite_record, uint16_t>();
    // Accepts 16 bits, whereas a key from a descriptor is at most 255.
    s.sort_key() = key;
}

void set_sprite_rgb(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_rgb);
    const auto [s, red, green, blue] = r.args<sprite_record, uint8_t, uint8_t, uint8_t>();
    // Alpha is left alone, so recolouring does not disturb a fade in progress.
    s.red() = red;
    s.green() = green;
    s.blue() = blue;
}

void set_sprite_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_position);
    const auto [s, x, y] = r.args<sprite_record, int16_t, int16_t>();
    // Coordinates are signed, so a sprite can be placed left of or above the origin.
    s.x() = x;
    s.y() = y;
}

void get_sprite_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_sprite_position);
    const auto [s, out_addr] = r.args<sprite_record, uint32_t>();
    // Two halfwords four bytes apart: x at +0, y at +4.
    const mem_span<int16_t> out = r.span<int16_t>(out_addr, 3);
    // The span covers three halfwords so that index 2 falls at byte 4. The halfword between them
    // is not written.
    out[0] = s.x();
    out[2] = s.y();
}

void set_sprite_scale(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_scale);
    // The scales come as floats in a1 and a2: the first argument is not one.
    const auto [s, scale_x, scale_y] = r.args<sprite_record, float, float>();
    // Scales are independent per axis; 1.0 is the value reset_sprite gives both.
    s.scale_x() = scale_x;
    s.scale_y() = scale_y;
}

void set_sprite_word30(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_word30);
    const auto [s, word] = r.args<sprite_record, uint32_t>();
    // Replaces the word outright, with no lookup and no skip on zero.
    s.image_word() = word;
}

void clear_sprite_word30(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_sprite_word30);
    // Restores the value reset_sprite gives this field, leaving the rest of the sprite as it is.
    r.arg<sprite_record>().image_word() = 0;
}

} // namespace

// The routines above are local to this file, so this table is how the rest of the program reaches
// them.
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

} // namespace us::engine
