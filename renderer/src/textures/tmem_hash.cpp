#include "tessera/textures/tmem_hash.hpp"

// The hash state lives on the stack, which needs its full definition.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <algorithm>
#include <cstring>

namespace Tessera {

namespace {

// Gathers the byte string and hashes it in one shot, which for the usual few kilobytes of short
// pieces is much faster than streaming. A long piece is hashed where it lies, through the streaming
// state (the same hash): copying it first would read it from memory and then hash it, one after the
// other, where hashing in place overlaps the two. So does a string longer than the buffer.
class HashSink {
public:
    void append(const uint8_t* bytes, size_t count) {
        if (count >= inPlaceBytes || count > sizeof(buffer_) - used_) {
            if (!streaming_) {
                XXH3_64bits_reset(&state_);
                streaming_ = true;
            }
            XXH3_64bits_update(&state_, buffer_, used_);
            used_ = 0;
            if (count >= inPlaceBytes) {
                XXH3_64bits_update(&state_, bytes, count);
                return;
            }
        }
        std::memcpy(buffer_ + used_, bytes, count);
        used_ += count;
    }

    // Room for `count` bytes written in place, or null when the buffer cannot take them.
    uint8_t* reserve(size_t count) {
        if (count > sizeof(buffer_) - used_) return nullptr;
        used_ += count;
        return buffer_ + used_ - count;
    }

    template <typename T>
    void appendLittleEndian(T value) {
        uint8_t bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = uint8_t(value >> (8 * i));
        append(bytes, sizeof(T));
    }

    uint64_t digest() {
        if (!streaming_) return XXH3_64bits(buffer_, used_);
        XXH3_64bits_update(&state_, buffer_, used_);
        return XXH3_64bits_digest(&state_);
    }

private:
    static constexpr size_t inPlaceBytes = 1024;
    size_t used_ = 0;
    bool streaming_ = false;
    uint8_t buffer_[16384];
    XXH3_state_t state_;
};

struct TexelReader {
    const uint8_t* tmem;
    HashSink& sink;
    uint32_t regionSize;
    bool oddRowsSwapped;  // revision 4 on
    bool trackPalette;    // revision 5 on, with a look-up table
    bool fourBit;
    uint64_t masks[4] = {};

    void mark(const uint8_t* bytes, size_t count) {
        if (fourBit) {
            for (size_t i = 0; i < count; ++i) masks[0] |= (1ull << (bytes[i] & 0xF)) | (1ull << (bytes[i] >> 4));
        } else {
            for (size_t i = 0; i < count; ++i) masks[bytes[i] >> 6] |= 1ull << (bytes[i] & 63);
        }
    }

    void emit(uint32_t position, uint32_t count) {
        const uint8_t* bytes = tmem + position;
        if (trackPalette) mark(bytes, count);
        sink.append(bytes, count);
    }

    // One contiguous piece of a row; its last partial 64-bit group follows the odd-row layout.
    void piece(uint32_t position, uint32_t count, bool odd) {
        if (!(odd && oddRowsSwapped)) {
            emit(position, count);
            return;
        }
        const uint32_t whole = count & ~7u;
        emit(position, whole);
        const uint32_t rest = count - whole;
        const uint32_t group = position + whole;
        if (rest == 0) return;
        if (rest <= 4) {
            emit(group + 4, rest);
        } else {
            emit(group, rest - 4);
            emit(group + 4, 4);
        }
    }

    void range(uint32_t address, uint32_t offset, uint64_t count, bool odd) {
        if (address + count > regionSize) {
            const uint32_t first = regionSize - address;
            piece(offset | address, first, odd);
            const uint32_t rest = uint32_t(std::min<uint64_t>(count - first, address));
            piece(offset, rest, odd);
        } else {
            piece(offset | address, uint32_t(count), odd);
        }
    }
};

} // namespace

uint64_t hashTMEM(const uint8_t* tmem, const LoadTile& loadTile, uint32_t width, uint32_t height, uint32_t tlut,
                  uint32_t version) {
    width &= 0xFFFF;
    height &= 0xFFFF;
    const bool rgba32 = loadTile.fmt == 0 && loadTile.siz == 3;
    const bool hasTLUT = tlut != 0;
    const uint32_t regionSize = (rgba32 || (version >= 3 && hasTLUT)) ? 2048 : 4096;
    const uint32_t regionMask = regionSize - 1;
    // The RDP's size field is two bits wide.
    const uint32_t shift = rgba32 ? 2 : (loadTile.siz & 3u);
    const uint32_t rowBytes = std::max(((width << shift) >> 1), 1u);
    const uint32_t lineBytes = uint32_t(loadTile.line) * 8;
    const uint32_t start = (uint32_t(loadTile.tmem) * 8) & regionMask;

    HashSink sink;
    TexelReader reader{tmem, sink, regionSize, version >= 4, version >= 5 && hasTLUT, loadTile.siz == 0};
    const int halves = rgba32 ? 2 : 1;
    if (version < 2 || lineBytes <= rowBytes) {
        // A height of 0 makes the span wrap around; the region bounds what is read.
        const uint64_t span = uint32_t(lineBytes * (height - 1) + rowBytes);
        // A span that neither wraps nor needs its palette entries marked is copied whole, so that
        // with the trailer it is hashed in one shot: for the few kilobytes of TMEM that beats
        // streaming it in place.
        const bool whole = halves == 1 && !reader.trackPalette && start + span <= regionSize;
        uint8_t* copied = whole ? sink.reserve(size_t(span)) : nullptr;
        if (copied) {
            std::memcpy(copied, tmem + start, size_t(span));
        } else {
            for (int half = 0; half < halves; ++half) reader.range(start, half * 2048, span, false);
        }
    } else {
        // The common tile: whole 16-byte groups per row, no wrap and no palette to track, so the
        // rows are gathered directly.
        const bool direct = halves == 1 && !reader.trackPalette && rowBytes % 16 == 0 &&
                            start + uint64_t(lineBytes) * (height - 1) + rowBytes <= regionSize;
        uint8_t* gathered = direct ? sink.reserve(size_t(rowBytes) * height) : nullptr;
        if (gathered) {
            for (uint32_t r = 0; r < height; ++r, gathered += rowBytes) {
                const uint8_t* row = tmem + start + r * lineBytes;
                for (uint32_t i = 0; i < rowBytes; i += 16) std::memcpy(gathered + i, row + i, 16);
            }
        } else {
            for (int half = 0; half < halves; ++half)
                for (uint32_t r = 0; r < height; ++r)
                    reader.range((start + r * lineBytes) & regionMask, half * 2048, rowBytes, (r & 1) != 0);
        }
    }

    if (hasTLUT) {
        const bool fourBit = loadTile.siz == 0;
        const uint32_t paletteStart = 2048 + (fourBit ? uint32_t(loadTile.palette) * 128 : 0);
        // Palette numbers above 15 wrap inside TMEM, as the texture decoders read them.
        auto palette = [&](uint32_t position, uint32_t count) { sink.append(tmem + (position & 0xFF8), count); };
        if (version < 5) {
            palette(paletteStart, fourBit ? 128 : 2048);
        } else if (fourBit && reader.masks[0] == 0xFFFF) {
            palette(paletteStart, 128);
        } else {
            for (int i = 0; i < (fourBit ? 1 : 4); ++i) {
                const uint64_t mask = reader.masks[i];
                const uint32_t block = paletteStart + uint32_t(i) * 512;
                if (mask == ~0ull) {
                    palette(block, 512);
                    continue;
                }
                for (uint64_t m = mask; m != 0; m &= m - 1) palette(block + uint32_t(__builtin_ctzll(m)) * 8, 8);
            }
        }
    }

    sink.appendLittleEndian(uint16_t(width));
    sink.appendLittleEndian(uint16_t(height));
    sink.appendLittleEndian(uint32_t(tlut));
    sink.appendLittleEndian(uint16_t(loadTile.line));
    sink.appendLittleEndian(uint8_t(loadTile.siz));
    sink.appendLittleEndian(uint8_t(loadTile.fmt));
    return sink.digest();
}

uint64_t hashTMEMRange(const uint8_t* tmem, uint32_t offset, uint32_t length) {
    offset &= 0xFFFF;
    length &= 0xFFFF;
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    const uint32_t inside = offset < tmemSize ? std::min<uint32_t>(length, tmemSize - offset) : 0;
    XXH3_64bits_update(&state, tmem + std::min<uint32_t>(offset, tmemSize), inside);
    const uint8_t trailer[4] = {uint8_t(offset), uint8_t(offset >> 8), uint8_t(length), uint8_t(length >> 8)};
    XXH3_64bits_update(&state, trailer, sizeof(trailer));
    return XXH3_64bits_digest(&state);
}

uint64_t hashReplacementKey(uint32_t fsIndex, std::string_view path) {
    HashSink sink;
    sink.appendLittleEndian(fsIndex);
    sink.append(reinterpret_cast<const uint8_t*>(path.data()), path.size());
    return sink.digest();
}

} // namespace Tessera
