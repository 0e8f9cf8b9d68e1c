#pragma once
// The match camera: one record in main memory that the match logic's camera code, the dead-ball
// module, the scene cameras and the penalty camera all write, the three user camera settings,
// the overlay's tables and work variables, and the geometry derived from the view. Angles in the
// record are degrees; positions are match units (x across, z along the pitch, y up).
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

struct match_camera : record_view<match_camera> {
    static constexpr uint32_t addr_in_ram = 0x800CA9B0;
    static constexpr uint32_t size = 0xD8;
    using record_view::record_view;

    mem_ref<float> pitch() const { return field<float, 0x00>(); }
    mem_ref<float> yaw() const { return field<float, 0x04>(); }
    mem_ref<float> distance() const { return field<float, 0x08>(); }
    mem_ref<float> pitch_target() const { return field<float, 0x0C>(); }
    mem_ref<float> distance_target() const { return field<float, 0x10>(); }
    // 0 or 360 the side view, 270 the end view.
    mem_ref<float> base_yaw() const { return field<float, 0x14>(); }
    mem_ref<float> yaw_target() const { return field<float, 0x18>(); }
    mem_ref<float> fovy() const { return field<float, 0x1C>(); }
    mem_ref<float> focus_z() const { return field<float, 0x20>(); }
    mem_ref<float> focus_x() const { return field<float, 0x24>(); }
    mem_ref<float> follow_z() const { return field<float, 0x28>(); }
    mem_ref<float> follow_x() const { return field<float, 0x2C>(); }
    mem_ref<float> follow_vel_z() const { return field<float, 0x30>(); }
    mem_ref<float> follow_vel_x() const { return field<float, 0x34>(); }
    mem_ref<float> look_height() const { return field<float, 0x38>(); }
    mem_ref<float> height_step() const { return field<float, 0x3C>(); }
    mem_ref<float> saved_pitch() const { return field<float, 0x40>(); }
    mem_ref<float> pitch_step() const { return field<float, 0x44>(); }
    mem_ref<float> saved_distance() const { return field<float, 0x48>(); }
    mem_ref<float> distance_step() const { return field<float, 0x4C>(); }
    // The live eye (z before y) and the target handed to the 3D engine.
    mem_ref<float> eye_x() const { return field<float, 0x50>(); }
    mem_ref<float> eye_z() const { return field<float, 0x54>(); }
    mem_ref<float> eye_y() const { return field<float, 0x58>(); }
    mem_ref<float> view_target_x() const { return field<float, 0x5C>(); }
    mem_ref<float> view_target_y() const { return field<float, 0x60>(); }
    mem_ref<float> view_target_z() const { return field<float, 0x64>(); }
    // Eye x, y, z, target x, y, z: the live view when the fixed-view move started, and the
    // fixed view camera mode 2 shows (y before z in both).
    mem_ref<float> start_view(uint32_t i) const { return element<float, 0x68, 6>(i); }
    mem_ref<float> fixed_view(uint32_t i) const { return element<float, 0x80, 6>(i); }
    mem_ref<float> yaw_step() const { return field<float, 0xB0>(); }
    mem_ref<float> fovy_step() const { return field<float, 0xB4>(); }
    mem_ref<uint16_t> camera_phase() const { return field<uint16_t, 0xC4>(); }
    mem_ref<uint8_t> script_state() const { return field<uint8_t, 0xC6>(); }
    mem_ref<uint8_t> yaw_turn_down() const { return field<uint8_t, 0xCA>(); }
    // The restart view the player has chosen: 0 the programmed framing, 1 and 2 fixed ones.
    mem_ref<uint8_t> restart_camera_view() const { return field<uint8_t, 0xCC>(); }
    mem_ref<uint8_t> distance_override_timer() const { return field<uint8_t, 0xCD>(); }
    mem_ref<uint8_t> script_timer() const { return field<uint8_t, 0xCE>(); }
    mem_ref<uint8_t> fovy_limit_reached() const { return field<uint8_t, 0xCF>(); }
    mem_ref<uint8_t> camera_variant() const { return field<uint8_t, 0xD0>(); }
    // Work bytes of the scene cameras (3 and 4 hold the fixed-view move back) and of the goal
    // scene's camera.
    mem_ref<uint8_t> scene_work_d1() const { return field<uint8_t, 0xD1>(); }
    mem_ref<uint8_t> scene_work_d2() const { return field<uint8_t, 0xD2>(); }
    // 0 normal, 1 a fixed-view move waits, 2 slot 0 shows the fixed view and slot 1 the live one.
    mem_ref<uint8_t> camera_mode() const { return field<uint8_t, 0xD4>(); }

    // The dead-ball module's restart cameras: the programmed framing kept while the player looks
    // through another view, the used yaw the free-kick views turn from, the corner taker follow,
    // and the view setting taken when the restart began.
    mem_ref<float> view_saved_follow_x() const { return field<float, 0x98>(); }
    mem_ref<float> view_saved_follow_z() const { return field<float, 0x9C>(); }
    mem_ref<float> view_saved_distance() const { return field<float, 0xA0>(); }
    mem_ref<float> view_saved_pitch() const { return field<float, 0xA4>(); }
    mem_ref<float> view_saved_yaw() const { return field<float, 0xA8>(); }
    mem_ref<float> saved_used_yaw() const { return field<float, 0xAC>(); }
    mem_ref<uint8_t> corner_follow_state() const { return field<uint8_t, 0xCB>(); }
    mem_ref<uint8_t> camera_setting_copy() const { return field<uint8_t, 0xD3>(); }

    static match_camera at(uint8_t* rdram, const char* who) { return {rdram, addr_in_ram, who}; }
};

namespace ram {
// The user's camera settings: elevation and distance index 0..3, view 0 side, non-zero end.
constexpr global<uint8_t> camera_elevation_setting{0x80131081};
constexpr global<uint8_t> camera_distance_setting{0x80131082};
constexpr global<uint8_t> camera_view_setting{0x80131083};
constexpr global<float> camera_yaw_offset{0x80130778};
// (The camera tables by setting and the view build's degrees-to-radians factor are the match
// logic overlay's data, in the match addresses.)
// The last view build's angles in radians.
constexpr global<float> camera_pitch_rad{0x8025CC10};
constexpr global<float> camera_yaw_rad{0x8025CC14};
// The focus follow's state: the possessor seen last frame, the blend towards a new one, the
// one-frame step smoothing, the speed limit and the previous steps.
constexpr global<uint32_t> camera_last_possessor{0x8026DFE8};
constexpr global<int16_t> possessor_blend_frames{0x8026DFEC};
constexpr global<int16_t> step_smoothing_flag{0x8026DFEE};
constexpr global<float> focus_speed_ramp{0x8026DFF0};
constexpr global<float> focus_speed_cap{0x8026DFF4};
constexpr global<float> last_focus_step_z{0x8026DFF8};
constexpr global<float> last_focus_step_x{0x8026DFFC};
constexpr global<int16_t> focus_speed_frames{0x8026E000};
constexpr global<int16_t> focus_speed_team{0x8026E002};
constexpr global<int16_t> touchline_entry_count{0x8026E004};
// Bit 0x20 runs the camera each frame; bit 0x04 holds focus and yaw.
constexpr uint8_t camera_active_bit = 0x20;
constexpr uint8_t camera_hold_bit = 0x04;

// The view-projection matrix (row-major floats, rebuilt at most once a frame from the fixed
// look-at matrix beside it), the frame stamps of it and of the view cone, and the cone itself.
constexpr uint32_t view_projection_matrix = 0x80270654;
constexpr uint32_t view_matrix = 0x80270698;
constexpr global<uint16_t> view_matrix_stamp{0x8026D390};
constexpr global<uint16_t> view_cone_stamp{0x8026D392};
constexpr uint32_t view_vector = 0x80270640;
constexpr global<float> view_vector_length{0x8027064C};
constexpr global<float> view_radius{0x80270650};
} // namespace ram

} // namespace us
