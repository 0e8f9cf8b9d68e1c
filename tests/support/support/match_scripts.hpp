#pragma once
// The synthetic scripts of a match: the animation script the figures' animations play, the
// referee's card gesture and the action record the figures walk off with at a period's end.
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "librecomp/memory.hpp"

namespace support {

// A marker of an animation script: the frame the script plays to, then the marker event there.
struct script_marker {
    uint32_t frame, event;
};

// The words of a script of the engine's `animation` at one frame a frame from frame 0: each
// marker's frame, then its event, then the stop. An event is reported on each frame from its
// marker to the next one.
inline std::vector<uint32_t> marker_script_words(std::initializer_list<script_marker> markers,
                                                 uint16_t animation = 0) {
    constexpr uint32_t one = 0x10000; // 1.0 in the scripts' 16.16 fixed point
    constexpr uint32_t play_to = 0x00020000, marker = 0x00050000, stop = 0x00060000;
    std::vector<uint32_t> words = {animation, 0}; // the engine's animation, window at frame 0
    for (const script_marker& m : markers) {
        words.insert(words.end(), {play_to | m.frame, one, marker, m.event});
    }
    words.insert(words.end(), {stop, 0});
    return words;
}

inline void write_script_words(uint8_t* rdram, uint32_t at, const std::vector<uint32_t>& words) {
    for (uint32_t i = 0; i < words.size(); i++) {
        recomp::store_u32(rdram, at + 4 * i, words[i]);
    }
}

// A script of 24 frames at one frame a frame: the marker events `first` and `second` after 8 and
// 16 frames, then the end (event 1) after 24.
inline std::vector<uint32_t> marked_animation_script_words(uint32_t first, uint32_t second) {
    return marker_script_words({{8, first}, {16, second}, {24, 1}});
}

// The script every animation plays: marker events 2 and 3 (the kicks' contact and release).
inline std::vector<uint32_t> match_animation_script_words() { return marked_animation_script_words(2, 3); }

// The thrower's script: the markers of every animation's (the throw's release at event 2), on the
// engine's `animation`, whose pose holds the ball up in his hands.
inline std::vector<uint32_t> thrower_script_words(uint16_t animation) {
    return marker_script_words({{8, 2}, {16, 3}, {24, 1}}, animation);
}

// The goal celebration's finales that end at a frame of their own (the scorer's finale counts
// the animation's frames to an end frame of 120 to 492 by his celebration type): 500 frames at
// one frame a frame with no marker event, then the end.
inline constexpr uint32_t celebration_finale_frames = 500;
inline std::vector<uint32_t> celebration_finale_script_words() {
    return marker_script_words({{celebration_finale_frames, 1}});
}

// The thrower change's animation: the thrower puts the ball down at marker event 13, after 8
// frames (the second marker is event 13 again, which finds the ball already down), then the end.
inline std::vector<uint32_t> thrower_change_script_words() { return marked_animation_script_words(13, 13); }

// The referee's card gesture: the decision (mark 28), then the end of the referee's sequence
// (mark 31).
inline std::vector<uint32_t> referee_card_script_words() { return marked_animation_script_words(28, 31); }

// The goalkeeper's jump: the take-off (marker event 5) after 8 frames, reported on each frame
// after it (which finds him in the air), then the end after 40 frames, once he has landed: a
// jump that ended in the air would end while his hands still reach for the ball, and a catch in
// that frame would leave him standing with it.
inline std::vector<uint32_t> keeper_jump_script_words() { return marker_script_words({{8, 5}, {40, 1}}); }

// The goalkeeper's stance: no marker for 16 frames, then the key frame (marker event 2), which
// the stance counts on each frame it is reported and stops offering the keeper's contact at the
// fifth, then the end after 24 frames. The keeper offers his hands for the first 20 frames of
// his stance, long enough for a shot whose crossing of his line is up to 15 steps away when he
// takes it (the near save's longest stance step).
inline std::vector<uint32_t> keeper_stance_script_words() { return marker_script_words({{16, 2}, {24, 1}}); }

// The goalkeeper's dive along his goal line: the take-off (marker event 5) after 4 frames, the
// landing (marker event 2) after 16, the end after 24.
inline std::vector<uint32_t> keeper_goal_line_dive_script_words() {
    return marker_script_words({{4, 5}, {16, 2}, {24, 1}});
}

// The goalkeeper's rush: his reach for the ball (marker event 2, on which he slows and offers his
// hands) from frame 4, the end of the run after 22, the frame the rush times the ball's step by.
inline std::vector<uint32_t> keeper_rush_script_words() { return marker_script_words({{4, 2}, {22, 1}}); }

// The behaviour code the figures walk off with at a period's end: the image's choice, a code the
// behaviour handler runs at the default jog and no other row of the behaviour table names, so
// that it keeps the formation zone (code 9, the goalkeeper's default, is his own positioning).
inline constexpr uint8_t period_break_behaviour = 111;

// The walk-off's behaviour until they arrive (operation 1), then the end (operation 0).
inline std::vector<uint8_t> period_break_record_bytes() {
    constexpr uint8_t walk_off = period_break_behaviour;
    return {0, walk_off, 1, walk_off, 0, 0};
}
inline void write_period_break_record(uint8_t* rdram, uint32_t at) {
    const std::vector<uint8_t> record = period_break_record_bytes();
    for (uint32_t i = 0; i < record.size(); i++) {
        recomp::store_u8(rdram, at + i, record[i]);
    }
}

} // namespace support
