// The per-frame handler of a standing figure: varied idles, a tired player's breath, the turn on
// the spot towards what it looks at, the sidestep from a dribbler of the other side, the trap of
// a ball arriving at its feet, the hand-over to moving (action 4) or turning (action 18), and the
// lunge a controlled player asks for.
#include <cmath>

#include "locomotion_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace locomotion;

// The standing figure's action-local halfwords.
constexpr uint32_t stand_frames = 0xCC;   // s16 frames stood (the lunge's own use too)
constexpr uint32_t stand_flags = 0xCE;    // u16, 0x1 a breath animation runs
// Holds the index drawn for the breath table when a breath begins.
constexpr uint32_t breath_choice = 0xD0;  // s16
constexpr uint32_t turn_count = 0xD2;     // u16 turn animations this spell
// Counted up once a frame by step_standing_figure; the turn away is open only while it is below 3.
constexpr uint32_t turn_away_frames = 0xD4; // s16
constexpr uint32_t turn_away_allowed = 0xD6; // u16

constexpr uint8_t featured_player_mode = 5;
constexpr uint16_t handler_ran = 0x8; // +0xE6, set by the frame loop before the handler
constexpr uint16_t sprint_bit = 0x80; // +0xE6
constexpr uint32_t breath_running = 0x1;
constexpr int16_t first_breath_frame = 31;
// Counting from -30 back up to 31 takes 61 frames, so the pause between breaths is about twice the
// 31 frames before the first one, which counts from 0.
constexpr int16_t breath_rest = -30;
constexpr uint32_t breath_end_status = 14;
constexpr uint32_t idle_end_status = 23;
constexpr uint32_t turn_end_status = 26;
constexpr uint32_t ended_status = 1;
constexpr uint32_t lunge_request = 0x80000; // control record word +0
constexpr uint32_t ball_settled = 0x1;      // ball flags A
constexpr uint32_t kick_off_touch = 0x100000; // ball flags B
constexpr uint32_t kick_off_played = 0x8000000;
constexpr uint32_t aerial_run = 0x400000;   // +0xC4
constexpr uint16_t kick_off_window = 4;
constexpr uint16_t trap_base_animation = 451;
constexpr float trap_window_end = 20.0f;
constexpr uint16_t standing_trap = 655;
constexpr uint16_t sidestep = 220;
constexpr float dribbler_ball_distance = 40.0f;
constexpr float dribbler_distance = 20.0f;
constexpr uint8_t restart_behaviour = 115;
constexpr uint8_t lunge_action = 89;
constexpr uint8_t move_action = 4;
constexpr uint8_t turn_away_action = 18;

void run_action(const routine& r, const match_figure& f, uint16_t action) { set_action(r, f, action); }

// Each call advances the counter the figures share, so call it only when the idle is really going
// to start.
uint16_t cycled_idle(const routine& r, const match_figure& f) {
    return static_cast<uint16_t>(r.call(fn::pick_cycled_id_by_distance, f.addr()));
}

// Returns 1 once the figure has been given action 89, and the caller must then leave it alone for
// the frame. An action record, a running request timer, being the recorded kicker or lacking human
// control each rule the lunge out.
void start_button_lunge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_button_lunge);
    const match_figure f = r.arg<match_figure>();
    if ((f.flags_c4() & action_record_set) != 0 || f.action_record() != 0 || f.request_timer() != 0 ||
        ram::recorded_kicker(rdram) == f.addr() || (f.control_flags() & human_controlled) == 0) {
        r.ret(0);
        return;
    }
    if (f.control() == 0) {
        r.fatal("figure 0x%08X is human-controlled but has no control record\n", f.addr());
    }
    if ((r.view<control_record>(f.control()).flags() & lunge_request) == 0) {
        r.ret(0);
        return;
    }
    // The action set-up runs first and the lunge's own animation, frame and speed are written
    // after it, so these values are the ones that stand.
    run_action(r, f, lunge_action);
    const float a = wrapped_difference(r, f.facing(), f.target_angle());
    const match_model m = model_of(r, f);
    m.flags() &= ~0x1u;
    f.heading() = f.target_angle().get();
    // A target nearly ahead gives the moving lunge, entered at frame 5. Any other angle gives one
    // that starts from rest at frame 0 and is mirrored by the side of the target.
    if (static_cast<double>(std::fabs(a)) < ram::lunge_ahead_limit(rdram)) {
        m.base_animation() = 160;
        m.current_frame() = 5.0f;
        // From here on the halfword that counted standing frames belongs to the lunge; the other
        // branch stores 16.
        figure_s16(r, f, stand_frames) = 17;
        const uint8_t index = r.view<team_player>(f.player()).rating(0x24 - 0x20);
        const auto rating = static_cast<int32_t>(r.call(fn::compute_player_rating, f.addr(), uint32_t{index}, 16u));
        // Speed grows in a straight line with the rating: 50 gives 50 * 0.015866667 + 1.666, about
        // 2.46.
        const float speed = static_cast<float>(rating) * 0.015866667f + 1.666f;
        r.call(fn::set_velocity_from_heading, f.addr(), speed, f.heading().get());
    } else {
        m.base_animation() = 317;
        m.current_frame() = 0.0f;
        f.speed() = 0.0f;
        figure_s16(r, f, stand_frames) = 16;
        r.call(fn::set_velocity_from_heading, f.addr(), 0.0f, f.heading().get());
        mirror_when(r, f, a > 0.0f);
    }
    r.ret(1);
}

void restart_idle_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restart_idle_animation);
    const match_figure f = r.arg<match_figure>();
    // A finished idle drops both the request for a spot turn and its started mark, then takes the
    // next idle. The test below then finds no request in the same call.
    if (model_of(r, f).status() == idle_end_status) {
        f.flags_c8() &= ~spot_turn_bits;
        start_animation(r, f, cycled_idle(r, f));
    }
    // True when a turn has been asked for but not yet started. Setting the started bit afterwards
    // keeps later frames from restarting the animation.
    if ((f.flags_c8() & spot_turn_bits) == spot_turn_asked) {
        mirror_when(r, f, wrapped_difference(r, f.ball_bearing(), f.target_angle()) > 0.0f);
        // The table holds halfwords, so the offset is twice the mark: mark 3 reads the entry 6
        // bytes in.
        start_animation(r, f, r.span<uint16_t>(ram::turn_end_animations + 2u * f.mark(), 1)[0]);
        f.flags_c8() |= spot_turn_started;
    }
}

// Follows the facing sector from frame to frame. Entering one from 0 starts animation 54, leaving
// it starts 56, and moving between two nonzero sectors only updates the field. Breaths are
// considered only when the sector is 0 now and was 0 before.
void run_idle_fidget(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_idle_fidget);
    const match_figure f = r.arg<match_figure>();
    const auto s = r.call<int32_t>(fn::get_facing_sector_to_reference, f.addr(), 0u);
    if (s != 0) {
        if (f.facing_sector() == 0) {
            start_animation(r, f, 54);
        }
        f.facing_sector() = static_cast<uint8_t>(s);
        return;
    }
    if (f.facing_sector() != 0) {
        start_animation(r, f, 56);
        f.facing_sector() = 0;
        return;
    }
    if (is_tired(r, f) && (f.flags_c4() & action_record_set) == 0) {
        // Both are references into the figure's record, so the assignments below change game
        // memory and not local copies.
        const mem_ref<uint16_t> flags = figure_u16(r, f, stand_flags);
        const mem_ref<int16_t> frames = figure_s16(r, f, stand_frames);
        if ((flags & breath_running) != 0) {
            if (model_of(r, f).status() == breath_end_status) {
                flags &= ~breath_running;
                // The negative count forces a rest before the next breath can be drawn.
                frames = breath_rest;
            }
        } else if (frames >= first_breath_frame) {
            const auto k = static_cast<int16_t>(r.call(scene3d::fn::get_random_below, 2u));
            figure_s16(r, f, breath_choice) = k;
            flags |= breath_running;
            start_animation(r, f, r.at(ram::breath_animations, static_cast<uint16_t>(k)));
        }
    }
    f.facing_sector() = 0;
}

// Runs for a figure whose handler_ran bit is clear. It returns 1 when it has handed the figure to
// action 18 or 4, and 0 when the figure goes on standing.
void step_waiting_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_waiting_figure);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const bool named = ram::sector_test_figure(rdram) == f.addr();
    if (named && (b.flags_b() & kick_off_touch) != 0 && (f.flags_c4() & aerial_run) == 0 &&
        b.steps_since_kick() < kick_off_window) {
        // Direction and speed must be in the ball record before the call, which builds the
        // velocity from them. The condition does not look at kick_off_played, so it can hold on
        // each of the steps 0 to 3 after the kick.
        b.direction() = f.target_angle().get();
        b.speed() = (f.control_flags() & sprint_bit) != 0 ? 2.5f : 1.8f;
        r.call(fn::set_ball_velocity_from_direction, ram::ball_pointer(rdram).get());
        b.flags_b() |= kick_off_played;
    }
    // The turn away is tested before the ordinary move, which would otherwise take the figure
    // first. It needs a sprinting figure whose target lies more than 120 degrees from its facing;
    // slot 0 must also pass the control state check.
    if (figure_u16(r, f, turn_away_allowed) != 0 && figure_s16(r, f, turn_away_frames) < 3 &&
        (f.control_flags() & sprint_bit) != 0 && abs_difference(r, f.facing(), f.target_angle()) > two_thirds_pi &&
        (f.slot() != 0 || r.call(fn::check_player_control_state, f.addr()) != 0)) {
        run_action(r, f, turn_away_action);
        r.ret(1);
        return;
    }
    // The order matters, because turn_angle_towards changes the facing through the address it is
    // given. It runs only when there is no facing sector and the figure is not the named one, and
    // classify_turn sees the facing already turned. The figure moves once it has reached the
    // target angle, or when the turn need is a stop.
    const bool move = f.facing_sector() != 0 || named ||
                      r.call(fn::turn_angle_towards, f.target_angle().get(), tenth_pi, f.facing().addr()) != 0 ||
                      classify_turn(r, f, r.call(fn::get_speed_class, f.addr())).kind == 1;
    if (move) {
        run_action(r, f, move_action);
        r.ret(1);
        return;
    }
    const mem_ref<uint16_t> turns = figure_u16(r, f, turn_count);
    // At most one turn animation starts per spell, since the count must still be 0. The facing has
    // already been turned by the step above, so the difference measured below is what remains.
    if (model_of(r, f).status() == 0 && turns == 0) {
        const bool stance = (f.flags_e8() & stance_bit) != 0;
        uint16_t id = no_animation;
        if (play_phase(r) == 0) {
            id = stance ? no_animation : 160;
        } else if (abs_difference(r, f.facing(), f.target_angle()) > twentieth_pi) {
            id = stance ? 29 : 27;
        }
        if (id != no_animation) {
            ++turns;
            f.flags_c8() |= standing_turn_running;
            start_animation(r, f, id);
        }
    }
    r.ret(0);
}

// Returns 1 when the sidestep owns this frame, and the caller then skips its own look and turn.
// The toucher is tested for 0 before its record is viewed.
void react_to_passing_dribbler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::react_to_passing_dribbler);
    const match_figure f = r.arg<match_figure>();
    const uint32_t toucher = ball(r).last_touch();
    if (play_phase(r) != 0 || toucher == 0) {
        r.ret(0);
        return;
    }
    const match_figure t = r.view<match_figure>(toucher);
    if (t.team() == f.team()) {
        r.ret(0);
        return;
    }
    // While the sidestep plays, the figure turns towards the dribbler's own facing, in steps of
    // pi/9 (20 degrees). Once it has ended, a standing idle follows: 55 with a facing sector,
    // otherwise the next of the cycle.
    if (f.animation() == sidestep) {
        r.call(fn::turn_angle_towards, t.facing().get(), ninth_pi, f.facing().addr());
        if (model_of(r, f).status() == ended_status) {
            start_animation(r, f, f.facing_sector() != 0 ? 55 : cycled_idle(r, f));
        }
        r.ret(1);
        return;
    }
    if (!(f.ball_distance() < dribbler_ball_distance) ||
        !(r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(), t.pos_z().get(), t.pos_x().get()) <
          dribbler_distance)) {
        r.ret(0);
        return;
    }
    const float a = wrapped_difference(r, t.facing(), angle_to_figure(r, f, t));
    // The speed is cut to a whole number first, so a dribbler at 0.9 counts as standing and one at
    // 1.0 as moving.
    if (static_cast<double>(std::fabs(a)) > ram::passing_dribbler_angle(rdram) && trunc_w(t.speed().get()) > 0) {
        mirror_when(r, f, a > 0.0f);
        start_animation(r, f, sidestep);
        r.ret(1);
        return;
    }
    r.ret(0);
}

void register_standing_trap(const routine& r, const match_figure& f) {
    r.call(fn::append_player_list_record, f.addr(), ram::standing_trap_contact_window, 0.0f);
}

// The trap of a ball arriving at the designated figure's feet, from behind its facing.
bool starts_standing_trap(const routine& r, const match_figure& f) {
    // The bearing lies half a turn from the direction to the ball, so a figure looking straight at
    // the ball differs from it by pi, the largest difference there is. The reach and clearance
    // calls come last and run only when the plain tests have passed.
    return team_of(r, f).designated_figure() == f.addr() && (ball(r).flags_a() & ball_settled) != 0 &&
           static_cast<double>(abs_difference(r, f.facing(), f.ball_bearing())) > ram::standing_trap_angle(r.rdram()) &&
           r.call(fn::check_marker_clearance, f.addr()) != 0 && r.call(fn::check_foot_trap_reach, f.addr(), 4u, 6.0f) != 0;
}

// The frame of a figure the frame loop runs: a trap, a sidestep or a turn on the spot.
void stand_and_look(const routine& r, const match_figure& f) {
    const match_model m = model_of(r, f);
    // A running trap is recognised by the model's base animation 451, not by the id 655 given to
    // start_animation. It holds the figure until that base animation changes, but adds contact
    // records only before frame 20.
    if (m.base_animation() == trap_base_animation) {
        if (m.current_frame() < trap_window_end) {
            register_standing_trap(r, f);
        }
        return;
    }
    if (starts_standing_trap(r, f)) {
        start_animation(r, f, standing_trap);
        register_standing_trap(r, f);
        return;
    }
    if (r.call(fn::react_to_passing_dribbler, f.addr()) == 1) {
        return;
    }
    // The chooser writes the look angle through a game address, so the slot for it has to lie on
    // the game's stack; a C++ local would have no such address.
    const recomp::StackFrame frame(r.ctx(), 8);
    const auto n = static_cast<uint16_t>(r.call(fn::choose_standing_turn_animation, f.addr(), frame.addr()));
    const float look = r.span<float>(frame.addr(), 1)[0];
    // Real ids lie below turn_already_playing. That code and no_animation both fall through, and
    // the facing is turned while the current animation goes on.
    if (n < turn_already_playing) {
        start_animation(r, f, n);
        return;
    }
    // The taker in play phase 2 turns by pi/10 (18 degrees) a call, others by pi/20 (9 degrees).
    const bool quick = play_phase(r) == 2 && match_state(r).taker() == f.addr();
    const bool arrived = r.call(fn::turn_angle_towards, look, quick ? tenth_pi : twentieth_pi, f.facing().addr()) != 0;
    // The turn ends only when the facing has arrived and the animation has finished too; whichever
    // comes first waits for the other. Clearing the bit lets the chooser pick a new turn.
    if (!arrived || (f.flags_c8() & standing_turn_running) == 0 || m.status() != turn_end_status) {
        return;
    }
    f.flags_c8() &= ~standing_turn_running;
    if ((f.flags_c4() & action_record_set) == 0) {
        start_animation(r, f, f.facing_sector() != 0 ? 55 : cycled_idle(r, f));
    } else {
        f.facing_sector() = 0;
        start_animation(r, f, f.behaviour() == restart_behaviour ? 75 : 79);
    }
}

void step_standing_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_standing_figure);
    const match_figure f = r.arg<match_figure>();
    if (kernel::ram::match_mode(rdram) == featured_player_mode) {
        raise_featured_player_cues(r, f);
    }
    // The lunge goes first and ends the frame. Otherwise the increments below would alter the
    // frame count it has just stored.
    if (r.call(fn::start_button_lunge, f.addr()) == 1) {
        return;
    }
    ++figure_s16(r, f, stand_frames);
    ++figure_s16(r, f, turn_away_frames);
    r.call(fn::restart_idle_animation, f.addr());
    // Fidgets and breaths would replace the running animation, so they are held back during a
    // stance, an asked spot turn, the gait and a trap.
    if ((f.flags_e8() & stance_bit) == 0 && (f.flags_c8() & spot_turn_asked) == 0 && (f.flags_f2() & gait_bit) == 0 &&
        model_of(r, f).base_animation() != trap_base_animation) {
        r.call(fn::run_idle_fidget, f.addr());
    }
    if ((f.control_flags() & handler_ran) != 0) {
        stand_and_look(r, f);
    } else if (r.call(fn::step_waiting_figure, f.addr()) == 1) {
        // The figure has a new action by now, so the stance flag of the old one is not applied to
        // its model.
        return;
    }
    if ((f.flags_e8() & stance_bit) != 0) {
        r.call(fn::set_model_flag_8, f.addr());
    }
}

} // namespace

routine_table standing_figure_routines() {
    // Only the functions with the (rdram, ctx) signature are entered; helpers such as
    // stand_and_look take a routine and are called directly.
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_button_lunge),
        US_ROUTINE(restart_idle_animation),
        US_ROUTINE(run_idle_fidget),
        US_ROUTINE(step_waiting_figure),
        US_ROUTINE(react_to_passing_dribbler),
        US_ROUTINE(step_standing_figure),
    };
    return {match_player_section, table};
}

} // namespace us::match
