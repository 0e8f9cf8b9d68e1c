#pragma once
// Game addresses of the front-end kernel that other areas read.
#include <cstdint>

#include "us_common/record.hpp"

namespace us::fn {

// Task services of the front-end kernel.
constexpr uint32_t spawn_delayed_task = 0x801B61F0;
constexpr uint32_t end_current_task = 0x801B63D4;
// Section 18's set-up, run right after the section is loaded into its own slot.
constexpr uint32_t run_section18_setup = 0x801EFD90;

} // namespace us::fn

namespace us::ram {

// The running front-end task; its object is the task's word +0x14.
constexpr global<uint32_t> current_task{0x801EF9D0};
constexpr uint32_t task_object_offset = 0x14;

} // namespace us::ram
