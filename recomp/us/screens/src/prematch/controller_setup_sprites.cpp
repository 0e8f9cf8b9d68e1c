// The controller set-up screen's sprites. Each sprite of a controller's column carries the
// controller n in its motion record's low byte: its label, colours and panel by the side it
// plays, its ready marker and column state by its confirmation and cursor, its cursor arrow on the
// row it edits, and the value sprites of its layout, its option and its side's option, which
// restart their change script only when the screen flags a change and the value really differs
// from the one the sprite remembers. The help panel shows the picture, text and option of its
// page.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "controller_roles.hpp"
#include "prematch_sprites.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s36 {
namespace {

using namespace prematch;

constexpr uint32_t controllers = ram::controllers;
constexpr uint32_t label_bank = 35, second_label_bank = 32;
constexpr uint32_t panel_taking_part = 69, panel_no_part = 79;
// Column images are consecutive, 25 to 28 for controllers 0 to 3.
constexpr uint32_t first_column_image = 25;
// Offsets into a sprite's task: the byte at 0x28 holds the value that a value sprite remembers,
// and the word at 0x5C holds the element that the help page is drawn into.
constexpr uint32_t task_value_byte = 0x28, task_element = 0x5C;
// The help pages fall into three runs: 0 to 2 for layouts, 3 to 5 for options and 6 to 10 for side
// options. Side option value 3 means that the help panel shows no option picture.
constexpr uint8_t last_picture_page = 2, last_option_page = 5, last_side_option_page = 10, hidden_side_option = 3;
// Flag word A bits the screen raises.
constexpr uint32_t layout_changed = 2, option_changed = 4, side_option_changed = 8, help_changed = 16;
// Has to give the same bits as the function of this name in the screen's code, which raises them:
// 32, 64, 128 and 256. The value flags above are likewise held in both places and must change
// together.
constexpr uint32_t controller_changed(uint32_t c) { return 32u << c; }

struct rgb {
    uint8_t red, green, blue;
};
// Indexed by controller number, as are the tints below.
constexpr rgb label_colours[controllers] = {{50, 90, 250}, {255, 90, 120}, {60, 220, 140}, {90, 180, 240}};
constexpr rgb tints[controllers] = {{0, 120, 255}, {255, 45, 75}, {30, 255, 111}, {20, 240, 255}};

// The controller a column sprite belongs to; past the fourth the screen has no column for it.
uint8_t controller_of(const fe_sprite& t) {
    const int8_t n = static_cast<int8_t>(t.item());
    // The sign is kept on the way to unsigned, so a negative number becomes a huge one and a
    // single upper bound check rejects it too: -1 turns into 4294967295.
    t.r.require_index(static_cast<uint32_t>(int32_t{n}), controllers, "controller");
    return static_cast<uint8_t>(n);
}
void paint(const fe_sprite& t, const rgb& c) { t.rgb(c.red, c.green, c.blue); }

uint8_t layout_of(const routine& r, uint8_t n) { return r.at(ram::ctl_button_layout, n); }
uint8_t option_of(const routine& r, uint8_t n) { return r.at(ram::ctl_option, n); }
// A controller that takes no part shows side option 0, one that plays a side that side's.
uint8_t side_value_of(const routine& r, uint8_t n) {
    const uint8_t role = controller_role(r, n);
    // The test must come before the lookup, because role 2 is a marker and not a side that
    // side_option could be indexed with.
    return role == no_part ? 0 : r.at(ram::side_option, role).get();
}
uint8_t layout_image(const routine& r, uint32_t value) { return byte_at(r, ram::layout_images + value); }
// Option values count from 1 here: option 1 reads the first byte of the table. Layouts and side
// options count from 0.
uint8_t option_image(const routine& r, uint32_t value) { return byte_at(r, ram::option_images + value - 1); }
uint8_t side_option_image(const routine& r, uint32_t value) { return byte_at(r, ram::side_option_images + value); }

uint32_t marker_script_of(const routine& r, uint8_t k) {
    // Ready is tested first, so it decides the script whatever the cursor row. An unconfirmed
    // controller gets the cursor script on a value row and the chosen script on the ready row.
    if (r.at(ram::ctl_ready, k) == 1) {
        return ram::marker_ready_script;
    }
    return r.at(ram::ctl_cursor_item, k) != 0 ? frontend::shared::ram::item_cursor_script : frontend::shared::ram::item_chosen_script;
}
// The scripts lie in one block of equal size per controller, so the same offsets reach the
// matching script in each block.
uint32_t column_base(uint8_t k) { return frontend::shared::ram::side_banner_scripts + frontend::shared::ram::side_banner_script_bytes * k; }
uint32_t column_state_script_of(const routine& r, uint8_t k) {
    if (r.at(ram::ctl_ready, k) == 1) {
        return column_base(k) + 0x1C;
    }
    // Three scripts of a block are used: offset 0 on the ready row, 0x14 while a value row is
    // edited and 0x1C once confirmed. Controller 1 on the option row gets the start of the second
    // block plus 0x14.
    return column_base(k) + (r.at(ram::ctl_cursor_item, k) != 0 ? 0x14 : 0);
}
uint8_t help_page(const routine& r) { return ram::help_page(r.rdram()); }

// FirstImage is the image of controller 0 and the others follow it. The table below uses 29 and
// 10, so controller 2 shows image 31 or 12.
template <const routine_id& Id, uint32_t FirstImage>
void ctl_label_colour(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        const uint8_t n = controller_of(t);
        t.by_id(FirstImage + n);
        paint(t, label_colours[n]);
    });
}

void ctl_tint(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::ctl_tint, [](const fe_sprite& t) { paint(t, tints[controller_of(t)]); });
}

void ctl_label_sprite(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::ctl_label_sprite, [](const fe_sprite& t) {
        const uint8_t n = controller_of(t);
        t.by_id(t.r.at(ram::ctl_label_images, n));
        // The palette table holds four entries for controllers that take part, followed by four
        // for those that do not. Controller 1 uses entry 1 in the first case and entry 5 in the
        // second.
        const uint32_t entry = n + (controller_role(t.r, n) == no_part ? controllers : 0u);
        t.palette(label_bank, t.r.at(ram::ctl_label_palettes, entry));
    });
}

void ctl_second_label(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::ctl_second_label, [](const fe_sprite& t) {
        const uint8_t n = controller_of(t);
        // This label takes a ready image word from its table instead of an image number as the
        // first label does.
        t.s.image_word() = t.r.at(ram::ctl_second_label_words, n).get();
        // The comparison itself is the index: entry 0 when the controller takes part, entry 1 when
        // it does not.
        t.palette(second_label_bank, t.r.at(ram::ctl_second_label_palettes, controller_role(t.r, n) == no_part));
    });
}

// The panel's colour by whether the controller takes part; the mode forms also in match mode 2.
template <const routine_id& Id, bool ByMode>
void ctl_panel_colour(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        // With ByMode false the match mode is not looked at. With it true, mode 2 gives the
        // no-part palette even to a controller that plays.
        const bool no_part_shown =
            controller_role(t.r, controller_of(t)) == no_part || (ByMode && kernel::ram::match_mode(t.r.rdram()) == 2);
        t.palette(label_bank, no_part_shown ? panel_no_part : panel_taking_part);
    });
}

void ctl_column_script(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::ctl_column_script, [](const fe_sprite& t) {
        const uint8_t n = controller_of(t);
        t.by_id(first_column_image + n);
        // Starts the script at the head of the controller's block without regard to its state.
        // ctl_column_state is the routine that picks by state.
        t.script(column_base(n));
    });
}

// Script is one of the two pickers above, marker_script_of or column_state_script_of, passed as a
// template argument so that the marker and the column share this body.
template <const routine_id& Id, uint32_t (*Script)(const routine&, uint8_t)>
void ctl_start_state(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) { t.script(Script(t.r, controller_of(t))); });
}

// The marker and column steps restart their script when the screen flags their controller.
template <const routine_id& Id, uint32_t (*Script)(const routine&, uint8_t)>
void ctl_state_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) {
        const uint8_t n = controller_of(t);
        for (uint8_t k = 0; k < controllers; k++) {
            // Both conditions together mean that a sprite answers to its own controller's flag
            // alone: 64 restarts the sprites of controller 1 and leaves the rest running. The
            // script is chosen from the state after the change and restarts even if it is the same
            // one.
            if (t.raised(controller_changed(k)) && n == k) {
                t.script(Script(t.r, k));
            }
        }
    });
}

// Gives the script address for a controller number passed as an argument instead of one read from
// a sprite. The number gets the same signed check as in controller_of.
template <const routine_id& Id, uint32_t (*Script)(const routine&, uint8_t)>
void ctl_script_of(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const int8_t k = r.arg<int8_t>();
    r.require_index(static_cast<uint32_t>(int32_t{k}), controllers, "controller");
    r.ret(Script(r, static_cast<uint8_t>(k)));
}

void ctl_cursor_arrow(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::ctl_cursor_arrow, [](const fe_sprite& t) {
        const uint8_t n = controller_of(t);
        const uint8_t row = t.r.at(ram::ctl_cursor_item, n);
        // The ready row has no arrow. The sprite stays alive while hidden, and the show call below
        // brings it back when the cursor returns to a value row.
        if (row == 0) {
            t.hide();
            return;
        }
        t.show();
        // The position tables run row by row within a controller, then on to the next. Row 1 of
        // controller 2 is at twice ctl_rows plus 1.
        const uint32_t at = ram::ctl_rows * n + row;
        t.place(t.r.at(ram::ctl_arrow_x, at).get(), t.r.at(ram::ctl_arrow_y, at).get());
    });
}

void ctl_help_picture(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::ctl_help_picture, [](const fe_sprite& t) {
        const uint8_t page = help_page(t.r);
        // Pages past 2 have no picture, so the index falls back to 0 to stay inside the table.
        // ctl_help_picture_visibility hides the sprite on those pages.
        t.by_id(t.r.at(ram::help_pictures, page > last_picture_page ? 0 : page));
    });
}

void ctl_help_picture_visibility(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ctl_help_picture_visibility);
    // The sprite record is the second argument; the first is not used.
    const fe_sprite t{r, std::get<1>(r.args<uint32_t, sprite_record>())};
    t.shown(help_page(r) <= last_picture_page);
    r.ret(1);
}

void ctl_help_text(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::ctl_help_text, [](const fe_sprite& t) {
        const uint8_t page = help_page(t.r);
        // One text serves a whole run of pages: page 1 uses text 0, page 4 text 1, page 8 text 2,
        // and a page above 10 text 3.
        const uint32_t group = page <= last_picture_page       ? 0
                               : page <= last_option_page      ? 1
                               : page <= last_side_option_page ? 2
                                                               : 3;
        t.s.image_word() = t.r.at(ram::help_texts, group).get();
    });
}

void refill_help_element(const routine& r, uint32_t task) {
    constexpr int32_t x = 31, y = 146;
    constexpr uint32_t kind = 9, limit = 4, spacing_a = 255, spacing_b = 1;
    // The base of the image table is itself read from memory, and its entries are four-byte words.
    // Page 6 reads the word 24 bytes in.
    const uint32_t image = word_at(r, ram::help_page_images(r.rdram()) + 4u * help_page(r));
    // Sets up the element that the task already holds again with the new page's image, and creates
    // no new sprite.
    r.call(scene3d::fn::init_element_with_image_ext, word_at(r, task + task_element), x, y, kind, image, limit,
           spacing_a, spacing_b);
}

void ctl_refill_help_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ctl_refill_help_element);
    refill_help_element(r, r.arg<uint32_t>());
}

void ctl_help_element_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::ctl_help_element_step, [](const fe_sprite& t) {
        // The refill waits for the screen's flag, which is raised by page turns and, in
        // configuration 0, by row and value moves.
        if (t.raised(help_changed)) {
            refill_help_element(t.r, t.task);
        }
    });
}

void ctl_help_option_picture(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::ctl_help_option_picture, [](const fe_sprite& t) {
        const uint8_t page = help_page(t.r);
        if (page <= last_picture_page) {
            // Pages 0 to 2 are the layout numbers themselves, so no table is needed to get from
            // page to layout.
            t.by_id(layout_image(t.r, page));
        } else if (page <= last_option_page) {
            // Page 3 reads entry 0 and page 5 entry 2. The entry is used directly as an offset
            // into the images, without the minus one of option_image, so these values count from
            // 0.
            t.by_id(byte_at(t.r, ram::option_images + t.r.at(ram::help_option_values, page - 3u)));
        } else if (page <= last_side_option_page) {
            // Page 6 reads entry 0 and page 10 entry 4. An entry of 3 stands for no picture and
            // must be caught before the image lookup.
            const uint8_t v = t.r.at(ram::help_side_option_values, page - 6u);
            if (v == hidden_side_option) {
                t.hide();
            } else {
                t.by_id(side_option_image(t.r, v));
            }
        } else {
            t.hide();
        }
    });
}

// The three value families: the value of controller n, its image, and the flag and change script
// of its watcher.
struct value_family {
    // Takes a controller number and returns its present value, read afresh from the screen's
    // working arrays on each call.
    uint8_t (*value)(const routine&, uint8_t);
    // Takes a value, not a controller, which lets ctl_set_image use it with a value supplied by a
    // script.
    uint8_t (*image)(const routine&, uint32_t);
    uint32_t flag, change_script;
};
// The families are constants at namespace scope because the templates below take them by reference
// as template arguments, which requires static storage.
constexpr value_family layout_family{layout_of, layout_image, layout_changed, ram::layout_change_script};
constexpr value_family option_family{option_of, option_image, option_changed, ram::option_change_script};
constexpr value_family side_option_family{side_value_of, side_option_image, side_option_changed,
                                          ram::side_option_change_script};

// The remembered value lives in the task that owns the sprite's motion record. The result refers
// to that byte, so ctl_remember can write through it and the comparisons can read it.
mem_ref<uint8_t> remembered(const fe_sprite& t) {
    return t.r.span<uint8_t>(t.motion().owner_task() + task_value_byte, 1)[0];
}

template <const routine_id& Id, const value_family& F>
void ctl_value_image(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) { t.by_id(F.image(t.r, F.value(t.r, controller_of(t)))); });
}
template <const routine_id& Id, const value_family& F>
void ctl_remember(uint8_t* rdram, recomp_context* ctx) {
    // Brings the remembered byte up to date. Until this runs after a change, ctl_changed goes on
    // reporting 1 and a newly raised flag starts the change script again.
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) { remembered(t) = F.value(t.r, controller_of(t)); });
}
template <const routine_id& Id, const value_family& F>
void ctl_changed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const fe_sprite t{r, r.arg<sprite_record>()};
    // Returns 1 if the present value differs from the remembered one, otherwise 0, and leaves the
    // remembered byte alone.
    r.ret(static_cast<int32_t>(F.value(r, controller_of(t)) != remembered(t)));
}
template <const routine_id& Id, const value_family& F>
void ctl_watcher(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) {
        // The flag names the kind of value but not the controller, so a layout change by
        // controller 0 wakes the four layout watchers and the comparison lets just its own column
        // start the script. A side option change starts it for each controller on that side.
        if (t.raised(F.flag) && F.value(t.r, controller_of(t)) != remembered(t)) {
            t.script(F.change_script);
        }
    });
}
// The image setters take the value from the script.
template <const routine_id& Id, const value_family& F>
void ctl_set_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, value] = r.args<uint32_t, uint8_t>();
    // The image comes from the passed value and not from the controller's present one, so a script
    // can show a value other than the chosen one.
    r.call(engine::fn::set_sprite_by_id, sprite, uint32_t{F.image(r, value)});
    r.ret(0);
}

// Lets a caller outside this code read a controller's value by number. Through controller_role the
// result can be 2, for no part, while side_value_of gives 0 for such a controller.
template <const routine_id& Id, uint8_t (*Value)(const routine&, uint8_t)>
void ctl_getter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const int8_t n = r.arg<int8_t>();
    r.require_index(static_cast<uint32_t>(int32_t{n}), controllers, "controller");
    r.ret(int32_t{Value(r, static_cast<uint8_t>(n))});
}

} // namespace

routine_table controller_setup_sprite_routines() {
    // The three value families are wired alike, with five routines each: show the value, set an
    // image, remember, compare and watch. A new family would need the same five entries, each with
    // its own routine id.
    static constexpr routine_entry table[] = {
        US_ROUTINE(ctl_label_sprite),
        US_TEMPLATE_ROUTINE(ctl_label_colour_a, ctl_label_colour<fn::ctl_label_colour_a, 29>),
        US_TEMPLATE_ROUTINE(ctl_ready_marker, ctl_start_state<fn::ctl_ready_marker, marker_script_of>),
        US_TEMPLATE_ROUTINE(ctl_ready_marker_step, ctl_state_step<fn::ctl_ready_marker_step, marker_script_of>),
        US_TEMPLATE_ROUTINE(ctl_marker_script_of, ctl_script_of<fn::ctl_marker_script_of, marker_script_of>),
        US_ROUTINE(ctl_column_script),
        US_TEMPLATE_ROUTINE(ctl_column_state, ctl_start_state<fn::ctl_column_state, column_state_script_of>),
        US_TEMPLATE_ROUTINE(ctl_column_state_step, ctl_state_step<fn::ctl_column_state_step, column_state_script_of>),
        US_TEMPLATE_ROUTINE(ctl_column_state_script_of,
                            ctl_script_of<fn::ctl_column_state_script_of, column_state_script_of>),
        US_ROUTINE(ctl_second_label),
        US_TEMPLATE_ROUTINE(ctl_label_colour_b, ctl_label_colour<fn::ctl_label_colour_b, 10>),
        US_ROUTINE(ctl_tint),
        US_ROUTINE(ctl_cursor_arrow),
        US_ROUTINE(ctl_help_picture),
        US_ROUTINE(ctl_help_picture_visibility),
        US_ROUTINE(ctl_help_text),
        US_ROUTINE(ctl_refill_help_element),
        US_ROUTINE(ctl_help_element_step),
        US_ROUTINE(ctl_help_option_picture),
        US_TEMPLATE_ROUTINE(ctl_panel_colour, ctl_panel_colour<fn::ctl_panel_colour, false>),
        US_TEMPLATE_ROUTINE(ctl_layout_value, ctl_value_image<fn::ctl_layout_value, layout_family>),
        US_TEMPLATE_ROUTINE(ctl_set_layout_image, ctl_set_image<fn::ctl_set_layout_image, layout_family>),
        US_TEMPLATE_ROUTINE(ctl_remember_layout, ctl_remember<fn::ctl_remember_layout, layout_family>),
        US_TEMPLATE_ROUTINE(ctl_layout_changed, ctl_changed<fn::ctl_layout_changed, layout_family>),
        US_TEMPLATE_ROUTINE(ctl_layout_watcher, ctl_watcher<fn::ctl_layout_watcher, layout_family>),
        US_TEMPLATE_ROUTINE(ctl_panel_colour_mode_a, ctl_panel_colour<fn::ctl_panel_colour_mode_a, true>),
        US_TEMPLATE_ROUTINE(ctl_option_value, ctl_value_image<fn::ctl_option_value, option_family>),
        US_TEMPLATE_ROUTINE(ctl_set_option_image, ctl_set_image<fn::ctl_set_option_image, option_family>),
        US_TEMPLATE_ROUTINE(ctl_remember_option, ctl_remember<fn::ctl_remember_option, option_family>),
        US_TEMPLATE_ROUTINE(ctl_option_changed, ctl_changed<fn::ctl_option_changed, option_family>),
        US_TEMPLATE_ROUTINE(ctl_option_watcher, ctl_watcher<fn::ctl_option_watcher, option_family>),
        US_TEMPLATE_ROUTINE(ctl_panel_colour_mode_b, ctl_panel_colour<fn::ctl_panel_colour_mode_b, true>),
        US_TEMPLATE_ROUTINE(ctl_side_option_value, ctl_value_image<fn::ctl_side_option_value, side_option_family>),
        US_TEMPLATE_ROUTINE(ctl_set_side_option_image,
                            ctl_set_image<fn::ctl_set_side_option_image, side_option_family>),
        US_TEMPLATE_ROUTINE(ctl_remember_side_option, ctl_remember<fn::ctl_remember_side_option, side_option_family>),
        US_TEMPLATE_ROUTINE(ctl_side_option_changed, ctl_changed<fn::ctl_side_option_changed, side_option_family>),
        US_TEMPLATE_ROUTINE(ctl_side_option_watcher, ctl_watcher<fn::ctl_side_option_watcher, side_option_family>),
        US_TEMPLATE_ROUTINE(ctl_role_of, ctl_getter<fn::ctl_role_of, controller_role>),
        US_TEMPLATE_ROUTINE(ctl_layout_of, ctl_getter<fn::ctl_layout_of, layout_of>),
        US_TEMPLATE_ROUTINE(ctl_option_of, ctl_getter<fn::ctl_option_of, option_of>),
        US_TEMPLATE_ROUTINE(ctl_side_value_of, ctl_getter<fn::ctl_side_value_of, side_value_of>),
    };
    return {section, table};
}

} // namespace us::screens::s36
