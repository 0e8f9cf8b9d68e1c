// The message log of the career screens (section 63): every character and line break the text
// box echoes is appended to two text columns that keep the latest 100 lines (characters go to
// column 0 only, line breaks to both), and the log view shows them over the screen on a backdrop
// while Z or L is held and nothing else is open, scrolled with the D-pad.
#include "us_expansion/routines.hpp"

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_expansion/career_panels.hpp"
#include "us_expansion/career_records.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t log_section = 63;

// Column 0 starts at x 94 and column 1 at 94 - 56 = 38, so the second column stands to the left of
// the first.
constexpr int16_t column_0_x = 94;
constexpr int16_t column_1_shift = 56;
constexpr int16_t first_base_y = 224;
constexpr int16_t line_height = 14;
constexpr uint8_t element_drawn = 2;
constexpr uint8_t log_layer = 10;
constexpr int8_t log_line_spacing = 2;
constexpr uint8_t pad_code = 0xF5;
// The last line that carries text; the one after it holds only the end code.
constexpr uint16_t kept_lines = 100;
// A line's characters stop two codes short of its end, which its line break takes.
constexpr uint16_t line_chars = message_log::line_bytes - 2;

constexpr uint16_t button_up = 0x0800, button_down = 0x0400;
// The mask joins two bits, 0x2000 for Z and 0x0020 for L, so a nonzero result means that at least
// one of them is held.
constexpr uint16_t buttons_z_l = 0x2020;
constexpr int16_t scroll_step = 15;
// The upper limit is not a multiple of the step: from 0, 106 steps reach 1590 and the next is cut
// from 1605 to 1600. The lower limit is exactly 16 steps below 0.
constexpr int16_t scroll_top = 1600, scroll_bottom = -240;
constexpr uint16_t scroll_min_lines = 15;

message_log log_of(const routine& r) { return current_message_log(r); }

// The log pointer is stored before the first log_of, and both text elements are allocated before
// init_message_log runs, because that routine writes through them. Allocation happens only here,
// so init_message_log can run again on the same elements.
void create_message_log(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_message_log);
    ram::message_log_pointer(rdram) = ram::message_log_data;
    const message_log log = log_of(r);
    for (uint32_t c = 0; c < message_log::columns; c++) {
        log.element(c) = r.call(frontend::fn::alloc_block_chain, uint8_t{1});
    }
    r.call(fn::init_message_log);
}

void init_message_log(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_message_log);
    const message_log log = log_of(r);
    log.x() = column_0_x;
    log.base_y() = first_base_y;
    for (uint32_t c = 0; c < message_log::columns; c++) {
        log.position(c) = 0;
        log.line(c) = 0;
        const gfx2d_element e = r.view<gfx2d_element>(log.element(c));
        e.draw_state() = element_drawn;
        e.text() = log.text_addr(c);
        e.x() = log.x().get();
        e.y() = log.base_y().get();
        e.layer() = log_layer;
        e.letter_spacing() = 0;
        e.line_spacing() = log_line_spacing;
    }
    const gfx2d_element column_1 = r.view<gfx2d_element>(log.element(1));
    // The loop gave both elements the same x, so the shift is applied once to the second, after
    // the loop.
    column_1.x() = static_cast<int16_t>(column_1.x() - column_1_shift);
    r.call(fn::clear_message_log);
}

void clear_message_log(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_message_log);
    const message_log log = log_of(r);
    for (uint32_t c = 0; c < message_log::columns; c++) {
        for (uint32_t n = 0; n < message_log::lines; n++) {
            r.call(fn::blank_log_line, log.text_addr(c), n);
        }
        log.text(c, message_log::line_bytes * kept_lines) = text_escape;
        log.text(c, message_log::line_bytes * kept_lines + 1) = text_end;
    }
}

// Takes the address of a column's text, not a column number, so callers pass log.text_addr(c). The
// fill covers the whole line, including the two codes of its line break.
void blank_log_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::blank_log_line);
    const auto [text, n] = r.args<uint32_t, uint16_t>();
    recomp::fill_rdram(rdram, text + message_log::line_bytes * uint32_t{n}, pad_code, message_log::line_bytes,
                       r.who());
}

uint32_t column_arg(const routine& r) {
    const uint32_t c = r.arg<uint16_t>();
    r.require_index(c, message_log::columns, "log column");
    return c;
}

void get_log_cursor_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_log_cursor_offset);
    const uint32_t c = column_arg(r);
    const message_log log = log_of(r);
    r.ret(message_log::line_bytes * uint32_t{log.line(c)} + log.position(c));
}

// Only adds to the position; the line's limit is checked by log_put_char before it gets here.
void advance_log_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::advance_log_position);
    const auto [c, amount] = r.args<uint16_t, uint8_t>();
    r.require_index(c, message_log::columns, "log column");
    log_of(r).position(c) += amount;
}

// Leaves the position and the 100-line limit alone; log_new_line resets the one and enforces the
// other.
void advance_log_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::advance_log_line);
    const auto [c, amount] = r.args<uint16_t, uint8_t>();
    r.require_index(c, message_log::columns, "log column");
    log_of(r).line(c) += amount;
}

// A code past the end of its line is dropped: it would land in the next line's bytes.
void log_put_char(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::log_put_char);
    const auto [c, code] = r.args<uint16_t, uint8_t>();
    r.require_index(c, message_log::columns, "log column");
    const message_log log = log_of(r);
    if (log.position(c) >= message_log::line_bytes) {
        return;
    }
    // The offset is taken before the position advances, so the code lands at the current cursor
    // and the cursor then points to the next free byte.
    const uint32_t at = r.call(fn::get_log_cursor_offset, c);
    log.text(c, at) = code;
    r.call(fn::advance_log_position, c, uint8_t{1});
}

// Characters past the line's 62nd code are dropped, so that its line break still fits.
void log_append_char(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::log_append_char);
    const uint8_t code = r.arg<uint8_t>();
    // This limit is two codes tighter than the one in log_put_char, which has to accept the
    // break's own two codes at the end of a full line.
    if (log_of(r).position(0) >= line_chars) {
        return;
    }
    r.call(fn::log_put_char, uint16_t{0}, code);
}

// New lines appear at the bottom: the columns move up a line until the 100th, after which the
// oldest line goes.
void log_new_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::log_new_line);
    const message_log log = log_of(r);
    // The break is written while the cursor is still on the old line; only then does the position
    // return to 0 and the line go up. Both columns get a break on each call, which keeps their
    // line numbers in step and lets the test below look at column 0 alone.
    for (uint16_t c = 0; c < message_log::columns; c++) {
        r.call(fn::log_put_char, c, text_escape);
        r.call(fn::log_put_char, c, text_line_break);
        log.position(c) = 0;
        r.call(fn::advance_log_line, c, uint8_t{1});
    }
    if (log.line(0) < kept_lines) {
        log.base_y() = static_cast<int16_t>(log.base_y() - line_height);
        return;
    }
    for (uint16_t c = 0; c < message_log::columns; c++) {
        r.call(fn::scroll_log_column, c);
        log.line(c) = static_cast<uint16_t>(log.line(c) - 1);
        r.call(fn::blank_log_line, log.text_addr(c), uint16_t{kept_lines - 1});
    }
}

void scroll_log_column(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_log_column);
    const uint16_t c = static_cast<uint16_t>(column_arg(r));
    for (uint16_t n = 1; n < kept_lines; n++) {
        r.call(fn::copy_log_line, c, static_cast<uint16_t>(n - 1), n);
    }
}

// The destination comes before the source in the arguments. Both are checked against the full line
// count, which includes the line with the end code.
void copy_log_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_log_line);
    const auto [c, to, from] = r.args<uint16_t, uint16_t, uint16_t>();
    r.require_index(c, message_log::columns, "log column");
    r.require_index(to, message_log::lines, "log line");
    r.require_index(from, message_log::lines, "log line");
    const message_log log = log_of(r);
    for (uint32_t i = 0; i < message_log::line_bytes; i++) {
        log.text(c, message_log::line_bytes * to + i) = log.text(c, message_log::line_bytes * from + i).get();
    }
}

// Starts a second task for the backdrop and turns this one into the view itself. The two share
// only the log's open flag: log_view_step writes it and log_backdrop_step reads it.
void log_view_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::log_view_task);
    r.call(frontend::fn::spawn_task_with_block, fn::log_backdrop_start_step);
    r.call(frontend::fn::set_next_step, fn::log_view_step);
}

void log_backdrop_start_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::log_backdrop_start_step);
    const uint32_t object = std::get<1>(r.args<uint32_t, uint32_t>());
    r.call(frontend::fn::setup_box_sprite_chain, object, ram::log_backdrop_entry, 1u);
    r.call(frontend::fn::set_next_step, fn::log_backdrop_step);
}

// Runs as the backdrop task's repeating step and sets the visibility anew each time, so the
// backdrop needs no notice when the view opens or closes.
void log_backdrop_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::log_backdrop_step);
    const uint32_t object = std::get<1>(r.args<uint32_t, uint32_t>());
    r.call(log_of(r).open() == 1 ? engine::fn::show_sprite : engine::fn::hide_sprite, object);
}

uint16_t held_buttons(const routine& r) { return r.call<uint16_t>(fn::get_pad_a198); }

// Only a log longer than a screen scrolls.
void scroll_log_view(const routine& r, const message_log& log) {
    if (log.line(0) < scroll_min_lines) {
        return;
    }
    const uint16_t held = held_buttons(r);
    int32_t scroll = log.scroll();
    // Up wins when both directions are held.
    if ((held & button_up) != 0) {
        scroll += scroll_step;
    } else if ((held & button_down) != 0) {
        scroll -= scroll_step;
    }
    // The sum is kept in 32 bits and clamped at both ends before it is narrowed to the stored
    // halfword.
    if (scroll <= scroll_bottom - 1) {
        scroll = scroll_bottom;
    }
    if (scroll > scroll_top) {
        scroll = scroll_top;
    }
    log.scroll() = static_cast<int16_t>(scroll);
}

void log_view_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::log_view_step);
    const message_log log = log_of(r);
    const bool blocked = r.call<int32_t>(fn::log_view_blocked) != 0;
    if (blocked) {
        // Resetting the scroll on closing makes the view open at the newest lines the next time.
        log.open() = 0;
        log.scroll() = 0;
    } else {
        log.open() = 1;
        scroll_log_view(r, log);
    }
    for (uint32_t c = 0; c < message_log::columns; c++) {
        const gfx2d_element e = r.view<gfx2d_element>(log.element(c));
        r.call(blocked ? engine::fn::hide_sprite_2 : engine::fn::set_sprite_state2, e.addr());
        // The y is rebuilt from base_y on each step rather than adjusted, so lines added while the
        // view is open move the text without disturbing the scroll.
        e.y() = static_cast<int16_t>(log.base_y() + (blocked ? 0 : log.scroll()));
    }
}

// 1 keeps the view closed: a panel of the career screens, the match menu screen, a career flag
// or the season panel is open, or neither Z nor L is held.
void log_view_blocked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::log_view_blocked);
    const uint16_t held = held_buttons(r);
    const hub_record hub = current_hub_record(r);
    // The terms are tested left to right and stop at the first that holds, so is_info_panel_open
    // is called only when the flags before it are all zero.
    const bool blocked = hub.album_open() != 0 || hub.report_open() != 0 || hub.settings_open() != 0 ||
                         hub.match_day_byte(0) != 0 || ram::career_flag_a(rdram) != 0 ||
                         ram::career_flag_b(rdram) != 0 || r.call<int32_t>(fn::is_info_panel_open) != 0 ||
                         (held & buttons_z_l) == 0;
    r.ret(blocked ? 1 : 0);
}

// Reports the flag as log_view_step last left it and does not look at the buttons itself.
void is_log_view_open(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_log_view_open);
    r.ret(uint32_t{log_of(r).open()});
}

} // namespace

routine_table message_log_routines() {
    // The array is static, so its entries outlive the call that returns them.
    static constexpr routine_entry table[] = {
        US_ROUTINE(create_message_log),
        US_ROUTINE(init_message_log),
        US_ROUTINE(clear_message_log),
        US_ROUTINE(blank_log_line),
        US_ROUTINE(get_log_cursor_offset),
        US_ROUTINE(log_append_char),
        US_ROUTINE(log_put_char),
        US_ROUTINE(advance_log_position),
        US_ROUTINE(advance_log_line),
        US_ROUTINE(log_new_line),
        US_ROUTINE(scroll_log_column),
        US_ROUTINE(copy_log_line),
        US_TEMPLATE_ROUTINE(log_view_task, log_view_task),
        US_ROUTINE(log_backdrop_start_step),
        US_ROUTINE(log_backdrop_step),
        US_ROUTINE(log_view_step),
        US_ROUTINE(log_view_blocked),
        US_ROUTINE(is_log_view_open),
        US_TEMPLATE_ROUTINE(empty_804B5FE8, no_effect<fn::empty_804B5FE8>),
        US_TEMPLATE_ROUTINE(empty_804B5FF0, no_effect<fn::empty_804B5FF0>),
        US_TEMPLATE_ROUTINE(empty_804B5034, no_effect<fn::empty_804B5034>),
        US_TEMPLATE_ROUTINE(empty_804B503C, no_effect<fn::empty_804B503C>),
    };
    return {log_section, table};
}

} // namespace us::expansion
