// The data-code codec (section 20): a 52-byte game record becomes a line of characters the
// player can write down, and such a line typed in again becomes the record, guarded by a
// CRC-32 over the payload units.
#include <array>

#include "byte_io/bit_field.hpp"
#include "us_frontend/routines.hpp"

#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"

namespace us::frontend {
namespace {

// Encoding turns the record into a 54-byte code record, packs that into at most 50 bytes by a
// table of bit widths, spreads the bytes over 6-bit units behind a header, mixes the units and
// writes them as glyphs. Decoding runs the same steps backwards from a unit list to the code
// record; code_record_to_record makes the last step to the game record separately. Both directions
// read the same width and scramble tables, so a change to either table changes every code.
// put_code_bit keeps its position within a unit in a global counter, which must be set to 0 before
// each new run of bits.
constexpr uint32_t data_code_section = 20;

constexpr uint32_t record_bytes = 52;
// Two bytes longer than the record: two zero bytes are put in front, and the fields follow in a
// slightly different order.
constexpr uint32_t code_record_bytes = 54;
constexpr uint32_t payload_bytes = 50;
// Units 0 to 5 offer 36 bits for the 32-bit checksum; units 6 and 7 hold the kind, the suppression
// flag and the unit count.
constexpr uint32_t header_units = 8;
// Rounded up: 50 bytes are 400 bits, and 405 / 6 gives 67 units, whose 402 bits leave 2 unused.
// With the header a code has 75 units.
constexpr uint32_t payload_units = (payload_bytes * 8 + 5) / 6;
constexpr uint32_t code_units = header_units + payload_units;
// The size of every unit buffer and the longest list the decoder reads. It must stay above
// code_units, since the encoder adds an end mark behind the last unit.
constexpr uint32_t max_units = 120;
constexpr uint32_t max_text_units = 109;
constexpr uint32_t alphabet_size = 70;
constexpr uint8_t end_mark = 255;
// 56 entries, enough for 54 widths and the end mark.
constexpr uint32_t width_table_bytes = 0x38;
constexpr uint8_t width_end_mark = 0xFF;
// Zero suppression: a map of one bit per byte 0..47, then the non-zero ones, then bytes 48-49.
constexpr uint32_t suppressed_bytes = 48;
// 48 flags take 6 bytes, so suppression pays off just when it removes at least that many zero
// bytes.
constexpr uint32_t suppression_map_bytes = suppressed_bytes / 8;
constexpr uint8_t rejected_record_bit = 0x08;
// Set in the stored 16-bit field when the value is not 0, which lets the decoder tell a real value
// from an empty field.
constexpr uint16_t rounded_value_mark = 0x4000;
constexpr uint16_t value_step_shift = 6;

// The header units 6 and 7.
using kind_high = vlm::BitField<4, 2, uint32_t, uint32_t>;
using count_high = vlm::BitField<0, 4, uint32_t, uint32_t>;
using kind_bit_1 = vlm::BitField<5, 1, uint32_t, uint32_t>;
using suppressed_flag = vlm::BitField<4, 1, bool, uint32_t>;
using count_low = vlm::BitField<0, 4, uint32_t, uint32_t>;
constexpr uint8_t unit_mask = 0x3F;
constexpr uint32_t unit_bits = 6;

using units_t = std::array<uint8_t, max_units>;
using payload_t = std::array<uint8_t, payload_bytes>;
using code_record_t = std::array<uint8_t, code_record_bytes>;

// Bits appended most significant first into bytes.
class bit_sink {
public:
    explicit bit_sink(payload_t& out) : out_(out) {}
    // Takes the low `count` bits. Bits are ORed in, so the target area must be 0 beforehand; once
    // the array is full, further bits are dropped silently. Putting 5 with a count of 3 into an
    // empty array gives 101 at the top of the first byte, 0xA0.
    void put(uint32_t value, unsigned count) {
        // The decrement is part of the test, so i runs from count - 1 down to 0 and a count of 0
        // does nothing.
        for (unsigned i = count; i-- > 0 && index_ < out_.size();) {
            out_[index_] = static_cast<uint8_t>(out_[index_] | ((value >> i) & 1u) << (7 - bit_));
            if (++bit_ == 8) {
                bit_ = 0;
                index_++;
            }
        }
    }
    // The number of bits stored so far, from which the packed length is worked out.
    size_t bits() const { return index_ * 8 + bit_; }

private:
    payload_t& out_;
    size_t index_ = 0;
    unsigned bit_ = 0;
};

// Bits taken most significant first from bytes; zero bits past the end.
class bit_source {
public:
    explicit bit_source(const payload_t& in) : in_(in) {}
    // The counterpart of bit_sink::put: the same widths in the same order give back the same
    // values.
    uint32_t get(unsigned count) {
        uint32_t v = 0;
        for (unsigned i = 0; i < count; i++) {
            const uint32_t bit = index_ < in_.size() ? (in_[index_] >> (7 - bit_)) & 1u : 0;
            v = v << 1 | bit;
            if (++bit_ == 8) {
                bit_ = 0;
                index_++;
            }
        }
        return v;
    }

private:
    const payload_t& in_;
    size_t index_ = 0;
    unsigned bit_ = 0;
};

// The number of bytes comes from the array type, so the caller's choice of type decides how much
// memory is read.
template <typename Array>
Array read_bytes(const routine& r, uint32_t addr) {
    Array out{};
    const auto bytes = r.span<uint8_t>(addr, static_cast<uint32_t>(out.size()));
    for (uint32_t i = 0; i < out.size(); i++) {
        out[i] = bytes[i];
    }
    return out;
}
// `count` may be smaller than the array, but must not exceed its size.
template <typename Array>
void write_bytes(const routine& r, uint32_t addr, const Array& in, size_t count) {
    const auto bytes = r.span<uint8_t>(addr, static_cast<uint32_t>(count));
    for (uint32_t i = 0; i < count; i++) {
        bytes[i] = in[i];
    }
}

// The width table: how many low bits of each code-record byte the code keeps.
std::vector<uint8_t> read_widths(const routine& r) {
    // The table is checked while it is read, so the pack and unpack loops can rely on widths of 0
    // to 8, at most 54 of them, and at most 400 bits in total.
    const auto table = r.span<uint8_t>(ram::data_code_width_table, width_table_bytes);
    std::vector<uint8_t> widths;
    uint32_t bits = 0;
    for (uint32_t i = 0;; i++) {
        // Tested before the entry is read, so a table without an end mark stops here and not
        // beyond its 56 bytes.
        if (i == width_table_bytes) {
            r.fatal("width table has no end mark\n");
        }
        const uint8_t w = table[i];
        if (w == width_end_mark) {
            return widths;
        }
        if (w > 8 || widths.size() == code_record_bytes) {
            r.fatal("width table entry %u (%u) does not fit the code record\n", i, w);
        }
        bits += w;
        // 400 bits is the whole payload area. Beyond that bit_sink would drop bits and the record
        // could not be restored.
        if (bits > payload_bytes * 8) {
            r.fatal("width table packs more than the payload area\n");
        }
        widths.push_back(w);
    }
}

// The code record's bytes in order (54), added to the payload area's bits by the width table;
// v0 = the bytes the packed bits reach.
void pack_by_width_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pack_by_width_table);
    const auto [from, to] = r.args<uint32_t, uint32_t>();
    const std::vector<uint8_t> widths = read_widths(r);
    const code_record_t bytes = read_bytes<code_record_t>(r, from);
    // The current contents are loaded because the bits are added to them; pack_code_record clears
    // the area first for this reason.
    payload_t payload = read_bytes<payload_t>(r, to);
    bit_sink sink(payload);
    for (size_t i = 0; i < widths.size(); i++) {
        // Bits above the width are lost: 0x3F with a width of 5 is stored as 0x1F. A width of 0
        // stores nothing, and unpacking gives that byte back as 0.
        sink.put(bytes[i], widths[i]);
    }
    write_bytes(r, to, payload, payload.size());
    // Rounded up to whole bytes: 301 bits give 308 / 8 = 38.
    r.ret(static_cast<uint32_t>((sink.bits() + 7) / 8));
}

// The payload area's bits back into the 54 bytes by the width table; bytes past the table's
// end are 0.
void unpack_by_width_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::unpack_by_width_table);
    const auto [from, to] = r.args<uint32_t, uint32_t>();
    const std::vector<uint8_t> widths = read_widths(r);
    const payload_t payload = read_bytes<payload_t>(r, from);
    // Starts as zeros, which is what gives the bytes beyond the last width their value.
    code_record_t bytes{};
    bit_source source(payload);
    for (size_t i = 0; i < widths.size(); i++) {
        bytes[i] = static_cast<uint8_t>(source.get(widths[i]));
    }
    write_bytes(r, to, bytes, bytes.size());
}

// The code record's fields in order, each big-endian, as the byte sequence the widths apply to.
constexpr struct {
    // The fields cover offsets 0x00 to 0x0F without a gap; the rest of the code record is plain
    // bytes and is copied singly.
    uint32_t offset, width;
} code_record_fields[] = {{0x00, 1}, {0x01, 1}, {0x02, 2}, {0x04, 4}, {0x08, 4}, {0x0C, 2}, {0x0E, 2}};
constexpr uint32_t code_record_bytes_from = 0x10;

void serialise_code_record(const routine& r, uint32_t record, uint32_t bytes) {
    for (const auto& f : code_record_fields) {
        const uint32_t v = f.width == 1 ? load<uint8_t>(r.rdram(), record + f.offset)
                           : f.width == 2 ? load<uint16_t>(r.rdram(), record + f.offset)
                                          : load<uint32_t>(r.rdram(), record + f.offset);
        for (uint32_t k = 0; k < f.width; k++) {
            // The shift starts at the highest byte: a 4-byte field uses 24, 16, 8, 0, which places
            // the high byte first.
            store<uint8_t>(r.rdram(), bytes + f.offset + k, static_cast<uint8_t>(v >> (8 * (f.width - 1 - k))));
        }
    }
    for (uint32_t i = code_record_bytes_from; i < code_record_bytes; i++) {
        store<uint8_t>(r.rdram(), bytes + i, load<uint8_t>(r.rdram(), record + i));
    }
}

// The exact reverse of serialise_code_record, driven by the same field table, so a changed field
// stays consistent in both directions.
void deserialise_code_record(const routine& r, uint32_t bytes, uint32_t record) {
    for (const auto& f : code_record_fields) {
        uint32_t v = 0;
        for (uint32_t k = 0; k < f.width; k++) {
            v = v << 8 | load<uint8_t>(r.rdram(), bytes + f.offset + k);
        }
        if (f.width == 1) {
            store<uint8_t>(r.rdram(), record + f.offset, static_cast<uint8_t>(v));
        } else if (f.width == 2) {
            store<uint16_t>(r.rdram(), record + f.offset, static_cast<uint16_t>(v));
        } else {
            store<uint32_t>(r.rdram(), record + f.offset, v);
        }
    }
    for (uint32_t i = code_record_bytes_from; i < code_record_bytes; i++) {
        store<uint8_t>(r.rdram(), record + i, load<uint8_t>(r.rdram(), bytes + i));
    }
}

// The payload area, cleared, then filled from the code record; v0 = the packed bytes.
void pack_code_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pack_code_record);
    const auto [record, payload] = r.args<uint32_t, uint32_t>();
    r.require(record, code_record_bytes);
    recomp::StackFrame frame(ctx, code_record_bytes);
    // The packer needs the fields as a byte sequence, so they are laid out in a temporary frame
    // and the record itself stays unchanged.
    serialise_code_record(r, record, frame.addr());
    // Must come before the packing, which ORs its bits in: old contents would otherwise mix with
    // the new ones.
    write_bytes(r, payload, payload_t{}, payload_bytes);
    r.ret(r.call(fn::pack_by_width_table, frame.addr(), payload));
}

// Goes through a temporary frame like the packing, so the record is written field by field after
// all its bytes have been unpacked.
void unpack_code_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::unpack_code_record);
    const auto [payload, record] = r.args<uint32_t, uint32_t>();
    r.require(record, code_record_bytes);
    recomp::StackFrame frame(ctx, code_record_bytes);
    r.call(fn::unpack_by_width_table, payload, frame.addr());
    deserialise_code_record(r, frame.addr(), record);
}

// Appends the low `count` bits of a value (at most 32), most significant first, to the unit at
// the address given; after the sixth bit of a unit the next one is cleared and becomes the
// current unit. v0 = the current unit's address afterwards.
void put_code_bit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::put_code_bit);
    auto [unit, value, count] = r.args<uint32_t, uint32_t, uint32_t>();
    if (count > 32) {
        r.fatal("%u bits asked for at once\n", count);
    }
    // The counter outlives the call, so the next call continues in the same unit. Eight bits
    // starting at 0 fill one unit, put two bits in the next and leave the counter at 2.
    auto filled = ram::code_unit_bits(rdram);
    for (uint32_t i = count; i-- > 0;) {
        const uint8_t n = filled;
        if (n >= unit_bits) {
            r.fatal("bit counter %u runs past a unit\n", n);
        }
        const auto current = r.span<uint8_t>(unit, 1);
        // Bit 5 of a unit is filled first: a counter of 0 shifts by 5, a counter of 5 by 0.
        current[0] = static_cast<uint8_t>(current[0] | ((value >> i) & 1u) << (unit_bits - 1 - n));
        if (n + 1 == unit_bits) {
            filled = 0;
            unit++;
            // Later bits are ORed in, so the next unit has to be cleared. This also happens when
            // no bits follow, so one more unit than was filled must be writable.
            r.span<uint8_t>(unit, 1)[0] = 0;
        } else {
            filled = static_cast<uint8_t>(n + 1);
        }
    }
    r.ret(unit);
}

// `count` bytes read from the 6-bit units at the first address, most significant bit first.
void units_to_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::units_to_bytes);
    const auto [units_addr, bytes_addr, count] = r.args<uint32_t, uint32_t, uint32_t>();
    if (count > max_units) {
        r.fatal("%u bytes asked for from the units\n", count);
    }
    // The units needed are rounded up: 4 bytes are 32 bits, and 37 / 6 gives 6 units.
    const auto units = r.span<uint8_t>(units_addr, (count * 8 + unit_bits - 1) / unit_bits);
    const auto bytes = r.span<uint8_t>(bytes_addr, count);
    for (uint32_t b = 0; b < count; b++) {
        uint8_t v = 0;
        for (uint32_t k = 0; k < 8; k++) {
            // The bit's number in the whole stream. The first bit of byte 1 is number 8: unit 1,
            // two places from the top, so a shift of 3.
            const uint32_t j = 8 * b + k;
            v = static_cast<uint8_t>(v << 1 | ((units[j / unit_bits] >> (unit_bits - 1 - j % unit_bits)) & 1u));
        }
        bytes[b] = v;
    }
}

// The suppressed form, or nothing when it would be longer than `packed` bytes.
bool suppress_zeros(payload_t& payload, size_t packed) {
    // Built separately, so a refusal leaves the payload exactly as it was.
    payload_t out{};
    size_t n = suppression_map_bytes;
    for (uint32_t i = 0; i < suppressed_bytes; i++) {
        if (payload[i] == 0) {
            // A set bit stands for a zero byte that is left out. Byte 10 is marked in map byte 1
            // with 0x80 >> 2 = 0x20.
            out[i / 8] = static_cast<uint8_t>(out[i / 8] | 0x80 >> (i % 8));
        } else {
            // The count only grows: once the suppressed form cannot fit it never will, and the
            // buffer must not be written past.
            if (n + 1 + 2 > packed || n + 1 + 2 > out.size()) {
                return false;
            }
            out[n++] = payload[i];
        }
    }
    // Needed apart from the check in the loop, which does not run when all 48 bytes are 0. With 50
    // packed bytes, at most 42 non-zero ones fit: 6 + 42 + 2 = 50.
    if (n + 2 > packed || n + 2 > out.size()) {
        return false;
    }
    out[n] = payload[suppressed_bytes];
    out[n + 1] = payload[suppressed_bytes + 1];
    payload = out;
    return true;
}

// Undoes the suppression; false when the map asks for more bytes than `available`.
bool expand_zeros(payload_t& payload, size_t available) {
    // Also built separately, so the payload is replaced just when the expansion succeeds.
    payload_t out{};
    size_t n = suppression_map_bytes;
    for (uint32_t i = 0; i < suppressed_bytes; i++) {
        if ((payload[i / 8] & (0x80 >> (i % 8))) == 0) {
            // A clear map bit asks for a stored byte, and `available` is how many bytes the
            // entered code really supplied.
            if (n >= available) {
                return false;
            }
            out[i] = payload[n++];
        }
    }
    // The last two bytes are not covered by the map and must still be present.
    if (n + 2 > available) {
        return false;
    }
    out[suppressed_bytes] = payload[n];
    out[suppressed_bytes + 1] = payload[n + 1];
    payload = out;
    return true;
}

// The units' bits, each unit from bit 0 up, dealt out in turn to the N output units, then
// scrambled by position.
void interleave(const routine& r, units_t& units, size_t n) {
    const auto scramble = r.span<uint8_t>(ram::data_code_scramble_table, 8);
    units_t out{};
    for (size_t j = 0; j < 6 * n; j++) {
        // With n = 75, the six bits of unit 0 are numbers 0 to 5 and go to six different output
        // units; bit 75 is the second one to reach output unit 0.
        const uint8_t bit = (units[j / 6] >> (j % 6)) & 1u;
        // Each output unit receives six bits, so the first one to arrive ends up in bit 5.
        out[j % n] = static_cast<uint8_t>((out[j % n] << 1 | bit) & unit_mask);
    }
    for (size_t i = 0; i < n; i++) {
        // The XOR value depends on the position modulo 8. Masking keeps the result at 63 or below,
        // so no unit can be mistaken for the end mark.
        units[i] = static_cast<uint8_t>((out[i] ^ scramble[i % 8]) & unit_mask);
    }
}

void deinterleave(const routine& r, units_t& units, size_t n) {
    const auto scramble = r.span<uint8_t>(ram::data_code_scramble_table, 8);
    units_t in{};
    for (size_t i = 0; i < n; i++) {
        // Scrambling came last in interleave, so it is undone first; the same XOR restores the
        // value.
        in[i] = static_cast<uint8_t>((units[i] ^ scramble[i % 8]) & unit_mask);
    }
    units_t out{};
    for (size_t j = 0; j < 6 * n; j++) {
        const size_t source = j % n;
        // Which round of the dealing the bit belongs to. Round 0 was shifted up to bit 5, round 5
        // stayed in bit 0.
        const unsigned taken = static_cast<unsigned>(j / n);
        const uint8_t bit = (in[source] >> (5 - taken)) & 1u;
        // Bits enter at the top and move down, so after six of them the first is in bit 0, where
        // interleave took it from.
        out[j / 6] = static_cast<uint8_t>(out[j / 6] >> 1 | bit << 5);
    }
    units = out;
}

// CRC-32 of `count` unit bytes in emulated memory, each unit taken as one byte.
uint32_t units_crc(const routine& r, uint32_t units, size_t count) {
    return r.call(engine::fn::crc32_bytes, units, static_cast<uint32_t>(count));
}

void data_code_records_equal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::data_code_records_equal);
    const auto [a_addr, b_addr] = r.args<uint32_t, uint32_t>();
    const auto a = r.span<uint8_t>(a_addr, code_record_bytes);
    const auto b = r.span<uint8_t>(b_addr, code_record_bytes);
    bool equal = true;
    for (uint32_t i = 0; i < code_record_bytes; i++) {
        // Byte +1 is padding.
        equal = equal && (i == 1 || static_cast<uint8_t>(a[i]) == static_cast<uint8_t>(b[i]));
    }
    r.ret(uint32_t{equal});
}

// The unit value is looked up in the alphabet, and the position found, not the value itself,
// selects the glyph.
void put_code_char(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::put_code_char);
    const auto [unit, out] = r.args<uint8_t, uint32_t>();
    const uint32_t position = r.call(fn::data_code_unit_of_char, unit);
    r.call(fn::put_unit_glyph, position, out);
}

void data_code_unit_of_char(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::data_code_unit_of_char);
    const auto [unit] = r.args<uint8_t>();
    const auto alphabet = r.span<uint8_t>(ram::data_code_alphabet, alphabet_size);
    // The first match wins. A value that is absent gives 70, one past the last valid position.
    uint32_t p = 0;
    while (p < alphabet_size && alphabet[p] != unit) {
        p++;
    }
    r.ret(p);
}

void data_code_char(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::data_code_char);
    const auto [position] = r.args<uint32_t>();
    // Position 70, the not-found result of data_code_unit_of_char, is refused here.
    r.require_index(position, alphabet_size, "alphabet position");
    r.ret(uint32_t{r.span<uint8_t>(ram::data_code_alphabet, alphabet_size)[position]});
}

void put_unit_glyph(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::put_unit_glyph);
    const auto [position, out] = r.args<uint8_t, uint32_t>();
    // Each glyph takes two bytes, and one cell is skipped after every 14: position 13 uses cell
    // 13, 14 uses cell 15, and 28 uses cell 30.
    const uint32_t from = position == end_mark ? ram::data_code_blank_glyph
                                               : ram::data_code_glyphs + 2 * (position + position / 14u);
    const auto glyph = r.span<uint8_t>(from, 2);
    const auto text = r.span<uint8_t>(out, 2);
    text[0] = static_cast<uint8_t>(glyph[0]);
    text[1] = static_cast<uint8_t>(glyph[1]);
}

void format_data_code_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::format_data_code_text);
    const auto [units_addr, text] = r.args<uint32_t, uint32_t>();
    uint32_t out = text;
    for (uint32_t i = 0; i < max_text_units; i++) {
        // Read one at a time because the list's length is unknown until its end mark is met.
        const uint8_t unit = r.span<uint8_t>(units_addr + i, 1)[0];
        if (unit == end_mark) {
            break;
        }
        r.call(fn::put_code_char, unit, out);
        out += 2;
        // Tested before the group of 5, since every multiple of 20 is also a multiple of 5 and
        // gets just the longer mark. A 75-unit code takes 150 bytes of glyphs, 3 marks of 2 bytes,
        // 12 group marks and 2 closing bytes: 170 in all.
        if ((i + 1) % 20 == 0) {
            const auto mark = r.span<uint8_t>(out, 2);
            mark[0] = 255;
            mark[1] = 16;
            out += 2;
        } else if ((i + 1) % 5 == 0) {
            r.span<uint8_t>(out, 1)[0] = static_cast<uint8_t>(r.span<uint8_t>(ram::data_code_group_mark, 1)[0]);
            out += 1;
        }
    }
    const auto end = r.span<uint8_t>(out, 2);
    end[0] = 255;
    end[1] = 17;
}

void code_record_to_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::code_record_to_record);
    const auto [from, to] = r.args<uint32_t, uint32_t>();
    const auto s = r.span<uint8_t>(from, code_record_bytes);
    const auto d = r.span<uint8_t>(to, record_bytes);
    for (uint32_t i = 0; i < 8; i++) {
        d[i] = static_cast<uint8_t>(s[4 + i]);
    }
    d[8] = static_cast<uint8_t>(s[0x0C]);
    d[9] = static_cast<uint8_t>(s[0x0D]);
    const uint16_t field = static_cast<uint16_t>(s[2] << 8 | s[3]);
    // A field below the mark means 0. Otherwise its low 10 bits count steps of 64: 0x4005 gives 5
    // * 64 = 320.
    const uint16_t value = field < rounded_value_mark ? 0 : static_cast<uint16_t>((field & 0x3FF) << value_step_shift);
    d[0x0A] = static_cast<uint8_t>(value >> 8);
    d[0x0B] = static_cast<uint8_t>(value);
    for (uint32_t i = 0x0C; i < record_bytes; i++) {
        // From 0x0C on, the two forms differ just by the two bytes put in front.
        d[i] = static_cast<uint8_t>(s[i + 2]);
    }
}

void record_to_code_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_to_code_record);
    const auto [from, to] = r.args<uint32_t, uint32_t>();
    const auto s = r.span<uint8_t>(from, record_bytes);
    const auto d = r.span<uint8_t>(to, code_record_bytes);
    // Byte 0 stays 0, so a code made from a game record does not carry the bit that
    // decode_data_code rejects.
    d[0] = 0;
    d[1] = 0;
    const uint16_t value = static_cast<uint16_t>(s[0x0A] << 8 | s[0x0B]);
    // Values below 64 become 0; others are rounded down to a multiple of 64. 1000 is stored as
    // 0x4000 | 15 = 0x400F and comes back as 960, so a round trip is not exact for this value.
    const uint16_t field = value < (1u << value_step_shift) ? 0 : static_cast<uint16_t>(rounded_value_mark | value >> value_step_shift);
    d[2] = static_cast<uint8_t>(field >> 8);
    d[3] = static_cast<uint8_t>(field);
    for (uint32_t i = 0; i < 8; i++) {
        d[4 + i] = static_cast<uint8_t>(s[i]);
    }
    d[0x0C] = static_cast<uint8_t>(s[8]);
    d[0x0D] = static_cast<uint8_t>(s[9]);
    for (uint32_t i = 0x0C; i < record_bytes; i++) {
        d[i + 2] = static_cast<uint8_t>(s[i]);
    }
}

// The code record as a unit list: the payload packed (and its zeros suppressed when that is not
// longer), the header with the kind, the flag and the count, the checksum, then the units
// interleaved, scrambled and ended by 255.
void encode_code_units(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::encode_code_units);
    const auto [record, list, kind] = r.args<uint32_t, uint32_t, uint8_t>();
    // The two extra bytes bring the 50-byte payload to 52, so the units begin at a multiple of 4
    // from the frame's start.
    recomp::StackFrame frame(ctx, payload_bytes + 2 + max_units);
    const uint32_t payload_addr = frame.addr();
    const uint32_t units_addr = frame.addr(payload_bytes + 2);
    const size_t packed = r.call(fn::pack_code_record, record, payload_addr);
    payload_t payload = read_bytes<payload_t>(r, payload_addr);
    // Limited by the packed length, not by 50, so the suppressed form is used just when it is no
    // longer than the plain one.
    const bool suppressed = suppress_zeros(payload, packed);

    // The payload from unit 8 on, bit by bit; the header units follow once the payload's
    // checksum is known.
    write_bytes(r, units_addr, units_t{}, max_units);
    ram::code_unit_bits(rdram) = 0;
    uint32_t unit = units_addr + header_units;
    // All 50 bytes are written, even after suppression, so every code has 75 units.
    for (uint8_t b : payload) {
        unit = r.call(fn::put_code_bit, unit, uint32_t{b}, 8u);
    }
    const auto header = r.span<uint8_t>(units_addr, header_units);
    // The count is split: 75 is 0x4B, so unit 6 gets 4 and unit 7 gets 11. Of the kind, bits 4 and
    // 5 go to unit 6 and bit 1 to unit 7.
    header[6] = static_cast<uint8_t>(kind_high::make(kind >> 4) | count_high::make(code_units >> 4));
    header[7] = static_cast<uint8_t>(kind_bit_1::make(kind >> 1) | suppressed_flag::make(suppressed) |
                                     count_low::make(code_units));
    // Covers the 67 payload units as they are before mixing; the header units are not included.
    const uint32_t crc = units_crc(r, units_addr + header_units, payload_units);
    ram::code_unit_bits(rdram) = 0;
    // 32 bits fill five units and two bits of unit 5. The clearing of the next unit therefore ends
    // at unit 5 and leaves the header units 6 and 7 intact.
    r.call(fn::put_code_bit, units_addr, crc, 32u);

    units_t units = read_bytes<units_t>(r, units_addr);
    interleave(r, units, code_units);
    // Added after the mixing, so it keeps its value of 255 and can be recognised.
    units[code_units] = end_mark;
    write_bytes(r, list, units, code_units + 1);
}

void encode_data_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::encode_data_code);
    const auto [record, text, kind] = r.args<uint32_t, uint32_t, uint8_t>();
    // Holds the code record, padded from 54 to 56 bytes, and 76 list bytes: the 75 units and their
    // end mark.
    recomp::StackFrame frame(ctx, code_record_bytes + 2 + code_units + 1);
    const uint32_t code_addr = frame.addr();
    const uint32_t units_addr = frame.addr(code_record_bytes + 2);
    r.call(fn::record_to_code_record, record, code_addr);
    r.call(fn::encode_code_units, code_addr, units_addr, uint32_t{kind});
    r.call(fn::format_data_code_text, units_addr, text);
}

// Accepts a unit list (v0 = 1) or rejects it (0) at the first failed test; only an accepted list
// writes the code record.
void decode_code_units(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decode_code_units);
    const auto [record, list] = r.args<uint32_t, uint32_t>();
    units_t units{};
    size_t n = 0;
    for (;; n++) {
        // A list with no end mark within 120 units is rejected, which also keeps the index inside
        // the array.
        if (n == max_units) {
            r.ret(0u);
            return;
        }
        const uint8_t unit = r.span<uint8_t>(list + static_cast<uint32_t>(n), 1)[0];
        if (unit == end_mark) {
            break;
        }
        // The end mark has been dealt with above, so anything else over 63 cannot be a unit.
        if (unit > unit_mask) {
            r.ret(0u);
            return;
        }
        units[n] = unit;
    }
    // Units 6 and 7 are read below, so a shorter list has no usable header.
    if (n < header_units) {
        r.ret(0u);
        return;
    }
    // Uses the entered length, since the count is itself mixed into the units and cannot be read
    // before this. A list with a unit missing is therefore unmixed wrongly.
    deinterleave(r, units, n);
    const uint32_t count = count_high::get(units[6]) << 4 | count_low::get(units[7]);
    // The count may not run past the units entered nor the payload past its area.
    if (count <= header_units || count > n || (count - header_units) * unit_bits / 8 > payload_bytes) {
        // With 67 payload units, 402 / 8 gives 50 and the list passes; 68 give 408 / 8 = 51, one
        // byte more than the area holds.
        r.ret(0u);
        return;
    }
    recomp::StackFrame frame(ctx, max_units + payload_bytes + 2 + 4);
    const uint32_t units_addr = frame.addr();
    const uint32_t payload_addr = frame.addr(max_units);
    const uint32_t crc_addr = frame.addr(max_units + payload_bytes + 2);
    write_bytes(r, units_addr, units, max_units);
    // The checksum is the first 32 bits of the list, so it comes out of units 0 to 5 as four
    // bytes, high byte first.
    r.call(fn::units_to_bytes, units_addr, crc_addr, 4u);
    if (units_crc(r, units_addr + header_units, count - header_units) != load<uint32_t>(rdram, crc_addr)) {
        r.ret(0u);
        return;
    }
    // Rounded down to whole bytes: for 67 units, 402 / 8 = 50, which leaves out the 2 unused bits.
    const size_t available = (count - header_units) * unit_bits / 8;
    // A shorter code fills just part of the area; the rest must read as 0 when it is unpacked.
    write_bytes(r, payload_addr, payload_t{}, payload_bytes);
    r.call(fn::units_to_bytes, units_addr + header_units, payload_addr, static_cast<uint32_t>(available));
    payload_t payload = read_bytes<payload_t>(r, payload_addr);
    if (suppressed_flag::get(units[7]) && !expand_zeros(payload, available)) {
        r.ret(0u);
        return;
    }
    write_bytes(r, payload_addr, payload, payload.size());
    // The first write to the caller's record, reached after all tests have passed.
    r.call(fn::unpack_code_record, payload_addr, record);
    r.ret(1u);
}

void decode_data_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decode_data_code);
    const auto [record, list] = r.args<uint32_t, uint32_t>();
    // The order matters: the record's first byte is looked at just when the list was accepted. If
    // its rejected bit is set, the result is 0 although the record has been written, so a caller
    // must go by the result.
    const bool accepted =
        r.call(fn::decode_code_units, record, list) != 0 && (r.span<uint8_t>(record, 1)[0] & rejected_record_bit) == 0;
    r.ret(uint32_t{accepted});
}

} // namespace

// Pairs the routines with section 20. The helpers that are plain C++ functions, such as interleave
// and suppress_zeros, are called directly and have no entry.
routine_table data_code_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(data_code_records_equal),
        US_ROUTINE(pack_by_width_table),
        US_ROUTINE(unpack_by_width_table),
        US_ROUTINE(put_code_bit),
        US_ROUTINE(encode_code_units),
        US_ROUTINE(units_to_bytes),
        US_ROUTINE(decode_code_units),
        US_ROUTINE(pack_code_record),
        US_ROUTINE(unpack_code_record),
        US_ROUTINE(put_code_char),
        US_ROUTINE(data_code_unit_of_char),
        US_ROUTINE(data_code_char),
        US_ROUTINE(put_unit_glyph),
        US_ROUTINE(format_data_code_text),
        US_ROUTINE(code_record_to_record),
        US_ROUTINE(record_to_code_record),
        US_ROUTINE(encode_data_code),
        US_ROUTINE(decode_data_code),
    };
    return {data_code_section, table};
}

} // namespace us::frontend
