// The result table's cells: one sprite per cell shows its grid entry (won, lost, drawn) with the
// entry's image, script and palette, at a fixed place or in the 6-column window that the D-pad
// scrolls over an eight-team league table; empty cells are hidden.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "progress_view.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/screen_records.hpp"

namespace us::screens::s42 {
namespace {

constexpr uint16_t cell_palette_bank = 49;
// With two rows a team, rows are counted singly, so 12 of them show the same six teams as 6 rows
// do otherwise.
constexpr int32_t window_columns = 6, window_rows = 6, window_rows_two_rows = 12;
// With two rows a team the places start further into the position tables.
constexpr int32_t two_rows_fixed_shift = 4, two_rows_window_shift = 6;

uint8_t table_byte(const routine& r, uint32_t table, int32_t i) {
    return r.span<uint8_t>(table + static_cast<uint32_t>(i), 1)[0];
}

// Gives 0 for a value outside 1 to 3; the caller then starts no script and still sets the palette.
uint32_t cell_script(bool two, int16_t v) {
    switch (v) {
    case 1:
        return two ? ram::cell_script_won_two_rows : ram::cell_script_won;
    case 2:
        return two ? ram::cell_script_lost_two_rows : ram::cell_script_lost;
    case 3:
        return two ? ram::cell_script_drawn_two_rows : ram::cell_script_drawn;
    default:
        return 0;
    }
}

// The sprite's index picks its grid cell through a map of (row, column) byte pairs: index 5 reads
// bytes 10 and 11. A nonzero position_only keeps the image, script and palette and settles only
// where, or whether, the cell shows.
void draw_grid_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_grid_cell);
    const auto [sprite, cs, rs, position_only] = r.args<uint32_t, int16_t, int16_t, uint8_t>();
    const progress_sprite p(r, sprite);
    const bool fixed = fixed_layout(r);
    const bool two = two_rows(r);
    const uint32_t map = (fixed ? ram::fixed_cell_map : ram::scrolling_cell_map) + 2 * static_cast<uint32_t>(p.index());
    int32_t row = table_byte(r, map, 0), column = table_byte(r, map, 1);
    const int16_t v = r.at(ram::result_grid, 0).cell(static_cast<uint32_t>(row), static_cast<uint32_t>(column));
    // Must come before the lookups below: they use v as a table index, and -1 would read outside
    // the tables.
    if (v == -1) {
        p.hide();
        return;
    }
    // Done ahead of the window test, so a cell that starts outside the window already has its
    // image when a later position-only draw brings it in.
    if (position_only == 0) {
        p.image(table_byte(r, two ? ram::cell_images_two_rows : ram::cell_images, v));
        if (const uint32_t script = cell_script(two, v); script != 0) {
            p.script(script);
        }
        r.call(gfx2d::fn::set_sprite_palette, sprite, cell_palette_bank, uint32_t{table_byte(r, ram::cell_palettes, v)});
    }
    if (fixed) {
        if (two) {
            row += two_rows_fixed_shift;
            column += two_rows_fixed_shift;
        }
        p.place(table_halfword(r, ram::fixed_cell_x, column), table_halfword(r, ram::fixed_cell_y, row));
        return;
    }
    const int32_t dc = column - cs;
    // The row scroll counts teams, so it is doubled when each has two rows. With rs 1, row 13
    // gives dr 11 and is the last one shown, at y table entry 17; row 14 gives 12 and is hidden.
    const int32_t dr = two ? row - 2 * rs : row - rs;
    const int32_t shown_rows = two ? window_rows_two_rows : window_rows;
    const int32_t shift = two ? two_rows_window_shift : 0;
    if (dc < 0 || dc >= window_columns || dr < 0 || dr >= shown_rows) {
        p.hide();
        return;
    }
    // Undoes the hiding from an earlier draw, when the cell lay outside the window.
    p.show();
    p.place(table_halfword(r, ram::scrolling_cell_x, dc + shift), table_halfword(r, ram::scrolling_cell_y, dr + shift));
}

void draw(const progress_sprite& p, uint8_t position_only) {
    uint8_t* rdram = p.r.rdram();
    p.r.call(fn::draw_grid_cell, p.addr(), int32_t{ram::grid_column_scroll(rdram)}, int32_t{ram::grid_row_scroll(rdram)},
             uint32_t{position_only});
}

void grid_cell_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::grid_cell_hook, [rdram](const progress_sprite& p) {
        draw(p, 0);
        // Records the scroll position just drawn, so a league cell's first step finds nothing
        // changed. In the tournament view the step compares local 0 with the block start instead,
        // and draws in full if the two differ.
        const uint32_t task = p.owner_task();
        task_local(p.r, task, 0) = ram::grid_column_scroll(rdram).get();
        task_local(p.r, task, 1) = ram::grid_row_scroll(rdram).get();
    });
}

// A tournament block's cells are reloaded when the block changes (its grid was rebuilt), a
// league's only re-placed when the window moves.
void grid_cell_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::grid_cell_step, [rdram](uint32_t task, const progress_sprite& p) {
        const mem_ref<int16_t> shown = task_local(p.r, task, 0), shown_rows = task_local(p.r, task, 1);
        if (tournament_view(rdram)) {
            const int16_t start = ram::cup_view_start(rdram);
            if (shown == start) {
                draw(p, 1);
            } else {
                draw(p, 0);
                shown = start;
            }
        } else if (shown != ram::grid_column_scroll(rdram) || shown_rows != ram::grid_row_scroll(rdram)) {
            // A sprite keeps its grid cell while the window moves, so its image stays valid and
            // only the place or visibility changes.
            draw(p, 1);
            shown = ram::grid_column_scroll(rdram).get();
            shown_rows = ram::grid_row_scroll(rdram).get();
        }
        // Runs on every step, whether or not the cell was redrawn.
        p.update_no_motion();
    });
}

} // namespace

routine_table result_cell_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(grid_cell_hook),
        US_ROUTINE(draw_grid_cell),
        US_ROUTINE(grid_cell_step),
    };
    return {section, table};
}

} // namespace us::screens::s42
