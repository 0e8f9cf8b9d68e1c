// Resources of every raster program: the common set, the texture slots seen as 2-D images (set 1)
// and as 1-D texture-memory images of unsigned bytes (set 2, the texture cache's TMEM images), the
// framebuffer set and the draw's push constants.
// BOUNDLESS selects the variable-size texture slots of devices with descriptor indexing; without it
// the programs read a fixed array of 32 slots. MULTISAMPLED reads the background depth per sample.
#extension GL_EXT_samplerless_texture_functions : require
#ifdef BOUNDLESS
#extension GL_EXT_nonuniform_qualifier : require
#endif

struct RenderParams {
    uint ccL;
    uint ccH;
    uint omL;
    uint omH;
    uint flags;
};

struct RDPParams {
    vec4 primColor;
    vec2 primLOD;
    vec2 primDepth;
    vec4 envColor;
    vec4 fogColor;
    vec4 blendColor;
    float keyCenter[3];
    float keyScale[3];
    int convertK[6];
};

struct RDPTile {
    int fmt, siz, stride, address, palette, masks, maskt;
    float shifts, shiftt, uls, ult, lrs, lrt;
    int cms, cmt;
    uint nativeSampler;
};

// Scalars only, so the array stride stays 52 bytes.
struct GPUTile {
    float ulScaleX, ulScaleY, tcScaleX, tcScaleY;
    uint texelShiftX, texelShiftY, texelMaskX, texelMaskY;
    uint textureIndex;
    float width, height, mipCount;
    uint flags;
};

struct RenderIndices {
    uint instanceIndex;
    uint faceIndicesStart;
    uint rdpTileIndex;
    uint rdpTileCount;
    uint highlightColor;
};

layout(set = 0, binding = 1) uniform FrParamsBlock {
    uint frameCount;
    uint viewUbershaders;
    float ditherNoiseStrength;
} FrParams;
layout(std430, set = 0, binding = 2) readonly buffer InstanceRDPParams { RDPParams instanceRDPParams[]; };
layout(std430, set = 0, binding = 3) readonly buffer RDPTilesBlock { RDPTile RDPTiles[]; };
layout(std430, set = 0, binding = 4) readonly buffer GPUTilesBlock { GPUTile GPUTiles[]; };
layout(std430, set = 0, binding = 5) readonly buffer InstanceRenderIndices { RenderIndices instanceRenderIndices[]; };
layout(std430, set = 0, binding = 6) readonly buffer DynamicRenderParamsBlock { RenderParams DynamicRenderParams[]; };
layout(set = 0, binding = 7) uniform sampler gLinearWrapWrapSampler;
layout(set = 0, binding = 8) uniform sampler gLinearWrapMirrorSampler;
layout(set = 0, binding = 9) uniform sampler gLinearWrapClampSampler;
layout(set = 0, binding = 10) uniform sampler gLinearMirrorWrapSampler;
layout(set = 0, binding = 11) uniform sampler gLinearMirrorMirrorSampler;
layout(set = 0, binding = 12) uniform sampler gLinearMirrorClampSampler;
layout(set = 0, binding = 13) uniform sampler gLinearClampWrapSampler;
layout(set = 0, binding = 14) uniform sampler gLinearClampMirrorSampler;
layout(set = 0, binding = 15) uniform sampler gLinearClampClampSampler;
layout(set = 0, binding = 16) uniform sampler gNearestWrapWrapSampler;
layout(set = 0, binding = 17) uniform sampler gNearestWrapMirrorSampler;
layout(set = 0, binding = 18) uniform sampler gNearestWrapClampSampler;
layout(set = 0, binding = 19) uniform sampler gNearestMirrorWrapSampler;
layout(set = 0, binding = 20) uniform sampler gNearestMirrorMirrorSampler;
layout(set = 0, binding = 21) uniform sampler gNearestMirrorClampSampler;
layout(set = 0, binding = 22) uniform sampler gNearestClampWrapSampler;
layout(set = 0, binding = 23) uniform sampler gNearestClampMirrorSampler;
layout(set = 0, binding = 24) uniform sampler gNearestClampClampSampler;

#ifdef BOUNDLESS
layout(set = 1, binding = 0) uniform texture2D gTextures[];
layout(set = 2, binding = 0) uniform utexture1D gTMEM[];
#else
const uint boundedTextureSlots = 32u;
layout(set = 1, binding = 0) uniform texture2D gTextures[32];
layout(set = 2, binding = 0) uniform utexture1D gTMEM[32];
#endif

layout(set = 3, binding = 0) uniform FbParamsBlock {
    vec2 resolution;
    vec2 resolutionScale;
    float horizontalMisalignment;
} FbParams;
#ifdef MULTISAMPLED
layout(set = 3, binding = 2) uniform texture2DMS gBackgroundDepth;
#else
layout(set = 3, binding = 2) uniform texture2D gBackgroundDepth;
#endif

layout(push_constant) uniform RasterParamsBlock {
    uint renderIndex;
    uint padding0, padding1, padding2;
    vec2 screenScale;
    vec2 screenOffset;
} RasterParams;

uint cycleType(RenderParams rp) { return rp.omH & 0x300000u; }
const uint cycleOne = 0u;
const uint cycleTwo = 0x100000u;
const uint cycleCopy = 0x200000u;
const uint cycleFill = 0x300000u;
