// The progress screen's labels: the total to be played and the current match or matchday with
// its ordinal suffix, the scroll arrows and their images, the eight-team table's cursor frames,
// titles and base places, the sprite groups the hooks spawn, and the tournament block's title
// and number.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "progress_view.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s42 {
namespace {

// Set under any digit in the fixed layout; show_digit skips it in the other layout.
constexpr int32_t fixed_digit_frame = 59;

// An x and y pair, so that show_digit can take both layouts' places as braced values. Braces
// refuse a narrowing from int, which is why a computed x has to be cast to int16_t by the caller.
struct place_xy {
    int16_t x, y;
};

// A digit at its place: the fixed layout first sets the frame image; a tens digit of 0 is hidden.
void show_digit(const progress_sprite& p, int32_t d, place_xy fixed, place_xy other, bool hidden) {
    // The layout is read once and decides both the frame image and which of the two places
    // applies.
    const bool f = fixed_layout(p.r);
    if (f) {
        p.image(fixed_digit_frame);
    }
    p.digit(d);
    const place_xy at = f ? fixed : other;
    p.place(at.x, at.y);
    // Hiding comes last, so a hidden digit still has its value and place set. Nothing here shows a
    // sprite again; the hooks decide this once, when they run.
    if (hidden) {
        p.hide();
    }
}

// The table is read as rows of three columns, one row per league size. progress_screen_setup must
// have written totals_column first: half the team count less 2, so 4, 6 and 8 teams give columns
// 0, 1 and 2. With 8 teams and a league size of 1 the index is 2 + 3 * 1 = 5.
int16_t league_total(const routine& r) {
    return r.at(ram::totals_table, static_cast<uint32_t>(ram::totals_column(r.rdram()) + 3 * header(r).league_size()));
}

// In the tournament view the total is taken as 0, which hides this digit. In a league a total of
// 56 shows 5 here, and a total of 6 gives 0 and hides it.
void total_tens_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::total_tens_hook, [rdram](const progress_sprite& p) {
        const int32_t total = tournament_view(rdram) ? 0 : league_total(p.r);
        show_digit(p, total / 10, {122, 58}, {91, 55}, total / 10 == 0);
    });
}

// Draws the last digit of the same total whose tens total_tens_hook draws. Unlike the tens digit
// it is also shown in the tournament view, where the total comes from another table entry.
void total_ones_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::total_ones_hook, [rdram](const progress_sprite& p) {
        int32_t total = 0;
        if (tournament_view(rdram)) {
            // Setup sets totals_column to 0 for the tournament view, so this reads the first entry
            // of the table; the league size plays no part in the index.
            const int16_t matches = p.r.at(ram::totals_table, static_cast<uint32_t>(ram::totals_column(rdram).get()));
            // Category 2 uses the table's number as it stands, the other categories half of it: an
            // entry of 8 is shown as 8 or as 4.
            total = mode_category(p.r) == 2 ? matches : matches / 2;
        } else {
            total = league_total(p.r);
        }
        // Outside the fixed layout a lone digit moves left to 93, near the place the hidden tens
        // digit would have at 91; with a tens digit it stands at 99. The fixed layout keeps 131 in
        // both cases.
        show_digit(p, total % 10, {131, 58}, {static_cast<int16_t>(total < 10 ? 93 : 99), 55}, false);
    });
}

// Tens of the matches played, hidden below 10 and in the tournament view. For 27 matches this
// draws 2 and count_ones_hook draws 7.
void count_tens_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::count_tens_hook, [rdram](const progress_sprite& p) {
        const int32_t tens = tournament_view(rdram) ? 0 : ram::matches_played(rdram) / 10;
        show_digit(p, tens, {180, 58}, {39, 72}, tens == 0);
    });
}

// In a league this is the last digit of the matches played. In the tournament view this one sprite
// carries the matchday, handed over whole and not reduced to its last digit.
void count_ones_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::count_ones_hook, [rdram](const progress_sprite& p) {
        const int32_t played = ram::matches_played(rdram);
        const int32_t d = tournament_view(rdram) ? ram::progress_matchday(rdram).get() : played % 10;
        // The x place outside the fixed layout follows the matches played in both views: 45 below
        // 10, 47 from 10 on.
        show_digit(p, d, {186, 58}, {static_cast<int16_t>(played < 10 ? 45 : 47), 72}, false);
    });
}

// Entries 92-95: "st", "nd", "rd" for counts ending in 1, 2, 3 except 11-13 and 41-43, "th"
// otherwise.
uint32_t suffix_entry(int32_t n) {
    // A count of 22 has the last digit 2 and gives 91 + 2 = 93. A count of 12 has the same last
    // digit but equals 10 + 2, so it falls through to 95.
    const int32_t last = n % 10;
    if (last >= 1 && last <= 3 && n != 10 + last && n != 40 + last) {
        return static_cast<uint32_t>(91 + last);
    }
    return 95;
}

// The suffix must belong to the number that the count digits show. Match mode 8 counts matches, so
// n is replaced there; otherwise it stays the matchday.
void count_suffix_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::count_suffix_hook, [rdram](const progress_sprite& p) {
        int32_t n = ram::progress_matchday(rdram);
        if (mode8(rdram)) {
            const competition_header h = header(p.r);
            // The same sum that set_matchday stores in matches_played: full matchdays before this
            // one, then the matches played in it. With 8 teams, round 3 and 2 matches played it is
            // 3 * 4 + 2 = 14, which takes "th".
            n = h.round() * (h.team_count() / 2) + p.r.call<int32_t>(frontend::fn::count_set_bytes_8017bebe);
        }
        p.group51_entry(suffix_entry(n));
        if (fixed_layout(p.r)) {
            p.place(195, 57);
        } else {
            p.place(56, 72);
        }
    });
}

// Outside the tournament view the arrows exist only for eight teams. The scroll handlers of the
// progress screen test the same count before they move a scroll position, so both tests have to
// change together.
bool eight_teams(const routine& r) { return header(r).team_count() == 8; }

// Which end of its range a position is at: 0 the first, 1 between, 2 the last (or past it).
int32_t range_place(int32_t v, int32_t last) { return v == 0 ? 0 : v > 0 && v < last ? 1 : 2; }
// Turns a table scroll of 0, 1 or 2 into an index for the three-entry script and image arrays. Any
// other value gives 2, so the index cannot leave the arrays; range_place keeps to the same three
// results.
int32_t scroll_place(int32_t v) { return v == 0 ? 0 : v == 1 ? 1 : 2; }

// Indexed by block_place or scroll_place: first, middle, last position. The image arrays below use
// the same order, so an arrow and its image agree when both take the same index.
constexpr uint32_t row_scripts[] = {ram::row_arrow_top, ram::row_arrow_middle, ram::row_arrow_bottom};
constexpr uint32_t column_scripts[] = {ram::column_arrow_left, ram::column_arrow_middle, ram::column_arrow_right};
// The image numbers run downwards as the position goes up: 30 at the start, 29 between, 28 at the
// end.
constexpr int32_t row_images[] = {30, 29, 28};
constexpr int32_t column_images[] = {33, 32, 31};

// The frame step writes cup_view_max on each frame of the tournament view. With a maximum of 28, a
// start of 0 gives 0, 12 gives 1 and 28 gives 2.
int32_t block_place(uint8_t* rdram) { return range_place(ram::cup_view_start(rdram), ram::cup_view_max(rdram)); }

// Sets the arrow's first state; row_arrow_step follows the position from then on. The two views
// remember the position they last showed in different places: the tournament view in
// arrow_last_start, which setup fills, and the league in the owner task's local 0, which is filled
// here.
void row_arrow_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::row_arrow_hook, [rdram](const progress_sprite& p) {
        if (tournament_view(rdram)) {
            if (ram::cup_view_start(rdram) == 0) {
                p.hide();
            } else {
                p.script(ram::row_arrow_top);
            }
        } else if (eight_teams(p.r)) {
            p.script(ram::row_arrow_top);
            // Records the scroll that the script above stands for. row_arrow_step compares against
            // it, so without this store its first comparison would use whatever the local held
            // before.
            task_local(p.r, p.owner_task(), 0) = ram::grid_row_scroll(rdram).get();
        } else {
            p.hide();
        }
    });
}

// Picks a new script only when the position differs from the one last shown, then stores the new
// position. Frames without a change go straight to the update.
void row_arrow_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::row_arrow_step, [rdram](uint32_t task, const progress_sprite& p) {
        if (tournament_view(rdram)) {
            const int16_t start = ram::cup_view_start(rdram);
            // Setup stores 0xFF here, which no block start from 0 to 44 equals. The first step
            // therefore always picks the script for the real start, which matters when the screen
            // opens on a later block.
            if (ram::arrow_last_start(rdram) != start) {
                p.script(row_scripts[block_place(rdram)]);
                ram::arrow_last_start(rdram) = static_cast<uint8_t>(start);
            }
        } else if (eight_teams(p.r)) {
            // A reference into the task's memory and not a copy: the assignment below writes the
            // value back, so that the next frame can compare with it.
            const mem_ref<int16_t> shown = task_local(p.r, task, 0);
            const int16_t rows = ram::grid_row_scroll(rdram);
            if (shown != rows) {
                p.script(row_scripts[scroll_place(rows)]);
                shown = rows;
            }
        } else {
            // The hook has hidden the sprite in this case, so the update is left out as well.
            return;
        }
        p.update_no_motion();
    });
}

// The tournament view may open on a later block, so its image depends on the position from the
// start. The league can take the first image directly, because setup sets the row scroll to 0
// before the sprites are created.
void row_arrow_image_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::row_arrow_image_hook, [rdram](const progress_sprite& p) {
        if (tournament_view(rdram)) {
            p.image(row_images[block_place(rdram)]);
        } else if (eight_teams(p.r)) {
            p.image(row_images[0]);
        } else {
            p.hide();
        }
    });
}

// Sets the image anew on each frame, so unlike row_arrow_step it needs no remembered position.
// With neither view active the sprite stays as the hook left it, hidden.
void row_arrow_image_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::row_arrow_image_step, [rdram](uint32_t, const progress_sprite& p) {
        if (tournament_view(rdram)) {
            p.image(row_images[block_place(rdram)]);
        } else if (eight_teams(p.r)) {
            p.image(row_images[scroll_place(ram::grid_row_scroll(rdram))]);
        }
    });
}

// There is no tournament branch as in row_arrow_hook; the team count alone decides, as it does in
// the handlers for left and right. The column scroll is stored in the owner task's local 0 for
// column_arrow_step.
void column_arrow_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::column_arrow_hook, [rdram](const progress_sprite& p) {
        if (!eight_teams(p.r)) {
            p.hide();
            return;
        }
        p.script(ram::column_arrow_left);
        task_local(p.r, p.owner_task(), 0) = ram::grid_column_scroll(rdram).get();
    });
}

// The column counterpart of the league branch in row_arrow_step: a script is chosen only when the
// column scroll has changed since the last one shown.
void column_arrow_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::column_arrow_step, [rdram](uint32_t task, const progress_sprite& p) {
        if (!eight_teams(p.r)) {
            return;
        }
        const mem_ref<int16_t> shown = task_local(p.r, task, 0);
        const int16_t columns = ram::grid_column_scroll(rdram);
        if (shown != columns) {
            p.script(column_scripts[scroll_place(columns)]);
            shown = columns;
        }
        p.update_no_motion();
    });
}

// The first image is right without looking at the scroll, since setup has just set the column
// scroll to 0; the step below keeps it current.
void column_arrow_image_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::column_arrow_image_hook, [](const progress_sprite& p) {
        if (eight_teams(p.r)) {
            p.image(column_images[0]);
        } else {
            p.hide();
        }
    });
}

void column_arrow_image_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::column_arrow_image_step, [rdram](uint32_t, const progress_sprite& p) {
        if (eight_teams(p.r)) {
            p.image(column_images[scroll_place(ram::grid_column_scroll(rdram))]);
        }
    });
}

// Moves one cursor frame with the table. The column scroll selects x and the row scroll selects y,
// each from its own halfword table, so scrolling sideways changes x alone. The handlers keep both
// scrolls within 0 to 2, so three entries of each table are used. Instantiated for cursors a and
// b, which differ only in their tables.
template <const routine_id& Id, uint32_t XTable, uint32_t YTable>
void grid_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [rdram](uint32_t, const progress_sprite& p) {
        if (eight_teams(p.r)) {
            p.place(table_halfword(p.r, XTable, ram::grid_column_scroll(rdram)), table_halfword(p.r, YTable, ram::grid_row_scroll(rdram)));
        }
    });
}

// Gives a sprite another image in the fixed layout and otherwise leaves it as it was created. The
// routine table instantiates it with images 69 and 70.
template <const routine_id& Id, int32_t Image>
void fixed_layout_image_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, Id, [](const progress_sprite& p) {
        if (fixed_layout(p.r)) {
            p.image(Image);
        }
    });
}

// The opposite test to title_b_hook, which hides its sprite when there are two rows, so these two
// sprites are not left visible together.
void hide_without_two_rows_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::hide_without_two_rows_hook, [](const progress_sprite& p) {
        if (!two_rows(p.r)) {
            p.hide();
        }
    });
}

// Titles a and b take the next higher image number in the fixed layout and move down to y 19
// there.
void title_a_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::title_a_hook, [](const progress_sprite& p) {
        const bool f = fixed_layout(p.r);
        p.image(f ? 62 : 61);
        p.place(0, f ? 19 : -1);
    });
}

// Image and place are set even when the title is then hidden for two rows.
void title_b_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::title_b_hook, [](const progress_sprite& p) {
        const bool f = fixed_layout(p.r);
        p.image(f ? 64 : 63);
        p.place(0, f ? 19 : 0);
        if (two_rows(p.r)) {
            p.hide();
        }
    });
}

// Only the fixed layout moves this title; in the other one it keeps the place it was created with.
void title_c_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::title_c_hook, [](const progress_sprite& p) {
        if (fixed_layout(p.r)) {
            p.place(0, 19);
            p.image(68);
        } else {
            p.image(67);
        }
    });
}

// The x values 45 and 19 are the left edges that panel_base_hook and row_base_hook use for the two
// layouts, so a change to one of them has to be made in all three.
void footer_place_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::footer_place_hook, [](const progress_sprite& p) { p.place(fixed_layout(p.r) ? 45 : 19, 240); });
}

// Hands the place to the sprite's motion as its starting point, where the other hooks put the
// sprite itself with place().
void set_base(const progress_sprite& p, int32_t x, int32_t y) { p.r.call(frontend::s17::fn::set_motion_start, p.motion, x, y); }

void panel_base_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::panel_base_hook, [](const progress_sprite& p) {
        if (fixed_layout(p.r)) {
            set_base(p, 45, 108);
        } else {
            set_base(p, 19, 89);
        }
    });
}

// Rows share their layout's left edge and differ in y, which the sprite's index k selects from
// that layout's table.
void row_base_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::row_base_hook, [](const progress_sprite& p) {
        if (fixed_layout(p.r)) {
            set_base(p, 45, table_halfword(p.r, ram::fixed_row_base_y, p.index()));
        } else {
            set_base(p, 19, table_halfword(p.r, ram::scrolling_row_base_y, p.index()));
        }
    });
}

// Creates one further sprite task, choosing its graphic by layout and by whether there are two
// rows. Groups a, b and d pass the same graphic for both row cases, so for them only the layout
// counts; group c has four different graphics.
template <const routine_id& Id, uint32_t Fixed, uint32_t FixedTwoRows, uint32_t Scrolling, uint32_t ScrollingTwoRows>
void spawn_group_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, Id, [](const progress_sprite& p) {
        const bool two = two_rows(p.r);
        const uint32_t graphic = fixed_layout(p.r) ? (two ? FixedTwoRows : Fixed) : (two ? ScrollingTwoRows : Scrolling);
        p.r.call(frontend::fn::create_sprite_task, graphic);
    });
}

// The tournament block's title and number: in match mode 7's groups they name the group.
bool mode7_groups(const routine& r) { return kernel::ram::match_mode(r.rdram()) == 7 && mode_category(r) == 2; }

// Chooses the title image on each frame. Only the groups of match mode 7 have titles that depend
// on the block; everything else uses image 72.
void func_802B38A8_ovl_463D20(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::func_802B38A8_ovl_463D20, [rdram](uint32_t, const progress_sprite& p) {
        if (!mode7_groups(p.r)) {
            p.image(72);
            return;
        }
        const int16_t start = ram::cup_view_start(rdram);
        // Only multiples of 4 from 0 to 44 have an entry, which makes twelve blocks. Any other
        // start leaves the image of the previous frame in place.
        if (start < 0 || start > 44 || start % 4 != 0) {
            return;
        }
        // Neighbouring blocks can share a title, and block_numbers then tells them apart. Blocks 0
        // to 4 share 75 and carry the numbers 1 to 5; blocks 5 and 6 share 77 and carry 1 and 2.
        // Block 7, at start 28, is alone with 79 and has no number.
        constexpr int32_t images[] = {75, 75, 75, 75, 75, 77, 77, 79, 80, 80, 82, 82};
        p.image(images[start / 4]);
    });
}

// The number of one block: a is the digit in match mode 7's groups, with x as its place, and b is
// the digit in all other cases, where the place is fixed.
struct block_number {
    int8_t a, b;
    int16_t x;
};
// Stands in a for a block whose title needs no number.
constexpr int8_t hidden_digit = -1;
// Indexed by start / 4, in step with the images of the title above. The b values are the last
// digits of the block's number counted from 1, so the tenth to twelfth blocks hold 0, 1 and 2, and
// block_tens_step supplies the tens.
constexpr block_number block_numbers[] = {
    {1, 1, 112}, {2, 2, 112}, {3, 3, 112}, {4, 4, 112}, {5, 5, 112}, {1, 6, 108},
    {2, 7, 108}, {hidden_digit, 8, 0}, {1, 9, 114}, {2, 0, 114}, {1, 1, 118}, {2, 2, 118},
};

// Draws the digit beside the title on each frame, from the same block start that selects the title
// image.
void func_802B3968_ovl_463D20(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::func_802B3968_ovl_463D20, [rdram](uint32_t, const progress_sprite& p) {
        constexpr int16_t y = 81;
        // An earlier frame may have hidden the sprite for the block without a number, so it is
        // shown again before the case is decided.
        p.show();
        const int16_t start = ram::cup_view_start(rdram);
        const bool listed = start >= 0 && start <= 44 && start % 4 == 0;
        // A start without an entry is used as the digit itself. The x of 0 is then never applied,
        // because the place is set only for listed blocks.
        const block_number n = listed ? block_numbers[start / 4] : block_number{static_cast<int8_t>(start), static_cast<int8_t>(start), 0};
        if (mode7_groups(p.r)) {
            // The listed test is needed as well: for an unlisted start of -1 the fallback above
            // would also give a the value of hidden_digit.
            if (n.a == hidden_digit && listed) {
                p.hide();
                return;
            }
            if (listed) {
                p.place(n.x, y);
            }
            p.digit(n.a);
        } else {
            p.place(110, y);
            p.digit(n.b);
        }
    });
}

// Supplies the tens digit from the tenth block on. Start 36 is the first multiple of 4 above 32:
// the digit beside it is 0 at x 110, and this sprite goes to its left at 101. Match mode 7 never
// needs it, as its numbers begin again under each title and stay below 10.
void block_tens_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::block_tens_step, [rdram](uint32_t, const progress_sprite& p) {
        if (kernel::ram::match_mode(rdram) != 7 && ram::cup_view_start(rdram) > 32) {
            p.show();
            p.place(101, 81);
            p.group51_entry(81);
        } else {
            p.hide();
        }
    });
}

} // namespace

// Lists each routine of this file under its name in fn. A template instance needs the second
// macro, because its function has no plain name of its own; the Id in its arguments must be the
// same name as the entry. The table is static, so it outlives the call.
routine_table progress_label_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(total_tens_hook),
        US_ROUTINE(total_ones_hook),
        US_ROUTINE(count_tens_hook),
        US_ROUTINE(count_ones_hook),
        US_ROUTINE(count_suffix_hook),
        US_ROUTINE(row_arrow_hook),
        US_ROUTINE(row_arrow_step),
        US_ROUTINE(row_arrow_image_hook),
        US_ROUTINE(row_arrow_image_step),
        US_ROUTINE(column_arrow_hook),
        US_ROUTINE(column_arrow_step),
        US_ROUTINE(column_arrow_image_hook),
        US_ROUTINE(column_arrow_image_step),
        US_TEMPLATE_ROUTINE(grid_cursor_a_step, grid_cursor_step<fn::grid_cursor_a_step, ram::cursor_a_x, ram::cursor_a_y>),
        US_TEMPLATE_ROUTINE(grid_cursor_b_step, grid_cursor_step<fn::grid_cursor_b_step, ram::cursor_b_x, ram::cursor_b_y>),
        US_TEMPLATE_ROUTINE(fixed_layout_image_69_hook, fixed_layout_image_hook<fn::fixed_layout_image_69_hook, 69>),
        US_TEMPLATE_ROUTINE(fixed_layout_image_70_hook, fixed_layout_image_hook<fn::fixed_layout_image_70_hook, 70>),
        US_ROUTINE(hide_without_two_rows_hook),
        US_ROUTINE(title_a_hook),
        US_ROUTINE(title_b_hook),
        US_ROUTINE(title_c_hook),
        US_ROUTINE(footer_place_hook),
        US_ROUTINE(panel_base_hook),
        US_ROUTINE(row_base_hook),
        US_TEMPLATE_ROUTINE(spawn_group_a_hook, spawn_group_hook<fn::spawn_group_a_hook, ram::group_a_fixed, ram::group_a_fixed,
                                                                 ram::group_a_scrolling, ram::group_a_scrolling>),
        US_TEMPLATE_ROUTINE(spawn_group_b_hook, spawn_group_hook<fn::spawn_group_b_hook, ram::group_b_fixed, ram::group_b_fixed,
                                                                 ram::group_b_scrolling, ram::group_b_scrolling>),
        US_TEMPLATE_ROUTINE(spawn_group_c_hook, spawn_group_hook<fn::spawn_group_c_hook, ram::group_c_fixed, ram::group_c_fixed_two_rows,
                                                                 ram::group_c_scrolling, ram::group_c_scrolling_two_rows>),
        US_TEMPLATE_ROUTINE(spawn_group_d_hook, spawn_group_hook<fn::spawn_group_d_hook, ram::group_d_fixed, ram::group_d_fixed,
                                                                 ram::group_d_scrolling, ram::group_d_scrolling>),
        US_ROUTINE(func_802B38A8_ovl_463D20),
        US_ROUTINE(func_802B3968_ovl_463D20),
        US_ROUTINE(block_tens_step),
    };
    return {section, table};
}

} // namespace us::screens::s42
