#pragma once
// A front-end sprite script in the making: commands appended at an address, their operands
// big-endian, in the forms the sprite commands read. The opcode numbers come from whichever
// command table the image writes; this only lays the bytes out.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace synthetic_image::sprite_script {

template <class Self>
class ScriptBytes {
public:
    explicit ScriptBytes(uint32_t at) : start_(at) {}
    uint32_t start() const { return start_; }
    uint32_t here() const { return start_ + static_cast<uint32_t>(bytes_.size()); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    Self& u8(uint32_t v) { return put({static_cast<uint8_t>(v)}); }
    Self& u16(uint32_t v) { return put({static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}); }
    Self& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    Self& pad(uint32_t n) {
        bytes_.insert(bytes_.end(), n, uint8_t{0});
        return self();
    }
    // A packed pair: x in bits 23-12, y in bits 11-0, both 12-bit two's complement.
    Self& pair(int32_t x, int32_t y) {
        const uint32_t v = ((static_cast<uint32_t>(x) & 0xFFF) << 12) | (static_cast<uint32_t>(y) & 0xFFF);
        return u8(v >> 16).u16(v & 0xFFFF);
    }
    // The forms most commands take: three pad bytes (and a word), one pad byte and a halfword,
    // and byte operands straight after the opcode.
    Self& pad3(uint8_t op) { return u8(op).pad(3); }
    Self& word(uint8_t op, uint32_t value) { return pad3(op).u32(value); }
    Self& half(uint8_t op, uint16_t value) { return u8(op).pad(1).u16(value); }
    Self& with_bytes(uint8_t op, std::initializer_list<uint8_t> operands) {
        u8(op);
        bytes_.insert(bytes_.end(), operands);
        return self();
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
    Self& put(std::initializer_list<uint8_t> b) {
        bytes_.insert(bytes_.end(), b);
        return self();
    }
    uint32_t start_;
    std::vector<uint8_t> bytes_;
};

} // namespace synthetic_image::sprite_script
