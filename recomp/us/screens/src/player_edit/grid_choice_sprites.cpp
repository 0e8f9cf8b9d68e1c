// The grid-choice screen's sprite routines: the page container and its slide, the cells with
// their done marks and the stamp that sets one, the pulsing cursor, the sides of the highlighted
// cell (images, labels, badges, the anchors of the two team models) and the description text.
// A sprite's cell or side is its motion index.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "grid_choice.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s47 {
namespace {

// Turns the grid screen's state into what its sprites show: position, image, colour and
// visibility. Routines read a sprite's motion index and combine it with the page and column of the
// cursor, the completed mask or the highlighted cell's match record, so a cursor move shows up
// when they next run. Some take the sprite alone and return 0; others are task steps that take
// task and sprite. The stamp also writes state: it sets bits of the completed mask and drives
// `grid_stamp_counter`, which holds back input in `grid_choice_frame` while it is not 0.
constexpr uint32_t title_element = game_state_addr + 0x29CC4, description_element = game_state_addr + 0x29CEC;
// The cursor's pulse state lives inside its task at this offset; the start and frame routines must
// agree on it.
constexpr uint32_t cursor_pulse_offset = 0x28;

// The index is not stored in the sprite itself but read through its motion record, so the sprite
// must have one.
uint16_t motion_index(const routine& r, const sprite_record& s) {
    return r.view<sprite_motion>(s.motion_record()).parameter();
}

void position(const routine& r, const sprite_record& s, int32_t x, int32_t y) {
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), x, y);
}

void update(const routine& r, const sprite_record& s) { r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get()); }

// `triple` is the address of three consecutive bytes: red, green, blue.
void set_rgb(const routine& r, const sprite_record& s, uint32_t triple) {
    const mem_span<uint8_t> rgb = r.span<uint8_t>(triple, 3);
    r.call(engine::fn::set_sprite_rgb, s.addr(), rgb[0].get(), rgb[1].get(), rgb[2].get());
}

// Maps a side to the screen half it occupies. The answer comes from the highlighted cell's record,
// so the same sprite can change halves when the cursor moves.
uint32_t side_bit(const routine& r, const sprite_record& s) {
    return r.call<uint8_t>(fn::grid_record_side_bit, static_cast<uint8_t>(motion_index(r, s)));
}

// Looked up afresh on each call instead of kept, because the cursor may have moved since the last
// one.
uint32_t highlighted_record(const routine& r) {
    return r.call(frontend::shared::fn::get_preset_match_record, static_cast<int8_t>(current_cell(r.rdram())));
}

uint8_t highlighted_record_byte(const routine& r, uint32_t offset) { return r.span<uint8_t>(highlighted_record(r) + offset, 1)[0]; }

// The page container and the sprites on it.

void place_at_page_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_page_offset);
    const sprite_record s = r.arg<sprite_record>();
    // Coordinates are relative to the page container: index 1 lands at x = 320, which the
    // container's -320 brings back to 0 when page 1 is shown.
    position(r, s, page_width * motion_index(r, s), 0);
    r.ret(0);
}

// Shared by the placing and the sliding routine, so both settle on the same x for a page.
int16_t container_x(uint8_t* rdram) { return ram::grid_page(rdram) == 1 ? -page_width : 0; }

// Jumps straight to the current page's position, without the slide.
void place_page_container(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_page_container);
    position(r, r.arg<sprite_record>(), container_x(rdram), 0);
    r.ret(0);
}

// Nothing tells this routine that the page turned: it compares the container's x with the current
// page's target on each run, so a page key pressed in mid-slide simply reverses it.
void slide_page_container(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slide_page_container);
    constexpr int32_t slide_step = 36;
    const sprite_record s = r.arg<sprite_record>();
    const int32_t target = container_x(rdram), x = s.x();
    // Both directions clamp at the target, so the last step may be shorter. From 0 to -320, eight
    // steps reach -288 and the ninth, which would give -324, stops at -320. Once there, the second
    // branch clamps to the target again and x stays put.
    s.x() = static_cast<int16_t>(x > target ? (x - slide_step < target ? target : x - slide_step)
                                            : (x + slide_step > target ? target : x + slide_step));
    r.ret(0);
}

// Cells.

template <const routine_id& Id, const global_array<int16_t, places_per_row>& PlaceX, int16_t Row0Y>
void place_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    // Cell 13 is page 1, column 5, hence row 1 and place 1: x is 320 + PlaceX[1] and y is Row0Y +
    // 44, that is 99 for a cell sprite and 118 for a label.
    const cell_place p = place_of_cell(r, PlaceX, Row0Y, motion_index(r, s));
    position(r, s, p.x, p.y);
    r.ret(0);
}

void place_cell_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_cell_mark);
    const sprite_record s = r.arg<sprite_record>();
    const uint16_t cell = motion_index(r, s);
    const cell_place p = place_of_cell(r, ram::grid_place_x, cell_row0_y, cell);
    position(r, s, p.x, p.y);
    // These two images are the last and the first of the stamp's sequence in `cell_stamp_frame`,
    // so a finished stamp leaves the cell looking like one that was already done.
    s.image_word() = cell_done(rdram, cell) ? 0x802C1A34u : 0x802C19D4u;
    r.ret(0);
}

// Reads the mask on every run, so the sprite changes as soon as the stamp sets the cell's bit.
void cell_done_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cell_done_colour);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const bool done = cell_done(rdram, motion_index(r, s));
    r.call(engine::fn::set_sprite_rgb, s.addr(), uint8_t{0}, uint8_t{0}, static_cast<uint8_t>(done ? 100 : 0));
    s.image_word() = done ? 0x802C1C98u : 0x802C1278u;
    update(r, s);
}

void cell_done_tint(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cell_done_tint);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const bool done = cell_done(rdram, motion_index(r, s));
    // Blue stays at 164 and only green follows the mark: (0, 164, 164) when done, (0, 0, 164) when
    // not.
    r.call(engine::fn::set_sprite_rgb, s.addr(), uint8_t{0}, static_cast<uint8_t>(done ? 164 : 0), uint8_t{164});
    update(r, s);
}

void show_if_cell_done(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_if_cell_done);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // Only the draw state is switched; the sprite is still updated while hidden, so it can
    // reappear on a later run.
    s.draw_state() = cell_done(rdram, motion_index(r, s)) ? 1 : 0;
    update(r, s);
}

// The chosen cell's stamp when the screen comes back with the choice flag cleared: the done mark
// is set on the first frame, then the stamp's four images show six frames each and the counter
// returns to 0 on the last, 17 frames after the start.
void cell_stamp_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cell_stamp_frame);
    constexpr int32_t frames_per_image = 6, last_phase = 3;
    constexpr uint32_t images[] = {0x802C19D4, 0x802C19F8, 0x802C1A10, 0x802C1A34};
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const uint16_t cell = motion_index(r, s);
    // There is one counter for the whole grid, so only the chosen cell's sprite may advance it.
    // The cast makes a stored -1 into 255, which matches none of the cells 0 to 15.
    if (cell == static_cast<uint8_t>(frontend::ram::grid_choice(rdram).get())) {
        const mem_ref<int8_t> counter = ram::grid_stamp_counter(rdram);
        if (counter == 0) {
            // A counter of 0 means idle. The flag is set back to 1 in the same frame the stamp
            // starts; otherwise the stamp would start again once the counter returns to 0.
            if (frontend::ram::grid_round_void(rdram) == 0) {
                counter = 1;
                frontend::ram::grid_round_void(rdram) = 1;
                const mem_ref<uint16_t> done = frontend::ram::grid_completed_mask(rdram);
                // Uses the same bit numbering as `cell_done`: cell 5 sets 0x0020. The mask is 16
                // bits wide, one for each cell, and setting a bit twice changes nothing.
                done = static_cast<uint16_t>(done | 1u << (cell & 0x1F));
            }
        } else {
            counter = static_cast<int8_t>(counter + 1);
            // The start frame left the counter at 1, so this branch first sees 2. Counts 2 to 5
            // give phase 0, 6 to 11 phase 1, 12 to 17 phase 2, and 18 gives phase 3, which ends
            // the stamp.
            const int32_t phase = counter / frames_per_image;
            s.image_word() = images[phase < last_phase ? phase : last_phase];
            if (phase >= last_phase) {
                // Returning to 0 also lets `grid_choice_frame` read input again. The sprite keeps
                // the last image, as the idle branch does not touch it.
                counter = 0;
            }
        }
    }
    update(r, s);
}

// The cursor: its alpha pulses, its colour tells whether the cell is done.
void grid_choice_cursor_start(uint8_t* rdram, recomp_context* ctx) {
    // The pulse state has to be set up before the frame step is installed, since that step
    // advances it on each run.
    const routine r(rdram, ctx, fn::grid_choice_cursor_start);
    const auto [task, s] = r.args<uint32_t, uint32_t>();
    static_cast<void>(s);
    r.call(s48::fn::init_colour_pulse, task + cursor_pulse_offset, uint8_t{128}, uint8_t{255}, uint8_t{16});
    r.call(frontend::fn::set_next_step, fn::grid_choice_cursor_frame);
}

void grid_choice_cursor_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grid_choice_cursor_frame);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    s.alpha() = r.call<uint8_t>(s48::fn::step_colour_pulse, task + cursor_pulse_offset);
    const uint8_t cell = current_cell(rdram);
    // The table holds two colour triples: the done colour first, the other one three bytes after
    // it.
    set_rgb(r, s, ram::grid_done_colours + (cell_done(rdram, cell) ? 0 : 3));
    // The cursor uses the cells' own coordinates, so on page 1 its x lies beyond 320 just as
    // theirs does.
    const cell_place p = place_of_cell(r, ram::grid_place_x, cell_row0_y, cell);
    position(r, s, p.x, p.y);
    update(r, s);
}

// An arrow hides while its bit of the scroll flags is set (0 at the end, 1 at the top).
void show_scroll_arrow(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_scroll_arrow);
    const sprite_record s = r.arg<sprite_record>();
    const uint16_t bit = motion_index(r, s);
    // With flags of 2, arrow 1 hides and arrow 0 shows. The flags fill one byte, so an index of 8
    // or more has no bit to test and its arrow stays visible.
    s.draw_state() = bit < 8 && (ram::grid_scroll_flags(rdram) >> bit & 1) != 0 ? 0 : 1;
    r.ret(0);
}

// Follows `grid_page`, which a page key changes at once, so these sprites switch while the
// container is still sliding.
template <const routine_id& Id, int8_t Page>
void show_on_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    s.draw_state() = ram::grid_page(rdram) == Page ? 1 : 0;
    update(r, s);
}

// Index 0 takes `First` and any other index takes `Indexed`. Mind the argument order: the image
// for the non-zero index comes first in the list.
template <const routine_id& Id, uint32_t Indexed, uint32_t First>
void set_grid_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    s.image_word() = motion_index(r, s) != 0 ? Indexed : First;
    r.ret(0);
}

// The two sides of the highlighted cell.

void set_side_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side_image);
    const sprite_record s = r.arg<sprite_record>();
    // Chosen by screen half, not by side: the image belongs to where the sprite stands.
    s.image_word() = side_bit(r, s) == 1 ? 0x802C0E64u : 0x802C0E58u;
    r.ret(0);
}

void colour_by_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::colour_by_side);
    const sprite_record s = r.arg<sprite_record>();
    // Chosen by side, not by half, so a side keeps its colour when a record swaps the halves. Side
    // 1 reads the triple at +3.
    set_rgb(r, s, ram::grid_side_colours + 3u * motion_index(r, s));
    r.ret(0);
}

void colour_side_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::colour_side_sprite);
    const uint32_t s = r.arg<uint32_t>();
    r.call(fn::colour_by_side, s);
    r.call(fn::set_side_image, s);
    r.ret(0);
}

// The record holds one emblem byte for each side, at 0x14 and 0x15. It is put in
// `grid_image_index` before the sprite is set. `set_side_image` runs last, so the image word it
// writes is the one that stands.
void set_grid_team_emblem_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_grid_team_emblem_image);
    constexpr uint32_t emblem_images = 0x14, emblem_sprite = 19;
    const sprite_record s = r.arg<sprite_record>();
    r.call(fn::set_grid_image_index, highlighted_record_byte(r, emblem_images + motion_index(r, s)));
    r.call(engine::fn::set_sprite_by_id, s.addr(), emblem_sprite);
    r.call(fn::set_side_image, s.addr());
    r.ret(0);
}

// The side's label at the edge of its half: images 35-36 for side 0, 37-38 for side 1, by half.
void place_side_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_side_label);
    constexpr uint32_t first_label = 35;
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t half = side_bit(r, s);
    // Side 1 standing in the left half takes 35 + 2 + 0 = 37 and x = 27; in the right half it
    // takes 38 and x = 279.
    r.call(engine::fn::set_sprite_by_id, s.addr(), first_label + (motion_index(r, s) != 0 ? 2 : 0) + half);
    position(r, s, half == 0 ? 27 : 279, 141);
    r.ret(0);
}

// The palette depends on the side alone, while the image and position set by `place_side_label`
// also depend on the half.
void colour_side_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::colour_side_label);
    constexpr uint16_t bank = 9;
    const sprite_record s = r.arg<sprite_record>();
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), bank, static_cast<uint16_t>(motion_index(r, s) == 0 ? 85 : 84));
    r.call(fn::place_side_label, s.addr());
    r.ret(0);
}

void place_side_team_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_side_team_badge);
    constexpr uint32_t badges = 22, first_badge = 39;
    const sprite_record s = r.arg<sprite_record>();
    // The badge bytes sit at 22 and 23 of the record, one for each side. A byte of 4 selects
    // sprite 43, so the badge sprites must follow one another from 39.
    r.call(engine::fn::set_sprite_by_id, s.addr(), first_badge + highlighted_record_byte(r, badges + motion_index(r, s)));
    position(r, s, side_bit(r, s) == 0 ? 145 : 167, 142);
    r.ret(0);
}

// The steps that run a routine above on their sprite.
template <const routine_id& Id, const routine_id& Hook>
void hook_on_sprite(uint8_t* rdram, recomp_context* ctx) {
    // Adapts a routine that takes only a sprite to the (task, sprite) arguments of a step. Each
    // run looks up the highlighted record again, which keeps labels and badges in line with the
    // cursor.
    const routine r(rdram, ctx, Id);
    const auto [task, s] = r.args<uint32_t, uint32_t>();
    static_cast<void>(task);
    r.call(Hook, s);
}

// Where the two team models stand, one per half.
void place_team_model_anchor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_team_model_anchor);
    const sprite_record s = r.arg<sprite_record>();
    // The index is the half itself here, with no `side_bit` lookup, because `refresh_grid_teams`
    // has already put the two team ids in screen order.
    position(r, s, motion_index(r, s) == 0 ? 113 : 186, 141);
    r.ret(0);
}

// The highlighted cell's title and description, scrolled in the band of clip window 2.
void init_grid_text_elements(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_grid_text_elements);
    constexpr int32_t text_x = 38;
    constexpr uint32_t font = 11, no_image = 0xFFFFFFFF, layout = 2;
    const uint32_t cell = current_cell(rdram);
    const int32_t scroll = ram::grid_text_scroll(rdram);
    // Each text table is an array of 4-byte addresses indexed by cell, so cell 3 is read at +12.
    // All sixteen cells need an entry in both tables.
    const uint32_t title = r.span<uint32_t>(ram::grid_title_texts(rdram) + 4 * cell, 1)[0];
    const uint32_t description = r.span<uint32_t>(ram::grid_description_texts(rdram) + 4 * cell, 1)[0];
    // Scroll is subtracted from both y values, so the texts move together and stay 14 apart. At
    // scroll 20 the title is at 143, above the window's top edge of 161, and the description at
    // 157.
    r.call(scene3d::fn::init_element_with_image_ext, title_element, text_x, 163 - scroll, font, title, no_image, 0u, layout);
    r.call(gfx2d::fn::set_element_byte12, title_element, 3u);
    r.call(scene3d::fn::init_element_with_image_ext, description_element, text_x, 177 - scroll, font, description, no_image,
           0u, layout);
    r.ret(0);
}

// Window 2 must be the one `grid_choice_setup` defines from y 161 to 218; without the clip,
// scrolled text would run over the rest of the screen.
void clip_grid_text_elements(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clip_grid_text_elements);
    constexpr uint32_t clip_window = 2;
    r.call(gfx2d::fn::set_element_flag_400, title_element, clip_window);
    r.call(gfx2d::fn::set_element_flag_400, description_element, clip_window);
    r.ret(0);
}

} // namespace

routine_table grid_choice_sprite_routines() {
    // Several entries share one template and differ only in their arguments. The three
    // `place_grid_cell_sprite` entries have even those in common, and each still needs its own
    // instance because the routine id is a template argument.
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_at_page_offset),
        US_ROUTINE(place_page_container),
        US_ROUTINE(slide_page_container),
        US_TEMPLATE_ROUTINE(place_grid_cell_sprite, place_cell<fn::place_grid_cell_sprite, ram::grid_place_x, cell_row0_y>),
        US_TEMPLATE_ROUTINE(place_grid_cell_sprite_b, place_cell<fn::place_grid_cell_sprite_b, ram::grid_place_x, cell_row0_y>),
        US_TEMPLATE_ROUTINE(place_grid_cell_sprite_c, place_cell<fn::place_grid_cell_sprite_c, ram::grid_place_x, cell_row0_y>),
        US_TEMPLATE_ROUTINE(place_grid_cell_label, place_cell<fn::place_grid_cell_label, ram::grid_label_x, label_row0_y>),
        US_ROUTINE(place_cell_mark),
        US_ROUTINE(cell_done_colour),
        US_ROUTINE(cell_done_tint),
        US_ROUTINE(show_if_cell_done),
        US_ROUTINE(cell_stamp_frame),
        US_ROUTINE(grid_choice_cursor_start),
        US_ROUTINE(grid_choice_cursor_frame),
        US_ROUTINE(show_scroll_arrow),
        US_TEMPLATE_ROUTINE(show_on_page_0, show_on_page<fn::show_on_page_0, 0>),
        US_TEMPLATE_ROUTINE(show_on_page_1, show_on_page<fn::show_on_page_1, 1>),
        US_ROUTINE(set_side_image),
        US_ROUTINE(colour_by_side),
        US_ROUTINE(colour_side_sprite),
        US_ROUTINE(set_grid_team_emblem_image),
        US_ROUTINE(place_side_label),
        US_ROUTINE(colour_side_label),
        US_TEMPLATE_ROUTINE(place_side_label_step, hook_on_sprite<fn::place_side_label_step, fn::place_side_label>),
        US_ROUTINE(place_side_team_badge),
        US_TEMPLATE_ROUTINE(place_team_badge_step, hook_on_sprite<fn::place_team_badge_step, fn::place_side_team_badge>),
        US_ROUTINE(place_team_model_anchor),
        US_TEMPLATE_ROUTINE(set_grid_image_a, set_grid_image<fn::set_grid_image_a, 0x802C156C, 0x802C144C>),
        US_TEMPLATE_ROUTINE(set_grid_image_b, set_grid_image<fn::set_grid_image_b, 0x802C2274, 0x802C2154>),
        US_TEMPLATE_ROUTINE(set_grid_image_c, set_grid_image<fn::set_grid_image_c, 0x802C18D8, 0x802C17C4>),
        US_TEMPLATE_ROUTINE(set_grid_image_d, set_grid_image<fn::set_grid_image_d, 0x802C1824, 0x802C1764>),
        US_TEMPLATE_ROUTINE(set_grid_image_e, set_grid_image<fn::set_grid_image_e, 0x802C1A70, 0x802C1A7C>),
        US_ROUTINE(init_grid_text_elements),
        US_ROUTINE(clip_grid_text_elements),
    };
    return {section, table};
}

} // namespace us::screens::s47
