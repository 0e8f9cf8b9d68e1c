// The sprites around the career's text window. Scripts and screen steps only write bytes of the
// hub record; these steps read them each frame and follow: the choice frame while a choice is
// offered, the cursor on the highlighted answer, the window frame by window kind, its
// visibility, and a picture the script chose.
#include <cstdint>

#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t window_section = 62;
constexpr uint32_t window_sprite_definition = 0x8042B720;
constexpr uint32_t choice_frame_script = 0x804284C0, no_choice_frame_script = 0x804284E8;
// Pairs of s16 x and s16 y, 4 bytes each, indexed by the highlighted answer. Entry 3, at
// 0x8042B6C8, is where the cursor rests while nothing is highlighted.
constexpr uint32_t cursor_positions = 0x8042B6BC;
// One 32-bit word per window kind, read by set_window_frame_image for each kind except 11, which
// returns before the lookup.
constexpr uint32_t frame_words = 0x804284F4;
// One sprite definition address per picture number. Picture 0 means no picture, so
// show_hub_picture returns before it would read entry 0.
constexpr uint32_t picture_definitions = 0x8042854C;
constexpr uint16_t no_highlight = 0xFFFF, no_highlight_position = 3;
constexpr uint16_t ordinary_window = 11;
constexpr int16_t cursor_group = 119, cursor_entry = 70;
constexpr int16_t frame_group = 81, ordinary_frame_entry = 5, other_frame_entry = 3;

hub_record hub(const routine& r) { return current_hub_record(r); }

// Only the low byte of the argument is kept, so 0x10B is stored as 11, the ordinary window.
// Nothing is redrawn here: the new kind shows once step_window_frame runs with the refresh field
// set.
void set_window_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_window_kind);
    hub(r).window_kind() = r.arg<uint32_t>() & 0xFF;
}

void window_sprite_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::window_sprite_task);
    r.call(frontend::fn::create_sprite_task, window_sprite_definition);
    // The sprites are created once; from then on the task rests in a step that does no work of its
    // own.
    r.call(frontend::fn::set_next_step, fn::idle_step_8041A354);
}

void idle_step_8041A354(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::idle_step_8041A354); }

void step_choice_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_choice_frame);
    const stage_sprite s = step_sprite(r);
    const hub_record h = hub(r);
    // The script is started only when the value differs from the copy of the last one handled;
    // starting it every frame would keep it at its beginning. With active 1 and seen 0 it starts
    // and seen becomes 1, so the next frame skips it. The change back to 0 also passes here and
    // starts the other script.
    if (h.choice_active() != h.choice_active_seen()) {
        r.call(fn::start_choice_frame_script, s.sprite.addr(), s.motion.addr());
        h.choice_active_seen() = uint16_t{h.choice_active()};
    }
    s.end_frame();
}

void start_choice_frame_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_choice_frame_script);
    const stage_sprite s = script_sprite(r);
    const uint32_t script = hub(r).choice_active() != 0 ? choice_frame_script : no_choice_frame_script;
    r.call(frontend::fn::start_sprite_script, s.sprite.addr(), script);
}

void step_choice_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_choice_cursor);
    const stage_sprite s = step_sprite(r);
    const hub_record h = hub(r);
    // Showing or hiding is done once per change, while the position below is set on every frame
    // the cursor is shown, because the highlight can move without the shown value changing.
    if (h.choice_cursor_shown() != h.choice_cursor_seen()) {
        r.call(fn::show_choice_cursor, s.sprite.addr(), s.motion.addr());
        h.choice_cursor_seen() = uint16_t{h.choice_cursor_shown()};
    }
    if (h.choice_cursor_shown() != 0) {
        // The cast to 16 bits makes a highlight of -1 compare equal to no_highlight.
        const uint16_t highlight = static_cast<uint16_t>(h.choice_highlight());
        const uint32_t n = highlight == no_highlight ? no_highlight_position : highlight;
        // Highlight 1 reads the pair at 0x8042B6C0, and no highlight reads entry 3. The
        // coordinates are signed, so the widening below keeps negative ones.
        const auto xy = r.span<int16_t>(cursor_positions + 4 * n, 2);
        r.call(frontend::fn::set_fe_sprite_position, s.sprite.addr(), int32_t{xy[0]}, int32_t{xy[1]});
    }
    s.end_frame();
}

// Run by step_choice_cursor on a change only. It reads the shown value from the hub record again,
// so the caller must not need to pass it.
void show_choice_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_choice_cursor);
    const stage_sprite s = script_sprite(r);
    if (hub(r).choice_cursor_shown() != 0) {
        r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), cursor_group, cursor_entry);
        r.call(engine::fn::show_sprite, s.sprite.addr());
    } else {
        r.call(engine::fn::clear_sprite_word30, s.sprite.addr());
    }
}

void step_plain_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_plain_sprite);
    step_sprite(r).end_frame();
}

void return_zero_8041A1DC(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::return_zero_8041A1DC);
    r.ret(0);
}

void step_window_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_window_frame);
    const stage_sprite s = step_sprite(r);
    // The refresh field is only read here, not cleared, so the image is set again on each frame
    // for as long as the field stays nonzero.
    if (hub(r).window_frame_refresh() != 0) {
        r.call(fn::set_window_frame_image, s.sprite.addr(), s.motion.addr());
    }
    r.call(fn::set_fade_draw_mode, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

void set_window_frame_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_window_frame_image);
    const stage_sprite s = script_sprite(r);
    const uint16_t kind = hub(r).window_kind();
    // Kind 11 has an image of its own and takes no word from the table. The other kinds share one
    // image and differ by their word: kind 2 reads the one at 0x804284FC. A new kind therefore
    // needs a word at its index.
    if (kind == ordinary_window) {
        r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), frame_group, ordinary_frame_entry);
        return;
    }
    r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), frame_group, other_frame_entry);
    r.call(engine::fn::set_sprite_word30, s.sprite.addr(), uint32_t{r.span<uint32_t>(frame_words + 4u * kind, 1)[0]});
}

void step_window_visibility(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_window_visibility);
    const stage_sprite s = step_sprite(r);
    const hub_record h = hub(r);
    // A hidden window also gets alpha 0, and the step returns before the fade level could
    // overwrite it.
    if (h.text_window_hidden() != 0) {
        r.call(engine::fn::hide_sprite, s.sprite.addr());
        s.sprite.alpha() = 0;
        return;
    }
    r.call(engine::fn::show_sprite, s.sprite.addr());
    // With the alpha fixed, this step leaves the value as it finds it, including a 0 written while
    // the window was hidden. Otherwise the alpha follows the career's fade level, cut to its low
    // byte.
    if (h.text_window_alpha_fixed() == 0) {
        s.sprite.alpha() = static_cast<uint8_t>(r.call(fn::get_career_fade_level));
    }
}

void step_picture_holder(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_picture_holder);
    const stage_sprite s = step_sprite(r);
    const hub_record h = hub(r);
    // Writing the number already shown does nothing, so the same child sprite is not added again
    // each frame. To add it a second time the field must hold another value for at least one step.
    if (h.picture() != h.picture_seen()) {
        h.picture_seen() = uint16_t{h.picture()};
        r.call(fn::show_hub_picture, s.sprite.addr(), s.motion.addr());
    }
    s.end_frame();
}

// A picture adds its child sprite without removing the one before; picture 0 removes them all.
void show_hub_picture(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_hub_picture);
    const stage_sprite s = script_sprite(r);
    const uint16_t p = hub(r).picture();
    if (p == 0) {
        r.call(frontend::fn::kill_current_task_children);
        return;
    }
    // Picture 1 reads its definition address from 0x80428550.
    const uint32_t definition = r.span<uint32_t>(picture_definitions + 4u * p, 1)[0];
    r.call(frontend::fn::create_child_sprite_ordered, s.sprite.addr(), s.motion.addr(), definition);
}

} // namespace

routine_table window_sprite_routines() {
    // The routines above are private to this file and call one another by address, so a new one
    // has to be listed here to be reachable. The array is static, so the returned table may refer
    // to it after this function ends.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_window_kind),        US_ROUTINE(window_sprite_task),     US_ROUTINE(idle_step_8041A354),
        US_ROUTINE(step_choice_frame),      US_ROUTINE(start_choice_frame_script), US_ROUTINE(step_choice_cursor),
        US_ROUTINE(show_choice_cursor),     US_ROUTINE(step_plain_sprite),      US_ROUTINE(return_zero_8041A1DC),
        US_ROUTINE(step_window_frame),      US_ROUTINE(set_window_frame_image), US_ROUTINE(step_window_visibility),
        US_ROUTINE(step_picture_holder),    US_ROUTINE(show_hub_picture),
    };
    return {window_section, table};
}

} // namespace us::expansion
