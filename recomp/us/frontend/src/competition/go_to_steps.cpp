// The competition overlay's go-to steps: the rows that bring the front end from a competition
// screen to the next one, loading the screen's scene group first where it may not be resident.
// Ten screens are reached by two enter steps with different exit tables, so that the same
// screens continue differently in the two flows that use them.
#include "../navigation/go_to.hpp"

#include "competition_block.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_frontend/routines.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace us::frontend {
namespace navigation {
namespace {

// Steps are described as constant rows, and one template expands those rows into the routines
// registered for the competition section. A go row pairs a load step and its scene group with an
// enter step, while an enter_only row has just the enter step. Both kinds end with the screen's
// entry routine, its number and its exit table. The wrappers before and styles attach extra work
// to a row without changing its addresses. One load step is also run by a small handwritten
// routine, which is registered through a table of its own.
constexpr uint32_t P = group_p, S = group_s, P2 = group_p2;
using enum extra;

// The group-S load step that a second step also runs.
constexpr uint32_t load_s_goto_802acb04 = 0x801F6FF8;

// The exit table address is what separates the two flows. For example, s36::enter_team_setup is
// entered by step 0x801F6948 with exits 0x801FFAA4 and by step 0x801F6D28 with exits 0x801FFAEC,
// so a change to one row leaves the other flow as it was. Paired rows need not match in every
// respect: the first enter_prematch_menu row runs reset_byte_pairs, its later counterpart does
// not.
constexpr go_to_row rows[] = {
    enter_only(us::frontend::fn::goto_803bf984.addr.vram, us::frontend::shared::fn::enter_mode_choice_screen.addr.vram,
               22, 0x801FFA40),
    enter_only(0x801F6628, us::frontend::shared::fn::enter_control_choice_screen.addr.vram, 22, 0x801FFA4C),
    go(0x801F6660, S, 0x801F66B0, s41::team_select_entry.addr.vram, 41, 0x801FFA54),
    go(0x801F66E8, S, 0x801F6738, s41::team_select_reentry.addr.vram, 41, 0x801FFA60),
    enter_only(0x801F6770, s41::enter_team_options_screen.addr.vram, 41, 0x801FFA6C),
    go(0x801F67A8, S, 0x801F67F8, s43::stadium_screen_entry_a.addr.vram, 43, 0x801FFA74),
    before(go(0x801F6830, P, 0x801F6880, s34::enter_prematch_menu.addr.vram, 34, 0x801FFA7C), reset_byte_pairs),
    go(0x801F68C0, P, 0x801F6910, s34::enter_prematch_menu_v1.addr.vram, 34, 0x801FFA7C),
    enter_only(0x801F6948, s36::enter_team_setup.addr.vram, 36, 0x801FFAA4),
    enter_only(0x801F6980, s32::formation_editor_entry.addr.vram, 32, 0x801FFAA4),
    go(0x801F69B8, P2, 0x801F6A08, s37::enter_formation_setup.addr.vram, 37, 0x801FFAA4),
    enter_only(0x801F6A40, s33::tactics_screen_entry.addr.vram, 33, 0x801FFAA4),
    enter_only(0x801F6A78, s36::enter_controller_setup.addr.vram, 36, 0x801FFAA4),
    enter_only(0x801F6AB0, s34::enter_match_options.addr.vram, 34, 0x801FFAA4),
    enter_only(0x801F6AE8, us::frontend::shared::fn::enter_control_choice_screen_direct.addr.vram, 22, 0x801FFAA4),
    enter_only(0x801F6B20, s35::enter_tactics_screen.addr.vram, 35, 0x801FFAA4),
    enter_only(0x801F6B58, s35::enter_match_start.addr.vram, 35, 0x801FFAB4),
    styles(go(0x801F6B90, P, 0x801F6BE0, s31::enter_match_result_screen.addr.vram, 31, 0x801FFABC), 1, 0),
    go(0x801F6C18, P, 0x801F6C68, s34::enter_prematch_menu.addr.vram, 34, 0x801FFAC4),
    go(0x801F6CA0, P, 0x801F6CF0, s34::enter_prematch_menu_v1.addr.vram, 34, 0x801FFAC4),
    enter_only(0x801F6D28, s36::enter_team_setup.addr.vram, 36, 0x801FFAEC),
    enter_only(0x801F6D60, s32::formation_editor_entry.addr.vram, 32, 0x801FFAEC),
    go(0x801F6D98, P2, 0x801F6DE8, s37::enter_formation_setup.addr.vram, 37, 0x801FFAEC),
    enter_only(0x801F6E20, s33::tactics_screen_entry.addr.vram, 33, 0x801FFAEC),
    enter_only(0x801F6E58, s36::enter_controller_setup.addr.vram, 36, 0x801FFAEC),
    enter_only(0x801F6E90, s34::enter_match_options.addr.vram, 34, 0x801FFAEC),
    enter_only(0x801F6EC8, us::frontend::shared::fn::enter_control_choice_screen_direct.addr.vram, 22, 0x801FFAEC),
    enter_only(0x801F6F00, s35::enter_tactics_screen.addr.vram, 35, 0x801FFAEC),
    styles(enter_only(0x801F6F38, s31::enter_match_result_screen.addr.vram, 31, 0x801FFAF4), 1, 0),
    styles(go(0x801F6F70, S, 0x801F6FC0, s41::enter_match_start_screen.addr.vram, 41, 0x801FFAFC), 5, 0),
    styles(go(load_s_goto_802acb04, S, 0x801F7048, s41::enter_match_start_screen_b.addr.vram, 41, 0x801FFAFC), 5, 0),
    before(styles(go(0x801F709C, P, 0x801F70EC, s31::enter_match_result_screen.addr.vram, 31, 0x801FFB0C), 1, 0),
           side_setup_both),
    enter_only(0x801F712C, s36::enter_player_order_side0_fixed.addr.vram, 36, 0x801FFB14),
    enter_only(0x801F7164, s36::enter_player_order_side1_fixed.addr.vram, 36, 0x801FFB1C),
};

} // namespace

// The span views an array with static storage, so callers may keep it for the life of the program.
std::span<const go_to_row> competition_go_to_rows() { return rows; }

} // namespace navigation

namespace {

// Forwards to the step by its address instead of repeating its work, so a change to that row's
// load step reaches this routine as well.
void load_s_goto_802acb04_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_s_goto_802acb04_b);
    r.call(fn_addr{navigation::load_s_goto_802acb04});
}

} // namespace

// The rows are a template argument, so the array has to stay constexpr. It is the same array that
// competition_go_to_rows returns, which keeps the routines and the visible rows in agreement.
routine_table competition_go_to_routines() {
    return {competition::section, navigation::go_to_steps<navigation::rows, 0x31B780>::routines()};
}

// This table exists because the forwarding routine has no row from which the template could
// generate it.
routine_table competition_go_to_extra_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(load_s_goto_802acb04_b),
    };
    return {competition::section, table};
}

} // namespace us::frontend
