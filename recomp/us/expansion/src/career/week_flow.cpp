// The career main screen's task after its set-up: the dispatch by the way the screen was entered,
// and the week as a chain of steps. Each week the month's flags move, a week-start text plays,
// the menu waits for the user's action, the action's text plays, the career stage picks a
// question or report, the week's event plays, and the review moves on to the next week, an
// ending or a match. Every text is a script of the runner: a step starts it and the next step
// waits for the runner to finish.
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t week_flow_section = 62;

// The career record's fields of the week.
constexpr global<uint16_t> player_position{0x8012B74E};
// The first of a run of 16-bit values; the stage dispatch picks one by the stage table's byte.
constexpr global<uint16_t> stage_values{0x8012B844};
// Zero makes the stage dispatch ask its question first; any other value goes straight to the
// report. The sign then picks the report's script.
constexpr global<int16_t> report_selector{0x8012B9FA};
constexpr global<uint16_t> weekly_entry_active{0x8012BA40};
constexpr global<uint16_t> weekly_entry_index{0x8012BA42};
// The first of an array of 16-bit entries, picked by weekly_entry_index, which also picks the step
// from weekly_entry_steps.
constexpr global<int16_t> weekly_entries{0x8012BA48};
constexpr global<uint16_t> stage_answer{0x8012BA94};
constexpr global<uint16_t> stage_answer_copy{0x8012BA96};
constexpr global<uint16_t> after_match_text{0x8012BAB8};
// Read by the steps that follow a question once its script has finished; answers count from 0.
constexpr global<uint16_t> last_answer{0x8012BB3E};
constexpr global<uint16_t> weekly_entry_held{0x8012BB52};
// -1 means there is no note to show after the action.
constexpr global<int16_t> result_note{0x8012BB54};
// Zero means no dismissal, 1 picks the first dismissal script and any other value the second.
constexpr global<uint16_t> dismissal_state{0x8012BB58};
constexpr global<uint16_t> stage_table_value{0x8012BB5C};
constexpr global<uint16_t> stage_table_byte{0x8012BB5E};
// A one-time mark: take_pending_position_class clears it as it answers.
constexpr global<uint16_t> pending_position_class{0x8012BEF6};
// Section 62's data: the weekly entry steps and the flag that keeps the stage answer in the late
// stages.
constexpr global<int16_t> weekly_entry_steps{0x8042A930};
constexpr global<uint8_t> late_stage_answer_kept{0x8042E0E4};

// The scripts of the week, section 62's data.
constexpr uint32_t start_button_script = 0x8042E144;
constexpr uint32_t opening_script = 0x8042E148;
constexpr uint32_t closing_script = 0x8042E14C;
constexpr uint32_t week_start_script = 0x8042E15C;
constexpr uint32_t week_menu_script = 0x8042E160;
constexpr uint32_t next_week_script = 0x8042E180;
// Ordered by week_end_index, not by the raw review outcome; the last entry serves every outcome
// outside 1 to 3.
constexpr uint32_t week_end_scripts[] = {0x8042E19C, 0x8042E1A0, 0x8042E1A4, 0x8042E1A8};
constexpr uint32_t quit_question_script = 0x8042E200;
constexpr uint32_t result_note_script = 0x8042E250;
constexpr uint32_t dismissal_script_1 = 0x8042E254;
constexpr uint32_t dismissal_script_2 = 0x8042E258;
constexpr uint32_t stage_question_script = 0x8042E25C;
constexpr uint32_t week_report_script = 0x8042E260;
constexpr uint32_t week_report_first_script = 0x8042E264;
constexpr uint32_t after_match_script_1 = 0x8042E268;
constexpr uint32_t after_match_script_2 = 0x8042E26C;
constexpr uint32_t after_match_script = 0x8042E270;
constexpr uint32_t after_other_match_script = 0x8042E274;
constexpr uint32_t after_career_match_script = 0x8042E278;
constexpr uint32_t after_career_match_first_script = 0x8042E27C;

constexpr uint32_t entry_effect_frames = 40;
constexpr uint32_t menu_delay_frames = 5;
constexpr uint16_t button_start = 0x1000;
constexpr uint32_t game_state_buttons = 0x40;
// Stages up to 2 have their answer set to 1, 13 and later count as late, and past 16 there is
// neither question nor report.
constexpr uint32_t last_early_stage = 2, first_late_stage = 13, last_stage_with_text = 16;

// A later call in the same frame replaces the step set by an earlier one; step_week_menu relies on
// this.
void next_step(const routine& r, const routine_id& step) { r.call(frontend::fn::set_next_step, step); }

bool script_finished(const routine& r) { return r.call(fn::script_running) == 0; }

// Turns the log echo on before the script starts, so the echo is already set when its text begins.
void start_echoed_script(const routine& r, uint32_t script) {
    r.call(fn::set_script_log_echo, uint8_t{1});
    r.call(fn::start_script, script);
}

void start_script_then(const routine& r, uint32_t script, const routine_id& wait) {
    r.call(fn::start_script, script);
    next_step(r, wait);
}

// A wait step: nothing while the script runs, then the next step.
void wait_then(const routine& r, const routine_id& step) {
    // While the script runs no new step is named, so the waiting step stays in place and asks
    // again.
    if (script_finished(r)) {
        next_step(r, step);
    }
}

// Entry kinds 0 and 1 play the opening or closing text, 2 starts a week, 4 and 5 come back from
// the two sorts of match, and any other kind opens the menu.
void func_80410C84_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80410C84_ovl_519050);
    r.call(fn::set_fade_level_full);
    r.call(fn::set_script_window_style, uint16_t{0});
    // The cast makes a negative kind a large number, so -1 becomes 65535 and ends at the week's
    // menu rather than at the opening.
    const uint16_t kind = static_cast<uint16_t>(frontend::ram::hub_entry_kind(rdram));
    r.call(fn::set_fade_level_full);
    if (kind <= 1) {
        // The opening and closing texts run with these two hub bytes at 1; start_week_script sets
        // them back to 0 for the ordinary weeks.
        r.call(fn::set_hub_byte_46, uint8_t{1});
        r.call(fn::set_hub_byte_58, uint8_t{1});
        r.call(fn::set_option_byte_bf71, uint8_t{1});
        // The first step is handed to the screen entry instead of to next_step, so that the entry
        // decides when it begins.
        r.call(engine::fn::begin_screen_entry, kind == 0 ? fn::start_opening_script : fn::start_closing_script,
               entry_effect_frames);
    } else if (kind == 2) {
        r.call(fn::set_music_index, 0u);
        r.call(engine::fn::begin_screen_entry, fn::start_week_script, entry_effect_frames);
    } else {
        r.call(fn::play_season_music);
        const routine_id& then = kind == 4 ? fn::enter_after_match_hub
                                 : kind == 5 ? fn::enter_after_career_match
                                             : fn::enter_week_menu;
        // After the short delay the chosen step begins the screen entry itself. These three
        // routines exist for that: each one only starts the entry and names the step behind it.
        r.call(frontend::fn::wait_frames_then, then, menu_delay_frames);
    }
}

void start_opening_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_opening_script);
    start_echoed_script(r, opening_script);
    next_step(r, fn::finish_opening_script);
}

void finish_opening_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_opening_script);
    if (script_finished(r)) {
        r.call(fn::set_screen_selector, int16_t{1});
        r.call(fn::set_option_byte_bf71, uint8_t{1});
        // The opening leads to the stage dispatch, not to the menu, so a new career meets its
        // stage question or report and a week's event before its first menu.
        next_step(r, fn::func_80411DFC_ovl_519050);
    }
}

void start_closing_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_closing_script);
    start_echoed_script(r, closing_script);
    next_step(r, fn::finish_closing_script);
}

void finish_closing_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_closing_script);
    if (script_finished(r)) {
        // The closing text leaves the screen, so no further step is named here.
        r.call(engine::fn::begin_screen_exit_u16, 4u, 10u);
        r.call(fn::set_screen_selector, int16_t{2});
        r.call(fn::set_option_byte_bf71, uint8_t{0});
    }
}

// Works from the position as it is at the time of the call. start_week_script stores the result
// for the week, and take_pending_position_class returns it.
int32_t position_class(const routine& r) {
    return r.call<int32_t>(fn::func_80417E2C_ovl_519050, uint32_t{player_position(r.rdram())});
}

void start_week_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_week_script);
    r.call(fn::func_804146AC_ovl_519050);
    r.call(fn::set_hub_byte_46, uint8_t{0});
    r.call(fn::set_hub_byte_58, uint8_t{0});
    r.call(fn::set_script_log_echo, uint8_t{1});
    // The window is shown again and the week's class stored before the script starts, so both are
    // in place when its text runs.
    current_hub_record(r).text_window_hidden() = 0;
    ram::week_position_class(rdram) = static_cast<uint16_t>(position_class(r));
    start_script_then(r, week_start_script, fn::wait_week_script);
}

void take_pending_position_class(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_pending_position_class);
    // With nothing pending the answer is -1. Otherwise the mark is cleared, so a second call gives
    // -1 again, and the class is worked out afresh: the mark's own value is not used.
    if (pending_position_class(rdram) == 0) {
        r.ret(-1);
        return;
    }
    pending_position_class(rdram) = 0;
    r.ret(int32_t{static_cast<int8_t>(position_class(r))});
}

void week_choice_clear(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::week_choice_clear);
    // Returns 1 for an answer of 0 and 0 for any other.
    r.ret(last_answer(rdram) == 0 ? 1 : 0);
}

void wait_week_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_week_script);
    wait_then(r, fn::start_week_menu);
}

void enter_week_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_week_menu);
    r.call(engine::fn::begin_screen_entry, fn::start_week_menu, entry_effect_frames);
}

void store_career(const routine& r) { r.call(fn::store_career_to_save, uint32_t{ram::chosen_slot(r.rdram())}); }

void start_week_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_week_menu);
    // The career is saved each time the menu is started, before the player can act. Steps that
    // return to step_week_menu instead skip this save.
    store_career(r);
    start_echoed_script(r, week_menu_script);
    next_step(r, fn::wait_week_menu_script);
}

void wait_week_menu_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_week_menu_script);
    if (script_finished(r)) {
        // Done once when the menu opens, not on every frame; the Start question and a declined
        // quit come back behind this point.
        r.call(fn::store_event_chances);
        r.call(fn::open_hub_menu);
        next_step(r, fn::step_week_menu);
    }
}

// Start asks its question unless the action chosen in the same frame names its own next step.
void step_week_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_week_menu);
    // The buttons are read as a 16-bit word at offset 0x40 of the game state, whose address is
    // itself read from memory.
    const uint16_t pressed = r.span<uint16_t>(us::ram::game_state_pointer(rdram) + game_state_buttons, 1)[0];
    if (pressed & button_start) {
        // This has to come before the menu call below. In the reverse order Start would replace
        // the step that a chosen action had just set.
        next_step(r, fn::start_start_button_script);
    }
    r.call(fn::func_804110AC_ovl_519050);
}

void start_start_button_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_start_button_script);
    start_script_then(r, start_button_script, fn::wait_start_button_script);
}

void wait_start_button_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_start_button_script);
    // Goes back to the running menu rather than to start_week_menu, so the menu's text is not
    // played again and the career is not saved again.
    wait_then(r, fn::step_week_menu);
}

void finish_special_item_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_special_item_script);
    if (!script_finished(r)) {
        return;
    }
    // Answers 0 and 1 both start the career match; any other starts the week's menu afresh, with
    // its text and its save.
    if (last_answer(rdram) <= 1) {
        r.call(fn::start_career_match);
    } else {
        next_step(r, fn::start_week_menu);
    }
}

void start_quit_question(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_quit_question);
    start_script_then(r, quit_question_script, fn::finish_quit_question);
}

// 0 saves and leaves, 1 leaves, 2 goes back to the menu; any other answer waits on.
void finish_quit_question(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_quit_question);
    if (!script_finished(r)) {
        return;
    }
    const uint16_t answer = last_answer(rdram);
    // Both answers leave by the same path. The save must come first, while the career mode is
    // still active.
    if (answer == 0 || answer == 1) {
        if (answer == 0) {
            store_career(r);
        }
        r.call(frontend::fn::leave_career_mode);
        r.call(fn::set_exit_transition);
        r.call(engine::fn::begin_screen_exit, 0u);
    } else if (answer == 2) {
        // The old choice is cleared and the resume mark set before the menu steps again, so that
        // it carries on without the quit choice still standing.
        r.call(fn::clear_menu_choice);
        r.call(fn::set_menu_resume, uint8_t{1});
        next_step(r, fn::step_week_menu);
    }
}

void after_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::after_action);
    if (!script_finished(r)) {
        return;
    }
    // A dismissal is tested first and hides any result note. Without either, the week moves
    // straight on to the stage dispatch.
    if (dismissal_state(rdram) != 0) {
        next_step(r, fn::start_dismissal_script);
    } else if (result_note(rdram) == -1) {
        next_step(r, fn::func_80411DFC_ovl_519050);
    } else {
        next_step(r, fn::start_result_note_script);
    }
}

void start_result_note_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_result_note_script);
    start_echoed_script(r, result_note_script);
    next_step(r, fn::wait_result_note_script);
}

void wait_result_note_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_result_note_script);
    wait_then(r, fn::func_80411DFC_ovl_519050);
}

void start_dismissal_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_dismissal_script);
    start_script_then(r, dismissal_state(rdram) == 1 ? dismissal_script_1 : dismissal_script_2,
                      fn::wait_dismissal_script);
}

void wait_dismissal_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_dismissal_script);
    // This path goes directly to its own ending: the week's event, weekly_review and the week-end
    // texts are all passed over.
    wait_then(r, fn::start_ending_d);
}

// The stage dispatch: stages past 16 go straight to the week's event; the others set the
// stage question's answer and the stage table's value, then ask or report.
void func_80411DFC_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80411DFC_ovl_519050);
    const uint32_t stage = r.call(fn::get_career_stage);
    // Stored for every stage, including those past 16 that return just below.
    engine::ram::career_week_stage(rdram) = static_cast<uint16_t>(stage);
    if (stage > last_stage_with_text) {
        next_step(r, fn::pick_week_event);
        return;
    }
    if (stage <= last_early_stage) {
        // In the early stages the answer is set to 1 beforehand, so the question leads on to the
        // report unless something changes the answer while the script runs.
        stage_answer(rdram) = 1;
    } else if (stage >= first_late_stage && late_stage_answer_kept(rdram) == 0) {
        stage_answer_copy(rdram) = 0;
    }
    const uint16_t t = static_cast<uint16_t>(r.call(fn::get_stage_table_byte));
    stage_table_byte(rdram) = t;
    // The table's byte counts 16-bit values, so a byte of 3 reads the value six bytes past the
    // first.
    stage_table_value(rdram) = r.span<uint16_t>(stage_values.addr + 2u * t, 1)[0];
    stage_answer_copy(rdram) = stage_answer(rdram) == 1 ? 1 : 0;
    next_step(r, report_selector(rdram) != 0 ? fn::start_week_report_script : fn::start_stage_question);
}

void start_stage_question(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_stage_question);
    start_script_then(r, stage_question_script, fn::finish_stage_question);
}

void finish_stage_question(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_stage_question);
    // The answer picks the step on every call but takes effect only when the script has ended.
    // Only 1 continues the week; any other answer leaves the screen.
    wait_then(r, stage_answer(rdram) == 1 ? fn::start_week_report_script : fn::leave_after_stage_question);
}

void leave_after_stage_question(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_after_stage_question);
    r.call(frontend::fn::request_sound_7);
    r.call(engine::fn::begin_screen_exit, 1u);
}

void start_week_report_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_week_report_script);
    // A selector of 0 also arrives here, after the stage question was answered with 1, and it
    // plays the same script as a negative one.
    start_script_then(r, report_selector(rdram) > 0 ? week_report_script : week_report_first_script,
                      fn::wait_week_report_script);
}

void wait_week_report_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_week_report_script);
    wait_then(r, fn::pick_week_event);
}

void enter_after_match_hub(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_after_match_hub);
    r.call(engine::fn::begin_screen_entry, fn::start_after_match_script, entry_effect_frames);
}

void start_after_match_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_after_match_script);
    // All five run before the text is chosen, and they run even when the flag below holds the text
    // back. Keep their order, since each may build on what the one before has stored.
    for (const routine_id* step : {&fn::apply_listed_gains, &fn::add_result_points, &fn::try_learn_skill_after_match,
                                   &fn::draw_after_loss, &fn::recount_record_flags}) {
        r.call(*step);
    }
    r.call(fn::set_script_log_echo, uint8_t{1});
    // With the flag set no script is started, so the waiting step passes as soon as the runner is
    // idle. pick_week_event then sees the same flag and goes on to the review without an event.
    if (ram::career_flag_a(rdram) == 0) {
        const uint16_t text = after_match_text(rdram);
        // Texts 1 and 2 take precedence over the sub-mode, which decides only between the two
        // general scripts.
        const uint32_t script = text == 1                              ? after_match_script_1
                                : text == 2                            ? after_match_script_2
                                : engine::ram::sub_mode(rdram) != 0 ? after_other_match_script
                                                                       : after_match_script;
        r.call(fn::start_script, script);
    }
    next_step(r, fn::wait_after_match_script);
}

void wait_after_match_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_after_match_script);
    wait_then(r, fn::pick_week_event);
}

void enter_after_career_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_after_career_match);
    r.call(engine::fn::begin_screen_entry, fn::start_after_career_match_script, entry_effect_frames);
}

void start_after_career_match_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_after_career_match_script);
    // The event is rolled and the result applied before the script is chosen, so last_answer is
    // read as they leave it.
    r.call(fn::roll_after_match_event);
    r.call(fn::apply_career_match_result);
    start_echoed_script(r, last_answer(rdram) == 0 ? after_career_match_first_script : after_career_match_script);
    next_step(r, fn::wait_after_career_match_script);
}

void wait_after_career_match_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_after_career_match_script);
    wait_then(r, fn::pick_week_event);
}

void wait_event_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_event_script);
    wait_then(r, fn::advance_week_step);
}

// The review: 0 goes on to the next week; 1 and 2 move the calendar before their ending's text,
// the other outcomes announce theirs on the same date.
void advance_week_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::advance_week_step);
    const int8_t outcome = static_cast<int8_t>(r.call(fn::weekly_review));
    // Kept in memory because start_week_end_script and finish_week_end_script run as later steps
    // and need it to pick the text and the ending.
    ram::review_outcome(rdram) = outcome;
    if (outcome == 0) {
        // The weekly change is applied before the calendar moves, so it belongs to the week that
        // is ending. Weeks that end the career do not get it.
        r.call(fn::apply_weekly_entry_change);
        r.call(fn::advance_week);
        r.call(fn::func_804166A0_ovl_519050);
        r.call(fn::set_hub_half_5a);
        start_echoed_script(r, next_week_script);
        next_step(r, fn::wait_next_week_script);
        return;
    }
    // Only these two come from the last date. Outcomes 3 and 5 leave the calendar alone, so their
    // text still shows the week in which the career stopped.
    if (outcome == 1 || outcome == 2) {
        r.call(fn::advance_week);
        r.call(fn::set_hub_half_5a);
    }
    next_step(r, fn::start_week_end_script);
}

// A result with bit 15 set becomes 0.
void apply_weekly_entry_change(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_weekly_entry_change);
    // Needs the active value to be exactly 1 and the held value to be 0; otherwise the entry keeps
    // its number.
    if (weekly_entry_active(rdram) != 1 || weekly_entry_held(rdram) != 0) {
        return;
    }
    const uint32_t k = weekly_entry_index(rdram);
    const int16_t step = r.span<int16_t>(weekly_entry_steps.addr + 2 * k, 1)[0];
    auto entry = r.span<int16_t>(weekly_entries.addr + 2 * k, 1)[0];
    // The sum is cut to 16 bits before its sign is tested. 5 with a step of -8 gives -3 and is
    // stored as 0; 32760 with a step of 10 wraps to a negative number and also becomes 0.
    const int16_t sum = static_cast<int16_t>(int16_t{entry} + step);
    entry = sum < 0 ? int16_t{0} : sum;
}

void wait_next_week_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_next_week_script);
    // This closes the weekly loop: the next week starts with its own text, without entering the
    // screen again.
    wait_then(r, fn::start_week_script);
}

// Outcomes 1 to 3 become 0 to 2, and everything else, such as 5 for a dismissal, becomes 3. The
// result therefore stays inside the four scripts.
uint32_t week_end_index(int16_t outcome) { return outcome >= 1 && outcome <= 3 ? outcome - 1u : 3u; }

void start_week_end_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_week_end_script);
    r.call(fn::start_script, week_end_scripts[week_end_index(ram::review_outcome(rdram))]);
    r.call(fn::set_script_log_echo, uint8_t{1});
    next_step(r, fn::finish_week_end_script);
}

void finish_week_end_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_week_end_script);
    const int16_t outcome = ram::review_outcome(rdram);
    // The endings are grouped differently from the texts: 2 and 5 have separate texts but share an
    // ending, while 3 falls to the last one.
    wait_then(r, outcome == 1                     ? fn::start_ending_a
                 : outcome == 2 || outcome == 5 ? fn::start_ending_b
                                                : fn::start_ending_c);
}

} // namespace

// Lists the routines that can be named as steps or called by id. Plain helpers such as wait_then
// and position_class are called directly and have no entry.
routine_table week_flow_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_80410C84_ovl_519050),
        US_ROUTINE(start_opening_script),
        US_ROUTINE(finish_opening_script),
        US_ROUTINE(start_closing_script),
        US_ROUTINE(finish_closing_script),
        US_ROUTINE(start_week_script),
        US_ROUTINE(take_pending_position_class),
        US_ROUTINE(week_choice_clear),
        US_ROUTINE(wait_week_script),
        US_ROUTINE(enter_week_menu),
        US_ROUTINE(start_week_menu),
        US_ROUTINE(wait_week_menu_script),
        US_ROUTINE(step_week_menu),
        US_ROUTINE(finish_special_item_script),
        US_ROUTINE(start_quit_question),
        US_ROUTINE(finish_quit_question),
        US_ROUTINE(after_action),
        US_ROUTINE(func_80411DFC_ovl_519050),
        US_ROUTINE(start_result_note_script),
        US_ROUTINE(wait_result_note_script),
        US_ROUTINE(start_dismissal_script),
        US_ROUTINE(wait_dismissal_script),
        US_ROUTINE(start_stage_question),
        US_ROUTINE(finish_stage_question),
        US_ROUTINE(leave_after_stage_question),
        US_ROUTINE(start_week_report_script),
        US_ROUTINE(wait_week_report_script),
        US_ROUTINE(enter_after_match_hub),
        US_ROUTINE(start_after_match_script),
        US_ROUTINE(wait_after_match_script),
        US_ROUTINE(enter_after_career_match),
        US_ROUTINE(start_after_career_match_script),
        US_ROUTINE(wait_after_career_match_script),
        US_ROUTINE(wait_event_script),
        US_ROUTINE(advance_week_step),
        US_ROUTINE(apply_weekly_entry_change),
        US_ROUTINE(wait_next_week_script),
        US_ROUTINE(start_week_end_script),
        US_ROUTINE(finish_week_end_script),
        US_ROUTINE(start_start_button_script),
        US_ROUTINE(wait_start_button_script),
    };
    return {week_flow_section, table};
}

} // namespace us::expansion
