// Palette animations: colour-indexed pictures animate by rewriting palette entries each frame,
// a cycle sliding a window along a colour strip, a rotation turning a block round.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"

namespace us::frontend {
namespace {

constexpr uint32_t colours_per_bank = 16;
constexpr uint32_t colour_bytes = 2;

// Bank 2, entry 3 is colour 35 of the cache, 70 bytes from its start. An entry of 16 or more
// simply runs on into the next bank.
uint32_t palette_entry(uint32_t bank, uint32_t entry) {
    return ram::palette_cache_addr + colour_bytes * (colours_per_bank * bank + entry);
}

template <typename Record, uint32_t Count>
void clear_set(const routine& r, const record_pool<Record, Count>& pool, fn_addr clear_record) {
    for (uint32_t i = 0; i < Count; i++) {
        r.call<void>(clear_record, pool.address_of(i));
    }
}

// Zeroing the whole record also zeroes its active field, so the step routine skips it until a
// start routine fills it again.
template <typename Record>
void clear_record(uint8_t* rdram, recomp_context* ctx, const routine_id& id) {
    const routine r(rdram, ctx, id);
    const mem_span<uint8_t> bytes = r.span<uint8_t>(r.arg<uint32_t>(), Record::size);
    for (uint32_t i = 0; i < Record::size; i++) {
        bytes[i] = 0;
    }
}

void clear_palette_cycles(uint8_t* rdram, recomp_context* ctx) {
    clear_set(routine(rdram, ctx, fn::clear_palette_cycles), ram::palette_cycles, fn::clear_palette_cycle_record);
}
void clear_palette_rotations(uint8_t* rdram, recomp_context* ctx) {
    clear_set(routine(rdram, ctx, fn::clear_palette_rotations), ram::palette_rotations,
              fn::clear_palette_rotation_record);
}
void clear_palette_cycle_record(uint8_t* rdram, recomp_context* ctx) {
    clear_record<palette_cycle_record>(rdram, ctx, fn::clear_palette_cycle_record);
}
void clear_palette_rotation_record(uint8_t* rdram, recomp_context* ctx) {
    clear_record<palette_rotation_record>(rdram, ctx, fn::clear_palette_rotation_record);
}

// The record of an index; the game does not check it, so one past the set ends the program.
template <typename Record, uint32_t Count>
Record record_of(const routine& r, const record_pool<Record, Count>& pool, int16_t index) {
    // The index is sign-extended first, so -1 becomes 0xFFFFFFFF and falls outside the set as
    // well, instead of naming a record just before it.
    return r.at(pool, static_cast<uint32_t>(static_cast<int32_t>(index)));
}

// Applied once when an animation starts; the record keeps the scaled time for as long as it runs.
int16_t scaled_time(const routine& r, int16_t frames) {
    return r.call<int16_t>(engine::fn::scale_repeat_for_mode, static_cast<int32_t>(frames));
}

// Overwrites whatever the record was running and goes back to frame 0. No colours are copied here:
// the palette first changes at the next step_palette_cycles call.
void start_palette_cycle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_palette_cycle);
    const auto [index, d] = r.args<int16_t, palette_cycle_description>();
    const palette_cycle_record rec = record_of(r, ram::palette_cycles, index);
    rec.frame_time() = scaled_time(r, d.frame_time());
    rec.frame_count() = static_cast<int16_t>(d.frame_count());
    rec.bank() = d.bank();
    rec.first_entry() = d.first_entry();
    rec.colours() = d.colours();
    rec.strip() = d.strip();
    rec.active() = 1;
    rec.counter() = 0;
    rec.frame() = 0;
    r.call(gfx2d::fn::mark_palette_slot_used, static_cast<uint8_t>(rec.bank()));
}

void start_palette_rotation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_palette_rotation);
    const auto [index, d] = r.args<int16_t, palette_rotation_description>();
    const palette_rotation_record rec = record_of(r, ram::palette_rotations, index);
    rec.step_time() = scaled_time(r, d.step_time());
    rec.count() = static_cast<int16_t>(d.count());
    rec.bank() = d.bank();
    rec.first_entry() = d.first_entry();
    rec.source() = d.source();
    // The counter and offset are reset along with this flag, so a reused record does not carry on
    // from the middle of an earlier rotation.
    rec.active() = 1;
    rec.counter() = 0;
    rec.offset() = 0;
    r.call(gfx2d::fn::mark_palette_slot_used, static_cast<uint8_t>(rec.bank()));
}

// One frame of a record's clock: the position moves on every (time + 1) frames and starts
// again at 0 on reaching the count.
void advance(const mem_ref<uint16_t>& counter, const mem_ref<int16_t>& position, int16_t time, int16_t count) {
    ++counter;
    // With a time of 2 and a count of 3, nine calls leave the position at 0, 0, 1, 1, 1, 2, 2, 2,
    // 0. The first move comes on the third call, and a time of 0 moves it on every call.
    if (time < static_cast<int32_t>(counter.get())) {
        counter = 0;
        ++position;
    }
    // Tested on every call and not just after a move, so a count of 0 or 1 keeps the position at
    // 0.
    if (position >= count) {
        position = 0;
    }
}

void copy_colours(const routine& r, uint32_t from, uint32_t to, uint32_t count) {
    r.call(gfx2d::fn::copy_colours, from, to, static_cast<uint16_t>(count));
}

void step_palette_cycles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_palette_cycles);
    for (uint32_t i = 0; i < ram::palette_cycles.count; i++) {
        const palette_cycle_record rec = r.at(ram::palette_cycles, i);
        if (rec.active() == 0) {
            continue;
        }
        // The clock moves before the copy, so with a frame time of 0 the first colours shown are
        // those of frame 1, if the cycle has more than one frame.
        advance(rec.counter(), rec.frame(), rec.frame_time(), rec.frame_count());
        const uint32_t frame = static_cast<uint32_t>(static_cast<int32_t>(rec.frame().get()));
        // Each frame shifts the window by one colour: frame 3 starts 6 bytes into the strip. The
        // last frame reads furthest, so the strip needs frame_count - 1 + colours entries. The
        // copy is repeated on frames where the window has not moved.
        copy_colours(r, rec.strip() + colour_bytes * frame, palette_entry(rec.bank(), rec.first_entry()), rec.colours());
    }
}

void step_palette_rotations(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_palette_rotations);
    for (uint32_t i = 0; i < ram::palette_rotations.count; i++) {
        const palette_rotation_record rec = r.at(ram::palette_rotations, i);
        if (rec.active() == 0) {
            continue;
        }
        advance(rec.counter(), rec.offset(), rec.step_time(), rec.count());
        const int32_t count = rec.count();
        const int32_t offset = rec.offset();
        const uint32_t source = rec.source();
        const uint32_t block = palette_entry(rec.bank(), rec.first_entry());
        // Each colour comes from the unchanged source, not from the palette, so the block is
        // rebuilt whole every frame and needs no saved state but the offset. With a count of 4 and
        // an offset of 1, source colours 0, 1, 2, 3 go to places 3, 0, 1, 2.
        for (int32_t j = 0; j < count; j++) {
            int32_t k = j - offset;
            // After advance the offset is below the count, so adding the count once is enough to
            // bring a negative place back into the block.
            if (k < 0) {
                k += count;
            }
            // Copied one colour at a time because the places wrap round inside the block.
            copy_colours(r, source + colour_bytes * static_cast<uint32_t>(j), block + colour_bytes * static_cast<uint32_t>(k), 1);
        }
    }
}

} // namespace

routine_table palette_animation_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_palette_cycles),
        US_ROUTINE(clear_palette_cycle_record),
        US_ROUTINE(start_palette_cycle),
        US_ROUTINE(step_palette_cycles),
        US_ROUTINE(clear_palette_rotations),
        US_ROUTINE(clear_palette_rotation_record),
        US_ROUTINE(start_palette_rotation),
        US_ROUTINE(step_palette_rotations),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
