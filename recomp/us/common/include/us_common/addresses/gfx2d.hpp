#pragma once
// Game addresses of the 2D graphics that other areas call.
#include <cstdint>

#include "us_common/gfx2d.hpp"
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

// 2D routines the sprite script commands call (palette pointing and element fields).
US_FN(point_sprite_palette, 0x800435E4);
US_FN(set_element_byte12, 0x80040AD0);
US_FN(or_element_flags_0c, 0x80040AE8);
US_FN(set_element_word1c, 0x80040B08);

} // namespace us::gfx2d::fn

// Rumble records at boot and at the console's reset warning.
namespace us::gfx2d::fn {
US_FN(clear_rumble_records, 0x8003E9D0);
US_FN(reset_rumble, 0x8003EAE8);
} // namespace us::gfx2d::fn

// The 2D engine's per-frame steps the frame sequence runs.
namespace us::gfx2d::fn {
US_FN(update_rumble, 0x8003EDF0);
US_FN(update_colour_scales, 0x8003F31C);
US_FN(update_flash_level, 0x800477A0);
US_FN(draw_2d_effects, 0x80047AC0);
} // namespace us::gfx2d::fn

// 2D render state and modes.
namespace us::gfx2d::fn {
US_FN(begin_2d_drawing, 0x800412F0);
US_FN(apply_global_2d_mode, 0x80041368);
US_FN(set_2d_render_mode, 0x80041D6C);
} // namespace us::gfx2d::fn

namespace us::gfx2d::ram {
// The common records' globals are reached as ram:: too.
using namespace ::us::ram;
// Static display lists of the 2D modes, indexed by the mode index's low five bits, and the
// list that opens every run of 2D drawing; both come with the ROM image.
constexpr global_array<uint32_t, 32> render_mode_lists{0x80088A30};
constexpr uint32_t start_2d_list = 0x800889D0;
} // namespace us::gfx2d::ram

// Clip windows and their scroll animation.
namespace us::gfx2d::fn {
US_FN(stop_clip_scroll, 0x80040F70);
US_FN(start_clip_scroll, 0x80040F80);
US_FN(step_clip_scroll, 0x80040F90);
US_FN(set_clip_origins, 0x80041148);
US_FN(set_clip_origin, 0x800411D8);
US_FN(set_clip_rects, 0x800411E4);
US_FN(set_clip_rect, 0x80041290);
US_FN(reset_clip_windows, 0x800412A8);
// Named apart from the front-end kernel's script routine of the same name.
US_FN(set_sprite_clip_window_2d, 0x80042CF8);
US_FN(clear_sprite_clip_window, 0x80042D3C);
// The kernel's step doubler for the front end's doubled frame counts.
US_FN(scale_duration_for_mode, 0x8000C250);
} // namespace us::gfx2d::fn

namespace us::gfx2d::ram {
// x0, y0, x0 + 4, y0 + 4, x1, y1, x1 - 4, y1 - 4 in quarter pixels.
constexpr global_array<int32_t, 8> default_clip_frame{0x80146850};
constexpr global<uint8_t> clip_scroll_number{0x800C03F0};
// 40 bytes per animation; the second table comes with the high-resolution code.
constexpr uint32_t clip_scroll_table = 0x80088930;
constexpr uint32_t clip_scroll_table_high = 0x80796858;
} // namespace us::gfx2d::ram

// Sprite texture loads.
namespace us::gfx2d::fn {
US_FN(load_sprite_texture, 0x80041E7C);
US_FN(load_sprite_second_texture, 0x8004267C);
} // namespace us::gfx2d::fn

namespace us::gfx2d::ram {
// Indexed by an image's format code; both come with the ROM image.
constexpr global_array<uint32_t, 5> tlut_mode_table{0x8009F768};
constexpr global_array<uint32_t, 5> image_format_table{0x8009F77C};
// The sixteen 16-colour palettes, loaded into texture memory as one 256-colour table.
constexpr uint32_t palette_cache_colours = 0x801465C8;
} // namespace us::gfx2d::ram

// Layers and sprite drawing.
namespace us::gfx2d::fn {
US_FN(draw_layer, 0x800413B4);
US_FN(draw_sprite, 0x800414C0);
US_FN(draw_element, 0x80047F90);
// In the expansion section's high-resolution code.
US_FN(hires_texture_rectangle, 0x80796008);
} // namespace us::gfx2d::fn

// Palette cache and sprite palettes.
namespace us::gfx2d::fn {
US_FN(assign_palette_slot, 0x80042DA0);
US_FN(reassign_sprite_palette, 0x80042F30);
US_FN(assign_palette_from_sprite, 0x80042F54);
US_FN(load_palette_block, 0x80043134);
US_FN(load_palette_slot, 0x80043190);
US_FN(reload_palette_cache, 0x800431D0);
US_FN(set_palette_slot, 0x800431FC);
US_FN(reset_palette_slots, 0x8004323C);
US_FN(clear_palette_slot_count, 0x80043294);
US_FN(clear_palette_slot_pin, 0x800432BC);
US_FN(copy_palette_colour_range, 0x800432E4);
US_FN(load_palette_slot_by_code, 0x80043434);
US_FN(load_palette_slots_from_list, 0x800434F4);
US_FN(pin_sprite_palette, 0x8004362C);
US_FN(mark_palette_slot_free, 0x800436D8);
US_FN(set_sprite_direct_palette, 0x800436F0);
US_FN(point_sprite_palette_fixed, 0x80043700);
US_FN(point_sprite_palette_unflagged, 0x80043748);
} // namespace us::gfx2d::fn

namespace us::gfx2d::ram {
// Bank b's table of block addresses; each block is sixteen palettes of 32 bytes (ROM data).
constexpr uint32_t palette_bank_table = 0x80079368;
} // namespace us::gfx2d::ram
