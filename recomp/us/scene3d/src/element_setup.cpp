// Filling 2D elements for the common cases: an image at a place, a run of them from a table
// entry, the style presets over the 2D graphics' own element set-up, pool elements by number, and
// name elements centred by the measured layout of a player's name.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::scene3d {
namespace {

constexpr uint8_t kind_image = 2;
// Result code for a missing image. It shares the value 2 with kind_image, but that one is stored
// in the element while this one is returned.
constexpr uint32_t empty_image = 2;
constexpr uint32_t element_made = 0xFFFFFFFF;
constexpr uint32_t pool_elements = 80;
// The team lookup's answer when the id is not in its list; init_squad_name_element then falls back
// to the player database.
constexpr uint8_t absent_team = 255;
constexpr uint32_t name_glyph_limit = 8;

// Writes an image element; false (nothing written) without an image.
bool image_element(const routine& r, uint32_t at, uint32_t x, uint32_t y, uint32_t layer, uint32_t data) {
    // An early exit leaves the element's former contents as they were, so a reused element would
    // still hold its previous settings.
    if (data == 0) {
        return false;
    }
    const auto e = r.view<gfx2d_element>(at);
    e.draw_state() = kind_image;
    e.letter_spacing() = 1;
    e.line_spacing() = 1;
    e.style() = 0;
    // Arguments arrive as full words and are cut to the field widths: only the low byte of the
    // layer is kept, and an x of 0xFFF6 becomes -10.
    e.layer() = static_cast<uint8_t>(layer);
    e.x() = static_cast<int16_t>(x);
    e.y() = static_cast<int16_t>(y);
    // The text field also carries the image address; the draw state written above marks the
    // element as an image.
    e.text() = data;
    e.colour() = 0;
    e.glyph_limit() = gfx2d_element::no_glyph_limit;
    return true;
}

void init_element_with_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_element_with_image);
    const auto [e, x, y, layer, data] = r.args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>();
    r.ret(image_element(r, e, x, y, layer, data) ? element_made : empty_image);
}

void return_first_argument(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::return_first_argument);
    r.ret(r.arg<uint32_t>());
}

void init_elements_from_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_elements_from_table);
    const auto [first, entry, raw_count] = r.args<uint32_t, uint32_t, uint32_t>();
    // Only the low byte counts, and it is signed: a count of 200 becomes -56, so no element is
    // made and `first` is returned.
    const auto count = static_cast<int8_t>(raw_count);
    // The entry holds x and y as two halfwords, the layer byte at +4, and at +8 the address of a
    // word that in turn holds the image address.
    const mem_span<int16_t> place = r.span<int16_t>(entry, 2);
    const uint32_t layer = r.span<uint8_t>(entry + 4, 1)[0];
    const uint32_t data_word = r.span<uint32_t>(entry + 8, 1)[0];
    uint32_t at = first;
    // All elements of the run get the same place, layer and image. The position advances even when
    // the image address is 0 and nothing is written.
    for (int32_t i = 0; i < count; i++, at += gfx2d_element::size) {
        r.call(fn::init_element_with_image, at, int32_t{place[0]}, int32_t{place[1]}, layer,
               r.span<uint32_t>(data_word, 1)[0].get());
    }
    // The address just past the run, so a caller can continue filling from there: three elements
    // give `first` plus three element sizes.
    r.ret(at);
}

void init_element_with_image_ext(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_element_with_image_ext);
    const auto [e, x, y, layer, data, c, a, b] =
        r.args<uint32_t, int16_t, int16_t, uint8_t, uint32_t, uint16_t, uint8_t, uint8_t>();
    r.call(fn::init_element_with_image, e, int32_t{x}, int32_t{y}, uint32_t{layer}, data);
    const auto v = r.view<gfx2d_element>(e);
    // Has to follow the call above, which resets the spacings to 1 and removes the glyph limit.
    // The last three arguments are, in order, glyph limit, letter spacing and line spacing.
    v.letter_spacing() = static_cast<int8_t>(a);
    v.line_spacing() = static_cast<int8_t>(b);
    v.glyph_limit() = static_cast<int16_t>(c);
}

void set_element_ab_one(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_element_ab_one);
    const auto e = r.arg<gfx2d_element>();
    e.letter_spacing() = 1;
    e.line_spacing() = 1;
}

// A preset: its style, the flag bits it ORs in and clears, and the +0x12 and byte A values it
// stores (negative: none).
struct preset {
    uint8_t style;
    uint16_t set, clear;
    // Wider than a byte so that -1 can mean "leave alone" while byte values such as 250 and 254
    // remain usable.
    int16_t byte12, byte_a;
};

// Shared body of the style routines below: it reads the game's arguments, sets the style, runs the
// common set-up and then applies the preset's changes on top.
void apply_preset(const routine& r, const preset& p) {
    const auto [e, x, y, layer, digits, value] = r.args<uint32_t, int16_t, int16_t, uint8_t, uint32_t, uint32_t>();
    const auto v = r.view<gfx2d_element>(e);
    // Stored before init_element, so the set-up runs with the style already in place; pool_preset
    // keeps the same order.
    v.style() = p.style;
    r.call(gfx2d::fn::init_element, e, int32_t{x}, int32_t{y}, uint32_t{layer}, digits & 0xFF, value);
    if (p.set != 0) {
        r.call(gfx2d::fn::or_element_flags_26, e, uint32_t{p.set});
    }
    if (p.clear != 0) {
        v.number_format() = static_cast<uint16_t>(v.number_format() & ~p.clear);
    }
    // Zero is a real value here and is stored; only a negative number skips the call.
    if (p.byte12 >= 0) {
        r.call(gfx2d::fn::set_element_byte12, e, static_cast<uint32_t>(p.byte12));
    }
    if (p.byte_a >= 0) {
        // The byte is reinterpreted as signed: 254 is stored as -2 and 250 as -6, which are
        // negative letter spacings.
        v.letter_spacing() = static_cast<int8_t>(p.byte_a);
    }
}

// One name yields both the routine and its fn:: identifier, so they must match. The remaining
// values fill the preset in field order: style, set, clear, byte12, byte_a.
#define ELEMENT_PRESET(name, ...) \
    void name(uint8_t* rdram, recomp_context* ctx) { apply_preset(routine(rdram, ctx, fn::name), preset{__VA_ARGS__}); }

// Read a row by position: init_element_style4 has style 4, ORs in 4, clears nothing, passes 3 as
// byte 12 and stores a letter spacing of -2. Styles 10a and 10b mirror each other, one setting 5
// and clearing 2, the other the reverse.
ELEMENT_PRESET(init_element_style1, 1, 0, 0, -1, -1)
ELEMENT_PRESET(init_element_style1_f1, 1, 1, 0, -1, -1)
ELEMENT_PRESET(init_element_style1_f2, 1, 2, 0, -1, -1)
ELEMENT_PRESET(init_element_style1_f4, 1, 4, 0, -1, -1)
ELEMENT_PRESET(init_element_style2, 2, 4, 0, -1, -1)
ELEMENT_PRESET(init_element_style3, 3, 4, 0, 8, -1)
ELEMENT_PRESET(init_element_style3b, 3, 0, 0, 8, -1)
ELEMENT_PRESET(init_element_style4, 4, 4, 0, 3, 254)
ELEMENT_PRESET(init_element_style5, 5, 4, 0, 7, -1)
ELEMENT_PRESET(init_element_style6, 6, 4, 0, 0, 250)
ELEMENT_PRESET(init_element_style7, 7, 4, 0, 0, 254)
ELEMENT_PRESET(init_element_style10a, 10, 5, 2, 0, 254)
ELEMENT_PRESET(init_element_style10b, 10, 2, 5, 0, 254)
ELEMENT_PRESET(init_element_style11, 11, 4, 0, 0, 254)
ELEMENT_PRESET(init_element_style12, 12, 4, 0, 0, 254)
ELEMENT_PRESET(init_element_style13, 13, 4, 0, 0, 254)
ELEMENT_PRESET(init_element_style14, 14, 3, 0, 0, -1)
ELEMENT_PRESET(init_element_style14b, 14, 2, 0, 0, -1)
ELEMENT_PRESET(init_element_style15, 15, 4, 0, 3, 254)

#undef ELEMENT_PRESET

void set_element_byte12_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_element_byte12_2);
    r.call(gfx2d::fn::set_element_byte12, r.arg<uint32_t>(), 2u);
}

void set_element_byte12_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_element_byte12_1);
    r.call(gfx2d::fn::set_element_byte12, r.arg<uint32_t>(), 1u);
}

// Empty, yet listed in the table below, so a call to it simply returns.
void empty_element_routine(uint8_t*, recomp_context*) {}
void do_nothing_8002c6f0(uint8_t*, recomp_context*) {}

// Numbers 0 to 79 are accepted. The game-state pointer is read afresh on each call, so the address
// follows the state if the pointer changes.
uint32_t pool_element(const routine& r, uint32_t number) {
    r.require_index(number, pool_elements, "element");
    return ram::game_state_pointer(r.rdram()) + game_state::elements_offset + gfx2d_element::size * number;
}

// Like a style 2 preset, but the element is given by number and the layer is fixed at 11.
void pool_preset(const routine& r, uint32_t number, int16_t x, int16_t y, uint32_t digits, uint32_t value, uint32_t flags) {
    const uint32_t e = pool_element(r, number);
    r.view<gfx2d_element>(e).style() = 2;
    r.call(gfx2d::fn::init_element, e, int32_t{x}, int32_t{y}, 11u, digits, value);
    r.call(gfx2d::fn::or_element_flags_26, e, flags);
}

void init_pool_element_f18(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_pool_element_f18);
    const auto [number, x, y, value] = r.args<uint32_t, int16_t, int16_t, uint32_t>();
    // Digits are fixed at 7 here and the flags are 16 + 2; the next routine takes the digits from
    // its caller and uses 16 + 1.
    pool_preset(r, number, x, y, 7, value, 18);
}

void init_pool_element_f17(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_pool_element_f17);
    const auto [number, x, y, digits, value] = r.args<uint32_t, int16_t, int16_t, uint8_t, uint32_t>();
    pool_preset(r, number, x, y, digits, value, 17);
}

// The measured layout: the high byte (signed) centres the text, the low byte spaces it.
void name_element(const routine& r, uint32_t e, uint32_t measured, uint32_t data, int16_t x, int16_t y, uint8_t layer) {
    // Two results share the low halfword. For 0xF402 the offset is -12 and the letter spacing 2,
    // so an x of 100 becomes 88.
    const uint32_t layout = r.call(gfx2d::fn::layout_name_field, measured) & 0xFFFF;
    const auto offset = static_cast<int8_t>(layout >> 8);
    // The trailing arguments are the glyph limit of 8, the letter spacing from the layout's low
    // byte, and a line spacing of 0.
    r.call(fn::init_element_with_image_ext, e, int32_t{static_cast<int16_t>(x + offset)}, int32_t{y}, uint32_t{layer},
           data, name_glyph_limit, layout & 0xFF, 0u);
}

// The text to measure and the text to draw are separate arguments; most callers here pass the same
// address twice, while init_team_entry_element passes two different ones.
void init_element_from_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_element_from_entry);
    const auto [e, measured, data, x, y, layer] = r.args<uint32_t, uint32_t, uint32_t, int16_t, int16_t, uint8_t>();
    name_element(r, e, measured, data, x, y, layer);
}

void name_from_record(const routine& r, uint32_t e, uint32_t record, int16_t x, int16_t y, uint8_t layer) {
    // The name sits at this offset in the player's record, and the same address is both measured
    // and drawn.
    constexpr uint32_t name_offset = 0x18;
    r.call(fn::init_element_from_entry, e, record + name_offset, record + name_offset, int32_t{x}, int32_t{y},
           uint32_t{layer});
}

void init_team_member_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_team_member_element);
    const auto [e, side, slot, x, y, layer] = r.args<uint32_t, uint8_t, uint8_t, int16_t, int16_t, uint8_t>();
    // The player comes from a lineup slot through the engine's lookup, whereas
    // init_team_player_element indexes the team record's members directly.
    const uint32_t p = r.call(engine::fn::get_player_by_lineup_slot_b, uint32_t{side}, uint32_t{slot});
    name_from_record(r, e, p, x, y, layer);
}

void init_team_player_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_team_player_element);
    const auto [e, side, index, x, y, layer] = r.args<uint32_t, uint8_t, uint8_t, int16_t, int16_t, uint8_t>();
    name_from_record(r, e, r.at(ram::team_records, side).member(index).addr(), x, y, layer);
}

void init_team_entry_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_team_entry_element);
    const auto [e, side, index, x, y, layer] = r.args<uint32_t, int8_t, int8_t, int16_t, int16_t, uint8_t>();
    const team_record t = r.at(ram::team_records, static_cast<uint32_t>(int32_t{side}));
    const auto i = static_cast<uint32_t>(int32_t{index});
    // The index is a position in the team's order, which names the member. The measured name comes
    // from that member, but the drawn text is the 8-byte entry at +0x1110 chosen by the position
    // itself, not by the member number.
    const uint32_t slot = t.order(i);
    r.call(fn::init_element_from_entry, e, t.member(slot).addr() + 0x18, t.addr() + 0x1110 + 8 * i, int32_t{x},
           int32_t{y}, uint32_t{layer});
}

void init_squad_name_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_squad_name_element);
    const auto [e, id, index, x, y, layer] = r.args<uint32_t, uint8_t, uint8_t, int16_t, int16_t, uint8_t>();
    const uint32_t k = r.call(engine::fn::find_byte_in_list_800d1380, uint32_t{id}) & 0xFF;
    // Teams not in the list use the database, 1232 bytes per id. Others use the edited names, 176
    // bytes per list position, which is 22 names of 8 bytes: position 1, index 2 lies at 176 + 16
    // = 192.
    const uint32_t name = k == absent_team ? ram::player_database + 1232 * id + player_data::size * index
                                           : ram::edited_name_table + 176 * k + 8 * index;
    r.call(fn::init_element_from_entry, e, name, name, int32_t{x}, int32_t{y}, uint32_t{layer});
}

} // namespace

// Both empty routines and the macro-made presets are listed by name, so adding an ELEMENT_PRESET
// row also needs an entry here.
routine_table element_setup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_element_with_image), US_ROUTINE(return_first_argument),   US_ROUTINE(init_elements_from_table),
        US_ROUTINE(init_element_with_image_ext), US_ROUTINE(set_element_ab_one),  US_ROUTINE(init_element_style1),
        US_ROUTINE(init_element_style1_f1),  US_ROUTINE(init_element_style1_f2),  US_ROUTINE(init_element_style1_f4),
        US_ROUTINE(init_element_style2),     US_ROUTINE(init_element_style3),     US_ROUTINE(init_element_style3b),
        US_ROUTINE(init_element_style4),     US_ROUTINE(init_element_style5),     US_ROUTINE(init_element_style6),
        US_ROUTINE(init_element_style7),     US_ROUTINE(init_element_style10a),   US_ROUTINE(init_element_style10b),
        US_ROUTINE(init_element_style11),    US_ROUTINE(init_element_style12),    US_ROUTINE(init_element_style13),
        US_ROUTINE(init_element_style14),    US_ROUTINE(init_element_style14b),   US_ROUTINE(init_element_style15),
        US_ROUTINE(set_element_byte12_2),    US_ROUTINE(set_element_byte12_1),    US_ROUTINE(empty_element_routine),
        US_ROUTINE(do_nothing_8002c6f0),     US_ROUTINE(init_pool_element_f18),   US_ROUTINE(init_pool_element_f17),
        US_ROUTINE(init_element_from_entry), US_ROUTINE(init_team_member_element), US_ROUTINE(init_team_player_element),
        US_ROUTINE(init_team_entry_element), US_ROUTINE(init_squad_name_element),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
