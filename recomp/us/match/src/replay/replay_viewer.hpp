#pragma once
// What the replay viewer's set-up shares with the viewer: the sprites of its frame.
#include "us_common/routine.hpp"

namespace us::match {

// Sprites 118-122: the viewer's frame, its title and the blinking prompt.
void show_viewer_frame(const routine& r);

} // namespace us::match
