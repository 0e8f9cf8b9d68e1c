// The last round results screen: the pairings of the round played last, four at a time, opened
// at the page of the first pairing a user team plays in, scrolled within the pairings and left
// forward only. Its display draws per visible pairing the plates with their flags, the goals of
// the round, the half-row backgrounds and markers of the first user team, per team the counts of
// wins, losses and one-point results, a scroll bar, and the heading with the round in its leg.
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
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s38 {
namespace {

// Shows a scrolling list by keeping one shared number, the first visible row, from which the
// display routines work out their pairing. Set-up fills and sorts the pairings, picks the opening
// row and starts the sprite script; after that the frame step runs the pad's handler and clamps
// the row. Display routines turn a sprite's parameter and the first row into a list byte, that
// byte into a competition entry, and the entry into its record. Creation routines store sprite and
// flag addresses in tables, which the refreshing routines read, so creation has to come first.
constexpr int16_t entry_wait = 2;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t layer_effects = 7;
constexpr uint8_t results_match_mode = 6;
constexpr int16_t visible_rows = 4;
constexpr float flag_scale = 0.0042f;
constexpr uint16_t heading_list = 49;
// Digits 0 to 9 are consecutive images from this entry on, so a count digit 7 is entry 87; the
// score digits work the same way from 32, where 7 is entry 39.
constexpr uint32_t count_digit_entry = 80;
constexpr uint32_t score_digit_entry = 32;
constexpr uint8_t other_team_code = 4;

competition_header header(const routine& r) { return r.at(::us::ram::competition_headers, 0); }
// The scroll position lives in a memory word that goes by another name. Handlers, the frame step
// and the display routines all reach it through this helper.
mem_ref<int16_t> first_row(uint8_t* rdram) { return gfx2d::ram::pak_test_cursor(rdram); }
// The last row the list scrolls to: 12 in the large field, else 4.
int16_t last_page(const routine& r) { return header(r).league_size() != 0 ? 12 : 4; }
void fill_round(const routine& r, int16_t round) { r.call(frontend::fn::call_func_801F551C_on_130a6e, round); }

void results_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::results_screen_entry);
    r.call(frontend::shared::fn::queue_competition_files_b);
    r.call(frontend::fn::wait_frames_then, fn::results_reset_step, entry_wait);
}

void results_reset_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::results_reset_step);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::results_screen_data);
    set_dpad_repeat(r);
    r.call(engine::fn::clear_flag80148100_bit08);
    r.call(frontend::fn::set_next_step, fn::results_load_wait_step);
}

void results_load_wait_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::results_load_wait_step);
    // While the call returns nonzero no next step is set, so the screen stays in this step until
    // it returns zero.
    if (r.call(scene3d::fn::preload_next_team_images) == 0) {
        r.call(frontend::fn::set_next_step, fn::results_setup_step);
    }
}

// The page of the first pairing with a user team: its row, down to a multiple of the page step.
void open_at_user_page(const routine& r) {
    for (int32_t i = 0; i < 2 * r.call<int32_t>(engine::fn::get_round_match_count); i++) {
        const int8_t entry = r.span<int8_t>(frontend::ram::screen_round_pairs + static_cast<uint32_t>(i), 1)[0];
        // A result of 0 or more counts as found; a negative one means the entry has no such
        // record.
        if (r.call<int8_t>(engine::fn::lookup_1240_record_by_id, entry) >= 0) {
            const int32_t step = r.call<int32_t>(frontend::fn::get_mode_category_class);
            first_row(r.rdram()) = static_cast<int16_t>(r.div(i / 2, step) * step);
            return;
        }
    }
}

void results_setup_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::results_setup_step);
    ram::results_list_address(rdram) = frontend::ram::screen_round_pairs;
    // The header holds the current round, so the round played last is one less; round_goals uses
    // the same subtraction for the scores.
    const int16_t last = static_cast<int16_t>(header(r).round() - 1);
    fill_round(r, last);
    r.call(fn::prepare_results_state);
    r.call(engine::fn::set_front_end_flag_08);
    screens::ram::latest_round_index(rdram) = last;
    // The pairings are filled for this round again before they are sorted, so the sort works on
    // that round's list.
    fill_round(r, last);
    r.call(fn::sort_round_pairings_b);
    ram::results_visible_rows(rdram) = visible_rows;
    // The search has to follow the sort, because the row it finds is a position in the list as
    // displayed.
    open_at_user_page(r);
    r.call(frontend::fn::create_sprite_task, ram::results_script);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    // The frame step takes over last, once the list, the opening row and the layers are set.
    r.call(engine::fn::begin_screen_entry, fn::results_frame_step, entry_effect_frames);
}

void results_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::results_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    // Kept so that the sound depends on the row after clamping: a scroll that the clamp takes back
    // makes no sound.
    const int16_t before = first_row(rdram);
    // This screen reads the pad as it is, whatever the side's input lock says.
    const uint8_t code = r.call<uint8_t>(frontend::fn::map_pad_to_menu_code10, menu_buttons(r));
    // The menu code indexes a table of handler addresses, and each handler gets the same task and
    // object as this step.
    r.call(fn_addr{r.at(ram::results_handlers, code).get()}, task, object);
    // The last row that still fills the window: with 16 pairings and 4 visible rows the top is 12.
    const int32_t top = r.call<int32_t>(engine::fn::get_round_match_count) - ram::results_visible_rows(rdram);
    first_row(rdram) = static_cast<int16_t>(r.call<int32_t>(engine::fn::clamp_int, int32_t{first_row(rdram)}, 0, top));
    if (first_row(rdram) != before) {
        r.call(frontend::fn::request_sound_257);
    }
}

void results_go_forward(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::results_go_forward);
    r.call(frontend::fn::request_sound_256);
    // Turns off the layer effects that prepare_results_state switched on, before the exit begins.
    r.call(fn::clear_results_layer_effects);
    r.call(engine::fn::begin_screen_exit, uint8_t{1});
}

void results_scroll_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::results_scroll_up);
    // Stops at row 0. The handler just moves the row; the frame step compares it with the old one
    // and asks for the sound.
    if (first_row(rdram) > 0) {
        first_row(rdram) = static_cast<int16_t>(first_row(rdram) - 1);
    }
}

void results_scroll_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::results_scroll_down);
    // Stops at the limit for the field size; the frame step then clamps against the real number of
    // pairings as well.
    if (first_row(rdram) < last_page(r)) {
        first_row(rdram) = static_cast<int16_t>(first_row(rdram) + 1);
    }
}

// Besides the layer effects this sets the shared match mode to 6, a value that outlives the call
// and is not put back by the routines here.
void prepare_results_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_results_state);
    frontend::shared::ram::screen_layer_flags(rdram) = layer_effects;
    kernel::ram::match_mode(rdram) = results_match_mode;
}

void clear_results_layer_effects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_results_layer_effects);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
}

// The display.

sprite_record sprite_at(const routine& r, uint32_t a) { return r.view<sprite_record>(a); }
// A sprite leads to its motion record, and that record holds the parameter by which a sprite knows
// its row or slot. Some helpers take the sprite and some the motion, so check which address a call
// expects.
uint32_t motion_of(const routine& r, uint32_t sprite) { return sprite_at(r, sprite).motion_record(); }
uint16_t parameter(const routine& r, uint32_t motion) { return r.view<sprite_motion>(motion).parameter(); }
// Keeps the low byte of the parameter, as the row is held there.
uint32_t own_row(const routine& r, uint32_t sprite) { return parameter(r, motion_of(r, sprite)) & 0xFFu; }
void set_visible(const sprite_record& s, bool visible) { s.draw_state() = visible ? 1 : 0; }
void update(const routine& r, uint32_t sprite) { r.call(frontend::fn::update_sprite, sprite, motion_of(r, sprite)); }
uint32_t list_at(const routine& r, uint32_t q) { return ram::results_list_address(r.rdram()) + q; }
// Turns a visible row and a side into a byte position in the pairing list. With first row 4,
// visible row 2 and side 1 this is 2 * (2 + 4) + 1 = 13. The mask applies to the whole sum, since
// + binds tighter than &.
uint32_t row_byte(const routine& r, uint32_t row, uint32_t side) {
    return (2u * (row + static_cast<uint32_t>(first_row(r.rdram()))) + side) & 0xFFu;
}
uint8_t team_at(const routine& r, uint32_t q) { return r.call<uint8_t>(fn::results_pairing_team_id, q); }
// The row of a sprite created under a row sprite: its parent's parameter.
uint32_t parent_row(const routine& r, uint32_t sprite) { return r.call<uint8_t>(fn::parent_row_param, sprite); }
// Code 0 stands for the first user team here, while refresh_result_counts tests for code 4, the
// one it draws in white.
bool first_user_team(const routine& r, uint8_t team) { return r.call<uint8_t>(frontend::shared::fn::get_user_team_code, team) == 0; }
uint32_t count_digit(const routine& r, uint32_t d) { return heading::group51_image(r, count_digit_entry + d); }

// Climbs from the sprite to its motion, to the task that owns it, to the parent task and to that
// task's object, whose own parameter is the row. It relies on the sprite having been created under
// a row sprite.
void parent_row_param(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::parent_row_param);
    const uint32_t task = r.view<sprite_motion>(motion_of(r, r.arg<uint32_t>())).owner_task();
    const uint32_t parent = r.view<fe_task>(task).parent();
    r.ret(static_cast<uint32_t>(own_row(r, r.view<fe_task>(parent).object())));
}

// The entry of score or count parameter k: home for 0-3, away for 4-7, of visible row k mod 4.
void results_pairing_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::results_pairing_entry);
    const uint32_t k = parameter(r, r.arg<uint32_t>());
    const uint32_t q = row_byte(r, k % 4, k >= 4 ? 1 : 0);
    r.ret(static_cast<int32_t>(r.span<int8_t>(list_at(r, q), 1)[0].get()));
}

// Takes a list position, reads the signed entry there and returns the low byte of that entry's
// team id, so callers need not deal with entries.
void results_pairing_team_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::results_pairing_team_id);
    const int8_t entry = r.span<int8_t>(list_at(r, r.arg<uint8_t>()), 1)[0];
    r.ret(static_cast<uint32_t>(static_cast<uint8_t>(r.call<int32_t>(engine::fn::get_434_record_byte0, entry))));
}

// The index is the entry from the pairing list and not a team id; the team id is a field inside
// the record.
competition_team_record entry_record(const routine& r, int8_t entry) {
    return r.view<competition_team_record>(::us::ram::competition_team_records.addr +
                                           competition_team_record::size * static_cast<uint32_t>(static_cast<int32_t>(entry)));
}

template <const routine_id& Id>
void show_sprite_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(engine::fn::show_sprite, r.arg<uint32_t>());
    // The script routines in this display return 0 after their work, unlike the step routines,
    // which return nothing.
    r.ret(0);
}

void return_zero_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::return_zero_routine);
    r.ret(0);
}

// The heading (script routines on the sprite and its motion).

void heading_entry(const routine& r, uint32_t sprite, uint32_t entry) {
    r.call(engine::fn::set_sprite_by_group_entry, sprite, uint32_t{heading_list}, entry);
}
// Moves the sprite relative to where it stands, so calling it again on the same sprite adds a
// further shift.
void nudge(const sprite_record& s, int16_t dx, int16_t dy) {
    s.x() = static_cast<int16_t>(s.x() + dx);
    s.y() = static_cast<int16_t>(s.y() + dy);
}

enum class heading_part : uint8_t { entry_e0_label, entry_e1_tens, entry_e1_units, leg_suffix, leg_tens, leg_units, fixed };

// One body for the heading parts; Part is a template argument, so each registered routine runs a
// single case. The argument is the sprite to change.
template <const routine_id& Id, heading_part Part>
void heading_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    const sprite_record s = sprite_at(r, sprite);
    // round_in_leg counts from 0, so the number displayed is one more. The suffix case passes the
    // zero-based value to ordinal_entry instead.
    const uint32_t n = static_cast<uint32_t>(heading::round_in_leg(r) + 1);
    switch (Part) {
    case heading_part::entry_e0_label:
        heading_entry(r, sprite, 75u + heading::round_entry_byte(r, 0));
        nudge(s, 0, 1);
        break;
    case heading_part::entry_e1_tens: {
        const uint32_t e1 = heading::round_entry_byte(r, 1);
        // Below 10 the tens sprite is hidden, so no leading zero appears. For 12 it shows entry 81
        // and the units sprite entry 82.
        if (e1 < 10) {
            set_visible(s, false);
            break;
        }
        set_visible(s, true);
        s.image() = count_digit(r, e1 / 10);
        nudge(s, 0, 1);
        break;
    }
    case heading_part::entry_e1_units:
        s.image() = count_digit(r, heading::round_entry_byte(r, 1) % 10u);
        nudge(s, 0, 1);
        break;
    case heading_part::leg_suffix: heading_entry(r, sprite, heading::ordinal_entry(heading::round_in_leg(r), 32)); break;
    case heading_part::leg_tens:
        if (n < 10) {
            set_visible(s, false);
            break;
        }
        // Made visible explicitly, so the outcome does not depend on the sprite's earlier draw
        // state.
        set_visible(s, true);
        s.image() = count_digit(r, n / 10);
        nudge(s, 2, 1);
        break;
    case heading_part::leg_units:
        s.image() = count_digit(r, n % 10);
        nudge(s, 0, 1);
        break;
    default: heading_entry(r, sprite, 29); break;
    }
    r.ret(0);
}

// The leg labels of a two-leg competition: the first leg's before round L, the second's after.
template <const routine_id& Id, uint32_t FirstLeg, int16_t Dy>
void leg_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    const sprite_record s = sprite_at(r, sprite);
    if (header(r).legs() == 0) {
        set_visible(s, false);
    } else {
        heading_entry(r, sprite, heading::round_shown(rdram) < heading::leg_rounds(r) ? FirstLeg : FirstLeg + 1);
        nudge(s, 0, Dy);
    }
    r.ret(0);
}

// Result counts: wins, losses and one-point results per team slot, tens shown from 10, the
// first user team's in yellow.
void refresh_result_counts(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_result_counts);
    // Indexes into the record's counter bytes; index 1 is left out, so the columns do not map one
    // to one onto the bytes.
    constexpr uint32_t counter[] = {0, 2, 3}; // +0x19A, +0x19C, +0x19D
    for (uint32_t slot = 0; slot < 8; slot++) {
        // Slots 0 to 3 are the home teams of the visible rows and 4 to 7 the away teams: slot 5 is
        // the away team of row 1.
        const uint32_t q = slot < 4 ? row_byte(r, slot, 0) : row_byte(r, slot - 4, 1);
        const int8_t entry = r.span<int8_t>(list_at(r, q), 1)[0];
        const competition_team_record e = entry_record(r, entry);
        // The table holds 8 sprites per column, so column 3, slot 5 is element 29. Even columns
        // are tens and odd ones units.
        const auto digit_sprite = [&](uint32_t column) { return r.at(ram::results_count_sprites, 8 * column + slot).get(); };
        for (uint32_t c = 0; c < 3; c++) {
            const uint32_t value = e.counter_byte(counter[c]);
            const sprite_record tens = sprite_at(r, digit_sprite(2 * c));
            // A count of 23 shows digits 2 and 3, entries 82 and 83; a count of 7 hides the tens
            // sprite and shows entry 87.
            if (value / 10 != 0) {
                set_visible(tens, true);
                tens.image() = count_digit(r, value / 10);
            } else {
                set_visible(tens, false);
            }
            sprite_at(r, digit_sprite(2 * c + 1)).image() = count_digit(r, value % 10);
        }
        const uint8_t team = static_cast<uint8_t>(e.team_id().get());
        // Red and green stay at 255, so blue decides the colour: 255 gives white for code 4, and 0
        // gives yellow for other codes.
        const uint8_t blue = r.call<uint8_t>(frontend::shared::fn::get_user_team_code, team) == other_team_code ? 255 : 0;
        for (uint32_t column = 0; column < ram::results_count_columns; column++) {
            const sprite_record s = sprite_at(r, digit_sprite(column));
            s.red() = 255;
            s.green() = 255;
            s.blue() = blue;
        }
    }
}

// Places a digit and stores its address under its column and slot, which is how
// refresh_result_counts finds it later. Column is fixed per registered routine; the slot comes
// from the motion's parameter.
template <const routine_id& Id, uint32_t Column>
void place_count_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t k = parameter(r, motion);
    // Slots run from 0 to 7. The check comes before both tables are indexed, since a larger slot
    // would reach into the next column.
    r.require_index(k, 8, "count digit slot");
    // Each column has 0x20 bytes of places, 8 slots of two 16-bit coordinates. Column 3, slot 5
    // starts at 0x60 + 20 = 0x74.
    const mem_span<int16_t> at = r.span<int16_t>(ram::results_count_places + 0x20 * Column + 4 * k, 2);
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{at[0]}, int32_t{at[1]});
    r.at(ram::results_count_sprites, 8 * Column + k) = sprite;
    r.ret(0);
}

void white_opaque_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::white_opaque_step);
    // Step routines receive the task and the sprite, while creation routines receive the sprite
    // and its motion; the first argument is read even when unused, to reach the second.
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const sprite_record s = sprite_at(r, sprite);
    s.red() = 255;
    s.green() = 255;
    s.blue() = 255;
    s.alpha() = 255;
}

// Scores: the goals of the round shown.
int32_t round_goals(const routine& r, uint32_t sprite) {
    const int8_t entry = r.call<int8_t>(fn::results_pairing_entry, motion_of(r, sprite));
    const uint32_t round = static_cast<uint32_t>(header(r).round() - 1);
    return static_cast<int8_t>(entry_record(r, entry).round_byte(round, 1).get());
}

void results_score_tens_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::results_score_tens_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const int32_t v = round_goals(r, sprite);
    const sprite_record s = sprite_at(r, sprite);
    // A one-digit score hides this sprite and leaves the units alone on display; 12 goals show
    // entry 33 here and entry 34 in the units.
    if (v < 10) {
        set_visible(s, false);
        return;
    }
    set_visible(s, true);
    s.image() = heading::group51_image(r, score_digit_entry + static_cast<uint32_t>(v / 10));
}

void results_score_units_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::results_score_units_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const int32_t v = round_goals(r, sprite);
    const sprite_record s = sprite_at(r, sprite);
    s.image() = heading::group51_image(r, score_digit_entry + static_cast<uint32_t>(v % 10));
    const bool home = parameter(r, motion_of(r, sprite)) < 4;
    // The units digit moves with the number of digits: home from 147 to 148, away from 163 to 169.
    // It is set on each call, because scrolling can bring a score of another length to the same
    // sprite.
    s.x() = home ? (v < 10 ? 147 : 148) : (v < 10 ? 163 : 169);
}

// Parameters 0 to 3 are home digits and 4 to 7 away ones, which picks the column; the height is
// looked up for the full parameter.
template <const routine_id& Id, int16_t HomeX, int16_t AwayX, const global_array<int16_t, 8>& Heights>
void place_score_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t k = parameter(r, motion);
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{k < 4 ? HomeX : AwayX}, int32_t{r.at(Heights, k).get()});
    r.ret(0);
}

template <const routine_id& Id, uint32_t Side>
void half_background_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // The team is looked up again on each call, so the background follows the list when it
    // scrolls. The row comes from the parent sprite and the side from the template.
    const uint8_t team = team_at(r, row_byte(r, parent_row(r, sprite), Side));
    r.call(frontend::shared::fn::set_user_team_marker, sprite, uint32_t{team}, Side);
    update(r, sprite);
}

template <const routine_id& Id, uint32_t Side>
void user_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // Visibility is computed afresh from the team now in the row, so the marker goes away when the
    // first user team scrolls out.
    set_visible(sprite_at(r, sprite), first_user_team(r, team_at(r, row_byte(r, parent_row(r, sprite), Side))));
    update(r, sprite);
}

// Flags: object 2k + side of visible row k.
template <const routine_id& Id, uint32_t Side>
void create_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    // The away flag of row 3 is slot 7. The slot serves both as the argument for creating the
    // object and as its place in the flag table.
    const uint32_t slot = 2 * parameter(r, motion) + Side;
    const uint32_t object = r.call(scene3d::fn::create_grid_scene_object, slot);
    // plate_step and hide_results_flags find the object through this table, so it has to be filled
    // before they run.
    r.at(ram::results_flag_objects, slot) = object;
    r.call(engine::fn::add_object_entry_800a789c, object, 0u, 0u, 0u);
    r.call(engine::fn::set_object_scale, object, flag_scale, flag_scale, 0.0f);
    r.view<scene_object>(object).alpha() = 255;
    r.ret(0);
}

// Dresses a plate for the team in its row and makes the matching flag follow it. FlagDx is the
// flag's distance from the plate: -28 on the home side, 68 on the away side.
template <const routine_id& Id, uint32_t Side, int32_t FlagDx>
void plate_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint8_t team = team_at(r, row_byte(r, parent_row(r, sprite), Side));
    r.call(frontend::shared::fn::set_sprite_image_group10, sprite, uint32_t{team});
    r.call(frontend::shared::fn::set_user_team_colours, sprite, uint32_t{team});
    update(r, sprite);
    // The plate's team uses the parent's row, but the flag's slot and team use the sprite's own
    // parameter. Both must hold the same row for plate and flag to show the same team.
    const uint32_t h = own_row(r, sprite);
    const uint32_t object = r.at(ram::results_flag_objects, 2 * h + Side);
    const sprite_record s = sprite_at(r, sprite);
    // The position is read after the sprite's update, so the flag follows the coordinates the
    // plate has at that point.
    r.call(engine::fn::set_object_screen_position, object, s.x() + FlagDx, s.y() - 3);
    r.call(scene3d::fn::bind_object_data54, object, uint32_t{team_at(r, row_byte(r, h, Side))});
}

template <const routine_id& Id, uint32_t First, uint32_t Last, uint32_t Middle, bool NoMotion>
void scroll_bar_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const int16_t f = first_row(rdram);
    // Row 0 is tested first, then the last page, which is 12 or 4 by field size; rows between them
    // take the middle image.
    sprite_at(r, sprite).image_word() = f == 0 ? First : f == last_page(r) ? Last : Middle;
    // This variant updates its sprite itself, without motion; the other one just changes the image
    // word.
    if (NoMotion) {
        r.call(frontend::fn::update_sprite_no_motion, sprite, motion_of(r, sprite));
    }
}

void place_at_param_times_34(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_param_times_34);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    // Rows lie 34 apart: parameter 3 starts at 102.
    r.call(frontend::s17::fn::set_motion_start, motion, int16_t{0}, static_cast<int16_t>(parameter(r, motion) * 34));
    r.ret(0);
}

// Like place_at_param_times_34, but the height comes from a table, so the rows need not be evenly
// spaced.
void place_at_results_row_height(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_results_row_height);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    r.call(frontend::s17::fn::set_motion_start, motion, int16_t{0}, r.at(ram::results_row_heights, parameter(r, motion)).get());
    r.ret(0);
}

void set_attribute_from_param_9(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_attribute_from_param_9);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // A higher parameter gives a lower layer number: 0 gives 9 and 2 gives 7.
    sprite_at(r, sprite).layer() = static_cast<uint8_t>(9 - (parameter(r, motion) & 0xFF));
    r.ret(0);
}

// A result shaded by its fixture's code: codes 2 and 3 dimmed, the rest opaque.
void func_802A72F0_ovl_42AAE0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A72F0_ovl_42AAE0);
    const auto [sprite, side, row, first, round] = r.args<uint32_t, uint8_t, int16_t, int16_t, uint16_t>();
    // The caller supplies the first row here instead of the shared scroll position. Side 1, row 2
    // and first row 4 give position 13.
    const uint16_t i = static_cast<uint16_t>(side + 2 * (row + first));
    const auto pairing_byte = [&r](uint32_t at) { return r.span<int8_t>(frontend::ram::screen_round_pairs + at, 1)[0].get(); };
    const int8_t own = pairing_byte(i);
    // Opponents are neighbours in the list, so an even position looks one ahead and an odd one
    // looks one back: the opponent of 13 is 12.
    const int8_t opponent = (i & 1) == 0 ? pairing_byte(i + 1u) : pairing_byte(i - 1u);
    const int8_t code = r.call<int8_t>(engine::fn::compare_434_result_entries, static_cast<int8_t>(round & 0xFF), own, opponent);
    const sprite_record s = sprite_at(r, sprite);
    if (code == 2 || code == 3) {
        s.alpha() = 96;
        // Replaces the top byte of the options and keeps the lower 24 bits. The other branch
        // clears that byte and restores full alpha, so a sprite that was dimmed before becomes
        // opaque again.
        s.render_options() = (s.render_options() & 0x00FFFFFFu) | 0x0C000000u;
    } else {
        s.alpha() = 255;
        s.render_options() = s.render_options() & 0x00FFFFFFu;
    }
}

// Makes the flags vanish by scaling them to zero, without removing the objects, which stay in the
// table. Even elements are home flags and go to the left position, odd ones go to the right, and g
// / 2 is the row for the height.
void hide_results_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hide_results_flags);
    for (uint32_t g = 0; g < ram::results_flag_objects.count; g++) {
        const uint32_t object = r.at(ram::results_flag_objects, g);
        const scene_object o = r.view<scene_object>(object);
        o.x() = g % 2 == 0 ? -11.2f : 11.3f;
        o.y() = r.at(ram::results_flag_heights, g / 2).get();
        r.call(engine::fn::set_object_scale, object, 0.0f, 0.0f, 0.0f);
    }
}

} // namespace

// Binds the ids to their bodies. Home and away, tens and units are mostly instances of one
// template, so a change in a template reaches several entries; the routines without an action are
// registered too.
routine_table last_round_results_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(results_screen_entry),
        US_ROUTINE(results_reset_step),
        US_ROUTINE(results_load_wait_step),
        US_ROUTINE(results_setup_step),
        US_ROUTINE(results_frame_step),
        US_ROUTINE(results_go_forward),
        US_TEMPLATE_ROUTINE(results_no_action_1, no_effect<fn::results_no_action_1>),
        US_ROUTINE(results_scroll_up),
        US_ROUTINE(results_scroll_down),
        US_TEMPLATE_ROUTINE(results_no_action_2, no_effect<fn::results_no_action_2>),
        US_TEMPLATE_ROUTINE(results_no_action_3, no_effect<fn::results_no_action_3>),
        US_TEMPLATE_ROUTINE(results_no_action_4, no_effect<fn::results_no_action_4>),
        US_ROUTINE(prepare_results_state),
        US_ROUTINE(clear_results_layer_effects),
        US_TEMPLATE_ROUTINE(show_sprite_routine, show_sprite_routine<fn::show_sprite_routine>),
        US_TEMPLATE_ROUTINE(show_sprite_routine_b, show_sprite_routine<fn::show_sprite_routine_b>),
        US_TEMPLATE_ROUTINE(empty_display_routine, no_effect<fn::empty_display_routine>),
        US_TEMPLATE_ROUTINE(results_round_entry_e0_label,
                            heading_routine<fn::results_round_entry_e0_label, heading_part::entry_e0_label>),
        US_TEMPLATE_ROUTINE(results_round_entry_e1_tens, heading_routine<fn::results_round_entry_e1_tens, heading_part::entry_e1_tens>),
        US_TEMPLATE_ROUTINE(results_round_entry_e1_units,
                            heading_routine<fn::results_round_entry_e1_units, heading_part::entry_e1_units>),
        US_TEMPLATE_ROUTINE(results_leg_round_suffix, heading_routine<fn::results_leg_round_suffix, heading_part::leg_suffix>),
        US_TEMPLATE_ROUTINE(results_leg_round_tens, heading_routine<fn::results_leg_round_tens, heading_part::leg_tens>),
        US_TEMPLATE_ROUTINE(results_leg_round_units, heading_routine<fn::results_leg_round_units, heading_part::leg_units>),
        US_TEMPLATE_ROUTINE(results_leg_label, leg_label<fn::results_leg_label, 69, 1>),
        US_TEMPLATE_ROUTINE(results_leg_label_b, leg_label<fn::results_leg_label_b, 74, 0>),
        US_TEMPLATE_ROUTINE(results_fixed_label, heading_routine<fn::results_fixed_label, heading_part::fixed>),
        US_ROUTINE(refresh_result_counts),
        US_TEMPLATE_ROUTINE(place_wins_tens, place_count_digit<fn::place_wins_tens, 0>),
        US_TEMPLATE_ROUTINE(place_wins_units, place_count_digit<fn::place_wins_units, 1>),
        US_TEMPLATE_ROUTINE(place_losses_tens, place_count_digit<fn::place_losses_tens, 2>),
        US_TEMPLATE_ROUTINE(place_losses_units, place_count_digit<fn::place_losses_units, 3>),
        US_TEMPLATE_ROUTINE(place_one_point_tens, place_count_digit<fn::place_one_point_tens, 4>),
        US_TEMPLATE_ROUTINE(place_one_point_units, place_count_digit<fn::place_one_point_units, 5>),
        US_ROUTINE(white_opaque_step),
        US_ROUTINE(return_zero_routine),
        US_ROUTINE(results_score_tens_step),
        US_ROUTINE(results_score_units_step),
        US_TEMPLATE_ROUTINE(place_score_digit_a, place_score_digit<fn::place_score_digit_a, 139, 160, ram::results_score_heights_a>),
        US_TEMPLATE_ROUTINE(place_score_digit_b, place_score_digit<fn::place_score_digit_b, 143, 163, ram::results_score_heights_b>),
        US_TEMPLATE_ROUTINE(results_half_background_home_step, half_background_step<fn::results_half_background_home_step, 0>),
        US_TEMPLATE_ROUTINE(results_half_background_away_step, half_background_step<fn::results_half_background_away_step, 1>),
        US_TEMPLATE_ROUTINE(create_results_flag_home, create_flag<fn::create_results_flag_home, 0>),
        US_TEMPLATE_ROUTINE(results_plate_home_step, plate_step<fn::results_plate_home_step, 0, -28>),
        US_TEMPLATE_ROUTINE(create_results_flag_away, create_flag<fn::create_results_flag_away, 1>),
        US_TEMPLATE_ROUTINE(results_plate_away_step, plate_step<fn::results_plate_away_step, 1, 68>),
        US_TEMPLATE_ROUTINE(results_user_marker_home_step, user_marker_step<fn::results_user_marker_home_step, 0>),
        US_TEMPLATE_ROUTINE(results_user_marker_away_step, user_marker_step<fn::results_user_marker_away_step, 1>),
        US_TEMPLATE_ROUTINE(results_scroll_bar_step, scroll_bar_step<fn::results_scroll_bar_step, ram::results_bar_first,
                                                                     ram::results_bar_last, ram::results_bar_middle, false>),
        US_TEMPLATE_ROUTINE(results_scroll_bar_b_step, scroll_bar_step<fn::results_scroll_bar_b_step, ram::results_bar_b_first,
                                                                       ram::results_bar_b_last, ram::results_bar_b_middle, true>),
        US_ROUTINE(place_at_param_times_34),
        US_ROUTINE(set_attribute_from_param_9),
        US_ROUTINE(results_pairing_entry),
        US_ROUTINE(func_802A72F0_ovl_42AAE0),
        US_ROUTINE(hide_results_flags),
        US_ROUTINE(results_pairing_team_id),
        US_ROUTINE(parent_row_param),
        US_ROUTINE(place_at_results_row_height),
    };
    return {section, table};
}

} // namespace us::screens::s38
