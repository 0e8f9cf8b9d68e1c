// The formation editor's pitch: the slot players projected on the pitch with the cursor slot
// drawn over all, the marks and their icons, the line being moved with its palettes, arrow and
// marker, the stick indicator, the pointer at the cursor's plate row with the line-size
// picture, the pictures by the size of line 3, and the team object growing in. The display
// scripts run these as sprite steps and callbacks; they read the editor's state and draw, and
// change none of it.
#include "us_screens/routines.hpp"

#include "formation_display.hpp"
#include "formation_editor.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s32 {
namespace {

namespace shared = frontend::shared;

// Lets slot_player_step recount the line sizes; while it is clear, the counts from the last load
// stay in ram::line_sizes and the palettes of item 3 keep using them.
constexpr uint32_t flag_a_formation_loaded = 0x10000;
// The same bit that formation_slot_items.cpp raises as flag_a_mode when a move starts, is stored
// or is dropped, and when items 2 and 3 change level. The line sprites, the arrow and the marker
// look at the screen state only while it is set, so a change of state without this flag leaves
// them as they were.
constexpr uint32_t flag_a_line_mode = 0x8000;
// Sort key of the cursor slot's sprite, used in place of the slot's own y so that its place in the
// order does not depend on where the slot stands.
constexpr uint16_t cursor_draw_order = 320;
// Stride of the projection records. Item 5 starts at record 0 and the slot items at record 2, and
// place_player_at_slot adds one more stride on a mirrored pitch. Items 2-4 therefore use record 2
// or 3 and item 5 record 0 or 1.
constexpr uint32_t projection_bytes = 34;
// The library's projection records: the main pitch, the slot items' small pitch (items 2-4) and
// the option item's (5).
constexpr uint32_t main_projection = shared::ram::formation_marker_layout;
constexpr uint32_t item_5_projection = shared::ram::pitch_plan_layouts;
constexpr uint32_t move_item_projection = shared::ram::pitch_plan_layouts + 2 * projection_bytes;
constexpr int16_t row_column_x = -169;
constexpr int16_t pointer_x = 27;
constexpr int16_t line_marker_y = 157;
// The size pictures are indexed by the size itself, so sizes 1 to 6 read words 1 to 6 and word 0
// is not used.
constexpr uint32_t largest_line = 6;

int16_t side_of(const routine& r) { return frontend::ram::current_side(r.rdram()); }
// Used as a number as well as a yes or no: it multiplies the length of half a table, so 0 picks
// the plain half and 1 the mirrored half. The lookups below rely on it being 0 or 1.
uint32_t mirror(const routine& r) { return ram::pitch_mirror(r.rdram()); }

// Slot s of formation f on the main pitch, packed as x << 16 | y; a formation past the 17 of the
// table (read as a byte, so no negative id indexes before it) projects as formation 0.
uint32_t pitch_position(const routine& r, int8_t s, int8_t f) {
    // The cast turns a negative slot into a large index, -1 into 255, so one check covers both
    // ends of the range.
    r.require_index(static_cast<uint8_t>(s), slots, "slot on the pitch");
    const int8_t formation = static_cast<uint8_t>(f) >= formation_count ? int8_t{0} : f;
    // The position comes from the edit arrays slot_x and slot_y, so a slot being moved is
    // projected where the move has brought it, before anything is stored.
    return r.call<uint32_t>(shared::fn::project_slot_perspective, s, formation, r.at(ram::slot_x, uint32_t(s)).get(),
                            r.at(ram::slot_y, uint32_t(s)).get(), main_projection);
}

// The sprite takes no part in the result, but callers must still pass it, because s and f are read
// from the second and third argument places.
void slot_pitch_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_pitch_position);
    const auto [sprite, s, f] = r.args<uint32_t, int8_t, int8_t>();
    (void)sprite;
    r.ret(pitch_position(r, s, f));
}

// Both halves are read back as signed 16-bit values: a low half of 0xFFF0 gives -16. Without the
// cast a point left of or above the origin would turn into a large positive coordinate.
int16_t high_half(uint32_t v) { return static_cast<int16_t>(v >> 16); }
int16_t low_half(uint32_t v) { return static_cast<int16_t>(v & 0xFFFF); }

// The slot number comes from the script register and not from an argument, so the register must be
// loaded before this runs. The projected point goes into the motion; the sprite is just handed on.
void place_at_slot_of_register(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_slot_of_register);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t at = r.call<uint32_t>(fn::slot_pitch_position, sprite, script_register(r),
                                         int8_t(ram::shown_formation(rdram).get()));
    r.call(frontend::fn::set_motion_position, motion, high_half(at), low_half(at));
    r.ret(0);
}

void start_at_slot_of_register(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_at_slot_of_register);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    const uint32_t at = r.call<uint32_t>(fn::slot_pitch_position, sprite, script_register(r),
                                         int8_t(ram::shown_formation(rdram).get()));
    const sprite_record parent = parent_sprite(r, motion);
    // The motion start includes the parent sprite's position, so the parent is added to the
    // projected point. A slot at (-30, 40) under a parent at (10, 20) starts at (-20, 60).
    r.call(frontend::s17::fn::set_motion_start, motion.addr(), static_cast<int16_t>(high_half(at) + parent.x()),
           static_cast<int16_t>(low_half(at) + parent.y()));
    r.ret(0);
}

void slot_draw_order(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_draw_order);
    const auto [sprite, motion] = r.args<sprite_record, sprite_motion>();
    // The motion's parameter is the slot number here. Both sides are widened to 32 bits, so the
    // unsigned cursor byte and the parameter compare by value.
    if (int32_t(motion.parameter()) == int32_t(ram::slot_cursor(rdram))) {
        r.call(engine::fn::set_sprite_sort_key, sprite.addr(), cursor_draw_order);
    } else {
        // The other slots sort by the y their motion holds at the time of the call, so the drawing
        // order follows their height on the pitch.
        sprite.sort_key() = static_cast<uint16_t>(motion.y());
    }
    r.ret(0);
}

// Outside the slot items no projection applies: the sprite stays where it is.
void place_player_at_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_player_at_slot);
    const auto [sprite, side, s] = r.args<uint32_t, int32_t, int8_t>();
    (void)side;
    // The item on screen decides which small pitch the sprite belongs to, and with it the
    // projection record.
    const uint8_t item = screen_item(r);
    uint32_t record = 0;
    if (item >= 2 && item <= 4) {
        record = move_item_projection;
    } else if (item == 5) {
        record = item_5_projection;
    } else {
        // Leaves before the slot check, so outside items 2-5 the slot number is not even tested.
        return;
    }
    r.require_index(static_cast<uint8_t>(s), slots, "slot on the pitch");
    // Feeds on the same edit arrays as pitch_position. Both pitches thus show one set of positions
    // and differ just in the projection record.
    r.call(shared::fn::place_sprite_at_formation_slot, sprite, s, record + projection_bytes * mirror(r),
           int8_t(ram::shown_formation(rdram).get()), r.at(ram::slot_x, uint32_t(s)).get(),
           r.at(ram::slot_y, uint32_t(s)).get());
}

void place_player_at_slot_of_register(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_player_at_slot_of_register);
    const uint32_t sprite = r.arg<uint32_t>();
    // The side fills the second argument place; place_player_at_slot reads it and does not use it.
    r.call(fn::place_player_at_slot, sprite, int32_t{side_of(r)}, script_register(r));
    r.ret(0);
}

void place_slot_row_for_marks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_slot_row_for_marks);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    const uint8_t b = row_byte(motion);
    // The row is placed whatever the result below, so a caller that ignores the result still gets
    // the sprite in the right row.
    r.call(frontend::fn::set_fe_sprite_position, sprite, row_column_x, plate_row_y(r, b));
    // The result is 1 just in item 4 and for a slot that has a line. get_slot_line is called after
    // the item test, so other items do not read the role byte at all.
    const bool line_slot = screen_item(r) == 4 && (r.call<uint32_t>(fn::get_slot_line, uint32_t{b}) & 0xFF) != no_line;
    r.ret(line_slot ? 1 : 0);
}

void slot_mark_sprite_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_mark_sprite_step);
    const sprite_step st = step_of(r);
    const int16_t p = static_cast<int16_t>(st.motion.parameter());
    // The register is loaded before each of the two calls, so the second starts with this sprite's
    // slot number whatever the first has left in it.
    r.call(frontend::fn::set_script_register, p);
    r.call(fn::show_if_slot_marked, st.sprite, st.motion.addr());
    r.call(frontend::fn::set_script_register, p);
    r.call(fn::slot_draw_order, st.sprite, st.motion.addr());
    update(r, st);
}

// Recounts the lines if a formation was loaded, places the player, sets its draw order and then
// colours it. The count has to come first, because the palette call for item 3 further down reads
// the sizes it stores.
void slot_player_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_player_step);
    const sprite_step st = step_of(r);
    const int8_t f = int8_t(ram::shown_formation(rdram).get());
    if (flag_a(r, flag_a_formation_loaded)) {
        for (uint32_t line = 1; line <= ram::line_sizes.count; line++) {
            r.at(ram::line_sizes, line - 1) = line_size(r, f, line);
        }
    }
    const int16_t p = static_cast<int16_t>(st.motion.parameter());
    r.call(frontend::fn::set_script_register, p);
    r.call(fn::place_player_at_slot_of_register, st.sprite, st.motion.addr());
    r.call(frontend::fn::set_script_register, p);
    r.call(fn::slot_draw_order, st.sprite, st.motion.addr());
    // Below first_level no palette is chosen, and the sprite keeps the one it has.
    if (screen_state(r) >= first_level) {
        // Placement above takes the slot from the motion's parameter, while the palette takes it
        // from the row byte, so a display script has to supply both.
        const int8_t b = static_cast<int8_t>(row_byte(st.motion));
        const int16_t side = side_of(r);
        const int8_t marked = static_cast<int8_t>(edited_team_record(r).designated_slot_4().get());
        const uint8_t item = screen_item(r);
        // In item 3 a whole line is the selection, so the palette is worked out from the line code
        // and the three sizes. Items 2, 4 and 5 select a single slot and compare with the slot
        // cursor; in other items the palette is left alone.
        if (item == 3) {
            r.call(shared::fn::set_lineup_marker_palette_by_line, st.sprite, int8_t(side), b, marked,
                   int8_t(moved_line_code(r)), int8_t(r.at(ram::line_sizes, 0).get()),
                   int8_t(r.at(ram::line_sizes, 1).get()), int8_t(r.at(ram::line_sizes, 2).get()));
        } else if (item == 2 || item == 4 || item == 5) {
            r.call(shared::fn::set_lineup_marker_palette_by_cursor, st.sprite, int8_t(side), b, marked,
                   int8_t(ram::slot_cursor(rdram).get()));
        }
    }
    update(r, st);
}

// The cursor sprite is shown, coloured and placed anew on each run, so it follows both the slot
// cursor and a slot being moved without keeping any state of its own.
void slot_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_cursor_step);
    const sprite_step st = step_of(r);
    if (screen_state(r) < selected_level) {
        r.call(engine::fn::hide_sprite, st.sprite);
        update(r, st);
        return;
    }
    r.call(engine::fn::show_sprite, st.sprite);
    // Clears the motion's start point before the placement, so that no start from an earlier
    // motion is left in it.
    r.call(frontend::s17::fn::set_motion_start, st.motion.addr(), int16_t{0}, int16_t{0});
    if (side_of(r) == 1) {
        r.call(engine::fn::set_sprite_rgb, st.sprite, uint8_t{255}, uint8_t{0}, uint8_t{0});
    } else {
        r.call(engine::fn::set_sprite_rgb, st.sprite, uint8_t{0}, uint8_t{255}, uint8_t{255});
    }
    const uint8_t cursor = ram::slot_cursor(rdram);
    // The cursor byte can hold a slot or no_slot. The sprite has already been shown above, so
    // no_slot has to hide it again.
    if (cursor < slots) {
        r.call(frontend::fn::set_script_register, int16_t{cursor});
        r.call(fn::place_player_at_slot_of_register, st.sprite, st.motion.addr());
        const uint32_t side = edited_side(r);
        // For a side whose image value is 1 the sprite is moved one unit left and up. This has to
        // follow the placement, which sets the position afresh; done earlier, the shift would be
        // lost.
        if (r.span<uint8_t>(shared::ram::side_image_values + side, 1)[0] == 1) {
            r.call(frontend::fn::move_sprite, st.sprite, int16_t{-1}, int16_t{-1});
        }
    } else if (cursor == no_slot) {
        r.call(engine::fn::hide_sprite, st.sprite);
    }
    update(r, st);
}

void slot_marker_reload_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_marker_reload_step);
    const sprite_step st = step_of(r);
    // In item 6 the markers are hidden in any state but 0; in all other items they are shown.
    if (screen_item(r) == 6 && screen_state(r) != 0) {
        r.call(engine::fn::hide_sprite, st.sprite);
    } else {
        r.call(engine::fn::show_sprite, st.sprite);
        if (flag_a(r, flag_a_reloaded)) {
            // After a reload the marker slides in. The register has to be loaded first, since
            // start_at_slot_of_register reads the slot from it, and the start point has to be set
            // before the slide script begins.
            r.call(frontend::fn::set_script_register, static_cast<int16_t>(st.motion.parameter()));
            r.call(fn::start_at_slot_of_register, st.sprite, st.motion.addr());
            r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::reload_slide_script, 0);
        }
    }
    update(r, st);
}

void slot_mark_icon_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_mark_icon_step);
    const sprite_step st = step_of(r);
    // Turns marked into 0 and unmarked into 1, the order of the entries in both icon tables.
    const uint32_t j = r.call<uint32_t>(fn::is_slot_marked, uint32_t{row_byte(st.motion)}) == 1 ? 0 : 1;
    // The image byte is read as signed and the palette byte below as unsigned: 0xFF would be image
    // -1 but palette 255.
    r.call(engine::fn::set_sprite_by_id, st.sprite, int16_t{static_cast<int8_t>(data_byte(r, ram::mark_icon_images + j))});
    r.call(gfx2d::fn::set_sprite_palette, st.sprite, 32, uint32_t{data_byte(r, ram::mark_icon_palettes + j)});
    fade_in(st.sprite, r);
    update(r, st);
}

void set_row_zero_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_row_zero_icon);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    // Row 0 gets image 3 and every other row image 4; the palette is the same for both.
    r.call(engine::fn::set_sprite_by_id, sprite, int16_t{row_byte(motion) != 0 ? int16_t{4} : int16_t{3}});
    r.call(gfx2d::fn::set_sprite_palette, sprite, 32, 153);
    r.ret(0);
}

// Lines (items 2 and 3). The line of the current work: the fixed formation's line of the cursor
// slot in item 2, the chosen line's code in item 3; no line in any other item.
constexpr int32_t no_work_line = -1;

// Callers must test the result against no_work_line before using it as an index. They cast it to
// unsigned, and -1 would then point far outside their tables.
int32_t work_line(const routine& r) {
    const uint8_t item = screen_item(r);
    if (item == 2) {
        return r.call<int32_t>(shared::fn::fixed_formation_line, int8_t(ram::shown_formation(r.rdram()).get()),
                               int8_t(ram::slot_cursor(r.rdram()).get()));
    }
    if (item == 3) {
        return moved_line_code(r);
    }
    return no_work_line;
}

// The line tables hold three entries for the plain pitch followed by three for the mirrored one.
// Parameter 1 reads entry 1, or 1 + 3 = 4 when mirrored. The parameter must stay within 0-2, as 3
// would already read the other half.
uint32_t line_index(const routine& r, const sprite_motion& motion) { return motion.parameter() + 3 * mirror(r); }

void set_line_palette_normal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_line_palette_normal);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    r.call(gfx2d::fn::set_sprite_palette, sprite, 34, uint32_t{data_byte(r, shared::ram::grid_badge_palettes_a + line_index(r, motion))});
    r.ret(0);
}

void set_line_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_line_image);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    r.call(engine::fn::set_sprite_by_group_entry, sprite, 21, uint32_t{data_byte(r, shared::ram::grid_badge_entries + line_index(r, motion))});
    r.ret(0);
}

void set_line_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_line_label);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    struct label {
        int16_t image;
        uint32_t palette;
    };
    static constexpr label labels[] = {{11, 117}, {12, 119}, {13, 115}};
    const uint8_t b = row_byte(motion);
    // Row bytes 0, 1 and 2 take images 11, 12 and 13 with their palettes. A larger one changes
    // nothing, so the sprite keeps its picture.
    if (b < 3) {
        r.call(engine::fn::set_sprite_by_id, sprite, labels[b].image);
        r.call(gfx2d::fn::set_sprite_palette, sprite, 34, labels[b].palette);
    }
    r.ret(0);
}

void line_sprite_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_sprite_step);
    const sprite_step st = step_of(r);
    if (flag_a(r, flag_a_line_mode)) {
        const uint8_t state = screen_state(r);
        if (state == first_level || state == selected_level) {
            // Coming back from a move to a selection, or to none, puts the normal palette back on
            // all three lines, including those that changed during the move.
            r.call(fn::set_line_palette_normal, st.sprite, st.motion.addr());
        } else if (state == editing) {
            const int32_t line = work_line(r);
            const uint32_t i = line_index(r, st.motion);
            // While a line is being worked on, the other lines change to the second palette and
            // the line itself keeps its own. line_sprite_codes gives the line code for a sprite's
            // index, mirror included, as the sprite's number alone does not tell which line it
            // shows.
            if (line != no_work_line && line != data_byte(r, ram::line_sprite_codes + i)) {
                r.call(gfx2d::fn::set_sprite_palette, st.sprite, 34, uint32_t{data_byte(r, shared::ram::grid_badge_palettes_b + i)});
            }
        }
    }
    update(r, st);
}

void set_line_arrow_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_line_arrow_image);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint8_t state = screen_state(r);
    if (state == first_level || state == selected_level) {
        // Outside a move the arrow has no picture: the word is set to 0.
        r.call(engine::fn::set_sprite_word30, sprite, 0);
    } else if (state == editing) {
        const int32_t line = work_line(r);
        if (line != no_work_line) {
            r.call(engine::fn::set_sprite_word30, sprite, data_word(r, ram::line_arrow_pictures + 16 * mirror(r) + 4 * uint32_t(line)));
        }
    }
    r.ret(0);
}

void line_arrow_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_arrow_step);
    const sprite_step st = step_of(r);
    if (flag_a(r, flag_a_line_mode)) {
        r.call(fn::set_line_arrow_image, st.sprite, st.motion.addr());
    }
    update(r, st);
}

void line_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_marker_step);
    const sprite_step st = step_of(r);
    // Position and visibility change only on the flag, while update below runs every time, so the
    // marker's motion goes on between changes.
    if (flag_a(r, flag_a_line_mode)) {
        const uint8_t state = screen_state(r);
        if (state == first_level || state == selected_level) {
            r.call(engine::fn::hide_sprite, st.sprite);
        } else if (state == editing) {
            const int32_t line = work_line(r);
            if (line != no_work_line) {
                // Item 2 has a line code, counted from 1, and makes an index from 0 of it; in item
                // 3 the line cursor is already the index.
                const int32_t g = screen_item(r) == 2 ? line - 1 : int32_t{ram::line_cursor(rdram)};
                r.call(engine::fn::show_sprite, st.sprite);
                r.call(frontend::fn::set_fe_sprite_position, st.sprite,
                       data_half(r, ram::line_marker_x + 6 * mirror(r) + 2 * uint32_t(g)), line_marker_y);
            }
        }
    }
    update(r, st);
}

// The pointer at the cursor's plate row; in item 3 at the first slot of the chosen line, with
// the picture of its size.
void row_pointer_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::row_pointer_step);
    const sprite_step st = step_of(r);
    const uint8_t state = screen_state(r);
    if (state < selected_level) {
        r.call(engine::fn::hide_sprite, st.sprite);
        // Besides being hidden, the pointer is parked at y -256. last_pointer_state is not touched
        // here, so when the pointer returns, its state is compared with the last one it was shown
        // in.
        r.call(frontend::fn::set_fe_sprite_position, st.sprite, int16_t{0}, int16_t{-256});
        return;
    }
    r.call(engine::fn::show_sprite, st.sprite);
    const mem_ref<int8_t> last = ram::last_pointer_state(rdram);
    // The scripts start on a change of state and not on each run, which would restart them over
    // and over. Just the two changes between selected_level and editing have a script; any other
    // change is merely recorded.
    if (int32_t{state} != int32_t{last.get()}) {
        const uint32_t side = edited_side(r);
        if (last == editing && state == selected_level) {
            r.call(frontend::fn::start_sprite_script, st.sprite, data_word(r, shared::ram::side_scripts_a + 4 * side));
        } else if (last == selected_level && state == editing) {
            r.call(frontend::fn::start_sprite_script, st.sprite, data_word(r, shared::ram::side_scripts_b + 4 * side));
        }
        last = static_cast<int8_t>(state);
    }
    // Plate rows follow the slot numbers, so the slot cursor serves as the row unless item 3
    // replaces it below.
    uint32_t row = ram::slot_cursor(rdram);
    if (screen_item(r) == 3) {
        const int8_t f = int8_t(ram::shown_formation(rdram).get());
        const uint8_t line = data_byte(r, ram::pointer_line_codes + ram::line_cursor(rdram));
        const uint32_t n = line_size(r, f, line);
        // An empty line, or one longer than the pictures allow for, keeps the picture and position
        // the pointer already has.
        if (n < 1 || n > largest_line) {
            return;
        }
        r.call(engine::fn::set_sprite_word30, st.sprite, data_word(r, ram::line_size_pictures + 4 * n));
        row = line == 1 ? 1 : line == 2 ? line_size(r, f, 1) + 1u : line == 3 ? line_size(r, f, 1) + line_size(r, f, 2) + 1u : 0u;
    }
    r.call(frontend::fn::set_fe_sprite_position, st.sprite, pointer_x, plate_row_y(r, row));
    update(r, st);
}

// Other pictures.

constexpr uint32_t stick_directions = 9;

void stick_indicator_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stick_indicator_step);
    const sprite_step st = step_of(r);
    const uint32_t d = r.call<uint32_t>(shared::fn::get_input_direction, int8_t(side_of(r))) & 0xFF;
    // The picture table has one word for each of the directions 0-8. The check stops a larger
    // value before it is used to read beyond them.
    r.require_index(d, stick_directions, "stick direction");
    r.call(engine::fn::set_sprite_word30, st.sprite, data_word(r, ram::stick_pictures + 4 * d));
    update(r, st);
}

void set_pitch_picture(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_pitch_picture);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    r.call(shared::fn::show_kit_badge_of_team_byte, sprite, motion);
    // This comes after the badge routine, so that image 36, or 37 on a mirrored pitch, is the one
    // the sprite ends up with.
    r.call(engine::fn::set_sprite_by_id, sprite, int16_t{mirror(r) != 0 ? int16_t{37} : int16_t{36}});
    r.ret(0);
}

// One body for two routines that differ in their script table; the table has one word per side.
// The side is the edited one, whereas set_current_side_rgb below goes by the current side.
template <const routine_id& Id, uint32_t Scripts>
void start_side_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    r.call(frontend::fn::start_sprite_script, sprite, data_word(r, Scripts + 4 * edited_side(r)));
    r.ret(0);
}

void set_current_side_rgb(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_current_side_rgb);
    const uint32_t sprite = r.arg<uint32_t>();
    if (side_of(r) == 1) {
        r.call(engine::fn::set_sprite_rgb, sprite, uint8_t{208}, uint8_t{16}, uint8_t{3});
    } else {
        r.call(engine::fn::set_sprite_rgb, sprite, uint8_t{0}, uint8_t{40}, uint8_t{224});
    }
    r.ret(0);
}

void show_current_side_plates(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_current_side_plates);
    // Draws nothing itself: it leaves the current side in the shared selector byte for others to
    // read.
    shared::ram::presentation_selector(rdram) = static_cast<uint8_t>(side_of(r));
    r.ret(0);
}

// The pictures chosen by the number of slots in line 3 of the shown formation: one for each of
// 1-5 slots, and one for any other number.
using line_3_pictures = uint32_t[6];
constexpr line_3_pictures line_3_a = {0x803EC128, 0x803EC194, 0x803EC1F4, 0x803EC248, 0x803EC290, 0x803EC7B8};
constexpr line_3_pictures line_3_b = {0x803EC2CC, 0x803EC338, 0x803EC398, 0x803EC3EC, 0x803EC434, 0x803EC7E8};
constexpr line_3_pictures line_3_c = {0x803EC470, 0x803EC548, 0x803EC608, 0x803EC6B0, 0x803EC740, 0x803EC818};

template <const routine_id& Id, const line_3_pictures& Pictures>
void set_line_3_picture(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint32_t n = line_size(r, int8_t(ram::shown_formation(rdram).get()), 3);
    // The five sizes map to indexes 0-4 and everything else to the last entry: 3 slots read index
    // 2, while 0 or 6 slots read index 5. New pictures must keep this order.
    r.call(engine::fn::set_sprite_word30, sprite, Pictures[n >= 1 && n <= 5 ? n - 1 : 5]);
    r.ret(0);
}

// The team object.

void place_team_object_at_sprite(uint8_t* rdram, recomp_context* ctx) {
    // Copies the sprite's present position to the team object, so the object follows the sprite
    // only as often as a script calls this.
    const routine r(rdram, ctx, fn::place_team_object_at_sprite);
    const sprite_record sprite = r.arg<sprite_record>();
    r.call(engine::fn::set_object_screen_position, ram::team_object_word(rdram).get(), sprite.x().get(), sprite.y().get());
    r.ret(0);
}

void team_object_grow_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_object_grow_step);
    const sprite_step st = step_of(r);
    // The object is looked up again on each run, so a replaced team object is picked up by the
    // next one.
    const uint32_t object = ram::team_object_word(rdram);
    r.call(engine::fn::set_object_flag_4000, object);
    // One increment of the level and one of the scale are made per run, so the speed of the growth
    // depends on how often the step runs.
    r.call(shared::fn::raise_level_94, object);
    r.call(shared::fn::grow_object_scale_xy, object);
    update(r, st);
}

} // namespace

// The template entries name their id twice, once for the table and once as the template argument
// from which the body builds its routine object. The two must agree when an entry is added or
// copied.
routine_table formation_pitch_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(slot_pitch_position),
        US_ROUTINE(place_at_slot_of_register),
        US_ROUTINE(start_at_slot_of_register),
        US_ROUTINE(slot_draw_order),
        US_ROUTINE(place_player_at_slot),
        US_ROUTINE(place_player_at_slot_of_register),
        US_ROUTINE(place_slot_row_for_marks),
        US_ROUTINE(slot_mark_sprite_step),
        US_ROUTINE(slot_player_step),
        US_ROUTINE(slot_cursor_step),
        US_ROUTINE(slot_marker_reload_step),
        US_ROUTINE(slot_mark_icon_step),
        US_ROUTINE(set_row_zero_icon),
        US_ROUTINE(set_line_palette_normal),
        US_ROUTINE(set_line_image),
        US_ROUTINE(set_line_label),
        US_ROUTINE(line_sprite_step),
        US_ROUTINE(set_line_arrow_image),
        US_ROUTINE(line_arrow_step),
        US_ROUTINE(line_marker_step),
        US_ROUTINE(row_pointer_step),
        US_ROUTINE(stick_indicator_step),
        US_ROUTINE(set_pitch_picture),
        US_TEMPLATE_ROUTINE(start_current_side_script_a, start_side_script<fn::start_current_side_script_a, shared::ram::side_scripts_c>),
        US_TEMPLATE_ROUTINE(start_current_side_script_b, start_side_script<fn::start_current_side_script_b, shared::ram::side_scripts_a>),
        US_ROUTINE(set_current_side_rgb),
        US_ROUTINE(show_current_side_plates),
        US_TEMPLATE_ROUTINE(func_802A54FC_ovl_3EB550, set_line_3_picture<fn::func_802A54FC_ovl_3EB550, line_3_a>),
        US_TEMPLATE_ROUTINE(func_802A55C0_ovl_3EB550, set_line_3_picture<fn::func_802A55C0_ovl_3EB550, line_3_b>),
        US_TEMPLATE_ROUTINE(func_802A5684_ovl_3EB550, set_line_3_picture<fn::func_802A5684_ovl_3EB550, line_3_c>),
        US_ROUTINE(place_team_object_at_sprite),
        US_ROUTINE(team_object_grow_step),
    };
    return {section, table};
}

} // namespace us::screens::s32
