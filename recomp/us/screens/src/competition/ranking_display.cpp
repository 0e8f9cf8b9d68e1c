// What the player ranking screen's row sprites run: the titles of the two lists, the places and
// colours of the row items, the waits for the rows, the scroll arrows, the movement marks since
// the last round, the highlight and marker of the user's rows, each row's two-digit comparison
// number and its one- to three-digit value.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "ranking_view.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s38 {
namespace {

using namespace ranking;

// Zero-based, as ranking_setup stores it: 0 stands for the first round.
int16_t latest_round(const routine& r) { return screens::ram::latest_round_index(r.rdram()); }

// Called from a sprite's script with the sprite as argument. The returned 0 lets the script go on,
// in contrast to the 1 with which wait_rows_ready holds it.
template <const routine_id& Id, uint32_t ImageA, uint32_t ImageB>
void title_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    set_digit_image(r, sprite, list_a(r) ? ImageA : ImageB);
    r.ret(0);
}

// A row item at x and the height the table gives for the sprite's parameter, plus Dy.
template <const routine_id& Id, int32_t X, uint32_t Heights, int32_t Dy>
void place_row_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    // The heights are 16-bit values, hence two bytes per slot: slot 3 reads the one at Heights +
    // 6. Slots are places on the screen, so an item keeps its height while the rows scroll through
    // it.
    const int16_t height = r.span<int16_t>(Heights + 2u * slot_of(r, sprite), 1)[0];
    r.call(frontend::fn::set_fe_sprite_position, sprite, X, int32_t{height} + Dy);
    r.ret(0);
}

// Holds the script while the rows are being built: 1 (and the sprite kept moving) until then.
template <const routine_id& Id, bool MotionFromSprite>
void wait_rows_ready(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    if (ram::ranking_rows_ready(rdram) == 1) {
        r.ret(0);
        return;
    }
    // A held script does not move on by itself, so the sprite is updated from here. The motion
    // record is either the second argument or looked up from the sprite, depending on which
    // variant the script calls.
    r.call(frontend::fn::update_sprite, sprite, MotionFromSprite ? motion_address(r, sprite) : motion);
    r.ret(1);
}

void mark_ranking_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_ranking_slot);
    const uint32_t sprite = r.arg<uint32_t>();
    // Sets the slot's mark to 1, the state ranking_row_highlight_step reads as highlighted. A slot
    // with another team's row then gets the off script on its next step, while a user's row is
    // left as it is.
    r.at(ram::ranking_row_marks, slot_of(r, sprite)) = 1;
    ram::ranking_mark_byte(rdram) = 0;
    ram::ranking_mark_word(rdram) = 0;
    r.ret(0);
}

void ranking_rows_done_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_rows_done_step);
    const uint32_t sprite = step_sprite(r);
    // Once the flag is down, sprites on this step are no longer updated at all.
    if (ram::ranking_rows_ready(rdram) == 0) {
        return;
    }
    constexpr uint16_t last_slot = 3;
    constexpr uint32_t script_ended = 0x800;
    const sprite_motion m = motion_of(r, sprite);
    // The last slot's sprite speaks for all four: when its script has ended, the ready flag goes
    // back to 0. An ended script in slots 0 to 2 does not count, and those sprites go on being
    // updated.
    if (m.parameter() == last_slot && (m.flags() & script_ended) != 0) {
        ram::ranking_rows_ready(rdram) = 0;
        return;
    }
    update(r, sprite);
}

void ranking_scroll_arrow_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_scroll_arrow_step);
    const uint32_t sprite = step_sprite(r);
    constexpr uint32_t last_first_row = 6; // ten rows, four shown
    const uint32_t v = r.call<uint32_t>(frontend::shared::fn::match_one_of_two, static_cast<uint32_t>(first_row(r) & 0xFF), 0u,
                                        last_first_row);
    // A result of 0 means the view is at neither end, and both arrows show. Otherwise just the
    // arrow whose parameter equals the result is visible.
    set_visible(r, sprite, v == 0 || v == motion_of(r, sprite).parameter());
    update_no_motion(r, sprite);
}

// The movement marks: a mark is shown while the entry moved its way since the last round; the
// unchanged mark also shows for every row before the second round.
template <const routine_id& Id, uint32_t Movement>
void movement_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = step_sprite(r);
    // The update comes first because the script may show or hide the sprite itself. A mark it
    // leaves hidden stays hidden, and the movement is not looked up for it.
    update(r, sprite);
    if (!visible(r, sprite)) {
        return;
    }
    if (latest_round(r) == 0) {
        // Without an earlier round there is nothing to compare, so the template with Movement 0
        // shows and the up and down marks are hidden.
        set_visible(r, sprite, Movement == 0);
        return;
    }
    const uint32_t movement = r.call<uint32_t>(fn::ranking_entry_movement, uint32_t{entry_of(r, sprite)});
    set_visible(r, sprite, movement == Movement);
}

uint32_t row_class(const routine& r, uint32_t sprite) {
    return r.call<uint32_t>(fn::classify_row_team, uint32_t{r.at(ram::ranking_row_team, row_of(r, sprite)).get()},
                            uint32_t{entry_of(r, sprite)});
}
// The class for a row that is not the user's. The steps here test for this one value alone and
// treat all other classes alike.
constexpr uint32_t other_team = 4;

void ranking_row_highlight_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_row_highlight_step);
    const uint32_t sprite = step_sprite(r);
    const uint32_t c = row_class(r, sprite);
    // The mark remembers which script was started last in this slot, so a script starts when the
    // row's class changes and not on every frame. Scrolling a user's row out of the slot gives
    // class 4 with mark 1, which starts the off script once and clears the mark.
    const mem_ref<uint8_t> mark = r.at(ram::ranking_row_marks, slot_of(r, sprite));
    if (c != other_team && mark == 0) {
        r.call(frontend::fn::start_sprite_script, sprite, ram::ranking_highlight_on_script);
        mark = 1;
    } else if (c == other_team && mark == 1) {
        r.call(frontend::fn::start_sprite_script, sprite, ram::ranking_highlight_off_script);
        mark = 0;
    }
    update_no_motion(r, sprite);
}

// One body for two kinds of routine. With Step true it is a sprite step, which finds its sprite
// through step_sprite and must update it; with Step false it is called from a script, takes the
// sprite as argument and returns 0.
template <const routine_id& Id, rgb A, rgb B, bool Step>
void list_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = Step ? step_sprite(r) : r.arg<uint32_t>();
    paint(r, sprite, list_a(r) ? A : B);
    if (Step) {
        update(r, sprite);
    } else {
        r.ret(0);
    }
}

void ranking_user_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_user_marker_step);
    const uint32_t sprite = step_sprite(r);
    update(r, sprite);
    // Tested after the update, which could otherwise show the marker again. This step can hide the
    // marker but does not turn it on, so the script keeps control of when it appears.
    if (visible(r, sprite) && row_class(r, sprite) == other_team) {
        set_visible(r, sprite, false);
    }
}

// The two-digit comparison number of the row's table entry, in one of two digit styles.
uint8_t comparison_of(const routine& r, uint32_t sprite) {
    return r.call<uint8_t>(fn::ranking_entry_byte2, uint32_t{entry_of(r, sprite)});
}
template <const routine_id& Id, uint32_t FirstDigit, uint32_t Words>
void comparison_units(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = step_sprite(r);
    const uint8_t v = comparison_of(r, sprite);
    // The digit images lie in a row from FirstDigit, the image of 0. In the style that starts at
    // 45, a 37 gives image 45 + 7 = 52.
    set_digit_image(r, sprite, FirstDigit + v % 10);
    // Each style has a pair of words: the first for a lone digit, the second for a units digit
    // with a tens digit beside it. In the style with Words 2, a 5 takes word 2 and a 37 word 3.
    sprite_at(r, sprite).image_word() = r.at(ram::ranking_digit_words, Words + (v >= 10 ? 1 : 0)).get();
    update(r, sprite);
}
template <const routine_id& Id, uint32_t FirstDigit>
void comparison_tens(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = step_sprite(r);
    update(r, sprite);
    if (!visible(r, sprite)) {
        return;
    }
    const uint8_t v = comparison_of(r, sprite);
    set_digit_image(r, sprite, FirstDigit + v / 10);
    // Hides a leading zero: 5 shows its units digit alone, 37 shows image FirstDigit + 3. The
    // number must stay below 100 for the quotient to be a single digit.
    set_visible(r, sprite, v > 9);
}

// The row's value, digit by digit, tinted by the row's team.
constexpr uint32_t value_digits = 32;
void tint(const routine& r, uint32_t sprite) {
    r.call(fn::tint_sprite_by_row_team, sprite, uint32_t{r.at(ram::ranking_row_team, row_of(r, sprite)).get()},
           uint32_t{entry_of(r, sprite)});
}
uint8_t value_of(const routine& r, uint32_t sprite) { return r.at(ram::ranking_row_value, row_of(r, sprite)); }

void ranking_value_units_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_value_units_step);
    const uint32_t sprite = step_sprite(r);
    // The units digit is not hidden for small values, so a row with value 0 still shows a 0.
    set_digit_image(r, sprite, value_digits + value_of(r, sprite) % 10);
    update(r, sprite);
    tint(r, sprite);
}
template <const routine_id& Id, uint32_t Place>
void value_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = step_sprite(r);
    update(r, sprite);
    if (!visible(r, sprite)) {
        return;
    }
    const uint8_t w = value_of(r, sprite);
    // Place picks the digit: a value of 207 gives 207 % 100 / 10 = 0 for the tens and 207 / 100 =
    // 2 for the hundreds, so images 32 and 34.
    set_digit_image(r, sprite, value_digits + (Place == 10 ? w % 100 / 10 : w / 100));
    // Compares the whole value with the place, not the digit with 0. The zero in 207 therefore
    // stays visible, while a value of 7 hides both the tens and the hundreds.
    set_visible(r, sprite, w >= Place);
    tint(r, sprite);
}

// Reads the third byte of an entry, unsigned, through the table address that build_rows stores, so
// the rows must have been built first. Entries are three bytes long: entry 4 has this byte at
// offset 14.
void ranking_entry_byte2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_entry_byte2);
    const uint8_t e = r.arg<uint8_t>();
    r.ret(uint32_t{r.span<uint8_t>(ram::ranking_table_current(rdram) + top_player_list::entry_bytes * e + 2, 1)[0]});
}

} // namespace

routine_table ranking_display_routines() {
    // The last letter names the list the colour is for; the letter before it names the routine
    // that uses the pair.
    static constexpr rgb colour_a_a{0, 81, 20}, colour_a_b{0, 0, 164}, colour_b_a{40, 150, 40}, colour_b_b{0, 148, 224},
                         colour_c_a{0, 255, 0}, colour_c_b{0, 255, 255};
    // Each template's first argument must be the id registered beside it, as the routine
    // identifies itself by it. For the movement marks the numbers are the results of
    // ranking_entry_movement: 1 down, 2 up, 0 unchanged.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(ranking_title_image_a, title_image<fn::ranking_title_image_a, 42, 43>),
        US_TEMPLATE_ROUTINE(ranking_title_image_b, title_image<fn::ranking_title_image_b, 59, 58>),
        US_TEMPLATE_ROUTINE(place_ranking_sprite_37, place_row_item<fn::place_ranking_sprite_37, 37, ram::ranking_heights_a, 0>),
        US_TEMPLATE_ROUTINE(place_ranking_sprite_40, place_row_item<fn::place_ranking_sprite_40, 40, ram::ranking_heights_a, 0>),
        US_TEMPLATE_ROUTINE(place_ranking_sprite_32a, place_row_item<fn::place_ranking_sprite_32a, 32, ram::ranking_heights_b, 0>),
        US_TEMPLATE_ROUTINE(place_ranking_sprite_33, place_row_item<fn::place_ranking_sprite_33, 33, ram::ranking_heights_b, 1>),
        US_TEMPLATE_ROUTINE(place_ranking_sprite_32b, place_row_item<fn::place_ranking_sprite_32b, 32, ram::ranking_heights_c, 0>),
        US_TEMPLATE_ROUTINE(wait_rows_ready_routine, wait_rows_ready<fn::wait_rows_ready_routine, false>),
        US_TEMPLATE_ROUTINE(wait_rows_ready_routine_b, wait_rows_ready<fn::wait_rows_ready_routine_b, true>),
        US_ROUTINE(mark_ranking_slot),
        US_ROUTINE(ranking_rows_done_step),
        US_ROUTINE(ranking_scroll_arrow_step),
        US_TEMPLATE_ROUTINE(ranking_movement_down_step, movement_step<fn::ranking_movement_down_step, 1>),
        US_TEMPLATE_ROUTINE(ranking_movement_up_step, movement_step<fn::ranking_movement_up_step, 2>),
        US_TEMPLATE_ROUTINE(ranking_movement_same_step, movement_step<fn::ranking_movement_same_step, 0>),
        US_ROUTINE(ranking_row_highlight_step),
        US_TEMPLATE_ROUTINE(ranking_colour_a_step, list_colour<fn::ranking_colour_a_step, colour_a_a, colour_a_b, true>),
        US_TEMPLATE_ROUTINE(ranking_colour_b_step, list_colour<fn::ranking_colour_b_step, colour_b_a, colour_b_b, true>),
        US_TEMPLATE_ROUTINE(ranking_colour_c, list_colour<fn::ranking_colour_c, colour_c_a, colour_c_b, false>),
        US_ROUTINE(ranking_user_marker_step),
        US_TEMPLATE_ROUTINE(ranking_byte2_units_a_step, comparison_units<fn::ranking_byte2_units_a_step, 45, 0>),
        US_TEMPLATE_ROUTINE(ranking_byte2_tens_a_step, comparison_tens<fn::ranking_byte2_tens_a_step, 45>),
        US_TEMPLATE_ROUTINE(ranking_byte2_units_b_step, comparison_units<fn::ranking_byte2_units_b_step, 60, 2>),
        US_TEMPLATE_ROUTINE(ranking_byte2_tens_b_step, comparison_tens<fn::ranking_byte2_tens_b_step, 60>),
        US_ROUTINE(ranking_value_units_step),
        US_TEMPLATE_ROUTINE(ranking_value_tens_step, value_digit<fn::ranking_value_tens_step, 10>),
        US_TEMPLATE_ROUTINE(ranking_value_hundreds_step, value_digit<fn::ranking_value_hundreds_step, 100>),
        US_ROUTINE(ranking_entry_byte2),
    };
    return {section, table};
}

} // namespace us::screens::s38
