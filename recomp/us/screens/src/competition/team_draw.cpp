// The team draw screen: the two teams at the top of the standings and two more drawn by their
// fixed weights from the teams 0-15, shown until A; it leaves with 1 when the first user team
// is one of the two leaders, else 2.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s38 {
namespace {

// Passed to wait_frames_then by the entry step, so the setup step runs only after the files have
// been queued and this wait has passed.
constexpr int16_t entry_wait = 6;
constexpr int16_t entry_effect_frames = 40;
// Written over a team's weight in the local copy once it has been picked. No real weight may have
// this value, or that team would be skipped from the start.
constexpr uint16_t drawn = 0xFFFF;
// Sign bit of a 16-bit count. The count is kept unsigned so that subtraction wraps predictably,
// and testing this bit is the same as asking whether it fell below 0.
constexpr uint16_t negative = 0x8000;
constexpr uint32_t team_count = ram::team_draw_team_count;

// Position counts from 0, while the fatal message counts from 1. The order table gives an entry
// index, which is then looked up in the team records for the team id. The index is read as signed,
// so a byte of 0xFF becomes -1 and stops here instead of indexing the records with 255.
uint8_t team_at_standings_position(const routine& r, uint32_t position) {
    const auto entry = static_cast<int8_t>(r.at(engine::ram::standings_order, position).get());
    if (entry < 0) {
        r.fatal("standings position %u names no competition entry (%d)\n", position + 1, entry);
    }
    return r.at(::us::ram::competition_team_records, static_cast<uint32_t>(entry)).team_id();
}

// The team of the draw: the first whose weight takes the 16-bit count below 0, the drawn teams
// skipped. A walk past the last team has no team to give.
uint32_t walk_weights(const routine& r, const uint16_t (&weights)[team_count], uint32_t bound) {
    // The remainder lies in 0 to bound - 1, so bound has to be the sum of the weights still in
    // play, must not be 0, and must be at most 0x8000 for the sign test to hold from the first
    // step. With weights 5, 3, 2 and bound 10, a random value of 26 leaves 6; 6 - 5 = 1 goes on, 1
    // - 3 wraps to 0xFFFE and team 1 is picked.
    auto left = static_cast<uint16_t>(r.rem(r.call(engine::fn::next_lfsr16) & 0xFFFF, bound));
    for (uint32_t j = 0; j < team_count; j++) {
        if (weights[j] == drawn) {
            continue;
        }
        // A team is taken when the count is smaller than its weight, so each team owns as many
        // remainders as its weight. A weight of 0 leaves the count unchanged and is never picked.
        left = static_cast<uint16_t>(left - weights[j]);
        if ((left & negative) != 0) {
            return j;
        }
    }
    // Not reached while bound equals the sum of the undrawn weights, since the remainder is then
    // below that sum.
    r.fatal("the draw of %u passed the last of the %u teams\n", bound, team_count);
}

// Fills four slots in a fixed order that the image routines rely on: 0 and 1 hold the standings
// leaders, 2 and 3 the weighted picks.
void draw_two_weighted_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_two_weighted_teams);
    r.at(ram::team_draw_teams, 0) = team_at_standings_position(r, 0);
    r.at(ram::team_draw_teams, 1) = team_at_standings_position(r, 1);
    // A local copy, because the first pick is struck out by overwriting its weight; the table in
    // memory has to stay intact for the next draw.
    uint16_t weights[team_count];
    uint16_t sum = 0;
    for (uint32_t j = 0; j < team_count; j++) {
        weights[j] = r.at(ram::team_draw_weights, j);
        sum = static_cast<uint16_t>(sum + weights[j]);
    }
    // Seeded once, ahead of both walks, so the second pick continues the same random sequence as
    // the first.
    r.call(engine::fn::seed_random_from_time);
    const uint32_t first = walk_weights(r, weights, sum);
    r.at(ram::team_draw_teams, 2) = static_cast<uint8_t>(first);
    // Striking out the first pick before the second walk is what keeps the two picks different.
    weights[first] = drawn;
    // The bound has to shrink with the weights. If team 1 of the weights 5, 3, 2 is gone, rest is
    // 7: remainders 0-4 give team 0 and 5-6 give team 2. Keeping the old bound of 10 would let 7-9
    // run past the last team.
    uint16_t rest = 0;
    for (const uint16_t w : weights) {
        if (w != drawn) {
            rest = static_cast<uint16_t>(rest + w);
        }
    }
    r.at(ram::team_draw_teams, 3) = static_cast<uint8_t>(walk_weights(r, weights, rest));
    // The screen's images read its own array; this copy hands the same four teams, in the same
    // order, to the engine's array.
    for (uint32_t i = 0; i < ram::team_draw_teams.count; i++) {
        r.at(engine::ram::drawn_four_teams, i) = r.at(ram::team_draw_teams, i).get();
    }
}

void team_draw_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_draw_entry);
    r.call(frontend::shared::fn::queue_team_draw_files);
    r.call(frontend::fn::wait_frames_then, fn::team_draw_setup_step, entry_wait);
}

// The draw comes before the frame graphic's sprite task is created, so the four team slots are
// filled before an image routine reads them. The frame step is handed over last, when the screen
// is fully set up.
void team_draw_setup_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_draw_setup_step);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::team_draw_screen_data);
    set_dpad_repeat(r);
    r.call(fn::draw_two_weighted_teams);
    r.call(frontend::fn::create_sprite_task, ram::team_draw_frame_graphic);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::set_front_end_flag_08);
    r.call(engine::fn::begin_screen_entry, fn::team_draw_frame_step, entry_effect_frames);
}

// Only routes the buttons through the handler table. Of the input handlers registered below,
// confirm alone does something; B, the directions and no input are bound to no_effect.
void team_draw_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_draw_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    dispatch_menu_input(r, task, object, ram::team_draw_handlers, menu_buttons(r));
}

void team_draw_input_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_draw_input_confirm);
    // This routine is registered below as no_effect, so the call adds no delay of its own.
    r.call(fn::team_draw_pause);
    r.call(frontend::fn::request_sound_256);
    // The answer is inverted: nonzero means the user's team is not in the final pair, which gives
    // exit code 2, and zero gives 1.
    const bool not_a_leader = r.call(frontend::fn::user_not_in_final_pair) != 0;
    r.call(engine::fn::begin_screen_exit, uint8_t{not_a_leader ? uint8_t{2} : uint8_t{1}});
}

// A sprite of the frame graphic takes the image of one of the four teams, in style a or b.
template <const routine_id& Id, const routine_id& Image, uint32_t Team>
void team_image(uint8_t* rdram, recomp_context* ctx) {
    // Id names the registered routine and Team is the slot in the four-team array, so seven table
    // entries share this body. The slot is read at each call, and the sprite argument is passed on
    // unchanged.
    const routine r(rdram, ctx, Id);
    r.call(Image, r.arg<uint32_t>(), uint32_t{r.at(ram::team_draw_teams, Team).get()});
}

// The first pick's style-b image also sets the clip window the pictures are drawn in.
void team_draw_first_pick_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_draw_first_pick_b);
    r.call(frontend::shared::fn::set_emblem_image_2, r.arg<uint32_t>(), uint32_t{r.at(ram::team_draw_teams, 2).get()});
    r.call(engine::fn::set_clip_window, 0u, 31u, 46u, 290u, 184u);
}

using frontend::shared::fn::set_emblem_image_1;
using frontend::shared::fn::set_emblem_image_2;

} // namespace

// Binds each routine id to its implementation. An id passed to a template must match the entry it
// is registered under. The array is static, so it stays valid after the function returns.
routine_table team_draw_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(team_draw_first_pick_b),
        US_TEMPLATE_ROUTINE(team_draw_first_pick_a, team_image<fn::team_draw_first_pick_a, set_emblem_image_1, 2>),
        US_TEMPLATE_ROUTINE(team_draw_second_pick_b, team_image<fn::team_draw_second_pick_b, set_emblem_image_2, 3>),
        US_TEMPLATE_ROUTINE(team_draw_second_pick_a, team_image<fn::team_draw_second_pick_a, set_emblem_image_1, 3>),
        US_TEMPLATE_ROUTINE(team_draw_leader_b, team_image<fn::team_draw_leader_b, set_emblem_image_2, 0>),
        US_TEMPLATE_ROUTINE(team_draw_leader_a, team_image<fn::team_draw_leader_a, set_emblem_image_1, 0>),
        US_TEMPLATE_ROUTINE(team_draw_runner_up_b, team_image<fn::team_draw_runner_up_b, set_emblem_image_2, 1>),
        US_TEMPLATE_ROUTINE(team_draw_runner_up_a, team_image<fn::team_draw_runner_up_a, set_emblem_image_1, 1>),
        US_ROUTINE(team_draw_entry),
        US_ROUTINE(team_draw_setup_step),
        US_ROUTINE(team_draw_frame_step),
        US_ROUTINE(team_draw_input_confirm),
        US_TEMPLATE_ROUTINE(team_draw_input_b, no_effect<fn::team_draw_input_b>),
        US_TEMPLATE_ROUTINE(team_draw_input_up, no_effect<fn::team_draw_input_up>),
        US_TEMPLATE_ROUTINE(team_draw_input_down, no_effect<fn::team_draw_input_down>),
        US_TEMPLATE_ROUTINE(team_draw_input_left, no_effect<fn::team_draw_input_left>),
        US_TEMPLATE_ROUTINE(team_draw_input_right, no_effect<fn::team_draw_input_right>),
        US_TEMPLATE_ROUTINE(team_draw_input_none, no_effect<fn::team_draw_input_none>),
        US_ROUTINE(draw_two_weighted_teams),
        US_TEMPLATE_ROUTINE(team_draw_pause, no_effect<fn::team_draw_pause>),
    };
    return {section, table};
}

} // namespace us::screens::s38
