// Controller input of the control records: once a match frame the pad of each controller in use
// becomes logical buttons with their press and release latches, the stick's magnitude, a world
// direction turned by the camera and corrected for the perspective, a D-pad direction that ramps
// up like a stick, and the team shortcuts that switch a team's preset. The gesture detectors run
// inside the same step.
#include <cmath>

#include "../camera/camera_access.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

// There is one record more than bind_pads_to_control_records gives a pad to; it binds the first
// four.
constexpr uint32_t input_records = 5;
constexpr uint32_t pad_record_stride = 10;
// Also the number of shortcut masks and of preset bytes that select_team_shortcut walks, so the
// three tables must keep the same length.
constexpr uint32_t layout_buttons = 6;
// The overlay's tables: the shortcut masks and the D-pad angles by the four D-pad bits (the
// logical bit of each configurable button is `ram::button_layout_bits`).
using ram::shortcut_masks;
using ram::dpad_angles;
using ram::dpad_ramp_limit;
using ram::stick_limit;
// Per team slot: how the team is controlled, and the preset when the shortcut latch was taken.
constexpr uint32_t latched_preset = 0x801DCCF0;
constexpr uint8_t match_view_drawn = 4;
constexpr uint8_t presentation_view = 14;
// Reported by a stick at or past its limit and by a finished D-pad ramp, so both count as full
// deflection.
constexpr float full_magnitude = 61.0f;
// 36 degrees, the step by which the smoothed direction follows the input each frame.
constexpr float smoothing_turn = 0.62831855f;
constexpr float half_pi_f = 1.5707964f;

// Flags of the control record's word +0x00.
constexpr uint32_t no_direction = 0x1;
// A record with this bit skips stick and direction entirely and goes through
// update_locked_control_input.
constexpr uint32_t buttons_only = 0x4;
// Set together with no_direction when the stick is near its centre, but left set when the D-pad
// then supplies a direction.
constexpr uint32_t dead_zone = 0x10;
constexpr uint32_t cleared_each_frame = 0x1 | 0x10 | 0x40 | 0x400;
constexpr uint32_t idle_long = 0x200;
constexpr uint32_t shortcut_latch = 0x4000;
// The three press latches outlast the press itself. Picking a shortcut clears them, and that
// suppresses the release of the same buttons.
constexpr uint32_t latch_a = 0x8000;  // logical 0x20 pressed
constexpr uint32_t latch_b = 0x10000; // logical 0x10 pressed
constexpr uint32_t latch_c = 0x20000; // logical 0x2000 pressed
constexpr uint32_t press_latches = latch_a | latch_b | latch_c;
constexpr uint32_t from_dpad = 0x40000;
constexpr uint32_t latch_while_requesting = 0x04000000;

// Logical buttons.
constexpr uint16_t button_z = 0x2000;
constexpr uint16_t button_l = 0x20;
constexpr uint16_t button_r = 0x10;
// Bits 4 to 13 pass straight from the pad. The others, among them the preset button's 0x4000, can
// be set solely through the configurable layout.
constexpr uint16_t physical_only = 0x3FF0;
constexpr uint16_t preset_button = 0x4000;

// Not kept as a code: select_team_shortcut turns it into code 0 and resets the related team
// fields.
constexpr uint8_t last_preset = 21;

control_record record_at(const routine& r, uint32_t i) { return r.at(ram::control_records, i); }
pad_record pad_of(const routine& r, const control_record& c) { return r.view<pad_record>(c.pad()); }
bool has_figure(const control_record& c) { return c.figure() != 0; }
match_figure figure_of(const routine& r, const control_record& c) { return r.view<match_figure>(c.figure()); }
team_record team_of_record(const routine& r, const control_record& c) { return team_of(r, figure_of(r, c)); }
uint8_t view_byte(const routine& r) { return scene3d::ram::scene_number(r.rdram()); }
bool assisted(const routine& r) {
    return kernel::ram::match_scene_mode(r.rdram()) < 10 && kernel::ram::match_mode(r.rdram()) != 9;
}
// Takes off one turn at most and leaves negative angles as they are, so the input should be below
// two full turns.
float wrap_turn(float a) { return a >= two_pi_f ? a - two_pi_f : a; }

void update_control_inputs(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_control_inputs);
    if (view_byte(r) != match_view_drawn) {
        return;
    }
    for (uint32_t s = 0; s < sides; s++) {
        // Set for both teams before the records are read; select_team_shortcut takes it away again
        // in a frame where a shortcut has changed the preset. The loop must therefore come first.
        r.at(ram::team_records, s).match_word() |= 0x40u;
    }
    for (uint32_t i = 0; i < input_records; i++) {
        const control_record c = record_at(r, i);
        if (c.in_use() == 0) {
            continue;
        }
        if ((c.flags() & buttons_only) != 0) {
            r.call(fn::update_locked_control_input, c.addr());
            continue;
        }
        // A record without a figure has no team: it reads its buttons and stick only.
        bool direct = !has_figure(c);
        if (!direct) {
            const match_figure f = figure_of(r, c);
            const uint32_t t = team_of(r, f).side_index();
            // A zero in the first table gives the full stick path. Otherwise the second table can
            // still grant it to slot 0: with 1 in both, slot 0 is read fully and slot 3 gets
            // buttons and shortcuts alone.
            direct = r.span<uint8_t>(ram::team_control_any.addr, 4)[t] == 0 ||
                     (r.span<uint8_t>(ram::team_control_first_only.addr, 4)[t] != 0 && f.slot() == 0);
        }
        if (direct) {
            r.call(fn::update_control_record_input, c.addr());
            continue;
        }
        // The buttons come first, because the shortcuts work from the latch and the held copy that
        // this call writes.
        r.call(fn::read_control_buttons, c.addr());
        r.call(fn::run_team_shortcuts, c.addr());
        if (assisted(r)) {
            r.call(fn::apply_computer_button_flags, c.addr());
        }
    }
}

void update_locked_control_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_locked_control_input);
    const control_record c = r.arg<control_record>();
    // Layout 8 keeps buttons and shortcuts alive on a locked record. For the other layouts the
    // button words and the stick magnitude are zeroed, while flags and held_before stay as they
    // were.
    if (ram::control_layout(rdram) == 8) {
        r.call(fn::read_control_buttons, c.addr());
        r.call(fn::run_team_shortcuts, c.addr());
    } else {
        c.pressed() = 0;
        c.held() = 0;
        c.held_copy() = 0;
        c.released() = 0;
        c.stick_magnitude() = 0.0f;
    }
    if (assisted(r)) {
        r.call(fn::apply_computer_button_flags, c.addr());
    }
}

void bind_pads_to_control_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bind_pads_to_control_records);
    for (uint32_t i = 0; i < 4; i++) {
        const control_record c = record_at(r, i);
        if (c.in_use() != 0) {
            // The pad address must be in place before the buttons are read through it. Record 2,
            // for example, gets the pad 20 bytes into the table.
            c.pad() = ram::pad_records + pad_record_stride * i;
            r.call(fn::read_control_buttons, c.addr());
        }
    }
}

// The shortcut latch: Z or L held together with R.
void latch_team_shortcut(const routine& r, const control_record& c, uint16_t held) {
    if ((held & (button_l | button_z)) != 0 && (held & button_r) != 0) {
        // The preset is noted once, when the combination is first held. Noting it again on later
        // frames would hide the change that select_team_shortcut looks for.
        if ((c.flags() & shortcut_latch) != 0) {
            return;
        }
        const match_figure f = figure_of(r, c);
        if ((f.request_flags() & 0x10) != 0) {
            c.flags() |= latch_while_requesting;
        }
        const team_record t = team_of(r, f);
        r.span<uint8_t>(latched_preset, 4)[t.side_index()] = t.tactic_code().get();
        c.flags() |= shortcut_latch;
    } else {
        // Letting go of the combination drops both flags, so the next hold takes a fresh note of
        // the preset.
        c.flags() &= ~(shortcut_latch | latch_while_requesting);
    }
}

void read_control_buttons(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_control_buttons);
    const control_record c = r.arg<control_record>();
    const pad_record p = pad_of(r, c);
    const uint16_t pad_pressed = p.pressed();
    const uint16_t pad_held = p.held();
    uint16_t pressed = pad_pressed & physical_only;
    uint16_t held = pad_held & physical_only;
    // Each configurable button maps a pad mask to a logical bit. The bits are added to the direct
    // ones, so a pad button can count both as itself and as its assigned function.
    for (uint32_t i = 0; i < layout_buttons; i++) {
        const uint16_t mask = c.button_mask(i);
        const uint16_t bit = r.at(ram::button_layout_bits, i);
        pressed |= (pad_pressed & mask) != 0 ? bit : 0;
        held |= (pad_held & mask) != 0 ? bit : 0;
    }
    // The penalty scene's refresh stops at the logical buttons its kicks read.
    if (view_byte(r) == presentation_view) {
        c.pressed() = pressed;
        c.held() = held;
        return;
    }
    // The copies of held and pressed are taken before the shortcut mask below, so later code can
    // still see buttons that the mask hides.
    c.held_copy() = held;
    const uint32_t latches = ((pressed & button_l) != 0 ? latch_a : 0) | ((pressed & button_r) != 0 ? latch_b : 0) |
                             ((pressed & button_z) != 0 ? latch_c : 0);
    c.flags() |= latches;
    // A record without a figure has no team to latch a shortcut for.
    if (has_figure(c)) {
        latch_team_shortcut(r, c, held);
    }
    c.pressed_copy() = pressed;
    // Held last time and not now: 0x30 before and 0x10 now gives 0x20. held_before keeps the
    // unmasked word, so the shortcut mask cannot fake a release on the next read.
    uint16_t released = c.held_before() & static_cast<uint16_t>(~held);
    c.held_before() = held;
    // Read after latch_team_shortcut, which may have just set or cleared the shortcut latch tested
    // below.
    const uint32_t flags = c.flags();
    // A release of L, R or Z counts while its press latch is still set. After a shortcut pick the
    // latches are clear, so letting go of the combination triggers nothing.
    released &= static_cast<uint16_t>(~(((flags & latch_a) == 0 ? button_l : 0) | ((flags & latch_b) == 0 ? button_r : 0) |
                                         ((flags & latch_c) == 0 ? button_z : 0)));
    // While the combination is held, R is hidden from pressed, and L, R and Z from held and
    // released, so holding them does not also work as play input.
    if ((flags & shortcut_latch) != 0 && view_byte(r) == match_view_drawn) {
        pressed &= 0x3FE0;
        released &= 0x1FC0;
        held &= 0x1FC0;
    }
    c.pressed() = pressed;
    c.held() = held;
    c.released() = released;
    // The set piece is handed over when its taker's own controller presses L or Z in this scene
    // mode, with both state bits set and the record not locked.
    if ((flags & buttons_only) == 0 && kernel::ram::match_scene_mode(rdram) == 6 &&
        (ram::match_state_flags(rdram) & 0x20000) != 0 && c.figure() == match_state(r).taker() &&
        (ball(r).flags_b() & 0x800) != 0 && (c.pressed_copy() & (button_l | button_z)) != 0) {
        r.call(fn::hand_over_set_piece, c.addr());
    }
}

void run_team_shortcuts(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_team_shortcuts);
    const control_record c = r.arg<control_record>();
    if (c.pad() != 0 && (c.flags() & latch_while_requesting) != 0) {
        if ((c.held_copy() & preset_button) != 0) {
            // The preset button's own buttons do not pick a shortcut while it is held.
            const pad_record p = pad_of(r, c);
            const uint16_t saved = p.held();
            // select_team_shortcut reads the pad's held word directly, so the button has to be
            // taken out there and not in the record. The word is put back right after, since other
            // readers use the same pad.
            p.held() = saved & static_cast<uint16_t>(~c.button_mask(1));
            r.call(fn::select_team_shortcut, c.addr());
            p.held() = saved;
            return;
        }
        // Once the preset button is let go the masking stays off until the combination is released
        // and taken again.
        c.flags() &= ~latch_while_requesting;
    }
    r.call(fn::select_team_shortcut, c.addr());
}

void select_team_shortcut(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_team_shortcut);
    const control_record c = r.arg<control_record>();
    if (!has_figure(c)) {
        return;
    }
    const team_record t = team_of_record(r, c);
    // The byte at 0xE01 switches the shortcuts on for the team; without it, or without the latch,
    // nothing changes.
    if (t.byte(0xE01) == 0 || (c.flags() & shortcut_latch) == 0) {
        return;
    }
    const pad_record p = pad_of(r, c);
    // The loop does not stop at a hit, so with several shortcut buttons held the highest index
    // wins.
    for (uint32_t i = 0; i < layout_buttons; i++) {
        if ((p.held() & r.at(shortcut_masks, i)) == 0) {
            continue;
        }
        c.flags() &= ~press_latches;
        // The six presets lie in consecutive bytes, so button 2 takes the one at 0xE05.
        t.tactic_code() = t.byte(0xE03 + i).get();
        r.call(kernel::fn::reset_team_block_ec8, t.addr());
        if (t.tactic_code() == last_preset) {
            t.tactic_code() = 0;
            t.tactic_slot() = 0xFF;
            t.flags_ea4() = (t.flags_ea4() | 0x20u) & ~0x2000u;
            const mem_ref<uint32_t> side_value{rdram, t.addr() + 0xED4};
            // The word holds an address or zero and is tested before it is followed. The product
            // is positive when both values have the same sign, as with -3 and -5, and the word is
            // then cleared; a ball at x = 0 leaves it.
            if (side_value != 0 && r.span<float>(side_value, 1)[0] * ball(r).pos_x() > 0.0f) {
                side_value = 0;
            }
        }
    }
    const mem_ref<uint8_t> latched = r.span<uint8_t>(latched_preset, 4)[t.side_index()];
    // After a change the note becomes 0xFF. It is not renewed while the combination stays held, so
    // on the following frames the codes still differ and the team bit is cleared again, until the
    // buttons are let go.
    if (latched != t.tactic_code()) {
        t.match_word() &= ~0x40u;
        latched = 0xFF;
    }
}

void turn_smoothed_direction(const routine& r, const control_record& c, float towards) {
    c.smoothed_direction() = r.call<float>(fn::step_angle_towards, c.smoothed_direction().get(), towards, smoothing_turn);
}

void update_control_record_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_control_record_input);
    const control_record c = r.arg<control_record>();
    // Saved before the stick overwrites it, because the rotation count needs the direction of the
    // frame before.
    const float old_direction = c.camera_direction();
    r.call(fn::read_control_buttons, c.addr());
    const pad_record p = pad_of(r, c);
    const int32_t x = p.stick_x();
    const int32_t y = p.stick_y();
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float m = std::sqrt(fx * fx + fy * fy);
    c.stick_magnitude() = m;
    // stick_magnitude keeps the raw length, while magnitude jumps to 61 from the limit upwards. A
    // stick at (30, 40) has length 50, which goes into both fields while it is below the limit.
    c.magnitude() = double(m) < stick_limit(rdram) ? m : full_magnitude;
    // Adding pi moves an angle from the range -pi to pi into 0 to 2 pi, and the wrap folds 2 pi
    // back to 0.
    const float screen = wrap_turn(r.call<float>(engine::fn::atan2_by_table, fy, fx) + pi_f);
    c.camera_direction() = screen;
    c.screen_direction() = screen;
    const match_camera cam = match_camera::at(rdram, r.who());
    // The camera's turn comes from the horizontal line between view target and eye; its height
    // plays no part here.
    const float turn = r.call<float>(engine::fn::atan2_by_table, cam.eye_x() - cam.view_target_x(),
                                     cam.eye_z() - cam.view_target_z()) - half_pi_f;
    c.camera_direction() = wrap_turn(c.camera_direction() + turn);
    // A record without a figure ends here with buttons, magnitudes and camera direction up to
    // date. What follows needs the figure's position and team.
    if (!has_figure(c) || view_byte(r) != match_view_drawn) {
        return;
    }
    const match_figure f = figure_of(r, c);
    // The flag takes the camera direction as it is; otherwise it is corrected for perspective at
    // the figure's position.
    c.input_direction() = (f.flags_c4() & 0x800) != 0
                              ? c.camera_direction().get()
                              : r.call<float>(fn::project_input_direction, c.camera_direction().get(), f.pos_z().get(),
                                              f.pos_x().get());
    c.flags() &= ~cleared_each_frame;
    // The dead zone is a square, not a circle: (9, 9) counts as centred although its length is
    // 12.7, while (10, 0) is a direction.
    if (std::abs(x) < 10 && std::abs(y) < 10) {
        c.flags() |= no_direction | dead_zone;
    } else {
        c.frames_without_direction() = 0;
        c.flags() &= ~(from_dpad | idle_long);
        turn_smoothed_direction(r, c, c.input_direction());
    }
    if ((c.flags() & no_direction) == 0) {
        // Rotation adds up while the stick is pushed right out; a frame with less deflection
        // starts the sum again.
        if (c.stick_magnitude() >= full_magnitude) {
            r.call(fn::accumulate_stick_rotation, c.addr(), old_direction);
        } else {
            c.rotation_sum() = 0.0f;
        }
    } else {
        r.call(fn::read_dpad_direction, c.addr());
        // Tested a second time because read_dpad_direction clears the flag when the D-pad gives a
        // direction.
        if ((c.flags() & no_direction) != 0) {
            c.rotation_sum() = 0.0f;
        } else {
            r.call(fn::accumulate_stick_rotation, c.addr(), old_direction);
        }
    }
    // Runs before the detectors, so the press latches that a shortcut pick clears are already
    // clear when they start.
    r.call(fn::run_team_shortcuts, c.addr());
    for (const routine_id& detector : {fn::count_button_taps, fn::detect_button_combo, fn::detect_double_press,
                                       fn::detect_repeat_press, fn::step_charge_detector}) {
        r.call(detector, c.addr());
    }
    if (c.timer(4) != 0) {
        r.call(fn::watch_press_window, c.addr());
    }
    r.call(fn::track_button_hold, c.addr());
    if (kernel::ram::match_scene_mode(rdram) != 1 && (ram::match_state_flags(rdram) & 0xCu) == 0) {
        r.call(fn::detect_flick_switch, c.addr());
    }
    const uint8_t restart = ram::restart_phase(rdram);
    if (restart == 6 || restart == 7) {
        r.call(fn::roll_team_random_choice, c.addr());
    }
    // The count is tested before the increment. A frame with a direction leaves it at 1, so the
    // flag is set on the 61st frame in a row without one and then stays until a direction returns.
    const uint16_t idle = c.frames_without_direction();
    c.frames_without_direction() = static_cast<uint16_t>(idle + 1);
    if (idle > 60) {
        c.flags() |= idle_long;
    }
}

// Fallback for a centred stick, overwriting the direction and magnitudes that the stick gave. The
// record must have a figure, since its facing is read when the D-pad is untouched.
void read_dpad_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_dpad_direction);
    const control_record c = r.arg<control_record>();
    // Read from the pad's own held word, so neither the button layout nor the shortcut mask
    // affects it: 0x0900 gives index 9.
    const uint32_t k = (pad_of(r, c).held() >> 8) & 0xF;
    const float a = r.at(dpad_angles, k);
    c.input_direction() = a;
    c.screen_direction() = a;
    // A nonzero view setting turns the D-pad by a quarter turn; the screen direction keeps the
    // table's angle.
    if (ram::camera_view_setting(rdram) != 0) {
        c.input_direction() += half_pi_f;
    }
    if (c.input_direction() > two_pi_f) {
        c.input_direction() -= two_pi_f;
    }
    c.camera_direction() = c.input_direction().get();
    if (k == 0) {
        c.dpad_ramp() = 0.0f;
        c.stick_magnitude() = 0.0f;
        c.magnitude() = 0.0f;
        c.flags() |= no_direction;
        // Without input the smoothed direction drifts to the figure's facing, so the next input
        // starts from where the figure looks.
        turn_smoothed_direction(r, c, figure_of(r, c).facing());
        return;
    }
    c.flags() |= from_dpad;
    // The ramp grows by 6 a frame, 6, 12, 18 and so on, and goes to 61 once it passes the limit.
    // Letting go resets it to zero, so a short tap gives a gentle push.
    c.dpad_ramp() += 6.0f;
    if (double(c.dpad_ramp()) > dpad_ramp_limit(rdram)) {
        c.dpad_ramp() = full_magnitude;
    }
    c.frames_without_direction() = 0;
    c.stick_magnitude() = c.dpad_ramp().get();
    c.magnitude() = c.dpad_ramp().get();
    c.flags() &= ~(no_direction | idle_long);
    turn_smoothed_direction(r, c, c.input_direction());
}

// Three floats in the routine's frame.
struct point3 {
    // A view of emulated memory, not a copy, so x(), y() and z() return what a called routine has
    // just written there.
    const mem_span<float> v;
    float x() const { return v[0]; }
    float y() const { return v[1]; }
    float z() const { return v[2]; }
    void set(float a, float b, float c) const {
        v[0] = a;
        v[1] = b;
        v[2] = c;
    }
};

// Finds the ground direction that looks like angle a on screen. It takes the figure's place in the
// view plane, steps from there by the angle, follows the line from the eye through the new point
// to the ground, and returns the bearing from the figure to that spot.
void project_input_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::project_input_direction);
    const auto [a, fz, fx] = r.args<float, float, float>();
    const match_camera cam = match_camera::at(rdram, r.who());
    const float ex = cam.eye_x(), ey = cam.eye_y(), ez = cam.eye_z();
    const float tx = cam.view_target_x(), ty = cam.view_target_y(), tz = cam.view_target_z();
    const float nx = ex - tx, ny = ey - ty, nz = ez - tz;
    // Locals: eye, figure, X, Y, Z, the two angles, three matrices.
    const recomp::StackFrame frame(ctx, 5 * 12 + 8 + 3 * 64);
    const point3 eye{r.span<float>(frame.addr(0), 3)}, figure{r.span<float>(frame.addr(12), 3)};
    const point3 on_view{r.span<float>(frame.addr(24), 3)}, moved{r.span<float>(frame.addr(36), 3)};
    const point3 ground{r.span<float>(frame.addr(48), 3)};
    // The offsets follow the frame's layout: five points of 12 bytes end at 60, two angles at 68,
    // and three matrices of 64 bytes at 260, the size reserved. A new local has to change both.
    const uint32_t yaw = frame.addr(60), pitch = frame.addr(64);
    const uint32_t yaw_m = frame.addr(68), pitch_m = frame.addr(132), rot = frame.addr(196);
    eye.set(ex, ey, ez);
    figure.set(fx, 0.0f, fz);
    // Makes the plane pass through the view target, square to the line of sight: with normal (0,
    // 0, 2) and target z = 5, d is -10.
    const float d = -(nx * tx + ny * ty + nz * tz);
    // When the line does not meet the plane there is nothing to correct from, and the angle is
    // returned unchanged. The ground test below does the same.
    if (r.call(fn::intersect_line_with_plane, nx, ny, nz, d, frame.addr(0), frame.addr(12), frame.addr(24)) == 0) {
        r.ret(a);
        return;
    }
    r.call(fn::get_direction_angles, nx, ny, nz, yaw, pitch);
    r.call(os::fn::build_rotation_matrix, yaw_m, r.span<float>(yaw, 1)[0].get(), 0.0f, 1.0f, 0.0f);
    r.call(os::fn::build_rotation_matrix, pitch_m, r.span<float>(pitch, 1)[0].get(), 0.0f, 0.0f, 1.0f);
    r.call(os::fn::multiply_fixed_matrices, pitch_m, yaw_m, rot);
    // The step is as long as the eye's height above the point in the view plane, so it scales with
    // the camera's distance.
    const float h = ey - on_view.y();
    const float s = r.call<float>(os::fn::sinf, a);
    const float co = r.call<float>(os::fn::cosf, a);
    // The step has no x part before the rotation, which keeps it in the view plane afterwards.
    // Angle 0 gives (0, 0, h) and a quarter turn (0, -h, 0).
    r.call(os::fn::transform_point_by_fixed_matrix, rot, 0.0f, -h * s, h * co, frame.addr(36), frame.addr(40),
           frame.addr(44));
    // Turns the rotated offset into a point; the next call reads it through its address, so this
    // must come first.
    moved.set(on_view.x() + moved.x(), on_view.y() + moved.y(), on_view.z() + moved.z());
    if (r.call(fn::intersect_line_with_plane, 0.0f, 1.0f, 0.0f, 0.0f, frame.addr(0), frame.addr(36), frame.addr(48)) == 0) {
        r.ret(a);
        return;
    }
    // With x passed before z, angle 0 points along positive z, the same convention as the step
    // above.
    r.ret(r.call<float>(engine::fn::atan2_by_table, ground.x() - fx, ground.z() - fz));
}

} // namespace

// Calls between these routines go through their ids, so a routine added above needs its entry
// here.
routine_table control_input_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(project_input_direction),
        US_ROUTINE(read_control_buttons),
        US_ROUTINE(select_team_shortcut),
        US_ROUTINE(run_team_shortcuts),
        US_ROUTINE(read_dpad_direction),
        US_ROUTINE(update_control_record_input),
        US_ROUTINE(update_locked_control_input),
        US_ROUTINE(update_control_inputs),
        US_ROUTINE(bind_pads_to_control_records),
    };
    return {match_player_section, table};
}

} // namespace us::match
