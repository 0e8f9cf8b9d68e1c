#pragma once
// Game addresses of the front-end kernel that other areas read.
#include <cstdint>

#include "us_common/record.hpp"

namespace us::ram {

// The running front-end task; its object is the task's word +0x14.
constexpr global<uint32_t> current_task{0x801EF9D0};
constexpr uint32_t task_object_offset = 0x14;

} // namespace us::ram
