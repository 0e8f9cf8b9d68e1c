#include "librecomp/memory.hpp"

#include <sys/mman.h>

#include "librecomp/error.hpp"
#include "librecomp/rdram.hpp"

namespace recomp {
namespace {

void check_range(uint32_t vaddr, uint64_t len, const char* caller) {
    if (!rdram_range_ok(vaddr, len)) {
        terminate_printf(1, FatalStream::standard_error,
                         "%s: range 0x%08X + 0x%llX lies outside emulated memory\n",
                         caller ? caller : "block copy", vaddr, static_cast<unsigned long long>(len));
    }
}

} // namespace

void copy_to_rdram(uint8_t* rdram, uint32_t vaddr, const void* src, uint64_t len, const char* caller) {
    check_range(vaddr, len, caller);
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint64_t i = 0;
    for (; i < len && ((vaddr + i) & 3) != 0; i++) {
        store_u8(rdram, vaddr + static_cast<uint32_t>(i), in[i]);
    }
    // Whole words: the console's big-endian word becomes one native word.
    for (; i + 4 <= len; i += 4) {
        uint32_t w;
        std::memcpy(&w, in + i, 4);
        store_u32(rdram, vaddr + static_cast<uint32_t>(i), __builtin_bswap32(w));
    }
    for (; i < len; i++) {
        store_u8(rdram, vaddr + static_cast<uint32_t>(i), in[i]);
    }
}

void copy_from_rdram(const uint8_t* rdram, void* dst, uint32_t vaddr, uint64_t len, const char* caller) {
    check_range(vaddr, len, caller);
    uint8_t* out = static_cast<uint8_t*>(dst);
    uint64_t i = 0;
    for (; i < len && ((vaddr + i) & 3) != 0; i++) {
        out[i] = load_u8(rdram, vaddr + static_cast<uint32_t>(i));
    }
    for (; i + 4 <= len; i += 4) {
        uint32_t w = __builtin_bswap32(load_u32(rdram, vaddr + static_cast<uint32_t>(i)));
        std::memcpy(out + i, &w, 4);
    }
    for (; i < len; i++) {
        out[i] = load_u8(rdram, vaddr + static_cast<uint32_t>(i));
    }
}

void fill_rdram(uint8_t* rdram, uint32_t vaddr, uint8_t value, uint64_t len, const char* caller) {
    check_range(vaddr, len, caller);
    uint64_t i = 0;
    for (; i < len && ((vaddr + i) & 3) != 0; i++) {
        store_u8(rdram, vaddr + static_cast<uint32_t>(i), value);
    }
    if (i + 4 <= len) {
        uint64_t words = (len - i) / 4;
        std::memset(rdram + host_offset(vaddr + static_cast<uint32_t>(i)), value, words * 4);
        i += words * 4;
    }
    for (; i < len; i++) {
        store_u8(rdram, vaddr + static_cast<uint32_t>(i), value);
    }
}

uint8_t* reserve_rdram() {
    void* base = mmap(nullptr, rdram_reservation_size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) {
        return nullptr;
    }
    if (mprotect(base, rdram_rw_size, PROT_READ | PROT_WRITE) != 0) {
        munmap(base, rdram_reservation_size);
        return nullptr;
    }
    return static_cast<uint8_t*>(base);
}

bool release_rdram(uint8_t* rdram) {
    return rdram == nullptr || munmap(rdram, rdram_reservation_size) == 0;
}

} // namespace recomp
