// Services around the human players: rumbling the controller of a figure's player or every
// controller of its team, whether a figure counts as under human control for the decision
// code, a mode test, and the team's sound requested once a match.
#include "us_match/routines.hpp"

#include "rating_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us::match {
namespace {

using namespace ratings;

// Also the highest value rumble_for_figure accepts: 8 ends it quietly, and anything larger is
// reported as fatal before the assignment table is indexed.
constexpr uint8_t rumble_off = 8;
constexpr uint32_t controllers = 4;
constexpr uint8_t featured_player_mode = 5;
constexpr uint8_t unassigned = 0xFF;

using control_state_tested = flag_bit<6, uint16_t>;
using team_sound_done = flag_bit<17>;
using sound_from_other_side = flag_bit<3>;

// The assignment entry of a controller in the configuration; negative means no rumble.
int32_t assignment(const routine& r, uint32_t controller, uint8_t configuration) {
    // The table holds one row per controller and one column per configuration, so controller 2 in
    // configuration 3 reads entry 2 * controller_configurations + 3. The configuration must be
    // checked by the caller, since a larger one would run on into the next controller's row.
    return r.at(ram::controller_assignment, controller * ram::controller_configurations + configuration);
}

void rumble_for_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rumble_for_figure);
    const auto [f, strength, second, whole_team] = r.args<match_figure, uint16_t, uint16_t, uint32_t>();
    const uint8_t configuration = ram::control_layout(rdram);
    if (configuration == rumble_off) {
        return;
    }
    if (configuration > rumble_off) {
        r.fatal("controller configuration %u lies past the %u of the assignment table\n", configuration,
                ram::controller_configurations);
    }
    // A figure under human control is dealt with here and returns, so whole_team has an effect for
    // other figures only.
    if (figure_e6::human::get(f.control_flags())) {
        const uint8_t controller = r.view<control_record>(f.control()).controller();
        // The controller byte becomes a row of the table, so a value of 4 or more is dropped
        // without rumble.
        if (controller < controllers) {
            const int32_t entry = assignment(r, controller, configuration);
            if (entry >= 0) {
                r.call(fn::set_rumble, static_cast<uint32_t>(entry), strength, second);
            }
        }
        return;
    }
    if (whole_team == 0) {
        return;
    }
    // For the whole team the table is searched the other way round: the loop keeps each controller
    // whose entry equals the figure's side, which can be none or several of the four.
    const int32_t team_value = team_of(r, f).side_index();
    for (uint32_t i = 0; i < controllers; i++) {
        if (assignment(r, i, configuration) == team_value) {
            r.call(fn::set_rumble, i, strength, second);
        }
    }
}

// Passes 1 for whole_team, so a figure without human control rumbles the controllers assigned to
// its team.
void rumble_player_controller(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rumble_player_controller);
    const auto [f, strength, second] = r.args<uint32_t, uint16_t, uint16_t>();
    r.call(fn::rumble_for_figure, f, strength, second, 1u);
}

// Passes 0 for whole_team, so nothing happens unless the figure itself is under human control.
void rumble_controlled_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rumble_controlled_player);
    const auto [f, strength, second] = r.args<uint32_t, uint16_t, uint16_t>();
    r.call(fn::rumble_for_figure, f, strength, second, 0u);
}

// Nothing below `low`; a long rumble up to `high`, then a short one.
void rumble_by_counter(const routine& r, uint16_t low, uint16_t high) {
    // The caller gives only the figure and the strength; the third value handed on is chosen from
    // the counter.
    const auto [f, strength] = r.args<match_figure, uint16_t>();
    const uint16_t n = f.rumble_counter();
    if (n < low) {
        return;
    }
    r.call(fn::rumble_player_controller, f.addr(), strength, uint16_t{n < high ? uint16_t{1} : uint16_t{0}});
}

// With these limits a counter of 0 or 1 does nothing, 2 to 4 passes 1 as the last value, and 5 or
// more passes 0.
void rumble_by_figure_counter(uint8_t* rdram, recomp_context* ctx) {
    rumble_by_counter(routine(rdram, ctx, fn::rumble_by_figure_counter), 2, 5);
}

// The same rule with later limits: 0 to 3 does nothing, 4 to 9 passes 1, and 10 or more passes 0.
void rumble_by_figure_counter_wide(uint8_t* rdram, recomp_context* ctx) {
    rumble_by_counter(routine(rdram, ctx, fn::rumble_by_figure_counter_wide), 4, 10);
}

// Answers 0 at once when bit 6 of the control flags is clear. With the bit set the team decides: a
// zero team_control_any entry gives 1 for any of its figures, otherwise the first-only rule below
// applies.
void check_player_control_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_player_control_state);
    const match_figure f = r.arg<match_figure>();
    if (!control_state_tested::get(f.control_flags())) {
        r.ret(0);
        return;
    }
    const uint8_t team_value = team_of(r, f).side_index();
    if (r.at(ram::team_control_any, team_value) == 0) {
        r.ret(1);
        return;
    }
    // With a nonzero team_control_first_only entry the figure in slot 0 gets 1 and its team mates
    // 0; with a zero entry the whole team gets 0.
    r.ret(r.at(ram::team_control_first_only, team_value) != 0 && f.slot() == 0 ? 1 : 0);
}

void check_match_mode_5_unassigned(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_match_mode_5_unassigned);
    r.ret(kernel::ram::match_mode(rdram) == featured_player_mode && scene3d::ram::match_venue(rdram) == unassigned ? 1
                                                                                                                   : 0);
}

// The mode check comes before the flag is set, so a call refused for its mode does not use up the
// one request of the match.
void request_team_sound_from_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_team_sound_from_table);
    const restart_state state = r.view<restart_state>(ram::restart_state_addr);
    if (r.call(fn::check_match_mode_4_5_9) != 0 || team_sound_done::get(state.match_flags_b())) {
        return;
    }
    state.match_flags_b() |= team_sound_done::mask;
    // The choice is read from record 0 whichever side wins: its bit 3 set means the sound index
    // comes from record 1.
    const uint32_t side = sound_from_other_side::get(r.at(ram::team_records, 0).match_word()) ? 1 : 0;
    const uint16_t id = r.at(ram::team_sound_table, r.at(ram::team_records, side).sound_index());
    r.call(fn::request_sound_if_nonzero, id);
}

} // namespace

routine_table rumble_routines() {
    // The array is static so that it still exists after the return, whatever the routine_table
    // keeps of it.
    static constexpr routine_entry table[] = {
        US_ROUTINE(rumble_for_figure),
        US_ROUTINE(rumble_player_controller),
        US_ROUTINE(rumble_controlled_player),
        US_ROUTINE(rumble_by_figure_counter),
        US_ROUTINE(rumble_by_figure_counter_wide),
        US_ROUTINE(check_player_control_state),
        US_ROUTINE(check_match_mode_5_unassigned),
        US_ROUTINE(request_team_sound_from_table),
    };
    return {match_motion_section, table};
}

} // namespace us::match
