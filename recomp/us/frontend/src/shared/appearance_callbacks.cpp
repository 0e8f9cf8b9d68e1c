// Routines that sprite command scripts name by address to set how one sprite looks: palettes,
// colours, images, attributes and indicators chosen by the side being set up, the match mode,
// the presentation selector or a team's presentation bytes. A script calls them with a0 = the
// sprite and a1 = its motion record and goes on in the same frame only while they return 0.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include <array>
#include <optional>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend::shared {
namespace {

// Turns game state into calls that set a sprite's image, palette, colour, alpha, layer or draw
// state. A handler builds a routine over rdram and ctx, takes the sprite from its arguments, reads
// the state it depends on at that moment and sets its result with r.ret. Handlers that differ only
// in numbers pass their own id and constants to a shared body. Where one handler needs another, it
// goes through r.call with the fn id. Nothing is kept in C++ between calls, so the same script
// gives another look once the side, mode or selector in rdram changes.
constexpr uint32_t front_end_library_section = 22;

constexpr uint8_t translucent_mode = 2;
constexpr uint16_t image_list_21 = 21;
constexpr uint16_t image_list_18 = 18;
constexpr uint16_t value_palette_bank = 32;
constexpr uint16_t value_palette_code = 224;
constexpr uint16_t presentation_bank = 34;
constexpr uint16_t mode8_image_group = 19;
constexpr uint16_t mode8_palette_bank = 9;
constexpr uint8_t settings_two_sides = 8;

uint8_t mode_byte(uint8_t* rdram) { return kernel::ram::match_mode(rdram); }
// The cast keeps the low byte of the control mode, so the comparison with settings_two_sides and
// the indicator tests work on 0 to 255.
uint8_t settings_byte(uint8_t* rdram) { return static_cast<uint8_t>(ram::match_control_mode(rdram).get()); }
// The register comes back as a signed byte: 200 stored there would read as -56. Users that index a
// table with it do no range check, so the script has to put a valid index there first.
int8_t script_register(const routine& r) { return r.call<int8_t>(frontend::fn::get_script_register); }

void palette(const routine& r, uint32_t sprite, uint16_t bank, uint16_t code) {
    r.call(gfx2d::fn::set_sprite_palette, sprite, bank, code);
}
void image(const routine& r, uint32_t sprite, uint16_t group, uint16_t index) {
    r.call(engine::fn::set_sprite_image, sprite, group, index);
}
void image_word(const routine& r, uint32_t sprite, uint32_t word) { r.call(engine::fn::set_sprite_word30, sprite, word); }
void show(const sprite_record& s) { s.draw_state() = draw_state_sprite; }
// Sets the draw mode bits and then writes the alpha byte directly. The draw state is untouched, so
// a sprite that was hidden stays hidden until show is called as well.
void translucent(const routine& r, const sprite_record& s, uint8_t alpha) {
    r.call(frontend::fn::set_draw_mode_bits, s.addr(), 0u, 0u, uint32_t{translucent_mode}, 0u, 0u);
    s.alpha() = alpha;
}

// Palettes by side: any non-zero side byte counts as side 1.

struct side_pair {
    // The order matters because the wrappers fill this by position: bank and code of side 0, then
    // bank and code of side 1. {34, 53, 34, 93} gives side 0 code 53 and side 1 code 93, both in
    // bank 34.
    uint16_t bank0, code0, bank1, code1;
};
// The shared body of the five side palettes. The side is read on each call, and the result 0 lets
// the calling script carry on in the same frame.
void side_palette(uint8_t* rdram, recomp_context* ctx, const routine_id& id, side_pair p) {
    const routine r(rdram, ctx, id);
    const uint32_t sprite = r.arg<uint32_t>();
    const bool side1 = side_byte(rdram) != 0;
    palette(r, sprite, side1 ? p.bank1 : p.bank0, side1 ? p.code1 : p.code0);
    r.ret(0);
}
void set_side_palette_53_93(uint8_t* rdram, recomp_context* ctx) {
    side_palette(rdram, ctx, fn::set_side_palette_53_93, {34, 53, 34, 93});
}
// The one pair here whose bank changes with the side too: side 0 takes bank 34, code 127, and side
// 1 takes bank 35, code 120. Both halves have to be chosen together.
void set_side_palette_127_120(uint8_t* rdram, recomp_context* ctx) {
    side_palette(rdram, ctx, fn::set_side_palette_127_120, {34, 127, 35, 120});
}
void set_side_palette_167_166(uint8_t* rdram, recomp_context* ctx) {
    side_palette(rdram, ctx, fn::set_side_palette_167_166, {35, 167, 35, 166});
}
void set_side_palette_113_121(uint8_t* rdram, recomp_context* ctx) {
    side_palette(rdram, ctx, fn::set_side_palette_113_121, {35, 113, 35, 121});
}
void set_side_palette_112_116(uint8_t* rdram, recomp_context* ctx) {
    side_palette(rdram, ctx, fn::set_side_palette_112_116, {35, 112, 35, 116});
}

// Palettes by match mode: three modes have codes of their own, every other mode the fourth.

constexpr uint16_t mode_palette_bank = 35;
// modes[i] belongs to codes[i] by position alone, so a change to the order of one array needs the
// same change in the other. The mode lists are not sorted and need not be.
struct mode_codes {
    std::array<uint8_t, 3> modes;
    std::array<uint16_t, 3> codes;
    uint16_t other;
};
// Starts from the fallback code and replaces it on a match, so a mode missing from the list still
// gets a palette. With the first table, mode 13 matches at i = 1 and gives 166, while mode 2
// matches nothing and keeps 167.
void mode_palette(uint8_t* rdram, recomp_context* ctx, const routine_id& id, const mode_codes& m) {
    const routine r(rdram, ctx, id);
    const uint32_t sprite = r.arg<uint32_t>();
    uint16_t code = m.other;
    // The loop does not stop at a match. The modes in a table are distinct, so at most one hits;
    // if a mode were listed twice, the later code would win.
    for (uint32_t i = 0; i < m.modes.size(); i++) {
        if (mode_byte(rdram) == m.modes[i]) {
            code = m.codes[i];
        }
    }
    palette(r, sprite, mode_palette_bank, code);
    r.ret(0);
}
void set_sprite_palette_by_mode(uint8_t* rdram, recomp_context* ctx) {
    mode_palette(rdram, ctx, fn::set_sprite_palette_by_mode, {{7, 13, 6}, {165, 166, 164}, 167});
}
// Mode 6 is in both tables with different codes, 164 in the first and 161 here, so the two
// routines are not interchangeable for it.
void set_sprite_palette_by_mode_b(uint8_t* rdram, recomp_context* ctx) {
    mode_palette(rdram, ctx, fn::set_sprite_palette_by_mode_b, {{6, 13, 1}, {161, 162, 160}, 163});
}

// Colours.

struct rgb {
    uint8_t red, green, blue;
};
void colour(const routine& r, uint32_t sprite, rgb c) { r.call(engine::fn::set_sprite_rgb, sprite, c.red, c.green, c.blue); }

// Only the side byte 1 is red; 2 and above get the blue of side 0.
void set_side_colour_red_blue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side_colour_red_blue);
    const uint32_t sprite = r.arg<uint32_t>();
    colour(r, sprite, side_byte(rdram) == 1 ? rgb{208, 16, 3} : rgb{0, 40, 224});
    r.ret(0);
}

// Here a side byte of 2 or more counts as side 1 and gets the red, while set_side_colour_red_blue
// gives it blue. The two agree on which side is red only for bytes 0 and 1.
void set_side_colour_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side_colour_b);
    const uint32_t sprite = r.arg<uint32_t>();
    colour(r, sprite, side_byte(rdram) != 0 ? rgb{222, 10, 50} : rgb{0, 30, 255});
    r.ret(0);
}

// Mode 12 and every mode past 13 keep the colour the sprite has.
constexpr std::array<std::optional<rgb>, 14> mode_colours = {
    rgb{0, 0, 152}, rgb{0, 80, 0},   rgb{0, 0, 120}, rgb{0, 8, 80},  rgb{66, 69, 0},
    rgb{0, 0, 144}, rgb{32, 0, 112}, rgb{0, 0, 144}, rgb{0, 0, 144}, rgb{0, 0, 144},
    rgb{0, 0, 144}, rgb{0, 0, 144},  std::nullopt,   rgb{128, 0, 0},
};
void set_colour_by_match_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_colour_by_match_mode);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint8_t mode = mode_byte(rdram);
    // The size test has to come first, since it keeps modes of 14 and above from indexing past the
    // array. The second test then skips the empty slot of mode 12. Mode 13 passes both and gets
    // {128, 0, 0}.
    if (mode < mode_colours.size() && mode_colours[mode]) {
        colour(r, sprite, *mode_colours[mode]);
    }
    r.ret(0);
}

// Helpers of the two image-word routines below; their non-zero results would end a script's
// frame if a script called them.
void direct_colour(uint8_t* rdram, recomp_context* ctx, const routine_id& id, rgb c) {
    const routine r(rdram, ctx, id);
    put_colour(r.arg<sprite_record>(), c.red, c.green, c.blue);
    // The blue component doubles as the result: 240 for the blue helper and 50 for the green one.
    r.ret(c.blue);
}
void set_colour_blue(uint8_t* rdram, recomp_context* ctx) { direct_colour(rdram, ctx, fn::set_colour_blue, {5, 0, 240}); }
void set_colour_green(uint8_t* rdram, recomp_context* ctx) { direct_colour(rdram, ctx, fn::set_colour_green, {0, 120, 50}); }

// index_of supplies the choice: 0 is the blue pair of word and colour, 1 the green pair. Another
// value leaves the sprite's word and colour alone, and the script still gets 0 and carries on.
void set_image_word_and_colour_by_param(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_image_word_and_colour_by_param);
    const sprite_record s = r.arg<sprite_record>();
    const uint8_t param = index_of(r, s);
    if (param == 0) {
        image_word(r, s.addr(), ram::param_image_word_blue);
        // The helper's own result of 240 is not used. What a script sees is the 0 set at the end
        // of this routine, so that line must stay after the calls.
        r.call(fn::set_colour_blue, s.addr());
    } else if (param == 1) {
        image_word(r, s.addr(), ram::param_image_word_green);
        r.call(fn::set_colour_green, s.addr());
    }
    r.ret(0);
}

// The same two steps as parameter 0 of the routine above, without looking at a parameter. A change
// to the blue look has to be made in both places.
void set_image_word_blue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_image_word_blue);
    const uint32_t sprite = r.arg<uint32_t>();
    image_word(r, sprite, ram::param_image_word_blue);
    r.call(fn::set_colour_blue, sprite);
    r.ret(0);
}

// Fixed images of list 21, each with its palette, shown.

struct fixed_image {
    uint16_t entry;
    uint16_t bank, code;
    // Selects point_sprite_palette instead of set_sprite_palette, with the same bank and code. Of
    // the fixed images below, only show_image_21_1 asks for it.
    bool pointed_palette = false;
    // Because zero stands for "leave as it is", this struct cannot ask for an alpha of 0, nor the
    // next field for a layer of 0.
    uint8_t alpha = 0; // non-zero: translucent with this alpha
    uint8_t attribute = 0; // non-zero: set after the image
};
// The entry is set first, then the palette and the optional translucency, and the sprite is marked
// as drawn after those. The layer call comes last and is skipped when no attribute is given, so
// the sprite then keeps the layer it had.
void show_fixed_image(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fixed_image f) {
    const routine r(rdram, ctx, id);
    const sprite_record s = r.arg<sprite_record>();
    r.call(engine::fn::set_sprite_by_group_entry, s.addr(), image_list_21, f.entry);
    if (f.pointed_palette) {
        r.call(gfx2d::fn::point_sprite_palette, s.addr(), f.bank, f.code);
    } else {
        palette(r, s.addr(), f.bank, f.code);
    }
    if (f.alpha != 0) {
        translucent(r, s, f.alpha);
    }
    show(s);
    if (f.attribute != 0) {
        r.call(engine::fn::set_sprite_layer, s.addr(), f.attribute);
    }
    r.ret(0);
}
void show_image_21_1(uint8_t* rdram, recomp_context* ctx) {
    show_fixed_image(rdram, ctx, fn::show_image_21_1, {.entry = 1, .bank = 32, .code = 224, .pointed_palette = true});
}
// On the scale where set_alpha_opaque writes 255, an alpha of 204 is 80 percent opaque.
void show_image_21_26_translucent(uint8_t* rdram, recomp_context* ctx) {
    show_fixed_image(rdram, ctx, fn::show_image_21_26_translucent, {.entry = 26, .bank = 34, .code = 115, .alpha = 204});
}
void show_image_21_42(uint8_t* rdram, recomp_context* ctx) {
    show_fixed_image(rdram, ctx, fn::show_image_21_42, {.entry = 42, .bank = 34, .code = 25});
}
void show_image_21_29(uint8_t* rdram, recomp_context* ctx) {
    show_fixed_image(rdram, ctx, fn::show_image_21_29, {.entry = 29, .bank = 34, .code = 25, .attribute = 8});
}
void show_image_21_30(uint8_t* rdram, recomp_context* ctx) {
    show_fixed_image(rdram, ctx, fn::show_image_21_30, {.entry = 30, .bank = 34, .code = 25, .attribute = 5});
}

// Fixed image and palette, but a data word that depends on the script register, so the script must
// load the register before it calls this. The two helpers are reached by fn id, and the palette
// one is defined with the badge sprites.
void show_image_21_14_by_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_image_21_14_by_value);
    const sprite_record s = r.arg<sprite_record>();
    r.call(engine::fn::set_sprite_by_group_entry, s.addr(), image_list_21, uint16_t{14});
    // Index 0 takes the first byte of that routine's table as the palette code, in bank 32.
    r.call(fn::set_badge_palette_32, s.addr(), 0u);
    r.call(fn::set_image_data_word_by_value, s.addr());
    show(s);
    r.ret(0);
}

// The value is the script register's; a pre-match screen sets it before calling directly.
void set_image_data_word_by_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_image_data_word_by_value);
    const uint32_t sprite = r.arg<uint32_t>();
    const int32_t value = script_register(r);
    // Entries are four bytes, so value 3 reads the word at offset 12. The cast to unsigned wraps
    // for a negative value, and -1 lands on the word just before the table. There is no bound
    // here, so the register must hold a valid index.
    image_word(r, sprite, r.span<uint32_t>(ram::image_words_by_value + 4 * static_cast<uint32_t>(value), 1)[0]);
    r.ret(0);
}

// Attributes and draw settings.

void attribute(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint8_t value) {
    // The value goes to set_sprite_layer, so what the handlers below call an attribute is the
    // sprite's layer.
    const routine r(rdram, ctx, id);
    r.call(engine::fn::set_sprite_layer, r.arg<uint32_t>(), value);
    r.ret(0);
}
void set_attribute_9(uint8_t* rdram, recomp_context* ctx) { attribute(rdram, ctx, fn::set_attribute_9, 9); }
void set_attribute_4(uint8_t* rdram, recomp_context* ctx) { attribute(rdram, ctx, fn::set_attribute_4, 4); }
void set_attribute_8(uint8_t* rdram, recomp_context* ctx) { attribute(rdram, ctx, fn::set_attribute_8, 8); }
void set_attribute_5(uint8_t* rdram, recomp_context* ctx) { attribute(rdram, ctx, fn::set_attribute_5, 5); }

void set_translucent_176(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_translucent_176);
    translucent(r, r.arg<sprite_record>(), 176);
    r.ret(0);
}
// Only the alpha byte is written. Draw mode bits set by an earlier translucent call stay as they
// are, and so does the draw state.
void set_alpha_opaque(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_alpha_opaque);
    r.arg<sprite_record>().alpha() = 255;
    r.ret(0);
}

// Value images: an entry of list 18 or 21 from a halfword table, a pointed palette, shown.

void value_image(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t table, uint16_t list) {
    const routine r(rdram, ctx, id);
    const auto [s, value] = r.args<sprite_record, int8_t>();
    // The value is a signed byte and the entries are halfwords: value 5 reads offset 10. It is
    // widened as signed before the multiplication, so a negative value steps back from the table's
    // start instead of far past its end.
    const uint16_t entry = r.span<uint16_t>(table + 2 * static_cast<uint32_t>(int32_t{value}), 1)[0];
    r.call(engine::fn::set_sprite_by_group_entry, s.addr(), list, entry);
    r.call(gfx2d::fn::point_sprite_palette, s.addr(), value_palette_bank, value_palette_code);
    show(s);
    // A script that called this directly would stop for the frame on the 1. The wrappers below
    // discard it and return 0, which makes them the form that lets a script continue.
    r.ret(1);
}
void set_value_image_list18(uint8_t* rdram, recomp_context* ctx) {
    value_image(rdram, ctx, fn::set_value_image_list18, ram::value_images_list18, image_list_18);
}
void set_value_image_list21(uint8_t* rdram, recomp_context* ctx) {
    value_image(rdram, ctx, fn::set_value_image_list21, ram::value_images_list21, image_list_21);
}

// Where a wrapper takes its value from: the entry of the side being set up, the entry of the
// opposite side, or the script register.
enum class value_source { side, other_side, script_register };
// Finds the value, then hands it to one of the two value image routines by address. The value
// travels as an unsigned byte and the target reads it as signed, so a register of -1 goes out as
// 255 and arrives as -1 again.
void value_image_by(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fn_addr target, value_source from) {
    const routine r(rdram, ctx, id);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint8_t side = side_byte(rdram);
    uint8_t value = 0;
    switch (from) {
    case value_source::side:
        value = mem_ref<uint8_t>(rdram, ram::side_image_values + side).get();
        break;
    case value_source::other_side:
        // This needs a side byte of exactly 0 or 1, for which 1 - side gives 1 or 0. Unlike the
        // side palettes, it does not fold larger bytes to 1.
        value = mem_ref<uint8_t>(rdram, ram::side_image_values + (1u - side)).get();
        break;
    case value_source::script_register:
        value = static_cast<uint8_t>(script_register(r));
        break;
    }
    r.call(target, sprite, value);
    r.ret(0);
}
void set_side_value_image_list18(uint8_t* rdram, recomp_context* ctx) {
    value_image_by(rdram, ctx, fn::set_side_value_image_list18, fn::set_value_image_list18, value_source::side);
}
void set_other_side_value_image_list18(uint8_t* rdram, recomp_context* ctx) {
    value_image_by(rdram, ctx, fn::set_other_side_value_image_list18, fn::set_value_image_list18,
                   value_source::other_side);
}
void set_register_value_image_list18(uint8_t* rdram, recomp_context* ctx) {
    value_image_by(rdram, ctx, fn::set_register_value_image_list18, fn::set_value_image_list18,
                   value_source::script_register);
}
void set_side_value_image_list21(uint8_t* rdram, recomp_context* ctx) {
    value_image_by(rdram, ctx, fn::set_side_value_image_list21, fn::set_value_image_list21, value_source::side);
}
void set_register_value_image_list21(uint8_t* rdram, recomp_context* ctx) {
    value_image_by(rdram, ctx, fn::set_register_value_image_list21, fn::set_value_image_list21,
                   value_source::script_register);
}

// Settings indicators.

void show_settings_indicator(uint8_t* rdram, recomp_context* ctx) {
    // The flag only picks which of two tests judges the settings byte; the signed state that comes
    // back goes straight to show_indicator_sprite. No result is set here, so the wrappers below
    // supply the 0 that a script needs.
    const routine r(rdram, ctx, fn::show_settings_indicator);
    const auto [sprite, flag] = r.args<uint32_t, uint8_t>();
    const uint8_t settings = settings_byte(rdram);
    const int8_t state = flag != 0 ? r.call<int8_t>(fn::indicator_state_if_8_or_low, settings)
                                   : r.call<int8_t>(fn::indicator_state_if_8, settings);
    r.call(fn::show_indicator_sprite, sprite, state);
}
// The flag is either the register's low byte or the side byte. It is later tested only against
// zero, so a register of -1, passed as 255, acts the same as 1.
void indicator_by(uint8_t* rdram, recomp_context* ctx, const routine_id& id, bool by_register) {
    const routine r(rdram, ctx, id);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint8_t flag = by_register ? static_cast<uint8_t>(script_register(r)) : side_byte(rdram);
    r.call(fn::show_settings_indicator, sprite, flag);
    r.ret(0);
}
void show_settings_indicator_by_register(uint8_t* rdram, recomp_context* ctx) {
    indicator_by(rdram, ctx, fn::show_settings_indicator_by_register, true);
}
void show_settings_indicator_by_side(uint8_t* rdram, recomp_context* ctx) {
    indicator_by(rdram, ctx, fn::show_settings_indicator_by_side, false);
}

// Presentation images.

// The sprite takes the draw order of its task's parent's sprite, so it is drawn at that depth.
void copy_parent_order(const routine& r, const sprite_record& s) {
    // Follows the chain from the sprite to its motion record, to the task that owns it, to that
    // task's parent and to the parent's sprite. No link is tested, so the callers need a sprite
    // whose task has a parent with a sprite of its own.
    const fe_task own = r.view<fe_task>(r.view<sprite_motion>(s.motion_record()).owner_task());
    const fe_task parent = r.view<fe_task>(own.parent());
    // The whole draw_options field is copied, so whatever else it held for this sprite is replaced
    // along with the order.
    s.draw_options() = r.view<sprite_record>(parent.object()).draw_options().get();
}

// One look per selector value 0 to 5. In both tables the palette code alternates with the
// selector, while the image repeats: selectors 2 and 5 share one image, and 3 and 4 share another.
struct presentation {
    uint16_t group, index, code;
};
using presentation_table = std::array<presentation, 6>;
constexpr presentation_table presentation_a = {{
    {18, 57, 53}, {18, 57, 56}, {19, 28, 53}, {19, 34, 56}, {19, 34, 53}, {19, 28, 56},
}};
constexpr presentation_table presentation_b = {{
    {18, 34, 42}, {18, 34, 45}, {19, 30, 42}, {19, 36, 45}, {19, 36, 42}, {19, 30, 45},
}};
// The parent's order is copied before the selector is checked, so it takes effect even when the
// selector is 6 or more and the image and palette stay as they were. With table a, selector 4
// gives image 34 of group 19 and palette code 53 in bank 34.
void presentation_image(uint8_t* rdram, recomp_context* ctx, const routine_id& id, const presentation_table& table,
                        bool parent_order) {
    const routine r(rdram, ctx, id);
    const sprite_record s = r.arg<sprite_record>();
    if (parent_order) {
        copy_parent_order(r, s);
    }
    const uint8_t v = ram::presentation_selector(rdram);
    if (v < table.size()) {
        image(r, s.addr(), table[v].group, table[v].index);
        palette(r, s.addr(), presentation_bank, table[v].code);
    }
    r.ret(0);
}
void set_presentation_image_a(uint8_t* rdram, recomp_context* ctx) {
    presentation_image(rdram, ctx, fn::set_presentation_image_a, presentation_a, true);
}
void set_presentation_image_b(uint8_t* rdram, recomp_context* ctx) {
    presentation_image(rdram, ctx, fn::set_presentation_image_b, presentation_b, false);
}

// Image 8 with palette 1 marks the side whose settings say two sides play together; in match
// mode 8 the other images come from the league's per-side bytes.
void set_mode8_side_image(uint8_t* rdram, recomp_context* ctx) {
    // Two indexes are worked out first, h for the image table and p for the palette table, and the
    // sprite is written once at the end. The side comes from the presentation selector, not from
    // the side byte that the palettes above use.
    const routine r(rdram, ctx, fn::set_mode8_side_image);
    const sprite_record s = r.arg<sprite_record>();
    copy_parent_order(r, s);
    const bool side1 = ram::presentation_selector(rdram) != 0;
    // Each side has its own source for this test: side 1 looks for 1 in the single-side control
    // byte, side 0 for 8 in the settings byte. It is tested before the match mode, so it wins in
    // mode 8 too.
    const bool together = side1 ? ram::single_side_control(rdram) == 1 : settings_byte(rdram) == settings_two_sides;
    uint32_t h = 0;
    uint32_t p = 0;
    if (together) {
        h = 8;
        p = 1;
    } else if (mode_byte(rdram) == 8) {
        // The participant byte is used as an image index without a check, so it must stay within
        // the image table.
        h = r.at(ram::side_participant_indexes, side1 ? 1 : 0);
    } else {
        // Outside mode 8 the side number itself is the index, so side 0 takes the table's first
        // image and side 1 its second, both with the first palette.
        h = side1 ? 1 : 0;
    }
    image(r, s.addr(), mode8_image_group, r.at(ram::mode8_side_images, h));
    palette(r, s.addr(), mode8_palette_bank, r.at(ram::mode8_side_palettes, p));
    image_word(r, s.addr(), ram::mode8_side_image_word);
    r.ret(0);
}

// A team's first or second image, from the side chosen by the selector: special teams place it
// at their kind's position with a word of their own, other teams at the default position.
struct team_image {
    // Four bytes per image, a group and an index for side 0 and then for side 1. That is why the
    // second image's table starts 4 bytes after the first one's.
    uint32_t group_bytes;
    uint32_t special_word;
    // Indexed by kind without subtracting 1, four bytes per position, so the first position read
    // through it is the one for kind 1, at offset 4.
    uint32_t special_positions;
    uint32_t plain_word;
};
// Reads the side's kind byte and the group and index pair, then sets image, word and position. A
// kind of 0 means a team that is not special. For side 1 the pair is at group_bytes + 2; for kind
// 2 the position is at special_positions + 8, as two signed halfwords, x and then y.
void place_team_image(uint8_t* rdram, recomp_context* ctx, const routine_id& id, team_image t) {
    const routine r(rdram, ctx, id);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint32_t side = ram::presentation_selector(rdram) != 0 ? 1 : 0;
    const uint8_t kind = mem_ref<uint8_t>(rdram, ram::presentation_bytes + side).get();
    const mem_span<uint8_t> group_index = r.span<uint8_t>(t.group_bytes + 2 * side, 2);
    image(r, sprite, group_index[0].get(), group_index[1].get());
    const uint32_t at = kind != 0 ? t.special_positions + 4 * uint32_t{kind} : ram::team_image_positions;
    image_word(r, sprite, kind != 0 ? t.special_word : t.plain_word);
    const mem_span<int16_t> xy = r.span<int16_t>(at, 2);
    r.call(frontend::fn::set_fe_sprite_position, sprite, xy[0].get(), xy[1].get());
    r.ret(0);
}
void place_team_image_first(uint8_t* rdram, recomp_context* ctx) {
    place_team_image(rdram, ctx, fn::place_team_image_first,
                     {ram::team_image_groups, ram::team_image_word_first, ram::team_image_positions,
                      ram::team_image_word_plain});
}
// Starting the positions 8 bytes on makes kinds 1 and 2 use entries 3 and 4, after the default
// entry 0 and the first image's entries 1 and 2. A kind of 3 for the first image would run into
// this range. Teams that are not special get a data word of 0.
void place_team_image_second(uint8_t* rdram, recomp_context* ctx) {
    place_team_image(rdram, ctx, fn::place_team_image_second,
                     {ram::team_image_groups + 4, ram::team_image_word_second, ram::team_image_positions + 8, 0});
}

// Works out the tint anew on each call, so the colour follows the side's rating, and then lets
// update_sprite run with the sprite's motion record. Here only a selector of 1 means side 1,
// whereas place_team_image takes any non-zero selector for it.
void step_presentation_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_presentation_colour);
    const sprite_record s = step_sprite(r);
    r.call(fn::tint_sprite_by_side_gauge, s.addr(), uint32_t{ram::presentation_selector(rdram) == 1 ? 1u : 0u});
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}

} // namespace

// Lists the handlers that have a routine id of their own; the shared bodies with extra parameters
// are left out because they have none. The array is static, so its entries outlive this call.
routine_table appearance_callback_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_side_colour_red_blue),
        US_ROUTINE(set_colour_by_match_mode),
        US_ROUTINE(set_sprite_palette_by_mode),
        US_ROUTINE(set_sprite_palette_by_mode_b),
        US_ROUTINE(set_colour_blue),
        US_ROUTINE(set_colour_green),
        US_ROUTINE(set_image_word_and_colour_by_param),
        US_ROUTINE(set_image_word_blue),
        US_ROUTINE(step_presentation_colour),
        US_ROUTINE(place_team_image_second),
        US_ROUTINE(place_team_image_first),
        US_ROUTINE(set_presentation_image_a),
        US_ROUTINE(set_mode8_side_image),
        US_ROUTINE(set_presentation_image_b),
        US_ROUTINE(set_translucent_176),
        US_ROUTINE(set_alpha_opaque),
        US_ROUTINE(show_settings_indicator_by_register),
        US_ROUTINE(show_settings_indicator_by_side),
        US_ROUTINE(show_settings_indicator),
        US_ROUTINE(set_side_palette_53_93),
        US_ROUTINE(set_side_palette_127_120),
        US_ROUTINE(set_side_colour_b),
        US_ROUTINE(set_side_palette_167_166),
        US_ROUTINE(set_side_palette_113_121),
        US_ROUTINE(set_side_palette_112_116),
        US_ROUTINE(show_image_21_1),
        US_ROUTINE(show_image_21_26_translucent),
        US_ROUTINE(set_attribute_9),
        US_ROUTINE(set_attribute_4),
        US_ROUTINE(show_image_21_42),
        US_ROUTINE(show_image_21_29),
        US_ROUTINE(set_attribute_8),
        US_ROUTINE(show_image_21_30),
        US_ROUTINE(set_attribute_5),
        US_ROUTINE(set_side_value_image_list18),
        US_ROUTINE(set_other_side_value_image_list18),
        US_ROUTINE(set_register_value_image_list18),
        US_ROUTINE(set_value_image_list18),
        US_ROUTINE(set_side_value_image_list21),
        US_ROUTINE(set_register_value_image_list21),
        US_ROUTINE(set_value_image_list21),
        US_ROUTINE(show_image_21_14_by_value),
        US_ROUTINE(set_image_data_word_by_value),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
