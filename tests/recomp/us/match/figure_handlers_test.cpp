// The frame loop's plain dispatch over the handler table and the end-of-frame reset.
#include <gtest/gtest.h>

#include <vector>

#include "../match_test.hpp"
#include "../rom_table_routines.hpp"
#include "support/call_log.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

// Drives the match-figure dispatch loop and the per-figure frame reset on emulated memory and
// checks what they leave there. A dispatch test writes a routine's address into the handler table
// and runs the loop; stubs at such addresses record the figure passed in r4. The reset tests skip
// the table: they fill one figure's fields, call the reset with its address and compare the
// fields. The last two tests take their handler addresses from RomTableRoutines instead of stubs.
class FigureHandlers : public us_test::MatchTest {
protected:
    // Handlers at addresses of the player overlay (section 1), where the table's words point.
    static constexpr uint32_t handler_a = 0x801C0000;
    static constexpr uint32_t handler_b = 0x801C0100;

    // The table holds one 4-byte word per action id, so id 200 sits 800 bytes in. Only the word is
    // written: a routine must be found at that address when the loop runs, or the run ends
    // fatally.
    void handler_for(uint32_t id, uint32_t address) { put_u32(ram::action_handler_table.addr + 4 * id, address); }
};

TEST_F(FigureHandlers, PlainLoopVisitsTheFirst27FiguresAndMarksEveryOneIdle) {
    std::vector<uint32_t> seen_a, seen_b;
    support::RoutineStub a(recomp::fn_addr{handler_a},
                           [&](uint8_t*, recomp_context* c) { seen_a.push_back(static_cast<uint32_t>(c->r4)); });
    support::RoutineStub b(recomp::fn_addr{handler_b},
                           [&](uint8_t*, recomp_context* c) { seen_b.push_back(static_cast<uint32_t>(c->r4)); });
    handler_for(3, handler_a);
    // Ids 200 and 0 are the two ends of the table; 201 is refused in the next test. Both lead to
    // handler_b, so its log also shows the visiting order.
    handler_for(200, handler_b);
    handler_for(0, handler_b);
    put_u16(match.fig(0, 4).action_id().addr(), 200);
    put_u16(match.fig(1, 2).action_id().addr(), 0);
    // The figures past the 22 players: 13 of side 1 (entry 27) is never visited.
    match.active(0, 12, true).active(1, 13, true);
    // An inactive figure gets no handler call but is still marked idle, which the check loop below
    // covers at entry 7.
    match.active(0, 7, false);

    run(fn::run_match_figure_handlers);
    std::vector<uint32_t> expected_a;
    for (uint32_t i = 0; i < 27; i++) {
        // Each side has 14 slots, so entry 14 is side 1 slot 0 and entry 26, the last one visited,
        // is side 1 slot 12.
        const uint32_t side = i / 14, slot = i % 14;
        const us::match_figure f = match.fig(side, slot);
        EXPECT_TRUE(us::figure_e6::idle::get(f.control_flags())) << i;
        if (f.active() != 0 && f.action_id() == 3) {
            expected_a.push_back(f.addr());
        }
    }
    EXPECT_FALSE(us::figure_e6::idle::get(match.fig(1, 13).control_flags()));
    EXPECT_EQ(seen_a, expected_a);
    // 22 players plus slot 12 of side 0 make 23; the inactive figure and the two with ids 200 and
    // 0 leave 20.
    EXPECT_EQ(seen_a.size(), 20u);
    EXPECT_EQ(seen_b, (std::vector<uint32_t>{MatchState::figure(0, 4), MatchState::figure(1, 2)}));
}

TEST_F(FigureHandlers, HandlerWordsThatNameNoRoutineEndNamingFigureAndAction) {
    // The table of a fresh overlay holds zeros: no routine at 0.
    EXPECT_FATAL(run(fn::run_match_figure_handlers), 1, "run_match_figure_handlers (0x801E84BC): figure 0x80133DB0: the handler 0x00000000 of action id 3");
    // With action 3 served, the loop gets past slots 0 to 4 and stops at slot 5, whose address is
    // 5 * 0x138 = 0x618 above the first figure's.
    support::RoutineStub a(recomp::fn_addr{handler_a});
    handler_for(3, handler_a);
    put_u16(match.fig(0, 5).action_id().addr(), 201);
    EXPECT_FATAL(run(fn::run_match_figure_handlers), 1, "figure 0x801343C8: action id 201 lies past the handler table");
}

TEST_F(FigureHandlers, FrameResetClearsTheTransientFlagsAndCountsDown) {
    const us::match_figure f = match.fig(1, 6);
    const us::match_model m(rdram, f.model(), "test");
    m.flags() = 0x80010u;
    f.path_step() = 12;
    f.control_flags() = 0xFFFFu;
    f.mark() = 2;
    f.committed_action() = 9;
    f.flags_c0() = 0xFFFFFFFFu;
    f.flags_c4() = 0xFFFFFFFFu & ~0x400u;
    f.flags_e8() = 0xFFFBu;
    f.flags_c8() = 0xFFFFFFFFu;
    f.flags_f2() = 0xFFFFu;
    f.behaviour() = 41;
    f.marking_lock() = 15;
    f.press_cooldown() = 0;
    run(fn::reset_figure_frame_flags, f.addr());
    EXPECT_EQ(u8(f.path_step().addr()), 254u);
    // Bits 0x10, 0x20 and 0x80 go and the rest stay. Starting from all ones exposes a bit cleared
    // by mistake as well as one missed.
    EXPECT_EQ(f.control_flags(), 0xFF4Fu);
    EXPECT_EQ(f.mark(), 0u);
    EXPECT_EQ(f.committed_action(), 0u);
    EXPECT_EQ(f.flags_c0(), ~0x200u);
    EXPECT_EQ(f.flags_c4(), 0xFFBFD69Fu & ~0x400u);
    EXPECT_EQ(f.flags_e8(), 0x3FFBu);
    EXPECT_EQ(f.flags_c8(), ~0x70u);
    // Bit 0x2 is masked out because it depends on level, distance and sector, which this test does
    // not set; the gait test covers it.
    EXPECT_EQ(f.flags_f2() & ~0x2u, 0xFFFFu & ~0x1002u);
    EXPECT_EQ(f.previous_behaviour(), 41u);
    EXPECT_EQ(f.model_flags_copy(), 0x80010u);
    EXPECT_EQ(f.marking_lock(), 14u);
    EXPECT_EQ(f.press_cooldown(), 0u) << "a zero countdown stays";
}

TEST_F(FigureHandlers, GaitFlagSwitchesOnAbove80AndOffBelow70) {
    const us::match_figure f = match.fig(0, 8);
    const us::team_player p = match.side(0).member(8);
    // The flag has a dead band: it comes on only above 80 (80.0 is not enough), holds down to 70.0
    // and drops at 69.9. A facing sector other than 0, bit 0x4 of e8 or bit 0x400 of c4 keeps it
    // off, and also clears it when it was on.
    struct Case {
        uint8_t level_byte;
        float distance;
        bool flag_before;
        uint8_t facing_sector;
        uint16_t e8;
        uint32_t c4;
        bool flag_after;
    } cases[] = {
        {0x40, 75.0f, false, 0, 0, 0, false},     {0x40, 75.0f, true, 0, 0, 0, true},
        {0x40, 75.0f, true, 0, 0, 0x400, false},  {0x40, 80.5f, false, 0, 0, 0, true},
        {0x40, 80.0f, false, 0, 0, 0, false},     {0x40, 80.5f, false, 1, 0, 0, false},
        {0x40, 80.5f, false, 0, 0x4, 0, false},   {0x40, 80.5f, false, 0, 0, 0x400, false},
        {0x40, 69.9f, true, 0, 0, 0, false},      {0x40, 70.0f, true, 0, 0, 0, true},
        {0x40, 90.0f, true, 2, 0, 0, false},      {0x40, 90.0f, true, 0, 0x4, 0, false},
        {0x1F, 90.0f, true, 0, 0, 0, false},      {0x1F, 90.0f, false, 0, 0, 0, false},
        {0xE0, 90.0f, false, 0, 0, 0, true},      {0x20, 69.0f, false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level 0x" << std::hex << +c.level_byte << std::dec << " distance " << c.distance
                                        << " flag " << c.flag_before << " sector " << +c.facing_sector << " e8 " << c.e8
                                        << " c4 " << c.c4);
        // All six inputs are written for each row, because the reset itself changes several of
        // these fields and would carry one row into the next.
        p.level_byte() = c.level_byte;
        f.ball_distance() = c.distance;
        f.flags_f2() = c.flag_before ? 0x2u : 0u;
        f.facing_sector() = c.facing_sector;
        f.flags_e8() = c.e8;
        f.flags_c4() = c.c4;
        run(fn::reset_figure_frame_flags, f.addr());
        EXPECT_EQ(us::figure_f2::gait::get(f.flags_f2()), c.flag_after);
    }
}

// A user's ROM whose table names, for an action, a routine of a loaded section that no native
// routine stands for: the first figure's call translates it from the ROM and every figure of that
// action takes the step it gives (2.5 along x a frame).
TEST_F(FigureHandlers, AHandlerOnlyTheRomHoldsIsTranslatedAndStepsEveryFigureOfItsAction) {
    const us_test::RomTableRoutines rom_routines(rdram);
    handler_for(3, rom_routines.symbol("rom_action_step"));
    std::vector<std::pair<us::match_figure, float>> stepped;
    for (uint32_t i = 0; i < 27; i++) {
        const us::match_figure f = match.fig(i / 14, i % 14);
        if (f.active() != 0 && f.action_id() == 3) {
            stepped.emplace_back(f, f.pos_x());
        }
    }
    ASSERT_EQ(stepped.size(), 22u);
    for (int frame = 0; frame < 3; frame++) {
        run(fn::run_match_figure_handlers);
    }
    for (const auto& [f, x] : stepped) {
        // Three separate additions repeat the float rounding of three frames; adding 7.5f at once
        // could differ in the last bit and fail the exact comparison.
        EXPECT_EQ(f.pos_x(), x + 2.5f + 2.5f + 2.5f) << std::hex << f.addr();
    }
}

// The same table naming zeros up to a registered routine, or an address no section holds: no
// routine is there, and the dispatch ends naming the figure, the entry and the action.
TEST_F(FigureHandlers, HandlerWordsOfTheRomThatNameNoRoutineEndNamingFigureAndAction) {
    const us_test::RomTableRoutines rom_routines(rdram);
    for (const uint32_t handler : {rom_routines.zeros_before_a_routine(), us_test::RomTableRoutines::nowhere}) {
        SCOPED_TRACE(handler);
        handler_for(3, handler);
        char expected[128];
        std::snprintf(expected, sizeof expected,
                      "run_match_figure_handlers (0x801E84BC): figure 0x80133DB0: the handler 0x%08X of action id 3 "
                      "is not a loaded routine\n",
                      handler);
        EXPECT_FATAL(run(fn::run_match_figure_handlers), 1, expected);
    }
}

} // namespace
