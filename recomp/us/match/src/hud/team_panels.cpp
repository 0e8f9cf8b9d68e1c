// The parts of the match HUD that belong to the two teams: three emblem sprites per team, the
// score panel with both scores and a team indicator with two labels per team. Left and right
// follow the direction of attack: the team whose direction bit is 0 is shown on the left.
#include "hud_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace hud;

constexpr uint32_t indicator_number_offset = 0x03;
constexpr uint32_t indicator_mode_offset = 0xE02;
constexpr uint8_t indicator_entry_zero = 1;
constexpr uint8_t indicator_hidden = 2;
// One past the last accepted number, so 20 is shown and 21 is hidden.
constexpr uint8_t indicator_numbers_end = 21;
using ram::indicator_images_per_direction;

namespace image {
// The emblem images come in pairs, one per side: 4 and 5, 6 and 7, 8 and 9.
constexpr uint16_t emblem_base = 4;
constexpr uint16_t emblem_crest = 6;
constexpr uint16_t emblem_frame = 8;
constexpr uint16_t score_backdrop = 67;
// Indexed by direction, unlike the label colours below, which are indexed by side; a team takes
// its colour along when it changes ends.
constexpr uint16_t indicator_label_a[2] = {68, 70};
constexpr uint16_t indicator_label_b[2] = {69, 71};
constexpr uint16_t score_separator = 78;
} // namespace image

constexpr uint8_t emblem_palette_left = 1;
constexpr uint8_t emblem_palette_right = 3;
constexpr uint8_t emblem_part_palette = 14;
constexpr uint8_t emblem_alpha = 160;
constexpr uint8_t score_alpha = 128;
constexpr int16_t score_y = 20;
// Offsets from the backdrop's x, with 6 between the digits of a pair on both sides.
constexpr int16_t left_tens_x = 50, left_ones_x = 56, right_first_x = 69, right_second_x = 75;
constexpr int16_t indicator_x[2] = {33, 230};
constexpr int16_t indicator_y = 185;
constexpr rgb side_label_colour[2] = {{0, 41, 255}, {230, 5, 10}};

// Passes the emblem sprites as record addresses, not numbers, since show_team_emblem_sprites works
// on the records directly. The score panel is not drawn from here.
void draw_match_hud_panels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_match_hud_panels);
    for (uint32_t side = 0; side < 2; side++) {
        const uint32_t* emblem = side == 0 ? sprite::emblem_side0 : sprite::emblem_side1;
        r.call(fn::show_team_emblem_sprites, hud_sprite(r, emblem[0]).addr(), hud_sprite(r, emblem[1]).addr(),
               hud_sprite(r, emblem[2]).addr(), side);
    }
    r.call(fn::hud_no_op);
    r.call(fn::draw_team0_player_panel);
    r.call(fn::draw_team1_player_panel);
    r.call(fn::draw_team_indicators);
}

// Images go by side and the base's palette by direction. The side is added to the image ids
// unchanged, so it must be 0 or 1: a 2 would look up team 1 but show image 6, a crest, as the
// base.
void show_team_emblem_sprites(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_team_emblem_sprites);
    const auto [base, crest, frame, side] = r.args<sprite_record, sprite_record, sprite_record, uint8_t>();
    const uint8_t code = direction_of(side_team(r, side != 0 ? 1 : 0)) != 0 ? emblem_palette_right : emblem_palette_left;
    r.call(engine::fn::set_sprite_by_id, base.addr(), uint32_t{image::emblem_base} + side);
    r.call(gfx2d::fn::point_sprite_palette_fixed, base.addr(), uint32_t{hud_bank}, uint32_t{code});
    r.call(fn::show_hud_sprite, base.addr());
    base.alpha() = emblem_alpha;
    base.render_options() |= translucent_flag;
    // The crest and frame take their place from the base sprite, so the base has to be shown
    // before this loop.
    for (const auto& [part, id] : {std::pair{crest, image::emblem_crest}, std::pair{frame, image::emblem_frame}}) {
        r.call(engine::fn::set_sprite_by_id, part.addr(), uint32_t{id} + side);
        r.call(gfx2d::fn::point_sprite_palette_fixed, part.addr(), uint32_t{hud_bank}, uint32_t{emblem_part_palette});
        r.call(fn::show_sprite_at_sprite, part.addr(), base.addr());
    }
}

void draw_score_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_score_panel);
    show_translucent(r, sprite::score_backdrop, image::score_backdrop, emblem_part_palette, score_alpha);
    // Team 0's direction settles both places and the other team is 1 - left, so each score is
    // shown exactly once even if both direction bits were equal.
    const uint32_t left = direction_of(side_team(r, 0)) == 0 ? 0 : 1;
    // The digits and separator are placed relative to the backdrop, which therefore has to be
    // shown first.
    const uint32_t reference = hud_sprite(r, sprite::score_backdrop).addr();
    r.call(fn::show_right_score, uint32_t{side_team(r, 1 - left).goals()}, reference);
    r.call(fn::show_left_score, uint32_t{side_team(r, left).goals()}, reference);
    const sprite_record backdrop = hud_sprite(r, sprite::score_backdrop);
    show_painted_at(r, sprite::score_separator, image::score_separator, white, backdrop.x(), backdrop.y());
}

void show_score_digit(const routine& r, uint32_t n, uint32_t digit, const sprite_record& reference, int16_t dx) {
    show_painted_at(r, n, digit_images + digit, white, reference.x() + dx, reference.y() + score_y);
}

// The left score grows leftwards from a fixed ones digit; its tens sprite is left as it was
// below 10.
void show_left_score(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_left_score);
    const auto [n, reference] = r.args<uint16_t, sprite_record>();
    if (n >= 10) {
        show_score_digit(r, sprite::left_score_tens, n / 10u, reference, left_tens_x);
    }
    show_score_digit(r, sprite::left_score_ones, n % 10u, reference, left_ones_x);
}

// The right score grows rightwards from a fixed first digit.
void show_right_score(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_right_score);
    const auto [n, reference] = r.args<uint16_t, sprite_record>();
    if (n < 10) {
        show_score_digit(r, sprite::right_score_ones, n, reference, right_first_x);
        return;
    }
    show_score_digit(r, sprite::right_score_tens, n / 10u, reference, right_first_x);
    show_score_digit(r, sprite::right_score_ones, n % 10u, reference, right_second_x);
}

void draw_team_indicators(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_team_indicators);
    // Practice modes return before any sprite is touched, so the indicators are neither drawn nor
    // hidden here.
    if (practice_mode(match_mode(r))) {
        return;
    }
    // The sprites are chosen by direction, so the two teams need different direction bits; with
    // equal ones the second would draw over the first.
    for (uint32_t side = 0; side < 2; side++) {
        r.call(fn::show_team_indicator, side, direction_of(side_team(r, side)));
    }
}

// The number test comes before the mode: mode 1 shows entry 0 only for a team whose number is
// one of 1-20.
void show_team_indicator(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_team_indicator);
    const auto [side_arg, direction_arg] = r.args<uint8_t, uint8_t>();
    const uint32_t side = side_arg != 0 ? 1 : 0;
    const uint32_t d = direction_arg != 0 ? 1 : 0;
    const team_record t = side_team(r, side);
    uint32_t v = t.byte(indicator_number_offset);
    const uint8_t mode = t.byte(indicator_mode_offset);
    // Hides all three sprites of this direction together, so no label is left without its picture.
    // The range check also keeps v within 1-20 for the table lookup below.
    if (mode == indicator_hidden || v == 0 || v >= indicator_numbers_end) {
        for (const uint32_t n : {sprite::indicator_picture[d], sprite::indicator_label_a[d], sprite::indicator_label_b[d]}) {
            hide(r, n);
        }
        return;
    }
    // Entry 0 can be reached only through this mode, since a team number of 0 has already been
    // hidden.
    if (mode == indicator_entry_zero) {
        v = 0;
    }
    // Each direction has its own run of images: number 5 reads entry 5 for direction 0, and the
    // same place in the second run for direction 1.
    const uint16_t picture = r.at(ram::team_indicator_images, indicator_images_per_direction * d + v);
    show_painted_at(r, sprite::indicator_picture[d], picture, white, indicator_x[d], indicator_y);
    set_image(r, sprite::indicator_label_a[d], image::indicator_label_a[d]);
    // The first label carries the side's colour, blue for side 0 and red for side 1, and the
    // second stays black for both.
    show_tinted(r, sprite::indicator_label_a[d], side_label_colour[side]);
    set_image(r, sprite::indicator_label_b[d], image::indicator_label_b[d]);
    show_black(r, sprite::indicator_label_b[d]);
}

} // namespace

// show_score_digit is absent because the two score routines call it directly with ordinary
// parameters, not through the context.
routine_table team_panel_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(draw_match_hud_panels),
        US_ROUTINE(show_team_emblem_sprites),
        US_ROUTINE(draw_score_panel),
        US_ROUTINE(show_left_score),
        US_ROUTINE(show_right_score),
        US_ROUTINE(draw_team_indicators),
        US_ROUTINE(show_team_indicator),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
