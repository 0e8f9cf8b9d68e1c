// The front end on the friendly's way, in one run of the whole game on the synthetic image of
// release A started the way the program starts it, watched until the match world's pre-match
// scene: the player's walk through the settings screen and the pre-match menu (front_end_walk),
// read from the game's own state once the front end has left for the match.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/save_image.hpp"

#include "front_end_walk.hpp"
#include "synthetic_prematch_data.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;

constexpr uint32_t level_rule_byte = 0x10;
constexpr uint32_t settings_save_item = 3;
constexpr int front_end_frame_limit = 4000;

struct Seen {
    bool at_prematch = false;
    uint8_t level_rule = 0xFF, match_level_rule = 0xFF, pending = 0xFF;
    uint32_t changed_items = 0;
    std::vector<uint8_t> plate_a, plate_b;
};
Seen g_seen;

bool at_the_prematch_scene(uint8_t* rdram) {
    if (us::game_state(rdram, us::game_state_addr, "test").scene_index(3) != synthetic_prematch_data::scene_prematch) {
        return false;
    }
    g_seen.at_prematch = true;
    g_seen.level_rule = recomp::load_u8(rdram, us::ram::settings_block + level_rule_byte);
    g_seen.match_level_rule = recomp::load_u8(rdram, us::ram::match_setup_copy_addr + level_rule_byte);
    g_seen.pending = recomp::load_u8(rdram, us::frontend::ram::pak_save_pending.addr);
    g_seen.changed_items = us::ram::changed_save_items(rdram);
    g_seen.plate_a = front_end_walk::g_plates.a;
    g_seen.plate_b = front_end_walk::g_plates.b;
    return true;
}

class WholeGameFrontEnd : public WholeGameRun {};

// The settings screen: the rule set there (2, a level score ends the match) is in the settings
// block when the front end has left, and the front end's exit derived the match set-up copy's rule
// from it; the screen's exit stored the settings for the pak and marked their save item changed,
// and left the save-pending byte to others (it is not set). The pre-match menu: the setting
// buttons stepped each of side 0's plate settings 0, 1, 2 and back to 0, and the run went on into
// the match with no message and no fatal end.
TEST_F(WholeGameFrontEnd, TheSettingsScreenAndThePlateSettingsAreWalkedOnTheFriendlysWay) {
    g_seen = {};
    GameRun run;
    run.frame_limit = front_end_frame_limit;
    run.walk_front_end = true;
    run.stop_when = at_the_prematch_scene;
    start(run, image().build());
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    ASSERT_TRUE(g_seen.at_prematch) << "the front end did not leave for the match";

    EXPECT_EQ(g_seen.level_rule, level_ends_the_match);
    EXPECT_EQ(g_seen.match_level_rule, level_ends_the_match);
    EXPECT_NE(g_seen.changed_items & (1u << settings_save_item), 0u);
    EXPECT_EQ(g_seen.pending, 0);

    const std::vector<uint8_t> each_value_and_back = {0, 1, 2, 0};
    EXPECT_EQ(g_seen.plate_a, each_value_and_back);
    EXPECT_EQ(g_seen.plate_b, each_value_and_back);
}

} // namespace
