#pragma once
// What the practice routines share: the practice module's record of the running drill and the
// level table index it keeps.
#include <cstdint>

#include "../match_access.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us::match::practice {

// The practice module's record (module state at 0x801A6CBC).
struct practice_record : record_view<practice_record> {
    static constexpr uint32_t size = 0x24;
    using record_view::record_view;

    mem_ref<uint32_t> marked_figure() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint16_t> practice_flags() const { return field<uint16_t, 0x04>(); }
    mem_ref<int16_t> time_left() const { return field<int16_t, 0x0A>(); }
    mem_ref<int16_t> event_countdown() const { return field<int16_t, 0x0C>(); }
    mem_ref<int16_t> lit_target() const { return field<int16_t, 0x1A>(); }
    mem_ref<uint8_t> practice_level() const { return field<uint8_t, 0x1F>(); }
};

inline practice_record record(const routine& r) { return r.view<practice_record>(scene3d::ram::drill_block); }

// Levels 0 to 8 have a row in each level table.
constexpr uint32_t practice_levels = 9;

inline uint8_t checked_level(const routine& r) {
    const uint8_t level = record(r).practice_level();
    r.require_index(level, practice_levels, "practice level");
    return level;
}

} // namespace us::match::practice
