// The message prompt of scene group R: one message image in a text element, rebuilt every frame,
// and an answer: confirm leaves with exit code 1, back with exit code 0.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "menu_template.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s28 {
namespace {

// Runs the prompt as a chain of steps: entry queues a file list and waits, set-up builds the
// screen through the shared menu_setup and names the init and frame routines, and the frame step
// then redraws the message and dispatches input until a handler starts the exit. State shared
// between the steps lives in game memory, not in C++ objects.
constexpr uint32_t message_element = game_state_addr + 0x29CC4;
constexpr int32_t message_x = 64, message_y = 101;
constexpr uint32_t message_layer = 11;
constexpr uint8_t layers_3_4_scroll = 3;

void message_prompt_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::message_prompt_entry);
    r.call(s48::fn::queue_file_list_0);
    // Set-up is held back for the six frames of entry_wait after the file list is queued.
    r.call(frontend::fn::wait_frames_then, fn::message_prompt_setup, menu_template::entry_wait);
}

void message_prompt_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::message_prompt_setup);
    // The final 0 makes menu_setup skip the sprite block chain. The init routine runs inside that
    // call, before the sprite task is created, and the frame step is handed to the screen entry at
    // its end.
    menu_template::menu_setup(r, ram::message_prompt_screen_data, fn::message_prompt_init, ram::message_prompt_sprite_graphic,
                              fn::message_prompt_frame, 0);
}

void message_prompt_init(uint8_t* rdram, recomp_context* ctx) {
    // This routine takes no arguments and makes no calls, so the routine object is built and
    // dropped at once.
    routine(rdram, ctx, fn::message_prompt_init);
    // Sets only the layer flags. Unlike enter_group_r_mode, it leaves the match mode as the
    // previous screen had it.
    frontend::shared::ram::screen_layer_flags(rdram) = layers_3_4_scroll;
}

void message_prompt_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::message_prompt_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    // The image word is read again on each frame, so a new value shows without another set-up. The
    // element is built before input is dispatched, so the message is still there on the frame that
    // answers it.
    r.call(scene3d::fn::init_element_with_image, message_element, message_x, message_y, message_layer,
           ram::message_prompt_image(rdram).get());
    dispatch_menu_input(r, task, object, ram::message_prompt_handlers, r.at(::us::ram::input_repeat_records, 0).pressed());
}

void message_prompt_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::message_prompt_confirm);
    r.call(frontend::fn::request_sound_256);
    // The hook is called by its id before the exit begins. In the table below it is bound to
    // no_effect.
    r.call(fn::message_prompt_hook);
    r.call(engine::fn::begin_screen_exit, 1u);
}

// Requests no sound itself, unlike confirm, and does not call the hook.
void message_prompt_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::message_prompt_back);
    r.call(engine::fn::begin_screen_exit, 0u);
}

} // namespace

routine_table message_prompt_routines() {
    // The hook and the seven ignore-input routines share one empty body, but each keeps its own
    // id, so each can still be called or named separately.
    static constexpr routine_entry table[] = {
        US_ROUTINE(message_prompt_entry),
        US_ROUTINE(message_prompt_setup),
        US_ROUTINE(message_prompt_init),
        US_ROUTINE(message_prompt_frame),
        US_ROUTINE(message_prompt_confirm),
        US_ROUTINE(message_prompt_back),
        US_TEMPLATE_ROUTINE(message_prompt_hook, no_effect<fn::message_prompt_hook>),
        US_TEMPLATE_ROUTINE(message_prompt_ignore_input_802b9534, no_effect<fn::message_prompt_ignore_input_802b9534>),
        US_TEMPLATE_ROUTINE(message_prompt_ignore_input_802b953c, no_effect<fn::message_prompt_ignore_input_802b953c>),
        US_TEMPLATE_ROUTINE(message_prompt_ignore_input_802b9544, no_effect<fn::message_prompt_ignore_input_802b9544>),
        US_TEMPLATE_ROUTINE(message_prompt_ignore_input_802b954c, no_effect<fn::message_prompt_ignore_input_802b954c>),
        US_TEMPLATE_ROUTINE(message_prompt_ignore_input_802b9554, no_effect<fn::message_prompt_ignore_input_802b9554>),
        US_TEMPLATE_ROUTINE(message_prompt_ignore_input_802b955c, no_effect<fn::message_prompt_ignore_input_802b955c>),
        US_TEMPLATE_ROUTINE(message_prompt_ignore_input_802b9564, no_effect<fn::message_prompt_ignore_input_802b9564>),
    };
    return {section, table};
}

} // namespace us::screens::s28
