// The texture cache's records: one queued TMEM load, and the texture it becomes.
#pragma once

#include "tessera/textures/load_tile.hpp"

#include "strata/rhi.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tessera {

struct TextureUpload {
    uint64_t hash = 0;           // TMEM hash of the load, the texture map's key
    uint64_t creationFrame = 0;  // the workload's frame when the texture was first used
    uint32_t width = 0, height = 0;
    uint32_t tlut = 0;           // 0, 0x8000 (RGBA 5-5-5-1 entries) or 0xC000 (intensity-alpha)
    LoadTile loadTile;
    // A copy of TMEM in one of the cache's staging slots (up to 4096 bytes), or none; the slot
    // is the upload's until its batch is filed.
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    bool decodeTMEM = false;
};

struct Texture {
    uint64_t creationFrame = 0;
    // The sampled texture (decoded RGBA or a replacement image); null while only TMEM exists.
    std::unique_ptr<strata::RenderTexture> texture;
    // The raw TMEM bytes as a one-dimensional byte image; null for replacement images.
    std::unique_ptr<strata::RenderTexture> tmem;
    strata::RenderFormat format = strata::RenderFormat::R8_UINT;
    uint32_t width = 0, height = 0;
    uint32_t tlut = 0;
    LoadTile loadTile;
    uint32_t mipmaps = 0;     // 0 for TMEM-only textures, which count as one level
    uint64_t memorySize = 0;  // bytes of the upload that filled a replacement image
    std::vector<uint8_t> bytes;
    bool decodeTMEM = false;
};

} // namespace Tessera
