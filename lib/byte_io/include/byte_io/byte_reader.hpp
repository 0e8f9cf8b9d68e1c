#pragma once
// Cursors over outside bytes (patches, symbol files, network packets, texture packs). A read
// past the end yields zero and marks the cursor failed; the first failure sticks, so a parser
// may read a whole record and check once. Values are put together from bytes copied with
// memcpy and shifted into place, never read through a cast pointer, so neither alignment nor
// the host's byte order plays a part.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace vlm {

enum class Endian { little, big };

namespace byte_order {

template <typename T, Endian E>
constexpr T assemble(const uint8_t* b) {
    static_assert(std::is_unsigned_v<T>);
    T v = 0;
    for (size_t i = 0; i < sizeof(T); i++) {
        const size_t at = E == Endian::little ? sizeof(T) - 1 - i : i;
        v = static_cast<T>((uint64_t{v} << 8) | b[at]);
    }
    return v;
}

template <typename T, Endian E>
constexpr void scatter(T v, uint8_t* b) {
    static_assert(std::is_unsigned_v<T>);
    for (size_t i = 0; i < sizeof(T); i++) {
        const size_t at = E == Endian::little ? i : sizeof(T) - 1 - i;
        b[at] = static_cast<uint8_t>(v >> (8 * i));
    }
}

} // namespace byte_order

// Position, size and the sticky failure both cursors share.
class ByteCursor {
public:
    size_t position() const { return pos_; }
    size_t size() const { return size_; }
    size_t remaining() const { return size_ - pos_; }
    bool failed() const { return failed_; }

    // For a parser that finds a value it cannot accept: later reads yield zero as after an overrun.
    void fail() { failed_ = true; }

    // Moves to an absolute position, at most the size.
    bool seek(uint64_t position) {
        if (failed_ || position > size_) {
            failed_ = true;
            return false;
        }
        pos_ = static_cast<size_t>(position);
        return true;
    }

protected:
    explicit ByteCursor(size_t size) : size_(size) {}

    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

class ByteReader : public ByteCursor {
public:
    ByteReader() : ByteCursor(0) {}
    ByteReader(const uint8_t* data, size_t size) : ByteCursor(data != nullptr ? size : 0), data_(data) {}
    explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    // Nothing failed and every byte was read.
    bool at_end() const { return !failed_ && pos_ == size_; }

    // Whether `count` records of `record_size` bytes remain; 64-bit so no count can wrap.
    bool has(uint64_t count, uint64_t record_size = 1) const {
        return !failed_ && record_size != 0 && count <= remaining() / record_size;
    }

    // Past count bytes unread.
    bool skip(uint64_t count) { return has(count) ? seek(pos_ + count) : (failed_ = true, false); }

    template <typename T, Endian E>
    T read() {
        uint8_t b[sizeof(T)];
        return copy(b, sizeof b) ? byte_order::assemble<T, E>(b) : T{0};
    }

    uint8_t u8() { return read<uint8_t, Endian::little>(); }
    uint16_t u16_le() { return read<uint16_t, Endian::little>(); }
    uint32_t u32_le() { return read<uint32_t, Endian::little>(); }
    uint64_t u64_le() { return read<uint64_t, Endian::little>(); }
    uint16_t u16_be() { return read<uint16_t, Endian::big>(); }
    uint32_t u32_be() { return read<uint32_t, Endian::big>(); }
    uint64_t u64_be() { return read<uint64_t, Endian::big>(); }

    // The next count bytes in place, or an empty span (and failure) when fewer remain.
    std::span<const uint8_t> bytes(uint64_t count) {
        if (!has(count)) {
            failed_ = true;
            return {};
        }
        std::span<const uint8_t> out(data_ + pos_, static_cast<size_t>(count));
        pos_ += static_cast<size_t>(count);
        return out;
    }

    // The next count bytes as text (any byte value, zeros included).
    std::string text(uint64_t count) {
        std::span<const uint8_t> b = bytes(count);
        std::string out(b.size(), '\0');
        if (!b.empty()) {
            std::memcpy(out.data(), b.data(), b.size());
        }
        return out;
    }

    // Copies the next count bytes; on failure `out` is zero-filled.
    bool copy(void* out, uint64_t count) {
        if (!has(count)) {
            failed_ = true;
            if (count != 0) {
                std::memset(out, 0, static_cast<size_t>(count));
            }
            return false;
        }
        if (count != 0) {
            std::memcpy(out, data_ + pos_, static_cast<size_t>(count));
        }
        pos_ += static_cast<size_t>(count);
        return true;
    }

private:
    const uint8_t* data_ = nullptr;
};

// The writing twin, over a buffer of fixed size: a write that does not fit writes nothing and
// marks the cursor failed for good.
class ByteWriter : public ByteCursor {
public:
    ByteWriter(uint8_t* data, size_t size) : ByteCursor(data != nullptr ? size : 0), data_(data) {}
    explicit ByteWriter(std::span<uint8_t> bytes) : ByteWriter(bytes.data(), bytes.size()) {}

    template <typename T, Endian E>
    bool write(T v) {
        uint8_t b[sizeof(T)];
        byte_order::scatter<T, E>(v, b);
        return bytes(b, sizeof b);
    }

    bool u8(uint8_t v) { return write<uint8_t, Endian::little>(v); }
    bool u16_le(uint16_t v) { return write<uint16_t, Endian::little>(v); }
    bool u32_le(uint32_t v) { return write<uint32_t, Endian::little>(v); }
    bool u64_le(uint64_t v) { return write<uint64_t, Endian::little>(v); }
    bool u16_be(uint16_t v) { return write<uint16_t, Endian::big>(v); }
    bool u32_be(uint32_t v) { return write<uint32_t, Endian::big>(v); }
    bool u64_be(uint64_t v) { return write<uint64_t, Endian::big>(v); }

    bool bytes(const void* from, uint64_t count) {
        if (failed_ || count > remaining()) {
            failed_ = true;
            return false;
        }
        if (count != 0) {
            std::memcpy(data_ + pos_, from, static_cast<size_t>(count));
        }
        pos_ += static_cast<size_t>(count);
        return true;
    }

    // Text in a field of `width` bytes: cut to the width, the rest filled with zeros.
    bool text(std::string_view s, uint64_t width) {
        if (failed_ || width > remaining()) {
            failed_ = true;
            return false;
        }
        const size_t n = s.size() < width ? s.size() : static_cast<size_t>(width);
        bytes(s.data(), n);
        std::memset(data_ + pos_, 0, static_cast<size_t>(width) - n);
        pos_ += static_cast<size_t>(width) - n;
        return true;
    }

private:
    uint8_t* data_;
};

} // namespace vlm
