// The ball holder's step and decision chain with their neighbours recorded, the chain's links
// (attacking-third moves, the close challenge) at their edges, and the move selection's paths.
#include <gtest/gtest.h>

#include <deque>

#include "holder_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace openplay_test;

constexpr uint32_t decision_word = ::us::match::ram::decision_random_word.addr;
constexpr uint32_t play_counter = us::match::ram::play_counter.addr;
constexpr uint32_t state_flags = us::match::ram::match_state_flags.addr;

class HolderStep : public HolderTest {};

class HolderStepOrder : public HolderStep {
protected:
    HolderStepOrder() {
        on(fn::get_first_ranked_opponent, "first", [this](recomp_context*) { return fig(1, 3).addr(); });
        on(fn::set_target_from_pass_plan, "in use", [this](recomp_context*) { return plan(0).current().addr(); });
        on(fn::steer_bearing_to_saved_plan, "steer");
        on(fn::update_holder_run, "run", run_started);
        on(fn::decide_holder_action, "decide", [this](recomp_context*) {
            if (decided_code != 0) {
                plan(0).current().code() = decided_code;
            }
            return decided;
        });
        on(fn::is_plan_step_done, "done", done);
        on(fn::func_80250888_ovl_4A9360, [](recomp_context* ctx) { return "execute " + a1_of(ctx); },
           [this](recomp_context*) {
               plan(0).plan_flags() |= asks;
               return executed;
           });
        on(fn::start_restart_phase_14, "restart");
        match.side(0).level() = 2;
    }
    uint32_t step() {
        calls.take();
        return run(fn::run_ball_holder_step, f().addr());
    }
    uint32_t run_started = 0, decided = 0, done = 0, executed = 0, asks = 0;
    uint16_t decided_code = 0;
};

TEST_F(HolderStepOrder, TheOrderAndTheResults) {
    const us::ball_holder_plan p = plan(0);
    put_u16(0x801F34A4, 0);
    p.plan_flags() = 0x0B000000u | 0x4000000u;
    p.pressing_frames() = 5;
    // A play-phase 14 request: the restart and nothing more.
    put_u32(state_flags, 0x400);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(calls.take(), (Log{"first", "restart"}));
    EXPECT_EQ(u16(0x801F34A4), 0xFFFF);
    EXPECT_EQ(p.plan_flags(), 0x4000000u);
    EXPECT_EQ(p.pressing_frames(), 0);
    put_u32(state_flags, 0);
    // The plan upkeep; nothing over, standing: the stop bit.
    f().speed_limit() = 0.0f;
    p.current().code() = 31;
    run_started = 1;
    decided = 1;
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(calls.take(), (Log{"first", "in use", "steer", "run", "in use", "decide", "in use", "done"}));
    EXPECT_EQ(f().control_flags() & 0x8, 0x8);
    // The step over: the code goes to the execution with the plan cleared; its request goes back.
    run_started = decided = 0;
    p.plan_flags() = 0x200000u;
    p.plan_stage() = 4;
    put_u32(us::match::ram::last_ball_receiver.addr, 0x1234u);
    done = 1;
    executed = 0x10004;
    p.current().speed_factor() = 2.28f;
    p.current().flags() = 1u;
    f().control_flags() = 0;
    EXPECT_EQ(step(), 0x4u);
    EXPECT_EQ(calls.take(), (Log{"first", "in use", "run", "decide", "done", "execute 31"}));
    EXPECT_EQ(p.current().code(), 0);
    EXPECT_EQ(p.current().flags(), 0u);
    EXPECT_EQ(p.current().speed_factor(), 0.0f);
    EXPECT_EQ(p.plan_flags() & 0x200000u, 0u);
    EXPECT_EQ(p.plan_stage(), 0);
    EXPECT_EQ(u32(us::match::ram::last_ball_receiver.addr), 0u);
    // No request and a new decision asked for: the chain again, a dodge marks the figure.
    p.current().code() = 8;
    executed = 0;
    asks = 0x200000;
    decided = 0;
    f().flags_c4() = 0;
    // The first decision leaves the plan; the second sets the dodge.
    on(fn::decide_holder_action, "decide", [this](recomp_context*) {
        const bool second = count("decide") == 2;
        if (second) {
            plan(0).current().code() = 9;
        }
        return second ? 1u : 0u;
    });
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(calls.take(), (Log{"first", "in use", "run", "decide", "done", "execute 8", "in use", "decide", "in use"}));
    EXPECT_EQ(f().flags_c4() & 0x40u, 0x40u);
}

TEST_F(HolderStepOrder, EarlyEndsAndTheSpeedBits) {
    const us::ball_holder_plan p = plan(0);
    const us::control_record c = control(9);
    // Action 13: the upkeep only, even with the step over.
    f().action_id() = 13;
    done = 1;
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(calls.take(), (Log{"first", "in use", "run", "decide"}));
    f().action_id() = 0;
    // A pending request keeps the ball while the figure possesses it.
    c.flags() = 0x10000000u;
    EXPECT_EQ(step(), 0x2000u);
    EXPECT_EQ(f().control_flags() & 0x4, 0x4);
    ball().possessor() = fig(0, 8).addr();
    c.gestures() = 0x4;
    done = 0;
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(c.flags(), 0u);
    EXPECT_EQ(c.gestures(), 0);
    // Plans 48 and 51 with 11 frames or fewer end at once against a tackling opponent.
    for (const auto& [code, count, action, after] : {std::tuple{uint16_t{48}, uint16_t{11}, uint16_t{8}, uint16_t{1}},
                                                     std::tuple{uint16_t{51}, uint16_t{12}, uint16_t{13}, uint16_t{12}},
                                                     std::tuple{uint16_t{51}, uint16_t{5}, uint16_t{2}, uint16_t{5}}}) {
        p.current().code() = code;
        p.current().count() = count;
        fig(1, 3).action_id() = action;
        step();
        EXPECT_EQ(p.current().count(), after);
    }
    // Level 0 cuts 2.28 to 1.5 and never sprints; another level sprints from 2.3.
    for (const auto& [level, g, after, bits] : {std::tuple{uint8_t{0}, 2.28f, 1.5f, 0}, std::tuple{uint8_t{1}, 2.3f, 2.3f, 0x80},
                                                std::tuple{uint8_t{1}, 2.28f, 2.28f, 0}}) {
        SCOPED_TRACE(int{level});
        match.side(0).level() = level;
        f().speed_limit() = g;
        f().control_flags() = 0;
        step();
        EXPECT_EQ(f().speed_limit(), after);
        EXPECT_EQ(f().control_flags() & 0x88, bits);
    }
}

TEST_F(HolderStep, WhenAPlanStepIsDone) {
    put_f64(::us::match::ram::step_facing_bound.addr, 0.1);
    const us::plan_record plan_rec = plan(0).current();
    struct Row {
        const char* name;
        uint32_t flags;
        uint16_t count;
        float facing, target_distance;
        bool held;
        int16_t point_z;
        uint32_t done;
        uint16_t count_after;
    };
    const Row rows[] = {
        {"facing the plan angle", 1, 5, 0.05f, 50.0f, true, 100, 1, 5},
        {"facing bit clear", 0, 5, 0.05f, 50.0f, true, 100, 0, 4},
        {"duration 1", 0, 1, 2.0f, 50.0f, true, 100, 1, 0},
        {"at the point", 0, 0, 2.0f, 4.0f, true, 100, 1, 0},
        {"the ball held", 0, 0, 2.0f, 50.0f, true, -100, 0, 0},
        {"a loose ball past pi/2 of the plan", 0, 0, 2.0f, 50.0f, false, -100, 1, 0},
        {"a loose ball along the plan", 0, 0, 2.0f, 50.0f, false, 100, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        plan_rec.flags() = row.flags;
        plan_rec.count() = row.count;
        plan_rec.angle() = 0.0f;
        plan_rec.speed_factor() = 2.28f;
        plan_rec.point_z() = row.point_z;
        plan_rec.point_x() = 0;
        f().speed_limit() = 1.0f;
        f().facing() = row.facing;
        f().target_distance() = row.target_distance;
        f().arrival_radius() = 5.0f;
        ball().holder() = row.held ? f().addr() : 0u;
        ball_at(0.0f, 0.0f);
        EXPECT_EQ(run(fn::is_plan_step_done, f().addr(), plan_rec.addr()), row.done);
        EXPECT_EQ(plan_rec.count(), row.count_after);
        EXPECT_EQ(f().speed_limit(), 2.28f);
    }
}

TEST_F(HolderStep, TheRunWithTheBall) {
    const us::ball_holder_plan p = plan(0);
    uint32_t mask = 0, styles = 0, rating = 0;
    on(fn::test_player_data_mask, "mask", mask);
    on(fn::get_player_style_bits, "style bits", styles);
    on(fn::plan_drive_into_box, "run plan", [&](recomp_context*) {
        p.current().code() = 24;
        return 0u;
    });
    on(fn::scale_value_by_rating_2f, "rating", rating);
    on(fn::cancel_saved_plan, "cancel");
    f().top_speed_with_ball() = 3.2f;
    // No run without bit 0 of the opponents' word +0xEA4, or on plan 25.
    EXPECT_EQ(run(fn::update_holder_run, f().addr()), 0u);
    match.side(1).flags_ea4() = 1u;
    p.current().code() = 25;
    EXPECT_EQ(run(fn::update_holder_run, f().addr()), 0u);
    // The run starts: the run plan, the rating roll for 0x4000, the holder's own speed.
    p.current().code() = 0;
    rating = 20;
    match.side(0).timing_bits() = 0x60; // 6 from bits 4..7: 14 + 6 is not below 20
    match.script_draws({14});
    calls.take();
    EXPECT_EQ(run(fn::update_holder_run, f().addr()), 1u);
    EXPECT_EQ(calls.take(), (Log{"run plan", "rating"}));
    EXPECT_EQ(p.plan_flags(), 0x200u);
    EXPECT_EQ(p.current().speed_factor(), 3.2f);
    p.plan_flags() = 0u;
    match.script_draws({14});
    rating = 20;
    p.current().code() = 0;
    match.side(0).timing_bits() = 0x40;
    EXPECT_EQ(run(fn::update_holder_run, f().addr()), 1u);
    EXPECT_EQ(p.plan_flags(), 0x4200u);
    // Under way, 200 from the goal: nothing; at 199 the flags, 2.28 and, skilled, code 26.
    match.side(1).reference_ball_distance() = 200.0f;
    EXPECT_EQ(run(fn::update_holder_run, f().addr()), 0u);
    EXPECT_EQ(p.plan_flags(), 0x4200u);
    match.side(1).reference_ball_distance() = 199.0f;
    mask = 1;
    match.place(1, 0, 0.0f, -400.0f); // the keeper's forward position above -409
    calls.take();
    EXPECT_EQ(run(fn::update_holder_run, f().addr()), 0u);
    EXPECT_EQ(calls.take(), (Log{"mask", "cancel"}));
    EXPECT_EQ(p.plan_flags(), 0x4700u);
    EXPECT_EQ(p.current().code(), 26);
    EXPECT_EQ(p.current().count(), 1);
    EXPECT_EQ(p.current().speed_factor(), 2.28f);
    // Once 0x400 is set the run rules end.
    p.current().code() = 0;
    EXPECT_EQ(run(fn::update_holder_run, f().addr()), 0u);
    EXPECT_EQ(p.current().code(), 0);
}

class HolderChain : public HolderStep {
protected:
    HolderChain() {
        on(fn::classify_point_in_team_area, "area", area);
        on(fn::try_area_dribble_plan, "area dribble", area_result);
        on(fn::find_challenging_opponent, "find", [this](recomp_context* ctx) {
            put_u32(static_cast<uint32_t>(ctx->r6), found_flags);
            return challenger;
        });
        on(fn::get_first_ranked_opponent, "first", [this](recomp_context*) { return fig(1, 3).addr(); });
        on(fn::refine_challenger, "refine", [this](recomp_context* ctx) { return static_cast<uint32_t>(ctx->r7); });
        on(fn::get_attack_move_flags, "attack", attack);
        on(fn::func_801F60EC_ovl_2A52D0, [](recomp_context* ctx) {
            return "move " + std::to_string(static_cast<uint32_t>(ctx->r7));
        });
        on(fn::check_close_challenge, [](recomp_context* ctx) { return "close " + std::to_string(ctx->r7); }, close);
        on(fn::test_player_data_mask, "mask");
        on(fn::compute_player_rating, "rating");
        on(fn::respond_to_pressure, "pressure", pressure);
        fig(1, 0).ball_distance() = 100.0f;
        fig(1, 4).ball_distance() = 100.0f;
    }
    uint32_t decide(uint32_t plan_addr = 0) {
        calls.take();
        return run(fn::decide_holder_action, f().addr(), plan_addr == 0 ? plan(0).current().addr() : plan_addr);
    }
    uint32_t area = 1, area_result = static_cast<uint32_t>(-1), challenger = 0, found_flags = 0, attack = 0,
             close = static_cast<uint32_t>(-1), pressure = static_cast<uint32_t>(-1);
};

TEST_F(HolderChain, TheLinksInOrder) {
    const us::ball_holder_plan p = plan(0);
    // The skip bit: one decision skipped, the bit gone.
    p.plan_flags_2() = 0x2u;
    EXPECT_EQ(decide(), 0u);
    EXPECT_EQ(calls.take(), Log{});
    EXPECT_EQ(p.plan_flags_2(), 0u);
    // The saved plan in use: no decision.
    EXPECT_EQ(decide(p.saved_plan().addr()), 0u);
    EXPECT_EQ(calls.take(), Log{});
    // The area dribble inside the team's area, its answer returned unless -1.
    area = 0;
    area_result = 1;
    EXPECT_EQ(decide(), 1u);
    EXPECT_EQ(calls.take(), (Log{"lcg", "area", "area dribble"}));
    // Plan 26 never tries it; a low pressure roll ends the chain.
    p.current().code() = 26;
    lcgs = {0xFF};
    EXPECT_EQ(decide(), 0u);
    EXPECT_EQ(calls.take(), (Log{"lcg", "find", "first", "refine", "close 0", "mask", "mask", "rating"}));
    // A challenger and the attacking-third move.
    p.current().code() = 0;
    area = 1;
    challenger = fig(1, 4).addr();
    found_flags = 0x10;
    attack = 0x400;
    EXPECT_EQ(decide(), 1u);
    EXPECT_EQ(calls.take(), (Log{"lcg", "area", "find", "first", "refine", "attack", "move 1040"}));
    // With flag 0x8 no attacking move is asked for; the close challenge answers.
    found_flags = 0x8;
    close = 0;
    EXPECT_EQ(decide(), 0u);
    EXPECT_EQ(calls.take(), (Log{"lcg", "area", "find", "first", "refine", "close 0"}));
}

TEST_F(HolderChain, TheNearFlagAndThePressureScore) {
    challenger = fig(1, 4).addr();
    const us::match_figure c = fig(1, 4);
    for (const auto& [d, speed, near] : {std::tuple{49.9f, 0.0f, 1}, std::tuple{79.9f, 2.3f, 1},
                                         std::tuple{79.9f, 2.2f, 0}, std::tuple{80.0f, 2.3f, 0}}) {
        SCOPED_TRACE(d);
        c.ball_distance() = d;
        c.speed_limit() = speed;
        close = 0;
        decide();
        EXPECT_EQ(calls.log().back(), "close " + std::to_string(near));
    }
    // A score of 255 lets every roll through to the pressure response.
    close = static_cast<uint32_t>(-1);
    put_u16(::us::match::ram::pressure_score_bases.addr, 255);
    match.side(0).level() = 0;
    lcgs = {0xFF};
    pressure = 1;
    EXPECT_EQ(decide(), 1u);
    EXPECT_EQ(calls.log().back(), "pressure");
    pressure = static_cast<uint32_t>(-1);
    lcgs = {0xFF};
    EXPECT_EQ(decide(), 0u);
    // A score of 127 doubled for a negative ball line.
    put_u16(::us::match::ram::pressure_score_bases.addr, 127);
    match.side(0).ball_forward_z() = -1;
    lcgs = {0xFE};
    pressure = 1;
    EXPECT_EQ(decide(), 1u);
    match.side(0).ball_forward_z() = 0;
    lcgs = {0x80};
    EXPECT_EQ(decide(), 0u);
    EXPECT_EQ(calls.log().back(), "rating");
    // The wide human near the candidate's own goal: no response.
    put_u16(::us::match::ram::pressure_score_bases.addr, 255);
    found_flags = 0x1000;
    match.side(1).reference_ball_distance() = 199.0f;
    EXPECT_EQ(decide(), 0u);
    EXPECT_EQ(calls.log().back(), "rating");
}

TEST_F(HolderStep, TheAttackingThirdMove) {
    uint32_t setting_roll = 1;
    on(fn::roll_team_setting_chance, "setting", setting_roll);
    const us::match_figure c = fig(1, 4);
    match.side(0).ball_forward_z() = 264;
    // The teammates far forward (those not handled this frame, as the game counts them).
    const auto forward = [&](uint32_t n) {
        for (uint32_t slot = 0; slot < 9; slot++) {
            match.place(0, slot, 0.0f, slot < n ? 301.0f : 0.0f);
            fig(0, slot).active() = slot < n ? 0 : 1;
        }
    };
    forward(1);
    EXPECT_EQ(run(fn::get_attack_move_flags, f().addr(), c.addr()), 0x400u);
    ball().holder() = 0u;
    EXPECT_EQ(run(fn::get_attack_move_flags, f().addr(), c.addr()), 0x800u);
    forward(3);
    EXPECT_EQ(run(fn::get_attack_move_flags, f().addr(), c.addr()), 0u);
    // Only the eleven on the pitch count: a bench figure (slots 11 to 13, never handled) standing
    // far forward is not a second one.
    forward(1);
    ball().holder() = f().addr();
    for (uint32_t slot = 11; slot < 14; slot++) {
        match.place(0, slot, 0.0f, 400.0f);
        fig(0, slot).active() = 0;
    }
    EXPECT_EQ(run(fn::get_attack_move_flags, f().addr(), c.addr()), 0x400u);
    forward(0);
    match.side(0).ball_forward_z() = 263;
    EXPECT_EQ(run(fn::get_attack_move_flags, f().addr(), c.addr()), 0u);
    match.side(0).ball_forward_z() = 264;
    plan(0).plan_flags_2() = 0x10u;
    EXPECT_EQ(run(fn::get_attack_move_flags, f().addr(), c.addr()), 0u);
    plan(0).plan_flags_2() = 0u;
    f().random_bits() = 0x2;
    EXPECT_EQ(run(fn::get_attack_move_flags, f().addr(), c.addr()), 0u);
}

TEST_F(HolderStep, TheCloseChallenge) {
    uint32_t pass = 7;
    on(fn::try_team_pass_plan, "team pass", pass);
    const us::match_figure o1 = fig(1, 3);
    const us::team_record t = match.side(0);
    struct Row {
        const char* name;
        int16_t line;
        float distance;
        uint32_t near;
        uint16_t code;
        uint32_t counter;
        uint8_t strategy_bit;
        int32_t result;
    };
    const Row rows[] = {
        {"line 250, near", 250, 10.0f, 1, 0, 31, 1, -1},
        {"line 250, not near", 250, 10.0f, 0, 0, 31, 1, 0},
        {"an opponent 22 away", 249, 22.0f, 0, 0, 31, 1, 0},
        {"a receiver plan", 249, 21.0f, 0, 43, 31, 1, 0},
        {"the counter at 30", 249, 21.0f, 0, 0, 30, 1, -1},
        {"own half", -1, 21.0f, 0, 0, 31, 0, 7},
        {"the strategy allows it", 0, 21.0f, 0, 0, 31, 1, 7},
        {"the strategy does not", 0, 21.0f, 0, 0, 31, 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        t.ball_forward_z() = row.line;
        o1.ball_distance() = row.distance;
        plan(0).current().code() = row.code;
        plan(0).plan_flags() = 0u;
        put_u32(play_counter, row.counter);
        put_u8(::us::match::ram::own_half_pass_by_strategy.addr + t.team_mode(), row.strategy_bit);
        EXPECT_EQ(static_cast<int32_t>(run(fn::check_close_challenge, f().addr(), o1.addr(), t.addr(), row.near)),
                  row.result);
        EXPECT_EQ(plan(0).plan_flags(), row.code == 43 ? 0x100000u : 0u);
    }
}

class MoveSelection : public HolderStep {
protected:
    MoveSelection() {
        on(fn::count_opponents_near_ball, "near", near);
        on(fn::test_player_style, [](recomp_context* ctx) { return "style " + a1_of(ctx); }, styled);
        on(fn::get_last_move_code, "last", last);
        on(fn::get_player_style_bits, "style bits", style_bits);
        on(fn::test_player_data_mask, "mask", mask);
        put_u16(::us::match::ram::moves_by_style.addr + 2, 3);
    }
    uint32_t select(uint32_t flags = 0) {
        calls.take();
        return run(fn::select_move, f().addr(), fig(1, 3).addr(), flags);
    }
    uint32_t near = 0, situation = 0, styled = 0, last = 0, style_bits = 0, mask = 0;
};

TEST_F(MoveSelection, TheWaysOfSelectMove) {
    on(fn::choose_move_by_situation, "situation", situation);
    // Two or more opponents near: the main choice, 6 as 1.
    near = 3;
    situation = 6;
    EXPECT_EQ(select(), 1u);
    situation = 2;
    EXPECT_EQ(select(), 2u);
    // Otherwise a 2 becomes 8 for the styled player.
    near = 0;
    styled = 1;
    EXPECT_EQ(select(), 8u);
    EXPECT_EQ(calls.take(), (Log{"lcg", "near", "situation", "style 2"}));
    // The wing run.
    match.place(0, 9, 201.0f, 0.0f);
    match.side(0).ball_forward_z() = 251;
    put_u8(f().player() + 0x23, 85);
    f().random_bits() = 1;
    EXPECT_EQ(select(), 15u);
    // The random choice of a holder dribbling with bit 0x1: 10 or, standing with the ball far, 11.
    f().random_bits() = 0;
    match.place(0, 9, 0.0f, 0.0f);
    put_u32(us::match::ram::kicker_distance.addr, 11);
    f().speed() = 0.0f;
    ball().speed() = 0.0f;
    match.side(1).reference_ball_distance() = 100.0f;
    for (const auto& [r0, previous, move] : {std::tuple{0x4u, 0u, 10u}, std::tuple{0xCu, 0u, 11u}, std::tuple{0xCu, 11u, 10u}}) {
        lcgs = {r0};
        last = previous;
        EXPECT_EQ(select(0x1), move);
    }
    // Step 5: an odd draw takes the style's move, an even one 8.
    style_bits = 1;
    match.side(1).reference_ball_distance() = 200.0f;
    lcgs = {0x0, 0x1};
    put_u32(us::match::ram::recorded_kicker.addr, 0);
    match.side(0).ball_forward_z() = 0;
    EXPECT_EQ(select(0x1), 3u);
    lcgs = {0x0, 0x2};
    EXPECT_EQ(select(0x1), 8u);
}

TEST_F(MoveSelection, TheChoiceBySituation) {
    const auto choose = [&](uint32_t flags) {
        calls.take();
        return run(fn::choose_move_by_situation, f().addr(), fig(1, 3).addr(), flags);
    };
    match.write_floats(::us::match::ram::penalty_area_plus_z, {1000.0f, -1000.0f, 1000.0f, -1000.0f}); // inside the side rectangle
    match.write_floats(::us::match::ram::penalty_area_minus_z, {1000.0f, -1000.0f, 1000.0f, -1000.0f});
    EXPECT_EQ(choose(0x400), 16u);
    EXPECT_EQ(choose(0xC00), 16u);
    EXPECT_EQ(choose(0x800), 18u);
    // Standing, away from the side rectangle: by r & 3, then the final roll.
    ball().holder() = f().addr();
    const uint32_t player = f().player();
    for (const auto& [r, flags, byte2d, draw, move] : {std::tuple{0x1u, 0u, 0u, 0u, 1u}, std::tuple{0x2u, 1u, 64u, 0u, 2u},
                                                       std::tuple{0x2u, 1u, 66u, 0u, 8u}, std::tuple{0x2u, 1u, 66u, 1u, 2u}}) {
        SCOPED_TRACE(testing::Message() << r << " " << byte2d);
        lcgs = {r | 0x30000};
        put_u8(player + 0x2D, static_cast<uint8_t>(byte2d));
        match.script_draws({draw});
        EXPECT_EQ(choose(flags), move);
    }
}

} // namespace
