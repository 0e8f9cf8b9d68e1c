// The 48 text slots the game can put over every frame: strings or 32-bit values in hexadecimal,
// drawn late in the frame with an 8 x 8 font as textured rectangles.
#include "us_kernel/routines.hpp"

#include <cstring>

#include "librecomp/display_list.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx_frame.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

namespace gfx = recomp::gfx;

constexpr uint8_t kind_free = 0;
constexpr uint8_t kind_string = 1;
constexpr uint8_t kind_hex = 2;

constexpr uint32_t glyph_period = 48; // '.' borrows the glyph of ':'
constexpr uint32_t glyph_colon = 10;

text_slot slot(const routine& r, int32_t n) {
    if (n < 0 || n >= static_cast<int32_t>(text_slot::count)) [[unlikely]] {
        r.fatal("text slot %d is not one of the %u slots\n", n, text_slot::count);
    }
    return r.view<text_slot>(game_state_addr + game_state::text_slots_offset + text_slot::size * static_cast<uint32_t>(n));
}

// A corner coordinate of the rectangle command: 10.2 fixed point, never negative, 12 bits.
uint32_t corner(int32_t pixels) {
    const int32_t v = pixels * 4;
    return v > 0 ? static_cast<uint32_t>(v) & 0xFFF : 0;
}

// Bytes of emulated memory from `at` to its end; none when `at` lies outside it. A run that
// moves on by what it used keeps `room >= n` equal to the range check of its next n bytes.
uint32_t room_from(uint32_t at) {
    return recomp::rdram_range_ok(at, 0) ? recomp::rdram_rw_end_vaddr - at : 0;
}

// Writes a slot's characters straight into the list and moves dl_head once at the end: with
// every slot full this emitter writes a large share of the frame's list.
class glyph_writer {
public:
    explicit glyph_writer(const routine& r)
        : r_(r), rdram_(r.rdram()), at_(ram::dl_head(rdram_)), room_(room_from(at_)) {}
    glyph_writer(const glyph_writer&) = delete;
    glyph_writer& operator=(const glyph_writer&) = delete;
    ~glyph_writer() { ram::dl_head(rdram_) = at_; }

    // One 8 x 8 character whose left edge is cx: the rectangle and its two texture halves. Left
    // of or above the screen the texture start moves with the clipped edge, so the glyph is
    // cut, not squeezed.
    void glyph(int32_t cx, int32_t y, uint32_t glyph_entry) {
        if (room_ < 24) [[unlikely]] {
            r_.fatal("the display list at 0x%08X lies outside emulated memory\n", at_);
        }
        // {s, t} as one big-endian word: s in the upper half.
        const uint32_t st = load<uint32_t>(rdram_, glyph_entry);
        uint32_t s = st >> 16;
        uint32_t t = st & 0xFFFF;
        if (cx < 0) {
            s -= 128u * static_cast<uint32_t>(cx);
        }
        if (y < 0) {
            t -= 32u * static_cast<uint32_t>(y);
        }
        // The room is checked: the words go through one host pointer, one at a time (gathered
        // into one block first they would be read back before their own stores had landed).
        uint8_t* out = rdram_ + recomp::host_offset(at_);
        put(out, 0xE4000000u | corner(cx + 7) << 12 | corner(y + 7), corner(cx) << 12 | corner(y));
        put(out + 8, 0xE1000000u, (s & 0xFFFF) << 16 | (t & 0xFFFF));
        put(out + 16, 0xF1000000u, 0x10000400u);
        at_ += 24;
        room_ -= 24;
    }

private:
    static void put(uint8_t* out, uint32_t w0, uint32_t w1) {
        std::memcpy(out, &w0, 4);
        std::memcpy(out + 4, &w1, 4);
    }

    const routine& r_;
    uint8_t* rdram_;
    uint32_t at_;
    uint32_t room_; // from at_ to the end of emulated memory
};

void clear_text_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_text_slots);
    for (int32_t n = 0; n < static_cast<int32_t>(text_slot::count); n++) {
        slot(r, n).kind() = kind_free;
    }
}

void clear_text_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_text_slot);
    slot(r, r.arg<int16_t>()).kind() = kind_free;
}

// Kind, position and the word of that kind; the other kind's word keeps what it held.
void fill_slot(const routine& r, uint8_t kind) {
    const auto [n, word, x, y] = r.args<int32_t, uint32_t, int16_t, int16_t>();
    const text_slot s = slot(r, n);
    s.kind() = kind;
    s.x() = x;
    s.y() = y;
    (kind == kind_string ? s.string() : s.value()) = word;
}

void set_text_slot(uint8_t* rdram, recomp_context* ctx) {
    fill_slot(routine(rdram, ctx, fn::set_text_slot), kind_string);
}

void set_text_slot_hex(uint8_t* rdram, recomp_context* ctx) {
    fill_slot(routine(rdram, ctx, fn::set_text_slot_hex), kind_hex);
}

void draw_text_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_text_slots);
    // The font and its palette go into texture memory once, before every slot.
    gfx::append(rdram, ram::dl_head.addr,
                {gfx::call_display_list(ram::font_render_list), gfx::raw(0xFD100000u, ram::font_palette),
                 gfx::tile_sync(), gfx::raw(0xF5000100u, 0x07000000u), gfx::load_sync(),
                 gfx::raw(0xF0000000u, 0x0703C000u), gfx::pipe_sync(), gfx::raw(0xFD500000u, ram::font_image),
                 gfx::raw(0xF5500000u, 0x07040100u), gfx::load_sync(), gfx::raw(0xF3000000u, 0x073FF100u),
                 gfx::pipe_sync(), gfx::raw(0xF5401000u, 0x00040100u), gfx::raw(0xF2000000u, 0x001FC07Cu)},
                r.who());

    glyph_writer out(r);
    for (int32_t n = 0; n < static_cast<int32_t>(text_slot::count); n++) {
        const text_slot s = slot(r, n);
        const uint8_t kind = s.kind();
        const int32_t x = s.x();
        const int32_t y = s.y();
        if (kind == kind_string) {
            uint32_t at = s.string();
            uint32_t room = room_from(at);
            for (int32_t i = 0;; i++, at++, room--) {
                if (room == 0) [[unlikely]] {
                    r.fatal("the string of text slot %d runs past emulated memory at 0x%08X\n", n, at);
                }
                const uint8_t c = load<uint8_t>(rdram, at);
                if (c == 0) {
                    break;
                }
                // Anything the glyph table has no entry for is drawn as a space.
                const uint32_t index = c == '.' ? glyph_colon : static_cast<uint32_t>(c) - glyph_period;
                if (c == ' ' || (c != '.' && index >= ram::string_glyph_count)) {
                    continue;
                }
                out.glyph(x + 8 * i, y, ram::string_glyphs + 4 * index);
            }
        } else if (kind == kind_hex) {
            const uint32_t value = s.value();
            for (int32_t i = 0; i < 8; i++) {
                const uint32_t digit = (value >> (28 - 4 * i)) & 0xF;
                out.glyph(x + 8 * i, y, ram::hex_glyphs + 4 * digit);
            }
        }
    }
}

} // namespace

routine_table text_slot_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_text_slots), US_ROUTINE(clear_text_slot),   US_ROUTINE(set_text_slot),
        US_ROUTINE(set_text_slot_hex), US_ROUTINE(draw_text_slots),
    };
    return {main_segment, table};
}

} // namespace us::kernel
