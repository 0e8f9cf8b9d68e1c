// The team choice screen's pages: twelve pages of the team list, each a cursor grid, with the
// first team-list index and the number of teams of each page (page 11 starts at index 100 again
// and shows the edit-kit slots); the cursor queries and the up and down handlers; the kit shown
// on a sprite for the team at or beside the cursor, which also publishes that team; the records
// of what each entry shows; the edit-kit slots' first contents; and the enabling of the extra
// menu items by the settings byte.
#include "us_screens/routines.hpp"

#include <array>
#include <cstdint>

#include "team_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s44 {
namespace {

// Bound by reference to the category table, so a page's base and count here are the same data that
// other users of that table see.
constexpr const std::array<team_category_span, team_screen::pages>& page_spans = team_category_spans;
constexpr int8_t edit_kit_page = 11;
constexpr int8_t up = 2, down = 3;
// Bits ORed into the screen's flags: the first after a cursor move, the second after a kit is set
// while no switch is active. Nothing here clears them.
constexpr uint16_t grid_changed = 0x08, kit_shown = 0x10;
constexpr uint32_t kit_group = 145, kit_bank = 1;
constexpr uint32_t edit_kit_group_0 = 0x1B, edit_kit_group_1 = 0x1A;
// An image number, not a slot number: an edit-kit slot whose first image is 20 has its sprite
// hidden.
constexpr uint8_t empty_slot = 20;
constexpr uint8_t extras_low = 0x02, extras_high = 0x04;

// The page is a signed byte, so both ends are tested; -1 counts as no page.
bool on_a_page(int8_t p) { return p >= 0 && p < static_cast<int8_t>(team_screen::pages); }

// Widens with the sign and checks no range, so a negative page would become a huge index. The page
// must be valid before the result picks a grid or a cursor.
uint32_t page_of(const team_screen& t) { return static_cast<uint32_t>(int32_t{t.page()}); }

// Returns 0 when no page is current, which is also a legal list index, so a caller can't tell the
// two apart from the result.
void get_team_screen_page_base(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_screen_page_base);
    const int8_t p = team_screen_of(r).page();
    r.ret(on_a_page(p) ? int32_t{page_spans[static_cast<uint32_t>(int32_t{p})].base} : 0);
}

// Writes the count into the screen state instead of returning it. Off any page the old count
// stays, so a reader of page_count calls this first.
void func_802ABEE8_ovl_4729F0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802ABEE8_ovl_4729F0);
    const team_screen t = team_screen_of(r);
    const int8_t p = t.page();
    if (on_a_page(p)) {
        t.page_count() = page_spans[static_cast<uint32_t>(int32_t{p})].count;
    }
}

// The item above (-1) or below (1) the current page's cursor as the grid's walk finds it, or
// the cursor itself; the cursor stays.
void get_team_screen_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_screen_cursor);
    const int8_t which = r.arg<int8_t>();
    const team_screen t = team_screen_of(r);
    const uint32_t p = page_of(t);
    const int8_t cursor = t.grid_cursor(p);
    // Any value other than -1 and 1 gives the cursor itself; team_screen_object_step passes 0 for
    // that. The neighbour comes from the silent move and is only returned, never stored, so asking
    // has no effect on the grid's position.
    if (which == -1 || which == 1) {
        r.ret(r.call<int8_t>(frontend::fn::move_menu_cursor_silent, cursor, r.at(ram::team_page_grids, p).get(),
                             which == -1 ? up : down));
    } else {
        r.ret(int32_t{cursor});
    }
}

// Looks up the index that show_team_screen_kit published last, so the answer is the team of the
// last kit shown, which may be a neighbour of the cursor. The index isn't checked here.
void get_team_screen_team_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_screen_team_id);
    const int32_t i = team_screen_of(r).list_index();
    r.ret(uint32_t{r.span<uint8_t>(frontend::shared::ram::team_id_list + static_cast<uint32_t>(i), 1)[0]});
}

// One body serves both handlers: Id names the routine being run and Direction is handed to the
// grid walk. Each page has its own cursor, so moving on one page leaves the others where they
// were.
template <const routine_id& Id, int8_t Direction>
void team_screen_cursor_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const team_screen t = team_screen_of(r);
    const uint32_t p = page_of(t);
    t.grid_cursor(p) = r.call<int8_t>(frontend::fn::move_menu_cursor_snd258, t.grid_cursor(p).get(),
                                      r.at(ram::team_page_grids, p).get(), Direction);
    // Set on every call, even when the walk returns the cursor it was given.
    t.flags() |= grid_changed;
}

// Works out the team from the page base plus the cursor item, finds its image and palette, puts
// them on the sprite, and then records and publishes the result. k picks the first kit (0) or the
// second, and which is passed on to get_team_screen_cursor.
void show_team_screen_kit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_team_screen_kit);
    // The third argument is read only to hold its place; dropping it would make which come from
    // the wrong argument.
    const auto [sprite, k, unused, which] = r.args<uint32_t, uint8_t, uint32_t, int8_t>();
    static_cast<void>(unused);
    const team_screen t = team_screen_of(r);
    const int32_t base = r.call<int32_t>(fn::get_team_screen_page_base);
    r.call(fn::func_802ABEE8_ovl_4729F0);
    const int8_t i = r.call<int8_t>(fn::get_team_screen_cursor, which);
    // Shown before the slot is examined, so a sprite hidden earlier for an empty slot comes back
    // when a filled one is reached.
    r.call(engine::fn::show_sprite, sprite);
    uint32_t group = kit_group;
    uint8_t image = 0, palette = 0;
    if (t.page() == edit_kit_page) {
        // Edit kits belong to the current entry: its block is looked up first, then the slot under
        // or beside the cursor within that block.
        const uint32_t block = r.at(ram::entry_kit_block, static_cast<uint32_t>(int32_t{t.entry()}));
        const uint32_t slot = static_cast<uint32_t>(static_cast<uint8_t>(i));
        const mem_span<uint8_t> bytes = r.span<uint8_t>(edit_kit_slot(block, slot), edit_kit_slot_bytes);
        // Slots 6 to 11 draw from their own two image groups, one for each kit; the rest keep
        // group 145. For example, slot 7 with k = 1 uses group 0x1A.
        if (slot >= 6 && slot <= 11) {
            group = k == 0 ? edit_kit_group_0 : edit_kit_group_1;
        }
        if (k == 0) {
            image = bytes[3];
            palette = bytes[4];
            // Only the first kit's image decides whether the sprite is hidden. Image and palette
            // are still set and recorded below for a hidden sprite.
            r.call(image == empty_slot ? engine::fn::hide_sprite : engine::fn::show_sprite, sprite);
        } else {
            image = bytes[5];
            palette = bytes[6];
        }
    } else {
        // The tables are indexed by team-list position. With a base of 20 and cursor item 3, byte
        // 23 of the image table and of the palette table is read.
        const uint32_t column = static_cast<uint32_t>(base + i);
        image = r.span<uint8_t>((k == 0 ? frontend::shared::ram::emblem_table_0 : frontend::shared::ram::emblem_table_1) + column, 1)[0];
        palette = r.span<uint8_t>((k == 0 ? frontend::shared::ram::emblem_table_2 : frontend::shared::ram::emblem_table_3) + column, 1)[0];
    }
    r.call(engine::fn::set_sprite_image, sprite, group, image);
    r.call(gfx2d::fn::set_sprite_palette, sprite, kit_bank, palette);
    // Records the same four values the sprite was just given, so the entry's record matches what
    // is displayed. The casts lose nothing, as group 145 fits an unsigned byte.
    r.call(fn::record_team_screen_kit, static_cast<uint8_t>(group), image, static_cast<uint8_t>(kit_bank), palette, k);
    if (t.switch_active() == 0) {
        t.flags() |= kit_shown;
    }
    // This overwrites the index on every call, including calls for a neighbour. A caller that
    // needs the cursor's own team afterwards must make the call with which = 0 last.
    t.list_index() = static_cast<int8_t>(base + i);
    r.span<uint8_t>(frontend::ram::input_lock_bytes, 1)[0] = 0;
}

uint32_t current_entry(const team_screen& t) { return static_cast<uint32_t>(int32_t{t.entry()}); }

// The index in the sprite's motion record chooses the destination: index 0 fills the first title
// pair and the kind, any other index fills the second pair and ignores the kind argument.
void record_team_screen_title(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_team_screen_title);
    const auto [s, group, image, kind] = r.args<sprite_record, uint8_t, uint8_t, uint8_t>();
    const team_screen t = team_screen_of(r);
    const uint32_t c = current_entry(t);
    if (r.view<sprite_motion>(s.motion_record()).index() == 0) {
        t.title_kind(c) = kind;
        t.title_0(c, 0) = group;
        t.title_0(c, 1) = image;
    } else {
        t.title_1(c, 0) = group;
        t.title_1(c, 1) = image;
    }
}

// Here only k = 1 selects the second kit, while show_team_screen_kit treats only k = 0 as the
// first. The two agree for 0 and 1, so k must be one of these.
void record_team_screen_kit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_team_screen_kit);
    const auto [group, image, bank, palette, k] = r.args<uint8_t, uint8_t, uint8_t, uint8_t, uint8_t>();
    const team_screen t = team_screen_of(r);
    const uint32_t c = current_entry(t);
    if (k == 1) {
        t.kit_1_image(c, 0) = group;
        t.kit_1_image(c, 1) = image;
        t.kit_1_palette(c, 0) = bank;
        t.kit_1_palette(c, 1) = palette;
    } else {
        t.kit_0_image(c, 0) = group;
        t.kit_0_image(c, 1) = image;
        t.kit_0_palette(c, 0) = bank;
        t.kit_0_palette(c, 1) = palette;
    }
}

// Every block that is set up starts from the same defaults table.
void init_edit_team_kits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_edit_team_kits);
    for (uint32_t b = 0; b < edit_kit_blocks_set_up; b++) {
        fill_edit_kit_block(r, b, ram::edit_kit_defaults);
    }
}

void disable_team_screen_extra_items(uint8_t* rdram, recomp_context* ctx) {
    close_extra_items(routine(rdram, ctx, fn::disable_team_screen_extra_items), ram::team_extra_items);
}

void enable_team_screen_extra_items(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enable_team_screen_extra_items);
    // The two bits are tested separately and the high one is passed first: 0x04 gives true, false
    // and 0x06 gives true, true.
    const uint8_t v = frontend::ram::option_unlock_bits(rdram);
    open_extra_items(r, ram::team_extra_items, (v & extras_high) != 0, (v & extras_low) != 0);
}

void team_screen_return_zero(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::team_screen_return_zero).ret(0); }

} // namespace

routine_table team_page_routines() {
    // Static storage lets the returned table refer to these entries after the function ends.
    static constexpr routine_entry table[] = {
        US_ROUTINE(team_screen_return_zero),
        US_TEMPLATE_ROUTINE(team_screen_null_routine, no_effect<fn::team_screen_null_routine>),
        US_TEMPLATE_ROUTINE(team_screen_cursor_up, team_screen_cursor_move<fn::team_screen_cursor_up, up>),
        US_TEMPLATE_ROUTINE(team_screen_cursor_down, team_screen_cursor_move<fn::team_screen_cursor_down, down>),
        US_ROUTINE(init_edit_team_kits),
        US_TEMPLATE_ROUTINE(team_screen_null_routine_2, no_effect<fn::team_screen_null_routine_2>),
        US_ROUTINE(disable_team_screen_extra_items),
        US_ROUTINE(enable_team_screen_extra_items),
        US_ROUTINE(get_team_screen_page_base),
        US_ROUTINE(func_802ABEE8_ovl_4729F0),
        US_ROUTINE(get_team_screen_cursor),
        US_ROUTINE(record_team_screen_title),
        US_ROUTINE(get_team_screen_team_id),
        US_ROUTINE(record_team_screen_kit),
        US_ROUTINE(show_team_screen_kit),
    };
    return {section, table};
}

} // namespace us::screens::s44
