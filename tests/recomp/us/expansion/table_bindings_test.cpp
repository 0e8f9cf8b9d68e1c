// The handlers the game reaches only through the input tables of sections 64 and 65: bound to
// the addresses the ROM's tables hold, callable there while their sections are loaded.
#include <gtest/gtest.h>

#include "../table_binding_check.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

namespace xfn = us::expansion::fn;

TEST(ExpansionTables, InputTableHandlersAreBoundToTheRomsAddresses) {
    us_test::expect_bound_to_rom_tables(
        {
            {64, us::expansion::ram::stage0_handlers.addr, 0, 0x80576F00, xfn::confirm_stage0},
            {64, us::expansion::ram::stage0_handlers.addr, 6, 0x80576F40, xfn::stage0_group_back},
            {64, us::expansion::ram::stage0_handlers.addr, 8, 0x80576F60, xfn::stage0_group_forward},
            {64, us::expansion::ram::stage0_handlers.addr, 9, 0x80576F80, xfn::stage0_ignore_none},
            {65, us::expansion::ram::slot_input_table.addr, 4, 0x80583800, xfn::answer_yes},
            {65, us::expansion::ram::slot_mode_tables, 0, 0x80583820, xfn::pick_slot_item},
            {65, 0x8058440C, 2, 0x80583840, xfn::cancel_clear_answer},
            {65, 0x80584424, 1, 0x80583860, xfn::slot_cursor_down_clear},
        },
        {64, 65});
}

} // namespace
