// The competition progress screen: between the matches of a competition, the league's results
// cross-table (scrolled over rows and columns when eight teams play) or, in match modes 7 and 13,
// a block of four teams of the bracket or a group, moved four positions at a time. A or B leaves
// with exit code 1 or 0.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "progress_view.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s42 {
namespace {

// The wait handed to wait_frames_then between queuing the files and running setup.
constexpr int16_t entry_wait = 6;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t layer_effects = 3;
// The value of a side's choice byte that makes frame_buttons listen to a single controller.
constexpr uint8_t one_side_only = 8;

// Queues the files first and only then schedules setup, which runs after the wait and builds the
// screen.
void progress_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::progress_screen_entry);
    r.call(frontend::shared::fn::queue_screen_files);
    r.call(kernel::fn::queue_file_list_801be480);
    r.call(frontend::shared::fn::queue_file_list_803f0670);
    r.call(frontend::fn::wait_frames_then, fn::progress_screen_setup, entry_wait);
}

// Clears the frame byte together with its copy, which the frame step refreshes from it on each
// frame.
void progress_screen_init_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::progress_screen_init_flags);
    frontend::shared::ram::screen_layer_flags(rdram) = layer_effects;
    ram::progress_frame_byte(rdram) = 0;
    ram::progress_frame_byte_copy(rdram) = 0;
}

void clear_layer_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_layer_flags);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
}

// The matchday the table shows and, in match mode 8, the matches played: a matchday counts once
// one of its matches is played.
void set_matchday(const routine& r) {
    const competition_header h = header(r);
    // Outside match mode 8 the round is the matchday as it stands. The id of team record 0 is
    // refreshed here too, and matches_played is left untouched.
    if (!mode8(r.rdram())) {
        ram::progress_matchday(r.rdram()) = h.round();
        r.at(::us::ram::team_records, 0).team_id() = r.call<uint8_t>(engine::fn::get_1240_record_434_byte, 0);
        return;
    }
    // Each match takes two teams, so 8 teams play 4 matches per matchday.
    const int32_t per_matchday = h.team_count() / 2;
    // With 8 teams and round 3, two matches played give matchday 3 and 3 * 4 + 2 = 14 matches.
    // With none played the table still shows matchday 2 and 12 matches. In round 0 with none
    // played the matchday is -1.
    if (r.call<int32_t>(frontend::fn::count_set_bytes_8017bebe) != 0) {
        ram::progress_matchday(r.rdram()) = h.round();
        const int32_t played = r.call<int32_t>(frontend::fn::count_set_bytes_8017bebe);
        ram::matches_played(r.rdram()) = static_cast<int16_t>(h.round() * per_matchday + played);
    } else {
        ram::progress_matchday(r.rdram()) = static_cast<int8_t>(h.round() - 1);
        ram::matches_played(r.rdram()) = static_cast<int16_t>(h.round() * per_matchday);
    }
}

// The tournament view opens at the block of the first pairing whose team has an entrant record;
// with none the block of the last visit stays.
void start_at_entrant_block(const routine& r) {
    // Two teams per match, so the pairing list is searched over twice the match count.
    const int32_t searched = 2 * r.call<int32_t>(engine::fn::get_round_match_count);
    for (int32_t k = 0; k < searched; k++) {
        // A clear bit 0x80 in the lookup's result is taken to mean that the team has an entrant
        // record.
        if ((r.call<uint32_t>(engine::fn::lookup_1240_record_by_id, int32_t{pairing(r, k)}) & 0x80) == 0) {
            const int32_t last_block = header(r).team_count() - 4;
            // Clearing the two low bits rounds k down to the start of its block of four: pairing 6
            // opens block 4. The clamp keeps the whole block within the teams; with 16 teams the
            // last start is 12.
            ram::cup_view_start(r.rdram()) = static_cast<int16_t>(r.call<int32_t>(engine::fn::clamp_int, k & ~3, 0, last_block));
            return;
        }
    }
}

// Prepares all shared state before any sprite exists. The matchday, the totals column, the scrolls
// and the block start have to be final when the sprite task is created, because the hooks read
// them to choose digits, teams and places.
void progress_screen_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::progress_screen_setup);
    const competition_header h = header(r);
    const bool cup = tournament_view(rdram);
    set_matchday(r);
    // Column of the totals table for league_total: 4, 6 and 8 teams give 0, 1 and 2. The
    // tournament view uses column 0.
    ram::totals_column(rdram) = static_cast<int8_t>(cup ? 0 : (h.team_count() >> 1) - 2);
    if (cup) {
        h.league_size() = mode_category(r) != 3 ? 1 : 0;
    }
    ram::progress_spare_byte(rdram) = 0;
    ram::grid_column_scroll(rdram) = 0;
    ram::grid_row_scroll(rdram) = 0;
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::progress_screen_data);
    set_dpad_repeat(r);
    r.call(engine::fn::set_front_end_flag_08);
    r.view<game_state>(game_state_addr).scheduler_running() = 1;
    // Matches no block start, so the row arrow chooses its script on its first step.
    ram::arrow_last_start(rdram) = 0xFF;
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    r.call(fn::progress_screen_init_flags);
    uint32_t graphic = ram::league_view_graphic;
    if (cup) {
        const int32_t day = mode_category(r) == 3 ? 0 : ram::progress_matchday(rdram).get();
        // Comes before the search for the entrant's block, which reads the pairings. Category 3
        // always passes 0, the others the matchday.
        r.call(frontend::fn::call_func_801F551C_on_130a6e, day);
        start_at_entrant_block(r);
        // The grid covers one block, so the start has to be chosen before it is built.
        r.call(fn::build_cup_result_grid, int32_t{ram::progress_matchday(rdram)}, int32_t{ram::cup_view_start(rdram)});
        graphic = ram::cup_view_graphic;
    } else {
        r.call(fn::build_league_result_grid, int32_t{ram::progress_matchday(rdram)});
    }
    r.call(frontend::fn::create_sprite_task, graphic);
    r.call(scene3d::fn::clear_words_800c0294);
    r.call(scene3d::fn::setup_grid_meshes);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    // The clip window has to match the layout, whose table has its own place and size.
    if (fixed_layout(r)) {
        r.call(engine::fn::set_clip_window, uint8_t{0}, uint16_t{165}, uint16_t{108}, uint16_t{267}, uint16_t{182});
    } else {
        r.call(engine::fn::set_clip_window, uint8_t{0}, uint16_t{137}, uint16_t{86}, uint16_t{294}, uint16_t{200});
    }
    r.call(engine::fn::finish_screen_entry_effect);
    // From here on the frame step runs the screen.
    r.call(engine::fn::begin_screen_entry, fn::progress_screen_frame_step, entry_effect_frames);
}

// In match mode 8 with one side chosen to play alone only that side's controller works.
uint16_t frame_buttons(const routine& r) {
    const auto side_choice = [&r](uint32_t side) { return r.span<uint8_t>(::us::ram::side_choice_bytes + 2 + side, 1)[0]; };
    // Both choice bytes are tested because either side may be the one that plays alone. If neither
    // is, both controllers work.
    if (mode8(r.rdram()) && (side_choice(0) == one_side_only || side_choice(1) == one_side_only)) {
        // A first side byte of 0 selects side 1, any other value side 0. The result is also stored
        // as the current side.
        const int8_t side = r.at(frontend::ram::mode8_side_bytes, 0) == 0 ? 1 : 0;
        frontend::ram::current_side(r.rdram()) = side;
        // A side is not a controller number: the port table says which controller the side uses,
        // and that number selects the input record.
        const uint8_t controller = r.span<uint8_t>(::us::ram::side_ports + static_cast<uint32_t>(side), 1)[0];
        return r.at(::us::ram::input_repeat_records, controller).pressed();
    }
    return either_controller_buttons(r);
}

// Handles one frame: layers first, then input, then the range of the tournament block. A handler
// may push the start four positions too far, and the clamp after it brings the start back within
// the same frame.
void progress_screen_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::progress_screen_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    ram::progress_frame_byte_copy(rdram) = ram::progress_frame_byte(rdram).get();
    dispatch_menu_input(r, task, object, ram::progress_handlers, frame_buttons(r));
    if (tournament_view(rdram)) {
        // The last block start, four below the number of positions: 44 for 48, 12 for 16 and 28
        // for 32. Category 2 is tested first, so it gets 44 in match mode 13 too.
        const uint8_t last = mode_category(r) == 2 ? 44 : kernel::ram::match_mode(rdram) == 13 ? 12 : 28;
        ram::cup_view_max(rdram) = last;
        const mem_ref<int16_t> start = ram::cup_view_start(rdram);
        if (start < 0) {
            start = 0;
        } else if (start > last) {
            start = last;
        }
    }
}

// Both ways out end here and differ only in their exit code and in what they do beforehand.
void leave(const routine& r, uint8_t code) {
    r.call(engine::fn::begin_screen_exit, code);
    r.call(frontend::fn::update_mode8_side_bytes);
}

void progress_screen_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::progress_screen_confirm);
    r.call(frontend::fn::request_sound_256);
    leave(r, 1);
}

// Unlike confirming, going back switches the layer flags off before the exit begins and requests
// no sound.
void progress_screen_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::progress_screen_back);
    r.call(fn::clear_layer_flags);
    leave(r, 0);
}

void cursor_sound(const routine& r) { r.call(frontend::fn::request_sound_257); }
bool eight_teams(const routine& r) { return header(r).team_count() == 8; }

// Moves the tournament block by four positions and rebuilds it; the frame step clamps the block
// after the handler, so only a move that stays in range sounds.
int16_t move_block(const routine& r, int32_t by) {
    const mem_ref<int16_t> start = ram::cup_view_start(r.rdram());
    start = static_cast<int16_t>(start + by);
    // The grid holds only the visible block, so each move has to build it again for the new start.
    r.call(fn::build_cup_result_grid, int32_t{ram::progress_matchday(r.rdram())}, int32_t{start});
    // Returned before the clamp, so callers can see a move out of range: up from 0 gives -4, and
    // down from 28 with a maximum of 28 gives 32.
    return start;
}

// One step of a table scroll from 0 to 2.
void scroll(const routine& r, const mem_ref<int16_t>& position, int32_t by) {
    // The position is tested before it changes, so no clamp is needed: up works from 1 and 2, down
    // from 0 and 1. With six rows and a scroll of 2, the last row shows index 5 + 2 = 7, the
    // eighth team.
    if (by < 0 ? position > 0 : position <= 1) {
        position = static_cast<int16_t>(position + by);
        cursor_sound(r);
    }
}

// The tournament view is tested first, so there up moves the block even if eight teams take part.
void progress_scroll_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::progress_scroll_up);
    if (tournament_view(rdram)) {
        if (move_block(r, -4) >= 0) {
            cursor_sound(r);
        }
    } else if (eight_teams(r)) {
        scroll(r, ram::grid_row_scroll(rdram), -1);
    }
}

void progress_scroll_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::progress_scroll_down);
    if (tournament_view(rdram)) {
        // The handler runs before the frame step writes the maximum, so this compares with the
        // value from an earlier frame.
        if (move_block(r, 4) <= ram::cup_view_max(rdram)) {
            cursor_sound(r);
        }
    } else if (eight_teams(r)) {
        scroll(r, ram::grid_row_scroll(rdram), 1);
    }
}

// Left and right have no tournament branch; they move the column scroll whenever there are eight
// teams.
void progress_scroll_left(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::progress_scroll_left);
    if (eight_teams(r)) {
        scroll(r, ram::grid_column_scroll(rdram), -1);
    }
}

void progress_scroll_right(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::progress_scroll_right);
    if (eight_teams(r)) {
        scroll(r, ram::grid_column_scroll(rdram), 1);
    }
}

} // namespace

// The six empty handlers share one template and differ only in the routine they stand for. The
// button handlers are not called by name in this file; the frame step passes the handler table to
// the menu dispatcher.
routine_table progress_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(progress_screen_entry),
        US_ROUTINE(progress_screen_setup),
        US_ROUTINE(progress_screen_init_flags),
        US_ROUTINE(progress_screen_frame_step),
        US_ROUTINE(progress_screen_confirm),
        US_ROUTINE(progress_screen_back),
        US_ROUTINE(clear_layer_flags),
        US_ROUTINE(progress_scroll_up),
        US_ROUTINE(progress_scroll_down),
        US_ROUTINE(progress_scroll_left),
        US_ROUTINE(progress_scroll_right),
        US_TEMPLATE_ROUTINE(empty_handler_1, no_effect<fn::empty_handler_1>),
        US_TEMPLATE_ROUTINE(empty_handler_2, no_effect<fn::empty_handler_2>),
        US_TEMPLATE_ROUTINE(empty_handler_3, no_effect<fn::empty_handler_3>),
        US_TEMPLATE_ROUTINE(empty_handler_4, no_effect<fn::empty_handler_4>),
        US_TEMPLATE_ROUTINE(empty_handler_5, no_effect<fn::empty_handler_5>),
        US_TEMPLATE_ROUTINE(empty_handler_6, no_effect<fn::empty_handler_6>),
    };
    return {section, table};
}

} // namespace us::screens::s42
