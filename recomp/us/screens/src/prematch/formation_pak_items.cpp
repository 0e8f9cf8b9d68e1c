// The formation editor's save and load items: the 16 formation records of the side's save
// block (block 0, or the side's own when it keeps its data on its own controller pak), the
// list of records with the one under the cursor shown on the pitch, saving the chosen
// formation into a record (on the own pak after its status check, with the pak messages and
// the pak dialog), and loading a record back into the work copy.
//
// A load from a block that fails its check leaves the work copy and the chosen formation as
// they were: the check empties every record of the block, so the formation's entries are put
// back, the record ids read again (the list then shows the records empty and refuses them) and
// the load ends as failed, for block 0 as for the own block.
#include "us_screens/routines.hpp"

#include <array>

#include "../pak_dialog.hpp"
#include "formation_editor.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/frontend_records.hpp"

namespace us::screens::s32 {
namespace {

constexpr uint8_t last_record_row = 4, last_record_scroll = 11;
constexpr uint8_t confirm_empty = 3, confirm_used = 4, working = 5, done_or_failed = 6, message_or_loaded = 7,
                  saved_to_main = 8, pak_error = 9;
constexpr uint8_t yes = 0, no = 1;
constexpr int16_t short_wait = 16, step_wait = 32, message_wait = 80;
constexpr uint8_t service_exit_code = 2;
constexpr uint8_t service_done = 1, service_failed = 2;
constexpr uint16_t button_a = pak_dialog::button_a, button_b = pak_dialog::button_b;

constexpr uint32_t flag_a_row = 0x204;
constexpr uint32_t flag_a_scrolled_up = 0x84;
constexpr uint32_t flag_a_scrolled_down = 0x104;
constexpr uint32_t flag_a_saved = 0x404;
constexpr uint32_t flag_a_message_closed = 0x40000;
constexpr uint32_t flag_a_dialog_closed = 0x20000;

bool own_block(const routine& r) { return r.at(engine::ram::special_team_selectors, edited_side(r)) == 1; }
uint32_t save_block(const routine& r) { return own_block(r) ? edited_side(r) : 0; }
uint16_t side_buttons(const routine& r) { return r.at(::us::ram::input_repeat_records, edited_side(r)).pressed(); }

void after(const routine& r, const routine_id& step, int16_t frames) { r.call(frontend::fn::wait_frames_then, step, frames); }
void back_to_frame_step(const routine& r) { r.call(frontend::fn::set_next_step, fn::formation_editor_frame_step); }

uint8_t record_under_cursor(const routine& r) { return r.call<uint8_t>(fn::pak_list_index); }

void pak_list_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_list_index);
    r.ret(int32_t{ram::record_scroll(rdram)} + ram::record_row(rdram));
}

void pak_record_formation_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_record_formation_id);
    r.ret(r.at(ram::pak_formation_ids, r.arg<uint8_t>()).get());
}

uint8_t record_id(const routine& r, uint8_t record) { return r.call<uint8_t>(fn::pak_record_formation_id, record); }

void pak_record_in_use(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_record_in_use);
    r.ret(record_id(r, record_under_cursor(r)) != empty_formation ? 1 : 0);
}

bool record_in_use(const routine& r) { return r.call<int32_t>(fn::pak_record_in_use) != 0; }

void show_pak_record_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_pak_record_formation);
    ram::shown_formation(rdram) = record_id(r, record_under_cursor(r));
}

void load_pak_record_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_pak_record_slots);
    r.call(engine::fn::load_save_formation, save_block(r), uint32_t{record_under_cursor(r)}, ram::slot_x.addr, ram::slot_y.addr,
           ram::slot_role.addr);
}

void save_chosen_formation(const routine& r, uint32_t block) {
    const uint8_t chosen = ram::chosen_formation(r.rdram());
    r.call(engine::fn::store_save_formation, block, uint32_t{record_under_cursor(r)}, uint32_t{chosen}, work_formation(r, chosen));
    r.call(fn::read_pak_formation_ids);
}

void save_to_own_pak_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_to_own_pak_record);
    save_chosen_formation(r, edited_side(r));
}

void save_to_main_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_to_main_record);
    save_chosen_formation(r, 0);
}

// The record's formation into the work copy: 0 loaded, 1 failed (the block failed its check, or
// the record holds no formation), the work copy then as it was.
uint32_t load_record_formation(const routine& r, uint32_t block) {
    const uint8_t record = record_under_cursor(r);
    const uint8_t id = record_id(r, record);
    if (id >= formation_count) {
        return 1;
    }
    const uint32_t dest = work_formation(r, id);
    const mem_span<uint8_t> entries = r.span<uint8_t>(dest, formation_bytes);
    std::array<uint8_t, formation_bytes> kept;
    for (uint32_t i = 0; i < formation_bytes; i++) {
        kept[i] = entries[i];
    }
    const uint32_t result = r.call<uint32_t>(engine::fn::load_save_item4, block, uint32_t{record}, dest);
    if (result != 0) {
        for (uint32_t i = 0; i < formation_bytes; i++) {
            entries[i] = kept[i];
        }
        r.call(fn::read_pak_formation_ids);
    }
    return result;
}

void load_from_own_pak_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_from_own_pak_record);
    r.ret(load_record_formation(r, edited_side(r)));
}

void load_from_main_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_from_main_record);
    r.ret(load_record_formation(r, 0));
}

void show_record_under_cursor(const routine& r) {
    r.call(fn::show_pak_record_formation);
    r.call(fn::load_pak_record_slots);
}

constexpr list_cursor record_list{ram::record_scroll, ram::record_row, 0, last_record_scroll, last_record_row,
                                  flag_a_row, flag_a_scrolled_up, flag_a_scrolled_down};

// A move shows the record now under the cursor.
void pak_list_up_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_list_up_handler);
    if (step_list(r, record_list, false)) {
        show_record_under_cursor(r);
    }
}

void pak_list_down_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_list_down_handler);
    if (step_list(r, record_list, true)) {
        show_record_under_cursor(r);
    }
}

// B on the list goes back to the main menu showing the chosen formation again; on a
// confirmation or a step it goes back to the list.
void pak_list_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_list_b_handler);
    if (screen_state(r) != list_level) {
        set_screen_state(r, list_level);
        return;
    }
    r.call(fn::load_formation_main_grid);
    ram::shown_formation(rdram) = ram::chosen_formation(rdram);
    r.call(fn::load_formation_slots, uint32_t{ram::shown_formation(rdram)});
    set_flag_a(r, flag_a_reloaded);
    ram::team_screen_list_open(rdram) = 0;
    frontend::shared::ram::sprite_fade_in_flag(rdram) = 1;
    set_screen_state(r, main_menu_level);
    set_flag_b(r, flag_b_main_menu);
}

// The yes/no cursor of the confirmations: the save item asks in states 3 and 4, the load item
// in state 4.
template <const routine_id& Id, uint32_t Direction, bool Saving>
void pak_confirm_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint8_t state = screen_state(r);
    if (state == confirm_used || (Saving && state == confirm_empty)) {
        const mem_ref<uint8_t> cursor = ram::pak_confirm_cursor(rdram);
        cursor = r.call<uint8_t>(frontend::fn::move_menu_cursor, cursor.get(), frontend::shared::ram::menu_grid_851, Direction);
    }
}

// Saving confirmed: block 0 is written in memory at once; the own pak's status is checked first,
// and a pak that is not ready gets its message or the pak dialog.
void save_confirmed(const routine& r) {
    uint8_t* rdram = r.rdram();
    if (!own_block(r)) {
        r.call(fn::save_to_main_record);
        set_screen_state(r, saved_to_main);
        ram::shown_formation(rdram) = ram::chosen_formation(rdram);
        r.call(fn::load_pak_record_slots);
        set_flag_a(r, flag_a_saved);
        after(r, fn::pak_done_reload_step, short_wait);
        return;
    }
    const int32_t status = r.call<int32_t>(frontend::shared::fn::get_pak_status_for_menu, static_cast<uint8_t>(edited_side(r)));
    if (status == 0 || status == 5) {
        set_screen_state(r, working);
        r.call(fn::save_to_own_pak_record);
        after(r, fn::write_formation_pak_step, step_wait);
        return;
    }
    ram::pak_message_code(rdram) = static_cast<uint8_t>(status);
    set_screen_state(r, message_or_loaded);
    after(r, status == 6 ? fn::pak_dialog_start_step : fn::pak_message_step, step_wait);
}

void func_802A7E24_ovl_3EB550(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A7E24_ovl_3EB550);
    r.call(frontend::fn::request_sound_256);
    const uint8_t state = screen_state(r);
    if (state == list_level) {
        ram::pak_confirm_cursor(rdram) = no;
        const bool used = record_in_use(r);
        set_screen_state(r, used ? confirm_used : confirm_empty);
        ram::record_in_use(rdram) = used ? 1 : 0;
    } else if (state == pak_error) {
        set_screen_state(r, list_level);
        ram::pak_error_shown(rdram) = 0;
    } else if (state == confirm_empty || state == confirm_used) {
        if (ram::pak_confirm_cursor(rdram) == no) {
            set_screen_state(r, list_level);
        } else {
            save_confirmed(r);
        }
    }
}

// The block written in memory goes to the pak's file.
void write_formation_pak_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::write_formation_pak_step);
    const int16_t result = r.call<int16_t>(engine::fn::write_save_file_to_pak, static_cast<uint8_t>(edited_side(r)));
    if (result != 0) {
        set_screen_state(r, message_or_loaded);
        after(r, fn::pak_fail_return_step, step_wait);
        return;
    }
    set_screen_state(r, done_or_failed);
    ram::shown_formation(rdram) = ram::chosen_formation(rdram);
    r.call(fn::load_pak_record_slots);
    set_flag_a(r, flag_a_saved);
    after(r, fn::pak_done_reload_step, step_wait);
}

// Back to the list with the work copy's slots of the shown formation.
void reload_and_return(const routine& r) {
    set_screen_state(r, list_level);
    set_flag_a(r, flag_a_reloaded);
    r.call(fn::load_formation_slots, uint32_t{ram::shown_formation(r.rdram())});
    back_to_frame_step(r);
}

void pak_done_reload_step(uint8_t* rdram, recomp_context* ctx) { reload_and_return(routine(rdram, ctx, fn::pak_done_reload_step)); }
void pak_load_done_step(uint8_t* rdram, recomp_context* ctx) { reload_and_return(routine(rdram, ctx, fn::pak_load_done_step)); }

template <const routine_id& Id>
void return_to_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    set_screen_state(r, list_level);
    back_to_frame_step(r);
}

void pak_message_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_message_step);
    ram::pak_message_side(rdram) = static_cast<uint8_t>(edited_side(r));
    set_screen_state(r, pak_dialog::message);
    r.call(frontend::fn::create_sprite_task, pak_dialog::message_window);
    after(r, fn::pak_message_wait_step, message_wait);
}

void pak_message_wait_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_message_wait_step);
    if ((side_buttons(r) & (button_a | button_b)) != 0) {
        set_flag_a(r, flag_a_message_closed);
        set_screen_state(r, list_level);
        after(r, fn::formation_editor_frame_step, short_wait);
    }
}

void pak_dialog_start_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_dialog_start_step);
    ram::pak_message_side(rdram) = static_cast<uint8_t>(edited_side(r));
    set_screen_state(r, pak_dialog::choose);
    ram::pak_dialog_variant(rdram) = 0;
    pak_dialog::choice(rdram) = pak_dialog::choice_fix;
    pak_dialog::answer(rdram) = pak_dialog::answer_no;
    r.call(frontend::fn::create_sprite_task, pak_dialog::dialog_window);
    r.call(frontend::fn::set_next_step, fn::pak_dialog_step);
}

// The dialog's outcome: try again retries the save on the next frame step with the confirmation
// on yes, give up goes back to the list, the fix leaves for the pak service.
void pak_dialog_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_dialog_step);
    if (pak_dialog::choose_and_confirm(r, side_buttons(r)) || screen_state(r) != pak_dialog::act) {
        return;
    }
    const uint8_t choice = pak_dialog::choice(rdram);
    if (choice == pak_dialog::choice_retry) {
        ram::force_first_handler(rdram) = 1;
        set_screen_state(r, ram::record_in_use(rdram) == 1 ? confirm_used : confirm_empty);
        ram::pak_confirm_cursor(rdram) = yes;
        set_flag_a(r, flag_a_dialog_closed);
        after(r, fn::formation_editor_frame_step, short_wait);
    } else if (choice == pak_dialog::choice_give_up) {
        set_screen_state(r, list_level);
        set_flag_a(r, flag_a_dialog_closed);
        after(r, fn::formation_editor_frame_step, short_wait);
    } else if (choice == pak_dialog::choice_fix) {
        after(r, fn::pak_service_exit_step, short_wait);
    }
}

// The editor ends for the pak service without writing the work copy back.
void pak_service_exit_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_service_exit_step);
    const int32_t result = r.call<int32_t>(kernel::fn::pak_recheck_id, static_cast<int32_t>(edited_side(r)));
    ram::pak_service_result(rdram) = result != 0 ? service_failed : service_done;
    r.call(engine::fn::begin_screen_exit, service_exit_code);
}

// A load that failed shows the record as the list now has it.
void load_failed(const routine& r) {
    set_screen_state(r, done_or_failed);
    show_record_under_cursor(r);
    after(r, fn::pak_load_fail_return_step, step_wait);
}

void load_confirmed(const routine& r) {
    uint8_t* rdram = r.rdram();
    const uint8_t id = record_id(r, record_under_cursor(r));
    const bool own = own_block(r);
    if (r.call<uint32_t>(own ? fn::load_from_own_pak_record : fn::load_from_main_record) != 0) {
        load_failed(r);
        return;
    }
    set_screen_state(r, own ? working : message_or_loaded);
    ram::shown_formation(rdram) = id;
    ram::chosen_formation(rdram) = id;
    after(r, fn::pak_load_done_step, step_wait);
}

void pak_load_a_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_load_a_handler);
    const uint8_t state = screen_state(r);
    if (state == list_level) {
        ram::pak_confirm_cursor(rdram) = no;
        if (record_in_use(r)) {
            r.call(frontend::fn::request_sound_256);
            set_screen_state(r, confirm_used);
        } else {
            r.call(frontend::fn::request_sound_337);
            set_screen_state(r, confirm_empty);
            after(r, fn::pak_load_empty_return_step, step_wait);
        }
    } else if (state == confirm_used) {
        r.call(frontend::fn::request_sound_256);
        if (ram::pak_confirm_cursor(rdram) == no) {
            set_screen_state(r, list_level);
        } else {
            load_confirmed(r);
        }
    }
}

} // namespace

routine_table formation_pak_item_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(pak_list_index),
        US_ROUTINE(pak_record_formation_id),
        US_ROUTINE(pak_record_in_use),
        US_ROUTINE(show_pak_record_formation),
        US_ROUTINE(load_pak_record_slots),
        US_ROUTINE(save_to_own_pak_record),
        US_ROUTINE(save_to_main_record),
        US_ROUTINE(load_from_own_pak_record),
        US_ROUTINE(load_from_main_record),
        US_ROUTINE(pak_list_up_handler),
        US_ROUTINE(pak_list_down_handler),
        US_ROUTINE(pak_list_b_handler),
        US_TEMPLATE_ROUTINE(pak_save_confirm_side_handler, pak_confirm_side<fn::pak_save_confirm_side_handler, 2, true>),
        US_TEMPLATE_ROUTINE(pak_save_confirm_side_handler_1, pak_confirm_side<fn::pak_save_confirm_side_handler_1, 3, true>),
        US_TEMPLATE_ROUTINE(pak_load_confirm_side_handler, pak_confirm_side<fn::pak_load_confirm_side_handler, 2, false>),
        US_TEMPLATE_ROUTINE(pak_load_confirm_side_handler_1, pak_confirm_side<fn::pak_load_confirm_side_handler_1, 3, false>),
        US_ROUTINE(func_802A7E24_ovl_3EB550),
        US_ROUTINE(write_formation_pak_step),
        US_ROUTINE(pak_done_reload_step),
        US_TEMPLATE_ROUTINE(pak_fail_return_step, return_to_list<fn::pak_fail_return_step>),
        US_ROUTINE(pak_message_step),
        US_ROUTINE(pak_message_wait_step),
        US_ROUTINE(pak_dialog_start_step),
        US_ROUTINE(pak_dialog_step),
        US_ROUTINE(pak_service_exit_step),
        US_ROUTINE(pak_load_a_handler),
        US_TEMPLATE_ROUTINE(pak_load_empty_return_step, return_to_list<fn::pak_load_empty_return_step>),
        US_ROUTINE(pak_load_done_step),
        US_TEMPLATE_ROUTINE(pak_load_fail_return_step, return_to_list<fn::pak_load_fail_return_step>),
    };
    return {section, table};
}

} // namespace us::screens::s32
