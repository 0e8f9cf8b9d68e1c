// The tactics screen's plans: building a plan from a random team and applying it back changes
// nothing, a plan writes only its own formation's records, a formation number past the team's
// records is not applied, and the stored-plan operations name the side's slot or slot 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/sections.hpp"

namespace {

namespace fn = us_test::fn;
namespace s35 = us::screens::s35;

// Side 1's team record. The other ranges in these tests are offsets into it: byte 1 is the
// formation and the formation records start at 0x7F4.
constexpr uint32_t team1 = 0x801A92B4, team_bytes = 4584;
constexpr uint32_t side_byte = us::frontend::ram::current_side.addr;
// Plan settings kept outside the team record, one byte per side, so index 1 belongs to the side
// under test.
constexpr uint32_t front_end_bytes[] = {us::frontend::ram::side_control_bytes, us::engine::ram::five_config_bytes,
                                        us::engine::ram::side_e00_bytes};

class TacticsPlans : public us_test::GameTest {
protected:
    TacticsPlans() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(35));
        put_u8(side_byte, 1);
    }
    // Fills the record with random bytes, so a field lost or misplaced between building and
    // applying a plan is likely to show as a difference.
    void fill_team(std::mt19937& gen) {
        std::vector<uint8_t> team(team_bytes);
        for (uint8_t& b : team) {
            b = static_cast<uint8_t>(gen());
        }
        // Held to 0-20, the 21 formation records, because a larger number is not applied and the
        // round trip would then test less.
        team[1] = static_cast<uint8_t>(gen() % 21);
        put_bytes(team1, std::string(team.begin(), team.end()));
        for (const uint32_t a : front_end_bytes) {
            put_u8(a + 1, static_cast<uint8_t>(gen()));
        }
    }
    // Gathers everything a plan may write, so one comparison covers the team record and the bytes
    // outside it.
    std::vector<uint8_t> state() {
        std::vector<uint8_t> all = bytes(team1, team_bytes);
        for (const uint32_t a : front_end_bytes) {
            all.push_back(u8(a + 1));
        }
        return all;
    }
    support::RoutineStub buttons_{fn::apply_button_config};
};

TEST_F(TacticsPlans, APlanBuiltFromATeamAndAppliedBackChangesNothing) {
    // The fixed seed gives the same teams on each run, so a failing round can be repeated.
    std::mt19937 gen(115);
    for (int round = 0; round < 50; round++) {
        fill_team(gen);
        const std::vector<uint8_t> before = state();
        run(s35::fn::plan_from_team);
        EXPECT_EQ(u8(s35::ram::plan_current), 1);
        run(s35::fn::apply_plan_to_team);
        ASSERT_EQ(state(), before) << "round " << round;
        // Applying also passes the side and its control byte to the button routine, which is
        // stubbed so that the call can be checked.
        ASSERT_EQ(buttons_.calls().back().arg(0), 1u);
        ASSERT_EQ(buttons_.calls().back().arg(1), u8(us::frontend::ram::side_control_bytes + 1));
    }
}

TEST_F(TacticsPlans, APlanWritesOnlyItsFormationsRecordsBesidesTheSlotBytes) {
    std::mt19937 gen(3);
    fill_team(gen);
    run(s35::fn::plan_from_team);
    const std::vector<uint8_t> before = bytes(team1, team_bytes);
    // Formation 3 is 3 * 66 = 198 bytes past the first record, and a record is 11 players of 6
    // bytes.
    put_u8(s35::ram::plan_current + 1, 3);
    for (uint32_t i = 0; i < 66; i++) {
        // Each byte is the complement of the team's, so it must differ and all 66 offsets have to
        // appear in the list of changes.
        put_u8(s35::ram::plan_current + 2 + i, static_cast<uint8_t>(~before[0x7F4 + 198 + i]));
    }
    run(s35::fn::apply_plan_to_team);
    const std::vector<uint8_t> after = bytes(team1, team_bytes);
    std::vector<uint32_t> changed;
    for (uint32_t k = 0; k < team_bytes; k++) {
        if (after[k] != before[k]) {
            changed.push_back(k);
        }
    }
    std::vector<uint32_t> want;
    // The random team may already use formation 3, and then byte 1 does not change.
    if (before[1] != 3) {
        want.push_back(1);
    }
    for (uint32_t i = 0; i < 66; i++) {
        want.push_back(0x7F4 + 198 + i);
    }
    EXPECT_EQ(changed, want);
}

// A plan loaded from the pak with a formation past the 21 formation records (17 built in, 4
// custom) would write past them into the rest of the team record and on into the other side's.
TEST_F(TacticsPlans, AFormationPastTheTeamsRecordsIsNotApplied) {
    std::mt19937 gen(21);
    fill_team(gen);
    run(s35::fn::plan_from_team);
    const std::vector<uint8_t> before = bytes(team1, team_bytes);
    const std::vector<uint8_t> next = bytes(team1 + team_bytes, 256);
    put_u8(s35::ram::plan_current + 1, 70);
    // One more than the team's value, so a plan rejected as a whole would leave the old byte and
    // fail the check below.
    put_u8(s35::ram::plan_current + 0x44, static_cast<uint8_t>(before[0xE01] + 1));
    run(s35::fn::apply_plan_to_team);
    const std::vector<uint8_t> after = bytes(team1, team_bytes);
    EXPECT_EQ(after[1], before[1]) << "the team keeps its formation";
    EXPECT_EQ(after[0xE01], static_cast<uint8_t>(before[0xE01] + 1)) << "the rest of the plan is applied";
    // Covers both groups of records: 17 * 66 bytes run from 0x7F4 to 0xC56, and the 4 custom ones
    // take the next 264.
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 0x7F4, after.begin() + 0xC56 + 264),
              std::vector<uint8_t>(before.begin() + 0x7F4, before.begin() + 0xC56 + 264));
    EXPECT_EQ(bytes(team1 + team_bytes, 256), next);
}

// The stubs stand for the save routines, so the test sees which save slot, plan number and buffer
// each operation passes. Storing and loading use plan_current, while showing a stored plan fills
// plan_shown.
TEST_F(TacticsPlans, TheStoredPlanOperationsNameTheSidesSlotOrSlot0) {
    support::RoutineStub store(fn::store_item10_record);
    support::RoutineStub load(fn::load_item10_record);
    support::RoutineStub copy(fn::copy_item10_record);
    support::RoutineStub flags(fn::get_item10_used_flags);
    load.returns(1);
    put_u8(s35::ram::ts_slot.addr, 5);
    run(s35::fn::store_plan_own_slot);
    run(s35::fn::store_plan_slot0);
    EXPECT_EQ(run(s35::fn::load_plan_own_slot), 1u) << "a reset slot is reported";
    run(s35::fn::load_plan_slot0);
    // The side's selector decides the save slot for showing and for reading flags: 0 names slot 0
    // and 1 names the side's own.
    for (const uint8_t selector : {0, 1}) {
        put_u8(us::engine::ram::special_team_selectors.addr + 1, selector);
        run(s35::fn::show_stored_plan);
        run(s35::fn::read_stored_plan_flags);
    }
    using A = std::vector<std::vector<uint32_t>>;
    const auto args = [](const support::RoutineStub& s) {
        A out;
        for (const auto& c : s.calls()) {
            out.push_back({c.arg(0), c.arg(1), c.arg(2)});
        }
        return out;
    };
    EXPECT_EQ(args(store), (A{{1, 5, s35::ram::plan_current}, {0, 5, s35::ram::plan_current}}));
    EXPECT_EQ(args(load), (A{{1, 5, s35::ram::plan_current}, {0, 5, s35::ram::plan_current}}));
    EXPECT_EQ(args(copy), (A{{0, 5, s35::ram::plan_shown}, {1, 5, s35::ram::plan_shown}}));
    EXPECT_EQ(flags.calls().size(), 2u);
    EXPECT_EQ(flags.calls()[1].arg(0), 1u);
    EXPECT_EQ(flags.calls()[1].arg(1), s35::ram::ts_slot_used.addr);
    // The explicit length is needed because the text contains zero bytes. Plan 5 gets flag 1 and
    // plan 7 gets flag 2.
    put_bytes(s35::ram::ts_slot_used.addr, std::string("\x00\x00\x00\x00\x00\x01\x00\x02", 8));
    // The cursor is still on 5 from above.
    EXPECT_EQ(run(s35::fn::selected_plan_used), 1u);
    EXPECT_EQ(run(s35::fn::stored_plan_flag, 7), 2u);
    put_u8(s35::ram::ts_slot.addr, 7);
    EXPECT_EQ(run(s35::fn::selected_plan_flag), 2u);
    // selected_plan_flag returns the raw 2, but selected_plan_used accepts exactly 1.
    EXPECT_EQ(run(s35::fn::selected_plan_used), 0u) << "a flag other than 1";
    support::FatalThrowScope fatal;
    // 8 is the first number past the eight plans, and the store must end in a fatal error that
    // names the routine.
    put_u8(s35::ram::ts_slot.addr, 8);
    EXPECT_FATAL(run(s35::fn::store_plan_slot0), 1, "store_plan_slot0");
}

} // namespace
