#pragma once
// Game addresses of the sound driver that other areas touch.
#include <cstdint>

#include "us_common/record.hpp"

namespace us::ram {

// Where the music reader takes its next command byte from.
constexpr global<uint32_t> sequence_read_pointer{0x800A089C};

} // namespace us::ram
