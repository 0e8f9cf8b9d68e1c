// The shoot-out's kicker: the preparation before each kick (frame sizes from rating and foot,
// spot and facing by goal end and foot, the aim block and marker, the computer's steering
// record, the model), the penalty ratings, and the run-up, strike, side change and reaction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shootout_set_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/scene_object.hpp"

namespace {

using namespace shootout_set_test;
using us::match_model;
using us::scene_object;

// The stubbed create_scene_object returns this, so a test can read back from the same place what
// the preparation wrote to the marker.
constexpr uint32_t marker_object = 0x80711000;
// Two colour triples lie back to back: side 0 at +0 and side 1 at +3.
constexpr uint32_t colours = ::us::match::ram::side_marker_colours;
// Each vertex takes 16 bytes, with its colour in the three bytes at +0x0C.
constexpr uint32_t target_vertices = ::us::match::ram::target_marker_vertices;
// The word at +4 of this script is its start frame, with whole frames in the upper 16 bits; the
// preparation rewrites it before starting the script.
constexpr uint32_t stand_script = us::match::ram::kicker_stand_script;

// Puts figure 4 of side 0 and figure 6 of side 1 up as kickers, feeds the rating and the marker
// object from fields that a test may change between runs, and logs script starts and kicks. Only
// figure 4 of side 0 gets a model here, so a test that lets side 1 kick has to assign one itself.
class Kicker : public ShootoutSet {
protected:
    Kicker() {
        // Keeps the second and third integer arguments (r5 and r6) and returns the test's rating
        // in f0. The field is read at call time, so setting it just before prepare() is enough.
        rating_ = std::make_unique<support::RoutineStub>(fn::compute_player_rating_biased, [this](uint8_t*, recomp_context* c) {
            ratings.push_back({static_cast<uint32_t>(c->r5), static_cast<uint32_t>(c->r6)});
            c->f0.fl = rating;
        });
        // The address goes through int32_t because the 64-bit register expects it sign-extended.
        // An object of 0 plays a pool with nothing left to give.
        object_ = std::make_unique<support::RoutineStub>(fn::create_scene_object, [this](uint8_t*, recomp_context* c) {
            c->r2 = static_cast<int32_t>(object);
        });
        log.add_with_args(fn::start_instance_script, "script", 2);
        log.add_with_args(fn::func_8027B274_ovl_4F9200, "kick", 3);
        put_bytes(colours, std::string("\x01\x02\x03\x04\x05\x06", 6));
        const shootout_state s = state();
        s.side(0).kicker() = 4;
        s.side(1).kicker() = 6;
        s.kicker().kicker_figure() = MatchState::figure(0, 4);
        match.fig(0, 4).model() = MatchState::model(0, 4);
    }
    shootout_actor k() const { return state().kicker(); }
    match_model model() const { return {rdram, MatchState::model(0, 4), "test"}; }
    // Byte +0x2A of the player record is the foot: 49 and below makes a left-footer (kicker flag
    // 0x10), 50 and above a right-footer.
    void foot(uint32_t side, uint32_t slot, uint8_t byte) { put_u8(match.fig(side, slot).player() + 0x2A, byte); }
    void prepare() { run(fn::prepare_penalty_kick, state().addr()); }
    // Builds the log line expected for a script start. Addresses are printed as signed 32-bit
    // numbers, and the model is that of figure 4 on side 0 whichever side kicks.
    std::string script(uint32_t address) const {
        return "script(" + std::to_string(static_cast<int32_t>(MatchState::model(0, 4))) + "," +
               std::to_string(static_cast<int32_t>(address)) + ")";
    }

    // With the default of 60, o in the frame formula is 0.51.
    float rating = 60.0f;
    uint32_t object = marker_object;
    std::vector<std::pair<uint32_t, uint32_t>> ratings;
    support::CallLog log;

private:
    // Declared after rating, object and ratings, so both stubs are destroyed before the values
    // their lambdas use.
    std::unique_ptr<support::RoutineStub> rating_;
    std::unique_ptr<support::RoutineStub> object_;
};

// Rating 60 with foot 50 gives o = 0.51 and w = 0.5 / 49.5 + 1 = 1.0101, so the frame is (4.59 +
// 1.5) x 1.0101 = 6.1515 and the square (1.785 + 0.3) x 1.0101 = 2.1061. Feet 49 and 50 lie
// equally far from 49.5 and must give equal sizes; foot 0 or 99 doubles them before the clamp.
TEST_F(Kicker, FrameSizesFromRatingAndFoot) {
    struct Row {
        float rating;
        uint8_t foot;
        float frame, square;
    };
    // o = (111 - r) / 100, w = |foot - 49.5| / 49.5 + 1; frame 9o + 1.5 and square 3.5o + 0.3,
    // both times w, clamped to [6, 11.5] and [1.5, 5].
    const Row rows[] = {
        {110, 0, 6.0f, 1.5f},   {110, 49, 6.0f, 1.5f},  {110, 50, 6.0f, 1.5f},  {110, 99, 6.0f, 1.5f},
        {0, 0, 11.5f, 5.0f},    {0, 49, 11.5f, 4.23f},  {0, 50, 11.5f, 4.23f},  {0, 99, 11.5f, 5.0f},
        {60, 50, 6.1515f, 2.1061f}, {20, 50, 9.7879f, 3.5202f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.rating << " " << int(row.foot));
        rating = row.rating;
        foot(0, 4, row.foot);
        prepare();
        const aim_block a = k().aim();
        EXPECT_NEAR(a.reach_half_width(), row.frame, 0.005f);
        EXPECT_NEAR(a.reach_half_height(), row.frame, 0.005f);
        EXPECT_NEAR(a.catch_half_width(), row.square, 0.005f);
        EXPECT_NEAR(a.catch_half_height(), row.square, 0.005f);
        // The aim limits depend on the frame just computed: at the lowest aim the frame's lower
        // edge lies at y = 0, at the highest it lies at 26.
        EXPECT_FLOAT_EQ(a.lateral_limit(), a.reach_half_width() + 37.5f);
        EXPECT_FLOAT_EQ(a.highest_y(), a.reach_half_height() + 26.0f);
        EXPECT_FLOAT_EQ(a.lowest_y(), a.reach_half_height());
        // Both feet's sets hold the kicker's values, so a side change keeps his frame.
        for (uint32_t set = 0; set < 2; set++) {
            // Entry 0 of a foot's set is the reach half width and entry 3 the catch half height.
            EXPECT_EQ(k().frames().foot_frame(set, 0), a.reach_half_width());
            EXPECT_EQ(k().frames().foot_frame(set, 3), a.catch_half_height());
        }
    }
    // Looks at the first entry because every prepare() in the loop appends to the list.
    EXPECT_EQ(ratings.front(), (std::pair<uint32_t, uint32_t>{60, 1}));
}

// State flag 0x1 picks the goal end and with it the signs of z and of the goal plane. The side of
// the ball depends on both end and foot: a right-footer stands at x = 10 at the positive end but
// at -10 at the negative one, and a left-footer the other way round. Angles are in degrees, with 0
// or 360 along +z and 180 along -z.
TEST_F(Kicker, SpotAndFacingByGoalEndAndFoot) {
    struct Row {
        uint16_t flags;
        uint8_t foot;
        float x, z, facing, goal_z;
        uint16_t kicker_flags;
    };
    const Row rows[] = {
        {1, 50, 10, 360, 360, 501.5f, 0},  {1, 49, -10, 360, 360, 501.5f, 0x10},
        {0, 50, -10, -360, 180, -501.5f, 0}, {0, 49, 10, -360, 180, -501.5f, 0x10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.flags << " " << int(row.foot));
        state().flags() = row.flags;
        foot(0, 4, row.foot);
        // Flags, velocity and kept aim start out dirty, so the checks below prove that the
        // preparation resets them and does not merely add the foot flag.
        k().flags() = 0xFFFF;
        k().velocity(0) = 5.0f;
        k().frames().kept_aim(1) = 5.0f;
        prepare();
        EXPECT_EQ(k().kicker_figure(), MatchState::figure(0, 4));
        EXPECT_EQ(k().position(0), row.x);
        EXPECT_EQ(k().position(1), 0.0f);
        EXPECT_EQ(k().position(2), row.z);
        EXPECT_EQ(k().angle(1), row.facing);
        EXPECT_EQ(k().flags(), row.kicker_flags);
        EXPECT_EQ(k().velocity(0), 0.0f);
        EXPECT_EQ(k().frames().kept_aim(1), 0.0f);
        // The aim starts on its base point, 13 above the ground in the middle of the goal.
        const aim_block a = k().aim();
        EXPECT_EQ(a.goal_plane_z(), row.goal_z);
        EXPECT_EQ(a.base_x(), 0.0f);
        EXPECT_EQ(a.base_y(), 13.0f);
        EXPECT_EQ(a.aim_x(), 0.0f);
        EXPECT_EQ(a.aim_y(), 13.0f);
        // The marker sits on the aim point just in front of the goal plane.
        const scene_object o(rdram, marker_object, "test");
        EXPECT_EQ(a.marker_object(), marker_object);
        // The offset points back towards the kicker at either end: 501.5 - 1.5 = 500 and -501.5 +
        // 1.5 = -500.
        EXPECT_EQ(o.z(), row.goal_z + (row.flags != 0 ? -1.5f : 1.5f));
        EXPECT_EQ(o.x(), 0.0f);
        EXPECT_EQ(o.y(), 13.0f);
    }
}

TEST_F(Kicker, TheAimBlockMarkerAndModel) {
    state().kicking_side() = 1;
    state().keeping_side() = 0;
    state().side(1).kicker() = 6;
    // Side 1's kicker borrows the model of figure 4 on side 0, because model() and script() look
    // only there.
    match.fig(1, 6).model() = MatchState::model(0, 4);
    put_u8(rota_1, 3); // a human kicks: no steering set-up
    foot(1, 6, 70);
    const scene_object o(rdram, marker_object, "test");
    // Seeds stale bits in the marker, the model, the script and the inputs, so that each reset
    // shows up below.
    o.flags() = 0x000800A0;
    o.word_60() = 0x11111111;
    model().flags() = 0x18;
    model().status() = 9;
    put_u32(stand_script + 4, 0xAAAA);
    for (uint32_t i = 0; i < 6; i++) {
        k().input(i) = 0x5A5A;
    }
    log.take();
    prepare();
    EXPECT_EQ(k().kicker_figure(), MatchState::figure(1, 6));
    const aim_block a = k().aim();
    EXPECT_EQ(a.state(), 0);
    EXPECT_EQ(a.marker_vertices(), ::us::match::ram::aim_marker_vertices);
    EXPECT_EQ(a.marker_display_list(), ::us::match::ram::aim_marker_display_list);
    EXPECT_EQ(a.colour_triple(), colours + 3);
    EXPECT_EQ(a.alpha_phase(), 0.0f);
    EXPECT_EQ(a.alpha_step(), 0.045f);
    for (uint32_t i = 0; i < 6; i++) {
        EXPECT_EQ(k().input(i), 0);
    }
    // The target marker's sixteen vertices take side 1's colour.
    for (uint32_t v = 0; v < 16; v++) {
        EXPECT_EQ(bytes(target_vertices + 16 * v + 0x0C, 3), (std::vector<uint8_t>{4, 5, 6})) << v;
    }
    EXPECT_EQ(o.display_list(), ::us::match::ram::aim_marker_display_list);
    // Of the seeded 0x000800A0 only 0x80 survives: 0x80000 and 0x20 are dropped and 0x04000050 is
    // added, which makes 0x040000D0.
    EXPECT_EQ(o.flags(), 0x04000050u | 0x00000080u);
    EXPECT_EQ(o.scale_x(), 0.1f);
    EXPECT_EQ(o.scale_z(), 0.1f);
    EXPECT_EQ(o.word_60(), 0u);
    // A human's mover is only cleared.
    EXPECT_EQ(k().kicker_mover().precision(), 0.0f);
    EXPECT_EQ(k().kicker_mover().timer(), 0);
    EXPECT_EQ(model().status(), 0u);
    // The seeded bits 0x8 and 0x10 are gone and 0x1 is set.
    EXPECT_EQ(model().flags(), 0x1u);
    EXPECT_EQ(u32(stand_script + 4), 0u);
    EXPECT_EQ(log.take(), (std::vector<std::string>{script(stand_script)}));
    // The marker's vertices follow the frame.
    EXPECT_EQ(static_cast<int16_t>(u16(::us::match::ram::aim_marker_vertices + 16 * 4)), static_cast<int16_t>(a.reach_half_width() * 10.0f));
    // A single kick's stand script picks up at the model's frame.
    state().kind() = 2;
    // The fraction is dropped before the shift: 7.9 becomes frame 7, stored as 0x70000. For the
    // kind used above the word was 0 instead.
    model().current_frame() = 7.9f;
    prepare();
    EXPECT_EQ(u32(stand_script + 4), 7u << 16);
}

// Without an object the aim block must still be kept up to date, both by the preparation and by
// the later switch to the target marker.
TEST_F(Kicker, AFullPoolLeavesTheKickWithoutAMarker) {
    object = 0;
    prepare();
    EXPECT_EQ(k().aim().marker_object(), 0u);
    // The strike switches the marker without an object to draw.
    k().flags() = 0x6;
    model().status() = 1;
    run(fn::run_shootout_kicker, state().addr());
    EXPECT_EQ(k().aim().marker_vertices(), target_vertices);
    EXPECT_EQ(k().flags(), 0x20);
}

// For level 2, rating 55 and byte 40 the sum is 4.0 + 48 + 4 = 56, so the precision is 0.56. Level
// 4, rating 110 and byte 255 would reach 113.5 and is cut to 99.
TEST_F(Kicker, TheComputersSteeringRecord) {
    // Side 1 kicks and the computer plays it. Precision: min(99, r x 0.0727 + 16 (level + 1) +
    // byte +0x21 / 10) / 100.
    state().kicking_side() = 1;
    state().keeping_side() = 0;
    // As side 1 has no model of its own here, the one from side 0 stands in.
    match.fig(1, 6).model() = MatchState::model(0, 4);
    struct Row {
        int8_t level;
        float rating;
        uint8_t composure;
        float precision;
    };
    const Row rows[] = {{0, 0, 0, 0.16f}, {0, 110, 99, 0.339f}, {2, 55, 40, 0.56f}, {4, 110, 99, 0.979f}, {4, 110, 255, 0.99f}, {4, 0, 0, 0.80f}};
    strict = false; // the first target's draws are not looked at here
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.level));
        state().skill_level() = row.level;
        rating = row.rating;
        put_u8(match.fig(1, 6).player() + 0x21, row.composure);
        draws = {23 + 24}; // the timer's draw: 110 + 23
        prepare();
        const aim_mover m = k().kicker_mover();
        EXPECT_NEAR(m.precision(), row.precision, 1e-4);
        EXPECT_EQ(m.timer(), 133);
        // Speed and ramps are all proportional to the precision: at 0.56 the speed is 2.1 and the
        // first ramp 0.2324.
        EXPECT_FLOAT_EQ(m.speed(), 3.75f * m.precision());
        EXPECT_FLOAT_EQ(m.lowest_ramp(), 0.415f * m.precision());
        EXPECT_FLOAT_EQ(m.ramp(0), 0.415f * m.precision());
        EXPECT_FLOAT_EQ(m.ramp(1), 0.0166f * m.precision());
        // The lower bound is level 0 with nothing added (16 / 100), the upper one the cap of 99.
        EXPECT_GE(m.precision(), 0.16f - 1e-6f);
        EXPECT_LE(m.precision(), 0.99f + 1e-6f);
    }
}

// Bit 0x100000 of the first word adds 20 up to 110, bit 0x8000 of the second takes off 20 down to
// 0, and bit 0x10000000 of the second then adds 15 with no cap. The order shows in the combined
// rows: 5 - 20 stops at 0 and ends at 15, and 100 + 20 stops at 110 and ends at 125.
TEST_F(Kicker, PenaltyRatingsAndClamp) {
    struct Row {
        float rating;
        uint32_t word_0, word_4;
        float expected;
    };
    const Row rows[] = {
        {50, 0, 0, 50},        {50, 0x100000, 0, 70},          {100, 0x100000, 0, 110}, {10, 0, 0x8000, 0},
        {30, 0, 0x8000, 10},   {100, 0, 0x10000000, 115},      {5, 0, 0x10008000, 15},  {100, 0x100000, 0x10000000, 125},
    };
    const us::match_figure f = match.fig(0, 4);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rating);
        rating = row.rating;
        put_u32(f.player(), row.word_0);
        put_u32(f.player() + 4, row.word_4);
        EXPECT_EQ(run<float>(fn::rate_keeper_for_penalty, f.addr(), 0x2Bu, 0x400u), row.expected);
    }
    // The two extra arguments are handed on unchanged to the rating routine.
    EXPECT_EQ(ratings.back(), (std::pair<uint32_t, uint32_t>{0x2B, 0x400}));
    // The kicker's bonus is 0x80000 of word +0x00, up to 110.
    // Rating 40 + 20: o = 0.51, w = 1.2121 (foot byte 60), square 2.085 w.
    put_u32(f.player(), 0x80000);
    // The second word still holds 0x10000000 from the last row. The expected size follows from 60,
    // not 75, so that bit gives the kicker nothing.
    rating = 40.0f;
    prepare();
    EXPECT_NEAR(k().aim().catch_half_width(), 2.5273f, 1e-3);
    // Each row is value, low, high, result. The last two have crossed bounds and pin the order of
    // the tests: 3 is below 4 and above 2 and yields the low bound, so low is compared first; 5
    // passes that test and yields the high bound of 2.
    const std::tuple<float, float, float, float> clamps[] = {
        {5, 6, 11.5f, 6}, {6, 6, 11.5f, 6}, {8, 6, 11.5f, 8}, {12, 6, 11.5f, 11.5f}, {3, 4, 2, 4}, {5, 4, 2, 2}};
    for (const auto& [v, low, high, expected] : clamps) {
        EXPECT_EQ(run<float>(fn::clamp_float_range, v, low, high), expected);
    }
}

// Starts from a prepared right-footer at x = -10, z = -360, facing 180, with the ball 40 further
// along -z. The log is emptied so that the stand script of the preparation does not turn up in the
// tests.
class RunUp : public Kicker {
protected:
    RunUp() {
        foot(0, 4, 80);
        prepare();
        log.take();
        state().ball().position(0) = 0.0f;
        state().ball().position(2) = -400.0f;
    }
    // Runs one frame. The buttons are written on each call, so a press lasts one frame unless the
    // test repeats it.
    void frame(uint16_t buttons = 0) {
        k().toggles() = buttons;
        run(fn::run_shootout_kicker, state().addr());
    }
};

// The walk target is level with the ball and 3.7 to the kicker's own side of it. Button 0x8 also
// sets flag 0x8, which later selects the strong kick; 0x4 and 0x1 start the run-up without it.
TEST_F(RunUp, AShotStartsTheRunUpBesideTheBall) {
    struct Row {
        float x;
        uint16_t buttons;
        float target_x;
        uint16_t flags;
    };
    const Row rows[] = {{-10, 0x8, -3.7f, 0x0A}, {-10, 0x4, -3.7f, 0x02}, {10, 0x1, 3.7f, 0x12}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        prepare();
        k().position(0) = row.x;
        // prepare() has just cleared the foot flag for foot 80, so the left-footer's row must set
        // it afterwards, to agree with standing at +10.
        if (row.x > 0) {
            k().flags() |= 0x10;
        } else {
            k().flags() &= static_cast<uint16_t>(~0x10);
        }
        k().aim().aim_x() = 7.0f;
        k().aim().aim_y() = 20.0f;
        state().flags() = 0;
        state().deciding_frames() = 9;
        log.take();
        frame(row.buttons);
        EXPECT_EQ(k().walk_target(0), row.target_x);
        EXPECT_EQ(k().walk_target(2), -400.0f);
        // The aim at the moment of the shot is copied to the kept aim.
        EXPECT_EQ(k().frames().kept_aim(0), 7.0f);
        EXPECT_EQ(k().frames().kept_aim(1), 20.0f);
        EXPECT_EQ(k().flags(), row.flags);
        EXPECT_EQ(state().flags(), 0x4);
        EXPECT_EQ(state().deciding_frames(), 0);
        // 0.95 a frame along the way to the target, facing it; the same frame takes the first
        // step and speeds up by 1.07.
        const float dx = row.target_x - row.x, dz = -400.0f + 360.0f;
        // From x = -10 the way is (6.3, -40), 40.49 long. The first step uses the plain 0.95 and
        // ends at x = -9.852; only then is the velocity multiplied by 1.07.
        const float len = std::sqrt(dx * dx + dz * dz);
        EXPECT_NEAR(k().velocity(0), 0.95f * 1.07f * dx / len, 0.01f);
        EXPECT_NEAR(k().velocity(2), 0.95f * 1.07f * dz / len, 0.01f);
        EXPECT_NEAR(k().position(0), row.x + 0.95f * dx / len, 0.01f);
        // Wraps the difference into -180 to 180, so that angles a full turn apart count as equal:
        // -359.8 + 540 = 180.2, less 180 is 0.2.
        const float turn = std::fmod(k().angle(1) - std::atan2(dx, dz) * 57.29578f + 540.0f, 360.0f) - 180.0f;
        EXPECT_NEAR(turn, 0.0f, 0.6f);
        EXPECT_EQ(log.take(), (std::vector<std::string>{script(us::match::ram::kicker_run_up_script)}));
    }
}

TEST_F(RunUp, ButtonsWaitForTheWhistleAndForTheWalk) {
    // While state flag 0x100 is set, a shot button starts neither the run-up (0x2) nor the side
    // change (0x1).
    state().flags() = 0x100;
    frame(0x8);
    EXPECT_EQ(k().flags() & 0x3, 0);
    EXPECT_TRUE(log.take().empty());
    state().flags() = 0;
    frame(0x8000);
    EXPECT_EQ(k().flags() & 0x3, 0x1);
    EXPECT_EQ(log.take(), (std::vector<std::string>{script(us::match::ram::kicker_side_change_script)}));
    // The side change is still under way, so the shot is dropped, not queued.
    frame(0x8);
    EXPECT_EQ(k().flags() & 0x3, 0x1);
    EXPECT_TRUE(log.take().empty());
    // The banner toggle; with a rota row of 4-7 the goalkeeper's follows.
    state().rota_row() = 5;
    frame(0x4000);
    EXPECT_NE(k().flags() & 0x8000, 0);
    EXPECT_NE(state().keeper().flags() & 0x8000, 0);
    state().rota_row() = 3;
    frame(0x4000);
    EXPECT_EQ(k().flags() & 0x8000, 0);
    // The goalkeeper's flag stays set from the earlier press, because row 3 no longer passes the
    // toggle on.
    EXPECT_NE(state().keeper().flags() & 0x8000, 0);
    // The marker toggle, only while the ball lies still.
    frame(0x10);
    EXPECT_NE(k().flags() & 0x4000, 0);
    frame(0x2);
    EXPECT_EQ(k().flags() & 0x4000, 0);
    state().ball().flags() = 1;
    frame(0x2);
    EXPECT_EQ(k().flags() & 0x4000, 0);
}

TEST_F(RunUp, TheRunUpAcceleratesStrikesAndTurnsTheMarker) {
    frame(0x8);
    log.take();
    float speed = std::hypot(k().velocity(0), k().velocity(2));
    int frames = 0;
    // The way takes about twenty frames; the limit of 100 only keeps a kicker who never arrives
    // from hanging the test.
    while ((k().flags() & 0x4) == 0 && frames < 100) {
        const float before_x = k().position(0) + k().velocity(0);
        frame();
        frames++;
        // The arriving frame is left out, since it stops the kicker instead of speeding him up.
        if ((k().flags() & 0x4) == 0) {
            EXPECT_NEAR(k().position(0), before_x, 1e-4);
            const float now = std::hypot(k().velocity(0), k().velocity(2));
            EXPECT_NEAR(now, speed * 1.07f, 1e-3);
            speed = now;
        }
    }
    ASSERT_LT(frames, 100);
    // Arrived: the strong kick's script, mirrored for a left-footer (here right-footed), still.
    EXPECT_EQ(log.take(), (std::vector<std::string>{script(us::match::ram::kicker_strong_kick_script)}));
    // Run-up (0x2), kick (0x4) and strong (0x8) are set together until the ball is struck.
    EXPECT_EQ(k().flags(), 0x0E);
    EXPECT_EQ(k().velocity(0), 0.0f);
    EXPECT_EQ(model().flags() & 0x10, 0u);
    // Nothing happens until the animation's strike moment.
    frame();
    EXPECT_TRUE(log.take().empty());
    // Status 1 marks the strike moment. The frame resets it to 0 and swaps the flags for 0x20,
    // which then waits for the animation to end.
    model().status() = 1;
    frame();
    EXPECT_EQ(log.take(), (std::vector<std::string>{"kick(" + std::to_string(static_cast<int32_t>(state().addr())) + "," +
                                                    std::to_string(static_cast<int32_t>(k().addr())) + ",1)"}));
    EXPECT_EQ(k().flags(), 0x20);
    EXPECT_EQ(model().status(), 0u);
    EXPECT_EQ(k().aim().marker_vertices(), target_vertices);
    const scene_object o(rdram, marker_object, "test");
    EXPECT_EQ(o.display_list(), ::us::match::ram::target_marker_display_list);
    EXPECT_EQ(o.scale_x(), 0.45f);
    EXPECT_EQ(o.scale_y(), 0.45f);
    EXPECT_EQ(o.scale_z(), 0.1f);
}

TEST_F(RunUp, TheAimMovesUntilTheBallIsKicked) {
    // The input stays set, as frame() writes only the toggles; each frame therefore moves the aim
    // up by 3, first from 13 to 16.
    k().input(0) = 0x0800; // up
    frame();
    EXPECT_EQ(k().aim().aim_y(), 16.0f);
    // Clamped to the frame's upper limit.
    k().aim().aim_y() = k().aim().highest_y() - 1.0f;
    frame();
    EXPECT_EQ(k().aim().aim_y(), k().aim().highest_y());
    // With the ball on its way the held input must no longer move the aim.
    state().ball().flags() = 1;
    k().aim().aim_y() = 20.0f;
    frame();
    EXPECT_EQ(k().aim().aim_y(), 20.0f);
}

// Set 0 belongs to the right foot and set 1 to the left, so the half width has to run from 10 to 6
// during the walk across.
TEST_F(RunUp, TheSideChangeBlendsTheFrameAndTurns) {
    // Different sets for the two feet show the blend; the kicker is right-footed at x = -10.
    for (uint32_t i = 0; i < 4; i++) {
        k().frames().foot_frame(0, i) = 10.0f;
        k().frames().foot_frame(1, i) = 6.0f;
    }
    log.take();
    float facing = k().angle(1);
    EXPECT_EQ(facing, 180.0f);
    int frames = 0;
    do {
        const float vx = k().velocity(0);
        frame(frames == 0 ? 0x8000 : 0);
        frames++;
        // Flag 0x1 drops on the frame that arrives. That frame puts the kicker in his final place,
        // so the formulas below do not apply to it.
        if ((k().flags() & 0x1) == 0) {
            break;
        }
        if (frames == 1) {
            EXPECT_EQ(k().walk_target(0), 10.0f);
            EXPECT_NEAR(k().velocity(0), 0.42f, 1e-3);
            EXPECT_NEAR(k().velocity(2), 0.0f, 1e-3);
        }
        // The share of the 20 units already walked: 0 at x = -10, and 0.5 at x = 0, where the half
        // width is 8.
        const float f = (20.0f - std::fabs(10.0f - k().position(0))) / 20.0f;
        EXPECT_NEAR(k().aim().reach_half_width(), 10.0f + (6.0f - 10.0f) * f, 1e-3) << frames;
        if (frames > 1) {
            // Over the last fifth the speed falls by 5% a frame. From 0.42 that still carries him
            // nearly 8 units, enough for the 4 that are left.
            EXPECT_NEAR(k().velocity(0), f >= 0.8f ? vx * 0.95f : vx, 1e-5) << frames;
        }
        // Turning has three phases: away from the goal up to 0.2, unchanged in the middle, and
        // back to 180 from 0.85 on, where 6.6666665 stretches the last 0.15 to a full share. At f
        // = 0.925 half of the remaining angle is taken.
        if (f <= 0.2f) {
            // towards the walk target (+x: 90 degrees), by 5 f
            EXPECT_NEAR(k().angle(1), facing + (90.0f - facing) * 5.0f * f, 0.5f) << frames;
        } else if (f >= 0.85f) {
            EXPECT_NEAR(k().angle(1), facing + (180.0f - facing) * (f - 0.85f) * 6.6666665f, 1e-3) << frames;
        } else {
            EXPECT_EQ(k().angle(1), facing) << frames;
        }
        // Each turn starts from the angle the previous frame left, so it must be carried over.
        facing = k().angle(1);
    } while (frames < 100);
    ASSERT_LT(frames, 100);
    // On the other side: left-footed, the left set's frame, facing the goal, standing.
    EXPECT_EQ(k().position(0), 10.0f);
    EXPECT_EQ(k().angle(1), 180.0f);
    // The foot flag 0x10 is set and the walk flag gone, so the next kick is a left-footer's.
    EXPECT_EQ(k().flags(), 0x10);
    EXPECT_EQ(k().aim().reach_half_width(), 6.0f);
    EXPECT_EQ(k().velocity(0), 0.0f);
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{script(us::match::ram::kicker_side_change_script), script(stand_script)}));
}

// Fills the four reaction tables with tagged values, so that the logged script tells both the
// table and the entry chosen.
class Reaction : public RunUp {
protected:
    Reaction() {
        for (uint32_t i = 0; i < 6; i++) {
            put_u32(us::match::ram::kicker_missed_reactions.addr + 4 * i, 0xB000 + i); // missed
        }
        for (uint32_t i = 0; i < 5; i++) {
            put_u32(us::match::ram::kicker_scored_reactions.addr + 4 * i, 0xC000 + i); // scored
        }
        for (uint32_t i = 0; i < 4; i++) {
            put_u32(us::match::ram::kicker_won_reactions.addr + 4 * i, 0xD000 + i); // won
        }
        for (uint32_t i = 0; i < 3; i++) {
            put_u32(us::match::ram::kicker_lost_reactions.addr + 4 * i, 0xE000 + i); // lost
        }
        // The kicker (figure 4 of side 0) is squad member 2 of database team 50, player 7.
        const us::team_record t = match.side(0);
        t.order(4) = 2;
        t.squad_source(2) = 50;
        t.squad_index(2) = 7;
    }
    // Turns the kicker into the player who has a script of his own for a won shoot-out.
    void signature() {
        match.side(0).squad_source(2) = 102;
        match.side(0).squad_index(2) = 18;
    }
    // After the kick animation has ended, in the given state and ball flags.
    std::vector<std::string> react(uint16_t state_flags, uint16_t ball_flags, uint8_t variant, uint8_t winner) {
        state().flags() = state_flags;
        state().ball().flags() = ball_flags;
        state().kind() = variant;
        state().winner() = winner;
        k().flags() = 0x20;
        model().status() = 2;
        model().flags() = 0;
        log.take();
        frame();
        return log.take();
    }
};

// State flag 0x40 means more kicks follow, 0x80 that the shoot-out is decided. Ball flag 0x4 is a
// goal unless 0x10 (saved) is set too, and after a decision the winner is compared with the
// kicker's side. The draw modulo the table's length picks the entry: 7 among five scored reactions
// gives 2, 8 among six missed ones also 2.
TEST_F(Reaction, ByOutcomeAndDecision) {
    struct Row {
        const char* what;
        uint16_t state_flags, ball_flags;
        uint8_t variant, winner;
        bool signature;
        std::vector<uint32_t> draws;
        uint32_t script; // 0: none
    };
    const Row rows[] = {
        {"scored, more to come", 0x40, 0x4 | 0x1, 0, 0, false, {7}, 0xC002},
        {"saved", 0x40, 0x4 | 0x10, 0, 0, false, {8}, 0xB002},
        {"missed", 0x40, 0x8, 0, 0, false, {5}, 0xB005},
        {"won", 0x80, 0x4, 0, 0, false, {6}, 0xD002},
        {"lost", 0x80, 0x8, 0, 1, false, {4}, 0xE001},
        {"won by the signature player", 0x80, 0x4, 0, 0, true, {}, us::match::ram::kicker_signature_script},
        {"the signature player scores on", 0x40, 0x4, 0, 0, true, {3}, 0xC003},
        {"variant 1 decided", 0x80, 0x4, 1, 0, false, {}, 0},
        {"variant 1 more to come", 0x40, 0x8, 1, 0, false, {1}, 0xB001},
        {"variant 2", 0x40, 0x4, 2, 0, false, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.signature) {
            signature();
        }
        draws.assign(row.draws.begin(), row.draws.end());
        const std::vector<std::string> lines = react(row.state_flags, row.ball_flags, row.variant, row.winner);
        // Every listed draw must be used up; the rows without a reaction and the signature script
        // list none.
        EXPECT_TRUE(draws.empty());
        EXPECT_EQ(lines, row.script == 0 ? std::vector<std::string>{} : std::vector<std::string>{script(row.script)});
        // Status and flag 0x20 are cleared even when no script is started, so the reaction is
        // handled once.
        EXPECT_EQ(model().status(), 0u);
        EXPECT_EQ(k().flags() & 0x20, 0);
        EXPECT_EQ(model().flags() & 0x1, row.script == 0 ? 0u : 1u);
        // Undoes signature(), as the rows share one match state.
        match.side(0).squad_source(2) = 50;
        match.side(0).squad_index(2) = 7;
    }
    // Without a decision or a pause the reaction waits.
    EXPECT_TRUE(react(0, 0x4, 0, 0).empty());
    EXPECT_NE(k().flags() & 0x20, 0);
}

} // namespace
