// Steps of the library between two screens that do more than move: the skip-match steps that
// settle a competition match unplayed, the two-team series ranking, the team searches and the
// set-ups of match modes 6, 7 and 13 before section 19 takes over.
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/competition.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "screen_entry.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

// Pad bits as skip_outcome compares them with the whole pad word, so they work as exact values
// there and not as masks.
constexpr uint16_t button_a = 0x8000, button_b = 0x4000, button_r = 0x0010;

// The outcome handed to the result setter: the buttons held, else the per-entry screen's choice.
enum class a_button { by_choice, plays_zero };
// The switch tests the whole word, so a button counts only when it is the one bit set. B together
// with R (0x4010) matches no case and falls to the default, the same as no button at all. The a
// argument matters only for a lone A press: plays_zero forces 0 there, while by_choice gives the
// same result as the default.
uint32_t skip_outcome(const routine& r, a_button a) {
    const uint16_t buttons = ram::first_pad_pressed(r.rdram());
    const uint16_t choice = ram::screen_entry_index(r.rdram());
    // Two values of the screen entry index act as markers here: 0xAA gives 4 and 0xFF gives 2. Any
    // other index, 0 included, gives 0.
    const uint32_t by_choice = choice == 0xAA ? 4 : choice == 0xFF ? 2 : 0;
    switch (buttons) {
    case button_b: return 2;
    case button_r: return 4;
    case button_a: return a == a_button::by_choice ? by_choice : 0;
    default: return by_choice;
    }
}

// Shared body of both skip steps. It writes a score for the current competition stage without a
// match being played, and leaves the choice of the following step to the caller. The figures are
// cleared and the unplayed match begun before the outcome is read, so the pad and the choice are
// sampled after those two calls.
void settle_match(const routine& r, a_button a) {
    uint8_t* rdram = r.rdram();
    r.call(scene3d::fn::clear_match_figures);
    begin_unplayed_match(r);
    const uint32_t outcome = skip_outcome(r, a);
    const int32_t entry_index = engine::ram::competition_stage(rdram);
    const uint32_t entry = r.call<uint32_t>(engine::fn::get_mode_entry, entry_index);
    // The score writer gets the halfword at offset 2 of the stage's entry, widened to 32 bits,
    // next to the outcome 0, 2 or 4.
    r.call(fn::write_simulated_score, outcome, static_cast<uint32_t>(r.span<uint16_t>(entry + 2, 1)[0]));
    r.call(fn::pick_ranked_players_random, entry_index);
}

void skip_match_step_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::skip_match_step_b);
    settle_match(r, a_button::by_choice);
    // Goes to the same step address as the two mode 6 restarts below. This variant moves with
    // goto_step_now, whereas skip_match_step_c queues its step with set_next_step.
    r.call(fn::goto_step_now, uint32_t{0x803AC440});
}

void skip_match_step_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::skip_match_step_c);
    // With plays_zero a lone A press always settles as outcome 0, even when the entry index is
    // 0xAA or 0xFF; without a button those two still give 4 and 2.
    settle_match(r, a_button::plays_zero);
    r.call(fn::set_next_step, uint32_t{0x803AF250});
}

// Whether side 1 ranks ahead after this match of a two-team series: the second result count,
// then points, then goals, all counted in bytes as the console does.
void second_side_ahead(uint8_t* rdram, recomp_context* ctx) {
    // The totals in memory are read but never written back, so this match's goals and points are
    // added in locals only and calling the routine again does not count them twice.
    const routine r(rdram, ctx, fn::second_side_ahead);
    const uint8_t g0 = r.span<uint8_t>(::us::ram::team_records.address_of(0) + 0x0D, 1)[0];
    const uint8_t g1 = r.span<uint8_t>(::us::ram::team_records.address_of(1) + 0x0D, 1)[0];
    // A win is worth 3 points while the match period is below 2 and 2 points from period 2 on; a
    // draw gives each side 1 in either case.
    const uint8_t win = ram::match_period(rdram) < 2 ? 3 : 2;
    const uint8_t p0 = g0 == g1 ? 1 : g0 > g1 ? win : 0;
    const uint8_t p1 = g0 == g1 ? 1 : g1 > g0 ? win : 0;
    const mem_span<uint8_t> totals = r.span<uint8_t>(ram::series_totals, 4);
    // The totals hold goals of side 0, goals of side 1, points of side 0, points of side 1, in
    // that order. The casts keep each sum to eight bits, so 250 + 10 compares as 4; wider sums
    // would rank such a case differently.
    const uint8_t goals0 = static_cast<uint8_t>(totals[0] + g0);
    const uint8_t goals1 = static_cast<uint8_t>(totals[1] + g1);
    const uint8_t points0 = static_cast<uint8_t>(totals[2] + p0);
    const uint8_t points1 = static_cast<uint8_t>(totals[3] + p1);
    // These halfwords are compared as signed numbers, so 0xFFFF ranks below 0.
    const int16_t count0 = static_cast<int16_t>(r.span<uint16_t>(::us::ram::team_records.address_of(0) + 0x0E, 1)[0].get());
    const int16_t count1 = static_cast<int16_t>(r.span<uint16_t>(::us::ram::team_records.address_of(1) + 0x0E, 1)[0].get());
    // Each later test runs only when the earlier one is level, and a complete tie leaves 0, so
    // side 0 stays ahead. Take equal counts, totals 3, 2, 3, 1 and a 1-2 result: in period 1 the
    // points become 3 and 4 and the answer is 1. In period 2 the points are 3 and 3, the goals 4
    // and 4, and the answer is 0.
    uint32_t ahead = 0;
    if (count0 != count1) {
        ahead = count1 > count0 ? 1 : 0;
    } else if (points0 != points1) {
        ahead = points1 > points0 ? 1 : 0;
    } else if (goals0 != goals1) {
        ahead = goals1 > goals0 ? 1 : 0;
    }
    r.ret(ahead);
}

// Whether a competition record holds the team; a count of 0 or less holds none.
bool team_in_records(const routine& r, uint8_t team) {
    // The count is a signed byte, so 0x80 and above read as negative and the loop body never runs.
    const int8_t count = engine::ram::entry_record_count(r.rdram());
    for (int32_t i = 0; i < count; i++) {
        // Only the first byte of a record is compared, stepping by the record size. The search
        // stops at the first hit, so a team listed twice changes nothing.
        if (r.span<uint8_t>(ram::participant_records.addr + ram::series_record_size * static_cast<uint32_t>(i), 1)[0] ==
            team) {
            return true;
        }
    }
    return false;
}

// A miss moves on at once and loads nothing. A hit loads the scene group first, and the low byte
// of that call's result decides how found_step is reached: non-zero queues it as the next step,
// zero goes through a wait of 9 frames.
void search_then_load(const routine& r, uint8_t team, uint32_t found_step, uint32_t not_found) {
    if (!team_in_records(r, team)) {
        r.call(fn::goto_step_now, not_found);
        return;
    }
    if ((r.call<uint32_t>(fn::load_scene_group_s) & 0xFF) != 0) {
        r.call(fn::set_next_step, found_step);
    } else {
        r.call(fn::wait_frames_then, found_step, int16_t{9});
    }
}
// The counterpart of search_then_load without a load or a wait: both outcomes move on immediately.
void search_then_go(const routine& r, uint8_t team, uint32_t found, uint32_t not_found) {
    r.call(fn::goto_step_now, team_in_records(r, team) ? found : not_found);
}

void find_first_team_then_load(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_first_team_then_load);
    // The not-found target is the second search, so the two routines form a chain: the first team
    // is looked up, and only when it has no record is the second one tried. A hit on the first
    // team therefore hides a hit on the second.
    search_then_load(r, r.span<uint8_t>(ram::top_player_lists.addr, 1)[0], 0x803AEB38, us::frontend::fn::find_second_team_then_load.addr.vram);
}
void find_second_team_then_load(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_second_team_then_load);
    search_then_load(r, ram::search_team_b(rdram), 0x803AEC40, 0x803AEC78);
}
void find_first_team_then_go(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_first_team_then_go);
    search_then_go(r, r.span<uint8_t>(ram::top_player_lists.addr, 1)[0], 0x803B1F88, us::frontend::fn::find_second_team_then_go.addr.vram);
}
void find_second_team_then_go(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_second_team_then_go);
    // End of the chain: when neither team has a record, control passes to
    // confirm_then_hand_over_restart, which leads on to leave_for_kind19_match.
    search_then_go(r, ram::search_team_b(rdram), 0x803B20AC, us::frontend::fn::confirm_then_hand_over_restart.addr.vram);
}

// Match-mode set-ups: section 19 takes over with no styles set.
void clear_series_bytes(uint8_t* rdram) {
    ram::squad_source_byte(rdram) = 2;
    for (uint32_t side = 0; side < 2; side++) {
        engine::ram::special_team_selectors(rdram, side, "clear_series_bytes") = 0;
    }
}

void enter_mode6_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_mode6_setup);
    kernel::ram::match_mode(rdram) = 6;
    ram::neutral_ground(rdram) = 0;
    ram::plain_mode_half(rdram) = 0;
    ram::option_menu_after_saved_setup(rdram) = 0;
    ram::competition_skip_flag(rdram) = 0;
    clear_series_bytes(rdram);
    // The double-round setting picks the table handed to run_league_stage: zero takes the first
    // address, any other value the second.
    const uint32_t table = ram::double_round(rdram) == 0 ? 0x803F0C94 : 0x803F0CB0;
    r.call(engine::fn::call_with_task_object, uint32_t{us::frontend::fn::run_league_stage.addr.vram}, table);
}

// Common start of modes 7 and 13, which differ only in the mode number stored. Neutral ground is
// switched on here, whereas enter_mode6_setup switches it off. The step it goes to is the one
// skip_match_step_c queues.
void start_mode(const routine& r, uint8_t mode) {
    uint8_t* rdram = r.rdram();
    engine::ram::mode_header_byte(rdram) = 0;
    ram::neutral_ground(rdram) = 1;
    kernel::ram::match_mode(rdram) = mode;
    ram::plain_mode_half(rdram) = 0;
    ram::option_menu_after_saved_setup(rdram) = 0;
    ram::cleared_at_mode_start(rdram) = 0;
    r.call(fn::goto_step_now, uint32_t{0x803AF250});
}
void start_mode7_competition(uint8_t* rdram, recomp_context* ctx) {
    start_mode(routine(rdram, ctx, fn::start_mode7_competition), 7);
}
void start_mode13_competition(uint8_t* rdram, recomp_context* ctx) {
    start_mode(routine(rdram, ctx, fn::start_mode13_competition), 13);
}

void enter_mode7_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_mode7_setup);
    clear_series_bytes(rdram);
    // Relies on the match mode having been stored already, as start_mode does. Mode 7 gets its own
    // table and any other mode, such as 13, takes the second.
    const uint32_t table = kernel::ram::match_mode(rdram) == 7 ? 0x803F0E7C : 0x803F0ECC;
    r.call(engine::fn::call_with_task_object, uint32_t{us::frontend::s19::fn::run_tournament_stage.addr.vram}, table);
}

// Mode 6 again from the start: the game kernel's overlays all load anew.
void restart_mode6_setup_afresh(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restart_mode6_setup_afresh);
    r.view<game_state>(game_state_addr).overlay_group_word() = 0;
    // This write is the only difference from restart_mode6_setup, which leaves the mode header
    // byte as it finds it.
    engine::ram::mode_header_byte(rdram) = 0;
    r.call(fn::goto_step_now, uint32_t{0x803AC440});
}
void restart_mode6_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restart_mode6_setup);
    r.view<game_state>(game_state_addr).overlay_group_word() = 0;
    r.call(fn::goto_step_now, uint32_t{0x803AC440});
}

// The competition start: a one-off competition of kind 1 over the current records, keeping the
// bytes the set-up routines would otherwise lose.
void start_competition_kind_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_competition_kind_1);
    ram::route_word_c(rdram) = 1;
    ram::route_word_a(rdram) = 1;
    r.span<uint8_t>(us::engine::ram::mode6_sub_kind.addr, 1)[0] = 0;
    const mem_span<uint8_t> kept = r.span<uint8_t>(us::engine::ram::drawn_four_teams.addr, 4);
    // kept is a view of console memory, not a copy, so the four values must be taken into locals
    // before the set-up calls below can overwrite them.
    const uint8_t saved[4] = {kept[0], kept[1], kept[2], kept[3]};
    r.span<uint8_t>(us::engine::ram::competition_team_count.addr, 1)[0] = 16;
    // The team byte is sign-extended before the lookup, so 0xFF is passed as -1 and not 255. The
    // low byte of the result becomes side 0's team id.
    const int32_t first_team = static_cast<int8_t>(r.span<uint8_t>(ram::participant_records.addr, 1)[0].get());
    r.at(::us::ram::team_records, 0).team_id() = static_cast<uint8_t>(r.call<uint32_t>(engine::fn::get_434_record_byte0, first_team));
    const uint8_t byte_beac = r.span<uint8_t>(0x8017BEAC, 1)[0];
    r.call(fn::start_new_competition);
    r.call(engine::fn::reset_match_setup_state);
    // Written after both set-up calls, so that 1 stands whatever they leave in this byte.
    engine::ram::mode_header_byte(rdram) = 1;
    for (uint32_t i = 0; i < 4; i++) {
        kept[i] = saved[i];
    }
    r.span<uint8_t>(0x8017BEAC, 1)[0] = byte_beac;
    // The byte saved before the set-up goes to two places: back to its own address and into the
    // saved squad flags, so both agree when the next step starts.
    r.span<uint8_t>(us::frontend::ram::saved_squad_flags.addr, 1)[0] = byte_beac;
    r.call(fn::goto_step_now, uint32_t{0x803AC9A0});
}

void set_up_mode10_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_mode10_match);
    ram::neutral_ground(rdram) = 1;
    kernel::ram::match_mode(rdram) = 10;
    // From level 3 upwards the lowest unlock bit is set and the settings are stored. The bit is
    // set first so that it is already in memory when the store runs. Below level 3 nothing is
    // stored.
    if (engine::ram::competition_level_byte(rdram) >= 3) {
        ram::option_unlock_bits(rdram) |= 0x01;
        r.call(engine::fn::store_settings_to_save);
    }
}

// 2 when the team kept in the competition header is not side 0's, else 0.
void kept_team_differs_from_side0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::kept_team_differs_from_side0);
    r.ret(uint32_t{r.span<uint8_t>(0x8017BEC3, 1)[0] != r.at(::us::ram::team_records, 0).team_id() ? 2u : 0u});
}

// Timed chains: a sound, a wait, then the front end is left for a match or goes on.
void sound_then(const routine& r, uint32_t step, int16_t frames) {
    r.call(fn::request_sound_7);
    r.call(fn::wait_frames_then, step, frames);
}
// Callers store the kind in the mode header byte before calling this, because the exit routine is
// the last thing run.
void leave_for_match(const routine& r, const routine_id& exit) {
    r.call(engine::fn::clear_byte_800c1380);
    r.call(scene3d::fn::set_up_squad_figures);
    r.call(exit);
}

void set_up_recorded_match_then_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_recorded_match_then_wait);
    // The match is set up before the sound and the 50-frame wait, so it is already in place when
    // leave_for_recorded_match runs.
    r.call(fn::setup_match_from_competition_records, uint32_t{29}, uint32_t{0});
    sound_then(r, us::frontend::fn::leave_for_recorded_match.addr.vram, 50);
}
void leave_for_recorded_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_for_recorded_match);
    r.call(engine::fn::clear_byte_800c1380);
    r.call(scene3d::fn::set_up_squad_figures);
    // Side 0's team id is taken from the first participant record between the figure set-up and
    // the exit, so the exit already sees the new id.
    const int32_t first_team = static_cast<int8_t>(r.span<uint8_t>(ram::participant_records.addr, 1)[0].get());
    r.at(::us::ram::team_records, 0).team_id() = static_cast<uint8_t>(r.call<uint32_t>(engine::fn::get_434_record_byte0, first_team));
    r.call(engine::fn::begin_front_end_exit_kind1);
}
void copy_side0_team_to_side1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_side0_team_to_side1);
    r.span<uint8_t>(us::scene3d::ram::match_variant.addr, 1)[0] = 0;
    r.span<uint8_t>(us::kernel::ram::match_condition.addr, 1)[0] = 0;
    // Only the team id is copied; the rest of side 1's record keeps its contents. Afterwards both
    // sides carry the same id.
    r.at(::us::ram::team_records, 1).team_id() = r.at(::us::ram::team_records, 0).team_id().get();
}
void confirm_then_leave_for_kind6(uint8_t* rdram, recomp_context* ctx) {
    sound_then(routine(rdram, ctx, fn::confirm_then_leave_for_kind6), us::frontend::fn::leave_for_kind6_or_11_match.addr.vram, 50);
}
void leave_for_kind6_or_11_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_for_kind6_or_11_match);
    ram::option_unlock_bits(rdram) |= 0x08;
    // A non-zero double-round setting leaves as kind 11, zero as kind 6.
    engine::ram::mode_header_byte(rdram) = ram::double_round(rdram) != 0 ? 11 : 6;
    leave_for_match(r, engine::fn::begin_front_end_exit_kind2);
}
void confirm_then_wait_72_frames(uint8_t* rdram, recomp_context* ctx) {
    sound_then(routine(rdram, ctx, fn::confirm_then_wait_72_frames), 0x803AED9C, 72);
}
void confirm_then_leave_for_kind16(uint8_t* rdram, recomp_context* ctx) {
    sound_then(routine(rdram, ctx, fn::confirm_then_leave_for_kind16), us::frontend::fn::leave_for_kind16_or_17_match.addr.vram, 50);
}
void leave_for_kind16_or_17_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_for_kind16_or_17_match);
    // Mode 7 leaves as kind 17 and every other mode as kind 16.
    engine::ram::mode_header_byte(rdram) = kernel::ram::match_mode(rdram) == 7 ? 17 : 16;
    leave_for_match(r, engine::fn::begin_front_end_exit_kind1);
}
void confirm_then_wait_for_next_entry(uint8_t* rdram, recomp_context* ctx) {
    sound_then(routine(rdram, ctx, fn::confirm_then_wait_for_next_entry), 0x803B2688, 72);
}
// Hands the restart's code address over as the exit table: the next step leaves the front end
// before any exit reads it.
void confirm_then_hand_over_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::confirm_then_hand_over_restart);
    r.call(fn::request_sound_7);
    r.call(engine::fn::call_with_task_object, fn::leave_for_kind19_match, fn::restart_front_end);
}
void leave_for_kind19_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_for_kind19_match);
    engine::ram::mode_header_byte(rdram) = 19;
    r.call(engine::fn::clear_byte_800c1380);
    r.call(scene3d::fn::set_up_squad_figures);
    // The unlock bit is set before the settings are stored, so the store works on the updated
    // value. The pending flag is raised after that and before the exit begins.
    ram::option_unlock_bits(rdram) |= 0x08;
    r.call(engine::fn::store_settings_to_save);
    ram::pak_save_pending(rdram) = 1;
    r.call(engine::fn::begin_front_end_exit_kind2);
}
// First link of a chain: a 20-frame wait, then queue_kind10_restart queues set_kind10_and_restart,
// which stores kind 10 and passes through go_to_front_end_restart to restart_front_end. The kind
// is thus in place before the restart runs.
void wait_before_kind10_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_before_kind10_restart);
    r.call(fn::wait_frames_then, fn::queue_kind10_restart, int16_t{20});
}
void queue_kind10_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_kind10_restart);
    r.call(fn::set_next_step, fn::set_kind10_and_restart);
}
void set_kind10_and_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_kind10_and_restart);
    engine::ram::mode_header_byte(rdram) = 10;
    r.call(fn::goto_step_now, fn::go_to_front_end_restart);
}
void go_to_front_end_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::go_to_front_end_restart);
    r.call(fn::goto_step_now, fn::restart_front_end);
}
void restart_front_end_after_return(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restart_front_end_after_return);
    // Only the exact value 1 gives the sound and a 40-frame pause before the restart; any other
    // value restarts directly.
    if (r.span<uint8_t>(0x80130839, 1)[0] == 1) {
        sound_then(r, fn::restart_front_end.addr.vram, 40);
    } else {
        r.call(fn::goto_step_now, fn::restart_front_end);
    }
}

// Undoes the changes to both team records since section 19 saved them.
void restore_team_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_team_records);
    constexpr uint32_t copy = shared::ram::team_backup, record_size = 4584;
    // Both copies lie back to back in the backup, 2 * 4584 = 9168 bytes. The build stops if the
    // backup area is smaller, since the side 1 copy would then be read past its end.
    static_assert(2 * record_size <= shared::ram::team_backup_bytes);
    // The live records are addressed one by one, so they need not be adjacent the way the backup
    // copies are.
    const uint32_t targets[2] = {::us::ram::team_records.address_of(0), ::us::ram::team_records.address_of(1)};
    for (uint32_t side = 0; side < 2; side++) {
        const mem_span<uint8_t> from = r.span<uint8_t>(copy + record_size * side, record_size);
        const mem_span<uint8_t> to = r.span<uint8_t>(targets[side], record_size);
        // Each record is overwritten whole, team id included, so the backup must have been filled
        // before this step runs.
        for (uint32_t i = 0; i < record_size; i++) {
            to[i] = from[i].get();
        }
    }
}

} // namespace

// The routines above have internal linkage, so this table is how code outside reaches them; a new
// step needs an entry here as well as its body. The array is static, so it still exists after the
// function returns.
routine_table competition_step_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_mode6_setup),        US_ROUTINE(second_side_ahead),
        US_ROUTINE(find_first_team_then_load), US_ROUTINE(find_second_team_then_load),
        US_ROUTINE(skip_match_step_b),        US_ROUTINE(restart_mode6_setup_afresh),
        US_ROUTINE(restart_mode6_setup), US_ROUTINE(start_mode7_competition),
        US_ROUTINE(start_mode13_competition), US_ROUTINE(enter_mode7_setup),
        US_ROUTINE(find_first_team_then_go), US_ROUTINE(find_second_team_then_go),
        US_ROUTINE(skip_match_step_c),
        US_ROUTINE(start_competition_kind_1), US_ROUTINE(set_up_mode10_match),
        US_ROUTINE(kept_team_differs_from_side0), US_ROUTINE(set_up_recorded_match_then_wait),
        US_ROUTINE(leave_for_recorded_match), US_ROUTINE(copy_side0_team_to_side1),
        US_ROUTINE(confirm_then_leave_for_kind6), US_ROUTINE(leave_for_kind6_or_11_match),
        US_ROUTINE(confirm_then_wait_72_frames), US_ROUTINE(confirm_then_leave_for_kind16),
        US_ROUTINE(leave_for_kind16_or_17_match), US_ROUTINE(confirm_then_wait_for_next_entry),
        US_ROUTINE(confirm_then_hand_over_restart), US_ROUTINE(leave_for_kind19_match),
        US_ROUTINE(wait_before_kind10_restart), US_ROUTINE(queue_kind10_restart),
        US_ROUTINE(set_kind10_and_restart), US_ROUTINE(go_to_front_end_restart),
        US_ROUTINE(restart_front_end_after_return), US_ROUTINE(restore_team_records),
    };
    return {22, table};
}

} // namespace us::frontend
