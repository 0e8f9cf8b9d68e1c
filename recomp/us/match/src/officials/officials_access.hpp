#pragma once
// What the officials' and the scene figures' routines share: the three officials and the two
// scene figures of the overlay's variables, the officials' own names for fields of the shared
// figure record, the model flag bits they pose with, and the small calls every state makes.
#include <cmath>
#include <cstdint>

#include "../match_access.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"

namespace us::match::fn {
// The model releases of the match screen's end are the 3D engine's names for two routines of
// this overlay.
using scene3d::fn::release_extra_figure_models;
using scene3d::fn::release_official_models;
} // namespace us::match::fn

namespace us::match::officials {

constexpr uint32_t official_count = 3;
constexpr uint32_t referee_index = 0;

// The shared figure record with the officials' names for the fields they use their own way.
struct official_figure : match_figure {
    explicit official_figure(const match_figure& f) : match_figure(f) {}

    // The referee's arrival radius; a line official's distance to its target.
    mem_ref<float> move_speed() const { return field<float, 0x78>(); }
    // A line official's facing towards the pitch.
    mem_ref<float> rest_facing() const { return field<float, 0x84>(); }
    // 0: the referee chooses a new target; counted by the standing and running steps.
    mem_ref<uint16_t> hold_counter() const { return field<uint16_t, 0xCC>(); }
    mem_ref<uint16_t> prematch_mark() const { return field<uint16_t, 0xCE>(); }
    mem_ref<uint32_t> prop_bits() const { return field<uint32_t, 0xD0>(); }
    mem_ref<uint16_t> line_side() const { return field<uint16_t, 0xEC>(); }
    // Which half the ball was last clearly in.
    mem_ref<uint16_t> ball_half_flag() const { return field<uint16_t, 0xF0>(); }
    mem_ref<uint8_t> byte_128() const { return field<uint8_t, 0x128>(); }
    mem_ref<uint8_t> signal_request() const { return field<uint8_t, 0x130>(); }
    mem_ref<uint8_t> byte_131() const { return field<uint8_t, 0x131>(); }
    mem_ref<uint8_t> byte_133() const { return field<uint8_t, 0x133>(); }
};

constexpr record_pool<match_figure, official_count> extra_figures{0x802706F0};
// Non-zero: the play placements leave the officials where they are.
using ram::skip_official_placement;

// Model flag bits: driven by the animation system, the one create clears on the referee, the
// referee's three props, the line officials' own bits, and the head-turn bit every state clears.
constexpr uint32_t model_animated = 0x1;
constexpr uint32_t model_bit_8 = 0x8;
constexpr uint32_t prop_card_a = 0x4000;
constexpr uint32_t prop_card_b = 0x8000;
constexpr uint32_t prop_card_c = 0x10000;
constexpr uint32_t all_props = prop_card_a | prop_card_b | prop_card_c;
constexpr uint32_t line_official_1_bit = 0x20000;
constexpr uint32_t line_official_2_bit = 0x40000;
constexpr uint32_t model_head_turn = 0x80000;

// `control_flags` bit 0x8: the referee is within his arrival radius.
constexpr uint16_t arrived = 0x8;
// Animation marks: the end of an animation.
constexpr uint32_t animation_end = 1;
// The figures' standing animation.
constexpr uint16_t referee_standing_animation = 79;

constexpr float half_pi = 1.5707964f;
constexpr float three_half_pi = 4.712389f;

inline official_figure official(const routine& r, uint32_t i) { return official_figure(r.at(extra_figures, i)); }
inline official_figure referee(const routine& r) { return official(r, referee_index); }
inline official_figure as_official(const match_figure& f) { return official_figure(f); }

inline match_model model_of(const routine& r, const match_figure& f) { return r.view<match_model>(f.model()); }

inline uint8_t latched_phase(const routine& r) { return ram::restart_phase(r.rdram()); }
inline uint8_t match_mode(const routine& r) { return kernel::ram::match_mode(r.rdram()); }

inline float console_sin(const routine& r, float a) { return r.call<float>(os::fn::sinf, a); }
inline float console_cos(const routine& r, float a) { return r.call<float>(os::fn::cosf, a); }

inline void start_official_action(const routine& r, const match_figure& f, uint16_t code) {
    r.call(fn::set_official_action, f.addr(), uint32_t{code});
}
inline void set_animation(const routine& r, const match_figure& f, uint16_t id) {
    r.call(fn::set_animation, f.addr(), uint32_t{id});
}
inline void update_transform(const routine& r, const match_figure& f) {
    r.call(fn::update_object_model_transform, f.addr());
}
// Turns the angle stored at `angle` towards `target` by at most `step`; true once it is there.
inline bool turn_towards(const routine& r, const mem_ref<float>& angle, float target, float step) {
    return r.call(fn::turn_angle_towards, target, step, angle.addr()) != 0;
}

// A pose whose frames the handler advances itself: the animation system lets go of the model.
inline void start_counted_pose(const routine& r, const match_figure& f, uint32_t pose) {
    const match_model m = model_of(r, f);
    m.base_animation() = pose;
    m.flags() &= ~model_animated;
}

// Adds `step` to the model's frame and tells whether it has reached `end`.
inline bool advance_frame(const routine& r, const match_figure& f, float step, float end) {
    const match_model m = model_of(r, f);
    m.current_frame() = m.current_frame() + step;
    return m.current_frame() >= end;
}

// The angle and distance from (z1, x1) to (z2, x2), through the motion library.
struct bearing {
    float angle, distance;
};
inline bearing bearing_between(const routine& r, float z1, float x1, float z2, float x2) {
    const recomp::StackFrame local(r.ctx(), 8);
    r.call(fn::get_angle_and_distance_to_point, z1, x1, z2, x2, local.addr());
    const mem_span<float> out = r.span<float>(local.addr(), 2);
    return {out[0], out[1]};
}

// Zero-fills a pool of figure records.
template <typename Pool>
inline void zero_records(const routine& r, const Pool& pool) {
    r.require(pool.addr, pool.bytes);
    recomp::fill_rdram(r.rdram(), pool.addr, 0, pool.bytes, r.who());
}

// A figure word of the match state that the decision code must have set.
inline match_figure named_figure(const routine& r, const mem_ref<uint32_t>& word, const char* what) {
    const uint32_t f = word;
    if (f == 0) {
        r.fatal("the %s word (0x%08X) names no figure\n", what, word.addr());
    }
    return r.view<match_figure>(f);
}

} // namespace us::match::officials
