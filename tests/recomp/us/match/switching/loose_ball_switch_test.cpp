// The loose-ball switch and the give-back on scripted ball states, and the test of the teammate
// nearest to where the ball will be.
#include "switching_test.hpp"

namespace switching_test {
namespace {

constexpr double bearing_window = 0.5;

// The constructor builds a state in which the switch acts: record 0 drives slot 5 at 60.0 from the
// ball, bit 0x8 asks for a switch, and the other side touched the ball 10 steps ago. Tests then
// change single conditions of it.
class LooseBallSwitch : public SwitchingTest {
protected:
    LooseBallSwitch() {
        put_f64(ram::kicker_bearing_window.addr, bearing_window);
        bind(0, 5, 0);
        rec(0).pressed() = 0x8;
        ball().steps_since_kick() = 10;
        touched_last(1, 9);
        fig(0, 5).ball_distance() = 60.0f;
    }
    // Slot 5 is passed whatever the record drives, so a test has to bind slot 5 again after a
    // successful switch. A result of 1 means the request was dealt with, not that control moved.
    uint32_t loose() { return run(fn::switch_for_loose_ball, MatchState::control(0), addr(0, 5)); }
};

TEST_F(LooseBallSwitch, RefusalsOnTheBallState) {
    // The set-ups capture nothing, so they convert to plain function pointers and get the fixture
    // as their argument.
    struct Case {
        const char* what;
        void (*set_up)(LooseBallSwitch&);
    } refusals[] = {
        {"not open play", [](LooseBallSwitch& t) { t.match.phase(2); }},
        {"possessed", [](LooseBallSwitch& t) { t.ball().possessor() = addr(1, 2); }},
        {"start byte 1", [](LooseBallSwitch& t) { ram::restart_phase(t.rdram) = 1; }},
        {"the figure kicked", [](LooseBallSwitch& t) { t.ball().kicker() = addr(0, 5); }},
        {"the figure is named", [](LooseBallSwitch& t) { ram::recorded_kicker(t.rdram) = addr(0, 5); }},
        {"the record's request", [](LooseBallSwitch& t) { t.ball().active_control() = MatchState::control(0); }},
        {"no request bits", [](LooseBallSwitch& t) { t.rec(0).pressed() = 0x10; }},
        {"a young landing marker", [](LooseBallSwitch& t) { t.ball().flags_a() = 1; t.ball().steps_since_kick() = 7; }},
        {"bits 0x5 on the other team's young ball", [](LooseBallSwitch& t) { t.rec(0).pressed() = 0x1; t.ball().steps_since_kick() = 5; }},
        {"bits 0x5 in a near challenge", [](LooseBallSwitch& t) {
             t.rec(0).pressed() = 0x4;
             t.fig(0, 5).action_id() = 13;
             t.fig(0, 5).ball_distance() = 29.0f;
         }},
        {"near the ball", [](LooseBallSwitch& t) { t.fig(0, 5).ball_distance() = 49.9f; }},
        {"the candidate far", [](LooseBallSwitch& t) { t.fig(0, 1).ball_distance() = 80.1f; }},
        {"the candidate is the request figure", [](LooseBallSwitch& t) { t.ball().request_figure() = addr(0, 1); }},
    };
    // A set-up turns the acting state into a refused one. For example, the candidate at 80.1 is
    // too far, while at the usual 10.0 it is taken.
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.what);
        c.set_up(*this);
        EXPECT_EQ(loose(), 0u);
        EXPECT_EQ(figure_of(0), addr(0, 5));
        // Back to the fixture's state.
        match.phase(0);
        // Every field that a set-up touches must be put back, or a later case could be refused for
        // the wrong reason; a new case may need its own line here.
        ball().possessor() = 0;
        ram::restart_phase(rdram) = 0;
        ball().kicker() = 0;
        ram::recorded_kicker(rdram) = 0;
        ball().active_control() = 0;
        rec(0).pressed() = 0x8;
        ball().flags_a() = 0;
        ball().steps_since_kick() = 10;
        fig(0, 5).action_id() = MatchState::standing;
        fig(0, 5).ball_distance() = 60.0f;
        fig(0, 1).ball_distance() = 10.0f;
        ball().request_figure() = 0;
    }
    // Flag 0x40 alone, and bit 0x8000 from the repeat state, count as requests.
    rec(0).pressed() = 0;
    // No button is pressed here, so the flag alone carries the request.
    rec(0).flags() = 0x40;
    EXPECT_EQ(loose(), 1u);
    EXPECT_EQ(figure_of(0), addr(0, 1));
    // The call above moved record 0 to slot 1, so it has to be put back on slot 5.
    bind(0, 5, 0);
    rec(0).flags() = 0;
    // Repeat state 2 supplies bit 0x8000 while the pressed word is still 0.
    rec(0).repeat_state() = 2;
    // With this byte set, the same request is refused after the other side's touch and granted
    // after a touch by side 0.
    team(0).keeper_control() = 1;
    EXPECT_EQ(loose(), 0u) << "with humans in goal only while the own team touched last";
    // Slot 9 is the toucher rather than slot 5, so the rules for a figure's own kick stay out of
    // it.
    touched_last(0, 9);
    EXPECT_EQ(loose(), 1u);
}

TEST_F(LooseBallSwitch, WithoutADesignatedFigure) {
    EXPECT_EQ(loose(), 1u);
    EXPECT_EQ(figure_of(0), addr(0, 1));
    // The ball's receiver, the team's figure word or a landing marker take it past the lock.
    for (int k = 0; k < 3; k++) {
        bind(0, 5, 0);
        // 0x10 held from before is the lock, and 10.0 is nearer than the 49.9 refused above, so
        // both would normally keep slot 5.
        rec(0).held_before() = 0x10;
        fig(0, 5).ball_distance() = 10.0f;
        // Each round sets just one of the three words and clears the others, so each is shown to
        // be enough by itself.
        ball().named_figure(0) = k == 0 ? addr(0, 1) : 0;
        team(0).designated_receiver() = k == 1 ? addr(0, 1) : 0;
        ball().flags_a() = k == 2 ? 1 : 0;
        EXPECT_EQ(loose(), 1u) << k;
        EXPECT_EQ(figure_of(0), addr(0, 1)) << k;
    }
}

TEST_F(LooseBallSwitch, WithADesignatedFigure) {
    // Slot 7 now becomes the target in place of slot 1, the candidate used without a designated
    // figure.
    team(0).designated_figure() = addr(0, 7);
    fig(0, 7).ball_distance() = 40.0f;
    // A figure that did not kick is refused at 25.0 and let go at 30.0. After his own kick 25.0 is
    // enough with kick type 5, but not with type 14.
    struct Case {
        float f_distance;
        uint16_t kick_type;
        bool f_kicked;
        bool acts;
    } cases[] = {
        {19.9f, 0, false, false}, {25.0f, 0, false, false}, {30.0f, 0, false, true},
        {25.0f, 5, true, true},   {25.0f, 14, true, false}, {19.9f, 31, true, false},
    };
    for (const Case& c : cases) {
        bind(0, 5, 0);
        fig(0, 5).ball_distance() = c.f_distance;
        ball().kick_type() = c.kick_type;
        if (c.f_kicked) {
            touched_last(0, 5);
        } else {
            touched_last(1, 9);
        }
        EXPECT_EQ(loose(), c.acts ? 1u : 0u) << c.f_distance << " " << c.kick_type;
        EXPECT_EQ(figure_of(0), c.acts ? addr(0, 7) : addr(0, 5));
    }
    // The lock: kept against the other team's young ball, ignored after the own touch or 46 steps.
    for (const auto& [own, steps, taken] : {std::tuple{false, 45, false}, std::tuple{false, 46, true}, std::tuple{true, 10, true}}) {
        bind(0, 5, 0);
        rec(0).held_before() = 0x10;
        fig(0, 5).ball_distance() = 60.0f;
        touched_last(own ? 0 : 1, 9);
        ball().steps_since_kick() = static_cast<uint16_t>(steps);
        // The call returns 1 even when the lock keeps the figure, so the result alone does not
        // tell whether control moved.
        EXPECT_EQ(loose(), 1u);
        EXPECT_EQ(figure_of(0), taken ? addr(0, 7) : addr(0, 5)) << own << " " << steps;
    }
    // Flag 0x2000 of the figure waits for a designated figure within 30.0.
    bind(0, 5, 0);
    // Slot 7 is at 40.0, beyond that 30.0, so the call refuses although slot 5 is 60.0 from the
    // ball.
    fig(0, 5).flags_f2() = 0x2000;
    EXPECT_EQ(loose(), 0u);
}

TEST_F(LooseBallSwitch, NearestToTheBallPathIsAlreadyControlled) {
    // The other team's kicker beyond 15.0, seen near the ball's bearing.
    ball().pos_x() = 0.0f;
    ball().pos_z() = 100.0f;
    // Seen from slot 5 at the origin, kicker and ball lie in the same direction, and the kicker is
    // 50.0 away, so both of his conditions hold.
    match.place(1, 9, 0.0f, 50.0f);
    ram::pass_receiver(rdram) = addr(1, 9);
    for (uint32_t k = 1; k < us::pitch_slots; k++) {
        // This loop also moves slots 3 and 5, so their own places must be written after it.
        match.place(0, k, 300.0f, 0.0f);
    }
    match.place(0, 5, 0.0f, 0.0f);
    match.place(0, 3, 0.0f, 190.0f);
    for (uint32_t n = 0; n < us::ball_path_steps; n++) {
        // All steps of the path hold the same point, so the result does not depend on which step
        // is looked up. Slot 3 at z 190 is 10 from it, slot 5 is 200 away.
        match.write_floats(ram::ball_path_table.address_of(n), {0.0f, 1.0f, 200.0f});
    }
    EXPECT_EQ(run(fn::check_nearest_to_ball_path, addr(0, 5)), 0u) << "the nearest is not controlled";
    // Once record 1 drives slot 3, the routine returns that figure's address instead of 0.
    bind(0, 3, 1);
    EXPECT_EQ(run(fn::check_nearest_to_ball_path, addr(0, 5)), addr(0, 3));
    match.place(1, 9, 0.0f, 10.0f);
    EXPECT_EQ(run(fn::check_nearest_to_ball_path, addr(0, 5)), 0u) << "the kicker nearer than 15.0";
    // From the origin this is a quarter turn away from the ball, about 1.57 against a window of
    // 0.5.
    match.place(1, 9, 100.0f, 0.0f);
    EXPECT_EQ(run(fn::check_nearest_to_ball_path, addr(0, 5)), 0u) << "the kicker outside the bearing window";
    // The kicker goes back to his valid place, so only the change of team can cause the next
    // refusal.
    match.place(1, 9, 0.0f, 50.0f);
    ram::pass_receiver(rdram) = addr(0, 9);
    EXPECT_EQ(run(fn::check_nearest_to_ball_path, addr(0, 5)), 0u) << "a kicker of the own team";

    // The loose-ball switch acts on it: the figure is another record's, so nothing changes.
    ram::pass_receiver(rdram) = addr(1, 9);
    // Slot 7 would normally be taken, but slot 3 is nearest to the path and already driven by
    // record 1, so record 0 stays on slot 5 and the call still returns 1.
    team(0).designated_figure() = addr(0, 7);
    fig(0, 5).ball_distance() = 60.0f;
    EXPECT_EQ(loose(), 1u);
    EXPECT_EQ(figure_of(0), addr(0, 5));
}

TEST_F(LooseBallSwitch, GiveBack) {
    bind(0, 7, 0);
    // The first row meets all conditions for giving control back; each other row changes one of
    // them: the request bits, flag 0x40 or the side of the last touch.
    struct Case {
        uint16_t request;
        uint32_t flags;
        bool own_touch;
        bool given_back;
    } cases[] = {
        {0xC000, 0, false, true}, {0x8, 0, false, false}, {0xC000, 0x40, false, false}, {0xC000, 0, true, false},
    };
    for (const Case& c : cases) {
        // A round that gives control back leaves the record on slot 5, so each round starts from
        // slot 7 again.
        bind(0, 7, 0);
        rec(0).pressed() = c.request;
        rec(0).flags() = c.flags;
        rec(0).held_before() = 0x10;
        touched_last(c.own_touch ? 0 : 1, 9);
        // The figure passed in is the one to return to. The result is 0 when control went back to
        // it and 1 when the switch stands.
        EXPECT_EQ(run(fn::restore_control_after_switch, MatchState::control(0), addr(0, 5)), c.given_back ? 0u : 1u);
        EXPECT_EQ(figure_of(0), c.given_back ? addr(0, 5) : addr(0, 7));
    }
}

} // namespace
} // namespace switching_test
