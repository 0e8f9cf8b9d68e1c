// The initial control assignment of the match initialisation: the controller numbers, the
// phases that bind nothing, the nearest free outfield players, the throw-in and penalty rules,
// the restart taker and the restart control slot swap.
#include "switching_test.hpp"
#include "us_common/sections.hpp"

namespace switching_test {
namespace {

// Records start unbound and every figure stands at a known distance, so a test sets the lists and
// restart words, runs assign for one phase and reads the outcome through drives.
class InitialControl : public SwitchingTest {
protected:
    InitialControl() {
        // The section with the initialisation code has to be loaded before assign can run a
        // routine from it.
        const us::section_row& row = us::section(us::match_initialisation_section);
        recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
        // Figure k of each side 10 k from the ball, the goalkeeper nearest of all.
        for (uint32_t s = 0; s < us::sides; s++) {
            for (uint32_t k = 1; k < us::pitch_slots; k++) {
                // Slot numbers double as distance ranks: slot 1 is 10 from the ball and slot 2 is
                // 20, so an expected slot 1 means the nearest outfield figure.
                match.place(s, k, 0.0f, s == 0 ? -10.0f * k : 10.0f * k);
            }
            // At 5 the goalkeeper beats slot 1 at 10, so a search by distance alone would return
            // him.
            match.place(s, 0, 0.0f, s == 0 ? -5.0f : 5.0f);
            for (uint32_t i = 0; i < us::control_record_count; i++) {
                // With the figure words cleared, any nonzero word after assign was written by it.
                rec(i).figure() = 0;
            }
        }
        // 0x80 stands for no restart slot asked for; the slot swap test overwrites this byte.
        put_u8(ram::restart_state_addr + 0x40, 0x80);
        // The match view is not drawn yet while play is set up.
        put_u8(scene_byte, 0);
    }
    // The restart control slots of records 0-4 for one controller set-up.
    void slots(uint32_t at, std::initializer_list<uint8_t> bytes) {
        for (const uint8_t b : bytes) {
            put_u8(at++, b);
        }
    }
    void assign(uint8_t phase) { run(fn::assign_initial_human_control, uint32_t{phase}); }
    // The word keeps its value between assign calls, so a test that loops over phases need not
    // write it again.
    void taker(uint32_t side, uint32_t slot) { put_u32(ram::restart_state_addr, addr(side, slot)); }
    // The figure the record drives, checked both ways.
    ::testing::AssertionResult drives(uint32_t record, uint32_t side, uint32_t slot) {
        const us::match_figure f = fig(side, slot);
        // The record must name the figure, the figure must name the record, and bit 0 of its
        // control flags must be set; a binding made in one direction only fails.
        if (figure_of(record) != f.addr() || f.control() != MatchState::control(record) || (f.control_flags() & 1) == 0) {
            return ::testing::AssertionFailure() << "record " << record << " drives 0x" << std::hex << figure_of(record);
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(InitialControl, NearestFreeOutfieldPlayersAndAssistance) {
    // 0x81 is controller 1 with bit 0x80 added. Record 1 is still bound by distance, but gets flag
    // 0x4 and leaves its figure's 0x40 clear.
    control_list(0, {0, 0x81});
    control_list(1, {2});
    // A wrong number in record 4, which neither list names, shows that assign numbers all five
    // records.
    rec(4).controller() = 0;
    assign(1);
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(rec(i).controller(), i);
    }
    EXPECT_TRUE(drives(0, 0, 1));
    // Slot 1 is taken by record 0 first, so record 1 moves on to slot 2; side 1 has its own
    // figures and starts again at slot 1.
    EXPECT_TRUE(drives(1, 0, 2));
    EXPECT_TRUE(drives(2, 1, 1));
    EXPECT_EQ(fig(0, 1).control_flags() & 0x40, 0x40);
    EXPECT_EQ(fig(0, 2).control_flags() & 0x40, 0) << "an assisted entry leaves the mark clear";
    EXPECT_EQ(rec(1).flags() & 0x4, 0x4u);
    EXPECT_EQ(rec(0).flags() & 0x4, 0u);
    EXPECT_FALSE(fig(0, 0).control_flags() & 1) << "never the goalkeeper by distance";
}

TEST_F(InitialControl, PhasesThatBindNothing) {
    for (uint8_t phase : {7, 12, 13}) {
        // The seeded 9 has to become 3, which shows that the numbering is done even in phases that
        // bind no figure.
        rec(3).controller() = 9;
        assign(phase);
        EXPECT_EQ(rec(3).controller(), 3) << int(phase);
        EXPECT_EQ(figure_of(0), 0u) << int(phase);
        EXPECT_EQ(figure_of(2), 0u) << int(phase);
    }
    control_list(0, {});
    assign(1);
    EXPECT_EQ(figure_of(0), 0u) << "a list whose first entry is negative binds nothing";
    EXPECT_TRUE(drives(2, 1, 1));
}

TEST_F(InitialControl, ThrowInPassesOverTheThrower) {
    control_list(0, {0, 1});
    // The thrower is slot 1, the nearest, so both records of side 0 shift by one to slots 2 and 3.
    taker(0, 1);
    assign(2);
    EXPECT_TRUE(drives(0, 0, 2));
    EXPECT_TRUE(drives(1, 0, 3));
    EXPECT_TRUE(drives(2, 1, 1)) << "the taker of the other side is no bar";
}

TEST_F(InitialControl, PenaltyTakerAndGoalkeeper) {
    control_list(0, {0, 1});
    control_list(1, {2, 3});
    // Slot 9 is 90 from the ball, so record 0 can only reach it through the penalty slot and not
    // by distance.
    team(0).penalty_taker_slot() = 9;
    taker(0, 9);
    ball().conceding_team() = MatchState::team(1);
    for (const uint8_t marker : {2, 1}) {
        SCOPED_TRACE(int(marker));
        for (uint32_t s = 0; s < us::sides; s++) {
            for (uint32_t k = 0; k < us::pitch_slots; k++) {
                // Bindings of the previous round must go, because a figure with bit 0 set counts
                // as taken and would be passed over.
                fig(s, k).control_flags() = 0;
                fig(s, k).control() = 0;
            }
        }
        // With 2 the conceding side's first controller gets the goalkeeper; with 1 both its
        // controllers get outfield figures.
        team(1).keeper_control() = marker;
        assign(9);
        EXPECT_TRUE(drives(0, 0, 9));
        EXPECT_TRUE(drives(1, 0, 1));
        if (marker == 2) {
            EXPECT_TRUE(drives(2, 1, 0));
            EXPECT_TRUE(drives(3, 1, 1)) << "the later controller gets the nearest outfield figure";
        } else {
            EXPECT_TRUE(drives(2, 1, 1));
            EXPECT_TRUE(drives(3, 1, 2));
        }
    }
    // A penalty taker already controlled: the first controller gets the nearest.
    for (uint32_t k = 0; k < us::pitch_slots; k++) {
        fig(0, k).control_flags() = 0;
    }
    // Bit 0 alone marks slot 9 as taken, so record 0 falls back to slot 1.
    fig(0, 9).control_flags() = 1;
    control_list(0, {0});
    assign(9);
    EXPECT_TRUE(drives(0, 0, 1));
    // Slot 14 is no pitch slot, and the assignment must stop instead of binding it.
    team(0).penalty_taker_slot() = 14;
    fig(0, 1).control_flags() = 0;
    EXPECT_FATAL(assign(9), 1, "assign_initial_human_control");
}

TEST_F(InitialControl, RestartTakerAndTheSlotSwap) {
    control_list(0, {0, 1});
    put_u8(ram::control_layout.addr, 2);
    // Each control layout has a row of five bytes, one per record, so layout 2 starts at byte 10.
    const uint32_t table = ram::restart_slot_table + 5 * 2;
    // Slot 2 is asked for below. With first byte 0, record 1 is the one holding slot 2 and ends up
    // with the taker; with first byte 2, record 0 holds it already and nothing is swapped.
    for (const auto& [first_slot, swapped] : {std::pair{uint8_t{0}, true}, std::pair{uint8_t{2}, false}}) {
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            fig(0, k).control_flags() = 0;
            fig(0, k).control() = 0;
            fig(1, k).control_flags() = 0;
        }
        slots(table, {first_slot, 2, 1, 3, 4});
        put_u8(ram::restart_state_addr + 0x40, 2);
        taker(0, 5);
        assign(3);
        if (swapped) {
            EXPECT_TRUE(drives(0, 0, 1));
            EXPECT_TRUE(drives(1, 0, 5));
        } else {
            EXPECT_TRUE(drives(0, 0, 5));
            EXPECT_TRUE(drives(1, 0, 1));
        }
    }
    // No slot asked for, or the kick-off: the taker keeps the first record.
    for (const auto& [slot, phase] : {std::pair{uint8_t{0x80}, uint8_t{3}}, std::pair{uint8_t{2}, uint8_t{1}}}) {
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            fig(0, k).control_flags() = 0;
            fig(1, k).control_flags() = 0;
        }
        // This is the row that swapped above, so only the slot byte or the phase can hold the swap
        // back.
        slots(table, {0, 2, 1, 3, 4});
        put_u8(ram::restart_state_addr + 0x40, slot);
        assign(phase);
        EXPECT_TRUE(drives(0, 0, 5)) << int(slot) << " " << int(phase);
    }
}

TEST_F(InitialControl, ARecordStaysUnboundWhenNoFigureIsFree) {
    for (uint32_t k = 1; k < us::pitch_slots; k++) {
        // Slots 1 and up are all taken and only the goalkeeper stays free, so the search for
        // record 2 comes back empty.
        fig(1, k).control_flags() = 0x1;
    }
    control_list(1, {2});
    assign(1);
    EXPECT_EQ(figure_of(2), 0u);
    EXPECT_FALSE(fig(1, 0).control_flags() & 1) << "not even the goalkeeper";
}

TEST_F(InitialControl, ListsWithoutAnEnd) {
    for (uint32_t i = 0; i < 16; i++) {
        // A negative entry ends a list; none of these sixteen is negative, so the walk must stop
        // with an error instead of reading on.
        put_u16(lists + 2 * i, 15);
    }
    EXPECT_FATAL(assign(1), 1, "assign_initial_human_control");
}

} // namespace
} // namespace switching_test
