// The ball-reception handlers whose action ids are known answer at the addresses the ROM's
// action-handler table holds for those ids while section 51 is loaded: the table's words for
// the jumps (12, 72), the held-button contact (88), the turn (8), the lunge (13) and the
// challenge (14).
#include <gtest/gtest.h>

#include "../../table_binding_check.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace mfn = us::match::fn;
constexpr uint32_t handlers = us::match::ram::action_handler_table.addr;
constexpr uint32_t frame_loop = us::match_frame_loop_section;

TEST(ReceptionActionTable, HandlersOfKnownIdsAreBoundToTheRomsAddresses) {
    us_test::expect_bound_to_rom_tables({{frame_loop, handlers, 8, 0x80277700, mfn::step_turn_with_ball_action},
                                         {frame_loop, handlers, 12, 0x80277710, mfn::step_jumping_ball_action},
                                         {frame_loop, handlers, 13, 0x80277720, mfn::step_lunge_action},
                                         {frame_loop, handlers, 14, 0x80277730, mfn::step_challenge_holder_action},
                                         {frame_loop, handlers, 72, 0x80277740, mfn::step_jumping_ball_action},
                                         {frame_loop, handlers, 88, 0x80277750, mfn::step_held_button_ball_action}},
                                        {us::match_reception_section});
}

} // namespace
