#pragma once
// The match camera's tables of the synthetic release-A image (the match logic's data): the
// elevation and the distances by the user's camera setting, the view build's degree factor and
// the corner views' look points by corner. Each value is the image's choice (the cartridge
// carries the real ones), taken from what the reading camera programs do with it; the comment
// beside each says why. Elevations are degrees above the horizontal; distances and look points
// are match units (the touch lines at x = +-351, the goal lines at z = +-509).
#include <cstdint>
#include <numbers>

#include "support/rom_builder.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::match_camera {

namespace s49 = us::match::s49::ram;
using synthetic_image::put_section_f64;
using synthetic_image::put_section_s16s;

// The match logic's section, whose data carries the camera tables.
inline constexpr uint32_t logic_section = 49;

// The elevation by setting 0 to 3: from a low 15 degrees, 5 more for each setting, to 30.
// The end view adds a hundredth of a degree per unit of |focus z|, about 5 at either goal
// line, so every setting stays a look from above the play, well short of straight down, and
// above the 3-degree and 7-degree tilts the scripted moves take for their low views.
inline void put_camera_elevations(support::RomBuilder& rom) {
    put_section_s16s(rom, logic_section, s49::camera_elevation_table.addr, {15, 20, 25, 30});
}

// The open-play distance by setting 0 to 3: from 450, 100 more for each setting, to 750. At
// the flattest elevation the nearest setting's eye stands some 120 above the pitch and 430
// back from the focus, and the farthest 375 up and 650 back at the steepest; each stays
// farther out than every scripted close view (the restarts' near distances of 150 to 300,
// the free kicks' 250, the touchline moves' 80 to 230).
inline void put_camera_distances(support::RomBuilder& rom) {
    put_section_s16s(rom, logic_section, s49::camera_distance_table.addr, {450, 550, 650, 750});
    // The closer look the trap's 40 frames take: 50 short of the open-play distance of the same
    // setting, a tenth or so nearer, which the camera's 5-a-frame easing closes in 10 frames and
    // opens again as long once the timer has run out.
    put_section_s16s(rom, logic_section, s49::camera_alt_distance_table.addr, {400, 500, 600, 700});
    // The far distance of the foul restarts' cameras (the phase set-up's start and the distance
    // their close-in backs out to): the open-play distance of the same setting, so the view opens
    // back to the one open play takes up again after the kick.
    put_section_s16s(rom, logic_section, s49::camera_phase5_distance_table.addr, {450, 550, 650, 750});
}

// The view build's factor: the record's pitch and yaw are degrees and `sine` and `cosine`
// take radians, so it is the unit conversion, pi / 180.
inline void put_camera_degree_factor(support::RomBuilder& rom) {
    put_section_f64(rom, logic_section, s49::camera_degree_factor.addr, std::numbers::pi / 180);
}

// The corner views' look points by corner (in the order of the corner zones: 0 at +z and
// +x, 1 at +z and -x, 2 at -z and +x, 3 at -z and -x): between the corner flag and the goal
// mouth, 200 out from the pitch's middle across it (151 in from the touch line) and 440 along
// it (69 short of the goal line, inside the depth of the box), so the view holds both the
// taker at the flag and the box the ball is played into.
inline void put_corner_camera_look_points(support::RomBuilder& rom) {
    put_section_s16s(rom, logic_section, s49::corner_camera_x_table.addr, {200, -200, 200, -200});
    put_section_s16s(rom, logic_section, s49::corner_camera_z_table.addr, {440, 440, -440, -440});
}

} // namespace synthetic_image::match_camera
