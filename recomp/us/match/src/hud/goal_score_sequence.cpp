// The screen after a goal (HUD mode 2): the match HUD slides away, the goal title model comes
// in, a score panel with both teams' counts slides in, the scoring team's plate flips to its new
// count and, for a goal that is not an own goal, the scorer's details show. The same screen
// slides in the player card of a goal close-up. It never leaves the mode itself: it raises the
// ready byte the phase control waits for.
#include "hud_access.hpp"
#include "us_match/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace us::match {
namespace {

using namespace hud;

constexpr uint8_t goal_phase = 10;
constexpr uint8_t last_step = 11;
constexpr uint8_t overlay_flag_cleared = 0x1;
// A team whose count stands at 99 keeps its plate from counting back.
constexpr uint32_t count_at_most = 0x4000;
// Tested in side 0's match word only; when it is set, side 1's count goes on the left plate.
constexpr uint32_t plates_swapped = 0x1;
constexpr uint8_t plate_layer = 10;
constexpr int16_t plate_y = 111;
// Two images per digit, front then back: digit 7 uses 323 + 14 = 337 and 338.
constexpr uint16_t plate_digits = 323;
constexpr uint8_t plate_bank = 16;
constexpr uint8_t plate_front = 157, plate_back = 156;
// The palettes a plate takes at the half-way point of its flip, in place of 157 and 156.
constexpr uint8_t flipped_front = 159, flipped_back = 158;
// First sprite of each plate. A plate owns four from there: front and back of the tens, then front
// and back of the ones.
constexpr uint32_t left_plate = 0, right_plate = 12;
constexpr uint32_t plate_flipping_kind = 0x04000000;
// Clears the seven colour kind bits at the top and also bit 22; the other flags stay.
constexpr uint32_t separator_shown_keeps = 0x01BFFFFF;
// Tied to the timer of 5 in steps 3 and 4: five frames of 0.2 take the height from 1 to 0, and
// five more bring it back.
constexpr float flip_step = 0.2f;
constexpr uint16_t goal_sound = 319;
constexpr uint16_t detail_digits = 313;
constexpr uint8_t name_layer = 11;
constexpr uint8_t detail_alpha = 204;
constexpr uint8_t reaction_model_frames = 80;

// The front end's match option (0 and 3 show the reaction model) and the byte a match-ending
// goal sets.
constexpr auto match_option = frontend::ram::match_options_byte16;
constexpr auto goal_ends_match = engine::ram::shift_random_flag;

bool own_goal(const routine& r) { return ram::own_goal_flag(r.rdram()) != 0; }

// A step that waits: the timer counts down once a frame and the step goes on at 0.
bool timer_ran_out(const routine& r) {
    // The test comes after the count, so a timer of 5 lets the step go on at the fifth call. A
    // timer already at 0 is not counted again, which keeps the byte from wrapping to 255.
    const mem_ref<uint8_t> timer = ram::hud_step_timer(r.rdram());
    if (timer != 0) {
        timer = static_cast<uint8_t>(timer - 1);
    }
    return timer == 0;
}

// The option byte is read as signed, and the goal must also have set the match-ending byte to
// exactly 1.
bool reaction_option(const routine& r) {
    const auto option = static_cast<int8_t>(match_option(r.rdram()).get());
    return (option == 0 || option == 3) && goal_ends_match(r.rdram()) == 1;
}
bool reaction_after_goal(const routine& r) {
    return reaction_option(r) && !own_goal(r) && ram::control_layout(r.rdram()) < 4;
}
// A level score is not behind.
bool side_0_behind(const routine& r) { return side_team(r, 0).goals() < side_team(r, 1).goals(); }

void place_model(const routine& r, uint32_t model) { r.call(scene3d::fn::place_model_with_resolution_step, model); }

// While the reaction model shows its timer runs; at its end the ready byte takes the value of
// the match-ending byte.
void count_reaction_model_down(const routine& r) {
    // A timer that is already 0 does nothing, so the ready byte is written once, on the frame the
    // count reaches 0. Both callers have just checked through reaction_option that the
    // match-ending byte is 1.
    uint8_t* rdram = r.rdram();
    const mem_ref<uint8_t> timer = ram::reaction_model_timer(rdram);
    if (timer != 0) {
        timer = static_cast<uint8_t>(timer - 1);
        if (timer == 0) {
            ram::score_display_idle(rdram) = goal_ends_match(rdram);
        }
    }
}

// Valid only after show_score_panel has stored which plate scores; steps 3 to 5 all find the
// plate's first sprite through it.
uint32_t scoring_plate(const routine& r) { return ram::scoring_plate_right(r.rdram()) != 0 ? right_plate : left_plate; }

// Runs one frame of the current step. Steps 0 to 7 are the goal screen and end by staying in 7;
// steps 8 to 11 are the player card and end in 11, and no step of the goal screen leads to them.
// The step timer is shared by all of them, so a step loads the timer for its successor before it
// changes the step number.
void func_801E331C_ovl_289BA0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801E331C_ovl_289BA0);
    const mem_ref<uint8_t> step = ram::hud_screen_step(rdram);
    const mem_ref<uint8_t> timer = ram::hud_step_timer(rdram);
    switch (step.get()) {
    case 0:
        for (uint32_t i = 0; i < ram::panel_screen_objects.count; i++) {
            r.at(ram::panel_screen_objects, i) = 0;
        }
        // Loads the timer with the 8 frames of step 1, which would otherwise see whatever value
        // was left there.
        r.call(fn::prepare_goal_score_sequence);
        ram::score_display_idle(rdram) = 0;
        step = 1;
        break;
    case 1:
        // This routine counts the timer down itself, so the timer is only tested afterwards;
        // timer_ran_out here would count it twice a frame. Step 3 works the same way.
        r.call(fn::slide_hud_away_step);
        if (timer == 0) {
            place_model(r, own_goal(r) ? 2 : 1);
            timer = own_goal(r) ? 80 : 70;
            step = 2;
        }
        break;
    case 2:
        if (timer_ran_out(r)) {
            // Both show routines put their sprites off to the side, 256 pixels from where they
            // belong. The 16 frames of step 3 at 16 pixels each bring them in, so the timer, the
            // speed and the start positions must change together.
            r.call(fn::show_score_panel);
            if (play_phase(r) == goal_phase) {
                r.call(fn::show_scorer_details);
            }
            timer = 16;
            step = 3;
        }
        break;
    case 3:
        r.call(fn::slide_score_panel_in_step);
        if (timer == 0) {
            const uint32_t b = scoring_plate(r);
            for (uint32_t n = b; n < b + 4; n++) {
                // Changes only the colour kind of the scoring plate's four sprites, just before
                // their heights start to shrink.
                set_colour_kind(hud_sprite(r, n), plate_flipping_kind);
            }
            timer = 5;
            step = 4;
        }
        break;
    case 4:
        r.call(fn::scale_score_digits, -flip_step);
        if (timer_ran_out(r)) {
            const uint32_t b = scoring_plate(r);
            // The plate has no height now, so the count can change unseen. The position is where
            // the slide left the plate: 440 - 256 = 184 on the right, -224 + 256 = 32 on the left.
            r.call(fn::show_score_plate, uint32_t{ram::new_goal_count(rdram)}, b, b == right_plate ? 184 : 32);
            for (uint32_t n = b; n < b + 4; n++) {
                // show_score_plate has just set full height and the old palettes, so both are
                // replaced after it. Setting exactly 0 also drops the rounding left by five
                // subtractions of 0.2.
                hud_sprite(r, n).scale_y() = 0.0f;
                set_palette(r, n, plate_bank, (n - b) % 2 == 0 ? flipped_front : flipped_back);
            }
            if (r.call(fn::check_match_mode_4_5_9) != 0) {
                r.call(fn::request_sound_if_nonzero, uint32_t{goal_sound});
            }
            timer = 5;
            step = 5;
        }
        break;
    case 5:
        r.call(fn::scale_score_digits, flip_step);
        if (timer_ran_out(r)) {
            timer = own_goal(r) ? 20 : 60;
            step = 6;
        }
        break;
    case 6:
        if (timer_ran_out(r)) {
            r.call(fn::free_screen_objects);
            r.call(fn::reset_goal_screen_sprites);
            // The ready byte goes up before a reaction model is placed, so the screen counts as
            // ready while that model still shows.
            ram::score_display_idle(rdram) = 1;
            step = 7;
            if (reaction_after_goal(r)) {
                r.call(gfx2d::fn::reset_element_pool);
                r.call(engine::fn::reset_all_sprites);
                // The elements and sprites are cleared whether or not side 0 is behind; only the
                // model and its timer depend on the score.
                if (side_0_behind(r)) {
                    place_model(r, 5);
                    ram::reaction_model_timer(rdram) = reaction_model_frames;
                }
            }
        }
        break;
    case 7:
        if (reaction_after_goal(r)) {
            count_reaction_model_down(r);
        }
        break;
    case 8:
        timer = 18;
        step = 9;
        break;
    case 9:
        // Counts without a test for 0, so it relies on step 8 having loaded 18. The card moves 18
        // times 16, or 288 pixels.
        timer = static_cast<uint8_t>(timer - 1);
        slide_player_card_in(r, false);
        if (timer == 0) {
            timer = 20;
            step = 10;
        }
        break;
    case 10:
    case 11:
        // Without the reaction option step 10 stays as it is: its timer does not run and the card
        // remains.
        if (!reaction_option(r)) {
            break;
        }
        if (step == 10) {
            if (!timer_ran_out(r)) {
                break;
            }
            // Moving to step 11 makes this block run once. The countdown below still runs in the
            // same frame, so the model's 80 frames include this one.
            step = 11;
            r.call(fn::free_screen_objects);
            r.call(gfx2d::fn::reset_element_pool);
            r.call(engine::fn::reset_all_sprites);
            const bool behind = side_0_behind(r);
            // Layouts below 4 choose between models 5 and 0, the others between 4 and 3, the first
            // of each pair when side 0 is behind.
            place_model(r, ram::control_layout(rdram) < 4 ? (behind ? 5 : 0) : (behind ? 4 : 3));
            ram::reaction_model_timer(rdram) = reaction_model_frames;
        }
        count_reaction_model_down(r);
        break;
    default:
        static_assert(last_step == 11);
        recomp::switch_error(r.name(), r.addr().vram, 0);
    }
}

// Writes only the step and the mode; step 0 sets up the timer and the ready byte on the first
// frame of the screen.
void start_goal_score_sequence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_goal_score_sequence);
    ram::hud_screen_step(rdram) = 0;
    ram::hud_mode(rdram) = 2;
}

void prepare_goal_score_sequence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_goal_score_sequence);
    ram::hud_step_timer(rdram) = 8;
    kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~overlay_flag_cleared);
    r.call(fn::free_pending_scene_object);
}

// Moves the HUD 8 pixels a call, 64 over the 8 calls the timer allows, and does nothing once the
// timer is 0.
void slide_hud_away_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slide_hud_away_step);
    const mem_ref<uint8_t> timer = ram::hud_step_timer(rdram);
    if (timer == 0) {
        return;
    }
    timer = static_cast<uint8_t>(timer - 1);
    r.call(fn::slide_hud_panels_step);
    const mem_ref<uint16_t> panel = ram::team_resource_layout(rdram);
    // The halfword wraps below 0, so a position that has passed the edge is kept as its 16-bit
    // negative form.
    panel = static_cast<uint16_t>(panel - 8);
    r.call(fn::store_halfword_pair_by_index, 0u, 34u, uint32_t{panel.get()});
    r.call(fn::store_halfword_pair_by_index, 1u, 93u, uint32_t{panel.get()});
    // On the last call the HUD's sprites are reset. The goal screen reuses numbers 0 to 33 of the
    // same pool, so this has to happen before the score panel is shown.
    if (timer == 0) {
        r.call(fn::reset_hud_screen_sprites);
        r.call(fn::clear_flag_byte_80087ac1);
    }
}

void slide_hud_panels_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slide_hud_panels_step);
    // Sprites 0 to 29 and the two elements go one way and 30 to 43 the other. The flag markers 53
    // and 54 move even while hidden, unlike the two blocks.
    move_visible_sprites(r, 0, 29, 0, 8);
    move_visible_sprites(r, 30, 43, 0, -8);
    for (const uint32_t n : {53u, 54u}) {
        const sprite_record s = hud_sprite(r, n);
        s.y() = static_cast<int16_t>(s.y() - 8);
    }
    for (uint32_t e = 0; e < 2; e++) {
        const gfx2d_element el = hud_element(r, e);
        el.y() = static_cast<int16_t>(el.y() + 8);
    }
}

void reset_hud_screen_sprites(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_hud_screen_sprites);
    reset_sprites(r, 0, 55);
    r.call(gfx2d::fn::reset_element_pool);
}

void reset_goal_screen_sprites(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_goal_screen_sprites);
    // Number 33 is the last sprite the score panel and the scorer's details use. The elements are
    // only hidden here, not reset as a pool.
    reset_sprites(r, 0, 33);
    for (uint32_t e = 0; e < 3; e++) {
        hud_element(r, e).draw_state() = draw_state_hidden;
    }
}

// The left plate and separator (0 to 11) move right while the right plate and the details (12 to
// 33) move left. Hidden sprites are skipped, so everything must be shown before the first call: a
// sprite shown midway would stop short of its place.
void slide_score_panel_in_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slide_score_panel_in_step);
    const mem_ref<uint8_t> timer = ram::hud_step_timer(rdram);
    if (timer == 0) {
        return;
    }
    move_visible_sprites(r, 0, 11, 16, 0);
    move_visible_sprites(r, 12, 33, -16, 0);
    for (uint32_t e = 0; e < 3; e++) {
        const gfx2d_element el = hud_element(r, e);
        el.x() = static_cast<int16_t>(el.x() - 16);
    }
    const mem_ref<uint16_t> panel = ram::team_resource_layout(rdram);
    panel = static_cast<uint16_t>(panel - 16);
    r.call(fn::store_halfword_pair_by_index, 0u, 174u, uint32_t{panel.get()});
    timer = static_cast<uint8_t>(timer - 1);
}

// Adds the argument to the height scale of the scoring plate's four sprites: negative closes the
// plate, positive opens it. The value is not clamped, so the caller's timer has to limit the
// number of calls.
void scale_score_digits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_score_digits);
    const float delta = r.arg<float>();
    const uint32_t b = scoring_plate(r);
    for (uint32_t n = b; n < b + 4; n++) {
        const mem_ref<float> scale = hud_sprite(r, n).scale_y();
        scale = scale + delta;
    }
}

// A digit drawn twice at one place, front and back images with their palettes.
void show_plate_digit(const routine& r, uint32_t n, uint32_t digit, int32_t x) {
    for (uint32_t k = 0; k < 2; k++) {
        const uint32_t s = n + k;
        image_at_with_palette(r, s, plate_digits + 2 * digit + k, x, plate_y, plate_bank,
                              k == 0 ? plate_front : plate_back);
        const sprite_record sr = hud_sprite(r, s);
        sr.layer() = plate_layer;
        sr.scale_x() = 1.0f;
        sr.scale_y() = 1.0f;
    }
}

// Writes a count at a plate, tens at x and ones 56 further right. A single digit takes the inner
// place: x + 56 on the left plate, x on the right. On the right plate at 184, 9 stands at 184,
// while 10 puts its 1 there and its 0 at 240. For a single digit the tens sprites are not touched.
void show_score_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_score_plate);
    const auto [value, b, x] = r.args<uint16_t, uint8_t, int16_t>();
    const bool two_digits = value >= 10;
    if (two_digits) {
        show_plate_digit(r, b, value / 10 % 10, x);
    }
    show_plate_digit(r, b + 2u, value % 10, b == 0 || two_digits ? x + 56 : x);
}

// Expects the goal to be in the team's count already. The scoring plate starts one lower and gets
// the new count when it flips: after a goal that makes it 2, it slides in with 1.
void show_score_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_score_panel);
    const bool swapped = (side_team(r, 0).match_word() & plates_swapped) != 0;
    const team_record left = side_team(r, swapped ? 1 : 0);
    const team_record right = side_team(r, swapped ? 0 : 1);
    // The scoring side comes from the ball's place, not from a player, so an own goal also counts
    // for the right plate. A z of exactly 0 gives the left.
    const bool right_scores = ball(r).pos_z() > 0.0f;
    const team_record scorer = right_scores ? right : left;
    const uint16_t count = scorer.goals();
    ram::new_goal_count(rdram) = static_cast<uint8_t>(count);
    ram::scoring_plate_right(rdram) = right_scores ? 1 : 0;
    const uint16_t before = (scorer.match_word() & count_at_most) != 0 ? count : static_cast<uint16_t>(count - 1);
    r.call(fn::show_score_plate, uint32_t{right_scores ? left.goals().get() : before}, left_plate, int32_t{-224});
    r.call(fn::show_score_plate, uint32_t{right_scores ? before : right.goals().get()}, right_plate, int32_t{440});
    // The separator uses numbers 4 and 5, inside the block that slides right, so from -256 it ends
    // at x 0.
    for (const uint32_t n : {4u, 5u}) {
        set_image(r, n, n == 4 ? 343 : 344);
        set_palette(r, n, plate_bank, n == 4 ? plate_front : plate_back);
        const sprite_record s = hud_sprite(r, n);
        s.x() = -256;
        s.y() = 0;
        s.draw_state() = 1;
        s.layer() = plate_layer;
        s.render_options() &= separator_shown_keeps;
    }
}

// A translucent plate image of the scorer's side, shown at the origin and moved to x 256.
void show_detail_plate(const routine& r, uint32_t n, uint32_t image, uint8_t code, bool translucent) {
    set_image(r, n, image);
    set_palette(r, n, hud_bank, code);
    show_at_origin(r, n);
    const sprite_record s = hud_sprite(r, n);
    // Has to follow show_at_origin, which sets the position itself.
    s.x() = 256;
    if (translucent) {
        s.alpha() = detail_alpha;
        s.render_options() |= translucent_flag;
    }
}

// Fills the scorer's panel 256 pixels to the right of its final place, for step 3 to slide in. An
// own goal gets the name and the marker but no assist, goal count or distance.
void show_scorer_details(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_scorer_details);
    // A focus word that does not hold the address of a match figure ends in a fatal error instead
    // of reading fields from a wrong record.
    const match_figure s = require_match_figure(r, ram::scene_focus_figure(rdram));
    const team_record t = r.view<team_record>(s.team());
    const uint32_t side = side_of_figure(r, s);
    const uint32_t id = t.team_id();
    r.call(fn::store_team_resource_pair_entries, id, 360u, 174u, id, 160u, 174u, 22u, 14u);
    r.call(fn::store_byte_in_index_table, 1u, 0u);
    // Must equal the 360 passed above, because the slide counts on from this value: 360 - 256 =
    // 104 at rest.
    ram::team_resource_layout(rdram) = 360;
    const uint8_t side_code = side == 1 ? 3 : 1;
    show_detail_plate(r, 16, 207, 14, false);
    show_detail_plate(r, 17, 201, side_code, true);
    show_detail_plate(r, 19, 206, side == 1 ? 2 : 0, true);
    r.call(scene3d::fn::init_team_entry_element, ::us::ram::element_pool.address_of(0), uint32_t{t.side_index()},
           uint32_t{s.squad_slot()}, 396u, 176u, uint32_t{name_layer});
    // Read as signed, so a byte of 0xFF is -1 and means there is no assist.
    const auto assist = static_cast<int8_t>(engine::ram::assist_slot_byte(rdram).get());
    const bool own = own_goal(r);
    if (assist != -1 && !own) {
        show_detail_plate(r, 18, 215, side_code, true);
        set_image(r, 29, 216);
        show_white(r, 29);
        place(r, 29, 256, 0);
        r.call(scene3d::fn::init_team_entry_element, ::us::ram::element_pool.address_of(1), uint32_t{t.side_index()},
               uint32_t{static_cast<uint8_t>(assist)}, 420u, 206u, uint32_t{name_layer});
    }
    image_at(r, 30, r.call(fn::figure_marker_image, s.addr()), 328, 171);
    set_palette(r, 30, static_cast<uint8_t>(r.call(fn::figure_palette_bank, s.addr())),
                static_cast<uint8_t>(r.call(fn::figure_palette_code, s.addr())));
    ram::card_slide_right(rdram) = 330;
    image_at_with_palette(r, 22, 208, 256, 0, hud_bank, 14);
    if (own) {
        return;
    }
    image_at_in_colour(r, 31, 488, 256, -24, white);
    // count_goals looks at no more than 99 events, so two digits are enough.
    const uint32_t goals = count_goals(r, s, t, side).total & 0xFF;
    if (goals >= 10) {
        image_at_in_colour(r, 32, detail_digits + goals / 10 % 10, 445, 177, white);
    } else {
        hide(r, 32);
    }
    image_at_in_colour(r, 33, detail_digits + goals % 10, 453, 177, white);
    image_at_with_palette(r, 25, 204, 256, 0, hud_bank, 14);
    const float distance = ram::goal_distance(rdram);
    // The fraction is dropped, and a distance that is not above 0 becomes 0, since converting a
    // negative float to unsigned is undefined.
    const uint32_t d = distance > 0.0f ? static_cast<uint32_t>(distance) : 0;
    image_at_in_colour(r, 24, digit_images + d % 10, 430, 194, black);
    image_at_with_palette(r, 23, 203, 256, 0, hud_bank, 14);
    // The tens are drawn even when they are 0, so 7 reads as 07; hundreds and thousands appear
    // only when needed. A distance of 123.6 gives 3 at 430, 2 at 419 and 1 at 413.
    image_at_in_colour(r, 26, digit_images + d / 10 % 10, 419, 194, black);
    if (d >= 100) {
        image_at_in_colour(r, 27, digit_images + d / 100 % 10, 413, 194, black);
        // Comes before the test for 1000, which shows sprite 28 again when there is a fourth
        // digit.
        hide(r, 28);
    }
    if (d >= 1000) {
        image_at_in_colour(r, 28, digit_images + d / 1000 % 10, 407, 194, black);
    }
}

} // namespace

// The routines above have internal linkage, so code elsewhere reaches them by way of this table; a
// new one needs an entry here.
routine_table goal_score_sequence_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_801E331C_ovl_289BA0), US_ROUTINE(start_goal_score_sequence),
        US_ROUTINE(prepare_goal_score_sequence), US_ROUTINE(slide_hud_away_step),
        US_ROUTINE(slide_hud_panels_step), US_ROUTINE(reset_hud_screen_sprites),
        US_ROUTINE(reset_goal_screen_sprites), US_ROUTINE(slide_score_panel_in_step),
        US_ROUTINE(scale_score_digits), US_ROUTINE(show_score_plate),
        US_ROUTINE(show_score_panel), US_ROUTINE(show_scorer_details),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
