// The formation editor's A button: on the main menu it opens the item under the cursor (item 0
// leaves and writes the work copy back), on the first level of a slot item it returns to the
// main menu, and inside an item it is the item's own A handler.
#include "us_screens/routines.hpp"

#include "formation_editor.hpp"
#include "librecomp/calling_convention.hpp"

namespace us::screens::s32 {
namespace {

constexpr uint8_t leave_item = 0, list_item = 1, slot_item = 2, line_item = 3, mark_item = 4, option_item = 5,
                  info_item = 6, save_item = 7, load_item = 8, defaults_item = 9, menu_items = 10;
constexpr uint8_t save_pak_error_level = 9;
constexpr uint8_t leave_code = 1;
constexpr uint32_t flag_b_list_opened = 0x02;
constexpr uint32_t flag_b_slot_item_opened = 0x04;
constexpr uint32_t flag_b_slot_item_level = 0x20000;
constexpr uint32_t flag_a_line_item_opened = 0x10000;
constexpr uint32_t flag_b_item_opened_base = 0x40; // shifted by the item less one

uint32_t item_flag(uint8_t item) { return flag_b_item_opened_base << (item - 1u); }

void open_list(const routine& r, uint8_t item) {
    frontend::shared::ram::sprite_fade_in_flag(r.rdram()) = 0;
    ram::team_screen_list_open(r.rdram()) = 1;
    set_screen_state(r, list_level);
    set_flag_b(r, item_flag(item));
    set_flag_b(r, flag_b_list_opened);
}

void open_slot_item(const routine& r, uint8_t item) {
    frontend::shared::ram::sprite_fade_in_flag(r.rdram()) = 0;
    set_screen_state(r, first_level);
    set_flag_b(r, item_flag(item));
    set_flag_b(r, flag_b_slot_item_opened);
    if (item == line_item) {
        set_flag_a(r, flag_a_line_item_opened);
    }
    set_flag_b(r, flag_b_slot_item_level);
}

// The save and load items show the record under the list cursor, not the work copy.
void preview_pak_record(const routine& r) {
    r.call(fn::read_pak_formation_ids);
    r.call(fn::show_pak_record_formation);
    r.call(fn::load_pak_record_slots);
    set_flag_a(r, flag_a_reloaded);
}

// The save item opens on the pak's error when the side keeps its data on its own pak and that
// pak is not ready.
bool own_pak_not_ready(const routine& r) {
    const uint32_t side = edited_side(r);
    if (r.at(engine::ram::special_team_selectors, side) != 1) {
        return false;
    }
    return r.call<int32_t>(frontend::shared::fn::get_pak_status_for_menu, static_cast<uint8_t>(side)) != 0;
}

void open_menu_item(const routine& r, uint8_t item) {
    uint8_t* rdram = r.rdram();
    r.call(frontend::fn::request_sound_256);
    frontend::ram::menu_level2(rdram) = item;
    switch (item) {
    case leave_item:
        r.call(fn::store_formations_to_team);
        r.call(fn::hold_formation_team_object);
        r.call(engine::fn::begin_screen_exit, leave_code);
        break;
    case list_item:
        r.call(fn::init_formation_list_cursor);
        r.call(fn::save_formation_list_cursor);
        open_list(r, item);
        break;
    case mark_item:
        r.call(fn::load_mark_grid);
        open_slot_item(r, item);
        break;
    case option_item:
        r.span<uint8_t>(frontend::shared::ram::badge_pair_choices + edited_side(r), 1)[0] = 1;
        open_slot_item(r, item);
        break;
    case slot_item:
    case line_item:
        open_slot_item(r, item);
        break;
    case save_item:
        preview_pak_record(r);
        frontend::shared::ram::sprite_fade_in_flag(rdram) = 0;
        ram::team_screen_list_open(rdram) = 1;
        if (own_pak_not_ready(r)) {
            set_screen_state(r, save_pak_error_level);
            ram::pak_error_shown(rdram) = 1;
        } else {
            set_screen_state(r, list_level);
        }
        set_flag_b(r, item_flag(item));
        set_flag_b(r, flag_b_list_opened);
        break;
    case load_item:
        preview_pak_record(r);
        set_flag_b(r, item_flag(item));
        frontend::shared::ram::sprite_fade_in_flag(rdram) = 0;
        ram::team_screen_list_open(rdram) = 1;
        set_screen_state(r, list_level);
        set_flag_b(r, flag_b_list_opened);
        break;
    case info_item:
    case defaults_item:
        open_list(r, item);
        break;
    default:
        break;
    }
}

// A on the first level of a slot item goes back to the main menu; the marks of item 4 reach the
// work copy only then.
void leave_slot_item(const routine& r) {
    const uint8_t item = screen_item(r);
    if (item < slot_item || item > option_item) {
        return;
    }
    r.call(frontend::fn::request_sound_256);
    r.call(fn::load_formation_main_grid);
    frontend::shared::ram::sprite_fade_in_flag(r.rdram()) = 1;
    set_screen_state(r, main_menu_level);
    set_flag_b(r, flag_b_main_menu);
    if (item == mark_item) {
        r.call(fn::store_formation_slots);
    }
    set_flag_b(r, flag_b_slot_item_level);
}

void func_802A78C8_ovl_3EB550(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A78C8_ovl_3EB550);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    if (screen_state(r) == first_level) {
        leave_slot_item(r);
    } else if (frontend::shared::ram::sprite_fade_in_flag(rdram) == 1) {
        const uint8_t cursor = ram::team_screen_cursor(rdram);
        if (cursor < menu_items) {
            open_menu_item(r, cursor);
        }
    } else {
        call_item_handler(r, ram::item_a_handlers, task, object);
    }
}

} // namespace

routine_table formation_menu_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_802A78C8_ovl_3EB550),
    };
    return {section, table};
}

} // namespace us::screens::s32
