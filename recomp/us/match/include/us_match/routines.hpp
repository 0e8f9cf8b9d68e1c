#pragma once
// The match area's translated routines, one table per source file; each names its section.
#include "us_common/routine_table.hpp"

namespace us::match {

// Section 24, the match motion library.
routine_table geometry_routines();
routine_table region_routines();
routine_table ordering_routines();

// Section 2, the match frame loop.
routine_table figure_handler_routines();

} // namespace us::match
