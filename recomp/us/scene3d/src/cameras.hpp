#pragma once
// A camera's eye and axes as the culling, the slices and the billboards read them.
#include <array>
#include <cstdint>

#include "us_common/routine.hpp"

namespace us::scene3d {

struct camera_view {
    std::array<float, 3> eye, back, up, right;
};

// Camera 0 or 1; any other number ends the routine with a message.
uint32_t camera_index(const routine& r, uint32_t camera);
camera_view camera_of(const routine& r, uint32_t camera);

} // namespace us::scene3d
