// The goal scene's set-ups for the sides other than the scorer's (section 9): after an own goal
// the side credited with it sends its three first-ranked figures into one celebration record.
#include "match_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

constexpr uint32_t goal_scene_section = 9;
constexpr uint32_t own_goal_credit_record = 0x80276E70;
constexpr uint32_t credited_figures = 3;
constexpr uint32_t ordering_entry_bytes = 8;

void set_team_top_three_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_top_three_records);
    const team_record t = r.arg<team_record>();
    for (uint32_t k = 0; k < credited_figures; k++) {
        const uint16_t index = r.span<uint16_t>(t.distance_list() + k * ordering_entry_bytes, 1)[0];
        r.call(fn::set_player_action_record, listed_figure(r, t, index).addr(), own_goal_credit_record);
    }
}

} // namespace

routine_table scene_setup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_team_top_three_records),
    };
    return {goal_scene_section, table};
}

} // namespace us::match
