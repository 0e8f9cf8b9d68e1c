// Strike flights: the turn factor against its formula, what the three strike routines hand the
// polar steps and the planner, the flight kind by the request as a branch table, and the kick
// variants' speeds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "../contests/contests_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

// These tests run the strike routines on a synthetic match and stub the routines they call, so a
// result is read from the arguments that reach a stub or from what is left in match memory.
// Control in a strike goes from the strike routine, through the turn and side factors, to the
// polar steps and then to the planner with the same buffer. The planner is then tested alone, with
// its launch routines stubbed and logged by name. Because figures, ball and globals stay in memory
// between cases, the loops reset what an earlier case may have changed before they run the next
// one.
constexpr uint32_t placed_table = ::us::match::ram::placed_strike_table, placed_table_b = ::us::match::ram::placed_strike_table_b, clearance_table = ::us::match::ram::clearance_strike_table,
                   power_table = ::us::match::ram::power_strike_table;

class Strike : public us_test::MatchTest {
protected:
    // Starts from a figure with no request and no marks, so a test sets just the bits its case
    // needs. The kick power of 17 is a marker: the planner tests look for it again in the argument
    // registers of the default plan and the shot.
    Strike() {
        match.phase(0);
        f.button_events() = 0;
        f.flags_c4() = 0;
        f.flags_c0() = 0;
        f.kick_power() = 17;
        match.the_ball().kick_flags() = 0;
        match.the_ball().request_figure() = 0;
    }
    // Member initialisers run before the constructor body, so the body can already use this
    // handle. The handle is const, yet its accessors still write to match memory.
    const us::match_figure f = match.fig(0, 9);
};

TEST_F(Strike, TurnFactorAgainstTheBallsTravel) {
    match.the_ball().direction() = 1.0f;
    // The factor depends on the angle between the strike and the ball's travel, here 1.0. The same
    // direction gives 0, the opposite one (1 + pi) gives 1, and 2.0 and 0.0 both give about 0.23
    // because the cosine ignores the side of the turn.
    for (float d : {1.0f, 2.0f, 1.0f + 3.1415927f, 6.0f, 0.0f}) {
        const double want = (1.0 - std::cos(static_cast<double>(d) - 1.0)) / 2.0;
        EXPECT_NEAR(run<float>(fn::get_strike_turn_factor, d), want, 1e-5) << d;
    }
}

TEST_F(Strike, StrikeRoutinesFillTheStepsAndPassTheirTables) {
    // The two factors get different values so that their shares in the speed can be told apart. In
    // the tuned case the base is 5.0 and the expected speed is 5.0 + 0.25 + 0.5 = 5.75. The
    // table's b column already holds the 0.25, and the check adds the 0.5.
    RoutineStub turn{fn::get_strike_turn_factor, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 0.5f; }};
    RoutineStub foot{fn::get_side_trait_factor, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 0.25f; }};
    RoutineStub fill{fn::fill_polar_steps_20};
    RoutineStub plan{fn::plan_strike_flight};
    put_f32(us::match::ram::tuned_strike_base.addr, 5.0f);
    put_f32(us::match::ram::tuned_strike_steps.addr, 0.1f);
    // The tuned strike takes its three steps from memory: 0.1 from the named address, then 0.2 and
    // 0.3 from these two words, in the order p1, p2, p3.
    put_f32(0x8007CE60, 0.2f);
    put_f32(0x8007CE64, 0.3f);
    struct Case {
        const char* name;
        std::function<void()> strike;
        uint32_t c4;
        float b, p1, p2, p3;
        uint32_t t1, t2, flag;
    };
    const Case cases[] = {
        {"power", [&] { run(fn::strike_ball_power, f.addr(), 0.75f, 0u); }, 0, 6.5f, -1.3333f, 0.008333f, 0.166666f, power_table, clearance_table, 0},
        {"power, strong", [&] { run(fn::strike_ball_power, f.addr(), 0.75f, 1u); }, 0, 7.0f, -1.3333f, 0.008333f, 0.166666f, power_table, clearance_table, 0},
        {"placed", [&] { run(fn::strike_ball_placed, f.addr(), 0.75f); }, 0, 6.75f, 0.5f, 0.0f, -0.16666f, placed_table, placed_table_b, 1},
        {"placed, marked 0x80000000", [&] { run(fn::strike_ball_placed, f.addr(), 0.75f); }, 0x80000000u, 7.25f, 0.5f, 0.0f, -0.16666f, placed_table, placed_table_b, 1},
        {"tuned", [&] { run(fn::strike_ball_tuned, f.addr(), 0.75f); }, 0, 5.25f, 0.1f, 0.2f, 0.3f, placed_table, placed_table_b, 1},
    };
    for (const Case& c : cases) {
        // The reset is needed for each case because a strong power strike leaves 0x80000000 set on
        // the figure. Carried over, that mark would raise the next placed strike from 6.75 to 7.25
        // before the turn factor.
        f.flags_c4() = c.c4;
        c.strike();
        const auto [hs, vs, dh, dv, out] = fill.calls().back().args<float, float, float, float, uint32_t>();
        EXPECT_FLOAT_EQ(hs, c.b + 0.5f) << c.name;
        EXPECT_FLOAT_EQ(vs, c.p1) << c.name;
        EXPECT_FLOAT_EQ(dh, c.p2) << c.name;
        EXPECT_FLOAT_EQ(dv, c.p3) << c.name;
        const auto [figure, d, steps, t1, t2, flag] =
            plan.calls().back().args<uint32_t, float, uint32_t, uint32_t, uint32_t, uint32_t>();
        EXPECT_EQ(figure, f.addr()) << c.name;
        EXPECT_EQ(d, 0.75f) << c.name;
        EXPECT_EQ(steps, out) << c.name; // the same buffer, on the strike's stack
        EXPECT_EQ(t1, c.t1) << c.name;
        EXPECT_EQ(t2, c.t2) << c.name;
        EXPECT_EQ(flag, c.flag) << c.name;
    }
    // The strong strike marks the figure.
    f.flags_c4() = 0;
    run(fn::strike_ball_power, f.addr(), 0.75f, 1u);
    EXPECT_EQ(f.flags_c4(), 0x80000000u);
}

// Runs the planner with its launch routines stubbed, so a case is judged by which of them were
// called and in what order, and by the registers they were given.
class StrikePlan : public Strike {
protected:
    StrikePlan() {
        struct Logged {
            recomp::fn_addr routine;
            const char* name;
        };
        for (const Logged& l : {Logged{fn::update_request_bit_0x40, "prepare"}, Logged{fn::launch_through_pass, "through pass"},
                                Logged{fn::launch_pass_to_requested_receiver, "requested receiver"},
                                Logged{fn::plan_ball_flight_default, "default"}, Logged{fn::launch_lead_pass, "lead pass"},
                                Logged{fn::launch_ball_from_packed_entry, "shot"}, Logged{fn::record_team_attempt, "attempt"},
                                Logged{fn::rumble_by_figure_counter_wide, "rumble"}}) {
            const std::string name = l.name;
            // The name is captured by value because the loop's own variables end with each pass.
            // The whole context is copied, since the registers are examined after the planner has
            // returned; a later call under the same name overwrites the copy.
            stubs.emplace_back(std::make_unique<RoutineStub>(l.routine, [this, name](uint8_t*, recomp_context* ctx) {
                log.push_back(name);
                last[name] = *ctx;
            }));
        }
    }
    void plan(uint32_t flag = 0) {
        // The two tables are given different addresses, so the address that reaches the default
        // plan shows which one was chosen.
        run(fn::plan_strike_flight, f.addr(), 0.5f, steps, 0x80001111u, 0x80002222u, flag);
    }
    static constexpr uint32_t steps = 0x80710000;
    std::vector<std::unique_ptr<RoutineStub>> stubs;
    std::vector<std::string> log;
    std::map<std::string, recomp_context> last;
    RoutineStub own_half{fn::is_in_own_half};
    uint32_t towards = 0;
    // The stub reads the variable when it is called, not when it is built, so a case can choose
    // the team-mate found, or none with 0, in its set-up.
    RoutineStub teammate{fn::find_teammate_towards_direction, [this](uint8_t*, recomp_context* ctx) { ctx->r2 = towards; }};
};

TEST_F(StrikePlan, FlightKindByTheRequest) {
    const us::match_figure m = match.fig(0, 7), n = match.fig(0, 8);
    m.ball_bearing() = 1.5f; // 1.0 from the strike direction
    n.ball_bearing() = 2.5f;
    struct Case {
        const char* name;
        uint16_t request;
        uint32_t c4, c0;
        std::function<void()> set_up;
        std::vector<std::string> calls;
        uint16_t kick_flags;
        uint32_t table; // of the default plan, when made
        float direction;
        uint16_t pass_frames;
    };
    // The request bits pick the branch, and flags_c0 bit 0x2000000 then turns a played-on ball
    // from kick flag 0x1 with the first table into 0x2 with the second. With no request, the
    // own-half test decides between a clearance and a shot. A table of 0 means that no default
    // plan is expected.
    const Case cases[] = {
        {"asked for the strike", 0x4000, 0, 0, [] {}, {"prepare", "through pass"}, 0, 0, 0, 0},
        {"the request's receiver", 0x8004, 0, 0, [&] { match.the_ball().request_figure() = f.addr(); }, {"requested receiver"}, 0, 0, 0, 30},
        {"played on, lead pass asked", 0x8000, 0x8, 0x2000000, [] {}, {"default"}, 0x2, 0x80002222u, 0.5f, 30},
        {"played on", 0x8000, 0x8, 0, [] {}, {"default"}, 0x1, 0x80001111u, 0.5f, 30},
        {"a lead pass", 0x8000, 0, 0x2000000, [&] { f.action_params(3) = m.addr(); }, {"lead pass"}, 0x2, 0, 0, 30},
        {"towards the named team-mate", 0x4, 0, 0, [&] { f.action_params(3) = m.addr(); }, {"default"}, 0x1, 0x80001111u, 1.5f, 30},
        {"named team-mate behind: the one towards D", 0x4, 0, 0, [&] {
             f.action_params(3) = m.addr();
             m.ball_bearing() = 2.5f;
             towards = n.addr();
         }, {"default"}, 0x1, 0x80001111u, 2.5f, 30},
        {"plain request", 0x1, 0, 0, [] {}, {"default"}, 0x2, 0x80002222u, 0.5f, 30},
        {"own half: a clearance", 0, 0x8, 0, [&] { own_half.returns(1); }, {"default"}, 0x2, clearance_table, 0.5f, 0},
        {"other half: a shot", 0, 0, 0, [] {}, {"shot", "attempt", "rumble"}, 0x4, 0, 0, 0},
    };
    // The upper half is nonzero on purpose: 0xFFF6 read as a signed halfword is -10, while a read
    // of the whole word would give 131062.
    put_u32(us::match::ram::shot_rumble_strength.addr, 0x0001FFF6); // taken as the halfword -10
    for (const Case& c : cases) {
        log.clear();
        f.button_events() = c.request;
        f.flags_c4() = c.c4;
        f.flags_c0() = c.c0;
        // Both low bits are set so that the later check for 0x2 shows that bit 0 is cleared and
        // its neighbour kept, whichever branch is taken.
        f.flags_c8() = 0x3;
        f.action_params(3) = 0;
        m.ball_bearing() = 1.5f;
        towards = 0;
        own_half.returns(0);
        match.the_ball().request_figure() = 0;
        match.the_ball().kick_flags() = 0;
        put_u16(us::match::ram::pass_meeting_frames.addr, 0);
        put_u16(us::match::ram::kick_meeting_frames.addr, 0);
        // Has to follow the resets above, which would otherwise wipe out the case's receiver,
        // request figure or own-half answer.
        c.set_up();
        plan(1);
        EXPECT_EQ(log, c.calls) << c.name;
        EXPECT_EQ(match.the_ball().kick_flags(), c.kick_flags) << c.name;
        EXPECT_EQ(f.flags_c8(), 0x2u) << c.name;
        EXPECT_EQ(u16(us::match::ram::pass_meeting_frames.addr), c.pass_frames) << c.name;
        if (c.table != 0) {
            const recomp_context& k = last["default"];
            EXPECT_EQ(static_cast<uint32_t>(k.r7), c.table) << c.name;
            // The clearance uses the fixed index 12, whereas the other default plans pass on the
            // figure's kick power of 17.
            EXPECT_EQ(static_cast<uint32_t>(k.r6), c.table == clearance_table ? 12u : 17u) << c.name;
            // The first argument is an integer, so the calling convention passes the float
            // direction in a general register. Its bits have to be copied into a float, as a
            // numeric conversion would give a different value.
            uint32_t bits = static_cast<uint32_t>(k.r5);
            float d;
            std::memcpy(&d, &bits, 4);
            EXPECT_FLOAT_EQ(d, c.direction) << c.name;
        }
    }
    // The strike request passes kind 2 for the flagged strikes; the shot its steps and the rumble.
    EXPECT_EQ(static_cast<uint32_t>(last["through pass"].r5), 2u);
    EXPECT_EQ(static_cast<uint32_t>(last["shot"].r7), steps);
    EXPECT_EQ(static_cast<uint32_t>(last["shot"].r6), 17u);
    EXPECT_EQ(static_cast<int32_t>(last["rumble"].r5), -10);
    // The loop zeroes this word before each case, so the 30 was written by the last case, the
    // shot.
    EXPECT_EQ(u16(us::match::ram::kick_meeting_frames.addr), 30u);
    EXPECT_EQ(f.flags_c4() & 0x8, 0u); // the clearance cleared it
}

TEST_F(Strike, KickVariants) {
    RoutineStub launch{fn::launch_ball_type_26};
    RoutineStub team_plan{fn::func_8024ED6C_ovl_4A9360};
    contests_test::ActionSetup setup;
    put_f32(us::match::ram::variant_113_speed.addr, 4.4f);
    struct Case {
        recomp::fn_addr routine;
        float speed;
        double want;
        uint16_t action;
    } const cases[] = {
        {fn::kick_ball_action_122, 1.0f, 3.2, 122}, {fn::kick_ball_action_81, 1.5f, 3.0, 81},
        {fn::kick_ball_action_121, 0.0f, 3.6, 121}, {fn::kick_ball_action_121, 1.5f, 3.24, 121},
        {fn::kick_ball_action_113, 2.0f, 4.4, 113},
    };
    // The expected speeds show how the variants differ: for action 121 a run speed of 1.5 lowers
    // the kick from 3.6 to 3.24, and action 113 takes the 4.4 stored in memory above.
    for (const Case& c : cases) {
        f.speed() = c.speed;
        f.facing() = 0.3f;
        // Action 122 leaves 8 here and the other variants leave it alone, so without this reset
        // its value would show up in the next case.
        f.touch_countdown() = 0;
        run(c.routine, f.addr());
        const auto [figure, speed, direction, elevation] = launch.calls().back().args<uint32_t, float, float, float>();
        EXPECT_EQ(figure, f.addr());
        EXPECT_NEAR(speed, c.want, 1e-5) << c.action;
        EXPECT_EQ(direction, 0.3f);
        // This is -pi/4, an angle of 45 degrees, and it is the same for the four variants.
        EXPECT_EQ(elevation, -0.7853982f);
        EXPECT_EQ(u32(us::ram::ball_addr + 0x2C), 0x3E555553u);
        EXPECT_EQ(u32(0x802DBD70), 0x3E555553u);
        EXPECT_EQ(f.action_id(), c.action);
        EXPECT_EQ(f.touch_countdown(), c.action == 122 ? 8u : 0u);
    }
    EXPECT_EQ(team_plan.call_count(), 5u);
}

} // namespace
