// The thrower frame by frame: the automatic throw after the 150-frame wait and the random delay,
// its type by the receiver's distance, request bits that choose nothing, the long throw's
// 41-frame step-back and its run-up off the pitch, the single type switch, the power limit of
// 12 counted on the chooser's buttons, the thrower change by the role searches, and controller
// lists that are bad data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../figure_log.hpp"
#include "../handler_frames.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::RoutineStub;

constexpr recomp::fn_addr thrower_handler{::us::match::fn::func_80272198_ovl_4E23D0.addr.vram};
constexpr uint32_t controller_list = 0x80720000;
constexpr uint32_t team_automatic = us::match::ram::team_control_any.addr;
constexpr uint32_t throw_record = ::us::match::ram::throw_in_taker_record;
constexpr uint32_t chooser_record = 5;

class ThrowInTaker : public us_test::HandlerFrames {
protected:
    ThrowInTaker() {
        match.phase(2);
        receiver.ball_distance() = 50.0f;
        chooser().figure() = receiver.addr();
        match.side(0).control_list() = controller_list;
        list({chooser_record, 0xFFFF});
        f.pos_x() = 360.0f;
        f.pos_z() = 0.0f;
        f.facing() = 4.712389f;
        calls.names[f.addr()] = "T";
        calls.names[match.team(0)] = "team";
        calls.names[throw_record] = "throw_record";
        calls.add_all({
            {fn::find_next_ranked_active_player, "rank", 1},
            {fn::give_ball_to_player, "give", 1},
            {fn::set_model_flag_8, "flag8", 1},
            {fn::set_animation_past_header, "anim_past", 2},
            {fn::request_mode_dependent_sound, "whistle", 1},
            {fn::switch_restart_view, "view", 0},
            {fn::hide_help_banner, "hud_clear", 0},
            {fn::reset_replay_control_keep_recording, "hud_flag", 0},
            {fn::get_bearing_to_moved_figure, "ahead", 3},
            {fn::launch_set_piece_kick, "release", 4},
            {fn::find_player_nearest_ball_x, "by_role", 3},
            {fn::find_nearest_player_with_role, "by_mask", 3},
            {fn::set_player_action_record, "record", 2},
            {fn::choose_throw_in_options, "helpers", 1},
        });
    }
    us::control_record chooser() const { return {rdram, match.control(chooser_record), "test"}; }
    void list(std::initializer_list<uint16_t> entries) {
        uint32_t a = controller_list;
        for (uint16_t e : entries) {
            put_u16(a, e);
            a += 2;
        }
    }
    void start(uint32_t delay_draw = 0) {
        // As the action set-up leaves a figure: its action's own fields cleared.
        f.action_id() = 15;
        f.action_step() = 0;
        f.control_flags() &= 0x3FED;
        fill_rdram(f.addr() + 0xCC, 0, 20);
        match.script_draws({delay_draw});
        frame(thrower_handler);
        calls.lines.clear();
        take();
    }
    // Frames until the thrower leaves the sub-state, or -1.
    int frames_in(uint16_t step, int limit, uint32_t event = 0) {
        for (int i = 1; i <= limit; i++) {
            frame(thrower_handler, event);
            if (f.action_step() != step) {
                return i;
            }
        }
        return -1;
    }
    std::vector<std::string> named(const char* name) const {
        std::vector<std::string> out;
        for (const std::string& l : calls.lines) {
            if (l.rfind(name, 0) == 0) {
                out.push_back(l);
            }
        }
        return out;
    }

    us::match_figure receiver = match.fig(0, 8);
    uint32_t human = 1;
    RoutineStub control_state{fn::check_player_control_state,
                              [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, human); }};
    us_test::FigureLog calls{rdram};
    support::FatalThrowScope fatal_throws;
};

TEST_F(ThrowInTaker, TheSetUpGivesTheThrowerTheBallAndWhistlesOnce) {
    for (const auto& [scene, animation] : {std::pair{4, "anim 231"}, {0, ""}}) {
        put_u8(us::scene3d::ram::scene_number.addr, static_cast<uint8_t>(scene));
        put_u32(us::match::ram::match_state_flags_b.addr, 0);
        f.action_step() = 0;
        match.script_draws({17});
        frame(thrower_handler);
        EXPECT_EQ(f.action_step(), 1u);
        EXPECT_EQ(u32(0x801A6D8C), f.addr());
        EXPECT_EQ(static_cast<int16_t>(u16(f.addr() + 0xD2)), 47);
        EXPECT_EQ(static_cast<int16_t>(u16(f.addr() + 0xD4)), 150);
        EXPECT_NE(f.control_flags() & 0x800, 0);
        EXPECT_NE(match.the_ball().flags_a() & 0x100, 0u);
        EXPECT_EQ(take(), scene == 4 ? std::vector<std::string>{animation} : std::vector<std::string>{});
        std::vector<std::string> expected = {"rank T", "give T", "flag8 T", "whistle 2305"};
        if (scene != 4) {
            expected.insert(expected.begin(), "anim_past T 231");
        }
        EXPECT_EQ(calls.lines, expected);
        calls.lines.clear();
        // The whistle's bit is now set: a second set-up does not whistle again.
        f.action_step() = 0;
        match.script_draws({0});
        frame(thrower_handler);
        EXPECT_TRUE(named("whistle").empty());
        calls.lines.clear();
        take();
    }
}

TEST_F(ThrowInTaker, WithoutInputTheThrowIsChosenAfterTheWaitAndTheDelay) {
    struct auto_case {
        uint16_t entry;
        uint8_t team_byte;
        uint32_t draw;
        float receiver_distance;
        int frames; // sub-state 1 frames until the throw is chosen: the 150-frame wait's last
                    // frame is the delay's first
        uint16_t type;
    };
    human = 0;
    calls.names[receiver.addr()] = "R";
    for (const auto_case& c : {auto_case{0x80 | chooser_record, 0, 0, 79.9f, 149 + 30, 4},
                               {0x80 | chooser_record, 0, 30, 80.0f, 149 + 60, 1},
                               {chooser_record, 1, 12, 10.0f, 149 + 42, 4}}) {
        SCOPED_TRACE(testing::Message() << "draw " << c.draw);
        list({c.entry, 0xFFFF});
        put_u8(team_automatic + match.side(0).side_index(), c.team_byte);
        receiver.ball_distance() = c.receiver_distance;
        chooser().pressed() = 0;
        start(c.draw);
        EXPECT_EQ(frames_in(1, 300), c.frames);
        EXPECT_EQ(f.action_step(), 2u);
        EXPECT_EQ(f.button_events(), c.type);
        EXPECT_EQ(take(), (std::vector<std::string>{"anim 232"}));
        EXPECT_EQ(static_cast<int16_t>(u16(f.addr() + 0xCE)), int16_t{chooser_record});
        EXPECT_NE(u32(us::match::ram::match_state_flags.addr) & 0x2, 0u);
        // Until the release the thrower turns to where the receiver will be 30 frames on.
        calls.lines.clear();
        frame(thrower_handler, 0);
        EXPECT_EQ(named("ahead"), (std::vector<std::string>{"ahead T R 30"}));
        take();
    }
    put_u8(team_automatic + match.side(0).side_index(), 0);
}

TEST_F(ThrowInTaker, RequestBitsWithoutAThrowTypeChooseNothing) {
    start();
    chooser().pressed() = 0x2;
    EXPECT_EQ(frames_in(1, 400), -1);
    EXPECT_EQ(f.button_events(), 0x2u);
    chooser().pressed() = 0x3;
    EXPECT_EQ(frames_in(1, 1), 1);
    EXPECT_EQ(f.button_events(), 0x1u);
}

TEST_F(ThrowInTaker, TheLongThrowWalksBackFortyOneFramesAndRunsUpOffThePitch) {
    for (const auto& [x, facing] : {std::pair{356.0f, 4.712389f}, {-356.0f, 1.5707964f}}) {
        SCOPED_TRACE(x);
        f.pos_x() = x;
        f.facing() = facing;
        receiver.ball_bearing() = facing;
        start();
        put_u8(us::match::ram::score_display_idle.addr, 1);
        put_u8(us::match::ram::restart_camera_ready.addr, 1);
        chooser().pressed() = 0x8;
        frame(thrower_handler);
        ASSERT_EQ(f.action_step(), 3u);
        EXPECT_EQ(take(), (std::vector<std::string>{"anim 234"}));
        chooser().pressed() = 0;
        chooser().held() = 0x8;
        const float before = f.pos_x();
        EXPECT_EQ(frames_in(3, 60), 41);
        EXPECT_EQ(take(), (std::vector<std::string>{"anim 233"}));
        // Backwards, away from the pitch: 41 steps at 0.46.
        EXPECT_NEAR(std::fabs(f.pos_x()), std::fabs(before) + 41 * 0.46f, 0.05f);
        // The power stopped at 12 while the chooser held the button.
        EXPECT_EQ(f.kick_power(), 12u);
        for (int i = 0; i < 150; i++) {
            frame(thrower_handler, 6);
            ASSERT_GE(std::fabs(f.pos_x()), 354.0f);
        }
        EXPECT_FLOAT_EQ(f.speed(), 1.0f);
        match.the_ball().direction() = 2.0f;
        frame(thrower_handler, 2);
        EXPECT_EQ(named("release"), (std::vector<std::string>{"release T 5 12 8"}));
        EXPECT_FLOAT_EQ(f.facing(), 2.0f);
        frame(thrower_handler, 1);
        EXPECT_EQ(take(), (std::vector<std::string>{"action 3"}));
        calls.lines.clear();
        put_u8(us::match::ram::score_display_idle.addr, 0);
        put_u8(us::match::ram::restart_camera_ready.addr, 0);
    }
}

TEST_F(ThrowInTaker, TheTypeSwitchesOnceWhileWindingUp) {
    struct switch_case {
        uint16_t first;      // the chosen type's request
        uint16_t later;      // the chooser's request bits afterwards
        uint16_t switched;   // the type after the switch
        const char* animation; // the animation the switch starts ("" when it stays in the throw)
    };
    for (const switch_case& c : {switch_case{0x4, 0x1, 0x1, ""}, {0x4, 0x9, 0x8, ""}, {0x1, 0x4, 0x4, ""},
                                 {0x8, 0x5, 0x1, "anim 624"}, {0x8, 0x4, 0x4, "anim 624"}}) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.later);
        f.control_flags() = 0;
        start();
        put_u8(us::match::ram::score_display_idle.addr, 1);
        put_u8(us::match::ram::restart_camera_ready.addr, 1);
        chooser().pressed() = c.first;
        frame(thrower_handler);
        take();
        chooser().pressed() = c.later;
        chooser().held() = 0;
        f.kick_power() = 7;
        frame(thrower_handler);
        EXPECT_EQ(f.button_events(), c.switched);
        EXPECT_EQ(f.action_step(), 2u);
        EXPECT_EQ(f.kick_power(), 0u);
        EXPECT_EQ(take(), *c.animation ? std::vector<std::string>{c.animation} : std::vector<std::string>{});
        // Only once: the first type's request does not switch back.
        chooser().pressed() = c.first;
        frame(thrower_handler);
        EXPECT_EQ(f.button_events(), c.switched);
        put_u8(us::match::ram::score_display_idle.addr, 0);
        put_u8(us::match::ram::restart_camera_ready.addr, 0);
    }
}

TEST_F(ThrowInTaker, TheThrowerHandsTheThrowToTheFirstPlayerTheSearchesFind) {
    const us::match_figure mate = match.fig(0, 3);
    calls.names[mate.addr()] = "P";
    calls.answers["by_mask"] = mate.addr();
    struct search_case {
        int16_t ball_depth;
        std::vector<std::string> searches;
    };
    for (const search_case& c : {search_case{249, {"by_role team 16 6", "by_role team 32 6", "by_mask team 2046 4"}},
                                 {250, {"by_role team 16 7", "by_role team 32 6", "by_mask team 224 4"}}}) {
        match.side(0).ball_forward_z() = c.ball_depth;
        match.fig(0, 2).control_flags() = 0x100;
        start();
        put_u8(us::match::ram::score_display_idle.addr, 1);
        put_u8(us::match::ram::restart_camera_ready.addr, 1);
        chooser().released() = 0x20;
        frame(thrower_handler);
        EXPECT_EQ(f.action_step(), 5u);
        EXPECT_EQ(take(), (std::vector<std::string>{"anim 230"}));
        std::vector<std::string> expected = c.searches;
        expected.insert(expected.end(), {"record P throw_record", "helpers team"});
        EXPECT_EQ(calls.lines, expected);
        EXPECT_EQ(u32(us::ram::restart_state_addr), mate.addr());
        EXPECT_EQ(match.fig(0, 2).control_flags() & 0x100, 0);
        chooser().released() = 0;
        frame(thrower_handler, 13);
        EXPECT_EQ(f.control_flags() & 0x800, 0);
        EXPECT_EQ(match.the_ball().flags_a() & 0x100, 0u);
        frame(thrower_handler, 1);
        EXPECT_EQ(take(), (std::vector<std::string>{"action 3"}));
        calls.lines.clear();
    }
    put_u8(us::match::ram::score_display_idle.addr, 0);
    put_u8(us::match::ram::restart_camera_ready.addr, 0);
}

// With no team-mate the searches find, the thrower does not put the ball down for nobody (he
// would walk off with it and the throw-in would never be taken): he keeps the ball and the
// throw, and a throw chosen with the press or after it is thrown.
TEST_F(ThrowInTaker, WithNobodyToTakeTheThrowOverTheThrowerKeepsIt) {
    struct keep_case {
        const char* name;
        uint16_t pressed_with_change; // request bits of the frame of the change press
        uint16_t later_request;       // request bits of the next frame
        int frames_to_choice;         // sub-state 1 frames until the throw is chosen
        uint16_t type;
    };
    for (const keep_case& c : {keep_case{"change press alone, then the throw", 0, 0x1, 2, 1},
                               {"change press with the throw", 0x4, 0, 1, 4}}) {
        SCOPED_TRACE(c.name);
        put_u32(us::ram::restart_state_addr, f.addr());
        match.side(0).ball_forward_z() = 249;
        start();
        put_u8(us::match::ram::score_display_idle.addr, 1);
        put_u8(us::match::ram::restart_camera_ready.addr, 1);
        chooser().released() = 0x2000;
        chooser().pressed() = c.pressed_with_change;
        frame(thrower_handler);
        // The searches ran and found nobody: no record, the taker unchanged, the ball kept.
        EXPECT_EQ(named("by_role").size() + named("by_mask").size(), 3u);
        EXPECT_TRUE(named("record").empty());
        EXPECT_EQ(u32(us::ram::restart_state_addr), f.addr());
        EXPECT_NE(f.control_flags() & 0x800, 0);
        EXPECT_NE(match.the_ball().flags_a() & 0x100, 0u);
        std::vector<std::string> shown = take();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "anim 230"), 0);
        if (c.frames_to_choice > 1) {
            EXPECT_EQ(f.action_step(), 1u);
            chooser().released() = 0;
            chooser().pressed() = c.later_request;
            frame(thrower_handler);
            shown = take();
        }
        EXPECT_EQ(f.action_step(), 2u);
        EXPECT_EQ(f.button_events(), c.type);
        EXPECT_EQ(shown, (std::vector<std::string>{"anim 232"}));
        // And the throw is released at the animation's release event.
        calls.lines.clear();
        frame(thrower_handler, 2);
        EXPECT_EQ(named("release").size(), 1u);
        chooser().released() = 0;
        chooser().pressed() = 0;
        calls.lines.clear();
        take();
    }
    put_u8(us::match::ram::score_display_idle.addr, 0);
    put_u8(us::match::ram::restart_camera_ready.addr, 0);
}

TEST_F(ThrowInTaker, ControllerListsThatAreBadDataEndTheProgram) {
    put_u8(us::match::ram::score_display_idle.addr, 1);
    put_u8(us::match::ram::restart_camera_ready.addr, 1);
    std::vector<uint16_t> endless(16, chooser_record);
    for (uint32_t i = 0; i < endless.size(); i++) {
        put_u16(controller_list + 2 * i, endless[i]);
    }
    start();
    EXPECT_THROW(frame(thrower_handler), support::FatalError);
    list({0x7F, 0xFFFF});
    EXPECT_THROW(frame(thrower_handler), support::FatalError);
    put_u8(us::match::ram::score_display_idle.addr, 0);
    put_u8(us::match::ram::restart_camera_ready.addr, 0);
}

} // namespace
