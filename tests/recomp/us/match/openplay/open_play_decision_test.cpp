// The open-play decision of the active figure, step by step: one row per path, each with the
// neighbours it reaches in order and the answer; then the dribble-turn's stick directions, the
// helpers the decision asks (the keeper's kicks, the opponents near the ball, the tackler in a
// jump slot) and the bad data that ends the program.
#include <gtest/gtest.h>

#include "openplay_test.hpp"
#include "us_common/match.hpp"

namespace {

using namespace openplay_test;

// Each table holds six 16-bit entries, one per level. min_heights ends where this one starts, and
// this one ends where addends starts (0x801FB0C0 + 12 = 0x801FB0CC), so a write past entry 5 lands
// in the next table.
constexpr uint32_t act_bases = 0x801FB0C0;
constexpr uint32_t addends = 0x801FB0CC;
constexpr uint32_t min_heights = 0x801FB0B4;

// Replaces the functions the decision calls with stubs that log a label and return a scripted
// answer, so a test can check both the result and the order of the calls.
class OpenPlayDecision : public OpenPlayTest {
protected:
    OpenPlayDecision() {
        // 0xFFFF means the plan has no answer and the decision goes on; any other value, 0
        // included, is returned as it is. The stub has to read the member at call time, because
        // rows change it after this constructor has run.
        on(fn::run_pass_plan_request, "plan", plan_answer);
        // The label carries the second argument: "choose 0" when the kick taker chooses without a
        // take-on, "choose 1" when a receiver meets the ball.
        on(fn::choose_ball_action, [](recomp_context* ctx) { return "choose " + a1_of(ctx); }, [](recomp_context*) { return 0x21u; });
        on(fn::press_shot_request, "press", [](recomp_context*) { return 8u; });
        on(fn::run_reception_code, "reception", reception);
        on(fn::is_threatened_by_tackler, "tackler", tackler);
        on(fn::mark_goal_side_of_keeper, "goal side");
        on(fn::opponent_reaches_target_within, "arriving", arriving);
        on(fn::classify_point_against_side_rect, "side rect", outside_area);
        on(fn::classify_point_against_other_side_rect, "other rect", outside_own_area);
        on(fn::classify_point_in_team_area, "team area", outside_team_area);
        // The label shows the height asked for, cut to a whole number. The answers come from the
        // steps queue in order, and an empty queue answers -1, which stands for no such step.
        on(fn::find_ball_step_at_height, [](recomp_context* ctx) { return "step at " + std::to_string(int(ctx->f12.fl)); },
           [this](recomp_context*) {
               const int32_t s = steps.empty() ? -1 : steps.front();
               if (!steps.empty()) {
                   steps.pop_front();
               }
               return static_cast<uint32_t>(s);
           });
        // The active figure in midfield, a teammate touched the ball last, nothing raised yet.
        match.place(0, 9, 10.0f, 100.0f);
        // Ties the figure to control slot 5, which is why the tests read stick, flags and
        // collected requests from control(5).
        f().control() = MatchState::control(5);
        f().ball_distance() = 100.0f;
        f().random_bits() = 0;
        ball().last_touch() = fig(0, 7).addr();
        ball().steps_since_kick() = 50;
        match.side(0).designated_figure() = f().addr();
        match.side(0).timing_bits() = 0;
        put_f64(0x801FB140, 1.0);
        for (uint32_t i = 0; i < 6; i++) {
            // With the toucher's random bits and the side's timing bits at 0, a threshold of 100
            // lets step 4 pass, so a row that is about a later step need not set it up.
            put_u16(act_bases + 2 * i, 100);
            put_u16(min_heights + 2 * i, 10);
        }
    }
    // Builds a small view on each call; assignments through its accessors land in the game's
    // memory, so f().x() = v lasts beyond the temporary.
    us::match_figure f() const { return fig(0, 9); }
    uint32_t flags() const { return plan(0).plan_flags(); }
    void opponent_touched() { ball().last_touch() = fig(1, 3).addr(); }
    uint32_t decide() {
        // Empties the log first, so that a later calls.take() shows this decision alone and
        // nothing left by an earlier one in the same test.
        calls.take();
        return run(fn::decide_open_play_request, f().addr());
    }

    uint32_t plan_answer = 0xFFFF, reception = 0, tackler = 0, arriving = 0;
    // An answer of 1 means outside. By default the ball is inside both side areas but outside the
    // team area, so no shot is set up unless a test clears the last value.
    uint32_t outside_area = 0, outside_own_area = 0, outside_team_area = 1;
    std::deque<int32_t> steps;
};

// Declared ahead because the two types need each other: a row's setup takes the fixture, and the
// fixture takes the row as its parameter.
class DecisionPath;
struct DecisionRow {
    const char* name;
    std::function<void(DecisionPath&)> setup;
    uint32_t answer;
    // The exact list of logged calls; one call more, one fewer or a changed order fails the row.
    Log path;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of DecisionRow.
// Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const DecisionRow& row, std::ostream* os) { *os << row.name; }

class DecisionPath : public OpenPlayDecision, public testing::WithParamInterface<DecisionRow> {
public:
    // A member of the fixture so that the lambdas may reach its protected members. In the paths a
    // leading "side rect" appears when an opponent touched the ball last; after a teammate's touch
    // that question is not asked before the plan.
    static std::vector<DecisionRow> rows() {
        return {
            {"far from a loose ball the receiver does nothing", [](auto&) {}, 0, {"plan"}},
            // Step 2.
            {"the last toucher running on waits",
             [](DecisionPath& t) {
                 t.ball().last_touch() = t.f().addr();
                 // The same 0x4 that the decision raises itself when it sends the kicker running
                 // on; here it stops the next decision before the plan, as long as the figure is
                 // still the last toucher.
                 t.plan(0).plan_flags_2() = 0x4;
             },
             0,
             {}},
            // Step 3.
            {"a reception pending for the figure answers with its code",
             [](DecisionPath& t) {
                 t.put_u32(reception_figure, t.f().addr());
                 t.plan(0).plan_flags() = 0x80000000;
                 t.reception = 0x4000;
             },
             0x4000,
             {"reception"}},
            {"a reception code of 0 goes on",
             [](DecisionPath& t) {
                 t.put_u32(reception_figure, t.f().addr());
                 t.plan(0).plan_flags() = 0x80000000;
             },
             0,
             {"reception", "plan"}},
            {"a keeper's clearance on its way leaves it alone",
             [](DecisionPath& t) {
                 t.opponent_touched();
                 // Overrides the toucher set one line above: slot 0 is the keeper, and the kick
                 // counts as his clearance only with bit 0 of the player byte at 0x33 set.
                 t.ball().last_touch() = t.fig(1, 0).addr();
                 t.put_u8(t.fig(1, 0).player() + 0x33, 1);
                 t.ball().kick_type() = 23;
                 // The last step that still counts; at 35 the clearance is no longer seen as
                 // incoming.
                 t.ball().steps_since_kick() = 34;
             },
             0,
             {}},
            // Step 4: the threshold is read as signed 16 bits.
            {"a threshold of 0 below the toucher's bits",
             [](DecisionPath& t) {
                 // Byte offset 4 is entry 2, the entry for level 2. The toucher's value of 1 is
                 // above the threshold of 0, so the decision ends before any call.
                 t.put_u16(act_bases + 4, 0);
                 t.fig(0, 7).random_bits() = 1;
             },
             0,
             {}},
            {"a threshold past 0x7FFF is negative", [](DecisionPath& t) { t.put_u16(act_bases + 4, 0x8000); }, 0, {}},
            {"the addend row by possession and column by strategy",
             [](DecisionPath& t) {
                 t.put_u16(act_bases + 4, 0);
                 t.match.side(0).possession() = 1;
                 t.match.side(0).team_mode() = 3;
                 // A row of addends is 44 bytes and a column 2, so possession 1 and strategy 3
                 // read the entry at 44 + 6. The threshold becomes 0 + 90.
                 t.put_u16(addends + 44 + 6, 90);
                 // The bits count modulo 84: 167 leaves 83, and the timing bits add 7. The sum of
                 // 90 is not above the threshold of 90, so the decision goes on.
                 t.fig(0, 7).random_bits() = 84 + 83;
                 t.match.side(0).timing_bits() = 14; // q = 83 + 7
             },
             0,
             {"plan"}},
            {"one above the threshold",
             [](DecisionPath& t) {
                 t.put_u16(act_bases + 4, 0);
                 t.match.side(0).possession() = 1;
                 t.match.side(0).team_mode() = 3;
                 // The same sum of 90 against a threshold of 89 ends the decision; equal passes,
                 // one more does not.
                 t.put_u16(addends + 44 + 6, 89);
                 t.fig(0, 7).random_bits() = 83;
                 t.match.side(0).timing_bits() = 14;
             },
             0,
             {}},
            {"keeping up the pressure skips the threshold",
             [](DecisionPath& t) {
                 // Read as -32768, this threshold would stop any toucher, so reaching the plan
                 // shows that flag 0x2000000 skips the comparison.
                 t.put_u16(act_bases + 4, 0x8000);
                 t.plan(0).plan_flags() = 0x2000000;
             },
             0,
             {"plan"}},
            // Step 5.
            {"a request being carried out answers 0 even on the ball",
             [](DecisionPath& t) {
                 t.plan(0).plan_flags() = 0x1000;
                 t.f().ball_distance() = 0.0f;
             },
             0,
             {}},
            {"an opponent's touch in the area on a live kick is no ball to meet",
             [](DecisionPath& t) {
                 t.opponent_touched();
                 // This answer is what makes the kick type matter. With 0 an opponent's touch goes
                 // on to the plan whatever the kick, as later rows with kick type 0 show.
                 t.outside_area = 1;
                 t.ball().kick_type() = 20;
                 t.ball().steps_since_kick() = 4;
             },
             0,
             {"side rect"}},
            {"a header counts from its fifth frame",
             [](DecisionPath& t) {
                 t.opponent_touched();
                 t.outside_area = 1;
                 t.ball().kick_type() = 20;
                 t.ball().steps_since_kick() = 5;
             },
             0,
             {"side rect", "plan"}},
            {"a volley counts",
             [](DecisionPath& t) {
                 t.opponent_touched();
                 t.outside_area = 1;
                 t.ball().kick_type() = 17;
             },
             0,
             {"side rect", "plan"}},
            {"a restart ball in flight counts",
             [](DecisionPath& t) {
                 t.opponent_touched();
                 t.outside_area = 1;
                 t.put_u8(us::ram::restart_phase.addr, 4);
                 // Marks the ball as in flight, which also sends the receiver to look for a step
                 // on its path. The queue is empty, so both heights are tried and neither gives a
                 // step.
                 t.ball().flags_a() = 1;
             },
             0,
             {"side rect", "plan", "step at 15", "step at 17"}},
            {"a restart ball at rest does not",
             [](DecisionPath& t) {
                 t.opponent_touched();
                 t.outside_area = 1;
                 t.put_u8(us::ram::restart_phase.addr, 4);
             },
             0,
             {"side rect"}},
            // Step 7: a locked figure gets no answer past step 6.
            {"a locked figure never reaches the plan", [](DecisionPath& t) { t.f().control_flags() = 0x2; }, 0, {}},
            {"a kick request waiting keeps it quiet", [](DecisionPath& t) { t.plan(0).plan_flags() = 0x10; }, 0, {}},
            // Step 8.
            {"the plan's answer is final", [](DecisionPath& t) { t.plan_answer = 0; }, 0, {"plan"}},
            // Step 9.
            {"the kick taker past its frames chooses without a take-on",
             [](DecisionPath& t) {
                 t.put_u32(kick_taker, t.f().addr());
                 t.f().random_bits() = 15;
                 // For a nibble of 15 the counter must pass 10: at 10 the taker waits, at 11 he
                 // chooses. With kick type 26 he waits at 4 and chooses at 5.
                 t.put_u32(kick_frames, 11);
                 // Outside the side area the taker chooses at once; inside, the other area and an
                 // arriving opponent are asked about first.
                 t.outside_area = 1;
             },
             0x21,
             {"plan", "side rect", "choose 0"}},
            {"a random nibble of 15 waits while the counter is 10",
             [](DecisionPath& t) {
                 t.put_u32(kick_taker, t.f().addr());
                 t.f().random_bits() = 15;
                 t.put_u32(kick_frames, 10);
             },
             0,
             {"plan"}},
            {"halved on a knock-down it waits to 4 frames",
             [](DecisionPath& t) {
                 t.ball().kick_type() = 26;
                 t.put_u32(kick_taker, t.f().addr());
                 t.f().random_bits() = 15;
                 t.put_u32(kick_frames, 4);
             },
             0,
             {"plan"}},
            {"and goes at 5",
             [](DecisionPath& t) {
                 t.ball().kick_type() = 26;
                 t.put_u32(kick_taker, t.f().addr());
                 t.f().random_bits() = 15;
                 t.put_u32(kick_frames, 5);
                 t.outside_area = 1;
             },
             0x21,
             {"plan", "side rect", "choose 0"}},
            {"inside both areas it waits for an arriving opponent",
             [](DecisionPath& t) { t.ball().kick_type() = 28; },
             0,
             {"plan", "side rect", "other rect", "arriving"}},
            {"an arriving opponent lets it choose",
             [](DecisionPath& t) {
                 t.ball().kick_type() = 29;
                 t.arriving = 1;
             },
             0x21,
             {"plan", "side rect", "other rect", "arriving", "choose 0"}},
            {"a request raised already goes to the receiver's steps",
             [](DecisionPath& t) {
                 t.put_u32(kick_taker, t.f().addr());
                 t.control(5).collected_requests() = 1;
             },
             0,
             {"plan"}},
            // Step 10.
            {"the ball held by someone",
             [](DecisionPath& t) { t.ball().possessor() = t.fig(1, 2).addr(); },
             0,
             {"plan"}},
            {"the receiver that touched last",
             [](DecisionPath& t) { t.ball().last_touch() = t.f().addr(); },
             0,
             {"plan"}},
            {"a tackler threatens the receiver of an opponent's ball in the own half",
             [](DecisionPath& t) {
                 t.opponent_touched();
                 t.ball().flags_a() = 1;
                 // Just inside the own half. The tackler's answer ends the decision with 0x0009
                 // before any step on the ball's path is looked up.
                 t.match.side(0).ball_forward_z() = -1;
                 t.tackler = 1;
             },
             0x0009,
             {"side rect", "plan", "tackler"}},
            {"no step at either height",
             [](DecisionPath& t) { t.ball().flags_a() = 1; },
             0,
             {"plan", "step at 15", "step at 17"}},
            {"the second height deep in the attack",
             [](DecisionPath& t) {
                 t.ball().flags_a() = 1;
                 t.match.side(0).ball_forward_z() = 345;
                 // The random bits raise the first height from 15 to 26 (15 + 11), and this deep
                 // in the attack the second is 5 instead of 17.
                 t.f().random_bits() = 11; // 26 over the level's 10
             },
             0,
             {"plan", "step at 26", "step at 5"}},
            {"step 5 is too early",
             [](DecisionPath& t) {
                 t.ball().flags_a() = 1;
                 // Steps 6 to 20 are accepted. The first height did return a step, so the second
                 // is not asked although the step is unusable; it is tried only after -1.
                 t.steps = {5};
             },
             0,
             {"plan", "step at 15"}},
            {"step 21 is too late even next to the ball",
             [](DecisionPath& t) {
                 t.ball().flags_a() = 1;
                 t.f().ball_distance() = 0.0f;
                 // The first answer of -1 leads to the second height, whose step 21 is one past
                 // the last accepted.
                 t.steps = {-1, 21};
             },
             0,
             {"plan", "step at 15", "step at 17"}},
            {"a step point out of reach with the target far too",
             [](DecisionPath& t) {
                 t.ball().flags_a() = 1;
                 t.steps = {6};
                 // The figure stands at x 10, z 100, so this point is exactly 40 away, and 40 is
                 // already out of reach. The target distance must be 40 as well, since either one
                 // below 40 is enough.
                 t.path_point(6, 10.0f, 1.0f, 140.0f);
                 t.f().target_distance() = 40.0f;
             },
             0,
             {"plan", "step at 15"}},
            {"outside the area the reception is at once",
             [](DecisionPath& t) {
                 t.ball().flags_a() = 1;
                 t.steps = {20};
                 // 39.9 from the figure, just within reach, at the latest step accepted.
                 t.path_point(20, 10.0f, 1.0f, 139.9f);
                 t.outside_area = 1;
             },
             0x21,
             {"plan", "step at 15", "side rect", "choose 1"}},
            {"near the target point the special receiver takes it at once",
             [](DecisionPath& t) {
                 t.ball().flags_a() = 1;
                 t.steps = {6};
                 // No path point is set up for this row: being within 40 of the target is enough
                 // to go on.
                 t.f().target_distance() = 39.0f;
                 t.put_u32(special_receiver, 1);
             },
             0x21,
             {"plan", "step at 15", "side rect", "choose 1"}},
            {"inside the area too far from the ball",
             [](DecisionPath& t) {
                 t.ball().flags_a() = 1;
                 t.steps = {6};
                 t.path_point(6, 10.0f, 1.0f, 100.0f);
                 // Just over the limit; the next row has 50.0 and gets as far as asking for an
                 // arriving opponent.
                 t.f().ball_distance() = 50.5f;
             },
             0,
             {"plan", "step at 15", "side rect"}},
            {"facing away from the ball it waits",
             [](DecisionPath& t) {
                 t.ball().flags_a() = 1;
                 t.steps = {6};
                 t.path_point(6, 10.0f, 1.0f, 100.0f);
                 t.f().ball_distance() = 50.0f;
                 t.f().facing() = 3.0f;
             },
             0,
             {"plan", "step at 15", "side rect", "arriving"}},
            {"an arriving opponent after 15 frames overrides the facing",
             [](DecisionPath& t) {
                 t.ball().flags_a() = 1;
                 t.steps = {6};
                 t.path_point(6, 10.0f, 1.0f, 100.0f);
                 t.f().ball_distance() = 50.0f;
                 t.f().facing() = 3.0f;
                 // Together with 15 steps since the kick this lets the figure choose although it
                 // still faces away; the row before has the same facing and no arriving opponent,
                 // and waits.
                 t.arriving = 1;
                 t.ball().steps_since_kick() = 15;
             },
             0x21,
             {"plan", "step at 15", "side rect", "arriving", "choose 1"}},
            {"an opponent's clearance is met from its eighth frame",
             [](DecisionPath& t) {
                 // The opponent's touch makes "side rect" appear twice in the path: once before
                 // the plan, to see whether the ball may be met, and once when the reception
                 // itself is weighed.
                 t.opponent_touched();
                 t.ball().flags_a() = 1;
                 t.steps = {6};
                 t.path_point(6, 10.0f, 1.0f, 100.0f);
                 t.f().ball_distance() = 20.0f;
                 t.ball().kick_type() = 16;
                 t.ball().steps_since_kick() = 7;
             },
             0,
             {"side rect", "plan", "step at 15", "side rect", "arriving"}},
            {"a loose ball deep and central is pressed",
             [](DecisionPath& t) {
                 t.f().ball_distance() = 29.0f;
                 t.match.side(0).ball_forward_z() = -490;
                 t.ball().steps_since_kick() = 31;
             },
             8,
             {"plan", "press"}},
            {"an own clearance is pressed before 40 frames",
             [](DecisionPath& t) {
                 t.f().ball_distance() = 29.0f;
                 t.ball().kick_type() = 16;
                 // The last step at which a teammate's clearance is still pressed; the next row
                 // has 40 and the figure does nothing.
                 t.ball().steps_since_kick() = 39;
             },
             8,
             {"plan", "press"}},
            {"and left at 40",
             [](DecisionPath& t) {
                 t.f().ball_distance() = 29.0f;
                 t.ball().kick_type() = 16;
                 t.ball().steps_since_kick() = 40;
             },
             0,
             {"plan"}},
            {"an opponent's clearance before its ninth frame",
             [](DecisionPath& t) {
                 t.opponent_touched();
                 t.f().ball_distance() = 29.0f;
                 t.ball().kick_type() = 16;
                 // One step short: ShotSetUps runs the same kick type at 9 and gets a shot.
                 t.ball().steps_since_kick() = 8;
             },
             0,
             {"side rect", "plan"}},
            {"an opponent's ball before 31 frames unless waiting",
             [](DecisionPath& t) {
                 t.opponent_touched();
                 t.f().ball_distance() = 29.0f;
                 // At 30 an opponent's ball is left alone, while a figure with behaviour 57 shoots
                 // at the same count in ShotSetUps.
                 t.ball().steps_since_kick() = 30;
             },
             0,
             {"side rect", "plan"}},
            {"outside the team area no shot",
             [](DecisionPath& t) { t.f().ball_distance() = 29.0f; },
             0,
             {"plan", "team area"}},
        };
    }
};

TEST_P(DecisionPath, AnswersAndNeighboursInOrder) {
    const DecisionRow& row = GetParam();
    // The fixture's constructor has already laid out the default midfield state, so a row changes
    // only what its path needs.
    row.setup(*this);
    EXPECT_EQ(decide(), row.answer);
    EXPECT_EQ(calls.take(), row.path);
}
INSTANTIATE_TEST_SUITE_P(Steps, DecisionPath, testing::ValuesIn(DecisionPath::rows()));

// One fixture runs four decisions in a row, so whatever a part does not set again carries over
// into the next.
TEST_F(OpenPlayDecision, ShotSetUps) {
    // The one-two near the goal, by the side of the figure's x.
    f().ball_distance() = 29.0f;
    plan(0).plan_flags() = 0x10000800;
    match.side(1).reference_ball_distance() = 119.0f;
    // The scripted draw becomes the number of plan steps, checked below as 7.
    match.script_draws({7});
    EXPECT_EQ(decide(), 8u);
    // 0x10000000 is dropped, 0x800 stays and 0x80 is added for a figure at x 10. At x 0 the added
    // bit is 0x40 instead, hence 0x840 further down.
    EXPECT_EQ(flags(), 0x880u);
    EXPECT_EQ(plan(0).plan_steps(), 7);
    EXPECT_EQ(f().control_flags() & 0x4, 0x4);
    EXPECT_EQ(calls.take(), (Log{"plan"}));
    match.place(0, 9, 0.0f, 100.0f);
    plan(0).plan_flags() = 0x800;
    match.script_draws({1});
    decide();
    EXPECT_EQ(flags(), 0x840u);
    // An opponent's clearance from its ninth frame, 12 steps; a waiting figure's shot, 13.
    plan(0).plan_flags() = 0x10000000;
    opponent_touched();
    ball().kick_type() = 16;
    ball().steps_since_kick() = 9;
    match.script_draws({11});
    EXPECT_EQ(decide(), 8u);
    EXPECT_EQ(calls.take(), (Log{"side rect", "plan", "goal side"}));
    EXPECT_EQ(flags(), 0u);
    ball().kick_type() = 0;
    ball().steps_since_kick() = 30;
    // Behaviour 57 is what admits the shot at 30 steps. The team area must also answer 0, since
    // this path does ask about it.
    f().behaviour() = 57;
    outside_team_area = 0;
    match.script_draws({12});
    EXPECT_EQ(decide(), 8u);
    EXPECT_EQ(calls.take(), (Log{"side rect", "plan", "team area", "goal side"}));
    // No draw may be left over, which shows that each shot took its random number exactly once.
    EXPECT_EQ(match.draws_left(), 0u);
}

TEST_F(OpenPlayDecision, AnOpponentsTouchDropsTheOwnPlans) {
    // Starts with nearly all flags raised so that each one dropped shows up. 0x1000 must stay
    // clear, because a request being carried out would end the decision.
    plan(0).plan_flags() = 0xFFFFFFFF & ~0x1000u & ~0x2u;
    f().control_flags() = 0x2; // stop after the flags
    opponent_touched();
    decide();
    // The mask clears 0x10, 0x800, 0x80000, 0x800000, 0x1000000 and 0x2000000 and keeps the rest,
    // leaving 0xFC77E7ED.
    EXPECT_EQ(flags(), (0xFFFFFFFFu & ~0x1002u) & 0xFC77F7EFu);
}

// Sets up a figure with the ball and one opponent ahead. The turn is given as a stick direction on
// the control, not as a request, so the decision itself answers 0.
class DribbleTurn : public OpenPlayDecision {
protected:
    DribbleTurn() {
        on_float(fn::get_random_float, "random float", drawn);
        // One opponent 30 ahead of the figure, straight up the pitch; the others far off.
        for (uint32_t slot = 0; slot < 11; slot++) {
            match.place(1, slot, -300.0f + 50.0f * static_cast<float>(slot), -400.0f);
        }
        match.place(1, 4, 10.0f, 130.0f);
        ball_at(10.0f, 100.0f);
        // Must follow the placing of the players and the ball, since it sorts the opponents by
        // their distance to the ball.
        order_by_ball_distance();
        f().ball_distance() = 20.0f;
        f().random_bits() = 0x100;
        f().facing() = 1.0f;
        control(5).flags() = 1;
        plan(0).plan_flags() = 0x1000000;
        put_f64(0x801FB128, 0.5);
        // The addend for a turn from the figure's own facing; the 0.125 below is the one for a
        // turn from the opponent's bearing.
        put_f64(0x801FB130, 0.25);
        put_f64(0x801FB138, 0.125);
    }
    float drawn = 0.5f;
};

TEST_F(DribbleTurn, StickDirectionByFacingAndDistance) {
    struct Row {
        const char* name;
        float facing;
        float opponent_z;
        uint16_t bits;
        float stick;
        bool random;
    };
    const Row rows[] = {
        {"facing the near opponent: turn from the facing", 0.25f, 130.0f, 0x100, wrap_rule(0.25f + 0.25f + 0.5f), true},
        {"a far opponent with bit 0x200: turn from its bearing", 2.0f, 151.0f, 0x300, wrap_rule(0.0f + 0.125f + 0.5f), true},
        {"a near opponent with bit 0x200: any direction", 2.0f, 140.0f, 0x300, wrap_rule(0.5f), true},
        {"otherwise keep the facing", 2.0f, 140.0f, 0x100, wrap_rule(2.0f), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        f().facing() = row.facing;
        f().random_bits() = row.bits;
        // The list is not sorted again: even at z 151 this opponent is 51 from the ball and the
        // others about 500 or more, so it stays first.
        match.place(1, 4, 10.0f, row.opponent_z);
        // The decision clears this bit and the plan flag below, so both have to be raised again
        // for each row.
        control(5).flags() = 1;
        plan(0).plan_flags() = 0x1000000;
        EXPECT_EQ(decide(), 0u);
        EXPECT_FLOAT_EQ(control(5).input_direction(), row.stick);
        EXPECT_EQ(control(5).flags() & 1, 0u);
        EXPECT_EQ(flags(), 0u); // no second opponent within 50 of the ball
        // The log holds at most the random draw: the turn ends the decision before the plan is
        // asked.
        EXPECT_EQ(calls.take(), row.random ? Log{"random float"} : Log{});
    }
}

TEST_F(DribbleTurn, TwoOpponentsNearTheBallKeepThePressureOn) {
    ball_at(10.0f, 130.0f);
    // About 5.4 from the ball (2 across, 5 along), while slot 4 stands right on it, so two
    // opponents are within 50.
    match.place(1, 5, 12.0f, 125.0f);
    order_by_ball_distance();
    f().ball_distance() = 20.0f;
    f().facing() = 2.0f;
    decide();
    // 0x1000000 has been used up and 0x2000000 raised, the flag that lets later decisions skip the
    // threshold of step 4.
    EXPECT_EQ(flags(), 0x2000000u);
}

TEST_F(OpenPlayDecision, TheKickersRunOnPastTheOpponentAhead) {
    match.place(1, 4, 10.0f, 110.0f);
    // Writes the first entry of the list directly, making slot 4 the opponent nearest to the ball.
    put_u16(match.side(1).distance_list(), 4);
    put_u32(current_kicker, f().addr());
    f().ball_distance() = 20.0f;
    match.side(0).ball_forward_z() = 151;
    f().random_bits() = 0x12;
    put_u16(f().player() + 0x0C, 1);
    EXPECT_EQ(decide(), 1u);
    EXPECT_EQ(f().flags_f2() & 0x80, 0x80);
    EXPECT_EQ(f().control_flags() & 0xC, 0xC);
    EXPECT_EQ(plan(0).plan_flags_2(), 0x4u);
    // Beside it rather than ahead, or restrained by its bits, it goes on to the plan.
    match.place(1, 4, 20.0f, 100.0f);
    // The 0x4 raised by the first decision does not hold this one back, because the last toucher
    // is still slot 7 and not the figure.
    EXPECT_EQ(decide(), 0u);
    EXPECT_EQ(calls.take(), (Log{"plan", "team area"}));
    match.place(1, 4, 10.0f, 110.0f);
    put_u16(f().player() + 0x0C, 0);
    EXPECT_EQ(decide(), 0u);
    EXPECT_EQ(calls.take(), (Log{"plan", "team area"}));
}

TEST_F(OpenPlayDecision, KeeperKicksAndOpponentsNearTheBall) {
    const us::match_ball b = ball();
    b.kick_type() = 22;
    b.last_touch() = fig(1, 0).addr();
    b.steps_since_kick() = 34;
    put_u8(fig(1, 0).player() + 0x33, 0);
    EXPECT_EQ(run(fn::is_keeper_clearance_incoming, f().addr()), 0u); // the keeper byte's bit 0 clear
    put_u8(fig(1, 0).player() + 0x33, 1);
    EXPECT_EQ(run(fn::is_keeper_clearance_incoming, f().addr()), 1u);
    b.steps_since_kick() = 35;
    EXPECT_EQ(run(fn::is_keeper_clearance_incoming, f().addr()), 0u);
    // The steps still stand at 35 here, so this helper, unlike the one above, does not depend on
    // the time since the kick.
    EXPECT_EQ(run(fn::is_own_keeper_kick, MatchState::team(1)), 1u);
    EXPECT_EQ(run(fn::is_own_keeper_kick, MatchState::team(0)), 0u);
    b.kick_type() = 24;
    EXPECT_EQ(run(fn::is_own_keeper_kick, MatchState::team(1)), 0u);

    // Opponents by the list: the inactive and the excluded are skipped, the first beyond the
    // distance ends the count.
    ball_at(0.0f, 0.0f);
    for (uint32_t slot = 0; slot < 11; slot++) {
        match.place(1, slot, 0.0f, 10.0f * static_cast<float>(slot));
    }
    order_by_ball_distance();
    // Done after the sorting, so slots 1 and 2 are still in the list and the count has to pass
    // over them itself.
    match.active(1, 1, false);
    fig(1, 2).flags_c4() = 1;
    EXPECT_EQ(run<int32_t>(fn::count_opponents_near_ball, f().addr(), 40), 3); // slots 0, 3, 4
    // Slot 4 is exactly 40 from the ball: a limit of 40 includes it, 39 leaves slots 0 and 3.
    EXPECT_EQ(run<int32_t>(fn::count_opponents_near_ball, f().addr(), 39), 2);
}

// Built on the plain fixture because OpenPlayDecision replaces is_threatened_by_tackler with a
// stub, and here the real function must run.
class Tacklers : public OpenPlayTest {};

TEST_F(Tacklers, InTheJumpSlots) {
    const us::match_figure f = fig(0, 9);
    match.place(0, 9, 10.0f, 100.0f);
    const uint32_t slots = MatchState::team(1) + 0xD74;
    on(fn::compute_player_rating, "rating", [](recomp_context*) { return 60u; });
    // A slot takes 8 bytes: the figure's address, then z before x as signed 16-bit values.
    const auto slot = [&](uint32_t i, uint32_t figure, int16_t z, int16_t x) {
        put_u32(slots + 8 * i, figure);
        put_u16(slots + 8 * i + 4, static_cast<uint16_t>(z));
        put_u16(slots + 8 * i + 6, static_cast<uint16_t>(x));
    };
    // A free slot first, then a tackler 25 away (not within), then one 24 away but too weak.
    slot(0, 0, 0, 0);
    slot(1, fig(1, 3).addr(), 125, 10);
    slot(2, fig(1, 4).addr(), 124, 10);
    fig(1, 3).action_id() = 12;
    fig(1, 4).action_id() = 12;
    const uint32_t tackler_rating = fig(1, 4).player() + 0x26;
    put_u8(tackler_rating, 55);
    EXPECT_EQ(run(fn::is_threatened_by_tackler, f.addr()), 0u);
    EXPECT_EQ(f.control_flags() & 0x4, 0u);
    // Against the stubbed rating of 60, 55 is too weak and 56 is enough. Only then is 0x4 raised
    // on the threatened figure.
    put_u8(tackler_rating, 56);
    EXPECT_EQ(run(fn::is_threatened_by_tackler, f.addr()), 1u);
    EXPECT_EQ(f.control_flags() & 0x4, 0x4);
    // A slot naming a figure of the other team is bad game data.
    slot(0, fig(0, 3).addr(), 0, 0);
    EXPECT_FATAL(run(fn::is_threatened_by_tackler, f.addr()), 1, "is_threatened_by_tackler");
}

TEST_F(OpenPlayDecision, BadTablesEndTheProgram) {
    // The level tables have entries 0 to 5, so 6 is the first index past their end.
    match.side(0).level() = 6;
    EXPECT_FATAL(decide(), 1, "decide_open_play_request");
    match.side(0).level() = 2;
    // The fifth entry of the list, where a slot from 0 to 10 belongs. The distance of 10000 below
    // keeps the count from stopping at a far opponent before it gets here.
    put_u16(match.side(1).distance_list() + 8, 0xFFFF);
    EXPECT_FATAL(run(fn::count_opponents_near_ball, f().addr(), 10000), 1, "count_opponents_near_ball");
}

} // namespace
