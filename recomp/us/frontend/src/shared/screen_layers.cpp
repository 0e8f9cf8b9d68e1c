// The five screen layers every front-end screen draws behind its sprites: the background (0),
// a zoom-and-flash transition (1, 2) and two drifting translucent bands (3, 4). They are the
// first five records of the sprite pool; pictures and colours follow the match mode through
// an image group.
#include "us_frontend/routines.hpp"

#include <initializer_list>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

constexpr uint8_t layer_count = 5;
constexpr uint16_t layer_image_list = 16;
constexpr uint16_t layer0_palette_bank = 32;
// Draw-word bits: the kind in the top byte, and the layers' own flags below it.
constexpr uint32_t draw_low_bits = 0x00FFFFFF;
// A kind replaces the whole top byte of the draw word, while the two flags below sit in the low 24
// bits and so survive a later change of kind.
constexpr uint32_t draw_kind_band = 0x26000000;
constexpr uint32_t draw_kind_flash = 0x04000000;
constexpr uint32_t draw_effect_layer = 0x00400000;
constexpr uint32_t draw_background = 0x00100000;

// Screen layer flags.
constexpr uint8_t bands_scroll = 0x01;
// The transition advances only while this bit and effect_running are both set. Its end clears
// effect_running and leaves this one set.
constexpr uint8_t effect_armed = 0x02;
constexpr uint8_t effect_running = 0x04;
// Set when the transition's count reaches its end, in place of effect_running.
constexpr uint8_t effect_finished = 0x10;
// Bit of the global flags byte that doubles every per-frame step.
constexpr uint8_t double_step = 0x08;

// Layer 3 travels left from 100 to -561 and layer 4 travels down from -100 to 441. The alpha
// formulas in set_band_alpha_from_scroll are fitted to these ranges, so change them together.
constexpr int16_t band_x_start = 100;
constexpr int16_t band_x_last = -561;
constexpr int16_t band_y_start = -100;
constexpr int16_t band_y_last = 441;
// The count at which the transition ends; the frame with this count is still stepped before the
// layers are reset.
constexpr int16_t effect_end = 60;

// Marks a group to be looked up from the match mode. Real groups start at 0, so -1 cannot clash
// with one.
constexpr int8_t match_mode_group = -1;

sprite_record layer_record(const routine& r, uint32_t layer) { return r.at(ram::sprite_pool, layer); }

bool doubled(uint8_t* rdram) { return (kernel::ram::global_flags(rdram) & double_step) != 0; }

// Keeps the low 24 bits and replaces the top byte. Flags passed in are added to those already
// there, never removed.
void set_draw_kind(const sprite_record& s, uint32_t kind_and_flags) {
    s.render_options() = (s.render_options() & draw_low_bits) | kind_and_flags;
}

// The ROM's colour tables hold three bytes per image group.
void set_colour_from_table(const routine& r, const sprite_record& s, uint32_t table, int8_t group) {
    // The cast turns a negative group into a very large number, so one upper limit covers both
    // ends. Group 2, for instance, reads bytes 6 to 8 of the table.
    r.require_index(static_cast<uint32_t>(group), ram::image_group_count, "colour group");
    const mem_span<uint8_t> rgb = r.span<uint8_t>(table + 3 * static_cast<uint32_t>(group), 3);
    set_draw_kind(s, draw_kind_band);
    r.call(engine::fn::set_sprite_rgb, s.addr(), rgb[0].get(), rgb[1].get(), rgb[2].get());
}

// A layer number of 5 or more falls back to the background's record, so the result is always one
// of the first five records.
void get_layer_sprite_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_layer_sprite_record);
    const uint8_t layer = r.arg<uint8_t>();
    r.ret(ram::sprite_pool.address_of(layer < layer_count ? layer : 0));
}

// Modes 1 to 11 map to groups 2 to 12, modes 12 and 13 share group 13, and mode 0 or anything
// above 13 gives group 1. Group 0 never comes from here; only the fixed variants name it.
void get_layer_image_group(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_layer_image_group);
    const uint8_t mode = kernel::ram::match_mode(rdram);
    int32_t group = 1;
    if (mode >= 1 && mode <= 11) {
        group = mode + 1;
    } else if (mode == 12 || mode == 13) {
        group = 13;
    }
    r.ret(group);
}

// Only layers 3 and 4 use the group, to look up their image entry. Layers 0 to 2 have one fixed
// entry each, whatever the mode. The sprite is shown in every case, even for a layer number
// outside the switch.
void apply_layer_image_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_layer_image_step);
    const auto [s, group, layer] = r.args<sprite_record, int8_t, uint8_t>();
    // s comes from a structured binding, which a lambda could not capture directly before C++20,
    // so it is copied into a capture of its own.
    const auto apply = [&, s = s](uint32_t entry) {
        r.call(engine::fn::set_sprite_by_group_entry, s.addr(), layer_image_list, static_cast<uint16_t>(entry));
    };
    switch (layer) {
    case 0:
        apply(1);
        s.render_options() |= draw_background;
        break;
    case 1:
        apply(2);
        break;
    case 2:
        apply(3);
        break;
    case 3:
        apply(r.at(ram::layer3_image_entries, static_cast<uint32_t>(group)));
        break;
    case 4:
        apply(r.at(ram::layer4_image_entries, static_cast<uint32_t>(group)));
        break;
    default:
        break;
    }
    r.call(engine::fn::show_sprite, s.addr());
}

// The layer number here selects the colour source, not the record, which is why a caller may pass
// a different number from the one the image step got. Layers 1 and 2 have no colour source and are
// left alone.
void apply_layer_colour_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_layer_colour_step);
    const auto [s, group, layer] = r.args<sprite_record, int8_t, uint8_t>();
    if (layer == 0) {
        const uint8_t code = r.at(ram::layer0_palette_codes, static_cast<uint32_t>(group));
        r.call(gfx2d::fn::point_sprite_palette_unflagged, s.addr(), layer0_palette_bank, uint16_t{code});
    } else if (layer == 3) {
        set_colour_from_table(r, s, ram::layer3_colours, group);
    } else if (layer == 4) {
        set_colour_from_table(r, s, ram::layer4_colours, group);
    }
}

// One layer's image and colour: from the match mode's image group where a group is
// `match_mode_group`, and the colour read as `colour_layer`'s (two band variants read layer 3's
// table for layer 4).
uint32_t setup_layer(const routine& r, uint8_t layer, int8_t image_group, int8_t colour_group, uint8_t colour_layer) {
    // A layer number out of range yields record 0 here, but the number itself goes on unchanged to
    // the image and colour steps.
    const uint32_t s = r.call(fn::get_layer_sprite_record, layer);
    const int8_t mode_group = r.call<int8_t>(fn::get_layer_image_group);
    const int8_t image = image_group == match_mode_group ? mode_group : image_group;
    const int8_t colour = colour_group == match_mode_group ? mode_group : colour_group;
    r.call(fn::apply_layer_image_step, s, image, layer);
    r.call(fn::apply_layer_colour_step, s, colour, colour_layer);
    return s;
}

// The fixed-group variants: which layer, image group, colour group and colour table.
struct fixed_layer {
    // Selects both the sprite record and the image step.
    uint8_t layer;
    // The image group also decides the path in setup_fixed: match_mode_group there leads to the
    // mode lookup, and any other value skips it.
    int8_t image_group, colour_group;
    // Layer number given to the colour step; it differs from `layer` where one band borrows the
    // other's colours.
    uint8_t colour_layer;
};

// Only the image group is tested for match_mode_group. A variant with a fixed image group
// therefore needs a fixed colour group too, since the direct path hands both on as they are.
void setup_fixed(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fixed_layer f) {
    const routine r(rdram, ctx, id);
    if (f.image_group == match_mode_group) {
        setup_layer(r, f.layer, f.image_group, f.colour_group, f.colour_layer);
        return;
    }
    // The background's groups are constants: no match-mode lookup is made.
    const uint32_t s = r.call(fn::get_layer_sprite_record, f.layer);
    r.call(fn::apply_layer_image_step, s, f.image_group, f.layer);
    r.call(fn::apply_layer_colour_step, s, f.colour_group, f.colour_layer);
}

// Sets the layer up with both groups taken from the match mode and returns the address of its
// record, which setup_effect_layer needs for its next step.
void setup_screen_layer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_screen_layer);
    const uint8_t layer = r.arg<uint8_t>();
    r.ret(setup_layer(r, layer, match_mode_group, match_mode_group, layer));
}

void setup_numbered(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint8_t layer) {
    const routine r(rdram, ctx, id);
    r.ret(r.call(fn::setup_screen_layer, layer));
}
void setup_screen_layer_0(uint8_t* rdram, recomp_context* ctx) { setup_numbered(rdram, ctx, fn::setup_screen_layer_0, 0); }
void setup_screen_layer_3(uint8_t* rdram, recomp_context* ctx) { setup_numbered(rdram, ctx, fn::setup_screen_layer_3, 3); }
void setup_screen_layer_4(uint8_t* rdram, recomp_context* ctx) { setup_numbered(rdram, ctx, fn::setup_screen_layer_4, 4); }

// The image step ignores the group for layer 0, so the 4 here does not alter the picture; the
// visible choice is palette group 13.
void setup_screen_layer_0_side1(uint8_t* rdram, recomp_context* ctx) {
    setup_fixed(rdram, ctx, fn::setup_screen_layer_0_side1, {0, 4, 13, 0});
}
void setup_screen_layer_0_side0(uint8_t* rdram, recomp_context* ctx) {
    setup_fixed(rdram, ctx, fn::setup_screen_layer_0_side0, {0, 1, 0, 0});
}
// Ends with the same picture and palette group as the side 0 variant, as only the unused image
// group differs.
void setup_screen_layer_0_default(uint8_t* rdram, recomp_context* ctx) {
    setup_fixed(rdram, ctx, fn::setup_screen_layer_0_default, {0, 0, 0, 0});
}
void setup_screen_layer_0_group5(uint8_t* rdram, recomp_context* ctx) {
    setup_fixed(rdram, ctx, fn::setup_screen_layer_0_group5, {0, 5, 5, 0});
}
void setup_screen_layer_0_group5_b(uint8_t* rdram, recomp_context* ctx) {
    setup_fixed(rdram, ctx, fn::setup_screen_layer_0_group5_b, {0, 5, 5, 0});
}
// The side variants of the bands keep the match mode's picture and fix only the colour: group 13
// for side 1 and group 9 for side 0.
void setup_screen_layer_3_side1(uint8_t* rdram, recomp_context* ctx) {
    setup_fixed(rdram, ctx, fn::setup_screen_layer_3_side1, {3, match_mode_group, 13, 3});
}
void setup_screen_layer_4_side1(uint8_t* rdram, recomp_context* ctx) {
    setup_fixed(rdram, ctx, fn::setup_screen_layer_4_side1, {4, match_mode_group, 13, 4});
}
void setup_screen_layer_3_side0(uint8_t* rdram, recomp_context* ctx) {
    setup_fixed(rdram, ctx, fn::setup_screen_layer_3_side0, {3, match_mode_group, 9, 3});
}
void setup_screen_layer_4_side0(uint8_t* rdram, recomp_context* ctx) {
    setup_fixed(rdram, ctx, fn::setup_screen_layer_4_side0, {4, match_mode_group, 9, 4});
}
void setup_screen_layer_3_colour7(uint8_t* rdram, recomp_context* ctx) {
    setup_fixed(rdram, ctx, fn::setup_screen_layer_3_colour7, {3, match_mode_group, 7, 3});
}
// The game passes layer number 3 to the colour step here: layer 4 takes layer 3's colours.
void setup_screen_layer_4_colour7(uint8_t* rdram, recomp_context* ctx) {
    setup_fixed(rdram, ctx, fn::setup_screen_layer_4_colour7, {4, match_mode_group, 7, 3});
}
void setup_screen_layer_3_colour6(uint8_t* rdram, recomp_context* ctx) {
    setup_fixed(rdram, ctx, fn::setup_screen_layer_3_colour6, {3, match_mode_group, 6, 3});
}
// As in the colour7 pair, both bands read layer 3's colour table, here at group 6.
void setup_screen_layer_4_colour6(uint8_t* rdram, recomp_context* ctx) {
    setup_fixed(rdram, ctx, fn::setup_screen_layer_4_colour6, {4, match_mode_group, 6, 3});
}

// Routines that only run others in order.
void run_in_order(uint8_t* rdram, recomp_context* ctx, const routine_id& id, std::initializer_list<routine_id> steps) {
    const routine r(rdram, ctx, id);
    for (const routine_id& step : steps) {
        r.call(step);
    }
}

// Only the value 1 counts as side 1; every other value takes the side 0 variants.
bool side1(uint8_t* rdram) { return ram::current_side(rdram) == 1; }

void setup_screen_layer_0_by_side(uint8_t* rdram, recomp_context* ctx) {
    if (side1(rdram)) {
        run_in_order(rdram, ctx, fn::setup_screen_layer_0_by_side, {fn::setup_screen_layer_0_side1});
    } else {
        run_in_order(rdram, ctx, fn::setup_screen_layer_0_by_side, {fn::setup_screen_layer_0_side0});
    }
}
void setup_screen_layers_3_4_by_side(uint8_t* rdram, recomp_context* ctx) {
    if (side1(rdram)) {
        run_in_order(rdram, ctx, fn::setup_screen_layers_3_4_by_side,
                     {fn::setup_screen_layer_3_side1, fn::setup_screen_layer_4_side1});
    } else {
        run_in_order(rdram, ctx, fn::setup_screen_layers_3_4_by_side,
                     {fn::setup_screen_layer_3_side0, fn::setup_screen_layer_4_side0});
    }
}
void setup_screen_layers_3_4_colour7(uint8_t* rdram, recomp_context* ctx) {
    run_in_order(rdram, ctx, fn::setup_screen_layers_3_4_colour7,
                 {fn::setup_screen_layer_3_colour7, fn::setup_screen_layer_4_colour7});
}
void setup_screen_layers_3_4_colour6(uint8_t* rdram, recomp_context* ctx) {
    run_in_order(rdram, ctx, fn::setup_screen_layers_3_4_colour6,
                 {fn::setup_screen_layer_3_colour6, fn::setup_screen_layer_4_colour6});
}

// Puts both scroll counters back to their starting positions before setting the bands up. The
// by-side and fixed-colour pairs above do not touch the counters, so after those the bands carry
// on from wherever the counters stand.
void setup_screen_layers_3_4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_screen_layers_3_4);
    ram::layer3_scroll_x(rdram) = band_x_start;
    ram::layer4_scroll_y(rdram) = band_y_start;
    r.call(engine::fn::seed_random_from_time);
    r.call(fn::setup_screen_layer_3);
    r.call(fn::setup_screen_layer_4);
}

// Starts an effect layer fully transparent and black at normal size. The zeros matter for layer 2,
// whose flash adds to the bytes it finds. Its y of -3 also lasts, because the flash never writes a
// position, while layer 1's position is rewritten on each step.
void prepare_effect_layer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_effect_layer);
    const auto [s, layer] = r.args<sprite_record, uint8_t>();
    s.alpha() = 0;
    s.red() = 0;
    s.green() = 0;
    s.blue() = 0;
    set_draw_kind(s, draw_kind_band | draw_effect_layer);
    s.scale_x() = 1.0f;
    s.scale_y() = 1.0f;
    s.x() = 0;
    s.y() = static_cast<int16_t>(layer == 2 ? -3 : 0);
}

void setup_effect_layer(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint8_t layer) {
    const routine r(rdram, ctx, id);
    const uint32_t s = r.call(fn::setup_screen_layer, layer);
    r.call(fn::prepare_effect_layer, s, layer);
}
void setup_screen_layer_1(uint8_t* rdram, recomp_context* ctx) { setup_effect_layer(rdram, ctx, fn::setup_screen_layer_1, 1); }
void setup_screen_layer_2(uint8_t* rdram, recomp_context* ctx) { setup_effect_layer(rdram, ctx, fn::setup_screen_layer_2, 2); }

// Rewinds the transition's count along with the layers. The flags are left alone, so this does not
// start the transition by itself.
void setup_screen_layers_1_2(uint8_t* rdram, recomp_context* ctx) {
    ram::layer_effect_count(rdram) = 0;
    run_in_order(rdram, ctx, fn::setup_screen_layers_1_2, {fn::setup_screen_layer_1, fn::setup_screen_layer_2});
}

// Fades each band along its path. Layer 3 goes from 198 at x = 100 to 0 at x = -561, and layer 4
// from 216 at y = -100 to 0 at y = 441.
void set_band_alpha_from_scroll(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_band_alpha_from_scroll);
    const auto [s, layer] = r.args<sprite_record, int8_t>();
    set_draw_kind(s, draw_kind_band);
    if (layer == 3) {
        // Division truncates towards zero, so -561 / 10 is -56 and alpha comes to exactly 0.
        // Rounding down would give -57, and -3 would wrap to 253, a nearly opaque band.
        const int32_t q = ram::layer3_scroll_x(rdram) / 10;
        s.alpha() = static_cast<uint8_t>(168 + 3 * q);
    } else if (layer == 4) {
        const int32_t q = ram::layer4_scroll_y(rdram) / 10;
        s.alpha() = static_cast<uint8_t>(176 - 4 * q);
    }
}

int16_t band_step(uint8_t* rdram) { return doubled(rdram) ? 2 : 1; }

// The wrap tests read the position the record was given on the previous frame.
void scroll_screen_layer_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_screen_layer_3);
    const sprite_record s = layer_record(r, 3);
    // The counter moves before the test, but a wrap overwrites it. At single step x runs through
    // 100 to -561, and the call after that starts again at 100, a cycle of 662 calls. At double
    // step the last position is -562.
    ram::layer3_scroll_x(rdram) -= band_step(rdram);
    if (s.x() > band_x_last) {
        s.x() = ram::layer3_scroll_x(rdram).get();
    } else {
        // Counter and record restart together; otherwise the next call would place the band from
        // the old counter.
        ram::layer3_scroll_x(rdram) = band_x_start;
        s.x() = band_x_start;
    }
    r.call(fn::set_band_alpha_from_scroll, s.addr(), int8_t{3});
}

// Mirrors layer 3 on the other axis with a rising counter: y runs from -100 to 441 at single step,
// or to 442 at double step, then restarts.
void scroll_screen_layer_4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_screen_layer_4);
    const sprite_record s = layer_record(r, 4);
    ram::layer4_scroll_y(rdram) += band_step(rdram);
    if (s.y() < band_y_last) {
        s.y() = ram::layer4_scroll_y(rdram).get();
    } else {
        ram::layer4_scroll_y(rdram) = band_y_start;
        s.y() = band_y_start;
    }
    r.call(fn::set_band_alpha_from_scroll, s.addr(), int8_t{4});
}

// With the scroll bit clear, each call resets both band sprites instead of holding them still, so
// the bit has to be set for the bands to stay up.
void scroll_screen_layers_3_4(uint8_t* rdram, recomp_context* ctx) {
    if ((ram::screen_layer_flags(rdram) & bands_scroll) != 0) {
        run_in_order(rdram, ctx, fn::scroll_screen_layers_3_4, {fn::scroll_screen_layer_3, fn::scroll_screen_layer_4});
    } else {
        run_in_order(rdram, ctx, fn::scroll_screen_layers_3_4, {fn::reset_screen_layers_3_4});
    }
}

// Both layers are stepped before the count advances, so they see the same count within a frame and
// count 0 is drawn too.
void update_screen_layers_1_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_screen_layers_1_2);
    const uint8_t armed_and_running = effect_armed | effect_running;
    if ((ram::screen_layer_flags(rdram) & armed_and_running) == armed_and_running) {
        r.call(fn::step_layer_1_zoom);
        r.call(fn::step_layer_2_flash);
        r.call(fn::advance_layer_effect);
    }
}

// Layer 1 shrinks towards a corner, rests, then grows past the screen: scales in single
// precision, offsets in double precision truncated.
void step_layer_1_zoom(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_layer_1_zoom);
    const sprite_record s = layer_record(r, 1);
    s.red() = 255;
    s.green() = 255;
    s.blue() = 255;
    set_draw_kind(s, draw_kind_flash | draw_effect_layer);
    // The count picks the phase: below 10 shrinking, 10 to 29 resting, 30 to 49 growing, from 50
    // on held at the final size.
    const int32_t c = ram::layer_effect_count(rdram);
    // These defaults are the resting phase: normal size, no offset and alpha 0, so the layer is
    // invisible while layer 2 flashes up.
    float scale = 1.0f;
    int32_t alpha = 0;
    int32_t x = 0;
    int32_t y = 0;
    if (c < 10) {
        scale = 1.0f - 0.04f * static_cast<float>(c);
        // Alpha falls from 200 to 20 and the scale from 1.0 to 0.64 over counts 0 to 9, while y
        // moves 5 per count to 45.
        alpha = 200 - 20 * c;
        x = trunc_w(2.0 * ram::layer1_shrink_step(rdram) * static_cast<double>(c));
        y = trunc_w(2.0 * 2.5 * static_cast<double>(c));
    } else if (c >= 30 && c <= 49) {
        // Growth restarts from scale 1.0 and alpha 200. At count 49, d is 19, which gives scale
        // 2.14, alpha 10 and y = -142, as 142.5 is truncated before the sign is applied.
        const int32_t d = c - 30;
        scale = 1.0f + 0.02f * static_cast<float>(3 * d);
        alpha = 200 - 10 * d;
        x = -trunc_w(ram::layer1_grow_step(rdram) * static_cast<double>(d));
        y = -trunc_w(7.5 * static_cast<double>(d));
    } else if (c >= 50) {
        // Where the growth would arrive at d = 20: scale 2.2 and y = -150. Alpha keeps its default
        // of 0, so nothing shows while the count runs out.
        scale = 2.2f;
        x = -192;
        y = -150;
    }
    s.scale_x() = scale;
    s.scale_y() = scale;
    s.alpha() = static_cast<uint8_t>(alpha);
    s.x() = static_cast<int16_t>(x);
    s.y() = static_cast<int16_t>(y);
}

// Layer 2 flashes up and back down; the bytes are stepped without clamping.
void step_layer_2_flash(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_layer_2_flash);
    const sprite_record s = layer_record(r, 2);
    // No effect flag is passed, but the one set by prepare_effect_layer lies in the low bits and
    // is kept.
    set_draw_kind(s, draw_kind_flash);
    const int32_t c = ram::layer_effect_count(rdram);
    // Doubling the amount makes up for the count moving by 2: 20 steps of 10 or 10 steps of 20
    // both peak at 200, and the way down takes off the same 200.
    const uint8_t e = doubled(rdram) ? 20 : 10;
    if (c >= 10 && c <= 29) {
        s.red() += e;
        s.green() += e;
        s.blue() += e;
        s.alpha() += e;
    } else if (c >= 30 && c <= 49) {
        s.red() -= e;
        s.green() -= e;
        s.blue() -= e;
        s.alpha() -= e;
    } else {
        // Zeroing outside counts 10 to 49 gives the rise a known start, which the unclamped
        // additions rely on.
        s.red() = 0;
        s.green() = 0;
        s.blue() = 0;
        s.alpha() = 0;
    }
}

void advance_layer_effect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::advance_layer_effect);
    const mem_ref<uint8_t> flags = ram::screen_layer_flags(rdram);
    // Tested again here because this routine has its own table entry and can be called without
    // update_screen_layers_1_2.
    if ((flags & effect_running) == 0) {
        return;
    }
    const mem_ref<int16_t> c = ram::layer_effect_count(rdram);
    if (c >= effect_end) {
        // Swaps running for finished and keeps the other bits, including the bands' scroll bit.
        flags = static_cast<uint8_t>((flags & ~(effect_running | effect_finished)) | effect_finished);
        // The two layers were already stepped this frame, so the reset must come after them to
        // have the last word. A full run takes 61 calls at single step, counts 0 to 60, or 31 at
        // double step.
        r.call(fn::reset_screen_layers_1_2);
        c = 0;
    } else {
        c += doubled(rdram) ? 2 : 1;
    }
}

// Both ends are included: 1 and 2 reset exactly those two layers. The numbers index the sprite
// pool directly, with no fallback to layer 0.
void reset_layers(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t first, uint32_t last) {
    const routine r(rdram, ctx, id);
    for (uint32_t layer = first; layer <= last; layer++) {
        r.call(engine::fn::reset_sprite, ram::sprite_pool.address_of(layer));
    }
}
void reset_screen_layers_1_2(uint8_t* rdram, recomp_context* ctx) { reset_layers(rdram, ctx, fn::reset_screen_layers_1_2, 1, 2); }
void reset_screen_layers_3_4(uint8_t* rdram, recomp_context* ctx) { reset_layers(rdram, ctx, fn::reset_screen_layers_3_4, 3, 4); }
void reset_screen_layers_0_4(uint8_t* rdram, recomp_context* ctx) { reset_layers(rdram, ctx, fn::reset_screen_layers_0_4, 0, 4); }

// Unlike reset_layers, this hands the engine two pool numbers in a single call and no record
// addresses.
void reset_draw_states_0_4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_draw_states_0_4);
    r.call(engine::fn::reset_sprite_range, uint32_t{0}, uint32_t{4});
}

} // namespace

routine_table screen_layer_routines() {
    // Static storage keeps the array valid after the return. Shared bodies such as setup_fixed,
    // run_in_order and reset_layers have no entry; each listed routine passes them its own id.
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_draw_states_0_4),
        US_ROUTINE(get_layer_sprite_record),
        US_ROUTINE(setup_screen_layer),
        US_ROUTINE(setup_screen_layer_0),
        US_ROUTINE(setup_screen_layer_0_by_side),
        US_ROUTINE(setup_screen_layer_0_side0),
        US_ROUTINE(setup_screen_layer_0_side1),
        US_ROUTINE(setup_screen_layer_0_default),
        US_ROUTINE(setup_screen_layer_0_group5),
        US_ROUTINE(setup_screen_layer_0_group5_b),
        US_ROUTINE(set_band_alpha_from_scroll),
        US_ROUTINE(setup_screen_layers_3_4),
        US_ROUTINE(setup_screen_layers_3_4_by_side),
        US_ROUTINE(setup_screen_layer_3_side0),
        US_ROUTINE(setup_screen_layer_4_side0),
        US_ROUTINE(setup_screen_layer_3_side1),
        US_ROUTINE(setup_screen_layer_4_side1),
        US_ROUTINE(setup_screen_layers_3_4_colour7),
        US_ROUTINE(setup_screen_layers_3_4_colour6),
        US_ROUTINE(setup_screen_layer_3_colour7),
        US_ROUTINE(setup_screen_layer_4_colour7),
        US_ROUTINE(setup_screen_layer_3_colour6),
        US_ROUTINE(setup_screen_layer_4_colour6),
        US_ROUTINE(setup_screen_layer_3),
        US_ROUTINE(setup_screen_layer_4),
        US_ROUTINE(scroll_screen_layers_3_4),
        US_ROUTINE(scroll_screen_layer_3),
        US_ROUTINE(scroll_screen_layer_4),
        US_ROUTINE(prepare_effect_layer),
        US_ROUTINE(setup_screen_layers_1_2),
        US_ROUTINE(setup_screen_layer_1),
        US_ROUTINE(setup_screen_layer_2),
        US_ROUTINE(update_screen_layers_1_2),
        US_ROUTINE(step_layer_1_zoom),
        US_ROUTINE(step_layer_2_flash),
        US_ROUTINE(advance_layer_effect),
        US_ROUTINE(reset_screen_layers_1_2),
        US_ROUTINE(reset_screen_layers_3_4),
        US_ROUTINE(reset_screen_layers_0_4),
        US_ROUTINE(get_layer_image_group),
        US_ROUTINE(apply_layer_image_step),
        US_ROUTINE(apply_layer_colour_step),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
