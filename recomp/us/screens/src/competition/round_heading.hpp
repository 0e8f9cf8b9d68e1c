#pragma once
// What the round headings of the fixtures, last round results and ranking screens share: the
// round shown inside its leg, the bytes of its calendar entry, the ordinal suffix of the round and
// the digit images.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"

namespace us::screens::heading {

inline int16_t round_shown(uint8_t* rdram) { return screens::ram::latest_round_index(rdram); }

// The rounds of a leg: 31 in the large field, else 15.
inline int16_t leg_rounds(const routine& r) {
    return r.call<uint8_t>(frontend::shared::fn::get_competition_byte_beb6) != 0 ? 31 : 15;
}
// The round shown counted from the start of its leg (0 first).
inline int32_t round_in_leg(const routine& r) {
    const int32_t round = round_shown(r.rdram());
    const int32_t leg = leg_rounds(r);
    return round - leg * r.div(round, leg);
}
// Byte i of the calendar entry of the round shown.
inline uint8_t round_entry_byte(const routine& r, uint32_t i) {
    const uint32_t entry = r.call(engine::fn::get_mode_entry, round_shown(r.rdram()));
    return r.span<uint8_t>(entry + i, 1)[0];
}
// The suffix entry of round n0 + 1 of a leg: first (st), +1 (nd), +2 (rd), +3 (th), the teens
// taking th.
inline uint16_t ordinal_entry(int32_t n0, uint16_t first) {
    const int32_t last_digit = n0 % 10;
    if (last_digit == 0 && n0 != 10) {
        return first;
    }
    if (last_digit == 1 && n0 != 11) {
        return static_cast<uint16_t>(first + 1);
    }
    if (last_digit == 2 && n0 != 12) {
        return static_cast<uint16_t>(first + 2);
    }
    return static_cast<uint16_t>(first + 3);
}
// Entry `entry` of image group 51, where the digits are.
inline uint32_t group51_image(const routine& r, uint32_t entry) {
    constexpr uint32_t digit_group = 51;
    return r.span<uint32_t>(engine::ram::image_group_table + 4 * digit_group, 1)[0] + 12 * entry;
}

} // namespace us::screens::heading
