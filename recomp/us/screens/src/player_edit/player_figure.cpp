// The figure of a player on the edit-team player screen: the figure record a card task keeps
// filled from the task's view byte, position and player, and the three figure steps of the
// register's card and the browse screen's two cards.
#include "us_screens/routines.hpp"

#include <algorithm>
#include <cstdint>

#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s29 {
namespace {

// The card task's words: the view (0 hides the figure), x and y, the player, the figure record
// and the two words handed on to the figure's drawing.
enum card_local : uint32_t { view = 0, card_x = 1, card_y = 2, player = 11, figure = 13, draw_a = 14, draw_b = 15 };

struct figure_record : record_view<figure_record> {
    static constexpr uint32_t size = 0x14;
    using record_view::record_view;
    mem_ref<uint8_t> view() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint16_t> flags() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint16_t> x() const { return field<uint16_t, 0x04>(); }
    mem_ref<uint16_t> y() const { return field<uint16_t, 0x06>(); }
    mem_ref<uint32_t> player() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint32_t> name() const { return field<uint32_t, 0x10>(); }
};

constexpr uint16_t keeper_figure = 0x40;
constexpr uint8_t keeper_role = 1;
constexpr uint32_t name_offset = 0x18;
constexpr uint16_t hold_first_figure = 0x8000;
constexpr uint8_t empty_slot = 0xFF;
// The card slides in from the left to its place.
constexpr int32_t slide_in_step = 40, slid_in_x = 31;

enum mode : uint8_t { shown = 0, leave_question = 4, stored = 6, confirm_leave = 12 };

uint32_t low_half(uint32_t word) { return word & 0xFFFF; }

void player_figure_update(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_figure_update);
    const auto [task, s] = r.args<fe_task, sprite_record>();
    const figure_record f = r.view<figure_record>(task.local(figure));
    const uint32_t shown_view = task.local(view);
    f.view() = static_cast<uint8_t>(shown_view);
    const uint32_t item = r.view<sprite_motion>(s.motion_record()).index() & 0xFF;
    const auto bit = static_cast<uint8_t>(item < 8 ? 1u << item : 0u);
    const mem_ref<uint8_t> bits = ram::edit_view_bits(rdram);
    bits = static_cast<uint8_t>(shown_view != 0 ? bits | bit : bits & ~bit);
    f.x() = static_cast<uint16_t>(low_half(task.local(card_x)));
    f.y() = static_cast<uint16_t>(low_half(task.local(card_y)));
    if (const uint32_t p = task.local(player); p != 0) {
        f.player() = p;
        f.name() = p + name_offset;
        const bool keeper = r.view<player_data>(p).position_flags() == keeper_role;
        f.flags() = static_cast<uint16_t>(keeper ? f.flags() | keeper_figure : f.flags() & ~keeper_figure);
    }
    r.call(frontend::shared::fn::update_player_panel, s.addr(), task.local(draw_a).get(), task.local(draw_b).get(), f.addr());
}

// The selected slot's player into the task; an empty slot shows no figure.
void prepare_figure(const routine& r, const fe_task& task) {
    task.local(player) = r.call(fn::get_current_slot_player);
    if ((r.call(fn::get_edit_slot_kind, uint32_t{ram::edit_slot_cursor(r.rdram())}) & 0xFF) == empty_slot) {
        task.local(view) = 0;
        return;
    }
    task.local(view) = static_cast<uint32_t>(int32_t{static_cast<int8_t>(frontend::shared::ram::plate_display_mode(r.rdram()).get())});
    const int32_t x = static_cast<int32_t>(task.local(card_x).get());
    task.local(card_x) = static_cast<uint32_t>(std::min(x + slide_in_step, slid_in_x));
}

uint32_t panel_y(const routine& r, uint32_t panel, int32_t offset) {
    return static_cast<uint32_t>(int32_t{r.at(ram::edit_panel_y, panel).get()} + offset);
}

void player_figure_step_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_figure_step_a);
    const auto [task, s] = r.args<fe_task, uint32_t>();
    task.local(card_y) = panel_y(r, 1, 96);
    prepare_figure(r, task);
    if ((ram::figure_hold_flags(rdram) & hold_first_figure) != 0) {
        task.local(view) = 0;
    }
    r.call(fn::player_figure_update, task.addr(), s);
}

void player_figure_step_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_figure_step_b);
    const auto [task, s] = r.args<fe_task, uint32_t>();
    task.local(card_y) = panel_y(r, 0, 88);
    prepare_figure(r, task);
    r.call(fn::player_figure_update, task.addr(), s);
}

// The register's own card: no figure while the question or the stored message stands.
void player_figure_step_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_figure_step_c);
    const auto [task, s] = r.args<fe_task, uint32_t>();
    const uint8_t m = ram::edit_player_mode(rdram);
    if (m != stored) {
        prepare_figure(r, task);
    }
    const bool hidden = m == shown || m == leave_question || m == stored || m == confirm_leave;
    task.local(view) =
        hidden ? 0u : static_cast<uint32_t>(int32_t{static_cast<int8_t>(frontend::shared::ram::plate_display_mode(rdram).get())});
    r.call(fn::player_figure_update, task.addr(), s);
}

} // namespace

routine_table player_figure_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(player_figure_update),
        US_ROUTINE(player_figure_step_a),
        US_ROUTINE(player_figure_step_b),
        US_ROUTINE(player_figure_step_c),
    };
    return {section, table};
}

} // namespace us::screens::s29
