#pragma once
// What the control-switching routines share: the record's and the figure's control bits, the
// team that touched the ball last and the walks over a team's lists.
#include <cstdint>

#include "../match_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us::match::switching {

// The control record's flag word +0x00.
constexpr uint32_t nearest_on_press = 0x1;
constexpr uint32_t reduced_policy = 0x4;
constexpr uint32_t loose_ball_kept = 0x40;
constexpr uint32_t skipped_by_driver = 0x100;
constexpr uint32_t took_behaviour_25 = 0x200200;
constexpr uint32_t behaviour_25_this_step = 0x200000;
constexpr uint32_t request_taken = 0xC00000;
constexpr uint32_t one_step_inhibit = 0x2000000;
// The lock bit of +0x6A, the press bits of +0x6E and the request bit of +0x66 that asks for the
// goalkeeper (its refusal is the same bit of +0x68).
constexpr uint16_t locked = 0x10;
constexpr uint16_t switch_press = 0x10;
constexpr uint16_t take_back_press = 0x2020;
constexpr uint16_t keeper_request = 0x4000;
constexpr uint16_t keeper_refused = 0x10;
// The figure's control flags +0xE6.
constexpr uint16_t human = 0x1;
constexpr uint16_t refuses_if_allowed = 0x2;
constexpr uint16_t assigned_mark = 0x40;
constexpr uint16_t never_assigned = 0x800;
constexpr uint16_t unavailable = human | never_assigned;
// The figure's +0xC4 bits.
constexpr uint32_t off_screen = 0x800;
constexpr uint32_t not_selectable = 0x8000;

constexpr uint8_t match_scene = 4;
constexpr uint8_t open_play = 0;
constexpr uint8_t kick_off = 1;
constexpr uint8_t throw_in = 2;
constexpr uint8_t corner_kick = 4;
constexpr uint32_t switched_records = 5;
// The longest control list the game's set-ups write is five entries; sixteen is all four bits name.
constexpr uint32_t control_list_limit = 16;
constexpr uint32_t facing_slots = 10;


inline bool is_human(const match_figure& f) { return (f.control_flags() & human) != 0; }
inline bool is_keeper(const match_figure& f) { return f.slot() == 0; }

// The team of the figure that touched the ball last (0 when none did).
inline uint32_t last_touch_team(const routine& r) {
    const uint32_t t = ball(r).last_touch();
    return t == 0 ? 0 : r.view<match_figure>(t).team().get();
}

inline match_figure figure_at(const routine& r, uint32_t a) { return r.view<match_figure>(a); }

// The figure named by entry i of an 8-byte list of {u16 index, float key}.
inline uint16_t list_index(const routine& r, uint32_t list, uint32_t i) {
    return r.view<keyed_pair>(list + keyed_pair::size * i).index();
}

} // namespace us::match::switching
