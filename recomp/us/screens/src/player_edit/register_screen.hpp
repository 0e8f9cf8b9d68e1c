#pragma once
// The road the screens of scene group R share: the set-up step around the screen's own state
// set-up, and the frame step that runs the handler of the frame's menu code.
#include <cstdint>

#include "../screen_input.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::screens {

struct register_screen {
    uint32_t screen_record;
    uint32_t sprite_tree;
    uint16_t repeat_delay, repeat_interval;
    const routine_id& frame_step;
};

// `before_sprites` runs between the flag and the sprite task (the edit-team player screen's
// sprite blocks), `before_finish` after the layers are set up (the team table's jingle).
template <typename Init, typename BeforeSprites, typename BeforeFinish>
void set_up_register_screen(const routine& r, const register_screen& s, Init init_state, BeforeSprites before_sprites,
                            BeforeFinish before_finish) {
    constexpr uint16_t entry_effect_frames = 40;
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, s.screen_record);
    r.call(frontend::fn::set_input_repeat, uint16_t{0x0F00}, s.repeat_delay, s.repeat_interval);
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    init_state();
    r.call(engine::fn::set_front_end_flag_08);
    before_sprites();
    r.call(frontend::fn::create_sprite_task, s.sprite_tree);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    before_finish();
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, s.frame_step, entry_effect_frames);
}

template <typename Init, typename BeforeSprites>
void set_up_register_screen(const routine& r, const register_screen& s, Init init_state, BeforeSprites before_sprites) {
    set_up_register_screen(r, s, init_state, before_sprites, [] {});
}

template <typename Init>
void set_up_register_screen(const routine& r, const register_screen& s, Init init_state) {
    set_up_register_screen(r, s, init_state, [] {}, [] {});
}

inline void register_frame_step(const routine& r, const global_array<uint32_t, 15>& handlers) {
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    dispatch_menu_input(r, task, object, handlers, menu_buttons(r));
}

// A sprite routine that only sets its sprite's image word, one copy per address.
template <const routine_id& Id, uint32_t Image>
void set_image_word_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.arg<sprite_record>().image_word() = Image;
    r.ret(0);
}

// The start of the pulsing light on a question's answer: the task's three colour pulses, then
// the step that places and colours the light.
template <const routine_id& Id, const routine_id& Next>
void answer_pulse_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, s] = r.args<fe_task, uint32_t>();
    static_cast<void>(s);
    constexpr uint8_t lows[3] = {1, 124, 52}, highs[3] = {3, 254, 104}, half_period = 16;
    for (uint32_t k = 0; k < 3; k++) {
        r.call(s48::fn::init_colour_pulse, task.local(k).addr(), lows[k], highs[k], half_period);
    }
    r.call(frontend::fn::set_next_step, Next);
}

} // namespace us::screens
