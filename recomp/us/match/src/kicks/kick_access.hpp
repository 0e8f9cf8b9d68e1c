#pragma once
// What the kick routines share: the per-kick work words of the overlay, the team and figure
// fields only kicks read, the flight steps every launch makes in the same order (release, state,
// kick type, flight, after-touch, extras), and the pass epilogue with its ram::last_kicker_follower choice.
#include <cstdint>

#include "../ball/ball_access.hpp"
#include "../match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::match::kicks {

using ball_flight::ball_record;
using ball_flight::match_ball_record;

// The team fields of the kick code beyond the shared team view.
struct kick_team : team_record {
    kick_team(uint8_t* rdram, uint32_t addr, const char* who) : team_record(rdram, addr, who) {}

    mem_ref<uint16_t> power_shot_countdown() const { return field<uint16_t, 0x14>(); }
    mem_ref<uint16_t> ordered_slot(uint32_t i) const { return element<uint16_t, 0x6F4, 4 * 11>(4 * i); }
    mem_ref<uint8_t> numbered_mate() const { return field<uint8_t, 0xE51>(); }
    mem_ref<uint8_t> aim_style() const { return field<uint8_t, 0xE47>(); }
};

// The team play record a figure's +0xA4 names.
struct play_record : record_view<play_record> {
    static constexpr uint32_t size = 0x64;
    using record_view::record_view;

    mem_ref<uint32_t> flags() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> receiver() const { return field<uint32_t, 0x40>(); }
    mem_ref<uint32_t> partner() const { return field<uint32_t, 0x44>(); }
    mem_ref<uint32_t> occupied_lanes() const { return field<uint32_t, 0x50>(); }
    mem_ref<uint32_t> partner_lanes() const { return field<uint32_t, 0x54>(); }
    mem_ref<uint32_t> partner_lane() const { return field<uint32_t, 0x58>(); }
    mem_ref<int16_t> lane_x() const { return field<int16_t, 0x5C>(); }
    mem_ref<int16_t> target_z() const { return field<int16_t, 0x5E>(); }
    mem_ref<int16_t> target_x() const { return field<int16_t, 0x60>(); }
};

// The controller input record a control record's +0x24 names: the two stick axes.
struct input_record : record_view<input_record> {
    static constexpr uint32_t size = 10;
    using record_view::record_view;

    mem_ref<int16_t> stick_x() const { return field<int16_t, 0x06>(); }
    mem_ref<int16_t> stick_y() const { return field<int16_t, 0x08>(); }
};

namespace kick_ram {
using namespace ::us::match::ram;
constexpr global<float> power_shot_amount{0x802DBD68};
constexpr global<int16_t> kick_error{0x802DBD84};
constexpr global<int16_t> kick_target_bonus{0x802DBD86};
constexpr uint32_t mate_distance_list = 0x802DB750;
} // namespace kick_ram

namespace kick_a {
constexpr uint32_t profile_start = 0x10000;
constexpr uint32_t request_bits = 0x43000;
constexpr uint32_t request_hold = 0x1000;
constexpr uint32_t mate_pass_bits = 0x180;
constexpr uint32_t scaled_plan = 0x1000000;
constexpr uint32_t flagged_type_26 = 0x2000000;
constexpr uint32_t no_kick_error = 0x40000000;
} // namespace kick_a
namespace kick_b {
constexpr uint32_t power_shot = 0x2;
constexpr uint32_t lob_from_word = 0x4;
constexpr uint32_t holder_knock = 0x40;
constexpr uint32_t miskick = 0x2000;
constexpr uint32_t after_own_pass = 0x10000000;
constexpr uint32_t facing_power_shot = 0x80000000;
} // namespace kick_b

// Squad member flags: word +0 shooting style bits, word +4 the steady-player bit.
constexpr uint32_t shooting_style = 0x18;
constexpr uint32_t steady_player = 0x200000;

// After-touch values a launch leaves in ball +0xDA.
constexpr int16_t touch_lofted = 1000;
constexpr int16_t touch_low = 2000;
constexpr int16_t touch_fixed = 100;
constexpr int16_t touch_none = -1000;

constexpr uint16_t kick_type_chip = 11;
constexpr uint16_t kick_type_low = 14;
constexpr uint16_t kick_type_deflection = 20;
constexpr uint16_t kick_type_fixed = 26;
constexpr uint16_t kick_type_knock = 31;

constexpr float half_pi_f = 1.5707964f;
constexpr float quarter_pi_f = 0.7853982f;
constexpr float three_half_pi_f = 4.712389f;
constexpr float three_degrees = 0.05235988f;
constexpr float rating_unit = 0.00952381f; // 1 / 105

// The featured player's kick watchers the launches start.
constexpr uint32_t cue_pass = fn::watch_featured_kick_a.addr.vram;
constexpr uint32_t cue_planned_flight = fn::watch_featured_kick_b.addr.vram;
constexpr uint32_t cue_challenged = fn::watch_featured_kick_c.addr.vram;
constexpr uint32_t cue_shot = fn::watch_featured_kick_f.addr.vram;

inline kick_team kick_team_of(const routine& r, const match_figure& f) { return r.view<kick_team>(f.team()); }
inline kick_team opposing_team(const routine& r, const kick_team& t) { return r.view<kick_team>(t.opponent_team()); }
inline team_player player_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }
inline play_record play_record_of(const routine& r, const match_figure& f) { return r.view<play_record>(f.pass_record()); }

// Figure `number` of the team; a number past the team's block is bad game data.
inline match_figure numbered_figure(const routine& r, const team_record& t, uint32_t number) {
    if (number >= figures_per_side) {
        r.fatal("figure number %u of team 0x%08X lies past its figures\n", number, t.addr());
    }
    return team_figure(r, t, number);
}

inline uint32_t random_below(const routine& r, uint32_t n) { return r.call(scene3d::fn::get_random_below, n); }

inline float rom_float(const routine& r, uint32_t addr) { return r.span<float>(addr, 1)[0]; }
inline double rom_double(const routine& r, uint32_t addr) { return r.span<double>(addr, 1)[0]; }

// A product of a float and a ROM double, rounded back to single precision as the game stores it.
inline float times_double(const routine& r, float v, uint32_t addr) {
    return static_cast<float>(static_cast<double>(v) * rom_double(r, addr));
}

inline void release(const routine& r, const match_figure& f) { r.call(fn::release_ball_from_player, f.addr()); }

// The ball in flight after a release: state 2.
inline ball_record ball_in_flight(const routine& r) {
    const ball_record b = match_ball_record(r);
    b.state() = ball_flight::state_flight;
    return b;
}

// The ball's gravity and the overlay's copy of it.
inline void set_gravity(const routine& r, float g) {
    match_ball_record(r).gravity() = g;
    ball_flight::ball_ram::base_gravity(r.rdram()) = g;
}

inline void launch_speed_elevation(const routine& r, float speed, float direction, float elevation) {
    r.call(fn::launch_ball_speed_elevation, speed, direction, elevation);
}
inline void predict_landing(const routine& r) { r.call(fn::predict_ball_landing); }

// The featured-player cues that follow a pass: the kicker's own cue only when no challenge was
// raised, the opponents' cues always.
inline void pass_epilogue(const routine& r, const match_figure& kicker, uint32_t receiver, uint32_t cue) {
    if (r.call(fn::choose_kick_challenger, kicker.addr(), receiver) == 0) {
        r.call(fn::add_featured_player_watcher, kicker.addr(), cue);
    }
    r.call(fn::start_own_goal_kick_watch, kicker.addr());
    r.call(fn::start_interception_watch_b, kicker.addr());
}

// The featured-player cues that follow a shot.
inline void shot_epilogue(const routine& r, const match_figure& kicker) {
    r.call(fn::add_featured_player_watcher, kicker.addr(), cue_shot);
    r.call(fn::start_marked_kick_watch, kicker.addr());
    r.call(fn::start_interception_watch, kicker.addr());
}

} // namespace us::match::kicks
