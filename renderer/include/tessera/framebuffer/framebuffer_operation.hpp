// What the state's thread records to happen to framebuffers on the GPU, and the tile copies those
// operations make: regions of a framebuffer copied into textures that draw calls sample instead
// of TMEM.
#pragma once

#include "strata/rhi.hpp"

#include <array>
#include <cstdint>
#include <memory>

namespace Tessera {

// A rectangle of a framebuffer in its own pixels. Hashed as its 32 bytes, so the padding is a
// field that stays zero.
struct TileRegion {
    uint32_t address = 0;  // the framebuffer's
    uint8_t siz = 0;
    uint8_t fmt = 0;       // the framebuffer's format
    uint8_t pad[2] = {0, 0};
    uint32_t left = 0, top = 0, right = 0, bottom = 0;
    uint32_t lineWidth = 0;  // pixels
    uint32_t kind = 0;       // the framebuffer's dither kind

    bool valid() const { return left < right && top < bottom; }
    friend bool operator==(const TileRegion&, const TileRegion&) = default;
};
static_assert(sizeof(TileRegion) == 32);

struct FramebufferOperation {
    enum class Type : uint32_t { None = 0, WriteChanges = 1, CreateTileCopy = 2, ReinterpretTile = 3 };

    // RAM pixels the CPU wrote, already in an upload texture of the change pool.
    struct WriteChanges {
        uint32_t address = 0;
        uint64_t texture = 0;  // id of the change-pool entry
    };
    struct CreateTileCopy {
        uint32_t address = 0;
        uint64_t id = 0;
        TileRegion region;
    };
    struct ReinterpretTile {
        uint64_t sourceId = 0;
        uint8_t sourceSiz = 0, sourceFmt = 0;
        uint64_t destinationId = 0;
        uint8_t destinationSiz = 0, destinationFmt = 0;
        uint8_t ulScaleS = 0, ulScaleT = 0;
        std::array<uint32_t, 2> texelShift{};
        std::array<uint32_t, 2> texelMask{};
        uint64_t tlutHash = 0;  // 0 without a palette
        uint32_t tlutFormat = 0;
    };

    Type type = Type::None;
    WriteChanges writeChanges;
    CreateTileCopy createTileCopy;
    ReinterpretTile reinterpretTile;

    static FramebufferOperation makeWriteChanges(uint32_t address, uint64_t texture);
    static FramebufferOperation makeCreateTileCopy(uint32_t address, uint64_t id, const TileRegion& region);
};

// A GPU copy of a framebuffer region. Sizes are scaled pixels; the texture is allocated in steps
// of 32.
struct TileCopy {
    uint64_t id = 0;
    std::unique_ptr<strata::RenderTexture> texture;
    uint32_t textureWidth = 0, textureHeight = 0;
    uint32_t address = 0;
    uint32_t left = 0, top = 0, width = 0, height = 0;
    uint64_t lastUsedGeneration = 0;
    uint8_t ulScaleS = 1, ulScaleT = 1;
    std::array<uint32_t, 2> texelShift{};
    std::array<uint32_t, 2> texelMask{0xFFFFFFFFu, 0xFFFFFFFFu};
    std::array<uint32_t, 2> origin{};
    uint32_t kind = 0;
    float horizontalScale = 1.0f;
    bool colorTargetCreated = false;
    bool depthTargetCreated = false;
    bool newTexture = false;
    bool skip = false;
    // Declared after the texture it draws into, so it is released first.
    std::unique_ptr<strata::RenderFramebuffer> framebuffer;

    bool hasArea() const { return width > 0 && height > 0; }
};

using FramebufferTileCopy = TileCopy;

} // namespace Tessera
