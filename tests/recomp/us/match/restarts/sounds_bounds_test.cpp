// Match sound requests (practice variants, pan bytes, the point on screen, the team bar), the
// button hold counter, the pitch bounds with the goal-frame rectangles, and the barrier bounces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "restarts_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

using namespace restarts_test;

// Two stubs catch what the sound wrappers pass on, panned requests in one and plain requests in
// the other, so a test sees both the id chosen and the route taken.
class MatchSounds : public us_test::MatchTest {
protected:
    // Rebuilds the list of (id, pan byte) pairs from the recorded calls at each use. The masks
    // keep the 16 bits of the id and the 8 bits of the pan, so whatever else the argument words
    // hold cannot fail a comparison.
    std::vector<std::pair<uint32_t, uint32_t>> panned() const {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const auto& c : queue.calls()) {
            out.emplace_back(c.arg(0) & 0xFFFF, c.arg(1) & 0xFF);
        }
        return out;
    }
    support::RoutineStub queue{fn::request_sound_panned};
    support::SoundRequestLog plain{fn::request_sound};
};

TEST_F(MatchSounds, PanBytesAreLimitedToOneAndOneTwentySeven) {
    struct Case {
        float pan;
        uint32_t byte;
    };
    // The byte is pan x 63 + 64 with the fraction dropped, then limited. 0.5 gives 95.5 and so 95,
    // -0.98 gives 2.26 and so 2, while 1.02 gives 128.26 and is cut to 127. A pan that is not a
    // number must land on the upper limit.
    const Case cases[] = {{1.0f, 127}, {-1.0f, 1}, {0.0f, 64},   {2.0f, 127},  {-2.0f, 1},
                          {0.5f, 95},  {-0.99f, 1}, {-0.98f, 2}, {1.02f, 127}, {NAN, 127}};
    for (const Case& c : cases) {
        const size_t before = queue.call_count();
        run(fn::request_sound_with_pan, uint16_t{600}, c.pan);
        // This has to stop the test on failure: without a new call, the last pair below would be
        // an old one, or would be read from an empty vector.
        ASSERT_EQ(queue.call_count(), before + 1);
        EXPECT_EQ(panned().back(), std::make_pair(600u, c.byte)) << c.pan;
    }
    // An id of 0 is passed on.
    run(fn::request_sound_with_pan, uint16_t{0}, 0.0f);
    EXPECT_EQ(panned().back(), std::make_pair(0u, 64u));
}

TEST_F(MatchSounds, PracticeVariantsAndTheSoundNeverPannedInPractice) {
    struct Mode {
        uint8_t mode, assignment;
        bool practice;
    };
    // Modes 4 and 9 count as practice with a venue byte of 0, whereas mode 5 does so with 0xFF but
    // not with 3. The mode 6 row shows that 0xFF alone is not enough.
    const Mode modes[] = {{0, 0xFF, false}, {4, 0, true}, {9, 0, true}, {5, 0xFF, true}, {5, 3, false}, {6, 0xFF, false}};
    for (const Mode& m : modes) {
        SCOPED_TRACE(testing::Message() << int{m.mode} << " " << int{m.assignment});
        match.mode(m.mode);
        put_u8(us::scene3d::ram::match_venue.addr, m.assignment);
        EXPECT_EQ(run(fn::check_match_mode_4_5_9), m.practice ? 1u : 0u);
        const size_t plain_before = plain.ids().size();
        run(fn::request_mode_dependent_sound, uint16_t{700}, uint16_t{701});
        // A pair of zeros must leave no entry: the list expected below holds just the ids of the
        // calls before and after this one.
        run(fn::request_mode_dependent_sound, uint16_t{0}, uint16_t{0});
        run(fn::request_mode_5_dependent_sound, uint16_t{710}, uint16_t{711});
        // The copy gives the iterator range below one vector for both its ends. Starting at the
        // earlier size leaves out the ids of the previous modes.
        const std::vector<uint32_t> ids = plain.ids();
        // The two wrappers decide differently. In mode 5 with venue byte 3 the first sends 700, as
        // this is not practice, but the second sends 711, as it goes by the mode number alone.
        EXPECT_EQ(std::vector<uint32_t>(ids.begin() + static_cast<long>(plain_before), ids.end()),
                  (std::vector<uint32_t>{m.practice ? 701u : 700u, m.mode == 5 ? 711u : 710u}));
        run(fn::request_mode_dependent_sound_with_pan, uint16_t{720}, uint16_t{721}, -1.0f);
        EXPECT_EQ(panned().back(), std::make_pair(m.practice ? 721u : 720u, 1u));
        // 567: panned requests skipped in modes 4 and 9 only; the plain route always plays it.
        const size_t before = queue.call_count();
        // Mode 5 with venue byte 0xFF is practice too, yet its panned request goes through, so the
        // skip cannot be tied to the practice check.
        run(fn::request_sound_with_pan, uint16_t{567}, 0.0f);
        EXPECT_EQ(queue.call_count(), before + (m.mode == 4 || m.mode == 9 ? 0 : 1));
        run(fn::request_sound_if_nonzero, uint16_t{567});
        EXPECT_EQ(plain.ids().back(), 567u);
    }
    match.mode(0);
}

TEST_F(MatchSounds, SoundAtAPointIsPannedByItsScreenPosition) {
    // The stub holds this variable by reference, so assigning to it later changes what the next
    // projection returns.
    float screen_x = 0.25f;
    support::RoutineStub project{fn::project_point_to_screen, [&screen_x](uint8_t* rdram, recomp_context* ctx) {
                                     const auto [x, y, z, ox, oy, ow] =
                                         recomp::read_args<float, float, float, uint32_t, uint32_t, uint32_t>(rdram, ctx);
                                     recomp::store_f32(rdram, ox, screen_x);
                                     recomp::store_f32(rdram, oy, 0.5f);
                                     // The third output is 0 when the screen x is 0, which plays
                                     // the point that cannot be projected. Otherwise it is
                                     // positive, 16 for the point (1, 2, 3).
                                     recomp::store_f32(rdram, ow, screen_x == 0.0f ? 0.0f : 10.0f + x + y + z);
                                 }};
    run(fn::request_sound_at_point, uint16_t{800}, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(panned().back(), std::make_pair(800u, 79u)); // 0.25 x 63 + 64 = 79.75
    const auto [x, y, z, ox, oy, ow] = project.calls().back().args<float, float, float, uint32_t, uint32_t, uint32_t>();
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 3.0f);
    EXPECT_TRUE(ox != oy && oy != ow);
    screen_x = 0.0f; // behind the camera: all 0, centred
    match.mode(9);
    // Mode 9 is practice, so the second id of the pair must be the one requested, here together
    // with the centred pan byte 64.
    run(fn::request_mode_dependent_sound_at_point, uint16_t{810}, uint16_t{811}, 4.0f, 5.0f, 6.0f);
    EXPECT_EQ(panned().back(), std::make_pair(811u, 64u));
    EXPECT_EQ(std::get<2>(project.calls().back().args<float, float, float, uint32_t, uint32_t, uint32_t>()), 6.0f);
    match.mode(0);
}

TEST_F(MatchSounds, ATeamCanBeBarredFromASound) {
    const uint32_t f = MatchState::figure(1, 2);
    // Bit 0x8 of this team word bars the sound. The value 0x1 shows that another bit does not, and
    // 0x9 that the bar holds with other bits set. The result is 1 when the request is made and 0
    // when it is barred.
    const uint32_t word = MatchState::team(1) + 0xEA8;
    put_u32(word, 0x1);
    EXPECT_EQ(run(fn::request_sound_unless_team_flag_8, f, uint16_t{900}), 1u);
    EXPECT_EQ(plain.ids(), (std::vector<uint32_t>{900}));
    EXPECT_EQ(run(fn::request_sound_unless_team_flag_8, f, uint16_t{0}), 1u) << "requested, though 0 plays nothing";
    put_u32(word, 0x9);
    EXPECT_EQ(run(fn::request_sound_unless_team_flag_8, f, uint16_t{901}), 0u);
    // The list still holds only 900, which covers both the id of 0 and the barred 901.
    EXPECT_EQ(plain.ids(), (std::vector<uint32_t>{900}));
}

// The player-control check is answered from a field the tests set, and the distance routine is
// replaced by a real square root, so distance limits can be tested at their exact edge.
class PitchBounds : public us_test::MatchTest {
protected:
    PitchBounds() {
        control_state.does([this](uint8_t*, recomp_context* ctx) {
            // The first argument arrives in r4. The cast keeps its low 32 bits, so that it
            // compares equal to a 32-bit figure address.
            recomp::write_result(ctx, static_cast<uint32_t>(ctx->r4) == controlled_figure ? 1u : 0u);
        });
    }
    // The one figure reported as player-controlled; 0 matches no figure, so nobody is.
    uint32_t controlled_figure = 0;
    support::RoutineStub control_state{fn::check_player_control_state};
    support::RoutineStub distance{fn::get_distance_2d, [](uint8_t* rdram, recomp_context* ctx) {
                                      // The arguments come as z before x for both points.
                                      const auto [z1, x1, z2, x2] = recomp::read_args<float, float, float, float>(rdram, ctx);
                                      recomp::write_result(ctx, std::sqrt((z2 - z1) * (z2 - z1) + (x2 - x1) * (x2 - x1)));
                                  }};
};

TEST_F(PitchBounds, HoldCounterWithTheButtonOrTheTeamCountdown) {
    const uint32_t f = MatchState::figure(0, 8);
    const uint32_t counter = 0x80701000;
    match.human(0, 8, 1);
    const uint32_t control = MatchState::control(1);
    // The first six fields are the state before the call, the rest what it must leave. `ended` is
    // bit 0x4000 of the figure's halfword at 0xE6, and `ball_bit` is 0x200000 in the ball word at
    // 0x64.
    struct Case {
        bool human;
        uint16_t flags_e6, held;
        uint8_t phase;
        uint16_t counter_before;
        int16_t team_countdown;
        uint32_t result;
        uint16_t counter_after;
        bool ended;
        bool ball_bit;
    };
    // A result of 1 goes with a hold that ends in this call. A hold that had already ended gives 0
    // and leaves the counter alone. Release during a stoppage also gives 0 and does not end the
    // hold, though it still sets the ball bit. With no player in control, a team countdown above 0
    // acts as the held button: 2 lets the counter go from 3 to 4, 0 ends the hold.
    const Case cases[] = {
        {true, 0, 0x8000, 0, 3, 0, 0, 4, false, false},     // held: one more
        {true, 0, 0x8000, 0, 5, 0, 1, 5, true, true},       // at the limit: the hold ends there
        {true, 0, 0x8000, 0, 7, 0, 1, 5, true, true},       // past it: back to the limit
        {true, 0x4000, 0x8000, 0, 3, 0, 0, 3, true, false}, // already ended
        {true, 0, 0x0000, 0, 3, 0, 1, 3, true, true},       // released in open play
        {true, 0, 0x0000, 2, 3, 0, 0, 3, false, true},      // released in a stoppage
        {false, 0, 0, 0, 3, 2, 0, 4, false, false},         // the team counts down instead
        {false, 0, 0, 0, 7, 0, 1, 5, true, true},
        {false, 0, 0, 0, 3, 0, 1, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.human << " held " << c.held << " counter " << c.counter_before);
        controlled_figure = c.human ? f : 0;
        match.phase(c.phase);
        put_u16(f + 0xE6, c.flags_e6);
        put_u16(control + 0x68, c.held);
        put_u16(counter, c.counter_before);
        put_u16(MatchState::team(0) + 0xF34, static_cast<uint16_t>(c.team_countdown));
        // Cleared for each case, since the check below compares the whole word and so also fails
        // if the bit comes with others.
        put_u32(ball + 0x64, 0);
        EXPECT_EQ(run(fn::advance_player_hold_counter, f, counter, uint16_t{0x8000}, uint16_t{5}), c.result);
        EXPECT_EQ(u16(counter), c.counter_after);
        EXPECT_EQ((u16(f + 0xE6) & 0x4000) != 0, c.ended);
        EXPECT_EQ(u32(ball + 0x64) == 0x200000u, c.ball_bit);
        if (!c.human) {
            // The countdown is lowered even from 0, so the last two cases leave -1, read back here
            // as a signed halfword.
            EXPECT_EQ(static_cast<int16_t>(u16(MatchState::team(0) + 0xF34)), c.team_countdown - 1);
        }
    }
}

TEST_F(PitchBounds, PlayersStayNearThePitchAwayFromTheSpotAndOutOfTheGoals) {
    // The +z goal's rectangles: the net behind the line and the two side panels.
    const int16_t plus[12] = {540, 509, -40, 40, 545, 505, -45, -38, 545, 505, 38, 45};
    // Each rectangle is largest z, smallest z, smallest x, largest x. Mirroring the goal therefore
    // negates the z pair and swaps it, so that the larger value stays first: 540, 509 becomes
    // -509, -540.
    const int16_t minus[12] = {-509, -540, -40, 40, -505, -545, -45, -38, -505, -545, 38, 45};
    for (uint32_t i = 0; i < 12; i++) {
        put_u16(::us::match::ram::goal_frame_rects_plus_z + 2 * i, static_cast<uint16_t>(plus[i]));
        put_u16(::us::match::ram::goal_frame_rects_minus_z + 2 * i, static_cast<uint16_t>(minus[i]));
    }
    match.phase(5);
    const uint32_t f = MatchState::figure(1, 6);
    controlled_figure = f;
    // These writes set up the distance check: a stoppage counted, the figure's own team at fault,
    // and the spot at x 0, z 100. A figure at z 190 is then exactly 90 away and not marked, while
    // 189.9 is marked.
    put_u8(us::match::ram::stoppage_counter.addr, 1);
    put_u32(ball + 0xA8, MatchState::team(1));
    put_u16(ball + 0xD6, 100);
    put_u16(ball + 0xD8, 0);
    struct Case {
        float x, z, prev_x, prev_z;
        bool controlled;
        uint32_t c4, c8;
        float end_x, end_z;
        bool marked;
    };
    // The previous position decides the way out. Coming from z 500, in front of the net, a figure
    // goes back to 509; coming from x -50, beside it, it goes to -45, the outer edge of the side
    // panel that overlaps the net at x -39. The spot check only marks a figure and does not move
    // it.
    const Case cases[] = {
        {0.0f, 190.0f, 0.0f, 190.0f, true, 0, 0, 0.0f, 190.0f, false},        // exactly 90 from the spot
        {0.0f, 189.9f, 0.0f, 189.9f, true, 0, 0, 0.0f, 189.9f, true},
        {0.0f, 600.0f, 0.0f, 500.0f, true, 0, 0, 0.0f, 509.0f, false},        // 539, then out of the net
        {500.0f, 0.0f, 0.0f, 0.0f, true, 0, 0, 371.0f, 0.0f, false},
        {0.0f, 520.0f, 0.0f, 520.0f, true, 0, 0, 0.0f, 520.0f, false},        // came from inside: stays
        {-39.0f, 520.0f, -50.0f, 520.0f, true, 0, 0, -45.0f, 520.0f, false},  // from the side: out past x min
        {0.0f, 520.0f, 0.0f, 500.0f, true, 0x400, 0, 0.0f, 520.0f, false},    // allowed in the goal
        {0.0f, 520.0f, 0.0f, 500.0f, false, 0, 0, 0.0f, 520.0f, false},       // nobody controls it
        {0.0f, 520.0f, 0.0f, 500.0f, false, 0, 0x8000, 0.0f, 509.0f, false},  // kept out by its flag
        {0.0f, -600.0f, 0.0f, -500.0f, true, 0, 0, 0.0f, -509.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        controlled_figure = c.controlled ? f : 0;
        match.place(1, 6, c.x, c.z);
        put_f32(f + 0x64, c.prev_z);
        put_f32(f + 0x68, c.prev_x);
        put_u32(f + 0xC4, c.c4);
        put_u32(f + 0xC8, c.c8);
        // The mark is cleared first, so the bit tested below can only come from this run.
        put_u16(f + 0xE8, 0);
        run(fn::keep_figures_in_bounds);
        EXPECT_EQ(f32(f + 0x00), c.end_x);
        EXPECT_EQ(f32(f + 0x08), c.end_z);
        EXPECT_EQ((u16(f + 0xE8) & 0x4000) != 0, c.marked);
        // The stored previous position must be the corrected one, not the one the figure tried to
        // reach, because the next frame's push-out starts from it.
        EXPECT_EQ(f32(f + 0x64), c.end_z);
        EXPECT_EQ(f32(f + 0x68), c.end_x);
    }
    // Switched off by match-state word 1 bit 0x4 and in phases 11 to 13.
    for (auto [word, phase] : {std::pair<uint32_t, uint8_t>{4, 0}, {0, 11}, {0, 13}}) {
        match.place(1, 6, 0.0f, 600.0f);
        put_u32(us::match::ram::scene_focus_figure.addr, word);
        match.phase(phase);
        run(fn::keep_figures_in_bounds);
        // Not even the outer limit of 539 is applied while the routine is off.
        EXPECT_EQ(f32(f + 0x08), 600.0f);
    }
    put_u32(us::match::ram::scene_focus_figure.addr, 0);
    EXPECT_FATAL(run(fn::push_figure_out_of_rects, f, 0xFFFFFFF0u), 1, "push_figure_out_of_rects");
}

// The plane intersection and range test are replaced by real arithmetic, so bounces can be checked
// against positions worked out by hand. The toucher and rumble stubs show who is made to feel the
// hit.
class Barriers : public us_test::MatchTest {
protected:
    Barriers() {
        // Panel 0: the plane x = 360 along z in [-100, 100]; panel 1: x = 362; panel 2: z = 520 along x in [-50, 50].
        const int16_t panels[3][6] = {{1, 0, 0, -360, -100, 100}, {1, 0, 0, -362, -100, 100}, {0, 0, 1, -520, -50, 50}};
        // A record is six halfwords, 12 bytes: the plane's a, b, c and d in ax + by + cz + d = 0,
        // then the limits along the panel. With a = 1 and d = -360 the plane is x = 360.
        for (uint32_t m = 0; m < 3; m++) {
            for (uint32_t k = 0; k < 6; k++) {
                put_u16(::us::match::ram::barrier_records.addr + 12 * m + 2 * k, static_cast<uint16_t>(panels[m][k]));
            }
        }
        // The other eight records are filled as well, with a plane at x = 5000 that no path in
        // these tests comes near, so only the three panels above can act.
        for (uint32_t m = 3; m < 11; m++) {
            const int16_t away[6] = {1, 0, 0, -5000, 0, 0};
            for (uint32_t k = 0; k < 6; k++) {
                put_u16(::us::match::ram::barrier_records.addr + 12 * m + 2 * k, static_cast<uint16_t>(away[k]));
            }
        }
        // The fraction is there to show that the strength is cut and not rounded: 120 is expected
        // below.
        put_f32(us::match::ram::rumble_strength.addr, 120.9f);
        match.phase(2);
    }
    // The ball's last frame from (px, y, pz) to (x, y, z) with velocity (vx, vz).
    void moving(float px, float pz, float x, float z, float y, float speed, float vx, float vz) {
        // Both ends get the same height, so the height at the crossing is exactly the one asked
        // for. The speed is written apart from the velocity, which lets a case change the speed
        // without changing the path.
        put_f32(ball + 0x44, px);
        put_f32(ball + 0x48, y);
        put_f32(ball + 0x4C, pz);
        put_f32(ball + 0x00, x);
        put_f32(ball + 0x04, y);
        put_f32(ball + 0x08, z);
        put_f32(ball + 0x10, speed);
        put_f32(ball + 0x14, vx);
        put_f32(ball + 0x1C, vz);
        put_u16(ball + 0xB4, 2);
    }
    // The engine's intersection of the line through two points with a plane, in double.
    support::RoutineStub plane{fn::intersect_line_with_plane, [](uint8_t* rdram, recomp_context* ctx) {
                                   const auto [a, b, c, d, p1, p2, out] =
                                       recomp::read_args<float, float, float, float, uint32_t, uint32_t, uint32_t>(rdram, ctx);
                                   double p[3], q[3];
                                   for (uint32_t i = 0; i < 3; i++) {
                                       p[i] = recomp::load_f32(rdram, p1 + 4 * i);
                                       q[i] = recomp::load_f32(rdram, p2 + 4 * i);
                                   }
                                   const double den = a * (q[0] - p[0]) + b * (q[1] - p[1]) + c * (q[2] - p[2]);
                                   // No change in the plane's expression between the points means
                                   // the line runs parallel to the plane: the result is 0 and the
                                   // output is left unwritten.
                                   if (den == 0.0) {
                                       recomp::write_result(ctx, 0u);
                                       return;
                                   }
                                   // From x 355 to 365 against x = 360 this is 5 / 10 = 0.5,
                                   // halfway, so z from 10 to 12 gives 11. The value is not
                                   // limited to 0..1: a crossing beyond either point is reported
                                   // too.
                                   const double t = -(a * p[0] + b * p[1] + c * p[2] + d) / den;
                                   for (uint32_t i = 0; i < 3; i++) {
                                       recomp::store_f32(rdram, out + 4 * i, static_cast<float>(p[i] + t * (q[i] - p[i])));
                                   }
                                   recomp::write_result(ctx, 1u);
                               }};
    support::RoutineStub between{fn::is_value_between, [](uint8_t* rdram, recomp_context* ctx) {
                                     const auto [v, a, b] = recomp::read_args<float, float, float>(rdram, ctx);
                                     // Both ends count as inside, and the bounds may come in
                                     // either order.
                                     recomp::write_result(ctx, v >= std::min(a, b) && v <= std::max(a, b) ? 1u : 0u);
                                 }};
    support::RoutineStub toucher{fn::get_credited_toucher};
    support::RoutineStub rumble{fn::rumble_player_controller};
};

TEST_F(Barriers, BallBouncesOnceOffTheFirstPanelItCrosses) {
    toucher.returns(MatchState::figure(0, 4));
    struct Case {
        float y, speed;
        uint16_t mask_before;
        bool bounces;
        int rumble; // -1 none, else the second value
    };
    // The height limits 1.4 and 9 both still bounce. Below speed 4 there is no rumble, from 4 up
    // to just under 7 its second value is 1, and from 7 it is 0.
    const Case cases[] = {
        {9.0f, 6.99f, 0, true, 1}, {9.01f, 6.99f, 0, false, -1}, {1.4f, 7.0f, 0, true, 0},
        {1.39f, 7.0f, 0, false, -1}, {5.0f, 3.99f, 0, true, -1}, {5.0f, 4.0f, 0, true, 1},
        {5.0f, 7.0f, 0x1, true, 0}, // panel 0 struck before: panel 1 acts
        {5.0f, 7.0f, 0x3, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " speed " << c.speed << " mask " << c.mask_before);
        // One bit for each panel already struck, bit 0 for panel 0. A set bit makes the routine
        // pass over that panel.
        put_u16(0x802DBDF2, c.mask_before);
        // The path from x 355 to 365 crosses both 360 and 362, so the mask alone decides which
        // panel acts.
        moving(355.0f, 10.0f, 365.0f, 12.0f, c.y, c.speed, 10.0f, 2.0f);
        const size_t rumbles = rumble.call_count();
        run(fn::bounce_ball_off_barriers);
        const uint32_t first = c.mask_before & 1 ? 1u : 0u;
        if (c.bounces) {
            const float plane_x = first == 0 ? 360.0f : 362.0f;
            EXPECT_EQ(f32(ball + 0x00), plane_x);
            // The ball is put back at the crossing point: z is 11 on panel 0, and 10 + 2 x 7 / 10
            // = 11.4 on panel 1.
            EXPECT_EQ(f32(ball + 0x08), 10.0f + 2.0f * (plane_x - 355.0f) / 10.0f);
            EXPECT_EQ(f32(ball + 0x10), c.speed * 0.4f);
            // The new direction uses the x velocity with its sign turned. The expected value comes
            // from the same table routine, so the two can be compared exactly.
            EXPECT_EQ(f32(ball + 0x20), run<float>(fn::atan2_by_table, -10.0f, 2.0f));
            EXPECT_EQ(u16(0x802DBDF2), c.mask_before | (1u << first)) << "only the first crossed panel acts";
        } else {
            EXPECT_EQ(f32(ball + 0x00), 365.0f);
            EXPECT_EQ(u16(0x802DBDF2), c.mask_before);
        }
        // Checked before the last call is read, which would otherwise belong to an earlier case or
        // not exist.
        ASSERT_EQ(rumble.call_count(), rumbles + (c.rumble < 0 ? 0 : 1));
        if (c.rumble >= 0) {
            const auto [f, strength, second] = rumble.calls().back().args<uint32_t, uint16_t, uint16_t>();
            EXPECT_EQ(f, MatchState::figure(0, 4));
            EXPECT_EQ(strength, 120);
            EXPECT_EQ(second, c.rumble);
        }
    }
    // A panel across z mirrors the z velocity; a ball coming back is not struck twice.
    put_u16(0x802DBDF2, 0);
    // This path meets z = 520 at x = 2, within the panel's -50 to 50, and stays far from the two
    // planes across x.
    moving(0.0f, 515.0f, 4.0f, 525.0f, 3.0f, 5.0f, 4.0f, 10.0f);
    run(fn::bounce_ball_off_barriers);
    EXPECT_EQ(f32(ball + 0x08), 520.0f);
    EXPECT_EQ(f32(ball + 0x20), run<float>(fn::atan2_by_table, 4.0f, -10.0f));
    EXPECT_EQ(u16(0x802DBDF2), 0x4);
    // The mask still holds 0x4 from the bounce, so the way back through z = 520 leaves the ball at
    // 515.
    moving(0.0f, 525.0f, 0.0f, 515.0f, 3.0f, 5.0f, 0.0f, -10.0f);
    run(fn::bounce_ball_off_barriers);
    EXPECT_EQ(f32(ball + 0x08), 515.0f);
    // Off in modes 4, 5 and 9 and for a ball at rest.
    put_u16(0x802DBDF2, 0);
    for (auto [mode, state] : {std::pair<uint8_t, uint16_t>{4, 2}, {5, 3}, {9, 2}, {0, 1}}) {
        match.mode(mode);
        moving(355.0f, 10.0f, 365.0f, 12.0f, 5.0f, 5.0f, 10.0f, 2.0f);
        // This must follow moving(), which sets the state to 2. The last pair uses mode 0, where
        // bounces are on, so there only the state of 1 can prevent one.
        put_u16(ball + 0xB4, state);
        run(fn::bounce_ball_off_barriers);
        EXPECT_EQ(f32(ball + 0x00), 365.0f);
    }
    match.mode(0);
}

} // namespace
