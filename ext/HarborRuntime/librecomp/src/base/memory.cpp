/*
 * Moves blocks between host buffers and emulated memory, and reserves and releases the address
 * range that memory lives in. Each block operation first checks its whole range, then handles
 * single bytes up to a word boundary, whole words in bulk, and the remaining bytes singly. The
 * copies reverse the bytes of each word because the two sides order them differently.
 */
#include "librecomp/memory.hpp"

#include <sys/mman.h>

#include "librecomp/error.hpp"
#include "librecomp/rdram.hpp"

namespace recomp {
namespace {

// Ends the process on a bad range before a single byte has moved; a null caller is reported as a
// block copy.
void check_range(uint32_t vaddr, uint64_t len, const char* caller) {
    if (!rdram_range_ok(vaddr, len)) {
        terminate_printf(1, FatalStream::standard_error,
                         "%s: range 0x%08X + 0x%llX lies outside emulated memory\n",
                         caller ? caller : "block copy", vaddr, static_cast<unsigned long long>(len));
    }
}

// Emulated memory holds big-endian words as native ones, so whole words move byte-reversed. The
// generic vector form compiles to plain SSE2 shifts; the AVX2 clone doubles the width where the
// host has it.
using word_vector = uint32_t __attribute__((vector_size(32), aligned(1), may_alias));

// ThreadSanitizer's runtime is not ready when ifunc resolvers run, so sanitised builds keep one copy.
#if defined(__SANITIZE_THREAD__)
#define VELMORA_WORD_COPY_CLONES
#else
#define VELMORA_WORD_COPY_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// Reversing is its own inverse, so both copy directions share this. Eight words move at a time and
// the rest singly: 19 words take two vector rounds and three single steps. The memcpy calls allow
// unaligned host buffers.
VELMORA_WORD_COPY_CLONES
void copy_swapped_words(uint8_t* dst, const uint8_t* src, uint64_t words) {
    uint64_t k = 0;
    constexpr uint64_t lanes = sizeof(word_vector) / 4;
    for (; k + lanes <= words; k += lanes) {
        word_vector v;
        std::memcpy(&v, src + 4 * k, sizeof v);
        // Traced for one lane, 0x11223344 gives 0x44000000, 0x00330000, 0x00002200 and 0x00000011,
        // which join to 0x44332211.
        v = (v << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
        std::memcpy(dst + 4 * k, &v, sizeof v);
    }
    for (; k < words; k++) {
        uint32_t w;
        std::memcpy(&w, src + 4 * k, 4);
        w = __builtin_bswap32(w);
        std::memcpy(dst + 4 * k, &w, 4);
    }
}

} // namespace

void copy_to_rdram(uint8_t* rdram, uint32_t vaddr, const void* src, uint64_t len, const char* caller) {
    check_range(vaddr, len, caller);
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint64_t i = 0;
    // For an address ending in 3 and a length of 10, one byte goes here, two words go in bulk and
    // the last byte goes in the closing loop.
    for (; i < len && ((vaddr + i) & 3) != 0; i++) {
        store_u8(rdram, vaddr + static_cast<uint32_t>(i), in[i]);
    }
    const uint64_t words = (len - i) / 4;
    copy_swapped_words(rdram + host_offset(vaddr + static_cast<uint32_t>(i)), in + i, words);
    i += 4 * words;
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
    const uint64_t words = (len - i) / 4;
    copy_swapped_words(out + i, rdram + host_offset(vaddr + static_cast<uint32_t>(i)), words);
    i += 4 * words;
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
        // All four bytes of a word are equal here, so the byte order does not matter and a plain
        // memset will do.
        std::memset(rdram + host_offset(vaddr + static_cast<uint32_t>(i)), value, words * 4);
        i += words * 4;
    }
    for (; i < len; i++) {
        store_u8(rdram, vaddr + static_cast<uint32_t>(i), value);
    }
}

uint8_t* reserve_rdram() {
    // The whole range is claimed without access, and only its first rdram_rw_size bytes are opened
    // below. A stray access to the rest therefore faults instead of hitting some other mapping.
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

// Takes the pointer reserve_rdram returned, since the full reservation is unmapped from there;
// null counts as success.
bool release_rdram(uint8_t* rdram) {
    return rdram == nullptr || munmap(rdram, rdram_reservation_size) == 0;
}

} // namespace recomp
