// The goal camera (section 11): which of its seven scripts frames the goal, from an own goal,
// where the goalkeeper stands, the first goal of the match, a hat-trick and the score, with the
// team effect the score calls for; and the scripts themselves, run once a frame while the goal
// scene plays: the ball followed, then the scorer, the camera moving in and round him or
// orbiting the goal area or the goalkeeper, the wait for the HUD's goal display, and the ready
// flag that hands over to the restart.
#include <iterator>

#include "../camera/camera_access.hpp"
#include "scene_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/competition.hpp"
#include "us_match/routines.hpp"

namespace us::match {

namespace {

constexpr uint32_t goal_camera_section = 11;
// The goalkeeper the keeper orbit follows (the section's zero-filled data).
constexpr global<uint32_t> goal_keeper_focus{0x801F7390};
constexpr uint8_t own_goal_script = 1, featured_script = 6, far_post_script = 2, close_up_script = 5;
constexpr uint8_t goal_orbit_script = 3, keeper_orbit_script = 4;
constexpr uint8_t featured_mode = 5;
constexpr uint8_t every_side_counts = 4, choice_by_score = 8; // the controller layout byte
constexpr uint32_t keeper_choice_off = 0x80;                  // team side word
constexpr uint8_t touch_line_type = 40;
constexpr uint32_t team_effect_value = 0x20;

using camera::cam;
using camera::count_down;
using camera::next_state;

uint32_t side_goals(const routine& r, uint32_t s) { return r.at(::us::ram::team_records, s).goals(); }
team_record scorers_team(const routine& r) { return team_of(r, scenes::focus_figure(r)); }
// The goal camera's two bytes of the camera record: the script chosen and whether it runs.
mem_ref<uint8_t> chosen_script(const match_camera& c) { return c.scene_work_d1(); }
mem_ref<uint8_t> camera_running(const match_camera& c) { return c.scene_work_d2(); }
void choose(const routine& r, uint8_t script) { chosen_script(cam(r)) = script; }
bool in_featured_mode(const routine& r) { return kernel::ram::match_mode(r.rdram()) == featured_mode; }

void is_first_goal_of_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_first_goal_of_match);
    const uint32_t g0 = side_goals(r, 0), g1 = side_goals(r, 1);
    const bool side_0_only = ram::control_layout(rdram) < every_side_counts;
    r.ret((side_0_only ? g0 == 1 : g0 + g1 == 1) ? 1u : 0u);
}

void choose_goal_camera_by_keeper(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_goal_camera_by_keeper);
    const bool far_goal = ball(r).pos_z() >= 0.0f;
    // The goalkeeper at the goal the ball went into: side 0's when the side word says so.
    const team_record side = r.at(::us::ram::team_records, far_goal ? 1 : 0);
    const uint32_t slot = attacks_plus_z(side) ? 0 : figures_per_side;
    const match_figure keeper = r.at(::us::ram::match_figures, slot);
    const bool beyond = far_goal ? keeper.pos_z() > 400.0f : keeper.pos_z() < -400.0f;
    choose(r, beyond && keeper.pos_x() > -90.0f && keeper.pos_x() < 90.0f ? keeper_orbit_script : goal_orbit_script);
    goal_keeper_focus(rdram) = keeper.addr();
}

void choose_goal_camera_by_score(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_goal_camera_by_score);
    const match_figure s = scenes::focus_figure(r);
    const team_record t = team_of(r, s);
    const team_record o = r.view<team_record>(t.opponent_team());
    const uint32_t g0 = side_goals(r, 0), g1 = side_goals(r, 1);
    const uint32_t total = (g0 + g1) & 0xFF;
    const uint8_t code = t.order(s.slot());
    uint32_t n = 0;
    for (uint32_t i = 0; i < total; i++) {
        const goal_entry e = r.at(::us::ram::goal_records, i);
        n += ((e.period_side() & 0xF) == t.side_index() && e.scorer() == code) ? 1 : 0;
    }
    const bool behind_goal = (t.flags_ea4() & scenes::point_behind_goal) != 0;
    const bool decisive = engine::ram::shift_random_flag(rdram) == 1;
    const uint32_t apart = g0 > g1 ? g0 - g1 : g1 - g0;
    uint32_t kind = 0;
    if (g0 + g1 == 1 || apart <= 1) {
        kind = 2;
    } else if (decisive) {
        kind = 4;
    } else if (behind_goal) {
        kind = 1;
    } else if (n == 3) {
        kind = 2;
    }
    if (kind != 0) {
        r.call(fn::request_frame_effect, uint32_t{t.team_id()}, kind, team_effect_value);
    }
    if (r.call(fn::is_first_goal_of_match) != 0 || decisive) {
        choose(r, behind_goal ? close_up_script : far_post_script);
    } else if (n == 3) {
        choose(r, far_post_script);
    } else if (behind_goal && (g0 == g1 || int32_t{t.goals()} - int32_t{o.goals()} == 1)) {
        choose(r, close_up_script);
    } else {
        choose(r, static_cast<uint8_t>(::us::ram::match_frame_counter(rdram) & 1));
    }
}

void start_goal_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s11::fn::start_goal_camera);
    const match_camera c = cam(r);
    r.call(scene3d::fn::set_base_lod_level, 0u);
    camera_running(c) = 1;
    ram::restart_camera_ready(rdram) = 0;
    ram::goal_clock(rdram) = ram::clock_seconds_elapsed(rdram).get();
    const bool featured = in_featured_mode(r);
    if (ram::own_goal_flag(rdram) == 1) {
        choose(r, featured ? featured_script : own_goal_script);
    } else if (ram::control_layout(rdram) == choice_by_score) {
        r.call(fn::choose_goal_camera_by_score);
    } else if ((scorers_team(r).match_word() & keeper_choice_off) == 0) {
        r.call(fn::choose_goal_camera_by_keeper);
    } else if (featured) {
        choose(r, featured_script);
    } else if (scenes::focus_figure(r).celebration() == touch_line_type) {
        choose(r, own_goal_script);
    } else {
        r.call(fn::choose_goal_camera_by_score);
    }
    c.script_state() = 0;
    c.saved_distance() = c.distance().get();
    c.saved_pitch() = c.pitch().get();
    r.call(fn::start_fixed_view_move);
}

constexpr uint8_t goal_display_done = 7; // the HUD's goal display step when it has finished

float offset(const routine& r) { return ::us::ram::camera_yaw_offset(r.rdram()); }
void set_ready(const routine& r) { ram::restart_camera_ready(r.rdram()) = 1; }

// The field of view, left alone while the goal replay holds it.
void set_view_fovy(const routine& r, float fovy) {
    if (cam(r).camera_mode() == 0) {
        camera::set_fovy(r, fovy);
    }
}

// The state that waits for the HUD's goal display: in the frame the display has finished the
// match screen's sprites are set up again and the next state comes; true in that frame.
bool past_goal_display(const routine& r, const match_camera& c) {
    if (ram::hud_screen_step(r.rdram()) != goal_display_done) {
        return false;
    }
    r.call(fn::set_up_match_screen_sprites);
    next_state(c);
    return true;
}

// Where a move ends: its distance, target height and tilt.
void settle(const match_camera& c, float distance, float height, float tilt) {
    c.distance() = distance;
    c.look_height() = height;
    c.pitch() = tilt;
}

// A timed state that moves the camera in by step B each frame; true when its count has run out.
bool close_in(const match_camera& c) {
    const bool done = count_down(c);
    c.distance() = c.distance() - c.distance_step();
    return done;
}

// The heading turned by `step` degrees, brought back by the script's wrap value when it falls
// below 0.
void turn_heading(const match_camera& c, float step, const global<double>& wrap, const routine& r) {
    c.base_yaw() = c.base_yaw() - step;
    if (c.base_yaw() < 0.0f) {
        c.base_yaw() = static_cast<float>(static_cast<double>(c.base_yaw()) + wrap(r.rdram()));
    }
}

// The step that takes `from` to the section's distance `to` in `frames` frames.
float step_to(float from, double to, uint32_t frames) {
    return static_cast<float>((static_cast<double>(from) - to) / static_cast<double>(frames));
}

void look_at_focus(const match_camera& c) {
    c.focus_z() = c.follow_z().get();
    c.focus_x() = c.follow_x().get();
}

// States 0 and 1 of scripts 0, 1, 2, 5 and 6: the HUD's goal display starts and the ball is
// followed for `ball_frames`, then the count is set to `second_count` for state 2. From state 2
// on the scorer is followed. True when the frame still belongs to the opening.
bool run_opening(const routine& r, uint8_t ball_frames, uint8_t second_count) {
    const match_camera c = cam(r);
    switch (c.script_state()) {
    case 0:
        r.call(fn::start_goal_score_sequence);
        r.call(fn::focus_on_ball);
        c.script_timer() = ball_frames;
        c.script_state() = 1;
        return true;
    case 1:
        r.call(fn::focus_on_ball);
        if (count_down(c)) {
            c.script_timer() = second_count;
            c.corner_follow_state() = 0;
            c.script_state() = 2;
        }
        return true;
    default:
        r.call(fn::copy_focus_object_motion);
        return false;
    }
}

void focus_on_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::focus_on_ball);
    const match_camera c = cam(r);
    const match_ball b = ball(r);
    c.follow_z() = b.pos_z().get();
    c.follow_x() = b.pos_x().get();
    c.follow_vel_z() = b.vel_z().get();
    c.follow_vel_x() = b.vel_x().get();
}

void focus_on_goal_area(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::focus_on_goal_area);
    const match_camera c = cam(r);
    c.follow_z() = attacks_plus_z(scorers_team(r)) ? 450.0f : -450.0f;
    c.follow_x() = 0.0f;
    c.follow_vel_z() = 0.0f;
    c.follow_vel_x() = 0.0f;
}

// Script 0: a slow sweep round the scorer, longer when his team gathers behind the goal.
void func_801F6168_ovl_2C8F20(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801F6168_ovl_2C8F20);
    if (run_opening(r, 20, 20)) {
        return;
    }
    const match_camera c = cam(r);
    switch (c.script_state()) {
    case 2:
        if (count_down(c)) {
            const team_record t = scorers_team(r);
            uint32_t n = 90;
            if ((t.flags_ea4() & scenes::point_behind_goal) != 0) {
                n = attacks_plus_z(t) ? 112 : 72;
            }
            if (ram::camera_view_setting(rdram) != 0) {
                n -= 22;
            }
            c.script_timer() = static_cast<uint8_t>(n);
            c.distance_step() = step_to(c.distance(), ram::goal_sweep_distance(rdram), n);
            c.pitch_step() = (c.pitch() - 8.0f) / static_cast<float>(n);
            c.height_step() = (15.0f - c.look_height()) / static_cast<float>(n);
            c.script_state() = 3;
        }
        break;
    case 3: {
        const bool done = count_down(c);
        c.pitch() = c.pitch() - c.pitch_step();
        c.look_height() = c.look_height() + c.height_step();
        c.distance() = c.distance() - c.distance_step();
        turn_heading(c, 4.0f, ram::goal_sweep_wrap, r);
        if (done) {
            c.script_state() = 4;
        }
        break;
    }
    case 4:
        if (past_goal_display(r, c)) {
            settle(c, 150.0f, 15.0f, 8.0f);
        }
        break;
    case 5:
        set_ready(r);
        break;
    default:
        break;
    }
}

// Script 1: the camera pulls in on the scorer; a touch-line celebration is kept wider.
void func_801F6464_ovl_2C8F20(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801F6464_ovl_2C8F20);
    if (run_opening(r, 20, 20)) {
        return;
    }
    const match_camera c = cam(r);
    const bool touch_line = scenes::focus_figure(r).celebration() == touch_line_type;
    switch (c.script_state()) {
    case 2:
        if (count_down(c)) {
            c.script_timer() = 20;
            c.distance_step() = step_to(c.distance(), touch_line ? 200.0 : ram::goal_pull_in_distance(rdram), 20);
            c.script_state() = 3;
        }
        break;
    case 3:
        if (close_in(c)) {
            c.distance() = touch_line ? 200.0f : 150.0f;
            c.script_state() = 4;
        }
        break;
    case 4:
        if (past_goal_display(r, c)) {
            set_view_fovy(r, 28.0f);
            settle(c, touch_line ? 150.0f : 80.0f, 5.0f, 8.0f);
        }
        break;
    case 5:
        set_ready(r);
        break;
    default:
        break;
    }
}

// Script 2: two swings in from either side of the scorer, then a close view from where he faces.
void func_801F6874_ovl_2C8F20(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801F6874_ovl_2C8F20);
    if (run_opening(r, 26, 10)) {
        return;
    }
    const match_camera c = cam(r);
    switch (c.script_state()) {
    case 2:
        if (count_down(c)) {
            c.script_timer() = 20;
            c.base_yaw() = 90.0f - offset(r);
            c.distance_step() = step_to(c.distance(), ram::far_post_distance(rdram), 20);
            c.script_state() = 3;
        }
        break;
    case 3:
    case 5:
        if (close_in(c)) {
            c.distance() = 150.0f;
            c.script_timer() = 30;
            next_state(c);
        }
        break;
    case 4:
        if (count_down(c)) {
            c.script_timer() = 20;
            c.distance() = 350.0f;
            c.distance_step() = 10.0f;
            c.base_yaw() = 270.0f - offset(r);
            c.script_state() = 5;
        }
        break;
    case 6:
        if (count_down(c)) {
            c.script_timer() = 20;
            const double facing = static_cast<double>(scenes::focus_figure(r).facing());
            double a = ram::facing_heading_base(rdram) - facing * ram::facing_heading_factor(rdram);
            if (a < 0.0) {
                a += 360.0;
            }
            c.base_yaw() = static_cast<float>(a - static_cast<double>(offset(r)));
            c.fovy_step() = 0.0f;
            c.distance() = 350.0f;
            c.distance_step() = 13.5f;
            c.fovy() = 15.0f;
            c.pitch_step() = (c.pitch() - 5.0f) / 20.0f;
            c.height_step() = (10.0f - c.look_height()) / 20.0f;
            c.script_state() = 7;
        }
        break;
    case 7: {
        const bool done = count_down(c);
        c.distance() = c.distance() - c.distance_step();
        c.fovy() = c.fovy() + c.fovy_step();
        c.pitch() = c.pitch() - c.pitch_step();
        c.look_height() = c.look_height() + c.height_step();
        set_view_fovy(r, c.fovy());
        if (done) {
            set_view_fovy(r, 20.0f);
            settle(c, 80.0f, 10.0f, 5.0f);
            c.script_state() = 8;
        }
        break;
    }
    case 8:
        past_goal_display(r, c);
        break;
    case 9:
        set_ready(r);
        break;
    default:
        break;
    }
}

// Scripts 3 and 4: the camera closes on a point for 40 frames, then turns round it; in match
// mode 5 it only keeps the point and raises the ready flag.
struct orbit {
    const global<double>& distance;
    float end_distance;
    const global<double>& wrap;
    bool turns_while_closing;
};

void run_orbit(const routine& r, const orbit& o) {
    const match_camera c = cam(r);
    const bool still = in_featured_mode(r);
    const auto turn = [&] {
        if (!still) {
            turn_heading(c, 1.0f, o.wrap, r);
        }
    };
    switch (c.script_state()) {
    case 0:
        r.call(fn::start_goal_score_sequence);
        c.script_timer() = 40;
        c.distance_step() = step_to(c.distance(), o.distance(r.rdram()), 40);
        c.pitch_step() = (c.pitch() - 5.0f) / 40.0f;
        c.script_state() = 1;
        break;
    case 1: {
        const bool done = count_down(c);
        if (!still) {
            c.pitch() = c.pitch() - c.pitch_step();
            c.distance() = c.distance() - c.distance_step();
        }
        if (o.turns_while_closing) {
            turn();
        }
        if (done) {
            if (!still) {
                c.distance() = o.end_distance;
                c.pitch() = 5.0f;
            }
            set_ready(r);
            c.script_state() = 2;
        }
        break;
    }
    case 2:
        turn();
        break;
    default:
        break;
    }
}

void run_goal_orbit_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_goal_orbit_camera);
    r.call(fn::focus_on_goal_area);
    run_orbit(r, {ram::goal_orbit_distance, 300.0f, ram::goal_orbit_wrap, true});
}

void run_keeper_orbit_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_keeper_orbit_camera);
    const match_camera c = cam(r);
    const match_figure keeper = scenes::figure_at(r, goal_keeper_focus(rdram));
    c.follow_z() = keeper.pos_z().get();
    c.follow_x() = keeper.pos_x().get();
    c.follow_vel_z() = keeper.vel_z().get();
    c.follow_vel_x() = keeper.vel_x().get();
    run_orbit(r, {ram::keeper_orbit_distance, 150.0f, ram::keeper_orbit_wrap, false});
}

// A heading along the pitch by the half the ball is in: `minus_z_heading` for the negative half,
// the opposite one for the other.
float heading_by_ball(const routine& r, float minus_z_heading) {
    return (ball(r).pos_z() < 0.0f ? minus_z_heading : 360.0f - minus_z_heading) - offset(r);
}

void start_scorer_close_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_scorer_close_up);
    const match_camera c = cam(r);
    c.base_yaw() = heading_by_ball(r, 270.0f);
    r.call(fn::copy_focus_object_motion);
    look_at_focus(c);
    c.distance() = 200.0f;
    c.pitch() = 20.0f;
    c.fovy() = 15.0f;
    // 36 frames from 20 to 5 degrees of tilt, 200 to 50 units and 15 to 33 degrees of view.
    c.pitch_step() = -0.41666666f;
    c.fovy_step() = 0.5f;
    c.distance_step() = 4.1666665f;
    c.height_step() = (10.0f - c.look_height()) / 36.0f;
    c.script_timer() = 36;
    set_view_fovy(r, 15.0f);
    next_state(c);
}

// Script 5: a pull-in from behind the goal, then a close-up turning round the scorer.
void func_801F6DCC_ovl_2C8F20(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801F6DCC_ovl_2C8F20);
    if (run_opening(r, 16, 10)) {
        return;
    }
    const match_camera c = cam(r);
    switch (c.script_state()) {
    case 2:
        if (count_down(c)) {
            c.base_yaw() = heading_by_ball(r, 90.0f);
            c.script_timer() = 20;
            c.distance_step() = step_to(c.distance(), ram::close_up_approach_distance(rdram), 20);
            c.script_state() = 3;
        }
        break;
    case 3:
        if (close_in(c)) {
            c.distance() = 150.0f;
            c.script_timer() = 10;
            c.script_state() = 4;
        }
        break;
    case 4:
        if (count_down(c)) {
            r.call(fn::start_scorer_close_up);
            next_state(c);
        }
        break;
    case 6: {
        const bool done = count_down(c);
        look_at_focus(c);
        c.base_yaw() = c.base_yaw() + 5.0f;
        c.pitch() = c.pitch() + c.pitch_step();
        c.fovy() = std::min(c.fovy() + c.fovy_step(), 33.0f);
        c.distance() = c.distance() - c.distance_step();
        c.look_height() = c.look_height() + c.height_step();
        set_view_fovy(r, c.fovy());
        if (done) {
            settle(c, 50.0f, 10.0f, 5.0f);
            set_view_fovy(r, 33.0f);
            c.script_state() = 7;
        }
        break;
    }
    case 7:
        look_at_focus(c);
        past_goal_display(r, c);
        break;
    case 8:
        look_at_focus(c);
        set_ready(r);
        break;
    default:
        break;
    }
}

// Script 6: the scorer held in view until the goal display has finished.
void func_801F6700_ovl_2C8F20(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801F6700_ovl_2C8F20);
    if (run_opening(r, 20, 20)) {
        return;
    }
    const match_camera c = cam(r);
    switch (c.script_state()) {
    case 2:
        if (count_down(c)) {
            c.script_timer() = 20;
            c.script_state() = 3;
        }
        break;
    case 3:
        if (count_down(c)) {
            c.script_state() = 4;
        }
        break;
    case 4:
        past_goal_display(r, c);
        break;
    case 5:
        set_ready(r);
        break;
    default:
        break;
    }
}

void goal_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::goal_camera);
    const match_camera c = cam(r);
    if (camera_running(c) != 1) {
        c.follow_z() = ball(r).pos_z().get();
        c.follow_x() = ball(r).pos_x().get();
        return;
    }
    static constexpr const routine_id* scripts[] = {
        &fn::func_801F6168_ovl_2C8F20, &fn::func_801F6464_ovl_2C8F20, &fn::func_801F6874_ovl_2C8F20,
        &fn::run_goal_orbit_camera,    &fn::run_keeper_orbit_camera,  &fn::func_801F6DCC_ovl_2C8F20,
        &fn::func_801F6700_ovl_2C8F20,
    };
    const uint8_t script = chosen_script(c);
    if (script < std::size(scripts)) {
        r.call(*scripts[script]);
    }
}

} // namespace

routine_table goal_camera_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s11, start_goal_camera),
        US_ROUTINE(is_first_goal_of_match),
        US_ROUTINE(choose_goal_camera_by_score),
        US_ROUTINE(choose_goal_camera_by_keeper),
        US_ROUTINE(goal_camera),
        US_ROUTINE(run_goal_orbit_camera),
        US_ROUTINE(focus_on_goal_area),
        US_ROUTINE(run_keeper_orbit_camera),
        US_ROUTINE(func_801F6168_ovl_2C8F20),
        US_ROUTINE(func_801F6464_ovl_2C8F20),
        US_ROUTINE(func_801F6700_ovl_2C8F20),
        US_ROUTINE(func_801F6874_ovl_2C8F20),
        US_ROUTINE(start_scorer_close_up),
        US_ROUTINE(func_801F6DCC_ovl_2C8F20),
        US_ROUTINE(focus_on_ball),
    };
    return {goal_camera_section, table};
}

} // namespace us::match
