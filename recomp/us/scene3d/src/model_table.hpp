#pragma once
// The model table's extent, shared by the loader and the instantiation.
#include <cstdint>

#include "us_common/routine.hpp"

namespace us::scene3d {

// The descriptor's load flag that says the file is in memory.
constexpr uint32_t model_loaded = 1;

// Entries before the terminating one (file number negative); the table is game data and must end.
uint32_t model_count(const routine& r);

} // namespace us::scene3d
