#pragma once
// What the set-piece overlay's takers and stoppage handlers share: the match flag words, the
// restart spot, the frame pattern's motion and animation calls.
#include <cstdint>

#include "../action_frame.hpp"
#include "../match_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us::match::set_pieces {

constexpr uint16_t action_stand = 3;
constexpr uint16_t action_kick = 4;
constexpr uint16_t action_play_on = 5;

// Bits of the match flag words (the match state block's +0x20 and +0x24).
constexpr uint32_t flags_a_held = 0xD;          // nothing moves on while any is set
constexpr uint32_t flags_a_stopped = 0x400000D; // the cues wait while any is set
constexpr uint32_t flags_a_kick_started = 0x2;
constexpr uint32_t flags_b_whistled = 0x20000;

constexpr uint16_t whistle_sound = 2305;

// A halfword of the handler's own fields (+0xCC..+0xDF and the counters past them).
inline mem_ref<int16_t> field(const routine& r, const match_figure& f, uint32_t offset) { return figure_s16(r, f, offset); }

inline mem_ref<uint32_t> flags_a(const routine& r) { return match_state(r).match_flags_a(); }
inline mem_ref<uint32_t> flags_b(const routine& r) { return match_state(r).match_flags_b(); }

// The restart kind, as the routine that set the phase copied it; it outlives the stoppage.
inline uint8_t restart_kind(const routine& r) { return ram::restart_phase(r.rdram()); }

inline bool practice_mode(const routine& r) { return r.call(fn::check_match_mode_4_5_9) != 0; }

// The restart whistle, once per stoppage (the second match flag word remembers it).
inline void whistle_once(const routine& r) {
    if ((flags_b(r) & flags_b_whistled) == 0) {
        flags_b(r) |= flags_b_whistled;
        r.call(fn::request_mode_dependent_sound, uint32_t{whistle_sound}, uint32_t{0});
    }
}

// Both bytes set skip the preparation waits (the practice modes set the first).
inline bool waits_skipped(const routine& r) {
    return ram::score_display_idle(r.rdram()) != 0 && ram::restart_camera_ready(r.rdram()) != 0;
}

inline void animate(const routine& r, const match_figure& f, uint16_t id) {
    r.call(fn::set_animation, f.addr(), uint32_t{id});
}
inline void move(const routine& r, const match_figure& f) { r.call(fn::apply_horizontal_velocity, f.addr()); }
inline void set_velocity(const routine& r, const match_figure& f, float speed, float heading) {
    r.call(fn::set_velocity_from_heading, f.addr(), speed, heading);
}
inline void mirror(const routine& r, const match_figure& f, bool on) {
    r.call(on ? fn::set_model_flag_0x10 : fn::clear_model_flag_0x10, f.addr());
}
inline void turn_with_side_rule(const routine& r, const match_figure& f, float target, float step) {
    r.call(fn::turn_facing_with_side_rule, f.addr(), target, step);
}
inline mem_ref<float> model_frame(const routine& r, const match_figure& f) {
    return motion::model_of(r, f).current_frame();
}

// The figure at the team's slot named by game data; a slot past the eleven players is bad data.
inline match_figure team_slot_figure(const routine& r, const team_record& t, uint32_t slot, const char* what) {
    if (slot > 10) {
        r.fatal("%s names team slot %u, past the eleven players\n", what, slot);
    }
    return team_figure(r, t, slot);
}

} // namespace us::match::set_pieces
