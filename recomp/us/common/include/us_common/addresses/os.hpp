#pragma once
// Console OS routines the game calls, as the runtime registers them in the main segment.
#include <cstdint>

namespace us::fn {

constexpr uint32_t osGetCount = 0x8005D670;
constexpr uint32_t osGetMemSize = 0x800619F0;

} // namespace us::fn
