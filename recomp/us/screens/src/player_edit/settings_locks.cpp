// Which settings may be changed: per page a lock mask (the cursor passes a locked item and the
// grid keeps its setting for it) and a dim mask (its values shown dimmed), from the match mode,
// the pad configuration and whether the mode's competition has begun; some modes also put fixed
// values into the grid. The queries the screen's sprites ask of the masks and the grid.
#include "us_screens/routines.hpp"

#include <cstdint>
#include <iterator>

#include "settings_grid.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s27 {
namespace {

// The lock masks of a pad configuration (the settings block's first byte), page 0 and page 1;
// any other value, negative ones included, locks everything.
struct pad_locks {
    int8_t first, last;
    uint8_t page0, page1;
};
constexpr pad_locks pad_lock_table[] = {
    {0, 0, 0x00, 0xE0}, {1, 3, 0x14, 0xE0}, {4, 4, 0x00, 0x00}, {5, 5, 0x14, 0x00},
    {6, 6, 0x14, 0xA0}, {7, 7, 0x14, 0x00}, {8, 8, 0x14, 0xA0},
};
constexpr uint8_t all_locked = 0xFF;

uint8_t pad_lock_mask(int8_t pads, uint32_t page) {
    for (const pad_locks& l : pad_lock_table) {
        if (pads >= l.first && pads <= l.last) {
            return page == 0 ? l.page0 : l.page1;
        }
    }
    return all_locked;
}

void func_802A760C_ovl_3B7DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A760C_ovl_3B7DB0);
    r.ret(pad_lock_mask(::us::ram::match_control_mode(rdram), r.arg<uint8_t>() == 0 ? 0 : 1));
}

// How a mode's competition counts as begun.
enum class begun_test : uint8_t { matchday, progress_bytes, matchday_or_route, matchday_or_league, always };
struct begun_rule {
    uint8_t mode;
    begun_test test;
};
constexpr begun_rule begun_rules[] = {
    {3, begun_test::progress_bytes},
    {6, begun_test::matchday_or_route},
    {8, begun_test::matchday_or_league},
    {10, begun_test::always},
    {11, begun_test::always},
};
constexpr uint32_t progress_bytes = 16;
constexpr uint32_t league_begun_bytes = 4;

bool any_set(const mem_span<uint8_t>& bytes) {
    for (uint32_t i = 0; i < bytes.size(); i++) {
        if (bytes[i] != 0) {
            return true;
        }
    }
    return false;
}

bool competition_begun(const routine& r) {
    uint8_t* rdram = r.rdram();
    const uint8_t mode = kernel::ram::match_mode(rdram);
    begun_test test = begun_test::matchday;
    for (const begun_rule& b : begun_rules) {
        if (b.mode == mode) {
            test = b.test;
        }
    }
    const bool matchday = engine::ram::competition_stage(rdram) != 0;
    switch (test) {
    case begun_test::progress_bytes: return any_set(r.span<uint8_t>(frontend::ram::grid_round_counts, progress_bytes));
    case begun_test::matchday_or_route: return matchday || r.call<int32_t>(frontend::fn::get_route_word_c) == 1;
    case begun_test::matchday_or_league:
        return matchday || any_set(r.span<uint8_t>(frontend::ram::league_match_decided.addr, league_begun_bytes));
    case begun_test::always: return true;
    case begun_test::matchday: break;
    }
    return matchday;
}

// The modes whose locks and grid values are fixed: both lock masks (page 0's once the
// competition has begun), both dim masks, what page 0 also locks once begun, and the cell
// values they put into the grid, (0,6) by mode.
struct cell_value {
    uint8_t page, item, value;
};
struct fixed_locks {
    uint8_t mode;
    uint8_t lock0, lock0_begun, lock1, dim0, dim1;
    int8_t cell_0_6; // -1: not written
};
constexpr fixed_locks fixed_lock_table[] = {
    {2, 0x7D, 0x7D, 0xFE, 0x7D, 0xFE, -1}, {3, 0x75, 0x77, 0xFE, 0x00, 0x00, 1},
    {6, 0x75, 0x77, 0xFE, 0x00, 0xE0, 1},  {7, 0x75, 0x77, 0xFE, 0x00, 0xE0, 2},
    {10, 0x75, 0x77, 0xFE, 0x00, 0xE0, 0}, {11, 0x75, 0x77, 0xFE, 0x00, 0xE0, 0},
    {13, 0x75, 0x77, 0xFE, 0x00, 0xE0, 2},
};
// What modes 3 and 6-13 put into the grid besides (0,6).
constexpr cell_value fixed_cells[] = {{0, 0, 1}, {0, 5, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 3}};

mem_ref<uint8_t> lock_mask(const routine& r, uint32_t page) { return r.at(ram::settings_lock_masks, page); }

void add_pad_locks(const routine& r) {
    for (uint32_t page = 0; page < pages; page++) {
        lock_mask(r, page) = static_cast<uint8_t>(lock_mask(r, page) | r.call<uint8_t>(fn::func_802A760C_ovl_3B7DB0, page));
    }
}

bool live_pair_category(const routine& r) {
    const uint8_t kind = r.call<uint8_t>(fn::func_802A8008_ovl_3B7DB0);
    return kind == 2 || kind == 4;
}

void func_802A76AC_ovl_3B7DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A76AC_ovl_3B7DB0);
    const uint8_t mode = r.arg<uint8_t>();
    const bool begun = competition_begun(r);
    const bool defaults = screens::ram::flag_byte_80131044(rdram) == 0;
    const settings_grid grid{r};
    for (uint32_t page = 0; page < pages; page++) {
        lock_mask(r, page) = 0;
        r.at(ram::settings_dim_masks, page) = 0;
    }
    const fixed_locks* fixed = nullptr;
    for (const fixed_locks& f : fixed_lock_table) {
        if (f.mode == mode) {
            fixed = &f;
        }
    }
    if (mode == 0 || mode == 12) {
        add_pad_locks(r);
        r.call(fn::clear_locked_listed_cells);
        if (defaults && live_pair_category(r)) {
            grid.cell(0, 3) = 1;
            grid.cell(1, 6) = 1;
        }
    } else if (fixed != nullptr) {
        if (fixed->cell_0_6 >= 0) {
            grid.cell(0, 6) = static_cast<uint8_t>(fixed->cell_0_6);
        }
        lock_mask(r, 0) = mode == 3 && begun ? fixed->lock0_begun : fixed->lock0;
        lock_mask(r, 1) = fixed->lock1;
        if (mode != 2) {
            for (const cell_value& c : fixed_cells) {
                grid.cell(c.page, c.item) = c.value;
            }
        }
        if (mode == 2) {
            r.at(ram::settings_dim_masks, 0) = fixed->dim0;
        }
        r.call(fn::clear_locked_listed_cells);
        r.at(ram::settings_dim_masks, 1) = fixed->dim1;
        if (mode != 2 && mode != 3 && begun) {
            lock_mask(r, 0) = fixed->lock0_begun;
        }
    } else if (mode == 8) {
        add_pad_locks(r);
        if (begun) {
            lock_mask(r, 1) = static_cast<uint8_t>(lock_mask(r, 1) | 0x0E);
            lock_mask(r, 0) = static_cast<uint8_t>(lock_mask(r, 0) | 0x63);
        } else if (defaults) {
            grid.cell(1, 4) = 3;
        }
        r.call(fn::clear_locked_listed_cells);
        if (defaults) {
            r.call(fn::reset_player_option_cells);
        }
    }
    // An on/off option whose controlling option is off is off too.
    if (r.call<uint8_t>(fn::func_802A7AC0_ovl_3B7DB0, 0, 2) == 0) {
        grid.cell(0, 2) = 0;
        grid.cell(0, 4) = 0;
    }
    if (r.call<uint8_t>(fn::func_802A7AC0_ovl_3B7DB0, 1, 5) == 0) {
        grid.cell(1, 5) = 0;
        grid.cell(1, 7) = 0;
    }
}

// The six listed cells are cleared where they are locked; a pair outside the grid is bad data,
// found before anything is written.
void clear_locked_listed_cells(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_locked_listed_cells);
    constexpr uint32_t listed = 6;
    for (uint32_t i = 0; i < listed; i++) {
        const uint8_t page = r.at(ram::listed_cell_pages, i), item = r.at(ram::listed_cell_items, i);
        if (page >= pages || item >= page_stride) {
            r.fatal("listed cell %u names page %u item %u, outside the grid\n", i, page, item);
        }
    }
    const settings_grid grid{r};
    for (uint32_t i = 0; i < listed; i++) {
        const uint8_t page = r.at(ram::listed_cell_pages, i), item = r.at(ram::listed_cell_items, i);
        if (r.call(fn::is_settings_cell_locked, page, item) != 0) {
            grid.cell(page, item) = 0;
        }
    }
}

void reset_player_option_cells(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_player_option_cells);
    const settings_grid grid{r};
    const uint8_t live = r.call<uint8_t>(fn::func_802A8008_ovl_3B7DB0) == 4 ? 1 : 0;
    grid.cell(0, 3) = live;
    grid.cell(1, 6) = live;
    for (const cell_value& c : {cell_value{0, 2, 0}, cell_value{0, 4, 0}, cell_value{1, 5, 0}, cell_value{1, 7, 0}}) {
        grid.cell(c.page, c.item) = c.value;
    }
}

uint32_t mask_bit(const routine& r, const global_array<uint8_t, 2>& masks) {
    const auto [page, item] = r.args<uint8_t, uint8_t>();
    return (r.at(masks, page) >> (item & 0x1F)) & 1u;
}

void is_settings_cell_locked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_settings_cell_locked);
    r.ret(mask_bit(r, ram::settings_lock_masks));
}

void is_settings_cell_dimmed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_settings_cell_dimmed);
    r.ret(mask_bit(r, ram::settings_dim_masks));
}

void is_settings_cell_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_settings_cell_value);
    const auto [page, item, value] = r.args<uint8_t, uint8_t, int32_t>();
    r.ret(static_cast<int8_t>(r.at(ram::settings_grid, page * page_stride + item).get()) == value ? 1 : 0);
}

} // namespace

routine_table settings_lock_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_802A760C_ovl_3B7DB0),
        US_ROUTINE(func_802A76AC_ovl_3B7DB0),
        US_ROUTINE(clear_locked_listed_cells),
        US_ROUTINE(reset_player_option_cells),
        US_ROUTINE(is_settings_cell_locked),
        US_ROUTINE(is_settings_cell_dimmed),
        US_ROUTINE(is_settings_cell_value),
    };
    return {section, table};
}

} // namespace us::screens::s27
