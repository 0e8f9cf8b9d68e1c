#pragma once
// During an online match the game's clock is the lockstep exchange's deterministic time, so both
// peers read the same times and their timers fire after the same input frames.
#include "solstice/clock.hpp"

namespace vlm::net {

// The count source over the program's session: applies while a network match is connected.
const solstice::CountSource* lockstep_count_source();

} // namespace vlm::net
