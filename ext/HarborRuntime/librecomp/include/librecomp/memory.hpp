#pragma once
// Emulated memory: console data in big-endian order held as native 32-bit words. The host
// reservation's base stands for console address 0x80000000; any 32-bit address maps inside the
// 4 GiB reservation, of which only the first 512 MiB are readable and writable.
#include <cstdint>
#include <cstring>

#include "librecomp/context.hpp"
#include "memory_view/memory_view.hpp"

namespace recomp {

constexpr uint32_t rdram_base_vaddr = 0x80000000u;
constexpr uint64_t rdram_reservation_size = 0x100000000ull;
constexpr uint32_t rdram_rw_size = 0x20000000u;
constexpr uint32_t rdram_rw_end_vaddr = rdram_base_vaddr + rdram_rw_size; // 0xA0000000

// Fixed places in emulated memory.
constexpr uint32_t tv_type_vaddr = 0x80000300u;     // boot word: TV type
constexpr uint32_t rom_base_vaddr = 0x80000308u;    // boot word: cartridge base
constexpr uint32_t reset_type_vaddr = 0x8000030Cu;  // boot word: reset type
constexpr uint32_t memory_size_vaddr = 0x80000318u; // boot word: installed memory
constexpr uint32_t boot_code_vaddr = 0x80000400u;   // the entry; 1 MiB from ROM offset 0x1000
constexpr uint32_t boot_code_rom = 0x1000u;
constexpr uint32_t boot_code_size = 0x100000u;
constexpr uint32_t blank_frame_vaddrs[2] = {0x80700000u, 0x80725800u}; // shown before the game starts
constexpr uint32_t cart_handle_vaddr = 0x80800000u;
constexpr uint32_t drive_handle_vaddr = 0x8080005Cu;
constexpr uint32_t patch_image_vaddr = 0x80801000u;
constexpr uint32_t mod_code_vaddr = 0x81000000u;    // mods, then the runtime heap up to the end

// Host offset of the 32-bit word containing console address a (a must be word aligned for words).
constexpr uint32_t host_offset(uint32_t a) { return a - rdram_base_vaddr; }

// True when [vaddr, vaddr + len) lies inside the readable and writable part of emulated memory.
constexpr bool rdram_range_ok(uint32_t vaddr, uint64_t len) {
    // The offset into the window wraps for an address below it, so one unsigned comparison
    // refuses both sides; compared as room left, a length near 2^64 cannot wrap the end back
    // into the window. With a constant length this is one subtraction and one comparison.
    const uint32_t offset = vaddr - rdram_base_vaddr;
    return len <= rdram_rw_size && offset <= rdram_rw_size - len;
}

// What code outside the runtime (the renderer) reads emulated memory through: the readable and
// writable window, read-only and bounded. The renderer-context adapter hands it over.
static_assert(vlm::MemoryView::window_start == rdram_base_vaddr && vlm::MemoryView::window_size == rdram_rw_size);
inline vlm::MemoryView rdram_view(const uint8_t* rdram) { return vlm::MemoryView(rdram, rdram_rw_size); }

inline uint8_t load_u8(const uint8_t* rdram, uint32_t a) { return rdram[host_offset(a ^ 3)]; }
inline int8_t load_s8(const uint8_t* rdram, uint32_t a) { return static_cast<int8_t>(load_u8(rdram, a)); }
inline void store_u8(uint8_t* rdram, uint32_t a, uint8_t v) { rdram[host_offset(a ^ 3)] = v; }

inline uint16_t load_u16(const uint8_t* rdram, uint32_t a) {
    uint16_t v;
    std::memcpy(&v, rdram + host_offset(a ^ 2), sizeof v);
    return v;
}
inline int16_t load_s16(const uint8_t* rdram, uint32_t a) { return static_cast<int16_t>(load_u16(rdram, a)); }
inline void store_u16(uint8_t* rdram, uint32_t a, uint16_t v) { std::memcpy(rdram + host_offset(a ^ 2), &v, sizeof v); }

inline uint32_t load_u32(const uint8_t* rdram, uint32_t a) {
    uint32_t v;
    std::memcpy(&v, rdram + host_offset(a), sizeof v);
    return v;
}
inline int32_t load_s32(const uint8_t* rdram, uint32_t a) { return static_cast<int32_t>(load_u32(rdram, a)); }
inline void store_u32(uint8_t* rdram, uint32_t a, uint32_t v) { std::memcpy(rdram + host_offset(a), &v, sizeof v); }

// Doublewords are two words, the high one first.
inline uint64_t load_u64(const uint8_t* rdram, uint32_t a) {
    return (static_cast<uint64_t>(load_u32(rdram, a)) << 32) | load_u32(rdram, a + 4);
}
inline void store_u64(uint8_t* rdram, uint32_t a, uint64_t v) {
    store_u32(rdram, a, static_cast<uint32_t>(v >> 32));
    store_u32(rdram, a + 4, static_cast<uint32_t>(v));
}

inline float load_f32(const uint8_t* rdram, uint32_t a) {
    uint32_t w = load_u32(rdram, a);
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}
inline void store_f32(uint8_t* rdram, uint32_t a, float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    store_u32(rdram, a, w);
}
inline double load_f64(const uint8_t* rdram, uint32_t a) {
    uint64_t w = load_u64(rdram, a);
    double d;
    std::memcpy(&d, &w, sizeof d);
    return d;
}
inline void store_f64(uint8_t* rdram, uint32_t a, double d) {
    uint64_t w;
    std::memcpy(&w, &d, sizeof w);
    store_u64(rdram, a, w);
}

// Bounded block helpers for host code (DMA, paks, dumps): bytes in console order. A range
// outside the readable and writable part of emulated memory ends the program with a message
// naming the caller, never a host fault.
void copy_to_rdram(uint8_t* rdram, uint32_t vaddr, const void* src, uint64_t len, const char* caller);
void copy_from_rdram(const uint8_t* rdram, void* dst, uint32_t vaddr, uint64_t len, const char* caller);
void fill_rdram(uint8_t* rdram, uint32_t vaddr, uint8_t value, uint64_t len, const char* caller);

} // namespace recomp
