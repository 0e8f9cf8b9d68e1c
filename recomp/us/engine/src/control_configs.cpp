// Controller bindings of the human-control records, the menu input's repeat flag bits, and the
// stored level entries the front end re-applies when it restarts.
#include "us_engine/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace us::engine {
namespace {

constexpr uint32_t button_masks = 6;
constexpr uint32_t config_bytes = 2 * button_masks;
constexpr uint32_t level_groups = 3;
constexpr uint32_t level_sets = 4;
constexpr uint32_t level_entries_per_set = 6;
constexpr uint32_t level_entry_bytes = 26;
constexpr uint32_t first_level_target = 106;
// 6 * 26 = 156 bytes.
constexpr uint32_t level_set_stride = level_entries_per_set * level_entry_bytes;
constexpr uint32_t level_group_stride = 312;

// Here config is the address of six consecutive halfword masks, not an index as in
// apply_button_config. The masks are copied into the record, so a later change to the table has no
// effect until this runs again.
void set_control_record_buttons(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_control_record_buttons);
    const auto [player, config] = r.args<uint8_t, uint32_t>();
    const control_record record = r.at(us::ram::control_records, player);
    // The record keeps the address of the player's input slot, not a copy of the input.
    record.pad() = us::ram::controller_inputs.address_of(player);
    const mem_span<uint16_t> masks = r.span<uint16_t>(config, button_masks);
    for (uint32_t i = 0; i < button_masks; i++) {
        record.button_mask(i) = masks[i].get();
    }
}

void apply_button_config(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_button_config);
    const auto [player, config] = r.args<uint8_t, uint8_t>();
    // Turns the config index into an address in the table of 12-byte rows: config 3 starts 36
    // bytes in.
    r.call(fn::set_control_record_buttons, uint32_t{player}, ram::button_configs + config_bytes * config);
}

void update_input_repeat_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_input_repeat_flags);
    for (uint32_t i = 0; i < 2; i++) {
        // Both conditions are evaluated afresh on each call, so the flag is cleared as well as
        // set. The context is read as signed, so 0x80..0xFF count as negative and leave it clear.
        const bool set = load<int8_t>(rdram, frontend::ram::controller_use_bytes + ram::side_curves_bytes * i) == 0 &&
                         static_cast<int8_t>(frontend::ram::input_context(rdram).get()) > 0;
        const mem_ref<uint8_t> flags(rdram, r.at(us::ram::input_repeat_records, i).addr() + 0x1A);
        // Only bit 0 belongs to this routine; the other seven are kept, so 0x07 with the flag off
        // becomes 0x06.
        flags = static_cast<uint8_t>((flags & 0xFE) | (set ? 1 : 0));
    }
}

void apply_stored_level_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_stored_level_entries);
    const auto [group, set] = r.args<uint8_t, uint8_t>();
    // An out-of-range group or set is ignored without an error.
    if (group >= level_groups || set >= level_sets) {
        return;
    }
    // Groups are 312 bytes apart, two sets' worth: the game addresses them so.
    const uint32_t first =
        frontend::shared::ram::special_team_records + level_group_stride * group + level_set_stride * set;
    for (uint32_t e = 0; e < level_entries_per_set; e++) {
        const mem_span<uint8_t> entry = r.span<uint8_t>(first + level_entry_bytes * e, level_entry_bytes);
        const uint32_t t = entry[7];
        // A zero in byte 7 marks an unused entry; the scan goes on, as later entries may be in
        // use.
        if (t == 0) {
            continue;
        }
        // Stored targets count from 106, so 108 means target 2.
        const uint32_t target = t - first_level_target;
        r.call(scene3d::fn::do_nothing_8003a588, target, uint32_t{entry[8]}, uint32_t{entry[9]});
        // Channels 0 and 1 take interleaved parameter bytes; channel 2 only one.
        for (uint32_t channel = 0; channel < 2; channel++) {
            // Adding the channel picks from a pair: b(0x0A) reads byte 0x0A for channel 0 and 0x0B
            // for channel 1. The six pairs fill 0x0A..0x15, which puts channel 2's single byte at
            // 0x16.
            const auto b = [&](uint32_t at) { return uint32_t{entry[at + channel]}; };
            r.call(scene3d::fn::apply_level_table_to_channel, target, channel, b(0x0A), b(0x0C), b(0x0E), b(0x10), b(0x12),
                   b(0x14));
        }
        r.call(scene3d::fn::apply_level_table_to_channel, target, 2u, uint32_t{entry[0x16]}, 0u, 0u, 0u, 0u, 0u);
    }
}

} // namespace

// set_control_record_buttons is listed in its own right, though apply_button_config also reaches
// it, through r.call.
routine_table control_config_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(apply_stored_level_entries),
        US_ROUTINE(apply_button_config),
        US_ROUTINE(set_control_record_buttons),
        US_ROUTINE(update_input_repeat_flags),
    };
    return {main_segment, table};
}

} // namespace us::engine
