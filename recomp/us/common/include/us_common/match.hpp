#pragma once
// The records every match area shares: the 28 figures on the pitch (`match_figure`) with the
// model instance and position record they name, the ball (`match_ball`), the sixteen control
// records, the predicted ball path, the restart state block and the play-phase bytes. The team
// records and their squad members are in teams.hpp. Flag words name their bits as one-bit
// fields; `bits::x::mask` is the bit, `bits::x::get(word)` tests it.
#include <cstdint>

#include "byte_io/bit_field.hpp"
#include "us_common/record.hpp"
#include "us_common/teams.hpp"

namespace us {

template <unsigned Bit, typename Word = uint32_t>
using flag_bit = vlm::BitField<Bit, 1, bool, Word>;

constexpr uint32_t figures_per_side = 14;
constexpr uint32_t match_figure_count = 2 * figures_per_side;
constexpr uint32_t ball_path_steps = 60;
constexpr uint32_t control_record_count = 16;
// Lists of slots end with this.
constexpr uint16_t no_slot = 0xFFFF;

// Angles in radians, as the game's single-precision constants hold them.
constexpr float pi_f = 3.1415927f;
constexpr float two_pi_f = 6.2831855f;

// The model instance the 3D engine creates for a figure; the fields the match reads.
struct match_model : record_view<match_model> {
    static constexpr uint32_t size = 0xB8;
    using record_view::record_view;

    mem_ref<uint32_t> flags() const { return field<uint32_t, 0x74>(); }
    // 0 when an animation starts, 1 when it has ended, other values the animation's markers.
    mem_ref<uint32_t> status() const { return field<uint32_t, 0x7C>(); }
    mem_ref<uint32_t> base_animation() const { return field<uint32_t, 0x80>(); }
    mem_ref<float> current_frame() const { return field<float, 0x84>(); }
    mem_ref<float> look(uint32_t i) const { return element<float, 0x88, 3>(i); }
    // A body point the animation tracks (x, y), and the model's root (x, y, z), in world units.
    mem_ref<float> tracked_x() const { return field<float, 0xA0>(); }
    mem_ref<float> tracked_y() const { return field<float, 0xA4>(); }
    mem_ref<float> root_x() const { return field<float, 0xAC>(); }
    mem_ref<float> root_y() const { return field<float, 0xB0>(); }
    mem_ref<float> root_z() const { return field<float, 0xB4>(); }
    // Figure motion: the drawn position and the six orientation words the rotation fills.
    mem_ref<float> position(uint32_t i) const { return element<float, 0x50, 3>(i); }
    mem_ref<uint32_t> orientation(uint32_t i) const { return element<uint32_t, 0x5C, 6>(i); }
};

namespace model_bits {
using mirrored = flag_bit<4>;
using head_turn = flag_bit<19>;
using set_piece_taker = flag_bit<24>;
} // namespace model_bits

// A figure's place in its formation, in the team's frame.
struct position_record : record_view<position_record> {
    static constexpr uint32_t size = 6;
    using record_view::record_view;

    mem_ref<int16_t> depth() const { return field<int16_t, 0x00>(); }
    mem_ref<int16_t> formation_x() const { return field<int16_t, 0x02>(); }
    // Bits 0-1 the position class, 0x8, 0x40 man-marker, 0x80 forward position.
    mem_ref<uint8_t> flags() const { return field<uint8_t, 0x04>(); }
    mem_ref<uint8_t> position_index() const { return field<uint8_t, 0x05>(); }
};

namespace position_bits {
using position_class = vlm::BitField<0, 2, uint8_t, uint8_t>;
using man_marker = flag_bit<6, uint8_t>;
using forward = flag_bit<7, uint8_t>;
} // namespace position_bits

struct match_figure : record_view<match_figure> {
    static constexpr uint32_t size = 312;
    using record_view::record_view;

    mem_ref<float> pos_x() const { return field<float, 0x00>(); }
    mem_ref<float> pos_y() const { return field<float, 0x04>(); }
    mem_ref<float> pos_z() const { return field<float, 0x08>(); }
    mem_ref<float> speed() const { return field<float, 0x0C>(); }
    mem_ref<float> full_speed() const { return field<float, 0x10>(); }
    mem_ref<float> top_speed() const { return field<float, 0x14>(); }
    mem_ref<float> top_speed_with_ball() const { return field<float, 0x18>(); }
    mem_ref<float> top_speed_distance() const { return field<float, 0x1C>(); }
    mem_ref<float> run_threshold(uint32_t i) const { return element<float, 0x20, 2>(i); }
    mem_ref<float> acceleration() const { return field<float, 0x28>(); }
    mem_ref<float> vel_x() const { return field<float, 0x2C>(); }
    mem_ref<float> vel_y() const { return field<float, 0x30>(); }
    mem_ref<float> vel_z() const { return field<float, 0x34>(); }
    mem_ref<float> heading() const { return field<float, 0x38>(); }
    mem_ref<float> ball_distance() const { return field<float, 0x40>(); }
    // Bearing of the figure seen from the ball.
    mem_ref<float> ball_bearing() const { return field<float, 0x44>(); }
    mem_ref<float> facing() const { return field<float, 0x48>(); }
    mem_ref<float> contact_preference() const { return field<float, 0x4C>(); }
    mem_ref<float> body_size() const { return field<float, 0x50>(); }
    // The screen position and the screen angle and distance to the ball.
    mem_ref<float> screen_x() const { return field<float, 0x54>(); }
    mem_ref<float> screen_y() const { return field<float, 0x58>(); }
    mem_ref<float> screen_angle() const { return field<float, 0x5C>(); }
    mem_ref<float> screen_distance() const { return field<float, 0x60>(); }
    mem_ref<float> speed_limit() const { return field<float, 0x6C>(); }
    mem_ref<float> target_angle() const { return field<float, 0x70>(); }
    mem_ref<float> target_distance() const { return field<float, 0x74>(); }
    mem_ref<float> arrival_radius() const { return field<float, 0x78>(); }
    mem_ref<float> saved_speed_limit() const { return field<float, 0x7C>(); }
    mem_ref<float> saved_arrival_radius() const { return field<float, 0x80>(); }
    mem_ref<float> direction() const { return field<float, 0x84>(); }
    mem_ref<float> direction_2() const { return field<float, 0x88>(); }
    mem_ref<float> direction_3() const { return field<float, 0x8C>(); }
    mem_ref<float> kick_strength() const { return field<float, 0x90>(); }
    mem_ref<float> head_angle() const { return field<float, 0x98>(); }
    mem_ref<uint32_t> model() const { return field<uint32_t, 0x9C>(); }
    mem_ref<uint32_t> control() const { return field<uint32_t, 0xA0>(); }
    mem_ref<uint32_t> pass_record() const { return field<uint32_t, 0xA4>(); }
    mem_ref<uint32_t> team() const { return field<uint32_t, 0xA8>(); }
    mem_ref<uint32_t> position_record() const { return field<uint32_t, 0xAC>(); }
    mem_ref<uint32_t> player() const { return field<uint32_t, 0xB0>(); }
    mem_ref<uint32_t> contact_partner() const { return field<uint32_t, 0xB4>(); }
    mem_ref<uint32_t> animation_buffer() const { return field<uint32_t, 0xB8>(); }
    // The model's flag word as it stood at the end of the last frame.
    mem_ref<uint32_t> model_flags_copy() const { return field<uint32_t, 0xBC>(); }
    mem_ref<uint32_t> flags_c0() const { return field<uint32_t, 0xC0>(); }
    mem_ref<uint32_t> flags_c4() const { return field<uint32_t, 0xC4>(); }
    mem_ref<uint32_t> flags_c8() const { return field<uint32_t, 0xC8>(); }
    mem_ref<uint32_t> action_params(uint32_t i) const { return element<uint32_t, 0xCC, 5>(i); }
    // The same action-local words as the actions that keep halfwords or floats there read them.
    mem_ref<int16_t> action_half(uint32_t i) const { return element<int16_t, 0xCC, 10>(i); }
    mem_ref<float> action_float(uint32_t i) const { return element<float, 0xCC, 5>(i); }
    // Outside the action handlers: non-zero for a figure that takes part in the team orderings.
    mem_ref<uint16_t> ordering_mark() const { return field<uint16_t, 0xD8>(); }
    mem_ref<uint16_t> active() const { return field<uint16_t, 0xE0>(); }
    mem_ref<uint16_t> action_id() const { return field<uint16_t, 0xE2>(); }
    mem_ref<uint16_t> action_step() const { return field<uint16_t, 0xE4>(); }
    mem_ref<uint16_t> control_flags() const { return field<uint16_t, 0xE6>(); }
    mem_ref<uint16_t> flags_e8() const { return field<uint16_t, 0xE8>(); }
    mem_ref<uint16_t> request_flags() const { return field<uint16_t, 0xEA>(); }
    mem_ref<uint16_t> slot() const { return field<uint16_t, 0xEC>(); }
    mem_ref<int16_t> lean() const { return field<int16_t, 0xEE>(); }
    mem_ref<uint16_t> touch_countdown() const { return field<uint16_t, 0xF0>(); }
    mem_ref<uint16_t> flags_f2() const { return field<uint16_t, 0xF2>(); }
    mem_ref<uint16_t> look_mode() const { return field<uint16_t, 0xF4>(); }
    mem_ref<uint16_t> record_step() const { return field<uint16_t, 0xF6>(); }
    mem_ref<uint32_t> action_record() const { return field<uint32_t, 0xF8>(); }
    mem_ref<uint16_t> random_bits() const { return field<uint16_t, 0xFC>(); }
    mem_ref<int16_t> target_z() const { return field<int16_t, 0xFE>(); }
    mem_ref<int16_t> target_x() const { return field<int16_t, 0x100>(); }
    mem_ref<int16_t> last_target_z() const { return field<int16_t, 0x102>(); }
    mem_ref<int16_t> last_target_x() const { return field<int16_t, 0x104>(); }
    mem_ref<int16_t> anchor_z() const { return field<int16_t, 0x106>(); }
    mem_ref<int16_t> anchor_x() const { return field<int16_t, 0x108>(); }
    mem_ref<uint16_t> button_events() const { return field<uint16_t, 0x10A>(); }
    mem_ref<int16_t> request_timer() const { return field<int16_t, 0x10C>(); }
    mem_ref<uint16_t> latch_countdown() const { return field<uint16_t, 0x10E>(); }
    // Counts up while the figure stays near the goal; it lowers the jump bonus there.
    mem_ref<uint16_t> near_goal_counter() const { return field<uint16_t, 0x110>(); }
    mem_ref<uint16_t> committed_action() const { return field<uint16_t, 0x112>(); }
    mem_ref<uint16_t> kick_power() const { return field<uint16_t, 0x114>(); }
    mem_ref<uint16_t> held_animation() const { return field<uint16_t, 0x116>(); }
    mem_ref<uint16_t> animation() const { return field<uint16_t, 0x118>(); }
    mem_ref<uint16_t> request_mark() const { return field<uint16_t, 0x11A>(); }
    mem_ref<uint8_t> behaviour() const { return field<uint8_t, 0x11E>(); }
    // +0x11F..+0x124: the per-touch bytes (+0x123 is not one of them).
    mem_ref<uint8_t> touch_byte(uint32_t i) const { return element<uint8_t, 0x11F, 6>(i); }
    mem_ref<uint8_t> previous_behaviour() const { return field<uint8_t, 0x125>(); }
    mem_ref<uint8_t> flags_126() const { return field<uint8_t, 0x126>(); }
    mem_ref<uint8_t> gait_class() const { return field<uint8_t, 0x127>(); }
    mem_ref<uint8_t> facing_sector() const { return field<uint8_t, 0x128>(); }
    mem_ref<uint8_t> heading_sector() const { return field<uint8_t, 0x129>(); }
    mem_ref<uint8_t> set_piece_slot() const { return field<uint8_t, 0x12A>(); }
    mem_ref<uint8_t> marked_slot() const { return field<uint8_t, 0x12B>(); }
    mem_ref<uint8_t> marker_slot() const { return field<uint8_t, 0x12C>(); }
    mem_ref<uint8_t> marking_lock() const { return field<uint8_t, 0x12D>(); }
    mem_ref<uint8_t> reference_slot() const { return field<uint8_t, 0x12E>(); }
    mem_ref<uint8_t> mark() const { return field<uint8_t, 0x12F>(); }
    mem_ref<uint8_t> byte_130() const { return field<uint8_t, 0x130>(); }
    mem_ref<uint8_t> look_state() const { return field<uint8_t, 0x131>(); }
    mem_ref<uint8_t> celebration() const { return field<uint8_t, 0x132>(); }
    mem_ref<uint8_t> hold_counter() const { return field<uint8_t, 0x133>(); }
    mem_ref<int8_t> path_step() const { return field<int8_t, 0x134>(); }
    mem_ref<uint8_t> press_cooldown() const { return field<uint8_t, 0x135>(); }
    mem_ref<uint8_t> shoulder_strength() const { return field<uint8_t, 0x136>(); }
    mem_ref<uint8_t> watched_slot() const { return field<uint8_t, 0x137>(); }
    // Figure motion: the head-look frame counter and the halfword that ends a look at the ball.
    mem_ref<uint16_t> look_counter() const { return field<uint16_t, 0xCE>(); }
    mem_ref<uint16_t> look_stop() const { return field<uint16_t, 0x128>(); }
    // Ratings: the jump target height and the base height it is measured from.
    mem_ref<float> jump_target() const { return field<float, 0x4C>(); }
    mem_ref<float> jump_base() const { return field<float, 0x50>(); }
    mem_ref<uint16_t> rumble_counter() const { return field<uint16_t, 0x114>(); }
    // Contact: the place the position is rebuilt from after damping; knocks: the squad slot byte.
    mem_ref<float> rebuild_z() const { return field<float, 0x64>(); }
    mem_ref<float> rebuild_x() const { return field<float, 0x68>(); }
    mem_ref<uint8_t> squad_slot() const { return field<uint8_t, 0xED>(); }
};

// Named bits of the figure's flag words (their word in the namespace name).
namespace figure_c0 {
using zone_passed = flag_bit<0>;
using not_pressing = flag_bit<1>;
using marking = flag_bit<2>;
using front_role = flag_bit<3>;
using touched_this_frame = flag_bit<9>;
using waiting = flag_bit<22>;
} // namespace figure_c0
namespace figure_c4 {
using pushing_ball = flag_bit<0>;
using touch_stamp = flag_bit<5>;
using button_move_asked = flag_bit<6>;
using button_move_started = flag_bit<7>;
using request_state = flag_bit<8>;
using action_record_set = flag_bit<10>;
using no_foul = flag_bit<11>;
using body_contact = flag_bit<13>;
using never_chosen = flag_bit<15>;
using aerial_run = flag_bit<22>;
} // namespace figure_c4
namespace figure_c8 {
using action_locked = flag_bit<4>;
using flick_left = flag_bit<5>;
using flick_right = flag_bit<6>;
} // namespace figure_c8
namespace figure_e6 {
using human = flag_bit<0, uint16_t>;
using request_lock = flag_bit<1, uint16_t>;
using idle = flag_bit<3, uint16_t>;
using sprint = flag_bit<7, uint16_t>;
using given_behaviour = flag_bit<8, uint16_t>;
using ball_move_done = flag_bit<15, uint16_t>;
} // namespace figure_e6
namespace figure_e8 {
using stop_with_0x400 = flag_bit<2, uint16_t>;
} // namespace figure_e8
namespace figure_f2 {
using gait = flag_bit<1, uint16_t>;
using touch_bookkeeping = flag_bit<12, uint16_t>;
} // namespace figure_f2

// {x, height, z} of one step of the predicted ball path.
struct ball_path_step : record_view<ball_path_step> {
    static constexpr uint32_t size = 12;
    using record_view::record_view;

    mem_ref<float> x() const { return field<float, 0x00>(); }
    mem_ref<float> height() const { return field<float, 0x04>(); }
    mem_ref<float> z() const { return field<float, 0x08>(); }
};

struct match_ball : record_view<match_ball> {
    static constexpr uint32_t size = 272;
    using record_view::record_view;

    mem_ref<float> pos_x() const { return field<float, 0x00>(); }
    mem_ref<float> pos_y() const { return field<float, 0x04>(); }
    mem_ref<float> pos_z() const { return field<float, 0x08>(); }
    mem_ref<float> speed() const { return field<float, 0x10>(); }
    mem_ref<float> vel_x() const { return field<float, 0x14>(); }
    mem_ref<float> vel_y() const { return field<float, 0x18>(); }
    mem_ref<float> vel_z() const { return field<float, 0x1C>(); }
    mem_ref<float> direction() const { return field<float, 0x20>(); }
    mem_ref<float> value_24() const { return field<float, 0x24>(); }
    // Gravity per frame (1/9 at rest) and the deceleration.
    mem_ref<float> gravity() const { return field<float, 0x2C>(); }
    mem_ref<float> deceleration() const { return field<float, 0x30>(); }
    mem_ref<float> screen_x() const { return field<float, 0x34>(); }
    mem_ref<float> screen_y() const { return field<float, 0x38>(); }
    mem_ref<float> held_offset_distance() const { return field<float, 0x3C>(); }
    mem_ref<float> held_offset_angle() const { return field<float, 0x40>(); }
    // The ball's position at the start of the frame.
    mem_ref<float> reference_x() const { return field<float, 0x44>(); }
    mem_ref<float> reference_z() const { return field<float, 0x4C>(); }
    // The z the team tactic measures the ball's advance from.
    mem_ref<float> advance_origin_z() const { return field<float, 0x50>(); }
    // The ball sprite's spin angles (radians) and the view angle it is seen at (degrees).
    mem_ref<float> spin_p() const { return field<float, 0x54>(); }
    mem_ref<float> spin_q() const { return field<float, 0x58>(); }
    mem_ref<int32_t> view_angle() const { return field<int32_t, 0x5C>(); }
    mem_ref<uint32_t> flags_a() const { return field<uint32_t, 0x60>(); }
    mem_ref<uint32_t> flags_b() const { return field<uint32_t, 0x64>(); }
    mem_ref<uint32_t> angle_record() const { return field<uint32_t, 0x6C>(); }
    mem_ref<uint32_t> active_control() const { return field<uint32_t, 0x70>(); }
    mem_ref<uint32_t> holder() const { return field<uint32_t, 0x80>(); }
    mem_ref<uint32_t> possessor() const { return field<uint32_t, 0x84>(); }
    mem_ref<uint32_t> last_touch() const { return field<uint32_t, 0x88>(); }
    mem_ref<uint32_t> named_figure(uint32_t i) const { return element<uint32_t, 0x8C, 2>(i); }
    // A scene object the radar marks beside the ball.
    mem_ref<uint32_t> marked_object() const { return field<uint32_t, 0x94>(); }
    mem_ref<uint32_t> request_figure() const { return field<uint32_t, 0x9C>(); }
    // The figure whose team's side places the restart view's inset.
    mem_ref<uint32_t> restart_view_figure() const { return field<uint32_t, 0xA0>(); }
    mem_ref<uint32_t> kicker() const { return field<uint32_t, 0xA4>(); }
    mem_ref<uint32_t> conceding_team() const { return field<uint32_t, 0xA8>(); }
    mem_ref<uint16_t> kick_type() const { return field<uint16_t, 0xB0>(); }
    mem_ref<uint16_t> kick_flags() const { return field<uint16_t, 0xB2>(); }
    // 1 held or at rest, 2 in flight, 3 landed, 4 stopped or in the net, 5 on the net roof.
    mem_ref<uint16_t> state() const { return field<uint16_t, 0xB4>(); }
    mem_ref<uint16_t> contact_lock() const { return field<uint16_t, 0xB6>(); }
    mem_ref<int16_t> lateral_shift() const { return field<int16_t, 0xBC>(); }
    mem_ref<uint16_t> restart_countdown() const { return field<uint16_t, 0xBE>(); }
    // Non-zero while the camera should frame the stoppage spot rather than the ball.
    mem_ref<uint16_t> stoppage_pending() const { return field<uint16_t, 0xC0>(); }
    mem_ref<uint16_t> stoppage_flags() const { return field<uint16_t, 0xC2>(); }
    mem_ref<uint16_t> stoppage_end() const { return field<uint16_t, 0xC4>(); }
    // Bits 0x3: the predicted path leaves the pitch at the step +0xC8.
    mem_ref<uint16_t> path_exit_flags() const { return field<uint16_t, 0xC6>(); }
    mem_ref<int16_t> path_step() const { return field<int16_t, 0xC8>(); }
    mem_ref<int16_t> stoppage_z() const { return field<int16_t, 0xCA>(); }
    mem_ref<int16_t> stoppage_x() const { return field<int16_t, 0xCC>(); }
    mem_ref<uint16_t> foul_flags() const { return field<uint16_t, 0xCE>(); }
    mem_ref<int16_t> restart_z() const { return field<int16_t, 0xD6>(); }
    mem_ref<int16_t> restart_x() const { return field<int16_t, 0xD8>(); }
    mem_ref<uint16_t> bounce_kick_values() const { return field<uint16_t, 0xDA>(); }
    mem_ref<uint16_t> steps_since_kick() const { return field<uint16_t, 0xDE>(); }
    mem_ref<uint16_t> possession_team() const { return field<uint16_t, 0xE0>(); }
    mem_ref<uint16_t> half_e4() const { return field<uint16_t, 0xE4>(); }
    mem_ref<float> kick_origin_z() const { return field<float, 0xF0>(); }
    mem_ref<float> kick_origin_x() const { return field<float, 0xF4>(); }
    mem_ref<float> run_on_speed() const { return field<float, 0xF8>(); }
    // The ball sprite: mirrored, its spin phase (16.16, the upper half the spin frame) and step.
    mem_ref<int16_t> sprite_mirrored() const { return field<int16_t, 0x104>(); }
    mem_ref<int32_t> spin_phase() const { return field<int32_t, 0x108>(); }
    mem_ref<uint16_t> spin_frame() const { return field<uint16_t, 0x108>(); }
    mem_ref<int32_t> spin_step() const { return field<int32_t, 0x10C>(); }
    // Figure motion: the distance moved from the reference point times 100, and its companion.
    mem_ref<int16_t> reference_distance() const { return field<int16_t, 0xDA>(); }
    mem_ref<int16_t> half_dc() const { return field<int16_t, 0xDC>(); }
};

namespace ball_a {
using marker_stands_in = flag_bit<0>;
using just_launched = flag_bit<16>;
} // namespace ball_a
namespace ball_b {
using restart_phase_ended = flag_bit<6>;
} // namespace ball_b
namespace stoppage {
using touch_line = vlm::BitField<2, 2, uint16_t, uint16_t>;
using foul = flag_bit<4, uint16_t>;
using goal = flag_bit<5, uint16_t>;
} // namespace stoppage

struct control_record : record_view<control_record> {
    static constexpr uint32_t size = 168;
    using record_view::record_view;

    mem_ref<uint32_t> flags() const { return field<uint32_t, 0x00>(); }
    mem_ref<float> input_direction() const { return field<float, 0x04>(); }
    mem_ref<float> camera_direction() const { return field<float, 0x08>(); }
    mem_ref<float> screen_direction() const { return field<float, 0x0C>(); }
    mem_ref<float> stick_magnitude() const { return field<float, 0x10>(); }
    mem_ref<float> magnitude() const { return field<float, 0x14>(); }
    mem_ref<float> dpad_ramp() const { return field<float, 0x18>(); }
    mem_ref<float> smoothed_direction() const { return field<float, 0x1C>(); }
    mem_ref<float> flick_direction() const { return field<float, 0x20>(); }
    mem_ref<uint32_t> pad() const { return field<uint32_t, 0x24>(); }
    // The marker display lists (0 while the figure has the ball, 1 otherwise) and the ground and
    // off-screen marker objects of records 0-4.
    mem_ref<uint32_t> marker_list(uint32_t variant) const { return element<uint32_t, 0x28, 2>(variant); }
    mem_ref<uint32_t> ground_marker() const { return field<uint32_t, 0x30>(); }
    mem_ref<uint32_t> offscreen_marker() const { return field<uint32_t, 0x34>(); }
    mem_ref<uint32_t> figure() const { return field<uint32_t, 0x38>(); }
    mem_ref<float> rotation_sum() const { return field<float, 0x3C>(); }
    mem_ref<uint32_t> called_receiver() const { return field<uint32_t, 0x40>(); }
    mem_ref<uint32_t> called_receiver_copy() const { return field<uint32_t, 0x44>(); }
    mem_ref<uint32_t> receiver_marker() const { return field<uint32_t, 0x48>(); }
    mem_ref<uint32_t> dropped_figure() const { return field<uint32_t, 0x4C>(); }
    mem_ref<uint16_t> called_pass() const { return field<uint16_t, 0x5C>(); }
    mem_ref<uint16_t> gestures() const { return field<uint16_t, 0x62>(); }
    mem_ref<uint16_t> in_use() const { return field<uint16_t, 0x64>(); }
    mem_ref<uint16_t> pressed() const { return field<uint16_t, 0x66>(); }
    mem_ref<uint16_t> held() const { return field<uint16_t, 0x68>(); }
    mem_ref<uint16_t> held_before() const { return field<uint16_t, 0x6A>(); }
    mem_ref<uint16_t> pressed_copy() const { return field<uint16_t, 0x6C>(); }
    mem_ref<uint16_t> released() const { return field<uint16_t, 0x6E>(); }
    mem_ref<uint16_t> held_copy() const { return field<uint16_t, 0x70>(); }
    mem_ref<uint16_t> button_mask(uint32_t i) const { return element<uint16_t, 0x72, 6>(i); }
    mem_ref<uint16_t> tap_window() const { return field<uint16_t, 0x7E>(); }
    mem_ref<uint16_t> tap_count() const { return field<uint16_t, 0x80>(); }
    mem_ref<uint16_t> tap_energy() const { return field<uint16_t, 0x82>(); }
    mem_ref<uint16_t> hold_frames() const { return field<uint16_t, 0x84>(); }
    mem_ref<uint16_t> frames_without_direction() const { return field<uint16_t, 0x86>(); }
    // Steps since the record last took a figure.
    mem_ref<uint16_t> steps_since_switch() const { return field<uint16_t, 0x88>(); }
    mem_ref<uint16_t> press_stamp() const { return field<uint16_t, 0x8C>(); }
    mem_ref<uint16_t> flick_stamp() const { return field<uint16_t, 0x8E>(); }
    mem_ref<uint16_t> collected_requests() const { return field<uint16_t, 0x90>(); }
    mem_ref<uint16_t> hold_counter() const { return field<uint16_t, 0x92>(); }
    mem_ref<int16_t> timer(uint32_t i) const { return element<int16_t, 0x94, 5>(i); }
    mem_ref<uint16_t> flick_block() const { return field<uint16_t, 0x9E>(); }
    mem_ref<uint16_t> flick_frames() const { return field<uint16_t, 0xA0>(); }
    // Records 0-4: the off-screen pointer's image column in texels (the marker code's byte).
    mem_ref<uint8_t> pointer_column() const { return field<uint8_t, 0xA0>(); }
    mem_ref<uint8_t> controller() const { return field<uint8_t, 0xA2>(); }
    mem_ref<uint8_t> repeat_state() const { return field<uint8_t, 0xA4>(); }
    mem_ref<uint8_t> charge_state() const { return field<uint8_t, 0xA5>(); }
    mem_ref<uint8_t> byte_a7() const { return field<uint8_t, 0xA7>(); }
};

namespace control_bits {
using no_direction = flag_bit<0>;
using buttons_only = flag_bit<2>;
using set_piece_driver = flag_bit<8>;
using hide_ground_marker = flag_bit<24>;
} // namespace control_bits

// A controller's pad record in the game state (10 bytes per controller from 0x8013DF34): the
// console's button bits held and pressed this frame, and the stick.
struct pad_record : record_view<pad_record> {
    static constexpr uint32_t size = 10;
    using record_view::record_view;

    mem_ref<uint16_t> held() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint16_t> pressed() const { return field<uint16_t, 0x04>(); }
    mem_ref<int16_t> stick_x() const { return field<int16_t, 0x06>(); }
    mem_ref<int16_t> stick_y() const { return field<int16_t, 0x08>(); }
};

// The restart state block, zeroed at match start.
struct restart_state : record_view<restart_state> {
    static constexpr uint32_t size = 160;
    using record_view::record_view;

    mem_ref<uint32_t> taker() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> focus_figure() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint32_t> offender() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint32_t> fouled() const { return field<uint32_t, 0x0C>(); }
    mem_ref<uint32_t> throw_receiver(uint32_t i) const { return element<uint32_t, 0x10, 2>(i); }
    mem_ref<uint32_t> special_receiver() const { return field<uint32_t, 0x18>(); }
    mem_ref<uint32_t> match_flags_a() const { return field<uint32_t, 0x20>(); }
    mem_ref<uint32_t> match_flags_b() const { return field<uint32_t, 0x24>(); }
    mem_ref<uint16_t> drawn_value() const { return field<uint16_t, 0x28>(); }
    mem_ref<uint16_t> figure_index() const { return field<uint16_t, 0x2A>(); }
    mem_ref<uint16_t> restart_frames() const { return field<uint16_t, 0x2C>(); }
    // Throw-in targets z0, x0, z1, x1.
    mem_ref<int16_t> throw_target(uint32_t i) const { return element<int16_t, 0x2E, 4>(i); }
    mem_ref<int16_t> stop_z() const { return field<int16_t, 0x38>(); }
    mem_ref<int16_t> stop_x() const { return field<int16_t, 0x3A>(); }
    mem_ref<uint16_t> state_bits() const { return field<uint16_t, 0x3C>(); }
    // The control slot a restart asks its taker's controller to hold (0x80: none).
    mem_ref<uint8_t> restart_control_slot() const { return field<uint8_t, 0x40>(); }
    mem_ref<uint8_t> stoppage_counter() const { return field<uint8_t, 0x41>(); }
    // The role marker value the restart's special figure (the word 0x801A6D7C) shows.
    mem_ref<uint8_t> special_marker() const { return field<uint8_t, 0x74>(); }
    mem_ref<uint8_t> presentation_state() const { return field<uint8_t, 0x75>(); }
};

// Bits of a team's side word (`team_record::match_word`, +0xEA8).
namespace team_side {
using attacks_plus_z = flag_bit<0>;
using frozen = flag_bit<10>;
} // namespace team_side

// One entry of a team's ordered lists: {slot or index, key}.
struct keyed_pair : record_view<keyed_pair> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;

    mem_ref<uint16_t> index() const { return field<uint16_t, 0x00>(); }
    mem_ref<float> key() const { return field<float, 0x04>(); }
};

// The featured player's event tallies (match mode 5): the followed figure, the opponent he
// marked, one bit per running watch kind, and 72 byte counts.
struct event_tallies : record_view<event_tallies> {
    static constexpr uint32_t size = 84;
    static constexpr uint32_t tally_count = 72;
    using record_view::record_view;

    mem_ref<uint32_t> featured_player() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> marked_opponent() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint32_t> featured_flags() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint8_t> tally(uint32_t k) const { return element<uint8_t, 0x0C, tally_count>(k); }
};

static_assert(match_figure::size == 312 && match_ball::size == 272 && control_record::size == 168);
static_assert(restart_state::size == 160 && ball_path_step::size == 12 && keyed_pair::size == 8);

namespace ram {
constexpr record_pool<match_figure, match_figure_count> match_figures{0x80133DB0};
constexpr uint32_t ball_addr = 0x800C428C;
// The word that names the ball record.
constexpr global<uint32_t> ball_pointer{0x8007D010};
// The ball record of the motion simulation.
constexpr uint32_t simulated_ball_addr = 0x802DB630;
constexpr record_pool<control_record, control_record_count> control_records{0x80129D48};
// The pads' input records, one `pad_record` per controller input.
constexpr uint32_t pad_records = 0x8013DF34;
constexpr record_pool<ball_path_step, ball_path_steps> ball_path_table{0x802DB810};
constexpr uint32_t restart_state_addr = 0x801A6D74;
// The play phase and the match mode are the kernel's `match_scene_mode` and `match_mode`.
constexpr global<uint8_t> restart_phase{0x800A0614};
constexpr global<uint16_t> match_frame_counter{0x8013DF22};
// 0 and 1 the halves of normal time.
constexpr global<uint8_t> match_period{0x800A0910};
constexpr uint32_t event_tallies_addr = 0x80135FD0;
static_assert(match_figures.address_of(figures_per_side) == 0x80133DB0 + 4368);
} // namespace ram

} // namespace us
