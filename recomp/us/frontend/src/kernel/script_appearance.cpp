// Sprite script commands for how a sprite looks: its picture and palette, colour and alpha with
// their per-frame steps, scale and scale steps, draw kind, layer and sort key, the draw bits
// and clip and offset windows, and what it takes from its parent.
#include "us_frontend/routines.hpp"

#include "script_operands.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/game_state.hpp"

namespace us::frontend {
namespace {

using namespace script;

// Set by the scale commands that mark the sprite and cleared by cmd_reset_scale. It lies in the
// low 24 bits of the render options, which set_draw_mode_bits preserves.
constexpr uint32_t scaled_sprite = 0x00400000;
constexpr uint32_t draw_bit_20 = 0x00100000;
constexpr uint16_t draw_flag_0800 = 0x0800;
// Script scales are fixed-point numbers with 18 fraction bits, since 262144 is 2 to the 18th. An
// operand of 0x040000 means 1.0 and 0x020000 means 0.5.
constexpr float scale_unit = 1.0f / 262144.0f;
constexpr uint32_t last_layer = layer_count - 1;

uint16_t parameter(const command& c) { return c.m.parameter(); }
// The sum wraps at 16 bits, which lets a negative amount work as an addend: 100 + 0xFFFE + 0 gives
// 98.
uint16_t sum16(uint32_t a, uint32_t b, uint32_t d) { return static_cast<uint16_t>(a + b + d); }
uint32_t show_by_id(const command& c, uint16_t id) {
    c.r.call<void>(engine::fn::set_sprite_by_id, c.s.addr(), uint32_t{id});
    return 0;
}
// The frame count from the script goes through scale_script_duration first, so the wait stored can
// differ from the number written in the script.
void set_command_wait(const command& c, uint32_t frames) {
    c.m.command_wait() = static_cast<uint16_t>(c.r.call(fn::scale_script_duration, frames));
}
// Neither lookup helper reads from c.in. The called routine gets the sprite's and the motion's
// addresses and returns the value, of which this one keeps the low 16 bits.
uint32_t lookup_half(const command& c) { return c.r.call(fn::lookup_script_half, c.s.addr(), c.m.addr()) & 0xFFFF; }
uint32_t lookup_word(const command& c) { return c.r.call(fn::lookup_script_word, c.s.addr(), c.m.addr()); }

// Pictures.

SCRIPT_COMMAND(cmd_show_image) {
    // Operands are consumed in the order of the reads, so the variable selector has to be taken
    // before the picture number. Three amounts make up the final id: the number in the script, the
    // variable and the motion's variant.
    const uint8_t k = c.in.byte();
    const uint16_t id = c.in.half();
    show_by_id(c, sum16(id, static_cast<uint16_t>(added_variable(c.r, k)), variant(c.m)));
    c.s.draw_state() = draw_state_sprite;
    return 0;
}
SCRIPT_COMMAND(cmd_show_image_param) {
    c.in.pad(1);
    show_by_id(c, sum16(c.in.half(), parameter(c), variant(c.m)));
    c.s.draw_state() = draw_state_sprite;
    return 0;
}
// The entry is widened before the sum, so it can go past the byte range: entry 250 with 10 added
// asks for entry 260.
uint32_t show_entry(const command& c, uint16_t added) {
    const uint8_t list = c.in.byte();
    const uint8_t entry = c.in.byte();
    c.in.pad(1);
    c.r.call<void>(engine::fn::set_sprite_by_group_entry, c.s.addr(), uint32_t{list},
                   uint32_t{sum16(entry, added, variant(c.m))});
    c.s.draw_state() = draw_state_sprite;
    return 0;
}
SCRIPT_COMMAND(cmd_show_entry) { return show_entry(c, 0); }
SCRIPT_COMMAND(cmd_show_entry_param) { return show_entry(c, parameter(c)); }
SCRIPT_COMMAND(cmd_image_wait) {
    // The wait is stored before the picture changes only because its operand comes first. Unlike
    // cmd_show_image, this leaves the draw state alone, then yields in the command slot.
    set_command_wait(c, c.in.byte());
    show_by_id(c, sum16(c.in.half(), 0, variant(c.m)));
    return yield_in_slot(c.r, c.m, command_slot);
}
// Frames, then an entry of an image group into the image word the field names.
uint32_t image_entry_wait(const command& c, const mem_ref<uint32_t>& field) {
    c.in.pad(1);
    set_command_wait(c, c.in.half());
    const uint16_t group = c.in.half();
    const uint16_t index = c.in.half();
    // The group table holds one 32-bit address per group, so group 3 is read from 12 bytes in. The
    // entry's own address is that base plus index times image_entry_size, and this address is what
    // goes into the field.
    const uint32_t entries = c.r.span<uint32_t>(engine::ram::image_group_table + 4 * uint32_t{group}, 1)[0];
    field = entries + image_entry_size * uint32_t{index};
    return 0;
}
// The two commands differ only in the sprite field that receives the address.
SCRIPT_COMMAND(cmd_set_image_entry_wait) { return image_entry_wait(c, c.s.image()); }
SCRIPT_COMMAND(cmd_set_second_image_wait) { return image_entry_wait(c, c.s.word_18()); }
SCRIPT_COMMAND(cmd_descriptor_word_wait) {
    set_command_wait(c, c.in.byte());
    const uint16_t id = sum16(c.in.half(), 0, variant(c.m));
    // The table's address is read from the game state on each use, so the command follows the
    // table if it is moved. Only the descriptor's image word is copied to the sprite.
    const uint32_t table = c.r.view<game_state>(game_state_addr).image_descriptor_table();
    c.s.image_word() = c.r.view<image_descriptor>(table + image_descriptor::size * uint32_t{id}).image_word().get();
    return yield_in_slot(c.r, c.m, command_slot);
}
SCRIPT_COMMAND(cmd_list_word_wait) {
    const uint8_t list = c.in.byte();
    const uint8_t entry = c.in.byte();
    // The frame count is the third operand, so it is read after list and entry but before the
    // sprite call, which needs no more operands.
    set_command_wait(c, c.in.byte());
    c.r.call<void>(engine::fn::set_sprite_word30_from_list, c.s.addr(), uint32_t{list},
                   uint32_t{sum16(entry, 0, variant(c.m))});
    return 0;
}
SCRIPT_COMMAND(cmd_image_lookup) {
    // One looked-up half carries two numbers, the high byte and the low byte: 0x0312 is passed on
    // as 3 and 0x12.
    const uint32_t v = lookup_half(c);
    c.r.call<void>(engine::fn::set_sprite_image, c.s.addr(), v >> 8, v & 0xFF);
    return 0;
}
SCRIPT_COMMAND(cmd_word30_lookup) {
    c.s.image_word() = lookup_word(c);
    return 0;
}
// Set-up comes first, so take_sprite_position works on the sprite as the descriptor left it.
uint32_t setup_from_descriptor(const command& c, uint32_t descriptor) {
    c.r.call<void>(fn::setup_box_sprite, c.s.addr(), descriptor);
    c.r.call<void>(fn::take_sprite_position, c.s.addr(), c.m.addr());
    return 0;
}
SCRIPT_COMMAND(cmd_setup_from_descriptor) {
    c.in.pad(3);
    return setup_from_descriptor(c, c.in.word());
}
SCRIPT_COMMAND(cmd_setup_from_descriptor_param) {
    c.in.pad(3);
    const uint32_t table = c.in.word();
    // The parameter is read as a signed index into 12-byte descriptors. A parameter of 2 gives
    // table + 24, and 0xFFFF counts as -1 and gives table - 12.
    return setup_from_descriptor(c, table + static_cast<uint32_t>(12 * int32_t{static_cast<int16_t>(parameter(c))}));
}

// Palettes.

uint32_t palette(const command& c, fn_addr set, uint8_t bank, uint32_t code) {
    c.r.call<void>(set, c.s.addr(), uint32_t{bank}, code & 0xFF);
    return 0;
}
// Bank, code, and a variable byte added to the code.
uint32_t palette_with_variable(const command& c, fn_addr set) {
    const uint8_t bank = c.in.byte();
    const uint8_t code = c.in.byte();
    const uint8_t k = c.in.byte();
    return palette(c, set, bank, code + static_cast<uint32_t>(added_variable(c.r, k)));
}
SCRIPT_COMMAND(cmd_palette) { return palette_with_variable(c, gfx2d::fn::set_sprite_palette); }
SCRIPT_COMMAND(cmd_palette_direct) { return palette_with_variable(c, gfx2d::fn::point_sprite_palette); }
SCRIPT_COMMAND(cmd_palette_param) {
    const uint8_t bank = c.in.byte();
    const uint8_t code = c.in.byte();
    c.in.pad(1);
    // Only the low byte of the parameter counts. With code 0x10, a parameter of 0x0102 gives 0x12.
    return palette(c, gfx2d::fn::set_sprite_palette, bank, code + (parameter(c) & 0xFFu));
}
SCRIPT_COMMAND(cmd_palette_wait) {
    const uint8_t bank = c.in.byte();
    const uint8_t code = c.in.byte();
    // All three operands are read before the palette is set, since the frame count comes last in
    // the script but is used after the call.
    const uint8_t frames = c.in.byte();
    palette(c, gfx2d::fn::set_sprite_palette, bank, code);
    set_command_wait(c, frames);
    return yield_in_slot(c.r, c.m, command_slot);
}
SCRIPT_COMMAND(cmd_palette_lookup) {
    const uint32_t v = lookup_half(c);
    // The bank is the high byte. The whole value is passed as the code because palette() drops the
    // upper bits: 0x0205 means bank 2, code 5.
    return palette(c, gfx2d::fn::set_sprite_palette, static_cast<uint8_t>(v >> 8), v);
}
SCRIPT_COMMAND(cmd_share_parent_palette) {
    c.in.pad(3);
    // The parent is the first argument and this sprite the second. Swapping them would reverse the
    // roles of the two sprites.
    c.r.call<void>(gfx2d::fn::share_sprite_palette, parent_sprite(c.r, c.m).addr(), c.s.addr());
    return 0;
}

// Colour.

uint8_t scaled_speed(const command& c, int8_t step) {
    return static_cast<uint8_t>(c.r.call(fn::scale_script_speed, int32_t{step}));
}
SCRIPT_COMMAND(cmd_set_alpha) {
    c.s.alpha() = c.in.byte();
    c.in.pad(2);
    return 0;
}
SCRIPT_COMMAND(cmd_set_rgb) {
    c.s.red() = c.in.byte();
    c.s.green() = c.in.byte();
    c.s.blue() = c.in.byte();
    return 0;
}
SCRIPT_COMMAND(cmd_alpha_step) {
    // Colour steps are indexed red, green, blue, alpha, so alpha is step 3. cmd_rgb_step fills 0
    // to 2.
    c.m.colour_step(3) = scaled_speed(c, static_cast<int8_t>(c.in.byte()));
    c.in.pad(2);
    return 0;
}
SCRIPT_COMMAND(cmd_rgb_step) {
    for (uint32_t channel = 0; channel < 3; channel++) {
        c.m.colour_step(channel) = scaled_speed(c, static_cast<int8_t>(c.in.byte()));
    }
    return 0;
}
SCRIPT_COMMAND(cmd_reset_colour) {
    c.in.pad(3);
    c.s.red() = 255;
    c.s.green() = 255;
    c.s.blue() = 255;
    c.s.alpha() = 255;
    // The steps are cleared together with the colour. A step left behind could move the sprite
    // away from full white again.
    for (uint32_t channel = 0; channel < 4; channel++) {
        c.m.colour_step(channel) = 0;
    }
    c.m.flags() &= ~motion_flag::colour_steps;
    return 0;
}

// Scale: which axes a command sets, and whether it marks the sprite scaled.
struct axes {
    bool x;
    bool y;
    bool mark;
};
// An operand of 0x060000 is 393216 / 262144 = 1.5. The axis that is not chosen keeps its old
// scale.
uint32_t scale(const command& c, axes a) {
    const float v = static_cast<float>(c.in.triple()) * scale_unit;
    if (a.x) {
        c.s.scale_x() = v;
    }
    if (a.y) {
        c.s.scale_y() = v;
    }
    if (a.mark) {
        c.s.render_options() |= scaled_sprite;
    }
    return 0;
}
SCRIPT_COMMAND(cmd_scale) { return scale(c, {true, true, true}); }
// Sets both axes but leaves the scaled mark as it was, whether on or off.
SCRIPT_COMMAND(cmd_scale_plain) { return scale(c, {true, true, false}); }
SCRIPT_COMMAND(cmd_scale_x) { return scale(c, {true, false, true}); }
SCRIPT_COMMAND(cmd_scale_y) { return scale(c, {false, true, true}); }
SCRIPT_COMMAND(cmd_reset_scale) {
    c.in.pad(3);
    c.s.scale_x() = 1.0f;
    c.s.scale_y() = 1.0f;
    // Resetting the scale also drops the steps and their flag, so the size stays at 1.0 until
    // another command changes it.
    c.m.scale_step_x() = 0;
    c.m.scale_step_y() = 0;
    c.m.flags() &= ~motion_flag::scale_steps;
    c.s.render_options() &= ~scaled_sprite;
    return 0;
}
uint32_t scale_step(const command& c, axes a) {
    c.in.pad(1);
    // The step is signed: 0xFFF0 is -16 and shrinks the sprite. It is scaled to the script's speed
    // before it is stored.
    const int16_t step = static_cast<int16_t>(c.in.half());
    const int16_t v = static_cast<int16_t>(c.r.call(fn::scale_script_speed, int32_t{step}));
    if (a.x) {
        c.m.scale_step_x() = v;
    }
    if (a.y) {
        c.m.scale_step_y() = v;
    }
    // The mark field of axes is not consulted here: the sprite is marked at once, before any step
    // has changed its size.
    c.s.render_options() |= scaled_sprite;
    return 0;
}
SCRIPT_COMMAND(cmd_scale_step) { return scale_step(c, {true, true, true}); }
SCRIPT_COMMAND(cmd_scale_step_x) { return scale_step(c, {true, false, true}); }
SCRIPT_COMMAND(cmd_scale_step_y) { return scale_step(c, {false, true, true}); }

// Drawing, order and inheritance.

SCRIPT_COMMAND(cmd_set_draw_kind) {
    // This is the same field that cmd_show_image and show_entry set to draw_state_sprite, so a
    // later picture command of that kind replaces the value given here.
    c.s.draw_state() = c.in.byte();
    c.in.pad(2);
    return 0;
}
SCRIPT_COMMAND(cmd_set_layer) {
    c.s.layer() = c.in.byte();
    c.in.pad(2);
    return 0;
}
uint32_t layer_from_parent(const command& c, fn_addr set) {
    const int8_t d = static_cast<int8_t>(c.in.byte());
    c.in.pad(3);
    c.r.call<void>(set, c.s.addr(), c.m.addr(), int32_t{d});
    return 0;
}
SCRIPT_COMMAND(cmd_layer_above_parent) { return layer_from_parent(c, fn::raise_layer_from_parent); }
SCRIPT_COMMAND(cmd_layer_below_parent) { return layer_from_parent(c, fn::lower_layer_from_parent); }

// The parent's layer moved by d, kept only while it stays in the layer's range.
void shift_layer(uint8_t* rdram, recomp_context* ctx, const routine_id& id, int sign) {
    const routine r(rdram, ctx, id);
    const auto args = r.args<sprite_record, sprite_motion, int32_t>();
    const sprite_record s = std::get<0>(args);
    // The base is the parent's layer, not the sprite's own, so repeating the command does not move
    // the sprite further.
    const int8_t v = static_cast<int8_t>(parent_sprite(r, std::get<1>(args)).layer() + sign * std::get<2>(args));
    // Raising checks only the upper bound and lowering only the lower one. With a parent on layer
    // 9, raising by 1 stores 10, while raising by 2 gives 11 and leaves the sprite's own layer
    // unchanged. Lowering from layer 2 by 1 stores 1, but a result of 0 is refused.
    if (sign > 0 ? v < 11 : v > 0) {
        s.layer() = static_cast<uint8_t>(v);
    }
}
void raise_layer_from_parent(uint8_t* rdram, recomp_context* ctx) {
    shift_layer(rdram, ctx, fn::raise_layer_from_parent, 1);
}
void lower_layer_from_parent(uint8_t* rdram, recomp_context* ctx) {
    shift_layer(rdram, ctx, fn::lower_layer_from_parent, -1);
}

SCRIPT_COMMAND(cmd_set_sort_key) {
    c.in.pad(1);
    c.s.sort_key() = c.in.half();
    return 0;
}
SCRIPT_COMMAND(cmd_sort_key_from_y) {
    c.in.pad(3);
    c.r.call<void>(fn::set_sort_key_from_y, c.s.addr());
    return 0;
}
void set_sort_key_from_y(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sort_key_from_y);
    const sprite_record s = r.arg<sprite_record>();
    // Only the sprite is passed in, so its motion record is found from it. The key is a copy taken
    // now and does not follow later changes of y.
    s.sort_key() = static_cast<uint16_t>(motion_of(r, s).y().get());
}
SCRIPT_COMMAND(cmd_sort_key_lookup) {
    c.s.sort_key() = static_cast<uint16_t>(lookup_half(c));
    return 0;
}
SCRIPT_COMMAND(cmd_draw_mode) {
    const uint8_t mode = c.in.byte();
    const uint8_t flag = c.in.byte();
    c.in.pad(1);
    // The mode is the fourth argument and the flag the sixth, which is where set_draw_mode_bits
    // looks for them. The zeros fill places that it does not read.
    c.r.call<void>(fn::set_draw_mode_bits, c.s.addr(), 0u, 0u, uint32_t{mode}, 0u, uint32_t{flag});
    return 0;
}
void set_draw_mode_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_draw_mode_bits);
    const auto args = r.args<sprite_record, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>();
    const sprite_record s = std::get<0>(args);
    // The top byte is rebuilt and the low 24 bits are kept, among them the scaled mark and draw
    // bit 20. The mode starts at bit 25 and the flag is bit 24, so mode 3 with flag 1 gives
    // 0x07000000.
    s.render_options() = (s.render_options() & 0x00FFFFFFu) | (std::get<3>(args) << 25) | ((std::get<5>(args) & 1) << 24);
}
SCRIPT_COMMAND(cmd_set_draw_bit_20) {
    const uint8_t on = c.in.byte();
    c.in.pad(2);
    // Only the lowest bit of the operand counts, so 3 turns the bit on and 2 turns it off.
    c.s.render_options() = (c.s.render_options() & ~draw_bit_20) | ((on & 1u) != 0 ? draw_bit_20 : 0);
    return 0;
}
SCRIPT_COMMAND(cmd_draw_flag_0800) {
    const uint8_t on = c.in.byte();
    c.in.pad(2);
    // Here the operand has to be exactly 1 to turn the flag on. Any other value clears it,
    // including 3, which cmd_set_draw_bit_20 would take as on.
    c.s.draw_options() = static_cast<uint16_t>((c.s.draw_options() & ~draw_flag_0800) | (on == 1 ? draw_flag_0800 : 0));
    return 0;
}

// The clip and offset windows: the rectangle number goes into its draw-flag field, and the bits
// that use it are set when on is 1.
struct window_form {
    uint16_t kept;
    uint32_t shift;
    uint16_t use_bits;
};
// The clip number takes bits 4 to 7 and the offset number bits 0 to 3, so the two windows can be
// set independently.
constexpr window_form clip_window{0xFF0F, 4, 0x0400};
constexpr window_form offset_window{static_cast<uint16_t>(~0xFu), 0, 0x0300};

void set_window(uint8_t* rdram, recomp_context* ctx, const routine_id& id, window_form w) {
    const routine r(rdram, ctx, id);
    const auto args = r.args<sprite_record, uint8_t, uint8_t>();
    const sprite_record s = std::get<0>(args);
    // The number is not masked, so it must be 0 to 15 to stay inside its four bits. Clip rectangle
    // 5 on options 0x0800 gives 0x0850, and with on equal to 1 the result is 0x0C50.
    uint16_t flags = static_cast<uint16_t>((s.draw_options() & w.kept) | (std::get<2>(args) << w.shift));
    // Switching off clears only the use bits. The rectangle number is stored in either case.
    flags = static_cast<uint16_t>(std::get<1>(args) == 1 ? flags | w.use_bits : flags & ~w.use_bits);
    s.draw_options() = flags;
}
void set_sprite_clip_window(uint8_t* rdram, recomp_context* ctx) {
    set_window(rdram, ctx, fn::set_sprite_clip_window, clip_window);
}
void set_sprite_offset_window(uint8_t* rdram, recomp_context* ctx) {
    set_window(rdram, ctx, fn::set_sprite_offset_window, offset_window);
}
uint32_t window(const command& c, fn_addr set) {
    const uint8_t base = c.in.byte();
    const uint8_t on = c.in.byte();
    const uint8_t k = c.in.byte();
    // Base and variable are added as bytes, so the sum wraps at 256.
    const uint8_t v = static_cast<uint8_t>(base + static_cast<uint8_t>(added_variable(c.r, k)));
    // The script gives the number before the switch, but the window routines take the switch
    // first, so the order is turned round here.
    c.r.call<void>(set, c.s.addr(), uint32_t{on}, uint32_t{v});
    return 0;
}
SCRIPT_COMMAND(cmd_set_clip_window) { return window(c, fn::set_sprite_clip_window); }
SCRIPT_COMMAND(cmd_set_offset_window) { return window(c, fn::set_sprite_offset_window); }

uint32_t inherit_draw_bits(const command& c) {
    c.in.pad(3);
    c.r.call<void>(fn::copy_parent_draw_bits, c.s.addr());
    return 0;
}
// Two commands share one body, and each has its own row in the table.
SCRIPT_COMMAND(cmd_inherit_draw_bits) { return inherit_draw_bits(c); }
SCRIPT_COMMAND(cmd_inherit_draw_bits_2) { return inherit_draw_bits(c); }
SCRIPT_COMMAND(cmd_inherit_from_parent) {
    const uint8_t mode = c.in.byte();
    c.in.pad(2);
    // The values are copied once, so later changes to the parent do not reach this sprite.
    const sprite_record p = parent_sprite(c.r, c.m);
    // Mode 0 takes the layer, 2 the scale and 3 the colour with alpha. Any other mode, 1 included,
    // reads its operands and changes nothing.
    if (mode == 0) {
        c.s.layer() = p.layer().get();
    } else if (mode == 2) {
        c.s.scale_x() = p.scale_x().get();
        c.s.scale_y() = p.scale_y().get();
        // The mark is set whatever the parent's own mark says, so the copied scale is flagged even
        // when the parent is not.
        c.s.render_options() |= scaled_sprite;
    } else if (mode == 3) {
        c.s.red() = p.red().get();
        c.s.green() = p.green().get();
        c.s.blue() = p.blue().get();
        c.s.alpha() = p.alpha().get();
    }
    return 0;
}
SCRIPT_COMMAND(cmd_set_layer_sorting) {
    const uint8_t value = c.in.byte();
    const uint16_t layer = c.in.half();
    // The layer comes straight from the script and is used as an index into the layer lists below,
    // so it has to be checked first. With last_layer equal to layer_count - 1, a layer equal to
    // layer_count is already refused.
    if (layer > last_layer) {
        c.r.fatal("layer %u does not exist (0-%u)\n", unsigned{layer}, last_layer);
    }
    c.r.at(ram::layer_lists, layer).sort_request() = value;
    return 0;
}

} // namespace

// The table holds script commands and also the routines that they call by id, such as
// raise_layer_from_parent and set_draw_mode_bits. Those take their arguments through r.args or
// r.arg instead of a command, so both kinds need rows.
routine_table script_appearance_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(cmd_show_image),
        US_ROUTINE(cmd_show_image_param),
        US_ROUTINE(cmd_show_entry),
        US_ROUTINE(cmd_show_entry_param),
        US_ROUTINE(cmd_image_wait),
        US_ROUTINE(cmd_set_image_entry_wait),
        US_ROUTINE(cmd_set_second_image_wait),
        US_ROUTINE(cmd_descriptor_word_wait),
        US_ROUTINE(cmd_list_word_wait),
        US_ROUTINE(cmd_image_lookup),
        US_ROUTINE(cmd_word30_lookup),
        US_ROUTINE(cmd_setup_from_descriptor),
        US_ROUTINE(cmd_setup_from_descriptor_param),
        US_ROUTINE(cmd_palette),
        US_ROUTINE(cmd_palette_direct),
        US_ROUTINE(cmd_palette_param),
        US_ROUTINE(cmd_palette_wait),
        US_ROUTINE(cmd_palette_lookup),
        US_ROUTINE(cmd_share_parent_palette),
        US_ROUTINE(cmd_set_alpha),
        US_ROUTINE(cmd_set_rgb),
        US_ROUTINE(cmd_alpha_step),
        US_ROUTINE(cmd_rgb_step),
        US_ROUTINE(cmd_reset_colour),
        US_ROUTINE(cmd_scale),
        US_ROUTINE(cmd_scale_plain),
        US_ROUTINE(cmd_scale_x),
        US_ROUTINE(cmd_scale_y),
        US_ROUTINE(cmd_reset_scale),
        US_ROUTINE(cmd_scale_step),
        US_ROUTINE(cmd_scale_step_x),
        US_ROUTINE(cmd_scale_step_y),
        US_ROUTINE(cmd_set_draw_kind),
        US_ROUTINE(cmd_set_layer),
        US_ROUTINE(cmd_layer_above_parent),
        US_ROUTINE(cmd_layer_below_parent),
        US_ROUTINE(raise_layer_from_parent),
        US_ROUTINE(lower_layer_from_parent),
        US_ROUTINE(cmd_set_sort_key),
        US_ROUTINE(cmd_sort_key_from_y),
        US_ROUTINE(set_sort_key_from_y),
        US_ROUTINE(cmd_sort_key_lookup),
        US_ROUTINE(cmd_draw_mode),
        US_ROUTINE(set_draw_mode_bits),
        US_ROUTINE(cmd_set_draw_bit_20),
        US_ROUTINE(cmd_draw_flag_0800),
        US_ROUTINE(set_sprite_clip_window),
        US_ROUTINE(set_sprite_offset_window),
        US_ROUTINE(cmd_set_clip_window),
        US_ROUTINE(cmd_set_offset_window),
        US_ROUTINE(cmd_inherit_draw_bits),
        US_ROUTINE(cmd_inherit_draw_bits_2),
        US_ROUTINE(cmd_inherit_from_parent),
        US_ROUTINE(cmd_set_layer_sorting),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
