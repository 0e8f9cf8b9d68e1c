// An offside given in play in the friendly chosen in the front end, on the synthetic image of
// release A started the way the program starts it, and the free kick it gives taken.
//
// Controller 0 plays side 0: it runs its figure at the ball and, with the ball at his feet, up
// the pitch; once a team-mate stands beyond the opponents' rear line it turns to him and holds A
// for a long pass (the held pass, kick type 2, is one of the passes that mark). The team-mates
// beyond the line at the kick are marked, the pass's planned receiver among them is caught as
// the ball comes, and the other side takes the free kick from the offside line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

#include "synthetic_friendly_run.hpp"
#include "synthetic_image/release_a.hpp"
#include "whole_game_goal_run.hpp"
#include "whole_game_run.hpp"
#include "whole_game_set_piece_run.hpp"

namespace {

using namespace whole_game_run;
using namespace whole_game_goal_run;
using synthetic_friendly_run::scene_match_frame;

constexpr uint8_t offside_phase = 8;
constexpr uint16_t marked_offside = 0x200;      // a figure's +0xE8 bit
constexpr uint32_t marks_set = 0x80;            // the ball's second flag word
constexpr uint16_t restart_in_place = 0x8;      // the offside's foul flag
constexpr uint16_t free_kick_given = 0x1;       // a foul's free kick (an offside has none)
constexpr uint32_t offending_team = 0x8000;     // the team flag of the side caught offside
constexpr uint32_t offside_restart = 0x200;     // match flags B while an offside's restart stands
constexpr uint16_t held_pass = 2;               // the kick type of A held and let go
constexpr float restart_spread = 100.0f;        // the restart's x lies within this of the offender
constexpr int restart_limit = 1800;             // 30 s of frames: the longest a restart may stand
constexpr int frames_after_the_restart = 300;
constexpr int run_frame_limit = 9000;

// One frame of play as the run sees it.
struct OffsideSeen {
    int frame;
    uint8_t scene, play_phase;
    uint16_t foul_flags, kick_type, steps_since_kick;
    uint32_t ball_flags_b, last_touch, last_touch_team, offender, conceding, controlled;
    uint32_t match_flags_b, team_0_flags;
    uint16_t offsides[2];
    int16_t rear_line;      // side 1's rear line in its own forward frame
    int16_t offside_line;   // the line the last marking pass drew (z)
    int16_t restart_z, restart_x;
    uint16_t marked;        // side 0's marked figures, a bit per slot
    uint16_t beyond;        // side 0's figures beyond side 1's rear line, a bit per slot
    float offender_x = 0.0f;
    uint32_t first_figure_0 = 0; // side 0's first figure
    bool requests_left = false; // a figure keeps a ball request running (+0x10C and +0xC0 0x100000)
};

std::vector<OffsideSeen> g_seen;
int g_pass_from = -1;
bool g_back = false;

uint32_t slot_of(const OffsideSeen& s, uint32_t figure) { return (figure - s.first_figure_0) / us::match_figure::size; }

OffsideSeen read_offside(uint8_t* rdram, int frame) {
    namespace mram = us::match::ram;
    const us::match_ball ball(rdram, us::ram::ball_addr, "offside");
    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "offside");
    const us::team_record t1(rdram, us::ram::team_records.address_of(1), "offside");
    const us::control_record c(rdram, us::ram::control_records.address_of(0), "offside");
    OffsideSeen s{};
    s.frame = frame;
    s.scene = us::game_state(rdram, us::game_state_addr, "offside").scene_index(3);
    s.play_phase = us::kernel::ram::match_scene_mode(rdram);
    s.foul_flags = ball.foul_flags();
    s.kick_type = ball.kick_type();
    s.steps_since_kick = ball.steps_since_kick();
    s.ball_flags_b = ball.flags_b();
    s.last_touch = ball.last_touch();
    s.last_touch_team = s.last_touch != 0 ? us::match_figure(rdram, s.last_touch, "offside").team().get() : 0;
    s.offender = mram::concerned_figure(rdram);
    s.conceding = ball.conceding_team();
    s.controlled = c.figure();
    s.match_flags_b = mram::match_state_flags_b(rdram);
    s.team_0_flags = t0.flags_ea4();
    s.offsides[0] = t0.half_dbc();
    s.offsides[1] = t1.half_dbc();
    s.rear_line = t1.last_line();
    s.offside_line = mram::restart_line_depth(rdram);
    s.restart_z = ball.restart_z();
    s.restart_x = ball.restart_x();
    s.first_figure_0 = t0.first_figure();
    const bool plus_z = (t0.match_word() & 0x1) != 0;
    for (uint32_t i = 0; i < us::pitch_slots; i++) {
        const us::match_figure f(rdram, t0.first_figure() + us::match_figure::size * i, "offside");
        if ((f.flags_e8() & marked_offside) != 0) {
            s.marked = static_cast<uint16_t>(s.marked | (1u << i));
        }
        const bool beyond = plus_z ? f.pos_z() > static_cast<float>(-s.rear_line) : f.pos_z() < static_cast<float>(s.rear_line);
        if (f.active() != 0 && beyond) {
            s.beyond = static_cast<uint16_t>(s.beyond | (1u << i));
        }
    }
    if (s.offender != 0) {
        s.offender_x = us::match_figure(rdram, s.offender, "offside").pos_x();
    }
    for (uint32_t k = 0; k < us::match_figure_count; k++) {
        const us::match_figure f(rdram, us::ram::match_figures.address_of(k), "offside");
        s.requests_left = s.requests_left || (f.active() != 0 && f.request_timer() != 0 && (f.flags_c0() & 0x100000) != 0);
    }
    return s;
}

// With the ball at his feet the figure runs up the pitch to 250 into the other half, back to 150
// into his own and up again, his side's attack moving up and back with him; once a team-mate other than him stands
// beyond the opponents' rear line, he turns to the one furthest beyond it and holds A, for six
// frames at most while he keeps the ball, then lets go; he presses again no sooner than twenty
// frames on.
void steer_to_an_offside(uint8_t* rdram, const OffsideSeen& now) {
    constexpr float at_feet = 10.0f, beyond_by = 2.0f, goal_line = 480.0f, turn_back = 250.0f, turn_up = -150.0f;
    constexpr int hold = 6, between_passes = 20;
    const us::control_record c(rdram, us::ram::control_records.address_of(0), "offside");
    if (c.figure() == 0) {
        return;
    }
    const us::match_ball ball(rdram, us::ram::ball_addr, "offside");
    const us::match_figure g(rdram, c.figure(), "offside");
    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "offside");
    const bool plus_z = (t0.match_word() & 0x1) != 0;
    const bool at_his_feet =
        ball.possessor() == g.addr() && std::hypot(ball.pos_x() - g.pos_x(), ball.pos_z() - g.pos_z()) < at_feet;
    if (!at_his_feet) {
        whole_game_set_piece_run::stick_towards(g, ball.pos_x(), ball.pos_z());
        return;
    }
    float best = beyond_by;
    uint32_t mate = 0;
    for (uint32_t i = 0; i < us::pitch_slots; i++) {
        const us::match_figure f(rdram, t0.first_figure() + us::match_figure::size * i, "offside");
        if (f.active() == 0 || f.addr() == g.addr()) {
            continue;
        }
        const float ahead = plus_z ? f.pos_z() + now.rear_line : now.rear_line - f.pos_z();
        if (ahead > best) {
            best = ahead;
            mate = f.addr();
        }
    }
    if (mate == 0) {
        const float up = plus_z ? g.pos_z().get() : -g.pos_z().get();
        g_back = up > turn_back ? true : up < turn_up ? false : g_back;
        const float to = g_back ? -goal_line : goal_line;
        whole_game_set_piece_run::stick_towards(g, 0.0f, plus_z ? to : -to);
        return;
    }
    const us::match_figure m(rdram, mate, "offside");
    whole_game_set_piece_run::stick_towards(g, m.pos_x(), m.pos_z());
    if (g_pass_from < 0 || now.frame - g_pass_from > hold + between_passes) {
        g_pass_from = now.frame;
    }
    if (now.frame - g_pass_from < hold) {
        g_buttons = synthetic_friendly_run::a_button;
    }
}

size_t first_offside(const std::vector<OffsideSeen>& seen) {
    for (size_t i = 0; i < seen.size(); i++) {
        if (seen[i].scene == scene_match_frame && seen[i].play_phase == offside_phase) {
            return i;
        }
    }
    return seen.size();
}

// The first frame of open play after the offside at `call`, or the end of `seen`.
size_t restart_taken(const std::vector<OffsideSeen>& seen, size_t call) {
    for (size_t i = call; i < seen.size(); i++) {
        if (seen[i].play_phase == open_play_phase) {
            return i;
        }
    }
    return seen.size();
}

bool offside_watch(uint8_t* rdram) {
    if (!before_the_frame(rdram)) {
        return false;
    }
    const OffsideSeen now = read_offside(rdram, g_run->frame);
    if (g_seen.empty() && now.scene != scene_match_frame) {
        return false;
    }
    clear_steering();
    const size_t call = first_offside(g_seen);
    const bool playing = now.scene == scene_match_frame && (now.play_phase == kick_off_phase || now.play_phase == open_play_phase);
    if (playing && call == g_seen.size()) {
        steer_to_an_offside(rdram, now);
    } else if (now.scene == scene_match_frame && now.play_phase == throw_in_phase &&
               restart_taker::throws_in(rdram, 0) && now.frame % 16 < 3) {
        g_buttons = synthetic_friendly_run::a_button;
    }
    g_seen.push_back(now);
    if (call == g_seen.size() - 1 || call == g_seen.size()) {
        return false;
    }
    const size_t taken = restart_taken(g_seen, call);
    return taken < g_seen.size() && g_seen.size() - taken > static_cast<size_t>(frames_after_the_restart);
}

class WholeGameOffside : public WholeGameRun {
protected:
    void SetUp() override {
        WholeGameRun::SetUp();
        g_seen.clear();
        g_pass_from = -1;
        g_back = false;
        end_of_run();
    }
    void TearDown() override {
        end_of_run();
        WholeGameRun::TearDown();
    }
};

TEST_F(WholeGameOffside, AHeldPassToATeamMateBeyondTheRearLineIsCalledOffsideAndTheOtherSideTakesTheFreeKick) {
    GameRun run;
    run.frame_limit = run_frame_limit;
    run.stop_when = offside_watch;
    run.extra_input = steer_input;
    start(run, synthetic_image::release_a().build());
    end_of_run();
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    const uint32_t team_0 = us::ram::team_records.address_of(0), team_1 = us::ram::team_records.address_of(1);
    const size_t call = first_offside(g_seen);
    ASSERT_LT(call, g_seen.size()) << "no offside in " << g_seen.size() << " frames of the match";
    ASSERT_GT(call, 0u);
    const OffsideSeen& at = g_seen[call];

    // The pass that marked: the last kick before the call, side 0's held pass from the figure
    // controller 0 plays. At the kick the team-mates beyond side 1's rear line, and only they,
    // were marked, the passer never among them.
    size_t kick = call;
    while (kick > 0 && !(g_seen[kick].steps_since_kick <= 1 && (g_seen[kick].ball_flags_b & marks_set) != 0)) {
        kick--;
    }
    ASSERT_GT(kick, 0u) << "no marking kick before the offside at frame " << at.frame;
    const OffsideSeen& k = g_seen[kick];
    EXPECT_EQ(k.kick_type, held_pass);
    EXPECT_EQ(k.last_touch_team, team_0);
    EXPECT_EQ(k.last_touch, g_seen[kick - 1].controlled) << "the pass is the player's own";
    const uint32_t passer_bit = 1u << slot_of(k, k.last_touch);
    EXPECT_EQ(k.marked & passer_bit, 0u) << "the passer himself is never marked";
    EXPECT_EQ(k.marked, k.beyond & ~passer_bit) << "marked: those beyond the line at the kick";

    // The call: the offender is one of side 0's marked figures; the restart is the other side's
    // free kick without a foul (foul flag 0x8, no 0x1), side 0 is the team at fault and flagged,
    // the restart spot lies on the offside line and within 100 of the offender in x, and the
    // offside is counted to side 0.
    ASSERT_NE(at.offender, 0u);
    const uint32_t offender_slot = slot_of(at, at.offender);
    ASSERT_LT(offender_slot, us::pitch_slots) << "the offender plays for side 0";
    EXPECT_NE(g_seen[call - 1].marked & (1u << offender_slot), 0u) << "the offender was marked";
    EXPECT_NE(at.foul_flags & restart_in_place, 0u);
    EXPECT_EQ(at.foul_flags & free_kick_given, 0u);
    EXPECT_EQ(at.conceding, team_0);
    EXPECT_NE(at.team_0_flags & offending_team, 0u);
    EXPECT_NE(at.match_flags_b & offside_restart, 0u);
    EXPECT_EQ(at.restart_z, at.offside_line);
    EXPECT_LE(std::fabs(static_cast<float>(at.restart_x) - at.offender_x), restart_spread + 1.0f);
    EXPECT_EQ(at.offsides[0], g_seen[call - 1].offsides[0] + 1);
    EXPECT_EQ(at.offsides[1], g_seen[call - 1].offsides[1]);

    // The free kick taken: within 30 s of the call play is open again, the ball played by side 1
    // from the spot, and the match goes on.
    const size_t taken = restart_taken(g_seen, call);
    ASSERT_LT(taken, g_seen.size()) << "the offside's free kick is never taken";
    EXPECT_LT(g_seen[taken].frame - at.frame, restart_limit);
    EXPECT_EQ(g_seen[taken].last_touch_team, team_1) << "the other side takes the free kick";
    for (size_t i = call; i < taken; i++) {
        ASSERT_EQ(g_seen[i].play_phase, offside_phase) << "frame " << g_seen[i].frame;
    }
    // No ball request left running from the pass outlives the stoppage: from the restart's
    // first frame to its kick, no figure keeps a request's timer with its flag.
    for (size_t i = call + 1; i < taken; i++) {
        ASSERT_FALSE(g_seen[i].requests_left) << "frame " << g_seen[i].frame;
    }
    EXPECT_EQ(g_seen.size() - taken, static_cast<size_t>(frames_after_the_restart) + 1);
}

} // namespace
