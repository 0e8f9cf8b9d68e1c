// The tactics screen's sprites beside the plates: the script conditions on the state and the open
// item, the per-side scripts and colours, the panel fades, both team objects, the main menu's
// items and labels, the row cursors and side titles, the panels that slide with the view switch
// and follow the back row, item 4's topics and pages and item 5's resets and confirmation.
#include "us_screens/routines.hpp"

#include "librecomp/calling_convention.hpp"
#include "team_tactics.hpp"
#include "team_tactics_display.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"

namespace us::screens::s33 {
namespace {

namespace shared = frontend::shared;

// Holds the bodies behind the tactics screen's sprite scripts: conditions that return 1 or 0, init
// routines that place or dress a sprite once and return 0, and step routines that adjust it as the
// screen runs. A step unpacks its arguments with step_of, reads the shared state, open item and
// cursors from rdram, changes the sprite and normally ends in update. Changes are noticed either
// through flag bits such as flag_a_topic, which the input handlers raise, or by comparing the
// state with a byte remembered from the previous step. The table at the end ties each routine id
// to its body, so one template can serve several ids.
constexpr uint32_t flag_a_view_switch = 0x10, flag_a_topic = 0x20, flag_a_back_row = 0x80;
// Each bit belongs to one of the two team objects; team_object_grow_step receives its bit as the
// ShowFlag template argument.
constexpr uint32_t flag_a_own_object = 0x100, flag_a_opp_object = 0x200;
// These bits live in the second flag word, which is reached through set_fe_flag_b, mask_fe_flag_b
// and test_fe_flag_b and not through flag_a.
constexpr uint32_t flag_b_page_panel = 0x8000, flag_b_opponent_view = 0x10000;
// Item numbers as team_screen_item reports them; items 1 to 3 are compared as plain numbers below.
constexpr uint8_t topics_item = 4, resets_item = 5;
// Signed, because the cursor's x is negative; the opponent's cursor uses 396 instead.
constexpr int16_t row_cursor_x = -173;
// The first value is passed to start_sprite_task_wait, the second is the frame count
// view_slide_wait hands to wait_frames_then.
constexpr uint32_t view_slide_kernel_step = 12, view_slide_frames = 4;

// Script conditions.

template <const routine_id& Id, bool (*Holds)(uint8_t state, uint8_t item)>
void condition(uint8_t* rdram, recomp_context* ctx) {
    // Holds is a template argument, so each routine id gets its own instantiation with the
    // predicate fixed at compile time.
    const routine r(rdram, ctx, Id);
    // The script sees a plain 1 or 0. Predicates that need just one of the two values leave the
    // other parameter unnamed.
    r.ret(Holds(team_screen_state(rdram), team_screen_item(rdram)) ? 1 : 0);
}

// Ignores the item, so it holds in every state except state_menu.
bool any_item_open(uint8_t s, uint8_t) { return s != state_menu; }
// The item number alone is not enough here: the state must be above 0 as well, unlike item_is_1,
// which holds in any state.
bool item1_active(uint8_t s, uint8_t i) { return s > 0 && i == 1; }
bool on_main_menu(uint8_t s, uint8_t) { return s == state_menu; }
// The brackets matter: without them item 3 would satisfy the condition in state 0 too.
bool item2or3_active(uint8_t s, uint8_t i) { return s > 0 && (i == 2 || i == 3); }
bool item2_active(uint8_t s, uint8_t i) { return s > 0 && i == 2; }
bool item3_active(uint8_t s, uint8_t i) { return s > 0 && i == 3; }
// The three tests from here on look at the item number alone, so their answer does not change when
// the state does.
bool item_is_1(uint8_t, uint8_t i) { return i == 1; }
bool item_not_1(uint8_t, uint8_t i) { return i != 1; }
bool item_not_3(uint8_t, uint8_t i) { return i != 3; }

// Scripts chosen by the side whose screen this is.
template <const routine_id& Id, uint32_t Table>
void side_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    // The table holds one 32-bit script address per side, hence the factor 4: side 0 reads the
    // word at Table, side 1 the word at Table + 4.
    r.call(frontend::fn::start_sprite_script, sprite, data_word(r, Table + 4 * screen_side(r)));
    r.ret(0);
}

// Same job as side_script, but its table is reached as an indexed array shared with screen s32, so
// it does not fit the template's address parameter. side_title_step starts scripts from the same
// array.
void tactics_side_script_f(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_side_script_f);
    const uint32_t sprite = r.arg<uint32_t>();
    r.call(frontend::fn::start_sprite_script, sprite, s32::ram::state_2_scripts[screen_side(r)]);
    r.ret(0);
}

void tactics_side_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_side_colour);
    const uint32_t sprite = r.arg<uint32_t>();
    // Side 1 gets red 208, green 16, blue 3; any other value falls to the mostly blue colour.
    if (screen_side(r) == 1) {
        r.call(engine::fn::set_sprite_rgb, sprite, 208, 16, 3);
    } else {
        r.call(engine::fn::set_sprite_rgb, sprite, 0, 40, 224);
    }
    r.ret(0);
}

// Fades.

void fade_out(const mem_ref<uint8_t>& a) { a = static_cast<uint8_t>(a <= 16 ? 0 : a - 16); }

// Shared by the plain and the gated fade step. The sprite fades out while an item other than item
// 4 is open, and fades in on the main menu and for item 4.
void step_panel_fade(const sprite_step& st, const routine& r) {
    // A reference into the sprite's record, so assigning through it changes the sprite's alpha
    // directly.
    const mem_ref<uint8_t> a = r.view<sprite_record>(st.sprite).alpha();
    if (team_screen_state(r.rdram()) > 0 && team_screen_item(r.rdram()) != topics_item) {
        fade_out(a);
    } else {
        fade_in(st.sprite, r);
    }
}

void tactics_panel_fade_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_panel_fade_step);
    const sprite_step st = step_of(r);
    step_panel_fade(st, r);
    update(r, st);
}

void tactics_panel_fade_gated_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_panel_fade_gated_step);
    const sprite_step st = step_of(r);
    // While the shared flag is 0 the alpha stays at its current value, but update below still
    // runs.
    if (shared::ram::shared_screen_flag(rdram) != 0) {
        step_panel_fade(st, r);
    }
    update(r, st);
}

// Runs on the opposite condition to step_panel_fade's fade-out among open items: this sprite
// appears for item 4 and fades away for every other item and in state 0.
void tactics_topic_fade_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_topic_fade_step);
    const sprite_step st = step_of(r);
    const mem_ref<uint8_t> a = r.view<sprite_record>(st.sprite).alpha();
    if (team_screen_state(rdram) > 0 && team_screen_item(rdram) == topics_item) {
        // Rises by 16 and settles at 208, not 255. From 0 the twelfth call gives 192 and the
        // thirteenth 208; 191 goes to 207 and then 208. Testing at 192 keeps the sum inside the
        // byte, and a value above 208 is brought down to it.
        a = static_cast<uint8_t>(a >= 192 ? 208 : a + 16);
    } else {
        fade_out(a);
    }
    update(r, st);
}

// The team objects: flag bit 0x4000 cleared in the opponent view and set outside it for the own
// object, the other way round for the opponent's; both placed at their sprite.

template <const routine_id& Id, uint32_t Object, bool ClearedInOpponentView>
void team_object_place(uint8_t* rdram, recomp_context* ctx) {
    // Object is an index into ram::team_objects: the table at the end passes 0 for the own object
    // and 1 for the opponent's.
    const routine r(rdram, ctx, Id);
    const sprite_record sprite = r.arg<sprite_record>();
    const uint32_t object = r.at(ram::team_objects, Object);
    // Comparing two booleans lets one body serve both teams. In state_opponent the own object
    // (true) has its flag cleared and the opponent's (false) has it set; in any other state the
    // results swap.
    const bool cleared = (team_screen_state(rdram) == state_opponent) == ClearedInOpponentView;
    r.call(cleared ? engine::fn::clear_object_flag_4000 : engine::fn::set_object_flag_4000, object);
    // The position is read from the sprite record on each call, so the object lands wherever the
    // sprite is at that moment.
    r.call(engine::fn::set_object_screen_position, object, sprite.x().get(), sprite.y().get());
    r.ret(0);
}

// Raises the object's level and scale on every step, whether or not its flag bit is up.
template <const routine_id& Id, uint32_t Object, uint32_t ShowFlag>
void team_object_grow_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_step st = step_of(r);
    const uint32_t object = r.at(ram::team_objects, Object);
    r.call(shared::fn::raise_level_94, object);
    r.call(shared::fn::grow_object_scale_xy, object);
    // The object flag is cleared only in a step that finds ShowFlag raised; this routine never
    // sets it again, which is left to team_object_place.
    if (flag_a(r, ShowFlag)) {
        r.call(engine::fn::clear_object_flag_4000, object);
    }
    update(r, st);
}

// Stores the side whose data the plates should show: the opponent's side in state_opponent, the
// screen's own side in every other state.
void set_plate_display_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_plate_display_side);
    plate_display_side(rdram) =
        static_cast<uint8_t>(team_screen_state(rdram) == state_opponent ? ram::opponent_side(rdram).get() : screen_side(r));
    r.ret(0);
}

// Turns a change of state into a flag: bit 0x10000 is raised once on entering state_opponent and
// once on leaving it. Changes between two other states are remembered but raise nothing.
void tactics_state4_watch_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_state4_watch_step);
    const sprite_step st = step_of(r);
    const uint8_t state = team_screen_state(rdram);
    const uint8_t seen = ram::watched_state(rdram);
    // Both halves are needed: the first catches entry into the opponent view, the second the way
    // out, when the current state no longer shows it.
    if (state != seen && (state == state_opponent || seen == state_opponent)) {
        r.call(frontend::fn::set_fe_flag_b, flag_b_opponent_view);
    }
    // Must come after the comparison and run on every step; otherwise the same change would be
    // missed or reported again on the next one.
    ram::watched_state(rdram) = state;
    update(r, st);
}

void hide_in_state4_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hide_in_state4_step);
    const sprite_step st = step_of(r);
    // Evaluated on every step, so the sprite comes back by itself as soon as the opponent view is
    // left.
    show_if(r, st.sprite, team_screen_state(rdram) != state_opponent);
    update(r, st);
}

// The row cursor of items 1-3: on the own row, or on the first row of item 3's line (shaped by
// the line's size); a line of no or more than six players keeps it where it is.
void row_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::row_cursor_step);
    // Visibility is decided first, from the state alone; the row and position follow from the
    // item.
    const sprite_step st = step_of(r);
    const uint8_t state = team_screen_state(rdram);
    if (state == state_menu) {
        r.call(engine::fn::hide_sprite, st.sprite);
    } else if (state == state_back_row) {
        r.call(engine::fn::hide_sprite, st.sprite);
        r.call(frontend::fn::set_fe_sprite_position, st.sprite, int16_t{0}, int16_t{-256});
    } else {
        r.call(engine::fn::show_sprite, st.sprite);
    }
    // Items 1 and 2 use this row as it stands; item 3 replaces it with the first row of the chosen
    // line.
    uint32_t row = ram::row_cursor(rdram);
    if (team_screen_item(rdram) == 3) {
        const int8_t line = static_cast<int8_t>(sprite_line_code(r));
        const int32_t n = own_line_size(r, line);
        // The size doubles as a table index below, so it has to lie between 1 and 6. Returning
        // here skips the shape, the position and update alike.
        if (n < 1 || n > 6) {
            return;
        }
        // One word per line size, starting at size 1: a line of four players reads the word at
        // offset 12.
        r.call(engine::fn::set_sprite_word30, st.sprite, data_word(r, ram::row_cursor_shapes + 4 * uint32_t(n - 1)));
        row = line == 1 ? 1 : line == 2 ? uint32_t(own_line_size(r, 1) + 1) : line == 3 ? uint32_t(own_line_size(r, 1) + own_line_size(r, 2) + 1) : 0;
    }
    // The y table holds 16-bit values, so row 5 is read at byte offset 10.
    r.call(frontend::fn::set_fe_sprite_position, st.sprite, row_cursor_x, data_half(r, ram::row_y + 2 * row));
    update(r, st);
}

// Switches the title between two script pairs, one for state_back_row and one for state_entry and
// state_opponent, each indexed by the screen's side.
void side_title_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_title_step);
    const sprite_step st = step_of(r);
    const uint8_t state = team_screen_state(rdram);
    const uint32_t side = screen_side(r);
    if (state == state_back_row) {
        // The latch makes the script start once per stay in state_back_row; starting it on every
        // step would keep sending it back to its beginning.
        if (ram::title_script_started(rdram) == 0) {
            ram::title_script_started(rdram) = 1;
            r.call(frontend::fn::start_sprite_script, st.sprite, s32::ram::state_2_scripts[side]);
        }
    } else if (state == state_entry || state == state_opponent) {
        r.call(frontend::fn::start_sprite_script, st.sprite, s32::ram::state_3_scripts[side]);
        ram::title_script_started(rdram) = 0;
    }
    update(r, st);
}

void opp_row_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::opp_row_cursor_step);
    const sprite_step st = step_of(r);
    // This step hides the cursor while the busy bit is set but does not show it again when the bit
    // clears. The position is still kept up to date while it is hidden.
    if ((ram::marking_busy(rdram) & marking_busy_opponent_view) != 0) {
        r.call(engine::fn::hide_sprite, st.sprite);
    }
    r.call(frontend::fn::set_fe_sprite_position, st.sprite, int16_t{396},
           data_half(r, ram::opponent_row_y + 2 * uint32_t{ram::opponent_row_cursor(rdram)}));
    update(r, st);
}

// Two ids share this body; both leave the decision whether to release to the shared routine, which
// checks its own flag.
template <const routine_id& Id>
void release_blocks_shared_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_step st = step_of(r);
    r.call(shared::fn::release_sprite_blocks_if_flag, st.sprite);
    update(r, st);
}

// The main menu's items and labels, redrawn in the frames where the cursor moved.
bool menu_cursor_moved(const routine& r) { return ram::main_cursor_changed(r.rdram()) == 1; }

void menu_item_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::menu_item_init);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    // The motion's parameter is the item's index, which lets one routine serve all menu items.
    const uint32_t i = motion.parameter();
    // Pictures are 32-bit words and images single bytes, hence the different strides: index 3
    // reads offset 12 in the first table and offset 3 in the second.
    r.call(engine::fn::set_sprite_word30, sprite, data_word(r, ram::menu_item_pictures + 4 * i));
    r.call(engine::fn::set_sprite_image, sprite, 40, uint32_t{data_byte(r, ram::menu_item_images + i)});
    start_menu_label_script(r, sprite, motion);
    r.ret(0);
}

void menu_item_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::menu_item_step);
    const sprite_step st = step_of(r);
    // The label script is started again only on a cursor move; on every other frame it runs on
    // undisturbed.
    if (menu_cursor_moved(r)) {
        start_menu_label_script(r, st.sprite, st.motion);
    }
    update(r, st);
}

void menu_label_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::menu_label_init);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    set_menu_plate_palette(r, sprite, motion);
    // The y value comes from an unsigned byte, so a label can sit between 0 and 255 and never at a
    // negative height.
    r.call(frontend::fn::set_fe_sprite_position, sprite, int16_t{383}, int16_t{data_byte(r, ram::menu_item_y + motion.parameter())});
    r.ret(0);
}

void menu_label_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::menu_label_step);
    const sprite_step st = step_of(r);
    // The palette depends on the cursor, so it is set once at init and then again only when the
    // cursor has moved. The alpha step below runs regardless.
    if (menu_cursor_moved(r)) {
        set_menu_plate_palette(r, st.sprite, st.motion);
    }
    r.call(shared::fn::step_sprite_alpha_by_flag, st.sprite);
    update(r, st);
}

void release_input_locks_item5(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_input_locks_item5);
    // The counterpart of reset_a_handler, which sets both bytes to 1 when item 5 is left for the
    // main menu. For any other item the locks keep their values.
    if (team_screen_item(rdram) == resets_item) {
        const mem_span<uint8_t> locks = r.span<uint8_t>(frontend::ram::input_lock_bytes, 2);
        locks[0] = 0;
        locks[1] = 0;
    }
    r.ret(0);
}

// Despite its name the step also shows the sprite: outside items 3, 4 and 5 it is visible whenever
// marking_view is not 0.
template <const routine_id& Id>
void own_view_hide_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_step st = step_of(r);
    const uint8_t item = team_screen_item(rdram);
    // For these three items visibility is left untouched, so whatever was last set stays in force.
    if (item != 3 && item != topics_item && item != resets_item) {
        show_if(r, st.sprite, ram::marking_view(rdram) != 0);
    }
    update(r, st);
}

// The panel of the view switch: it slides out into the opponent view and back, then waits four
// frames through the kernel's timed step before stepping on.
void view_slide_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::view_slide_step);
    // The task handle is needed for the wait below, so the raw arguments are read here in addition
    // to step_of.
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    const sprite_step st = step_of(r);
    const uint8_t state = team_screen_state(rdram);
    const uint8_t seen = ram::slide_panel_state(rdram);
    const bool to_rows = state == state_back_row || state == state_entry;
    // Entering the opponent view counts from any state, leaving it only towards state_back_row or
    // state_entry. Going from the opponent view to any other state starts no slide, though the new
    // state is still recorded.
    if (state != seen && (state == state_opponent || (seen == state_opponent && to_rows))) {
        // When the state is state_opponent, to_rows is false, so this one boolean is enough to
        // pick the direction.
        r.call(frontend::fn::start_sprite_motion_script, sprite, to_rows ? ram::slide_to_rows_script : ram::slide_to_opponent_script, 0);
        r.call(frontend::fn::start_sprite_task_wait, task, 0, view_slide_kernel_step);
        // Names the step that follows the timed wait; without it the chain to view_slide_return
        // would not start.
        r.call(frontend::fn::set_saved_step, fn::view_slide_wait);
    }
    // Recorded after the comparison, so one change of state starts one slide.
    ram::slide_panel_state(rdram) = state;
    update(r, st);
}

void view_slide_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::view_slide_wait);
    r.call(frontend::fn::wait_frames_then, fn::view_slide_return, view_slide_frames);
}

// Closes the loop: the next step is view_slide_step again, ready to notice another change of
// state.
void view_slide_return(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::view_slide_return);
    r.call(frontend::fn::set_next_step, fn::view_slide_step);
}

void panel_place_366(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_place_366);
    const uint32_t sprite = r.arg<uint32_t>();
    r.call(frontend::fn::set_fe_sprite_position, sprite, int16_t{366}, int16_t{156});
    r.ret(0);
}

// The panel that follows the back row: in at 176 while a row is chosen, out at 0 on the back row.
void panel_shift_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_shift_step);
    const sprite_step st = step_of(r);
    const uint8_t item = team_screen_item(rdram);
    // This flag takes precedence: when the view switch flag is up in the same step, its branch is
    // not looked at.
    if (flag_a(r, flag_a_back_row)) {
        // Which cursor counts depends on the item: the row cursor for items 1 and 2, the line
        // cursor for item 3. Any other item is treated as being on the back row and so gives x 0.
        const bool back = item == 1 || item == 2 ? ram::row_cursor(rdram) == back_row : item == 3 ? ram::line_cursor(rdram) == line_back_row : true;
        // The start position is written before the script is started, so that the motion begins
        // from the chosen x.
        r.call(frontend::s17::fn::set_motion_start, st.motion.addr(), int16_t(back ? 0 : 176), int16_t{0});
        r.call(frontend::fn::start_sprite_motion_script, st.sprite, s32::ram::panel_slide_script, 0);
    } else if (flag_a(r, flag_a_view_switch) && ram::row_cursor(rdram) == back_row) {
        r.call(frontend::fn::start_sprite_motion_script, st.sprite,
               ram::marking_view(rdram) == 0 ? ram::own_view_panel_script : ram::opponent_view_panel_script, 0);
    }
    update(r, st);
}

// Item 4: the topics and their pages.

void topic_sprite_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::topic_sprite_step);
    const sprite_step st = step_of(r);
    // The flag is raised by topics_a_handler and topics_b_handler whenever item 4 moves between
    // list and page, so creation and removal happen once per switch.
    if (flag_a(r, flag_a_topic)) {
        if (team_screen_state(rdram) == state_entry) {
            r.call(frontend::fn::create_sprite_task, data_word(r, ram::topic_sprites + 4 * uint32_t{ram::topic_cursor(rdram)}));
        } else {
            // Any state but state_entry means the page was left, so the sprites created for it are
            // removed with their parent task's children.
            r.call(frontend::fn::kill_current_task_children);
        }
    }
    update(r, st);
}

void page_image_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::page_image_step);
    const sprite_step st = step_of(r);
    const uint32_t element = element_chain(r, st.motion);
    // The topic flag ends this page image. The element chain is freed before the task ends, and
    // the return skips update because there is no further step to prepare.
    if (flag_a(r, flag_a_topic)) {
        r.call(frontend::fn::free_block_chain, element);
        r.call(frontend::fn::end_current_task);
        return;
    }
    // Two lookups: the topic selects a list of pages, the page selects an image in it. For topic 2
    // and page 1 the list address is read at offset 8 and the image at offset 4 of that list. The
    // page number has to lie within the chosen topic's list.
    const uint32_t list = data_word(r, ram::topic_page_images(rdram) + 4 * uint32_t{ram::topic_cursor(rdram)});
    const uint32_t image = data_word(r, list + 4 * uint32_t{ram::topic_page(rdram)});
    // The element is set up again on every step, so a changed page number shows on the next one.
    r.call(scene3d::fn::init_element_with_image, element, 176, 58, 9, image);
    update(r, st);
}

void page_panel_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::page_panel_step);
    const sprite_step st = step_of(r);
    if (flag_a(r, flag_a_topic)) {
        const uint8_t state = team_screen_state(rdram);
        // Picture and motion change together, and only in a step that sees the topic flag; between
        // switches the panel keeps both.
        if (state == state_list) {
            r.call(engine::fn::set_sprite_word30, st.sprite, ram::page_panel_list_picture);
            r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::page_panel_list_script, 0);
        } else if (state == state_entry) {
            // The page panel bit is masked off before the test below, so the script started here
            // is not overridden by a place from the table.
            r.call(frontend::fn::mask_fe_flag_b, ~flag_b_page_panel);
            r.call(engine::fn::set_sprite_word30, st.sprite, s32::ram::info_cursor_page_picture);
            r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::page_panel_page_script, 0);
        }
    }
    if (r.call<uint32_t>(frontend::fn::test_fe_flag_b, flag_b_page_panel) != 0) {
        // Each topic has a pair of 16-bit values, x then y: topic 3 reads x at offset 12 and y at
        // offset 14.
        const uint32_t at = ram::topic_panel_places + 4 * uint32_t{ram::topic_cursor(rdram)};
        r.call(frontend::fn::set_fe_sprite_position, st.sprite, data_half(r, at), data_half(r, at + 2));
    }
    update(r, st);
}

void topic_icon_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::topic_icon_step);
    const sprite_step st = step_of(r);
    // The image is chosen anew from the topic cursor on every step, so it follows the cursor
    // without any change flag.
    r.call(engine::fn::set_sprite_by_id, st.sprite, uint32_t{data_byte(r, ram::topic_images + ram::topic_cursor(rdram))});
    fade_in(st.sprite, r);
    update(r, st);
}

void topic_child_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::topic_child_init);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    r.call(frontend::fn::create_child_sprite_ordered, sprite, motion, ram::topic_child_script);
    r.ret(0);
}

template <const routine_id& Id>
void list_level_show_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_step st = step_of(r);
    // Tests the state on every step, unlike list_flag_step, which acts when the topic flag reports
    // a switch.
    show_if(r, st.sprite, team_screen_state(rdram) == state_list);
    update(r, st);
}

// The list's sprites that change only in the frame in which item 4 switches between list and
// page, and the element chains released while their flag is set.
void release_if_flag(const routine& r, uint32_t sprite, uint32_t flag) { release_blocks_if(r, sprite, ram::release_flags, flag); }

// Indices into ram::release_flags. The same constants are used for the set and clear routines in
// the table below, so a step and its pair of setters have to agree on the index.
constexpr uint32_t release_c = 0, release_d = 1, release_e = 2;

// ShownInList selects between two opposite uses: sprites that appear with the list and sprites
// that give way to it.
template <const routine_id& Id, bool ShownInList>
void list_flag_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_step st = step_of(r);
    show_on_list_switch(r, st.sprite, flag_a_topic, ShownInList);
    update(r, st);
}

void list_release_a_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::list_release_a_step);
    const sprite_step st = step_of(r);
    show_on_list_switch(r, st.sprite, flag_a_topic, true);
    // Released under index 2, a flag separate from the one that shows or hides the sprite.
    release_if_flag(r, st.sprite, release_e);
    update(r, st);
}

void release_blocks_c_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_blocks_c_step);
    const sprite_step st = step_of(r);
    // The index that counts here is release_d, not the letter in the routine's name.
    release_if_flag(r, st.sprite, release_d);
    update(r, st);
}

void list_flag_image_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::list_flag_image_step);
    const sprite_step st = step_of(r);
    // The image changes only when the topic flag is up; in the frames between, the last one stays.
    if (flag_a(r, flag_a_topic)) {
        if (team_screen_state(rdram) == state_list) {
            r.call(engine::fn::set_sprite_by_group_entry, st.sprite, 18, 149);
        } else {
            r.call(engine::fn::set_sprite_by_id, st.sprite, 49);
        }
    }
    update(r, st);
}

// Item 5: the reset choices' icons, the choice cursor, the wording and the confirmation.

void choice_icon_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_icon_init);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    // The motion's parameter tells the choices apart, so one init routine serves every icon.
    set_choice_icon(r, sprite, motion.parameter(), 30);
    r.ret(0);
}

void reset_choice_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_choice_cursor_step);
    const sprite_step st = step_of(r);
    // Reads the choice that reset_choice_handler moves, so the cursor follows it on the next step.
    colour_choice_cursor(r, st.sprite, reset_choice(rdram), 3, ram::reset_choice_y);
    update(r, st);
}

void list_elements_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::list_elements_step);
    const sprite_step st = step_of(r);
    // Passes three alternative wordings; the shared helper from screen s32 picks between them.
    s32::show_state_wording(r, st, ram::reset_entry_confirm, ram::reset_entry_plain, ram::reset_entry_after_match);
    release_if_flag(r, st.sprite, release_c);
    update(r, st);
}

void confirm_show_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::confirm_show_step);
    const sprite_step st = step_of(r);
    show_if(r, st.sprite, team_screen_state(rdram) == state_entry);
    // 0 is the answer that carries out the reset in reset_a_handler, and 1 is the one it starts
    // on.
    const uint8_t cursor = confirm_cursor(rdram);
    // Passing the last drawn value along lets the helper redraw on a change alone. Cursor 0
    // selects 34, anything else 35.
    s32::redraw_on_change(r, st.sprite, cursor, ram::shown_confirmation, cursor != 0 ? 35u : 34u);
    update(r, st);
}

} // namespace

// Gives the caller every routine of this group together with its section. A routine missing from
// the table has no link from its id to its body.
routine_table team_tactics_sprite_routines() {
    // Template routines name their instantiation in full, and the id is repeated as template
    // argument, so both must be changed together. The array is static and therefore outlives the
    // call.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(tactics_any_item_open, condition<fn::tactics_any_item_open, any_item_open>),
        US_TEMPLATE_ROUTINE(tactics_any_item_open_1, condition<fn::tactics_any_item_open_1, any_item_open>),
        US_TEMPLATE_ROUTINE(tactics_item1_active, condition<fn::tactics_item1_active, item1_active>),
        US_TEMPLATE_ROUTINE(tactics_on_main_menu, condition<fn::tactics_on_main_menu, on_main_menu>),
        US_TEMPLATE_ROUTINE(tactics_item2or3_active, condition<fn::tactics_item2or3_active, item2or3_active>),
        US_TEMPLATE_ROUTINE(tactics_item2_active, condition<fn::tactics_item2_active, item2_active>),
        US_TEMPLATE_ROUTINE(tactics_item3_active, condition<fn::tactics_item3_active, item3_active>),
        US_TEMPLATE_ROUTINE(tactics_item_is_1, condition<fn::tactics_item_is_1, item_is_1>),
        US_TEMPLATE_ROUTINE(tactics_item_not_1, condition<fn::tactics_item_not_1, item_not_1>),
        US_TEMPLATE_ROUTINE(tactics_item_not_3, condition<fn::tactics_item_not_3, item_not_3>),
        US_TEMPLATE_ROUTINE(tactics_side_script_a, side_script<fn::tactics_side_script_a, ram::side_scripts_a>),
        US_TEMPLATE_ROUTINE(tactics_side_script_b, side_script<fn::tactics_side_script_b, ram::side_scripts_b>),
        US_TEMPLATE_ROUTINE(tactics_side_script_c, side_script<fn::tactics_side_script_c, frontend::shared::ram::side_scripts_a>),
        US_TEMPLATE_ROUTINE(tactics_side_script_d, side_script<fn::tactics_side_script_d, ram::side_scripts_d>),
        US_TEMPLATE_ROUTINE(tactics_side_script_e, side_script<fn::tactics_side_script_e, ram::side_scripts_e>),
        US_ROUTINE(tactics_side_script_f),
        US_ROUTINE(tactics_side_colour),
        US_ROUTINE(tactics_panel_fade_step),
        US_ROUTINE(tactics_panel_fade_gated_step),
        US_ROUTINE(tactics_topic_fade_step),
        US_TEMPLATE_ROUTINE(own_team_object_place, team_object_place<fn::own_team_object_place, 0, true>),
        US_TEMPLATE_ROUTINE(opp_team_object_place, team_object_place<fn::opp_team_object_place, 1, false>),
        US_TEMPLATE_ROUTINE(own_team_object_grow_step, team_object_grow_step<fn::own_team_object_grow_step, 0, flag_a_own_object>),
        US_TEMPLATE_ROUTINE(opp_team_object_grow_step, team_object_grow_step<fn::opp_team_object_grow_step, 1, flag_a_opp_object>),
        US_ROUTINE(set_plate_display_side),
        US_ROUTINE(tactics_state4_watch_step),
        US_ROUTINE(hide_in_state4_step),
        US_ROUTINE(row_cursor_step),
        US_ROUTINE(side_title_step),
        US_ROUTINE(opp_row_cursor_step),
        US_TEMPLATE_ROUTINE(release_blocks_shared_step, release_blocks_shared_step<fn::release_blocks_shared_step>),
        US_TEMPLATE_ROUTINE(release_blocks_shared_step_1, release_blocks_shared_step<fn::release_blocks_shared_step_1>),
        US_ROUTINE(menu_item_init),
        US_ROUTINE(menu_item_step),
        US_ROUTINE(menu_label_init),
        US_ROUTINE(menu_label_step),
        US_ROUTINE(release_input_locks_item5),
        US_TEMPLATE_ROUTINE(own_view_hide_step, own_view_hide_step<fn::own_view_hide_step>),
        US_TEMPLATE_ROUTINE(own_view_hide_step_1, own_view_hide_step<fn::own_view_hide_step_1>),
        US_ROUTINE(view_slide_step),
        US_ROUTINE(view_slide_wait),
        US_ROUTINE(view_slide_return),
        US_ROUTINE(panel_place_366),
        US_ROUTINE(panel_shift_step),
        US_ROUTINE(topic_sprite_step),
        US_ROUTINE(page_image_step),
        US_ROUTINE(page_panel_step),
        US_ROUTINE(topic_icon_step),
        US_ROUTINE(topic_child_init),
        US_TEMPLATE_ROUTINE(list_level_show_step, list_level_show_step<fn::list_level_show_step>),
        US_TEMPLATE_ROUTINE(list_level_show_step_1, list_level_show_step<fn::list_level_show_step_1>),
        US_TEMPLATE_ROUTINE(list_flag_show_step, list_flag_step<fn::list_flag_show_step, true>),
        US_TEMPLATE_ROUTINE(list_flag_hide_step, list_flag_step<fn::list_flag_hide_step, false>),
        US_TEMPLATE_ROUTINE(list_flag_hide_step_1, list_flag_step<fn::list_flag_hide_step_1, false>),
        US_ROUTINE(list_flag_image_step),
        US_ROUTINE(list_release_a_step),
        US_ROUTINE(release_blocks_c_step),
        US_TEMPLATE_ROUTINE(set_release_flag_c, set_block_release_flag<fn::set_release_flag_c, ram::release_flags, release_c, 1>),
        US_TEMPLATE_ROUTINE(clear_release_flag_c, set_block_release_flag<fn::clear_release_flag_c, ram::release_flags, release_c, 0>),
        US_TEMPLATE_ROUTINE(set_release_flag_d, set_block_release_flag<fn::set_release_flag_d, ram::release_flags, release_d, 1>),
        US_TEMPLATE_ROUTINE(clear_release_flag_d, set_block_release_flag<fn::clear_release_flag_d, ram::release_flags, release_d, 0>),
        US_TEMPLATE_ROUTINE(set_release_flag_e, set_block_release_flag<fn::set_release_flag_e, ram::release_flags, release_e, 1>),
        US_TEMPLATE_ROUTINE(clear_release_flag_e, set_block_release_flag<fn::clear_release_flag_e, ram::release_flags, release_e, 0>),
        US_ROUTINE(choice_icon_init),
        US_ROUTINE(reset_choice_cursor_step),
        US_ROUTINE(list_elements_step),
        US_ROUTINE(confirm_show_step),
    };
    return {section, table};
}

} // namespace us::screens::s33
