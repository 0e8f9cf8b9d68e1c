// The replay viewer: a state machine that plays the recorded frames back through the live match
// records at a speed and in a direction the player chooses with the stick or the D-pad, pauses
// them, orbits and zooms the camera, plays a goal twice on its own, and leaves to the paused
// match or to the match's next scene.
#include "../hud/hud_access.hpp"
#include "../hud/pause_screen.hpp"
#include "replay_access.hpp"
#include "replay_viewer.hpp"
#include "us_match/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/teams.hpp"

namespace us::match {
namespace {

using namespace hud;
using replay::replay_control;

namespace state {
// These numbers index state_routines, so the values and the table's order must change together.
// Number 6 has no name here but belongs to run_viewer_camera. Playback must directly follow menu,
// because run_viewer_menu gets there by adding 1.
constexpr uint8_t enter = 0;
constexpr uint8_t autoplay = 1;
constexpr uint8_t goal_autoplay = 2;
constexpr uint8_t menu = 3;
constexpr uint8_t playback = 4;
constexpr uint8_t normal_speed = 5;
constexpr uint8_t leave = 7;
constexpr uint8_t rewind = 8;
} // namespace state

namespace sprite_no {
constexpr uint32_t prompt = 122;
constexpr uint32_t menu_panel = 123;
constexpr uint32_t speed_mode = 128;
constexpr uint32_t play_step = 129;
constexpr uint32_t speed = 130;
constexpr uint32_t camera = 131;
constexpr uint32_t zoom = 132;
} // namespace sprite_no

constexpr uint8_t goal_phase = 10;
constexpr uint8_t match_running_state = 6;
constexpr uint32_t a_automatic_replay = 0x8;
constexpr uint32_t b_restart_view = 0x200;
constexpr uint8_t playing_bit = 0x1;
constexpr uint8_t viewer_bank = 16;
constexpr uint8_t menu_panel_alpha = 144;
constexpr int32_t transition_requested = -3;
constexpr int32_t transition_ending = -2;
constexpr int32_t transition_done = -1;
// A D-pad press counts as this much stick, which apply_stick_speed turns into speed 60 / 10 = 6.
constexpr int16_t dpad_stick = 60;
// Matches the division by 10 in apply_stick_speed: a stick value within 9 of the centre gives
// speed 0.
constexpr int16_t stick_centre = 9;
// Slow playback moves one record when the summed speed reaches this. At speed 6 the sums are 6,
// 12, 18, so every third frame steps; at speed 1 it takes 17 frames.
constexpr uint8_t slow_step_threshold = 17;
constexpr uint8_t speed_icons = 5;
constexpr uint8_t blink_frames = 16;
// Frames for which the first showing of a goal rests at its end before the second begins.
constexpr uint16_t goal_pass_gap = 20;
constexpr uint32_t controllers = 4;
// The C buttons that orbit and raise the camera, and R, Z and L that zoom it.
constexpr uint16_t orbit_left = 0x2;
constexpr uint16_t orbit_right = 0x1;
constexpr uint16_t raise = 0x4;
constexpr uint16_t lower = 0x8;
constexpr uint16_t zoom_out = 0x10;
constexpr uint16_t zoom_in = pause_button::z | pause_button::l;

replay_control control(const routine& r) { return replay_control::at(r.rdram(), r.who()); }
bool after_goal(const routine& r) { return kernel::ram::match_scene_mode(r.rdram()) == goal_phase; }
bool automatic(const routine& r) { return (ram::match_state_flags(r.rdram()) & a_automatic_replay) != 0; }
bool running(const routine& r) { return load<uint8_t>(r.rdram(), game_state_addr + 0x2E) == match_running_state; }
void set_state(const routine& r, uint8_t s) { ram::viewer_state(r.rdram()) = s; }

// Back to the start of slow playback: direction 0 is forward, and neither a partial step nor an
// icon position carries over.
void clear_playback_bytes(uint8_t* rdram) {
    ram::speed_icon_counter(rdram) = 0;
    ram::playback_direction(rdram) = 0;
    ram::speed_accumulator(rdram) = 0;
}

// A viewer sprite: shown at the origin with an image and a palette of the viewer's bank.
void show_viewer_sprite(const routine& r, uint32_t n, uint32_t image, uint8_t palette) {
    show_at_origin(r, n);
    set_image(r, n, image);
    r.call(gfx2d::fn::set_sprite_palette, hud_sprite(r, n).addr(), uint32_t{viewer_bank}, uint32_t{palette});
}

void show_painted_image(const routine& r, uint32_t n, uint32_t image, rgb c) {
    set_image(r, n, image);
    show_painted(r, n, c);
}

void func_801E9064_ovl_289BA0(uint8_t* rdram, recomp_context* ctx);

// Lets the D-pad stand in for the stick, so the state routines read only one input. A stick pushed
// out of its centre wins over the D-pad, and left wins when left and right are both held.
void seed_stick_from_dpad(uint8_t* rdram, recomp_context*) {
    const int16_t x = ram::pause_input_x(rdram);
    const uint16_t held = ram::pause_input_held(rdram);
    if (x >= -stick_centre && x <= stick_centre && (held & (pause_button::left | pause_button::right)) != 0) {
        ram::pause_input_x(rdram) = (held & pause_button::left) != 0 ? static_cast<int16_t>(-dpad_stick) : dpad_stick;
    }
}

// Indexed by viewer_state, so each entry must stand at the position its state number names.
constexpr routine_id state_routines[] = {
    fn::enter_replay_viewer, fn::run_replay_autoplay,     fn::run_goal_replay_autoplay,
    fn::run_viewer_menu,     fn::run_viewer_playback,     fn::run_viewer_normal_speed,
    fn::run_viewer_camera,   fn::leave_replay_viewer,     fn::rewind_goal_replay,
};

// The viewer's frame: fill in the stick, run the current state's routine, then the prompt, the
// camera, the exit check and the panels. The stick must be ready first because the state routines
// take the speed and direction from it.
void func_801E9064_ovl_289BA0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801E9064_ovl_289BA0);
    r.call(fn::seed_stick_from_dpad);
    const uint8_t s = ram::viewer_state(rdram);
    // A state number past the table runs no routine, while the rest of the frame still goes ahead.
    if (s < std::size(state_routines)) {
        r.call(state_routines[s]);
    }
    r.call(fn::blink_viewer_prompt);
    r.call(fn::func_801E0280_ovl_289BA0);
    // Read again because the state routine may have changed it. Once the viewer is leaving, the
    // camera, the exit check and the panels are left alone.
    const uint8_t now = ram::viewer_state(rdram);
    if (now == state::leave) {
        return;
    }
    r.call(fn::orbit_replay_camera);
    // In this state Start does not end the replay. Another button first opens the menu through
    // check_viewer_buttons, and the exit check runs from then on.
    if (now != state::autoplay) {
        r.call(fn::check_viewer_exit);
    }
    if (ram::viewer_hides_panels(rdram) != 1) {
        r.call(fn::draw_match_hud_panels);
    }
}

// Each phase lasts 17 calls: sixteen bring the countdown from 16 to 0, and the next one reloads it
// and flips the prompt.
void blink_viewer_prompt(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::blink_viewer_prompt);
    if (ram::prompt_blink_countdown(rdram) != 0) {
        ram::prompt_blink_countdown(rdram) = static_cast<uint8_t>(ram::prompt_blink_countdown(rdram) - 1);
    } else {
        ram::prompt_blink_countdown(rdram) = blink_frames;
        ram::prompt_blink_phase(rdram) = ram::prompt_blink_phase(rdram) != 0 ? 0 : 1;
    }
    hud_sprite(r, sprite_no::prompt).draw_state() = ram::prompt_blink_phase(rdram) != 0 ? 1 : 0;
}

// Corrects by one turn at most, so the input must not lie further out than that: 361 becomes 1 and
// -1 becomes 359.
float wrap_degrees(float a) {
    if (a >= 360.0f) {
        return a - 360.0f;
    }
    if (a < 0.0f) {
        return a + 360.0f;
    }
    return a;
}

float clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// Turns the shown angle 2 degrees per frame after the target the buttons move, in the sense the
// last orbit button set, and then holds the camera within its limits.
void orbit_replay_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::orbit_replay_camera);
    const replay_control c = control(r);
    // The exact comparison works because offset and target start equal and both move in steps of
    // 2. With unequal step sizes the offset could pass the target and keep circling.
    if (c.angle_offset() != c.angle_target()) {
        c.angle_offset() = wrap_degrees(c.angle_offset() + (ram::orbit_sense(rdram) == 0 ? 2.0f : -2.0f));
    }
    const match_camera cam = match_camera::at(rdram, r.who());
    cam.pitch() = clamp(cam.pitch(), 3.0f, 40.0f);
    cam.distance() = clamp(cam.distance(), 150.0f, 600.0f);
}

// Moves one record in the playback direction and stops at either end of the recording. The marker
// palettes turn only when the index really moves, so they rest at the ends.
void step_replay_read_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_replay_read_index);
    const replay_control c = control(r);
    const uint16_t read = c.read_index();
    if (ram::playback_direction(rdram) == 0) {
        // The forward index stays the same when there is nothing further to read, and that is how
        // the end shows here.
        const uint16_t next = c.read_index_forward();
        if (next != read) {
            r.call(gfx2d::fn::rotate_marker_palettes_down);
            c.read_index() = next;
        }
        return;
    }
    const bool full = (c.flags() & replay_control::ring_full) != 0;
    // In a full ring the oldest record can lie anywhere, so only equality marks the start; before
    // that the indices run upwards and a plain comparison does. Backward from 0 leads to slot 67.
    if (full ? read != c.oldest_index() : c.oldest_index() < read) {
        r.call(gfx2d::fn::rotate_marker_palettes_up);
        c.read_index() = static_cast<uint16_t>(read == 0 ? replay_control::ring_frames - 1 : read - 1);
    }
}

// The scorer's side for the goal replay's steering: the side of the scorer's team, or of its
// opponents after an own goal, when each side has its own controllers.
uint8_t scorer_side(const routine& r) {
    if (ram::control_layout(r.rdram()) < controllers) {
        return 0;
    }
    const match_figure scorer = require_match_figure(r, ram::scene_focus_figure(r.rdram()));
    team_record t = r.view<team_record>(scorer.team());
    // After an own goal the replay belongs to the team that gained from it, so the sides are
    // swapped.
    if (ram::own_goal_flag(r.rdram()) != 0) {
        t = r.view<team_record>(t.opponent_team());
    }
    return t.side_index() & 1;
}

// Resets the camera, shows the record at the read index and picks the first state: the goal
// replay, the automatic one, or the menu.
void enter_replay_viewer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_replay_viewer);
    r.call(fn::reset_replay_view_camera);
    const bool goal = after_goal(r);
    if (!goal) {
        r.call(fn::create_pending_scene_object);
    }
    const replay_control c = control(r);
    // Must come before set_replay_camera_preset, which works out its offsets from the camera this
    // record sets.
    r.call(fn::apply_replay_frame, uint32_t{c.read_index()}, 0u);
    r.call(fn::set_replay_height_offset);
    c.distance_offset() = 0.0f;
    if (goal) {
        // The pass count and the variant both enter the preset's table index, so they are set
        // before the preset is chosen. The variant is the low two bits of a game-state halfword, 0
        // to 3.
        ram::goal_replay_passes(rdram) = 0;
        ram::goal_replay_variant(rdram) = static_cast<uint16_t>(load<uint16_t>(rdram, game_state_addr + 0x2A) & 3);
        r.call(fn::set_replay_camera_preset);
        set_state(r, state::goal_autoplay);
        clear_playback_bytes(rdram);
        if (engine::ram::shift_random_flag(rdram) == 0) {
            r.call(fn::request_match_cue_set);
        }
        // The scorer's side is given the controls in case a player takes the goal replay over.
        ram::pause_side(rdram) = scorer_side(r);
    } else if (automatic(r)) {
        set_state(r, state::autoplay);
        clear_playback_bytes(rdram);
    } else {
        r.call(fn::show_replay_menu);
    }
}

// Reaching the newest record is not enough: while get_byte_800a781d returns nonzero, the replay
// stays on that record.
bool replay_at_end(const routine& r) {
    const replay_control c = control(r);
    return c.read_index() == c.newest_index() && r.call(engine::fn::get_byte_800a781d) == 0;
}

// Plays forward once and then leaves. A button press may switch to the menu on the way, but if the
// end is reached on that same frame, leaving wins because it is set last.
void run_replay_autoplay(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_replay_autoplay);
    r.call(fn::step_replay_read_index);
    r.call(fn::check_viewer_buttons);
    if (!replay_at_end(r)) {
        return;
    }
    const replay_control c = control(r);
    c.tail_count() = 0;
    if (after_goal(r)) {
        r.call(sound::fn::request_sound, 10u);
        c.tail_count() = 30;
    }
    set_state(r, state::leave);
    // An automatic replay leaves through the hook object's transition, the other kind through a
    // fade; leave_replay_viewer waits accordingly.
    if (automatic(r)) {
        ram::frame_hook_request(rdram) = transition_requested;
        r.call(scene3d::fn::create_hook_object_a_once);
    } else {
        r.call(kernel::fn::disable_idle_timer);
        r.call(engine::fn::start_fade_level_up, 1u, 32u);
    }
}

// Shows the goal twice. Reaching the end for the first time starts the pause before the rewind,
// for the second time the fade out.
void run_goal_replay_autoplay(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_goal_replay_autoplay);
    r.call(fn::step_replay_read_index);
    r.call(fn::check_viewer_buttons);
    if (!replay_at_end(r)) {
        return;
    }
    const replay_control c = control(r);
    // Counted before the rewind, so the second showing looks up its camera angle with pass 1
    // instead of 0.
    ++ram::goal_replay_passes(rdram);
    if (ram::goal_replay_passes(rdram) >= 2) {
        r.call(kernel::fn::disable_idle_timer);
        c.tail_count() = 9;
        r.call(engine::fn::start_fade_level_up, 1u, 32u);
        set_state(r, state::leave);
        if (after_goal(r)) {
            r.call(sound::fn::request_sound, 10u);
            // The longer tail after a goal leaves room for the sound that leave_replay_viewer
            // requests when the count reaches 2.
            c.tail_count() = 19;
        }
    } else {
        c.tail_count() = goal_pass_gap;
        set_state(r, state::rewind);
    }
}

// Waits out the gap, then jumps back to the oldest record with the next camera preset. The count
// goes down before it is tested, so it must be nonzero on entry; run_goal_replay_autoplay sets it
// to 20.
void rewind_goal_replay(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rewind_goal_replay);
    r.call(fn::check_viewer_buttons);
    const replay_control c = control(r);
    --c.tail_count();
    if (c.tail_count() == 0) {
        c.read_index() = c.oldest_index().get();
        r.call(fn::set_replay_camera_preset);
        set_state(r, state::goal_autoplay);
    }
}

void steer_and_zoom(const routine& r) {
    r.call(fn::steer_replay_camera);
    r.call(fn::zoom_replay_camera);
}

// The inset has to follow the ball as the records change, so the viewer's interactive states call
// this after their step.
void aim_with_restart_view(const routine& r) {
    if ((ram::match_state_flags_b(r.rdram()) & b_restart_view) != 0) {
        r.call(fn::aim_view_at_ball);
    }
}

bool pressed(const routine& r, uint16_t button) { return (ram::pause_input_pressed(r.rdram()) & button) != 0; }

// Holds the picture still until A starts normal speed or the stick starts slow playback.
void run_viewer_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_viewer_menu);
    steer_and_zoom(r);
    if (pressed(r, pause_button::a)) {
        r.call(fn::show_normal_speed_icons);
    } else {
        r.call(fn::apply_stick_speed);
        if (ram::playback_speed(rdram) > 0) {
            // From menu, 3, to playback, 4. Direction starts as forward even for a push to the
            // left; run_viewer_playback corrects it on the next frame.
            set_state(r, static_cast<uint8_t>(ram::viewer_state(rdram) + 1));
            clear_playback_bytes(rdram);
        }
    }
    aim_with_restart_view(r);
}

// The direction the stick asks for: 0 forward for a push to the right, else 1 backward.
uint8_t stick_direction(uint8_t* rdram) { return ram::pause_input_x(rdram) > 0 ? 0 : 1; }

// Slow playback lasts as long as the stick is pushed. Letting go returns to the still picture, and
// A goes over to normal speed.
void run_viewer_playback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_viewer_playback);
    steer_and_zoom(r);
    if (pressed(r, pause_button::a)) {
        r.call(fn::show_normal_speed_icons);
    } else {
        r.call(fn::apply_stick_speed);
        if (ram::playback_speed(rdram) > 0) {
            const uint8_t direction = stick_direction(rdram);
            // A change of direction uses up this frame without a step and drops the partial sum,
            // so motion the other way starts from zero.
            if (direction != ram::playback_direction(rdram)) {
                ram::playback_direction(rdram) = direction;
                ram::speed_icon_counter(rdram) = 0;
                ram::speed_accumulator(rdram) = 0;
            } else {
                r.call(fn::step_slow_playback);
            }
        } else {
            r.call(fn::show_speed_panel);
            set_state(r, state::menu);
        }
    }
    aim_with_restart_view(r);
}

// Moves one record per frame without the stick being held. A push only sets the direction, which
// stays after the stick is released; B goes back to the menu.
void run_viewer_normal_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_viewer_normal_speed);
    steer_and_zoom(r);
    if (!pressed(r, pause_button::b)) {
        r.call(fn::apply_stick_speed);
        if (ram::playback_speed(rdram) > 0 && stick_direction(rdram) != ram::playback_direction(rdram)) {
            ram::playback_direction(rdram) = stick_direction(rdram);
            r.call(fn::show_direction_icon);
        }
        r.call(fn::step_replay_read_index);
    } else {
        r.call(fn::show_replay_menu);
    }
    aim_with_restart_view(r);
}

void run_viewer_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_viewer_camera);
    steer_and_zoom(r);
}

// Waits until the screen is covered and then hands the match back. The automatic replay returns
// straight to play, while the others count down their tail and go through finish_replay_viewer.
void leave_replay_viewer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_replay_viewer);
    if (automatic(r)) {
        if (scene3d::ram::overlay_sequence_done(rdram) != 0) {
            r.call(fn::restore_view_after_replay);
            scene3d::ram::pause_flag(rdram) = 0;
            r.call(fn::free_pending_scene_object);
            r.call(fn::apply_replay_frame, 0u, 1u);
            r.call(scene3d::fn::refresh_instance_params);
            r.call(fn::start_after_replay_view);
        }
        return;
    }
    const replay_control c = control(r);
    if (c.tail_count() != 0) {
        --c.tail_count();
        if (after_goal(r) && c.tail_count() == 2) {
            r.call(sound::fn::request_sound, 1u);
        }
        return;
    }
    // Without a goal the viewer finishes as soon as the tail is used up. After a goal both the
    // fade and the overlay sequence must also be over, so that the scene does not change in view.
    if (!after_goal(r) ||
        (static_cast<int8_t>(r.call(engine::fn::get_fade_end_count)) == 1 &&
         scene3d::ram::overlay_sequence_done(rdram) != 0)) {
        r.call(fn::finish_replay_viewer);
    }
}

// Adds the stick's speed each frame and moves one record when the sum reaches 17, so a harder push
// steps more often but never by more than one record.
void step_slow_playback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_slow_playback);
    ram::speed_accumulator(rdram) = static_cast<uint8_t>(ram::speed_accumulator(rdram) + ram::playback_speed(rdram));
    if (ram::speed_accumulator(rdram) < slow_step_threshold) {
        return;
    }
    r.call(fn::step_replay_read_index);
    // The images lie in two groups of five, forward first: direction 1 with counter 3 picks image
    // 8 of the table.
    const uint32_t icon = speed_icons * ram::playback_direction(rdram) + ram::speed_icon_counter(rdram);
    show_viewer_sprite(r, sprite_no::speed, r.at(ram::speed_icon_images, icon), 33);
    // The surplus is dropped, not carried over: a sum of 18 restarts from 0, which keeps the steps
    // evenly spaced at a steady speed.
    ram::speed_accumulator(rdram) = 0;
    const uint8_t next = static_cast<uint8_t>(ram::speed_icon_counter(rdram) + 1);
    ram::speed_icon_counter(rdram) = next >= speed_icons ? 0 : next;
}

// Sets the goal replay's camera low at a chosen distance and takes its angle from a table. The
// offsets are worked out from the camera's present values, so each must be taken before the value
// it depends on is overwritten.
void set_replay_camera_preset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_replay_camera_preset);
    const replay_control c = control(r);
    const match_camera cam = match_camera::at(rdram, r.who());
    // A pitch of 12 gives an offset of -7. After the next line the difference would always be 0.
    c.distance_offset() = 5.0f - cam.pitch();
    cam.pitch() = 5.0f;
    const float height = 250.0f - cam.distance();
    // The pull inwards is limited to 120. From a distance of 400 the difference is -150, held at
    // -120, so a later record of 400 is shown from 280.
    c.height_offset() = height < -120.0f ? -120.0f : height;
    cam.distance() = 250.0f;
    const auto ball = r.view<match_ball>(::us::ram::ball_addr);
    // The index joins the ball's half of the pitch, the view setting, the variant and the pass. A
    // ball at z = -100 with the setting on, variant 3 and pass 1 gives 16 + 8 + 6 + 1 = 31, the
    // highest entry, which holds only while the pass count is 0 or 1.
    const uint32_t entry = (ball.pos_z() > 0.0f ? 0u : 16u) + (ram::camera_view_setting(rdram) != 0 ? 8u : 0u) +
                           2u * ram::goal_replay_variant(rdram) + ram::goal_replay_passes(rdram);
    const auto angle = static_cast<float>(r.at(ram::replay_camera_presets, entry).get());
    c.angle_offset() = angle;
    // The target takes the same angle, so the camera starts there without an orbit.
    c.angle_target() = angle;
}

// Division drops the remainder towards zero, so values from -9 to 9 mean no speed, and -60 gives 6
// just as 60 does. The direction is read separately from the stick's sign.
void apply_stick_speed(uint8_t* rdram, recomp_context*) {
    const int32_t speed = ram::pause_input_x(rdram) / 10;
    ram::playback_speed(rdram) = static_cast<uint8_t>(speed < 0 ? -speed : speed);
}

// An offset kept so that the restored value plus the offset stays within [lo, hi].
void keep_offset_within(mem_ref<float> offset, float restored, float lo, float hi) {
    const float sum = offset + restored;
    // A restored distance of 580 with an offset of 25 makes 605, so the offset becomes 20. Were
    // only the camera limited, the offset would go on growing while a button is held and would
    // have to be undone before the view moved back.
    if (sum > hi) {
        offset = hi - restored;
    } else if (sum < lo) {
        offset = lo - restored;
    }
}

// One button acts per frame, the first held in the order left, right, raise, lower. Left and right
// move only the target, which orbit_replay_camera follows; raise and lower change height_offset by
// 5, which takes effect as camera distance.
void steer_replay_camera_by_buttons(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::steer_replay_camera_by_buttons);
    const replay_control c = control(r);
    const uint16_t held = ram::pause_input_held(rdram);
    if ((held & orbit_left) != 0) {
        c.angle_target() = c.angle_target() + 2.0f;
        ram::orbit_sense(rdram) = 0;
        ram::camera_icon_step(rdram) = 3;
    } else if ((held & orbit_right) != 0) {
        c.angle_target() = c.angle_target() - 2.0f;
        ram::orbit_sense(rdram) = 1;
        ram::camera_icon_step(rdram) = 1;
    } else if ((held & raise) != 0) {
        c.height_offset() = c.height_offset() + 5.0f;
        ram::camera_icon_step(rdram) = 2;
    } else if ((held & lower) != 0) {
        c.height_offset() = c.height_offset() - 5.0f;
        ram::camera_icon_step(rdram) = 0;
    }
    keep_offset_within(c.height_offset(), c.restored_height(), 150.0f, 600.0f);
}

void steer_replay_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::steer_replay_camera);
    r.call(fn::steer_replay_camera_by_buttons);
    r.call(fn::show_camera_icon);
    const replay_control c = control(r);
    // Wrapped the same way as the shown angle; otherwise a target past 360 could never equal the
    // offset that follows it.
    c.angle_target() = wrap_degrees(c.angle_target());
}

// R adds 1 to distance_offset and Z or L takes 1 away, R winning when both are held. The offset
// acts on the camera's pitch, hence the limits of 3 and 40.
void step_replay_zoom(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_replay_zoom);
    const replay_control c = control(r);
    const uint16_t held = ram::pause_input_held(rdram);
    if ((held & zoom_out) != 0) {
        c.distance_offset() = c.distance_offset() + 1.0f;
        ram::zoom_icon_step(rdram) = 0;
    } else if ((held & zoom_in) != 0) {
        c.distance_offset() = c.distance_offset() - 1.0f;
        ram::zoom_icon_step(rdram) = 1;
    }
    keep_offset_within(c.distance_offset(), c.restored_distance(), 3.0f, 40.0f);
}

void zoom_replay_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::zoom_replay_camera);
    r.call(fn::step_replay_zoom);
    r.call(fn::show_zoom_icon);
}

// An automatic replay has no chosen player, so a press on any of the four controllers counts.
// Otherwise the input already gathered for the pause screen is used.
uint16_t viewer_buttons(const routine& r) {
    if (!automatic(r)) {
        return ram::pause_input_pressed(r.rdram());
    }
    uint16_t any = 0;
    for (uint32_t n = 0; n < controllers; n++) {
        any |= r.at(::us::ram::controller_inputs, n).pressed();
    }
    return any;
}

void get_viewer_buttons(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_viewer_buttons);
    r.ret(uint32_t{viewer_buttons(r)});
}

bool start_on(const routine& r, uint32_t controller) {
    return (r.at(::us::ram::controller_inputs, controller).pressed() & pause_button::start) != 0;
}

// Who steers the pause screen after an automatic replay someone interrupted.
uint8_t interrupting_side(const routine& r, uint8_t side) {
    // The tests run from weakest to strongest and each may overwrite the one before: if
    // controllers 0 and 1 press Start together, side 1 is the result. With no Start press the side
    // passed in is kept.
    const uint8_t layout = ram::control_layout(r.rdram());
    if (layout < 4) {
        return 0;
    }
    if (layout == 6 && start_on(r, 3)) side = 1;
    if (layout == 7 && start_on(r, 3)) side = 0;
    if (layout >= 5 && layout <= 7 && start_on(r, 2)) side = 0;
    if (start_on(r, 0)) side = 0;
    if (start_on(r, 1)) side = 1;
    return side;
}

// Lets a player take over a replay that runs by itself, by opening the menu in the middle of it.
void check_viewer_buttons(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_viewer_buttons);
    if (!running(r)) {
        return;
    }
    const auto buttons = static_cast<uint16_t>(r.call(fn::get_viewer_buttons));
    // Start alone is ignored here, as it belongs to check_viewer_exit; Start together with another
    // button still opens the menu.
    if ((buttons & ~pause_button::start) == 0) {
        return;
    }
    r.call(fn::show_camera_icon);
    r.call(fn::show_replay_menu);
    // A goal replay was set up without HUD panels, so they and the playing bit are brought back
    // for the menu.
    if (after_goal(r)) {
        r.call(fn::show_hud_backdrop);
        r.call(fn::draw_match_hud_panels);
        r.call(fn::create_pending_scene_object);
        ram::viewer_hides_panels(rdram) = 0;
        kernel::ram::global_flags(rdram) |= playing_bit;
    }
    if (automatic(r)) {
        ram::pause_side(rdram) = interrupting_side(r, ram::pause_side(rdram));
    }
}

// Start begins the exit once; viewer_exit_started keeps later presses from restarting the tail or
// the fade.
void check_viewer_exit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_viewer_exit);
    if (!running(r) || ram::viewer_exit_started(rdram) != 0) {
        return;
    }
    if ((r.call(fn::get_viewer_buttons) & pause_button::start) == 0 || r.call(engine::fn::get_byte_800a781d) != 0) {
        return;
    }
    const replay_control c = control(r);
    // The hook object is created only if none exists yet; with one in place the ordinary exit
    // below is taken.
    if (automatic(r) && scene3d::ram::overlay_hook_object(rdram) == 0) {
        ram::frame_hook_request(rdram) = transition_requested;
        r.call(scene3d::fn::create_hook_object_a_once);
        set_state(r, state::leave);
        c.tail_count() = 0;
        ram::viewer_exit_started(rdram) = 1;
        return;
    }
    set_state(r, state::leave);
    ram::viewer_exit_started(rdram) = 1;
    c.tail_count() = 0;
    if (after_goal(r)) {
        r.call(sound::fn::request_sound, 10u);
        r.call(fn::stop_commentary);
        // Thirty frames of tail cover the fade started below before leave_replay_viewer begins to
        // test for its end.
        c.tail_count() = 30;
        r.call(engine::fn::start_fade_level_up, 1u, 16u);
    }
    // A transition already finished keeps its mark, since leaving must not start it again.
    if (ram::frame_hook_request(rdram) != transition_done) {
        ram::frame_hook_request(rdram) = transition_ending;
    }
}

// Draws the panel with its icons and enters the menu state, so a call to this is all that is
// needed to stop playback, whichever state was running.
void show_replay_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_replay_menu);
    show_viewer_sprite(r, sprite_no::menu_panel, 133, 32);
    const sprite_record panel = hud_sprite(r, sprite_no::menu_panel);
    panel.alpha() = menu_panel_alpha;
    panel.render_options() |= translucent_flag;
    show_viewer_sprite(r, 125, 134, 32);
    show_viewer_sprite(r, 126, 135, 32);
    show_painted_image(r, 124, 136, cyan);
    show_painted_image(r, 127, 473, white);
    show_viewer_sprite(r, 133, 140, 33);
    show_viewer_sprite(r, 134, 432, 36);
    show_viewer_sprite(r, sprite_no::speed_mode, 433, 37);
    r.call(fn::show_play_icon);
    r.call(fn::show_speed_panel);
    r.call(fn::show_zoom_icon);
    set_state(r, state::menu);
}

// Enters normal speed with the direction last in use, which the icon shows: after a slow run
// backwards, A goes on backwards.
void show_normal_speed_icons(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_normal_speed_icons);
    r.call(fn::show_step_icon);
    r.call(fn::show_direction_icon);
    show_viewer_sprite(r, sprite_no::speed_mode, 137, 33);
    set_state(r, state::normal_speed);
}

// Puts the resting image on the speed sprite. The direction icons and the slow playback images use
// that same sprite, so the latest call decides what is seen.
void show_speed_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_speed_panel);
    show_viewer_sprite(r, sprite_no::speed, 141, 33);
}

void show_direction_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_direction_icon);
    r.call(ram::playback_direction(rdram) == 0 ? fn::show_forward_icon : fn::show_backward_icon);
}

void show_forward_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_forward_icon);
    show_viewer_sprite(r, sprite_no::speed, 138, 33);
}

void show_backward_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_backward_icon);
    show_viewer_sprite(r, sprite_no::speed, 139, 33);
}

void show_play_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_play_icon);
    show_viewer_sprite(r, sprite_no::play_step, 148, 33);
}

void show_step_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_step_icon);
    show_viewer_sprite(r, sprite_no::play_step, 149, 33);
}

void show_zoom_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_zoom_icon);
    // The mask drops the top bit, so the reset value 128 shows image 154 just as 0 does, and 1
    // shows 155.
    show_viewer_sprite(r, sprite_no::zoom, 154u + (ram::zoom_icon_step(rdram) & 0x7Fu), 33);
}

void show_camera_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_camera_icon);
    // Steps 0 to 3 give images 150 to 153: lower, right, raise and left. Step 2 is also the value
    // after a camera reset.
    show_viewer_sprite(r, sprite_no::camera, 150u + ram::camera_icon_step(rdram), 33);
}

} // namespace

// Stands outside the unnamed namespace because set_up_replay_view in replay_view.cpp calls it. The
// prompt sprite drawn last is the one blink_viewer_prompt switches on and off.
void show_viewer_frame(const routine& r) {
    show_viewer_sprite(r, 118, 130, 32);
    hud_sprite(r, 118).alpha() = 208;
    show_viewer_sprite(r, 119, 131, 32);
    show_painted_image(r, 120, 132, cyan);
    show_painted_image(r, 121, 472, white);
    show_viewer_sprite(r, sprite_no::prompt, 156, 34);
}

routine_table replay_viewer_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_801E9064_ovl_289BA0),
        US_ROUTINE(seed_stick_from_dpad),
        US_ROUTINE(enter_replay_viewer),
        US_ROUTINE(run_replay_autoplay),
        US_ROUTINE(run_goal_replay_autoplay),
        US_ROUTINE(run_viewer_menu),
        US_ROUTINE(run_viewer_playback),
        US_ROUTINE(run_viewer_normal_speed),
        US_ROUTINE(run_viewer_camera),
        US_ROUTINE(leave_replay_viewer),
        US_ROUTINE(rewind_goal_replay),
        US_ROUTINE(blink_viewer_prompt),
        US_ROUTINE(orbit_replay_camera),
        US_ROUTINE(check_viewer_exit),
        US_ROUTINE(step_replay_read_index),
        US_ROUTINE(check_viewer_buttons),
        US_ROUTINE(set_replay_camera_preset),
        US_ROUTINE(step_slow_playback),
        US_ROUTINE(steer_replay_camera),
        US_ROUTINE(zoom_replay_camera),
        US_ROUTINE(apply_stick_speed),
        US_ROUTINE(get_viewer_buttons),
        US_ROUTINE(step_replay_zoom),
        US_ROUTINE(steer_replay_camera_by_buttons),
        US_ROUTINE(show_replay_menu),
        US_ROUTINE(show_normal_speed_icons),
        US_ROUTINE(show_speed_panel),
        US_ROUTINE(show_direction_icon),
        US_ROUTINE(show_forward_icon),
        US_ROUTINE(show_backward_icon),
        US_ROUTINE(show_play_icon),
        US_ROUTINE(show_step_icon),
        US_ROUTINE(show_zoom_icon),
        US_ROUTINE(show_camera_icon),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
