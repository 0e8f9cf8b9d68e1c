// The match team set-up of the team selection: both sides' choices become the two team records
// the match and the following screens read (team id, kit bit, formation and order unless a
// re-entered screen kept the team, squads from the default tables or the side's pak save slot,
// the custom team kits), the presentation bytes and data sources are copied out for the later
// screens, and the stadium is chosen from the two teams' home stadiums by the kits.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "team_select.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s41 {
namespace {

namespace shared = frontend::shared;

constexpr uint8_t entry_again = 2;
constexpr uint32_t second_kit_bit = 0x200;
constexpr uint8_t pair_bytes_value = 2;
constexpr uint8_t mode_with_side_setup = 2;
constexpr uint8_t slot0_source = 2;
constexpr uint32_t stadium_setting = 8;
// A side's custom-team block: two halves of six 26-byte records, byte +25 the stadium.
constexpr uint32_t custom_block_bytes = 312, custom_half_bytes = 156, custom_record_bytes = 26, custom_stadium_byte = 25;

team_record side_team(const routine& r, uint32_t side) { return r.at(::us::ram::team_records, side); }

// The team id under the side's team-list index.
uint8_t chosen_team(const routine& r, uint32_t side) {
    return r.span<uint8_t>(shared::ram::team_id_list + r.at(ram::team_list_index, side), 1)[0];
}

void store_pak_data_sources(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_pak_data_sources);
    for (uint32_t s = 0; s < sides; s++) {
        r.at(engine::ram::special_team_selectors, s) = r.at(ram::side_pak_data, s) == 1 ? 1 : 0;
    }
}

// The front end's copies of the presentation bytes: the flag byte of each side, then the runs
// of pairs in the same order.
mem_ref<uint8_t> kept_presentation_pair_byte(const routine& r, uint32_t run, uint32_t side, uint32_t k) {
    return r.span<uint8_t>(frontend::ram::presentation_bytes + sides + 4 * run, 2 * sides)[2 * side + k];
}

void copy_presentation_runs(const routine& r, uint32_t first, uint32_t end) {
    for (uint32_t s = 0; s < sides; s++) {
        for (uint32_t run = first; run < end; run++) {
            for (uint32_t k = 0; k < 2; k++) {
                kept_presentation_pair_byte(r, run, s, k) = presentation_pair_byte(r, run, s, k).get();
            }
        }
    }
}

void store_presentation_bytes_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_presentation_bytes_a);
    for (uint32_t s = 0; s < sides; s++) {
        side_byte(r, frontend::ram::presentation_bytes, s) = r.at(ram::presentation_flags, s).get();
    }
    copy_presentation_runs(r, 0, 2);
}

void store_presentation_bytes_b(uint8_t* rdram, recomp_context* ctx) {
    copy_presentation_runs(routine(rdram, ctx, fn::store_presentation_bytes_b), 2, ram::presentation_pair_runs);
}

// The side's choice into its team record; a re-entered screen keeps the formation and order of
// a team that did not change.
void set_side_team(const routine& r, uint32_t s) {
    const int8_t c = current_category(r, s);
    kept_category(r, s) = static_cast<uint8_t>(c);
    kept_item(r, s) = static_cast<uint8_t>(category_item(r, s, c).get());
    const team_record team = side_team(r, s);
    const uint8_t old_id = team.team_id();
    const uint8_t new_id = chosen_team(r, s);
    team.team_id() = new_id;
    const uint8_t kit = r.at(ram::side_kit, s);
    kept_kit(r, s) = kit;
    kept_pak_data(r, s) = r.at(ram::side_pak_data, s).get();
    mem_ref<uint32_t> word = team.match_word();
    word = kit != 0 ? (word | second_kit_bit) : (word & ~second_kit_bit);
    if (ram::entry_kind(r.rdram()) == entry_again && new_id == old_id) {
        return;
    }
    const auto side = static_cast<uint8_t>(s);
    r.call(scene3d::fn::copy_default_formation, side);
    r.call(scene3d::fn::apply_team_formation, side);
    r.call(kernel::fn::reset_team_pair_bytes_and_notify, side, pair_bytes_value);
    r.call(engine::fn::reset_team_order, side);
}

// The side's squad: the default one for the teams without edit data or a side without pak data,
// else the squad of the side's pak save slot.
void load_side_squad(const routine& r, uint32_t s) {
    const team_record team = side_team(r, s);
    const uint8_t id = team.team_id();
    const auto side = static_cast<uint8_t>(s);
    if (r.call<int32_t>(engine::fn::test_byte_100_to_105, id) != 0 || r.at(ram::side_pak_data, s) != 1) {
        r.call(scene3d::fn::build_squad_byte_pairs, team.addr() + 0x6B0, id);
        r.call(shared::fn::refresh_side_team_players, side);
        return;
    }
    ::us::ram::squad_source_byte(r.rdram()) = side;
    r.call(shared::fn::load_save_slot_items, side);
    r.call(engine::fn::load_team_squad, side);
    r.call(shared::fn::refresh_side_team_players, side);
    r.call(engine::fn::fill_team_player_lists, side);
    r.call(engine::fn::set_squad_half10_low_bits, side);
}

void setup_match_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_match_teams);
    shared::ram::screen_layer_flags(rdram) = 0;
    r.call(fn::store_pak_data_sources);
    r.call(fn::store_presentation_bytes_a);
    r.call(fn::store_presentation_bytes_b);
    for (uint32_t s = 0; s < sides; s++) {
        set_side_team(r, s);
    }
    r.call(engine::fn::reset_match_setup_state);
    r.call(engine::fn::copy_team_orders_to_lineups);
    r.call(engine::fn::set_player_levels_both_sides);
    r.call(engine::fn::set_member_byte_39_both);
    r.call(scene3d::fn::set_team_slot_bytes, 0u);
    r.call(scene3d::fn::set_team_slot_bytes, 1u);
    for (uint32_t s = 0; s < sides; s++) {
        load_side_squad(r, s);
    }
    r.call(fn::apply_custom_kit_part2_0, side_team(r, 0).team_id().get(), r.at(engine::ram::special_team_selectors, 0).get());
    r.call(fn::apply_custom_kit_part2_1, side_team(r, 1).team_id().get(), r.at(engine::ram::special_team_selectors, 1).get());
    r.call(shared::fn::mark_special_squad_members);
    r.call(engine::fn::store_lineups_to_teams);
    ::us::ram::squad_source_byte(rdram) = slot0_source;
    r.call(shared::fn::load_save_slot0_items);
    if (kernel::ram::match_mode(rdram) == mode_with_side_setup) {
        r.call(engine::fn::run_side_setup_both);
    }
    r.call(frontend::fn::clear_byte_80130b3c_plus, 0);
    r.call(frontend::fn::clear_byte_80130b3c_plus, 1);
    r.call(fn::choose_match_stadium);
}

// The home stadium of the side's team: the table's for the teams with player records, else the
// stadium byte of the custom-team record in the half the side's data source chooses. Ids past
// the six records of a half read on into the block, as the game does.
uint8_t home_stadium(const routine& r, uint32_t s) {
    const uint8_t id = side_team(r, s).team_id();
    if (id < database_teams) {
        return r.span<uint8_t>(frontend::ram::team_venues, database_teams)[id];
    }
    const uint32_t half = r.at(engine::ram::special_team_selectors, s);
    return r.span<uint8_t>(shared::ram::special_team_records + custom_block_bytes * s + custom_half_bytes * half +
                               custom_record_bytes * (id - database_teams) + custom_stadium_byte,
                           1)[0];
}

void choose_match_stadium(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_match_stadium);
    r.call(fn::store_stadium_by_kits, home_stadium(r, 0), home_stadium(r, 1));
}

// Side 1's stadium when side 0 wears its second kit and side 1 its first, else side 0's.
void store_stadium_by_kits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_stadium_by_kits);
    const auto [side0, side1] = r.args<uint8_t, uint8_t>();
    const bool away = kept_kit(r, 0) != 0 && kept_kit(r, 1) == 0;
    r.view<match_setup_copy>(::us::ram::settings_block).byte(stadium_setting) = away ? side1 : side0;
}

} // namespace

routine_table match_team_setup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(store_pak_data_sources),
        US_ROUTINE(store_presentation_bytes_a),
        US_ROUTINE(store_presentation_bytes_b),
        US_ROUTINE(setup_match_teams),
        US_ROUTINE(choose_match_stadium),
        US_ROUTINE(store_stadium_by_kits),
    };
    return {section, table};
}

} // namespace us::screens::s41
