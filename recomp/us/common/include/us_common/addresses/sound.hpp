#pragma once
// Game addresses of the sound driver that other areas touch.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::sound::fn {

// Queues a sound id for the driver (a0: 1-15 control commands, 16-255 sequences, effects above).
US_FN(request_sound, 0x8004BEAC);

} // namespace us::sound::fn

namespace us::sound::ram {

// The common records' globals (game_state.hpp, sprites.hpp) are reached as ram:: too.
using namespace ::us::ram;

// Where the music reader takes its next command byte from.
constexpr global<uint32_t> seq_read_ptr{0x800A089C};

} // namespace us::sound::ram
