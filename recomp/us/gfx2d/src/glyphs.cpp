// Glyph drawing: every character of a text and every digit of a number is one small texture
// loaded into texture memory and one textured rectangle. The element's drawing state remembers
// the last texture and colour so that a run of glyphs from one sheet loads it only once.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "librecomp/display_list.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_gfx2d/routines.hpp"
#include "glyphs.hpp"

namespace us::gfx2d {
namespace {

using recomp::gfx::command;
using element = gfx2d_element;

constexpr uint16_t keep_corner = 0x0800;
constexpr uint16_t clip_to_window = 0x0400;
constexpr uint16_t clip_window_bits = 0x00F0;
constexpr uint16_t mirror_s = 0x20;
constexpr uint16_t mirror_t = 0x40;
// 1012.0 in s10.5: with the mirrored tile the glyph's 12 texels from here read backwards.
constexpr int32_t mirrored_origin = 0x7E80;
constexpr int16_t screen_right = 320;
constexpr int16_t screen_bottom = 240;
constexpr uint32_t glyph_bytes = 96;
constexpr uint32_t palette_bytes = 32;
constexpr uint32_t palette_types = element_draw_state::draw_types;

// Glyph geometry per draw type: cell and texture size, and how a code finds its cell.
struct glyph_type {
    int32_t cell_w, cell_h;
    int32_t texture_w, texture_h;
    uint32_t per_row; // 0: the cell does not move with the code (fonts; the one-byte pairs apart)
    uint8_t image_group, image_index;
};
constexpr glyph_type glyph_types[] = {
    {0, 0, 0, 0, 0, 0, 0},       // 0: not a glyph type
    {12, 12, 16, 12, 0, 0, 0},   // 1: two-byte font
    {6, 12, 16, 12, 0, 0, 0},    // 2: one-byte font
    {12, 12, 16, 12, 0, 0, 0},   // 3: the font's first glyph
    {6, 12, 16, 12, 0, 0, 0},    // 4: one-byte font through the half-width map
    {8, 16, 48, 32, 5, 18, 11},  {8, 8, 48, 16, 5, 20, 9},    {8, 16, 48, 32, 6, 20, 10},
    {16, 16, 80, 32, 5, 105, 47}, {16, 24, 80, 48, 5, 105, 65}, {8, 16, 48, 32, 6, 51, 153},
    {16, 24, 80, 48, 5, 130, 0},  {16, 16, 80, 32, 5, 102, 31}, {8, 16, 80, 16, 10, 102, 34},
    {8, 16, 48, 32, 6, 20, 28},  {8, 8, 80, 8, 10, 130, 1},
};

element_draw_state draw_state(const routine& r) { return r.view<element_draw_state>(ram::element_draw_state_addr); }

// Inlined so that each call's fixed number of commands is stored straight, each word from where
// it was worked out.
template <size_t N>
[[gnu::always_inline]] inline void append(const routine& r, const command (&commands)[N]) {
    recomp::gfx::append_fixed(r.rdram(), kernel::ram::dl_head.addr, commands, r.who());
}

uint8_t half_width_entry(const routine& r, uint32_t code) {
    return r.span<uint8_t>(ram::half_width_map.addr + code, 1)[0];
}

// Every glyph passes through the routines below. Each is registered at its address and reached
// through the function lookup; its work is a body on typed values, which a caller in this file
// runs directly while the lookup names the routine here (glyph_neighbours_own).
void glyph_texture_origin(uint8_t* rdram, recomp_context* ctx);
void glyph_rectangle(uint8_t* rdram, recomp_context* ctx);
void centre_scaled_glyph(uint8_t* rdram, recomp_context* ctx);
void glyph_texture_steps(uint8_t* rdram, recomp_context* ctx);
void glyph_image_address(uint8_t* rdram, recomp_context* ctx);
void glyph_texture_size(uint8_t* rdram, recomp_context* ctx);
void load_glyph_texture(uint8_t* rdram, recomp_context* ctx);
void load_tinted_glyph_texture(uint8_t* rdram, recomp_context* ctx);
void load_palette_glyph_texture(uint8_t* rdram, recomp_context* ctx);
void set_glyph_tint(uint8_t* rdram, recomp_context* ctx);

} // namespace

bool glyph_neighbours_own() {
    static constexpr std::pair<routine_id, recomp_func_t*> neighbours[] = {
        {fn::glyph_texture_origin, glyph_texture_origin},
        {fn::glyph_rectangle, glyph_rectangle},
        {fn::centre_scaled_glyph, centre_scaled_glyph},
        {fn::glyph_texture_steps, glyph_texture_steps},
        {fn::glyph_image_address, glyph_image_address},
        {fn::glyph_texture_size, glyph_texture_size},
        {fn::load_glyph_texture, load_glyph_texture},
        {fn::load_tinted_glyph_texture, load_tinted_glyph_texture},
        {fn::load_palette_glyph_texture, load_palette_glyph_texture},
        {fn::set_glyph_tint, set_glyph_tint},
    };
    for (const auto& [id, own] : neighbours) {
        if (recomp::get_function(static_cast<int32_t>(id.addr.vram)) != own) {
            return false;
        }
    }
    return true;
}

namespace {

// A neighbour of the glyph drawer: its body run straight when the caller has found the lookup
// giving this file's routines (Resolved), else through the lookup call by call.
template <bool Resolved, typename R, typename Body, typename... A>
[[gnu::always_inline]] inline R neighbour(const routine& r, const routine_id& id, recomp_func_t* own, Body&& body,
                                          A... a) {
    if constexpr (Resolved) {
        return r.run_own<R>(id, body, a...);
    } else {
        return r.call_own<R>(id, own, body, a...);
    }
}

// The draw type, checked against the glyph geometries; `who` names the routine that reads it.
[[noreturn, gnu::cold, gnu::noinline]] void no_glyphs(const char* who, int32_t type) {
    routine_fatal(who, "draw type " + std::to_string(type) + " has no glyphs");
}
[[gnu::always_inline]] inline int32_t checked_type(const char* who, int32_t type) {
    if (type < 1 || type >= static_cast<int32_t>(std::size(glyph_types))) [[unlikely]] {
        no_glyphs(who, type);
    }
    return type;
}
[[gnu::always_inline]] inline int32_t type_of(const routine& r) {
    return checked_type(r.who(), draw_state(r).draw_type());
}

// Blanks draw nothing: the one-byte font's blank code, and the two-byte font's blank pair in
// the variants that have one.
[[gnu::always_inline]] inline bool is_blank(const routine& r, const element_draw_state& state, int32_t type,
                                            uint16_t code) {
    uint8_t* rdram = r.rdram();
    if (type == 2 && code == ram::one_byte_blank(rdram)) {
        return true;
    }
    const uint8_t variant = state.draw_variant();
    return type == 1 && (variant == 0 || variant == 2 || variant == 3) &&
           code == r.call<uint16_t>(fn::two_byte_glyph_code, ram::two_byte_blank_lead(rdram).get(),
                                    ram::two_byte_blank_trail(rdram).get());
}

// The glyph's texture corner in s10.5 (s, t) for a checked draw type.
[[gnu::always_inline]] inline std::pair<int32_t, int32_t> texture_origin_for(const routine& r, int32_t type,
                                                                             uint16_t code) {
    const glyph_type& g = glyph_types[type];
    int32_t s = 0;
    int32_t t = 0;
    if (type == 2) {
        s = (code & 1) != 0 ? 8 : 0;
    } else if (type == 4) {
        s = (half_width_entry(r, code) & 1) != 0 ? 8 : 0;
    } else if (g.per_row == 10) {
        // One-row sheets of ten digits and their signs.
        s = g.cell_w * code;
    } else if (g.per_row != 0) {
        s = g.cell_w * static_cast<int32_t>(code % g.per_row);
        t = g.cell_h * static_cast<int32_t>(code / g.per_row);
    }
    return {s * 32, t * 32};
}

[[gnu::always_inline]] inline void texture_origin_of(const routine& r, uint16_t code) {
    const auto [s, t] = texture_origin_for(r, type_of(r), code);
    const element_draw_state state = draw_state(r);
    state.s() = s;
    state.t() = t;
}

// A corner moved so that a glyph drawn at `scale` stays centred on its unscaled cell of `size`.
int16_t centred(int16_t at, float scale, int32_t size) {
    return static_cast<int16_t>(at + static_cast<int32_t>((1.0f - scale) * static_cast<float>(size) * 0.5f));
}

void centre_scaled_of(const routine& r, int32_t w, int32_t h) {
    const element_draw_state state = draw_state(r);
    state.glyph_left() = centred(state.glyph_left(), state.scale_x(), w);
    // One halfword at a time: the caller has just stored the two separately, and a load of both
    // as one word could not take its value from those two pending stores and would wait for them.
    asm volatile("" ::: "memory");
    state.glyph_top() = centred(state.glyph_top(), state.scale_y(), h);
}

// A glyph's rectangle (its corner in pixels, then all four corners in quarter pixels once
// placed) and its texture corner.
struct glyph_box {
    int16_t left, top, right, bottom;
    int32_t s, t;
};

[[gnu::always_inline]] inline glyph_box box_of(const element_draw_state& state) {
    return {state.glyph_left(), state.glyph_top(), state.glyph_right(), state.glyph_bottom(), state.s(), state.t()};
}
[[gnu::always_inline]] inline void store_box(const element_draw_state& state, const glyph_box& q) {
    state.s() = q.s;
    state.t() = q.t;
    state.glyph_left() = q.left;
    state.glyph_top() = q.top;
    state.glyph_right() = q.right;
    state.glyph_bottom() = q.bottom;
}

// A scaled cell's extent less one pixel; the far corner is the near one plus it, truncated.
float extent(int32_t cell, float scale) { return static_cast<float>(cell) * scale - 1.0f; }
[[gnu::always_inline]] inline int16_t far_corner(int16_t near, float extent) {
    return static_cast<int16_t>(static_cast<int32_t>(near + extent));
}
// An extent that is a whole number below 2^23 adds to any 16-bit corner exactly in a float.
bool whole(float extent) { return std::fabs(extent) < 8388608.0f && extent == std::trunc(extent); }
[[gnu::always_inline]] inline int16_t far_corner_whole(int16_t near, float extent) {
    return static_cast<int16_t>(near + static_cast<int32_t>(extent));
}

// Places the glyph whose corner is in `q` and whose far corner is (right, bottom): clipped to
// the screen or to the placement's clip window, the texture corner moved past what is cut, the
// corners in quarter pixels. False when nothing of it shows, and `q` is left as it was.
[[gnu::always_inline]] inline bool place_rectangle(const routine& r, int16_t right, int16_t bottom, uint16_t placement,
                                                   float sx, float sy, int32_t copy_mode, glyph_box& q) {
    int16_t left = q.left;
    int16_t top = q.top;

    int16_t frame_left = 0, frame_top = 0, frame_right = screen_right, frame_bottom = screen_bottom;
    if ((placement & clip_to_window) != 0) {
        const screen_rect window = r.at(ram::clip_windows, (placement & clip_window_bits) >> 4);
        frame_left = static_cast<int16_t>(window.left().get());
        frame_top = static_cast<int16_t>(window.top().get());
        frame_right = static_cast<int16_t>(window.right().get());
        frame_bottom = static_cast<int16_t>(window.bottom().get());
    }
    if (!(left < frame_right && top < frame_bottom && frame_left < right && frame_top < bottom)) {
        return false;
    }
    if (left < frame_left) {
        q.s += static_cast<int32_t>(static_cast<float>((frame_left - left) * 32) / sx);
        left = frame_left;
    }
    right = std::min(right, frame_right);
    if (top < frame_top) {
        q.t += static_cast<int32_t>(static_cast<float>((frame_top - top) * 32) / sy);
        top = frame_top;
    }
    bottom = std::min(bottom, frame_bottom);
    if (copy_mode != 1) {
        right = static_cast<int16_t>(right + 1);
        bottom = static_cast<int16_t>(bottom + 1);
    }
    q.left = static_cast<int16_t>(left * 4);
    q.top = static_cast<int16_t>(top * 4);
    q.right = static_cast<int16_t>(right * 4);
    q.bottom = static_cast<int16_t>(bottom * 4);
    return true;
}

uint32_t rectangle_of(const routine& r, int16_t x, int16_t y) {
    const element_draw_state state = draw_state(r);
    const int32_t type = type_of(r);
    const glyph_type& g = glyph_types[type];
    const uint16_t placement = state.placement();
    state.glyph_left() = x;
    state.glyph_top() = y;
    if (type <= 4 && (placement & keep_corner) == 0) {
        r.call_own<void>(fn::centre_scaled_glyph, centre_scaled_glyph, centre_scaled_of, g.cell_w, g.cell_h);
    }
    // Read after the centring: a replaced routine may have moved anything it can reach.
    glyph_box q = box_of(state);
    const float sx = state.scale_x();
    const float sy = state.scale_y();
    if (!place_rectangle(r, far_corner(q.left, extent(g.cell_w, sx)), far_corner(q.top, extent(g.cell_h, sy)),
                         placement, sx, sy, state.copy_mode(), q)) {
        return 0;
    }
    store_box(state, q);
    return 1;
}

// The texture steps (dsdx, dtdy) in s5.10.
[[gnu::always_inline]] inline std::pair<int32_t, int32_t> texture_steps_for(int32_t copy_mode, float sx, float sy) {
    if (copy_mode == 1) {
        // The copy mode reads four texels per cycle.
        return {0x1000, 0x400};
    }
    return {static_cast<int32_t>(1024.0f / sx), static_cast<int32_t>(1024.0f / sy)};
}

[[gnu::always_inline]] inline void texture_steps_of(const routine& r) {
    const element_draw_state state = draw_state(r);
    const auto [dsdx, dtdy] = texture_steps_for(state.copy_mode(), state.scale_x(), state.scale_y());
    state.dsdx() = dsdx;
    state.dtdy() = dtdy;
}

// The image of a font glyph (draw types 1-4); the digit sheets come from the image table.
[[gnu::always_inline]] inline uint32_t font_image_address(const routine& r, int32_t type, uint8_t variant,
                                                          uint16_t code) {
    switch (type) {
    case 1:
        switch (variant) {
        case 0: return ram::two_byte_font + glyph_bytes * code;
        case 1: return ram::two_byte_font_page;
        case 2: return ram::two_byte_font_page + glyph_bytes * code;
        default:
            return frontend::shared::ram::squad_plate_scratch + glyph_bytes * code;
        }
    case 2: return ram::one_byte_font + glyph_bytes * (code >> 1);
    case 3: return ram::two_byte_font;
    default: return ram::one_byte_font + glyph_bytes * (half_width_entry(r, code) >> 1);
    }
}

[[gnu::always_inline]] inline uint32_t sheet_image_address(const routine& r, int32_t type) {
    const glyph_type& g = glyph_types[type];
    return r.call<uint32_t>(engine::fn::get_image_word8, g.image_group, g.image_index);
}

[[gnu::always_inline]] inline uint32_t image_address_of(const routine& r, uint16_t code) {
    const int32_t type = type_of(r);
    return type <= 4 ? font_image_address(r, type, draw_state(r).draw_variant(), code) : sheet_image_address(r, type);
}

[[gnu::always_inline]] inline void texture_size_of(const routine& r) {
    const glyph_type& g = glyph_types[type_of(r)];
    const element_draw_state state = draw_state(r);
    state.texture_width() = g.texture_w;
    state.texture_height() = g.texture_h;
}

// The load-block step for a texture `words` 64-bit words wide: 2048 / words, rounded up. The
// widths of the glyph sheets divide by a constant (a multiply); any other width by `words`.
[[gnu::always_inline]] constexpr uint32_t line_step(uint32_t words) {
    switch (words) {
    case 1: return 2048;
    case 3: return (3 + 2047) / 3;
    case 5: return (5 + 2047) / 5;
    default: return (words + 2047) / words;
    }
}

// The load-block and tile words of a 4-bit texture of the current size.
struct texture_block {
    uint32_t line, lrs, dxt, tile_size;
};
constexpr texture_block block_for(uint32_t w, uint32_t h) {
    texture_block b{};
    b.line = ((w / 2) + 7) / 8;
    b.lrs = std::min<uint32_t>(((w * h + 3) >> 2) - 1, 2047);
    b.dxt = w >= 16 ? line_step(w >> 4) : 2048;
    b.tile_size = (((w - 1) * 4) & 0xFFF) << 12 | (((h - 1) * 4) & 0xFFF);
    return b;
}
[[gnu::always_inline]] inline texture_block block_of(const element_draw_state& state) {
    return block_for(static_cast<uint32_t>(state.texture_width().get()),
                     static_cast<uint32_t>(state.texture_height().get()));
}
// The words of each draw type's texture size, for a drawer that has just set that size.
constexpr auto glyph_blocks = [] {
    std::array<texture_block, std::size(glyph_types)> blocks{};
    for (size_t type = 0; type < blocks.size(); type++) {
        blocks[type] = block_for(static_cast<uint32_t>(glyph_types[type].texture_w),
                                 static_cast<uint32_t>(glyph_types[type].texture_h));
    }
    return blocks;
}();

void set_tint_of(const routine& r, uint8_t index) {
    const element_draw_state state = draw_state(r);
    const auto colours = r.span<uint8_t>(ram::element_colour_table.addr + 3u * index, 3);
    for (uint32_t c = 0; c < 3; c++) {
        state.colour(c) = colours[c];
    }
    const gfx2d_element_colour element_colour = r.view<gfx2d_element_colour>(ram::element_colour_addr);
    const uint32_t parent = state.parent();
    uint8_t alpha = 0;
    if (gfx2d_mode_word::mode_index::get(element_colour.mode_word()) == 0 &&
        (state.parent_flags() & element::parent_colour) != 0 && parent != 0) {
        alpha = r.view<sprite_record>(parent).alpha();
    } else if ((state.placement() & element::ignore_global_colour) != 0) {
        alpha = 0xFF;
    } else {
        alpha = static_cast<uint8_t>(element_colour.channel(3).get());
    }
    append(r, {{0xFA000000, uint32_t{colours[0]} << 24 | uint32_t{colours[1]} << 16 | uint32_t{colours[2]} << 8 | alpha}});
}

// `known`, when given, holds the words of the texture size in the drawing state.
template <bool Resolved>
[[gnu::always_inline]] inline void load_tinted_of(const routine& r, uint32_t address, uint8_t colour,
                                                  const texture_block* known) {
    const element_draw_state state = draw_state(r);
    bool reload = false;
    if (colour != state.last_colour()) {
        state.last_colour() = colour;
        neighbour<Resolved, void>(r, fn::set_glyph_tint, set_glyph_tint, set_tint_of, colour);
        reload = true;
    }
    if (address == state.last_texture() && !reload) {
        return;
    }
    state.last_texture() = address;
    const texture_block b = known != nullptr ? *known : block_of(state);
    append(r, {{0xE3001001, 0x00000000},
               {0xFD900000, address},
               {0xF5900000, 0x07064190},
               {0xE6000000, 0},
               {0xF3000000, 0x07000000 | b.lrs << 12 | b.dxt},
               {0xE7000000, 0},
               {0xF5800000 | b.line << 9, 0x00F64190},
               {0xF2000000, b.tile_size}});
}

[[gnu::always_inline]] inline void load_palette_of(const routine& r, uint32_t address, uint8_t palette,
                                                   const texture_block* known) {
    const element_draw_state state = draw_state(r);
    bool reload = false;
    if (palette != state.last_colour()) {
        state.last_colour() = palette;
        if (static_cast<uint32_t>(state.draw_type().get()) >= palette_types) {
            state.draw_type() = 1;
        }
        const uint32_t colours =
            state.palette_table(static_cast<uint32_t>(state.draw_type().get())) + palette_bytes * palette;
        append(r, {{0xE3001001, 0x00008000},
                   {0xFD100000, colours},
                   {0xE8000000, 0},
                   {0xF50001F0, 0x07000000},
                   {0xE6000000, 0},
                   {0xF0000000, 0x0703C000},
                   {0xE7000000, 0}});
        reload = true;
    }
    if (address == state.last_texture() && !reload) {
        return;
    }
    state.last_texture() = address;
    const texture_block b = known != nullptr ? *known : block_of(state);
    append(r, {{0xFD500000, address},
               {0xF5500000, 0x070681A0},
               {0xE6000000, 0},
               {0xF3000000, 0x07000000 | b.lrs << 12 | b.dxt},
               {0xE7000000, 0},
               {0xF5400000 | b.line << 9, 0x00F681A0},
               {0xF2000000, b.tile_size}});
}

template <bool Resolved>
[[gnu::always_inline]] inline void load_texture_of(const routine& r, uint32_t address, uint8_t colour,
                                                   const texture_block* known = nullptr) {
    if (ram::element_tinted(r.rdram()) == 1) {
        neighbour<Resolved, void>(
            r, fn::load_tinted_glyph_texture, load_tinted_glyph_texture,
            [known](const routine& c, uint32_t a, uint8_t k) { load_tinted_of<Resolved>(c, a, k, known); }, address,
            colour);
    } else {
        neighbour<Resolved, void>(
            r, fn::load_palette_glyph_texture, load_palette_glyph_texture,
            [known](const routine& c, uint32_t a, uint8_t k) { load_palette_of(c, a, k, known); }, address, colour);
    }
}

// The two-byte font's glyphs of a mirrored parent read their texels backwards.
[[gnu::always_inline]] inline void mirror_font_glyph(const element_draw_state& state, int32_t type, glyph_box& q) {
    if (type != 1 && type != 3) {
        return;
    }
    const uint16_t flags = state.parent_flags();
    if ((flags & mirror_s) != 0) {
        state.s() = q.s = mirrored_origin;
    }
    if ((flags & mirror_t) != 0) {
        state.t() = q.t = mirrored_origin;
    }
}

// The textured rectangle, doubled on the high-resolution screen.
[[gnu::always_inline]] inline void append_glyph_rectangle(const routine& r, const glyph_box& q, int32_t dsdx_word,
                                                          int32_t dtdy_word) {
    const auto left = static_cast<uint32_t>(q.left);
    const auto top = static_cast<uint32_t>(q.top);
    const auto right = static_cast<uint32_t>(q.right);
    const auto bottom = static_cast<uint32_t>(q.bottom);
    const auto dsdx = static_cast<uint32_t>(dsdx_word);
    const auto dtdy = static_cast<uint32_t>(dtdy_word);
    const uint32_t texture = (static_cast<uint32_t>(q.s) & 0xFFFF) << 16 | (static_cast<uint32_t>(q.t) & 0xFFFF);
    if (game_state::current(r).high_resolution() == 0) {
        append(r, {{0xE4000000 | (right & 0xFFF) << 12 | (bottom & 0xFFF), (left & 0xFFF) << 12 | (top & 0xFFF)},
                   {0xE1000000, texture},
                   {0xF1000000, (dsdx & 0xFFFF) << 16 | (dtdy & 0xFFFF)}});
    } else {
        append(r, {{0xE4000000 | ((right * 2) & 0xFFE) << 12 | ((bottom * 2) & 0xFFE),
                    ((left * 2) & 0xFFE) << 12 | ((top * 2) & 0xFFE)},
                   {0xE1000000, texture},
                   {0xF1000000, ((dsdx >> 1) & 0xFFFF) << 16 | ((dtdy >> 1) & 0xFFFF)}});
    }
}

// The glyph drawer with every neighbour called through the lookup.
void draw_glyph_body(const routine& r, uint16_t code, int16_t x, int16_t y, uint8_t colour) {
    const element_draw_state state = draw_state(r);
    const int32_t type = state.draw_type();
    if (is_blank(r, state, type, code)) {
        return;
    }
    r.call_own<void>(fn::glyph_texture_origin, glyph_texture_origin, texture_origin_of, code);
    if (r.call_own<uint32_t>(fn::glyph_rectangle, glyph_rectangle, rectangle_of, x, y) == 0) {
        return;
    }
    r.call_own<void>(fn::glyph_texture_steps, glyph_texture_steps, texture_steps_of);
    const uint32_t address = r.call_own<uint32_t>(fn::glyph_image_address, glyph_image_address, image_address_of, code);
    r.call_own<void>(fn::glyph_texture_size, glyph_texture_size, texture_size_of);
    r.call_own<void>(
        fn::load_glyph_texture, load_glyph_texture,
        [](const routine& c, uint32_t a, uint8_t k) { load_texture_of<false>(c, a, k); }, address, colour);
    glyph_box q = box_of(state);
    mirror_font_glyph(state, type, q);
    append_glyph_rectangle(r, q, state.dsdx(), state.dtdy());
}

// The glyph drawer once the lookup is known to give this file's routines for every neighbour:
// their bodies in one pass on values at hand. Each leaves in the drawing state what it leaves
// as a routine; what a later one reads back comes from the values, except after the image
// table's lookup, a call like any other, which may have changed anything it reaches.
// The terms of `type` at the element's scale and copy mode, worked out again when one differs
// from those of the last glyph.
[[gnu::always_inline]] inline const glyph_scale_terms& scale_terms(glyph_scale_terms& terms, int32_t type, float sx,
                                                                   float sy, int32_t copy_mode) {
    const uint32_t sx_bits = std::bit_cast<uint32_t>(sx);
    const uint32_t sy_bits = std::bit_cast<uint32_t>(sy);
    if (type == terms.type && sx_bits == terms.sx_bits && sy_bits == terms.sy_bits && copy_mode == terms.copy_mode)
        [[likely]] {
        return terms;
    }
    const glyph_type& g = glyph_types[type];
    terms.type = type;
    terms.sx_bits = sx_bits;
    terms.sy_bits = sy_bits;
    terms.copy_mode = copy_mode;
    terms.centre_x = centred(0, sx, g.cell_w);
    terms.centre_y = centred(0, sy, g.cell_h);
    terms.extent_w = extent(g.cell_w, sx);
    terms.extent_h = extent(g.cell_h, sy);
    terms.whole_w = whole(terms.extent_w);
    terms.whole_h = whole(terms.extent_h);
    std::tie(terms.dsdx, terms.dtdy) = texture_steps_for(copy_mode, sx, sy);
    return terms;
}

void draw_glyph_resolved(uint8_t* rdram, recomp_context* ctx, uint16_t code, int16_t x, int16_t y, uint8_t colour,
                         glyph_scale_terms& terms) {
    const routine r(rdram, ctx, fn::draw_glyph);
    const element_draw_state state = draw_state(r);
    const int32_t drawn_type = state.draw_type();
    if (is_blank(r, state, drawn_type, code)) {
        return;
    }
    // glyph_texture_origin; the blank check's call may have changed the type.
    const int32_t type = checked_type(fn::glyph_texture_origin.label, state.draw_type());
    glyph_box q{};
    std::tie(q.s, q.t) = texture_origin_for(r, type, code);
    state.s() = q.s;
    state.t() = q.t;

    // glyph_rectangle, with centre_scaled_glyph on the values.
    const uint16_t placement = state.placement();
    const float sx = state.scale_x();
    const float sy = state.scale_y();
    const int32_t copy_mode = state.copy_mode();
    const glyph_scale_terms& k = scale_terms(terms, type, sx, sy, copy_mode);
    q.left = x;
    q.top = y;
    if (type <= 4 && (placement & keep_corner) == 0) {
        q.left = static_cast<int16_t>(x + k.centre_x);
        q.top = static_cast<int16_t>(y + k.centre_y);
    }
    state.glyph_left() = q.left;
    state.glyph_top() = q.top;
    const int16_t right = k.whole_w ? far_corner_whole(q.left, k.extent_w) : far_corner(q.left, k.extent_w);
    const int16_t bottom = k.whole_h ? far_corner_whole(q.top, k.extent_h) : far_corner(q.top, k.extent_h);
    if (!place_rectangle(r, right, bottom, placement, sx, sy, copy_mode, q)) {
        return;
    }
    store_box(state, q);

    // glyph_texture_steps
    int32_t dsdx = k.dsdx;
    int32_t dtdy = k.dtdy;
    state.dsdx() = dsdx;
    state.dtdy() = dtdy;

    // glyph_image_address and glyph_texture_size
    uint32_t address = 0;
    int32_t size_type = type;
    if (type <= 4) {
        address = font_image_address(r, type, state.draw_variant(), code);
    } else {
        address = sheet_image_address(r, type);
        size_type = checked_type(fn::glyph_texture_size.label, state.draw_type());
        q = box_of(state);
        dsdx = state.dsdx();
        dtdy = state.dtdy();
    }
    state.texture_width() = glyph_types[size_type].texture_w;
    state.texture_height() = glyph_types[size_type].texture_h;

    load_texture_of<true>(routine(rdram, ctx, fn::load_glyph_texture), address, colour, &glyph_blocks[size_type]);
    mirror_font_glyph(state, drawn_type, q);
    append_glyph_rectangle(r, q, dsdx, dtdy);
}

} // namespace

void glyph_run::draw(uint8_t* rdram, recomp_context* ctx, uint16_t code, int16_t x, int16_t y, uint8_t colour) {
    if (neighbours_own_) {
        draw_glyph_resolved(rdram, ctx, code, x, y, colour, terms_);
    } else {
        draw_glyph_body(routine(rdram, ctx, fn::draw_glyph), code, x, y, colour);
    }
}

void draw_glyph(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_glyph);
    const auto [code, x, y, colour] = r.args<uint16_t, int16_t, int16_t, uint8_t>();
    draw_glyph_body(r, code, x, y, colour);
}

namespace {

void glyph_texture_origin(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::glyph_texture_origin);
    texture_origin_of(r, r.arg<uint16_t>());
}

void centre_scaled_glyph(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::centre_scaled_glyph);
    const auto [w, h] = r.args<int32_t, int32_t>();
    centre_scaled_of(r, w, h);
}

void glyph_rectangle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::glyph_rectangle);
    const auto [x, y] = r.args<int16_t, int16_t>();
    r.ret(rectangle_of(r, x, y));
}

void glyph_texture_steps(uint8_t* rdram, recomp_context* ctx) {
    texture_steps_of(routine(rdram, ctx, fn::glyph_texture_steps));
}

void glyph_image_address(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::glyph_image_address);
    r.ret(image_address_of(r, r.arg<uint16_t>()));
}

void glyph_texture_size(uint8_t* rdram, recomp_context* ctx) {
    texture_size_of(routine(rdram, ctx, fn::glyph_texture_size));
}

void load_glyph_texture(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_glyph_texture);
    const auto [address, colour] = r.args<uint32_t, uint8_t>();
    load_texture_of<false>(r, address, colour);
}

void load_tinted_glyph_texture(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_tinted_glyph_texture);
    const auto [address, colour] = r.args<uint32_t, uint8_t>();
    load_tinted_of<false>(r, address, colour, nullptr);
}

void set_glyph_tint(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_glyph_tint);
    set_tint_of(r, r.arg<uint8_t>());
}

void load_palette_glyph_texture(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_palette_glyph_texture);
    const auto [address, palette] = r.args<uint32_t, uint8_t>();
    load_palette_of(r, address, palette, nullptr);
}

} // namespace

routine_table glyph_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(draw_glyph),
        US_ROUTINE(glyph_texture_origin),
        US_ROUTINE(glyph_rectangle),
        US_ROUTINE(glyph_texture_steps),
        US_ROUTINE(glyph_image_address),
        US_ROUTINE(glyph_texture_size),
        US_ROUTINE(centre_scaled_glyph),
        US_ROUTINE(load_glyph_texture),
        US_ROUTINE(load_tinted_glyph_texture),
        US_ROUTINE(load_palette_glyph_texture),
        US_ROUTINE(set_glyph_tint),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
