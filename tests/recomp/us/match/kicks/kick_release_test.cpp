// The kick release: the release chosen by the requested ball action, the ball's flags by play
// phase, the dead-ball extras, the powers and spreads of the second release against their
// formulas, the fixed launch of power 0, the struck sounds with their pan, the third release by
// half, the caller's release and the end of the action records.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

float float_arg(uint64_t reg) {
    const auto bits = static_cast<uint32_t>(reg);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

class Release : public us_test::MatchTest {
protected:
    Release() {
        match.phase(0);
        f.button_events() = 0;
        f.flags_c4() = 0;
        f.flags_e8() = 0;
        f.kick_power() = 5;
        match.the_ball().kick_flags() = 0;
        match.the_ball().flags_b() = 0;
        match.the_ball().screen_x() = -0.25f; // the pan of the ball's sounds
    }
    // Stubs that log their name, keeping each one's last context.
    void logged(std::initializer_list<std::pair<recomp::fn_addr, const char*>> routines) {
        for (const auto& entry : routines) {
            const std::string name = entry.second;
            stubs.emplace_back(std::make_unique<RoutineStub>(entry.first, [this, name](uint8_t*, recomp_context* ctx) {
                log.push_back(name);
                last[name] = *ctx;
            }));
        }
    }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const support::RecordedCall& c : sound.calls()) {
            out.push_back(c.arg(0));
        }
        return out;
    }
    const us::match_figure f = match.fig(0, 9);
    std::vector<std::unique_ptr<RoutineStub>> stubs;
    std::vector<std::string> log;
    std::map<std::string, recomp_context> last;
    RoutineStub sound{fn::request_sound_with_pan};
    RoutineStub control_state{fn::check_player_control_state};
    RoutineStub dust{fn::spawn_pooled_effect};
    RoutineStub watcher{fn::add_possession_watcher};
};

class KickContact : public Release {
protected:
    KickContact() {
        logged({{fn::release_kick_type_1, "release 1"},
                {fn::release_kick_type_2, "release 2"},
                {fn::release_kick_type_3, "release 3"},
                {fn::update_request_bit_0x40, "prepare strike"},
                {fn::record_model_flag_0x10, "mirror"},
                {fn::set_foot_flags_for_player, "foot flags"},
                {fn::end_action_records_after_kick, "end records"},
                {fn::show_shots_left, "shots left"},
                {fn::roll_opponent_random_choice, "roll"},
                {fn::start_ball_lost_window, "ball lost"}});
    }
    void contact(float d = 0.5f) { run(fn::func_801C2378_ovl_25D3D0, f.addr(), d); }
    RoutineStub dead_sound{fn::request_sound_unless_team_flag_8};
    RoutineStub mode_check{fn::check_match_mode_4_5_9};
    RoutineStub prepare{fn::prepare_dead_ball_kick, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 2.0f; }};
};

TEST_F(KickContact, ReleaseChosenByTheRequestedAction) {
    struct Case {
        uint16_t request;
        const char* release;
        uint16_t power_after;
    } const cases[] = {{0x4000, "release 1", 5}, {0x8000, "release 1", 5}, {0x4, "release 1", 5},
                       {0x1, "release 2", 5},    {0x9, "release 2", 5},    {0x8, "release 3", 5},
                       {0x0, nullptr, 4},        {0x2, nullptr, 4}};
    for (const Case& c : cases) {
        log.clear();
        f.button_events() = c.request;
        f.kick_power() = 5;
        match.the_ball().flags_b() = 0x4;
        match.the_ball().direction() = 1.25f;
        contact();
        std::vector<std::string> want = {"prepare strike"};
        if (c.release != nullptr) {
            want.push_back(c.release);
        }
        want.insert(want.end(), {"mirror", "foot flags"});
        EXPECT_EQ(log, want) << c.request;
        EXPECT_EQ(f.kick_power(), c.power_after) << c.request;
        // The ball's flags change with or without a release.
        EXPECT_EQ(match.the_ball().flags_b(), 0x2u) << c.request;
        EXPECT_EQ(f.action_float(4), 1.25f) << c.request;
        EXPECT_EQ(f.control_flags() & 0x8000, 0x8000u) << c.request;
        EXPECT_EQ(f.flags_c4() & 0x20000020u, 0x20000020u) << c.request;
    }
    // An open-play kick keeps at most power 6; the release gets the direction as given.
    f.button_events() = 0x1;
    f.kick_power() = 9;
    contact(0.75f);
    EXPECT_EQ(f.kick_power(), 6u);
    EXPECT_EQ(float_arg(last["release 2"].r5), 0.75f);
}

TEST_F(KickContact, BallFlagsByPlayPhase) {
    struct Case {
        uint8_t phase;
        uint32_t player_word;
        uint16_t kick_flags;
        uint32_t ball_flags;
    } const cases[] = {
        {3, 0, 0x10, 0x800002},       {8, 0, 0x10, 0x800002},           {4, 0x8000, 0, 0x10800002},
        {4, 0x10000, 0, 0x800002},    {5, 0x10000, 0x20, 0x10800002},    {7, 0, 0x10, 0x800002},
        {6, 0x10000, 0x220, 0x14800002}, {2, 0xFFFFFFFF, 0, 0x800002}, {0, 0xFFFFFFFF, 0, 0x2},
    };
    for (const Case& c : cases) {
        log.clear();
        match.phase(c.phase);
        us::team_player(rdram, f.player(), "test").skill_flags() = c.player_word;
        match.the_ball().kick_flags() = 0;
        match.the_ball().flags_b() = 0;
        contact();
        EXPECT_EQ(match.the_ball().kick_flags(), c.kick_flags) << int(c.phase);
        EXPECT_EQ(match.the_ball().flags_b(), c.ball_flags) << int(c.phase);
    }
    // Play phase 10: nothing at all.
    log.clear();
    match.phase(10);
    f.control_flags() = 0;
    contact();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(f.control_flags(), 0u);
}

TEST_F(KickContact, DeadBallKickExtras) {
    f.flags_e8() = 0x10;
    f.button_events() = 0x1;
    f.kick_power() = 9;
    match.phase(4);
    contact(0.5f);
    // The dead-ball sound, the prepared direction passed on, the power left alone, the records ended.
    ASSERT_EQ(dead_sound.call_count(), 1u);
    EXPECT_EQ(dead_sound.calls()[0].arg(1), 280u);
    EXPECT_EQ(float_arg(last["release 2"].r5), 2.0f);
    EXPECT_EQ(f.kick_power(), 9u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "end records"), 1);
    EXPECT_EQ(u32(us::match::ram::last_passer.addr), f.addr());
    EXPECT_EQ(f.flags_e8() & 0x10, 0u);
    // Not in phase 5, and not where the mode check answers 1.
    f.flags_e8() = 0x10;
    match.phase(5);
    contact();
    f.flags_e8() = 0x10;
    match.phase(3);
    mode_check.returns(1);
    contact();
    EXPECT_EQ(dead_sound.call_count(), 1u);
}

class SecondRelease : public Release {
protected:
    SecondRelease() {
        logged({{fn::plan_ball_flight_default, "default"},
                {fn::plan_ball_flight_scaled, "scaled"},
                {fn::launch_ball_from_player, "fixed"},
                {fn::launch_ball_and_predict, "spread"},
                {fn::store_team_setting_value, "team setting"}});
        put_f64(::us::match::ram::least_dead_ball_spread.addr, 0.1);
        put_f64(::us::match::ram::dead_ball_spread_scale.addr, 0.002);
        put_f64(::us::match::ram::dead_ball_spread_base.addr, 0.09);
        put_f64(::us::match::ram::phase_3_power_scale.addr, 10.0);
        put_f64(::us::match::ram::phase_3_power_base.addr, 500.0);
        put_f64(::us::match::ram::played_on_spread_scale.addr, 0.003);
        put_f64(::us::match::ram::played_on_spread_base.addr, 0.05);
        f.kick_strength() = 10.0f;
        f.flags_c8() = 0;
        us::team_player(rdram, f.player(), "test").skill_flags() = 0;
    }
    void release() { run(fn::release_kick_type_2, f.addr(), 0.5f); }
    std::pair<float, float> spread_and_power() {
        const recomp_context& k = last["spread"];
        return {float_arg(k.r6), float_arg(k.r7)};
    }
};

TEST_F(SecondRelease, PowersSpreadsAndTheFixedLaunch) {
    // Power 0 with a receiver: the fixed launch and the team setting.
    f.kick_power() = 0;
    release();
    EXPECT_EQ(log, (std::vector<std::string>{"fixed", "team setting"}));
    EXPECT_EQ(float_arg(last["fixed"].r5), 3.75f);
    // A receiver: the planner with the power and the table by the held bit.
    log.clear();
    f.kick_power() = 7;
    release();
    EXPECT_EQ(log, (std::vector<std::string>{"default"}));
    EXPECT_EQ(static_cast<uint32_t>(last["default"].r6), 7u);
    EXPECT_EQ(static_cast<uint32_t>(last["default"].r7), ::us::match::ram::release_table);
    log.clear();
    f.flags_c8() = 0x1;
    release();
    EXPECT_EQ(static_cast<uint32_t>(last["default"].r7), ::us::match::ram::release_table_held);
    // No receiver: spread from the kick strength for a controlled player, power p x 0.828125 + 4.65625.
    log.clear();
    f.flags_c8() = 0;
    f.flags_c4() = 0x8;
    control_state.returns(1);
    release();
    auto [spread, power] = spread_and_power();
    EXPECT_FLOAT_EQ(spread, static_cast<float>(0.003 * 10.0 + 0.05));
    EXPECT_FLOAT_EQ(power, 7 * 0.828125f + 4.65625f);
    // A computer player takes his team's spread.
    control_state.returns(0);
    match.side(0).plan().turn_rate() = 0.3f;
    release();
    EXPECT_FLOAT_EQ(spread_and_power().first, 0.3f);

    // A dead ball: k = 1144, or from the rating in phase 3.
    RoutineStub rating{fn::compute_player_rating_biased, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 70.0f; }};
    f.flags_e8() = 0x10;
    f.kick_power() = 8;
    match.phase(2);
    release();
    std::tie(spread, power) = spread_and_power();
    EXPECT_FLOAT_EQ(spread, static_cast<float>(0.002 * 10.0 + 0.09));
    EXPECT_FLOAT_EQ(power, static_cast<float>(8 * 1144) * 0.0002055921f + 4.65625f);
    match.phase(3);
    release();
    EXPECT_FLOAT_EQ(spread_and_power().second, static_cast<float>(8 * (1200 - 1192)) * 0.0002055921f + 4.65625f);
    // A set-up lob elevation below the least spread is raised to 0.14835298.
    match.the_ball().flags_b() = 0x4;
    put_f32(us::match::ram::aim_elevation.addr, 0.05f);
    release();
    EXPECT_FLOAT_EQ(spread_and_power().first, 0.14835298f);
    put_f32(us::match::ram::aim_elevation.addr, 0.2f);
    release();
    EXPECT_FLOAT_EQ(spread_and_power().first, 0.2f);
}

TEST_F(SecondRelease, StruckSoundsWithTheirPan) {
    // The finishing sound is 532 for a slow ball, 528 otherwise; the first release starts with 532.
    put_f32(us::ram::ball_addr + 0x0C, 3.9f);
    release();
    put_f32(us::ram::ball_addr + 0x0C, 4.0f);
    release();
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{532, 528}));
    EXPECT_EQ((sound.calls()[0].args<uint32_t, float>()), (std::tuple<uint32_t, float>{532, -0.25f}));
    EXPECT_EQ(watcher.call_count(), 2u); // the clearance watcher outside phases 3 and 4
    match.phase(3);
    release();
    EXPECT_EQ(watcher.call_count(), 2u);
    EXPECT_EQ(u16(us::match::ram::pass_meeting_frames.addr), 30u);
}

TEST_F(Release, ThirdReleaseByHalfAndTheCallersRelease) {
    logged({{fn::execute_shot, "shot"},
            {fn::plan_ball_flight_default, "default"},
            {fn::launch_ball_rated_lob, "lob"},
            {fn::record_team_attempt, "attempt"},
            {fn::rumble_by_figure_counter, "rumble"},
            {fn::fill_polar_steps_20, "steps"},
            {fn::launch_ball_from_packed_entry, "packed shot"},
            {fn::launch_ball_with_rating_spread, "to receiver"},
            {fn::launch_ball_scaled_speed, "scaled"}});
    RoutineStub own_half{fn::is_in_own_half};
    match.side(0).ball_forward_z() = 0;
    // The other half: a shot with its sound, watcher and rumble.
    run(fn::release_kick_type_3, f.addr(), 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"shot", "attempt", "rumble"}));
    EXPECT_EQ(match.the_ball().kick_type(), 3u);
    EXPECT_EQ(match.the_ball().kick_flags(), 0x4u);
    EXPECT_EQ(u16(us::match::ram::kick_meeting_frames.addr), 30u);
    // The own half: a clearance with index 6.
    log.clear();
    own_half.returns(1);
    f.flags_c4() = 0x8;
    run(fn::release_kick_type_3, f.addr(), 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"default"}));
    EXPECT_EQ(static_cast<uint32_t>(last["default"].r6), 6u);
    EXPECT_EQ(match.the_ball().kick_type(), 15u);
    EXPECT_EQ(f.flags_c4(), 0u);
    // A dead ball: the lob with the phase's kick type.
    log.clear();
    f.flags_e8() = 0x10;
    match.phase(3);
    run(fn::release_kick_type_3, f.addr(), 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"lob"}));
    EXPECT_EQ(match.the_ball().kick_type(), 23u);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{536, 528, 536}));

    // The caller's release: to the receiver for a pass, polar steps of 2.5 or 4.16666 otherwise.
    log.clear();
    match.phase(0);
    own_half.returns(0);
    f.button_events() = 0x4;
    run(fn::play_requested_kick, f.addr(), 0.5f, 9);
    EXPECT_EQ(log, (std::vector<std::string>{"to receiver"}));
    log.clear();
    f.button_events() = 0x8;
    run(fn::play_requested_kick, f.addr(), 0.5f, 9);
    EXPECT_EQ(log, (std::vector<std::string>{"steps", "packed shot", "attempt"}));
    EXPECT_EQ(last["steps"].f12.fl, std::bit_cast<float>(0x40855547u));
    log.clear();
    own_half.returns(1);
    run(fn::play_requested_kick, f.addr(), 0.5f, 9);
    EXPECT_EQ(log, (std::vector<std::string>{"steps", "default"}));
    EXPECT_EQ(static_cast<uint32_t>(last["default"].r6), 12u); // the power becomes 12 in the own half
    EXPECT_EQ(match.the_ball().kick_type(), 2u);
}

TEST_F(Release, EndOfTheActionRecords) {
    const us::match_figure near = match.fig(1, 4), far = match.fig(1, 5), mate = match.fig(0, 3);
    for (const us::match_figure& g : {near, far, mate}) {
        g.action_record() = 0x80123456;
        g.behaviour() = 7;
        g.control_flags() = 0x301;
        g.flags_c4() = 0x401;
        g.touch_countdown() = 0;
        g.flags_c0() = 0;
    }
    near.ball_distance() = 59.0f;
    far.ball_distance() = 60.0f;
    mate.ball_distance() = 1.0f;
    run(fn::end_action_records_after_kick, f.addr());
    for (const us::match_figure& g : {near, far, mate}) {
        EXPECT_EQ(g.action_record(), 0u);
        EXPECT_EQ(g.behaviour(), 0u);
        EXPECT_EQ(g.control_flags(), 0x1u);
        EXPECT_EQ(g.flags_c4(), 0x1u);
    }
    EXPECT_EQ(near.touch_countdown(), 10u);
    EXPECT_EQ(near.flags_c0(), 0x20000u);
    EXPECT_EQ(far.touch_countdown(), 0u);
    EXPECT_EQ(mate.touch_countdown(), 0u); // only the opponents near the ball
}

} // namespace
