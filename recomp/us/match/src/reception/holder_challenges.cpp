// The actions of the figures around the ball: the turn with the ball by a sector animation
// (action 8), the challenge that runs at the point where the last toucher will be (action 14),
// and the low lunge along a chosen direction (action 13) with a kick out of it when the lunging
// figure wins the ball. A controlled figure can turn a turn or a lunge into a challenge in its
// first frames.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "reception_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"

namespace us::match::reception {
namespace {

constexpr uint16_t action_stand = 3;
constexpr uint16_t action_play_on = 5;
constexpr uint16_t action_challenge = 14;
constexpr uint16_t action_hold_ball = 27;
constexpr uint16_t action_stumble = 96;
constexpr uint8_t practice_mode = 4;

constexpr float half_pi = 1.5707964f;
constexpr float quarter_pi = 0.7853982f;
constexpr float two_thirds_pi = 2.0943952f;
constexpr float three_quarter_pi = 2.3561945f;
constexpr float turn_pi_4 = quarter_pi;
constexpr float challenge_turn = 0.2094395f; // 12 degrees

constexpr uint16_t button_challenge = 0x8;
constexpr uint16_t button_keep_aim = 0x10;
constexpr uint16_t buttons_challenge_hold = 0x5;
constexpr uint16_t kick_out_requests = 0xD;
constexpr uint32_t c4_mark_reached = 0x2;
constexpr uint32_t c4_keep_aim = 0x8;
constexpr uint32_t c4_short_challenge = 0x20;
constexpr uint32_t c4_off_screen = 0x800;
constexpr uint32_t c4_hold_kept = 0x4000;
constexpr uint32_t c8_second_lunge_records = 0x400;
constexpr uint32_t control_keeps_aim = 0x2000000;
constexpr uint16_t e6_control_time = 0x2;
// This mask and e6_no_records come from figure_e6, so they follow the definitions there; the other
// control_flags bits used here are spelled out as literals.
constexpr uint16_t e6_idle = figure_e6::idle::mask;
constexpr uint16_t e6_hold_ended = 0x4000;
constexpr uint16_t e6_no_records = figure_e6::ball_move_done::mask;
constexpr uint16_t ball_held_by_action = 3;        // ball +0xB6
constexpr uint32_t ball_flag_restart_touch = 0x40; // ball +0x64
constexpr uint16_t foul_flags_pending = 0x106;     // ball +0xCE
constexpr uint16_t team_hold_pause = 20;
constexpr uint16_t team_lunge_pause = 6;
constexpr uint32_t team_hold_pause_offset = 0xF38;
constexpr uint32_t team_lunge_pause_offset = 0xF34;

// The turn.
constexpr uint16_t hold_limit = 6;
// The test is frames < 3. The turn raises its counter before testing, so counts 1 and 2 pass; the
// lunge tests before raising, so count 0 passes as well.
constexpr int32_t first_frames = 3;
constexpr uint32_t turn_look_step = 4;
constexpr float fast_turn_speed = 2.3f;
constexpr float quick_turn_speed = 1.5f;
constexpr uint8_t quick_turn_sectors = 3;
constexpr uint16_t fast_turn_animation = 333;
constexpr int16_t fast_turn_row = 2;
constexpr int16_t fast_turn_touches = 15;
constexpr int16_t turn_touches = 5;
constexpr float close_ball = 8.0f;
constexpr float wide_ball = 12.0f;
constexpr float turn_slowing = 0.1f;
constexpr float control_time_base = 11.0f;
constexpr float control_time_rating = 105.0f;
constexpr float control_time_slope = 0.06f;
constexpr uint32_t rating_plain = 256;
// Shared by the actions: the turn, the challenge, the kick out of a lunge and the getting up all
// wait for this model event, and each does something different with it.
constexpr uint32_t touch_event = 2;
constexpr uint16_t stumble_animation = 569;
constexpr uint16_t stumble_run_animation = 570;

// The challenge.
constexpr float challenge_top_speed = 2.8f;
constexpr float challenge_acceleration = 0.1f;
constexpr float challenge_start_speed = 2.4f;
constexpr float challenge_least_speed = 0.5f;
constexpr float near_toucher = 20.0f;
constexpr uint32_t challenge_stop_event = 36;
constexpr uint32_t challenge_stumble_event = 19;

// The lunge.
constexpr float lunge_speed = 3.2f;
constexpr float lunge_frames = 6.0f;
constexpr float hold_speed_drop = 0.5f;
constexpr float hold_frame_gain = 0.15f;
constexpr int16_t dust_frames = 19;
constexpr float past_contact_slowing = 0.92f;
constexpr float kick_slowing = 0.8f;
constexpr float lunge_ball_offset = 0.17453292f; // 10 degrees
constexpr uint8_t type_straight_lunge = 45;
constexpr uint8_t type_side_lunge = 46;
constexpr uint8_t type_front_lunge = 47;
// Variants are 0, 3 and 6 because kick_out_of_lunge uses them as the start of a group of three
// entries in its animation table. A new variant has to keep that spacing.
constexpr int16_t variant_side = 3;
constexpr int16_t variant_front = 6;
constexpr uint32_t receiver_steps = 3;
constexpr uint32_t aerial_steps = 10;
constexpr uint16_t get_up_animation = 6;
constexpr uint16_t restart_animation = 617;
constexpr int16_t cue_frame = 3;
constexpr float cue_reach = 30.0f;
constexpr uint16_t lunge_sound_wet = 560;
constexpr uint16_t lunge_sound = 533;
constexpr uint8_t wet_pitch = 2;
constexpr uint32_t kick_out_last_animation = 339;
constexpr float kick_out_last_frame = 29.0f;

// A view of the figure record from 0xCC on. The challenge and lunge views lay other fields over
// the same bytes (0xD0 is a frame counter here, a float direction in the challenge and the variant
// in the lunge), so a view is meaningful only while its own action runs.
struct turn_fields : record_view<turn_fields> {
    static constexpr uint32_t size = match_figure::size;
    using record_view::record_view;

    mem_ref<int16_t> touches() const { return field<int16_t, 0xCC>(); }
    mem_ref<int16_t> row() const { return field<int16_t, 0xCE>(); }
    mem_ref<int16_t> frames() const { return field<int16_t, 0xD0>(); }
    mem_ref<int16_t> control_frames() const { return field<int16_t, 0xD2>(); }
    mem_ref<int16_t> touched() const { return field<int16_t, 0xD4>(); }
    mem_ref<int16_t> sector() const { return field<int16_t, 0xD6>(); }
    mem_ref<float> turn() const { return field<float, 0xD8>(); }
};

struct challenge_fields : record_view<challenge_fields> {
    static constexpr uint32_t size = match_figure::size;
    using record_view::record_view;

    mem_ref<int16_t> index() const { return field<int16_t, 0xCC>(); }
    mem_ref<int16_t> frames() const { return field<int16_t, 0xCE>(); }
    mem_ref<float> direction() const { return field<float, 0xD0>(); }
    mem_ref<float> target_z() const { return field<float, 0xD4>(); }
    mem_ref<float> target_x() const { return field<float, 0xD8>(); }
};

struct lunge_fields : record_view<lunge_fields> {
    static constexpr uint32_t size = match_figure::size;
    using record_view::record_view;

    mem_ref<int16_t> frames() const { return field<int16_t, 0xCC>(); }
    mem_ref<int16_t> variant() const { return field<int16_t, 0xD0>(); }
    mem_ref<int16_t> mirrored() const { return field<int16_t, 0xD2>(); }
    // Shares 0xD8 with teammate(). The frame step is needed only in step 1 of the lunge; choosing
    // a teammate overwrites it, and that happens just as kick_out_of_lunge moves the figure on to
    // step 2, which no longer reads it.
    mem_ref<float> frame_step() const { return field<float, 0xD8>(); }
    mem_ref<uint32_t> teammate() const { return field<uint32_t, 0xD8>(); }
    mem_ref<float> ball_offset() const { return field<float, 0xDC>(); }
};

bool controlled(const routine& r, const match_figure& f) {
    return r.call(fn::check_player_control_state, f.addr()) != 0;
}

// The counter is f.kick_power(), handed over by address together with the limit of 6. play_lunge
// later measures the hold against that same limit, so the two must stay in step.
void count_hold(const routine& r, const match_figure& f, uint16_t mask) {
    r.call(fn::advance_player_hold_counter, f.addr(), f.kick_power().addr(), mask, hold_limit);
}

// Button 0x10 held at the start keeps the aim input for the whole action.
void keep_aim_when_held(const routine& r, const match_figure& f) {
    if (holds(r, f, button_keep_aim)) {
        f.flags_c4() |= c4_keep_aim;
        r.view<control_record>(f.control()).flags() |= control_keeps_aim;
    }
}

// Does nothing unless this figure is the holder, so a figure that turns or lunges without the ball
// leaves the contact lock alone.
void mark_ball_held(const routine& r, const match_figure& f) {
    if (ball(r).holder() == f.addr()) {
        ball(r).contact_lock() = ball_held_by_action;
    }
}

void place_ball_ahead(const routine& r, const match_figure& f, float angle) {
    r.call(fn::place_ball_ahead_of_holder, f.addr(), angle);
}

// Returns a reference into the team record, so callers write the pause by assigning to the result.
mem_ref<uint16_t> team_halfword(const routine& r, const match_figure& f, uint32_t offset) {
    return r.span<uint16_t>(f.team() + offset, 1)[0];
}

bool practice(const routine& r) { return kernel::ram::match_mode(r.rdram()) == practice_mode; }

void stumble(const routine& r, const match_figure& f, uint16_t animation) {
    set_action(r, f, action_stumble);
    animate(r, f, animation);
}

// A controlled figure that is not the possessor turns its action into a challenge with button
// 0x8 in its first frames.
bool switch_to_challenge(const routine& r, const match_figure& f, int32_t frames, bool allowed) {
    // The cheap tests come first, and the calls for control and buttons are made only when they
    // pass. `allowed` is the caller's own veto: the turn refuses once e6_no_records is set, the
    // lunge while its kick is under way.
    if (!allowed || frames >= first_frames || !controlled(r, f) || ball(r).possessor() == f.addr() ||
        !holds(r, f, button_challenge)) {
        return false;
    }
    set_action(r, f, action_challenge);
    // The challenge's first step runs at once, in the same frame. After a true result the fields
    // from 0xCC on belong to the challenge, so a caller must return without touching its own view
    // again.
    r.call(fn::step_challenge_holder_action, f.addr());
    return true;
}

// Picks between two turns: a running one with a single fixed animation, and a sector one whose
// animation comes from a table by row and by the sector of the angle to turn through. Both leave
// action_step nonzero, which is all step_turn_with_ball_action tests, so play_turn carries on
// either.
void start_turn(const routine& r, const match_figure& f) {
    const turn_fields t = r.view<turn_fields>(f.addr());
    f.action_step() = 1;
    keep_aim_when_held(r, f);
    const ball_path_step p = path_step(r, turn_look_step);
    const angle_distance to = bearing_from(r, f, p.z(), p.x());
    // With the aim kept the figure turns to its chosen direction, otherwise towards the point the
    // ball reaches four path steps ahead. The distance in `to` is to that point in both cases.
    float d = (f.flags_c4() & c4_keep_aim) != 0 ? f.direction().get() : to.angle;
    // Room on the emulated stack for the routine's second result, the signed turn; the sector
    // itself is the return value.
    const recomp::StackFrame local(r.ctx(), 8);
    const uint32_t s = r.call(fn::get_angle_sector, f.facing().get(), d, local.addr());
    const float turn = r.span<float>(local.addr(), 1)[0];
    t.sector() = static_cast<int16_t>(s);
    const float speed = f.speed();
    // From 2.3 up the turn is fast whatever the sector; from 1.5 up to 2.3 only for sectors 0 to
    // 2. At speed 1.8, sector 2 is fast and sector 3 is not.
    bool fast = speed >= fast_turn_speed || (speed >= quick_turn_speed && s < quick_turn_sectors);
    // More than 90 degrees between the wanted angle and the figure's direction rules out a fast
    // turn below speed 2.3. At 2.3 or above the figure stays fast but gives up the wanted angle
    // and follows its direction.
    if (fast && motion::abs_difference(r, d, f.direction()) > half_pi) {
        if (speed < fast_turn_speed) {
            fast = false;
        } else {
            d = f.direction();
        }
    }
    if (fast) {
        animate(r, f, fast_turn_animation);
        t.row() = fast_turn_row;
        t.touches() = fast_turn_touches;
        f.action_step() = 2;
        // Only the fast turn sets the heading. The sector turn leaves it as it was, and play_turn
        // goes on moving and facing along it.
        f.heading() = d;
        if (to.distance < close_ball) {
            f.speed() = 1.0f;
        }
        return;
    }
    // The row is raised, not set: a ball more than 12 away selects the row after the one already
    // in the field.
    if (to.distance > wide_ball) {
        t.row() = static_cast<int16_t>(t.row() + 1);
    }
    mirror(r, f, turn >= 0.0f);
    t.turn() = turn;
    // Both indices are checked before the lookup because they are folded into one: a sector that
    // is too large would land in the next row. The cast makes a negative row a large number, so -1
    // becomes 65535 and the same check catches it.
    r.require_index(static_cast<uint16_t>(t.row()), ram::turn_animation_rows, "turn animation row");
    r.require_index(s, ram::turn_sectors, "turn sector");
    animate(r, f, r.at(ram::turn_animation_table, static_cast<uint32_t>(t.row()) * ram::turn_sectors + s));
    t.touches() = turn_touches;
}

void play_turn(const routine& r, const match_figure& f) {
    const turn_fields t = r.view<turn_fields>(f.addr());
    // Loses 0.1 a frame and stops at 0, so a figure that came in at 2.3 stands still after about
    // 23 frames.
    f.speed() = std::max(f.speed() - turn_slowing, 0.0f);
    turn_facing(r, f, f.heading(), turn_pi_10);
    set_velocity(r, f, f.speed(), f.heading());
    move(r, f);
    const uint32_t rating_index = r.view<team_player>(f.player()).rating(0x28 - 0x20);
    const auto rating =
        static_cast<float>(r.call<int32_t>(fn::compute_player_rating, f.addr(), rating_index, rating_plain));
    // Better ratings get the ball under control sooner: 105 gives 11 frames, 80 gives 11 + 25 *
    // 0.06 = 12.5, cut to 12. The comparison uses the count before it is raised, so with a limit
    // of 12 and a count from 0 it first passes on the 14th call.
    const float control_time = control_time_base + (control_time_rating - rating) * control_time_slope;
    const int16_t counted = t.control_frames();
    t.control_frames() = static_cast<int16_t>(counted + 1);
    if (counted > trunc_w(control_time)) {
        f.control_flags() &= static_cast<uint16_t>(~e6_control_time);
        // An idle figure in play phase 0 stays in the turn and falls through to the animation
        // events below; otherwise the action ends here.
        if ((f.control_flags() & e6_idle) == 0 || play_phase(r) != 0) {
            // The stumble is left for one case: a play phase other than 0, outside practice mode,
            // with a turn in sector 0.
            if (play_phase(r) == 0 || practice(r) || t.sector() != 0) {
                r.call(fn::set_action_keeping_mirror_flag, f.addr(), uint32_t{action_play_on});
            } else {
                stumble(r, f, stumble_animation);
            }
            return;
        }
    }
    const uint32_t row = static_cast<uint16_t>(t.row());
    const uint32_t event = model_event(r, f);
    if (event == touch_event) {
        t.touched() = 1;
        if (t.touches() != 0) {
            t.touches() = static_cast<int16_t>(t.touches() - 1);
        }
        // The count is lowered before this test, so the last touch adds no record: a sector turn
        // starting with 5 appends on at most four touches, a fast one starting with 15 on at most
        // fourteen.
        if ((f.control_flags() & e6_no_records) == 0 && t.touches() != 0) {
            r.call(fn::append_player_list_record, f.addr(), r.at(ram::turn_touch_records, row).get(), t.turn().get());
        }
    } else if (event == animation_end) {
        // Unlike a touch, the end of the animation ends the turn even when the control time has
        // not run out.
        r.call(fn::set_action_keeping_mirror_flag, f.addr(), uint32_t{action_play_on});
    } else if (t.touched() == 0 && (f.control_flags() & e6_no_records) == 0 && (f.flags_c4() & c4_hold_kept) == 0) {
        // Until the first touch event an approach record goes in on every frame without an event
        // of its own, unless the ball move is done or c4_hold_kept is set. From the first touch
        // on, `touched` stops this and the touch records take over.
        r.call(fn::append_player_list_record, f.addr(), r.at(ram::turn_approach_records, row).get(), t.turn().get());
    }
}

void step_turn_with_ball_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_turn_with_ball_action);
    const match_figure f = r.arg<match_figure>();
    const turn_fields t = r.view<turn_fields>(f.addr());
    mark_ball_held(r, f);
    // The hold is counted from the second frame on, as action_step is still 0 during the first.
    if (f.action_step() != 0) {
        count_hold(r, f, 4);
    }
    t.frames() = static_cast<int16_t>(t.frames() + 1);
    if (switch_to_challenge(r, f, t.frames(), (f.control_flags() & e6_no_records) == 0)) {
        return;
    }
    if (f.action_step() == 0) {
        start_turn(r, f);
    } else {
        play_turn(r, f);
    }
    // Comes last so that the ball is placed by the facing this frame ended with; play_turn may
    // just have turned the figure.
    place_ball_ahead(r, f, f.facing());
}

void end_challenge(const routine& r, const match_figure& f) {
    set_action(r, f, action_stand);
    team_halfword(r, f, team_hold_pause_offset) = team_hold_pause;
}

// Aims the run at a moving target: it finds how many steps the run takes, predicts where the last
// toucher will be after that many, and fixes the direction, starting speed and animation from that
// point. play_challenge then keeps to this direction without aiming again.
void start_challenge(const routine& r, const match_figure& f) {
    const challenge_fields c = r.view<challenge_fields>(f.addr());
    const match_figure toucher = r.view<match_figure>(ball(r).last_touch());
    f.action_step() = 1;
    keep_aim_when_held(r, f);
    // The last argument is the address of the routine that simulates the run for the search. The
    // speed and acceleration match those play_challenge uses; if one pair changes, the predicted
    // step count no longer fits the run.
    const int32_t n = r.call<int32_t>(fn::find_best_run_step_count, f.addr(), challenge_top_speed,
                                      challenge_acceleration, fn::simulate_run_to_last_toucher.addr.vram);
    {
        const recomp::StackFrame local(r.ctx(), 8);
        r.call(fn::predict_position_along_heading, toucher.addr(), static_cast<float>(n), local.addr());
        const mem_span<float> p = r.span<float>(local.addr(), 2);
        c.target_z() = p[0].get();
        c.target_x() = p[1].get();
    }
    float a = bearing_from(r, f, c.target_z(), c.target_x()).angle;
    // A point more than 120 degrees off the figure's direction is not chased. The figure then runs
    // along its own direction, just as when the aim is kept by the button.
    const bool aim_kept =
        motion::abs_difference(r, a, f.direction()) > two_thirds_pi || (f.flags_c4() & c4_keep_aim) != 0;
    if (aim_kept) {
        a = f.direction();
    }
    c.direction() = a;
    f.heading() = a;
    // The start speed is capped at 2.4 and scaled by how squarely the figure already faces the
    // run: at 60 degrees off, a speed of 2.8 becomes 2.4 * 0.5 = 1.2. At 90 degrees or more the
    // cosine gives 0 or less, and the floor of 0.5 applies.
    f.speed() = std::max(std::min(f.speed().get(), challenge_start_speed) * console_cos(r, a - f.facing()),
                         challenge_least_speed);
    // The toucher faces within 45 degrees of the run, so the challenge comes from behind. It draws
    // an animation index from 2 to 4, unless the aim was kept, in which case the index already in
    // the field stands.
    if (motion::abs_difference(r, toucher.facing(), f.heading()) < quarter_pi) {
        if (!aim_kept) {
            c.index() = static_cast<int16_t>(2 + r.call<int32_t>(scene3d::fn::get_random_below, 3u));
        }
    } else {
        const float d = r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(), toucher.pos_z().get(),
                                      toucher.pos_x().get());
        // From the side or the front the choice between 0 and 1 is random only within 20 of the
        // toucher; further away it is 0.
        c.index() = d < near_toucher ? static_cast<int16_t>(r.call<int32_t>(scene3d::fn::get_random_below, 2u)) : 0;
        if (wrapped_difference(r, f.target_angle(), toucher.facing()) < 0.0f) {
            mirror(r, f, true);
        }
    }
    animate(r, f, r.at(ram::challenge_animation_table, static_cast<uint16_t>(c.index())));
}

void play_challenge(const routine& r, const match_figure& f) {
    const challenge_fields c = r.view<challenge_fields>(f.addr());
    turn_facing(r, f, c.direction(), challenge_turn);
    r.call(fn::accelerate_then_brake, f.addr(), challenge_top_speed, challenge_acceleration);
    // Read once and kept, since every branch below must judge the same event; only one of them can
    // match in a frame, apart from the move.
    const uint32_t event = model_event(r, f);
    // The stop event counts only when the ball move is done, and the figure then does not move in
    // this frame. Without that flag it runs on.
    if ((f.control_flags() & e6_no_records) != 0 && event == challenge_stop_event) {
        end_challenge(r, f);
    } else {
        move(r, f);
    }
    if (event == touch_event && (f.control_flags() & e6_no_records) == 0) {
        r.call(fn::append_player_list_record, f.addr(),
               r.at(ram::challenge_records, static_cast<uint16_t>(c.index())).get(), 0.0f);
    }
    // With play phase 0 outside practice mode this event just ends the challenge. Otherwise the
    // figure stumbles: below speed 0.5 in place of a run, and from 0.5 up with the running
    // animation and its speed set to 1.
    if (event == challenge_stumble_event) {
        if (play_phase(r) != 0 || practice(r)) {
            if (f.speed() < challenge_least_speed) {
                stumble(r, f, stumble_animation);
            } else {
                stumble(r, f, stumble_run_animation);
                f.speed() = 1.0f;
            }
        } else {
            end_challenge(r, f);
        }
    }
    if (event == animation_end) {
        end_challenge(r, f);
    }
}

void step_challenge_holder_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_challenge_holder_action);
    const match_figure f = r.arg<match_figure>();
    const challenge_fields c = r.view<challenge_fields>(f.addr());
    if (f.action_step() != 0) {
        // The hold counts while either button of the mask 0x5 is down. The first frame without
        // them sets e6_hold_ended, which nothing in this routine clears again.
        if (holds(r, f, buttons_challenge_hold)) {
            r.call(fn::advance_player_hold_counter, f.addr(), f.kick_power().addr(), uint16_t{8}, hold_limit);
        } else {
            f.control_flags() |= e6_hold_ended;
        }
    }
    c.frames() = static_cast<int16_t>(c.frames() + 1);
    const auto index = static_cast<uint16_t>(c.index());
    if (static_cast<uint16_t>(c.frames()) == r.at(ram::challenge_frame_marks, index)) {
        f.flags_c4() |= c4_mark_reached;
    }
    // A short challenge with index 0 to 3 counts as having reached its mark from the first frame,
    // without waiting for the frame given in the table.
    if ((f.flags_c4() & c4_short_challenge) != 0 && c.index() <= 3) {
        f.flags_c4() |= c4_mark_reached;
    }
    f.touch_countdown() = 1;
    if (f.action_step() == 0) {
        start_challenge(r, f);
    } else if (f.action_step() == 1) {
        play_challenge(r, f);
    }
}

// The lunge.

reception_type lunge_type(const routine& r, const match_figure& f) { return type_row(r, receiver_of(r, f).type()); }

// The first path step the figure meets the ball at, searched as if it already ran at lunge speed.
int32_t lunge_step(const routine& r, const match_figure& f) {
    // The search takes its speeds from the figure itself, so both are replaced for the call and
    // must be put back straight after it; otherwise the figure would keep the lunge speed as its
    // full speed.
    const float speed = f.speed();
    const float top = f.full_speed();
    f.speed() = lunge_speed;
    f.full_speed() = lunge_speed;
    int32_t s = r.call<int32_t>(fn::find_ball_interception_step, f.addr(), 0u, 0.0f);
    f.speed() = speed;
    f.full_speed() = top;
    // Keeps the result usable as a path index: 0 becomes 1, and a negative or too large step
    // becomes the last one.
    if (s == 0) {
        s = 1;
    }
    if (s < 0 || static_cast<uint32_t>(s) > last_path_step) {
        s = static_cast<int32_t>(last_path_step);
    }
    return s;
}

// Settles everything the lunge keeps to: heading, type, mirroring, animation and speed. play_lunge
// afterwards only adjusts speed and frame rate, and returns the figure to the approach angle
// stored here.
void start_lunge(const routine& r, const match_figure& f) {
    const lunge_fields l = r.view<lunge_fields>(f.addr());
    const receiver g = receiver_of(r, f);
    const match_ball b = ball(r);
    if (controlled(r, f)) {
        keep_aim_when_held(r, f);
    } else {
        team_halfword(r, f, team_lunge_pause_offset) = team_lunge_pause;
    }
    mirror(r, f, false);
    const ball_path_step p = path_step(r, lunge_step(r, f));
    const angle_distance to = bearing_from(r, f, p.z(), p.x());
    // The heading stays as it is when the aim is kept, within 3 steps of a kick that has a named
    // figure, or within 10 steps when bit 0x1 of flags_a is set. Otherwise the lunge goes for the
    // ball, unless that is more than 120 degrees away from the heading.
    const bool keep_heading = (b.named_figure(0) != 0 && b.steps_since_kick() < receiver_steps) ||
                              (f.flags_c4() & c4_keep_aim) != 0 ||
                              (b.steps_since_kick() < aerial_steps && (b.flags_a() & 0x1) != 0);
    float direction = f.heading();
    if (!keep_heading && !(motion::abs_difference(r, to.angle, f.heading()) > two_thirds_pi)) {
        direction = to.angle;
    }
    g.approach_angle() = direction;
    f.heading() = direction;
    g.type() = type_straight_lunge;
    bool has_reference = true;
    float reference = 0.0f;
    // The type depends on how the bearing to the ball lies against the holder's facing or, with a
    // possessor but no holder, the ball's direction. With neither, the straight lunge set above
    // stands.
    if (b.holder() != 0) {
        reference = r.view<match_figure>(b.holder()).facing();
    } else if (b.possessor() != 0) {
        reference = b.direction();
    } else {
        has_reference = false;
    }
    if (has_reference) {
        const float h = wrapped_difference(r, to.angle, reference);
        // Under 90 degrees gives the front type, from 90 up to 135 the side type, and from 135 the
        // straight one: 100 degrees is a side lunge, 150 a straight one. The bearing is used here
        // even when the heading was kept.
        const float d = std::fabs(h);
        if (d < half_pi) {
            l.variant() = variant_front;
            g.type() = type_front_lunge;
            const match_figure toucher = r.view<match_figure>(b.last_touch());
            const float towards = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(),
                                                toucher.pos_z().get(), toucher.pos_x().get());
            // The mirror, the `mirrored` field and the sign of the ball offset go together. The
            // field is kept because kick_out_of_lunge needs it to pick the side of its animation.
            if (wrapped_difference(r, towards, toucher.facing()) < 0.0f) {
                mirror(r, f, true);
                l.mirrored() = 1;
                l.ball_offset() = lunge_ball_offset;
            } else {
                l.ball_offset() = -lunge_ball_offset;
            }
        } else if (d < three_quarter_pi) {
            l.variant() = variant_side;
            g.type() = type_side_lunge;
            if (h > 0.0f) {
                mirror(r, f, true);
                l.mirrored() = 1;
            }
        }
    }
    const reception_type t = lunge_type(r, f);
    animate(r, f, t.animation());
    frame_of(r, f) = 0.0f;
    // The model must not advance by itself, because play_lunge moves the frame on by frame_step;
    // with both, the animation would run ahead of the lunge.
    model_of(r, f).flags() &= ~model_auto_advance;
    // Spreads the lead over six frames: a lead of 12 plays 2 animation frames per frame.
    l.frame_step() = static_cast<float>(t.lead()) / lunge_frames;
    // Sets a speed that covers the distance in six frames, up to 3.2: 12 away gives 2, while 30
    // away would need 5 and gets 3.2. A kept aim goes at full lunge speed, since the distance to
    // the ball no longer matters.
    const float speed =
        (f.flags_c4() & c4_keep_aim) != 0 ? lunge_speed : std::min(to.distance / lunge_frames, lunge_speed);
    set_velocity(r, f, speed, f.heading());
    f.action_step() = 1;
    r.call(fn::rumble_player_controller, f.addr(), trunc_w(ram::lunge_rumble_strength(r.rdram()).get()), uint16_t{2});
}

// The 10 degree offset applies to the front type only; the others keep the ball straight along the
// heading.
float ball_angle_of(const routine& r, const match_figure& f) {
    const lunge_fields l = r.view<lunge_fields>(f.addr());
    return receiver_of(r, f).type() == type_front_lunge ? f.heading() + l.ball_offset() : f.heading().get();
}

void play_lunge(const routine& r, const match_figure& f) {
    const lunge_fields l = r.view<lunge_fields>(f.addr());
    const reception_type t = lunge_type(r, f);
    const auto base_step = static_cast<float>(t.lead()) / lunge_frames;
    if ((f.control_flags() & e6_hold_ended) != 0) {
        // The longer the button was held, the less the lunge slows and the faster it plays.
        const auto unheld =
            static_cast<float>(static_cast<int32_t>(hold_limit) - static_cast<int32_t>(f.kick_power().get()));
        // With a hold count of 4, unheld is 2: speed drops by at most 0.5 a frame from 3.2 to 2.7
        // and then 2.2, and the frame step gains 0.3. A full count of 6 puts the floor at 3.2,
        // which the start speed does not exceed, so nothing changes.
        const float least = lunge_speed - unheld * hold_speed_drop;
        if (f.speed() > least) {
            f.speed() = std::max(f.speed() - hold_speed_drop, least);
            l.frame_step() = base_step + unheld * hold_frame_gain;
        }
    }
    // Dust on odd frames only, up to and including frame 19.
    if (l.frames() <= dust_frames && (l.frames() & 1) != 0) {
        spawn_dust(r, f);
    }
    turn_facing(r, f, receiver_of(r, f).approach_angle(), turn_pi_4);
    // A reference to the model's frame, so the assignment below moves the animation and later
    // reads see the current value.
    const mem_ref<float> frame = frame_of(r, f);
    frame = frame + l.frame_step();
    const auto contact = static_cast<float>(t.contact_frame());
    if (frame > contact) {
        const float speed = f.speed() * past_contact_slowing;
        // Past the contact frame the rest of the animation is spread over t.flags() frames:
        // contact 12, end 30 and 9 give 2 per frame. It is written again every frame, so it
        // replaces any gain from the hold.
        l.frame_step() = (static_cast<float>(t.end_frame()) - contact) / static_cast<float>(t.flags());
        set_velocity(r, f, speed, f.heading());
    }
    move(r, f);
    // Asked before the end of the animation is checked, so a kick requested on the last frame
    // still comes off instead of the lunge ending.
    if (r.call(fn::kick_out_of_lunge, f.addr()) == 1) {
        f.action_step() = 2;
    } else if (frame >= static_cast<float>(t.end_frame())) {
        r.call(fn::end_lunge, f.addr(), int32_t{l.variant()});
    } else {
        place_ball_ahead(r, f, ball_angle_of(r, f));
        r.call(fn::append_lunge_list_records, f.addr());
    }
}

void kick_from_lunge(const routine& r, const match_figure& f) {
    set_velocity(r, f, f.speed() * kick_slowing, f.heading());
    move(r, f);
    const uint32_t event = model_event(r, f);
    if (event == touch_event && (f.control_flags() & e6_no_records) == 0) {
        r.call(fn::play_requested_kick, f.addr(), f.heading().get(), 0);
    }
    if (event == animation_end) {
        // kick_out_of_lunge has already turned the front variant into 0, so a lunge that ended in
        // a kick goes on to the hold action and not to getting up.
        r.call(fn::end_lunge, f.addr(), int32_t{r.view<lunge_fields>(f.addr()).variant()});
    }
    place_ball_ahead(r, f, f.heading());
}

void get_up(const routine& r, const match_figure& f) {
    const uint32_t event = model_event(r, f);
    if (event == touch_event) {
        // A quarter turn is added here and taken out at the end of the animation. The mirror is
        // read before the flag is toggled here and after it is toggled back there, so both reads
        // see the flag in the same state and the two turns cancel.
        f.facing() = f.facing() + (model_mirrored(r, f) ? -half_pi : half_pi);
        r.call(fn::toggle_model_flag_0x10, f.addr());
    } else if (event == animation_end) {
        r.call(fn::toggle_model_flag_0x10, f.addr());
        f.facing() = f.facing() - (model_mirrored(r, f) ? -half_pi : half_pi);
        // Only the concerned figure of a pending foul can go to the hold action, and only when its
        // random bit is set; it enters at step 2 with the restart animation. All others play on.
        if ((ball(r).foul_flags() & foul_flags_pending) != 0 && ram::concerned_figure(r.rdram()) == f.addr() &&
            (f.random_bits() & 0x1) != 0) {
            set_action(r, f, action_hold_ball);
            f.action_step() = 2;
            r.call(fn::set_animation_past_header, f.addr(), uint32_t{restart_animation});
        } else {
            set_action(r, f, action_play_on);
        }
    } else {
        place_ball_ahead(r, f, ball_angle_of(r, f));
    }
}

void step_lunge_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_lunge_action);
    const match_figure f = r.arg<match_figure>();
    const lunge_fields l = r.view<lunge_fields>(f.addr());
    mark_ball_held(r, f);
    // Comes before the first step too, so a lunge can become a challenge before it has begun. A
    // nonzero result means the challenge has already run its step this frame.
    if (r.call(fn::check_lunge_switch, f.addr()) != 0) {
        return;
    }
    if (f.action_step() == 0) {
        start_lunge(r, f);
        // The first frame returns before the counters, so frames() counts from the second one on.
        return;
    }
    f.touch_countdown() = static_cast<uint16_t>(f.touch_countdown() + 1);
    l.frames() = static_cast<int16_t>(l.frames() + 1);
    switch (f.action_step()) {
    case 1:
        play_lunge(r, f);
        break;
    case 2:
        kick_from_lunge(r, f);
        break;
    case 3:
        get_up(r, f);
        break;
    default:
        break;
    }
}

void check_lunge_switch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_lunge_switch);
    const match_figure f = r.arg<match_figure>();
    const lunge_fields l = r.view<lunge_fields>(f.addr());
    if (f.action_step() != 0) {
        count_hold(r, f, 1);
    }
    // Refused in step 2, where the kick animation is already running.
    if (switch_to_challenge(r, f, l.frames(), f.action_step() != 2)) {
        r.ret(1u);
        return;
    }
    // The counter rises on each later call, so testing for equality makes the cue and the sound
    // happen once per lunge. The cue also needs the ball within 30 and no restart touch, while the
    // sound does not.
    if (l.frames() == cue_frame && (f.flags_c4() & c4_off_screen) == 0 && play_phase(r) == 0) {
        if (f.ball_distance() < cue_reach && (ball(r).flags_b() & ball_flag_restart_touch) == 0) {
            r.call(fn::request_cue_checked, ram::lunge_cue);
        }
        const uint16_t sound = kernel::ram::match_condition(rdram) == wet_pitch ? lunge_sound_wet : lunge_sound;
        r.call(fn::request_sound_with_pan, uint32_t{sound}, f.screen_x().get());
    }
    r.ret(0u);
}

void end_lunge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_lunge);
    const auto [f, variant] = r.args<match_figure, int32_t>();
    // Works from the variant passed in, not the field, and uses only its low 16 bits. The front
    // type needs step 3 of this same action to get up; the others leave the lunge at once.
    if (static_cast<int16_t>(variant) == variant_front) {
        f.action_step() = 3;
        animate(r, f, get_up_animation);
        return;
    }
    set_action(r, f, action_hold_ball);
    // Written after the action has changed, so this sets the starting value at 0xCC for the hold
    // action: 14 after a side lunge, 9 after the others.
    r.view<lunge_fields>(f.addr()).frames() = static_cast<int16_t>(variant) == variant_side ? 14 : 9;
}

void append_lunge_list_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_lunge_list_records);
    const match_figure f = r.arg<match_figure>();
    // Once the ball move is done no records are added. Before that, c4_hold_kept chooses between
    // the plain record and the hold ones, and c8_second_lunge_records picks the single second
    // record over the pair.
    if ((f.control_flags() & e6_no_records) != 0) {
        return;
    }
    const auto append = [&r, g = f](uint32_t word) { r.call(fn::append_player_list_record, g.addr(), word, 0.0f); };
    if ((f.flags_c4() & c4_hold_kept) == 0) {
        append(ram::lunge_list_record);
    } else if ((f.flags_c8() & c8_second_lunge_records) == 0) {
        append(ram::lunge_hold_list_record_a);
        append(ram::lunge_hold_list_record_b);
    } else {
        append(ram::lunge_second_list_record);
    }
}

// Returns 1 when the figure starts a kick and 0 when the lunge goes on. It needs a controlled
// figure that is the possessor, a control record and a fresh press; the record's address is tested
// for 0 before it is viewed.
void kick_out_of_lunge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::kick_out_of_lunge);
    const match_figure f = r.arg<match_figure>();
    const lunge_fields l = r.view<lunge_fields>(f.addr());
    if ((model_animation(r, f) == kick_out_last_animation && frame_of(r, f) > kick_out_last_frame) ||
        !controlled(r, f) || ball(r).possessor() != f.addr() || f.control() == 0) {
        r.ret(0u);
        return;
    }
    const control_record c = r.view<control_record>(f.control());
    if ((c.pressed() & kick_out_requests) == 0) {
        r.ret(0u);
        return;
    }
    if ((c.held() & button_keep_aim) != 0) {
        f.flags_c4() |= c4_keep_aim;
    }
    const bool idle = (f.control_flags() & e6_idle) != 0;
    // An idle figure takes its facing for both directions, so the stick has no effect on the kick.
    f.direction() = idle ? f.facing().get() : c.input_direction().get();
    f.direction_2() = idle ? f.facing().get() : c.camera_direction().get();
    f.button_events() = c.pressed().get();
    if ((f.flags_c4() & c4_keep_aim) == 0) {
        l.teammate() = r.call(fn::choose_pass_target_figure, f.addr());
    }
    const float aim = r.call<float>(fn::compute_kick_aim_point, f.addr(), l.teammate().get());
    const float t = wrapped_difference(r, f.facing(), aim);
    // Within 45 degrees the kick is straight, column 2. Beyond that the column is the side of the
    // aim, swapped when the lunge is mirrored: t = -1.2 and mirrored 1 give 1 ^ 1 = 0, which with
    // variant 3 reads entry 3.
    const uint32_t j = std::fabs(t) <= quarter_pi ? 2u : ((t < 0.0f ? 1u : 0u) ^ static_cast<uint16_t>(l.mirrored()));
    animate(r, f, r.at(ram::kick_out_animation_table, j + static_cast<uint16_t>(l.variant())));
    // Must be cleared, since kick_from_lunge makes its kick on the touch event only while this
    // flag is off.
    f.control_flags() &= static_cast<uint16_t>(~e6_no_records);
    // Done after the table lookup, which still needs 6 to find the front group.
    if (l.variant() == variant_front) {
        l.variant() = 0;
    }
    r.ret(1u);
}

} // namespace

// The routines listed take their arguments through the context, and the code above reaches several
// of them by r.call with their fn entry, not as plain C++ functions. The small helpers are called
// directly and have no entry.
routine_table holder_challenge_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_turn_with_ball_action),
        US_ROUTINE(step_challenge_holder_action),
        US_ROUTINE(step_lunge_action),
        US_ROUTINE(check_lunge_switch),
        US_ROUTINE(end_lunge),
        US_ROUTINE(append_lunge_list_records),
        US_ROUTINE(kick_out_of_lunge),
    };
    return {match_reception_section, table};
}

} // namespace us::match::reception
