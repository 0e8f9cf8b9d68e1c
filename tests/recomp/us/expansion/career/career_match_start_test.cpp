// A career match started from the main screen: the first team's bytes by the career player's
// position, the line-up slot written into player 0 or 1, the condition bytes by month, and the
// call order that ends in the front end's exit to the match.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;

using calls = std::vector<std::string>;

// Team 0x1234 stored at team_choice must come out as 0x34, since the routine takes the low byte of
// a big-endian halfword.
constexpr uint32_t team_choice = 0x8012B748, position_half = 0x8012B74E, month_half = 0x8012B8D6;
constexpr uint32_t team0 = us::ram::team_records.addr, player0_slot = 0x801A80FE, player1_slot = 0x801A814A;
constexpr uint32_t condition_mode = us::kernel::ram::match_condition.addr,
                   condition_value = us::scene3d::ram::setting_value.addr,
                   second_condition = us::match::ram::second_condition.addr;

class CareerMatchStart : public CareerTest {
protected:
    // The last number given to events.add is how many arguments the recorder prints: "exit sound"
    // has 2 and is logged as "exit sound(8,32)". The two stubs push into the same events.log, so
    // their entries fall in call order among the recorded ones.
    CareerMatchStart() {
        load_career();
        events.add(xfn::set_screen_selector, "entry kind", 1);
        events.add(xfn::set_match_kind_8012befc, "match kind", 1);
        events.add(xfn::store_career_player, "store player");
        events.add(fn::leave_career_mode, "leave");
        events.add(fn::set_exit_parameters, "exit sound", 2);
        events.add(fn::begin_front_end_exit_kind_0, "exit to match");
        // The slot search gets side 0, the position's low byte and 22 bytes with no slot taken.
        stubs_.push_back(std::make_unique<support::RoutineStub>(
            xfn::find_formation_slot, [this](uint8_t*, recomp_context* c) {
                // start() fills the 0x200 bytes below the stack pointer with 0xEE, so 22 zero
                // bytes here show that the routine cleared the array itself before passing it.
                const std::vector<uint8_t> taken = bytes(static_cast<uint32_t>(c->r6), 22);
                events.log.push_back("find slot(" + std::to_string(c->r4) + "," + std::to_string(c->r5) + ")");
                EXPECT_EQ(taken, std::vector<uint8_t>(22, 0));
                // found_slot is read through this at the moment of the call, so a test can change
                // it before each start().
                c->r2 = found_slot;
            }));
        // The flag is decided with the condition mode already 0.
        stubs_.push_back(std::make_unique<support::RoutineStub>(
            fn::decide_parameter_set_flag, [this](uint8_t*, recomp_context*) {
                // start() leaves 9 in the mode, so "mode 0" in the log proves it was cleared
                // before this call, which the final memory alone could not show.
                events.log.push_back("decide(mode " + std::to_string(u8(condition_mode)) + ")");
            }));
    }
    // Both slot halfwords get 0xAAAA so that a test can tell the written one from the one left
    // alone. A negative month goes in as two's complement, -1 as 0xFFFF.
    void start(uint16_t position, int16_t month) {
        put_u16(position_half, position);
        put_u16(month_half, static_cast<uint16_t>(month));
        put_u16(player0_slot, 0xAAAA);
        put_u16(player1_slot, 0xAAAA);
        put_u8(condition_mode, 9);
        // Leftovers where the routine's locals go.
        fill_rdram(static_cast<uint32_t>(ctx.r29) - 0x200, 0xEE, 0x200);
        run(xfn::start_career_match);
    }

    us_test::Events events;
    uint32_t found_slot = 4;

private:
    // The stubs are held here so that they last as long as the fixture whose this pointer they
    // capture.
    std::vector<std::unique_ptr<support::RoutineStub>> stubs_;
};

TEST_F(CareerMatchStart, PreparesTheFirstTeamAndLeavesForTheMatch) {
    put_u16(team_choice, 0x1234);
    start(3, 2);
    // The whole list is compared, so a missing, extra or reordered call fails. The slot search
    // must come before the exit, as its answer is written into the player's slot.
    EXPECT_EQ(events.take(), calls({"entry kind(5)", "match kind(2)", "store player", "find slot(0,3)",
                                    "decide(mode 0)", "leave", "exit sound(8,32)", "exit to match"}));
    EXPECT_EQ(u8(team0), 0x34) << "team id from the career record's byte";
    EXPECT_EQ(u8(team0 + 1), 5);
    // The stub's slot 4 is stored plus one, giving 5, and position 3 is not 0, so it lands in
    // player 1.
    EXPECT_EQ(u16(player1_slot), 5);
    EXPECT_EQ(u16(player0_slot), 0xAAAA);
    EXPECT_EQ(u8(condition_mode), 0);
    EXPECT_EQ(u8(second_condition), 50);
}

// Only position 0 writes to player 0. The stored value is (slot + 1) & 31: slot 10 gives 11, slot
// 31 gives 32 and so 0, slot 40 gives 41 and so 9. Position 0x0100 searches with low byte 0 yet
// still writes player 1 and gets byte 1, so those two choices use the full halfword.
TEST_F(CareerMatchStart, TeamByteAndSlotByPosition) {
    struct row {
        uint16_t position;
        uint32_t slot;
        uint8_t byte1;
        uint32_t written_at, untouched;
        uint16_t slot_value;
    };
    for (const row& c : std::vector<row>{
             {0, 4, 5, player0_slot, player1_slot, 5},
             {1, 0, 5, player1_slot, player0_slot, 1},
             {2, 10, 1, player1_slot, player0_slot, 11},
             {3, 4, 5, player1_slot, player0_slot, 5},
             {4, 4, 1, player1_slot, player0_slot, 5},
             {5, 4, 5, player1_slot, player0_slot, 5},
             {6, 4, 5, player1_slot, player0_slot, 5},
             {7, 4, 5, player1_slot, player0_slot, 5},
             {8, 4, 2, player1_slot, player0_slot, 5},
             {9, 4, 2, player1_slot, player0_slot, 5},
             {10, 4, 1, player1_slot, player0_slot, 5},
             // Past the table: 1. The slot value keeps five bits.
             {11, 31, 1, player1_slot, player0_slot, 0},
             {0x0100, 40, 1, player1_slot, player0_slot, 9},
         }) {
        SCOPED_TRACE(c.position);
        found_slot = c.slot;
        start(c.position, 0);
        // This runs the lookup alone on the position that start() left in memory, so the same
        // value is checked as an answer and as the byte stored in the team record.
        EXPECT_EQ(run(xfn::get_team_byte1_for_position), c.byte1);
        EXPECT_EQ(u8(team0 + 1), c.byte1);
        EXPECT_EQ(u16(c.written_at), c.slot_value);
        EXPECT_EQ(u16(c.untouched), 0xAAAA);
        const calls called = events.take();
        // An assertion rather than an expectation, because indexing called[3] in a shorter log
        // would read past its end.
        ASSERT_GE(called.size(), 4u);
        EXPECT_EQ(called[3], "find slot(0," + std::to_string(c.position & 0xFF) + ")");
    }
}

// Months 0, 1, 8, 9 and 11 give 50, while 2, 5 and 7 give 280. The out-of-range months 12 and -1
// also fall to 280. That value does not fit a byte, hence the halfword read.
TEST_F(CareerMatchStart, ConditionValueByMonth) {
    struct row {
        int16_t month;
        uint16_t value;
    };
    for (const row c : {row{0, 50}, row{1, 50}, row{2, 280}, row{5, 280}, row{7, 280}, row{8, 50}, row{9, 50},
                        row{11, 50}, row{12, 280}, row{-1, 280}}) {
        SCOPED_TRACE(c.month);
        start(1, c.month);
        EXPECT_EQ(u16(condition_value), c.value);
        // Taking the log empties it, so calls do not pile up from one month to the next.
        events.take();
    }
}

} // namespace
