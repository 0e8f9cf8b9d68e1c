// The team table of scene group R: pages of eight team name plates, 12 pages in match mode 1,
// otherwise 5 with one special team on page 4 (path 3). Confirming hands the chosen team and its
// four table bytes to the player being made. Its sprite routines: the page digits, the plates,
// their frames and palettes and the cursor.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "register_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s27 {
namespace {

// Path value that turns page 4 into the special page, blocks the back action and lets the path 3
// marker show. team_table_init writes it whenever the match mode is not 1, and the other routines
// here only read it.
constexpr uint8_t team_table_path = 3;
// Zero-based, so the page digits show it as page 5, the last of the five pages on path 3.
constexpr int8_t special_page = 4;
constexpr uint32_t per_page = 8;
// Item number of the special plate, one past the eight normal plates 0-7. Code that handles both
// kinds therefore accepts items 0-8.
constexpr uint32_t special_item = 8;
constexpr uint32_t team_bytes = 4;
// Offset of the four team bytes in a player record. They fill 0x11 to 0x14: store_team_choice
// writes them all, and team_table_init reads the last one of an earlier choice at 0x14.
constexpr uint32_t team_bytes_offset = 0x11;
constexpr uint16_t palette_bank = 128;

uint8_t path_of(const routine& r) { return s48::ram::group_r_path(r.rdram()); }
// The item number is the parameter in the sprite's motion record. It lets one routine serve a
// whole group of sprites and tell them apart.
uint32_t item_of(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()).parameter(); }
bool special(const routine& r) { return r.call(fn::is_special_page) != 0; }
int32_t page_of(const routine& r) { return ram::team_page(r.rdram()); }
int32_t count_of(const routine& r) { return ram::team_page_count(r.rdram()); }

// First of three chained steps. Plate codes are collected before plate loading starts, then
// team_table_load is set to run after a wait of 24 frames. That step queues the file lists and
// waits 6 more before team_table_setup builds the screen.
void team_table_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_table_entry);
    r.call(frontend::shared::fn::collect_team_plate_codes);
    r.call(frontend::shared::fn::start_team_plate_loading);
    r.call(frontend::fn::wait_frames_then, fn::team_table_load, int16_t{24});
}

void team_table_load(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_table_load);
    r.call(s48::fn::queue_file_lists_0_3_1);
    r.call(kernel::fn::queue_file_list_801be470_once);
    r.call(gfx2d::fn::set_element_draw_variant, 0u);
    r.call(frontend::fn::queue_frame_entry_1be490);
    r.call(frontend::fn::wait_frames_then, fn::team_table_setup, int16_t{6});
}

void team_table_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_table_setup);
    const register_screen screen{ram::team_table_screen_data, ram::team_table_sprite_graphic, 18, 2, fn::team_table_frame};
    set_up_register_screen(
        r, screen, [&] { r.call(fn::team_table_init); }, [] {},
        [&] {
            // The path is read when this callback runs, not when it is created, so it sees
            // whatever value is in memory at that moment.
            if (path_of(r) == team_table_path) {
                r.call(frontend::fn::request_sound_2306_once);
            }
        });
}

void team_table_frame(uint8_t* rdram, recomp_context* ctx) {
    register_frame_step(routine(rdram, ctx, fn::team_table_frame), ram::team_table_handlers);
}

void team_table_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_table_init);
    // Match mode 1 leaves the path as it was and gives 12 pages of 8, teams 0-95. In the other
    // modes pages 0-3 cover teams 0-31 and page 4 holds the special team alone.
    if (kernel::ram::match_mode(rdram) == 1) {
        ram::team_page_count(rdram) = 12;
    } else {
        s48::ram::group_r_path(rdram) = team_table_path;
        ram::team_page_count(rdram) = 5;
        // The special team follows the previous choice's fourth table byte.
        const uint8_t previous = r.view<player_data>(us::ram::player23_data).byte(team_bytes_offset + 3);
        // Maps 88, 89 and 90 to teams 104, 105 and 106. For example, 89 gives 104 + 1 = 105. With
        // any other byte the special team keeps the value it already had.
        if (previous >= 88 && previous <= 90) {
            ram::special_team(rdram) = static_cast<uint8_t>(104 + (previous - 88));
        }
    }
    frontend::shared::ram::screen_layer_flags(rdram) = 3;
    // Page and cursor are reset only when this call returns nonzero; otherwise they keep their
    // last values and the table opens where it was left. The reset applies in both modes, so off
    // path 3 it lands on the normal page with teams 32-39.
    if (r.call(s48::fn::test_and_set_once_bit, 4u) != 0) {
        ram::team_page(rdram) = special_page;
        ram::team_cursor(rdram) = 0;
    }
}

void is_special_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_special_page);
    // Both tests are needed: page 4 also exists in the 12-page table, where off path 3 it is an
    // ordinary page of eight teams.
    r.ret(path_of(r) == team_table_path && page_of(r) == special_page ? 1 : 0);
}

void store_team_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_team_choice);
    // Teams are numbered straight through the pages: page 2 with the cursor at 5 is 2 * 8 + 5 =
    // 21.
    uint32_t team = static_cast<uint32_t>(page_of(r) * int32_t{per_page} + ram::team_cursor(rdram));
    // The cursor still moves on the special page, but its position is ignored here: all eight
    // positions choose the special team.
    if (special(r)) {
        team = ram::special_team(rdram);
    }
    const player_edit_work w = r.view<player_edit_work>(us::ram::player_edit_work);
    // The team number is kept as one byte, and the table lookup below masks it the same way, so
    // the stored number and the copied bytes belong to the same team.
    w.kind() = static_cast<uint8_t>(team);
    // Each team has a four-byte entry, so team 21 is read from 84 bytes into the table.
    const mem_span<uint8_t> from = r.span<uint8_t>(ram::team_entries + team_bytes * (team & 0xFF), team_bytes);
    const mem_span<uint8_t> to = r.span<uint8_t>(w.player().addr() + team_bytes_offset, team_bytes);
    for (uint32_t i = 0; i < team_bytes; i++) {
        to[i] = from[i].get();
    }
}

void team_table_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_table_confirm);
    r.call(frontend::fn::request_sound_256);
    // The choice is stored before the exit begins. The exit argument is 0 here and 1 in
    // team_table_back, which keeps the two ways out apart.
    r.call(fn::store_team_choice);
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
}

void team_table_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_table_back);
    // On path 3 the press does nothing at all, so the screen can only be left from here by
    // confirming a team.
    if (path_of(r) != team_table_path) {
        r.call(engine::fn::begin_screen_exit, uint8_t{1});
    }
}

// Positions: 0-3 the upper row, 4-7 the lower; they move on the special page too.
template <const routine_id& Id, int32_t Step>
void position_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(sound::fn::request_sound, 257u);
    const mem_ref<int8_t> cursor = ram::team_cursor(rdram);
    // Steps are positive and wrap at 8, so the result stays in 0-7 and a step left is written as 7
    // rather than -1, whose remainder could be negative. Left from 0 gives 7 and right from 3
    // gives 4, crossing rows. A step of 4 swaps rows both ways: 2 to 6, then 10 % 8 = 2.
    cursor = static_cast<int8_t>((cursor + Step) % int32_t{per_page});
}

// Pages wrap by the page count, a signed remainder as the console computes it: a count of 0
// breaks.
template <const routine_id& Id, bool Forward>
void page_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(sound::fn::request_sound, 258u);
    const int32_t count = count_of(r);
    // Going back adds count - 1 so the dividend is never negative for a valid page: with 5 pages,
    // page 0 gives 4 % 5 = 4. Forward from page 4 gives 5 % 5 = 0. The cursor is not touched, so
    // it keeps its position on the new page.
    ram::team_page(rdram) = static_cast<int8_t>(r.rem(Forward ? page_of(r) + 1 : page_of(r) + count - 1, count));
}

// Sprites.

void set_visible(const sprite_record& s, bool on) { s.draw_state() = on ? 1 : 0; }

void place(const routine& r, const sprite_record& s, int16_t x, int16_t y) {
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), x, y);
}

// The table is indexed by a single decimal digit, so callers must split the number first. With at
// most 12 pages the tens digit is 0 or 1.
uint32_t digit(const routine& r, int32_t d) { return r.at(ram::page_digit_images, static_cast<uint32_t>(d)).get(); }

void page_digit_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::page_digit_routine);
    const sprite_record s = r.arg<sprite_record>();
    // Pages are stored from 0 but shown from 1: page 11 of 12 appears as 12.
    const int32_t shown = page_of(r) + 1, count = count_of(r);
    constexpr int16_t y = 199;
    // Items 0 and 1 are the tens and units of the current page, items 2 and 3 those of the page
    // count, placed from left to right on one line.
    switch (item_of(r, s)) {
    case 0:
        s.image_word() = digit(r, shown / 10);
        place(r, s, 162, y);
        break;
    case 1:
        s.image_word() = digit(r, shown % 10);
        place(r, s, 170, y);
        break;
    case 2:
        if (count / 10 == 0) {
            set_visible(s, true);
        } else {
            s.image_word() = digit(r, count / 10);
            place(r, s, 184, y);
        }
        break;
    case 3:
        s.image_word() = digit(r, count % 10);
        place(r, s, 192, y);
        break;
    default:
        break;
    }
    r.ret(0);
}

void page_digit_image_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::page_digit_image_routine);
    // This form takes two arguments with the sprite second, unlike page_digit_routine, which gets
    // the sprite first. Mixing up the two forms would treat the wrong value as a sprite.
    const auto [unused, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(unused);
    const int32_t shown = page_of(r) + 1;
    const uint32_t kind = item_of(r, s);
    // Only the current page's digits are renewed. The page count is written by team_table_init
    // alone, so items 2 and 3 can keep the images they were given.
    if (kind == 0) {
        // Hides a leading zero: page 9 shows one digit, while page 10 shows 1 and 0.
        set_visible(s, shown / 10 != 0);
        s.image_word() = digit(r, shown / 10);
    } else if (kind == 1) {
        s.image_word() = digit(r, shown % 10);
    }
    r.ret(0);
}

void show_plate(const routine& r, const sprite_record& s, uint32_t team) {
    r.call(frontend::shared::fn::apply_team_plate_to_sprite, s.addr(), team);
}

void team_plate_place_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_plate_place_routine);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t item = item_of(r, s);
    if (item <= special_item) {
        // The item number doubles as the team number at placement, which matches page 0.
        // team_plate_page_step then works out the real team from the current page.
        uint32_t team = item;
        if (item == special_item) {
            place(r, s, 148, 127);
            team = ram::special_team(rdram);
        } else {
            // Four columns by two rows: item 6 takes the x of column 6 % 4 = 2 and the lower row's
            // y of 151.
            place(r, s, r.at(ram::team_plate_x, item % 4), item < 4 ? 103 : 151);
        }
        set_visible(s, true);
        // Items 0-8 map to sprite ids 13-21.
        r.call(engine::fn::set_sprite_by_id, s.addr(), item + 13);
        show_plate(r, s, team);
    }
    r.ret(0);
}

// Visible on the page kind it belongs to: the special plate on the special page, the eight
// others on a normal one.
bool shown_on_this_page(const routine& r, uint32_t item) {
    const uint32_t on_special = special(r) ? 1 : 0;
    // The two kinds read opposite entries of a two-entry table. On the special page the special
    // plate reads entry 1 and the others entry 0; on a normal page it is the other way round.
    return r.at(ram::team_visibility, item == special_item ? on_special : 1 - on_special) != 0;
}

void team_plate_page_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_plate_page_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const uint32_t item = item_of(r, s);
    if (item > special_item) {
        return;
    }
    set_visible(s, shown_on_this_page(r, item));
    // The plate is applied to hidden sprites too. On page 3, item 6 shows team 3 * 8 + 6 = 30. On
    // the special page items 0-7 work out to teams 32-39 but follow the visibility set just above.
    show_plate(r, s,
               item == special_item ? uint32_t{ram::special_team(rdram)}
                                    : static_cast<uint32_t>(page_of(r) * int32_t{per_page} + static_cast<int32_t>(item)));
}

void func_802A9A6C_ovl_3B7DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A9A6C_ovl_3B7DB0);
    // Ordered by cursor position, upper row first, although in memory the images alternate by
    // column: each lower-row image lies 0x2A0 after the one for the position above it.
    constexpr uint32_t cursor_images[per_page] = {0x802B2974, 0x802B2EB4, 0x802B33F4, 0x802B3934,
                                                  0x802B2C14, 0x802B3154, 0x802B3694, 0x802B3BD4};
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    const auto cursor = static_cast<uint32_t>(ram::team_cursor(rdram).get());
    if (special(r)) {
        s.image_word() = 0x802B4180;
    } else if (cursor < per_page) {
        s.image_word() = cursor_images[cursor];
    }
    r.call(s48::fn::pulse_sprite_colour, task, s.addr());
}

void team_cursor_pulse_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_cursor_pulse_start);
    // The pulse state is set up once here, before func_802A9A6C_ovl_3B7DB0 is made the next step,
    // since that step passes the same task to pulse_sprite_colour.
    r.call(s48::fn::init_sprite_colour_pulse, r.arg<uint32_t>());
    r.call(frontend::fn::set_next_step, fn::func_802A9A6C_ovl_3B7DB0);
}

void page_frame_image_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::page_frame_image_routine);
    const auto [unused, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(unused);
    s.image_word() = special(r) ? 0x802B40FC : 0x802B2554;
    r.ret(0);
}

// Images by item, 0-8 (the special plate's last); other items keep theirs. The frames hide the
// special plate's.
template <const routine_id& Id, bool HideSpecial, uint32_t... Images>
void image_by_item_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    static constexpr uint32_t images[] = {Images...};
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t item = item_of(r, s);
    // The bound comes from the image list itself, so it follows the list if entries are added or
    // removed. Both uses below supply nine, covering items 0-8.
    if (item < sizeof images / sizeof images[0]) {
        s.image_word() = images[item];
    }
    if (HideSpecial && item == special_item) {
        set_visible(s, false);
    }
    r.ret(0);
}

// On and Off are palette numbers within the same bank. The two uses differ only in that pair, so
// two sets of sprites can follow the cursor with their own colours.
template <const routine_id& Id, uint16_t On, uint16_t Off>
void team_item_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [unused, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(unused);
    const uint32_t item = item_of(r, s);
    if (item <= special_item) {
        set_visible(s, shown_on_this_page(r, item));
        // The special item is lit without looking at the cursor, because it is the only choice on
        // its page. A normal item is lit only when its number equals the cursor position.
        const bool lit = item == special_item || static_cast<int32_t>(item) == ram::team_cursor(rdram);
        r.call(gfx2d::fn::set_sprite_palette, s.addr(), palette_bank, lit ? On : Off);
    }
    r.ret(0);
}

void path3_marker_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::path3_marker_routine);
    const sprite_record s = r.arg<sprite_record>();
    // Off path 3 the sprite is left exactly as it was: neither its visibility nor its position is
    // set here.
    if (path_of(r) != team_table_path) {
        r.ret(0);
        return;
    }
    if (item_of(r, s) == 0) {
        set_visible(s, true);
        s.x() = 30;
        r.ret(0);
        return;
    }
    // On path 3 only item 0 is shown, at x 30. Every other item is hidden and is also the only
    // case that returns 1.
    set_visible(s, false);
    r.ret(1);
}

template <const routine_id& Id, const global_array<uint32_t, 9>& Images>
void set_item_image_routine_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    // There is no range test here, unlike image_by_item_routine, so sprites using this routine
    // must have items 0-8 to stay inside the nine-entry table.
    s.image_word() = r.at(Images, item_of(r, s)).get();
    r.ret(0);
}

} // namespace

routine_table team_table_routines() {
    // Binds each routine id to its code. A template handler takes its id as an argument as well,
    // and the two must match, because the handler builds its routine object from that argument.
    // The steps are fixed here too: both row switches use 4, left 7 and right 1. The table is
    // static, so its entries outlast this call.
    static constexpr routine_entry table[] = {
        US_ROUTINE(page_digit_routine),
        US_ROUTINE(page_digit_image_routine),
        US_ROUTINE(team_plate_place_routine),
        US_ROUTINE(team_plate_page_step),
        US_ROUTINE(func_802A9A6C_ovl_3B7DB0),
        US_ROUTINE(team_cursor_pulse_start),
        US_ROUTINE(page_frame_image_routine),
        US_TEMPLATE_ROUTINE(func_802A9BDC_ovl_3B7DB0,
                            image_by_item_routine<fn::func_802A9BDC_ovl_3B7DB0, true, 0x802B1354, 0x802B1504, 0x802B16B4, 0x802B1864,
                                                  0x802B142C, 0x802B15DC, 0x802B178C, 0x802B193C, 0x802B3EBC>),
        US_TEMPLATE_ROUTINE(team_item_palette_routine, team_item_palette<fn::team_item_palette_routine, 0x12, 0x13>),
        US_TEMPLATE_ROUTINE(team_item_palette_b_routine, team_item_palette<fn::team_item_palette_b_routine, 0x14, 0x15>),
        US_TEMPLATE_ROUTINE(func_802A9E04_ovl_3B7DB0,
                            image_by_item_routine<fn::func_802A9E04_ovl_3B7DB0, false, 0x802B1A14, 0x802B1CE4, 0x802B1FB4, 0x802B2284,
                                                  0x802B1B7C, 0x802B1E4C, 0x802B211C, 0x802B23EC, 0x802B3F94>),
        US_ROUTINE(path3_marker_routine),
        US_TEMPLATE_ROUTINE(set_item_image_routine_b_802a9f0c,
                            set_item_image_routine_b<fn::set_item_image_routine_b_802a9f0c, ram::team_item_images_a>),
        US_TEMPLATE_ROUTINE(set_item_image_routine_b_802a9f30,
                            set_item_image_routine_b<fn::set_item_image_routine_b_802a9f30, ram::team_item_images_b>),
        US_TEMPLATE_ROUTINE(set_item_image_routine_b_802a9f54,
                            set_item_image_routine_b<fn::set_item_image_routine_b_802a9f54, ram::team_item_images_c>),
        US_ROUTINE(team_table_entry),
        US_ROUTINE(team_table_load),
        US_ROUTINE(team_table_setup),
        US_ROUTINE(team_table_frame),
        US_ROUTINE(team_table_confirm),
        US_ROUTINE(team_table_back),
        US_TEMPLATE_ROUTINE(team_table_row_switch_802aa15c, position_handler<fn::team_table_row_switch_802aa15c, 4>),
        US_TEMPLATE_ROUTINE(team_table_row_switch_802aa1a4, position_handler<fn::team_table_row_switch_802aa1a4, 4>),
        US_TEMPLATE_ROUTINE(team_table_left, position_handler<fn::team_table_left, 7>),
        US_TEMPLATE_ROUTINE(team_table_right, position_handler<fn::team_table_right, 1>),
        US_TEMPLATE_ROUTINE(team_table_page_back, page_handler<fn::team_table_page_back, false>),
        US_TEMPLATE_ROUTINE(team_table_page_forward, page_handler<fn::team_table_page_forward, true>),
        US_TEMPLATE_ROUTINE(team_table_ignore_input_802aa340, no_effect<fn::team_table_ignore_input_802aa340>),
        US_TEMPLATE_ROUTINE(team_table_ignore_input_802aa348, no_effect<fn::team_table_ignore_input_802aa348>),
        US_ROUTINE(team_table_init),
        US_ROUTINE(store_team_choice),
        US_ROUTINE(is_special_page),
    };
    return {section, table};
}

} // namespace us::screens::s27
