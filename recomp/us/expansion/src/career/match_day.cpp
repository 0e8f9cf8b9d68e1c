// The match-day screen (section 62), the career screen around a match. Before the match it shows
// an introduction that B leaves, then a talk whose question decides whether the match is played
// or decided in advance, and hands over to the match. After it the match is recorded and rated
// on entry, a script by the result plays, and the screen leaves.
#include "us_expansion/routines.hpp"

#include "screen_steps.hpp"
#include "section_data.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/career_week.hpp"

namespace us::expansion {
namespace {

// Drives one screen as a chain of steps, each naming the next. The two entry routines set a pair
// of flags and then share the loading, set-up and opening steps; the after-match flag chooses the
// music, the sprites and the first script. Before a match the chain runs introduction, talk,
// finish_main_script and the hand-over; after it, one result script and the exit. Scripts run
// beside the steps, so the step that follows a script polls until it ends.
constexpr uint32_t load_wait = 6, setup_wait = 8, short_wait = 5, entry_effect_frames = 40;
constexpr uint32_t after_match_music = 32;
constexpr uint16_t button_b = 0x4000;
// Ceiling of the talk counter in the career record; finish_result_script sets the counter back to
// 0.
constexpr uint16_t most_talks = 31;
// start_result_script treats every value other than these two as a loss.
constexpr uint16_t result_won = 1, result_drawn = 0;
constexpr uint32_t match_played = 0, match_decided = 1;
// The career main screen's entry after the match: the after-match way, or its closing script
// once career flag A is set.
constexpr int16_t entry_after_match = 4, entry_closing = 1;
constexpr uint32_t exit_transition_kind = 1, exit_transition_frames = 16;

hub_record hub(const routine& r) { return current_hub_record(r); }
void next_step(const routine& r, const routine_id& step) { r.call(frontend::fn::set_next_step, step); }
// Sets the next step like next_step, but with a delay in frames before it runs.
void wait_then(const routine& r, const routine_id& step, uint32_t frames) {
    r.call(frontend::fn::wait_frames_then, step, frames);
}
bool script_running(const routine& r) { return r.call(fn::script_running) != 0; }
// The follow-up step is set at once, not at the script's end, so `then` must test script_running
// itself before it acts, as the three steps passed here do.
void start_script(const routine& r, uint32_t script, const routine_id& then) {
    r.call(fn::set_script_window_style, uint16_t{0});
    r.call(fn::start_script, script);
    next_step(r, then);
}
// Sets how the coming exit looks, so it has to be called before the exit begins.
void set_exit_transition(const routine& r) {
    r.call(engine::fn::set_exit_parameters, exit_transition_kind, exit_transition_frames);
}

void enter_match_day(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_match_day);
    // Both entry routines write both flags, so nothing is carried over from an earlier visit.
    ram::match_day_intro(rdram) = 1;
    ram::match_day_after_match(rdram) = 0;
    next_step(r, fn::match_day_load_step_1);
}

void enter_match_day_after_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_match_day_after_match);
    ram::match_day_intro(rdram) = 0;
    ram::match_day_after_match(rdram) = 1;
    // The match is recorded first and then evaluated, both before any loading step. Later steps do
    // not repeat this, so it happens once per entry.
    r.call(fn::record_match_result);
    r.call(fn::evaluate_match);
    next_step(r, fn::match_day_load_step_1);
}

// The three loading steps: a file list, then six frames.
template <const routine_id& Id, const routine_id& Queue, const routine_id& Next>
void match_day_load_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Step 1 leads to step 2, step 2 to step 3 and step 3 to setup_match_day_screen, so loading
    // takes three waits of six frames.
    r.call(Queue);
    wait_then(r, Next, load_wait);
}

void setup_match_day_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_match_day_screen);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::match_day_screen_data);
    set_career_screen_input(r);
    ram::match_day_2d_switch(rdram) = 1;
    r.call(fn::init_career_screen);
    r.call(scene3d::fn::reset_model_instances);
    r.call(scene3d::fn::load_model_file_457);
    r.call(scene3d::fn::set_base_lod_level, 0u);
    r.call(gfx2d::fn::set_colour_scale, 255u, 255u, 255u);
    // Cleared again by leave_match_day_for_match and finish_result_script.
    hub(r).match_day_byte(0) = 1;
    wait_then(r, fn::match_day_pre_entry, setup_wait);
}

void match_day_pre_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_day_pre_entry);
    // Music is requested here only after a match, ahead of the short wait that precedes the
    // opening of the screen.
    if (ram::match_day_after_match(rdram) != 0) {
        r.call(fn::request_mode_sound, after_match_music);
    }
    wait_then(r, fn::begin_match_day_screen, short_wait);
}

// Each child is linked behind the screen task, so within a frame they run in the reverse order.
constexpr const routine_id* children[] = {
    &fn::speaker_icon_task, &fn::window_sprite_task, &fn::log_view_task, &fn::start_script_runner};

void begin_match_day_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_match_day_screen);
    for (const routine_id* child : children) {
        r.call(frontend::fn::spawn_task, *child);
    }
    r.call(fn::set_script_log_echo, uint8_t{0});
    r.call(frontend::fn::create_sprite_task, ram::match_day_sprites);
    // Holds the address of a routine id so that the branch below can replace it; the introduction
    // is the default.
    const routine_id* next = &fn::start_intro_script;
    if (ram::match_day_after_match(rdram) != 0) {
        r.call(frontend::fn::create_sprite_task, ram::match_day_after_sprites);
        // Both teams are tested because one may have missed every kick: a shoot-out of 3-0 still
        // gets its sprites.
        if (r.at(us::ram::team_records, 0).shootout_goals() != 0 || r.at(us::ram::team_records, 1).shootout_goals() != 0) {
            r.call(frontend::fn::create_sprite_task, ram::match_day_shootout_sprites);
        }
        next = &fn::start_result_script;
    } else {
        r.call(frontend::fn::create_sprite_task, ram::match_day_before_sprites);
    }
    // The chosen script step is handed to the entry effect instead of being set directly.
    r.call(engine::fn::begin_screen_entry, *next, entry_effect_frames);
}

void start_intro_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_intro_script);
    start_script(r, ram::match_day_intro_script, fn::wait_intro_script);
}

// B leaves at once, in the introduction's last frame too: no talk and no match.
void wait_intro_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_intro_script);
    if ((r.call<uint16_t>(fn::get_pad_a19c) & button_b) != 0) {
        r.call(engine::fn::begin_screen_exit, 0u);
    } else if (!script_running(r)) {
        // Cleared only when the script has run to its end, just before the talk.
        ram::match_day_intro(rdram) = 0;
        next_step(r, fn::start_main_script);
    }
}

void start_main_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_main_script);
    start_script(r, ram::match_day_talk_script, fn::finish_main_script);
}

// Any answer but the first decides the match in advance.
void finish_main_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_main_script);
    // Returning without a next step keeps this step in place, so it polls again until the script
    // ends.
    if (script_running(r)) {
        return;
    }
    set_exit_transition(r);
    // Read only after the script has ended, when the answer is final. The first answer is 0.
    if (hub(r).choice_highlight() != 0) {
        // A decided match gets its result here and the next match is planned at once. Both
        // branches still leave through leave_match_day_for_match; the match kind tells them apart.
        r.call(fn::set_match_kind_8012befc, match_decided);
        r.call(fn::preset_match_result);
        r.call(fn::plan_next_match);
        scene3d::ram::match_variant(rdram) = 0;
    } else {
        r.call(fn::set_match_kind_8012befc, match_played);
    }
    // A reference into the career record, so the assignment below writes the counter there.
    const mem_ref<uint16_t> talks = career_week(r).match_day_counter();
    // Counts up to 31 and stays: 30 becomes 31, 31 is left alone.
    if (talks < most_talks) {
        talks = static_cast<uint16_t>(talks + 1);
    }
    r.call(fn::mark_career_save_slot, uint32_t{ram::chosen_slot(rdram)});
    wait_then(r, fn::leave_match_day_for_match, short_wait);
}

void leave_match_day_for_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_match_day_for_match);
    // Chosen before the match, because it decides how the career main screen is entered
    // afterwards.
    frontend::ram::hub_entry_kind(rdram) =
        r.call<uint32_t>(fn::career_flag_71_clear) != 0 ? entry_after_match : entry_closing;
    // Clears what an earlier match left. A remaining 1 in the foul result would make
    // after_match_points return 0.
    match::ram::featured_rating_result(rdram) = 0;
    match::ram::featured_foul_result(rdram) = 0;
    r.call(frontend::fn::leave_career_mode);
    hub(r).match_day_byte(0) = 0;
    r.call(engine::fn::begin_front_end_exit_kind_0);
}

void start_result_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_result_script);
    const uint16_t result = static_cast<uint16_t>(career_week(r).last_result());
    // 1 plays the won script, 0 the drawn one, and anything else, such as 2, the lost one.
    const uint32_t script = result == result_won     ? ram::match_won_script
                            : result == result_drawn ? ram::match_drawn_script
                                                     : ram::match_lost_script;
    start_script(r, script, fn::finish_result_script);
}

void finish_result_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_result_script);
    if (script_running(r)) {
        return;
    }
    // The talks before the next match are counted from 0 again.
    career_week(r).match_day_counter() = 0;
    hub(r).match_day_byte(0) = 0;
    set_exit_transition(r);
    r.call(engine::fn::begin_screen_exit, 0u);
}

} // namespace

routine_table match_day_routines() {
    // The three loading ids share one template; their order comes from the last template argument
    // of each, not from their place in this table.
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_match_day),
        US_ROUTINE(enter_match_day_after_match),
        US_TEMPLATE_ROUTINE(match_day_load_step_1,
                            match_day_load_step<fn::match_day_load_step_1, fn::queue_mode_files_a,
                                                fn::match_day_load_step_2>),
        US_TEMPLATE_ROUTINE(match_day_load_step_2,
                            match_day_load_step<fn::match_day_load_step_2, fn::queue_career_files_40000,
                                                fn::match_day_load_step_3>),
        US_TEMPLATE_ROUTINE(match_day_load_step_3,
                            match_day_load_step<fn::match_day_load_step_3, fn::queue_stage_files,
                                                fn::setup_match_day_screen>),
        US_ROUTINE(setup_match_day_screen),
        US_ROUTINE(match_day_pre_entry),
        US_ROUTINE(begin_match_day_screen),
        US_ROUTINE(start_intro_script),
        US_ROUTINE(wait_intro_script),
        US_ROUTINE(start_main_script),
        US_ROUTINE(finish_main_script),
        US_ROUTINE(leave_match_day_for_match),
        US_ROUTINE(start_result_script),
        US_ROUTINE(finish_result_script),
    };
    return {career_data_section, table};
}

} // namespace us::expansion
