// The dead-ball phase from the step play stops to the step it resumes: stoppage hand-over to the
// classifier, the countdown that forces the restart, resumption once the restart is taken on the
// pitch, the play-state reset of every restart, the restart spot of each phase, the ball-on-spot
// check and the double-touch rule of the restart taker.
#include <cmath>

#include "librecomp/calling_convention.hpp"
#include "restart_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace restart;

constexpr uint32_t countdown_ended_quietly = 0x8; // ball flags B
constexpr uint32_t countdown_expired = 0x200;     // ball flags A
// Two bits, 0x8 and off_the_spot (0x10); either one makes force_restart put the ball back on the
// restart spot.
constexpr uint16_t placed_on_spot = 0x18;         // foul flags
constexpr uint32_t model_held_pose = 0x8;
constexpr uint16_t figure_has_ball = 0x40;
constexpr uint16_t reset_countdown = 60;
constexpr float rest_height = 1.4f;
constexpr float goal_line = 509.0f;
constexpr float spot_touch_line = 361.0f;
constexpr double still_speed = 4.0;
constexpr float spot_reach = 100.0f;
constexpr float penalty_spot_reach = 250.0f;
constexpr float spot_moved = 30.0f;
constexpr uint32_t request_records = 5;

void add_possession_tick(const routine& r, const match_ball& b) {
    const team_record t = team_of_figure(r, b.last_touch(), "last-touch");
    r.call(engine::fn::inc_team_counter_dba, uint32_t{t.side_index()});
}

// Called when the countdown reaches zero. The stoppage flags stay set, so run_restart_countdown
// does not watch for new stoppages until resume_play clears them.
void force_restart(const routine& r, const match_ball& b) {
    uint8_t* rdram = r.rdram();
    b.stoppage_pending() = 0;
    b.flags_b() &= ~ball_held;
    if ((b.flags_b() & countdown_ended_quietly) != 0) {
        return;
    }
    if (b.possessor() != 0) {
        const match_figure p = r.view<match_figure>(b.possessor());
        r.view<match_model>(p.model()).flags() &= ~model_held_pose;
        set_action(r, p, action_standing);
        p.flags_e8() &= static_cast<uint16_t>(~figure_has_ball);
        // Taking the ball from a player sets this bit, so the placement test below succeeds and
        // the ball goes back to the spot.
        b.foul_flags() |= off_the_spot;
    }
    b.flags_a() |= countdown_expired;
    r.call(fn::reset_ball_motion, ram::ball_pointer(rdram).get());
    b.holder() = 0;
    b.possessor() = 0;
    if ((b.foul_flags() & placed_on_spot) != 0) {
        ram::play_state(rdram) &= static_cast<uint16_t>(~goal_mouth_crossed);
        b.pos_z() = static_cast<float>(b.restart_z().get());
        b.pos_y() = rest_height;
        b.pos_x() = static_cast<float>(b.restart_x().get());
    }
}

void watch_for_stoppage(const routine& r, const match_ball& b) {
    uint8_t* rdram = r.rdram();
    // One tick in four frames while ball_held is clear, credited to the side of the last toucher.
    if ((b.flags_b() & ball_held) == 0 && (ram::match_frame_counter(rdram) & 3) == 0) {
        add_possession_tick(r, b);
    }
    const uint16_t flags = static_cast<uint16_t>(r.call(fn::detect_play_stoppage));
    b.stoppage_flags() = flags;
    if (flags == 0) {
        return;
    }
    // The flags and the stopping position are stored before the classifier is called, because it
    // reads the stoppage flags to choose the phase.
    b.stoppage_pending() = flags;
    b.stoppage_end() = flags;
    const restart_state s = match_state(r);
    s.stop_z() = static_cast<int16_t>(trunc_w(b.pos_z().get()));
    s.stop_x() = static_cast<int16_t>(trunc_w(b.pos_x().get()));
    ram::match_state_flags_b(rdram) |= 0x2;
    ram::match_state_flags(rdram) |= 0x202000;
    r.call(fn::classify_play_stoppage);
}

void resume_play(const routine& r, const match_ball& b) {
    uint8_t* rdram = r.rdram();
    kernel::ram::match_scene_mode(rdram) = phase_open;
    r.call(kernel::fn::load_overlay_5);
    b.stoppage_pending() = 0;
    b.stoppage_flags() = 0;
    // detect_play_stoppage reports a foul for a nonzero foul word, and reset_play_state leaves
    // off_the_spot in it, so without this line play would stop again at the next check.
    b.foul_flags() = 0;
    match_state(r).stoppage_counter() = 0;
    ram::offside_rule_off(rdram) = 0;
    b.flags_a() &= ~countdown_expired;
    // Arms check_restart_double_touch, which ignores touches while this bit is clear.
    b.flags_b() |= restart_just_taken;
    ram::match_state_flags_b(rdram) = (ram::match_state_flags_b(rdram) | 0x18000) & ~0x200u;
    r.call(fn::apply_camera_settings);
}

void run_restart_countdown(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_restart_countdown);
    const match_ball b = ball(r);
    if (b.stoppage_flags() != 0) {
        // The default of 60 gives 60 calls before the restart is forced. A count already at zero
        // stays there and forces nothing. The no_restart_countdown value gets no test of its own;
        // it just takes 65535 calls to run out.
        if (b.restart_countdown() != 0 && --b.restart_countdown() == 0) {
            force_restart(r, b);
        }
    } else {
        watch_for_stoppage(r, b);
    }
    if (kernel::ram::match_scene_mode(rdram) == phase_open) {
        return;
    }
    ++ram::dead_ball_frames(rdram);
    // Resumption needs the restart taken and the ball on or inside the lines, so a kick still
    // outside the pitch prolongs the dead phase. A stoppage classified earlier in this same call
    // does not resume at once, because reset_play_state has set restart_not_taken.
    if ((b.flags_a() & restart_not_taken) == 0 && r.call(fn::is_ball_outside_pitch) == 0) {
        resume_play(r, b);
    }
}

void clear_request_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_request_records);
    for (uint32_t i = 0; i < request_records; i++) {
        const control_record c = r.at(ram::control_records, i);
        // The word at 0x48, between the second and third of these, is left untouched.
        for (uint32_t offset : {0x40u, 0x44u, 0x4Cu}) {
            r.span<uint32_t>(c.addr() + offset, 1)[0] = 0;
        }
    }
    for (uint32_t s = 0; s < sides; s++) {
        team_at(r, s).designated_receiver() = 0;
    }
}

// The classifier calls this before it writes the phase, countdown and taker, since a later call
// would wipe the taker and the countdown. The 60 set here is a default that goals and free kicks
// replace afterwards.
void reset_play_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_play_state);
    const match_ball b = ball(r);
    const restart_state s = match_state(r);
    // The mask keeps bits 0x200, 0x400 and 0x1000000, which the classifier tests after this reset,
    // and drops 0x40000, which it sets again for offsides and indirect free kicks.
    ram::match_state_flags(rdram) &= 0xC1E8FEFC;
    ram::match_state_flags_b(rdram) &= 0xFFFEFBEF;
    r.call(fn::clear_request_records);
    s.taker() = 0;
    ram::corner_role_figure_b(rdram) = 0;
    ram::second_free_kick_taker(rdram) = 0;
    s.special_receiver() = 0;
    b.restart_countdown() = reset_countdown;
    b.kicker() = 0;
    ram::recorded_kicker(rdram) = 0;
    ram::sector_test_figure(rdram) = 0;
    ram::record_signals(rdram) = 0;
    b.request_figure() = 0;
    b.active_control() = 0;
    for (uint32_t side = 0; side < sides; side++) {
        const team_record t = team_at(r, side);
        t.flagged_ball_figure() = 0;
        t.designated_figure() = 0;
    }
    // The field receives the match frame counter here, not a team.
    b.possession_team() = ram::match_frame_counter(rdram).get();
    b.foul_flags() |= off_the_spot;
    b.flags_a() = (b.flags_a() | restart_not_taken) & 0xFFFC2FFF;
    // Clears restart_just_taken, countdown_ended_quietly and bits 0x10, 0x20 and 0x800, but leaves
    // ball_held as it was.
    b.flags_b() &= 0xFFFDF7C7;
    for (uint32_t side = 0; side < sides; side++) {
        const team_record t = team_at(r, side);
        t.flags_ea4() = (t.flags_ea4() | 0x400004) & ~0x10u;
    }
}

int16_t either(bool plus, int16_t v) { return plus ? v : static_cast<int16_t>(-v); }

// Derives the spot from the stoppage point and the phase. A goal kick with stoppage flag 0x1 and x
// at -200 goes to z 449, x -80; a corner at the other end gets z -499. A coordinate of 0 counts as
// the minus side, and phases without a case keep the stoppage point.
void set_restart_spot_for_phase(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_restart_spot_for_phase);
    const match_ball b = ball(r);
    const int16_t oz = b.stoppage_z();
    const int16_t ox = b.stoppage_x();
    const bool plus_end = (b.stoppage_flags() & 0x1) != 0;
    const bool camera_events = scene3d::ram::scene_number(rdram) == 4;
    int16_t z = oz;
    int16_t x = ox;
    fn_addr camera{};
    bool clamp = false;
    switch (kernel::ram::match_scene_mode(rdram)) {
    case phase_throw_in:
        x = either(ox > 0, 351);
        break;
    case phase_goal_kick:
        z = either(plus_end, 449);
        x = either(ox > 0, 80);
        break;
    case phase_corner:
        z = either(plus_end, 499);
        x = either(ox > 0, 341);
        break;
    case phase_free_kick:
        clamp = true;
        camera = fn::mark_event_10_at_ball;
        break;
    case phase_free_kick_far:
    case phase_indirect_near_goal:
        clamp = true;
        camera = fn::mark_event_10_with_spot_zone;
        break;
    case phase_offside:
        clamp = true;
        break;
    case phase_penalty:
        z = either(oz > 0, 400);
        x = 0;
        break;
    default:
        break;
    }
    b.restart_z() = z;
    b.restart_x() = x;
    if (clamp) {
        // The clamp edits the stored spot, so the store above has to come first; the camera call
        // comes after it and finds the final spot.
        r.call(fn::clamp_restart_spot);
    }
    if (camera_events && camera.vram != 0) {
        r.call(camera);
    }
}

void update_restart_spot_from_stop_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_restart_spot_from_stop_point);
    const match_ball b = ball(r);
    const restart_state s = match_state(r);
    const recomp::StackFrame local(ctx, 8);
    r.call<float>(fn::get_angle_and_distance_to_point, static_cast<float>(b.restart_z().get()),
                  static_cast<float>(b.restart_x().get()), static_cast<float>(s.stop_z().get()),
                  static_cast<float>(s.stop_x().get()), local.addr());
    // The second float is the distance. A spot 35 units from where the ball stopped is worked out
    // again from the stop point, while one exactly 30 away is kept.
    if (r.span<float>(local.addr(), 2)[1] > spot_moved) {
        b.stoppage_z() = s.stop_z().get();
        b.stoppage_x() = s.stop_x().get();
        r.call(fn::set_restart_spot_for_phase);
    }
}

// Returns 1 when the ball lies still, unheld and close enough. An offset of 60 by 80 is a distance
// of 100 and still passes, and a penalty allows 250.
void check_ball_at_restart_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_ball_at_restart_spot);
    const match_ball b = ball(r);
    const float reach = kernel::ram::match_scene_mode(rdram) == phase_penalty ? penalty_spot_reach : spot_reach;
    const float dz = b.pos_z() - static_cast<float>(b.restart_z().get());
    const float dx = b.pos_x() - static_cast<float>(b.restart_x().get());
    const bool ready = std::sqrt(dx * dx + dz * dz) <= reach && std::fabs(b.pos_z()) <= goal_line &&
                       std::fabs(b.pos_x()) <= spot_touch_line && static_cast<double>(b.speed().get()) <= still_speed &&
                       (b.flags_b() & ball_held) == 0;
    if (!ready) {
        b.foul_flags() |= off_the_spot;
        // A count of zero would never force a restart, so it becomes 1 and the next
        // run_restart_countdown call puts the ball on the spot. A count still running is left to
        // finish.
        if (b.restart_countdown() == 0) {
            b.restart_countdown() = 1;
        }
    }
    r.ret(ready ? 1 : 0);
}

void check_restart_double_touch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_restart_double_touch);
    const auto [f] = r.args<match_figure>();
    const match_ball b = ball(r);
    if (kernel::ram::match_scene_mode(rdram) != phase_open || (b.flags_b() & restart_just_taken) == 0 ||
        b.last_touch() != f.addr() || ram::fouls_off(rdram) != 0) {
        return;
    }
    match_state(r).offender() = f.addr();
    // 0x21 joins the free-kick and indirect bits. The next detect_play_stoppage then returns a
    // foul, and the classifier gives an indirect free kick against conceding_team, which it
    // requires to be non-null; hence the assignment below.
    b.foul_flags() |= 0x21;
    b.stoppage_z() = static_cast<int16_t>(trunc_w(b.pos_z().get()));
    b.stoppage_x() = static_cast<int16_t>(trunc_w(b.pos_x().get()));
    const team_record t = team_of(r, f);
    b.conceding_team() = t.addr();
    r.call(fn::request_mode_5_dependent_sound, uint32_t{541}, uint32_t{545});
    r.call(engine::fn::inc_player_counter, uint32_t{t.side_index()}, uint32_t{f.squad_slot()});
}

} // namespace

routine_table restart_countdown_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_restart_spot_for_phase),   US_ROUTINE(update_restart_spot_from_stop_point),
        US_ROUTINE(check_restart_double_touch), US_ROUTINE(clear_request_records),
        US_ROUTINE(reset_play_state),           US_ROUTINE(check_ball_at_restart_spot),
        US_ROUTINE(run_restart_countdown),
    };
    return {match_motion_section, table};
}

} // namespace us::match
