// Section 61: the high-resolution mode draws into 640x480 frame buffers while every 2D layout
// is still given on the 320x240 grid, so each sprite piece is drawn at double size here, the 3D
// render set-up has a twin, and a strip of quads shows frame buffer 3 on a flat plane.
#include "us_expansion/routines.hpp"

#include <tuple>

#include "librecomp/display_list.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::expansion {
namespace {

namespace gfx = recomp::gfx;

constexpr uint32_t hires_section = 61;

// Bits 25-31 of the sprite record's render word: the draw mode.
constexpr uint32_t draw_mode_shift = 25;
constexpr uint32_t single_rectangle_mode = 19;
// One screen pixel in 10.2, and 1.25 texels in 10.5.
constexpr uint32_t one_pixel = 4;
constexpr uint32_t edge_texel_back = 40;
constexpr uint32_t texel = 32;

void emit(const routine& r, uint32_t head_word, uint32_t w0, uint32_t w1) {
    gfx::append(r.rdram(), head_word, {gfx::command{w0, w1}}, r.who());
}

uint32_t half(uint32_t v) { return static_cast<uint32_t>(static_cast<int32_t>(v) >> 1); }

struct rectangle {
    uint32_t left, top, right, bottom, s, t, dsdx, dtdy;
};

constexpr gfx::command texture_rectangle(const rectangle& q) {
    return {0xE4000000u | (q.right & 0xFFF) << 12 | (q.bottom & 0xFFF), (q.left & 0xFFF) << 12 | (q.top & 0xFFF)};
}
constexpr gfx::command texture_start(const rectangle& q) { return {0xE1000000u, (q.s & 0xFFFF) << 16 | (q.t & 0xFFFF)}; }
constexpr gfx::command texture_steps(const rectangle& q) {
    return {0xF1000000u, (q.dsdx & 0xFFFF) << 16 | (q.dtdy & 0xFFFF)};
}

// The three rectangles of a piece in one store sequence: the list head is read once and moved
// past all their commands. The corners' commands are stored first and the texture commands
// after them, so each argument is done with early.
[[gnu::always_inline]] inline void store_three_rectangles(const gfx::command_slots<9>& out, const rectangle (&rects)[3]) {
#pragma GCC unroll 3
    for (size_t i = 0; i < 3; i++) {
        out.put(3 * i, texture_rectangle(rects[i]));
    }
#pragma GCC unroll 3
    for (size_t i = 0; i < 3; i++) {
        out.put(3 * i + 1, texture_start(rects[i]));
        out.put(3 * i + 2, texture_steps(rects[i]));
    }
}

void empty_hires_routine(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::empty_hires_routine); }

// A piece's arguments: the list head word, its corners on the 320x240 grid, its texture corner
// and steps, the piece and its sprite; as words alone, for the single form's own checks.
template <typename... Ts>
struct argument_list {
    [[gnu::always_inline]] static std::tuple<Ts...> read(const routine& r) { return r.args<Ts...>(); }
    [[gnu::always_inline]] static bool in_memory(const routine& r) { return r.args_in_memory<Ts...>(); }
};
using piece_arguments = argument_list<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                      uint32_t, sprite_rect, sprite_record>;
using wire_arguments = argument_list<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                      uint32_t, uint32_t, uint32_t>;

// A form of the routine run with its stack words known to lie in memory, as in every real frame,
// or out of line when they do not: its own read of them then has no fallback to come back from,
// which would keep its values in the host's saved registers and a frame across the fallback.
using form = void(uint8_t* rdram, recomp_context* ctx);
template <form Body>
[[gnu::noinline, gnu::cold]] void run_outside_stack(uint8_t* rdram, recomp_context* ctx) {
    Body(rdram, ctx);
}
template <form Body>
[[gnu::always_inline]] inline void run_piece_form(uint8_t* rdram, recomp_context* ctx) {
    if (!piece_arguments::in_memory(routine(rdram, ctx, fn::emit_hires_texture_rectangle))) [[unlikely]] {
        run_outside_stack<Body>(rdram, ctx);
        return;
    }
    Body(rdram, ctx);
}

[[gnu::always_inline]] inline void emit_edged_piece(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_hires_texture_rectangle);
    // The words by position (head word, corners, texture corner and steps, piece, sprite): a
    // structured binding may not be named inside the builder on every compiler.
    const auto args = piece_arguments::read(r);
    gfx::append_built<9>(r.rdram(), std::get<0>(args), r.who(), [&args](const gfx::command_slots<9>& out) {
        const uint32_t x0 = 2 * std::get<1>(args);
        const uint32_t x1 = 2 * std::get<2>(args);
        const uint32_t y0 = 2 * std::get<3>(args);
        const uint32_t y1 = 2 * std::get<4>(args);
        const uint32_t s = std::get<5>(args), t = std::get<6>(args);
        const uint32_t dsdx = std::get<7>(args), dtdy = std::get<8>(args);
        const uint32_t width = std::get<9>(args).width();
        const uint32_t height = std::get<9>(args).height();
        store_three_rectangles(
            out, {{x0, y0, x1 - 1, y1, s, t, half(dsdx), half(dtdy)},
                  {x1, y0, x1 + one_pixel, y1, s + texel * width - edge_texel_back, t, dsdx, half(dtdy)},
                  {x0, y1, x1, y1 + one_pixel, s, t + texel * height - edge_texel_back, half(dsdx), dtdy}});
    });
}

// The three-rectangle form, out of line with its own read of the arguments: the single form,
// drawn for most pieces, then keeps only its own words at hand, and its handle stays in
// registers (one passed by reference would be built in the host stack for every piece).
[[gnu::noinline]] void emit_edged_rectangles(uint8_t* rdram, recomp_context* ctx) {
    run_piece_form<emit_edged_piece>(rdram, ctx);
}

// Each word held in a register from here on: the single form's words, worked out before the
// piece and sprite are checked, are then what stays live across the checks, not the nine
// arguments they come from (which would take the host's saved registers, pushed and popped for
// every piece).
[[gnu::always_inline]] inline void held_in_register(uint32_t& word) { asm("" : "+r"(word)); }
template <typename... Words>
[[gnu::always_inline]] inline void held_in_registers(Words&... words) {
    (held_in_register(words), ...);
}

// The far column and row of a magnified piece come from the image's own last texels; drawn
// with the halved step alone they would sample past the piece. The piece and the sprite come
// as their addresses and are checked as records after the single form's words are worked out.
[[gnu::always_inline]] inline void emit_piece(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_hires_texture_rectangle);
    const auto [head_word, xl, xh, yl, yh, s, t, dsdx, dtdy, piece_at, sprite_at] = wire_arguments::read(r);
    const rectangle q{2 * xl, 2 * yl, 2 * xh, 2 * yh, s, t, half(dsdx), half(dtdy)};
    gfx::command words[] = {texture_rectangle(q), texture_start(q), texture_steps(q)};
    held_in_registers(words[0].w0, words[0].w1, words[1].w1, words[2].w1);
    r.view<sprite_rect>(piece_at);
    if ((r.view<sprite_record>(sprite_at).render_options() >> draw_mode_shift) != single_rectangle_mode) {
        emit_edged_rectangles(rdram, ctx);
        return;
    }
    gfx::append_fixed(rdram, head_word, words, r.who());
}

void emit_hires_texture_rectangle(uint8_t* rdram, recomp_context* ctx) {
    run_piece_form<emit_piece>(rdram, ctx);
}

namespace setup_bits {
constexpr uint32_t cut_out = 0x01;
constexpr uint32_t anti_aliased = 0x02;
constexpr uint32_t reflection = 0x04;
constexpr uint32_t lit = 0x08;
constexpr uint32_t depth = 0x10;
constexpr uint32_t translucent = 0x40;
} // namespace setup_bits

void emit_hires_render_mode_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_hires_render_mode_setup);
    const auto [flags, first_at, second_at] = r.args<uint32_t, uint32_t, uint32_t>();
    const uint32_t head = kernel::ram::dl_head.addr;
    emit(r, head, 0xD9F3FFFF, 0x00000000);
    emit(r, head, 0xD9FFFFFF, 0x00200004);
    if ((flags & setup_bits::lit) != 0) {
        emit(r, head, 0xD9FFFFFF, 0x00020000);
        emit(r, head, 0xDB020000, 0x00000018);
        emit(r, head, 0xDC08060A, scene3d::ram::directional_light);
        emit(r, head, 0xDC08090A, scene3d::ram::light_record);
    }
    if ((flags & setup_bits::reflection) != 0) {
        const uint32_t lookat = ram::lookat_array_physical + 32 * scene3d::ram::frame_buffer_index(rdram);
        emit(r, head, 0xD9FFFFFF, 0x000C0000);
        emit(r, head, 0xDC08000A, lookat);
        emit(r, head, 0xDC08030A, lookat + 16);
    }
    const bool translucent = (flags & setup_bits::translucent) != 0;
    uint32_t extra = 0;
    if ((flags & setup_bits::anti_aliased) != 0) {
        extra |= translucent ? 0x108 : 0x008;
    } else {
        extra |= 0x200;
    }
    if ((flags & setup_bits::cut_out) != 0) {
        extra |= 0x3000;
    }
    if ((flags & setup_bits::depth) != 0) {
        extra |= translucent ? 0x10 : 0x30;
    }
    r.span<uint32_t>(first_at, 1)[0] = (translucent ? 0x004049C0u : 0x00442000u) | extra;
    r.span<uint32_t>(second_at, 1)[0] = (translucent ? 0x001049C0u : 0x00112000u) | extra;
}

constexpr uint32_t plane_rows = 240;
constexpr uint32_t vertex_bytes = 16;
constexpr uint32_t quad_bytes = 4 * vertex_bytes;
constexpr uint32_t block_bytes = 72;
constexpr uint32_t frame_buffer_row_pair = 2 * 1280;
constexpr int16_t plane_half_width = 2000;
constexpr double strip_height = 12.5;
constexpr int16_t strip_s_right = 0x5000;
constexpr int16_t strip_t_bottom = 0x40;

void build_framebuffer_plane_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_framebuffer_plane_list);
    const mem_span<uint32_t> source = r.span<uint32_t>(ram::template_vertex, vertex_bytes / 4);
    const double top = ram::plane_top_edge(rdram);
    const mem_span<uint32_t> strip = r.span<uint32_t>(ram::plane_strip, plane_rows * quad_bytes / 4);
    for (uint32_t row = 0; row < plane_rows; row++) {
        for (uint32_t k = 0; k < 4; k++) {
            const uint32_t at = row * quad_bytes + k * vertex_bytes;
            for (uint32_t w = 0; w < vertex_bytes / 4; w++) {
                strip[at / 4 + w] = source[w].get();
            }
            const bool right = (k & 1) != 0;
            const bool lower = k >= 2;
            const double y = top - strip_height * row - (lower ? strip_height : 0.0);
            const uint32_t v = ram::plane_strip + at;
            store<int16_t>(rdram, v + 0, right ? plane_half_width : -plane_half_width);
            store<int16_t>(rdram, v + 2, static_cast<int16_t>(trunc_w(y)));
            store<int16_t>(rdram, v + 8, right ? strip_s_right : 0);
            store<int16_t>(rdram, v + 10, lower ? strip_t_bottom : 0);
        }
    }
    const mem_span<uint32_t> list = r.span<uint32_t>(ram::plane_list, (ram::plane_list_end + 8 - ram::plane_list) / 4);
    for (uint32_t row = 0; row < plane_rows; row++) {
        const uint32_t words[18] = {
            0xFD100000, ram::hires_frame_buffer_3 + frame_buffer_row_pair * row,
            0xF5100000, 0x07080200,
            0xE6000000, 0,
            0xF3000000, 0x074FF00D,
            0xE7000000, 0,
            0xF5114000, 0x00080200,
            0xF2000000, 0x009FC004,
            0x01004008, ram::plane_strip + quad_bytes * row,
            0x06000204, 0x00020604,
        };
        for (uint32_t w = 0; w < 18; w++) {
            list[row * block_bytes / 4 + w] = words[w];
        }
    }
    list[(ram::plane_list_end - ram::plane_list) / 4] = 0xDF000000u;
    list[(ram::plane_list_end - ram::plane_list) / 4 + 1] = 0u;
}

} // namespace

routine_table hires_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(empty_hires_routine),
        US_ROUTINE(emit_hires_texture_rectangle),
        US_ROUTINE(emit_hires_render_mode_setup),
        US_ROUTINE(build_framebuffer_plane_list),
    };
    return {hires_section, table};
}

} // namespace us::expansion
