// The settings screen edits a grid, not the settings block: the grid is loaded at set-up and
// written back when the screen is left. By the match mode the block is then saved, or its match
// values also go to the competition header, and some modes fix a few settings.
#include "us_screens/routines.hpp"

#include <cstdint>
#include <iterator>

#include "settings_grid.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s27 {
namespace {

// Names one cell of the grid. Its place in `cell_setting` is page * page_stride + item, and the
// value found there is the byte offset in the settings block.
struct cell_ref {
    uint8_t page, item;
};

// The order in which the cells go back into the block.
constexpr cell_ref store_order[] = {{0, 0}, {0, 1}, {0, 7}, {0, 6}, {0, 5}, {0, 2}, {0, 3}, {0, 4},
                                    {1, 5}, {1, 6}, {1, 7}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}};
// The cells whose values the competition header's bytes +2 to +8 take.
constexpr cell_ref header_cells[] = {{0, 1}, {0, 0}, {0, 5}, {0, 6}, {1, 1}, {1, 3}, {1, 2}};
constexpr uint32_t header_first_byte = 2;

// The one item that gives 0 instead of a block byte when its lock bit is set.
constexpr uint32_t exit_item = 8;

// The view writes through to memory: assigning to `byte(n)` of the result changes the block at
// `address` itself.
match_setup_copy block_at(const routine& r, uint32_t address) { return r.view<match_setup_copy>(address); }

// Fills the grid from the block whose address is the argument. `cell_setting` maps each cell to a
// byte of the block, and the store routines use the same table for the way back, so a change to it
// moves both directions together.
void load_settings_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_settings_grid);
    const match_setup_copy block = block_at(r, r.arg<uint32_t>());
    const settings_grid grid{r};
    for (uint32_t page = 0; page < pages; page++) {
        for (uint32_t item = 0; item < page_stride; item++) {
            const uint8_t setting = cell_setting[page * page_stride + item];
            // A cell without a setting has no byte in the block, so its marker must not be used as
            // an offset.
            if (setting != no_setting) {
                grid.load(page, item, block.byte(setting));
            }
        }
    }
}

// What a cell stores: a locked cell keeps the block's setting (its exit item gives 0).
void func_802A7AC0_ovl_3B7DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A7AC0_ovl_3B7DB0);
    const auto [page_byte, item] = r.args<uint8_t, uint8_t>();
    // Any nonzero page byte counts as page 1, which keeps the mask index at 0 or 1.
    const uint32_t page = page_byte == 0 ? 0 : 1;
    // The item is cut to five bits because a shift by 32 or more is undefined in C++. Item 3 tests
    // bit 0x08, and item 35 would test the same bit.
    if ((r.at(ram::settings_lock_masks, page) & (1u << (item & 0x1F))) != 0) {
        if (item == exit_item) {
            r.ret(0);
            return;
        }
        // The item is a full byte from the caller, so the index is checked before it is used on
        // `cell_setting`.
        r.require_index(page * page_stride + item, pages * page_stride, "grid cell");
        // The kept value comes from the live settings block, even when the caller is storing to
        // another address.
        r.ret(block_at(r, ::us::ram::settings_block).byte(cell_setting[page * page_stride + item]).get());
        return;
    }
    r.ret(settings_grid{r}.as_setting(page, item));
}

// Goes through the routine call, so the block and the competition header get their values by the
// same lock rule.
uint8_t stored_value(const routine& r, const cell_ref& c) {
    return r.call<uint8_t>(fn::func_802A7AC0_ovl_3B7DB0, c.page, c.item);
}

// Writes the cells of `store_order` to the block whose address is the argument. With the live
// block as the target, a locked cell gets its own byte written back and so stays as it was.
void store_settings_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_settings_grid);
    const match_setup_copy block = block_at(r, r.arg<uint32_t>());
    for (const cell_ref& c : store_order) {
        block.byte(cell_setting[c.page * page_stride + c.item]) = stored_value(r, c);
    }
}

// Fills seven header bytes in the order of `header_cells`: cell (0,1) goes to +2, cell (0,0) to
// +3, and so on up to cell (1,2) at +8.
void store_grid_to_competition_header(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_grid_to_competition_header);
    const uint32_t header = r.arg<uint32_t>();
    const mem_span<uint8_t> bytes = r.span<uint8_t>(header + header_first_byte, std::size(header_cells));
    for (uint32_t k = 0; k < std::size(header_cells); k++) {
        bytes[k] = stored_value(r, header_cells[k]);
    }
}

namespace category {
// These values are the result of func_802A8008_ovl_3B7DB0 and choose the branch in
// func_802A6D98_ovl_3B7DB0. Here the block is stored and then saved.
constexpr uint8_t save = 0;
// The block is stored but not saved, and its byte 5 is copied to the resume time mode.
constexpr uint8_t keep_unsaved = 1;
// Stored and saved like `save`, but cells (0,3) and (1,6) reach only the live block.
constexpr uint8_t save_live_pair = 2;
constexpr uint8_t competition = 3;
constexpr uint8_t competition_save_live_pair = 4;
} // namespace category

// The block's first byte 8 is the configuration whose two options stay live only.
constexpr int8_t shared_pad_configuration = 8;

// Sorts the match mode into one of the categories. The pad configuration matters only for modes 0,
// 1, 2, 4, 8 and 12: mode 8 gives 4 with the shared configuration and 3 without, while mode 6
// gives 3 either way.
void func_802A8008_ovl_3B7DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A8008_ovl_3B7DB0);
    // Read as signed, so a mode byte of 0xFF is -1 and ends in the default case.
    const auto mode = static_cast<int8_t>(kernel::ram::match_mode(rdram));
    const bool shared = ::us::ram::match_control_mode(rdram) == shared_pad_configuration;
    switch (mode) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 12: r.ret(shared ? category::save_live_pair : category::save); return;
    case 6:
    case 7:
    case 10:
    case 11:
    case 13: r.ret(category::competition); return;
    case 8: r.ret(shared ? category::competition_save_live_pair : category::competition); return;
    default: r.ret(category::keep_unsaved); return; // 3, 5, 9 and every mode outside 0-13
    }
}

// Stores the edited grid by category, then applies the settings the mode fixes. That step comes
// last because the grid would otherwise overwrite them. The modes with fixed settings (3, 6, 7,
// 10, 11 and 13) all fall in categories without a save, so the fixed values are not saved from
// here.
void func_802A6D98_ovl_3B7DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A6D98_ovl_3B7DB0);
    const uint32_t block = ::us::ram::settings_block;
    screens::ram::flag_byte_80131044(rdram) = 0;
    const uint8_t kind = r.call<uint8_t>(fn::func_802A8008_ovl_3B7DB0);
    const auto save_live_pair = [&r, block] {
        // The saved copy keeps the old bytes +25 and +26; the live block takes the edited ones.
        r.at(ram::settings_lock_masks, 0) = static_cast<uint8_t>(r.at(ram::settings_lock_masks, 0) | 0x08);
        // Bit 3 of page 0 and bit 6 of page 1 lock cells (0,3) and (1,6), so the store below
        // writes the block's old bytes back for them. The bits stay set afterwards.
        r.at(ram::settings_lock_masks, 1) = static_cast<uint8_t>(r.at(ram::settings_lock_masks, 1) | 0x40);
        r.call(fn::store_settings_grid, block);
        r.call(engine::fn::store_settings_to_save);
        const settings_grid grid{r};
        // Read straight from the grid: both cells are locked by now, and `stored_value` would
        // return the old bytes. This has to follow the save, or the edited values would be saved
        // too.
        block_at(r, block).byte(cell_setting[3]) = grid.cell(0, 3).get();
        block_at(r, block).byte(cell_setting[page_stride + 6]) = grid.cell(1, 6).get();
    };
    switch (kind) {
    case category::save:
        r.call(fn::store_settings_grid, block);
        r.call(engine::fn::store_settings_to_save);
        break;
    case category::keep_unsaved:
        r.call(fn::store_settings_grid, block);
        frontend::ram::resume_time_mode(rdram) = block_at(r, block).byte(5).get();
        break;
    case category::competition:
        r.call(fn::store_grid_to_competition_header, ::us::ram::competition_block);
        r.call(fn::store_settings_grid, block);
        break;
    case category::competition_save_live_pair:
        // The locks set by `save_live_pair` don't touch the header, since neither (0,3) nor (1,6)
        // is among `header_cells`.
        r.call(fn::store_grid_to_competition_header, ::us::ram::competition_block);
        save_live_pair();
        break;
    case category::save_live_pair: save_live_pair(); break;
    default: recomp::switch_error(r.name(), r.addr().vram, 0);
    }
    r.call(fn::func_802A80BC_ovl_3B7DB0, block);
}

// The settings a match mode fixes, whatever was edited.
void func_802A80BC_ovl_3B7DB0(uint8_t* rdram, recomp_context* ctx) {
    // Byte 16 depends on the mode: 2 for mode 3, 3 for modes 6 and 10, 1 for modes 7, 11 and 13.
    // The other bytes get the same values in all of these modes. Any other mode returns early and
    // leaves the block untouched.
    const routine r(rdram, ctx, fn::func_802A80BC_ovl_3B7DB0);
    const match_setup_copy block = block_at(r, r.arg<uint32_t>());
    uint8_t v = 0;
    switch (kernel::ram::match_mode(rdram)) {
    case 3: v = 2; break;
    case 6:
    case 10: v = 3; break;
    case 7:
    case 11:
    case 13: v = 1; break;
    default: return;
    }
    block.byte(16) = v;
    block.byte(6) = 1;
    block.byte(10) = 3;
    for (const uint32_t n : {11u, 12u, 13u, 22u, 23u, 24u, 26u, 27u, 28u}) {
        block.byte(n) = 0;
    }
}

} // namespace

routine_table settings_block_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(load_settings_grid),
        US_ROUTINE(store_settings_grid),
        US_ROUTINE(func_802A7AC0_ovl_3B7DB0),
        US_ROUTINE(store_grid_to_competition_header),
        US_ROUTINE(func_802A8008_ovl_3B7DB0),
        US_ROUTINE(func_802A6D98_ovl_3B7DB0),
        US_ROUTINE(func_802A80BC_ovl_3B7DB0),
    };
    return {section, table};
}

} // namespace us::screens::s27
