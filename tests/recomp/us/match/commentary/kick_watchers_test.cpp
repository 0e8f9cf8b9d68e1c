// The possession-start and kicked-ball watches in the real task list: the early ends near the end
// lines, the linking line and its queue hold, kick types 12 and 24 and the rear-line watch, the
// team target, the remarks spoken on every other occasion, the passing count; the kick's tenth
// frame, clearances, long forward and sideways balls and their follow-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "play_watchers_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

using namespace commentary_test;

constexpr uint32_t kicker_word = us::match::ram::pass_receiver.addr, ball_steps = MatchState::ball + 0xDE,
                   path = us::ram::ball_path_table.addr;
constexpr uint32_t name_run = 0x8026E3D4, name_count = 0x8026E3D6, touch_slot = 0x8026E380;
constexpr uint32_t marker_word = ::us::match::ram::ball_marker.addr, point = 0x80710000, shot_window = 0x8026E3A0;

class KickWatchers : public PlayWatchers {
protected:
    KickWatchers() {
        match.give_ball(0, 9);
        logged(fn::submit_cue_id_spaced_default, "checked", false, 1);
        for (uint32_t k = 0; k < 60; k++) {
            put_f32(path + 12 * k + 4, 30.0f);
        }
    }
    uint32_t figure(uint32_t s, uint32_t i) const { return MatchState::figure(s, i); }
    // The ball comes down through height 3 at path step 2, at (x, z).
    void landing(float x, float z) {
        put_f32(path + 12 * 1 + 4, 10.0f);
        put_f32(path + 12 * 2 + 4, 5.0f);
        put_f32(path + 12 * 3 + 4, 2.0f);
        put_f32(path + 12 * 2, x);
        put_f32(path + 12 * 2 + 8, z);
    }
    uint32_t rect = 1;
    support::RoutineStub rect_stub{fn::classify_point_against_side_rect, [this](uint8_t*, recomp_context* c) { c->r2 = rect; }};
    std::vector<float> end_lines;
    size_t end_line_calls = 0;
    support::RoutineStub end_line_stub{fn::get_distance_to_end_line_segment, [this](uint8_t*, recomp_context* c) {
                                           c->f0.fl = end_lines.empty() ? 1000.0f : end_lines[std::min(end_line_calls++, end_lines.size() - 1)];
                                       }};
};

TEST_F(KickWatchers, PossessionStartEndsEarlyNearTheEndLines) {
    struct Case {
        float l_z, k_z, k_x;
        bool ends;
    } const cases[] = {
        {360.0f, -360.0f, 300.0f, true}, {360.0f, 340.0f, 300.0f, false}, {0.0f, 345.0f, 199.0f, true},
        {0.0f, 345.0f, 200.0f, false},   {0.0f, 344.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        clear_all();
        match.place(0, 9, 0.0f, c.l_z).place(0, 8, c.k_x, c.k_z);
        put_u32(kicker_word, figure(0, 8));
        put_u16(ball_steps, 0);
        run(fn::add_possession_watcher, fn::watch_possession_start.addr.vram);
        frames(1);
        EXPECT_EQ(u32(node(0)) == 0, c.ends) << c.l_z << " " << c.k_z << " " << c.k_x;
    }
}

TEST_F(KickWatchers, LinkingLineHoldsTheQueueForTheNextName) {
    put_u32(kicker_word, figure(0, 8));
    put_u16(name_run, 5);
    put_u16(name_count, 3);
    run(fn::add_possession_watcher, fn::watch_possession_start.addr.vram);
    EXPECT_EQ(frames_log(1), Lines{"allowed(8026C0F8)"});
    EXPECT_EQ(u16(name_run), 0u);
    EXPECT_EQ(u16(name_count), 0u);
    EXPECT_EQ(u16(flags) & 0x8, 0x8);
    // The next touch by a teammate: the hold goes and his name is submitted.
    match.the_ball().last_touch() = figure(0, 7);
    EXPECT_EQ(frames_log(1), Lines{"name(" + hex(figure(0, 7)) + ")"});
    EXPECT_EQ(u16(flags) & 0x8, 0u);

    // No node left for the name watch: the hold is released again.
    clear_all();
    match.the_ball().last_touch() = figure(0, 9);
    support::RoutineStub filler(recomp::fn_addr{0x801C0000});
    run(fn::add_possession_watcher, fn::watch_possession_start.addr.vram);
    for (uint32_t i = 0; i < 18; i++) {
        run(fn::append_to_cue_list, 0x801C0000u);
    }
    put_u16(name_run, 5);
    EXPECT_EQ(frames_log(1), Lines{"allowed(8026C0F8)"});
    EXPECT_EQ(u16(flags) & 0x8, 0u);
    EXPECT_EQ(u32(hold_timer), 0u);
}

TEST_F(KickWatchers, KickTypes12And24AndTheRearLineWatch) {
    put_u16(0x8026E370, 0);
    put_u32(kicker_word, figure(1, 5));
    match.place(1, 5, 0.0f, 0.0f);
    put_u16(ball_steps, 6);
    put_u16(kick_type, 12);
    run(fn::add_possession_watcher, fn::watch_possession_start.addr.vram);
    EXPECT_EQ(frames_log(1), Lines{});
    EXPECT_EQ(u32(node(0)), 0u);
    EXPECT_EQ(u32(touch_slot), node(1));

    // A fast kick towards a rear line 300 away, from forward position 100: g = 200.
    clear_all();
    put_u16(MatchState::team(1) + last_line, static_cast<uint16_t>(-300));
    match.place(0, 9, 0.0f, 100.0f);
    put_u16(kick_type, 24);
    match.the_ball().speed() = 3.0f;
    run(fn::add_possession_watcher, fn::watch_possession_start.addr.vram);
    frames(1);
    EXPECT_EQ(u16(flags) & 0x8, 0x8);
    const uint32_t w = node(1) == u32(touch_slot) ? node(3) : node(1);
    ASSERT_EQ(u32(w), fn::watch_rear_line_kick.addr.vram);
    EXPECT_EQ(u32(w + 0x14), figure(1, 5));
    // The kicker wins it for his side, which is forward and outside its rectangle: the line and
    // the first-kick line; then only every eighth.
    forward(1, 10);
    for (uint32_t i = 0; i < 9; i++) {
        if (i > 0) {
            clear_all();
            match.give_ball(0, 9);
            run(fn::start_rear_line_kick_watch, 100.0f);
        }
        match.the_ball().possession_team() = 1;
        match.the_ball().possessor() = figure(1, 5);
        const Lines got = frames_log(1);
        EXPECT_EQ(got, (i % 8 == 0 ? Lines{"set(8026BCB8)", "set(8026BCB0)"} : Lines{})) << i;
        EXPECT_EQ(u16(flags) & 0x8, 0u);
    }
    // At g 250 or more nothing starts.
    clear_all();
    match.give_ball(0, 9);
    run(fn::start_rear_line_kick_watch, 50.0f);
    EXPECT_EQ(u32(node(0)), 0u);
}

TEST_F(KickWatchers, TeamTargetRows) {
    const uint32_t receiver_fig = figure(0, 7), runner_fig = figure(0, 6);
    put_u16(MatchState::team(1) + last_line, static_cast<uint16_t>(-300));
    struct Case {
        const char* what;
        uint32_t receiver_word, runner_word;
        float px, pz, lx;
        uint32_t rect_answer;
        int16_t forward_z;
        uint32_t want;
    } const cases[] = {
        {"no target figure", 0, 0, 250, 400, 0, 1, 0, 0},
        {"wide and deep", receiver_fig, 0, 250, 400, 0, 1, 0, 2},
        {"wide, short of 350", receiver_fig, 0, 250, 100, 0, 1, 0, 1},
        {"wide within 80", receiver_fig, 0, 250, 0, 200, 1, 0, 0},
        {"the runner's target", receiver_fig, runner_fig, 0, 0, 0, 1, 0, 2},
        {"central, inside the rectangle", receiver_fig, 0, 0, 100, 0, 0, 5, 0},
        {"central, behind the line", receiver_fig, 0, 0, 100, 0, 1, 0, 0},
        {"central, behind the line, forward", receiver_fig, 0, 0, 100, 0, 1, 5, 3},
        {"central, within 50", receiver_fig, 0, 0, 50, 0, 1, 5, 0},
    };
    put_u16(runner_fig + 0xFE, 400);
    put_u16(runner_fig + 0x100, 250);
    for (const Case& c : cases) {
        put_u32(MatchState::team(0) + receiver, c.receiver_word);
        put_u32(MatchState::team(0) + runner, c.runner_word);
        match.place(0, 7, c.px, c.pz).place(0, 9, c.lx, 0.0f);
        rect = c.rect_answer;
        forward(0, c.forward_z);
        EXPECT_EQ(run(fn::classify_team_target), c.want) << c.what;
    }
    // A line 200 back lets it count at any forward position.
    put_u16(MatchState::team(1) + last_line, static_cast<uint16_t>(-100));
    put_u32(MatchState::team(0) + runner, 0);
    match.place(0, 7, 0.0f, 100.0f).place(0, 9, 0.0f, 0.0f);
    forward(0, 0);
    EXPECT_EQ(run(fn::classify_team_target), 3u);
}

TEST_F(KickWatchers, RemarksSpeakOnEveryOtherOccasion) {
    // No target: the forward ball only toggles its bit.
    put_u32(MatchState::team(0) + receiver, 0);
    run(fn::react_to_forward_ball);
    EXPECT_EQ(u16(cue_flags), 0x100u);
    run(fn::react_to_forward_ball);
    EXPECT_EQ(u16(cue_flags), 0u);
    // Sideways, the kicker in the middle: 1808 every other time; turned the other way 1806,
    // which a kicker on wing 1 keeps back.
    put_u32(kicker_word, figure(0, 8));
    match.place(0, 8, 0.0f, 0.0f);
    for (int i = 0; i < 3; i++) {
        run(fn::react_to_sideways_ball, 1.0f);
    }
    EXPECT_EQ(take(), (Lines{"checked(1808)", "checked(1808)"}));
    run(fn::react_to_sideways_ball, -1.0f);
    EXPECT_EQ(take(), Lines{"checked(1806)"});
    match.place(0, 8, -300.0f, 0.0f);
    run(fn::react_to_sideways_ball, -1.0f);
    run(fn::react_to_sideways_ball, -1.0f);
    EXPECT_EQ(take(), Lines{});
    // The wing by the kicker's x for a side attacking +z: 1 beyond -250, 0 beyond 250.
    EXPECT_EQ(run(fn::get_kicker_wing), 1u);
    match.place(0, 8, 300.0f, 0.0f);
    EXPECT_EQ(run(fn::get_kicker_wing), 0u);
    // Backward: every other time, by how far up the ball's figure (else the toucher) is.
    put_u32(MatchState::ball + 0x8C, 0);
    match.place(0, 9, 0.0f, 300.0f);
    run(fn::react_to_backward_ball);
    run(fn::react_to_backward_ball);
    put_u32(MatchState::ball + 0x8C, figure(0, 8));
    run(fn::react_to_backward_ball);
    EXPECT_EQ(take(), (Lines{"set(8026BCA8)", "set(8026BCA0)"}));
}

TEST_F(KickWatchers, PassingCountAfterThreeTouches) {
    put_u32(kicker_word, figure(0, 8));
    struct Case {
        bool holder_seen;
        int16_t forward_z;
        const char* want;
    } const cases[] = {{true, 100, "set(8026BCD0)"}, {true, 150, "set(8026BCD0)"}, {true, 151, "set(8026BCD8)"},
                       {false, 150, "set(8026BCE0)"}, {false, 151, "set(8026BCE8)"}, {true, 300, nullptr},
                       {true, -250, nullptr}};
    for (const Case& c : cases) {
        clear_all();
        match.give_ball(0, 9);
        run(fn::start_pass_count_watch);
        ASSERT_NE(u32(touch_slot), 0u);
        if (!c.holder_seen) {
            match.the_ball().holder() = 0;
        }
        for (uint32_t s : {8u, 7u}) {
            match.the_ball().last_touch() = figure(0, s);
            frames(1);
        }
        EXPECT_EQ(run(fn::remark_pass_count), 0u) << "two touches";
        match.the_ball().last_touch() = figure(0, 6);
        frames(1);
        forward(0, c.forward_z);
        EXPECT_EQ(run(fn::remark_pass_count), c.want != nullptr ? 1u : 0u) << c.forward_z;
        EXPECT_EQ(take(), c.want != nullptr ? Lines{c.want} : Lines{}) << c.forward_z;
    }
    // The other side touching the ball ends the count.
    match.the_ball().last_touch() = figure(1, 4);
    frames(1);
    EXPECT_EQ(u32(touch_slot), 0u);

    // Slots naming no node of the pool end the program, naming the routine.
    put_u32(touch_slot, node(2) + 8);
    EXPECT_FATAL(run(fn::remark_pass_count), 1, "remark_pass_count");
    put_u32(touch_slot, 0);
    put_u32(0x8026E37C, 0x80400000);
    EXPECT_FATAL(run(fn::is_second_long_ball), 1, "is_second_long_ball");
    put_u32(0x8026E37C, 0);
    put_u32(shot_window, task_pool - 32);
    EXPECT_FATAL(run(fn::restart_shot_window), 1, "unlink_list_node");
    put_u32(shot_window, 0);
}

TEST_F(KickWatchers, KickedBallInItsTenthFrame) {
    // Bit 0x1 of the ball flags clear: nothing, and no follow-up.
    run(fn::add_possession_watcher, fn::watch_kicked_ball.addr.vram);
    put_u16(ball_steps, 9);
    EXPECT_EQ(frames_log(1), Lines{});
    put_u16(ball_steps, 10);
    EXPECT_EQ(frames_log(1), Lines{});
    EXPECT_EQ(u32(node(0)), 0u);
    EXPECT_EQ(u32(node(1)), 0u);

    // A 199-long kick from the own box, no opponent within 100, landing 320 from the end line:
    // the clearance, for the kicker's side; at 140 long, nothing.
    match.place(0, 9, 0.0f, -450.0f);
    list_entry(1, ball_order, 0, 4, 150.0f);
    distance_of(1, 4, 150.0f);
    match.the_ball().direction() = 0.0f;
    put_u32(MatchState::ball + 0x60, 0x1);
    for (const auto& [z, want] : {std::pair<float, Lines>{-251.0f, Lines{"set(8026C06C)"}}, {-310.0f, Lines{}}}) {
        clear_all();
        landing(0.0f, z);
        end_lines = {50.0f, 320.0f};
        end_line_calls = 0;
        put_u16(stored_team, 9);
        run(fn::add_possession_watcher, fn::watch_kicked_ball.addr.vram);
        EXPECT_EQ(frames_log(1), want) << z;
        EXPECT_EQ(u16(stored_team), want.empty() ? 9u : 0u);
        EXPECT_EQ(u32(node(0)), 0u);
    }
}

TEST_F(KickWatchers, LongForwardBalls) {
    // While the counter-attack watch runs: only its line, and it ends; no hold.
    const uint32_t c = run(fn::add_possession_watcher, fn::watch_counter_attack.addr.vram);
    put_u32(counter_slot, c);
    run(fn::remark_long_forward_ball, 400.0f, 0.0f);
    EXPECT_EQ(take(), Lines{"set(8026BDD0)"});
    EXPECT_EQ(u32(counter_slot), 0u);
    EXPECT_EQ(u32(c), 0u);
    EXPECT_EQ(u16(flags) & 0x8, 0u);

    // The third long ball within the window may be told as another; deep and central has its own.
    run(fn::remark_long_forward_ball, 300.0f, 0.0f);
    run(fn::release_current_list_node);
    run(fn::remark_long_forward_ball, 300.0f, 0.0f);
    run(fn::release_current_list_node);
    run(fn::remark_long_forward_ball, 300.0f, 0.0f);
    run(fn::release_current_list_node);
    run(fn::remark_long_forward_ball, 400.0f, 100.0f);
    EXPECT_EQ(take(), (Lines{"set(8026BC78)", "set(8026BC78)", "set(8026BC98)", "set(8026BC80)"}));
    // The turnover watch releases the hold when the other side has the ball.
    EXPECT_EQ(u16(flags) & 0x8, 0x8);
    match.the_ball().possession_team() = 1;
    match.the_ball().possessor() = figure(1, 4);
    frames(1);
    EXPECT_EQ(u16(flags) & 0x8, 0u);
}

TEST_F(KickWatchers, LongSidewaysBallsAndTheirFollowUps) {
    run(fn::remark_long_sideways_ball, 1.0f, 200.0f, -130.0f, 300.0f, 150.0f);
    EXPECT_EQ(take(), Lines{"set(8026BC88)"});
    EXPECT_EQ(u16(cue_flags), 0x2000u);
    run(fn::remark_long_sideways_ball, 1.0f, 200.0f, -130.0f, 400.0f, 0.0f);
    EXPECT_EQ(take(), Lines{"set(8026BDE8)"});
    EXPECT_EQ(u16(remark_flags + 2) & 0x4, 0x4);
    EXPECT_EQ(u16(remark_flags) & 0x4, 0u);
    // From the middle (|Gx| up to 120) nothing is said.
    run(fn::remark_long_sideways_ball, 1.0f, 200.0f, -120.0f, 300.0f, 150.0f);
    EXPECT_EQ(take(), Lines{});

    // The cross flag's watch lasts 60 counts while play is stopped with the side on the ball.
    clear_all();
    match.phase(2);
    run(fn::remark_long_sideways_ball, 1.0f, 200.0f, 0.0f, 0.0f, 0.0f);
    frames(59);
    EXPECT_EQ(u16(cue_flags), 0x2000u);
    frames(1);
    EXPECT_EQ(u16(cue_flags), 0u);

    // The runner within 50 of the ball's point beyond |z| 350, after ten runs.
    clear_all();
    match.phase(0);
    put_u32(MatchState::team(0) + runner, figure(0, 7));
    match.place(0, 7, 0.0f, 400.0f);
    put_u32(marker_word, point);
    put_f32(point, 0.0f);
    put_f32(point + 8, 450.5f);
    put_u32(MatchState::ball + 0x60, 0x1);
    run(fn::add_possession_watcher, fn::watch_runner_at_landing.addr.vram);
    EXPECT_EQ(frames_log(10), Lines{});
    EXPECT_EQ(frames_log(1), Lines{});
    EXPECT_EQ(u32(node(0)), 0u);
    put_f32(point + 8, 449.0f);
    run(fn::add_possession_watcher, fn::watch_runner_at_landing.addr.vram);
    frames(10);
    EXPECT_EQ(frames_log(1), Lines{"set(8026C1C0)"});
}

} // namespace
