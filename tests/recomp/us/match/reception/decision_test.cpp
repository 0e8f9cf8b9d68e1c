// The reception decision on the synthetic match state with the path searches, the technique
// attempt and the type choosers stubbed: the early answers, the committed approach and its
// fall-back, the request figure, the aerial jump meeting and the moving lob, one technique a
// frame in the decision's order, the drop target and its reset, the ground height bands, the
// set-piece decider and the stored request.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "../../match_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;
using Log = std::vector<std::string>;

constexpr uint32_t path_table = us::ram::ball_path_table.addr;
// Bit of flags_c4 that marks a committed approach. The ground decision sets it when it goes on to
// a type chooser, and the main decision clears it when update_reception_approach answers -1.
constexpr uint32_t committed = 0x4000000;
// Answers are 16-bit codes in which bit 15 is a flag, so both sides of a comparison are
// sign-extended: 0x8011 becomes -32751, while 17 stays 17.
constexpr int32_t code(uint16_t v) { return static_cast<int16_t>(v); }

// Starts each test from a loose ball near the ground: no possessor, kicker or request figure, no
// buttons, and all six technique permissions granted. A test then changes just the words its case
// depends on and stubs the routines whose answers it wants to dictate.
class Decision : public us_test::MatchTest {
protected:
    Decision() {
        f.flags_c4() = 0;
        // The bits 0x3F0000 are the technique permissions. A cleared bit makes its technique count
        // as already tried, which the technique order test uses by clearing 0x80000 to skip
        // technique 15.
        f.flags_c8() = 0x3F0000;
        f.button_events() = 0;
        f.body_size() = 17.5f;
        f.pass_record() = 0x80710000;
        f.flags_f2() = 0;
        put_u8(us::kernel::ram::match_scene_mode.addr, 0);
        b.flags_a() = 0;
        b.flags_b() = 0;
        b.possessor() = 0;
        b.kicker() = 0;
        b.last_touch() = 0;
        b.request_figure() = 0;
        b.kick_type() = 0;
        // Every step holds the same point at height 1, so a routine reads a low ball from
        // whichever step it picks until a test overwrites that step.
        for (uint32_t i = 0; i < us::ball_path_steps; i++) {
            step(i, 0.0f, 1.0f, 100.0f);
        }
    }
    us::match_figure f = match.fig(0, 5);
    us::match_ball b = match.the_ball();
    Log log;

    // A path step is three consecutive floats, 12 bytes in all, with the height in the middle;
    // step 10 therefore begins 120 bytes into the table.
    void step(uint32_t i, float x, float y, float z) {
        put_f32(path_table + 12 * i, x);
        put_f32(path_table + 12 * i + 4, y);
        put_f32(path_table + 12 * i + 8, z);
    }
    // Mask of the techniques already tried. It persists between decisions, which is what moves the
    // next decision on to the next technique.
    uint16_t tried() const { return u16(f.addr() + 0x11C); }
    // Keeps the low 16 bits of the result register alone, so the upper half goes unchecked here.
    // Tests that care about the full sign-extended word call run directly.
    int32_t decide() { return code(static_cast<uint16_t>(run<uint32_t>(fn::choose_ball_action_code, f.addr()))); }
    // The name is copied into the handler, but the log is reached through this, so a stub made
    // here must not outlive the fixture.
    RoutineStub logging(recomp::fn_addr routine, std::string name, uint32_t result = 0) {
        return RoutineStub{routine, [this, name, result](uint8_t*, recomp_context* ctx) {
                               log.push_back(name);
                               recomp::write_result(ctx, result);
                           }};
    }
};

TEST_F(Decision, EarlyAnswersComeBeforeAnyTechnique) {
    // Scene mode 1 hands the whole decision to the fallback routine; its 9 comes back unchanged,
    // which tells this path apart from the 2 and 6 expected below.
    RoutineStub fallback{fn::choose_fallback_ball_action_code, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 9u); }};
    put_u8(us::kernel::ram::match_scene_mode.addr, 1);
    EXPECT_EQ(decide(), 9);
    put_u8(us::kernel::ram::match_scene_mode.addr, 0);
    // With this flag set the ball's own height decides, not the path: 18.5 answers 2 and 18.0
    // answers 6.
    b.flags_b() = 0x40;
    b.pos_y() = 18.5f;
    EXPECT_EQ(decide(), 2);
    b.pos_y() = 18.0f;
    EXPECT_EQ(decide(), 6);
    b.flags_b() = 0;
    // A possessor on the other side is enough to get the 6, now that the flag is cleared.
    b.possessor() = MatchState::figure(1, 3);
    EXPECT_EQ(decide(), 6);
    // The figure's own kick is not refused: the kicker word goes and the decision runs on.
    b.kicker() = f.addr();
    // The possessor is still set here, so reaching the ground decision shows that the kicker word
    // overrides the refusal. Behaviour 42 has to come from the main decision, because this stub
    // writes nothing but its result.
    RoutineStub ground{fn::decide_ground_reception, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0x8006u); }};
    EXPECT_EQ(decide(), code(0x8006));
    EXPECT_EQ(b.kicker(), 0u);
    EXPECT_EQ(f.behaviour(), 42);
}

TEST_F(Decision, ACommittedApproachAnswersUntilItLosesTheTiming) {
    // Captured by reference, so assigning a new value later changes what the installed stub
    // answers.
    int32_t answer = code(0x8011);
    RoutineStub approach{fn::update_reception_approach, [&](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, answer); }};
    RoutineStub ground{fn::decide_ground_reception, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 17u); }};
    f.flags_c4() = committed;
    EXPECT_EQ(decide(), code(0x8011));
    // Losing the timing costs no frame: the same call drops the commitment and goes on to the
    // ground decision, whose 17 is returned.
    answer = -1;
    EXPECT_EQ(decide(), 17);
    EXPECT_EQ(f.flags_c4() & committed, 0u);
}

TEST_F(Decision, TheRequestFigureAndTheKickNowRequestHaveTheirOwnAnswers) {
    RoutineStub request{fn::decide_request_figure_reception, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0x800Eu); }};
    RoutineStub ground{fn::decide_ground_reception, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0x8006u); }};
    const us::control_record c(rdram, MatchState::control(0), "test");
    b.request_figure() = f.addr();
    // The held buttons are read through the ball's active control, so it has to point at this
    // record before the request figure case means anything.
    b.active_control() = c.addr();
    c.held_copy() = 0x4;
    EXPECT_EQ(decide(), code(0x800E));
    // Being the request figure is not enough by itself: held bit 0x4 leads to the request
    // reception, while 0x2 falls through to the ordinary ground decision.
    c.held_copy() = 0x2;
    EXPECT_EQ(decide(), code(0x8006));
    b.request_figure() = 0;
    // The second way in needs no request figure: flag 0x80 together with button event 0x1 gives
    // the same 0x800E.
    f.flags_f2() = 0x80;
    f.button_events() = 0x1;
    EXPECT_EQ(decide(), code(0x800E));
    // Once the ball is aerial, the same flag with events 0x1 and 0x8 together answers 10 at once;
    // no jump search is stubbed for this case.
    b.flags_a() = 0x1;
    f.button_events() = 0x9;
    EXPECT_EQ(decide(), 10);
}

TEST_F(Decision, AnAerialBallIsMetByAJumpUnlessItIsAMovingLob) {
    b.flags_a() = 0x1;
    // Step at which the jump search says the ball can be met. A step of 5 answers 2 and is stored
    // as the request mark; 0 and 0x8003 both answer 0x8002; -1 means no meeting and lets the
    // decision go on to the techniques and the drop target.
    int32_t meeting = 5;
    RoutineStub jump{fn::find_jump_meeting_step, [&](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, meeting); }};
    // A result of 0 means that the technique did not commit, so the decision ends at the drop
    // target.
    RoutineStub attempt{fn::func_80279A54_ovl_4E7A40, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0u); }};
    RoutineStub drop{fn::set_target_at_ball_drop, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0x8004u); }};
    EXPECT_EQ(decide(), 2);
    EXPECT_EQ(f.request_mark(), 5);
    meeting = 0;
    EXPECT_EQ(decide(), code(0x8002));
    meeting = 0x8003;
    EXPECT_EQ(decide(), code(0x8002));
    meeting = -1;
    EXPECT_EQ(decide(), code(0x8004));
    meeting = 5;
    // Kick type 25 with a vertical speed component of 0.2 skips the jump although the search would
    // still offer step 5; at 0.05 the jump is taken again.
    b.kick_type() = 25;
    b.vel_z() = 0.2f;
    EXPECT_EQ(decide(), code(0x8004));
    b.vel_z() = 0.05f; // a lob at rest is met again
    EXPECT_EQ(decide(), 2);
}

TEST_F(Decision, OneTechniqueIsTriedAFrameInTheDecisionsOrder) {
    b.flags_a() = 0x1;
    RoutineStub jump{fn::find_jump_meeting_step, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, -1); }};
    uint32_t commits = 0;
    // Stands in for the real attempt by keeping its bookkeeping: r5 is the technique number, and
    // r6 is the mask that must be added to the tried word. Without that OR each frame would offer
    // the same technique again.
    RoutineStub attempt{fn::func_80279A54_ovl_4E7A40, [&](uint8_t*, recomp_context* ctx) {
                            log.push_back(std::to_string(ctx->r5));
                            put_u16(f.addr() + 0x11C, static_cast<uint16_t>(tried() | ctx->r6));
                            recomp::write_result(ctx, commits);
                        }};
    RoutineStub drop{fn::set_target_at_ball_drop, [this](uint8_t*, recomp_context* ctx) {
                         log.push_back("drop");
                         recomp::write_result(ctx, 0x8004u);
                     }};
    RoutineStub aim{fn::compute_aim_from_stick, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 2.0f); }};
    f.ball_bearing() = 0.0f;
    // Nine frames cover seven technique turns and two with nothing left to try. The fifth turn
    // attempts 10 and 55 together, and each frame still ends at the drop target.
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(decide(), code(0x8004));
    }
    EXPECT_EQ(log, (Log{"15", "drop", "0", "drop", "13", "drop", "1", "drop", "10", "55", "drop", "2", "drop", "4",
                        "drop", "drop", "drop"}));
    // Missing permissions count as tried, and so does technique 13 for the figure's own lob.
    log.clear();
    // Reopens everything, so that what is skipped below is skipped for the new conditions and not
    // for the tries of the loop above.
    put_u16(f.addr() + 0x11C, 0);
    f.flags_c8() = 0x3F0000 & ~0x80000u;
    b.last_touch() = f.addr();
    b.kick_type() = 28;
    f.button_events() = 0x8;
    decide();
    decide();
    EXPECT_EQ(log, (Log{"0", "drop", "1", "drop"}));
    // A technique that commits answers with its approach.
    commits = 1;
    RoutineStub approach{fn::update_reception_approach, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0x8011u); }};
    EXPECT_EQ(decide(), code(0x8011));
}

TEST_F(Decision, TheDropTargetReopensTheTechniquesOnceTheDropIsNear) {
    // Step at which the ball comes down to the wanted height. 8 leaves the tried word alone and 7
    // reopens it, so the limit lies between them.
    int32_t s = 8;
    RoutineStub at_height{fn::find_ball_step_at_height, [&](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, s); }};
    RoutineStub area{fn::limit_player_target_to_area, {}};
    RoutineStub bearing{fn::update_player_target_bearing, {}};
    // Fractions chosen to show that the target is truncated toward zero: 30.5 becomes 30 and -40.7
    // becomes -40, where rounding down would give -41.
    step(8, 30.5f, 9.0f, -40.7f);
    f.flags_c8() = 0;
    put_u16(f.addr() + 0x11C, 0xFFFF);
    EXPECT_EQ(code(static_cast<uint16_t>(run<uint32_t>(fn::set_target_at_ball_drop, f.addr()))), code(0x8004));
    EXPECT_EQ(f.target_z(), -40);
    EXPECT_EQ(f.target_x(), 30);
    EXPECT_EQ(tried(), 0xFFFF);
    s = 7;
    run(fn::set_target_at_ball_drop, f.addr());
    // The reset clears the bits 0x0758 and keeps the others: 0xFFFF & 0xF8A7 = 0xF8A7. The
    // permissions, zeroed above, are granted again in full.
    EXPECT_EQ(tried(), 0xF8A7);
    EXPECT_EQ(f.flags_c8(), 0x3F0000u);
    // No step at that height: the routine still completes, and behaviour 25 marks the case.
    s = -1;
    f.behaviour() = 0;
    run(fn::set_target_at_ball_drop, f.addr());
    EXPECT_EQ(f.behaviour(), 25);
}

TEST_F(Decision, GroundBallsChooseTheirTypeByTheContactHeight) {
    RoutineStub search{fn::find_ball_interception_step, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 10); }};
    RoutineStub bearing{fn::update_player_target_bearing, [this](uint8_t*, recomp_context*) { f.target_distance() = 10.0f; }};
    RoutineStub aim{fn::compute_aim_from_stick, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0.0f); }};
    RoutineStub line{fn::get_distance_to_end_line_segment, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 300.0f); }};
    RoutineStub jump{fn::find_jump_meeting_step, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 6); }};
    RoutineStub ground = logging(fn::choose_ground_reception_type, "ground");
    RoutineStub low = logging(fn::choose_low_reception_type, "low");
    RoutineStub mid = logging(fn::choose_mid_reception_type, "mid");
    RoutineStub high = logging(fn::choose_high_reception_type, "high");
    b.kick_flags() = 0x1; // no near-goal first touch
    match.side(1).designated_figure() = 0;
    struct band {
        float y;
        int32_t code;
        std::string chooser;
    };
    // Each pair of neighbouring heights sits on a limit: below 4 ground, from 4 low, from 10 mid,
    // from 15 high, and from 18.5 a jump. The four reception bands share the answer 0x8006, so
    // only the log tells which chooser ran.
    for (const band& c : {band{3.9f, code(0x8006), "ground"}, {4.0f, code(0x8006), "low"}, {9.9f, code(0x8006), "low"},
                          {10.0f, code(0x8006), "mid"}, {15.0f, code(0x8006), "high"}, {18.4f, code(0x8006), "high"},
                          {18.5f, 2, ""}}) {
        log.clear();
        // The previous case leaves the commitment set; without this reset the 18.5 case, which
        // must not commit, would see the old bit.
        f.flags_c4() = 0;
        f.flags_c8() = 0;
        step(10, 0.0f, c.y, 100.0f);
        // Compares the whole register, so 0x8006 must arrive sign-extended as 0xFFFF8006.
        EXPECT_EQ(run<uint32_t>(fn::decide_ground_reception, f.addr()), static_cast<uint32_t>(c.code)) << c.y;
        EXPECT_EQ(log, c.chooser.empty() ? Log{} : Log{c.chooser}) << c.y;
        EXPECT_EQ(f.flags_c4() & committed, c.chooser.empty() ? 0u : committed) << c.y;
        EXPECT_EQ(f.behaviour(), 103);
    }
    // Left by the last case, the only one that jumps: the mark is the step given by the jump
    // search.
    EXPECT_EQ(f.request_mark(), 6);
}

TEST_F(Decision, ANearGoalFirstTouchTurnsByThePlainAimDifference) {
    RoutineStub search{fn::find_ball_interception_step, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 10); }};
    float approach = 0.0f, aim = 0.0f;
    // Delivers the approach angle the way the real routine does, through the figure's fields,
    // because the decision reads it back from there after the call.
    RoutineStub bearing{fn::update_player_target_bearing, [&](uint8_t*, recomp_context*) {
                            f.target_distance() = 20.0f;
                            f.target_angle() = approach;
                        }};
    RoutineStub aim_stub{fn::compute_aim_from_stick, [&](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, aim); }};
    RoutineStub line{fn::get_distance_to_end_line_segment, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 100.0f); }};
    RoutineStub clearance{fn::set_clearance_direction};
    RoutineStub near_goal{fn::choose_near_goal_reception_type};
    RoutineStub approach_stub{fn::update_interception_reception_approach};
    match.side(1).designated_figure() = 0;
    b.kick_flags() = 0;
    step(10, 0.0f, 1.0f, 100.0f);
    // The aim minus the approach angle as it stands, in single precision, and its size; past
    // pi either way it is not brought back into the half turn.
    for (const auto& [from, to] : {std::pair{0.5f, 1.0f}, {0.5f, 5.5f}, {6.0f, 0.25f}, {3.0f, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << from << " to " << to);
        approach = from;
        aim = to;
        f.flags_c4() = 0;
        // Calls add up over the cases, so one more than before proves that this case reached the
        // chooser; the ASSERT also guards the back() that follows.
        const size_t before = near_goal.call_count();
        run<uint32_t>(fn::decide_ground_reception, f.addr());
        ASSERT_EQ(near_goal.call_count(), before + 1);
        const auto [figure, a, d] = near_goal.calls().back().args<uint32_t, float, float>();
        EXPECT_EQ(figure, f.addr());
        // Subtracting two floats here repeats the single-precision step, which is why the
        // comparison can be exact.
        const float expected = to - from;
        EXPECT_EQ(a, expected);
        EXPECT_EQ(d, std::fabs(expected));
        EXPECT_EQ(f.behaviour(), 103);
        EXPECT_EQ(f.flags_c4() & committed, committed);
    }
}

TEST_F(Decision, TheRequestFigureMeetsAGroundBallByHeight) {
    RoutineStub search{fn::find_ball_interception_step, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 10); }};
    RoutineStub bearing{fn::update_player_target_bearing, {}};
    RoutineStub jump{fn::find_jump_meeting_step, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 4); }};
    struct height_case {
        float y;
        int32_t code;
        uint8_t type;
    };
    for (const height_case& c : {height_case{4.9f, code(0x800E), 37}, {5.0f, code(0x800E), 36},
                                 {14.99f, code(0x800E), 35}, {15.0f, 9, 0}}) {
        // Clears the stored reception type, so that the 15.0 case, which answers 9 without
        // choosing one, is seen to leave it at 0.
        put_u8(f.addr() + 0x130, 0);
        step(10, 0.0f, c.y, 100.0f);
        EXPECT_EQ(run<uint32_t>(fn::decide_request_figure_reception, f.addr()), static_cast<uint32_t>(c.code)) << c.y;
        EXPECT_EQ(u8(f.addr() + 0x130), c.type) << c.y;
    }
}

TEST_F(Decision, TheSetPieceDeciderJumpsOnlyWithTimeToRise) {
    // The ball is 20 steps away from the wanted descent point. That is the time the jump has to
    // fit into; this test runs the real fallback routine that the first test replaced.
    RoutineStub descent{fn::find_ball_descent_step, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 20); }};
    f.jump_target() = 30.0f;
    f.jump_base() = 10.0f;
    // The rise is the path height less the jump base, 25 - 10 = 15, and the root is taken of 6.4
    // times the rise: about 10.8 steps against the 20 available.
    step(20, 0.0f, 25.0f, 0.0f); // rise 15: sqrt(96) + 1 < 20
    EXPECT_EQ(run<uint32_t>(fn::choose_fallback_ball_action_code, f.addr()), 2u);
    EXPECT_EQ(f.request_mark(), 20);
    // The flag and button request turn the same jump from a 2 into a 9.
    f.flags_f2() = 0x80;
    f.button_events() = 0x1;
    EXPECT_EQ(run<uint32_t>(fn::choose_fallback_ball_action_code, f.addr()), 9u);
    // The request adds 3 to the rise, so a ball only 2 above the base still counts as 5 and
    // answers 9. Without the request the bare 2 is too little, and the answer is 8.
    step(20, 0.0f, 12.0f, 0.0f); // rise 2 + 3 = 5, sqrt(32) + 1 < 20
    EXPECT_EQ(run<uint32_t>(fn::choose_fallback_ball_action_code, f.addr()), 9u);
    f.flags_f2() = 0;
    EXPECT_EQ(run<uint32_t>(fn::choose_fallback_ball_action_code, f.addr()), 8u); // rise 2
}

TEST_F(Decision, TheStoredRequestDropsBit15AndTheCommitment) {
    // Both bits must go when a code with bit 15 is stored and no action record is set: 0x8011
    // loses bit 15 and is kept as 0x11, which is 17.
    f.flags_c4() = committed | 0x400;
    f.action_record() = 0;
    f.request_timer() = 9;
    run(fn::commit_ball_action_request, f.addr(), 0x8011u);
    EXPECT_EQ(f.committed_action(), 17);
    EXPECT_EQ(f.flags_c4(), 0u);
    EXPECT_EQ(f.request_timer(), 0);
    EXPECT_NE(f.control_flags() & 0x4, 0);
    f.flags_c4() = 0x400;
    // With a record present and a plain code, bit 0x400 survives the call.
    f.action_record() = 0x80720000;
    run(fn::commit_ball_action_request, f.addr(), 2u);
    EXPECT_EQ(f.committed_action(), 2);
    EXPECT_EQ(f.flags_c4(), 0x400u);
}

} // namespace
