// Action records: every operation on a short script (chaining or stopping, and what it
// writes), the arrival tests, and records that never stop or lie outside memory.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behaviour_test.hpp"
#include "synthetic_image/match_tables.hpp"
#include "synthetic_image/celebration_and_end_scene_records.hpp"

namespace behaviour_test {
namespace {

// Fixture for running a figure's action record written as bytes into scratch memory. lay_out()
// writes the steps and points the figure at the first, advance() moves past the current step and
// runs the next, and arrive() applies the current step's arrival test and moves on if it is met.
// Starting actions and referee signals are stubbed, so tests count those calls.
class ActionRecords : public BehaviourTest {
public:
    static constexpr uint32_t script = 0x80703000;

    // Also called by hand before each row of the operation table, since the operations change
    // these very fields.
    void SetUp() override {
        f().flags_c4() = 0x400;
        f().control_flags() = 0x300;
        put_f64(ram::record_turn_step.addr, 0.5);
    }
    us::match_figure f() const { return fig(0, 5); }
    // Writes the steps and points the record at the first.
    void lay_out(std::initializer_list<std::pair<uint8_t, uint8_t>> steps) {
        // A step is two bytes, operation then argument, so step k lies at offset 2k.
        uint32_t a = script;
        for (const auto& [op, arg] : steps) {
            put_u8(a, op);
            put_u8(a + 1, arg);
            a += 2;
        }
        f().action_record() = script;
    }
    // Zero stands both for an ended record and for one resting on its first step. Tests that must
    // tell them apart put a leading step in front or read action_record() directly.
    uint32_t at() const { return f().action_record() == 0 ? 0 : f().action_record() - script; }
    void advance() { run(fn::run_next_behaviour_step, f().addr()); }
    void arrive() { run(fn::run_behaviour_selector, f().addr()); }
    uint16_t facing_state() const { return f().look_mode(); }
    us::restart_state rs() const { return {rdram, us::ram::restart_state_addr, "test"}; }

    // The stubs count calls over the whole test, so the counts before a row are kept here, where
    // the row's check can reach them through the fixture.
    size_t actions_before = 0;
    size_t signals_before = 0;
    support::RoutineStub action{fn::dispatch_action_setup};
    support::RoutineStub signal{fn::play_referee_signal};
};

TEST_F(ActionRecords, EveryOperationChainsOrStopsAndWritesItsFields) {
    using check = std::function<bool(ActionRecords&)>;
    const auto state = [](uint16_t v) { return check([v](ActionRecords& t) { return t.facing_state() == v; }); };
    // With the layout used below, the step under test is at offset 2. A result of 2 means that it
    // stops there, 4 that it chains into the following step, and 6 that it also takes that step's
    // two bytes as data.
    const struct row {
        uint8_t op, arg;
        uint32_t stops_at; // offset of the step the record rests on; 0 = ended
        check written;
    } rows[] = {
        {0, 0, 0, [](ActionRecords& t) {
             return t.f().flags_c4() == 0 && t.facing_state() == 0 && t.f().control_flags() == 0 && t.f().behaviour() == 7;
         }},
        {20, 0, 0, [](ActionRecords& t) {
             return t.f().flags_c4() == 0x400 && t.facing_state() == 99 && t.f().control_flags() == 0 && t.f().behaviour() == 7;
         }},
        {1, 33, 2, [](ActionRecords& t) { return t.f().behaviour() == 33; }},
        {10, 34, 2, [](ActionRecords& t) { return t.f().behaviour() == 34; }},
        {2, 60, 4, [](ActionRecords& t) { return t.action.call_count() == t.actions_before + 1 && t.f().flags_c8() == 0x10; }},
        {3, 0, 2, state(0)},
        {4, 9, 6, [](ActionRecords& t) { return t.u16(t.f().addr() + 0xCC) == 9 && t.u16(t.f().addr() + 0xCE) == 0x0305; }},
        {5, 0, 2, state(1)},
        {6, 0, 2, state(3)},   {33, 0, 2, state(3)},  {7, 0, 2, state(5)},   {16, 0, 2, state(5)},
        {8, 0, 2, state(6)},   {25, 0, 2, state(6)},  {34, 0, 2, state(6)},
        {9, 0, 2, [](ActionRecords& t) { return t.u16(ram::record_signals.addr) == 0x2; }},
        {11, 0, 2, state(99)}, {18, 0, 2, state(99)}, {29, 0, 2, state(99)},
        {12, 0, 2, state(7)},  {27, 0, 2, state(7)},
        {13, 44, 4, [](ActionRecords& t) { return t.signal.call_count() == t.signals_before + 1 && t.signal.calls().back().arg(0) == 44; }},
        {14, 6, 4, [](ActionRecords& t) { return t.f().record_step() == 6; }},
        {15, 0, 2, state(8)},  {26, 0, 2, state(8)},
        // r = 10 along +0x84 = 0 turned by 5 x 0.5.
        {17, 10, 6, [](ActionRecords& t) {
             // Targets are whole numbers cut towards zero: 10 cos 2.5 is about -8.01 and gives -8,
             // and 10 sin 2.5 is about 5.98 and gives 5.
             return std::fabs(t.f().direction() - 2.5f) < 1e-6 && t.f().target_z() == static_cast<int16_t>(std::trunc(10.0 * std::cos(2.5))) &&
                    t.f().target_x() == static_cast<int16_t>(std::trunc(10.0 * std::sin(2.5)));
         }},
        {19, 0x21, 4, [](ActionRecords& t) { return t.rs().match_flags_a() == 0x21; }},
        {21, 0, 4, [](ActionRecords& t) { return t.rs().match_flags_a() == 0x40; }},
        {22, 0, 4, [](ActionRecords& t) { return t.f().flags_c4() == 0x1400; }},
        {23, 0, 2, state(9)},  {24, 0, 2, state(10)},
        {28, 0, 4, state(0)},
        {30, 0, 2, [](ActionRecords& t) { return t.f().request_flags() == 0x200 && t.facing_state() == 1; }},
        {31, 0, 4, [](ActionRecords& t) { return t.u16(ram::record_point_z.addr) == 92 && t.u16(ram::record_point_x.addr) == 20; }},
        {32, 0, 2, [](ActionRecords& t) { return t.u16(ram::record_signals.addr) == 0x80; }},
        {35, 0, 2, [](ActionRecords& t) { return t.u8(ram::record_count.addr) == 2; }},
        {36, 0, 2, state(12)}, {37, 0, 2, state(12)},
        {38, 0, 4, [](ActionRecords& t) { return t.facing_state() == 0; }},
        {39, 120, 2, [](ActionRecords& t) {
             return t.f().behaviour() == 0 && t.facing_state() == 5 && t.f().target_x() == 0 && t.f().direction() == 0.75f;
         }},
        {40, 0, 2, state(99)}, {255, 0, 2, state(99)},
    };
    for (const row& rw : rows) {
        // Each row starts from the same state, with values no correct write would leave by chance:
        // 99 for the look mode and 7 for the behaviour show a field that was left alone.
        SetUp();
        f().look_mode() = 99;
        f().behaviour() = 7;
        f().flags_c8() = 0;
        f().flags_c4() = 0x400;
        f().request_flags() = 0;
        f().direction() = 0.0f;
        f().target_angle() = 0.75f;
        set_target(f(), 0, 0);
        rs().match_flags_a() = 0;
        put_u16(ram::record_signals.addr, 0);
        put_u8(ram::record_count.addr, 3);
        put_u16(ram::record_point_z.addr, 100);
        put_u16(ram::record_point_x.addr, 20);
        // Behaviour 120 is the argument of the operation 39 row, so it has to be entered before
        // that row runs.
        enter(120, fn::walk_onto_pitch);
        match.place(0, 5, 30.0f, 40.0f);
        // The step after the one under test stops with facing state 0, as does the one after it.
        lay_out({{1, 7}, {rw.op, rw.arg}, {3, 5}, {3, 0}, {3, 0}});
        actions_before = action.call_count();
        signals_before = signal.call_count();
        advance();
        EXPECT_EQ(at(), rw.stops_at) << "op " << int{rw.op};
        EXPECT_TRUE(rw.written(*this)) << "op " << int{rw.op};
        // Operations 2 and 4 are left out because they concern actions; the others must not start
        // one.
        if (rw.op != 2 && rw.op != 4) {
            EXPECT_EQ(action.call_count(), actions_before) << "op " << int{rw.op};
        }
    }
}

TEST_F(ActionRecords, TurnStepZeroMovesTheTargetAlongTheUnchangedDirection) {
    lay_out({{1, 7}, {17, 20}, {0, 0}, {3, 0}});
    f().direction() = 0.0f;
    // Targets are given z first. Direction 0 runs along z, so a length of 20 moves 10 to 30 and
    // leaves -5 as it is; the turn comes from the zero argument of the step after.
    set_target(f(), 10, -5);
    advance();
    EXPECT_EQ(f().direction(), 0.0f);
    EXPECT_EQ(target_of(f()), (target{30, -5}));
    EXPECT_EQ(at(), 6u);
}

TEST_F(ActionRecords, ArrivalCountsDownAndRetriesABlockedAction) {
    lay_out({{11, 0}, {3, 0}});
    // The count takes in the arrival that moves on: with 3, two arrivals stay on the step and the
    // third leaves it.
    f().record_step() = 3;
    arrive();
    arrive();
    EXPECT_EQ(at(), 0u);
    arrive();
    EXPECT_EQ(at(), 2u) << "the third arrival moves on";

    lay_out({{1, 7}, {2, 60}, {3, 0}});
    // Bit 0x2 of the control flags holds the action back. The record then stays on the step, so a
    // later arrival tries it again and starts the action once the bit is gone.
    f().control_flags() = 0x302;
    advance();
    EXPECT_EQ(at(), 2u);
    EXPECT_EQ(action.call_count(), 0u);
    arrive();
    EXPECT_EQ(at(), 2u) << "still blocked";
    f().control_flags() = 0x300;
    arrive();
    EXPECT_EQ(at(), 4u);
    EXPECT_EQ(std::get<1>(action.calls().at(0).args<uint32_t, uint32_t>()), 60u);
}

TEST_F(ActionRecords, ArrivalTests) {
    const us::match_figure other = fig(1, 3);
    // The other side's figure is straight along z, at bearing 0, so a figure facing 0 already
    // looks at it. The rows that watch a figure are met by naming this one and unmet by naming
    // another.
    match.place(0, 5, 0.0f, 0.0f).place(1, 3, 0.0f, 100.0f);
    using prepare = std::function<void(ActionRecords&)>;
    const struct row {
        uint8_t op;
        prepare met;
        prepare unmet;
        // 0 means that passing the test resets the look mode, and 99 that it leaves it alone.
        uint16_t facing_after;
    } rows[] = {
        {1, [](ActionRecords& t) { t.f().action_id() = 4; }, [](ActionRecords& t) { t.f().action_id() = 6; }, 99},
        {7, [](ActionRecords& t) { t.f().direction() = 0.0f; }, [](ActionRecords& t) { t.f().direction() = 0.01f; }, 0},
        {16, [](ActionRecords& t) { t.f().direction() = 0.0f; }, [](ActionRecords& t) { t.f().direction() = -0.01f; }, 99},
        {36, [](ActionRecords& t) { t.f().direction_2() = 0.0f; }, [](ActionRecords& t) { t.f().direction_2() = 1.0f; }, 0},
        {15, [](ActionRecords& t) { t.rs().offender() = t.fig(1, 3).addr(); }, [](ActionRecords& t) { t.rs().offender() = t.fig(1, 4).addr(); }, 0},
        {27, [](ActionRecords& t) { t.rs().fouled() = t.fig(1, 3).addr(); }, [](ActionRecords& t) { t.rs().fouled() = t.fig(1, 4).addr(); }, 99},
        {33, [](ActionRecords& t) { t.rs().focus_figure() = t.fig(1, 3).addr(); }, [](ActionRecords& t) { t.rs().focus_figure() = t.fig(1, 4).addr(); }, 99},
        {8, [](ActionRecords& t) { t.team(0).designated_figure() = t.fig(1, 3).addr(); }, [](ActionRecords& t) { t.team(0).designated_figure() = t.fig(1, 4).addr(); }, 0},
        {25, [](ActionRecords& t) { t.team(0).designated_figure() = t.fig(1, 3).addr(); t.fig(1, 3).action_id() = 3; },
         [](ActionRecords& t) { t.team(0).designated_figure() = t.fig(1, 3).addr(); t.fig(1, 3).action_id() = 4; }, 0},
        {5, [](ActionRecords& t) { t.ball().restart_z() = 50; t.ball().restart_x() = 0; }, [](ActionRecords& t) { t.ball().restart_z() = 0; t.ball().restart_x() = 50; }, 0},
        {9, [](ActionRecords& t) { t.put_u16(ram::record_signals.addr, 0x80); }, [](ActionRecords& t) { t.put_u16(ram::record_signals.addr, 0x2); }, 99},
        {32, [](ActionRecords& t) { t.put_u16(ram::record_signals.addr, 0x2); }, [](ActionRecords& t) { t.put_u16(ram::record_signals.addr, 0x80); }, 99},
        {35, [](ActionRecords& t) { t.put_u8(ram::record_count.addr, 0); }, [](ActionRecords& t) { t.put_u8(ram::record_count.addr, 1); }, 99},
        {29, [](ActionRecords& t) { t.ball().flags_a() = 0; }, [](ActionRecords& t) { t.ball().flags_a() = 0x100; }, 99},
    };
    static_cast<void>(other);
    for (const row& rw : rows) {
        for (bool met : {false, true}) {
            f().facing() = 0.0f;
            f().look_mode() = 99;
            put_u8(ram::restart_phase.addr, 0);
            // Operation 11 stops without writing the look mode, so the value checked afterwards
            // comes from the arrival alone.
            lay_out({{rw.op, 0}, {11, 0}});
            (met ? rw.met : rw.unmet)(*this);
            arrive();
            EXPECT_EQ(at(), met ? 2u : 0u) << "op " << int{rw.op} << (met ? " met" : " unmet");
            if (met) {
                EXPECT_EQ(f().look_mode(), rw.facing_after) << "op " << int{rw.op};
            }
        }
    }
    // After a restart phase above 9 the reset facing state is 4.
    lay_out({{7, 0}, {11, 0}});
    f().direction() = 0.0f;
    put_u8(ram::restart_phase.addr, 10);
    arrive();
    EXPECT_EQ(f().look_mode(), 4);
    // An operation of 40 or more, and the end of a record, stay as they are.
    for (uint8_t op : {uint8_t{40}, uint8_t{0}}) {
        lay_out({{op, 0}, {11, 0}});
        arrive();
        EXPECT_EQ(at(), 0u);
    }
    // A figure with no record can still arrive; the selector must accept a null record address.
    f().action_record() = 0;
    EXPECT_NO_THROW(arrive());
}

// The image's record of a free kick's second taker ends in his wait beside the ball (action 70,
// which the taker waits for) at his first arrival, both after his walk there (action 4) and where
// the restart set-up of a free kick that starts afresh put him on his place in action 0.
TEST_F(ActionRecords, TheImagesSecondTakerRecordEndsInHisWaitAfterAWalkAndOnHisPlace) {
    namespace tables = synthetic_image::match_tables;
    for (const uint16_t standing_in : {uint16_t{4}, uint16_t{0}}) {
        SCOPED_TRACE(standing_in == 0 ? "put on his place" : "after the walk");
        // A word holds two steps of two bytes each.
        for (uint32_t i = 0; i < std::size(tables::second_taker_record_words); i++) {
            put_u32(script + 4 * i, tables::second_taker_record_words[i]);
        }
        f().action_record() = script;
        f().behaviour() = tables::second_taker_behaviour;
        f().action_id() = standing_in;
        const size_t before = action.call_count();
        arrive();
        EXPECT_EQ(at(), 0u) << "the record does not end";
        // The offset above would also be 0 if the record had stayed on its first step, so the
        // started action is what shows that it ran.
        ASSERT_EQ(action.call_count(), before + 1);
        EXPECT_EQ(std::get<1>(action.calls().back().args<uint32_t, uint32_t>()), tables::second_taker_wait_action);
    }
}

// The image's end-of-match and shoot-out records: a figure with a start delay of 3 keeps his
// record's first step through two arrivals and switches into his handler's action at the third
// (the focus after the shoot-out on his first arrival, once he stands at the point); the record
// then waits while the handler plays and ends once the handler hands him back to action 3.
TEST_F(ActionRecords, TheImagesEndOfMatchRecordsWaitTheStartDelayThenPlayTheirHandler) {
    namespace image = synthetic_image::scene_records;
    namespace cel = synthetic_image::celebration;
    const struct row {
        const char* name;
        const uint32_t (&words)[2];
        uint32_t delay; // arrivals before the switch
        uint16_t handler_action;
    } rows[] = {
        {"result", image::end_of_match_words, 3, cel::end_of_match_action},
        {"shoot-out loser", image::shootout_loser_words, 3, cel::conceding_action},
        {"shoot-out focus", image::shootout_focus_words, 1, cel::celebration_action},
    };
    for (const row& row : rows) {
        SCOPED_TRACE(row.name);
        for (uint32_t i = 0; i < 2; i++) {
            put_u32(script + 4 * i, row.words[i]);
        }
        f().action_record() = script;
        // The delay is 3 for the shoot-out focus too, though his row expects the switch at the
        // first arrival: his first step does not wait for this count.
        f().record_step() = 3;
        f().action_id() = 3;
        const size_t before = action.call_count();
        // This loop makes one arrival fewer than the delay; the arrival after it is the one that
        // must switch.
        for (uint32_t k = 1; k < row.delay; k++) {
            arrive();
            EXPECT_EQ(at(), 0u) << "moved on at arrival " << k;
        }
        arrive();
        ASSERT_EQ(action.call_count(), before + 1);
        EXPECT_EQ(std::get<1>(action.calls().back().args<uint32_t, uint32_t>()), row.handler_action);
        EXPECT_EQ(at(), 4u) << "not waiting on the handler";
        // The action start is stubbed and does not change the figure, so the test itself puts him
        // into the handler's action and later back to 3, which is what the waiting step looks at.
        f().action_id() = row.handler_action;
        arrive();
        EXPECT_EQ(at(), 4u) << "ended while the handler plays";
        f().action_id() = 3;
        arrive();
        // The address is compared directly because at() could not tell an ended record from one
        // back at its start.
        EXPECT_EQ(f().action_record(), 0u) << "did not end once handed back";
    }
}

TEST_F(ActionRecords, ARecordThatNeverStopsOrLiesOutsideMemoryEndsTheProgram) {
    // Operation 14 chains into the next step, so 300 of them in a row keep a single call running
    // until its step limit ends it.
    for (uint32_t i = 0; i < 300; i++) {
        put_u8(script + 2 * i, 14);
        put_u8(script + 2 * i + 1, 0);
    }
    f().action_record() = script;
    // Only the upper digits of the address are compared, because the record has moved on from the
    // start of the script by the time the limit is reached.
    EXPECT_FATAL(advance(), 1, "run_next_behaviour_step (0x801B8524): the action record at 0x80703");
    // The next call starts counting afresh.
    lay_out({{1, 7}, {14, 0}, {3, 0}});
    // Were the step count carried over from the failed call, this short record would fail as well.
    advance();
    EXPECT_EQ(at(), 4u);
    // This address lies below 0x80000000, where console memory addresses begin, so both the
    // advance and the arrival must refuse to read it.
    f().action_record() = 0x00400000;
    EXPECT_FATAL(advance(), 1, "run_next_behaviour_step");
    EXPECT_FATAL(arrive(), 1, "run_behaviour_selector");
}

} // namespace
} // namespace behaviour_test
