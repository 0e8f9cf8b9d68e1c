// The per-figure behaviour step: its order of calls on due and other frames, its speed caps
// and arrival test, and its helpers (due frames, the turn-speed cap, the spot circle, the
// onside limit, the team mark and the zone flag).
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behaviour_test.hpp"
#include "support/call_log.hpp"

namespace behaviour_test {
namespace {

// Calls the helpers of the behaviour step one at a time on the figure in slot 6 of side 0.
// StepOrder further down does the reverse: it stubs these helpers and runs the step that calls
// them.
class Step : public BehaviourTest {
public:
    us::match_figure f() const { return fig(0, 6); }
    us::team_record t() const { return team(0); }
    us::restart_state rs() const { return {rdram, us::ram::restart_state_addr, "test"}; }
    // Packs one halfword of the step table, found by behaviour code: the frame mask goes in the
    // high byte and the flags in the low byte, so mask 7 with flags 0 is stored as 0x0700.
    void step_entry(uint8_t code, uint8_t mask, uint8_t flags) {
        put_u16(ram::behaviour_step_table.addr + 2 * code, static_cast<uint16_t>(mask << 8 | flags));
    }
};

TEST_F(Step, DueFramesFollowTheMaskShiftedByTheTeamByte) {
    f().behaviour() = 40;
    // The results below fit a test of (frame + 3) & mask against zero. With mask 7, frames 5 and
    // 13 give 8 and 16 and are due, while 6 and 8 give 9 and 11 and are not. Team mode 8 or team
    // flag 0x100000 makes frame 6 due all the same.
    t().side_index() = 3;
    const struct {
        uint8_t mask;
        uint16_t frame;
        uint8_t variant;
        uint32_t flags;
        uint32_t due;
    } cases[] = {{0, 1, 0, 0, 1}, {0, 2, 0, 0, 1}, {7, 5, 0, 0, 1}, {7, 13, 0, 0, 1}, {7, 6, 0, 0, 0},
                 {7, 8, 0, 0, 0}, {7, 6, 8, 0, 1}, {7, 6, 0, 0x100000, 1}};
    for (const auto& c : cases) {
        step_entry(40, c.mask, 0);
        put_u16(ram::match_frame_counter.addr, c.frame);
        t().team_mode() = c.variant;
        t().flags_ea4() = c.flags;
        EXPECT_EQ(run(fn::is_behaviour_step_due, f().addr()), c.due) << int{c.mask} << " " << c.frame;
    }
}

TEST_F(Step, TurnSpeedCapAndTheFastGait) {
    const struct {
        // The target angle is 0, so facing and heading are themselves the turn left to make. A
        // facing 0.8 off or a heading 0.4 off brings 3.0 down to 2.28, while 0.78 and 0.39
        // together leave it alone.
        float speed, facing, heading;
        float after;
        // Bit 0x80 is expected from a speed of 2.3 upwards. The cap of 2.28 lies just below that,
        // so a figure slowed for a turn does not get the fast gait.
        uint16_t gait;
    } cases[] = {{2.3f, 0.0f, 0.0f, 2.3f, 0x80}, {2.29f, 0.0f, 0.0f, 2.29f, 0}, {3.0f, 0.8f, 0.0f, 2.28f, 0},
                 {3.0f, 0.0f, 0.4f, 2.28f, 0},   {3.0f, 0.78f, 0.39f, 3.0f, 0x80}};
    for (const auto& c : cases) {
        f().speed_limit() = c.speed;
        f().facing() = c.facing;
        f().heading() = c.heading;
        f().target_angle() = 0.0f;
        f().control_flags() = 0;
        run(fn::set_speed_from_turn_angle, f().addr());
        EXPECT_FLOAT_EQ(f().speed_limit(), c.after) << c.speed << " " << c.facing << " " << c.heading;
        EXPECT_EQ(f().control_flags(), c.gait);
    }
}

TEST_F(Step, SpotCircleKeepsTargetsOut) {
    ball().restart_z() = 0;
    ball().restart_x() = 0;
    // The circle is centred on the restart point, here the origin. For a figure of the conceding
    // team a target 92 away is moved to 103 and one 93 away stays; for the other team 59 becomes
    // 70 and 60 stays.
    const struct {
        uint32_t conceding;
        int32_t z;
        target expected;
    } cases[] = {{MatchState::team(0), 92, {103, 0}},
                 {MatchState::team(1), 59, {70, 0}},
                 {MatchState::team(1), 60, {60, 0}},
                 {MatchState::team(0), -93, {-93, 0}}};
    for (const auto& c : cases) {
        ball().conceding_team() = c.conceding;
        set_target(f(), c.z, 0);
        EXPECT_EQ(on(fn::keep_target_out_of_spot_circle, f()), c.expected) << c.z;
    }
    // Pushed out past the pitch limits, the target is clamped.
    ball().restart_z() = 480;
    ball().conceding_team() = MatchState::team(0);
    set_target(f(), 470, 0);
    EXPECT_EQ(on(fn::keep_target_out_of_spot_circle, f()), (target{377, 0}));
    // This target lies beyond the centre and would go to 480 + 103 = 583, which is cut to 499. The
    // one before it went the other way, to 480 - 103 = 377.
    set_target(f(), 490, 0);
    EXPECT_EQ(on(fn::keep_target_out_of_spot_circle, f()), (target{499, 0}));
    // The restart taker and a figure with a record stay where they are.
    for (const auto& exempt : {0, 1}) {
        // One unit from the centre, this target would also move to 377 if no exemption applied.
        // Each pass sets one exemption and clears the other.
        set_target(f(), 479, 0);
        rs().taker() = exempt == 0 ? f().addr() : 0;
        f().flags_c4() = exempt == 1 ? 0x400u : 0u;
        EXPECT_EQ(on(fn::keep_target_out_of_spot_circle, f()), (target{479, 0}));
    }
}

TEST_F(Step, OnsideLimitAndItsExemptions) {
    // Both last lines are stored as -300, while side 0 attacks towards positive z and side 1
    // towards negative z. The limits come out mirrored at 288 and -288, 12 short of a line at 300.
    team(1).last_line() = -300;
    const auto limited = [&](uint32_t side) {
        set_target(fig(side, 6), side == 0 ? 400 : -400, 0);
        run(fn::keep_target_onside, fig(side, 6).addr());
        return target_of(fig(side, 6)).z;
    };
    team(0).last_line() = -300;
    EXPECT_EQ(limited(0), 288);
    EXPECT_EQ(limited(1), -288);
    using setup = std::function<void(Step&)>;
    const setup exemptions[] = {
        [](Step& s) {
            // The runner's exemption is set up from four parts: possession, a last touch by a
            // figure of his own side, his being the designated runner, and team bit 0x2000.
            s.t().possession() = 1;
            s.ball().last_touch() = s.fig(0, 2).addr();
            s.t().designated_runner() = s.f().addr();
            s.t().flags_ea4() = 0x2000;
        },
        [](Step& s) {
            s.f().pass_record() = pass_arena;
            s.put_u32(pass_arena + 0x40, s.f().addr());
        },
        [](Step& s) { s.t().designated_figure() = s.f().addr(); },
        [](Step& s) { s.match.phase(9); },
        [](Step& s) { s.f().flags_c4() = 0x400; },
        [](Step& s) { s.f().behaviour() = 33; },
    };
    for (size_t i = 0; i < std::size(exemptions); i++) {
        exemptions[i](*this);
        EXPECT_EQ(limited(0), 400) << "exemption " << i;
        // Each exemption is undone before the next, so a later 400 has to come from its own setup.
        t().possession() = 0;
        t().designated_runner() = 0;
        t().flags_ea4() = 0;
        f().pass_record() = 0;
        t().designated_figure() = 0;
        match.phase(0);
        f().flags_c4() = 0;
        f().behaviour() = 0;
    }
    // Without the runner's team bit the runner is limited like anyone.
    t().possession() = 1;
    ball().last_touch() = fig(0, 2).addr();
    t().designated_runner() = f().addr();
    EXPECT_EQ(limited(0), 288);
}

TEST_F(Step, TeamMarkAndZoneFlag) {
    // The float 12 bytes into the position list sets the mark. Here -50 gives -30, 20 further on,
    // and the target at -40 is brought up to it. For side 1 below, 5 would give 25, which is taken
    // as 10 and becomes -10 in that side's direction.
    put_f32(t().position_list() + 8 + 4, -50.0f);
    set_target(f(), -40, 0);
    run(fn::keep_target_ahead_of_team_mark, f().addr());
    EXPECT_EQ(target_of(f()).z, -30);
    EXPECT_EQ(f().behaviour(), 45);
    put_f32(team(1).position_list() + 8 + 4, 5.0f);
    set_target(fig(1, 6), 0, 0);
    run(fn::keep_target_ahead_of_team_mark, fig(1, 6).addr());
    EXPECT_EQ(target_of(fig(1, 6)).z, -10) << "a mark of 11 or more is taken as 10";

    // The rectangle reaches 100 each way from the origin, where the keeper stands, so the three
    // results differ through his flags and not his place.
    match.write_floats(ram::team_command_rect_side_1, {100.0f, -100.0f, 100.0f, -100.0f});
    const us::match_figure keeper = fig(0, 0);
    t().keeper_command() = 1;
    match.place(0, 0, 0.0f, 0.0f);
    run(fn::flag_figure_in_side_zone, keeper.addr());
    EXPECT_EQ(keeper.control_flags() & 0x4, 0x4);
    keeper.control_flags() = 0x1;
    run(fn::flag_figure_in_side_zone, keeper.addr());
    EXPECT_EQ(keeper.control_flags(), 0x1) << "a human-controlled keeper is not flagged";
    // This bit lifts the exclusion: 0x4 joins the 0x1 already set and gives 0x5.
    keeper.flags_c4() = 0x40000;
    run(fn::flag_figure_in_side_zone, keeper.addr());
    EXPECT_EQ(keeper.control_flags(), 0x5);
}

// Runs the step itself live while the routines listed below are stubs that log a short name. The
// order of calls can then be read from the log, and a stub changes speed only when a test tells it
// to.
class StepOrder : public BehaviourTest {
protected:
    void SetUp() override {
        f().behaviour() = 100;
        enter(100, fn::do_nothing_behaviour);
        put_u16(ram::behaviour_step_table.addr + 200, 0x0000);
        put_f32(ram::behaviour_speed_scale.addr, 0.5f);
        t().level() = 2;
    }
    us::match_figure f() const { return fig(0, 6); }
    us::team_record t() const { return team(0); }
    us::restart_state rs() const { return {rdram, us::ram::restart_state_addr, "test"}; }
    uint32_t step() { return run(fn::run_player_behaviour_step, f().addr()); }
    // Code 100 decides every frame, or every eighth from frame 1.
    void due(bool every_frame) {
        put_u16(ram::behaviour_step_table.addr + 200, every_frame ? 0x0000 : 0x0700);
        put_u16(ram::match_frame_counter.addr, 1);
    }

    // Declared ahead of the stubs because members are initialised in order of declaration and each
    // stub is created through this log.
    support::CallLog calls;
    support::RoutineStub& decide = calls.add(fn::do_nothing_behaviour, "decide");
    support::RoutineStub& spot = calls.add(fn::keep_target_out_of_spot_circle, "spot");
    support::RoutineStub& onside = calls.add(fn::keep_target_onside, "onside");
    support::RoutineStub& mark = calls.add(fn::keep_target_ahead_of_team_mark, "mark");
    support::RoutineStub& bearing_update = calls.add(fn::update_player_target_bearing, "bearing");
    support::RoutineStub& steer = calls.add(fn::steer_bearing_past_official, "steer");
    support::RoutineStub& handler = calls.add(fn::run_figure_behaviour, "handler");
    support::RoutineStub& turn = calls.add(fn::set_speed_from_turn_angle, "turn");
    support::RoutineStub& zone = calls.add(fn::flag_figure_in_side_zone, "zone");
    support::RoutineStub& arrival = calls.add(fn::run_behaviour_selector, "arrival");
};

TEST_F(StepOrder, DueFramesDecideAndOtherFramesOnlyKeepTheCircle) {
    // These conditions together take the frame through the full list of calls up to the zone flag.
    // The distance of 10 is outside the radius of 4.5, so the arrival routine is not called and
    // the result is 0.
    rs().stoppage_counter() = 1;
    t().team_mode() = 8;
    rs().match_flags_a() = 0x8;
    rs().offender() = f().addr();
    f().flags_c4() = 0x1000;
    f().speed_limit() = 1.0f;
    f().target_distance() = 10.0f;
    f().arrival_radius() = 4.5f;
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(calls.log(), (std::vector<std::string>{"decide", "spot", "onside", "mark", "bearing", "steer", "handler",
                                                     "turn", "zone"}));
    // Team mode 8 makes a frame due whatever the mask says, so it has to go before mask 7 can hold
    // back frame 1.
    t().team_mode() = 0;
    due(false);
    const size_t before = calls.log().size();
    step();
    EXPECT_EQ(std::vector<std::string>(calls.log().begin() + before, calls.log().end()),
              (std::vector<std::string>{"spot", "turn", "zone"}));
}

// A player sent to a set-piece spot (a penalty's, at every kick of a shoot-out) has behaviour
// 151, whose routine is the table's last word.
TEST_F(StepOrder, TheSetPieceSpotCodeDecidesThroughTheTablesLastWord) {
    constexpr uint8_t set_piece_spot_code = 151;
    f().behaviour() = set_piece_spot_code;
    enter(set_piece_spot_code, fn::do_nothing_behaviour);
    put_u16(ram::behaviour_step_table.addr + 2 * set_piece_spot_code, 0x0000);
    step();
    EXPECT_EQ(decide.call_count(), 1u);
    // The word for code 151 starts 604 bytes in and takes four, so the table ends at 608. A code
    // of 152 would read animation data as a routine address.
    EXPECT_EQ(ram::behaviour_table.addr + 4 * (set_piece_spot_code + 1), ram::ball_placement_anim_table.addr)
        << "the table ends where the ball placement's animations start";
}

TEST_F(StepOrder, SpeedCapsAndTheArrivalTest) {
    const struct {
        // The caps only lower a speed. Level 0 brings 2.0 to 1.5, bit 0x2 of flags_f2 brings it to
        // 0.5 but leaves 0.4 alone, and step flag 1 halves it through the scale set in SetUp.
        float speed;
        uint8_t level;
        uint16_t f2;
        uint8_t step_flags;
        float after;
    } cases[] = {{2.0f, 0, 0, 0, 1.5f}, {2.0f, 1, 0, 0, 2.0f}, {2.0f, 1, 0x2, 0, 0.5f}, {2.0f, 1, 0, 1, 1.0f},
                 {0.4f, 1, 0x2, 0, 0.4f}};
    for (const auto& c : cases) {
        // The stub writes the speed at 0x6C of the figure in r4 while the handler's turn in the
        // step comes, which shows that the caps are applied after the handler.
        handler.does([c](uint8_t* rd, recomp_context* ctx) {
            recomp::store_f32(rd, static_cast<uint32_t>(ctx->r4) + 0x6C, c.speed);
        });
        t().level() = c.level;
        f().flags_f2() = c.f2;
        put_u16(ram::behaviour_step_table.addr + 200, c.step_flags);
        step();
        EXPECT_FLOAT_EQ(f().speed_limit(), c.after) << c.speed << " " << int{c.level} << " " << c.f2;
    }
    // Level 0 leaves the designated receiver his speed.
    handler.does([](uint8_t* rd, recomp_context* ctx) { recomp::store_f32(rd, static_cast<uint32_t>(ctx->r4) + 0x6C, 2.0f); });
    put_u16(ram::behaviour_step_table.addr + 200, 0);
    t().level() = 0;
    f().flags_f2() = 0;
    t().designated_receiver() = f().addr();
    step();
    EXPECT_FLOAT_EQ(f().speed_limit(), 2.0f);

    // A speed below 0.0001 returns 1 without the arrival test; a target exactly at the radius
    // is not an arrival.
    due(false);
    // A distance of 5 is well inside this radius, so only the low speed can keep the arrival
    // routine from running. The frame is not due, so the handler stub does not put the speed back
    // to 2.0.
    f().arrival_radius() = 10.0f;
    f().target_distance() = 5.0f;
    f().speed_limit() = 0.00009f;
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(arrival.call_count(), 0u);
    f().speed_limit() = 1.0f;
    f().target_distance() = 10.0f;
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(arrival.call_count(), 0u);
    f().target_distance() = 9.99f;
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(arrival.call_count(), 1u);
}

} // namespace
} // namespace behaviour_test

namespace behaviour_test {
namespace {

// 22 figures step from the kick-off formation towards fixed targets 30 towards their own goal
// and to the side, the behaviour routines, step and handler live (no neighbour replaced); the
// test moves each figure by its run speed along its bearing, standing in for the locomotion
// handlers.
class StepScenario : public us_test::MatchTest {};

TEST_F(StepScenario, FiguresFromTheKickOffReachFixedTargets) {
    constexpr uint32_t code = 9; // the default jog
    put_u32(ram::behaviour_table.addr + 4 * code, fn::do_nothing_behaviour.addr.vram);
    put_u16(ram::behaviour_step_table.addr + 2 * code, 0);
    const auto fig = [&](uint32_t side, uint32_t slot) { return match.fig(side, slot); };
    const auto set_target = [](const us::match_figure& g, int32_t z, int32_t x) {
        g.target_z() = static_cast<int16_t>(z);
        g.target_x() = static_cast<int16_t>(x);
    };
    struct walker {
        uint32_t side, slot;
        float last_distance;
        bool arrived;
    };
    std::vector<walker> walkers;
    for (uint32_t side = 0; side < us::sides; side++) {
        for (uint32_t slot = 0; slot < us::pitch_slots; slot++) {
            const us::match_figure g = fig(side, slot);
            g.behaviour() = code;
            g.action_id() = 20;
            g.speed() = 1.0f;
            const float towards_own_goal = side == 0 ? -30.0f : 30.0f;
            // The sideways part runs from -25 for slot 0 through 0 for slot 5 to 25 for slot 10.
            // With 30 along the pitch, each distance stays above 25 even after the fractions are
            // cut.
            set_target(g, static_cast<int32_t>(g.pos_z() + towards_own_goal), static_cast<int32_t>(g.pos_x()) + 5 * static_cast<int32_t>(slot) - 25);
            walkers.push_back({side, slot, 1e9f, false});
        }
    }
    for (int frame = 0; frame < 300; frame++) {
        for (walker& w : walkers) {
            if (w.arrived) {
                continue;
            }
            const us::match_figure g = fig(w.side, w.slot);
            const uint32_t stopped = run(fn::run_player_behaviour_step, g.addr());
            const float d = g.target_distance();
            if (frame == 0) {
                EXPECT_GT(d, 25.0f) << "every figure starts away from its target";
            }
            EXPECT_LE(d, w.last_distance) << w.side << " " << w.slot << " frame " << frame;
            w.last_distance = d;
            if (stopped != 0) {
                EXPECT_LT(d, g.arrival_radius());
                w.arrived = true;
                continue;
            }
            // The move is limited to the distance left, so a figure cannot overshoot and then find
            // its distance growing again.
            const float s = std::min(g.speed_limit().get(), d);
            // The angle is counted from the positive z axis, so the sine moves x and the cosine
            // moves z.
            const float a = g.target_angle();
            match.place(w.side, w.slot, g.pos_x() + s * std::sin(a), g.pos_z() + s * std::cos(a));
        }
        match.next_frame();
    }
    for (const walker& w : walkers) {
        EXPECT_TRUE(w.arrived) << w.side << " " << w.slot;
    }
    EXPECT_TRUE(match.check_invariants());
}

} // namespace
} // namespace behaviour_test
