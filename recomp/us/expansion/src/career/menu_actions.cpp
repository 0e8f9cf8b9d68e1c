// What the week's menu choice does (section 62): a training with its chances of being
// refused, an activity with its text, the quit question, or one of three panels, whose steps
// dim the screen, open the panel through its hub byte, wait for it to close and brighten again.
#include "us_expansion/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/career_week.hpp"

namespace us::expansion {
namespace {

// Returned with the routine table at the end, so it has to be the section these routines belong
// to.
constexpr uint32_t career_section = 62;

// The three results of func_80411408_ovl_519050, which the menu step switches on.
constexpr uint16_t category_training = 0;
constexpr uint16_t category_activity = 2;
constexpr uint16_t category_special = 99;
// Upper limit given to draw_below for both chance tests here.
constexpr uint16_t percent = 100;
// A draw below this refuses: 29 refuses and 30 passes.
constexpr uint16_t refusal_draw_below = 30;
// Id of entry 0 in the training text table, so id 10 reads offset 0 and id 20 offset 40.
constexpr int16_t first_training = 10;
constexpr int16_t replacement_training = 10;
// Fatigue is lowered from 3 upwards, so 3 becomes 2 and 2 stays as it is.
constexpr int16_t fatigue_floor = 3;

void next_step(const routine& r, const routine_id& step) { r.call(frontend::fn::set_next_step, step); }

// A text of the week: started with its log echo, then the branch after the action.
void start_text(const routine& r, uint32_t text) {
    // Every ending here that shows a text and leaves the menu step goes through these three calls.
    // The last one just schedules after_action, so the caller still runs on to its end.
    r.call(fn::start_script, text);
    r.call(fn::set_script_log_echo, uint8_t{1});
    r.call(fn::goto_after_action);
}

bool test(const routine& r, const routine_id& f) { return r.call<uint32_t>(f) != 0; }

// The text after the acceptance test, or the refusal.
void text_if_accepted(const routine& r, uint32_t text) {
    // Fatigue is lowered before the test, so a refused action costs the same as an accepted one.
    r.call(fn::decrement_fatigue);
    if (test(r, fn::action_accepted)) {
        start_text(r, text);
    } else {
        r.call(fn::start_action_refused);
    }
}

// Takes the ids that are neither training nor activity. An id without a case, such as 32 or 36,
// starts no text and schedules no step.
void resolve_special(const routine& r, uint16_t id) {
    switch (id) {
    case 1:
        text_if_accepted(r, ram::action_1_text);
        break;
    case 4:
        // Nothing opens yet: the panel's own step is scheduled and dims the screen over the
        // following frames.
        next_step(r, fn::open_report_panel);
        break;
    case 6:
    case 7:
        r.call(fn::decrement_fatigue);
        // Ids 6 and 7 skip the acceptance test, so their texts cannot be refused.
        start_text(r, id == 6 ? ram::action_6_text : ram::action_7_text);
        break;
    case 8:
    case 9:
        // The action's own text is started and at once replaced by the common one.
        r.call(fn::decrement_fatigue);
        r.call(fn::start_script, id == 8 ? ram::action_8_text : ram::action_9_text);
        start_text(r, ram::action_22_text);
        break;
    case 21:
        next_step(r, fn::start_quit_question);
        break;
    case 22:
        text_if_accepted(r, ram::action_22_text);
        break;
    case 33:
    // Both ids lead to the same panel, and its steps are not told which one was chosen.
    case 34:
        next_step(r, fn::open_album_panel);
        break;
    case 35:
        next_step(r, fn::open_settings_panel);
        break;
    case 98:
        start_text(r, ram::action_98_text);
        break;
    default:
        break;
    }
}

// Three gates in a fixed order, each with its own refusal text; the first that fails ends the
// choice. Each gate may take a random draw, so changing the order changes both the text shown and
// the draws used. Unlike the other choices, a training does not lower fatigue here.
void resolve_training(const routine& r, uint16_t id) {
    if (!test(r, fn::action_accepted)) {
        r.call(fn::start_action_refused);
        return;
    }
    if (!test(r, fn::training_a_accepted)) {
        r.call(fn::start_training_a_refused);
        return;
    }
    if (!test(r, fn::training_b_accepted)) {
        r.call(fn::start_training_b_refused);
        return;
    }
    const career_week_view c = career_week(r);
    // Set once all gates are passed. The caller has already zeroed it, so a refused training
    // leaves 0.
    c.training_week() = 1;
    c.half_3aa() = 0;
    // Read as a signed byte, since -1 is the value for an id without a special state.
    const int8_t state = r.call<int8_t>(fn::get_special_item_state, id);
    // Widened with its sign before it is stored as a halfword: -1 becomes 0xFFFF and 5 stays 5.
    ram::week_position_class(r.rdram()) = static_cast<uint16_t>(int16_t{state});
    // The ordinary training: the event and the dismissal are tried first, then the script starts
    // and the training runs inside start_training_script.
    if (state == -1) {
        r.call(fn::try_week_event, static_cast<int16_t>(id));
        r.call(fn::roll_dismissal);
        r.call(fn::start_training_script, id);
        r.call(fn::goto_after_action);
        return;
    }
    // Any other state is kept as the proposed position. No training runs on this path;
    // finish_special_item_script takes over instead of after_action.
    c.proposed_position() = static_cast<uint16_t>(int16_t{state});
    r.call(fn::set_script_log_echo, uint8_t{1});
    r.call(fn::start_script, ram::special_item_text);
    next_step(r, fn::finish_special_item_script);
}

// Every frame of the menu: the week's notes are cleared; a finished choice is taken once.
void func_804110AC_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804110AC_ovl_519050);
    const career_week_view c = career_week(r);
    // These four resets run on every frame of the step, before the done test, so values left from
    // an earlier action do not last while the player is still choosing.
    r.call(fn::set_script_log_echo, uint8_t{0});
    c.pending_event() = career_week_view::no_event;
    c.dismissal_kind() = 0;
    c.week_note() = 0;
    // Holds until the menu's done byte is 1, which the menu sprite sets when a choice is final.
    if (test(r, fn::menu_not_done)) {
        return;
    }
    // The choice must be read before clear_menu_choice overwrites it. Clearing the done byte as
    // well makes the next frame return early, so one choice is not carried out twice.
    const uint16_t id = r.call<uint16_t>(fn::get_menu_choice);
    c.training_week() = 0;
    const uint16_t category = r.call<uint16_t>(fn::func_80411408_ovl_519050, id);
    r.call(fn::clear_menu_choice);
    r.call(fn::set_menu_done, uint8_t{0});
    switch (category) {
    case category_activity:
        // Activities have no acceptance test: fatigue drops and the text starts at once.
        r.call(fn::decrement_fatigue);
        r.call(fn::start_action_script, id);
        r.call(fn::goto_after_action);
        break;
    case category_special:
        resolve_special(r, id);
        break;
    case category_training:
        resolve_training(r, id);
        break;
    default:
        break;
    }
}

// Sorts a choice by its id. For example 12 is a training and 24 an activity, while 26 and 32 fall
// in the gaps between the activity ranges and stay special.
void func_80411408_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80411408_ovl_519050);
    const uint16_t id = r.arg<uint16_t>();
    uint16_t category = category_special;
    if (id >= 10 && id <= 20) {
        category = category_training;
    } else if ((id >= 23 && id <= 25) || (id >= 27 && id <= 31) || (id >= 38 && id <= 45)) {
        category = category_activity;
    }
    r.ret(category);
}

void decrement_fatigue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decrement_fatigue);
    const career_week_view c = career_week(r);
    // Holds for every caller: 5 becomes 4, 3 becomes 2, and from 2 down nothing is written.
    if (c.fatigue() >= fatigue_floor) {
        c.fatigue() -= 1;
    }
}

// True when the draw does not refuse. If draws are even over 0 to 99, that is 70 times in 100.
bool drawn_through(const routine& r) {
    return draw_below(r, percent) >= refusal_draw_below;
}

void action_accepted(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::action_accepted);
    const career_week_view c = career_week(r);
    // Any one of these conditions accepts without a draw. The test below stops at the first true
    // operand, so an exempt action uses up no random number.
    const bool free = c.watch_index() == 3 || c.action_test() == 0 || c.special_flag() != 0 ||
                      (c.month() == 2 && c.week() == 1);
    r.ret(free || drawn_through(r) ? 1 : 0);
}

// Shared by both training gates. A blocker of 0 passes without a draw; otherwise a nonzero special
// flag passes, and failing that the draw decides.
uint32_t training_test(const routine& r, uint16_t blocker) {
    const uint16_t special = career_week(r).special_flag();
    // The special flag is returned as it stands, so a pass may be a value other than 1: blocker 1
    // with flag 5 gives 5. Callers have to test for nonzero, as test() does.
    return blocker == 0 ? 1 : special != 0 ? special : drawn_through(r) ? 1 : 0;
}

void training_a_accepted(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::training_a_accepted);
    r.ret(training_test(r, career_week(r).training_a_test()));
}

void training_b_accepted(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::training_b_accepted);
    r.ret(training_test(r, career_week(r).training_b_test()));
}

void start_action_refused(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_action_refused);
    start_text(r, ram::action_refused_text);
}

void start_training_a_refused(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_training_a_refused);
    start_text(r, ram::training_a_refused_text);
}

void start_training_b_refused(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_training_b_refused);
    start_text(r, ram::training_b_refused_text);
}

// Reached through the routine call like the rest, so texts started in other routines can end the
// same way.
void goto_after_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::goto_after_action);
    next_step(r, fn::after_action);
}

// Trainings 15..17 may turn into training 10 for a player whose statistic 0 is below 80.
void start_training_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_training_script);
    const int16_t id = r.arg<int16_t>();
    const career_week_view c = career_week(r);
    // The text is picked by the id that was chosen, before any replacement: id 15 reads entry 5 at
    // offset 20, and keeps that text even when training 10 is what runs.
    r.call(fn::start_script,
           r.span<uint32_t>(ram::training_texts + 4u * static_cast<uint32_t>(id - first_training), 1)[0].get());
    r.call(fn::set_script_log_echo, uint8_t{1});
    // Cleared on each run, so a replacement from an earlier training does not carry over.
    c.training_replaced() = 0;
    // The draw is the last operand and is taken just when the id and the statistic both qualify. A
    // draw of 39 replaces the training and 40 keeps it.
    if (id >= 15 && id <= 17 && c.statistic(0) < 80 &&
        draw_below(r, percent) < 40) {
        c.training_replaced() = 1;
    }
    // The choice is read back from the record, which keeps the replacement flag for later readers.
    r.call(fn::run_training, c.training_replaced() == 1 ? replacement_training : id);
}

void start_action_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_action_script);
    const int16_t id = r.arg<int16_t>();
    // Id 38 has a text of its own outside the table.
    uint32_t text = ram::action_38_text;
    if (id != 38) {
        // The table leaves out the ids between its two runs, so the second run has another base:
        // 23 gives slot 0, 31 gives slot 8, 39 gives slot 11 and 45 gives slot 17.
        const int32_t slot = id < 32 ? id - 23 : id - 28;
        text = r.span<uint32_t>(ram::activity_texts + 4u * static_cast<uint32_t>(slot), 1)[0];
    }
    r.call(fn::start_script, text);
    r.call(fn::set_script_log_echo, uint8_t{1});
}

// The hub bytes a panel hides the screen with, beside its own open byte.
struct panel {
    // Accessor of the byte that is 1 while this panel is open; the shared steps below reach it
    // through this pointer.
    mem_ref<uint8_t> (hub_record::*open)() const;
    bool raised_layout;
    // Also hides the speaker, name plate and text window, and selects the script window style
    // changes in the shared steps.
    bool full_cover;
};
// The shared steps recognise the album by its address, so these objects must be passed by
// reference and not copied.
constexpr panel album{&hub_record::album_open, false, true};
constexpr panel report{&hub_record::report_open, false, false};
constexpr panel settings{&hub_record::settings_open, true, true};

// Opening calls this with 1 and closing with 0. As both go through the same fields, whatever one
// hides the other shows again.
void cover(const hub_record& h, const panel& p, uint8_t v) {
    h.backdrop_hidden() = v;
    h.byte_58() = v;
    if (p.full_cover) {
        h.speaker_hidden() = v;
        h.name_plate_transparent() = v;
        h.text_window_hidden() = v;
    }
    if (p.raised_layout) {
        h.raised_layout() = v;
    }
}

// Runs once a frame as the current step. Until the fade reports 1 it returns without setting a
// next step, so it is entered again.
void open_panel(const routine& r, const panel& p, const routine_id& wait) {
    const hub_record h = current_hub_record(r);
    if (p.full_cover) {
        h.panel_shown() = 1;
    }
    if (r.call<uint32_t>(fn::fade_level_down) != 1) {
        return;
    }
    (h.*p.open)() = 1;
    // The cover bytes change when the dimming has ended, so the switch is not seen on a lit
    // screen.
    cover(h, p, 1);
    if (p.full_cover) {
        r.call(fn::set_script_window_style, uint16_t{1});
    }
    // Compares addresses: this call is for the album alone.
    if (&p == &album) {
        r.call(engine::fn::set_front_end_flag_08);
    }
    r.call(fn::reset_script_runner);
    next_step(r, wait);
}

// Polls the open byte. Whatever runs the panel has to write 0 there to let the career screen come
// back.
void wait_panel(const routine& r, const panel& p, const routine_id& fade_in) {
    const hub_record h = current_hub_record(r);
    if ((h.*p.open)() != 0) {
        return;
    }
    cover(h, p, 0);
    if (p.full_cover) {
        r.call(fn::set_script_window_style, uint16_t{0});
    } else {
        // The report left the text window in place, so its speaker is reset rather than the window
        // style.
        r.call(fn::set_speaker, uint8_t{0});
    }
    r.call(fn::reset_script_runner);
    if (&p == &album) {
        r.call(engine::fn::clear_flag80148100_bit08);
    }
    // step_menu_wait_resume polls for this 1; without it the menu would stay closed after the
    // panel.
    r.call(fn::set_menu_resume, uint8_t{1});
    next_step(r, fade_in);
}

// Stays the current step until the brightening reports 1, then hands back to the weekly menu step.
void fade_in(const routine& r) {
    if (r.call<uint32_t>(fn::fade_level_up) == 1) {
        next_step(r, fn::step_week_menu);
    }
}

// First of three steps for the album: open, wait, fade in. The report and the settings follow the
// same chain with their own panel object and their own step ids.
void open_album_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::open_album_panel);
    open_panel(r, album, fn::wait_album_closed);
}

void wait_album_closed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_album_closed);
    wait_panel(r, album, fn::fade_in_after_album);
}

void fade_in_after_album(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fade_in_after_album);
    fade_in(r);
}

void open_report_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::open_report_panel);
    open_panel(r, report, fn::wait_report_closed);
}

void wait_report_closed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_report_closed);
    wait_panel(r, report, fn::fade_in_after_report);
}

void fade_in_after_report(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fade_in_after_report);
    fade_in(r);
}

void open_settings_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::open_settings_panel);
    open_panel(r, settings, fn::wait_settings_closed);
}

void wait_settings_closed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_settings_closed);
    wait_panel(r, settings, fn::fade_in_after_settings);
}

void fade_in_after_settings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fade_in_after_settings);
    fade_in(r);
}

} // namespace

routine_table menu_action_routines() {
    // The routines above are local to this file, so this table is how other code gets at them.
    // Static storage keeps the entries alive after the return.
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_804110AC_ovl_519050),
        US_ROUTINE(decrement_fatigue),
        US_ROUTINE(func_80411408_ovl_519050),
        US_ROUTINE(action_accepted),
        US_ROUTINE(start_action_refused),
        US_ROUTINE(training_a_accepted),
        US_ROUTINE(start_training_a_refused),
        US_ROUTINE(training_b_accepted),
        US_ROUTINE(start_training_b_refused),
        US_ROUTINE(open_album_panel),
        US_ROUTINE(wait_album_closed),
        US_ROUTINE(fade_in_after_album),
        US_ROUTINE(open_report_panel),
        US_ROUTINE(wait_report_closed),
        US_ROUTINE(fade_in_after_report),
        US_ROUTINE(open_settings_panel),
        US_ROUTINE(wait_settings_closed),
        US_ROUTINE(fade_in_after_settings),
        US_ROUTINE(goto_after_action),
        US_ROUTINE(start_training_script),
        US_ROUTINE(start_action_script),
    };
    return {career_section, table};
}

} // namespace us::expansion
