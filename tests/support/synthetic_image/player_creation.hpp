#pragma once
// Player creation past scene group R's path menu on the synthetic image of release A. The path
// menu's first item (path 0) goes to the navigation's go-to that enters section 27's code grid
// with the library's route table 0x803F11F8; the grid's confirm (exit 0 on path 0, 1 on path 1)
// goes to the go-to that enters section 27's team table with the route table 0x803F1210, its back
// (exit 2 or 3) to the path menu again. The team table's confirm (exit 0) goes to the go-to that
// enters section 28's attribute editor (route table 0x803F122C) and its back (exit 1) to the code
// grid; the attribute editor's OK goes on to section 28's body editor (route table 0x803F1218),
// whose confirm enters section 30's preferred-side screen (route table 0x803F1224), whose confirm
// enters section 30's ability screen (route table 0x803F1234; the side screen's cancel goes back
// to the body editor), whose stored picks enter section 29's edit-team player screen in register
// mode (route table 0x803F1238). The register screen's exit after a stored player (0) restarts
// the front end, whose save path writes the changed items to the controller pak; its two other
// exits (a yes/no leave without storing) go back to the eight-item menu. The path menu's second
// item (path 1) enters section 29's player pick screen, whose pick goes on to the code grid, and
// its third (path 2) the password entry screen, whose decoded player goes to the register screen;
// both backs return to the path menu (all the synthetic image's choice). Every screen's sprite
// graphic but the two editors' ends its task at once, so no plate, digit, frame or cursor sprite
// is drawn; the editors' make their digits, labels, cursors, buttons and marks, and the body
// editor's builds the player's model.
#include <bit>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/sprites.hpp"

#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/control_choice_screen.hpp"
#include "synthetic_image/eight_item_menu.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"

namespace synthetic_image::player_creation {

using synthetic_image::in_section;
using synthetic_image::eight_item_menu::library_section;
using synthetic_image::eight_item_menu::menu_section;
using synthetic_image::eight_item_menu::edit_player_section;
inline constexpr uint32_t editor_section = 30;
using synthetic_image::eight_item_menu::enter_code_grid;
inline constexpr uint32_t code_grid_routes = 0x803F11F8, code_grid_exits = 4;
inline constexpr uint32_t enter_team_table = 0x803B2B08, team_table_routes = 0x803F1210, team_table_exits = 2;
inline constexpr uint32_t enter_attribute_editor = 0x803B2BB0, attribute_routes = 0x803F122C;
inline constexpr uint32_t enter_body_editor = 0x803B2B40, body_routes = 0x803F1218, body_exits = 3;
inline constexpr uint32_t enter_side_screen = 0x803B2B78, side_routes = 0x803F1224;
inline constexpr uint32_t enter_ability_screen = 0x803B2BE8, ability_routes = 0x803F1234;
inline constexpr uint32_t enter_register = 0x803B2C20, register_routes = 0x803F1238, register_exits = 3, stored_exit = 0;
// The player pick screen's (path 1) and the password entry screen's (path 2) route tables: each
// leaves with exit 0 once a player is taken (picked, or decoded from a valid password) and 1 on
// its back. A picked player goes on to the code grid, whose positions his code limits, a decoded
// one straight to the register screen; both backs return to the path menu.
inline constexpr uint32_t player_pick_routes = 0x803F11E8, password_routes = 0x803F11F0, taken_exit = 0, back_exit = 1;

// The code grid's routes: confirm (0, 1) to the team table, back (2, 3) to the path menu. The
// team table's: confirm (0) to section 28's attribute editor, back (1) to the code grid. The
// attribute editor's: OK (0) to section 28's body editor, the opening prompt's leave (1) back to
// the team table. The body editor's: confirm (0) to the preferred-side screen, back (1 on path 0,
// 2 on path 1) to the attribute editor. The side screen's: confirm (0) to the ability screen,
// cancel (1) back to the body editor. The ability screen's: stored (0) to the register screen. The register screen's: stored (0) to the front end's restart,
// the others to the eight-item menu.
inline void put_routes(support::RomBuilder& rom) {
    for (uint32_t exit = 0; exit < code_grid_exits; exit++) {
        rom.put_u32(in_section(library_section, code_grid_routes + 4 * exit),
                    exit < 2 ? enter_team_table : eight_item_menu::enter_path_menu);
    }
    rom.put_u32(in_section(library_section, team_table_routes + 4 * 0), enter_attribute_editor);
    rom.put_u32(in_section(library_section, team_table_routes + 4 * 1), enter_code_grid);
    rom.put_u32(in_section(library_section, attribute_routes + 4 * 0), enter_body_editor);
    rom.put_u32(in_section(library_section, attribute_routes + 4 * 1), enter_team_table);
    for (uint32_t exit = 0; exit < body_exits; exit++) {
        rom.put_u32(in_section(library_section, body_routes + 4 * exit), exit == 0 ? enter_side_screen : enter_attribute_editor);
    }
    rom.put_u32(in_section(library_section, side_routes + 4 * 0), enter_ability_screen);
    rom.put_u32(in_section(library_section, side_routes + 4 * 1), enter_body_editor);
    rom.put_u32(in_section(library_section, ability_routes), enter_register);
    for (uint32_t exit = 0; exit < register_exits; exit++) {
        rom.put_u32(in_section(library_section, register_routes + 4 * exit),
                    exit == stored_exit ? us::frontend::fn::restart_front_end.addr.vram : eight_item_menu::enter_eight_item_menu);
    }
    rom.put_u32(in_section(library_section, player_pick_routes + 4 * taken_exit), enter_code_grid);
    rom.put_u32(in_section(library_section, password_routes + 4 * taken_exit), enter_register);
    for (const uint32_t table : {player_pick_routes, password_routes}) {
        rom.put_u32(in_section(library_section, table + 4 * back_exit), eight_item_menu::enter_path_menu);
    }
}

// The code grid's nine positions hold the codes in the order of their icons (1, 9, 2, 10, 6, 14,
// 4, 8, 12: the icon index of position k's code is k), and the start table puts the cursor on the
// position of that icon, so a later visit starts where the code taken last stands.
inline constexpr uint8_t grid_codes[9] = {1, 9, 2, 10, 6, 14, 4, 8, 12};
inline constexpr uint8_t grid_start[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// The team table's four bytes of team t (the player's team bytes +0x11 to +0x14): t, t's row of
// four, t's page of eight and t mod 80 (never one of the three codes 88 to 90 that pick a special
// team, the image's choice).
inline std::vector<uint8_t> team_entry(uint32_t team) {
    return {static_cast<uint8_t>(team), static_cast<uint8_t>(team / 4), static_cast<uint8_t>(team / 8),
            static_cast<uint8_t>(team % 80)};
}
inline constexpr uint32_t team_ids = 107;

// Handlers by the fifteen codes (A, B, up, down, left, right, L, Z, R, the C buttons, START, none).
// The code grid: A confirms, B backs out, up and down move a row back and forward, left and right
// a step back and forward, the rest does nothing. The team table: A confirms, B backs out, up
// and down switch the row, left and right move a position, L and R turn a page back and forward,
// the rest does nothing.
inline void put_screens(support::RomBuilder& rom) {
    namespace s27 = us::screens::s27;
    static const us::routine_id* const grid[] = {
        &s27::fn::code_grid_confirm,               &s27::fn::code_grid_back,
        &s27::fn::code_grid_row_back,              &s27::fn::code_grid_row_forward,
        &s27::fn::code_grid_step_back,             &s27::fn::code_grid_step_forward,
        &s27::fn::code_grid_ignore_input_802a9190, &s27::fn::code_grid_ignore_input_802a9198,
        &s27::fn::code_grid_ignore_input_802a91a0, &s27::fn::code_grid_ignore_input_802a9190,
        &s27::fn::code_grid_ignore_input_802a9198, &s27::fn::code_grid_ignore_input_802a91a0,
        &s27::fn::code_grid_ignore_input_802a9190, &s27::fn::code_grid_ignore_input_802a9198,
        &s27::fn::code_grid_ignore_input_802a91a0};
    static const us::routine_id* const table[] = {
        &s27::fn::team_table_confirm,               &s27::fn::team_table_back,
        &s27::fn::team_table_row_switch_802aa15c,   &s27::fn::team_table_row_switch_802aa1a4,
        &s27::fn::team_table_left,                  &s27::fn::team_table_right,
        &s27::fn::team_table_page_back,             &s27::fn::team_table_ignore_input_802aa340,
        &s27::fn::team_table_page_forward,          &s27::fn::team_table_ignore_input_802aa348,
        &s27::fn::team_table_ignore_input_802aa340, &s27::fn::team_table_ignore_input_802aa348,
        &s27::fn::team_table_ignore_input_802aa340, &s27::fn::team_table_ignore_input_802aa348,
        &s27::fn::team_table_ignore_input_802aa340};
    static_assert(std::size(grid) == s27::ram::code_grid_handlers.count);
    static_assert(std::size(table) == s27::ram::team_table_handlers.count);
    eight_item_menu::put_handler_table(rom, menu_section, s27::ram::code_grid_handlers.addr, grid);
    eight_item_menu::put_handler_table(rom, menu_section, s27::ram::team_table_handlers.addr, table);
    rom.put(in_section(menu_section, s27::ram::grid_code_table.addr), std::vector<uint8_t>(std::begin(grid_codes), std::end(grid_codes)));
    rom.put(in_section(menu_section, s27::ram::grid_start_table.addr), std::vector<uint8_t>(std::begin(grid_start), std::end(grid_start)));
    for (uint32_t team = 0; team < team_ids; team++) {
        rom.put(in_section(menu_section, s27::ram::team_entries + 4 * team), team_entry(team));
    }
    for (const uint32_t graphic : {s27::ram::code_grid_sprite_graphic, s27::ram::team_table_sprite_graphic}) {
        rom.put(in_section(menu_section, graphic), {synthetic_image::op_kill_task, 0, 0, 0});
    }
}

// The player pick screen's handlers by the fifteen codes: A picks, B backs out, the D-pad moves
// over the grid of the team's players, L and R turn to the previous and the next team, the rest
// does nothing. The password entry screen's: A types the cell's character (or takes the button),
// B erases, the D-pad moves over the character grid and the buttons, the C buttons move the typing
// position (up, down, left, right), the rest does nothing. Both screens' sprite trees end their
// task at once, and the pick screen's team and cell start on 0 (its initialised data left zero:
// the synthetic image's choice).
inline void put_pick_and_password_screens(support::RomBuilder& rom) {
    namespace s29 = us::screens::s29;
    static const us::routine_id* const pick[] = {
        &s29::fn::player_pick_on_a,         &s29::fn::player_pick_on_b,         &s29::fn::player_pick_up,
        &s29::fn::player_pick_down,         &s29::fn::player_pick_left,         &s29::fn::player_pick_right,
        &s29::fn::player_pick_prev_team,    &s29::fn::player_pick_no_effect_a,  &s29::fn::player_pick_next_team,
        &s29::fn::player_pick_no_effect_b,  &s29::fn::player_pick_no_effect_a,  &s29::fn::player_pick_no_effect_b,
        &s29::fn::player_pick_no_effect_a,  &s29::fn::player_pick_no_effect_b,  &s29::fn::player_pick_no_effect_a};
    static const us::routine_id* const password[] = {
        &s29::fn::password_entry_on_a,      &s29::fn::password_entry_on_b,      &s29::fn::password_grid_up,
        &s29::fn::password_grid_down,       &s29::fn::password_grid_left,       &s29::fn::password_grid_right,
        &s29::fn::password_no_effect_a,     &s29::fn::password_no_effect_b,     &s29::fn::password_no_effect_c,
        &s29::fn::password_pos_up,          &s29::fn::password_pos_down,        &s29::fn::password_pos_left,
        &s29::fn::password_pos_right,       &s29::fn::password_no_effect_a,     &s29::fn::password_no_effect_a};
    static_assert(std::size(pick) == s29::ram::pick_handlers.count);
    static_assert(std::size(password) == s29::ram::password_handlers.count);
    eight_item_menu::put_handler_table(rom, edit_player_section, s29::ram::pick_handlers.addr, pick);
    eight_item_menu::put_handler_table(rom, edit_player_section, s29::ram::password_handlers.addr, password);
    for (const uint32_t tree : {s29::ram::pick_sprite_tree, s29::ram::password_sprite_tree}) {
        rom.put(in_section(edit_player_section, tree), {synthetic_image::op_kill_task, 0, 0, 0});
    }
}

// The attribute editor's handlers by the fifteen codes: A confirms, B backs, the D-pad moves (in
// editing: left lowers, right raises), L and R lower and raise by five, the rest does nothing. The
// body editor's: A confirms, B backs, up and down move the cursor, left and right step by one, L
// and R by five, the rest does nothing. The editors' sprite graphics: put_attribute_graphic and
// put_body_model.
inline void put_editor_screens(support::RomBuilder& rom) {
    namespace s28 = us::screens::s28;
    static const us::routine_id* const attributes[] = {
        &s28::fn::func_802B6904_ovl_3C9B50,               &s28::fn::attribute_editor_back,
        &s28::fn::func_802B6A90_ovl_3C9B50,               &s28::fn::func_802B6B84_ovl_3C9B50,
        &s28::fn::attribute_editor_left,                  &s28::fn::attribute_editor_right,
        &s28::fn::attribute_editor_lower_five,            &s28::fn::attribute_editor_ignore_input_802b6f88,
        &s28::fn::attribute_editor_raise_five,            &s28::fn::attribute_editor_ignore_input_802b6f90,
        &s28::fn::attribute_editor_ignore_input_802b6f88, &s28::fn::attribute_editor_ignore_input_802b6f90,
        &s28::fn::attribute_editor_ignore_input_802b6f88, &s28::fn::attribute_editor_ignore_input_802b6f90,
        &s28::fn::attribute_editor_ignore_input_802b6f88};
    static const us::routine_id* const body[] = {
        &s28::fn::body_editor_confirm,                &s28::fn::body_editor_back,
        &s28::fn::body_editor_prev,                   &s28::fn::body_editor_next,
        &s28::fn::body_editor_lower,                  &s28::fn::body_editor_raise,
        &s28::fn::body_editor_lower_five,             &s28::fn::body_editor_ignore_input_802b8db8,
        &s28::fn::body_editor_raise_five,             &s28::fn::body_editor_ignore_input_802b8dc0,
        &s28::fn::body_editor_ignore_input_802b8db8,  &s28::fn::body_editor_ignore_input_802b8dc0,
        &s28::fn::body_editor_ignore_input_802b8db8,  &s28::fn::body_editor_ignore_input_802b8dc0,
        &s28::fn::body_editor_ignore_input_802b8db8};
    static_assert(std::size(attributes) == s28::ram::attribute_handlers.count);
    static_assert(std::size(body) == s28::ram::body_handlers.count);
    eight_item_menu::put_handler_table(rom, eight_item_menu::option_menu_section, s28::ram::attribute_handlers.addr, attributes);
    eight_item_menu::put_handler_table(rom, eight_item_menu::option_menu_section, s28::ram::body_handlers.addr, body);
}

// One kind of sprite an editor's graphic makes: `count` sprites whose items run from `first`, each
// shown with the blank image the control choice's box shows, calling its script routines once,
// then running its task step every frame, or calling its routine every frame, or (with neither)
// standing idle.
struct EditorSprites {
    uint16_t first, count;
    std::vector<const us::routine_id*> once;
    const us::routine_id* step = nullptr;
    const us::routine_id* every_frame = nullptr;
};
// A graphic's root that makes every kind's sprites, their programs laid from `programs` on (below
// `end`); the root goes on with `tail`.
template <class Tail>
inline void put_editor_graphic(support::RomBuilder& rom, uint32_t graphic, uint32_t programs, uint32_t end,
                               const std::vector<EditorSprites>& kinds, Tail tail) {
    using prematch::SpriteScript;
    constexpr uint32_t section = eight_item_menu::option_menu_section;
    SpriteScript root(graphic);
    uint32_t at = programs;
    for (const EditorSprites& kind : kinds) {
        SpriteScript program(at);
        program.with_bytes(control_choice::op_show_entry, {control_choice::box_image_list, control_choice::box_image_entry, 0});
        for (const us::routine_id* routine : kind.once) {
            program.word(prematch::op_call_routine, routine->addr.vram);
        }
        if (kind.every_frame != nullptr) {
            const uint32_t loop = program.here();
            program.word(prematch::op_call_routine, kind.every_frame->addr.vram).pad3(prematch::op_yield).word(prematch::op_jump, loop);
        } else if (kind.step != nullptr) {
            program.word(prematch::op_goto_task_step, kind.step->addr.vram);
        } else {
            program.with_bytes(prematch::op_switch_update_step, {prematch::idle_update_step});
        }
        rom.put(in_section(section, program.start()), program.bytes());
        root.half(prematch::op_loop_start, kind.first)
            .half(prematch::op_loop_test, static_cast<uint16_t>(kind.first + kind.count))
            .spawn_child(prematch::own_parameter, program.start())
            .half(prematch::op_loop_next, 1);
        at = program.here();
    }
    tail(root);
    if (root.here() > programs || at > end) {
        throw std::logic_error("an editor's sprite programs overlap its data");
    }
    rom.put(in_section(section, root.start()), root.bytes());
}

// The editors' digit images (section 28's two tables of ten image words): each names a picture of
// one piece, 8 by 12 and with no texture load of its own, its list ended by the piece (a sprite's
// image word is the list of pieces it draws, read until the piece marked last). The ten pictures
// lie in section 28's data past the body editor's sprite programs, one after another, the same
// for both editors, so a digit sprite's image word tells its digit. Their colours come from
// palette bank 130, which names the image's palette blocks, whose code c starts c x 32 bytes into
// the block, and the editors' other sprites' from bank 128, whose own table names the same block
// 8 bytes further on for each step of a code's high four bits, so that a sprite's palette tells
// the bank and the whole code (all the synthetic image's choice).
inline constexpr uint32_t editor_digit_palette_bank = 130, editor_palette_bank = 128;
inline constexpr uint32_t editor_bank_blocks = palette_blocks + 4 * palette_block_codes, editor_bank_block_step = 8;
static_assert(editor_bank_blocks + 4 * palette_block_codes <= palette_block);
inline constexpr uint32_t digit_pictures = 0x802BDA00, digit_width = 8, digit_height = 12;
inline constexpr uint32_t digit_image(uint32_t digit) { return digit_pictures + us::sprite_rect::size * digit; }
// The pictures the editors' other sprite routines name by address (section 28's data), each of one
// rectangle as the digits' (the fading frames, the OK and Reset buttons, the lit answers; the body
// editor's fixed pictures, marks, scales, frames round one, two or three digits). Labels, the slot
// and body cursors and the dimming marks keep the blank image, which draws nothing.
inline constexpr uint32_t editor_pictures[] = {0x802B9FA0, 0x802B9FB8, 0x802BA030, 0x802BA0A8, 0x802BA468, 0x802BB11C,
                                               0x802BCAFC, 0x802BCB14, 0x802BCB20, 0x802BCB2C, 0x802BCB38, 0x802BCB98,
                                               0x802BCBB0, 0x802BCBBC, 0x802BCBEC, 0x802BCC94, 0x802BCCC4, 0x802BCCD0,
                                               0x802BCD24, 0x802BCD78, 0x802BCFA0, 0x802BCFD0};
inline void put_one_rect_picture(support::RomBuilder& rom, uint32_t at) {
    rom.put(in_section(eight_item_menu::option_menu_section, at),
            {us::sprite_rect::last, digit_width, digit_height, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}
inline constexpr uint32_t editor_palette(uint32_t code) { return palette_block + palette_block_bytes / palette_block_codes * code; }
inline constexpr uint32_t editor_bank_palette(uint32_t code) {
    return palette_block + editor_bank_block_step * (code >> 4) + palette_block_bytes / palette_block_codes * (code & 15);
}
// Where the digits stand: the attribute editor's value digits by column (tens and ones of the left
// column, then of the right one), its rating's and points' digits; the body editor's eight
// measure digits by item (the height's three, the weight's three, the variant's two) and their y
// by measure, which are the body cursor's rows too. The synthetic image's choice.
inline constexpr int16_t value_digit_x[4] = {120, 128, 249, 257};
inline constexpr int16_t number_digit_x[4] = {240, 248, 240, 248};
inline constexpr int16_t measure_digit_x[8] = {98, 104, 110, 98, 105, 116, 98, 110};
inline constexpr int16_t measure_digit_y[3] = {110, 140, 170};

inline void put_editor_digits(support::RomBuilder& rom) {
    namespace s28r = us::screens::s28::ram;
    constexpr uint32_t section = eight_item_menu::option_menu_section;
    for (const uint32_t picture : editor_pictures) {
        put_one_rect_picture(rom, picture);
    }
    for (uint32_t d = 0; d < 10; d++) {
        put_one_rect_picture(rom, digit_image(d));
        for (const uint32_t table : {s28r::digit_images, s28r::body_digit_images}) {
            rom.put_u32(in_section(section, table + 4 * d), digit_image(d));
        }
    }
    const auto put_halves = [&rom](uint32_t at, const int16_t* values, uint32_t n) {
        for (uint32_t k = 0; k < n; k++) {
            const auto v = static_cast<uint16_t>(values[k]);
            rom.put(in_section(section, at + 2 * k), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
        }
    };
    put_halves(s28r::value_digit_x.addr, value_digit_x, 4);
    put_halves(s28r::number_digit_x.addr, number_digit_x, 4);
    put_halves(s28r::measure_digit_x.addr, measure_digit_x, 8);
    put_halves(s28r::measure_digit_y.addr, measure_digit_y, 3);
    rom.put_u32(in_main(us::gfx2d::ram::palette_bank_table + 4 * editor_digit_palette_bank), palette_blocks);
    rom.put_u32(in_main(us::gfx2d::ram::palette_bank_table + 4 * editor_palette_bank), editor_bank_blocks);
    for (uint32_t k = 0; k < palette_block_codes; k++) {
        rom.put_u32(in_main(editor_bank_blocks + 4 * k), palette_block + editor_bank_block_step * k);
    }
    put_halves(s28r::body_cursor_rows.addr, measure_digit_y, 3);
}

// The attribute editor's graphic makes its sprites as their routines' roles say: the rating's and
// the points' two digits (made first, so that the value digits, run before them, have named the
// digit images), two digits for each of the twelve value slots (item 2 x slot + digit), the twelve
// slot labels lit by the cursor's row, the slot cursor, the dialog text and its lit answer, the OK
// and Reset buttons (two halves each, images set once), the twelve dimming marks, the two button
// frames marked by the row (items 11-12 and 13-14), the opening prompt's own sprite that ends once the
// prompt is answered, the fading frame and the buttons' blink (made last, so that it runs first
// in a frame, before the buttons read it); then the root stands idle. The labels keep the blank
// image: their images come from the image descriptors by id, which the image does not hold for
// this screen.
inline constexpr uint32_t attribute_sprite_programs = us::screens::s28::ram::attribute_sprite_graphic + 0x200;
inline constexpr uint32_t attribute_sprite_end = 0x802BCAFC; // the body editor's first image entry
inline void put_attribute_graphic(support::RomBuilder& rom) {
    namespace f = us::screens::s28::fn;
    const std::vector<EditorSprites> kinds = {
        {0, 4, {&f::number_place_routine}, &f::number_digit_routine},
        {0, 24, {&f::value_digit_place_routine}, &f::value_digit_routine},
        {0, 12, {&f::label_place_routine}, &f::row_item_palette_step},
        {0, 1, {}, &f::row_cursor_start},
        {0, 1, {}, &f::editor_dialog_step},
        {0, 1, {}, &f::dialog_choice_start},
        {0, 1, {&f::set_image_word_routine_802b6438}, &f::ok_button_palette_a},
        {0, 1, {&f::set_image_word_routine_802b6474}, &f::ok_button_palette_b},
        {0, 1, {&f::set_image_word_routine_802b655c}, &f::reset_button_palette_a},
        {0, 1, {}, &f::reset_button_palette_b},
        {0, 12, {&f::label_place_routine}, &f::edit_dim_routine},
        {11, 2, {}, &f::row_mark_12_routine},
        {13, 2, {}, &f::row_mark_14_routine},
        {0, 1, {}, &f::prompt_only_step},
        {0, 1, {}, nullptr, &f::fade_frame_routine},
        {0, 1, {&us::screens::s48::fn::start_blink_pulse}, nullptr, &us::screens::s48::fn::step_blink_pulse},
    };
    put_editor_graphic(rom, us::screens::s28::ram::attribute_sprite_graphic, attribute_sprite_programs, attribute_sprite_end, kinds,
                       [](prematch::SpriteScript& root) { root.with_bytes(prematch::op_switch_update_step, {prematch::idle_update_step}); });
}

// The body editor's model (section 28's data and the 3D engine's images). Its sprite graphic's
// root builds the model (figure 117, the default team's) and then drives it every frame, after
// making the screen's other sprites. The model's script holds animation 0 at
// frame 0, as every new instance's does. The view presets: the height and weight view where the
// model is built, and the variant view 30 nearer with the model a little lower; the slide between
// them takes eight frames (a factor of 1/8). C-left and C-right turn the model by 0.05 a frame,
// the second controller moves the variant view by 0.5 a frame. The variant ramp (image 1445, the
// second image archive): eight palette rows of sixteen colours, row v's entry e the colour
// 0x0101 x (16 v + e) + 1, each row its own and none zero. All the synthetic image's choice.
inline constexpr uint32_t figure_model_script_play_from = 0, figure_model_script_loop = 9;
inline constexpr float body_view_presets[2][3] = {{-10.4f, -11.8f, 161.0f}, {-10.4f, -14.8f, 131.0f}};
inline constexpr double body_ease = 0.125, body_turn_step = 0.05, body_view_step = 0.5;
inline constexpr uint16_t variant_ramp_image = 1445;
inline constexpr uint32_t variant_ramp_archive = 1, variant_ramp_rom = 0xA84000;
inline constexpr uint32_t variant_ramp_rows = 8, variant_ramp_entries = 16;
inline constexpr uint16_t variant_ramp_colour(uint32_t row, uint32_t entry) {
    return static_cast<uint16_t>(0x0101u * (16 * row + entry) + 1);
}
inline constexpr uint32_t body_sprite_programs = us::screens::s28::ram::body_sprite_graphic + 0x200;
inline constexpr uint32_t body_sprite_end = digit_pictures;
inline void put_body_model(support::RomBuilder& rom) {
    namespace s28 = us::screens::s28;
    namespace s3 = us::scene3d::ram;
    constexpr uint32_t section = eight_item_menu::option_menu_section;
    using synthetic_image::in_main;
    namespace f = s28::fn;
    // The measures' eight digits, the height and build markers with the frame round the chosen
    // measure (items 0-2), the cursor, the three measures' names lit by the cursor, their marks
    // (palette codes 0x12 and 0x14 by the cursor) and dimming marks, the three scales, the
    // screen's five fixed pictures and the fading frame; then the root builds the model and drives it.
    const std::vector<EditorSprites> kinds = {
        {0, 8, {&f::measure_digit_place_routine}, &f::func_802B7D6C_ovl_3C9B50},
        {0, 3, {}, &f::measure_marker_select},
        {0, 1, {&f::place_body_cursor}, &f::body_cursor_start},
        {0, 3, {}, &f::measure_item_palette_step},
        {0, 3, {&f::set_image_word_routine_802b8908}, &f::measure_mark_12_routine},
        {0, 3, {&f::set_image_word_routine_802b8944}, &f::measure_mark_14_routine},
        {0, 3, {&f::set_image_word_routine_802b8a24}, &f::dim_marker_routine},
        {0, 3, {&f::scale_image_routine, &f::scale_place_routine}},
        {0, 1, {&f::set_image_word_routine_802b85a8}},
        {0, 1, {&f::set_image_word_routine_802b85bc}},
        {0, 1, {&f::set_image_word_routine_802b85d0}},
        {0, 1, {&f::set_image_word_routine_802b85e4}},
        {0, 1, {&f::set_image_word_routine_802b85f8}},
        {0, 1, {}, nullptr, &f::body_fade_routine},
    };
    put_editor_graphic(rom, s28::ram::body_sprite_graphic, body_sprite_programs, body_sprite_end, kinds, [](prematch::SpriteScript& root) {
        root.word(prematch::op_call_routine, f::setup_body_model.addr.vram).word(prematch::op_goto_task_step, f::drive_body_model.addr.vram);
    });

    const uint32_t script = in_section(section, s28::ram::body_model_script);
    rom.put_u32(script + 0x0, figure_model_script_play_from << 16);
    rom.put_u32(script + 0x4, 0);
    rom.put_u32(script + 0x8, figure_model_script_loop << 16);
    rom.put_u32(script + 0xC, 0);
    for (uint32_t row = 0; row < 2; row++) {
        for (uint32_t axis = 0; axis < 3; axis++) {
            rom.put_u32(in_section(section, s28::ram::body_view_presets.addr + 4 * (3 * row + axis)),
                        std::bit_cast<uint32_t>(body_view_presets[row][axis]));
        }
    }
    for (uint32_t k = 0; k < s28::ram::body_turn_steps.count; k++) {
        synthetic_image::put_f64_at(rom, in_section(section, s28::ram::body_turn_steps.addr + 8 * k), body_turn_step);
    }
    for (uint32_t k = 0; k < s28::ram::body_script_steps.count; k++) {
        synthetic_image::put_f64_at(rom, in_section(section, s28::ram::body_script_steps.addr + 8 * k), body_view_step);
    }
    synthetic_image::put_f64_at(rom, in_section(section, s28::ram::body_ease_factor.addr), body_ease);

    std::vector<uint8_t> ramp;
    for (uint32_t row = 0; row < variant_ramp_rows; row++) {
        for (uint32_t entry = 0; entry < variant_ramp_entries; entry++) {
            const uint16_t c = variant_ramp_colour(row, entry);
            ramp.push_back(static_cast<uint8_t>(c >> 8));
            ramp.push_back(static_cast<uint8_t>(c));
        }
    }
    const auto bytes = static_cast<uint16_t>(ramp.size());
    rom.put(in_main(s3::image_sizes + 2 * variant_ramp_image), {static_cast<uint8_t>(bytes >> 8), static_cast<uint8_t>(bytes)});
    rom.put(in_main(s3::image_archives + variant_ramp_image), {static_cast<uint8_t>(variant_ramp_archive)});
    rom.put_u32(in_main(s3::image_offsets + 4 * variant_ramp_image), 0);
    synthetic_image::put_rom_file(rom, s3::first_archive_file + variant_ramp_archive, variant_ramp_rom, ramp);
}

// Section 30's two screens. The preferred-side screen's handlers by the fifteen codes: A
// confirms, B cancels, left and right take the previous and the next choice, the rest does
// nothing (the section's empty handlers serve both screens). The ability screen's: A picks (or
// answers), B takes the last pick back (or closes the prompt), the D-pad moves the cursor, the
// rest does nothing. The tables are the screens' fixtures' own. Both sprite trees end their task at
// once (no choice, label, slot, count or model sprite: the synthetic image's choice, the one the
// screens' own tests use).
inline void put_side_and_ability_screens(support::RomBuilder& rom) {
    namespace s30 = us::screens::s30;
    static const us::routine_id* const side[] = {
        &s30::fn::side_screen_confirm,    &s30::fn::side_screen_cancel,    &s30::fn::ability_no_effect_a,
        &s30::fn::ability_no_effect_a,    &s30::fn::side_choice_previous,  &s30::fn::side_choice_next,
        &s30::fn::ability_no_effect_a,    &s30::fn::ability_no_effect_a,   &s30::fn::ability_no_effect_a,
        &s30::fn::ability_no_effect_b,    &s30::fn::ability_no_effect_b,   &s30::fn::ability_no_effect_b,
        &s30::fn::ability_no_effect_b,    &s30::fn::ability_no_effect_c,   &s30::fn::ability_no_effect_c};
    static const us::routine_id* const ability[] = {
        &s30::fn::ability_screen_confirm, &s30::fn::ability_screen_back,   &s30::fn::ability_cursor_up,
        &s30::fn::ability_cursor_down,    &s30::fn::ability_cursor_left,   &s30::fn::ability_cursor_right,
        &s30::fn::ability_no_effect_a,    &s30::fn::ability_no_effect_a,   &s30::fn::ability_no_effect_a,
        &s30::fn::ability_no_effect_b,    &s30::fn::ability_no_effect_b,   &s30::fn::ability_no_effect_b,
        &s30::fn::ability_no_effect_b,    &s30::fn::ability_no_effect_c,   &s30::fn::ability_no_effect_c};
    static_assert(std::size(side) == s30::ram::side_handlers.count);
    static_assert(std::size(ability) == s30::ram::ability_handlers.count);
    eight_item_menu::put_handler_table(rom, editor_section, s30::ram::side_handlers.addr, side);
    eight_item_menu::put_handler_table(rom, editor_section, s30::ram::ability_handlers.addr, ability);
    for (const uint32_t tree : {s30::ram::side_sprite_tree, s30::ram::ability_sprite_tree}) {
        rom.put(in_section(editor_section, tree), {synthetic_image::op_kill_task, 0, 0, 0});
    }
}

// The ability screen's data. Every role's chance table gives the codes offered_abilities a sure
// chance and the others none, so a player's candidates are the offered codes his attributes make
// available, in code order (never more than ten). The base pick limit's thresholds are -128 for
// the first two and 127 for the rest, so the base limit is 2 (6 only for a bell roll of 227 or
// more). The level tables of codes 0 and 5: level i at entry i (the ninth of code 0 level 7),
// the two threshold rows of code 0 falling percentages, each ended by 100 so that no roll passes the
// eighth level. The synthetic image's choice.
inline constexpr uint8_t offered_abilities[] = {3, 11, 13, 16, 18};
inline constexpr bool offered(uint32_t code) {
    for (const uint8_t c : offered_abilities) {
        if (c == code) {
            return true;
        }
    }
    return false;
}
inline void put_ability_tables(support::RomBuilder& rom) {
    namespace s30r = us::screens::s30::ram;
    std::vector<uint8_t> chances(s30r::chance_role_8.count, 0);
    for (uint32_t code = 0; code < chances.size(); code++) {
        chances[code] = offered(code) ? 100 : 0;
    }
    for (const uint32_t table : {s30r::chance_role_8.addr, s30r::chance_role_4.addr, s30r::chance_role_2.addr, s30r::chance_role_1.addr}) {
        rom.put(in_section(editor_section, table), chances);
    }
    rom.put(in_section(editor_section, s30r::pick_limit_thresholds.addr), {0x80, 0x80, 127, 127, 127, 127, 127});
    for (uint32_t i = 0; i < 8; i++) {
        rom.put_u32(in_section(editor_section, s30r::level_bits_a.addr + 4 * i), i << 23);
        rom.put_u32(in_section(editor_section, s30r::level_bits_b.addr + 4 * i), i << 26);
    }
    rom.put(in_section(editor_section, s30r::level_thresholds_a.addr),
            {60, 30, 15, 8, 4, 2, 1, 100, 80, 50, 30, 15, 8, 4, 2, 100});
}

// The ranges a new player's attributes are rolled in, by the role code's four bits (a forward's,
// a midfielder's, a defender's and a goalkeeper's table, in that order): ranges 0 to 9 for the
// attributes +0x20 to +0x29, 10 and 11 for +0x2B and +0x2C, 12 and 13 for the personal bytes +0x2F
// and +0x30. Every range is 40 to 70, and each role's own attributes (four of the ten, shifted by
// role) 60 to 90. The bonus masks are the four role bits, so a player of one role gets the largest
// bonus. The synthetic image's choice.
inline constexpr uint32_t role_tables = 4, ranges_per_table = 16;
inline constexpr uint8_t range_low(uint32_t table, uint32_t range) { return range < 10 && (range + table) % 10 < 4 ? 60 : 40; }
inline constexpr uint8_t range_high(uint32_t table, uint32_t range) { return static_cast<uint8_t>(range_low(table, range) + 30); }
inline constexpr uint8_t bonus_masks[4] = {0x08, 0x04, 0x02, 0x01};
inline void put_attribute_ranges(support::RomBuilder& rom) {
    namespace s28r = us::screens::s28::ram;
    for (uint32_t table = 0; table < role_tables; table++) {
        std::vector<uint8_t> bytes(s28r::role_range_bytes, 0);
        for (uint32_t range = 0; range < ranges_per_table; range++) {
            bytes[range] = range_low(table, range);
            bytes[ranges_per_table + range] = range_high(table, range);
        }
        rom.put(in_section(eight_item_menu::option_menu_section, s28r::role_range_tables + s28r::role_range_bytes * table), bytes);
    }
    rom.put(in_section(eight_item_menu::option_menu_section, s28r::bonus_role_masks.addr),
            std::vector<uint8_t>(std::begin(bonus_masks), std::end(bonus_masks)));
}

// The 3D engine's build curves (main segment data): the lightest, middle and heaviest weight at
// 150, 175 and 200 cm (50/60/75, 60/72/90 and 70/84/105 kg), straight lines between them; below
// 175 cm the line runs from 150 cm at a slope of 1/25 a centimetre, and the heavy half of the
// build scale at 1/50 a percent. The synthetic image's choice (the values the body editor's own
// tests use).
inline constexpr float build_rows[3][3] = {{50.0f, 60.0f, 75.0f}, {60.0f, 72.0f, 90.0f}, {70.0f, 84.0f, 105.0f}};
inline void put_build_curves(support::RomBuilder& rom) {
    namespace s3 = us::scene3d::ram;
    for (uint32_t row = 0; row < 3; row++) {
        for (uint32_t j = 0; j < 3; j++) {
            rom.put_u32(synthetic_image::in_main(s3::anchor_row_lower - 12 * row + 4 * j), std::bit_cast<uint32_t>(build_rows[row][j]));
        }
    }
    synthetic_image::put_f64_at(rom, synthetic_image::in_main(s3::curve_lower_anchor.addr), 150.0);
    synthetic_image::put_f64_at(rom, synthetic_image::in_main(s3::curve_lower_slope.addr), 0.04);
    synthetic_image::put_f64_at(rom, synthetic_image::in_main(s3::curve_upper_slope.addr), 0.02);
}

// The data-code codec's tables (section 20's data), which the register screen uses to show the
// code of the player made and the password entry to take a player back from his code. The width
// table keeps, of the 54-byte code record: the first byte's low four bits (the check bit 0x08
// among them), nothing of the padding byte, seven bits of the source code field's high byte
// (0x40 and the code's top two bits) and eight of its low one, every byte of the words, halfwords
// and team and name bytes whole, and seven bits of each byte that holds a value of 0 to 100: the
// thirteen attributes, the height and build bytes and the four personal bytes; the role code
// whole. That is 400 bits, the whole payload area. A scramble of eight values and an alphabet
// whose position p stands for the unit p (positions 64 to 69 for unit 0). The synthetic image's
// choice.
inline constexpr uint32_t codec_section = 20, code_record_bytes = 54;
inline constexpr uint8_t code_width(uint32_t code_byte) {
    return code_byte == 0                          ? 4
           : code_byte == 1                        ? 0
           : code_byte == 2                        ? 7
           : code_byte >= 0x22 && code_byte < 0x35 ? 7 // record +0x20 to +0x32
                                                   : 8;
}
inline constexpr uint8_t scramble[8] = {0x15, 0x2A, 0x3F, 0x01, 0x20, 0x0C, 0x33, 0x07};
inline constexpr uint8_t alphabet_code(uint32_t position) { return position < 64 ? static_cast<uint8_t>(position) : 0; }
inline void put_codec_tables(support::RomBuilder& rom) {
    namespace fram = us::frontend::ram;
    std::vector<uint8_t> widths;
    for (uint32_t k = 0; k < code_record_bytes; k++) {
        widths.push_back(code_width(k));
    }
    widths.push_back(0xFF);
    rom.put(in_section(codec_section, fram::data_code_width_table), widths);
    rom.put(in_section(codec_section, fram::data_code_scramble_table), std::vector<uint8_t>(std::begin(scramble), std::end(scramble)));
    std::vector<uint8_t> alphabet(70, 0);
    for (uint32_t p = 0; p < alphabet.size(); p++) {
        alphabet[p] = alphabet_code(p);
    }
    rom.put(in_section(codec_section, fram::data_code_alphabet), alphabet);
}

} // namespace synthetic_image::player_creation
