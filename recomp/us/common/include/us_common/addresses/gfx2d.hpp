#pragma once
// Game addresses of the 2D graphics that other areas call.
#include <cstdint>

namespace us::fn {

constexpr uint32_t set_default_clip_window = 0x80042C94;
constexpr uint32_t clear_word_800c12a0 = 0x80047870;
constexpr uint32_t copy_colour_table_800c12f4 = 0x80047F28;

} // namespace us::fn
