// Text and number elements: the pool of 80 records, the game-wide element colour, and the
// element drawer that sets up colour, scale and position before handing the element to the
// text or number renderer.
#include "us_gfx2d/routines.hpp"

#include <iterator>
#include <tuple>

#include "librecomp/display_list.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::gfx2d {
namespace {

namespace gfx = recomp::gfx;
using element = gfx2d_element;

// Taken from the pool's declaration, so the reset loop and the index check follow its size.
constexpr uint32_t pool_size = decltype(ram::element_pool)::count;
// The draw state a parent sprite must have for an element that follows its parent's visibility.
constexpr uint8_t sprite_kind = 1;
constexpr uint8_t full = 0xFF;
// Below this mode word the element colour selects the copy mode (index 0).
constexpr uint32_t copy_mode_words_end = 0x02000000;
// A scale at or below this on either axis counts as nothing to draw.
constexpr float least_scale = 1e-6f;

// One record in game memory, shared by the drawer and its helpers. The view is not a copy: a write
// through it is seen by the next routine that asks for the state.
element_draw_state draw_state(const routine& r) { return r.view<element_draw_state>(ram::element_draw_state_addr); }
gfx2d_element_colour element_colour(const routine& r) {
    return r.view<gfx2d_element_colour>(ram::element_colour_addr);
}

// The draw type is used for numbers only, while the tint flag is looked up for text as well, so
// entry 0 matters for its flag.
struct style_entry {
    int32_t draw_type;
    bool tinted;
};
// Indexed by the style; text sets its draw type per character.
constexpr style_entry styles[] = {
    {0, true},  {3, true},   {4, true},   {5, false},  {6, false},  {7, false},  {8, false}, {9, false},
    {3, false}, {3, false},  {10, true},  {11, false}, {12, true},  {13, true},  {14, true}, {15, false},
};
// A style of 16 or more is treated as an untinted element of draw type 3 instead of reading past
// the table.
constexpr style_entry style_of(uint8_t style) { return style < std::size(styles) ? styles[style] : style_entry{3, false}; }

// Returns a record to its unused state. Zero in the style makes it a text element, and a zero
// parent detaches it from any sprite.
void clear_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_element);
    const auto [e] = r.args<element>();
    // +0x00 belongs to others and +0x07 is the layer sort's low byte: both stay.
    e.draw_state() = 0;
    e.style() = 0;
    e.layer() = 0;
    e.colour() = 0;
    e.letter_spacing() = 0;
    e.line_spacing() = 0;
    e.digits() = 0;
    e.word_08() = 0;
    e.placement() = 0;
    e.parent_flags() = 0;
    e.x() = 0;
    e.y() = 0;
    e.number_format() = 0;
    e.text() = 0;
    e.value() = 0;
    e.parent() = 0;
    // The limit needs its own marker for unlimited, unlike the fields above, which are cleared to
    // 0.
    e.glyph_limit() = element::no_glyph_limit;
}

// Goes through clear_element for each record, so the bytes that routine keeps also survive a reset
// of the whole pool.
void reset_element_pool(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_element_pool);
    for (uint32_t i = 0; i < pool_size; i++) {
        r.call(fn::clear_element, ram::element_pool.address_of(i));
    }
}

void reset_element_pool_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_element_pool_b);
    r.call(fn::reset_element_pool);
}

void clear_element_by_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_element_by_index);
    const auto [index] = r.args<int16_t>();
    // The index is signed, so both ends are tested: 0 and 79 are accepted, -1 and 80 are fatal.
    if (index < 0 || static_cast<uint32_t>(index) >= pool_size) {
        r.fatal("element pool index %d outside 0-%u", index, pool_size - 1);
    }
    r.call(fn::clear_element, ram::element_pool.address_of(static_cast<uint32_t>(index)));
}

// White at full strength with mode word 0. That word lies below copy_mode_words_end, so elements
// that ask for their parent's colour can get it.
void reset_element_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_element_colour);
    const gfx2d_element_colour colour = element_colour(r);
    for (uint32_t c = 0; c < gfx2d_element_colour::channels; c++) {
        colour.channel(c) = full;
    }
    colour.mode_word() = 0;
}

// Copies the defaults into the shared draw state, so entries there can be replaced without
// touching the default table.
void load_element_palette_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_element_palette_table);
    const element_draw_state state = draw_state(r);
    for (uint32_t i = 0; i < element_draw_state::draw_types; i++) {
        state.palette_table(i) = r.at(ram::default_element_palette_table, i).get();
    }
}

// The variant stays in the shared state for all the elements that follow, since draw_element does
// not reset it; clear_element_draw_variant does.
void set_element_draw_variant(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_element_draw_variant);
    draw_state(r).draw_variant() = std::get<0>(r.args<uint8_t>());
}

void clear_element_draw_variant(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_element_draw_variant);
    draw_state(r).draw_variant() = 0;
}

// Holds only until the next numeric element, for which draw_element stores the type of its style.
void set_element_draw_type(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_element_draw_type);
    draw_state(r).draw_type() = std::get<0>(r.args<int32_t>());
}

// What the element drawer's neighbours do with their arguments once read: the drawer runs them
// straight while the lookup gives these routines (routine::call_own).
void set_proportional_flag_of(const routine& r) {
    // Reads the placement from the draw state, not from an element, so the drawer has to store it
    // there first. The flag is only ever raised here; the drawer clears it before the call.
    if ((draw_state(r).placement() & element::proportional) != 0) {
        ram::proportional_text(r.rdram()) = 1;
    }
}

void set_proportional_flag(uint8_t* rdram, recomp_context* ctx) {
    set_proportional_flag_of(routine(rdram, ctx, fn::set_proportional_flag));
}

// A neighbour on one element as a routine: the element in a0, the body's word in v0.
template <uint32_t (*Body)(const routine&, uint32_t)>
void element_routine(uint8_t* rdram, recomp_context* ctx, const routine_id& id) {
    const routine r(rdram, ctx, id);
    r.ret(Body(r, r.arg<uint32_t>()));
}

// Answers 1 or 0 for the element's style. The drawer stores the answer, and the render mode and
// its colour source depend on it.
uint32_t element_style_tinted_of(const routine& r, uint32_t address) {
    return uint32_t{style_of(r.view<element>(address).style()).tinted};
}

void element_style_tinted(uint8_t* rdram, recomp_context* ctx) {
    element_routine<element_style_tinted_of>(rdram, ctx, fn::element_style_tinted);
}

// Picks the colour source in a fixed order: the tint in the draw state, then the parent sprite,
// then plain white for elements that ignore the global colour, and last the global colour. The
// answer tells the drawer whether copy mode is in use.
uint32_t apply_element_render_mode_of(const routine& r, uint32_t address) {
    uint8_t* const rdram = r.rdram();
    const element e = r.view<element>(address);
    const element_draw_state state = draw_state(r);
    // The sync comes first because the commands after it change drawing state, which must not
    // happen while earlier primitives are still being drawn.
    gfx::append(rdram, kernel::ram::dl_head.addr, {gfx::pipe_sync()}, r.who());
    if (ram::element_tinted(rdram) != 0) {
        // Packs red, green, blue and a fixed alpha of 255 from the top byte down, so channels 255,
        // 128, 0 give 0xFF8000FF.
        const uint32_t colour = uint32_t{state.colour(0)} << 24 | uint32_t{state.colour(1)} << 16 |
                                uint32_t{state.colour(2)} << 8 | full;
        // The commands run in this order, so the colour and mode set here come after whatever the
        // called list sets.
        gfx::append(rdram, kernel::ram::dl_head.addr,
                    {gfx::call_display_list(ram::tinted_element_list), gfx::set_prim_color(colour, 0, 0),
                     gfx::set_other_mode_l(0, 2, 1)},
                    r.who());
        return 0;
    }
    const gfx2d_element_colour colour = element_colour(r);
    const uint32_t word = colour.mode_word();
    const uint32_t parent = e.parent();
    uint32_t copy = 0;
    // All three conditions are needed. With a mode word of 0x02000000 or more the parent is passed
    // over, even when the element asks for its colour, and the branches below decide. When the
    // parent is used, its render options also replace the global mode word.
    if (word < copy_mode_words_end && (e.parent_flags() & element::parent_colour) != 0 && parent != 0) {
        const sprite_record p = r.view<sprite_record>(parent);
        copy = r.call<uint32_t>(fn::set_2d_render_mode, p.render_options().get(), p.prim_colour_low().get(),
                                p.red().get(), p.green().get(), p.blue().get(), p.alpha().get());
    } else if ((e.placement() & element::ignore_global_colour) != 0) {
        // Keeps the global mode word and replaces only the colour, with all four channels at 255.
        copy = r.call<uint32_t>(fn::set_2d_render_mode, word, uint8_t{0}, full, full, full, full);
    } else {
        const auto low = [&](uint32_t c) { return static_cast<uint8_t>(colour.channel(c).get()); };
        copy = r.call<uint32_t>(fn::set_2d_render_mode, word, uint8_t{0}, low(0), low(1), low(2), low(3));
    }
    // Only the low 16 bits of the answer count as the copy mode.
    return static_cast<uint16_t>(copy);
}

void apply_element_render_mode(uint8_t* rdram, recomp_context* ctx) {
    element_routine<apply_element_render_mode_of>(rdram, ctx, fn::apply_element_render_mode);
}

// The global scale, when on, takes precedence over the parent's. The copy mode is read from the
// draw state, so apply_element_render_mode must have run for this element first.
uint32_t compute_element_scale_of(const routine& r, uint32_t address) {
    uint8_t* const rdram = r.rdram();
    const element e = r.view<element>(address);
    const element_draw_state state = draw_state(r);
    float sx = 1.0f;
    float sy = 1.0f;
    if (ram::global_element_scale_on(rdram) == 1) {
        // The flag that exempts an element from the global colour exempts it from the global scale
        // too. Such an element stays at 1.0 and does not fall back on its parent's scale.
        if ((e.placement() & element::ignore_global_colour) == 0) {
            sx = sy = ram::global_element_scale(rdram);
        }
    } else if ((e.parent_flags() & element::parent_scale) != 0 && state.copy_mode() != 1 && e.parent() != 0) {
        // A copy-mode element cannot be scaled, so it keeps 1.0 whatever its parent's scale.
        const sprite_record p = r.view<sprite_record>(e.parent());
        sx = p.scale_x();
        sy = p.scale_y();
    }
    state.scale_x() = sx;
    state.scale_y() = sy;
    // Both axes must exceed the limit, so a zero or negative scale on either one answers 0 and the
    // drawer stops. The scales have been stored in the state by then in either case.
    return uint32_t{sx > least_scale && sy > least_scale};
}

void compute_element_scale(uint8_t* rdram, recomp_context* ctx) {
    element_routine<compute_element_scale_of>(rdram, ctx, fn::compute_element_scale);
}

// The position adjustments: (element, coordinate) -> coordinate, kept as s16.
int16_t origin_adjust(const routine& r, uint32_t address, int16_t coordinate, uint16_t flag, bool vertical) {
    const element e = r.view<element>(address);
    const uint16_t placement = e.placement();
    if ((placement & flag) == 0) {
        return coordinate;
    }
    // The low placement bits select the window, without a shift. Subtracting its origin means that
    // an origin moved by step_clip_scroll carries the element the opposite way: x 100 with origin
    // 30 becomes 70.
    const screen_rect window = r.at(ram::clip_windows, placement & element::origin_window_bits);
    return static_cast<int16_t>(coordinate - (vertical ? window.origin_y() : window.origin_x()));
}

int16_t parent_adjust(const routine& r, uint32_t address, int16_t coordinate, uint16_t flag, bool vertical) {
    const element e = r.view<element>(address);
    // The parent's position is added only when there is a parent and the flag for this axis is
    // set, so an element can follow its parent on one axis alone.
    if (e.parent() == 0 || (e.parent_flags() & flag) == 0) {
        return coordinate;
    }
    const sprite_record p = r.view<sprite_record>(e.parent());
    return static_cast<int16_t>(coordinate + (vertical ? p.y() : p.x()));
}

// These four fix the flag and the axis, giving the shared code one signature that both the drawer
// and the routine wrappers can use.
int16_t origin_adjust_x_of(const routine& r, uint32_t address, int16_t x) {
    return origin_adjust(r, address, x, element::relative_x, false);
}
int16_t origin_adjust_y_of(const routine& r, uint32_t address, int16_t y) {
    return origin_adjust(r, address, y, element::relative_y, true);
}
int16_t parent_adjust_x_of(const routine& r, uint32_t address, int16_t x) {
    return parent_adjust(r, address, x, element::parent_x, false);
}
int16_t parent_adjust_y_of(const routine& r, uint32_t address, int16_t y) {
    return parent_adjust(r, address, y, element::parent_y, true);
}

// The adjustments as routines: (element, coordinate) in a0 and a1.
template <int16_t (*Body)(const routine&, uint32_t, int16_t)>
void adjust_routine(uint8_t* rdram, recomp_context* ctx, const routine_id& id) {
    const routine r(rdram, ctx, id);
    const auto [address, coordinate] = r.args<uint32_t, int16_t>();
    r.ret(Body(r, address, coordinate));
}

void origin_adjust_x(uint8_t* rdram, recomp_context* ctx) {
    adjust_routine<origin_adjust_x_of>(rdram, ctx, fn::origin_adjust_x);
}
void origin_adjust_y(uint8_t* rdram, recomp_context* ctx) {
    adjust_routine<origin_adjust_y_of>(rdram, ctx, fn::origin_adjust_y);
}
void parent_adjust_x(uint8_t* rdram, recomp_context* ctx) {
    adjust_routine<parent_adjust_x_of>(rdram, ctx, fn::parent_adjust_x);
}
void parent_adjust_y(uint8_t* rdram, recomp_context* ctx) {
    adjust_routine<parent_adjust_y_of>(rdram, ctx, fn::parent_adjust_y);
}

// Draws one element by filling the shared state step by step. The order matters: placement before
// the proportional flag, tint before the render mode, copy mode before the scale, and position
// last, since each helper reads what an earlier step stored.
void draw_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_element);
    const auto [e] = r.args<element>();
    const uint32_t address = e.addr();
    const element_draw_state state = draw_state(r);
    const uint32_t parent = e.parent();
    state.parent() = parent;
    state.parent_flags() = e.parent_flags();
    // An element without the visibility flag is drawn whatever its parent's state. The parent and
    // its flags are already in the draw state when this returns.
    if (parent != 0 && (e.parent_flags() & element::parent_visibility) != 0 &&
        r.view<sprite_record>(parent).draw_state() != sprite_kind) {
        return;
    }

    // The remembered colour and texture are reset for each element, so the first glyph is not
    // compared with what the previous element left.
    state.last_colour() = element_draw_state::no_colour;
    state.last_texture() = 0;
    ram::proportional_text(rdram) = 0;
    state.placement() = e.placement();
    r.call_own<void>(fn::set_proportional_flag, set_proportional_flag, set_proportional_flag_of);
    ram::element_tinted(rdram) = 0;
    // The tint starts as white. This has to come before the render mode step, which packs these
    // channels for a tinted element.
    for (uint32_t c = 0; c < 3; c++) {
        state.colour(c) = full;
    }
    ram::element_tinted(rdram) =
        r.call_own<uint32_t>(fn::element_style_tinted, element_style_tinted, element_style_tinted_of, address);
    state.glyph_count() = 0;
    // Stored straight away because compute_element_scale tests it: an element in copy mode keeps
    // scale 1.0.
    state.copy_mode() = static_cast<int32_t>(
        r.call_own<uint32_t>(fn::apply_element_render_mode, apply_element_render_mode, apply_element_render_mode_of, address));
    state.letter_spacing() = e.letter_spacing();
    state.line_spacing() = e.line_spacing();
    // Returns after the render mode commands have been appended, so an element too small to draw
    // still leaves those in the display list.
    if (r.call_own<uint32_t>(fn::compute_element_scale, compute_element_scale, compute_element_scale_of, address) == 0) {
        return;
    }

    // The window origin is taken off first and the parent's position then added to the result.
    // With x 100, origin 30 and a parent at 20, the element is drawn at 90. Each step keeps the
    // coordinate in signed 16 bits.
    int16_t x = r.call_own<int16_t>(fn::origin_adjust_x, origin_adjust_x, origin_adjust_x_of, address, e.x().get());
    int16_t y = r.call_own<int16_t>(fn::origin_adjust_y, origin_adjust_y, origin_adjust_y_of, address, e.y().get());
    x = r.call_own<int16_t>(fn::parent_adjust_x, parent_adjust_x, parent_adjust_x_of, address, x);
    y = r.call_own<int16_t>(fn::parent_adjust_y, parent_adjust_y, parent_adjust_y_of, address, y);

    const uint8_t style = e.style();
    // Style 0 takes the text pointer, any other style the numeric value. The draw state's type is
    // left alone for text.
    if (style == 0) {
        r.call(fn::draw_text, e.text().get(), x, y, e.colour().get(), e.glyph_limit().get());
    } else {
        // Must be stored before draw_number is called, because the type travels in the shared
        // state and not as an argument.
        state.draw_type() = style_of(style).draw_type;
        r.call(fn::draw_number, e.value().get(), x, y, e.colour().get(), e.glyph_limit().get(), e.digits().get(),
               e.number_format().get());
    }
}

} // namespace

routine_table element_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_element_pool),
        US_ROUTINE(reset_element_pool_b),
        US_ROUTINE(clear_element),
        US_ROUTINE(clear_element_by_index),
        US_ROUTINE(reset_element_colour),
        US_ROUTINE(load_element_palette_table),
        US_ROUTINE(set_element_draw_variant),
        US_ROUTINE(clear_element_draw_variant),
        US_ROUTINE(set_element_draw_type),
        US_ROUTINE(set_proportional_flag),
        US_ROUTINE(element_style_tinted),
        US_ROUTINE(apply_element_render_mode),
        US_ROUTINE(compute_element_scale),
        US_ROUTINE(origin_adjust_x),
        US_ROUTINE(origin_adjust_y),
        US_ROUTINE(parent_adjust_x),
        US_ROUTINE(parent_adjust_y),
        US_ROUTINE(draw_element),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
