#include "tessera/textures/tmem_hash.hpp"

// Inlined whole: the hash state lives on the stack, and the tile hasher below drives the hash's
// own stripe steps.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <array>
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

// The one-shot hash of a long byte string (more than 240 bytes) whose length is known before its
// pieces arrive, fed piece by piece: every 64-byte stripe that lies inside one piece is hashed
// where it lies, so the rows of a tile need no gathering. Step for step the hash's own long loop:
// stripes in blocks of 16, the accumulators scrambled after each block, the string's last 64
// bytes as the closing stripe (a stripe that would end the string is left to it).
class StripeHash {
public:
    static constexpr size_t shortest = XXH3_MIDSIZE_MAX + 1;

    explicit StripeHash(size_t length) : length_(length), stripes_((length - 1) / XXH_STRIPE_LEN) {}

    void append(const uint8_t* bytes, size_t count) {
        keepLast(bytes, count);
        while (count != 0 && done_ < stripes_) {
            if (pending_ == 0 && count >= XXH_STRIPE_LEN) {
                stripe(bytes);
                bytes += XXH_STRIPE_LEN;
                count -= XXH_STRIPE_LEN;
                continue;
            }
            const size_t take = std::min(count, XXH_STRIPE_LEN - pending_);
            std::memcpy(partial_ + pending_, bytes, take);
            pending_ += take;
            bytes += take;
            count -= take;
            if (pending_ == XXH_STRIPE_LEN) {
                pending_ = 0;
                stripe(partial_);
            }
        }
    }

    uint64_t digest() {
        const uint8_t* secret = XXH3_kSecret;
        XXH3_accumulate_512(acc_, last_, secret + sizeof(XXH3_kSecret) - XXH_STRIPE_LEN - XXH_SECRET_LASTACC_START);
        return XXH3_mergeAccs(acc_, secret + XXH_SECRET_MERGEACCS_START, xxh_u64(length_) * XXH_PRIME64_1);
    }

private:
    static constexpr size_t stripesPerBlock = (sizeof(XXH3_kSecret) - XXH_STRIPE_LEN) / XXH_SECRET_CONSUME_RATE;

    void stripe(const uint8_t* bytes) {
        XXH3_accumulate_512(acc_, bytes, XXH3_kSecret + inBlock_ * XXH_SECRET_CONSUME_RATE);
        ++done_;
        if (++inBlock_ == stripesPerBlock) {
            XXH3_scrambleAcc(acc_, XXH3_kSecret + sizeof(XXH3_kSecret) - XXH_STRIPE_LEN);
            inBlock_ = 0;
        }
    }

    // Copies whatever of the piece falls in the string's last 64 bytes.
    void keepLast(const uint8_t* bytes, size_t count) {
        const size_t start = taken_;
        taken_ += count;
        const size_t lastStart = length_ - XXH_STRIPE_LEN;
        if (taken_ <= lastStart) return;
        const size_t skip = start < lastStart ? lastStart - start : 0;
        std::memcpy(last_ + (start + skip - lastStart), bytes + skip, count - skip);
    }

    XXH_ALIGN(XXH_ACC_ALIGN) xxh_u64 acc_[XXH_ACC_NB] = XXH3_INIT_ACC;
    size_t length_;
    size_t stripes_;
    size_t done_ = 0;
    size_t inBlock_ = 0;
    size_t taken_ = 0; // bytes of the string appended so far
    size_t pending_ = 0;
    uint8_t partial_[XXH_STRIPE_LEN];
    uint8_t last_[XXH_STRIPE_LEN];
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

constexpr size_t trailerBytes = 12;

// What ends every tile's string: its size, palette address, line and format, little-endian.
std::array<uint8_t, trailerBytes> trailer(const LoadTile& loadTile, uint32_t width, uint32_t height, uint32_t tlut) {
    return {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
            uint8_t(tlut), uint8_t(tlut >> 8), uint8_t(tlut >> 16), uint8_t(tlut >> 24),
            uint8_t(loadTile.line), uint8_t(loadTile.line >> 8), uint8_t(loadTile.siz), uint8_t(loadTile.fmt)};
}

// Where the tile's palette begins in TMEM (before the wrap inside TMEM).
uint32_t paletteStart(const LoadTile& loadTile) {
    return 2048 + (loadTile.siz == 0 ? uint32_t(loadTile.palette) * 128 : 0);
}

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
        // Past the short forms of the hash, its stripes are taken straight from the rows.
        const size_t paletteBytes = hasTLUT ? (loadTile.siz == 0 ? 128 : 2048) : 0;
        const size_t length = size_t(rowBytes) * height + paletteBytes + trailerBytes;
        if (direct && length >= StripeHash::shortest) {
            StripeHash hash(length);
            for (uint32_t r = 0; r < height; ++r) hash.append(tmem + start + r * lineBytes, rowBytes);
            if (hasTLUT) hash.append(tmem + (paletteStart(loadTile) & 0xFF8), paletteBytes);
            const auto end = trailer(loadTile, width, height, tlut);
            hash.append(end.data(), end.size());
            return hash.digest();
        }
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
        const uint32_t paletteStart = Tessera::paletteStart(loadTile);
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

    const auto end = trailer(loadTile, width, height, tlut);
    sink.append(end.data(), end.size());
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
