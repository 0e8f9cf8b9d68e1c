// Preset matches: a stored starting situation (teams, formation styles, which default squad
// member plays in each squad slot, every player's state) copied into the two team records and
// the match globals, so that the match that follows starts from it.
#include "us_frontend/routines.hpp"

#include <tuple>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/plates.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

constexpr uint8_t pair_bytes_value = 2;
// State bytes land in a team_player from the attributes offset onwards; what lies before that
// offset is not written by the state copy.
constexpr uint32_t state_block = team_player::attributes_offset;

// The team records lie side by side in RAM and are indexed by side, which the loops below run over
// 0 and 1.
team_record side_team(const routine& r, uint32_t side) { return r.at(::us::ram::team_records, side); }

// Indexes 16-127 fall back on record 0; the upper half of the byte lies before the table.
void get_preset_match_record(uint8_t* rdram, recomp_context* ctx) {
    // The argument is read as signed, so a byte of 200 arrives as -56 and is refused, while 15
    // selects record 15 and 16 falls back on record 0. The result is the address of the record in
    // the table, not a copy.
    const routine r(rdram, ctx, fn::get_preset_match_record);
    const int8_t n = r.arg<int8_t>();
    if (n < 0) {
        r.fatal("preset %d lies before the sixteen records\n", n);
    }
    const uint32_t index = n < static_cast<int8_t>(preset_match_record::count) ? static_cast<uint32_t>(n) : 0;
    r.ret(::us::ram::preset_matches + preset_match_record::size * index);
}

// Goes through get_preset_match_record, so the same fallback and the same refusal of negative
// numbers hold for callers that work with a typed view.
preset_match_record preset(const routine& r, uint8_t n) {
    return r.view<preset_match_record>(r.call(fn::get_preset_match_record, n));
}

// The first two calls know only the side; the preset record comes in with the last one, which
// therefore has to follow them.
void apply_preset_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_preset_formation);
    const auto [record, side] = r.args<uint32_t, uint8_t>();
    r.call(scene3d::fn::copy_default_formation, side);
    r.call(scene3d::fn::apply_team_formation, side);
    r.call(frontend::fn::apply_formation_kind_from_table, side, record);
}
void reset_preset_side_pair_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_preset_side_pair_bytes);
    // The side is the second argument, so both have to be unpacked to reach it.
    const uint8_t side = std::get<1>(r.args<uint32_t, uint8_t>());
    r.call(kernel::fn::reset_team_pair_bytes_and_notify, side, pair_bytes_value);
}
// setup_preset_match stores the side's team id before it calls this.
void setup_preset_side_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_preset_side_formation);
    const auto [n, side] = r.args<uint8_t, uint8_t>();
    const uint32_t record = r.call(fn::get_preset_match_record, n);
    r.call(fn::apply_preset_formation, record, side);
    r.call(fn::reset_preset_side_pair_bytes, record, side);
}

// The loader is given nothing but the team record's address, so the team id must already be stored
// there; setup_preset_squads does that first.
void load_preset_side_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_preset_side_players);
    const uint8_t side = r.arg<uint8_t>();
    r.call(scene3d::fn::load_team_player_data, side_team(r, side).addr());
    r.call(engine::fn::build_team_summary, side);
}

// A player number missing from the team's default squad list gets position 0.
void set_preset_squad_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_preset_squad_slots);
    const auto [p, side] = r.args<preset_match_record, uint8_t>();
    const team_record team = side_team(r, side);
    for (uint32_t i = 0; i < squad_members; i++) {
        // The slot stores a position in the default squad list, not a player number: if the player
        // wanted in slot 0 stands at position 5 of the list, order(0) becomes 5.
        team.order(i) = r.call<uint8_t>(frontend::fn::find_in_lineup_list, team.team_id().get(), p.player_number(side, i).get());
    }
}

void apply_preset_player_states(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_preset_player_states);
    const auto [p, side, n] = r.args<preset_match_record, uint8_t, uint8_t>();
    const team_record team = side_team(r, side);
    // The seed uses the preset number as passed, not the record index after the fallback: preset 3
    // with team 5 gives 3 + 80 = 83, and preset 20 gives 100 although it reads record 0.
    r.call(scene3d::fn::seed_random, static_cast<uint32_t>(n) + 16u * team.team_id());
    for (uint32_t i = 0; i < squad_members; i++) {
        // The preset keeps states by slot, the team record keeps players by squad position, so
        // order() translates and must be filled beforehand. With order(0) = 5, the state of slot 0
        // goes to member 5. If two slots hold the same position, the later slot's state stays.
        const team_player player = team.member(team.order(i));
        for (uint32_t k = 0; k < preset_match_record::state_bytes; k++) {
            player.byte(state_block + k) = p.state(side, i, k).get();
        }
    }
}

// The steps for a side build on one another: the team id picks the squad, the loaded squad gets
// its slot order, and the states are then written through that order. Loading after the states
// would put them at risk of being replaced.
void setup_preset_squads(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_preset_squads);
    const uint8_t n = r.arg<uint8_t>();
    const preset_match_record p = preset(r, n);
    r.call(frontend::fn::restore_match_state, p.addr(), 0u);
    r.call(frontend::fn::store_match_resume_record, p.addr(), 0u);
    for (uint8_t side = 0; side < 2; side++) {
        const team_record team = side_team(r, side);
        const uint8_t id = p.team(side);
        team.team_id() = id;
        r.call(scene3d::fn::build_squad_byte_pairs, team.addr() + 0x6B0, id);
        r.call(fn::load_preset_side_players, side);
        r.call(fn::set_preset_squad_slots, p.addr(), side);
        r.call(fn::apply_preset_player_states, p.addr(), side, n);
    }
    // Runs after the loop because it needs the slot orders of both sides.
    r.call(engine::fn::copy_team_orders_to_lineups);
    r.call(engine::fn::clear_slot_bytes_both_sides);
    r.call(engine::fn::reset_bytes_8013087a);
}

// Team ids and formations come first for both sides, then the squads. setup_preset_squads stores
// the same ids again, since it can also be entered without this routine.
void setup_preset_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_preset_match);
    const uint8_t n = r.arg<uint8_t>();
    const preset_match_record p = preset(r, n);
    for (uint8_t side = 0; side < 2; side++) {
        side_team(r, side).team_id() = p.team(side).get();
        r.call(fn::setup_preset_side_formation, n, side);
    }
    r.call(fn::setup_preset_squads, n);
}

void select_preset_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_preset_match);
    const uint8_t n = r.arg<uint8_t>();
    // The number is kept as passed, so a preset of 16 or more stays visible here even though
    // record 0 supplies the data.
    ram::grid_choice(rdram) = n;
    ram::grid_round_void(rdram) = 1;
    r.call(fn::setup_preset_squads, n);
}
// Takes no preset number: it works on what setup_preset_squads has left behind, so it has to come
// after it.
void finish_preset_lineups(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_preset_lineups);
    r.call(engine::fn::init_side_control_bytes);
    r.call(gfx2d::fn::prepare_team_lineups);
    r.call(engine::fn::clear_member_byte_3e_both);
    r.call(engine::fn::clear_member_byte_3f_both);
}
// Formations are not applied again: the set-up of the squads sets the team ids itself.
void start_preset_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_preset_match);
    r.call(fn::select_preset_match, r.arg<uint8_t>());
    r.call(fn::finish_preset_lineups);
}

// These bodies touch neither memory nor context, so a call leaves its arguments and registers as
// they were. The table below names them, so they have to stay defined.
void do_nothing_803c3d3c(uint8_t*, recomp_context*) {}
void do_nothing_803c3d44(uint8_t*, recomp_context*) {}
void do_nothing_803c3d4c(uint8_t*, recomp_context*) {}
void do_nothing_803c3d54(uint8_t*, recomp_context*) {}
void do_nothing_803c3d5c(uint8_t*, recomp_context*) {}

} // namespace

// The routines above have internal linkage, and this table is what hands them out of the file; a
// new routine needs an entry here. The array is static so that it outlives the call.
routine_table preset_match_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(setup_preset_match),
        US_ROUTINE(setup_preset_side_formation),
        US_ROUTINE(setup_preset_squads),
        US_ROUTINE(get_preset_match_record),
        US_ROUTINE(apply_preset_formation),
        US_ROUTINE(reset_preset_side_pair_bytes),
        US_ROUTINE(set_preset_squad_slots),
        US_ROUTINE(apply_preset_player_states),
        US_ROUTINE(do_nothing_803c3d3c),
        US_ROUTINE(do_nothing_803c3d44),
        US_ROUTINE(do_nothing_803c3d4c),
        US_ROUTINE(do_nothing_803c3d54),
        US_ROUTINE(do_nothing_803c3d5c),
        US_ROUTINE(load_preset_side_players),
        US_ROUTINE(start_preset_match),
        US_ROUTINE(select_preset_match),
        US_ROUTINE(finish_preset_lineups),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
