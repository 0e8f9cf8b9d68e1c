// The whole game on the synthetic image of release A, started the way the program starts it: from
// the boot through the opening splash, the opening scene and the front end's intro with its
// title, with a scripted controller on the first port pressing START where the game waits for it,
// into the match world, where the front end's task world starts; there two scripted controllers
// (the friendly's two players) confirm the menus with A, through the title, the team selection,
// the pre-match menu and the match start, until the front end leaves for the match. Each stage is
// read from the game's own state: the kernel scene, the inner scene levels of the game state
// record, the screen's step and the bytes the screens carry on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/runtime.hpp"
#include "release_a_start.hpp"
#include "support/fatal.hpp"
#include "support/recording_renderer.hpp"
#include "support/rom_builder.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/plates.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/teams.hpp"
#include "us_common/sections.hpp"

#include "boot_run.hpp"
#include "keeper_guard_watch.hpp"
#include "support/match_scripts.hpp"
#include "synthetic_image/animation_table.hpp"
#include "synthetic_image/front_end_menus.hpp"
#include "synthetic_image/title_and_team_selection.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_boot.hpp"
#include "synthetic_friendly_run.hpp"
#include "whole_game_run.hpp"
#include "whole_game_goal_run.hpp"
#include "whole_game_set_piece_run.hpp"

namespace {

using namespace synthetic_boot;
using namespace whole_game_run;

// Kernel scenes (the order of the handler table the image holds), and the match world's scenes of
// a match: its start and its frame.
using synthetic_friendly_run::scene_boot_overlay;
using synthetic_friendly_run::scene_fe_tasks;
using synthetic_friendly_run::scene_match_frame;
using synthetic_friendly_run::scene_match_start;
using synthetic_friendly_run::scene_match_world;
using synthetic_friendly_run::scene_overlay_15;
constexpr uint8_t scene_boot = 0, scene_pak_manager = 1, scene_title_sequence = 4, scene_advance = 5,
                  scene_load_overlay_15 = 9, scene_reset_elements = 11;

// The image's data past the boot's, from the synthetic release: the models, the animation, the
// palette bank, the front end's data, the 3D intro's script, the match world's scene handlers, and
// the records the first frame writes.
using synthetic_image::anim_offset;
using synthetic_image::front_end_kernel;
using synthetic_image::in_section;
using synthetic_image::intro_end;
using synthetic_image::intro_entries;
using synthetic_image::intro_entry_bytes;
using synthetic_image::intro_place_model;
using synthetic_image::intro_section;
using synthetic_image::IntroEntry;
using synthetic_image::match_world_handlers;
using synthetic_image::model_file;
using synthetic_image::model_file_bytes;
using synthetic_image::model_file_rom;
using synthetic_image::models;
using synthetic_image::op_kill_task;
using synthetic_image::palette_block;
using synthetic_image::pose_bytes;
using synthetic_image::put_animation;
using synthetic_image::put_empty_file_list;
using synthetic_image::put_front_end_data;
using synthetic_image::put_intro_script;
using synthetic_image::put_match_world_handlers;
using synthetic_image::put_models;
using synthetic_image::put_palette_bank;
using synthetic_image::put_rom_file;
using synthetic_image::put_script_commands;
using synthetic_image::scene_front_end;
using synthetic_image::script_commands;

class WholeGame : public WholeGameRun {};

// No controller input is needed to get here: the splash and the opening scene end by themselves,
// START (pressed by the script) only shortens them.
TEST_F(WholeGame, BootsThroughTheSplashAndTheOpeningSceneIntoTheFrontEndIntro) {
    GameRun run;
    run.stop_scene = scene_fe_tasks;
    start(run, image().build());
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    // The boot work, the pak-manager check (START not held at boot), the reset that loads the
    // splash's overlay, the splash, the loading of overlay 15, its opening scene, the front end.
    EXPECT_EQ(scene_order(run),
              (std::vector<uint8_t>{scene_boot, scene_pak_manager, scene_reset_elements, scene_boot_overlay,
                                    scene_load_overlay_15, scene_overlay_15, scene_fe_tasks}));
    // The opening scene ran to its last step through its closing fade; the front end starts with
    // its inner levels reset.
    EXPECT_EQ(run.opening_step, 7);
    EXPECT_EQ(run.levels, (std::array<uint8_t, 5>{scene_fe_tasks, 0, 0, 0, 0}));
}

// The opening scene loads model 8: an image whose model table is empty ends the run there with
// the game's own message, and the host goes on.
TEST_F(WholeGame, AnImageWithoutTheOpeningModelEndsInTheGamesFatalMessage) {
    GameRun run;
    support::RomBuilder rom;
    rom.size(0x1000000);
    put_boot_data(rom);
    start(run, rom.build());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(run.fatal, "load_model (0x8003E194): model 8 lies outside its table of 0\n");
    ASSERT_FALSE(run.entered.empty());
    EXPECT_EQ(run.entered.back().scene, scene_load_overlay_15);
}

// START on the intro's title: the intro leaves for kernel scene 5, which moves straight on into
// the match world, whose first scene number is 0.
TEST_F(WholeGame, StartOnTheIntroTitleLeadsIntoTheMatchWorld) {
    GameRun run;
    start(run, image().build());
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    EXPECT_EQ(scene_order(run), (std::vector<uint8_t>{scene_boot, scene_pak_manager, scene_reset_elements,
                                                      scene_boot_overlay, scene_load_overlay_15, scene_overlay_15,
                                                      scene_fe_tasks, scene_advance, scene_match_world}));
    EXPECT_EQ(run.intro_next_phase, scene_advance);
    EXPECT_EQ(run.levels, (std::array<uint8_t, 5>{scene_match_world, 0, 0, 0, 0}));
}

// In the match world the display reset hands over to the front end's scene, which loads the
// front-end kernel and starts its task world; the front end's tasks then run frame after frame.
constexpr uint8_t front_end_running_step = 2;
constexpr uint16_t front_end_frames = 10;
TEST_F(WholeGame, TheMatchWorldStartsTheFrontEndsTaskWorld) {
    GameRun run;
    run.stop_when = [](uint8_t* rdram) {
        const us::game_state gs(rdram, us::game_state_addr, "test");
        return gs.scene_index(3) == scene_front_end && gs.scene_index(4) == front_end_running_step &&
               gs.match_frame_counter() >= front_end_frames;
    };
    start(run, image().build());
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    EXPECT_EQ(scene_order(run).back(), scene_match_world);
    EXPECT_EQ(run.levels, (std::array<uint8_t, 5>{scene_match_world, 0, 0, scene_front_end, front_end_running_step}));
}

// The front end's first start after power-on, on a console with expansion memory: whatever the
// pak check answers, the first start takes the save path (entry code 20), goes through scene
// groups R and T and enters the save screen, which checks the pak and the expansion memory.
constexpr uint16_t entry_code_save_path = 20;
constexpr uint32_t scene_group_t = 0x1000;
struct FrontEndState {
    uint16_t entry_code = 0;
    uint32_t scene_groups = 0;
    uint32_t flag_word = 0;
};
FrontEndState g_front_end;
void note_front_end_state(uint8_t* rdram) {
    g_front_end.entry_code = recomp::load_u16(rdram, us::engine::ram::fe_entry_code.addr);
    g_front_end.scene_groups = recomp::load_u32(rdram, us::kernel::ram::scene_group_word.addr);
}
// The screen entered last, by the data word its entry call stored.
bool screen_entered(uint8_t* rdram, uint32_t exit_table) {
    return recomp::load_u32(rdram, us::engine::ram::current_exit_table.addr) == exit_table;
}
using synthetic_image::front_end_menus::save_screen_exits;

TEST_F(WholeGame, TheFrontEndsFirstStartTakesTheSavePathIntoTheSaveScreen) {
    GameRun run;
    g_front_end = {};
    run.stop_when = [](uint8_t* rdram) {
        note_front_end_state(rdram);
        return screen_entered(rdram, save_screen_exits);
    };
    start(run, image().build());
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    EXPECT_EQ(run.levels, (std::array<uint8_t, 5>{scene_match_world, 0, 0, scene_front_end, front_end_running_step}));
    EXPECT_EQ(g_front_end.entry_code, entry_code_save_path);
    EXPECT_NE(g_front_end.scene_groups & scene_group_t, 0u); // the save screen's group, loaded after group R
}

// The save screen on its first visit after power-on with expansion memory: it opens on the
// expansion-memory notice (state 14), marks the last byte of memory (201) and runs its menu,
// which waits for A.
constexpr int8_t save_state_expansion_notice = 14;
constexpr uint8_t expansion_memory_mark = 201;
struct SaveScreenState {
    int8_t state = -1;
    uint8_t marker = 0;
};
SaveScreenState g_save_screen;
TEST_F(WholeGame, TheSaveScreenOpensOnTheExpansionMemoryNoticeAndRunsItsMenu) {
    GameRun run;
    g_save_screen = {};
    run.stop_when = [](uint8_t* rdram) {
        if (!screen_entered(rdram, save_screen_exits) ||
            recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr) !=
                us::screens::s45::fn::run_save_screen_frame.addr.vram) {
            return false;
        }
        g_save_screen.state = us::screens::s45::ram::save_screen_state(rdram);
        g_save_screen.marker = us::frontend::ram::last_memory_byte(rdram);
        return true;
    };
    start(run, image().build());
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    EXPECT_EQ(run.levels, (std::array<uint8_t, 5>{scene_match_world, 0, 0, scene_front_end, front_end_running_step}));
    EXPECT_EQ(g_save_screen.state, save_state_expansion_notice);
    EXPECT_EQ(g_save_screen.marker, expansion_memory_mark);
}

// A on the notice: the pak answered the first start's check without a fault, so the save screen
// marks the check done and leaves with exit 0, whose step restarts the front end, which enters
// the title screen (exit table 0x801E5340).
using synthetic_image::title::title_screen_exits;
constexpr uint32_t pak_check_done_bit = 0x20000000;
TEST_F(WholeGame, ANoticeConfirmedWithALeavesTheSaveScreenForTheTitleScreen) {
    GameRun run;
    g_front_end = {};
    run.stop_when = [](uint8_t* rdram) {
        note_front_end_state(rdram);
        g_front_end.flag_word = us::game_state(rdram, us::game_state_addr, "test").flag_word();
        return screen_entered(rdram, title_screen_exits);
    };
    start(run, image().build());
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    EXPECT_EQ(run.levels, (std::array<uint8_t, 5>{scene_match_world, 0, 0, scene_front_end, front_end_running_step}));
    EXPECT_NE(g_front_end.flag_word & pak_check_done_bit, 0u);
}

// The title screen's set-up: a new session's team set-up (the player levels from the curves),
// the screen reset, the reserve of sprites and the title's looping sound; the first arrival's
// graphic releases both input locks, and after the entry effect the menu runs frame after frame
// (piece 0's timer counts its frames) with the cursor on the item of the match mode, the
// friendly's item 0.
namespace fs = us::frontend::shared;
struct TitleState {
    uint8_t locks[2] = {1, 1};
    uint8_t cursor = 0xFF, sound_flag = 0, returning = 0xFF, mode = 0xFF;
    uint16_t plain_mode = 0xFFFF;
    uint16_t menu_frames = 0;
};
TitleState g_title;
void note_title_state(uint8_t* rdram) {
    g_title.locks[0] = recomp::load_u8(rdram, us::frontend::ram::input_lock_bytes);
    g_title.locks[1] = recomp::load_u8(rdram, us::frontend::ram::input_lock_bytes + 1);
    g_title.cursor = recomp::load_u8(rdram, fs::ram::title_cursor.addr);
    g_title.sound_flag = recomp::load_u8(rdram, us::frontend::ram::sound_2306_playing.addr);
    g_title.returning = recomp::load_u8(rdram, fs::ram::title_returning.addr);
    g_title.mode = recomp::load_u8(rdram, us::kernel::ram::match_mode.addr);
    g_title.plain_mode = recomp::load_u16(rdram, us::ram::plain_mode_half.addr);
    g_title.menu_frames = recomp::load_u16(rdram, fs::ram::title_piece_counters.addr);
}
// Once the title screen is entered, notes its state before each frame; true once its menu has
// run `frames` frames.
bool title_menu_ran(uint8_t* rdram, uint16_t frames) {
    if (!screen_entered(rdram, title_screen_exits)) {
        return false;
    }
    note_title_state(rdram);
    return g_title.menu_frames >= frames;
}
constexpr uint8_t friendly_mode = 0, friendly_item = 0;

TEST_F(WholeGame, TheTitleScreenSetsUpReleasesItsInputAndRunsItsMenu) {
    GameRun run;
    g_title = {};
    run.stop_when = [](uint8_t* rdram) { return title_menu_ran(rdram, 1); };
    start(run, image().build());
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    EXPECT_EQ(run.levels, (std::array<uint8_t, 5>{scene_match_world, 0, 0, scene_front_end, front_end_running_step}));
    EXPECT_EQ(g_title.returning, 0);  // a first arrival
    EXPECT_EQ(g_title.sound_flag, 1); // which requests the looping sound
    EXPECT_EQ(g_title.locks[0], 0);
    EXPECT_EQ(g_title.locks[1], 0);
    EXPECT_EQ(g_title.mode, friendly_mode);
    EXPECT_EQ(g_title.cursor, friendly_item);
    EXPECT_EQ(g_title.plain_mode, 1); // the new session's, until a menu item is chosen
}

constexpr uint32_t scene_group_s = 0x800, scene_group_p = 0x200;
using synthetic_image::title::prematch_routes;
using synthetic_image::title::team_selection_routes;
// The front end's state once a screen is entered: the title's bytes, the scene groups loaded and
// both sides' team ids; the team selection's confirmations as long as its section is loaded.
struct Progress {
    uint32_t groups = 0;
    uint8_t team[2] = {0xFF, 0xFF};
    uint8_t confirmed[2] = {0, 0};
};
Progress g_progress;
bool noted_on_entering(uint8_t* rdram, uint32_t routes) {
    const uint32_t groups = recomp::load_u32(rdram, us::kernel::ram::scene_group_word.addr);
    // Until group P's overlays take the section's place.
    if (screen_entered(rdram, team_selection_routes) && (groups & scene_group_p) == 0) {
        for (uint32_t side = 0; side < 2; side++) {
            g_progress.confirmed[side] |= recomp::load_u8(rdram, us::screens::s41::ram::side_confirmed.addr + side);
        }
    }
    if (!screen_entered(rdram, routes)) {
        return false;
    }
    note_title_state(rdram);
    for (uint32_t side = 0; side < 2; side++) {
        g_progress.team[side] = recomp::load_u8(rdram, us::ram::team_records.address_of(side));
    }
    g_progress.groups = groups;
    return true;
}
// A on the friendly's item: the title chooses match mode 0 (a plain mode: the new session's
// mode half is cleared), leaves with the item's exit code, and its exit table's step goes by the
// settings screen, whose confirm (A again) loads scene group S and enters the team selection with
// the navigation's route table for it.
TEST_F(WholeGame, AOnTheFriendlysItemLeavesTheTitleForTheTeamSelection) {
    GameRun run;
    g_title = {};
    g_progress = {};
    run.stop_when = [](uint8_t* rdram) { return noted_on_entering(rdram, team_selection_routes); };
    start(run, image().build());
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    EXPECT_EQ(run.levels, (std::array<uint8_t, 5>{scene_match_world, 0, 0, scene_front_end, front_end_running_step}));
    EXPECT_EQ(g_title.mode, friendly_mode);
    EXPECT_EQ(g_title.plain_mode, 0);
    EXPECT_EQ(g_title.cursor, friendly_item);
    EXPECT_NE(g_progress.groups & scene_group_s, 0u);
}

// The team selection with A from the one controller, which serves both sides: side 0 confirms,
// then side 1; with both confirmed the screen sets up both team records for the match (each side
// on the team its first item names) and leaves with exit 1, whose route loads scene group P and
// enters the pre-match menu with the route table of the helper overlay's go-to step.
TEST_F(WholeGame, BothSidesConfirmTheirTeamsAndTheTeamSelectionLeavesForThePreMatchMenu) {
    GameRun run;
    g_title = {};
    g_progress = {};
    run.stop_when = [](uint8_t* rdram) { return noted_on_entering(rdram, prematch_routes); };
    start(run, image().build());
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    EXPECT_EQ(run.levels, (std::array<uint8_t, 5>{scene_match_world, 0, 0, scene_front_end, front_end_running_step}));
    EXPECT_EQ(g_progress.confirmed[0], 1);
    EXPECT_EQ(g_progress.confirmed[1], 1);
    EXPECT_EQ(g_progress.team[0], synthetic_image::title::chosen_team);
    EXPECT_EQ(g_progress.team[1], synthetic_image::title::chosen_team);
    EXPECT_EQ(g_title.mode, friendly_mode);
    EXPECT_NE(g_progress.groups & scene_group_p, 0u);
}

// The title's new session divides by the player curves' periods: an image without them ends the
// run in curve_value's divide trap with the game's own message, and the host goes on.
TEST_F(WholeGame, AnImageWithoutThePlayerCurvePeriodsEndsAtTheTitleInTheGamesFatalMessage) {
    GameRun run;
    run.stop_when = [](uint8_t*) { return false; };
    support::RomBuilder rom = image();
    synthetic_image::release_a_map().apply(rom, "without the player curve periods", [](support::RomBuilder& r) {
        for (uint32_t k = 0; k < std::size(synthetic_image::demo::player_curve_periods); k++) {
            r.put(in_main(us::engine::ram::player_curve_periods + k), {0});
        }
    });
    start(run, rom.build());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(run.fatal, "Encountered break at original vram 0x8001211C\n");
    EXPECT_EQ(run.current_scene, scene_match_world);
}
} // namespace
namespace {

// From the pre-match menu on: the steps the front end's current screen task went through (each
// change once), the squad plates both sides' builds left, the choice bytes the menu carries to the
// next screen and the match world's state once the front end has left.
namespace s34 = us::screens::s34;
namespace s35 = us::screens::s35;
namespace sram = us::frontend::shared::ram;
using synthetic_image::prematch::match_start_routes;
constexpr uint32_t squad_slots = 22;
constexpr uint8_t plates_all_loaded = 2;
struct PreMatch {
    std::vector<uint32_t> steps;
    uint8_t plate_status = 0xFF;
    int8_t plate_records = -1;
    uint32_t side_buffers[2] = {0, 0}; // the first squad plate slot of each side
    uint8_t choices[6] = {};           // the side choice bytes 0x8013087A-0x8013087F
    uint8_t variant = 0xFF, in_match = 0xFF;
    std::array<uint8_t, 5> levels{};
};
PreMatch g_prematch;
// The watchers' records, fresh for a run.
void clear_prematch_records() {
    g_title = {};
    g_progress = {};
    g_prematch = {};
}
bool prematch_watch(uint8_t* rdram) {
    if (g_prematch.steps.empty() && !noted_on_entering(rdram, prematch_routes)) {
        return false;
    }
    const uint32_t step = recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr);
    if (g_prematch.steps.empty() || g_prematch.steps.back() != step) {
        g_prematch.steps.push_back(step);
    }
    g_prematch.plate_status = recomp::load_u8(rdram, sram::plate_status.addr);
    g_prematch.plate_records = static_cast<int8_t>(recomp::load_u8(rdram, sram::plate_records_in_use.addr));
    for (uint32_t side = 0; side < 2; side++) {
        g_prematch.side_buffers[side] =
            recomp::load_u32(rdram, sram::plate_slots + us::plate_entry::size * squad_slots * side + 8);
    }
    for (uint32_t k = 0; k < std::size(g_prematch.choices); k++) {
        g_prematch.choices[k] = recomp::load_u8(rdram, us::ram::side_choice_bytes + k);
    }
    g_prematch.variant = recomp::load_u8(rdram, s34::ram::prematch_menu_variant.addr);
    g_prematch.in_match = recomp::load_u8(rdram, us::ram::match_in_progress.addr);
    const us::game_state gs(rdram, us::game_state_addr, "test");
    for (uint32_t level = 0; level < 5; level++) {
        g_prematch.levels[level] = gs.scene_index(level);
    }
    return false;
}
std::string steps_text(const std::vector<uint32_t>& steps) {
    std::string text = "steps:";
    for (const uint32_t step : steps) {
        char word[12];
        std::snprintf(word, sizeof word, " %08X", step);
        text += word;
    }
    return text;
}
// Whether the steps went through `order`, in that order (with others between).
bool stepped_through(const std::vector<uint32_t>& steps, std::initializer_list<recomp::fn_addr> order) {
    auto at = steps.begin();
    for (const recomp::fn_addr& step : order) {
        at = std::find(at, steps.end(), step.vram);
        if (at == steps.end()) {
            return false;
        }
    }
    return true;
}

// The pre-match menu builds side 0's squad plates, side 1's once the loader is idle, and runs;
// A from both controllers confirms both sides on their first item: the menu carries the choices
// on (each side ready on item 0, item + 1 = 1) and leaves with exit 1, whose route loads group P
// and enters the match start.
TEST_F(WholeGame, ThePreMatchMenuBuildsBothSidesPlatesAndLeavesForTheMatchStart) {
    GameRun run;
    clear_prematch_records();
    run.stop_when = [](uint8_t* rdram) {
        prematch_watch(rdram);
        return !g_prematch.steps.empty() && screen_entered(rdram, match_start_routes);
    };
    start(run, image().build());
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    EXPECT_TRUE(stepped_through(g_prematch.steps,
                                {s34::fn::build_side1_plates_when_ready.addr, s34::fn::wait_side1_plates.addr,
                                 s34::fn::prematch_menu_check_pending.addr, s34::fn::prematch_menu_frame.addr}))
        << steps_text(g_prematch.steps);
    EXPECT_EQ(g_prematch.plate_status, plates_all_loaded);
    EXPECT_EQ(g_prematch.plate_records, 0);
    EXPECT_EQ(g_prematch.side_buffers[0], sram::squad_plate_buffers_side0);
    EXPECT_EQ(g_prematch.side_buffers[1], sram::plate_scratch);
    EXPECT_EQ(g_prematch.variant, 0);
    const uint8_t both_on_first_item[6] = {1, 1, 0, 0, 1, 1};
    EXPECT_TRUE(std::equal(std::begin(both_on_first_item), std::end(both_on_first_item), g_prematch.choices));
    EXPECT_EQ(run.levels, (std::array<uint8_t, 5>{scene_match_world, 0, 0, scene_front_end, front_end_running_step}));
}

// The match start first comes for side 0 and leaves at once with exit 0, back into the pre-match
// menu's second entry, which forwards side 1's pending code; for side 1 with side 0 on item 0 the
// match start shows. Its A finds no ready pak on controller 0, so the kernel's notice waits for
// A; then the match starts: the front end shuts down and requests the match world's pre-match
// scene (15) of a friendly, with the match marked in progress.
using synthetic_image::prematch::scene_prematch;
TEST_F(WholeGame, TheMatchStartComesForSide1AndLeavesTheFrontEndForTheMatch) {
    GameRun run;
    clear_prematch_records();
    run.stop_when = [](uint8_t* rdram) {
        prematch_watch(rdram);
        return g_prematch.levels[3] == scene_prematch;
    };
    start(run, image().build());
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    EXPECT_TRUE(stepped_through(g_prematch.steps,
                                {s34::fn::prematch_menu_frame.addr, s34::fn::prematch_menu_check_pending.addr,
                                 s35::fn::setup_match_start.addr, s35::fn::match_start_frame.addr,
                                 s35::fn::match_start_wait_pak_notice.addr, s35::fn::match_start_kickoff.addr}))
        << steps_text(g_prematch.steps);
    EXPECT_EQ(g_prematch.variant, 1);
    EXPECT_EQ(g_prematch.in_match, 1);
    EXPECT_EQ(g_prematch.levels, (std::array<uint8_t, 5>{scene_match_world, 0, 0, scene_prematch, 0}));
    EXPECT_EQ(g_progress.team[0], synthetic_image::title::chosen_team);
    EXPECT_EQ(g_progress.team[1], synthetic_image::title::chosen_team);
}

// The match start's set-up copies six marker palettes from the rows the main segment's data
// names: an image without them ends the run there with the game's own message, and the host goes
// on.
TEST_F(WholeGame, AnImageWithoutTheMarkerPalettesEndsAtTheMatchStartInTheGamesFatalMessage) {
    GameRun run;
    run.stop_when = [](uint8_t*) { return false; };
    support::RomBuilder rom = image();
    synthetic_image::release_a_map().apply(rom, "without the marker palettes", [](support::RomBuilder& r) {
        for (uint32_t p = 0; p < us::gfx2d::ram::marker_palette_count; p++) {
            r.put_u32(in_main(us::gfx2d::ram::marker_palette_sources + 4 * p), 0);
        }
    });
    start(run, rom.build());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(run.fatal,
              "load_marker_palettes (0x800448AC): game address 0x00000000 + 0x20 lies outside emulated memory\n");
    EXPECT_EQ(run.current_scene, scene_match_world);
}
// The pre-match scene runs the match-start loader frame after frame: its start, the load (the
// stadium set-up section, the match groups), the shared models, the meshes and the team props with
// the stadium images, then the stadium's pieces one a frame: the friendly's corner objects (19),
// venue 0's stand, its fixed models and its team objects (132, 4, 115) and the fair weather's
// piece (10), and the scene's finish (the scoreboard's colours, the goal nets). The run stops when
// the loader has reached its finished state, before the frame in which it reports the match ready.
// (A competition's match in the venue's variant loads the variant's piece in place of the
// weather's: `WholeGameLeagueStoredVariant`, a resumed league's match.)
constexpr int32_t loader_finished = 7;
constexpr uint16_t friendly_pieces[] = {19, 132, 4, 115, 10, 0};
struct MatchLoader {
    int32_t state = -1, piece_index = -1, variant = -1;
    uint16_t pieces[std::size(friendly_pieces)] = {};
};
MatchLoader g_loader;
bool match_loader_finished(uint8_t* rdram) {
    prematch_watch(rdram);
    namespace s3 = us::scene3d::ram;
    g_loader.state = s3::match_start_state(rdram);
    g_loader.piece_index = s3::stage_step_index(rdram);
    g_loader.variant = s3::match_variant(rdram);
    for (uint32_t k = 0; k < std::size(g_loader.pieces); k++) {
        g_loader.pieces[k] = recomp::load_u16(rdram, s3::stage_step_list.addr + 2 * k);
    }
    return g_prematch.levels[3] == scene_prematch && g_loader.state == loader_finished;
}
TEST_F(WholeGame, ThePreMatchSceneRunsTheMatchLoaderThroughTheStadiumsPiecesToItsEnd) {
    GameRun run;
    clear_prematch_records();
    g_loader = {};
    run.stop_when = match_loader_finished;
    start(run, image().build());
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    EXPECT_EQ(g_prematch.levels, (std::array<uint8_t, 5>{scene_match_world, 0, 0, scene_prematch, 0}));
    EXPECT_EQ(g_loader.variant, 0) << "the friendly's set-up byte of the variant, from the settings the boot leaves";
    EXPECT_EQ(g_loader.state, loader_finished);
    EXPECT_EQ(g_loader.piece_index, static_cast<int32_t>(std::size(friendly_pieces) - 1));
    EXPECT_TRUE(std::equal(std::begin(friendly_pieces), std::end(friendly_pieces), g_loader.pieces));
}

// The match the front end chose: the pre-match scene's set-up (the figures of both sides built on
// the players' skeleton), scene 16's pre-match script (the walk-out, the titles, the coin toss,
// confirmed with A), which hands over to the match world's match start (3) for one frame and the
// match frame (4); there the friendly kicks off (phase 1) and goes into open play (phase 0) with
// the ball off the centre spot, both sides' eleven figures on the pitch for the team chosen in
// the front end, in the first period. `match_watch` follows it until play first stops; the
// kick-off's test follows it to the end of the first half (phase 11). Each frame the match
// world's scene, the play phase, the period, the clock and the ball are read.
using synthetic_image::prematch::scene_prematch_script;
bool match_watch(uint8_t* rdram) {
    prematch_watch(rdram);
    if (g_prematch.steps.empty() || g_prematch.levels[3] < scene_match_start) {
        return false;
    }
    const MatchSeen now = read_match(rdram, g_run->frame);
    if (now.scene != scene_prematch && now.scene != scene_prematch_script && now.scene != scene_match_start &&
        now.scene != scene_match_frame) {
        return true;
    }
    const bool played = std::any_of(g_match.begin(), g_match.end(), [](const MatchSeen& m) {
        return m.scene == scene_match_frame && m.play_phase == open_play_phase;
    });
    g_match.push_back(now);
    // The run ends at the first stoppage of open play.
    return played && now.play_phase != open_play_phase;
}
// To the end of the first half: both sides play, so play stops for the game's restarts (phases 2
// to 9) and goals (10) on the way, and goes on after each, the restart taken by its side (side 0's
// by the press of the first controller the run's script gives once its taker stands ready, side
// 1's by the computer) and after a goal as the goal's runs go on (START pressed once the match
// waits past its count). Controller 0 moves no figure.
constexpr uint8_t goal_phase = whole_game_goal_run::goal_phase, last_restart_phase = 9;
constexpr int first_half_frame_limit = 16000;
// Each stoppage of the half-time run as play stopped for it, with what the rules of the
// stoppage's classification name: the team at fault (the team that put the ball out or fouled,
// after a goal the conceding team), the team whose figure touched the ball last, and the taker
// the rule names where it names one from the teams' records (the thrower: the other team's
// first-ranked figure in its ordered list, its second-ranked where the first is the team's
// first figure; the corner taker: the figure at the corner taker index of the spot's diagonal,
// the second index where the spot's z and x have opposite signs; a free kick's: the figure at its
// free-kick taker index).
constexpr uint8_t throw_in_phase = 2, corner_phase = 4, first_free_kick_phase = 5, indirect_near_goal_phase = 7,
                  penalty_phase = 9;
// The free kicks whose taker the team's free-kick taker index names (phase 6), and those whose
// taker is chosen at the set-up (phases 5 and 8): the goalkeeper when the spot lies within 80 of
// his own goal's centre, else the first available figure of the team's ordered list, never the
// goalkeeper.
constexpr uint8_t designated_free_kick_phase = 6;
constexpr uint8_t chosen_free_kick_phases[] = {5, 8};
constexpr float keeper_free_kick_reach = 80.0f;
struct RestartSeen {
    int frame;
    uint8_t phase;
    uint32_t fault_team, taking_team, last_touch_team;
    // The taker the rule names, by the diagonal of the restart's spot where it depends on it
    // (z x x at least 0, below 0); 0 where the rule names none from the records.
    uint32_t ruled_takers[2];
    uint32_t taking_keeper; // the taking team's goalkeeper (its first figure)
    int16_t taking_goal_z;  // the z of the taking team's own goal line
};
std::vector<RestartSeen> g_restarts;
std::vector<whole_game_goal_run::GoalSeen> g_first_half;
// Each kick-off's taker as the kick-off's first frame placed him, and his team's half.
struct KickOffSeen {
    int frame;
    uint32_t taker, team;
    float x, z;
    bool plays_towards_plus_z;
};
std::vector<KickOffSeen> g_kick_offs;
uint32_t ruled_taker(uint8_t* rdram, uint8_t phase, uint32_t fault_team, bool opposite_signs) {
    const us::team_record fault(rdram, fault_team, "restart");
    const us::team_record other(rdram, fault.opponent_team(), "restart");
    const auto figure = [&](uint32_t index) { return other.first_figure() + us::match_figure::size * index; };
    if (phase == throw_in_phase) {
        const uint32_t first = figure(recomp::load_u16(rdram, other.distance_list()));
        if (us::match_figure(rdram, first, "restart").slot() != 0) {
            return first;
        }
        return figure(recomp::load_u16(rdram, other.distance_list() + 8));
    }
    if (phase == corner_phase) {
        return figure(other.designated_slot(opposite_signs ? 2 : 1));
    }
    if (phase == designated_free_kick_phase) {
        return figure(other.designated_slot(0));
    }
    return 0;
}
// Each frame of a figure in the requested kick's action (ids 7 and 71 of the image's handler
// table) once its first frame chose the kick: the table and row the choice named (+0xD4 and
// +0xD0) and the animation the kicker plays.
constexpr uint16_t requested_kick_actions[] = {7, 71};
struct KickSeen {
    int frame;
    uint32_t table;
    int16_t row;
    uint16_t animation;
};
std::vector<KickSeen> g_kicks;
// The keepers' guards of the half, each as its first frame left it.
keeper_guard_watch::Watch g_guards;
void record_kicks(uint8_t* rdram) {
    for (uint32_t side = 0; side < 2; side++) {
        const us::team_record team(rdram, us::ram::team_records.address_of(side), "kick");
        for (uint32_t i = 0; i < us::pitch_slots; i++) {
            const us::match_figure f(rdram, team.first_figure() + us::match_figure::size * i, "kick");
            const uint16_t action = f.action_id();
            if (std::find(std::begin(requested_kick_actions), std::end(requested_kick_actions), action) !=
                    std::end(requested_kick_actions) &&
                f.action_step() == 1) {
                g_kicks.push_back({g_run->frame, f.action_params(2), f.action_half(2), f.animation()});
            }
        }
    }
}
// The kicks of the half by the kick animation tables: each kick's choice names one of the three
// families' tables and a row inside it, and the kicker plays that row's animation, as the image's
// rows give it (one id to a row, every row's its own).
void expect_each_kick_from_its_row() {
    namespace kicks = synthetic_image::open_play_constants;
    ASSERT_FALSE(g_kicks.empty()) << "no requested kick in the first half";
    std::set<std::pair<uint32_t, int16_t>> rows;
    for (const KickSeen& k : g_kicks) {
        SCOPED_TRACE("kick frame " + std::to_string(k.frame));
        const auto* table = std::find(std::begin(kicks::kick_family_tables), std::end(kicks::kick_family_tables), k.table);
        ASSERT_NE(table, std::end(kicks::kick_family_tables)) << "the kick names no kick table: " << k.table;
        const auto f = static_cast<uint32_t>(table - std::begin(kicks::kick_family_tables));
        ASSERT_GE(k.row, 0);
        ASSERT_LT(static_cast<uint32_t>(k.row), kicks::kick_family_rows[f]);
        EXPECT_EQ(k.animation, kicks::kick_row_animation(static_cast<kicks::kick_family>(f), static_cast<uint32_t>(k.row)))
            << "the kicker plays another animation than his row's";
        rows.insert({k.table, k.row});
    }
    std::printf("requested kicks' frames: %zu, rows: %zu\n", g_kicks.size(), rows.size());
    EXPECT_GT(rows.size(), 1u) << "every kick of the half took one row";
}
// The figures of both sides seen in open play playing the locomotion tables' run.
std::set<uint32_t> g_table_runners;
void record_table_runners(uint8_t* rdram) {
    for (uint32_t side = 0; side < 2; side++) {
        const us::team_record team(rdram, us::ram::team_records.address_of(side), "run");
        for (uint32_t i = 1; i < us::pitch_slots; i++) {
            const us::match_figure f(rdram, team.first_figure() + us::match_figure::size * i, "run");
            if (f.animation() == synthetic_image::open_play_constants::standard_run_animation) {
                g_table_runners.insert(f.addr());
            }
        }
    }
}
// The runs of the half by the locomotion tables: the locomotion selector's standard choice takes a
// running figure's run from the choosers' tables by its speed class, and the image's tables name
// the standard run (id 1) for every class, so every outfield figure of both sides, each of whom
// runs in a half of open play, is seen playing it.
void expect_each_outfield_figure_running_by_the_tables() {
    std::printf("outfield figures seen on the tables' run: %zu\n", g_table_runners.size());
    EXPECT_EQ(g_table_runners.size(), size_t{2 * (us::pitch_slots - 1)})
        << "a figure never played the run the locomotion tables name";
}
// The figures' models turned to their facings: the model's transform turns the figure's facing
// (radians) into the degrees of the rotation routine's y angle, whose image of the Z axis is then
// (sin y, 0, cos y), the figure's facing on the pitch (to the routine's sine table's step). Taken
// in every frame of open play for every figure on the pitch; those facing well off the pitch's
// long axis show the turn (a model left unturned keeps (0, 0, 1) whatever its facing).
struct ModelFacings {
    uint32_t seen = 0, turned = 0, turned_off_axis = 0;
    void clear() { *this = {}; }
};
ModelFacings g_model_facings;
void record_model_facings(uint8_t* rdram) {
    for (uint32_t side = 0; side < 2; side++) {
        const us::team_record team(rdram, us::ram::team_records.address_of(side), "facing");
        for (uint32_t i = 0; i < us::pitch_slots; i++) {
            const us::match_figure f(rdram, team.first_figure() + us::match_figure::size * i, "facing");
            const us::match_model m(rdram, f.model(), "facing");
            const float a = f.facing();
            const float x = std::bit_cast<float>(m.orientation(0).get()), y = std::bit_cast<float>(m.orientation(1).get()),
                        z = std::bit_cast<float>(m.orientation(2).get());
            constexpr float table_step = 0.01f; // a 2048-entry table's step is 0.003 of a turn's radians
            const bool turned = std::fabs(x - std::sin(a)) < table_step && std::fabs(y) < 1e-6f &&
                                std::fabs(z - std::cos(a)) < table_step;
            g_model_facings.seen++;
            g_model_facings.turned += turned ? 1 : 0;
            g_model_facings.turned_off_axis += turned && std::fabs(std::sin(a)) > 0.5f ? 1 : 0;
        }
    }
}
void expect_each_model_turned_to_its_figures_facing() {
    std::printf("figure-frames of open play: %u, models turned to their facing: %u (%u well off the long axis)\n",
                g_model_facings.seen, g_model_facings.turned, g_model_facings.turned_off_axis);
    ASSERT_GT(g_model_facings.seen, 0u);
    EXPECT_EQ(g_model_facings.turned, g_model_facings.seen) << "a figure's model is not turned to its facing";
    EXPECT_GT(g_model_facings.turned_off_axis, g_model_facings.seen / 10) << "the figures hardly turn off the long axis";
}
// The animation scripts are the cartridge's data, which no figure's animation may write: the
// shared script (which every animation the image gives no script of its own plays) keeps the
// image's words through play. A figure's animation header (+0xB8) is a copy of its own: the
// referee's is the word his animation id names in the table, so his moves write into whatever
// script that word names. Taken in every match frame.
struct SharedScript {
    uint32_t frames = 0, changed = 0;
    void clear() { *this = {}; }
};
SharedScript g_shared_script;
void record_shared_script(uint8_t* rdram) {
    const std::vector<uint32_t> words = support::match_animation_script_words();
    bool same = true;
    for (uint32_t i = 0; i < words.size(); i++) {
        same = same && recomp::load_u32(rdram, synthetic_image::demo::animation_script + 4 * i) == words[i];
    }
    g_shared_script.frames++;
    g_shared_script.changed += same ? 0 : 1;
}
bool first_half_watch(uint8_t* rdram) {
    whole_game_goal_run::clear_steering();
    prematch_watch(rdram);
    if (g_prematch.steps.empty() || g_prematch.levels[3] < scene_match_start) {
        return false;
    }
    const MatchSeen now = read_match(rdram, g_run->frame);
    g_match.push_back(now);
    const whole_game_goal_run::GoalSeen goal = whole_game_goal_run::read_goal(rdram, g_run->frame);
    const bool stopped_now = !g_first_half.empty() && g_first_half.back().play_phase == open_play_phase &&
                             goal.scene == scene_match_frame && goal.play_phase >= throw_in_phase &&
                             goal.play_phase <= goal_phase;
    if (stopped_now) {
        const us::team_record taking(rdram, us::team_record(rdram, goal.conceding, "restart").opponent_team(), "restart");
        g_restarts.push_back({goal.frame, goal.play_phase, goal.conceding, taking.addr(), goal.last_touch_team,
                              {ruled_taker(rdram, goal.play_phase, goal.conceding, false),
                               ruled_taker(rdram, goal.play_phase, goal.conceding, true)},
                              taking.first_figure(),
                              taking.reference_z()});
    }
    const bool kick_off_now = goal.scene == scene_match_frame && goal.play_phase == kick_off_phase && goal.taker != 0 &&
                              (g_first_half.empty() || g_first_half.back().play_phase != kick_off_phase ||
                               g_first_half.back().taker == 0);
    if (kick_off_now) {
        const us::match_figure taker(rdram, goal.taker, "kick-off");
        const us::team_record team(rdram, goal.taker_team, "kick-off");
        g_kick_offs.push_back({goal.frame, goal.taker, goal.taker_team, taker.pos_x(), taker.pos_z(),
                               (team.match_word() & 0x1) != 0});
    }
    g_first_half.push_back(goal);
    if (goal.scene == scene_match_frame) {
        if (goal.play_phase == open_play_phase) {
            record_table_runners(rdram);
            record_model_facings(rdram);
        }
        record_kicks(rdram);
        record_shared_script(rdram);
        g_guards.record(rdram, goal.frame);
    }
    if (whole_game_goal_run::goes_on_with_start(rdram, goal)) {
        whole_game_goal_run::g_buttons = synthetic_friendly_run::start_button;
    } else if (whole_game_goal_run::throws_in(goal, us::ram::team_records.address_of(0))) {
        // Side 0's thrower waits for his player's press, as a human side's does.
        whole_game_goal_run::g_buttons = synthetic_friendly_run::a_button;
    }
    return now.scene == scene_match_frame && now.play_phase == half_time_phase;
}
// Each restart of the half-time run by the rules: at a throw-in, a goal kick or a corner the team
// at fault is the team of the last touch, and the other team takes it, the thrower and the corner
// taker the figures its records name; a free kick goes to the team fouled, its taker the figure
// at its free-kick taker index (phase 6) or, in phases 5 and 8, its goalkeeper exactly when the
// spot lies within 80 of his goal's centre (else the first available figure of its ordered list,
// which the set-up reads when it comes); after a goal the conceding team kicks off, its taker (its figure
// nearest the centre spot) put on the halfway line's middle, 5 from the spot in his own half.
// Which of these the half comes to is the match's course (the image's friendly has goal kicks and
// a goal); the first kick-off is the kick-off test's.
void expect_each_restart_by_its_rules() {
    namespace set_piece = whole_game_set_piece_run;
    ASSERT_FALSE(g_restarts.empty()) << "play never stopped in the first half";
    for (const RestartSeen& r : g_restarts) {
        SCOPED_TRACE("restart of phase " + std::to_string(r.phase) + " at frame " + std::to_string(r.frame));
        const auto first = std::find_if(g_first_half.begin(), g_first_half.end(),
                                        [&r](const whole_game_goal_run::GoalSeen& s) { return s.frame == r.frame; });
        ASSERT_NE(first, g_first_half.end());
        if (r.phase == goal_phase) {
            const auto kick_off = std::find_if(g_kick_offs.begin(), g_kick_offs.end(),
                                               [&r](const KickOffSeen& k) { return k.frame > r.frame; });
            ASSERT_NE(kick_off, g_kick_offs.end()) << "no kick-off after the goal";
            EXPECT_EQ(kick_off->team, r.fault_team) << "the conceding team kicks off";
            EXPECT_EQ(kick_off->x, 0.0f);
            EXPECT_EQ(kick_off->z, kick_off->plays_towards_plus_z ? -5.0f : 5.0f) << "the taker 5 from the spot in his half";
            continue;
        }
        if (r.phase <= corner_phase) {
            EXPECT_EQ(r.fault_team, r.last_touch_team) << "the team at fault is the team of the last touch";
        }
        const uint16_t ready_action = r.phase == throw_in_phase ? set_piece::thrower_action : set_piece::set_piece_taker_action;
        const auto ready = std::find_if(first, g_first_half.end(), [&](const whole_game_goal_run::GoalSeen& s) {
            return s.play_phase == open_play_phase || (s.taker != 0 && s.taker_action == ready_action);
        });
        if (r.phase == indirect_near_goal_phase || r.phase == penalty_phase) {
            continue; // the indirect kick near goal and the penalty have takers of their own
        }
        ASSERT_TRUE(ready != g_first_half.end() && ready->play_phase != open_play_phase) << "no taker stood ready";
        EXPECT_EQ(ready->taker_team, r.taking_team) << "the team not at fault takes the restart";
        const uint32_t ruled = r.ruled_takers[ready->restart_z * ready->restart_x < 0 ? 1 : 0];
        if (ruled != 0) {
            EXPECT_EQ(ready->taker, ruled) << "the restart's taker is not the figure its rule names";
        }
        if (std::find(std::begin(chosen_free_kick_phases), std::end(chosen_free_kick_phases), r.phase) !=
            std::end(chosen_free_kick_phases)) {
            const float dz = static_cast<float>(ready->restart_z) - static_cast<float>(r.taking_goal_z);
            const float dx = static_cast<float>(ready->restart_x);
            const bool near_own_goal = std::sqrt(dz * dz + dx * dx) < keeper_free_kick_reach;
            EXPECT_EQ(ready->taker == r.taking_keeper, near_own_goal)
                << "the free kick's taker is the goalkeeper exactly when the spot lies within 80 of his goal";
        }
    }
}

// The friendly chosen in the front end played to half time with the first controller's steering;
// `start` starts the run on the image.
template <class Start>
void play_first_half(GameRun& run, Start start) {
    clear_prematch_records();
    g_match.clear();
    g_restarts.clear();
    g_first_half.clear();
    g_kick_offs.clear();
    g_kicks.clear();
    g_table_runners.clear();
    g_model_facings.clear();
    g_shared_script.clear();
    g_guards.clear();
    run.stop_when = first_half_watch;
    run.extra_input = whole_game_goal_run::steer_input;
    run.frame_limit = first_half_frame_limit;
    whole_game_goal_run::end_of_run();
    start(run);
    whole_game_goal_run::end_of_run();
}

TEST_F(WholeGame, TheFriendlyChosenInTheFrontEndKicksOffAndPlays) {
    GameRun run;
    play_first_half(run, [this](GameRun& r) { start(r, image().build()); });
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    SCOPED_TRACE("match:" + match_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    // The scenes in order to the match frame: the pre-match scene, its script, the match start
    // (one frame), the match frame.
    std::vector<uint8_t> scenes;
    for (const MatchSeen& m : g_match) {
        if (scenes.empty() || scenes.back() != m.scene) {
            scenes.push_back(m.scene);
        }
        if (m.scene == scene_match_frame) {
            break;
        }
    }
    EXPECT_EQ(scenes,
              (std::vector<uint8_t>{scene_prematch, scene_prematch_script, scene_match_start, scene_match_frame}));
    const auto first_play =
        std::find_if(g_match.begin(), g_match.end(), [](const MatchSeen& m) { return m.scene == scene_match_frame; });
    ASSERT_NE(first_play, g_match.end());
    EXPECT_EQ(first_play->play_phase, kick_off_phase);
    // The match's set-up loaded the players' body block and relocated its list: the list's vertex
    // load, an offset in the file, now names the vertices where the block lies.
    ASSERT_NE(first_play->body_block, 0u);
    EXPECT_EQ(first_play->body_vertices, first_play->body_block + synthetic_image::demo::body_vertices);
    // So were the other models' files the scene draws, each list's vertex load an offset in its
    // file: the heads' graphics files (head 0's first list at the file's start), the cloth
    // objects' file (its rest mesh) and every stadium piece's file, whose box mesh the static
    // geometry registered as a draw record.
    ASSERT_NE(first_play->head_list, 0u);
    EXPECT_EQ(first_play->head_vertices, first_play->head_list + synthetic_image::demo::mesh_vertices_after);
    ASSERT_NE(first_play->cloth_block, 0u);
    EXPECT_EQ(first_play->cloth_vertices, first_play->cloth_block + synthetic_image::cloth_rest_list +
                                              synthetic_image::demo::mesh_vertices_after);
    EXPECT_EQ(first_play->stadium_boxes, std::size(synthetic_image::prematch::friendly_stadium_files));
    int open_play_frames = 0;
    float farthest = 0;
    for (auto m = first_play; m != g_match.end(); ++m) {
        SCOPED_TRACE("frame " + std::to_string(m->frame));
        ASSERT_EQ(m->team_ids[0], synthetic_image::title::chosen_team);
        ASSERT_EQ(m->team_ids[1], synthetic_image::title::chosen_team);
        ASSERT_EQ(m->active_figures, 2 * us::pitch_slots);
        ASSERT_EQ(m->period, 0);
        open_play_frames += m->play_phase == open_play_phase ? 1 : 0;
        farthest = std::max(farthest, std::hypot(m->ball_x, m->ball_z));
    }
    EXPECT_GT(open_play_frames, 0);
    EXPECT_GT(farthest, 10.0f) << "the ball leaves the centre spot";
    // Play stops only for the game's restarts and goals, and goes on after each, to the end of the
    // first half, the friendly's length setting (1) on the clock.
    ASSERT_EQ(g_match.back().play_phase, half_time_phase) << "the first half never ends";
    EXPECT_EQ(g_match.back().clock, synthetic_image::demo::half_lengths[1]);
    for (auto m = first_play; m + 1 != g_match.end(); ++m) {
        SCOPED_TRACE("frame " + std::to_string(m->frame));
        ASSERT_TRUE(m->play_phase <= last_restart_phase || m->play_phase == goal_phase) << int{m->play_phase};
        ASSERT_TRUE(m->scene == scene_match_frame || m->scene == scene_match_start) << int{m->scene};
    }
    EXPECT_GT(open_play_frames, 3000);
    expect_each_restart_by_its_rules();
    expect_each_kick_from_its_row();
    expect_each_outfield_figure_running_by_the_tables();
    expect_each_model_turned_to_its_figures_facing();
    std::printf("match frames: %u, the shared animation script changed in %u\n", g_shared_script.frames,
                g_shared_script.changed);
    ASSERT_GT(g_shared_script.frames, 0u);
    EXPECT_EQ(g_shared_script.changed, 0u) << "a figure's animation wrote into the shared animation script";
    // The match starts the crowd's ambience (sound 262) on the crowd's channel, and the image's
    // crowd script loops for ever: to the last frame of open play the crowd's sound holds the
    // channel and its voice sounds. Each pass of the loop cuts its note as it ends, and the voice
    // stops on the next sound step; at an effect's tempo the script moves every second step, so
    // the voice can be silent for a step or two before the next pass starts it again. Where that
    // gap falls among the frames depends on how many sound steps a frame takes, so the voice is
    // looked for over the last ten frames of open play, far longer than the gap.
    const auto last_play = std::find_if(g_match.rbegin(), g_match.rend(), [](const MatchSeen& m) {
        return m.scene == scene_match_frame && m.play_phase == open_play_phase;
    });
    ASSERT_NE(last_play, g_match.rend());
    ASSERT_GE(std::distance(last_play, g_match.rend()), 10);
    bool voiced = false;
    for (auto m = last_play; m != last_play + 10; ++m) {
        EXPECT_EQ(m->crowd_sound, synthetic_image::crowd_id) << "frame " << m->frame;
        voiced = voiced || m->crowd_voice;
    }
    EXPECT_TRUE(voiced) << "the crowd's voice is silent through the last ten frames of open play";
}

// The goalkeepers' guards against the first half's shots (action 38, which the keeper commands 4
// and 5 start): on its first frame each paces its run-up over the reaction delay the image's
// tables give for the keeper's level and the ball (the plain and the spinning ball's delays, their
// least delay, the paired bytes and the step spread), within what the aim step and the run allow;
// and at least one guard's take-off was timed by that delay alone.
// The first half is steered on every team at its lowest settings: on the team's own words
// the first half brings no shot a keeper guards against (no action 38).
TEST_F(WholeGame, TheKeepersGuardsOfTheFirstHalfTakeOffAfterTheDelaysOfTheirLevels) {
    GameRun run;
    support::RomBuilder rom = image();
    synthetic_image::release_a_map().apply(rom, "every team at its lowest settings",
                                           synthetic_image::plan_and_tactics::every_team_at_its_lowest_settings);
    play_first_half(run, [&rom, this](GameRun& r) { start(r, rom.build()); });
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    ASSERT_FALSE(g_match.empty());
    ASSERT_EQ(g_match.back().play_phase, half_time_phase) << "the first half never ends";
    keeper_guard_watch::expect_each_guard_paced_by_its_levels_delay(g_guards.guards);
}

// The friendly's image with a tackle that fouls: the lunge (action 13) of a figure whose player
// holds the tackle button runs to its contact (the image's lunge timing: the contact 6 frames in,
// the end 6 frames later) and lists the lunge's contact record, which the run makes a side tackle
// (contact kind 10, challenging the ball's possessor within 20), a foul whatever the angle, in
// place of the image's poke, a foul only from behind the holder. Its referee lets a few fouls
// pass: the side tackle's foul is of severity 2, and the fouler is cautioned once his fouls reach
// 7 points at the friendly's strictness (1), with his fourth, so that the runs follow the free
// kicks of fouls let go before the one the referee books.
constexpr uint16_t lenient_caution_points[] = {8, 7, 6, 5}, lenient_sending_off_points[] = {13, 12, 11, 10};
constexpr uint8_t side_tackle_contact[] = {0, 0, 20, 0, 0, 10, 0x40};
// With `Thresholds::strict` the referee books every foul: at the friendly's strictness a side
// tackle's foul points (2) reach the caution threshold at once, a severe foul (3) stays below the
// sending-off threshold (4) of a player just cautioned, and the fouler's second caution sends him
// off.
constexpr uint16_t strict_caution_points[] = {3, 2, 2, 2}, strict_sending_off_points[] = {5, 4, 4, 3};
enum class Thresholds { lenient, strict };
support::RomBuilder image_with_the_tackle(Thresholds thresholds = Thresholds::lenient) {
    support::RomBuilder rom = synthetic_image::release_a();
    synthetic_image::release_a_map().apply(rom, "image_with_the_tackle", [thresholds](support::RomBuilder& r) {
        if (thresholds == Thresholds::lenient) {
            synthetic_image::prematch::put_card_thresholds(r, lenient_caution_points, lenient_sending_off_points);
        } else {
            synthetic_image::prematch::put_card_thresholds(r, strict_caution_points, strict_sending_off_points);
        }
        r.put(synthetic_image::data_rom(synthetic_image::match_tables::lunge_contact_record),
              {std::begin(side_tackle_contact), std::end(side_tackle_contact)});
    });
    return rom;
}

// Controller 0 plays side 0 to a foul of its own, in the half side 0 attacks: side 0 calls and
// wins the toss (as the goal's runs do) and kicks off; each frame of play controller 0's figure,
// with the ball, runs for the other side's goal until side 0's line on the ball (team word +0xE8A)
// reaches 200, and there plays the ball to the other side's nearest figure; without the ball he
// runs at it; and while the other side has the ball within 20 of him in that half (side 0's line
// past 0), or he is in his lunge, he holds A, the tackle (a press let go at once would be a
// guarded tackle, which trips and is no foul), and the lunge's side tackle fouls.
// He gives the ball away rather than wait to be fouled: a figure who stands with the ball is
// challenged again and again from the front (action 8) and keeps it, as a front challenge is no
// foul, and a challenge from behind fouls only once one challenger has come as many times as the
// referee's strictness lets pass (the image's challenge counts, three and more).
// After a goal it presses START once the match waits past its count, as the goal's runs do; while
// play stands for a restart it leaves the stick and the buttons alone. Set before each frame from
// the game's own state, given to the controllers by `whole_game_goal_run::steer_input`.
constexpr uint16_t lunge_action = 13;
constexpr float tackle_reach = 20.0f;
constexpr int16_t holding_line = 200;
constexpr int pass_every = 8;
// The other side's active figure nearest `g`.
us::match_figure nearest_of_the_other_side(uint8_t* rdram, const us::match_figure& g) {
    uint32_t nearest = 0;
    float best = std::numeric_limits<float>::infinity();
    for (uint32_t k = 0; k < us::match_figure_count; k++) {
        const us::match_figure o(rdram, us::ram::match_figures.address_of(k), "test");
        const float d = std::hypot(o.pos_x() - g.pos_x(), o.pos_z() - g.pos_z());
        if (o.active() != 0 && o.team() == us::ram::team_records.address_of(1) && d < best) {
            best = d;
            nearest = o.addr();
        }
    }
    return us::match_figure(rdram, nearest, "test");
}
// Set while the tackle is pressed with C-up held too (the image's challenge button): a lunge whose
// first frames have it held turns into a challenge of the holder (action 14).
bool g_challenge_with_the_tackle = false;
constexpr uint16_t c_up_button = 0x0008;
// The holder the challenge goes in on: one who keeps the ball at his feet (shielding it,
// dribbling it or turning with it: the image's actions 5, 6, 8 and 17) with his back to the
// challenger (outside the half-turn in front of him, where the grading of a challenge from behind
// finds no foul). A holder settling a ball he has just met, or kicking it, is about to let it go,
// and a holder who sees the challenger coming plays the ball away: a challenge that meets either
// fouls with the ball rolling from his kick, off the spot, and its free kick is given without the
// placement.
constexpr uint16_t holder_keeps_the_ball[] = {5, 6, 8, 17};
bool challenge_from_behind_on_a_holder(uint8_t* rdram, const us::match_ball& ball, const us::match_figure& g) {
    if (ball.holder() == 0) {
        return false;
    }
    const us::match_figure h(rdram, ball.holder(), "test");
    const float towards_g = std::atan2(g.pos_x() - h.pos_x(), g.pos_z() - h.pos_z());
    const float off = std::remainder(towards_g - h.facing(), 2.0f * static_cast<float>(M_PI));
    return std::fabs(off) >= static_cast<float>(M_PI / 2) &&
           std::find(std::begin(holder_keeps_the_ball), std::end(holder_keeps_the_ball), h.action_id()) !=
               std::end(holder_keeps_the_ball);
}
void steer_to_the_tackle(uint8_t* rdram) {
    whole_game_goal_run::clear_steering();
    if (recomp::load_u8(rdram, us::ram::match_in_progress.addr) == 0 || whole_game_goal_run::call_the_toss(rdram)) {
        return;
    }
    const us::game_state gs(rdram, us::game_state_addr, "test");
    const uint8_t phase = us::kernel::ram::match_scene_mode(rdram);
    const us::control_record c(rdram, us::ram::control_records.address_of(0), "test");
    if (whole_game_goal_run::goes_on_with_start(rdram, whole_game_goal_run::read_goal(rdram, g_run->frame))) {
        whole_game_goal_run::g_buttons = synthetic_friendly_run::start_button;
    }
    if (gs.scene_index(3) != scene_match_frame || (phase != open_play_phase && phase != kick_off_phase) ||
        c.figure() == 0) {
        return;
    }
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::match_figure g(rdram, c.figure(), "test");
    if (ball.possessor() == g.addr()) {
        // With the ball he runs for the other side's goal, into the half where his foul gives
        // the other side a free kick.
        if (us::team_record(rdram, us::ram::team_records.address_of(0), "test").ball_forward_z() >= holding_line) {
            // At the line he turns to the other side's nearest figure and plays the ball to him
            // (a press of A, every eighth frame until the ball has gone).
            const us::match_figure o = nearest_of_the_other_side(rdram, g);
            whole_game_set_piece_run::stick_towards(g, o.pos_x(), o.pos_z());
            if (g_run->frame % pass_every == 0) {
                whole_game_goal_run::g_buttons = synthetic_friendly_run::a_button;
            }
            return;
        }
        const steer_to_goal::Reading r =
            steer_to_goal::reading(rdram, static_cast<uint32_t>(g_run->frame), steer_to_goal::Aim::middle);
        whole_game_goal_run::g_stick_x = r.stick_x;
        whole_game_goal_run::g_stick_y = r.stick_y;
        return;
    }
    whole_game_set_piece_run::stick_towards(g, ball.pos_x(), ball.pos_z());
    const bool other_side_has_it = ball.possessor() != 0 && us::match_figure(rdram, ball.possessor(), "test").team() ==
                                                                us::ram::team_records.address_of(1);
    const bool in_reach = std::hypot(ball.pos_x() - g.pos_x(), ball.pos_z() - g.pos_z()) < tackle_reach;
    const bool in_their_half = us::team_record(rdram, us::ram::team_records.address_of(0), "test").ball_forward_z() > 0;
    const bool goes_in = !g_challenge_with_the_tackle || challenge_from_behind_on_a_holder(rdram, ball, g);
    if ((other_side_has_it && in_reach && in_their_half && goes_in) || g.action_id() == lunge_action) {
        whole_game_goal_run::g_buttons =
            synthetic_friendly_run::a_button | (g_challenge_with_the_tackle ? c_up_button : 0);
    }
}

// The pre-match scene's set-up builds every player's figure on the players' skeleton: an image
// without the skeleton's node offsets ends the run there with the game's own message, and the
// host goes on. Which of the skeleton's readers meets the gap first, the figure's set-up or the
// engine's pass over the model instances, depends on the frame the loader's transfers end in.
TEST_F(WholeGame, AnImageWithoutThePlayerFigureSkeletonEndsThePreMatchSceneInTheGamesFatalMessage) {
    GameRun run;
    clear_prematch_records();
    g_match.clear();
    run.stop_when = match_watch;
    support::RomBuilder rom = image();
    synthetic_image::release_a_map().apply(rom, "without the player figure skeleton", [](support::RomBuilder& r) {
        for (uint32_t j = 0; j < synthetic_image::demo::skeleton_nodes; j++) {
            r.put_u32(in_main(us::scene3d::ram::node_offsets + 4 * j), 0);
        }
    });
    start(run, rom.build());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    const std::string
        set_up = "setup_model_instance (0x80030430): game address 0x00000000 + 0xC lies outside emulated memory\n",
        engine_pass =
            "update_model_instances (0x80031814): game address 0x00000000 + 0x38 lies outside emulated memory\n";
    EXPECT_TRUE(run.fatal == set_up || run.fatal == engine_pass) << run.fatal;
    EXPECT_EQ(run.current_scene, scene_match_world);
    ASSERT_FALSE(g_match.empty());
    EXPECT_EQ(g_match.back().scene, scene_prematch);
}
// Steered to it, the friendly's first foul gives a free kick (phase 5): the restart set-up names a taker of the
// team that takes it and, in the match scene with no foul mark of its own (foul flag 0x10), gives
// him the free kick's action record; he walks to the restart spot, where the ball placement hands
// him the ball. Each frame of the stoppage the play phase, the restart kind, the taker, his record
// and position, the ball and its possessor are read.
struct FreeKickSeen {
    int frame;
    uint8_t play_phase, restart_kind;
    uint32_t taker, record, possessor;
    uint16_t taker_action;
    float taker_z, taker_x, ball_z, ball_x;
    int16_t spot_z, spot_x;
    int16_t taker_team_possession;
    float ball_speed;
    uint16_t foul_flags = 0; // the ball's foul flags
    uint32_t match_flags_a = 0;
    bool paused = false;            // the match is paused (an automatic replay runs on the pause screen)
    uint16_t restart_countdown = 0; // frames left until the restart is forced (0: run out)
    uint32_t offender = 0;          // the foul record's offender (the last foul's)
};
std::vector<FreeKickSeen> g_free_kick;
// A direct free kick: phase 5, or 6 where the fouling side's line on the ball stands past its
// free-kick line (the restart kind the same).
constexpr uint8_t free_kick_phase = 5, second_free_kick_phase = 6;
constexpr uint16_t ball_placement_action = 28;
// The free-kick record's after-value (3, no case of its own) gives its taker action 5, whose set-up
// stands a figure that does not hold the ball (action 3): the free kick's placement gives him none.
constexpr uint16_t after_placement_action = 3;
// When the restart countdown runs out, the player in possession is given action 3.
constexpr uint16_t countdown_end_action = 3;
constexpr int free_kick_frames = 700; // frames the run watches the stoppage for
// Frames from the end of a free kick's placement to its taker's set-piece action (the record's
// wait for his arrival, at the spot already), and to the computer's kick: its countdown of 45
// frames once the restart's view is ready, its turn and its run-up (a held kick waited some 900).
constexpr int record_step_frames = 10, computer_free_kick_frames = 300;
FreeKickSeen read_free_kick(uint8_t* rdram) {
    const us::restart_state rs(rdram, us::ram::restart_state_addr, "test");
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    FreeKickSeen s{g_run->frame,
                   us::kernel::ram::match_scene_mode(rdram),
                   us::ram::restart_phase(rdram),
                   rs.taker(),
                   0,
                   ball.possessor(),
                   0,
                   0,
                   0,
                   ball.pos_z(),
                   ball.pos_x(),
                   ball.restart_z(),
                   ball.restart_x(),
                   0,
                   ball.speed()};
    s.foul_flags = ball.foul_flags();
    s.match_flags_a = rs.match_flags_a();
    s.paused = us::scene3d::ram::pause_flag(rdram) != 0;
    s.restart_countdown = ball.restart_countdown();
    s.offender = rs.offender();
    if (s.taker != 0) {
        const us::match_figure f(rdram, s.taker, "test");
        s.record = f.action_record();
        s.taker_action = f.action_id();
        s.taker_z = f.pos_z();
        s.taker_x = f.pos_x();
        s.taker_team_possession = us::team_record(rdram, f.team(), "test").possession();
    }
    return s;
}
// Through the match as the kick-off's test watches it, past the restarts before it, until the
// free kick has begun.
enum class FreeKickWait { waiting, begun };
FreeKickWait wait_for_the_free_kick(uint8_t* rdram) {
    if (!g_free_kick.empty()) {
        whole_game_goal_run::clear_steering();
        return FreeKickWait::begun;
    }
    steer_to_the_tackle(rdram);
    prematch_watch(rdram);
    if (g_prematch.steps.empty() || g_prematch.levels[3] < scene_match_start) {
        return FreeKickWait::waiting;
    }
    g_match.push_back(read_match(rdram, g_run->frame));
    return g_match.back().scene == scene_match_frame && g_match.back().play_phase == free_kick_phase
               ? FreeKickWait::begun
               : FreeKickWait::waiting;
}
bool free_kick_watch(uint8_t* rdram) {
    const FreeKickWait w = wait_for_the_free_kick(rdram);
    if (w != FreeKickWait::begun) {
        return false;
    }
    g_free_kick.push_back(read_free_kick(rdram));
    return g_free_kick.size() >= free_kick_frames;
}
TEST_F(WholeGame, TheFriendlysFirstFreeKickTakerWalksToTheSpotPutsTheBallDownAndStrikesItSoonAfter) {
    GameRun run;
    clear_prematch_records();
    g_match.clear();
    g_free_kick.clear();
    run.stop_when = free_kick_watch;
    run.extra_input = whole_game_goal_run::steer_input;
    whole_game_goal_run::end_of_run();
    // Steered on every team at its lowest settings: on the team's own words the first foul
    // falls near the spot its taker stands at (14.66 from it) and the ball still rolls in the
    // placement.
    support::RomBuilder rom = image_with_the_tackle();
    synthetic_image::release_a_map().apply(rom, "every team at its lowest settings",
                                           synthetic_image::plan_and_tactics::every_team_at_its_lowest_settings);
    start(run, rom.build());
    whole_game_goal_run::end_of_run();
    SCOPED_TRACE("match:" + match_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    ASSERT_EQ(g_free_kick.size(), static_cast<size_t>(free_kick_frames));
    const FreeKickSeen& first = g_free_kick.front();
    EXPECT_EQ(first.play_phase, free_kick_phase);
    EXPECT_EQ(first.restart_kind, free_kick_phase);
    ASSERT_NE(first.taker, 0u);
    EXPECT_EQ(first.record, synthetic_image::match_tables::free_kick_record);
    EXPECT_EQ(first.taker_team_possession, 1) << "the taker is of the team that takes the free kick";
    // The walk: the taker comes nearer the restart spot frame after frame until the placement
    // starts, and the placement starts within 2 of the spot.
    const auto placing = std::find_if(g_free_kick.begin(), g_free_kick.end(),
                                      [](const FreeKickSeen& f) { return f.taker_action == ball_placement_action; });
    ASSERT_NE(placing, g_free_kick.end()) << "the taker never reaches the spot";
    const auto to_spot = [](const FreeKickSeen& f) { return std::hypot(f.taker_z - f.spot_z, f.taker_x - f.spot_x); };
    for (auto f = g_free_kick.begin(); f + 1 < placing; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f->frame));
        ASSERT_EQ(f->taker, first.taker);
        ASSERT_LE(to_spot(f[1]), to_spot(*f));
    }
    EXPECT_LT(to_spot(*placing), 2.0f);
    EXPECT_GT(to_spot(first), 20.0f) << "the taker starts away from the spot";
    // The placement leaves the ball lying, with no possessor; once it has played, he stands by it and
    // his record gives him the set-piece taker's action, whose first frame puts the ball on the
    // spot: from then on the ball lies there, finite and still, until the kick.
    const auto placed = std::find_if(placing, g_free_kick.end(),
                                     [](const FreeKickSeen& f) { return f.taker_action != ball_placement_action; });
    ASSERT_NE(placed, g_free_kick.end()) << "the placement never ends";
    const auto kicked = std::find_if(placed, g_free_kick.end(), [](const FreeKickSeen& f) {
        return f.ball_speed > 0.01f || f.play_phase == open_play_phase;
    });
    const auto taking = std::find_if(placed, kicked, [](const FreeKickSeen& f) {
        return f.taker_action == synthetic_image::match_tables::set_piece_taker_action;
    });
    for (auto f = placing; f != kicked; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f->frame));
        ASSERT_TRUE(std::isfinite(f->ball_z) && std::isfinite(f->ball_x));
        ASSERT_EQ(f->play_phase, free_kick_phase);
        ASSERT_LT(f->ball_speed, 0.01f);
        if (f < taking) {
            ASSERT_EQ(f->possessor, 0u) << "the ball has a possessor before the set-piece action";
        } else {
            ASSERT_LT(std::hypot(f->ball_z - f->spot_z, f->ball_x - f->spot_x), 2.0f);
        }
    }
    // A taker who reaches the spot before the restart countdown (60 frames from the stoppage's
    // reset) has run out is still placing the ball when it runs out: the countdown's end takes the
    // ball from him (action 3) and puts it on the spot. Against a defence that marks and closes
    // down, the steered foul happens near enough to the taker for that; a taker who reaches the
    // spot later goes from the placement to the action it names after it, by the ball.
    if (placing->restart_countdown != 0) {
        EXPECT_EQ(placed->restart_countdown, 0) << "the placement ends before the countdown runs out";
        EXPECT_NE(placed[-1].restart_countdown, 0);
        EXPECT_EQ(placed->taker_action, countdown_end_action) << "the countdown's end in the placement";
        EXPECT_EQ(placed->possessor, 0u) << "the countdown's end leaves the ball with no possessor";
    } else {
        EXPECT_EQ(placed->taker_action, after_placement_action) << "the action the placement names after it";
        EXPECT_EQ(placed->possessor, 0u) << "the placement leaves the ball with no possessor";
    }
    // Either way his record goes on, at once, to the set-piece taker's action, and the computer's
    // taker (the steered foul is side 0's) strikes the kick within a few hundred frames of the
    // placement, with the match's clock running all the while.
    ASSERT_NE(taking, kicked) << "the record never gives the taker the set-piece taker's action";
    EXPECT_LT(taking - placed, record_step_frames) << "the record's next step waits";
    ASSERT_NE(kicked, g_free_kick.end()) << "the computer's free kick is not struck";
    EXPECT_LT(kicked - placed, computer_free_kick_frames) << "the computer's free kick is held";
}
// Once the ball lies at the spot, the taker's free-kick record gives him the set-piece taker's
// action, where the human taker's press takes the kick. The first controller (the taker's side)
// presses A, three frame sequences out of every 40, while he runs that action and the match is not
// held (no replay, no pause: match flags A bits 0xD clear), as a player would once the taker
// stands ready, and so for his side's thrower of a throw-in; a press during the automatic replay
// would stop it and open its menu. The run follows play after the kick
// to the next free kicks, until one whose foul the referee holds for a word (or books) has been
// taken and play has gone on for a while. In open play after each kick controller 0 is steered to
// the tackle again, as before the first, until a foul is held for the referee: against a side that
// marks and closes down, the ball a defender wins and plays out would otherwise stop play for goal
// kicks, and the fouls the referee lets go come before the one he holds.
// Set while the free kick's taker waits for his side's press.
std::atomic<bool> g_taker_waits_for_the_press{false};
void press_a_for_the_taker(int controller, uint16_t& buttons, float& x, float& y) {
    whole_game_goal_run::steer_input(controller, buttons, x, y);
    if (controller == 0 && g_taker_waits_for_the_press && g_run->frame % 40 < 3) {
        buttons = synthetic_friendly_run::a_button;
    }
}
// Bits of the ball's foul flags: a caution, a sending-off, a foul without a card the referee
// speaks to the fouler about.
constexpr uint16_t caution_given = 0x2, sending_off_given = 0x4, foul_for_a_word = 0x100;
constexpr uint16_t held_for_the_referee = caution_given | sending_off_given | foul_for_a_word;
// A sending-off starts the match again with the taker named anew; the run of the first free kick
// steers for a foul held for a word or a caution, whose taker stays the one named at the foul.
constexpr uint16_t held_for_a_word_or_a_caution = caution_given | foul_for_a_word;
// Bits of match flags A: the automatic replay a card or a word asks for (it holds back the taker's
// press), and the referee's decision in his gesture (mark 28).
constexpr uint32_t automatic_replay = 0x8, referee_decision = 0x80;
// Match flags A bits that hold the set-piece taker where he stands (the replay's among them).
constexpr uint32_t match_held = 0xD;
// The thrower's action: side 0's throw-ins wait for his side's press too.
constexpr uint16_t thrower_action = 15;
constexpr int free_kick_wait_limit = 2000; // frames of one stoppage the run waits for its kick
constexpr int frames_after_the_kick = 500;
// The free kick begins past frame 2500 of the run, after the restarts and the goal before it;
// each free kick after it stands for some 300 frames, one held for the referee some 1,000.
constexpr int free_kick_run_frame_limit = 16000;
// Frames of the current stretch of open play and of the current stoppage, since the first free
// kick began; whether a free kick held for the referee has been seen.
int g_open_frames = 0, g_stopped_frames = 0;
bool g_held_free_kick_seen = false;
// The foul flags of the held free kick the run steers for (any the referee holds, or only some).
uint16_t g_held_for = held_for_the_referee;

bool free_kick_taken_watch(uint8_t* rdram) {
    const FreeKickWait w = wait_for_the_free_kick(rdram);
    if (w != FreeKickWait::begun) {
        return false;
    }
    const FreeKickSeen s = read_free_kick(rdram);
    g_free_kick.push_back(s);
    g_taker_waits_for_the_press = s.taker != 0 &&
                                  (s.taker_action == synthetic_image::match_tables::set_piece_taker_action ||
                                   s.taker_action == thrower_action) &&
                                  !s.paused && (s.match_flags_a & match_held) == 0;
    const bool open = s.play_phase == open_play_phase;
    g_open_frames = open ? g_open_frames + 1 : 0;
    g_stopped_frames = open ? 0 : g_stopped_frames + 1;
    g_held_free_kick_seen = g_held_free_kick_seen || (!open && (s.foul_flags & g_held_for) != 0);
    if (open && !g_held_free_kick_seen) {
        steer_to_the_tackle(rdram);
    }
    return g_stopped_frames >= free_kick_wait_limit ||
           (g_held_free_kick_seen && g_open_frames >= frames_after_the_kick);
}
// The stretch of a stoppage from `from`: its first open-play frame (the kick), or `end`.
using FreeKickFrames = std::vector<FreeKickSeen>::const_iterator;
FreeKickFrames play_resumes(FreeKickFrames from, FreeKickFrames end) {
    return std::find_if(from, end, [](const FreeKickSeen& f) { return f.play_phase == open_play_phase; });
}
// The checks of a free kick's stoppage from `begun` to its kick: the taker's record gives him the
// set-piece taker's action as soon as his placement has left the ball lying at the spot, and he
// kicks on the press, the ball lying at the spot until then and leaving it with speed as open play
// resumes. Gives the kick's frame.
FreeKickFrames expect_kick_on_the_press(FreeKickFrames begun, FreeKickFrames end) {
    const FreeKickSeen& first = *begun;
    EXPECT_NE(first.taker, 0u);
    const auto taking = std::find_if(begun, end, [&first](const FreeKickSeen& f) {
        return f.taker == first.taker && f.taker_action == synthetic_image::match_tables::set_piece_taker_action;
    });
    EXPECT_NE(taking, end) << "the taker is never sent on to take the kick";
    if (taking == end) {
        return end;
    }
    const auto placed = std::find_if(std::make_reverse_iterator(taking), std::make_reverse_iterator(begun),
                                     [](const FreeKickSeen& f) { return f.taker_action == ball_placement_action; });
    EXPECT_NE(placed, std::make_reverse_iterator(begun)) << "the taker never places the ball";
    EXPECT_LT(taking - placed.base(), record_step_frames) << "the record's next step waits after the placement";
    const auto resumed = play_resumes(taking, end);
    EXPECT_NE(resumed, end) << "the free kick is never taken";
    if (resumed == end) {
        return end;
    }
    for (auto f = begun; f != resumed; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f->frame));
        EXPECT_NE(f->play_phase, open_play_phase);
    }
    EXPECT_EQ(resumed->restart_kind, 0);
    // The spot the ball is kicked from: the stoppage's own, or that spot moved once 20 across
    // (towards the touch line's limit at most) when the fouled figure crowds it as the ball goes
    // down for a free kick of phase 5.
    const FreeKickSeen& before = resumed[-1];
    EXPECT_EQ(before.spot_z, first.spot_z) << "the spot moves only across";
    EXPECT_LE(std::abs(before.spot_x - first.spot_x), 20) << "the spot moves at most once, 20 across";
    if (before.spot_x != first.spot_x) {
        EXPECT_EQ(first.play_phase, free_kick_phase) << "only a crowded free kick of phase 5 moves its spot";
    }
    const auto from_spot = [&before](const FreeKickSeen& f) {
        return std::hypot(f.ball_z - before.spot_z, f.ball_x - before.spot_x);
    };
    EXPECT_LT(from_spot(before), 2.0f) << "the ball lies at the spot until the kick";
    const auto stopped =
        std::find_if(resumed, end, [](const FreeKickSeen& f) { return f.play_phase != open_play_phase; });
    const auto moving = std::find_if(resumed, stopped, [](const FreeKickSeen& f) { return f.ball_speed > 1.0f; });
    EXPECT_NE(moving, stopped) << "the ball is never kicked";
    EXPECT_LT(moving - resumed, 30) << "the ball is kicked as play resumes";
    float farthest = 0;
    for (auto f = resumed; f != stopped; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f->frame));
        EXPECT_TRUE(std::isfinite(f->ball_z) && std::isfinite(f->ball_x));
        farthest = std::max(farthest, from_spot(*f));
    }
    EXPECT_GT(farthest, 10.0f) << "the ball leaves the spot";
    return resumed;
}
// The friendly's own image, without the tackle's foul: controller 0, steered to the tackle as above
// with C-up held too (and going in only on a holder who keeps the ball with his back to him), turns
// his lunge into a challenge (action 14), whose contact the challenge
// kind's record offers with its challenge flag, and the referee judges the challenge of the holder
// from behind a foul: a foul given to the other side (the offender one of side 0's, the fouled one
// of side 1's), its free kick set up for the fouled side, whose taker the computer sends on and who
// takes it: open play goes on from the restart spot with the ball kicked away. The computer's own
// challenges may foul first, and play may stop for other restarts: the run follows the match past
// those (side 0's player takes his side's restarts on the press, and is steered to the tackle again
// in each stretch of open play) to the first stoppage for a foul whose offender the foul record
// names of side 0.
constexpr int challenge_free_kick_frame_limit = 20000, frames_after_the_restart = 60;
constexpr uint16_t a_foul_given = 0x1; // the ball's foul flags: a foul given
bool of_side_0(uint32_t figure) {
    return figure != 0 && figure < us::ram::match_figures.address_of(us::match_figure_count / 2);
}
// The first frame of the first stoppage whose foul is side 0's, or `end`.
FreeKickFrames side_0_foul_stoppage(FreeKickFrames from, FreeKickFrames end) {
    for (auto f = from; f != end; ++f) {
        const bool begins = f->play_phase != open_play_phase && (f == from || f[-1].play_phase == open_play_phase);
        if (begins && (f->foul_flags & a_foul_given) != 0 && of_side_0(f->offender)) {
            return f;
        }
    }
    return end;
}
bool challenge_free_kick_watch(uint8_t* rdram) {
    const FreeKickWait w = wait_for_the_free_kick(rdram);
    if (w != FreeKickWait::begun) {
        return false;
    }
    g_free_kick.push_back(read_free_kick(rdram));
    const auto fouled = side_0_foul_stoppage(g_free_kick.cbegin(), g_free_kick.cend());
    if (fouled == g_free_kick.cend()) {
        if (g_free_kick.back().play_phase == open_play_phase) {
            steer_to_the_tackle(rdram);
        }
        return false;
    }
    const auto resumed = play_resumes(fouled, g_free_kick.cend());
    return resumed != g_free_kick.cend() && g_free_kick.cend() - resumed >= frames_after_the_restart;
}
TEST_F(WholeGame, AChallengeFromBehindIsJudgedAFoulAndItsFreeKickIsTaken) {
    GameRun run;
    clear_prematch_records();
    g_match.clear();
    g_free_kick.clear();
    run.stop_when = challenge_free_kick_watch;
    run.extra_input = whole_game_goal_run::steer_input;
    run.frame_limit = challenge_free_kick_frame_limit;
    whole_game_goal_run::end_of_run();
    g_challenge_with_the_tackle = true;
    start(run, image().build());
    g_challenge_with_the_tackle = false;
    whole_game_goal_run::end_of_run();
    SCOPED_TRACE("match:" + match_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    const FreeKickFrames fouled = side_0_foul_stoppage(g_free_kick.cbegin(), g_free_kick.cend());
    ASSERT_NE(fouled, g_free_kick.cend()) << "no challenge of side 0's was judged a foul";
    const FreeKickSeen& first = *fouled;
    EXPECT_GE(first.play_phase, free_kick_phase);
    EXPECT_EQ(first.restart_kind, first.play_phase);
    EXPECT_EQ(first.taker_team_possession, 1) << "the taker is of the team that takes the free kick";
    ASSERT_NE(first.taker, 0u);
    EXPECT_FALSE(of_side_0(first.taker)) << "the fouled side, side 1, takes the free kick";
    const FreeKickFrames resumed = play_resumes(fouled, g_free_kick.cend());
    ASSERT_NE(resumed, g_free_kick.cend()) << "the free kick is never taken";
    // The computer's taker strikes it within a few hundred frames of putting the ball down.
    const auto placing = std::find_if(std::make_reverse_iterator(resumed), std::make_reverse_iterator(fouled),
                                      [](const FreeKickSeen& f) { return f.taker_action == ball_placement_action; });
    ASSERT_NE(placing, std::make_reverse_iterator(fouled)) << "the taker never places the ball";
    EXPECT_LT(resumed - placing.base(), computer_free_kick_frames) << "the computer's free kick is held";
    // The spot the kick is taken from: the one the stoppage holds at the kick, since the taker's
    // placement moves a direct free kick's spot aside off the fouled player when he lies close to it.
    const FreeKickSeen& kicked = resumed[-1];
    constexpr float spot_moved_aside = 20.0f; // sideways, off a fouled player within 15 of it
    EXPECT_LE(std::hypot(kicked.spot_z - first.spot_z, kicked.spot_x - first.spot_x), spot_moved_aside)
        << "the spot stays where the foul put it, or moves aside off the fouled player";
    EXPECT_LT(std::hypot(kicked.ball_z - kicked.spot_z, kicked.ball_x - kicked.spot_x), 2.0f)
        << "the ball lies at the spot until the kick";
    float farthest = 0;
    for (auto f = resumed; f != g_free_kick.cend(); ++f) {
        farthest = std::max(farthest, std::hypot(f->ball_z - kicked.spot_z, f->ball_x - kicked.spot_x));
    }
    EXPECT_GT(farthest, 10.0f) << "the ball leaves the spot";
}
// The run to a free kick whose foul flags have one of `held`, steered as above: its watch, its
// input and its frame limit, with what the watch keeps cleared; and, after it, the steering and
// the held flags back at rest.
void set_up_held_free_kick_run(GameRun& run, uint16_t held, int frame_limit) {
    clear_prematch_records();
    g_match.clear();
    g_free_kick.clear();
    g_taker_waits_for_the_press = false;
    g_open_frames = 0;
    g_stopped_frames = 0;
    g_held_free_kick_seen = false;
    g_held_for = held;
    run.stop_when = free_kick_taken_watch;
    run.extra_input = press_a_for_the_taker;
    run.frame_limit = frame_limit;
    whole_game_goal_run::end_of_run();
}
void end_held_free_kick_run() {
    whole_game_goal_run::end_of_run();
    g_taker_waits_for_the_press = false;
    g_held_for = held_for_the_referee;
}
TEST_F(WholeGame, TheFriendlysFirstFreeKickIsTakenOnThePressOfTheTakersSideAndPlayGoesOn) {
    GameRun run;
    set_up_held_free_kick_run(run, held_for_a_word_or_a_caution, free_kick_run_frame_limit);
    start(run, image_with_the_tackle().build());
    end_held_free_kick_run();
    SCOPED_TRACE("match:" + match_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    ASSERT_FALSE(g_free_kick.empty());
    const FreeKickSeen& first = g_free_kick.front();
    ASSERT_EQ(first.play_phase, free_kick_phase);
    // The first free kick's foul, the steered one or the computer's, is let go with the free kick
    // alone, or held for the referee; either way its taker takes it on the press: one let go at
    // once, one held after the replay (below). Whether a first foul is booked depends on the
    // challenge (a foul on a player who has just gained the ball raises the card by two).
    const FreeKickFrames end = g_free_kick.cend();
    FreeKickFrames kicked = g_free_kick.cbegin();
    if ((first.foul_flags & held_for_the_referee) == 0) {
        kicked = expect_kick_on_the_press(g_free_kick.cbegin(), end);
        ASSERT_NE(kicked, end);
    }
    // Play goes on after the kick: open play until the next stoppage, up to the first free kick held
    // for the referee's word or card. Its foul asks for the automatic replay (match flags A bit 0x8),
    // which holds back the taker's press; the replay runs on the pause screen, the screen after it
    // waits for the referee's decision in his gesture (bit 0x80), and its return to play clears bit
    // 0x8. Then the taker, in the set-piece taker's action since his placement, takes the kick on his side's press, and
    // play goes on. Other stoppages may come between: the computer's fouls, throw-ins, goal kicks and
    // corners, a sending-off (which starts the match again; its own test follows it).
    const auto held = std::find_if(kicked, end, [](const FreeKickSeen& f) {
        return f.play_phase != open_play_phase && (f.foul_flags & held_for_a_word_or_a_caution) != 0;
    });
    ASSERT_NE(held, end) << "no later free kick is held for the referee";
    auto begun = held;
    while (begun != g_free_kick.cbegin() && begun[-1].play_phase != open_play_phase) {
        --begun;
    }
    // The free kicks before it for fouls the referee lets go with the free kick alone are each
    // taken on the press, with no replay.
    const auto is_free_kick = [](const FreeKickSeen& f) {
        return f.restart_kind == free_kick_phase || f.restart_kind == second_free_kick_phase;
    };
    for (auto from = kicked;;) {
        const auto next =
            std::find_if(from, begun, [](const FreeKickSeen& f) { return f.play_phase != open_play_phase; });
        if (next == begun) {
            break;
        }
        SCOPED_TRACE("the stoppage of frame " + std::to_string(next->frame));
        if (!is_free_kick(*next) || (next->foul_flags & a_foul_given) == 0 ||
            (next->foul_flags & held_for_the_referee) != 0) {
            from = play_resumes(next, begun);
            ASSERT_NE(from, begun) << "play never resumes after a stoppage before the held foul";
            continue;
        }
        EXPECT_EQ(next->match_flags_a & automatic_replay, 0u) << "a foul let go asks for the replay";
        from = expect_kick_on_the_press(next, begun);
        ASSERT_NE(from, begun);
    }
    ASSERT_TRUE(is_free_kick(*begun)) << "the stoppage of the held foul is a free kick";
    EXPECT_NE(begun->match_flags_a & automatic_replay, 0u) << "the word asks for no replay";
    const auto replay = std::find_if(begun, end, [](const FreeKickSeen& f) { return f.paused; });
    ASSERT_NE(replay, end) << "the replay never runs";
    const auto cleared =
        std::find_if(begun, end, [](const FreeKickSeen& f) { return (f.match_flags_a & automatic_replay) == 0; });
    ASSERT_NE(cleared, end) << "the replay's flag is never cleared: the taker waits for ever";
    EXPECT_GT(cleared - replay, 0) << "the flag is cleared only after the replay";
    EXPECT_NE(cleared->match_flags_a & referee_decision, 0u) << "the flag is cleared before the referee's decision";
    for (auto f = begun; f != cleared; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f->frame));
        ASSERT_NE(f->play_phase, open_play_phase) << "the kick is taken while the replay's flag holds";
    }
    const FreeKickFrames resumed = expect_kick_on_the_press(begun, end);
    ASSERT_NE(resumed, end);
    EXPECT_GE(end - resumed, frames_after_the_kick) << "play goes on after the kick";
}
// Steered to the tackle again after each free kick until the referee books the fouler: the foul
// points a player's fouls add up reach the referee's caution threshold (the steered image's
// thresholds, those of a referee who lets a few fouls pass) and the foul gives a caution (foul
// flag 0x2), no sending-off; its free kick asks for the automatic replay and is taken on the press
// once the replay and the referee's decision have let the taker go on.
constexpr int caution_run_frame_limit = 60000;
// The run above, started by `play`, until a stoppage whose foul flags have `card` has been taken:
// the first frame of that stoppage, or the end of the frames seen when there is none (or the run
// failed).
FreeKickFrames run_to_the_booked_free_kick(const std::function<void(GameRun&)>& play, uint16_t card) {
    GameRun run;
    set_up_held_free_kick_run(run, card, caution_run_frame_limit);
    play(run);
    end_held_free_kick_run();
    const FreeKickFrames end = g_free_kick.cend();
    if (!run.errors.empty() || !run.fatal.empty()) {
        ADD_FAILURE() << (run.errors.empty() ? run.fatal : run.errors.front());
        return end;
    }
    const auto booked = std::find_if(g_free_kick.cbegin(), end, [card](const FreeKickSeen& f) {
        return f.play_phase != open_play_phase && (f.foul_flags & card) != 0;
    });
    auto begun = booked;
    while (begun != end && begun != g_free_kick.cbegin() && begun[-1].play_phase != open_play_phase) {
        --begun;
    }
    return begun;
}
TEST_F(WholeGame, RepeatedFoulsOfOnePlayerAreCautionedAndTheFreeKickIsTaken) {
    const FreeKickFrames begun = run_to_the_booked_free_kick(
        [this](GameRun& run) { start(run, image_with_the_tackle().build()); }, caution_given);
    SCOPED_TRACE("match:" + match_text());
    const FreeKickFrames end = g_free_kick.cend();
    ASSERT_NE(begun, end) << "no foul was cautioned";
    EXPECT_EQ(begun->foul_flags & sending_off_given, 0) << "a caution that sends the player off";
    EXPECT_NE(begun->match_flags_a & automatic_replay, 0u) << "the caution asks for no replay";
    const FreeKickFrames resumed = expect_kick_on_the_press(begun, end);
    ASSERT_NE(resumed, end);
}
// With the strict thresholds every steered foul is cautioned, and the fouler's second caution
// sends him off (foul flags 0x4 with 0x40). His side, a player short, leaves the match world for
// the front end, and the match starts again at the free kick, whose taker the restart set-up names
// anew: the ball lies at the foul's spot (moved once across when crowded) until the kick, which
// is taken, and play goes on.
constexpr uint16_t second_caution = 0x40;
TEST_F(WholeGame, ASecondCautionSendsThePlayerOffAndTheFreeKickIsTaken) {
    const FreeKickFrames begun = run_to_the_booked_free_kick(
        [this](GameRun& run) { start(run, image_with_the_tackle(Thresholds::strict).build()); }, sending_off_given);
    SCOPED_TRACE("match:" + match_text());
    const FreeKickFrames end = g_free_kick.cend();
    ASSERT_NE(begun, end) << "no player was sent off";
    EXPECT_NE(begun->foul_flags & second_caution, 0) << "the sending-off is no second caution";
    EXPECT_EQ(begun->play_phase, free_kick_phase);
    EXPECT_NE(begun->match_flags_a & automatic_replay, 0u) << "the sending-off asks for no replay";
    const FreeKickFrames resumed = play_resumes(begun, end);
    ASSERT_NE(resumed, end) << "the free kick after the sending-off is never taken";
    EXPECT_EQ(resumed->restart_kind, 0);
    // The spot the match starts again at: the foul's own, or that spot moved once 20 across as
    // the ball goes down, when the fouled figure crowds it (a free kick of phase 5); from then on
    // it holds, through the sending-off's restart, to the kick.
    const FreeKickSeen& before = resumed[-1];
    const auto from_spot = [&before](const FreeKickSeen& f) {
        return std::hypot(f.ball_z - before.spot_z, f.ball_x - before.spot_x);
    };
    EXPECT_EQ(before.spot_z, begun->spot_z) << "the match starts again at another spot";
    EXPECT_LE(std::abs(before.spot_x - begun->spot_x), 20) << "the match starts again at another spot";
    const auto settled = std::find_if(begun, resumed, [&before](const FreeKickSeen& f) {
        return f.spot_z == before.spot_z && f.spot_x == before.spot_x;
    });
    for (auto f = begun; f != resumed; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f->frame));
        ASSERT_EQ(f->spot_z, begun->spot_z);
        ASSERT_EQ(f->spot_x, f < settled ? begun->spot_x : before.spot_x) << "the spot moves more than once";
    }
    EXPECT_LT(from_spot(before), 2.0f) << "the ball lies at the spot until the kick";
    EXPECT_TRUE(std::any_of(begun, resumed, [&resumed](const FreeKickSeen& f) {
        return f.taker == resumed[-1].taker &&
               f.taker_action == synthetic_image::match_tables::set_piece_taker_action;
    })) << "the kick is taken by no taker sent on";
    float farthest = 0;
    for (auto f = resumed; f != end; ++f) {
        farthest = std::max(farthest, from_spot(*f));
    }
    EXPECT_GT(farthest, 10.0f) << "the ball leaves the spot";
    EXPECT_GE(end - resumed, frames_after_the_kick) << "play goes on after the kick";
}
// A foul's free kick runs the score display's steps (its banner), whose routines the game reads
// from its step table and calls: an image without the table has the game call address 0, which
// the runtime ends with its own message (the game makes no check of its own there) as the free
// kick begins, and the host goes on. The image here names no kind for the kick-off and the
// restarts either (their banners would run the steps first), and a goal before the free kick
// (side 0's, as the free kick's runs are steered) runs none of those steps in this image.
// The ball's foul flags before the frame the run ended in; bit 0x1, a foul given.
uint16_t g_foul_flags_seen = 0;
constexpr uint16_t foul_given = 0x1;
TEST_F(WholeGame, AnImageWithoutTheScoreDisplaysStepsEndsAtTheFirstFreeKickInTheRuntimesMessage) {
    GameRun run;
    clear_prematch_records();
    g_match.clear();
    g_free_kick.clear();
    g_foul_flags_seen = 0;
    run.stop_when = [](uint8_t* rdram) {
        g_foul_flags_seen = us::match_ball(rdram, us::ram::ball_addr, "test").foul_flags();
        return free_kick_watch(rdram);
    };
    run.extra_input = whole_game_goal_run::steer_input;
    whole_game_goal_run::end_of_run();
    support::RomBuilder rom = image_with_the_tackle();
    for (uint32_t k = 0; k < synthetic_image::prematch::score_display_step_count; k++) {
        synthetic_image::put_data_u32(rom, synthetic_image::prematch::score_display_steps + 4 * k, 0);
    }
    for (const uint8_t phase : synthetic_image::prematch::phases_with_plain_score_display) {
        rom.put(synthetic_image::data_rom(us::match::ram::score_display_kind_table.addr + phase), {0});
    }
    start(run, rom.build());
    whole_game_goal_run::end_of_run();
    SCOPED_TRACE("match:" + match_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(run.fatal, "Failed to find function at 0x00000000 (called from run_score_display_step 0x8023937C)\n");
    EXPECT_EQ(run.current_scene, scene_match_world);
    ASSERT_FALSE(g_match.empty());
    EXPECT_EQ(g_match.back().scene, scene_match_frame);
    EXPECT_TRUE(std::any_of(g_match.begin(), g_match.end(),
                            [](const MatchSeen& m) { return m.play_phase == open_play_phase; }));
    EXPECT_NE(g_foul_flags_seen & foul_given, 0) << "the run ends before the foul";
    EXPECT_LT(g_free_kick.size(), static_cast<size_t>(free_kick_frames)) << "the free kick goes on";
}
// The title screen's first arrival asks for its looping sound (ambient 2306), whose script the
// sound driver's sequence player reads on the game's audio thread: an image whose entry for the
// sound names no script (game address 0) has the player read there, which ends the run with the
// game's own message from that thread while the title's menu runs, and the host goes on.
constexpr uint16_t title_menu_frames_limit = 600; // the run would stop there
TEST_F(WholeGame, AnImageWithoutTheTitleSoundsScriptEndsAtTheTitleInTheGamesFatalMessageFromTheAudioThread) {
    GameRun run;
    g_title = {};
    run.stop_when = [](uint8_t* rdram) { return title_menu_ran(rdram, title_menu_frames_limit); };
    support::RomBuilder rom = image();
    synthetic_image::release_a_map().apply(rom, "without the title sound's script", [](support::RomBuilder& r) {
        r.put_u32(
            synthetic_image::in_main(us::sound::ram::ambient_table + 4 +
                                         8 * (synthetic_image::title::title_sound - synthetic_image::title::first_ambient)),
            0);
    });
    start(run, rom.build());
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(run.fatal, "read_seq_event (0x8004FE64): game address 0x00000000 + 0x1 lies outside emulated memory\n");
    EXPECT_EQ(run.current_scene, scene_match_world);
    EXPECT_EQ(g_title.returning, 0) << "the title screen is set up for its first entry";
    EXPECT_LT(g_title.menu_frames, title_menu_frames_limit);
}
} // namespace
