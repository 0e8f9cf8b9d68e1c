#pragma once
// What the team selection's routines share: the side-indexed bytes of the front end that the
// screen reads and keeps between visits, the controller of a side, and the category of a side
// checked against the eleven categories the screen reaches.
#include <cstdint>

#include "../team_choice/team_screen.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s41 {

constexpr uint32_t sides = ram::sides;

// A byte of a per-side pair in the front end's memory, side 0 first.
inline mem_ref<uint8_t> side_byte(const routine& r, uint32_t pair, uint32_t side) {
    r.require_index(side, sides, "side");
    return r.span<uint8_t>(pair, sides)[side];
}

// The side asks to use its controller pak.
inline mem_ref<uint8_t> pak_request(const routine& r, uint32_t side) {
    return side_byte(r, frontend::ram::menu_level2.addr, side);
}
inline mem_ref<uint8_t> side_pad_index(const routine& r, uint32_t side) {
    return side_byte(r, ::us::ram::side_ports, side);
}
inline mem_ref<uint8_t> side_input_lock(const routine& r, uint32_t side) {
    return side_byte(r, frontend::ram::input_lock_bytes, side);
}
// The menu buttons (pressed this frame, with repeat) of a controller.
inline mem_ref<uint16_t> pad_buttons(const routine& r, uint32_t pad) { return r.at(::us::ram::input_repeat_records, pad).pressed(); }

// The choices kept between visits: the item within the category, the category, the pak-data
// flag and the kit.
inline mem_ref<uint8_t> kept_item(const routine& r, uint32_t side) {
    return side_byte(r, frontend::shared::ram::match_option_bytes, side);
}
inline mem_ref<uint8_t> kept_category(const routine& r, uint32_t side) {
    return side_byte(r, frontend::shared::ram::match_option_bytes + sides, side);
}
inline mem_ref<uint8_t> kept_pak_data(const routine& r, uint32_t side) {
    return side_byte(r, frontend::ram::saved_squad_flags.addr, side);
}
inline mem_ref<uint8_t> kept_kit(const routine& r, uint32_t side) {
    return side_byte(r, frontend::ram::second_colour_bytes, side);
}

constexpr int8_t team_categories = static_cast<int8_t>(ram::categories);
inline bool is_team_category(int8_t c) { return c >= 0 && c < team_categories; }

// The remembered item of category `category` of the side.
inline mem_ref<int8_t> category_item(const routine& r, uint32_t side, int8_t category) {
    if (!is_team_category(category)) [[unlikely]] {
        r.fatal("side %u's team category %d is none of the 0-%d the screen has\n", side, category, team_categories - 1);
    }
    return r.at(ram::category_items, ram::categories * side + static_cast<uint32_t>(category));
}
inline int8_t current_category(const routine& r, uint32_t side) { return r.at(ram::side_category, side); }

// The run of presentation pairs `run` (0-5): two bytes of side 0, then two of side 1.
inline mem_ref<uint8_t> presentation_pair_byte(const routine& r, uint32_t run, uint32_t side, uint32_t k) {
    r.require_index(run, ram::presentation_pair_runs, "presentation pair run");
    return r.span<uint8_t>(ram::presentation_pairs + 4 * run, 2 * sides)[2 * side + k];
}

inline uint32_t side_of_byte(const routine& r) {
    const int8_t s = frontend::ram::current_side(r.rdram());
    r.require_index(static_cast<uint32_t>(int32_t{s}), sides, "current side");
    return static_cast<uint32_t>(int32_t{s});
}

} // namespace us::screens::s41
