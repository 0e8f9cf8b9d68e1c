// The taker of free kicks, corners and goal kicks frame by frame: the computer's countdowns by
// restart after the preparation wait (or at once when both skip bytes are set), the single
// whistle, the human's press bits, the power count and the kick action at the kick frame, the
// hand-over to a team-mate, the wait for the restart positioning, and the wait's aim steering
// after a full scene pool left parts of the kick aim marker out.
#include <gtest/gtest.h>

#include <string>

#include "../figure_log.hpp"
#include "../handler_frames.hpp"
#include "../scene_pool.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"

namespace {

namespace fn = us_test::fn;
using support::RoutineStub;

// The handler of action 16, run once a frame. Its sub-states, kept in action_step(), are 0 the
// set-up, 1 the wait for the kick, 2 the turn, 3 the run-up and 4 the wait for the restart
// positioning.
constexpr recomp::fn_addr taker_handler{::us::match::fn::func_80272C80_ovl_4E23D0.addr.vram};
constexpr uint32_t second_taker = us::match::ram::second_free_kick_taker.addr;
constexpr uint32_t flags_a = us::match::ram::match_state_flags.addr;
constexpr uint32_t flags_b = us::match::ram::match_state_flags_b.addr;
// How far the computer's aim has drifted: the wait goes on while this is below 3, and at 3 the
// kick starts.
constexpr uint32_t drift_state = us::match::ram::aim_drift_state.addr;
// The preparation wait of 450 frames is skipped when both of these bytes are set. Tests that are
// not about that wait set both to reach the countdown or the press at once.
constexpr uint32_t skip_a = us::match::ram::score_display_idle.addr;
constexpr uint32_t skip_b = us::match::ram::restart_camera_ready.addr;
constexpr uint32_t aim_direction = us::match::ram::aim_direction.addr;
constexpr uint32_t corner_record = ::us::match::ram::corner_record;
constexpr uint32_t free_kick_record = ::us::match::ram::free_kick_record;
constexpr uint32_t whistle_flag = 0x20000;

// Drives f as the taker, by default in free-kick phase 5 and under the sixth control record. The
// routines around the handler are logging stubs whose results a test sets through calls.answers; a
// test that needs the real routine drops its stub.
class SetPieceTaker : public us_test::HandlerFrames {
protected:
    SetPieceTaker() {
        match.phase(5);
        f.control() = match.control(5);
        calls.names[f.addr()] = "T";
        calls.names[corner_record] = "corner_record";
        calls.names[free_kick_record] = "free_kick_record";
        calls.add_all({
            {fn::switch_control_to_next_player, "switch", 2},
            {fn::reset_ball_motion, "reset_ball", 0},
            {fn::func_801F77C8_ovl_2AD1E0, "scene", 1},
            {fn::switch_restart_view, "view", 0},
            {fn::func_801F0998_ovl_29F940, "decision", 2},
            {fn::update_drift_angles, "drift", 1},
            {fn::steer_aim_by_player, "steer", 2},
            {fn::request_mode_dependent_sound, "whistle", 1},
            {fn::request_sound_unless_team_flag_8, "team_sound", 2},
            {fn::hide_help_banner, "hud_clear", 0},
            {fn::reset_replay_control_keep_recording, "hud_flag", 0},
            {fn::turn_facing_towards_ball_bearing, "turn", 1},
            {fn::handle_player_request_0x20, "request_0x20", 1},
            {fn::remember_corner_taker, "corner_cue", 0},
            {fn::request_free_kick_team_cue, "free_kick_cue", 1},
            {fn::set_player_action_record, "record", 2},
            {fn::get_first_ranked_teammate, "first_ranked", 1},
            {fn::store_team_value_by_bcd_index, "power_shown", 2},
            {fn::set_base_lod_level, "lod", 1},
        });
        calls.add({fn::check_match_mode_4_5_9, "practice", 0});
    }
    us::control_record control() const { return {rdram, f.control(), "test"}; }
    // Runs the set-up frame and leaves the figure ready for the wait. What the set-up itself logs
    // and writes to the control flags is wiped, so a test that checks the set-up has to call the
    // handler itself.
    void start() {
        // As the action set-up leaves a figure: its action's own fields cleared.
        f.action_id() = 16;
        f.action_step() = 0;
        // The mask drops bits 0xC000, 0x10 and 0x2 and keeps the others, among them 0x1 and 0x8.
        f.control_flags() &= 0x3FED;
        // These 20 bytes include the countdown at +0xCE and the preparation wait at +0xD6, which
        // the set-up frame then fills afresh.
        fill_rdram(f.addr() + 0xCC, 0, 20);
        match.script_draws({0});
        frame(taker_handler);
        control().flags() = 0;
        calls.lines.clear();
    }
    // Frames of sub-state 1 until the named neighbour is called; the frame count, or -1.
    int frames_until(const char* name, int limit) {
        // The log is cleared before each frame and not after the match, so when this returns,
        // calls.lines still holds the frame in which the call came. Names are matched as the
        // beginning of a line, whatever arguments follow.
        for (int i = 1; i <= limit; i++) {
            calls.lines.clear();
            frame(taker_handler);
            for (const std::string& l : calls.lines) {
                if (l.rfind(name, 0) == 0) {
                    return i;
                }
            }
        }
        return -1;
    }
    // Counts the calls since the log was last cleared, not those of the whole test.
    size_t count(const char* name) const {
        size_t n = 0;
        for (const std::string& l : calls.lines) {
            n += l.rfind(name, 0) == 0;
        }
        return n;
    }

    // What the stubbed control check answers: 0 for the computer, 1 for a human. The stub reads it
    // at each call, so a test may change it between frames.
    uint32_t human = 0;
    RoutineStub control_state{fn::check_player_control_state,
                              [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, human); }};
    us_test::FigureLog calls{rdram};
    support::FatalThrowScope fatal_throws;
};

// The wait and the countdown share one frame, hence 449 and not 450: a goal kick decides on frame
// 449 + 80 = 529, or on frame 80 when the wait is skipped. One skip byte alone is not tried here;
// both are set or cleared together.
TEST_F(SetPieceTaker, TheComputersCountdownFollowsTheRestartAndThePreparationWait) {
    struct countdown_case {
        uint8_t phase;
        bool skip;
        int decision_frame; // sub-state 1 frames until the team decision
    };
    // The 450-frame wait counts down first (its last frame is the countdown's first), unless both
    // skip bytes are set; then 80 frames in a goal kick, 45 in free kick 5 and 50 otherwise.
    for (const countdown_case& c : {countdown_case{3, false, 449 + 80}, {5, false, 449 + 45}, {6, false, 449 + 50},
                                    {4, false, 449 + 50}, {3, true, 80}, {5, true, 45}, {7, true, 50}}) {
        SCOPED_TRACE(testing::Message() << "phase " << int(c.phase) << " skip " << c.skip);
        match.phase(c.phase);
        put_u8(skip_a, c.skip);
        put_u8(skip_b, c.skip);
        // The whistle's bit lives in this word, so it is cleared to give each round the same
        // start.
        put_u32(flags_b, 0);
        start();
        ASSERT_EQ(f.action_step(), 1u);
        // A corner's team-mate call takes a draw at the countdown's end.
        match.script_draws({1});
        EXPECT_EQ(frames_until("decision", 700), c.decision_frame);
        EXPECT_EQ(calls.lines.back(), "decision T 0");
        // Then the aim drifts every frame until the planner says kick.
        for (int i = 0; i < 3; i++) {
            calls.lines.clear();
            frame(taker_handler);
            EXPECT_EQ(calls.lines, (std::vector<std::string>{"drift T"}));
        }
        // The drift routine is a stub and never moves the state on, so the test writes the 3 that
        // ends the drift. The next frame goes to the turn, hides the help banner and sets bit 0x2
        // of the first flags word.
        put_u16(drift_state, 3);
        calls.lines.clear();
        frame(taker_handler);
        EXPECT_EQ(f.action_step(), 2u);
        EXPECT_EQ(count("hud_clear"), 1u);
        EXPECT_NE(u32(flags_a) & 0x2, 0u);
        put_u16(drift_state, 0);
    }
}

// The set-up draws the first interval from step_random, so the word is written before start(). The
// variant is put back to 0 afterwards to give the count a known beginning.
TEST_F(SetPieceTaker, TheTeamsVarietyByteCyclesWhileTheComputerWaits) {
    put_u8(skip_a, 1);
    put_u8(skip_b, 1);
    match.side(0).level() = 5;
    put_u16(us::match::ram::step_random.addr, 2); // cycle timer (2 & 0x3F) + 10 = 12
    start();
    match.side(0).set_piece_variant() = 0;
    match.script_draws({5, 5});
    std::vector<int> seen;
    // The loop stops at 44 frames because the team's decision comes on frame 45 in this phase with
    // the wait skipped. seen[i] is the value after frame i + 1, so the change on frame 12 shows in
    // seen[11].
    for (int i = 0; i < 44; i++) {
        frame(taker_handler);
        seen.push_back(match.side(0).set_piece_variant());
    }
    // Advances on frame 12, then 25 frames later on frame 37.
    EXPECT_EQ(seen[10], 0);
    EXPECT_EQ(seen[11], 1);
    EXPECT_EQ(seen[35], 1);
    EXPECT_EQ(seen[36], 2);
}

// Outside practice the team's own sound is requested first, and the whistle follows when that
// request answers 0. In practice phase 5 whistles without asking for the team sound, and phase 6
// stays silent.
TEST_F(SetPieceTaker, TheWhistleSoundsOncePerSetPiece) {
    struct whistle_case {
        uint8_t phase;
        bool practice;
        uint32_t team_sound; // what request_sound_unless_team_flag_8 answers
        uint32_t flags_b;
        std::vector<std::string> sounds;
    };
    const std::vector<whistle_case> cases = {
        {3, false, 0, 0, {"team_sound T 2315", "whistle 2305"}},
        {4, false, 1, 0, {"team_sound T 2315"}},
        {6, true, 0, 0, {}},
        {5, true, 0, 0, {"whistle 2305"}},
        {5, false, 0, whistle_flag, {}},
    };
    put_u8(skip_a, 1);
    put_u8(skip_b, 1);
    for (const whistle_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << int(c.phase) << " practice " << c.practice);
        match.phase(c.phase);
        calls.answers["practice"] = c.practice;
        calls.answers["team_sound"] = c.team_sound;
        put_u32(flags_b, c.flags_b);
        start();
        std::vector<std::string> sounds;
        // Five frames are run so that a sound requested again on a later frame would show up as an
        // extra entry.
        for (int i = 0; i < 5; i++) {
            calls.lines.clear();
            frame(taker_handler);
            for (const std::string& l : calls.lines) {
                if (l.rfind("whistle", 0) == 0 || l.rfind("team_sound", 0) == 0) {
                    sounds.push_back(l);
                }
            }
        }
        EXPECT_EQ(sounds, c.sounds);
        // The bit is set by the whistle, not by the team sound: in the second case it stays clear
        // although the team sound was requested. In the last case it was set beforehand, which is
        // what keeps that round silent.
        EXPECT_EQ(u32(flags_b) & whistle_flag, c.sounds.empty() || c.sounds.back() != "whistle 2305" ? c.flags_b : whistle_flag);
    }
}

// In mode 0 any of the bits 0x1, 0x4 and 0x8 starts the kick, and 0x2, 0x10 or both together do
// not. In mode 9 just 0x8 counts: a press of 0x9 starts the kick and is kept as 0x8, so the other
// bit does not reach the kick.
TEST_F(SetPieceTaker, AHumansPressStartsTheKickOnlyWithTheKickBits) {
    struct press_case {
        uint8_t mode;
        uint16_t pressed;
        bool starts;
    };
    put_u8(skip_a, 1);
    put_u8(skip_b, 1);
    human = 1;
    for (const press_case& c : {press_case{0, 0x2, false}, {0, 0x10, false}, {0, 0x1, true}, {0, 0x4, true},
                                {0, 0x8, true}, {0, 0x12, false}, {9, 0x1, false}, {9, 0x4, false}, {9, 0x9, true}}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " pressed 0x" << std::hex << c.pressed);
        match.mode(c.mode);
        start();
        control().pressed() = c.pressed;
        // With the stick at rest the press is the one input of the frame.
        control().magnitude() = 0.0f;
        frame(taker_handler);
        EXPECT_EQ(f.action_step(), c.starts ? 2u : 1u);
        EXPECT_EQ(f.button_events(), c.starts ? (c.mode == 9 ? 0x8 : c.pressed) : 0u);
    }
}

// The first case takes the kick's direction from the stick (1.25) and its second direction from
// the camera (0.5). With bit 0x8 of the control flags set, both come from the aim word, 2.5, and
// the strength is 0.
TEST_F(SetPieceTaker, TheHumansKickTakesTheSticksAimAndStrength) {
    put_u8(skip_a, 1);
    put_u8(skip_b, 1);
    human = 1;
    match.the_ball().restart_z() = -300;
    match.the_ball().restart_x() = 120;
    struct aim_case {
        float magnitude;
        bool fixed;
        float strength, d1, d2;
    };
    put_f32(aim_direction, 2.5f);
    for (const aim_case& c : {aim_case{35.0f, false, 15.0f, 1.25f, 0.5f}, {12.0f, true, 0.0f, 2.5f, 2.5f}}) {
        start();
        // Written after start(), because start() keeps bit 0x8 and the first round must run
        // without it.
        f.control_flags() = c.fixed ? 0x8 : 0;
        control().pressed() = 0x1;
        control().magnitude() = c.magnitude;
        control().input_direction() = 1.25f;
        control().camera_direction() = 0.5f;
        frame(taker_handler);
        EXPECT_FLOAT_EQ(f.kick_strength(), c.strength);
        EXPECT_FLOAT_EQ(f.direction(), c.d1);
        EXPECT_FLOAT_EQ(f.direction_2(), c.d2);
        EXPECT_FLOAT_EQ(match.the_ball().pos_z(), -300.0f);
        EXPECT_FLOAT_EQ(match.the_ball().pos_x(), 120.0f);
        EXPECT_FLOAT_EQ(match.the_ball().pos_y(), 1.4f);
        // The stick above 10 steers the aim before the press is read.
        EXPECT_EQ(count("steer"), 1u);
    }
}

// Follows a human's corner from the press to the kick: press, turn, run-up, kick frame. The button
// stays held for 30 frames of the run-up, yet the power stops at 19.
TEST_F(SetPieceTaker, TheRunUpCountsThePowerToNineteenAndKicksAtTheKickFrame) {
    match.phase(4);
    put_u8(skip_a, 1);
    put_u8(skip_b, 1);
    human = 1;
    // The turn routine answers 1 when the taker faces the ball; with that fixed, the turn takes a
    // single frame.
    calls.answers["turn"] = 1;
    start();
    control().pressed() = 0x4;
    frame(taker_handler);
    ASSERT_EQ(f.action_step(), 2u);
    // Drops what the set-up started, so the check after the next frame sees the run-up's animation
    // alone.
    take();
    frame(taker_handler); // the turn reports done at once
    ASSERT_EQ(f.action_step(), 3u);
    EXPECT_EQ(take(), (std::vector<std::string>{"anim 25"}));
    control().held() = 0x4;
    match.the_ball().flags_b() |= 0x4; // spin chosen
    for (int i = 0; i < 30; i++) {
        frame(taker_handler);
    }
    EXPECT_EQ(f.kick_power(), 19u);
    EXPECT_NEAR(f.speed(), 0.30f, 1e-4f);
    calls.lines.clear();
    // Event 1 is the kick frame. It starts action 4, raises the speed from 0.30 to 1.0, and turns
    // the spin choice, 0x4 in the ball's second flags, into a set 0x10. The corner call at the end
    // of the log belongs to phase 4.
    frame(taker_handler, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"action 4"}));
    EXPECT_NE(f.flags_e8() & 0x10, 0);
    EXPECT_NE(f.request_flags() & 0x100, 0);
    EXPECT_FLOAT_EQ(f.speed(), 1.0f);
    EXPECT_NE(match.the_ball().flags_b() & 0x10, 0u);
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"request_0x20 T", "lod 2", "corner_cue"}));
}

// Animation 654 needs both conditions, role 37 and an answer of 1 from the state check; with
// either one missing the usual run-up, 25, is played.
TEST_F(SetPieceTaker, TheSpecialRunUpNeedsTheRoleAndThePlayersState) {
    put_u8(skip_a, 1);
    put_u8(skip_b, 1);
    calls.answers["turn"] = 1;
    for (const auto& [role, state, animation] : {std::tuple{37, 1u, "anim 654"}, {37, 0u, "anim 25"}, {36, 1u, "anim 25"}}) {
        RoutineStub byte21{fn::check_player_byte_21_in_state_6,
                           [s = state](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, s); }};
        start();
        f.celebration() = static_cast<uint8_t>(role);
        // Jumps past the wait to the turn, which is reported done at once, so the next frame
        // already picks the run-up.
        f.action_step() = 2;
        take();
        frame(taker_handler);
        EXPECT_EQ(take(), (std::vector<std::string>{animation}));
    }
}

// While the second taker is still in action 5, the set-up leads to sub-state 4 instead of the
// wait. When he is in action 70 the handler moves on to sub-state 1, and only then makes the scene
// call that it otherwise makes in the set-up.
TEST_F(SetPieceTaker, TheTakerWaitsForTheRestartPositioning) {
    const us::match_figure second = match.fig(1, 4);
    second.action_id() = 5;
    put_u32(second_taker, second.addr());
    start();
    EXPECT_EQ(f.action_step(), 4u);
    // 600 frames are more than the 494 after which the computer would decide in this phase, so
    // neither the preparation wait nor the countdown can be running meanwhile. The log is not
    // cleared in the loop: no stubbed routine may be called in any of these frames.
    for (int i = 0; i < 600; i++) {
        frame(taker_handler);
    }
    EXPECT_EQ(f.action_step(), 4u);
    EXPECT_EQ(calls.lines, std::vector<std::string>{});
    second.action_id() = 70;
    frame(taker_handler);
    EXPECT_EQ(f.action_step(), 1u);
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"scene T"}));
    EXPECT_NE(match.the_ball().flags_b() & 0x20, 0u);
}

// Calls the handler directly, since start() would wipe the log and the control flags checked here.
// The ball begins with an opponent as both holder and possessor, so the checks show the taker
// replacing him.
TEST_F(SetPieceTaker, TheSetUpPlacesTheBallAndTakesIt) {
    match.phase(3);
    match.the_ball().restart_z() = 480;
    match.the_ball().restart_x() = -60;
    const us::match_figure holder = match.fig(1, 2);
    match.the_ball().possessor() = holder.addr();
    match.the_ball().holder() = holder.addr();
    // Offset 4 is the third halfword of the table, the entry that the scripted draw of 2 selects.
    put_u16(::us::match::ram::set_piece_anim_table.addr + 4, 277);
    f.action_step() = 0;
    match.script_draws({2});
    frame(taker_handler);
    EXPECT_EQ(take(), (std::vector<std::string>{"action 3", "anim 277"}));
    EXPECT_EQ(match.the_ball().possessor(), f.addr());
    EXPECT_EQ(match.the_ball().holder(), 0u);
    EXPECT_FLOAT_EQ(match.the_ball().pos_z(), 480.0f);
    EXPECT_FLOAT_EQ(match.the_ball().pos_x(), -60.0f);
    EXPECT_EQ(u32(us::match::ram::corner_role_figure_b.addr), f.addr());
    EXPECT_NE(control().flags() & 0x100, 0u);
    // The preparation wait of 450 frames and the goal kick's countdown of 80, the two numbers
    // behind the 449 + 80 frames of the countdown test.
    EXPECT_EQ(static_cast<int16_t>(u16(f.addr() + 0xD6)), 450);
    EXPECT_EQ(static_cast<int16_t>(u16(f.addr() + 0xCE)), 80);
    EXPECT_EQ(match.the_ball().flags_b() & 0x28, 0x28u);
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"switch T 2", "lod 0", "reset_ball", "scene T"}));
}

// A press of 0x8000 gives the taker himself a new record, the corner's in phase 4 and the free
// kick's in phase 6, and does nothing in a goal kick. Releasing 0x20 in phase 5 gives the record
// to the side's nominated player instead. In both kinds the old taker goes to action 3.
TEST_F(SetPieceTaker, TheTakerHandsTheKickOver) {
    put_u8(skip_a, 1);
    put_u8(skip_b, 1);
    const us::team_record team = match.side(0);
    const us::match_figure helper = match.fig(0, 9);
    calls.names[helper.addr()] = "H";
    struct hand_over_case {
        uint8_t phase;
        uint16_t pressed;
        uint16_t released;
        std::vector<std::string> lines;
        std::vector<std::string> actions;
    };
    const std::vector<hand_over_case> cases = {
        {4, 0x8000, 0, {"record T corner_record"}, {"action 3"}},
        {6, 0x8000, 0, {"record T free_kick_record"}, {"action 3"}},
        {3, 0x8000, 0, {}, {}},
        {5, 0, 0x20, {"record H free_kick_record"}, {"action 3"}},
        {6, 0, 0x2000, {}, {}},
    };
    for (const hand_over_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << int(c.phase));
        match.phase(c.phase);
        start();
        team.designated_slot(0) = 9;
        helper.flags_c4() = 0x200;
        us::team_player(rdram, helper.player(), "test").foot_trait() = 50;
        control().pressed() = c.pressed;
        control().released() = c.released;
        take();
        frame(taker_handler);
        // Just the record calls are compared, because the same frame may log others, such as the
        // whistle.
        std::vector<std::string> records;
        for (const std::string& l : calls.lines) {
            if (l.rfind("record", 0) == 0) {
                records.push_back(l);
            }
        }
        EXPECT_EQ(records, c.lines);
        EXPECT_EQ(take(), c.actions);
        if (c.phase == 5) {
            // The nominated taker becomes the restart taker; his foot byte of 50 keeps the variant.
            EXPECT_EQ(u32(us::ram::restart_state_addr), helper.addr());
            // 0x200 was set beforehand and must survive; the hand-over adds 0x400.
            EXPECT_EQ(helper.flags_c4() & 0x600, 0x600u);
        }
    }
}

// A side's slots are 0 to 10, so 11 would lead past its players. The slot is read when the release
// asks for the hand-over, and must end there in a fatal error.
TEST_F(SetPieceTaker, ANominatedSlotPastTheElevenPlayersIsBadData) {
    put_u8(skip_a, 1);
    put_u8(skip_b, 1);
    start();
    match.side(0).designated_slot(0) = 11;
    control().released() = 0x20;
    EXPECT_THROW(frame(taker_handler), support::FatalError);
}

// In a corner the same release names the first-ranked team-mate as helper and sets bit 0x10000.
// The frame after it takes back both the name and the bit, and the taker stays in the wait
// throughout.
TEST_F(SetPieceTaker, TheShortCornerHelperIsNamedAndReleased) {
    match.phase(4);
    put_u8(skip_a, 1);
    put_u8(skip_b, 1);
    const us::match_figure mate = match.fig(0, 8);
    calls.answers["first_ranked"] = mate.addr();
    start();
    control().released() = 0x20;
    frame(taker_handler);
    EXPECT_EQ(u32(us::match::ram::corner_role_figure_a.addr), mate.addr());
    EXPECT_NE(u32(flags_a) & 0x10000, 0u);
    frame(taker_handler);
    EXPECT_EQ(u32(us::match::ram::corner_role_figure_a.addr), 0u);
    EXPECT_EQ(u32(flags_a) & 0x10000, 0u);
    EXPECT_EQ(f.action_step(), 1u);
}

// A scene pool that was full when the set-up made the kick aim marker: the wait still steers the
// aim every frame (the human's with the pad, the computer's towards its decoy and then its plan)
// and the kick is taken; the parts that were made turn with the aim.
TEST_F(SetPieceTaker, TheWaitSteersTheAimAfterAFullPoolLeftPartsOfTheMarkerOut) {
    constexpr uint32_t elevation_word = us::match::ram::aim_elevation_object.addr;
    constexpr uint32_t base_word = us::match::ram::aim_marker_base.addr;
    constexpr uint32_t aim_elevation = us::match::ram::aim_elevation.addr;
    constexpr uint32_t decoy_aim = 0x801F3488, decoy_elevation = 0x801F348C;
    constexpr uint32_t planned_aim = us::match::ram::planned_kick_aim.addr;
    constexpr uint32_t planned_elevation = us::match::ram::planned_kick_elevation.addr;
    // The steering's data as the module holds it: the computer's and the human's yaw factor and
    // offset, the stick's step factor and the elevation limit of 25 degrees.
    constexpr double computer_factor = 2.0, computer_offset = 10.0, human_factor = 57.29577951308232, human_offset = 180.0;
    put_f64(0x801F8FE8, computer_factor);
    put_f64(0x801F8FF0, computer_offset);
    put_f64(0x801F8FF8, 0.001);
    put_f64(0x801F9010, human_factor);
    put_f64(0x801F9018, human_offset);
    put_f64(0x801F9020, 0.4363323);
    // Two degrees in radians, and a first elevation of 20 degrees. Two steps up give 24 degrees,
    // which stays under the limit of 25, so the expected sums need no clamping.
    constexpr float two_degrees = 0.034906585f, first_elevation = 0.34906584f;
    // The scene's object free stack begins where the sixth control record would: the taker is
    // driven through the first.
    f.control() = match.control(0);
    // These three routines run for real here: the one that makes the marker and the two that steer
    // it, by pad and by drift.
    calls.drop(fn::func_801F77C8_ovl_2AD1E0);
    calls.drop(fn::steer_aim_by_player);
    calls.drop(fn::update_drift_angles);
    put_u8(skip_a, 1);
    put_u8(skip_b, 1);
    put_u8(us::ram::camera_view_setting.addr, 0);
    // The set-up reaches the other side through this link and reads its ball angle, 0.5, from
    // which the first aim of about 3.64 comes.
    match.side(0).opponent_team() = support::MatchState::team(1);
    match.side(1).reference_ball_angle() = 0.5f;
    const float first_aim = 0.5f + 3.1415927f; // the marker's first direction: the opponents' angle turned round
    for (const us_test::MarkerPoolCase& c : us_test::marker_pool_cases) {
        for (const bool by_human : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (by_human ? ", human taker" : ", computer taker"));
            ASSERT_NO_FATAL_FAILURE(us_test::fill_scene_pool(rdram, &ctx, c.free));
            human = by_human ? 1 : 0;
            // The ball's flags, the drift state and the pad still hold the end of the last round,
            // and each would change how the next one runs.
            match.the_ball().flags_b() = 0;
            put_u16(drift_state, 0);
            control().pressed() = 0;
            control().held() = 0;
            start();
            // Read after the set-up: each word holds the address of a marker part, or 0 when the
            // pool had no room for it.
            const uint32_t elevation = u32(elevation_word), base = u32(base_word);
            ASSERT_EQ(f.action_step(), 1u);
            ASSERT_EQ(elevation != 0, c.elevation);
            ASSERT_EQ(base != 0, c.base);
            ASSERT_FLOAT_EQ(f32(aim_direction), first_aim);
            ASSERT_FLOAT_EQ(f32(aim_elevation), first_elevation);
            float aim = first_aim, lift = first_elevation;
            double yaw_factor = human_factor, yaw_offset = human_offset;
            if (by_human) {
                // Two frames of the pad turning and raising the aim by 2 degrees each, then A.
                control().flags() = 0x40000;
                control().held() = 0xA00;
                for (int i = 0; i < 2; i++) {
                    frame(taker_handler);
                    ASSERT_EQ(f.action_step(), 1u);
                }
                // The step is added twice rather than doubled, to follow the additions of the two
                // frames.
                aim = first_aim + two_degrees + two_degrees;
                lift = first_elevation + two_degrees + two_degrees;
                EXPECT_FLOAT_EQ(f32(aim_direction), aim);
                EXPECT_FLOAT_EQ(f32(aim_elevation), lift);
                control().held() = 0;
                control().pressed() = 0x1;
                frame(taker_handler);
            } else {
                // The countdown to the team's decision, then the drift: to the decoy in one
                // frame, to the plan in the next, and the kick.
                ASSERT_EQ(frames_until("decision", 100), 45);
                // The decision routine is a stub, so the test writes what the drift needs: state
                // 1, the decoy and the plan. One frame reaches the decoy and moves the state to 2,
                // the next reaches the plan, moves it to 3 and starts the kick in that same frame.
                put_u16(drift_state, 1);
                put_f32(decoy_aim, first_aim + 0.3f);
                put_f32(decoy_elevation, 0.1f);
                put_f32(planned_aim, first_aim + 0.8f);
                put_f32(planned_elevation, 0.2f);
                frame(taker_handler);
                EXPECT_EQ(u16(drift_state), 2u);
                EXPECT_FLOAT_EQ(f32(aim_direction), first_aim + 0.3f);
                EXPECT_EQ(f.action_step(), 1u);
                frame(taker_handler);
                EXPECT_EQ(u16(drift_state), 3u);
                aim = first_aim + 0.8f;
                lift = 0.2f;
                EXPECT_FLOAT_EQ(f32(aim_direction), aim);
                EXPECT_FLOAT_EQ(f32(aim_elevation), lift);
                // The two ways of steering use different factors and offsets, so the marker's
                // angle shows which one turned it. For the computer the aim of about 4.44 gives 10
                // + 2 * 4.44 = 18.88; for the human 3.71 radians are 212.65 degrees, and with the
                // offset 392.65, not wrapped at 360.
                yaw_factor = computer_factor;
                yaw_offset = computer_offset;
            }
            EXPECT_EQ(f.action_step(), 2u) << "the kick is taken";
            // A part that was not made has no address to read, so each is checked only if it
            // exists; the aim itself was checked above in either case.
            if (base != 0) {
                EXPECT_NEAR(f32(base + 0x64), float(yaw_offset + yaw_factor * aim), 1e-3);
            }
            if (elevation != 0) {
                EXPECT_NEAR(f32(elevation + 0x60), float(lift * yaw_factor), 1e-4);
            }
            // Gives the marker's parts back before the next round fills the pool again.
            run(fn::free_three_held_scene_objects);
        }
    }
}

} // namespace
