#pragma once
// A read-only view of emulated memory for code that is not the runtime (the renderer reads
// display lists and textures through it). Emulated memory holds the console's big-endian words
// as native ones: the byte at console address A lies at offset (A - 0x80000000) ^ 3. Every read
// is bounded by the readable window, so an address taken from game data can never reach past
// it: an address outside yields zero, and block reads say whether the whole range was inside.
#include <cstdint>
#include <cstring>
#include <span>

namespace vlm {

class MemoryView {
public:
    // Console addresses the view covers: [window_start, window_start + window_size).
    static constexpr uint32_t window_start = 0x80000000u;
    static constexpr uint32_t window_size = 0x20000000u;

    MemoryView() = default;
    // `base` is the host address of console address 0x80000000; `size` how many bytes from there
    // are readable (at most the window, in whole words).
    explicit MemoryView(const uint8_t* base, uint32_t size = window_size)
        : base_(base), size_(base != nullptr ? (size < window_size ? size : window_size) & ~3u : 0) {}

    bool valid() const { return base_ != nullptr; }
    uint32_t size() const { return size_; }

    // True when [address, address + length) lies inside the view.
    bool contains(uint32_t address, uint64_t length) const {
        const uint32_t offset = address - window_start;
        return address >= window_start && offset <= size_ && length <= uint64_t{size_} - offset;
    }

    uint8_t u8(uint32_t a) const { return contains(a, 1) ? base_[(a ^ 3) - window_start] : 0; }
    uint16_t u16(uint32_t a) const {
        if (!contains(a & ~1u, 2)) {
            return 0;
        }
        uint16_t v;
        std::memcpy(&v, base_ + (((a & ~1u) ^ 2) - window_start), sizeof v);
        return v;
    }
    uint32_t u32(uint32_t a) const {
        if (!contains(a & ~3u, 4)) {
            return 0;
        }
        uint32_t v;
        std::memcpy(&v, base_ + ((a & ~3u) - window_start), sizeof v);
        return v;
    }
    // Two words, the high one first.
    uint64_t u64(uint32_t a) const { return (uint64_t{u32(a)} << 32) | u32(a + 4); }

    // Copies length bytes in console order into out; false (out untouched) when the range is not
    // wholly inside the view.
    bool read(uint32_t address, std::span<uint8_t> out) const {
        if (!contains(address, out.size())) {
            return false;
        }
        size_t i = 0;
        for (; i < out.size() && ((address + i) & 3) != 0; i++) {
            out[i] = byte_at(address + static_cast<uint32_t>(i));
        }
        for (; i + 4 <= out.size(); i += 4) {
            uint32_t w;
            std::memcpy(&w, base_ + (address + static_cast<uint32_t>(i) - window_start), sizeof w);
            w = __builtin_bswap32(w);
            std::memcpy(out.data() + i, &w, sizeof w);
        }
        for (; i < out.size(); i++) {
            out[i] = byte_at(address + static_cast<uint32_t>(i));
        }
        return true;
    }

private:
    uint8_t byte_at(uint32_t a) const { return base_[(a ^ 3) - window_start]; }

    const uint8_t* base_ = nullptr;
    uint32_t size_ = 0;
};

} // namespace vlm
