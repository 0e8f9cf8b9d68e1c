// The behaviour handler: every code row's run speed, arrival radius and the helpers it asks,
// with the helpers replaced by recorders; the early returns and the radius widening.
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "behaviour_test.hpp"

namespace behaviour_test {
namespace {

// Members are public because the row setups are plain lambdas that receive a Handler&, and a test
// class derived from Handler could not reach protected members through such a reference. The
// handler itself runs for real; its helpers only note that they were asked, so the trace shows the
// choice made for a code.
class Handler : public BehaviourTest {
public:
    // Runs once before each test and again before every row of the table, so it holds the values
    // that rows may override: full speed 2.5, target distance 20, ball distance 50. A changed
    // default here shifts the expected numbers of many rows.
    void SetUp() override {
        match.phase(0);
        f().full_speed() = 2.5f;
        f().target_distance() = 20.0f;
        f().ball_distance() = 50.0f;
        f().behaviour() = 1;
        f().action_id() = 20;
        // The focus figure belongs to the other side, and its target distance of 40 is a default
        // too. Rows such as 85, 93 and 116 set their own distance on it to reach another branch.
        us::restart_state(rdram, us::ram::restart_state_addr, "test").focus_figure() = fig(1, 1).addr();
        fig(1, 1).target_distance() = 40.0f;
        put_u32(us::ram::ball_pointer.addr, us::ram::ball_addr);
        // Rows expect a moving figure unless they say otherwise. Code 36, for example, has arrival
        // radius 20 when this answers 1.
        standing.returns(0);
    }
    us::match_figure f() const { return fig(0, 6); }
    us::team_record t() const { return team(0); }
    us::match_model model() const { return {rdram, f().model(), "test"}; }

    // A recorder that appends its name and arguments to the trace.
    support::RoutineStub::Behaviour record(const char* name, int floats, int ints, uint32_t v0 = 0) {
        // The captures are copies, since the returned function runs long after record() has ended.
        // The name is kept as a bare pointer, so it must be a string literal or something else
        // that lives as long as the stub.
        return [this, name, floats, ints, v0](uint8_t* rd, recomp_context* ctx) {
            std::string entry = name;
            // The two counts only choose a format. Any positive float count reads the figure and
            // exactly three floats, and otherwise any positive int count reads the figure and two
            // integers; with both at zero just the name is noted.
            if (floats > 0) {
                const auto [fig, a, b, c] = recomp::read_args<uint32_t, float, float, float>(rd, ctx);
                const float v[3] = {a, b, c};
                char buf[96];
                // %g keeps six significant digits and drops trailing zeros, so the float nearest
                // 2.28 prints as 2.28 and 100.0 as 100. The table's strings depend on this form.
                std::snprintf(buf, sizeof buf, "(%g,%g,%g)", v[0], v[1], v[2]);
                entry += buf;
            } else if (ints > 0) {
                // Read as signed, so that code 48 shows up as pos(0,-10) and not as a huge
                // positive number.
                const auto [fig, m, k] = recomp::read_args<uint32_t, int32_t, int32_t>(rd, ctx);
                entry += "(" + std::to_string(m) + "," + std::to_string(k) + ")";
            }
            // Entries are joined by single spaces in call order, so a helper asked too early, too
            // late or twice changes the string and fails the row.
            trace += trace.empty() ? entry : " " + entry;
            // The answer matters for slow: with 1, code 4 stops after that helper and neither
            // widen nor a speed helper follows.
            recomp::write_result(ctx, v0);
        };
    }

    // Declared ahead of the recorders that append to it, so it is built before them and destroyed
    // after them.
    std::string trace;
    // Recorders leave the figure's speed alone. A row that hands the speed over to a helper
    // therefore still ends with the handler's own starting value of 1.5, and the helper's
    // arguments in the trace are what is really checked.
    support::RoutineStub ramp{fn::ramp_run_speed, record("ramp", 3, 0)};
    support::RoutineStub ramp_t{fn::ramp_run_speed_by_tactic, record("ramp_t", 3, 0)};
    support::RoutineStub pos{fn::set_positioning_run_speed, record("pos", 0, 2)};
    support::RoutineStub attack{fn::set_attacking_run_speed, record("attack", 0, 0)};
    support::RoutineStub meet{fn::set_run_speed_to_meet_ball, record("meet", 0, 0)};
    support::RoutineStub pursuit{fn::set_run_speed_for_ball_pursuit, record("pursuit", 0, 0)};
    support::RoutineStub by_rating{fn::set_run_speed_by_rating, record("rating", 0, 0)};
    support::RoutineStub receiver{fn::set_receiver_run_speed, record("receiver", 0, 0)};
    support::RoutineStub adjust{fn::adjust_run_speed_for_tactic, record("adjust", 0, 0)};
    support::RoutineStub ease{fn::ease_run_speed_when_near, record("ease", 0, 0)};
    support::RoutineStub rotation{fn::mark_player_in_rotation, record("rotation", 0, 0)};
    support::RoutineStub jog{fn::set_default_jog_speed, record("jog", 0, 0)};
    support::RoutineStub widen{fn::widen_arrival_radius_beyond_line, record("widen", 0, 0)};
    support::RoutineStub slow{fn::slow_down_by_team_chance, record("slow", 0, 0)};
    // These three answer questions and leave no entry in the trace. Rows script them with
    // returns(), as code 21 does with hold_back: an answer of 1 removes the ramp and gives speed
    // 1.
    support::RoutineStub timer{fn::check_ball_timer_against_bearing};
    support::RoutineStub settled{fn::is_ball_settled_for_team};
    support::RoutineStub hold_back{fn::is_in_cover_window};
    // Half of the fraction asked, and the shift k as the offset.
    support::RoutineStub cycle{fn::get_player_cycle_fraction, [](uint8_t* rd, recomp_context* ctx) {
                                   recomp::write_result(ctx, std::get<1>(recomp::read_args<uint32_t, float>(rd, ctx)) * 0.5f);
                               }};
    // r5 carries the second integer argument in the MIPS calling convention, so the result shows
    // directly which shift the handler passed.
    support::RoutineStub offset{fn::get_team_setting_offset, [](uint8_t*, recomp_context* ctx) {
                                    recomp::write_result(ctx, static_cast<uint32_t>(ctx->r5));
                                }};
};

using setup = std::function<void(Handler&)>;

// One table covers the codes because they share the same checks. A code appears several times when
// its result depends on state: code 88 has radius 15, 90, 20, 40 or 4.5 for restart steps 15, 14,
// 13, 1 and 0. Codes 0, 151 and 255 at the end show that values without a row of their own fall
// back to the jog.
TEST_F(Handler, EveryCodeRow) {
    const auto none = [](Handler&) {};
    const auto counter5 = [](Handler& h) { h.put_u32(ram::play_counter.addr, 5); };
    // Counter 5 is past the first threshold of 4 but short of the other two, 15 and 20. The codes
    // prepared this way, 2, 3 and 5, all end in the attacking speed helper.
    const auto in_possession = [](Handler& h) {
        h.put_u32(ram::play_counter.addr, 5);
        h.t().possession() = 1;
        h.position(0, 6).flags() = 0x80;
        h.t().run_threshold_in(0) = 4;
        h.t().run_threshold_in(1) = 15;
        h.t().run_threshold_in(2) = 20;
    };
    // The opposite arrangement for a team without the ball: counter 5 is short of the first two
    // thresholds and past the third. Codes 149 and 28 then jog, while 11 and 6 take the
    // positioning speed and ease it.
    const auto out_thresholds = [](Handler& h) {
        h.put_u32(ram::play_counter.addr, 5);
        h.t().run_threshold_out(0) = 15;
        h.t().run_threshold_out(1) = 15;
        h.t().run_threshold_out(2) = 4;
    };
    // Returns a setup rather than being one. The bit is captured by value because the outer
    // parameter is gone by the time the row runs, and the assignment replaces the whole flag word.
    const auto team_flag = [](uint32_t bit) { return [bit](Handler& h) { h.t().flags_ea4() = bit; }; };
    const auto is_standing = [](Handler& h) { h.standing.returns(1); };
    // The handler looks at the word at 0xAC of the ball: with team 0's address there, code 68
    // walks at 0.4, and with zero it ramps from 3 to 1.5 over 100.
    const auto set_piece = [](Handler& h) { h.put_u32(us::ram::ball_addr + 0xAC, MatchState::team(0)); };
    const struct row {
        uint32_t code;
        // Runs after SetUp and after the code is stored, so it can override any default. Empty
        // setups still need a callable, which is why the table uses none and not a null function.
        setup prepare;
        // An empty string is a real expectation: no recorder was asked, and the handler set speed
        // and radius by itself.
        const char* trace;
        // 1.5 is also what a row shows when nothing in it touches the speed, as with code 109.
        // Code 34 does both: it sets 2.5 and asks for a ramp.
        float s;
        // The starting radius is 4.5. Values of 0 for code 65 and -1 for code 93 are intended
        // results, not placeholders for an unchecked field.
        float r;
    } rows[] = {
        {1, counter5, "slow widen pos(0,0) ease", 1.5f, 4.5f},
        {2, in_possession, "slow widen attack", 1.5f, 4.5f},
        {149, out_thresholds, "slow widen jog", 1.5f, 4.5f},
        {11, out_thresholds, "slow widen pos(0,0) ease", 1.5f, 4.5f},
        {3, in_possession, "slow widen attack", 1.5f, 4.5f},
        {28, out_thresholds, "slow widen jog", 1.5f, 4.5f},
        {5, in_possession, "slow widen attack", 1.5f, 4.5f},
        {6, out_thresholds, "slow widen pos(0,0) ease", 1.5f, 4.5f},
        {4, [](Handler& h) { h.slow.does(h.record("slow", 0, 0, 1)); }, "slow", 1.5f, 4.5f},
        {7, none, "pos(1,0) ramp_t(100,2.5,1.5)", 1.5f, 4.5f},
        {7, [](Handler& h) { h.ball().flags_b() = 0x1000; }, "pos(1,0) ramp_t(20,2.5,1.5)", 1.5f, 4.5f},
        {8, none, "pos(0,0)", 1.5f, 4.5f},
        {35, none, "pos(0,0)", 1.5f, 4.5f},
        {9, none, "jog", 1.5f, 4.5f},
        {134, none, "jog", 1.5f, 4.5f},
        {14, none, "attack rotation", 1.5f, 4.5f},
        {46, none, "attack rotation", 1.5f, 4.5f},
        {17, none, "rating adjust rotation", 1.5f, 4.5f},
        {20, none, "pos(2,0)", 1.5f, 20.0f},
        {21, none, "ramp_t(43,2.5,1.5)", 1.5f, 4.5f},
        {21, [](Handler& h) { h.hold_back.returns(1); }, "", 1.0f, 4.5f},
        {21, team_flag(1), "ramp_t(19,2.5,1.5)", 1.5f, 4.5f},
        {23, [](Handler& h) { set_target(h.f(), 10, 5); }, "pos(0,5)", 1.5f, 4.5f},
        {23, [](Handler& h) { set_target(h.f(), 5, 10); }, "ramp(30,2.5,1)", 1.5f, 4.5f},
        {24, none, "meet", 1.5f, 5.0f},
        {38, none, "meet", 1.5f, 5.0f},
        {25, none, "pursuit", 1.5f, 4.5f},
        {25, [](Handler& h) { h.put_u32(ram::power_shooter.addr, h.f().addr()); }, "", 2.5f, 4.5f},
        {60, [](Handler& h) { h.f().body_size() = 2.0f; h.put_f32(ram::meeting_step_height.addr, 0.0f); }, "pursuit", 1.5f, 5.0f},
        {133, [](Handler& h) { h.match.phase(5); }, "ramp_t(82,2.5,1)", 1.5f, 7.0f},
        {26, none, "ramp_t(37,2.5,1.5)", 1.5f, 4.5f},
        {55, none, "ramp_t(42,2.5,1.5)", 1.5f, 4.5f},
        {29, [](Handler& h) { h.settled.returns(1); }, "ramp(60,2.28,0.5)", 1.5f, 4.5f},
        {29, none, "ramp(60,2.28,0.2)", 1.5f, 4.5f},
        {31, team_flag(0x10), "", 2.0f, 4.5f},
        {40, none, "ramp(80,3,0.6)", 1.5f, 4.5f},
        {41, [](Handler& h) { h.f().flags_f2() = 0x100; }, "", 3.0f, 4.5f},
        {32, none, "meet", 1.5f, 4.5f},
        {32, [](Handler& h) { h.t().level() = 3; }, "meet", 1.5f, 4.5f},
        {33, [](Handler& h) { h.match.phase(5); }, "ramp(80,3,1.5)", 1.5f, 2.0f},
        {34, [](Handler& h) { h.f().target_distance() = 61.0f; }, "ramp(30,1.8,0.5)", 2.5f, 3.0f},
        {36, team_flag(1), "ramp_t(20,2.5,2.28)", 1.5f, 5.0f},
        {36, is_standing, "ramp_t(40,2.5,2.28)", 1.5f, 20.0f},
        {36, [](Handler& h) { set_target(h.f(), 100, 0); h.ball().pos_z() = 200.0f; }, "ramp_t(40,2.28,0.5)", 1.5f, 5.0f},
        {37, none, "", 2.28f, 2.0f},
        {42, none, "meet", 1.5f, 4.5f},
        {148, none, "meet", 1.5f, 4.5f},
        {43, [](Handler& h) { h.timer.returns(1); }, "", 0.5f, 4.5f},
        {44, none, "receiver", 1.5f, 4.5f},
        {45, [](Handler& h) { set_target(h.f(), -10, 0); }, "", 1.5f, 4.5f},
        {45, [](Handler& h) { set_target(h.f(), 18, 0); }, "", 2.28f, 4.5f},
        {47, none, "ramp_t(100,2.5,1.5)", 1.5f, 9.5f},
        {48, none, "pos(0,-10) ramp(100,2.5,1.5)", 1.5f, 14.5f},
        {51, [](Handler& h) { h.t().level() = 2; }, "ramp_t(52,2.5,2)", 1.5f, 5.0f},
        {53, none, "ramp(30,3,2.28)", 1.5f, 4.5f},
        {56, none, "ramp_t(25,2.5,1.5)", 1.5f, 4.5f},
        {57, none, "adjust", 3.0f, 4.5f},
        {58, [](Handler& h) { h.f().target_distance() = 12.0f; }, "", 2.5f, 4.5f},
        {59, [](Handler& h) { h.f().ball_distance() = 61.0f; }, "", 3.0f, 4.5f},
        {61, none, "ramp_t(60,2.28,1)", 1.5f, 4.5f},
        {63, none, "", 0.0f, 4.5f},
        {85, [](Handler& h) { h.fig(1, 1).target_distance() = 60.0f; h.f().target_distance() = 70.0f; }, "", 0.95f, 4.5f},
        {63, team_flag(0x100), "ramp(40,1.89,1)", 1.5f, 4.5f},
        {64, [](Handler& h) { h.put_u32(ram::scene_figures.addr, h.fig(1, 2).addr()); h.fig(1, 2).action_id() = 54; h.f().target_distance() = 2.0f; h.f().action_id() = 3; },
         "ramp(40,2.5,1.5)", 1.5f, 10.0f},
        {65, none, "ramp(40,2.28,1.1)", 1.5f, 0.0f},
        {66, [](Handler& h) { h.put_u16(ram::restart_step.addr, 12); }, "", 0.0f, 4.5f},
        {91, team_flag(0x100), "ramp(40,1.89,1)", 1.5f, 4.5f},
        {67, set_piece, "ramp(80,2.28,0.5)", 1.5f, 4.5f},
        {67, [](Handler& h) { h.f().ball_distance() = 5.0f; }, "ramp(40,2.5,1.5)", 1.5f, 7.0f},
        {68, set_piece, "", 0.4f, 7.0f},
        {68, none, "ramp(100,3,1.5)", 1.5f, 7.0f},
        {69, none, "ramp(40,2.5,1.5)", 1.5f, 10.0f},
        {70, none, "", 0.5f, 4.5f},
        {71, none, "", 0.5f, 4.5f},
        {72, [](Handler& h) { h.f().flags_c0() = 0x80; }, "", 0.3f, 4.5f},
        {73, [](Handler& h) { h.model().base_animation() = 381; }, "", 0.3f, 4.5f},
        {74, none, "", 0.75f, 4.5f},
        {75, none, "ramp(40,1.89,1)", 1.5f, 4.5f},
        {76, none, "ramp(50,3,1)", 1.5f, 4.5f},
        {76, [](Handler& h) { h.match.place(0, 6, 351.0f, 0.0f); h.model().base_animation() = 380; }, "", 0.2f, 4.5f},
        {77, [](Handler& h) { h.match.phase(5); }, "ramp(80,3,1.5)", 1.5f, 4.5f},
        {78, none, "", 1.5f, 2.0f},
        {79, none, "ramp(50,1.5,0.5)", 1.5f, 15.0f},
        {80, none, "", 1.5f, 8.0f},
        {81, none, "jog", 1.5f, 4.5f},
        {82, none, "ramp(80,3,1.5)", 1.5f, 4.5f},
        {83, none, "ramp(80,3,0.6)", 1.5f, 4.5f},
        {84, none, "ramp(80,3,0.6)", 1.5f, 4.5f},
        {86, none, "ramp(50,1.99,0.5)", 1.5f, 4.5f},
        {87, none, "ramp(50,3,0.6)", 1.5f, 7.0f},
        {88, [](Handler& h) { h.put_u16(ram::restart_step.addr, 15); }, "ramp(50,2.5,1)", 1.5f, 15.0f},
        {88, [](Handler& h) { h.put_u16(ram::restart_step.addr, 14); }, "ramp(80,2.5,1.5)", 1.5f, 90.0f},
        {88, [](Handler& h) { h.put_u16(ram::restart_step.addr, 13); }, "ramp(40,2.5,1.5)", 1.5f, 20.0f},
        {88, [](Handler& h) { h.put_u16(ram::restart_step.addr, 1); }, "ramp(40,2.5,1.5)", 1.5f, 40.0f},
        {88, none, "ramp(40,2.5,1.5)", 1.5f, 4.5f},
        {89, none, "", 1.5f, 7.0f},
        {90, set_piece, "", 0.4f, 4.5f},
        {90, none, "ramp(40,1.75,1)", 1.5f, 4.5f},
        {92, [](Handler& h) { h.f().celebration() = 7; }, "ramp(30,2.28,1.5)", 1.5f, 60.0f},
        {93, none, "ramp(40,2.3,1.4)", 1.5f, -1.0f},
        {93, [](Handler& h) { h.t().flags_ea4() = 0x100; h.fig(1, 1).target_distance() = 51.0f; }, "", 1.4f, 10.0f},
        {94, none, "ramp(50,3,1)", 1.5f, 4.5f},
        {101, none, "ramp(50,3,1)", 1.5f, 4.5f},
        {95, none, "ramp(30,3,0.5)", 1.5f, 4.5f},
        {96, none, "ramp(20,3,1)", 1.5f, 4.5f},
        {123, none, "ramp(20,3,1)", 1.5f, 4.5f},
        {97, none, "ramp(20,0.9,0.5)", 1.5f, 4.5f},
        {98, none, "ramp(80,3,0.5)", 1.5f, 1.0f},
        {99, none, "", 0.5f, 1.5f},
        {100, none, "ramp(10,2.5,1)", 1.5f, 3.0f},
        {102, none, "", 1.5f, 0.5f},
        {103, none, "", 2.5f, 0.5f},
        {104, none, "", 1.25f, 3.0f},
        {105, none, "", 0.75f, 3.0f},
        {106, none, "", 1.5f, 4.0f},
        {109, none, "", 1.5f, 4.5f},
        {116, [](Handler& h) { h.fig(1, 1).target_distance() = 30.0f; }, "ramp(100,3,0.5)", 1.5f, 4.5f},
        {110, none, "ramp(100,1.2,0.5)", 1.5f, 4.5f},
        {114, none, "", 1.5f, 1.0f},
        {115, [](Handler& h) { h.t().designated_figure() = h.fig(0, 9).addr(); h.fig(0, 9).target_distance() = 11.0f; }, "", 0.5f, 4.5f},
        {115, [](Handler& h) { h.t().designated_figure() = h.fig(0, 9).addr(); h.fig(0, 9).target_distance() = 10.0f; h.fig(1, 1).action_id() = 102; }, "", 1.0f, 2.0f},
        {117, none, "ramp(40,2.5,1.5)", 1.5f, 5.0f},
        {139, none, "ramp(40,2.5,1.5)", 1.5f, 5.0f},
        {124, none, "ramp(50,1.99,0.5)", 1.5f, 20.0f},
        {127, [](Handler& h) { h.f().record_step() = 2; }, "", 0.5f, 4.5f},
        {127, none, "ramp(20,1.5,0.5)", 1.5f, 4.5f},
        {135, none, "ramp(40,2.5,1.5)", 1.5f, 3.0f},
        {136, [](Handler& h) { h.f().celebration() = 45; }, "", 2.5f, 90.0f},
        {137, none, "ramp(80,2.5,0.5)", 1.5f, 40.0f},
        {138, none, "", 1.2f, 40.0f},
        {140, [](Handler& h) { h.fig(1, 1).action_id() = 124; }, "ramp(40,2.28,1)", 1.5f, 3.0f},
        {140, none, "", 0.5f, 3.0f},
        {141, none, "", 1.5f, 2.0f},
        {142, none, "ramp(40,2.5,0.5)", 1.5f, 10.0f},
        {143, none, "ramp(40,2.5,0.5)", 1.5f, 57.0f},
        {144, none, "ramp(40,1.5,1)", 1.5f, 7.0f},
        {145, none, "ramp(50,0.675,0.5)", 1.5f, 4.5f},
        {146, [](Handler& h) { h.t().timing_bits() = 201; h.t().chance() = 0; }, "", 2.28f, 4.5f},
        {146, [](Handler& h) { h.t().timing_bits() = 200; h.t().chance() = 0; }, "", 2.5f, 4.5f},
        {147, none, "ramp(30,2.5,2.28)", 1.5f, 4.5f},
        {150, none, "", 1.6f, 4.5f},
        {0, none, "jog", 1.5f, 4.5f},
        {151, none, "jog", 1.5f, 4.5f},
        {255, none, "jog", 1.5f, 4.5f},
    };
    for (const row& rw : rows) {
        // Called by hand because the test framework runs it only once per test, while every row
        // needs the default distances, speeds and standing answer back.
        SetUp();
        trace.clear();
        // The cast fits because codes go up to 255. Storing the code before the setup lets a setup
        // see or replace it.
        f().behaviour() = static_cast<uint8_t>(rw.code);
        rw.prepare(*this);
        run(fn::run_figure_behaviour, f().addr());
        EXPECT_EQ(trace, rw.trace) << "code " << rw.code;
        EXPECT_NEAR(f().speed_limit(), rw.s, 1e-6) << "code " << rw.code;
        EXPECT_FLOAT_EQ(f().arrival_radius(), rw.r) << "code " << rw.code;
        // The copies must be exactly equal to the final values, so they have to be taken after the
        // row's last change. The early returns further down make no copies.
        EXPECT_EQ(f().saved_speed_limit(), f().speed_limit()) << "code " << rw.code;
        EXPECT_EQ(f().saved_arrival_radius(), f().arrival_radius()) << "code " << rw.code;
        // Reset what the rows change so the next starts from the same state.
        t().possession() = 0;
        // SetUp does not touch the team's fields, so a flag such as 0x100 from code 91 would
        // otherwise still be set for the following rows.
        t().flags_ea4() = 0;
        t().level() = 0;
        t().designated_figure() = 0;
        for (uint32_t i = 0; i < 3; i++) {
            t().run_threshold_in(i) = 0;
            t().run_threshold_out(i) = 0;
        }
        position(0, 6).flags() = 0;
        ball().flags_b() = 0;
        put_u32(ram::play_counter.addr, 0);
        put_u32(ram::power_shooter.addr, 0);
        put_u16(ram::restart_step.addr, 0);
        put_u32(us::ram::ball_addr + 0xAC, 0);
        f().flags_c0() = 0;
        f().flags_f2() = 0;
        f().celebration() = 0;
        f().record_step() = 0;
        // Code 60 lowers the body size to 2; 17.5 is put back for the rows after it.
        f().body_size() = 17.5f;
        model().base_animation() = 0;
        // Code 76 moves the figure to x = 351 to reach its slow branch, so it has to return to the
        // centre.
        match.place(0, 6, 0.0f, 0.0f);
        set_target(f(), 0, 0);
        // Codes 115 and 140 choose their branch by the focus figure's action, setting 102 and 124.
        // Any leftover would send a later row down the wrong one.
        fig(1, 1).action_id() = 3;
        // Code 4 installs a recorder that answers 1. Without the one answering 0, later codes that
        // ask slow first would stop there.
        slow.does(record("slow", 0, 0));
        hold_back.returns(0);
        timer.returns(0);
        settled.returns(0);
        match.phase(0);
    }
}

TEST_F(Handler, EarlyReturnsKeepTheSpeedOrWalkSlowly) {
    // 2.2 differs from the usual starting speed of 1.5, so finding it afterwards proves that the
    // handler left before setting a speed.
    f().speed_limit() = 2.2f;
    f().flags_c8() = 0x100;
    standing.returns(1);
    // Code 26 would normally ask for a tactic ramp, so the empty trace shows that its row was not
    // reached.
    f().behaviour() = 26;
    run(fn::run_figure_behaviour, f().addr());
    EXPECT_FLOAT_EQ(f().speed_limit(), 2.2f) << "frozen by the rotation";
    EXPECT_FLOAT_EQ(f().arrival_radius(), 5.0f);
    EXPECT_EQ(trace, "");
    f().flags_c8() = 0;
    const us::restart_state rs(rdram, us::ram::restart_state_addr, "test");
    // The flag and the offender pointer are set together, and the figure is the offender itself.
    // It then walks at 0.5 with radius 5. The flag of the first case is cleared above so that it
    // cannot answer first.
    rs.match_flags_a() = 0x10;
    rs.offender() = f().addr();
    run(fn::run_figure_behaviour, f().addr());
    EXPECT_FLOAT_EQ(f().speed_limit(), 0.5f);
    EXPECT_FLOAT_EQ(f().arrival_radius(), 5.0f);
    EXPECT_EQ(f().saved_speed_limit(), 0.0f) << "no copies on an early return";
}

// Built directly on MatchTest, without the scripted standing answer that the Handler tests use,
// because here the routine's own decision is under test.
class StandingFigure : public us_test::MatchTest {};

TEST_F(StandingFigure, StandsWhenStandingStillOrWithoutABehaviour) {
    const us::match_figure f = match.fig(0, 4);
    // Each reason is enough alone: action 3 at full speed, a speed below 0.0001 with another
    // action, or behaviour code 0 while moving. The limit itself counts as moving, so 0.0001 gives
    // 0.
    const struct {
        uint16_t action;
        float speed;
        uint8_t code;
        uint32_t still;
    } cases[] = {{3, 1.0f, 5, 1}, {20, 0.00009f, 5, 1}, {20, 0.0001f, 5, 0}, {20, 1.0f, 0, 1}};
    for (const auto& c : cases) {
        f.action_id() = c.action;
        f.speed() = c.speed;
        f.behaviour() = c.code;
        EXPECT_EQ(run(fn::is_standing_or_still, f.addr()), c.still) << c.action << " " << c.speed;
    }
}

// Replaces only the ratings and the team setting, so that the widening and the default jog run for
// real with known inputs.
class ArrivalRadius : public BehaviourTest {
protected:
    us::match_figure f() const { return fig(0, 6); }
    support::RoutineStub offset{fn::get_team_setting_offset, [](uint8_t*, recomp_context* ctx) {
                                    recomp::write_result(ctx, static_cast<uint32_t>(ctx->r5));
                                }};
    support::RoutineStub scale_30{fn::scale_value_by_rating_30};
    support::RoutineStub scale_2f{fn::scale_value_by_rating_2f};
};

TEST_F(ArrivalRadius, WidensBeyondTheSideZeroLineByPossession) {
    // c = truncate(offset(3) + 4.5 + 10 + 4.5) = 22; d = 2 x (30-rating - 2f-rating) = 10.
    scale_30.returns(15);
    scale_2f.returns(10);
    // With d = 10 and the line at 100, a team in possession widens beyond 100 - 10 = 90, so 95
    // does and 90 does not. Without possession the limit is 100 + 10 = 110 and the test turns
    // round: 109 widens and 111 does not. In phase 3 a standing figure gets 10 instead.
    const struct {
        int16_t possession;
        float z;
        int16_t line;
        uint8_t phase;
        uint32_t standing_answer;
        float radius;
    } cases[] = {
        {1, 95.0f, 100, 0, 0, 22.0f},  {1, 90.0f, 100, 0, 0, 4.5f},  {0, 111.0f, 100, 0, 0, 4.5f},
        {0, 109.0f, 100, 0, 0, 22.0f}, {1, 0.0f, 100, 3, 1, 10.0f}, {1, 0.0f, 100, 3, 0, 4.5f},
    };
    for (const auto& c : cases) {
        team(0).possession() = c.possession;
        team(0).ball_forward_z() = c.line;
        match.place(0, 6, 0.0f, c.z).phase(c.phase);
        standing.returns(c.standing_answer);
        // Put back each time, because a row that does not widen leaves the radius as it found it
        // and would otherwise show the previous 22.
        f().arrival_radius() = 4.5f;
        run(fn::widen_arrival_radius_beyond_line, f().addr());
        EXPECT_FLOAT_EQ(f().arrival_radius(), c.radius) << c.possession << " " << c.z;
    }
    // The line is side 0's whatever the figure's side.
    team(1).possession() = 1;
    // The two lines are chosen to give different answers. Measured against -500 the figure would
    // be far beyond the line and get the wide radius; against side 0's 200 it falls short and
    // keeps 4.5.
    team(1).ball_forward_z() = -500;
    team(0).ball_forward_z() = 200;
    match.place(1, 6, 0.0f, -95.0f).phase(0);
    fig(1, 6).arrival_radius() = 4.5f;
    run(fn::widen_arrival_radius_beyond_line, fig(1, 6).addr());
    EXPECT_FLOAT_EQ(fig(1, 6).arrival_radius(), 4.5f);
}

TEST_F(ArrivalRadius, DefaultJogRampsOver30) {
    support::RoutineStub cycle{fn::get_player_cycle_fraction};
    // The answer is fixed at 0.3, whatever fraction is asked. The fraction passed in is checked
    // separately at the end and must be 0.6.
    cycle.does([](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0.3f); });
    // Given no behaviour of its own, this stub serves to capture the arguments: distance 30, then
    // speeds 1.5 and 0.5.
    support::RoutineStub ramp_t{fn::ramp_run_speed_by_tactic};
    run(fn::set_default_jog_speed, f().addr());
    const auto [fig, d, v, n] = ramp_t.calls().at(0).args<uint32_t, float, float, float>();
    EXPECT_EQ(fig, f().addr());
    EXPECT_FLOAT_EQ(d, 30.0f);
    EXPECT_FLOAT_EQ(v, 1.5f);
    EXPECT_FLOAT_EQ(n, 0.5f);
    EXPECT_FLOAT_EQ(std::get<1>(cycle.calls().at(0).args<uint32_t, float>()), 0.6f);
}

} // namespace
} // namespace behaviour_test
