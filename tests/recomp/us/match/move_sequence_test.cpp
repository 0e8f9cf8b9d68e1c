// The ball holder's move sequence on a move table the test writes: the start of a step by its
// flags, the next step by its kind and the chooser, the finishing indexes, step 26's wait, the chip
// of step 36, the four trick inputs, the break roll, the keeper's block and the contact judgement.
#include <gtest/gtest.h>

#include <vector>

#include "match_test.hpp"
#include "synthetic_image/scene_figures.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr uint32_t table = us::match::ram::move_step_table;

class MoveSequence : public us_test::MatchTest {
protected:
    MoveSequence() {
        match.phase(0);
        match.give_ball(0, 6);
        f.action_id() = 26;
    }
    void step_record(uint32_t i, uint16_t animation, float speed, uint8_t kind, uint16_t flags) {
        put_u16(table + 20 * i, animation);
        put_f32(table + 20 * i + 4, speed);
        put_u8(table + 20 * i + 8, kind);
        put_u16(table + 20 * i + 10, flags);
    }
    void index(int16_t i) { put_u16(f.addr() + 0xCC, static_cast<uint16_t>(i)); }
    int16_t index() const { return static_cast<int16_t>(u16(f.addr() + 0xCC)); }
    us::match_model model() const { return {rdram, f.model(), "test"}; }
    void frame() { run(fn::run_ball_holder_move_sequence, f.addr()); }
    std::vector<uint32_t> codes() const { return us_test::second_args(dispatcher); }

    const us::match_figure f = match.fig(0, 6);
    support::RoutineStub dispatcher{fn::dispatch_action_setup, [](uint8_t* rdram, recomp_context* c) {
                                        recomp::store_u16(rdram, static_cast<uint32_t>(c->r4) + 0xE2, static_cast<uint16_t>(c->r5));
                                    }};
    support::RoutineStub animation{fn::set_animation};
    support::RoutineStub past_header{fn::set_animation_past_header};
    support::RoutineStub continuation{fn::turn_during_drag_back};
    support::RoutineStub velocity{fn::set_velocity_from_heading};
    support::RoutineStub apply{fn::apply_horizontal_velocity};
    support::RoutineStub ball_ahead{fn::place_ball_ahead_of_holder};
    support::RoutineStub sound{fn::request_sound_if_nonzero};
    support::RoutineStub bounce{fn::step_resting_ball_bounce};
    support::RoutineStub control_state{fn::check_player_control_state};
    support::RoutineStub launch{fn::launch_ball_random_elevation};
    support::RoutineStub focus{fn::start_focus_speed_limit};
    support::RoutineStub rating{fn::compute_player_rating};
    support::RoutineStub foul{fn::decide_foul};
    support::RoutineStub official{fn::get_distance_to_nearest_official};
    support::RoutineStub forward{fn::get_forward_position};
    support::RoutineStub open_play_tricks{fn::roll_request_unseen_by_officials};
    support::RoutineStub deflection{fn::clear_ball_away_from_goal};
    support::RoutineStub scaled{fn::get_random_scaled};
};

TEST_F(MoveSequence, StartOfAStepByItsFlags) {
    step_record(3, 301, 1.5f, 9, 0x10 | 0x200 | 0x40 | 0x20);
    index(3);
    put_u16(f.addr() + 0xCE, 1);
    f.facing() = 0.5f;
    put_f32(f.addr() + 0xD8, 2.0f);
    frame();
    EXPECT_EQ(f.action_step(), 1);
    EXPECT_EQ(animation.calls().back().arg(1), 301u);
    const auto [g, speed, along] = velocity.calls().back().args<uint32_t, float, float>();
    EXPECT_EQ(speed, 1.5f);
    EXPECT_EQ(along, 2.0f);
    EXPECT_EQ(f.flags_e8() & 0x1, 0x1);
    EXPECT_EQ(f.flags_f2() & 0x2000, 0x2000);
    EXPECT_EQ(sound.calls().back().arg(0), 547u);
    EXPECT_EQ(match.the_ball().speed(), 3.0f);
    EXPECT_EQ(u16(MatchState::ball + 0xB8), 0xFFFF);
    EXPECT_EQ(ball_ahead.call_count(), 1u);
    // The continuation of a drag-back: past the header, or 136 at index 6; flag 0x100 refuses it.
    continuation.returns(1);
    for (const auto& [i, flags, plain, expected] : {std::tuple{3, 0, false, 301}, std::tuple{6, 0, true, 136}, std::tuple{3, 0x100, true, 301}}) {
        step_record(static_cast<uint32_t>(i), 301, 1.0f, 9, static_cast<uint16_t>(flags | 0x2000));
        index(static_cast<int16_t>(i));
        f.action_step() = 0;
        const size_t plain_before = animation.call_count(), header_before = past_header.call_count();
        frame();
        EXPECT_EQ(animation.call_count() - plain_before, plain ? 1u : 0u) << i;
        EXPECT_EQ(past_header.call_count() - header_before, plain ? 0u : 1u) << i;
        EXPECT_EQ((plain ? animation : past_header).calls().back().arg(1), static_cast<uint32_t>(expected));
    }
    EXPECT_EQ(ball_ahead.call_count(), 1u); // flag 0x2000 keeps the ball where it is
    // An index past the table starts over at 0.
    continuation.returns(0);
    step_record(0, 200, 1.0f, 9, 0);
    index(37);
    f.action_step() = 0;
    frame();
    EXPECT_EQ(index(), 0);
    EXPECT_EQ(animation.calls().back().arg(1), 200u);
}

TEST_F(MoveSequence, NextStepByKind) {
    struct Case {
        uint8_t kind;
        uint16_t flags;
        std::vector<uint32_t> codes;
        int16_t index;
    };
    const Case cases[] = {
        {0, 0, {5}, 4}, {2, 0x1, {27}, 5}, {2, 0x2, {27}, 0}, {2, 0, {27}, 10}, {2, 0x81, {27}, 6}, {4, 0x2, {27}, 2},
        {5, 0, {}, 4}, {9, 0, {}, 4},
    };
    support::RoutineStub random{fn::get_random, [](uint8_t*, recomp_context* c) { c->r2 = 0x12345; }};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.kind} << " " << c.flags);
        step_record(4, 100, 0.0f, c.kind, c.flags | 0x2000);
        index(4);
        f.action_step() = 1;
        model().status() = 1;
        const size_t before = dispatcher.call_count();
        frame();
        const std::vector<uint32_t> all = codes();
        EXPECT_EQ(std::vector<uint32_t>(all.begin() + static_cast<long>(before), all.end()), c.codes);
        EXPECT_EQ(index(), c.index);
    }
    EXPECT_EQ(f.random_bits(), 0x2345);
    // Kind 3: plain play with animation 22, the facing turned to the ball.
    step_record(4, 100, 0.0f, 3, 0x2000);
    f.action_step() = 1;
    model().status() = 1;
    f.ball_bearing() = 1.0f;
    frame();
    EXPECT_EQ(codes().back(), 5u);
    EXPECT_EQ(animation.calls().back().arg(1), 22u);
    EXPECT_FLOAT_EQ(f.facing(), 1.0f + 3.1415927f);
    EXPECT_EQ(u16(f.addr() + 0xCE) & 0x1, 0x1);
}

TEST_F(MoveSequence, ChooserByGradeAndFlags) {
    put_u16(us::match::ram::step_random.addr, 1);
    struct Case {
        uint16_t half_turned;
        uint8_t level;
        uint32_t state_flags;
        uint16_t flags;
        int16_t expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0x2, 10}, {0, 0, 0, 0x1, 12}, {0, 0, 0, 0, 11},
        {1, 0x40, 0, 0x1, 20}, {1, 0x40, 0, 0x2, 22}, {1, 0x40, 0, 0, 11},
        {1, 0x40, 0x4000000, 0, 35}, {1, 0x40, 0x4000000, 0x1, 21},
        {1, 0, 0, 0x2, 10}, // low bits of the step's random halfword set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.half_turned << " " << int{c.level} << " " << c.flags);
        step_record(8, 100, 0.0f, 1, static_cast<uint16_t>(c.flags | 0x2000));
        index(8);
        f.action_step() = 1;
        model().status() = 1;
        put_u16(f.addr() + 0xCE, c.half_turned);
        put_u8(match.member(0, 6) + 0x3C, c.level);
        put_u32(us::match::ram::match_state_flags.addr, c.state_flags);
        f.facing() = 0.0f;
        frame();
        EXPECT_EQ(codes().back(), 26u);
        EXPECT_EQ(index(), c.expected);
        EXPECT_FLOAT_EQ(f.facing(), c.expected == 35 ? 3.1415927f : 0.0f);
    }
    // The figure that takes the restart finishes its move instead.
    put_u32(us::match::ram::match_state_flags.addr, 0);
    put_u32(us::ram::restart_state_addr, f.addr());
    index(8);
    f.action_step() = 1;
    frame();
    EXPECT_EQ(codes().back(), 27u);
}

TEST_F(MoveSequence, StepTwentySixWaitsNinetyOneFrames) {
    step_record(26, 100, 0.0f, 2, 0x2000);
    index(26);
    f.action_step() = 1;
    model().status() = 1;
    int frames = 0;
    while (dispatcher.calls().empty() && frames < 200) {
        frame();
        frames++;
    }
    EXPECT_EQ(frames, 92); // the step is left on the frame its count had reached 91
}

TEST_F(MoveSequence, ChipAtStepThirtySix) {
    step_record(36, 100, 0.0f, 9, 0x2000);
    index(36);
    f.action_step() = 1;
    model().current_frame() = 20.0f;
    frame();
    EXPECT_EQ(launch.call_count(), 0u);
    // A rating of 0 or 1 makes the modulo 1: always within t.
    for (const uint32_t r : {0u, 1u}) {
        rating.returns(r);
        index(36);
        f.random_bits() = 777;
        model().current_frame() = 20.5f;
        match.the_ball().vel_y() = 0.0f;
        put_f32(us::match::ram::chip_vertical_speed.addr, 2.5f);
        match.the_ball().pos_y() = 1.0f;
        frame();
        EXPECT_EQ(codes().back(), 26u);
        EXPECT_EQ(index(), 1);
        EXPECT_EQ(match.the_ball().kick_type(), 31);
        EXPECT_EQ(match.the_ball().pos_y(), 3.5f);
        EXPECT_EQ(focus.calls().back().arg(0), 8u);
    }
    // A higher rating: the cycle value modulo it against 20, or 50 with the keeper near the ball.
    rating.returns(60);
    const size_t launches = launch.call_count();
    index(36);
    f.random_bits() = 25;
    match.fig(1, 0).ball_distance() = 100.0f;
    frame();
    EXPECT_EQ(launch.call_count(), launches);
    match.fig(1, 0).ball_distance() = 39.0f;
    frame();
    EXPECT_EQ(launch.call_count(), launches + 1);
}

TEST_F(MoveSequence, TrickInputsEndTheMoveAtStepThirtyOne) {
    step_record(5, 100, 0.0f, 9, 0x4000 | 0x2000);
    index(5);
    f.action_step() = 1;
    open_play_tricks.returns(0x3);
    frame();
    EXPECT_EQ(f.button_events(), 0x3);
    EXPECT_TRUE(dispatcher.calls().empty());
    open_play_tricks.returns(0xC);
    frame();
    EXPECT_EQ(codes(), std::vector<uint32_t>{26});
    EXPECT_EQ(index(), 31);
    const auto [g, facing, v] = launch.calls().back().args<uint32_t, float, float>();
    EXPECT_EQ(v, 1.5f);
}

TEST_F(MoveSequence, BreakRollKeeperBlockAndContact) {
    // A team byte of 150 never breaks: the draw below 151 is at most 150.
    support::RoutineStub below{fn::get_random_below, [](uint8_t*, recomp_context* c) { c->r2 = static_cast<uint32_t>(c->r4) - 1; }};
    match.side(0).chance() = 150;
    EXPECT_EQ(run(fn::roll_move_break_request, f.addr()), 0u);
    f.control() = MatchState::control(3);
    match.side(0).chance() = 151;
    EXPECT_EQ(run(fn::roll_move_break_request, f.addr()), 1u);
    EXPECT_EQ(u16(MatchState::control(3) + 0x66), 8);
    control_state.returns(1);
    match.side(0).chance() = 0;
    EXPECT_EQ(run(fn::roll_move_break_request, f.addr()), 1u);
    // The keeper's block: action 117 (or 42 with a low ball) within 13 of the ball.
    const us::match_figure keeper = match.fig(1, 0);
    match.place(1, 0, match.the_ball().pos_x() + 12.9f, match.the_ball().pos_z());
    keeper.action_id() = 117;
    run(fn::check_keeper_block_of_move, f.addr());
    EXPECT_EQ(match.the_ball().kick_type(), 16);
    EXPECT_EQ(u16(match.side(0).addr() + 0xEE6), 1);
    match.the_ball().kick_type() = 0;
    keeper.action_id() = 42;
    match.the_ball().pos_y() = 10.0f;
    run(fn::check_keeper_block_of_move, f.addr());
    EXPECT_EQ(match.the_ball().kick_type(), 0);
    // The contact judgement never runs below forward position 250, nor between team-mates.
    const uint32_t other = MatchState::figure(1, 5);
    forward.does([](uint8_t*, recomp_context* c) { recomp::write_result(c, 249.0f); });
    run(fn::resolve_move_contact, f.addr(), other);
    run(fn::resolve_move_contact, f.addr(), MatchState::figure(0, 5));
    EXPECT_EQ(foul.call_count(), 0u);
    forward.does([](uint8_t*, recomp_context* c) { recomp::write_result(c, 250.0f); });
    official.does([](uint8_t*, recomp_context* c) { recomp::write_result(c, 10.0f); });
    run(fn::resolve_move_contact, f.addr(), other);
    ASSERT_EQ(foul.call_count(), 1u);
    EXPECT_EQ(foul.calls()[0].arg(0), f.addr());
    EXPECT_EQ(foul.calls()[0].arg(2), 0xFFFEu);
}

// The image's move steps: a fall (steps 0 to 9) lays the figure down from a stop, the other steps
// take the move's animation at a walk, and every step, once its animation has played through (step
// 26 after its 91 frames), leaves the move for plain play (action 5): no sequence of the image
// runs on for ever.
TEST_F(MoveSequence, EveryStepOfTheImagesTableEndsInPlainPlay) {
    namespace image = synthetic_image::scene_figures;
    support::RoutineStub random{fn::get_random, [](uint8_t*, recomp_context* c) { c->r2 = 0x4321; }};
    for (uint32_t i = 0; i < image::move_step_records; i++) {
        const bool fall = i <= image::last_fall_step;
        step_record(i, fall ? image::fall_animation : image::move_animation, fall ? image::fall_speed : image::move_speed,
                    0, 0);
    }
    for (int16_t i = 0; i < static_cast<int16_t>(image::move_step_records); i++) {
        SCOPED_TRACE(i);
        f.action_id() = 26;
        f.action_step() = 0;
        put_u16(f.addr() + 0xD2, 0);
        model().status() = 0;
        index(i);
        const size_t before = dispatcher.call_count();
        frame();
        EXPECT_EQ(animation.calls().back().arg(1), i <= 9 ? 21u : 136u);
        EXPECT_EQ(std::get<1>(velocity.calls().back().args<uint32_t, float, float>()), i <= 9 ? 0.0f : 1.0f);
        model().status() = 1;
        int frames = 0;
        while (dispatcher.call_count() == before && frames++ < 200) {
            frame();
        }
        ASSERT_EQ(dispatcher.call_count(), before + 1) << "the step does not end";
        EXPECT_EQ(codes().back(), 5u);
        EXPECT_EQ(frames, i == 26 ? 92 : 1);
    }
}

} // namespace
