// The goal camera's set-up (section 11): which of its seven scripts frames the goal, from an own
// goal, where the goalkeeper stands, the first goal of the match, a hat-trick and the score, with
// the team effect the score calls for.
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

uint32_t side_goals(const routine& r, uint32_t s) { return r.at(::us::ram::team_records, s).goals(); }
team_record scorers_team(const routine& r) { return team_of(r, scenes::focus_figure(r)); }
void choose(const routine& r, uint8_t script) { cam(r).scene_work_d1() = script; }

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
    c.scene_work_d2() = 1;
    ram::restart_camera_ready(rdram) = 0;
    ram::goal_clock(rdram) = ram::clock_seconds_elapsed(rdram).get();
    const bool featured = kernel::ram::match_mode(rdram) == featured_mode;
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

} // namespace

routine_table goal_camera_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s11, start_goal_camera),
        US_ROUTINE(is_first_goal_of_match),
        US_ROUTINE(choose_goal_camera_by_score),
        US_ROUTINE(choose_goal_camera_by_keeper),
    };
    return {goal_camera_section, table};
}

} // namespace us::match
