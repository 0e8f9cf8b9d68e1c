// Scripted menu input of computer-managed sides (section 26): the manager task's steps that move
// the side's menu and line-up cursors and confirm its choices by writing button codes into the
// side's input record, one script entry at a time, while they watch the pre-match screens.
#include <climits>
#include <cstdlib>
#include <optional>

#include "kernel/manager_task.hpp"
#include "tactics/tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_frontend/routines.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/frontend.hpp"

namespace us::frontend {
namespace {

// Phase value at which check_input_script_abort sends the task back to the manager.
constexpr int8_t no_phase = -1;
// Bit in the team's flags_ea4 that makes choose_next_swap close the run without a swap. It is
// cleared when it is seen, so it works for one call.
constexpr uint32_t skip_swap_run = 0x2000000;
constexpr uint32_t none = 0xFFFFFFFF;
// Calls of quiet after a phase change. The counter is lowered before it is tested, so 10 gives
// nine calls with no button, and the tenth reads the next script entry.
constexpr int16_t phase_change_wait = 10;
// Compared after the count goes up, so the 23rd visit to the step closes the run. At most 22
// visits do work, and the one that finds the cursor on its target is among them.
constexpr int16_t first_cursor_move_limit = 23;
constexpr int16_t second_cursor_move_limit = 22;
// Completed swaps after which move_to_first_swap_slot gives the run up instead of starting
// another.
constexpr int16_t selection_limit = 16;
constexpr int8_t role_menu_choice = 3;
constexpr uint32_t role_code_item = 22;

// The task is a view over game memory: a write through a field of a const manager_task changes the
// task itself, so state set here is still there when a later step runs.
manager_task task_arg(const routine& r) { return r.view<manager_task>(r.arg<uint32_t>()); }
manager_task current_task(const routine& r) { return r.view<manager_task>(ram::current_task(r.rdram())); }
int8_t phase(const routine& r) { return ram::input_context(r.rdram()); }
// The screens serve one side at a time. A step whose task belongs to the other side has to wait
// for its turn.
bool active(const routine& r, const manager_task& t) { return ram::current_side(r.rdram()) == t.side(); }

void next_step(const routine& r, fn_addr step) { r.call(fn::set_next_step, step); }
void wait_then(const routine& r, fn_addr step, int16_t frames) { r.call(fn::wait_frames_then, step, frames); }
void back_to_manager(const routine& r) { next_step(r, fn::front_end_delayed_step); }

mem_ref<uint16_t> pressed_field(const routine& r, int8_t side) {
    return r.span<uint16_t>(ram::pressed_buttons + ram::input_record_stride * checked_side(r, side), 1)[0];
}

// Plays at most one entry per call, so the calling step has to stay the task's step until the
// script's closing zero moves the task on. Code around a call of play therefore runs again on each
// of those calls and must bear repeating.
void play(const routine& r, const manager_task& t, uint32_t script) { r.call(fn::run_input_script, t.addr(), script); }

// Press S and come back: the press step's script ends at the calling step.
void press_and_return(const routine& r, const manager_task& t, fn_addr here, fn_addr press) {
    // Set before the press step is entered, because that step only plays its script and then goes
    // wherever the return step points.
    t.return_step() = here;
    wait_then(r, press, 2);
}

// The engine under the playing steps. A script is a row of halfword pairs, a button code and then
// a wait, closed by a code of 0. The task's position counts halfwords, not pairs, and frames_left
// holds the wait. A code stays in the side's record until the next call, which clears it or writes
// another. With a wait of 3 the next code comes three calls later, with two empty calls between.
void run_input_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_input_script);
    const auto [task, script] = r.args<uint32_t, uint32_t>();
    const manager_task t = r.view<manager_task>(task);
    const int8_t s = t.side();
    mem_ref<uint16_t> pressed = pressed_field(r, s);
    // A run ends at once when the line-ups are not prepared or a player manages the side. The
    // button is cleared first, so that no press is left behind in the record.
    if (r.call<uint32_t>(gfx2d::fn::get_lineups_prepared) == 0 || side_managed_by_player(r, s)) {
        pressed = 0;
        r.call(fn::set_task_step, task, fn::front_end_delayed_step);
        return;
    }
    // While the side's lock byte is set the script stands still: the wait is not counted down and
    // the position does not move, so no entry is lost.
    if (r.span<uint8_t>(ram::input_lock_bytes + checked_side(r, s), 1)[0] != 0) {
        pressed = 0;
        return;
    }
    // The phase last seen is kept per side. A change replaces whatever wait was pending, which
    // gives the new screen time before the next press.
    mem_ref<int8_t> seen = r.at(ram::script_start_phases, checked_side(r, s));
    if (phase(r) != seen) {
        seen = phase(r);
        t.frames_left() = phase_change_wait;
    }
    t.frames_left() = static_cast<int16_t>(t.frames_left() - 1);
    if (t.frames_left() > 0) {
        pressed = 0;
        return;
    }
    const uint16_t code = r.span<uint16_t>(script + 2u * t.position(), 1)[0];
    t.position() = static_cast<uint16_t>(t.position() + 1);
    pressed = code;
    // The closing zero has already been written as the button state, so the script ends with
    // nothing pressed. The position goes back to 0 because the next script is read from the task's
    // same counter.
    if (code == 0) {
        r.call(fn::set_task_step, task, t.return_step().get());
        t.position() = 0;
        return;
    }
    // The position was raised past the code above, so this reads the wait of the same pair. The
    // second raise then leaves it on the next code.
    t.frames_left() = static_cast<int16_t>(r.span<uint16_t>(script + 2u * t.position(), 1)[0].get());
    t.position() = static_cast<uint16_t>(t.position() + 1);
}

// Works on the current task and not on an argument, so steps can call it without passing theirs.
// They do so last, after choosing their own next step.
void check_input_script_abort(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_input_script_abort);
    const manager_task t = current_task(r);
    if (phase(r) == no_phase || side_managed_by_player(r, t.side())) {
        back_to_manager(r);
    }
}

void abort_check(const routine& r) { r.call(fn::check_input_script_abort); }

// The steps that only play their script; whoever enters them has set the return step.
struct script_step {
    const routine_id& step;
    uint32_t script;
};
// A row's place in this table is the index that script_only_step and script_step_entries use, so a
// new row gets its function and its routine entry without further code.
constexpr script_step script_steps[] = {
    {fn::play_next_group_script, 0x802A379C}, {fn::play_previous_group_script, 0x802A37A4},
    {fn::play_spare_move_script, 0x802A37AC}, {fn::play_cursor_up_script, 0x802A37B4},
    {fn::play_cursor_down_script, 0x802A37BC}, {fn::play_cursor_wrap_script, 0x802A37C4},
    {fn::play_select_slot_script, 0x802A37CC}, {fn::play_confirm_swap_script, 0x802A37D4},
    {fn::play_open_choice_script, 0x802A37DC}, {fn::play_phase1_page_script, 0x802A37E4},
    {fn::play_choice_up_script, 0x802A37EC}, {fn::play_choice_down_script, 0x802A37F4},
    {fn::play_choice_wrap_script, 0x802A37FC},
};

// One function for each row: a routine entry holds a plain function pointer, which cannot carry a
// row number, so the number is fixed as a template argument.
template <size_t I>
void script_only_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, script_steps[I].step);
    play(r, task_arg(r), script_steps[I].script);
}

void start_phase1_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_phase1_input);
    const manager_task t = task_arg(r);
    if (phase(r) != 1) {
        // A page other than 0 takes one scripted press and then goes back to the manager. Only
        // page 0 goes on to run_phase1_script, after 64 or 13 frames.
        back_to_manager(r);
    } else if (r.call<int32_t>(fn::get_team_menu_page, t.side().get()) != 0) {
        t.return_step() = fn_addr{fn::front_end_delayed_step};
        wait_then(r, fn::play_phase1_page_script, 2);
    } else {
        const bool slow = r.call<uint32_t>(gfx2d::fn::test_port_table_entry, t.side().get()) != 0;
        wait_then(r, fn::run_phase1_script, slow ? int16_t{64} : int16_t{13});
    }
}

void run_phase1_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_phase1_script);
    const manager_task t = task_arg(r);
    // Tested again on each call while the script plays, so leaving phase 1 halfway stops the
    // presses.
    if (phase(r) != 1) {
        back_to_manager(r);
        return;
    }
    // The phase is known to be 1 here, so this stores the same 1 that the closing steps write.
    input_done_byte(r, t.side()) = static_cast<uint8_t>(phase(r));
    r.at(ram::follow_up_markers, checked_side(r, t.side())) = 0;
    t.return_step() = fn_addr{fn::front_end_delayed_step};
    play(r, t, 0x802A3780);
}

// Brings the team menu to page 1 with one press per visit, reading the page afresh each time. Page
// 0 or below presses down, 2 to 4 press up, and anything above 4 uses the wrap script. On page 1
// the confirm script follows after 2 frames.
void move_to_first_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_to_first_choice);
    const manager_task t = task_arg(r);
    const int32_t v = r.call<int32_t>(fn::get_team_menu_page, t.side().get());
    if (v == 1) {
        t.stage() = 1;
        wait_then(r, fn::run_phase2_confirm_script, 2);
    } else {
        press_and_return(r, t, fn::move_to_first_choice,
                         v <= 0  ? fn::play_choice_down_script
                         : v > 4 ? fn::play_choice_wrap_script
                                 : fn::play_choice_up_script);
    }
}

void run_phase2_confirm_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_phase2_confirm_script);
    const manager_task t = task_arg(r);
    t.return_step() = fn_addr{fn::wait_for_phase2};
    play(r, t, 0x802A3788);
    // A fresh run starts here with no moves and no swaps counted. Stage 2 is what lets
    // move_menu_choice go on waiting for phase 2 instead of closing the run.
    t.moves() = 0;
    t.selected() = 0;
    t.stage() = 2;
}

// Neither branch sets a step while the phase is still on its way, so the task stays here until
// phase 2 comes up for its side or the abort check ends it.
void wait_for_phase2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_for_phase2);
    const manager_task t = task_arg(r);
    if (active(r, t) && phase(r) == 2) {
        wait_then(r, fn::move_to_second_choice, 4);
    }
    abort_check(r);
}

// Walks the line-up menu's choice to `target`; there the step plays the open script and goes on
// at `then`. Away from phase 2 a run that has moved on closes.
void move_menu_choice(const routine& r, fn_addr here, int8_t target, fn_addr then, bool reset_moves) {
    const manager_task t = task_arg(r);
    if (active(r, t) && phase(r) == 2) {
        const int8_t v = r.call<int8_t>(fn::get_lineup_menu_choice);
        if (v == target) {
            // The open script's step does not know who entered it. This is where the two callers
            // part: one goes on to wait_for_phase3, the other to move_to_role_slot.
            t.return_step() = then;
            next_step(r, fn::play_open_choice_script);
            if (reset_moves) {
                t.moves() = 0;
            }
            t.stage() = 3;
        } else {
            t.return_step() = here;
            // The choice differs from the target here, so the test amounts to v > target. For
            // target 3, choice 4 presses up and choice 2 presses down.
            next_step(r, v > target - 1 ? fn::play_choice_up_script : fn::play_choice_down_script);
        }
    } else if (t.stage() != 2 || phase(r) == 1) {
        input_done_byte(r, t.side()) = 1;
        next_step(r, fn::finish_side_input);
    }
    abort_check(r);
}

void move_to_second_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_to_second_choice);
    move_menu_choice(r, fn::move_to_second_choice, 1, fn::wait_for_phase3, true);
}

void move_to_role_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_to_role_menu);
    move_menu_choice(r, fn::move_to_role_menu, role_menu_choice, fn::move_to_role_slot, false);
}

void run_phase3_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_phase3_script);
    const manager_task t = task_arg(r);
    if (active(r, t)) {
        t.return_step() = fn_addr{fn::wait_for_phase3};
        play(r, t, 0x802A3790);
        t.moves() = 0;
        t.stage() = 3;
    }
    abort_check(r);
}

// Stage 3 marks the wait between opening the line-up and its phase appearing. The first swap
// starts straight from here without choose_next_swap, so the task must already hold a pair.
void wait_for_phase3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_for_phase3);
    const manager_task t = task_arg(r);
    if (active(r, t) && phase(r) == 3) {
        t.stage() = 4;
        next_step(r, fn::move_to_first_swap_slot);
    } else if (t.stage() != 3 || phase(r) == 1) {
        input_done_byte(r, t.side()) = 1;
        next_step(r, fn::finish_side_input);
    }
}

void close_run(const routine& r, const manager_task& t) {
    input_done_byte(r, t.side()) = 1;
    wait_then(r, fn::finish_side_input, 2);
}

bool valid(const routine& r, uint32_t pair) { return r.call<uint32_t>(fn::is_valid_swap_pair, pair) != 0; }

// The strategy is passed on as an address for run_swap_strategy to use; it is not called here.
uint32_t strategy_pair(const routine& r, int8_t s, const routine_id& strategy) {
    return r.call<uint32_t>(fn::run_swap_strategy, static_cast<uint8_t>(s), strategy.addr.vram);
}

// Looks for the next pair and either sends the cursors to it or closes the run.
// move_to_second_swap_slot returns here after each swap, so the run repeats until no valid pair is
// found or a limit stops it.
void choose_next_swap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_next_swap);
    const manager_task t = task_arg(r);
    const int8_t s = t.side();
    const team_record team = tactics::side_team(r, s);
    if ((team.flags_ea4() & skip_swap_run) != 0) {
        team.flags_ea4() &= ~skip_swap_run;
        close_run(r, t);
        return;
    }
    const uint8_t side = static_cast<uint8_t>(s);
    // Remembers which search gave the pair, because one of the later tests applies to the
    // tired-player search alone.
    enum class source { reserves, repair, correction, tired, wings } from = source::reserves;
    if (r.call<uint32_t>(engine::fn::is_match_scene_mode_set) == 0) {
        t.pair() = strategy_pair(r, s, fn::substitute_from_reserves);
    } else {
        // In match mode the searches run in a fixed order, each only if the pair so far is not
        // valid: repair, wrong-line correction, tired player, wings. A valid correction thus keeps
        // the last two from running.
        from = source::repair;
        t.pair() = r.call<uint32_t>(fn::find_formation_repair, side, uint8_t{1});
        if (!valid(r, t.pair())) {
            from = source::correction;
            t.pair() = strategy_pair(r, s, fn::correct_wrong_line_players);
        }
        if (!valid(r, t.pair())) {
            from = source::tired;
            t.pair() = strategy_pair(r, s, fn::substitute_tired_player);
        }
        if (!valid(r, t.pair())) {
            from = source::wings;
            t.pair() = r.call<uint32_t>(fn::find_wing_swap, side, uint8_t{1});
        }
    }
    // Drops a tired player's substitution when the clamped team value is 0. The source can only
    // still be tired if that search gave a valid pair, since a failure moves it on to wings.
    if (from != source::repair && r.call<uint32_t>(engine::fn::is_match_scene_mode_set) != 0 &&
        r.call<uint32_t>(engine::fn::clamp_team_value_by_attr7, s) == 0 && from == source::tired) {
        t.pair() = none;
    }
    // The filter runs between the two copy calls, as the search in pick_role_slot does. Leaving
    // between them would skip the second.
    r.call(gfx2d::fn::copy_squad_bytes_a, side);
    t.pair() = r.call<uint32_t>(fn::filter_swap_pair, side, t.pair().get());
    r.call(gfx2d::fn::copy_squad_bytes_b, side);
    // Last resort in both modes, also reached when the filter or the tired-player test has removed
    // the pair. What it finds does not pass through the filter.
    if (!valid(r, t.pair())) {
        t.pair() = strategy_pair(r, s, shared::fn::pick_order0_replacement);
    }
    if (valid(r, t.pair())) {
        // Recorded before the cursors move, so a run given up on the way still leaves this pair
        // among the recent ones.
        r.call(fn::push_recent_swap, side, t.pair().get());
        wait_then(r, fn::move_to_first_swap_slot, 2);
    } else {
        close_run(r, t);
    }
}

// Slots 0-10 and the cursor's 22 are the pitch group; 11-21 and 23 (and anything past) the bench.
bool pitch_cursor(int8_t c) {
    const uint8_t u = static_cast<uint8_t>(c);
    return u <= 10 || u == 22;
}
enum class target_group { pitch, bench, beyond };
target_group group_of(uint16_t t) { return t <= 10 ? target_group::pitch : t <= 21 ? target_group::bench : target_group::beyond; }

// The cross-group press for a cursor that is not in the target's group (0 when it is).
uint32_t cross_step(int8_t c, uint16_t t) {
    const target_group g = group_of(t);
    if (pitch_cursor(c)) {
        return g == target_group::pitch ? 0 : g == target_group::bench ? us::frontend::fn::play_next_group_script.addr.vram : us::frontend::fn::play_previous_group_script.addr.vram;
    }
    return g == target_group::bench ? 0 : g == target_group::pitch ? us::frontend::fn::play_previous_group_script.addr.vram : us::frontend::fn::play_next_group_script.addr.vram;
}

// Counts one move and gives the run up at the move or selection limit; a cursor outside the
// target's group is first moved across. Otherwise the cursor, for a move within the group.
std::optional<int8_t> start_cursor_move(const routine& r, const manager_task& t, fn_addr here, const routine_id& cursor,
                                        uint16_t target, int16_t move_limit, int16_t selection_cap) {
    // Each visit counts, including those that only cross between groups, so a cursor that never
    // arrives cannot keep the run going. An empty result means the next step has already been
    // chosen and the caller must return at once.
    t.moves() = static_cast<int16_t>(t.moves() + 1);
    if (t.moves() >= move_limit || t.selected() >= selection_cap) {
        input_done_byte(r, t.side()) = 1;
        next_step(r, fn::finish_side_input);
        return std::nullopt;
    }
    const int8_t c = r.call<int8_t>(cursor);
    if (const uint32_t cross = cross_step(c, target); cross != 0) {
        press_and_return(r, t, here, fn_addr{cross});
        return std::nullopt;
    }
    return c;
}

// Brings the first cursor to the pair's first slot, one press per visit, and then selects it.
// Going round takes two kinds of press: the wrap script from an ordinary slot, then up from 22 or
// 23. From cursor 1 to target 9 it wraps; if that lands on 22, the next press is up.
void move_to_first_swap_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_to_first_swap_slot);
    const manager_task t = task_arg(r);
    const uint16_t target = t.first_slot();
    const std::optional<int8_t> cursor = start_cursor_move(r, t, fn::move_to_first_swap_slot, fn::get_first_lineup_cursor, target,
                                                           first_cursor_move_limit, selection_limit);
    if (!cursor) {
        return;
    }
    const int8_t c = *cursor;
    if (c != static_cast<int8_t>(target)) {
        t.return_step() = fn_addr{fn::move_to_first_swap_slot};
        const bool round = r.call<uint32_t>(fn::choose_list_direction, c, static_cast<int8_t>(target)) == 1;
        fn_addr move;
        if (c == 22 || c == 23) {
            move = round ? fn::play_cursor_up_script : fn::play_cursor_down_script;
        } else if (round) {
            move = fn::play_cursor_wrap_script;
        } else {
            move = c < static_cast<int8_t>(target) ? fn::play_cursor_down_script : fn::play_cursor_up_script;
        }
        r.call(fn::goto_step_now, move);
        return;
    }
    t.stage() = 5;
    // The second cursor gets a move count of its own.
    t.moves() = 0;
    t.return_step() = fn_addr{fn::move_to_second_swap_slot};
    wait_then(r, fn::play_select_slot_script, 4);
}

void move_to_second_swap_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_to_second_swap_slot);
    const manager_task t = task_arg(r);
    const uint16_t target = t.second_slot();
    const std::optional<int8_t> cursor = start_cursor_move(r, t, fn::move_to_second_swap_slot, fn::get_second_lineup_cursor, target,
                                                           second_cursor_move_limit, INT16_MAX);
    if (!cursor) {
        return;
    }
    const int8_t c = *cursor;
    if (c != static_cast<int8_t>(target)) {
        t.return_step() = fn_addr{fn::move_to_second_swap_slot};
        const int8_t first = r.call<int8_t>(fn::get_first_lineup_cursor);
        const bool round = r.call<uint32_t>(fn::choose_second_direction, first, c, static_cast<int8_t>(target)) == 1;
        // Going round reverses the plain direction. From cursor 1 to target 9 the direct way is
        // down, 8 moves, but the way round is shorter, so the press is up.
        const bool forward = (c < static_cast<int8_t>(target)) != round;
        r.call(fn::goto_step_now, forward ? fn::play_cursor_down_script : fn::play_cursor_up_script);
        return;
    }
    t.stage() = 6;
    t.moves() = 0;
    t.selected() = static_cast<int16_t>(t.selected() + 1);
    t.return_step() = fn_addr{fn::choose_next_swap};
    // A pitch slot swapped with one above 10 ends with the confirm script, such as 9 with 14.
    // Other pairs, such as 3 with 7, end with the select script.
    const bool leaves_pitch = t.first_slot() <= 10 && t.second_slot() > 10;
    wait_then(r, leaves_pitch ? fn::play_confirm_swap_script : fn::play_select_slot_script, 4);
}

// 1 when the way round the list (d2) is shorter than the direct way (d1), as signed bytes.
void choose_list_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_list_direction);
    const auto [c, t] = r.args<int8_t, int8_t>();
    const uint8_t u = static_cast<uint8_t>(c);
    int32_t d1, d2;
    // Entries 22 and 23 close the ring between the last and first slots of pitch and bench. From
    // 22, slot 0 is one move down and slot 10 one move up, so target 9 gives d1 = 10 and d2 = 2.
    if (u == 23) {
        d1 = t - 10;
        d2 = 22 - t;
    } else if (u == 22) {
        d1 = t + 1;
        d2 = 11 - t;
    } else {
        d1 = std::abs(c - t);
        // The way round is one wrap press plus the distance from 22 or 23, so it does not depend
        // on the cursor beyond its side of the target. Cursor 1 and target 9 give d1 = 8 and d2 =
        // 12 - 9 = 3.
        if (u <= 10) {
            d2 = c < t ? 12 - t : t + 2;
        } else if (u <= 21) {
            d2 = c < t ? 23 - t : t - 9;
        } else {
            d2 = u < static_cast<uint8_t>(t) ? 23 - t : t - 20;
        }
    }
    // A tie keeps the direct way: cursor 2 and target 7 give 5 and 5, and the answer is 0.
    r.ret(static_cast<int8_t>(d2) < static_cast<int8_t>(d1) ? 1 : 0);
}

int32_t list_group(int8_t v) {
    const uint8_t u = static_cast<uint8_t>(v);
    return u <= 10 ? 0 : u <= 21 ? 1 : 2;
}

void choose_second_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_second_direction);
    const auto [c1, c, t] = r.args<int8_t, int8_t, int8_t>();
    int32_t d1 = std::abs(c - t);
    // Within a group the ring has 11 slots, so the two ways add up to 11. For a cursor on 22 or 23
    // the negative value is always the smaller, and the answer is 1.
    int32_t d2 = static_cast<uint8_t>(c) <= 21 ? 11 - d1 : -d1;
    // The first cursor's slot is counted as one the second skips, so the way it lies on costs one
    // less. With cursor 2, target 8 and first cursor 5, d1 drops from 6 to 5 and ties with d2 = 5,
    // so the answer is 0; without this it would be 1.
    if (list_group(c1) == list_group(t)) {
        const bool between = (c < c1 && c1 < t) || (t < c1 && c1 < c);
        (between ? d1 : d2) -= 1;
    }
    r.ret(static_cast<int8_t>(d2) < static_cast<int8_t>(d1) ? 1 : 0);
}

// The pitch slot of the saved role player, else the fit player with the highest role code.
int8_t pick_role_slot(const routine& r, int8_t s) {
    const uint8_t side = static_cast<uint8_t>(s);
    const team_record team = tactics::side_team(r, s);
    r.call(gfx2d::fn::copy_squad_bytes_a, side);
    int8_t pick = -1;
    // A role code must be above 0 to count, and of equal codes the earlier slot wins. If no player
    // qualifies the pick stays -1.
    int8_t best = 0;
    const int8_t saved = static_cast<int8_t>(r.at(ram::saved_role_players, 0).get());
    for (uint32_t i = 0; i < pitch_slots; i++) {
        if (r.call<uint32_t>(gfx2d::fn::is_slot_player_eligible, s, static_cast<int8_t>(i)) == 0) {
            continue;
        }
        const uint8_t player = team.order(i);
        if (static_cast<int8_t>(player) == saved) {
            pick = static_cast<int8_t>(i);
            // A break and not a return: the second copy call and the store of the chosen slot
            // below must still happen.
            break;
        }
        const int8_t v = static_cast<int8_t>(r.call<uint32_t>(engine::fn::dispatch_player_code, s, player, role_code_item));
        if (v > best) {
            best = v;
            pick = static_cast<int8_t>(i);
        }
    }
    r.call(gfx2d::fn::copy_squad_bytes_b, side);
    // Kept outside the task because move_to_role_slot runs in later frames and reads it from here.
    ram::chosen_role_slot(r.rdram()) = pick;
    return pick;
}

void start_role_slot_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_role_slot_choice);
    const manager_task t = task_arg(r);
    if (active(r, t) && phase(r) == 2) {
        const int8_t pick = pick_role_slot(r, t.side());
        // No slot found, or the team's designated slot already matches: the role menu is passed
        // over.
        if (pick == -1 || pick == static_cast<int8_t>(tactics::side_team(r, t.side()).designated_slot_4().get())) {
            next_step(r, fn::continue_after_role_slot);
        } else {
            wait_then(r, fn::move_to_role_menu, 8);
        }
    }
    abort_check(r);
}

// Steps the second cursor to the chosen slot, one press per visit. On arrival the select script
// plays, then play_role_slot_script, which leads to continue_after_role_slot.
void move_to_role_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_to_role_slot);
    const manager_task t = task_arg(r);
    const int8_t c = r.call<int8_t>(fn::get_second_lineup_cursor);
    const int8_t slot = ram::chosen_role_slot(rdram);
    if (c == slot) {
        t.return_step() = fn_addr{fn::play_role_slot_script};
        wait_then(r, fn::play_select_slot_script, 4);
        return;
    }
    t.return_step() = fn_addr{fn::move_to_role_slot};
    const int8_t first = r.call<int8_t>(fn::get_first_lineup_cursor);
    const bool round = r.call<uint32_t>(fn::choose_second_direction, first, c, slot) == 1;
    const bool forward = (c == 22 || c == 23 || c < slot) != round;
    r.call(fn::goto_step_now, forward ? fn::play_cursor_down_script : fn::play_cursor_up_script);
}

void play_role_slot_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::play_role_slot_script);
    const manager_task t = task_arg(r);
    t.return_step() = fn_addr{fn::continue_after_role_slot};
    play(r, t, 0x802A3810);
}

// Where a run goes on by the phase the screens are in.
void continue_by_phase(const routine& r, const manager_task& t, fn_addr phase2, fn_addr phase3, uint32_t script3) {
    // No step is chosen here, so the task tries again until its side has the turn.
    if (!active(r, t)) {
        return;
    }
    switch (phase(r)) {
    case 1:
        back_to_manager(r);
        break;
    case 2:
        if (script3 == 0) {
            t.return_step() = phase2;
            play(r, t, 0x802A381C);
        } else {
            next_step(r, phase2);
        }
        break;
    case 3:
        if (script3 != 0) {
            t.return_step() = phase3;
            play(r, t, script3);
        } else {
            next_step(r, phase3);
        }
        break;
    default:
        // Any other phase gets 32 frames to settle before end_side_input_by_phase looks at it
        // again.
        wait_then(r, fn::end_side_input_by_phase, 32);
        break;
    }
}

void finish_side_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_side_input);
    continue_by_phase(r, task_arg(r), fn::continue_after_role_slot, fn::return_to_role_slot_choice, 0x802A3804);
}

void continue_after_role_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::continue_after_role_slot);
    continue_by_phase(r, task_arg(r), fn::return_to_manager_after_swap, fn::finish_side_input, 0);
}

// Leaves the line-up through the confirm script. start_role_slot_choice then waits for phase 2
// before it looks for a role slot.
void return_to_role_slot_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::return_to_role_slot_choice);
    task_arg(r).return_step() = fn_addr{fn::start_role_slot_choice};
    wait_then(r, fn::play_confirm_swap_script, 4);
}

void return_to_manager_after_swap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::return_to_manager_after_swap);
    task_arg(r).return_step() = fn_addr{fn::front_end_delayed_step};
    wait_then(r, fn::play_confirm_swap_script, 4);
}

void end_side_input_by_phase(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_side_input_by_phase);
    const manager_task t = task_arg(r);
    const int8_t p = phase(r);
    if (p == -1 || p == 1) {
        back_to_manager(r);
    } else if (p == 2) {
        next_step(r, fn::continue_after_role_slot);
    } else if (p == 3) {
        next_step(r, fn::finish_side_input);
    } else if (p == 0 || p > 3) {
        ram::input_context(rdram) = 0;
        input_done_byte(r, t.side()) = 1;
        back_to_manager(r);
    }
}

// Expands to one entry per row of script_steps, in the same order, each pairing the row's address
// and name with its own function.
template <size_t... I>
constexpr std::array<routine_entry, sizeof...(I)> script_step_entries(std::index_sequence<I...>) {
    return {routine_entry{script_steps[I].step.addr.vram, &script_only_step<I>, script_steps[I].step.name}...};
}

} // namespace

routine_table scripted_input_routines() {
    // The steps that only play a script are left out here; their entries come from script_steps.
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_phase1_input),
        US_ROUTINE(run_phase1_script),
        US_ROUTINE(move_to_first_choice),
        US_ROUTINE(run_phase2_confirm_script),
        US_ROUTINE(wait_for_phase2),
        US_ROUTINE(move_to_second_choice),
        US_ROUTINE(run_phase3_script),
        US_ROUTINE(wait_for_phase3),
        US_ROUTINE(move_to_first_swap_slot),
        US_ROUTINE(move_to_second_swap_slot),
        US_ROUTINE(choose_next_swap),
        US_ROUTINE(finish_side_input),
        US_ROUTINE(start_role_slot_choice),
        US_ROUTINE(move_to_role_menu),
        US_ROUTINE(choose_list_direction),
        US_ROUTINE(choose_second_direction),
        US_ROUTINE(move_to_role_slot),
        US_ROUTINE(play_role_slot_script),
        US_ROUTINE(return_to_role_slot_choice),
        US_ROUTINE(continue_after_role_slot),
        US_ROUTINE(return_to_manager_after_swap),
        US_ROUTINE(end_side_input_by_phase),
        US_ROUTINE(check_input_script_abort),
        US_ROUTINE(run_input_script),
    };
    static constexpr auto scripts = script_step_entries(std::make_index_sequence<std::size(script_steps)>{});
    // Joins both lists once, on the first call. Being static, the vector outlives the call, so the
    // returned table may refer to its entries.
    static const std::vector<routine_entry> all = [] {
        std::vector<routine_entry> v(std::begin(table), std::end(table));
        v.insert(v.end(), scripts.begin(), scripts.end());
        return v;
    }();
    return {26, all};
}

} // namespace us::frontend
