#pragma once
// Every translated routine of the USA release's main segment, gathered from all areas.
#include <cstdint>
#include <vector>

#include "us_common/routine_table.hpp"

namespace us {

// All routines of the main segment with their addresses and names, in address order.
std::vector<routine_entry> main_segment_routines();

// An overlay section's translated routines, with where the section lies in the ROM and where
// its code runs.
struct overlay_section {
    uint32_t index;
    uint32_t rom;
    uint32_t vram;
    uint32_t size;
    routine_list routines;
};

// Section 25, the decompressor that unpacks zlib-compressed ROM files.
overlay_section decompressor_section();

// Makes every routine of the main segment callable through the function lookup.
void install_main_segment();

} // namespace us
