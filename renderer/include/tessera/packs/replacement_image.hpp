// Replacement images of texture packs, DDS or PNG, become textures filled through an upload
// buffer by commands recorded on a given list. The caller executes the list and keeps the upload
// buffer until the commands have finished.
#pragma once

#include "tessera/textures/texture.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Tessera {

// The largest texture of each dimension a pack may ask for: what the software device and every
// desktop device take.
constexpr uint32_t maxReplacementTextureSize = 16384;
constexpr uint32_t maxReplacementVolumeSize = 2048;

enum class DDSType : uint32_t { OneDimensional = 0, TwoDimensional = 1, Volume = 2, Cube = 3 };

struct DDSDescriptor {
    uint32_t format = 0;  // DXGI code; 0 when unknown
    DDSType type = DDSType::TwoDimensional;
    uint32_t width = 1, height = 1, depth = 1, mipCount = 1;
    uint32_t bitsPerBlock = 0, blockWidth = 1, blockHeight = 1;
    uint32_t headerSize = 128;
};

// Where the upload buffer comes from: the pool, under its lock, when one is given; else the device.
struct UploadBufferSource {
    strata::RenderDevice* device = nullptr;
    strata::RenderPool* pool = nullptr;
    std::mutex* poolMutex = nullptr;
};

// Null for bytes that are neither a DDS nor a PNG image the device can hold, and when the device
// cannot make the texture or its upload buffer; nothing is recorded then, and the reason in a few
// words goes to `refusal` when one is given.
std::unique_ptr<Texture> decodeReplacement(strata::RenderDevice* device, strata::RenderCommandList* commandList,
                                           const uint8_t* bytes, size_t size,
                                           std::unique_ptr<strata::RenderBuffer>& uploadBufferSlot,
                                           strata::RenderPool* pool = nullptr, std::mutex* poolMutex = nullptr,
                                           std::string* refusal = nullptr);
// The one line on standard error for a pack's image that was read but refused.
void reportRefusedReplacement(const std::string& path, const std::string& refusal);

// False for a wrong magic, a header cut short and an incomplete cube map.
bool decodeDDSHeader(const uint8_t* bytes, size_t size, DDSDescriptor& descriptor);
bool uploadDDS(Texture& texture, strata::RenderCommandList* commandList, const uint8_t* bytes, size_t size,
               std::unique_ptr<strata::RenderBuffer>& uploadBufferSlot, const UploadBufferSource& source,
               std::string* refusal = nullptr);
bool uploadRGBA8(Texture& texture, strata::RenderCommandList* commandList, const uint8_t* pixels, uint32_t width,
                 uint32_t height, uint32_t rowPitch, std::unique_ptr<strata::RenderBuffer>& uploadBufferSlot,
                 const UploadBufferSource& source);

strata::RenderFormat renderFormatFromDXGI(uint32_t code);
uint32_t bytesPerBlock(strata::RenderFormat format);
uint32_t bitsPerBlock(uint32_t code);
std::pair<uint32_t, uint32_t> blockSize(uint32_t code);
// The block-compressed render formats, whose copies count rows of 4 × 4 blocks.
bool isBlockCompressed(strata::RenderFormat format);
// Levels of a full mip chain down to 1 × 1.
uint32_t fullMipChain(uint32_t width, uint32_t height);
// A sampled texture of one layer, depth 1 and one sample.
strata::RenderTextureDesc replacementTextureDesc(strata::RenderTextureDimension dimension, uint32_t width,
                                                 uint32_t height, uint32_t mipLevels, strata::RenderFormat format);
inline uint64_t alignUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }
inline uint64_t divideUp(uint64_t value, uint64_t divisor) { return (value + divisor - 1) / divisor; }
// Whether a pack's image may come in this render format: one the device makes as a sampled
// texture filled by copies, whose block layout the tables above describe truly.
bool isReplacementFormat(strata::RenderFormat format);

} // namespace Tessera
