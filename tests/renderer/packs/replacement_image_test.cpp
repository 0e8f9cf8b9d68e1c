// Replacement images: the DDS header rules, the upload layout of DDS and PNG images, and what
// the software device holds afterwards compared with the file's own blocks and pixels.
#include "tessera/packs/replacement_image.hpp"

#include "pack_fixtures.hpp"
#include "pack_files.hpp"
#include "pack_gpu.hpp"

#include <cstring>

using namespace tessera_test;
using namespace Tessera;
using strata::RenderFormat;

namespace {

// Each byte is the low 8 bits of one mt19937 draw, so the same size and seed give the same bytes
// on every run.
std::vector<uint8_t> randomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = uint8_t(random());
    return bytes;
}

// The pixels the fixture script writes.
std::array<uint8_t, 4> pattern(uint32_t x, uint32_t y) {
    // The casts wrap at 256: pixel (200, 2) gives 400 - 256 = 144, then 10, 202 and 55.
    // Neighbouring pixels differ, so a shifted row or swapped channels show up in a comparison.
    return {uint8_t(x * 2), uint8_t(y * 5), uint8_t(x + y), uint8_t(255 - x)};
}

// The BC1 image of 100 × 60 with three levels: 25 × 15, 13 × 8 and 7 × 4 blocks of 8 bytes.
const std::vector<uint8_t>& bc1Blocks() {
    // The static keeps one copy of (375 + 104 + 28) × 8 = 4056 bytes, so the file and the later
    // comparisons use the same blocks and the returned reference stays valid.
    static const std::vector<uint8_t> blocks = randomBytes((25 * 15 + 13 * 8 + 7 * 4) * 8, 5);
    return blocks;
}

std::vector<uint8_t> bc1File() {
    DDSFields f;
    f.width = 100;
    f.height = 60;
    f.mipCount = 3;
    // 0x4 says that the FourCC holds the format; without it DXT1 would count for nothing.
    f.pixelFlags = 0x4;
    f.fourCC = code("DXT1");
    return ddsFile(f, bc1Blocks());
}

} // namespace

// The last column is the expected DXGI number, with 0 for no known format. The flag picks the
// fields that count: 0x4 the FourCC, 0x40 RGB masks, 0x20000 luminance, 0x2 alpha, 0x80000 signed
// bump data. Bit count and masks have to fit together: 32 bits with red in the low byte and alpha
// in the high one gives 28, the same without alpha gives 0. At 24 bits the alpha mask makes no
// difference, so 0 and 1 both give 88.
TEST(DDSHeader, LegacyPixelFormatRules) {
    struct Case {
        uint32_t pixelFlags, fourCC, bits, r, g, b, a, format;
    };
    const Case cases[] = {
        {0x4, code("DXT1"), 0, 0, 0, 0, 0, 71}, {0x4, code("DXT2"), 0, 0, 0, 0, 0, 74},
        {0x4, code("DXT3"), 0, 0, 0, 0, 0, 74}, {0x4, code("DXT4"), 0, 0, 0, 0, 0, 77},
        {0x4, code("DXT5"), 0, 0, 0, 0, 0, 77}, {0x4, code("ATI1"), 0, 0, 0, 0, 0, 80},
        {0x4, code("BC4U"), 0, 0, 0, 0, 0, 80}, {0x4, code("BC4S"), 0, 0, 0, 0, 0, 81},
        {0x4, code("ATI2"), 0, 0, 0, 0, 0, 83}, {0x4, code("BC5U"), 0, 0, 0, 0, 0, 83},
        {0x4, code("BC5S"), 0, 0, 0, 0, 0, 84}, {0x4, code("RGBG"), 0, 0, 0, 0, 0, 68},
        {0x4, code("GRGB"), 0, 0, 0, 0, 0, 69}, {0x4, code("YUY2"), 0, 0, 0, 0, 0, 107},
        {0x4, 36, 0, 0, 0, 0, 0, 11}, {0x4, 110, 0, 0, 0, 0, 0, 13}, {0x4, 111, 0, 0, 0, 0, 0, 54},
        {0x4, 112, 0, 0, 0, 0, 0, 34}, {0x4, 113, 0, 0, 0, 0, 0, 10}, {0x4, 114, 0, 0, 0, 0, 0, 41},
        {0x4, 115, 0, 0, 0, 0, 0, 16}, {0x4, 116, 0, 0, 0, 0, 0, 2}, {0x4, 23, 0, 0, 0, 0, 0, 85},
        {0x4, 25, 0, 0, 0, 0, 0, 86}, {0x4, 26, 0, 0, 0, 0, 0, 115}, {0x4, 28, 0, 0, 0, 0, 0, 61},
        {0x4, 31, 0, 0, 0, 0, 0, 24}, {0x4, code("DXT9"), 0, 0, 0, 0, 0, 0},
        {0x0, code("DXT1"), 0, 0, 0, 0, 0, 0},  // a FourCC without its flag counts for nothing
        {0x40, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, 86}, {0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0, 85},
        {0x40, 0, 16, 0xF00, 0xF0, 0xF, 0xF000, 115}, {0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0, 88},
        {0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0x1, 88},
        {0x40, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 28}, {0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 87},
        {0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0, 88}, {0x40, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, 24},
        {0x40, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0, 35}, {0x40, 0, 32, 0xFFFFFFFF, 0, 0, 0, 41},
        {0x40, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0, 0}, {0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0x1, 0},
        {0x20000, 0, 8, 0xFF, 0, 0, 0, 61}, {0x20000, 0, 8, 0xFF, 0, 0, 0xFF00, 49},
        {0x20000, 0, 16, 0xFFFF, 0, 0, 0, 56}, {0x20000, 0, 16, 0xFF, 0, 0, 0xFF00, 49},
        {0x2, 0, 8, 0, 0, 0, 0xFF, 65}, {0x2, 0, 16, 0, 0, 0, 0xFF, 0},
        {0x80000, 0, 16, 0xFF, 0xFF00, 0, 0, 51}, {0x80000, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 31},
        {0x80000, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0, 37}, {0, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 0},
    };
    for (const Case& c : cases) {
        DDSFields f;
        f.pixelFlags = c.pixelFlags;
        f.fourCC = c.fourCC;
        f.bits = c.bits;
        f.masks[0] = c.r, f.masks[1] = c.g, f.masks[2] = c.b, f.masks[3] = c.a;
        const std::vector<uint8_t> file = ddsFile(f);
        DDSDescriptor descriptor;
        // An unknown format does not make the header invalid: decoding succeeds with format 0, and
        // the refusal is left to decodeReplacement.
        ASSERT_TRUE(decodeDDSHeader(file.data(), file.size(), descriptor));
        EXPECT_EQ(descriptor.format, c.format) << "flags " << c.pixelFlags << " code " << c.fourCC << " bits " << c.bits
                                               << " masks " << c.r << " " << c.g << " " << c.b << " " << c.a;
        EXPECT_EQ(descriptor.headerSize, 128u);
    }
}

TEST(DDSHeader, TypesSizesAndFailures) {
    struct Case {
        const char* name;
        DDSFields fields;
        bool ok;
        DDSType type;
        uint32_t depth;
    };
    const auto legacy = [](uint32_t flags, uint32_t caps2, uint32_t depth) {
        DDSFields f;
        f.flags = flags;
        f.caps2 = caps2;
        f.depth = depth;
        return f;
    };
    const auto extended = [](uint32_t dimension, uint32_t misc, uint32_t depth) {
        DDSFields f = dx10(28, 4, 4);
        f.dimension = dimension;
        f.misc = misc;
        f.depth = depth;
        return f;
    };
    // 0xFE00 is the cube bit 0x200 with the six face bits; 0x7E00 lacks the face bit 0x8000, so
    // the header is refused. A cube's depth becomes 1. A plain legacy header keeps its depth of 7,
    // whereas DX10 images of one or two dimensions get 1. The unknown dimension 0x107 is taken as
    // two-dimensional and keeps its depth.
    const Case cases[] = {
        {"plain", legacy(0, 0, 7), true, DDSType::TwoDimensional, 7},
        {"volume by caps", legacy(0, 0x200000, 4), true, DDSType::Volume, 4},
        {"volume by flags", legacy(0x800000, 0, 4), true, DDSType::Volume, 4},
        {"whole cube", legacy(0, 0xFE00, 3), true, DDSType::Cube, 1},
        {"cube short of a face", legacy(0, 0x200 | 0x7E00, 3), false, DDSType::TwoDimensional, 1},
        {"dx10 volume", extended(4, 0, 5), true, DDSType::Volume, 5},
        {"dx10 2D", extended(3, 0, 5), true, DDSType::TwoDimensional, 1},
        {"dx10 cube", extended(3, 0x4, 5), true, DDSType::Cube, 1},
        {"dx10 1D", extended(2, 0, 5), true, DDSType::OneDimensional, 1},
        {"dx10 other", extended(0x107, 0, 5), true, DDSType::TwoDimensional, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = ddsFile(c.fields);
        DDSDescriptor descriptor;
        ASSERT_EQ(decodeDDSHeader(file.data(), file.size(), descriptor), c.ok);
        // The type and depth given in a refused row are fillers, since the descriptor is not
        // looked at after a failure.
        if (!c.ok) continue;
        EXPECT_EQ(descriptor.type, c.type);
        EXPECT_EQ(descriptor.depth, c.depth);
        // The DX10 extension adds 20 bytes to the 4 of the magic and the 124 of the basic header,
        // which moves the start of the pixel data from 128 to 148.
        EXPECT_EQ(descriptor.headerSize, c.fields.dx10 ? 148u : 128u);
    }
    // Zeros read as one; the DX10 format and the tables' block description.
    DDSFields zeros = dx10(71, 0, 0, 0);
    // Sizes and level counts of 0 are raised to 1, so later size calculations do not come to
    // nothing. Format 71 is BC1, whose block of 4 × 4 texels takes 64 bits.
    std::vector<uint8_t> file = ddsFile(zeros);
    DDSDescriptor descriptor;
    ASSERT_TRUE(decodeDDSHeader(file.data(), file.size(), descriptor));
    EXPECT_EQ(descriptor.width, 1u);
    EXPECT_EQ(descriptor.height, 1u);
    EXPECT_EQ(descriptor.mipCount, 1u);
    EXPECT_EQ(descriptor.format, 71u);
    EXPECT_EQ(descriptor.bitsPerBlock, 64u);
    EXPECT_EQ(descriptor.blockWidth, 4u);
    // A wrong magic and headers cut short.
    file[0] = 'X';
    EXPECT_FALSE(decodeDDSHeader(file.data(), file.size(), descriptor));
    file[0] = 'D';
    // The magic is restored first, so length is the one cause left: 147 is a byte short of the
    // DX10 header, and 100 does not even cover the basic 128.
    EXPECT_FALSE(decodeDDSHeader(file.data(), 147, descriptor));
    EXPECT_FALSE(decodeDDSHeader(file.data(), 100, descriptor));
}

TEST(DDSTables, FormatsBlocksAndSizes) {
    // DXGI number on the left, RenderFormat number on the right. The two run apart, and codes
    // without a counterpart, such as the sRGB code 29, map to 0.
    const std::pair<uint32_t, uint32_t> formats[] = {
        {0, 0},   {1, 1},   {18, 18}, {19, 0},  {27, 19}, {28, 20}, {29, 0},  {30, 21}, {32, 23}, {87, 24},
        {33, 25}, {40, 32}, {41, 34}, {43, 36}, {44, 0},  {48, 37}, {64, 53}, {65, 0},  {70, 54}, {71, 55},
        {84, 68}, {85, 0},  {94, 69}, {99, 74}, {100, 0}, {200, 0},
    };
    for (const auto& [dxgi, format] : formats) EXPECT_EQ(uint32_t(renderFormatFromDXGI(dxgi)), format) << dxgi;
    // Keyed by RenderFormat and not by DXGI number: 54 is what DXGI 70 maps to above, a BC1 block
    // of 8 bytes. Format 0 gives 1 and not 0.
    const std::pair<uint32_t, uint32_t> blockBytes[] = {
        {1, 16}, {5, 12}, {9, 8}, {19, 4}, {33, 8}, {34, 4}, {37, 2}, {49, 1}, {54, 8}, {63, 8},
        {57, 16}, {67, 16}, {66, 1}, {69, 1}, {72, 1}, {74, 16}, {75, 1}, {0, 1},
    };
    for (const auto& [format, bytes] : blockBytes) EXPECT_EQ(bytesPerBlock(RenderFormat(format)), bytes) << format;
    // Keyed by DXGI number again and counted in bits, for a block where the format is compressed
    // and for a texel otherwise: 71 gives 64 and 28 gives 32. Code 0 also gives 32, so a result
    // does not prove that the format is known.
    const std::pair<uint32_t, uint32_t> bits[] = {
        {2, 128}, {6, 96}, {10, 64}, {28, 32}, {49, 16}, {61, 8}, {66, 1}, {71, 64}, {74, 128}, {80, 64},
        {82, 32}, {83, 128}, {85, 16}, {94, 32}, {95, 128}, {97, 32}, {98, 128}, {103, 12}, {115, 16},
        {116, 32}, {134, 128}, {187, 128}, {188, 32}, {0, 32},
    };
    for (const auto& [dxgi, count] : bits) EXPECT_EQ(bitsPerBlock(dxgi), count) << dxgi;
    // Width and height of a block in texels. ASTC blocks need not be square, as 137 with 5 × 4
    // shows; uncompressed formats such as 28 count as 1 × 1.
    const std::pair<uint32_t, std::pair<uint32_t, uint32_t>> blocks[] = {
        {70, {4, 4}}, {81, {4, 4}}, {82, {1, 1}}, {84, {4, 4}}, {94, {1, 1}}, {95, {4, 4}}, {97, {1, 1}},
        {99, {4, 4}}, {135, {4, 4}}, {137, {5, 4}}, {141, {5, 5}}, {28, {1, 1}},
    };
    for (const auto& [dxgi, size] : blocks) EXPECT_EQ(blockSize(dxgi), size) << dxgi;
}

// Decodes images on the device that PackGpuTest provides. The upload buffer is a member so that it
// outlives the call that records the copies: the device reads it when the list runs, not when it
// is recorded.
class ReplacementImageTest : public PackGpuTest {
protected:
    void SetUp() override {
        PackGpuTest::SetUp();
        // Both objects come from the device, and Vulkan requires them to be destroyed before it,
        // so this function is there to drop them in time.
        releaseObjects = [this] {
            texture.reset();
            uploadBuffer.reset();
        };
    }

    // Decoding records the copies into the list, so the texture has its content once the list has
    // been submitted and waited for. A refused file gives null; the list is still ended and
    // submitted, which leaves it ready for the next begin.
    std::unique_ptr<Texture> decodeAndSubmit(const std::vector<uint8_t>& file) {
        list->begin();
        auto decoded = decodeReplacement(device.get(), list.get(), file.data(), file.size(), uploadBuffer);
        list->end();
        submitAndWait(list.get());
        return decoded;
    }

    std::unique_ptr<Texture> texture;
    std::unique_ptr<strata::RenderBuffer> uploadBuffer;
};

TEST_F(ReplacementImageTest, BC1LevelsArePlacedAndReachTheDevice) {
    texture = decodeAndSubmit(bc1File());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 100u);
    EXPECT_EQ(texture->height, 60u);
    EXPECT_EQ(texture->mipmaps, 3u);
    EXPECT_EQ(texture->format, RenderFormat::BC1_UNORM);
    // Rows are pitched to 256 bytes. Level 0 takes 15 × 256 = 3840 bytes, level 1 starts at 4096
    // and takes 8 × 256 = 2048, and level 2 starts at 6144 and takes 4 × 256 = 1024, which ends at
    // 7168.
    EXPECT_EQ(texture->memorySize, 7168u);
    // offset counts in the upload buffer with its padding; source counts in the file's blocks,
    // which follow each other without gaps: 25 × 15 × 8 = 3000, then 3000 + 13 × 8 × 8 = 3832.
    struct Level {
        uint32_t width, height, blocksWide, rows;
        uint64_t offset, source;
    };
    const Level levels[] = {{100, 60, 25, 15, 0, 0}, {50, 30, 13, 8, 4096, 3000}, {25, 15, 7, 4, 6144, 3832}};
    const auto* staged = static_cast<const uint8_t*>(uploadBuffer->map());
    for (uint32_t m = 0; m < 3; ++m) {
        const Level& level = levels[m];
        SCOPED_TRACE(m);
        const std::vector<uint8_t> expected(bc1Blocks().begin() + long(level.source),
                                            bc1Blocks().begin() + long(level.source + level.blocksWide * level.rows * 8));
        // Compared row by row, because staged rows lie 256 bytes apart while those of the file lie
        // blocksWide × 8 apart, 200 at level 0. The padding between them is not checked.
        for (uint32_t row = 0; row < level.rows; ++row) {
            ASSERT_EQ(std::memcmp(staged + level.offset + row * 256, &expected[row * level.blocksWide * 8],
                                  level.blocksWide * 8),
                      0)
                << "row " << row;
        }
        // The staged bytes show where the data was placed; reading the level back shows that the
        // copy regions took it from there to the right level.
        EXPECT_EQ(readLevel(texture->texture.get(), m, level.width, level.height, 4, 8), expected);
    }
    uploadBuffer->unmap();
}

// A width or height that is no multiple of 4 is rounded up for the texture, so past level 0 the
// texture's level can be a block wider or taller than the file's: each level's copy reads the
// texture level's blocks from where the file's level starts, and a file too short for them is
// refused.
TEST_F(ReplacementImageTest, BlockRowsFollowTheTexturesLevels) {
    // The caller gives the byte count instead of having it derived from the size, so a file can be
    // made one block short.
    const auto dxt1 = [](uint32_t width, uint32_t height, size_t bytes) {
        DDSFields f;
        f.width = width;
        f.height = height;
        f.mipCount = 2;
        f.pixelFlags = 0x4;
        f.fourCC = code("DXT1");
        return ddsFile(f, randomBytes(bytes, width + height));
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool accepted;
        uint32_t secondLevelWidth;
    };
    // Level 1 of a side of 257 is 128 texels in the file, exactly 32 blocks, while 130 / 4 = 32.5
    // rounds up to 33. With 32 blocks stored, the copy would read 8 bytes past the end.
    const Case cases[] = {
        // 65 blocks, then 32 in the file against the texture's 33 (260 / 2 = 130 wide).
        {"257 wide with the file's own levels", dxt1(257, 4, 65 * 8 + 32 * 8), false, 0},
        {"257 wide with a block to spare", dxt1(257, 4, 65 * 8 + 33 * 8), true, 130},
        {"257 high with the file's own levels", dxt1(4, 257, 65 * 8 + 32 * 8), false, 0},
        {"260 wide", dxt1(260, 4, 65 * 8 + 33 * 8), true, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks the test's own data: 128 + 520 + 264 = 912 bytes for the accepted files and 904
        // for the others, so that acceptance turns on a single block.
        ASSERT_EQ(c.file.size(), 128u + 65 * 8 + (c.accepted ? 33 : 32) * 8);
        // The first pass records without a device, so the copy regions are held against the
        // buffer's size before the second pass lets the device run them.
        RecordingCommandList recording;
        auto recorded = decodeReplacement(device.get(), &recording, c.file.data(), c.file.size(), uploadBuffer);
        ASSERT_EQ(recorded != nullptr, c.accepted);
        if (!c.accepted) continue;
        expectCopiesInside(recording, recorded->memorySize);
        recorded.reset();
        uploadBuffer.reset();

        texture = decodeAndSubmit(c.file);
        ASSERT_TRUE(texture);
        const std::vector<uint8_t> blocks(c.file.begin() + 128, c.file.end());
        // Level 0 is read at the texture's width of 260, a whole 65 blocks. Level 1 is 130 × 2,
        // one row of 33 blocks, and takes up the rest of the file.
        EXPECT_EQ(readLevel(texture->texture.get(), 0, texture->width, 4, 4, 8),
                  std::vector<uint8_t>(blocks.begin(), blocks.begin() + 65 * 8));
        EXPECT_EQ(readLevel(texture->texture.get(), 1, c.secondLevelWidth, 2, 4, 8),
                  std::vector<uint8_t>(blocks.begin() + 65 * 8, blocks.end()));
        texture.reset();
        uploadBuffer.reset();
    }
}

TEST_F(ReplacementImageTest, PNGPixelsReachTheDevice) {
    struct Case {
        const char* file;
        uint32_t width, height;
        uint64_t memorySize;
        bool alpha;
    };
    // memorySize is the pitch times the height: 512 × 50 = 25600 and 1024 × 3 = 3072.
    const Case cases[] = {
        {"rgba_100x50.png", 100, 50, 25600, true},  // rows of 400 bytes pitched to 512
        {"rgb_256x3.png", 256, 3, 3072, false},     // rows of 1024 bytes in one piece
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        texture = decodeAndSubmit(readFile(packFixtures() / c.file));
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->width, c.width);
        EXPECT_EQ(texture->height, c.height);
        EXPECT_EQ(texture->mipmaps, 1u);
        EXPECT_EQ(texture->format, RenderFormat::R8G8B8A8_UNORM);
        EXPECT_EQ(texture->memorySize, c.memorySize);
        std::vector<uint8_t> expected;
        for (uint32_t y = 0; y < c.height; ++y) {
            for (uint32_t x = 0; x < c.width; ++x) {
                std::array<uint8_t, 4> pixel = pattern(x, y);
                // A PNG without alpha is widened to four channels, with the fourth set to opaque.
                if (!c.alpha) pixel[3] = 255;
                expected.insert(expected.end(), pixel.begin(), pixel.end());
            }
        }
        EXPECT_EQ(readLevel(texture->texture.get(), 0, c.width, c.height, 1, 4), expected);
    }
}

TEST_F(ReplacementImageTest, UploadBufferComesFromThePoolUnderItsLock) {
    strata::RenderPoolDesc poolDesc;
    poolDesc.heapType = strata::RenderHeapType::UPLOAD;
    poolDesc.useLinearAlgorithm = true;
    auto pool = device->createPool(poolDesc);
    std::mutex poolMutex;
    const std::vector<uint8_t> file = readFile(packFixtures() / "rgba_100x50.png");
    RecordingCommandList recording;
    texture = decodeReplacement(device.get(), &recording, file.data(), file.size(), uploadBuffer, pool.get(),
                                &poolMutex);
    ASSERT_TRUE(texture);
    // The casts reach the Vulkan classes to compare the pool pointers, which ties this test to the
    // Vulkan backend.
    EXPECT_EQ(static_cast<strata::VulkanBuffer*>(uploadBuffer.get())->pool,
              static_cast<strata::VulkanPool*>(pool.get()));
    // This succeeds when decodeReplacement has given the mutex back; a lock left behind would
    // block the next thread that allocates from the pool.
    EXPECT_TRUE(poolMutex.try_lock());
    poolMutex.unlock();
    // uploadBuffer is a member and would outlive the local pool it was allocated from, so it is
    // released before the pool goes out of scope.
    uploadBuffer.reset();
}

TEST_F(ReplacementImageTest, ImagesTheDeviceCannotHoldAreRefused) {
    // The data is all zeros, since these refusals come from the header and the byte count and not
    // from the content.
    const auto sized = [](uint32_t dxgi, uint32_t width, uint32_t height, uint32_t mips, uint64_t bytes) {
        return ddsFile(dx10(dxgi, width, height, mips), std::vector<uint8_t>(bytes));
    };
    DDSFields cube;
    cube.caps2 = 0xFE00;
    cube.pixelFlags = 0x40, cube.bits = 32;
    cube.masks[0] = 0xFF, cube.masks[1] = 0xFF00, cube.masks[2] = 0xFF0000, cube.masks[3] = 0xFF000000;
    DDSFields dx10Cube = dx10(28, 4, 4);
    dx10Cube.misc = 0x4;
    DDSFields oneDimensional = dx10(28, 4, 2);
    oneDimensional.dimension = 2;
    DDSFields hugeVolume = dx10(61, 4, 4);
    hugeVolume.dimension = 4;
    // The level's size, 4 × 4 × 4294967295 = 68,719,476,720 bytes, does not fit in 32 bits and has
    // to be found larger than the 64 bytes present.
    hugeVolume.depth = 0xFFFFFFFF;
    std::vector<uint8_t> png = readFile(packFixtures() / "rgba_100x50.png");
    const std::vector<uint8_t> exactHeader = sized(28, 4, 4, 1, 64);
    std::vector<uint8_t> widePng = png;
    // Bytes 16 to 19 hold a PNG's width, highest byte first. The header's checksum no longer fits,
    // yet the reason expected below is the size, so the limit has to be checked before the image
    // is decoded.
    widePng[16] = 0, widePng[17] = 0, widePng[18] = 0x4E, widePng[19] = 0x20;  // 20,000 wide
    const std::string format = "its texel format (DXGI ";
    const std::string unusable = ") cannot be used";
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::string refusal; // the reason named on the line that reports the file
    };
    // 16385 is one over the limit. A 4 × 4 image allows three levels (4, 2, 1), and the fourth has
    // its bytes, so the count is the reason. 8 × 8 BC1 needs 4 × 8 = 32 bytes and has 31; the
    // second level of 4 × 4 needs 16 and has 15. From "three-channel texels" to "16-bit depth" the
    // data is complete, which leaves the format. "DDS" lacks the fourth byte of the magic.
    const Case cases[] = {
        {"no format", ddsFile(DDSFields(), std::vector<uint8_t>(4)), format + "0" + unusable},
        {"cube", ddsFile(cube, std::vector<uint8_t>(6 * 4)), "it is a cube map"},
        {"dx10 cube", ddsFile(dx10Cube, std::vector<uint8_t>(64)), "it is a cube map"},
        {"one-dimensional but two rows", ddsFile(oneDimensional, std::vector<uint8_t>(32)),
         "it is one-dimensional but 2 texels high"},
        {"wider than the device takes", sized(61, 16385, 1, 1, 16385), "it is 16385 x 1 texels, over the limit of 16384"},
        {"more levels than the chain", sized(28, 4, 4, 4, 4 * 4 * 4 + 2 * 2 * 4 + 4 + 4),
         "it has 4 mip levels, more than its size allows"},
        {"data cut short", sized(71, 8, 8, 1, 4 * 8 - 1), "its mip level 0 runs past the end of the file"},
        {"second level cut short", sized(28, 4, 4, 2, 64 + 15), "its mip level 1 runs past the end of the file"},
        {"depth past the file", ddsFile(hugeVolume, std::vector<uint8_t>(64)),
         "its mip level 0 runs past the end of the file"},
        {"three-channel texels", sized(6, 4, 4, 1, 4 * 4 * 12), format + "6" + unusable},
        {"untyped BC7", sized(97, 4, 4, 1, 64), format + "97" + unusable},
        {"ASTC", sized(134, 4, 4, 1, 16), format + "134" + unusable},
        {"two-channel 32-bit integers", sized(17, 4, 4, 1, 4 * 4 * 8), format + "17" + unusable},
        {"depth", sized(40, 4, 4, 1, 4 * 4 * 4), format + "40" + unusable},
        {"16-bit depth", sized(55, 4, 4, 1, 4 * 4 * 2), format + "55" + unusable},
        {"header cut short", std::vector<uint8_t>(exactHeader.begin(), exactHeader.begin() + 127),
         "its DDS header is cut short, or a cube map lacks a face"},
        {"neither DDS nor PNG", textBytes("GIF89a, just not that"), "it is neither a DDS nor a PNG image"},
        {"PNG cut short", std::vector<uint8_t>(png.begin(), png.begin() + 100), "its PNG image cannot be decoded"},
        {"PNG too wide", widePng, "it is 20000 x 50 texels, over the limit of 16384"},
        {"three bytes", textBytes("DDS"), "it is neither a DDS nor a PNG image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCommandList recording;
        std::string refusal;
        EXPECT_FALSE(decodeReplacement(device.get(), &recording, c.file.data(), c.file.size(), uploadBuffer, nullptr,
                                       nullptr, &refusal));
        EXPECT_EQ(refusal, c.refusal);
        // A refusal has to come before anything is recorded; otherwise the list would hold
        // barriers or copies for a texture that the caller never gets.
        EXPECT_TRUE(recording.barrierCalls.empty());
        EXPECT_TRUE(recording.textureCopies.empty());
    }
    // The exact sizes are taken.
    RecordingCommandList recording;
    // The levels 4, 2 and 1 take 64 + 16 + 4 = 84 bytes, with none to spare. Next to the refused
    // cases above, this catches a level or size limit that is off by one in the strict direction.
    const std::vector<uint8_t> exact = sized(28, 4, 4, 3, 4 * 4 * 4 + 2 * 2 * 4 + 4);
    texture = decodeReplacement(device.get(), &recording, exact.data(), exact.size(), uploadBuffer);
    ASSERT_TRUE(texture);
    EXPECT_EQ(recording.textureCopies.size(), 3u);
    expectCopiesInside(recording, texture->memorySize);
}

TEST_F(ReplacementImageTest, EveryFormatCodeGivesAValidTextureOrNone) {
    for (uint32_t dxgi = 0; dxgi <= 190; ++dxgi) {
        SCOPED_TRACE(dxgi);
        // The widest formats take 16 bytes a texel, so level 0 needs at most 8 × 8 × 16 = 1024
        // bytes and level 1 needs 256. With 2048 present, size is no ground for refusal and the
        // format decides.
        const std::vector<uint8_t> file = ddsFile(dx10(dxgi, 8, 8, 2), randomBytes(8 * 8 * 16 * 2, dxgi));
        list->begin();
        texture = decodeReplacement(device.get(), list.get(), file.data(), file.size(), uploadBuffer);
        list->end();
        submitAndWait(list.get());
        // Both directions count: a usable format has to give a texture whose copies the device has
        // just run, and the others have to give null.
        EXPECT_EQ(texture != nullptr, isReplacementFormat(renderFormatFromDXGI(dxgi)));
        texture.reset();
        uploadBuffer.reset();
    }
}

TEST_F(ReplacementImageTest, DamagedImagesFailOrStayInBounds) {
    DDSFields volume = dx10(28, 8, 8, 2);
    volume.dimension = 4;
    volume.depth = 2;
    // Four layouts: compressed blocks, plain texels whose rows need padding, a volume and a PNG.
    // The volume's second level halves the depth from 2 to 1 as well, hence 8 × 8 × 4 × 2 + 4 × 4
    // × 4 bytes.
    const std::vector<std::vector<uint8_t>> valid = {
        bc1File(), ddsFile(dx10(28, 30, 20, 3), randomBytes(30 * 20 * 4 + 15 * 10 * 4 + 7 * 5 * 4, 9)),
        ddsFile(volume, randomBytes(8 * 8 * 4 * 2 + 4 * 4 * 4, 3)), readFile(packFixtures() / "rgba_100x50.png")};
    uint32_t seed = 40;
    for (const auto& file : valid) {
        forEachMutation(file, seed++, 200, [&](const std::vector<uint8_t>& bytes) {
            // A recording list keeps copies from damaged headers away from the device. Null is a
            // valid outcome; a texture has to come with copies that stay inside its memorySize.
            RecordingCommandList recording;
            auto decoded = decodeReplacement(device.get(), &recording, bytes.data(), bytes.size(), uploadBuffer);
            if (decoded) expectCopiesInside(recording, decoded->memorySize);
            uploadBuffer.reset();
        });
    }
}
