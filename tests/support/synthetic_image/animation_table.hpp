#pragma once
// The synthetic image's match animation table: which script each animation id names, and the
// scripts, in the main segment's data. The image's ROM writer and the live-match fixtures put
// the same table.
#include <cstdint>
#include <utility>
#include <vector>

#include "support/match_scripts.hpp"
#include "support/rom_builder.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/contest.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::demo {

// The match's animations: every entry of the animation table (the frame loop section's data)
// names the one synthetic script, whose marker events let the kicks make contact and end. The
// scripts are the game's read-only data, which the boot copies in with the main segment: the
// image keeps them in the main segment's data past its code, in a stretch from 0x80070000 that
// no table of the game reaches, below the palette bank's records (boot_and_start.hpp). The
// exceptions are the figures' own animation ids (666 to 687, one per player on the pitch, given
// out in order when the teams' figures are set up): a figure's own entry is the header its moves
// copy animation data into, so each names a header of its own, the image's choice a copy of the
// script 128 bytes apart beside it. Were they the shared script, a figure's move would write over
// the script every animation plays. The thrower change's animation (230) has a script of its own
// too, beside the shared one: its marker event 13 is where the thrower who hands a throw-in over
// puts the ball down; without it he would walk on with the ball in his hands and the ball with him.
// The thrower's own animations (the hold, the throw, the long throw's step-back and run-up and the
// switch back to the throw: 231 to 234 and 624) have a script of their own, with the shared
// script's markers but on the engine's animation of the thrower's hands (`thrower_hands_animation`),
// whose pose holds a held ball up in the figure's frame: on the shared animation's all-zero pose
// the ball lay at his feet, below its rest height, and a thrower's drive from there finds no time
// for the ball to come down (the fall-time quadratic has no root: its "none" value, 33333 frames)
// and left his hands at a speed near 0, for him to touch again.
// The referee's card gesture (the booked offender's signal) has a script of its own, beside the
// break record, whose marks make the decision and end the referee's sequence: the screen after a
// card's or a word's replay waits for that decision. The goalkeeper's jump animation (every jump
// phase's) has a script of its own too: its marker event 5 is the take-off, without which the
// keeper would crouch for the jump for ever. So has his stance (every stance phase's animation):
// its one key frame comes late, so that he offers his hands for most of the stance, where the
// shared script's key-frame marker, reported from its eighth frame on, would end his offer a
// few frames after he set himself. His dive along the goal line (482) has a script of its own as
// well, with the marker events that time its take-off and landing, without which he would stay
// crouched for it for ever. The scorer's finales that end at a frame of their own rather than at
// the animation's end (739, 740, 753, 754, 764, 765 and 773, ending at frames 316, 492, 177, 192,
// 120, 328 and 405), and the paired celebration's two animations (737 and 738, over at frame
// 164), share a long script of their own: with the shared script's 24 frames the finale would
// never reach its end frame, and the scene would never be over by it.
inline constexpr uint32_t animation_scripts = 0x80070000;
inline constexpr uint32_t celebration_finale_script = animation_scripts + 0xE00;
inline constexpr uint16_t celebration_finale_animations[] = {737, 738, 739, 740, 753, 754, 764, 765, 773};
inline constexpr bool is_celebration_finale(uint32_t id) {
    for (const uint16_t a : celebration_finale_animations) {
        if (a == id) {
            return true;
        }
    }
    return false;
}
inline constexpr uint32_t animation_script = animation_scripts, thrower_change_script = animation_scripts + 0x80;
inline constexpr uint32_t thrower_change_animation = 230;
inline constexpr uint32_t thrower_script = animation_scripts + 0xD40;
inline constexpr uint16_t thrower_animations[] = {231, 232, 233, 234, 624};
inline constexpr uint16_t thrower_hands_animation = 1;
inline constexpr uint32_t keeper_jump_script = animation_scripts + 0xC0, keeper_stance_script = animation_scripts + 0x140;
inline constexpr uint32_t keeper_goal_line_dive_script = animation_scripts + 0xB40;
inline constexpr uint32_t first_own_animation_id = 666, own_animation_ids = 22;
inline constexpr uint32_t own_animation_headers = animation_scripts + 0x200, own_animation_header_bytes = 0x80;
inline constexpr uint32_t referee_card_script = animation_scripts + 0x180;
inline constexpr uint32_t referee_card_gesture =
    match_contest::signal_gesture[match_contest::card_signal_kind] & 0x3FFF;
inline constexpr uint32_t animation_entry(uint32_t id) {
    if (id == thrower_change_animation) {
        return thrower_change_script;
    }
    for (const uint16_t a : thrower_animations) {
        if (a == id) {
            return thrower_script;
        }
    }
    if (id == referee_card_gesture) {
        return referee_card_script;
    }
    if (id == match_contest::keeper_jump_animation) {
        return keeper_jump_script;
    }
    if (id == match_contest::stance_animation) {
        return keeper_stance_script;
    }
    if (id == match_contest::goal_line_dive_animation) {
        return keeper_goal_line_dive_script;
    }
    if (is_celebration_finale(id)) {
        return celebration_finale_script;
    }
    return id >= first_own_animation_id && id < first_own_animation_id + own_animation_ids
               ? own_animation_headers + own_animation_header_bytes * (id - first_own_animation_id)
               : animation_script;
}

// The scripts the table names: each one's place and its words.
inline std::vector<std::pair<uint32_t, std::vector<uint32_t>>> animation_script_words() {
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> scripts = {
        {animation_script, support::match_animation_script_words()},
        {thrower_change_script, support::thrower_change_script_words()},
        {thrower_script, support::thrower_script_words(thrower_hands_animation)},
        {referee_card_script, support::referee_card_script_words()},
        {keeper_jump_script, support::keeper_jump_script_words()},
        {keeper_stance_script, support::keeper_stance_script_words()},
        {keeper_goal_line_dive_script, support::keeper_goal_line_dive_script_words()},
        {celebration_finale_script, support::celebration_finale_script_words()},
    };
    for (uint32_t id = first_own_animation_id; id < first_own_animation_id + own_animation_ids; id++) {
        scripts.emplace_back(animation_entry(id), support::match_animation_script_words());
    }
    return scripts;
}

// The scripts in the image's main segment.
inline void put_animation_scripts(support::RomBuilder& rom) {
    for (const auto& [at, words] : animation_script_words()) {
        for (uint32_t i = 0; i < words.size(); i++) {
            rom.put_u32(in_main(at + 4 * i), words[i]);
        }
    }
}

// The scripts written into memory where the image keeps them, for a fixture that holds no image.
inline void put_animation_scripts(uint8_t* rdram) {
    for (const auto& [at, words] : animation_script_words()) {
        support::write_script_words(rdram, at, words);
    }
}

} // namespace synthetic_image::demo
