// A friendly played to full time in the match world with every match routine live on the
// synthetic image, then the way back from it with the game's own routines: the match's own
// full-time path hands over to the match world's front-end scene, which loads the front end and
// starts its task world; the entry chain's dispatch goes to the result screen, which shows the
// score the play produced; the first controller's A leaves it for the front end, which saves to
// the controller pak, and the note is read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "after_match_data.hpp"
#include "match/match_world_short_half.hpp"
#include "support/fatal.hpp"
#include "support/live_match.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s31 = us_test::s31;
namespace am = us_test::after_match;

constexpr uint8_t end_of_match = 13, half_time = 11;
constexpr uint8_t second_half = 1;
constexpr uint32_t frame_limit = 4000;
// The task the front end's entry chain runs in: the first the task world's start makes.
constexpr uint32_t entry_chain_task = 0x801E9694;
// The teams the front end chose.
constexpr uint8_t team_ids[us::sides] = {12, 34};
// The front end keeps the chosen ids while the match is played, and the match's exits put them
// back.
constexpr uint32_t kept_team_ids = 0x80131007;
// The entry code of each match mode (the main segment's data), which the front end's exit
// copies for the full-time exit to leave.
constexpr uint32_t entry_codes_by_mode = 0x8009D590;
// Side 0's results the phase control counts: defeats, draws.
constexpr uint32_t side0_defeats = 0x8013601A, side0_draws = 0x8013601B;
// A level score with this draw rule ends the match at full time.
constexpr uint8_t level_ends_the_match = 2;
// The settings record's byte of the level-score rule.
constexpr uint32_t level_rule_setting = 16;
// Without a confirmation the end of a match waits this long when the score is level.
constexpr uint32_t level_end_wait = 420;

// The goals of both sides as the match's team records hold them.
struct Score {
    uint16_t goals[us::sides];
};

class PlayedFriendly : public am::AfterMatchScreens<us_test::MatchWorldShortHalf> {
protected:
    PlayedFriendly() {
        // The friendly as the front end set it up: its teams, kept by the front end's exit; its
        // rules, which the exit derives from the settings record (the match world's settings,
        // and the level-score rule the player chose on the settings screen: a level score at
        // full time ends the match); and the entry code of the friendly (the image's choice: the
        // result screen's), which the exit took from the mode's table.
        for (uint32_t side = 0; side < us::sides; side++) {
            put_u8(us::ram::team_records.address_of(side), team_ids[side]);
        }
        run(fn::save_team_ids_for_match);
        settings_record_holds_the_match_settings();
        put_u8(us::ram::settings_block + level_rule_setting, level_ends_the_match);
        run(fn::apply_stored_match_settings);
        EXPECT_EQ(us::frontend::ram::match_options_byte16(rdram), level_ends_the_match) << "the match's draw rule";
        put_u8(entry_codes_by_mode + am::friendly_mode, static_cast<uint8_t>(am::result_entry_code));
        run(fn::set_entry_code_from_mode);
        // The match world's handler of the front-end scene and the front end's task list (the
        // main segment's data), the data variant the boot found, and the menus' pad, which the
        // front end's side set-up pointed at the first controller's repeat record.
        put_u32(ram::match_world_handlers.addr + 4 * am::front_end_scene, fn::run_front_end_scene.addr.vram);
        us::ram::setup_repeat_record(rdram) = menu_pad;
        put_u32(ram::fe_task_list_head.addr, root_task);
        put_u32(us::game_state_addr + 0x10, u32(us::game_state_addr + 0x10) | data_variant);
    }

    // A frame of the match world's front-end scene with `pad` pressed on the first controller,
    // whose buttons the front end's root task turns into the menus' input. The frame sequence
    // has loaded the file lists queued before (stand-in for its file loading, which these
    // frames do not run).
    void front_end_frame(uint16_t pad) override {
        queued_file_lists_loaded();
        const us::pad_record p(rdram, us::ram::pad_records, "test");
        p.held() = pad;
        p.pressed() = pad;
        run(fn::run_match_world_scene);
        run_screen_fade();
    }

    // From the hand-over, the front end's own scene: it loads the front-end kernel, starts the
    // task world, whose entry chain loads the library overlays and the first scene group and
    // dispatches the entry code in the screen task; the result screen's go-to enters the screen.
    void front_end_scene_to_result_screen() {
        ASSERT_NO_FATAL_FAILURE(leave_match_options_with_a_change());
        screen_task = entry_chain_task;
        frames_until([this] { return step_of(screen_task) == am::result_go_to; }, 100);
        ASSERT_EQ(step_of(screen_task), am::result_go_to) << "the entry dispatch went to the result screen's go-to";
        stand_aside();
        run_to_result_screen();
        // The screen's entry fade can end before the task world's root takes the menus' input
        // (its start waits): the player's buttons count from then on.
        frames_until([this] { return step_of(root_task) == fn::front_end_reload_step.addr.vram; }, 100);
        ASSERT_EQ(step_of(root_task), fn::front_end_reload_step.addr.vram) << "the root step reads the pads";
    }

    Score score() const {
        Score s{};
        for (uint32_t side = 0; side < us::sides; side++) {
            s.goals[side] = us::team_record(rdram, us::ram::team_records.address_of(side), "test").goals();
        }
        return s;
    }

    // Runs match frames with the scripted controller until the match hands over to the front
    // end; the frame of the period's end (play phase `period_end`) is kept in `ended`.
    void play_until_front_end(uint8_t period_end, uint32_t& ended) {
        ended = 0;
        for (uint32_t k = 0; k < frame_limit && u8(scene_byte) != am::front_end_scene; k++, n_++) {
            support::LiveMatch::write_controller(rdram, n_);
            ASSERT_NO_THROW(frame()) << "frame " << n_;
            if (ended == 0 && u8(ram::match_scene_mode.addr) == period_end) {
                ended = n_;
            }
        }
        ASSERT_EQ(u8(scene_byte), am::front_end_scene) << "no hand-over to the front end";
    }

    // Both halves: the half-time screens between them (the half-time result screen writes the
    // score at half time into the score table's first column, as its rule has it; the rest is
    // the short-half fixture's stand-in), up to the full-time hand-over. `half_time_score`
    // receives the score at half time, `ended` the frame at which the second half ended.
    // The score is written for the screen: the real screen runs in the front end's scene, whose
    // library overlay loads over the 3D engine's heap, and only the match-start loader, which
    // this image cannot run (it holds no stadium or models), makes the match's heap again.
    void play_friendly(Score& half_time_score, uint32_t& ended) {
        uint32_t half_ended = 0;
        ASSERT_NO_FATAL_FAILURE(play_until_front_end(half_time, half_ended));
        ASSERT_NE(half_ended, 0u) << "the first half never ended";
        half_time_score = score();
        for (uint32_t side = 0; side < us::sides; side++) {
            put_u16(am::score_table + 2 * am::score_columns * side, half_time_score.goals[side]);
        }
        ASSERT_NO_THROW(return_from_half_time_screens());
        ASSERT_NO_FATAL_FAILURE(play_until_front_end(end_of_match, ended));
        ASSERT_NE(ended, 0u) << "the match never ended";
    }

    uint32_t n_ = 0;
};

// The second half's clock runs out: the phase control ends the match (play phase 13, the
// latched phase with it; the score is level or a side leads, and the draw rule ends a level
// friendly), in the second period with the clock at zero. Without a confirmation the end waits
// (420 frames when the score is level), fades and closes: the result of side 0 is counted (a
// draw or a defeat, nothing for a win), the friendly is no two-match tie, so the match leaves
// through the full-time exit: the teams the front end chose come back, the entry code the
// front end's exit took for the friendly is left for the front end, and the front-end scene is
// requested, the phase still the end of the match.
TEST_F(PlayedFriendly, TheSecondHalfRunsToFullTimeAndTheMatchHandsOverToTheFrontEnd) {
    support::FatalThrowScope fatal;
    Score at_half_time{};
    uint32_t ended = 0;
    const uint8_t draws = u8(side0_draws), defeats = u8(side0_defeats);
    ASSERT_NO_FATAL_FAILURE(play_friendly(at_half_time, ended));
    const Score final_score = score();

    EXPECT_EQ(u8(us::ram::match_period.addr), second_half);
    EXPECT_EQ(u8(ram::match_scene_mode.addr), end_of_match);
    EXPECT_EQ(u8(us::ram::restart_phase.addr), end_of_match) << "the play phase latched";
    EXPECT_EQ(us::match::ram::play_seconds_left(rdram), 0);
    EXPECT_EQ(us::engine::ram::fe_entry_code(rdram), am::result_entry_code);
    EXPECT_EQ(u8(am::requested_scene), am::front_end_scene);
    for (uint32_t side = 0; side < us::sides; side++) {
        EXPECT_EQ(u8(us::ram::team_records.address_of(side)), team_ids[side]) << "side " << side;
        EXPECT_EQ(u8(kept_team_ids + side), team_ids[side]) << "side " << side;
    }
    const bool level = final_score.goals[0] == final_score.goals[1];
    const bool side0_behind = final_score.goals[0] < final_score.goals[1];
    EXPECT_EQ(u8(side0_draws), draws + (level ? 1 : 0));
    EXPECT_EQ(u8(side0_defeats), defeats + (side0_behind ? 1 : 0));
    if (level) {
        EXPECT_GE(n_ - ended, level_end_wait) << "the level end waited for its confirmation";
    }
}

// From the played match's hand-over, in the match world's front-end scene: the front end's entry
// chain dispatches the entry code the match left to the result screen's go-to, and the result
// screen shows the teams and the score the play produced by its rules (the drawing side from
// team 1's side bit at the end of a match, the goals per team and per half from the match's
// score bytes and the score at half time, the winner, the length of the goal list), puts the
// final score into the second half's column of the score table and makes one emblem per display
// side; A twice on the first controller leaves it for the front end, which takes the save path
// to the save screen; on a pak without the game's note it creates the note and stores the
// changed items, and the note reads back.
TEST_F(PlayedFriendly, TheResultScreenShowsThePlayedScoreAndTheSaveToThePakReadsBack) {
    support::FatalThrowScope fatal;
    Score at_half_time{};
    uint32_t ended = 0;
    ASSERT_NO_FATAL_FAILURE(play_friendly(at_half_time, ended));
    const Score final_score = score();
    const bool team1_side_bit =
        (us::team_record(rdram, us::ram::team_records.address_of(1), "test").match_word() & 0x1) != 0;

    ASSERT_NO_FATAL_FAILURE(front_end_scene_to_result_screen());
    EXPECT_EQ(u32(ram::current_exit_table.addr), am::result_successors);
    // The drawing side at the end of a match is taken from team 1's side bit; the final score
    // went into the second half's column of the score table.
    am::expect_played_result(final_score.goals, at_half_time.goals, team1_side_bit, second_half, memory_reader());

    ASSERT_NO_FATAL_FAILURE(result_screen_to_save_screen());
    // The console of the match world has its expansion memory, and it was powered on (no mark
    // in the memory's last byte): the power-on notice, the question to create the game's note
    // on the pak, then the note created and the changed items stored.
    EXPECT_EQ(confirm_until(am::stored), (std::vector<int>{am::power_on_notice, am::no_note, am::storing}));
    ASSERT_EQ(save_state(), am::stored);
    expect_pak_holds(leave_save_screen());
}

} // namespace
