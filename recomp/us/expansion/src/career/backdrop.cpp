// The backdrop picture behind the text window. A picture is a graphics file loaded into one of two
// buffers while the other buffer's picture stays on screen; a watcher sprite notes a change of the
// picture and flips the buffer toggle, the two picture sprites (one per buffer) load and show or
// clear, and a band sprite follows the picture's layout.
#include <cstdint>

#include "fade_shown.hpp"
#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

// Keeps a wanted picture and a seen picture in one backdrop record and turns a difference between
// them into a redraw. The watcher compares the two, raises the changed flag and flips the toggle;
// the two picture sprites and the band read the flag afterwards. The sprite whose slot equals the
// toggle loads the picture and shows it a frame later, just as the other one clears, so the old
// picture covers the loading time. A new layout raises the same flag without flipping the toggle.
constexpr uint32_t backdrop_section = 62;
constexpr uint32_t backdrop_sprite_definition = 0x8042CB60;
constexpr uint8_t picture_count = 31;
// Section 62's data: each picture's palette block and palette, and the image entry of group 83 of
// each picture sprite by its motion parameter.
constexpr uint32_t picture_palettes = 0x8042CAEC;
// One image entry per picture sprite, indexed by its slot; the slot is also the number of the
// buffer the sprite stands for.
constexpr uint32_t half_images = 0x8042CB2C;
constexpr uint16_t picture_group = 83;
constexpr uint16_t band_group = 119, band_entry = 71;
constexpr int32_t picture_x = 64, picture_y = 88, raised_picture_y = 56;
constexpr int32_t band_y = 0, raised_band_y = -32;
// Differs from layouts 0 and 1, so after a clear the first look at the layout counts as a change
// and everything is placed once.
constexpr uint8_t layout_unseen = 255;

// Follows the pointer that init_backdrop stores, so that routine has to run before anything here
// touches the record.
backdrop slot(const routine& r) { return r.view<backdrop>(ram::backdrop_pointer(r.rdram())); }
bool raised(const routine& r) { return current_hub_record(r).raised_layout() == 1; }
// Keeps the low byte and wraps it into 0 to 30: 30 stays 30, 31 becomes 0 and 45 becomes 14.
uint8_t picture_number(uint32_t n) { return static_cast<uint8_t>((n & 0xFF) % picture_count); }

void init_backdrop(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_backdrop);
    // The pointer must be set first, because clear_backdrop finds the record through it.
    ram::backdrop_pointer(rdram) = ram::backdrop_data;
    r.call(fn::clear_backdrop);
}

void clear_backdrop(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_backdrop);
    const backdrop b = slot(r);
    // Wanted and seen picture get the same number, so the watcher does not take the cleared record
    // for a change.
    b.picture() = 0;
    b.seen() = 0;
    b.toggle() = 0;
    b.changed() = 0;
    ram::backdrop_layout_seen(rdram) = layout_unseen;
}

void next_backdrop_test(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::next_backdrop_test);
    const mem_ref<uint8_t> p = slot(r).picture();
    p = static_cast<uint8_t>(p + 1);
    // Steps through 0, 1, 2, 3 and back to 0, returning 1 for a step forward and 0 for the wrap. A
    // picture above 3 also goes to 0.
    if (p >= 4) {
        p = 0;
        r.ret(0);
        return;
    }
    r.ret(1);
}

void set_backdrop(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_backdrop);
    // Just records the wish; loading and drawing start when the watcher next compares it with the
    // seen picture.
    slot(r).picture() = picture_number(r.arg<uint32_t>());
}

void set_backdrop_shown(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_backdrop_shown);
    // Writes the seen number and leaves the wanted one alone. Equal numbers keep the watcher
    // quiet; with 5 wanted, setting 3 here makes it draw picture 5 again.
    slot(r).seen() = picture_number(r.arg<uint32_t>());
}

void backdrop_set(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::backdrop_set);
    r.ret(slot(r).picture() != backdrop::none ? 1 : 0);
}

void get_backdrop_file(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_backdrop_file);
    r.ret(r.span<uint32_t>(ram::backdrop_picture_files + 4u * r.arg<uint8_t>(), 1)[0].get());
}

// The record's own pair is the whole file-load list; the frame sequence empties the queue between
// two frames, so the picture is in its buffer before the show step draws it.
void load_backdrop_picture(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_backdrop_picture);
    const uint8_t buffer = r.arg<uint8_t>();
    const backdrop b = slot(r);
    // File and destination form the list entry, so both are filled in before the list is queued.
    // Any nonzero buffer number means the second buffer.
    b.file() = r.call<uint32_t>(fn::get_backdrop_file, uint32_t{b.picture()});
    b.destination() = ram::backdrop_buffers[buffer != 0 ? 1 : 0];
    r.call(kernel::fn::queue_file_list, b.load_list());
}

void point_backdrop_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::point_backdrop_palette);
    const auto [sprite, p] = r.args<uint32_t, uint8_t>();
    // Two bytes per picture, palette block first and palette second: picture 3 reads bytes 6 and
    // 7.
    const mem_span<uint8_t> pair = r.span<uint8_t>(picture_palettes + 2u * p, 2);
    r.call(gfx2d::fn::point_sprite_palette, sprite, uint32_t{pair[0]}, uint32_t{pair[1]});
}

void init_backdrop_half(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_backdrop_half);
    const stage_sprite s = script_sprite(r);
    const uint8_t entry = r.span<uint8_t>(half_images + s.slot(), 1)[0];
    r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), picture_group, uint16_t{entry});
    // Starts with picture 0's palette; step_backdrop points the sprite at the right one when a
    // picture is loaded.
    r.call(fn::point_backdrop_palette, s.sprite.addr(), 0u);
    r.ret(0);
}

void set_backdrop_word30(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_backdrop_word30);
    r.call(engine::fn::set_sprite_word30_from_list, r.arg<uint32_t>(), uint32_t{picture_group}, 0u);
}

void place_backdrop(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_backdrop);
    // The raised layout moves the picture from y 88 to 56. That is 32 pixels up, the same distance
    // the band moves in place_band.
    r.call(frontend::fn::set_fe_sprite_position, r.arg<uint32_t>(), picture_x, raised(r) ? raised_picture_y : picture_y);
}

void backdrop_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::backdrop_task);
    r.call(frontend::fn::create_sprite_task, backdrop_sprite_definition);
    r.call(frontend::fn::set_next_step, fn::idle_step_8041C780);
}

void idle_step_8041C780(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::idle_step_8041C780); }

void step_backdrop_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_backdrop_watch);
    const stage_sprite s = step_sprite(r);
    const hub_record h = current_hub_record(r);
    show_with_fade_alpha(r, s.sprite, h.backdrop_hidden() != 0, h.backdrop_alpha_fixed() != 0);
    const backdrop b = slot(r);
    // Lowered at the start of each watch step, so a change is announced for one round of steps and
    // the sprites do not reload every frame.
    b.changed() = 0;
    if (b.picture() != b.seen()) {
        b.changed() = 1;
        // Swaps 0 and 1, which sends the new picture to the buffer that is not on screen.
        b.toggle() = static_cast<uint8_t>(1 - b.toggle());
        // Taking over the wanted number ends the difference, so one request flips the toggle once.
        b.seen() = uint8_t{b.picture()};
    }
    s.end_frame();
}

// A change of the raised layout counts as a change of the picture, so that everything is redrawn
// where the new layout puts it.
void note_layout_change(const routine& r) {
    const uint8_t layout = current_hub_record(r).raised_layout();
    // The first sprite to step after a layout change raises the flag and stores the layout. Later
    // callers find the layout equal but the flag still up, so they redraw as well.
    if (layout != ram::backdrop_layout_seen(r.rdram())) {
        slot(r).changed() = 1;
        ram::backdrop_layout_seen(r.rdram()) = layout;
    }
}

bool picture_wanted(const routine& r) { return r.call(fn::backdrop_set) != 0; }

// The sprite of the buffer that receives the picture loads it and shows it next frame; the other
// one clears its image next frame.
void step_backdrop(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_backdrop);
    const stage_sprite s = step_sprite(r);
    note_layout_change(r);
    const backdrop b = slot(r);
    if (b.changed() == 1) {
        if (picture_wanted(r)) {
            // After a flip this is the sprite that was not showing. After a layout change the
            // toggle is unchanged, so the sprite already on screen loads its picture again and is
            // placed anew.
            if (s.slot() == b.toggle()) {
                r.call(fn::load_backdrop_picture, uint32_t{b.toggle()});
                r.call(fn::point_backdrop_palette, s.sprite.addr(), uint32_t{b.picture()});
                r.call(frontend::fn::set_next_step, fn::step_backdrop_show);
            } else {
                // Waits a frame like the loading sprite does, so the old picture goes as the new
                // one appears and no empty frame lies between them.
                r.call(frontend::fn::set_next_step, fn::step_backdrop_hide);
            }
        } else {
            // With no picture wanted there is nothing to wait for, so both sprites clear in this
            // same step.
            r.call(engine::fn::clear_sprite_word30, s.sprite.addr());
        }
    }
    r.call(fn::set_fade_draw_mode, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

void step_backdrop_show(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_backdrop_show);
    const stage_sprite s = step_sprite(r);
    // By now the queued file is in the buffer. Image and position are set together here, then the
    // sprite returns to watching the flag.
    r.call(fn::set_backdrop_word30, s.sprite.addr());
    r.call(fn::place_backdrop, s.sprite.addr());
    r.call(frontend::fn::set_next_step, fn::step_backdrop);
}

void step_backdrop_hide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_backdrop_hide);
    const stage_sprite s = step_sprite(r);
    r.call(engine::fn::clear_sprite_word30, s.sprite.addr());
    r.call(frontend::fn::set_next_step, fn::step_backdrop);
}

void step_backdrop_band(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_backdrop_band);
    const stage_sprite s = step_sprite(r);
    note_layout_change(r);
    if (slot(r).changed() == 1) {
        // The band uses a fixed image that needs no loading, so it is updated at once and not a
        // frame later like the picture.
        r.call(fn::backdrop_band_update, s.sprite.addr());
    }
    s.end_frame();
}

void backdrop_band_update(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::backdrop_band_update);
    const uint32_t sprite = r.arg<uint32_t>();
    if (picture_wanted(r)) {
        r.call(fn::set_band_image, sprite);
        r.call(fn::place_band, sprite);
    } else {
        // Without a picture the band disappears too; its position can stay, as the next picture
        // places it again.
        r.call(engine::fn::clear_sprite_word30, sprite);
    }
}

void set_band_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_band_image);
    r.call(engine::fn::set_sprite_by_group_entry, r.arg<uint32_t>(), band_group, band_entry);
}

void place_band(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_band);
    r.call(frontend::fn::set_fe_sprite_position, r.arg<uint32_t>(), 0, raised(r) ? raised_band_y : band_y);
}

} // namespace

// Lists the routines of this section by id, including the steps that are reached solely through
// set_next_step. The static table stays valid after the return.
routine_table backdrop_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_backdrop),        US_ROUTINE(clear_backdrop),       US_ROUTINE(next_backdrop_test),
        US_ROUTINE(set_backdrop),         US_ROUTINE(set_backdrop_shown),   US_ROUTINE(backdrop_set),
        US_ROUTINE(get_backdrop_file),    US_ROUTINE(load_backdrop_picture), US_ROUTINE(point_backdrop_palette),
        US_ROUTINE(init_backdrop_half),   US_ROUTINE(set_backdrop_word30),  US_ROUTINE(place_backdrop),
        US_ROUTINE(backdrop_task),        US_ROUTINE(idle_step_8041C780),   US_ROUTINE(step_backdrop_watch),
        US_ROUTINE(step_backdrop),        US_ROUTINE(step_backdrop_show),   US_ROUTINE(step_backdrop_hide),
        US_ROUTINE(step_backdrop_band),   US_ROUTINE(backdrop_band_update), US_ROUTINE(set_band_image),
        US_ROUTINE(place_band),
    };
    return {backdrop_section, table};
}

} // namespace us::expansion
