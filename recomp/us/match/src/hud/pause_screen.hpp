#pragma once
// What the pause screen's menu, its pages and the replay viewer share: the buttons they read
// from the steering controllers' input, and the clearing of that input.
#include <cstdint>

namespace us::match {

namespace pause_button {
constexpr uint16_t a = 0x8000;
constexpr uint16_t b = 0x4000;
constexpr uint16_t z = 0x2000;
constexpr uint16_t start = 0x1000;
constexpr uint16_t up = 0x0800;
constexpr uint16_t down = 0x0400;
constexpr uint16_t left = 0x0200;
constexpr uint16_t right = 0x0100;
constexpr uint16_t l = 0x0020;
} // namespace pause_button

// The four halfwords of the steering controllers' input set to 0.
void clear_pause_input(uint8_t* rdram);

} // namespace us::match
