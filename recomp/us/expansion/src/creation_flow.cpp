// The player-creation screen (section 64): its entry, the stage switching that every stage uses
// (a quick fade out, the old stage's sprites told to end, the next stage's entry, a quick fade
// in), the draft record, and stage 0, a scrolling list of 24 items with group jumps.
#include "us_expansion/routines.hpp"

#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_expansion/creation_draft.hpp"

namespace us::expansion {
namespace {

// Control runs as a chain of steps: a routine does its part and names the one that follows through
// set_next_step or wait_frames_then. A stage change passes through one shared word, stage_target,
// which first holds the next stage's entry during the fade out and then, once that entry calls
// enter_stage, the step to run after the fade in. The stage byte picks the entry from stage_table.
// Stage 0 keeps its position as a list offset plus a row on the screen; the move and jump handlers
// change these, and confirm_stage0 writes their sum to the draft before going on.
constexpr uint32_t creation_section = 64;

constexpr uint16_t fade_active = 0x04;
constexpr int16_t quick_fade_delay = 0;
constexpr int16_t quick_fade_step = 60;
constexpr uint32_t leave_settle_frames = 2;

// Front-end flag word A.
constexpr uint32_t flag_leave_stage = 0x1;
// Leaving a stage raises only bit 0x1, so sprites stepped by step_end_on_flag_2 stay through stage
// changes until this bit is raised.
constexpr uint32_t flag_end_persistent = 0x2;
constexpr uint32_t flag_scroll_up = 0x100;
constexpr uint32_t flag_scroll_down = 0x200;
constexpr uint32_t flag_refresh_rows = 0x400;
constexpr uint32_t flag_hide_images = 0x800;

constexpr uint32_t record_bit_20 = 0x100000;

constexpr uint32_t files_b_wait = 6;
constexpr uint32_t files_c_wait = 2;
constexpr uint32_t screen_entry_frames = 60;

constexpr uint8_t summary_stage = 10;
// Rows run from 0 to 4 and items from 0 to 23, so 0xFF can match no real position.
constexpr uint8_t not_shown = 0xFF;

constexpr uint32_t stage0_items = 24;
constexpr uint8_t stage0_rows = 5;
// 24 - 5 = 19: with item 19 on the top row, item 23 is on the bottom row and scrolling stops.
constexpr uint8_t last_offset = stage0_items - stage0_rows;
// The group table is searched with indexes 0 to 8; an entry equal to 24 lies past the last item
// and serves as an end mark, never as a place to jump to.
constexpr uint32_t group_entries = 9;

// The first of three chained steps: this one queues its files and has queue_creation_files run
// after 6 frames, which queues more and has open_creation_screen run after 2.
void start_creation_flow(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_creation_flow);
    r.call(fn::queue_mode_files_b);
    r.call(frontend::fn::wait_frames_then, fn::queue_creation_files, files_b_wait);
}

void queue_creation_files(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_creation_files);
    r.call(fn::queue_mode_files_c);
    r.call(frontend::fn::wait_frames_then, fn::open_creation_screen, files_c_wait);
}

// The draft is reset before enter_stage0 is handed over as the entry step, so no stage can write a
// choice that the reset would then wipe.
void open_creation_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::open_creation_screen);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, int32_t{0});
    r.call(engine::fn::set_front_end_flag_08);
    set_dpad_repeat(r);
    r.call(fn::reset_creation_draft);
    r.call(frontend::fn::create_sprite_task, ram::persistent_sprites);
    r.call(engine::fn::begin_screen_entry, fn::enter_stage0, screen_entry_frames);
}

// Points draft_pointer at the record as well as filling it; confirm_stage0 reaches the draft
// through that pointer, so this must run before any stage is confirmed.
void reset_creation_draft(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_creation_draft);
    ram::draft_pointer(rdram) = ram::draft_record;
    const creation_draft d = r.view<creation_draft>(ram::draft_record);
    // The list holds references into game memory, so assigning to the const loop variable writes
    // the draft field itself.
    for (const mem_ref<int16_t>& unset : {d.stage0_item(), d.picker_item(), d.variant(), d.list_item(),
                                          d.wheel_value(), d.two_way()}) {
        // Zero would not do for "nothing chosen", since 0 is a valid item number, as in stage 0.
        unset = -1;
    }
    const uint8_t fill = frontend::ram::name_blank_byte(rdram);
    for (uint32_t i = 0; i < creation_draft::text_1_bytes; i++) {
        d.text_1(i) = fill;
    }
    for (uint32_t i = 0; i < creation_draft::text_2_bytes; i++) {
        d.text_2(i) = fill;
    }
    for (uint32_t j = 0; j < creation_draft::appearance_bytes; j++) {
        d.appearance(j) = 0;
    }
    d.appearance_level() = 0;
}

bool fade_running(uint8_t* rdram) { return (frontend::ram::fe_status(rdram) & fade_active) != 0; }

// Both switches keep the step to continue at and run a quick fade, then wait for its end.
void fade_to_target(const routine& r, fn_addr fade, fn_addr wait) {
    // The target is the first argument of the routine whose handle is passed in, so this may only
    // be called with the handle of a routine that takes its target there. It is stored because the
    // fade lasts over several steps and the argument does not.
    ram::stage_target(r.rdram()) = r.arg<uint32_t>();
    r.call(fade, quick_fade_delay, quick_fade_step);
    r.call(frontend::fn::set_next_step, wait);
}

// The argument is the step to run once the screen is visible. It does not run during the fade, so
// a stage that passes its input step here reads no input until the fade ends.
void enter_stage(uint8_t* rdram, recomp_context* ctx) {
    fade_to_target(routine(rdram, ctx, fn::enter_stage), engine::fn::start_object_fade_in, fn::wait_stage_fade_in);
}

// Stays the current step while the fade runs, because returning without setting a next step leaves
// it in place; after the fade it stops it and hands over to the stored target.
void wait_stage_fade_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_stage_fade_in);
    if (fade_running(rdram)) {
        return;
    }
    r.call(engine::fn::stop_fade);
    r.call(frontend::fn::set_next_step, ram::stage_target(rdram).get());
}

void go_to_current_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::go_to_current_stage);
    // stage_table is indexed by the stage byte as it stands, so the byte must already name an
    // existing stage.
    r.call(fn::leave_stage_for, r.at(ram::stage_table, ram::stage_byte(rdram)).get());
}

void go_to_next_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::go_to_next_stage);
    // The byte changes before the fade out starts, so step_stage_marker_sprite can already switch
    // to the new stage's picture while the old stage is still fading.
    ++ram::stage_byte(rdram);
    r.call(fn::go_to_current_stage);
}

void go_to_previous_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::go_to_previous_stage);
    // There is no lower limit here, so this must not be reached from stage 0.
    --ram::stage_byte(rdram);
    r.call(fn::go_to_current_stage);
}

void leave_stage_for(uint8_t* rdram, recomp_context* ctx) {
    fade_to_target(routine(rdram, ctx, fn::leave_stage_for), engine::fn::start_object_fade_out, fn::wait_stage_fade_out);
}

// The old stage's sprite tasks end themselves on flag bit 1 while the screen is dark; the next
// stage starts two frames later, when they are gone.
void wait_stage_fade_out(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_stage_fade_out);
    if (fade_running(rdram)) {
        return;
    }
    // Raised only after the fade has ended; earlier, the sprites would vanish in plain view.
    raise_flag_a(r, flag_leave_stage);
    r.call(frontend::fn::wait_frames_then, fn::run_stage_target, leave_settle_frames);
}

void run_stage_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_stage_target);
    // Reads the target before the new stage's entry runs, as that entry's call to enter_stage
    // overwrites the same word.
    r.call(frontend::fn::set_next_step, ram::stage_target(rdram).get());
}

void set_record_bit20_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_record_bit20_flag);
    // The argument is a record's address; the bit is set in the word 8 bytes in, and the other
    // bits are kept.
    r.span<uint32_t>(r.arg<uint32_t>() + 8, 1)[0] |= record_bit_20;
    r.ret(0);
}

void update_sprite(const routine& r, const sprite_record& sprite) {
    r.call(frontend::fn::update_sprite, sprite.addr(), sprite.motion_record().get());
}

void step_stage_marker_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_stage_marker_sprite);
    const auto [task, sprite] = r.args<uint32_t, sprite_record>();
    (void)task;
    const uint8_t stage = ram::stage_byte(rdram);
    // The picture is set again only when the stage differs from the one last shown, while
    // update_sprite below runs on every step.
    if (stage != ram::marker_stage(rdram)) {
        ram::marker_stage(rdram) = stage;
        const bool summary = stage == summary_stage;
        r.call(engine::fn::set_sprite_by_group_entry, sprite.addr(), int16_t{summary ? int16_t{120} : int16_t{112}},
               int16_t{summary ? int16_t{156} : int16_t{17}});
    }
    update_sprite(r, sprite);
}

void step_end_on_flag_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_end_on_flag_2);
    const auto [task, sprite] = r.args<uint32_t, sprite_record>();
    (void)task;
    if (r.call<uint32_t>(frontend::fn::test_fe_flag_a, flag_end_persistent) != 0) {
        r.call(frontend::fn::end_current_task);
        // Returning here keeps the sprite from being updated after its task has been ended.
        return;
    }
    update_sprite(r, sprite);
}

// Goes straight to the stage's entry, with no fade out and without raising flag_leave_stage.
void restart_stage0(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::restart_stage0).call(frontend::fn::set_next_step, fn::enter_stage0);
}

void enter_stage0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_stage0);
    // Restores the position kept by confirm_stage0, so coming back to the list shows the item
    // chosen before. The position is set before the sprite tasks are created, so they start from
    // it.
    ram::stage0_offset(rdram) = ram::stage0_saved_offset(rdram).get();
    ram::stage0_row(rdram) = ram::stage0_saved_row(rdram).get();
    ram::stage0_shown_offset(rdram) = not_shown;
    ram::stage0_shown_row(rdram) = not_shown;
    r.call(engine::fn::set_clip_window, uint8_t{7}, int16_t{0}, int16_t{64}, int16_t{320}, int16_t{148});
    r.call(frontend::fn::create_sprite_task, ram::stage0_sprites);
    r.call(fn::enter_stage, fn::run_stage0_input);
}

// The row moves first and the list scrolls only from the top row: offset 3, row 1 becomes offset
// 3, row 0, then offset 2, row 0. At offset 0, row 0 nothing changes and no sound is requested.
void stage0_move_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stage0_move_up);
    if (ram::stage0_row(rdram) > 0) {
        --ram::stage0_row(rdram);
    } else if (ram::stage0_offset(rdram) > 0) {
        --ram::stage0_offset(rdram);
        raise_flag_a(r, flag_scroll_up);
    } else {
        return;
    }
    r.call(frontend::fn::request_sound_311);
}

void stage0_move_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stage0_move_down);
    const uint8_t offset = ram::stage0_offset(rdram);
    const uint8_t row = ram::stage0_row(rdram);
    // Tests the item, not just the offset, because a group jump does not limit the offset to 19.
    // With offset 21, the row may go to 2 (item 23) and must stop there, though rows 3 and 4
    // exist.
    if (offset + row >= static_cast<int32_t>(stage0_items) - 1) {
        return;
    }
    if (row < stage0_rows - 1) {
        ram::stage0_row(rdram) = static_cast<uint8_t>(row + 1);
    } else if (offset < last_offset) {
        ram::stage0_offset(rdram) = static_cast<uint8_t>(offset + 1);
        raise_flag_a(r, flag_scroll_down);
    } else {
        return;
    }
    r.call(frontend::fn::request_sound_311);
}

uint8_t group_start(const routine& r, uint32_t k) { return r.at(ram::stage0_groups, k); }

// Puts the group's first item on the top row, so chosen_item then equals the group's start.
void jump_to_group(const routine& r, uint32_t k) {
    ram::stage0_offset(r.rdram()) = group_start(r, k);
    ram::stage0_row(r.rdram()) = 0;
}

int32_t chosen_item(uint8_t* rdram) { return ram::stage0_offset(rdram) + ram::stage0_row(rdram); }

void stage0_group_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stage0_group_back);
    r.call(frontend::fn::request_sound_311);
    raise_flag_a(r, flag_refresh_rows);
    const int32_t d = chosen_item(rdram);
    uint32_t k = group_entries - 1;
    // Finds the last group that starts before the chosen item, which relies on ascending starts.
    // With starts 0, 5 and 9, item 7 goes to 5, the start of its own group, and item 5 goes to 0.
    // If none starts earlier, k ends at 0.
    while (k > 0 && group_start(r, k) >= d) {
        k--;
    }
    jump_to_group(r, k);
}

void stage0_group_forward(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stage0_group_forward);
    r.call(frontend::fn::request_sound_311);
    raise_flag_a(r, flag_refresh_rows);
    const int32_t d = chosen_item(rdram);
    uint32_t k = 0;
    if (d >= group_start(r, 0)) {
        k = 1;
        // Stops at the first group that starts after the chosen item, or at the last entry. With
        // starts 0, 5 and 9, item 5 goes on to 9.
        while (k < group_entries - 1 && d >= group_start(r, k)) {
            k++;
        }
    }
    // The end mark is no item, so step back to the last real group: with a last start of 20, item
    // 21 returns to 20 and does not leave the list.
    if (group_start(r, k) == stage0_items) {
        k--;
    }
    jump_to_group(r, k);
}

void confirm_stage0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::confirm_stage0);
    raise_flag_a(r, flag_hide_images);
    r.call(frontend::fn::request_sound_310);
    // Offset 7 with row 2 is stored as item 9. This must come before go_to_next_stage, which
    // starts the move to the next stage.
    r.view<creation_draft>(ram::draft_pointer(rdram)).stage0_item() = static_cast<int16_t>(chosen_item(rdram));
    ram::stage0_saved_offset(rdram) = ram::stage0_offset(rdram).get();
    ram::stage0_saved_row(rdram) = ram::stage0_row(rdram).get();
    r.call(fn::go_to_next_stage);
}

} // namespace

// run_stage0_input has no body above: it is stage_frame_step built for the stage0_handlers table,
// and a new stage's input step can be registered in the same way.
routine_table creation_flow_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(go_to_current_stage),
        US_ROUTINE(go_to_next_stage),
        US_ROUTINE(go_to_previous_stage),
        US_ROUTINE(leave_stage_for),
        US_ROUTINE(wait_stage_fade_out),
        US_ROUTINE(run_stage_target),
        US_ROUTINE(enter_stage),
        US_ROUTINE(wait_stage_fade_in),
        US_ROUTINE(set_record_bit20_flag),
        US_ROUTINE(step_stage_marker_sprite),
        US_ROUTINE(step_end_on_flag_2),
        US_ROUTINE(start_creation_flow),
        US_ROUTINE(queue_creation_files),
        US_ROUTINE(open_creation_screen),
        US_ROUTINE(restart_stage0),
        US_ROUTINE(enter_stage0),
        US_TEMPLATE_ROUTINE(run_stage0_input, stage_frame_step<fn::run_stage0_input, ram::stage0_handlers.addr>),
        US_ROUTINE(reset_creation_draft),
        US_ROUTINE(confirm_stage0),
        US_ROUTINE(stage0_move_up),
        US_ROUTINE(stage0_move_down),
        US_ROUTINE(stage0_group_back),
        US_ROUTINE(stage0_group_forward),
        // The codes stage 0 ignores have handlers of their own in the game's table.
        US_TEMPLATE_ROUTINE(stage0_ignore_b, no_effect<fn::stage0_ignore_b>),
        US_TEMPLATE_ROUTINE(stage0_ignore_left, no_effect<fn::stage0_ignore_left>),
        US_TEMPLATE_ROUTINE(stage0_ignore_right, no_effect<fn::stage0_ignore_right>),
        US_TEMPLATE_ROUTINE(stage0_ignore_z, no_effect<fn::stage0_ignore_z>),
        US_TEMPLATE_ROUTINE(stage0_ignore_none, no_effect<fn::stage0_ignore_none>),
    };
    return {creation_section, table};
}

} // namespace us::expansion
