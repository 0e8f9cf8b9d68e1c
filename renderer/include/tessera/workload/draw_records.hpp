// The records that display-list interpretation writes into a workload's draw data: tile
// descriptors and texture loads, draw calls with their texture tiles, the RSP's per-change records
// and the shader-side tile and parameter records. Records the GPU reads keep the byte layout of
// the shaders' structures.
#pragma once

#include "tessera/base/fixed_rect.hpp"
#include "tessera/math/vector.hpp"
#include "tessera/raster/raster_shader.hpp"

#include <array>
#include <cstdint>

namespace Tessera {

// An RDP tile descriptor. Coordinates are 10.2 fixed point; for a block load `lrt` holds dxt.
struct TileDescriptor {
    uint8_t fmt = 0;     // RDP image format code; 0 = RGBA
    uint8_t siz = 0;     // texel size code: 0 = 4 bits, 1 = 8, 2 = 16, 3 = 32
    uint16_t line = 0;   // TMEM row stride in 64-bit words
    uint16_t tmem = 0;   // TMEM address in 64-bit words
    uint8_t palette = 0;
    uint8_t cms = 0, cmt = 0;
    uint8_t masks = 0, maskt = 0;
    uint8_t shifts = 0, shiftt = 0;
    uint8_t pad = 0;
    uint16_t uls = 0, ult = 0, lrs = 0, lrt = 0;
};
static_assert(sizeof(TileDescriptor) == 22);

// The texture cache knows the descriptor by the name of its use.
using LoadTile = TileDescriptor;

// The texture-image setting a load read from.
struct TextureImage {
    uint32_t address = 0;  // RDRAM byte address
    uint8_t fmt = 0;
    uint8_t siz = 0;
    uint16_t width = 0;    // in texels
};

// One load into TMEM, as the command left the descriptor.
struct LoadOperation {
    enum class Type : uint32_t { Tile = 0, Block = 1, TLUT = 2 };

    Type type = Type::Tile;
    TileDescriptor tile;
    TextureImage texture;
    uint8_t tileIndex = 0;
    // The command's coordinates as given; for a block load the fourth is dxt.
    uint16_t uls = 0, ult = 0, lrs = 0, lrt = 0;
};

// Two console words kept low word first: the other modes and the combiner.
struct WordPair {
    uint32_t L = 0;
    uint32_t H = 0;
    friend bool operator==(const WordPair&, const WordPair&) = default;
};

// The raster parameters of one draw instance, laid out as the shaders read them.
struct RDPParams {
    float4 primColor;
    float2 primLOD;    // fraction, minimum level
    float2 primDepth;  // z, dz
    float4 envColor;
    float4 fogColor;
    float4 blendColor;
    float3 keyCenter;
    float3 keyScale;
    std::array<int32_t, 6> convertK{};
};
static_assert(sizeof(RDPParams) == 128);

// A tile as the raster shaders sample it.
struct RDPTile {
    int32_t fmt = 0;
    int32_t siz = 0;
    int32_t stride = 0;   // bytes per TMEM line
    int32_t address = 0;  // TMEM byte address
    int32_t palette = 0;
    int32_t masks = 0;    // mask size in texels, 0 without a mask
    int32_t maskt = 0;
    float shifts = 0.0f;  // factors, not shift counts
    float shiftt = 0.0f;
    float uls = 0.0f, ult = 0.0f, lrs = 0.0f, lrt = 0.0f;
    int32_t cms = 0;
    int32_t cmt = 0;
    uint32_t nativeSampler = 0;
};
static_assert(sizeof(RDPTile) == 64);

// What the raster shaders sample for a tile: TMEM, a cached texture or a framebuffer copy.
struct GPUTile {
    float2 ulScale;
    float2 tcScale;
    std::array<uint32_t, 2> texelShift{};
    std::array<uint32_t, 2> texelMask{0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t textureIndex = 0;
    float3 textureDimensions;
    uint32_t flags = 0;
};
static_assert(sizeof(GPUTile) == 52);

// One tile of a draw call as the renderer state resolves it.
struct TextureTile {
    TileDescriptor tile;
    uint64_t hash = 0;  // 0 = hash TMEM; the tile-copy id when fromTileCopy is set
    uint16_t sampleWidth = 0;
    uint16_t sampleHeight = 0;
    uint16_t lineWidth = 0;
    uint32_t tlut = 0;
    FixedRect sampledBounds;
    uint8_t samplesFramebuffer = 0;
    uint8_t fromTileCopy = 0;
    uint16_t tileCopyWidth = 0;
    uint16_t tileCopyHeight = 0;
    uint8_t reinterpret = 0;
    uint8_t tileCopySiz = 0;
    uint8_t tileCopyFmt = 0;
    uint8_t noFastPath = 0;
    uint8_t used = 0;
};

// A draw call's lighting and surface attributes, which material presets override: the layout of
// the presets' material description (checked where that is defined), every field 32 bits so
// presets copy fields by position. The initial values are the draw call's defaults.
struct DrawCallMaterial {
    float rspLightDiffuseMix = 0.0f;
    float reserved = 0.0f;
    float ignoreNormalFactor = 0.0f;
    float uvDetailScale = 1.0f;
    float reflectionFactor = 0.0f;
    float reflectionFresnelFactor = 1.0f;
    float roughnessFactor = 0.0f;
    float refractionFactor = 0.0f;
    float shadowCatcherFactor = 0.0f;
    float3 specularColor{0.5f, 0.5f, 0.5f};
    float specularExponent = 5.0f;
    float solidAlphaMultiplier = 1.0f;
    float shadowAlphaMultiplier = 1.0f;
    float depthOrderBias = 0.0f;
    float depthDecalBias = 0.0f;
    float shadowRayBias = 1.0f;
    float3 selfLight;
    uint32_t lightGroupMaskBits = 0xFFFFFFFFu;
    std::array<float, 4> diffuseColorMix{};
    uint32_t enabledAttributes = 0;
};
static_assert(sizeof(DrawCallMaterial) == 108);

// A light as the renderer's own lighting uses it (presets and the dominant-light estimate).
struct LightRecord {
    float3 position;
    float3 direction;
    float3 diffuseColor;
    float attenuationRadius = 0.0f;
    float pointRadius = 0.0f;
    float spotFalloffCosine = 0.0f;
    float spotMaxCosine = 0.0f;
    float3 specularColor;
    float shadowOffset = 0.0f;
    float attenuationExponent = 0.0f;
    float flickerIntensity = 0.0f;
    uint32_t groupBits = 0;
};
static_assert(sizeof(LightRecord) == 80);

// One run of primitives drawn with identical state.
struct DrawCall {
    uint32_t sequence = 0;
    uint16_t minModelMatrix = 0xFFFF;
    uint16_t maxModelMatrix = 0;
    uint32_t triangleCount = 0;
    FixedRect rect;
    int16_t dsdx = 0;
    int16_t dtdy = 0;
    std::array<uint16_t, 2> rectOrigins{0x800, 0x800};  // 0x800 = no origin
    FixedRect scissor;
    std::array<uint16_t, 2> scissorOrigins{0x800, 0x800};
    WordPair combine;
    WordPair otherMode;
    RDPParams rdpParams;
    uint32_t fillColor = 0;
    uint32_t tileStart = 0;
    uint32_t tileCount = 0;
    uint32_t loadOpStart = 0;
    uint32_t loadOpCount = 0;
    std::array<uint8_t, 2> extendedBytes{};
    uint8_t scissorMode = 0;
    uint8_t textureOn = 0;
    uint8_t textureTile = 0;
    uint8_t textureLevels = 0;
    uint8_t noNearClip = 0;
    uint32_t geometryMode = 0;
    uint32_t extendedDrawWord = 0;
    uint32_t cullMask = 0;
    uint32_t smoothShadingMask = 0;
    uint8_t vertexTestZ = 0;  // 1 begins a vertex depth test, 2 ends it
    uint32_t vertexTestZIndex = 0;
    uint32_t enhancementFlags = 0;
    DrawCallMaterial material;
    uint32_t changedAttributes = 0;
    RenderParams renderParams;
    uint32_t vertexIndexStart = 0;
    uint32_t faceIndexStart = 0;
    uint32_t reserved = 0;
    uint8_t interpolationEnabled = 1;
    // Packed RGBA the debugger marks the draw with; 0 = none.
    uint32_t highlightColor = 0;

    bool hasUnitTexelSteps() const;
};

// How frame interpolation treats the matrices tagged with a group; the modes are 0 never,
// 1 always, 2 automatic.
struct TransformGroup {
    uint32_t id = 0xFFFFFFFFu;  // 0 never interpolate, all ones pair automatically
    uint8_t decompose = 1;
    uint8_t posMode = 2;
    uint8_t rotMode = 2;
    uint8_t scaMode = 2;
    uint8_t skewMode = 2;
    uint8_t perspMode = 2;
    uint8_t vertMode = 0;
    uint8_t tcMode = 0;
    uint8_t tileMode = 2;
    uint8_t lookAtMode = 2;
    uint8_t order = 1;
    uint8_t aspect = 0;
    uint8_t editable = 0;
    friend bool operator==(const TransformGroup&, const TransformGroup&) = default;
};
static_assert(sizeof(TransformGroup) == 20);

struct RSPViewport {
    float3 scale{1.0f, 1.0f, 1.0f};
    float3 translate;
    friend bool operator==(const RSPViewport&, const RSPViewport&) = default;
};
static_assert(sizeof(RSPViewport) == 24);

struct RSPFog {
    float multiplier = 0.0f;
    float offset = 0.0f;
};
static_assert(sizeof(RSPFog) == 8);

// kc = 0 marks a directional light, whose posDir is a direction.
struct RSPLight {
    float3 posDir;
    float3 col;
    float3 colc;
    uint32_t kc = 0;
    uint32_t kl = 0;
    uint32_t kq = 0;
};
static_assert(sizeof(RSPLight) == 48);

struct RSPLookAt {
    float3 x;
    float3 y;
};
static_assert(sizeof(RSPLookAt) == 24);

} // namespace Tessera
