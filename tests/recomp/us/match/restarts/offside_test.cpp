// The offside rule: marks on a forward pass, the call on a marked receiver near the ball's line,
// the restart point, the setting that turns calls off and the clearing of the marks.
#include <gtest/gtest.h>

#include <cmath>

#include "../../match_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

// The ball is handled by raw offsets: +0x00 is x, +0x08 is z, +0x64 holds the flag word, +0x88 the
// last touch and +0xB0 the kick type.
constexpr uint32_t ball = MatchState::ball;
// Base of a byte table indexed by kick type. Bit 0x2 makes a forward kick mark players, and bit
// 0x4 lets old marks survive a kick that makes none.
constexpr uint32_t kick_bits = ::us::match::ram::kick_type_flags.addr;
// The line and the crossing point are signed 16-bit whole units, so tests cast them to int16_t
// before comparing.
constexpr uint32_t line_z = us::match::ram::restart_line_depth.addr;
constexpr uint32_t cross_x = 0x802DBDAE;
constexpr uint16_t marked = 0x200;
constexpr uint8_t passer_slot = 8;

// Runs the marking, involvement, call and clearing routines one at a time against hand-written
// match memory, so each test sets up the state that an earlier routine would have left.
class Offside : public us_test::MatchTest {
protected:
    Offside() {
        put_u32(MatchState::team(0) + 0xEA8, 1); // team 0 attacks +z
        put_u32(MatchState::team(1) + 0xEA8, 0);
        // The depth is stored with the opposite sign to the pitch z that comes out: -200 here is
        // read back as a line at z = 200.
        put_u16(MatchState::team(1) + 0xE8C, static_cast<uint16_t>(-200)); // line at z = 200
        put_f64(us::match::ram::offside_forward_threshold.addr, 0.5);
        put_u16(us::ram::match_frame_counter.addr, 777);
        put_u8(us::kernel::ram::match_scene_mode.addr, 0);
        // Everybody in team 0 starts well behind the line, so a mark can come only from a player
        // whom a test moves forward.
        for (uint32_t s = 0; s < 11; s++) {
            match.place(0, s, 0.0f, -100.0f);
        }
        // The passer stands beyond the line on purpose: at z = 300 he would be marked if the
        // kicker were not left out.
        match.place(0, passer_slot, 10.0f, 300.0f);
        put_u32(ball + 0x88, MatchState::figure(0, passer_slot));
    }
    // Kicks from x = 10, z = 0. Direction 0 runs straight along +z, the way team 0 attacks, and a
    // direction near pi runs back. The kick type's table byte is rewritten on each call, so rows
    // may reuse a type.
    void pass(float direction, uint16_t kick_type, uint8_t bits) {
        put_f32(ball + 0x00, 10.0f);
        put_f32(ball + 0x08, 0.0f);
        put_f32(ball + 0x20, direction);
        put_u16(ball + 0xB0, kick_type);
        put_u8(kick_bits + kick_type, bits);
        run(fn::mark_offside_players);
    }
    bool is_marked(uint32_t slot) const { return (u16(MatchState::figure(0, slot) + 0xE8) & marked) != 0; }
    // A marked receiver named by the ball, ten frames into the pass.
    void receiver(uint32_t slot, float x, float ball_z) {
        // The mark and the ball's 0x80 bit are written directly, so the involvement check is
        // tested without depending on the marking routine.
        put_u16(MatchState::figure(0, slot) + 0xE8, marked);
        put_u32(ball + 0x64, 0x80);
        put_u16(ball + 0xDE, 10);
        put_u32(ball + 0x8C, MatchState::figure(0, slot));
        // With the ball at x = 0, the receiver's x is also his sideways distance from it.
        put_f32(ball + 0x00, 0.0f);
        put_f32(ball + 0x08, ball_z);
        match.place(0, slot, x, 250.0f);
    }

    // The stubs record calls in place of the real routines. One sound request is what the tests
    // count as one offside call.
    support::RoutineStub sound{fn::request_mode_5_dependent_sound};
    support::RoutineStub release{fn::release_current_list_node};
    support::RoutineStub cue{fn::request_stoppage_spot_cue};
};

// The comparison with the line is strict: z = 200.0 is level and stays unmarked, while 200.5 is
// marked.
TEST_F(Offside, ForwardPassMarksTeamMatesBeyondTheLine) {
    match.place(0, 9, 0.0f, 200.0f);  // level with the line
    match.place(0, 10, 30.0f, 200.5f); // beyond it
    pass(0.0f, 5, 0x2);
    EXPECT_FALSE(is_marked(9));
    EXPECT_TRUE(is_marked(10));
    EXPECT_FALSE(is_marked(passer_slot));
    EXPECT_EQ(static_cast<int16_t>(u16(line_z)), 200);
    // The ball leaves x = 10 with direction 0, so it is still at x = 10 where it meets the line.
    EXPECT_EQ(static_cast<int16_t>(u16(cross_x)), 10);
    EXPECT_EQ(u32(ball + 0x64) & 0x80, 0x80u);
    // The pass is stamped with the frame counter set in the fixture.
    EXPECT_EQ(u16(us::match::ram::mark_time.addr), 777);
    EXPECT_EQ(u32(ball + 0xA0), MatchState::figure(0, passer_slot));
}

TEST_F(Offside, BackwardOrNonMarkingKicksLeaveNoMarks) {
    struct Case {
        const char* what;
        float direction;
        uint8_t bits;
        bool marked_after;
    };
    // Slot 10 carries an old mark but is no longer beyond the line, so any mark left afterwards
    // was kept, not made anew. Byte 0x2 drops it on a backward kick, 0x6 keeps it, and 0x0 drops
    // it even on a forward kick.
    const Case cases[] = {
        {"backward, marks not kept", 3.14159f, 0x2, false},
        {"backward, marks kept", 3.14159f, 0x6, true},
        {"forward, not a marking kick", 0.0f, 0x0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match.place(0, 10, 30.0f, 100.0f); // not beyond the line now
        put_u16(MatchState::figure(0, 10) + 0xE8, marked);
        put_u32(ball + 0x64, 0x80);
        pass(c.direction, 6, c.bits);
        EXPECT_EQ(is_marked(10), c.marked_after);
        EXPECT_EQ((u32(ball + 0x64) & 0x80) != 0, c.marked_after);
    }
}

TEST_F(Offside, MarkedReceiverNearTheBallsLineIsCalled) {
    struct Case {
        const char* what;
        float side, ball_z;
        uint16_t kick_type;
        float distance;
        uint8_t setting;
        bool called;
    };
    // The sideways reach depends on the ball's depth: 200 aside counts with the ball at z = 300
    // but not at 351, where 140 still does. For kick type 16 the figure's distance at +0x40
    // decides as well, with 30 included and 31 not.
    const Case cases[] = {
        {"200 aside, ball near halfway", 200.0f, 300.0f, 5, 0.0f, 0, true},
        {"200 aside, ball deep", 200.0f, 351.0f, 5, 0.0f, 0, false},
        {"140 aside, ball deep", 140.0f, -351.0f, 5, 0.0f, 0, true},
        {"keeper throw, receiver 31 away", 0.0f, 0.0f, 16, 31.0f, 0, false},
        {"keeper throw, receiver 30 away", 0.0f, 0.0f, 16, 30.0f, 0, true},
        {"calls turned off", 0.0f, 0.0f, 5, 0.0f, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stub keeps counting across rows, so each row compares with the count at its start.
        const size_t before = sound.call_count();
        put_u8(us::frontend::ram::offside_off_setting.addr, c.setting);
        put_u16(ball + 0xB0, c.kick_type);
        // A called row leaves 0x8000 set here, which would fail the next uncalled row if it were
        // not cleared.
        put_u32(us::match::ram::match_state_flags_b.addr, 0);
        receiver(10, c.side, c.ball_z);
        put_f32(MatchState::figure(0, 10) + 0x40, c.distance);
        run(fn::check_offside_involvement);
        EXPECT_EQ(sound.call_count() - before, c.called ? 1u : 0u);
        EXPECT_EQ(u32(us::match::ram::match_state_flags_b.addr) & 0x8000, c.called ? 0x8000u : 0u);
        // A call also takes down the ball's 0x80 bit, while an uninvolved receiver leaves the pass
        // live.
        EXPECT_EQ((u32(ball + 0x64) & 0x80) == 0, c.called);
    }
}

TEST_F(Offside, CallSetsTheRestartOnTheLineNearTheOffender) {
    put_u16(line_z, 200);
    struct Case {
        int16_t crossing;
        float offender_x;
        int16_t restart_x;
    };
    // The crossing x is moved to within 100 of the offender and cut toward zero. From 10 with the
    // offender at 150 it becomes 150 - 100 = 50; at -95.5 it is 4.5, stored as 4; from -300 with
    // the offender at -150.5 it is -250.5, stored as -250.
    const Case cases[] = {{10, 150.0f, 50}, {10, -95.5f, 4}, {-300, -150.5f, -250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offender_x);
        put_u16(cross_x, static_cast<uint16_t>(c.crossing));
        receiver(10, c.offender_x, 0.0f);
        run(fn::call_offside, MatchState::figure(0, 10));
        EXPECT_EQ(static_cast<int16_t>(u16(ball + 0xCA)), 200);
        EXPECT_EQ(static_cast<int16_t>(u16(ball + 0xCC)), c.restart_x);
        EXPECT_EQ(u16(ball + 0xCE), 8);
        // This field names the offending side, not the one that takes the kick.
        EXPECT_EQ(u32(ball + 0xA8), MatchState::team(0));
        EXPECT_EQ(u32(MatchState::team(0) + 0xEA4) & 0x8000, 0x8000u);
        EXPECT_EQ(u32(us::match::ram::concerned_figure.addr), MatchState::figure(0, 10));
    }
    // Asserted, not just expected, because the lines below index the first recorded call.
    ASSERT_EQ(sound.call_count(), 3u);
    EXPECT_EQ(us_test::a0(sound.calls()[0]), 541u);
    EXPECT_EQ(us_test::a1(sound.calls()[0]), 545u);
    ASSERT_EQ(cue.call_count(), 3u);
    EXPECT_EQ(us_test::a0(cue.calls()[0]), MatchState::figure(0, 10));
}

// Clearing removes single bits, not whole words: the 0x1 beside each mark must survive, as must
// the 0x1 beside 0x40000000 in the figure's word at +0xC0.
TEST_F(Offside, ClearingRemovesMarksOfBothTeams) {
    put_u16(MatchState::figure(0, 3) + 0xE8, marked | 0x1);
    put_u16(MatchState::figure(1, 4) + 0xE8, marked);
    put_u32(MatchState::figure(1, 4) + 0xC0, 0x40000001);
    run(fn::clear_offside_marks);
    EXPECT_EQ(u16(MatchState::figure(0, 3) + 0xE8), 0x1);
    EXPECT_EQ(u16(MatchState::figure(1, 4) + 0xE8), 0);
    EXPECT_EQ(u32(MatchState::figure(1, 4) + 0xC0), 0x1u);
}

// Type 36 must stop with a fatal error that names the routine, not be used as an index into the
// kick table.
TEST_F(Offside, KickTypePastItsTableIsFatal) {
    support::FatalThrowScope fatal_throws;
    put_u16(ball + 0xB0, 36);
    EXPECT_FATAL(run(fn::mark_offside_players), 1, "mark_offside_players");
}

} // namespace
