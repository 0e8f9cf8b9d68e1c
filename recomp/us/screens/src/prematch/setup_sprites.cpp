// The formation set-up screen's sprite steps and script callbacks: the slot sprites that hide
// while a custom formation is being worked on, the preview records' projection onto the small
// pitch, the custom list's rows and the custom-slot cursor, and the scripts' bookkeeping (input
// locks, the release flags of the block chains, the notice's wait).
#include "us_screens/routines.hpp"

#include <algorithm>
#include <cstdint>

#include "setup_screen.hpp"
#include "setup_sprites.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s37 {
namespace {

// Registers the sprite steps and script callbacks of the formation set-up screen, which work on
// state in emulated memory through a routine object built on entry. Steps take a sprite and its
// motion, set visibility, colour or position, and end in update_sprite; callbacks change a motion
// or a few bytes and answer with r.ret. Preview points flow from the script register through
// project_formation_point into the motion. The lock callbacks work as a pair around a script, and
// the closing one clears the busy byte that keeps the slot sprites hidden.
constexpr uint32_t last_formation = 16, custom_graphic_bank = 31;
constexpr uint8_t custom_pick = 7, custom_last = 9;
constexpr uint32_t flag_custom_cursor = 0x80000;
constexpr uint16_t a_button = 0x8000;
constexpr uint16_t notice_frames = 112;
// Data of the overlay that comes with the cartridge ROM.
constexpr uint32_t custom_row_images = 0x802C8DC0;
// One halfword per slot in each table. They lie 8 bytes apart, so the x table has room for four
// values before the y values begin; index 4 would read a y as an x.
constexpr uint32_t custom_cursor_x = 0x802C7D18, custom_cursor_y = 0x802C7D20;
constexpr uint32_t custom_cursor_pick_script = 0x802C8FD8, custom_cursor_place_script = 0x802C8FE4;

struct step_args {
    sprite_record sprite;
    uint32_t motion;
};
step_args sprite_args(const routine& r) {
    const auto [sprite, motion] = r.args<sprite_record, uint32_t>();
    return {sprite, motion};
}
void finish(const routine& r, const step_args& a) { r.call(frontend::fn::update_sprite, a.sprite.addr(), a.motion); }
uint16_t data_halfword(const routine& r, uint32_t table, uint32_t i) { return r.span<uint16_t>(table + 2 * i, 1)[0]; }
uint8_t data_byte(const routine& r, uint32_t addr) { return r.span<uint8_t>(addr, 1)[0]; }
uint32_t row_index(const routine& r, uint32_t motion) { return r.view<sprite_motion>(motion).parameter() & 0xFF; }


// The id is a template argument so that one body can serve four table entries. The sprite hides
// only while fs_custom_busy is exactly 1; any other value shows it.
template <const routine_id& Id>
void hidden_while_busy_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const step_args a = sprite_args(r);
    shown_unless_busy(r, a.sprite);
    finish(r, a);
}

// Preview record i on the small pitch, packed x << 16 | y; a formation past the built-in ones
// projects as formation 0.
void project_formation_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::project_formation_point);
    const uint32_t i = r.arg<uint8_t>();
    const uint8_t f = ram::fs_preview_formation(rdram);
    // Compared while still unsigned, so 16 stays 16, 17 becomes 0 and a byte such as 200 cannot
    // turn into a negative formation.
    const int8_t formation = f <= last_formation ? static_cast<int8_t>(f) : int8_t{0};
    r.ret(r.call<uint32_t>(frontend::shared::fn::project_slot_perspective, static_cast<int8_t>(i), formation,
                           static_cast<int16_t>(r.at(ram::fs_preview_x, i).get()), static_cast<int16_t>(r.at(ram::fs_preview_y, i).get()),
                           frontend::shared::ram::formation_marker_layout));
}

void place_preview_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_preview_point);
    const step_args a = sprite_args(r);
    // The script must have put the record's number in its register beforehand; only the low byte
    // is used.
    const uint32_t i = r.call<uint32_t>(frontend::fn::get_script_register) & 0xFF;
    const uint32_t point = r.call<uint32_t>(fn::project_formation_point, i);
    const sprite_motion m = r.view<sprite_motion>(a.motion);
    // Each half is made signed again after the split: 0xFFF60014 gives x = -10 and y = 20.
    m.x() = static_cast<int16_t>(point >> 16);
    m.y() = static_cast<int16_t>(point & 0xFFFF);
    r.ret(0);
}

void custom_row_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::custom_row_image);
    const auto [sprite, row] = r.args<uint32_t, uint8_t>();
    // The clamp makes rows repeat at the list's ends: with scroll 0, rows 0 and 1 both give entry
    // 0, since 0 + 0 - 1 is held to 0.
    const uint32_t entry = custom_row_entry(r, row);
    r.call(engine::fn::set_sprite_by_group_entry, sprite, custom_graphic_bank, uint32_t{data_byte(r, custom_row_images + entry)});
}

void custom_row_image_callback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::custom_row_image_callback);
    const step_args a = sprite_args(r);
    r.call(fn::custom_row_image, a.sprite.addr(), row_index(r, a.motion));
    r.ret(0);
}

// The custom-slot cursor's colour: while picking a slot (sub-state 7) blue only for a used slot
// with an entry of the team's tag; while choosing its entry (8 and 9) cyan for that, a warmer red
// for a used slot whose entry has another tag.
struct rgb {
    uint8_t r, g, b;
};
rgb custom_cursor_colour(const routine& r, uint8_t sub_state, uint32_t slot) {
    const bool used = r.at(ram::fs_custom_used, slot) != 0;
    const uint8_t entry = r.at(ram::fs_custom_slot_entries, slot);
    const bool assigned = entry > 0;
    // Slot entries are stored one higher than their index, 0 meaning none, so entry 1 compares tag
    // 0. The assigned test must come first, or entry 0 would index the tags with a wrapped -1.
    const bool same_tag = assigned && r.at(ram::fs_custom_tags, entry - 1u) == side_team(r).byte(team_formation);
    if (sub_state == custom_pick) {
        if (!used) {
            return {220, 175, 0};
        }
        // A used slot without an entry lands on the same red as one with another tag; the two are
        // told apart only in sub-states 8 and 9.
        return same_tag ? rgb{0, 112, 255} : rgb{255, 50, 90};
    }
    if (!used) {
        return {245, 175, 0};
    }
    if (!assigned) {
        return {255, 50, 90};
    }
    return same_tag ? rgb{0, 255, 255} : rgb{255, 75, 90};
}

void custom_slot_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::custom_slot_cursor_step);
    const step_args a = sprite_args(r);
    const uint8_t sub_state = state(r);
    // Outside sub-states 7 to 9 the step leaves before the slot is read, so the cursor need not
    // hold a valid slot then.
    if (sub_state < custom_pick || sub_state > custom_last) {
        set_shown(a.sprite, false);
        finish(r, a);
        return;
    }
    set_shown(a.sprite, true);
    const uint32_t slot = ram::fs_custom_slot_cursor(rdram);
    r.require_index(slot, ram::custom_slots, "custom slot cursor");
    const rgb c = custom_cursor_colour(r, sub_state, slot);
    r.call(engine::fn::set_sprite_rgb, a.sprite.addr(), c.r, c.g, c.b);
    if (r.call<uint32_t>(frontend::fn::test_fe_flag_a, flag_custom_cursor) != 0) {
        r.call(frontend::fn::start_sprite_script, a.sprite.addr(),
               sub_state == custom_pick ? custom_cursor_pick_script : custom_cursor_place_script);
    }
    r.call(frontend::fn::set_fe_sprite_position, a.sprite.addr(), static_cast<int16_t>(data_halfword(r, custom_cursor_x, slot)),
           static_cast<int16_t>(data_halfword(r, custom_cursor_y, slot)));
    finish(r, a);
}

// The scripts' bookkeeping.

void set_side_locks(const routine& r, uint8_t value) {
    for (uint32_t s = 0; s < ::us::sides; s++) {
        r.at(frontend::ram::fe_signal_bytes, s) = value;
    }
}

void lock_inputs_for_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lock_inputs_for_script);
    // The request byte is left at 1 here, because unlock_inputs_after_script tests it to know that
    // a lock is to be lifted.
    if (ram::fs_input_lock_script(rdram) == 1) {
        set_side_locks(r, 1);
    }
    r.ret(0);
}

void unlock_inputs_after_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::unlock_inputs_after_script);
    // Without a request nothing is touched, so locks set for other reasons stay. Clearing the
    // request as well makes a second call do nothing until it is set again.
    if (ram::fs_input_lock_script(rdram) == 1) {
        set_side_locks(r, 0);
        // From here the slot sprites show again at their next hidden_while_busy_step.
        ram::fs_custom_busy(rdram) = 0;
        ram::fs_script_byte_a(rdram) = 0;
        ram::fs_input_lock_script(rdram) = 0;
    }
    r.ret(0);
}

// Flag indexes fs_release_flags and Value is the byte written: 1 in the set entries of the table,
// 0 in the clear ones.
template <const routine_id& Id, uint32_t Flag, uint8_t Value>
void set_release_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.at(ram::fs_release_flags, Flag) = Value;
    r.ret(0);
}

// The notice's timer: halfword +0x20 of the record the motion's owner word names is set, and
// the wait counts halfword +0x24 of it down.
uint32_t notice_record(const routine& r) { return r.view<sprite_motion>(sprite_args(r).motion).owner_task(); }

void set_notice_time(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_notice_time);
    r.span<uint16_t>(notice_record(r) + 0x20, 1)[0] = notice_frames;
    r.ret(0);
}

// Returns 1 while the wait goes on and 0 once it is over. The countdown runs on each call, before
// the button is looked at, so a count of 3 waits through two calls and ends on the third even
// without a press.
void wait_notice_or_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_notice_or_a);
    const mem_ref<int16_t> left = r.span<int16_t>(notice_record(r) + 0x24, 1)[0];
    left = static_cast<int16_t>(left - 1);
    if (left <= 0) {
        r.ret(0);
        return;
    }
    const uint16_t buttons = r.span<uint16_t>(frontend::ram::pressed_buttons + 28 * side(r), 1)[0];
    r.ret((buttons & a_button) == 0 ? 1u : 0u);
}

} // namespace

routine_table setup_sprite_routines() {
    // Template rows name their id twice, in the table and as the template argument; the two must
    // agree, because the body builds its routine object from the argument.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(slot_sprite_busy_step_a, hidden_while_busy_step<fn::slot_sprite_busy_step_a>),
        US_TEMPLATE_ROUTINE(slot_sprite_busy_step_b, hidden_while_busy_step<fn::slot_sprite_busy_step_b>),
        US_TEMPLATE_ROUTINE(slot_sprite_busy_step_c, hidden_while_busy_step<fn::slot_sprite_busy_step_c>),
        US_TEMPLATE_ROUTINE(slot_sprite_busy_step_d, hidden_while_busy_step<fn::slot_sprite_busy_step_d>),
        US_ROUTINE(project_formation_point),
        US_ROUTINE(place_preview_point),
        US_ROUTINE(custom_row_image),
        US_ROUTINE(custom_row_image_callback),
        US_ROUTINE(custom_slot_cursor_step),
        US_ROUTINE(lock_inputs_for_script),
        US_ROUTINE(unlock_inputs_after_script),
        US_TEMPLATE_ROUTINE(set_release_flag_0, set_release_flag<fn::set_release_flag_0, 0, 1>),
        US_TEMPLATE_ROUTINE(clear_release_flag_0, set_release_flag<fn::clear_release_flag_0, 0, 0>),
        US_TEMPLATE_ROUTINE(set_release_flag_1, set_release_flag<fn::set_release_flag_1, 1, 1>),
        US_TEMPLATE_ROUTINE(clear_release_flag_1, set_release_flag<fn::clear_release_flag_1, 1, 0>),
        US_TEMPLATE_ROUTINE(set_release_flag_2, set_release_flag<fn::set_release_flag_2, 2, 1>),
        US_TEMPLATE_ROUTINE(clear_release_flag_2, set_release_flag<fn::clear_release_flag_2, 2, 0>),
        US_TEMPLATE_ROUTINE(set_release_flag_3, set_release_flag<fn::set_release_flag_3, 3, 1>),
        US_TEMPLATE_ROUTINE(clear_release_flag_3, set_release_flag<fn::clear_release_flag_3, 3, 0>),
        US_ROUTINE(set_notice_time),
        US_ROUTINE(wait_notice_or_a),
    };
    return {section, table};
}

} // namespace us::screens::s37
