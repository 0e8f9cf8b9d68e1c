// The round scores screen: one round of the competition in progress, every pairing's teams,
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
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s40 {
namespace {

constexpr int16_t entry_wait = 6;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t layer_effects = 3;
constexpr uint16_t menu_bits = 0xCF00; // A, B and the D-pad
constexpr uint32_t tallies_row_limit = 8;

competition_header header(const routine& r) { return r.at(::us::ram::competition_headers, 0); }
bool paged_view(uint8_t* rdram) {
    const uint8_t mode = kernel::ram::match_mode(rdram);
    return mode == 7 || mode == 13;
}
mem_ref<int16_t> first_pairing(uint8_t* rdram) { return gfx2d::ram::pak_test_cursor(rdram); }
int16_t shown_round(uint8_t* rdram) { return screens::ram::latest_round_index(rdram); }
competition_team_record entry_record(const routine& r, int8_t entry) {
    return r.view<competition_team_record>(::us::ram::competition_team_records.addr +
                                           competition_team_record::size * static_cast<uint32_t>(static_cast<int32_t>(entry)));
}
int8_t list_entry(const routine& r, uint32_t slot) { return r.span<int8_t>(ram::scores_pairings_address(r.rdram()) + slot, 1)[0]; }

void scores_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_screen_entry);
    constexpr uint32_t competition_files = 0x803D6438;
    r.call(frontend::shared::fn::queue_file_list_3d6430);
    r.call(frontend::shared::fn::queue_file_list_803f0670);
    r.call(kernel::fn::queue_file_list, competition_files);
    r.call(kernel::fn::queue_file_list_801be480);
    r.call(frontend::fn::wait_frames_then, fn::scores_setup_step, entry_wait);
}

void scores_setup_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_setup_step);
    const bool paged = paged_view(rdram);
    r.at(::us::ram::team_records, 0).team_id() = static_cast<uint8_t>(r.call<int32_t>(engine::fn::get_1240_record_434_byte, 0u));
    const int32_t teams = header(r).team_count();
    const int32_t half = teams / 2;
    const int32_t round = header(r).round();
    if (paged) {
        screens::ram::latest_round_index(rdram) = static_cast<int16_t>(round - 1);
    } else {
        const int32_t played = r.call<int32_t>(frontend::fn::count_set_bytes_8017bebe);
        screens::ram::latest_round_index(rdram) = static_cast<int16_t>(played != 0 ? round : round - 1);
        ram::scores_matches_played(rdram) = static_cast<int16_t>(round * half + played);
    }
    ram::scores_layout(rdram) = paged ? int8_t{0} : static_cast<int8_t>((teams >> 1) - 2);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::scores_screen_data);
    r.call(kernel::fn::clear_text_slots);
    set_dpad_repeat(r);
    r.call(engine::fn::set_flag80148100_bit08);
    r.view<game_state>(game_state_addr).scheduler_running() = 1;
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    r.call(fn::scores_set_layer_effects);
    r.call(fn_addr{kernel::ram::debug_message_routine(rdram).get()}, ram::scores_debug_text,
           int32_t{screens::ram::scores_debug_value(rdram).get()});
    ram::scores_pairings_address(rdram) = frontend::ram::screen_round_pairs;
    if (paged) {
        r.call(frontend::fn::call_func_801F551C_on_130a6e, shown_round(rdram));
        for (int32_t s = 0; s < 2 * r.call<int32_t>(engine::fn::get_round_match_count); s++) {
            const int8_t entry = r.span<int8_t>(frontend::ram::screen_round_pairs + static_cast<uint32_t>(s), 1)[0];
            if (r.call<uint8_t>(engine::fn::lookup_1240_record_by_id, entry) != 255) {
                const int32_t p = s / 2;
                const int32_t step = r.call<int32_t>(frontend::fn::get_mode_category_class);
                screens::ram::user_pairing_slot(rdram) = static_cast<int16_t>(2 * p);
                first_pairing(rdram) = static_cast<int16_t>(r.div(p, step) * step);
                break;
            }
        }
    } else {
        r.call(frontend::fn::make_round_fixtures_130a6e, shown_round(rdram));
    }
    r.call(frontend::fn::set_next_step, fn::scores_load_wait_step);
}

void scores_load_wait_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_load_wait_step);
    if (r.call(scene3d::fn::preload_next_team_images) == 0) {
        r.call(frontend::fn::set_next_step, fn::scores_display_step);
    }
}

// A pairing decided by a shoot-out is marked; the table has room for the first four.
void scores_display_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_display_step);
    for (uint32_t p = 0; p < ram::scores_shootout_marks.count; p++) {
        r.at(ram::scores_shootout_marks, p) = 0;
    }
    const int32_t teams = header(r).team_count();
    const uint32_t round = static_cast<uint32_t>(shown_round(rdram));
    for (uint32_t p = 0; static_cast<int32_t>(2 * p) < teams && p < ram::scores_shootout_marks.count; p++) {
        const uint32_t home = entry_record(r, list_entry(r, 2 * p)).round_byte(round, 2);
        const uint32_t away = entry_record(r, list_entry(r, 2 * p + 1)).round_byte(round, 2);
        if (home + away != 0) {
            r.at(ram::scores_shootout_marks, p) = 1;
        }
    }
    r.call(frontend::fn::create_sprite_task, paged_view(rdram) ? ram::scores_script_paged : ram::scores_script_full);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::scores_frame_step, entry_effect_frames);
}

uint8_t last_first_pairing(const routine& r) {
    if (r.call<int16_t>(engine::fn::get_mode_category) == 2) {
        return 22;
    }
    return kernel::ram::match_mode(r.rdram()) == 13 ? 6 : 14;
}

void scores_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    // Controller 1 drives the screen while controller 0 presses none of the menu buttons.
    uint16_t buttons = r.at(::us::ram::input_repeat_records, 0).pressed();
    if ((buttons & menu_bits) == 0) {
        buttons |= r.at(::us::ram::input_repeat_records, 1).pressed();
    }
    dispatch_menu_input(r, task, object, ram::scores_handlers, buttons);
    if (paged_view(rdram)) {
        const uint8_t last = last_first_pairing(r);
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

void arrow_visible(const routine& r, const global<uint32_t>& arrow, bool visible) {
    r.view<sprite_record>(arrow(r.rdram())).draw_state() = visible ? 1 : 0;
}
int16_t page_step(const routine& r) { return static_cast<int16_t>(r.call<int32_t>(frontend::fn::get_mode_category_class)); }

void scores_page_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_page_back);
    if (!paged_view(rdram)) {
        return;
    }
    const int16_t f = static_cast<int16_t>(first_pairing(rdram) - page_step(r));
    first_pairing(rdram) = f;
    arrow_visible(r, ram::scores_down_arrow, true);
    if (f <= 0) {
        arrow_visible(r, ram::scores_up_arrow, false);
    }
    if (f >= 0) {
        r.call(frontend::fn::request_sound_257);
    }
}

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
    r.ret(r.call<int32_t>(engine::fn::get_434_record_byte0, list_entry(r, (slot & 0xFEu) + (slot & 1u))));
}

// Before any pairing of the current round is played every pairing shows; after, the played ones.
void scores_pairing_shown(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scores_pairing_shown);
    const int8_t p = r.arg<int8_t>();
    if (r.call<int32_t>(frontend::fn::count_set_bytes_8017bebe) == 0) {
        r.ret(1);
        return;
    }
    constexpr uint32_t played_flags = 0x1E;
    r.ret(static_cast<int32_t>(r.span<int8_t>(::us::ram::competition_headers.addr + played_flags + static_cast<uint32_t>(static_cast<int32_t>(p)), 1)[0].get()));
}

// The tallies of every row: wins, losses and (with a points rule of 2 or more) one-point
// results, tens shown from 10, the highlighted team's row in yellow. The tables hold eight rows.
void refresh_scores_tallies(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_scores_tallies);
    const bool paged = paged_view(rdram);
    const int32_t teams = header(r).team_count();
    const uint32_t rows = paged ? 4u : static_cast<uint32_t>(teams < 0 ? 0 : teams);
    const uint8_t rule = paged ? frontend::ram::match_options_byte16(rdram) : frontend::ram::points_rule_setting(rdram);
    for (uint32_t k = 0; k < rows && k < tallies_row_limit; k++) {
        const uint32_t slot = paged ? 2u * (k / 2 + static_cast<uint32_t>(first_pairing(rdram))) + (k & 1) : k;
        const int8_t entry = list_entry(r, slot & 0xFFu);
        const competition_team_record e = entry_record(r, entry);
        const uint32_t tallies[] = {e.counter_byte(0), e.counter_byte(2), rule >= 2 ? uint32_t{e.counter_byte(3)} : 0u};
        const auto sprite_of = [&](uint32_t column) { return r.view<sprite_record>(r.at(ram::scores_tally_sprites, 8 * column + k)); };
        for (uint32_t t = 0; t < 3; t++) {
            const sprite_record tens = sprite_of(2 * t);
            if (tallies[t] / 10 != 0) {
                tens.draw_state() = 1;
                tens.image() = heading::group51_image(r, 80 + tallies[t] / 10);
            } else {
                tens.draw_state() = 0;
            }
            sprite_of(2 * t + 1).image() = heading::group51_image(r, 80 + tallies[t] % 10);
        }
        const bool lit = paged ? static_cast<uint8_t>(e.team_id().get()) == r.at(::us::ram::team_records, 0).team_id().get()
                               : e.participant() == 0;
        for (uint32_t column = 0; column < ram::scores_tally_columns; column++) {
            const sprite_record s = sprite_of(column);
            s.red() = 255;
            s.green() = 255;
            s.blue() = lit ? 0 : 255;
        }
    }
}

} // namespace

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
    };
    return {section, table};
}

} // namespace us::screens::s40
