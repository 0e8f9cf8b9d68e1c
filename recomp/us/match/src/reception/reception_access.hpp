#pragma once
// What the ball-reception section's searches and handlers share: the ball path, planar
// distances, the team's jump-meeting slots, the chaser ranking and the handlers' frame pattern.
#include <cmath>
#include <cstdint>

#include "../behaviour/behaviour_access.hpp"
#include "../action_frame.hpp"
#include "../motion/motion_access.hpp"

namespace us::match::reception {

using behaviour::last_path_step;
using behaviour::path_step;
using behaviour::trunc16;
using motion::model_of;
using motion::play_phase;

// One of a team's four jump-meeting slots: the figure that claimed it and the meeting point.
struct jump_meeting_slot : record_view<jump_meeting_slot> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;

    mem_ref<uint32_t> figure() const { return field<uint32_t, 0x00>(); }
    mem_ref<int16_t> z() const { return field<int16_t, 0x04>(); }
    mem_ref<int16_t> x() const { return field<int16_t, 0x06>(); }
};

inline jump_meeting_slot meeting_slot(const routine& r, const team_record& t, uint32_t i) {
    return r.view<jump_meeting_slot>(t.jump_meeting_slot(i));
}

// The planar distance between (z0, x0) and (z1, x1), in single precision.
inline float point_distance(float z0, float x0, float z1, float x1) {
    const float dx = x1 - x0;
    const float dz = z1 - z0;
    return std::sqrt(dx * dx + dz * dz);
}

inline keyed_pair rank_entry(const routine& r, uint32_t k) {
    r.require_index(k, pitch_slots, "chaser ranking entry");
    return r.view<keyed_pair>(ram::chaser_rank_list + keyed_pair::size * k);
}

} // namespace us::match::reception
