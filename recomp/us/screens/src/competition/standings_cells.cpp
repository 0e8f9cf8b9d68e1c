// The standings table's rows and cells: emblems, positions and their movement, the value columns
// and the signed column, the user badges, the column headers, the scroll and page arrows and the
// caption (round, leg, group). Every cell reads the view and the column arrays each frame, so one
// set of row sprites serves every scroll position and column page.
#include "us_screens/routines.hpp"

#include <cstdint>
#include <cstdlib>

#include "round_heading.hpp"
#include "standings_view.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s39 {
namespace {

// The slot value that stands for "not a user's team". standings_user_slot returns either this or
// 0, and players_team treats every value other than 4 as a user's team.
constexpr uint8_t other_team = 4;

sprite_record sprite_at(const routine& r, uint32_t a) { return r.view<sprite_record>(a); }
uint32_t motion_of(const routine& r, uint32_t sprite) { return sprite_at(r, sprite).motion_record(); }
// The low byte of the motion's parameter is what tells apart sprites that share one routine.
// Depending on the sprite it is a row number, a column offset or the digit a sprite has to draw.
uint8_t param_low(const routine& r, uint32_t motion) { return static_cast<uint8_t>(r.view<sprite_motion>(motion).parameter()); }
uint8_t sprite_param(const routine& r, uint32_t sprite) { return param_low(r, motion_of(r, sprite)); }
void set_visible(const sprite_record& s, bool visible) { s.draw_state() = visible ? 1 : 0; }
void update(const routine& r, uint32_t sprite) { r.call(frontend::fn::update_sprite, sprite, motion_of(r, sprite)); }
void update_no_motion(const routine& r, uint32_t sprite) { r.call(frontend::fn::update_sprite_no_motion, sprite, motion_of(r, sprite)); }
void place(const routine& r, uint32_t sprite, int32_t x, int32_t y) { r.call(frontend::fn::set_fe_sprite_position, sprite, x, y); }
// Finds an image record by address: the group table holds one four-byte pointer per group, and the
// records of a group lie 12 bytes apart, so entry 3 is 36 bytes past the group's start. The entry
// must exist in the group, since the address is computed without looking at a count.
uint32_t group_image(const routine& r, uint32_t group, uint32_t entry) {
    return r.span<uint32_t>(engine::ram::image_group_table + 4 * group, 1)[0] + 12 * entry;
}
bool in_mode(uint8_t* rdram, uint8_t a, uint8_t b, uint8_t c) {
    const uint8_t mode = kernel::ram::match_mode(rdram);
    return mode == a || mode == b || mode == c;
}
bool groups(uint8_t* rdram) { return standings::group_view(rdram); }
bool mode8(uint8_t* rdram) { return kernel::ram::match_mode(rdram) == 8; }
// The standings position a row shows.
uint32_t entry_of_row(uint8_t* rdram, uint32_t row) { return static_cast<uint32_t>(screens::ram::first_row(rdram) + static_cast<int32_t>(row)); }
// Takes a standings position, not a row number on screen, so callers pass their row through
// entry_of_row first.
uint8_t row_team(const routine& r, uint32_t k) { return static_cast<uint8_t>(r.at(ram::column_team, k).get()); }
// A nonzero league size selects the larger limits wherever this is asked: last row 31 instead of
// 15, last scroll position 26 instead of 10, and 31 rounds to a leg instead of 15.
bool large_field(const routine& r) { return standings::header(r).league_size() != 0; }

// The row sprite sits two task levels above a cell's: sprite -> its task -> the parent task -> its
// sprite, twice.
uint32_t sprite_above(const routine& r, uint32_t sprite) {
    const uint32_t task = r.view<sprite_motion>(motion_of(r, sprite)).owner_task();
    return r.view<fe_task>(r.view<fe_task>(task).parent()).object();
}
// Climbs from the cell to its row sprite and returns that sprite's parameter, the same number
// place_row multiplies by 22 to position the row. It is the row on screen and does not include the
// scroll position, which entry_of_row or the caller's first argument adds.
void row_of_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::row_of_cell);
    const auto [sprite] = r.args<uint32_t>();
    r.ret(sprite_param(r, sprite_above(r, sprite_above(r, sprite))));
}
uint32_t cell_row(const routine& r, uint32_t sprite) { return r.call<uint8_t>(fn::row_of_cell, sprite); }

// Answers 0 for a user's team and other_team otherwise, by two different tests. Match mode 8 looks
// only at the flag of the standings position and ignores the team argument; the other modes look
// only at the team and ignore the scroll position.
void standings_user_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_user_slot);
    const auto [sprite, team, first] = r.args<uint32_t, uint8_t, int16_t>();
    if (mode8(rdram)) {
        // The scroll position plus the row on screen gives the standings position: with first at
        // 2, the cell in row 1 reads flag 3. A flag of 1 marks a team that is not a user's.
        const uint32_t k = static_cast<uint32_t>(first + static_cast<int32_t>(cell_row(r, sprite)));
        r.ret(r.at(ram::column_flag, k) == 1 ? other_team : 0u);
        return;
    }
    // Only participant record 0 is consulted here, so outside match mode 8 at most one team number
    // can match.
    const int8_t user_entry = r.at(::us::ram::participant_records, 0).id();
    const uint8_t user_team = static_cast<uint8_t>(r.call<int32_t>(engine::fn::get_434_record_byte0, user_entry));
    r.ret(user_team == team ? 0u : uint32_t{other_team});
}
// Hands over the current scroll position, because standings_user_slot needs it in match mode 8 to
// get from the sprite's row to the right flag.
bool players_team(const routine& r, uint32_t sprite, uint8_t team) {
    return r.call<uint32_t>(fn::standings_user_slot, sprite, team, int32_t{screens::ram::first_row(r.rdram())}) != other_team;
}

void colour(const sprite_record& s, uint8_t red, uint8_t green, uint8_t blue) {
    s.red() = red;
    s.green() = green;
    s.blue() = blue;
}

// Outside match mode 8 the colour is left to the shared team colour routine. In match mode 8 it
// comes from the same per-position flag that standings_user_slot reads, so the team argument plays
// no part there.
void set_standings_row_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_standings_row_colour);
    const auto [sprite, team, first] = r.args<uint32_t, uint8_t, int16_t>();
    if (!mode8(rdram)) {
        r.call(frontend::shared::fn::set_user_team_colours, sprite, uint32_t{team});
        return;
    }
    const uint32_t k = static_cast<uint32_t>(first + static_cast<int32_t>(cell_row(r, sprite)));
    const bool other = r.at(ram::column_flag, k) == 1;
    // Red and green are full in both cases and only blue changes: 255 gives white for a flag of 1,
    // 0 gives yellow for the rest.
    colour(sprite_at(r, sprite), 255, 255, other ? 255 : 0);
}
void row_colour(const routine& r, uint32_t sprite, uint8_t team) {
    r.call(fn::set_standings_row_colour, sprite, uint32_t{team}, int32_t{screens::ram::first_row(r.rdram())});
}

void standings_emblem_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_emblem_cell);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // The team is looked up again on each run from the row and the scroll position, so the same
    // sprite shows another emblem as soon as first_row changes.
    const uint8_t team = row_team(r, entry_of_row(rdram, cell_row(r, sprite)));
    r.call(frontend::shared::fn::set_sprite_image_group10, sprite, uint32_t{team});
    row_colour(r, sprite, team);
    update(r, sprite);
    const sprite_record s = sprite_at(r, sprite);
    // The coordinates are read after the update call, so the grid object follows the position the
    // sprite has at that point, one pixel to its right.
    r.call(frontend::shared::fn::place_record_grid_object, sprite, s.x() + 1, int32_t{s.y()}, uint32_t{team});
}

void standings_user_marker_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_user_marker_cell);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint8_t team = row_team(r, entry_of_row(rdram, cell_row(r, sprite)));
    // Visibility is written on both outcomes, so a marker hidden for one team comes back when
    // scrolling brings a user's team into the row.
    set_visible(sprite_at(r, sprite), players_team(r, sprite, team));
    update(r, sprite);
}

// One body serves the band and the text of a row; the routine table supplies the two colours. The
// band is 92, 0, 3 for a user's team and 24, 0, 92 for others, the text red for a user's team and
// white for others. Self is the id the body binds its arguments under, so it has to be the id the
// instance is registered with.
template <const routine_id& Self, uint8_t PlayerRed, uint8_t PlayerGreen, uint8_t PlayerBlue, uint8_t OtherRed, uint8_t OtherGreen,
          uint8_t OtherBlue>
void row_colour_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Self);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint8_t team = row_team(r, entry_of_row(rdram, cell_row(r, sprite)));
    if (players_team(r, sprite, team)) {
        colour(sprite_at(r, sprite), PlayerRed, PlayerGreen, PlayerBlue);
    } else {
        colour(sprite_at(r, sprite), OtherRed, OtherGreen, OtherBlue);
    }
    update(r, sprite);
}

void place_header_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_header_cell);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint8_t p = param_low(r, motion);
    place(r, sprite, r.at(ram::header_cell_x, p), 81);
    // The sort key rises with the cell's parameter, starting at 5 for parameter 0, so the header
    // cells keep a fixed order among themselves.
    sprite_at(r, sprite).sort_key() = static_cast<uint16_t>(p + 5);
    r.ret(0);
}

// The badge of a player's team in match mode 8: its user team's entry of image group 19.
bool show_badge(const routine& r, uint32_t sprite, uint32_t k) {
    // Both conditions must hold: match mode 8 and a flag of 0. On failure the image is left
    // untouched, and the caller decides whether to end the task or hide the sprite.
    if (r.at(ram::column_flag, k) != 0 || !mode8(r.rdram())) {
        return false;
    }
    constexpr uint32_t badge_group = 19;
    // The badges are two entries apart starting at 3: user team 0 takes entry 3, team 1 entry 5,
    // team 2 entry 7.
    sprite_at(r, sprite).image() = group_image(r, badge_group, static_cast<uint32_t>(2 * r.at(ram::column_user_team, k) + 3));
    return true;
}
// Takes the row from the motion's own parameter instead of climbing to the row sprite as the
// per-frame cell does. Without a badge to show it ends the current task and returns 1; otherwise
// it returns 0 with the image already set.
void init_user_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_user_badge);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    if (show_badge(r, sprite, entry_of_row(rdram, param_low(r, motion)))) {
        r.ret(0);
        return;
    }
    r.call(frontend::fn::end_current_task);
    r.ret(1);
}
void standings_user_badge_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_user_badge_cell);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    if (!show_badge(r, sprite, entry_of_row(rdram, cell_row(r, sprite)))) {
        set_visible(sprite_at(r, sprite), false);
    }
    update(r, sprite);
}

// In image group 51 the digit d is entry 80 + d. The round, leg and group captions all build on
// this, which is why the leg number uses entries 81 and 82 directly.
constexpr uint32_t caption_digits = 80;
void matches_played_tens_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::matches_played_tens_digit);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)motion;
    // A total of 23 gives 2 and so entry 82. The total has to stay below 100 for this to be a
    // single digit.
    const int32_t tens = ram::matches_played_total(rdram) / 10;
    // A zero here is a leading zero, so for a total such as 7 the sprite is hidden and only the
    // units digit shows.
    if (mode8(rdram) && tens != 0) {
        place(r, sprite, 36, 60);
        sprite_at(r, sprite).image() = group_image(r, 51, caption_digits + static_cast<uint32_t>(tens));
    } else {
        set_visible(sprite_at(r, sprite), false);
    }
    r.ret(0);
}
// Fills the place nine pixels right of the tens digit from one of two sources. In match mode 8 it
// is the last digit of the matches played, so 23 shows 3; in group view it is the round number,
// counted from 1 while the index counts from 0. With neither, the sprite is hidden.
void round_count_units_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::round_count_units_digit);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)motion;
    int32_t digit = 0;
    if (mode8(rdram)) {
        digit = ram::matches_played_total(rdram) % 10;
    } else if (groups(rdram)) {
        digit = screens::ram::latest_round_index(rdram) + 1;
    } else {
        set_visible(sprite_at(r, sprite), false);
        r.ret(0);
        return;
    }
    place(r, sprite, 45, 60);
    sprite_at(r, sprite).image() = group_image(r, 51, static_cast<uint32_t>(static_cast<int32_t>(caption_digits) + digit));
    r.ret(0);
}

// Value cell j shows column `column_page` + j of the column list as a 2D number; the column of
// index 4 (the signed one) sits two pixels left, drawn by the other style.
template <const routine_id& Self, uint32_t J>
void value_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Self);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    const uint32_t k = entry_of_row(rdram, cell_row(r, sprite));
    // The column depends on the page as well as on the cell: on page 2, cell 0 shows column 2 and
    // cell 2 shows column 4.
    const uint32_t c = static_cast<uint32_t>(ram::column_page(rdram) + static_cast<int32_t>(J));
    const uint32_t column = r.at(ram::standings_column_list, c);
    // The list entry is the address of an array of 16-bit values in standings order, hence the
    // step of two bytes per position.
    const int16_t value = r.span<int16_t>(column + 2 * k, 1)[0];
    // Works out to local 14 of the cell's task: byte offset 0x5C counted from 0x24 in four-byte
    // steps. That local holds the element the number is drawn with.
    constexpr uint32_t element_local = (0x5C - 0x24) / 4;
    const uint32_t element = r.view<fe_task>(task).local(element_local);
    // The cells are 29 pixels apart, at x 145, 174, 203, 232 and 261. The group view moves the
    // numbers from y 82 to 97, the same 15 pixels the column headers move.
    const int32_t x = 145 + 29 * static_cast<int32_t>(J);
    const int32_t y = groups(rdram) ? 97 : 82;
    if (c == 4) {
        r.call(scene3d::fn::init_element_style10b, element, x - 2, y, 10u, 3u, int32_t{value});
    } else {
        r.call(scene3d::fn::init_element_style10a, element, x, y, 10u, 3u, int32_t{value});
    }
    update(r, sprite);
}

// Draws one sprite of a signed number: kinds 0, 1 and 2 are the hundreds, tens and units, kind 3
// the sign. For -12 the digits 0, 1 and 2 stand at x, x + 8 and x + 16 and the minus at x - 6.
// Leading zeros are drawn, so the number keeps its width.
void draw_signed_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_signed_digit);
    const auto [sprite, value, kind, slot] = r.args<uint32_t, int16_t, uint32_t, uint32_t>();
    const sprite_record s = sprite_at(r, sprite);
    const int16_t x = r.at(ram::signed_number_x, slot);
    // Widening to 32 bits before taking the absolute value matters for -32768, whose magnitude
    // does not fit in 16 bits.
    const int32_t magnitude = std::abs(int32_t{value});
    constexpr uint32_t value_digits = 15, plus = 25, minus = 26, value_group = 56;
    if (kind < 3) {
        const int32_t digit = kind == 0 ? magnitude / 100 % 10 : kind == 1 ? magnitude / 10 % 10 : magnitude % 10;
        s.image() = group_image(r, value_group, value_digits + static_cast<uint32_t>(digit));
        s.x() = static_cast<int16_t>(x + 8 * static_cast<int32_t>(kind));
    } else if (kind == 3) {
        // Zero counts as positive and gets the plus sign.
        s.image() = group_image(r, value_group, value >= 0 ? plus : minus);
        s.x() = static_cast<int16_t>(x - 6);
    }
    s.y() = groups(rdram) ? 97 : 82;
    set_visible(s, true);
}

void standings_signed_value_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_signed_value_cell);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t k = entry_of_row(rdram, cell_row(r, sprite));
    const int16_t page = ram::column_page(rdram);
    const sprite_record s = sprite_at(r, sprite);
    // The signed column is column 4 of the list, so from page 5 on it has moved off the left side
    // and its sprites are hidden.
    if (page >= 5) {
        set_visible(s, false);
    } else {
        const uint32_t column = r.at(ram::standings_column_list, 4);
        const int16_t value = r.span<int16_t>(column + 2 * k, 1)[0];
        // The column's place on screen is 4 minus the page: slot 4 on page 0, slot 0 on page 4.
        // The sprite's own parameter tells draw_signed_digit which digit or the sign to draw.
        r.call(fn::draw_signed_digit, sprite, int32_t{value}, uint32_t{sprite_param(r, sprite)}, static_cast<uint32_t>(4 - page));
        row_colour(r, sprite, row_team(r, k));
    }
    update(r, sprite);
}

// Kind 0 is the tens digit and any other kind the units. Position 14 uses entries 46 and 49;
// position 7 sets entry 45 for the tens but hides it, so no leading zero shows.
void draw_position_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_position_digit);
    const auto [sprite, value, kind] = r.args<uint32_t, uint8_t, uint32_t>();
    const sprite_record s = sprite_at(r, sprite);
    constexpr uint32_t position_digits = 45;
    if (kind == 0) {
        s.image() = group_image(r, 51, position_digits + value / 10u);
        set_visible(s, value >= 10);
    } else {
        s.image() = group_image(r, 51, position_digits + value % 10u);
        set_visible(s, true);
    }
    // The mask keeps the index at 0 or 1 whatever kind is passed. In match modes 7, 8 and 13 both
    // digits move four pixels left.
    const int32_t x = r.at(ram::position_digit_x, kind & 1);
    s.x() = static_cast<int16_t>(in_mode(rdram, 7, 8, 13) ? x - 4 : x);
    s.y() = groups(rdram) ? 93 : 78;
}

void standings_position_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_position_cell);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t k = entry_of_row(rdram, cell_row(r, sprite));
    // The number shown is the stored latest position of the entry, not the row's place in the
    // list; the sprite's parameter selects the tens or the units.
    r.call(fn::draw_position_digit, sprite, uint32_t{r.at(ram::column_latest_position, k).get()}, uint32_t{sprite_param(r, sprite)});
    update(r, sprite);
}

// Compares two positions, where the smaller number is the better one: latest 3 after previous 5 is
// a rise, latest 5 after 3 a fall. A previous position of 0 counts as no earlier position and
// gives the unchanged mark.
void draw_movement_arrow(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_movement_arrow);
    auto [sprite, latest, previous] = r.args<uint32_t, uint8_t, uint8_t>();
    // In mode category 0 at round 16 both positions are cleared, which makes them equal and so
    // forces the unchanged mark on every row.
    if (r.call<int16_t>(engine::fn::get_mode_category) == 0 && standings::header(r).round() == 16) {
        latest = 0;
        previous = 0;
    }
    const sprite_record s = sprite_at(r, sprite);
    const bool group_rows = groups(rdram);
    // These defaults describe the unchanged mark. A rise or fall replaces record, entry, code and
    // position together, because the arrows sit two pixels further left and three pixels higher.
    uint32_t record = ram::movement_unchanged, entry = 55, code = 0x24;
    int16_t x = 19, y = group_rows ? 99 : 84;
    if (latest != previous && previous != 0) {
        record = latest < previous ? ram::movement_risen : ram::movement_fallen;
        entry = latest < previous ? 56 : 57;
        code = 0x26;
        x = 17;
        y = group_rows ? 96 : 81;
    }
    s.image_word() = record;
    s.image() = group_image(r, 51, entry);
    const sprite_motion m = r.view<sprite_motion>(s.motion_record());
    // The position goes into the motion record, not the sprite, and standings_movement_cell passes
    // that record to the update call right after this routine.
    m.x() = x;
    m.y() = y;
    r.call(gfx2d::fn::set_sprite_palette, sprite, 49u, code);
}

void standings_movement_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_movement_cell);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t k = entry_of_row(rdram, cell_row(r, sprite));
    r.call(fn::draw_movement_arrow, sprite, uint32_t{r.at(ram::column_latest_position, k).get()},
           uint32_t{r.at(ram::column_previous_position, k).get()});
    update(r, sprite);
}

void place_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_row);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    // Rows are 22 pixels apart, so row 3 starts at y 66. This same parameter is what row_of_cell
    // later reads back as the row number.
    r.call(frontend::s17::fn::set_motion_start, motion, int16_t{0}, static_cast<int16_t>(22 * param_low(r, motion)));
    r.ret(0);
}
void lock_input_at_last_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lock_input_at_last_row);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    // Only the sprite with parameter 31 in a large field, or 15 otherwise, makes the lock call;
    // the other rows just return 0. The matching unlock hangs on row 0, so both ends of the row
    // set must carry these parameters.
    if (param_low(r, motion) == (large_field(r) ? 31 : 15)) {
        r.call(frontend::fn::lock_menu_input_side, 0u);
    }
    r.ret(0);
}
void unlock_input_at_first_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::unlock_input_at_first_row);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    if (param_low(r, motion) == 0) {
        r.call(frontend::fn::unlock_menu_input_side, 0u);
    }
    r.ret(0);
}
void set_row_draw_order(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_row_draw_order);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // Upper rows get the higher layer: row 0 is on layer 10, row 5 on layer 5. The result is
    // stored as a byte, so the parameter must not exceed 10.
    sprite_at(r, sprite).layer() = static_cast<uint8_t>(10 - param_low(r, motion));
    r.ret(0);
}
void start_row_set(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_row_set);
    // The four-team test comes first, so a match mode 8 table with four teams gets its own row set
    // even if the group view is also on. The plain list is the fallback.
    const uint32_t rows = mode8(rdram) && standings::header(r).team_count() == 4 ? ram::row_set_four_teams
                          : groups(rdram)                                       ? ram::row_set_groups
                                                                                : ram::row_set_list;
    r.call(frontend::fn::create_sprite_task, rows);
    r.ret(0);
}

int16_t header_y(uint8_t* rdram) { return groups(rdram) ? 15 : 0; }

// Place and colour use different indexes: x follows the cell's parameter on screen, while the
// colour follows the column, page included. A header therefore keeps its colour when paging moves
// it to another cell.
void standings_column_header_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_column_header_colour);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint8_t p = sprite_param(r, sprite);
    const uint32_t c = static_cast<uint32_t>(ram::column_page(rdram) + p);
    const sprite_record s = sprite_at(r, sprite);
    s.x() = r.at(ram::header_colour_x, p);
    s.y() = header_y(rdram);
    // Each column has three colour bytes, so column 2 starts at byte 6. Column 3 takes a separate
    // colour under points rules 0 and 1, the rules under which set_column_header_image can also
    // swap its image.
    const uint32_t from = c == 3 && standings::points_rule(rdram) <= 1 ? ram::header_colour_rule01 : ram::header_colours + 3 * c;
    const auto rgb = r.span<uint8_t>(from, 3);
    colour(s, rgb[0], rgb[1], rgb[2]);
}

void raise_in_group_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::raise_in_group_view);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)motion;
    // Outside the group view y is left as it was; inside, it gets the same 15 that header_y
    // returns.
    if (groups(rdram)) {
        sprite_at(r, sprite).y() = 15;
    }
    r.ret(0);
}
void place_header_title_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_header_title_cell);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    place(r, sprite, r.at(ram::header_title_x, param_low(r, motion)), 0);
    r.ret(0);
}

// Maps a column of the list to its header image in group 56. The order differs from the column
// order: column 3 uses entry 9, column 7 entry 10, column 8 entry 7 and column 9 entry 3. A column
// past the table falls back to entry 0.
void set_column_header_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_column_header_image);
    const auto [sprite, c] = r.args<uint32_t, uint8_t>();
    static constexpr uint8_t headers[] = {0, 1, 2, 9, 4, 5, 6, 10, 7, 3};
    uint32_t entry = c < sizeof headers ? headers[c] : 0;
    const uint8_t rule = standings::points_rule(rdram);
    // Outside match mode 6 the points rule changes two headers: column 3 takes entry 3 under rules
    // 0 and 1, column 8 takes entry 8 under rule 1 only. With rule 1, both change.
    if (kernel::ram::match_mode(rdram) != 6) {
        if (c == 3 && rule <= 1) {
            entry = 3;
        } else if (c == 8 && rule == 1) {
            entry = 8;
        }
    }
    sprite_at(r, sprite).image() = group_image(r, 56, entry);
}
void standings_column_header_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_column_header_cell);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    if (groups(rdram)) {
        sprite_at(r, sprite).y() = 15;
    }
    // Page plus parameter gives the column: on page 2 the cell with parameter 1 shows the header
    // of column 3. The value cells add the page in the same way, which keeps headers and numbers
    // in step.
    const uint8_t c = static_cast<uint8_t>(ram::column_page(rdram) + sprite_param(r, sprite));
    r.call(fn::set_column_header_image, sprite, uint32_t{c});
}

// Tells whether the table can scroll further down. The limits are values of first_row, so they
// must agree with the code that moves it.
bool rows_below(const routine& r) {
    const int16_t first = screens::ram::first_row(r.rdram());
    const uint8_t mode = kernel::ram::match_mode(r.rdram());
    if (groups(r.rdram())) {
        // In group view these are the first positions of the last group, four positions to a
        // group: 44 is group 12, 28 is group 8 and 12 is group 4.
        const int16_t last = r.call<int16_t>(engine::fn::get_mode_category) == 2 ? 44 : mode == 13 ? 12 : 28;
        return first < last;
    }
    if (mode == 8) {
        // The last scroll positions 2, 26 and 10 are each six short of 8, 32 and 16 entries. The
        // tests are for inequality, so first_row has to land exactly on the limit for the arrow to
        // go out.
        return standings::header(r).team_count() == 8 && first != 2;
    }
    return first != (large_field(r) ? 26 : 10);
}
// Which selects the condition at compile time: 0 is up, 1 down, 2 the previous page and 3 the next
// page. Each instance writes the visibility every time it runs, then uses the update call without
// motion, unlike the table cells.
template <const routine_id& Self, int Which>
void arrow_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Self);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    bool visible = false;
    if constexpr (Which == 0) {
        visible = screens::ram::first_row(rdram) != 0;
    } else if constexpr (Which == 1) {
        visible = rows_below(r);
    } else if constexpr (Which == 2) {
        visible = ram::column_page(rdram) != 0;
    } else {
        visible = ram::column_page(rdram) != r.call<int16_t>(fn::last_standings_page);
    }
    set_visible(sprite_at(r, sprite), visible);
    update_no_motion(r, sprite);
}

// Ids 2 and 3 are set in match modes 7, 8 and 13. Id 4 is set in group view, moved to y 15, or in
// match mode 8 with four teams, where y stays. In the remaining cases the sprite is left as it is
// and the routine still returns 0.
template <const routine_id& Self, uint32_t Id>
void set_title_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Self);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)motion;
    if (Id != 4 && in_mode(rdram, 7, 8, 13)) {
        r.call(engine::fn::set_sprite_by_id, sprite, Id);
    } else if (Id == 4 && groups(rdram)) {
        sprite_at(r, sprite).y() = 15;
        r.call(engine::fn::set_sprite_by_id, sprite, Id);
    } else if (Id == 4 && mode8(rdram) && standings::header(r).team_count() == 4) {
        r.call(engine::fn::set_sprite_by_id, sprite, Id);
    }
    r.ret(0);
}

// A leg has one round fewer than the field has teams. With the limit at 15, indexes 0 to 14 are
// the first leg and 15 begins the second.
bool first_leg(const routine& r) { return screens::ram::latest_round_index(r.rdram()) < (large_field(r) ? 31 : 15); }
void leg_suffix_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leg_suffix_cell);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // Entry 92 goes with the digit 1 of leg_number_cell and 93 with the digit 2; both routines ask
    // first_leg, so digit and suffix agree.
    sprite_at(r, sprite).image() = group_image(r, 51, first_leg(r) ? 92 : 93);
    place(r, sprite, 35, 51);
}
void leg_number_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leg_number_cell);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)motion;
    sprite_at(r, sprite).image() = group_image(r, 51, first_leg(r) ? 81 : 82);
    place(r, sprite, 25, 51);
    r.ret(0);
}

// Picks the ordinal suffix for a number counted from 0. Match mode 8 uses the matches played minus
// one; the other modes use the round index within its leg.
void round_suffix_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::round_suffix_cell);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)motion;
    int32_t n = 0;
    if (mode8(rdram)) {
        n = ram::matches_played_total(rdram) - 1;
    } else {
        n = screens::ram::latest_round_index(rdram);
        const bool large = r.call<uint8_t>(frontend::shared::fn::get_competition_byte_beb6) != 0;
        // Brings a second-leg index back to its place in the leg. In a large field index 33
        // becomes 2, in a small one index 17 becomes 2, so both get the suffix of a third round.
        if (large && n > 30) {
            n -= 31;
        } else if (!large && n > 14) {
            n -= 15;
        }
    }
    sprite_at(r, sprite).image() = group_image(r, 51, heading::ordinal_entry(n, 92));
    if (in_mode(rdram, 7, 8, 13)) {
        place(r, sprite, 55, 59);
    } else {
        place(r, sprite, 124, 51);
    }
    r.ret(0);
}

// Returns the address of the mode entry for the latest round. round_label_cell reads its first two
// bytes, round_entry_image_cell only the first.
uint32_t round_entry(const routine& r) { return r.call(engine::fn::get_mode_entry, int32_t{screens::ram::latest_round_index(r.rdram())}); }

// Sets the position of one part of the round label, chosen by the sprite's parameter. Only parts 2
// to 5 are handled; for another parameter it returns before y is written, so the sprite keeps its
// place.
void place_round_label_part(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_round_label_part);
    const auto [sprite, byte0, byte1, round] = r.args<uint32_t, uint8_t, uint8_t, uint32_t>();
    (void)byte0;
    (void)round;
    const sprite_record s = sprite_at(r, sprite);
    const uint8_t p = sprite_param(r, sprite);
    const auto x_at = [&r](uint32_t offset) { return int16_t{r.span<uint8_t>(ram::round_label_x + offset, 1)[0]}; };
    if (p == 2 || p == 4) {
        s.x() = x_at(p);
    } else if (p == 3) {
        // Part 3 moves four pixels left when the entry's second byte is below 11: a value of 10
        // shifts it, 11 does not.
        s.x() = static_cast<int16_t>(x_at(3) - (byte1 < 11 ? 4 : 0));
    } else if (p == 5) {
        s.x() = static_cast<int16_t>(x_at(5) - 2);
    } else {
        return;
    }
    s.y() = ram::round_label_y(rdram);
}
void round_label_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::round_label_cell);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)motion;
    // Sets the result ahead of the early return for the group view. It is set once more at the
    // end, because routines called in between can leave their own result.
    r.ret(0);
    if (groups(rdram)) {
        set_visible(sprite_at(r, sprite), false);
        return;
    }
    const uint32_t e = round_entry(r);
    const auto bytes = r.span<uint8_t>(e, 2);
    const uint8_t byte0 = bytes[0], byte1 = bytes[1];
    const int32_t last = r.call<int16_t>(engine::fn::get_mode_category) != 0 ? 31 : 15;
    // The index is cut to its low byte and counted from 1 before wrapping: index 16 hands over 17
    // with the range 1 to 15, or 1 to 31 when the mode category is not 0.
    const int32_t n = r.call<int32_t>(engine::fn::wrap_int_to_range,
                                      static_cast<int32_t>(static_cast<uint8_t>(screens::ram::latest_round_index(rdram)) + 1), 1, last);
    r.call(frontend::shared::fn::set_calendar_digit_sprite, sprite, uint32_t{byte0}, uint32_t{byte1}, n);
    r.call(fn::place_round_label_part, sprite, uint32_t{byte0}, uint32_t{byte1}, n);
    r.ret(0);
}
void round_entry_image_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::round_entry_image_cell);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)motion;
    const sprite_record s = sprite_at(r, sprite);
    if (in_mode(rdram, 7, 8, 13)) {
        set_visible(s, false);
        r.ret(0);
        return;
    }
    const uint8_t byte0 = r.span<uint8_t>(round_entry(r), 1)[0];
    s.image() = group_image(r, 51, caption_digits + byte0 % 10u);
    r.call(engine::fn::set_sprite_by_group_entry, sprite, 52u, uint32_t{byte0} + 64u);
    // The extra pixel is added after the image call, so it is relative to the y that call leaves
    // behind.
    s.y() = static_cast<int16_t>(s.y() + 1);
    r.ret(0);
}

bool regional_groups(const routine& r) {
    return kernel::ram::match_mode(r.rdram()) == 7 && r.call<int16_t>(engine::fn::get_mode_category) == 2;
}
// Chooses the word of the group caption from the scroll position. Outside the regional case it is
// entry 78 throughout; in the regional case the entry changes with the region the group on screen
// belongs to.
void func_802B449C_ovl_4399A0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B449C_ovl_4399A0);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    constexpr uint32_t labels = 52;
    if (!regional_groups(r)) {
        r.call(engine::fn::set_sprite_by_group_entry, sprite, labels, 78u);
        return;
    }
    const int16_t p = screens::ram::first_row(rdram);
    uint32_t entry = 0;
    // Groups start at every fourth position, so 0 to 16 covers groups 1 to 5 and 20 and 24 are
    // groups 6 and 7. A position that does not start a group reaches the final branch, and the
    // label keeps its last image.
    if (p >= 0 && p <= 16 && p % 4 == 0) {
        entry = 81;
    } else if (p == 20 || p == 24) {
        entry = 83;
    } else if (p == 28) {
        entry = 85;
    } else if (p == 32 || p == 36) {
        entry = 86;
    } else if (p == 40 || p == 44) {
        entry = 88;
    } else {
        return;
    }
    r.call(engine::fn::set_sprite_by_group_entry, sprite, labels, entry);
}
// Draws the number beside the group caption. The group is first_row / 4 + 1, so position 24 is
// group 7. Outside the regional case only the units digit is drawn here: position 36 is group 10
// and shows 0, with group_tens_digit_cell adding the 1.
void func_802B4574_ovl_4399A0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B4574_ovl_4399A0);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const sprite_record s = sprite_at(r, sprite);
    // Shown again on every run, because the group 8 branch hides the sprite and scrolling on to
    // another group has to bring it back.
    set_visible(s, true);
    const int32_t p = screens::ram::first_row(rdram);
    const int32_t group = p / 4 + 1;
    const int32_t g = group % 10;
    if (!regional_groups(r)) {
        place(r, sprite, 90, 78);
        s.image() = group_image(r, 51, static_cast<uint32_t>(static_cast<int32_t>(caption_digits) + g));
        return;
    }
    // The number of the group within its region: the regions hold groups 1-5, 6-7, 8, 9-10 and
    // 11-12, and the one-group region shows none.
    int32_t h = 0, x = 0;
    // Subtracting the groups of the earlier regions restarts the count: group 7 becomes 2 and
    // group 12 also becomes 2. Each region has its own x for the digit.
    if (group <= 5) {
        h = group, x = 92;
    } else if (group <= 7) {
        h = group - 5, x = 88;
    } else if (group == 8) {
        set_visible(s, false);
        return;
    } else if (group <= 10) {
        h = group - 8, x = 94;
    } else {
        h = group - 10, x = 98;
    }
    place(r, sprite, x, 78);
    s.image() = group_image(r, 51, static_cast<uint32_t>(static_cast<int32_t>(caption_digits) + h));
}
void group_tens_digit_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::group_tens_digit_cell);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const sprite_record s = sprite_at(r, sprite);
    // Position 32 is group 9, so the tens digit appears from 36 on, which is group 10. It can be a
    // fixed 1 because the highest group start is 44, group 12. Match mode 7 hides it.
    if (kernel::ram::match_mode(rdram) == 7 || screens::ram::first_row(rdram) <= 32) {
        set_visible(s, false);
        return;
    }
    set_visible(s, true);
    place(r, sprite, 81, 78);
    s.image() = group_image(r, 51, caption_digits + 1);
}

// Draws one digit of an unsigned number, with kinds counted from the right: 0 is the units, 1 the
// tens and the rest the hundreds. This is the reverse of draw_signed_digit, so the two sets of
// kinds cannot be exchanged.
void draw_unsigned_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_unsigned_digit);
    const auto [sprite, value, kind, slot] = r.args<uint32_t, uint16_t, uint32_t, uint32_t>();
    const sprite_record s = sprite_at(r, sprite);
    const int16_t one = r.at(ram::one_digit_x, slot), two = r.at(ram::two_digit_x, slot), three = r.at(ram::three_digit_x, slot);
    const uint32_t digit = kind == 0 ? value % 10u : kind == 1 ? value / 10u % 10u : value / 100u % 10u;
    s.image() = group_image(r, 56, 15 + digit);
    if (kind == 0) {
        // The start x comes from a table for the number of digits: 7 stands at one, 42 at two and
        // two + 8, 123 at three, three + 8 and three + 16. Leading digits are hidden, not drawn as
        // zeros.
        s.x() = static_cast<int16_t>(value >= 100 ? three + 16 : value >= 10 ? two + 8 : one);
        set_visible(s, true);
    } else if (kind == 1) {
        s.x() = value >= 100 ? static_cast<int16_t>(three + 8) : two;
        set_visible(s, value >= 10);
    } else {
        s.x() = three;
        set_visible(s, value >= 100);
    }
    s.y() = 82;
}

} // namespace

// Binds each routine id to its function; the cells reach one another through these ids with
// r.call. A template instance names its id twice, as the entry and as Self, and the two must
// match. The table is static, so it outlives the call that returns it.
routine_table standings_cell_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(row_of_cell),
        US_ROUTINE(standings_user_slot),
        US_ROUTINE(set_standings_row_colour),
        US_ROUTINE(standings_emblem_cell),
        US_ROUTINE(standings_user_marker_cell),
        US_ROUTINE(place_header_cell),
        US_TEMPLATE_ROUTINE(standings_row_band_colour, row_colour_step<fn::standings_row_band_colour, 92, 0, 3, 24, 0, 92>),
        US_TEMPLATE_ROUTINE(standings_row_text_colour, row_colour_step<fn::standings_row_text_colour, 255, 0, 0, 255, 255, 255>),
        US_ROUTINE(init_user_badge),
        US_ROUTINE(standings_user_badge_cell),
        US_ROUTINE(matches_played_tens_digit),
        US_ROUTINE(round_count_units_digit),
        US_TEMPLATE_ROUTINE(standings_value_cell_0, value_cell<fn::standings_value_cell_0, 0>),
        US_TEMPLATE_ROUTINE(standings_value_cell_1, value_cell<fn::standings_value_cell_1, 1>),
        US_TEMPLATE_ROUTINE(standings_value_cell_2, value_cell<fn::standings_value_cell_2, 2>),
        US_TEMPLATE_ROUTINE(standings_value_cell_3, value_cell<fn::standings_value_cell_3, 3>),
        US_TEMPLATE_ROUTINE(standings_value_cell_4, value_cell<fn::standings_value_cell_4, 4>),
        US_ROUTINE(standings_signed_value_cell),
        US_ROUTINE(draw_signed_digit),
        US_ROUTINE(standings_position_cell),
        US_ROUTINE(draw_position_digit),
        US_ROUTINE(standings_movement_cell),
        US_ROUTINE(draw_movement_arrow),
        US_ROUTINE(place_row),
        US_ROUTINE(lock_input_at_last_row),
        US_ROUTINE(unlock_input_at_first_row),
        US_ROUTINE(set_row_draw_order),
        US_ROUTINE(start_row_set),
        US_ROUTINE(standings_column_header_colour),
        US_ROUTINE(raise_in_group_view),
        US_ROUTINE(place_header_title_cell),
        US_ROUTINE(standings_column_header_cell),
        US_ROUTINE(set_column_header_image),
        US_TEMPLATE_ROUTINE(scroll_up_arrow_cell, arrow_cell<fn::scroll_up_arrow_cell, 0>),
        US_TEMPLATE_ROUTINE(scroll_down_arrow_cell, arrow_cell<fn::scroll_down_arrow_cell, 1>),
        US_TEMPLATE_ROUTINE(page_left_arrow_cell, arrow_cell<fn::page_left_arrow_cell, 2>),
        US_TEMPLATE_ROUTINE(page_right_arrow_cell, arrow_cell<fn::page_right_arrow_cell, 3>),
        US_TEMPLATE_ROUTINE(set_title_image_2, set_title_image<fn::set_title_image_2, 2>),
        US_TEMPLATE_ROUTINE(set_title_image_3, set_title_image<fn::set_title_image_3, 3>),
        US_TEMPLATE_ROUTINE(set_title_image_4, set_title_image<fn::set_title_image_4, 4>),
        US_ROUTINE(leg_suffix_cell),
        US_ROUTINE(leg_number_cell),
        US_ROUTINE(round_suffix_cell),
        US_ROUTINE(round_label_cell),
        US_ROUTINE(round_entry_image_cell),
        US_ROUTINE(place_round_label_part),
        US_ROUTINE(func_802B449C_ovl_4399A0),
        US_ROUTINE(func_802B4574_ovl_4399A0),
        US_ROUTINE(group_tens_digit_cell),
        US_ROUTINE(draw_unsigned_digit),
    };
    return {section, table};
}

} // namespace us::screens::s39
