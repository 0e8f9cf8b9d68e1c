#pragma once
// The settings screen's work grid: two pages of nine cells (page x 9 + item) that stand for
// sixteen bytes of the settings block. Cell (0,6) keeps its setting in another order; the two
// exit items, (0,8) and (1,8), stand for no setting.
#include <cstdint>

#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s27 {

constexpr uint32_t pages = 2;
constexpr uint32_t page_stride = 9;
constexpr uint32_t no_setting = 0xFF;

// The settings block byte of each cell.
constexpr uint8_t cell_setting[pages * page_stride] = {6, 5, 23, 25, 27, 22, 16, 15, no_setting,
                                                       14, 12, 13, 11, 10, 24, 26, 28, no_setting};

// Cell (0,6): setting 0, 1, 2, 3 is grid value 0, 2, 3, 1. Values outside 0-3 have no place in
// either order.
constexpr uint32_t remapped_item = 6;
constexpr uint8_t grid_of_setting[4] = {0, 2, 3, 1};
constexpr uint8_t setting_of_grid[4] = {0, 3, 1, 2};

inline bool remapped(uint32_t page, uint32_t item) { return page == 0 && item == remapped_item; }

struct settings_grid {
    const routine& r;

    mem_ref<uint8_t> cell(uint32_t page, uint32_t item) const { return r.at(ram::settings_grid, page * page_stride + item); }
    // The byte the cell's setting takes: the grid value, back in the setting's order.
    uint8_t as_setting(uint32_t page, uint32_t item) const {
        const uint8_t v = cell(page, item);
        return remapped(page, item) && v < 4 ? setting_of_grid[v] : v;
    }
    // The cell from its setting; a remapped setting outside 0-3 leaves the cell as it was.
    void load(uint32_t page, uint32_t item, uint8_t setting) const {
        if (!remapped(page, item)) {
            cell(page, item) = setting;
        } else if (setting < 4) {
            cell(page, item) = grid_of_setting[setting];
        }
    }
};

// The entry style (0 or 1) and the colour scheme that goes with it.
inline uint8_t entry_style(const routine& r) { return ram::settings_entry_style(r.rdram()); }
inline mem_span<uint8_t> colour_scheme(const routine& r) {
    return r.span<uint8_t>(ram::colour_schemes + ram::colour_scheme_bytes * entry_style(r), ram::colour_scheme_bytes);
}

} // namespace us::screens::s27
