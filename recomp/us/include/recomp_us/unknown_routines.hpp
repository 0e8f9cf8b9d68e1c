#pragma once
// Routines translated code calls that no description makes buildable: each stands at a project
// address (no game address is known either), so neither a native body nor the cartridge's own
// code can be reached for it. Each does nothing, returns 0 and says once on standard error which
// routine it stands for; the census of routines not built yet keeps listing them.
#include <span>

#include "us_common/routine_table.hpp"

namespace us {

// Their tables, each naming the section its caller runs in; `routine_tables()` holds them too.
std::span<const routine_table> unknown_routine_tables();

} // namespace us
