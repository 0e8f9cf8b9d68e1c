#pragma once
// What the ball-reception section's searches and handlers share: the ball path, planar
// distances, the team's jump-meeting slots, the chaser ranking and the handlers' frame pattern.
#include <cmath>
#include <cstdint>

#include "../behaviour/behaviour_access.hpp"
#include "../action_frame.hpp"
#include "../ball/ball_access.hpp"
#include "../motion/motion_access.hpp"
#include "librecomp/calling_convention.hpp"

namespace us::match::reception {

using behaviour::last_path_step;
using behaviour::path_step;
using behaviour::trunc16;
using motion::console_cos;
using motion::console_sin;
using motion::model_of;
using motion::wrapped_difference;

// One of a team's four jump-meeting slots: the figure that claimed it and the meeting point.
struct jump_meeting_slot : record_view<jump_meeting_slot> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;

    mem_ref<uint32_t> figure() const { return field<uint32_t, 0x00>(); }
    mem_ref<int16_t> z() const { return field<int16_t, 0x04>(); }
    mem_ref<int16_t> x() const { return field<int16_t, 0x06>(); }
};

inline jump_meeting_slot meeting_slot(const routine& r, const team_record& t, uint32_t i) {
    return r.view<jump_meeting_slot>(t.jump_meeting_slot(i));
}

// The planar distance between (z0, x0) and (z1, x1), in single precision.
inline float point_distance(float z0, float x0, float z1, float x1) {
    const float dx = x1 - x0;
    const float dz = z1 - z0;
    return std::sqrt(dx * dx + dz * dz);
}

inline keyed_pair rank_entry(const routine& r, uint32_t k) {
    r.require_index(k, pitch_slots, "chaser ranking entry");
    return r.view<keyed_pair>(ram::chaser_rank_list + keyed_pair::size * k);
}

// The figure's reception fields: the approach angle of the committed technique, the tried
// techniques and the reception type.
struct receiver : record_view<receiver> {
    static constexpr uint32_t size = match_figure::size;
    using record_view::record_view;

    mem_ref<float> approach_angle() const { return field<float, 0x94>(); }
    mem_ref<uint16_t> tried() const { return field<uint16_t, 0x11C>(); }
    mem_ref<uint8_t> type() const { return field<uint8_t, 0x130>(); }
};

inline receiver receiver_of(const routine& r, const match_figure& f) { return r.view<receiver>(f.addr()); }

// Bits of the figure's word +0xC4 the reception keeps.
namespace reception_c4 {
constexpr uint32_t commit_mark = 0x1;
constexpr uint32_t no_record = 0x400;
constexpr uint32_t mirrored = 0x2000000;
constexpr uint32_t committed = 0x4000000;
constexpr uint32_t keeps_speed = 0x8000000;
} // namespace reception_c4

// Footedness bytes below this mirror a technique.
constexpr uint8_t mirror_footedness = 50;

// One row of the reception-type table (game data of the ROM).
struct reception_type : record_view<reception_type> {
    static constexpr uint32_t size = 28;
    static constexpr uint32_t count = 61;
    using record_view::record_view;

    mem_ref<uint32_t> contact_record() const { return field<uint32_t, 0x00>(); }
    mem_ref<float> side() const { return field<float, 0x04>(); }
    mem_ref<float> height_factor() const { return field<float, 0x08>(); }
    mem_ref<float> forward() const { return field<float, 0x0C>(); }
    mem_ref<uint16_t> animation() const { return field<uint16_t, 0x10>(); }
    mem_ref<uint16_t> end_frame() const { return field<uint16_t, 0x12>(); }
    mem_ref<uint16_t> flags() const { return field<uint16_t, 0x14>(); }
    mem_ref<uint8_t> start_frame() const { return field<uint8_t, 0x16>(); }
    mem_ref<uint8_t> contact_frame() const { return field<uint8_t, 0x17>(); }
    mem_ref<uint8_t> window_end() const { return field<uint8_t, 0x18>(); }

    // The lead time in frames from the start of the contact animation to the contact.
    int32_t lead() const { return int32_t{contact_frame()} - int32_t{start_frame()}; }
};

namespace reception_flag {
constexpr uint16_t moving = 0x1;
constexpr uint16_t at_interception = 0x2;
// What the contact action does after the contact: slow down (0x4, 0x8, 0x80, 0x100), turn
// towards the facing kept at the start (0x10), step the frame by 3 (0x20), keep the contact
// open for three frame steps (0x200).
constexpr uint16_t damp_0_8 = 0x4;
constexpr uint16_t damp_0_5 = 0x8;
constexpr uint16_t turn_to_kept_facing = 0x10;
constexpr uint16_t slow_lead = 0x20;
constexpr uint16_t extra_reach = 0x40;
constexpr uint16_t damp_0_8_again = 0x80;
constexpr uint16_t damp_by_table = 0x100;
constexpr uint16_t long_contact = 0x200;
} // namespace reception_flag

// Row `type` of the table; a type past the table is bad game data.
inline reception_type type_row(const routine& r, uint32_t type) {
    r.require_index(type, reception_type::count, "reception type");
    return r.view<reception_type>(ram::reception_type_table + reception_type::size * type);
}

inline bool footed_mirror(const routine& r, const match_figure& f) {
    return r.view<team_player>(f.player()).foot_trait() < mirror_footedness;
}

// The handlers' motion and model calls.
inline void move(const routine& r, const match_figure& f) { r.call(fn::apply_horizontal_velocity, f.addr()); }
inline void set_velocity(const routine& r, const match_figure& f, float speed, float heading) {
    r.call(fn::set_velocity_from_heading, f.addr(), speed, heading);
}
inline void animate(const routine& r, const match_figure& f, uint16_t id) { r.call(fn::set_animation, f.addr(), id); }
// True on a frame the figure is on the ground.
inline bool falls_with_gravity(const routine& r, const match_figure& f) {
    return r.call(fn::apply_vertical_motion_with_gravity, f.addr()) != 0;
}
inline void mirror(const routine& r, const match_figure& f, bool on) {
    r.call(on ? fn::set_model_flag_0x10 : fn::clear_model_flag_0x10, f.addr());
}
inline bool model_mirrored(const routine& r, const match_figure& f) {
    return model_bits::mirrored::get(model_of(r, f).flags().get());
}
inline mem_ref<float> frame_of(const routine& r, const match_figure& f) { return model_of(r, f).current_frame(); }
// A figure the computer moves has no control record: no stick and no buttons then.
inline bool holds(const routine& r, const match_figure& f, uint16_t buttons) {
    return f.control() != 0 && (r.view<control_record>(f.control()).held() & buttons) != 0;
}
// The animation the figure's model plays.
inline uint32_t model_animation(const routine& r, const match_figure& f) { return model_of(r, f).base_animation(); }

// The dust a run or a lunge kicks up at the figure's feet (the ball's landing effect).
inline void spawn_dust(const routine& r, const match_figure& f) {
    r.call(fn::spawn_pooled_effect, f.pos_z().get(), f.pos_x().get(),
           ball_flight::ball_ram::landing_effect_id(r.rdram()).get(), 0.0f, 0.0f);
}

struct angle_distance {
    float angle;
    float distance;
};
// The angle and distance from the figure to a point.
inline angle_distance bearing_from(const routine& r, const match_figure& f, float z, float x) {
    const recomp::StackFrame local(r.ctx(), 8);
    r.call<float>(fn::get_angle_and_distance_from_position, f.addr(), z, x, local.addr());
    const mem_span<float> o = r.span<float>(local.addr(), 2);
    return {o[0], o[1]};
}

} // namespace us::match::reception
