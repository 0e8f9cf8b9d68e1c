// The competition save menu: three entry steps (store, resume, pick a save record), their two
// set-ups, the phase and cursor set-up, the frame step and one handler per menu input code. A
// question, the two-entry list, a confirmation and, after a store, a closing question; the
// display's sprite tasks read the phase, the cursor and the message number.
//
// The save area holds one competition record, block 0, and the two 40-byte save records lie
// right behind it; the list's second entry describes that same record. Storing, the store
// confirmation's test and resuming therefore all use block 0, whichever entry was chosen: a
// block 1 would be written over the save records and the save items behind them.
#include "us_screens/routines.hpp"

#include <cstdint>
#include <optional>

#include "../screen_input.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"
#include "us_common/screen_records.hpp"

namespace us::screens::s40 {
namespace {

// The delay, in frames, that wait_frames_then gets before it runs a set-up; the three entry steps
// share it.
constexpr int16_t entry_wait = 6;
constexpr int16_t entry_effect_frames = 40;
// Written to the screen layer flags when the menu's state is prepared and cleared to 0 again by
// remember_save_menu_cursor.
constexpr uint8_t layer_effects = 7;
constexpr uint8_t competition_block = 0;

// The entry steps put in only the first three. nothing_to_resume takes the place of resume once
// the list turns out to have no usable entry, and makes the next A press leave the menu.
enum variant : int16_t { store = 0, resume = 1, pick = 2, nothing_to_resume = 3 };
// The display steps compare the same stored value with plain 0 to 3, so renumbering a phase here
// means changing their tests and switches as well.
enum phase : int16_t { opening = 0, list = 1, confirmation = 2, closing = 3 };
// Statuses of a list entry that resume_chosen_entry treats apart; the rest take the ordinary
// next-match path. 17 must stay equal to the display's record_status.
constexpr uint8_t save_record_status = 17;
constexpr uint8_t replay_status = 18;
constexpr uint8_t final_stage_status = 2;
// Not an entry status, unlike the three above: this value is written to the working competition's
// stage.
constexpr uint8_t restarted_stage = 19;

// These accessors give references into the emulated memory, so an assignment through them is seen
// at once by the display steps, which read the same globals.
mem_ref<int16_t> menu_variant(uint8_t* rdram) { return screens::ram::save_menu_variant(rdram); }
mem_ref<int16_t> screen_phase(uint8_t* rdram) { return frontend::ram::fe_stage(rdram); }
mem_ref<int16_t> menu_choice(uint8_t* rdram) { return gfx2d::ram::choice_selection(rdram); }
mem_ref<uint8_t> message(uint8_t* rdram) { return ram::save_menu_message(rdram); }
mem_ref<uint8_t> cursor(uint8_t* rdram) { return ram::save_menu_cursor(rdram); }
bool mode3(uint8_t* rdram) { return kernel::ram::match_mode(rdram) == 3; }
save_menu_item item(const routine& r, uint32_t q) { return r.at(ram::save_menu_items, q); }
// Any nonzero value counts as disabled here, while the display steps test for exactly 1; an entry
// must therefore use 1 to be treated alike by both.
bool disabled(const routine& r, uint32_t q) { return item(r, q).disabled() != 0; }

// What tells the three entry steps apart. The set-up is held by reference, so it must name a
// routine_id with static storage, as the fn constants do.
struct entry_kind {
    uint8_t message;
    variant operation;
    bool marks_pak_write;
    const routine_id& setup;
};
// The first number is the opening message: 4 and 0 are the ones save_menu_press_b puts back when
// it returns to the opening question.
constexpr entry_kind store_entry{4, store, false, fn::setup_save_menu_screen};
constexpr entry_kind resume_entry{0, resume, false, fn::setup_load_menu_screen};
// Message 11 is already a list message, since this variant skips the opening question. It uses the
// store set-up and thus the save scripts.
constexpr entry_kind pick_entry{11, pick, true, fn::setup_save_menu_screen};

// One body for the three entry steps: Id is the routine being run, Kind the data it works from.
// Both are template arguments, so each instance can be registered as a routine of its own.
template <const routine_id& Id, const entry_kind& Kind>
void enter_save_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::queue_frame_entry_1be488);
    r.call(frontend::fn::queue_frame_entry_1be490);
    r.call(frontend::shared::fn::queue_file_list_3d6480);
    // Message and variant must be in place before the delayed set-up runs: prepare_save_menu_state
    // picks the phase by the variant and replaces the message only in two special cases.
    message(rdram) = Kind.message;
    menu_variant(rdram) = Kind.operation;
    // Set on entry and not at the reset of a record, because the pick branch of
    // answer_confirmation sets no such flag; a store sets its own there. Backing out with B leaves
    // it set.
    if (Kind.marks_pak_write) {
        frontend::ram::pak_save_pending(rdram) = 1;
    }
    r.call(frontend::fn::wait_frames_then, Kind.setup, entry_wait);
}

// The common body of both set-ups; they differ in the display script and in one flag call. Picking
// a record comes through here with resuming false.
void set_up_menu(const routine& r, bool resuming) {
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::save_menu_screen_data);
    set_dpad_repeat(r);
    // Must come before the sprite task is created, since the task's steps read the phase, cursor
    // and message that this call settles.
    r.call(fn::prepare_save_menu_state);
    const bool m3 = mode3(r.rdram());
    const uint32_t script = resuming ? (m3 ? ram::load_menu_script_mode3 : ram::load_menu_script)
                                     : (m3 ? ram::save_menu_script_mode3 : ram::save_menu_script);
    r.call(frontend::fn::create_sprite_task, script);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    if (resuming) {
        r.call(engine::fn::set_front_end_flag_08);
    }
    // From here on save_menu_frame_step runs the menu; the set-up itself does no input handling.
    r.call(engine::fn::begin_screen_entry, fn::save_menu_frame_step, entry_effect_frames);
}
void setup_save_menu_screen(uint8_t* rdram, recomp_context* ctx) {
    set_up_menu(routine(rdram, ctx, fn::setup_save_menu_screen), false);
}
void setup_load_menu_screen(uint8_t* rdram, recomp_context* ctx) {
    set_up_menu(routine(rdram, ctx, fn::setup_load_menu_screen), true);
}

void prepare_save_menu_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_save_menu_state);
    frontend::shared::ram::screen_layer_flags(rdram) = layer_effects;
    gfx2d::ram::pak_test_cursor(rdram) = 0;
    menu_choice(rdram) = 0;
    // Picking has no opening question and starts in the list. The return flag below may still
    // override this, so the test has to come after this line.
    screen_phase(rdram) = menu_variant(rdram) == pick ? list : opening;
    // Set by a completed store just before it leaves with code 2. The next set-up then goes
    // straight to the closing question, and clearing the flag makes this happen once per store.
    if (screens::ram::save_menu_return_flag(rdram) != 0) {
        screen_phase(rdram) = closing;
        screens::ram::save_menu_return_flag(rdram) = 0;
        message(rdram) = 9;
    }
    // The tests of disabled() below come after this call, as they do in refuse_resume; keep that
    // order.
    r.call(fn::func_802C8754_ovl_448DB0);
    cursor(rdram) = 0;
    // Outside mode 3 entry 0 alone decides. In mode 3 both entries must be disabled: with entry 0
    // disabled and entry 1 usable the variant stays resume.
    if (menu_variant(rdram) == resume && disabled(r, 0) && (!mode3(rdram) || disabled(r, 1))) {
        menu_variant(rdram) = nothing_to_resume;
        message(rdram) = 13;
    }
    if (menu_variant(rdram) == store) {
        // Storing starts on the entry remembered from last time, kept apart for mode 3 and the
        // other modes; the other variants keep the 0 set above.
        cursor(rdram) = mode3(rdram) ? screens::ram::saved_menu_cursor_mode3(rdram) : screens::ram::saved_menu_cursor(rdram);
        // A remembered 0 may point at an entry that is disabled by now, so mode 3 moves on to
        // entry 1 if that one is usable. With both disabled the cursor stays at 0.
        if (cursor(rdram) == 0 && mode3(rdram) && disabled(r, 0) && !disabled(r, 1)) {
            cursor(rdram) = 1;
        }
    }
}

void save_menu_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_menu_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    // Taken before the dispatch because the handlers change the cursor. Comparing afterwards gives
    // a flag that is 1 only on the frame of a move, which is when list_cursor_step repositions its
    // sprite.
    const uint8_t before = cursor(rdram);
    dispatch_menu_input(r, task, object, ram::save_menu_handlers, menu_buttons(r));
    ram::save_menu_cursor_moved(rdram) = cursor(rdram) != before ? 1 : 0;
}

// Run on the way out by remember_and_leave: it keeps the cursor for the next store and switches
// off the layer flags that prepare_save_menu_state turned on.
void remember_save_menu_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::remember_save_menu_cursor);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    if (mode3(rdram)) {
        screens::ram::saved_menu_cursor_mode3(rdram) = cursor(rdram);
        // Only mode 3 passes the chosen entry on in this second global as well.
        frontend::ram::grid_save_selector(rdram) = cursor(rdram);
    } else {
        screens::ram::saved_menu_cursor(rdram) = cursor(rdram);
    }
}

void move_cursor(const routine& r, uint8_t to) {
    cursor(r.rdram()) = to;
    r.call(frontend::fn::request_sound_257);
}

void save_menu_press_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_menu_press_up);
    // The cursor does not wrap: up acts only on entry 1, down only on entry 0, and neither moves
    // onto a disabled entry.
    if (screen_phase(rdram) == list && cursor(rdram) == 1 && !disabled(r, 0)) {
        move_cursor(r, 0);
    }
}

void save_menu_press_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_menu_press_down);
    const uint8_t mode = kernel::ram::match_mode(rdram);
    // In these modes the cursor cannot reach entry 1, even if that entry is not disabled.
    const bool one_entry_mode = mode == 6 || mode == 7 || mode == 8 || mode == 13;
    if (screen_phase(rdram) == list && !one_entry_mode && cursor(rdram) == 0 && !disabled(r, 1)) {
        move_cursor(r, 1);
    }
}

// The phases in which left and right change the answer. In the list they do nothing, and up and
// down move the cursor instead.
bool asking(uint8_t* rdram) {
    const int16_t p = screen_phase(rdram);
    return p == opening || p == confirmation || p == closing;
}
void save_menu_press_left(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_menu_press_left);
    // Together with the test in save_menu_press_right this keeps the choice at 0 or 1: left lowers
    // only a positive value, right raises only one that is not. A press without effect makes no
    // sound.
    if (asking(rdram) && menu_choice(rdram) > 0) {
        --menu_choice(rdram);
        r.call(frontend::fn::request_sound_257);
    }
}
void save_menu_press_right(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_menu_press_right);
    if (asking(rdram) && menu_choice(rdram) <= 0) {
        ++menu_choice(rdram);
        r.call(frontend::fn::request_sound_257);
    }
}

void save_menu_press_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_menu_press_b);
    // B does nothing while a question is open; those are left through an answer with A.
    if (screen_phase(rdram) != list) {
        return;
    }
    if (menu_variant(rdram) == pick) {
        r.call(engine::fn::begin_screen_exit, uint8_t{0});
        return;
    }
    screen_phase(rdram) = opening;
    message(rdram) = menu_variant(rdram) == store ? 4 : 0;
}

// Whether the stored competition can be resumed: its check word matches its bytes (a store cut
// off half way leaves it unmatched), and its kind reaches its round.
bool stored_competition_sound(const routine& r) {
    const save_slot_image image = r.at(::us::ram::save_images, 0);
    // The check word is tested first because kind and round mean something only if the bytes they
    // are read from are intact. Index 5 selects the same save item here and in item_addr below.
    if (r.call<uint32_t>(engine::fn::crc_save_item5, competition_block) != image.crc_word(5)) {
        return false;
    }
    const saved_competition b = r.view<saved_competition>(image.item_addr(5));
    return stored_round_fits(b.kind(), b.round());
}

// A stored competition that fails its checks is not resumed: it is emptied, as the load empties
// one whose check word fails, and the menu asks its opening question again, with nothing left
// to resume. The working competition and the other save items stay as they were.
void refuse_resume(const routine& r) {
    uint8_t* rdram = r.rdram();
    r.call(engine::fn::reset_save_item5, competition_block);
    r.call(fn::func_802C8754_ovl_448DB0);
    screen_phase(rdram) = opening;
    menu_choice(rdram) = 0;
    if (disabled(r, 0)) {
        // With this variant the next A press leaves with code 0 instead of opening the list.
        menu_variant(rdram) = nothing_to_resume;
        message(rdram) = 13;
    } else {
        message(rdram) = 0;
    }
}

// The resume of the chosen entry: a save record is restored; a stored competition is set up
// afresh for its kind, loaded over it and brought to its next match. Gives the exit code, or
// none when the stored competition is refused.
std::optional<uint8_t> resume_chosen_entry(const routine& r) {
    uint8_t* rdram = r.rdram();
    const uint8_t e = ram::save_menu_chosen_item(rdram);
    // Copied before anything is loaded, so the branches further down still act on the status the
    // entry had when it was chosen.
    const uint8_t status = item(r, e).status();
    // A save record does not depend on the stored competition, so it is restored by entry number
    // without the check below, and the exit code is 1.
    if (status == save_record_status) {
        r.call(engine::fn::load_save_record40, e);
        message(rdram) = 3;
        return 1;
    }
    // Must stay ahead of the calls below, which start to change the working competition; a refusal
    // after them would leave it half replaced.
    if (!stored_competition_sound(r)) {
        refuse_resume(r);
        return std::nullopt;
    }
    r.call(fn::func_802C8284_ovl_448DB0, e);
    r.call(engine::fn::load_save_item5, competition_block);
    const competition_header header = r.at(::us::ram::competition_headers, 0);
    // The round is read when the lambda runs, after the load. It passes the round before the
    // current one: round 5 gives 4, and round 0 gives -1, hence the signed type.
    const auto rebuild = [&] { r.call(frontend::fn::rebuild_result_entries, static_cast<int8_t>(header.round() - 1)); };
    const auto sort_lists = [&] {
        r.call(frontend::fn::update_top_player_list_a);
        r.call(frontend::fn::update_top_player_list_b);
    };
    if (kernel::ram::match_mode(rdram) == 8) {
        rebuild();
        r.call(frontend::fn::make_round_fixtures);
        sort_lists();
    } else {
        r.call(fn::restore_squads_for_resume);
        rebuild();
        sort_lists();
        if (status == replay_status) {
            r.call(frontend::fn::setup_special_team_challenge);
            // Written after the set-up call, so this stage stands whatever that call left in the
            // field.
            header.stage() = restarted_stage;
        } else if (status == final_stage_status) {
            r.call(frontend::fn::prepare_playoff_match);
        } else {
            r.call(frontend::fn::prepare_next_competition_match);
            // Sorted a second time because the match preparation runs after the first sort.
            sort_lists();
        }
    }
    message(rdram) = 3;
    return r.call<uint8_t>(fn::func_802C85A0_ovl_448DB0, e);
}

void leave(const routine& r, uint8_t code) {
    r.call(engine::fn::begin_screen_exit, code);
    r.call(frontend::fn::request_sound_256);
}
void confirm(const routine& r) { r.call(frontend::fn::request_sound_256); }
// The cursor has to be stored before the exit begins; leave alone neither stores it nor clears the
// layer flags.
void remember_and_leave(const routine& r, uint8_t code) {
    r.call(fn::remember_save_menu_cursor);
    leave(r, code);
}

void answer_opening(const routine& r, int16_t v) {
    uint8_t* rdram = r.rdram();
    if (v == nothing_to_resume) {
        leave(r, 0);
    } else if (menu_choice(rdram) == 0) {
        // Choice 0 goes ahead to the list, with message 5 for a store and 1 for a resume.
        screen_phase(rdram) = list;
        message(rdram) = v == store ? 5 : 1;
        confirm(r);
    } else if (v == store) {
        screen_phase(rdram) = closing;
        message(rdram) = 9;
        // The refusal that led here was choice 1; without this reset the closing question would
        // open with its second answer already selected.
        menu_choice(rdram) = 0;
        confirm(r);
    } else {
        remember_and_leave(r, 0);
    }
}

void choose_entry(const routine& r, int16_t v) {
    uint8_t* rdram = r.rdram();
    const uint8_t c = cursor(rdram);
    if (v == store) {
        ram::save_menu_store_item(rdram) = c;
        screen_phase(rdram) = confirmation;
        // A nonzero result gives message 6 and leaves the choice alone. Zero gives message 7 and
        // preselects answer 1, so pressing A again returns to the list and stores nothing.
        if (r.call<uint8_t>(engine::fn::test_saved_competition, 0u, competition_block) != 0) {
            message(rdram) = 6;
        } else {
            message(rdram) = 7;
            menu_choice(rdram) = 1;
        }
        confirm(r);
        return;
    }
    // resume_chosen_entry reads the entry from here, not from the cursor.
    ram::save_menu_chosen_item(rdram) = c;
    screen_phase(rdram) = confirmation;
    if (v != pick) {
        message(rdram) = 2;
        confirm(r);
    } else if (r.call<uint8_t>(engine::fn::entry_counters_empty, c) == 1) {
        remember_and_leave(r, 1);
    } else {
        message(rdram) = 12;
        menu_choice(rdram) = 1;
        confirm(r);
    }
}

void answer_confirmation(const routine& r, int16_t v) {
    uint8_t* rdram = r.rdram();
    // Any nonzero choice is a refusal and returns to the list with the message of the variant: 5
    // for store, 11 for pick, 1 for resume.
    if (menu_choice(rdram) != 0) {
        screen_phase(rdram) = list;
        message(rdram) = v == store ? 5 : v == pick ? 11 : 1;
        confirm(r);
    } else if (v == store) {
        ram::save_menu_store_item(rdram) = cursor(rdram);
        r.call(engine::fn::store_save_item5, competition_block);
        frontend::ram::pak_save_pending(rdram) = 1;
        r.call(fn::func_802C8754_ovl_448DB0);
        screen_phase(rdram) = closing;
        // Makes the set-up that follows this exit reopen the menu at the closing question instead
        // of the opening one.
        screens::ram::save_menu_return_flag(rdram) = 1;
        leave(r, 2);
    } else if (v == pick) {
        r.call(engine::fn::reset_save_record40, cursor(rdram).get());
        // The test is on whether a code came back, not on its value, so a returned code 0 still
        // leaves. Without a code refuse_resume has already set the phase and message, and the menu
        // stays open.
        remember_and_leave(r, 1);
    } else if (const std::optional<uint8_t> code = resume_chosen_entry(r)) {
        leave(r, *code);
    } else {
        confirm(r);
    }
}

void answer_closing(const routine& r, int16_t v) {
    // After a store both answers come this way: choice 0 leaves with code 1, choice 1 with code 2.
    // For the other variants choice 0 leaves with code 0 and does not remember the cursor.
    if (menu_choice(r.rdram()) != 0 || v == store) {
        r.call(kernel::fn::clear_text_slots);
        remember_and_leave(r, menu_choice(r.rdram()) != 0 ? 2 : 1);
    } else {
        leave(r, 0);
    }
}

void save_menu_press_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_menu_press_a);
    // Variant and phase are read once before the handler runs, so a handler that changes them
    // takes effect from the next press. A phase outside the four is ignored.
    const int16_t v = menu_variant(rdram);
    switch (screen_phase(rdram).get()) {
    case opening: answer_opening(r, v); break;
    case list: choose_entry(r, v); break;
    case confirmation: answer_confirmation(r, v); break;
    case closing: answer_closing(r, v); break;
    default: break;
    }
}

} // namespace

// The table has static storage and so outlives this call. A handler built from a template is
// listed once per instance, with its own id.
routine_table save_menu_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(enter_save_menu_store, enter_save_menu<fn::enter_save_menu_store, store_entry>),
        US_TEMPLATE_ROUTINE(enter_save_menu_load, enter_save_menu<fn::enter_save_menu_load, resume_entry>),
        US_TEMPLATE_ROUTINE(enter_save_menu_pick, enter_save_menu<fn::enter_save_menu_pick, pick_entry>),
        US_ROUTINE(setup_save_menu_screen),
        US_ROUTINE(setup_load_menu_screen),
        US_ROUTINE(save_menu_frame_step),
        US_ROUTINE(save_menu_press_a),
        US_ROUTINE(save_menu_press_b),
        US_ROUTINE(save_menu_press_up),
        US_ROUTINE(save_menu_press_down),
        US_ROUTINE(save_menu_press_left),
        US_ROUTINE(save_menu_press_right),
        US_TEMPLATE_ROUTINE(save_menu_no_press, no_effect<fn::save_menu_no_press>),
        US_ROUTINE(prepare_save_menu_state),
        US_ROUTINE(remember_save_menu_cursor),
    };
    return {section, table};
}

} // namespace us::screens::s40
