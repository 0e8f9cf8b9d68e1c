// The emblem a script shows beside the text window: the slot the script writes, the watcher
// task that raises the changed flag for one frame, the sprite step that swaps the picture, and
// the sprite-script callbacks of the pictures.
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

// Passes an emblem number from script to screen through one small record in game memory, reached
// by a pointer. Writers change only the number; the watcher compares it with the last number seen
// and raises the changed flag for one of its runs. The sprite step answers that flag by replacing
// its child picture, and the script callbacks place the picture and choose its image. The task's
// setup has to come first, because the other routines find the record through the pointer it
// stores.
constexpr uint32_t emblem_section = 62;
constexpr uint32_t emblem_sprite_definition = 0x8042C968;
constexpr uint32_t emblem_pictures = 0x80428AF0;
constexpr uint32_t emblem_images = 0x8042BC74;
constexpr uint32_t emblem_positions = 0x8042BC0C;
constexpr int16_t emblem_image_group = 88;

// Follows the stored pointer on each call, so it is valid only after init_emblem_slot has run.
emblem_slot slot(const routine& r) { return r.view<emblem_slot>(ram::emblem_slot_pointer(r.rdram())); }

void init_emblem_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_emblem_slot);
    ram::emblem_slot_pointer(rdram) = ram::emblem_slot_data;
    r.call(fn::clear_emblem_slot);
}

// Zeroes number and seen together, so the watcher finds no difference and raises no flag. A
// picture already shown is therefore not removed by this; writing number 0 through set_emblem_slot
// does that.
void clear_emblem_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_emblem_slot);
    const emblem_slot s = slot(r);
    s.number() = 0;
    s.seen() = 0;
    s.changed() = 0;
}

void set_emblem_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_emblem_slot);
    slot(r).number() = r.arg<uint8_t>();
}

void emblem_slot_set(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emblem_slot_set);
    r.ret(slot(r).number() != 0 ? 1 : 0);
}

void emblem_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emblem_task);
    r.call(fn::init_emblem_slot);
    r.call(frontend::fn::create_sprite_task, emblem_sprite_definition);
    r.call(frontend::fn::set_next_step, fn::watch_emblem_slot);
}

void watch_emblem_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_emblem_slot);
    const emblem_slot s = slot(r);
    // Lowered before the comparison, which limits the flag to one run: with seen 0 and number 3,
    // this run gives changed 1 and seen 3, the next gives changed 0. A number changed and put back
    // between two runs goes unnoticed.
    s.changed() = 0;
    if (s.number() != s.seen()) {
        s.changed() = 1;
        s.seen() = uint8_t{s.number()};
    }
}

// The old picture goes before the new one comes; number 0 only removes.
void step_emblem(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_emblem);
    const stage_sprite s = step_sprite(r);
    if (slot(r).changed() == 1) {
        r.call(frontend::fn::kill_current_task_children);
        if (r.call(fn::emblem_slot_set) != 0) {
            // The number indexes a table of 32-bit addresses directly, so it must have an entry
            // there: number 3 reads 0x80428AFC.
            const uint32_t picture = r.span<uint32_t>(emblem_pictures + 4u * slot(r).number(), 1)[0];
            r.call(frontend::fn::create_child_sprite_ordered, s.sprite.addr(), s.motion.addr(), picture);
        }
    }
    // Outside the test, since the frame has to be ended whether or not the picture changed.
    s.end_frame();
}

void place_at_motion_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_motion_offset);
    const stage_sprite s = script_sprite(r);
    // The distance moved since the start, not the absolute position: motion x 120 with start 100
    // places the sprite at 20.
    const int16_t x = static_cast<int16_t>(s.motion.x() - s.motion.start_x());
    const int16_t y = static_cast<int16_t>(s.motion.y() - s.motion.start_y());
    r.call(frontend::fn::set_fe_sprite_position, s.sprite.addr(), int32_t{x}, int32_t{y});
    r.ret(0);
}

void place_from_table_8042BC0C(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_from_table_8042BC0C);
    const stage_sprite s = script_sprite(r);
    // Each entry is an x, y pair of signed halfwords, 4 bytes in all, so slot 2 reads from
    // 0x8042BC14.
    const auto xy = r.span<int16_t>(emblem_positions + 4 * s.slot(), 2);
    r.call(frontend::fn::set_fe_sprite_position, s.sprite.addr(), int32_t{xy[0]}, int32_t{xy[1]});
    r.ret(0);
}

void set_emblem_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_emblem_image);
    const uint32_t sprite = r.arg<uint32_t>();
    // One byte per emblem number, using the number held when the callback runs.
    const int16_t entry = r.span<uint8_t>(emblem_images + slot(r).number(), 1)[0];
    r.call(engine::fn::set_sprite_by_group_entry, sprite, emblem_image_group, entry);
    r.ret(0);
}

} // namespace

routine_table emblem_slot_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_emblem_slot),     US_ROUTINE(clear_emblem_slot),      US_ROUTINE(set_emblem_slot),
        US_ROUTINE(emblem_slot_set),      US_ROUTINE(emblem_task),            US_ROUTINE(watch_emblem_slot),
        US_ROUTINE(step_emblem),          US_ROUTINE(place_at_motion_offset), US_ROUTINE(place_from_table_8042BC0C),
        US_ROUTINE(set_emblem_image),
    };
    return {emblem_section, table};
}

} // namespace us::expansion
