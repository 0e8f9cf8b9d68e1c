/*
 * Turns the bytes of a DDS or PNG image into a device texture, or gives a reason for refusing it.
 * The first four bytes choose the route: a DDS header is parsed into a DXGI code with its block
 * size, translated to a render format and checked level by level against the file, while a PNG is
 * decoded to four-channel texels. Both routes fill an upload buffer and record the copy into the
 * caller's command list. The caller must have that list open, submit it, and keep the upload
 * buffer until the device has finished.
 */
#include "tessera/packs/replacement_image.hpp"

#include "byte_io/byte_reader.hpp"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Tessera {

using strata::RenderFormat;

namespace {

// The first character becomes the lowest byte, as in a little-endian read of the file, so "DDS "
// is 0x20534444. The array size of 5 admits only four characters and a terminator.
constexpr uint32_t fourCC(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

constexpr uint32_t ddsMagic = fourCC("DDS ");
// The basic size is the 4-byte magic plus a 124-byte header; the extended one adds the 20 bytes
// that follow a "DX10" code.
constexpr uint32_t ddsHeaderSize = 128, ddsExtendedHeaderSize = 148;
constexpr uint32_t pixelFormatAlpha = 0x2, pixelFormatFourCC = 0x4, pixelFormatRGB = 0x40,
                   pixelFormatLuminance = 0x20000, pixelFormatBump = 0x80000;
// caps2AllFaces contains the cube bit 0x200 as well as the six face bits, so one comparison checks
// them all.
constexpr uint32_t headerFlagVolume = 0x800000, caps2Volume = 0x200000, caps2Cube = 0x200, caps2AllFaces = 0xFE00;
constexpr uint32_t miscFlagCube = 0x4;
// In the upload buffer a row starts at a multiple of 256 bytes from its level's start, and a level
// at a multiple of 512.
constexpr uint32_t rowAlignment = 256, mipAlignment = 512;

struct FourCCRule {
    uint32_t code, format;
};

// The results are DXGI codes, not RenderFormat values; renderFormatFromDXGI translates them later.
// The last two rows are for files that store a plain number in the four-character field.
constexpr FourCCRule fourCCRules[] = {
    {fourCC("DXT1"), 71}, {fourCC("DXT2"), 74}, {fourCC("DXT3"), 74}, {fourCC("DXT4"), 77}, {fourCC("DXT5"), 77},
    {fourCC("ATI1"), 80}, {fourCC("BC4U"), 80}, {fourCC("BC4S"), 81}, {fourCC("ATI2"), 83}, {fourCC("BC5U"), 83},
    {fourCC("BC5S"), 84}, {fourCC("RGBG"), 68}, {fourCC("GRGB"), 69}, {fourCC("YUY2"), 107},
    {36, 11}, {110, 13}, {111, 54}, {112, 34}, {113, 10}, {114, 41}, {115, 16}, {116, 2},
    {23, 85}, {25, 86}, {26, 115}, {28, 61}, {31, 24},
};

// A legacy pixel format described by its kind bit, bit count and channel masks.
struct MaskRule {
    uint32_t kind, bits, r, g, b, a, format;
    bool anyMasks;  // only the bit count decides
};

// The first rule that fits wins, and kind, bit count and masks must all agree. Two 32-bit layouts
// with the same colour masks differ by alpha alone: 0xFF000000 gives 87 and 0 gives 88.
constexpr MaskRule maskRules[] = {
    {pixelFormatRGB, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, 86, false},
    {pixelFormatRGB, 16, 0xF800, 0x7E0, 0x1F, 0, 85, false},
    {pixelFormatRGB, 16, 0xF00, 0xF0, 0xF, 0xF000, 115, false},
    {pixelFormatRGB, 24, 0xFF0000, 0xFF00, 0xFF, 0, 88, true},  // alpha mask not looked at
    {pixelFormatRGB, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 28, false},
    {pixelFormatRGB, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 87, false},
    {pixelFormatRGB, 32, 0xFF0000, 0xFF00, 0xFF, 0, 88, false},
    {pixelFormatRGB, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, 24, false},
    {pixelFormatRGB, 32, 0xFFFF, 0xFFFF0000, 0, 0, 35, false},
    {pixelFormatRGB, 32, 0xFFFFFFFF, 0, 0, 0, 41, false},
    {pixelFormatLuminance, 8, 0xFF, 0, 0, 0, 61, false},
    {pixelFormatLuminance, 8, 0xFF, 0, 0, 0xFF00, 49, false},
    {pixelFormatLuminance, 16, 0xFFFF, 0, 0, 0, 56, false},
    {pixelFormatLuminance, 16, 0xFF, 0, 0, 0xFF00, 49, false},
    {pixelFormatBump, 16, 0xFF, 0xFF00, 0, 0, 51, false},
    {pixelFormatBump, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 31, false},
    {pixelFormatBump, 32, 0xFFFF, 0xFFFF0000, 0, 0, 37, false},
};

// An unknown four-character code falls through to the masks. The result 0 means no match; it has
// no render format, so uploadDDS refuses the image.
uint32_t legacyFormat(uint32_t flags, uint32_t code, uint32_t bits, const uint32_t (&masks)[4]) {
    if ((flags & pixelFormatFourCC) != 0) {
        for (const FourCCRule& rule : fourCCRules) {
            if (rule.code == code) return rule.format;
        }
    }
    for (const MaskRule& rule : maskRules) {
        if ((flags & rule.kind) == 0 || bits != rule.bits) continue;
        const bool rgbMatch = masks[0] == rule.r && masks[1] == rule.g && masks[2] == rule.b;
        if (rgbMatch && (rule.anyMasks || masks[3] == rule.a)) return rule.format;
    }
    if ((flags & pixelFormatAlpha) != 0 && bits == 8) return 65;
    return 0;
}

std::unique_ptr<strata::RenderBuffer> createUploadBuffer(uint64_t size, const UploadBufferSource& source) {
    strata::RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = strata::RenderHeapType::UPLOAD;
    if (source.pool != nullptr) {
        // Declared outside the test so that the lock, when there is a mutex, is held until the
        // buffer has been created.
        std::unique_lock<std::mutex> lock;
        if (source.poolMutex != nullptr) lock = std::unique_lock(*source.poolMutex);
        return source.pool->createBuffer(desc);
    }
    return source.device->createBuffer(desc);
}

// One mip of a DDS: its packed rows in the file and its pitched rows in the upload buffer.
struct DDSMip {
    // Rows are counted in blocks for block-compressed formats. offset is a place in the upload
    // buffer, and sourceOffset counts from the end of the DDS header.
    uint64_t rowBytes, rowPitch, rows, offset, sourceOffset;
};

} // namespace

strata::RenderTextureDesc replacementTextureDesc(strata::RenderTextureDimension dimension, uint32_t width,
                                                 uint32_t height, uint32_t mipLevels, RenderFormat format) {
    strata::RenderTextureDesc desc;
    desc.dimension = dimension;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.mipLevels = mipLevels;
    desc.arraySize = 1;
    desc.format = format;
    return desc;
}

// Counts the halvings of the longer side down to 1, plus the full size: 256 x 64 gives 9 levels.
uint32_t fullMipChain(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

// Maps DXGI codes onto the denser numbering of RenderFormat, so 71 becomes 71 - 16 = 55. Codes not
// listed become 0, which isReplacementFormat refuses. The functions that test ranges of
// RenderFormat numbers depend on this numbering.
RenderFormat renderFormatFromDXGI(uint32_t code) {
    uint32_t format = 0;
    if (code >= 1 && code <= 18) format = code;
    else if (code == 27) format = 19;
    else if (code == 28) format = 20;
    else if (code >= 30 && code <= 32) format = code - 9;
    else if (code == 87) format = 24;
    else if (code >= 33 && code <= 40) format = code - 8;
    else if (code >= 41 && code <= 43) format = code - 7;
    else if (code >= 48 && code <= 64) format = code - 11;
    else if (code >= 70 && code <= 84) format = code - 16;
    else if (code >= 94 && code <= 99) format = code - 25;
    return RenderFormat(format);
}

// Takes a RenderFormat number, while bitsPerBlock takes a DXGI code. The two must agree for an
// accepted format: DXGI 71 has 64 bits per block there, and its render format 55 has 8 bytes here.
uint32_t bytesPerBlock(RenderFormat format) {
    const auto f = uint32_t(format);
    if (f >= 1 && f <= 4) return 16;
    if (f >= 5 && f <= 8) return 12;
    if (f >= 9 && f <= 18) return 8;
    if (f >= 19 && f <= 32) return 4;
    if (f == 33) return 8;
    if (f >= 34 && f <= 36) return 4;
    if (f >= 37 && f <= 48) return 2;
    if (f >= 49 && f <= 53) return 1;
    if ((f >= 54 && f <= 56) || (f >= 63 && f <= 65)) return 8;
    if (f == 66 || f == 69 || f == 72) return 1;
    if (f >= 57 && f <= 74) return 16;
    return 1;
}

uint32_t bitsPerBlock(uint32_t code) {
    // Bits per element of the DXGI codes 0 to 115, blocks for the block-compressed ones.
    static constexpr uint8_t table[116] = {
        0,   128, 128, 128, 128, 96, 96, 96, 96, 64, 64, 64, 64, 64, 64, 64,  // 0-15
        64,  64,  64,  64,  64,  64, 64, 32, 32, 32, 32, 32, 32, 32, 32, 32,  // 16-31
        32,  32,  32,  32,  32,  32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,  // 32-47
        16,  16,  16,  16,  16,  16, 16, 16, 16, 16, 16, 16, 8,  8,  8,  8,   // 48-63
        8,   8,   1,   32,  32,  32, 64, 64, 64, 128, 128, 128, 128, 128, 128, 64,  // 64-79
        64,  64,  32,  128, 128, 16, 16, 32, 32, 32, 32, 32, 32, 32, 32, 128,  // 80-95
        128, 32,  128, 128, 32,  32, 64, 12, 24, 24, 12, 32, 64, 64, 12, 8,   // 96-111
        8,   8,   16,  16,                                                    // 112-115
    };
    // Code 0 is kept away from the table and gets 32, so the result is never zero.
    if (code >= 1 && code <= 115) return table[code];
    if (code >= 133 && code <= 187) return 128;
    return 32;
}

// Width and height in texels of one block for a DXGI code; codes not listed count as single
// texels.
std::pair<uint32_t, uint32_t> blockSize(uint32_t code) {
    if ((code >= 70 && code <= 81) || code == 83 || code == 84 || code == 95 || code == 96 || code == 98 ||
        code == 99 || (code >= 133 && code <= 135))
        return {4, 4};
    if (code >= 137 && code <= 139) return {5, 4};
    if (code >= 141 && code <= 143) return {5, 5};
    return {1, 1};
}

// 54 to 74 are the numbers that renderFormatFromDXGI gives to the DXGI codes 70 to 84 and 94 to
// 99.
bool isBlockCompressed(RenderFormat format) { return uint32_t(format) >= 54 && uint32_t(format) <= 74; }

namespace {

// Why a pack's image is refused, for the line that names it.
constexpr const char* neitherImage = "it is neither a DDS nor a PNG image";
constexpr const char* noTexture = "the device could not make its texture";
constexpr const char* noUploadBuffer = "the device could not make the buffer it is uploaded through";
constexpr const char* undecodablePNG = "its PNG image cannot be decoded";

// The reasons are clauses without a capital or a full stop, because reportRefusedReplacement sets
// them inside its own sentence.
std::string overTheLimit(uint64_t width, uint64_t height, uint32_t limit) {
    return "it is " + std::to_string(width) + " x " + std::to_string(height) + " texels, over the limit of " +
           std::to_string(limit);
}

std::string pastTheEnd(uint32_t level) {
    return "its mip level " + std::to_string(level) + " runs past the end of the file";
}

} // namespace

bool isReplacementFormat(RenderFormat format) {
    const auto f = uint32_t(format);
    // Three-channel 32-bit texels: a 512-byte placement is no multiple of 12 and a 256-byte pitch
    // no whole number of texels. Two-channel 32-bit integers: no device format here. Depth: not
    // a colour image a copy can fill. The untyped block formats: the tables count them as one-byte
    // single texels.
    static constexpr uint32_t refused[] = {5, 6, 7, 8, 17, 18, 32, 33, 44, 66, 69, 72};
    // Zero stands for a DXGI code with no render format, so unmapped codes are refused here as
    // well.
    return f != 0 && f <= 74 && std::find(std::begin(refused), std::end(refused), f) == std::end(refused);
}

// Reads the layout only. An unsupported texel format still succeeds, so that uploadDDS can name
// its code in the refusal.
bool decodeDDSHeader(const uint8_t* bytes, size_t size, DDSDescriptor& descriptor) {
    vlm::ByteReader header(bytes, size);
    const auto at = [&header](uint64_t offset) {
        header.seek(offset);
        return header.u32_le();
    };
    // The size is tested first, so the fields up to byte 128 are known to be present before they
    // are read.
    if (size < ddsHeaderSize || at(0) != ddsMagic) return false;
    descriptor = DDSDescriptor();
    const uint32_t headerFlags = at(8);
    // Zero in these fields counts as 1, so later size calculations never start from an empty
    // image.
    descriptor.height = std::max(at(12), 1u);
    descriptor.width = std::max(at(16), 1u);
    descriptor.depth = std::max(at(24), 1u);
    descriptor.mipCount = std::max(at(28), 1u);
    const uint32_t pixelFlags = at(80), code = at(84), bits = at(88);
    const uint32_t masks[4] = {at(92), at(96), at(100), at(104)};
    const uint32_t caps2 = at(112);
    // With the "DX10" code the format comes from the extension, and the legacy masks are ignored.
    if ((pixelFlags & pixelFormatFourCC) != 0 && code == fourCC("DX10")) {
        if (size < ddsExtendedHeaderSize) return false;
        descriptor.format = at(128);
        const uint32_t dimension = at(132) & 0xFF;
        const uint32_t misc = at(136);
        if (dimension == 4) {
            descriptor.type = DDSType::Volume;
        } else if (dimension == 3) {
            // Only a volume has depth, so whatever the header says is dropped for the other kinds.
            descriptor.depth = 1;
            if ((misc & miscFlagCube) != 0) descriptor.type = DDSType::Cube;
        } else if (dimension == 2) {
            descriptor.depth = 1;
            descriptor.type = DDSType::OneDimensional;
        }
        descriptor.headerSize = ddsExtendedHeaderSize;
    } else {
        descriptor.format = legacyFormat(pixelFlags, code, bits, masks);
        if ((caps2 & caps2Volume) != 0 || (headerFlags & headerFlagVolume) != 0) {
            descriptor.type = DDSType::Volume;
        } else if ((caps2 & caps2Cube) != 0) {
            // A legacy cube map may hold only some of its faces; one without all six is rejected
            // here.
            if ((caps2 & caps2AllFaces) != caps2AllFaces) return false;
            descriptor.type = DDSType::Cube;
            descriptor.depth = 1;
        }
        descriptor.headerSize = ddsHeaderSize;
    }
    descriptor.bitsPerBlock = bitsPerBlock(descriptor.format);
    std::tie(descriptor.blockWidth, descriptor.blockHeight) = blockSize(descriptor.format);
    return !header.failed();
}

// All checks on the file come before the first device object is made. A later failure can leave
// the texture partly filled in, and decodeReplacement then discards it.
bool uploadDDS(Texture& texture, strata::RenderCommandList* commandList, const uint8_t* bytes, size_t size,
               std::unique_ptr<strata::RenderBuffer>& uploadBufferSlot, const UploadBufferSource& source,
               std::string* refusal) {
    const auto refuse = [refusal](std::string why) {
        if (refusal != nullptr) *refusal = std::move(why);
        return false;
    };
    DDSDescriptor dds;
    if (!decodeDDSHeader(bytes, size, dds)) return refuse("its DDS header is cut short, or a cube map lacks a face");
    const RenderFormat format = renderFormatFromDXGI(dds.format);
    // Cube maps have no texture dimension here, and a format without a render format or with a
    // block layout the copies cannot follow would ask the device for an invalid texture.
    if (dds.type == DDSType::Cube) return refuse("it is a cube map");
    if (!isReplacementFormat(format)) {
        return refuse("its texel format (DXGI " + std::to_string(dds.format) + ") cannot be used");
    }
    // Sizes are rounded up to whole blocks: 130 x 62 with 4 x 4 blocks makes a 132 x 64 texture.
    const uint64_t width = alignUp(dds.width, dds.blockWidth), height = alignUp(dds.height, dds.blockHeight);
    const uint32_t limit = dds.type == DDSType::Volume ? maxReplacementVolumeSize : maxReplacementTextureSize;
    if (width > limit || height > limit) return refuse(overTheLimit(width, height, limit));
    if (dds.type == DDSType::OneDimensional && height != 1) {
        return refuse("it is one-dimensional but " + std::to_string(height) + " texels high");
    }
    // This also bounds the list allocated below, whose length comes straight from the header.
    if (dds.mipCount > fullMipChain(uint32_t(width), uint32_t(height))) {
        return refuse("it has " + std::to_string(dds.mipCount) + " mip levels, more than its size allows");
    }

    // Every offset is checked against the file before anything is made. A level's rows are as
    // wide and as many as the texture's level that its copy fills: past level 0 a width that is no
    // multiple of the block width gives the texture's level a block more than the file's.
    std::vector<DDSMip> mips(dds.mipCount);
    uint64_t total = 0, sourceTotal = 0;
    // Cannot wrap, since decodeDDSHeader has checked that the file holds the whole header.
    const uint64_t data = size - dds.headerSize;
    for (uint32_t m = 0; m < dds.mipCount; ++m) {
        DDSMip& mip = mips[m];
        // Adding 7 rounds up to whole bytes. A 132-texel image with 64-bit 4 x 4 blocks has 66
        // texels at level 1, so 17 blocks and 136 bytes, padded to a pitch of 256.
        mip.rowBytes = (divideUp(std::max<uint64_t>(1, width >> m), dds.blockWidth) * dds.bitsPerBlock + 7) / 8;
        mip.rowPitch = alignUp(mip.rowBytes, rowAlignment);
        mip.rows = divideUp(std::max<uint64_t>(1, height >> m), dds.blockHeight);
        mip.offset = alignUp(total, mipAlignment);
        total = mip.offset + mip.rows * mip.rowPitch;
        mip.sourceOffset = sourceTotal;
        // The first test keeps the subtraction in the second from wrapping.
        if (sourceTotal > data || mip.rows * mip.rowBytes > data - sourceTotal) return refuse(pastTheEnd(m));
        // What the file stores follows the unrounded size. A width of 9 with 4-wide blocks has 4
        // texels at level 1, so 1 block, while the texture's 12 give 6 texels and 2 blocks.
        const uint64_t blocksWide = divideUp(std::max<uint64_t>(1, dds.width >> m), dds.blockWidth);
        const uint64_t blocksHigh = divideUp(std::max<uint64_t>(1, dds.height >> m), dds.blockHeight);
        const uint64_t slices = dds.type == DDSType::Volume ? std::max<uint64_t>(1, dds.depth >> m) : 1;
        const uint64_t sliceBytes = blocksWide * blocksHigh * dds.bitsPerBlock / 8;
        // Past the file either way; this also keeps a huge depth from wrapping the sum.
        if (sliceBytes != 0 && slices > (data - sourceTotal) / sliceBytes + 1) return refuse(pastTheEnd(m));
        // A level's copy takes one slice, but the next level starts after all slices of this one.
        sourceTotal += sliceBytes * slices;
    }

    // Indexed by the value of DDSType, so the order here must follow that type. Cube maps have
    // been refused above.
    static constexpr strata::RenderTextureDimension dimensions[] = {strata::RenderTextureDimension::TEXTURE_1D,
                                                                    strata::RenderTextureDimension::TEXTURE_2D,
                                                                    strata::RenderTextureDimension::TEXTURE_3D};
    texture.texture = source.device->createTexture(replacementTextureDesc(
        dimensions[uint32_t(dds.type)], uint32_t(width), uint32_t(height), dds.mipCount, format));
    if (texture.texture == nullptr) return refuse(noTexture);
    texture.width = uint32_t(width);
    texture.height = uint32_t(height);
    texture.mipmaps = dds.mipCount;
    texture.format = format;

    // The buffer goes into the caller's slot because the recorded copies read it after this
    // function has returned.
    uploadBufferSlot = createUploadBuffer(total, source);
    if (uploadBufferSlot == nullptr) return refuse(noUploadBuffer);
    texture.memorySize = total;
    auto* mapped = static_cast<uint8_t*>(uploadBufferSlot->map());
    if (mapped == nullptr) return refuse(noUploadBuffer);
    // The loop below does not write the padding after rows and between levels, so the buffer is
    // cleared first.
    std::memset(mapped, 0, total);
    const uint8_t* pixels = bytes + dds.headerSize;
    for (const DDSMip& mip : mips) {
        // The pitch equals the row size here, so the level has no padding and can be copied in one
        // piece.
        if (mip.rowBytes % rowAlignment == 0) {
            std::memcpy(mapped + mip.offset, pixels + mip.sourceOffset, mip.rows * mip.rowBytes);
            continue;
        }
        for (uint64_t row = 0; row < mip.rows; ++row) {
            std::memcpy(mapped + mip.offset + row * mip.rowPitch, pixels + mip.sourceOffset + row * mip.rowBytes,
                        mip.rowBytes);
        }
    }
    uploadBufferSlot->unmap();

    const strata::RenderTextureBarrier barrier{texture.texture.get(), strata::RenderTextureLayout::COPY_DEST};
    // The texture must be in the copy destination layout before the copies recorded below.
    commandList->barriers(strata::RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
    const uint32_t blockBytes = bytesPerBlock(format);
    for (uint32_t m = 0; m < dds.mipCount; ++m) {
        const DDSMip& mip = mips[m];
        // The footprint wants its row width in texels: a pitch of 256 with 8-byte blocks is 32
        // blocks, or 128 texels for 4-wide blocks.
        const auto rowWidth = uint32_t(divideUp(mip.rowPitch, blockBytes) * dds.blockWidth);
        commandList->copyTextureRegion(
            strata::RenderTextureCopyLocation::Subresource(texture.texture.get(), m),
            strata::RenderTextureCopyLocation::PlacedFootprint(uploadBufferSlot.get(), format,
                                                               std::max<uint32_t>(1, uint32_t(width) >> m),
                                                               std::max<uint32_t>(1, uint32_t(height) >> m), 1,
                                                               rowWidth, mip.offset));
    }
    return true;
}

// rowPitch is the source's row size in bytes. On failure texture.texture tells the caller which
// step failed: it is null when the texture could not be made and set when the buffer was the
// problem.
bool uploadRGBA8(Texture& texture, strata::RenderCommandList* commandList, const uint8_t* pixels, uint32_t width,
                 uint32_t height, uint32_t rowPitch, std::unique_ptr<strata::RenderBuffer>& uploadBufferSlot,
                 const UploadBufferSource& source) {
    texture.format = RenderFormat::R8G8B8A8_UNORM;
    texture.width = width;
    texture.height = height;
    texture.mipmaps = 1;
    texture.texture = source.device->createTexture(replacementTextureDesc(
        strata::RenderTextureDimension::TEXTURE_2D, width, height, 1, RenderFormat::R8G8B8A8_UNORM));
    if (texture.texture == nullptr) return false;
    // A 100-texel row has 400 bytes and is padded to 512, which the copy below describes as 128
    // texels.
    const uint64_t alignedPitch = alignUp(rowPitch, rowAlignment);
    const uint64_t size = alignedPitch * height;
    uploadBufferSlot = createUploadBuffer(size, source);
    if (uploadBufferSlot == nullptr) return false;
    texture.memorySize = size;
    auto* mapped = static_cast<uint8_t*>(uploadBufferSlot->map());
    if (mapped == nullptr) return false;
    if (alignedPitch == rowPitch) {
        std::memcpy(mapped, pixels, size);
    } else {
        for (uint64_t row = 0; row < height; ++row)
            std::memcpy(mapped + row * alignedPitch, pixels + row * rowPitch, rowPitch);
    }
    uploadBufferSlot->unmap();
    const strata::RenderTextureBarrier barrier{texture.texture.get(), strata::RenderTextureLayout::COPY_DEST};
    commandList->barriers(strata::RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
    commandList->copyTextureRegion(strata::RenderTextureCopyLocation::Subresource(texture.texture.get(), 0),
                                   strata::RenderTextureCopyLocation::PlacedFootprint(
                                       uploadBufferSlot.get(), RenderFormat::R8G8B8A8_UNORM, width, height, 1,
                                       uint32_t(alignedPitch / 4), 0));
    return true;
}

// Returns null on refusal and, if refusal is given, stores the reason there. On success the copy
// is only recorded, so the texture has its content after the caller has run the command list.
std::unique_ptr<Texture> decodeReplacement(strata::RenderDevice* device, strata::RenderCommandList* commandList,
                                           const uint8_t* bytes, size_t size,
                                           std::unique_ptr<strata::RenderBuffer>& uploadBufferSlot,
                                           strata::RenderPool* pool, std::mutex* poolMutex, std::string* refusal) {
    const auto refuse = [refusal](std::string why) {
        if (refusal != nullptr) *refusal = std::move(why);
        return nullptr;
    };
    // The length test has to precede the four-byte comparisons below.
    if (bytes == nullptr || size < 4) return refuse(neitherImage);
    const UploadBufferSource source{device, pool, poolMutex};
    auto texture = std::make_unique<Texture>();
    if (std::memcmp(bytes, "DDS ", 4) == 0) {
        if (!uploadDDS(*texture, commandList, bytes, size, uploadBufferSlot, source, refusal)) return nullptr;
        return texture;
    }
    static constexpr uint8_t pngSignature[4] = {0x89, 'P', 'N', 'G'};
    if (std::memcmp(bytes, pngSignature, 4) != 0) return refuse(neitherImage);
    // The decoder takes the length as an int, so a larger size would not survive the cast.
    if (size > size_t(INT_MAX)) return refuse("its PNG file is larger than the image decoder reads");
    // The size is known before decoding, so an image no device could hold is never allocated.
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(bytes, int(size), &width, &height, &channels) == 0 || width <= 0 || height <= 0)
        return refuse(undecodablePNG);
    if (uint32_t(width) > maxReplacementTextureSize || uint32_t(height) > maxReplacementTextureSize)
        return refuse(overTheLimit(uint32_t(width), uint32_t(height), maxReplacementTextureSize));
    // The last argument asks for four channels whatever the file holds, which is why the row size
    // below is width * 4.
    stbi_uc* pixels = stbi_load_from_memory(bytes, int(size), &width, &height, &channels, 4);
    if (pixels == nullptr) return refuse(undecodablePNG);
    // Decoding writes width and height again, so the limit is tested on the values that belong to
    // these pixels.
    const bool fits = uint32_t(width) <= maxReplacementTextureSize && uint32_t(height) <= maxReplacementTextureSize;
    const bool ok = fits && uploadRGBA8(*texture, commandList, pixels, uint32_t(width), uint32_t(height),
                                        uint32_t(width) * 4, uploadBufferSlot, source);
    // The pixels have been copied into the upload buffer by now, and freeing them before the tests
    // below covers every way out.
    stbi_image_free(pixels);
    if (!fits) return refuse(overTheLimit(uint32_t(width), uint32_t(height), maxReplacementTextureSize));
    if (!ok) return refuse(texture->texture == nullptr ? noTexture : noUploadBuffer);
    return texture;
}

void reportRefusedReplacement(const std::string& path, const std::string& refusal) {
    std::fprintf(stderr, "The texture pack file %s was not used: %s.\n", path.c_str(), refusal.c_str());
}

} // namespace Tessera
