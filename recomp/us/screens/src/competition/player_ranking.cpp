// The player ranking screen: ten players of one of the competition's two ranking tables, four
// rows at a time, with their name plates. One entry road per table, the same frame step and
// handlers for both: the rows skip the table's leading players without a value, the view
// scrolls within the rows that have one, and A or B leave.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "librecomp/calling_convention.hpp"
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

namespace us::screens::s38 {
namespace {

// Passed to wait_frames_then by the entry routine, between queueing the screen's files and the
// reset step.
constexpr int16_t entry_wait = 8;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t layer_effects = 7;
// ranking_frame_step compares this number with two different things: the match mode and the two
// side choice bytes.
constexpr uint8_t two_side_mode = 8;
constexpr uint8_t league_mode = 6;
constexpr uint32_t rows = ram::ranking_rows;
// Two lists back to back are read as one run of entries. fill_rows needs that room: with ten rows
// and ten leading entries without a value it starts at entry 10 and reads up to entry 19, the last
// of the 20.
constexpr uint32_t table_entries = 2 * top_player_list::entries;
constexpr uint32_t competitors = 100;
// Where a member's value lies in its competitor's team record: 10 bytes per member, counted from
// 0x0B. Member 3's value is at 0x0B + 30 = 0x29.
constexpr uint32_t value_offset = 0x0B, stats_bytes = 10;
constexpr uint32_t plate_bytes = 768;
constexpr int16_t visible_rows = 4;
constexpr uint32_t plate_kind = 3;

// List A is the table at 0x80188F9C, list B the one at 0x80188F60: each is two of the
// competition's 30-byte top-player lists (20 entries), A from the third on, B from the first.
uint32_t table_of(bool list_a) { return ::us::ram::top_player_lists.address_of(list_a ? 2 : 0); }
// The table follows the kind byte that build_rows stores, so the entry readers below give the
// right list only once that byte is set.
uint32_t shown_table(const routine& r) { return table_of(ram::ranking_table_kind(r.rdram()) != 0); }
mem_ref<int16_t> first_row(uint8_t* rdram) { return screens::ram::first_row(rdram); }

// Entry e of the shown table: byte b sign-extended.
int32_t entry_byte(const routine& r, int16_t e, uint32_t b) {
    // The sign is tested before the cast, because a negative entry cast to unsigned would turn
    // into a huge number and lose its meaning in the message.
    if (e < 0 || static_cast<uint32_t>(e) >= table_entries) {
        r.fatal("entry %d lies outside the table's %u entries\n", e, table_entries);
    }
    // Reading through int8_t makes a byte of 0xFF come out as -1, which is how fill_rows can
    // recognise a negative competitor or member.
    return r.span<int8_t>(shown_table(r) + top_player_list::entry_bytes * static_cast<uint32_t>(e) + b, 1)[0];
}

// This and the four readers after it take an entry number, not a row number. The two differ as
// soon as build_rows has skipped leading entries: with two skipped, row 0 holds entry 2.
void ranking_entry_competitor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_entry_competitor);
    r.ret(entry_byte(r, r.arg<int16_t>(), 0));
}
void ranking_entry_member(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_entry_member);
    r.ret(entry_byte(r, r.arg<int16_t>(), 1));
}
// Goes from the entry to its competitor and from there to the team id in the competitor's record.
// The competitor byte is used as the index as it stands, so it has to name a real record;
// fill_rows checks that before it calls here.
void ranking_entry_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_entry_team);
    const int32_t competitor = entry_byte(r, r.arg<int16_t>(), 0);
    r.ret(int32_t{r.at(::us::ram::competition_team_records, static_cast<uint32_t>(competitor)).team_id().get()});
}
// The squad-table slot of the entry's player: its source team and player index bytes.
int32_t slot_byte(const routine& r, int16_t e, uint32_t b) {
    const int32_t competitor = entry_byte(r, e, 0);
    const int32_t member = entry_byte(r, e, 1);
    // The call returns an address in emulated memory; byte 0 there is the source team and byte 1
    // the player index.
    const uint32_t slot = r.call(engine::fn::get_comp_team_squad_entry, competitor, member);
    return r.span<int8_t>(slot + b, 1)[0];
}
void ranking_entry_source_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_entry_source_team);
    r.ret(slot_byte(r, r.arg<int16_t>(), 0));
}
void ranking_entry_player_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_entry_player_index);
    r.ret(slot_byte(r, r.arg<int16_t>(), 1));
}
// Turns one of the visible slots into a row by adding the scroll position: with first row 6, slot
// 3 shows row 9.
void ranking_row_of_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_row_of_slot);
    r.ret(static_cast<int32_t>(static_cast<int16_t>(first_row(rdram) + r.arg<int16_t>())));
}

// The list A diagnostics go to the print routine the kernel's word names (none set: nothing).
template <typename... Values>
void diagnose(const routine& r, bool list_a, uint32_t text, Values... values) {
    // The word holds the address of a routine and is read afresh for every message, so a print
    // routine set later takes effect at once. Zero must be caught here, since it would otherwise
    // be called as an address.
    const uint32_t print = kernel::ram::debug_message_routine(r.rdram());
    if (list_a && print != 0) {
        r.call(fn_addr{print}, text, values...);
    }
}

// Copies the entries from k on into the parallel row arrays, where index i of every array
// describes the same player. All rows are overwritten, so a second call with another k replaces
// the first result completely.
void fill_rows(const routine& r, bool list_a, int32_t k) {
    for (uint32_t i = 0; i < rows; i++) {
        const auto e = static_cast<int16_t>(k + static_cast<int32_t>(i));
        // Both bytes are checked before anything is looked up with them, because they index the
        // team records and the squad members further down. A competitor byte of 0xFF arrives as -1
        // and stops here, as does competitor 100.
        const int32_t named = entry_byte(r, e, 0);
        const int32_t named_member = entry_byte(r, e, 1);
        if (named < 0 || static_cast<uint32_t>(named) >= competitors || named_member < 0 ||
            static_cast<uint32_t>(named_member) >= squad_members) {
            r.fatal("entry %d names competitor %d, member %d: past the records\n", e, named, named_member);
        }
        r.at(ram::ranking_row_team, i) = static_cast<uint8_t>(r.call<int32_t>(fn::ranking_entry_team, e));
        const int32_t member = r.call<int32_t>(fn::ranking_entry_member, e);
        r.at(ram::ranking_row_member, i) = static_cast<uint8_t>(member);
        const int32_t competitor = r.call<int32_t>(fn::ranking_entry_competitor, e);
        const competition_team_record t = r.at(::us::ram::competition_team_records, static_cast<uint32_t>(competitor));
        // The value is not part of the ranking entry; it is taken from the team record of the
        // competitor, at the member's place, and read unsigned, so it can run from 0 to 255.
        const uint8_t value = r.span<uint8_t>(t.addr() + value_offset + stats_bytes * static_cast<uint32_t>(member), 1)[0];
        r.at(ram::ranking_row_value, i) = value;
        // The participant value is stored unchanged, cut to a byte, and not reduced to 0 or 1.
        r.at(ram::ranking_row_computer_flag, i) = static_cast<uint8_t>(t.participant().get());
        const int32_t source = r.call<int32_t>(fn::ranking_entry_source_team, e);
        const int32_t player = r.call<int32_t>(fn::ranking_entry_player_index, e);
        r.at(ram::ranking_row_source_team, i) = static_cast<uint8_t>(source);
        r.at(ram::ranking_row_player_index, i) = static_cast<uint8_t>(player);
        diagnose(r, list_a, ram::ranking_value_text, uint32_t{value});
        diagnose(r, list_a, ram::ranking_row_text, uint32_t{r.at(ram::ranking_row_team, i).get()}, member, uint32_t{value},
                 source, player);
    }
}

// Works in two passes: fill from entry 0, find the first row with a value, then fill again from
// there. With values 0, 0, 5, 3 the first hit is row 2, and the second pass makes entry 2 the new
// row 0.
void build_rows(const routine& r, bool list_a) {
    uint8_t* rdram = r.rdram();
    frontend::shared::ram::screen_layer_flags(rdram) = layer_effects;
    // Has to come before fill_rows, whose entry reads choose their table by this byte.
    ram::ranking_table_kind(rdram) = list_a ? 1 : 0;
    // The address of the first of the table's two lists; ranking_entry_byte2 reads its entries
    // through this word and not through the kind byte.
    ram::ranking_table_current(rdram) = table_of(list_a);
    ram::ranking_table_other(rdram) = table_of(list_a) + top_player_list::size;
    fill_rows(r, list_a, 0);
    // Stays at the row count when no row has a value; the second pass then shows the entries of
    // the table's second list.
    int32_t k = rows;
    for (uint32_t i = 0; i < rows; i++) {
        if (r.at(ram::ranking_row_value, i) != 0) {
            k = static_cast<int32_t>(i);
            diagnose(r, list_a, ram::ranking_first_value_text, uint32_t{r.at(ram::ranking_row_value, i).get()});
            break;
        }
    }
    diagnose(r, list_a, ram::ranking_start_text, static_cast<uint32_t>(k));
    // With k at 0 the first pass already holds the right rows and nothing needs refilling.
    if (k > 0) {
        fill_rows(r, list_a, k);
    }
    // Releases the sprites that wait_rows_ready holds back; ranking_rows_done_step later sets the
    // flag to 0 again.
    ram::ranking_rows_ready(rdram) = 1;
    uint8_t count = 0;
    // Searching from the end gives the position after the last row with a value, not the number of
    // such rows. Values 5, 3, 0, 2 followed by zeros give 4, so a zero row in between stays within
    // the scroll range. If all are zero the count is 0.
    for (uint32_t i = rows; i > 0; i--) {
        if (r.at(ram::ranking_row_value, i - 1) != 0) {
            count = static_cast<uint8_t>(i);
            break;
        }
    }
    ram::ranking_row_count(rdram) = count;
}
void build_ranking_rows_a(uint8_t* rdram, recomp_context* ctx) { build_rows(routine(rdram, ctx, fn::build_ranking_rows_a), true); }
void build_ranking_rows_b(uint8_t* rdram, recomp_context* ctx) { build_rows(routine(rdram, ctx, fn::build_ranking_rows_b), false); }

// The routine ids in which the two lists differ. The step templates below take a road as a
// parameter and hand over to its next id: reset, load wait, plates, setup, and then the frame step
// that both lists share.
struct list_road {
    const routine_id& reset;
    const routine_id& load_wait;
    const routine_id& plates;
    const routine_id& setup;
    const routine_id& build;
    bool list_a;
};
constexpr list_road road_a{fn::ranking_reset_step_a, fn::ranking_load_wait_step_a, fn::ranking_plates_step_a,
                           fn::ranking_setup_step_a, fn::build_ranking_rows_a, true};
constexpr list_road road_b{fn::ranking_reset_step_b, fn::ranking_load_wait_step_b, fn::ranking_plates_step_b,
                           fn::ranking_setup_step_b, fn::build_ranking_rows_b, false};

// Id names the routine being run, while Road decides where it goes next. The two must belong to
// the same list, or the screen would change lists halfway; the table at the end of the file pairs
// them.
template <const routine_id& Id, const list_road& Road>
void ranking_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::shared::fn::queue_ranking_files);
    r.call(frontend::fn::wait_frames_then, Road.reset, entry_wait);
}

template <const routine_id& Id, const list_road& Road>
void ranking_reset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::ranking_screen_data);
    set_dpad_repeat(r);
    r.call(engine::fn::clear_flag80148100_bit08);
    r.call(frontend::fn::set_next_step, Road.load_wait);
}

template <const routine_id& Id, const list_road& Road>
void ranking_load_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // While the preload returns something other than 0, no next step is set, and the plates step
    // is not reached.
    if (r.call(scene3d::fn::preload_next_team_images) == 0) {
        r.call(frontend::fn::set_next_step, Road.plates);
    }
}

template <const routine_id& Id, const list_road& Road>
void ranking_plates(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // The rows must exist before the loop below, which reads the source team and player index of
    // each one to find its plate.
    r.call(Road.build);
    r.call(engine::fn::set_front_end_flag_08);
    r.call(frontend::shared::fn::reset_squad_plates, plate_kind);
    r.call(frontend::shared::fn::load_decoder_and_init_arena);
    r.call(frontend::shared::fn::begin_plate_loading, 0u);
    for (uint32_t i = 0; i < rows; i++) {
        uint8_t bank = 0;
        uint8_t piece = 0;
        {
            // The callee returns two bytes through pointers, so it needs room in emulated memory.
            // They are copied to locals inside this block, while the frame still exists.
            const recomp::StackFrame frame(ctx, 8);
            r.call(frontend::shared::fn::get_player_plate_source, uint32_t{r.at(ram::ranking_row_source_team, i).get()},
                   uint32_t{r.at(ram::ranking_row_player_index, i).get()}, frame.addr(0), frame.addr(1));
            bank = mem_ref<uint8_t>(rdram, frame.addr(0));
            piece = mem_ref<uint8_t>(rdram, frame.addr(1));
        }
        // Every row gets its own 768-byte buffer, so row 9's plate starts 6912 bytes in. Plates
        // are requested for all rows, not just the four in view, so the handlers that scroll have
        // nothing to load.
        r.call(frontend::shared::fn::request_plate_image, uint32_t{bank}, uint32_t{piece},
               frontend::shared::ram::squad_plate_buffers_side0 + plate_bytes * i);
    }
    r.call(frontend::fn::set_next_step, Road.setup);
}

template <const routine_id& Id, const list_road& Road>
void ranking_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(engine::fn::set_front_end_flag_08);
    store<uint16_t>(rdram, game_state_addr + 0x1C, 1);
    first_row(rdram) = 0;
    // Kept zero-based: round 1 gives 0, which the movement marks take to mean that there is no
    // earlier round to compare with.
    screens::ram::latest_round_index(rdram) =
        static_cast<int16_t>(r.at(::us::ram::competition_headers, 0).round() - 1);
    // List A is built a second time here, while list B keeps the rows from its plates step. The
    // build starts again from the table, so an unchanged table gives the same rows and the plates
    // still match.
    if (Road.list_a) {
        r.call(fn::build_ranking_rows_a);
    }
    // The league graphics need both conditions; league mode with any other number of legs gets the
    // ordinary graphic of the list.
    const bool league = kernel::ram::match_mode(rdram) == league_mode &&
                        r.at(::us::ram::competition_headers, 0).legs() == 1;
    r.call(frontend::fn::create_sprite_task, Road.list_a ? (league ? ram::ranking_graphic_a_league : ram::ranking_graphic_a)
                                                         : (league ? ram::ranking_graphic_b_league : ram::ranking_graphic_b));
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    // The last step of the road: from here on ranking_frame_step is the routine that runs the
    // screen.
    r.call(engine::fn::begin_screen_entry, fn::ranking_frame_step, entry_effect_frames);
}

// Follows the current side to its port byte and from there to that controller's input record.
// Callers therefore set current_side first; any value other than 0 counts as side 1.
void serve_side(const routine& r, uint32_t task, uint32_t object) {
    const uint32_t side = frontend::ram::current_side(r.rdram()) != 0 ? 1 : 0;
    const uint32_t controller = r.span<uint8_t>(::us::ram::side_ports, 2)[side];
    dispatch_menu_input(r, task, object, ram::ranking_handlers, r.at(::us::ram::input_repeat_records, controller).pressed());
}

void ranking_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    const mem_span<uint8_t> side_bytes = r.span<uint8_t>(::us::ram::side_choice_bytes + 2, 2);
    // In this case one side alone controls the screen, picked by the first mode-8 side byte: 0
    // gives side 1, anything else side 0. The return keeps the other side from being served as
    // well.
    if (kernel::ram::match_mode(rdram) == two_side_mode && (side_bytes[0] == two_side_mode || side_bytes[1] == two_side_mode)) {
        frontend::ram::current_side(rdram) = r.at(frontend::ram::mode8_side_bytes, 0) == 0 ? 1 : 0;
        serve_side(r, task, object);
        return;
    }
    frontend::ram::current_side(rdram) = 0;
    // Serves side 0, then side 1. The flip after each pass takes the side from 0 to 1 and back, so
    // it ends at 0 unless a handler changes it.
    for (uint32_t k = 0; k < 2; k++) {
        serve_side(r, task, object);
        frontend::ram::current_side(rdram) = static_cast<int8_t>(1 - frontend::ram::current_side(rdram));
    }
}

template <const routine_id& Id>
void clear_layer_effects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Takes back the layer flags that build_rows set; both leaving handlers do this before they
    // start the exit.
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
}

void ranking_input_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_input_confirm);
    r.call(fn::ranking_clear_layer_effects);
    // The argument is what tells the two ways out apart: 1 here, 0 in ranking_input_back, which
    // also requests no sound of its own.
    r.call(engine::fn::begin_screen_exit, uint8_t{1});
    r.call(frontend::fn::request_sound_256);
    r.call(frontend::fn::update_mode8_side_bytes);
}

void ranking_input_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_input_back);
    r.call(fn::ranking_clear_layer_effects);
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
    r.call(frontend::fn::update_mode8_side_bytes);
}

void ranking_input_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_input_up);
    const mem_ref<int16_t> first = first_row(rdram);
    // The reference writes straight to emulated memory, so the step is stored first and corrected
    // after. At row 0 it becomes -1, is put back to 0, and no sound is requested.
    first = static_cast<int16_t>(first - 1);
    if (first < 0) {
        first = 0;
    } else {
        r.call(frontend::fn::request_sound_257);
    }
}

void ranking_input_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_input_down);
    const mem_ref<int16_t> first = first_row(rdram);
    first = static_cast<int16_t>(first + 1);
    const int16_t count = ram::ranking_row_count(rdram);
    // With four rows or fewer everything fits, and the view is held at the top.
    if (count <= visible_rows) {
        first = 0;
    } else if (first > count - visible_rows) {
        // The last window ends at the last row with a value. With a count of 7 the first row can
        // reach 3; one more press makes 4, which is set back to 3 without a sound.
        first = static_cast<int16_t>(count - visible_rows);
    } else {
        r.call(frontend::fn::request_sound_257);
    }
}

} // namespace

routine_table player_ranking_routines() {
    // Static storage keeps the entries alive after the function returns. Left, right and no input
    // are registered with no_effect, so they have handlers to run but change nothing on this
    // screen.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(ranking_screen_entry_a, ranking_entry<fn::ranking_screen_entry_a, road_a>),
        US_TEMPLATE_ROUTINE(ranking_screen_entry_b, ranking_entry<fn::ranking_screen_entry_b, road_b>),
        US_TEMPLATE_ROUTINE(ranking_reset_step_a, ranking_reset<fn::ranking_reset_step_a, road_a>),
        US_TEMPLATE_ROUTINE(ranking_reset_step_b, ranking_reset<fn::ranking_reset_step_b, road_b>),
        US_TEMPLATE_ROUTINE(ranking_load_wait_step_a, ranking_load_wait<fn::ranking_load_wait_step_a, road_a>),
        US_TEMPLATE_ROUTINE(ranking_load_wait_step_b, ranking_load_wait<fn::ranking_load_wait_step_b, road_b>),
        US_TEMPLATE_ROUTINE(ranking_plates_step_a, ranking_plates<fn::ranking_plates_step_a, road_a>),
        US_TEMPLATE_ROUTINE(ranking_plates_step_b, ranking_plates<fn::ranking_plates_step_b, road_b>),
        US_TEMPLATE_ROUTINE(ranking_setup_step_a, ranking_setup<fn::ranking_setup_step_a, road_a>),
        US_TEMPLATE_ROUTINE(ranking_setup_step_b, ranking_setup<fn::ranking_setup_step_b, road_b>),
        US_ROUTINE(build_ranking_rows_a),
        US_ROUTINE(build_ranking_rows_b),
        US_ROUTINE(ranking_frame_step),
        US_ROUTINE(ranking_input_confirm),
        US_ROUTINE(ranking_input_back),
        US_ROUTINE(ranking_input_up),
        US_ROUTINE(ranking_input_down),
        US_TEMPLATE_ROUTINE(ranking_input_left, no_effect<fn::ranking_input_left>),
        US_TEMPLATE_ROUTINE(ranking_input_right, no_effect<fn::ranking_input_right>),
        US_TEMPLATE_ROUTINE(ranking_input_none, no_effect<fn::ranking_input_none>),
        US_TEMPLATE_ROUTINE(ranking_clear_layer_effects, clear_layer_effects<fn::ranking_clear_layer_effects>),
        US_TEMPLATE_ROUTINE(ranking_clear_layer_effects_b, clear_layer_effects<fn::ranking_clear_layer_effects_b>),
        US_ROUTINE(ranking_entry_competitor),
        US_ROUTINE(ranking_entry_member),
        US_ROUTINE(ranking_entry_team),
        US_ROUTINE(ranking_entry_source_team),
        US_ROUTINE(ranking_entry_player_index),
        US_ROUTINE(ranking_row_of_slot),
    };
    return {section, table};
}

} // namespace us::screens::s38
