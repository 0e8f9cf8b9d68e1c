#pragma once
// What the goalkeeper's routines share: the play phase, the team's side, the keeper's data
// bytes, the handlers' stamina drain and the actions they hand over to.
#include <cstdint>

#include "../action_frame.hpp"
#include "../motion/motion_access.hpp"
#include "us_common/addresses/kernel.hpp"

namespace us::match::keeper {

using motion::console_cos;
using motion::console_sin;
using motion::model_of;
using motion::wrapped_difference;

constexpr uint16_t action_stand = 3;
constexpr uint16_t action_keeper_ready = 33;
constexpr uint16_t action_keeper_release = 36;
constexpr uint8_t open_play = 0;
// Every frame of the stance, jump, leap, guard, dive, block, run-out and step handlers costs
// stamina at this rate (the float 0x42ADE979).
constexpr float keeper_stamina_rate = 86.956f;
// Bit 0x40000000 of the keeper's skill flags: the second level table and the level bonus.
constexpr uint32_t flagged_keeper = 0x40000000;
// +0xC4 bits the keeper's handlers set on their first frame.
constexpr uint32_t c4_keeper_action = 0x1;
constexpr uint32_t c4_stepping = 0x8000;

inline team_player player_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }

// Bit 0 of the ball kick type's entry: a pass within a team.
inline bool kick_is_team_pass(const routine& r, uint16_t kick_type) {
    return (r.at(ram::kick_type_flags, kick_type) & 0x1) != 0;
}

// The team of a figure word, 0 for none.
inline uint32_t team_word_of(const routine& r, uint32_t figure) {
    return figure == 0 ? 0 : r.view<match_figure>(figure).team().get();
}

inline void drain_keeper_stamina(const routine& r, const match_figure& f) {
    r.call(fn::drain_player_stamina, f.addr(), keeper_stamina_rate);
}

inline void mirror(const routine& r, const match_figure& f, bool on) {
    r.call(on ? fn::set_model_flag_0x10 : fn::clear_model_flag_0x10, f.addr());
}

inline float angle_to(const routine& r, const match_figure& f, float z, float x) {
    return r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), z, x);
}

} // namespace us::match::keeper
