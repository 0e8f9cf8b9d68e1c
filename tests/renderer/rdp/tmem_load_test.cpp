#include "tessera/state/state.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

using Tmem = std::array<uint8_t, 4096>;

// The console's byte n of emulated memory, which keeps each 32-bit word in host order.
uint8_t consoleByte(const std::vector<uint8_t>& ram, int64_t address) { return ram[size_t(address ^ 3)]; }

bool rgba32(const TileDescriptor& tile) { return tile.fmt == 0 && tile.siz == 3; }

// Writes one source word as TMEM holds it: eight bytes in order, or for 32-bit RGBA the red and
// green bytes in the lower half and blue and alpha at the same place in the upper half.
void modelWord(Tmem& tmem, uint32_t offset, uint32_t swap, bool split, const uint8_t* b) {
    if (!split) {
        for (uint32_t k = 0; k < 8; k++) tmem[((offset & 0xFFF) + k) ^ swap] = b[k];
        return;
    }
    const uint8_t low[4] = {b[0], b[1], b[4], b[5]}, high[4] = {b[2], b[3], b[6], b[7]};
    for (uint32_t k = 0; k < 4; k++) {
        tmem[((offset & 0x7FF) + k) ^ swap] = low[k];
        tmem[(((offset & 0x7FF) + k) ^ swap) | 0x800] = high[k];
    }
}

// Every row in order from `firstRow`, each at its own line and with odd rows swapped.
void modelTileLoad(Tmem& tmem, const std::vector<uint8_t>& ram, const TileDescriptor& tile, const TextureImage& image,
                   int64_t firstRow = 0) {
    const int64_t stride = (int64_t(image.width) << image.siz) >> 1;
    const int64_t start = image.address + ((int64_t(tile.uls / 4) << image.siz) >> 1) + stride * (tile.ult / 4);
    const int64_t words = ((tile.lrs / 4 - tile.uls / 4) >> (4 - tile.siz)) + 1;
    const int64_t rows = int64_t(tile.lrt / 4) - int64_t(tile.ult / 4) + 1;
    const uint32_t step = rgba32(tile) ? 4 : 8;
    for (int64_t r = firstRow; r < rows; r++) {
        for (int64_t w = 0; w < words; w++) {
            uint8_t b[8];
            for (int k = 0; k < 8; k++) b[k] = consoleByte(ram, start + r * stride + 8 * w + k);
            const uint32_t offset = uint32_t(8 * tile.tmem + 8 * tile.line * r + step * w);
            modelWord(tmem, offset, (r & 1) ? 4 : 0, rgba32(tile), b);
        }
    }
}

void modelBlockLoad(Tmem& tmem, const std::vector<uint8_t>& ram, const TileDescriptor& tile, const TextureImage& image) {
    const int64_t stride = (int64_t(image.width) << image.siz) >> 1;
    const int64_t start = image.address + ((int64_t(tile.uls) << image.siz) >> 1) + stride * tile.ult;
    const int64_t words = ((tile.lrs - tile.uls) >> (4 - tile.siz)) + 1;
    const uint32_t step = rgba32(tile) ? 4 : 8;
    for (int64_t w = 0; w < words; w++) {
        // The line a word lands on is how many whole lines dxt has counted before it.
        const int64_t line = (w * tile.lrt) >> 11;
        uint8_t b[8];
        for (int k = 0; k < 8; k++) b[k] = consoleByte(ram, start + 8 * w + k);
        const uint32_t offset = uint32_t(8 * tile.tmem + 8 * tile.line * line + step * w);
        modelWord(tmem, offset, (line & 1) ? 4 : 0, rgba32(tile), b);
    }
}

void modelTLUTLoad(Tmem& tmem, const std::vector<uint8_t>& ram, const TileDescriptor& tile, const TextureImage& image) {
    const int64_t stride = (int64_t(image.width) << image.siz) >> 1;
    const int64_t start = image.address + ((int64_t(tile.uls / 4) << image.siz) >> 1) + stride * (tile.ult / 4);
    const int64_t entries = tile.lrs / 4 - tile.uls / 4 + 1;
    const int64_t rows = int64_t(tile.lrt / 4) - int64_t(tile.ult / 4) + 1;
    const uint32_t step = rgba32(tile) ? 4 : 8;
    for (int64_t r = 0; r < rows; r++) {
        for (int64_t e = 0; e < entries; e++) {
            const uint8_t b0 = consoleByte(ram, start + r * stride + 2 * e);
            const uint8_t b1 = consoleByte(ram, start + r * stride + 2 * e + 1);
            const uint8_t b[8] = {b0, b1, b0, b1, b0, b1, b0, b1};
            modelWord(tmem, uint32_t(8 * tile.tmem + 32 * tile.line * r + step * e), (r & 1) ? 4 : 0, rgba32(tile), b);
        }
    }
}

class TmemLoadTest : public ::testing::Test {
protected:
    TmemLoadTest() : ram(RamSize), state(ram.data(), ram.size(), &interrupts, noInterruptCheck) {
        std::mt19937 bytes(7);
        for (uint8_t& b : ram) b = uint8_t(bytes());
        workload.reset();
        state.setWorkload(&workload);
    }

    Tmem copied(const TileDescriptor& tile, const TextureImage& image, LoadOperation::Type type) {
        state.rdp->tmem.fill(0);
        if (type == LoadOperation::Type::Tile) state.rdp->executeLoadTile(tile, image, false);
        if (type == LoadOperation::Type::Block) state.rdp->executeLoadBlock(tile, image, false);
        if (type == LoadOperation::Type::TLUT) state.rdp->executeLoadTLUT(tile, image, false);
        return state.rdp->tmem;
    }

    // Large enough for the tallest generated load.
    static constexpr size_t RamSize = 0x400000;
    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    Workload workload;
    State state;
};

TEST_F(TmemLoadTest, CopyPassesMatchWritingEveryRow) {
    std::mt19937 random(56);
    auto pick = [&](uint32_t low, uint32_t high) { return uint32_t(std::uniform_int_distribution<uint32_t>(low, high)(random)); };
    for (int round = 0; round < 600; round++) {
        const auto type = LoadOperation::Type(round % 3);
        TileDescriptor tile;
        tile.fmt = uint8_t(pick(0, 4));
        tile.siz = type == LoadOperation::Type::TLUT ? uint8_t(pick(0, 3)) : uint8_t(pick(0, 3));
        tile.tmem = uint16_t(pick(0, 511));
        TextureImage image{pick(0, 0x40000) & ~7u, uint8_t(pick(0, 4)), uint8_t(pick(0, 3)), uint16_t(pick(1, 640))};
        const bool split = rgba32(tile);
        const uint32_t size = split ? 2048 : 4096;
        Tmem expected{};
        SCOPED_TRACE("round " + std::to_string(round));
        if (type == LoadOperation::Type::Block) {
            tile.line = uint16_t(pick(0, 64));
            tile.uls = uint16_t(pick(0, 64));
            tile.ult = uint16_t(pick(0, 4));
            tile.lrs = uint16_t(pick(tile.uls, 2047));
            tile.lrt = uint16_t(pick(0, 3) == 0 ? 0x800 : pick(0, 0xFFF));
            modelBlockLoad(expected, ram, tile, image);
        } else {
            const bool palette = type == LoadOperation::Type::TLUT;
            const uint32_t unit = palette ? 32 : 8;
            tile.uls = uint16_t(pick(0, 64) * 4);
            tile.ult = uint16_t(pick(0, 8) * 4 + pick(0, 3));
            tile.lrs = uint16_t(tile.uls + pick(0, palette ? 255 : 300) * 4 + pick(0, 3));
            const uint32_t units = palette ? tile.lrs / 4 - tile.uls / 4 + 1
                                           : ((tile.lrs / 4 - tile.uls / 4) >> (4 - tile.siz)) + 1;
            const uint32_t rowBytes = units * (split ? 4 : 8);
            uint32_t tall = pick(0, 3);
            // Half-word rows of 32-bit RGBA leave half a word that the swapped next row does not
            // cover, so dropping rows shows; only whole-word rows are dropped unseen.
            if (split && (units & 1)) tall = 2;
            if (tall == 0) {
                // Taller than TMEM with rows that tile it without gaps.
                tile.line = uint16_t((rowBytes + unit - 1) / unit);
                if (tile.line * unit != rowBytes) tile.line = uint16_t(size / unit);
                tile.lrt = uint16_t(tile.ult + (size / (tile.line * unit) + pick(1, 9)) * 4);
            } else if (tall == 1) {
                // Taller than TMEM with a line whose stride divides it.
                tile.line = uint16_t(std::max<uint32_t>(1, (size / unit) >> pick(0, 6)));
                tile.lrt = uint16_t(tile.ult + (size / (tile.line * unit) + pick(1, 9)) * 4);
            } else {
                tile.line = uint16_t(pick(0, 80));
                const uint32_t fitting = tile.line ? std::max<uint32_t>(1, size / (tile.line * unit)) : 4;
                tile.lrt = uint16_t(tile.ult + pick(0, fitting - 1) * 4 + pick(0, 3));
            }
            if (palette) modelTLUTLoad(expected, ram, tile, image);
            else modelTileLoad(expected, ram, tile, image);
        }
        ASSERT_EQ(copied(tile, image, type), expected);
    }
}

TEST_F(TmemLoadTest, BlockLoadsMatchWritingEveryWord) {
    // Block loads copy the words between two line changes together: line counters that step just
    // under, at and over a whole line, loads that wrap TMEM inside a line, 32-bit RGBA, and sources
    // on and off a word boundary all land as the word-by-word model puts them.
    std::mt19937 random(91);
    auto pick = [&](uint32_t low, uint32_t high) { return uint32_t(std::uniform_int_distribution<uint32_t>(low, high)(random)); };
    const uint32_t counters[] = {0, 1, 2047, 2048, 2049, 4095, 0x800 / 3, 0x800 / 7 + 1};
    for (int round = 0; round < 2000; round++) {
        TileDescriptor tile;
        tile.fmt = uint8_t(pick(0, 1) ? 0 : pick(1, 4));
        tile.siz = uint8_t(pick(0, 3));
        tile.tmem = uint16_t(pick(0, 1) ? pick(0, 511) : pick(480, 511));
        tile.line = uint16_t(pick(0, 3) == 0 ? 0 : pick(1, 80));
        tile.uls = uint16_t(pick(0, 64));
        tile.ult = uint16_t(pick(0, 4));
        tile.lrs = uint16_t(pick(tile.uls, pick(0, 1) ? tile.uls + 64 : 2047));
        tile.lrt = uint16_t(pick(0, 1) ? counters[pick(0, 7)] : pick(0, 0xFFF));
        // Addresses on every byte boundary: a 4-bit image's odd texel columns and odd addresses
        // start off a word.
        const TextureImage image{pick(0, 0x40000) & ~(pick(0, 3) == 0 ? 0u : 7u), uint8_t(pick(0, 4)),
                                 tile.siz, uint16_t(pick(1, 640))};
        SCOPED_TRACE("round " + std::to_string(round));
        Tmem expected{};
        modelBlockLoad(expected, ram, tile, image);
        ASSERT_EQ(copied(tile, image, LoadOperation::Type::Block), expected);
    }
}

TEST_F(TmemLoadTest, TallLoadDropsRowsThatLaterRowsOverwrite) {
    // 16-bit texels, 40 words a row of 48: TMEM holds 11 rows before it wraps, so of 14 rows the
    // first three are dropped and the fourth starts with its halves exchanged.
    TileDescriptor tile;
    tile.siz = 2;
    tile.line = 48;
    tile.tmem = 5;
    tile.lrs = (40 * 4 - 1) * 4;
    tile.lrt = 13 * 4;
    const TextureImage image{0x2000, 0, 2, 200};
    Tmem skipped{};
    modelTileLoad(skipped, ram, tile, image, 3);
    Tmem everyRow{};
    modelTileLoad(everyRow, ram, tile, image);
    ASSERT_NE(skipped, everyRow);
    EXPECT_EQ(copied(tile, image, LoadOperation::Type::Tile), skipped);
}

TEST_F(TmemLoadTest, LoadsWithoutALineLeaveTheLastRowOfEachSwap) {
    // Every row of a tile with no TMEM line lands on the one before; a thousand rows leave what
    // the last two wrote. 32-bit RGBA rows of an odd word count show both.
    for (const uint8_t siz : {uint8_t(2), uint8_t(3)}) {
        SCOPED_TRACE(int(siz));
        TileDescriptor tile;
        tile.siz = siz;
        tile.line = 0;
        tile.tmem = 3;
        tile.lrs = uint16_t(((siz == 3 ? 7 : 8) * (16 >> siz) - 1) * 4);
        tile.lrt = 999 * 4;
        const TextureImage image{0x1000, 0, siz, 40};
        Tmem expected{};
        modelTileLoad(expected, ram, tile, image);
        EXPECT_EQ(copied(tile, image, LoadOperation::Type::Tile), expected);
    }
}

TEST_F(TmemLoadTest, BlockLineCounterAndPaletteLayout) {
    // dxt 0x800 counts a whole line per word: every word starts a new line with the other swap.
    TileDescriptor block;
    block.siz = 2;
    block.line = 2;
    block.lrs = 4 * 4 - 1;  // four words
    block.lrt = 0x800;
    const TextureImage image{0x100, 0, 2, 64};
    const Tmem tmem = copied(block, image, LoadOperation::Type::Block);
    for (uint32_t w = 0; w < 4; w++) {
        const uint32_t offset = w * (16 + 8);
        for (uint32_t k = 0; k < 8; k++)
            ASSERT_EQ(tmem[(offset + k) ^ ((w & 1) ? 4 : 0)], consoleByte(ram, 0x100 + 8 * w + k)) << w << " " << k;
    }
    block.lrt = 0;
    const Tmem straight = copied(block, image, LoadOperation::Type::Block);
    for (uint32_t k = 0; k < 32; k++) EXPECT_EQ(straight[k], consoleByte(ram, 0x100 + k));

    // Sixteen palette entries at word 256 fill bytes 0x800-0x87F, each repeated four times.
    TileDescriptor palette;
    palette.tmem = 256;
    palette.lrs = 15 * 4;
    const Tmem lut = copied(palette, image, LoadOperation::Type::TLUT);
    for (uint32_t e = 0; e < 16; e++)
        for (uint32_t k = 0; k < 8; k++) EXPECT_EQ(lut[0x800 + 8 * e + k], consoleByte(ram, 0x100 + 2 * e + (k & 1)));
    EXPECT_EQ(lut[0x880], 0);
    EXPECT_EQ(lut[0x7FF], 0);
}

TEST_F(TmemLoadTest, CommandsRecordLoadsWithTheirWarnings) {
    state.developerMode = true;
    RDP& rdp = *state.rdp;
    struct Case {
        LoadOperation::Type type;
        uint8_t tileSiz, imageSiz;
        uint16_t uls, ult, lrs, lrt;
        bool recorded;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {LoadOperation::Type::Tile, 2, 2, 8, 0, 4, 8, false, {}},     // uls > lrs
        {LoadOperation::Type::Block, 2, 2, 0, 0, 2048, 0, false, {}}, // past the block limit
        {LoadOperation::Type::Tile, 2, 2, 0, 8, 60, 0, true, {}},     // no rows: recorded, copies nothing
        {LoadOperation::Type::Tile, 1, 2, 0, 0, 60, 0, true,
         {"Load Operation #0: RDP::loadTile called with texture image siz 2 and tile descriptor #3 with siz 1. Pixel "
          "size mismatch might not work correctly."}},
        {LoadOperation::Type::Block, 3, 2, 0, 0, 63, 0, true,
         {"Load Operation #0: RDP::loadBlock called with texture image siz 2 and tile descriptor #3 with siz 3. Pixel "
          "size mismatch might not work correctly."}},
        {LoadOperation::Type::TLUT, 1, 3, 0, 0, 60, 0, true,
         {"Load Operation #0: RDP::loadTLUT called with incorrect texture image siz 3. Loading TLUTs that don't use "
          "16-bit formats might not work correctly.",
          "Load Operation #0: RDP::loadTLUT called with incorrect tile descriptor #3 with siz 1. Loading TLUTs that "
          "don't use 4-bit formats as their tile size might not work correctly."}},
    };
    for (const Case& c : cases) {
        workload.reset();
        rdp.tmem.fill(0);
        rdp.tiles[3] = TileDescriptor{};
        rdp.tiles[3].siz = c.tileSiz;
        rdp.tiles[3].line = 8;
        rdp.texture = {0x400, 0, c.imageSiz, 64};
        state.changedAttributes = 0;
        if (c.type == LoadOperation::Type::Tile) rdp.loadTile(3, c.uls, c.ult, c.lrs, c.lrt);
        if (c.type == LoadOperation::Type::Block) rdp.loadBlock(3, c.uls, c.ult, c.lrs, c.lrt);
        if (c.type == LoadOperation::Type::TLUT) rdp.loadTLUT(3, c.uls, c.ult, c.lrs, c.lrt);
        EXPECT_EQ(rdp.tiles[3].uls, c.uls);
        EXPECT_EQ(rdp.tiles[3].lrs, c.lrs);
        EXPECT_EQ(rdp.tiles[3].lrt, c.lrt);
        ASSERT_EQ(workload.drawData.loadOperations.size(), c.recorded ? 1u : 0u);
        EXPECT_EQ(state.changedAttributes, c.recorded ? 1u << DrawAttribute::Texture : 0u);
        std::vector<std::string> texts;
        for (const WorkloadMessage& message : workload.messages) {
            texts.push_back(message.text);
            EXPECT_EQ(message.values[0], 0u);
        }
        EXPECT_EQ(texts, c.warnings);
        if (c.recorded) {
            const LoadOperation& operation = workload.drawData.loadOperations[0];
            EXPECT_EQ(operation.type, c.type);
            EXPECT_EQ(operation.tileIndex, 3);
            EXPECT_EQ(operation.lrs, c.lrs);
            EXPECT_EQ(operation.texture.address, 0x400u);
        }
        // Only the copy pass writes TMEM.
        EXPECT_EQ(rdp.tmem, Tmem{});
    }
}

TEST_F(TmemLoadTest, LoadsOutsideMappedMemoryCopyNothing) {
    TileDescriptor tile;
    tile.siz = 2;
    tile.line = 8;
    tile.lrs = 60;
    tile.lrt = 8;
    for (uint32_t address : {uint32_t(RamSize - 64), 0x7FFFFFF0u}) {
        const TextureImage image{address, 0, 2, 64};
        EXPECT_EQ(copied(tile, image, LoadOperation::Type::Tile), Tmem{}) << address;
        EXPECT_EQ(copied(tile, image, LoadOperation::Type::Block), Tmem{}) << address;
        EXPECT_EQ(copied(tile, image, LoadOperation::Type::TLUT), Tmem{}) << address;
    }
}

} // namespace
