#pragma once
// The kernel's translated routines, one table per source file.
#include "us_common/routine_table.hpp"

namespace us {

routine_list sequence_step_routines();

} // namespace us
