// The flags word of a draw call's render parameters, which selects what the raster shaders do for
// it, and the tile checks full synchronisation makes before the flags are taken.
#pragma once

#include "tessera/config/configuration.hpp"
#include "tessera/workload/workload.hpp"

#include <cstdint>

namespace Tessera {

namespace RenderFlag {
enum : uint32_t {
    Rectangle = 1u << 0,
    NoNearClip = 1u << 1,
    Culling = 1u << 2,
    SmoothShading = 1u << 3,
    BilinearFiltering = 1u << 4,
    BlenderApproximationShift = 5,      // two bits
    DynamicTiles = 1u << 7,
    NoFastPath = 1u << 8,
    FirstTileClampShift = 9,            // cms then cmt, two bits each
    SecondTileClampShift = 13,
    UsesTexture0 = 1u << 17,
    UsesTexture1 = 1u << 18,
    FirstTileSamplerShift = 19,         // four bits
    SecondTileSamplerShift = 23,
    Upscale2D = 1u << 27,
    ScaledLOD = 1u << 28,
    HighPrecisionColor = 1u << 29,
    SampleCountShift = 30,              // two bits
};
}

// The settings the flags take from the configurations and the renderer's set-up.
struct RenderFlagSettings {
    bool threePointFiltering = true;
    UserConfiguration::Upscale2D upscale2D = UserConfiguration::Upscale2D::ScaledOnly;
    bool scaleLOD = false;
    bool highPrecisionColor = false;
    int32_t sampleCountCode = 0;
};

struct DrawCallFlags {
    uint32_t flags = 0;
    // A tile samples a framebuffer's RDRAM through TMEM instead of a copy of it.
    bool readsFramebufferFromRAM = false;
    // The blender has neither a simple emulation nor an approximation.
    bool blenderUnsupported = false;
};

// The flags of `call`, drawn in a projection of `projectionKind`, whose tiles lie in `data`.
DrawCallFlags renderFlags(const DrawCall& call, uint32_t projectionKind, const DrawData& data,
                          const RenderFlagSettings& settings);

// What the tile checks found wrong with one tile, for the developer's warnings.
struct TileCheck {
    bool reversedClampS = false;
    bool reversedClampT = false;
    bool exceedsTMEM = false;
};

// Narrows a tile that samples a tile copy or more than TMEM holds to what its draw calls actually
// sampled: a copy that covers it is sampled directly, one that does not falls back to TMEM, and an
// unbounded sample area shrinks to the sampled one.
TileCheck checkTextureTile(TextureTile& tile);

} // namespace Tessera
