// Stoppages with the ball live, frame by frame through the ball's step and the restart countdown
// as the match logic step runs them: a throw-in, a goal kick, a corner, a goal and an offside,
// from the ball leaving play (or the pass) to play resuming, the match state's invariants
// holding every frame.
#include <algorithm>
#include <cmath>

#include "../ball/ball_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "restarts_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace ball_test;
using namespace restarts_test::dead_ball;

constexpr float pi_half = 1.5707964f;
constexpr uint32_t history = 0x801A6DEA;

class RestartScenario : public BallTest {
protected:
    RestartScenario() {
        for (recomp::fn_addr f :
             {fn::is_ball_outside_pitch.addr, fn::classify_play_stoppage.addr, fn::mark_offside_players.addr,
              fn::check_offside_involvement.addr, fn::update_assist_candidate.addr}) {
            live(f);
        }
        put_u16(0x802D1B04, 2700); // period lengths
        put_u16(0x802D1B0C, 900);
        put_u16(MatchState::team(0) + 0x6F4, 7); // team 0's nearest player takes its throw-ins
        put_u8(MatchState::team(0) + 0xE44, 8);  // and its corners
        put_f64(us::match::ram::offside_forward_threshold.addr, 0.5);                // forward passes mark beyond the line
        put_u8(::us::match::ram::kick_type_flags.addr + 5, 0x2);             // kick type 5 marks
        for (auto [f, name] : neighbours) {
            log.add(f, name);
        }
    }
    // Turns a stub of the ball fixture back into the routine.
    static void live(recomp::fn_addr f) {
        for (const us::routine_table& table : us::routine_tables()) {
            for (const us::routine_entry& e : table.routines) {
                if (e.vram == f.vram) {
                    recomp::add_function(static_cast<int32_t>(e.vram), e.func);
                }
            }
        }
    }
    // A ground ball from (x, z) at the speed and direction given, last touched by the figure.
    void roll(float x, float z, float speed, float direction, uint32_t toucher, uint16_t kick_type = 0) {
        free_ball_at(x, z);
        put_u32(ball + off::last_toucher, toucher);
        put_u32(ball + 0xA4, toucher);
        put_u16(ball + off::kick_type, kick_type);
        put_u16(ball + off::since_kick, 31);
        run(fn::launch_ball_speed_elevation, speed, direction, 0.0f);
        put_u16(ball + off::state, 2);
        put_u32(ball + off::flags_b, u32(ball + off::flags_b) | 0x8000000u);
    }
    // One match step of the ball and the restart countdown; false once the frame budget is spent.
    void step() {
        run(fn::step_match_ball_frame);
        run(fn::run_restart_countdown);
        match.next_frame();
        ASSERT_TRUE(match.check_invariants()) << "frame " << frames;
        frames++;
    }
    // Steps until play stops; returns the frames it took.
    int until_stopped() {
        const int start = frames;
        while (u16(stoppage) == 0 && frames - start < 400) {
            step();
            if (HasFatalFailure()) {
                return -1;
            }
        }
        return frames - start;
    }
    // Steps through the dead ball until the countdown forces the restart.
    int until_forced() {
        const int start = frames;
        while (u16(countdown) != 0 && frames - start < 400) {
            step();
            if (HasFatalFailure()) {
                return -1;
            }
        }
        return frames - start;
    }
    // The taker plays the ball off the spot, which marks the restart taken as the set-piece code
    // does; play resumes once the ball is on the pitch.
    int take(uint32_t taker, float direction) {
        EXPECT_NE(u32(ball + 0x60) & 0x80, 0u) << "restart not yet taken";
        const uint8_t restart = u8(phase);
        roll(f32(ball + off::x), f32(ball + off::z), 2.5f, direction, taker, 5);
        match.phase(restart);
        put_u32(ball + 0x60, u32(ball + 0x60) & ~0x80u);
        const int start = frames;
        while (u8(phase) != 0 && frames - start < 200) {
            step();
            if (HasFatalFailure()) {
                return -1;
            }
        }
        EXPECT_EQ(u32(ball + 0x64) & 0x20000, 0x20000u) << "restart just taken";
        EXPECT_EQ(u16(stoppage), 0);
        return frames - start;
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(log.log().begin(), log.log().end(), name));
    }

    int frames = 0;
    support::CallLog log;
    static constexpr std::pair<recomp::fn_addr, const char*> neighbours[] = {
        {fn::release_current_list_node, "release"},
        {fn::clear_match_event_word, "clear"},
        {fn::load_overlay_5, "open-play module"},
        {fn::load_overlay_6, "dead-ball module"},
        {fn::load_overlays_9_with_11_or_12, "goal modules"},
        {fn::request_sound_if_nonzero, "sound"},
        {fn::request_mode_dependent_sound, "goal sound"},
        {fn::request_mode_5_dependent_sound, "whistle"},
        {fn::inc_team_counter_dae, "free kicks"},
        {fn::inc_team_counter_db0, "corners"},
        {fn::inc_team_counter_dbc, "offsides"},
        {fn::inc_team_counter_dba, "possession"},
        {fn::inc_team_counter_db6, "goal stat"},
        {fn::append_to_cue_list, "cue list"},
        {fn::copy_view_pair_to_event_record_b, "offside view"},
        {fn::copy_view_pair_to_event_record, "throw-in view"},
        {fn::set_camera_for_spot, "corner camera"},
        {fn::start_goal_kick_camera, "goal-kick module"},
        {fn::start_delayed_team_rumble, "team rumble"},
        {fn::tally_stoppage_other_side, "goal cue"},
        {fn::tally_stoppage_on_pass_target, "assist cue"},
        {fn::pick_goal_cues, "goal scene"},
        {fn::record_goal, "goal record"},
        {fn::get_mode_category, "category"},
        {fn::apply_camera_settings, "camera"},
        {fn::dispatch_action_setup, "action"},
        {fn::request_stoppage_spot_cue, "offside cue"},
    };
};

TEST_F(RestartScenario, ThrowIn) {
    roll(335.0f, 50.0f, 4.0f, pi_half, MatchState::figure(1, 4));
    EXPECT_GT(until_stopped(), 0);
    EXPECT_EQ(u8(phase), 2);
    EXPECT_EQ(u32(taker), MatchState::figure(0, 7));
    EXPECT_EQ(u32(at_fault), MatchState::team(1));
    EXPECT_EQ(u16(countdown), 60);
    EXPECT_EQ(until_forced(), 60);
    EXPECT_EQ(f32(ball + off::x), 351.0f);
    EXPECT_EQ(f32(ball + off::z), static_cast<float>(static_cast<int16_t>(u16(spot_z))));
    EXPECT_EQ(take(MatchState::figure(0, 7), 3.0f * pi_half), 1);
    EXPECT_EQ(count("open-play module"), 1);
    EXPECT_EQ(count("throw-in view"), 1);
}

TEST_F(RestartScenario, GoalKick) {
    roll(100.0f, 490.0f, 4.0f, 0.0f, MatchState::figure(0, 9));
    EXPECT_GT(until_stopped(), 0);
    EXPECT_EQ(u8(phase), 3);
    EXPECT_EQ(u8(phase_copy), 3);
    EXPECT_EQ(count("goal-kick module"), 1);
    EXPECT_EQ(until_forced(), 60);
    EXPECT_EQ(f32(ball + off::z), 449.0f);
    EXPECT_EQ(f32(ball + off::x), 80.0f);
    EXPECT_EQ(take(MatchState::figure(1, 0), 2.0f * pi_half), 1) << "taken inside the pitch, play resumes at once";
}

TEST_F(RestartScenario, Corner) {
    roll(-100.0f, 490.0f, 4.0f, 0.0f, MatchState::figure(1, 2));
    EXPECT_GT(until_stopped(), 0);
    EXPECT_EQ(u8(phase), 4);
    EXPECT_EQ(u32(taker), MatchState::figure(0, 8));
    EXPECT_EQ(count("corners"), 1);
    EXPECT_EQ(until_forced(), 60);
    EXPECT_EQ(f32(ball + off::z), 499.0f);
    EXPECT_EQ(f32(ball + off::x), -341.0f);
    EXPECT_EQ(take(MatchState::figure(0, 8), 2.0f * pi_half), 1);
}

TEST_F(RestartScenario, GoalHoldsTheDeadBallUntilTheKickOff) {
    put_u8(MatchState::team(0) + 0x0A, 100);
    put_u8(MatchState::team(1) + 0x0A, 100);
    roll(0.0f, 490.0f, 4.0f, 0.0f, MatchState::figure(0, 9), 5);
    EXPECT_GT(until_stopped(), 0);
    EXPECT_EQ(u8(phase), 10);
    EXPECT_EQ(u16(MatchState::team(0) + 0x0C), 1);
    EXPECT_EQ(u32(us::match::ram::scene_focus_figure.addr), MatchState::figure(0, 9));
    EXPECT_EQ(u8(history), 0x01);
    EXPECT_EQ(u8(history + 1), 3);
    EXPECT_GT(u8(MatchState::team(0) + 0x0A), 100);
    EXPECT_LT(u8(MatchState::team(1) + 0x0A), 100);
    EXPECT_EQ(count("goal record"), 1);
    for (int i = 0; i < 300; i++) {
        step();
        ASSERT_EQ(u8(phase), 10);
    }
    EXPECT_EQ(u16(countdown), 0xFFFF - 300);
    // The kick-off set-up puts the ball on the centre spot and lets it be played.
    run(fn::reset_play_state);
    free_ball_at(0.0f, 0.0f);
    match.phase(10);
    put_u32(ball + 0x60, u32(ball + 0x60) & ~0x80u);
    step();
    EXPECT_EQ(u8(phase), 0);
    EXPECT_EQ(count("open-play module"), 1);
}

TEST_F(RestartScenario, OffsideStopsThePassAndRestartsFromTheLine) {
    put_u16(MatchState::team(1) + 0xE8C, static_cast<uint16_t>(-200)); // team 1's last line at z = 200
    match.place(0, 10, 30.0f, 230.0f);
    match.place(0, 9, 0.0f, 100.0f);
    roll(0.0f, 100.0f, 2.5f, 0.12f, MatchState::figure(0, 9), 5);
    put_u16(ball + off::since_kick, 0);
    put_u32(ball + 0x8C, MatchState::figure(0, 10));
    EXPECT_GT(until_stopped(), 9);
    EXPECT_EQ(u8(phase), 8);
    EXPECT_EQ(u32(us::match::ram::concerned_figure.addr), MatchState::figure(0, 10));
    EXPECT_EQ(u32(at_fault), MatchState::team(0));
    EXPECT_EQ(count("offsides"), 1);
    EXPECT_EQ(count("offside cue"), 1);
    EXPECT_EQ(static_cast<int16_t>(u16(spot_z)), 200);
    EXPECT_EQ(until_forced(), 60);
    EXPECT_EQ(f32(ball + off::z), 200.0f);
    EXPECT_EQ(f32(ball + off::x), static_cast<float>(static_cast<int16_t>(u16(spot_x))));
    EXPECT_EQ(take(MatchState::figure(1, 3), 2.0f * pi_half), 1);
}

} // namespace
