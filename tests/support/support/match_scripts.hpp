#pragma once
// The synthetic scripts of a match: the animation script the figures' animations play, the
// referee's card gesture and the action record the figures walk off with at a period's end.
#include <cstdint>
#include <iterator>

#include "librecomp/memory.hpp"

namespace support {

// A script of 24 frames at one frame a frame: the marker events `first` and `second` after 8 and
// 16 frames, then the end (event 1) after 24.
inline void write_marked_animation_script(uint8_t* rdram, uint32_t at, uint32_t first, uint32_t second) {
    constexpr uint32_t one = 0x10000; // 1.0 in the scripts' 16.16 fixed point
    const uint32_t script[] = {
        0x00000000, 0,      // animation 0, window at frame 0
        0x00020008, one,    // play to frame 8
        0x00050000, first,  // the first marker
        0x00020010, one,    // play to frame 16
        0x00050000, second, // the second marker
        0x00020018, one,    // play to frame 24
        0x00050000, 1,      // the end
        0x00060000, 0,      // stop
    };
    for (uint32_t i = 0; i < std::size(script); i++) {
        recomp::store_u32(rdram, at + 4 * i, script[i]);
    }
}

// The script every animation plays: marker events 2 and 3 (the kicks' contact and release).
inline void write_match_animation_script(uint8_t* rdram, uint32_t at) {
    write_marked_animation_script(rdram, at, 2, 3);
}

// The thrower change's animation: the thrower puts the ball down at marker event 13, after 8
// frames (the second marker is event 13 again, which finds the ball already down), then the end.
inline void write_thrower_change_script(uint8_t* rdram, uint32_t at) {
    write_marked_animation_script(rdram, at, 13, 13);
}

// The referee's card gesture: the decision (mark 28), then the end of the referee's sequence
// (mark 31).
inline void write_referee_card_script(uint8_t* rdram, uint32_t at) { write_marked_animation_script(rdram, at, 28, 31); }

// The goalkeeper's jump: the take-off (marker event 5) after 8 frames (the second marker is the
// take-off again, which finds him in the air), then the end.
inline void write_keeper_jump_script(uint8_t* rdram, uint32_t at) { write_marked_animation_script(rdram, at, 5, 5); }

// Behaviour code 9 (the formation zone) until they arrive (operation 1), then the end (operation 0).
inline void write_period_break_record(uint8_t* rdram, uint32_t at) {
    constexpr uint8_t formation_zone = 9;
    const uint8_t record[] = {0, formation_zone, 1, formation_zone, 0, 0};
    for (uint32_t i = 0; i < std::size(record); i++) {
        recomp::store_u8(rdram, at + i, record[i]);
    }
}

} // namespace support
