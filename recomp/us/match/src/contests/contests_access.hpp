#pragma once
// What the ball contests share: the contact list and its entries, the contact parameter record,
// the meeting records both searches fill, and the small calls every contest routine makes.
#include <cstdint>

#include "../match_access.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"

namespace us::match::contests {

// One entry of the frame's contact list; an entry whose figure word is 0 ends the list.
struct contact_entry : record_view<contact_entry> {
    static constexpr uint32_t size = 12;
    using record_view::record_view;

    mem_ref<uint32_t> figure() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> params() const { return field<uint32_t, 0x04>(); }
    mem_ref<float> angle_offset() const { return field<float, 0x08>(); }
};

// The contact window an action offers, in its own data.
struct contact_params : record_view<contact_params> {
    static constexpr uint32_t size = 7;
    using record_view::record_view;

    mem_ref<int8_t> reach() const { return field<int8_t, 0>(); }
    mem_ref<int8_t> extra_angle() const { return field<int8_t, 1>(); }
    mem_ref<int8_t> radius() const { return field<int8_t, 2>(); }
    mem_ref<int8_t> height() const { return field<int8_t, 3>(); }
    mem_ref<int8_t> tolerance() const { return field<int8_t, 4>(); }
    // The contact handler's selector; also the challenge kind.
    mem_ref<uint8_t> kind() const { return field<uint8_t, 5>(); }
    mem_ref<uint8_t> flags() const { return field<uint8_t, 6>(); }
};

namespace contact_flags {
using prefers = flag_bit<3, uint8_t>;
using refused_for_team = flag_bit<2, uint8_t>;
using refused_early = flag_bit<4, uint8_t>;
using touches_held_ball = flag_bit<5, uint8_t>;
using challenges = flag_bit<6, uint8_t>;
using touches_ball = flag_bit<7, uint8_t>;
} // namespace contact_flags

// Where a figure meets the ball; a record whose figure word is 0 ends its array.
struct meeting_record : record_view<meeting_record> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;

    mem_ref<int16_t> x() const { return field<int16_t, 0>(); }
    mem_ref<int16_t> z() const { return field<int16_t, 2>(); }
    mem_ref<uint32_t> figure() const { return field<uint32_t, 4>(); }
};

static_assert(contact_entry::size == 12 && contact_params::size == 7 && meeting_record::size == 8);

// The contact list runs from its first entry to the meeting list's write pointer: 24 entries and
// the zero word that ends them.
constexpr uint32_t contact_list_room = (ram::meeting_list_end.addr - ram::contact_list) / contact_entry::size;
static_assert(contact_list_room == 24 && ram::contact_list + contact_list_room * contact_entry::size + 4 <=
                                             ram::meeting_list_end.addr);
// The contact search's two arrays end where the next begins: 23 accepted entries each.
constexpr uint32_t contact_candidate_room = (ram::contact_meetings - ram::contact_candidates) / 4;
static_assert(contact_candidate_room == 23 &&
              ram::contact_meetings + contact_candidate_room * meeting_record::size == ram::loose_ball_meetings);

// Actions the contests give.
constexpr uint16_t action_stand = 3;
constexpr uint16_t action_run = 4;
constexpr uint16_t action_idle = 5;
constexpr uint16_t action_dribble = 6;
constexpr uint16_t action_fall = 26;

// The size factor of a figure: its body size over 17.5.
inline float size_factor(const match_figure& f) { return f.body_size() * 0.057142857f; }

inline float console_sin(const routine& r, float a) { return r.call<float>(os::fn::sinf, a); }
inline float console_cos(const routine& r, float a) { return r.call<float>(os::fn::cosf, a); }
inline uint32_t random_below(const routine& r, uint32_t n) { return r.call<uint32_t>(scene3d::fn::get_random_below, n); }
inline void rumble(const routine& r, const match_figure& f, int32_t strength, int32_t mode) {
    r.call(fn::rumble_player_controller, f.addr(), strength, mode);
}
inline float wrapped_difference(const routine& r, float from, float to) {
    return r.call<float>(fn::get_wrapped_angle_difference, from, to);
}
inline bool same_team(const routine& r, uint32_t a, uint32_t b) {
    return r.view<match_figure>(a).team() == r.view<match_figure>(b).team();
}
inline team_player player_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }
inline int32_t rating_of(const routine& r, const match_figure& f, uint32_t attribute, uint32_t situation) {
    return r.call<int32_t>(fn::compute_player_rating, f.addr(), uint32_t{player_of(r, f).byte(attribute)}, situation);
}

// The marked holder gives up his mark when he loses the ball.
inline void clear_marked_holder(const routine& r, const match_figure& f) {
    if (ram::recorded_kicker(r.rdram()) == f.addr()) {
        ram::recorded_kicker(r.rdram()) = 0;
        ram::sector_test_figure(r.rdram()) = 0;
    }
}

// A fall: action 26 with its sequence value.
inline void start_fall(const routine& r, const match_figure& f, uint16_t sequence) {
    set_action(r, f, action_fall);
    f.action_half(0) = static_cast<int16_t>(sequence);
}

} // namespace us::match::contests
