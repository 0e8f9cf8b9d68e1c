// Running speed and the stamina it costs, the team condition factor it is scaled by, and the
// form bonus and small utilities of the condition code.
#include <gtest/gtest.h>

#include "rating_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

using namespace rating_test;

// Checks how a running figure's speed changes each frame, what stamina that costs and the team
// factor that scales the cost. The constructor sets a neutral start: team factor 1, attribute 60,
// a million stamina and mode 0. The drain is tested by itself first; the speed tests then replace
// it with a stub to read the cost it was given, and the stick and clamped variants replace the
// speed update in the same way. The last tests cover the team factor, the form bonus and small
// helpers.
class Stamina : public RatingTest {
protected:
    Stamina() {
        put_f32(team().team_factor().addr(), 1.0f);
        put_u8(player().byte(0x25).addr(), 60);
        put_u32(player().stamina().addr(), 1000000);
        match.mode(0);
    }
    uint32_t stamina() const { return u32(player().stamina().addr()); }
    float speed() const { return f32(fig().speed().addr()); }
};

// The loss is cost * k * team factor, so the plain row loses 10 * 105 * 1 = 1050. Flag 0x400
// applies the factor twice, 1.5 * 1.5 = 2.25, and with 0x200 also set it is left out. An attribute
// of 160 with form 10 makes k = -5, which turns the loss into a gain of 50.
TEST_F(Stamina, DrainByCostAttributeFormAndTeamFactor) {
    struct Case {
        const char* what;
        uint8_t phase, mode, attribute;
        int16_t form;
        uint32_t flags;
        float factor, cost;
        uint32_t before, after;
    };
    // k = 165 - (form + attribute).
    const Case cases[] = {
        {"open play", 0, 0, 60, 0, 0, 1.0f, 10.0f, 1000000, 1000000 - 1050},
        {"a restart", 3, 0, 60, 0, 0, 1.0f, 10.0f, 1000000, 1000000},
        {"practice mode 4", 0, 4, 60, 0, 0, 1.0f, 10.0f, 1000000, 1000000},
        {"practice mode 9", 0, 9, 60, 0, 0, 1.0f, 10.0f, 1000000, 1000000},
        {"team factor", 0, 0, 60, 0, 0, 1.5f, 10.0f, 1000000, 1000000 - 1575},
        {"team factor squared", 0, 0, 60, 0, 0x400, 1.5f, 10.0f, 1000000, 1000000 - 2363}, // 2362.5 off, truncated
        {"no team factor", 0, 0, 60, 0, 0x600, 1.5f, 10.0f, 1000000, 1000000 - 1050},
        {"form counts", 0, 0, 60, -20, 0, 1.0f, 10.0f, 1000000, 1000000 - 1250},
        {"above 165 regains", 0, 0, 160, 10, 0, 1.0f, 10.0f, 1000000, 1000000 + 50},
        {"floored at 0", 0, 0, 60, 0, 0, 1.0f, 10.0f, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match.phase(c.phase);
        match.mode(c.mode);
        put_u8(player().byte(0x25).addr(), c.attribute);
        // The fixture keeps the player at form level 0, so entry 0 is the bonus the drain picks
        // up.
        form_bonus(0, c.form);
        put_u32(player().match_flags().addr(), c.flags);
        put_f32(team().team_factor().addr(), c.factor);
        put_u32(player().stamina().addr(), c.before);
        run(fn::drain_player_stamina, figure(), c.cost);
        // The last row would end at 1000 - 1050 = -50; the stored word is unsigned, so without the
        // floor it would become a huge stamina.
        EXPECT_EQ(stamina(), c.after);
    }
}

TEST_F(Stamina, RunningSpeedTowardsTheWantedSpeed) {
    // The stub keeps the stamina out of this test and records the cost passed for each frame.
    support::RoutineStub drain(fn::drain_player_stamina);
    put_f32(fig().top_speed().addr(), 3.0f);
    put_f32(fig().acceleration().addr(), 0.25f);

    // Within the allowance: up by the acceleration, capped at the wanted speed, the frames at top
    // speed adding to the sprint distance.
    put_f32(fig().speed().addr(), 2.6f);
    put_f32(fig().top_speed_distance().addr(), 0.0f);
    run(fn::update_running_speed, figure(), 3.2f, 50.0f);
    // The expected value repeats the same single-precision addition, which is what makes an exact
    // comparison possible here.
    EXPECT_EQ(speed(), 2.6f + 0.25f);
    // 2.85 is still below the top speed of 3.0, so the frame adds no sprint distance.
    EXPECT_EQ(f32(fig().top_speed_distance().addr()), 0.0f);
    EXPECT_EQ((drain.calls().back().args<uint32_t, float>()), std::make_tuple(figure(), 17.391f));
    run(fn::update_running_speed, figure(), 3.2f, 50.0f);
    // The limit here is the wanted 3.2 and not the top speed, so 2.85 + 0.25 = 3.1 stands. That is
    // above 3.0, so the frame adds its 3.1 to the distance and costs twice as much.
    EXPECT_EQ(speed(), 3.1f);
    EXPECT_EQ(f32(fig().top_speed_distance().addr()), 3.1f);
    EXPECT_EQ(std::get<1>(drain.calls().back().args<uint32_t, float>()), 34.7826f);

    // Above the wanted speed: 0.03 a frame, not stopped at the wanted speed.
    put_f32(fig().speed().addr(), 2.01f);
    run(fn::update_running_speed, figure(), 2.0f, 50.0f);
    // The result of 1.98 lies below the wanted 2.0.
    EXPECT_EQ(speed(), 2.01f - 0.03f);

    // Past the allowance and asked for more than top: 0.02 a frame down to exactly top.
    put_f32(fig().top_speed_distance().addr(), 60.0f);
    put_f32(fig().speed().addr(), 3.05f);
    run(fn::update_running_speed, figure(), 3.5f, 50.0f);
    EXPECT_EQ(speed(), 3.05f - 0.02f);
    run(fn::update_running_speed, figure(), 3.5f, 50.0f);
    run(fn::update_running_speed, figure(), 3.5f, 50.0f);
    // The steps are 3.03, 3.01 and then 2.99, which is raised to the top speed.
    EXPECT_EQ(speed(), 3.0f);
    // Past it and asked for less than top: up by the acceleration, capped.
    put_f32(fig().speed().addr(), 1.0f);
    run(fn::update_running_speed, figure(), 1.1f, 50.0f);
    // A full step would give 1.25, so the wanted 1.1 cuts it.
    EXPECT_EQ(speed(), 1.1f);

    // A human at top speed pays more, the power shooter most.
    put_u16(fig().control_flags().addr(), 0x1);
    // With the distance back at 0 the figure may hold its top speed of 3.0, and the two runs
    // differ only in the power shooter.
    put_f32(fig().top_speed_distance().addr(), 0.0f);
    put_f32(fig().speed().addr(), 3.0f);
    run(fn::update_running_speed, figure(), 3.0f, 50.0f);
    EXPECT_EQ(std::get<1>(drain.calls().back().args<uint32_t, float>()), 347.826f);
    put_u32(us::match::ram::power_shooter.addr, figure());
    run(fn::update_running_speed, figure(), 3.0f, 50.0f);
    // This is one and a half times the cost of the human above, and fifteen times that of an
    // uncontrolled figure at top speed.
    EXPECT_EQ(std::get<1>(drain.calls().back().args<uint32_t, float>()), 521.739f);
}

// The holder's top speed is the speed with the ball less 0.2, but at least 2.3: 2.4 gives 2.2 and
// 2.0 gives 1.8, both raised to 2.3, while 3.0 gives 2.8.
TEST_F(Stamina, ThePossessorsTopSpeedIsNeverBelow2Point3) {
    support::RoutineStub drain(fn::drain_player_stamina);
    match.give_ball(side, slot);
    put_f32(fig().acceleration().addr(), 0.5f);
    // The ordinary top speed is set far away, so a result near 9 would show that the wrong field
    // was used.
    put_f32(fig().top_speed().addr(), 9.0f);
    struct Row {
        float with_ball, top;
    };
    for (const Row& row : {Row{2.4f, 2.3f}, Row{2.0f, 2.3f}, Row{3.0f, 3.0f - 0.2f}}) {
        put_f32(fig().top_speed_with_ball().addr(), row.with_ball);
        // Past the allowance and asked for more: the speed comes down to the top.
        put_f32(fig().top_speed_distance().addr(), 100.0f);
        // Starting 0.01 above the top is less than one slowing step of 0.02, so a single run has
        // to stop exactly at the top.
        put_f32(fig().speed().addr(), row.top + 0.01f);
        run(fn::update_running_speed, figure(), 5.0f, 50.0f);
        EXPECT_EQ(speed(), row.top) << row.with_ball;
    }
}

TEST_F(Stamina, StickAndClampedVariants) {
    support::RoutineStub running(fn::update_running_speed, [](uint8_t* mem, recomp_context* ctx) {
        const auto [f, wanted, allowance] = recomp::read_args<uint32_t, float, float>(mem, ctx);
        (void)allowance;
        // Offset 0x0C is the figure's speed. Storing half the wanted speed lets the tests tell the
        // speed left by this stub from one that the caller raised afterwards.
        recomp::store_f32(mem, f + 0x0C, wanted * 0.5f);
    });
    put_f32(fig().run_threshold(0).addr(), 77.0f);
    match.human(side, slot, 3);
    put_f32(us::ram::control_records.address_of(3) + 0x14, 30.5f);
    run(fn::update_running_speed_by_stick, figure(), 4.0f, 2.0f);
    // The factor is about 1 / 61, so a stick value of 30.5 lands halfway between the two speeds: 2
    // + 2 * 0.5 = 3.
    const float wanted = 2.0f + (4.0f - 2.0f) * 30.5f * 0.016393442f;
    // The allowance of 77 comes from the figure's run threshold 0, not from an argument.
    EXPECT_EQ((running.calls().back().args<uint32_t, float, float>()), std::make_tuple(figure(), wanted, 77.0f));
    EXPECT_EQ(speed(), wanted * 0.5f);
    run(fn::update_running_speed_by_stick, figure(), 1.0f, 0.5f);
    // The wanted speed is 0.75 here and the stub leaves 0.375. The stick variant raises even that
    // to 1, unlike the clamped one below.
    EXPECT_EQ(speed(), 1.0f); // raised to 1

    struct Clamp {
        float asked, upper, lower, wanted, speed;
    };
    // The asked speed is first held between the lower and upper arguments: 5 becomes 4 and 0.5
    // becomes 1. The third row then keeps its speed of 0.5, because the asked speed is not above
    // 1.
    const Clamp clamps[] = {
        {3.0f, 4.0f, 1.0f, 3.0f, 1.5f},
        {5.0f, 4.0f, 1.0f, 4.0f, 2.0f},
        {0.5f, 4.0f, 1.0f, 1.0f, 0.5f},
        {1.5f, 4.0f, 1.0f, 1.5f, 1.0f}, // 0.75 raised to 1: the asked speed is above 1
    };
    for (const Clamp& c : clamps) {
        put_f32(fig().speed_limit().addr(), c.asked);
        run(fn::update_running_speed_clamped, figure(), c.upper, c.lower);
        EXPECT_EQ(std::get<1>(running.calls().back().args<uint32_t, float, float>()), c.wanted) << c.asked;
        EXPECT_EQ(speed(), c.speed) << c.asked;
    }
}

TEST_F(Stamina, TeamConditionFactor) {
    put_u32(::us::match::ram::match_length_factors.addr, 0x3F800000); // 1.0
    put_f32(0x802D1BB4, 1.25f);
    // The team id selects the trait byte that the loop writes at offset 12.
    put_u8(team().team_id().addr(), 12);
    struct Case {
        int8_t setting;
        int16_t first;
        int8_t second;
        uint8_t traits;
        float expected;
    };
    // In the first row the second value is 50 over its limit but adds nothing, as the first value
    // is not above 220. A second value of -5 is read as signed and adds nothing either. The 311 in
    // the last row gives 45.5, so halving keeps the fraction.
    const Case cases[] = {
        {1, 220, 120, 0, 1.25f},
        {1, 310, 70, 0, (90 * 0.0011111111f + 1.0f) * (0.0f + 1.0f) * 1.25f},
        {1, 310, -5, 0, (90 * 0.0011111111f + 1.0f) * 1.0f * 1.25f},
        {0, 310, 100, 0, (90 * 0.0011111111f + 1.0f) * (30 * 0.006666667f + 1.0f) * 1.0f},
        {0, 310, 100, 0x1, (45 * 0.0011111111f + 1.0f) * (30 * 0.006666667f + 1.0f) * 1.0f},
        {0, 311, 100, 0x3, (45.5f * 0.0011111111f + 1.0f) * (30 * 1.1f * 0.006666667f + 1.0f) * 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " second " << int{c.second} << " traits "
                                        << int{c.traits});
        put_u8(us::engine::ram::match_length_setting.addr, static_cast<uint8_t>(c.setting));
        put_u16(us::scene3d::ram::setting_value.addr, static_cast<uint16_t>(c.first));
        put_u8(us::match::ram::second_condition.addr, static_cast<uint8_t>(c.second));
        put_u8(::us::match::ram::team_trait_bytes + 12, c.traits);
        run(fn::compute_team_condition_factor, MatchState::team(side));
        EXPECT_EQ(f32(team().team_factor().addr()), c.expected);
    }
    // Both sides at match set-up; a setting past the four factors ends naming the routine.
    put_u8(us::engine::ram::match_length_setting.addr, 1);
    put_u16(us::scene3d::ram::setting_value.addr, 0);
    run(fn::compute_team_scale_factors);
    // A first value of 0 does not pull the factor down, which leaves just the 1.25 of setting 1.
    // Side 1 is read because the loop above only wrote side 0.
    EXPECT_EQ(f32(match.side(1).team_factor().addr()), 1.25f);
    // 4 is the first setting past the table, and 0xFF would be -1 as a signed byte; both have to
    // be refused.
    for (uint8_t setting : {uint8_t{4}, uint8_t{0xFF}}) {
        put_u8(us::engine::ram::match_length_setting.addr, setting);
        EXPECT_FATAL(run(fn::compute_team_condition_factor, MatchState::team(side)), 1,
                     "compute_team_condition_factor");
    }
}

TEST_F(Stamina, FormBonusAndSmallUtilities) {
    form_bonus(3, 7);
    put_u8(player().byte(0x38).addr(), 3);
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_player_form_bonus, figure())), 7);
    put_u8(player().byte(0x3C).addr(), 32);
    // From 32 on, byte 0x3C gives a fixed -20 in place of the 7 that level 3 would give.
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_player_form_bonus, figure())), -20);
    // 31 is just under that limit, so the level counts again and 8 reaches the check of the table
    // index.
    put_u8(player().byte(0x3C).addr(), 31);
    put_u8(player().byte(0x38).addr(), 8);
    EXPECT_FATAL(run(fn::get_player_form_bonus, figure()), 1, "get_player_form_bonus");

    const uint32_t result = 0x80705000;
    match.give_ball(side, slot);
    // The holder gets 0 although 4 is less than 5. Another figure gets 1 for the same distances
    // and 0 for equal ones, so the comparison is strict.
    run(fn::test_not_holder_and_closer, figure(), 5.0f, 4.0f, result);
    EXPECT_EQ(u16(result), 0u);
    run(fn::test_not_holder_and_closer, MatchState::figure(0, 5), 5.0f, 4.0f, result);
    EXPECT_EQ(u16(result), 1u);
    run(fn::test_not_holder_and_closer, MatchState::figure(0, 5), 5.0f, 5.0f, result);
    EXPECT_EQ(u16(result), 0u);

    struct Moving {
        float speed;
        bool holder_set, possessor;
        uint16_t code;
    };
    // Code 1 needs a speed above 2.3; exactly 2.3 does not count. Code 3 is for the possessor
    // while the ball has no holder, and the last row shows that a missing holder is not enough for
    // a figure that is not the possessor.
    for (const Moving& m : {Moving{2.31f, true, true, 1}, Moving{2.3f, false, true, 3}, Moving{2.3f, true, true, 0},
                            Moving{1.0f, false, false, 0}}) {
        put_f32(fig().speed().addr(), m.speed);
        put_u32(match.the_ball().holder().addr(), m.holder_set ? figure() : 0);
        put_u32(match.the_ball().possessor().addr(), m.possessor ? figure() : MatchState::figure(1, 1));
        run(fn::test_moving_or_loose_possession, figure(), result);
        EXPECT_EQ(u16(result), m.code) << m.speed;
    }

    const uint32_t from = 0x80706000, to = 0x80707000;
    for (uint32_t i = 0; i < 8; i++) {
        put_u32(from + 4 * i, 0x100 + i);
    }
    // The count is in pairs, so 3 copies six words and the last two at the destination stay 0.
    run(fn::copy_word_pairs, from, to, uint16_t{3});
    for (uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(u32(to + 4 * i), i < 6 ? 0x100 + i : 0u);
    }
    run(fn::copy_word_pairs, from, to + 0x100, uint16_t{0x8000}); // 2 x count is 0 in 16 bits
    // The first source word is 0x100, so a 0 here shows that nothing was copied.
    EXPECT_EQ(u32(to + 0x100), 0u);
}

} // namespace
