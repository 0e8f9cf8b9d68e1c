// The player order screen's sprites. Row sprites carry their line-up row n (0-10): their place,
// their order mark and number, and the plate columns of the row's player; the list cursors
// follow the order cursor while editing. The side's scripts, colours and emblem, the top items,
// the edit item, the help line and the confirmation follow the screen's state (menu level 1:
// 0 and 1 the top items, 2 editing, 3 the confirmation), refreshed on the bits the handlers
// raise. The player panel shows the player under the cursor and slides in while editing.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "prematch_sprites.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/plates.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s36 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

// These are the values of menu level 1, and their order counts: tests such as level < editing take
// both top items together, so 0 and 1 must stay below 2.
enum state : uint8_t { on_finish = 0, on_edit = 1, editing = 2, confirming = 3 };
// A rank byte of 0xFF means the row has no place in the order. Other ranks count from 0 and are
// drawn one higher.
constexpr uint8_t no_rank = 0xFF;
constexpr uint8_t configuration_without_players = 8;
// Offset in the team record of a byte that holds a line-up row. order_extra_role_marker uses it as
// an index into the row heights.
constexpr uint32_t extra_role_row_offset = 0xE48;
// The task's words +0x58 (the panel), +0x5C and +0x60 (its drawing blocks).
constexpr uint32_t task_panel = 13, task_draw_a = 14, task_draw_b = 15;
// The panel is created at x 320 and slides to 168 for editing, a travel of 152; its y stays 50
// throughout.
constexpr int32_t panel_out_x = 320, panel_in_x = 168, panel_y = 50;
// Flag word A bits the handlers raise.
constexpr uint32_t item_changed = 0x1, state_changed = 0x8, column_a_toggled = 0x1000000, list_moved = 0x2000000,
                   column_b_toggled = 0x80000000u;

uint8_t side(const routine& r) { return static_cast<uint8_t>(frontend::ram::current_side(r.rdram()).get()); }
uint8_t level(const routine& r) { return frontend::ram::menu_level_1(r.rdram()); }
int16_t row_y(const routine& r, uint32_t row) { return r.at(ram::order_row_y, row); }
// The scripts are 4-byte pointers, one per side, so side 1 reads the word at +4.
uint32_t side_mark_script(const routine& r, uint32_t s) { return word_at(r, shared::ram::side_scripts_a + 4 * s); }
// Side 1 while each side has its own controllers (configurations 0-3) edits nothing here.
bool side1_with_own_controller(const routine& r) {
    // Configuration 8 is ruled out before the call, so a zero answer counts only for the others.
    // Side 1 in configuration 2 gives true when the call returns 0; side 0 gives false in every
    // configuration.
    const int8_t mode = ::us::ram::match_control_mode(r.rdram());
    return side(r) == 1 && mode != configuration_without_players &&
           r.call<int32_t>(engine::fn::test_byte_above_3_not_8, mode) == 0;
}
// Finds the task through the sprite's motion record. The panel address is stored by this route,
// while order_player_panel reads it through its task argument, so both must lead to the same task.
fe_task task_of(const fe_sprite& t) { return t.r.view<fe_task>(t.motion().owner_task()); }
uint32_t emblem(const routine& r) { return ram::order_team_object(r.rdram()); }

// One test serves both views, and Side1 says which answer counts as a match. In match mode 2 with
// an entry byte of 0, the side 1 view returns 1 and the side 0 view returns 0; for the same state
// exactly one of them returns 1.
template <const routine_id& Id, bool Side1>
void order_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const bool side1 = kernel::ram::match_mode(rdram) == 2 || ram::order_side1_entry(rdram) == 1;
    r.ret(static_cast<int32_t>(side1 == Side1));
}

void order_editable(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::order_editable);
    // Only the value 1 counts as editable; any other non-zero byte returns 0.
    r.ret(static_cast<int32_t>(ram::order_editable(rdram) == 1));
}

void order_store_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::order_store_side);
    // The routine is run for this write. Its result is 0 whichever side is current.
    shared::ram::presentation_selector(rdram) = side(r);
    r.ret(0);
}

void order_palette_in_mode2(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::order_palette_in_mode2, [](const fe_sprite& t) {
        if (kernel::ram::match_mode(t.r.rdram()) == 2) {
            t.r.call(gfx2d::fn::point_sprite_palette, t.s.addr(), 32, 128);
        }
    });
}

void order_emblem_place(uint8_t* rdram, recomp_context* ctx) {
    // The emblem's address is read from a global at each use, here and in order_emblem_grow, so
    // the team object must have been made and stored before either routine runs.
    script_routine(rdram, ctx, fn::order_emblem_place, [](const fe_sprite& t) { place_object_at(t, emblem(t.r)); });
}

void order_emblem_grow(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::order_emblem_grow, [](const fe_sprite& t) { grow_in(t.r, emblem(t.r)); });
}

uint32_t side_state_script(const routine& r, bool first_state) {
    // Anything but side 1 falls back to index 0, so the index stays within the two scripts of each
    // state.
    const uint8_t s = side(r) == 1 ? 1 : 0;
    return first_state ? screens::s32::ram::state_2_scripts[s] : screens::s32::ram::state_3_scripts[s];
}

void order_side_script(uint8_t* rdram, recomp_context* ctx) {
    // Starts on the first state's script without looking at the menu level; order_side_script_step
    // corrects it once item_changed is raised.
    script_routine(rdram, ctx, fn::order_side_script,
                   [](const fe_sprite& t) { t.script(side_state_script(t.r, true)); });
}
void order_side_script_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::order_side_script_step, [](const fe_sprite& t) {
        // The script is set only when the bit is raised, so it is not restarted on each step.
        // Level 0 takes the first state's script; levels 1, 2 and 3 all take the other.
        if (t.raised(item_changed)) {
            t.script(side_state_script(t.r, level(t.r) == on_finish));
        }
    });
}

// Both top items share image 2; editing and the confirmation share image 1.
void item_image(const fe_sprite& t) { t.by_id(level(t.r) < editing ? 2 : 1); }
void item_marker(const fe_sprite& t) {
    const uint8_t state = level(t.r);
    // The marker belongs to the top items, so it goes away once editing starts. The show() below
    // is needed for the way back, because this branch may have hidden the sprite earlier.
    if (state >= editing) {
        t.hide();
        return;
    }
    t.show();
    t.script(state == on_edit ? ram::order_marker_script_1 : ram::order_marker_script_0);
}

void order_item_image(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::order_item_image, item_image);
}
void order_item_marker(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::order_item_marker, item_marker);
}
// A step that runs its initialiser again on the bits given.
template <const routine_id& Id, void (*Body)(const fe_sprite&), uint32_t Bits>
void again_on(uint8_t* rdram, recomp_context* ctx) {
    // Body has to set the sprite's whole state for the current level, since it runs again on a
    // sprite that an earlier run has already changed. A handler that changes the level must raise
    // Bits, or the sprite keeps its old look.
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) {
        if (t.raised(Bits)) {
            Body(t);
        }
    });
}

void order_side_colour(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::order_side_colour, [](const fe_sprite& t) {
        // Side 1 is red and any other value is blue.
        if (side(t.r) == 1) {
            t.rgb(222, 10, 50);
        } else {
            t.rgb(0, 50, 255);
        }
    });
}

void order_red_tint(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::order_red_tint, [](const fe_sprite& t) { t.rgb(255, 40, 70); });
}

template <const routine_id& Id, int32_t X>
void order_row_at(uint8_t* rdram, recomp_context* ctx) {
    // The sprite's item number is its row, so it must be a valid index into the row heights. The
    // column x is fixed for each instance: 25, 31 or 140.
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) { t.place(X, row_y(t.r, t.item())); });
}

void order_mark(uint8_t* rdram, recomp_context* ctx) {
    // Tests the same rank byte as order_number, so a row's mark and its number appear under the
    // same condition.
    script_routine(rdram, ctx, fn::order_mark,
                   [](const fe_sprite& t) { t.shown(t.r.at(ram::order_rank, t.item()) != no_rank); });
}

void order_number(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::order_number, [](const fe_sprite& t) {
        const uint8_t rank = t.r.at(ram::order_rank, t.item());
        // This must come before the badge call: 0xFF + 1 would ask for number 256. A rank of 0 is
        // drawn as 1, and a rank of 10 as 11.
        if (rank == no_rank) {
            t.hide();
            return;
        }
        t.show();
        t.r.call(shared::fn::set_value_badge_image, t.s.addr(), rank + 1u);
    });
}

template <const routine_id& Id, int32_t X>
void order_list_cursor(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) {
        // Checked on every step, not on a raised bit, so the cursor vanishes as soon as the level
        // leaves editing and follows each move without a signal from the handlers.
        if (level(t.r) != editing) {
            t.hide();
            return;
        }
        t.show();
        // The order cursor is itself a row number: with the cursor at 4, the sprite takes the
        // height of row 4. The two instances differ only in x, 25 and 27.
        t.place(X, row_y(t.r, ram::order_cursor(t.r.rdram())));
    });
}

// The plate columns of the row's player, column group 0, at x 31 on the row.
template <const routine_id& Id, const routine_id& Fill>
void order_column(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        // Fill gets the sprite and column group 0. The place is set after it, so the row's
        // position is the one that stands when the routine ends.
        t.r.call(Fill, t.s.addr(), 0);
        t.place(31, row_y(t.r, t.item()));
    });
}
template <const routine_id& Id, const routine_id& Fill, uint32_t Bits>
void order_column_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) {
        // Fills the column again after its toggle bit is raised and leaves the position alone, so
        // it relies on order_column having placed the sprite on its row.
        if (t.raised(Bits)) {
            t.r.call(Fill, t.s.addr(), 0);
        }
    });
}

void order_extra_role_marker(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::order_extra_role_marker, [](const fe_sprite& t) {
        // The row comes from the team record and not from the sprite's item number: a stored byte
        // of 3 puts the marker on row 3, whichever item the sprite is.
        const uint32_t team = ::us::ram::setup_team_record(t.r.rdram());
        t.place(31, row_y(t.r, byte_at(t.r, team + extra_role_row_offset)));
    });
}

void order_side_marker(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::order_side_marker,
                   [](const fe_sprite& t) { t.script(side_mark_script(t.r, side(t.r))); });
}

void order_panel_create(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::order_panel_create, [](const fe_sprite& t) {
        // Keeps the new panel's address in the task for order_player_panel, which must not run
        // before this. Word 13 is offset 0x58, so the words count from 0x24: 0x24 + 4 * 13 = 0x58.
        task_of(t).local(task_panel) = t.r.call(shared::fn::create_player_panel, 0, panel_out_x, panel_y);
    });
}

void slide_panel(const fe_sprite& t, int32_t x) {
    // The same motion script serves both directions; just the x given here differs, 168 for
    // sliding in and 320 for sliding out. The x is set before the script is started.
    t.r.call(frontend::s17::fn::set_motion_start, t.motion().addr(), x, panel_y);
    t.r.call(frontend::fn::start_sprite_motion_script, t.s.addr(), ram::order_panel_motion, 0);
}

void order_player_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::order_player_panel);
    const auto args = r.args<uint32_t, sprite_record>();
    // The routine receives the task first and the sprite second, while fe_sprite is built with the
    // sprite first, hence the swapped indexes.
    const fe_sprite t{r, std::get<1>(args), std::get<0>(args)};
    const fe_task task = r.view<fe_task>(t.task);
    const player_panel_record panel = r.view<player_panel_record>(task.local(task_panel));
    // The player's data are looked up again only when the list has moved. On other steps the panel
    // record keeps the pointers from the last lookup.
    if (t.raised(list_moved)) {
        const uint8_t s = side(r);
        const uint8_t slot = ram::order_cursor(rdram);
        panel.kind() = shared::ram::plate_display_mode(rdram);
        panel.player() = r.call(engine::fn::get_player_by_lineup_slot_b, s, slot);
        panel.attributes() = r.call(engine::fn::get_lineup_player_attr_block, s, slot);
        // The name lies 24 bytes into the player record, so the player pointer must be stored
        // before this line reads it back.
        panel.name() = panel.player() + 24;
        r.call(shared::fn::or_half_2, panel.addr(), 2);
        panel.item_a() = r.call<uint8_t>(engine::fn::get_formation_entry_byte5, s, slot);
    }
    const uint8_t state = level(r);
    // The slide needs the bit as well as the state, so it is started on the change and not
    // restarted on each later step. Level 1 sends the panel out, level 2 brings it in.
    if (state == on_edit && t.raised(state_changed)) {
        slide_panel(t, panel_out_x);
    } else if (state == editing && t.raised(state_changed)) {
        slide_panel(t, panel_in_x);
    } else if (state == on_finish || state == confirming) {
        // This comes after the refill above, so on finish or confirmation the kind ends at 0 even
        // if the list moved in the same step. The display mode is put back by a later list_moved.
        panel.kind() = 0;
    }
    // The sprite is updated before its x and y are copied into the panel record, so the panel is
    // drawn at this step's position of the slide and not at the last one.
    t.update();
    r.call(shared::fn::copy_sprite_xy_to_record, panel.addr(), t.s.addr());
    r.call(shared::fn::update_player_panel, t.s.addr(), task.local(task_draw_a).get(), task.local(task_draw_b).get(),
           panel.addr());
}

void edit_item(const fe_sprite& t) {
    // The confirmation comes first: it shows image 13 for either side, even when side 1 has its
    // own controller and the normal item, image 12, would be hidden.
    if (level(t.r) == confirming) {
        t.by_id(13);
        t.show();
        return;
    }
    t.by_id(12);
    t.shown(!side1_with_own_controller(t.r));
}
// Unlike the item itself, the frame is hidden during the confirmation.
void edit_item_frame(const fe_sprite& t) { t.shown(level(t.r) != confirming && !side1_with_own_controller(t.r)); }
void help_line(const fe_sprite& t) {
    // The confirmation outranks the side rule: side 1 with its own controller still gets the
    // confirm table at level 3, and the side 1 table at the other levels.
    const uint32_t table = level(t.r) == confirming         ? ram::order_help_table_confirm
                           : side1_with_own_controller(t.r) ? ram::order_help_table_side1
                                                            : ram::order_help_table;
    t.r.call(scene3d::fn::init_elements_from_table, task_of(t).local(task_draw_a).get(), table, 1u);
}

void order_edit_item(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::order_edit_item, edit_item);
}
void order_edit_item_frame(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::order_edit_item_frame, edit_item_frame);
}
void order_help_line(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::order_help_line, help_line);
}

void order_help_line_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::order_help_line_step, [](const fe_sprite& t) {
        if (t.raised(item_changed)) {
            help_line(t);
        }
        // Runs on every step, whether or not the help line was rebuilt just before.
        t.r.call(shared::fn::release_sprite_blocks_if_flag, t.s.addr());
    });
}

void order_confirmation_box(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::order_confirmation_box, [](const fe_sprite& t) {
        // The box changes only on item_changed, so a handler that enters or leaves level 3 has to
        // raise that bit. The cursor below needs no such signal.
        if (t.raised(item_changed)) {
            t.shown(level(t.r) == confirming);
        }
    });
}

void order_confirmation_cursor(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::order_confirmation_cursor, [](const fe_sprite& t) {
        if (level(t.r) != confirming) {
            t.hide();
            return;
        }
        t.show();
        // Image 15 stands for a confirm_no of 1, image 14 for any other value.
        t.by_id(ram::order_confirm_no(t.r.rdram()) == 1 ? 15 : 14);
    });
}

void order_list_frame(uint8_t* rdram, recomp_context* ctx) {
    // Needs no bit: visibility is worked out afresh on each step, so the frame is hidden for just
    // as long as the level is 3.
    sprite_step(rdram, ctx, fn::order_list_frame, [](const fe_sprite& t) { t.shown(level(t.r) != confirming); });
}

} // namespace

routine_table player_order_sprite_routines() {
    namespace f = shared::fn;
    // Each template instance names its routine id twice, in the entry and as the template
    // argument, and the two must agree. A new sprite routine has to be added here to be part of
    // the returned table.
    static constexpr routine_entry table[] = {
        US_ROUTINE(order_palette_in_mode2),
        US_TEMPLATE_ROUTINE(order_side1_view, order_view<fn::order_side1_view, true>),
        US_TEMPLATE_ROUTINE(order_side0_view, order_view<fn::order_side0_view, false>),
        US_ROUTINE(order_emblem_place),
        US_ROUTINE(order_emblem_grow),
        US_ROUTINE(order_store_side),
        US_ROUTINE(order_side_script),
        US_ROUTINE(order_side_script_step),
        US_ROUTINE(order_item_image),
        US_TEMPLATE_ROUTINE(order_item_image_step, again_on<fn::order_item_image_step, item_image, state_changed>),
        US_ROUTINE(order_item_marker),
        US_TEMPLATE_ROUTINE(order_item_marker_step, again_on<fn::order_item_marker_step, item_marker, state_changed>),
        US_ROUTINE(order_side_colour),
        US_TEMPLATE_ROUTINE(order_row_at_25, order_row_at<fn::order_row_at_25, 25>),
        US_ROUTINE(order_mark),
        US_TEMPLATE_ROUTINE(order_row_at_140, order_row_at<fn::order_row_at_140, 140>),
        US_ROUTINE(order_number),
        US_ROUTINE(order_red_tint),
        US_TEMPLATE_ROUTINE(order_list_cursor, order_list_cursor<fn::order_list_cursor, 25>),
        US_TEMPLATE_ROUTINE(order_column_name, order_column<fn::order_column_name, f::refresh_slot_name_label>),
        US_TEMPLATE_ROUTINE(order_column_position_icon,
                            order_column<fn::order_column_position_icon, f::refresh_slot_position_icon>),
        US_TEMPLATE_ROUTINE(order_column_badge_pair,
                            order_column<fn::order_column_badge_pair, f::show_refresh_slot_badge_pair>),
        US_TEMPLATE_ROUTINE(
            order_column_a_step,
            order_column_step<fn::order_column_a_step, f::show_refresh_slot_badge_pair, column_a_toggled>),
        US_TEMPLATE_ROUTINE(order_column_attr1, order_column<fn::order_column_attr1, f::refresh_slot_attr1_badge>),
        US_TEMPLATE_ROUTINE(order_column_value, order_column<fn::order_column_value, f::show_refresh_slot_value_badge>),
        US_TEMPLATE_ROUTINE(order_column_state, order_column<fn::order_column_state, f::refresh_slot_state_script>),
        US_TEMPLATE_ROUTINE(order_column_b_step,
                            order_column_step<fn::order_column_b_step, f::refresh_slot_state_script, column_b_toggled>),
        US_TEMPLATE_ROUTINE(order_column_tinted, order_column<fn::order_column_tinted, f::refresh_slot_tinted_badge>),
        US_TEMPLATE_ROUTINE(order_row_at_31, order_row_at<fn::order_row_at_31, 31>),
        US_ROUTINE(order_extra_role_marker),
        US_ROUTINE(order_side_marker),
        US_TEMPLATE_ROUTINE(order_list_cursor_b, order_list_cursor<fn::order_list_cursor_b, 27>),
        US_ROUTINE(order_panel_create),
        US_ROUTINE(order_player_panel),
        US_ROUTINE(order_edit_item),
        US_TEMPLATE_ROUTINE(order_edit_item_step, again_on<fn::order_edit_item_step, edit_item, item_changed>),
        US_ROUTINE(order_edit_item_frame),
        US_TEMPLATE_ROUTINE(order_edit_frame_step, again_on<fn::order_edit_frame_step, edit_item_frame, item_changed>),
        US_ROUTINE(order_help_line),
        US_ROUTINE(order_help_line_step),
        US_ROUTINE(order_confirmation_box),
        US_ROUTINE(order_confirmation_cursor),
        US_ROUTINE(order_editable),
        US_ROUTINE(order_list_frame),
    };
    return {section, table};
}

} // namespace us::screens::s36
