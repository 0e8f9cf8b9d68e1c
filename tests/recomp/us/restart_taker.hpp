#pragma once
// Whether a side's restart taker stands ready in the set-piece taker's action, where only his
// side's press takes the kick (the restart's time limit sends him there; nothing else does): a
// player who sees him there presses A. Not while the match is paused: then the taker's step does
// not run, and an automatic replay (a caution's) is on the screen; a press other than START there
// stops the replay and leaves the viewer waiting for START.
#include <cstdint>

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

#include "synthetic_friendly_run.hpp"
#include "synthetic_image/match_tables.hpp"

namespace restart_taker {

inline bool stands_ready(uint8_t* rdram, uint32_t side) {
    if (us::game_state(rdram, us::game_state_addr, "test").scene_index(3) != synthetic_friendly_run::scene_match_frame ||
        us::scene3d::ram::pause_flag(rdram) != 0) {
        return false;
    }
    const uint32_t taker = us::restart_state(rdram, us::ram::restart_state_addr, "test").taker();
    if (taker == 0) {
        return false;
    }
    const us::match_figure f(rdram, taker, "test");
    return f.action_id() == synthetic_image::match_tables::set_piece_taker_action &&
           f.team() == us::ram::team_records.address_of(side);
}

// The pad buttons a player presses for his control record's kick: those the record binds to its
// fourth button (A in the boot's binding; a settings screen may have bound another to it).
inline constexpr uint32_t kick_button = 3;
inline uint16_t kick_buttons(uint8_t* rdram, uint32_t player) {
    const uint16_t mask = us::ram::control_records(rdram, player, "test").button_mask(kick_button);
    return mask != 0 ? mask : synthetic_friendly_run::a_button;
}

// At a throw-in of the side (the other side put the ball out) the game waits for its thrower's
// player, who throws with A: a player who sees his side's thrower there presses A.
inline constexpr uint8_t throw_in_phase = 2;
inline bool throws_in(uint8_t* rdram, uint32_t side) {
    if (us::game_state(rdram, us::game_state_addr, "test").scene_index(3) != synthetic_friendly_run::scene_match_frame ||
        us::kernel::ram::match_scene_mode(rdram) != throw_in_phase) {
        return false;
    }
    const uint32_t taker = us::restart_state(rdram, us::ram::restart_state_addr, "test").taker();
    return taker != 0 && us::match_figure(rdram, taker, "test").team() == us::ram::team_records.address_of(side);
}

} // namespace restart_taker
