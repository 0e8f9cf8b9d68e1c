#pragma once
// The match camera's tables of the synthetic release-A image (the match logic's data): the
// elevation by the user's camera setting and the corner views' look points by corner (the
// distance tables are still left zero, see unwritten_match_data.md). Each value is the image's
// choice (the cartridge carries the real ones), taken from what the reading camera programs do
// with it; the comment beside each says why. Elevations are degrees above the horizontal; look
// points are match units (the touch lines at x = +-351, the goal lines at z = +-509).
#include <cstdint>

#include "support/rom_builder.hpp"
#include "synthetic_demo_data.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_match_constants_d5 {

namespace s49 = us::match::s49::ram;
using synthetic_release_a::demo::put_section_s16s;

// The match logic's section, whose data carries the camera tables.
inline constexpr uint32_t logic_section = 49;

inline void put_match_constants_d5(support::RomBuilder& rom) {
    // The elevation by setting 0 to 3: from a low 15 degrees, 5 more for each setting, to 30.
    // The end view adds a hundredth of a degree per unit of |focus z|, about 5 at either goal
    // line, so every setting stays a look from above the play, well short of straight down, and
    // above the 3-degree and 7-degree tilts the scripted moves take for their low views.
    put_section_s16s(rom, logic_section, s49::camera_elevation_table.addr, {15, 20, 25, 30});

    // The corner views' look points by corner (in the order of the corner zones: 0 at +z and
    // +x, 1 at +z and -x, 2 at -z and +x, 3 at -z and -x): between the corner flag and the goal
    // mouth, 200 out from the pitch's middle across it (151 in from the touch line) and 440 along
    // it (69 short of the goal line, inside the depth of the box), so the view holds both the
    // taker at the flag and the box the ball is played into.
    put_section_s16s(rom, logic_section, s49::corner_camera_x_table.addr, {200, -200, 200, -200});
    put_section_s16s(rom, logic_section, s49::corner_camera_z_table.addr, {440, 440, -440, -440});
}

} // namespace synthetic_match_constants_d5
