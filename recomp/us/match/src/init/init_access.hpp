#pragma once
// What the match initialisation's routines share: the play phases and match modes they test,
// the match-state words, the remembered players, the model counter and the checked reads of a
// team's line-up and substitution entries.
#include <cstdint>

#include "../match_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match_settings.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us::match::init {

// Play phases.
constexpr uint8_t open_play = 0;
constexpr uint8_t kick_off = 1;
constexpr uint8_t throw_in = 2;
constexpr uint8_t goal_kick = 3;
constexpr uint8_t corner_kick = 4;
constexpr uint8_t last_dead_ball = 8;
constexpr uint8_t penalty_kick = 9;
constexpr uint8_t after_goal = 10;
constexpr uint8_t end_of_match = 13;

// Match modes.
constexpr uint8_t penalty_phase_mode = 2;
constexpr uint8_t one_time_start_mode = 3;
constexpr uint8_t practice_mode_4 = 4;
constexpr uint8_t featured_player_mode = 5;
constexpr uint8_t image_offset_mode = 7;
constexpr uint8_t practice_mode_9 = 9;

// Team flags B (+0xEA8).
constexpr uint32_t plays_towards_plus_z = 0x1;
constexpr uint32_t kicks_off_now = 0x2;
constexpr uint32_t bench_on_minus_z = 0x8;
constexpr uint32_t kicks_off_this_period = 0x10;
constexpr uint32_t substituted_here = 0x100;
// Match-state flags A (0x801A6D94).
constexpr uint32_t substitution_made = 0x4;

constexpr uint8_t no_restart_slot = 0x80;
constexpr uint32_t lineup_offset = 0x6DC;
constexpr uint32_t captain_slot_offset = 0xE48;
constexpr uint32_t substitution_entries = 3;
constexpr uint32_t first_bench_slot = 11;
constexpr uint32_t figure_walking_off = 59;
constexpr float rest_height = 1.4f;
constexpr float half_pi_f = 1.5707964f;

// The remembered line-up players: side 0 keeper, side 1 keeper, side 0 captain, side 1 captain.
constexpr global_array<uint8_t, 4> remembered_players{0x8007DBB4};
// What every start keeps of match-state flags A, and the 3D engine's double-frame bit it clears.
constexpr uint32_t start_mask_a = 0x815DD7D2;
constexpr uint32_t instance_double_frame = 0x2;
// Blocks zeroed at every start: the ball code's work area and the spare control record.
constexpr uint32_t ball_work_bytes = 1628;
constexpr uint32_t control_record_bytes = 168;
// Side 0's captain's player index, remembered at the first kick-off.
constexpr global<uint8_t> captain_player{0x800A0739};
// The role of each squad member by side, from its formation slot (22 bytes per side).
constexpr uint32_t role_table = ram::side_player_positions.addr;
constexpr uint32_t role_table_bytes = 2 * squad_members;
using engine::ram::computer_level_option;
// Model instances are handed out in activation order from the instance pool.
constexpr uint32_t model_instance_stride = 256;

inline uint8_t match_mode(const routine& r) { return kernel::ram::match_mode(r.rdram()); }
inline team_record side_team(const routine& r, uint32_t s) { return r.at(::us::ram::team_records, s); }

// A team word that must name a record.
inline team_record named_team(const routine& r, uint32_t addr, const char* what) {
    if (addr == 0) {
        r.fatal("no %s team record\n", what);
    }
    return r.view<team_record>(addr);
}
inline match_figure named_figure(const routine& r, uint32_t addr, const char* what) {
    if (addr == 0) {
        r.fatal("no %s figure\n", what);
    }
    return r.view<match_figure>(addr);
}

// The player index the line-up gives figure slot `slot`; one past the squad is bad data.
inline uint8_t lineup_player(const routine& r, const team_record& t, uint32_t slot) {
    r.require_index(slot, squad_members, "line-up slot");
    const uint8_t player = t.byte(lineup_offset + slot);
    if (player >= squad_members) {
        r.fatal("line-up slot %u of team 0x%08X names player %u, past the squad of %u\n", slot, t.addr(), player,
                squad_members);
    }
    return player;
}

// The next model instance of the pool, counted by the activation counter.
inline uint32_t next_model_instance(const routine& r) {
    const mem_ref<uint16_t> counter = scene3d::ram::model_instance_counter(r.rdram());
    const uint32_t instance = scene3d::ram::model_instances + model_instance_stride * counter;
    counter = static_cast<uint16_t>(counter + 1);
    return instance;
}

inline bool active(const match_figure& f) { return f.active() != 0; }

} // namespace us::match::init
