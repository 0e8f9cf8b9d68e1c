// The sprites of the edit-team player screen's panels: the password text, the carousel rows,
// the ability icons with their page image and more marker, and the squad rows of the edit team
// shown with their empty markers.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s29 {
namespace {

// Places, tints, shows and hides the panel sprites from screen state kept in ram, such as the
// ability list and page, the edit team cursor, the slot cursor and the mode. A sprite's motion
// record gives its item number, which picks the row, list entry or table element it stands for.
// Handlers that receive a task and a sprite set draw_state, run the sprite update and set no
// result; the others return 0. Names and the password text go into 40-byte elements in the game
// state. Other code reaches the handlers through the table that panel_sprite_routines returns.
constexpr uint8_t browse_path = 4;
constexpr uint8_t first_edit_team = 109;
// The same byte marks two different things: the low byte of a slot's kind when the slot is empty,
// and an unused place in the ability list.
constexpr uint8_t empty_slot = 0xFF, no_entry = 0xFF;
constexpr uint32_t element_layer = 8;
// Lies 0x618 bytes, or 39 elements of 40, past row_text_elements, so the squad rows' elements 0 to
// 21 end well before it.
constexpr uint32_t text_element = game_state_addr + 0x2A91C;
constexpr uint32_t row_text_elements = game_state_addr + 0x2A304;
constexpr uint32_t element_size = 40;
constexpr uint32_t ability_page_entries = 8;
constexpr uint32_t ability_icon_group = 115, first_ability_icon = 99;
// One more than ability_page_entries: eight abilities fill a single page, and the ninth needs a
// second. Change the two together.
constexpr int32_t more_pages_from = 9;
constexpr int32_t row_x = 196;
constexpr uint32_t squad_slots = 22, rows_per_column = 11;
// The array size follows from the two counts above. Raising squad_slots to 33 would still compile,
// but the third column would get x 0 until a value is added.
constexpr int32_t column_x[squad_slots / rows_per_column] = {174, 231};
constexpr uint32_t name_offset = 0x18;

uint32_t item_of(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()).index(); }
void update(const routine& r, const sprite_record& s) { r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get()); }
void place(const routine& r, const sprite_record& s, int32_t x, int32_t y) { r.call(frontend::fn::set_fe_sprite_position, s.addr(), x, y); }
// The mask drops the upper bits of the 32-bit result, so 0xFFFFFFFF counts as empty just as 0xFF
// does.
bool slot_empty(const routine& r, uint32_t slot) { return (r.call(fn::get_edit_slot_kind, slot) & 0xFF) == empty_slot; }

void player_text_element_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_text_element_routine);
    // On this path the current slot's player is fetched before the element is set up. The call's
    // result is dropped, so it is made for its side effects alone.
    if (s48::ram::group_r_path(rdram) == browse_path) {
        r.call(fn::get_current_slot_player);
    }
    // The text hangs 92 below entry 2 of the panel's y table, so it follows the panel when that
    // entry changes.
    const int32_t y = int32_t{r.at(ram::edit_panel_y, 2).get()} + 92;
    r.call(scene3d::fn::init_element_with_image_ext, text_element, 30, y, element_layer, ram::password_text, 0xFFFFFFFFu, 0u,
           1u);
    r.ret(0);
}

void build_player_text_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_player_text_step);
    r.call(fn::build_player_text);
    r.ret(0);
}

void build_skill_list_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_skill_list_step);
    r.call(fn::build_skill_list);
    r.ret(0);
}

void place_carousel_row_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_carousel_row_routine);
    const sprite_record s = r.arg<sprite_record>();
    place(r, s, row_x, r.at(ram::carousel_row_y, item_of(r, s)).get());
    r.ret(0);
}

// One icon of the ability page shown; past the list's end it is hidden.
void skill_icon_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::skill_icon_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const auto page = static_cast<uint32_t>(int32_t{ram::ability_page(rdram)});
    // Item 3 on page 1 reads entry 3 + 8 * 1 = 11. With a list of twelve, items 4 to 7 of that
    // page read entries 12 to 15, which must hold no_entry for their icons to be hidden.
    const uint8_t entry = r.at(ram::ability_list, item_of(r, s) + ability_page_entries * page);
    if (entry == no_entry) {
        s.draw_state() = 0;
    } else {
        s.draw_state() = 1;
        // Entry 0 is a real ability and gives icon 99, entry 5 gives 104; only 0xFF is kept out,
        // by the test above.
        r.call(engine::fn::set_sprite_image, s.addr(), ability_icon_group, uint32_t{entry} + first_ability_icon);
    }
    update(r, s);
}

void show_more_marker(const routine& r, const sprite_record& s) {
    // Depends on the number of abilities and not on the page, so the marker also stays on the last
    // page.
    s.draw_state() = ram::ability_count(r.rdram()) >= more_pages_from ? 1 : 0;
    update(r, s);
}

void skill_more_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::skill_more_marker_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    show_more_marker(r, s);
}

// The tinted sprites of the ability panel take their item's colour.
void skill_colour_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::skill_colour_routine);
    const sprite_record s = r.arg<sprite_record>();
    // One item number indexes three parallel tables, so red, green and blue each need an entry for
    // every sprite that uses this routine.
    const uint32_t item = item_of(r, s);
    r.call(engine::fn::set_sprite_rgb, s.addr(), r.at(ram::tint_red, item).get(), r.at(ram::tint_green, item).get(),
           r.at(ram::tint_blue, item).get());
    r.ret(0);
}

void skill_page_image_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::skill_page_image_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // The image is chosen before show_more_marker because that helper ends with the sprite update.
    // The page image therefore also appears only when the list runs past one page.
    s.image_word() = r.at(ram::ability_page_images, static_cast<uint32_t>(int32_t{ram::ability_page(rdram)}));
    show_more_marker(r, s);
}

// Two columns of eleven rows: the left one for slots 0-10, the right one for 11-21.
void squad_row_place_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::squad_row_place_routine);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t item = item_of(r, s);
    // Keeps item / rows_per_column at 0 or 1, the only valid indices of column_x. Item 15 gives
    // column 1 and row 4: x 231 and the fifth row height.
    r.require_index(item, squad_slots, "squad row");
    place(r, s, column_x[item / rows_per_column], r.at(ram::squad_row_y, item % rows_per_column).get());
    r.ret(0);
}

// A row's role icon and its name element; an empty slot shows neither.
void squad_row_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::squad_row_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const uint32_t item = item_of(r, s);
    const uint32_t player =
        r.call(s48::fn::get_player_data_source2, uint32_t{first_edit_team} + ram::edit_team_cursor(rdram), item);
    // Runs before the name is set up, so the x and y read at the end of this step are the ones the
    // update leaves behind.
    update(r, s);
    const uint32_t element = row_text_elements + element_size * item;
    // Byte 4 of the row's element is written on both paths: 0 for an empty slot, 2 for a filled
    // one. Without the 0, a slot that has just become empty would keep the value from its former
    // player.
    const mem_ref<uint8_t> element_kind = r.span<uint8_t>(element + 4, 1)[0];
    if (slot_empty(r, item)) {
        s.draw_state() = 0;
        element_kind = 0;
        return;
    }
    r.call(s48::fn::set_sprite_code_icon, s.addr(), uint32_t{r.view<player_data>(player).position_flags()});
    s.draw_state() = 1;
    element_kind = 2;
    r.call(s48::fn::init_text_element_at, element, player + name_offset, int32_t{s.x()}, int32_t{s.y()}, element_layer);
}

void place_at_own_xy_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_own_xy_routine);
    const sprite_record s = r.arg<sprite_record>();
    // Has no coordinates of its own: the sprite's present x and y are handed back to the position
    // routine.
    place(r, s, s.x(), s.y());
    r.ret(0);
}

void squad_row_empty_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::squad_row_empty_marker_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // Uses the same test as squad_row_step with the opposite outcome, so a slot shows either its
    // role icon or this marker.
    s.draw_state() = slot_empty(r, item_of(r, s)) ? 1 : 0;
    update(r, s);
}

// The cursor stands on the selected player's row while the screen asks for a slot or about one.
void func_802BFC94_ovl_3D3800(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802BFC94_ovl_3D3800);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    switch (ram::edit_player_mode(rdram)) {
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 11:
        s.draw_state() = 1;
        // Stored before the call because squad_row_place_routine is given only the sprite and
        // takes its row from the motion record.
        r.view<sprite_motion>(s.motion_record()).parameter() = ram::edit_slot_cursor(rdram);
        r.call(fn::squad_row_place_routine, s.addr());
        break;
    default:
        // The sprite is hidden but not moved; its motion record keeps the slot last stored there.
        s.draw_state() = 0;
        break;
    }
    update(r, s);
}

} // namespace

routine_table panel_sprite_routines() {
    // Static storage keeps the entries alive after the function returns. A new handler has to be
    // added here, since its own name is not visible outside the unnamed namespace.
    static constexpr routine_entry table[] = {
        US_ROUTINE(player_text_element_routine), US_ROUTINE(build_player_text_step),     US_ROUTINE(build_skill_list_step),
        US_ROUTINE(place_carousel_row_routine),  US_ROUTINE(skill_icon_step),            US_ROUTINE(skill_more_marker_step),
        US_ROUTINE(skill_page_image_step),       US_ROUTINE(squad_row_step),             US_ROUTINE(place_at_own_xy_routine),
        US_ROUTINE(squad_row_empty_marker_step), US_ROUTINE(skill_colour_routine),       US_ROUTINE(squad_row_place_routine),
        US_ROUTINE(func_802BFC94_ovl_3D3800),
    };
    return {section, table};
}

} // namespace us::screens::s29
