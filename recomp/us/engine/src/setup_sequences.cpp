// The two fixed sequences that prepare both team records for a match. Their order matters:
// the levels read the curves, the formations read the team ids, the line-ups read the orders.
#include "us_engine/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::engine {
namespace {

// The scene at level 0 in which the competition keeps its line orders.
constexpr uint8_t competition_scene = 4;
// Passed on by reform_side as a full 32-bit argument, which is why it is widened at the call.
constexpr uint8_t reform_value = 2;

// Builds both sides from the beginning: squads and player data are loaded, the default formations
// applied, and only then are the line-ups taken from the team orders. It runs in the opposite
// direction to set_up_match_teams_from_lineups, where the line-ups are the source.
void set_up_match_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_match_teams);
    r.call(fn::reset_team_orders);
    r.call(fn::reset_match_setup_state);
    r.call(scene3d::fn::clear_match_figures);
    r.call(fn::reset_team_orders);
    // In that scene the participants' squad orders are left as they stand, since the reset would
    // lose them; in the others they start afresh.
    if (game_state::current(r).scene_index(0) != competition_scene) {
        r.call(frontend::fn::reset_participant_squad_orders);
    }
    call_for_both_sides(r, scene3d::fn::set_team_slot_bytes);
    r.call(scene3d::fn::reset_team_flag_words);
    r.call(fn::load_team_squads);
    r.call(scene3d::fn::load_team_player_data_both_sides);
    r.call(fn::build_team_summaries);
    r.call(scene3d::fn::reset_team_figures);
    r.call(scene3d::fn::copy_default_formations_both_sides);
    r.call(fn::init_side_curves);
    call_for_both_sides(r, scene3d::fn::apply_team_formation);
    r.call(fn::copy_team_orders_to_lineups);
    r.call(fn::set_player_levels_both_sides);
    // These steps take no arguments and run in the listed order. reset_side0_setup leaves side 0
    // as the current side and reads the first settings byte and the team id, so both have to be
    // settled before the list starts.
    for (const routine_id step : {fn::clear_member_bytes_3a_3c_both, fn::clear_member_byte_3e_both,
                                  fn::clear_member_byte_3f_both, fn::clear_member_byte_3d_both,
                                  fn::set_member_byte_39_both, fn::reset_side0_setup, fn::reset_bytes_8013087a,
                                  fn::init_side_control_bytes, fn::reset_team_match_fields, fn::reset_entry_counters,
                                  fn::set_bytes_80130844, fn::clear_slot_bytes_both_sides, fn::set_bytes_8013086b,
                                  fn::clear_all_slot_flags}) {
        r.call(step);
    }
}

// The default formation has to be copied before it is applied; the other way round, the side would
// be arranged by the formation it had before.
void reform_side(const routine& r, uint32_t side) {
    r.call(scene3d::fn::copy_default_formation, side);
    r.call(scene3d::fn::apply_team_formation, side);
    r.call(kernel::fn::reset_team_pair_bytes_and_notify, side, uint32_t{reform_value});
}

// Rebuilds the team records around line-ups that were kept. Unlike set_up_match_teams it does not
// call load_team_squads, so the squads must already be in the records.
void set_up_match_teams_from_lineups(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_match_teams_from_lineups);
    r.call(fn::reset_match_setup_state);
    r.call(fn::reset_state_tables);
    r.call(fn::reset_team_orders);
    r.call(frontend::fn::reset_participant_squad_orders);
    call_for_both_sides(r, scene3d::fn::set_team_slot_bytes);
    r.call(scene3d::fn::reset_team_flag_words);
    r.call(scene3d::fn::reset_team_figures);
    r.call(fn::init_side_curves);
    // First the kept copy goes back into the working line-ups, then those go into the team
    // records. Swapped, the records would get the line-ups as they were before the restore.
    r.call(fn::restore_lineups_from_copy);
    r.call(fn::store_lineups_to_teams);
    r.call(fn::copy_side_setup_bytes_to_teams);
    r.call(fn::copy_side_byte_to_teams);
    r.call(fn::set_player_levels_by_setting);
    r.call(fn::clear_member_bytes_3a_3c_both);
    r.call(fn::clear_member_byte_3f_both);
    r.call(fn::clear_member_byte_3d_both);
    call_for_both_sides(r, frontend::fn::reapply_set_aside);
    r.call(fn::set_member_byte_39_both);
    r.call(fn::reset_side0_setup);
    r.call(fn::reset_bytes_8013087a);
    r.call(fn::clear_slot_bytes_both_sides);
    const int8_t players = load<int8_t>(rdram, ram::settings_block);
    if (players == 8) {
        reform_side(r, 0);
    }
    // The test answers 0 for 8 and for values up to 3. So 8 reforms both sides, 0 to 3 only side
    // 1, and 4 to 7 neither.
    if (r.call(fn::test_byte_above_3_not_8, static_cast<int32_t>(players)) == 0) {
        reform_side(r, 1);
    }
    r.call(fn::copy_team_byte_0b_both);
    r.call(gfx2d::fn::prepare_team_lineups);
    call_for_both_sides(r, gfx2d::fn::fix_up_team_record);
    r.call(fn::clear_unusable_slot_bytes_both);
}

} // namespace

routine_table setup_sequence_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_up_match_teams),
        US_ROUTINE(set_up_match_teams_from_lineups),
    };
    return {main_segment, table};
}

} // namespace us::engine
