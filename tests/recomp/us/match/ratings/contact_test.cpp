// Figure contact: the radii, who is damped and by how much, the pushes, and when no contact is
// tested at all.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rating_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace rating_test;

// Sets one human-controlled figure against one opponent and runs the game's contact routines on
// the pair. Detection records the partner and the contact flag, then hands the pair to
// resolve_figure_contact, which two tests replace by a stub so that detection is seen alone. The
// head-on test lets the whole chain run, and the damping test calls the damping and push routines
// directly. Positions, velocities and flags stay in game memory from case to case, so the loops
// rewrite the state their checks depend on.
class Contact : public RatingTest {
protected:
    // A human of side 0 against figure 6 of side 1, both in open play.
    Contact() {
        match.human(0, 4, 0);
        // Both teams stand in rows at z = -400 and z = 400, 50 apart, far beyond the largest
        // radius tested (14), so no bystander can touch the pair. The human moves to the origin
        // afterwards, and each test brings o() close itself.
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t slot = 0; slot < 11; slot++) {
                match.place(s, slot, -300.0f + 50.0f * static_cast<float>(slot), s == 0 ? -400.0f : 400.0f);
            }
        }
        match.place(0, 4, 0.0f, 0.0f);
    }
    us::match_figure h() const { return match.fig(0, 4); }
    us::match_figure o() const { return match.fig(1, 6); }
    // Heading 0 points to +z, so x takes the sine and z the cosine. The game's own sinf and cosf
    // supply them, which lets the tests compare floats exactly.
    void run_figure(const us::match_figure& f, float speed, float heading) {
        put_f32(f.speed().addr(), speed);
        put_f32(f.heading().addr(), heading);
        put_f32(f.vel_x().addr(), speed * run<float>(fn::sinf, heading));
        put_f32(f.vel_z().addr(), speed * run<float>(fn::cosf, heading));
        // The rebuild position is copied from the current one, so place() has to come first. The
        // damping test expects the figure to end at this point plus its damped velocity.
        put_f32(f.rebuild_z().addr(), f32(f.pos_z().addr()));
        put_f32(f.rebuild_x().addr(), f32(f.pos_x().addr()));
    }
    // Detection sets 0x2000 and resolving sets 0x10; either one left over from the previous case
    // would falsify the next.
    void clear_frame_flags() {
        for (const us::match_figure& f : {h(), o()}) {
            put_u32(f.flags_c4().addr(), u32(f.flags_c4().addr()) & ~0x2000u);
            put_u16(f.control_flags().addr(), static_cast<uint16_t>(u16(f.control_flags().addr()) & ~0x10u));
        }
    }
};

TEST_F(Contact, RadiiByTheLargeBitAndThePowerShooter) {
    support::RoutineStub resolve(fn::resolve_figure_contact);
    struct Case {
        const char* what;
        float distance;
        uint32_t h_c8, o_c8;
        bool h_shooter;
        bool contact;
    };
    // Contact needs a distance strictly below the radius: 4.9 touches and 5.0 does not. The large
    // bit on the other figure stretches the reach to 13.9, while a power shooter shrinks it to
    // below 2, or lets 7.9 touch when the other figure is large.
    const Case cases[] = {
        {"4.9", 4.9f, 0, 0, false, true},
        {"5.0", 5.0f, 0, 0, false, false},
        {"large bit, 13.9", 13.9f, 0, 0x80, false, true},
        {"large bit on the human, 14", 14.0f, 0x80, 0, false, false},
        {"power shooter, 1.9", 1.9f, 0, 0, true, true},
        {"power shooter, 2.0", 2.0f, 0, 0, true, false},
        {"power shooter, other large, 7.9", 7.9f, 0, 0x80, true, true},
        {"power shooter's own bit does not count", 7.9f, 0x80, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_frame_flags();
        put_u32(h().contact_partner().addr(), 0);
        // The 0.6 and 0.8 split makes a 3-4-5 triangle, so distance 5.0 becomes x = 3, z = 4,
        // exactly on the limit.
        match.place(1, 6, c.distance * 0.6f, c.distance * 0.8f);
        put_u32(h().flags_c8().addr(), c.h_c8);
        put_u32(o().flags_c8().addr(), c.o_c8);
        put_u32(us::match::ram::power_shooter.addr, c.h_shooter ? MatchState::figure(0, 4) : 0);
        const size_t before = resolve.call_count();
        run(fn::detect_figure_contacts);
        EXPECT_EQ(resolve.call_count(), before + (c.contact ? 1 : 0));
        EXPECT_EQ(u32(h().contact_partner().addr()), c.contact ? MatchState::figure(1, 6) : 0u);
        EXPECT_EQ((u32(o().flags_c4().addr()) & 0x2000) != 0, c.contact);
        if (c.contact) {
            // The resolver receives the human first, then the offset from the human to the other
            // figure, z before x.
            const auto [a, b, dz, dx] = resolve.calls().back().args<uint32_t, uint32_t, float, float>();
            EXPECT_EQ(a, MatchState::figure(0, 4));
            EXPECT_EQ(b, MatchState::figure(1, 6));
            EXPECT_EQ(dz, c.distance * 0.8f);
            EXPECT_EQ(dx, c.distance * 0.6f);
        }
    }
}

TEST_F(Contact, NoContactInLatePhasesSuspendedOrExcluded) {
    support::RoutineStub resolve(fn::resolve_figure_contact);
    // At distance 3 the pair is inside the normal radius of 5, so a missing contact can come only
    // from the state set by the case.
    match.place(1, 6, 0.0f, 3.0f);
    struct Case {
        const char* what;
        uint8_t phase;
        uint32_t flags_a, h_c4, o_c4;
        uint16_t o_e8, o_active, h_e6;
        bool contact, resolved;
    };
    // Contact and resolving are separate outcomes: with 0x10 already in the human's control flags
    // (0x11) the partner is still recorded, but the resolver is not called.
    const Case cases[] = {
        {"open play", 0, 0, 0, 0, 0, 1, 0x1, true, true},
        {"phase 9", 9, 0, 0, 0, 0, 1, 0x1, true, true},
        {"phase 10", 10, 0, 0, 0, 0, 1, 0x1, false, false},
        {"flags A 0x8", 0, 0x8, 0, 0, 0, 1, 0x1, false, false},
        {"human without contact", 0, 0, 0xC00, 0, 0, 1, 0x1, false, false},
        {"other without contact", 0, 0, 0, 0xC00, 0, 1, 0x1, false, false},
        {"other excluded", 0, 0, 0, 0, 0x1, 1, 0x1, false, false},
        {"other inactive", 0, 0, 0, 0, 0, 0, 0x1, false, false},
        {"already resolved", 0, 0, 0, 0, 0, 1, 0x11, true, false},
        {"0x400 alone still touches", 0, 0, 0x400, 0x400, 0, 1, 0x1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match.phase(c.phase);
        put_u32(us::match::ram::match_state_flags.addr, c.flags_a);
        put_u32(h().flags_c4().addr(), c.h_c4);
        put_u32(o().flags_c4().addr(), c.o_c4);
        put_u16(o().flags_e8().addr(), c.o_e8);
        put_u16(o().active().addr(), c.o_active);
        put_u16(h().control_flags().addr(), c.h_e6);
        // The partner is checked on the opponent here, whereas the radius test reads it from the
        // human: detection links both ends.
        put_u32(o().contact_partner().addr(), 0);
        const size_t before = resolve.call_count();
        run(fn::detect_figure_contacts);
        EXPECT_EQ(u32(o().contact_partner().addr()) != 0, c.contact);
        EXPECT_EQ(resolve.call_count(), before + (c.resolved ? 1 : 0));
        // Bit 0x400 does not keep the contact flag.
        EXPECT_EQ(u32(o().flags_c4().addr()) & 0x2000, c.contact && c.o_c4 == 0 ? 0x2000u : 0u);
    }
}

TEST_F(Contact, HeadOnRunnersPushWithoutDamping) {
    match.place(1, 6, 0.0f, 4.0f);
    run_figure(h(), 2.0f, 0.0f);       // towards +z, at o
    run_figure(o(), 1.5f, 3.1415927f); // towards -z, at h
    run(fn::detect_figure_contacts);
    EXPECT_EQ(f32(h().speed().addr()), 2.0f);
    EXPECT_EQ(f32(o().speed().addr()), 1.5f);
    // Each pushes the other one unit aside: h's heading is 0 from o's bearing (difference 0:
    // to the + side), o's likewise.
    const float h_side = 0.0f + 1.5707964f;
    const float o_side = 3.1415927f + 1.5707964f;
    // The pushes send the two to opposite sides. At h_side = pi/2 figure o goes to about x = 1, z
    // = 4; at o_side = 3 pi/2 figure h goes to about x = -1, z = 0.
    EXPECT_EQ(f32(o().pos_z().addr()), 4.0f + run<float>(fn::cosf, h_side));
    EXPECT_EQ(f32(o().pos_x().addr()), 0.0f + run<float>(fn::sinf, h_side));
    EXPECT_EQ(f32(h().pos_z().addr()), 0.0f + run<float>(fn::cosf, o_side));
    EXPECT_EQ(f32(h().pos_x().addr()), 0.0f + run<float>(fn::sinf, o_side));
    EXPECT_NE(u16(h().control_flags().addr()) & 0x10, 0);
    EXPECT_NE(u16(o().control_flags().addr()) & 0x10, 0);
}

TEST_F(Contact, ARunnerLeavingAChaserIsDamped) {
    struct Case {
        const char* what;
        float chaser_speed, chaser_heading;
        uint32_t traits, chaser_c8;
        float factor_z, factor_x, speed_factor;
    };
    // The runner (side 1) at z = 3 runs away from the human towards +z and slightly +x.
    const Case cases[] = {
        {"chaser stands", 0.0f, 0.0f, 0, 0, 0.5f, 0.5f, -1.0f},
        {"chaser follows", 1.0f, 0.0f, 0, 0, 0.75f, 0.75f, -1.0f},
        {"chaser follows, drifting -x", 1.0f, -0.3f, 0, 0, 0.75f, 0.5f, -1.0f},
        {"sturdy runner", 0.0f, 0.0f, 0x200000, 0, 0.9f, 0.9f, 0.9f},
        {"chaser with the large bit", 0.0f, 0.0f, 0, 0x80, 0.5f, 0.5f, -0.5f},
        {"sturdy, large bit", 0.0f, 0.0f, 0x200000, 0x80, 0.9f, 0.9f, 0.9f * 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Damping changes position, velocity and speed, so both figures are set up anew for each
        // case.
        match.place(0, 4, 0.0f, 0.0f);
        match.place(1, 6, 0.5f, 3.0f);
        run_figure(h(), c.chaser_speed, c.chaser_heading);
        run_figure(o(), 2.0f, 0.2f);
        put_u32(MatchState::member(1, 6) + 0x04, c.traits);
        put_u32(h().flags_c8().addr(), c.chaser_c8);
        const float vz = f32(o().vel_z().addr()), vx = f32(o().vel_x().addr());
        run(fn::damp_motion_on_contact, MatchState::figure(1, 6), MatchState::figure(0, 4));
        const float nz = vz * c.factor_z, nx = vx * c.factor_x;
        EXPECT_EQ(f32(o().vel_z().addr()), nz);
        EXPECT_EQ(f32(o().vel_x().addr()), nx);
        // Normal figures take the new velocity's length (times 0.5 against the large bit).
        const float length = std::sqrt(nz * nz + nx * nx);
        // With a standing chaser the velocity is halved, giving speed 1; the large bit brings the
        // speed to 0.5 though the velocity keeps length 1. A sturdy runner gets 2 x 0.9 = 1.8, or
        // 1.44 against the large bit.
        const float speed = c.speed_factor > 0.0f ? 2.0f * c.speed_factor : length * -c.speed_factor;
        EXPECT_EQ(f32(o().speed().addr()), speed);
        EXPECT_EQ(f32(o().pos_z().addr()), 3.0f + nz);
        EXPECT_EQ(f32(o().pos_x().addr()), 0.5f + nx);
    }
    // A standing figure is not damped; one with +0xC8 bit 0x2 is neither damped nor pushed.
    const uint32_t runner = MatchState::figure(1, 6), chaser = MatchState::figure(0, 4);
    run_figure(o(), 0.0f, 0.2f);
    std::vector<uint8_t> before = bytes(runner, us::match_figure::size);
    run(fn::damp_motion_on_contact, runner, chaser);
    EXPECT_EQ(bytes(runner, us::match_figure::size), before);
    run_figure(o(), 2.0f, 0.2f);
    put_u32(o().flags_c8().addr(), 0x2);
    // The snapshot is taken again after the flag is written, so that any difference comes from the
    // two routines.
    before = bytes(runner, us::match_figure::size);
    run(fn::damp_motion_on_contact, runner, chaser);
    run(fn::push_figure_sideways, chaser, runner, 1.0f);
    EXPECT_EQ(bytes(runner, us::match_figure::size), before);
}

} // namespace
