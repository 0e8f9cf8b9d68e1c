#pragma once
// Every translated routine of the USA release's main segment, gathered from all areas.
#include <vector>

#include "us_common/routine_table.hpp"

namespace us {

// All routines of the main segment with their addresses and names, in address order.
std::vector<routine_entry> main_segment_routines();

// Makes every routine of the main segment callable through the function lookup.
void install_main_segment();

} // namespace us
