// The end of a grid-choice round: counting, completing, saving and where the front end goes on.
#include <gtest/gtest.h>

#include "navigation_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Runs the finishing and routing steps of a grid choice on real memory values, with the team-flag
// reset, both save routines and set_next_step replaced by recorders. A test writes the choice, the
// void byte, the completed mask and the save selector, runs one step, then compares memory and the
// recorded arguments. The recorders keep their calls from one run to the next, so checks use
// either a count taken before the run or the last call.
class GridChoice : public us_test::NavigationTest {
protected:
    support::RoutineStub reset_flags{fn::reset_team_flag_words};
    support::RoutineStub save_record{fn::store_save_record40};
    support::RoutineStub save_options{fn::store_options_to_save};
    support::RoutineStub next_step{fn::set_next_step};
};

TEST_F(GridChoice, ARoundCountsCompletesSavesAndRoutes) {
    struct Case {
        const char* what;
        int8_t choice;
        uint8_t void_round;
        uint16_t mask;
        uint8_t selector;
        uint8_t count_after;
        uint16_t mask_after;
        uint32_t saved_selector;
        uint32_t next;
        bool option;
    };
    constexpr uint32_t route = fn::route_grid_choice.addr.vram;
    // The choice is a bit number in the mask: choice 3 turns 0x0001 into 0x0009, and choice 15
    // turns 0x7FFF into 0xFFFF, the full grid that unlocks the option. A void round still raises
    // the count but leaves the mask alone.
    const Case cases[] = {
        {"a new choice", 3, 0, 0x0001, 0, 5, 0x0009, 0, route, false},
        {"a completed choice", 3, 0, 0x0008, 1, 4, 0x0008, 1, route, false},
        {"a round that does not count", 3, 1, 0xFFF7, 0, 5, 0xFFF7, 0, route, false},
        {"the sixteenth completion", 15, 0, 0x7FFF, 0, 5, 0xFFFF, 0, 0x803B3704, true},
        {"selector 2 is stored as 0", 0, 0, 0x0000, 2, 5, 0x0001, 0, route, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(ram::grid_choice.addr, static_cast<uint8_t>(c.choice));
        put_u8(ram::grid_round_void.addr, c.void_round);
        put_u16(ram::grid_completed_mask.addr, c.mask);
        put_u8(ram::grid_save_selector.addr, c.selector);
        // Starting from 4 tells a counted round (5) from one whose choice was already completed
        // (still 4).
        put_u8(ram::grid_round_counts + static_cast<uint32_t>(c.choice), 4);
        put_u8(ram::option_unlock_bits.addr, 0x21);
        put_u8(ram::pak_save_pending.addr, 0);
        const size_t saves = save_record.call_count();
        const size_t option_saves = save_options.call_count();
        const size_t resets = reset_flags.call_count();
        run(fn::finish_grid_choice, root_task, 0u);
        EXPECT_EQ(reset_flags.call_count(), resets + 1);
        EXPECT_EQ(u8(ram::grid_round_counts + static_cast<uint32_t>(c.choice)), c.count_after);
        EXPECT_EQ(u16(ram::grid_completed_mask.addr), c.mask_after);
        // Must stop the test on failure, because the next line reads the last recorded call.
        ASSERT_EQ(save_record.call_count(), saves + 1);
        EXPECT_EQ(save_record.calls().back().arg(0), c.saved_selector);
        EXPECT_EQ(u8(ram::grid_save_selector.addr), c.saved_selector);
        EXPECT_EQ(u8(ram::pak_save_pending.addr), 1);
        // The unlock adds bit 0x04 to 0x21 and keeps the bits already there.
        EXPECT_EQ(u8(ram::option_unlock_bits.addr), c.option ? 0x25 : 0x21);
        EXPECT_EQ(save_options.call_count(), option_saves + (c.option ? 1 : 0));
        EXPECT_EQ(next_step.calls().back().arg(0), c.next);
    }
}

TEST_F(GridChoice, RoutingAfterTheRound) {
    put_u8(ram::grid_round_void.addr, 0);
    run(fn::route_grid_choice, root_task, 0u);
    EXPECT_EQ(next_step.calls().back().arg(0), 0x803B3184u) << "back to the grid";
    put_u8(ram::grid_round_void.addr, 2);
    run(fn::route_grid_choice, root_task, 0u);
    EXPECT_EQ(next_step.calls().back().arg(0), 0x803B36A0u) << "to group S";
}

TEST_F(GridChoice, AChoiceOutsideTheGridEnds) {
    // The grid covers 0 to 15, so these are the nearest values outside it; -1 is stored as the
    // byte 0xFF.
    for (int8_t choice : {int8_t{16}, int8_t{-1}}) {
        put_u8(ram::grid_choice.addr, static_cast<uint8_t>(choice));
        EXPECT_FATAL(run(fn::finish_grid_choice, root_task, 0u), 1, "finish_grid_choice (0x803B3594): grid choice");
    }
}

} // namespace
