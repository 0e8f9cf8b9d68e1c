// The team selection's support routines: the category arithmetic (the first team-list index
// and size of a side's category, the item beside the remembered one), the team change the team
// elements call, the records of marker and arrow positions its sprites keep for the later
// screens, the sprites that follow the sides' confirmations, and the tests of one-pad play.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "sprite_tags.hpp"
#include "team_select.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s41 {
namespace {

constexpr uint8_t up = 2, down = 3;
constexpr uint16_t team_changed = 0x10;
constexpr uint8_t reload_requested = 1, reload_after_change = 2;

uint32_t side_arg(const routine& r, int8_t side) {
    const auto s = static_cast<uint32_t>(int32_t{side});
    r.require_index(s, sides, "side");
    return s;
}

s44::team_category_span category_span(const routine& r, uint32_t side) {
    const int8_t c = current_category(r, side);
    if (!is_team_category(c)) [[unlikely]] {
        r.fatal("side %u's team category %d is none of the 0-%d the screen has\n", side, c, team_categories - 1);
    }
    return s44::team_category_spans[static_cast<uint32_t>(int32_t{c})];
}

void team_id_of_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_id_of_side);
    const uint32_t s = side_arg(r, r.arg<int8_t>());
    r.ret(r.span<uint8_t>(frontend::shared::ram::team_id_list + r.at(ram::team_list_index, s), 1)[0].get());
}

void category_first_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::category_first_index);
    r.ret(int32_t{category_span(r, side_arg(r, r.arg<int8_t>())).base});
}

void func_802A81A4_ovl_456470(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A81A4_ovl_456470);
    const uint32_t s = side_arg(r, r.arg<int8_t>());
    r.at(ram::category_size, s) = static_cast<uint8_t>(category_span(r, s).count);
}

// The item above (m -1) or below (m 1) the remembered one on the category's grid, without a
// sound; any other m gives the remembered item itself.
void category_neighbour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::category_neighbour);
    const auto [side, m] = r.args<int8_t, int8_t>();
    const uint32_t s = side_arg(r, side);
    const int8_t c = current_category(r, s);
    const int8_t item = category_item(r, s, c);
    if (m != -1 && m != 1) {
        r.ret(int32_t{item});
        return;
    }
    const uint32_t grid = r.at(ram::category_grids, static_cast<uint32_t>(int32_t{c}));
    r.ret(int32_t{r.call<int8_t>(frontend::fn::move_menu_cursor_silent, item, grid, m == -1 ? up : down)});
}

void set_team_from_category(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_from_category);
    const auto [a0, a1, side, m, quiet] = r.args<uint32_t, uint32_t, int8_t, int8_t, uint32_t>();
    static_cast<void>(a0);
    static_cast<void>(a1);
    const uint32_t s = side_arg(r, side);
    const auto start = r.call<uint8_t>(fn::category_first_index, side);
    r.call(fn::func_802A81A4_ovl_456470, side);
    const auto item = r.call<uint8_t>(fn::category_neighbour, side, m);
    r.at(ram::team_list_index, s) = static_cast<uint8_t>(start + item);
    const bool previewing = r.at(ram::side_previewing, s) != 0;
    const bool loud = quiet == 0;
    if (!previewing) {
        r.at(ram::side_events, s) = static_cast<uint16_t>(r.at(ram::side_events, s) | team_changed);
    }
    if (!previewing && r.at(ram::pak_data_changed, s) == 0 && loud) {
        r.call(fn::update_side_kit, side);
    }
    if (r.at(ram::model_reload, s) == reload_requested) {
        r.at(ram::model_reload, s) = reload_after_change;
    }
    if (loud) {
        side_input_lock(r, s) = 0;
    }
}

// The (image bank, image index) of an emblem sprite by its tag; tags 0 and 2 also keep the
// side's flag byte.
void record_marker_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_marker_position);
    const auto [sprite, bank, index, extra] = r.args<sprite_record, uint8_t, uint8_t, uint8_t>();
    const int8_t tag = s43::tag_of(r, sprite);
    if (tag < 0 || tag > 3) {
        return;
    }
    // Tags 0 and 2 are the sides' first emblems, 1 and 3 their second.
    const uint32_t side = static_cast<uint32_t>(tag) / 2, run = static_cast<uint32_t>(tag) % 2;
    if (run == 0) {
        r.at(ram::presentation_flags, side) = extra;
    }
    presentation_pair_byte(r, run, side, 0) = bank;
    presentation_pair_byte(r, run, side, 1) = index;
}

void record_arrow_positions(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_arrow_positions);
    const auto [side, x1, y1, x2, y2, set] = r.args<int8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t>();
    const uint32_t s = side_arg(r, side);
    const uint32_t first_run = (set & 0xFF) == 1 ? 2 : 4;
    presentation_pair_byte(r, first_run, s, 0) = x1;
    presentation_pair_byte(r, first_run, s, 1) = y1;
    presentation_pair_byte(r, first_run + 1, s, 0) = x2;
    presentation_pair_byte(r, first_run + 1, s, 1) = y2;
}

uint8_t confirmed(const routine& r, uint32_t side) { return r.at(ram::side_confirmed, side); }

// Side 0's marker: its first script once side 0 has confirmed, its second while it has not,
// started when the confirmation differs from the one the sprite saw last.
template <const routine_id& Id, uint32_t Confirmed, uint32_t Open>
void watch_side0_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, seen] = r.args<uint32_t, uint8_t>();
    const uint8_t now = confirmed(r, 0);
    if (now != seen) {
        r.call(frontend::fn::start_sprite_script, sprite, now == 1 ? Confirmed : Open);
    }
}

// Side 1's marker follows side 0's confirmation in one-pad play (its second script until side
// 0 has confirmed), else its own (its first script until it has confirmed).
template <const routine_id& Id, uint32_t First, uint32_t Second>
void watch_side1_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, seen0, seen1] = r.args<uint32_t, uint8_t, uint8_t>();
    if (::us::ram::single_side_control(rdram) != 0) {
        const uint8_t now = confirmed(r, 0);
        if (now != seen0) {
            r.call(frontend::fn::start_sprite_script, sprite, now != 0 ? First : Second);
        }
        return;
    }
    const uint8_t now = confirmed(r, 1);
    if (now != seen1) {
        r.call(frontend::fn::start_sprite_script, sprite, now == 1 ? Second : First);
    }
}

void side_input_suspended(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_input_suspended);
    const int8_t side = r.arg<int8_t>();
    r.ret(::us::ram::single_side_control(rdram) == 1 && side == 1 && confirmed(r, 0) == 0 ? 1 : 0);
}

void fewer_than_two_pads(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fewer_than_two_pads);
    r.ret(r.call<int32_t>(frontend::fn::count_controllers_present) < 2 ? 1 : 0);
}

void one_pad_setup_active(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::one_pad_setup_active);
    r.ret(::us::ram::single_side_control(rdram) == 1 && r.call<int32_t>(fn::fewer_than_two_pads) == 1 ? 1 : 0);
}

} // namespace

routine_table team_select_support_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(team_id_of_side),
        US_ROUTINE(category_first_index),
        US_ROUTINE(func_802A81A4_ovl_456470),
        US_ROUTINE(category_neighbour),
        US_ROUTINE(set_team_from_category),
        US_ROUTINE(record_marker_position),
        US_ROUTINE(record_arrow_positions),
        US_TEMPLATE_ROUTINE(watch_side0_confirm_a, watch_side0_confirm<fn::watch_side0_confirm_a, ram::side0_confirmed_script_a,
                                                                       ram::side0_open_script_a>),
        US_TEMPLATE_ROUTINE(watch_side0_confirm_b, watch_side0_confirm<fn::watch_side0_confirm_b, ram::side0_confirmed_script_b,
                                                                       ram::side0_open_script_b>),
        US_TEMPLATE_ROUTINE(watch_side1_confirm_a, watch_side1_confirm<fn::watch_side1_confirm_a, ram::side1_first_script_a,
                                                                       ram::side1_second_script_a>),
        US_TEMPLATE_ROUTINE(watch_side1_confirm_b, watch_side1_confirm<fn::watch_side1_confirm_b, ram::side1_first_script_b,
                                                                       ram::side1_second_script_b>),
        US_ROUTINE(side_input_suspended),
        US_ROUTINE(fewer_than_two_pads),
        US_ROUTINE(one_pad_setup_active),
    };
    return {section, table};
}

} // namespace us::screens::s41
