// The front end on the friendly's way, in one run of the whole game on the synthetic image of
// release A started the way the program starts it, watched until the match world's pre-match
// scene: the player's walk through the settings screen, the pre-match menu and its match options
// screen (front_end_walk), read from the game's own state once the front end has left for the
// match, and the pre-match menu's squad plates as the walk saw them at each of its settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/save_image.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

#include "synthetic_image/front_end_menus.hpp"
#include "front_end_walk.hpp"
#include "synthetic_image/control_choice_screen.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/title_and_team_selection.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
namespace spd = synthetic_image::prematch;

constexpr uint32_t level_rule_byte = 0x10;
constexpr uint32_t settings_save_item = 3;
constexpr int front_end_frame_limit = 4000;

struct Seen {
    bool at_prematch = false;
    uint8_t level_rule = 0xFF, match_level_rule = 0xFF, pending = 0xFF, walked_option = 0xFF;
    uint32_t changed_items = 0;
    front_end_walk::PlateSettings plates;
    front_end_walk::OptionsWalk options;
};
Seen g_seen;

bool at_the_prematch_scene(uint8_t* rdram) {
    if (us::game_state(rdram, us::game_state_addr, "test").scene_index(3) != spd::scene_prematch) {
        return false;
    }
    g_seen.at_prematch = true;
    g_seen.level_rule = recomp::load_u8(rdram, us::ram::settings_block + level_rule_byte);
    g_seen.match_level_rule = recomp::load_u8(rdram, us::ram::match_setup_copy_addr + level_rule_byte);
    g_seen.pending = recomp::load_u8(rdram, us::frontend::ram::pak_save_pending.addr);
    g_seen.walked_option = recomp::load_u8(rdram, us::match::ram::camera_distance_setting_copy.addr);
    g_seen.changed_items = us::ram::changed_save_items(rdram);
    g_seen.plates = front_end_walk::g_plates;
    g_seen.options = front_end_walk::g_options;
    return true;
}

class WholeGameFrontEnd : public WholeGameRun {
protected:
    void walk_to_the_prematch_scene() {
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
    }
};

// The settings screen: the rule set there (2, a level score ends the match) is in the settings
// block when the front end has left, and the front end's exit derived the match set-up copy's rule
// from it; the screen's exit stored the settings for the pak and marked their save item changed,
// and left the save-pending byte to others (it is not set when the match options screen starts).
// The pre-match menu: the setting buttons stepped each of side 0's plate settings 0, 1, 2 and back
// to 0. The match options screen, entered from the menu's options item: the third option moved one
// step along its grid (to the right, or to the left from its last value) is the settings block's
// byte +0x12 when the front end has left, and its change left the save pending for the restart
// after the match; the run went on into the match with no message and no fatal end.
TEST_F(WholeGameFrontEnd, TheSettingsScreenThePlateSettingsAndTheMatchOptionsAreWalkedOnTheFriendlysWay) {
    walk_to_the_prematch_scene();
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_EQ(g_seen.level_rule, level_ends_the_match);
    EXPECT_EQ(g_seen.match_level_rule, level_ends_the_match);
    EXPECT_NE(g_seen.changed_items & (1u << settings_save_item), 0u);

    const std::vector<uint8_t> each_value_and_back = {0, 1, 2, 0};
    EXPECT_EQ(g_seen.plates.a, each_value_and_back);
    EXPECT_EQ(g_seen.plates.b, each_value_and_back);

    ASSERT_TRUE(g_seen.options.visited) << "the match options screen did not run";
    EXPECT_EQ(g_seen.options.pending_at_entry, 0);
    const int8_t entry = g_seen.options.value_at_entry;
    ASSERT_GE(entry, 0);
    ASSERT_LE(entry, front_end_walk::walked_option_last);
    EXPECT_EQ(g_seen.walked_option, front_end_walk::option_after_the_walk(entry));
    EXPECT_EQ(g_seen.pending, 1);
}

// The squad plates the walk saw at each of side 0's settings. Plate n shows line-up slot n mod 11
// of the side in display slot n / 11. Column A shows, by that side's setting a, badge 28 (0),
// badge 29 (1) or the value badge b at 24 pixels to the left (2), each shown for a player without
// attribute 14 (no player of the image's teams has it). Column B is dressed only when a setting-b
// button has been pressed, on every plate whatever its side: by the side's setting b, the first
// form starts its script and shows the attribute badge where the column starts; the other two
// forms, whose routines this build does not know, stand 22 pixels to the left with the image and
// script they had. Every badge kind's image is the one the image's tables give it.
TEST_F(WholeGameFrontEnd, TheSquadPlatesShowTheBadgeOfEachSetting) {
    walk_to_the_prematch_scene();
    if (HasFatalFailure()) {
        return;
    }
    const auto image_of = [](uint16_t image) { return synthetic_image::front_end_menus::blank_images + us::image_entry_size * image; };
    const uint32_t column_a_images[] = {image_of(spd::badge28_image), image_of(spd::badge29_image),
                                        image_of(spd::value_badge_image)};
    const int32_t column_a_offsets[] = {0, 0, -24};
    ASSERT_EQ(g_seen.plates.seen.size(), 7u) << "one look at the plates per setting value the walk gave";
    bool column_b_dressed = false;
    const front_end_walk::PlatesSeen* before = nullptr;
    for (const front_end_walk::PlatesSeen& seen : g_seen.plates.seen) {
        column_b_dressed = column_b_dressed || seen.setting_b[0] != 0;
        const std::string settings = "settings a " + std::to_string(seen.setting_a[0]) + " b " + std::to_string(seen.setting_b[0]);
        for (uint32_t n = 0; n < front_end_walk::plate_count; n++) {
            SCOPED_TRACE(settings + ", plate " + std::to_string(n));
            const uint8_t side = seen.slot_side[n / 11];
            ASSERT_LE(side, 1);
            const front_end_walk::PlateElement& a = seen.column_a[n];
            ASSERT_TRUE(a.found);
            ASSERT_LE(seen.setting_a[side], 2);
            EXPECT_EQ(a.image, column_a_images[seen.setting_a[side]]);
            EXPECT_EQ(a.offset, column_a_offsets[seen.setting_a[side]]);
            EXPECT_EQ(a.draw_state, us::draw_state_sprite);

            const front_end_walk::PlateElement& b = seen.column_b[n];
            ASSERT_TRUE(b.found);
            if (!column_b_dressed) {
                EXPECT_EQ(b.offset, 0);
                EXPECT_EQ(b.command_script, us::frontend::ram::default_command_script);
            } else if (seen.setting_b[side] == 0) {
                EXPECT_EQ(b.image, image_of(spd::attr1_badge_image));
                EXPECT_EQ(b.offset, 0);
                EXPECT_EQ(b.command_script, us::screens::s34::ram::plate_column_b0_script);
                EXPECT_EQ(b.draw_state, us::draw_state_sprite);
            } else {
                ASSERT_NE(before, nullptr);
                const front_end_walk::PlateElement& was = before->column_b[n];
                EXPECT_EQ(b.offset, -22);
                EXPECT_EQ(b.image, was.image);
                EXPECT_EQ(b.command_script, was.command_script);
                EXPECT_EQ(b.draw_state, was.draw_state);
            }
        }
        before = &seen;
    }
}

// The control choice screen on the friendly's way, between the settings screen and the team
// selection, for each choice the player may take there: what the screen's result writes, read when
// the team selection has been entered (the settings byte, the flag byte that says side 1 has no
// player, both teams' base level bytes, which the screen entered this way sets: side 0's 2, side
// 1's 2 unless one player plays against the computer, then the level byte 0x80136145), and the
// match's controller set-up, the settings byte the front end's exit hands to the match, when the
// front end has left for the match.
struct ControlSeen {
    bool choice_screen = false, at_team_selection = false, at_prematch = false;
    int8_t settings = -1;
    uint8_t flag = 0xFF, level_byte = 0xFF, base_level[2] = {0xFF, 0xFF}, layout = 0xFF;
};
ControlSeen g_control_seen;
constexpr uint32_t level_byte_of_settings = 5;
bool at_the_prematch_scene_past_the_control_choice(uint8_t* rdram) {
    ControlSeen& seen = g_control_seen;
    const uint32_t exits = recomp::load_u32(rdram, us::engine::ram::current_exit_table.addr);
    seen.choice_screen = seen.choice_screen || exits == synthetic_image::control_choice::control_choice_exits;
    if (!seen.at_team_selection && exits == synthetic_image::title::team_selection_routes) {
        seen.at_team_selection = true;
        seen.settings = us::ram::match_control_mode(rdram);
        seen.flag = us::ram::single_side_control(rdram);
        seen.level_byte = recomp::load_u8(rdram, us::ram::settings_block + level_byte_of_settings);
        for (uint32_t side = 0; side < 2; side++) {
            seen.base_level[side] =
                us::team_record(rdram, us::ram::team_records.address_of(side), "test").keeper_base_level();
        }
    }
    if (us::game_state(rdram, us::game_state_addr, "test").scene_index(3) != spd::scene_prematch) {
        return false;
    }
    seen.at_prematch = true;
    seen.layout = us::match::ram::control_layout(rdram);
    return true;
}

TEST_F(WholeGameFrontEnd, TheControlChoiceOnTheFriendlysWayWritesTheChosenSetUp) {
    struct Case {
        const char* what;
        uint8_t choice, option;
        int8_t settings;
        uint8_t flag;
        bool side_1_at_level_byte;
    };
    const Case cases[] = {
        {"one player against the computer on the first controller", 0, 0, 0, 1, true},
        {"one player against the computer on the third controller", 0, 2, 2, 1, true},
        {"two players, their second set-up", 1, 1, 5, 0, false},
        {"the computer on both sides", 2, 0, 8, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_control_seen = {};
        GameRun run;
        run.frame_limit = front_end_frame_limit;
        run.walk_front_end = true;
        run.control_choice = c.choice;
        run.control_option = c.option;
        run.stop_when = at_the_prematch_scene_past_the_control_choice;
        start(run, image().build());
        SCOPED_TRACE("kernel scenes:" + scenes_text(run));
        ASSERT_TRUE(run.errors.empty()) << run.errors.front();
        ASSERT_EQ(run.fatal, "");
        const ControlSeen& seen = g_control_seen;
        ASSERT_TRUE(seen.choice_screen) << "the friendly's way passed no control choice screen";
        ASSERT_TRUE(seen.at_team_selection) << "the control choice did not go on to the team selection";
        EXPECT_EQ(seen.settings, c.settings);
        EXPECT_EQ(seen.flag, c.flag);
        EXPECT_EQ(seen.base_level[0], 2);
        EXPECT_EQ(seen.base_level[1], c.side_1_at_level_byte ? seen.level_byte : 2);
        ASSERT_TRUE(seen.at_prematch) << "the front end did not leave for the match";
        EXPECT_EQ(seen.layout, static_cast<uint8_t>(c.settings));
    }
}

} // namespace
