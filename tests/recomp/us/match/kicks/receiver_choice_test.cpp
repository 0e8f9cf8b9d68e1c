// Receiver choice and the receiver marker: the two lists of the direction search, the lists A
// and B of the control state with their scores, the ordering fallback, and the marker's step
// over its conditions.
#include <gtest/gtest.h>

#include <cmath>

#include "kick_test.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;
namespace ram = us_test::ram;

// Checks how the figure to receive a pass is found and how the ground marker follows him. The
// search by direction, the choice by control state and the fallback by order are tested on figures
// set up row by row, with the passer's other team-mates switched off. The marker's step is then
// run with the choice and the fallback replaced by stubs, so its rows show which source it takes.
// The placement is tested last and directly, for a marker at the figure's feet and for one put
// where a camera ray meets the ground. The designated receiver is the state these parts share: the
// step reads it and placement writes it.
constexpr uint32_t marker = 0x80703600;
constexpr uint32_t designated = ram::designated_receiver.addr;
constexpr uint32_t phase_byte = ram::match_scene_mode.addr;

class ReceiverTest : public KickTest {
protected:
    // The weights are round values set here, so the rows do not rest on other data. The window of
    // 0.5 radians matters most: a team-mate at 45 degrees, 0.785, lies outside it. The marker's
    // address is stored in a pointer, through which the routines find it.
    ReceiverTest() {
        put_f64(ram::receiver_list_a_offset.addr, 0.1);
        put_f64(ram::receiver_list_b_offset.addr, 0.2);
        put_f64(ram::receiver_list1_window.addr, 0.5);
        put_f64(ram::receiver_list1_offset.addr, 0.1);
        put_f64(ram::receiver_ray_scale.addr, 2.0);
        put_f64(ram::receiver_ray_angle_scale.addr, 1.0);
        put_u32(ram::ball_flight_marker.addr, marker);
        bench_all();
    }
    // Every team-mate of the passer off: the rows switch on the ones they use.
    void bench_all() {
        // The flags are cleared along with the active byte; otherwise a human or unselectable
        // figure from one row would still be passed over in the next. The passer keeps his state,
        // so flags set on him must be reset by the test itself.
        for (uint32_t i = 0; i < 11; i++) {
            if (i != slot) {
                match.fig(side, i).active() = 0;
                match.fig(side, i).flags_c4() = 0;
                match.fig(side, i).flags_f2() = 0;
                match.fig(side, i).control_flags() = 0;
            }
        }
    }
    uint32_t fig(uint32_t i) const { return MatchState::figure(side, i); }
    void mate(uint32_t i, float x, float z) {
        match.place(side, i, x, z);
        match.fig(side, i).active() = 1;
    }
    // A candidate of the receiver lists by its angle value (+0x5C) and its two distance values.
    void candidate(uint32_t i, float angle, float distance_40, float distance_60, uint16_t f2 = 0) {
        // Places nobody: the choice is steered by the stored angle and distances alone, which lets
        // a row combine values that no real position would give.
        const us::match_figure f = match.fig(side, i);
        f.active() = 1;
        f.screen_angle() = angle;
        f.ball_distance() = distance_40;
        f.screen_distance() = distance_60;
        f.flags_f2() = f2;
    }
};

// List 1 holds team-mates inside the window around the direction and is preferred; list 2 answers
// when it is empty. Flag 0x80 on the passer goes straight to list 2 by distance, unless the caller
// asks for available figures only.
TEST_F(ReceiverTest, DirectionSearchListOneAgainstListTwo) {
    struct row {
        const char* name;
        std::vector<uint32_t> active;
        uint16_t f2;
        uint16_t available_only;
        uint32_t expected;
    };
    // In the first row 4 wins though 5 is nearer, 42 against 60, because 4 lies straight ahead and
    // 5 is outside the window. With 0x80 the distance decides and 5 wins. Asking for available
    // figures drops the human 3 and figure 0, although both stand straight ahead, and leaves 5.
    const row rows[] = {
        {"inside the window: list 1", {4, 5}, 0, 0, fig(4)},
        {"only outside the window: list 2", {5, 6}, 0, 0, fig(5)},
        {"distance only: list 2 by distance", {4, 5}, 0x80, 0, fig(5)},
        {"distance only but available only: list 1", {4, 5}, 0x80, 1, fig(4)},
        {"available only skips the human", {3, 5}, 0, 1, fig(5)},
        {"available only skips the first figure", {0, 5}, 0, 1, fig(5)},
        {"the first figure otherwise counts", {0, 5}, 0, 0, fig(0)},
        {"nobody", {}, 0, 0, 0u},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        bench_all();
        for (uint32_t i : c.active) {
            // 0 and 4 ahead (60 away), 3 ahead but human, 5 at 45 degrees (42 away), 6 behind.
            const float x = i == 5 ? 40.0f : (i == 6 ? -40.0f : 10.0f);
            const float z = i == 5 ? 230.0f : (i == 6 ? 150.0f : (i == 3 ? 250.0f : 260.0f));
            mate(i, x, z);
        }
        // Must come after bench_all(), which clears this flag.
        match.fig(side, 3).control_flags() = 1;
        kicker().flags_f2() = c.f2;
        EXPECT_EQ(run(fn::find_teammate_towards_direction, kicker_addr(), 0.0f, c.available_only), c.expected);
    }
    // An unselectable figure is passed over; the special-role player gets the driven figure.
    bench_all();
    kicker().flags_f2() = 0;
    mate(4, 10.0f, 260.0f);
    mate(5, 40.0f, 230.0f);
    match.fig(side, 4).flags_c4() = 0x8000;
    EXPECT_EQ(run(fn::find_teammate_towards_direction, kicker_addr(), 0.0f, uint16_t{0}), fig(5));
    // When the passer is himself the ball's request player, the search returns the figure driven
    // by the stored control record. Figure 8 is still benched here, so the answer cannot come from
    // the lists, and choose_pass_receiver has to give the same one.
    put_u32(ball + koff::request, kicker_addr());
    put_u32(ball + off::kicker_control, MatchState::control(3));
    put_u32(MatchState::control(3) + 0x38, fig(8));
    EXPECT_EQ(run(fn::find_teammate_towards_direction, kicker_addr(), 0.0f, uint16_t{0}), fig(8));
    EXPECT_EQ(run(fn::choose_pass_receiver, kicker_addr(), 0.0f), fig(8));
}

// The stubbed control state selects the method. At 0 the candidates are weighed by ball distance
// and angle within 60 degrees. At 1 they are split by flag 0x1000 into list A without it and list
// B with it, and the best of each are compared.
TEST_F(ReceiverTest, PassReceiverByControlState) {
    support::RoutineStub control_state{fn::check_player_control_state};
    struct cand {
        uint32_t i;
        float angle;
        float d40;
        float d60;
        uint16_t f2;
        uint32_t c4;
    };
    struct row {
        const char* name;
        uint32_t controlled;
        std::vector<cand> candidates;
        uint32_t expected;
    };
    // In the first row 6 is out because 1.1 radians exceeds 60 degrees, 1.047, and 7, though
    // nearest and straight ahead, is ruled out by 0x1. "List A only" shows that A goes by the
    // screen distance: 4 has 40 against 90, while by ball distance 5 would win with 10 against 50.
    // B's figure needs the smaller angle, 0.1 against 0.3, and also a distance that is no worse:
    // it wins with 40 and loses with 50. At 0.35 even a distance of 1 does not help it.
    const row rows[] = {
        {"uncontrolled: smallest distance times angle", 0,
         {{4, 0.2f, 50.0f, 0.0f, 0, 0}, {5, 0.9f, 20.0f, 0.0f, 0, 0}, {6, 1.1f, 1.0f, 0.0f, 0, 0}, {7, 0.0f, 1.0f, 0.0f, 0, 0x1}},
         fig(5)},
        {"uncontrolled, nobody within 60 degrees", 0, {{6, 1.1f, 1.0f, 0.0f, 0, 0}}, 0u},
        {"list A only", 1, {{4, 0.3f, 50.0f, 40.0f, 0, 0}, {5, 0.2f, 10.0f, 90.0f, 0, 0}}, fig(4)},
        {"B closer in angle and no worse", 1, {{4, 0.3f, 50.0f, 40.0f, 0, 0}, {5, 0.1f, 40.0f, 1.0f, 0x1000, 0}}, fig(5)},
        {"B closer in angle but worse", 1, {{4, 0.3f, 50.0f, 40.0f, 0, 0}, {5, 0.1f, 50.0f, 1.0f, 0x1000, 0}}, fig(4)},
        {"B wider than A", 1, {{4, 0.3f, 50.0f, 40.0f, 0, 0}, {5, 0.35f, 1.0f, 1.0f, 0x1000, 0}}, fig(4)},
        {"B alone", 1, {{5, 1.0f, 40.0f, 1.0f, 0x1000, 0}}, fig(5)},
        {"neither: the last list", 1, {{4, 2.0f, 50.0f, 1.0f, 0, 0}, {5, 3.0f, 10.0f, 1.0f, 0, 0}}, fig(5)},
        {"nobody selectable", 1, {{4, 2.0f, 50.0f, 1.0f, 0, 0x8000}}, 0u},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        bench_all();
        control_state.returns(c.controlled);
        for (const cand& k : c.candidates) {
            candidate(k.i, k.angle, k.d40, k.d60, k.f2);
            // Set after bench_all() has cleared it, so the flag holds for this row alone.
            match.fig(side, k.i).flags_c4() = k.c4;
        }
        EXPECT_EQ(run(fn::choose_pass_receiver, kicker_addr(), 0.0f), c.expected);
    }
}

// Takes the first active and selectable figure in the team's order list. If none qualifies it
// still returns an entry that is not the passer, active or not, so this search does not end with a
// null figure here.
TEST_F(ReceiverTest, NextTeammateInOrder) {
    // Entries are 8 bytes apart and begin with the slot as a halfword; the lambda writes just that
    // halfword.
    const uint32_t list = MatchState::team(side) + 0x6F4;
    auto order = [&](std::initializer_list<uint16_t> slots) {
        uint32_t i = 0;
        for (uint16_t s : slots) {
            put_u16(list + 8 * i++, s);
        }
    };
    order({9, 3, 4, 5, 6, 7, 8, 10, 0, 1, 2});
    mate(3, 0.0f, 0.0f);
    mate(4, 0.0f, 0.0f);
    EXPECT_EQ(run(fn::find_next_teammate_in_order, kicker_addr()), fig(3)) << "the passer himself is skipped";
    match.fig(side, 3).flags_c4() = 0x8000;
    EXPECT_EQ(run(fn::find_next_teammate_in_order, kicker_addr()), fig(4));
    bench_all();
    // The passer heads the list, so the fallback has to take the entry after him. With the order
    // {2, 9} he is second, and the first entry is returned although figure 2 is benched.
    EXPECT_EQ(run(fn::find_next_teammate_in_order, kicker_addr()), fig(3)) << "none qualifies: the second entry";
    order({2, 9});
    EXPECT_EQ(run(fn::find_next_teammate_in_order, kicker_addr()), fig(2)) << "none qualifies: the first entry";
}

// On each step the marker is hidden, kept under the designated receiver or moved to a new choice.
// The choice by direction comes first, and the order list serves when there is no direction, no
// control state or no result.
TEST_F(ReceiverTest, MarkerStepOverItsConditions) {
    support::RoutineStub control_state{fn::check_player_control_state};
    support::RoutineStub choose{fn::choose_pass_receiver};
    support::RoutineStub next{fn::find_next_teammate_in_order};
    // Ties the passer to control record 0, whose flags the rows write and whose stick direction is
    // checked at the end.
    match.human(side, slot, 0);
    // The two figures differ in x and z, so the marker's coordinates alone tell which source was
    // used; the order stub answers 6 in each row.
    mate(4, 30.0f, 250.0f);
    mate(6, -30.0f, 150.0f);
    struct row {
        const char* name;
        uint16_t counter;
        uint32_t designated;
        uint32_t flags_a;
        uint32_t flags_b;
        uint8_t pending;
        uint8_t phase;
        uint32_t control_flags;
        uint32_t controlled;
        uint32_t chosen;
        uint32_t possessor_c4;
        uint32_t expected; // the figure the marker is under, 0 when hidden
    };
    // With an odd counter the designated figure is kept and no new one is taken, but the bit
    // 0x40000000 overrides that: the second row is the first with this bit added and moves to 4. A
    // pending pass keeps the designated figure on an even counter too. The hiding rows have a
    // valid choice of 4 on offer, so the hiding must come before it.
    const row rows[] = {
        {"odd counter follows the designated receiver", 1, fig(6), 0, 0, 0, 0, 0, 1, fig(4), 0, fig(6)},
        {"hide once, then a new choice", 1, fig(6), 0, 0x40000000, 0, 0, 0, 1, fig(4), 0, fig(4)},
        {"a pending pass keeps the designated receiver", 2, fig(6), 0, 0, 0x4, 0, 0, 1, fig(4), 0, fig(6)},
        {"stick choice", 2, fig(6), 0, 0, 0, 0, 0, 1, fig(4), 0, fig(4)},
        {"no stick choice: the ordering", 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, fig(6)},
        {"not in the control state: the ordering", 2, 0, 0, 0, 0, 0, 0, 0, fig(4), 0, fig(6)},
        {"no direction: the ordering", 2, 0, 0, 0, 0, 0, 0x1, 1, fig(4), 0, fig(6)},
        {"phase 9 hides", 2, fig(6), 0, 0, 0, 9, 0, 1, fig(4), 0, 0u},
        {"flag A 0x100 hides", 2, 0, 0x100, 0, 0, 0, 0, 1, fig(4), 0, 0u},
        {"flag B 0x4 hides", 2, 0, 0, 0x4, 0, 0, 0, 1, fig(4), 0, 0u},
        {"a blocked possessor hides", 2, 0, 0, 0, 0, 0, 0, 1, fig(4), 0x800, 0u},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        match.give_ball(side, slot);
        put_u32(ball + off::kicker_control, 0);
        put_u16(frame_counter, c.counter);
        put_u32(designated, c.designated);
        put_u32(ball + off::flags_a, c.flags_a);
        put_u32(ball + off::flags_b, c.flags_b);
        put_u8(ram::play_state.addr, c.pending);
        put_u8(phase_byte, c.phase);
        put_u32(MatchState::control(0), c.control_flags);
        kicker().flags_c4() = c.possessor_c4;
        control_state.returns(c.controlled);
        choose.returns(c.chosen);
        next.returns(fig(6));
        // 7 is neither a figure's coordinate nor the 1000 used for hiding, so both outcomes must
        // be written.
        put_f32(marker, 7.0f);
        put_f32(marker + 8, 7.0f);
        run(fn::update_receiver_marker);
        if (c.expected == 0) {
            // Hiding puts the marker far off at 1000 on both axes and forgets the designated
            // receiver, so the next step cannot go on following him.
            EXPECT_EQ(f32(marker), 1000.0f);
            EXPECT_EQ(f32(marker + 8), 1000.0f);
            EXPECT_EQ(u32(designated), 0u);
        } else {
            EXPECT_EQ(f32(marker), f32(c.expected));
            EXPECT_EQ(f32(marker + 8), f32(c.expected + 8));
            EXPECT_EQ(u32(designated), c.expected);
        }
        // The hide-once bit is used up by the step, whatever the outcome; left set, it would force
        // a new choice on each later step.
        EXPECT_EQ(u32(ball + off::flags_b) & 0x40000000, 0u);
    }
    // The stick direction: the control record's +0x0C in the control state, else +0x04.
    const auto [p, dir] = choose.calls()[0].args<uint32_t, float>();
    EXPECT_EQ(p, kicker_addr());
    // The first recorded call comes from a row with the control state on, so the direction must be
    // the one at +0x0C.
    EXPECT_EQ(dir, f32(MatchState::control(0) + 0x0C));
}

// A normal figure gets the marker at his own x and z, raised to 0.1. His human flag sets the scale
// and the team byte selects the display list.
TEST_F(ReceiverTest, MarkerPlacement) {
    mate(4, 30.0f, 250.0f);
    struct row {
        uint16_t human;
        uint8_t team_byte;
        float scale;
        uint32_t list;
    };
    for (const row& c :
         {row{0, 0, 0.25f, ram::ball_flight_marker_list}, row{1, 1, 0.3f, ram::ball_flight_marker_list_away}}) {
        match.fig(side, 4).control_flags() = c.human;
        put_u8(MatchState::team(side) + 0x08, c.team_byte);
        put_u32(marker + 0x28, 0x84000061);
        run(fn::place_receiver_marker, fig(4));
        EXPECT_EQ(u32(designated), fig(4));
        EXPECT_EQ(f32(marker), 30.0f);
        EXPECT_EQ(f32(marker + 4), 0.1f);
        EXPECT_EQ(f32(marker + 8), 250.0f);
        EXPECT_EQ(f32(marker + 0x0C), c.scale);
        EXPECT_EQ(f32(marker + 0x14), c.scale);
        EXPECT_EQ(u32(marker + 0x24), c.list);
        // The mask clears 0x04000000, 0x20 and 0x1, and 0x52 is set afterwards: 0x84000061 becomes
        // 0x80000052. The top bit has to survive.
        EXPECT_EQ(u32(marker + 0x28), (0x84000061u & 0xFBFFFFDEu) | 0x52u);
    }
    // A figure marked by the camera ray: the marker where the ray meets the ground.
    uint32_t hit = 1;
    // Stands in for the camera ray: the first pointer receives the ground point, the second the
    // distance, and the result says whether the plane was hit. The variable hit is captured by
    // reference, so the test can turn the same stub into a miss later.
    support::RoutineStub ray{fn::cast_camera_ray_to_plane, [&hit](uint8_t* mem, recomp_context* ctx) {
                                 const uint32_t out = static_cast<uint32_t>(ctx->r4);
                                 recomp::store_f32(mem, out, 5.0f);
                                 recomp::store_f32(mem, out + 8, 300.0f);
                                 recomp::store_f32(mem, static_cast<uint32_t>(ctx->r5), 100.0f);
                                 ctx->r2 = hit;
                             }};
    match.fig(side, 4).flags_f2() = 0x1000;
    match.fig(side, 4).ball_bearing() = 0.5f;
    match.fig(side, 4).screen_x() = 160.0f;
    match.fig(side, 4).screen_y() = 120.0f;
    put_u8(MatchState::team(side) + 0x08, 0);
    put_u32(marker + 0x28, 0x41);
    run(fn::place_receiver_marker, fig(4));
    const auto [out, distance, sx, sy, plane] = ray.calls()[0].args<uint32_t, uint32_t, float, float, float>();
    // The routine keeps the distance directly behind the three floats of the point, 12 bytes on.
    EXPECT_EQ(distance, out + 12);
    EXPECT_EQ(sx, 160.0f);
    EXPECT_EQ(sy, 120.0f);
    EXPECT_EQ(plane, 0.7f);
    // Both arguments are 100, so the angle is about 0.785 radians, and the ray scale of 2.0 makes
    // it about 1.571. The same scale goes to both ground axes.
    EXPECT_FLOAT_EQ(f32(marker + 0x0C), atan2_table(100.0f, 100.0f) * 2.0f);
    EXPECT_EQ(f32(marker + 0x0C), f32(marker + 0x14));
    EXPECT_EQ(f32(marker), 5.0f);
    EXPECT_EQ(f32(marker + 4), 0.0f);
    EXPECT_EQ(f32(marker + 8), 300.0f);
    // The marker is turned a quarter circle from the figure's ball bearing: 0.5 + 1.5708 is about
    // 2.0708.
    EXPECT_FLOAT_EQ(f32(marker + 0x64), 0.5f + 1.5707964f);
    EXPECT_EQ(u32(marker + 0x24), ram::receiver_ray_marker_list_home);
    // From 0x41 the bit 0x40 is dropped and 0x04000000 is set, the reverse of what happens to the
    // latter for a marker at the feet.
    EXPECT_EQ(u32(marker + 0x28), 0x4000033u | 0x1u);
    // A miss leaves the marker as it was.
    hit = 0;
    // The stub writes its point even on a miss, so the 77 survives only if the routine looks at
    // the result before it copies anything.
    put_f32(marker, 77.0f);
    run(fn::place_receiver_marker, fig(4));
    EXPECT_EQ(f32(marker), 77.0f);
}

} // namespace
