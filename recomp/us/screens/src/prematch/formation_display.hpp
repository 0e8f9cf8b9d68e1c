#pragma once
// What the formation editor's display routines share: a sprite step's sprite and motion record,
// the one-frame flag word A, the script register, the row parameter of a spawned row sprite,
// the overlay's tables read by index, the plate rows' y, the sizes of the shown formation's
// lines and the alpha fade-in.
#include <cstdint>

#include "formation_editor.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s32 {

// A sprite task's step receives its task and the task's object, the sprite.
struct sprite_step {
    uint32_t sprite;
    sprite_motion motion;
};

inline sprite_step step_of(const routine& r) {
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    return {sprite, r.view<sprite_motion>(r.view<sprite_record>(sprite).motion_record())};
}

inline void update(const routine& r, const sprite_step& st) {
    r.call(frontend::fn::update_sprite, st.sprite, st.motion.addr());
}

inline bool flag_a(const routine& r, uint32_t bits) { return r.call<uint32_t>(frontend::fn::test_fe_flag_a, bits) != 0; }
inline int8_t script_register(const routine& r) { return static_cast<int8_t>(r.call<uint32_t>(frontend::fn::get_script_register) & 0xFF); }

// The low byte of a row sprite's parameter.
inline uint8_t row_byte(const sprite_motion& m) { return static_cast<uint8_t>(m.parameter() & 0xFF); }

// The sprite of the task that owns the sprite's task.
inline sprite_record parent_sprite(const routine& r, const sprite_motion& m) {
    const fe_task own = r.view<fe_task>(m.owner_task());
    return r.view<sprite_record>(r.view<fe_task>(own.parent()).object());
}

inline uint8_t data_byte(const routine& r, uint32_t at) { return r.span<uint8_t>(at, 1)[0]; }
inline int16_t data_half(const routine& r, uint32_t at) { return r.span<int16_t>(at, 1)[0]; }
inline uint32_t data_word(const routine& r, uint32_t at) { return r.span<uint32_t>(at, 1)[0]; }

inline int16_t plate_row_y(const routine& r, uint32_t row) { return data_half(r, ram::plate_row_y + 2 * row); }

inline uint8_t line_size(const routine& r, int8_t formation, uint32_t line) {
    return static_cast<uint8_t>(r.call<uint32_t>(frontend::shared::fn::count_formation_line_slots, formation, int8_t(line)) & 0xFF);
}

// The code (1-3) of the line chosen in the line item.
inline uint8_t moved_line_code(const routine& r) { return data_byte(r, ram::moved_line_codes + ram::line_cursor(r.rdram())); }

inline team_record edited_team_record(const routine& r) { return r.at(::us::ram::team_records, edited_side(r)); }

// Alpha up by 16 while below 240, else opaque.
inline void fade_in(uint32_t sprite_addr, const routine& r) {
    const mem_ref<uint8_t> a = r.view<sprite_record>(sprite_addr).alpha();
    a = static_cast<uint8_t>(a < 240 ? a + 16 : 255);
}

} // namespace us::screens::s32
