#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace Transmute {

// Cursor over outside bytes. A read past the end yields zero and marks the reader failed; the
// first failure sticks, so a parser may read a whole record and check once.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t position() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }
  bool failed() const { return failed_; }
  bool at_end() const { return !failed_ && pos_ == size_; }

  // Whether `count` records of `record_size` bytes remain; 64-bit so no count can wrap.
  bool has(uint64_t count, uint64_t record_size = 1) const {
    return !failed_ && record_size != 0 && count <= remaining() / record_size;
  }

  uint32_t u32_le() {
    uint8_t b[4];
    if (!take(b, 4)) return 0;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }

  std::string_view bytes(size_t count) {
    if (!has(count)) {
      failed_ = true;
      return {};
    }
    std::string_view out(reinterpret_cast<const char*>(data_ + pos_), count);
    pos_ += count;
    return out;
  }

 private:
  bool take(void* out, size_t count) {
    if (!has(count)) {
      failed_ = true;
      std::memset(out, 0, count);
      return false;
    }
    std::memcpy(out, data_ + pos_, count);
    pos_ += count;
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace Transmute
