#pragma once
// What the scheduler and the frame lists share with the graphics frames.
#include <cstdint>

#include "us_common/routine.hpp"

namespace us::kernel {

// Graphics frame 0 or 1.
uint32_t gfx_frame_address(uint32_t index);
// The frame whose task is `task`, or 0 for a task of neither frame.
uint32_t gfx_frame_of(uint8_t* rdram, uint32_t task);
// The slot holding the frame buffer `address` among the slots in rotation (three while a drop
// to two buffers is under way), or 0.
uint32_t slot_of_framebuffer(const routine& r, uint32_t address);

} // namespace us::kernel
