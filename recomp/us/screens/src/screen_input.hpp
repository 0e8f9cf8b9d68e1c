#pragma once
// What the screens of this area share: the D-pad repeat every set-up asks for, the menu buttons
// of the controller that drives the menus, the call of the screen's handler for the menu code of
// a frame, and the match set-up of the screens that lead to a match.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens {

inline void set_dpad_repeat(const routine& r) {
    constexpr uint16_t buttons = 0x0F00, first_delay = 18, interval = 4;
    r.call(frontend::fn::set_input_repeat, buttons, first_delay, interval);
}

// The repeat-filtered new buttons of the menu controller, at the address the side set-up keeps.
inline uint16_t menu_buttons(const routine& r) { return r.span<uint16_t>(::us::ram::setup_repeat_record(r.rdram()), 1)[0]; }

// The same with the second controller's merged in, unless the set-up turned that off.
inline uint16_t merged_menu_buttons(const routine& r) {
    uint16_t buttons = menu_buttons(r);
    if (::us::ram::single_side_control(r.rdram()) != 1) {
        buttons |= r.at(::us::ram::input_repeat_records, 1).pressed();
    }
    return buttons;
}

// The buttons of the first controller, or with the second controller's ORed in while the first
// presses none of A, B and the D-pad: so either of the first two controllers works the screen.
inline uint16_t either_controller_buttons(const routine& r) {
    constexpr uint16_t menu_bits = 0xCF00;
    uint16_t buttons = r.at(::us::ram::input_repeat_records, 0).pressed();
    if ((buttons & menu_bits) == 0) {
        buttons |= r.at(::us::ram::input_repeat_records, 1).pressed();
    }
    return buttons;
}

// The handler the screen's table names for the frame's menu code, called through the lookup
// with the step's task and object: a word naming no routine ends there. The table's size tells
// the reader: 7 codes (A, B, the D-pad, none), 10 (with L, Z and R) or 15 (with the C buttons
// and Start). Gives back the address of the handler it called.
template <uint32_t Codes>
inline uint32_t dispatch_menu_input(const routine& r, uint32_t task, uint32_t object, const global_array<uint32_t, Codes>& handlers,
                                uint16_t buttons) {
    static_assert(Codes == 7 || Codes == 10 || Codes == 15, "a menu reader's number of codes");
    const routine_id& reader = Codes == 7    ? frontend::fn::read_menu_input6
                               : Codes == 10 ? frontend::fn::read_menu_input10
                                             : frontend::fn::read_menu_input15;
    const uint8_t code = r.call<uint8_t>(reader, buttons);
    const uint32_t handler = r.at(handlers, code).get();
    r.call(fn_addr{handler}, task, object);
    return handler;
}

// The last steps of a set-up that shows 3D models: the model file loaded at the base detail and
// full colour, the screen's sprite task, and the entry effect towards the frame step.
inline void load_models_and_begin_entry(const routine& r, uint32_t sprite_graphic, const routine_id& frame_step) {
    constexpr int16_t entry_effect_frames = 40;
    r.call(scene3d::fn::reset_model_instances);
    r.call(scene3d::fn::load_model_file_457);
    r.call(scene3d::fn::set_base_lod_level, 0);
    r.call(gfx2d::fn::set_colour_scale, 255, 255, 255);
    r.call(frontend::fn::create_sprite_task, sprite_graphic);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, frame_step, entry_effect_frames);
}

// The coming match's teams into both team records, their presentation bytes and line-ups: what
// the competition screens do on leaving towards a match.
inline void set_up_match_teams(const routine& r, uint8_t side0, uint8_t side1) {
    r.at(::us::ram::team_records, 0).team_id() = side0;
    r.at(::us::ram::team_records, 1).team_id() = side1;
    r.call(frontend::shared::fn::set_team_bytes_b51, side0, side1);
    r.call(frontend::shared::fn::set_team_bytes_b5b, side0, side1);
    r.call(engine::fn::reset_bytes_8013087a);
    r.call(gfx2d::fn::prepare_team_lineups);
}

} // namespace us::screens
