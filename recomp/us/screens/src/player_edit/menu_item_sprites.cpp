// The item sprites of the group-R eight-item menu: each stands at the y of its item and is lit
// while the menu cursor is on it.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s27 {
namespace {

// Handles each item sprite through the item number in its motion parameter: one routine uses it to
// look up the sprite's row, the other compares it with the shared menu cursor to choose a palette.
constexpr int16_t item_x = 46;
constexpr uint32_t menu_item_rows = 9;
constexpr uint16_t palette_bank = 128, lit_palette = 0x73, unlit_palette = 0x72;

uint16_t item_of(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()).parameter(); }

void place_menu_item_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_menu_item_sprite);
    const sprite_record s = r.arg<sprite_record>();
    // The rows are unsigned bytes, so y lies in 0 to 255, and the span of nine covers parameters 0
    // to 8.
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), item_x, int16_t{r.span<uint8_t>(ram::menu8_label_rows, menu_item_rows)[item_of(r, s)].get()});
    r.ret(0);
}

void light_menu_item_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::light_menu_item_sprite);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // The cursor is cast to an unsigned byte before the compare: a cursor of -1 becomes 255 and
    // lights none of the items 0 to 8.
    const bool lit = item_of(r, s) == static_cast<uint8_t>(ram::menu8_cursor(rdram).get());
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), palette_bank, lit ? lit_palette : unlit_palette);
    // Passes on the result of the sprite update, where the placing routine returns 0.
    r.ret(r.call(frontend::fn::update_sprite_no_motion, s.addr(), s.motion_record().get()));
}

} // namespace

routine_table menu_item_sprite_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_menu_item_sprite),
        US_ROUTINE(light_menu_item_sprite),
    };
    return {section, table};
}

} // namespace us::screens::s27
