// The common ways the HUD and the pause screen make a sprite visible in a known state, and the
// resets of each display's block of the sprite pool. Showing a sprite clears bit 0x400000 and
// the draw-kind bits 0xFE000000 of its flag word; the tinting routines then select the tinted
// draw kind.
#include "hud_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace hud;

constexpr uint8_t visible = 1;
constexpr uint8_t hud_layer = 11;
constexpr uint8_t opaque = 255;
constexpr uint32_t shown_keeps = 0x01BFFFFF;
// Unlike shown_keeps, this mask lets bit 0x400000 through; make_visible has already cleared it by
// the time tint applies the mask.
constexpr uint32_t tinted_keeps = 0x01FFFFFF;
constexpr uint32_t tinted_kind = 0x26000000;

// Position, alpha, colour and image are left alone, so each caller must set those it cannot accept
// from the sprite's last use.
void make_visible(const sprite_record& s) {
    s.draw_state() = visible;
    s.layer() = hud_layer;
    s.render_options() &= shown_keeps;
}

// The position goes back to 0, 0, so a caller that wants the sprite elsewhere has to place it
// after this call, not before.
void show_hud_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_hud_sprite);
    const auto s = r.arg<sprite_record>();
    make_visible(s);
    s.x() = 0;
    s.y() = 0;
    s.alpha() = opaque;
}

void tint(const routine& r, const sprite_record& s, uint8_t red, uint8_t green, uint8_t blue) {
    r.call(fn::show_hud_sprite, s.addr());
    s.alpha() = opaque;
    s.red() = red;
    s.green() = green;
    s.blue() = blue;
    // The old kind bits are masked out before the new ones go in, or two kinds would mix. A flag
    // word of 0xFE400003 becomes 0x00000003 in show_hud_sprite and 0x26000003 here.
    s.render_options() = (s.render_options() & tinted_keeps) | tinted_kind;
}

void show_sprite_tinted(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_sprite_tinted);
    const auto [s, red, green, blue] = r.args<sprite_record, uint8_t, uint8_t, uint8_t>();
    tint(r, s, red, green, blue);
}

// White still selects the tinted draw kind, so the result is not the same state as
// show_hud_sprite, which leaves the kind bits at 0.
void show_sprite_white(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_sprite_white);
    tint(r, r.arg<sprite_record>(), 255, 255, 255);
}

void show_sprite_black(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_sprite_black);
    tint(r, r.arg<sprite_record>(), 0, 0, 0);
}

// The sprite comes as its number in the pool, a byte.
void show_sprite_at_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_sprite_at_position);
    // The coordinates are signed, so a sprite can be put partly or wholly beyond the left or top
    // edge.
    const auto [n, x, y] = r.args<uint8_t, int16_t, int16_t>();
    const sprite_record s = r.at(ram::sprite_pool, n);
    make_visible(s);
    s.alpha() = opaque;
    s.x() = x;
    s.y() = y;
}

// The position is copied once and does not follow later moves of the reference. Alpha is not
// written, so a sprite that was translucent stays so, unlike in show_sprite_at_position.
void show_sprite_at_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_sprite_at_sprite);
    const auto [s, reference] = r.args<sprite_record, sprite_record>();
    s.x() = reference.x();
    s.y() = reference.y();
    make_visible(s);
}

void reset_match_hud_sprites(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_match_hud_sprites);
    reset_sprites(r, sprite::match_hud_first, sprite::match_hud_last);
    reset_sprites(r, sprite::practice_hud_first, sprite::practice_hud_last);
}

void reset_pause_sprites(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_pause_sprites);
    reset_sprites(r, sprite::pause_menu_first, sprite::pause_last);
}

void reset_player_panel_sprites(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_player_panel_sprites);
    // Every nonzero argument means side 1, which keeps the index inside the two-sided tables. The
    // four sprites are reset one by one because each number comes from its own table; the other
    // side's panel is untouched.
    const uint32_t side = r.arg<uint8_t>() != 0 ? 1 : 0;
    for (const uint32_t n : {sprite::panel_tens[side], sprite::panel_ones[side], sprite::panel_label[side],
                             sprite::panel_condition[side]}) {
        r.call(engine::fn::reset_sprite, r.at(ram::sprite_pool, n).addr());
    }
}

} // namespace

routine_table hud_sprite_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(show_hud_sprite),
        US_ROUTINE(show_sprite_tinted),
        US_ROUTINE(show_sprite_white),
        US_ROUTINE(show_sprite_black),
        US_ROUTINE(show_sprite_at_position),
        US_ROUTINE(show_sprite_at_sprite),
        US_ROUTINE(reset_match_hud_sprites),
        US_ROUTINE(reset_pause_sprites),
        US_ROUTINE(reset_player_panel_sprites),
        US_TEMPLATE_ROUTINE(hud_no_op, no_effect<fn::hud_no_op>),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
