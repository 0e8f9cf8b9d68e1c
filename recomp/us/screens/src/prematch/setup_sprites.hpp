#pragma once
// What the formation set-up screen's sprite routines share: showing and hiding, the slot
// sprites that vanish while the custom formations are being worked on, the fade in, and the
// entry a row of the custom list shows.
#include <algorithm>
#include <cstdint>

#include "prematch_sprites.hpp"
#include "setup_screen.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s37 {

// The sprite forms and data readers of the pre-match screens.
using prematch::byte_at;
using prematch::fe_sprite;
using prematch::half_at;
using prematch::script_routine;
using prematch::sprite_step;
using prematch::word_at;

inline void set_shown(const sprite_record& s, bool on) { s.draw_state() = on ? draw_state_sprite : draw_state_hidden; }
inline void shown_unless_busy(const routine& r, const sprite_record& s) { set_shown(s, ram::fs_custom_busy(r.rdram()) != 1); }

// Alpha up by 16 a frame, `top` once within 16 of it.
inline void fade_in(const sprite_record& s, uint8_t top = 255) {
    const mem_ref<uint8_t> alpha = s.alpha();
    alpha = alpha > top - 17 ? top : static_cast<uint8_t>(alpha + 16);
}

// The custom list's row: the entry it shows, one above the scroll for the list's top row, held
// to the sixteen entries.
inline uint32_t custom_row_entry(const routine& r, uint32_t row) {
    const int32_t entry = static_cast<int32_t>(ram::fs_custom_list_scroll(r.rdram()).get()) + static_cast<int32_t>(row) - 1;
    return static_cast<uint32_t>(std::clamp<int32_t>(entry, 0, ram::custom_entries - 1));
}

} // namespace us::screens::s37
