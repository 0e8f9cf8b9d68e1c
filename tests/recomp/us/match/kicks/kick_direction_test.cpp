// Kick direction and pass target: the direction as a table of request bits by play phase, the
// special figure's predicted aim point, and the receiving figure by control and match flags,
// never none.
#include <gtest/gtest.h>

#include "kick_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;

constexpr uint32_t phase_byte = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t mode_byte = us::kernel::ram::match_mode.addr;
// The kicker's own direction, which is the answer when no request applies. The other sources use
// different values (2.5, 5.5, 8 and 9), so a result names the branch that produced it.
constexpr float input = 0.7f;

class DirectionTest : public KickTest {
protected:
    DirectionTest() {
        kicker().direction() = input;
        kicker().direction_2() = 2.5f;
        // Seen from the kicker at x 10, z 200, this mate is 30 across and 100 ahead, a bearing of
        // about 0.29.
        match.place(side, 7, 40.0f, 300.0f);
        put_f32(us::match::ram::aim_direction.addr, 5.5f);
    }
    uint32_t mate() const { return MatchState::figure(side, 7); }

    // Both answers are larger than a full turn, so they cannot be mistaken for a bearing computed
    // from positions.
    support::RoutineStub box{fn::clamp_aim_into_box_window, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 9.0f); }};
    support::RoutineStub shot{fn::compute_shot_aim, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 8.0f); }};
};

TEST_F(DirectionTest, DirectionByRequestAndPhase) {
    const float to_mate = atan2_table(30.0f, 100.0f);
    // The kick-off partner (team byte +0xE51) has its target point 60 ahead and 60 across.
    put_u8(MatchState::team(side) + 0xE51, 5);
    // From the kicker at z 200, x 10 this is 60 both ways, so the expected bearing is pi/4.
    match.fig(side, 5).target_z() = 260;
    match.fig(side, 5).target_x() = 70;
    const float to_partner = atan2_table(60.0f, 60.0f);
    // The side record stores z before x. A z equal to the kicker's and an x 100 further give a
    // bearing of exactly a quarter turn.
    put_u16(play_record_0 + 0x5E, 200);
    put_u16(play_record_0 + 0x60, 110);
    struct row {
        const char* name;
        uint16_t e8;
        uint16_t request;
        uint32_t c4;
        uint8_t phase;
        uint8_t mode;
        uint32_t flags_b;
        float z;
        bool with_mate;
        float expected;
    };
    // With 0x10 clear in flags_e8 the request bits decide, and 0x4000 and 0x8000 each win over
    // 0x1. With 0x10 set the phase decides: phase 1 takes the partner, and phases 4 and 5 answer a
    // team-mate request with the stored direction or the mate, the former in the row where ball
    // flag 0x4 is set.
    const row rows[] = {
        {"no request bits", 0, 0, 0, 0, 0, 0, 200.0f, true, input},
        {"the side record's target", 0, 0x4000 | 0x1, 0, 0, 0, 0, 200.0f, true, atan2_table(100.0f, 0.0f)},
        {"team-mate request", 0, 0x4, 0, 0, 0, 0, 200.0f, true, to_mate},
        {"0x8004 wins over 0x1", 0, 0x8000 | 0x1, 0, 0, 0, 0, 200.0f, true, to_mate},
        {"team-mate request without a mate", 0, 0x4, 0, 0, 0, 0, 200.0f, false, input},
        {"team-mate request, uncorrected kicker", 0, 0x4, 0x8, 0, 0, 0, 200.0f, true, input},
        {"goal mouth", 0, 0x1, 0, 0, 0, 0, 200.0f, true, 9.0f},
        {"shot from the other half", 0, 0x8, 0, 0, 0, 0, 200.0f, true, 8.0f},
        {"shot from the own half", 0, 0x8, 0, 0, 0, 0, -100.0f, true, input},
        {"set piece, stored direction", 0x10, 0x4, 0, 4, 0, 0x4, 200.0f, true, 5.5f},
        {"set piece, team-mate", 0x10, 0x4, 0, 5, 0, 0, 200.0f, true, to_mate},
        {"set piece without the request", 0x10, 0x1, 0, 8, 0, 0, 200.0f, true, input},
        {"set piece in the practice mode", 0x10, 0x4, 0, 3, 9, 0, 200.0f, true, input},
        {"kick-off: the partner's target whatever the input", 0x10, 0x8, 0, 1, 0, 0x4, 200.0f, true, to_partner},
        {"other phases", 0x10, 0x4, 0, 9, 0, 0x4, 200.0f, true, input},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        kicker().flags_e8() = c.e8;
        kicker().button_events() = c.request;
        kicker().flags_c4() = c.c4;
        put_u8(phase_byte, c.phase);
        put_u8(mode_byte, c.mode);
        put_u32(ball + off::flags_b, c.flags_b);
        // Both low bits are set before each row, so the check for 0x2 shows that a planned shot
        // clears bit 0x1 and leaves the other.
        put_u16(shot_flags, 0x3);
        // The kicker is placed anew in each row because his z decides the half: at -100 the shot
        // request falls back to his own direction.
        match.place(side, slot, 10.0f, c.z);
        EXPECT_FLOAT_EQ(run<float>(fn::compute_kick_aim_point, kicker_addr(), c.with_mate ? mate() : 0u), c.expected);
        // Only the shot stub returns 8, so this value marks the rows in which a shot was planned.
        if (c.expected == 8.0f) {
            EXPECT_EQ(u16(shot_flags), 0x2) << "the under-the-bar search runs for the planned shot";
            const auto [k, pair, scale, from_kicker] = shot.calls().back().args<uint32_t, uint32_t, float, uint32_t>();
            EXPECT_EQ(scale, 0.0f);
            EXPECT_EQ(from_kicker, 1u);
        }
    }
}

TEST_F(DirectionTest, SpecialFigureAimsAtThePredictedMate) {
    put_u32(ball + koff::request, kicker_addr());
    // The mate is found through pointers: this word leads to control record 2, whose +0x38 names
    // the figure. The call below passes 0 as the mate, so he can only come from here.
    put_u32(0x800C42FC, MatchState::control(2));
    put_u32(MatchState::control(2) + 0x38, mate());
    match.fig(side, 7).top_speed_with_ball() = 1.75f;
    support::RoutineStub bearing{fn::get_bearing_to_predicted_teammate, [](uint8_t* mem, recomp_context* ctx) {
                                     // The fifth argument is passed on the stack, after the 16
                                     // bytes that the MIPS calling convention reserves for the
                                     // first four. It points to a pair of floats, the angle and
                                     // then the distance.
                                     const uint32_t out = recomp::load_u32(mem, static_cast<uint32_t>(ctx->r29) + 16);
                                     recomp::store_f32(mem, out, 0.5f);
                                     recomp::store_f32(mem, out + 4, 50.0f);
                                     recomp::write_result(ctx, 50.0f);
                                 }};
    EXPECT_FLOAT_EQ(run<float>(fn::compute_kick_aim_point, kicker_addr(), 0u), 0.5f);
    const auto [z, x, p, frames, out, speed] = bearing.calls()[0].args<float, float, uint32_t, uint32_t, uint32_t, float>();
    EXPECT_EQ(z, 200.0f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(p, mate());
    EXPECT_EQ(frames, 51u);
    EXPECT_NE(out, 0u);
    EXPECT_EQ(speed, 1.75f);
    // The aim point is the kicker's position plus the predicted distance along the angle: z is 200
    // + 50 cos 0.5, about 243.9, and x is 10 + 50 sin 0.5, about 34.0.
    EXPECT_FLOAT_EQ(f32(us::match::ram::aim_point_z.addr), 200.0f + 50.0f * console_cos(0.5f));
    EXPECT_FLOAT_EQ(f32(us::match::ram::aim_point_x.addr), 10.0f + 50.0f * console_sin(0.5f));
}

TEST_F(DirectionTest, PassTargetFigureIsNeverNone) {
    // Each source gets its own slot, so the returned address tells which one won. Slot 0 is the
    // last resort when all the others are empty.
    const uint32_t first = MatchState::figure(side, 0);
    const uint32_t towards = MatchState::figure(side, 4);
    const uint32_t chosen = MatchState::figure(side, 6);
    const uint32_t named = MatchState::figure(side, 8);
    const uint32_t practice = MatchState::figure(side, 3);
    struct row {
        const char* name;
        uint32_t controlled;
        uint32_t match_flags_b;
        uint32_t practice;
        uint32_t towards;
        uint32_t receiver;
        uint32_t named;
        uint32_t c4;
        uint32_t expected;
        float direction;
    };
    // Match flag 0x8 puts the practice receiver first. Otherwise a controlled kicker prefers the
    // named receiver and an uncontrolled one the chosen receiver, unless 0x8 in flags_c4 makes him
    // take the named one. The figure found by direction comes next, then slot 0.
    const row rows[] = {
        {"practice receiver", 0, 0x8, practice, towards, chosen, named, 0, practice, input},
        {"practice without one", 0, 0x8, 0, towards, chosen, named, 0, towards, input},
        {"practice, nobody that way", 1, 0x8, 0, 0, chosen, named, 0, first, 2.5f},
        {"controlled: the named receiver", 1, 0, 0, towards, chosen, named, 0, named, 2.5f},
        {"controlled without one", 1, 0, 0, towards, chosen, 0, 0, towards, 2.5f},
        {"uncontrolled: the chosen receiver", 0, 0, 0, towards, chosen, named, 0, chosen, input},
        {"uncontrolled, uncorrected kicker", 0, 0, 0, towards, chosen, named, 0x8, named, input},
        {"uncontrolled, nobody at all", 0, 0, 0, 0, 0, 0, 0, first, input},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        // The stubs are built anew for each row, so calls()[0] below belongs to the current row.
        support::RoutineStub control_state{fn::check_player_control_state};
        control_state.returns(c.controlled);
        support::RoutineStub find{fn::find_teammate_towards_direction};
        find.returns(c.towards);
        support::RoutineStub receiver{fn::choose_pass_receiver};
        receiver.returns(c.receiver);
        put_u32(us::match::ram::match_state_flags_b.addr, c.match_flags_b);
        put_u32(MatchState::team(side) + 0xF28, c.practice);
        put_u32(us::match::ram::designated_receiver.addr, c.named);
        kicker().flags_c4() = c.c4;
        EXPECT_EQ(run(fn::choose_pass_target_figure, kicker_addr()), c.expected);
        // The search by direction has to run in every row, even where another figure wins. It gets
        // direction_2 for a controlled kicker and direction otherwise.
        const auto [f, a, only] = find.calls()[0].args<uint32_t, float, uint16_t>();
        EXPECT_EQ(a, c.direction);
        EXPECT_EQ(only, 0);
    }
}

} // namespace
