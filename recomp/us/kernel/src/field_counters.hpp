#pragma once
// The counters that step once per video field: the game state's retrace timer and each rumble
// record's run and pause timers. The scheduler steps them at every retrace; during an online
// match, where the peers see different retraces within a frame, the shell's field-counter hook
// has them step after the game's controller read instead, by the fields of the input frame.
#include <cstdint>

#include "us_common/routine.hpp"

namespace us::kernel {

void step_field_counters(const routine& r, uint32_t fields);

// At a retrace: whether the retrace steps the counters.
bool retrace_steps_field_counters(const routine& r);
// After the game's controller read: steps the counters by the fields the hook names.
void step_field_counters_after_input(const routine& r);

} // namespace us::kernel
