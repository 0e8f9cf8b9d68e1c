#pragma once
// The scene-group bits of the group word 0x80130840: one group is resident at a time.
#include <cstdint>

namespace us::frontend {

constexpr uint32_t scene_group_bits = 0xFF00;
constexpr uint32_t group_r = 0x0100;
constexpr uint32_t group_p = 0x0200;
constexpr uint32_t group_q = 0x0400;
constexpr uint32_t group_s = 0x0800;
constexpr uint32_t group_t = 0x1000;
constexpr uint32_t group_p2 = 0x2000;
constexpr uint32_t group_u = 0x4000;
constexpr uint32_t group_v = 0x8000;

} // namespace us::frontend
