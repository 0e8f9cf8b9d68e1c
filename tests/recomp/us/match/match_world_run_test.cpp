// The match world entered as the pre-match scene leaves it, run through the kernel's
// match-world dispatcher with the game's own routines live on a synthetic image.
#include <gtest/gtest.h>

#include "live_match_world.hpp"
#include "support/fatal.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

using MatchWorldRun = us_test::LiveMatchWorld;

// An image whose frame-loop section carries no action-handler table: the match start runs the
// game's own set-up (loaders, team and figure initialisation, kick-off placement) and ends at
// the first figure handler with the game's fatal message naming the routine, the figure and the
// handler word it found, without handing over to the match frame.
TEST_F(MatchWorldRun, WithoutTheActionHandlerTableTheStartEndsNamingTheFigureAndItsHandler) {
    support::FatalThrowScope fatal;
    EXPECT_FATAL(frame(), 1, "run_match_figure_handlers: figure 0x80133DB0: the handler 0x00000000 of action id 0 is not a loaded routine");

    // The stadium was loaded before: the start took the skip flag and did not run the loader.
    EXPECT_EQ(u8(ram::loader_skip_flag.addr), 0);
    // The match's groups came in through the game's own loaders.
    for (const recomp::fn_addr r : {fn::run_match_logic_step, fn::run_match_initialisation, fn::update_team_positioning,
                                    fn::run_restart_countdown}) {
        EXPECT_TRUE(callable(r)) << std::hex << r.vram;
    }
    // The teams' figures were made from the squads: the eleven of each side on the pitch, each
    // naming its squad member; no score and the first half, the scene still the match start.
    for (uint32_t side = 0; side < us::sides; side++) {
        const us::team_record t(rdram, us::ram::team_records.address_of(side), "test");
        EXPECT_EQ(t.goals(), 0u);
        for (uint32_t slot = 0; slot < us::figures_per_side; slot++) {
            const us::match_figure f(rdram, us::ram::match_figures.address_of(side * us::figures_per_side + slot), "test");
            EXPECT_EQ(f.active() != 0, slot < us::pitch_slots) << "side " << side << " slot " << slot;
            if (slot < us::pitch_slots) {
                EXPECT_EQ(f.player(), t.member(t.order(slot)).addr()) << "side " << side << " slot " << slot;
            }
        }
    }
    EXPECT_EQ(u8(us::ram::match_period.addr), 0);
    EXPECT_EQ(u8(ram::match_scene_mode.addr), 1);
    EXPECT_EQ(u8(scene_byte), scene_match_start);
}

} // namespace
