// The team options screen's sprite routines: the two team objects' placing, fade and slide, the
// kit markers, the pad icons, the row-0 labels, the side badges, each side's row marker, the row
// headers coloured for the selected row, the choice cursors and the slider markers. A sprite's
// tag is the side it belongs to.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "sprite_tags.hpp"
#include "team_select.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s41 {
namespace {

namespace shared = frontend::shared;

// The two values are separate bits, so a frame in which both sides move can carry both, and each
// is tested on its own.
constexpr uint32_t side0_moved = 1, side1_moved = 2;
constexpr int16_t label_y = 86, slider_y = 182;
// Marker positions for a slider value of 0; slider_marker_step subtracts from the first and adds
// to the second.
constexpr int16_t side0_slider_x = 112, side1_slider_x = 190;
// Indexed by the Row argument of row_cursor_step, which is instantiated for rows 0 to 2 only. Row
// 3 has no entry because its marker is a slider, drawn at slider_y.
constexpr int16_t cursor_y[3] = {79, 114, 149};
constexpr uint8_t all_pads_setting = 8;
constexpr uint16_t icon_bank = 19, icon_palette_bank = 9, palette_on = 84, palette_off = 85;

// The step routines call this last, after the sprite or its object has been moved for the frame.
void update(const routine& r, const sprite_record& s) { r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get()); }

// The tag is signed, so it is widened to 32 bits and then made unsigned: -1 becomes 4294967295,
// and the one check against the side count also covers negative tags. Callers can then use the
// result directly as a table index.
uint32_t side_tag(const routine& r, const sprite_record& s) {
    const int8_t tag = s43::tag_of(r, s);
    r.require_index(static_cast<uint32_t>(int32_t{tag}), sides, "side tag");
    return static_cast<uint32_t>(int32_t{tag});
}

// The entry of side `side`'s six in a position table, checked against the table.
template <uint32_t N>
int16_t side_entry(const routine& r, const global_array<int16_t, N>& table, uint32_t side, int32_t j) {
    // The table is flat, with side 0's entries first: entry 2 of side 1 is 6 * 1 + 2 = 8. Callers
    // must keep j within 0 to 5, since r.at is given only the combined index and not the side's
    // own range.
    return r.at(table, ram::options_side_positions * side + static_cast<uint32_t>(j));
}

void place(const routine& r, const sprite_record& s, int16_t x, int16_t y) {
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), x, y);
}

// Answers 1 only when the byte is exactly 1; another nonzero value gives 0. row_marker_step tests
// the mode in the same way.
void team_options_one_pad_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_options_one_pad_hook);
    r.ret(ram::options_one_pad(rdram) == 1 ? 1 : 0);
}

// Side is fixed at compile time, so the object moved depends on which routine is called and not on
// the sprite's tag.
template <const routine_id& Id, uint32_t Side>
void place_options_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, x, y] = r.args<uint32_t, int16_t, int16_t>();
    // The sprite goes unused, but it has to be read as the first argument so that x and y come
    // from the second and third.
    static_cast<void>(sprite);
    r.call(engine::fn::set_object_screen_position, r.at(ram::options_models, Side).get(), x, y);
    r.ret(0);
}

// The object fades in by 10 a frame and slides one unit a frame to its place.
template <const routine_id& Id, uint32_t Side>
void options_model_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Step routines receive the sprite as their second argument, whereas the init routines take it
    // as their first; the first argument is ignored here.
    const sprite_record s = std::get<1>(r.args<uint32_t, sprite_record>());
    const uint32_t object = r.at(ram::options_models, Side);
    r.call(engine::fn::set_object_flag_4000, object);
    r.call(shared::fn::raise_level_94, object);
    r.call(shared::fn::step_float_64_toward_zero, object, uint8_t{Side});
    // The calls above act on the object, so the sprite that drives this step still needs its own
    // update.
    update(r, s);
}

// A kit marker: the image the presentation bytes name, and with a presentation value v the
// word and the position pair the marker's table gives for v (the second marker of a side at
// pair v + 2), else the plain word at pair 0.
struct kit_marker {
    // The first two fields are addresses of bytes read when the marker is initialised, not the
    // values themselves. A word of 0 means that the sprite's image word is cleared, and
    // pair_offset counts only when the value is nonzero.
    uint32_t value_byte;
    uint32_t image_bytes;
    uint32_t word_with_value;
    uint32_t word_without;
    uint32_t pair_offset;
};

// Pairs holds x and y alternately, so pair p is at entries 2p and 2p + 1. With value 1, marker_0a
// uses pair 1 + 2 = 3, entries 6 and 7, while marker_0b uses pair 1, entries 2 and 3. With value 0
// both use pair 0 and share a position.
template <const routine_id& Id, const global_array<int16_t, 2 * ram::kit_marker_pairs>& Pairs, const kit_marker& M>
void init_kit_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    const uint8_t v = r.span<uint8_t>(M.value_byte, 1)[0];
    const auto image = r.span<uint8_t>(M.image_bytes, 2);
    r.call(engine::fn::set_sprite_image, s.addr(), uint16_t{image[0].get()}, uint16_t{image[1].get()});
    const uint32_t word = v != 0 ? M.word_with_value : M.word_without;
    // A zero word is stored straight into the sprite instead of going through the engine call. The
    // markers with pair offset 2 come here when their value is 0, as their word_without is 0.
    if (word != 0) {
        r.call(engine::fn::set_sprite_word30, s.addr(), word);
    } else {
        s.image_word() = 0;
    }
    const uint32_t pair = v != 0 ? v + M.pair_offset : 0;
    // The value comes from memory and can be up to 255, so the pair is checked before it is
    // doubled into an index.
    r.require_index(pair, ram::kit_marker_pairs, "kit marker position");
    place(r, s, r.at(Pairs, 2 * pair), r.at(Pairs, 2 * pair + 1));
    r.ret(0);
}

// One value byte per side comes first and the two-byte image pairs start at offset 2. The markers
// read them at offsets 2 (0b), 4 (1b), 6 (0a) and 8 (1a), so the sides alternate within each kind
// of marker.
constexpr uint32_t value_0 = frontend::ram::presentation_bytes, value_1 = frontend::ram::presentation_bytes + 1;
constexpr uint32_t image_bytes = frontend::ram::presentation_bytes + 2;
constexpr kit_marker marker_0a{value_0, image_bytes + 4, shared::ram::team_image_word_second, 0, 2};
constexpr kit_marker marker_0b{value_0, image_bytes, shared::ram::team_image_word_first, s34::ram::slot0_plain_badge_word, 0};
constexpr kit_marker marker_1a{value_1, image_bytes + 6, shared::ram::team_image_word_second, 0, 2};
constexpr kit_marker marker_1b{value_1, image_bytes + 2, shared::ram::team_image_word_first, s34::ram::slot1_plain_badge_word, 0};

// The value is a template argument, so each table entry is a routine that takes no arguments and
// stores one fixed number.
template <const routine_id& Id, uint8_t Value>
void set_presentation_selector(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    shared::ram::presentation_selector(rdram) = Value;
    r.ret(0);
}

// The flag picks both the image and the palette, which keeps the two in step. It also sets the
// routine's return value, so callers use it as their final action.
void show_icon(const routine& r, const sprite_record& s, bool on, uint16_t image_on, uint16_t image_off) {
    r.call(engine::fn::set_sprite_image, s.addr(), icon_bank, on ? image_on : image_off);
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), uint32_t{icon_palette_bank}, uint32_t{on ? palette_on : palette_off});
    r.ret(0);
}

void init_pad_config_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_pad_config_icon);
    // The setting is read as a signed byte and only the value 8 turns the icon on, giving image 0;
    // every other value gives image 2 with the off palette.
    const bool all = r.view<match_setup_copy>(::us::ram::settings_block).signed_byte(0) == all_pads_setting;
    show_icon(r, r.arg<sprite_record>(), all, 0, 2);
}

// Image 1 with the on palette when the control byte is exactly 1, otherwise image 5 with the off
// palette.
void init_pad_share_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_pad_share_icon);
    show_icon(r, r.arg<sprite_record>(), ::us::ram::single_side_control(rdram) == 1, 1, 5);
}

// Label is the column within the side's run of x positions, and the height is the same for all
// six. Label 3 of side 1 reads entry 6 + 3 = 9.
template <const routine_id& Id, int32_t Label>
void place_row0_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    place(r, s, side_entry(r, ram::row0_label_x, side_tag(r, s), Label), label_y);
    r.ret(0);
}

void init_side_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_side_badge);
    const sprite_record s = r.arg<sprite_record>();
    // Any nonzero tag counts as side 1 here. The tag only selects between two cases and never
    // indexes a table, so side_tag's range check isn't needed.
    const bool side1 = s43::tag_of(r, s) != 0;
    r.call(engine::fn::set_sprite_by_id, s.addr(), side1 ? 7u : 6u);
    if (side1) {
        r.call(engine::fn::set_sprite_rgb, s.addr(), uint8_t{255}, uint8_t{0}, uint8_t{40});
    } else {
        r.call(engine::fn::set_sprite_rgb, s.addr(), uint8_t{0}, uint8_t{60}, uint8_t{255});
    }
    r.ret(0);
}

// The first form tests the bits without naming a side, while flag_a_of asks about the flags of one
// given side.
bool flag_a(const routine& r, uint32_t bits) { return r.call<uint32_t>(frontend::fn::test_fe_flag_a, bits) != 0; }
bool flag_a_of(const routine& r, int8_t side, uint32_t bits) {
    return r.call<uint32_t>(frontend::fn::test_fe_flag_a_of, side, bits) != 0;
}

// In one-pad mode only the edited side's marker shows once the rows or the side changed.
void row_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::row_marker_step);
    const sprite_record s = std::get<1>(r.args<uint32_t, sprite_record>());
    const uint32_t tag = side_tag(r, s);
    // Visibility is touched only on a frame with a move and only in one-pad mode; on other frames
    // the marker stays shown or hidden as it was. Placing below runs every frame regardless.
    if ((flag_a(r, side0_moved) || flag_a(r, side1_moved)) && ram::options_one_pad(rdram) == 1) {
        const bool edited = static_cast<int32_t>(tag) == ram::options_pad_side(rdram);
        r.call(edited ? engine::fn::show_sprite : engine::fn::hide_sprite, s.addr());
    }
    // The row serves as the index into both position tables, so it must be within the side's six
    // entries.
    const int8_t row = r.at(ram::options_row, tag);
    place(r, s, side_entry(r, ram::row_marker_x, tag, row), side_entry(r, ram::row_marker_y, tag, row));
    update(r, s);
}

// A sprite with the other side's tag is left alone and the routine still returns 0. That lets
// colour_headers call both sides' routines on the same sprite, with only the matching one taking
// effect.
template <const routine_id& Id, int8_t Row, uint32_t Side>
void colour_row_header(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    if (s43::tag_of(r, s) == static_cast<int8_t>(Side)) {
        // Selection changes the green part, 210 against 100, and the script. Each call starts the
        // script again, so this is run when a row moves and not on every frame.
        const bool selected = r.at(ram::options_row, Side) == Row;
        r.call(engine::fn::set_sprite_rgb, s.addr(), uint8_t{0}, uint8_t{selected ? uint8_t{210} : uint8_t{100}}, uint8_t{255});
        r.call(frontend::fn::start_sprite_script, s.addr(),
               selected ? s34::ram::option_value_script_chosen : s34::ram::option_value_script_other);
    }
    r.ret(0);
}

// The row's headers recoloured for the side (or sides) whose row moved this frame.
void colour_headers(const routine& r, const sprite_record& s, const routine_id& side0, const routine_id& side1) {
    // The two tests are independent, so both routines run if both sides moved.
    if (flag_a_of(r, 0, side0_moved)) {
        r.call(side0, s.addr());
    }
    // Side 1's bit is accepted from either side's flags, while side 0's is looked for only under
    // side 0. Joining the tests with "or" keeps the routine to one call when both are set.
    if (flag_a_of(r, 0, side1_moved) || flag_a_of(r, 1, side1_moved)) {
        r.call(side1, s.addr());
    }
}

// The two colour routines, the x table, the cursor array and Row must all belong to the same row,
// as nothing here checks them against each other. For row 1, side 1 and cursor 4, x is entry 6 + 4
// = 10 and y is 114.
template <const routine_id& Id, const routine_id& Side0, const routine_id& Side1,
          const global_array<int16_t, sides * ram::options_side_positions>& X, const global_array<int8_t, sides>& Cursor, int Row>
void row_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = std::get<1>(r.args<uint32_t, sprite_record>());
    colour_headers(r, s, Side0, Side1);
    const uint32_t tag = side_tag(r, s);
    place(r, s, side_entry(r, X, tag, r.at(Cursor, tag)), cursor_y[Row]);
    update(r, s);
}

// Unlike rows 0 to 2 there is no cursor to place, so the header is only recoloured and updated;
// slider_marker_step positions this row's markers.
void row3_header_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::row3_header_step);
    const sprite_record s = std::get<1>(r.args<uint32_t, sprite_record>());
    colour_headers(r, s, fn::colour_row3_header_0, fn::colour_row3_header_1);
    update(r, s);
}

// Side 0's marker sits left of the middle and moves left as its value grows, side 1's right
// of it and moves right.
void slider_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slider_marker_step);
    const sprite_record s = std::get<1>(r.args<uint32_t, sprite_record>());
    // Three slider units make one unit of x, and the division drops the remainder: a value of 10
    // puts side 0's marker at 112 - 3 = 109 and side 1's at 190 + 3 = 193.
    const int32_t x = s43::tag_of(r, s) != 0 ? r.at(ram::options_slider, 1) / 3 + side1_slider_x
                                             : side0_slider_x - r.at(ram::options_slider, 0) / 3;
    place(r, s, static_cast<int16_t>(x), slider_y);
    update(r, s);
}

} // namespace

// Each template entry names its routine twice, as the entry and as the Id argument, and the two
// must match. A new row, label or marker needs its own instantiation here.
routine_table team_options_sprite_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(team_options_one_pad_hook),
        US_TEMPLATE_ROUTINE(place_options_model_0, place_options_model<fn::place_options_model_0, 0>),
        US_TEMPLATE_ROUTINE(place_options_model_1, place_options_model<fn::place_options_model_1, 1>),
        US_TEMPLATE_ROUTINE(options_model_0_step, options_model_step<fn::options_model_0_step, 0>),
        US_TEMPLATE_ROUTINE(options_model_1_step, options_model_step<fn::options_model_1_step, 1>),
        US_TEMPLATE_ROUTINE(init_kit_marker_0a, init_kit_marker<fn::init_kit_marker_0a, ram::kit_marker_xy_0, marker_0a>),
        US_TEMPLATE_ROUTINE(init_kit_marker_0b, init_kit_marker<fn::init_kit_marker_0b, ram::kit_marker_xy_0, marker_0b>),
        US_TEMPLATE_ROUTINE(init_kit_marker_1a, init_kit_marker<fn::init_kit_marker_1a, ram::kit_marker_xy_1, marker_1a>),
        US_TEMPLATE_ROUTINE(init_kit_marker_1b, init_kit_marker<fn::init_kit_marker_1b, ram::kit_marker_xy_1, marker_1b>),
        US_TEMPLATE_ROUTINE(set_byte_80131010_to_2, set_presentation_selector<fn::set_byte_80131010_to_2, 2>),
        US_TEMPLATE_ROUTINE(set_byte_80131010_to_3, set_presentation_selector<fn::set_byte_80131010_to_3, 3>),
        US_ROUTINE(init_pad_config_icon),
        US_ROUTINE(init_pad_share_icon),
        US_TEMPLATE_ROUTINE(place_row0_label_0, place_row0_label<fn::place_row0_label_0, 0>),
        US_TEMPLATE_ROUTINE(place_row0_label_1, place_row0_label<fn::place_row0_label_1, 1>),
        US_TEMPLATE_ROUTINE(place_row0_label_2, place_row0_label<fn::place_row0_label_2, 2>),
        US_TEMPLATE_ROUTINE(place_row0_label_3, place_row0_label<fn::place_row0_label_3, 3>),
        US_TEMPLATE_ROUTINE(place_row0_label_4, place_row0_label<fn::place_row0_label_4, 4>),
        US_TEMPLATE_ROUTINE(place_row0_label_5, place_row0_label<fn::place_row0_label_5, 5>),
        US_ROUTINE(init_side_badge),
        US_ROUTINE(row_marker_step),
        US_TEMPLATE_ROUTINE(colour_row0_header_0, colour_row_header<fn::colour_row0_header_0, 0, 0>),
        US_TEMPLATE_ROUTINE(colour_row0_header_1, colour_row_header<fn::colour_row0_header_1, 0, 1>),
        US_TEMPLATE_ROUTINE(colour_row1_header_0, colour_row_header<fn::colour_row1_header_0, 1, 0>),
        US_TEMPLATE_ROUTINE(colour_row1_header_1, colour_row_header<fn::colour_row1_header_1, 1, 1>),
        US_TEMPLATE_ROUTINE(colour_row2_header_0, colour_row_header<fn::colour_row2_header_0, 2, 0>),
        US_TEMPLATE_ROUTINE(colour_row2_header_1, colour_row_header<fn::colour_row2_header_1, 2, 1>),
        US_TEMPLATE_ROUTINE(colour_row3_header_0, colour_row_header<fn::colour_row3_header_0, 3, 0>),
        US_TEMPLATE_ROUTINE(colour_row3_header_1, colour_row_header<fn::colour_row3_header_1, 3, 1>),
        US_TEMPLATE_ROUTINE(row0_cursor_step, row_cursor_step<fn::row0_cursor_step, fn::colour_row0_header_0, fn::colour_row0_header_1,
                                                               ram::row0_cursor_x, ram::options_row0_cursor, 0>),
        US_TEMPLATE_ROUTINE(row1_cursor_step, row_cursor_step<fn::row1_cursor_step, fn::colour_row1_header_0, fn::colour_row1_header_1,
                                                               ram::row1_cursor_x, ram::options_row1_cursor, 1>),
        US_TEMPLATE_ROUTINE(row2_cursor_step, row_cursor_step<fn::row2_cursor_step, fn::colour_row2_header_0, fn::colour_row2_header_1,
                                                               ram::row2_cursor_x, ram::options_row2_cursor, 2>),
        US_ROUTINE(row3_header_step),
        US_ROUTINE(slider_marker_step),
    };
    return {section, table};
}

} // namespace us::screens::s41
