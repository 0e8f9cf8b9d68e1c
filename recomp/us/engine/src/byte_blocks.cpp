// The engine library's own byte-block routines and the CRC-32 of the save data. They work a
// byte at a time on emulated memory, so any alignment is fine.
#include "us_engine/routines.hpp"

#include <array>

#include "librecomp/translated.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/numbers.hpp"
#include "us_common/record.hpp"

namespace us {
namespace {

// Counts are signed words: zero or less touches nothing.
uint32_t block_length(const recomp_context* ctx, unsigned arg) {
    const int32_t n = recomp::arg_s32(ctx, arg);
    return n > 0 ? static_cast<uint32_t>(n) : 0u;
}

void fill_block(uint8_t* rdram, recomp_context* ctx, uint8_t value, const char* who) {
    const uint32_t addr = recomp::arg_u32(ctx, 0);
    const uint32_t n = block_length(ctx, 1);
    if (n > 0) {
        recomp::fill_rdram(rdram, addr, value, n, who);
    }
}

// Forwards, a byte at a time: a destination overlapping the source from above sees the bytes
// already copied again, as on the console.
void copy_block(uint8_t* rdram, recomp_context* ctx, const char* who) {
    const uint32_t src = recomp::arg_u32(ctx, 0);
    const uint32_t dst = recomp::arg_u32(ctx, 1);
    const uint32_t n = block_length(ctx, 2);
    if (n == 0) {
        return;
    }
    require_range(src, n, who);
    require_range(dst, n, who);
    for (uint32_t i = 0; i < n; i++) {
        recomp::store_u8(rdram, dst + i, recomp::load_u8(rdram, src + i));
    }
}

// Most significant bit first, polynomial 0x04C11DB7, no reflection.
constexpr std::array<uint32_t, 256> crc32_msb_table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t b = 0; b < 256; b++) {
        uint32_t crc = b << 24;
        for (int k = 0; k < 8; k++) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
        t[b] = crc;
    }
    return t;
}();

} // namespace

void clear_bytes(uint8_t* rdram, recomp_context* ctx) { fill_block(rdram, ctx, 0x00, __func__); }

void fill_bytes_ff(uint8_t* rdram, recomp_context* ctx) { fill_block(rdram, ctx, 0xFF, __func__); }

void copy_bytes(uint8_t* rdram, recomp_context* ctx) { copy_block(rdram, ctx, __func__); }

void copy_bytes_b(uint8_t* rdram, recomp_context* ctx) { copy_block(rdram, ctx, __func__); }

void bytes_differ(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t a = recomp::arg_u32(ctx, 0);
    const uint32_t b = recomp::arg_u32(ctx, 1);
    const uint32_t n = block_length(ctx, 2);
    require_range(a, n, __func__);
    require_range(b, n, __func__);
    for (uint32_t i = 0; i < n; i++) {
        if (recomp::load_u8(rdram, a + i) != recomp::load_u8(rdram, b + i)) {
            recomp::ret_s32(ctx, 1);
            return;
        }
    }
    recomp::ret_s32(ctx, 0);
}

void sum_bytes(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t addr = recomp::arg_u32(ctx, 0);
    const uint32_t n = block_length(ctx, 1);
    require_range(addr, n, __func__);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < n; i++) {
        sum += recomp::load_u8(rdram, addr + i);
    }
    recomp::ret_u32(ctx, sum);
}

void crc32_bytes(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t addr = recomp::arg_u32(ctx, 0);
    const uint32_t n = block_length(ctx, 1);
    require_range(addr, n, __func__);
    uint32_t crc = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < n; i++) {
        crc = (crc << 8) ^ crc32_msb_table[(crc >> 24) ^ recomp::load_u8(rdram, addr + i)];
    }
    recomp::ret_u32(ctx, ~crc);
}

routine_table byte_block_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_bytes),  US_ROUTINE(fill_bytes_ff), US_ROUTINE(copy_bytes),
        US_ROUTINE(copy_bytes_b), US_ROUTINE(bytes_differ),  US_ROUTINE(sum_bytes),
        US_ROUTINE(crc32_bytes),
    };
    return {main_segment, table};
}

} // namespace us
