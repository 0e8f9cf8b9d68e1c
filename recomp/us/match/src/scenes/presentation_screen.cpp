// The paged presentation screen (section 7): a title card, then pages of a 3D scene behind a view
// rectangle with caption sprites that scroll across (up the screen in match mode 6), fades and a
// curtain sprite between pages, closing pages in the other modes, and at the end scene 23. The
// scene handler runs the set-up once after loading the section and the frame routine each frame.
#include "us_match/routines.hpp"

#include "../match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/routine_table.hpp"
#include "us_common/sprites.hpp"

namespace us::match {
namespace {

namespace s7fn = s7::fn;
namespace s7ram = s7::ram;

constexpr uint32_t presentation_section = 7;
constexpr uint8_t framed_mode = 6;
constexpr uint32_t title_sprite = 0, title_overlay_sprite = 1, frame_sprite = 2, curtain_sprite = 3;
constexpr uint16_t first_caption_sprite = 4;
constexpr uint32_t palette_bank = 17;
// Length of the title card and of each closing page. Counting down from 122, the fade starts on
// the 90th count, when 32 is left, and the page ends on the 122nd.
constexpr uint16_t title_frames = 122;
// Used twice: duration() adds it to each table entry, and count_down() starts the fade when
// exactly this many frames are left.
constexpr uint16_t fade_frames = 32;
constexpr uint32_t last_scene_page = 5;
// Bounds the page index for the framed rectangles and for both duration tables, so a longer page
// run needs longer tables as well as a new value here.
constexpr uint32_t framed_pages = 6;
// The first closing page is built when state 3 is entered with closing_round at 0. Rounds 1 to 3
// build the other three, and round 4 ends the screen.
constexpr uint32_t closing_pages = 4;
constexpr uint8_t visible = 1, hidden = 0;

// The two draw modes of a sprite's word +0x08.
void mode_a(const sprite_record& s) { s.render_options() = (s.render_options() & 0x1FFFFFFu) | 0x26000000u; }
// Both modes keep the low 25 bits and replace the top seven. The results differ in bit 0x20000000
// alone.
void mode_b(const sprite_record& s) { s.render_options() = (s.render_options() & 0x1FFFFFFu) | 0x06000000u; }
void colour(const sprite_record& s, uint8_t red, uint8_t green, uint8_t blue) {
    s.red() = red;
    s.green() = green;
    s.blue() = blue;
}

sprite_record sprite(const routine& r, uint32_t n) { return r.at(ram::sprite_pool, n); }
bool framed(const routine& r) { return kernel::ram::match_mode(r.rdram()) == framed_mode; }

void set_image(const routine& r, const sprite_record& s, uint32_t image) {
    r.call(engine::fn::set_sprite_by_id, s.addr(), image);
}
// The routine behind this clears the top seven bits of the render options, so mode_a or mode_b has
// to come after it; called earlier, the draw mode would be lost.
void at_origin(const routine& r, const sprite_record& s) { r.call(s7fn::show_sprite_at_origin, s.addr()); }
void fixed_palette(const routine& r, const sprite_record& s, uint32_t code) {
    r.call(gfx2d::fn::point_sprite_palette_fixed, s.addr(), palette_bank, code);
}
// A sprite with its image at the origin, in its colour and alpha, drawn in mode A.
void tinted_sprite(const routine& r, const sprite_record& s, uint32_t image, uint8_t red, uint8_t green, uint8_t blue,
                   uint8_t alpha) {
    set_image(r, s, image);
    at_origin(r, s);
    colour(s, red, green, blue);
    s.alpha() = alpha;
    mode_a(s);
}

// The frame routines start the downward fade when they set up a page and the upward one for its
// last 32 frames.
void fade_down(const routine& r) { r.call(engine::fn::start_fade_level_down, 1u, 8u); }
void fade_up(const routine& r) { r.call(engine::fn::start_fade_level_up, 1u, 8u); }
// Same argument order as in set_page_rect, with the rectangle 0, 0, 1, 1 and no doubling for high
// resolution.
void one_pixel_view(const routine& r) { r.call(scene3d::fn::set_viewport, 0u, 0u, 0u, 1u, 1u); }

void queue_screen_file_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::queue_screen_file_list);
    r.ret(r.call(kernel::fn::queue_file_list, s7ram::screen_file_list));
}

constexpr int16_t clip_rect[8] = {0, 0, 4, 4, 1276, 956, 1272, 952};

// Leaves page_state at 0, so the next frame routine call sets up the title card. The caption count
// and the layout cursor are not set here; first_page does that before anything is built.
void start_section_7_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_section_7_scene);
    r.call(engine::fn::reset_all_sprites);
    const game_state gs = game_state::current(r);
    const mem_span<int16_t> clip = r.span<int16_t>(gs.addr() + game_state::default_clip_rect_offset, 8);
    for (uint32_t i = 0; i < 8; i++) {
        clip[i] = clip_rect[i];
    }
    r.call(s7fn::queue_screen_file_list);
    r.call(gfx2d::fn::reset_palette_slots);
    gs.image_descriptor_table() = s7ram::image_descriptors;
    r.span<uint8_t>(::us::ram::gfx2d_global_addr, 1)[0] = 0;
    s7ram::page_state(rdram) = 0;
    s7ram::page_index(rdram) = 0;
    // The signed read matters for the comparisons below: a stored 0xFF counts as -1 and falls in
    // the low group, where an unsigned read would put it in the high one.
    const int8_t setting = static_cast<int8_t>(engine::ram::difficulty_setting(rdram));
    if (framed(r)) {
        r.call(sound::fn::request_sound, 38u);
        // Each base opens a block of seven scene files to which load_page_scene adds the page
        // number. Mode 6 uses the blocks from 0 and 7.
        s7ram::scene_file_base(rdram) = setting > 2 ? 0 : 7;
    } else {
        r.call(sound::fn::request_sound, 39u);
        const bool special_side_0 = r.at(::us::ram::team_records, 0).team_id() >= ram::database_team_count;
        // The other modes use three blocks. Setting 4 gives 14 when side 0's team id lies at or
        // beyond the database teams and 21 when it does not; setting 3 gives 21, and anything
        // lower gives 28.
        s7ram::scene_file_base(rdram) = special_side_0 && setting == 4 ? 14 : setting < 3 ? 28 : 21;
    }
    r.call(scene3d::fn::set_base_lod_level, 0u);
    r.call(scene3d::fn::clear_display_flags_4_8);
    r.call(scene3d::fn::clear_display_flags_1_2);
    r.call(scene3d::fn::clear_effect_enable_words);
}

void show_sprite_at_origin(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::show_sprite_at_origin);
    const auto s = r.arg<sprite_record>();
    s.draw_state() = visible;
    s.x() = 0;
    s.y() = 0;
    s.layer() = 11;
    // Clears bit 22 and bits 25 to 31. The second group holds the draw mode, which callers that
    // need one set again afterwards.
    s.render_options() &= 0x1BFFFFFu;
}

// The captions take the pool's sprites from sprite 4 on; a layout script that asks for more
// than the pool holds would write past it.
void next_page_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::next_page_sprite);
    // The count is the pool index of the next free sprite, not the number of captions. It starts
    // at 4, so after three captions it is 7 and they occupy sprites 4 to 6.
    const uint16_t n = s7ram::page_sprite_count(rdram);
    if (n >= ram::sprite_pool.count) {
        r.fatal("page caption %u needs more than the %u sprites of the pool\n", n, ram::sprite_pool.count);
    }
    s7ram::page_sprite_count(rdram) = static_cast<uint16_t>(n + 1);
    r.ret(sprite(r, n).addr());
}

// The view rectangle of the page, doubled on the high-resolution screen.
void set_page_rect(const routine& r, uint32_t rect) {
    // Four signed halfwords, which is why the framed table is stepped by 8 bytes a page.
    const mem_span<int16_t> v = r.span<int16_t>(rect, 4);
    const int32_t scale = game_state::current(r).high_resolution() != 0 ? 2 : 1;
    r.call(scene3d::fn::set_viewport, 0u, static_cast<uint32_t>(scale * v[0]), static_cast<uint32_t>(scale * v[1]),
           static_cast<uint32_t>(scale * v[2]), static_cast<uint32_t>(scale * v[3]));
}

// The page's scene: page 5 shows the goal scene's snapshot when one was written.
void load_page_scene(const routine& r, uint32_t page, uint32_t page_5_file) {
    const uint16_t base = s7ram::scene_file_base(r.rdram());
    if (page == last_scene_page && ram::goal_snapshot_written(r.rdram()) != 0) {
        r.call(fn::apply_resident_scene_snapshot);
    } else {
        // Page 5 takes its file number from the caller, since the two views differ. With base 7
        // the framed page 5 loads 7 + 6 = 13; with base 21 the full view loads 21 + 5 = 26. The
        // full view also comes here with page 6, which gives base + 6.
        r.call(fn::load_scene_file_by_index, base + (page == last_scene_page ? page_5_file : page));
    }
}

void set_page_view_framed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::set_page_view_framed);
    const uint16_t page = s7ram::page_index(rdram);
    // The page indexes the rectangle table on the next line, so it has to be checked first.
    r.require_index(page, framed_pages, "framed page");
    set_page_rect(r, s7ram::framed_rects + 8u * page);
    const sprite_record frame = sprite(r, frame_sprite);
    // Pages 0 to 4 use images 1 to 5, and page 5 skips to image 7. tinted_sprite also makes the
    // frame visible, so a caller that wants it hidden must hide it after this routine.
    tinted_sprite(r, frame, page == last_scene_page ? 7u : page + 1u, 93, 93, 93, 255);
    load_page_scene(r, page, 6);
}

// One rectangle and one black image serve every page, so the page index needs no table check. It
// is called for pages 0 to 6; the later closing pages keep the view that page 6 set.
void set_page_view_full(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::set_page_view_full);
    set_page_rect(r, s7ram::full_rect);
    tinted_sprite(r, sprite(r, frame_sprite), 73, 0, 0, 0, 255);
    load_page_scene(r, s7ram::page_index(rdram), last_scene_page);
}

// ---- the curtain ----

constexpr uint32_t curtain_image = 74;
constexpr uint32_t curtain_palette = 0x50;
// For curtain_out the alpha runs from 255 down to 0, for curtain_in from 0 up to 255. Idle makes
// step_curtain_fade leave the sprite alone.
constexpr uint16_t curtain_idle = 0, curtain_out = 1, curtain_in = 2;

// Shows the curtain at its starting alpha and records the step and direction; step_curtain_fade
// does the rest, one step a frame. mode_b comes after at_origin, which clears the mode bits.
void start_curtain(const routine& r, uint16_t step, uint8_t alpha, uint16_t mode) {
    const sprite_record s = sprite(r, curtain_sprite);
    set_image(r, s, curtain_image);
    at_origin(r, s);
    mode_b(s);
    fixed_palette(r, s, curtain_palette);
    s.alpha() = alpha;
    s7ram::curtain_step(r.rdram()) = step;
    s7ram::curtain_mode(r.rdram()) = mode;
}

void start_curtain_fade_out(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::start_curtain_fade_out);
    start_curtain(r, r.arg<uint16_t>(), 255, curtain_out);
}

void start_curtain_fade_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::start_curtain_fade_in);
    start_curtain(r, r.arg<uint16_t>(), 0, curtain_in);
}

// With the step of 8 used here, both directions take 32 calls. Going out, 31 steps reach 7 and the
// next would give -1, so it ends at 0; coming in, 31 steps reach 248 and the next would give 256,
// so it ends at 255.
void step_curtain_fade(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::step_curtain_fade);
    const sprite_record s = sprite(r, curtain_sprite);
    const int32_t step = s7ram::curtain_step(rdram);
    const uint16_t mode = s7ram::curtain_mode(rdram);
    if (mode == curtain_out) {
        // Worked out in 32 bits so that passing below 0 shows as a negative number; in the
        // sprite's 8-bit alpha it would wrap to a high value and the fade would not end.
        const int32_t alpha = s.alpha() - step;
        mode_b(s);
        if (alpha > 0) {
            s.alpha() = static_cast<uint8_t>(alpha);
            return;
        }
        s.alpha() = 0;
        s7ram::curtain_mode(rdram) = curtain_idle;
        s.draw_state() = hidden;
    } else if (mode == curtain_in) {
        const int32_t alpha = s.alpha() + step;
        if (alpha < 255) {
            s.alpha() = static_cast<uint8_t>(alpha);
            return;
        }
        s.alpha() = 255;
        s7ram::curtain_mode(rdram) = curtain_idle;
        // The curtain is hidden even though it has just become full. On a page change
        // start_curtain_fade_out runs later in the same frame and shows it again at alpha 255.
        s.draw_state() = hidden;
        s.render_options() &= 0x1FFFFFFu;
    }
}

// ---- captions ----

sprite_record caption(const routine& r, uint32_t image, int16_t position) {
    const auto s = r.view<sprite_record>(r.call(s7fn::next_page_sprite));
    set_image(r, s, image);
    at_origin(r, s);
    if (framed(r)) {
        s.y() = position;
    } else {
        s.x() = position;
    }
    return s;
}

// Reduces the image to its low byte and the position to a signed halfword, so a placer gets the
// same values whatever the caller left in the upper bits.
std::pair<uint32_t, int16_t> placer_args(const routine& r) {
    const auto [image, position] = r.args<uint32_t, int32_t>();
    return {image & 0xFF, static_cast<int16_t>(position)};
}

void place_caption_triple(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::place_caption_triple);
    const auto [image, position] = placer_args(r);
    struct layer {
        uint32_t image_step;
        uint8_t red, green, blue, alpha;
    };
    // One script entry takes three pool sprites here, all at the same position so that they scroll
    // together. Image 100 gives sprites with images 100, 102 and 100, in that order.
    for (const layer& l : {layer{0, 128, 128, 50, 255}, layer{2, 0, 0, 0, 150}, layer{0, 255, 255, 233, 255}}) {
        const sprite_record s = caption(r, image + l.image_step, position);
        colour(s, l.red, l.green, l.blue);
        s.alpha() = l.alpha;
        mode_a(s);
    }
}

void place_caption_backed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::place_caption_backed);
    const auto [image, position] = placer_args(r);
    // In mode 6 the entry takes two sprites, a black one at alpha 204 and the caption itself; in
    // the other modes it takes one. The sprite count for a script therefore depends on the mode.
    if (framed(r)) {
        const sprite_record back = caption(r, image, position);
        colour(back, 0, 0, 0);
        back.alpha() = 204;
        mode_a(back);
    }
    fixed_palette(r, caption(r, image, position), 0x27);
}

void place_caption_light(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::place_caption_light);
    const auto [image, position] = placer_args(r);
    const sprite_record s = caption(r, image, position);
    // Images 139 and 61 are drawn pure white; the others get a slightly lower blue.
    const uint8_t blue = image == 139 || image == 61 ? 255 : 233;
    colour(s, 255, 255, blue);
    s.alpha() = 255;
    mode_a(s);
}

void place_caption_tinted(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::place_caption_tinted);
    const auto [image, position] = placer_args(r);
    fixed_palette(r, caption(r, image, position), 0x2D);
}

void place_caption_plain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::place_caption_plain);
    const auto [image, position] = placer_args(r);
    uint32_t code = 0x27;
    // The special images form two groups 58 apart: 69 to 72 and 127 to 130. Within each, the third
    // (71 and 129) takes code 0x2A and the other three take 0x20. Everything else keeps 0x27.
    for (const uint32_t i : {69u, 70u, 72u, 127u, 128u, 130u}) {
        code = image == i ? 0x20 : code;
    }
    if (image == 71 || image == 129) {
        code = 0x2A;
    }
    fixed_palette(r, caption(r, image, position), code);
}

// Set in the last entry of a page, beside the placer bits and the image in the low byte. For
// example 0xA03F ends the page and places image 63 through place_caption_backed.
constexpr uint16_t page_end_bit = 0x8000;

// The layout scripts lie one after the other before the section's zero-filled area; a page
// whose last entry lacks its end bit would read on past its script.
void build_page_sprites(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::build_page_sprites);
    const bool mode_6 = framed(r);
    const uint32_t script = mode_6 ? s7ram::layout_script_mode_6 : s7ram::layout_script;
    // The mode 6 script ends where the other script begins, and that one ends at page_state.
    // Moving any of these addresses changes the limit checked below.
    const uint32_t script_end = mode_6 ? s7ram::layout_script : s7ram::page_state.addr;
    struct placer {
        uint16_t bit;
        const routine_id& id;
    };
    // Tested from top to bottom and the first set bit wins, so an entry with both 0x4000 and
    // 0x0400 goes to place_caption_triple. Bits 0x1000 and 0x0800 share one placer.
    static constexpr placer placers[] = {{0x4000, s7fn::place_caption_triple}, {0x2000, s7fn::place_caption_backed},
                                         {0x1000, s7fn::place_caption_light},  {0x0800, s7fn::place_caption_light},
                                         {0x0400, s7fn::place_caption_tinted}};
    for (;;) {
        // The cursor lives in game memory and is kept between calls, so each build goes on where
        // the previous page ended. Pages must be built once each and in order; first_page sets the
        // cursor back to 0.
        const uint16_t cursor = s7ram::layout_cursor(rdram);
        const uint32_t entry = script + 4u * cursor;
        if (entry + 4 > script_end) {
            r.fatal("the layout script at 0x%08X has no page end before entry %u\n", script, cursor);
        }
        const mem_span<uint16_t> e = r.span<uint16_t>(entry, 2);
        const uint16_t kind = e[0];
        const int16_t position = static_cast<int16_t>(e[1].get());
        const routine_id* chosen = &s7fn::place_caption_plain;
        for (const placer& p : placers) {
            if ((kind & p.bit) != 0) {
                chosen = &p.id;
                break;
            }
        }
        r.call(*chosen, uint32_t{kind & 0xFFu}, static_cast<int32_t>(position));
        // Advanced before the end test, so that the closing entry counts as used and the next page
        // starts at the entry after it.
        s7ram::layout_cursor(rdram) = static_cast<uint16_t>(cursor + 1);
        if ((kind & page_end_bit) != 0) {
            return;
        }
    }
}

// Leaves the count as it is. new_caption_page sets it back to 4 when the sprites are to be used
// again.
void hide_page_sprites(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::hide_page_sprites);
    for (uint32_t n = first_caption_sprite; n < s7ram::page_sprite_count(rdram); n++) {
        sprite(r, n).draw_state() = hidden;
    }
}

// A pool index, so it stands for the 53rd caption since first_page. It can be reached because the
// other modes keep adding captions from page to page without resetting the count. Adding or
// removing sprites in an earlier script entry would make a different caption stop.
constexpr uint32_t resting_sprite = 56;
constexpr int16_t resting_x = 48;

void scroll_page_sprites(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::scroll_page_sprites);
    const uint16_t count = s7ram::page_sprite_count(rdram);
    if (count <= first_caption_sprite) {
        return;
    }
    const bool mode_6 = framed(r);
    for (uint32_t n = first_caption_sprite; n < count; n++) {
        const sprite_record s = sprite(r, n);
        if (mode_6) {
            s.y() = static_cast<int16_t>(s.y() - 1);
            continue;
        }
        const int16_t x = static_cast<int16_t>(s.x() - 2);
        // The caption at index 56 stops at x = 48: from 49 the step gives 47, which is raised to
        // 48, and from then on 46 is raised to 48 each frame. The others keep moving left by 2.
        s.x() = n == resting_sprite && x < resting_x ? resting_x : x;
    }
}

// ---- the frame routines ----

void title_card(const routine& r) {
    const sprite_record title = sprite(r, title_sprite);
    set_image(r, title, 8);
    at_origin(r, title);
    colour(title, 0, 0, 0);
    mode_a(title);
    const sprite_record overlay = sprite(r, title_overlay_sprite);
    set_image(r, overlay, 9);
    at_origin(r, overlay);
    fixed_palette(r, overlay, 0x27);
    fade_down(r);
    // State 1 only waits: the countdown starts on the next frame, and first_page runs when it
    // reaches 0.
    s7ram::page_timer(r.rdram()) = title_frames;
    s7ram::page_state(r.rdram()) = 1;
}

// Clears bits 0x01, 0x02 and 0x20 of the global flags before asking for the next scene. The page
// state is kept and the timer stands at 0, so if the frame routine runs again the timer wraps to
// 65535 and the request is not repeated at once.
void ending(const routine& r) {
    kernel::ram::global_flags(r.rdram()) &= static_cast<uint8_t>(~0x23u);
    r.call(scene3d::fn::reset_scene_objects);
    r.call(scene3d::fn::reset_effect_table);
    r.call(kernel::fn::request_scene, 23u);
}

uint16_t duration(const routine& r, uint32_t table, uint32_t page) {
    r.require_index(page, framed_pages, "page duration");
    // The table holds the frames before the fade. An entry of 100 gives a page of 132 frames, with
    // the fade starting after the first 100.
    return static_cast<uint16_t>(r.span<uint16_t>(table + 2 * page, 1)[0] + fade_frames);
}

// The timer counted down by one: the screen fades up 32 frames before the page ends; true when
// the page ends.
bool count_down(const routine& r, bool fade_at_32) {
    const uint16_t t = static_cast<uint16_t>(s7ram::page_timer(r.rdram()) - 1);
    s7ram::page_timer(r.rdram()) = t;
    // Tests for equality, so the fade starts once. A timer set to 32 or less would never meet it,
    // and the page would end without a fade.
    if (t == fade_frames && fade_at_32) {
        fade_up(r);
    }
    return t == 0;
}

// Shared by both frame routines, which pass their own view routine and duration table. The sprite
// count and cursor must be set before build_page_sprites, which takes sprites and script entries
// from them.
void first_page(const routine& r, const routine_id& set_view, uint32_t durations) {
    sprite(r, title_sprite).draw_state() = hidden;
    sprite(r, title_overlay_sprite).draw_state() = hidden;
    s7ram::page_sprite_count(r.rdram()) = first_caption_sprite;
    s7ram::layout_cursor(r.rdram()) = 0;
    r.call(set_view);
    r.call(s7fn::build_page_sprites);
    fade_down(r);
    s7ram::page_timer(r.rdram()) = duration(r, durations, s7ram::page_index(r.rdram()));
    s7ram::page_state(r.rdram()) = 2;
}

// The old captions are hidden first because hide_page_sprites runs up to the count; with the count
// already back at 4 it would hide nothing.
void new_caption_page(const routine& r) {
    r.call(s7fn::hide_page_sprites);
    s7ram::page_sprite_count(r.rdram()) = first_caption_sprite;
}

// Frame routine for match mode 6. State 0 sets up the title card, 1 waits on it, 2 shows pages 0
// to 4, 3 shows page 5, 4 shows three fixed sprites and 5 scrolls the last captions before the
// ending. Apart from scrolling and the moving sprite, work happens on the frame where the timer
// reaches 0.
void func_801EE710_ovl_2B2D80(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::func_801EE710_ovl_2B2D80);
    const uint16_t state = s7ram::page_state(rdram);
    if (state == 0) {
        title_card(r);
        one_pixel_view(r);
        return;
    }
    if (state > 5) {
        return;
    }
    if (state == 2 || state == 5) {
        r.call(s7fn::scroll_page_sprites);
    }
    // Compares the value that count_down is about to store. From a timer of 422, sprite 8 rests
    // for 92 frames and then moves right by 1 on each of the remaining 330.
    if (state == 4 && static_cast<uint16_t>(s7ram::page_timer(rdram) - 1) < 330) {
        const sprite_record mover = sprite(r, 8);
        mover.x() = static_cast<int16_t>(mover.x() + 1);
    }
    if (!count_down(r, true)) {
        return;
    }
    switch (state) {
    case 1: first_page(r, s7fn::set_page_view_framed, s7ram::page_durations_mode_6); break;
    case 2: {
        const uint16_t page = static_cast<uint16_t>(s7ram::page_index(rdram) + 1);
        s7ram::page_index(rdram) = page;
        new_caption_page(r);
        r.call(s7fn::set_page_view_framed);
        fade_down(r);
        r.call(s7fn::build_page_sprites);
        if (page == last_scene_page) {
            sprite(r, title_sprite).draw_state() = visible;
            r.call(s7fn::set_page_view_framed);
            // Hidden after the view routine, which makes the frame sprite visible. The title
            // sprite shown in its place still has the black image that title_card gave it.
            sprite(r, frame_sprite).draw_state() = hidden;
            fade_down(r);
            s7ram::page_timer(rdram) = 152;
            s7ram::page_state(rdram) = 3;
        } else {
            s7ram::page_timer(rdram) = duration(r, s7ram::page_durations_mode_6, page);
        }
        break;
    }
    case 3: {
        sprite(r, title_sprite).draw_state() = hidden;
        sprite(r, frame_sprite).draw_state() = visible;
        r.call(s7fn::hide_page_sprites);
        s7ram::page_timer(rdram) = 422;
        fade_down(r);
        const uint8_t round_image = frontend::ram::double_round(rdram) == 1 ? 66 : 63;
        // These three sprites are set directly, without next_page_sprite, so the caption count
        // does not change. State 4 does not scroll, which leaves them in place apart from sprite
        // 8.
        tinted_sprite(r, sprite(r, 4), round_image, 255, 255, 255, 255);
        tinted_sprite(r, sprite(r, 5), 65, 255, 255, 255, 255);
        tinted_sprite(r, sprite(r, 8), 68, 0, 0, 0, 255);
        s7ram::page_state(rdram) = 4;
        break;
    }
    case 4:
        new_caption_page(r);
        r.call(s7fn::build_page_sprites);
        sprite(r, title_sprite).draw_state() = visible;
        sprite(r, frame_sprite).draw_state() = hidden;
        fade_down(r);
        // That is 1100 frames and the 32 of the fade. State 5 scrolls on each of them, so the
        // captions built above travel 1132 up in total.
        s7ram::page_timer(rdram) = 1132;
        one_pixel_view(r);
        s7ram::page_state(rdram) = 5;
        break;
    default: ending(r); break;
    }
}

// Frame routine for the other modes: state 0 sets up the title card, 1 waits on it, 2 runs pages 0
// to 5 and 3 the closing pages. The curtain is stepped first, so one started during a frame takes
// its first step on the next.
void run_paged_screen_default(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s7fn::run_paged_screen_default);
    r.call(s7fn::step_curtain_fade);
    const uint16_t state = s7ram::page_state(rdram);
    if (state == 0) {
        title_card(r);
        return;
    }
    if (state > 3) {
        return;
    }
    if (state == 2) {
        r.call(s7fn::scroll_page_sprites);
        const bool last = s7ram::page_index(rdram) == last_scene_page;
        const bool ends = count_down(r, last);
        // Pages 0 to 4 close with the curtain and page 5 with the screen fade. Started with 32
        // frames left, the curtain takes its 32nd step on the frame where the timer reaches 0,
        // just before the view changes behind it.
        if (s7ram::page_timer(rdram) == fade_frames && !last) {
            r.call(s7fn::start_curtain_fade_in, 8u);
        }
        if (!ends) {
            return;
        }
        const uint16_t page = static_cast<uint16_t>(s7ram::page_index(rdram) + 1);
        s7ram::page_index(rdram) = page;
        r.call(s7fn::set_page_view_full);
        if (page == last_scene_page + 1) {
            // Comes after set_page_view_full, which has set the frame sprite, and before the
            // captions and the title sprite are set up for the closing page.
            r.call(engine::fn::reset_all_sprites);
            s7ram::page_state(rdram) = 3;
            new_caption_page(r);
            r.call(s7fn::build_page_sprites);
            fade_down(r);
            tinted_sprite(r, sprite(r, title_sprite), 8, 0, 0, 0, 255);
            s7ram::page_timer(rdram) = title_frames;
            s7ram::closing_round(rdram) = 0;
        } else {
            // The earlier pages' captions stay and go on scrolling.
            r.call(s7fn::start_curtain_fade_out, 8u);
            r.call(s7fn::build_page_sprites);
            s7ram::page_timer(rdram) = duration(r, s7ram::page_durations, page);
        }
        return;
    }
    if (!count_down(r, true)) {
        return;
    }
    if (state == 1) {
        first_page(r, s7fn::set_page_view_full, s7ram::page_durations);
        return;
    }
    const uint16_t round = static_cast<uint16_t>(s7ram::closing_round(rdram) + 1);
    s7ram::closing_round(rdram) = round;
    if (round == closing_pages) {
        ending(r);
        return;
    }
    s7ram::page_timer(rdram) = title_frames;
    // The index goes on to 7, 8 and 9 here, past the duration tables; state 3 takes its time from
    // title_frames instead and does not look the page up.
    s7ram::page_index(rdram) = static_cast<uint16_t>(s7ram::page_index(rdram) + 1);
    new_caption_page(r);
    r.call(s7fn::build_page_sprites);
    fade_down(r);
}

// The mode is read again on each frame. Both routines share page_state and the timer but number
// their states differently, state 3 being page 5 in one and the closing pages in the other, so the
// mode must not change while the screen runs.
void run_paged_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_paged_screen);
    r.call(framed(r) ? s7fn::func_801EE710_ovl_2B2D80 : s7fn::run_paged_screen_default);
}

} // namespace

// The two US_ROUTINE entries are those whose ids come from fn; the others build their routine
// object from an id in s7fn and are listed with the section.
routine_table presentation_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_section_7_scene),
        US_ROUTINE(run_paged_screen),
        US_SECTION_ROUTINE(s7, queue_screen_file_list),
        US_SECTION_ROUTINE(s7, show_sprite_at_origin),
        US_SECTION_ROUTINE(s7, next_page_sprite),
        US_SECTION_ROUTINE(s7, set_page_view_framed),
        US_SECTION_ROUTINE(s7, set_page_view_full),
        US_SECTION_ROUTINE(s7, start_curtain_fade_out),
        US_SECTION_ROUTINE(s7, start_curtain_fade_in),
        US_SECTION_ROUTINE(s7, step_curtain_fade),
        US_SECTION_ROUTINE(s7, place_caption_triple),
        US_SECTION_ROUTINE(s7, place_caption_backed),
        US_SECTION_ROUTINE(s7, place_caption_tinted),
        US_SECTION_ROUTINE(s7, place_caption_light),
        US_SECTION_ROUTINE(s7, place_caption_plain),
        US_SECTION_ROUTINE(s7, build_page_sprites),
        US_SECTION_ROUTINE(s7, hide_page_sprites),
        US_SECTION_ROUTINE(s7, scroll_page_sprites),
        US_SECTION_ROUTINE(s7, func_801EE710_ovl_2B2D80),
        US_SECTION_ROUTINE(s7, run_paged_screen_default),
    };
    return {presentation_section, table};
}

} // namespace us::match
