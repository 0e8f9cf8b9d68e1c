// The responses to frame and net contacts: drops and stops in the net with their spin damping,
// the credited toucher, the side-net bounce with one sound per bit, the hit sounds and rumble by
// speed band, the last toucher's half and the practice restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "restarts_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

using namespace restarts_test;

// Gives the ball's last toucher and the last releaser the same player, and loads the rebound and
// rumble strengths that the routines read from memory. The strengths carry fractions on purpose of
// the checks: 80.7 and 120.9 must arrive at the rumble call as 80 and 120.
class FrameHits : public us_test::MatchTest {
protected:
    FrameHits() {
        put_f32(us::match::ram::net_drop_rebound.addr, 0.2f);
        put_f32(us::match::ram::net_rumble_strength.addr, 80.7f);
        put_f32(us::match::ram::rumble_strength.addr, 120.9f);
        put_u32(ball + 0x88, toucher);
        put_u32(us::match::ram::last_releaser.addr, toucher);
    }
    // Sets the speed at +0x10 apart from the velocity parts at +0x14, +0x18 and +0x1C, so the two
    // need not agree. The fixed parts 1.0 and 2.0 are what the side-net test expects its new
    // direction to be built from. The flag 0x2 is there to be replaced when the ball drops.
    void ball_moving(float speed, float vy, float y, uint16_t state) {
        put_f32(ball + 0x10, speed);
        put_f32(ball + 0x14, 1.0f);
        put_f32(ball + 0x18, vy);
        put_f32(ball + 0x1C, 2.0f);
        put_f32(ball + 0x04, y);
        put_u16(ball + 0xB4, state);
        put_u32(ball + 0x64, 0x2);
    }
    void spins(int16_t dip, int16_t curve) {
        put_u16(ball + 0xDA, static_cast<uint16_t>(dip));
        put_u16(ball + 0xDC, static_cast<uint16_t>(curve));
    }
    int16_t dip() const { return static_cast<int16_t>(u16(ball + 0xDA)); }
    int16_t curve() const { return static_cast<int16_t>(u16(ball + 0xDC)); }

    // Initialised before the constructor's body runs, which already stores it in the ball.
    uint32_t toucher = MatchState::figure(0, 9);
    support::RoutineStub rumble{fn::rumble_player_controller};
    support::SoundRequestLog sounds{fn::request_sound_if_nonzero};
    support::SoundRequestLog panned{fn::request_sound_with_pan};
    support::SoundRequestLog crowd{fn::request_mode_dependent_sound};
};

TEST_F(FrameHits, DropsAndStopsInTheNetDampTheSpinTowardsZero) {
    struct Case {
        uint16_t state;
        float y, vy, speed;
        uint32_t dropped;
        float rise;
    };
    // In state 2 the ball drops only when it is low and rising: a height of 2.9 or a vertical
    // speed of 0 prevents it. State 3 has neither condition and drops from 9.0 while falling. The
    // upward speed is 0.2 of the ball's speed, so 3.0 gives 0.6, and 30.0 would give 6.0 but is
    // held at 1.0.
    const Case cases[] = {
        {2, 2.0f, 0.5f, 3.0f, 1, 0.6f}, {2, 2.9f, 0.5f, 3.0f, 0, 0.0f}, {2, 2.0f, 0.0f, 3.0f, 0, 0.0f},
        {3, 9.0f, -1.0f, 3.0f, 1, 0.6f}, {2, 1.0f, 0.1f, 30.0f, 1, 1.0f}, // never above 1.0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.y << " " << c.vy);
        ball_moving(c.speed, c.vy, c.y, c.state);
        spins(-39, 39);
        EXPECT_EQ(run(fn::drop_ball_from_net), c.dropped);
        // A refused drop must leave the ball alone, so that the caller can still stop it instead.
        if (c.dropped == 0) {
            EXPECT_EQ(u16(ball + 0xB4), c.state);
            EXPECT_EQ(dip(), -39);
            continue;
        }
        EXPECT_EQ(u16(ball + 0xB4), 4);
        EXPECT_EQ(f32(ball + 0x18), std::min(c.speed * 0.2f, 1.0f));
        // All three were positive before the call; the ball keeps only its vertical speed.
        EXPECT_EQ(f32(ball + 0x10) + f32(ball + 0x14) + f32(ball + 0x1C), 0.0f);
        EXPECT_EQ(u32(ball + 0x64), 0x8000000u);
        // -39 and 39 end at -1 and 1, equal in size, because the fraction is cut off towards zero.
        // Rounding down would make the negative spin the larger one.
        EXPECT_EQ(dip(), -1);
        EXPECT_EQ(curve(), 1);
    }
    ball_moving(5.0f, 2.0f, 3.0f, 2);
    spins(-39, -21);
    // Stopping has no condition and also clears the vertical speed, where a drop leaves a small
    // rise.
    run(fn::stop_ball_in_net);
    EXPECT_EQ(u16(ball + 0xB4), 4);
    EXPECT_EQ(f32(ball + 0x18), 0.0f);
    EXPECT_EQ(dip(), -1);
    EXPECT_EQ(curve(), -1);
    spins(-39, -39);
    run(us::match::s24::fn::reduce_ball_spin);
    EXPECT_EQ(dip(), -1);
    // Used directly, this damping is weaker on the curve than on the dip: -39 becomes -3 in one
    // and -1 in the other.
    EXPECT_EQ(curve(), -3);
}

TEST_F(FrameHits, CreditedToucherAndTheTouchersHalf) {
    struct Case {
        uint16_t kick;
        uint32_t releaser;
        bool credited;
    };
    // Kick values 20 and 32 credit nobody while there is no last releaser. With one, the answer is
    // still the toucher stored in the ball; the releaser is only tested for being non-zero, so 1
    // is enough here.
    const Case cases[] = {{20, 0, false}, {32, 0, false}, {20, 1, true}, {19, 0, true}};
    for (const Case& c : cases) {
        put_u16(ball + 0xB0, c.kick);
        put_u32(us::match::ram::last_releaser.addr, c.releaser);
        EXPECT_EQ(run(fn::get_credited_toucher), c.credited ? toucher : 0u) << c.kick;
    }
    // Side 0 attacks +z at kick-off.
    struct Half {
        float z;
        uint32_t holder;
        uint16_t kick_flags;
        uint32_t attacking, marked;
    };
    // The centre line, z = 0, counts as the attacking half. A ball with a holder is in neither
    // answer, and the own-half answer also needs kick flag 0x20, as the last row shows.
    const Half halves[] = {{10.0f, 0, 0x20, 1, 0}, {0.0f, 0, 0x20, 1, 0}, {-10.0f, 0, 0x20, 0, 1},
                           {10.0f, 1, 0x20, 0, 0}, {-10.0f, 0, 0x00, 0, 0}};
    for (const Half& h : halves) {
        put_f32(ball + 0x08, h.z);
        put_u32(ball + 0x80, h.holder != 0 ? toucher : 0u);
        put_u16(ball + 0xB2, h.kick_flags);
        EXPECT_EQ(run(fn::is_ball_in_toucher_attacking_half), h.attacking) << h.z;
        EXPECT_EQ(run(fn::is_marked_kick_in_own_half), h.marked) << h.z;
    }
    put_u32(ball + 0x80, 0);
}

TEST_F(FrameHits, HitSoundsAndRumbleBySpeedBand) {
    struct Case {
        float s;
        uint8_t mode;
        uint32_t sound;
        int rumble;
    };
    // The band edges belong to the lower band: 7.0 plays 538 and 3.5 plays 539. A rumble of -1
    // means no rumble call is expected. Mode 9 plays the hit sound but leaves out the crowd's.
    const Case cases[] = {{7.01f, 0, 537, 0}, {7.0f, 0, 538, 1}, {3.51f, 0, 538, 1}, {3.5f, 0, 539, -1}, {8.0f, 9, 537, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        match.mode(c.mode);
        const size_t crowd_before = crowd.ids().size();
        const size_t rumbles = rumble.call_count();
        run(fn::play_frame_hit_effects, c.s);
        EXPECT_EQ(sounds.ids().back(), c.sound);
        EXPECT_EQ(crowd.ids().size(), crowd_before + (c.mode == 9 ? 0 : 1));
        // An assertion and not an expectation, because the next lines read the latest call and
        // must not do so if it is missing.
        ASSERT_EQ(rumble.call_count(), rumbles + (c.rumble < 0 ? 0 : 1));
        if (c.rumble >= 0) {
            const auto [f, strength, second] = rumble.calls().back().args<uint32_t, uint16_t, uint16_t>();
            EXPECT_EQ(f, toucher);
            EXPECT_EQ(strength, 120);
            EXPECT_EQ(second, c.rumble);
        }
    }
    match.mode(0);
    EXPECT_EQ(crowd.ids().front(), 272u);
    // The side net has its bands at 6.0 and 3.0 and plays sound 531 in all of them; only the
    // rumble changes, and the slowest band has none.
    const Case nets[] = {{6.01f, 0, 531, 1}, {6.0f, 0, 531, 2}, {3.01f, 0, 531, 2}, {3.0f, 0, 531, -1}};
    for (const Case& c : nets) {
        const size_t rumbles = rumble.call_count();
        run(us::match::s24::fn::play_side_net_effects, c.s);
        EXPECT_EQ(panned.ids().back(), 531u);
        ASSERT_EQ(rumble.call_count(), rumbles + (c.rumble < 0 ? 0 : 1));
        if (c.rumble >= 0) {
            const auto [f, strength, second] = rumble.calls().back().args<uint32_t, uint16_t, uint16_t>();
            EXPECT_EQ(strength, 80);
            EXPECT_EQ(second, c.rumble);
        }
    }
}

TEST_F(FrameHits, SideNetKeepsTheBallOnItsSideAndSoundsOncePerBit) {
    support::RoutineStub speed{fn::get_ball_speed, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 5.0f); }};
    support::RoutineStub effects{us::match::s24::fn::play_side_net_effects};
    const uint32_t point = 0x80701000;
    put_f32(point, 515.0f);
    put_f32(point + 4, 12.0f);
    struct Case {
        float prev_x, x;
        uint16_t bit;
        uint16_t events_before;
        uint16_t dead_frames;
        float end_x;
        bool effects;
    };
    // The previous x decides the side, not the new one. A ball from 30 is put at 35.5, and one
    // from 45 at 39.5, 2 units either side of 37.5. The effects need the event bit to be clear and
    // fewer than 30 dead-ball frames: 29 still sounds, 30 does not and leaves the bit unset.
    const Case cases[] = {
        {30.0f, 38.0f, 64, 0, 0, 35.5f, true},     {45.0f, 37.0f, 64, 0, 0, 39.5f, true},
        {-30.0f, -38.0f, 32, 0, 29, -35.5f, true}, {-30.0f, -38.0f, 32, 32, 0, -35.5f, false},
        {-30.0f, -38.0f, 32, 0, 30, -35.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prev_x << " -> " << c.x << " bit " << c.bit);
        ball_moving(4.0f, 0.0f, 5.0f, 2);
        put_u32(ball + 0x60, 0);
        put_f32(ball + 0x44, c.prev_x);
        put_f32(ball + 0x00, c.x);
        put_u16(us::match::ram::play_state.addr, c.events_before);
        put_u16(us::match::ram::dead_ball_frames.addr, c.dead_frames);
        const size_t before = effects.call_count();
        run(fn::handle_side_net_hit, c.bit, point);
        EXPECT_EQ(f32(ball + 0x00), c.end_x);
        // The contact point supplies z first and then the height, so the ball is moved onto it
        // while x comes from the net's side.
        EXPECT_EQ(f32(ball + 0x08), 515.0f);
        EXPECT_EQ(f32(ball + 0x04), 12.0f);
        EXPECT_EQ(f32(ball + 0x10), 0.5f);
        // The sideways velocity 1.0 is turned round to -1.0 and the 2.0 along z is kept.
        EXPECT_EQ(f32(ball + 0x20), run<float>(fn::atan2_by_table, -1.0f, 2.0f));
        EXPECT_EQ(effects.call_count(), before + (c.effects ? 1 : 0));
        EXPECT_EQ(u16(us::match::ram::play_state.addr) & c.bit, c.effects || c.events_before != 0 ? c.bit : 0);
        EXPECT_NE(u32(ball + 0x64) & 0x8000000, 0u);
    }
    // After a goal the ball drops or stops in the net instead.
    support::CallLog net;
    net.add(fn::drop_ball_from_net, "drop", 0);
    net.add(fn::stop_ball_in_net, "stop");
    // Bit 0x8 at +0x60 marks the goal and switches the handling from the bounce to the net
    // routines.
    put_u32(ball + 0x60, 0x8);
    run(fn::handle_side_net_hit, uint16_t{32}, point);
    EXPECT_EQ(net.log(), (std::vector<std::string>{"drop", "stop"}));
}

TEST_F(FrameHits, HolderIsKnockedOffAndPracticeRestarts) {
    support::CallLog log;
    auto& action = log.add(fn::dispatch_action_setup, "action");
    auto& release = log.add(fn::release_ball_from_player, "release");
    put_u32(ball + 0x80, toucher);
    put_f32(ball + 0x4C, 0.0f);
    put_f32(ball + 0x44, 0.0f);
    put_f32(ball + 0x08, 3.0f);
    put_f32(ball + 0x00, 4.0f);
    run(fn::knock_ball_from_holder);
    EXPECT_EQ(log.log(), (std::vector<std::string>{"action", "release"}));
    EXPECT_EQ(action.calls()[0].arg(0), toucher);
    EXPECT_EQ(action.calls()[0].arg(1), 3u);
    EXPECT_EQ(release.calls()[0].arg(0), toucher);
    EXPECT_EQ(u16(ball + 0xB4), 2);
    EXPECT_EQ(u16(ball + 0xB0), 18);
    // The direction comes from the step since the previous position: 4 in x and 3 in z. The step
    // is 5 long, yet the speed becomes 3.0, so it is not taken from the step.
    EXPECT_EQ(f32(ball + 0x20), run<float>(fn::atan2_by_table, 4.0f, 3.0f));
    EXPECT_EQ(f32(ball + 0x10), 3.0f);
    put_u32(ball + 0x80, 0);
    run(fn::knock_ball_from_holder);
    // Without a holder neither routine is called, so the log stays at two entries.
    EXPECT_EQ(log.log().size(), 2u);

    support::CallLog drill;
    drill.add(fn::reset_play_state, "reset");
    drill.add(fn::set_restart_spot_for_phase, "spot");
    drill.add(fn::set_result_marker_sprite, "marker");
    struct Case {
        uint8_t mode, drill_byte;
        float vz;
        bool restarts;
    };
    // A restart needs mode 9, drill byte 0 and a ball still moving along z: 0.01 is enough, 0.001
    // is not. The other rows each break one condition.
    const Case cases[] = {{9, 0, 0.01f, true}, {9, 0, 0.001f, false}, {9, 1, 0.01f, false}, {0, 0, 0.01f, false}};
    for (const Case& c : cases) {
        const size_t before = drill.log().size();
        // The phase is put back to 0 for each case because a restart leaves it at 14.
        match.mode(c.mode).phase(0);
        put_u8(us::match::ram::practice_drill.addr, c.drill_byte);
        put_f32(ball + 0x1C, c.vz);
        put_f32(ball + 0x08, 505.6f);
        put_f32(ball + 0x00, -20.2f);
        run(fn::restart_practice_after_frame_hit);
        EXPECT_EQ(drill.log().size(), before + (c.restarts ? 3 : 0));
        if (c.restarts) {
            EXPECT_EQ(u16(ball + 0xBE), 0xFFFF);
            EXPECT_EQ(u8(us::kernel::ram::match_scene_mode.addr), 14);
            EXPECT_EQ(u8(us::ram::restart_phase.addr), 14);
            EXPECT_EQ(static_cast<int16_t>(u16(ball + 0xCA)), 505);
            // The spot is stored in whole units with the fraction cut off towards zero: 505.6
            // gives 505 and -20.2 gives -20, not -21.
            EXPECT_EQ(static_cast<int16_t>(u16(ball + 0xCC)), -20);
        }
    }
    match.mode(0);
}

} // namespace
