// Controller gestures: small detectors run once a frame for each control record that leave their
// results as flag bits and counters for the figures' actions (taps, a long hold, a full turn of
// the stick, a flick with a press, a two-button combination, a double press, a repeated press, a
// charge held and released, a press inside a window), the random choices of a restart, and the
// hand-over of a free kick from its taker to a second player.
#include <cmath>
#include <cstdlib>

#include "../match_access.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match::control {
namespace {

// Logical buttons.
constexpr uint16_t tap_button = 0x2;
constexpr uint16_t button_l = 0x20;
constexpr uint16_t button_z = 0x2000;
// L and Z are interchangeable for the gestures that use this mask.
constexpr uint16_t z_or_l = button_l | button_z;
constexpr uint16_t repeat_button = 0x8000;
constexpr uint16_t charge_button = 0x4000;
constexpr uint16_t window_button = 0x1;
constexpr uint16_t dpad_bits = 0x0F00;

// Flags of the record's word +0x00.
constexpr uint32_t no_direction = 0x1;
// Set by count_button_taps, turned into figure flags by apply_direct_control, and a bar to flicks
// in detect_flick_switch.
constexpr uint32_t double_tap = 0x20;
// One finished tap; collect_button_requests turns it into request 0x2.
constexpr uint32_t tap_release = 0x40;
constexpr uint32_t long_hold = 0x400;
constexpr uint32_t turn_negative = 0x800;
constexpr uint32_t turn_positive = 0x1000;
constexpr uint32_t tap_centred = 0x2000;
constexpr uint32_t flick_switch = 0x80000;
// Arms the flick: set with the stick near its centre and used up by the next push.
constexpr uint32_t stick_centred = 0x100000;
constexpr uint32_t double_stage_1 = 0x08000000;
// The second press has come; collect_button_requests reads this as request 0x2000.
constexpr uint32_t double_stage_2 = 0x10000000;
constexpr uint32_t double_suppressed = 0x20000000;
// Whether the record's figure had the ball at the first press, for comparison on later frames.
constexpr uint32_t double_began_holding = 0x40000000;

// Gesture bits of +0x62.
constexpr uint16_t combo_state = 0x7;
// The state is one of 0, 1, 2 or 4 in the low three bits, and is replaced as a whole when it
// changes.
constexpr uint16_t combo_first_zl = 0x1;
constexpr uint16_t combo_first_tap = 0x2;
constexpr uint16_t combo_made = 0x4;
constexpr uint16_t repeat_seen = 0x8;
constexpr uint16_t charge_late = 0x10;
constexpr uint16_t charge_repressed = 0x20;
constexpr uint16_t window_press = 0x40;
constexpr uint16_t flick_active = 0x80;

// The record's timers +0x94.. by their use.
constexpr uint32_t double_timer = 0, combo_timer = 1, repeat_timer = 2, charge_timer = 3, window_timer = 4;

using ram::double_press_frames;
using ram::repeat_window;
using ram::repeat_pause;
using ram::charge_grace;
using ram::charge_release;
using ram::charge_start;
using ram::full_turn;

match_figure figure_of(const routine& r, const control_record& c) { return r.view<match_figure>(c.figure()); }
control_record record_of(const routine& r, const match_figure& f) { return r.view<control_record>(f.control()); }
bool same_team(const routine& r, uint32_t a, uint32_t b) {
    return r.view<match_figure>(a).team() == r.view<match_figure>(b).team();
}
// Writes the lowered value back and returns it, going below zero. Tests for less than 0 therefore
// run out one call later than the number suggests: a timer of 8 reaches 0 on the eighth call and
// expires on the ninth.
int16_t count_down(const mem_ref<int16_t>& timer) {
    timer = static_cast<int16_t>(timer - 1);
    return timer;
}

void count_button_taps(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_button_taps);
    const control_record c = r.arg<control_record>();
    // Both counters are handled as signed 16-bit values so that the step below zero can be seen.
    const mem_ref<int16_t> energy{rdram, c.tap_energy().addr()};
    const mem_ref<int16_t> window{rdram, c.tap_window().addr()};
    if ((c.pressed() & tap_button) != 0) {
        // Each press adds 5 and each frame without one takes 1 away, down to 0, so quick tapping
        // builds the value up.
        energy = static_cast<int16_t>(energy + 5);
        ++c.tap_count();
        if (c.stick_magnitude() < 30.0f) {
            c.flags() |= tap_centred;
        }
        if (c.tap_count() > 1) {
            c.flags() |= double_tap;
        }
        // The countdown below already runs in the press frame, so the window reads 7 afterwards
        // and closes seven frames later unless another press renews it.
        window = 8;
    } else if (count_down(energy) < 0) {
        energy = 0;
    }
    // A closed window is left at 0. When it closes, the count, the energy and both tap flags are
    // dropped together, so the next tap starts a new series.
    if (window != 0 && count_down(window) == 0) {
        c.tap_count() = 0;
        energy = 0;
        c.flags() &= ~(tap_centred | double_tap);
    }
}

void track_button_hold(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::track_button_hold);
    const control_record c = r.arg<control_record>();
    const match_figure f = figure_of(r, c);
    const match_ball b = ball(r);
    if ((c.held() & tap_button) != 0) {
        ++c.hold_frames();
        // The ball's holder needs one more frame than others, 5 against 4, before a press counts
        // as a hold.
        const uint16_t needed = b.holder() == f.addr() ? 5 : 4;
        if (c.hold_frames() >= needed) {
            c.flags() |= long_hold;
            // Withdraws the figure flag that collect_button_requests sets with request 0x2, since
            // the press has turned out to be a hold.
            f.flags_c4() &= ~0x100u;
        }
        // The cap keeps the counter from running on through a very long hold.
        if (c.hold_frames() > 100) {
            c.hold_frames() = 100;
        }
        return;
    }
    c.hold_frames() = 0;
    // A second tap makes the count 2, which rules out a single-tap release.
    if (c.tap_count() != 1) {
        return;
    }
    const uint32_t named = b.named_figure(0);
    bool release = false;
    // From 6 steps after the kick, a named figure settles it at once: release if it is a
    // team-mate. Otherwise the tap waits until its window is down to 2, leaving time for a second
    // tap. That test needs the exact value, so a button still held in that frame gives no release
    // this way.
    if (named != 0 && b.steps_since_kick() >= 6) {
        release = same_team(r, named, f.addr());
    } else {
        release = static_cast<int16_t>(c.tap_window().get()) == 2;
    }
    if (release) {
        c.flags() |= tap_release;
    }
}

// Adds up the stick's turning as long as it keeps one sense; the sign of the sum tells which way.
// The caller passes last frame's direction, which is compared with the record's present one.
void accumulate_stick_rotation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::accumulate_stick_rotation);
    const auto [c, previous] = r.args<control_record, float>();
    const float d = r.call<float>(fn::get_wrapped_angle_difference, previous, c.camera_direction().get());
    const float sum = c.rotation_sum();
    // A sum of 0 means no turn has begun, so the first difference sets the sense.
    if (sum == 0.0f) {
        c.rotation_sum() = d;
    } else if (d * sum >= 0.0f) {
        const float turned = sum + d;
        c.rotation_sum() = turned;
        // The sum is not reset on passing the limit, so further turning the same way sets the flag
        // again.
        if (std::fabs(double(turned)) > full_turn(rdram)) {
            c.flags() |= turned > 0.0f ? turn_positive : turn_negative;
        }
    } else if ((c.flags() & no_direction) == 0) {
        c.rotation_sum() = 0.0f;
    }
}

// Finds a button press and a stick push at nearly the same time, in either order, by stamping each
// with the match frame and comparing the stamps.
void detect_flick_switch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::detect_flick_switch);
    const control_record c = r.arg<control_record>();
    if ((c.flags() & double_tap) != 0) {
        c.flags() &= ~flick_switch;
        return;
    }
    // While blocked, the routine returns before the stamps, so a press or push in that time cannot
    // later form half of a flick.
    if (c.flick_block() != 0) {
        --c.flick_block();
        c.flags() &= ~flick_switch;
        return;
    }
    // The test for 0 comes first, so an idle counter is not lowered below zero. The active bit
    // goes out when the 10 frames set below are used up.
    if (c.flick_frames() != 0 && --c.flick_frames() == 0) {
        c.gestures() &= static_cast<uint16_t>(~flick_active);
    }
    bool event = false;
    if ((c.pressed() & tap_button) != 0) {
        c.press_stamp() = ram::match_frame_counter(rdram).get();
        event = true;
    }
    const bool dpad = (r.view<pad_record>(c.pad()).pressed() & dpad_bits) != 0;
    // Two limits keep the stick from flickering between states: it must pass 40 to count as pushed
    // and fall below 10 to be armed again; in between nothing changes. A d-pad press counts as a
    // push and prevents arming.
    if ((c.flags() & stick_centred) != 0 && (c.magnitude() > 40.0f || dpad)) {
        c.flick_stamp() = ram::match_frame_counter(rdram).get();
        c.flags() &= ~stick_centred;
        event = true;
    }
    if (c.magnitude() < 10.0f && !dpad) {
        c.flags() |= stick_centred;
    }
    // Without the event test the same pair of stamps would fire again on following frames. A press
    // at frame 100 matches a push at 103 but not one at 104.
    if (!event || std::abs(int32_t{c.press_stamp()} - int32_t{c.flick_stamp()}) >= 4) {
        return;
    }
    c.flick_frames() = 10;
    c.flags() |= flick_switch;
    const float direction = c.input_direction();
    c.flick_direction() = direction;
    c.gestures() |= flick_active;
    const match_figure f = figure_of(r, c);
    // If this figure has the ball, its flick also becomes the kick direction.
    if (ball(r).possessor() == f.addr()) {
        ram::kick_direction(rdram) = direction;
    }
    const uint32_t partner = ram::bend_figure(rdram);
    // The control switch is tried just for a team-mate, and the direction is taken over when the
    // call returns this very record.
    if (partner != 0 && same_team(r, partner, f.addr()) &&
        r.call(fn::switch_control_to_next_player, partner, 1u) == c.addr()) {
        r.view<match_figure>(partner).flags_c0() |= 0x40000000u;
        ram::kick_direction(rdram) = direction;
    }
}

// Recognises the tap button with L or Z, pressed together or one shortly after the other. It looks
// at fresh presses, so a button already held does not count.
void detect_button_combo(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::detect_button_combo);
    const control_record c = r.arg<control_record>();
    const mem_ref<int16_t> timer = c.timer(combo_timer);
    const uint16_t pressed = c.pressed();
    auto set_state = [&c](uint16_t s) { c.gestures() = static_cast<uint16_t>((c.gestures() & ~combo_state) | s); };
    switch (c.gestures() & combo_state) {
    case 0: {
        // Exactly two of the buttons complete the combination at once: 0x22 or 0x2002. All three
        // together give 0x2022, which matches neither, and count as a first L or Z.
        const uint16_t three = pressed & (tap_button | z_or_l);
        uint16_t next = 0;
        if (three == (tap_button | button_l) || three == (tap_button | button_z)) {
            next = combo_made;
        } else if ((three & z_or_l) != 0) {
            next = combo_first_zl;
        } else if ((three & tap_button) != 0) {
            next = combo_first_tap;
        }
        if (next != 0) {
            set_state(next);
            timer = 8;
        }
        break;
    }
    case combo_first_zl:
    case combo_first_tap: {
        // Waits for the other kind of button than the one that began the combination.
        const uint16_t second = (c.gestures() & combo_first_zl) != 0 ? tap_button : z_or_l;
        // The timer is tested before the press. With 8 set, a second press works on the next eight
        // frames; on the ninth the state is cleared and the press in that frame is passed over.
        if (count_down(timer) < 0) {
            set_state(0);
        } else if ((pressed & second) != 0) {
            set_state(combo_made);
            timer = 8;
        }
        break;
    }
    case combo_made:
        // A combination made by the possessor stays made while it keeps the ball.
        if (ball(r).possessor() != c.figure() && count_down(timer) < 0) {
            set_state(0);
        }
        break;
    default:
        break;
    }
}

// Compares possession at the first press with possession now; a change either way makes the double
// press invalid.
void is_press_possession_unchanged(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_press_possession_unchanged);
    const control_record c = r.arg<control_record>();
    const bool began_holding = (c.flags() & double_began_holding) != 0;
    const bool holds = ball(r).possessor() == c.figure();
    r.ret(began_holding == holds ? 1 : 0);
}

// Stage 1 waits for the second L or Z press, stage 2 offers the result for a short time. One timer
// serves both stages and the suppression, so each change of state must load it anew.
void detect_double_press(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::detect_double_press);
    const control_record c = r.arg<control_record>();
    const mem_ref<int16_t> timer = c.timer(double_timer);
    // The 30 set by suppress_double_press blocks thirty calls. On the next one the flag falls and
    // a press in that same frame can already begin stage 1.
    if ((c.flags() & double_suppressed) != 0) {
        if (count_down(timer) >= 0) {
            return;
        }
        c.flags() &= ~double_suppressed;
    }
    const bool z_or_l_pressed = (c.pressed() & z_or_l) != 0;
    auto unchanged = [&] { return r.call(fn::is_press_possession_unchanged, c.addr()) != 0; };
    if ((c.flags() & double_stage_1) != 0) {
        if (count_down(timer) < 0 || !unchanged()) {
            c.flags() &= ~(double_stage_1 | double_stage_2);
        } else if (z_or_l_pressed) {
            // Gives the finished double press 10 frames in which it can be used.
            timer = 10;
            c.flags() = (c.flags() & ~double_stage_1) | double_stage_2;
        }
    } else if ((c.flags() & double_stage_2) != 0) {
        // The timer stands still while the figure has the ball, so its finished double press lasts
        // until possession changes or something else clears it.
        if (ball(r).possessor() != c.figure()) {
            count_down(timer);
        }
        if (timer < 0 || !unchanged()) {
            c.flags() &= ~(double_stage_1 | double_stage_2);
        }
    } else if (z_or_l_pressed) {
        c.flags() |= double_stage_1;
        timer = static_cast<int16_t>(double_press_frames(rdram).get());
        if (ball(r).possessor() == c.figure()) {
            c.flags() |= double_began_holding;
        } else {
            c.flags() &= ~double_began_holding;
        }
    }
}

// Takes a figure, unlike the detector, and looks up its record. Both stages are dropped, so a
// half-made double press cannot complete after the pause.
void suppress_double_press(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::suppress_double_press);
    const control_record c = record_of(r, r.arg<match_figure>());
    c.flags() = (c.flags() & ~(double_stage_1 | double_stage_2)) | double_suppressed;
    c.timer(double_timer) = 30;
}

// Goes from 0 (idle) to 1 (window open) to 2 (pause) and back to 0. The first press does not set
// repeat_seen; a further one inside the window does.
void detect_repeat_press(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::detect_repeat_press);
    const control_record c = r.arg<control_record>();
    const mem_ref<int16_t> timer = c.timer(repeat_timer);
    const bool pressed = (c.pressed() & repeat_button) != 0;
    switch (c.repeat_state()) {
    case 0:
        // A running request timer on the figure keeps a new press from opening the window.
        if (figure_of(r, c).request_timer() == 0 && pressed) {
            c.repeat_state() = 1;
            timer = static_cast<int16_t>(repeat_window(rdram).get());
            c.gestures() &= static_cast<uint16_t>(~repeat_seen);
        }
        break;
    case 1:
        if (pressed) {
            c.gestures() |= repeat_seen;
        }
        if (count_down(timer) < 0) {
            // The change comes from the timer alone, with or without a second press.
            // collect_button_requests reports 0x8000 throughout state 2.
            c.repeat_state() = 2;
            timer = static_cast<int16_t>(repeat_pause(rdram).get());
        }
        break;
    case 2:
        if (count_down(timer) < 0) {
            c.repeat_state() = 0;
        }
        break;
    default:
        break;
    }
}

// Must be called to begin a charge: step_charge_detector does nothing in state 0.
void start_charge_detector(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_charge_detector);
    const control_record c = record_of(r, r.arg<match_figure>());
    c.charge_state() = 1;
    c.timer(charge_timer) = charge_start(rdram).get();
    c.gestures() &= static_cast<uint16_t>(~(charge_late | charge_repressed));
}

// State 1 is the button held, state 2 a release before the time was up, state 3 the phase after
// the charge has ended.
void step_charge_detector(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_charge_detector);
    const control_record c = r.arg<control_record>();
    const mem_ref<int16_t> timer = c.timer(charge_timer);
    auto released_late = [&] {
        c.charge_state() = 3;
        timer = static_cast<int16_t>(charge_release(rdram).get());
        c.gestures() |= charge_late;
    };
    switch (c.charge_state()) {
    case 1:
        // Stops at 0, which then means that the charge time is used up. The countdown comes before
        // the release test, so a release in the frame that brings 1 down to 0 already counts as
        // late.
        if (timer != 0) {
            count_down(timer);
        }
        if ((c.held() & charge_button) == 0) {
            if (timer != 0) {
                c.charge_state() = 2;
                timer = static_cast<int16_t>(charge_grace(rdram).get());
            } else {
                released_late();
            }
        }
        break;
    case 2:
        if ((c.pressed() & charge_button) != 0) {
            // Back to holding, but with no time left: the next release goes straight to state 3.
            c.charge_state() = 1;
            timer = 0;
            // Kept through the next release, so state 3 can tell a charge that was pressed again
            // from a plain one.
            c.gestures() |= charge_repressed;
        } else if (count_down(timer) < 0) {
            released_late();
        }
        break;
    case 3:
        if ((c.pressed() & charge_button) != 0) {
            // Each further press flips the bit, so two presses in state 3 leave it as it was.
            c.gestures() ^= charge_repressed;
        }
        // The figure's control flag 0x8000 ends the phase before its timer does.
        if (count_down(timer) < 0 || (figure_of(r, c).control_flags() & 0x8000) != 0) {
            c.charge_state() = 0;
        }
        break;
    default:
        break;
    }
}

void watch_press_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_press_window);
    const control_record c = r.arg<control_record>();
    // Lowered on every call with no stop at 0, and the press below is recorded whatever the timer
    // reads.
    count_down(c.timer(window_timer));
    if ((c.pressed() & window_button) != 0) {
        c.gestures() |= window_press;
    }
}

// Keeps the low 16 bits of the random number as the team's choice.
void draw_team_choice(const routine& r, const team_record& t) {
    t.timing_bits() = static_cast<uint16_t>(r.call(scene3d::fn::get_random));
    ram::free_kick_halfword(r.rdram()) = 4;
}

// Lets a controller of the conceding team draw by pressing L or Z, in restart phases 6 and 7 and
// while ball flag 0x8 is set.
void roll_team_random_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_team_random_choice);
    const control_record c = r.arg<control_record>();
    const uint8_t restart = ram::restart_phase(rdram);
    if (restart != 6 && restart != 7) {
        return;
    }
    const match_figure f = figure_of(r, c);
    const match_ball b = ball(r);
    if (f.team() == b.conceding_team() && (b.flags_b() & 0x8) != 0 && (c.pressed() & z_or_l) != 0) {
        draw_team_choice(r, team_of(r, f));
    }
}

void roll_opponent_random_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_opponent_random_choice);
    const match_figure f = r.arg<match_figure>();
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    // Bit 0x10000 in the opponents' word rules out the draw.
    if ((opponents.match_word() & 0x10000) != 0) {
        return;
    }
    // The draw is made for the side facing the last toucher's, found anew from the ball and not
    // from the figure passed in.
    const team_record toucher_team = team_of(r, r.view<match_figure>(ball(r).last_touch()));
    draw_team_choice(r, r.view<team_record>(toucher_team.opponent_team()));
}

void hand_over_set_piece(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hand_over_set_piece);
    const control_record c = r.arg<control_record>();
    // A free kick whose taker chose no second taker (his set-up leaves the word 0) has no one to
    // hand over to: the hand-over would read and write a figure at address 0.
    const uint32_t receiver = ram::second_free_kick_taker(rdram);
    if (receiver == 0) {
        return;
    }
    const match_figure p = r.view<match_figure>(match_state(r).taker());
    const match_figure f = r.view<match_figure>(receiver);
    // Flag 0x10 is set on the receiver further down, so a second call for the same hand-over
    // changes nothing.
    if ((f.flags_e8() & 0x10) != 0) {
        return;
    }
    ram::match_state_flags_b(rdram) = (ram::match_state_flags_b(rdram) & ~0x1000u) | 0x10u;
    if (p.ball_distance() <= 15.0f) {
        // One random bit decides, so about every other time the draw is tried. The called routine
        // still makes its own checks, while flag 0x800 is set either way.
        if ((ram::step_random(rdram) & 0x1) != 0) {
            r.call(fn::roll_team_random_choice, c.addr());
            ram::match_state_flags_b(rdram) |= 0x800u;
        }
        set_action(r, f, 71);
        r.call(fn::set_animation, f.addr(), 26u);
        r.call(fn::set_player_action_record, p.addr(), ram::hand_over_short_record);
        const float heading = p.heading();
        // A point 50 units ahead of the taker, with the cosine on z and the sine on x: from z 100,
        // x 20 and heading 0 it is z 150, x 20.
        p.target_z() = static_cast<int16_t>(trunc_w(p.pos_z() + 50.0f * r.call<float>(os::fn::cosf, heading)));
        p.target_x() = static_cast<int16_t>(trunc_w(p.pos_x() + 50.0f * r.call<float>(os::fn::sinf, heading)));
    } else {
        // Puts back bit 0x1000, which was cleared above for the short hand-over.
        ram::match_state_flags_b(rdram) |= 0x1010u;
        set_action(r, f, 7);
        r.call(fn::set_player_action_record, p.addr(), ram::hand_over_direct_record);
    }
    // The receiver takes over the power, buttons and directions the taker had set, so the kick
    // goes on as it was prepared.
    f.kick_power() = p.kick_power().get();
    f.button_events() = p.button_events().get();
    f.direction() = p.direction().get();
    f.direction_2() = p.direction_2().get();
    f.direction_3() = p.direction_3().get();
    f.kick_strength() = p.kick_strength().get();
    // Takes the single bit 0x4000 from the taker and keeps all of the receiver's other control
    // flags.
    f.control_flags() = static_cast<uint16_t>((f.control_flags() & ~0x4000) | (p.control_flags() & 0x4000));
    f.flags_e8() |= 0x10;
    f.speed() = 1.0f;
    const match_ball b = ball(r);
    f.request_flags() = static_cast<uint16_t>((f.request_flags() & ~0x100) | ((b.flags_b() & 0x4) != 0 ? 0x100 : 0));
    f.control_flags() &= static_cast<uint16_t>(~0x800);
    p.request_timer() = 0;
    r.call(fn::find_next_ranked_active_player, f.addr());
    // Saved and written back around the assignment, so the record keeps its earlier button state
    // whatever the call does to it.
    const uint16_t kept = c.held_before();
    r.call(fn::assign_control_ignoring_lock, c.addr(), f.addr());
    c.held_before() = kept;
    b.possessor() = f.addr();
    p.flags_e8() &= static_cast<uint16_t>(~0x10);
    r.call(fn::clear_figure_request_state, p.addr());
    // The taker may have been left without a record by the assignment.
    if (p.control() != 0) {
        record_of(r, p).flags() &= ~0x100u;
    }
    // Set after the taker's record was cleared, so the flag ends up on the receiver's record even
    // if both figures name the same one.
    record_of(r, f).flags() |= 0x100u;
}

} // namespace

routine_table gesture_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(hand_over_set_piece),
        US_ROUTINE(count_button_taps),
        US_ROUTINE(track_button_hold),
        US_ROUTINE(accumulate_stick_rotation),
        US_ROUTINE(roll_team_random_choice),
        US_ROUTINE(roll_opponent_random_choice),
        US_ROUTINE(detect_flick_switch),
        US_ROUTINE(detect_button_combo),
        US_ROUTINE(suppress_double_press),
        US_ROUTINE(is_press_possession_unchanged),
        US_ROUTINE(detect_double_press),
        US_ROUTINE(detect_repeat_press),
        US_ROUTINE(start_charge_detector),
        US_ROUTINE(step_charge_detector),
        US_ROUTINE(watch_press_window),
    };
    return {match_player_section, table};
}

} // namespace us::match::control
