// The text and number renderers: a byte string with its escapes, or a 32-bit value as digits
// of a digit sheet, placed glyph by glyph. Both stop at the element's glyph limit so that
// screens can reveal them a few glyphs per frame.
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/routine.hpp"
#include "us_gfx2d/routines.hpp"
#include "glyphs.hpp"
#include "text_encoding.hpp"

namespace us::gfx2d {
namespace {

constexpr uint8_t new_line = 0x10;
constexpr uint8_t end_of_text = 0x11;
constexpr uint8_t colour_codes = 0x10;
constexpr int32_t full_width = 12;
constexpr int32_t half_width = 6;

namespace number_flag {
constexpr uint16_t full_blanks = 0x01;
constexpr uint16_t sign = 0x02;
constexpr uint16_t half_blanks = 0x04;
constexpr uint16_t wrap = 0x08;
constexpr uint16_t hexadecimal = 0x10;
} // namespace number_flag

element_draw_state draw_state(const routine& r) { return r.view<element_draw_state>(ram::element_draw_state_addr); }

// A routine the renderers call for every byte or glyph: whether the lookup gives this build's
// own, found once for a text or number as the glyph drawer's neighbours are (glyph_run), and
// then its body run straight or the routine called through the lookup. The lookup is the one a
// call makes, so the reach census counts the routine whose body runs; a miss is left to the
// first call, as a text with no glyph makes none.
class per_glyph_call {
public:
    per_glyph_call(const routine_id& id, recomp_func_t* own)
        : id_(id), own_(recomp::try_get_function(static_cast<int32_t>(id.addr.vram)) == own) {}
    template <typename R, typename Body, typename... Args>
    [[gnu::always_inline]] R call(const routine& r, Body&& body, Args... a) const {
        if (own_) [[likely]] {
            return r.run_own<R>(id_, body, a...);
        }
        return r.call<R>(id_.addr, a...);
    }

private:
    routine_id id_;
    bool own_;
};

bool limit_reached(const element_draw_state& state, int16_t limit) {
    return limit >= 0 && static_cast<int16_t>(state.glyph_count().get()) >= limit;
}
void count_glyphs(const element_draw_state& state, uint16_t n) {
    state.glyph_count() = static_cast<uint16_t>(state.glyph_count() + n);
}
int16_t scaled(int32_t pixels, float scale) {
    return static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(pixels) * scale));
}

void draw_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_text);
    auto [text_arg, x_arg, y, colour, limit] = r.args<uint32_t, int16_t, int16_t, uint8_t, int16_t>();
    // The read position and the pen move as the text is drawn.
    uint32_t text = text_arg;
    int16_t x = x_arg;
    const element_draw_state state = draw_state(r);
    glyph_run run;
    const auto glyph = [&run](const routine& d, uint16_t code, int16_t gx, int16_t gy, uint8_t c) {
        run.draw(d.rdram(), d.ctx(), code, gx, gy, c);
    };
    const per_glyph_call classify(fn::classify_text_byte, classify_text_byte);
    const per_glyph_call draw(fn::draw_glyph, draw_glyph);
    const bool proportional = ram::proportional_text(rdram) == 1;
    const int16_t x0 = x;
    const int16_t y0 = y;
    int32_t line = 0;
    int32_t column = 0;
    int16_t drawn = 0;
    const auto next_byte = [&] { return r.span<uint8_t>(text++, 1)[0]; };
    const auto column_x = [&] {
        return static_cast<int16_t>(x0 + ((full_width + state.letter_spacing()) * column) / 2);
    };
    while (!limit_reached(state, limit)) {
        const uint8_t b = next_byte();
        const uint32_t kind = classify.call<uint32_t>(r, classify_text_byte_of, b);
        state.draw_type() = static_cast<int32_t>(kind);
        if (kind == text_class::two_byte_lead) {
            const uint8_t trail = next_byte();
            const uint16_t code = r.call<uint16_t>(fn::two_byte_glyph_code, b, trail);
            if (proportional) {
                draw.call<void>(r, glyph, code, x, y, colour);
                x = static_cast<int16_t>(x + scaled(full_width + state.letter_spacing(), state.scale_x()));
            } else {
                x = column_x();
                draw.call<void>(r, glyph, code, x, y, colour);
            }
            drawn = static_cast<int16_t>(drawn + 2);
            count_glyphs(state, 2);
            column += 2;
        } else if (kind == text_class::one_byte) {
            // A half-width character moves on before it is drawn, a full-width one after.
            if (proportional) {
                x = static_cast<int16_t>(x + scaled(half_width + state.letter_spacing(), state.scale_x()));
            } else {
                x = column_x();
            }
            draw.call<void>(r, glyph, uint16_t{b}, x, y, colour);
            drawn = static_cast<int16_t>(drawn + 1);
            count_glyphs(state, 1);
            column += 1;
        } else if (kind == text_class::escape) {
            const uint8_t control = next_byte();
            if (control == new_line) {
                column = 0;
                line += 1;
                if (proportional) {
                    y = static_cast<int16_t>(y + scaled(full_width + state.line_spacing(), state.scale_y()));
                } else {
                    y = static_cast<int16_t>(y0 + line * (full_width + state.line_spacing()));
                }
                x = x0;
            } else if (control == end_of_text) {
                break;
            } else if (control < colour_codes) {
                colour = control;
            }
        }
    }
    r.ret(drawn);
}

uint32_t int_power_of(const routine&, uint16_t base, int16_t exponent) {
    if (base == 0) {
        return 0;
    }
    uint32_t result = 1;
    for (int32_t i = 0; i < exponent; i++) {
        result *= base;
    }
    return result;
}
void int_power(uint8_t* rdram, recomp_context* ctx);

// Width of one digit cell of a digit sheet, before scaling.
int32_t digit_cell(int32_t type, int32_t spacing) {
    switch (type) {
    case 3: return full_width + spacing;
    case 4: return half_width + spacing / 2;
    case 5: case 6: case 7: case 10: case 13: case 14: case 15: return 8 + spacing / 2;
    case 8: case 9: case 11: case 12: return 16 + spacing / 2;
    default: return 0;
    }
}

void draw_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_number);
    const auto [value, x_arg, y, colour, limit, digits, flags] =
        r.args<int32_t, int16_t, int16_t, uint8_t, int16_t, uint8_t, uint16_t>();
    int16_t x = x_arg;
    const element_draw_state state = draw_state(r);
    glyph_run run;
    const auto glyph = [&run](const routine& d, uint16_t code, int16_t gx, int16_t gy, uint8_t c) {
        run.draw(d.rdram(), d.ctx(), code, gx, gy, c);
    };
    const uint16_t base = (flags & number_flag::hexadecimal) != 0 ? 16 : 10;
    const int32_t type = state.draw_type();
    const int16_t advance = scaled(digit_cell(type, state.letter_spacing()), state.scale_x());
    const auto half_advance = static_cast<int16_t>(advance / 2);

    // The magnitude is taken as unsigned and bounded like a positive value, so that -2^31 and
    // negatives longer than the digit count still give digits below the base.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    const bool all_fit = base == 16 && digits >= 8;
    const per_glyph_call power(fn::int_power, int_power);
    const per_glyph_call draw(fn::draw_glyph, draw_glyph);
    const uint32_t bound = all_fit ? 0 : power.call<uint32_t>(r, int_power_of, base, int16_t{digits});
    if (bound != 0 && magnitude >= bound) {
        magnitude = (flags & number_flag::wrap) != 0 ? magnitude % bound : bound - 1;
    }

    int16_t cells = 0;
    const auto step = [&](int16_t by) {
        x = static_cast<int16_t>(x + by);
        cells = static_cast<int16_t>(cells + 1);
        count_glyphs(state, 1);
    };
    if ((flags & number_flag::sign) != 0) {
        const bool small_sheet = type == 3 || type == 4;
        const uint16_t sign = static_cast<uint16_t>((value >= 0 ? 10 : 11) + (small_sheet ? 6 : 0));
        draw.call<void>(r, glyph, sign, x, y, colour);
        step(advance);
    }
    uint32_t rest = magnitude;
    for (int32_t k = digits; k >= 1; k--) {
        if (limit_reached(state, limit)) {
            break;
        }
        const uint32_t divisor = power.call<uint32_t>(r, int_power_of, base, static_cast<int16_t>(k - 1));
        const uint32_t d = r.div(rest, divisor);
        rest = r.rem(rest, divisor);
        const bool leading_zero = d == 0 && k > 1 && magnitude < divisor;
        if (leading_zero && (flags & number_flag::half_blanks) != 0) {
            step(half_advance);
        } else if (leading_zero && (flags & number_flag::full_blanks) != 0) {
            step(advance);
        } else {
            draw.call<void>(r, glyph, static_cast<uint16_t>(d), x, y, colour);
            step(advance);
        }
    }
    r.ret(cells);
}

void int_power(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::int_power);
    const auto [base, exponent] = r.args<uint16_t, int16_t>();
    r.ret(int_power_of(r, base, exponent));
}

} // namespace

routine_table text_renderer_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(draw_text),
        US_ROUTINE(draw_number),
        US_ROUTINE(int_power),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
