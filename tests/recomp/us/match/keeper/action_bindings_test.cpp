// The goalkeeper handlers whose action ids are known are bound to the addresses the ROM's
// action-handler table holds for those ids, callable there while section 23 is loaded.
#include <gtest/gtest.h>

#include "../../table_binding_check.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace mfn = us::match::fn;
constexpr uint32_t handlers = us::match::ram::action_handler_table.addr;
constexpr uint32_t frame_loop = us::match_frame_loop_section;

TEST(KeeperActionTable, HandlersOfKnownIdsAreBoundToTheRomsAddresses) {
    us_test::expect_bound_to_rom_tables({{frame_loop, handlers, 31, 0x802AB000, mfn::step_keeper_stance_action},
                                         {frame_loop, handlers, 32, 0x802AB400, mfn::step_keeper_jump_action},
                                         {frame_loop, handlers, 38, 0x802AB800, mfn::step_keeper_guard_action},
                                         {frame_loop, handlers, 114, 0x802AD000, mfn::step_keeper_turnaround_action},
                                         {frame_loop, handlers, 115, 0x802AD080, mfn::step_keeper_block_action},
                                         {frame_loop, handlers, 116, 0x802AD0C0, mfn::step_keeper_dive_action},
                                         {frame_loop, handlers, 119, 0x802AD100, mfn::step_keeper_recover_action}},
                                        {us::match_control_section});
}

} // namespace
