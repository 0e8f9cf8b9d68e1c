#pragma once
// What the screens of sections 64 and 65 share: the menu pad word, sounds and flag-A events,
// and the input repeat every screen sets for the D-pad.
#include <cstdint>

#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::expansion {

constexpr uint16_t repeat_buttons = 0x0F00;
constexpr uint16_t repeat_first_delay = 18;
constexpr uint16_t repeat_interval = 4;

// Controller 1's menu buttons with auto-repeat.
inline uint16_t menu_pad(const routine& r) { return r.at(us::ram::input_repeat_records, 0).pressed(); }

inline void raise_flag_a(const routine& r, uint32_t bits) { r.call(frontend::fn::set_fe_flag_a, bits); }

inline void set_dpad_repeat(const routine& r) {
    r.call(frontend::fn::set_input_repeat, repeat_buttons, repeat_first_delay, repeat_interval);
}

// The career's screens in match mode 5: the input repeat's side flags leave both sides' use bytes
// clear in that mode (the featured player's match leaves the team to the computer), and no career
// screen sets an input phase, so the first controller's menu record would never be filled and no
// page prompt, question or menu of the career could be answered. As the boot's pak menu does, the
// first controller is put in use for the screen, its record switched on.
inline void set_career_screen_input(const routine& r) {
    set_dpad_repeat(r);
    r.at(us::ram::input_repeat_records, 0).flags() = 0;
    r.span<uint8_t>(frontend::ram::controller_use_bytes, 1)[0] = 1;
}

inline bool flag_set(const routine& r, uint32_t bits) { return r.call<uint32_t>(frontend::fn::test_fe_flag_a, bits) != 0; }

// The engine library's clip window 7, {x, y, width, height}, which a stage sets on entry.
inline void set_stage_clip_window(const routine& r, const int16_t (&window)[4]) {
    const mem_span<int16_t> entry = r.span<int16_t>(ram::clip_windows + ram::clip_window_bytes * 7, 4);
    for (uint32_t i = 0; i < 4; i++) {
        entry[i] = window[i];
    }
}

// Flag-A bit 0x1: the flow is leaving the stage, and its sprite tasks end themselves.
constexpr uint32_t flag_leave_stage = 0x1;

// A sprite of a creation stage: steps get (task, sprite), script routines (sprite, motion
// record). Its slot is the motion record's halfword +0x20; its task keeps a 2D element in
// local +0x5C and a screen object in local +0x60.
struct stage_sprite {
    const routine& r;
    sprite_record sprite;
    sprite_motion motion;

    static constexpr uint32_t element_local = (0x5C - 0x24) / 4;
    static constexpr uint32_t object_local = (0x60 - 0x24) / 4;

    uint32_t slot() const { return motion.parameter(); }
    fe_task task() const { return r.view<fe_task>(motion.owner_task()); }
    uint32_t element() const { return task().local(element_local); }
    void end_frame() const { r.call(frontend::fn::update_sprite, sprite.addr(), motion.addr()); }
    // When the stage is being left: frees the element chain when asked, ends the task.
    bool ended(bool frees_element) const {
        if (!flag_set(r, flag_leave_stage)) {
            return false;
        }
        if (frees_element) {
            r.call(frontend::fn::free_task_block_chain, motion.addr());
        }
        r.call(frontend::fn::end_current_task);
        return true;
    }
};

inline stage_sprite script_sprite(const routine& r) {
    const auto [sprite, motion] = r.args<sprite_record, sprite_motion>();
    return {r, sprite, motion};
}

inline stage_sprite step_sprite(const routine& r) {
    const auto [task, sprite] = r.args<uint32_t, sprite_record>();
    (void)task;
    return {r, sprite, r.view<sprite_motion>(sprite.motion_record())};
}

// The caption every stage has, at x 30, y 200 with style byte 11, and its step.
template <const routine_id& Id, uint32_t Text>
void init_stage_caption(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(scene3d::fn::init_element_with_image, script_sprite(r).element(), int16_t{30}, int16_t{200}, uint8_t{11},
           Text);
}

template <const routine_id& Id>
void caption_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = step_sprite(r);
    if (!s.ended(true)) {
        s.end_frame();
    }
}

// A sprite that ends with the stage (freeing its element chain when it has one) and runs its
// refresh routine when any flag-A bit of its mask is raised.
template <const routine_id& Id, const routine_id& Refresh, uint32_t Mask, bool FreesElement>
void refresh_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = step_sprite(r);
    if (s.ended(FreesElement)) {
        return;
    }
    if (flag_set(r, Mask)) {
        r.call(Refresh, s.sprite.addr(), s.motion.addr());
    }
    s.end_frame();
}

// A digit sprite: takes its new digit when flag-A bit 0x200 (the value changed) is raised.
template <const routine_id& Id, const routine_id& SetDigit>
void digit_step(uint8_t* rdram, recomp_context* ctx) {
    refresh_step<Id, SetDigit, 0x200, false>(rdram, ctx);
}

// The three model views of the preset and summary stages: sound 311, the view's refresh flag, and
// the view turned by `step` (1 or 2) modulo 3; a view byte outside 0-2 is left as it is and keeps
// taking the level path.
inline void turn_model_view(const routine& r, const global<uint8_t>& view_byte, uint32_t refresh, uint8_t step) {
    r.call(frontend::fn::request_sound_311);
    raise_flag_a(r, refresh);
    const mem_ref<uint8_t> view = view_byte(r.rdram());
    if (view < 3) {
        view = static_cast<uint8_t>((view + step) % 3);
    }
}

// Confirm of a one-value stage: sound 310, the value stored into the draft, the next stage.
template <const routine_id& Id, const routine_id& Store>
void confirm_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::request_sound_310);
    r.call(Store);
    r.call(fn::go_to_next_stage);
}

// Back: the previous stage, with no sound and nothing stored.
template <const routine_id& Id>
void back_from_stage(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, Id).call(fn::go_to_previous_stage);
}

// A stage's per-frame step: the handler of the menu code (ten-code form) from the stage's
// table, called with the step's own arguments.
template <const routine_id& Id, uint32_t Handlers>
void stage_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    const uint32_t code = r.call<uint8_t>(frontend::fn::read_menu_input10, menu_pad(r));
    r.call(fn_addr{r.span<uint32_t>(Handlers, 10)[code].get()}, task, sprite);
}

} // namespace us::expansion
