// The data-code codec on synthetic width, scramble and alphabet tables: codes typed back in give
// the record, malformed ones are turned away.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/crc32_msb_first.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Runs the game's encoder and decoder on tables the fixture writes into emulated memory, and
// checks them against a second version of the interleaving and checksum kept here. A 52-byte
// record is encoded to glyph text, which the fixture reads back as six-bit units; removing
// scramble and interleaving gives plain units: 0-5 checksum, 6-7 header, payload from 8 on.
// Several tests edit plain units, mix them again and decode the result into a code record. The
// fixed addresses and the width table are shared, so a later call overwrites what an earlier one
// left.
constexpr uint32_t record_at = 0x80300000;
constexpr uint32_t text_at = 0x80301000;
constexpr uint32_t code_at = 0x80302000;
constexpr uint32_t list_at = 0x80303000;
constexpr uint8_t scramble[8] = {0x15, 0x2A, 0x3F, 0x01, 0x20, 0x0C, 0x33, 0x07};
constexpr uint8_t group_mark = 0x7C;

using byte_list = std::vector<uint8_t>;

// Units 0-5 of plain units: the CRC of the rest, most significant bit first.
void put_crc(byte_list& plain) {
    // The list needs at least eight units, and payload edits or cuts have to come first: the sum
    // takes one byte per unit from unit 8 to the end.
    const uint32_t crc = support::crc32_msb_first(byte_list(plain.begin() + 8, plain.end()));
    for (int k = 0; k < 6; k++) {
        // Shifts of 26, 20, 14, 8 and 2 take thirty bits; the last two go into bits 5-4 of unit 5.
        plain[k] = static_cast<uint8_t>(k < 5 ? (crc >> (26 - 6 * k)) & 0x3F : (crc & 3) << 4);
    }
}

// The units before interleaving, undone by the rule the codec follows.
byte_list plain_units(const byte_list& code) {
    const size_t n = code.size();
    byte_list in(n), out(n);
    for (size_t i = 0; i < n; i++) {
        // The scramble comes off first because it was put on last.
        in[i] = static_cast<uint8_t>((code[i] ^ scramble[i % 8]) & 0x3F);
    }
    for (size_t j = 0; j < 6 * n; j++) {
        // Stream bit j lies in code unit j % n, and j / n is the pass that laid it there, starting
        // at bit 5. With n = 75, stream bit 76 is bit 4 of code unit 1.
        const uint8_t bit = (in[j % n] >> (5 - j / n)) & 1;
        // Bits of a plain unit run lowest first: each enters at bit 5 and moves down, so the first
        // of six ends at bit 0.
        out[j / 6] = static_cast<uint8_t>(out[j / 6] >> 1 | bit << 5);
    }
    return out;
}
byte_list mixed_units(const byte_list& plain) {
    const size_t n = plain.size();
    byte_list out(n);
    for (size_t j = 0; j < 6 * n; j++) {
        const uint8_t bit = (plain[j / 6] >> (j % 6)) & 1;
        // Pushing in from the right leaves the first pass in bit 5. With 75 units, code unit 0
        // collects stream bits 0, 75, 150, 225, 300 and 375, which belong to plain units 0, 12,
        // 25, 37, 50 and 62, so one wrong character disturbs six plain units.
        out[j % n] = static_cast<uint8_t>((out[j % n] << 1 | bit) & 0x3F);
    }
    for (size_t i = 0; i < n; i++) {
        out[i] = static_cast<uint8_t>((out[i] ^ scramble[i % 8]) & 0x3F);
    }
    return out;
}

// Starts each test with 50 widths of eight bits, a payload of 400 bits. Records, text, unit lists
// and code records have separate areas, so the helpers can be chained without one destroying
// another's input.
class DataCodes : public us_test::GameTest {
protected:
    DataCodes() {
        us::install_routines(us::section_routines(20));
        for (uint32_t i = 0; i < 8; i++) {
            put_u8(ram::data_code_scramble_table + i, scramble[i]);
        }
        // Positions 0-63 a permutation of the units, 64-69 repeats.
        for (uint32_t p = 0; p < 70; p++) {
            // 37 is odd, so the product modulo 64 takes each value once: position 1 gives 42, and
            // position 64 gives 5 again, as position 0 does.
            put_u8(ram::data_code_alphabet + p, static_cast<uint8_t>((p * 37 + 5) % 64));
        }
        // Glyph k ends in byte k, so the text itself shows which glyph was chosen. The last
        // position, 69, uses glyph 73.
        for (uint32_t k = 0; k < 80; k++) {
            put_u8(ram::data_code_glyphs + 2 * k, 0x82);
            put_u8(ram::data_code_glyphs + 2 * k + 1, static_cast<uint8_t>(k));
        }
        put_u8(ram::data_code_group_mark, group_mark);
        set_widths(byte_list(50, 8));
    }
    void set_widths(const byte_list& widths) {
        widths_ = widths;
        for (uint32_t i = 0; i < widths.size(); i++) {
            put_u8(ram::data_code_width_table + i, widths[i]);
        }
        // 0xFF closes the table; after a longer table, the old widths still lie behind it.
        put_u8(ram::data_code_width_table + static_cast<uint32_t>(widths.size()), 0xFF);
    }
    // The code's units, read back from its text through the glyphs and the alphabet.
    byte_list encode(const byte_list& record, uint8_t kind = 0) {
        for (uint32_t i = 0; i < 52; i++) {
            put_u8(record_at + i, record[i]);
        }
        run(fn::encode_data_code, record_at, text_at, kind);
        byte_list units;
        uint32_t at = text_at;
        // A line break is also a pair starting with 255, but the body steps over it after the
        // twentieth unit, so the loop stops at the end pair.
        while (u8(at) != 255) {
            EXPECT_EQ(u8(at), 0x82);
            const uint32_t k = u8(at + 1);
            // Glyphs 14, 29, 44 and so on are skipped, so glyph 30 stands for position 30 - 2 =
            // 28.
            const uint32_t p = k - k / 15;
            units.push_back(static_cast<uint8_t>((p * 37 + 5) % 64));
            at += 2;
            // Twenty has to be tested before five, being a multiple of it. A code of 75 units has
            // a group mark after its last unit too, ahead of the end pair.
            if (units.size() % 20 == 0) {
                EXPECT_EQ(u8(at), 255);
                EXPECT_EQ(u8(at + 1), 16);
                at += 2;
            } else if (units.size() % 5 == 0) {
                EXPECT_EQ(u8(at), group_mark);
                at += 1;
            }
            if (units.size() > 110) {
                ADD_FAILURE() << "text runs on";
                break;
            }
        }
        EXPECT_EQ(u8(at + 1), 17);
        return units;
    }
    uint32_t decode(const byte_list& units, bool end = true) {
        for (uint32_t i = 0; i < units.size(); i++) {
            put_u8(list_at + i, units[i]);
        }
        if (end) {
            put_u8(list_at + static_cast<uint32_t>(units.size()), 255);
        }
        return run(fn::decode_data_code, code_at, list_at);
    }
    // The code record the decoder should give for a record: the converter's layout with each
    // byte cut to its width.
    byte_list expected_code_record(const byte_list& record) {
        for (uint32_t i = 0; i < 52; i++) {
            put_u8(record_at + i, record[i]);
        }
        // The scratch copy lies 0x100 above code_at, so a decoded record waiting there survives,
        // whichever side of a comparison is evaluated first.
        run(fn::record_to_code_record, record_at, code_at + 0x100);
        byte_list out(54, 0);
        for (uint32_t i = 0; i < widths_.size(); i++) {
            // Width 3 gives the mask 7, width 8 gives 255 and width 0 drops the byte. Bytes beyond
            // the table keep their initial 0.
            out[i] = static_cast<uint8_t>(u8(code_at + 0x100 + i) & ((1u << widths_[i]) - 1));
        }
        return out;
    }
    byte_list code_record() {
        byte_list out(54);
        for (uint32_t i = 0; i < 54; i++) {
            out[i] = u8(code_at + i);
        }
        return out;
    }
    byte_list widths_;
};

TEST_F(DataCodes, RandomRecordsComeBackThroughTheirCodes) {
    std::mt19937 rng(88);
    byte_list mixed(54);
    for (uint32_t i = 0; i < 54; i++) {
        // The widths cycle through 0, 5, 2, 7, 4, 1, 6, 3, so fields straddle byte and unit
        // borders and some vanish.
        mixed[i] = static_cast<uint8_t>(i == 0 ? 0 : (i * 5) % 8);
    }
    mixed[0] = 3; // byte 0 keeps only bits that leave 0x08 clear
    for (const byte_list& widths : {byte_list(50, 8), mixed}) {
        set_widths(widths);
        for (int n = 0; n < 1500; n++) {
            byte_list record(52);
            // 0 gives an all-zero record, 1 and 2 draw about a quarter and half of the bytes, 3
            // draws every byte.
            const unsigned density = n % 4; // sparse records take the suppressed form
            for (uint8_t& b : record) {
                b = (rng() % 4 < density || density == 3) ? static_cast<uint8_t>(rng()) : 0;
            }
            const uint8_t kind = static_cast<uint8_t>(rng());
            const byte_list units = encode(record, kind);
            // The length does not follow the widths: the mixed table needs only 190 bits, yet 75
            // units are still expected.
            ASSERT_EQ(units.size(), 75u);
            const byte_list plain = plain_units(units);
            // A kind of 0x32 puts 3 in bits 5-4 of unit 6 and 1 in bit 5 of unit 7. The count 75
            // is split into 4 and 11 in their low four bits.
            EXPECT_EQ((plain[6] >> 4) & 3, (kind >> 4) & 3);
            EXPECT_EQ(plain[7] >> 5, (kind >> 1) & 1);
            EXPECT_EQ((plain[6] & 15) << 4 | (plain[7] & 15), 75);
            // Units 0-5: the CRC of units 8-74, most significant bit first.
            const uint32_t crc = support::crc32_msb_first(byte_list(plain.begin() + 8, plain.end()));
            EXPECT_EQ(uint32_t{plain[0]} << 26 | uint32_t{plain[1]} << 20 | uint32_t{plain[2]} << 14 |
                          uint32_t{plain[3]} << 8 | uint32_t{plain[4]} << 2 | plain[5] >> 4,
                      crc);
            ASSERT_EQ(decode(units), 1u);
            ASSERT_EQ(code_record(), expected_code_record(record)) << n;
        }
    }
}

TEST_F(DataCodes, SuppressionOnlyWhenNotLonger) {
    byte_list dense(52, 0x11);
    // Bit 0x10 of unit 7 marks the suppressed form.
    EXPECT_EQ(plain_units(encode(dense))[7] & 0x10, 0);
    byte_list sparse(52, 0);
    sparse[3] = 9;
    EXPECT_EQ(plain_units(encode(sparse))[7] & 0x10, 0x10);
    ASSERT_EQ(decode(encode(sparse)), 1u);
    EXPECT_EQ(code_record(), expected_code_record(sparse));
}

TEST_F(DataCodes, ValueAtOffsetTenComesBackRoundedDownTo64) {
    // The low six bits are lost: 0x1234 & 0xFFC0 is 0x1200.
    const std::pair<uint16_t, uint16_t> cases[] = {{0, 0}, {63, 0}, {64, 64}, {65, 64}, {0x1234, 0x1200}, {0xFFFF, 0xFFC0}};
    for (const auto& [value, back] : cases) {
        byte_list record(52, 0x21);
        record[10] = static_cast<uint8_t>(value >> 8);
        record[11] = static_cast<uint8_t>(value);
        ASSERT_EQ(decode(encode(record)), 1u);
        run(fn::code_record_to_record, code_at, record_at);
        EXPECT_EQ(u16(record_at + 10), back) << value;
        EXPECT_EQ(u8(record_at + 0x20), 0x21) << "byte_list the widths keep come back";
    }
}

TEST_F(DataCodes, MalformedCodesAreRejectedAndLeaveTheRecord) {
    const byte_list record(52, 0x5A);
    const byte_list good = encode(record);
    const auto rejected = [&](const byte_list& units, bool end = true) {
        // The 0xEE fill makes a write by a refusing decoder visible.
        fill_rdram(code_at, 0xEE, 54);
        const uint32_t result = decode(units, end);
        EXPECT_EQ(u8(code_at + 20), 0xEE) << "the caller's record stays";
        return result == 0;
    };
    // Seven units are one short of checksum and header.
    EXPECT_TRUE(rejected(byte_list(good.begin(), good.begin() + 7)));
    EXPECT_TRUE(rejected(byte_list(120, 1), false));
    byte_list high = good;
    // 64 needs a seventh bit, which a unit does not have.
    high[30] = 64;
    EXPECT_TRUE(rejected(high));
    // Every character in turn replaced by one whose unit differs in all six bits.
    for (size_t i = 0; i < good.size(); i++) {
        byte_list changed = good;
        changed[i] ^= 0x3F;
        EXPECT_TRUE(rejected(changed)) << i;
    }
    // Count fields: below 9, and past the units entered or the payload area.
    const byte_list plain = plain_units(good);
    for (uint32_t count : {0u, 8u, 76u, 255u}) {
        byte_list p = plain;
        // The mask 0x30 keeps the kind and form bits above the count; 76 goes in as 4 and 12.
        p[6] = static_cast<uint8_t>((p[6] & 0x30) | (count >> 4));
        p[7] = static_cast<uint8_t>((p[7] & 0x30) | (count & 15));
        EXPECT_TRUE(rejected(mixed_units(p))) << count;
    }
    byte_list longer = plain;
    longer.push_back(0);
    longer[6] = static_cast<uint8_t>((longer[6] & 0x30) | (76 >> 4));
    longer[7] = static_cast<uint8_t>((longer[7] & 0x30) | (76 & 15));
    EXPECT_TRUE(rejected(mixed_units(longer))) << "payload longer than its area";
    // A shorter count with a matching checksum is accepted.
    byte_list shorter(plain.begin(), plain.begin() + 20);
    // A count of 20 is 0x14, hence 1 and 4: eight leading units and twelve of payload.
    shorter[6] = static_cast<uint8_t>((shorter[6] & 0x30) | 1);
    shorter[7] = static_cast<uint8_t>((shorter[7] & 0x30) | 4);
    put_crc(shorter);
    EXPECT_EQ(decode(mixed_units(shorter)), 1u);
}

TEST_F(DataCodes, RecordWithBitEightIsRejected) {
    set_widths(byte_list(50, 8));
    byte_list plain = plain_units(encode(byte_list(52, 0x5A)));
    // Flip payload so the code record's first byte gets 0x08, then fix the checksum.
    plain[8] = static_cast<uint8_t>(plain[8] | 0x02); // bit 3 of payload byte 0
    put_crc(plain);
    EXPECT_EQ(decode(mixed_units(plain)), 0u);
    // Unlike the malformed codes, this one has already reached code_at when it is refused, since
    // the check looks at the unpacked record.
    EXPECT_EQ(u8(code_at) & 0x08, 0x08);
}

// The unit stream: bits go in most significant first and a filled unit opens the next, cleared.
TEST_F(DataCodes, CodeBitsFillUnitsMostSignificantFirst) {
    struct Put {
        uint32_t value, count;
    };
    // 32 one bits fill five units and two bits of a sixth. Three bits and three more fill a unit
    // exactly, so the next is already open with 0 filled. A put of 0 bits changes nothing.
    struct Case {
        std::vector<Put> puts;
        byte_list units;   // the units written, from list_at
        uint32_t current;  // the unit the last put leaves current, from list_at
        uint8_t filled;    // its bits already filled
    } cases[] = {
        {{{0b101, 3}, {0b111, 3}}, {0b101111, 0}, 1, 0},
        {{{0b1100, 4}, {0b1010, 4}}, {0b110010, 0b100000}, 1, 2},
        {{{0xFFFFFFFF, 32}}, {63, 63, 63, 63, 63, 0b110000}, 5, 2},
        {{{0x80, 8}, {0, 0}}, {0b100000, 0}, 1, 2},
    };
    for (const Case& c : cases) {
        fill_rdram(list_at, 0xEE, 16);
        // The caller clears the first unit and the filled count; the routine clears units it opens
        // later, which the 0xEE fill would otherwise show.
        put_u8(list_at, 0);
        put_u8(ram::code_unit_bits.addr, 0);
        uint32_t unit = list_at;
        for (const Put& p : c.puts) {
            // The returned address must go into the next put, while the filled count stays in
            // memory between calls.
            unit = run(fn::put_code_bit, unit, p.value, p.count);
        }
        EXPECT_EQ(unit, list_at + c.current);
        EXPECT_EQ(u8(ram::code_unit_bits.addr), c.filled);
        for (uint32_t i = 0; i < c.units.size(); i++) {
            EXPECT_EQ(u8(list_at + i), c.units[i]) << "unit " << i;
        }
        EXPECT_EQ(u8(list_at + static_cast<uint32_t>(c.units.size())), 0xEE) << "nothing past the current unit";
    }
    // Units read back as bytes, most significant bit first.
    const byte_list units = {0b101010, 0b010101, 0b111111, 0b000000};
    for (uint32_t i = 0; i < units.size(); i++) {
        put_u8(list_at + i, units[i]);
    }
    run(fn::units_to_bytes, list_at, code_at, 3u);
    EXPECT_EQ(u8(code_at), 0xA9);
    EXPECT_EQ(u8(code_at + 1), 0x5F);
    EXPECT_EQ(u8(code_at + 2), 0xC0);
}

// The code record's fields pass through the width table into a cleared payload area and back.
TEST_F(DataCodes, CodeRecordPacksByTheWidthTable) {
    set_widths({4, 4, 8, 8, 3});
    fill_rdram(code_at, 0, 54);
    put_u8(code_at, 0x1A);
    put_u8(code_at + 1, 0x2B);
    put_u16(code_at + 2, 0xCDEF);
    put_u8(code_at + 4, 0x7E);
    fill_rdram(list_at, 0xFF, 50);
    EXPECT_EQ(run(fn::pack_code_record, code_at, list_at), 4u) << "27 bits reach 4 bytes";
    // 0x1A and 0x2B keep their low four bits, A and B; 0x7E cut to three bits is 110, which starts
    // the fourth byte as 0xC0.
    const byte_list packed = {0xAB, 0xCD, 0xEF, 0xC0, 0};
    for (uint32_t i = 0; i < packed.size(); i++) {
        EXPECT_EQ(u8(list_at + i), packed[i]) << i;
    }
    EXPECT_EQ(u8(list_at + 49), 0) << "the area is cleared first";
    fill_rdram(code_at + 0x100, 0xEE, 54);
    run(fn::unpack_code_record, list_at, code_at + 0x100);
    EXPECT_EQ(u8(code_at + 0x100), 0x0A);
    EXPECT_EQ(u8(code_at + 0x101), 0x0B);
    EXPECT_EQ(u16(code_at + 0x102), 0xCDEF);
    EXPECT_EQ(u8(code_at + 0x104), 0x06);
    EXPECT_EQ(u8(code_at + 0x105), 0) << "bytes past the table come back as 0";
}

// The entry points hand the stream work to their own routines, which a mod may replace.
TEST_F(DataCodes, EntryPointsCallTheUnitRoutines) {
    support::RoutineStub units(fn::encode_code_units, [this](uint8_t*, recomp_context* ctx) {
        const uint32_t list = recomp::arg_u32(ctx, 1);
        put_u8(list, 7);
        put_u8(list + 1, 255);
    });
    for (uint32_t i = 0; i < 52; i++) {
        put_u8(record_at + i, 0);
    }
    run(fn::encode_data_code, record_at, text_at, 0x25u);
    ASSERT_EQ(units.call_count(), 1u);
    EXPECT_EQ(recomp::arg_u32(&units.calls()[0].ctx, 2), 0x25u);
    // One character, then the end pair.
    EXPECT_EQ(u8(text_at), 0x82);
    EXPECT_EQ(u8(text_at + 2), 255);
    EXPECT_EQ(u8(text_at + 3), 17);

    uint8_t first_byte = 0;
    // first_byte is captured by reference, so the second decode sees its new value. The stub
    // reports success through r2 both times, leaving the byte alone to decide the result.
    support::RoutineStub decode_units(fn::decode_code_units, [&](uint8_t*, recomp_context* ctx) {
        put_u8(recomp::arg_u32(ctx, 0), first_byte);
        ctx->r2 = 1;
    });
    EXPECT_EQ(decode(byte_list{}), 1u);
    first_byte = 0x08;
    EXPECT_EQ(decode(byte_list{}), 0u) << "a decoded record with bit 0x08 is refused";
}

TEST_F(DataCodes, TablesAndHelpers) {
    EXPECT_EQ(run(fn::data_code_unit_of_char, 0x105u), 0u) << "the low 8 bits";
    EXPECT_EQ(run(fn::data_code_char, 1u), 42u);
    put_u8(ram::data_code_alphabet + 1, 0x77);
    EXPECT_EQ(run(fn::data_code_unit_of_char, 0x77u), 1u);
    // 70, one past the last position, means that no entry matched.
    EXPECT_EQ(run(fn::data_code_unit_of_char, 0x78u), 70u);
    put_u8(ram::data_code_blank_glyph, 1);
    put_u8(ram::data_code_blank_glyph + 1, 2);
    run(fn::put_unit_glyph, 255u, text_at);
    EXPECT_EQ(u16(text_at), 0x0102);
    // Position 28 moves past two skipped glyphs to 30, which is 0x1E.
    run(fn::put_unit_glyph, 28u, text_at);
    EXPECT_EQ(u16(text_at), 0x821E);
    EXPECT_FATAL(run(fn::data_code_char, 70u), 1, "data_code_char");
    for (uint32_t i = 0; i < 54; i++) {
        put_u8(code_at + i, static_cast<uint8_t>(i));
        put_u8(code_at + 0x100 + i, static_cast<uint8_t>(i));
    }
    EXPECT_EQ(run(fn::data_code_records_equal, code_at, code_at + 0x100), 1u);
    put_u8(code_at + 1, 99);
    EXPECT_EQ(run(fn::data_code_records_equal, code_at, code_at + 0x100), 1u) << "byte 1 is padding";
    // 0x35 is the last of the 54 bytes, so the comparison has to run to the very end.
    put_u8(code_at + 0x35, 0);
    EXPECT_EQ(run(fn::data_code_records_equal, code_at, code_at + 0x100), 0u);
}

} // namespace
