// The career's entry in save items 12 and 13: chosen career values packed bit by bit, of which
// the entry keeps the first byte, and the match counter's low byte. The packing table drives the
// store and the load alike, in table order.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t save_section = 62;
constexpr uint32_t match_counter = created_player_record_addr + 0x412;
constexpr uint32_t packing_entry_bytes = 8;
constexpr uint8_t top_bit = 7;

void begin_bit_writer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_bit_writer);
    ram::bit_cursor(rdram) = ram::bit_buffer;
    r.span<uint8_t>(ram::bit_buffer, 1)[0] = 0;
    ram::bit_position(rdram) = top_bit;
}

void begin_bit_reader(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_bit_reader);
    ram::bit_cursor(rdram) = r.arg<uint32_t>();
    ram::bit_position(rdram) = top_bit;
}

// One step of the cursor: down a bit, or on to the next byte's top bit.
template <typename AtNewByte>
void step_cursor(uint8_t* rdram, AtNewByte at_new_byte) {
    const uint8_t pos = ram::bit_position(rdram);
    if (pos > 0) {
        ram::bit_position(rdram) = static_cast<uint8_t>(pos - 1);
        return;
    }
    ram::bit_position(rdram) = top_bit;
    ram::bit_cursor(rdram) = ram::bit_cursor(rdram) + 1;
    at_new_byte();
}

// The shift takes the low five bits of the bit number, as the console's shift does.
void write_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::write_bits);
    const auto [value, count] = r.args<uint32_t, int16_t>();
    for (int32_t bit = count - 1; bit >= 0; bit--) {
        auto byte = r.span<uint8_t>(ram::bit_cursor(rdram), 1)[0];
        if ((value >> (bit & 31)) & 1) {
            byte = static_cast<uint8_t>(byte | (1u << ram::bit_position(rdram)));
        }
        step_cursor(rdram, [&] { r.span<uint8_t>(ram::bit_cursor(rdram), 1)[0] = 0; });
    }
    r.ret(uint32_t{ram::bit_cursor(rdram)});
}

void read_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_bits);
    const int8_t count = r.arg<int8_t>();
    uint32_t value = 0;
    for (int32_t i = 0; i < count; i++) {
        const uint8_t byte = r.span<uint8_t>(ram::bit_cursor(rdram), 1)[0];
        value = value << 1 | ((byte >> ram::bit_position(rdram)) & 1);
        step_cursor(rdram, [] {});
    }
    r.ret(static_cast<uint16_t>(value));
}

struct packed_field {
    uint32_t address;
    uint8_t bits;
};

// Calls `each` for the packing table's entries up to the end entry.
template <typename Each>
void for_each_packed_field(const routine& r, Each each) {
    for (uint32_t at = ram::packing_table;; at += packing_entry_bytes) {
        const uint32_t address = r.span<uint32_t>(at, 1)[0];
        if (address == 0) {
            return;
        }
        each(packed_field{address, r.span<uint8_t>(at + 4, 1)[0]});
    }
}

uint8_t counter_low_byte(const routine& r) { return r.span<uint16_t>(match_counter, 1)[0] & 0xFF; }

void store_career_to_save(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_career_to_save);
    const uint8_t slot = r.arg<uint8_t>();
    r.call(fn::clamp_values_by_table, ram::limit_table);
    r.call(fn::begin_bit_writer);
    for_each_packed_field(r, [&](const packed_field& f) {
        r.call(fn::write_bits, uint32_t{r.span<uint16_t>(f.address, 1)[0]}, int32_t{f.bits});
    });
    const uint32_t entry = r.call(engine::fn::get_item_12_13_data, uint32_t{slot});
    if (entry != 0) {
        const auto bytes = r.span<uint8_t>(entry, 2);
        bytes[0] = uint8_t{r.span<uint8_t>(ram::bit_buffer, 1)[0]};
        bytes[1] = counter_low_byte(r);
        r.call(engine::fn::store_save_item_12_13, uint32_t{slot});
    }
}

void mark_career_save_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_career_save_slot);
    const uint8_t slot = r.arg<uint8_t>();
    const uint32_t entry = r.call(engine::fn::get_item_12_13_data, uint32_t{slot});
    if (entry != 0) {
        r.span<uint8_t>(entry + 1, 1)[0] = counter_low_byte(r);
    }
    r.call(engine::fn::store_save_item_12_13, uint32_t{slot});
}

// Only the first packed byte comes from the entry; the fields packed past it take what the bit
// buffer holds now (the last store of this run).
void load_slot_into_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_slot_into_record);
    const uint8_t slot = r.arg<uint8_t>();
    if (r.call(engine::fn::check_save_item_12_13, uint32_t{slot}) == 1) {
        return;
    }
    const uint32_t entry = r.call(engine::fn::get_item_12_13_data, uint32_t{slot});
    if (entry != 0) {
        const auto bytes = r.span<uint8_t>(entry, 2);
        r.span<uint8_t>(ram::bit_buffer, 1)[0] = uint8_t{bytes[0]};
        r.span<int16_t>(match_counter, 1)[0] = static_cast<int8_t>(uint8_t{bytes[1]});
        r.call(fn::begin_bit_reader, ram::bit_buffer);
        for_each_packed_field(r, [&](const packed_field& f) {
            r.span<uint16_t>(f.address, 1)[0] = static_cast<uint16_t>(r.call(fn::read_bits, int32_t{f.bits}));
        });
    }
    r.call(fn::recount_record_flags);
    r.call(fn::derive_record_values);
    r.call(fn::reset_mode_counters);
}

} // namespace

routine_table career_save_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(begin_bit_writer),
        US_ROUTINE(begin_bit_reader),
        US_ROUTINE(write_bits),
        US_ROUTINE(read_bits),
        US_ROUTINE(store_career_to_save),
        US_ROUTINE(mark_career_save_slot),
        US_ROUTINE(load_slot_into_record),
    };
    return {save_section, table};
}

} // namespace us::expansion
