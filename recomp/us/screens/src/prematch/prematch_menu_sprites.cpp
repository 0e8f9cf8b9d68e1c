// The pre-match menu's sprites: the two team objects that fade and turn in, each display slot's
// badges, side marks and controller mark, the menu items and the two cursors by the menu's kind,
// the menu-kind flag for the kernel, and the squad plates' elements, whose columns follow the
// two per-side settings. The sprite programs of the overlay's data name every one of them.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "prematch_flow.hpp"
#include "prematch_menu.hpp"
#include "prematch_sprites.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s34 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

// Besides splitting the plate number, 11 is the row length of the formation table, so one
// formation takes 11 * 6 = 66 bytes there.
constexpr uint32_t plates_per_side = 11;
// Byte offsets from the start of a side's team record. The first two each reach a single byte that
// serves as an index; the third is where the table of formation places begins.
constexpr uint32_t extra_role_row_offset = 0xE48, formation_offset = 0x01, formation_places_offset = 0x7F4;
constexpr uint32_t formation_place_bytes = 6;
constexpr uint32_t column_b_flags = 0x30;
// Both are passed as the first offset of a sprite's motion, and a setting without a shift passes 0
// instead.
constexpr int32_t column_a_view_shift = -24, column_b_shift = -22;
// Entries of the cursor group: the first serves both sides while their choices differ, the other
// two give each side its own picture when both cursors stand on one item.
constexpr uint32_t cursor_group = 19, cursors_apart = 43, side0_on_shared_item = 44, side1_on_shared_item = 45;
constexpr uint32_t mark_bank = 34, own_mark_palette = 43, computer_mark_palette = 45, first_computer_mark = 19;
constexpr uint8_t configuration_without_players = 8;
// The threshold keeps the sum inside a byte: 239 goes to 249, and from 240 on the value jumps to
// 255. Adding 10 without it would wrap, as 250 + 10 leaves 4. From 0 the fade takes 24 steps to
// 240 and one more to 255.
constexpr uint8_t alpha_step = 10, alpha_full_from = 240;

uint8_t match_mode(const routine& r) { return kernel::ram::match_mode(r.rdram()); }
// A display slot is a place on the screen, a side is an index into the team data, and this table
// ties the two together. It is read anew at each use, so a sprite follows a change of the mapping
// the next time its routine runs. Don't index per-side arrays with a slot directly.
uint8_t slot_side(const routine& r, uint32_t slot) { return r.at(ram::prematch_slot_side, slot); }
// The objects are stored by side, so the slot has to go through the mapping first.
uint32_t slot_object(const routine& r, uint32_t slot) {
    return r.at(ram::prematch_team_objects, slot_side(r, slot)).get();
}
// This calls an engine routine, so the conditions below put the mode comparison first and ask for
// the category in modes 7 and 13 alone.
int32_t category(const routine& r) { return r.call<int32_t>(engine::fn::get_mode_category); }

// The position tables and image bytes of the menu kind the mode gives (none without a menu).
struct menu_kind {
    // Addresses in game memory, not host pointers: x and y lead to tables of two bytes an item,
    // images to one byte an item. The last field is the item count that bounds every index into
    // them.
    uint32_t x, y, images, items;
};
// Compares the grid's address with the three known ones. On false the caller's struct is left as
// it was, so callers must test the result before using it.
bool kind_of_menu(const routine& r, menu_kind& kind) {
    const uint32_t grid = prematch_grid(r);
    if (grid == ram::prematch_grid_a) {
        // The values are given in field order (x, y, images, items). All four fields have the same
        // type, so the compiler would not notice two of them swapped.
        kind = {ram::small_item_x.addr, ram::small_item_y.addr, ram::small_item_images.addr, ram::small_menu_items};
    } else if (grid == ram::prematch_grid_b) {
        kind = {ram::default_item_x.addr, ram::default_item_y.addr, ram::default_item_images.addr,
                ram::default_menu_items};
    } else if (grid == ram::prematch_grid_c) {
        kind = {ram::extended_item_x.addr, ram::extended_item_y.addr, ram::extended_item_images.addr,
                ram::extended_menu_items};
    } else {
        return false;
    }
    return true;
}
void place_on_item(const fe_sprite& t, const menu_kind& kind, int32_t item) {
    // The cast lets one upper bound cover negative items too: -1 becomes 4294967295, far above any
    // item count.
    t.r.require_index(static_cast<uint32_t>(item), kind.items, "menu item");
    const uint32_t i = static_cast<uint32_t>(item);
    // Entries are two bytes wide, so item 3 is read at +6 in each table.
    t.place(half_at(t.r, kind.x + 2 * i), half_at(t.r, kind.y + 2 * i));
}

// The team objects: placed at their sprite, and faded in (alpha up by 10 a frame) while their
// turn +0x64 runs down to 0.
template <const routine_id& Id, uint32_t Slot>
void place_slot_object(uint8_t* rdram, recomp_context* ctx) {
    // The slot is a template argument, so the lambda needs no capture and reads the slot's side
    // when it runs.
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) { place_object_at(t, slot_object(t.r, Slot)); });
}
template <const routine_id& Id, uint32_t Slot>
void fade_in_slot_object(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) {
        const uint32_t object = slot_object(t.r, Slot);
        t.r.call(engine::fn::set_object_flag_4000, object);
        t.r.call(shared::fn::raise_level_94, object);
        // The object was picked by side, but this call gets the display slot as its second
        // argument.
        t.r.call(shared::fn::step_float_64_toward_zero, object, Slot);
    });
}

template <const routine_id& Id, bool In>
void match_in_progress_is(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Only the value 1 counts as in progress. Any other value, 2 as much as 0, makes the negated
    // form return 1, so the two forms are always opposites.
    r.ret(static_cast<int32_t>((::us::ram::match_in_progress(rdram) == 1) == In));
}

// The slots' badges: a by the team's first image, b by its second.
template <const routine_id& Id, uint32_t Slot, bool A>
void slot_badge(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        // The side picks what is shown (team images, presentation byte), the slot where it is
        // shown (badge places, plain word). Swapping the sides therefore swaps the badges but not
        // their positions.
        const uint32_t s = slot_side(t.r, Slot);
        const uint32_t places = Slot == 0 ? ram::slot0_badge_places : ram::slot1_badge_places;
        const uint32_t plain = A ? 0 : Slot == 0 ? ram::slot0_plain_badge_word : ram::slot1_plain_badge_word;
        // Two consecutive entries per side, with the a badges four entries after the b badges. For
        // side 1, b uses entries 2 and 3 and a uses 6 and 7.
        const uint32_t images = shared::ram::team_image_groups + (A ? 4 : 0) + 2 * s;
        place_emblem(t, byte_at(t.r, frontend::ram::presentation_bytes + s),
                     {images, images + 1, A ? shared::ram::team_image_word_second : shared::ram::team_image_word_first,
                      plain, places, A ? 2u : 0u});
    });
}

// Slot 0 tests its side for non-zero, slot 1 for 1.
template <uint32_t Slot>
bool shows_side1(const routine& r) {
    const uint8_t s = slot_side(r, Slot);
    // The two tests agree for sides 0 and 1, the values the per-side tables are indexed with, and
    // differ for anything above.
    return Slot == 0 ? s != 0 : s == 1;
}
template <const routine_id& Id, uint32_t Slot>
void slot_mode_nibble(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        t.r.call(frontend::fn::set_sprite_clip_window, t.s.addr(), 1, shows_side1<Slot>(t.r) ? 3 : 2);
    });
}
template <const routine_id& Id, uint32_t Slot>
void slot_side_x(uint8_t* rdram, recomp_context* ctx) {
    // The x depends on the side shown and not on the slot: side 1 goes to -100 and side 0 to 100
    // in either slot.
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) { t.place(shows_side1<Slot>(t.r) ? -100 : 100, 0); });
}
template <const routine_id& Id, uint32_t Slot>
void slot_set_byte_80131010(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        const bool side1 = shows_side1<Slot>(t.r);
        // Both slots write the same byte, so the routine that ran last decides it. The four cases
        // give four different values: slot 0 writes 4 for side 1 and 2 for side 0, slot 1 writes 3
        // and 5.
        shared::ram::presentation_selector(t.r.rdram()) =
            Slot == 0 ? (side1 ? uint8_t{4} : uint8_t{2}) : (side1 ? uint8_t{3} : uint8_t{5});
    });
}
template <const routine_id& Id, uint32_t Slot>
void slot_motion_script(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        // Both slots test for exactly 1 here, without the per-slot difference of shows_side1.
        const uint32_t script = slot_side(t.r, Slot) == 1 ? ram::slot_side1_motion : ram::slot_side0_motion;
        t.r.call(frontend::fn::start_sprite_motion_script, t.s.addr(), script, 0);
    });
}
template <const routine_id& Id, uint32_t Slot>
void slot_tint(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        t.r.call(shared::fn::tint_sprite_by_side_gauge, t.s.addr(), uint32_t{slot_side(t.r, Slot)});
    });
}

// A computer side (side 1 when the sides are set apart, side 0 when no controller plays) shows
// the computer's mark; a player's side the word of its index pair.
template <const routine_id& Id, uint32_t Slot>
void slot_controller_mark(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        uint8_t* mem = t.r.rdram();
        const uint8_t s = slot_side(t.r, Slot);
        // Each side has its own condition, so both slots can show the computer's mark at once:
        // that happens when single-side control is 1 and the control mode is 8.
        const bool computer = (s == 1 && ::us::ram::single_side_control(mem) == 1) ||
                              (s == 0 && ::us::ram::match_control_mode(mem) == configuration_without_players);
        if (computer) {
            // The mark follows the slot, not the side: id 19 in slot 0 and 20 in slot 1.
            t.by_id(first_computer_mark + Slot);
        } else {
            // The slot picks the table and the side's pair index the word in it. Each table has
            // two words, so the pair index must be 0 or 1.
            const global_array<uint32_t, 2>& words = Slot == 0 ? ram::slot0_mark_words : ram::slot1_mark_words;
            t.s.image_word() = t.r.at(words, t.r.at(ram::prematch_pair_index, s)).get();
        }
        t.palette(mark_bank, computer ? computer_mark_palette : own_mark_palette);
    });
}

void side_colour(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::side_colour, [](const fe_sprite& t) {
        // Item 0 gets the blue, any other item the red.
        if (t.item() == 0) {
            t.rgb(0, 55, 255);
        } else {
            t.rgb(200, 0, 55);
        }
    });
}

// Any non-zero value counts as confirmed here, negative ones included.
uint32_t ready_script_of(int8_t ready) { return ready != 0 ? ram::confirmed_script : ram::unconfirmed_script; }

void ready_script(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::ready_script,
                   [](const fe_sprite& t) { t.script(ready_script_of(t.r.at(ram::prematch_ready, t.item()))); });
}

// Without WithImage the sprite keeps its image and is only moved. In a mode without a menu neither
// form touches the sprite.
template <const routine_id& Id, bool WithImage>
void prematch_item(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        menu_kind kind{};
        if (!kind_of_menu(t.r, kind)) {
            return;
        }
        const uint8_t i = t.item();
        // place_on_item makes the same check, but too late for the image byte read before it, so
        // the index is tested here first.
        t.r.require_index(i, kind.items, "menu item");
        if (WithImage) {
            t.by_id(byte_at(t.r, kind.images + i));
        }
        place_on_item(t, kind, i);
    });
}

// Modes 6 and 10 qualify outright, 7 and 13 only in one category each: mode 7 with category 4 is
// true, mode 7 with category 5 false. Every other mode, 8 included, gives false.
bool competition_with_extended_menu(const routine& r) {
    const uint8_t m = match_mode(r);
    return m == 6 || m == 10 || (m == 7 && category(r) == 4) || (m == 13 && category(r) == 6);
}

void prematch_item_condition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prematch_item_condition);
    // The changed flag is tested first, so with an unchanged setup the mode and category are not
    // looked at. The sprite program receives 1 or 0.
    r.ret(static_cast<int32_t>(::us::ram::setup_changed(rdram) == 1 && competition_with_extended_menu(r)));
}

void prematch_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::prematch_cursor_step, [](const fe_sprite& t) {
        // The item number is the side that owns the cursor, and it indexes the choice, the ready
        // state and the remembered ready state alike.
        const uint8_t s = t.item();
        menu_kind kind{};
        if (kind_of_menu(t.r, kind)) {
            // Done at every step, so the cursor follows the choice as soon as it changes.
            place_on_item(t, kind, t.r.at(ram::prematch_choice, s));
        }
        const int8_t ready = t.r.at(ram::prematch_ready, s);
        // Holds the ready value for which the script was last set. Comparing against it sets the
        // script once per change rather than at every step, and it must be updated together with
        // the script.
        const mem_ref<int8_t> seen = t.r.at(ram::cursor_seen_ready, s);
        if (seen != ready) {
            t.script(ready == 1 ? ram::confirmed_script : ram::unconfirmed_script);
            seen = ready;
        }
        // This stands outside the menu test, so the entry is refreshed in every mode. With both
        // choices on 2, side 0 shows entry 44 and side 1 entry 45; with choices 1 and 2 both show
        // 43.
        const bool apart = t.r.at(ram::prematch_choice, 0) != t.r.at(ram::prematch_choice, 1);
        t.entry(cursor_group, apart ? cursors_apart : s == 0 ? side0_on_shared_item : side1_on_shared_item);
    });
}

// Tells the kernel which menu the mode shows: 0x08 small, 0x20 default, 0x40 extended.
void func_802B96F8_ovl_3FFB30(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B96F8_ovl_3FFB30);
    constexpr uint32_t small = 0x08, standard = 0x20, extended = 0x40;
    const uint8_t m = match_mode(r);
    // Mode 3 takes any non-zero value as being in a match, whereas the competition modes below
    // compare with exactly 1.
    const bool in_match = ::us::ram::match_in_progress(rdram) != 0;
    uint32_t flag = 0;
    switch (m) {
    case 3:
        flag = in_match ? standard : small;
        break;
    case 0:
    case 5:
    case 11:
    case 12:
        flag = standard;
        break;
    case 6:
    case 7:
    case 8:
    case 10:
    case 13: {
        // One true condition is enough for the standard menu; the extended one needs all of them
        // false. Mode 7 in category 4 at stage 2 with no match in progress gives 0x40, and the
        // same in category 5 gives 0x20. Since mode8_bytes_clear is true outside mode 8, stage 0
        // alone settles it in the other modes.
        const bool standard_menu = (engine::ram::competition_stage(rdram) == 0 && mode8_bytes_clear(r)) ||
                                   ::us::ram::match_in_progress(rdram) == 1 || (m == 7 && category(r) != 4) ||
                                   (m == 13 && category(r) != 6);
        flag = standard_menu ? standard : extended;
        break;
    }
    default:
        break;
    }
    // A mode outside the switch, such as 1, leaves the flag at 0, and then the kernel is not
    // called at all.
    if (flag != 0) {
        r.call(frontend::fn::set_fe_flag_b, flag);
    }
    r.ret(0);
}

// The squad plates: plate n (0-21) is line-up slot n mod 11 of the side in display slot n / 11.
struct plate {
    // The side is that of the team data, already mapped from the display slot, so it can index
    // per-side tables directly.
    uint8_t side, slot;
};
plate plate_of(const fe_sprite& t) {
    const uint32_t n = static_cast<uint16_t>(t.number());
    // Plate 14 is in display slot 14 / 11 = 1 with line-up slot 3, and its side is whatever slot 1
    // shows. The number must stay within 0-21, as 22 would ask the mapping for a third display
    // slot.
    return {slot_side(t.r, n / plates_per_side), static_cast<uint8_t>(n % plates_per_side)};
}
void plate_to_register(const fe_sprite& t) {
    const plate p = plate_of(t);
    // The side goes in the high byte and the line-up slot in the low one: side 1 with slot 3 gives
    // 0x103.
    t.r.call(frontend::fn::set_script_register, (uint32_t{p.side} << 8) | p.slot);
}

void plate_index_to_script_register(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::plate_index_to_script_register, plate_to_register);
}

void plate_column_a(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::plate_column_a, [](const fe_sprite& t) {
        // The setting belongs to the side, so the column keeps its form when the sides change
        // places on the screen.
        const uint8_t setting = t.r.at(ram::prematch_setting_a, plate_of(t).side);
        const uint32_t motion = t.motion().addr();
        if (setting == 0) {
            t.r.call(shared::fn::show_packed_slot_badge28, t.s.addr(), motion);
        } else if (setting == 1) {
            t.r.call(shared::fn::show_packed_slot_badge29, t.s.addr(), motion);
        } else if (setting == 2) {
            // The "view 2" form: which of the two remaining dressers the pre-match screen calls
            // directly stands here and which in column B's setting 0 is our choice, as nothing
            // decides it (recomp/us/unreached_routines.md).
            t.r.call(shared::fn::show_packed_slot_value_badge_b, t.s.addr(), motion);
        }
        // Called for every setting, also for values that dress nothing. Passing 0 outside setting
        // 2 takes back the shift of -24 when the setting changes.
        t.r.call(frontend::fn::set_motion_offset_from_start, motion, setting == 2 ? column_a_view_shift : 0, 0);
    });
}

void plate_column_b_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::plate_column_b_step, [](const fe_sprite& t) {
        // Comes before the flag test, so the register names this plate even on a step that returns
        // early.
        plate_to_register(t);
        // With neither flag reported the sprite keeps its script, badge and offset from an earlier
        // step.
        if (t.r.call<int32_t>(frontend::fn::test_fe_flag_a_of, 0, column_b_flags) == 0) {
            return;
        }
        const plate p = plate_of(t);
        const uint32_t motion = t.motion().addr();
        // Stays 0 for setting 0 and for unknown values; settings 1 and 2 replace it with -22.
        int32_t shift = 0;
        switch (t.r.at(ram::prematch_setting_b, p.side).get()) {
        case 0:
            t.script(ram::plate_column_b0_script);
            // The "b0" form: the other half of our pairing in column A's setting 2; nothing
            // decides it (recomp/us/unreached_routines.md).
            t.r.call(shared::fn::show_packed_slot_attr1_badge, t.s.addr(), motion);
            break;
        case 1:
            // The column routines for settings 1 and 2 take side and slot as arguments, while the
            // badge call of setting 0 gets only the sprite and its motion.
            t.r.call(shared::fn::set_plate_column_b1, t.s.addr(), p.side, p.slot);
            shift = column_b_shift;
            break;
        case 2:
            t.r.call(shared::fn::set_plate_column_b2, t.s.addr(), p.side, p.slot);
            shift = column_b_shift;
            break;
        default:
            break;
        }
        t.r.call(frontend::fn::set_motion_offset_from_start, motion, shift, 0);
    });
}

void plate_member_element(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::plate_member_element, [](const fe_sprite& t) {
        constexpr uint32_t task_element = 0x5C;
        const plate p = plate_of(t);
        // The element's address is held by the task that owns the sprite's motion, so that task
        // must have stored it at +0x5C before this routine runs.
        const uint32_t element = word_at(t.r, t.motion().owner_task() + task_element);
        t.r.call(shared::fn::init_name_label_26_checked, element, t.s.addr(), p.side, p.slot);
    });
}

// Takes a side; a display slot must be mapped with slot_side first.
team_record team_of(const routine& r, uint32_t side) { return r.at(::us::ram::team_records, side); }

void slot_marker_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::slot_marker_step, [](const fe_sprite& t) {
        // Here the item number is the display slot, unlike in the cursor step, where it is the
        // side.
        const uint8_t slot = t.item();
        const uint8_t side = slot_side(t.r, slot);
        // A byte of the team record picks one x and y pair from the slot's own table. Pairs are
        // four bytes, so value 3 reads x at +12 and y at +14.
        const uint32_t pair = byte_at(t.r, team_of(t.r, side).addr() + extra_role_row_offset);
        const uint32_t places = slot == 0 ? ram::slot0_marker_places : ram::slot1_marker_places;
        t.place(half_at(t.r, places + 4 * pair), half_at(t.r, places + 4 * pair + 2));
        const uint8_t alpha = t.s.alpha();
        t.s.alpha() = alpha >= alpha_full_from ? uint8_t{255} : static_cast<uint8_t>(alpha + alpha_step);
    });
}

void plate_attr7_script(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::plate_attr7_script, [](const fe_sprite& t) {
        const plate p = plate_of(t);
        const bool clear = t.r.call<int32_t>(engine::fn::test_player_attr7_chain, p.side, p.slot) == 0;
        // The table holds the two sides' scripts for a non-zero test result first, then the two
        // for zero. A zero result for side 1 gives index 2 + 1 = 3.
        t.script(t.r.at(ram::plate_attr7_scripts, (clear ? 2u : 0u) + (p.side == 1 ? 1u : 0u)).get());
    });
}

void plate_formation_position(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::plate_formation_position, [](const fe_sprite& t) {
        const plate p = plate_of(t);
        const uint32_t team = team_of(t.r, p.side).addr();
        const uint8_t formation = byte_at(t.r, team + formation_offset);
        // Formations follow each other in rows of 11 places. Formation 2 with line-up slot 3 is
        // entry 2 * 11 + 3 = 25, which starts 150 bytes into the table. Of the six bytes the first
        // two halfwords are used below.
        const uint32_t place =
            team + formation_places_offset + formation_place_bytes * (plates_per_side * formation + p.slot);
        // The mapping is read with a side here to get back its display slot. That holds because
        // the orders 0, 1 and 1, 0 are each their own inverse: with the sides swapped, side 1
        // yields slot 0. It relies on the two slots showing different sides.
        const uint32_t area = ram::display_areas + ram::display_area_bytes * slot_side(t.r, p.side);
        t.r.call(shared::fn::place_sprite_at_formation_slot, t.s.addr(), p.slot, area, formation,
                 int32_t{half_at(t.r, place)}, int32_t{half_at(t.r, place + 2)});
    });
}

} // namespace

routine_table prematch_menu_sprite_routines() {
    // The array is static so that the returned table can refer to it after the function ends. In
    // the template entries the routine name stands twice, as the entry's name and as the
    // template's Id, and the two must match; the slot and the variant flag follow the Id.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(not_match_in_progress, match_in_progress_is<fn::not_match_in_progress, false>),
        US_TEMPLATE_ROUTINE(is_match_in_progress, match_in_progress_is<fn::is_match_in_progress, true>),
        US_TEMPLATE_ROUTINE(place_slot0_object, place_slot_object<fn::place_slot0_object, 0>),
        US_TEMPLATE_ROUTINE(fade_in_slot0_object, fade_in_slot_object<fn::fade_in_slot0_object, 0>),
        US_TEMPLATE_ROUTINE(place_slot1_object, place_slot_object<fn::place_slot1_object, 1>),
        US_TEMPLATE_ROUTINE(fade_in_slot1_object, fade_in_slot_object<fn::fade_in_slot1_object, 1>),
        US_TEMPLATE_ROUTINE(slot0_badge_a, slot_badge<fn::slot0_badge_a, 0, true>),
        US_TEMPLATE_ROUTINE(slot0_badge_b, slot_badge<fn::slot0_badge_b, 0, false>),
        US_TEMPLATE_ROUTINE(slot0_mode_nibble, slot_mode_nibble<fn::slot0_mode_nibble, 0>),
        US_TEMPLATE_ROUTINE(slot0_side_x, slot_side_x<fn::slot0_side_x, 0>),
        US_TEMPLATE_ROUTINE(slot0_set_byte_80131010, slot_set_byte_80131010<fn::slot0_set_byte_80131010, 0>),
        US_TEMPLATE_ROUTINE(slot0_motion_script, slot_motion_script<fn::slot0_motion_script, 0>),
        US_TEMPLATE_ROUTINE(slot1_badge_a, slot_badge<fn::slot1_badge_a, 1, true>),
        US_TEMPLATE_ROUTINE(slot1_badge_b, slot_badge<fn::slot1_badge_b, 1, false>),
        US_TEMPLATE_ROUTINE(slot1_mode_nibble, slot_mode_nibble<fn::slot1_mode_nibble, 1>),
        US_TEMPLATE_ROUTINE(slot1_side_x, slot_side_x<fn::slot1_side_x, 1>),
        US_TEMPLATE_ROUTINE(slot1_set_byte_80131010, slot_set_byte_80131010<fn::slot1_set_byte_80131010, 1>),
        US_TEMPLATE_ROUTINE(slot1_motion_script, slot_motion_script<fn::slot1_motion_script, 1>),
        US_TEMPLATE_ROUTINE(slot0_tint, slot_tint<fn::slot0_tint, 0>),
        US_TEMPLATE_ROUTINE(slot1_tint, slot_tint<fn::slot1_tint, 1>),
        US_TEMPLATE_ROUTINE(slot0_controller_mark, slot_controller_mark<fn::slot0_controller_mark, 0>),
        US_TEMPLATE_ROUTINE(slot1_controller_mark, slot_controller_mark<fn::slot1_controller_mark, 1>),
        US_TEMPLATE_ROUTINE(prematch_item_sprite, prematch_item<fn::prematch_item_sprite, true>),
        US_TEMPLATE_ROUTINE(prematch_item_position, prematch_item<fn::prematch_item_position, false>),
        US_ROUTINE(prematch_item_condition),
        US_ROUTINE(ready_script),
        US_ROUTINE(side_colour),
        US_ROUTINE(prematch_cursor_step),
        US_ROUTINE(plate_column_a),
        US_ROUTINE(plate_column_b_step),
        US_ROUTINE(plate_member_element),
        US_ROUTINE(slot_marker_step),
        US_ROUTINE(plate_attr7_script),
        US_ROUTINE(plate_formation_position),
        US_ROUTINE(func_802B96F8_ovl_3FFB30),
        US_ROUTINE(plate_index_to_script_register),
    };
    return {section, table};
}

} // namespace us::screens::s34
