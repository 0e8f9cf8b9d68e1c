#pragma once
// What the formation editor's display routines share: a sprite step's sprite and motion record,
// the one-frame flag word A, the script register, the row parameter of a spawned row sprite,
// the overlay's tables read by index, the plate rows' y, the sizes of the shown formation's
// lines and the alpha fade-in; and what the editor's sprites share with the tactics screen's:
// the plates, the list switches, the block releases, the yes/no cursors, the reset lists and the
// main menu's entries.
#include <cstdint>
#include <iterator>

#include "formation_editor.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/match_setup.hpp"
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

// The words of a sprite's task: a shared player plate (+0x58), the 2D element chain (+0x5C) and
// the plate's third word (+0x60).
constexpr uint32_t plate_local = 13, chain_local = 14, third_local = 15;

// The 2D element chain of the task that draws a sprite.
inline uint32_t element_chain(const routine& r, const sprite_motion& m) { return r.view<fe_task>(m.owner_task()).local(chain_local); }
inline uint32_t element_chain_of(const routine& r, uint32_t sprite) {
    return element_chain(r, r.view<sprite_motion>(r.view<sprite_record>(sprite).motion_record()));
}

inline void show_if(const routine& r, uint32_t sprite, bool shown) {
    r.call(shown ? engine::fn::show_sprite : engine::fn::hide_sprite, sprite);
}

// Each frame a plate's sprite moves, the plate takes the sprite's place and is drawn.
inline void draw_plate(const routine& r, const fe_task& task, const sprite_step& st, uint32_t plate) {
    update(r, st);
    r.call(frontend::shared::fn::copy_sprite_xy_to_record, plate, st.sprite);
    r.call(frontend::shared::fn::update_player_panel, st.sprite, task.local(third_local).get(), task.local(chain_local).get(), plate);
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

// The record rows of the pak items: row p names record scroll + p - 1, kept within 0..15.
inline uint32_t record_of_row(const routine& r, uint8_t p) {
    constexpr int32_t last_record = 15;
    const int32_t k = int32_t{p} + ram::record_scroll(r.rdram()) - 1;
    return static_cast<uint32_t>(k < 0 ? 0 : k > last_record ? last_record : k);
}

// Alpha up by 16 while below 240, else opaque.
inline void fade_in(uint32_t sprite_addr, const routine& r) {
    const mem_ref<uint8_t> a = r.view<sprite_record>(sprite_addr).alpha();
    a = static_cast<uint8_t>(a < 240 ? a + 16 : 255);
}

// A sprite shown in the list level (state 1) or outside it, changed only in the frame of the
// flag word A bit that switches between the list and its page.
inline void show_on_list_switch(const routine& r, uint32_t sprite, uint32_t switch_flag, bool shown_in_list) {
    if (flag_a(r, switch_flag)) {
        show_if(r, sprite, (frontend::ram::menu_level_1(r.rdram()) == list_level) == shown_in_list);
    }
}

// A block-release flag set or cleared by a script, and the release of a sprite's element chain
// while that flag is 1.
template <const routine_id& Id, const auto& Flags, uint32_t Flag, uint8_t Value>
void set_block_release_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.at(Flags, Flag) = Value;
    r.ret(0);
}

template <typename Flags>
inline void release_blocks_if(const routine& r, uint32_t sprite, const Flags& flags, uint32_t flag) {
    if (r.at(flags, flag) == 1) {
        r.call(frontend::fn::free_block_chain, element_chain_of(r, sprite));
    }
}

// A yes/no cursor's picture, changed only when its cursor did.
inline void redraw_on_change(const routine& r, uint32_t sprite, uint8_t cursor, const global<uint8_t>& last, uint32_t image) {
    if (cursor != last(r.rdram())) {
        r.call(engine::fn::set_sprite_by_id, sprite, image);
    }
    last(r.rdram()) = cursor;
}

// The icons of three choices by row: images first, first + 1 and first + 2 with their palettes.
inline void set_choice_icon(const routine& r, uint32_t sprite, uint16_t row, uint32_t first_image) {
    static constexpr uint32_t palettes[] = {62, 48, 63};
    if (row < std::size(palettes)) {
        r.call(engine::fn::set_sprite_by_id, sprite, first_image + row);
        r.call(gfx2d::fn::set_sprite_palette, sprite, 34, palettes[row]);
    }
}

// The cursor of a list of resets: green on the way back (0), blue on a reset, red on the last
// (which resets everything); at x 384 on the choice's row.
inline void colour_choice_cursor(const routine& r, uint32_t sprite, uint8_t choice, uint8_t last, uint32_t row_y) {
    if (choice == 0) {
        r.call(engine::fn::set_sprite_rgb, sprite, 25, 255, 134);
    } else if (choice < last) {
        r.call(engine::fn::set_sprite_rgb, sprite, 6, 150, 255);
    } else if (choice == last) {
        r.call(engine::fn::set_sprite_rgb, sprite, 255, 50, 90);
    }
    r.call(frontend::fn::set_fe_sprite_position, sprite, int16_t{384}, data_half(r, row_y + 2 * uint32_t{choice}));
}

// A wording panel: the confirmation's wording in state 3, the list's in state 1 (its other
// wording after a return from a match), hidden in the other states.
inline void show_state_wording(const routine& r, const sprite_step& st, uint32_t confirm, uint32_t plain, uint32_t after_match) {
    r.call(engine::fn::show_sprite, st.sprite);
    const uint8_t state = frontend::ram::menu_level_1(r.rdram());
    if (state == selected_level) {
        r.call(scene3d::fn::init_elements_from_table, element_chain(r, st.motion), confirm, 1);
    } else if (state == list_level) {
        const uint32_t entry = ::us::ram::match_in_progress(r.rdram()) != 0 ? after_match : plain;
        r.call(scene3d::fn::init_elements_from_table, element_chain(r, st.motion), entry, 1);
    } else {
        r.call(engine::fn::hide_sprite, st.sprite);
    }
}

// The main menu's entries: the label's script and the plate's palette by whether the menu's
// cursor is on the entry (the sprite's index).
inline bool on_menu_cursor(const routine& r, const sprite_motion& m) { return m.parameter() == prematch::ram::top_choice(r.rdram()); }

inline void start_menu_label_script(const routine& r, uint32_t sprite, const sprite_motion& m) {
    r.call(frontend::fn::start_sprite_script, sprite,
           on_menu_cursor(r, m) ? frontend::shared::ram::choice_label_selected_script : frontend::shared::ram::choice_label_available_script);
}

inline void set_menu_plate_palette(const routine& r, uint32_t sprite, const sprite_motion& m) {
    if (on_menu_cursor(r, m)) {
        r.call(gfx2d::fn::set_sprite_palette, sprite, 32, 165);
    } else {
        r.call(frontend::shared::fn::set_side_palette_167_166, sprite);
    }
}

} // namespace us::screens::s32
