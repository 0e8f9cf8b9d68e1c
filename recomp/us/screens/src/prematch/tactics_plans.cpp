// The tactics screen's plans: the side's current plan built from its team record and front-end
// bytes, written back into them, and the stored plans of save item 10 read, shown, stored and
// loaded, in the side's own save slot or in slot 0.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/tactics_plan.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s35 {
namespace {

// One formation record is 66 bytes, the stride for finding record f and the length of each
// formation copy below.
constexpr uint32_t formation_bytes = tactics_plan::formation_record_bytes;
// The built-in formations and the custom ones after them: 21 records of 66 bytes.
constexpr uint32_t formations = formation_count + 4;
// Byte offsets inside a team record. The six bytes from 0xE03 hold the slot values and the next
// six, from 0xE09, the slot options, so the loop counts in `tactics_plan` must not exceed six or
// one group runs into the next. The unqualified `slot_values` and `custom_slots` are offsets; the
// names qualified with `tactics_plan::` are counts.
constexpr uint32_t formation_slot_mode = 0xE01, formation_value = 0xE02, slot_values = 0xE03, slot_options = 0xE09,
                   custom_slots = 0xE0F;

uint8_t side(const routine& r) { return static_cast<uint8_t>(frontend::ram::current_side(r.rdram()).get()); }
tactics_plan current(const routine& r) { return r.view<tactics_plan>(ram::plan_current); }
mem_ref<uint8_t> team_byte(const routine& r, const team_record& t, uint32_t offset) {
    return r.span<uint8_t>(t.addr() + offset, 1)[0];
}
// These settings live outside the team record in arrays with one byte per side, so the side number
// is the index.
mem_ref<uint8_t> side_byte(const routine& r, uint32_t bytes, uint8_t s) { return r.span<uint8_t>(bytes + s, 1)[0]; }
// Records lie back to back, so f = 2 starts 132 bytes after `formations_offset`. The index is not
// checked here.
uint32_t formation_records(const team_record& t, uint8_t f) {
    return t.addr() + team_record::formations_offset + formation_bytes * f;
}
// The save slot of the side: its own when its custom-team selector is 1, else slot 0.
uint8_t plan_slot_of(const routine& r) { return r.at(engine::ram::special_team_selectors, side(r)) == 1 ? side(r) : 0; }
// The cursor is a signed byte. Cast to unsigned, -1 becomes 0xFFFFFFFF, so the one upper-bound
// check covers negative values as well.
uint32_t selected(const routine& r) {
    const int8_t slot = ram::ts_slot(r.rdram());
    r.require_index(static_cast<uint32_t>(slot), ram::stored_plans, "stored plan");
    return static_cast<uint32_t>(slot);
}

// Gathers one plan from three places: the team's active formation record, its tactics bytes, and
// the side's option bytes. It overwrites `plan_current` whole, so changes not yet applied to the
// team are lost.
void plan_from_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_from_team);
    const uint8_t s = side(r);
    const team_record t = r.at(::us::ram::team_records, s);
    const tactics_plan p = current(r);
    const uint8_t f = t.formation_index();
    p.used() = 1;
    p.formation() = f;
    // Only the active formation's record goes into the plan; the team's other records are not part
    // of it.
    const mem_span<uint8_t> records = r.span<uint8_t>(formation_records(t, f), formation_bytes);
    for (uint32_t i = 0; i < formation_bytes; i++) {
        p.formation_byte(i) = records[i];
    }
    p.slot_mode() = team_byte(r, t, formation_slot_mode).get();
    p.value_byte() = team_byte(r, t, formation_value).get();
    for (uint32_t i = 0; i < tactics_plan::slot_values; i++) {
        p.slot_value(i) = team_byte(r, t, slot_values + i).get();
        p.slot_option(i) = team_byte(r, t, slot_options + i).get();
    }
    for (uint32_t i = 0; i < tactics_plan::custom_slots; i++) {
        p.custom_slot(i) = team_byte(r, t, custom_slots + i).get();
    }
    p.side_option() = side_byte(r, engine::ram::side_e00_bytes, s).get();
    p.button_config() = side_byte(r, frontend::ram::side_control_bytes, s).get();
    p.controller_choice() = side_byte(r, engine::ram::five_config_bytes, s).get();
}

// A loaded plan comes from the controller pak: a formation number past the team's 21 formation
// records is not applied, and the team keeps its formation and records.
void apply_plan_to_team(uint8_t* rdram, recomp_context* ctx) {
    // The reverse of `plan_from_team`, run when the player leaves the tactics screen. Until then a
    // loaded plan exists only in `plan_current`.
    const routine r(rdram, ctx, fn::apply_plan_to_team);
    const tactics_plan p = current(r);
    const uint8_t f = p.formation();
    const uint8_t s = side(r);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    const team_record t = r.at(::us::ram::team_records, s);
    // Index 20 is the last accepted, its record starting 1320 bytes into the formations; 21 skips
    // both the index and the record, so the two stay consistent.
    if (f < formations) {
        t.formation_index() = f;
        const mem_span<uint8_t> records = r.span<uint8_t>(formation_records(t, f), formation_bytes);
        for (uint32_t i = 0; i < formation_bytes; i++) {
            records[i] = p.formation_byte(i);
        }
    }
    // The remaining settings are applied even when the formation was skipped.
    team_byte(r, t, formation_slot_mode) = p.slot_mode().get();
    team_byte(r, t, formation_value) = p.value_byte().get();
    for (uint32_t i = 0; i < tactics_plan::slot_values; i++) {
        team_byte(r, t, slot_values + i) = p.slot_value(i).get();
        team_byte(r, t, slot_options + i) = p.slot_option(i).get();
    }
    for (uint32_t i = 0; i < tactics_plan::custom_slots; i++) {
        team_byte(r, t, custom_slots + i) = p.custom_slot(i).get();
    }
    side_byte(r, engine::ram::side_e00_bytes, s) = p.side_option().get();
    side_byte(r, frontend::ram::side_control_bytes, s) = p.button_config().get();
    side_byte(r, engine::ram::five_config_bytes, s) = p.controller_choice().get();
    // Has to follow the write to `side_control_bytes`, because the argument is read back from
    // there.
    r.call(engine::fn::apply_button_config, s, side_byte(r, frontend::ram::side_control_bytes, s).get());
}

// The displayed plan has its own buffer, so browsing stored plans leaves the current one
// untouched. This copy puts the current plan back on display.
void copy_plan_current_to_shown(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_plan_current_to_shown);
    const mem_span<uint8_t> from = r.span<uint8_t>(ram::plan_current, tactics_plan::size);
    const mem_span<uint8_t> to = r.span<uint8_t>(ram::plan_shown, tactics_plan::size);
    for (uint32_t i = 0; i < tactics_plan::size; i++) {
        to[i] = from[i];
    }
}

// Refreshes the copy of the used flags that the flag routines below read. They do not look at the
// save slot themselves, so this must run again after a store.
void read_stored_plan_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_stored_plan_flags);
    r.call(engine::fn::get_item10_used_flags, plan_slot_of(r), ram::ts_slot_used.addr);
}

// Writes to `plan_shown` only; loading into `plan_current` is left to `load_plan`.
void show_stored_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_stored_plan);
    r.call(engine::fn::copy_item10_record, plan_slot_of(r), selected(r), ram::plan_shown);
}

// `Own` fixes the save slot at compile time and the side's selector is not consulted, so the
// caller picks the variant. The controller pak is not written here; the tactics screen does that
// in a later step.
template <const routine_id& Id, bool Own>
void store_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(engine::fn::store_item10_record, Own ? side(r) : uint8_t{0}, selected(r), ram::plan_current);
}

template <const routine_id& Id, bool Own>
void load_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Replaces the current plan and passes the engine's result on. For the side's own slot, the
    // load page takes nonzero to mean the stored plan was reset.
    r.ret(r.call<int32_t>(engine::fn::load_item10_record, Own ? side(r) : uint8_t{0}, selected(r), ram::plan_current));
}

// Returns the cursor sign-extended and without the range check of `selected`.
void get_plan_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_plan_slot);
    r.ret(static_cast<int32_t>(ram::ts_slot(rdram).get()));
}
// Takes the plan number from the caller, where `selected_plan_flag` uses the cursor; both return
// the raw flag byte.
void stored_plan_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stored_plan_flag);
    r.ret(static_cast<int32_t>(r.at(ram::ts_slot_used, r.arg<uint8_t>()).get()));
}
void selected_plan_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::selected_plan_flag);
    r.ret(static_cast<int32_t>(r.at(ram::ts_slot_used, selected(r)).get()));
}
void selected_plan_used(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::selected_plan_used);
    // Only a flag of exactly 1 counts as used: a byte of 2 gives 0 here, while
    // `selected_plan_flag` would return 2.
    r.ret(r.at(ram::ts_slot_used, selected(r)) == 1 ? 1 : 0);
}

} // namespace

// Ties each routine id to its implementation. The store and load templates are listed once per
// variant, and the id in the template argument has to match the entry's name.
routine_table tactics_plan_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(apply_plan_to_team),
        US_ROUTINE(read_stored_plan_flags),
        US_ROUTINE(plan_from_team),
        US_ROUTINE(show_stored_plan),
        US_ROUTINE(copy_plan_current_to_shown),
        US_ROUTINE(get_plan_slot),
        US_ROUTINE(stored_plan_flag),
        US_ROUTINE(selected_plan_flag),
        US_ROUTINE(selected_plan_used),
        US_TEMPLATE_ROUTINE(store_plan_own_slot, store_plan<fn::store_plan_own_slot, true>),
        US_TEMPLATE_ROUTINE(store_plan_slot0, store_plan<fn::store_plan_slot0, false>),
        US_TEMPLATE_ROUTINE(load_plan_own_slot, load_plan<fn::load_plan_own_slot, true>),
        US_TEMPLATE_ROUTINE(load_plan_slot0, load_plan<fn::load_plan_slot0, false>),
    };
    return {section, table};
}

} // namespace us::screens::s35
