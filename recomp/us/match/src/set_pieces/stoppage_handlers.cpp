// The figures' handlers for the other moments of a stoppage: the kick-off taker who waits until
// everybody stands in place (or 151 frames), the player who puts the ball down for the restart,
// a wall player's jump, players idling until play resumes, and three small waiting handlers.
// Each starts an animation in its first frame, watches the model's key frames and ends by
// giving the figure action 3.
#include "us_match/routines.hpp"

#include <algorithm>

#include "set_piece_access.hpp"
#include "us_common/sections.hpp"

namespace us::match::set_pieces {
namespace {

constexpr uint8_t open_play = 0;
constexpr uint8_t free_kick_5 = 5;
constexpr uint8_t free_kick_6 = 6;
constexpr uint8_t free_kick_7 = 7;
constexpr uint8_t penalty_kick = 9;

// The kick-off.
constexpr uint16_t kickoff_stance = 82;
// The test is "greater than", so a count of 150 still waits and 151 starts play.
constexpr int16_t kickoff_patience = 150;
// Includes 0x8 and 0x4, two of the three bits in flags_a_held; the third, 0x1, is left alone.
constexpr uint32_t flags_a_kickoff_cleared = 0x82C;
constexpr uint16_t stoppage_bit = 0x20;
constexpr uint32_t ball_a_restart = 0x8;
constexpr uint32_t side_silent = 0x8;
constexpr float facing_tolerance = 0.001f;
constexpr float kickoff_line = 200.0f;
constexpr uint16_t official_ready_animation = 79;
constexpr uint32_t c4_off_screen = 0x800;

// The ball placement.
constexpr uint32_t placement_kinds = 26;
constexpr uint16_t backwards_animation = 590;
constexpr uint16_t second_put_down_animation = 140;
constexpr float backwards_slowing = 0.9f;
constexpr uint32_t held_model_animation = 6;
constexpr float held_model_frames = 29.0f;
constexpr uint32_t model_ball_held = 0x8;
constexpr uint32_t put_down_event = 13;
constexpr float ball_rest_height = 1.4f;
constexpr uint8_t place_gives_ball = 0x1;
constexpr uint8_t place_takes_control = 0x2;
constexpr uint8_t place_marks_ball = 0x4;
constexpr uint16_t e6_has_ball = 0x800;
constexpr uint32_t ball_a_in_hands = 0x100;
constexpr uint32_t ball_b_placed = 0x8;
constexpr uint32_t c8_placing = 0x2;
// The distance from the fouled figure to the spot below which the spot is shifted, by 20 units and
// to no more than 350 either side.
constexpr float crowded_spot = 15.0f;
constexpr int32_t spot_shift = 20;
constexpr int32_t spot_x_limit = 350;
constexpr uint16_t e8_kick_ready = 0x2;
constexpr uint16_t ea_placed = 0x400;
constexpr uint16_t restart_step_view = 6;
constexpr uint16_t view_countdown = 390;
constexpr uint16_t action_throw_in = 15;

// The wall jump.
constexpr uint32_t jump_event = 5;
constexpr int16_t wall_landings = 5;
constexpr uint16_t e6_idle = 0x8;
constexpr uint16_t turning_jump_animation = 254;
// Half of pi: facings are in radians.
constexpr float quarter_turn = 1.5707964f;

// Idling.
constexpr uint16_t idle_start_animation = 95;
constexpr uint16_t action_wall_step = 62;
constexpr uint16_t e6_wall_step = 0x2;
constexpr uint16_t open_play_settle_steps = 26;
constexpr uint32_t ball_b_kick_started = 0x800;
constexpr uint32_t idle_kick_started_entry = 5;
constexpr uint32_t c4_on_record = 0x400;

// The small members.
constexpr uint16_t stand_animation = 85;
constexpr int16_t stand_touch_countdown = 6;
constexpr uint16_t e6_marked = 0x200;
constexpr uint16_t e8_kick_frame = 0x10;
constexpr uint16_t action_request = 7;

// The reference stands for a field in game memory, so the new count is stored there although the
// parameter is const.
void count_up(const mem_ref<int16_t>& v) { v = static_cast<int16_t>(v + 1); }

// The ball record the restart routines work on.
match_ball restart_ball(const routine& r) { return r.view<match_ball>(ram::ball_pointer(r.rdram())); }

bool in_free_kick_wall_phase(uint8_t phase) { return phase == free_kick_6 || phase == free_kick_7; }

// A figure may be snapped into place only on its own side of the kick-off line, unless it is
// off the screen.
bool is_clear_of_kickoff_line(const routine& r, const match_figure& f) {
    // Off the screen a jump cannot be seen, so position no longer matters.
    if ((f.flags_c4() & c4_off_screen) != 0) {
        return true;
    }
    // With the ball at z 300, a figure at 150 may be snapped and one at 250 may not. At zero or
    // below the test is mirrored: -150 passes, -250 fails.
    return ball(r).pos_z() > 0.0f ? f.pos_z() < kickoff_line : f.pos_z() > -kickoff_line;
}

void snap_to_target(const match_figure& f) {
    f.pos_z() = float(f.target_z().get());
    f.pos_x() = float(f.target_x().get());
}

void update_model(const routine& r, const match_figure& f) { r.call(fn::update_object_model_transform, f.addr()); }

// True when every figure stands in place and the official is ready; snaps the stragglers that
// can be snapped unseen.
bool check_kickoff_positions(const routine& r, const match_figure& taker) {
    // Corrections are made as the loop goes and stay in place even if a later figure fails the
    // check, so repeated calls find fewer stragglers.
    for (uint32_t i = 0; i < match_figure_count; i++) {
        const match_figure f = r.at(ram::match_figures, i);
        if (f.active() == 0 || f.addr() == taker.addr()) {
            continue;
        }
        // A figure still following an action record blocks the start outright; it is not snapped,
        // even off the screen.
        if (f.action_record() != 0) {
            return false;
        }
        // Being near enough is not sufficient: the figure must also be in action 3. A distance
        // equal to the radius counts as arrived.
        const bool arrived = f.action_id() == action_stand && !(f.target_distance() > f.arrival_radius());
        if (!arrived) {
            if (!is_clear_of_kickoff_line(r, f)) {
                return false;
            }
            snap_to_target(f);
            // The figure was moved outside its normal step, so the action is reset and the model
            // transform refreshed to match the new position.
            set_action(r, f, action_stand);
            update_model(r, f);
        }
        // Checked for arrived and freshly snapped figures alike. A wrong facing is corrected under
        // the same rule as a wrong position, and blocks the start where that rule forbids it.
        const float facing = r.call<float>(fn::func_801C8B3C_ovl_25D3D0, f.addr());
        if (r.call<float>(fn::get_abs_angle_difference, facing, f.facing().get()) > facing_tolerance) {
            if (!is_clear_of_kickoff_line(r, f)) {
                return false;
            }
            f.facing() = facing;
            set_action(r, f, action_stand);
            update_model(r, f);
        }
    }
    // Object 0 is handled apart from the loop, and its screen position is updated before its
    // off-screen bit is read below.
    const match_figure official = r.view<match_figure>(r.call(fn::get_match_object_by_index, uint32_t{0}));
    r.call(fn::update_figure_screen_position, official.addr());
    if (official.target_distance() > official.arrival_radius()) {
        if (!is_clear_of_kickoff_line(r, official)) {
            return false;
        }
        snap_to_target(official);
    }
    // Even an official who has arrived must be off the screen, because he is about to be turned
    // and given a new animation at once.
    if ((official.flags_c4() & c4_off_screen) == 0) {
        return false;
    }
    // Eight bytes of scratch space on the game's stack, where the routine leaves two floats: the
    // angle first, then the distance. Just the angle is needed here.
    const recomp::StackFrame local(r.ctx(), 8);
    const match_ball b = ball(r);
    r.call<float>(fn::get_angle_and_distance_from_position, official.addr(), b.pos_z().get(), b.pos_x().get(),
                  local.addr());
    official.facing() = r.span<float>(local.addr(), 1)[0];
    animate(r, official, official_ready_animation);
    update_model(r, official);
    return true;
}

// Play starts: the match state's presentation-loading byte +0x75 becomes 1, which the match
// logic step answers by loading the presentation sections and handing over to the presentation.
// That byte has no other meaning: it is not a side (the score situation reads the goal history
// after it) and not a "play has started" mark. So this waiting taker's start belongs to the
// penalty, whose kick goes on in the presentation; a kick-off that started here would end the
// match. The image's kick-off takes the timed start instead.
void start_play_from_kickoff(const routine& r, const match_figure& taker) {
    match_state(r).presentation_state() = 1;
    flags_a(r) &= ~flags_a_kickoff_cleared;
    // The bit is cleared in three consecutive halfwords, starting at the quadrant word.
    const mem_span<uint16_t> stoppage = r.span<uint16_t>(scene3d::ram::ball_out_quadrant, 3);
    for (uint32_t i = 0; i < 3; i++) {
        stoppage[i] = stoppage[i] & ~stoppage_bit;
    }
    ball(r).flags_a() &= ~ball_a_restart;
    // The side's silent bit or a practice mode suppresses the whistle; otherwise whistle_once
    // still guards against a second one in the same stoppage.
    if ((team_of(r, taker).match_word() & side_silent) == 0 && !practice_mode(r)) {
        whistle_once(r);
    }
}

void step_kickoff_taker_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_kickoff_taker_action);
    const match_figure t = r.arg<match_figure>();
    // The first call just sets the stance and hands over control; counting and checking begin with
    // the next.
    if (t.action_step() == 0) {
        t.action_step() = 1;
        r.call(fn::clear_model_flag_0x10, t.addr());
        animate(r, t, kickoff_stance);
        r.call(fn::switch_control_to_next_player, t.addr(), uint32_t{2});
        return;
    }
    const mem_ref<int16_t> frames = field(r, t, 0xCC);
    // Frames are counted even while the match is stopped or the camera is not ready, so those
    // waits use up the patience too.
    count_up(frames);
    bool ready = false;
    if ((flags_a(r) & flags_a_stopped) == 0 && ram::restart_camera_ready(rdram) != 0) {
        ready = check_kickoff_positions(r, t);
    }
    // When patience runs out play starts with the figures wherever they are, so one stuck figure
    // cannot hold up the match for ever.
    if (ready || frames > kickoff_patience) {
        start_play_from_kickoff(r, t);
    }
}

uint16_t placement_animation(const routine& r, uint32_t kind) {
    // One drawn value serves all kinds. With 7, kind 20 gives 521, kind 21 reads entry 1 (7 modulo
    // 3) and kind 24 reads entry 3.
    const uint16_t variety = match_state(r).drawn_value();
    switch (kind) {
    case 20:
        return (variety & 1) != 0 ? 521 : 522;
    case 21:
        return r.at(ram::placement_kind_21_animations, variety % 3u);
    case 22:
        return (variety & 1) != 0 ? 518 : 516;
    case 23:
        return 503;
    case 24:
        return r.at(ram::placement_kind_24_animations, variety & 3u);
    case 25:
        return r.at(ram::placement_kind_25_animations, variety & 3u);
    default:
        break;
    }
    // Kinds below 20 end up here. In free kick 5 the table's 139 becomes 137 and 140 becomes 138,
    // so the check for animation 140 in start_ball_placement does not fire for them.
    uint16_t id = r.at(ram::ball_placement_anim_table, kind);
    if (play_phase(r) == free_kick_5) {
        id = id == 139 ? 137 : id == 140 ? 138 : id;
    }
    return id;
}

// First frame of the placement. The kind must already be in field 0xCC; it selects both the
// animation and the flag byte that says what else happens.
void start_ball_placement(const routine& r, const match_figure& f) {
    f.action_step() = 1;
    f.flags_c8() |= c8_placing;
    const int16_t kind = field(r, f, 0xCC);
    // The negative test comes before the unsigned conversion, and the range check before either
    // table is read; a bad kind ends the program.
    if (kind < 0 || uint32_t(kind) >= placement_kinds) {
        r.fatal("placement kind %d lies past the placement tables\n", kind);
    }
    const uint16_t id = placement_animation(r, uint32_t(kind));
    animate(r, f, id);
    // The three bits are tested independently, so one kind can give the ball, take control and
    // mark the ball placed together.
    const uint8_t flags = r.at(ram::ball_placement_flags, uint32_t(kind));
    if ((flags & place_gives_ball) != 0) {
        r.call(fn::give_ball_to_player, f.addr());
    }
    if ((flags & place_takes_control) != 0) {
        r.call(fn::find_next_ranked_active_player, f.addr());
        f.control_flags() |= e6_has_ball;
        restart_ball(r).flags_a() |= ball_a_in_hands;
    }
    if ((flags & place_marks_ball) != 0) {
        restart_ball(r).flags_b() |= ball_b_placed;
    }
    if (id == backwards_animation) {
        f.speed() = 1.0f;
        // Half a turn added to the facing makes the figure move backwards while it still looks
        // ahead; later steps slow it down.
        set_velocity(r, f, f.speed(), f.facing() + pi_f);
    }
    if (id == second_put_down_animation) {
        ram::back_net_latch(r.rdram()) = 1;
    }
}

// After the ball is down: the kick (moving the spot off a figure that crowds it in free kick
// 5), the throw-in, or back to play.
void choose_action_after_ball_placement(const routine& r, const match_figure& f) {
    const uint8_t phase = play_phase(r);
    // Field 0xCE selects what follows: 1 is a kick, 0 a throw-in, 2 a release of the ball, and
    // other values return straight to play.
    switch (field(r, f, 0xCE)) {
    case 1: {
        const uint32_t nominated = match_state(r).fouled();
        if (phase == free_kick_5 && nominated != 0) {
            const match_ball b = ball(r);
            const recomp::StackFrame local(r.ctx(), 8);
            r.call<float>(fn::get_angle_and_distance_from_position, nominated, float(b.restart_z().get()),
                          float(b.restart_x().get()), local.addr());
            const mem_span<float> bearing = r.span<float>(local.addr(), 2);
            // Element 1 is the distance. From 15 units upwards the spot stays where it is.
            if (bearing[1] < crowded_spot) {
                // The angle decides the side. A spot at x 340 shifted by +20 would be 360 and is
                // clamped to 350. Just the stored x changes, not z and not the ball's own
                // position.
                const int32_t x = b.restart_x() + (bearing[0] < pi_f ? spot_shift : -spot_shift);
                b.restart_x() = static_cast<int16_t>(std::clamp(x, -spot_x_limit, spot_x_limit));
            }
        }
        // Case 1 sets this bit and case 2 clears it, so an earlier placement's value does not
        // carry over into either.
        f.flags_e8() |= e8_kick_ready;
        set_action(r, f, action_kick);
        return;
    }
    case 0:
        set_action(r, f, action_throw_in);
        return;
    case 2:
        if (phase == free_kick_5) {
            r.call(fn::switch_control_to_next_player, f.addr(), uint32_t{2});
            f.request_flags() |= ea_placed;
        }
        f.flags_e8() &= ~e8_kick_ready;
        // If the restart sequence is at step 6, its countdown is set to 390 here.
        if (ram::restart_step(r.rdram()) == restart_step_view) {
            ram::restart_step_countdown(r.rdram()) = view_countdown;
        }
        // The holder state is cleared and the ball's motion reset before the figure goes back to
        // play.
        r.call(fn::clear_ball_holder_state);
        r.call(fn::reset_ball_motion, ram::ball_pointer(r.rdram()).get());
        set_action(r, f, action_play_on);
        return;
    default:
        set_action(r, f, action_play_on);
        return;
    }
}

void step_ball_placement_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_ball_placement_action);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        start_ball_placement(r, f);
        return;
    }
    if (f.animation() == backwards_animation) {
        // The speed falls by a tenth each frame: 1.0, then 0.9, 0.81 and so on, with the velocity
        // set again from the new value.
        f.speed() = f.speed() * backwards_slowing;
        set_velocity(r, f, f.speed(), f.facing() + pi_f);
        move(r, f);
    }
    // The flag is set on each frame first, and bit 0x8 is then taken off again while base
    // animation 6 is before frame 29.
    r.call(fn::set_model_flag_8, f.addr());
    const match_model m = motion::model_of(r, f);
    if (m.base_animation() == held_model_animation && m.current_frame() < held_model_frames) {
        m.flags() &= ~model_ball_held;
    }
    const uint32_t event = model_event(r, f);
    // The put-down key frame comes before the animation ends, so the ball is on the ground before
    // the next action is chosen.
    if (event == put_down_event) {
        const match_ball b = restart_ball(r);
        b.pos_y() = ball_rest_height;
        b.stoppage_pending() = 0;
        const uint8_t phase = play_phase(r);
        // In these phases the ball must lie exactly on the restart spot; in others it keeps the x
        // and z it was put down at.
        if (phase == free_kick_5 || phase == free_kick_6 || phase == penalty_kick) {
            b.pos_z() = float(b.restart_z().get());
            b.pos_x() = float(b.restart_x().get());
        }
    } else if (event == animation_end) {
        choose_action_after_ball_placement(r, f);
    }
}

void step_wall_jump_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_wall_jump_action);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    switch (f.action_step()) {
    case 0: {
        f.action_step() = 1;
        // Team bits plus slot, modulo 3: bits 4 and slot 6 give entry 1, slot 7 gives entry 2.
        // Neighbouring slots therefore jump differently.
        const uint32_t pick = (uint32_t{team_of(r, f).timing_bits()} + f.slot()) % 3u;
        animate(r, f, r.at(ram::wall_jump_animations, pick));
        // The spot is remembered, z in 0xCC and x in 0xCE, so the end of the jump can tell whether
        // the same restart is still on.
        field(r, f, 0xCC) = b.restart_z();
        field(r, f, 0xCE) = b.restart_x();
        return;
    }
    case 1:
        // The figure stays on the ground until the animation's key frame 5; the upward speed is
        // worked out at that moment and step 2 takes over.
        if (model_event(r, f) == jump_event) {
            f.action_step() = 2;
            f.vel_y() = r.call<float>(fn::compute_jump_velocity, f.addr());
        }
        return;
    default:
        break;
    }
    // A nonzero answer counts as a landing, and from then on the model is set to advance by
    // itself.
    if (r.call(fn::apply_vertical_motion_with_gravity, f.addr()) != 0) {
        count_up(field(r, f, 0xD4));
        motion::model_of(r, f).flags() |= model_auto_advance;
    }
    // Five landings end the jump early unless the 0x8 bit is set; with that bit the animation has
    // to finish. The key frame is not read when the landings already decide.
    const bool landed_enough = field(r, f, 0xD4) >= wall_landings && (f.control_flags() & e6_idle) == 0;
    if (!landed_enough && model_event(r, f) != animation_end) {
        return;
    }
    // This animation ends a quarter turn away from the stored facing, so the facing is brought
    // into line, the other way round if the model is mirrored.
    if (f.animation() == turning_jump_animation) {
        const bool mirrored = model_bits::mirrored::get(motion::model_of(r, f).flags().get());
        f.facing() = f.facing() + (mirrored ? -quarter_turn : quarter_turn);
    }
    // The wall record is given again just when the spot is unchanged and a wall phase is still on.
    // Otherwise the figure simply stands, since the old wall place no longer applies.
    if (b.restart_z() == field(r, f, 0xCC) && b.restart_x() == field(r, f, 0xCE) &&
        in_free_kick_wall_phase(play_phase(r))) {
        r.call(fn::set_player_action_record, f.addr(), ram::wall_action_record);
    }
    set_action(r, f, action_stand);
}

void start_idle_animation(const routine& r, const match_figure& f) {
    // Clears a mirror left by the previous idle animation; it is set again at the end if this
    // choice needs it.
    r.call(fn::clear_model_flag_0x10, f.addr());
    uint32_t entry = 0;
    bool mirrored = false;
    if ((ball(r).flags_b() & ball_b_kick_started) != 0) {
        entry = idle_kick_started_entry;
        mirrored = true;
    } else {
        // Draws 1 to 8 name the entry directly and are mirrored two times in three. A draw of 0
        // goes to the choice by slot below.
        const uint32_t pick = r.call(scene3d::fn::get_random_below, uint32_t{9});
        if (pick > 0) {
            entry = pick;
            mirrored = r.call(scene3d::fn::get_random_below, uint32_t{3}) != 0;
        } else {
            // Bit 9 of the frame counter changes every 512 frames. At frame 600 it is 1, so even
            // slots get entry 0 and odd slots entry 1; half the players swap roles at the next
            // change.
            const uint32_t frame_bit = (ram::match_frame_counter(r.rdram()) >> 9) & 1u;
            entry = frame_bit != (f.slot() & 1u) ? 0 : 1;
            if (entry == 0) {
                // Just entry 0 depends on the ball: a negative difference between the team's
                // reference angle and the figure's bearing mirrors it.
                const float away = r.call<float>(fn::get_wrapped_angle_difference,
                                                 team_of(r, f).reference_ball_angle().get(), f.ball_bearing().get());
                mirrored = away < 0.0f;
            }
        }
    }
    animate(r, f, r.at(ram::idle_wait_animations, entry));
    if (mirrored) {
        r.call(fn::set_model_flag_0x10, f.addr());
    }
}

void step_idle_wait_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_idle_wait_action);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        f.action_step() = 1;
        f.flags_c8() |= c8_placing;
        f.flags_c4() &= ~c4_on_record;
        animate(r, f, idle_start_animation);
        return;
    }
    const uint8_t phase = play_phase(r);
    // Field 0xCC grows in open play alone, so zero later means that play has not resumed since
    // this action began.
    if (phase == open_play) {
        count_up(field(r, f, 0xCC));
    }
    if (match_state(r).taker() != 0 && in_free_kick_wall_phase(restart_kind(r)) &&
        ram::free_kick_halfword(rdram) != 0) {
        const mem_ref<int16_t> waited = field(r, f, 0xD0);
        count_up(waited);
        // The count rises before the test and the limit is 0 to 3, so limits 0 and 1 act on the
        // first frame and 3 on the third. This staggers the wall's steps.
        if (waited >= int16_t(f.random_bits() & 3)) {
            set_action(r, f, action_wall_step);
            f.control_flags() |= e6_wall_step;
            return;
        }
    }
    if (model_event(r, f) != animation_end) {
        return;
    }
    // Outside open play and the two wall phases there is nothing to idle for, so the figure stands
    // once its animation ends.
    if (phase != open_play && !in_free_kick_wall_phase(phase)) {
        set_action(r, f, action_stand);
        return;
    }
    // Idling repeats while open play has not been seen, or for the first 26 values of the tracking
    // counter after it has. After that the figure returns to action 3.
    if (field(r, f, 0xCC) == 0 || (phase == open_play && ram::tracking_counter(rdram) < open_play_settle_steps)) {
        start_idle_animation(r, f);
    } else {
        set_action(r, f, action_stand);
    }
}

void step_stand_until_play_resumes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_stand_until_play_resumes);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        f.action_step() = 1;
        r.call(fn::find_next_ranked_active_player, f.addr());
        f.flags_c4() &= ~c4_on_record;
        // One write drops the marked bit and sets the has-ball bit, which stays until open play
        // returns.
        f.control_flags() = static_cast<uint16_t>((f.control_flags() & ~e6_marked) | e6_has_ball);
        animate(r, f, stand_animation);
        return;
    }
    // Written again on every waiting frame, so the countdown cannot run out while the figure
    // stands.
    f.touch_countdown() = stand_touch_countdown;
    if (play_phase(r) == open_play) {
        // The has-ball bit is removed before the action changes, so the figure does not take it
        // into open play.
        f.control_flags() &= ~e6_has_ball;
        set_action(r, f, action_stand);
    }
}

void step_act_on_request_at_animation_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_act_on_request_at_animation_end);
    const match_figure f = r.arg<match_figure>();
    // This handler starts no animation of its own: it waits for the running one to end, then hands
    // the figure to action 7 at speed 1.
    if (model_event(r, f) == animation_end) {
        f.flags_e8() |= e8_kick_frame;
        set_action(r, f, action_request);
        f.speed() = 1.0f;
    }
}

void step_looped_animation_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_looped_animation_action);
    const match_figure f = r.arg<match_figure>();
    // The first call and each animation end come to the same place, so the loop goes on until
    // something else changes the action. The low two bits of the drawn value pick the entry, and
    // an unchanged value repeats the same animation.
    if (f.action_step() == 0 || model_event(r, f) == animation_end) {
        f.action_step() = 1;
        animate(r, f, r.at(ram::looped_animations, match_state(r).drawn_value() & 3u));
    }
}

} // namespace

// The handlers have internal linkage, so this static table is how they are reached from outside; a
// new handler needs an entry here.
routine_table stoppage_handler_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_kickoff_taker_action),
        US_ROUTINE(step_ball_placement_action),
        US_ROUTINE(step_wall_jump_action),
        US_ROUTINE(step_idle_wait_action),
        US_ROUTINE(step_stand_until_play_resumes),
        US_ROUTINE(step_act_on_request_at_animation_end),
        US_ROUTINE(step_looped_animation_action),
    };
    return {match_set_piece_section, table};
}

} // namespace us::match::set_pieces
