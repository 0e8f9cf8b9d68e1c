#pragma once
// Match setting bytes of the main segment that the front end's screens and the match start both
// write, kept apart from the engine's long list so that a screen can name them alone.
#include <cstdint>

#include "us_common/record.hpp"

namespace us::engine::ram {
// The level option of sides under computer control (the period clock reads it too).
constexpr global<uint8_t> computer_level_option{0x80131075};
} // namespace us::engine::ram
