// Small setters that screens, the match display and the 3D engine call between creating a 2D
// element and drawing it: its kind, position and image, single fields, flag bits, and the two
// packed sub-fields of the placement flags (an enable bit with a 4-bit value each).
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_gfx2d/routines.hpp"

namespace us::gfx2d {
namespace {

// The draw state that marks a record as an element in use; clear_element puts it back to 0.
constexpr uint8_t element_kind = 2;
// The field mask is the enable bits plus the value bits 0-3, so clearing with it removes both at
// once. The enable here is two bits, set together.
constexpr uint16_t low_value_enable = 0x0300, low_value_field = 0x030F;
// The same arrangement with a single enable bit and the value in bits 4-7.
constexpr uint16_t high_value_enable = 0x0400, high_value_field = 0x04F0;

// Fills only these six fields. Style, colour, flags, text and parent keep what the record held
// before, so a reused record needs clear_element first. The position is cut to signed 16 bits:
// 0xFFFFFFF6 is stored as -10.
void init_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_element);
    const auto [e, x, y, layer, digits, value] =
        r.args<gfx2d_element, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>();
    e.draw_state() = element_kind;
    e.x() = static_cast<int16_t>(x);
    e.y() = static_cast<int16_t>(y);
    e.layer() = static_cast<uint8_t>(layer);
    e.digits() = static_cast<uint8_t>(digits);
    e.value() = static_cast<int32_t>(value);
}

// Stores the value's low bits in one field.
template <typename T, mem_ref<T> (gfx2d_element::*Field)() const>
void store_field(const routine& r) {
    // The argument is read as a full word and cut to the field's type, so 0x1FF stored in a byte
    // field becomes 0xFF.
    const auto [e, v] = r.args<gfx2d_element, uint32_t>();
    (e.*Field)() = static_cast<T>(v);
}

void set_element_byte6(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_element_byte6);
    store_field<uint8_t, &gfx2d_element::layer>(r);
}

void set_element_half8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_element_half8);
    store_field<uint16_t, &gfx2d_element::word_08>(r);
}

void set_element_byte12(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_element_byte12);
    store_field<uint8_t, &gfx2d_element::colour>(r);
}

// The word is the address of the sprite the element follows, and the drawer reads its visibility,
// colour, scale and position through it. Zero means no parent.
void set_element_word1c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_element_word1c);
    store_field<uint32_t, &gfx2d_element::parent>(r);
}

// ORs the bits into a flag halfword and answers its new value.
void or_flags(const routine& r, mem_ref<uint16_t> (gfx2d_element::*flags)() const) {
    const auto [e, bits] = r.args<gfx2d_element, uint32_t>();
    const mem_ref<uint16_t> word = (e.*flags)();
    // The cast drops anything above bit 15 of the argument. Bits can only be added here, and the
    // answer is read back from the field.
    word = static_cast<uint16_t>(word | bits);
    r.ret(uint32_t{word.get()});
}

void or_element_flags_0a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::or_element_flags_0a);
    or_flags(r, &gfx2d_element::placement);
}

void or_element_flags_0c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::or_element_flags_0c);
    or_flags(r, &gfx2d_element::parent_flags);
}

void or_element_flags_26(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::or_element_flags_26);
    or_flags(r, &gfx2d_element::number_format);
}

// Sets a sub-field's enable bit, then ORs the value in unmasked (callers clear first).
void set_sub_field(const routine& r, uint16_t enable, uint32_t shift) {
    const auto [e, v] = r.args<gfx2d_element, uint32_t>();
    // The enable bits go in through the flag routine, which updates the same halfword; the next
    // line must therefore read the placement again after the call.
    r.call(fn::or_element_flags_0a, e.addr(), uint32_t{enable});
    // The value should be 0-15: 0x12 at shift 0 would also set bit 4, which belongs to the other
    // sub-field. For value 5 at shift 4, a placement of 0 ends as 0x0450. Without a clear first, 4
    // over an old 3 would read as 7.
    e.placement() = static_cast<uint16_t>(e.placement() | ((v & 0xFF) << shift));
    r.ret(uint32_t{e.placement().get()});
}

// The mask takes out the enable and the value and leaves the other sub-field alone: 0x0735 cleared
// with 0x030F gives 0x0430.
void clear_sub_field(const routine& r, uint16_t field) {
    const gfx2d_element e = r.arg<gfx2d_element>();
    e.placement() = static_cast<uint16_t>(e.placement() & ~field);
    r.ret(uint32_t{e.placement().get()});
}

void set_element_flag_300(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_element_flag_300);
    set_sub_field(r, low_value_enable, 0);
}

void clear_element_flag_300(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_element_flag_300);
    clear_sub_field(r, low_value_field);
}

void set_element_flag_400(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_element_flag_400);
    set_sub_field(r, high_value_enable, 4);
}

void clear_element_flag_400(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_element_flag_400);
    clear_sub_field(r, high_value_field);
}

} // namespace

routine_table element_setter_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_element),           US_ROUTINE(set_element_byte6),      US_ROUTINE(set_element_half8),
        US_ROUTINE(set_element_byte12),     US_ROUTINE(set_element_word1c),     US_ROUTINE(or_element_flags_0a),
        US_ROUTINE(or_element_flags_0c),    US_ROUTINE(or_element_flags_26),    US_ROUTINE(set_element_flag_300),
        US_ROUTINE(clear_element_flag_300), US_ROUTINE(set_element_flag_400),   US_ROUTINE(clear_element_flag_400),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
