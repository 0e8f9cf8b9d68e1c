// The computer side's team manager: one task per side that, visit by visit, decides formation,
// substitution, strategy and marking changes and carries them out on the team menu as a player
// would; the helpers that restore a suspended match; and the bookkeeping of pending changes.
#include "kernel/manager_task.hpp"
#include "tactics/tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_frontend/routines.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace us::frontend {
namespace {

using tactics::side_team;

// Runs the computer side's manager as a chain of task steps around front_end_delayed_step, which
// takes one job per visit from a per-side job byte. A job may call a decision routine and then, if
// a change is pending, pass the task to a menu driver that plays input scripts and finally leads
// back to the main step. Substitution has its own step, which keeps its chosen pair in the task.
// Apart from this, restore_match_state spreads a saved record over the match and both teams, and
// the last routines keep the change bits, their time stamps and the pending flag in step.
constexpr uint8_t substitution_change = 0x01;
constexpr uint8_t formation_change = 0x02;
constexpr uint8_t strategy_change = 0x04;
constexpr uint8_t marking_change = 0x08;
constexpr uint32_t manager_held = 0x8000000;
// Two bits, either of which is enough: 0x800000, and 0x1000000, which is also stored_pair_wanted.
// Clearing the latter after a swap can therefore also end this exemption.
constexpr uint32_t manager_keeps_running = 0x1800000;
constexpr uint32_t skip_swap_run = 0x2000000;
constexpr uint32_t stored_pair_wanted = 0x1000000;
constexpr uint32_t change_pending = 0x40;
constexpr uint8_t last_job = 4;
constexpr int8_t script_phase_run = 1;
constexpr int8_t script_phase_none = -1;
constexpr int32_t last_menu_page = 4;
constexpr uint32_t none = 0xFFFFFFFF;

bool match_under_way(const routine& r) { return r.call<uint32_t>(engine::fn::is_match_scene_mode_set) != 0; }

// One byte per side with the same bit layout as changed_flags. A bit set here makes the manager
// pass over that kind of change.
mem_ref<uint8_t> screen_markers(const routine& r, int8_t side) { return r.at(ram::tactics_screen_markers, checked_side(r, side)); }

void next_step(const routine& r, const routine_id& step) { r.call(fn::set_next_step, step); }
void wait_then(const routine& r, const routine_id& step, int16_t frames) { r.call(fn::wait_frames_then, step, frames); }

// The team's stored pair word the manager falls back on, and the changes already noted.
uint32_t stored_pair(const routine& r, const team_record& team) { return r.span<uint32_t>(team.addr() + 0x11C0, 1)[0]; }
mem_ref<uint8_t> noted_flags(const team_record& team) { return team.byte(0x11D5); }

void front_end_delayed_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::front_end_delayed_step);
    const manager_task t = r.view<manager_task>(r.arg<uint32_t>());
    const int8_t s = t.side();
    // Returning without choosing a step leaves this one in place, so the test is repeated at the
    // next visit until the phase is right and no player manages the side.
    if (ram::input_context(rdram) != script_phase_run || side_managed_by_player(r, s)) {
        return;
    }
    t.clear_script();
    const team_record team = side_team(r, s);
    // A reference into game memory, so each assignment below is kept for the next visit. The
    // overrides that follow set it to last_job, which sends the switch straight to its default
    // branch.
    mem_ref<uint8_t> job = r.at(ram::manager_jobs, checked_side(r, s));
    if (ram::match_control_mode(rdram) == 8 && r.call<uint16_t>(engine::fn::get_mode_category) > 8 &&
        !match_under_way(r) && job == 0) {
        job = last_job;
    }
    if (kernel::ram::match_mode(rdram) == 3 && (team.flags_ea4() & manager_held) != 0) {
        job = last_job;
    }
    // While a match is under way in period 0, the round is cut short unless the scene mode is 11
    // or one of the manager_keeps_running bits is set.
    if (match_under_way(r) && kernel::ram::match_scene_mode(rdram) != 11 && ram::match_period(rdram) == 0 &&
        (team.flags_ea4() & manager_keeps_running) == 0) {
        job = last_job;
    }
    const int16_t w = r.call<uint32_t>(gfx2d::fn::test_port_table_entry, s) != 0 ? int16_t{32} : int16_t{2};
    // match_swap sets this bit when it falls back on the stored pair; each active visit starts
    // with it cleared.
    team.flags_ea4() &= ~skip_swap_run;
    ram::no_restricted_candidates(rdram) = 0;
    // The manager comes back after W frames unless a job hands the task to a menu driver.
    const auto driver_if = [&](uint8_t kind, const routine_id& driver) {
        // Pending means changed by the team and not marked on the screen side. With changed_flags
        // 0x06 and marker 0x02, the formation bit is passed over, while the strategy bit still
        // starts its driver.
        const bool pending = (team.changed_flags() & kind) != 0 && (screen_markers(r, s) & kind) == 0;
        wait_then(r, pending ? driver : fn::front_end_delayed_step, w);
    };
    const bool held = (team.flags_ea4() & manager_held) != 0;
    switch (job.get()) {
    case 0:
        // The job moves on before its work is done, because the task may leave for a menu driver
        // and come back through this step much later. Advancing it only at the end would repeat
        // the same job.
        job = 1;
        // A held manager makes no new decision, but a formation change that is already pending is
        // still carried out below.
        if (!held && kernel::ram::match_mode(rdram) != 5) {
            r.call(fn::decide_formation_change, s);
        }
        driver_if(formation_change, fn::step_cpu_formation_input);
        break;
    case 1:
        job = 2;
        // Substitution is skipped only when the manager is held and one of the two low timing bits
        // is set as well.
        wait_then(r, held && (team.timing_bits() & 3) != 0 ? fn::front_end_delayed_step : fn::step_cpu_substitution, w);
        break;
    case 2:
        job = 3;
        r.call(fn::decide_strategy_change, s);
        driver_if(strategy_change, fn::step_cpu_strategy_input);
        break;
    case 3:
        job = last_job;
        if (!held) {
            r.call(fn::update_cpu_marking, s, uint8_t{1});
        }
        driver_if(marking_change, fn::step_cpu_marking_input);
        break;
    default:
        // The round is over: the task leaves this cycle, and the job byte stays at last_job.
        next_step(r, fn::start_phase1_input);
        break;
    }
}

// Brings the team menu to its page and plays the driver's script there; the script ends at the
// step that waits for the menu to close.
void drive_menu(const routine& r, const routine_id& driver, int32_t target, uint32_t script, bool presses_back) {
    const manager_task t = r.view<manager_task>(r.arg<uint32_t>());
    const int8_t s = t.side();
    const int32_t page = r.call<int32_t>(fn::get_team_menu_page, s);
    if (page == target) {
        // return_step is set before the script starts because it names where the task goes
        // afterwards: here, the step that waits for the menu to close.
        t.return_step() = fn_addr{fn::step_cpu_wait_menu_closed};
        r.call(fn::run_input_script, t.addr(), script);
        return;
    }
    // The driver itself is the return step here, so the page is read afresh after each move and
    // the direction chosen again. For target 2, page 0 or 1 presses down, page 3 or 4 presses up,
    // and page 5 uses the wrap script.
    t.return_step() = fn_addr{driver};
    if (page > last_menu_page) {
        wait_then(r, fn::play_choice_wrap_script, 2);
    } else if (page > target && presses_back) {
        wait_then(r, fn::play_choice_up_script, 2);
    } else if (page < target) {
        wait_then(r, fn::play_choice_down_script, 2);
    }
}

void step_cpu_formation_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_cpu_formation_input);
    drive_menu(r, fn::step_cpu_formation_input, 2, ram::formation_menu_script, true);
}

void step_cpu_strategy_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_cpu_strategy_input);
    drive_menu(r, fn::step_cpu_strategy_input, 3, ram::strategy_menu_script, true);
}

void step_cpu_marking_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_cpu_marking_input);
    // The target is the last page, so a page beyond it is already handled by the wrap case and
    // pressing back is never needed.
    drive_menu(r, fn::step_cpu_marking_input, 4, ram::marking_menu_script, false);
}

bool menu_closed(const routine& r, const manager_task& t) { return r.call<int32_t>(screens::s34::fn::get_side_ready, t.side().get()) == 0; }

void step_cpu_wait_menu_closed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_cpu_wait_menu_closed);
    const manager_task t = r.view<manager_task>(r.arg<uint32_t>());
    // Phase -1 also ends the wait, so the manager does not hang on a menu whose side never reports
    // 0.
    if (ram::input_context(rdram) == script_phase_none || menu_closed(r, t)) {
        next_step(r, fn::front_end_delayed_step);
    }
}

void step_cpu_wait_menu_then_swap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_cpu_wait_menu_then_swap);
    const manager_task t = r.view<manager_task>(r.arg<uint32_t>());
    if (ram::input_context(rdram) == script_phase_none) {
        next_step(r, fn::front_end_delayed_step);
    } else if (menu_closed(r, t)) {
        // Goes back for another substitution instead of to the main step, so several swaps can
        // follow one another within one job.
        next_step(r, fn::step_cpu_substitution);
    }
}

uint32_t strategy_pair(const routine& r, int8_t s, const routine_id& strategy) {
    // The strategy is passed on as a routine address, and run_swap_strategy returns the packed
    // pair it found.
    return r.call<uint32_t>(fn::run_swap_strategy, static_cast<uint8_t>(s), strategy.addr.vram);
}

// During a match: a repair first; then, while substitutions are left, the line correction, a
// tired player and a wing swap; a goalkeeper when nothing else passes the filter.
uint32_t match_swap(const routine& r, const manager_task& t, int8_t s, const team_record& team) {
    const uint8_t side = static_cast<uint8_t>(s);
    t.pair() = r.call<uint32_t>(fn::find_formation_repair, side, uint8_t{0});
    // Each candidate is tried only while the pair is still invalid, so the order of the calls is
    // their priority and the first valid result stands.
    if (!tactics::valid_pair(t.pair())) {
        // A result of 0 here rules out the searches below; the pair is then set to none, and only
        // the repair above or the replacement at the end can yield a swap.
        if (r.call<uint32_t>(engine::fn::clamp_team_value_by_attr7, s) != 0) {
            t.pair() = strategy_pair(r, s, fn::correct_wrong_line_players);
            if (!tactics::valid_pair(t.pair())) {
                t.pair() = strategy_pair(r, s, fn::substitute_tired_player);
            }
            if (!tactics::valid_pair(t.pair())) {
                t.pair() = r.call<uint32_t>(fn::find_wing_swap, side, uint8_t{0});
            }
            if (!tactics::valid_pair(t.pair()) && (team.flags_ea4() & stored_pair_wanted) != 0) {
                // Leaves a mark that the pair came from the stored word and not from a search;
                // front_end_delayed_step removes it on its next active visit.
                team.flags_ea4() |= skip_swap_run;
                t.pair() = stored_pair(r, team);
            }
        } else {
            t.pair() = none;
        }
    }
    // The filter can turn a valid pair into an invalid one, so the validity test has to come again
    // after it. The replacement picked below does not pass through the filter.
    t.pair() = r.call<uint32_t>(fn::filter_swap_pair, side, t.pair().get());
    if (!tactics::valid_pair(t.pair())) {
        t.pair() = strategy_pair(r, s, shared::fn::pick_order0_replacement);
    }
    return t.pair();
}

void step_cpu_substitution(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_cpu_substitution);
    const manager_task t = r.view<manager_task>(r.arg<uint32_t>());
    const int8_t s = t.side();
    if (ram::input_context(rdram) != script_phase_run || side_managed_by_player(r, s)) {
        return;
    }
    // A substitution bit on the screen side counts as input already done, which sends the task
    // back to the main step a few lines below.
    if ((screen_markers(r, s) & substitution_change) != 0) {
        input_done_byte(r, s) = 1;
    }
    t.clear_script();
    ram::strategy_squad_size(rdram) = squad_members;
    if (input_done_byte(r, s) != 0) {
        next_step(r, fn::front_end_delayed_step);
        return;
    }
    const team_record team = side_team(r, s);
    if (match_under_way(r)) {
        match_swap(r, t, s, team);
    } else {
        if (kernel::ram::match_mode(rdram) == 3 || r.call<uint32_t>(engine::fn::return_one) == 0) {
            next_step(r, fn::front_end_delayed_step);
            return;
        }
        // Control mode 8 skips the search among the reserves, so only the order-0 replacement can
        // give a pair there.
        t.pair() = ram::match_control_mode(rdram) == 8 ? none : strategy_pair(r, s, fn::substitute_from_reserves);
        if (!tactics::valid_pair(t.pair())) {
            t.pair() = strategy_pair(r, s, shared::fn::pick_order0_replacement);
        }
    }
    if (tactics::valid_pair(t.pair())) {
        r.call(fn::push_recent_swap, static_cast<uint8_t>(s), t.pair().get());
        // Cleared after any accepted pair, not just the stored one, so a wanted stored pair is
        // dropped once another swap has been chosen.
        team.flags_ea4() &= ~stored_pair_wanted;
        // Starts in this same frame, while the other exits wait for the next visit. The pair stays
        // in the task for the steps that carry it out.
        r.call(fn::goto_step_now, fn::move_to_first_choice);
    } else {
        next_step(r, fn::front_end_delayed_step);
    }
}

void is_valid_swap_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_valid_swap_pair);
    const auto pair = r.arg<uint32_t>();
    r.call(engine::fn::is_match_scene_mode_set);
    r.ret(tactics::valid_pair(pair) ? 1 : 0);
}

void kernel_return_zero(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::kernel_return_zero).ret(0); }

// The match-state helpers read the 434-byte saved match record R.
constexpr uint32_t saved_record_bytes = 434;

uint32_t saved_record(const routine& r) {
    const auto rec = r.arg<uint32_t>();
    // Checks the whole record once, so the fixed offsets read afterwards need no check of their
    // own. Routines with a second argument make the same check themselves.
    r.require(rec, saved_record_bytes);
    return rec;
}
uint8_t rec_u8(const routine& r, uint32_t rec, uint32_t off) { return r.span<uint8_t>(rec + off, 1)[0]; }
uint16_t rec_u16(const routine& r, uint32_t rec, uint32_t off) { return r.span<uint16_t>(rec + off, 1)[0]; }

void restore_match_times(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_match_times);
    const auto [rec, flag] = r.args<uint32_t, uint8_t>();
    r.require(rec, saved_record_bytes);
    const uint8_t period = rec_u8(r, rec, 2);
    // Periods 2 and 3 last 180, the others 300. With period 0, 120 at offset 4 and 3 at offset 6,
    // a is 180 and b is 183; with flag 0 and mode 4, b becomes 193.
    const int32_t length = period == 2 || period == 3 ? 180 : 300;
    const int32_t a = length - rec_u16(r, rec, 4);
    int32_t b = rec_u16(r, rec, 6) + a;
    if (flag == 0) {
        const uint8_t mode = ram::resume_time_mode(rdram);
        b += mode == 4 ? 10 : mode == 3 ? 7 : 0;
    }
    r.call(fn::setup_pair_ranges, static_cast<int16_t>(a), static_cast<int16_t>(b));
}

void set_match_team_pointer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_match_team_pointer);
    const uint32_t rec = saved_record(r);
    const uint32_t match = ::us::ram::ball_pointer(rdram);
    r.require(match + 0xA8, 4);
    // A non-zero byte 8 selects record 0, and zero selects record 1. For the values 0 and 1 this
    // is the opposite record to the one restore_side_flags marks with 0x10.
    r.span<uint32_t>(match + 0xA8, 1)[0] = ::us::ram::team_records.address_of(rec_u8(r, rec, 8) != 0 ? 0 : 1);
}

void set_match_position_values(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_match_position_values);
    const uint32_t rec = saved_record(r);
    const uint32_t match = ::us::ram::ball_pointer(rdram);
    const auto halves = r.span<int16_t>(match + 0xD6, 2);
    // Saved coordinates are scaled by 9 and shifted, the first one mirrored: 0 gives 495 and 55
    // gives 0. The second runs the other way: 0 gives -342 and 38 gives 0.
    halves[0] = static_cast<int16_t>(495 - 9 * static_cast<int16_t>(rec_u16(r, rec, 0x0A)));
    halves[1] = static_cast<int16_t>(9 * static_cast<int16_t>(rec_u16(r, rec, 0x0C)) - 342);
}

void empty_match_state_hook(uint8_t*, recomp_context*) {}

void restore_side_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_side_flags);
    const auto [rec, side] = r.args<uint32_t, int8_t>();
    r.require(rec, saved_record_bytes);
    const uint32_t s = checked_side(r, side);
    const uint16_t flags = rec_u16(r, rec, 0x1E + 2 * s);
    side_team(r, side).match_word() = flags;
    // Bit 9 of the saved flags becomes a byte of its own: 0x0200 gives 1, 0x01FF gives 0.
    r.span<uint8_t>(ram::second_colour_bytes + s, 1)[0] = static_cast<uint8_t>((flags >> 9) & 1);
    const uint8_t scene = rec_u8(r, rec, 1);
    if (scene == 11 || scene == 1) {
        // Done in the call for either side and after the assignment above, because that assignment
        // replaces the whole word. The bit is thus still set once both sides have been restored.
        r.at(::us::ram::team_records, rec_u8(r, rec, 8) == 1 ? 1 : 0).match_word() |= 0x10;
    }
}

void restore_team_rating(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_team_rating);
    const auto [rec, side] = r.args<uint32_t, int8_t>();
    r.require(rec, saved_record_bytes);
    side_team(r, side).chance() = rec_u8(r, rec, 0x22 + checked_side(r, side));
}

void restore_saved_role_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_saved_role_slots);
    const auto [rec, side] = r.args<uint32_t, int8_t>();
    r.require(rec, saved_record_bytes);
    const team_record team = side_team(r, side);
    for (uint32_t i = 0; i < 4; i++) {
        // Each side has five bytes: 0x158 to 0x15C for side 0 and 0x15D to 0x161 for side 1. The
        // first four are read here, the fifth by restore_saved_fifth_role_slot.
        team.designated_slot(i) = rec_u8(r, rec, 0x158 + i + 5 * checked_side(r, side));
    }
}

void restore_saved_fifth_role_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_saved_fifth_role_slot);
    const auto [rec, side] = r.args<uint32_t, int8_t>();
    r.require(rec, saved_record_bytes);
    side_team(r, side).designated_slot_4() = rec_u8(r, rec, 0x15C + 5 * checked_side(r, side));
}

void restore_match_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_match_state);
    const auto [rec, flag] = r.args<uint32_t, uint8_t>();
    r.require(rec, saved_record_bytes);
    // Zeroing has to come first. The helpers below write at 0xA8 and 0xD6 from ball_pointer, and
    // where that points to this block both offsets lie within its 0x110 bytes and would be wiped
    // again.
    const mem_span<uint8_t> ball = r.span<uint8_t>(::us::ram::ball_addr, 0x110);
    for (uint32_t i = 0; i < ball.size(); i++) {
        ball[i] = 0;
    }
    kernel::ram::match_scene_mode(rdram) = rec_u8(r, rec, 1);
    ram::match_period(rdram) = rec_u8(r, rec, 2);
    r.call(fn::restore_match_times, rec, flag);
    r.call(fn::set_match_team_pointer, rec);
    r.call(fn::set_match_position_values, rec);
    r.call(fn::empty_match_state_hook);
    for (int8_t side = 0; side < static_cast<int8_t>(sides); side++) {
        const team_record team = side_team(r, side);
        r.span<uint16_t>(team.addr() + 0x0E, 1)[0] = 0;
        team.goals() = rec_u8(r, rec, 0x16 + static_cast<uint32_t>(side));
        // The restore routines run in this order for one side before the other side begins; each
        // reads the record itself and shares nothing else with the next.
        for (const routine_id* restore : {&fn::restore_side_flags, &fn::restore_team_rating, &fn::restore_saved_role_slots,
                                          &fn::restore_saved_fifth_role_slot}) {
            r.call(*restore, rec, side);
        }
    }
}

void store_match_resume_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_match_resume_record);
    const uint32_t rec = saved_record(r);
    const match_setup_copy out = r.view<match_setup_copy>(ram::match_setup_copy_addr);
    for (uint32_t n = 0; n < match_setup_copy::size; n++) {
        out.byte(n) = rec_u8(r, rec, n);
    }
    // These fixed values must be written after the copy, which would otherwise put the record's
    // own bytes back in their place.
    for (uint32_t n : {0x06u, 0x0Au}) {
        out.byte(n) = 1;
    }
    for (uint32_t n : {0x00u, 0x0Bu, 0x0Cu, 0x0Du, 0x10u}) {
        out.byte(n) = 0;
    }
}

void find_in_lineup_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_in_lineup_list);
    const auto [list, value] = r.args<uint8_t, uint8_t>();
    const mem_span<uint8_t> bytes = r.span<uint8_t>(ram::default_squad_order + squad_members * list, squad_members);
    for (uint32_t i = 0; i < squad_members; i++) {
        if (bytes[i] == value) {
            r.ret(i);
            return;
        }
    }
    // A value that is not in the list gives 0, the same result as a match at the first position.
    r.ret(0);
}

void check_cpu_change_timer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_cpu_change_timer);
    const auto side = r.arg<int8_t>();
    const team_record team = side_team(r, side);
    mem_ref<uint8_t> marker = screen_markers(r, side);
    // The marker first takes over all the flags; bit 0 is then cleared in both places together, so
    // the two bytes still agree when the time is up.
    marker = team.off_default_flags().get();
    if ((team.off_default_flags() & 1) == 0) {
        return;
    }
    const uint32_t k = r.call<uint32_t>(gfx2d::fn::count_substitutions_made, side);
    r.require_index(k, 4, "substitutions made");
    // The time stamps are halfwords indexed by the number of substitutions made, 0 to 3, so the
    // offsets run from 0x11C4 to 0x11CA.
    const int16_t latest = r.span<int16_t>(team.addr() + 0x11C4 + 2 * k, 1)[0];
    const int16_t now = r.call<int16_t>(gfx2d::fn::sum_setting_halfwords);
    // The difference is cut to 16 bits, so it stays right when the clock value wraps. With latest
    // 380, a time of 499 gives 119 and keeps the bit, while 500 gives 120 and clears it.
    if (static_cast<int16_t>(now - latest) >= 120) {
        team.off_default_flags() &= static_cast<uint8_t>(~1u);
        marker &= static_cast<uint8_t>(~1u);
    }
}

void note_cpu_side_changes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::note_cpu_side_changes);
    const auto side = r.arg<int8_t>();
    if (side_managed_by_player(r, side)) {
        return;
    }
    const team_record team = side_team(r, side);
    if (team.changed_flags() != 0) {
        const uint16_t now = r.call<uint16_t>(gfx2d::fn::sum_setting_halfwords);
        // Any pending change stamps both times, whichever kind it is.
        team.formation_change_time() = now;
        team.strategy_change_time() = now;
    }
    // The substitution bit is left out, so check_side_change_ready never filters it as already
    // noted. The byte is written even when nothing has changed, which clears older notes.
    noted_flags(team) = static_cast<uint8_t>(team.changed_flags() & ~1u);
}

void check_team_change_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_team_change_flags);
    const auto side = r.arg<int8_t>();
    const team_record team = side_team(r, side);
    // Despite its name, this looks at four slot bytes and not at changed_flags. The first slot
    // whose player is not eligible ends the loop with 0.
    for (uint32_t offset : {0xE48u, 0xE46u, 0xE43u, 0xE44u}) {
        const int8_t slot = static_cast<int8_t>(team.byte(offset).get());
        if (r.call<uint32_t>(gfx2d::fn::is_slot_player_eligible, side, slot) == 0) {
            r.ret(0);
            return;
        }
    }
    r.ret(1);
}

void check_side_change_ready(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_side_change_ready);
    const auto side = r.arg<int8_t>();
    if (side_managed_by_player(r, side)) {
        return;
    }
    const team_record team = side_team(r, side);
    // Flipping the low four bits of the noted byte gives a mask of the kinds not yet noted. With
    // noted 0x02 and changed 0x06 the mask is 0x0D, and only the strategy bit 0x04 is left.
    team.changed_flags() &= static_cast<uint8_t>(noted_flags(team) ^ 0x0F);
    // A formation change takes precedence over substitution and marking, while a strategy change
    // may stay beside it: 0x0F becomes 0x06.
    if ((team.changed_flags() & formation_change) != 0) {
        team.changed_flags() &= static_cast<uint8_t>(~(substitution_change | marking_change));
    }
    if (team.changed_flags() != 0) {
        team.flags_ea4() |= change_pending;
    }
    // An ineligible slot sets the pending bit even with no change left over. This routine only
    // sets the bit and never clears it.
    if (r.call<uint32_t>(fn::check_team_change_flags, side) == 0) {
        team.flags_ea4() |= change_pending;
    }
}

} // namespace

routine_table team_manager_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(restore_match_state),       US_ROUTINE(restore_match_times),
        US_ROUTINE(set_match_team_pointer),    US_ROUTINE(set_match_position_values),
        US_ROUTINE(store_match_resume_record), US_ROUTINE(empty_match_state_hook),
        US_ROUTINE(restore_side_flags),        US_ROUTINE(restore_team_rating),
        US_ROUTINE(restore_saved_role_slots),  US_ROUTINE(restore_saved_fifth_role_slot),
        US_ROUTINE(find_in_lineup_list),       US_ROUTINE(is_valid_swap_pair),
        US_ROUTINE(kernel_return_zero),        US_ROUTINE(front_end_delayed_step),
        US_ROUTINE(step_cpu_formation_input),  US_ROUTINE(step_cpu_wait_menu_then_swap),
        US_ROUTINE(step_cpu_strategy_input),   US_ROUTINE(step_cpu_marking_input),
        US_ROUTINE(step_cpu_wait_menu_closed), US_ROUTINE(step_cpu_substitution),
        US_ROUTINE(check_cpu_change_timer),    US_ROUTINE(note_cpu_side_changes),
        US_ROUTINE(check_team_change_flags),   US_ROUTINE(check_side_change_ready),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
