// The phase sequences: the abort watch, the goal with and without its fade, the deciding goal,
// the drill timer and the post-match waits, frame by frame; and the penalty scene's start, its
// branches by state, its leaving countdown and its exits.
#include "phase_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/shootout.hpp"

namespace {

namespace fn = us::match::fn;
namespace pa = us_test::phase_addr;
using Log = std::vector<std::string>;

// Runs the phase sequences frame by frame with the outcome calls stubbed, so that a closing action
// shows up as log lines and a set acted byte instead of really leaving the match.
class PhaseSequences : public us_test::PhaseTest {
protected:
    PhaseSequences() { stub_outcome(); }
    uint32_t frame() { return run(fn::func_80255C78_ovl_4A9360); }
    // Frames until `done`; the number of frames run (0 when `limit` passed first).
    template <typename Done>
    uint32_t frames_until(uint32_t limit, Done done) {
        // The predicate is asked after each frame, never before the first. A condition that
        // already holds still costs one frame and gives 1.
        for (uint32_t n = 1; n <= limit; n++) {
            frame();
            if (done()) {
                return n;
            }
        }
        return 0;
    }
};

// The sequence starts only when a side has its 0x40 bit set and no other sequence is marked as
// running in state_flags. It then advances one count per frame, except while commentary is
// pending.
TEST_F(PhaseSequences, ASideThatAbortsEndsTheStoppageSoundAtFrame2ActionAtFrame19) {
    match.phase(3);
    frame();
    EXPECT_EQ(u16(pa::counter), 0u) << "no side asks to abort";
    set_team_word(1, pa::team_state, 0x40);
    put_u32(pa::state_flags, 0x2);
    frame();
    EXPECT_EQ(u16(pa::counter), 0u) << "another sequence runs";
    put_u32(pa::state_flags, 0);
    take();
    frame();
    EXPECT_EQ(u16(pa::counter), 1u);
    EXPECT_EQ(u32(pa::state_flags), 0x1u);
    // The calls are counted from the start of the test, so 22 also shows that the two idle frames
    // before it made none.
    EXPECT_EQ(stamina.call_count(), 22u);
    cue_total = 1;
    frame();
    EXPECT_EQ(u16(pa::counter), 1u) << "waits for the commentary";
    cue_total = 0;
    frame();
    EXPECT_EQ(u16(pa::counter), 2u);
    // This log covers three frames: the start, the one held by the commentary and count 2. The
    // first two must therefore have logged nothing.
    EXPECT_EQ(take(), (Log{"sound(10)", "fade_up(1,16)"}));
    const uint32_t n = frames_until(40, [&] { return u8(pa::acted) == 1; });
    EXPECT_EQ(u16(pa::counter), 19u);
    // 17 frames on from count 2 is count 19, so the two checks confirm each other and no frame was
    // held in between.
    EXPECT_EQ(n, 17u);
    EXPECT_EQ(take(), (Log{"reset_objects", "reset_table", "settle", "reset_rumble"}));
}

// With bit 0x1000 beside the abort bit on side 0, and 0x2000000 in the state flags, the sequence
// stays at count 1 until a request to continue is accepted. That acceptance is recorded as
// 0x800000.
TEST_F(PhaseSequences, AnAbortWatchedByBothSidesWaitsForTheRequestToGoOn) {
    match.phase(5);
    set_team_word(0, pa::team_state, 0x40 | 0x1000);
    frame();
    // The bit is added to the word, not written over it, because the first frame has already
    // marked its sequence there and a plain write would erase that mark.
    put_u32(pa::state_flags, u32(pa::state_flags) | 0x2000000);
    for (int i = 0; i < 5; i++) {
        frame();
    }
    EXPECT_EQ(u16(pa::counter), 1u);
    // The release needs the frame to find both this flag and a pressed START. They are set
    // together, so the test does not tell which of them is missing when the wait goes on.
    put_u32(pa::state_flags_b, 0x400);
    press_start(0);
    frame();
    EXPECT_EQ(u32(pa::state_flags) & 0x800000, 0x800000u);
    EXPECT_EQ(u16(pa::counter), 2u);
}

// Flag 0x800 selects the goal with a fade: its end comes 18 frames after confirmation instead of
// 1. Bit 0x20 in the second flag word does not alter the timing, but turns the end into a match
// end with phase 13 and the front end.
TEST_F(PhaseSequences, AGoalEndsTheFrameAfterConfirmationOr17FramesLaterWithItsFade) {
    struct goal_case {
        uint32_t state_flags, state_flags_b;
        uint32_t frames_after; // frames from the confirmation to the end action
        Log confirm_log, end_log;
    };
    const goal_case cases[] = {
        {0, 0, 1, {}, {"lock_controls", "tear_down"}},
        {0x800, 0, 18, {"fade_up(1,16)", "sound(10)"}, {"lock_controls", "sound(1)", "reset_pool", "request_scene(3)"}},
        {0x800, 0x20, 18, {"fade_up(1,16)", "sound(10)"},
         {"lock_controls", "reset_objects", "reset_table", "sound(1)", "load_overlays", "front_end", "release_nodes",
          "reset_rumble"}},
    };
    for (const goal_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.state_flags << " b " << c.state_flags_b);
        match.phase(10);
        put_u16(pa::counter, 0);
        // Bit 0x20 is seeded in every row because the end action must remove it while setting 0x1,
        // which the mask 0x21 checks in one go.
        put_u32(pa::state_flags, c.state_flags | 0x20);
        put_u32(pa::state_flags_b, c.state_flags_b);
        // Set to idle beforehand, so that the 0 after the first frame proves that the sequence
        // itself started the score display.
        put_u8(pa::display_idle, 1);
        frame();
        EXPECT_EQ(u8(pa::display_idle), 0u) << "the score display runs";
        for (int i = 0; i < 10; i++) {
            frame();
        }
        EXPECT_EQ(u16(pa::confirm_state), 0u);
        // One starting frame plus ten more gives 11. The count runs on here although the display
        // is not idle, unlike in the deciding goal below.
        EXPECT_EQ(u16(pa::counter), 11u);
        press_start(0);
        take();
        frame();
        EXPECT_EQ(u16(pa::confirm_state), 1u);
        EXPECT_EQ(take(), c.confirm_log);
        // START is released after the confirming frame, so the rest of the sequence has to run on
        // its own count and not on a second press.
        us::control_record{rdram, support::MatchState::control(0), "test"}.pressed() = 0;
        // Neither acted nor confirm_state is reset by the test between rows, so the sequence has
        // to clear them when it starts. A stale acted byte would make the second row report 1
        // frame instead of 18.
        const uint32_t n = frames_until(40, [&] { return u8(pa::acted) == 1; });
        EXPECT_EQ(n, c.frames_after);
        EXPECT_EQ(take(), c.end_log);
        EXPECT_EQ(u32(pa::state_flags) & 0x21, 0x1u);
        // In the row that logs request_scene(3) the phase is still expected to be 10, because the
        // request is a stub that records the call.
        EXPECT_EQ(u8(pa::scene_mode), c.state_flags_b != 0 ? 13u : 10u);
    }
}

// A 1-0 lead in period 2 under draw rule 3 makes the goal decide the match. START is pressed early
// and left pressed, so the confirmation must come on the first frame on which the display, the
// held items and the sound are all quiet.
TEST_F(PhaseSequences, TheDecidingGoalWaitsForQuietThenEndsTheMatch) {
    match.phase(10);
    put_u8(pa::period, 2);
    put_u8(pa::draw_rule, 3);
    goals(1, 0);
    put_u32(pa::state_flags, 0x800);
    frame();
    press_start(0);
    // Three frames per obstacle, with the counter expected to stay at 1. The lambda is called once
    // for each obstacle, and just one of them is active at a time.
    const auto wait = [&] {
        for (int i = 0; i < 3; i++) {
            frame();
        }
        EXPECT_EQ(u16(pa::confirm_state), 0u);
        EXPECT_EQ(u16(pa::counter), 1u) << "the waiting frames are not counted";
    };
    wait(); // the score display
    put_u8(pa::display_idle, 1);
    held_empty = 0;
    wait();
    held_empty = 1;
    sound_busy = 1;
    wait();
    sound_busy = 0;
    // The three waits of three frames each advanced this count, 3 x 3 = 9, while the sequence
    // counter stood at 1. The two must not be confused when a wait is changed.
    EXPECT_EQ(u16(pa::continue_frames), 9u);
    frame();
    EXPECT_EQ(u16(pa::confirm_state), 1u);
    take();
    EXPECT_EQ(frames_until(40, [&] { return u8(pa::acted) == 1; }), 18u);
    EXPECT_EQ(take(), (Log{"lock_controls", "reset_objects", "reset_table", "sound(1)", "load_overlays", "front_end",
                           "release_nodes", "reset_rumble"}));
    EXPECT_EQ(u8(pa::scene_mode), 13u);
    // The match end was reached without the bit that the goal test above sets by hand, so here it
    // follows from period, rule and score.
    EXPECT_EQ(u32(pa::state_flags_b) & 0x20, 0u);
}

// The drill timer starts its fade at 30, or at 45 in mode 9. The action follows 17 counts later,
// and 25 later in a mode 9 practice with flag 0x2: 30 + 17 = 47, 45 + 17 = 62, 45 + 25 = 70.
TEST_F(PhaseSequences, TheDrillTimerFadesAt30Or45) {
    struct drill_case {
        uint8_t mode;
        uint16_t practice;
        uint32_t side0_state;
        uint16_t fade_at, action_at;
        Log sound_at_30;
    };
    const drill_case cases[] = {
        {0, 0, 0, 30, 47, {}},
        {0, 0, 0x40, 30, 47, {"sound(10)"}},
        {9, 0x2, 0, 45, 70, {"sound(8)"}},
        {9, 0, 0, 45, 62, {}},
    };
    for (const drill_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int{c.mode});
        match.phase(14);
        put_u8(pa::match_mode, c.mode);
        put_u16(pa::practice_flags, c.practice);
        set_team_word(0, pa::team_state, c.side0_state);
        put_u16(pa::counter, 0);
        put_u32(pa::state_flags, 0);
        frame();
        EXPECT_EQ(u16(pa::counter), 1u);
        uint16_t fade = 0, action = 0;
        // The loop stops on the first action or after 100 frames. If the action never comes,
        // action stays 0 and the comparison below fails instead of hanging.
        for (int i = 0; i < 100 && action == 0; i++) {
            take();
            // The value is worked out before the frame runs, because a restart sets the counter
            // back to 0 in the very frame that acts. Read afterwards, the acting count would be
            // lost.
            const auto counter = static_cast<uint16_t>(u16(pa::counter) + 1); // as the closing step sees it
            frame();
            const Log log = take();
            if (counter == 30) {
                EXPECT_EQ(u32(pa::state_flags) & 0x1, 0x1u);
                Log sounds;
                // Count 30 can log a fade in the same frame, as it does in mode 0, so only the
                // lines that begin with "sound" are compared.
                for (const std::string& line : log) {
                    if (line.rfind("sound", 0) == 0) {
                        sounds.push_back(line);
                    }
                }
                EXPECT_EQ(sounds, c.sound_at_30);
            }
            // The fade has to be the last call of its frame. A fade request followed by another
            // call would leave fade at 0 and fail the check.
            if (!log.empty() && log.back() == "fade_up(1,16)") {
                fade = counter;
            }
            if (u8(pa::acted) == 1) {
                action = counter;
            }
        }
        EXPECT_EQ(fade, c.fade_at);
        EXPECT_EQ(action, c.action_at);
    }
}

// Phase 15 takes its limit from the end word and appends the sound watch on its first frame; phase
// 16 does neither and uses 180. Confirmation comes once the count has passed the limit, counted
// from 0 after the starting frame: 40 gives 42 frames and 180 gives 182.
TEST_F(PhaseSequences, ThePostMatchWaitConfirmsPastItsLimit) {
    struct wait_case {
        uint8_t phase;
        uint32_t end_word;
        uint32_t frames;
        Log first;
    };
    const wait_case cases[] = {
        {16, 0, 182, {}},
        {15, 40, 42, {"append(" + std::to_string(static_cast<int32_t>(fn::watch_period_end_sound.addr.vram)) + ")"}},
    };
    for (const wait_case& c : cases) {
        SCOPED_TRACE(int{c.phase});
        match.phase(c.phase);
        put_u16(pa::counter, 0);
        put_u32(pa::end_wait_word, c.end_word);
        // The goals are level and the second scores are 3-4, so a result drawn from the goals
        // would differ from one drawn from the second scores.
        goals(0, 0);
        match.side(0).shootout_goals() = 3;
        match.side(1).shootout_goals() = 4;
        take();
        frame();
        EXPECT_EQ(take(), c.first);
        EXPECT_EQ(frames_until(400, [&] { return u16(pa::confirm_state) != 0; }), c.frames);
        EXPECT_EQ(take(), (Log{"sound(10)"}));
        EXPECT_EQ(u16(pa::counter), 1u);
        EXPECT_EQ(frames_until(40, [&] { return u8(pa::acted) == 1; }), 18u);
        // Nothing was taken from the log since the confirmation, so the fade request and the
        // action 17 frames later are checked together: the fade has to come first and the close
        // last.
        const Log log = take();
        EXPECT_EQ(log.front(), "fade_up(1,16)");
        EXPECT_EQ(log.back(), "close");
        // Phase 16 counts side 0's result by the second scores.
        EXPECT_EQ(log.size(), c.phase == 16 ? 4u : 3u);
    }
}

TEST_F(PhaseSequences, ThePostMatchWaitHoldsForTheDisplayAndTakesStart) {
    match.phase(16);
    frame();
    sound_busy = 1;
    // 300 frames is well past the 182 after which phase 16 confirms by itself, so a wait that kept
    // counting under the busy sound would be noticed.
    for (int i = 0; i < 300; i++) {
        frame();
    }
    EXPECT_EQ(u16(pa::confirm_state), 0u);
    EXPECT_EQ(u16(pa::fade_counter), 0u);
    sound_busy = 0;
    // Pad 2 is used to show that the confirmation is not tied to the first pad. It is pressed once
    // the sound is quiet, and the very next frame confirms.
    press_start(2);
    frame();
    EXPECT_EQ(u16(pa::confirm_state), 1u);
}

// Tests the penalty scene as a dispatcher. The calls it makes are replaced by logging stubs, so a
// test sets flags and timers in the scene record, runs one frame and reads back which calls were
// made, with which arguments and in what order.
class PenaltyScene : public us_test::PhaseTest {
protected:
    static constexpr uint32_t record = us::shootout_state::addr_in_ram;
    // Kicker and keeper are two blocks of 0xD8 bytes inside the scene record. Offsets used later
    // repeat in both: 0xA4 and 0x17C are each 0x54 into their block.
    static constexpr uint32_t kicker = record + 0x50;
    static constexpr uint32_t keeper = record + 0x128;

    PenaltyScene() {
        namespace ofn = us::os::fn;
        namespace sfn = us::scene3d::fn;
        // The number in each entry is how many arguments the stub writes into the log. With 0 the
        // name appears alone, with 1 or 2 the arguments follow in brackets.
        calls.add_all({
            {fn::pulse_panel_highlight, "panel_step", 1},
            {ofn::sdk_random, "random", 0},
            {fn::move_shootout_camera, "camera", 0},
            {fn::place_shootout_figures, "place", 2},
            {fn::slide_shootout_sprites, "slide", 0},
            {fn::run_shootout_kicker, "step_a", 0},
            {fn::run_shootout_keeper_frame, "step_b", 0},
            {fn::run_shootout_ball_frame, "step_c", 0},
            {fn::bind_pads_to_control_records, "pads", 0},
            {fn::run_computer_kicker, "kicker_done", 0},
            {fn::run_computer_keeper, "keeper_done", 0},
            {fn::take_over_computer_actor, "after_players", 0},
            {fn::bind_controller_by_side, "after_players_paused", 0},
            {us::sound::fn::request_sound, "request_sound", 1},
            {sfn::free_scene_object, "free", 1},
            {sfn::set_base_lod_level, "lod", 1},
            {fn::request_mode_dependent_sound, "mode_sound", 2},
            {fn::init_shootout, "init", 1},
            {fn::prepare_shootout_sprites, "set_up_a", 1},
            {fn::prepare_penalty_kick, "set_up_b", 1},
            {fn::setup_shootout_keeper, "set_up_c", 1},
            {fn::place_ball_on_penalty_spot, "set_up_d", 1},
            {fn::build_shootout_panel, "set_up_e", 1},
        });
        calls.add_with_args(fn::read_side_input, "player", 4, 0,
                            [this](recomp_context* ctx) { ctx->r2 = player_steps[player_calls++ % 2]; });
        // The menu opens the pause the way it does on a start press.
        calls.add_with_args(fn::run_shootout_pause_menu, "pause_menu", 0, 0, [this](recomp_context*) {
            if (start_pressed) {
                // The bits are added to the flags in the record and not to a local value, so the
                // scene can notice the pause only by reading the record again after the menu call.
                flags(static_cast<uint16_t>(u16(record + 0x04) | 0x3000));
            }
        });
        calls.add_with_args(fn::step_shootout_state, "state", 0, 0,
                            [this](recomp_context* ctx) { ctx->r2 = state_result; });
    }
    void flags(uint16_t f) { put_u16(record + 0x04, f); }
    void frame() { run(fn::run_penalty_scene); }

    uint32_t player_steps[2] = {0, 0};
    uint32_t player_calls = 0;
    uint32_t state_result = 0;
    bool start_pressed = false;
};

TEST_F(PenaltyScene, TheStartClearsTheRecordsAndSetsTheSceneUpInOrder) {
    // One record more than the start should touch is filled, so that a loop running too far would
    // be caught in the 36th.
    for (uint32_t i = 0; i < 36; i++) {
        put_u32(us::match::ram::penalty_scene_records + 256 * i, 0xFF);
    }
    run(fn::start_penalty_scene);
    const std::string r = std::to_string(static_cast<int32_t>(record));
    // The base detail level and the sounds come first, then the initialisation, and the set-up
    // steps after it. Each of these steps is given the address of the same scene record.
    EXPECT_EQ(take(), (Log{"lod(0)", "mode_sound(262,331)", "init(" + r + ")", "set_up_a(" + r + ")",
                           "set_up_b(" + r + ")", "set_up_c(" + r + ")", "set_up_d(" + r + ")",
                           "set_up_e(" + r + ")"}));
    for (uint32_t i = 0; i < 35; i++) {
        // 0xFF becomes 0xF7, so bit 0x8 is cleared and the other bits of the word must survive.
        EXPECT_EQ(u32(us::match::ram::penalty_scene_records + 256 * i), 0xF7u) << i;
    }
    EXPECT_EQ(u32(us::match::ram::penalty_scene_records + 256 * 35), 0xFFu);
}

TEST_F(PenaltyScene, EachStateRunsItsBranch) {
    const std::string r = std::to_string(static_cast<int32_t>(record));
    // These bytes hold the sides of the kicker and the keeper. The side blocks start at 0x10 and
    // are 32 bytes apart, so side 1 kicking gives record + 0x10 + 32 and side 0 in goal gives
    // record + 0x10.
    put_u8(record + 0x0D, 1);
    put_u8(record + 0x0E, 0);
    const std::string side_k = std::to_string(static_cast<int32_t>(record + 0x10 + 32));
    const std::string side_g = std::to_string(static_cast<int32_t>(record + 0x10));
    const std::string head = "panel_step(" + r + ")";
    const std::string kick = "player(-1," + side_k + "," + std::to_string(static_cast<int32_t>(kicker)) + "," + r + ")";
    const std::string keep = "player(-1," + side_g + "," + std::to_string(static_cast<int32_t>(keeper)) + "," + r + ")";
    struct branch_case {
        const char* what;
        uint16_t flags, keeper_flags;
        uint32_t kicker_step, keeper_step, state;
        Log log;
        bool start_pressed = false;
    };
    // The second argument of place tells the branches apart: 1 before play, 2 in closing, 0 in
    // play. With 0x0600 the 0x0400 branch wins over the 0x0200 one. A step result with bit 0x4
    // leads to the matching done call, and both together add one more call after the players.
    const branch_case cases[] = {
        {"introduction", 0x0400, 0, 0, 0, 0, {head, "random", "camera", "place(" + r + ",1)"}},
        {"sprite slide", 0x0600, 0, 0, 0, 0, {head, "random", "camera", "place(" + r + ",1)"}},
        {"sprites", 0x0200, 0, 0, 0, 0, {head, "random", "slide", "place(" + r + ",1)"}},
        {"closing", 0x0800, 0, 0, 0, 0, {head, "random", "step_a", "step_b", "step_c", "camera", "place(" + r + ",2)"}},
        {"play", 0, 0, 0, 0, 0,
         {head, "random", "pads", kick, keep, "pause_menu", "step_a", "step_b", "step_c", "state", "place(" + r + ",0)"}},
        {"both players done", 0, 0, 4, 4, 0,
         {head, "random", "pads", kick, "kicker_done", keep, "keeper_done", "after_players", "pause_menu", "step_a",
          "step_b", "step_c", "state", "place(" + r + ",0)"}},
        {"paused", 0x2000, 0, 0x104, 4, 0,
         {head, "random", "pads", kick, "kicker_done", keep, "keeper_done", "after_players_paused", "pause_menu",
          "state", "place(" + r + ",0)"}},
        {"next kick pending, the state step ends the frame", 0x0040, 0, 4, 0, 0xFF01,
         {head, "random", "pads", kick, "kicker_done", keep, "step_a", "step_b", "step_c", "state"}},
        {"keeper diving", 0, 0x4, 0, 0, 0,
         {head, "random", "pads", kick, keep, "step_a", "step_b", "step_c", "state", "place(" + r + ",0)"}},
        // The actors stand still from the frame the pause opens: a keeper let into his dive now
        // would keep the menu from ever running again.
        {"the pause opens in this frame", 0x0004, 0, 0, 4, 0,
         {head, "random", "pads", kick, keep, "keeper_done", "pause_menu", "state", "place(" + r + ",0)"},
         true},
    };
    for (const branch_case& c : cases) {
        SCOPED_TRACE(c.what);
        flags(c.flags);
        put_u16(keeper + 0x58, c.keeper_flags);
        player_steps[0] = c.kicker_step;
        player_steps[1] = c.keeper_step;
        // Set back so that the kicker's result is the first one handed out again, whatever the
        // previous row left behind.
        player_calls = 0;
        state_result = c.state;
        start_pressed = c.start_pressed;
        take();
        frame();
        EXPECT_EQ(take(), c.log);
    }
}

// Flag 0x4000 starts the countdown and 0x2000 marks a leave from the pause menu. A played-out
// scene frees no markers and ends with a fade; a leave from the pause frees each marker that
// exists, and its kind picks the front-end call: 7 for kind 0, c for kinds 1 and 2.
TEST_F(PenaltyScene, LeavingCountsDownWithASoundAt17AndExitsByKindAndPause) {
    struct exit_case {
        const char* what;
        uint16_t flags;
        uint8_t kind;
        uint32_t kicker_marker, keeper_marker;
        Log log;
    };
    const exit_case cases[] = {
        {"played out", 0x4000, 1, 0x80300000, 0x80300100, {"reset_objects", "front_end_7", "fade_down(1,1)"}},
        {"from the pause menu, kind 0", 0x6000, 0, 0x80300000, 0x80300100,
         {"free(" + std::to_string(static_cast<int32_t>(0x80300000)) + ")",
          "free(" + std::to_string(static_cast<int32_t>(0x80300100)) + ")", "reset_objects", "front_end_7"}},
        {"from the pause menu, kind 2", 0x6000, 2, 0x80300000, 0x80300100,
         {"free(" + std::to_string(static_cast<int32_t>(0x80300000)) + ")",
          "free(" + std::to_string(static_cast<int32_t>(0x80300100)) + ")", "reset_objects", "front_end_c"}},
        {"a marker that was never made", 0x6000, 1, 0, 0x80300100,
         {"free(" + std::to_string(static_cast<int32_t>(0x80300100)) + ")", "reset_objects", "front_end_c"}},
    };
    for (const exit_case& c : cases) {
        SCOPED_TRACE(c.what);
        flags(c.flags);
        put_u8(record + 0x01, c.kind);
        // The timer is lowered before it is tested: from 20 the first frame sees 19, the sound
        // comes on the third frame at 17, and the 20th frame reaches 0 and leaves.
        put_u16(record + 0x06, 20);
        put_u32(record + 0xA4, c.kicker_marker);
        put_u32(record + 0x17C, c.keeper_marker);
        // Both bytes are seeded with 1 because the exit has to clear them.
        put_u8(us::kernel::ram::match_effect_byte.addr, 1);
        put_u8(us::kernel::ram::team_images_on.addr, 1);
        const std::string head = "panel_step(" + std::to_string(static_cast<int32_t>(record)) + ")";
        for (int timer = 19; timer >= 1; timer--) {
            frame();
            const Log log = take();
            EXPECT_EQ(log, timer == 17 ? (Log{head, "request_sound(10)"}) : (Log{head})) << timer;
        }
        // Nineteen frames have passed and the images must still be on, so they are switched off by
        // the exit frame and not by the countdown.
        EXPECT_EQ(u8(us::kernel::ram::team_images_on.addr), 1u);
        frame();
        Log expected = {head};
        expected.insert(expected.end(), c.log.begin(), c.log.end());
        EXPECT_EQ(take(), expected);
        EXPECT_EQ(u8(us::kernel::ram::match_effect_byte.addr), 0u);
        EXPECT_EQ(u8(us::kernel::ram::team_images_on.addr), 0u) << "the team images are off";
    }
}

} // namespace
