// The render state of a draw list, chosen bit by bit by its key, and the per-object commands the
// list emitter adds for billboards, fog and distance fade. Commands go to the frame's display
// list at the kernel's write pointer.
#include "librecomp/display_list.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_scene3d/routines.hpp"

namespace us::scene3d {
namespace {

namespace gfx = recomp::gfx;

namespace key_bits {
constexpr uint32_t cut_out = 0x01;
constexpr uint32_t anti_aliased = 0x02;
constexpr uint32_t reflection = 0x04;
constexpr uint32_t lit = 0x08;
constexpr uint32_t depth = 0x10;
// This bit also changes what anti_aliased and depth contribute in emit_render_state: 0x108 and
// 0x10 with it, 0x008 and 0x30 without.
constexpr uint32_t translucent = 0x40;
} // namespace key_bits

// These two are bits of an object's flags, not of the draw list key. Together they form the fades
// mask in scene_drawing.cpp that routes an object to emit_fade_state.
constexpr uint32_t distance_fade = 0x08000000;
constexpr uint32_t fogged_billboard = 0x10000000;

constexpr gfx::command cmd(uint32_t w0, uint32_t w1) { return {w0, w1}; }

void append(const routine& r, std::initializer_list<gfx::command> commands) {
    gfx::append(r.rdram(), kernel::ram::dl_head.addr, commands, r.who());
}

// The mask keeps the result at 0 or 1, so it can scale an offset into a pair of per-buffer
// records.
uint32_t buffer_of(const routine& r) { return ram::frame_buffer_index(r.rdram()) & 1; }

// Commands go to the display list, while the two mode words go back through the guest addresses
// m1_at and m2_at. render_mode in scene_drawing.cpp reads them there and issues them itself.
void emit_render_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_render_state);
    const auto [key, m1_at, m2_at] = r.args<uint32_t, uint32_t, uint32_t>();
    // The expansion routine gets the same key and addresses and replaces everything below, so a
    // change to the mode words here has no effect on that path.
    if (r.view<game_state>(game_state_addr).expansion_present() == 1) {
        r.call(expansion::fn::emit_hires_render_mode_setup, key, m1_at, m2_at);
        return;
    }
    append(r, {cmd(0xD9F3FFFF, 0)});
    const bool translucent = (key & key_bits::translucent) != 0;
    uint32_t m1 = translucent ? 0x004049C0 : 0x00442040;
    uint32_t m2 = translucent ? 0x001049C0 : 0x00112040;
    // Exactly one extra value is merged: anti_aliased replaces 0x200 instead of adding to it. Key
    // 0x52 (translucent, depth, anti_aliased) gives m1 = 0x004049C0 | 0x108 | 0x10 = 0x004049D8
    // and m2 = 0x001049D8. Key 0x10 gives 0x00442270 and 0x00112270.
    uint32_t extra = 0x200;
    if ((key & key_bits::anti_aliased) != 0) {
        extra = translucent ? 0x108 : 0x008;
    }
    m1 |= extra;
    m2 |= extra;
    append(r, {cmd(0xD9FFFFFF, 0x00200004)});
    if ((key & key_bits::lit) != 0) {
        append(r, {cmd(0xD9FFFFFF, 0x00020000), cmd(0xDB020000, 0x00000018), cmd(0xDC08060A, ram::directional_light),
                   cmd(0xDC08090A, ram::light_record)});
    }
    if ((key & key_bits::reflection) != 0) {
        // Subtracting 0x80000000 turns the guest's virtual address into a physical one. Each
        // buffer owns 32 bytes holding two 16-byte halves, so buffer 1 uses offsets 32 and 48.
        const uint32_t lookat = ram::reflection_lookats - 0x80000000u + 32 * buffer_of(r);
        append(r, {cmd(0xD9FFFFFF, 0x000C0000), cmd(0xDC08000A, lookat), cmd(0xDC08030A, lookat + 16)});
    }
    if ((key & key_bits::cut_out) != 0) {
        m1 |= 0x3000;
        m2 |= 0x3000;
    }
    if ((key & key_bits::depth) != 0) {
        const uint32_t z = translucent ? 0x10 : 0x30;
        m1 |= z;
        m2 |= z;
    }
    r.span<uint32_t>(m1_at, 1)[0] = m1;
    r.span<uint32_t>(m2_at, 1)[0] = m2;
}

void emit_object_segment5(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_object_segment5);
    const auto o = r.arg<scene_object>();
    // The XOR flips only the top bit, so 0x80123450 is sent as the physical address 0x00123450.
    append(r, {cmd(0xDB060014, o.object_data() ^ 0x80000000u)});
}

// Each colour channel sits in a whole 32-bit word. Keeping the low byte stops a value above 255
// from spilling into the neighbouring channel when the channels are packed.
uint32_t low_byte(uint8_t* rdram, uint32_t word) { return load<uint32_t>(rdram, word) & 0xFF; }

// Channel words 0x12, 0x34 and 0x56 pack to 0x123456FF; the last byte is fixed.
uint32_t scaled_colour(uint8_t* rdram) {
    return low_byte(rdram, ram::colour_scale[0]) << 24 | low_byte(rdram, ram::colour_scale[1]) << 16 |
           low_byte(rdram, ram::colour_scale[2]) << 8 | 0xFF;
}

void emit_fog_block(const routine& r) {
    uint8_t* rdram = r.rdram();
    // With the switch at zero only the off list is called, and no fog colour is sent.
    if (ram::fog_switch(rdram) != 0) {
        append(r, {cmd(0xDE000000, ram::fog_on_list), cmd(0xDB080000, 0x64009D00),
                   cmd(0xF8000000, low_byte(rdram, ram::fog_colour[0]) << 24 | low_byte(rdram, ram::fog_colour[1]) << 16 |
                                       low_byte(rdram, ram::fog_colour[2]) << 8 | 0xFF)});
    } else {
        append(r, {cmd(0xDE000000, ram::fog_off_list)});
    }
}

void emit_billboard_matrix(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_billboard_matrix);
    const auto [o, flags, world] = r.args<scene_object, uint32_t, uint32_t>();
    // link_0 and link_1 are read here as the orientation words of buffers 0 and 1. The skinning
    // code in scene_drawing.cpp instead follows the same fields as addresses of other objects.
    const uint32_t orientation = buffer_of(r) == 0 ? o.link_0().get() : o.link_1().get();
    // 0x10000 wins when both bits are set, and with neither set nothing is appended. The
    // fogged_billboard bit is looked at only in the 0x8000 case.
    if ((flags & 0x10000) != 0) {
        append(r, {cmd(0xDA380003, world), cmd(0xDA380001, 0x0E000000), cmd(0xDA380001, orientation)});
    } else if ((flags & 0x8000) != 0) {
        append(r, {cmd(0xDA380003, world), cmd(0xDA380001, 0x07000000), cmd(0xDA380001, orientation)});
        if ((flags & fogged_billboard) != 0) {
            append(r, {cmd(0xDE000000, ram::billboard_fog_list)});
            emit_fog_block(r);
            append(r, {cmd(0xFB000000, scaled_colour(rdram))});
        }
    }
}

void get_distance_fade(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_distance_fade);
    const auto [x, z] = r.args<float, float>();
    const float dx = x - ram::fade_centre_x(rdram);
    // q is the squared distance beyond the radius, so no square root is needed, and fade_range is
    // compared with squared units too. Only x is measured from a stored centre; z is used as it
    // comes.
    const float q = dx * dx + z * z - ram::fade_radius_squared(rdram);
    if (q <= 0.0f) {
        r.ret(1.0f);
        return;
    }
    const float range = ram::fade_range(rdram);
    // The fade falls linearly and stops at 0.6. With a range of 1000, q = 250 gives 0.75 and q =
    // 400 or more gives 0.6, where both formulas meet. A range of zero takes the 0.6 case, so the
    // division is not reached.
    r.ret(q >= 0.4f * range ? 0.6f : 1.0f - q / range);
}

void emit_fade_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_fade_state);
    const auto [o, m1, m2] = r.args<scene_object, uint32_t, uint32_t>();
    (void)m1;
    // Objects that came here through the 0x10000000 bit alone get the fog block and the unfaded
    // colour.
    if ((o.flags() & distance_fade) == 0) {
        emit_fog_block(r);
        append(r, {cmd(0xFB000000, scaled_colour(rdram))});
        return;
    }
    append(r, {cmd(0xE3000A01, 0x00100000), cmd(0xE200001C, m2 | 0x0C080000)});
    const float f = r.call<float>(fn::get_distance_fade, o.word_60_float().get(), o.word_68_float().get());
    // The factor multiplies the whole stored word and the product is truncated, so the result can
    // exceed a byte and is cut down when packed.
    auto scaled = [&](uint32_t channel) {
        return recomp::trunc_u32(f * static_cast<float>(load<uint32_t>(rdram, ram::colour_scale[channel])));
    };
    // Red needs no mask because the shift by 24 pushes its higher bits out. With f = 0.75 and
    // channel words 200, 100 and 40, the scaled values are 150, 75 and 30, giving 0x964B1EFF.
    const uint32_t e = scaled(0) << 24 | (scaled(1) & 0xFF) << 16 | ((scaled(2) << 8) & 0xFF00) | 0xFF;
    append(r, {cmd(0xFB000000, e)});
}

void set_light_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_light_direction);
    const auto [x, y, z] = r.args<uint32_t, uint32_t, uint32_t>();
    // Only the low byte of each component is kept, so a negative component is stored in two's
    // complement: -1 becomes 0xFF.
    const mem_span<uint8_t> d = r.span<uint8_t>(ram::light_direction, 3);
    d[0] = static_cast<uint8_t>(x);
    d[1] = static_cast<uint8_t>(y);
    d[2] = static_cast<uint8_t>(z);
}

void set_ambient_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_ambient_colour);
    const auto [red, green, blue] = r.args<uint32_t, uint32_t, uint32_t>();
    const mem_span<uint8_t> l = r.span<uint8_t>(ram::light_record, 8);
    // The colour is written twice, at bytes 0 to 2 and 4 to 6; bytes 3 and 7 keep their values.
    // The lit branch of emit_render_state points the display list at this record.
    for (uint32_t copy = 0; copy < 2; copy++) {
        l[4 * copy] = static_cast<uint8_t>(red);
        l[4 * copy + 1] = static_cast<uint8_t>(green);
        l[4 * copy + 2] = static_cast<uint8_t>(blue);
    }
}

} // namespace

routine_table render_state_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(emit_object_segment5),
        US_ROUTINE(emit_billboard_matrix),
        US_ROUTINE(emit_render_state),
        US_ROUTINE(emit_fade_state),
        US_ROUTINE(get_distance_fade),
        US_ROUTINE(set_light_direction),
        US_ROUTINE(set_ambient_colour),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
