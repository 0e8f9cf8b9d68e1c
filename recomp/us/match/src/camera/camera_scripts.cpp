// The camera's set-up when a play phase begins, the per-phase camera dispatch, the scripted moves
// of phase 9 and of the touchline, and the small entries other modules call.
#include <algorithm>

#include "camera_access.hpp"
#include "us_match/routines.hpp"
#include "us_common/addresses/frontend.hpp"

namespace us::match {
namespace {

using namespace camera;

// When either team's flags_ea4 has this bit, the phase-9 camera stays with the concerned figure
// and its script does not advance.
constexpr uint32_t decision_follows_figure = 0x1000;
// The one view setting for which set_restart_camera_variant changes the phase-4 camera.
constexpr uint8_t corner_view_setting = 1;
constexpr float touchline_x = 350.0f;
constexpr float phase9_goal_z = 600.0f;
constexpr uint8_t phase9_screen = 6;
// The two-team move's ROM doubles: the first distance and yaw, and the final distance.
using s49::ram::both_teams_start;
using s49::ram::both_teams_end;
// The free camera's degree-to-radian factors, one for each direction it moves in.
using s49::ram::free_camera_factors;
// The team record's three bytes the touchline camera counts when they are filled (not 0xFF).
constexpr uint32_t touchline_entries[] = {0x11C1, 0x11C3, 0x11C5};
// Higher venues share one index, last_venue + 1.
constexpr int8_t last_venue = 10;

// Picks the camera routine by scene phase. Phases without a case leave the camera record
// untouched.
void follow_camera_point_by_default(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::follow_camera_point_by_default);
    const match_camera c = cam(r);
    switch (scene_phase(r)) {
    case 2:
        r.call(fn::run_throw_in_camera);
        break;
    case 3:
        r.call(fn::run_goal_kick_camera);
        break;
    case 5:
        r.call(fn::run_phase5_restart_camera);
        break;
    case 6:
    case 7:
        r.call(fn::run_free_kick_camera);
        break;
    case 8:
        r.call(fn::run_phase8_restart_camera);
        break;
    case 9:
        // The phase-9 routines place the follow point directly, so a velocity left by
        // copy_focus_object_motion must not remain beside it.
        c.follow_vel_z() = 0.0f;
        c.follow_vel_x() = 0.0f;
        r.call(fn::run_phase9_camera);
        break;
    case 11:
    case 12:
        r.call(fn::period_end_camera);
        break;
    case 13:
    case 15:
        r.call(fn::run_match_end_camera);
        break;
    case 16:
        r.call(fn::scene_camera_phase_16);
        break;
    default: // 4, 10, 14 and phases outside 2..16
        break;
    }
}

// Puts the defaults in place first, then lets the phase override them: phase 5, for instance,
// replaces the distance just chosen. With a touchline camera running, the defaults are all that is
// set, and the phase's focus and script state are skipped.
void set_camera_for_play_phase(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_camera_for_play_phase);
    const match_camera c = cam(r);
    c.look_height() = 5.0f;
    c.pitch() = elevation(r);
    c.script_state() = 0;
    c.distance() = distance_for_setting(r, ram::camera_distance_table);
    r.call(scene3d::fn::clear_shared_flag_word);
    if (touchline_running(r)) {
        return;
    }
    // Each case may change the phase, so it is read again for the next.
    if (scene_phase(r) == 5) {
        c.script_state() = 1;
        c.script_timer() = 10;
        // The focus is moved before set_camera_yaw_offset, which takes no arguments and so can
        // learn of the new spot only from shared state. The other phases that call it keep the
        // same order.
        focus_on_restart_spot(r);
        c.distance() = distance_for_setting(r, ram::camera_phase5_distance_table);
        r.call(fn::set_camera_yaw_offset);
    }
    if (scene_phase(r) == 8) {
        c.script_state() = 2;
        c.script_timer() = 20;
        focus_on_restart_spot(r);
        r.call(fn::set_camera_yaw_offset);
    }
    if (scene_phase(r) == 6 || scene_phase(r) == 7) {
        focus_on_restart_spot(r);
        r.call(fn::set_camera_yaw_offset);
    }
    if (scene_phase(r) == 3) {
        r.call(fn::init_goal_kick_camera);
        c.script_timer() = 0;
        c.script_state() = 1;
        focus_on_restart_spot(r);
        r.call(fn::set_camera_yaw_offset);
    }
    if (scene_phase(r) == 4) {
        // Reverses the clear made above for all phases; phase 4 is the only one here that raises
        // the flag word again.
        r.call(scene3d::fn::raise_shared_flag_word);
        c.script_timer() = 0;
        c.script_state() = 0;
        r.call(fn::set_corner_focus);
        // set_corner_focus is followed by a copy from follow to focus, so both start at the same
        // place and there is no gap for the camera to close.
        c.focus_x() = c.follow_x();
        c.focus_z() = c.follow_z();
        r.call(fn::set_camera_yaw_offset);
    }
    if (scene_phase(r) == 2) {
        focus_on_restart_spot(r);
    }
}

// Chooses script state, and in phase 4 also the position, from the camera variant. Other phases,
// and phase 4 under another view setting, return before apply_camera_settings.
void set_restart_camera_variant(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_restart_camera_variant);
    const match_camera c = cam(r);
    switch (scene_phase(r)) {
    case 4: {
        if (ram::camera_view_setting(rdram) != corner_view_setting) {
            return;
        }
        // Variants 0 to 3 move up to 4 to 7, and the table index takes the 4 off again: variant 2
        // becomes 6 and reads entry 2. A second call finds 6, leaves it and reads the same entry.
        if (c.camera_variant() <= 3) {
            c.camera_variant() += 4;
        }
        c.script_state() = 7;
        const uint32_t i = c.camera_variant() - 4u;
        const float x = r.at(ram::corner_camera_x_table, i);
        c.focus_x() = x;
        c.follow_x() = x;
        ram::camera_yaw_offset(rdram) = 0.0f;
        const float z = r.at(ram::corner_camera_z_table, i);
        c.focus_z() = z;
        c.follow_z() = z;
        break;
    }
    case 3:
        c.script_state() = 5;
        break;
    case 6:
    case 7:
        c.script_state() = c.camera_variant() > 7 ? 5 : 4;
        break;
    default:
        return;
    }
    r.call(fn::apply_camera_settings);
}

// The word holds a figure's address, which is read afresh at each call. Zero is not tested here;
// copy_focus_object_motion does that before it calls.
match_figure figure_at(const routine& r, const global<uint32_t>& word) { return r.view<match_figure>(word(r.rdram())); }

// Moves the follow point only; the focus and the height stay as they are.
void follow_figure_place(const match_camera& c, const match_figure& f) {
    c.follow_x() = f.pos_x();
    c.follow_z() = f.pos_z();
}

// Either team's bit is enough to bypass the script. The camera is then reported ready on every
// call, whereas the script reports it only in state 3.
void run_phase9_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_phase9_camera);
    if (((side(r, 0).flags_ea4() | side(r, 1).flags_ea4()) & decision_follows_figure) != 0) {
        follow_figure_place(cam(r), figure_at(r, ram::concerned_figure));
        ram::restart_camera_ready(rdram) = 1;
        return;
    }
    r.call(fn::run_phase9_camera_script);
}

// State 0 loads the timer, state 1 stays with the concerned figure for 80 calls, state 2 swings to
// the goal in 20 steps and state 3 reports ready. The state is read once on entry, so a new state
// takes effect on the next call.
void run_phase9_camera_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_phase9_camera_script);
    const match_camera c = cam(r);
    const bool plus_z = attacks_plus_z(team_of(r, r.view<match_figure>(match_state(r).taker())));
    const float goal_z = plus_z ? phase9_goal_z : -phase9_goal_z;
    const uint8_t state = c.script_state();
    // The swing works along the goal's z from its first step; the call that ends state 1 still has
    // the figure's z.
    if (state >= 2) {
        c.follow_z() = goal_z;
    }
    const float offset = ram::camera_yaw_offset(rdram);
    switch (state) {
    case 0:
        c.script_timer() = 80;
        c.script_state() = 1;
        break;
    case 1:
        follow_figure_place(c, figure_at(r, ram::concerned_figure));
        if (--c.script_timer() != 0) {
            break;
        }
        ram::start_lock(rdram) = 1;
        // The steps carry different signs: height is added in state 2, while pitch and distance
        // are subtracted. A look height of 5 gives -0.25 and reaches 0 after 20 calls; a distance
        // of 560 gives 10 and reaches 360.
        c.height_step() = c.look_height() / -20.0f;
        c.distance_step() = (c.distance() - 360.0f) / 20.0f;
        c.pitch_step() = (c.pitch() - 3.0f) / 20.0f;
        c.script_timer() = 20;
        c.follow_x() = 0.0f;
        if (!plus_z) {
            // Each turn leads to the yaw that state 2 sets at its end, given a base yaw of 0 at
            // the start, or 270 in the end view. With plus_z, no end view and offset 0, the turn
            // is -90, from 0 to -90, the same heading as 270.
            c.yaw_step() = ((end_view(r) ? 180.0f : 90.0f) - offset) / 20.0f;
        } else {
            c.yaw_step() = (end_view(r) ? -offset : -(offset + 90.0f)) / 20.0f;
        }
        c.script_state() = 2;
        set_fovy(r, 15.0f);
        ram::hud_mode(rdram) = phase9_screen;
        r.call(fn::prepare_goal_score_sequence);
        break;
    case 2:
        c.look_height() += c.height_step().get();
        c.pitch() -= c.pitch_step().get();
        c.distance() -= c.distance_step().get();
        c.base_yaw() += c.yaw_step().get();
        --c.script_timer();
        // Set by the two-team touchline move when it ends. The HUD is then slid away alongside the
        // swing, one step per call.
        if (touchline_done(rdram) != 0) {
            r.call(fn::slide_hud_away_step);
        }
        if (c.script_timer() == 0) {
            // Focus, yaw and pitch get exact values, which removes the rounding gathered over 20
            // additions; height and distance keep what the steps produced. The start lock, held
            // since the swing began, is released here.
            c.focus_z() = goal_z;
            c.base_yaw() = (plus_z ? 270.0f : 90.0f) - offset;
            c.pitch() = 3.0f;
            ram::start_lock(rdram) = 0;
            c.script_state() = 3;
        }
        break;
    case 3:
        ram::restart_camera_ready(rdram) = 1;
        break;
    default:
        break;
    }
}

// Gives 0 to 3. The touchline camera uses the count to set how far back it stands.
uint32_t filled_entries(const team_record& t) {
    uint32_t n = 0;
    for (uint32_t off : touchline_entries) {
        n += t.byte(off) != 0xFF ? 1 : 0;
    }
    return n;
}

// Readies the record for run_touchline_camera: script state 0 makes the move load its start
// values, and the variant selects the one-team or two-team move. The larger team count is kept, so
// counts of 1 and 3 give 3.
void start_touchline_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_touchline_camera);
    const match_camera c = cam(r);
    ram::restart_camera_ready(rdram) = 1;
    r.call(fn::place_camera_at_touchline, int16_t{12}, uint8_t{0});
    c.script_state() = 0;
    c.camera_variant() = team_flagged(r, 0) && team_flagged(r, 1) ? 1 : 0;
    ram::touchline_entry_count(rdram) = static_cast<int16_t>(std::max(filled_entries(side(r, 0)), filled_entries(side(r, 1))));
}

// With both teams flagged the camera goes to z = 0, and d and keep have no effect. With one, d
// takes its sign from that team's side bit: 12 becomes -12 when the bit is set. A non-zero keep
// moves the follow point's z but leaves the focus z behind.
void place_camera_at_touchline(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_camera_at_touchline);
    const auto [d, keep] = r.args<int16_t, uint8_t>();
    const match_camera c = cam(r);
    if (team_flagged(r, 0) && team_flagged(r, 1)) {
        c.follow_z() = 0.0f;
        c.focus_z() = 0.0f;
    } else {
        // Team 1 is taken whenever team 0 is not flagged, without a test of its own, so at least
        // one team must be flagged.
        const team_record flagged = side(r, team_flagged(r, 0) ? 0 : 1);
        c.follow_z() = static_cast<float>((flagged.match_word() & other_side_figure) != 0 ? -d : d);
        if (keep == 0) {
            c.focus_z() = c.follow_z();
        }
    }
    c.follow_x() = touchline_x;
    c.focus_x() = touchline_x;
}

// The variant field also serves set_restart_camera_variant, so start_touchline_camera has to set
// it before this runs. Values above 1 do nothing.
void run_touchline_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_touchline_camera);
    switch (cam(r).camera_variant()) {
    case 0:
        r.call(fn::run_touchline_camera_one_team);
        break;
    case 1:
        r.call(fn::run_touchline_camera_both_teams);
        break;
    default:
        break;
    }
}

// A touchline move: a wait while the camera stands at its start, then a turn, tilt, rise,
// approach and widening over a number of frames, then it holds.
struct touchline_move {
    // Handed to place_camera_at_touchline on each call in states 1 to 3.
    int16_t place_distance;
    uint8_t variant;
    uint8_t wait_frames;
    float start_pitch;
    double start_distance;
    double start_yaw; // before the yaw offset is taken off
    uint8_t move_frames;
    // Values to arrive at, not steps; run_touchline_move divides the remaining difference by
    // move_frames.
    double pitch_to, height_to, distance_to;
    float yaw_step; // 0: by the follow point's side
    // The angle starts at 15 and grows by 1 per frame up to this.
    float fovy_limit;
    bool flags_end;
};

// (to - value) / frames, worked in double.
float per_frame(double to, float value, double frames) { return static_cast<float>((to - double(value)) / frames); }

// Runs one state per call. Placement comes before the switch because state 1 reads the follow
// point's side to choose the turn, and it is repeated while holding so that the camera stays on
// its spot.
void run_touchline_move(const routine& r, const touchline_move& m) {
    uint8_t* rdram = r.rdram();
    const match_camera c = cam(r);
    const uint8_t state = c.script_state();
    if (state >= 1 && state <= 3) {
        r.call(fn::place_camera_at_touchline, m.place_distance, uint8_t{0});
    }
    switch (state) {
    case 0:
        c.script_timer() = m.wait_frames;
        c.camera_variant() = m.variant;
        c.pitch() = m.start_pitch;
        c.fovy() = 15.0f;
        c.distance() = static_cast<float>(m.start_distance);
        // Taking the offset off here means that base yaw and offset together give start_yaw.
        c.base_yaw() = static_cast<float>(m.start_yaw - double(ram::camera_yaw_offset(rdram)));
        set_fovy(r, 15.0f);
        c.script_state() = 1;
        break;
    case 1:
        if (--c.script_timer() == 0) {
            c.script_timer() = m.move_frames;
            const double frames = m.move_frames;
            c.yaw_step() = m.yaw_step != 0.0f ? m.yaw_step : (c.follow_z() < 0.0f ? -6.75f : 6.75f);
            // Unlike in the phase-9 script, the pitch step is added, so it needs no change of
            // sign. Distance is subtracted in state 2, hence the minus: from 220 to 100 in 20
            // frames gives a step of 6.
            c.pitch_step() = per_frame(m.pitch_to, c.pitch(), frames);
            c.height_step() = per_frame(m.height_to, c.look_height(), frames);
            c.distance_step() = -per_frame(m.distance_to, c.distance(), frames);
            c.script_state() = 2;
        }
        break;
    case 2:
        c.base_yaw() += c.yaw_step().get();
        c.pitch() += c.pitch_step().get();
        c.look_height() += c.height_step().get();
        c.distance() -= c.distance_step().get();
        c.fovy() += 1.0f;
        // The test is for past the limit, not at it: with a limit of 20 the fifth step reaches 20,
        // and the sixth is cut back from 21 and sets the flag.
        if (c.fovy() > m.fovy_limit) {
            c.fovy() = m.fovy_limit;
            c.fovy_limit_reached() = 1;
        }
        set_fovy(r, c.fovy());
        if (--c.script_timer() == 0) {
            if (m.flags_end) {
                touchline_done(rdram) = 1;
            }
            c.script_state() = 3;
        }
        break;
    default: // 3 holds; other states do nothing
        break;
    }
}

void run_touchline_camera_one_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_touchline_camera_one_team);
    const int32_t n = ram::touchline_entry_count(rdram);
    // More filled entries put the camera further back and open the view wider. Two entries give a
    // distance from 220 to 100 and a limit of 30. The yaw step of 0 leaves the turn to the follow
    // point's side: 20 steps of 6.75, or 135 degrees.
    run_touchline_move(r, {12, 0, 10, 15.0f, 10.0 * n + 200, 0.0, 20, 5.0, 12.0, 10.0 * n + 80, 0.0f,
                           static_cast<float>(10 * n + 10), false});
}

void run_touchline_camera_both_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_touchline_camera_both_teams);
    const int32_t n = ram::touchline_entry_count(rdram);
    const double first = both_teams_start(rdram);
    // The same ROM value serves as the start yaw and as the base of the start distance. 50 steps
    // of 3.6 make a turn of 180 degrees, and the last one sets touchline_done.
    run_touchline_move(r, {0, 1, 80, 7.0f, 10.0 * n + first, first, 50, 10.0, 10.0, both_teams_end(rdram) + n, 3.6f,
                           20.0f, true});
}

// Distance and pitch are saved first, then the follow point goes to the ball and the restart state
// is reset. The focus is not moved.
void save_camera_view_and_follow_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_camera_view_and_follow_ball);
    const match_camera c = cam(r);
    c.saved_distance() = c.distance();
    c.saved_pitch() = c.pitch();
    const match_ball b = ball(r);
    c.follow_z() = b.pos_z();
    c.follow_x() = b.pos_x();
    ram::restart_camera_ready(rdram) = 0;
    c.script_state() = 0;
    c.restart_camera_view() = 0;
}

// Returns 0 and leaves the camera alone when no focus figure is set; otherwise copies its place
// and velocity to the follow point and returns 1.
void copy_focus_object_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_focus_object_motion);
    if (ram::scene_focus_figure(rdram) == 0) {
        r.ret(0);
        return;
    }
    const match_figure f = figure_at(r, ram::scene_focus_figure);
    const match_camera c = cam(r);
    c.follow_z() = f.pos_z();
    c.follow_x() = f.pos_x();
    c.follow_vel_z() = f.vel_z();
    c.follow_vel_x() = f.vel_x();
    r.ret(1);
}

// Outside phases 15 and 16 a level score asks for nothing: 1-1 in phase 13 is skipped, 2-1 goes
// on. request_frame_effect can still drop the request by match mode.
void request_result_frame_effect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_result_frame_effect);
    const int16_t id = r.arg<int16_t>();
    if (kernel::ram::match_mode(rdram) == 5) {
        return;
    }
    const uint8_t phase = scene_phase(r);
    if (phase == 15 || phase == 16 || side(r, 0).goals() != side(r, 1).goals()) {
        r.call(fn::request_frame_effect, id, uint8_t{4}, uint8_t{1});
    }
}

void request_frame_effect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_frame_effect);
    const auto [id, mode, flag] = r.args<int16_t, uint8_t, uint8_t>();
    if (r.call(fn::check_match_mode_4_5_9) != 0) {
        return;
    }
    // Id 70 overrides the caller's mode with 99; no other id has an influence here.
    r.call(fn::set_frame_effect_mode, uint8_t{2}, uint8_t{id == 70 ? uint8_t{99} : mode}, flag);
}

// Venue 10 gives 10, and 11 or 15 gives 11. A negative venue passes through unchanged, as the
// value is signed.
void get_capped_setting_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_capped_setting_index);
    const int8_t v = scene3d::ram::match_venue(rdram);
    r.ret(int32_t{v > last_venue ? last_venue + 1 : v});
}

// Brings an angle in degrees into 0..360 with one correction.
float wrap_degrees(float a) {
    // One correction is enough because the callers move an angle already in range by at most 5: -5
    // becomes 355 and 360 becomes 0.
    if (a < 0.0f) {
        return a + 360.0f;
    }
    if (a >= 360.0f) {
        return a - 360.0f;
    }
    return a;
}

// Moves yaw, pitch, focus and look height straight from the pad bits, without a script state.
// Opposite bits pressed together cancel out for turn, tilt and height.
void run_free_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_free_camera);
    const match_camera c = cam(r);
    const uint16_t buttons = frontend::ram::first_pad_pressed(rdram);
    if ((buttons & 0x2) != 0) {
        c.yaw() -= 5.0f;
    }
    if ((buttons & 0x1) != 0) {
        c.yaw() += 5.0f;
    }
    c.yaw() = wrap_degrees(c.yaw());
    if ((buttons & 0x8) != 0) {
        c.pitch() += 2.0f;
    }
    if ((buttons & 0x4) != 0) {
        c.pitch() -= 2.0f;
    }
    c.pitch() = wrap_degrees(c.pitch());
    struct direction {
        uint16_t bit;
        float turn;
    };
    // The order must match free_camera_factors, which is indexed by position in this list.
    static constexpr direction directions[] = {{0x400, 0.0f}, {0x200, 90.0f}, {0x800, 180.0f}, {0x100, 270.0f}};
    int32_t chosen = -1;
    for (uint32_t k = 0; k < 4; k++) {
        if ((buttons & directions[k].bit) != 0) {
            // A later match replaces an earlier one, so there are no diagonals: 0x400 with 0x100
            // moves in the 270-degree direction.
            chosen = static_cast<int32_t>(k);
        }
    }
    if (chosen >= 0) {
        const double factor = r.at(free_camera_factors, static_cast<uint32_t>(chosen));
        // The sum is not wrapped: yaw 350 with a turn of 90 goes on as 440, the same direction as
        // 80. The focus then moves 10 units, cosine along x and sine along z.
        const float angle = static_cast<float>(double(c.yaw() + directions[chosen].turn) * factor);
        c.focus_x() += 10.0f * cosine(r, angle);
        c.focus_z() += 10.0f * sine(r, angle);
    }
    if ((buttons & 0x10) != 0) {
        c.look_height() += 2.0f;
    }
    if ((buttons & 0x20) != 0) {
        c.look_height() -= 2.0f;
    }
}

} // namespace

// Only routines reached through r.call are listed. run_touchline_move, filled_entries and the
// other helpers take host arguments and are called directly.
routine_table camera_script_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_capped_setting_index),
        US_ROUTINE(follow_camera_point_by_default),
        US_ROUTINE(set_restart_camera_variant),
        US_ROUTINE(place_camera_at_touchline),
        US_ROUTINE(start_touchline_camera),
        US_ROUTINE(run_touchline_camera),
        US_ROUTINE(run_touchline_camera_both_teams),
        US_ROUTINE(run_touchline_camera_one_team),
        US_ROUTINE(run_phase9_camera),
        US_ROUTINE(run_phase9_camera_script),
        US_ROUTINE(set_camera_for_play_phase),
        US_ROUTINE(save_camera_view_and_follow_ball),
        US_ROUTINE(copy_focus_object_motion),
        US_ROUTINE(request_result_frame_effect),
        US_ROUTINE(request_frame_effect),
        US_ROUTINE(run_free_camera),
    };
    return {match_logic_section, table};
}

} // namespace us::match
