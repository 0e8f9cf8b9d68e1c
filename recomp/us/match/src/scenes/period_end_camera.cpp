// The period-end camera (section 12): a wide view of the pitch for a break; at the end of the
// match it follows the last scene figure, fades out and in while both teams line up, pans along
// the line-up and ends on a slow turn towards one goal area with the winner's team effect; after
// a shoot-out it follows the named figure and starts the winner's effect.
#include "../camera/camera_access.hpp"
#include "scene_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

// Three camera scripts run here as state machines: script_state in the camera record picks the
// step, and script_timer, lowered by count_down, tells when to move on. start_blend prepares the
// first state of period_end_camera by working out per-frame steps in advance. run_match_end_camera
// also hands values from state to state through the period_end words: the kept focus point, the
// side of the pan and whether there is a winner. Headings are mostly worked out less the camera
// yaw offset, and the goal area views depend on the team of the scene's focus figure.
constexpr uint32_t period_end_section = 12;
constexpr uint16_t blend_event = 200;
constexpr uint32_t blend_value = 0x40800000; // 4.0f, handed over as its bit pattern
constexpr uint32_t negative_half = 0x08;     // team side word
constexpr uint32_t loses_anyway = 0x1000;    // team side word
constexpr uint8_t phase_shootout = 16;

using camera::cam;
using camera::count_down;
using camera::next_state;
using camera::set_fovy;

float offset(const routine& r) { return ::us::ram::camera_yaw_offset(r.rdram()); }
// Callers use only whether this sum is odd or even, to choose between two mirrored views; 2-1 and
// 3-0 therefore give the same one.
uint32_t total_goals(const routine& r) {
    return uint32_t{r.at(::us::ram::team_records, 0).goals()} + r.at(::us::ram::team_records, 1).goals();
}
team_record focus_team(const routine& r) { return team_of(r, scenes::focus_figure(r)); }
bool focus_team_on_negative_half(const routine& r) { return (focus_team(r).match_word() & negative_half) != 0; }

// Sets the follow and the focus point to the same place, so neither keeps a value from an earlier
// view.
void focus_and_look(const match_camera& c, float z, float x) {
    c.follow_z() = z;
    c.focus_z() = z;
    c.follow_x() = x;
    c.focus_x() = x;
}
// The wide view from the side of the pitch that a break and a level end of the match show.
void wide_view(const routine& r, float heading) {
    const match_camera c = cam(r);
    set_fovy(r, 28.0f);
    focus_and_look(c, 0.0f, 150.0f);
    c.distance() = 500.0f;
    c.pitch() = 7.0f;
    c.base_yaw() = heading;
}

// Works out 60 equal steps from the present view to the end distance and a pitch of 25. The signs
// differ: the distance step is added later, the pitch step is subtracted. From distance 400 to 700
// the step is 5; from pitch 40 it is 0.25.
void start_blend(const routine& r, double end_distance) {
    const match_camera c = cam(r);
    r.call(fn::start_focus_speed_limit, uint32_t{blend_event}, blend_value);
    ram::restart_camera_ready(r.rdram()) = 0;
    c.script_state() = 0;
    c.script_timer() = 60;
    c.saved_pitch() = c.pitch().get();
    c.saved_distance() = c.distance().get();
    c.distance_step() = static_cast<float>((end_distance - static_cast<double>(c.distance())) / 60.0);
    c.pitch_step() = static_cast<float>((static_cast<double>(c.pitch()) - 25.0) / 60.0);
}

void start_period_end_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s12::fn::start_period_end_camera);
    start_blend(r, ram::period_break_distance(rdram));
}

// Shares start_blend with the period-end start, so it differs only in the end distance it reads
// and in the scene object it frees.
void start_event_200_blend(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_event_200_blend);
    start_blend(r, ram::event_200_distance(rdram));
    r.call(fn::free_overlay49_scene_object);
}

void period_end_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::period_end_camera);
    const match_camera c = cam(r);
    // The follow point goes back to the centre at each call; in state 2 wide_view then replaces it
    // with x = 150.
    c.follow_z() = 0.0f;
    c.follow_x() = 0.0f;
    // An odd number of goals looks one way along the pitch, an even number the other.
    const float heading = static_cast<float>(trunc_w(((total_goals(r) & 1) != 0 ? 300.0f : 60.0f) - offset(r)));
    switch (c.script_state()) {
    case 0:
        c.distance() = c.distance() + c.distance_step();
        c.pitch() = c.pitch() - c.pitch_step();
        if (count_down(c)) {
            c.script_timer() = 100;
            c.script_state() = 1;
        }
        break;
    case 1:
        // Fixed values take over from the summed steps here, so rounding in the 60 additions does
        // not carry on into the hold.
        c.distance() = 700.0f;
        c.pitch() = 25.0f;
        if (count_down(c)) {
            c.script_state() = 2;
        }
        break;
    // The last state: it has no timer and sets the wide view again at each call.
    case 2:
        wide_view(r, heading);
        break;
    default:
        break;
    }
}

void focus_on_team_goal_area(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::focus_on_team_goal_area);
    const match_camera c = cam(r);
    // The team's half picks the z end and the parity of the goals picks the x side. A team with
    // the negative-half bit at a score of 2-1 gives z = -450 and x = 80.
    focus_and_look(c, focus_team_on_negative_half(r) ? -450.0f : 450.0f, (total_goals(r) & 1) != 0 ? 80.0f : -80.0f);
    c.follow_vel_z() = 0.0f;
    c.follow_vel_x() = 0.0f;
}

// The two headings are half a turn apart, one for each end of the pitch. With a yaw offset of 30
// they become 240 and 60.
float goal_area_heading(const routine& r) { return (focus_team_on_negative_half(r) ? 270.0f : 90.0f) - offset(r); }

void set_goal_view_for_focus_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_goal_view_for_focus_team);
    const match_camera c = cam(r);
    c.base_yaw() = goal_area_heading(r);
    r.call(fn::focus_on_team_goal_area);
    c.script_timer() = 40;
    c.distance() = 300.0f;
    c.pitch() = 10.0f;
    c.fovy() = 15.0f;
    set_fovy(r, 15.0f);
    // State 6 of the match-end script calls next_state again after this routine, and the next
    // state it handles is 8, not 7. Both calls are needed to get there.
    next_state(c);
}

void follow_focus_figure_ahead(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::follow_focus_figure_ahead);
    const uint32_t figure = ram::scene_focus_figure(rdram);
    // With no focus figure the camera keeps the follow point and velocity it already has.
    if (figure == 0) {
        return;
    }
    const match_camera c = cam(r);
    const match_figure f = scenes::figure_at(r, figure);
    // Aims 10 units from the figure towards the halfway line: z = 300 gives 290 and z = -300 gives
    // -290. A z of exactly 0 takes the second branch and gives 10.
    c.follow_z() = f.pos_z() > 0.0f ? f.pos_z() - 10.0f : f.pos_z() + 10.0f;
    c.follow_x() = f.pos_x().get();
    c.follow_vel_z() = f.vel_z().get();
    c.follow_vel_x() = f.vel_x().get();
}

// The side the end of the match is shown from: the loser's, or side 0 with no winner.
void set_up_result_and_pan(const routine& r) {
    const match_camera c = cam(r);
    uint8_t* rdram = r.rdram();
    ram::period_end_no_result(rdram) = 0;
    const team_record s0 = r.at(::us::ram::team_records, 0), s1 = r.at(::us::ram::team_records, 1);
    uint32_t side = 0;
    // The order of the tests matters: a level aggregate or an unassigned mode 5 match overrides
    // the rest, then the loses_anyway bit decides, and the goals count only when neither team has
    // it. A team with that bit is the loser even if it scored more.
    if (r.call(fn::is_aggregate_level) != 0 || r.call(fn::check_match_mode_5_unassigned) != 0) {
        ram::period_end_no_result(rdram) = 1;
    } else if ((s0.match_word() & loses_anyway) != 0) {
        side = 0;
    } else if ((s1.match_word() & loses_anyway) != 0) {
        side = 1;
    } else if (s0.goals() != s1.goals()) {
        // Picks the loser: at 3-1 the result is side 1.
        side = s0.goals() > s1.goals() ? 1 : 0;
    } else {
        ram::period_end_no_result(rdram) = 1;
    }
    const bool negative = (r.at(::us::ram::team_records, side).match_word() & negative_half) != 0;
    c.follow_z() = negative ? -100.0f : 100.0f;
    c.focus_z() = c.follow_z().get();
    // Kept for state 5, which must move away from the end chosen here: a start at -100 goes up, a
    // start at 100 goes down.
    ram::period_end_pan_side(rdram) = negative ? 1 : 0;
}

void hold_on_kept_point(const routine& r, const match_camera& c) {
    focus_and_look(c, r.at(ram::period_end_focus_point, 0), r.at(ram::period_end_focus_point, 1));
}

void run_match_end_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_match_end_camera);
    const match_camera c = cam(r);
    switch (c.script_state()) {
    case 0:
        r.call(scene3d::fn::set_base_lod_level, 0u);
        c.script_timer() = 50;
        // In the shoot-out scene mode the first copy of the motion waits until state 1.
        if (kernel::ram::match_scene_mode(rdram) != phase_shootout) {
            r.call(fn::copy_focus_object_motion);
        }
        c.script_state() = 1;
        break;
    case 1: {
        const bool done = count_down(c);
        r.call(fn::copy_focus_object_motion);
        if (done) {
            c.script_timer() = 30;
            c.base_yaw() = 0.0f - offset(r);
            // Kept after the motion copy above, so the point is the one followed in this very
            // frame. States 2 and 3 hold it, index 0 being z and index 1 being x, while the figure
            // may move on.
            r.at(ram::period_end_focus_point, 0) = c.follow_z().get();
            r.at(ram::period_end_focus_point, 1) = c.follow_x().get();
            // Positive when the camera has to come closer, because state 2 subtracts it. From 300
            // to an end distance of 150 the step would be 5 over 30 frames.
            c.distance_step() =
                static_cast<float>((static_cast<double>(c.distance()) - ram::match_end_distance(rdram)) / 30.0);
            c.script_state() = 2;
        }
        break;
    }
    case 2: {
        const bool done = count_down(c);
        hold_on_kept_point(r, c);
        c.distance() = c.distance() - c.distance_step();
        if (done) {
            c.script_timer() = 120;
            c.distance() = 150.0f;
            c.script_state() = 3;
        }
        break;
    }
    case 3: {
        const bool done = count_down(c);
        hold_on_kept_point(r, c);
        if (done) {
            // These nine frames cover the fade started below; the teams must not be moved before
            // state 4, while they could still be seen.
            c.script_timer() = 9;
            c.script_state() = 4;
            r.call(engine::fn::start_fade_level_up, 1, int32_t{32});
        }
        break;
    }
    case 4:
        if (count_down(c)) {
            // The screen is black: the teams line up and the pan starts from its side.
            c.script_state() = 5;
            r.call(engine::fn::start_fade_level_down, 1, int32_t{32});
            // Must come before state 5, which reads the pan side and start z set here, and before
            // state 6, which reads the no-result flag.
            set_up_result_and_pan(r);
            set_fovy(r, 28.0f);
            ::us::ram::camera_yaw_offset(rdram) = 0.0f;
            // The yaw offset was cleared just above, so 0 is the whole heading and nothing has to
            // be subtracted.
            c.base_yaw() = 0.0f;
            c.script_timer() = 170;
            c.follow_x() = 150.0f;
            c.focus_x() = 150.0f;
            c.distance() = 30.0f;
            c.pitch() = 8.0f;
            r.call(fn::line_up_teams_at_period_end);
        }
        break;
    case 5:
        // One unit per frame for 170 frames: a pan that starts at z = -100 ends near z = 70, past
        // the centre.
        c.follow_z() = c.follow_z() + (ram::period_end_pan_side(rdram) == 0 ? -1.0f : 1.0f);
        c.focus_z() = c.follow_z().get();
        if (count_down(c)) {
            c.script_state() = 6;
            c.script_timer() = ram::period_end_no_result(rdram) == 1 ? 45 : 90;
        }
        break;
    case 6:
        if (count_down(c)) {
            // Without a winner there is no team to show, so the script skips the goal area states
            // and ends in the wide view of state 11.
            if (ram::period_end_no_result(rdram) == 1) {
                c.script_state() = 11;
            } else {
                r.call(fn::request_result_frame_effect, uint32_t{focus_team(r).team_id()});
                r.call(fn::set_goal_view_for_focus_team);
                next_state(c);
            }
        }
        break;
    case 8: {
        const bool done = count_down(c);
        r.call(fn::focus_on_team_goal_area);
        if (done) {
            c.base_yaw() = goal_area_heading(r);
            c.distance() = 300.0f;
            c.script_timer() = 80;
            c.pitch() = 10.0f;
            c.fovy() = 15.0f;
            // The steps are made for the 80 frames set above: pitch 10 - 80 * 0.0625 = 5, distance
            // 300 - 80 * 3 = 60, field of view 15 + 80 * 0.225 = 33, and a yaw turn of 80 * 2.25 =
            // 180 degrees. A change to the timer needs new steps, and the end values in state 9
            // must agree with them.
            c.pitch_step() = -0.0625f;
            c.distance_step() = 3.0f;
            c.yaw_step() = 2.25f;
            c.fovy_step() = 0.225f;
            c.height_step() = (10.0f - c.look_height()) / 80.0f;
            set_fovy(r, 15.0f);
            c.script_state() = 9;
        }
        break;
    }
    case 9:
        r.call(fn::focus_on_team_goal_area);
        c.base_yaw() = c.base_yaw() + c.yaw_step();
        c.pitch() = c.pitch() + c.pitch_step();
        c.look_height() = c.look_height() + c.height_step();
        c.distance() = c.distance() - c.distance_step();
        // Summing 0.225 as a float can end slightly above 33, so the value is capped.
        c.fovy() = std::min(c.fovy() + c.fovy_step(), 33.0f);
        set_fovy(r, c.fovy());
        if (count_down(c)) {
            // Puts the end values in exactly, whatever rounding the steps left; the yaw stays
            // where the turn brought it.
            c.distance() = 60.0f;
            c.pitch() = 5.0f;
            c.look_height() = 10.0f;
            set_fovy(r, 33.0f);
            c.script_state() = 10;
        }
        break;
    case 10:
        r.call(fn::focus_on_team_goal_area);
        break;
    case 11:
        // This heading is passed as it is, without subtracting the yaw offset that state 4
        // cleared.
        wide_view(r, 45.0f);
        break;
    default:
        break;
    }
}

// Unlike the match-end script, this one keeps following the figure in its last state instead of
// holding a kept point.
void scene_camera_phase_16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scene_camera_phase_16);
    const match_camera c = cam(r);
    switch (c.script_state()) {
    case 0:
        c.script_timer() = 50;
        c.script_state() = 1;
        break;
    case 1: {
        const bool done = count_down(c);
        r.call(fn::follow_focus_figure_ahead);
        if (done) {
            c.script_timer() = 30;
            c.base_yaw() = 0.0f - offset(r);
            c.distance_step() =
                static_cast<float>((static_cast<double>(c.distance()) - ram::shootout_end_distance(rdram)) / 30.0);
            c.script_state() = 2;
        }
        break;
    }
    case 2: {
        c.distance() = c.distance() - c.distance_step();
        const bool done = count_down(c);
        r.call(fn::follow_focus_figure_ahead);
        if (done) {
            // Requested in the frame that leaves state 2, so it happens once and not at each call
            // of state 3.
            r.call(fn::request_frame_effect, uint32_t{focus_team(r).team_id()}, 4u, 1u);
            c.script_state() = 3;
        }
        break;
    }
    case 3:
        r.call(fn::follow_focus_figure_ahead);
        break;
    default:
        break;
    }
}

} // namespace

routine_table period_end_camera_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s12, start_period_end_camera),
        US_ROUTINE(start_event_200_blend),
        US_ROUTINE(period_end_camera),
        US_ROUTINE(set_goal_view_for_focus_team),
        US_ROUTINE(follow_focus_figure_ahead),
        US_ROUTINE(scene_camera_phase_16),
        US_ROUTINE(run_match_end_camera),
        US_ROUTINE(focus_on_team_goal_area),
    };
    return {period_end_section, table};
}

} // namespace us::match
