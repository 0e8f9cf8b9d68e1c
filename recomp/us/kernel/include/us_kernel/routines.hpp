#pragma once
// The kernel's translated routines, one table per source file.
#include "us_common/routine_table.hpp"

namespace us::kernel {

routine_list sequence_step_routines();
routine_list cart_rom_routines();
routine_list rom_file_routines();
routine_list overlay_loader_routines();
routine_list expansion_loader_routines();

} // namespace us::kernel
