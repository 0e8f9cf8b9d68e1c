// The goalkeeper's stance action frame by frame and the stance step that ends a save: the phase
// records written into the overlay's data, the crossing step scripted, the action set-up, the
// animations and the list records logged in call order.
#include <gtest/gtest.h>

#include <cmath>

#include "keeper_frames.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;
using Log = std::vector<std::string>;

constexpr uint32_t stance_records = ::us::match::ram::keeper_stance_phase_table;
constexpr uint32_t stance_steps = ::us::match::ram::keeper_stance_step_table.addr;
constexpr uint32_t own_header = 0x80720000;
constexpr uint32_t headers = 0x80721000;

class KeeperStance : public us_test::KeeperFrames {
protected:
    KeeperStance() {
        f.jump_base() = 10.0f;
        f.animation_buffer() = own_header;
        f.ball_bearing() = 0.0f;
        for (uint32_t i = 0; i < 60; i++)
            step(i, 0.0f, 1.4f, -300.0f);
    }
    void stance_record(uint32_t phase, uint16_t track, uint16_t first, uint16_t value, uint16_t second, uint32_t word) {
        const uint32_t a = stance_records + 12 * phase;
        put_u16(a, track);
        put_u16(a + 2, first);
        put_u16(a + 4, value);
        put_u16(a + 6, second);
        put_u32(a + 8, word);
    }
    int16_t phase() { return static_cast<int16_t>(u16(f.addr() + 0xCC)); }
    void set_phase(int16_t p) { put_u16(f.addr() + 0xCC, static_cast<uint16_t>(p)); }
    uint32_t mirrored() { return model().flags() & 0x10; }
    int32_t crossing = 10;
    RoutineStub across{fn::find_ball_step_across_keeper_line,
                       [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, crossing); }};
    RoutineStub stamina{fn::drain_player_stamina};
};

TEST_F(KeeperStance, FirstFrameOfAPhase) {
    // The crossing point (path step 9) 20 ahead of the keeper and 20 to his side.
    step(9, 20.0f, 1.4f, -460.0f);
    struct Case {
        int16_t phase, becomes;
        float bearing;   // +0x44: the turned direction +0x44 + pi against the crossing angle pi/4
        uint32_t mirror; // set when the crossing angle exceeds +0x44 + pi
    } cases[] = {{2, 2, 3.9f, 0}, {4, 5, 3.9f, 0x10}, {6, 6, 0.0f, 0}, {10, 10, 3.9f, 0x10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        stance_record(static_cast<uint32_t>(c.becomes), 0, static_cast<uint16_t>(300 + c.becomes), 77, 0, 0);
        f.action_step() = 0;
        set_phase(c.phase);
        f.ball_bearing() = c.bearing;
        model().flags() = 0x10;
        put_f32(::us::match::ram::keeper_side_facing_angles.addr, -1.0f);
        frame(fn::step_keeper_stance_action);
        EXPECT_EQ(f.action_step(), 1);
        EXPECT_EQ(phase(), c.becomes);
        EXPECT_EQ(mirrored(), c.phase >= 4 ? c.mirror : 0u);
        EXPECT_EQ(take(), (Log{"anim " + std::to_string(300 + c.becomes)}));
        EXPECT_EQ(u16(f.addr() + 0xCE), 77);
        EXPECT_EQ(u16(f.addr() + 0xD0), 5) << "the crossing step less 5";
        EXPECT_NE(f.flags_c0() & 0x10000000, 0u);
        EXPECT_NE(f.flags_c4() & 0x1, 0u);
        EXPECT_FLOAT_EQ(f32(::us::match::ram::keeper_side_facing_angles.addr), c.becomes >= 9 ? c.bearing + 3.1415927f : -1.0f);
    }
    // The countdown is at least 1.
    crossing = 3;
    f.action_step() = 0;
    set_phase(2);
    frame(fn::step_keeper_stance_action);
    EXPECT_EQ(u16(f.addr() + 0xD0), 1);
}

// A keeper who touched the ball last has no crossing point on the first frame: phase 4 stays 4
// and he is not mirrored towards it, where the same geometry turns an opponent's shot into
// phase 5 with the mirror (the first frame's table above).
TEST_F(KeeperStance, FirstFrameOfTheBallsLastToucherKeepsPhaseAndFacing) {
    step(9, 20.0f, 1.4f, -460.0f);
    stance_record(4, 0, 304, 77, 0, 0);
    stance_record(5, 0, 305, 77, 0, 0);
    ball().last_touch() = f.addr();
    f.action_step() = 0;
    set_phase(4);
    f.ball_bearing() = 3.9f;
    model().flags() = 0x10;
    frame(fn::step_keeper_stance_action);
    EXPECT_EQ(phase(), 4);
    EXPECT_EQ(mirrored(), 0u);
    EXPECT_EQ(take(), (Log{"anim 304"}));
}

TEST_F(KeeperStance, SidestepTowardsTheCrossingPoint) {
    // Crossing step 10: the keeper side-steps one unit a frame towards path step 9 while the
    // ball word he recorded is current; z stays put from |z| = 513 on.
    step(9, 3.0f, 1.4f, -476.0f); // (3, 4) from the keeper: 0.6 across, 0.8 along
    stance_record(2, 1, 300, 0, 0, 0);
    set_phase(2);
    f.action_step() = 1;
    ball().possession_team() = 7;
    put_u16(f.addr() + 0xD2, 7);
    struct Case {
        const char* name;
        float z;
        uint32_t toucher;
        uint16_t recorded;
        float dz, dx;
    } cases[] = {
        {"tracking", -480.0f, MatchState::figure(1, 9), 7, 0.8f, 0.6f},
        {"beyond the goal line's end", -513.0f, MatchState::figure(1, 9), 7, 0.0f, 0.6f},
        {"a ball played anew", -480.0f, MatchState::figure(1, 9), 6, 0.0f, 0.0f},
        {"the keeper touched it last", -480.0f, MatchState::figure(0, 0), 7, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.pos_z() = c.z;
        f.pos_x() = 0.0f;
        step(9, 3.0f, 1.4f, c.z + 4.0f);
        ball().last_touch() = c.toucher;
        put_u16(f.addr() + 0xD2, c.recorded);
        frame(fn::step_keeper_stance_action, 3);
        EXPECT_NEAR(f.pos_z(), c.z + c.dz, 1e-3);
        EXPECT_NEAR(f.pos_x(), c.dx, 1e-3);
    }
}

TEST_F(KeeperStance, LaterFrames) {
    stance_record(2, 0, 300, 0, 0, 0x80276000);
    set_phase(2);
    f.action_step() = 1;
    ball().possession_team() = 7;
    put_u16(f.addr() + 0xD2, 7);
    put_u32(f.addr() + 0xDC, MatchState::figure(1, 9));
    ball().direction() = 3.1415927f; // the keeper already faces against it
    // List records while fewer than five key frames (event 2) were counted.
    for (int i = 0; i < 6; i++)
        frame(fn::step_keeper_stance_action, 2);
    EXPECT_EQ(u16(f.addr() + 0xD4), 6);
    EXPECT_EQ(take(), Log(4, "list 0x80276000"));
    // Event 6 shuffles 0.3 along the facing.
    frame(fn::step_keeper_stance_action, 6);
    EXPECT_NEAR(f.pos_z(), -479.7f, 1e-4);
    // The end of the animation: the holding action.
    frame(fn::step_keeper_stance_action, 1);
    EXPECT_EQ(take(), Log{"action 33"});
    // A touch the keeper did not record plays the second animation, then ends by who holds it.
    stance_record(2, 0, 300, 0, 301, 0);
    put_u32(f.addr() + 0xDC, MatchState::figure(1, 8));
    frame(fn::step_keeper_stance_action, 0);
    EXPECT_EQ(f.action_step(), 2);
    EXPECT_EQ(take(), Log{"anim 301"});
    frame(fn::step_keeper_stance_action, 0);
    frame(fn::step_keeper_stance_action, 1);
    ball().holder() = f.addr();
    frame(fn::step_keeper_stance_action, 1);
    EXPECT_EQ(take(), (Log{"action 3", "action 33"}));
    // A phase past the records is bad data.
    support::FatalThrowScope fatal;
    set_phase(13);
    EXPECT_FATAL(frame(fn::step_keeper_stance_action, 0), 1, "step_keeper_stance_action");
}

class StanceStep : public KeeperStance {
protected:
    StanceStep() {
        for (uint32_t id = 440; id < 490; id++)
            put_u32(::us::match::ram::animation_table.addr + 4 * id, headers + 0x50 * (id - 440));
        put_f32(::us::match::ram::keeper_speed_table.addr + 4 * 3, 0.75f);
        team().keeper_level_b() = 3;
        f.held_animation() = 700;
        set_phase(7);
    }
    uint32_t choose() { return run<uint32_t>(fn::choose_keeper_stance_step, f.addr()); }
    uint32_t planned = 0;
    RoutineStub plan{fn::plan_keeper_reaction, [this](uint8_t*, recomp_context* ctx) {
                         note("plan %u", static_cast<uint32_t>(u16(f.addr() + 0xE6)));
                         recomp::write_result(ctx, planned);
                     }};
    RoutineStub dive = recorder(fn::step_keeper_dive_action, "dive %u", 0);
    RoutineStub guard = recorder(fn::step_keeper_guard_action, "guard %u", 0);
    RoutineStub block = recorder(fn::step_keeper_block_action, "block %u", 0);
};

TEST_F(StanceStep, OnlyReactingPhasesDiveReactOrBreakOff) {
    const std::string me = std::to_string(f.addr());
    ball().flags_a() = 0x20000000;
    put_f32(us::match::ram::keeper_dive_distance.addr, 50.0f);
    step(17, 0.0f, 1.4f, -460.0f); // 20 from the keeper
    f.control_flags() = 0x2;
    struct Case {
        const char* name;
        uint16_t step_word;
        uint32_t planned;
        uint16_t command;
        uint32_t result;
        Log log;
    } cases[] = {
        {"a dive", 0x4000 | 460, 0, 0, 1, {"action 116", "dive " + me}},
        {"no reacting bit", 460, 0, 0, 0, {"anim 700"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_u16(stance_steps + 14, c.step_word);
        planned = c.planned;
        EXPECT_EQ(choose(), c.result);
        EXPECT_EQ(take(), c.log);
    }
    // Further off than the dive distance: the planner (with +0xE6 bit 0x2 cleared) decides.
    put_f32(us::match::ram::keeper_dive_distance.addr, 20.0f);
    put_u16(stance_steps + 14, 0x4000 | 460);
    struct Plan {
        const char* name;
        uint32_t planned;
        uint16_t command;
        uint32_t result;
        Log log;
        int16_t phase;
    } plans[] = {
        {"a new guard", 1, 5, 1, {"plan 0", "action 38", "guard " + me}, 12},
        {"a block", 1, 28, 1, {"plan 0", "action 115", "block " + me}, 7},
        {"another command", 1, 14, 0, {"plan 0", "anim 700"}, 7},
        {"nothing planned", 0, 5, 0, {"plan 0", "anim 700"}, 7},
    };
    for (const Plan& c : plans) {
        SCOPED_TRACE(c.name);
        set_phase(7);
        f.control_flags() = 0x2;
        planned = c.planned;
        team().keeper_command() = c.command;
        EXPECT_EQ(choose(), c.result);
        EXPECT_EQ(take(), c.log);
        EXPECT_EQ(phase(), c.phase);
        if (c.result == 0) {
            EXPECT_EQ(f.control_flags(), 0x2) << "restored";
        }
    }
    // The keeper touched it last: no planning.
    ball().last_touch() = f.addr();
    EXPECT_EQ(choose(), 0u);
    EXPECT_EQ(take(), Log{"anim 700"});
}

TEST_F(StanceStep, BreakOffAgainstAnOpponentOnTheBall) {
    put_u16(stance_steps + 14, 0x4000 | 460);
    const us::match_figure o = match.fig(1, 9);
    match.give_ball(1, 9);
    struct Case {
        const char* name;
        uint32_t c8;
        int16_t request;
        uint16_t keeper_events;
        bool breaks;
    } cases[] = {
        {"a shooting opponent, the keeper ready", 0x8000, 0, 0x8, true},
        {"a requesting opponent, the keeper ready", 0, 3, 0x8, true},
        {"a shooting opponent, the keeper not ready", 0x8000, 0, 0, false},
        {"an opponent doing nothing", 0, 0, 0x8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o.flags_c8() = c.c8;
        o.request_timer() = c.request;
        f.button_events() = c.keeper_events;
        EXPECT_EQ(choose(), c.breaks ? 1u : 0u);
        EXPECT_EQ(take(), (c.breaks ? Log{"plan 0", "action 118"} : Log{"plan 0", "anim 700"}));
    }
    // A team-mate on the ball never breaks the stance.
    match.give_ball(0, 5);
    match.fig(0, 5).flags_c8() = 0x8000;
    f.button_events() = 0x8;
    EXPECT_EQ(choose(), 0u);
}

TEST_F(StanceStep, StanceAnimationOfThePhase) {
    // The phase's animation header copied into the keeper's own, at the level's speed, or 1.6666
    // with the ball; 485 in phase 14 and 449 elsewhere replace it while he holds no ball.
    struct Case {
        int16_t phase;
        uint16_t step_word, e8;
        uint8_t play_phase;
        uint32_t header_of;
        int32_t speed;
    } cases[] = {
        {7, 460, 0, 0, 460, 49152},
        {7, 460, 0x40, 0, 460, 109222},
        {7, 460, 0, 4, 460, 109222},
        {7, 0x8000 | 460, 0, 0, 449, 49152},
        {14, 0x8000 | 460, 0, 0, 485, 49152},
        {14, 0x8000 | 460, 0x40, 0, 460, 109222},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phase << " " << c.step_word);
        const uint32_t source = headers + 0x50 * (c.header_of - 440);
        for (uint32_t w = 0; w < 20; w++)
            put_u32(source + 4 * w, c.header_of * 100 + w);
        set_phase(c.phase);
        put_u16(stance_steps + 2 * static_cast<uint32_t>(c.phase), c.step_word);
        f.flags_e8() = c.e8;
        match.phase(c.play_phase);
        EXPECT_EQ(choose(), 0u);
        EXPECT_EQ(take(), Log{"anim 700"});
        for (uint32_t w = 0; w < 20; w++) {
            if (w != 3) {
                EXPECT_EQ(u32(own_header + 4 * w), c.header_of * 100 + w) << w;
            }
        }
        EXPECT_EQ(static_cast<int32_t>(u32(own_header + 0x0C)), c.speed);
    }
    // Phase 9 turns the facing a quarter turn, the other way when mirrored.
    put_u16(stance_steps + 18, 460);
    set_phase(9);
    match.phase(0);
    for (const uint32_t flags : {0u, 0x10u}) {
        model().flags() = flags;
        f.facing() = 2.0f;
        choose();
        EXPECT_FLOAT_EQ(f.facing(), flags != 0 ? 2.0f - 1.5707964f : 2.0f + 1.5707964f);
    }
    // A phase past the sixteen step words is bad data.
    support::FatalThrowScope fatal;
    set_phase(16);
    EXPECT_FATAL(choose(), 1, "choose_keeper_stance_step");
}

} // namespace
