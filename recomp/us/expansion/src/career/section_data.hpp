#pragma once
// Reads of section 62's tables by an index the career state gives. Several tables are indexed
// past their own entries by later stages and seasons; such a read goes on into the data that
// follows, as the game does, and only one that leaves the section's data ends the program.
#include <cstdint>

#include "us_common/routine.hpp"
#include "us_common/sections.hpp"

namespace us::expansion {

constexpr uint32_t career_data_section = 62;

// [at, at + bytes) within the section's copied data and its zero-filled area.
inline bool inside_career_data(uint64_t at, uint32_t bytes) {
    const section_row& s = section(career_data_section);
    return at >= s.vram && at + bytes <= uint64_t{s.bss} + s.bss_bytes;
}

// The s16 entry `index` of the table at `table`.
inline int16_t career_table_entry(const routine& r, uint32_t table, uint32_t index) {
    const uint64_t at = table + 2 * uint64_t{index};
    if (!inside_career_data(at, 2)) {
        r.fatal("entry %u of the table at 0x%08X lies outside section %u's data\n", index, table, career_data_section);
    }
    return r.span<int16_t>(static_cast<uint32_t>(at), 1)[0];
}

} // namespace us::expansion
