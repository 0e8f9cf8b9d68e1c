// A friendly played to full time in the match world with every match routine live on the
// synthetic image, each frame the kernel's own frame with the audio thread's frame after it, so
// that play goes on through its goals and the sounds of play go through the sound queue: after each goal the wait until play may go on, the goal's replay, the
// match-start scene, which reloads the stadium, and the conceding side's kick-off. At half time
// the match world's front-end scene shows the result screen with the score at half time; the
// first controller's A twice leaves it through the front end's exit, which asks for the match
// start again, and the match-start loader loads the stadium again for the second half. Then the
// way back from full time with the game's own routines: the match's own full-time path hands
// over to the match world's front-end scene, which loads the front end and starts its task world;
// the entry chain's dispatch goes to the result screen, which shows the score the play produced;
// the first controller's A leaves it for the front end, which saves to the controller pak, and
// the note is read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "after_match_data.hpp"
#include "synthetic_image/front_end_menus.hpp"
#include "match/match_world_short_half.hpp"
#include "match/steer_to_goal.hpp"
#include "support/fatal.hpp"
#include "support/live_match.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/title_and_team_selection.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s31 = us_test::s31;
namespace am = us_test::after_match;
namespace spd = synthetic_image::prematch;

constexpr uint8_t end_of_match = 13, half_time = 11;
constexpr uint8_t open_play = 0, kick_off = 1, goal_phase = 10;
constexpr uint8_t first_half = 0, second_half = 1;
// The frame sequences a period may take: a half of 60 clock seconds with its goals, their replays
// and restarts, and the goal kicks whose preparation stops the clock.
constexpr uint32_t frame_limit = 6000;
// The friendly's venue, whose stadium the match-start scene reloads after a goal.
constexpr uint8_t friendly_venue = 0;
// A team's match word while it is the side to kick off.
constexpr uint32_t kicks_off = 0x2;
// After a goal the side due to go on (side 0, the first controller's) may go on once the frames
// counted after the goal reach or pass its count (300 out of possession, 450 in it, in a
// friendly), which confirms the goal sequence, and the goal's replay follows. Once the count is
// past 450 or the sequence is confirmed, the first controller presses START (3 frames out of
// every 40), as a player does who waits for play to go on: a press during the goal's replay,
// which the controller's pattern (its stick a playback direction) plays over and over, ends it.
constexpr uint16_t goal_count_in_possession = 450;
constexpr uint16_t start_button = 0x1000;
constexpr uint32_t start_every = 40, start_frames = 3;
// Where the steered player shoots from: within 50 of the goal line, as far as his chip carries
// (it comes down about 50 on); from further out it drops short, where the keeper takes it.
constexpr float shooting_range = 50.0f;
// The teams the front end chose: those its team screen starts on, the game's defaults, which a
// player who confirms the screen as it comes keeps.
constexpr uint8_t team_ids[us::sides] = {61, 69};
// The front end keeps the chosen ids while the match is played, and the match's exits put them
// back.
constexpr uint32_t kept_team_ids = 0x80131007;
// Side 0's results the phase control counts: defeats, draws.
constexpr uint32_t side0_defeats = 0x8013601A, side0_draws = 0x8013601B;
// The draw rule of the match world's settings: a level score at full time goes on to the deciding
// periods (the rule the settings screen starts from; the whole-game runs change it there).
constexpr uint8_t level_plays_on = 0;

// The goals of both sides as the match's team records hold them.
struct Score {
    uint16_t goals[us::sides];
};

// A goal of the played match: the side that scored, the frame of the goal, and the frames of
// its restart: the match frame's first frame after the match-start scene (the kick-off) and the
// frame play opened again from it (0 while not seen).
struct Goal {
    uint32_t side;
    uint32_t scored_at, kicked_off_at = 0, opened_at = 0;
};

class PlayedFriendly : public am::AfterMatchScreens<us_test::MatchWorldShortHalf> {
protected:
    PlayedFriendly() {
        // The friendly as the front end set it up: its teams (the game's defaults, which the
        // start-up left in the team records), kept by the front end's exit; its
        // rules, which the exit derives from the settings record holding the match world's
        // settings (a player who left the settings screen as it was: a level score at full time
        // plays on); and the entry code of the friendly (the image's, 13), which the exit took
        // from the mode's table. The settings screen lies on the front end's way into a match,
        // which this fixture's base does not walk, and the half time's way back offers none, so
        // the rule is not changed here: the whole-game runs, which walk that way, change it on
        // the screen itself.
        run(fn::save_team_ids_for_match);
        settings_record_holds_the_match_settings();
        run(fn::apply_stored_match_settings);
        EXPECT_EQ(us::frontend::ram::match_options_byte16(rdram), level_plays_on) << "the match's draw rule";
        run(fn::set_entry_code_from_mode);
        put_match_start_stadium(synthetic_image::prematch::put_friendly_stadium, friendly_venue);
        // The halves are the image's at the length setting the match world's settings hold (the
        // first, 60 clock seconds): long enough for the steered player to score after his shots were
        // saved and a goal kick, which stops the clock for its 450 frames of preparation while
        // the other side closes down on him.
        EXPECT_EQ(us::engine::ram::match_length_setting(rdram), 0) << "the match's length setting";
    }

    Score score() const {
        Score s{};
        for (uint32_t side = 0; side < us::sides; side++) {
            s.goals[side] = us::team_record(rdram, us::ram::team_records.address_of(side), "test").goals();
        }
        return s;
    }

    // The first controller's input in frame `n`: in open play and at the kick-off it steers the
    // figure it controls to the goal and shoots (from within `shooting_range` of the goal line)
    // while side 0 leads by less than two, as a player who plays for the win (so that the first
    // half has a goal to go on through, and that an equaliser of the other side's does not leave
    // the score level at full time, which would play on); otherwise the live match's fixed
    // pattern, which keeps the figure off the lines while the other side takes its restart; and
    // START while the match waits after a goal (see `goal_count_in_possession`).
    void write_controller(uint32_t n) {
        support::LiveMatch::write_controller(rdram, n);
        const uint8_t phase = u8(ram::match_scene_mode.addr);
        const Score now = score();
        const bool steers = now.goals[0] < now.goals[1] + 2;
        if (steers && (phase == open_play || phase == kick_off)) {
            steer_to_goal::write_reading(rdram, n, shooting_range);
        }
        if (u8(ram::match_scene_mode.addr) == goal_phase &&
            (us::match::ram::goal_counter(rdram) > goal_count_in_possession ||
             us::match::ram::end_confirm_state(rdram) != 0) &&
            n % start_every < start_frames) {
            const us::pad_record p(rdram, us::ram::pad_records, "test");
            p.held() = start_button;
            p.pressed() = start_button;
        }
    }

    // Follows the goals and their restarts after frame `n`, in which the scene was `scene_before`:
    // a goal raises one side's goals by one, in the goal phase with the goal as the restart in
    // force and the other side conceding; its restart is the match frame after the match-start
    // scene in the kick-off phase, the kick-off the restart in force, the ball record zeroed onto
    // the centre spot, the kick-off bit on the conceding side alone and the score as the goal
    // left it; and the kick-off is the conceding side's: the ball's last touch when play opens
    // again is one of its figures.
    void follow_goals(uint32_t n, uint8_t scene_before, Score& before) {
        const Score now = score();
        if (now.goals[0] != before.goals[0] || now.goals[1] != before.goals[1]) {
            const uint32_t side = now.goals[0] != before.goals[0] ? 0 : 1;
            SCOPED_TRACE("goal at frame " + std::to_string(n) + " for side " + std::to_string(side));
            ASSERT_EQ(now.goals[side], before.goals[side] + 1);
            ASSERT_EQ(now.goals[side ^ 1], before.goals[side ^ 1]) << "both sides scored in one frame";
            ASSERT_TRUE(goals_.empty() || goals_.back().opened_at != 0) << "a goal before the last one's restart";
            EXPECT_EQ(u8(ram::match_scene_mode.addr), goal_phase);
            EXPECT_EQ(us::ram::restart_phase(rdram), goal_phase);
            EXPECT_EQ(us::match_ball(rdram, us::ram::ball_addr, "test").conceding_team(),
                      us::ram::team_records.address_of(side ^ 1));
            goals_.push_back(Goal{side, n});
            before = now;
            return;
        }
        if (goals_.empty()) {
            return;
        }
        Goal& g = goals_.back();
        const uint32_t conceding = us::ram::team_records.address_of(g.side ^ 1);
        const us::match_ball ball(rdram, us::ram::ball_addr, "test");
        if (g.kicked_off_at == 0 && scene_before == scene_match_start && u8(scene_byte) == scene_match_frame) {
            SCOPED_TRACE("kick-off at frame " + std::to_string(n) + " after the goal at " +
                         std::to_string(g.scored_at));
            g.kicked_off_at = n;
            EXPECT_EQ(u8(ram::match_scene_mode.addr), kick_off);
            EXPECT_EQ(us::ram::restart_phase(rdram), kick_off);
            for (uint32_t side = 0; side < us::sides; side++) {
                const uint32_t word =
                    us::team_record(rdram, us::ram::team_records.address_of(side), "test").match_word();
                EXPECT_EQ(word & kicks_off, side == (g.side ^ 1) ? kicks_off : 0u) << "side " << side;
            }
            EXPECT_EQ(ball.pos_x(), 0.0f);
            EXPECT_EQ(ball.pos_z(), 0.0f);
            EXPECT_EQ(ball.speed(), 0.0f);
        } else if (g.kicked_off_at != 0 && g.opened_at == 0 && u8(ram::match_scene_mode.addr) == open_play) {
            SCOPED_TRACE("play opened at frame " + std::to_string(n) + " after the goal at " +
                         std::to_string(g.scored_at));
            g.opened_at = n;
            ASSERT_NE(ball.last_touch(), 0u);
            EXPECT_EQ(us::match_figure(rdram, ball.last_touch(), "test").team(), conceding) << "the scorers kicked off";
        }
    }

    // Runs match frames with the controller until the match hands over to the front end; the
    // frame of the period's end (play phase `period_end`) is kept in `ended`. Every goal of the
    // period has had its restart by then.
    void play_until_front_end(uint8_t period_end, uint32_t& ended) {
        ended = 0;
        Score before = score();
        for (uint32_t k = 0; k < frame_limit && u8(scene_byte) != am::front_end_scene; k++, n_++) {
            write_controller(n_);
            const uint8_t scene_before = u8(scene_byte);
            ASSERT_NO_THROW(console_frame()) << "frame " << n_;
            ASSERT_NO_FATAL_FAILURE(follow_goals(n_, scene_before, before));
            if (ended == 0 && u8(ram::match_scene_mode.addr) == period_end) {
                ended = n_;
            }
        }
        ASSERT_EQ(u8(scene_byte), am::front_end_scene) << "no hand-over to the front end";
        for (const Goal& g : goals_) {
            ASSERT_NE(g.opened_at, 0u) << "the goal at frame " << g.scored_at << " had no restart";
        }
    }

    // The goals seen per side.
    Score goals_seen() const {
        Score s{};
        for (const Goal& g : goals_) {
            s.goals[g.side]++;
        }
        return s;
    }

    // The half-time result screen left as a player leaves it: its successor table goes on with
    // the front end's exit of kind 0, whose last step asks for the match start again in a
    // friendly at half time (match mode 0, the play phase neither 0, 9 nor 12), which the
    // kernel's scene change makes the match world's scene. The front end's overlays have loaded
    // over the 3D engine's heap, so the loader's skip flag is clear: the match start loads the
    // stadium again.
    void half_time_screens_to_match_start() {
        ASSERT_NO_FATAL_FAILURE(leave_result_screen());
        frames_until([this] { return u8(scene_byte) != am::front_end_scene; }, 200);
        ASSERT_EQ(u8(scene_byte), scene_match_start) << "the front end's exit asked for the match start";
        EXPECT_EQ(u8(ram::loader_skip_flag.addr), 0) << "the match start loads the stadium";
    }

    // Both halves: the half-time screens between them, up to the full-time hand-over. At half
    // time the match world's front-end scene loads the front end, whose entry chain goes to the
    // result screen; it shows the score at half time (the drawing side from team 0's side bit
    // before the end of a match) and writes it into the score table's first column, as its rule
    // has it; then the front end's exit takes the match on. `half_time_score` receives the score
    // at half time, `ended` the frame at which the second half ended. Side 0 has scored in the
    // first half, and the score at half time is the goals seen up to then.
    void play_friendly(Score& half_time_score, uint32_t& ended) {
        uint32_t half_ended = 0;
        ASSERT_NO_FATAL_FAILURE(play_until_front_end(half_time, half_ended));
        ASSERT_NE(half_ended, 0u) << "the first half never ended";
        half_time_score = score();
        ASSERT_GE(goals_seen().goals[0], 1u) << "side 0 never scored in the first half";
        for (uint32_t side = 0; side < us::sides; side++) {
            EXPECT_EQ(half_time_score.goals[side], goals_seen().goals[side]) << "side " << side;
        }
        const bool team0_side_bit =
            (us::team_record(rdram, us::ram::team_records.address_of(0), "test").match_word() & 0x1) != 0;
        ASSERT_NO_FATAL_FAILURE(
            front_end_scene_to_result_screen(spd::half_time_result_go_to, spd::half_time_result_successors));
        am::expect_played_result(half_time_score.goals, half_time_score.goals, team0_side_bit, first_half,
                                 memory_reader());
        ASSERT_NO_FATAL_FAILURE(half_time_screens_to_match_start());
        ASSERT_NO_FATAL_FAILURE(play_until_front_end(end_of_match, ended));
        ASSERT_NE(ended, 0u) << "the match never ended";
        for (uint32_t side = 0; side < us::sides; side++) {
            EXPECT_EQ(score().goals[side], goals_seen().goals[side]) << "side " << side;
        }
        expect_sound_queue_drained();
    }

    uint32_t n_ = 0;
    std::vector<Goal> goals_;
};

// Both halves are played through their goals, each restarted by the conceding side's kick-off,
// and the score at full time is the goals seen per side. The second half's clock runs out with a
// side ahead (under the friendly's draw rule a level score would play on): the phase control ends
// the match (play phase 13, the latched phase with it), in the second period with the clock at
// zero. The end fades and closes: the result of side 0 is counted (a defeat, nothing for a win),
// the friendly is no two-match tie, so the match leaves through the full-time exit: the teams the
// front end chose come back, the entry code the front end's exit took for the friendly is left
// for the front end, and the front-end scene is requested, the phase still the end of the match.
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
    EXPECT_EQ(us::engine::ram::fe_entry_code(rdram), spd::full_time_entry_code);
    EXPECT_EQ(u8(am::requested_scene), am::front_end_scene);
    for (uint32_t side = 0; side < us::sides; side++) {
        EXPECT_EQ(u8(us::ram::team_records.address_of(side)), team_ids[side]) << "side " << side;
        EXPECT_EQ(u8(kept_team_ids + side), team_ids[side]) << "side " << side;
    }
    EXPECT_NE(final_score.goals[0], final_score.goals[1]) << "a level score at full time plays on";
    const bool side0_behind = final_score.goals[0] < final_score.goals[1];
    EXPECT_EQ(u8(side0_draws), draws);
    EXPECT_EQ(u8(side0_defeats), defeats + (side0_behind ? 1 : 0));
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

    ASSERT_NO_FATAL_FAILURE(
        front_end_scene_to_result_screen(spd::full_time_result_go_to, spd::full_time_result_successors));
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
