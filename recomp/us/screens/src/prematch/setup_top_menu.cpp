// The formation set-up screen's top menu: item 0 stores every working copy in the side's team
// record and leaves with exit 1, items 1-5 open the pages. Item 2 (the options page) cannot be
// reached while the slot mode flag is set.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "setup_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s37 {
namespace {

constexpr uint8_t top_items = 6, reset_items = 3, options_item = 2, leave_code = 1;

void store_formation_setup_to_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_formation_setup_to_team);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    const team_record t = side_team(r);
    t.byte(team_slot_mode) = ram::fs_slot_mode(rdram).get();
    t.byte(team_page3_value) = ram::fs_page3_value(rdram).get();
    for (uint32_t i = 0; i < ram::slots; i++) {
        t.byte(team_slots + i) = r.at(ram::fs_slot_values, i).get();
        t.byte(team_options + i) = r.at(ram::fs_slot_options, i).get();
    }
    for (uint32_t j = 0; j < ram::custom_slots; j++) {
        t.byte(team_custom_slots + j) = r.at(ram::fs_custom_slot_entries, j).get();
    }
}

void register_formation_team_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::register_formation_team_object);
    r.call(engine::fn::add_to_slot_table, ram::fs_team_object(rdram).get());
}

void load_top_menu_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_top_menu_grid);
    r.call(frontend::fn::load_menu_grid, ram::top_menu_grid, top_items);
    if (ram::fs_slot_mode(rdram) == 1) {
        r.call(frontend::fn::disable_menu_grid_items, options_item, options_item);
    }
}

// A page opened from the top menu in sub-state `sub_state`; pages 3-5 are small pages.
void open_page(const routine& r, uint8_t p, uint8_t sub_state) {
    page(r) = p;
    fs_top_menu_active(r.rdram()) = 0;
    if (p >= value_page) {
        fs_small_page_open(r.rdram()) = 1;
    }
    state(r) = sub_state;
}

} // namespace

void top_menu_on_a(const routine& r) {
    uint8_t* rdram = r.rdram();
    r.call(frontend::fn::request_sound_256);
    switch (fs_top_choice(rdram)) {
    case 0:
        page(r) = 0;
        r.call(fn::store_formation_setup_to_team);
        r.call(fn::register_formation_team_object);
        r.call(engine::fn::begin_screen_exit, leave_code);
        break;
    case slots_page:
        ram::fs_custom_checked(rdram) = 0;
        open_page(r, slots_page, 2);
        flag_b(r, 0x008);
        flag_b(r, 0x200);
        break;
    case options_page:
        open_page(r, options_page, 2);
        flag_b(r, 0x020);
        mark_empty_slot_options(r);
        open_options_page(r);
        break;
    case value_page:
        open_page(r, value_page, 1);
        flag_b(r, 0x040);
        break;
    case viewer_page:
        open_page(r, viewer_page, 1);
        flag_b(r, 0x080);
        flag_b(r, 0x400);
        break;
    case reset_page:
        // The choice is left by the front end: one past the page's three items starts on 0.
        if (fs_reset_choice(rdram) > reset_items - 1) {
            fs_reset_choice(rdram) = 0;
        }
        open_page(r, reset_page, 1);
        flag_b(r, 0x100);
        break;
    default:
        break;
    }
}

routine_table setup_top_menu_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(store_formation_setup_to_team),
        US_ROUTINE(register_formation_team_object),
        US_ROUTINE(load_top_menu_grid),
    };
    return {section, table};
}

} // namespace us::screens::s37
