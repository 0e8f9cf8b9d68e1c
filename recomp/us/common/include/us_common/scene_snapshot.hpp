#pragma once
// A scene snapshot: a frozen picture of the match in 16-bit values (big-endian as the console
// stores them), the camera's eye and target and the ball in 1/32 unit, then one pose record per
// official and figure. The goal scene writes one into memory at a goal; the match-world loaders
// read one from a snapshot file or from that memory.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

// One figure's pose: its model's flags, animation and position and the figure's heading.
struct snapshot_pose : record_view<snapshot_pose> {
    static constexpr uint32_t size = 24;
    using record_view::record_view;

    mem_ref<uint32_t> model_flags() const { return field<uint32_t, 0x00>(); }
    mem_ref<int16_t> frame() const { return field<int16_t, 0x04>(); }         // 1/64
    mem_ref<uint16_t> animation() const { return field<uint16_t, 0x06>(); }
    mem_ref<int16_t> x() const { return field<int16_t, 0x08>(); }             // 1/32
    mem_ref<int16_t> y() const { return field<int16_t, 0x0A>(); }             // 1/1024
    mem_ref<int16_t> z() const { return field<int16_t, 0x0C>(); }             // 1/32
    mem_ref<int16_t> heading() const { return field<int16_t, 0x0E>(); }       // 1/4096
    mem_ref<int16_t> model_value(uint32_t i) const { return element<int16_t, 0x10, 3>(i); } // 1/64
    mem_ref<uint16_t> in_use() const { return field<uint16_t, 0x16>(); }
};

struct scene_snapshot : record_view<scene_snapshot> {
    static constexpr uint32_t official_poses = 3;
    // The match's 28 figure records and two unused ones; a snapshot file holds the first 27.
    static constexpr uint32_t figure_poses = 30;
    static constexpr uint32_t poses_offset = 0x14;
    static constexpr uint32_t size = poses_offset + (official_poses + figure_poses) * snapshot_pose::size;
    using record_view::record_view;

    // Eye x, y, z, then target x, y, z.
    mem_ref<int16_t> camera(uint32_t i) const { return element<int16_t, 0x00, 6>(i); }
    mem_ref<int16_t> ball(uint32_t axis) const { return element<int16_t, 0x0C, 3>(axis); }
    // Poses 0-2 the officials', then the figure records'.
    snapshot_pose pose(uint32_t i) const {
        require_index(i, official_poses + figure_poses, "snapshot pose", who());
        return {rdram(), addr() + poses_offset + i * snapshot_pose::size, who()};
    }
};

} // namespace us
