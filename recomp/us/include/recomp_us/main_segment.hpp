#pragma once
// Every translated routine of the USA release, gathered from all areas' file tables.
#include <cstdint>
#include <span>
#include <vector>

#include "us_common/routine_table.hpp"

namespace us {

// Every file's table of the release; each names its section.
std::span<const routine_table> routine_tables();

// The translated routines of one section, in address order.
std::vector<routine_entry> section_routines(uint32_t section);

// All translated routines of the main segment, in address order.
std::vector<routine_entry> main_segment_routines();

// Makes every translated routine of the main segment callable through the function lookup,
// for tests and benchmarks that run routines without a boot.
void install_main_segment();

} // namespace us
