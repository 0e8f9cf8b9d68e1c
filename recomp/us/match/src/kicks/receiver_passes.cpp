// Passes to a team-mate played from the ball-action code: a lead pass to a given receiver, a
// pass to the figure of the pending request (lofted, or driven along the ground), and a pass
// into the path of the play partner whose aim point a poor or hurried passer may scatter.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "../motion/motion_access.hpp"
#include "kick_access.hpp"

namespace us::match {
namespace {

using namespace kicks;

constexpr uint32_t kick_kinds = 3;
constexpr uint32_t cue_requested_pass = fn::watch_featured_kick_d.addr.vram;
constexpr uint32_t cue_through_pass = fn::watch_featured_kick_e.addr.vram;
constexpr float lead_speed_limit = 6.0f;
// One eighteenth, half of a gravity of 1/9 per frame squared: a ball has to rise at m / 18 to come
// down after m frames. lofted_rise is the same rule for 40 frames, 40 / 18 = 2.2222.
constexpr float half_rest_gravity = 0.055555556f;
constexpr int16_t lofted_spin = -400;
constexpr int16_t ground_spin = 1000;
constexpr uint16_t kick_type_lead = 12;
constexpr uint16_t kick_type_requested = 24;
constexpr uint32_t lofted_b = 0x1000;
constexpr uint32_t lead_a = 0x800000;
constexpr uint32_t driven_a = 0x2000;
constexpr uint32_t ground_a = 0x20000;
constexpr uint32_t scattered_a = 0x40000000;
constexpr uint16_t lead_cooldown = 15;
constexpr uint32_t team_no_drive = 0x8000;
constexpr uint32_t side_drive_button = 0x10000;
constexpr uint16_t drive_button = 0x8000;
constexpr uint32_t lofted_frames = 47;
constexpr uint32_t driven_frames = 40;
constexpr uint32_t goal_mouth_frames = 20;
constexpr float goal_mouth_speed = 2.28f;
constexpr int16_t goal_mouth_z = 409;
constexpr int16_t goal_mouth_x = 80;
constexpr float lofted_frames_f = 40.0f;
constexpr float lofted_unit = 0.025f;
constexpr float lofted_rise = 2.2222223f;
constexpr float lofted_rise_slope = 0.0005f;
// Close to the tangent of 5 degrees, so a ground pass that takes its rise from its speed leaves at
// about that angle.
constexpr float ground_rise = 0.087488f;
constexpr float driven_extra = 10.0f;
constexpr uint16_t requested_kick_flags = 0x100;
constexpr uint16_t through_kick_flags = 0x40;
constexpr uint16_t pass_event = 0x4;
constexpr uint8_t pass_rating = 0x29;
constexpr uint16_t pass_rating_flags = 512;
constexpr uint32_t erratic_player = 0x4;
constexpr int32_t top_rating = 105;
constexpr float fast_ball = 2.0f;
constexpr int32_t mate_penalty = -20;
constexpr int32_t opponent_penalty = -50;
constexpr uint32_t scatter_roll = 50;
constexpr uint16_t lofted_through = 0x40;
constexpr int32_t estimate_first = 15;
constexpr int32_t through_frames = 40;
// Both lines reach 1.10 at an input of 106 and spread apart below it: at 50 an unscattered pass
// gets about 0.915, a scattered one about 0.809.
constexpr float through_k = 0.0033018868f;
constexpr float through_b = 0.75f;
constexpr float scattered_k = 0.0051886793f;
constexpr float scattered_b = 0.55f;
constexpr uint16_t path_step_last = 59;
constexpr uint32_t partner_clear = 0x208000;
constexpr uint8_t lofted_control_bit = 0x2;
constexpr int32_t scatter_limit = 50;
constexpr uint16_t scatter_z_sign = 0x10;
constexpr uint16_t scatter_x_sign = 0x20;
constexpr int32_t estimate_limit = 100000;

struct bearing {
    float angle;
    float distance;
};

// Bearing and distance from the ball to where the figure will be after n frames at speed s.
bearing to_predicted(const routine& r, const match_figure& f, uint32_t n, float speed) {
    const ball_record b = match_ball_record(r);
    const recomp::StackFrame local(r.ctx(), 8);
    // Angle and distance both come back through the two words of local, and the call's own return
    // value is not used. In to_point the angle is the return value instead.
    r.call<float>(fn::get_bearing_to_predicted_teammate, b.z().get(), b.x().get(), f.addr(), n, local.addr(), speed);
    const mem_span<float> pair = r.span<float>(local.addr(), 2);
    return {pair[0], pair[1]};
}

bearing to_point(const routine& r, float z, float x) {
    const recomp::StackFrame local(r.ctx(), 8);
    const float angle = r.call<float>(fn::get_angle_and_distance_from_position, ball_flight::ball_ram::ball_addr, z, x, local.addr());
    return {angle, r.span<float>(local.addr(), 2)[1]};
}

bearing to_play_target(const routine& r, const play_record& plan) {
    return to_point(r, static_cast<float>(plan.target_z()), static_cast<float>(plan.target_x()));
}

float speed_cap(const routine& r, uint32_t table, int32_t kind) {
    // The cast turns a negative kind into a huge number, so one comparison catches both ends of
    // the range 0 to 2.
    if (static_cast<uint32_t>(kind) >= kick_kinds) {
        r.fatal("kick kind %d lies past the speed caps\n", kind);
    }
    return r.span<float>(table, kick_kinds)[static_cast<uint32_t>(kind)];
}

// The lofted pass of both the requested and the through pass: its speeds, spin and flag.
void lofted(const routine& r, float d, int32_t kind, uint32_t cap_table, float& h, float& v) {
    const ball_record b = match_ball_record(r);
    // Forty frames of drag are added to the distance before it is divided by 40: distance 80 with
    // drag 0.1 gives (80 + 4) * 0.025 = 2.1, unless the cap for this kind is lower.
    h = std::min((d + lofted_frames_f * b.drag()) * lofted_unit, speed_cap(r, cap_table, kind));
    v = (1.0f + d * lofted_rise_slope) * lofted_rise - (kind != 0 ? b.y() * rom_float(r, ram::lofted_pass_height_allowance) : 0.0f);
    b.dip() = lofted_spin;
    b.flags_b() |= lofted_b;
}

void launch_lead_pass(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_lead_pass);
    const auto [k, receiver] = r.args<match_figure, match_figure>();
    release(r, k);
    // The frames the receiver is run forward and the frames of flight, m below, are separate
    // constants. The aim is his place after n frames, so a change to one has to be weighed against
    // the other.
    const uint32_t n = trunc_u32(rom_float(r, ram::lead_pass_frames));
    const bearing to = to_predicted(r, receiver, n, receiver.top_speed_with_ball());
    const ball_record b = match_ball_record(r);
    const float m = rom_float(r, ram::lead_pass_flight_time);
    const float h = std::min((to.distance + m * b.drag()) / m, lead_speed_limit);
    const float v = m * (to.distance * rom_float(r, ram::lead_pass_height_factor) + 1.0f) * half_rest_gravity;
    b.dip() = lofted_spin;
    b.state() = ball_flight::state_flight;
    b.kick_type() = kick_type_lead;
    b.flags_b() |= lofted_b;
    b.flags_a() |= lead_a;
    r.call(fn::launch_ball_horizontal_vertical, h, v, to.angle);
    r.call(fn::predict_ball_landing_high);
    r.call(fn::choose_kick_challenger, k.addr(), receiver.addr());
    k.touch_countdown() = lead_cooldown;
}

void launch_pass_to_requested_receiver(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_pass_to_requested_receiver);
    const auto [k, kind] = r.args<match_figure, int32_t>();
    const ball_record b = match_ball_record(r);
    const control_record request = r.view<control_record>(b.kicker_control());
    // The receiver and the held buttons are taken from the request before the release, so they do
    // not depend on what it does to the ball's record.
    const match_figure receiver = r.view<match_figure>(request.figure());
    const uint16_t held = request.held();
    release(r, k);
    const kick_team team = kick_team_of(r, k);
    // This can only clear driven_a, which turns a driven pass into a lofted one. The plan flag is
    // enough alone; the held button counts only together with side_drive_button.
    if ((team.plan().plan_flags() & team_no_drive) != 0 || ((team.match_word() & side_drive_button) != 0 && (held & drive_button) != 0)) {
        b.flags_a() &= ~driven_a;
    }
    bearing to{};
    float h;
    float v;
    if ((b.flags_a() & driven_a) == 0) {
        to = to_predicted(r, receiver, lofted_frames, receiver.top_speed_with_ball());
        lofted(r, to.distance, kind, ram::requested_pass_speed_caps, h, v);
    } else {
        to = to_predicted(r, receiver, driven_frames, receiver.top_speed_with_ball());
        r.call(fn::set_play_target_at_angle, k.addr(), to.angle, to.distance);
        const play_record plan = play_record_of(r, k);
        uint32_t n = driven_frames;
        // The target was set just above so that its coordinates can be tested here. Both limits
        // are strict: z -420 with x 30 qualifies, z 409 does not. Bearing, distance and n change
        // together, because the fit below needs a matching set.
        if (std::abs(plan.target_z().get()) > goal_mouth_z && std::abs(plan.target_x().get()) < goal_mouth_x) {
            to = to_predicted(r, receiver, goal_mouth_frames, goal_mouth_speed);
            n = goal_mouth_frames;
        }
        r.call(fn::fit_ball_speed_curve, n, to.distance, driven_extra);
        b.dip() = ground_spin;
        b.flags_a() |= ground_a;
        // Read only after the fit, and v follows from h, so the launch angle stays the same at any
        // speed.
        h = b.speed();
        v = h * ground_rise;
    }
    b.state() = ball_flight::state_flight;
    b.kick_type() = kick_type_requested;
    b.kick_flags() |= requested_kick_flags;
    r.call(fn::launch_ball_horizontal_vertical, h, v, to.angle);
    predict_landing(r);
    // Set from the final bearing, since the goal-mouth case may have moved the aim and the lofted
    // case has set no target yet. The aim point is copied from it.
    r.call(fn::set_play_target_at_angle, k.addr(), to.angle, to.distance);
    const play_record plan = play_record_of(r, k);
    ram::aim_point_z(rdram) = static_cast<float>(plan.target_z());
    ram::aim_point_x(rdram) = static_cast<float>(plan.target_x());
    ram::play_state(rdram) |= pass_event;
    ram::marked_runner(rdram) = receiver.addr();
    r.call(fn::add_featured_player_watcher, k.addr(), cue_requested_pass);
    r.call(fn::start_interception_watch_b, k.addr());
}

// Finds the smallest n, from first upward, whose run distance exceeds d, then adds one step and
// two per radian of turn, truncated. With n 20 and a turn of 1.3 radians the result is 20 + 1 + 2
// = 23.
void estimate_steps_to_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::estimate_steps_to_point);
    const auto [f, z, x, first] = r.args<match_figure, float, float, int32_t>();
    const recomp::StackFrame local(ctx, 8);
    const float a = r.call<float>(fn::get_angle_and_distance_from_position, f.addr(), z, x, local.addr());
    const float d = r.span<float>(local.addr(), 2)[1];
    int32_t n = first;
    while (r.call<float>(fn::get_run_distance_in_steps, f.addr(), n) <= d) {
        if (++n - first > estimate_limit) {
            r.fatal("figure 0x%08X never covers %f units\n", f.addr(), static_cast<double>(d));
        }
    }
    r.ret(n + 1 + trunc_w(2.0f * motion::abs_difference(r, f.facing(), a)));
}

// A move of at most e, less a draw below the accuracy, never negative.
int32_t scatter_move(const routine& r, int32_t e, int32_t accuracy) {
    // accuracy has to be at least 1, which the through pass ensures. With e 30 a draw of 12 moves
    // the point by 18 and a draw of 40 by 0, so a high accuracy often leaves it in place.
    return std::max(e - static_cast<int32_t>(random_below(r, static_cast<uint32_t>(accuracy))), 0);
}

void scatter_aim_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scatter_aim_point);
    const auto [f, accuracy] = r.args<match_figure, int32_t>();
    const play_record plan = play_record_of(r, f);
    // Measured before either coordinate changes. A move is limited to 50 units, or to the length
    // of a shorter pass.
    const int32_t e = std::min(trunc_w(to_play_target(r, plan).distance), scatter_limit);
    const int32_t dz = scatter_move(r, e, accuracy);
    const int32_t dx = scatter_move(r, e, accuracy);
    const uint16_t bits = r.view<match_figure>(match_ball_record(r).last_toucher()).random_bits();
    plan.target_z() = static_cast<int16_t>(plan.target_z() + ((bits & scatter_z_sign) != 0 ? dz : -dz));
    plan.target_x() = static_cast<int16_t>(plan.target_x() + ((bits & scatter_x_sign) != 0 ? dx : -dx));
}

void launch_through_pass(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_through_pass);
    const auto [k, kind] = r.args<match_figure, int32_t>();
    // Called first because the partner is read from the play record further down and his address
    // is used directly.
    r.call(fn::ensure_team_partner, k.addr());
    const ball_record b = match_ball_record(r);
    // The incoming ball as the kicker met it, before the release makes him its last toucher.
    const uint32_t toucher = b.last_toucher();
    const bool fast = b.speed() >= fast_ball;
    release(r, k);
    b.state() = ball_flight::state_flight;
    int32_t rating = static_cast<int32_t>(r.call(fn::compute_player_rating, k.addr(), player_of(r, k).byte(pass_rating).get(), pass_rating_flags));
    if ((player_of(r, k).skill_flags() & erratic_player) != 0) {
        rating = std::min(rating + static_cast<int32_t>(random_below(r, 30)), top_rating);
    }
    bool scattered = false;
    if (toucher != 0 && toucher != k.addr()) {
        int32_t penalty = 0;
        if (fast) {
            penalty = r.view<match_figure>(toucher).team() == k.team() ? mate_penalty : opponent_penalty;
        }
        // Only a ball that came from another figure can be scattered. Rating 80 and a fast ball
        // from an opponent give q 30, and any q up to 50 scatters without fail; a slow ball leaves
        // q at 80, where draws of 50 to 79 spare the aim.
        const int32_t q = std::max(rating + penalty, 1);
        if (random_below(r, static_cast<uint32_t>(q)) < scatter_roll) {
            scattered = true;
            r.call(fn::scatter_aim_point, k.addr(), q);
        }
    }
    const play_record plan = play_record_of(r, k);
    const match_figure partner = r.view<match_figure>(plan.partner());
    // Taken after the scatter, so the ball goes to the moved point.
    bearing to = to_play_target(r, plan);
    int32_t steps;
    float h;
    float v;
    if ((k.request_flags() & lofted_through) == 0) {
        b.dip() = ground_spin;
        b.flags_a() |= ground_a;
        steps = static_cast<int32_t>(r.call(fn::estimate_steps_to_point, partner.addr(), static_cast<float>(plan.target_z()),
                                            static_cast<float>(plan.target_x()), estimate_first));
        if (kind == 1) {
            v = rom_float(r, ram::kind_1_through_vertical);
            const float limit = rom_float(r, ram::kind_1_through_speed_limit);
            // More steps mean a slower ball: distance 100 over 20 steps is 5, and a limit of 4
            // stretches it to 25 steps.
            if (steps != 0 && to.distance / static_cast<float>(steps) > limit) {
                steps = trunc_w(to.distance / limit);
            }
        } else {
            v = ground_rise * b.speed();
        }
        r.call(fn::fit_ball_speed_curve, steps, to.distance, 0.0f);
        // For ratings up to 105 the sum stays at 105 or less, and a lower rating gets the wider
        // spread. The floor of 1 keeps the draw's range from becoming empty.
        const int32_t extra = static_cast<int32_t>(random_below(r, static_cast<uint32_t>(std::max(106 - rating, 1))));
        const float s = static_cast<float>(rating + extra) * (scattered ? scattered_k : through_k) + (scattered ? scattered_b : through_b);
        // The scale is only lowered here, not raised. It has to be settled before the curve is
        // applied, because h is read from the result.
        if (s < b.profile_scale()) {
            b.profile_scale() = s;
        }
        r.call(fn::apply_ball_speed_curve, b.addr());
        h = b.speed();
    } else {
        steps = static_cast<int32_t>(r.call(fn::estimate_steps_to_point, partner.addr(), static_cast<float>(plan.target_z()),
                                            static_cast<float>(plan.target_x()), estimate_first));
        // If the partner needs fewer than 40 steps, the target moves on in the attacking direction
        // by the spare frames times the kicker's full speed: 30 steps at speed 2 move it by 20.
        // The old bearing no longer fits then and is taken again.
        const int32_t n = trunc_w(lofted_frames_f - static_cast<float>(steps));
        if (n > 0) {
            const float ahead = static_cast<float>(n) * k.full_speed();
            const float z = static_cast<float>(plan.target_z()) + (attacks_plus_z(team_of(r, k)) ? ahead : -ahead);
            plan.target_z() = static_cast<int16_t>(trunc_w(z));
            to = to_play_target(r, plan);
        }
        lofted(r, to.distance, kind, ram::through_pass_speed_caps, h, v);
        r.view<control_record>(k.control()).flags() |= uint32_t{lofted_control_bit} << 24;
    }
    // Kept within 0 to 59, so a partner who needs longer gets the last step.
    ram::receiver_path_step(rdram) = static_cast<uint16_t>(std::clamp(steps, 0, int32_t{path_step_last}));
    if (scattered) {
        b.flags_a() |= scattered_a;
    }
    r.call(fn::launch_ball_horizontal_vertical, h, v, to.angle);
    predict_landing(r);
    partner.flags_c0() &= ~partner_clear;
    const kick_team team = kick_team_of(r, k);
    team.designated_receiver() = partner.addr();
    // partner already holds the address, so clearing these fields does not affect it. The target
    // coordinates stay in the plan, as the team's pass point is copied from them below.
    plan.receiver() = 0;
    plan.partner() = 0;
    r.call(s24::fn::set_pass_kick_error, k.addr());
    b.kick_flags() |= through_kick_flags;
    team.pass_point_z() = plan.target_z().get();
    team.pass_point_x() = plan.target_x().get();
    r.call(fn::add_featured_player_watcher, k.addr(), cue_through_pass);
    r.call(fn::start_marked_kick_watch_b, k.addr());
    r.call(fn::start_interception_watch_b, k.addr());
}

} // namespace

routine_table receiver_pass_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(launch_lead_pass),
        US_ROUTINE(launch_pass_to_requested_receiver),
        US_ROUTINE(estimate_steps_to_point),
        US_ROUTINE(scatter_aim_point),
        US_ROUTINE(launch_through_pass),
    };
    return {match_motion_section, table};
}

} // namespace us::match
