// The career's bit writer and reader against a packer written here, and the career's entry in
// save items 12 and 13 stored and loaded through the save image's own routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "us_common/save_image.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

using calls = std::vector<std::string>;

constexpr uint32_t counter = us::created_player_record_addr + 0x412;
constexpr uint32_t entry(uint32_t slot) { return 0x8016EB70 + 3 * slot; }
// Image 0's check word of item 12 + slot (the words of items 1..14 from +0x0C of the image).
constexpr uint32_t check_word(uint32_t slot) { return us::ram::save_images.addr + 0x0C + 4 * (11 + slot); }

// Bits most significant first, each byte from its bit 7 down.
std::vector<uint8_t> pack(const std::vector<std::pair<uint16_t, int>>& fields) {
    std::vector<uint8_t> out(1, 0);
    int pos = 7;
    for (const auto& [value, width] : fields) {
        for (int b = width - 1; b >= 0; b--) {
            out.back() = static_cast<uint8_t>(out.back() | (((value >> b) & 1) << pos));
            if (--pos < 0) {
                pos = 7;
                out.push_back(0);
            }
        }
    }
    return out;
}

class CareerSave : public CareerTest {
protected:
    CareerSave() { load_career(); }

    // The packing table: halfwords of the career record at +0x100 + 2i with the given widths.
    void put_packing(const std::vector<uint8_t>& widths) {
        for (uint32_t i = 0; i < widths.size(); i++) {
            put_u32(xram::packing_table + 8 * i, field(i));
            put_u8(xram::packing_table + 8 * i + 4, widths[i]);
        }
        put_u32(xram::packing_table + 8 * widths.size(), 0);
    }
    static uint32_t field(uint32_t i) { return us::created_player_record_addr + 0x100 + 2 * i; }
};

TEST_F(CareerSave, BitsRoundTripAgainstAReferencePacker) {
    std::mt19937 draw(20261220);
    for (int round = 0; round < 40; round++) {
        std::vector<std::pair<uint16_t, int>> fields;
        const int n = 1 + static_cast<int>(draw() % 12);
        for (int i = 0; i < n; i++) {
            fields.emplace_back(static_cast<uint16_t>(draw()), static_cast<int>(draw() % 17));
        }
        run(xfn::begin_bit_writer);
        uint32_t cursor = xram::bit_buffer;
        int bits = 0;
        for (const auto& [value, width] : fields) {
            bits += width;
            cursor = run(xfn::write_bits, value, width);
            ASSERT_EQ(cursor, xram::bit_buffer + bits / 8);
        }
        const std::vector<uint8_t> expected = pack(fields);
        for (uint32_t k = 0; k < expected.size(); k++) {
            ASSERT_EQ(u8(xram::bit_buffer + k), expected[k]) << "round " << round << " byte " << k;
        }
        run(xfn::begin_bit_reader, xram::bit_buffer);
        for (const auto& [value, width] : fields) {
            const uint16_t mask = static_cast<uint16_t>((1u << width) - 1);
            ASSERT_EQ(run(xfn::read_bits, width), uint32_t{static_cast<uint16_t>(value & mask)}) << width;
        }
    }
    // Three fields of 3, 2 and 3 bits fill one byte: 101 10 110.
    run(xfn::begin_bit_writer);
    for (const auto& [value, width] : std::vector<std::pair<uint32_t, int>>{{5, 3}, {2, 2}, {6, 3}}) {
        run(xfn::write_bits, value, width);
    }
    EXPECT_EQ(u8(xram::bit_buffer), 0xB6);
    EXPECT_EQ(u8(xram::bit_buffer + 1), 0) << "the next byte is started clear";
    // A count of 0 or below writes and reads nothing.
    const uint32_t at = u32(xram::bit_cursor.addr);
    EXPECT_EQ(run(xfn::write_bits, 0xFFFF, 0), at);
    EXPECT_EQ(run(xfn::write_bits, 0xFFFF, -3), at);
    EXPECT_EQ(u8(xram::bit_buffer + 1), 0);
    EXPECT_EQ(run(xfn::read_bits, 0), 0u);
    EXPECT_EQ(run(xfn::read_bits, 0xF0), 0u) << "a negative count";
    EXPECT_EQ(u32(xram::bit_cursor.addr), at);
}

TEST_F(CareerSave, StoreAndLoadThroughTheSaveItems) {
    us_test::Events events;
    events.add(fn::mark_save_item_changed, "changed", 1);
    put_packing({3, 2, 3, 5});
    const std::vector<uint16_t> values{5, 2, 6, 19};
    for (uint32_t i = 0; i < values.size(); i++) {
        put_u16(field(i), values[i]);
    }
    put_u16(counter, 200);
    for (const uint32_t slot : {0u, 1u}) {
        SCOPED_TRACE(slot);
        put_u32(check_word(slot), 0xDEAD);
        run(xfn::store_career_to_save, 0x100 + slot); // the low byte is the slot
        EXPECT_EQ(u8(entry(slot)), 1);
        EXPECT_EQ(u8(entry(slot) + 1), 0xB6);
        EXPECT_EQ(u8(entry(slot) + 2), 200);
        EXPECT_EQ(u32(check_word(slot)), 0u);
        EXPECT_EQ(events.take(), calls({"changed(" + std::to_string(12 + slot) + ")"}));
    }

    // A load right after the store restores every field; the one packed past the first byte
    // comes from the bit buffer.
    events.add(xfn::recount_record_flags, "tally");
    events.add(xfn::derive_record_values, "levels");
    events.add(xfn::reset_mode_counters, "upper");
    for (uint32_t i = 0; i < values.size(); i++) {
        put_u16(field(i), 0x7777);
    }
    put_u16(counter, 3);
    run(xfn::load_slot_into_record, 1);
    for (uint32_t i = 0; i < values.size(); i++) {
        EXPECT_EQ(u16(field(i)), values[i]) << i;
    }
    EXPECT_EQ(s16(counter), -56);
    EXPECT_EQ(events.take(), calls({"tally", "levels", "upper"}));

    // The entry's byte wins for the first byte's fields.
    put_u8(entry(0) + 1, 0x00);
    run(xfn::load_slot_into_record, 0);
    EXPECT_EQ(u16(field(0)), 0);
    EXPECT_EQ(u16(field(2)), 0);
    EXPECT_EQ(u16(field(3)), 19);
    events.take();

    // An entry the save does not hold loads nothing.
    put_u8(entry(0), 0xFF);
    put_u16(field(0), 0x7777);
    run(xfn::load_slot_into_record, 0);
    EXPECT_EQ(u16(field(0)), 0x7777);
    EXPECT_EQ(events.take(), calls{});
}

TEST_F(CareerSave, SlotTwoStoresAndLoadsNothing) {
    us_test::Events events;
    events.add(fn::mark_save_item_changed, "changed", 1);
    events.add(xfn::recount_record_flags, "tally");
    put_packing({8});
    put_u16(field(0), 0x5A);
    const std::vector<uint8_t> before{u8(entry(0)), u8(entry(0) + 1), u8(entry(1)), u8(entry(1) + 1), u8(entry(1) + 2),
                                      u8(entry(2)), u8(entry(2) + 1)};
    run(xfn::store_career_to_save, 2);
    run(xfn::load_slot_into_record, 2);
    const std::vector<uint8_t> after{u8(entry(0)), u8(entry(0) + 1), u8(entry(1)), u8(entry(1) + 1), u8(entry(1) + 2),
                                     u8(entry(2)), u8(entry(2) + 1)};
    EXPECT_EQ(after, before);
    EXPECT_EQ(events.take(), calls{});
    EXPECT_EQ(u16(field(0)), 0x5A);
}

TEST_F(CareerSave, MarkingASlotStoresTheCounterOnly) {
    us_test::Events events;
    events.add(fn::mark_save_item_changed, "changed", 1);
    put_u8(entry(1) + 1, 0x42);
    put_u16(counter, 0x1234);
    run(xfn::mark_career_save_slot, 1);
    EXPECT_EQ(u8(entry(1)), 1);
    EXPECT_EQ(u8(entry(1) + 1), 0x42);
    EXPECT_EQ(u8(entry(1) + 2), 0x34);
    EXPECT_EQ(events.take(), calls({"changed(13)"}));
    run(xfn::mark_career_save_slot, 2);
    EXPECT_EQ(events.take(), calls{}) << "the save's store refuses slot 2";
}

} // namespace
