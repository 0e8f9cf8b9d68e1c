// The per-step driver, the full policy by switching mode, phase and presses, the goalkeeper
// request, the phase choosers, the ball receiver and the reduced policy.
#include "switching_test.hpp"

namespace switching_test {
namespace {

// The full policy with its searches and choosers replaced by recorders.
class FullPolicy : public SwitchingTest {
protected:
    // The callees of the step are recorders, so a test sees which ones ran, in what order and with
    // which arguments. With the default results below, the loose-ball search reports no switch and
    // the goalkeeper request is refused, so a step goes on to the rules for mode, phase and press.
    FullPolicy() {
        // r2 carries the return value. The figure moves only when both fields are set, so a test
        // can tell a reported switch that kept the figure from one that changed it.
        log.add_with_args(fn::switch_for_loose_ball, "loose_ball", 0, 0, [this](recomp_context* c) {
            c->r2 = loose_result;
            if (loose_result != 0 && loose_moves_to != 0) {
                rec(0).figure() = loose_moves_to;
            }
        });
        // A result of 0 stands for the old figure being restored, so the recorder also has to put
        // figure 5 back into the record.
        log.add_with_args(fn::restore_control_after_switch, "give_back", 0, 0, [this](recomp_context* c) {
            c->r2 = give_back_result;
            if (give_back_result == 0) {
                rec(0).figure() = addr(0, 5);
            }
        });
        log.add_with_args(fn::try_select_goalkeeper, "keeper", 0, 0, [this](recomp_context* c) { c->r2 = keeper_result; });
        log.add(fn::step_flagged_control_record, "reduced");
        log.add_all({
            {fn::find_next_ranked_active_player, "nearest_free", 0},
            {fn::assign_next_teammate_in_order, "in_order", 2},
            {fn::assign_next_teammate_in_area, "in_area", 0},
            {fn::assign_next_teammate_near_ball, "near_ball", 0},
            {fn::auto_switch_control, "auto", 0},
            {fn::assign_control_ignoring_lock, "ignoring_lock", 0},
        });
        // The number after the name is how many arguments the log prints, the last value what the
        // search returns: a different non-null figure for each of these three.
        log.add_with_args(fn::find_teammate_by_rule, "rule", 2, addr(0, 8));
        log.add_with_args(fn::find_switch_candidate_any_screen, "any_screen", 2, addr(0, 9));
        log.add_with_args(fn::find_teammate_towards_direction, "towards", 1, addr(0, 10));
        // Returning 0 says the receiver was not taken, so an open-play press goes on to the search
        // that follows.
        log.add_with_args(fn::assign_to_ball_receiver, "receiver", 0, 0);
        log.add_with_args(fn::assign_control_to_player, "assign", 0, 0, [this](recomp_context* c) {
            assigned.push_back(static_cast<uint32_t>(c->r5));
        });
        bind(0, 5, 0);
    }
    // Taking the log also empties it, so the result holds the calls of this one step.
    std::vector<std::string> step() {
        run(fn::step_control_record, MatchState::control(0));
        return log.take();
    }
    support::CallLog log;
    std::vector<uint32_t> assigned;
    uint32_t loose_result = 0;
    uint32_t loose_moves_to = 0;
    uint32_t give_back_result = 1;
    uint32_t keeper_result = 0;
};

// The log prints arguments as signed 32-bit numbers, so an address such as 0x80704000 appears as
// -2140127232.
std::string signed_word(uint32_t v) { return std::to_string(static_cast<int32_t>(v)); }

std::vector<std::string> lines(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

TEST_F(FullPolicy, ModePhaseAndPressTable) {
    const std::string f = signed_word(addr(0, 5));
    struct Case {
        uint16_t mode;
        uint8_t phase;
        uint16_t press;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> head = {"loose_ball", "keeper"};
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> out = head;
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    // The rules print in decimal: 141 is 0x8D and 133 is 0x85, both tried in
    // RuleSearchForItsCallersRules. The second argument of in_order is a figure to pass over, 0
    // for none. With no press, only mode 1 goes on, to the automatic switch.
    const Case cases[] = {
        {0, 0, 0x10, with({})},
        {1, 2, 0x10, with({"rule(" + f + ",141)", "assign"})},
        {2, 1, 0x10, with({"near_ball"})},
        {1, 0, 0x10, with({"receiver", "rule(" + f + ",133)", "assign"})},
        {2, 4, 0x10, with({"in_area"})},
        {1, 5, 0x10, with({"in_order(" + signed_word(MatchState::control(0)) + ",0)"})},
        {1, 0, 0, with({"auto"})},
        {2, 0, 0, with({})},
        {3, 0, 0, with({})},
        {3, 0, 0x10, with({"receiver", "towards(" + f + ")", "assign"})},
        {4, 0, 0x10, with({})},
    };
    // The recorders move nothing here, so figure 5 stays under record 0 from case to case and only
    // mode, phase and press vary.
    for (const Case& c : cases) {
        rec(0).in_use() = c.mode;
        rec(0).released() = c.press;
        match.phase(c.phase);
        EXPECT_EQ(step(), c.calls) << c.mode << " " << int(c.phase) << " " << c.press;
    }
    // With a ball in play the open-play press asks the any-screen search, with the rule the
    // last touch gives.
    rec(0).in_use() = 1;
    rec(0).released() = 0x10;
    match.phase(0);
    ball().named_figure(0) = addr(1, 3);
    // A last touch by the record's own side gives rule 1, one by the other side rule 0. In
    // find_switch_candidate, rule 1 leaves the facing list out.
    touched_last(0, 2);
    EXPECT_EQ(step(), with({"receiver", "any_screen(" + f + ",1)", "assign"}));
    touched_last(1, 2);
    EXPECT_EQ(step(), with({"receiver", "any_screen(" + f + ",0)", "assign"}));
    // Mode 3 with flag 0x1 takes the rule search 0x0C.
    rec(0).in_use() = 3;
    // Without this flag the same press goes to the direction search, as in the table. The ball's
    // named figure is still set and does not bring in the any-screen search.
    rec(0).flags() = 0x1;
    EXPECT_EQ(step(), with({"receiver", "rule(" + f + ",12)", "assign"}));
}

TEST_F(FullPolicy, InhibitTakeBackAndGoalkeeperRules) {
    // A press while the inhibit is set only clears it, in modes 1, 2 and 3.
    for (uint16_t mode : {1, 2, 3}) {
        rec(0).in_use() = mode;
        rec(0).released() = 0x10;
        // Set again for each mode, because the step before has cleared it.
        rec(0).flags() = 0x2000000;
        EXPECT_EQ(step(), lines({"loose_ball", "keeper"}));
        EXPECT_EQ(rec(0).flags(), 0u);
    }
    // Take-back: the record's request, the holder is the request figure.
    rec(0).in_use() = 2;
    ball().active_control() = MatchState::control(0);
    ball().holder() = addr(0, 6);
    ball().request_figure() = addr(0, 6);
    // The take-back clears bits 0x2, 0x4 and 0x8 and keeps 0x1, so 0xF becomes 0x1, and the timer
    // goes from 7 to 0.
    fig(0, 6).request_flags() = 0xF;
    fig(0, 6).request_timer() = 7;
    rec(0).released() = 0x2000;
    EXPECT_EQ(step(), lines({"loose_ball", "keeper", "ignoring_lock"}));
    EXPECT_EQ(fig(0, 6).request_flags(), 0x1);
    EXPECT_EQ(fig(0, 6).request_timer(), 0);
    // The switch press with the request still open does not take the ball back: it goes to the
    // in-order chooser, which is told to pass over figure 6, the holder.
    rec(0).released() = 0x10;
    EXPECT_EQ(step(), (std::vector<std::string>{"loose_ball", "keeper",
                                                "in_order(" + signed_word(MatchState::control(0)) + "," +
                                                    signed_word(addr(0, 6)) + ")"}));
    ball().active_control() = 0;
    rec(0).released() = 0;

    // The controlled goalkeeper with setting 0 leaves at once, except in open play after his
    // own team's touch.
    bind(0, 0, 0, 2);
    team(0).keeper_control() = 0;
    EXPECT_EQ(step(), lines({"loose_ball", "keeper", "nearest_free"}));
    // This touch stays set for the checks below, so the change to phase 4 alone brings the
    // hand-over back, and then setting 1 alone stops it.
    touched_last(0, 3);
    EXPECT_EQ(step(), lines({"loose_ball", "keeper"}));
    match.phase(4);
    EXPECT_EQ(step(), lines({"loose_ball", "keeper", "nearest_free"}));
    team(0).keeper_control() = 1;
    EXPECT_EQ(step(), lines({"loose_ball", "keeper"}));

    // A figure that possesses the ball, or no figure, runs nothing.
    ball().possessor() = addr(0, 0);
    EXPECT_EQ(step(), lines({}));
    rec(0).figure() = 0;
    EXPECT_EQ(step(), lines({}));
}

TEST_F(FullPolicy, LooseBallSwitchAndGiveBack) {
    rec(0).in_use() = 2;
    loose_result = 1;
    loose_moves_to = addr(0, 7);
    EXPECT_EQ(step(), lines({"loose_ball", "give_back"})) << "a switch not given back ends the step";
    // The recorder left the record on figure 7. It must start from 5 again, or the next move to 7
    // would change nothing and give_back would not be asked.
    rec(0).figure() = addr(0, 5);
    give_back_result = 0;
    EXPECT_EQ(step(), lines({"loose_ball", "give_back", "keeper"})) << "a figure given back goes on";
    // The search still returns 1 but the figure stays 5, so there is nothing to give back and the
    // goalkeeper request is not reached either.
    loose_moves_to = 0;
    EXPECT_EQ(step(), lines({"loose_ball"})) << "a switch that kept the figure ends the step";
}

TEST_F(FullPolicy, ComputerOptionBytesRunTheReducedPolicy) {
    // This byte alone sends the step straight to the reduced policy, without the loose-ball search
    // or the goalkeeper request.
    put_u8(ram::team_control_any.addr + 0, 1);
    EXPECT_EQ(step(), lines({"reduced"}));
    // The first byte stays set. With both, the goalkeeper request comes first, and a result of 1
    // ends the step before the reduced policy.
    put_u8(ram::team_control_first_only.addr + 0, 1);
    EXPECT_EQ(step(), lines({"keeper", "reduced"}));
    keeper_result = 1;
    EXPECT_EQ(step(), lines({"keeper"}));
}

using Policies = SwitchingTest;

TEST_F(Policies, DriverRunsOnePolicyPerRecord) {
    support::CallLog log;
    log.add(fn::hand_over_to_pending_receivers, "hand_over");
    log.add_with_args(fn::step_control_record, "full", 1);
    log.add_with_args(fn::step_flagged_control_record, "reduced", 1);
    rec(0).in_use() = 1;
    // Bit 0x4 selects the reduced policy. Bit 0x200000 is cleared by the driver and does not
    // affect the choice: record 3 has it too and gets the full policy.
    rec(0).flags() = 0x200004;
    rec(1).in_use() = 1;
    rec(1).flags() = 0x100;
    rec(2).in_use() = 0;
    rec(3).in_use() = 3;
    rec(3).flags() = 0x200000;
    rec(4).in_use() = 1;
    // Record 5 is in use without flags, yet no call is expected for it: the driver's walk ends
    // with record 4.
    rec(5).in_use() = 1;
    ram::control_switch_delay(rdram) = 2;
    run(fn::step_human_control);
    auto c = [](uint32_t i) { return signed_word(MatchState::control(i)); };
    EXPECT_EQ(log.take(), (std::vector<std::string>{"hand_over", "reduced(" + c(0) + ")", "full(" + c(3) + ")",
                                                    "full(" + c(4) + ")"}));
    EXPECT_EQ(rec(0).flags(), 0x4u);
    EXPECT_EQ(rec(3).flags(), 0u);
    EXPECT_EQ(ram::control_switch_delay(rdram), 1);
    // Any scene but the fixture's 4 would do for this check if the driver runs in that one alone;
    // with 5 it makes no calls and leaves the delay at 1.
    put_u8(scene_byte, 5);
    run(fn::step_human_control);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(ram::control_switch_delay(rdram), 1);
}

TEST_F(Policies, GoalkeeperRequestRefusals) {
    struct Case {
        const char* what;
        void (*set_up)(Policies&);
    } refusals[] = {
        {"keeper possesses", [](Policies& t) { t.ball().possessor() = addr(0, 0); }},
        {"setting 0", [](Policies& t) { t.team(0).keeper_control() = 0; }},
        {"no request", [](Policies& t) { t.rec(0).pressed() = 0; }},
        {"refused by +0x68", [](Policies& t) { t.rec(0).held() = 0x10; }},
        {"last kicker", [](Policies& t) { ram::pass_receiver(t.rdram) = addr(0, 0); }},
        {"controlled", [](Policies& t) { t.fig(0, 0).control_flags() = 1; }},
        {"never assigned", [](Policies& t) { t.fig(0, 0).control_flags() = 0x800; }},
        {"inactive", [](Policies& t) { t.fig(0, 0).active() = 0; }},
    };
    // This state lets the request succeed, as the last run shows. Resetting before each refusal
    // means that the one condition its case breaks is what refuses it.
    auto reset = [&] {
        bind(0, 5, 0);
        fig(0, 0).control_flags() = 0;
        fig(0, 0).active() = 1;
        team(0).keeper_control() = 1;
        // Bit 0x4000 is the request and is used up on success, while the unrelated bit 0x1 must
        // survive, so 0x4001 ends as 0x1.
        rec(0).pressed() = 0x4001;
        rec(0).held() = 0;
        ball().possessor() = 0;
        ram::pass_receiver(rdram) = 0;
    };
    for (const auto& c : refusals) {
        reset();
        c.set_up(*this);
        EXPECT_EQ(run(fn::try_select_goalkeeper, MatchState::control(0), addr(0, 0)), 0u) << c.what;
        EXPECT_EQ(figure_of(0), addr(0, 5)) << c.what;
    }
    reset();
    EXPECT_EQ(run(fn::try_select_goalkeeper, MatchState::control(0), addr(0, 0)), 1u);
    EXPECT_EQ(figure_of(0), addr(0, 0));
    EXPECT_EQ(rec(0).pressed(), 0x1);
}

TEST_F(Policies, PhaseChoosersWalkTheTeamByIndex) {
    bind(0, 9, 0);
    // From figure 9 the walk meets 10, barred by 0x800, wraps past goalkeeper 0, skips 1, which is
    // the argument, and stops at 2.
    fig(0, 10).control_flags() = 0x800;
    run(fn::assign_next_teammate_in_order, MatchState::control(0), addr(0, 1));
    EXPECT_EQ(figure_of(0), addr(0, 2)) << "past 10 and the goalkeeper, the excluded passed over";

    // Near the ball: below 100.0.
    bind(0, 9, 0);
    for (uint32_t k = 1; k < us::pitch_slots; k++) {
        fig(0, k).ball_distance() = 100.0f;
    }
    fig(0, 4).ball_distance() = 99.9f;
    // Figure 6 is nearest but inactive, so 4 at 99.9 wins. Once 4 is back at 100.0, which is not
    // below the limit, nobody qualifies.
    fig(0, 6).ball_distance() = 10.0f;
    fig(0, 6).active() = 0;
    run(fn::assign_next_teammate_near_ball, MatchState::control(0));
    EXPECT_EQ(figure_of(0), addr(0, 4));
    fig(0, 4).ball_distance() = 100.0f;
    bind(0, 9, 0);
    run(fn::assign_next_teammate_near_ball, MatchState::control(0));
    EXPECT_EQ(figure_of(0), addr(0, 9)) << "none near: nothing changes";

    // In the penalty area of the restart's end: the -z area while the restart spot is below 1.
    match.write_floats(ram::penalty_area_plus_z, {509.0f, 350.0f, 200.0f, -200.0f});
    match.write_floats(ram::penalty_area_minus_z, {-350.0f, -509.0f, 200.0f, -200.0f});
    // Everyone starts at the origin, outside both areas, so figure 3 at z 400 and figure 7 at z
    // -400 are the sole candidates.
    for (uint32_t k = 1; k < us::pitch_slots; k++) {
        match.place(0, k, 0.0f, 0.0f);
    }
    match.place(0, 3, 0.0f, 400.0f).place(0, 7, 0.0f, -400.0f);
    for (const auto& [spot, expected] : {std::pair{int16_t{0}, 7u}, std::pair{int16_t{1}, 3u}}) {
        // The run before has moved the record to the chosen figure, so it is put back on 9 for the
        // next spot.
        bind(0, 9, 0);
        ball().restart_z() = spot;
        run(fn::assign_next_teammate_in_area, MatchState::control(0));
        EXPECT_EQ(figure_of(0), addr(0, expected)) << spot;
    }
    bind(0, 9, 0);
    // Slot 11 lies one past the pitch slots 1 to 10 and must end in the fatal error that names the
    // routine.
    EXPECT_FATAL((fig(0, 9).slot() = 11, run(fn::assign_next_teammate_in_area, MatchState::control(0))), 1,
                 "assign_next_teammate_in_area");
}

TEST_F(Policies, BallReceiver) {
    bind(0, 5, 0);
    EXPECT_EQ(run(fn::assign_to_ball_receiver, MatchState::control(0), addr(0, 5)), 0u);
    // The other side's figure and the own goalkeeper are refused. The accepted one comes last
    // because it moves the record to figure 4.
    for (const auto& [receiver, taken] : {std::pair{addr(1, 4), false}, std::pair{addr(0, 0), false}, std::pair{addr(0, 4), true}}) {
        ball().named_figure(0) = receiver;
        EXPECT_EQ(run(fn::assign_to_ball_receiver, MatchState::control(0), addr(0, 5)), taken ? 1u : 0u);
    }
    EXPECT_EQ(figure_of(0), addr(0, 4));
    ball().named_figure(0) = addr(0, 6);
    fig(0, 6).control_flags() = 0x800;
    EXPECT_EQ(run(fn::assign_to_ball_receiver, MatchState::control(0), addr(0, 4)), 0u);
}

TEST_F(Policies, ReducedPolicy) {
    auto step = [&] { run(fn::step_flagged_control_record, MatchState::control(0)); };
    // The throw-in: the first set throw-in figure.
    bind(0, 5, 0);
    match.phase(2);
    ram::throw_in_option_b(rdram) = addr(0, 8);
    step();
    EXPECT_EQ(figure_of(0), addr(0, 8));
    // Drill 1 of mode 9 turns the policy off.
    bind(0, 5, 0);
    // Phase 2 and the throw-in figure are still set, so without the drill this step would move the
    // record to figure 8 again.
    match.mode(9);
    put_u8(ram::practice_drill.addr, 1);
    step();
    EXPECT_EQ(figure_of(0), addr(0, 5));
    match.mode(0);
    match.phase(0);

    // The designated figure: taken when more than 10.0 nearer, once the ball is 6 steps old.
    bind(0, 5, 0);
    team(0).designated_figure() = addr(0, 6);
    fig(0, 5).ball_distance() = 30.0f;
    fig(0, 6).ball_distance() = 20.0f;
    ball().steps_since_kick() = 6;
    step();
    EXPECT_EQ(figure_of(0), addr(0, 5)) << "10.0 nearer is not enough";
    fig(0, 6).ball_distance() = 19.9f;
    step();
    EXPECT_EQ(figure_of(0), addr(0, 6));
    EXPECT_EQ(rec(0).steps_since_switch(), 0);
    // A kicker of the own team stops the policy.
    bind(0, 5, 0);
    // Figure 6 is still designated and 10.1 nearer, so only the own team's kicker holds the record
    // on 5.
    ram::pass_receiver(rdram) = addr(0, 2);
    step();
    EXPECT_EQ(figure_of(0), addr(0, 5));
    ram::pass_receiver(rdram) = 0;
    team(0).designated_figure() = 0;

    // The 10-step rule against the other team's possession: the tactics' presser, else the list.
    ball().possessor() = addr(1, 9);
    team(0).presser() = 7;
    fig(0, 7).ball_distance() = 5.0f;
    bind(0, 5, 0);
    // Figure 7 is 25.0 nearer, so distance is no obstacle: nine steps change nothing and the tenth
    // makes the switch.
    for (int i = 0; i < 9; i++) {
        step();
    }
    EXPECT_EQ(figure_of(0), addr(0, 5));
    step();
    EXPECT_EQ(figure_of(0), addr(0, 7));
    // Not nearer by 10: only with the game-state byte 6 after 91 steps.
    bind(0, 5, 0);
    fig(0, 7).ball_distance() = 45.0f;
    // The step counts up before it compares: 89 becomes 90, which is not enough, and the next step
    // reaches 91.
    rec(0).steps_since_switch() = 89;
    ram::start_signal(rdram) = 6;
    step();
    EXPECT_EQ(figure_of(0), addr(0, 5));
    step();
    EXPECT_EQ(figure_of(0), addr(0, 7));
    team(0).presser() = 14;
    bind(0, 5, 0);
    // 20 steps are past the 10-step wait, so the policy gets as far as using the presser, and slot
    // 14 is fatal.
    rec(0).steps_since_switch() = 20;
    EXPECT_FATAL(step(), 1, "step_flagged_control_record");
}

} // namespace
} // namespace switching_test
