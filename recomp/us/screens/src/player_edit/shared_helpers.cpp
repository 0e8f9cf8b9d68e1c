// Section 48: the helper overlay that scene groups R, U and V load at one VRAM, so that their
// screens call it by address: sixteen done-once flags, the file-list queues each screen starts
// with, a triangle-wave colour pulse, a list scroll that glides on to whole rows, code icons and
// palette marks for sprites, a few player helpers, a bell-shaped random number and a debug
// report of the front end's work buffers.
#include "us_screens/routines.hpp"

#include <cstdint>
#include <initializer_list>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s48 {
namespace {

constexpr uint32_t file_list_bytes = 8;

uint32_t file_list(uint32_t n) { return ram::s48_file_list + file_list_bytes * n; }

// Done-once flags.

void test_and_set_once_bit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_and_set_once_bit);
    const auto bit = static_cast<uint16_t>(1u << (r.arg<uint8_t>() & 0x1F));
    mem_ref<uint16_t> bits = ram::once_bits(rdram);
    if ((bits & bit) != 0) {
        r.ret(0);
        return;
    }
    bits = static_cast<uint16_t>(bits | bit);
    r.ret(1);
}

void clear_once_bit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_once_bit);
    const uint32_t bit = 1u << (r.arg<uint8_t>() & 0x1F);
    mem_ref<uint16_t> bits = ram::once_bits(rdram);
    const uint16_t old = bits;
    bits = static_cast<uint16_t>(old & ~bit);
    r.ret(bit & old);
}

void clear_once_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_once_bits);
    ram::once_bits(rdram) = 0;
}

// File-list queues: each queues its lists in order and returns what the last queueing returned
// (the first destination of the last list).

template <const routine_id& Id, uint8_t... Lists>
void queue_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    uint32_t last = 0;
    for (const uint8_t n : {Lists...}) {
        last = r.call(kernel::fn::queue_file_list, file_list(n));
    }
    r.ret(last);
}

// The two that hand over to the first queue, which the front-end kernel also calls.
template <const routine_id& Id>
void queue_lists_0_4_through_first(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.ret(r.call(frontend::fn::queue_file_lists_0_4));
}

// Sprites.

// The icon of list 96 that a screen's code byte shows (its entry less 9).
uint32_t icon_of_code(uint8_t code) {
    switch (code) {
    case 9: return 1;
    case 2: return 2;
    case 10: return 3;
    case 6: return 4;
    case 14: return 5;
    case 4: return 6;
    case 8: return 7;
    case 12: return 8;
    default: return 0; // 1 and every code outside the table
    }
}

void func_802D429C_ovl_4A0150(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802D429C_ovl_4A0150);
    r.ret(icon_of_code(r.arg<uint8_t>()));
}

void set_sprite_code_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_code_icon);
    constexpr uint32_t icon_list = 96, first_icon = 9;
    const auto [sprite, code] = r.args<uint32_t, uint8_t>();
    const uint32_t icon = r.call(fn::func_802D429C_ovl_4A0150, code);
    r.call(engine::fn::set_sprite_by_group_entry, sprite, icon_list, first_icon + icon);
}

// The palette of a sprite marks whether its motion index is the one given.
void mark_sprite_palette(const routine& r, uint16_t equal_code) {
    constexpr uint32_t bank = 128;
    const auto [sprite, index] = r.args<sprite_record, int8_t>();
    const sprite_motion motion = r.view<sprite_motion>(sprite.motion_record());
    const bool equal = static_cast<int16_t>(motion.parameter().get()) == index;
    r.call(gfx2d::fn::set_sprite_palette, sprite.addr(), bank, static_cast<uint16_t>(equal ? equal_code : equal_code + 1));
}

void mark_sprite_palette_12(uint8_t* rdram, recomp_context* ctx) {
    mark_sprite_palette(routine(rdram, ctx, fn::mark_sprite_palette_12), 0x12);
}

void mark_sprite_palette_14(uint8_t* rdram, recomp_context* ctx) {
    mark_sprite_palette(routine(rdram, ctx, fn::mark_sprite_palette_14), 0x14);
}

void set_sprite_word_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_word_table);
    ram::sprite_word_table(rdram) = r.arg<uint32_t>();
}

void set_sprite_word30_from_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_word30_from_table);
    const auto [sprite, index] = r.args<sprite_record, int8_t>();
    const uint32_t table = ram::sprite_word_table(rdram);
    sprite.image_word() = r.span<uint32_t>(table + static_cast<uint32_t>(4 * index), 1)[0];
}

void init_text_element_at(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_text_element_at);
    const auto [element, source, x, y, style] = r.args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>();
    r.call(scene3d::fn::init_element_from_entry, element, source, source, static_cast<int16_t>(x + 3), static_cast<int16_t>(y),
           static_cast<uint8_t>(style));
}

// The colour pulse.

void init_pulse(const colour_pulse& p, uint8_t low, uint8_t high, uint8_t half_period) {
    p.phase() = 0;
    p.low() = low;
    p.high() = high;
    p.half_period() = half_period;
}

void init_colour_pulse(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_colour_pulse);
    const auto [pulse, low, high, half_period] = r.args<colour_pulse, uint8_t, uint8_t, uint8_t>();
    init_pulse(pulse, low, high, half_period);
}

// One frame on: the phase runs round twice the half period; the value climbs from low to high
// over the first half and back over the second.
uint8_t step_pulse(const routine& r, const colour_pulse& p) {
    const int32_t h = p.half_period();
    const int32_t phase = r.rem(static_cast<int32_t>(static_cast<uint8_t>(p.phase() + 1)), 2 * h);
    p.phase() = static_cast<uint8_t>(phase);
    const int32_t m = phase <= h ? phase : 2 * h - phase;
    return static_cast<uint8_t>(p.low() + r.div(m * (p.high() - p.low()), h));
}

void step_colour_pulse(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_colour_pulse);
    r.ret(step_pulse(r, r.arg<colour_pulse>()));
}

// A record's three pulses (red, green, blue) in its first three task locals.
colour_pulse task_pulse(const routine& r, uint32_t record, uint32_t k) {
    return r.view<colour_pulse>(record + fe_task::locals_offset + colour_pulse::size * k);
}

void init_sprite_colour_pulse(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_sprite_colour_pulse);
    constexpr uint8_t lows[3] = {111, 84, 0}, highs[3] = {206, 168, 2}, half_period = 12;
    const uint32_t record = r.arg<uint32_t>();
    for (uint32_t k = 0; k < 3; k++) {
        r.call(fn::init_colour_pulse, task_pulse(r, record, k).addr(), lows[k], highs[k], half_period);
    }
}

void pulse_sprite_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pulse_sprite_colour);
    const auto [record, sprite] = r.args<uint32_t, uint32_t>();
    uint8_t rgb[3] = {};
    for (uint32_t k = 0; k < 3; k++) {
        rgb[k] = r.call<uint8_t>(fn::step_colour_pulse, task_pulse(r, record, k).addr());
    }
    r.call(engine::fn::set_sprite_rgb, sprite, rgb[0], rgb[1], rgb[2]);
}

// The smooth scroll.

void setup_smooth_scroll(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_smooth_scroll);
    const auto [position, limits, row_height] = r.args<uint32_t, uint32_t, uint8_t>();
    ram::scroll_position_at(rdram) = position;
    ram::scroll_limits_at(rdram) = limits;
    ram::scroll_row_height(rdram) = row_height;
}

namespace scroll_flags {
constexpr uint8_t at_limit = 0x01;
constexpr uint8_t at_zero = 0x02;
} // namespace scroll_flags

// While a speed is given the position moves freely; once it stops coming the list glides on
// until it crosses a row boundary and rests there. Zero and the limit row stop it.
void step_smooth_scroll(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_smooth_scroll);
    const auto [limit_index, new_speed] = r.args<int8_t, int8_t>();
    mem_ref<int16_t> p = r.span<int16_t>(ram::scroll_position_at(rdram), 1)[0];
    mem_ref<int8_t> d = ram::scroll_speed(rdram);
    const int32_t s = ram::scroll_row_height(rdram);
    const int32_t limit = r.span<int8_t>(ram::scroll_limits_at(rdram) + static_cast<uint32_t>(limit_index), 1)[0];
    const int32_t old_row = r.div(static_cast<int32_t>(p), s);
    const int32_t new_row = r.div(p + d, s);
    if (new_speed != 0) {
        d = new_speed;
        p = static_cast<int16_t>(p + d);
    } else if (d != 0) {
        if (static_cast<int8_t>(old_row) == static_cast<int8_t>(new_row)) {
            p = static_cast<int16_t>(p + d);
        } else {
            p = static_cast<int16_t>(s * (d > 0 ? new_row : old_row));
            d = 0;
        }
    }
    uint8_t flags = 0;
    if (p <= 0) {
        p = 0;
        d = 0;
        flags |= scroll_flags::at_zero;
    }
    if (s * limit <= p) {
        p = static_cast<int16_t>(s * limit);
        d = 0;
        flags |= scroll_flags::at_limit;
    }
    if (p <= 0) {
        flags |= scroll_flags::at_zero;
    }
    r.ret(flags);
}

// Players, teams, numbers.

void get_player_data_source2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_data_source2);
    constexpr uint8_t second_source = 2;
    const auto [team, player] = r.args<uint8_t, uint8_t>();
    ::us::ram::squad_source_byte(rdram) = second_source;
    r.ret(r.call(engine::fn::get_player_data, team, player));
}

void set_selected_player_ref(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_selected_player_ref);
    constexpr uint32_t team_players = 22, per_player = 64;
    const auto [low, team, player] = r.args<uint8_t, uint8_t, uint8_t>();
    frontend::ram::edited_player_source(rdram) =
        static_cast<uint16_t>(((team * team_players + player) * per_player + per_player) | low);
}

void set_player_byte19_low3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_byte19_low3);
    const auto [player, value] = r.args<uint32_t, uint8_t>();
    mem_ref<uint8_t> b = r.span<uint8_t>(player + 19, 1)[0];
    b = static_cast<uint8_t>((b & ~7u) | (value & 7u));
}

void rating_band(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rating_band);
    const uint8_t rating = r.arg<uint8_t>();
    r.ret(rating < 34 ? 1 : rating <= 65 ? 2 : 0);
}

// A sum of uniform draws over chunks of the span, so the value clusters round the middle of
// low..high. A grain of 0 would never end the loop.
void random_in_range_bell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::random_in_range_bell);
    const auto [low, high, grain] = r.args<uint8_t, uint8_t, uint8_t>();
    if (grain == 0) {
        r.fatal("a grain of 0 never ends the draw\n");
    }
    const auto draw = [&r](uint32_t n) { return r.call<uint32_t>(engine::fn::get_random_below_u16, static_cast<uint16_t>(n)); };
    uint32_t span = static_cast<uint32_t>(high - low);
    uint32_t sum = low;
    const uint32_t chunk = grain + draw(grain);
    const auto c = static_cast<uint8_t>(chunk);
    // A grain above 128 can draw a chunk of 256: as a byte it is 0 and takes nothing off the
    // span's byte, so the game's loop would never end.
    if (c == 0 && static_cast<uint8_t>(span) != 0) {
        r.fatal("a chunk of %u never ends the draw (grain %u)\n", chunk, uint32_t{grain});
    }
    while (c < static_cast<uint8_t>(span)) {
        sum += draw(c + 1u);
        span -= chunk;
    }
    sum += draw(static_cast<uint8_t>(span) + 1u);
    r.ret(static_cast<uint8_t>(sum));
}

// The report of the front end's work buffers goes to the debug hook the kernel keeps, when one
// is set.
void print_buffer_layout(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::print_buffer_layout);
    const uint32_t hook = kernel::ram::debug_message_routine(rdram);
    if (hook == 0) {
        return;
    }
    r.call(fn_addr{hook}, ram::layout_report_text_a, 0x8027AF00u, 0x8027C500u, 0x8027DB00u, 0x80274700u, 0x80275F00u);
}

} // namespace

routine_table shared_helper_routines() {
    static constexpr routine_entry table[] = {
        ::us::routine_entry{frontend::fn::queue_file_lists_0_4.addr.vram, &queue_lists<frontend::fn::queue_file_lists_0_4, 0, 4>,
                            frontend::fn::queue_file_lists_0_4.name},
        US_TEMPLATE_ROUTINE(queue_file_lists_0_5_6, queue_lists<fn::queue_file_lists_0_5_6, 0, 5, 6>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_4_alt1, queue_lists_0_4_through_first<fn::queue_file_lists_0_4_alt1>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_4_14, queue_lists<fn::queue_file_lists_0_4_14, 0, 4, 14>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_4_14_alt, queue_lists<fn::queue_file_lists_0_4_14_alt, 0, 4, 14>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_4_alt2, queue_lists_0_4_through_first<fn::queue_file_lists_0_4_alt2>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_1_7_2, queue_lists<fn::queue_file_lists_0_1_7_2, 0, 1, 7, 2>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_1_7_3, queue_lists<fn::queue_file_lists_0_1_7_3, 0, 1, 7, 3>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_3_1, queue_lists<fn::queue_file_lists_0_3_1, 0, 3, 1>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_1_2_3_8, queue_lists<fn::queue_file_lists_0_1_2_3_8, 0, 1, 2, 3, 8>),
        US_TEMPLATE_ROUTINE(do_nothing_802d3cd8, no_effect<fn::do_nothing_802d3cd8>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_1_3, queue_lists<fn::queue_file_lists_0_1_3, 0, 1, 3>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_2_9_1, queue_lists<fn::queue_file_lists_0_2_9_1, 0, 2, 9, 1>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_1_2_3_10, queue_lists<fn::queue_file_lists_0_1_2_3_10, 0, 1, 2, 3, 10>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_1_3_13, queue_lists<fn::queue_file_lists_0_1_3_13, 0, 1, 3, 13>),
        US_TEMPLATE_ROUTINE(queue_file_list_0, queue_lists<fn::queue_file_list_0, 0>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_1_12, queue_lists<fn::queue_file_lists_0_1_12, 0, 1, 12>),
        US_TEMPLATE_ROUTINE(queue_file_lists_12_0_7_3, queue_lists<fn::queue_file_lists_12_0_7_3, 12, 0, 7, 3>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_1_13, queue_lists<fn::queue_file_lists_0_1_13, 0, 1, 13>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_13, queue_lists<fn::queue_file_lists_0_13, 0, 13>),
        US_TEMPLATE_ROUTINE(queue_file_lists_0_15, queue_lists<fn::queue_file_lists_0_15, 0, 15>),
        US_TEMPLATE_ROUTINE(queue_file_lists_17_16_15, queue_lists<fn::queue_file_lists_17_16_15, 17, 16, 15>),
        US_TEMPLATE_ROUTINE(queue_file_list_18, queue_lists<fn::queue_file_list_18, 18>),
        US_ROUTINE(print_buffer_layout),
        US_ROUTINE(clear_once_bits),
        US_ROUTINE(clear_once_bit),
        US_ROUTINE(test_and_set_once_bit),
        US_ROUTINE(set_sprite_word_table),
        US_ROUTINE(set_sprite_word30_from_table),
        US_ROUTINE(func_802D429C_ovl_4A0150),
        US_ROUTINE(mark_sprite_palette_12),
        US_ROUTINE(mark_sprite_palette_14),
        US_ROUTINE(set_sprite_code_icon),
        US_ROUTINE(init_colour_pulse),
        US_ROUTINE(step_colour_pulse),
        US_ROUTINE(setup_smooth_scroll),
        US_ROUTINE(step_smooth_scroll),
        US_ROUTINE(set_selected_player_ref),
        US_ROUTINE(init_text_element_at),
        US_ROUTINE(random_in_range_bell),
        US_ROUTINE(get_player_data_source2),
        US_ROUTINE(pulse_sprite_colour),
        US_ROUTINE(init_sprite_colour_pulse),
        US_ROUTINE(rating_band),
        US_ROUTINE(set_player_byte19_low3),
    };
    return {section, table};
}

} // namespace us::screens::s48
