#pragma once
// The console's controller button word as the kernel's screens read it.
#include <cstdint>

namespace us::kernel::buttons {

constexpr uint16_t A = 0x8000, B = 0x4000, Z = 0x2000, START = 0x1000;
constexpr uint16_t UP = 0x0800, DOWN = 0x0400, LEFT = 0x0200, RIGHT = 0x0100, L = 0x0020, R = 0x0010;
constexpr uint16_t C_UP = 0x0008, C_DOWN = 0x0004, C_LEFT = 0x0002, C_RIGHT = 0x0001;
constexpr uint16_t directions = UP | DOWN | LEFT | RIGHT;

} // namespace us::kernel::buttons
