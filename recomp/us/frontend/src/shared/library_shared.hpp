#pragma once
// What several shared screen helpers reach the same way: the block chain a screen's sprite task
// holds in its word +0x5C, found through a sprite's motion record, both sides' input locks, a
// sprite's item index, a sprite step's sprite, a choice screen's frame of input, and the
// special teams (106-108), whose players and presentation come from records of their own.
#include <cstdint>
#include <tuple>

#include "us_common/addresses/frontend.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {

// The task local word +0x5C.
constexpr uint32_t held_chain_local = 14;

inline mem_ref<uint32_t> held_chain(const routine& r, uint32_t motion) {
    return r.view<fe_task>(r.view<sprite_motion>(motion).owner_task()).local(held_chain_local);
}

inline void set_both_input_locks(uint8_t* rdram, uint8_t value) {
    mem_ref<uint8_t>(rdram, frontend::ram::input_lock_bytes) = value;
    mem_ref<uint8_t>(rdram, frontend::ram::input_lock_bytes + 1) = value;
}

// The side being set up (byte 0x8013085E), as the callbacks that choose by side read it.
inline uint8_t side_byte(uint8_t* rdram) { return static_cast<uint8_t>(frontend::ram::current_side(rdram).get()); }

// The sprite scripts' register as the callbacks read it: a signed halfword.
inline int32_t register_value(const routine& r) { return r.call<int16_t>(frontend::fn::get_script_register); }

// A side's marked slot, the one its two-colour marker singles out (team record +0xE48).
inline uint8_t marked_slot(const routine& r, uint32_t side) { return r.at(::us::ram::team_records, side).designated_slot_4(); }

// A screen sprite's index: the low byte of its motion parameter.
inline uint8_t index_of(const routine& r, const sprite_record& s) {
    return r.view<sprite_motion>(s.motion_record()).index();
}

// The colour bytes written directly, without the engine's colour routine.
inline void put_colour(const sprite_record& s, uint8_t red, uint8_t green, uint8_t blue) {
    s.red() = red;
    s.green() = green;
    s.blue() = blue;
}

// Sprite-task steps take the task and the sprite; a step's work happens on the sprite.
inline sprite_record step_sprite(const routine& r) { return std::get<1>(r.args<uint32_t, sprite_record>()); }

// A choice screen's frame of input: controller 2's buttons count (where the screen lets them)
// while controller 1 presses none of A, B and the D-pad; the menu code picks one of the seven
// handlers of the screen's table, called with the step's task and object.
inline void run_screen_input(const routine& r, uint32_t task, uint32_t object, const global_array<uint32_t, 7>& handlers,
                             bool second_controller) {
    constexpr uint16_t menu_buttons = 0xCF00;
    const auto buttons_of = [&](uint32_t controller) {
        return mem_ref<uint16_t>(r.rdram(), frontend::ram::pressed_buttons + controller * frontend::ram::input_record_stride).get();
    };
    uint16_t buttons = buttons_of(0);
    if ((buttons & menu_buttons) == 0 && second_controller) {
        buttons |= buttons_of(1);
    }
    const uint8_t code = r.call<uint8_t>(frontend::fn::read_menu_input6, buttons);
    r.call(fn_addr{r.at(handlers, code).get()}, task, object);
}

constexpr uint8_t first_special_team = 106;
constexpr uint8_t last_special_team = 108;
constexpr bool is_special_team(uint8_t team) { return team >= first_special_team && team <= last_special_team; }

} // namespace us::frontend::shared
