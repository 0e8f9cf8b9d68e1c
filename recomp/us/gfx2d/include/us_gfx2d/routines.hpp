#pragma once
// The 2D graphics library's translated routines, one table per source file.
#include "us_common/routine_table.hpp"

namespace us::gfx2d {

// 2D render state and modes.
routine_table render_mode_routines();
// Clip windows.
routine_table clip_window_routines();
// Sprite texture loads.
routine_table texture_load_routines();
// Layers and sprite drawing.
routine_table sprite_drawing_routines();
// Palette cache and sprite palettes.
routine_table palette_cache_routines();
// 2D elements: pool, colour, settings and element drawing.
routine_table element_routines();
// Match support: rumble, line-ups and designated slots, match time and score states.
routine_table rumble_routines();
routine_table lineup_routines();
routine_table match_time_routines();
// Match support: computer substitutions, player-marker lists and palettes, marker objects.
routine_table substitution_routines();
routine_table marker_list_routines();
routine_table player_marker_routines();
// 2D element field setters.
routine_table element_setter_routines();
// The text encoding; name-field layout and squad display names.
routine_table text_encoding_routines();
routine_table name_field_routines();
// The font page display.
routine_table font_page_routines();
// The two-choice confirmation screen.
routine_table choice_screen_routines();
// Glyph drawing; the text and number renderers.
routine_table glyph_routines();
routine_table text_renderer_routines();
// The controller-pak test screen.
routine_table pak_test_screen_routines();

} // namespace us::gfx2d
