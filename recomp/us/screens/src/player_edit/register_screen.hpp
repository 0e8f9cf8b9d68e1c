#pragma once
// The road the player register's password entry and player pick screens share: the set-up step
// around the screen's own state set-up, and the frame step that runs the handler of the frame's
// menu code.
#include <cstdint>

#include "../screen_input.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s29 {

constexpr uint16_t entry_effect_frames = 40;

struct register_screen {
    uint32_t screen_record;
    uint32_t sprite_tree;
    uint16_t repeat_delay, repeat_interval;
    const routine_id& frame_step;
};

template <typename Init>
void set_up_register_screen(const routine& r, const register_screen& s, Init init_state) {
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, s.screen_record);
    r.call(frontend::fn::set_input_repeat, uint16_t{0x0F00}, s.repeat_delay, s.repeat_interval);
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    init_state();
    r.call(engine::fn::set_flag80148100_bit08);
    r.call(frontend::fn::create_sprite_task, s.sprite_tree);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, s.frame_step, entry_effect_frames);
}

inline void register_frame_step(const routine& r, const global_array<uint32_t, 15>& handlers) {
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    dispatch_menu_input(r, task, object, handlers, menu_buttons(r));
}

} // namespace us::screens::s29
