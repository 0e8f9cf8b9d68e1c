#pragma once
// What the ball-flight routines share: the ball-type record (the match ball and the simulation
// ball that steps the predicted path have one layout), the overlay's work words, the ROM tables
// of the flight and the resting values every release and rest restores.
#include <cstdint>

#include "../motion/motion_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"

namespace us::match::ball_flight {

using motion::console_cos;
using motion::console_sin;

// Fields of a ball-type record as the flight, path, launch and possession code use them.
struct ball_record : record_view<ball_record> {
    static constexpr uint32_t size = 272;
    using record_view::record_view;

    mem_ref<float> x() const { return field<float, 0x00>(); }
    mem_ref<float> y() const { return field<float, 0x04>(); }
    mem_ref<float> z() const { return field<float, 0x08>(); }
    mem_ref<float> total_speed() const { return field<float, 0x0C>(); }
    mem_ref<float> speed() const { return field<float, 0x10>(); }
    mem_ref<float> vel_x() const { return field<float, 0x14>(); }
    mem_ref<float> vel_y() const { return field<float, 0x18>(); }
    mem_ref<float> vel_z() const { return field<float, 0x1C>(); }
    mem_ref<float> direction() const { return field<float, 0x20>(); }
    mem_ref<float> elevation() const { return field<float, 0x24>(); }
    mem_ref<float> curve_rate() const { return field<float, 0x28>(); }
    mem_ref<float> gravity() const { return field<float, 0x2C>(); }
    mem_ref<float> drag() const { return field<float, 0x30>(); }
    mem_ref<float> pan() const { return field<float, 0x34>(); }
    mem_ref<float> pan_height() const { return field<float, 0x38>(); }
    mem_ref<float> carry() const { return field<float, 0x3C>(); }
    mem_ref<float> previous_x() const { return field<float, 0x44>(); }
    mem_ref<float> previous_y() const { return field<float, 0x48>(); }
    mem_ref<float> previous_z() const { return field<float, 0x4C>(); }
    mem_ref<float> free_z() const { return field<float, 0x50>(); }
    mem_ref<float> spin_direction() const { return field<float, 0x54>(); }
    mem_ref<float> spin_axis() const { return field<float, 0x58>(); }
    mem_ref<uint32_t> flags_a() const { return field<uint32_t, 0x60>(); }
    mem_ref<uint32_t> flags_b() const { return field<uint32_t, 0x64>(); }
    mem_ref<uint32_t> steering_control() const { return field<uint32_t, 0x6C>(); }
    mem_ref<uint32_t> kicker_control() const { return field<uint32_t, 0x70>(); }
    mem_ref<uint32_t> holder() const { return field<uint32_t, 0x80>(); }
    mem_ref<uint32_t> possessor() const { return field<uint32_t, 0x84>(); }
    mem_ref<uint32_t> last_toucher() const { return field<uint32_t, 0x88>(); }
    mem_ref<uint32_t> pass_receiver() const { return field<uint32_t, 0x8C>(); }
    mem_ref<uint32_t> planned_mate() const { return field<uint32_t, 0x90>(); }
    mem_ref<float> value_94() const { return field<float, 0x94>(); }
    mem_ref<uint32_t> request_player() const { return field<uint32_t, 0x9C>(); }
    mem_ref<uint32_t> kicker() const { return field<uint32_t, 0xA4>(); }
    mem_ref<uint16_t> kick_type() const { return field<uint16_t, 0xB0>(); }
    mem_ref<uint16_t> kick_flags() const { return field<uint16_t, 0xB2>(); }
    mem_ref<uint16_t> state() const { return field<uint16_t, 0xB4>(); }
    mem_ref<uint16_t> countdown() const { return field<uint16_t, 0xB6>(); }
    mem_ref<int16_t> rest_countdown() const { return field<int16_t, 0xB8>(); }
    mem_ref<int16_t> drill_restart() const { return field<int16_t, 0xBE>(); }
    mem_ref<uint16_t> exit_flags() const { return field<uint16_t, 0xC6>(); }
    mem_ref<uint16_t> last_in_play_step() const { return field<uint16_t, 0xC8>(); }
    mem_ref<int16_t> drill_z() const { return field<int16_t, 0xCA>(); }
    mem_ref<int16_t> drill_x() const { return field<int16_t, 0xCC>(); }
    mem_ref<int16_t> dip() const { return field<int16_t, 0xDA>(); }
    mem_ref<int16_t> curve_spin() const { return field<int16_t, 0xDC>(); }
    mem_ref<uint16_t> frames_since_kick() const { return field<uint16_t, 0xDE>(); }
    mem_ref<uint16_t> time_stamp() const { return field<uint16_t, 0xE0>(); }
    // The 16.16 profile position: the step in the high half, the fraction in the low half.
    mem_ref<uint32_t> profile_position() const { return field<uint32_t, 0xE4>(); }
    mem_ref<int32_t> profile_advance() const { return field<int32_t, 0xE8>(); }
    mem_ref<float> profile_scale() const { return field<float, 0xEC>(); }
    mem_ref<float> profile_base_z() const { return field<float, 0xF0>(); }
    mem_ref<float> profile_base_x() const { return field<float, 0xF4>(); }
    mem_ref<float> profile_base_speed() const { return field<float, 0xF8>(); }
    mem_ref<int32_t> spin_rate() const { return field<int32_t, 0x10C>(); }
};
static_assert(ball_record::size == match_ball::size);

// Flag word A (+0x60) and B (+0x64) bits the flight code reads or writes.
namespace flight_a {
constexpr uint32_t landing_tracked = 0x1;
constexpr uint32_t bounced = 0x2;
constexpr uint32_t landing_bits = 0x70;
constexpr uint32_t no_drag = 0x800;
constexpr uint32_t aftertouch_window = 0x1000;
constexpr uint32_t aftertouch_toggle = 0x2000;
constexpr uint32_t aftertouch_dip = 0x4000;
constexpr uint32_t aftertouch_lift = 0x8000;
constexpr uint32_t profile_motion = 0x10000;
constexpr uint32_t steered_pass = 0x20000;
constexpr uint32_t profile_base_speed = 0x80000;
constexpr uint32_t profile_extra_step = 0x200000;
constexpr uint32_t no_edge_slowing = 0x80000000;
} // namespace flight_a
namespace flight_b {
constexpr uint32_t aftertouch_when_possessed = 0x2;
constexpr uint32_t jump_guard_off = 0x40;
constexpr uint32_t dip_active = 0x1000;
constexpr uint32_t hard_first_bounce = 0x1000000;
constexpr uint32_t rebuild_path = 0x8000000;
} // namespace flight_b

constexpr float rest_height = 1.4f;
constexpr float rest_gravity = 0.11111111f;    // 1/9
constexpr float rest_deceleration = 0.01666666f; // bits 0x3C888885
constexpr uint16_t state_flight = 2;
constexpr uint16_t state_landed = 3;
constexpr uint16_t kick_type_curled = 3;
constexpr uint16_t kick_type_fixed_bounce = 26;
constexpr uint32_t pitch_conditions = 4;
constexpr uint32_t ball_states = 6; // the kick-type bytes begin after the sixth word
constexpr uint32_t profile_last = 36;

namespace ball_ram {
using namespace ::us::match::ram;
using ::us::match::s24::ram::state_handlers;
using ::us::match::s24::ram::restitution;
using ::us::match::s24::ram::friction;
constexpr global<float> aftertouch_strength{0x802D17FC};
using ::us::match::s24::ram::goal_record_plus_z;
using ::us::match::s24::ram::goal_record_minus_z;
using ::us::match::s24::ram::touch_records; // four 24-byte records
using ::us::match::ram::profile_table; // 37 entries of 6 bytes
constexpr uint32_t profile_entry_size = 6;
using ::us::match::s24::ram::profile_turn_limit;
constexpr global<float> saved_z{0x802DB740};
constexpr global<float> saved_x{0x802DB744};
constexpr global<float> saved_y{0x802DB748};
constexpr global<float> path_apex{0x802DBD1C};
constexpr global<float> landing_frames{0x802DBD54};
constexpr global<float> base_gravity{0x802DBD70};
constexpr global<uint16_t> bounce_counter{0x802DBD7A};
constexpr global<uint16_t> seen_possession{0x802DBDD4};
constexpr global<uint8_t> seen_kick_type{0x802DBE03};
using ::us::match::ram::curve_push;
using ::us::match::ram::landed_strength_scale;
using ::us::match::ram::landing_effect_id;
constexpr global<float> match_ball_drag{0x800C42BC};
} // namespace ball_ram

inline ball_record match_ball_record(const routine& r) { return r.view<ball_record>(::us::ram::ball_addr); }
inline bool is_match_ball(const ball_record& b) { return b.addr() == ::us::ram::ball_addr; }

// Runs the handler the ball-state table names for a state on the ball record at `ball`; a state
// past the table or an entry that names no loaded routine is bad game data.
void run_state_handler(const routine& r, uint32_t state, uint32_t ball);

// An entry of a pitch-condition table (restitution, friction).
float condition_entry(const routine& r, const global_array<float, pitch_conditions>& table);

// Push-profile value n (first halfword of its entry) as the game scales it.
float profile_value(const routine& r, uint32_t n);

// The practice drill's restart at the ball: play state reset, the restart countdown at -1, the
// practice-restart phase, the out point at the ball and the result marker.
void restart_practice_drill_at_ball(const routine& r);

// Roots of a t^2 + b t + c = 0, the smaller first; {33333, 33333} with no real root.
struct roots {
    float first;
    float second;
};
roots quadratic_roots(float a, float b, float c);
float uniform_accel_distance(float s0, float v, float a, float t);
float decelerated_distance(float s0, float v, float a, float t);

} // namespace us::match::ball_flight
