// Animations started by id, the model's state set, the model flags, the head look frame by
// frame, the model transform and animations placed so that they end on arrival.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "motion_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace motion_test;

class Animation : public MotionTest {
protected:
    static constexpr uint32_t side = 1, slot = 3;
    static constexpr uint32_t animation_data = 0x80680000;

    Animation() {
        // Word n of the animation table names data at animation_data + 0x40 n.
        for (uint32_t id = 0; id < 775; id++) {
            put_u32(::us::match::ram::animation_table.addr + 4 * id, animation_data + 0x40 * id);
        }
    }
    us::match_figure fig() const { return match.fig(side, slot); }
    us::match_model model() const { return {rdram, MatchState::model(side, slot), "test"}; }
    uint32_t figure() const { return MatchState::figure(side, slot); }
    uint32_t model_flags() const { return u32(model().flags().addr()); }
    float offset() const { return f32(fig().head_angle().addr()); }
    uint8_t phase() const { return u8(fig().look_state().addr()); }

    // The 3D engine's script start: every (model, data address) handed to it.
    support::RoutineStub script_start{fn::start_instance_script};
};

TEST_F(Animation, StartsTheTableWordOfTheIdAndPlaysTwoForIdsPastTheTable) {
    struct Case {
        uint32_t id;
        uint16_t stored;
        bool past_header;
        uint32_t data;
    };
    const Case cases[] = {
        {0, 0, false, animation_data},
        {774, 774, false, animation_data + 0x40 * 774},
        {775, 2, false, animation_data + 0x80},
        {0xFFFF, 2, false, animation_data + 0x80},
        {0, 0, true, animation_data + 16},
        {774, 774, true, animation_data + 0x40 * 774 + 16},
        // Past the table the header is not skipped: id 2 plays as set_animation starts it.
        {775, 2, true, animation_data + 0x80},
        {0x10005, 5, false, animation_data + 0x40 * 5}, // a 16-bit id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " past header " << c.past_header);
        put_u32(model().status().addr(), 7);
        const size_t calls = script_start.call_count();
        run(c.past_header ? fn::set_animation_past_header : fn::set_animation, figure(), c.id);
        ASSERT_EQ(script_start.call_count(), calls + 1);
        EXPECT_EQ(script_start.calls().back().arg(0), MatchState::model(side, slot));
        EXPECT_EQ(script_start.calls().back().arg(1), c.data);
        EXPECT_EQ(u16(fig().animation().addr()), c.stored);
        EXPECT_EQ(u32(model().status().addr()), 0u);
    }
}

TEST_F(Animation, StateBitsComeFromTheSetAndTheMaskTable) {
    // A mask table in the reverse order of the usual bits shows it is read, not assumed.
    for (uint32_t n = 0; n < 8; n++) {
        put_u8(::us::match::ram::bit_masks.addr + n, static_cast<uint8_t>(0x80 >> n));
    }
    std::mt19937 rng(163);
    std::vector<uint8_t> set(68);
    for (uint8_t& b : set) {
        b = static_cast<uint8_t>(rng());
        put_u8(::us::match::ram::animation_state_bits.addr + static_cast<uint32_t>(&b - set.data()), b);
    }
    for (int32_t state = 0; state < 544; state++) {
        put_u32(model().base_animation().addr(), static_cast<uint32_t>(state));
        const bool bit = (set[state / 8] & (0x80 >> (state % 8))) != 0;
        ASSERT_EQ(run(fn::is_model_state_bit_clear, figure()), bit ? 0u : 1u) << state;
    }
    for (int32_t state : {544, -1, 0x7FFFFFFF}) {
        put_u32(model().base_animation().addr(), static_cast<uint32_t>(state));
        EXPECT_FATAL(run(fn::is_model_state_bit_clear, figure()), 1, "is_model_state_bit_clear");
    }
}

TEST_F(Animation, ModelFlags) {
    struct Case {
        us::routine_id routine;
        uint32_t before, after;
    };
    const Case cases[] = {
        {fn::set_model_flag_8, 0x1, 0x9},         {fn::clear_model_flag_8_unless_holder, 0x19, 0x11},
        {fn::set_model_flag_0x10, 0x8, 0x18},     {fn::clear_model_flag_0x10, 0xFFFFFFFF, 0xFFFFFFEF},
        {fn::toggle_model_flag_0x10, 0x18, 0x08}, {fn::toggle_model_flag_0x10, 0x08, 0x18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine.name);
        put_u32(model().flags().addr(), c.before);
        run(c.routine, figure());
        EXPECT_EQ(model_flags(), c.after);
    }
    // The holder, or a figure with +0xE8 bit 0x2, keeps flag 0x8.
    put_u32(model().flags().addr(), 0x8);
    put_u16(fig().flags_e8().addr(), 0x2);
    run(fn::clear_model_flag_8_unless_holder, figure());
    EXPECT_EQ(model_flags(), 0x8u);
    put_u16(fig().flags_e8().addr(), 0xFFFD);
    match.give_ball(side, slot);
    run(fn::clear_model_flag_8_unless_holder, figure());
    EXPECT_EQ(model_flags(), 0x8u);

    for (uint32_t flags : {0x10u, 0xFFFFFFEFu}) {
        put_u32(model().flags().addr(), flags);
        put_u8(us::match::ram::mirror_flag_copy.addr, 0x55);
        run(fn::record_model_flag_0x10, figure());
        EXPECT_EQ(u8(us::match::ram::mirror_flag_copy.addr), (flags & 0x10) != 0 ? 1 : 0);
    }
}

class HeadLook : public Animation {
protected:
    HeadLook() {
        put_f32(fig().facing().addr(), 1.0f);
        // The opponents' ball distance is far enough for a look around.
        put_f32(match.side(0).reference_ball_distance().addr(), 300.0f);
        match.phase(0);
    }
    void expect_look_vector(float angle) {
        EXPECT_EQ(f32(model().look(0).addr()), -console_sin(angle));
        EXPECT_EQ(f32(model().look(1).addr()), 0.0f);
        EXPECT_EQ(f32(model().look(2).addr()), console_cos(angle));
    }
};

TEST_F(HeadLook, LookAroundSweepsByFifteenDegreesAndEndsBackAtTheMiddle) {
    run(fn::start_look_around, figure());
    EXPECT_EQ(phase(), 1);
    EXPECT_EQ(offset(), 0.0f);
    EXPECT_NE(model_flags() & 0x80000, 0u);
    expect_look_vector(1.0f);

    // Frames spent in each phase: past 70 degrees after 5, back past -70 after 10, and so on.
    std::vector<int> frames_in_phase(6, 0);
    float previous = 0.0f;
    int frames = 0;
    while (phase() != 0) {
        const uint8_t p = phase();
        ASSERT_LE(p, 5);
        run(fn::step_look_around_sweep, figure());
        ++frames_in_phase[p];
        const float step = p % 2 == 1 ? 0.2617994f : -0.2617994f;
        ASSERT_EQ(offset(), previous + step);
        previous = offset();
        if (phase() != 0) {
            expect_look_vector(1.0f + offset());
        }
        ASSERT_LT(++frames, 60);
    }
    EXPECT_EQ(frames_in_phase, (std::vector<int>{0, 5, 10, 10, 10, frames_in_phase[5]}));
    // Phase 5 ends on the frame the offset turns positive, and clears the look flag.
    EXPECT_GT(offset(), 0.0f);
    EXPECT_LE(offset() - 0.2617994f, 0.0f);
    EXPECT_EQ(model_flags() & 0x80000, 0u);
}

TEST_F(HeadLook, LookAroundEndsOnTheBallTheStateOrAStoppage) {
    struct Case {
        const char* what;
        float opponents_distance;
        uint32_t state;
        uint8_t play_phase;
        bool ends;
    };
    const Case cases[] = {
        {"far", 150.0f, 0, 0, false},
        {"ball near the opponents", 149.9f, 0, 0, true},
        {"state 267", 300.0f, 267, 0, true},
        {"stoppage", 300.0f, 0, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(fn::start_look_around, figure());
        run(fn::step_look_around_sweep, figure());
        put_f32(match.side(0).reference_ball_distance().addr(), c.opponents_distance);
        put_u32(model().base_animation().addr(), c.state);
        match.phase(c.play_phase);
        const std::vector<uint8_t> look = bytes(model().look(0).addr(), 12);
        run(fn::step_look_around_sweep, figure());
        EXPECT_EQ(phase(), c.ends ? 0 : 1);
        EXPECT_EQ((model_flags() & 0x80000) != 0, !c.ends);
        if (c.ends) {
            EXPECT_EQ(bytes(model().look(0).addr(), 12), look); // left as it was
            EXPECT_EQ(offset(), 0.2617994f);
        }
        match.phase(0);
        put_u32(model().base_animation().addr(), 0);
        put_f32(match.side(0).reference_ball_distance().addr(), 300.0f);
    }
    // A fixed look keeps its offset.
    run(fn::start_fixed_look, figure());
    EXPECT_EQ(phase(), 8);
    run(fn::step_look_around_sweep, figure());
    EXPECT_EQ(phase(), 8);
    EXPECT_EQ(offset(), 0.0f);
}

TEST_F(HeadLook, LookTowardsTheBallStepsWithoutPassingItAndEndsOnFrame61) {
    // The ball lies 0.5 to the left of the facing, then 2.0 (beyond the 70-degree limit).
    run(fn::start_fixed_look, figure());
    put_f32(fig().ball_bearing().addr(), 1.0f + 0.5f - pi_f);
    run(fn::step_look_towards_ball, figure());
    EXPECT_EQ(offset(), 0.2617994f);
    run(fn::step_look_towards_ball, figure());
    const float e = run<float>(fn::get_wrapped_angle_difference, 1.0f, 1.0f + 0.5f - pi_f + pi_f);
    EXPECT_EQ(offset(), e);
    expect_look_vector(1.0f + e);
    put_f32(fig().ball_bearing().addr(), 1.0f + 2.0f - pi_f);
    for (int i = 0; i < 5; i++) {
        run(fn::step_look_towards_ball, figure());
    }
    EXPECT_EQ(offset(), 1.2217305f);
    put_f32(fig().ball_bearing().addr(), 1.0f - 2.0f - pi_f);
    for (int i = 0; i < 20; i++) {
        run(fn::step_look_towards_ball, figure());
    }
    EXPECT_EQ(offset(), -1.2217305f);

    // 27 frames so far; the counter ends the look on the 61st.
    EXPECT_EQ(u16(fig().look_counter().addr()), 27);
    for (int frame = 28; frame <= 60; frame++) {
        run(fn::step_look_towards_ball, figure());
        ASSERT_EQ(phase(), 8) << frame;
    }
    run(fn::step_look_towards_ball, figure());
    EXPECT_EQ(phase(), 0);
    EXPECT_EQ(u16(fig().look_counter().addr()), 0);
    EXPECT_EQ(model_flags() & 0x80000, 0u);

    // The halfword +0x128 ends it at once.
    run(fn::start_fixed_look, figure());
    put_u16(fig().look_stop().addr(), 1);
    run(fn::step_look_towards_ball, figure());
    EXPECT_EQ(phase(), 0);
}

TEST_F(Animation, ModelTransformFollowsTheFigureAndKeepsTheFacingWithinATurn) {
    const double degrees = 57.29577951308232;
    put_f64(us::match::ram::degrees_per_radian.addr, degrees);
    // The rotation builder gets the angles and the six orientation addresses.
    std::vector<float> turns;
    std::vector<uint32_t> outputs;
    support::RoutineStub rotation(fn::make_rotation_axes_degrees, [&](uint8_t* mem, recomp_context* ctx) {
        EXPECT_EQ(ctx->f12.fl, 0.0f);
        EXPECT_EQ(ctx->r6, 0u);
        turns.push_back(ctx->f14.fl);
        outputs = {static_cast<uint32_t>(ctx->r7)};
        for (uint32_t i = 0; i < 5; i++) {
            outputs.push_back(recomp::load_u32(mem, static_cast<uint32_t>(ctx->r29) + 16 + 4 * i));
        }
    });
    struct Case {
        float facing, kept;
    };
    const Case cases[] = {
        {two_pi_f, two_pi_f},
        {-0.1f, -0.1f + two_pi_f},
        {7.0f, 7.0f - two_pi_f},
        {-13.0f, -13.0f + two_pi_f + two_pi_f + two_pi_f},
        {20.0f, 20.0f - two_pi_f - two_pi_f - two_pi_f},
        {0.0f, 0.0f},
    };
    match.place(side, slot, 12.5f, -80.25f);
    put_f32(fig().pos_y().addr(), 3.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        put_f32(fig().facing().addr(), c.facing);
        run(fn::update_object_model_transform, figure());
        EXPECT_EQ(f32(fig().facing().addr()), c.kept);
        EXPECT_EQ(turns.back(), static_cast<float>(static_cast<double>(c.kept) * degrees));
        EXPECT_EQ(f32(model().position(0).addr()), 12.5f);
        EXPECT_EQ(f32(model().position(1).addr()), 3.0f);
        EXPECT_EQ(f32(model().position(2).addr()), -80.25f);
    }
    for (uint32_t i = 0; i < 6; i++) {
        EXPECT_EQ(outputs[i], model().orientation(i).addr());
    }

    // A model that drives its figure hands back x and z, and the figure stands on the ground.
    put_u32(fig().flags_c0().addr(), 0x40);
    put_f32(model().root_x().addr(), -7.0f);
    put_f32(model().root_z().addr(), 99.0f);
    run(fn::update_object_model_transform, figure());
    EXPECT_EQ(f32(fig().pos_x().addr()), -7.0f);
    EXPECT_EQ(f32(fig().pos_y().addr()), 0.0f);
    EXPECT_EQ(f32(fig().pos_z().addr()), 99.0f);
    EXPECT_EQ(f32(model().position(0).addr()), 12.5f);

    // A facing no turn can change would loop for ever on the console.
    for (float facing : {1e30f, -1e30f, INFINITY}) {
        put_f32(fig().facing().addr(), facing);
        EXPECT_FATAL(run(fn::update_object_model_transform, figure()), 1, "update_object_model_transform");
    }
}

TEST_F(Animation, PlacedAtAFrameSoThatItEndsOnArrival) {
    const uint32_t state = 0x80690000;
    put_u32(fig().animation_buffer().addr(), state);
    put_u16(fig().held_animation().addr(), 40);
    put_u16(fig().animation().addr(), 3);
    struct Case {
        int32_t now, end, arrival, rate, frame;
    };
    const Case cases[] = {
        {20, 30, 20, 0x10000, 29},  // at arrival: the last frame before the end
        {25, 30, 20, 0x10000, 29},  // after it
        {10, 30, 20, 0x18000, 15},  // 10 steps early at 1.5 frames a step
        {11, 30, 20, 0x18000, 17},  // -13.5 truncates towards zero
        {-100, 30, 20, 0x10000, 0}, // long before
        {5, 0, 5, 0x10000, 0},      // an end of 0: -1, then 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "now " << c.now << " arrival " << c.arrival);
        const size_t calls = script_start.call_count();
        EXPECT_EQ(static_cast<int32_t>(run(fn::sync_animation_to_arrival, figure(), c.now, c.end, c.arrival, c.rate)),
                  c.frame);
        EXPECT_EQ(u32(state + 4), static_cast<uint32_t>(c.frame) << 16);
        // The animation restarts from there with the id at +0x116.
        ASSERT_EQ(script_start.call_count(), calls + 1);
        EXPECT_EQ(script_start.calls().back().arg(1), animation_data + 0x40 * 40);
        EXPECT_EQ(u16(fig().animation().addr()), 40);
    }
    run(fn::set_animation_at_frame, figure(), -5);
    EXPECT_EQ(u32(state + 4), 0u);
    run(fn::set_animation_at_frame, figure(), 0x12345);
    EXPECT_EQ(u32(state + 4), 0x23450000u);
}

} // namespace
