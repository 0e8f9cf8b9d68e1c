#pragma once
// What leaving a front-end screen and leaving the front end itself share: the exit sound and the
// shut-down of the front end's 2D display.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"

namespace us::engine {

// One of four sound requests by the first set bit of the selector halfword that the screen chose
// on entry; none when no bit is set.

inline void play_screen_exit_sound(const routine& r) {
    constexpr struct {
        uint16_t bit;
        uint32_t sound;
    } exit_sounds[] = {{0x01, 7}, {0x02, 8}, {0x04, 9}, {0x08, 10}};
    const uint16_t selector = ram::exit_sound_selector(r.rdram());
    for (const auto& s : exit_sounds) {
        if ((selector & s.bit) != 0) {
            r.call(sound::fn::request_sound, s.sound);
            return;
        }
    }
}

// Sprites, the front end's layer lists, the wipe, the layer colour, the element colours, the
// palette cache and the menu grid, all back to their start.
inline void shut_down_front_end_display(const routine& r) {
    r.call(fn::reset_all_sprites);
    r.call(fn::clear_layer_lists, ram::front_end_layer_lists);
    r.call(gfx2d::fn::stop_clip_scroll);
    r.call(fn::reset_layer_fade_colour);
    r.call(gfx2d::fn::reset_element_colour);
    r.call(gfx2d::fn::reset_palette_slots);
    r.call(frontend::fn::clear_menu_grid);
}

} // namespace us::engine
