// The formation editor's work state: its set-up values, the work copy of the side's 17
// formations, the edit arrays of the shown formation loaded from and stored into that copy, the
// write-back into the team on leaving, the stick moves of one slot or of one line, and the frame
// step that runs them and one menu handler a frame.
#include "us_screens/routines.hpp"

#include <algorithm>

#include "../screen_input.hpp"
#include "formation_editor.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s32 {
namespace {

// Stick readings from -10 to 10 count as no movement. What lies beyond is measured from the edge
// of that zone, so motion starts from zero instead of jumping by ten.
constexpr int32_t stick_dead_zone = 10;
// The x limit bounds slot_x (the entry's along value) and the y limit bounds slot_y (its across
// value). Both apply on either side of zero, so x runs from -60 to 60 and y from -300 to 300.
constexpr int32_t x_limit = 60;
constexpr int32_t y_limit = 300;
constexpr uint32_t team_bytes_offset = 0xE0F;
constexpr uint8_t editor_layer_effects = 3;
constexpr uint32_t team_object_hidden = 0x4000;
constexpr uint32_t team_object_flag_80 = 0x80;
constexpr float team_object_start_scale = 0.001f;
constexpr uint32_t team_object_alpha = 0x94;

// The side is read afresh on each call. Casting it to unsigned turns a negative side into a huge
// index, so the one range check covers both ends before the record is looked up.
team_record edited_team(const routine& r) {
    const int32_t side = frontend::ram::current_side(r.rdram());
    r.require_index(static_cast<uint32_t>(side), sides, "current side");
    return r.at(us::ram::team_records, static_cast<uint32_t>(side));
}

// Copies upward one byte at a time, so a destination starting inside the source range would read
// bytes already overwritten. The two callers use it in opposite directions between the team record
// and the work copy, with the same length, work_bytes.
void copy_bytes(const routine& r, uint32_t from, uint32_t to, uint32_t n) {
    const mem_span<uint8_t> src = r.span<uint8_t>(from, n);
    const mem_span<uint8_t> dst = r.span<uint8_t>(to, n);
    for (uint32_t i = 0; i < n; i++) {
        dst[i] = src[i].get();
    }
}

// Must run before copy_team_formations_to_work and load_formation_slots in the set-up: it checks
// the team's formation index and sets shown_formation, which the load takes as its argument. It
// leaves the work copy and the edit arrays untouched.
void init_formation_work_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_formation_work_state);
    frontend::shared::ram::shared_screen_flag(rdram) = 0;
    frontend::shared::ram::screen_layer_flags(rdram) = editor_layer_effects;
    frontend::shared::ram::sprite_fade_in_flag(rdram) = 1;
    ram::team_screen_list_open(rdram) = 0;
    for (uint32_t i = 0; i < ram::change_bytes.count; i++) {
        r.at(ram::change_bytes, i) = 0;
    }
    ram::team_screen_cursor(rdram) = 0;
    const team_record team = edited_team(r);
    // The index is checked before use because it becomes the shown and chosen formation and also
    // picks an entry in both list tables below. Formations 0 to 16 pass; 17, which stands for an
    // empty record's preview elsewhere, is not valid as a team's own formation.
    const uint8_t used = team.formation_index();
    if (used >= formation_count) {
        r.fatal("team 0x%08X uses formation %u, past its %u formations\n", team.addr(), used, formation_count);
    }
    ram::shown_formation(rdram) = used;
    ram::chosen_formation(rdram) = used;
    // The editor opens with neither a slot nor a line picked, so both cursors take their marker
    // values rather than 0, which would name a real entry.
    ram::slot_cursor(rdram) = no_slot;
    ram::line_cursor(rdram) = no_line;
    ram::option_index(rdram) = 0;
    ram::option_count(rdram) = 4;
    ram::info_scroll(rdram) = 1;
    ram::info_row(rdram) = 0;
    ram::info_page(rdram) = 0;
    ram::record_scroll(rdram) = 0;
    ram::record_row(rdram) = 0;
    ram::force_first_handler(rdram) = 0;
    ram::record_in_use(rdram) = 0;
    frontend::shared::ram::option_image_value(rdram) = 0;
    r.at(ram::block_release_flags, 0) = 0;
    r.at(ram::block_release_flags, 1) = 0;
    const uint32_t side = static_cast<uint32_t>(frontend::ram::current_side(rdram));
    // One byte per side decides the mirroring. When it is not zero, move_slot_by_stick negates
    // both stick offsets, so a slot follows the stick on a pitch shown the other way round.
    ram::pitch_mirror(rdram) = r.span<uint8_t>(frontend::shared::ram::side_image_values + side, 1)[0];
    const mem_span<uint8_t> team_bytes = r.span<uint8_t>(team.addr() + team_bytes_offset, 4);
    for (uint32_t k = 0; k < 4; k++) {
        r.at(ram::team_bytes_copy, k) = team_bytes[k].get();
    }
    // The list cursor starts on the formation in use, its row and scroll looked up in two tables
    // by formation index.
    ram::list_row(rdram) = r.at(ram::formation_list_rows, used);
    ram::list_scroll(rdram) = r.at(ram::formation_list_scrolls, used);
    // The saved position is filled here as well, so restore_formation_list_cursor has a valid
    // place to return to even if nothing has been saved since the editor opened.
    ram::saved_list_row(rdram) = ram::list_row(rdram);
    ram::saved_list_scroll(rdram) = ram::list_scroll(rdram);
}

// The work copy's address is itself read from memory. Edits and resets go to this copy, and the
// team record keeps its old formations until store_formations_to_team runs. Calling this again in
// mid-edit would throw the work copy's changes away.
void copy_team_formations_to_work(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_team_formations_to_work);
    const uint32_t copy = ram::formation_work_copy(rdram);
    copy_bytes(r, edited_team(r).addr() + team_record::formations_offset, copy, work_bytes);
}

// The edit arrays take formation f's eleven entries; an empty record's preview (17) shows
// empty entries.
void load_formation_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_formation_slots);
    // Just the low byte of the argument counts, as the formation is passed as a byte in a full
    // register.
    const uint32_t f = r.arg<uint32_t>() & 0xFF;
    // 17 is let through because it selects the empty preview; 18 and above would index past the
    // work copy and stop the program.
    if (f > empty_formation) {
        r.fatal("formation %u lies past the work copy\n", f);
    }
    for (uint32_t i = 0; i < slots; i++) {
        if (f == empty_formation) {
            r.at(ram::slot_x, i) = 0;
            r.at(ram::slot_y, i) = 0;
            r.at(ram::slot_role, i) = 0;
            continue;
        }
        const formation_position e = work_entry(r, f, i);
        // These three fields are all that the edit arrays hold. An entry's role_code is not among
        // them, so changes to it live in the work copy alone and a load or store leaves them as
        // they are.
        r.at(ram::slot_x, i) = e.along().get();
        r.at(ram::slot_y, i) = e.across().get();
        r.at(ram::slot_role, i) = e.role_byte().get();
    }
}

// The reverse of load_formation_slots. The target is whatever shown_formation holds now, so edits
// have to be stored before that index changes; otherwise the arrays of one formation would land in
// the entries of another.
void store_formation_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_formation_slots);
    const uint8_t f = ram::shown_formation(rdram);
    if (f >= formation_count) {
        return; // an empty record's preview belongs to no formation
    }
    for (uint32_t i = 0; i < slots; i++) {
        const formation_position e = work_entry(r, f, i);
        e.along() = r.at(ram::slot_x, i).get();
        e.across() = r.at(ram::slot_y, i).get();
        e.role_byte() = r.at(ram::slot_role, i).get();
    }
}

// Takes the whole work copy back, not just the chosen formation, so edits to the other formations
// are kept too. It does not read the edit arrays: store_formation_slots has to have run first for
// the last moves to be included.
void store_formations_to_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_formations_to_team);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    const team_record team = edited_team(r);
    copy_bytes(r, ram::formation_work_copy(rdram), team.addr() + team_record::formations_offset, work_bytes);
    // The chosen formation is written, not the shown one, so a formation merely looked at in the
    // list does not become the team's.
    team.formation_index() = ram::chosen_formation(rdram);
}

// Takes the dead zone off towards zero: 25 gives 15, -25 gives -15, and 10 or -10 gives 0. Since
// the result is always nearer zero than the input, the cast back to 16 bits cannot overflow.
int16_t stick_offset(int16_t v) {
    if (v > stick_dead_zone) {
        return static_cast<int16_t>(v - stick_dead_zone);
    }
    if (v < -stick_dead_zone) {
        return static_cast<int16_t>(v + stick_dead_zone);
    }
    return 0;
}

// Run once per frame step before the moves, so that every slot moved in that frame uses the same
// pair of offsets. The pad record read is the one at the current side's index.
void read_stick_offsets(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_stick_offsets);
    const uint32_t side = static_cast<uint32_t>(frontend::ram::current_side(rdram));
    r.require_index(side, sides, "current side");
    const pad_record pad = r.view<pad_record>(us::ram::pad_records + pad_record::size * side);
    ram::stick_dx(rdram) = stick_offset(pad.stick_x());
    ram::stick_dy(rdram) = stick_offset(pad.stick_y());
}

// Moves one slot of the edit arrays by the offsets of this frame; the work copy is not changed.
// The goalkeeper's slot 0 is accepted here, and it is move_line_by_stick that leaves it out.
void move_slot_by_stick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_slot_by_stick);
    const uint32_t slot = r.arg<uint32_t>() & 0xFF;
    r.require_index(slot, slots, "slot to move");
    // Integer division drops the remainder towards zero, so small offsets give no step: an x
    // offset of 4 or a y offset of 1 moves nothing. A stick value of 60 becomes offset 50, which
    // is 10 along x or 25 along y per frame.
    int32_t dx = ram::stick_dx(rdram) / 5;
    int32_t dy = ram::stick_dy(rdram) / 2;
    if (ram::pitch_mirror(rdram) != 0) {
        dx = -dx;
        dy = -dy;
    }
    const mem_ref<int16_t> x = r.at(ram::slot_x, slot);
    const mem_ref<int16_t> y = r.at(ram::slot_y, slot);
    // The clamp works on the new position, so x 55 with a step of 10 stops at 60. It also applies
    // with the stick at rest, which pulls a loaded position outside the limits back to the edge.
    // From a position within the limits, the sum cannot wrap in its cast to 16 bits.
    x = static_cast<int16_t>(std::clamp(int32_t{static_cast<int16_t>(x + dx)}, -x_limit, x_limit));
    y = static_cast<int16_t>(std::clamp(int32_t{static_cast<int16_t>(y + dy)}, -y_limit, y_limit));
}

// The formation id of each of the 16 records of the side's save block: its own block when the
// side keeps its save data on its own pak, else block 0. A damaged id past 17 reads as an empty
// record.
void read_pak_formation_ids(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_pak_formation_ids);
    const uint32_t side = static_cast<uint32_t>(frontend::ram::current_side(rdram));
    r.require_index(side, sides, "current side");
    const uint32_t block = r.at(engine::ram::special_team_selectors, side) == 1 ? side : 0;
    // The call gets the address of pak_formation_ids as the place for its results; the loop below
    // then works on that array in place.
    r.call(engine::fn::get_save_formation_bases, block, ram::pak_formation_ids.addr);
    for (uint32_t i = 0; i < ram::pak_formation_ids.count; i++) {
        const mem_ref<uint8_t> id = r.at(ram::pak_formation_ids, i);
        // An id of 200 becomes 17 while 0 to 17 stay as they are. Without this cap, passing a
        // damaged id to load_formation_slots would end in its fatal check.
        id = std::min(id.get(), empty_formation);
    }
}

void load_formation_main_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_formation_main_grid);
    r.call(frontend::fn::load_menu_grid, ram::formation_main_grid, uint32_t{10});
}

// The current side's team object, made small, transparent and without its two flags; a sprite
// step grows it afterwards.
void create_formation_team_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_formation_team_object);
    const uint32_t object = r.call(frontend::fn::create_team_object_current_side, int32_t{0}, int32_t{0});
    // The object's address is kept in memory so that hold_formation_team_object can find it again.
    ram::team_object_word(rdram) = object;
    const scene_object o = r.view<scene_object>(object);
    // One mask clears both flags and keeps all the other bits as create_team_object_current_side
    // left them.
    o.flags() &= ~(team_object_hidden | team_object_flag_80);
    o.scale_x() = team_object_start_scale;
    o.scale_y() = team_object_start_scale;
    r.span<uint16_t>(object + team_object_alpha, 1)[0] = 0;
}

// Reads back the address stored by create_formation_team_object, which must have run before this.
void hold_formation_team_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hold_formation_team_object);
    r.call(engine::fn::add_to_slot_table, ram::team_object_word(rdram).get());
}

// Every slot but the goalkeeper's whose line (in the work copy) is the line cursor's.
void move_line_by_stick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_line_by_stick);
    // The line cursor is a position in a menu, not a line value, so the table turns it into the
    // value found in the role bytes.
    const uint8_t line = r.at(ram::line_of_cursor, ram::line_cursor(rdram));
    const uint8_t f = ram::shown_formation(rdram);
    // Starts at 1 to leave out the goalkeeper in slot 0.
    for (uint32_t i = 1; i < slots; i++) {
        // An empty record's preview has no entries in the work copy, so its slots count as role 0
        // instead of reading past the copy.
        const uint32_t role = f < formation_count ? work_entry(r, f, i).role_byte().get() : 0u;
        // Just the line bits are compared, so two slots that differ in their mark bit still move
        // together. The move itself goes through move_slot_by_stick, which gives each slot the
        // same step and its own clamp; a slot at the edge stops while the others go on, and the
        // line's shape can change.
        if ((role & line_mask) == line) {
            r.call(fn::move_slot_by_stick, i);
        }
    }
}

// The change bytes: the cursor moved this frame, the cursor of the last frame, and the two
// one-frame display triggers.
constexpr uint32_t cursor_moved = 0;
constexpr uint32_t last_cursor = 1;
// The two triggers are neighbours: byte 5 is set by formation_toggle_b_handler and byte 6 by
// formation_toggle_a_handler.
constexpr uint32_t first_trigger = 5;
constexpr uint8_t slot_item = 2;
constexpr uint8_t line_item = 3;
constexpr uint16_t entry_effect_running = 0x1;

// Both menu levels have to match: the first says that something is being edited, the second which
// item it is. With one item open at a time, a frame moves either a slot or a line, not both.
bool editing_item(const routine& r, uint8_t item) {
    return frontend::ram::menu_level_1(r.rdram()) == editing && frontend::ram::menu_level2(r.rdram()) == item;
}

// The order matters: the change bytes are brought up to date, then the stick moves are made, then
// at most one menu handler runs. A handler therefore sees the positions already moved in this
// frame, and what it changes in the change bytes is dealt with in the next one.
void formation_editor_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_editor_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    // Compared before the handler runs, so a cursor moved by a handler in one frame is reported as
    // moved in the next frame and as still in the one after.
    const uint8_t cursor = ram::team_screen_cursor(rdram);
    r.at(ram::change_bytes, cursor_moved) = r.at(ram::change_bytes, last_cursor) != cursor ? 1 : 0;
    r.at(ram::change_bytes, last_cursor) = cursor;
    // Triggers are cleared before the handlers run. One set by a toggle handler in this frame thus
    // stays 1 until the next frame step, long enough to be seen once; clearing at the end would
    // wipe it at once.
    for (uint32_t i = first_trigger; i < first_trigger + 2; i++) {
        if (r.at(ram::change_bytes, i) == 1) {
            r.at(ram::change_bytes, i) = 0;
        }
    }
    r.call(fn::read_stick_offsets);
    if (editing_item(r, slot_item)) {
        r.call(fn::move_slot_by_stick, uint32_t{ram::slot_cursor(rdram)});
    }
    if (editing_item(r, line_item)) {
        r.call(fn::move_line_by_stick);
    }
    // Runs entry 0 of the handler table whatever buttons are down, and returns so that no second
    // handler runs in the same frame. The flag is cleared after the call, so the handler still
    // finds it at 1, and setting it again from inside that handler has no effect.
    if (ram::force_first_handler(rdram) == 1) {
        r.call(fn_addr{r.at(ram::formation_handler_table, 0).get()}, task, object);
        ram::force_first_handler(rdram) = 0;
        return;
    }
    dispatch_menu_input(r, task, object, ram::formation_handler_table, menu_buttons(r));
}

// Stays the current step while the entry effect's bit is set in the status word, then hands over
// to the frame step. No input is handled until then.
void formation_editor_wait_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_editor_wait_entry);
    if ((frontend::ram::fe_status(rdram) & entry_effect_running) == 0) {
        r.call(frontend::fn::set_next_step, fn::formation_editor_frame_step);
    }
}

// The defaults: every formation from the front end's formation defaults, then the reference
// formation R of the screen's team index from that team's own defaults.
uint32_t reference_formation(const routine& r) { return r.call<uint8_t>(frontend::shared::fn::get_current_team_formation); }
int8_t defaults_team(const routine& r) { return static_cast<int8_t>(frontend::shared::ram::formation_screen_team(r.rdram()).get()); }

// Changes the two formation indices alone. The edit arrays still hold the former formation until
// load_formation_slots is called, as defaults_a_handler does after each reset.
void reset_to_reference_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_to_reference_formation);
    const uint8_t f = static_cast<uint8_t>(reference_formation(r));
    ram::shown_formation(rdram) = f;
    ram::chosen_formation(rdram) = f;
}

void reset_formation_positions(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_formation_positions);
    for (uint32_t k = 0; k < entries; k++) {
        // k counts through all formations' entries in one run: with eleven slots, k 25 is
        // formation 2, slot 3.
        const formation_position e = work_entry(r, k / slots, k % slots);
        e.along() = r.call<int16_t>(frontend::shared::fn::get_formation_entry_x, int16_t(k));
        e.across() = r.call<int16_t>(frontend::shared::fn::get_formation_entry_y, int16_t(k));
    }
    // This second pass has to come last. The loop above has already given the reference formation
    // the general defaults, and the team's own values must replace them.
    const uint32_t f = reference_formation(r);
    for (uint32_t i = 0; i < slots; i++) {
        const formation_position e = work_entry(r, f, i);
        e.along() = r.call<int16_t>(frontend::shared::fn::get_team_slot_x, defaults_team(r), int8_t(i));
        e.across() = r.call<int16_t>(frontend::shared::fn::get_team_slot_y, defaults_team(r), int8_t(i));
    }
}

// Only the mark bit (bit 7) of each role byte; the line and the other bits stay.
void reset_formation_marks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_formation_marks);
    constexpr uint8_t mark = 0x80;
    // Joins the old byte without bit 7 and the source's bit 7: role 0x23 with source 0x85 gives
    // 0xA3, and 0xA3 with source 0x05 gives 0x23.
    const auto set_mark = [](const formation_position& e, uint8_t source) {
        e.role_byte() = static_cast<uint8_t>((e.role_byte() & ~mark) | (source & mark));
    };
    for (uint32_t k = 0; k < entries; k++) {
        set_mark(work_entry(r, k / slots, k % slots), r.call<uint8_t>(frontend::shared::fn::get_formation_entry_byte4, int16_t(k)));
    }
    const uint32_t f = reference_formation(r);
    for (uint32_t i = 0; i < slots; i++) {
        set_mark(work_entry(r, f, i), r.call<uint8_t>(frontend::shared::fn::get_team_slot_byte4, defaults_team(r), int8_t(i)));
    }
}

// Resets role_code in the work copy, in the same two passes as the positions: general defaults
// first, then the team's own for the reference formation. The edit arrays do not hold this field,
// so a later store cannot undo it.
void reset_formation_options(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_formation_options);
    for (uint32_t k = 0; k < entries; k++) {
        work_entry(r, k / slots, k % slots).role_code() =
            static_cast<int8_t>(r.call<uint8_t>(frontend::shared::fn::get_formation_default_option_byte, int16_t(k)));
    }
    const uint32_t f = reference_formation(r);
    for (uint32_t i = 0; i < slots; i++) {
        work_entry(r, f, i).role_code() =
            static_cast<int8_t>(r.call<uint8_t>(frontend::shared::fn::get_team_slot_byte5, defaults_team(r), int8_t(i)));
    }
}

// Runs the four single resets in turn. They write the formation indices and the work copy but not
// the edit arrays, so the caller has to reload those before anything stores them again.
void reset_formation_all(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_formation_all);
    r.call(fn::reset_to_reference_formation);
    r.call(fn::reset_formation_positions);
    r.call(fn::reset_formation_marks);
    r.call(fn::reset_formation_options);
}

// The formation list: formations 0..16 through a window of 7 rows (row 0..6, scroll 0..10).
constexpr uint8_t list_last_row = 6;
constexpr uint8_t list_last_scroll = 10;
constexpr uint32_t flag_a_scrolled_up = 0x05;
constexpr uint32_t flag_a_scrolled_down = 0x06;


// The shown formation is scroll plus row, so scroll 10 with row 6 is formation 16. A sum past the
// last formation wraps to the start, 17 giving 0. Only the index is set; loading its slots is left
// to the caller.
void select_formation_from_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_formation_from_list);
    uint32_t f = uint32_t{ram::list_scroll(rdram)} + ram::list_row(rdram);
    if (f >= formation_count) {
        f -= formation_count;
    }
    ram::shown_formation(rdram) = static_cast<uint8_t>(f);
}

// Derives the position from the chosen formation through the tables, unlike
// restore_formation_list_cursor, which brings back the exact row and scroll that were saved. The
// same formation can be visible at several scroll positions, so the two may differ.
void init_formation_list_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_formation_list_cursor);
    const uint8_t chosen = ram::chosen_formation(rdram);
    ram::list_row(rdram) = r.at(ram::formation_list_rows, chosen);
    ram::list_scroll(rdram) = r.at(ram::formation_list_scrolls, chosen);
}

void save_formation_list_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_formation_list_cursor);
    ram::saved_list_row(rdram) = ram::list_row(rdram);
    ram::saved_list_scroll(rdram) = ram::list_scroll(rdram);
}

void restore_formation_list_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_formation_list_cursor);
    ram::list_row(rdram) = ram::saved_list_row(rdram);
    ram::list_scroll(rdram) = ram::saved_list_scroll(rdram);
}

// The selection has to come first, as the load takes the index it sets. Loading replaces the edit
// arrays, so slot moves not yet stored in the work copy are lost here.
void show_listed_formation(const routine& r) {
    r.call(fn::select_formation_from_list);
    r.call(fn::load_formation_slots, uint32_t{ram::shown_formation(r.rdram())});
}

// Describes this list to step_list: where its scroll and row are kept, their limits and the
// display flags. The up and down handlers share it and differ in the direction they pass.
constexpr list_cursor formation_list{ram::list_scroll, ram::list_row, 0, list_last_scroll, list_last_row,
                                     flag_a_reloaded, flag_a_scrolled_up, flag_a_scrolled_down};

// The formation under the cursor is selected and loaded whether the cursor moved or not.
void formation_list_up_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_list_up_handler);
    step_list(r, formation_list, false);
    show_listed_formation(r);
}

void formation_list_down_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_list_down_handler);
    step_list(r, formation_list, true);
    show_listed_formation(r);
}

// A keeps the formation under the cursor.
void formation_list_a_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_list_a_handler);
    r.call(frontend::fn::request_sound_256);
    // No load is needed: the up and down handlers have already loaded the shown formation into the
    // edit arrays. The team record is not touched yet.
    ram::chosen_formation(rdram) = ram::shown_formation(rdram);
    back_to_main_menu(r);
}

// B shows again the formation chosen before the list opened, at the list position it had.
void formation_list_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_list_b_handler);
    set_flag_a(r, flag_a_reloaded);
    // The index is put back before the load below, which reads it to fill the edit arrays again
    // with the chosen formation.
    ram::shown_formation(rdram) = ram::chosen_formation(rdram);
    r.call(fn::restore_formation_list_cursor);
    r.call(fn::load_formation_slots, uint32_t{ram::shown_formation(rdram)});
    back_to_main_menu(r);
}

// The information list: entries 1..10 as scroll (1..6) + row (0..4), each with its pages.
constexpr uint8_t info_first_scroll = 1;
constexpr uint8_t info_last_scroll = 6;
constexpr uint8_t info_last_row = 4;
constexpr uint8_t page_level = 3;
constexpr uint8_t info_item = 6;
constexpr uint32_t flag_a_info_up = 0x10;
constexpr uint32_t flag_a_info_down = 0x20;
constexpr uint32_t flag_a_info_view = 0x40;


// Scroll starts at 1 and row at 0, so the result is a one-based entry number: scroll 3 with row 2
// is entry 5.
void info_list_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_list_index);
    r.ret(int32_t{ram::info_scroll(rdram)} + ram::info_row(rdram));
}

// The same kind of description as for the formation list, but with 0 in place of flag_a_reloaded,
// since moving here loads no formation.
constexpr list_cursor info_list{ram::info_scroll, ram::info_row, info_first_scroll, info_last_scroll, info_last_row,
                                0, flag_a_info_up, flag_a_info_down};

void info_list_up_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_list_up_handler);
    // Moves are ignored while pages are open, so the entry cannot change under the page being
    // read, and the page number stays within that entry's count.
    if (screen_state(r) == list_level) {
        step_list(r, info_list, false);
    }
}

void info_list_down_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_list_down_handler);
    if (screen_state(r) == list_level) {
        step_list(r, info_list, true);
    }
}

void info_list_a_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_list_a_handler);
    r.call(frontend::fn::request_sound_256);
    if (screen_state(r) == list_level) {
        // Each opening starts on the first page. A page number left from a longer entry could lie
        // past the end of this one.
        ram::info_page(rdram) = 0;
        set_screen_state(r, page_level);
        set_flag_a(r, flag_a_info_view);
    } else if (screen_state(r) == page_level) {
        set_screen_state(r, list_level);
        set_flag_a(r, flag_a_info_view);
    }
}

// Goes back one level at a time: from the list to the main menu, from any other state to the list.
void info_list_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_list_b_handler);
    if (screen_state(r) == list_level) {
        back_to_main_menu(r);
        return;
    }
    set_screen_state(r, list_level);
    set_flag_a(r, flag_a_info_view);
}

// The page count of the information entry under the cursor.
int32_t info_page_count(const routine& r) {
    // The entry number is used as the table index as it stands, so with a scroll of at least 1 the
    // byte at index 0 is not read.
    const int32_t k = r.call<int32_t>(fn::info_list_index);
    return r.span<uint8_t>(ram::information_page_counts(r.rdram()) + static_cast<uint32_t>(k), 1)[0];
}

// The item has to be checked along with the state, because state 3 also means the yes/no
// confirmation when the defaults item is open.
bool paging(const routine& r) { return screen_item(r) == info_item && screen_state(r) == page_level; }

void formation_page_back_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_page_back_handler);
    if (!paging(r)) {
        return;
    }
    r.call(frontend::fn::request_sound_258);
    const int32_t count = info_page_count(r);
    const int8_t page = static_cast<int8_t>(ram::info_page(rdram).get());
    // Wraps from the first page to the last: with 3 pages, page 0 goes to 2 and page 2 to 1. The
    // byte is read as signed, so a stored value of 0x80 or above counts as negative and goes to
    // the last page too.
    ram::info_page(rdram) = static_cast<uint8_t>(page <= 0 ? count - 1 : page - 1);
}

void formation_page_next_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_page_next_handler);
    if (!paging(r)) {
        return;
    }
    r.call(frontend::fn::request_sound_258);
    const int32_t count = info_page_count(r);
    const int32_t page = int32_t{static_cast<int8_t>(ram::info_page(rdram).get())} + 1;
    // Wraps from the last page to the first: with 3 pages, page 1 goes to 2 and page 2 to 0. An
    // entry with a single page stays on page 0.
    ram::info_page(rdram) = static_cast<uint8_t>(page >= count ? 0 : page);
}

// The plates' display toggles of the current side, while a slot item (2-5) is open.
void flip_side_toggle(const routine& r, uint32_t toggles, uint32_t trigger) {
    const uint8_t item = screen_item(r);
    // Outside these items, or with none open, the button is ignored without a sound.
    if (screen_state(r) == 0 || item < 2 || item > 5) {
        return;
    }
    r.call(frontend::fn::request_sound_257);
    const uint32_t side = static_cast<uint32_t>(frontend::ram::current_side(r.rdram()));
    r.require_index(side, sides, "current side");
    // The toggles address is the start of an array with one byte per side, so each side keeps its
    // own setting. Any value other than 0 counts as on and turns to 0.
    const mem_ref<uint8_t> toggle = r.span<uint8_t>(toggles + side, 1)[0];
    toggle = toggle == 0 ? 1 : 0;
    // Marks the change for the display; the next frame step clears the byte again.
    r.at(ram::change_bytes, trigger) = 1;
}

void formation_toggle_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_toggle_b_handler);
    flip_side_toggle(r, frontend::shared::ram::state_script_choices, first_trigger);
}

void formation_toggle_a_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_toggle_a_handler);
    flip_side_toggle(r, frontend::shared::ram::badge_pair_choices, first_trigger + 1);
}

void formation_plate_mode_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_plate_mode_handler);
    const uint8_t item = screen_item(r);
    const uint8_t state = screen_state(r);
    // Narrower than the side toggles: the line item (3) is left out, and the item has to be in
    // state 3 or 4, not merely open.
    if ((item == 2 || item == 4 || item == 5) && (state == 3 || state == 4)) {
        r.call(frontend::fn::request_sound_258);
        r.call(frontend::shared::fn::cycle_byte_80130850);
    }
}

// An open item deals with B itself through its entry in the handler table. With nothing open, B
// moves the main cursor back to its first entry and does not leave the editor.
void formation_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_b_handler);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    if (screen_state(r) != 0) {
        call_item_handler(r, ram::item_b_handlers, task, object);
    } else {
        ram::team_screen_cursor(rdram) = 0;
    }
}

// Shared by up (direction 0) and down (direction 1). A sprite_fade_in_flag of 1, as set by
// init_formation_work_state, means the main menu has the input and its cursor moves on the menu
// grid; otherwise the open item's handler from the given table gets the press.
void move_main_cursor_or_item(const routine& r, const global_array<uint32_t, 9>& table, uint32_t direction,
                              uint32_t task, uint32_t object) {
    if (frontend::shared::ram::sprite_fade_in_flag(r.rdram()) == 1) {
        const mem_ref<uint8_t> cursor = ram::team_screen_cursor(r.rdram());
        cursor = r.call<uint8_t>(frontend::fn::move_menu_cursor, cursor.get(), us::ram::menu_grid.addr, direction);
    } else {
        call_item_handler(r, table, task, object);
    }
}

void formation_up_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_up_handler);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    move_main_cursor_or_item(r, ram::item_up_handlers, 0, task, object);
}

void formation_down_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_down_handler);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    move_main_cursor_or_item(r, ram::item_down_handlers, 1, task, object);
}

// Left and right have no use in the main menu, so without an open item the press is dropped. Up
// and down differ in that they move the main cursor there.
void formation_left_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_left_handler);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    if (screen_item(r) != 0) {
        call_item_handler(r, ram::item_left_handlers, task, object);
    }
}

void formation_right_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_right_handler);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    if (screen_item(r) != 0) {
        call_item_handler(r, ram::item_right_handlers, task, object);
    }
}

// Fills handler entries that need no action. The routine table at the end binds nine further
// routine ids to this same body.
void formation_no_op_handler(uint8_t*, recomp_context*) {}

// The defaults item: a choice on its list (state 1), then the yes/no confirmation (state 3).
constexpr uint8_t confirm_level = 3;
constexpr uint8_t confirm_yes = 0;
constexpr uint8_t confirm_no = 1;

// Limited to the list state, so the choice cannot change while its confirmation is on screen.
void move_defaults_choice(const routine& r, uint32_t direction) {
    if (screen_state(r) != list_level) {
        return;
    }
    const mem_ref<uint8_t> choice = ram::defaults_choice(r.rdram());
    choice = r.call<uint8_t>(frontend::fn::move_menu_cursor, choice.get(), ram::defaults_grid, direction);
}

void defaults_up_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::defaults_up_handler);
    move_defaults_choice(r, 0);
}

void defaults_down_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::defaults_down_handler);
    move_defaults_choice(r, 1);
}

// Left and right act on the confirmation alone, while up and down act on the list alone.
void defaults_left_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::defaults_left_handler);
    if (screen_state(r) == confirm_level) {
        r.call(frontend::shared::fn::move_cursor_851_dir2);
    }
}

void defaults_right_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::defaults_right_handler);
    if (screen_state(r) == confirm_level) {
        r.call(frontend::shared::fn::move_cursor_851_dir3);
    }
}

// On the list, B moves to choice 0, from which A leaves for the main menu; it does not leave by
// itself. On the confirmation, it returns to the list and keeps the choice.
void defaults_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::defaults_b_handler);
    if (screen_state(r) == list_level) {
        ram::defaults_choice(rdram) = 0;
    } else if (screen_state(r) == confirm_level) {
        set_screen_state(r, list_level);
    }
}

void defaults_a_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::defaults_a_handler);
    // Choices 1 to 5 map to these entries in order, choice 3 for instance to the marks, so the
    // order has to match the list on the screen. Choice 0 has no entry, as it leads back to the
    // main menu.
    static constexpr const routine_id* resets[] = {&fn::reset_to_reference_formation, &fn::reset_formation_positions,
                                                   &fn::reset_formation_marks, &fn::reset_formation_options,
                                                   &fn::reset_formation_all};
    const uint8_t choice = ram::defaults_choice(rdram);
    if (screen_state(r) == list_level) {
        r.call(frontend::fn::request_sound_256);
        if (choice == 0) {
            back_to_main_menu(r);
        } else {
            set_screen_state(r, confirm_level);
            // The cursor starts on no, so pressing A twice in a row resets nothing.
            frontend::shared::ram::menu_cursor(rdram) = confirm_no;
        }
    } else if (screen_state(r) == confirm_level) {
        r.call(frontend::fn::request_sound_256);
        // The range check also guards the table lookup below, where choice 0 would give index -1.
        if (frontend::shared::ram::menu_cursor(rdram) == confirm_yes && choice >= 1 && choice <= 5) {
            r.call(resets[choice - 1]->addr);
            // Has to come between the reset and the store. The reset changed the work copy, and
            // storing the old edit arrays first would put the former positions and marks of the
            // shown formation back over it. The index is read here, after the reset, because two
            // of the resets change it.
            r.call(fn::load_formation_slots, uint32_t{ram::shown_formation(rdram)});
            set_flag_a(r, flag_a_reloaded);
            r.call(fn::store_formation_slots);
        }
        // Yes and no both end here, so the list is open again after either answer.
        set_screen_state(r, list_level);
    }
}

constexpr int32_t entry_wait_frames = 6;
constexpr int32_t entry_effect_frames = 40;
constexpr int16_t notice_frames = 96;
constexpr uint32_t task_countdown = 0x20;
constexpr uint32_t sprite_blocks = 16;
// The main segment's sprite task the set-up starts beside the editor's own root sprite.
constexpr uint32_t set_up_sprite_task = frontend::ram::kernel_root_sprite;

// One clip rectangle and the number of the entry it is set for. The fields are passed on to
// set_clip_window in this order.
struct clip_window {
    uint8_t entry;
    uint16_t left, top, right, bottom;
};
constexpr clip_window text_windows[] = {{0, 181, 56, 512, 191}, {1, 179, 97, 512, 192}, {2, 184, 94, 512, 180}, {3, 0, 59, 512, 75}};

// Used on both ways into the screen, with and without a controller, after reset_front_end_screen
// has run. The draw states are reset before the layers are set up.
void set_up_side_layers(const routine& r) {
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0_by_side);
    r.call(frontend::shared::fn::setup_screen_layers_3_4_by_side);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
}

// A side without a controller gets a notice and its preset formation and leaves with code 0;
// otherwise the editor opens six frames later.
void formation_editor_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_editor_entry);
    const uint32_t task = r.arg<uint32_t>();
    const int32_t side = frontend::ram::current_side(rdram);
    // This branch shows the notice instead of the editor: no work state is set up and no work copy
    // is made, so nothing from the editor may be relied on here.
    if (r.call(frontend::fn::is_cpu_side, side) != 0) {
        r.call(engine::fn::reset_current_side_setup);
        r.call(engine::fn::reset_front_end_screen, ram::formation_screen_data);
        r.call(frontend::fn::create_sprite_task, ram::formation_notice_sprite);
        set_up_side_layers(r);
        r.call(frontend::fn::apply_decided_formation, side);
        r.call(engine::fn::finish_screen_entry_effect);
        r.call(engine::fn::begin_screen_entry, frontend::shared::fn::step_timed_screen_wait, entry_effect_frames);
        // Sets how long the notice stays, in the record of the task passed to this routine. The
        // step handed to begin_screen_entry is the timed wait, not the editor's own frame step.
        r.span<int16_t>(task + task_countdown, 1)[0] = notice_frames;
        return;
    }
    r.call(frontend::fn::note_formation_screen, side);
    r.call(frontend::fn::queue_frame_entry_1be4e8);
    r.call(frontend::fn::wait_frames_then, fn::formation_editor_setup, entry_wait_frames);
}

// Builds the editor in an order that its parts depend on: the screen is reset first, the work
// state gives the shown formation, the copy is taken, and only then are the slots loaded. It ends
// by handing over to formation_editor_wait_entry, which starts the frame step once the entry
// effect is done.
void formation_editor_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_editor_setup);
    r.call(engine::fn::reset_current_side_setup);
    r.call(engine::fn::reset_front_end_screen, ram::formation_screen_data);
    r.call(engine::fn::set_front_end_flag_08);
    r.view<game_state>(game_state_addr).scheduler_running() = 1;
    set_dpad_repeat(r);
    r.call(engine::fn::select_edit_team_set, int32_t{frontend::ram::current_side(rdram)});
    r.call(fn::init_formation_work_state);
    r.call(fn::create_formation_team_object);
    r.call(frontend::fn::create_sprite_task, set_up_sprite_task);
    r.call(frontend::shared::fn::spawn_sprite_block_chain, sprite_blocks);
    r.call(fn::copy_team_formations_to_work);
    // Needs both earlier steps: shown_formation from init_formation_work_state and the entries
    // from copy_team_formations_to_work. Loaded sooner, the edit arrays would take whatever the
    // work copy held before.
    r.call(fn::load_formation_slots, uint32_t{ram::shown_formation(rdram)});
    r.call(fn::read_pak_formation_ids);
    r.call(frontend::fn::create_sprite_task, ram::formation_root_sprite);
    r.call(fn::load_formation_main_grid);
    for (const clip_window& w : text_windows) {
        r.call(engine::fn::set_clip_window, w.entry, w.left, w.top, w.right, w.bottom);
    }
    set_up_side_layers(r);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::formation_editor_wait_entry, entry_effect_frames);
}

} // namespace

// The routines above are local to this source file, so this table is how the rest of the program
// reaches them; a new routine has to be added here as well. The array is static, so it stays valid
// after the function returns.
routine_table formation_work_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_formation_work_state), US_ROUTINE(store_formations_to_team),
        US_ROUTINE(copy_team_formations_to_work), US_ROUTINE(load_formation_slots),
        US_ROUTINE(store_formation_slots),     US_ROUTINE(read_stick_offsets),
        US_ROUTINE(move_slot_by_stick),        US_ROUTINE(move_line_by_stick),
        US_ROUTINE(formation_editor_frame_step), US_ROUTINE(formation_editor_wait_entry),
        US_ROUTINE(read_pak_formation_ids),    US_ROUTINE(load_formation_main_grid),
        US_ROUTINE(create_formation_team_object), US_ROUTINE(hold_formation_team_object),
        US_ROUTINE(formation_editor_entry),
        US_ROUTINE(formation_editor_setup),      US_ROUTINE(reset_to_reference_formation),
        US_ROUTINE(reset_formation_positions),   US_ROUTINE(reset_formation_marks),
        US_ROUTINE(reset_formation_options),     US_ROUTINE(reset_formation_all),
        US_ROUTINE(select_formation_from_list),  US_ROUTINE(init_formation_list_cursor),
        US_ROUTINE(save_formation_list_cursor),  US_ROUTINE(restore_formation_list_cursor),
        US_ROUTINE(formation_list_up_handler),   US_ROUTINE(formation_list_down_handler),
        US_ROUTINE(formation_list_a_handler),    US_ROUTINE(formation_list_b_handler),
        US_ROUTINE(formation_b_handler),         US_ROUTINE(formation_up_handler),
        US_ROUTINE(formation_down_handler),      US_ROUTINE(formation_left_handler),
        US_ROUTINE(formation_right_handler),     US_ROUTINE(formation_no_op_handler),
        US_ROUTINE(defaults_a_handler),          US_ROUTINE(defaults_b_handler),
        US_ROUTINE(defaults_up_handler),         US_ROUTINE(defaults_down_handler),
        US_ROUTINE(defaults_left_handler),       US_ROUTINE(defaults_right_handler),
        US_TEMPLATE_ROUTINE(formation_no_op_handler_1, formation_no_op_handler),
        US_TEMPLATE_ROUTINE(formation_no_op_handler_2, formation_no_op_handler),
        US_TEMPLATE_ROUTINE(formation_no_op_handler_3, formation_no_op_handler),
        US_TEMPLATE_ROUTINE(formation_no_op_handler_4, formation_no_op_handler),
        US_TEMPLATE_ROUTINE(formation_no_op_handler_5, formation_no_op_handler),
        US_TEMPLATE_ROUTINE(formation_no_op_handler_6, formation_no_op_handler),
        US_TEMPLATE_ROUTINE(formation_no_op_handler_7, formation_no_op_handler),
        US_TEMPLATE_ROUTINE(formation_no_op_handler_8, formation_no_op_handler),
        US_TEMPLATE_ROUTINE(formation_no_op_handler_9, formation_no_op_handler),
        US_ROUTINE(info_list_index),             US_ROUTINE(info_list_up_handler),
        US_ROUTINE(info_list_down_handler),      US_ROUTINE(info_list_a_handler),
        US_ROUTINE(info_list_b_handler),         US_ROUTINE(formation_page_back_handler),
        US_ROUTINE(formation_page_next_handler), US_ROUTINE(formation_toggle_b_handler),
        US_ROUTINE(formation_toggle_a_handler),  US_ROUTINE(formation_plate_mode_handler),
    };
    return {section, table};
}

} // namespace us::screens::s32
