#pragma once
// The action replay's records: the 688-byte frame record of the ring the recorder fills and the
// playback reads, and the replay control record that keeps the ring's indices.
#include <cstdint>

#include "us_common/addresses/kernel.hpp"
#include "us_common/record.hpp"
#include "us_common/teams.hpp"

namespace us::match::replay {

struct recording_frame : record_view<recording_frame> {
    static constexpr uint32_t size = 688;
    // Figures 0-10 of side 0, then 14-24 of side 1, 24 bytes each.
    static constexpr uint32_t figure_entries = 22;
    static constexpr uint32_t figure_entry_bytes = 24;
    static constexpr uint32_t scene_extras_offset = 0x258;
    static constexpr uint32_t markers = 5;
    using record_view::record_view;

    uint32_t figure_entry(uint32_t i) const {
        require_index(i, figure_entries, "figure entry", who());
        return addr() + figure_entry_bytes * i;
    }
    uint32_t scene_extras() const { return addr() + scene_extras_offset; }
    mem_ref<uint16_t> camera_pitch() const { return field<uint16_t, 0x268>(); }
    mem_ref<uint16_t> camera_yaw() const { return field<uint16_t, 0x26A>(); }
    // Bits 15-6 the camera distance, bits 5-0 its look height.
    mem_ref<uint16_t> camera_distance_height() const { return field<uint16_t, 0x26C>(); }
    mem_ref<int16_t> focus_x() const { return field<int16_t, 0x26E>(); }
    mem_ref<int16_t> focus_z() const { return field<int16_t, 0x270>(); }
    // The ball's drawn point x, y, z in sixteenths.
    mem_ref<int16_t> ball_point(uint32_t axis) const { return element<int16_t, 0x286, 3>(axis); }
    mem_ref<uint16_t> spin_frame() const { return field<uint16_t, 0x28C>(); }
    mem_ref<uint16_t> possession_value() const { return field<uint16_t, 0x28E>(); }
    mem_ref<uint16_t> mark_time() const { return field<uint16_t, 0x290>(); }
    mem_ref<int16_t> team_line(uint32_t side) const { return element<int16_t, 0x292, 2>(side); }
    mem_ref<int8_t> spin_q() const { return field<int8_t, 0x296>(); }
    mem_ref<int8_t> spin_p() const { return field<int8_t, 0x297>(); }
    mem_ref<uint8_t> marker_angle(uint32_t k) const { return element<uint8_t, 0x298, markers>(k); }
    mem_ref<uint8_t> marker_side(uint32_t k) const { return element<uint8_t, 0x29D, markers>(k); }
    mem_ref<uint8_t> marker_figure(uint32_t k) const { return element<uint8_t, 0x2A2, markers>(k); }
    mem_ref<uint8_t> team_bytes(uint32_t side) const { return element<uint8_t, 0x2A7, 2>(side); }
};

struct replay_control : record_view<replay_control> {
    static constexpr uint32_t addr_in_ram = 0x80130764;
    static constexpr uint32_t size = 0x78;
    static constexpr uint32_t ring_addr = kernel::ram::match_recording_first_frame;
    static constexpr uint32_t ring_frames = 68;
    static constexpr uint32_t spare_addr = ring_addr - recording_frame::size;
    // Flags (+0x74).
    static constexpr uint16_t ring_full = 0x1;
    static constexpr uint16_t tail_set = 0x2;
    static constexpr uint16_t keep_recording = 0x4;
    using record_view::record_view;

    static replay_control at(uint8_t* rdram, const char* who) { return {rdram, addr_in_ram, who}; }

    mem_ref<uint32_t> ring() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> spare() const { return field<uint32_t, 0x04>(); }
    // Offsets the viewer adds to the restored camera: the distance (camera +0x00), the angle
    // (+0x04) and its orbit target, and the height (+0x08), with the values restored before them.
    mem_ref<float> distance_offset() const { return field<float, 0x0C>(); }
    mem_ref<float> restored_distance() const { return field<float, 0x10>(); }
    mem_ref<float> angle_offset() const { return field<float, 0x14>(); }
    mem_ref<float> angle_target() const { return field<float, 0x18>(); }
    mem_ref<float> height_offset() const { return field<float, 0x1C>(); }
    mem_ref<float> restored_height() const { return field<float, 0x24>(); }
    mem_ref<uint16_t> frames_recorded() const { return field<uint16_t, 0x68>(); }
    mem_ref<uint16_t> next_index() const { return field<uint16_t, 0x6A>(); }
    mem_ref<uint16_t> read_index() const { return field<uint16_t, 0x6C>(); }
    mem_ref<uint16_t> oldest_index() const { return field<uint16_t, 0x6E>(); }
    mem_ref<uint16_t> newest_index() const { return field<uint16_t, 0x70>(); }
    mem_ref<uint16_t> flags() const { return field<uint16_t, 0x74>(); }
    // The frames still to record after play stopped; the viewer and the quit page count their
    // waits in it too.
    mem_ref<uint16_t> tail_count() const { return field<uint16_t, 0x76>(); }

    // The read index one recorded frame on or back; it stays at the newest (forward) or the
    // oldest (backward) frame, and wraps only once the ring is full.
    uint16_t read_index_forward() const {
        const uint16_t read = read_index();
        if ((flags() & ring_full) != 0) {
            return read == newest_index() ? read : static_cast<uint16_t>(read + 1u >= ring_frames ? 0u : read + 1u);
        }
        return read < newest_index() ? static_cast<uint16_t>(read + 1) : read;
    }
};

// A team's bytes the frames keep: bits 4-0 its byte +3, bits 6-5 the low bits of its byte +0xE02.
inline uint8_t team_bits(const team_record& t) {
    const uint8_t low = load<uint8_t>(t.rdram(), t.addr() + 0x03) & 0x1F;
    const uint8_t high = load<uint8_t>(t.rdram(), t.addr() + 0xE02) & 0x3;
    return static_cast<uint8_t>(low | high << 5);
}
inline void restore_team_bits(const team_record& t, uint8_t bits) {
    store<uint8_t>(t.rdram(), t.addr() + 0x03, bits & 0x1F);
    store<uint8_t>(t.rdram(), t.addr() + 0xE02, (bits >> 5) & 0x3);
}

// 0 until the first playback frame has rebuilt the HUD.
constexpr global<uint8_t> playback_hud_built{0x801ED997};

} // namespace us::match::replay
