// The competition overlay as a boot reaches it: loaded from the ROM by the front end's loader
// into the slot it shares with the intro of section 21, its routines reading the data that
// follows its code, and gone again once the intro takes the slot.
#include <gtest/gtest.h>

#include <vector>

#include "addresses.hpp"
#include "section_boot.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "us_common/competition.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

class CompetitionSection : public us_test::SectionBootTest {
protected:
    // The image's targets of the variant patches that the front-end kernel's loader runs.
    CompetitionSection() { synthetic_image::put_variant_patch_targets_18_59(rom); }
    support::FatalThrowScope fatal_;
    support::RoutineStub category_{fn::get_mode_category};
};

TEST_F(CompetitionSection, LoadedFromTheRomItsTablesDriveTheSetUpUntilTheIntroTakesTheSlot) {
    put_section_bytes(19, ram::category_team_counts.addr, {16, 32, 48, 32, 16, 8, 8, 8, 2, 0});
    install_rom();
    // The game's start clears the game state: the first data variant, as the front end loads.
    run(fn::init_game_state);
    run(fn::load_overlay_17);
    run(fn::load_overlay_19);
    ASSERT_TRUE(callable(fn::set_team_count_by_category));
    EXPECT_EQ(u8(ram::overlay_dma_busy.addr), 0);

    for (const uint32_t c : {2u, 5u, 8u}) {
        category_.returns(c);
        run(fn::set_team_count_by_category);
        EXPECT_EQ(u8(us::ram::competition_block + 0x0A), std::vector<uint8_t>({16, 32, 48, 32, 16, 8, 8, 8, 2, 0})[c]);
    }

    run(fn::load_overlay_21);
    EXPECT_FALSE(callable(fn::set_team_count_by_category));
    EXPECT_TRUE(callable(fn::pak_menu_step));
    EXPECT_FATAL(run(fn::set_team_count_by_category), 1, "Failed to find function at 0x801F5470");
}

} // namespace
