// The friendly chosen in the front end, played through, in one run of the whole game on the
// synthetic image of release A started the way the program starts it: after the first half the
// match's own half-time exit hands over to the front end, whose half-time result screen shows the
// score and leaves through the front end's exit back into the match; the other side kicks off the
// second half, which runs to full time. The full-time exit hands over to the front end again: the
// result screen shows the played score, the front end's restart saves to the controller pak, the
// save is read back through the game's pak routines and the front end returns to its title. Each
// stage is read from the game's own state: the match world's scene, the play phase, the period,
// the score bytes, the front end's entry code and screens, the save screen's state and the pak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdio>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "after_match_data.hpp"
#include "friendly_save_watch.hpp"
#include "synthetic_image/front_end_menus.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

#include "synthetic_image/celebration_and_end_scene_records.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/title_and_team_selection.hpp"
#include "whole_game_goal_run.hpp"
#include "whole_game_run.hpp"
#include "whole_game_set_piece_run.hpp"

namespace {

using namespace whole_game_run;
namespace am = us_test::after_match;
namespace spd = synthetic_image::prematch;
namespace goal_run = whole_game_goal_run;
namespace set_piece_run = whole_game_set_piece_run;
using synthetic_friendly_run::scene_match_frame;
using synthetic_friendly_run::scene_match_start;

constexpr uint8_t end_of_match_phase = 13;
constexpr uint8_t first_half = 0, second_half = 1;
// A side's flags (team record +0xEA8): bit 0 the half it plays from, bit 1 it kicks off now.
constexpr uint32_t plays_from_minus_z = 0x1, kicks_off = 0x2;
// A run's frame sequences from the title back to it after the save: both halves with their
// restarts (every ball a defender wins and plays out stops the clock for one), the breaks and the
// save, with room to spare. With defenders that mark and close down, the side that wins a goal
// kick near the box soon puts the ball out for the next one; the playing time owed stops for each
// of those restarts and the period end waits for it, so each half runs some 2,500 frame sequences
// past its clock's end.
constexpr int friendly_frame_limit = 24000;
// A run with a goal also goes through the goal's wait, its replay and the stadium's reload.
constexpr int goal_run_frame_limit = 24000;

// A hand-over of the match to the front end, as the last frame of the match before it saw it.
struct HandOver {
    int frame;
    uint8_t period, phase;
    uint16_t clock;
    uint16_t goals[2];
};
// A kick-off: the period and both sides' flags in its first frame.
struct KickOff {
    uint8_t period;
    uint32_t side_flags[2];
};
// A visit of the result screen, in its first frame step: the entry code it came by, the period
// and the play phase of the match, and the memory its checks read (the result table and what
// follows it, the score table).
constexpr uint32_t result_area = am::result_table, result_area_bytes = 0x84;
constexpr uint32_t score_area_bytes = 4 * am::score_columns;
struct ResultSeen {
    uint16_t entry_code;
    uint8_t period, phase;
    uint32_t side_words[2];
    std::vector<uint8_t> area, scores;
};
// A figure seen in the end of the match's handler after it has started his animation: his side,
// whether his side lost on the score, and the animation.
struct EndWave {
    uint32_t side;
    bool lost;
    uint16_t animation;
    auto operator<=>(const EndWave&) const = default;
};
struct FullMatch {
    bool settings_set = false;
    std::set<EndWave> end_waves;
    std::vector<HandOver> hand_overs;
    std::vector<KickOff> kick_offs;
    std::vector<ResultSeen> results;
    HandOver last_play{};
    int last_scene = -1;
    bool saved = false;
    friendly_save_watch::SaveWatch save;
    int8_t option_at_entry = -1; // the walked match option at the options screen's entry
};
FullMatch g_full;

uint16_t goals_of(uint8_t* rdram, uint32_t side) {
    return us::team_record(rdram, us::ram::team_records.address_of(side), "test").goals();
}
uint32_t side_word(uint8_t* rdram, uint32_t side) {
    return us::team_record(rdram, us::ram::team_records.address_of(side), "test").match_word();
}
std::vector<uint8_t> bytes_at(uint8_t* rdram, uint32_t addr, uint32_t n) {
    std::vector<uint8_t> out(n);
    for (uint32_t i = 0; i < n; i++) {
        out[i] = recomp::load_u8(rdram, addr + i);
    }
    return out;
}

// The figures in the end of the match's handler, once it has started their animation.
void note_end_waves(uint8_t* rdram) {
    for (uint32_t k = 0; k < us::match_figure_count; k++) {
        const us::match_figure f(rdram, us::ram::match_figures.address_of(k), "test");
        if (f.active() == 0 || f.action_id() != synthetic_image::celebration::end_of_match_action ||
            f.action_step() == 0) {
            continue;
        }
        for (uint32_t side = 0; side < 2; side++) {
            if (f.team() == us::ram::team_records.address_of(side)) {
                g_full.end_waves.insert({side, goals_of(rdram, side) < goals_of(rdram, 1 - side), f.animation()});
            }
        }
    }
}

void note_match(uint8_t* rdram, uint8_t scene) {
    const MatchSeen m = read_match(rdram, g_run->frame);
    if (scene == scene_match_frame) {
        g_match.push_back(m);
        note_end_waves(rdram);
        if (m.play_phase == kick_off_phase &&
            (g_full.kick_offs.empty() || g_full.kick_offs.back().period != m.period)) {
            g_full.kick_offs.push_back({m.period, {side_word(rdram, 0), side_word(rdram, 1)}});
        }
        g_full.last_play = {m.frame, m.period, m.play_phase, m.clock, {goals_of(rdram, 0), goals_of(rdram, 1)}};
    }
    if (scene == spd::scene_front_end_return && g_full.last_scene == scene_match_frame) {
        g_full.hand_overs.push_back(g_full.last_play);
    }
    g_full.last_scene = scene;
}

void note_front_end(uint8_t* rdram) {
    namespace s31 = us::screens::s31;
    const uint32_t step = recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr);
    if (step == s31::fn::match_result_frame_step.addr.vram && g_full.results.size() < g_full.hand_overs.size()) {
        g_full.results.push_back({recomp::load_u16(rdram, us::engine::ram::fe_entry_code.addr),
                                  recomp::load_u8(rdram, us::ram::match_period.addr),
                                  us::kernel::ram::match_scene_mode(rdram),
                                  {side_word(rdram, 0), side_word(rdram, 1)},
                                  bytes_at(rdram, result_area, result_area_bytes),
                                  bytes_at(rdram, am::score_table, score_area_bytes)});
    }
    friendly_save_watch::note_save_screen(rdram, g_full.save);
}

// A run in which controller 0 plays side 0 until the other side has taken a restart: the kind of
// restart it plays for (the play phases it accepts), the line it kicks the ball out over, and the
// action the other side's taker stands ready in.
struct RestartCase {
    const char* name;
    bool (*is_kind)(uint8_t play_phase);
    bool over_the_goal_line;
    uint16_t ready_action;
};
const RestartCase* g_restart = nullptr;
// Over the touch line, for the other side's throw-in; over the goal line, for its goal kick or
// corner.
const RestartCase g_throw_in{"ThrowIn", set_piece_run::is_throw_in, false, set_piece_run::thrower_action};
const RestartCase g_goal_kick_or_corner{"GoalKickOrCorner", set_piece_run::is_goal_line_restart, true,
                                        set_piece_run::set_piece_taker_action};
// When set, the restarts controller 0 plays for in turn (each after the one before it has been
// taken), and then a goal.
std::vector<const RestartCase*> g_restarts_then_a_goal;

// In a run where controller 0 plays side 0 to a goal or a restart: the match as seen from its
// first match frame on, each frame controller 0's steering is set.
bool g_steer_side_0 = false;
// When set, controller 0 plays for a throw-in of side 0 that its first thrower hands over; the
// first thrower, once seen.
bool g_take_over = false;
uint32_t g_first_thrower = 0;
std::vector<goal_run::GoalSeen> g_goal_seen;
// When set, side 0's player runs round a tackler: while he runs for the goal with the ball at his
// feet and a figure of the other side stands in his way (within 40 ahead of him, inside 45 degrees
// of his run), he turns his run away from that figure (`whole_game_set_piece_run::run_round_the_tackler`).
bool g_round_the_tackler = false;

void steer_side_0(uint8_t* rdram) {
    if (!g_steer_side_0) {
        // Unsteered, the player of side 0 still takes his side's throw-ins: the thrower waits
        // for his player's press, as a human side's does.
        const bool in_match = recomp::load_u8(rdram, us::ram::match_in_progress.addr) != 0;
        goal_run::g_buttons =
            in_match && goal_run::throws_in(goal_run::read_goal(rdram, g_run->frame), us::ram::team_records.address_of(0))
                ? synthetic_friendly_run::a_button
                : 0;
        return;
    }
    if (!goal_run::before_the_frame(rdram)) {
        return;
    }
    goal_run::GoalSeen now = goal_run::read_goal(rdram, g_run->frame);
    if (g_goal_seen.empty() && now.scene != scene_match_frame) {
        return;
    }
    const RestartCase* playing_for = g_restart;
    size_t from = 0;
    for (const RestartCase* r : g_restarts_then_a_goal) {
        from = set_piece_run::restart_taken_at(g_goal_seen, from, r->is_kind);
        if (from == g_goal_seen.size()) {
            playing_for = r;
            break;
        }
    }
    if (g_take_over) {
        // Steered straight at the line under the match's view, he lets the stick go 15 short of
        // it: his run carries the ball some 10 on (a let-go 30 short leaves it resting 20 short),
        // so it lies about 5 inside the line, still in play and within the roll of a tackle's
        // knock towards the line (speed 1.5, some 10 across before it stops), which puts it out.
        set_piece_run::steer_to_a_take_over(rdram, now, g_first_thrower, 15.0f);
    } else if (playing_for != nullptr) {
        set_piece_run::steer(rdram, now, playing_for->over_the_goal_line);
    } else {
        goal_run::steer(rdram, now);
        if (g_round_the_tackler && now.play_phase == open_play_phase && !goal_run::goal_scored(now)) {
            set_piece_run::run_round_the_tackler(rdram);
        }
    }
    g_goal_seen.push_back(now);
}

void note_take_over(uint8_t* rdram);

// Watches the friendly from the pre-match scene on; the run ends before the frame in which
// `stop_after_match` holds.
bool (*g_stop_after_match)(uint8_t* rdram) = nullptr;
bool full_match_watch(uint8_t* rdram) {
    const us::game_state gs(rdram, us::game_state_addr, "test");
    const uint8_t scene = gs.scene_index(3);
    steer_side_0(rdram);
    if (g_take_over) {
        note_take_over(rdram);
    }
    if (!g_full.settings_set && scene == spd::scene_prematch) {
        g_full.settings_set = true;
    }
    if (!g_full.settings_set) {
        return false;
    }
    note_match(rdram, scene);
    note_front_end(rdram);
    return g_stop_after_match != nullptr && g_stop_after_match(rdram);
}

// Once the front end has returned to its title after the save and runs its menu: the game's note
// read back from the pak.
bool back_at_the_title_after_the_save(uint8_t* rdram) {
    return friendly_save_watch::back_at_the_title_after_the_save(rdram, g_full.save);
}
void read_the_note_back(uint8_t* rdram, recomp_context* ctx) {
    if (!back_at_the_title_after_the_save(rdram)) {
        return;
    }
    friendly_save_watch::read_the_note_back(rdram, ctx, g_full.save);
    g_full.option_at_entry = front_end_walk::g_options.value_at_entry;
}

class WholeFriendly : public WholeGameRun {
protected:
    void TearDown() override {
        g_restart = nullptr;
        g_restarts_then_a_goal.clear();
        g_steer_side_0 = false;
        g_take_over = false;
        g_round_the_tackler = false;
        g_first_thrower = 0;
        g_goal_seen.clear();
        goal_run::end_of_run();
        WholeGameRun::TearDown();
    }
    void run_friendly(GameRun& run, const std::vector<uint8_t>& rom, bool (*stop)(uint8_t*),
                      int frame_limit = friendly_frame_limit) {
        g_full = {};
        g_match.clear();
        g_stop_after_match = stop;
        run.frame_limit = frame_limit;
        run.stop_when = full_match_watch;
        run.walk_front_end = true;
        run.at_stop = read_the_note_back;
        run.extra_input = goal_run::steer_input;
        start(run, rom);
        g_stop_after_match = nullptr;
    }
    // The same run with controller 0 playing side 0 until it has scored.
    void run_friendly_with_a_goal(GameRun& run, const std::vector<uint8_t>& rom, bool (*stop)(uint8_t*)) {
        g_steer_side_0 = true;
        g_goal_seen.clear();
        goal_run::end_of_run();
        run.extra_input = goal_run::steer_input;
        run_friendly(run, rom, stop, goal_run_frame_limit);
        goal_run::end_of_run();
        g_steer_side_0 = false;
    }
    // The same run with controller 0 playing side 0 to the restart of `restart`, until the frame
    // after the restart has been taken.
    void run_friendly_to_a_restart(GameRun& run, const std::vector<uint8_t>& rom, const RestartCase& restart) {
        g_restart = &restart;
        run_friendly_with_a_goal(
            run, rom, [](uint8_t*) { return set_piece_run::restart_taken(g_goal_seen, g_restart->is_kind); });
        g_restart = nullptr;
    }
};

// Each change of the play phase the steered run saw: frame, phase, restart kind, taker's action.
std::string phases_text() {
    std::string text;
    uint8_t phase = 0xFF;
    for (const goal_run::GoalSeen& s : g_goal_seen) {
        if (s.scene == scene_match_frame && s.play_phase != phase) {
            phase = s.play_phase;
            text += " [" + std::to_string(s.frame) + ": phase " + std::to_string(s.play_phase) + " kind " +
                    std::to_string(s.restart_kind) + " taker action " + std::to_string(s.taker_action) + "]";
        }
    }
    return text;
}

std::string hand_overs_text() {
    std::string text;
    for (const HandOver& h : g_full.hand_overs) {
        text += " [" + std::to_string(h.frame) + ": period " + std::to_string(h.period) + " phase " +
                std::to_string(h.phase) + " clock " + std::to_string(h.clock) + " score " + std::to_string(h.goals[0]) +
                "-" + std::to_string(h.goals[1]) + "]";
    }
    return text;
}

am::ResultReader snapshot_reader(const ResultSeen& r) {
    return [&r](uint32_t addr, uint32_t bytes) {
        const bool in_scores = addr >= am::score_table && addr < am::score_table + score_area_bytes;
        const std::vector<uint8_t>& area = in_scores ? r.scores : r.area;
        const uint32_t at = addr - (in_scores ? am::score_table : result_area);
        EXPECT_LE(at + bytes, area.size()) << "the check reads past what the run kept";
        uint32_t v = 0;
        for (uint32_t i = 0; i < bytes && at + i < area.size(); i++) {
            v = (v << 8) | area[at + i];
        }
        return v;
    };
}

// The k-th end of a period: the match handed over in `period` and `phase` with the clock at the
// friendly's half length, and the result screen it led to came by `entry_code` and shows the score
// of the hand-over (with the score at the first hand-over as the first half's), the drawing side
// picked by the side bit of team `drawing_team`, the final score in the column of `period`.
void expect_period_end(size_t k, uint8_t period, uint8_t phase, uint16_t entry_code, uint32_t drawing_team) {
    SCOPED_TRACE("end of period " + std::to_string(period));
    const HandOver& h = g_full.hand_overs[k];
    EXPECT_EQ(h.period, period);
    EXPECT_EQ(h.phase, phase);
    EXPECT_EQ(h.clock, synthetic_image::demo::half_lengths[1]);
    const ResultSeen& result = g_full.results[k];
    EXPECT_EQ(result.entry_code, entry_code);
    EXPECT_EQ(result.period, period);
    EXPECT_EQ(result.phase, phase);
    am::expect_played_result(h.goals, g_full.hand_overs[0].goals,
                             (result.side_words[drawing_team] & plays_from_minus_z) != 0, period,
                             snapshot_reader(result));
}

// The first half's clock runs out (phase 11, the break of period 0): after the break's wait and
// fade its exit hands over to the front end (the match world's scene 6) with entry code 12; the
// front end's half-time result screen shows the score of the first half by its rules (team 0's
// side bit, already swapped for the second half, picks the drawing side; the period is 0, so the
// second half's goals read 0) and writes it into the first column of the score table; A opens its
// goal page and leaves it, and the front end's exit requests the match start (scene 3) again,
// which starts the second half (period 1): the sides have changed ends and the side that did not
// kick off the first half kicks off. Play runs to the second half's end on the clock, the
// friendly's length setting (1), where the level-score rule ends the match (phase 13).
bool at_full_time(uint8_t* rdram) {
    return us::kernel::ram::match_scene_mode(rdram) == end_of_match_phase &&
           recomp::load_u8(rdram, us::ram::match_period.addr) == second_half;
}
TEST_F(WholeFriendly, TheHalfTimeBreakGoesThroughTheFrontEndIntoTheSecondHalf) {
    GameRun run;
    run_friendly(run, image().build(), at_full_time);
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    SCOPED_TRACE("match:" + match_text() + " hand-overs:" + hand_overs_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");

    ASSERT_EQ(g_full.hand_overs.size(), 1u);
    ASSERT_EQ(g_full.results.size(), 1u);
    expect_period_end(0, first_half, half_time_phase, spd::half_time_entry_code, 0);

    // The match frames went on after the front end: the second half's kick-off and open play.
    ASSERT_EQ(g_full.kick_offs.size(), 2u);
    const KickOff& first = g_full.kick_offs[0];
    const KickOff& second = g_full.kick_offs[1];
    EXPECT_EQ(first.period, first_half);
    EXPECT_EQ(second.period, second_half);
    for (uint32_t side = 0; side < 2; side++) {
        SCOPED_TRACE("side " + std::to_string(side));
        EXPECT_NE(first.side_flags[side] & plays_from_minus_z, second.side_flags[side] & plays_from_minus_z)
            << "ends changed";
        EXPECT_NE(first.side_flags[side] & kicks_off, second.side_flags[side] & kicks_off);
    }
    EXPECT_NE(first.side_flags[0] & kicks_off, first.side_flags[1] & kicks_off) << "one side kicks off";
    int second_half_open_play = 0;
    for (const MatchSeen& m : g_match) {
        if (m.period == second_half) {
            ASSERT_EQ(m.active_figures, 2 * us::pitch_slots) << "frame " << m.frame;
            second_half_open_play += m.play_phase == open_play_phase ? 1 : 0;
        }
    }
    EXPECT_GT(second_half_open_play, 3000);
    ASSERT_FALSE(g_match.empty());
    EXPECT_EQ(g_match.back().period, second_half);
    EXPECT_EQ(g_match.back().clock, synthetic_image::demo::half_lengths[1]);
}

// Full time: the match's full-time exit (phase 13 of the second half, after the level-score end's
// wait and fade) hands over to the front end with the friendly's entry code, and the result screen
// shows the played score by its rules (at the end of a match team 1's side bit picks the drawing
// side; the final score goes into the second half's column of the score table, beside the score
// at half time). A twice leaves it; the front end's restart finds changes waiting for the pak and
// takes the save path to the save screen. The pak check was done at the first start and changes
// are pending (the match options changed on the way to the match), so the screen opens on its
// store prompt (state 0); A with the first choice finds
// the pak answering without a fault, as at the first start, and stores the changed items at once
// (storing, then stored); A leaves it and the front end returns to its title, a return (the title's
// returning byte set), whose menu runs. The note reads back through the game's pak routines as the save wrote it, the settings
// item holding the level-score rule and the match option the walk changed (the settings block's
// byte +0x12).
constexpr uint32_t settings_item_offset = 0x2D40, level_rule_byte = 16, walked_option_byte = 0x12;
void expect_the_save_reads_back(const GameRun& run) {
    namespace fsw = friendly_save_watch;
    SCOPED_TRACE("the save");
    const fsw::SaveWatch& save = g_full.save;
    EXPECT_EQ(save.save_states, (std::vector<int>{fsw::store_prompt, fsw::storing, fsw::stored}));
    ASSERT_FALSE(save.saved_image.empty());
    EXPECT_EQ(save.pak_check, 0) << "the game's note is on the pak";
    EXPECT_EQ(save.pak_load, 0);
    EXPECT_TRUE(save.read_back == save.saved_image) << "the note holds what the save wrote";
    ASSERT_EQ(save.read_back.size(), fsw::save_image_bytes);
    EXPECT_EQ(save.read_back[settings_item_offset + level_rule_byte], level_ends_the_match);
    ASSERT_GE(g_full.option_at_entry, 0) << "the match options screen ran";
    EXPECT_EQ(static_cast<int8_t>(save.read_back[settings_item_offset + walked_option_byte]),
              front_end_walk::option_after_the_walk(g_full.option_at_entry));
    EXPECT_EQ(run.levels[3], spd::scene_front_end_return)
        << "the front end's title in the match world's front-end scene";
    EXPECT_EQ(save.title_returning, 1);
    EXPECT_EQ(save.pending_after_the_save, 0) << "nothing left to save";
}
// At the end of the match every figure's record hands him to the end of the match's handler,
// which plays the wave of his rotated slot from the image's table for his side's result: the
// losers' table for a side that lost on the score, the others' (a win or no result) for the rest;
// a figure who waves already takes the conceding side's late reaction instead. Both sides' figures
// are seen in it, and each animation is one of the tables his side's result names.
void expect_the_end_of_match_waves() {
    namespace sr = synthetic_image::scene_records;
    SCOPED_TRACE("the end of the match's waves");
    const auto in = [](const uint16_t (&ids)[3], uint16_t a) { return std::find(std::begin(ids), std::end(ids), a) != std::end(ids); };
    bool seen[2] = {false, false};
    for (const EndWave& w : g_full.end_waves) {
        seen[w.side] = true;
        EXPECT_TRUE(in(w.lost ? sr::losers_wave_ids : sr::others_wave_ids, w.animation) || in(sr::conceding_late_ids, w.animation))
            << "side " << w.side << (w.lost ? " (lost)" : " (won or level)") << " plays animation " << w.animation;
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "both sides' figures are handed to the end of the match's handler";
}
TEST_F(WholeFriendly, FullTimeShowsThePlayedScoreAndTheSaveToThePakReadsBack) {
    GameRun run;
    run_friendly(run, image().build(), back_at_the_title_after_the_save);
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    SCOPED_TRACE("match:" + match_text() + " hand-overs:" + hand_overs_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");

    ASSERT_EQ(g_full.hand_overs.size(), 2u);
    ASSERT_EQ(g_full.results.size(), 2u);
    expect_period_end(1, second_half, end_of_match_phase, spd::full_time_entry_code, 1);
    expect_the_save_reads_back(run);
    expect_the_end_of_match_waves();
}

// The friendly from the menus, with controller 0 kicking the ball out of play after side 0's
// kick-off (or the other side putting it out first, as it may in play): play stops for the
// restart (the play phase, kept in the restart-kind byte) with the ball dead and a taker of the
// side that did not put the ball out (the other side from the last to touch it) standing ready in
// his action (the thrower's 15 on the touch line, the set-piece taker's 16 at a goal kick or
// corner), who takes the restart through the game's own routines; play goes on (open play) with
// the ball live and the taker the last to touch it. The throw leaves the thrower's hands through
// the set-piece kick, which gives the ball its kick type 19 and kick flags 16; the goal kick or
// corner through the kick action (4) the taker hands over to at his kick frame.
class WholeFriendlyRestart : public WholeFriendly, public ::testing::WithParamInterface<RestartCase> {};
constexpr uint32_t dead_ball = 0x80; // ball flags A: the restart is not yet taken
constexpr uint16_t set_piece_kick_type = 19, set_piece_kick_flags = 16, kick_action = 4;
// The first restart of `restart` in the steered run after frame `after`, checked as above: play
// stopped for it and the side that did not put the ball out took it. The frame in which play went
// on after it, or -1.
int expect_the_other_side_took(const RestartCase& restart, int after = -1) {
    const auto stopped =
        std::find_if(g_goal_seen.begin(), g_goal_seen.end(), [&restart, after](const goal_run::GoalSeen& s) {
            return s.frame > after && s.scene == scene_match_frame && restart.is_kind(s.play_phase);
        });
    if (stopped == g_goal_seen.end()) {
        ADD_FAILURE() << "play never stopped for the restart";
        return -1;
    }
    EXPECT_EQ(stopped->restart_kind, stopped->play_phase);
    EXPECT_NE(stopped->ball_flags_a & dead_ball, 0u);
    const auto resumed = std::find_if(stopped, g_goal_seen.end(),
                                      [](const goal_run::GoalSeen& s) { return s.play_phase == open_play_phase; });
    if (resumed == g_goal_seen.end()) {
        ADD_FAILURE() << "the restart was never taken";
        return -1;
    }
    const auto ready = std::find_if(stopped, resumed, [&restart](const goal_run::GoalSeen& s) {
        return s.taker != 0 && s.taker_action == restart.ready_action;
    });
    if (ready == resumed) {
        ADD_FAILURE() << "no taker stood ready";
        return -1;
    }
    const uint32_t sides[2] = {us::ram::team_records.address_of(0), us::ram::team_records.address_of(1)};
    if (stopped->last_touch_team != sides[0] && stopped->last_touch_team != sides[1]) {
        ADD_FAILURE() << "no figure of either side put the ball out";
        return -1;
    }
    EXPECT_EQ(ready->taker_team, stopped->last_touch_team == sides[0] ? sides[1] : sides[0])
        << "the side that did not put the ball out restarts";
    EXPECT_EQ(resumed->ball_flags_a & dead_ball, 0u) << "the restart counts as taken";
    EXPECT_EQ(resumed->last_touch, ready->taker);
    if (restart.ready_action == set_piece_run::thrower_action) {
        EXPECT_EQ(resumed->kick_type, set_piece_kick_type);
        EXPECT_EQ(resumed->kick_flags, set_piece_kick_flags);
    } else {
        EXPECT_TRUE(std::any_of(ready, resumed, [&ready](const goal_run::GoalSeen& s) {
            return s.taker == ready->taker && s.taker_action == kick_action;
        })) << "the taker never reached his kick";
    }
    return resumed->frame;
}
TEST_P(WholeFriendlyRestart, TheOtherSideTakesTheRestartAndPlayGoesOn) {
    GameRun run;
    run_friendly_to_a_restart(run, image().build(), GetParam());
    SCOPED_TRACE("play phases:" + phases_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    EXPECT_GE(expect_the_other_side_took(GetParam()), 0);
    ASSERT_FALSE(g_goal_seen.empty());
    EXPECT_EQ(g_goal_seen.back().goals[0] + g_goal_seen.back().goals[1], 0);
}
INSTANTIATE_TEST_SUITE_P(Restarts, WholeFriendlyRestart, ::testing::Values(g_throw_in, g_goal_kick_or_corner),
                         [](const ::testing::TestParamInfo<RestartCase>& info) {
                             return std::string(info.param.name);
                         });

// The friendly from the menus, with controller 0 playing side 0 for a throw-in of its own (the
// ball out over the touch line off a figure of the other side) and handing it over: its thrower
// stands ready in action 15 with the ball in his hands; once his preparation wait has run out, the
// release of the take-over buttons (Z) turns him to the thrower change (sub-state 5) and gives the
// throw to a team-mate found by the role searches: the team-mate gets the take-over action record
// and is the restart taker from then on, walks to the restart spot and stands there as the
// thrower (action 15), and throws (A); play goes on with the ball live, thrown by him (the
// set-piece kick's type 19 and flags 16). The first thrower puts the ball down and stands (action
// 3): the put-down clears his thrower bits (+0xE8 bit 0x2, +0xE6 bit 0x800, which keeps the ball
// in his hands), so he no longer holds the ball.
constexpr uint16_t thrower_change_step = 5, stand_action = 3;
constexpr uint16_t thrower_e8 = 0x2, holds_ball_e6 = 0x800;
struct TakeOverSeen {
    int frame;
    uint8_t phase;
    uint32_t taker, taker_team, action_record;
    uint16_t taker_action, thrower_step, thrower_action, thrower_e6, thrower_e8;
    int16_t outfield_roles; // the taker's role bits among the take-over's searches' widest mask
    float taker_x, taker_z, spot_x, spot_z;
};
std::vector<TakeOverSeen> g_take_over_seen;
void note_take_over(uint8_t* rdram) {
    if (g_goal_seen.empty()) {
        return;
    }
    const goal_run::GoalSeen& s = g_goal_seen.back();
    TakeOverSeen t{s.frame, s.play_phase, s.taker, s.taker_team, 0, s.taker_action, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (s.taker != 0) {
        const us::match_figure f(rdram, s.taker, "test");
        t.action_record = f.action_record();
        t.taker_x = f.pos_x();
        t.taker_z = f.pos_z();
        const us::position_record p(rdram, f.position_record(), "test");
        t.outfield_roles =
            static_cast<int16_t>(us::match::ram::position_flags_by_index(rdram, p.position_index(), "test") & 0x7FE);
    }
    if (g_first_thrower != 0) {
        const us::match_figure f(rdram, g_first_thrower, "test");
        t.thrower_step = f.action_step();
        t.thrower_action = f.action_id();
        t.thrower_e6 = f.control_flags();
        t.thrower_e8 = f.flags_e8();
    }
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    t.spot_x = ball.restart_x();
    t.spot_z = ball.restart_z();
    g_take_over_seen.push_back(t);
}
TEST_F(WholeFriendly, SideZerosThrowerHandsTheThrowInToATeamMateWhoThrowsIt) {
    GameRun run;
    g_take_over = true;
    g_take_over_seen.clear();
    run_friendly_with_a_goal(run, image().build(), [](uint8_t*) {
        return g_first_thrower != 0 && !g_goal_seen.empty() && g_goal_seen.back().play_phase == open_play_phase;
    });
    SCOPED_TRACE("play phases:" + phases_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    const uint32_t side_0 = us::ram::team_records.address_of(0), side_1 = us::ram::team_records.address_of(1);
    const auto stopped = std::find_if(g_goal_seen.begin(), g_goal_seen.end(), [](const goal_run::GoalSeen& s) {
        return s.scene == scene_match_frame && set_piece_run::is_throw_in(s.play_phase) && s.taker == g_first_thrower &&
               s.taker_action == set_piece_run::thrower_action;
    });
    ASSERT_NE(stopped, g_goal_seen.end()) << "side 0 never stood ready for a throw-in";
    EXPECT_EQ(stopped->last_touch_team, side_1) << "the other side put the ball out";
    EXPECT_EQ(stopped->taker_team, side_0);

    // The thrower change, then the team-mate as the taker with the take-over record.
    const int from = stopped->frame;
    const auto throw_in = std::find_if(g_take_over_seen.begin(), g_take_over_seen.end(),
                                       [from](const TakeOverSeen& t) { return t.frame >= from; });
    const auto changing = std::find_if(throw_in, g_take_over_seen.end(),
                                       [](const TakeOverSeen& t) { return t.thrower_step == thrower_change_step; });
    ASSERT_NE(changing, g_take_over_seen.end()) << "the thrower never handed the throw over";
    const auto handed = std::find_if(throw_in, g_take_over_seen.end(),
                                     [](const TakeOverSeen& t) { return t.taker != 0 && t.taker != g_first_thrower; });
    ASSERT_NE(handed, g_take_over_seen.end()) << "no team-mate became the taker";
    EXPECT_LE(handed->frame, changing->frame + 2);
    EXPECT_EQ(handed->phase, set_piece_run::throw_in_phase);
    EXPECT_EQ(handed->taker_team, side_0);
    EXPECT_EQ(handed->action_record, us::match::ram::throw_in_taker_record);
    EXPECT_NE(handed->outfield_roles, 0) << "the searches find an outfield player";
    const uint32_t mate = handed->taker;
    // He walks to the restart spot and stands there as the thrower.
    const auto ready = std::find_if(handed, g_take_over_seen.end(), [mate](const TakeOverSeen& t) {
        return t.taker == mate && t.taker_action == set_piece_run::thrower_action;
    });
    ASSERT_NE(ready, g_take_over_seen.end()) << "the team-mate never stood as the thrower";
    EXPECT_LT(std::hypot(ready->taker_x - ready->spot_x, ready->taker_z - ready->spot_z),
              std::hypot(handed->taker_x - handed->spot_x, handed->taker_z - handed->spot_z) + 1.0f);
    EXPECT_TRUE(std::all_of(handed, ready, [mate](const TakeOverSeen& t) { return t.taker == mate; }));
    // The first thrower stands once he has put the ball down, and holds it no more.
    const auto standing = std::find_if(changing, g_take_over_seen.end(),
                                       [](const TakeOverSeen& t) { return t.thrower_action == stand_action; });
    ASSERT_NE(standing, g_take_over_seen.end()) << "the first thrower never stood";
    for (auto t = standing; t != g_take_over_seen.end(); ++t) {
        ASSERT_EQ(t->thrower_e6 & holds_ball_e6, 0) << "the first thrower still holds the ball at frame " << t->frame;
        ASSERT_EQ(t->thrower_e8 & thrower_e8, 0) << "the first thrower is still the thrower at frame " << t->frame;
    }

    // Play goes on from his throw.
    const goal_run::GoalSeen& resumed = g_goal_seen.back();
    EXPECT_EQ(resumed.play_phase, open_play_phase);
    EXPECT_EQ(resumed.ball_flags_a & dead_ball, 0u) << "the restart counts as taken";
    EXPECT_EQ(resumed.last_touch, mate);
    EXPECT_EQ(resumed.kick_type, set_piece_kick_type);
    EXPECT_EQ(resumed.kick_flags, set_piece_kick_flags);
}

// The whole friendly with a throw-in, a goal kick or corner and a goal, in one run: controller 0
// calls and wins the toss, side 0 kicks off, controller 0 plays for the ball to go out over the
// touch line and the side that did not put it out takes the throw-in as above, then for it to go
// out over the goal line and the side that did not put it out takes the goal kick (or the corner)
// as above (both sides play, so either may put the ball out); then controller 0 plays side 0 to a
// goal in the first half (1-0, side 1 conceding), running round a tackler in his way (a side that
// passes to its free team-mates keeps the ball from a player who only runs straight at the goal
// and into its tackles); after
// the goal's wait and replay the match-start scene restarts the first half with side 1's
// kick-off. From the goal on controller 0 leaves its side to the game. The first half ends on the
// clock with side 0's goal and a goal for each further goal it stopped for, and its result screen
// shows that score in the first half's column; the second half is kicked off by side 1, the side
// that did not kick off the first half, with the ends changed (period 1), and runs to full time
// (phase 13); its score is the first half's with a goal for each goal the second half stopped
// for, and the result screen shows it by its rules (the first half's score in its column, the rest
// in the second's, the winner by the score). The save to the pak then
// reads back. The run plays the same every time, its count register following its frame sequences
// from the start every whole-game run takes.
uint16_t total(const uint16_t (&goals)[2]) { return static_cast<uint16_t>(goals[0] + goals[1]); }
TEST_F(WholeFriendly, AFirstHalfGoalIsOnBothResultScreensAndTheSaveReadsBack) {
    GameRun run;
    g_restarts_then_a_goal = {&g_throw_in, &g_goal_kick_or_corner};
    g_round_the_tackler = true;
    run_friendly_with_a_goal(run, image().build(), back_at_the_title_after_the_save);
    SCOPED_TRACE("kernel scenes:" + scenes_text(run));
    SCOPED_TRACE("play phases:" + phases_text());
    SCOPED_TRACE("match:" + match_text() + " hand-overs:" + hand_overs_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");

    // The goal, in the first half, and the conceding side's kick-off in the match frame after it.
    ASSERT_FALSE(g_goal_seen.empty());
    EXPECT_EQ(g_goal_seen.front().match_words[0] & kicks_off, kicks_off) << "side 0 won the toss and kicks off";
    const auto goal = std::find_if(g_goal_seen.begin(), g_goal_seen.end(),
                                   [](const goal_run::GoalSeen& s) { return s.play_phase == goal_run::goal_phase; });
    ASSERT_NE(goal, g_goal_seen.end()) << "no goal";
    EXPECT_EQ(goal->goals[0], 1);
    EXPECT_EQ(goal->goals[1], 0);
    EXPECT_EQ(goal->conceding, us::ram::team_records.address_of(1));
    const int thrown_in = expect_the_other_side_took(g_throw_in);
    EXPECT_GE(thrown_in, 0);
    const int kicked_from_the_goal_line = expect_the_other_side_took(g_goal_kick_or_corner, thrown_in);
    EXPECT_GT(kicked_from_the_goal_line, thrown_in) << "the goal kick or corner comes after the throw-in";
    EXPECT_LT(kicked_from_the_goal_line, goal->frame) << "and before the goal";
    const auto restart =
        std::find_if(goal, g_goal_seen.end(), [](const goal_run::GoalSeen& s) { return s.scene == scene_match_start; });
    ASSERT_NE(restart, g_goal_seen.end()) << "no restart after the goal";
    // The goal's replay, which starts the match overlay's commentary cue set, plays to its end by
    // itself (no button given from its start on), and its exit asks for the match-start scene.
    const auto replay = std::find_if(goal, restart, [](const goal_run::GoalSeen& s) { return s.replay; });
    ASSERT_NE(replay, restart) << "no replay after the goal";
    EXPECT_TRUE(std::all_of(replay, restart, [](const goal_run::GoalSeen& s) { return s.buttons_given == 0; }));
    const auto kick_off = std::find_if(restart, g_goal_seen.end(),
                                       [](const goal_run::GoalSeen& s) { return s.scene == scene_match_frame; });
    ASSERT_NE(kick_off, g_goal_seen.end());
    EXPECT_EQ(kick_off->play_phase, kick_off_phase);
    EXPECT_EQ(kick_off->match_words[1] & kicks_off, kicks_off) << "the conceding side kicks off";
    EXPECT_EQ(kick_off->match_words[0] & kicks_off, 0u);
    const auto goal_frame =
        std::find_if(g_match.begin(), g_match.end(), [&goal](const MatchSeen& m) { return m.frame == goal->frame; });
    ASSERT_NE(goal_frame, g_match.end());
    EXPECT_EQ(goal_frame->period, first_half);

    // The goals each half stopped for (a stoppage is a goal phase entered).
    int match_frames = 0;
    int second_half_open_play = 0, goals_stopped_for[2] = {0, 0};
    uint8_t phase_before = 0xFF;
    for (const MatchSeen& m : g_match) {
        match_frames += 1;
        second_half_open_play += m.period == second_half && m.play_phase == open_play_phase ? 1 : 0;
        if (m.period <= second_half && m.play_phase == goal_run::goal_phase && phase_before != m.play_phase) {
            goals_stopped_for[m.period] += 1;
        }
        phase_before = m.play_phase;
    }
    EXPECT_GE(match_frames, 3000);
    EXPECT_GT(second_half_open_play, 0);

    // Half time with side 0's goal and a goal for each further goal the first half stopped for
    // (the game plays both sides after the goal), through the front end into the second half.
    ASSERT_EQ(g_full.hand_overs.size(), 2u);
    ASSERT_EQ(g_full.results.size(), 2u);
    EXPECT_EQ(total(g_full.hand_overs[0].goals), goals_stopped_for[first_half]);
    EXPECT_GE(g_full.hand_overs[0].goals[0], 1);
    expect_period_end(0, first_half, half_time_phase, spd::half_time_entry_code, 0);
    ASSERT_EQ(g_full.kick_offs.size(), 2u);
    const KickOff& second = g_full.kick_offs[1];
    EXPECT_EQ(second.period, second_half);
    EXPECT_EQ(second.side_flags[1] & kicks_off, kicks_off) << "side 0 kicked off the first half";
    EXPECT_EQ(second.side_flags[0] & kicks_off, 0u);
    for (uint32_t side = 0; side < 2; side++) {
        EXPECT_NE(g_full.kick_offs[0].side_flags[side] & plays_from_minus_z,
                  second.side_flags[side] & plays_from_minus_z)
            << "side " << side << " changed ends";
    }

    // Full time: the played score, the first half's and a goal for each goal the second half
    // stopped for, and the save.
    EXPECT_GE(g_full.hand_overs[1].goals[0], g_full.hand_overs[0].goals[0]);
    EXPECT_GE(g_full.hand_overs[1].goals[1], g_full.hand_overs[0].goals[1]);
    EXPECT_EQ(total(g_full.hand_overs[1].goals), total(g_full.hand_overs[0].goals) + goals_stopped_for[second_half]);
    expect_period_end(1, second_half, end_of_match_phase, spd::full_time_entry_code, 1);
    expect_the_save_reads_back(run);
}

// The front end's entry dispatch takes the step for the half time's entry code from the
// front-end kernel's entry table and runs it: an image whose table has no step for code 12 has
// the game run address 0 at the half time, which the runtime ends with its own message (the
// dispatch makes no check of its own), and the host goes on.
TEST_F(WholeFriendly, AnImageWithoutTheHalfTimeEntryEndsTheBreakInTheRuntimesMessage) {
    GameRun run;
    support::RomBuilder rom = image();
    synthetic_image::release_a_map().apply(rom, "without the half-time entry", [](support::RomBuilder& r) {
        r.put_u32(synthetic_image::in_section(synthetic_image::front_end_kernel,
                                                    us::frontend::ram::fe_entry_table.addr + 4 * spd::half_time_entry_code),
                    0);
    });
    run_friendly(run, rom.build(), nullptr);
    SCOPED_TRACE("match:" + match_text() + " hand-overs:" + hand_overs_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(run.fatal, "Failed to find function at 0x00000000 (called from run_fe_tasks 0x801B5F70)\n");
    EXPECT_EQ(run.current_scene, synthetic_friendly_run::scene_match_world);
    EXPECT_EQ(run.match_world_scene, spd::scene_front_end_return);
    ASSERT_EQ(g_full.hand_overs.size(), 1u);
    EXPECT_EQ(g_full.hand_overs[0].phase, half_time_phase);
    EXPECT_TRUE(g_full.results.empty());
    EXPECT_EQ(g_full.kick_offs.size(), 1u) << "no second half";
}

// The end of the match, level or with a winner, lines the teams up while the screen is faded out,
// which places the referee at the centre spot in state 130 before the end's wait runs out (nobody
// presses START there); the officials' update takes that state's per-frame routine from the
// figures' action table and checks it: an image whose table names no routine for it ends the
// match's end (phase 13 of the second half) with the game's own message naming the referee and the
// state, and the host goes on.
constexpr uint16_t referee_at_centre_state = 130;
constexpr uint32_t referee = 0x802706F0;
TEST_F(WholeFriendly, AnImageWithoutTheRefereesPeriodEndStateEndsTheMatchsEndInTheGamesFatalMessage) {
    GameRun run;
    support::RomBuilder rom = image();
    synthetic_image::release_a_map().apply(rom, "without the referee's period-end state", [](support::RomBuilder& r) {
        synthetic_image::put_data_u32(r,
                                                us::match::ram::action_handler_table.addr + 4 * referee_at_centre_state, 0);
    });
    run_friendly(run, rom.build(), nullptr);
    SCOPED_TRACE("match:" + match_text() + " hand-overs:" + hand_overs_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    char expected[160];
    std::snprintf(
        expected, sizeof expected,
        "update_referee (0x%08X): figure 0x%08X: the handler 0x00000000 of action id %u is not a loaded routine\n",
        us::match::fn::update_referee.addr.vram, referee, referee_at_centre_state);
    EXPECT_EQ(run.fatal, expected);
    EXPECT_EQ(run.match_world_scene, scene_match_frame);
    ASSERT_FALSE(g_match.empty());
    EXPECT_EQ(g_match.back().play_phase, end_of_match_phase);
    EXPECT_EQ(g_match.back().period, second_half);
}

} // namespace
