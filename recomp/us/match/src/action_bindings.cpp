// The per-frame action handlers the game reaches only through the frame loop's action-handler
// table (ROM data at 0x801ED3B0, one routine address per action id): each handler whose id is
// known is also registered, while its section is loaded, under the address the ROM's table
// holds for that id. Handlers whose id only the ROM's table knows stand at their project
// addresses alone.
#include "us_match/routines.hpp"

#include <vector>

#include "us_common/addresses/match.hpp"
#include "us_common/sections.hpp"

namespace us::match {
namespace {

struct action_binding {
    uint16_t action_id;
    const routine_id& handler;
    routine_table (*table)();
};

// One row per handler an action id is known for.
const action_binding bound_actions[] = {
    // Running without the ball, standing (shielding) with it, turning on the spot with it and
    // slowing down: the actions the handlers themselves enter for each other.
    {4, fn::run_move_handler, running_handler_routines},
    {5, fn::run_shield_ball_handler, running_handler_routines},
    {6, fn::run_dribble_handler, dribble_handler_routines},
    {8, fn::step_turn_with_ball_action, reception::holder_challenge_routines},
    {12, fn::step_jumping_ball_action, reception::contact_action_routines},
    {13, fn::step_lunge_action, reception::holder_challenge_routines},
    {14, fn::step_challenge_holder_action, reception::holder_challenge_routines},
    {17, fn::run_turn_with_ball_handler, running_handler_routines},
    {22, fn::run_sharp_turn_kick_handler, kick_move_routines},
    {23, fn::run_feint_handler, special_move_routines},
    {25, fn::start_back_heel_move, kick_move_routines},
    {31, fn::step_keeper_stance_action, keeper::keeper_stance_routines},
    {32, fn::step_keeper_jump_action, keeper::keeper_jump_routines},
    {38, fn::step_keeper_guard_action, keeper::keeper_guard_routines},
    {47, fn::run_brake_handler, running_handler_routines},
    {51, fn::run_side_flick_move, dribble_turn_routines},
    {72, fn::step_jumping_ball_action, reception::contact_action_routines},
    {84, fn::run_shot_handler, kick_move_routines},
    {88, fn::step_held_button_ball_action, reception::contact_action_routines},
    {114, fn::step_keeper_turnaround_action, keeper::keeper_handler_routines},
    {115, fn::step_keeper_block_action, keeper::keeper_jump_routines},
    {116, fn::step_keeper_dive_action, keeper::keeper_dive_routines},
    {119, fn::step_keeper_recover_action, keeper::keeper_handler_routines},
    // The kicker of the practice module's kicking drill, while section 10 is loaded.
    {125, fn::func_801EF01C_ovl_2C6860, practice::kicking_drill_routines},
    {126, fn::step_paired_animation_action, set_pieces::paired_animation_routines},
    {127, fn::step_skill_move, kick_move_routines},
};

recomp_func_t* native_of(const action_binding& b) {
    for (const routine_entry& e : b.table().routines) {
        if (e.vram == b.handler.addr.vram) {
            return e.func;
        }
    }
    return nullptr;
}

std::vector<recomp::TableBinding> make_bindings() {
    std::vector<recomp::TableBinding> out;
    for (const action_binding& b : bound_actions) {
        out.push_back(
            {b.table().section, match_frame_loop_section, ram::action_handler_table.addr, b.action_id, native_of(b)});
    }
    return out;
}

} // namespace

std::span<const recomp::TableBinding> action_table_bindings() {
    static const std::vector<recomp::TableBinding> bindings = make_bindings();
    return bindings;
}

} // namespace us::match
