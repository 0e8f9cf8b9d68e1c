// The stoppage handlers frame by frame: the kick-off taker's wait for every figure and the
// official (or 151 frames), the ball placement's animation by kind and the free kick's spot
// moved off a crowding figure, the wall player's landings, the idle animations and their end,
// and the small waiting handlers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../figure_log.hpp"
#include "../handler_frames.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::RoutineStub;

// The match state's presentation-loading byte: 1 hands the match over to the presentation.
constexpr uint32_t presentation = 0x801A6DE9;
// Kept as raw addresses because the tests read and write these words through the u32, u16 and u8
// helpers. This one is a 32-bit word and the camera flag is a byte, while the step random is
// written as a halfword.
constexpr uint32_t match_flags = us::match::ram::match_state_flags.addr;
constexpr uint32_t kickoff_pending = 0x800;
constexpr uint32_t variety = us::match::ram::step_random.addr;
constexpr uint32_t camera_ready = us::match::ram::restart_camera_ready.addr;
// The official has no slot in either side's figures, so the tests give him this block of emulated
// memory. official() wraps it and the object lookup stub returns it, so handler and test work on
// the same figure.
constexpr uint32_t official_addr = 0x80730000;

// Fixture for handlers run one frame at a time. Calls to the routines named in the constructor are
// logged in calls.lines, while the animations and actions a handler starts are read with take().
// The two logs are drained separately, so a test that reuses the fixture in a loop has to clear
// both where leftovers would matter.
class StoppageHandlers : public us_test::HandlerFrames {
protected:
    StoppageHandlers() {
        calls.names[f.addr()] = "F";
        // Each entry gives a routine, the word it is logged under and how many arguments are
        // written after it. With 2 the log reads "switch F 2", with 1 "rank F" and with 0 just
        // "reset_ball". An address found in calls.names is printed by its name, which is why the
        // figure is registered as F first.
        calls.add_all({
            {fn::clear_model_flag_0x10, "unmirror", 1},
            {fn::set_model_flag_0x10, "mirror", 1},
            {fn::switch_control_to_next_player, "switch", 2},
            {fn::update_object_model_transform, "model", 1},
            {fn::update_figure_screen_position, "screen", 1},
            {fn::request_mode_dependent_sound, "whistle", 1},
            {fn::give_ball_to_player, "give", 1},
            {fn::find_next_ranked_active_player, "rank", 1},
            {fn::set_model_flag_8, "flag8", 1},
            {fn::clear_ball_holder_state, "clear_holder", 0},
            {fn::reset_ball_motion, "reset_ball", 0},
            {fn::set_player_action_record, "record", 2},
        });
        official().pos_z() = 0.0f;
    }
    us::match_figure official() const { return {rdram, official_addr, "test"}; }
    // Puts the figure at step 0 of an action and wipes the 20 bytes of per-action scratch from
    // +0xCC. Values a test wants in +0xCC or +0xCE, or a later action step, must therefore be
    // written after this call.
    void start(uint16_t action) {
        f.action_id() = action;
        f.action_step() = 0;
        fill_rdram(f.addr() + 0xCC, 0, 20);
    }
    void set_s16(uint32_t offset, int16_t v) { put_u16(f.addr() + offset, static_cast<uint16_t>(v)); }
    int16_t s16_at(uint32_t offset) const { return static_cast<int16_t>(u16(f.addr() + offset)); }
    // Every other figure standing in place with the facing its position asks for.
    void everybody_ready() {
        // Meets the conditions the kick-off taker waits for: no action record, action 3, a
        // distance of 0 within a radius of 1, and a facing equal to the 0.5 that the facing stub
        // returns. Positions are left alone, so a pos_z set by one case carries over into the
        // next.
        for (uint32_t side = 0; side < 2; side++) {
            for (uint32_t slot = 0; slot < us::figures_per_side; slot++) {
                const us::match_figure g = match.fig(side, slot);
                g.action_record() = 0;
                g.action_id() = 3;
                g.target_distance() = 0.0f;
                g.arrival_radius() = 1.0f;
                g.facing() = 0.5f;
                g.flags_c4() = 0;
            }
        }
        official().flags_c4() = 0x800;
        official().target_distance() = 0.0f;
        official().arrival_radius() = 1.0f;
        put_u8(camera_ready, 1);
    }
    // Sub-state 1 frames until play starts (the match flags lose the kick-off bits), or -1.
    // The presentation-loading byte becomes 1 in the frame play starts, and not before.
    int kickoff_frames(int limit) {
        // Step 0 gets one uncounted frame, so a result of 1 means play started on the first
        // waiting frame. The pending bit is set first because its disappearance is how the loop
        // recognises the start. Nothing here clears the presentation byte, so a caller running
        // this repeatedly must zero it beforehand or the check on frame 1 fails.
        start(1);
        put_u32(match_flags, u32(match_flags) | kickoff_pending);
        frame(fn::step_kickoff_taker_action);
        for (int i = 1; i <= limit; i++) {
            frame(fn::step_kickoff_taker_action);
            const bool started = (u32(match_flags) & kickoff_pending) == 0;
            EXPECT_EQ(u8(presentation), started ? 1 : 0) << "frame " << i;
            if (started) {
                return i;
            }
        }
        return -1;
    }
    // Picks the logged calls whose line begins with the given text, in call order. This lets a
    // test check one routine, or one routine for one figure such as "model G", without listing
    // everything else the handler called.
    std::vector<std::string> named(const char* name) const {
        std::vector<std::string> out;
        for (const std::string& l : calls.lines) {
            if (l.rfind(name, 0) == 0) {
                out.push_back(l);
            }
        }
        return out;
    }

    us_test::FigureLog calls{rdram};
    // Every question about the proper facing is answered with 0.5, whatever the position. A figure
    // at 0.5 has nothing to turn, and one at 2.0 still has to.
    RoutineStub facing_for_position{fn::func_801C8B3C_ovl_25D3D0,
                                    [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0.5f); }};
    // The requested index is ignored: any lookup through this routine yields the official.
    RoutineStub official_object{fn::get_match_object_by_index,
                                [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, official_addr); }};
    // Turns a fatal error into a support::FatalError exception, which the placement test relies on
    // for its unknown kind.
    support::FatalThrowScope fatal_throws;
};

// Each case breaks one condition and leaves it broken, so only the time limit can start play, at
// frame 151. The limit of 200 lies beyond that, so a wait that never ended would show up as -1.
TEST_F(StoppageHandlers, TheKickOffWaitsForEveryFigureOrOneHundredFiftyOneFrames) {
    struct kickoff_case {
        const char* what;
        std::function<void()> spoil;
        int frames;
    };
    const kickoff_case cases[] = {
        {"all in place", [] {}, 1},
        {"an action record", [this] { match.fig(1, 4).action_record() = 0x80276E00; }, 151},
        {"the official not ready", [this] { official().flags_c4() = 0; }, 151},
        {"a straggler across the line",
         [this] {
             match.fig(1, 2).action_id() = 5;
             match.fig(1, 2).pos_z() = -250.0f;
         },
         151},
        {"a facing to turn across the line",
         [this] {
             match.fig(0, 2).facing() = 2.0f;
             match.fig(0, 2).pos_z() = -200.0f;
         },
         151},
        {"the camera not ready", [this] { put_u8(camera_ready, 0); }, 151},
    };
    for (const kickoff_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: everybody_ready undoes the previous case's action record, action,
        // facing, official flags and camera byte, and only then is the new condition spoiled. A
        // new case that spoils some other field must see to its reset.
        everybody_ready();
        put_u8(presentation, 0);
        c.spoil();
        EXPECT_EQ(kickoff_frames(200), c.frames);
    }
}

// The counterpart of the stragglers above that hold up play: this one is out of place in position
// and facing, yet play starts on frame 1 because the handler moves him itself. His position goes
// from -150 to the integer target -120 and his facing from 1.0 to the stub's 0.5.
TEST_F(StoppageHandlers, StragglersOnTheirOwnSideAreSnappedIntoPlace) {
    everybody_ready();
    const us::match_figure g = match.fig(0, 3);
    calls.names[g.addr()] = "G";
    g.action_id() = 5;
    g.pos_z() = -150.0f;
    g.target_z() = -120;
    g.target_x() = 40;
    g.facing() = 1.0f;
    // kickoff_frames adds its bit with an OR, so the 0x20 set here is still present when play
    // starts. The last check then shows that 0x20 and 0x800 are both cleared.
    put_u32(us::match::ram::match_state_flags.addr, 0x820);
    EXPECT_EQ(kickoff_frames(5), 1);
    EXPECT_FLOAT_EQ(g.pos_z(), -120.0f);
    EXPECT_FLOAT_EQ(g.pos_x(), 40.0f);
    EXPECT_FLOAT_EQ(g.facing(), 0.5f);
    EXPECT_EQ(named("model G"), (std::vector<std::string>{"model G", "model G"}));
    // The official faces the ball and plays his ready animation; play starts with the whistle.
    EXPECT_EQ(take().back(), "anim 79");
    EXPECT_EQ(named("whistle"), (std::vector<std::string>{"whistle 2305"}));
    EXPECT_EQ(u32(us::match::ram::match_state_flags.addr) & 0x82C, 0u);
}

TEST_F(StoppageHandlers, TheKickOffWhistleWaitsOnTheSideWord) {
    everybody_ready();
    // With bit 0x8 in side 0's match word play still starts on frame 1, but no whistle call is
    // made.
    match.side(0).match_word() |= 0x8;
    EXPECT_EQ(kickoff_frames(5), 1);
    EXPECT_TRUE(named("whistle").empty());
}

TEST_F(StoppageHandlers, ThePlacementAnimationFollowsTheKind) {
    // The tables get recognisable runs of numbers, 700, 710 and 720 upwards, so an expected
    // animation tells both the table and the entry. Entries are halfwords, hence the step of 2
    // bytes.
    for (uint16_t i = 0; i < 3; i++) {
        put_u16(::us::match::ram::placement_kind_21_animations.addr + 2 * i, static_cast<uint16_t>(700 + i));
    }
    for (uint16_t i = 0; i < 4; i++) {
        put_u16(::us::match::ram::placement_kind_24_animations.addr + 2 * i, static_cast<uint16_t>(710 + i));
        put_u16(::us::match::ram::placement_kind_25_animations.addr + 2 * i, static_cast<uint16_t>(720 + i));
    }
    // This table is indexed by the kind itself: entries 3, 4 and 7 serve kinds 3, 4 and 7.
    put_u16(::us::match::ram::ball_placement_anim_table.addr + 2 * 3, 139);
    put_u16(::us::match::ram::ball_placement_anim_table.addr + 2 * 4, 140);
    put_u16(::us::match::ram::ball_placement_anim_table.addr + 2 * 7, 590);
    struct kind_case {
        int16_t kind;
        uint16_t variety;
        uint8_t phase;
        uint16_t animation;
    };
    // The random value picks the entry for kinds 21, 24 and 25: 5 gives entry 2 of three (702), 6
    // gives entry 2 of four (712) and 7 gives entry 3 (723). Kinds 20 and 22 choose between two
    // fixed animations. Kinds 3 and 4 use 137 and 138 in phase 5, and their table entries 139 and
    // 140 in the other phases tried.
    for (const kind_case& c : {kind_case{20, 1, 4, 521}, {20, 2, 4, 522}, {21, 5, 4, 702}, {22, 3, 4, 518},
                               {22, 4, 4, 516}, {23, 0, 4, 503}, {24, 6, 4, 712}, {25, 7, 4, 723},
                               {3, 0, 5, 137}, {3, 0, 4, 139}, {4, 0, 5, 138}, {4, 0, 6, 140}, {7, 0, 4, 590}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " variety " << c.variety);
        match.phase(c.phase);
        put_u16(variety, c.variety);
        // Cleared for each case so that a set latch can only come from the current one. Animation
        // 140 alone is expected to set it.
        put_u8(us::match::ram::back_net_latch.addr, 0);
        start(20);
        set_s16(0xCC, c.kind);
        frame(fn::step_ball_placement_action);
        EXPECT_EQ(take(), (std::vector<std::string>{"anim " + std::to_string(c.animation)}));
        EXPECT_EQ(u8(us::match::ram::back_net_latch.addr), c.animation == 140 ? 1 : 0);
        if (c.animation == 590) {
            EXPECT_FLOAT_EQ(f.speed(), 1.0f);
        }
    }
    start(20);
    // Kind 26 is one the handler does not know, and it must stop with a fatal error instead of
    // playing something.
    set_s16(0xCC, 26);
    EXPECT_THROW(frame(fn::step_ball_placement_action), support::FatalError);
}

TEST_F(StoppageHandlers, ThePlacementFlagsAndThePutDown) {
    // The flags are one byte per kind, unlike the halfword animation tables, so +2 is the byte of
    // kind 2 used below. All three bits are set together, so the test shows their combined effect
    // and not which bit causes which.
    put_u8(::us::match::ram::ball_placement_flags.addr + 2, 0x7);
    const us::match_ball b = match.the_ball();
    b.restart_z() = 250;
    b.restart_x() = -30;
    for (const auto& [phase, moved] : {std::pair{uint8_t{5}, true}, {uint8_t{9}, true}, {uint8_t{4}, false}}) {
        match.phase(phase);
        // The ball's flags and position are reset per phase, since the previous pass has set them
        // and may have moved the ball.
        b.flags_a() = 0;
        b.flags_b() = 0;
        b.pos_z() = 0.0f;
        b.pos_x() = 0.0f;
        calls.lines.clear();
        start(20);
        set_s16(0xCC, 2);
        frame(fn::step_ball_placement_action);
        EXPECT_EQ(calls.lines, (std::vector<std::string>{"give F", "rank F"}));
        EXPECT_NE(f.control_flags() & 0x800, 0);
        EXPECT_NE(b.flags_a() & 0x100, 0u);
        EXPECT_NE(b.flags_b() & 0x8, 0u);
        // A nonzero value makes the clearing visible. The put-down in the next frame sets the
        // ball's height to 1.4 and ends the pending stoppage in every phase tried, but copies the
        // restart spot to the ball only in phases 5 and 9.
        b.stoppage_pending() = 3;
        frame(fn::step_ball_placement_action, 13);
        EXPECT_FLOAT_EQ(b.pos_y(), 1.4f);
        EXPECT_EQ(b.stoppage_pending(), 0u);
        EXPECT_FLOAT_EQ(b.pos_z(), moved ? 250.0f : 0.0f);
        EXPECT_FLOAT_EQ(b.pos_x(), moved ? -30.0f : 0.0f);
    }
}

TEST_F(StoppageHandlers, AFreeKickSpotMovesOffAFigureCloserThanFifteen) {
    match.phase(5);
    const us::match_ball b = match.the_ball();
    const us::match_figure g = match.fig(1, 5);
    put_u32(us::match::ram::scene_partner_figure.addr, g.addr());
    struct spot_case {
        int16_t spot_x;
        float figure_x;
        int16_t moved_x;
    };
    // At 85.1 the figure is 14.9 from the spot at 100, so the spot moves 20 away from him to 120;
    // at exactly 15 it stays. A figure on the other side at 114.9 pushes it to 80. From 340 the
    // same move would reach 360, but the result stops at 350, and likewise at -350 on the other
    // side. Both share z 300, so only x separates them.
    for (const spot_case& c : {spot_case{100, 85.1f, 120}, {100, 85.0f, 100}, {100, 114.9f, 80}, {100, 115.0f, 100},
                               {340, 335.0f, 350}, {-340, -335.0f, -350}}) {
        SCOPED_TRACE(c.figure_x);
        b.restart_z() = 300;
        b.restart_x() = c.spot_x;
        g.pos_z() = 300.0f;
        g.pos_x() = c.figure_x;
        start(20);
        // Choice 1 leads to action 4. Entering directly at step 1 skips the opening frame, and the
        // 1 passed to frame below tells the handler that the animation has ended.
        set_s16(0xCE, 1);
        f.action_step() = 1;
        take();
        frame(fn::step_ball_placement_action, 1);
        EXPECT_EQ(b.restart_x(), c.moved_x);
        EXPECT_EQ(take(), (std::vector<std::string>{"action 4"}));
        EXPECT_NE(f.flags_e8() & 0x2, 0);
    }
}

TEST_F(StoppageHandlers, TheActionAfterThePlacementFollowsTheStoredChoice) {
    struct choice_case {
        int16_t choice;
        uint8_t phase;
        std::vector<std::string> actions;
        std::vector<std::string> calls;
    };
    // Choice 2 is the one that clears the holder, resets the ball and writes 390 to the scene
    // value; in phase 5 it also switches control. Choice 3 reaches the same action 5 without any
    // of that. Choice 1 is covered by the free kick test.
    const std::vector<choice_case> cases = {
        {0, 2, {"action 15"}, {"flag8 F"}},
        {2, 5, {"action 5"}, {"flag8 F", "switch F 2", "clear_holder", "reset_ball"}},
        {2, 4, {"action 5"}, {"flag8 F", "clear_holder", "reset_ball"}},
        {3, 4, {"action 5"}, {"flag8 F"}},
    };
    put_u16(us::match::ram::restart_step.addr, 6);
    for (const choice_case& c : cases) {
        match.phase(c.phase);
        start(20);
        set_s16(0xCE, c.choice);
        f.action_step() = 1;
        calls.lines.clear();
        take();
        // Zeroed before each run, so that a 390 from an earlier choice 2 cannot be mistaken for a
        // result of the current case.
        put_u16(us::match::ram::conceding_scene_value.addr, 0);
        frame(fn::step_ball_placement_action, 1);
        EXPECT_EQ(take(), c.actions);
        EXPECT_EQ(calls.lines, c.calls);
        EXPECT_EQ(u16(us::match::ram::conceding_scene_value.addr), c.choice == 2 ? 390 : 0);
    }
}

TEST_F(StoppageHandlers, AWallPlayerLandsFiveTimesUnlessHisAnimationEndsFirst) {
    match.phase(6);
    // A fixed jump velocity of 1 makes the time in the air the same for every case, which the
    // expected frame counts depend on.
    RoutineStub jump{fn::compute_jump_velocity, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1.0f); }};
    put_u16(::us::match::ram::wall_jump_animations.addr + 2, 254);
    calls.names[::us::match::ram::wall_action_record] = "wall_record";
    struct wall_case {
        uint16_t e6;
        int end_frame; // the frame the animation ends at, 0 for never
        bool spot_moved;
        int frames;    // sub-state 2 frames until action 3: 7 in the air, then 5 on the ground
        bool record;
    };
    // Left alone, the jump ends at frame 12. An animation ending at frame 4 cuts it short while he
    // is still in the air. With 0x8 in the control flags the landings no longer end it, so it runs
    // on to the animation's end at 20. Moving the spot leaves the 12 frames unchanged but drops
    // the action record.
    for (const wall_case& c : {wall_case{0, 0, false, 12, true}, {0, 4, false, 4, true}, {0x8, 20, false, 20, true},
                               {0, 0, true, 12, false}}) {
        SCOPED_TRACE(testing::Message() << "e6 " << c.e6 << " end " << c.end_frame);
        f.pos_y() = 0.0f;
        f.facing() = 1.0f;
        f.control_flags() = c.e6;
        match.side(0).timing_bits() = 1; // (1 + slot 6) mod 3 = entry 1
        match.the_ball().restart_z() = 480;
        start(40);
        frame(fn::step_wall_jump_action);
        EXPECT_EQ(take(), (std::vector<std::string>{"anim 254"}));
        frame(fn::step_wall_jump_action, 5);
        EXPECT_EQ(f.action_step(), 2u);
        // The spot changes only after the jump has begun, so the handler has to notice a
        // difference from the 480 that was there at the start.
        if (c.spot_moved) {
            match.the_ball().restart_z() = 470;
        }
        calls.lines.clear();
        int frames = 0;
        // The first logged action or animation ends the count. The bound of 40 is well past the
        // longest case, and frames stays 0 if nothing is logged, which fails the check below.
        for (int i = 1; i <= 40 && frames == 0; i++) {
            frame(fn::step_wall_jump_action, i == c.end_frame ? 1 : 0);
            if (!take().empty()) {
                frames = i;
            }
        }
        EXPECT_EQ(frames, c.frames);
        // The figure ends a quarter turn from where he began, so the facing is set back to 1.0 for
        // each case.
        EXPECT_FLOAT_EQ(f.facing(), 1.0f + 1.5707964f);
        EXPECT_EQ(named("record"), c.record ? std::vector<std::string>{"record F wall_record"} : std::vector<std::string>{});
    }
}

TEST_F(StoppageHandlers, TheIdleAnimationsAndTheirMirroring) {
    for (uint16_t i = 0; i < 9; i++) {
        put_u16(::us::match::ram::idle_wait_animations.addr + 2 * i, static_cast<uint16_t>(800 + i));
    }
    match.phase(0);
    struct idle_case {
        bool kick_started;
        std::vector<uint32_t> draws;
        uint16_t frame_counter; // bit 9 against the slot's low bit (slot 6: 0)
        float bearing;          // the figure's reference direction against the team's 1.0
        std::vector<std::string> calls;
        const char* animation;
    };
    // Once the kick has started no number is drawn and entry 5 is used. Otherwise the first draw
    // selects: 4 gives entry 4, and a second draw decides the mirroring. A draw of 0 gives entry 0
    // when bit 9 of the frame counter differs from the slot's low bit, mirrored if the bearing 0.5
    // is below the team's 1.0 but not at 1.5; when the bits agree it gives entry 1, unmirrored.
    const std::vector<idle_case> cases = {
        {true, {}, 0, 0.0f, {"unmirror F", "mirror F"}, "anim 805"},
        {false, {4, 1}, 0, 0.0f, {"unmirror F", "mirror F"}, "anim 804"},
        {false, {4, 0}, 0, 0.0f, {"unmirror F"}, "anim 804"},
        {false, {0}, 0x200, 0.5f, {"unmirror F", "mirror F"}, "anim 800"},
        {false, {0}, 0x200, 1.5f, {"unmirror F"}, "anim 800"},
        {false, {0}, 0, 0.5f, {"unmirror F"}, "anim 801"},
    };
    match.side(0).reference_ball_angle() = 1.0f;
    for (const idle_case& c : cases) {
        match.the_ball().flags_b() = c.kick_started ? 0x800 : 0;
        put_u16(us::ram::match_frame_counter.addr, c.frame_counter);
        f.ball_bearing() = c.bearing;
        start(50);
        frame(fn::step_idle_wait_action);
        EXPECT_EQ(take(), (std::vector<std::string>{"anim 95"}));
        calls.lines.clear();
        if (c.draws.size() == 2) {
            match.script_draws({c.draws[0], c.draws[1]});
        } else if (c.draws.size() == 1) {
            match.script_draws({c.draws[0]});
        }
        // Idling in phase 0 ends once this counter passes 25, so it is held at 0 to make the
        // handler choose another animation.
        put_u16(us::match::ram::tracking_counter.addr, 0);
        frame(fn::step_idle_wait_action, 1);
        EXPECT_EQ(calls.lines, c.calls);
        EXPECT_EQ(take(), (std::vector<std::string>{c.animation}));
        // Checks that the handler used every scripted draw, so a case also fixes how many random
        // numbers it takes.
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

TEST_F(StoppageHandlers, IdlingEndsByThePhaseAndTheOpenPlaySteps) {
    struct end_case {
        uint8_t phase;
        int16_t counted;  // +0xCC before the frame
        uint16_t steps;   // open-play steps since play resumed
        bool new_animation;
    };
    match.script_draws({});
    // In phase 0 the limit falls between 25 steps, where idling goes on, and 26, where action 3
    // follows. Phase 6 idles on even at 40 steps, while phases 3 and 7 end it with 0 steps.
    for (const end_case& c : {end_case{3, 5, 0, false}, {0, 5, 25, true}, {0, 5, 26, false}, {6, 0, 40, true},
                              {7, 3, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "phase " << int(c.phase) << " steps " << c.steps);
        match.phase(c.phase);
        // With the kick started the handler takes no draws, which suits the empty script. The idle
        // table is not filled in this test, so a newly chosen animation shows up as "anim 0".
        match.the_ball().flags_b() = 0x800;
        start(50);
        frame(fn::step_idle_wait_action);
        take();
        // Written after the opening frame, so that the handler's own setup cannot overwrite it.
        set_s16(0xCC, c.counted);
        put_u16(us::match::ram::tracking_counter.addr, c.steps);
        frame(fn::step_idle_wait_action, 1);
        EXPECT_EQ(take(), (std::vector<std::string>{c.new_animation ? "anim 0" : "action 3"}));
    }
}

TEST_F(StoppageHandlers, AWallPlayerStepsOutAfterHisRandomDelay) {
    match.phase(6);
    put_u32(us::ram::restart_state_addr, match.fig(1, 9).addr());
    put_u16(us::match::ram::free_kick_halfword.addr, 1);
    // With these random bits two frames after the opening one pass without a new action, and the
    // third starts action 62.
    f.random_bits() = 0x7;
    start(50);
    frame(fn::step_idle_wait_action);
    take();
    frame(fn::step_idle_wait_action);
    frame(fn::step_idle_wait_action);
    EXPECT_TRUE(take().empty());
    frame(fn::step_idle_wait_action);
    EXPECT_EQ(take(), (std::vector<std::string>{"action 62"}));
    EXPECT_NE(f.control_flags() & 0x2, 0);
}

TEST_F(StoppageHandlers, TheSmallWaitingHandlers) {
    match.phase(4);
    start(60);
    frame(fn::step_stand_until_play_resumes);
    EXPECT_EQ(take(), (std::vector<std::string>{"anim 85"}));
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"rank F"}));
    // The mask covers two bits and the expected value holds one: 0x800 must be set and 0x200
    // clear.
    EXPECT_EQ(f.control_flags() & 0xA00, 0x800);
    // The countdown is run out on purpose: while the stoppage lasts, the handler puts it back to 6
    // instead of leaving it at 0. When phase 0 arrives, he goes to action 3 and gives up the 0x800
    // bit.
    f.touch_countdown() = 0;
    frame(fn::step_stand_until_play_resumes);
    EXPECT_EQ(f.touch_countdown(), 6u);
    EXPECT_TRUE(take().empty());
    match.phase(0);
    frame(fn::step_stand_until_play_resumes);
    EXPECT_EQ(take(), (std::vector<std::string>{"action 3"}));
    EXPECT_EQ(f.control_flags() & 0x800, 0);

    start(61);
    f.speed() = 0.0f;
    // A value of 4 leaves the handler waiting; only the 1 that marks the animation's end brings
    // action 7, the flag and the speed of 1.
    frame(fn::step_act_on_request_at_animation_end, 4);
    EXPECT_TRUE(take().empty());
    frame(fn::step_act_on_request_at_animation_end, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"action 7"}));
    EXPECT_NE(f.flags_e8() & 0x10, 0);
    EXPECT_FLOAT_EQ(f.speed(), 1.0f);

    for (uint16_t i = 0; i < 4; i++) {
        put_u16(::us::match::ram::looped_animations.addr + 2 * i, static_cast<uint16_t>(900 + i));
    }
    put_u16(variety, 6);
    start(62);
    frame(fn::step_looped_animation_action);
    frame(fn::step_looped_animation_action, 3);
    // The random value changes from 6 to 7 while the first animation runs. Entry 2 (902) was
    // chosen at the start and entry 3 (903) at the end, so the choice is made afresh for each
    // repeat. The frame with 3 in between starts nothing.
    put_u16(variety, 7);
    frame(fn::step_looped_animation_action, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"anim 902", "anim 903"}));
}

} // namespace
