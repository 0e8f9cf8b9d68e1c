// The team preview of a side: a child task spins through random teams of the side's category
// over six stages (each with its spins and frames between spins, a tick sound per spin), and in
// the last stage stops at the first team that differs from the one it started from. Start stops
// it at once. On ending it lets the side's input be read again and corrects the side's kit.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "team_select.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s41 {
namespace {

constexpr int16_t start_delay = 2;
constexpr uint16_t start_button = 0x1000;
constexpr int16_t first_stage = 1, last_spinning_stage = 6, ending_stage = 7;
constexpr int16_t spin_at_once = 4095;

// The preview task's locals: the side (its low byte read), stage, spins done in the stage,
// frames since the last spin and the team at the start.
struct preview_task : record_view<preview_task> {
    static constexpr uint32_t size = fe_task::size;
    using record_view::record_view;

    mem_ref<int16_t> side_word() const { return field<int16_t, 0x38>(); }
    mem_ref<uint8_t> side() const { return field<uint8_t, 0x39>(); }
    mem_ref<int16_t> stage() const { return field<int16_t, 0x3A>(); }
    mem_ref<int16_t> spins() const { return field<int16_t, 0x3C>(); }
    mem_ref<int16_t> frames() const { return field<int16_t, 0x3E>(); }
    mem_ref<int16_t> start_team() const { return field<int16_t, 0x40>(); }
};

uint8_t current_team(const routine& r, uint32_t side) { return r.call<uint8_t>(fn::team_id_of_side, int8_t(side)); }

preview_task current_preview(const routine& r) { return r.view<preview_task>(frontend::ram::current_task(r.rdram())); }

uint32_t preview_side(const routine& r, const preview_task& t) {
    const uint32_t s = t.side();
    r.require_index(s, sides, "preview side");
    return s;
}

// The task, or 0 when the task pool is full: then nothing is written and no preview runs.
void start_team_preview(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_team_preview);
    const int8_t side = r.arg<int8_t>();
    const uint32_t task = r.call(frontend::fn::spawn_delayed_task, fn::func_802A88C8_ovl_456470, start_delay);
    if (task != 0) {
        const preview_task t = r.view<preview_task>(task);
        t.side_word() = side;
        t.stage() = 0;
        t.spins() = 0;
        t.frames() = 0;
        t.start_team() = static_cast<int8_t>(current_team(r, static_cast<uint32_t>(int32_t{side})));
    }
    r.ret(task);
}

void func_802A88C8_ovl_456470(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A88C8_ovl_456470);
    const preview_task t = current_preview(r);
    const uint32_t side = preview_side(r, t);
    const uint16_t pressed = pad_buttons(r, side_pad_index(r, side));
    const uint8_t team = current_team(r, side);
    if ((pressed & start_button) != 0) {
        r.call(frontend::fn::request_sound_256);
        t.stage() = ending_stage;
    }
    const int16_t stage = t.stage();
    if (stage == 0) {
        t.frames() = spin_at_once;
        t.stage() = first_stage;
    } else if (stage >= first_stage && stage < last_spinning_stage) {
        r.call(fn::team_preview_tick, int8_t(side), stage);
    } else if (stage == last_spinning_stage && static_cast<int8_t>(team) == t.start_team()) {
        r.call(fn::team_preview_tick, int8_t(side), stage);
    } else if (stage == last_spinning_stage || stage == ending_stage) {
        r.at(ram::side_previewing, side) = 0;
        r.call(fn::update_side_kit, int8_t(side));
        r.call(frontend::fn::end_current_task);
    }
}

// Stage n spins L[n] + 1 times, one spin every P[n] + 1 frames.
void team_preview_tick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_preview_tick);
    const auto [side, stage] = r.args<int8_t, int16_t>();
    const preview_task t = current_preview(r);
    r.require_index(static_cast<uint32_t>(int32_t{stage}), ram::preview_stage_spins.count, "preview stage");
    const auto n = static_cast<uint32_t>(int32_t{stage});
    if (r.at(ram::preview_stage_spins, n) < t.spins()) {
        t.spins() = 0;
        t.stage() = static_cast<int16_t>(t.stage() + 1);
        return;
    }
    t.frames() = static_cast<int16_t>(t.frames() + 1);
    if (r.at(ram::preview_stage_periods, n) < t.frames()) {
        t.frames() = 0;
        t.spins() = static_cast<int16_t>(t.spins() + 1);
        r.call(fn::pick_random_team_in_category, side);
        r.call(side == 1 ? frontend::fn::request_sound_728 : frontend::fn::request_sound_727);
    }
}

// Another item of the side's category than the one before; a category of fewer than two
// items would draw for ever, so it ends here, naming the routine.
void pick_random_team_in_category(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_random_team_in_category);
    const auto s = static_cast<uint32_t>(int32_t{r.arg<int8_t>()});
    r.require_index(s, sides, "side");
    const uint8_t size = r.at(ram::category_size, s);
    if (size < 2) [[unlikely]] {
        r.fatal("side %u's category holds %u teams, too few to pick another\n", s, size);
    }
    mem_ref<int8_t> item = category_item(r, s, current_category(r, s));
    const int8_t old = item;
    int8_t pick = old;
    while (pick == old) {
        pick = static_cast<int8_t>(r.call<uint16_t>(engine::fn::get_random_below_u16, uint16_t{size}));
        item = pick;
    }
}

} // namespace

routine_table team_preview_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_team_preview),
        US_ROUTINE(func_802A88C8_ovl_456470),
        US_ROUTINE(team_preview_tick),
        US_ROUTINE(pick_random_team_in_category),
    };
    return {section, table};
}

} // namespace us::screens::s41
