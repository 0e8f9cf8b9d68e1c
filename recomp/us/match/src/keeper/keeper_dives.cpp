// The goalkeeper off his line: the dive at a low ball (action 116) with one of three dive
// records, the dive along the goal line, the advance to a fixed point of the ball's path, the
// rush out to the path and the charge at the ball. The rush and the charge end in the stance
// step, which may start the next save at once.
#include "us_match/routines.hpp"

#include <cmath>

#include "keeper_access.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"

namespace us::match::keeper {
namespace {

constexpr uint32_t c0_phase_animation = 0x10000000;
constexpr uint32_t c4_off_screen = 0x800;
constexpr float quarter_pi_f = 0.7853982f;

// One of the three dive records: left (as the keeper faces), right, and straight ahead.
struct dive_record : record_view<dive_record> {
    static constexpr uint32_t size = ram::keeper_dive_record_size;
    using record_view::record_view;
    mem_ref<uint32_t> list_word() const { return field<uint32_t, 0x00>(); }
    mem_ref<float> hand_across() const { return field<float, 0x04>(); }
    mem_ref<float> hand_along() const { return field<float, 0x0C>(); }
    mem_ref<uint16_t> animation() const { return field<uint16_t, 0x10>(); }
    // The three frame numbers are compared with the model's current_frame: past launch_frame the
    // keeper starts to move, from flight_frames he slows down and adds his list record, and at
    // end_frame the dive is over.
    mem_ref<uint8_t> launch_frame() const { return field<uint8_t, 0x12>(); }
    mem_ref<uint8_t> flight_frames() const { return field<uint8_t, 0x14>(); }
    mem_ref<uint8_t> end_frame() const { return field<uint8_t, 0x15>(); }
};
// These are positions in the record table and must keep its order. For a mirrored model start_dive
// swaps left and right.
constexpr uint32_t dive_left = 0, dive_right = 1, dive_ahead = 2;
constexpr uint32_t dive_record_addr(uint32_t i) { return ram::keeper_dive_records + dive_record::size * i; }

// The dive record a dive keeps in +0xD8; anything but one of the three records is bad data.
uint32_t dive_index(const routine& r, const match_figure& f) {
    const uint32_t word = f.action_params(3);
    const uint32_t offset = word - ram::keeper_dive_records;
    // The lower bound is tested as well as the remainder, because the unsigned subtraction wraps
    // round for an address in front of the table.
    if (word < ram::keeper_dive_records || offset % dive_record::size != 0) {
        r.fatal("dive record 0x%08X is none of the dive records\n", word);
    }
    const uint32_t i = offset / dive_record::size;
    r.require_index(i, ram::keeper_dive_record_count, "dive record");
    return i;
}

bool is_mirrored(const routine& r, const match_figure& f) {
    return (model_of(r, f).flags() & model_bits::mirrored::mask) != 0;
}

// Stops at zero, so that braking can't turn into running backwards: 0.3 lowered by 0.5 gives 0.
float lowered(float speed, float by) {
    const float s = speed - by;
    return s < 0.0f ? 0.0f : s;
}

// The last sub-state of a save: the holding action once its animation ends.
void ready_at_end(const routine& r, const match_figure& f) {
    if (model_event(r, f) == animation_end) {
        set_action(r, f, action_keeper_ready);
    }
}

void along_heading(const routine& r, const match_figure& f, float speed) {
    r.call(fn::set_velocity_from_heading, f.addr(), speed, f.heading().get());
}

// The first step from 17 to 26 at which the ball is below 4.0, else 27.
int32_t dive_step(const routine& r) {
    // Returns the earliest low point, which later serves as the number of frames the dive has. The
    // fallback 27 is used without a look at the ball's height there.
    for (int32_t s = 17; s <= 26; s++) {
        if (path_at(r, s).height() < 4.0f) {
            return s;
        }
    }
    return 27;
}

void start_dive(const routine& r, const match_figure& f) {
    const match_model m = model_of(r, f);
    f.flags_c4() |= c4_keeper_action;
    const int32_t s = dive_step(r);
    const ball_path_step p = path_at(r, s);
    const keeper_bearing to = bearing_from(r, f, p.z(), p.x());
    const float d = wrapped_difference(r, f.facing(), to.angle);
    const bool mirrored = is_mirrored(r, f);
    uint32_t rec_index = dive_ahead;
    float turn = to.angle;
    // Within 45 degrees to either side he dives straight ahead. Beyond that he goes sideways and
    // turns a quarter away from the ball's direction, so a bearing of 1.0 with the left dive gives
    // a facing of about 2.57.
    if (d < -quarter_pi_f) {
        rec_index = mirrored ? dive_right : dive_left;
        turn = to.angle + motion::half_pi_f;
    } else if (!(d < quarter_pi_f)) {
        rec_index = mirrored ? dive_left : dive_right;
        turn = to.angle - motion::half_pi_f;
    }
    const dive_record rec = r.view<dive_record>(dive_record_addr(rec_index));
    // Where the keeper's body must be for his hands to meet the ball.
    const recomp::StackFrame pair(r.ctx(), 8);
    // The record holds the hand offset for the model as drawn unmirrored, so the sideways part
    // changes sign for a mirrored one.
    const float across = mirrored ? -rec.hand_across() : rec.hand_across().get();
    r.call<float>(fn::get_angle_and_distance_to_point, 0.0f, 0.0f, rec.hand_along().get(), across, pair.addr());
    const mem_span<float> hand = r.span<float>(pair.addr(), 2);
    // The recorded offset is scaled by jump_base / 17.5, so a jump_base of 17.5 keeps it and 35
    // doubles it.
    const float reach = hand[1] * f.jump_base() * 0.057142857f;
    // The hand offset is turned into the dive's facing and subtracted from the ball's point, which
    // leaves the place for the body.
    const float tz = p.z() - reach * console_cos(r, turn + hand[0]);
    const float tx = p.x() - reach * console_sin(r, turn + hand[0]);
    const keeper_bearing target = bearing_from(r, f, tz, tx);
    // Until the launch, speed holds the whole distance to cover and not a distance per frame.
    // dive_launch divides it by the frames that are left.
    f.speed() = target.distance;
    f.heading() = target.angle;
    m.current_frame() = 0.0f;
    // The animation must not advance by itself here, since dive_launch and dive_flight add their
    // own step to current_frame.
    m.flags() &= ~model_auto_advance;
    m.base_animation() = rec.animation().get();
    f.action_params(3) = rec.addr();
    f.action_float(2) = turn;
    f.action_half(1) = static_cast<int16_t>(s);
    // Stretches the animation so that flight_frames is reached just as the ball arrives: 20 flight
    // frames over 25 steps advance 0.8 a step. s is at least 17, so the division can't fail.
    f.action_float(4) = static_cast<float>(rec.flight_frames().get()) / static_cast<float>(s);
    f.action_step() = static_cast<uint16_t>(f.action_step() + 1);
}

void dive_launch(const routine& r, const match_figure& f) {
    const match_model m = model_of(r, f);
    const dive_record rec = r.view<dive_record>(dive_record_addr(dive_index(r, f)));
    const mem_ref<int16_t>& frames = f.action_half(1);
    turn_facing(r, f, f.action_float(2), turn_pi_5);
    // The count lives in the figure's action data and runs down from frame to frame, so it tells
    // how many frames are left until the ball arrives.
    frames = static_cast<int16_t>(frames - 1);
    m.current_frame() += f.action_float(4).get();
    if (m.current_frame() > static_cast<float>(rec.launch_frame().get())) {
        // Keeps the divisor below at 1 or more if the launch comes after the time has run out.
        if (frames <= 0) {
            frames = 1;
        }
        // The wind-up has used some frames, so the distance is spread over the rest: 30 with 12
        // frames left gives 2.5 a frame, before the limit.
        float speed = f.speed() / static_cast<float>(frames.get());
        const float most = ram::keeper_dive_speed_limit(r.rdram());
        speed = speed > most ? most : speed;
        along_heading(r, f, speed);
        f.action_step() = static_cast<uint16_t>(f.action_step() + 1);
    }
}

void dive_flight(const routine& r, const match_figure& f) {
    uint8_t* const rdram = r.rdram();
    const match_model m = model_of(r, f);
    const uint32_t i = dive_index(r, f);
    const dive_record rec = r.view<dive_record>(dive_record_addr(i));
    turn_facing(r, f, f.action_float(2), turn_pi_5);
    m.current_frame() += f.action_float(4).get();
    // Tested before flight_frames, so the last step neither brakes nor adds a list record. The
    // animation that follows depends on whether the keeper has the ball.
    if (m.current_frame() >= static_cast<float>(rec.end_frame().get())) {
        r.call(fn::set_animation, f.addr(), uint32_t{ball(r).possessor() == f.addr() ? 484u : 485u});
        // A side dive ends facing back into the play.
        const bool mirrored = is_mirrored(r, f);
        double turn = 0.0;
        if (i == dive_left) {
            // The sign follows both the side of the dive and the mirroring, because a mirrored
            // model lies the other way round after the same record. A dive straight ahead needs no
            // turn.
            turn = mirrored ? ram::keeper_dive_turn_out(rdram).get() : -ram::keeper_dive_turn_back(rdram).get();
        } else if (i == dive_right) {
            turn = mirrored ? -ram::keeper_dive_turn_mirrored(rdram).get() : ram::keeper_dive_turn_out(rdram).get();
        }
        if (i != dive_ahead) {
            f.facing() = static_cast<float>(static_cast<double>(f.facing()) + turn);
        }
        f.action_step() = static_cast<uint16_t>(f.action_step() + 1);
    } else if (m.current_frame() >= static_cast<float>(rec.flight_frames().get())) {
        // Braking starts when the ball is due and takes off 0.5 on each further step, until he
        // lies still or the animation reaches its end.
        f.speed() = lowered(f.speed(), 0.5f);
        append_list_record(r, f, rec.list_word());
    }
    // The velocity is set again on every step because the speed may just have dropped, and only
    // then is the keeper moved within his box.
    along_heading(r, f, f.speed());
    r.call(fn::move_keeper_within_box, f.addr());
}

void step_keeper_dive_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_dive_action);
    const match_figure f = r.arg<match_figure>();
    drain_keeper_stamina(r, f);
    // Each phase raises action_step itself when it is done, so the next one starts on the
    // following frame. Any step past 2 waits for the animation to end.
    switch (f.action_step()) {
    case 0:
        start_dive(r, f);
        break;
    case 1:
        dive_launch(r, f);
        break;
    case 2:
        dive_flight(r, f);
        break;
    default:
        ready_at_end(r, f);
        break;
    }
}

// The goal line's half width the dive keeps to, and the goal line's z a little inside the goal.
constexpr float goal_half_width = 32.5f;
constexpr float goal_line_target = 505.0f;

float within_goal(float x) {
    return x < -goal_half_width ? -goal_half_width : x > goal_half_width ? goal_half_width : x;
}

// The lift by the keeper's rating (data byte +0x2D) in steps of ten from 50; the table has five
// entries, so a rating outside 50..109 takes the nearest one.
float goal_line_lift(const routine& r, const match_figure& f) {
    // A rating of 73 gives 7 - 5 = 2, the middle entry, and a rating of 45 gives -1, which is
    // raised to 0.
    int32_t i = static_cast<int32_t>(player_of(r, f).byte(0x2D).get()) / 10 - 5;
    i = i < 0 ? 0 : i > 4 ? 4 : i;
    return r.at(ram::keeper_goal_line_lift_table, static_cast<uint32_t>(i));
}

void step_keeper_goal_line_dive_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_goal_line_dive_action);
    const match_figure f = r.arg<match_figure>();
    const match_model m = model_of(r, f);
    const mem_ref<float>& line_z = f.action_float(2);
    const mem_ref<float>& line_x = f.action_float(3);
    const mem_ref<float>& turn_to = f.action_float(4);
    if (f.action_step() >= 1) {
        const int32_t frame = trunc_w(m.current_frame().get());
        // He turns only during this stretch of the animation. Event 2 later sets the facing
        // exactly, whatever is left of the turn.
        if (frame >= 16 && frame <= 24) {
            turn_facing(r, f, turn_to, turn_pi_15);
        }
    }
    const uint32_t event = model_event(r, f);
    switch (f.action_step()) {
    case 0:
        f.action_step() = 1;
        r.call(fn::set_animation, f.addr(), 482u);
        // Faces him towards his own goal: a team attacking plus z defends the minus z end, which
        // is direction pi.
        turn_to = attacks_plus_z(team_of(r, f)) ? pi_f : 0.0f;
        mirror(r, f, false);
        // The animation turns to one side only, so the model is mirrored when the shorter way
        // round is negative.
        if (wrapped_difference(r, f.facing(), turn_to) < 0.0f) {
            mirror(r, f, true);
        }
        line_z = f.pos_z() > 0.0f ? goal_line_target : -goal_line_target;
        line_x = within_goal(f.pos_x());
        return;
    case 1:
        if (event == 5) {
            f.action_step() = 2;
            // The factor 0.2 spreads the move over five frames, both here for the height and below
            // for the way along the ground.
            f.vel_y() = (goal_line_lift(r, f) + 3.90625f) * 0.2f;
            const float a = angle_to(r, f, line_z, line_x);
            const float goal_z = static_cast<float>(team_of(r, f).reference_z().get());
            // Dividing by the cosine turns the gap in z into the length along the heading: a gap
            // of 10 with a cosine of 0.5 is 20 long and gives a speed of 4. fabs keeps the speed
            // positive at either end.
            const float speed = std::fabs((f.pos_z() - goal_z) / console_cos(r, a)) * 0.2f;
            r.call(fn::set_velocity_from_heading, f.addr(), speed, a);
        }
        return;
    default:
        if (event == 2) {
            f.facing() = turn_to.get();
            r.call(fn::set_velocity_from_heading, f.addr(), 0.0f, turn_to.get());
        } else {
            // A non-zero result of the vertical motion lets the animation advance by itself again.
            if (r.call(fn::apply_vertical_motion_with_gravity, f.addr()) != 0) {
                m.flags() |= model_auto_advance;
            }
            // He is carried forward only while his height isn't 0, so he doesn't slide along the
            // ground afterwards.
            if (f.pos_y() != 0.0f) {
                r.call(fn::apply_horizontal_velocity, f.addr());
            }
        }
        // Applied on every step after the take-off, so the velocity can't carry him past the half
        // width of the goal.
        f.pos_x() = within_goal(f.pos_x());
        if (event == animation_end) {
            set_action(r, f, action_keeper_ready);
        }
        return;
    }
}

constexpr int32_t advance_step = 18;

void step_keeper_advance_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_advance_action);
    const match_figure f = r.arg<match_figure>();
    drain_keeper_stamina(r, f);
    if (f.action_step() == 0) {
        f.action_step() = 1;
        r.call(fn::start_opponent_touch_watch, f.addr());
        mirror(r, f, false);
        const keeper_bearing to = bearing_to_step(r, f, advance_step);
        if (wrapped_difference(r, f.facing(), to.angle) < 0.0f) {
            mirror(r, f, true);
        }
        r.call(fn::set_animation, f.addr(), 486u);
        // Spreads the way over the 18 steps the ball needs to that point: a distance of 18 gives
        // 1.0, and from 27 upwards the limit of 1.5 holds, which may leave him short of it.
        const float speed = to.distance / static_cast<float>(advance_step);
        r.call(fn::set_velocity_from_heading, f.addr(), speed > 1.5f ? 1.5f : speed, to.angle);
        return;
    }
    const uint32_t event = model_event(r, f);
    if (event == 2) {
        append_list_record(r, f, ram::keeper_advance_contact);
    }
    // On event 7 he isn't moved for that step; the event itself changes nothing else.
    if (event != 7) {
        r.call(fn::move_keeper_within_box, f.addr());
    }
    if (event == animation_end) {
        // The facing is turned by half a circle before the standing action takes over.
        f.facing() = f.facing() + pi_f;
        set_action(r, f, action_stand);
    }
}

constexpr uint32_t rush_header_pairs = ram::keeper_rush_header.count / 2;
constexpr int32_t rush_frames = 22;
constexpr int16_t rush_phase = 14;

void step_keeper_rush_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_rush_action);
    const match_figure f = r.arg<match_figure>();
    drain_keeper_stamina(r, f);
    switch (f.action_step()) {
    case 0: {
        f.action_step() = 1;
        f.flags_c4() |= c4_stepping;
        int32_t s = r.call<int32_t>(fn::find_path_step_near_figure, f.addr(), 4, 23.0f);
        // Keeps the step between 4 and 12, with 4 also for a search without result. The divisor
        // rush_frames - s below therefore stays between 10 and 18.
        s = s < 0 ? 4 : s > 12 ? 12 : s;
        const uint32_t header = f.animation_buffer();
        // The header is copied into the figure's own buffer first, because the next call takes its
        // last argument from the word at +0x0C of that copy.
        r.call(fn::copy_word_pairs, ram::keeper_rush_header.addr, header, rush_header_pairs);
        r.call(fn::sync_animation_to_arrival, f.addr(), 0, rush_frames, s, r.span<int32_t>(header + 0x0C, 1)[0].get());
        const keeper_bearing to = bearing_to_step(r, f, s);
        // He stops 10 short of the ball's point. A distance of 40 with s = 6 leaves 30 over 16
        // frames, or 1.875; 50 with s = 4 would be 2.2 and is cut to 2.0.
        const float run = to.distance - 10.0f;
        float speed = (run < 0.0f ? 0.0f : run) / static_cast<float>(rush_frames - s);
        speed = speed > 2.0f ? 2.0f : speed;
        r.call(fn::set_velocity_from_heading, f.addr(), speed, to.angle);
        return;
    }
    case 1: {
        turn_facing(r, f, f.heading(), turn_pi_10);
        const uint32_t event = model_event(r, f);
        if (event == 2) {
            f.speed() = lowered(f.speed(), 0.1f);
            append_list_record(r, f, ram::keeper_rush_contact);
        }
        along_heading(r, f, f.speed());
        r.call(fn::move_keeper_within_box, f.addr());
        if (event == animation_end) {
            // The phase and the raised step are written before the stance step is called, so they
            // don't overwrite a save it starts. If it starts none, the default case waits for the
            // animation to end.
            f.action_half(0) = rush_phase;
            f.action_step() = static_cast<uint16_t>(f.action_step() + 1);
            r.call(fn::choose_keeper_stance_step, f.addr());
        }
        return;
    }
    default:
        ready_at_end(r, f);
        return;
    }
}

constexpr uint16_t loose_ball_kick_type = 3;
constexpr float charge_rating_scale = 0.011428571f;
constexpr uint32_t charge_rating_flags = 16;
constexpr float far_out_distance = 60.0f;

void start_charge(const routine& r, const match_figure& f) {
    const match_ball b = ball(r);
    f.action_step() = 1;
    f.action_half(0) = 3;
    f.flags_c4() |= c4_stepping;
    float tz = 0.0f, tx = 0.0f, speed = 2.0f;
    bool at_ball = false;
    // Only within the first five steps after such a kick and with nobody on the ball. This case
    // keeps the fixed speed of 2.0; the other one works its speed out from the distance.
    if (b.possessor() == 0 && b.kick_type() == loose_ball_kick_type && b.steps_since_kick() < 5) {
        // A ball just played loose: straight at the ball record's point.
        tz = b.reference_z();
        tx = b.reference_x();
        at_ball = true;
    } else {
        const ball_path_step p = path_at(r, 4);
        tz = p.z();
        tx = p.x();
    }
    const keeper_bearing to = bearing_from(r, f, tz, tx);
    if (!at_ball) {
        const auto rating = static_cast<float>(r.call<int32_t>(
            fn::compute_player_rating, f.addr(), uint32_t{player_of(r, f).byte(0x24)}, charge_rating_flags));
        // The limit is 2 + rating / 87.5, so a rating of 70 allows 2.8.
        const float most = 2.0f + charge_rating_scale * rating;
        // A quarter of the distance a frame gets him to step 4 of the path in time: 10 away gives
        // 2.5, while 20 away would need 5 and is held to the limit.
        speed = 0.25f * to.distance;
        speed = speed > most ? most : speed;
    }
    r.call(fn::set_velocity_from_heading, f.addr(), speed, to.angle);
    r.call(fn::set_animation, f.addr(), 463u);
    f.action_half(1) = 460;
    f.flags_c0() |= c0_phase_animation;
    // A large difference is removed at once; a smaller one is left to charge_run, which turns him
    // a little on each frame.
    if (std::fabs(f.facing() - f.heading()) > quarter_pi_f) {
        f.facing() = f.heading().get();
    }
}

void charge_run(const routine& r, const match_figure& f) {
    const match_ball b = ball(r);
    turn_facing(r, f, f.heading(), turn_pi_10);
    model_of(r, f).flags() |= model_auto_advance;
    const uint32_t event = model_event(r, f);
    // Any event takes 0.1 off the speed, while frames without an event keep the full pace.
    if (event != 0) {
        f.speed() = lowered(f.speed(), 0.1f);
    }
    along_heading(r, f, f.speed());
    r.call(fn::move_keeper_within_box, f.addr());
    if (event == 2) {
        return;
    }
    // Everything except events 2 and 20 ends here, frames without an event included, so the
    // contact record is added through most of the run. Event 20 closes the charge.
    if (event != 20) {
        append_list_record(r, f, ram::keeper_charge_contact);
        return;
    }
    // Raised before the stance step is asked, so that a save started there keeps its own step. A
    // non-zero answer ends the routine, and the cue below is then left out.
    f.action_step() = static_cast<uint16_t>(f.action_step() + 1);
    if (r.call(fn::choose_keeper_stance_step, f.addr()) != 0) {
        return;
    }
    const float goal_z = static_cast<float>(team_of(r, f).reference_z().get());
    const float from_goal = r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(), goal_z, 0.0f);
    // The cue is requested only in open play, when someone other than this keeper, or nobody,
    // holds the ball, he is more than 60 from the goal centre and c4_off_screen is clear.
    if (b.holder() != f.addr() && from_goal > far_out_distance && play_phase(r) == open_play &&
        (f.flags_c4() & c4_off_screen) == 0) {
        r.call(fn::request_keeper_far_out_cue);
    }
}

void step_keeper_charge_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_charge_action);
    const match_figure f = r.arg<match_figure>();
    drain_keeper_stamina(r, f);
    switch (f.action_step()) {
    case 0:
        start_charge(r, f);
        break;
    case 1:
        charge_run(r, f);
        break;
    default:
        ready_at_end(r, f);
        break;
    }
}

} // namespace

// The routines have internal linkage, so this table is what makes them reachable from outside; a
// new action has to be entered here as well.
routine_table keeper_dive_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_keeper_dive_action),    US_ROUTINE(step_keeper_goal_line_dive_action),
        US_ROUTINE(step_keeper_advance_action), US_ROUTINE(step_keeper_rush_action),
        US_ROUTINE(step_keeper_charge_action),
    };
    return {match_control_section, table};
}

} // namespace us::match::keeper
