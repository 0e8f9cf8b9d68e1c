#pragma once
// Game addresses of the front-end kernel that other areas read.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::frontend::fn {

// Task services of the front-end kernel.
US_FN(spawn_delayed_task, 0x801B61F0);
US_FN(end_current_task, 0x801B63D4);
// Section 18's set-up, run right after the section is loaded into its own slot.
US_FN(run_variant_patches_s18, 0x801EFD90);

// Re-marks a side's selected players after its marks were cleared.
US_FN(rebuild_side_selection, 0x803B4C94);

} // namespace us::frontend::fn

namespace us::frontend::ram {

// The common records' globals (game_state.hpp, sprites.hpp) are reached as ram:: too.
using namespace ::us::ram;

// The running front-end task; its object is the task's word +0x14.
constexpr global<uint32_t> current_task{0x801EF9D0};
constexpr uint32_t task_object_offset = 0x14;

} // namespace us::frontend::ram
