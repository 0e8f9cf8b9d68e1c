#pragma once
// Game addresses of the 2D graphics that other areas call.
#include <cstdint>

#include "us_common/routine.hpp"

namespace us::gfx2d::fn {

US_FN(set_default_clip_window, 0x80042C94);
US_FN(stop_confetti, 0x80047870);
US_FN(load_element_palette_table, 0x80047F28);
US_FN(decide_parameter_set_flag, 0x80046344);

} // namespace us::gfx2d::fn
