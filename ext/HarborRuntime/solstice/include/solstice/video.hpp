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
// Sends the message registered for the SI event (controller reads and queries completing).
void post_si_event();

void set_vi_rate(uint32_t rate);
uint32_t get_vi_rate();
// The flat-out mode, for test runs that want the game's frames as fast as the host makes them: a
// retrace comes as soon as the game idles (every game thread waits for a message, and no message,
// graphics action, signal-processor task or timer it would hear of is under way), one retrace's
// time after the last at the latest, counted one by one; and the OS layer's threads spin a moment
// before they sleep in a wait. What the game sees is then what it sees on a host fast enough to
// finish every frame's work before the next retrace, however long the host takes over it: a
// retrace never comes while a game thread runs. While a timer is set the game is never idle, so
// once every game thread waits the retraces then come at the retrace rate. Off, the default and
// the program's, the retraces follow the clock at the retrace rate; a VI callback paces them in
// either case. Set it between sessions.
void set_flat_out(bool on);
uint64_t get_vi_count();
// Returns once the VI count has moved on (or the session is ending).
void wait_for_vi();

// Console addresses in the two direct-mapped segments lose their segment bits.
constexpr uint32_t virtual_to_physical(uint32_t address) {
    return address >= 0x80000000u && address <= 0xBFFFFFFFu ? address & 0x1FFFFFFFu : address;
}

} // namespace solstice
