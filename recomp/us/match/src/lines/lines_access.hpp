#pragma once
// What the team-line routines of the set-piece overlay share: the line fields of a team record
// under the names the line machinery gives them, the settle countdown and the two team words.
#include <cstdint>

#include "../match_access.hpp"
#include "us_common/addresses/kernel.hpp"

namespace us::match::lines {

// Line states (+0x10).
constexpr uint16_t neutral = 0;
constexpr uint16_t attacking_shape = 1;
constexpr uint16_t defending_shape = 2;

constexpr int16_t reset_own_offset = -150;
constexpr int16_t reset_other_offset = 210;

// Line flags (+0xEA4).
constexpr uint32_t from_restart_spot = 0x20;
constexpr uint32_t possession_reset = 0x100000;

using ram::line_settle_countdown;
constexpr global<uint32_t> line_attacking_team{0x802775D0};
constexpr global<uint32_t> line_defending_team{0x802775D4};

// The line fields of a team record.
class team_lines {
public:
    explicit team_lines(const team_record& t) : t_(t) {}
    const team_record& team() const { return t_; }
    uint32_t addr() const { return t_.addr(); }

    mem_ref<uint16_t> state() const { return t_.set_piece_side(); }
    mem_ref<int16_t> attacking() const { return t_.possession(); }
    mem_ref<int16_t> ball_depth() const { return t_.ball_forward_z(); }
    mem_ref<int16_t> deep_ball_count() const { return t_.second_possession(); }
    mem_ref<int16_t> own_offset() const { return t_.forward_line(); }
    mem_ref<int16_t> base() const { return t_.rear_line_offset(); }
    mem_ref<int16_t> base_setting() const { return t_.reference_depth(); }
    mem_ref<int16_t> other_offset() const { return half(0xE9A); }
    mem_ref<int16_t> line_depth() const { return t_.rear_line(); }
    mem_ref<int16_t> block_front() const { return t_.base_line(); }
    mem_ref<uint32_t> line_flags() const { return t_.flags_ea4(); }
    mem_ref<uint32_t> side_word() const { return t_.match_word(); }
    mem_ref<uint8_t> selected_tactic() const { return t_.tactic_code(); }
    mem_ref<uint8_t> active_tactic() const { return t_.team_mode(); }
    mem_ref<uint8_t> previous_tactic() const { return t_.byte(0x05); }

private:
    mem_ref<int16_t> half(uint32_t offset) const { return mem_ref<int16_t>(t_.rdram(), t_.addr() + offset); }
    team_record t_;
};

inline team_lines lines_of(const routine& r, uint32_t team, const char* what) {
    if (team == 0) {
        r.fatal("no %s team record\n", what);
    }
    return team_lines(r.view<team_record>(team));
}

} // namespace us::match::lines
