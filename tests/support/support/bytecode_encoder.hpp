#pragma once
// The tests' own encoder for the game's byte code: back references, literal runs, byte and
// zero fills, single-pass and interleaved blocks, each block padded to the next multiple of 16
// of its absolute ROM address, as the game's stream expects.
#include <cstdint>
#include <vector>

namespace us_test {

using bytes_t = std::vector<uint8_t>;

// Codes for the bytes of one pass; greedy, preferring the longest fill or back reference.
inline bytes_t encode_codes(const bytes_t& plain) {
    bytes_t out;
    bytes_t literals;
    auto flush = [&] {
        for (size_t i = 0; i < literals.size(); i += 31) {
            const size_t n = std::min<size_t>(31, literals.size() - i);
            out.push_back(static_cast<uint8_t>(0x80 | n));
            out.insert(out.end(), literals.begin() + static_cast<long>(i), literals.begin() + static_cast<long>(i + n));
        }
        literals.clear();
    };
    size_t i = 0;
    while (i < plain.size()) {
        size_t run = 1;
        while (i + run < plain.size() && plain[i + run] == plain[i] && run < 257) {
            run++;
        }
        size_t best_len = 0;
        size_t best_dist = 0;
        for (size_t d = 1; d <= 1023 && d <= i; d++) {
            size_t len = 0;
            while (len < 33 && i + len < plain.size() && plain[i + len] == plain[i + len - d]) {
                len++;
            }
            if (len > best_len) {
                best_len = len;
                best_dist = d;
            }
        }
        const size_t fill_max = plain[i] == 0 ? 257 : 33;
        const size_t fill = std::min(run, fill_max);
        if (fill >= 2 && fill >= best_len) {
            flush();
            if (plain[i] != 0) {
                // Bit 6 is ignored: use both spellings of the same fill.
                out.push_back(static_cast<uint8_t>(((i & 1) ? 0xC0 : 0xA0) | (fill - 2)));
                out.push_back(plain[i]);
            } else if (fill <= 32) {
                out.push_back(static_cast<uint8_t>(0xE0 | (fill - 2)));
            } else {
                out.push_back(0xFF);
                out.push_back(static_cast<uint8_t>(fill - 2));
            }
            i += fill;
        } else if (best_len >= 2) {
            flush();
            out.push_back(static_cast<uint8_t>(((best_len - 2) << 2) | (best_dist >> 8)));
            out.push_back(static_cast<uint8_t>(best_dist & 0xFF));
            i += best_len;
        } else {
            literals.push_back(plain[i++]);
        }
    }
    flush();
    return out;
}

inline void put_be32(bytes_t& out, uint32_t w) {
    for (int s = 24; s >= 0; s -= 8) {
        out.push_back(static_cast<uint8_t>(w >> s));
    }
}

// Builds a file at ROM address rom_at block by block.
class bytecode_file {
public:
    explicit bytecode_file(uint32_t rom_at) : rom_at_(rom_at) {}

    bytecode_file& single(const bytes_t& plain) {
        const bytes_t codes = encode_codes(plain);
        put_be32(bytes_, static_cast<uint32_t>(codes.size() + 4));
        append(codes);
        pad();
        return *this;
    }
    // The plain bytes dealt to `stride` passes, one byte each in turn.
    bytecode_file& interleaved(const bytes_t& plain, uint32_t stride) {
        for (uint32_t p = 0; p < stride; p++) {
            bytes_t lane;
            for (size_t k = p; k < plain.size(); k += stride) {
                lane.push_back(plain[k]);
            }
            const bytes_t codes = encode_codes(lane);
            const uint32_t length = static_cast<uint32_t>(codes.size() + 4);
            put_be32(bytes_, p == 0 ? ((stride - 1) << 28) | length : length);
            append(codes);
        }
        pad();
        return *this;
    }
    const bytes_t& bytes() const { return bytes_; }

private:
    void append(const bytes_t& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    void pad() {
        while ((rom_at_ + bytes_.size()) % 16 != 0) {
            bytes_.push_back(0xEE);
        }
    }
    uint32_t rom_at_;
    bytes_t bytes_;
};

} // namespace us_test
