#pragma once
// The console's video interface: a double-buffered state the game writes and the VI Thread plays.
#include <cstdint>

#include "solstice/os_task.hpp"

namespace solstice {

// All take the events lock and write the pending ("next") state.
void osViSetMode(uint8_t* rdram, uint32_t mode);
void osViSwapBuffer(uint32_t framebuffer);
void osViBlack(bool on);
void osViRepeatLine(bool on);
void osViSetSpecialFeatures(uint32_t features);
void osViSetEvent(uint32_t mq, uint32_t msg, uint32_t retrace_count);
uint32_t osViGetCurrentFramebuffer();
uint32_t osViGetNextFramebuffer();

// Event numbers the game registers: 4 SP, 5 SI, 6 AI, 9 DP; others are ignored.
void osSetEventMesg(uint32_t event, uint32_t mq, uint32_t msg);

void set_vi_rate(uint32_t rate);
uint32_t get_vi_rate();
uint64_t get_vi_count();
// Returns once the VI count has moved on (or the session is ending).
void wait_for_vi();

// Console addresses in the two direct-mapped segments lose their segment bits.
constexpr uint32_t virtual_to_physical(uint32_t address) {
    return address >= 0x80000000u && address <= 0xBFFFFFFFu ? address & 0x1FFFFFFFu : address;
}

} // namespace solstice
