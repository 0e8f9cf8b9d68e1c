// Targets of the restart and foul-scene figures.
#include <cmath>
#include <string>

#include "team_test.hpp"

namespace team_test {
namespace {

// These tests run one placing routine at a time on a chosen figure and check the target it leaves,
// read back as z, then x. Side 1 is the team at fault and side 0 has the fouled figure; the
// fixture stores both figures in the restart state before each test. The bearing update is stubbed
// to refresh only the target distance, which the staged walks can then rely on. Points that go
// through sine and cosine are compared within one unit, the others exactly. Several tests reuse
// one figure, so flags and positions carry over from step to step.
constexpr uint32_t offender_slot = 6;
constexpr uint32_t fouled_slot = 4;

class SetPiecePlaces : public TeamTest {
protected:
    // The stub member is declared last in the class but is already constructed when this body
    // runs, so its behaviour can be set here.
    SetPiecePlaces() {
        put_u32(ram::restart_state_addr + 0x08, addr(1, offender_slot));
        put_u32(ram::restart_state_addr + 0x0C, addr(0, fouled_slot));
        ball().conceding_team() = MatchState::team(1);
        // The bearing step's own rule: the distance from the figure to its target.
        bearing.does([](uint8_t* rd, recomp_context* ctx) {
            const us::match_figure f(rd, static_cast<uint32_t>(ctx->r4), "stub");
            const float dz = f.target_z() - f.pos_z();
            const float dx = f.target_x() - f.pos_x();
            // Only the distance is refreshed. The angle the real routine would work out is not
            // written, so a test that depends on it needs more than this stub.
            f.target_distance() = std::sqrt(dz * dz + dx * dx);
        });
    }
    // Returns z first, then x, whereas match.place takes x first. Keep this in mind when comparing
    // a placed position with an expected point.
    std::pair<int, int> target_of(const us::routine_id& routine, uint32_t side, uint32_t slot) {
        run(routine, addr(side, slot));
        return {fig(side, slot).target_z(), fig(side, slot).target_x()};
    }
    void spot(int16_t z, int16_t x) {
        ball().restart_z() = z;
        ball().restart_x() = x;
    }
    // side_bits goes in whole. The lowest bit picks the +z end in the corner tests, and 0x4 turns
    // the sideways shift round in the offset test.
    void stoppage(int16_t z, int16_t x, uint16_t side_bits) {
        ball().stoppage_z() = z;
        ball().stoppage_x() = x;
        ball().stoppage_end() = side_bits;
    }

    RoutineStub bearing{fn::update_player_target_bearing};
};

using Point = std::pair<int, int>;

// Points computed through the console's sine and cosine match a host model to a unit.
void expect_near(const Point& got, const Point& want, const char* what) {
    EXPECT_LE(std::abs(got.first - want.first), 1) << what << ": z " << got.first << " vs " << want.first;
    EXPECT_LE(std::abs(got.second - want.second), 1) << what << ": x " << got.second << " vs " << want.second;
}

// The four corners are mirror images: the signs follow the end and side, the sizes follow the
// routine. Only the run-up rows change size with the foot flag, from 539, 361 to 471, 373. The row
// with x 0 expects the -x side.
TEST_F(SetPiecePlaces, CornerPointsBySidesAndFoot) {
    // Scene 3 keeps the run-up free of the waypoint detour that scene 4 brings in.
    put_u8(ram::scene_number.addr, 3);
    const struct {
        us::routine_id routine;
        bool other_foot;
        uint16_t side_bits;
        int16_t stop_x;
        Point target;
    } cases[] = {
        {fn::place_at_corner_run_up, false, 1, 300, {539, 361}},
        {fn::place_at_corner_run_up, true, 1, 300, {471, 373}},
        {fn::place_at_corner_run_up, false, 0, 300, {-539, 361}},
        {fn::place_at_corner_run_up, true, 0x5, 0, {471, -373}},
        {fn::place_at_corner_defence_far, true, 1, -1, {460, -282}},
        {fn::place_at_corner_defence_far, false, 0, 1, {-460, 282}},
        {fn::place_at_corner_defence_near, false, 1, 1, {350, 275}},
        {fn::place_at_corner_defence_near, false, 0, -300, {-350, -275}},
        {fn::place_at_corner_flag_point, false, 0, 10, {-499, 80}},
        {fn::place_at_corner_flag_point, true, 1, -10, {499, -80}},
    };
    for (const auto& c : cases) {
        fig(0, 5).flags_c4() = c.other_foot ? 0x200 : 0;
        // The stop z is 0 in every row, so the sign of the expected z can come only from
        // side_bits.
        stoppage(0, c.stop_x, c.side_bits);
        EXPECT_EQ(target_of(c.routine, 0, 5), c.target) << c.routine.name << " " << c.side_bits << " " << c.stop_x;
    }
}

// Each axis is limited on its own, z to 539 and x to 371 either way, so (0, 1000) keeps its z. The
// row with -32768 covers the lowest 16-bit value, which has no positive counterpart.
TEST_F(SetPiecePlaces, ClampKeepsTheSetPieceArea) {
    const struct {
        int z, x;
        Point out;
    } cases[] = {
        {539, 371, {539, 371}}, {540, 372, {539, 371}},     {-539, -371, {-539, -371}},
        {-540, -372, {-539, -371}}, {0, 1000, {0, 371}}, {-32768, 5, {-539, 5}},
    };
    for (const auto& c : cases) {
        set_target(fig(0, 2), c.z, c.x);
        EXPECT_EQ(target_of(fn::clamp_target_to_set_piece_area, 0, 2), c.out) << c.z << "," << c.x;
    }
}

TEST_F(SetPiecePlaces, PointsRoundTheRestartSpot) {
    us::team_player p(rdram, fig(0, 3).player(), "test");
    const struct {
        int16_t z;
        uint8_t foot;
        Point out;
    } fixed[] = {{0, 50, {360, 10}}, {1, 49, {360, -10}}, {-1, 49, {-360, 10}}, {-200, 90, {-360, -10}}};
    // A trait of 50 is the first value on the upper side, and z 0 counts with the +z end. The x
    // sign turns round with the end: 49 gives -10 at +360 but 10 at -360.
    for (const auto& c : fixed) {
        spot(c.z, 0);
        p.foot_trait() = c.foot;
        EXPECT_EQ(target_of(fn::place_at_fixed_point_by_foot, 0, 3), c.out) << c.z;
    }

    spot(100, -50);
    EXPECT_EQ(target_of(fn::place_at_restart_spot, 0, 3), (Point{100, -50}));
    // With the spot update stubbed, the spot stays at (100, -50), so the results show only the
    // shift of 10 in x.
    RoutineStub spot_update{fn::update_restart_spot_from_stop_point};
    stoppage(100, -50, 0);
    EXPECT_EQ(target_of(fn::place_at_restart_spot_offset, 0, 3), (Point{100, -40}));
    stoppage(100, -50, 4);
    EXPECT_EQ(target_of(fn::place_at_restart_spot_offset, 0, 3), (Point{100, -60}));

    // Team at fault bearing 0 (towards +z): behind the spot is 5pi/4 or 3pi/4 away, 60 out.
    team(1).reference_ball_angle() = 0.0f;
    spot(100, 0);
    fig(0, 3).flags_c4() = 0;
    // 60 times sin(pi/4) is about 42.4, cut to 42, so the two feet give (58, -42) and (58, 42).
    const int d = static_cast<int>(std::trunc(60.0f * std::sin(0.7853982f)));
    expect_near(target_of(fn::place_behind_spot_by_foot, 0, 3), Point{100 - d, -d}, "place_behind_spot_by_foot");
    fig(0, 3).flags_c4() = 0x200;
    expect_near(target_of(fn::place_behind_spot_by_foot, 0, 3), Point{100 - d, d}, "place_behind_spot_by_foot");
    // From x 360 a shift of 42 would reach 402, past the limit of 371. The z, about 478, stays
    // inside its own limit, so only x is checked.
    spot(520, 360);
    EXPECT_EQ(target_of(fn::place_behind_spot_by_foot, 0, 3).second, 371) << "clamped";

    // Beside the spot by the taker's foot, 12 out.
    spot(100, 0);
    taker(addr(0, 9));
    // Figure 3 still carries 0x200 from the step above, so getting the other side here shows that
    // the taker's flag decides, not that of the placed figure.
    fig(0, 9).flags_c4() = 0;
    const int e = static_cast<int>(std::trunc(12.0f * std::sin(0.7853982f)));
    expect_near(target_of(fn::place_beside_spot_by_taker_foot, 0, 3), Point{100 + e, -e}, "place_beside_spot_by_taker_foot");
    fig(0, 9).flags_c4() = 0x200;
    expect_near(target_of(fn::place_beside_spot_by_taker_foot, 0, 3), Point{100 + e, e}, "place_beside_spot_by_taker_foot");

    // Round the spot from the team at fault's goal centre, 40 out, a quarter turn to one side.
    team(1).reference_z() = -509;
    RoutineStub strong{fn::check_player_byte_21_in_state_6};
    // The spot lies 100 in front of the goal centre along +z. Equal z and x parts of 28 mean a
    // bearing pi/4 off that line.
    spot(-409, 0);
    fig(0, 3).flags_c4() = 0;
    const int g = static_cast<int>(std::trunc(40.0f * std::sin(0.7853982f)));
    expect_near(target_of(fn::place_around_restart_spot, 0, 3), Point{-409 + g, g}, "place_around_restart_spot");
    strong.returns(1);
    put_f64(ram::strong_taker_offset.addr, 1.0);
    // A scale of 0 cancels the angle offset, so the target lies straight on the line from the
    // goal: -409 + 30 = -379 with x 0.
    put_f32(ram::strong_taker_offset_scale.addr, 0.0f);
    put_f32(ram::strong_taker_radius.addr, 30.0f);
    expect_near(target_of(fn::place_around_restart_spot, 0, 3), Point{-379, 0}, "place_around_restart_spot");
}

// Each refused row changes one condition of the accepted first row. A rating of 255 must pass, so
// the byte is compared unsigned; read as signed it would be -1 and fail.
TEST_F(SetPiecePlaces, StrongTakerTestNeedsRatingPhaseAndSector) {
    us::team_player p(rdram, fig(0, 3).player(), "test");
    RoutineStub sector{fn::get_spot_sector};
    const struct {
        uint8_t rating;
        uint8_t phase;
        uint32_t sector;
        uint32_t result;
    } cases[] = {{95, 6, 1, 1}, {94, 6, 1, 0}, {95, 5, 1, 0}, {95, 6, 2, 0}, {255, 6, 0, 1}};
    for (const auto& c : cases) {
        p.rating(1) = c.rating;
        match.phase(c.phase);
        sector.returns(c.sector);
        EXPECT_EQ(run(fn::check_player_byte_21_in_state_6, addr(0, 3)), c.result) << int{c.rating} << " " << int{c.phase};
    }
}

TEST_F(SetPiecePlaces, CornerRunUpOnlyInTheMatchScene) {
    RoutineStub record{fn::set_player_action_record};
    // Line of the +x, +z corner (index 1): x0 = 300, waypoints at z 400, 500 and 450.
    const int16_t line[4] = {300, 400, 500, 450};
    for (uint32_t i = 0; i < 4; i++) {
        // Each corner has four halfwords, so the entry of index 1 starts at halfword 4. The last
        // value, 450, pairs with x 300 to form the waypoint.
        put_u16(ram::corner_run_up_lines.addr + 2 * (4 + i), static_cast<uint16_t>(line[i]));
    }
    stoppage(509, 351, 1);
    const us::match_figure f = fig(0, 8);
    f.flags_c4() = 0;
    // x 250 is short of the line at 300 and z 460 lies between 400 and 500, so this position would
    // qualify for the detour. Scene 3 must ignore it.
    match.place(0, 8, 250.0f, 460.0f);
    put_u8(ram::scene_number.addr, 3);
    EXPECT_EQ(target_of(fn::place_at_corner_run_up, 0, 8), (Point{539, 361}));
    EXPECT_EQ(f.flags_f2() & 0x100, 0);

    put_u8(ram::scene_number.addr, 4);
    EXPECT_EQ(target_of(fn::place_at_corner_run_up, 0, 8), (Point{450, 300})) << "inside the wedge: the waypoint";
    EXPECT_EQ(f.flags_f2() & 0x100, 0x100);
    // x 320 is past the line, but flag 0x100 is already set and the waypoint is still about 22
    // away, so the figure keeps heading for it.
    match.place(0, 8, 320.0f, 460.0f);
    EXPECT_EQ(target_of(fn::place_at_corner_run_up, 0, 8), (Point{450, 300})) << "once reached, kept";
    match.place(0, 8, 297.0f, 452.0f);
    EXPECT_EQ(target_of(fn::place_at_corner_run_up, 0, 8), (Point{539, 361})) << "arrived: back to the run-up";
    EXPECT_EQ(f.flags_f2() & 0x100, 0);
    // Counts every step so far: the action record changes once, on arrival, not when the detour
    // starts or continues.
    ASSERT_EQ(record.call_count(), 1u);
    EXPECT_EQ(record.calls()[0].arg(1), 0x80276DC0u);
    // The same position as in the kept case, now without the flag. The different answer shows that
    // the detour can begin only from inside the wedge.
    f.flags_f2() = 0;
    match.place(0, 8, 320.0f, 460.0f);
    EXPECT_EQ(target_of(fn::place_at_corner_run_up, 0, 8), (Point{539, 361})) << "on the wrong side of the line";
}

TEST_F(SetPiecePlaces, WalkStagesOffAndBackOntoThePitch) {
    const us::match_figure f = fig(0, 5);
    f.record_step() = 7;
    // The partner's z of 120 is the centre of the targets below: 127 on one side, and 113 once bit
    // 0x8 of the team's match word is set.
    match.place(0, 7, 300.0f, 120.0f);
    match.place(0, 5, 0.0f, 0.0f);
    f.flags_126() = 0x1;
    EXPECT_EQ(target_of(fn::walk_to_touchline_beside_partner, 0, 5), (Point{127, 351}));
    EXPECT_EQ(f.flags_126(), 0x1);
    team(0).match_word() |= 0x8;
    // The figure is now 7 short of its target in x, near enough to finish the first stage. That
    // call still gives the touchline point and adds 0x20; the far target x 1000 comes only with
    // the next call.
    match.place(0, 5, 344.0f, 113.0f);
    EXPECT_EQ(target_of(fn::walk_to_touchline_beside_partner, 0, 5), (Point{113, 351}));
    EXPECT_EQ(f.flags_126(), 0x21);
    EXPECT_EQ(target_of(fn::walk_to_touchline_beside_partner, 0, 5), (Point{0, 1000}));
    EXPECT_EQ(target_of(fn::place_at_touchline_by_partner, 0, 5), (Point{120, 346}));

    put_f64(ram::walk_back_angle.addr, 0.1);
    // Clears the stage bits left by the walk off, so the walk back starts from its first stage.
    f.flags_126() = 0;
    match.place(0, 5, 600.0f, 0.0f);
    EXPECT_EQ(target_of(fn::walk_back_onto_pitch, 0, 5), (Point{0, 391}));
    EXPECT_EQ(f.flags_126(), 0) << "still off the pitch";
    match.place(0, 5, 300.0f, 2.0f);
    EXPECT_EQ(target_of(fn::walk_back_onto_pitch, 0, 5), (Point{0, 391}));
    EXPECT_EQ(f.flags_126(), 0x8);
    // Back at x 600, where the first stage gave 391. The target stays at 1000 because 0x8
    // remembers the stage, whatever the position.
    match.place(0, 5, 600.0f, 0.0f);
    EXPECT_EQ(target_of(fn::walk_back_onto_pitch, 0, 5), (Point{0, 1000}));
    EXPECT_EQ(f.flags_126(), 0x8);
}

TEST_F(SetPiecePlaces, FoulScenePoints) {
    // The fractions show that positions are cut towards zero: -20.7 becomes -20, where rounding
    // down would give -21.
    match.place(1, offender_slot, -20.7f, 100.9f);
    fig(1, offender_slot).direction() = 0.0f;
    EXPECT_EQ(target_of(fn::place_at_offender, 1, 2), (Point{100, -20}));
    // The two x values, -20 and -21, lie on either side of the offender's -20.7, and the target
    // goes 6 out on the figure's own side.
    match.place(1, 2, -20.0f, 0.0f);
    EXPECT_EQ(target_of(fn::place_beside_offender, 1, 2), (Point{100, -14}));
    match.place(1, 2, -21.0f, 0.0f);
    EXPECT_EQ(target_of(fn::place_beside_offender, 1, 2), (Point{100, -26}));

    put_u16(MatchState::team(1) + 0xEE8, static_cast<uint16_t>(-200));
    put_u16(MatchState::team(1) + 0xEEA, 30);
    EXPECT_EQ(target_of(fn::place_at_team_gathering_point, 1, 2), (Point{-200, 30}));

    ram::record_point_z(rdram) = 50;
    ram::record_point_x(rdram) = -5;
    EXPECT_EQ(target_of(fn::place_at_placement_point, 1, offender_slot), (Point{50, -5}));
    // The offender gets the point itself, while another figure is set 3 further along z so that
    // the two do not share a spot.
    EXPECT_EQ(target_of(fn::place_at_placement_point, 1, 2), (Point{53, -5}));

    match.place(0, fouled_slot, 10.0f, 10.0f);
    // Facing pi/2 points along +x, so the target keeps z 10 and lies 11 ahead in x.
    fig(0, fouled_slot).facing() = 1.5707964f;
    expect_near(target_of(fn::place_ahead_of_fouled_figure, 1, 2), Point{10, 21}, "place_ahead_of_fouled_figure");

    RoutineStub ready{fn::check_ball_at_restart_spot};
    RoutineStub meeting{fn::set_ball_meeting_step};
    RoutineStub record{fn::set_player_action_record};
    for (const auto& [is_ready, phase, expected] : {std::tuple{1u, 5, 0u}, {0u, 5, 0x80276DE8u}, {0u, 9, 0x802771E8u}}) {
        ready.returns(is_ready);
        match.phase(static_cast<uint8_t>(phase));
        // The call log grows over the whole loop, so each case compares against the count taken
        // just before its own run.
        const size_t before = record.call_count();
        run(fn::place_for_quick_restart, addr(0, 3));
        EXPECT_EQ(record.call_count() - before, expected != 0 ? 1u : 0u);
        if (expected != 0) {
            EXPECT_EQ(record.calls().back().arg(1), expected);
        }
    }
    // The meeting step is set in all three cases, including the ready one that leaves the action
    // record alone.
    EXPECT_EQ(meeting.call_count(), 3u);
}

} // namespace
} // namespace team_test
