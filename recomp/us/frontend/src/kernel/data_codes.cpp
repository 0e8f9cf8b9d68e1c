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

constexpr uint32_t data_code_section = 20;

constexpr uint32_t record_bytes = 52;
constexpr uint32_t code_record_bytes = 54;
constexpr uint32_t payload_bytes = 50;
constexpr uint32_t header_units = 8;
constexpr uint32_t payload_units = (payload_bytes * 8 + 5) / 6;
constexpr uint32_t code_units = header_units + payload_units;
constexpr uint32_t max_units = 120;
constexpr uint32_t max_text_units = 109;
constexpr uint32_t alphabet_size = 70;
constexpr uint8_t end_mark = 255;
constexpr uint32_t width_table_bytes = 0x38;
constexpr uint8_t width_end_mark = 0xFF;
// Zero suppression: a map of one bit per byte 0..47, then the non-zero ones, then bytes 48-49.
constexpr uint32_t suppressed_bytes = 48;
constexpr uint32_t suppression_map_bytes = suppressed_bytes / 8;
constexpr uint8_t rejected_record_bit = 0x08;
constexpr uint16_t rounded_value_mark = 0x4000;
constexpr uint16_t value_step_shift = 6;

// The header units 6 and 7.
using kind_high = vlm::BitField<4, 2, uint32_t, uint32_t>;
using count_high = vlm::BitField<0, 4, uint32_t, uint32_t>;
using kind_bit_1 = vlm::BitField<5, 1, uint32_t, uint32_t>;
using suppressed_flag = vlm::BitField<4, 1, bool, uint32_t>;
using count_low = vlm::BitField<0, 4, uint32_t, uint32_t>;
constexpr uint8_t unit_mask = 0x3F;

using units_t = std::array<uint8_t, max_units>;
using payload_t = std::array<uint8_t, payload_bytes>;
using code_record_t = std::array<uint8_t, code_record_bytes>;

// Bits appended most significant first into a byte sequence of `Bits` per element.
template <unsigned Bits, typename Out>
class bit_sink {
public:
    explicit bit_sink(Out& out) : out_(out) {}
    bool put(uint32_t value, unsigned count) {
        for (unsigned i = count; i-- > 0;) {
            if (index_ >= out_.size()) {
                return false;
            }
            // Counts above 32 put leading zero bits (the header's room).
            const uint32_t bit = i < 32 ? (value >> i) & 1u : 0u;
            out_[index_] = static_cast<uint8_t>(out_[index_] | (bit << (Bits - 1 - bit_)));
            if (++bit_ == Bits) {
                bit_ = 0;
                index_++;
            }
        }
        return true;
    }
    size_t bits() const { return index_ * Bits + bit_; }

private:
    Out& out_;
    size_t index_ = 0;
    unsigned bit_ = 0;
};

template <unsigned Bits, typename In>
class bit_source {
public:
    bit_source(const In& in, size_t count) : in_(in), count_(count) {}
    uint32_t get(unsigned count) {
        uint32_t v = 0;
        for (unsigned i = 0; i < count; i++) {
            const uint32_t bit = index_ < count_ ? (in_[index_] >> (Bits - 1 - bit_)) & 1u : 0;
            v = v << 1 | bit;
            if (++bit_ == Bits) {
                bit_ = 0;
                index_++;
            }
        }
        return v;
    }

private:
    const In& in_;
    size_t count_;
    size_t index_ = 0;
    unsigned bit_ = 0;
};

// The width table: how many low bits of each code-record byte the code keeps.
std::vector<uint8_t> read_widths(const routine& r) {
    const auto table = r.span<uint8_t>(ram::data_code_width_table, width_table_bytes);
    std::vector<uint8_t> widths;
    uint32_t bits = 0;
    for (uint32_t i = 0;; i++) {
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
        if (bits > payload_bytes * 8) {
            r.fatal("width table packs more than the payload area\n");
        }
        widths.push_back(w);
    }
}

// The packed bytes of the payload area that the widths fill.
size_t pack_code_record(const routine& r, const code_record_t& record, payload_t& payload) {
    const std::vector<uint8_t> widths = read_widths(r);
    payload.fill(0);
    bit_sink<8, payload_t> sink(payload);
    for (size_t i = 0; i < widths.size(); i++) {
        sink.put(record[i], widths[i]);
    }
    return (sink.bits() + 7) / 8;
}

code_record_t unpack_code_record(const routine& r, const payload_t& payload) {
    const std::vector<uint8_t> widths = read_widths(r);
    code_record_t record{};
    bit_source<8, payload_t> source(payload, payload.size());
    for (size_t i = 0; i < widths.size(); i++) {
        record[i] = static_cast<uint8_t>(source.get(widths[i]));
    }
    return record;
}

// The suppressed form, or nothing when it would be longer than `packed` bytes.
bool suppress_zeros(payload_t& payload, size_t packed) {
    payload_t out{};
    size_t n = suppression_map_bytes;
    for (uint32_t i = 0; i < suppressed_bytes; i++) {
        if (payload[i] == 0) {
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
    payload_t out{};
    size_t n = suppression_map_bytes;
    for (uint32_t i = 0; i < suppressed_bytes; i++) {
        if ((payload[i / 8] & (0x80 >> (i % 8))) == 0) {
            if (n >= available) {
                return false;
            }
            out[i] = payload[n++];
        }
    }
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
        const uint8_t bit = (units[j / 6] >> (j % 6)) & 1u;
        out[j % n] = static_cast<uint8_t>((out[j % n] << 1 | bit) & unit_mask);
    }
    for (size_t i = 0; i < n; i++) {
        units[i] = static_cast<uint8_t>((out[i] ^ scramble[i % 8]) & unit_mask);
    }
}

void deinterleave(const routine& r, units_t& units, size_t n) {
    const auto scramble = r.span<uint8_t>(ram::data_code_scramble_table, 8);
    units_t in{};
    for (size_t i = 0; i < n; i++) {
        in[i] = static_cast<uint8_t>((units[i] ^ scramble[i % 8]) & unit_mask);
    }
    units_t out{};
    for (size_t j = 0; j < 6 * n; j++) {
        const size_t source = j % n;
        const unsigned taken = static_cast<unsigned>(j / n);
        const uint8_t bit = (in[source] >> (5 - taken)) & 1u;
        out[j / 6] = static_cast<uint8_t>(out[j / 6] >> 1 | bit << 5);
    }
    units = out;
}

// CRC-32 of `count` unit bytes through the kernel's routine, on an emulated copy.
uint32_t units_crc(const routine& r, const units_t& units, size_t first, size_t count) {
    recomp::StackFrame frame(r.ctx(), max_units);
    const auto bytes = r.span<uint8_t>(frame.addr(), max_units);
    for (size_t i = 0; i < count; i++) {
        bytes[i] = units[first + i];
    }
    return r.call(engine::fn::crc32_bytes, frame.addr(), static_cast<uint32_t>(count));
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
    uint32_t p = 0;
    while (p < alphabet_size && alphabet[p] != unit) {
        p++;
    }
    r.ret(p);
}

void data_code_char(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::data_code_char);
    const auto [position] = r.args<uint32_t>();
    r.require_index(position, alphabet_size, "alphabet position");
    r.ret(uint32_t{r.span<uint8_t>(ram::data_code_alphabet, alphabet_size)[position]});
}

void put_unit_glyph(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::put_unit_glyph);
    const auto [position, out] = r.args<uint8_t, uint32_t>();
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
        const uint8_t unit = r.span<uint8_t>(units_addr + i, 1)[0];
        if (unit == end_mark) {
            break;
        }
        r.call(fn::put_code_char, unit, out);
        out += 2;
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
    const uint16_t value = field < rounded_value_mark ? 0 : static_cast<uint16_t>((field & 0x3FF) << value_step_shift);
    d[0x0A] = static_cast<uint8_t>(value >> 8);
    d[0x0B] = static_cast<uint8_t>(value);
    for (uint32_t i = 0x0C; i < record_bytes; i++) {
        d[i] = static_cast<uint8_t>(s[i + 2]);
    }
}

void record_to_code_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_to_code_record);
    const auto [from, to] = r.args<uint32_t, uint32_t>();
    const auto s = r.span<uint8_t>(from, record_bytes);
    const auto d = r.span<uint8_t>(to, code_record_bytes);
    d[0] = 0;
    d[1] = 0;
    const uint16_t value = static_cast<uint16_t>(s[0x0A] << 8 | s[0x0B]);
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

void encode_data_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::encode_data_code);
    const auto [record, text, kind] = r.args<uint32_t, uint32_t, uint8_t>();
    recomp::StackFrame frame(ctx, code_record_bytes + max_units + 2);
    const uint32_t code_addr = frame.addr();
    const uint32_t units_addr = frame.addr(code_record_bytes + 2);
    r.call(fn::record_to_code_record, record, code_addr);
    code_record_t code{};
    const auto code_bytes = r.span<uint8_t>(code_addr, code_record_bytes);
    for (uint32_t i = 0; i < code_record_bytes; i++) {
        code[i] = code_bytes[i];
    }
    payload_t payload{};
    const size_t packed = pack_code_record(r, code, payload);
    const bool suppressed = suppress_zeros(payload, packed);

    units_t units{};
    bit_sink<6, units_t> payload_sink(units);
    payload_sink.put(0, header_units * 6);
    for (uint8_t b : payload) {
        payload_sink.put(b, 8);
    }
    units[6] = static_cast<uint8_t>(kind_high::make(kind >> 4) | count_high::make(code_units >> 4));
    units[7] = static_cast<uint8_t>(kind_bit_1::make(kind >> 1) | suppressed_flag::make(suppressed) |
                                    count_low::make(code_units));
    const uint32_t crc = units_crc(r, units, header_units, payload_units);
    bit_sink<6, units_t> crc_sink(units);
    crc_sink.put(crc, 32);

    interleave(r, units, code_units);
    const auto out = r.span<uint8_t>(units_addr, code_units + 1);
    for (uint32_t i = 0; i < code_units; i++) {
        out[i] = units[i];
    }
    out[code_units] = end_mark;
    r.call(fn::format_data_code_text, units_addr, text);
}

// Accepts a unit list or rejects it (false) at the first failed test; on acceptance the code
// record is written.
bool decode_code_units(const routine& r, uint32_t record_addr, uint32_t list) {
    units_t units{};
    size_t n = 0;
    for (;; n++) {
        if (n == max_units) {
            return false;
        }
        const uint8_t unit = r.span<uint8_t>(list + static_cast<uint32_t>(n), 1)[0];
        if (unit == end_mark) {
            break;
        }
        if (unit > unit_mask) {
            return false;
        }
        units[n] = unit;
    }
    if (n < header_units) {
        return false;
    }
    deinterleave(r, units, n);
    const uint32_t count = count_high::get(units[6]) << 4 | count_low::get(units[7]);
    // The count may not run past the units entered nor the payload past its area.
    if (count <= header_units || count > n || (count - header_units) * 6 / 8 > payload_bytes) {
        return false;
    }
    bit_source<6, units_t> crc_source(units, header_units);
    const uint32_t crc = crc_source.get(32);
    if (units_crc(r, units, header_units, count - header_units) != crc) {
        return false;
    }
    payload_t payload{};
    const size_t available = (count - header_units) * 6 / 8;
    bit_source<6, units_t> payload_source(units, count);
    payload_source.get(header_units * 6);
    for (size_t i = 0; i < available; i++) {
        payload[i] = static_cast<uint8_t>(payload_source.get(8));
    }
    if (suppressed_flag::get(units[7]) && !expand_zeros(payload, available)) {
        return false;
    }
    const code_record_t code = unpack_code_record(r, payload);
    const auto out = r.span<uint8_t>(record_addr, code_record_bytes);
    for (uint32_t i = 0; i < code_record_bytes; i++) {
        out[i] = code[i];
    }
    return true;
}

void decode_data_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decode_data_code);
    const auto [record, list] = r.args<uint32_t, uint32_t>();
    const bool accepted = decode_code_units(r, record, list) &&
                          (r.span<uint8_t>(record, 1)[0] & rejected_record_bit) == 0;
    r.ret(uint32_t{accepted});
}

} // namespace

routine_table data_code_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(data_code_records_equal),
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
