// The two actions that carry a committed reception to its contact: the jump that meets the
// ball in the air (action 12, and action 72 of the request figure), with its contest against an
// opposing jumper, the stick steering of the request jump and its second header animation; and
// the held-button contact (action 88), whose animation is stepped so that its contact frame
// falls on the ball's arrival, with the follow-up action its animation leads to.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "reception_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"

namespace us::match::reception {
namespace {

constexpr uint16_t action_stand = 3;
constexpr uint16_t action_play_on = 5;
constexpr uint16_t action_jump = 12;
constexpr uint16_t action_hold_ball = 27;
constexpr uint16_t action_request_jump = 72;

constexpr float quarter_pi = 0.7853982f;
constexpr float half_pi = 1.5707964f;
constexpr float three_quarter_pi = 2.3561945f;
constexpr float backward_turn = 2.5307274f; // 145 degrees
constexpr float landing_turn = 1.3089969f;  // 75 degrees
constexpr float turn_pi_6 = 0.5235988f;

// The jump: gravity per frame of the figure's flight is 1 / 3.2.
constexpr float jump_gravity_frames = 3.2f;
// Equals 1 / 3.2. The rise time in frames times this value gives the vertical speed at take-off.
constexpr float jump_rise_share = 0.3125f;
constexpr float least_rise = 3.0f;
constexpr float request_jump_lift = 3.0f;
constexpr float largest_jump_speed = 1.8f;
// The crouch lasts ten steps at most; a longer wait is cut to this, and the figure leaves the
// ground earlier.
constexpr int32_t longest_crouch = 10;
// Added to each crouch step so that rounding cannot leave the sum just short of the start frame.
constexpr float crouch_spare_step = 0.01f;
constexpr float airborne_height = 0.0001f;
constexpr float after_contact_frame_step = 2.0f;
constexpr float request_jump_fall = 0.15f;
constexpr int16_t landing_frames = 4;
constexpr float contest_reach = 10.0f;
// Set on the ball and not on a figure, so one resolved contest answers for both teams' jumpers.
constexpr uint32_t contest_resolved = 0x40000; // ball +0x64
constexpr uint32_t c4_request_jump = 0x1;
constexpr uint32_t c4_keep_teammate = 0x8;
constexpr uint32_t c4_stick_steered = 0x800000;
constexpr uint16_t ea_took_off = 0x1000;
constexpr uint16_t e6_idle = figure_e6::idle::mask;
constexpr uint16_t e6_contact_done = figure_e6::ball_move_done::mask;
constexpr uint16_t request_forward = 0x1;
constexpr uint32_t control_no_stick = 0x1;
constexpr uint32_t stick_steer_event = 3;
constexpr uint16_t hold_limit_jump = 12;

// The jump types and the animations the handlers know by number.
constexpr uint8_t type_back_jump = 38;
constexpr uint8_t type_forward_jump = 39;
constexpr uint8_t type_side_jump = 40;
constexpr uint8_t type_forward_side_jump = 41;
constexpr uint8_t type_contest_jump = 42;
constexpr uint8_t type_request_header = 43;
constexpr uint8_t type_steered_header = 44;
constexpr uint8_t type_overhead_jump = 60;
constexpr uint16_t steered_header_animation = 344;

// The held-button contact.
constexpr uint8_t type_near_goal_sweep = 33;
constexpr uint8_t type_sliding_block = 34;
constexpr float far_arrival = 100.0f;
constexpr float far_arrival_steps = 2.0f;
constexpr float largest_contact_speed = 3.2f;
constexpr float dust_speed = 1.0f;
constexpr float sweep_step = 0.1f;
constexpr float sweep_stop_speed = 0.2f;
constexpr float fast_frame_step = 3.0f;
constexpr float second_animation_end = 86.0f;
constexpr float second_animation_start = 47.0f;
constexpr uint16_t animation_done = 10000;

// Names for the figure's action parameters during a jump. They cover the same bytes as
// contact_fields below, so a value is meaningful only while the matching action runs.
struct jump_fields : record_view<jump_fields> {
    static constexpr uint32_t size = match_figure::size;
    using record_view::record_view;

    // Frames from take-off to the highest point. It becomes a divisor, so a zero is replaced by 1
    // before use.
    mem_ref<int16_t> apex_frames() const { return field<int16_t, 0xCC>(); }
    // Set to 1 once the stick has turned the jump; switch_header_animation waits for it.
    mem_ref<int16_t> steered() const { return field<int16_t, 0xD0>(); }
    // Counts frames on which falls_with_gravity reported true, and allows the jump to end before
    // its last frame.
    mem_ref<int16_t> landings() const { return field<int16_t, 0xD4>(); }
    // Nonzero makes fly move the figure with the keeper's box routine in place of the ordinary
    // one.
    mem_ref<int16_t> keeper_box() const { return field<int16_t, 0xD6>(); }
    mem_ref<uint32_t> teammate() const { return field<uint32_t, 0xD8>(); }
    mem_ref<float> frame_step() const { return field<float, 0xDC>(); }
};

// The same bytes as jump_fields seen by the held-button contact. The teammate lies at 0xD8 in
// both, but 0xD4 is a float here and a 16-bit count there, so the two views must not be mixed
// within one action.
struct contact_fields : record_view<contact_fields> {
    static constexpr uint32_t size = match_figure::size;
    using record_view::record_view;

    // Written after the next action has been set, as the variant that hold_ball_after hands to it.
    mem_ref<uint16_t> follow_up() const { return field<uint16_t, 0xCC>(); }
    mem_ref<float> contact_frame() const { return field<float, 0xD0>(); }
    mem_ref<float> frame_step() const { return field<float, 0xD4>(); }
    mem_ref<uint32_t> teammate() const { return field<uint32_t, 0xD8>(); }
    // The approach angle as it was at the start, used for turning after the contact by types that
    // ask for it.
    mem_ref<float> kept_facing() const { return field<float, 0xDC>(); }
};

// Both actions write the animation frame themselves; with automatic advance left on, the model
// would move it a second time.
void step_frames_by_hand(const routine& r, const match_figure& f) { model_of(r, f).flags() &= ~model_auto_advance; }

// Looked up afresh at each use, because the receiver's type can change during a jump.
reception_type own_type(const routine& r, const match_figure& f) { return type_row(r, receiver_of(r, f).type()); }

void count_hold(const routine& r, const match_figure& f, uint32_t mask, uint16_t limit) {
    r.call(fn::advance_player_hold_counter, f.addr(), f.kick_power().addr(), mask, limit);
}

uint32_t teammate_towards_aim(const routine& r, const match_figure& f) {
    return r.call(fn::find_teammate_towards_direction, f.addr(), f.direction().get(), 0u);
}

// Animation frames per game step: a lead of 12 over 5 steps gives 2.4. The caller must make sure
// that `over` is not zero.
float lead_steps(const reception_type& t, float over) { return static_cast<float>(t.lead()) / over; }

// The jump's type for action 12: by the turn from the jump's facing to the aim, forward when
// the request asks for it or the figure heads towards the attack.
uint8_t choose_jump_type(const routine& r, const match_figure& f, float approach) {
    const jump_fields j = r.view<jump_fields>(f.addr());
    // With the keep flag set, the teammate stored earlier is used. Either way it must be in place
    // before the aim point is computed from it.
    if ((f.flags_c4() & c4_keep_teammate) == 0) {
        j.teammate() = teammate_towards_aim(r, f);
    }
    const float aim = r.call<float>(fn::compute_kick_aim_point, f.addr(), j.teammate().get());
    const float t = wrapped_difference(r, approach, aim);
    const bool forward =
        (f.button_events() & request_forward) != 0 || r.call(fn::check_heading_towards_attack, f.addr()) != 0;
    const float d = std::fabs(t);
    // Turns past 145 degrees are overhead jumps only when going forward. Otherwise they count as
    // side jumps, like the turns from 45 degrees upwards.
    if (d > backward_turn && forward) {
        return type_overhead_jump;
    }
    if (d < quarter_pi) {
        return forward ? type_forward_jump : type_back_jump;
    }
    // One animation serves both sides, so negative turns mirror it: a turn of -1.0 gives type 41
    // or 40 mirrored, and 1.0 gives the same type unmirrored.
    if (t < 0.0f) {
        mirror(r, f, true);
    }
    return forward ? type_forward_side_jump : type_side_jump;
}

// Chooses facing and type, works out how long the rise takes, and either takes off at once or
// hands over to the crouch so that the highest point falls on the ball's step.
void start_jump(const routine& r, const match_figure& f) {
    const jump_fields j = r.view<jump_fields>(f.addr());
    const receiver g = receiver_of(r, f);
    const match_ball b = ball(r);
    f.action_step() = 1;
    mirror(r, f, false);
    const bool request_jump = f.action_id() == action_request_jump;
    if (request_jump) {
        g.type() = type_request_header;
        f.flags_c4() |= c4_request_jump;
        // The request jump faces against the ball's direction of travel.
        g.approach_angle() = b.direction() + pi_f;
    } else {
        r.call(fn::add_featured_player_watcher, f.addr(), fn::watch_jumping_ball.addr.vram);
        const float to_ball =
            r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), b.pos_z().get(), b.pos_x().get());
        // A ball within 45 degrees of the facing leaves the facing as it is; otherwise the jump is
        // set 45 degrees past the ball's bearing. It is stored before the contest check, which
        // reads it.
        g.approach_angle() =
            motion::abs_difference(r, f.facing(), to_ball) < quarter_pi ? f.facing().get() : to_ball + quarter_pi;
        uint8_t type = choose_jump_type(r, f, g.approach_angle());
        // The contest check comes after the type choice because it sets the mirroring anew, and
        // its result replaces the chosen type.
        if (r.call(fn::check_jump_contest, f.addr()) == 1) {
            type = type_contest_jump;
        }
        g.type() = type;
    }
    const reception_type t = own_type(r, f);
    int32_t s = 0;
    // A mark of -1 gives no step on the ball's path. The figure jumps on the spot, and s stays 0,
    // so the code below takes off without a crouch.
    if (static_cast<int16_t>(f.request_mark()) == -1) {
        r.call(fn::stop_horizontal_motion, f.addr());
        const float v = r.call<float>(fn::compute_jump_velocity, f.addr());
        f.vel_y() = v;
        j.apex_frames() = static_cast<int16_t>(trunc_w(jump_gravity_frames * v));
    } else {
        // Other negative marks are raised to 0, the first step of the path.
        s = std::max<int32_t>(static_cast<int16_t>(f.request_mark()), 0);
        float h = path_step(r, s).height();
        if (request_jump) {
            h += request_jump_lift;
        }
        // The height is limited to what the figure can reach, and the rise below is at least 3, so
        // a low ball still gets a proper jump.
        h = std::min(h, f.jump_target().get());
        const float rise = std::max(least_rise, h - f.body_size());
        // Rise time from height: a rise of 5 gives sqrt(2 * 3.2 * 5), about 5.66 frames, and a
        // take-off speed of about 1.77.
        const float apex = std::sqrt(2.0f * jump_gravity_frames * rise);
        f.vel_y() = apex * jump_rise_share;
        r.call<float>(fn::set_target_at_contact_point, f.addr(), s, uint32_t{g.type()});
        const angle_distance to =
            bearing_from(r, f, static_cast<float>(f.target_z().get()), static_cast<float>(f.target_x().get()));
        // Truncated, so 5.66 becomes 5. A zero would divide the distance below by nothing and is
        // made 1.
        int16_t frames = static_cast<int16_t>(trunc_w(apex));
        if (frames == 0) {
            frames = 1;
        }
        j.apex_frames() = frames;
        // The distance is spread over the rise so that the figure is at the target when highest: 6
        // over 5 frames gives 1.2, while 10 over 5 would need 2.0 and is held at 1.8.
        set_velocity(r, f, std::min(to.distance / static_cast<float>(frames), largest_jump_speed), to.angle);
    }
    animate(r, f, t.animation());
    frame_of(r, f) = 0.0f;
    step_frames_by_hand(r, f);
    // Steps to wait on the ground. A ball due in 12 steps and a rise of 5 frames leave 7 for the
    // crouch; zero or less means leaving the ground now.
    int32_t d = s - j.apex_frames();
    if (d <= 0) {
        // The jump on the spot can truncate to 0 frames as well, so the divisor is checked again
        // here.
        if (j.apex_frames() == 0) {
            j.apex_frames() = 1;
        }
        j.frame_step() = lead_steps(t, static_cast<float>(j.apex_frames()));
        frame_of(r, f) = static_cast<float>(t.start_frame());
        f.action_step() = 2;
        f.request_flags() |= ea_took_off;
    } else {
        d = std::min(d, longest_crouch);
        // With a start frame of 20 and 10 steps the frame moves by 2.01, which passes 20 on the
        // tenth step.
        j.frame_step() = static_cast<float>(t.start_frame()) / static_cast<float>(d) + crouch_spare_step;
    }
}

void face_the_jump(const routine& r, const match_figure& f) {
    turn_facing(r, f, receiver_of(r, f).approach_angle(), turn_pi_5);
}

void crouch(const routine& r, const match_figure& f) {
    const jump_fields j = r.view<jump_fields>(f.addr());
    const reception_type t = own_type(r, f);
    // Steering comes before turning, so a new approach angle already counts in this frame.
    r.call(fn::steer_header_by_stick, f.addr());
    face_the_jump(r, f);
    const mem_ref<float> frame = frame_of(r, f);
    frame = frame + j.frame_step();
    if (frame < static_cast<float>(t.start_frame())) {
        return;
    }
    if (j.apex_frames() == 0) {
        j.apex_frames() = 1;
    }
    // From here the step no longer serves the crouch: the type's lead is spread over the rise to
    // the highest point.
    j.frame_step() = lead_steps(t, static_cast<float>(j.apex_frames()));
    f.request_flags() |= ea_took_off;
    // The count covers action 12 and leaves out the request jump.
    if (f.action_id() == action_jump) {
        ram::header_takeoff_count(r.rdram()) += 1;
    }
    f.action_step() = 2;
}

void fly(const routine& r, const match_figure& f) {
    const jump_fields j = r.view<jump_fields>(f.addr());
    const mem_ref<float> frame = frame_of(r, f);
    frame = frame + j.frame_step();
    // Past the contact frame the animation runs on at 2 frames a step, no longer tied to the rise.
    if (frame > static_cast<float>(own_type(r, f).contact_frame())) {
        j.frame_step() = after_contact_frame_step;
    }
    // The order matters: steering sets the mark that the animation switch looks for, and the
    // switch changes the type that the polling and the row below read.
    r.call(fn::steer_header_by_stick, f.addr());
    r.call(fn::switch_header_animation, f.addr());
    r.call(fn::poll_header_request, f.addr());
    face_the_jump(r, f);
    // The header animation may have changed the type.
    const reception_type t = own_type(r, f);
    // After its contact the request jump loses a further 0.15 of vertical speed each frame, on top
    // of gravity, and so comes down sooner.
    if (f.action_id() == action_request_jump && (f.control_flags() & e6_contact_done) != 0) {
        f.vel_y() = f.vel_y() - request_jump_fall;
    }
    if (falls_with_gravity(r, f)) {
        j.landings() = static_cast<int16_t>(j.landings() + 1);
    }
    if (f.pos_y() > airborne_height) {
        // For jump types the row's flags() value is used as a frame number, not as bits. The
        // animation waits one frame before it while the figure is in the air, so the landing is
        // not shown too early.
        frame = std::min(frame.get(), static_cast<float>(t.flags()) - 1.0f);
        r.call(j.keeper_box() != 0 ? fn::move_keeper_within_box : fn::apply_horizontal_velocity, f.addr());
        // The contact record is offered on each airborne frame until the contact is done, provided
        // the play phase is 0.
        if ((f.control_flags() & e6_contact_done) == 0 && play_phase(r) == 0) {
            r.call(fn::append_player_list_record, f.addr(), t.contact_record().get(), 0.0f);
        }
    }
    // Ends at the last frame, or after four counted landing frames if a request was taken or the
    // idle flag is clear. take_control_request acts on the request it finds, so it must stay
    // behind the landing test.
    if (frame >= static_cast<float>(t.end_frame()) ||
        (j.landings() >= landing_frames &&
         (r.call(fn::take_control_request, f.addr()) == 1 || (f.control_flags() & e6_idle) == 0))) {
        r.call(fn::end_jumping_ball_action, f.addr());
    }
}

void step_jumping_ball_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_jumping_ball_action);
    const match_figure f = r.arg<match_figure>();
    // Step 0 is left out of the hold count because the jump has not been set up yet.
    if (f.action_step() != 0) {
        count_hold(r, f, f.button_events().get(), hold_limit_jump);
    }
    switch (f.action_step()) {
    case 0:
        start_jump(r, f);
        break;
    case 1:
        crouch(r, f);
        break;
    case 2:
        fly(r, f);
        break;
    default:
        break;
    }
}

// Returns 1 when this figure's jump becomes a contest, and then also sets its mirroring. Opponent
// and distance are judged once: after a success the mark on the ball makes later calls return 0.
void check_jump_contest(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_jump_contest);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    if ((b.flags_b() & contest_resolved) != 0) {
        r.ret(0u);
        return;
    }
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    // Just the first entry of the opponents' distance list is considered, so that list must be up
    // to date.
    const match_figure o = listed_figure(r, opponents, r.view<keyed_pair>(opponents.distance_list()).index());
    // An opponent counts as jumping while his request timer runs or once he is in action 12. The
    // distance is measured only then, and exactly 10 is already too far.
    const bool jumping = o.request_timer() != 0 || o.action_id() == action_jump;
    if (!jumping || !(r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(), o.pos_z().get(),
                                    o.pos_x().get()) < contest_reach)) {
        r.ret(0u);
        return;
    }
    // Clears what choose_jump_type may have set, then mirrors when the opponent lies straight
    // ahead or on the positive side of the approach angle.
    mirror(r, f, false);
    const float to_o =
        r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), o.pos_z().get(), o.pos_x().get());
    if (wrapped_difference(r, receiver_of(r, f).approach_angle(), to_o) >= 0.0f) {
        mirror(r, f, true);
    }
    b.flags_b() |= contest_resolved;
    r.ret(1u);
}

// Lets the stick turn a request header once per jump. Without a control record, with event 3
// showing, or for the ball's own request figure nothing is changed.
void steer_header_by_stick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::steer_header_by_stick);
    const match_figure f = r.arg<match_figure>();
    const receiver g = receiver_of(r, f);
    if (ball(r).request_figure() == f.addr() || g.type() != type_request_header ||
        model_event(r, f) == stick_steer_event || (f.flags_c4() & c4_stick_steered) != 0 || f.control() == 0) {
        return;
    }
    const control_record c = r.view<control_record>(f.control());
    if ((c.flags() & control_no_stick) != 0) {
        return;
    }
    // Marked before the angle is tested, so a turn that proves too wide uses up the one chance as
    // well, and the figure's direction has been taken from the stick all the same.
    f.flags_c4() |= c4_stick_steered;
    f.direction() = c.input_direction().get();
    float t = wrapped_difference(r, g.approach_angle(), c.input_direction());
    // Turns of 135 degrees or more leave the approach angle alone, and smaller ones are held to
    // 90: a turn of 2.0 radians counts as 1.57, one of 2.5 not at all.
    if (std::fabs(t) < three_quarter_pi) {
        t = std::clamp(t, -half_pi, half_pi);
        g.approach_angle() = g.approach_angle() + t;
        r.view<jump_fields>(f.addr()).steered() = 1;
    }
}

void switch_header_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::switch_header_animation);
    const match_figure f = r.arg<match_figure>();
    // Does nothing once the steered animation is playing, so the frame is converted a single time
    // although fly calls this on every frame.
    if (model_animation(r, f) == steered_header_animation || r.view<jump_fields>(f.addr()).steered() == 0) {
        return;
    }
    const reception_type from = type_row(r, type_request_header);
    const reception_type to = type_row(r, type_steered_header);
    // The frame keeps its place between the take-off and the last airborne frame.
    const float old_frame = frame_of(r, f);
    receiver_of(r, f).type() = type_steered_header;
    animate(r, f, steered_header_animation);
    const auto c0_from = static_cast<float>(from.start_frame());
    const auto c0_to = static_cast<float>(to.start_frame());
    // Keeps the same share of the flight: with 10 to 30 in the old row and 20 to 60 in the new
    // one, frame 20 is halfway and becomes 40. The old row's two frames must differ, or this
    // divides by zero.
    frame_of(r, f) = (old_frame - c0_from) * (static_cast<float>(to.flags()) - c0_to) /
                         (static_cast<float>(from.flags()) - c0_from) +
                     c0_to;
}

// Requests are gathered during the two request headers once the contact is done, so that
// take_control_request can find them at the landing.
void poll_header_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::poll_header_request);
    const match_figure f = r.arg<match_figure>();
    const uint8_t type = receiver_of(r, f).type();
    if ((type == type_request_header || type == type_steered_header) && (f.control_flags() & e6_contact_done) != 0) {
        r.call(fn::collect_control_requests, f.addr());
    }
}

// Returns 1 only when a request was waiting and has been handed on. Figures without human control
// or without a control record give 0 before the record is read.
void take_control_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_control_request);
    const match_figure f = r.arg<match_figure>();
    if ((f.control_flags() & figure_e6::human::mask) == 0 || f.control() == 0) {
        r.ret(0u);
        return;
    }
    const control_record c = r.view<control_record>(f.control());
    if (c.collected_requests() == 0) {
        r.ret(0u);
        return;
    }
    r.call(fn::handle_player_request_flags, f.addr(), uint32_t{c.collected_requests()});
    // Set after the request has been handled, so the power comes from the controller's hold count
    // whatever the handler left there.
    f.kick_power() = c.hold_counter().get();
    r.ret(1u);
}

void end_jumping_ball_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_jumping_ball_action);
    const match_figure f = r.arg<match_figure>();
    const uint32_t a = model_animation(r, f);
    // These two animations end turned by 75 degrees, so the facing is brought into line. The
    // mirroring is read before set_action changes the action.
    if (a == 195 || a == 196) {
        f.facing() = f.facing() + (model_mirrored(r, f) ? -landing_turn : landing_turn);
    }
    set_action(r, f, action_stand);
}

// The held-button contact.

// The steps until the ball arrives at the contact, over which the animation reaches its
// contact frame.
float steps_to_arrival(const routine& r, const match_figure& f, const reception_type& t) {
    // Without the interception flag the steps come from the ball's height, less one: 41 gives 40,
    // 1.5 is raised to 1, and 150 gives 149, which is too far and becomes 2.
    if ((t.flags() & reception_flag::at_interception) == 0) {
        float n = r.call<float>(fn::get_steps_to_contact_height, f.addr(), uint32_t{receiver_of(r, f).type()}) - 1.0f;
        if (n < 1.0f) {
            n = 1.0f;
        }
        if (n > far_arrival) {
            n = far_arrival_steps;
        }
        return n;
    }
    // The mark is read as signed. A mark of 0 counts as 1 step, a negative one as half the lead; a
    // lead of 1 would halve to 0, so the result is raised to 1 and can serve as a divisor.
    const auto m = static_cast<int16_t>(f.request_mark());
    int32_t n = m == 0 ? 1 : m;
    if (m < 0) {
        n = t.lead() / 2;
    }
    return static_cast<float>(std::max(n, 1));
}

// Sets up the animation so that it reaches the contact frame as the ball arrives, then fixes the
// start velocity for types that move.
void start_contact(const routine& r, const match_figure& f) {
    const contact_fields c = r.view<contact_fields>(f.addr());
    const receiver g = receiver_of(r, f);
    const reception_type t = type_row(r, g.type());
    const float n = steps_to_arrival(r, f, t);
    if ((f.flags_c4() & c4_keep_teammate) == 0) {
        c.teammate() = teammate_towards_aim(r, f);
    }
    c.contact_frame() = static_cast<float>(t.contact_frame());
    // Saved before the approach step below runs, so a later change of the receiver's angle does
    // not affect it.
    c.kept_facing() = g.approach_angle().get();
    c.frame_step() = lead_steps(t, n);
    animate(r, f, t.animation());
    // Set after animate, so that the lead-in begins at the type's start frame.
    frame_of(r, f) = static_cast<float>(t.start_frame());
    step_frames_by_hand(r, f);
    mirror(r, f, (f.flags_c4() & reception_c4::mirrored) != 0);
    f.action_step() = 1;
    f.flags_c4() |= reception_c4::commit_mark;
    if ((t.flags() & reception_flag::moving) != 0) {
        r.call(fn::step_reception_approach, f.addr(), uint32_t{g.type()});
        // The speed is read after the approach step has run and is held to 3.2.
        set_velocity(r, f, std::min(f.speed().get(), largest_contact_speed), f.heading());
    }
}

void damp(const routine& r, const match_figure& f, const reception_type& t) {
    struct damping {
        uint16_t flag;
        float factor;
    };
    const damping steps[] = {
        {reception_flag::damp_0_8, 0.8f},
        {reception_flag::damp_0_5, 0.5f},
        {reception_flag::damp_0_8_again, 0.8f},
        {reception_flag::damp_by_table, 0.0f},
    };
    // Each round reads the speed again, so flags set together multiply: 0.8 and 0.5 leave 0.4 of
    // it. play_contact calls this on each frame from the contact on, so the slowing builds up.
    for (const damping& d : steps) {
        if ((t.flags() & d.flag) == 0) {
            continue;
        }
        const float speed =
            d.flag == reception_flag::damp_by_table
                ? static_cast<float>(static_cast<double>(f.speed().get()) * ram::contact_damping(r.rdram()))
                : f.speed() * d.factor;
        set_velocity(r, f, speed, f.heading());
    }
}

// Advances the frame by hand and does nothing further until the contact frame is reached. From
// then on it records the contact, slows the figure and starts the follow-up at the end frame.
void play_contact(const routine& r, const match_figure& f) {
    const contact_fields c = r.view<contact_fields>(f.addr());
    const uint8_t type = receiver_of(r, f).type();
    const reception_type t = type_row(r, type);
    if ((t.flags() & reception_flag::moving) != 0) {
        const uint32_t a = model_animation(r, f);
        // Dust appears on every second match frame, for two of the animations and at a speed of at
        // least 1.
        if ((a == 177 || a == 178) && f.speed() >= dust_speed && (ram::match_frame_counter(r.rdram()) & 1) != 0) {
            spawn_dust(r, f);
        }
        move(r, f);
    }
    const mem_ref<float> frame = frame_of(r, f);
    frame = frame + c.frame_step();
    if (frame >= c.contact_frame()) {
        if (type == type_sliding_block) {
            // The block records its contact every frame until the figure has almost stopped.
            if ((f.control_flags() & e6_contact_done) != 0) {
                c.frame_step() = fast_frame_step;
            } else {
                // While the block slides, the animation creeps by 0.1 a frame. Once the speed is
                // under 0.2 the contact counts as done, and from the next frame the animation runs
                // at 3.
                r.call(fn::append_player_list_record, f.addr(), t.contact_record().get(), 0.0f);
                c.frame_step() = sweep_step;
                if (f.speed() < sweep_stop_speed) {
                    f.control_flags() |= e6_contact_done;
                }
            }
        } else if ((f.control_flags() & e6_contact_done) == 0) {
            // These types keep recording over several frames until `end`; the others record once.
            if (type == type_near_goal_sweep || (t.flags() & reception_flag::long_contact) != 0) {
                // The step is changed further down, and this end moves with it. With a contact
                // frame of 20 and a step of 1.5, frame 20.5 gives an end of 24.5; at a step of 2
                // the end becomes 26, so 22.5 and 24.5 still record and 26.5 is the last.
                const float end = type == type_near_goal_sweep ? static_cast<float>(t.window_end())
                                                               : c.contact_frame() + 3.0f * c.frame_step();
                if (frame >= end) {
                    f.control_flags() |= e6_contact_done;
                }
            } else {
                // An overshoot is taken back, so a frame of 20.5 for a contact at 20 is shown as
                // exactly 20.
                f.control_flags() |= e6_contact_done;
                frame = c.contact_frame().get();
            }
            // The lead-in pace ends here: the rest of the animation runs at 3 or 2 frames a step,
            // whatever the ball's arrival time was.
            c.frame_step() = (t.flags() & reception_flag::slow_lead) != 0 ? fast_frame_step : after_contact_frame_step;
            r.call(fn::append_player_list_record, f.addr(), t.contact_record().get(), 0.0f);
        }
        r.call(fn::rumble_on_contact_frame, f.addr());
        damp(r, f, t);
    }
    if (frame >= static_cast<float>(t.end_frame())) {
        // Held at the end frame, so a large step does not leave the model beyond the type's range.
        frame = static_cast<float>(t.end_frame());
        r.call(fn::start_follow_up_action, f.addr());
    }
}

void hold_ball_after(const routine& r, const match_figure& f, uint16_t variant) {
    // The action is set first, because the variant belongs to the new action's parameters and must
    // not be touched by the change.
    set_action(r, f, action_hold_ball);
    r.view<contact_fields>(f.addr()).follow_up() = variant;
}

void turn_and_hold_ball(const routine& r, const match_figure& f) {
    // The half turn makes up for the turn shown by the animation, and the first step of the new
    // action runs at once, within the same frame.
    hold_ball_after(r, f, 4);
    f.facing() = f.facing() + pi_f;
    r.call(fn::run_held_button_move_step, f.addr());
}

// Step 0 starts the contact, step 1 plays it, and step 2 is entered from start_follow_up_action
// alone, when animation 215 continues in 214.
void step_held_button_ball_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_held_button_ball_action);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() != 0) {
        count_hold(r, f, f.button_events().get(), hold_limit_jump);
        // Requests are gathered during the action for the figure under the sector test;
        // start_follow_up_action takes them up at the end.
        if (ram::sector_test_figure(rdram) == f.addr()) {
            r.call(fn::collect_control_requests, f.addr());
        }
    }
    const reception_type t = own_type(r, f);
    // Types with this flag turn to the angle kept at the start once the contact is done, in
    // smaller steps than the turn towards the approach angle before it.
    if ((t.flags() & reception_flag::turn_to_kept_facing) != 0 && (f.control_flags() & e6_contact_done) != 0) {
        turn_facing(r, f, r.view<contact_fields>(f.addr()).kept_facing(), turn_pi_6);
    } else {
        turn_facing(r, f, receiver_of(r, f).approach_angle(), turn_pi_3);
    }
    switch (f.action_step()) {
    case 0:
        start_contact(r, f);
        break;
    case 1:
        play_contact(r, f);
        break;
    case 2: {
        const mem_ref<float> frame = frame_of(r, f);
        // From frame 47 at 3 a step, the thirteenth step lands on 86, which does not count yet;
        // the fourteenth reaches 89 and ends the turn.
        frame = frame + fast_frame_step;
        if (frame > second_animation_end) {
            turn_and_hold_ball(r, f);
        }
        break;
    }
    default:
        break;
    }
}

// Called by play_contact on each frame from the contact on. The comparison is strict, so animation
// 213 rumbles from just after frame 36, and again on the frames that follow while it plays.
void rumble_on_contact_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rumble_on_contact_frame);
    const match_figure f = r.arg<match_figure>();
    struct rumble_frame {
        uint32_t animation;
        float after;
    };
    static constexpr rumble_frame frames[] = {{213, 36.0f}, {214, 33.0f}, {215, 34.0f}};
    const uint32_t a = model_animation(r, f);
    const float frame = frame_of(r, f);
    for (const rumble_frame& k : frames) {
        if (a == k.animation && frame > k.after) {
            // Goes through rumble_player_controller, so a figure without human control can rumble
            // its team's controllers.
            r.call(fn::rumble_player_controller, f.addr(), trunc_w(ram::contact_rumble_strength(rdram).get()),
                   uint16_t{2});
        }
    }
}

void start_follow_up_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_follow_up_action);
    const match_figure f = r.arg<match_figure>();
    // Marks the figure's own animation field; the choice below reads the model's animation, which
    // this does not change.
    f.animation() = animation_done;
    switch (model_animation(r, f)) {
    case 177:
        hold_ball_after(r, f, 9);
        break;
    case 178:
        hold_ball_after(r, f, 14);
        break;
    case 211:
    case 212:
    case 416:
    case 417:
        hold_ball_after(r, f, 2);
        break;
    case 213:
        hold_ball_after(r, f, 8);
        break;
    case 214:
        turn_and_hold_ball(r, f);
        break;
    case 215:
        // The turn plays on in the animation 214 from its frame 47.
        f.action_step() = static_cast<uint16_t>(f.action_step() + 1);
        animate(r, f, 214);
        frame_of(r, f) = second_animation_start;
        break;
    case 216: {
        // Read before the action changes, because the side of the quarter turn depends on how the
        // finished animation was mirrored.
        const bool mirrored = model_mirrored(r, f);
        set_action(r, f, action_play_on);
        f.facing() = f.facing() + (mirrored ? -half_pi : half_pi);
        break;
    }
    case 217:
        // This animation ends facing the other way, so half a turn is added whether or not it was
        // mirrored.
        f.facing() = f.facing() + pi_f;
        set_action(r, f, action_play_on);
        break;
    case 448:
        hold_ball_after(r, f, 15);
        break;
    default:
        if (ram::sector_test_figure(rdram) == f.addr()) {
            r.call(fn::take_control_request, f.addr());
        }
        set_action(r, f, action_play_on);
        break;
    }
}

} // namespace

routine_table contact_action_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_jumping_ball_action), US_ROUTINE(check_jump_contest),
        US_ROUTINE(steer_header_by_stick),    US_ROUTINE(switch_header_animation),
        US_ROUTINE(poll_header_request),      US_ROUTINE(take_control_request),
        US_ROUTINE(end_jumping_ball_action),  US_ROUTINE(step_held_button_ball_action),
        US_ROUTINE(rumble_on_contact_frame),  US_ROUTINE(start_follow_up_action),
    };
    return {match_reception_section, table};
}

} // namespace us::match::reception
