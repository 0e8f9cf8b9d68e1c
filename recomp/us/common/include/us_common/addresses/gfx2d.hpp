#pragma once
// Game addresses of the 2D graphics that other areas call.
#include <cstdint>

#include "us_common/routine.hpp"

namespace us::gfx2d::fn {

US_FN(set_default_clip_window, 0x80042C94);
US_FN(stop_confetti, 0x80047870);
US_FN(load_element_palette_table, 0x80047F28);
US_FN(decide_parameter_set_flag, 0x80046344);
// Graphics files: a0 = file number, v0 = its cached, relocated copy.
US_FN(load_display_list_file, 0x80040ED0);

// 2D routines the front-end kernel calls (palettes, sprite and element release).
US_FN(copy_colours, 0x80042D50);
US_FN(share_sprite_palette, 0x80042F80);
US_FN(release_palette_slot, 0x80043080);
US_FN(set_sprite_palette, 0x80043548);
US_FN(mark_palette_slot_used, 0x800436BC);
US_FN(nop_routine_b, 0x80045188);
US_FN(clear_element, 0x80047E58);

} // namespace us::gfx2d::fn
