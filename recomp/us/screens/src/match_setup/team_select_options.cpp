// The team selection's side option handlers: the panel slides, the category steps (category 10
// only once unlocked), the item moves on a category's grid, the team preview, the two kit
// toggles, and the kit correction that keeps the two teams' kits apart. A refused handler does
// nothing and plays no sound.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "team_select.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s41 {
namespace {

constexpr uint16_t changed = 0x08;
constexpr uint8_t unlocked_last_category = 8;
constexpr int8_t locked_last = 9, unlocked_last = 10;
constexpr uint8_t up = 2, down = 3;

void mark_changed(const routine& r, uint32_t side) {
    r.at(ram::side_events, side) = static_cast<uint16_t>(r.at(ram::side_events, side) | changed);
}

// A slide starts an event and a one-frame signal unless earlier ones are still set, and locks
// the side's input until the team change it leads to.
template <const routine_id& Id, uint16_t Event, uint16_t Signal>
void slide_side_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t s = side_of_byte(r);
    if (r.at(ram::side_previewing, s) != 0 || r.at(ram::side_confirmed, s) != 0 || pak_request(r, s) != 0) {
        return;
    }
    if (r.at(ram::side_events, s) == 0) {
        r.at(ram::side_events, s) = Event;
    }
    if (r.at(ram::slide_signals, s) == 0) {
        r.at(ram::slide_signals, s) = Signal;
    }
    side_input_lock(r, s) = 1;
}

// Category 10 is reached once the settings byte reads 8 or the unlock code was entered.
int8_t last_category(const routine& r) {
    return frontend::ram::option_unlock_bits(r.rdram()) == unlocked_last_category || gfx2d::ram::button_code_2_flag(r.rdram()) == 1
               ? unlocked_last
               : locked_last;
}

template <const routine_id& Id, int8_t Step>
void step_team_category(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t s = side_of_byte(r);
    if (r.at(ram::side_confirmed, s) != 0 || pak_request(r, s) != 0) {
        return;
    }
    r.call(frontend::fn::request_sound_257);
    mark_changed(r, s);
    const int8_t last = last_category(r);
    mem_ref<int8_t> c = r.at(ram::side_category, s);
    if (Step < 0) {
        c = c == 0 ? last : static_cast<int8_t>(c - 1);
    } else {
        c = c == last ? int8_t{0} : static_cast<int8_t>(c + 1);
    }
}

template <const routine_id& Id, uint32_t Side, uint8_t Direction>
void category_item_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const int8_t c = current_category(r, Side);
    mem_ref<int8_t> item = category_item(r, Side, c);
    const uint32_t grid = r.at(ram::category_grids, static_cast<uint32_t>(int32_t{c}));
    item = r.call<int8_t>(frontend::fn::move_menu_cursor_snd258, item.get(), grid, Direction);
    mark_changed(r, Side);
}

// The preview runs only when its task could be made.
void start_side_preview(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_side_preview);
    const uint32_t s = side_of_byte(r);
    if (r.at(ram::side_confirmed, s) != 0) {
        return;
    }
    if (r.call(fn::start_team_preview, int8_t(s)) != 0) {
        r.at(ram::side_previewing, s) = 1;
    }
}

template <const routine_id& Id, uint8_t Flips>
void toggle_kit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t s = side_of_byte(r);
    if (r.at(ram::side_confirmed, s) != 0) {
        return;
    }
    r.call(frontend::fn::request_sound_257);
    mem_ref<uint8_t> kit = r.at(ram::side_kit, s);
    kit = kit == Flips ? uint8_t(1 - Flips) : Flips;
}

uint8_t side_team(const routine& r, uint32_t side) { return r.call<uint8_t>(fn::team_id_of_side, int8_t(side)); }

// With one controller for both sides side 1 gives way, whichever side changed.
void update_side_kit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_side_kit);
    const auto s = static_cast<uint32_t>(int32_t{r.arg<int8_t>()});
    r.require_index(s, sides, "side");
    const uint32_t moved = ::us::ram::single_side_control(rdram) == 1 ? 1 : s;
    const uint32_t other = 1 - moved;
    const uint8_t kit = r.call<uint8_t>(frontend::fn::colour_codes_clash, side_team(r, moved), side_team(r, other),
                                        r.at(ram::side_kit, other).get());
    r.at(ram::side_kit, moved) = kit;
}

} // namespace

routine_table team_select_option_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(slide_side_panel_a, slide_side_panel<fn::slide_side_panel_a, 1, 2>),
        US_TEMPLATE_ROUTINE(slide_side_panel_b, slide_side_panel<fn::slide_side_panel_b, 2, 3>),
        US_TEMPLATE_ROUTINE(previous_team_category, step_team_category<fn::previous_team_category, -1>),
        US_TEMPLATE_ROUTINE(next_team_category, step_team_category<fn::next_team_category, 1>),
        US_TEMPLATE_ROUTINE(category_item_up_0, category_item_move<fn::category_item_up_0, 0, up>),
        US_TEMPLATE_ROUTINE(category_item_down_0, category_item_move<fn::category_item_down_0, 0, down>),
        US_TEMPLATE_ROUTINE(category_item_up_1, category_item_move<fn::category_item_up_1, 1, up>),
        US_TEMPLATE_ROUTINE(category_item_down_1, category_item_move<fn::category_item_down_1, 1, down>),
        US_ROUTINE(start_side_preview),
        US_TEMPLATE_ROUTINE(toggle_side_kit, toggle_kit<fn::toggle_side_kit, 0>),
        US_TEMPLATE_ROUTINE(toggle_side_kit_b, toggle_kit<fn::toggle_side_kit_b, 1>),
        US_ROUTINE(update_side_kit),
    };
    return {section, table};
}

} // namespace us::screens::s41
