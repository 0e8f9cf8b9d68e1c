// Menu grids and cursor moves, the global grid screens load from their data, the three-level
// menu position that sprite scripts watch through flag word A, and plain coloured box sprites.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/frontend.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend {
namespace {

// The walk has no limit in the game, whose grids always reach an enabled item; a grid that does
// not gets the cursor kept where it is.
constexpr uint32_t longest_walk = 256;
// The capacity that load_menu_grid and disable_menu_grid_items check against before they write.
constexpr uint32_t grid_items = ram::menu_grid.count;

// A change of one level also carries the bits of the levels below it, since those are reset. Bit
// 30 is therefore set by a change at any level, bit 29 by level 1 or 2, and bit 28 by level 1
// alone.
constexpr uint32_t level1_changed = 0x70000000;
constexpr uint32_t level2_changed = 0x60000000;
constexpr uint32_t level3_changed = 0x40000000;

constexpr uint32_t box_draw_word_kept = 0x01F03FFF;
constexpr uint32_t box_draw_word_set = 0x04448000;
constexpr float box_width_unit = 0.0625f;
constexpr float box_height_unit = 0.125f;
constexpr uint32_t box_colour_bytes = 4;

menu_grid_item grid_item(const routine& r, uint32_t grid, int8_t item) {
    // The item number is widened with its sign before it is scaled, so item -1 addresses the
    // record just before the grid.
    return r.view<menu_grid_item>(grid + static_cast<uint32_t>(static_cast<int32_t>(item)) * menu_grid_item::size);
}

// Follows the links in one direction until they reach an enabled item, passing through disabled
// ones: if item 2 links to a disabled 3 and that links to an enabled 4, the result is 4. The start
// is not tested itself, so a link that leads back to it returns it if it is enabled.
void find_menu_neighbour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_menu_neighbour);
    const auto [start, grid, direction] = r.args<int8_t, uint32_t, int8_t>();
    int8_t item = start;
    for (uint32_t step = 0; step < longest_walk; step++) {
        // The direction indexes the neighbour bytes without a bound, as the game does.
        const uint32_t link = grid_item(r, grid, item).addr() + 1 + static_cast<uint32_t>(static_cast<int32_t>(direction));
        // The neighbour bytes begin at offset 1 of the record, so direction 2 reads byte 3. Each
        // holds a signed item number, not an offset.
        item = r.span<int8_t>(link, 1)[0];
        if (grid_item(r, grid, item).enabled() != 0) {
            r.ret(item);
            return;
        }
    }
    r.ret(start);
}

// A move: the neighbour, and the sound-test routine plays the cue when the item changed.
void move_cursor(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fn_addr sound_test) {
    const routine r(rdram, ctx, id);
    const auto [item, grid, direction] = r.args<int8_t, uint32_t, int8_t>();
    const int8_t moved = r.call<int8_t>(fn::find_menu_neighbour, item, grid, direction);
    // A zero address means a silent move. Otherwise the old and new items both go to the test
    // routine, which decides whether the cue is due.
    if (sound_test.vram != 0) {
        r.call<void>(sound_test, item, moved);
    }
    r.ret(moved);
}
void move_menu_cursor(uint8_t* rdram, recomp_context* ctx) {
    move_cursor(rdram, ctx, fn::move_menu_cursor, fn::cursor_sound_257_if_moved);
}
void move_menu_cursor_snd311(uint8_t* rdram, recomp_context* ctx) {
    move_cursor(rdram, ctx, fn::move_menu_cursor_snd311, fn::cursor_sound_311_if_moved);
}
void move_menu_cursor_snd258(uint8_t* rdram, recomp_context* ctx) {
    move_cursor(rdram, ctx, fn::move_menu_cursor_snd258, fn::cursor_sound_258_if_moved);
}
void move_menu_cursor_silent(uint8_t* rdram, recomp_context* ctx) {
    move_cursor(rdram, ctx, fn::move_menu_cursor_silent, fn_addr{0});
}

// Equal items mean the cursor stayed, either because the links led back to it or because the walk
// gave up, and then no cue is requested.
void sound_if_moved(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fn_addr cue) {
    const routine r(rdram, ctx, id);
    const auto [before, after] = r.args<int8_t, int8_t>();
    if (before != after) {
        r.call<void>(cue);
    }
}
void cursor_sound_257_if_moved(uint8_t* rdram, recomp_context* ctx) {
    sound_if_moved(rdram, ctx, fn::cursor_sound_257_if_moved, fn::request_sound_257);
}
void cursor_sound_311_if_moved(uint8_t* rdram, recomp_context* ctx) {
    sound_if_moved(rdram, ctx, fn::cursor_sound_311_if_moved, fn::request_sound_311);
}
void cursor_sound_258_if_moved(uint8_t* rdram, recomp_context* ctx) {
    sound_if_moved(rdram, ctx, fn::cursor_sound_258_if_moved, fn::request_sound_258);
}

// Zeroes the enabled fields and the links together. On a cleared grid find_menu_neighbour keeps
// landing on the disabled item 0 until its step limit, then returns the item it started from.
void clear_menu_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_menu_grid);
    const mem_span<uint8_t> bytes = r.span<uint8_t>(ram::menu_grid.addr, ram::menu_grid.bytes);
    for (uint32_t i = 0; i < bytes.size(); i++) {
        bytes[i] = 0;
    }
}

// Overwrites only the first count items. Items of a longer grid loaded earlier stay behind them
// unless clear_menu_grid runs first.
void load_menu_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_menu_grid);
    const auto [source, count] = r.args<uint32_t, int8_t>();
    // The count is a signed byte, so zero and negative counts leave the grid as it was.
    if (count < 1) {
        return;
    }
    // Checked before any byte is copied, so an oversized list can't overwrite what follows the
    // grid.
    if (static_cast<uint32_t>(count) > grid_items) {
        r.fatal("%d items do not fit the menu grid of %u\n", count, grid_items);
    }
    const uint32_t n = static_cast<uint32_t>(count) * menu_grid_item::size;
    const mem_span<uint8_t> from = r.span<uint8_t>(source, n);
    const mem_span<uint8_t> to = r.span<uint8_t>(ram::menu_grid.addr, n);
    for (uint32_t i = 0; i < n; i++) {
        to[i] = from[i];
    }
}

// Both ends are included: 2 and 4 disable items 2, 3 and 4. Their links stay, so the cursor can
// still pass through them to an enabled item beyond.
void disable_menu_grid_items(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::disable_menu_grid_items);
    const auto [first, last] = r.args<int8_t, int8_t>();
    // An empty range returns before the index checks, so its numbers need not lie inside the grid.
    if (first > last) {
        return;
    }
    // A negative item becomes a very large unsigned number here, so this one check covers both
    // ends of the range.
    r.require_index(static_cast<uint32_t>(static_cast<int32_t>(first)), grid_items, "menu grid item");
    r.require_index(static_cast<uint32_t>(static_cast<int32_t>(last)), grid_items, "menu grid item");
    for (int32_t i = first; i <= last; i++) {
        r.at(ram::menu_grid, static_cast<uint32_t>(i)).enabled() = 0;
    }
}

// The menu position: a level changes, the levels below go back to 0, and flag word A of the
// current side tells the sprite scripts which levels changed.
void set_level(const routine& r, const global<uint8_t>& level, uint8_t value, fn_addr reset_below, uint32_t changed) {
    level(r.rdram()) = value;
    // The reset runs down the chain: a level 1 change calls set_menu_level2 with 0, which calls
    // set_menu_level3 with 0.
    if (reset_below.vram != 0) {
        r.call<void>(reset_below, 0);
    }
    // Raised even if the stored value is the same as before. set_fe_flag_a adds bits to the word,
    // so the flags from the nested resets are kept: 0x40000000, 0x60000000 and 0x70000000 together
    // leave 0x70000000.
    r.call<void>(fn::set_fe_flag_a, changed);
}

void set_menu_focus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_menu_focus);
    set_level(r, ram::menu_level_1, r.arg<uint8_t>(), fn::set_menu_level2, level1_changed);
}
void next_menu_level1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::next_menu_level1);
    set_level(r, ram::menu_level_1, ram::menu_level_1(rdram) + 1, fn::set_menu_level2, level1_changed);
}
// The level is an unsigned byte with no limit applied here: stepping back from 0 stores 255, and
// stepping on from 255 stores 0.
void prev_menu_level1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prev_menu_level1);
    set_level(r, ram::menu_level_1, ram::menu_level_1(rdram) - 1, fn::set_menu_level2, level1_changed);
}
void set_menu_level2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_menu_level2);
    set_level(r, ram::menu_level2, r.arg<uint8_t>(), fn::set_menu_level3, level2_changed);
}
// Level 1 keeps its value; only level 3 goes back to 0.
void next_menu_level2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::next_menu_level2);
    set_level(r, ram::menu_level2, ram::menu_level2(rdram) + 1, fn::set_menu_level3, level2_changed);
}
void prev_menu_level2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prev_menu_level2);
    set_level(r, ram::menu_level2, ram::menu_level2(rdram) - 1, fn::set_menu_level3, level2_changed);
}
void set_menu_level3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_menu_level3);
    set_level(r, ram::menu_level3, r.arg<uint8_t>(), fn_addr{0}, level3_changed);
}
// Raises the flag before it changes the level, the other way round from set_level. The flag
// routine doesn't read the level, so both orders leave the same state.
void next_menu_level3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::next_menu_level3);
    r.call<void>(fn::set_fe_flag_a, level3_changed);
    ram::menu_level3(rdram) += 1;
}
void prev_menu_level3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prev_menu_level3);
    set_level(r, ram::menu_level3, ram::menu_level3(rdram) - 1, fn_addr{0}, level3_changed);
}

// Each table entry is four bytes in the order red, green, blue, alpha, so colour 3 is read from 12
// bytes into the table.
void set_sprite_colour_from_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_colour_from_table);
    const auto [sprite, colour] = r.args<sprite_record, int16_t>();
    const uint32_t entry = ram::box_colour_table + static_cast<uint32_t>(static_cast<int32_t>(colour)) * box_colour_bytes;
    const mem_span<uint8_t> rgba = r.span<uint8_t>(entry, box_colour_bytes);
    sprite.red() = rgba[0];
    sprite.green() = rgba[1];
    sprite.blue() = rgba[2];
    sprite.alpha() = rgba[3];
}

// Turns one table entry into a ready sprite. Every box uses the same image and image word, so its
// size comes from the two scales and its look from the colour.
void setup_box_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_box_sprite);
    const auto [sprite, entry] = r.args<sprite_record, box_sprite_entry>();
    sprite.draw_state() = draw_state_sprite;
    // Bits outside the kept mask are dropped before the fixed ones are added: a word of 0xFFFFFFFF
    // becomes 0x05F4BFFF.
    sprite.render_options() = (sprite.render_options() & box_draw_word_kept) | box_draw_word_set;
    sprite.x() = entry.x();
    sprite.y() = entry.y();
    sprite.image() = ram::box_image_entry;
    sprite.image_word() = ram::box_image_word;
    sprite.layer() = entry.layer();
    // Sizes are stored as whole numbers in fixed steps: a width of 24 sixteenths gives a scale of
    // 1.5, as does a height of 12 eighths.
    sprite.scale_x() = static_cast<float>(entry.width_sixteenths()) * box_width_unit;
    sprite.scale_y() = static_cast<float>(entry.height_eighths()) * box_height_unit;
    r.call<void>(fn::set_sprite_colour_from_table, sprite.addr(), entry.colour().get());
}

// Pairs the sprites, linked through their blocks, with entries that lie one after another in
// memory. The chain must hold at least count blocks, as its end is not tested; a count of zero or
// less does nothing.
void setup_box_sprite_chain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_box_sprite_chain);
    const auto [first, entries, count] = r.args<uint32_t, uint32_t, int8_t>();
    uint32_t block = first;
    for (int32_t i = 0; i < count; i++) {
        r.call<void>(fn::setup_box_sprite, block, entries + static_cast<uint32_t>(i) * box_sprite_entry::size);
        block = r.view<work_block>(block).link();
    }
}

} // namespace

// Routines here reach one another by id through r.call, as set_menu_focus does with
// set_menu_level2. The helpers move_cursor, sound_if_moved and set_level are called directly and
// have no entry.
routine_table menu_grid_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(setup_box_sprite),
        US_ROUTINE(setup_box_sprite_chain),
        US_ROUTINE(set_sprite_colour_from_table),
        US_ROUTINE(find_menu_neighbour),
        US_ROUTINE(move_menu_cursor),
        US_ROUTINE(cursor_sound_257_if_moved),
        US_ROUTINE(move_menu_cursor_snd311),
        US_ROUTINE(cursor_sound_311_if_moved),
        US_ROUTINE(move_menu_cursor_snd258),
        US_ROUTINE(cursor_sound_258_if_moved),
        US_ROUTINE(move_menu_cursor_silent),
        US_ROUTINE(clear_menu_grid),
        US_ROUTINE(load_menu_grid),
        US_ROUTINE(disable_menu_grid_items),
        US_ROUTINE(set_menu_focus),
        US_ROUTINE(next_menu_level1),
        US_ROUTINE(prev_menu_level1),
        US_ROUTINE(set_menu_level2),
        US_ROUTINE(next_menu_level2),
        US_ROUTINE(prev_menu_level2),
        US_ROUTINE(set_menu_level3),
        US_ROUTINE(next_menu_level3),
        US_ROUTINE(prev_menu_level3),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
