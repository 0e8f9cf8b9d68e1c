// A user's ROM whose action-handler table names, for the action a figure holds in play, a routine
// of a loaded section that no native routine stands for: the live match's frame translates it
// from the ROM and every figure of that action takes the step it gives.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../rom_table_routines.hpp"
#include "live_match_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

class RomTableLive : public us_test::LiveMatchTest {};

TEST_F(RomTableLive, AnActionOnlyTheRomHoldsStepsItsFiguresInTheMatchFrame) {
    uint32_t n = 0;
    for (; n < 60; n++) {
        live.frame(&ctx, n);
    }
    const us_test::RomTableRoutines rom_routines(rdram, rom);
    const us::match_figure taker = match.fig(1, 5);
    const uint32_t action = taker.action_id();
    put_u32(us::match::ram::action_handler_table.addr + 4 * action, rom_routines.symbol("rom_action_step"));
    std::vector<std::pair<us::match_figure, float>> stepped;
    for (uint32_t i = 0; i < 27; i++) {
        const us::match_figure f = match.fig(i / 14, i % 14);
        if (f.active() != 0 && f.action_id() == action) {
            stepped.emplace_back(f, f.pos_x());
        }
    }
    ASSERT_GE(stepped.size(), 2u) << "action " << action;
    live.frame(&ctx, n);
    for (const auto& [f, x] : stepped) {
        EXPECT_EQ(f.pos_x(), x + 2.5f) << std::hex << f.addr() << " action " << std::dec << action;
    }
}

} // namespace
