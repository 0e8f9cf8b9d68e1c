#pragma once
// What the practice routines share: the practice module's record of the running drill and the
// level table index it keeps.
#include <cstdint>

#include "../match_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"

namespace us::match::practice {

// The practice module's record (module state at 0x801A6CBC).
struct practice_record : record_view<practice_record> {
    static constexpr uint32_t size = 0x24;
    using record_view::record_view;

    mem_ref<uint32_t> marked_figure() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint16_t> practice_flags() const { return field<uint16_t, 0x04>(); }
    mem_ref<int16_t> shots_left() const { return field<int16_t, 0x06>(); }
    mem_ref<int16_t> hit_count() const { return field<int16_t, 0x08>(); }
    mem_ref<int16_t> time_left() const { return field<int16_t, 0x0A>(); }
    mem_ref<int16_t> event_countdown() const { return field<int16_t, 0x0C>(); }
    mem_ref<int16_t> aux_ticks() const { return field<int16_t, 0x0E>(); }
    mem_ref<int16_t> slow_start_ticks() const { return field<int16_t, 0x10>(); }
    mem_ref<uint16_t> streak_count() const { return field<uint16_t, 0x12>(); }
    mem_ref<uint16_t> marker_state() const { return field<uint16_t, 0x14>(); }
    mem_ref<uint16_t> marker_hold() const { return field<uint16_t, 0x16>(); }
    mem_ref<uint16_t> target_state() const { return field<uint16_t, 0x18>(); }
    mem_ref<int16_t> lit_target() const { return field<int16_t, 0x1A>(); }
    mem_ref<uint16_t> miss_count() const { return field<uint16_t, 0x1C>(); }
    mem_ref<uint8_t> practice_level() const { return field<uint8_t, 0x1F>(); }
    mem_ref<uint8_t> marker_result() const { return field<uint8_t, 0x20>(); }
};

inline practice_record record(const routine& r) { return r.view<practice_record>(scene3d::ram::drill_block); }

// Levels 0 to 8 have a row in each level table.
constexpr uint32_t practice_levels = 9;

inline uint8_t checked_level(const routine& r) {
    const uint8_t level = record(r).practice_level();
    r.require_index(level, practice_levels, "practice level");
    return level;
}

// The level flags of the shooting drill (section 55's data, one byte per level): board size 1.0
// or 1.5, a wall of dummies (the board then on the spot's side), the far free-kick spot.
using ram::level_flags;
namespace level_flag {
constexpr uint8_t board_1_0 = 0x02;
constexpr uint8_t board_1_5 = 0x04;
constexpr uint8_t wall_of_dummies = 0x08;
constexpr uint8_t far_spot = 0x10;
} // namespace level_flag
inline uint8_t level_flag_byte(const routine& r) { return r.span<uint8_t>(level_flags + checked_level(r), 1)[0]; }

// The module's object words: the five wall dummies of the shooting drill or the five targets of
// the kicking drill; 0 until created (or while the object pool was full).
constexpr global_array<uint32_t, 5> drill_objects{0x801F00B0};
constexpr uint32_t drill_object_count = 5;
// The two looks of the marking ring and the kicking targets (module data).
using ram::plain_look;
using ram::lit_look;

constexpr uint16_t drill_over = 0x02;
constexpr uint8_t practice_restart_phase = 14;

// The end of every attempt: play stops in the practice restart phase at the ball's place.
inline void start_practice_restart(const routine& r) {
    r.call(fn::reset_play_state);
    const match_ball b = ball(r);
    b.restart_countdown() = 0xFFFF;
    kernel::ram::match_scene_mode(r.rdram()) = practice_restart_phase;
    ::us::ram::restart_phase(r.rdram()) = practice_restart_phase;
    b.stoppage_z() = static_cast<int16_t>(trunc_w(b.pos_z().get()));
    b.stoppage_x() = static_cast<int16_t>(trunc_w(b.pos_x().get()));
    r.call(fn::set_restart_spot_for_phase);
}

} // namespace us::match::practice
