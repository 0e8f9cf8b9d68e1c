/*
 * Checks hashTMEM against a slow model that writes out the exact byte string to be hashed.
 * ReferenceString appends the texel bytes first, then the palette, then a 12-byte trailer; the
 * order matters because, from revision 5, the texels decide which palette entries follow.
 * Randomised tests compare both sides over many tiles and all revisions from 0 to 5. Others pin
 * the model itself to sizes and positions worked out by hand, and one has the xxhsum tool hash the
 * same string, so that a mistake shared by model and code does not pass unnoticed.
 */
#include "tessera/textures/tmem_hash.hpp"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Tessera::LoadTile;

// The byte string of the hash, built literally position by position, then hashed in one shot.
struct ReferenceString {
    const uint8_t* tmem;
    const LoadTile& tile;
    uint32_t width, height, tlut, version;
    std::vector<uint8_t> bytes;
    // Palette entries named by the texel bytes so far, one bit each. A 4-bit tile uses the low 16
    // bits of masks[0]; other sizes use four blocks of 64 entries.
    uint64_t masks[4] = {};

    bool rgba32() const { return tile.fmt == 0 && tile.siz == 3; }
    bool tracking() const { return version >= 5 && tlut != 0; }
    // Bytes the texels may span before wrapping. It is half of TMEM when a 32-bit texture is split
    // over both halves, or when, from revision 3, a palette occupies the upper half.
    uint32_t region() const { return (rgba32() || (version >= 3 && tlut != 0)) ? 2048 : 4096; }

    // Appends one TMEM byte and notes the entries it names. In a 4-bit tile 0x3A sets bits 10 and
    // 3; otherwise 133 sets bit 5 of masks[2], as 133 = 2 × 64 + 5.
    void put(uint32_t position) {
        const uint8_t b = tmem[position];
        bytes.push_back(b);
        if (!tracking()) return;
        if (tile.siz == 0) {
            masks[0] |= 1ull << (b & 15);
            masks[0] |= 1ull << (b >> 4);
        } else {
            masks[b >> 6] |= 1ull << (b & 63);
        }
    }

    // Appends count bytes from address, wrapping to 0 at the region's end. The wrapped part stops
    // at address, so no byte is taken twice and a huge count yields the region once. offset picks
    // the half and is ORed in, which equals adding because addresses stay below 2048 whenever it
    // is not 0.
    void range(uint32_t address, uint32_t offset, uint64_t count, bool odd) {
        std::vector<uint32_t> addresses;
        const uint64_t first = std::min<uint64_t>(count, region() - address);
        for (uint32_t i = 0; i < first; ++i) addresses.push_back(address + i);
        if (count > first) {
            const uint64_t rest = std::min<uint64_t>(count - first, address);
            for (uint32_t i = 0; i < rest; ++i) addresses.push_back(i);
        }
        const size_t whole = addresses.size() / 8 * 8;
        // From revision 4 an odd row's last partial 8-byte group counts as having its two 4-byte
        // halves swapped. Whole groups need no such care, since all 8 of their bytes are hashed
        // anyway.
        const bool swapped = odd && version >= 4;
        for (size_t i = 0; i < (swapped ? whole : addresses.size()); ++i) put(offset | addresses[i]);
        if (!swapped || whole == addresses.size()) return;
        const uint32_t group = addresses[whole];
        const uint32_t r = uint32_t(addresses.size() - whole);
        // The first bytes of a swapped group sit in its upper half: 3 left over are read at +4,
        // +5, +6, and 6 at +0, +1, +4, +5, +6, +7. Starts and lines are multiples of 8, so group
        // is aligned and +7 stays inside it.
        if (r <= 4) {
            for (uint32_t i = 0; i < r; ++i) put(offset | (group + 4 + i));
        } else {
            for (uint32_t i = 0; i < r - 4; ++i) put(offset | (group + i));
            for (uint32_t i = 0; i < 4; ++i) put(offset | (group + 4 + i));
        }
    }

    // The mask wraps the start at 4096 and aligns it to 8. Only the start wraps, so count must fit
    // behind it, as the callers' 128, 512 and 2048-byte pieces do.
    void paletteBytes(uint32_t position, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) bytes.push_back(tmem[(position & 0xFF8) + i]);
    }

    // Adds to bytes and masks without clearing them, so it may run only once per object.
    std::vector<uint8_t> build() {
        const uint32_t w = width & 0xFFFF, h = height & 0xFFFF;
        // A 32-bit texel puts 2 of its 4 bytes in each half, so the shift drops from 3 to 2.
        const uint32_t shift = rgba32() ? 2 : tile.siz;
        // Half a byte left over is dropped: 13 texels of 4 bits give 6 bytes. Widths 0 and 1 would
        // give none at that size, hence the minimum of 1.
        const uint32_t rowBytes = std::max((w << shift) >> 1, 1u);
        const uint32_t lineBytes = tile.line * 8u;
        const uint32_t start = (tile.tmem * 8u) & (region() - 1);
        const std::vector<uint32_t> halves = rgba32() ? std::vector<uint32_t>{0, 2048} : std::vector<uint32_t>{0};
        if (version < 2 || lineBytes <= rowBytes) {
            // One span that includes the padding between rows but not after the last. Height 0
            // makes h - 1 wrap, and the 32-bit cast keeps the product in the range hashTMEM is
            // compared on; range then cuts an oversized count to the region.
            for (uint32_t half : halves) range(start, half, uint32_t(lineBytes * (h - 1) + rowBytes), false);
        } else {
            // Rows are taken one at a time without their padding, and each wraps by itself.
            for (uint32_t half : halves)
                for (uint32_t r = 0; r < h; ++r) range((start + r * lineBytes) & (region() - 1), half, rowBytes, r % 2);
        }
        if (tlut != 0) {
            // A 4-bit palette is 16 entries of 8 bytes, 128 in all. Numbers above 15 run past 4096
            // and are wrapped in paletteBytes.
            const uint32_t paletteStart = tile.siz == 0 ? 2048 + tile.palette * 128u : 2048;
            if (version < 5) {
                paletteBytes(paletteStart, tile.siz == 0 ? 128 : 2048);
            } else if (tile.siz == 0 && masks[0] == 0xFFFF) {
                paletteBytes(paletteStart, 128);
            } else {
                for (uint32_t i = 0; i < (tile.siz == 0 ? 1u : 4u); ++i) {
                    if (masks[i] == ~0ull) {
                        // Gives the same bytes as the loop below would for 64 set bits, in one
                        // piece.
                        paletteBytes(paletteStart + i * 512, 512);
                        continue;
                    }
                    // Entries follow in ascending order and once each, however often or in
                    // whatever order texels name them: a mask of 101 in binary adds entries 0 and
                    // 2, 16 bytes.
                    for (uint32_t k = 0; k < 64; ++k)
                        if (masks[i] >> k & 1) paletteBytes(paletteStart + i * 512 + k * 8, 8);
                }
            }
        }
        // Numbers are stored low byte first, so a width of 300 becomes 44, 1. The tile's tmem and
        // palette number are absent: they count only through the bytes they select.
        const uint8_t trailer[12] = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8),
                                     uint8_t(tlut), uint8_t(tlut >> 8), uint8_t(tlut >> 16), uint8_t(tlut >> 24),
                                     uint8_t(tile.line), uint8_t(tile.line >> 8), tile.siz, tile.fmt};
        bytes.insert(bytes.end(), trailer, trailer + 12);
        return bytes;
    }
};

std::vector<uint8_t> referenceString(const uint8_t* tmem, const LoadTile& tile, uint32_t width, uint32_t height,
                                     uint32_t tlut, uint32_t version) {
    return ReferenceString{tmem, tile, width, height, tlut, version, {}, {}}.build();
}

uint64_t referenceHash(const uint8_t* tmem, const LoadTile& tile, uint32_t width, uint32_t height, uint32_t tlut,
                       uint32_t version) {
    const std::vector<uint8_t> s = referenceString(tmem, tile, width, height, tlut, version);
    return XXH3_64bits(s.data(), s.size());
}

// A low valueLimit keeps the texels to a few palette entries: with 3, an 8-bit tile names entries
// 0 to 3 only, and with 63 it stays in the first block of 64.
std::array<uint8_t, 4096> randomTMEM(std::mt19937& rng, uint32_t valueLimit) {
    std::array<uint8_t, 4096> tmem;
    std::uniform_int_distribution<uint32_t> d(0, valueLimit);
    for (uint8_t& b : tmem) b = uint8_t(d(rng));
    return tmem;
}

TEST(TMEMHash, MatchesTheLiteralByteStringAcrossEveryParameter) {
    std::mt19937 rng(52);
    const uint8_t fmts[] = {0, 2, 3};
    const uint16_t lines[] = {0, 1, 2, 3, 5, 16, 64, 300};
    const uint16_t tmems[] = {0, 3, 100, 255, 256, 300, 511};
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {8, 4}, {13, 7}, {16, 16}, {32, 32}, {64, 48}, {0, 0},
                                                   {0x10020, 0x10004}};
    const uint32_t tluts[] = {0, 0x8000, 0xC000};
    const uint8_t palettes[] = {0, 5, 15, 16, 200};
    const uint32_t limits[] = {255, 15, 63, 3};
    for (int n = 0; n < 6000; ++n) {
        auto pick = [&](const auto& table) {
            return table[std::uniform_int_distribution<size_t>(0, std::size(table) - 1)(rng)];
        };
        const auto tmem = randomTMEM(rng, pick(limits));
        LoadTile tile;
        tile.fmt = pick(fmts);
        // Going round the four sizes in turn gives each of them 1500 of the 6000 tiles.
        tile.siz = uint8_t(n % 4);
        tile.line = pick(lines);
        tile.tmem = pick(tmems);
        tile.palette = pick(palettes);
        const auto [w, h] = pick(sizes);
        const uint32_t tlut = pick(tluts);
        for (uint32_t version = 0; version <= 5; ++version) {
            ASSERT_EQ(Tessera::hashTMEM(tmem.data(), tile, w, h, tlut, version),
                      referenceHash(tmem.data(), tile, w, h, tlut, version))
                << "fmt " << int(tile.fmt) << " siz " << int(tile.siz) << " line " << tile.line << " tmem "
                << tile.tmem << " size " << w << "x" << h << " tlut " << tlut << " palette " << int(tile.palette)
                << " version " << version;
        }
        EXPECT_EQ(Tessera::hashTMEM(tmem.data(), tile, w, h, tlut, 0), Tessera::hashTMEM(tmem.data(), tile, w, h, tlut, 1));
    }
}

// Tiles whose rows are whole 16-byte groups on a longer line, neither wrapping nor tracking a
// palette: their long strings are hashed stripe by stripe from the rows, checked here against the
// literal string over row lengths, heights and starts that put stripe and 1 KiB block ends
// anywhere in a row, with and without an older revision's whole palette.
TEST(TMEMHash, RowsHashedInPlaceMatchTheLiteralByteString) {
    std::mt19937 rng(16);
    for (int n = 0; n < 4000; ++n) {
        const auto tmem = randomTMEM(rng, 255);
        LoadTile tile;
        tile.fmt = 0;
        tile.siz = uint8_t(1 + rng() % 2); // 8 or 16 bits
        const uint32_t groups = 1 + rng() % 12;
        const uint32_t width = groups * 16 * 2 >> tile.siz; // rows of groups × 16 bytes
        // Always at least one 8-byte word longer than the row, so the rows are padded and hashed
        // one by one.
        tile.line = uint16_t(groups * 2 + 1 + rng() % 6);
        const uint32_t lineBytes = tile.line * 8u;
        const uint32_t tlut = (rng() % 3 == 0) ? 0x8000 : 0;
        // With a palette the revision stays at 2 to 4, because 5 would track entries; without one
        // it may be 5.
        const uint32_t version = tlut != 0 ? 2 + rng() % 3 : 2 + rng() % 4;
        const uint32_t region = (version >= 3 && tlut != 0) ? 2048 : 4096;
        // The most rows whose last one still ends inside the region: 16-byte rows on a 24-byte
        // line give (4096 - 16) / 24 + 1 = 171, ending at 170 × 24 + 16 = 4096.
        const uint32_t rows = std::max<uint32_t>(1, (region - groups * 16) / lineBytes + 1);
        const uint32_t height = 1 + rng() % rows;
        const uint32_t slack = region - (lineBytes * (height - 1) + groups * 16);
        // slack is in bytes and tmem in 8-byte words; the start may use up the slack but not pass
        // it, so nothing wraps.
        tile.tmem = uint16_t((rng() % (slack / 8 + 1)));
        ASSERT_EQ(Tessera::hashTMEM(tmem.data(), tile, width, height, tlut, version),
                  referenceHash(tmem.data(), tile, width, height, tlut, version))
            << "siz " << int(tile.siz) << " line " << tile.line << " tmem " << tile.tmem << " size " << width << "x"
            << height << " tlut " << tlut << " version " << version;
    }
}

TEST(TMEMHash, RevisionRulesShowInTheByteString) {
    std::mt19937 rng(3);
    const auto tmem = randomTMEM(rng, 255);
    LoadTile tile;
    tile.fmt = 0;
    tile.siz = 3;
    tile.line = 4;
    tile.tmem = 200;  // 1600: the 32-bit span wraps at 2048 in both halves
    const std::vector<uint8_t> rgba = referenceString(tmem.data(), tile, 8, 16, 0, 1);
    // 8 texels × 4 bytes / 2 per half = 16 bytes a row, 32 × 15 + 16 = 496 per half: 448 then 48 wrapped.
    ASSERT_EQ(rgba.size(), 2 * 496 + 12u);
    EXPECT_EQ(rgba[0], tmem[1600]);
    EXPECT_EQ(rgba[448], tmem[0]);
    EXPECT_EQ(rgba[496], tmem[2048 + 1600]);
    EXPECT_EQ(rgba[496 + 448], tmem[2048]);

    // Padded rows from revision 2; odd rows' last partial word from revision 4.
    LoadTile ci4;
    ci4.siz = 0;
    ci4.fmt = 2;
    ci4.line = 2;
    // 6 texels of 4 bits are 3 bytes on a 16-byte line. Revision 1 hashes the first line with its
    // padding and then 3 bytes; revision 4, below, takes only 3 and 3.
    EXPECT_EQ(referenceString(tmem.data(), ci4, 6, 2, 0, 1).size(), 16 + 3 + 12u);
    const std::vector<uint8_t> rows = referenceString(tmem.data(), ci4, 6, 2, 0, 4);
    ASSERT_EQ(rows.size(), 3 + 3 + 12u);
    EXPECT_EQ(rows[3], tmem[16 + 4]);

    // A 4-bit palette texture using all 16 entries hashes the same palette at revisions 4 and 5.
    std::array<uint8_t, 4096> full = tmem;
    // Each byte names two entries, 0x10, 0x32 and so on up to 0xFE, so 8 bytes cover all 16.
    for (int i = 0; i < 8; ++i) full[i] = uint8_t(i * 2 | (i * 2 + 1) << 4);
    LoadTile flat = ci4;
    flat.line = 0;
    flat.palette = 3;
    const std::vector<uint8_t> v4 = referenceString(full.data(), flat, 16, 1, 0x8000, 4);
    const std::vector<uint8_t> v5 = referenceString(full.data(), flat, 16, 1, 0x8000, 5);
    EXPECT_EQ(v4, v5);
    const std::vector<uint8_t> fewer = referenceString(full.data(), flat, 4, 1, 0x8000, 5);
    // 4 texels are the 2 bytes 0x10 and 0x32, naming entries 0 to 3, which add 8 bytes each.
    EXPECT_EQ(fewer.size(), 2 + 4 * 8 + 12u);
    EXPECT_EQ(Tessera::hashTMEM(full.data(), flat, 16, 1, 0x8000, 5), XXH3_64bits(v5.data(), v5.size()));
}

TEST(TMEMHash, FullBlocksOfAnEightBitPaletteHashLikeTheirEntries) {
    std::array<uint8_t, 4096> tmem{};
    for (int i = 0; i < 64; ++i) tmem[i] = uint8_t(64 + i);  // every entry of block 1
    std::mt19937 rng(1);
    // Random palette bytes make a block read from the wrong place show up.
    for (int i = 2048; i < 4096; ++i) tmem[size_t(i)] = uint8_t(rng());
    LoadTile ci8;
    ci8.fmt = 2;
    ci8.siz = 1;
    const std::vector<uint8_t> s = referenceString(tmem.data(), ci8, 64, 1, 0x8000, 5);
    ASSERT_EQ(s.size(), 64 + 512 + 12u);
    EXPECT_TRUE(std::equal(s.begin() + 64, s.begin() + 64 + 512, tmem.begin() + 2048 + 512));
    EXPECT_EQ(Tessera::hashTMEM(tmem.data(), ci8, 64, 1, 0x8000, 5), XXH3_64bits(s.data(), s.size()));
}

TEST(TMEMHash, PaletteNumbersAboveFifteenWrapInsideTMEM) {
    std::array<uint8_t, 4096> tmem{};
    LoadTile ci4;
    ci4.fmt = 2;
    ci4.siz = 0;
    ci4.palette = 20;  // 2048 + 20 × 128 = 4608, read at 512
    const uint64_t before = Tessera::hashTMEM(tmem.data(), ci4, 16, 1, 0x8000, 4);
    // Byte 612 lies in the palette's 512 to 639 and outside the texels' bytes 0 to 7, so only the
    // wrapped palette read can change the hash.
    tmem[512 + 100] = 1;
    EXPECT_NE(Tessera::hashTMEM(tmem.data(), ci4, 16, 1, 0x8000, 4), before);
}

TEST(TMEMHash, ByteStringsAgreeWithXxhsum) {
    std::mt19937 rng(11);
    const auto tmem = randomTMEM(rng, 255);
    LoadTile tile;
    tile.fmt = 2;
    tile.siz = 1;
    tile.line = 5;
    tile.tmem = 17;
    const std::string path = testing::TempDir() + "tmem_hash_string.bin";
    // The two revisions give differently built strings: 1 takes a single span of 8 × 40 + 30 = 350
    // texel bytes, 5 takes 9 rows of 30.
    for (uint32_t version : {1u, 5u}) {
        const std::vector<uint8_t> s = referenceString(tmem.data(), tile, 30, 9, 0x8000, version);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(s.data(), 1, s.size(), f);
        std::fclose(f);
        FILE* p = popen(("xxhsum -H3 < " + path).c_str(), "r");
        ASSERT_NE(p, nullptr);
        char line[256] = {};
        // popen succeeds once the shell starts, even if xxhsum is not installed; the missing
        // output line is what makes the test fail then.
        ASSERT_NE(std::fgets(line, sizeof(line), p), nullptr);
        pclose(p);
        char expected[32];
        // Padded to 16 digits, since a hash with leading zeros would otherwise not match the
        // tool's text.
        std::snprintf(expected, sizeof(expected), "= %016llx",
                      static_cast<unsigned long long>(Tessera::hashTMEM(tmem.data(), tile, 30, 9, 0x8000, version)));
        EXPECT_NE(std::string(line).find(expected), std::string::npos) << line << " vs " << expected;
    }
    std::remove(path.c_str());
}

TEST(ReplacementKey, HashesIndexThenPath) {
    const std::string path = "textures/ball.png";
    // The index goes in low byte first, and the path follows without a terminating zero.
    std::vector<uint8_t> s = {0x04, 0x03, 0x02, 0x01};
    s.insert(s.end(), path.begin(), path.end());
    EXPECT_EQ(Tessera::hashReplacementKey(0x01020304, path), XXH3_64bits(s.data(), s.size()));
}

} // namespace
