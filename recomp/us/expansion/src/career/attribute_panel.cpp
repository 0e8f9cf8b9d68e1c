// The attribute panel of the career main screen (section 62): one sprite tree whose root takes
// the attribute level signs once a frame, two-digit attribute levels that rise or fall with a
// short motion when they change, the overall level counted step by step, the condition and
// fatigue icons, the level and position badges and the album state images. The sprites come
// from the panel's sprite scripts; these are their steps and callbacks.
#include "us_expansion/routines.hpp"

#include "fade_shown.hpp"
#include "screen_steps.hpp"
#include "section_data.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/career_week.hpp"

namespace us::expansion {
namespace {

// Builds the panel's sprites from one definition and then redraws them piece by piece as the
// career and hub records change. The root step renews the cached level signs once a frame, and the
// digit and overall-level steps read those signs to learn that a level moved. The condition,
// fatigue, position and album steps instead compare the record with a copy of the last shown value
// in their owning task, and whoever redraws also renews that copy. Switches in the career record
// request some redraws and hold back others. Steps and callbacks reach one another by routine id,
// through the table at the end.
constexpr uint32_t panel_section = 62;

// Addresses of the panel's read-only tables. Two tables map a digit pair to an attribute, one for
// position group 0 and one for the other groups, and the role badge images are split the same way.
constexpr uint32_t row_attributes = 0x8042B120;
constexpr uint32_t keeper_row_attributes = 0x8042B134;
constexpr uint32_t digit_positions = 0x8042B150;
constexpr uint32_t grade_palettes = 0x8042B148;
constexpr uint32_t level_digit_images = 0x8042B10C;
constexpr uint32_t level_badge_images = 0x8042805C;
constexpr uint32_t level_badge_palettes = 0x80428068;
constexpr uint32_t role_badge_images = 0x8042B050;
constexpr uint32_t keeper_role_badge_images = 0x8042B05C;
constexpr uint32_t fatigue_scripts_a = 0x80428240;
constexpr uint32_t fatigue_scripts_b = 0x80428408;
constexpr uint32_t rise_motion = 0x8042B1E4;
constexpr uint32_t fall_motion = 0x8042B1F0;

// Panel images come from group 119 and most palettes from block 113. The two-digit levels first
// take palette 0 of block 8 and get a palette of block 113 from their grade later.
constexpr uint16_t panel_images = 119;
constexpr uint16_t panel_palettes = 113;
constexpr uint16_t digit_palettes = 8;
// The ten digit images stand in a row from entry 80, so digit d is entry 80 + d; digit 7 is entry
// 87.
constexpr uint16_t first_digit_image = 80;
constexpr uint16_t main_level_palette = 15;
constexpr uint16_t album_closed_image = 7, album_image_b = 6;
constexpr uint16_t role_palette = 3, role_palette_both = 2;
constexpr int16_t units_digit_shift = 8;
constexpr uint32_t units_digit_delay = 4;
constexpr int16_t main_level_frames = 6;
constexpr int16_t main_level_cap_above = 17, main_level_cap = 16;
// The script table has two halves of seven: entries 0 to 6 for a condition without the flag, 7 to
// 13 for the same conditions with it. Both constants must change together if a condition is added.
constexpr uint32_t condition_scripts = 14;
constexpr uint32_t condition_flagged = 7;

// The career record's display switches the scripts set (u16).
constexpr uint32_t level_hold_offset = 0x42E;
// Offsets into the created player's record, all read as halfwords through career_u16. This one is
// also written here, because step_level_badge resets it when it serves the request.
constexpr uint32_t badge_refresh_offset = 0x49E;
constexpr uint32_t condition_display_offset = 0x4A4;
constexpr uint32_t condition_watch_offset = 0x4A6;
constexpr uint32_t fatigue_display_offset = 0x4AC;

// Returns a live reference into the record, not a copy, so assigning to the result writes the
// switch back to memory.
mem_ref<uint16_t> career_u16(const routine& r, uint32_t offset) {
    return r.span<uint16_t>(created_player_record_addr + offset, 1)[0];
}

// A task local at `offset` (+0x24 on), as a halfword or a byte.
mem_ref<int16_t> local16(const routine& r, uint32_t task, uint32_t offset) { return r.span<int16_t>(task + offset, 1)[0]; }
// The same task offset means something different in each kind of sprite: +0x24 is a sign for a
// level digit, a byte copy for an album image and a shown value elsewhere. Width and meaning must
// match between the routines that share one sprite.
mem_ref<uint8_t> local8(const routine& r, uint32_t task, uint32_t offset) { return r.span<uint8_t>(task + offset, 1)[0]; }

// Steps get (task, sprite), callbacks (sprite, motion record); both keep their locals in the
// sprite's owning task.
uint32_t task_of(const stage_sprite& s) { return s.task().addr(); }

// Usual end of a step that has nothing more to do: the draw mode follows the fade first, then the
// frame is closed.
void fade_and_finish(const routine& r, const stage_sprite& s) {
    r.call(fn::set_fade_draw_mode, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

void set_image(const routine& r, uint32_t sprite, uint16_t entry) {
    r.call(engine::fn::set_sprite_by_group_entry, sprite, panel_images, entry);
}

uint8_t table_byte(const routine& r, uint32_t table, uint32_t index) { return r.span<uint8_t>(table + index, 1)[0]; }

// The root and its task.

void start_attribute_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_attribute_panel);
    // The signs are cleared before any sprite exists, so a digit that steps before the root has
    // cached this panel's signs finds no change left over from earlier use.
    r.call(fn::clear_level_signs);
    r.call(frontend::fn::create_sprite_task, ram::attribute_panel_definition);
    // The creating task has no further work once its sprites exist; it stays on a step without
    // effect while they run on their own.
    r.call(frontend::fn::set_next_step, fn::idle_step_804199E4);
}

// The level signs are taken once a frame for the whole panel.
void step_attribute_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_attribute_panel);
    const stage_sprite s = step_sprite(r);
    const hub_record hub = current_hub_record(r);
    show_with_fade_alpha(r, s.sprite, hub.raised_layout() != 0, hub.panel_shown() != 0);
    // Clearing first drops last frame's signs, so a change is reported for one frame and does not
    // restart the digits' motion again and again. Both digits of a pair then read the same cached
    // sign.
    r.call(fn::clear_level_signs);
    r.call(fn::cache_level_signs);
    s.end_frame();
}

// Level digits: two sprites per attribute, the tens on the even row and the units on the odd.

void get_attribute_for_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_attribute_for_row);
    const auto [k, flag] = r.args<uint16_t, int16_t>();
    // A nonzero flag picks the table for the outfield groups, zero the keeper's. k counts
    // attributes, not sprites, so a sprite row has to be halved before it comes here.
    r.ret(uint32_t{static_cast<uint16_t>(career_table_entry(r, flag != 0 ? row_attributes : keeper_row_attributes, k))});
}

void attribute_of_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attribute_of_row);
    const uint16_t row = r.arg<uint16_t>();
    const int16_t group = static_cast<int16_t>(career_week(r).position_group());
    // Two neighbouring rows share one attribute: rows 6 and 7 both ask for entry 3. The position
    // group is read from the career week on each call, so the mapping follows a change of
    // position.
    r.ret(r.call<uint32_t>(fn::get_attribute_for_row, static_cast<uint16_t>(row / 2), group));
}

int16_t level_of_row(const routine& r, uint32_t row) {
    // Goes through the routine table for the row's attribute, then reads its present level, so
    // callers see the new value as soon as the record holds it.
    return career_week(r).level(r.call<uint16_t>(fn::attribute_of_row, static_cast<uint16_t>(row)));
}

void set_level_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_level_digit);
    const auto [sprite, row] = r.args<uint32_t, uint16_t>();
    const int32_t level = level_of_row(r, row);
    // For level 73 the even row takes 7 and shows entry 87, the odd row takes 3 and shows entry
    // 83. A level below 10 still shows a leading zero: level 5 gives 0 and 5.
    const int32_t digit = row % 2 == 0 ? r.div(level, 10) : r.rem(level, 10);
    set_image(r, sprite, static_cast<uint16_t>(first_digit_image + digit));
    // A neutral colour for the digit, which stays until set_grade_palette gives it the palette of
    // its grade.
    r.call(gfx2d::fn::set_sprite_palette, sprite, digit_palettes, 0u);
    r.call(engine::fn::show_sprite, sprite);
}

void set_level_digit_cb(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_level_digit_cb);
    const stage_sprite s = script_sprite(r);
    // Script callback form of set_level_digit: the row comes from the sprite's motion slot, and
    // the result 0 is handed back to the script.
    r.call(fn::set_level_digit, s.sprite.addr(), static_cast<uint16_t>(s.slot()));
    r.ret(0);
}

// Even entries are the tens digits' {x, y}; a units digit stands 8 pixels right of its tens.
void place_by_index_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_by_index_pair);
    const auto [sprite, i] = r.args<uint32_t, uint16_t>();
    int32_t x = 0, y = 0;
    if (i % 2 == 0) {
        // Each pair is four bytes and belongs to two sprites, so an even index i reads at 2 * i:
        // index 4 reads the third pair, at byte 8.
        const mem_span<int16_t> xy = r.span<int16_t>(digit_positions + 2 * uint32_t{i}, 2);
        x = xy[0];
        y = xy[1];
    } else {
        // An odd index steps back to its partner's pair: index 5 reads at 2 * 5 - 2 = 8, the same
        // pair as index 4, and adds the shift to x alone.
        const mem_span<int16_t> xy = r.span<int16_t>(digit_positions + 2 * uint32_t{i} - 2, 2);
        x = xy[0] + units_digit_shift;
        y = xy[1];
    }
    r.call(frontend::fn::set_fe_sprite_position, sprite, x, y);
}

void place_by_index_cb(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_by_index_cb);
    const stage_sprite s = script_sprite(r);
    r.call(fn::place_by_index_pair, s.sprite.addr(), static_cast<uint16_t>(s.slot()));
    r.ret(0);
}

void set_grade_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_grade_palette);
    const auto [sprite, v] = r.args<uint32_t, int16_t>();
    // Bands of twenty with inclusive upper ends: 19 is grade 0, 20 is grade 1, 59 is grade 2, 60
    // is grade 3, and 80 or more is grade 4. Negative values fall into grade 0. The grade then
    // indexes a byte table of palette numbers.
    const uint32_t grade = v <= 19 ? 0 : v <= 39 ? 1 : v <= 59 ? 2 : v <= 79 ? 3 : 4;
    r.call(gfx2d::fn::set_sprite_palette, sprite, panel_palettes, uint32_t{table_byte(r, grade_palettes, grade)});
}

void set_level_grade_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_level_grade_palette);
    const stage_sprite s = script_sprite(r);
    // Reads the level afresh instead of taking it from the digit's task, so the colour fits the
    // level at the moment of the call.
    r.call(fn::set_grade_palette, s.sprite.addr(), level_of_row(r, s.slot()));
}

// A changed level: the digit takes its new value and starts its motion, the tens at once and
// the units 4 frames later.
void step_level_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_level_digit);
    const stage_sprite s = step_sprite(r);
    const uint32_t row = s.slot();
    const int32_t sign = r.call<int32_t>(fn::get_level_sign, r.call<uint16_t>(fn::attribute_of_row, uint16_t(row)));
    // Without a change the digit just follows the fade and keeps this step, testing the sign again
    // next frame.
    if (sign == 0) {
        fade_and_finish(r, s);
        return;
    }
    r.call(fn::set_level_digit, s.sprite.addr(), static_cast<uint16_t>(row));
    // The sign is copied into the task because the motion may start later than this frame, and by
    // then the root has cleared and rebuilt the cached signs.
    local16(r, task_of(s), 0x24) = static_cast<int16_t>(sign);
    if (row % 2 != 0) {
        // No motion is started here for the units digit; the delay makes it trail the tens,
        // although both already show the new value.
        r.call(frontend::fn::wait_frames_then, fn::start_level_change_motion, units_digit_delay);
    } else {
        r.call(frontend::fn::goto_step_now, fn::start_level_change_motion);
    }
}

void start_level_change_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_level_change_motion);
    const stage_sprite s = step_sprite(r);
    // A stored sign of 1 means a rise; any other value selects the fall, since zero has been
    // turned away by step_level_digit.
    const uint32_t script = local16(r, task_of(s), 0x24) == 1 ? rise_motion : fall_motion;
    r.call(frontend::fn::start_sprite_motion_script, s.sprite.addr(), script, 0u);
    // The saved step is where the sprite continues once the shared wait step finds the motion
    // finished, so it has to be set together with the next step.
    r.call(frontend::fn::set_saved_step, fn::wait_level_change_motion);
    r.call(frontend::fn::set_next_step, frontend::fn::wait_motion_end);
}

// While the scripts hold the levels the digit keeps its colour; then the new level's grade.
void wait_level_change_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_level_change_motion);
    const stage_sprite s = step_sprite(r);
    // Returning without naming a next step keeps the sprite in this step, so the switch is polled
    // each frame until the scripts release it.
    if (career_u16(r, level_hold_offset) != 0) {
        return;
    }
    // The callback is called directly with the sprite and its motion record, the arguments a
    // script would pass. After it the digit goes back to watching for signs.
    r.call(fn::set_level_grade_palette, s.sprite.addr(), s.motion.addr());
    r.call(frontend::fn::set_next_step, fn::step_level_digit);
}

// The overall level (attribute 0), counted towards its new value one step every 6 frames.
// Locals: +0x24 shown, +0x26 target, +0x28 frames.

void set_level_digit_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_level_digit_image);
    const auto [sprite, level] = r.args<uint32_t, int16_t>();
    // The overall level is drawn as one image, not as two digits: the level itself indexes a byte
    // table of image entries. It must therefore be a level that the table covers.
    set_image(r, sprite, table_byte(r, level_digit_images, static_cast<uint16_t>(level)));
    r.call(gfx2d::fn::set_sprite_palette, sprite, panel_palettes, uint32_t{main_level_palette});
}

void init_main_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_main_level);
    const stage_sprite s = script_sprite(r);
    int16_t shown = career_week(r).level(0);
    if (shown > main_level_cap_above) {
        shown = main_level_cap;
    }
    r.call(fn::set_level_digit_image, s.sprite.addr(), shown);
    r.call(engine::fn::show_sprite, s.sprite.addr());
    // Shown and target start out equal, so the count has nothing to do until a sign for attribute
    // 0 appears.
    local16(r, task_of(s), 0x24) = shown;
    local16(r, task_of(s), 0x26) = shown;
    r.ret(0);
}

void step_main_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_main_level);
    const stage_sprite s = step_sprite(r);
    // The frame counter and the target are set before the count step takes over, as it relies on
    // both. The target is a snapshot of the level taken now, and the shown value is left alone as
    // the starting point.
    if (r.call<int32_t>(fn::get_level_sign, uint16_t{0}) != 0) {
        local16(r, task_of(s), 0x28) = 0;
        local16(r, task_of(s), 0x26) = career_week(r).level(0).get();
        r.call(frontend::fn::set_next_step, fn::step_main_level_count);
    }
    fade_and_finish(r, s);
}

void step_main_level_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_main_level_count);
    const stage_sprite s = step_sprite(r);
    const mem_ref<int16_t> frames = local16(r, task_of(s), 0x28);
    // Writes through to the task, so the counter survives from frame to frame.
    frames = static_cast<int16_t>(frames + 1);
    if (frames == main_level_frames) {
        const mem_ref<int16_t> shown = local16(r, task_of(s), 0x24);
        const int16_t target = local16(r, task_of(s), 0x26);
        // With 12 shown and a target of 14, the sixth frame shows 13, the twelfth shows 14, and
        // the eighteenth finds them equal and returns to step_main_level. Equality is tested at
        // the end of a six-frame wait, so the last value also stands for its full time.
        if (shown == target) {
            r.call(frontend::fn::set_next_step, fn::step_main_level);
        } else {
            // Moves one step towards the target from either side, so a falling level counts down
            // the same way, and restarts the wait.
            shown = static_cast<int16_t>(shown < target ? shown + 1 : shown - 1);
            frames = 0;
            r.call(fn::set_level_digit_image, s.sprite.addr(), shown.get());
        }
    }
    s.end_frame();
}

// The condition icon. Locals: +0x24 shown condition, +0x28 flag state, +0x2A its shown value,
// +0x2C the record's flag +0x2E2, +0x2E its shown value.

void read_condition_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_condition_flags);
    const uint32_t task = r.arg<uint32_t>();
    // The flag state is 0 when both flag groups are clear and 1 as soon as either is not. The
    // second test is skipped if the first already reports a set flag.
    const bool clear = r.call<int32_t>(fn::flags_2a0_clear) != 0 && r.call<int32_t>(fn::flags_290_clear) != 0;
    local16(r, task, 0x28) = clear ? 0 : 1;
    local16(r, task, 0x2C) = career_week(r).week_report().get();
}

void keep_condition_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::keep_condition_flags);
    const uint32_t task = r.arg<uint32_t>();
    // Copies the values just read over the shown ones. It must follow read_condition_flags, or the
    // shown values would describe an older state.
    local16(r, task, 0x2A) = local16(r, task, 0x28).get();
    local16(r, task, 0x2E) = local16(r, task, 0x2C).get();
}

// A condition whose script index lies past the table ends the program.
void show_condition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_condition);
    const stage_sprite s = script_sprite(r);
    // Reading and keeping the flags before drawing makes the current and shown values equal, which
    // stops refresh_condition_if_changed from drawing the same state again.
    r.call(fn::read_condition_flags, task_of(s));
    r.call(fn::keep_condition_flags, task_of(s));
    const int16_t condition = career_week(r).condition();
    local16(r, task_of(s), 0x24) = condition;
    const bool flagged = local16(r, task_of(s), 0x28) == 1;
    uint32_t script = frontend::shared::ram::attr0_script_injured;
    // The injured script is used when the flag state is 1 and the week report is nonzero; every
    // other case goes through the table.
    if (!flagged || career_week(r).week_report() == 0) {
        // Condition 3 takes script 3 without the flag and script 10 with it. A flagged condition
        // of 7 would give index 14, one past the end, and stops at the check below before the
        // table is read.
        const int32_t index = condition + (flagged ? int32_t{condition_flagged} : 0);
        if (index < 0 || index >= int32_t{condition_scripts}) {
            r.fatal("condition %d has no script (index %d of %u)\n", condition, index, condition_scripts);
        }
        script = r.span<uint32_t>(frontend::shared::ram::attr0_scripts_fit + 4 * static_cast<uint32_t>(index), 1)[0];
    }
    r.call(frontend::fn::start_sprite_script, s.sprite.addr(), script);
    r.ret(0);
}

void refresh_condition_if_changed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_condition_if_changed);
    const stage_sprite s = script_sprite(r);
    r.call(fn::read_condition_flags, task_of(s));
    // The current flags have been renewed but the shown ones have not, so a difference in either
    // pair means the icon is out of date. The condition value itself plays no part here.
    if (local16(r, task_of(s), 0x28) != local16(r, task_of(s), 0x2A) || local16(r, task_of(s), 0x2C) != local16(r, task_of(s), 0x2E)) {
        r.call(fn::show_condition, s.sprite.addr(), s.motion.addr());
    }
    r.ret(0);
}

void step_condition_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_condition_sprite);
    const stage_sprite s = step_sprite(r);
    const bool display = career_u16(r, condition_display_offset) != 0;
    // With the display switch on, the icon follows the condition value. With it off, the watch
    // switch still lets a change of the flags through; with both off the icon stays as it is.
    if (display && local16(r, task_of(s), 0x24) != career_week(r).condition()) {
        r.call(fn::show_condition, s.sprite.addr(), s.motion.addr());
    } else if (!display && career_u16(r, condition_watch_offset) != 0) {
        r.call(fn::refresh_condition_if_changed, s.sprite.addr(), s.motion.addr());
    }
    fade_and_finish(r, s);
}

// The fatigue icon: the script of its grade, from one of two tables by the parameter.

template <const routine_id& Id, uint32_t Table>
void start_fatigue_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, grade] = r.args<uint32_t, uint16_t>();
    // The table holds script addresses of four bytes each, so grade 3 reads at byte 12. The two
    // instances differ in the routine id they answer to and in the table.
    r.call(frontend::fn::start_sprite_script, sprite, r.span<uint32_t>(Table + 4 * uint32_t{grade}, 1)[0].get());
}

void show_fatigue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_fatigue);
    const stage_sprite s = script_sprite(r);
    const uint16_t grade = r.call<uint16_t>(fn::grade_fatigue);
    r.call(s.slot() != 0 ? fn::start_fatigue_script_b : fn::start_fatigue_script_a, s.sprite.addr(), grade);
    // The raw fatigue value is kept, not its grade, so step_fatigue_icon restarts the script after
    // any change of the value, even one that stays within the same grade.
    local16(r, task_of(s), 0x24) = career_week(r).fatigue().get();
    r.ret(0);
}

void step_fatigue_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_fatigue_icon);
    const stage_sprite s = step_sprite(r);
    // While the switch is off the kept value is left alone, so a change made meanwhile is still
    // noticed when the switch comes on.
    if (career_u16(r, fatigue_display_offset) != 0 && local16(r, task_of(s), 0x24) != career_week(r).fatigue()) {
        r.call(fn::show_fatigue, s.sprite.addr(), s.motion.addr());
    }
    r.call(fn::set_alpha_from_fade, s.sprite.addr(), 255u);
    s.end_frame();
}

// Badges.

void set_level_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_level_badge);
    const auto [sprite, value] = r.args<uint32_t, uint16_t>();
    // Image and palette come from two parallel byte tables with the same index; an entry added to
    // one needs its partner in the other.
    set_image(r, sprite, table_byte(r, level_badge_images, value));
    r.call(gfx2d::fn::set_sprite_palette, sprite, panel_palettes, uint32_t{table_byte(r, level_badge_palettes, value)});
}

void show_level_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_level_badge);
    const stage_sprite s = script_sprite(r);
    r.call(fn::set_level_badge, s.sprite.addr(), career_week(r).badge().get());
    r.ret(0);
}

// A badge refresh the scripts ask for is served once.
void step_level_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_level_badge);
    const stage_sprite s = step_sprite(r);
    const mem_ref<uint16_t> request = career_u16(r, badge_refresh_offset);
    if (request != 0) {
        // request refers to the record itself, so this resets the switch. Without it the badge
        // would be drawn anew every frame, and with it the first sprite to run this step takes the
        // request.
        request = 0;
        r.call(fn::show_level_badge, s.sprite.addr(), s.motion.addr());
    }
    fade_and_finish(r, s);
}

void set_role_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_role_badge);
    const auto [sprite, index, position] = r.args<uint32_t, uint16_t, int16_t>();
    // Position 0 selects the keeper's images and any other position the outfield ones; index picks
    // the badge within the table.
    set_image(r, sprite, table_byte(r, position != 0 ? role_badge_images : keeper_role_badge_images, index));
}

// Brighter when the attribute counts for both the position and the second position.
void set_role_badge_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_role_badge_palette);
    const auto [sprite, index, position, second] = r.args<uint32_t, uint16_t, int16_t, int16_t>();
    // The position is reduced to its group first, because the attribute tables are chosen by group
    // while the career table tested below is indexed by the position itself.
    const int16_t group = static_cast<int16_t>(r.call<int32_t>(frontend::fn::get_position_group, uint8_t(position)));
    const uint8_t b = static_cast<uint8_t>(r.call<uint32_t>(fn::get_attribute_for_row, index, group));
    // One attribute is looked up under both positions. Palette 2 needs a nonzero byte in each; if
    // either is zero the badge gets palette 3.
    const bool both = r.call<int32_t>(fn::get_career_table_byte, static_cast<uint16_t>(position), b) != 0 &&
                      r.call<int32_t>(fn::get_career_table_byte, static_cast<uint16_t>(second), b) != 0;
    r.call(gfx2d::fn::set_sprite_palette, sprite, panel_palettes, uint32_t{both ? role_palette_both : role_palette});
}

void place_at_origin(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_origin);
    r.call(frontend::fn::set_fe_sprite_position, r.arg<uint32_t>(), 0, 0);
}

void place_at_origin_cb(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_origin_cb);
    r.call(fn::place_at_origin, r.arg<uint32_t>());
    r.ret(0);
}

void role_badge_palette(const routine& r, const stage_sprite& s, int16_t position) {
    // The second position is read here and not passed in, so init and step colour the badge by the
    // same rule.
    const int16_t second = static_cast<int16_t>(career_week(r).second_position());
    r.call(fn::set_role_badge_palette, s.sprite.addr(), static_cast<uint16_t>(s.slot()), position, second);
}

void init_position_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_position_badge);
    const stage_sprite s = script_sprite(r);
    const int16_t position = static_cast<int16_t>(career_week(r).position());
    // Keeping the position now stops the first step from seeing a change that has already been
    // drawn.
    local16(r, task_of(s), 0x24) = position;
    r.call(fn::set_role_badge, s.sprite.addr(), static_cast<uint16_t>(s.slot()), position);
    role_badge_palette(r, s, position);
    r.ret(0);
}

void step_position_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_position_badge);
    const stage_sprite s = step_sprite(r);
    const int16_t position = static_cast<int16_t>(career_week(r).position());
    // A new position redoes the palette alone; the image chosen by init_position_badge stays.
    if (position != local16(r, task_of(s), 0x24)) {
        local16(r, task_of(s), 0x24) = position;
        role_badge_palette(r, s, position);
    }
    fade_and_finish(r, s);
}

// The album state images, which follow the album panel's open byte.

void set_album_state_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_album_state_image);
    const stage_sprite s = script_sprite(r);
    const uint8_t open = current_hub_record(r).album_open();
    // The byte is kept in both cases, as step_album_state compares against it. The open panel
    // clears the sprite's image, the closed one shows entry 7.
    local8(r, task_of(s), 0x24) = open;
    if (open != 0) {
        r.call(engine::fn::clear_sprite_word30, s.sprite.addr());
    } else {
        set_image(r, s.sprite.addr(), album_closed_image);
    }
    r.ret(0);
}

void set_album_state_image_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_album_state_image_b);
    const stage_sprite s = script_sprite(r);
    local8(r, task_of(s), 0x24) = current_hub_record(r).album_open().get();
    // This variant shows the same image whether the panel is open or closed, but still keeps the
    // byte so that its step does not call it every frame.
    set_image(r, s.sprite.addr(), album_image_b);
    r.ret(0);
}

template <const routine_id& Id, const routine_id& SetImage>
void step_album_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = step_sprite(r);
    if (current_hub_record(r).album_open() != local8(r, task_of(s), 0x24)) {
        // SetImage has to store the open byte in the task; that is what ends the difference tested
        // above and limits the redraw to one per change.
        r.call(SetImage, s.sprite.addr(), s.motion.addr());
    }
    s.end_frame();
}

} // namespace

// Pairs the routine ids with their functions for section 62. A routine that is called or set as a
// step by id needs its entry here. The table is static so that its storage outlives this call.
routine_table attribute_panel_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(start_attribute_panel, start_attribute_panel),
        US_TEMPLATE_ROUTINE(idle_step_804199E4, no_effect<fn::idle_step_804199E4>),
        US_ROUTINE(step_attribute_panel),
        US_ROUTINE(get_attribute_for_row),
        US_ROUTINE(attribute_of_row),
        US_ROUTINE(set_level_digit),
        US_ROUTINE(set_level_digit_cb),
        US_ROUTINE(place_by_index_pair),
        US_ROUTINE(place_by_index_cb),
        US_ROUTINE(set_grade_palette),
        US_ROUTINE(set_level_grade_palette),
        US_ROUTINE(step_level_digit),
        US_ROUTINE(start_level_change_motion),
        US_ROUTINE(wait_level_change_motion),
        US_ROUTINE(set_level_digit_image),
        US_ROUTINE(init_main_level),
        US_ROUTINE(step_main_level),
        US_ROUTINE(step_main_level_count),
        US_ROUTINE(read_condition_flags),
        US_ROUTINE(keep_condition_flags),
        US_ROUTINE(show_condition),
        US_ROUTINE(refresh_condition_if_changed),
        US_ROUTINE(step_condition_sprite),
        US_TEMPLATE_ROUTINE(start_fatigue_script_a, start_fatigue_script<fn::start_fatigue_script_a, fatigue_scripts_a>),
        US_TEMPLATE_ROUTINE(start_fatigue_script_b, start_fatigue_script<fn::start_fatigue_script_b, fatigue_scripts_b>),
        US_ROUTINE(show_fatigue),
        US_ROUTINE(step_fatigue_icon),
        US_ROUTINE(set_level_badge),
        US_ROUTINE(show_level_badge),
        US_ROUTINE(step_level_badge),
        US_ROUTINE(set_role_badge),
        US_ROUTINE(set_role_badge_palette),
        US_ROUTINE(place_at_origin),
        US_ROUTINE(place_at_origin_cb),
        US_ROUTINE(init_position_badge),
        US_ROUTINE(step_position_badge),
        US_ROUTINE(set_album_state_image),
        US_ROUTINE(set_album_state_image_b),
        US_TEMPLATE_ROUTINE(step_album_state_sprite, step_album_state<fn::step_album_state_sprite, fn::set_album_state_image>),
        US_TEMPLATE_ROUTINE(step_album_state_sprite_b,
                            step_album_state<fn::step_album_state_sprite_b, fn::set_album_state_image_b>),
    };
    return {panel_section, table};
}

} // namespace us::expansion
