// The two line officials: each keeps to one touchline, level with the rear line of the team that
// defends its half, and moves only along z. A restart on its side sends it to the corner flag or
// just inside the goal line, where it raises its flag and points.
#include "us_match/routines.hpp"

#include "officials_access.hpp"

namespace us::match {
namespace {

using namespace officials;

// The handler table of the line officials' states, in the overlay's data (codes 0-10).
using ram::line_official_handler_table;

// Official action codes of the line officials' states.
constexpr uint16_t standing = 0;
constexpr uint16_t sidestep = 1;
constexpr uint16_t stopping = 2;
constexpr uint16_t direction_sign = 3;
// Both the goal-kick sign and the corner sign start under this code.
constexpr uint16_t restart_sign = 4;
constexpr uint16_t turning = 6;
constexpr uint16_t raising = 7;
constexpr uint16_t flagging = 8;
constexpr uint16_t flagging_phase8 = 9;

constexpr uint16_t standing_animation = 544;
constexpr uint16_t corner_sign_animation = 546;
constexpr uint16_t flag_animation = 547;
constexpr uint16_t flag_phase8_animation = 548;
constexpr uint32_t sidestep_pose = 310;
constexpr uint32_t stop_pose = 311;
constexpr uint32_t turn_pose = 312;
constexpr uint32_t raise_pose = 313;
constexpr uint32_t direction_pose = 316;
constexpr uint32_t goal_kick_pose = 141;

// flags_c4: a restart on this side is marked, the target is held, signal now.
constexpr uint32_t restart_marked = 0x1;
// While this is set, update_line_official_target neither follows the rear line nor calls
// adjust_line_official_target, so the restart's z stays the target.
constexpr uint32_t target_held = 0x2;
// Lets a sidestepping official break off at once, whatever distance is left. Without it a marked
// official first closes to under 30 units.
constexpr uint32_t signal_now = 0x4;
// Starting the turn or the raise clears all three together, which also releases the held target.
constexpr uint32_t restart_bits = restart_marked | target_held | signal_now;
// match_state_flags bit 0x2000: a restart is being set up.
constexpr uint32_t restart_set_up = 0x2000;

constexpr float touchline_x = 369.0f;
constexpr uint8_t throw_in_phase = 2;
constexpr uint8_t goal_kick_phase = 3;
constexpr uint8_t corner_phase = 4;
constexpr uint8_t foul_restart_phase = 8;
constexpr uint8_t goal_phase = 10;

// Side 0 stands on the touchline at +x, side 1 on the one at -x.
bool plus_touchline(uint32_t side) { return side == 0; }

// Side 0 follows team 0 when that team attacks +z, side 1 the other team.
team_record followed_team(const routine& r, uint32_t side) {
    // If team 0 attacks +z, side 0 gets team 0 and side 1 gets team 1; if it attacks -z, the two
    // swap. Side 0 thus gets the team attacking +z in either case.
    const bool team0_plus = attacks_plus_z(r.at(ram::team_records, 0));
    return r.at(ram::team_records, (side == 0) == team0_plus ? 0 : 1);
}

void place_line_official(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_line_official);
    const auto [g, side] = r.args<match_figure, uint32_t>();
    const official_figure f = as_official(g);
    // Leaves before the first write, so a skipped placement keeps the figure exactly as it was.
    if (skip_official_placement(rdram) != 0) {
        return;
    }
    f.active() = 2;
    const bool plus = plus_touchline(side);
    // Facing 3/2 pi looks along -x and half pi along +x, so each official looks across the pitch
    // from its own touchline.
    f.rest_facing() = plus ? three_half_pi : half_pi;
    const float x = plus ? touchline_x : -touchline_x;
    const team_record t = followed_team(r, side);
    // Stored because the per-frame target update reads the rear line through this field and does
    // not choose the team again.
    f.team() = t.addr();
    const float rear = static_cast<float>(t.last_line().get());
    // Side 1 takes the rear line with its sign turned; update_line_official_target applies the
    // same rule and the two must stay in step.
    const float z = plus ? rear : -rear;
    f.pos_z() = z;
    f.pos_x() = x;
    f.facing() = f.rest_facing().get();
    f.target_z() = static_cast<int16_t>(trunc_w(z));
    f.target_x() = static_cast<int16_t>(trunc_w(x));
    // The adjustment reads the target z and the sign of the x position, so both have to be written
    // before this call.
    r.call(fn::adjust_line_official_target, f.addr());
    // The position is then taken from the adjusted target, so the official starts in place instead
    // of sidestepping there. In a corner phase a z of 300 may become 514, and the figure is put at
    // 514.
    f.pos_z() = static_cast<float>(f.target_z().get());
    f.pos_x() = static_cast<float>(f.target_x().get());
    update_transform(r, f);
    r.call(fn::set_line_official_standing, f.addr());
}

// The order matters: the target and flags are refreshed first, the state's handler then acts on
// this frame's distance, and the transform is updated last so that it includes the handler's
// movement.
void update_line_official(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_line_official);
    const match_figure f = r.arg<match_figure>();
    r.call(fn::update_line_official_target, f.addr());
    const uint32_t code = f.action_id();
    // Checked before the lookup, since a code past the table would give an address that is no
    // handler.
    if (code >= line_official_handler_table.count) {
        r.fatal("line official 0x%08X: state %u lies past the handler table\n", f.addr(), code);
    }
    r.call(recomp::fn_addr{r.at(line_official_handler_table, code).get()}, f.addr());
    update_transform(r, f);
}

void update_line_official_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_line_official_target);
    const official_figure f = as_official(r.arg<match_figure>());
    if ((f.flags_c4() & target_held) == 0) {
        const int16_t rear = r.view<team_record>(f.team()).last_line();
        f.target_z() = static_cast<int16_t>(f.line_side() == 1 ? -rear : rear);
        r.call(fn::adjust_line_official_target, f.addr());
    }
    // Runs after the normal target is set, so a restart that holds its own z overrides it in the
    // same frame. A figure already marked is not marked again until the turn or raise clears its
    // flags.
    if ((f.flags_c4() & restart_marked) == 0 && (match_state(r).match_flags_a() & restart_set_up) != 0) {
        r.call(fn::func_8023B264_ovl_4A9360, f.addr());
    }
    const float d = static_cast<float>(f.target_z().get()) - f.pos_z();
    // Keeps the sign: positive means the target lies towards +z. The sidestep takes its direction
    // from this.
    f.target_distance() = d;
    f.target_angle() = d > 0.0f ? 0.0f : pi_f;
    // Despite the field's name, this is the distance left, and the states compare it with 5 and 30
    // units. Target 100 from z 130 gives distance -30, angle pi and 30 here.
    f.move_speed() = std::fabs(d);
}

void adjust_line_official_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_line_official_target);
    const official_figure f = as_official(r.arg<match_figure>());
    const match_ball b = ball(r);
    const int16_t sz = b.restart_z();
    const int16_t sx = b.restart_x();
    const int16_t tz = f.target_z();
    switch (latched_phase(r)) {
    // The official's end is judged by the sign of its target z. A target of 300 with the corner at
    // +z and -x becomes 514; with the corner at +z and +x it stays 300. A target of 0 matches
    // neither case.
    case corner_phase:
        // To the corner flag on the official's own touchline, just beyond the goal line.
        if (tz > 0 && sz > 0 && sx < 0) {
            f.target_z() = 514;
        } else if (tz < 0 && sz < 0 && sx > 0) {
            f.target_z() = -514;
        }
        break;
    case throw_in_phase:
        // Moves the official off the thrower's spot when its target is less than 10 units away.
        // For a throw at z 100 and a target of 95, the official at +x goes to 120 and the one at
        // -x to 80. A gap of exactly 10 changes nothing, nor does a throw on the other touchline.
        if (std::fabs(static_cast<float>(tz - sz)) < 10.0f) {
            if (f.pos_x() > 0.0f && sx > 0) {
                f.target_z() = static_cast<int16_t>(sz + 20);
            } else if (f.pos_x() < 0.0f && sx < 0) {
                f.target_z() = static_cast<int16_t>(sz - 20);
            }
        }
        break;
    case goal_phase:
        f.target_z() = static_cast<int16_t>(f.pos_x() > 0.0f ? 150 : -150);
        break;
    default:
        break;
    }
}

// Marks the restart for the official whose side or end it concerns.
void func_8023B264_ovl_4A9360(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8023B264_ovl_4A9360);
    const official_figure f = as_official(r.arg<match_figure>());
    const match_ball b = ball(r);
    const int16_t sz = b.restart_z();
    const int16_t sx = b.restart_x();
    // The -z end belongs to side 0 and the +z end to side 1; a z of exactly 0 counts as side 1.
    const uint16_t end_side = sz < 0 ? 0 : 1;
    switch (play_phase(r)) {
    case 2:
    case 5:
    case 6:
    case 7:
        // A spot on the half-way line's x marks nobody.
        if ((sx > 0 && f.line_side() == 0) || (sx < 0 && f.line_side() == 1)) {
            // No target is held here: the official signals from where it is, while its target goes
            // on following the rear line.
            f.flags_c4() |= restart_marked | signal_now;
        }
        break;
    case 3:
    case 4:
        if (f.line_side() == end_side) {
            // Without signal_now the official has to run first; line_official_sidestep_step starts
            // the turn once less than 30 units remain.
            f.flags_c4() |= restart_marked | target_held;
            f.target_z() = static_cast<int16_t>(sz < 0 ? -499 : 499);
        }
        break;
    case foul_restart_phase:
        // Chosen by team, not by side: the official who follows the conceding team's opponents
        // goes level with the stoppage and holds that z.
        if (f.team() == r.view<team_record>(b.conceding_team()).opponent_team()) {
            f.flags_c4() |= restart_marked | target_held;
            f.target_z() = b.stoppage_z().get();
        }
        break;
    case 9:
        if (f.line_side() == end_side) {
            // Marks without holding a target, so the distance that decides when to signal is still
            // measured to the rear line.
            f.flags_c4() |= restart_marked;
        }
        break;
    default:
        break;
    }
}

// The common way back to rest after placement, stopping and the signs. It does not touch the
// facing, so callers that turned the figure must restore it themselves.
void set_line_official_standing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_line_official_standing);
    const match_figure f = r.arg<match_figure>();
    start_official_action(r, f, standing);
    r.call(fn::stop_horizontal_motion, f.addr());
    set_animation(r, f, standing_animation);
}

void line_official_standing_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_official_standing_step);
    const official_figure f = as_official(r.arg<match_figure>());
    // Both bits are needed, and a due signal wins over a run. The run starts above 5 units and
    // line_official_sidestep_step stops it below 5, so at exactly 5 neither happens.
    if ((f.flags_c4() & (restart_marked | signal_now)) == (restart_marked | signal_now)) {
        r.call(fn::start_line_official_raise, f.addr());
    } else if (f.move_speed() > 5.0f) {
        r.call(fn::start_line_official_sidestep, f.addr());
    }
}

void start_line_official_sidestep(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_line_official_sidestep);
    const official_figure f = as_official(r.arg<match_figure>());
    start_official_action(r, f, sidestep);
    start_counted_pose(r, f, sidestep_pose);
    // Clears any mirroring left by an earlier pose, because the test below only ever sets the
    // flag.
    r.call(fn::clear_model_flag_0x10, f.addr());
    const bool forwards = f.target_distance() > 0.0f;
    f.heading() = forwards ? 0.0f : pi_f;
    // The sidestep pose faces the pitch: mirrored when the run goes the other way round.
    if (forwards == (f.line_side() == 1)) {
        r.call(fn::set_model_flag_0x10, f.addr());
    }
    // Facing is now 0 or pi, the same two values as the target angle, so the step can tell by
    // comparing them whether the target has moved to the other side.
    f.facing() = f.heading().get();
}

void line_official_sidestep_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_official_sidestep_step);
    const official_figure f = as_official(r.arg<match_figure>());
    const float d = std::fabs(r.call<float>(fn::get_wrapped_angle_difference, f.facing().get(), f.target_angle().get()));
    const uint32_t c4 = f.flags_c4();
    // Tested before the stop below, so a marked official that is nearly there turns to signal
    // instead of coming to rest.
    if ((c4 & signal_now) != 0 || ((c4 & restart_marked) != 0 && f.move_speed() < 30.0f)) {
        r.call(fn::start_line_official_turn, f.addr());
        return;
    }
    // An angle over a quarter turn means the target is now behind. The official stops first, and a
    // new sidestep can then start the other way from standing.
    if (d > half_pi || f.move_speed() < 5.0f) {
        r.call(fn::start_line_official_stop, f.addr());
        return;
    }
    // Speed is a twentieth of the distance left, held between 0.5 and 2: 60 units give 2, 20 give
    // 1, and 8 give 0.5 instead of 0.4. The run therefore eases off as it nears the target.
    float v = 0.05f * f.move_speed();
    v = v < 0.5f ? 0.5f : v > 2.0f ? 2.0f : v;
    f.vel_z() = f.target_distance() < 0.0f ? -v : v;
    f.pos_z() = f.pos_z() + f.vel_z();
    // The legs keep pace with the movement, but by no less than 0.7 frames a step: speed 2
    // advances 1.3 frames, speed 1 gives 0.65 and is raised to 0.7.
    const float step = 0.65f * v;
    const match_model m = model_of(r, f);
    m.current_frame() = m.current_frame() + (step > 0.7f ? step : 0.7f);
    // The cycle restarts at frame 0 and drops any excess past 19.
    if (m.current_frame() >= 19.0f) {
        m.current_frame() = 0.0f;
    }
}

void start_line_official_stop(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_line_official_stop);
    const match_figure f = r.arg<match_figure>();
    start_official_action(r, f, stopping);
    start_counted_pose(r, f, stop_pose);
    // Replaces the running speed with a fixed slow slide that keeps the direction of the run.
    f.vel_z() = f.vel_z() > 0.0f ? 0.22222222f : -0.22222222f;
}

void line_official_stop_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_official_stop_step);
    const official_figure f = as_official(r.arg<match_figure>());
    f.pos_z() = f.pos_z() + f.vel_z();
    if (advance_frame(r, f, 1.2f, 27.0f)) {
        // A restart marked during the stop is not lost: nothing here clears the flags, and the
        // standing step looks at them next. The facing still lies along the touchline, so it is
        // turned back to the pitch here.
        r.call(fn::set_line_official_standing, f.addr());
        f.facing() = f.rest_facing().get();
    }
}

void start_line_official_turn(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_line_official_turn);
    const official_figure f = as_official(r.arg<match_figure>());
    f.flags_c4() &= ~restart_bits;
    start_official_action(r, f, turning);
    // Flips whatever mirroring the sidestep chose, so the turn pose depends on the direction of
    // the run before it.
    r.call(fn::toggle_model_flag_0x10, f.addr());
    start_counted_pose(r, f, turn_pose);
    // A twenty-fifth of the distance left, at most 1.2 and with no lower limit: 30 units or more
    // give 1.2, 20 give 0.8. The sign below comes from the old velocity, not from the target.
    float v = 0.04f * f.move_speed();
    v = v > 1.2f ? 1.2f : v;
    f.vel_z() = f.vel_z() > 0.0f ? v : -v;
}

void line_official_turn_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_official_turn_step);
    const match_figure f = r.arg<match_figure>();
    const bool flag = advance_frame(r, f, 1.2f, 38.0f);
    // Reads the frame after the advance above. The figure slides along the touchline until frame
    // 30 and finishes the pose, up to frame 38, on the spot.
    if (model_of(r, f).current_frame() < 30.0f) {
        f.pos_z() = f.pos_z() + f.vel_z();
    }
    if (flag) {
        r.call(fn::start_line_official_flag, f.addr());
    }
}

// The signal from a standstill: no slide and no mirror flip, unlike start_line_official_turn. Both
// lead to start_line_official_flag.
void start_line_official_raise(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_line_official_raise);
    const official_figure f = as_official(r.arg<match_figure>());
    f.flags_c4() &= ~restart_bits;
    start_official_action(r, f, raising);
    start_counted_pose(r, f, raise_pose);
    f.facing() = f.rest_facing().get();
}

void line_official_raise_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_official_raise_step);
    const match_figure f = r.arg<match_figure>();
    if (advance_frame(r, f, 1.0f, 36.0f)) {
        r.call(fn::start_line_official_flag, f.addr());
    }
}

void start_line_official_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_line_official_flag);
    const official_figure f = as_official(r.arg<match_figure>());
    // Checked before any state is started, so phase 8 gets just its own action code and animation.
    if (play_phase(r) == foul_restart_phase) {
        r.call(fn::start_line_official_flag_phase8, f.addr());
        return;
    }
    start_official_action(r, f, flagging);
    f.facing() = f.rest_facing().get();
    set_animation(r, f, flag_animation);
}

void start_line_official_flag_phase8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_line_official_flag_phase8);
    const official_figure f = as_official(r.arg<match_figure>());
    start_official_action(r, f, flagging_phase8);
    set_animation(r, f, flag_phase8_animation);
    f.facing() = f.rest_facing().get();
}

void line_official_flag_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_official_flag_step);
    const match_figure f = r.arg<match_figure>();
    // Does nothing until the flag animation has ended, then picks the sign to follow. Every phase
    // other than goal kick and corner, throw-ins included, gets the direction sign.
    if (model_of(r, f).status() != animation_end) {
        return;
    }
    switch (latched_phase(r)) {
    case goal_kick_phase:
        r.call(fn::start_line_official_goal_kick_sign, f.addr());
        break;
    case corner_phase:
        r.call(fn::start_line_official_corner_sign, f.addr());
        break;
    default:
        r.call(fn::start_line_official_direction_sign, f.addr());
        break;
    }
}

void start_line_official_goal_kick_sign(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_line_official_goal_kick_sign);
    const official_figure f = as_official(r.arg<match_figure>());
    start_official_action(r, f, restart_sign);
    f.facing() = f.rest_facing().get();
    start_counted_pose(r, f, goal_kick_pose);
}

void start_line_official_corner_sign(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_line_official_corner_sign);
    const official_figure f = as_official(r.arg<match_figure>());
    start_official_action(r, f, restart_sign);
    f.facing() = f.rest_facing().get();
    set_animation(r, f, corner_sign_animation);
}

void start_line_official_direction_sign(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_line_official_direction_sign);
    const official_figure f = as_official(r.arg<match_figure>());
    start_official_action(r, f, direction_sign);
    f.facing() = f.rest_facing().get();
    // Cleared first because the turn or sidestep may have left the pose mirrored, and the test
    // below can set the flag but not clear it.
    r.call(fn::clear_model_flag_0x10, f.addr());
    // Points towards the end the restart team attacks.
    const bool team_plus = attacks_plus_z(r.view<team_record>(ball(r).conceding_team()));
    // Side 1 pointing to +z and side 0 pointing to -z need the mirrored pose, the same pairing as
    // in the sidestep.
    if ((f.line_side() != 0) == team_plus) {
        r.call(fn::set_model_flag_0x10, f.addr());
    }
    start_counted_pose(r, f, direction_pose);
}

// The sign states end after a number of counted frames or with their animation.
template <const routine_id& Id, int Frames>
void official_pose_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const match_figure f = r.arg<match_figure>();
    // The frame limit is a template argument: the table below registers one version for 61 frames
    // and one for 50, each under its own routine id.
    if (advance_frame(r, f, 1.0f, static_cast<float>(Frames))) {
        r.call(fn::set_line_official_standing, f.addr());
    }
}

template <const routine_id& Id>
void official_wait_animation_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const match_figure f = r.arg<match_figure>();
    // Two ids share this body. It checks the model's status on each call and goes back to standing
    // when the animation reports its end.
    if (model_of(r, f).status() == animation_end) {
        r.call(fn::set_line_official_standing, f.addr());
    }
}

} // namespace

routine_table line_official_routines() {
    // The step functions have internal linkage, so this table is what makes them reachable from
    // outside; a new state needs an entry here.
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_line_official),
        US_ROUTINE(update_line_official),
        US_ROUTINE(update_line_official_target),
        US_ROUTINE(func_8023B264_ovl_4A9360),
        US_ROUTINE(adjust_line_official_target),
        US_ROUTINE(set_line_official_standing),
        US_ROUTINE(line_official_standing_step),
        US_ROUTINE(start_line_official_sidestep),
        US_ROUTINE(line_official_sidestep_step),
        US_ROUTINE(start_line_official_stop),
        US_ROUTINE(line_official_stop_step),
        US_ROUTINE(start_line_official_turn),
        US_ROUTINE(line_official_turn_step),
        US_ROUTINE(start_line_official_raise),
        US_ROUTINE(line_official_raise_step),
        US_ROUTINE(start_line_official_flag),
        US_ROUTINE(line_official_flag_step),
        US_ROUTINE(start_line_official_direction_sign),
        US_TEMPLATE_ROUTINE(official_pose_step_61, official_pose_step<fn::official_pose_step_61, 61>),
        US_ROUTINE(start_line_official_goal_kick_sign),
        US_TEMPLATE_ROUTINE(official_pose_step_50, official_pose_step<fn::official_pose_step_50, 50>),
        US_ROUTINE(start_line_official_corner_sign),
        US_TEMPLATE_ROUTINE(official_wait_animation_end_a, official_wait_animation_end<fn::official_wait_animation_end_a>),
        US_ROUTINE(start_line_official_flag_phase8),
        US_TEMPLATE_ROUTINE(official_wait_animation_end_b, official_wait_animation_end<fn::official_wait_animation_end_b>),
        US_TEMPLATE_ROUTINE(empty_step_8023beb8, no_effect<fn::empty_step_8023beb8>),
    };
    return {match_actions_section, table};
}

} // namespace us::match
