// The team screens' helpers: a team's object at a screen position, the model instances that
// stand on the screens, screen points on the display plane, and which side shows its second
// colour set when the teams' colours clash.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::frontend {
namespace {

// Turns team ids, squad entries and screen points into screen objects and 3D model instances,
// reading the two sides' team records and handing the values on to engine and scene3d routines.
// The entry points unpack their arguments through a routine object and reach one another by
// registered address, so a change to one routine's argument types must be matched at its callers.
// choose_side_colour_sets leaves its decision as a bit in the team record; setup_team_model and
// update_side_model read that bit, so the choice has to be made before models are set up or
// refreshed.
constexpr uint32_t sides = 2;
// Bit in a side's team flags word, set while that side shows its second colour set.
constexpr uint32_t second_colours = 0x200;
constexpr uint8_t first_special_team = 106;
constexpr uint8_t last_special_team = 108;
constexpr uint32_t squad_entries = 22;
constexpr uint32_t squad_entry_bytes = 2;
constexpr uint32_t appearance_item_count = 5;
constexpr uint32_t model_slot_table_entries = 3;
constexpr int32_t screen_model_kind = 9;
constexpr int32_t team_model_value = 10;
constexpr int32_t special_model_value = 23;
// The top two bits go with every appearance update; the low two bits are left free for the
// caller's flags.
constexpr uint32_t model_update_flags = 0xC0000000;
constexpr int32_t team_model_height = 2;
constexpr float model_x = -1.0f, model_y = -1.0f, model_z = -183.0f;
constexpr float far_z = 2000.0f;
constexpr uint32_t instance_position = 0x50;
constexpr uint32_t object_word_60 = 0x60;

uint32_t team_record(const routine& r, int32_t side) {
    // The check works on the unsigned form, so side -1 becomes 0xFFFFFFFF and fails the same upper
    // bound as side 2.
    r.require_index(static_cast<uint32_t>(side), sides, "side");
    return ::us::ram::team_records.addr + static_cast<uint32_t>(side) * ram::team_record_bytes;
}
uint8_t team_id(const routine& r, int32_t side) { return r.span<uint8_t>(team_record(r, side), 1)[0]; }
// Gives a reference into the record rather than a copy, so callers can set and clear bits in place
// with |= and &=.
mem_ref<uint32_t> team_flags(const routine& r, int32_t side) {
    return r.span<uint32_t>(team_record(r, side) + ram::team_flags_offset, 1)[0];
}
uint8_t match_mode(const routine& r) { return kernel::ram::match_mode(r.rdram()); }

// Teams 106-108 stand for the side's own special team.
uint8_t special_for_side(uint8_t team, int32_t side) {
    // Any of the three ids is replaced by first_special_team plus the side: team 108 becomes 106
    // for side 0 and 107 for side 1. Other ids pass through unchanged.
    return team >= first_special_team && team <= last_special_team ? static_cast<uint8_t>(first_special_team + side) : team;
}

// Shared body of the two object creators. The position comes from the caller's arguments, and the
// team from the record of the current side or its opposite.
void create_team_object(uint8_t* rdram, recomp_context* ctx, const routine_id& id, bool other_side) {
    const routine r(rdram, ctx, id);
    const auto [x, y] = r.args<int16_t, int16_t>();
    const int32_t current = ram::current_side(rdram);
    // Sides are 0 and 1, so 1 - current is the opposite one.
    const int32_t side = other_side ? 1 - current : current;
    uint8_t team = team_id(r, side);
    const uint8_t mode = match_mode(r);
    // The two variants replace special teams in different modes: the other side in modes 0 and 2,
    // the current side in mode 5. In the remaining modes the recorded id is used as it stands.
    if (other_side ? (mode == 0 || mode == 2) : mode == 5) {
        team = special_for_side(team, side);
    }
    r.ret(r.call(engine::fn::create_screen_object, team, x, y));
}
void create_team_object_current_side(uint8_t* rdram, recomp_context* ctx) {
    create_team_object(rdram, ctx, fn::create_team_object_current_side, false);
}
void create_team_object_other_side(uint8_t* rdram, recomp_context* ctx) {
    create_team_object(rdram, ctx, fn::create_team_object_other_side, true);
}

// The point in double precision, stored as floats.
void to_plane(const routine& r, double scale, double add_x, double subtract_y) {
    // The output address is the first argument and the screen point follows as two signed 16-bit
    // values; the scale and offsets come from the wrapper.
    const auto [out, x, y] = r.args<uint32_t, int16_t, int16_t>();
    const mem_span<float> xy = r.span<float>(out, 2);
    // Screen point (160, 120) is the origin before the offsets. The subtraction is done in int, so
    // it cannot wrap at 16 bits, and rounding to float happens once, at the store.
    xy[0] = static_cast<float>(static_cast<double>(x - 160) * scale + add_x);
    // Screen y grows downwards and plane y upwards, hence 120 - y. For screen_to_plane_xy the
    // point (160, 120) gives (3.0, -2.0).
    xy[1] = static_cast<float>(static_cast<double>(120 - y) * scale - subtract_y);
}
void screen_to_plane_xy(uint8_t* rdram, recomp_context* ctx) {
    to_plane(routine(rdram, ctx, fn::screen_to_plane_xy), ram::plane_scale(rdram), 3.0, 2.0);
}
// Same mapping as above, but the scale and both offsets are read from memory on each call instead
// of being fixed offsets.
void screen_to_plane_xy_offset(uint8_t* rdram, recomp_context* ctx) {
    to_plane(routine(rdram, ctx, fn::screen_to_plane_xy_offset), ram::plane_scale_offset(rdram),
             ram::plane_offset_x(rdram), ram::plane_offset_y(rdram));
}

void setup_player_model_from_squad(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_player_model_from_squad);
    const auto [object, team, slot] = r.args<uint32_t, int8_t, int8_t>();
    // Sign extension before the cast makes a negative slot a huge index, so one bound covers both
    // ends of the range.
    r.require_index(static_cast<uint32_t>(static_cast<int32_t>(slot)), squad_entries, "squad entry");
    // The table holds 22 two-byte entries per team, 44 bytes in all: team 3, slot 5 lies at 3 * 44
    // + 5 * 2 = 142 bytes from the start.
    const uint32_t entry = ram::squad_table.addr + static_cast<uint32_t>(static_cast<int32_t>(team)) * squad_entries * squad_entry_bytes +
                           static_cast<uint32_t>(slot) * squad_entry_bytes;
    // An entry is a database team and a player number, in that order. The team here need not equal
    // the team argument, which merely selects the row of the table.
    const mem_span<uint8_t> source = r.span<uint8_t>(entry, squad_entry_bytes);
    r.call<void>(fn::setup_player_model_appearance, object, source[0].get(), source[1].get());
}

// The five appearance items build the figure; the first also picks the figure's scale.
void setup_player_model_appearance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_player_model_appearance);
    const auto [object, team, player] = r.args<uint32_t, uint8_t, uint8_t>();
    // The attribute numbers to look up are stored in memory as words, and each is cut to a byte
    // for the call.
    const mem_span<uint32_t> items = r.span<uint32_t>(ram::appearance_items, appearance_item_count);
    uint8_t look[appearance_item_count];
    for (uint32_t i = 0; i < appearance_item_count; i++) {
        // look keeps the order of the item table, because the figure setup below takes the five
        // results by position.
        look[i] = r.call<uint8_t>(kernel::fn::get_database_player_attribute, team, player, static_cast<uint8_t>(items[i].get()));
    }
    r.call(scene3d::fn::setup_figure_object_images, object, look[0], look[1], look[2], look[3], look[4]);
    r.call<void>(engine::fn::set_object_scale_by_index, object, static_cast<int8_t>(look[0]));
}

// Address arithmetic only: slot n starts n * model_instance_bytes past the first instance.
uint32_t model_instance(int8_t slot) {
    return scene3d::ram::model_instances +
           static_cast<uint32_t>(static_cast<int32_t>(slot)) * ram::model_instance_bytes;
}

// Writes through the routine set_vec_50_54_58, which ends in the same three floats that
// setup_screen_model_slot fills directly.
void place_model(const routine& r, uint32_t instance) {
    r.call<void>(fn::set_vec_50_54_58, instance, model_x, model_y, model_z);
}

// Here the slot number itself is passed where the team routines pass a team id.
void setup_screen_model_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_screen_model_slot);
    const int8_t slot = r.arg<int8_t>();
    const uint32_t instance = model_instance(slot);
    r.call(scene3d::fn::setup_model_instance, instance, static_cast<int32_t>(slot), screen_model_kind, 1);
    // The position is written after the setup call, so these values replace whatever that call
    // leaves there.
    const mem_span<float> position = r.span<float>(instance + instance_position, 3);
    position[0] = model_x;
    position[1] = model_y;
    position[2] = model_z;
}

// The sprite script's register names the slot; the record's object takes the value.
void store_object_word(const routine& r, uint32_t record, uint32_t value) {
    // The word at offset 4 of the record is the address of its object, so this follows one pointer
    // before writing.
    const uint32_t object = r.span<uint32_t>(record + 4, 1)[0];
    r.span<uint32_t>(object + object_word_60, 1)[0] = value;
}

void setup_screen_model_from_register(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_screen_model_from_register);
    const auto [value, record] = r.args<uint32_t, uint32_t>();
    // The register is cut to a signed byte, matching the int8_t slot that setup_screen_model_slot
    // unpacks.
    const int8_t slot = static_cast<int8_t>(r.call(fn::get_script_register));
    r.call<void>(fn::setup_screen_model_slot, slot);
    store_object_word(r, record, value);
    r.ret(0);
}

// Yields 23 when the hook answers 23 and 10 for any other answer. The hook in this file returns 0,
// which gives 10.
int32_t model_value(const routine& r) {
    return r.call<int32_t>(fn::empty_number_offset_hook) == special_model_value ? special_model_value : team_model_value;
}

void update_screen_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_screen_model);
    const auto [instance, team, flags] = r.args<uint32_t, int8_t, uint32_t>();
    // Drops all caller bits except the low two: flags 7 gives 0xC0000003, and flags 1 gives
    // 0xC0000001.
    const uint32_t f = model_update_flags | (flags & 1) | (flags & 2);
    r.call(scene3d::fn::apply_instance_appearance, instance, static_cast<int32_t>(team), model_value(r), f);
}

void update_side_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_side_model);
    const auto [instance, side] = r.args<uint32_t, int8_t>();
    // Moves the record's 0x200 bit down to bit 0, the form update_screen_model expects. Bit 1 is
    // left clear on this path.
    const uint32_t second = (team_flags(r, side) & second_colours) != 0 ? 1 : 0;
    r.call<void>(fn::update_screen_model, instance, static_cast<int8_t>(team_id(r, side)), second);
}

// Builds a side's model in a slot in three steps: instance setup, body proportions, then position.
// Flag bit 0 carries the second colour set and bit 1 a nonzero short_model_word.
void setup_team_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_team_model);
    const auto [side, slot] = r.args<int8_t, int8_t>();
    const uint32_t instance = model_instance(slot);
    uint32_t flags = (team_flags(r, side) & second_colours) != 0 ? 1 : 0;
    const int32_t v = r.call<int32_t>(fn::empty_number_offset_hook);
    const uint8_t mode = match_mode(r);
    // In mode 0 the setting is refreshed from the settings before check_setting_below_170 runs, so
    // keep this copy ahead of that call.
    if (mode == 0) {
        scene3d::ram::setting_value(rdram) = static_cast<int16_t>(ram::settings_half_02(rdram));
    }
    r.call(scene3d::fn::check_setting_below_170);
    if (ram::short_model_word(rdram) != 0) {
        flags |= 2;
    }
    uint8_t team = team_id(r, side);
    // Outside modes 0 and 2 the value is limited to 10 or 23, as in model_value.
    int32_t value = v == special_model_value ? v : team_model_value;
    if (mode == 0 || mode == 2) {
        team = special_for_side(team, side);
        // In modes 0 and 2 the hook's answer is passed on unfiltered: with the hook returning 0
        // the value is 0 here, against 10 in the other modes.
        value = v;
    }
    r.call(scene3d::fn::setup_model_instance, instance, static_cast<uint32_t>(team), value, flags);
    r.call(scene3d::fn::set_instance_body_proportions_default, instance, team_model_height);
    place_model(r, instance);
}

void setup_model_slot_from_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_model_slot_from_table);
    const int8_t slot = r.arg<int8_t>();
    const uint32_t index = static_cast<uint32_t>(static_cast<int32_t>(slot));
    // Both tables have three entries, so this one check covers both reads and also rejects
    // negative slots.
    r.require_index(index, model_slot_table_entries, "model slot");
    const uint32_t id = r.span<uint32_t>(ram::model_slot_ids, model_slot_table_entries)[index];
    const uint32_t value = r.span<uint32_t>(ram::model_slot_values, model_slot_table_entries)[index];
    r.call(scene3d::fn::setup_model_instance, model_instance(slot), id, value, 0);
}

void setup_side_team_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_side_team_model);
    const auto [side_flag, base, offset] = r.args<int8_t, uint32_t, uint32_t>();
    // Any nonzero flag means side 1, so the index into the team records stays within 0 and 1.
    const uint8_t team = team_id(r, side_flag != 0 ? 1 : 0);
    // The instance address comes from the caller as base plus offset, not from the model slot
    // table.
    r.call(scene3d::fn::setup_model_instance, base + offset, static_cast<uint32_t>(team), screen_model_kind, 1);
}

void set_vec_50_54_58(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_vec_50_54_58);
    const auto [record, a, b, c] = r.args<uint32_t, float, float, float>();
    // Three consecutive floats at 0x50, 0x54 and 0x58 of the record.
    const mem_span<float> v = r.span<float>(record + instance_position, 3);
    v[0] = a;
    v[1] = b;
    v[2] = c;
}

void set_z_58_to_2000(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_z_58_to_2000);
    // 0x50 + 8 is 0x58, the third float; the first two keep their values.
    r.span<float>(r.arg<uint32_t>() + instance_position + 8, 1)[0] = far_z;
}

// Returns 0. model_value and setup_team_model call it by address and act on the answer, so a
// different result would change the model values they pass.
void empty_number_offset_hook(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::empty_number_offset_hook).ret(0); }

// The three pair tests: 0 for the pairs that clash although their codes differ.
void pair_test(uint8_t* rdram, recomp_context* ctx, const routine_id& id, int8_t code, int8_t partner_a, int8_t partner_b) {
    const routine r(rdram, ctx, id);
    const auto [first, second] = r.args<int8_t, int8_t>();
    const int8_t a = first, b = second; // lambdas may not capture structured bindings on every compiler
    // Order does not matter: with code 9 and partner 3, both (9, 3) and (3, 9) match. Equal codes
    // such as (9, 9) do not match, so callers must compare for equality themselves.
    const auto pair = [&](int8_t partner) { return (a == code && b == partner) || (a == partner && b == code); };
    r.ret(pair(partner_a) || pair(partner_b) ? 0 : 1);
}
void colour_pair_test_9(uint8_t* rdram, recomp_context* ctx) { pair_test(rdram, ctx, fn::colour_pair_test_9, 9, 0, 3); }
// Code 5 has a single partner, so 6 fills both places.
void colour_pair_test_5(uint8_t* rdram, recomp_context* ctx) { pair_test(rdram, ctx, fn::colour_pair_test_5, 5, 6, 6); }
void colour_pair_test_0(uint8_t* rdram, recomp_context* ctx) { pair_test(rdram, ctx, fn::colour_pair_test_0, 0, 7, 8); }

// The three pair tests in order, stopping at the first that finds a clash.
bool pair_tests_pass(const routine& r, int8_t a, int8_t b) {
    for (fn_addr test : {fn::colour_pair_test_9.addr, fn::colour_pair_test_5.addr, fn::colour_pair_test_0.addr}) {
        // Each test answers 0 for a clash, the reverse of colour_codes_clash, where 1 is the
        // positive answer.
        if (r.call(test, a, b) == 0) {
            return false;
        }
    }
    return true;
}

// Answers 1 when team_b's code clashes with team_a's first code but not with its second, so that
// changing team_a to its second set helps. When both codes clash the answer is 0. With a's codes
// {9, 5} and b's code 0, the pair (0, 9) clashes and (0, 5) passes, giving 1; with {9, 7} both
// clash, giving 0.
void colour_codes_clash(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::colour_codes_clash);
    const auto [team_a, team_b, set] = r.args<uint8_t, uint8_t, uint8_t>();
    r.require_index(set, 2, "colour set");
    // Two signed bytes per team, first set then second: team 10's codes start at offset 20.
    const mem_span<int8_t> a_codes = r.span<int8_t>(ram::team_colour_codes + 2 * uint32_t{team_a}, 2);
    const int8_t b = r.span<int8_t>(ram::team_colour_codes + 2 * uint32_t{team_b}, 2)[set];
    const int8_t p = a_codes[0];
    const int8_t q = a_codes[1];
    // Distinct from the first code already, so no change of colours is needed.
    if (b != p && pair_tests_pass(r, b, p)) {
        r.ret(0);
        return;
    }
    // The first code clashes and the second is identical, so switching would gain nothing.
    if (b == q) {
        r.ret(0);
        return;
    }
    r.ret(pair_tests_pass(r, b, q) ? 1 : 0);
}

// The keeping side shows its first colours; the other shows its second when its first clash.
void choose_side_colour_sets(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_side_colour_sets);
    const int8_t keeper_flag = r.arg<int8_t>();
    // Any nonzero flag selects side 1 as the keeper.
    const int32_t keeper = keeper_flag != 0 ? 1 : 0;
    const int32_t other = 1 - keeper;
    const mem_span<uint8_t> second = r.span<uint8_t>(ram::second_colour_bytes, sides);
    second[keeper] = 0;
    // The choice is held twice, as a byte per side and as a flag bit in the team record; both must
    // be updated together.
    team_flags(r, keeper) &= ~second_colours;
    // The other team goes first because its two codes are the ones being chosen between. Set 0 is
    // the keeper's first set, which it has just been given.
    const uint32_t clash = r.call<uint8_t>(fn::colour_codes_clash, team_id(r, other), team_id(r, keeper), uint8_t{0});
    second[other] = clash != 0 ? 1 : 0;
    if (clash != 0) {
        team_flags(r, other) |= second_colours;
    } else {
        // Cleared explicitly, so a bit left from an earlier choice does not survive.
        team_flags(r, other) &= ~second_colours;
    }
}

} // namespace

// The routines above have internal linkage, so this table is how code outside reaches them; a new
// routine needs an entry here.
routine_table team_model_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(create_team_object_current_side),
        US_ROUTINE(create_team_object_other_side),
        US_ROUTINE(screen_to_plane_xy),
        US_ROUTINE(screen_to_plane_xy_offset),
        US_ROUTINE(setup_player_model_from_squad),
        US_ROUTINE(setup_player_model_appearance),
        US_ROUTINE(setup_screen_model_slot),
        US_ROUTINE(setup_screen_model_from_register),
        US_ROUTINE(update_screen_model),
        US_ROUTINE(update_side_model),
        US_ROUTINE(set_vec_50_54_58),
        US_ROUTINE(set_z_58_to_2000),
        US_ROUTINE(setup_team_model),
        US_ROUTINE(setup_model_slot_from_table),
        US_ROUTINE(setup_side_team_model),
        US_ROUTINE(empty_number_offset_hook),
        US_ROUTINE(choose_side_colour_sets),
        US_ROUTINE(colour_codes_clash),
        US_ROUTINE(colour_pair_test_9),
        US_ROUTINE(colour_pair_test_5),
        US_ROUTINE(colour_pair_test_0),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
