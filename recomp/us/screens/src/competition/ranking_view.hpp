#pragma once
// What the player ranking screen's sprite routines share: the list shown, a row sprite's slot
// (the low byte of its motion parameter), its row (the first row shown plus the slot) and table
// entry (the same in eight bits), the digit images of group 51, colours and the sprite update.
#include <cstdint>

#include "round_heading.hpp"
#include "sprite_args.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s38::ranking {

struct rgb {
    uint8_t red, green, blue;
};

inline bool list_a(const routine& r) { return ram::ranking_table_kind(r.rdram()) != 0; }
inline sprite_record sprite_at(const routine& r, uint32_t sprite) { return r.view<sprite_record>(sprite); }
inline uint32_t motion_address(const routine& r, uint32_t sprite) { return sprite_at(r, sprite).motion_record(); }
inline sprite_motion motion_of(const routine& r, uint32_t sprite) { return r.view<sprite_motion>(motion_address(r, sprite)); }
inline uint8_t slot_of(const routine& r, uint32_t sprite) { return motion_of(r, sprite).index(); }
inline int16_t first_row(const routine& r) { return screens::ram::first_row(r.rdram()); }
// Row first_row + slot, a 16-bit sum, naming one of the ten rows.
inline uint32_t row_of(const routine& r, uint32_t sprite) {
    const auto row = static_cast<int16_t>(first_row(r) + slot_of(r, sprite));
    if (row < 0 || row >= static_cast<int16_t>(ram::ranking_rows)) {
        r.fatal("row %d of the sprite at 0x%08X lies outside the ten rows\n", row, sprite);
    }
    return static_cast<uint32_t>(row);
}
// The table entry of a row sprite: the low byte of the first row plus the slot, in eight bits.
inline uint8_t entry_of(const routine& r, uint32_t sprite) {
    return static_cast<uint8_t>((static_cast<uint16_t>(first_row(r)) & 0xFF) + slot_of(r, sprite));
}
inline bool visible(const routine& r, uint32_t sprite) { return sprite_at(r, sprite).draw_state() != 0; }
inline void set_visible(const routine& r, uint32_t sprite, bool shown) { sprite_at(r, sprite).draw_state() = shown ? 1 : 0; }
inline void update(const routine& r, uint32_t sprite) { r.call(frontend::fn::update_sprite, sprite, motion_address(r, sprite)); }
inline void update_no_motion(const routine& r, uint32_t sprite) {
    r.call(frontend::fn::update_sprite_no_motion, sprite, motion_address(r, sprite));
}
inline void paint(const routine& r, uint32_t sprite, rgb c) {
    const sprite_record s = sprite_at(r, sprite);
    s.red() = c.red;
    s.green() = c.green;
    s.blue() = c.blue;
}
// Entry n of image group 51, the digits and captions of the screen.
inline void set_digit_image(const routine& r, uint32_t sprite, uint32_t n) { sprite_at(r, sprite).image() = heading::group51_image(r, n); }

} // namespace us::screens::s38::ranking
