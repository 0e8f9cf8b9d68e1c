// The knockout round screen: the bracket of a knockout competition (16 entrants in mode category
// 4, 8 in categories 6 and 7) for the current or the previous round. Three entries (the next
// match, the results, the results with a way back), the loading steps and set-up, the bracket
// tables the display reads, the frame step and one handler per menu code: up and down switch the
// halves of a 16-entrant bracket, L, R and Z the two views of the last round, and A (or an
// allowed B) leaves after putting the user's next pairing into both team records.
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
#include "us_common/teams.hpp"

namespace us::screens::s40 {
namespace {

// Drives the screen as a chain of steps: an entry routine stores the round shown, its heading and
// the leaving rules, and the load, reset, wait and set-up steps each schedule the next. Set-up
// derives the view state and the bracket tables, then hands over to the frame step, which sends
// the pad to the handlers. The routines share their state through bytes in game memory instead of
// passing it along, so an entry has to run before the steps that read them. On leaving, that state
// decides whether the next pairing goes into the team records.
constexpr int16_t load_wait = 8;
constexpr int16_t reset_wait = 4;
constexpr int16_t registered_wait = 4;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t layer_effects = 7;
constexpr uint8_t sprite_blocks = 16;
constexpr uint8_t empty_slot = 0xFF;
constexpr uint8_t no_result = 0xFF;
// An empty pair gets two different values on purpose of the level test: as signed bytes 0xFF and
// 0xFE are -1 and -2, so the pair does not count as level and build_knockout_bracket gives it no
// tiebreak results.
constexpr uint8_t empty_pair_result = 0xFE;
// Headings 8 and 9 are the last round's, where the two views are.
constexpr uint8_t last_round_heading = 8;

competition_header header(const routine& r) { return r.at(::us::ram::competition_headers, 0); }
int16_t category(const routine& r) { return r.call<int16_t>(engine::fn::get_mode_category); }

// What sets the entries apart. keep_teams picks another sprite script and stops
// setup_next_knockout_match before it touches the team records; back_allowed is the condition for
// B to leave the screen.
struct entry_kind {
    bool previous_round;
    uint8_t keep_teams;
    uint8_t back_allowed;
};
constexpr entry_kind next_match_entry{false, 0, 1};
constexpr entry_kind results_entry{true, 1, 0};
constexpr entry_kind results_back_entry{true, 1, 1};

template <const routine_id& Id, const entry_kind& Kind>
void enter_knockout_round(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint8_t current = static_cast<uint8_t>(header(r).round().get());
    // Stored before the heading call, because round_heading compares its argument with this byte
    // to tell the current round from a past one.
    ram::knockout_round_current(rdram) = current;
    // With current 3, the next match entry shows round 3 and a results entry shows round 2; in a
    // four-round competition these give headings 8 and 7.
    const uint8_t shown = Kind.previous_round ? static_cast<uint8_t>(current - 1) : current;
    ram::knockout_round_shown(rdram) = shown;
    const routine_id& heading = category(r) == 6 ? fn::round_heading_three_rounds : fn::round_heading_four_rounds;
    ram::knockout_heading(rdram) = r.call<uint8_t>(heading, shown);
    ram::knockout_keep_teams(rdram) = Kind.keep_teams;
    ram::knockout_back_allowed(rdram) = Kind.back_allowed;
    r.call(frontend::fn::goto_step_now, fn::knockout_load_step);
}

// Heading numbers by the round shown: even while it is the current round, odd once it is past.
struct round_headings {
    uint8_t current, past;
};
// Both tables end in the pair 8 and 9, so the view code can recognise the last round by its
// heading alone, whether it is round 3 of four or round 2 of three, counted from 0.
template <const routine_id& Id, uint32_t Rounds>
void round_heading(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    constexpr round_headings four[] = {{0, 1}, {2, 3}, {6, 7}, {8, 9}};
    constexpr round_headings three[] = {{0, 1}, {2, 3}, {8, 9}};
    const uint8_t shown = r.arg<uint8_t>();
    const round_headings* table = Rounds == 4 ? four : three;
    // The range test comes before the table is indexed. A round past the end gets heading 0, the
    // same number as a current round 0.
    if (shown >= Rounds) {
        r.ret(0);
        return;
    }
    const bool current = ram::knockout_round_current(rdram) == shown;
    r.ret(current ? table[shown].current : table[shown].past);
}

void knockout_load_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::knockout_load_step);
    r.call(frontend::shared::fn::queue_file_list_3d6458_with_common);
    r.call(scene3d::fn::reset_scene_objects);
    r.call(frontend::fn::wait_frames_then, fn::knockout_reset_step, load_wait);
}

void knockout_reset_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::knockout_reset_step);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::knockout_screen_data);
    set_dpad_repeat(r);
    r.call(engine::fn::clear_flag80148100_bit08);
    r.call(frontend::fn::wait_frames_then, fn::knockout_wait_step, reset_wait);
}

void knockout_wait_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::knockout_wait_step);
    // No next step is set while the call returns nonzero, so the chain stays in this step; set-up
    // is scheduled with a wait of 4 once it returns zero.
    if (r.call(scene3d::fn::preload_next_team_images) == 0) {
        r.call(frontend::fn::wait_frames_then, fn::setup_knockout_screen, registered_wait);
    }
}

void setup_knockout_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_knockout_screen);
    r.call(engine::fn::set_front_end_flag_08);
    // Reads the heading stored by the entry routine, so it depends on that routine having run.
    r.call(fn::prepare_knockout_view_state);
    r.call(fn::build_knockout_bracket);
    // The argument is the round shown, so a results entry passes the round before the current one.
    r.call(frontend::fn::call_func_801F551C_on_130a6e, int16_t{ram::knockout_round_shown(rdram).get()});
    r.call(frontend::shared::fn::spawn_sprite_block_chain, sprite_blocks);
    // Four scripts lie 32 bytes apart: offset 0 for the next match, 32 for the same in category 6,
    // 64 for results and 96 for results in category 6.
    const uint32_t script =
        ram::knockout_scripts + (category(r) == 6 ? 32u : 0u) + (ram::knockout_keep_teams(rdram) != 0 ? 64u : 0u);
    r.call(frontend::fn::create_sprite_task, script);
    r.call(frontend::shared::fn::start_palette_cycle_by_side);
    r.call(fn::knockout_empty_count);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::knockout_frame_step, entry_effect_frames);
}

// The first round's slots: 16 in category 4, 8 in categories 6 and 7.
uint8_t first_round_slots(int16_t c) { return c == 4 ? 16 : (c == 6 || c == 7) ? 8 : 0; }

void prepare_knockout_view_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_knockout_view_state);
    frontend::shared::ram::screen_layer_flags(rdram) = layer_effects;
    // Headings below 8 open in view 1, the one where the halves can be switched; 8 and 9 open in
    // view 2.
    ram::knockout_view(rdram) = ram::knockout_heading(rdram) < last_round_heading ? 1 : 2;
    ram::knockout_view_switch(rdram) = 0;
    ram::knockout_fixture_table_ptr(rdram) = frontend::ram::screen_round_pairs;
    const uint8_t n = first_round_slots(category(r));
    ram::knockout_first_round_slots(rdram) = n;
    // The marks are the running slot totals where one round ends and the next begins: 16, 24 and
    // 28 for 16 entrants, 8, 12 and 14 for 8. They match the limits in slot_round; a category
    // without a first round size leaves them at 0.
    ram::knockout_round_mark_1(rdram) = n;
    ram::knockout_round_mark_2(rdram) = static_cast<uint8_t>(n + n / 2);
    ram::knockout_round_mark_3(rdram) = static_cast<uint8_t>(n + n / 2 + n / 4);
}

// The round a bracket slot belongs to.
uint32_t slot_round(int16_t c, uint32_t slot) {
    if (c == 4) {
        return slot < 16 ? 0 : slot < 24 ? 1 : slot < 28 ? 2 : 3;
    }
    return slot < 8 ? 0 : slot < 12 ? 1 : slot < 14 ? 2 : 3;
}

// An empty slot names no competition entry: it shows as team 0xFF.
uint8_t slot_team(const routine& r, uint8_t entrant) {
    // Tested before the lookup because the entrant is passed on as a signed byte, in which 0xFF
    // would become entry -1.
    if (entrant == empty_slot) {
        return empty_slot;
    }
    return static_cast<uint8_t>(r.call<int32_t>(engine::fn::get_434_record_byte0, static_cast<int8_t>(entrant)));
}

void build_knockout_bracket(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_knockout_bracket);
    const int16_t c = category(r);
    // 14 is 8 + 4 + 2 slots and 30 is 16 + 8 + 4 + 2, so the walk ends with the pair of the final.
    const uint32_t slots = c == 6 ? 14 : 30;
    // Each slot has two score bytes: slot 5 has its result in byte 10 and the second result, used
    // for level pairs, in byte 11.
    const auto results = [&](uint32_t slot) { return r.at(frontend::ram::slot_scores, 2 * slot); };
    const auto second_results = [&](uint32_t slot) { return r.at(frontend::ram::slot_scores, 2 * slot + 1); };
    // Opponents share neighbouring slots, the even one first, so the loop takes two at a time.
    for (uint32_t e = 0; e < slots; e += 2) {
        const uint8_t a = r.at(engine::ram::bracket_slots, e);
        const uint8_t b = r.at(engine::ram::bracket_slots, e + 1);
        const uint8_t team_a = slot_team(r, a);
        const uint8_t team_b = slot_team(r, b);
        r.at(ram::knockout_team_ids, e) = team_a;
        r.at(ram::knockout_team_ids, e + 1) = team_b;
        const mem_ref<uint8_t> result_a = r.at(ram::knockout_results, e);
        const mem_ref<uint8_t> result_b = r.at(ram::knockout_results, e + 1);
        // One empty side is enough to blank the results of both, whatever slot_scores holds for
        // them.
        if (team_a == empty_slot || team_b == empty_slot) {
            result_a = no_result;
            result_b = empty_pair_result;
        } else {
            result_a = results(e).get();
            result_b = results(e + 1).get();
        }
        // A pair at 1 and 1 is level and gets its second results; a pair at 2 and 1 gets 0xFF in
        // both tiebreak bytes.
        const bool level = static_cast<int8_t>(result_a.get()) == static_cast<int8_t>(result_b.get());
        r.at(ram::knockout_results_tiebreak, e) = level ? second_results(e).get() : no_result;
        r.at(ram::knockout_results_tiebreak, e + 1) = level ? second_results(e + 1).get() : no_result;
        // The call takes the entrant, not the team id, and a round counted from 1, hence the + 1.
        // It is asked for the even slot alone and the odd slot gets the opposite, so exactly one
        // of the two is marked as advanced.
        const bool a_through =
            r.call<uint8_t>(frontend::fn::is_team_out_of_round, a, static_cast<uint8_t>(slot_round(c, e) + 1)) == 0;
        r.at(ram::knockout_advanced, e) = a_through ? 1 : 0;
        r.at(ram::knockout_advanced, e + 1) = a_through ? 0 : 1;
    }
    ram::knockout_player_entrant(rdram) = static_cast<uint8_t>(r.at(::us::ram::participant_records, 0).id().get());
    // The bracket opens on half 1 unless the match mode is 13 or side 0's team is among the first
    // 8 slots. The search reads the team ids written by the loop above and so has to follow it.
    int16_t half = 1;
    if (kernel::ram::match_mode(rdram) == 13) {
        half = 0;
    } else {
        const uint8_t side0_team = r.at(::us::ram::team_records, 0).team_id();
        for (uint32_t slot = 0; slot < 8; slot++) {
            if (r.at(ram::knockout_team_ids, slot) == side0_team) {
                half = 0;
            }
        }
    }
    ram::knockout_half(rdram) = half;
}

void knockout_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::knockout_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    // Kept from before the handlers run, so the sound follows a real change of half and not a
    // press that had no effect.
    const uint8_t half = static_cast<uint8_t>(ram::knockout_half(rdram));
    dispatch_menu_input(r, task, object, ram::knockout_handlers, menu_buttons(r));
    if (static_cast<uint8_t>(ram::knockout_half(rdram)) != half) {
        r.call(frontend::fn::request_sound_257);
    }
    if (ram::knockout_view_switch(rdram) != 0) {
        r.call(frontend::fn::request_sound_258);
    }
}

void knockout_press_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::knockout_press_a);
    r.call(frontend::fn::request_sound_256);
    r.call(kernel::fn::clear_text_slots);
    // The team records are set up before the exit begins; the argument 1 to the exit marks leaving
    // forward, where B passes 0.
    r.call(fn::setup_next_knockout_match);
    r.call(engine::fn::begin_screen_exit, uint8_t{1});
    r.call(engine::fn::reset_bytes_8013087a);
    r.call(gfx2d::fn::prepare_team_lineups);
}

void knockout_press_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::knockout_press_b);
    r.call(kernel::fn::clear_text_slots);
    r.call(fn::setup_next_knockout_match);
    // The one entry that forbids going back also keeps the teams, so in that case the set-up call
    // above has returned without touching the team records.
    if (ram::knockout_back_allowed(rdram) != 0) {
        r.call(engine::fn::begin_screen_exit, uint8_t{0});
    }
}

// Up and down switch the halves of the 16-entrant bracket in its first view.
template <const routine_id& Id, int16_t From, int16_t To>
void switch_half(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const int16_t c = category(r);
    if (c != 7 && c != 6 && ram::knockout_view(rdram) == 1 && ram::knockout_half(rdram) == From) {
        ram::knockout_half(rdram) = To;
    }
}

// L, R (to view 1) and Z (to view 2) serve only the last round's headings, and never category 7.
template <const routine_id& Id, uint8_t From, uint8_t To>
void switch_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const bool last_round = ram::knockout_heading(rdram) >= last_round_heading && category(r) != 7;
    // A change needs the opposite view to be on display: L and R go from 2 to 1, Z from 1 to 2.
    // The marker takes the new view number, which is nonzero and so triggers the sound in the
    // frame step.
    if (last_round && ram::knockout_view(rdram) == From) {
        ram::knockout_view(rdram) = To;
        ram::knockout_view_switch(rdram) = To;
        return;
    }
    // A press of these buttons that changes no view clears the marker, so it does not ask for the
    // sound.
    ram::knockout_view_switch(rdram) = 0;
}

void setup_next_knockout_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_next_knockout_match);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    // Results entries stop here, with the layer flags already cleared. What follows therefore runs
    // for the next match entry, where the round shown is also the current one that user_match
    // refers to.
    if (ram::knockout_keep_teams(rdram) != 0) {
        return;
    }
    // Pairings are two bytes each: match 3 is read from bytes 6 and 7.
    const uint32_t p = header(r).user_match();
    const mem_span<uint8_t> pair = r.span<uint8_t>(frontend::ram::screen_round_pairs + 2 * p, 2);
    const uint8_t ta = slot_team(r, pair[0]);
    const uint8_t tb = slot_team(r, pair[1]);
    const uint8_t tu = slot_team(r, static_cast<uint8_t>(r.at(::us::ram::participant_records, 0).id().get()));
    // Sides are told apart by team id. If the first team is not the user's, the second is taken as
    // the user's and the first becomes the opponent.
    const uint8_t user = ta == tu ? ta : tb;
    const uint8_t opponent = ta == tu ? tb : ta;
    set_up_match_teams(r, user, opponent);
}

} // namespace

// Ties the routine ids to their bodies. Several ids can share one body: L and R are the same view
// switch, and left, right and no press do nothing.
routine_table knockout_round_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(enter_knockout_round_next_match,
                            enter_knockout_round<fn::enter_knockout_round_next_match, next_match_entry>),
        US_TEMPLATE_ROUTINE(enter_knockout_round_results, enter_knockout_round<fn::enter_knockout_round_results, results_entry>),
        US_TEMPLATE_ROUTINE(enter_knockout_round_results_back,
                            enter_knockout_round<fn::enter_knockout_round_results_back, results_back_entry>),
        US_TEMPLATE_ROUTINE(round_heading_four_rounds, round_heading<fn::round_heading_four_rounds, 4>),
        US_TEMPLATE_ROUTINE(round_heading_three_rounds, round_heading<fn::round_heading_three_rounds, 3>),
        US_ROUTINE(knockout_load_step),
        US_ROUTINE(knockout_reset_step),
        US_ROUTINE(knockout_wait_step),
        US_ROUTINE(setup_knockout_screen),
        US_ROUTINE(prepare_knockout_view_state),
        US_ROUTINE(build_knockout_bracket),
        US_TEMPLATE_ROUTINE(knockout_empty_count, no_effect<fn::knockout_empty_count>),
        US_ROUTINE(knockout_frame_step),
        US_ROUTINE(setup_next_knockout_match),
        US_ROUTINE(knockout_press_a),
        US_ROUTINE(knockout_press_b),
        US_TEMPLATE_ROUTINE(knockout_press_up, switch_half<fn::knockout_press_up, 1, 0>),
        US_TEMPLATE_ROUTINE(knockout_press_down, switch_half<fn::knockout_press_down, 0, 1>),
        US_TEMPLATE_ROUTINE(knockout_press_left, no_effect<fn::knockout_press_left>),
        US_TEMPLATE_ROUTINE(knockout_press_right, no_effect<fn::knockout_press_right>),
        US_TEMPLATE_ROUTINE(knockout_press_l, switch_view<fn::knockout_press_l, 2, 1>),
        US_TEMPLATE_ROUTINE(knockout_press_z, switch_view<fn::knockout_press_z, 1, 2>),
        US_TEMPLATE_ROUTINE(knockout_press_r, switch_view<fn::knockout_press_r, 2, 1>),
        US_TEMPLATE_ROUTINE(knockout_no_press, no_effect<fn::knockout_no_press>),
    };
    return {section, table};
}

} // namespace us::screens::s40
