// The engine library's own byte-block routines and the CRC-32 of the save data. They work a
// byte at a time on emulated memory (the CRC a word at a time between word boundaries), so any
// alignment is fine.
#include "us_engine/routines.hpp"

#include <array>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::engine {
namespace {

// Counts are signed words: zero or less touches nothing.
uint32_t block_length(int32_t n) { return n > 0 ? static_cast<uint32_t>(n) : 0u; }

void fill_block(const routine& r, uint8_t value) {
    const auto [addr, count] = r.args<uint32_t, int32_t>();
    const uint32_t n = block_length(count);
    if (n > 0) {
        recomp::fill_rdram(r.rdram(), addr, value, n, r.who());
    }
}

// Forwards, a byte at a time: a destination overlapping the source from above sees the bytes
// already copied again, as on the console.
void copy_block(const routine& r) {
    const auto [src_addr, dst_addr, count] = r.args<uint32_t, uint32_t, int32_t>();
    const uint32_t n = block_length(count);
    if (n == 0) {
        return;
    }
    const mem_span<uint8_t> src = r.span<uint8_t>(src_addr, n);
    const mem_span<uint8_t> dst = r.span<uint8_t>(dst_addr, n);
    for (uint32_t i = 0; i < n; i++) {
        dst[i] = src[i];
    }
}

// Most significant bit first, polynomial 0x04C11DB7, no reflection. Table k carries a byte
// through k further bytes, so that four bytes take one step.
using crc_table = std::array<uint32_t, 256>;
constexpr std::array<crc_table, 4> crc32_msb_tables = [] {
    std::array<crc_table, 4> t{};
    for (uint32_t b = 0; b < 256; b++) {
        uint32_t crc = b << 24;
        for (int k = 0; k < 8; k++) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
        t[0][b] = crc;
    }
    for (uint32_t k = 1; k < 4; k++) {
        for (uint32_t b = 0; b < 256; b++) {
            t[k][b] = (t[k - 1][b] << 8) ^ t[0][t[k - 1][b] >> 24];
        }
    }
    return t;
}();

uint32_t crc32_byte(uint32_t crc, uint8_t b) { return (crc << 8) ^ crc32_msb_tables[0][(crc >> 24) ^ b]; }

// An aligned word holds its four bytes with the first one highest, the order the checksum
// takes them in.
uint32_t crc32_word(uint32_t crc, uint32_t word) {
    const std::array<crc_table, 4>& t = crc32_msb_tables;
    crc ^= word;
    return t[3][crc >> 24] ^ t[2][(crc >> 16) & 0xFF] ^ t[1][(crc >> 8) & 0xFF] ^ t[0][crc & 0xFF];
}

void clear_bytes(uint8_t* rdram, recomp_context* ctx) { fill_block(routine(rdram, ctx, fn::clear_bytes), 0x00); }

void fill_bytes_ff(uint8_t* rdram, recomp_context* ctx) { fill_block(routine(rdram, ctx, fn::fill_bytes_ff), 0xFF); }

void copy_bytes(uint8_t* rdram, recomp_context* ctx) { copy_block(routine(rdram, ctx, fn::copy_bytes)); }

void copy_bytes_b(uint8_t* rdram, recomp_context* ctx) { copy_block(routine(rdram, ctx, fn::copy_bytes_b)); }

void bytes_differ(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bytes_differ);
    const auto [a_addr, b_addr, count] = r.args<uint32_t, uint32_t, int32_t>();
    const uint32_t n = block_length(count);
    const mem_span<uint8_t> a = r.span<uint8_t>(a_addr, n);
    const mem_span<uint8_t> b = r.span<uint8_t>(b_addr, n);
    for (uint32_t i = 0; i < n; i++) {
        if (a[i] != b[i]) {
            r.ret(1);
            return;
        }
    }
    r.ret(0);
}

void sum_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sum_bytes);
    const auto [addr, count] = r.args<uint32_t, int32_t>();
    const mem_span<uint8_t> bytes = r.span<uint8_t>(addr, block_length(count));
    uint32_t sum = 0;
    for (uint32_t i = 0; i < bytes.size(); i++) {
        sum += bytes[i];
    }
    r.ret(sum);
}

// The whole block is checked once; the bytes up to the first word boundary and after the last
// one are taken one by one, the words between four at a time.
void crc32_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::crc32_bytes);
    const auto [addr, count] = r.args<uint32_t, int32_t>();
    const uint32_t n = block_length(count);
    r.require(addr, n);
    uint32_t crc = 0xFFFFFFFFu;
    uint32_t a = addr;
    const uint32_t end = addr + n;
    for (; a != end && (a & 3) != 0; a++) {
        crc = crc32_byte(crc, recomp::load_u8(rdram, a));
    }
    for (; end - a >= 4; a += 4) {
        crc = crc32_word(crc, recomp::load_u32(rdram, a));
    }
    for (; a != end; a++) {
        crc = crc32_byte(crc, recomp::load_u8(rdram, a));
    }
    r.ret(~crc);
}

} // namespace

routine_table byte_block_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_bytes),  US_ROUTINE(fill_bytes_ff), US_ROUTINE(copy_bytes),
        US_ROUTINE(copy_bytes_b), US_ROUTINE(bytes_differ),  US_ROUTINE(sum_bytes),
        US_ROUTINE(crc32_bytes),
    };
    return {main_segment, table};
}

} // namespace us::engine
