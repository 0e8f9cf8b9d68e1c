// Script opcodes that set the scene around the text (speaker, backdrop, emblem, window), play
// sounds, shake the controller, and change the career: an attribute's level moved by a script
// amount, and the weeks an absence lasts.
#include <cstdint>

#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t opcode_section = 63;
constexpr uint32_t rec = created_player_record_addr;

uint8_t byte_operand(const routine& r) { return r.call<uint8_t>(fn::next_script_byte); }
// The u16 read moves over its first byte only; the opcode steps over the second.
uint16_t half_operand(const routine& r) {
    const uint16_t v = r.call<uint16_t>(fn::fetch_script_u16);
    const script_runner s = current_script_runner(r);
    // With the pointer on the bytes 01 2C, the read returns 300 and leaves the pointer on 2C.
    // Without this step the runner would take that second byte for the next opcode.
    s.pointer() = s.pointer() + 1;
    return v;
}
// A reference into the player record, so callers can both read and assign through it. The halfword
// comes back unsigned; a field that can be negative has to be cast by the caller, as 0xFFFB is -5
// only after the cast to `int16_t`.
mem_ref<uint16_t> career_half(const routine& r, uint32_t offset) { return r.span<uint16_t>(rec + offset, 1)[0]; }

void op_set_speaker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_set_speaker);
    // The operand is kept in a local because each read moves the script pointer: a second read for
    // the second call would take the byte of the next opcode.
    const uint8_t v = byte_operand(r);
    r.call(fn::set_speaker, uint32_t{v});
    r.call(fn::set_name_speaker, uint32_t{v});
}

void op_set_backdrop(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_set_backdrop);
    r.call(fn::set_backdrop, uint32_t{byte_operand(r)});
    // Of the opcodes defined here this is the one that also yields, and it does so after the
    // backdrop number has been handed over.
    r.call(fn::yield_script);
}

void op_set_emblem(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_set_emblem);
    r.call(fn::set_emblem_slot, uint32_t{byte_operand(r)});
}

void op_sound(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_sound);
    r.call(sound::fn::request_sound, uint32_t{half_operand(r)});
}

constexpr uint32_t delayed_sound_frames = 64, task_sound_offset = 0x24;

// The sound number travels inside the spawned task. It is stored at 0x24 of the task, and
// `step_play_delayed_sound` reads it back from the same offset when the delay is over, so both
// must use `task_sound_offset`. A different sound is requested at once.
void op_sound_later(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_sound_later);
    const uint16_t s = half_operand(r);
    const uint32_t task = r.call(frontend::fn::spawn_delayed_task, fn::step_play_delayed_sound, delayed_sound_frames);
    // The number can go in only after the spawn, which returns the task's address, and it has to
    // be there before the task's step runs.
    r.span<uint16_t>(task + task_sound_offset, 1)[0] = s;
    r.call(frontend::fn::request_sound_9);
}

void step_play_delayed_sound(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_play_delayed_sound);
    const uint32_t task = r.arg<uint32_t>();
    r.call(sound::fn::request_sound, uint32_t{r.span<uint16_t>(task + task_sound_offset, 1)[0]});
    // Ending the task here makes one opcode lead to one request; the step would otherwise run
    // again with the same number.
    r.call(frontend::fn::end_current_task);
}

void op_set_hub_half_5c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_set_hub_half_5c);
    current_hub_record(r).half_5c() = byte_operand(r);
}

constexpr uint32_t window_sprite_graphic = 0x804F5724;
constexpr uint32_t text_box_handle = 0x10;
constexpr uint32_t element_flag_4 = 4;
constexpr uint32_t motion_done_flag = 0x800;
constexpr uint32_t sprite_position_destination = 0xFA4;

void op_window_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_window_sprite);
    const uint32_t box = r.call(fn::get_text_box, text_box_handle);
    // The first word of the text box is its element. That element, not the box, is what receives
    // the flag and what the task remembers.
    const uint32_t element = r.span<uint32_t>(box, 1)[0];
    r.call(gfx2d::fn::set_element_flag_300, element, element_flag_4);
    const uint32_t task = r.call(frontend::fn::create_sprite_task, window_sprite_graphic);
    // `step_window_sprite` takes the element from this field to clear its flags at the end, so it
    // need not look up the text box again.
    r.span<uint32_t>(task + 0x24, 1)[0] = element;
}

// Until its motion script marks it done the sprite is drawn and its screen position handed to
// the game state; then the text box's element flags go and the task ends.
void step_window_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_window_sprite);
    const auto [task, sprite] = r.args<uint32_t, sprite_record>();
    const uint32_t motion = sprite.motion_record();
    // The flag is tested before the update, so on the run that finds it set the sprite is neither
    // updated nor its position copied.
    if ((r.span<uint32_t>(motion + 0x1C, 1)[0] & motion_done_flag) == 0) {
        r.call(frontend::fn::update_sprite, sprite.addr(), motion);
        r.call(engine::fn::get_sprite_position, sprite.addr(),
               us::ram::game_state_pointer(rdram) + sprite_position_destination);
        return;
    }
    // The element is read out of the task's own field, so this has to come before the task ends.
    r.call(gfx2d::fn::clear_element_flag_300, uint32_t{r.span<uint32_t>(task + 0x24, 1)[0]});
    r.call(frontend::fn::end_current_task);
}

// Both rumble opcodes carry one operand byte, which is read here; they differ in nothing but the
// last argument, 0 or 1.
void rumble(const routine& r, uint32_t kind) {
    r.call(match::fn::set_rumble, 0u, uint32_t{byte_operand(r)}, kind);
}

void op_rumble(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_rumble);
    rumble(r, 0);
}

void op_rumble_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_rumble_b);
    rumble(r, 1);
}

void op_set_hub_half_62(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_set_hub_half_62);
    current_hub_record(r).picture() = byte_operand(r);
}

// Two window kinds are passed on: an operand of 99 stays 99, and every other operand, 0 included,
// becomes 1.
constexpr uint8_t window_off = 99, window_kind_on = 1;

void op_set_window_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_set_window_kind);
    const uint8_t v = byte_operand(r);
    r.call(fn::set_window_kind, uint32_t{v == window_off ? window_off : window_kind_on});
}

// Unlike its neighbours this opcode has no operand, so the script pointer is left alone.
void op_set_hub_half_5a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_set_hub_half_5a);
    r.call(fn::set_hub_half_5a);
}

void op_set_8012BB94(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_set_8012BB94);
    career_record(r).music_index() = byte_operand(r);
}

// Offsets in the player record. The last three are arrays of halfwords indexed by attribute: for
// attribute 12 the level is at 0x4AE + 24 = 0x4C6, the raw value at 0x1E8 and the pending change
// at 0x4F8.
constexpr uint32_t change_amount_offset = 0x434, level_offset = 0x4AE, raw_offset = 0x1D0, pending_offset = 0x4E0;
constexpr int32_t most_steps = 501, first_attribute_limit = 16, attribute_limit = 99;

// The raw value moves one step at a time until its level reaches the target (at most 501
// steps); the distance becomes the pending change and the raw value goes back, so that the
// runner's change engine applies it after the opcode.
void adjust_attribute_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_attribute_level);
    const uint32_t i = r.arg<uint8_t>();
    const int16_t d = static_cast<int16_t>(career_half(r, change_amount_offset));
    const int16_t cur = static_cast<int16_t>(career_half(r, level_offset + 2 * i));
    const int32_t limit = i == 0 ? first_attribute_limit : attribute_limit;
    // The target is limited before the search, so an amount that overshoots still gives a
    // reachable level: level 97 with amount 5 aims at 99, not 102. Attribute 0 stops at 16.
    const int32_t target = r.call<int32_t>(engine::fn::clamp_int, int32_t{cur + d}, 0, limit);
    // `raw` refers to the record itself, not to a copy. Each step of the loop must be in memory
    // when the level function is called with nothing but the attribute index.
    auto raw = r.span<int16_t>(rec + raw_offset + 2 * i, 1)[0];
    const int16_t old = raw;
    if (cur != target) {
        for (int32_t n = 0; n < most_steps; n++) {
            raw = static_cast<int16_t>(raw + (d > 0 ? 1 : -1));
            // Several raw steps can give the same level, which is why the level is worked out
            // again after each one instead of the distance being computed directly.
            if (r.call<int32_t>(fn::func_804153C8_ovl_519050, i) == target) {
                break;
            }
        }
    }
    // The difference has to be taken before `raw` is put back; the other way round it would be 0.
    r.span<int16_t>(rec + pending_offset + 2 * i, 1)[0] = static_cast<int16_t>(raw - old);
    raw = old;
}

constexpr uint32_t weeks_offset = 0x2E2, weeks_extra_offset = 0x2E4, halving_offset = 0x272;
// Both ends belong to the range, which makes eight halfwords. One or more of them set adds a
// single week, because the loop stops at the first.
constexpr uint32_t add_week_first = 0x290, add_week_last = 0x29E;
struct base_weeks {
    uint32_t offset;
    int32_t weeks;
};
// The first entry whose halfword is set decides, so the order is a ranking and not a sort by
// offset. With 0x2A0 and 0x2B0 both set the result is 2 weeks; with 0x2B0 and 0x2AE both set it is
// 10, as 0x2B0 stands first.
constexpr base_weeks base_order[] = {{0x2A0, 2}, {0x2A2, 1}, {0x2A4, 3}, {0x2A6, 5}, {0x2A8, 5},
                                     {0x2AA, 6}, {0x2AC, 8}, {0x2B0, 10}, {0x2AE, 8}};
constexpr int32_t default_weeks = 2, provisional_weeks = 4, summer_month = 7;

void op_absence_weeks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_absence_weeks);
    // This value is in place during the calls to `advance_week` below; the last line replaces it
    // with the final count.
    career_half(r, weeks_offset) = provisional_weeks;
    career_half(r, weeks_extra_offset) = 0;
    int32_t n = default_weeks;
    for (const base_weeks& b : base_order) {
        if (career_half(r, b.offset) != 0) {
            n = b.weeks;
            break;
        }
    }
    for (uint32_t at = add_week_first; at <= add_week_last; at += 2) {
        if (career_half(r, at) != 0) {
            n += 1;
            break;
        }
    }
    // Halving rounds down and comes after the extra week: 0x2A4 gives 3, an extra week makes 4,
    // halving leaves 2. A count of 1 is left alone, since it would become 0.
    if (career_half(r, halving_offset) != 0 && n > 1) {
        n /= 2;
    }
    if (n <= 0) {
        n = 1;
    }
    const created_player_record p = career_record(r);
    // The date is saved because the loop moves the career's own calendar forward to find where the
    // absence would end; all three fields are put back afterwards.
    const int16_t season = p.season(), month = p.month(), week = p.week();
    for (int32_t k = 0; k < n; k++) {
        r.call(fn::advance_week);
    }
    if (p.month() == summer_month) {
        // An absence ending in week 0 of month 7 gains 2 weeks and one ending in week 1 gains 1,
        // so both reach week 2. Three weeks that end in week 0 are stored as 5.
        n += p.week() == 0 ? 2 : p.week() == 1 ? 1 : 0;
    }
    p.season() = season;
    p.month() = month;
    p.week() = week;
    career_half(r, weeks_offset) = static_cast<uint16_t>(n);
}

} // namespace

routine_table presentation_opcode_routines() {
    // The two `step_` routines stand here beside the opcodes because the tasks that run them are
    // separate from the script.
    static constexpr routine_entry table[] = {
        US_ROUTINE(op_set_speaker),     US_ROUTINE(op_set_backdrop),         US_ROUTINE(op_set_emblem),
        US_ROUTINE(op_sound),           US_ROUTINE(op_sound_later),          US_ROUTINE(step_play_delayed_sound),
        US_ROUTINE(op_set_hub_half_5c), US_ROUTINE(op_window_sprite),        US_ROUTINE(step_window_sprite),
        US_ROUTINE(op_rumble),          US_ROUTINE(op_rumble_b),             US_ROUTINE(op_set_hub_half_62),
        US_ROUTINE(op_set_window_kind), US_ROUTINE(op_set_hub_half_5a),      US_ROUTINE(op_set_8012BB94),
        US_ROUTINE(adjust_attribute_level), US_ROUTINE(op_absence_weeks),
    };
    return {opcode_section, table};
}

} // namespace us::expansion
