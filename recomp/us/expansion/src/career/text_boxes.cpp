// The text boxes of the career screens (section 63): two buffers of text codes, each drawn by
// one 2D element, into which the script runner appends characters and line breaks, placed by
// the runner's window style; freshly written characters can appear as sprites of their own
// before they settle into the box.
#include "us_expansion/routines.hpp"

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_expansion/career_records.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t text_box_section = 63;

constexpr uint8_t element_drawn = 2;
constexpr uint8_t element_hidden = 0;
constexpr uint8_t text_box_layer = 8;
constexpr uint8_t char_sprite_layer = 10;
constexpr int8_t text_box_line_spacing = 2;
constexpr uint16_t follow_owner_colour = 0x0004;
constexpr uint16_t follow_owner_colour_scale = 0x000C;
constexpr uint8_t clip_entry = 0;
constexpr uint16_t screen_width = 320;
constexpr int32_t char_width = 6;
constexpr int32_t line_height = 12;
// The text never grows past the last two bytes: they are the end code's.
constexpr uint32_t text_room = text_box::text_bytes - 2;
constexpr uint8_t one_byte_pad = 0xF5;

text_box box_arg(const routine& r) { return std::get<0>(r.args<text_box>()); }
gfx2d_element element_of(const routine& r, const text_box& box) {
    return r.view<gfx2d_element>(box.element_record());
}

void create_text_boxes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_text_boxes);
    for (const uint32_t at : {ram::text_box_0, ram::text_box_1}) {
        const text_box box = r.view<text_box>(at);
        box.element_record() = r.call(frontend::fn::alloc_block_chain, uint8_t{1});
        const fe_task holder = r.view<fe_task>(r.call(frontend::fn::spawn_task_with_block, fn::text_box_holder_step));
        r.call(gfx2d::fn::set_element_word1c, box.element_record().get(), holder.object().get());
        r.call(gfx2d::fn::or_element_flags_0c, box.element_record().get(), follow_owner_colour);
        r.call(fn::reset_text_box, at);
    }
}

void reset_text_boxes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_text_boxes);
    r.call(fn::reset_text_box, ram::text_box_0);
    r.call(fn::reset_text_box, ram::text_box_1);
}

void reset_text_box(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_text_box);
    const text_box box = box_arg(r);
    box.write_position() = 0;
    box.x() = 0;
    box.y() = 0;
    box.line_chars() = 0;
    box.line_number() = 0;
    box.char_sprites() = 0;
    const gfx2d_element e = element_of(r, box);
    e.draw_state() = element_drawn;
    e.text() = box.text_addr();
    e.x() = box.x().get();
    e.y() = box.y().get();
    e.layer() = text_box_layer;
    e.letter_spacing() = 0;
    e.line_spacing() = 0;
    r.call(gfx2d::fn::or_element_flags_0c, e.addr(), follow_owner_colour);
    r.call(fn::blank_text_box_text, box.addr());
}

void blank_text_box_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::blank_text_box_text);
    const text_box box = box_arg(r);
    recomp::fill_rdram(rdram, box.text_addr(), gfx2d::ram::one_byte_blank(rdram), text_box::text_bytes, r.who());
    box.text(0) = text_escape;
    box.text(1) = text_end;
}

void reset_text_box_by_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_text_box_by_id);
    r.call(fn::reset_text_box, r.call(fn::get_text_box, r.arg<int16_t>()));
}

// The boxes fade with the screen: their holders' alpha is the fade level.
void set_text_box_alpha_from_fade(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_text_box_alpha_from_fade);
    for (const uint32_t at : {ram::text_box_0, ram::text_box_1}) {
        const uint8_t level = static_cast<uint8_t>(r.call<int32_t>(fn::get_career_fade_level));
        const gfx2d_element e = element_of(r, r.view<text_box>(at));
        r.view<sprite_record>(e.parent()).alpha() = level;
    }
}

// Every window shows in text box 0.
void get_text_box(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_text_box);
    r.ret(ram::text_box_0);
}

// Style-indexed placement: the window's corner and its height (low halfwords of the words).
int16_t window_x(const routine& r, uint32_t style) {
    return static_cast<int16_t>(r.at(ram::window_positions, 2 * style).get());
}
int16_t window_y(const routine& r, uint32_t style) {
    return static_cast<int16_t>(r.at(ram::window_positions, 2 * style + 1).get());
}
uint32_t window_style(const routine& r) {
    return static_cast<uint32_t>(r.call<int32_t>(fn::get_script_window_style));
}

// The text is clipped to the window's rows across the whole screen width.
void place_text_box(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_text_box);
    const text_box box = r.view<text_box>(r.call(fn::get_text_box, r.arg<int16_t>()));
    const gfx2d_element e = element_of(r, box);
    e.line_spacing() = text_box_line_spacing;
    r.call(gfx2d::fn::set_element_flag_400, e.addr(), 0u);
    const uint32_t style = window_style(r);
    const int16_t x = window_x(r, style);
    const int16_t y = window_y(r, style);
    r.call(fn::set_text_box_position, box.addr(), x, y);
    const uint16_t height = static_cast<uint16_t>(r.at(ram::window_heights, style).get());
    r.call(engine::fn::set_clip_window, clip_entry, uint16_t{0}, static_cast<uint16_t>(y), screen_width,
           static_cast<uint16_t>(y + height));
}

void set_text_box_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_text_box_position);
    const auto [box, x, y] = r.args<text_box, int16_t, int16_t>();
    box.x() = x;
    box.y() = y;
    const gfx2d_element e = element_of(r, box);
    e.x() = x;
    e.y() = y;
}

uint32_t char_bytes(const routine& r, uint32_t src) { return r.span<uint8_t>(src, 1)[0] < 0xF6 ? 1 : 2; }
// Whether `bytes` more at the write position leave room for the end code. Nothing else bounds
// a box between two resets, so a longer page would run over the box's own counters and into the
// next box: what does not fit is dropped, and the text stays ended.
bool room_for(const text_box& box, uint32_t bytes) { return box.write_position() + bytes <= text_room; }

// Writes the character at the write position, or blanks in its place when a character sprite
// shows it, and echoes it into the message log. The result is the character's size.
void text_box_put_char(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::text_box_put_char);
    const auto [box, src, echo] = r.args<text_box, uint32_t, uint8_t>();
    const uint32_t n = char_bytes(r, src);
    if (!room_for(box, n)) {
        r.ret(n);
        return;
    }
    const uint32_t p = box.write_position();
    const bool sprite = echo == 1 && box.char_sprites() == 1;
    if (sprite) {
        r.call(fn::spawn_text_char_sprite, src, box.addr(), uint8_t{n == 1 ? uint8_t{1} : uint8_t{0}});
    }
    const mem_span<uint8_t> source = r.span<uint8_t>(src, n);
    if (n == 1) {
        box.text(p) = sprite ? gfx2d::ram::one_byte_blank(rdram).get() : source[0].get();
    } else {
        box.text(p) = sprite ? gfx2d::ram::two_byte_blank_lead(rdram).get() : source[0].get();
        box.text(p + 1) = sprite ? gfx2d::ram::two_byte_blank_trail(rdram).get() : source[1].get();
    }
    if (echo == 1) {
        for (uint32_t i = 0; i < n; i++) {
            r.call(fn::log_append_char, source[i].get());
        }
    }
    r.ret(n);
}

void text_box_append_char(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::text_box_append_char);
    const auto [box, src, echo] = r.args<text_box, uint32_t, uint8_t>();
    const uint32_t n = char_bytes(r, src);
    if (room_for(box, n)) {
        r.call(fn::text_box_put_char, box.addr(), src, echo);
        box.write_position() += n;
        box.line_chars() += n;
        r.call(fn::text_box_put_end_code, box.addr(), static_cast<uint16_t>(box.write_position()));
    }
    r.ret(n);
}

// Shows the character in place before it is committed: the position does not move, and the
// end code goes two bytes on, after the widest character.
void text_box_show_char(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::text_box_show_char);
    const auto [box, src, echo] = r.args<text_box, uint32_t, uint8_t>();
    const uint32_t n = char_bytes(r, src);
    if (room_for(box, 2)) {
        r.call(fn::text_box_put_char, box.addr(), src, echo);
        r.call(fn::text_box_put_end_code, box.addr(), static_cast<uint16_t>(box.write_position() + 2));
    }
    r.ret(n);
}

void text_box_put_end_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::text_box_put_end_code);
    const auto [box, q] = r.args<text_box, uint16_t>();
    box.text(q) = text_escape;
    box.text(q + 1u) = text_end;
}

// A line break that would leave no room for the end code is dropped.
void text_box_new_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::text_box_new_line);
    const auto [box, echo] = r.args<text_box, uint8_t>();
    if (!room_for(box, 2)) {
        return;
    }
    const uint32_t p = box.write_position();
    box.text(p) = text_escape;
    box.text(p + 1) = text_line_break;
    box.write_position() = static_cast<uint16_t>(p + 2);
    box.line_chars() = 0;
    box.line_number() += 1;
    if (echo == 1) {
        r.call(fn::log_new_line);
    }
    r.call(fn::text_box_put_end_code, box.addr(), static_cast<uint16_t>(p + 2));
}

template <const routine_id& Id, uint8_t Kind>
void set_element_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.view<gfx2d_element>(r.span<uint32_t>(r.arg<uint32_t>(), 1)[0]).draw_state() = Kind;
}

// The sprite shows its own small text, following the sprite's colour and scale.
void text_char_sprite_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::text_char_sprite_init);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const text_char_task task = r.view<text_char_task>(r.span<uint32_t>(motion + 4, 1)[0]);
    const uint32_t element = task.element_record();
    r.call(scene3d::fn::init_element_with_image, element, int16_t{0}, int16_t{0}, char_sprite_layer, task.text_addr());
    r.call(gfx2d::fn::set_element_word1c, element, sprite);
    r.call(gfx2d::fn::or_element_flags_0c, element, follow_owner_colour_scale);
    r.ret(0);
}

// The character settles: the box shows it itself, and the sprite's script ends the sprite.
void text_char_sprite_restore(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::text_char_sprite_restore);
    const uint32_t motion = std::get<1>(r.args<uint32_t, uint32_t>());
    const text_char_task task = r.view<text_char_task>(r.span<uint32_t>(motion + 4, 1)[0]);
    const text_box box = r.view<text_box>(task.box());
    box.text(task.first_position()) = task.text(0).get();
    if (task.second_position() != text_char_task::one_byte) {
        box.text(static_cast<uint16_t>(task.second_position())) = task.text(1).get();
    }
    r.ret(0);
}

// The sprite sits on the character's cell: characters are 6 pixels wide, lines 12 high.
void spawn_text_char_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_text_char_sprite);
    const auto [src, box, one_byte] = r.args<uint32_t, text_box, uint8_t>();
    const uint32_t p = box.write_position();
    const text_char_task task = r.view<text_char_task>(r.call(frontend::fn::create_sprite_task, ram::text_char_graphic));
    task.box() = box.addr();
    const mem_span<uint8_t> source = r.span<uint8_t>(src, one_byte == 1 ? 1 : 2);
    if (one_byte == 1) {
        const uint8_t text[] = {source[0], text_escape, text_end, one_byte_pad};
        for (uint32_t i = 0; i < 4; i++) {
            task.text(i) = text[i];
        }
        task.second_position() = text_char_task::one_byte;
    } else {
        const uint8_t text[] = {source[0], source[1], text_escape, text_end};
        for (uint32_t i = 0; i < 4; i++) {
            task.text(i) = text[i];
        }
        task.second_position() = static_cast<int16_t>(p + 1);
    }
    task.first_position() = static_cast<uint16_t>(p);
    const uint32_t style = window_style(r);
    const int32_t x = window_x(r, style) + char_width * box.line_chars();
    const int32_t y = window_y(r, style) + line_height * box.line_number();
    r.call(frontend::fn::set_fe_sprite_position, r.view<fe_task>(task.addr()).object().get(), static_cast<int16_t>(x),
           static_cast<int16_t>(y));
}

} // namespace

routine_table text_box_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(text_box_holder_step, no_effect<fn::text_box_holder_step>),
        US_ROUTINE(create_text_boxes),
        US_ROUTINE(reset_text_boxes),
        US_ROUTINE(reset_text_box),
        US_ROUTINE(blank_text_box_text),
        US_ROUTINE(reset_text_box_by_id),
        US_ROUTINE(set_text_box_alpha_from_fade),
        US_ROUTINE(get_text_box),
        US_ROUTINE(place_text_box),
        US_ROUTINE(text_box_append_char),
        US_ROUTINE(text_box_show_char),
        US_ROUTINE(text_box_put_char),
        US_ROUTINE(text_box_put_end_code),
        US_ROUTINE(text_box_new_line),
        US_ROUTINE(set_text_box_position),
        US_TEMPLATE_ROUTINE(show_text_box_element, set_element_kind<fn::show_text_box_element, element_drawn>),
        US_TEMPLATE_ROUTINE(hide_text_box_element, set_element_kind<fn::hide_text_box_element, element_hidden>),
        US_ROUTINE(text_char_sprite_init),
        US_ROUTINE(text_char_sprite_restore),
        US_ROUTINE(spawn_text_char_sprite),
        US_TEMPLATE_ROUTINE(empty_text_box_routine_a, no_effect<fn::empty_text_box_routine_a>),
        US_TEMPLATE_ROUTINE(empty_text_box_routine_b, no_effect<fn::empty_text_box_routine_b>),
        US_TEMPLATE_ROUTINE(empty_text_box_routine_c, no_effect<fn::empty_text_box_routine_c>),
    };
    return {text_box_section, table};
}

} // namespace us::expansion
