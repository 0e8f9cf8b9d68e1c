// The screen of the substitutions made during a break (HUD mode 5): for each team with changes
// pending a plate lists them, one row per change with the incoming player in view and the
// outgoing one beside him outside the plate's clip; the plates slide up, the rows slide across
// so the outgoing players show, the title changes and, after a fade, the changes are done and
// the match scene starts again.
#include "hud_access.hpp"
#include "us_match/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/scene_object.hpp"

namespace us::match {
namespace {

using namespace hud;

constexpr uint8_t substitution_mode = 5;
constexpr uint8_t last_step = 6;
constexpr uint32_t changes_pending = 0x100;
constexpr uint32_t plate_on_right = 0x8;
constexpr uint8_t overlay_flag_cleared = 0x1;
constexpr uint32_t records_per_team = 3;
constexpr uint8_t no_player = 0xFF;
// Room for the fullest plate: 6 header sprites plus 3 records of 2 columns at up to 8 sprites, 6 +
// 3 * 2 * 8 = 54. Side 0 owns sprites 0-53 and side 1 owns 54-107, so a ninth sprite in a row
// could run into the next plate's range.
constexpr uint32_t sprites_per_plate = 54;
constexpr uint32_t header_sprites = 6;
// One name element for each of the two columns of three records; side 0 uses elements 0-5 and side
// 1 uses 6-11.
constexpr uint32_t elements_per_plate = 6;
constexpr uint32_t screen_objects_per_plate = 6;
constexpr int16_t slide_step = 16;
// Tied to the 12 frames of step 4: 12 * 10 = 120, exactly one column_width. Change the three
// together, or the outgoing column stops off its place.
constexpr int16_t row_step = 10;
constexpr int32_t plate_y = 144;
constexpr int32_t row_height = 34;
constexpr int32_t column_width = 120;
constexpr uint32_t header_tint_kind = 0x26000000;
constexpr uint32_t row_image_kind = 0x4000000;
constexpr uint8_t header_alpha = 128;
constexpr uint8_t name_layer = 11;
constexpr uint16_t in_clip = 0x400;
constexpr uint32_t next_scene = 3;

// The twelve screen-object words, the first three the player card's.
constexpr global_array<uint32_t, 12> screen_objects{ram::panel_screen_objects.addr};
// Where the teams' resources sit: the left and right x, and the y.
using ram::resource_left_x;
using ram::resource_right_x;
using ram::resource_y;

// The change record k of a team: byte +0 the outgoing player's slot, byte +1 the incoming one's.
mem_ref<uint8_t> change_slot(const team_record& t, uint32_t k, uint32_t c) { return t.change_pair_byte(2 * k + c); }

// Counts by the incoming byte alone, and the used records need not be the leading ones. The
// result, 0-3, indexes the step, layer and image tables.
uint32_t used_records(const team_record& t) {
    uint32_t n = 0;
    for (uint32_t k = 0; k < records_per_team; k++) {
        if (change_slot(t, k, 1) != no_player) {
            n++;
        }
    }
    return n;
}

// Gives exactly 0 or 1 because callers multiply it into image numbers, coordinates and clip bits,
// as in 18 * f.
uint32_t plate_flag(const team_record& t) { return (t.match_word() & plate_on_right) != 0 ? 1 : 0; }
bool pending(const team_record& t) { return (t.match_word() & changes_pending) != 0; }

// Counts down once per call, so call it once a frame. A timer set to n gives true on the nth call,
// and one already at 0 gives true at once instead of wrapping to 255.
bool timer_ran_out(const routine& r) {
    const mem_ref<uint8_t> timer = ram::hud_step_timer(r.rdram());
    if (timer != 0) {
        timer = static_cast<uint8_t>(timer - 1);
    }
    return timer == 0;
}

rgb side_colour(uint32_t side, rgb side_0, rgb side_1) { return side == 0 ? side_0 : side_1; }

// The plate layer of a built plate at its x and the y its table gives plus an offset.
void store_plate_layer(const routine& r, uint32_t side, int32_t offset) {
    // The y comes from a table indexed by the number of rows, so show_substitution_plate must have
    // stored the side's row count first.
    const uint32_t n = r.at(ram::substitution_rows, side);
    const int32_t x = plate_flag(side_team(r, side)) != 0 ? 177 : 42;
    r.call(fn::store_halfword_pair_by_index, side, static_cast<uint32_t>(x),
           static_cast<uint32_t>(r.at(ram::substitution_layer_y, n) + offset));
}

// The player slot of column c of record k, and that slot's entry of the team's slot list.
struct row_player {
    uint8_t slot;
    uint8_t member;
};
// Both numbers are checked before they are used as indexes. An outgoing slot has the tighter limit
// because show_substitution_row looks up that player's figure on the pitch. Callers skip no_player
// entries beforehand, so an empty column never gets here.
row_player row_player_of(const routine& r, const team_record& t, uint32_t k, uint32_t c) {
    const uint8_t p = change_slot(t, k, c);
    if (p >= squad_members || (c == 0 && p >= figures_per_side)) {
        r.fatal("change record %u of team 0x%08X names slot %u, past the team's %s\n", k, t.addr(), p,
                c == 0 ? "figures" : "players");
    }
    const uint8_t q = t.order(p);
    if (q >= squad_members) {
        r.fatal("slot %u of team 0x%08X names player %u, past the team's players\n", p, t.addr(), q);
    }
    return {p, q};
}

// Leaves the display at step 0 with no rows and no screen objects, the state from which
// func_801E59F0_ovl_289BA0 counts on. The plates themselves are built later, in step 1.
void start_substitution_display(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_substitution_display);
    r.call(scene3d::fn::setup_grid_meshes);
    ram::hud_screen_step(rdram) = 0;
    ram::hud_mode(rdram) = substitution_mode;
    kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~overlay_flag_cleared);
    r.call(fn::start_touchline_camera);
    r.call(engine::fn::reset_all_sprites);
    clip_default_frame_to_full_screen(r);
    r.call(fn::load_match_team_files);
    r.call(gfx2d::fn::reset_palette_slots);
    r.call(engine::fn::set_image_descriptor_table, ram::match_image_descriptors);
    r.view<gfx2d_global>(ram::gfx2d_global_addr).layers_off() = 0;
    r.call(fn::free_pending_scene_object);
    kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~overlay_flag_cleared);
    // Step 5 frees these objects without zeroing their words, so they are emptied here; a leftover
    // word would be moved and freed again as if it were live.
    for (uint32_t j = 0; j < screen_objects.count; j++) {
        r.at(screen_objects, j) = 0;
    }
    // Team 0's flag alone decides both places: team 1 gets whichever x team 0 did not take, so the
    // two never share one.
    const bool swapped = plate_flag(side_team(r, 0)) != 0;
    const int16_t x0 = swapped ? resource_right_x(rdram) : resource_left_x(rdram);
    const int16_t x1 = swapped ? resource_left_x(rdram) : resource_right_x(rdram);
    const int32_t y = resource_y(rdram);
    r.call(fn::store_team_resource_pair_entries, uint32_t{side_team(r, 0).team_id()}, int32_t{x0}, y,
           uint32_t{side_team(r, 1).team_id()}, int32_t{x1}, y, 22u, 14u);
    // A side whose changes are not pending never has its plate built, so this zero is what later
    // marks it as having no plate.
    for (uint32_t s = 0; s < 2; s++) {
        r.at(ram::substitution_rows, s) = 0;
    }
}

// One frame of the plates sliding up: each side with slide steps left moves its sprites,
// elements and screen objects up, then the layers follow the remaining offsets.
void slide_plates_up(const routine& r) {
    // The two sides count their own steps, so a plate with fewer steps stops early while the other
    // goes on. Sprites, name elements and screen objects must move by the same amount to stay
    // together.
    for (uint32_t s = 0; s < 2; s++) {
        const mem_ref<uint8_t> steps = r.at(ram::substitution_slide_steps, s);
        if (steps == 0) {
            continue;
        }
        steps = static_cast<uint8_t>(steps - 1);
        move_visible_sprites(r, sprites_per_plate * s, sprites_per_plate * s + sprites_per_plate - 1, 0, -slide_step);
        for (uint32_t e = elements_per_plate * s; e < elements_per_plate * (s + 1); e++) {
            const gfx2d_element el = hud_element(r, e);
            if (el.draw_state() != draw_state_hidden) {
                el.y() = static_cast<int16_t>(el.y() - slide_step);
            }
        }
        for (uint32_t j = screen_objects_per_plate * s; j < screen_objects_per_plate * (s + 1); j++) {
            if (r.at(screen_objects, j) != 0) {
                const mem_ref<int16_t> y = r.at(ram::screen_object_y, j);
                y = static_cast<int16_t>(y - slide_step);
            }
        }
    }
    // The offset starts at steps * 16 and loses 16 a frame, so it reaches 0 on the frame of the
    // side's last step. With 5 steps it runs 64, 48, 32, 16, 0, and the layer ends at its table y.
    for (uint32_t s = 0; s < 2; s++) {
        const mem_ref<int16_t> offset = r.at(ram::substitution_slide_offset, s);
        if (offset != 0) {
            offset = static_cast<int16_t>(offset - slide_step);
        }
        if (r.at(ram::substitution_rows, s) != 0) {
            store_plate_layer(r, s, offset);
        }
    }
}

// One frame of the rows sliding across by a tenth of the column.
void slide_rows_across(const routine& r) {
    for (uint32_t s = 0; s < 2; s++) {
        // Starts past the header sprites, so the plate's heading stays still while the rows move
        // beneath it.
        const uint32_t first = sprites_per_plate * s + header_sprites;
        move_visible_sprites(r, first, sprites_per_plate * s + sprites_per_plate - 1, -row_step, 0);
    }
    // Takes both plates' elements in one pass, since the rows of both sides move left by the same
    // amount; hidden elements keep their x.
    for (uint32_t e = 0; e < 2 * elements_per_plate; e++) {
        const gfx2d_element el = hud_element(r, e);
        if (el.draw_state() != draw_state_hidden) {
            el.x() = static_cast<int16_t>(el.x() - row_step);
        }
    }
    for (uint32_t j = 0; j < screen_objects.count; j++) {
        if (r.at(screen_objects, j) != 0) {
            const mem_ref<int16_t> x = r.at(ram::screen_object_x, j);
            x = static_cast<int16_t>(x - row_step);
        }
    }
}

// Runs one step per call and hands over by setting the step and its timer together. The order is
// wait, build the plates, slide up, hold, slide across, show the outgoing players, clear and fade,
// then request the scene. Steps 2 and 4 move things before testing the timer, so the frame on
// which it runs out still counts as a move.
void func_801E59F0_ovl_289BA0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s2::fn::func_801E59F0_ovl_289BA0);
    const mem_ref<uint8_t> step = ram::hud_screen_step(rdram);
    const mem_ref<uint8_t> timer = ram::hud_step_timer(rdram);
    switch (step.get()) {
    case 0: {
        timer = 60;
        uint32_t sides_with_changes = 0;
        for (uint32_t s = 0; s < 2; s++) {
            const uint32_t n = used_records(side_team(r, s));
            // Read only for a side with changes; each row count has its entry at twice its value,
            // so 3 rows read entry 6.
            r.at(ram::substitution_slide_steps, s) = n != 0 ? r.at(ram::substitution_step_table, 2 * n).get() : 0;
            sides_with_changes += n != 0 ? 1 : 0;
        }
        // Two plates get a longer wait before they appear, 200 frames instead of 60. The timer is
        // a byte, so no wait can exceed 255.
        if (sides_with_changes == 2) {
            timer = 200;
        }
        step = 1;
        break;
    }
    case 1:
        if (!timer_ran_out(r)) {
            break;
        }
        // Must come before the loops below: show_substitution_plate stores the row counts they
        // read.
        for (uint32_t s = 0; s < 2; s++) {
            if (pending(side_team(r, s))) {
                r.call(fn::show_substitution_plate, s);
            }
        }
        // Nine frames of 16 make 144, the same distance as plate_y. A step count above 9 in the
        // table would leave its plate short of its place.
        timer = 9;
        step = 2;
        for (uint32_t s = 0; s < 2; s++) {
            r.call(fn::store_byte_in_index_table, s, r.at(ram::substitution_rows, s) != 0 ? 1u : 0u);
        }
        for (uint32_t s = 0; s < 2; s++) {
            r.at(ram::substitution_slide_offset, s) =
                static_cast<int16_t>(r.at(ram::substitution_slide_steps, s) * slide_step);
        }
        // The first position is plate_y below the layer's table y, whatever the side's step count;
        // slide_plates_up then replaces it with the remaining offset.
        for (uint32_t s = 0; s < 2; s++) {
            if (r.at(ram::substitution_rows, s) != 0) {
                store_plate_layer(r, s, plate_y);
            }
        }
        break;
    case 2:
        slide_plates_up(r);
        if (timer_ran_out(r)) {
            // Holds the raised plates still for 30 frames with the incoming players in view.
            timer = 30;
            step = 3;
        }
        break;
    case 3:
        if (timer_ran_out(r)) {
            timer = 12;
            step = 4;
        }
        break;
    case 4:
        slide_rows_across(r);
        if (timer_ran_out(r)) {
            step = 5;
            // The title is the last header sprite of each plate, sprite 5 for side 0 and 59 for
            // side 1. A side with nothing pending is left alone by show_plate_title.
            r.call(fn::show_plate_title, 0u, header_sprites - 1);
            r.call(fn::show_plate_title, 1u, sprites_per_plate + header_sprites - 1);
            timer = 80;
        }
        break;
    case 5:
        if (!timer_ran_out(r)) {
            break;
        }
        step = 6;
        r.call(engine::fn::reset_all_sprites);
        r.call(gfx2d::fn::reset_element_pool);
        r.call(fn::clear_flag_byte_80087ac1);
        // Zero words are empty places and are skipped. The sprites and elements are already reset
        // by now, so nothing of the plates is left to move.
        for (uint32_t j = 0; j < screen_objects.count; j++) {
            const uint32_t object = r.at(screen_objects, j);
            if (object != 0) {
                r.call(scene3d::fn::free_scene_object, object);
            }
        }
        r.call(engine::fn::start_fade_level_up, 1u, 16u);
        // Gives the fade 30 frames to run before step 6 asks for the next scene.
        timer = 30;
        break;
    case 6:
        if (!timer_ran_out(r)) {
            break;
        }
        // Empties the outgoing byte alone. used_records looks at the incoming byte, so its count
        // is not changed by this.
        for (uint32_t s = 0; s < 2; s++) {
            const team_record t = side_team(r, s);
            for (uint32_t k = 0; k < records_per_team; k++) {
                change_slot(t, k, 0) = no_player;
            }
        }
        r.call(kernel::fn::mark_match_scene_restart);
        r.call(scene3d::fn::release_match_figure_models);
        r.call(kernel::fn::request_scene, next_scene);
        break;
    default:
        // Ties last_step to the final case; a new step needs both changed, as values above it end
        // in the switch error.
        static_assert(last_step == 6);
        recomp::switch_error(r.name(), r.addr().vram, 0);
    }
}

// A header sprite: shown at its place with its image, then tinted.
void show_header(const routine& r, uint32_t n, int32_t x, uint32_t image, rgb c) {
    image_at_in_colour(r, n, image, x, plate_y, c);
}

// Builds one side's plate at its starting place, below where it will come to rest. Colours follow
// the side, while images and x follow the plate flag, so a team keeps its colour on either half of
// the screen. The row and name routines each return the next free sprite or element, which is
// passed on to the following call.
void show_substitution_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_substitution_plate);
    const uint32_t s = r.arg<uint8_t>() != 0 ? 1 : 0;
    const team_record t = side_team(r, s);
    const uint32_t n = used_records(t);
    const uint32_t f = plate_flag(t);
    const uint32_t m = sprites_per_plate * s;
    const int32_t header_x = 137 * static_cast<int32_t>(f);
    const rgb deep = side_colour(s, {0, 20, 210}, {200, 0, 10});
    // The guard also protects the table index: with no rows, n - 1 would wrap to a huge value.
    if (n != 0) {
        // One image per row count, 72, 73 or 74. These two sprites use the same images on both
        // halves, so they are shifted by 137 for the right one; the other headers have an image
        // for each half and stay at x 0.
        show_header(r, m, header_x, 71 + n, side_colour(s, {0, 40, 255}, {230, 0, 0}));
        show_header(r, m + 1, header_x, r.at(ram::substitution_plate_images, n - 1), deep);
        for (const uint32_t k : {m, m + 1}) {
            set_palette(r, k, 16, 9);
            hud_sprite(r, k).alpha() = header_alpha;
        }
    }
    show_header(r, m + 2, 0, 447 + f, black);
    show_header(r, m + 3, 0, 211 + f, deep);
    show_header(r, m + 4, 0, s == 0 ? (f == 0 ? 219 : 280) : (f == 0 ? 279 : 237), white);
    show_header(r, m + 5, 0, 221 + 18 * f, white);
    r.at(ram::substitution_rows, s) = static_cast<uint8_t>(n);
    // Both windows are set whichever side is drawn, so a single plate on either half has its own.
    // A left marker waits at x 41 + 120 = 161, past the edge at 148, and a right one at 175 + 120
    // = 295, past 290.
    r.call(engine::fn::set_clip_window, 0u, 28u, 0u, 148u, 240u);
    r.call(engine::fn::set_clip_window, 1u, 174u, 0u, 290u, 240u);
    uint32_t next = m + header_sprites;
    uint32_t element = elements_per_plate * s;
    for (uint32_t k = 0; k < records_per_team; k++) {
        // Each column is tested separately, so a record with one empty byte still shows its other
        // player and uses up no sprites for the missing one.
        for (const uint32_t c : {1u, 0u}) {
            if (change_slot(t, k, c) == no_player) {
                continue;
            }
            next = r.call(fn::show_substitution_row, s, f, k, next, c);
            element = r.call(fn::show_substitution_name, s, f, k, element, c);
        }
    }
}

// Draws one player's row and returns the first sprite after it. A row takes 7 sprites with a
// one-digit number and 8 with two digits, so the caller must continue from the returned value, not
// from a fixed stride.
void show_substitution_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_substitution_row);
    const auto [side, flag, k, first, c] = r.args<uint8_t, uint8_t, uint8_t, uint8_t, uint8_t>();
    const uint32_t s = side != 0 ? 1 : 0;
    const uint32_t f = flag != 0 ? 1 : 0;
    const uint32_t in = c != 0 ? 1 : 0;
    const team_record t = side_team(r, s);
    const row_player p = row_player_of(r, t, k, in);
    const int32_t dx = column_width * static_cast<int32_t>(1 - in);
    const int32_t y = plate_y + row_height * k;
    // Keeps the row inside its plate's window. Without it a right plate's incoming marker, ending
    // at 175 - 120 = 55, would cross the left plate.
    const uint16_t clip = static_cast<uint16_t>(in_clip + 16 * f);
    uint32_t n = first;
    const auto row_sprite = [&r, clip, y](uint32_t sprite, uint32_t image, int32_t x, int32_t at_y = INT32_MIN) {
        image_at(r, sprite, image, x, at_y == INT32_MIN ? y : at_y);
        hud_sprite(r, sprite).draw_options() |= clip;
    };
    row_sprite(n, 213 + f, dx);
    paint(r, n, black);
    // The image follows the half of the screen and the palette code the side: 0 and 1 for side 0,
    // 2 and 3 for side 1, the odd code going to the first image.
    for (const uint32_t image : {218 + 18 * f, 209 + f}) {
        n++;
        row_sprite(n, image, dx);
        set_colour_kind(hud_sprite(r, n), row_image_kind);
        set_palette(r, n, hud_bank, static_cast<uint8_t>((image == 209 + f ? 0 : 1) + 2 * s));
    }
    // An incoming player has no figure to ask, so the code comes from a table of 22 entries per
    // side; an outgoing one's comes from his figure's position record. The mask holds the latter
    // to 0-3, so the check below can fail only for an incoming player.
    const uint32_t g = in != 0 ? r.at(ram::side_player_positions, 22 * s + p.member).get() & 0xFF
                               : r.view<position_record>(listed_figure(r, t, p.slot).position_record()).flags() & 0x3;
    if (g > 3) {
        r.fatal("player %u of side %u has position code %u\n", p.member, s, g);
    }
    n++;
    // The four position images, 222-225 on the left, end just before the digits at 226; a code
    // above 3 would show a digit.
    row_sprite(n, 222 + 18 * f + g, dx);
    paint(r, n,
          {r.at(ram::substitution_row_colours, 3 * g), r.at(ram::substitution_row_colours, 3 * g + 1),
           r.at(ram::substitution_row_colours, 3 * g + 2)});
    // Six bits give at most 63, so two digits are enough. On the right half, number 17 uses images
    // 244 + 1 = 245 at dx - 2 and 244 + 7 = 251 at dx + 6.
    const uint32_t number = t.member(p.member).data().half_0a() & 0x3F;
    const uint32_t digits = 226 + 18 * f;
    n++;
    if (number < 10) {
        row_sprite(n, digits + number, dx + 6);
        paint(r, n, white);
    } else {
        row_sprite(n, digits + number / 10, dx - 2);
        paint(r, n, white);
        n++;
        row_sprite(n, digits + number % 10, dx + 6);
        paint(r, n, white);
    }
    n++;
    const uint32_t marked =
        r.call(in != 0 ? scene3d::fn::get_kind_table_word_b : scene3d::fn::get_kind_table_word_a, t.addr(), uint32_t{k});
    // The marker has its own x and y, 120 below the row's y, where the other sprites take just dx
    // and the row's y. Its image, bank and code all come from the same word and must stay matched.
    row_sprite(n, r.call(fn::figure_marker_image, marked), (f != 0 ? 175 : 41) + dx, 264 + row_height * k);
    set_palette(r, n, static_cast<uint8_t>(r.call(fn::figure_palette_bank, marked)),
                static_cast<uint8_t>(r.call(fn::figure_palette_code, marked)));
    r.ret(n + 1);
}

// Places the name in the same column and 34-unit row spacing as show_substitution_row, so both
// slide as one. It uses one element per call and returns the next.
void show_substitution_name(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_substitution_name);
    const auto [side, flag, k, e, c] = r.args<uint8_t, uint8_t, uint8_t, uint8_t, uint8_t>();
    const uint32_t f = flag != 0 ? 1 : 0;
    const uint32_t in = c != 0 ? 1 : 0;
    const team_record t = side_team(r, side != 0 ? 1 : 0);
    const row_player p = row_player_of(r, t, k, in);
    const gfx2d_element el = hud_element(r, e);
    const int32_t x = column_width * static_cast<int32_t>(1 - in) + (f != 0 ? 212 : 76);
    r.call(scene3d::fn::init_team_entry_element, el.addr(), uint32_t{t.side_index()}, uint32_t{p.slot}, x,
           int32_t{280 + row_height * k}, uint32_t{name_layer});
    r.call(gfx2d::fn::set_element_flag_400, el.addr(), 16 * f);
    // Added with OR after the element is set up, so the placement bits already there are kept.
    el.placement() |= static_cast<uint16_t>(in_clip + 16 * f);
    r.ret(uint32_t{e} + 1);
}

void show_plate_title(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_plate_title);
    const auto [side, n] = r.args<uint8_t, uint8_t>();
    const team_record t = side_team(r, side != 0 ? 1 : 0);
    if (!pending(t)) {
        return;
    }
    // Swaps image 221 for 220 on the left, or 239 for 238 on the right; the sprite keeps the place
    // the plate gave it.
    set_image(r, n, 220 + 18 * plate_flag(t));
    paint(r, n, white);
}

} // namespace

// Lists the routines that take the context and are reached through r.call; slide_plates_up,
// slide_rows_across and show_header are plain functions and need no entry.
routine_table substitution_display_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_substitution_display), US_SECTION_ROUTINE(s2, func_801E59F0_ovl_289BA0),
        US_ROUTINE(show_substitution_plate),    US_ROUTINE(show_substitution_row),
        US_ROUTINE(show_substitution_name),     US_ROUTINE(show_plate_title),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
