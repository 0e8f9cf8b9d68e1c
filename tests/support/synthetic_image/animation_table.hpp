#pragma once
// The synthetic image's match animation table: which script each animation id names, and the
// scripts, in memory past every section. The image's ROM writer and the live-match fixtures put
// the same table.
#include <cstdint>

#include "support/match_scripts.hpp"
#include "synthetic_image/contest.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::demo {

// The match's animations: every entry of the animation table (the frame loop section's data)
// names the one synthetic script, whose marker events let the kicks make contact and end; the
// script lies in memory past every section, written after the boot (`put_demo_records`). The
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
inline constexpr uint32_t celebration_finale_script = 0x8070FE00;
inline constexpr uint16_t celebration_finale_animations[] = {737, 738, 739, 740, 753, 754, 764, 765, 773};
inline constexpr bool is_celebration_finale(uint32_t id) {
    for (const uint16_t a : celebration_finale_animations) {
        if (a == id) {
            return true;
        }
    }
    return false;
}
inline constexpr uint32_t animation_script = 0x8070F000, thrower_change_script = 0x8070F080;
inline constexpr uint32_t thrower_change_animation = 230;
inline constexpr uint32_t thrower_script = 0x8070FD40;
inline constexpr uint16_t thrower_animations[] = {231, 232, 233, 234, 624};
inline constexpr uint16_t thrower_hands_animation = 1;
inline constexpr uint32_t keeper_jump_script = 0x8070F0C0, keeper_stance_script = 0x8070F140;
inline constexpr uint32_t keeper_goal_line_dive_script = 0x8070FB40;
inline constexpr uint32_t first_own_animation_id = 666, own_animation_ids = 22;
inline constexpr uint32_t own_animation_headers = 0x8070F200, own_animation_header_bytes = 0x80;
inline constexpr uint32_t referee_card_script = 0x8070F180;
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

// Writes the scripts the table names into memory.
inline void put_animation_scripts(uint8_t* rdram) {
    support::write_match_animation_script(rdram, animation_script);
    support::write_thrower_change_script(rdram, thrower_change_script);
    support::write_thrower_script(rdram, thrower_script, thrower_hands_animation);
    support::write_referee_card_script(rdram, referee_card_script);
    support::write_keeper_jump_script(rdram, keeper_jump_script);
    support::write_keeper_stance_script(rdram, keeper_stance_script);
    support::write_keeper_goal_line_dive_script(rdram, keeper_goal_line_dive_script);
    support::write_celebration_finale_script(rdram, celebration_finale_script);
    for (uint32_t id = first_own_animation_id; id < first_own_animation_id + own_animation_ids; id++) {
        support::write_match_animation_script(rdram, animation_entry(id));
    }
}

} // namespace synthetic_image::demo
