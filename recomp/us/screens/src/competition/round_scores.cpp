// The round scores screen and its display: one round of the competition in progress, every pairing's teams,
// scores, tallies and shoot-out marks. Match modes 7 and 13 page through the round two rows of a
// pairing at a time, starting at the first user team's pairing; every other mode shows the whole
// group at once. Either of the first two controllers drives it; it leaves forward only.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "round_heading.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s40 {
namespace {

// Frames that wait_frames_then counts after the file lists are queued, before the setup step runs.
constexpr int16_t entry_wait = 6;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t layer_effects = 3;
constexpr uint16_t menu_bits = 0xCF00; // A, B and the D-pad
// Row stride of scores_tally_sprites: a sprite sits at 8 * column + row, so a row 8 would land on
// row 0 of the next column. This limit keeps the refresh loop inside its own column.
constexpr uint32_t tallies_row_limit = 8;

competition_header header(const routine& r) { return r.at(::us::ram::competition_headers, 0); }
// Picks between the two displays throughout: which scripts are created, how a parameter k becomes
// a list slot, and how the highlighted team is found.
bool paged_view(uint8_t* rdram) {
    const uint8_t mode = kernel::ram::match_mode(rdram);
    return mode == 7 || mode == 13;
}
// Page position, counted in pairings and not in list slots. It is a reference into memory, so
// assigning through it moves the page. The paging handlers may push it out of range for a moment;
// scores_frame_step brings it back.
mem_ref<int16_t> first_pairing(uint8_t* rdram) { return gfx2d::ram::pak_test_cursor(rdram); }
// Zero-based index of the round on display, written by the setup step. The heading adds 1 before
// showing it.
int16_t shown_round(uint8_t* rdram) { return screens::ram::latest_round_index(rdram); }
// The entry is widened with its sign before it is scaled by the record size, as the pairing list
// holds signed bytes.
competition_team_record entry_record(const routine& r, int8_t entry) {
    return r.view<competition_team_record>(::us::ram::competition_team_records.addr +
                                           competition_team_record::size * static_cast<uint32_t>(static_cast<int32_t>(entry)));
}
// Reads the pairing list through the pointer that the setup step stores, so it must not run before
// that. Slot 2p is the home entry of pairing p and 2p + 1 the away entry. pairing_entry reads the
// same list by its fixed address.
int8_t list_entry(const routine& r, uint32_t slot) { return r.span<int8_t>(ram::scores_pairings_address(r.rdram()) + slot, 1)[0]; }

// First link of the chain entry, setup, load wait, display, frame step. It only queues file lists
// and hands over after entry_wait frames.
void scores_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_screen_entry);
    constexpr uint32_t competition_files = 0x803D6438;
    r.call(frontend::shared::fn::queue_screen_files);
    r.call(frontend::shared::fn::queue_file_list_803f0670);
    r.call(kernel::fn::queue_file_list, competition_files);
    r.call(kernel::fn::queue_file_list_801be480);
    r.call(frontend::fn::wait_frames_then, fn::scores_setup_step, entry_wait);
}

// Fixes everything the later steps read: the round shown, the matches played, the layout, the
// pairing list and, in the paged view, the first page.
void scores_setup_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_setup_step);
    const bool paged = paged_view(rdram);
    // Side 0's team id is what the paged view compares with to colour a row yellow, so it is set
    // before the display exists.
    r.at(::us::ram::team_records, 0).team_id() = static_cast<uint8_t>(r.call<int32_t>(engine::fn::get_1240_record_434_byte, 0u));
    const int32_t teams = header(r).team_count();
    // Two teams make a pairing, so this is the number of pairings in a round of the full view.
    const int32_t half = teams / 2;
    const int32_t round = header(r).round();
    if (paged) {
        // The paged view shows the round before the one the header counts: with round 3 in the
        // header, index 2 is shown and the heading reads 3.
        screens::ram::latest_round_index(rdram) = static_cast<int16_t>(round - 1);
    } else {
        // In the full view the current round is shown once at least one of its pairings is played;
        // until then the previous round stays up.
        const int32_t played = r.call<int32_t>(frontend::fn::count_set_bytes_8017bebe);
        screens::ram::latest_round_index(rdram) = static_cast<int16_t>(played != 0 ? round : round - 1);
        // Full rounds times pairings per round, plus those played in this one. With 4 teams, round
        // 3 and 1 played this is 3 * 2 + 1 = 7. The paged view leaves the value alone, as its
        // heading shows the round instead.
        ram::scores_matches_played(rdram) = static_cast<int16_t>(round * half + played);
    }
    // Layout 0, 1 or 2 stands for 4, 6 or 8 teams: 6 teams give 3 - 2 = 1. It indexes the position
    // tables and picks the scripts. The paged view shares layout 0, as it too has four rows.
    ram::scores_layout(rdram) = paged ? int8_t{0} : static_cast<int8_t>((teams >> 1) - 2);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::scores_screen_data);
    r.call(kernel::fn::clear_text_slots);
    set_dpad_repeat(r);
    r.call(engine::fn::set_front_end_flag_08);
    r.view<game_state>(game_state_addr).scheduler_running() = 1;
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    r.call(fn::scores_set_layer_effects);
    // The routine is called through an address held in memory, so whatever is stored there at this
    // moment runs.
    r.call(fn_addr{kernel::ram::debug_message_routine(rdram).get()}, ram::scores_debug_text,
           int32_t{screens::ram::scores_debug_value(rdram).get()});
    // Makes list_entry and pairing_entry read one and the same list. The list itself is filled
    // just below, by a different routine for each view.
    ram::scores_pairings_address(rdram) = frontend::ram::screen_round_pairs;
    if (paged) {
        r.call(frontend::fn::call_func_801F551C_on_130a6e, shown_round(rdram));
        // Walks the list slot by slot, two slots a match, for the first entry that
        // lookup_1240_record_by_id knows; 255 means it has no such record. If none is found, the
        // page position keeps its earlier value and the frame step only clamps it.
        for (int32_t s = 0; s < 2 * r.call<int32_t>(engine::fn::get_round_match_count); s++) {
            const int8_t entry = r.span<int8_t>(frontend::ram::screen_round_pairs + static_cast<uint32_t>(s), 1)[0];
            if (r.call<uint8_t>(engine::fn::lookup_1240_record_by_id, entry) != 255) {
                const int32_t p = s / 2;
                const int32_t step = r.call<int32_t>(frontend::fn::get_mode_category_class);
                screens::ram::user_pairing_slot(rdram) = static_cast<int16_t>(2 * p);
                // Rounds the pairing down to the start of its page. With a step of 2, slot 11 is
                // pairing 5, so the user's slot becomes 10 and the page starts at pairing 4.
                // Without the rounding, pages would no longer line up with the even positions that
                // the page titles and numbers expect.
                first_pairing(rdram) = static_cast<int16_t>(r.div(p, step) * step);
                break;
            }
        }
    } else {
        r.call(frontend::fn::build_round_pairings, shown_round(rdram));
    }
    r.call(frontend::fn::set_next_step, fn::scores_load_wait_step);
}

// Moves on only when the preload call returns 0. On any other result no next step is set, so this
// one stays current and asks again.
void scores_load_wait_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_load_wait_step);
    if (r.call(scene3d::fn::preload_next_team_images) == 0) {
        r.call(frontend::fn::set_next_step, fn::scores_display_step);
    }
}

// A pairing decided by a shoot-out is marked; the table has room for the first four.
void scores_display_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_display_step);
    // The marks are cleared first because the loop below only ever sets them; a mark from an
    // earlier visit would otherwise remain.
    for (uint32_t p = 0; p < ram::scores_shootout_marks.count; p++) {
        r.at(ram::scores_shootout_marks, p) = 0;
    }
    const int32_t teams = header(r).team_count();
    const uint32_t round = static_cast<uint32_t>(shown_round(rdram));
    // Stops at the last pairing or at the end of the marks table, whichever comes first. Marks are
    // numbered from the start of the list, with no page position added.
    for (uint32_t p = 0; static_cast<int32_t>(2 * p) < teams && p < ram::scores_shootout_marks.count; p++) {
        // Round byte 2 holds the shoot-out goals, the same figure show_shootout_goals prints. A
        // sum other than 0 counts as a shoot-out.
        const uint32_t home = entry_record(r, list_entry(r, 2 * p)).round_byte(round, 2);
        const uint32_t away = entry_record(r, list_entry(r, 2 * p + 1)).round_byte(round, 2);
        if (home + away != 0) {
            r.at(ram::scores_shootout_marks, p) = 1;
        }
    }
    // The marks are ready before the script is created, since the sprites it places read them
    // through marked().
    r.call(frontend::fn::create_sprite_task, paged_view(rdram) ? ram::scores_script_paged : ram::scores_script_full);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    // From here scores_frame_step carries the screen, after an entry effect of
    // entry_effect_frames.
    r.call(engine::fn::begin_screen_entry, fn::scores_frame_step, entry_effect_frames);
}

// Highest page position allowed. A page holds two pairings, so 22 means 12 pages, 14 means 8 and 6
// means 4.
uint8_t last_first_pairing(const routine& r) {
    if (r.call<int16_t>(engine::fn::get_mode_category) == 2) {
        return 22;
    }
    return kernel::ram::match_mode(r.rdram()) == 13 ? 6 : 14;
}

// Scrolls the layers, runs the menu handler for the buttons pressed, then repairs the page
// position. The clamp has to follow the dispatch, because the paging handlers step without
// checking the range.
void scores_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    // Controller 1 drives the screen while controller 0 presses none of the menu buttons.
    uint16_t buttons = r.at(::us::ram::input_repeat_records, 0).pressed();
    // Only A, B and the D-pad of controller 0 shut out controller 1. Other buttons held on
    // controller 0 stay in the word and are merged with those of controller 1.
    if ((buttons & menu_bits) == 0) {
        buttons |= r.at(::us::ram::input_repeat_records, 1).pressed();
    }
    dispatch_menu_input(r, task, object, ram::scores_handlers, buttons);
    if (paged_view(rdram)) {
        const uint8_t last = last_first_pairing(r);
        // Kept in memory because scores_page_forward and the down arrow read it. The forward
        // handler therefore works with the value stored in an earlier frame.
        ram::scores_last_first_pairing(rdram) = last;
        if (first_pairing(rdram) < 0) {
            first_pairing(rdram) = 0;
        } else if (first_pairing(rdram) > last) {
            first_pairing(rdram) = last;
        }
    }
}

void scores_leave(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_leave);
    r.call(frontend::fn::request_sound_256);
    r.call(engine::fn::begin_screen_exit, uint8_t{1});
}

// The arrow argument is a memory cell holding a sprite address, which register_arrow fills when
// the arrow sprite is set up. The paging handlers need that to have happened.
void arrow_visible(const routine& r, const global<uint32_t>& arrow, bool visible) {
    r.view<sprite_record>(arrow(r.rdram())).draw_state() = visible ? 1 : 0;
}
// Pairings moved by one press, the same figure the setup step uses to align the first page.
int16_t page_step(const routine& r) { return static_cast<int16_t>(r.call<int32_t>(frontend::fn::get_mode_category_class)); }

// Steps back one page without a lower check. With a step of 2, going from 2 to 0 hides the up
// arrow and sounds; a press at 0 gives -2, which stays silent and is put back to 0 by the frame
// step.
void scores_page_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_page_back);
    if (!paged_view(rdram)) {
        return;
    }
    const int16_t f = static_cast<int16_t>(first_pairing(rdram) - page_step(r));
    first_pairing(rdram) = f;
    // After a step back there is normally a later page, so the down arrow returns at once.
    // arrow_step works out the same state from the page position afterwards.
    arrow_visible(r, ram::scores_down_arrow, true);
    if (f <= 0) {
        arrow_visible(r, ram::scores_up_arrow, false);
    }
    // The unclamped value is tested on purpose: it is negative only when the press moved nowhere,
    // and then no sound is asked for.
    if (f >= 0) {
        r.call(frontend::fn::request_sound_257);
    }
}

// Mirror of scores_page_back. With a last position of 14 and a step of 2, going from 12 to 14
// hides the down arrow and sounds; a press at 14 gives 16, which is silent and is clamped in the
// frame step.
void scores_page_forward(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_page_forward);
    if (!paged_view(rdram)) {
        return;
    }
    const int16_t f = static_cast<int16_t>(first_pairing(rdram) + page_step(r));
    first_pairing(rdram) = f;
    const int16_t last = ram::scores_last_first_pairing(rdram);
    arrow_visible(r, ram::scores_up_arrow, true);
    if (f >= last) {
        arrow_visible(r, ram::scores_down_arrow, false);
    }
    if (f <= last) {
        r.call(frontend::fn::request_sound_257);
    }
}

// Writes the whole flag value, so earlier layer flags are replaced and not added to.
// scores_clear_layer_effects sets it back to 0.
void scores_set_layer_effects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_set_layer_effects);
    frontend::shared::ram::screen_layer_flags(rdram) = layer_effects;
}

void scores_clear_layer_effects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_clear_layer_effects);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
}

void scores_slot_team_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_slot_team_id);
    const uint32_t slot = r.arg<uint8_t>();
    // The even slot of the pairing plus the side bit: slot 5 is 4 + 1, the away team of pairing 2.
    // The flags get their team through this routine.
    r.ret(r.call<int32_t>(engine::fn::get_434_record_byte0, list_entry(r, (slot & 0xFEu) + (slot & 1u))));
}

// Before any pairing of the current round is played every pairing shows; after, the played ones.
void scores_pairing_shown(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_pairing_shown);
    const int8_t p = r.arg<int8_t>();
    // With no pairing of the current round played, the full view is showing the previous round,
    // whose results are all in, so each pairing may appear.
    if (r.call<int32_t>(frontend::fn::count_set_bytes_8017bebe) == 0) {
        r.ret(1);
        return;
    }
    constexpr uint32_t played_flags = 0x1E;
    // One played flag a pairing, starting 0x1E bytes into the competition headers. The byte is
    // returned as it stands, so callers test for nonzero and not for 1.
    r.ret(static_cast<int32_t>(r.span<int8_t>(::us::ram::competition_headers.addr + played_flags + static_cast<uint32_t>(static_cast<int32_t>(p)), 1)[0].get()));
}

// The tallies of every row: wins, losses and (with a points rule of 2 or more) one-point
// results, tens shown from 10, the highlighted team's row in yellow. The tables hold eight rows.
void refresh_scores_tallies(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_scores_tallies);
    const bool paged = paged_view(rdram);
    const int32_t teams = header(r).team_count();
    // Four rows are the two pairings of a page. A negative team count is taken as 0, as it would
    // turn into a huge unsigned row count.
    const uint32_t rows = paged ? 4u : static_cast<uint32_t>(teams < 0 ? 0 : teams);
    // The rule comes from a different setting in each view. Below 2, the third tally is shown as 0
    // whatever the record holds.
    const uint8_t rule = paged ? frontend::ram::match_options_byte16(rdram) : frontend::ram::points_rule_setting(rdram);
    for (uint32_t k = 0; k < rows && k < tallies_row_limit; k++) {
        // Turns a row on the page into a list slot. With the page at pairing 4, row 3 is the
        // second pairing's away team: 2 * (1 + 4) + 1 = 11.
        const uint32_t slot = paged ? 2u * (k / 2 + static_cast<uint32_t>(first_pairing(rdram))) + (k & 1) : k;
        const int8_t entry = list_entry(r, slot & 0xFFu);
        const competition_team_record e = entry_record(r, entry);
        const uint32_t tallies[] = {e.counter_byte(0), e.counter_byte(2), rule >= 2 ? uint32_t{e.counter_byte(3)} : 0u};
        // Columns go in twos for each tally, tens at 2t and ones at 2t + 1, matching the column
        // numbers 0 to 5 given to place_tally.
        const auto sprite_of = [&](uint32_t column) { return r.view<sprite_record>(r.at(ram::scores_tally_sprites, 8 * column + k)); };
        for (uint32_t t = 0; t < 3; t++) {
            const sprite_record tens = sprite_of(2 * t);
            // Digits 0 to 9 are images 80 to 89 of group 51. A tally of 12 shows images 81 and 82;
            // a tally of 7 hides the tens sprite and shows only image 87.
            if (tallies[t] / 10 != 0) {
                tens.draw_state() = 1;
                tens.image() = heading::group51_image(r, 80 + tallies[t] / 10);
            } else {
                tens.draw_state() = 0;
            }
            sprite_of(2 * t + 1).image() = heading::group51_image(r, 80 + tallies[t] % 10);
        }
        // Team ids are compared as unsigned bytes, so the signed or unsigned type of the fields
        // does not matter. The full view asks instead whether participant is 0.
        const bool lit = paged ? static_cast<uint8_t>(e.team_id().get()) == r.at(::us::ram::team_records, 0).team_id().get()
                               : e.participant() == 0;
        for (uint32_t column = 0; column < ram::scores_tally_columns; column++) {
            const sprite_record s = sprite_of(column);
            s.red() = 255;
            s.green() = 255;
            // Full red and green without blue give yellow; with blue the sprite keeps its own
            // colours.
            s.blue() = lit ? 0 : 255;
        }
    }
}


// The display. Rows and pairings of a sprite by its parameter k, the page position counted in
// the paged view; the entries are those of the round's pairing list.

sprite_record sprite_at(const routine& r, uint32_t a) { return r.view<sprite_record>(a); }
uint32_t motion_of(const routine& r, uint32_t sprite) { return sprite_at(r, sprite).motion_record(); }
// The motion's parameter is the k that the display routines take. Depending on the sprite it
// counts rows or pairings, so each routine must pick the slot helper that fits.
uint32_t param_of(const routine& r, uint32_t motion) { return r.view<sprite_motion>(motion).parameter(); }
// For step routines, which get the task and sprite but not the motion; they reach it through the
// sprite.
uint32_t sprite_param(const routine& r, uint32_t sprite) { return param_of(r, motion_of(r, sprite)); }
void set_visible(const sprite_record& s, bool visible) { s.draw_state() = visible ? 1 : 0; }
void update(const routine& r, uint32_t sprite) { r.call(frontend::fn::update_sprite, sprite, motion_of(r, sprite)); }
void place(const routine& r, uint32_t sprite, int32_t x, int32_t y) { r.call(frontend::fn::set_fe_sprite_position, sprite, x, y); }
int8_t layout(uint8_t* rdram) { return ram::scores_layout(rdram); }
uint32_t first_u(uint8_t* rdram) { return static_cast<uint32_t>(first_pairing(rdram).get()); }
// List slot where k counts rows. On a page starting at pairing 4, k = 1 gives 2 * 4 + 1 = 9; in
// the full view it is k itself.
uint32_t row_slot(uint8_t* rdram, uint32_t k) { return (paged_view(rdram) ? 2 * first_u(rdram) + k : k) & 0xFFu; }
// Home slot where k counts pairings. On a page starting at pairing 4, k = 1 gives 2 * (4 + 1) =
// 10; in the full view it gives 2. The away slot is one higher.
uint32_t home_slot(uint8_t* rdram, uint32_t k) { return (paged_view(rdram) ? 2 * (first_u(rdram) + k) : 2 * k) & 0xFFu; }
int8_t pairing_entry(const routine& r, uint32_t slot) { return r.span<int8_t>(frontend::ram::screen_round_pairs + slot, 1)[0]; }
// One byte of an entry's record for the round shown: byte 1 is the score, byte 2 the shoot-out
// goals.
uint8_t round_figure(const routine& r, int8_t entry, uint32_t byte) {
    return entry_record(r, entry).round_byte(static_cast<uint32_t>(shown_round(r.rdram())), byte);
}
// The index counts halfwords, not bytes, hence the doubling.
int16_t table_half(const routine& r, uint32_t table, uint32_t i) { return r.span<int16_t>(table + 2 * i, 1)[0]; }
// The table has four heights for each layout: layout 2, pairing 3 reads element 11.
int16_t pairing_height(const routine& r, uint32_t k) {
    return table_half(r, ram::scores_pairing_heights, 4 * static_cast<uint32_t>(layout(r.rdram())) + k);
}
uint32_t heading_digit(const routine& r, uint32_t d) { return heading::group51_image(r, 80 + d); }
uint32_t score_digit(const routine& r, uint32_t d) { return heading::group51_image(r, 32 + d); }
bool category_2(const routine& r) { return r.call<int16_t>(engine::fn::get_mode_category) == 2; }
// Goes through the registered routine, whose parameter is a signed byte, so the pairing number is
// narrowed here.
bool shown(const routine& r, uint32_t pairing) { return r.call<int32_t>(fn::scores_pairing_shown, static_cast<int8_t>(pairing)) != 0; }
// The bound is tested first, so the table is not read past its four marks; later pairings count as
// unmarked.
bool marked(const routine& r, uint32_t pairing) { return pairing < 4 && r.at(ram::scores_shootout_marks, pairing) != 0; }

// Yellow for the highlighted team: the side-0 team in the paged view, a user's team in the full.
void highlight(const routine& r, uint32_t sprite, int8_t entry) {
    const competition_team_record e = entry_record(r, entry);
    const bool lit = paged_view(r.rdram()) ? static_cast<uint8_t>(e.team_id().get()) == r.at(::us::ram::team_records, 0).team_id().get()
                                           : e.participant() == 0;
    const sprite_record s = sprite_at(r, sprite);
    // All three colours are written on each call, because paging gives the same sprite another
    // team and an old yellow must be undone.
    s.red() = 255;
    s.green() = 255;
    s.blue() = lit ? 0 : 255;
}

// Places one tally digit and records its sprite for refresh_scores_tallies. Column is 0 to 5, tens
// and ones in turn for the three tallies.
template <const routine_id& Id, uint32_t Column>
void place_tally(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t k = param_of(r, motion);
    // Guards both the place table and the sprite table, which have eight rows a column.
    r.require_index(k, 8, "tally row");
    // Each place is an x and y pair of 4 bytes, eight rows make 32 bytes and three layouts 96.
    // Column 2, layout 1, row 3 lies at 192 + 32 + 12 = 236.
    const uint32_t at = ram::scores_tally_places + 96 * Column + 32 * static_cast<uint32_t>(layout(rdram)) + 4 * k;
    place(r, sprite, table_half(r, at, 0), table_half(r, at, 1));
    r.at(ram::scores_tally_sprites, 8 * Column + k) = sprite;
    r.ret(0);
}

// First placement of a score digit. Even rows are home teams and take EvenX, odd rows are away
// teams and take OddX; the height comes from eight entries for each layout.
template <const routine_id& Id, int16_t EvenX, int16_t OddX>
void place_score(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t k = param_of(r, motion);
    highlight(r, sprite, pairing_entry(r, row_slot(rdram, k)));
    place(r, sprite, k % 2 == 0 ? EvenX : OddX, table_half(r, ram::scores_row_heights, 8 * static_cast<uint32_t>(layout(rdram)) + k));
    r.ret(0);
}

// Decides on each step whether the score needs a tens digit, since both the page and the played
// flags can change what the row shows.
void score_tens_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::score_tens_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t k = sprite_param(r, sprite);
    const int8_t entry = pairing_entry(r, row_slot(rdram, k));
    const uint32_t v = round_figure(r, entry, 1);
    const sprite_record s = sprite_at(r, sprite);
    // k counts rows, so k >> 1 is the pairing. Only the full view hides unplayed pairings; the
    // paged view does not consult the flags.
    if (!paged_view(rdram) && !shown(r, k >> 1)) {
        set_visible(s, false);
        return;
    }
    if (v < 10) {
        set_visible(s, false);
        return;
    }
    set_visible(s, true);
    s.image() = score_digit(r, v / 10);
    // A page turn puts another team in this row, so the colour is worked out again. In the full
    // view the row keeps its team and the colour from place_score.
    if (paged_view(rdram)) {
        highlight(r, sprite, entry);
    }
}

void score_ones_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::score_ones_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t k = sprite_param(r, sprite);
    const sprite_record s = sprite_at(r, sprite);
    if (!paged_view(rdram) && !shown(r, k >> 1)) {
        set_visible(s, false);
        return;
    }
    const int8_t entry = pairing_entry(r, row_slot(rdram, k));
    const uint32_t v = round_figure(r, entry, 1);
    s.image() = score_digit(r, v % 10);
    const bool even = k % 2 == 0;
    // The ones digit moves right when a tens digit stands before it: 144 to 148 for the home team,
    // 167 to 173 for the away team.
    s.x() = v >= 10 ? (even ? 148 : 173) : (even ? 144 : 167);
    if (paged_view(rdram)) {
        highlight(r, sprite, entry);
    }
}

// Team images, row halves and flags by pairing k: the home slot, or the away slot after it.
template <const routine_id& Id, uint32_t Side>
void show_team_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const int8_t entry = pairing_entry(r, home_slot(rdram, param_of(r, motion)) + Side);
    r.call(frontend::shared::fn::set_sprite_image_group10, sprite, static_cast<uint32_t>(static_cast<uint8_t>(entry_record(r, entry).team_id().get())));
    r.ret(0);
}

template <const routine_id& Id, uint32_t Side>
void team_image_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const int8_t entry = pairing_entry(r, home_slot(rdram, sprite_param(r, sprite)) + Side);
    highlight(r, sprite, entry);
    // Only paging can change which team this sprite stands for, so the full view keeps the image
    // chosen at setup.
    if (paged_view(rdram)) {
        r.call(frontend::shared::fn::set_sprite_image_group10, sprite,
               static_cast<uint32_t>(static_cast<uint8_t>(entry_record(r, entry).team_id().get())));
    }
    update(r, sprite);
}

// Draws one half of a pairing's row background, in a user's own design or the plain one. Shared by
// the setup and step routines, so the same choice is made on a page turn.
void row_half(const routine& r, uint32_t sprite, uint32_t k, uint32_t side) {
    uint8_t* rdram = r.rdram();
    const bool mode8 = kernel::ram::match_mode(rdram) == 8;
    // Mode 8 counts pairings from the start of the list; other modes add the page position. With
    // the page at pairing 4, k = 1 and side 1 give slot 11.
    const uint32_t slot = ((mode8 ? 2 * k : 2 * (first_u(rdram) + k)) + side) & 0xFFu;
    const int8_t entry = pairing_entry(r, slot);
    const competition_team_record e = entry_record(r, entry);
    // Mode 8 treats an entry as a user's unless participant is 1, which is wider than the test for
    // 0 used in highlight. Other modes compare with side 0's team.
    const bool user = mode8 ? e.participant() != 1 : static_cast<uint8_t>(e.team_id().get()) == r.at(::us::ram::team_records, 0).team_id().get();
    const sprite_record s = sprite_at(r, sprite);
    constexpr uint16_t bank = 9;
    if (user) {
        const uint32_t u = r.call<uint8_t>(frontend::fn::find_1240_record_by_id, entry);
        // Each user record has two halfwords here: an image group, and the image of the home half
        // within it.
        const mem_span<int16_t> half = r.span<int16_t>(ram::scores_user_row_halves + 4 * u, 2);
        const uint32_t group = r.span<uint32_t>(engine::ram::image_group_table + 4u * static_cast<uint32_t>(half[0].get()), 1)[0];
        // Image entries are 12 bytes apart and the away half follows the home half, so side is
        // simply added to the image number.
        s.image() = group + 12u * static_cast<uint32_t>(half[1] + static_cast<int32_t>(side));
        r.call(gfx2d::fn::set_sprite_palette, sprite, bank, uint16_t{85});
    } else {
        // Images 4 and 5 of group 51 are the plain home and away halves. The palette changes with
        // the image, so both branches must set both.
        s.image() = heading::group51_image(r, 4 + side);
        r.call(gfx2d::fn::set_sprite_palette, sprite, bank, uint16_t{84});
    }
}

template <const routine_id& Id, uint32_t Side>
void show_row_half(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    row_half(r, sprite, param_of(r, motion), Side);
    r.ret(0);
}

// Chooses the half afresh before updating the sprite, so a page turn shows up in the same step.
template <const routine_id& Id, uint32_t Side>
void row_half_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    row_half(r, sprite, sprite_param(r, sprite), Side);
    update(r, sprite);
}

constexpr int32_t flag_x(uint32_t side) { return side == 0 ? 20 : 224; }
// The team id comes back as one byte. The slot already includes the page position, so the answer
// follows the page.
uint32_t flag_team(const routine& r, uint32_t k, uint32_t side) {
    return r.call<uint8_t>(fn::scores_slot_team_id, static_cast<uint8_t>(home_slot(r.rdram(), k) + side));
}

// Makes the scene object for a flag, tied to the sprite, and gives it full alpha. It runs once at
// setup; flag_step then reuses the object.
template <const routine_id& Id, uint32_t Side>
void create_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t k = param_of(r, motion);
    const uint32_t object =
        r.call(frontend::shared::fn::create_record_screen_object, sprite, k, flag_team(r, k, Side), flag_x(Side), -1, Side);
    r.call(engine::fn::add_object_entry_800a789c, object, 0u, 0.001f, 0.008f);
    r.view<scene_object>(object).alpha() = 255;
    r.ret(0);
}

template <const routine_id& Id, uint32_t Side>
void flag_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    update(r, sprite);
    const uint32_t k = sprite_param(r, sprite);
    // Passes the same sprite, k, x and side as create_flag with the team of the current page, so a
    // page turn changes the flag without another object being created.
    r.call(frontend::shared::fn::rebind_record_screen_object, sprite, k, flag_team(r, k, Side), flag_x(Side), -1, Side);
}

// Colours a sprite once at setup, with k counting rows.
void colour_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::colour_row);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    highlight(r, sprite, pairing_entry(r, row_slot(rdram, param_of(r, motion))));
    r.ret(0);
}

// Shoot-outs: the mark beside a pairing decided by one, both teams' shoot-out goals.
void place_shootout_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_shootout_mark);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t k = param_of(r, motion);
    // The mark needs both a recorded shoot-out and a pairing that may be shown. Otherwise the
    // sprite is hidden and 1 is returned in place of 0.
    if (!marked(r, k) || !shown(r, k & 0xFF)) {
        set_visible(sprite_at(r, sprite), false);
        r.ret(1);
        return;
    }
    place(r, sprite, 28, pairing_height(r, k));
    r.ret(0);
}

// The sprite serves only as a carrier for k and is hidden at once; the number is drawn with a text
// element that belongs to its task. k counts rows, so k >> 1 is the pairing and k & 1 the side.
void show_shootout_goals(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_shootout_goals);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t k = param_of(r, motion);
    set_visible(sprite_at(r, sprite), false);
    r.ret(0);
    if (!shown(r, k >> 1) || !marked(r, k >> 1)) {
        return;
    }
    const int8_t entry = pairing_entry(r, k & 0xFF);
    // Turns the byte offset 0x5C into an index of the task's locals, which start at 0x24 and are 4
    // bytes each: 56 / 4 = 14.
    constexpr uint32_t element_local = (0x5C - 0x24) / 4;
    const uint32_t element = r.view<fe_task>(r.view<sprite_motion>(motion).owner_task()).local(element_local);
    // The column depends on the side; the height is that of the pairing's mark plus 21, so goals
    // and mark move together between layouts.
    r.call(scene3d::fn::init_element_style4, element, int32_t{table_half(r, ram::scores_shootout_columns, k & 1)},
           pairing_height(r, k >> 1) + 21, 10u, 2u, int32_t{round_figure(r, entry, 2)});
    // Style byte 3 for a user's team, 4 for the others.
    r.call(gfx2d::fn::set_element_byte12, element, entry_record(r, entry).participant() == 0 ? 3u : 4u);
    r.ret(0);
}

// Sets the start of the motion and not the sprite's position, at the same height as the pairing's
// mark.
void place_shootout_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_shootout_frame);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    r.call(frontend::s17::fn::set_motion_start, motion, int16_t{24}, pairing_height(r, param_of(r, motion)));
    r.ret(0);
}

void place_rows_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_rows_frame);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    const int8_t l = layout(rdram);
    // More rows start higher up: 95 for four teams, 79 for six, 71 for eight. The paged view uses
    // layout 0 and so 95.
    r.call(frontend::s17::fn::set_motion_start, motion, int16_t{24}, int16_t{l == 0 ? int16_t{95} : l == 1 ? int16_t{79} : int16_t{71}});
    r.ret(0);
}

// The heading: the total, and the round (paged view) or the matches played (full view).
int32_t heading_total(const routine& r) {
    uint8_t* rdram = r.rdram();
    const uint32_t l = static_cast<uint32_t>(layout(rdram));
    if (paged_view(rdram)) {
        const int32_t n = table_half(r, ram::scores_totals, l);
        return category_2(r) ? n : n / 2;
    }
    return table_half(r, ram::scores_totals, 3u * header(r).league_size() + l);
}

// Which digit of the heading a heading_number routine draws: total or count, tens or ones.
enum class heading_digit_kind : uint8_t { total_tens, total_ones, count_tens, count_ones };

// One body for four digit sprites, with the case fixed by Kind. For 12 matches played, the tens
// routine draws 1 at x 177 and the ones routine 2 at x 186.
template <const routine_id& Id, heading_digit_kind Kind>
void heading_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    const sprite_record s = sprite_at(r, sprite);
    const bool paged = paged_view(rdram);
    const int32_t m = ram::scores_matches_played(rdram);
    switch (Kind) {
    case heading_digit_kind::total_tens: {
        const int32_t n = heading_total(r);
        // A total below 10 has no tens digit; its sprite is hidden and not shown as a leading 0.
        if (n / 10 == 0) {
            set_visible(s, false);
        } else {
            place(r, sprite, 114, 53);
            s.image() = heading_digit(r, static_cast<uint32_t>(n / 10));
        }
        break;
    }
    case heading_digit_kind::total_ones:
        place(r, sprite, 123, 53);
        s.image() = heading_digit(r, static_cast<uint32_t>(heading_total(r) % 10));
        break;
    case heading_digit_kind::count_tens:
        // The paged view counts rounds, which are drawn with the ones sprite alone, so its tens
        // sprite is hidden.
        if (paged || m / 10 == 0) {
            set_visible(s, false);
        } else {
            place(r, sprite, 177, 53);
            s.image() = heading_digit(r, static_cast<uint32_t>(m / 10));
        }
        break;
    default:
        place(r, sprite, 186, 53);
        // In the paged view the round number goes straight to the digit image with no remainder
        // taken, so it has to be a single digit.
        s.image() = heading_digit(r, static_cast<uint32_t>(paged ? shown_round(rdram) + 1 : m % 10));
        break;
    }
    r.ret(0);
}

// 1st, 2nd, 3rd (88-90) unless in the teens, else th (91).
uint32_t count_suffix(int32_t c, int32_t t) {
    if (t != 1 && c >= 1 && c <= 3) {
        return static_cast<uint32_t>(87 + c);
    }
    return 91;
}

void show_count_suffix(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_count_suffix);
    const uint32_t sprite = r.arg<uint32_t>();
    const int32_t m = ram::scores_matches_played(rdram);
    // The paged round number has no tens digit, so 0 is passed for it; round index 2 becomes 3 and
    // gives 90.
    const uint32_t id = paged_view(rdram) ? count_suffix(shown_round(rdram) + 1, 0) : count_suffix(m % 10, m / 10);
    r.call(engine::fn::set_sprite_by_id, sprite, id);
    r.ret(0);
}

void heading_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::heading_frame_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    if (paged_view(rdram)) {
        const sprite_record s = sprite_at(r, sprite);
        s.red() = 255;
        s.green() = 255;
        s.blue() = 255;
    }
    constexpr uint32_t ids[] = {19, 20, 73};
    const int8_t l = layout(rdram);
    // Keeps the index inside the three ids. For any other layout the sprite keeps its image.
    if (l >= 0 && l <= 2) {
        r.call(engine::fn::set_sprite_by_id, sprite, ids[l]);
    }
}

// Starts the heading script for the layout. Only layout 0 has two scripts, since the paged view
// shares it with the four-team view.
void create_heading_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_heading_sprite);
    const int8_t l = layout(rdram);
    const uint32_t script = l == 0   ? (paged_view(rdram) ? ram::scores_heading_script_paged : ram::scores_heading_script_full_4)
                            : l == 1 ? ram::scores_heading_script_6
                                     : ram::scores_heading_script_8;
    r.call(frontend::fn::create_sprite_task, script);
    r.ret(0);
}

// Starts the script for the rows. The paged view is tested first, as its layout is 0 and would
// otherwise match the four-team script.
void create_rows_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_rows_sprite);
    const int8_t l = layout(rdram);
    const uint32_t script = paged_view(rdram) ? ram::scores_rows_script_paged
                            : l == 0          ? ram::scores_rows_script_full_4
                            : l == 1          ? ram::scores_rows_script_full_6
                                              : ram::scores_rows_script_full_8;
    r.call(frontend::fn::create_sprite_task, script);
    r.ret(0);
}

// Paging arrows and the page title and number of the paged view.
bool earlier_pairings(uint8_t* rdram) { return first_pairing(rdram) > 0; }
// Compares with the limit stored by the frame step, so it is only as fresh as the last frame in
// which that ran.
bool later_pairings(uint8_t* rdram) { return first_pairing(rdram) < ram::scores_last_first_pairing(rdram); }

// Works out the arrow's state from the page position at each step, so it settles correctly even
// after a press that the frame step clamped.
template <const routine_id& Id, bool Up>
void arrow_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    set_visible(sprite_at(r, sprite), Up ? earlier_pairings(rdram) : later_pairings(rdram));
    r.ret(1);
}

// Gives the arrow its first state and stores the sprite's address in Arrow, which lets the paging
// handlers switch it directly.
template <const routine_id& Id, bool Up, const global<uint32_t>& Arrow>
void register_arrow(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    set_visible(sprite_at(r, sprite), Up ? earlier_pairings(rdram) : later_pairings(rdram));
    Arrow(rdram) = sprite;
    r.ret(0);
}

// True where pages are titled in groups and numbered within each group, and not from 1 to the end.
bool numbered_pages(const routine& r) { return kernel::ram::match_mode(r.rdram()) == 7 && category_2(r); }

// Picks the page title. In the grouped case, positions 0 to 8 use 96, 10 and 12 use 98, 14 uses
// 100, 16 and 18 use 101, 20 and 22 use 103. Without groups, one title serves each page.
void func_802C4C1C_ovl_448DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802C4C1C_ovl_448DB0);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    if (!numbered_pages(r)) {
        r.call(engine::fn::set_sprite_by_id, sprite, 93u);
        return;
    }
    const int16_t f = first_pairing(rdram);
    // Odd or out-of-range positions have no group; the sprite keeps the title it had.
    if (f < 0 || f > 22 || f % 2 != 0) {
        return;
    }
    const uint32_t id = f <= 8 ? 96 : f <= 12 ? 98 : f == 14 ? 100 : f <= 18 ? 101 : 103;
    r.call(engine::fn::set_sprite_by_id, sprite, id);
}

// The page number: within the titled groups of mode 7's category 2 (digit A), else the plain
// page number (digit B, its tens from the tens step).
void func_802C4CDC_ovl_448DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802C4CDC_ovl_448DB0);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const sprite_record s = sprite_at(r, sprite);
    // Shown again on each step because the page at position 14 hides it, and leaving that page
    // must bring it back.
    set_visible(s, true);
    const int32_t f = first_pairing(rdram);
    const bool titled = numbered_pages(r);
    int32_t x = s.x();
    int32_t a = f, b = f;
    const bool listed = f >= 0 && f <= 22 && f % 2 == 0;
    if (listed) {
        // Ones digit of the plain page number: position 18 is page 10 and gives 0, with the 1
        // drawn by page_number_tens_step.
        b = (f / 2 + 1) % 10;
        // Each group restarts at 1 and has its own x, to follow a title of a different width:
        // position 12 is the second page of its group, 6 - 4 = 2, and position 20 the first of the
        // last group, 10 - 9 = 1.
        if (f <= 8) {
            x = 108;
            a = f / 2 + 1;
        } else if (f <= 12) {
            x = 104;
            a = f / 2 - 4;
        } else if (f == 14) {
            // This group has a single page, so its title stands without a number. Without groups
            // the page carries on as page 8.
            if (titled) {
                set_visible(s, false);
                return;
            }
        } else if (f <= 18) {
            x = 110;
            a = f / 2 - 7;
        } else {
            x = 114;
            a = f / 2 - 9;
        }
    }
    if (titled) {
        if (listed) {
            place(r, sprite, x, 73);
        }
        s.image() = heading_digit(r, static_cast<uint32_t>(a));
        return;
    }
    place(r, sprite, 106, 73);
    s.image() = heading_digit(r, static_cast<uint32_t>(b));
}

void page_number_tens_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::page_number_tens_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const sprite_record s = sprite_at(r, sprite);
    // Up to position 16 the page number is 9 or less. Mode 7 needs no tens either: it numbers
    // within groups in category 2, and otherwise ends at position 14, page 8.
    if (kernel::ram::match_mode(rdram) == 7 || first_pairing(rdram) <= 16) {
        set_visible(s, false);
        return;
    }
    set_visible(s, true);
    place(r, sprite, 97, 73);
    // The highest position is 22, page 12, so the tens digit can only be 1.
    s.image() = heading_digit(r, 1);
}

} // namespace

// Links each routine id with its function. A template routine names its id twice, once as the
// entry and once as the template argument that opens its routine object, and the two must agree.
// The table is static, so it outlives the call.
routine_table round_scores_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(refresh_scores_tallies),
        US_ROUTINE(scores_screen_entry),
        US_ROUTINE(scores_setup_step),
        US_ROUTINE(scores_load_wait_step),
        US_ROUTINE(scores_display_step),
        US_ROUTINE(scores_frame_step),
        US_ROUTINE(scores_slot_team_id),
        US_ROUTINE(scores_leave),
        US_TEMPLATE_ROUTINE(scores_no_action_1, no_effect<fn::scores_no_action_1>),
        US_ROUTINE(scores_page_back),
        US_ROUTINE(scores_page_forward),
        US_TEMPLATE_ROUTINE(scores_no_action_2, no_effect<fn::scores_no_action_2>),
        US_TEMPLATE_ROUTINE(scores_no_action_3, no_effect<fn::scores_no_action_3>),
        US_TEMPLATE_ROUTINE(scores_no_action_4, no_effect<fn::scores_no_action_4>),
        US_TEMPLATE_ROUTINE(scores_no_action_5, no_effect<fn::scores_no_action_5>),
        US_TEMPLATE_ROUTINE(scores_no_action_6, no_effect<fn::scores_no_action_6>),
        US_TEMPLATE_ROUTINE(scores_no_action_7, no_effect<fn::scores_no_action_7>),
        US_TEMPLATE_ROUTINE(scores_no_action_8, no_effect<fn::scores_no_action_8>),
        US_ROUTINE(scores_set_layer_effects),
        US_ROUTINE(scores_clear_layer_effects),
        US_ROUTINE(scores_pairing_shown),
        US_TEMPLATE_ROUTINE(place_tally1_tens, place_tally<fn::place_tally1_tens, 0>),
        US_TEMPLATE_ROUTINE(place_tally1_ones, place_tally<fn::place_tally1_ones, 1>),
        US_TEMPLATE_ROUTINE(place_tally2_tens, place_tally<fn::place_tally2_tens, 2>),
        US_TEMPLATE_ROUTINE(place_tally2_ones, place_tally<fn::place_tally2_ones, 3>),
        US_TEMPLATE_ROUTINE(place_tally3_tens, place_tally<fn::place_tally3_tens, 4>),
        US_TEMPLATE_ROUTINE(place_tally3_ones, place_tally<fn::place_tally3_ones, 5>),
        US_ROUTINE(place_shootout_mark),
        US_ROUTINE(show_shootout_goals),
        US_ROUTINE(score_tens_step),
        US_ROUTINE(score_ones_step),
        US_TEMPLATE_ROUTINE(place_score_tens, place_score<fn::place_score_tens, 141, 163>),
        US_TEMPLATE_ROUTINE(place_score_ones, place_score<fn::place_score_ones, 144, 167>),
        US_TEMPLATE_ROUTINE(show_total_tens, heading_number<fn::show_total_tens, heading_digit_kind::total_tens>),
        US_TEMPLATE_ROUTINE(show_total_ones, heading_number<fn::show_total_ones, heading_digit_kind::total_ones>),
        US_TEMPLATE_ROUTINE(show_count_tens, heading_number<fn::show_count_tens, heading_digit_kind::count_tens>),
        US_TEMPLATE_ROUTINE(show_count_ones, heading_number<fn::show_count_ones, heading_digit_kind::count_ones>),
        US_ROUTINE(show_count_suffix),
        US_TEMPLATE_ROUTINE(show_home_team_image, show_team_image<fn::show_home_team_image, 0>),
        US_TEMPLATE_ROUTINE(home_team_image_step, team_image_step<fn::home_team_image_step, 0>),
        US_TEMPLATE_ROUTINE(show_away_team_image, show_team_image<fn::show_away_team_image, 1>),
        US_TEMPLATE_ROUTINE(away_team_image_step, team_image_step<fn::away_team_image_step, 1>),
        US_TEMPLATE_ROUTINE(show_away_row_half, show_row_half<fn::show_away_row_half, 1>),
        US_TEMPLATE_ROUTINE(away_row_half_step, row_half_step<fn::away_row_half_step, 1>),
        US_TEMPLATE_ROUTINE(show_home_row_half, show_row_half<fn::show_home_row_half, 0>),
        US_TEMPLATE_ROUTINE(home_row_half_step, row_half_step<fn::home_row_half_step, 0>),
        US_TEMPLATE_ROUTINE(create_home_flag, create_flag<fn::create_home_flag, 0>),
        US_TEMPLATE_ROUTINE(home_flag_step, flag_step<fn::home_flag_step, 0>),
        US_TEMPLATE_ROUTINE(create_away_flag, create_flag<fn::create_away_flag, 1>),
        US_TEMPLATE_ROUTINE(away_flag_step, flag_step<fn::away_flag_step, 1>),
        US_TEMPLATE_ROUTINE(up_arrow_step, arrow_step<fn::up_arrow_step, true>),
        US_TEMPLATE_ROUTINE(down_arrow_step, arrow_step<fn::down_arrow_step, false>),
        US_TEMPLATE_ROUTINE(register_up_arrow, register_arrow<fn::register_up_arrow, true, ram::scores_up_arrow>),
        US_TEMPLATE_ROUTINE(register_down_arrow, register_arrow<fn::register_down_arrow, false, ram::scores_down_arrow>),
        US_ROUTINE(func_802C4C1C_ovl_448DB0),
        US_ROUTINE(func_802C4CDC_ovl_448DB0),
        US_ROUTINE(page_number_tens_step),
        US_ROUTINE(place_rows_frame),
        US_ROUTINE(place_shootout_frame),
        US_ROUTINE(create_rows_sprite),
        US_ROUTINE(colour_row),
        US_ROUTINE(heading_frame_step),
        US_ROUTINE(create_heading_sprite),
    };
    return {section, table};
}

} // namespace us::screens::s40
