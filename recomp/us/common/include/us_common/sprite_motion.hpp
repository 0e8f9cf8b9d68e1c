#pragma once
// `sprite_motion`: the record that pairs with a front-end sprite (block pool 0 of the front-end
// kernel): its owner task, three script pointers, its 16.16 position and its motion.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

struct sprite_motion : record_view<sprite_motion> {
    static constexpr uint32_t size = 68;
    using record_view::record_view;

    mem_ref<uint32_t> link() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> owner_task() const { return field<uint32_t, 0x04>(); }
    // Script slots 0 (program), 1 (command) and 2 (motion).
    mem_ref<uint32_t> script(uint32_t slot) const { return element<uint32_t, 0x08, 3>(slot); }
    mem_ref<uint32_t> program_script() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint32_t> command_script() const { return field<uint32_t, 0x0C>(); }
    mem_ref<uint32_t> motion_script() const { return field<uint32_t, 0x10>(); }
    mem_ref<int32_t> x_word() const { return field<int32_t, 0x14>(); }
    mem_ref<int16_t> x() const { return field<int16_t, 0x14>(); }
    mem_ref<uint16_t> x_fraction() const { return field<uint16_t, 0x16>(); }
    mem_ref<int32_t> y_word() const { return field<int32_t, 0x18>(); }
    mem_ref<int16_t> y() const { return field<int16_t, 0x18>(); }
    mem_ref<uint16_t> y_fraction() const { return field<uint16_t, 0x1A>(); }
    mem_ref<uint32_t> flags() const { return field<uint32_t, 0x1C>(); }
    mem_ref<uint16_t> parameter() const { return field<uint16_t, 0x20>(); }
    // The low byte of the parameter: the index or tag the screens' sprite routines read.
    uint8_t index() const { return static_cast<uint8_t>(parameter() & 0xFF); }
    mem_ref<int16_t> start_x() const { return field<int16_t, 0x22>(); }
    mem_ref<int16_t> start_y() const { return field<int16_t, 0x24>(); }
    mem_ref<uint16_t> motion_wait() const { return field<uint16_t, 0x26>(); }
    mem_ref<int16_t> target_x() const { return field<int16_t, 0x28>(); }
    mem_ref<int16_t> target_y() const { return field<int16_t, 0x2A>(); }
    mem_ref<int16_t> velocity_x() const { return field<int16_t, 0x2C>(); }
    mem_ref<int16_t> velocity_y() const { return field<int16_t, 0x2E>(); }
    mem_ref<int16_t> acceleration_x() const { return field<int16_t, 0x30>(); }
    mem_ref<int16_t> acceleration_y() const { return field<int16_t, 0x32>(); }
    mem_ref<int16_t> scale_step_x() const { return field<int16_t, 0x34>(); }
    mem_ref<int16_t> scale_step_y() const { return field<int16_t, 0x36>(); }
    mem_ref<uint16_t> command_wait() const { return field<uint16_t, 0x38>(); }
    mem_ref<uint32_t> command_restart() const { return field<uint32_t, 0x3C>(); }
    mem_ref<uint8_t> colour_step(uint32_t channel) const { return element<uint8_t, 0x40, 4>(channel); }

    // The halfwords +0x20..+0x36 that a new sprite starts with at 0.
    static constexpr uint32_t motion_halfwords_offset = 0x20;
    static constexpr uint32_t motion_halfwords = 12;
};

// Motion flags (word +0x1C).
namespace motion_flag {
constexpr uint32_t skippable = 0x00001;
constexpr uint32_t mirror_x = 0x00002;
constexpr uint32_t mirror_y = 0x00004;
constexpr uint32_t command_ended = 0x00008;
constexpr uint32_t relative_to_parent = 0x00010;
constexpr uint32_t sort_by_y = 0x00020;
constexpr uint32_t variant = 0x000C0;
constexpr uint32_t parent_velocity = 0x00100;
constexpr uint32_t pinned_to_parent = 0x00200;
constexpr uint32_t target_move = 0x00400;
constexpr uint32_t motion_ended = 0x00800;
constexpr uint32_t scale_steps = 0x01000;
constexpr uint32_t colour_steps = 0x02000;
constexpr uint32_t parent_draw_kind = 0x04000;
constexpr uint32_t parent_scale = 0x08000;
constexpr uint32_t parent_alpha = 0x10000;
// Both scripts ended: how every new sprite starts.
constexpr uint32_t initial = command_ended | motion_ended;
} // namespace motion_flag

} // namespace us
