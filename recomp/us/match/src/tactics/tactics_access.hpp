#pragma once
// What the tactics module's routines share: the section they load with, the team plan block of
// a figure's team, the ball the match names, the play phase, and the small calls every part of
// the module makes (orientation for the team, setting rolls, trait tests, distances).
#include <cstdint>

#include "../match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"

namespace us::match::tactics {

// The module lives in the slot at 0x801ED9F0 in every match mode but practice.
constexpr uint32_t tactics_section = 4;

// The plan speed the runner gets by default.
constexpr float default_plan_speed = 2.28f;
// Plans aim 40 units along the receiver's bearing.
constexpr float plan_point_distance = 40.0f;
// The setting fields by shift.
constexpr uint32_t attack_field = 0;
constexpr uint32_t option_field = 3;
constexpr uint32_t direct_pass_field = 6;
constexpr uint32_t long_ball_field = 9;
constexpr uint32_t short_pass_field = 12;
constexpr uint32_t chance_b_field = 18;
constexpr uint32_t through_field = 21;
constexpr uint32_t coin_field = 27;

inline team_record opponents_of(const routine& r, const team_record& t) { return r.view<team_record>(t.opponent_team()); }
inline ball_holder_plan plan_of(const routine& r, const match_figure& f) { return team_of(r, f).plan(); }
// The ball record the match names (the simulated ball while the motion library plans).
inline match_ball named_ball(const routine& r) { return r.view<match_ball>(ram::ball_pointer(r.rdram())); }
inline bool open_play(const routine& r) { return play_phase(r) == 0; }
inline uint8_t strategy(const team_record& t) { return t.team_mode(); }

// A figure word of a record that may be 0: whether it names a figure of team `t`.
inline bool figure_of_team(const routine& r, uint32_t figure, const team_record& t) {
    return figure != 0 && r.view<match_figure>(figure).team() == t.addr();
}

inline float orient(const routine& r, const match_figure& f, float v) {
    return r.call<float>(fn::orient_coordinate_for_team, f.addr(), v);
}
inline float forward_position(const routine& r, const match_figure& f) {
    return r.call<float>(fn::get_forward_position, f.addr());
}
// The opponents' line: the opposing team's last line negated, as a forward position of ours.
inline int32_t opponents_line(const routine& r, const team_record& t) {
    return static_cast<int16_t>(-opponents_of(r, t).last_line());
}
inline bool setting_rolls(const routine& r, const match_figure& f, uint32_t shift) {
    return r.call(fn::roll_team_setting_chance, f.addr(), shift) != 0;
}
inline bool data_mask(const routine& r, const match_figure& f, uint32_t mask, uint32_t suppress) {
    return r.call(fn::test_player_data_mask, f.addr(), mask, suppress) != 0;
}
inline bool style(const routine& r, const match_figure& f, uint32_t mask, uint32_t suppress) {
    return r.call(fn::test_player_style, f.addr(), mask, suppress) != 0;
}
inline bool pass_skill_rolls(const routine& r, const match_figure& f) { return r.call(fn::roll_pass_skill, f.addr()) != 0; }
inline bool recent_passer(const routine& r, const match_figure& f, uint32_t candidate) {
    return r.call(fn::is_recent_passer, f.addr(), candidate) != 0;
}
inline bool clear_within(const routine& r, const match_figure& f, int32_t radius) {
    return r.call(fn::is_clear_of_figures_within, f.addr(), radius) != 0;
}
inline uint32_t random_below(const routine& r, uint32_t n) { return r.call(scene3d::fn::get_random_below, n); }
inline uint32_t lcg(const routine& r) { return r.call(engine::fn::next_lcg_random); }
inline float distance(const routine& r, float z1, float x1, float z2, float x2) {
    return r.call<float>(fn::get_distance_2d, z1, x1, z2, x2);
}
// |integer v|, as the game's abs of a truncated float (the most negative word stays as it is).
inline int32_t int_abs(float v) {
    const int32_t i = trunc_w(v);
    return i < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(i)) : i;
}

// The figure a team plan block names (a pass target or a receiver).
inline match_figure named_figure(const routine& r, uint32_t figure) { return r.view<match_figure>(figure); }

// A record of the pass history in the motion library's memory: four per side, the newest at the
// ring index both sides share. Bit 0x80 of the target byte marks a pass the holder went for.
struct pass_sample : record_view<pass_sample> {
    static constexpr uint32_t size = 12;
    static constexpr uint32_t per_side = 4;
    using record_view::record_view;

    // The target's bearing from the ball.
    mem_ref<float> bearing() const { return field<float, 0x00>(); }
    mem_ref<uint16_t> stamp() const { return field<uint16_t, 0x04>(); }
    mem_ref<int16_t> distance() const { return field<int16_t, 0x06>(); }
    mem_ref<uint8_t> passer() const { return field<uint8_t, 0x08>(); }
    mem_ref<uint8_t> target() const { return field<uint8_t, 0x09>(); }
};

// Record `index` (of the ring's four) of team t's history; a side byte past 1 is bad data.
inline pass_sample sample(const routine& r, const team_record& t, uint32_t index) {
    const uint32_t side = t.side_index();
    r.require_index(side, sides, "pass history side");
    return r.view<pass_sample>(ram::pass_samples + (pass_sample::per_side * side + (index & 3)) * pass_sample::size);
}

using s4::tables::option_table;

} // namespace us::match::tactics

namespace us::match::tactics {
namespace tables = s4::tables;

// A pass chosen from an option table; the target, or 0.
inline uint32_t pass_from(const routine& r, const match_figure& f, const option_table& t, uint16_t code, uint32_t options) {
    return r.call(fn::set_pass_from_option_table, f.addr(), t.addr, t.entries, uint32_t{code}, options);
}

// Places the plan point 40 along the target's bearing from the figure.
inline void point_along(const routine& r, const match_figure& f, const plan_record& plan, const match_figure& target) {
    r.call(fn::place_record_point_ahead_of_figure, f.addr(), plan.addr(), target.ball_bearing().get(), plan_point_distance);
}

} // namespace us::match::tactics
