// A career match started straight from the main screen: the career player goes into the first
// team with the line-up slot of its position, the match conditions are set by the month, and the
// career mode hands over to the front end's exit to the match. The front end comes back into the
// main screen with entry kind 5.
#include <cstdint>
#include <iterator>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t match_start_section = 62;

constexpr int16_t entry_after_career_match = 5;
constexpr uint16_t career_match_kind = 2;
// Byte +0x01 of the first team by the career player's position 0..10; other positions take 1.
constexpr uint8_t team_byte1_by_position[] = {5, 5, 1, 5, 1, 5, 5, 5, 2, 2, 1};
constexpr uint8_t team_byte1_other = 1;
constexpr uint32_t slot_mask = 0x1F;
// The second condition byte, and the first condition value in the months of autumn and winter
// (0, 1 and 8..11) and in the others.
constexpr int8_t second_condition_value = 50;
constexpr int16_t cold_month_value = 50, warm_month_value = 280;
constexpr uint16_t exit_sound = 8;
constexpr uint8_t exit_frames = 32;

uint16_t career_position(const routine& r) { return static_cast<uint16_t>(career_record(r).list_choice()); }

bool cold_month(int16_t month) { return month == 0 || month == 1 || (month >= 8 && month <= 11); }

void get_team_byte1_for_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_byte1_for_position);
    const uint16_t position = career_position(r);
    r.ret(uint32_t{position < std::size(team_byte1_by_position) ? team_byte1_by_position[position] : team_byte1_other});
}

void start_career_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_career_match);
    r.call(fn::set_screen_selector, entry_after_career_match);
    r.call(fn::set_match_kind_8012befc, career_match_kind);
    r.call(fn::store_career_player);

    const created_player_record career = career_record(r);
    const team_record team = r.at(us::ram::team_records, 0);
    team.team_id() = static_cast<uint8_t>(career.stage0_choice() & 0xFF);
    team.formation_index() = static_cast<uint8_t>(r.call<uint32_t>(fn::get_team_byte1_for_position));

    const uint16_t position = career_position(r);
    // No slot is taken yet: one byte per squad member.
    {
        const stack_frame frame(r, squad_members);
        const uint32_t taken = frame.local(0);
        const mem_span<uint8_t> none_taken = r.span<uint8_t>(taken, squad_members);
        for (uint32_t i = 0; i < squad_members; i++) {
            none_taken[i] = 0;
        }
        const uint32_t slot = r.call<uint32_t>(fn::find_formation_slot, 0u, uint32_t{position & 0xFFu}, taken);
        team.member(position == 0 ? 0 : 1).data().half_0a() = static_cast<uint16_t>((slot + 1) & slot_mask);
    }

    kernel::ram::match_condition(rdram) = 0;
    match::ram::second_condition(rdram) = second_condition_value;
    scene3d::ram::setting_value(rdram) = cold_month(career.month()) ? cold_month_value : warm_month_value;

    r.call(gfx2d::fn::decide_parameter_set_flag);
    r.call(frontend::fn::leave_career_mode);
    r.call(engine::fn::set_exit_parameters, exit_sound, exit_frames);
    r.call(engine::fn::begin_front_end_exit_kind_0);
}

} // namespace

routine_table match_start_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_team_byte1_for_position),
        US_ROUTINE(start_career_match),
    };
    return {match_start_section, table};
}

} // namespace us::expansion
