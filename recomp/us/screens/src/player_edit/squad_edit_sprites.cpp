// The squad editing screen's sprite callbacks for the menu (bullets, item labels, the cursor of
// the menu and the prompt, the captions) and the two lists (numbers, text palettes, position
// icons and overlays of the rows, the frame, the foot and the cursor bars). Each reads the
// screen state, picks its sprite's image, palette, colour and place and ends with update_sprite.
#include "us_screens/routines.hpp"

#include <algorithm>
#include <cstdint>

#include "squad_edit.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s46 {
namespace {

// Palette banks, followed by the palette codes used with text_bank for lit and dim parts. Side A's
// numbers use number_bank_a and codes of their own, see list_number.
constexpr uint16_t text_bank = 128, number_bank_a = 131, icon_bank = 32;
constexpr uint32_t lit = 80, dim = 81, item_lit = 82, item_other = 88, open_row = 61, closed_row = 62;
constexpr uint8_t last_menu_state = item_discard, last_state = list_b;

// What a sprite callback works with: the sprite, its motion record and the motion's parameter. The
// parameter tells apart sprites that share one callback, such as the rows of a list or the bullets
// of the menu.
struct callback {
    sprite_record sprite;
    uint32_t motion;
    uint16_t element;
};

callback callback_args(const routine& r) {
    const auto [sprite, motion] = r.args<sprite_record, uint32_t>();
    return {sprite, motion, r.view<sprite_motion>(motion).parameter()};
}

void show(const routine& r, const callback& c, uint32_t image) { r.call(engine::fn::set_sprite_by_id, c.sprite.addr(), image); }
// Image 0 stands for no picture. The sprite itself lives on and can be shown again by the next
// step.
void hide(const routine& r, const callback& c) { show(r, c, 0); }
void palette(const routine& r, const callback& c, uint16_t bank, uint32_t code) {
    r.call(gfx2d::fn::set_sprite_palette, c.sprite.addr(), bank, static_cast<uint16_t>(code));
}
void place(const routine& r, const callback& c, int32_t x, int32_t y) {
    r.call(frontend::fn::set_fe_sprite_position, c.sprite.addr(), static_cast<int16_t>(x), static_cast<int16_t>(y));
}
void colour(const routine& r, const callback& c, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    r.call(fn::set_sprite_rgba, c.sprite.addr(), red, green, blue, alpha);
}
// Hands the sprite and its motion to update_sprite. Callbacks set image, palette, colour and place
// before this, so that the update works on the values of the present frame.
void finish(const routine& r, const callback& c) { r.call(frontend::fn::update_sprite, c.sprite.addr(), c.motion); }
uint8_t state_now(const routine& r) { return ram::squad_edit_state(r.rdram()); }
uint8_t glow_now(const routine& r) { return ram::cursor_glow(r.rdram()); }

void set_sprite_rgba(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_rgba);
    const auto [sprite, red, green, blue, alpha] = r.args<sprite_record, uint8_t, uint8_t, uint8_t, uint8_t>();
    sprite.red() = red;
    sprite.green() = green;
    sprite.blue() = blue;
    sprite.alpha() = alpha;
}

void row_off_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::row_off_page);
    const auto [row, page] = r.args<uint8_t, uint8_t>();
    // Answers 1 for a place that holds no player: a page other than 0 and 1, or a row from
    // edit_team_rows on.
    r.ret(page > 1 || row >= edit_team_rows ? 1u : 0u);
}

void select_team_emblem(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_team_emblem);
    // The team is left in one shared variable and the image is 20 whatever the team. Both sides'
    // emblems go through here, so the call has to come right before the image is shown, or an
    // emblem could take the other side's team.
    ram::emblem_team(rdram) = r.arg<uint16_t>();
    r.ret(20u);
}

// The menu's bullets and item labels: shown in the prompt and menu states, hidden beside the
// lists and for a state past the callbacks' tables.
template <const routine_id& Id, typename Body>
void menu_callback(uint8_t* rdram, recomp_context* ctx, Body body) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    const uint8_t st = state_now(r);
    // The states up to the last menu item include the prompt, so the menu stays visible behind the
    // question. The lists come after them and hide it.
    if (st > last_menu_state) {
        hide(r, c);
    } else {
        body(r, c, st);
    }
    finish(r, c);
}

template <const routine_id& Id>
void menu_bullet(uint8_t* rdram, recomp_context* ctx) {
    menu_callback<Id>(rdram, ctx, [](const routine& r, const callback& c, uint8_t st) {
        show(r, c, 2);
        // The bullet at place st - 1 is lit: in state 3 it is the one with element 2. While the
        // prompt is open no bullet is lit.
        const bool on = st == item_store ? c.element == 0 : st != prompt && c.element == st - 1;
        palette(r, c, text_bank, on ? lit : dim);
    });
}

template <const routine_id& Id, uint8_t Item, uint32_t Image>
void menu_label(uint8_t* rdram, recomp_context* ctx) {
    menu_callback<Id>(rdram, ctx, [](const routine& r, const callback& c, uint8_t st) {
        show(r, c, Image);
        // The label is compared with the state, not with edit_menu_item, so in the prompt all
        // labels take the palette of items not chosen.
        palette(r, c, text_bank, st == Item ? item_lit : item_other);
    });
}

// One sprite serves as the cursor for both the prompt and the menu, with its own image and colour
// in each. Its alpha follows the glow that step_glow moves every frame.
void edit_prompt_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::edit_prompt_cursor_step);
    const callback c = callback_args(r);
    const uint8_t st = state_now(r);
    if (st == prompt) {
        show(r, c, 120);
        colour(r, c, 0, 245, 148, glow_now(r));
        // The answer no stands at x 170 and yes at 125. Entry 0 of menu_cursor_y is the prompt's
        // height, as the prompt is state 0; the menu items use the entries from 1 on.
        place(r, c, ram::edit_confirm_no(rdram) == 1 ? 170 : 125, r.at(ram::menu_cursor_y, 0));
    } else if (st <= last_menu_state) {
        show(r, c, 10);
        colour(r, c, 132, 255, 0, glow_now(r));
        place(r, c, r.at(ram::menu_cursor_x, st), r.at(ram::menu_cursor_y, st));
    } else {
        hide(r, c);
    }
    finish(r, c);
}

// The captions, a pair of images for each state.
struct caption {
    uint32_t first, second;
    int16_t x, y;
};
// Indexed by state: the prompt, the six menu items, then list A, whose pair stands lower at y 145.
// List B has no entry, so caption_step must hide the caption there before it reads the table.
constexpr caption captions[last_state] = {
    {119, 118, 100, 55}, {123, 122, 84, 55}, {119, 118, 100, 55}, {119, 118, 100, 55},
    {119, 118, 100, 55}, {123, 122, 84, 55}, {129, 128, 84, 55},  {119, 118, 100, 145},
};

template <const routine_id& Id, bool Second>
void caption_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    const uint8_t st = state_now(r);
    if (st >= list_b) {
        hide(r, c);
    } else {
        const caption& k = captions[st];
        // The two caption sprites share the table and the place; the template argument alone
        // decides which image of the pair a sprite takes.
        show(r, c, Second ? k.second : k.first);
        place(r, c, k.x, k.y);
    }
    finish(r, c);
}

// A list row: the side it belongs to and the slot it stands for.
struct row_view {
    bool side_b;
    uint8_t team, page, scroll, row, cursor_row;
    bool off_page;
    uint8_t slot;
};

// Gathers what the row callbacks need to know, so that the callbacks of a row agree on its slot.
// The slot is worked out even for a row off the page, so a callback has to look at off_page before
// it uses the slot.
row_view row_of(const routine& r, const callback& c, bool b) {
    uint8_t* rdram = r.rdram();
    const list_side s = b ? side_b(rdram) : side_a(rdram);
    row_view v{b, s.team, s.page, s.scroll, static_cast<uint8_t>(c.element), s.row, false, 0};
    v.off_page = r.call(fn::row_off_page, v.row, v.page) != 0;
    // Database teams are shown by pages and edit teams by scrolling. In an edit team row 4 with a
    // scroll of 6 is slot 10.
    v.slot = database_team(v.team) ? static_cast<uint8_t>(r.call(fn::slot_from_row_and_page, v.row, v.page))
                                   : static_cast<uint8_t>(v.row + v.scroll);
    return v;
}

// Reads the marks that the menu handlers renew with mark_open_rows_b when team, page or scroll of
// list B changes. They exist for side B alone.
bool row_open(const routine& r, const row_view& v) { return r.at(ram::edit_row_open_b, v.row) == 1; }

// Beside list B, A's cursor row and B's open rows are lit; otherwise all of A's rows, none of B's.
bool row_lit(const routine& r, const row_view& v) {
    const bool listing_b = state_now(r) == list_b;
    // For side B a row needs both list B in use and its mark; for side A it is enough that list B
    // is not in use or that the cursor stands on the row, which keeps the chosen player lit while
    // his partner is looked for.
    return v.side_b ? listing_b && row_open(r, v) : !listing_b || v.row == v.cursor_row;
}

// The frame of a row callback: its sprite, its row of list A or B, then update_sprite.
template <const routine_id& Id, bool B, typename Body>
void row_callback(uint8_t* rdram, recomp_context* ctx, Body body) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    // The body may return early without losing the update, since finish is called here and not in
    // the body.
    body(r, c, row_of(r, c, B));
    finish(r, c);
}

template <const routine_id& Id, bool B>
void list_number(uint8_t* rdram, recomp_context* ctx) {
    row_callback<Id, B>(rdram, ctx, [](const routine& r, const callback& c, const row_view& v) {
        // The data is asked for only when the team is below the special teams and the row is on
        // the page; otherwise player stays 0 and the number is hidden. Edit teams therefore show
        // no numbers.
        const uint32_t player =
            v.team < special_team_first && !v.off_page ? r.call(engine::fn::get_squad_member_data, v.team, v.slot) : 0;
        const uint8_t team_byte = player != 0 ? r.view<player_data>(player).team_byte().get() : 0;
        // A player whose own team is one of the special teams carries no number, so his row shows
        // none even inside a database squad.
        if (player == 0 || (team_byte >= special_team_first && team_byte <= special_team_last)) {
            hide(r, c);
            return;
        }
        // The squad number is the index into number_images, so the number 0 has its image there
        // too.
        show(r, c, r.at(ram::number_images, squad_number(r, v.team, v.slot)));
        const bool lit_row = row_lit(r, v);
        // The sides use different banks: B takes codes 61 and 62 of the text bank, A takes 13 and
        // 14 of its number bank.
        if (B) {
            palette(r, c, text_bank, lit_row ? open_row : closed_row);
        } else {
            palette(r, c, number_bank_a, lit_row ? 13 : 14);
        }
    });
}

template <const routine_id& Id, bool B>
void list_row_palette(uint8_t* rdram, recomp_context* ctx) {
    row_callback<Id, B>(rdram, ctx, [](const routine& r, const callback& c, const row_view& v) {
        // Uses the same test as the number and the overlay, so the parts of a row change between
        // lit and dim together.
        palette(r, c, text_bank, row_lit(r, v) ? lit : dim);
    });
}

// The row overlay dims what cannot be chosen: beside list B the rows that are not lit and B's
// rows off the page; otherwise A's rows off the page and all of B's.
template <const routine_id& Id, bool B>
void row_overlay(uint8_t* rdram, recomp_context* ctx) {
    row_callback<Id, B>(rdram, ctx, [](const routine& r, const callback& c, const row_view& v) {
        // Image 121 is the overlay. While list B is in use, side A has it on all rows but the
        // cursor's, and side B on closed rows and those off the page. In the other states side B
        // is covered entirely and side A only where the page has no row.
        const bool shown = state_now(r) == list_b ? !row_lit(r, v) || (B && v.off_page) : B || v.off_page;
        show(r, c, shown ? 121 : 0);
    });
}

// The position icon by the player's position byte; a code without an icon takes image 112
// with the icon bank's palette 240.
uint32_t position_image(uint8_t position) {
    switch (position) {
    case 1: return 107;
    case 2: return 109;
    case 4: return 113;
    case 6: return 111;
    case 8: return 114;
    case 9: return 108;
    case 10: return 110;
    case 12: return 115;
    // Code 14 has image 112 as its own icon and keeps palette 208. An unknown code gives 0 here
    // and gets the same image with palette 240 in position_icon, so the two cases must stay apart.
    case 14: return 112;
    default: return 0;
    }
}

template <const routine_id& Id, bool B>
void position_icon(uint8_t* rdram, recomp_context* ctx) {
    row_callback<Id, B>(rdram, ctx, [](const routine& r, const callback& c, const row_view& v) {
        // The two sides begin to treat a team as an edit team at different limits; row_name uses
        // the same pair, so icon and name of a row agree.
        const uint8_t edit_from = B ? database_team_limit : special_team_first;
        uint32_t player = 0;
        if (v.team >= edit_from) {
            player = slot_player(r, v.team, static_cast<uint8_t>(v.row + v.scroll));
            if (player == 0) {
                // An empty slot of an edit team gets image 116 in black, partly transparent, in
                // place of an icon.
                show(r, c, 116);
                colour(r, c, 0, 0, 0, 178);
                return;
            }
        } else if (v.off_page) {
            hide(r, c);
            return;
        } else {
            player = slot_player(r, v.team, v.slot);
        }
        // For an empty slot of a database team the sprite keeps the image and colour it has.
        if (player == 0) {
            return;
        }
        palette(r, c, icon_bank, 208);
        colour(r, c, 255, 255, 255, 178);
        const uint32_t image = position_image(r.view<player_data>(player).byte(0x33));
        show(r, c, image != 0 ? image : 112);
        // This comes after the normal palette of 208 has been set and replaces it, so it has to
        // stay below that call.
        if (image == 0) {
            r.call(gfx2d::fn::point_sprite_palette, c.sprite.addr(), icon_bank, 240u);
        }
    });
}

// The element a sprite's task holds in its word +0x5C (the name, the help text) and, for the
// name lines, the card record in its word +0x58 and the two draw words after the element.
constexpr uint32_t card_local = 13, element_local = 14, draw_local = 15;
// The way from a callback to its task goes through the motion record, which knows the task that
// owns the sprite. The task's local words keep values between steps, such as the name panel made
// at setup.
fe_task task_of(const routine& r, const callback& c) { return r.view<fe_task>(r.view<sprite_motion>(c.motion).owner_task()); }
gfx2d_element element_of(const routine& r, const callback& c) { return r.view<gfx2d_element>(task_of(r, c).local(element_local)); }

// The name of a squad entry: its source team and player index handed with the sprite to the
// library's name element, 3 and 1 from the sprite, in the list's text style.
void get_player_name_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_name_element);
    const auto [sprite, dx, dy, team, slot] = r.args<uint32_t, int16_t, int16_t, uint8_t, uint8_t>();
    constexpr uint32_t name_style = 7;
    // The slot is checked before the entry is read, since a slot past the squad would take source
    // and index from memory beyond it.
    r.require_index(slot, squad_members, "squad slot");
    const squad_entry entry = r.at(::us::ram::squad_table, team);
    // The name is looked up by the player's source team and his index there, not by the team he is
    // listed in. A player moved from team 5 to an edit team is still found through team 5.
    r.call(frontend::shared::fn::show_player_name_text, sprite, int32_t{dx}, int32_t{dy}, uint32_t{entry.source(slot)},
           uint32_t{entry.index(slot)}, name_style);
}

// A row's name: an edit team's empty slot shows its empty-slot image, any other row the name of
// its squad entry; a row off the page shows nothing.
template <const routine_id& Id, bool B>
void row_name(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    const row_view v = row_of(r, c, B);
    const gfx2d_element name = element_of(r, c);
    const uint8_t edit_from = B ? database_team_limit : special_team_first;
    // Sprite and name element are two separate things, and each case sets both. Where no name
    // belongs, the element has to be marked hidden, or the name drawn before would stay on the
    // screen.
    if (v.off_page) {
        hide(r, c);
        name.draw_state() = draw_state_hidden;
    } else if (v.team >= edit_from && slot_player(r, v.team, v.slot) == 0) {
        show(r, c, 117);
        colour(r, c, 228, 111, 0, 255);
        name.draw_state() = draw_state_hidden;
    } else {
        // The sprite shows no picture of its own here; it gives the place, and the text is drawn
        // from it with an offset of 3 and 1.
        hide(r, c);
        r.call(fn::get_player_name_element, c.sprite.addr(), 3, 1, uint32_t{v.team}, uint32_t{v.slot});
    }
    // The sprite is not updated here. row_name_wrapper calls this routine and does the update
    // afterwards, so an update here would be done twice.
    r.ret(0);
}

template <const routine_id& Id, const routine_id& Row>
void row_name_wrapper(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    // The row routine is called by its id with the same sprite and motion. The start and step
    // callbacks of a side both come through here, so the name is right from the first frame on.
    r.call(Row, c.sprite.addr(), c.motion);
    finish(r, c);
}

// The name line of the player under a list's cursor: its page beside the list, the player's
// flags and record, and the name the record points to (the placeholder for an empty slot and
// for special players).
template <const routine_id& Id, bool B>
void set_player_name_for_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t line = r.arg<uint32_t>();
    const list_side s = B ? side_b(rdram) : side_a(rdram);
    // The first byte of the line is the info page, or 0 while the list is not in use. Side A
    // counts as in use in list B too, so both players can be compared there; side B has to wait
    // for list B.
    r.span<uint8_t>(line, 1)[0] = state_now(r) >= (B ? list_b : list_a) ? ram::edit_info_page(rdram).get() : uint8_t{0};
    const uint8_t team = s.team, slot = slot_of(r, s);
    const uint32_t player = slot_player(r, team, slot);
    // For an empty slot the line gets the placeholder and the rest is skipped, since there is no
    // player data to read flags or a name from.
    if (player == 0) {
        r.call(engine::fn::set_special_player_pointer, line);
        return;
    }
    constexpr uint16_t keeper_flag = 64;
    r.span<uint16_t>(line + 0x02, 1)[0] = r.view<player_data>(player).position_flags() == 1 ? keeper_flag : uint16_t{0};
    const uint32_t data = r.call(engine::fn::get_squad_member_data, uint32_t{team}, uint32_t{slot});
    // The data pointer goes into the line before set_player_name_source is called, because that
    // call receives nothing but the line.
    r.span<uint32_t>(line + 0x08, 1)[0] = data;
    const uint8_t team_byte = r.view<player_data>(data).team_byte();
    // Special players are known by their own team byte, here from database_team_limit to
    // special_team_last, and get the same placeholder as an empty slot.
    if (team_byte >= database_team_limit && team_byte <= special_team_last) {
        r.call(engine::fn::set_special_player_pointer, line);
    } else {
        r.call(frontend::shared::fn::set_player_name_source, line);
    }
}

template <const routine_id& Id, uint32_t Card>
void name_line_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    // The panel is created once at the sprite's place and its address kept in the task's local
    // word 13. name_line_step reads it from there, so this setup has to run before the first step.
    task_of(r, c).local(card_local) =
        r.call<uint32_t>(frontend::shared::fn::create_player_panel, Card, int32_t{c.sprite.x()}, int32_t{c.sprite.y()});
    r.ret(0);
}

template <const routine_id& Id, const routine_id& Fill>
void name_line_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    const fe_task task = task_of(r, c);
    const uint32_t line = task.local(card_local);
    // The order of the steps counts. First the line is filled for the player now under the cursor,
    // then the sprite is updated, then its place is copied to the line, and last the panel is
    // drawn from both. Copied before the update, the place would lag a frame behind a moving
    // sprite.
    r.call(Fill, line);
    finish(r, c);
    r.call(frontend::shared::fn::copy_sprite_xy_to_record, line, c.sprite.addr());
    r.call(frontend::shared::fn::update_player_panel, c.sprite.addr(), task.local(element_local).get(), task.local(draw_local).get(), line);
}

// The help text of the state, list A's own under items 3 and 4.
void squad_help_text_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::squad_help_text_step);
    const callback c = callback_args(r);
    const uint8_t st = state_now(r);
    // The state is checked because it becomes an address below; a state past list B would point
    // beyond the table.
    r.require_index(st, uint32_t{last_state} + 1, "squad edit state");
    const uint8_t item = ram::edit_menu_item(rdram);
    const bool list_help = st == list_a && (item == item_player_edit || item == item_numbers);
    // Each table entry is 12 bytes long, so state 2 reads at offset 24. List A under the exchange
    // item uses the entry of its own state; under the player edit and number items the separate
    // list entry takes its place.
    const uint32_t entry = list_help ? ram::help_text_list_entry : ram::help_text_entries + 12u * st;
    r.call(scene3d::fn::init_elements_from_table, task_of(r, c).local(element_local).get(), entry, 1u);
    r.call(frontend::shared::fn::release_sprite_blocks_if_flag, c.sprite.addr());
    finish(r, c);
}

// The list frame and foot stand beside the list in use.
template <const routine_id& Id, uint32_t Image, int16_t XA, int16_t XB, int16_t Y>
void list_edge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    const uint8_t st = state_now(r);
    if (st == list_a || st == list_b) {
        show(r, c, Image);
        // One sprite serves both lists and moves between XA and XB as the list in use changes. The
        // alpha makes it pulse together with the cursor.
        place(r, c, st == list_a ? XA : XB, Y);
        c.sprite.alpha() = glow_now(r);
    } else {
        hide(r, c);
    }
    finish(r, c);
}

void cursor_bar_a_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cursor_bar_a_step);
    const callback c = callback_args(r);
    const uint8_t row = ram::edit_row_a(rdram);
    switch (state_now(r)) {
    // In use, the bar pulses one pixel below its table height. While list B is in use it stays on
    // A's row at full alpha in another colour, which marks the player already chosen for the
    // exchange.
    case list_a:
        show(r, c, 12);
        colour(r, c, 0, 203, 255, glow_now(r));
        place(r, c, 19, r.at(ram::bar_y_a, row) + 1);
        break;
    case list_b:
        show(r, c, 12);
        colour(r, c, 0, 59, 255, 255);
        place(r, c, 20, r.at(ram::bar_y_b, row));
        break;
    default:
        hide(r, c);
        break;
    }
    finish(r, c);
}

void cursor_bar_b_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cursor_bar_b_step);
    const callback c = callback_args(r);
    // Bar B exists only beside list B. It takes its height from the same table as A's pulsing bar
    // but stands one pixel above the entry, not below it.
    if (state_now(r) == list_b) {
        show(r, c, 13);
        place(r, c, 228, r.at(ram::bar_y_a, ram::edit_row_b(rdram)) - 1);
        c.sprite.alpha() = glow_now(r);
    } else {
        hide(r, c);
    }
    finish(r, c);
}

// The images of one list's states: shown in the states of the mask, pulsing with the glow
// where the screen says so.
constexpr uint32_t in_list_a = 1u << list_a, in_list_b = 1u << list_b, in_lists = in_list_a | in_list_b;

template <const routine_id& Id, uint32_t Image, uint32_t States, bool Pulse>
void state_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    // Shifting a 32 bit value by 32 or more is undefined, so the state is tested before the shift.
    // A state past the mask counts as not shown.
    const bool shown = state_now(r) < 32 && ((States >> state_now(r)) & 1) != 0;
    show(r, c, shown ? Image : 0);
    // Without Pulse the alpha is left as it is, so such an image keeps the value it was given
    // elsewhere.
    if (shown && Pulse) {
        c.sprite.alpha() = glow_now(r);
    }
    finish(r, c);
}

// Team A's header and column heads are lit up to list A, team B's beside list B.
template <const routine_id& Id, bool B>
void header_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    // The two sides are exact opposites: at any time one side's headers are lit and the other's
    // dim.
    const bool on = B ? state_now(r) == list_b : state_now(r) != list_b;
    palette(r, c, text_bank, on ? lit : dim);
    finish(r, c);
}

// A plain structure with public members, which is what lets a place be passed as a template
// argument in the routine table.
struct place_xy {
    int16_t x, y;
};

// A team's emblem: a database team's through image 20, an edit team's image 56, each at its place.
template <const routine_id& Id, bool B, uint32_t States, place_xy Database, place_xy Edit>
void team_emblem(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    const uint8_t team = B ? ram::edit_team_b(rdram) : ram::edit_team_a(rdram);
    // The state is held to 31 so that the shift stays within the mask. With every_state bit 31 is
    // set as well, so such an emblem is shown in all states.
    if (((States >> std::min<uint32_t>(state_now(r), 31)) & 1) == 0) {
        hide(r, c);
    } else if (database_team(team)) {
        // select_team_emblem is evaluated before show runs, so the shared team is set by the time
        // image 20 is chosen.
        show(r, c, r.call(fn::select_team_emblem, uint16_t{team}));
        place(r, c, Database.x, Database.y);
    } else {
        show(r, c, 56);
        place(r, c, Edit.x, Edit.y);
    }
    finish(r, c);
}
constexpr uint32_t every_state = 0xFFFFFFFF;

template <const routine_id& Id, bool B, uint32_t States>
void edit_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    const uint8_t team = B ? ram::edit_team_b(rdram) : ram::edit_team_a(rdram);
    const bool shown = ((States >> std::min<uint32_t>(state_now(r), 31)) & 1) != 0 && team >= first_edit_team;
    // The table is indexed by the team itself and is read only for an edit team in a state of the
    // mask; in other cases image 0 hides the plate.
    show(r, c, shown ? r.at(ram::edit_plate_images, team).get() : 0u);
    finish(r, c);
}

template <const routine_id& Id, bool B>
void title_highlight(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    if (state_now(r) == (B ? list_b : list_a)) {
        show(r, c, 14);
        // The blink counter goes from 0 to 58, so the index goes from 0 to 5 and a palette stays
        // for five frames. The table needs six entries.
        palette(r, c, text_bank, r.at(ram::title_highlight_palettes, ram::edit_blink_counter(rdram) / 10));
    } else {
        hide(r, c);
    }
    finish(r, c);
}

template <const routine_id& Id, int16_t X>
void page_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    // The x place also tells the side: 19 is team A, anything else team B. Moving A's marker to
    // another x would make it show team B's page, so the two have to be changed together.
    const bool b = X != 19;
    const uint8_t team = b ? ram::edit_team_b(rdram) : ram::edit_team_a(rdram);
    // Teams from the special teams on have no pages and get the fixed image 106; database teams
    // get the image of page 0 or 1. The two images differ by one pixel in height, 208 and 207.
    if (team >= special_team_first) {
        show(r, c, 106);
        palette(r, c, text_bank, 83);
        place(r, c, X, 208);
    } else {
        show(r, c, r.at(ram::page_marker_images, b ? ram::edit_page_b(rdram) : ram::edit_page_a(rdram)));
        palette(r, c, text_bank, 47);
        place(r, c, X, 207);
    }
    finish(r, c);
}

// A team's model: shown with its team's model while the team is a database team and the state
// is one of the mask, fading in and turning to face the front.
template <const routine_id& Id, bool B, uint32_t States>
void team_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    // Four models share this code. The mask tells which of a side's two is meant: every_state
    // picks the one of the main view, any other mask the one of the list view.
    const uint32_t object = (B ? (States == every_state ? ram::edit_model_b : ram::edit_model_b_list)
                               : (States == every_state ? ram::edit_model_a : ram::edit_model_a_list))(rdram);
    const uint8_t team = B ? ram::edit_team_b(rdram) : ram::edit_team_a(rdram);
    if (database_team(team) && ((States >> std::min<uint32_t>(state_now(r), 31)) & 1) != 0) {
        // The model is attached anew in each step in which it is shown, so a change of team in a
        // list reaches it without further notice.
        r.call(engine::fn::attach_object_model, object, uint32_t{team});
        r.call(engine::fn::set_object_flag_4000, object);
    } else {
        r.call(engine::fn::clear_object_flag_4000, object);
    }
    // Fading and turning go on while the model is hidden too. A list model may therefore already
    // stand still and at full level when its list opens for the first time.
    r.call(frontend::shared::fn::raise_level_94, object);
    r.call(frontend::shared::fn::step_float_64_toward_zero, object, B ? 1u : 0u);
    finish(r, c);
}

template <const routine_id& Id, int16_t X, uint32_t Count>
void place_row(uint8_t* rdram, recomp_context* ctx, const global_array<uint8_t, Count>& rows) {
    const routine r(rdram, ctx, Id);
    const callback c = callback_args(r);
    // The parameter of the motion picks the height from the table and X is fixed. These routines
    // set the place and return 0 without an update of the sprite.
    place(r, c, X, r.at(rows, c.element));
    r.ret(0);
}
template <const routine_id& Id, int16_t X, const auto& Rows>
void place_row_routine(uint8_t* rdram, recomp_context* ctx) {
    // The height table is a template argument here, so that the result has the plain signature of
    // a routine and fits the table below.
    place_row<Id, X>(rdram, ctx, Rows);
}

} // namespace

routine_table squad_edit_sprite_routines() {
    // For a template routine the id stands twice, as the entry's name and as the first template
    // argument, and the two have to be the same. Where a second id follows, as in row_name_wrapper
    // or name_line_step, it names the routine called from inside and must belong to the same side.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_sprite_rgba),
        US_ROUTINE(row_off_page),
        US_ROUTINE(select_team_emblem),
        US_ROUTINE(get_player_name_element),
        US_ROUTINE(squad_help_text_step),
        US_TEMPLATE_ROUTINE(row_name_a, row_name<fn::row_name_a, false>),
        US_TEMPLATE_ROUTINE(row_name_b, row_name<fn::row_name_b, true>),
        US_TEMPLATE_ROUTINE(row_name_a_start, row_name_wrapper<fn::row_name_a_start, fn::row_name_a>),
        US_TEMPLATE_ROUTINE(row_name_a_step, row_name_wrapper<fn::row_name_a_step, fn::row_name_a>),
        US_TEMPLATE_ROUTINE(row_name_b_start, row_name_wrapper<fn::row_name_b_start, fn::row_name_b>),
        US_TEMPLATE_ROUTINE(row_name_b_step, row_name_wrapper<fn::row_name_b_step, fn::row_name_b>),
        US_TEMPLATE_ROUTINE(set_player_name_for_row, set_player_name_for_row<fn::set_player_name_for_row, false>),
        US_TEMPLATE_ROUTINE(set_player_name_for_row_b, set_player_name_for_row<fn::set_player_name_for_row_b, true>),
        US_TEMPLATE_ROUTINE(name_line_a_setup, name_line_setup<fn::name_line_a_setup, 0>),
        US_TEMPLATE_ROUTINE(name_line_b_setup, name_line_setup<fn::name_line_b_setup, 1>),
        US_TEMPLATE_ROUTINE(name_line_a_step, name_line_step<fn::name_line_a_step, fn::set_player_name_for_row>),
        US_TEMPLATE_ROUTINE(name_line_b_step, name_line_step<fn::name_line_b_step, fn::set_player_name_for_row_b>),
        US_TEMPLATE_ROUTINE(func_802B6D50_ovl_493A80, menu_bullet<fn::func_802B6D50_ovl_493A80>),
        US_TEMPLATE_ROUTINE(menu_item1_label_step, menu_label<fn::menu_item1_label_step, 1, 6>),
        US_TEMPLATE_ROUTINE(func_802B6F64_ovl_493A80, menu_label<fn::func_802B6F64_ovl_493A80, 2, 17>),
        US_TEMPLATE_ROUTINE(func_802B715C_ovl_493A80, menu_label<fn::func_802B715C_ovl_493A80, 3, 126>),
        US_TEMPLATE_ROUTINE(func_802B7204_ovl_493A80, menu_label<fn::func_802B7204_ovl_493A80, 4, 127>),
        US_TEMPLATE_ROUTINE(menu_item5_label_step, menu_label<fn::menu_item5_label_step, 5, 124>),
        US_TEMPLATE_ROUTINE(menu_item6_label_step, menu_label<fn::menu_item6_label_step, 6, 125>),
        US_ROUTINE(edit_prompt_cursor_step),
        US_TEMPLATE_ROUTINE(func_802B7EE8_ovl_493A80, caption_step<fn::func_802B7EE8_ovl_493A80, false>),
        US_TEMPLATE_ROUTINE(func_802B8058_ovl_493A80, caption_step<fn::func_802B8058_ovl_493A80, true>),
        US_TEMPLATE_ROUTINE(list_a_number_step, list_number<fn::list_a_number_step, false>),
        US_TEMPLATE_ROUTINE(list_b_number_step, list_number<fn::list_b_number_step, true>),
        US_TEMPLATE_ROUTINE(list_a_row_palette_step, list_row_palette<fn::list_a_row_palette_step, false>),
        US_TEMPLATE_ROUTINE(list_b_row_palette_step, list_row_palette<fn::list_b_row_palette_step, true>),
        US_TEMPLATE_ROUTINE(func_802B5FE0_ovl_493A80, position_icon<fn::func_802B5FE0_ovl_493A80, false>),
        US_TEMPLATE_ROUTINE(func_802B6488_ovl_493A80, position_icon<fn::func_802B6488_ovl_493A80, true>),
        US_TEMPLATE_ROUTINE(list_a_row_overlay_step, row_overlay<fn::list_a_row_overlay_step, false>),
        US_TEMPLATE_ROUTINE(list_b_row_overlay_step, row_overlay<fn::list_b_row_overlay_step, true>),
        US_TEMPLATE_ROUTINE(list_frame_step, list_edge<fn::list_frame_step, 9, 19, 164, 22>),
        US_TEMPLATE_ROUTINE(list_foot_step, list_edge<fn::list_foot_step, 11, 19, 204, 207>),
        US_ROUTINE(cursor_bar_a_step),
        US_ROUTINE(cursor_bar_b_step),
        US_TEMPLATE_ROUTINE(emblem_a_step, team_emblem<fn::emblem_a_step, false, every_state, place_xy{69, 25}, place_xy{64, 26}>),
        US_TEMPLATE_ROUTINE(emblem_b_step, team_emblem<fn::emblem_b_step, true, every_state, place_xy{189, 25}, place_xy{208, 26}>),
        US_TEMPLATE_ROUTINE(list_emblem_a_step, team_emblem<fn::list_emblem_a_step, false, in_lists, place_xy{119, 108}, place_xy{110, 110}>),
        US_TEMPLATE_ROUTINE(list_emblem_b_step, team_emblem<fn::list_emblem_b_step, true, in_list_b, place_xy{138, 127}, place_xy{155, 129}>),
        US_TEMPLATE_ROUTINE(edit_plate_a_step, edit_plate<fn::edit_plate_a_step, false, every_state>),
        US_TEMPLATE_ROUTINE(edit_plate_b_step, edit_plate<fn::edit_plate_b_step, true, every_state>),
        US_TEMPLATE_ROUTINE(list_plate_a_step, edit_plate<fn::list_plate_a_step, false, in_lists>),
        US_TEMPLATE_ROUTINE(list_plate_b_step, edit_plate<fn::list_plate_b_step, true, in_list_b>),
        US_TEMPLATE_ROUTINE(header_palette_a_step, header_palette<fn::header_palette_a_step, false>),
        US_TEMPLATE_ROUTINE(header_palette_b_step, header_palette<fn::header_palette_b_step, true>),
        US_TEMPLATE_ROUTINE(column_palette_a_step, header_palette<fn::column_palette_a_step, false>),
        US_TEMPLATE_ROUTINE(column_palette_b_step, header_palette<fn::column_palette_b_step, true>),
        US_TEMPLATE_ROUTINE(title_highlight_a_step, title_highlight<fn::title_highlight_a_step, false>),
        US_TEMPLATE_ROUTINE(title_highlight_b_step, title_highlight<fn::title_highlight_b_step, true>),
        US_TEMPLATE_ROUTINE(page_marker_a_step, page_marker<fn::page_marker_a_step, 19>),
        US_TEMPLATE_ROUTINE(page_marker_b_step, page_marker<fn::page_marker_b_step, 204>),
        US_TEMPLATE_ROUTINE(list_title_a_step, state_image<fn::list_title_a_step, 16, in_list_a, false>),
        US_TEMPLATE_ROUTINE(list_title_b_step, state_image<fn::list_title_b_step, 16, in_list_b, false>),
        US_TEMPLATE_ROUTINE(list_a_image_15_step, state_image<fn::list_a_image_15_step, 15, in_list_a, false>),
        US_TEMPLATE_ROUTINE(list_a_image_19_step, state_image<fn::list_a_image_19_step, 19, in_list_a, false>),
        US_TEMPLATE_ROUTINE(list_a_image_18_step, state_image<fn::list_a_image_18_step, 18, in_list_a, false>),
        US_TEMPLATE_ROUTINE(list_b_image_15_step, state_image<fn::list_b_image_15_step, 15, in_list_b, false>),
        US_TEMPLATE_ROUTINE(list_b_image_19_step, state_image<fn::list_b_image_19_step, 19, in_list_b, false>),
        US_TEMPLATE_ROUTINE(list_b_image_18_step, state_image<fn::list_b_image_18_step, 18, in_list_b, false>),
        US_TEMPLATE_ROUTINE(list_image_48_step, state_image<fn::list_image_48_step, 48, in_lists, false>),
        US_TEMPLATE_ROUTINE(list_image_46_step, state_image<fn::list_image_46_step, 46, in_lists, false>),
        US_TEMPLATE_ROUTINE(exchange_image_54_step, state_image<fn::exchange_image_54_step, 54, in_list_b, true>),
        US_TEMPLATE_ROUTINE(exchange_image_55_step, state_image<fn::exchange_image_55_step, 55, in_list_b, false>),
        US_TEMPLATE_ROUTINE(exchange_image_53_step, state_image<fn::exchange_image_53_step, 53, in_list_b, false>),
        US_TEMPLATE_ROUTINE(exchange_image_49_step, state_image<fn::exchange_image_49_step, 49, in_list_b, false>),
        US_TEMPLATE_ROUTINE(exchange_image_51_step, state_image<fn::exchange_image_51_step, 51, in_list_b, true>),
        US_TEMPLATE_ROUTINE(exchange_image_52_step, state_image<fn::exchange_image_52_step, 52, in_list_b, false>),
        US_TEMPLATE_ROUTINE(exchange_image_50_step, state_image<fn::exchange_image_50_step, 50, in_list_b, false>),
        US_TEMPLATE_ROUTINE(exchange_image_47_step, state_image<fn::exchange_image_47_step, 47, in_list_b, false>),
        US_TEMPLATE_ROUTINE(model_a_step, team_model<fn::model_a_step, false, every_state>),
        US_TEMPLATE_ROUTINE(model_b_step, team_model<fn::model_b_step, true, every_state>),
        US_TEMPLATE_ROUTINE(list_model_a_step, team_model<fn::list_model_a_step, false, in_lists>),
        US_TEMPLATE_ROUTINE(list_model_b_step, team_model<fn::list_model_b_step, true, in_list_b>),
        US_TEMPLATE_ROUTINE(place_row_x19, place_row_routine<fn::place_row_x19, 19, ram::row_y_a>),
        US_TEMPLATE_ROUTINE(place_row_x283, place_row_routine<fn::place_row_x283, 283, ram::row_y_a>),
        US_TEMPLATE_ROUTINE(place_row_x37, place_row_routine<fn::place_row_x37, 37, ram::row_y_b>),
        US_TEMPLATE_ROUTINE(place_row_x228, place_row_routine<fn::place_row_x228, 228, ram::row_y_b>),
        US_TEMPLATE_ROUTINE(place_row_x116, place_row_routine<fn::place_row_x116, 116, ram::row_y_c>),
    };
    return {section, table};
}

} // namespace us::screens::s46
