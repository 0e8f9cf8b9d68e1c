// The formation set-up screen's pages 2-5: the options page switches the two option bits of
// each filled slot, the value page chooses the page-3 value, the viewer browses a 22-entry list
// with a detail view of its variants, and the reset page puts the team's preset slots back,
// keeping the user's mode, value and options or resetting all.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "setup_screen.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s37 {
namespace {

// Handles the buttons on the options, value, viewer and reset pages. A handler checks the page's
// sub-state, then moves a cursor or changes the sub-state in game memory and, where the sprites
// must react, raises flag bits for their steps to pick up. Sub-state numbers are reused between
// pages (3 is a slot, the detail view or the question), so handlers that test the sub-state alone
// count on being called for their own page. open_options_page has to run before the options cursor
// moves, since it loads the grid and records whether any slot is filled.
constexpr uint8_t list_state = 1, on_done = 2, on_slot = 3, detail = 3, question = 3;
// Masks within a slot's option byte, the same two that the option sprites test.
constexpr uint8_t option_a = 0x40, option_b = 0x80;
// The two limits belong together: a last scroll of 17 plus 5 visible rows makes the 22 entries,
// with index 21 the last. A change in the list's length must change the scroll limit.
constexpr uint8_t viewer_rows = 5, viewer_last_scroll = 17;
constexpr uint8_t reset_back = 0, reset_keep = 1, reset_all = 2;
// The yes/no sprite shows its second image for 1, so these values are shared with it.
constexpr uint8_t yes = 0, no = 1;
constexpr int8_t preset = 2;
// Some values hold more than one bit: 0x500 includes the 0x400 of the options cursor, and 0x3 for
// a full reset includes the 0x1 of the keeping one.
constexpr uint32_t flag_cursor = 0x500, flag_options_cursor = 0x400, flag_viewer = 0x800, flag_viewer_up = 0x1000,
                   flag_viewer_down = 0x2000, flag_reset_keep = 0x1, flag_reset_all = 0x3;

constexpr uint32_t yes_no_grid = frontend::shared::ram::menu_grid_851;

// Both bounds are included, so on_done to on_slot accepts sub-states 2 and 3.
bool on_page(const routine& r, uint8_t p, uint8_t lo, uint8_t hi) {
    return page(r) == p && state(r) >= lo && state(r) <= hi;
}

// Options page.
void options_on_a(const routine& r) {
    // A leaves the page from the Done item and has no effect on a slot, where the two option
    // buttons do the work.
    if (on_page(r, options_page, on_done, on_slot) && ram::fs_slot_cursor(r.rdram()) == done_item) {
        r.call(frontend::fn::request_sound_256);
        back_to_top_menu(r);
        flag_b(r, flag_b_back);
    }
}
// B on a slot goes to Done and does not leave the page; on Done it does nothing here.
void options_on_b(const routine& r) {
    if (state(r) == on_slot) {
        flag_a(r, flag_cursor);
        ram::fs_slot_cursor(r.rdram()) = done_item;
        state(r) = on_done;
    }
}
void options_on_vertical(const routine& r, uint8_t direction) {
    uint8_t* rdram = r.rdram();
    // With no filled slot there is nowhere to go from Done, so the press is dropped before a flag
    // is raised.
    if (!on_page(r, options_page, on_done, on_slot) || ram::all_slots_empty(rdram) == 1) {
        return;
    }
    flag_a(r, flag_options_cursor);
    ram::fs_slot_cursor(rdram) = moved_cursor(r, ram::fs_slot_cursor(rdram), direction);
    // From Done the sub-state becomes on_slot without a look at the new cursor; the test above has
    // ruled out the case with no slot to reach. From a slot, the new cursor decides.
    if (state(r) == on_done) {
        state(r) = on_slot;
    } else if (ram::fs_slot_cursor(rdram) == done_item) {
        state(r) = on_done;
    }
}
void toggle_option(const routine& r, uint8_t bit) {
    const uint8_t c = ram::fs_slot_cursor(r.rdram());
    // Done is not a slot and has no option byte, so it must be kept out of the index below.
    if (page(r) == options_page && c != done_item) {
        r.call(frontend::fn::request_sound_258);
        // Flips one bit and keeps the rest: 0xC0 with option a becomes 0x80, and a second press
        // brings back 0xC0.
        r.at(ram::fs_slot_options, c) ^= bit;
    }
}

// Value page.
void value_on_a(const routine& r) {
    if (state(r) == list_state) {
        r.call(frontend::fn::request_sound_256);
        // The cursor becomes the stored value here and nowhere else in these handlers, so closing
        // with B leaves the earlier value in force.
        ram::fs_page3_value(r.rdram()) = ram::fs_page3_cursor(r.rdram()).get();
        close_small_page(r);
    }
}
void value_on_b(const routine& r) {
    if (state(r) == list_state) {
        close_small_page(r);
    }
}
void value_on_vertical(const routine& r, uint8_t direction) {
    if (state(r) == list_state) {
        // The grid move returns the new cursor; the stored value waits for A.
        ram::fs_page3_cursor(r.rdram()) = r.call<uint8_t>(frontend::fn::move_menu_cursor,
                                                          ram::fs_page3_cursor(r.rdram()).get(), ram::value_grid, direction);
    }
}

// Viewer page.
int32_t variant_count(const routine& r) {
    // The table's address is itself read from game memory, and the selected entry picks one byte
    // in it. The count is widened to a signed number so that count - 1 can be compared with a
    // signed variant.
    return r.span<uint8_t>(ram::viewer_variant_counts(r.rdram()) + viewer_selected_entry(r), 1)[0];
}
void viewer_on_a(const routine& r) {
    if (state(r) == list_state) {
        r.call(frontend::fn::request_sound_256);
        // Back to the first variant for each opening, since an index left from another entry could
        // lie beyond this entry's count.
        ram::fs_viewer_variant(r.rdram()) = 0;
        state(r) = detail;
        flag_a(r, flag_viewer);
    } else if (state(r) == detail) {
        r.call(frontend::fn::request_sound_256);
        state(r) = list_state;
        // The same flag serves opening and closing the detail view; the sub-state tells which.
        flag_a(r, flag_viewer);
    }
}
// B goes back one level at a time: from the detail view to the list, and from the list out of the
// page.
void viewer_on_b(const routine& r) {
    if (state(r) == list_state) {
        close_small_page(r);
    } else if (state(r) == detail) {
        state(r) = list_state;
        flag_a(r, flag_viewer);
    }
}
void viewer_on_vertical(const routine& r, bool up) {
    if (state(r) != list_state) {
        return;
    }
    const mem_ref<uint8_t> row = ram::fs_viewer_cursor(r.rdram()), scroll = ram::fs_viewer_scroll(r.rdram());
    // The cursor moves inside the five rows first, and the list scrolls once the cursor is at the
    // edge. Row 4 with scroll 16 goes down to scroll 17; at row 4 with scroll 17 a further press
    // changes nothing and asks for no sound.
    if (up ? row > 0 : row < viewer_rows - 1) {
        r.call(frontend::fn::request_sound_257);
        row = static_cast<uint8_t>(up ? row - 1 : row + 1);
    } else if (up ? scroll > 0 : scroll < viewer_last_scroll) {
        r.call(frontend::fn::request_sound_257);
        scroll = static_cast<uint8_t>(up ? scroll - 1 : scroll + 1);
        // Raised for a scroll but not for a move between rows, with a separate bit for each
        // direction.
        flag_a(r, up ? flag_viewer_up : flag_viewer_down);
    }
}
void viewer_step_variant(const routine& r, bool next) {
    const mem_ref<uint8_t> variant = ram::fs_viewer_variant(r.rdram());
    const int32_t count = variant_count(r), v = static_cast<int8_t>(variant.get());
    r.call(frontend::fn::request_sound_258);
    if (next) {
        // Wraps at both ends: with 3 variants, next from 2 gives 0 and previous from 0 gives 2.
        // With a single variant both directions stay at 0.
        variant = static_cast<uint8_t>(v < count - 1 ? v + 1 : 0);
    } else {
        variant = static_cast<uint8_t>(v <= 0 ? count - 1 : v - 1);
    }
}

// Reset page.
void reset_on_a(const routine& r) {
    uint8_t* rdram = r.rdram();
    if (state(r) == list_state) {
        r.call(frontend::fn::request_sound_256);
        if (fs_reset_choice(rdram) == reset_back) {
            close_small_page(r);
            for (uint32_t s = 0; s < ::us::sides; s++) {
                // Choosing back sets the input lock byte of both sides after the page has been
                // closed.
                r.span<uint8_t>(frontend::ram::input_lock_bytes + s, 1)[0] = 1;
            }
        } else {
            state(r) = question;
            // The question opens on No, so a second press of A straight away goes back to the list
            // and resets nothing.
            fs_yes_no_cursor(rdram) = no;
        }
    } else if (state(r) == question) {
        r.call(frontend::fn::request_sound_256);
        if (fs_yes_no_cursor(rdram) == yes) {
            if (fs_reset_choice(rdram) == reset_keep) {
                r.call(fn::reload_slot_presets_keep_options);
                flag_a(r, flag_reset_keep);
            } else if (fs_reset_choice(rdram) == reset_all) {
                r.call(fn::reset_formation_setup_to_defaults);
                flag_a(r, flag_reset_all);
            }
        }
        // Either answer ends at the list, with the choice still where it was.
        state(r) = list_state;
    }
}
// B in the list moves the choice to back and does not close the page, so A is needed to leave. In
// the question it has the effect of No.
void reset_on_b(const routine& r) {
    if (state(r) == list_state) {
        fs_reset_choice(r.rdram()) = reset_back;
    } else if (state(r) == question) {
        state(r) = list_state;
    }
}
void reset_on_vertical(const routine& r, uint8_t direction) {
    if (state(r) == list_state) {
        fs_reset_choice(r.rdram()) =
            r.call<uint8_t>(frontend::fn::move_menu_cursor, fs_reset_choice(r.rdram()).get(), ram::reset_grid, direction);
    }
}
void reset_on_horizontal(const routine& r, uint8_t direction) {
    // Left and right work in the question and up and down in the list, so the two cursors cannot
    // move in the same sub-state.
    if (state(r) == question) {
        fs_yes_no_cursor(r.rdram()) =
            r.call<uint8_t>(frontend::fn::move_menu_cursor, fs_yes_no_cursor(r.rdram()).get(), yes_no_grid, direction);
    }
}

void reload_slot_presets_keep_options(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reload_slot_presets_keep_options);
    r.call(kernel::fn::reset_team_pair_bytes_and_notify, static_cast<int8_t>(side(r)), preset);
    const team_record t = side_team(r);
    // The screen's own copies still hold the user's mode, value and options. They are written into
    // the team record after the reset call, so that the reset cannot overwrite them.
    t.byte(team_slot_mode) = ram::fs_slot_mode(rdram).get();
    t.byte(team_page3_value) = ram::fs_page3_value(rdram).get();
    for (uint32_t i = 0; i < ram::slots; i++) {
        t.byte(team_options + i) = r.at(ram::fs_slot_options, i).get();
    }
    // Comes last so that the slots are read from the finished record. Mode and value need no
    // loading, as the screen's copies were their source.
    load_slot_copies_from_team(r);
}

void reset_formation_setup_to_defaults(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_formation_setup_to_defaults);
    r.call(kernel::fn::reset_team_pair_bytes_and_notify, static_cast<int8_t>(side(r)), preset);
    // Nothing is written back first, so mode, value and custom slots are loaded from the reset
    // record too; without these loads the screen would go on showing its old copies.
    load_slot_copies_from_team(r);
    load_mode_and_value_from_team(r);
    load_custom_slots_from_team(r);
}

// The extra buttons: the slots page's mode flag, the viewer detail's variant.
void on_extra(const routine& r, bool next) {
    // The two extra buttons do the same on the slots page, where the direction is ignored. In the
    // viewer they work in the detail view alone.
    if (page(r) == slots_page) {
        slots_page_toggle_mode(r);
    } else if (page(r) == viewer_page && state(r) == detail) {
        viewer_step_variant(r, next);
    }
}

// Each line ties a routine name to a call that uses the macro's r. The numbers are grid
// directions: 0 up, 1 down, 2 left, 3 right.
US_SETUP_HANDLER(options_page_on_a, options_on_a(r))
US_SETUP_HANDLER(options_page_on_b, options_on_b(r))
US_SETUP_HANDLER(options_page_on_up, options_on_vertical(r, 0))
US_SETUP_HANDLER(options_page_on_down, options_on_vertical(r, 1))
US_SETUP_HANDLER(toggle_slot_option_a, toggle_option(r, option_a))
US_SETUP_HANDLER(toggle_slot_option_b, toggle_option(r, option_b))
US_SETUP_HANDLER(value_page_on_a, value_on_a(r))
US_SETUP_HANDLER(value_page_on_b, value_on_b(r))
US_SETUP_HANDLER(value_page_on_up, value_on_vertical(r, 0))
US_SETUP_HANDLER(value_page_on_down, value_on_vertical(r, 1))
US_SETUP_HANDLER(viewer_page_on_a, viewer_on_a(r))
US_SETUP_HANDLER(viewer_page_on_b, viewer_on_b(r))
US_SETUP_HANDLER(viewer_page_on_up, viewer_on_vertical(r, true))
US_SETUP_HANDLER(viewer_page_on_down, viewer_on_vertical(r, false))
US_SETUP_HANDLER(reset_page_on_a, reset_on_a(r))
US_SETUP_HANDLER(reset_page_on_b, reset_on_b(r))
US_SETUP_HANDLER(reset_page_on_up, reset_on_vertical(r, 0))
US_SETUP_HANDLER(reset_page_on_down, reset_on_vertical(r, 1))
US_SETUP_HANDLER(reset_page_on_left, reset_on_horizontal(r, 2))
US_SETUP_HANDLER(reset_page_on_right, reset_on_horizontal(r, 3))
US_SETUP_HANDLER(formation_setup_on_prev, on_extra(r, false))
US_SETUP_HANDLER(formation_setup_on_next, on_extra(r, true))

} // namespace

void open_options_page(const routine& r) {
    // The grid comes first because the disable call below names items and no grid. The count is
    // done_item + 1 because Done is the last item.
    r.call(frontend::fn::load_menu_grid, ram::slot_grid, uint8_t{done_item + 1});
    uint32_t empty = 0;
    for (uint8_t i = 0; i < ram::slots; i++) {
        if (r.at(ram::fs_slot_values, i) == empty_slot) {
            r.call(frontend::fn::disable_menu_grid_items, i, i);
            empty++;
        }
    }
    // One filled slot is enough to make this 0 and let options_on_vertical move the cursor.
    ram::all_slots_empty(r.rdram()) = empty == ram::slots ? 1 : 0;
}

// Left and right have no work on three of the pages, yet they still get an entry through
// no_effect, so these buttons have a routine on each of the four pages.
routine_table setup_page_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(options_page_on_a),
        US_ROUTINE(value_page_on_a),
        US_ROUTINE(viewer_page_on_a),
        US_ROUTINE(reset_page_on_a),
        US_ROUTINE(options_page_on_b),
        US_ROUTINE(value_page_on_b),
        US_ROUTINE(viewer_page_on_b),
        US_ROUTINE(reset_page_on_b),
        US_ROUTINE(options_page_on_up),
        US_ROUTINE(value_page_on_up),
        US_ROUTINE(viewer_page_on_up),
        US_ROUTINE(reset_page_on_up),
        US_ROUTINE(options_page_on_down),
        US_ROUTINE(value_page_on_down),
        US_ROUTINE(viewer_page_on_down),
        US_ROUTINE(reset_page_on_down),
        US_TEMPLATE_ROUTINE(options_page_no_left, no_effect<fn::options_page_no_left>),
        US_TEMPLATE_ROUTINE(value_page_no_left, no_effect<fn::value_page_no_left>),
        US_TEMPLATE_ROUTINE(viewer_page_no_left, no_effect<fn::viewer_page_no_left>),
        US_ROUTINE(reset_page_on_left),
        US_TEMPLATE_ROUTINE(options_page_no_right, no_effect<fn::options_page_no_right>),
        US_TEMPLATE_ROUTINE(value_page_no_right, no_effect<fn::value_page_no_right>),
        US_TEMPLATE_ROUTINE(viewer_page_no_right, no_effect<fn::viewer_page_no_right>),
        US_ROUTINE(reset_page_on_right),
        US_ROUTINE(formation_setup_on_prev),
        US_ROUTINE(formation_setup_on_next),
        US_ROUTINE(toggle_slot_option_a),
        US_ROUTINE(toggle_slot_option_b),
        US_ROUTINE(reload_slot_presets_keep_options),
        US_ROUTINE(reset_formation_setup_to_defaults),
    };
    return {section, table};
}

} // namespace us::screens::s37
