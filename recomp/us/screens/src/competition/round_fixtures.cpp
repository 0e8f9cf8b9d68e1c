// The round fixtures screen: the pairings of one round of the competition in progress, seven at
// a time. Its entry and loading steps, the set-up, the frame step with one handler per menu code
// (scroll the pairings, page the rounds, leave forward or back), the ordering of a round's
// pairings after the first, and the match set-up on leaving: the teams of pairing 0 of the round
// shown at set-up go into both team records, the first user team's on side 0, whatever round is
// on screen by then.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s38 {
namespace {

// Opening the screen is a chain of steps, each naming its successor: a wait of 2 frames, the file
// queue, a wait of 5, the reset, a wait of 4, the image preload, the set-up and then the frame
// step. The round shown, the first row and the pairing list live in emulated memory, where the
// menu handlers change them and the frame step clamps the row afterwards. Paging to another round
// refills the list and sorts it again. The teams for the match are saved at set-up, and both ways
// out read those saved values rather than the list.
constexpr int16_t entry_wait = 2;
constexpr int16_t files_wait = 5;
constexpr int16_t reset_wait = 4;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t layer_effects = 7;
constexpr uint8_t fixtures_match_mode = 6;
// The frame step subtracts this from the number of pairings to find the last first row. The limits
// in fixtures_scroll_down rest on the same seven rows and have to change with it.
constexpr int16_t visible_rows = 7;

competition_header header(const routine& r) { return r.at(::us::ram::competition_headers, 0); }
// This is the same value that the ranking rows read as their latest round, so paging here changes
// what they would read.
mem_ref<int16_t> round_shown(uint8_t* rdram) { return screens::ram::latest_round_index(rdram); }
// The first pairing row on screen, kept between visits unless a set-up clears it.
mem_ref<int16_t> first_row(uint8_t* rdram) { return gfx2d::ram::pak_test_cursor(rdram); }

int32_t team_of_entry(const routine& r, int8_t entry) { return r.call<int32_t>(engine::fn::get_434_record_byte0, entry); }

void fill_round(const routine& r, int16_t round) { r.call(frontend::fn::call_func_801F551C_on_130a6e, round); }

void fixtures_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fixtures_screen_entry);
    r.call(frontend::fn::wait_frames_then, fn::fixtures_queue_files_step, entry_wait);
}

void fixtures_queue_files_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fixtures_queue_files_step);
    r.call(frontend::shared::fn::queue_common_file_list);
    r.call(frontend::fn::wait_frames_then, fn::fixtures_reset_step, files_wait);
}

void fixtures_reset_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fixtures_reset_step);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::fixtures_screen_data);
    set_dpad_repeat(r);
    r.call(engine::fn::clear_flag80148100_bit08);
    r.call(frontend::shared::fn::build_special_team_name_textures);
    r.call(frontend::fn::wait_frames_then, fn::fixtures_load_wait_step, reset_wait);
}

void fixtures_load_wait_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fixtures_load_wait_step);
    // While the preload returns anything but zero, no next step is named and the set-up is held
    // back.
    if (r.call(scene3d::fn::preload_next_team_images) == 0) {
        r.call(frontend::fn::set_next_step, fn::fixtures_setup_step);
    }
}

void fixtures_setup_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fixtures_setup_step);
    // The list address has to be stored before prepare_fixtures_state runs, because the sort
    // called there reads the list through it.
    ram::fixtures_list_address(rdram) = frontend::ram::screen_round_pairs;
    r.call(scene3d::fn::clear_words_800c0294);
    r.call(scene3d::fn::setup_grid_meshes);
    r.call(engine::fn::set_front_end_flag_08);
    round_shown(rdram) = header(r).round().get();
    // The pairings must be filled in before prepare_fixtures_state, which takes the match teams
    // from pairing 0 and then sorts the rest.
    fill_round(r, round_shown(rdram));
    ram::fixtures_visible_rows(rdram) = visible_rows;
    first_row(rdram) = 0;
    r.call(gfx2d::fn::reset_palette_slots);
    r.call(fn::prepare_fixtures_state);
    // A legs value of 1 selects the script for two legs. fixtures_next_round reads the field the
    // same way, taking a nonzero value to mean the whole table of rounds.
    r.call(frontend::fn::create_sprite_task, header(r).legs() == 1 ? ram::fixtures_script_two_legs : ram::fixtures_script);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::fixtures_frame_step, entry_effect_frames);
}

void prepare_fixtures_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_fixtures_state);
    frontend::shared::ram::screen_layer_flags(rdram) = layer_effects;
    kernel::ram::match_mode(rdram) = fixtures_match_mode;
    // Pairing 0 is read while the list still holds the round chosen at set-up. Its two entries are
    // turned into team ids and stored apart, since paging overwrites the list.
    const mem_span<int8_t> pair = r.span<int8_t>(frontend::ram::screen_round_pairs, 2);
    ram::user_match_home_team(rdram) = static_cast<uint8_t>(team_of_entry(r, pair[0]));
    ram::user_match_away_team(rdram) = static_cast<uint8_t>(team_of_entry(r, pair[1]));
    r.call(fn::sort_round_pairings);
}

void fixtures_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fixtures_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    // Kept for the comparison at the end, because the handlers below may move the row.
    const int16_t before = first_row(rdram);
    dispatch_menu_input(r, task, object, ram::fixtures_handlers, menu_buttons(r));
    const int32_t pairings = r.call<int32_t>(engine::fn::get_round_match_count);
    const int32_t top = pairings - ram::fixtures_visible_rows(rdram);
    // The scroll handlers can step past either end, and this brings the row back. With 8 pairings
    // and 7 visible rows the top is 1, so a row of 2 returns to 1.
    first_row(rdram) = static_cast<int16_t>(r.call<int32_t>(engine::fn::clamp_int, int32_t{first_row(rdram)}, 0, top));
    // The comparison comes after the clamp, so pressing against an end, where the row finishes
    // where it began, makes no sound.
    if (first_row(rdram) != before) {
        r.call(frontend::fn::request_sound_257);
    }
}

void fixtures_go_forward(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fixtures_go_forward);
    r.call(frontend::fn::request_sound_256);
    // The match teams are set up before the exit begins and before the line-ups are prepared, so
    // the line-up call finds them in place.
    r.call(fn::set_match_teams_from_pairing);
    r.call(engine::fn::begin_screen_exit, uint8_t{1});
    r.call(gfx2d::fn::prepare_team_lineups);
}

void fixtures_go_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fixtures_go_back);
    // Going back sets up the same teams as going forward. The difference lies in the exit value 0
    // instead of 1, the missing sound request and the line-ups, which are not prepared.
    r.call(fn::set_match_teams_from_pairing);
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
}

// The global holds the address of the arrow's sprite record, which is looked up anew on each call.
void arrow_visible(const routine& r, const global<uint32_t>& arrow, bool visible) {
    r.view<sprite_record>(arrow(r.rdram())).draw_state() = visible ? 1 : 0;
}
// The scroll distance comes from the category class rather than being fixed at one row, which is
// why the handlers test ranges and not exact rows.
int16_t scroll_step(const routine& r) { return static_cast<int16_t>(r.call<int32_t>(frontend::fn::get_mode_category_class)); }

void fixtures_scroll_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fixtures_scroll_up);
    first_row(rdram) = static_cast<int16_t>(first_row(rdram) - scroll_step(r));
    arrow_visible(r, ram::fixtures_more_below_arrow, true);
    // The row may be negative at this point, since the clamp runs later in the frame step. Testing
    // below 1 hides the upper arrow for 0 and for an overshoot alike.
    if (first_row(rdram) < 1) {
        arrow_visible(r, ram::fixtures_more_above_arrow, false);
    }
}

void fixtures_scroll_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fixtures_scroll_down);
    first_row(rdram) = static_cast<int16_t>(first_row(rdram) + scroll_step(r));
    arrow_visible(r, ram::fixtures_more_above_arrow, true);
    // The limit is the pairings less the seven visible rows: 16 teams make 8 pairings and give 1,
    // and 32 teams make 16 and give 9. Team counts other than 16 all take 9.
    const int16_t limit = header(r).team_count() == 16 ? 1 : 9;
    if (first_row(rdram) >= limit) {
        arrow_visible(r, ram::fixtures_more_below_arrow, false);
    }
}

// The fill rewrites the list in place, so the sort must follow it. The first row is left alone,
// and the new round opens at the same scroll position.
void change_round(const routine& r, int16_t round) {
    round_shown(r.rdram()) = round;
    r.call(frontend::fn::request_sound_257);
    fill_round(r, round);
    r.call(fn::sort_round_pairings);
}

template <const routine_id& Id>
void previous_round_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Round indexes start at 0, so the first round has no predecessor. The call after the test is
    // made even when the round did not change.
    if (round_shown(rdram) > 0) {
        change_round(r, static_cast<int16_t>(round_shown(rdram) - 1));
    }
    r.call(fn::round_change_stub, static_cast<uint8_t>(round_shown(rdram)));
}

void fixtures_next_round(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fixtures_next_round);
    const int16_t rounds = static_cast<int16_t>(r.call<uint8_t>(engine::fn::get_mode_table_byte));
    // Two legs play every round of the table; one leg half of them.
    const uint8_t last = static_cast<uint8_t>(header(r).legs() != 0 ? rounds - 1 : rounds / 2 - 1);
    if (last > round_shown(rdram)) {
        change_round(r, static_cast<int16_t>(round_shown(rdram) + 1));
    }
    r.call(fn::round_change_stub, static_cast<uint8_t>(round_shown(rdram)));
}

// Pairings 1 to n in the order of the home team's id, then home and away entry: the key is
// formed from the sign-extended bytes, so an empty byte (0xFF) sorts by its sign. A negative
// away byte sets every bit above it too, so the key alone no longer holds the home byte: each
// sorted key takes back the bytes of the first pairing not yet placed that has it, which keeps
// the order the sort gives and every pairing's own teams.
void sort_pairings(const routine& r, uint32_t list) {
    constexpr uint32_t most_pairs = 15;
    // The count leaves out pairing 0: 7 of 8 pairings in category 0, and 15 of 16 otherwise, which
    // is also the size of the local array.
    const uint32_t n = r.call<int16_t>(engine::fn::get_mode_category) == 0 ? 7 : most_pairs;
    // Two bytes make a pairing, so starting at list + 2 keeps pairing 0 out of the sort and at the
    // head of the list.
    const mem_span<int8_t> pairs = r.span<int8_t>(list + 2, 2 * n);
    const mem_span<int32_t> entries = r.span<int32_t>(engine::ram::sort_work_table, 2 * n);
    struct pairing {
        int32_t key;
        int8_t home, away;
        bool placed;
    };
    pairing before[most_pairs];
    for (uint32_t i = 0; i < n; i++) {
        const int8_t h = pairs[2 * i];
        const int8_t a = pairs[2 * i + 1];
        // A negative home byte sets every bit above the away byte, so its team id counts for
        // nothing and names no record.
        const uint32_t t = h < 0 ? 0xFF : static_cast<uint32_t>(team_of_entry(r, h)) & 0xFF;
        // Team 20 with home entry 5 and away entry 9 gives (20 << 16) + (5 << 8) + 9 = 1312009. An
        // away byte of -1 turns the whole key into -1, whatever the home team, and a home byte of
        // -1 with away 9 gives -247.
        const int32_t key = static_cast<int32_t>((t << 16) | (static_cast<uint32_t>(int32_t{h}) << 8) |
                                                 static_cast<uint32_t>(int32_t{a}));
        before[i] = {key, h, a, false};
        // An entry is two words, and the first repeats the sign of the key: 0 for a positive key,
        // -1 for a negative one. Together they form the key as a 64-bit value, high word first.
        entries[2 * i] = key >> 31;
        entries[2 * i + 1] = key;
    }
    // The sort reorders the work table and leaves the copies in before as they were, so the
    // original bytes can still be found by key.
    r.call(engine::fn::insertion_sort_entries, engine::ram::sort_work_table, static_cast<int16_t>(n));
    for (uint32_t i = 0; i < n; i++) {
        const int32_t key = entries[2 * i + 1];
        pairing* from = nullptr;
        for (uint32_t j = 0; j < n && from == nullptr; j++) {
            // Several pairings can share the key -1. The placed mark makes each of them serve
            // once, in their original order; without it the first would be written repeatedly and
            // the others lost.
            if (!before[j].placed && before[j].key == key) {
                from = &before[j];
            }
        }
        // Reached if the work table comes back with a key that was not put in, or with one more
        // often than it was put in.
        if (from == nullptr) [[unlikely]] {
            r.fatal("the sorted pairings hold a key no pairing had\n");
        }
        from->placed = true;
        pairs[2 * i] = from->home;
        pairs[2 * i + 1] = from->away;
    }
}

void sort_round_pairings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sort_round_pairings);
    sort_pairings(r, ram::fixtures_list_address(rdram));
}
void sort_round_pairings_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sort_round_pairings_b);
    sort_pairings(r, ram::results_list_address(rdram));
}

void set_match_teams_from_pairing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_match_teams_from_pairing);
    // Clears the layer flags that prepare_fixtures_state had set to 7, on both ways out of the
    // screen.
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    const int32_t user_team = team_of_entry(r, r.at(::us::ram::participant_records, 0).id());
    const uint8_t home = ram::user_match_home_team(rdram);
    const uint8_t away = ram::user_match_away_team(rdram);
    // The user's team takes side 0 even when it plays away: home 12, away 30 and user team 30 give
    // side 0 = 30 and side 1 = 12. If neither team is the user's, the away team goes on side 0.
    const bool user_home = int32_t{home} == user_team;
    const uint8_t side0 = user_home ? home : away;
    const uint8_t side1 = user_home ? away : home;
    set_up_match_teams(r, side0, side1);
}

} // namespace

routine_table round_fixtures_routines() {
    // One handler template serves both previous-round ids and one sorter both lists, while the ids
    // remain separate entries here. round_change_stub shares the no_effect template with the three
    // no-action entries.
    static constexpr routine_entry table[] = {
        US_ROUTINE(fixtures_screen_entry),
        US_ROUTINE(fixtures_queue_files_step),
        US_ROUTINE(fixtures_reset_step),
        US_ROUTINE(fixtures_load_wait_step),
        US_ROUTINE(fixtures_setup_step),
        US_ROUTINE(fixtures_frame_step),
        US_ROUTINE(prepare_fixtures_state),
        US_ROUTINE(fixtures_go_forward),
        US_ROUTINE(fixtures_go_back),
        US_ROUTINE(fixtures_scroll_up),
        US_ROUTINE(fixtures_scroll_down),
        US_TEMPLATE_ROUTINE(fixtures_previous_round, previous_round_handler<fn::fixtures_previous_round>),
        US_TEMPLATE_ROUTINE(fixtures_previous_round_b, previous_round_handler<fn::fixtures_previous_round_b>),
        US_ROUTINE(fixtures_next_round),
        US_TEMPLATE_ROUTINE(fixtures_no_action_1, no_effect<fn::fixtures_no_action_1>),
        US_TEMPLATE_ROUTINE(fixtures_no_action_2, no_effect<fn::fixtures_no_action_2>),
        US_TEMPLATE_ROUTINE(fixtures_no_action_3, no_effect<fn::fixtures_no_action_3>),
        US_TEMPLATE_ROUTINE(round_change_stub, no_effect<fn::round_change_stub>),
        US_ROUTINE(sort_round_pairings),
        US_ROUTINE(sort_round_pairings_b),
        US_ROUTINE(set_match_teams_from_pairing),
    };
    return {section, table};
}

} // namespace us::screens::s38
