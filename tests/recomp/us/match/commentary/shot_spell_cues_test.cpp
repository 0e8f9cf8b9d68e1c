// The shot watch and the corner, ball-contact and possession-spell cues in the real task list:
// shots by distance, score and coin with their 90-frame window, how a shot ended at the goal
// kick, where a corner comes down, the contact remarks, the spell lines and the lines of the
// long-possession watch.
#include <gtest/gtest.h>

#include <functional>

#include "play_watchers_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

using namespace commentary_test;

constexpr uint32_t ball_steps = MatchState::ball + 0xDE, path = us::ram::ball_path_table.addr, shot_slot = 0x8026E3A0;
constexpr uint32_t shot_flags = us::match::ram::shot_flags.addr,
                   touch_grade = us::match::ram::header_takeoff_count.addr, spell_count = 0x8026E3D0;

class ShotSpellCues : public PlayWatchers {
protected:
    ShotSpellCues() { match.give_ball(0, 9); }
    uint32_t figure(uint32_t s, uint32_t i) const { return MatchState::figure(s, i); }
    // The routine of each node of the pool that runs one.
    bool runs(const us::routine_id& w) {
        for (uint32_t i = 0; i < 20; i++) {
            if (u32(node(i)) == w.addr.vram) {
                return true;
            }
        }
        return false;
    }
    float mouth = 300.0f;
    support::RoutineStub mouth_stub{fn::get_distance_to_axis_segment, [this](uint8_t*, recomp_context* c) { c->f0.fl = mouth; }};
    uint32_t situation = 1;
    support::RoutineStub situation_stub{fn::get_score_situation_after_goal, [this](uint8_t*, recomp_context* c) { c->r2 = situation; }};
    float end_line = 1000.0f;
    support::RoutineStub end_line_stub{fn::get_distance_to_end_line_segment, [this](uint8_t*, recomp_context* c) { c->f0.fl = end_line; }};
};

TEST_F(ShotSpellCues, ShotsByDistanceAndTheShotWindow) {
    const auto shot = [this]() {
        run(fn::add_possession_watcher, fn::watch_shot.addr.vram);
        return frames_log(1);
    };
    EXPECT_EQ(shot(), Lines{"set(8026BF24)"});
    EXPECT_NE(u32(shot_slot), 0u);
    EXPECT_TRUE(runs(fn::watch_shot_result));
    EXPECT_FALSE(runs(fn::watch_shot));
    // Within 90 frames the next shot is told as another.
    frames(80);
    EXPECT_EQ(shot(), Lines{"set(8026BF0C)"});
    // The window restarted: it ends on the run that sees age 90.
    frames(90 - u16(u32(shot_slot) + 0x1C));
    EXPECT_NE(u32(shot_slot), 0u);
    frames(1);
    EXPECT_EQ(u32(shot_slot), 0u);

    // From 200 the goal-kick watch starts too.
    clear_all();
    mouth = 200.0f;
    EXPECT_EQ(shot(), Lines{"set(8026BF2C)"});
    EXPECT_TRUE(runs(fn::watch_shot_goal_kick));

    struct Case {
        const char* what;
        float d;
        uint32_t q;
        uint16_t coin, flag;
        float power;
        Lines want;
    } const cases[] = {
        {"level with the coin", 150.0f, 0, 1, 0, 0.0f, {"set(8026BF14)"}},
        {"the lead with the coin", 150.0f, 2, 1, 0, 0.0f, {"set(8026BF1C)"}},
        {"behind with the coin", 150.0f, 1, 1, 0, 0.0f, {"set(8026BEDC)"}},
        {"no coin, hard", 150.0f, 0, 0, 0, 9.0f, {"set(8026BEE4)"}},
        {"no coin, at 8.5", 150.0f, 0, 0, 0, 8.5f, {"set(8026BEDC)"}},
        {"flagged but from 120", 120.0f, 0, 0, 1, 0.0f, {"set(8026BEDC)"}},
        {"flagged within 120", 119.0f, 0, 0, 1, 0.0f, {"set(8026BEEC)"}},
    };
    for (const Case& c : cases) {
        clear_all();
        mouth = c.d;
        situation = c.q;
        put_u16(step_random, c.coin);
        put_u16(shot_flags, c.flag);
        put_f32(MatchState::ball + 0x0C, c.power);
        EXPECT_EQ(shot(), c.want) << c.what;
        EXPECT_TRUE(runs(fn::watch_shot_result)) << c.what;
    }
    // A refused line falls to the next choice.
    clear_all();
    answer("set", 0);
    EXPECT_EQ(shot(), (Lines{"set(8026BEEC)", "set(8026BEDC)"}));

    // A kick of type 11 from 240: the gate-checked line, and no result watch.
    clear_all();
    put_u16(kick_type, 11);
    mouth = 240.0f;
    EXPECT_EQ(shot(), Lines{"allowed(8026C1A8)"});
    EXPECT_FALSE(runs(fn::watch_shot_result));
    EXPECT_NE(u32(shot_slot), 0u);
}

TEST_F(ShotSpellCues, HowTheShotEndedAtTheGoalKick) {
    put_u32(restart_team_word, MatchState::team(1));
    match.place(0, 9, 0.0f, 400.0f);
    // The flag is raised when a remark was spoken (the sentence's lines are stubbed here, so the
    // sentence queues nothing) or counted.
    struct Case {
        float x, y;
        uint16_t coin;
        Lines want;
        uint16_t flag;
    } const cases[] = {
        {10.0f, 50.0f, 0, {"cue(1552)"}, 0x800},
        {10.0f, 50.0f, 1, {"cue(1552)", "allowed(8026BF54)"}, 0x800},
        {-10.0f, 25.0f, 0, {}, 0x800}, // counted only: the first result remark of the side
        {10.0f, 80.0f, 0, {"allowed(8026C0C8)"}, 0x800},
        {42.5f, 20.0f, 0, {"allowed(8026C0D0)", "allowed(8026C0D8)"}, 0},
        {42.5f, 34.0f, 0, {}, 0},
        {-50.0f, 20.0f, 0, {"allowed(8026C0C8)"}, 0x800},
        {52.5f, 20.0f, 0, {"allowed(8026C0C8)"}, 0x800},
        {53.0f, 20.0f, 0, {}, 0},
    };
    for (const Case& c : cases) {
        clear_all();
        match.phase(0);
        run(fn::start_shot_result_watch);
        ASSERT_TRUE(runs(fn::watch_shot_result));
        match.phase(3);
        match.the_ball().pos_x() = c.x;
        match.the_ball().pos_y() = c.y;
        put_u16(step_random, c.coin);
        EXPECT_EQ(frames_log(1), c.want) << c.x << " " << c.y;
        EXPECT_EQ(u16(cue_flags), c.flag) << c.x << " " << c.y;
        EXPECT_FALSE(runs(fn::watch_shot_result));
    }
    EXPECT_EQ(u16(remark_flags + 2), 0x8000u);
    EXPECT_EQ(u16(remark_flags), 0u);
    // A shooter wide of the goal starts a watch that only a goal-line ball makes speak.
    clear_all();
    match.phase(0);
    match.place(0, 9, 200.0f, 400.0f);
    run(fn::start_shot_result_watch);
    match.phase(3);
    match.the_ball().pos_x() = 10.0f;
    match.the_ball().pos_y() = 80.0f;
    EXPECT_EQ(frames_log(1), Lines{});
    EXPECT_EQ(u16(cue_flags), 0u);
}

TEST_F(ShotSpellCues, WhereACornerComesDown) {
    int32_t step_22 = 2, step_18 = 2;
    support::RoutineStub steps{fn::find_ball_step_at_height, [&step_22, &step_18](uint8_t*, recomp_context* c) {
                                   c->r2 = static_cast<uint32_t>(c->f12.fl > 20.0f ? step_22 : step_18);
                               }};
    struct Case {
        int32_t k22, k18;
        float z, x, ball_x;
        Lines want;
    } const cases[] = {
        {-1, 3, 0, 0, 0, {"allowed(8026BE00)"}},     {-1, -1, 0, 0, 0, {"allowed(8026BE08)"}},
        {2, 2, 400, 30, 0, {"allowed(8026BE10)"}},   {2, 2, 400, -50, 0, {"allowed(8026BE20)"}},
        {2, 2, -400, 50, 0, {"allowed(8026BE18)"}},  {2, 2, 400, -50, -1, {"allowed(8026BE18)"}},
        {2, 2, 400, 40, 0, {"allowed(8026BE10)"}},   {2, 2, 400, -40, 0, {"allowed(8026BE20)"}},
        {2, 2, 320, 0, 0, {"allowed(8026BE00)"}},    {2, 2, 300, 0, 0, {}},
    };
    for (const Case& c : cases) {
        clear_all();
        step_22 = c.k22;
        step_18 = c.k18;
        put_f32(path + 24, c.x);
        put_f32(path + 24 + 8, c.z);
        match.the_ball().pos_x() = c.ball_x;
        run(fn::append_to_cue_list, fn::watch_corner_delivery.addr.vram);
        put_u16(ball_steps, 3);
        EXPECT_EQ(frames_log(1), Lines{});
        put_u16(ball_steps, 4);
        EXPECT_EQ(frames_log(1), c.want) << c.z << " " << c.x;
        EXPECT_EQ(u32(node(0)), 0u);
    }
    // A short corner to the runner's target within 150.
    put_u16(kick_type, 1);
    put_u32(MatchState::team(0) + runner, figure(0, 7));
    match.place(0, 9, 300.0f, 500.0f);
    for (const auto& [tx, want] : {std::pair<int16_t, Lines>{200, Lines{"allowed(8026BE28)"}}, {150, Lines{}}}) {
        put_u16(figure(0, 7) + 0xFE, 400);
        put_u16(figure(0, 7) + 0x100, static_cast<uint16_t>(tx));
        run(fn::append_to_cue_list, fn::watch_corner_delivery.addr.vram);
        EXPECT_EQ(frames_log(1), want) << tx;
    }
}

TEST_F(ShotSpellCues, ContactRemarksByButtonAndGoalDistance) {
    const uint32_t p = figure(0, 9);
    struct Case {
        const char* what;
        uint16_t buttons;
        uint8_t grade;
        float ball_z, fig_z, end, speed, direction;
        uint16_t random;
        uint32_t kind;
        Lines want;
    } const cases[] = {
        {"plain", 0, 1, 300, 0, 1000, 0, 0, 1, 0, {"set(8026BD08)"}},
        {"graded", 0, 2, 300, 0, 1000, 0, 0, 1, 0, {"set(8026BD10)"}},
        {"graded in the box", 0, 2, 360, 0, 1000, 0, 0, 1, 0, {"set(8026BD08)"}},
        {"near goal, kind 1", 8, 0, 400, 400, 150, 0, 0, 1, 1, {"set(8026BEF4)"}},
        {"near goal, kind 0", 8, 0, 400, 400, 150, 0, 0, 1, 0, {"set(8026BEFC)"}},
        {"quick ball across", 8, 0, 400, 400, 150, 5, 1.5707964f, 0, 0, {}},
        {"across, slower", 8, 0, 400, 400, 150, 4.9f, 1.5707964f, 0, 0, {"set(8026BEFC)"}},
        {"quick, straight", 8, 0, 400, 400, 150, 5, 0, 0, 0, {"set(8026BEFC)"}},
        {"not near, graded", 8, 2, 300, 300, 250, 0, 0, 1, 0, {"set(8026BD10)"}},
        {"not near", 8, 0, 300, 300, 250, 0, 0, 1, 0, {}},
        {"unpressed at home", 8, 0, -400, -400, 150, 0, 0, 1, 0, {"set(8026BDC0)"}},
    };
    list_entry(1, ball_order, 0, 4, 150.0f);
    distance_of(1, 4, 150.0f);
    for (const Case& c : cases) {
        put_u16(p + 0x10A, c.buttons);
        put_u8(touch_grade, c.grade);
        match.place(0, 9, 0.0f, c.fig_z);
        match.the_ball().pos_z() = c.ball_z;
        match.the_ball().speed() = c.speed;
        match.the_ball().direction() = c.direction;
        put_u16(p + 0xFC, c.random);
        end_line = c.end;
        run(fn::remark_ball_contact, p, c.kind);
        EXPECT_EQ(take(), c.want) << c.what;
    }
    // The two near-goal cues share the test.
    for (const auto& [end, near] : {std::pair<float, bool>{150.0f, true}, {200.0f, false}}) {
        end_line = end;
        match.place(0, 9, 0.0f, 400.0f);
        run(fn::submit_contact_cue_792, p);
        run(fn::request_contact_near_goal_cue, p);
        EXPECT_EQ(take(), near ? (Lines{"cue(792)", "set(8026BF04)"}) : Lines{}) << end;
    }
}

TEST_F(ShotSpellCues, PossessionSpellLines) {
    match.place(0, 9, 0.0f, 0.0f);
    run(fn::add_possession_watcher, fn::watch_possession_spell.addr.vram);
    EXPECT_EQ(frames_log(120), Lines{});
    EXPECT_EQ(frames_log(1), (Lines{"set(8026BC68)", "pause(15)"}));
    put_u16(stored_team, 9);
    EXPECT_EQ(frames_log(121), (Lines{"set(8026BD70)", "pause(15)"}));
    EXPECT_EQ(u16(stored_team), 0u);
    EXPECT_EQ(frames_log(121), (Lines{"set(8026BC68)", "pause(15)"}));
    // The fourth is a turn without a word; with the goals apart it names the opposing side.
    put_u16(MatchState::team(0) + 0x0C, 1);
    EXPECT_EQ(frames_log(121), Lines{});
    EXPECT_EQ(u16(stored_team), 1u);
    EXPECT_EQ(u16(spell_count), 4u);
    // A line not queued has no pause; the stop bit starts the count again.
    answer("set", 0);
    frames(100);
    put_u32(ball_flags, 0x40);
    frames(1);
    put_u32(ball_flags, 0);
    EXPECT_EQ(frames_log(120), Lines{});
    EXPECT_EQ(frames_log(1), Lines{"set(8026BC68)"});
    answer("set", 1);
    // By how far up the last toucher is.
    for (const auto& [z, want] : {std::pair<float, Lines>{-151.0f, Lines{"set(8026BC60)", "pause(15)"}},
                                  {150.0f, Lines{"set(8026BC70)", "pause(15)"}},
                                  {250.0f, Lines{}}}) {
        match.place(0, 9, 0.0f, z);
        EXPECT_EQ(frames_log(121), want) << z;
    }
    // Without a holder no line comes; a change of team starts a fresh watch for the new side.
    match.the_ball().holder() = 0;
    EXPECT_EQ(frames_log(200), Lines{});
    match.give_ball(1, 4);
    frames(1);
    EXPECT_EQ(u32(node(0)), fn::watch_possession_spell.addr.vram);
    EXPECT_EQ(u32(node(0) + 0x18), figure(1, 4));
    EXPECT_EQ(u16(node(0) + 0x0E), 0u);
    EXPECT_EQ(u32(node(1)), 0u);
}

TEST_F(ShotSpellCues, StaminaAndLongPossessionLines) {
    const uint32_t p = figure(0, 9);
    const uint32_t member = u32(p + 0xB0);
    struct Case {
        uint16_t random;
        int32_t stamina;
        uint8_t form;
        uint16_t action;
        bool holder;
        uint32_t want;
        Lines lines;
    } const cases[] = {
        {0, 1000, 0, 3, true, 0, {}},
        {1, 15999999, 0, 3, true, 1, {"set(8026C140)"}},
        {1, 20000000, 9, 6, false, 0, {}},
        {1, 51200001, 4, 6, false, 1, {"set(8026C138)"}},
        {1, 51200001, 3, 6, false, 0, {}},
        {1, 51200001, 4, 5, false, 0, {}},
        {1, 51200001, 4, 6, true, 0, {}},
    };
    put_u16(p + 0xEC, 9);
    for (const Case& c : cases) {
        put_u16(p + 0xFC, c.random);
        put_u32(member + 0x40, static_cast<uint32_t>(c.stamina));
        put_u8(member + 0x48, c.form);
        action_of(0, 9, c.action);
        match.the_ball().holder() = c.holder ? p : 0;
        EXPECT_EQ(run(fn::remark_player_stamina, p), c.want) << c.stamina;
        EXPECT_EQ(take(), c.lines) << c.stamina;
    }
    // The long-possession lines: first and later, level or behind.
    support::RoutineStub filler(recomp::fn_addr{0x801C0000});
    for (uint16_t g : {0, 1}) {
        put_u16(MatchState::team(1) + 0x0C, g);
        const uint32_t n = run(fn::append_to_cue_list, 0x801C0000u);
        run(fn::request_long_possession_line, MatchState::team(0), n);
        run(fn::request_long_possession_line, MatchState::team(0), n);
        EXPECT_EQ(take(), g == 0 ? (Lines{"set(8026BD20)", "set(8026BD18)"}) : (Lines{"set(8026BD30)", "set(8026BD28)"}));
    }
    // The long-possession watch starts only in the match scene in open play, once.
    clear_all();
    put_u8(scene_number, 3);
    run(fn::start_long_possession_watch);
    EXPECT_EQ(u32(long_possession_slot), 0u);
    put_u8(scene_number, 4);
    run(fn::start_long_possession_watch);
    const uint32_t n = u32(long_possession_slot);
    EXPECT_EQ(u32(n), fn::watch_long_possession.addr.vram);
    run(fn::start_long_possession_watch);
    EXPECT_EQ(u32(long_possession_slot), n);
    EXPECT_EQ(u32(node(1)), 0u);
}

} // namespace
