#pragma once
// What the grid-choice screen's routines share: its sixteen cells on two pages of two rows of
// four, the cursor's cell, a cell's place on screen and its done mark.
#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s47 {

constexpr uint32_t cells = 16, cells_per_page = 8, places_per_row = 4;
constexpr int16_t page_width = 320;

// The cell under the cursor.
inline uint8_t current_cell(uint8_t* rdram) {
    return static_cast<uint8_t>(ram::grid_page(rdram) * static_cast<int32_t>(cells_per_page) + ram::grid_column(rdram));
}

inline bool cell_done(uint8_t* rdram, uint32_t cell) {
    return (frontend::ram::grid_completed_mask(rdram) >> (cell & 0x1F) & 1) != 0;
}

struct cell_place {
    int16_t x, y;
};

// Cell c stands on page c / 8, in row (c mod 8) / 4 at place c mod 4 of the place table; the
// two rows lie at `row0_y` and `row0_y + 44`.
inline cell_place place_of_cell(const routine& r, const global_array<int16_t, places_per_row>& place_x, int16_t row0_y,
                                uint32_t cell) {
    constexpr int16_t row_gap = 44;
    const uint32_t page = cell / cells_per_page, column = cell % cells_per_page;
    const uint32_t row = column / places_per_row, place = column % places_per_row;
    return {static_cast<int16_t>(page_width * static_cast<int32_t>(page) + r.at(place_x, place)),
            static_cast<int16_t>(row0_y + (row != 0 ? row_gap : 0))};
}

constexpr int16_t cell_row0_y = 55, label_row0_y = 74;

} // namespace us::screens::s47
