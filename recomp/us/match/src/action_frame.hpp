#pragma once
// The per-frame action handlers' pattern, shared by the goalkeeper's and the field players'
// handlers: the model's event word, the contact-list records of key frames, and the turning
// limits the handlers turn their facing by.
#include <bit>
#include <cstdint>

#include "motion/motion_access.hpp"

namespace us::match {

// The model's event word: 1 when the animation has ended, other values its key frames.
constexpr uint32_t animation_end = 1;
inline uint32_t model_event(const routine& r, const match_figure& f) { return motion::model_of(r, f).status(); }

// Bit 0x1 of the model's flag word: the animation advances its frame by itself.
constexpr uint32_t model_auto_advance = 0x1;

// The largest turns a frame, as the game's single-precision constants hold them.
constexpr float turn_pi_3 = 1.0471976f;   // 0x3F860A92
constexpr float turn_pi_5 = 0.62831855f;  // 0x3F20D97C
constexpr float turn_pi_10 = 0.31415927f; // 0x3EA0D97C
constexpr float turn_pi_15 = 0.20943952f; // 0x3E567750
constexpr float turn_pi_20 = 0.15707964f; // 0x3E20D97C
constexpr float turn_pi_30 = 0.10471976f; // 0x3DD67750
static_assert(std::bit_cast<uint32_t>(turn_pi_3) == 0x3F860A92 && std::bit_cast<uint32_t>(turn_pi_5) == 0x3F20D97C &&
              std::bit_cast<uint32_t>(turn_pi_10) == 0x3EA0D97C && std::bit_cast<uint32_t>(turn_pi_15) == 0x3E567750 &&
              std::bit_cast<uint32_t>(turn_pi_20) == 0x3E20D97C && std::bit_cast<uint32_t>(turn_pi_30) == 0x3DD67750);

// A key-frame record of the player overlay's contact list, unless the figure's records are
// suppressed (+0xE6 bit 0x8000).
inline void append_list_record(const routine& r, const match_figure& f, uint32_t word) {
    if ((f.control_flags() & figure_e6::ball_move_done::mask) == 0) {
        r.call(fn::append_player_list_record, f.addr(), word, 0.0f);
    }
}

// Turns the figure's facing towards an angle by at most a step; true once it faces it.
inline bool turn_facing(const routine& r, const match_figure& f, float target, float step) {
    return r.call(fn::turn_angle_towards, target, step, f.facing().addr()) != 0;
}

} // namespace us::match
