// Pack files built field by field, for the pack tests and the fuzz targets' seeds: DDS images
// (legacy or DX10 header) and low-mip cache files.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tessera_test {

// Packs four characters with the first in the lowest byte, so a little-endian store leaves them in
// reading order: code("DDS ") is 0x20534444. The array parameter takes a literal only when it has
// exactly four characters, the terminator being the fifth element.
constexpr uint32_t code(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

struct DDSFields {
    uint32_t width = 1, height = 1, depth = 0, mipCount = 0;
    uint32_t pixelFlags = 0, fourCC = 0, bits = 0;
    uint32_t masks[4] = {};
    uint32_t flags = 0, caps2 = 0;
    bool dx10 = false;
    uint32_t dxgi = 0, dimension = 3, misc = 0;
};

// A DX10 header of a 2D image.
inline DDSFields dx10(uint32_t dxgi, uint32_t width, uint32_t height, uint32_t mips = 1) {
    return {.width = width, .height = height, .mipCount = mips, .dx10 = true, .dxgi = dxgi};
}

// Puts the fields at fixed offsets into a zero-filled header, so what is not put stays 0. The
// length is 4 + 124 = 128 bytes, plus 20 for the DX10 part. `data` is not compared with the
// dimensions, so a file may hold fewer or more bytes than its fields promise.
inline std::vector<uint8_t> ddsFile(const DDSFields& f, const std::vector<uint8_t>& data = {}) {
    std::vector<uint8_t> bytes(f.dx10 ? 148 : 128);
    const auto put = [&bytes](size_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, 4); };
    put(0, code("DDS "));
    put(4, 124);
    put(8, f.flags);
    put(12, f.height);
    put(16, f.width);
    put(24, f.depth);
    put(28, f.mipCount);
    put(80, f.dx10 ? 0x4 : f.pixelFlags);
    put(84, f.dx10 ? code("DX10") : f.fourCC);
    put(88, f.bits);
    for (int i = 0; i < 4; ++i) put(92 + 4 * i, f.masks[i]);
    put(112, f.caps2);
    if (f.dx10) {
        put(128, f.dxgi);
        put(132, f.dimension);
        put(136, f.misc);
        put(140, 1);
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

struct LowMipLevelData {
    uint32_t rowPitch;
    std::vector<uint8_t> data;
};

struct LowMipRecordData {
    std::string path;
    uint32_t width, height, format;
    std::vector<LowMipLevelData> levels;
    uint32_t version = 3;
};

class LowMipFile {
public:
    // Appends a record; returns the file offsets of its levels' data.
    std::vector<uint64_t> add(const LowMipRecordData& record) {
        const auto put = [this](uint32_t value) {
            for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
        };
        // Seven words, then a size for every level, a pitch for every level, and the path without
        // a terminator, whose length is the seventh word.
        put(0x434D4F4C);
        put(record.version);
        put(record.width);
        put(record.height);
        put(record.format);
        put(uint32_t(record.levels.size()));
        put(uint32_t(record.path.size()));
        for (const auto& level : record.levels) put(uint32_t(level.data.size()));
        for (const auto& level : record.levels) put(level.rowPitch);
        bytes.insert(bytes.end(), record.path.begin(), record.path.end());
        std::vector<uint64_t> offsets;
        for (const auto& level : record.levels) {
            // Pads to a multiple of 512 counted from the start of `bytes`, not of the record. With
            // one level and a five-character path the header ends at 28 + 4 + 4 + 5 = 41, so the
            // data starts at 512; an aligned size gets no padding.
            bytes.resize((bytes.size() + 511) / 512 * 512);
            offsets.push_back(bytes.size());
            bytes.insert(bytes.end(), level.data.begin(), level.data.end());
        }
        return offsets;
    }

    std::vector<uint8_t> bytes;
};

} // namespace tessera_test
