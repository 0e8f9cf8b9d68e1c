// The control choice screen's sprites: a heading, a cursor, and for each item of the current
// level a box, a label, a marker and an overlay over an unavailable item. A sprite's index
// numbers the items of the level (0-2 at the first, 0-3 at the second); the same sprites serve
// both levels, so they follow the level, the cursors, the availability and the locked display.
#include "us_frontend/routines.hpp"

#include "control_choice.hpp"
#include "library_shared.hpp"

#include <optional>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend::shared {
namespace {

using namespace control;

constexpr uint32_t front_end_library_section = 22;

// The cursor and the overlays share this column and take their heights from one table; the other
// placed sprites read both coordinates from tables.
constexpr int16_t column_x = 78;
constexpr int16_t parked_x = 0;
constexpr int16_t parked_y = -256;
constexpr uint8_t parked_overlay = 3;
// In the table of heights the first three entries belong to the first level and the options follow
// from entry 3, so option 2 has entry 5.
constexpr uint32_t second_level_ys = 3;
constexpr uint32_t first_level_items = 3;
constexpr uint32_t second_level_items = 4;
// Three first-level positions and four for the options of choice 0 come before these, which makes
// 7.
constexpr uint32_t options_of_choice_1 = 7;
// The bases lie eleven entries apart, the number of positions one kind uses, so the kinds never
// share an entry.
constexpr uint32_t box_base = 0;
constexpr uint32_t kind11_base = 11;
constexpr uint32_t marker_base = 22;

void show(const sprite_record& s, bool shown) { s.draw_state() = shown ? draw_state_sprite : draw_state_hidden; }
void update(const routine& r, const sprite_record& s) {
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}
void place(const routine& r, const sprite_record& s, int16_t x, int16_t y) {
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), x, y);
}
void place_in_column(const routine& r, const sprite_record& s, uint32_t entry) {
    place(r, s, column_x, r.at(ram::choice_cursor_ys, entry));
}
// Both marks are rewritten by refresh_controller_count, so a step that restarts scripts on them
// does so for a change and not on every frame.
bool redraw(uint8_t* rdram) { return ram::control_moved(rdram) == 1 || ram::control_count_changed(rdram) == 1; }
// A level other than the first gives 4, so the result is never 0 and can serve as a divisor in the
// marker step.
uint8_t items_of_level(uint8_t* rdram) { return level(rdram) == first_level ? first_level_items : second_level_items; }

// The case a sprite of the current level shows: the first level, or the options under choice 0
// or choice 1; none otherwise.
enum class view { first, options_0, options_1 };
// No view exists for choice 2 at the second level or for an unknown level; the callers then leave
// the sprite's position or text as it is.
std::optional<view> current_view(uint8_t* rdram) {
    if (level(rdram) == first_level) {
        return view::first;
    }
    if (level(rdram) == second_level && first_cursor(rdram) == 0) {
        return view::options_0;
    }
    if (level(rdram) == second_level && first_cursor(rdram) == two_controller_choice) {
        return view::options_1;
    }
    return std::nullopt;
}

// Each kind has eleven positions from its base: three first-level, four per choice's options.
void place_choice_sprite(uint8_t* rdram, recomp_context* ctx) {
    // The marker with index 2 under choice 1 gets entry 22 + 2 + 7 = 31. The remainder keeps the
    // index inside its group: at the first level the fourth sprite, index 3, falls on the position
    // of index 0.
    const routine r(rdram, ctx, fn::place_choice_sprite);
    const auto [s, base] = r.args<sprite_record, uint32_t>();
    const uint32_t index = index_of(r, s);
    const std::optional<view> v = current_view(rdram);
    if (!v) {
        return;
    }
    const uint32_t entry = *v == view::first       ? base + index % first_level_items
                           : *v == view::options_0 ? base + index % second_level_items + second_level_ys
                                                   : base + index % second_level_items + options_of_choice_1;
    place(r, s, r.at(ram::choice_sprite_xs, entry), r.at(ram::choice_sprite_ys, entry));
}

// The caller passes one text number for each view and the current view picks among them, so a
// sprite needs no knowledge of the level itself.
void set_choice_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_choice_text);
    const auto [sprite, first, options_0, options_1] = r.args<uint32_t, uint8_t, uint8_t, uint8_t>();
    const std::optional<view> v = current_view(rdram);
    if (!v) {
        return;
    }
    const uint8_t entry = *v == view::first ? first : *v == view::options_0 ? options_0 : options_1;
    r.call(engine::fn::set_sprite_word30, sprite, r.at(ram::choice_texts, entry).get());
}

void init_choice_heading(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_choice_heading);
    r.call(fn::set_choice_text, r.arg<uint32_t>(), 0u, 1u, 2u);
    r.ret(0);
}

// The cursor.

void place_cursor(const routine& r, const sprite_record& s) {
    // On an unknown level the cursor keeps its place and its script is not restarted.
    const uint8_t l = level(r.rdram());
    if (l != first_level && l != second_level) {
        return;
    }
    const uint32_t entry = l == first_level ? uint32_t{first_cursor(r.rdram())} : second_cursor(r.rdram()) + second_level_ys;
    place_in_column(r, s, entry);
    // The motion script starts again with each placement, which is why the step below places the
    // cursor only when something has changed.
    r.call(frontend::fn::start_sprite_motion_script, s.addr(), ram::choice_cursor_script, 0u);
}

void place_choice_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_choice_cursor);
    const sprite_record s = r.arg<sprite_record>();
    // The image is set before the placement, which starts the motion script.
    s.image_word() = ram::choice_cursor_text;
    place_cursor(r, s);
    r.ret(0);
}

void choice_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_cursor_step);
    const sprite_record s = step_sprite(r);
    if (redraw(rdram)) {
        place_cursor(r, s);
    }
    // Visibility is worked out on every step, apart from the redraw marks, so the cursor hides as
    // soon as the display locks and comes back when it unlocks.
    show(s, !locked_display(rdram));
    update(r, s);
}

// Overlays over unavailable items; the first level parks its fourth overlay off screen.

void place_choice_overlay(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_choice_overlay);
    const sprite_record s = r.arg<sprite_record>();
    const uint8_t index = index_of(r, s);
    if (level(rdram) == first_level) {
        if (index == parked_overlay) {
            place(r, s, parked_x, parked_y);
        } else {
            place_in_column(r, s, index);
        }
    } else if (level(rdram) == second_level) {
        place_in_column(r, s, index + second_level_ys);
    }
    r.ret(0);
}

void choice_overlay_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_overlay_step);
    const sprite_record s = step_sprite(r);
    const uint8_t index = index_of(r, s);
    const bool parked = level(rdram) == first_level && index == parked_overlay;
    // The parked overlay is tested first, so no availability is looked up for it. An overlay shows
    // for an entry of exactly 0; other values leave it hidden.
    show(s, !parked && item_availability(r, index) == 0);
    update(r, s);
}

// Boxes.

void start_box_script(const routine& r, const sprite_record& s) {
    const bool available = item_availability(r, index_of(r, s)) != 0;
    r.call(frontend::fn::start_sprite_script, s.addr(),
           available ? ram::choice_box_available_script : ram::choice_box_unavailable_script);
}

void init_choice_box(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_choice_box);
    const sprite_record s = r.arg<sprite_record>();
    start_box_script(r, s);
    r.call(fn::place_choice_sprite, s.addr(), box_base);
    r.ret(0);
}

// The palette is set anew on each step, in rising order of priority: by mode, then for the box
// under the cursor, then for a locked display.
void choice_box_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_box_step);
    const sprite_record s = step_sprite(r);
    // The script depends on availability alone, so it is started again when the controller count
    // changes and not when the cursor moves.
    if (ram::control_count_changed(rdram) == 1) {
        start_box_script(r, s);
    }
    const int8_t item = r.call<int8_t>(fn::current_choice_item, first_cursor(rdram).get(), second_cursor(rdram).get());
    // The item's remainder by 4 is compared with the box index, so that items 4 to 7 fall on boxes
    // 0 to 3: item 6 matches box 2.
    if (index_of(r, s) == r.rem(int32_t{item}, 4)) {
        r.call(gfx2d::fn::set_sprite_palette, s.addr(), uint16_t{32}, uint16_t{165});
    } else {
        r.call(fn::set_sprite_palette_by_mode, s.addr());
    }
    // This test must stay last: it overrides the palette chosen above, so that no box looks
    // selected while nothing can be chosen.
    if (locked_display(rdram)) {
        r.call(gfx2d::fn::set_sprite_palette, s.addr(), uint16_t{32}, uint16_t{164});
    }
    r.call(fn::step_sprite_alpha_fade, s.addr());
    r.call(frontend::fn::update_sprite_no_motion, s.addr(), s.motion_record().get());
}

// Labels: the selected item's script, else the available or unavailable one; an availability
// entry other than 0 and 1 keeps the script the label has.

void start_label_script(const routine& r, const sprite_record& s) {
    const uint8_t index = index_of(r, s);
    // Selection is tested before availability, so the label under the cursor gets the selected
    // script even if its item is unavailable.
    if (index == cursor_of(r.rdram(), level(r.rdram()))) {
        r.call(frontend::fn::start_sprite_script, s.addr(), ram::choice_label_selected_script);
        return;
    }
    const int8_t available = item_availability(r, index);
    if (available == 1 || available == 0) {
        r.call(frontend::fn::start_sprite_script, s.addr(),
               available == 1 ? ram::choice_label_available_script : ram::choice_label_unavailable_script);
    }
}

void init_choice_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_choice_label);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t index = index_of(r, s);
    // The texts follow the three of the heading: 3 to 5 for the first-level choices, 6 to 9 for
    // the options of choice 0 and 10 to 13 for those of choice 1.
    r.call(fn::set_choice_text, s.addr(), index + 3, index + 6, index + 10);
    r.ret(0);
}

void init_choice_label_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_choice_label_script);
    start_label_script(r, r.arg<sprite_record>());
    r.ret(0);
}

void choice_label_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_label_step);
    const sprite_record s = step_sprite(r);
    // While the display is locked, all labels are put on the unavailable script at each step, the
    // selected one included. When a controller unlocks it, the changed count makes redraw true and
    // the labels get their own scripts back.
    if (locked_display(rdram)) {
        r.call(frontend::fn::start_sprite_script, s.addr(), ram::choice_label_unavailable_script);
    } else if (redraw(rdram)) {
        start_label_script(r, s);
    }
    update(r, s);
}

// Markers and the sprites of the eleventh-position kind.

void place_choice_kind11(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_choice_kind11);
    r.call(fn::place_choice_sprite, r.arg<uint32_t>(), kind11_base);
    r.ret(0);
}

// The last byte is stored in the sprite's layer field, beside the three colour bytes.
struct marker_colour {
    uint8_t red, green, blue, attribute;
};
// The shared body of the two colour routines, which differ in their values alone; the id makes it
// run as the one that was called.
void set_marker_colour(uint8_t* rdram, recomp_context* ctx, const routine_id& id, marker_colour c) {
    const routine r(rdram, ctx, id);
    const sprite_record s = r.arg<sprite_record>();
    put_colour(s, c.red, c.green, c.blue);
    s.layer() = c.attribute;
}
void set_choice_colour_a(uint8_t* rdram, recomp_context* ctx) {
    set_marker_colour(rdram, ctx, fn::set_choice_colour_a, {0, 69, 255, 6});
}
void set_choice_colour_b(uint8_t* rdram, recomp_context* ctx) {
    set_marker_colour(rdram, ctx, fn::set_choice_colour_b, {0, 190, 255, 7});
}

void init_choice_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_choice_marker);
    const sprite_record s = r.arg<sprite_record>();
    // A marker beyond the level's items gets the second colour: index 3 does at the first level,
    // since 3 is not below 3, and does not at the second, where four items exist.
    const bool of_level = index_of(r, s) < items_of_level(rdram);
    r.call(of_level ? fn::set_choice_colour_a : fn::set_choice_colour_b, s.addr());
    r.call(fn::place_choice_sprite, s.addr(), marker_base);
    r.ret(0);
}

// A marker only shows or hides; its script moves and draws it.
void choice_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_marker_step);
    const sprite_record s = step_sprite(r);
    // On an unknown level item 0 is passed on, and choice_item_available answers 0 for such a
    // level, so the marker is hidden.
    int8_t item = 0;
    if (level(rdram) == first_level || level(rdram) == second_level) {
        // The index wraps to the level's items, so at the first level marker 3 follows the
        // availability of item slot 0.
        const uint32_t slot = index_of(r, s) % items_of_level(rdram);
        item = r.call<int8_t>(fn::current_choice_item, slot, slot);
    }
    const int8_t available = r.call<int8_t>(fn::choice_item_available, item);
    // Hiding happens on any step, but showing again needs both a changed controller count and an
    // entry of exactly 1. In the remaining cases the marker keeps the draw state it has.
    if (available == 0) {
        show(s, false);
    } else if (ram::control_count_changed(rdram) == 1 && available == 1) {
        show(s, true);
    }
}

} // namespace

// The array is static because the returned table is used after this function has ended. The
// scripts' init and step routines are listed here along with the helpers that are themselves
// called as routines.
routine_table control_choice_sprite_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_choice_overlay),
        US_ROUTINE(choice_overlay_step),
        US_ROUTINE(init_choice_heading),
        US_ROUTINE(place_choice_cursor),
        US_ROUTINE(choice_cursor_step),
        US_ROUTINE(init_choice_box),
        US_ROUTINE(choice_box_step),
        US_ROUTINE(init_choice_label),
        US_ROUTINE(init_choice_label_script),
        US_ROUTINE(choice_label_step),
        US_ROUTINE(place_choice_kind11),
        US_ROUTINE(set_choice_colour_a),
        US_ROUTINE(set_choice_colour_b),
        US_ROUTINE(init_choice_marker),
        US_ROUTINE(choice_marker_step),
        US_ROUTINE(place_choice_sprite),
        US_ROUTINE(set_choice_text),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
