// The console's rasteriser as vertex and pixel functions of a draw's five description words. The
// generic programs pass words read from DynamicRenderParams; the specialized ones pass constants, so
// every branch on the words below folds away and a specialized program keeps only its own path.
// Nothing here loops and vectors are only indexed by constants: the specializer takes neither.
#include "raster_resources.glsl"
#include "tea_noise.glsl"

// --- Vertex program ---------------------------------------------------------------------------

void RasterVS(RenderParams rp, vec4 iPosition, vec2 iUV, vec4 iColor, out vec4 oPosition, out vec2 oUV,
              out vec4 oSmoothColor, out vec4 oFlatColor) {
    vec4 p = iPosition;
    // Positions come in native framebuffer pixels unless the draw says they are already in clip space.
    if ((rp.flags & 1u) == 0u) {
        vec2 halfResolution = FbParams.resolution * 0.5;
        p.x = (p.x - halfResolution.x) / halfResolution.x;
        p.y = (p.y - halfResolution.y) / -halfResolution.y;
        p.xyz = vec3(p.x * p.w, p.y * p.w, p.z * p.w);
    }
    p.xy = p.xy * RasterParams.screenScale + RasterParams.screenOffset * p.w;
    if (cycleType(rp) != cycleCopy && (rp.omL & 4u) != 0u) {
        RenderIndices ri = instanceRenderIndices[RasterParams.renderIndex];
        p.z = instanceRDPParams[ri.instanceIndex].primDepth.x * p.w;
    }
    p.y = -p.y;
    oPosition = p;
    oUV = iUV;
    oSmoothColor = iColor;
    oFlatColor = iColor;
}

#ifndef RASTER_VERTEX_ONLY

// --- Noise --------------------------------------------------------------------------------------

// The shared TEA noise written out round by round.
#define TEA_ROUND(n)                                                                                 \
    sum += 0x9E3779B9u;                                                                              \
    v0 += ((v1 << 4) + teaNoiseKey.x) ^ (v1 + sum) ^ ((v1 >> 5) + teaNoiseKey.y);                   \
    v1 += ((v0 << 4) + teaNoiseKey.z) ^ (v0 + sum) ^ ((v0 >> 5) + teaNoiseKey.w);

uint teaNoiseUnrolled(uint seed, uint index) {
    uint v0 = seed;
    uint v1 = index;
    uint sum = 0u;
    TEA_ROUND(0) TEA_ROUND(1) TEA_ROUND(2) TEA_ROUND(3) TEA_ROUND(4) TEA_ROUND(5) TEA_ROUND(6) TEA_ROUND(7)
    TEA_ROUND(8) TEA_ROUND(9) TEA_ROUND(10) TEA_ROUND(11) TEA_ROUND(12) TEA_ROUND(13) TEA_ROUND(14) TEA_ROUND(15)
    return v0;
}

// Colour noise and alpha-test noise of a pixel: two steps of a linear congruential generator seeded
// by the TEA word.
vec2 pixelNoise(uint instanceIndex, vec2 fragCoord) {
    uint t = teaNoiseUnrolled(FrParams.frameCount, instanceIndex * uint(fragCoord.x) * uint(fragCoord.y));
    uint s1 = 0x19660Du * t + 0x3C6EF35Fu;
    uint s2 = 0x19660Du * s1 + 0x3C6EF35Fu;
    return vec2(float(s1 & 0xFFFFFFu), float(s2 & 0xFFFFFFu)) * (1.0 / 16777216.0);
}

// --- Texturing ----------------------------------------------------------------------------------
// Texture coordinates arrive in the tile's texel units. A tile's texel coordinate is the vertex
// coordinate times the tile's shift factors less its upper-left corner, each side scaled for the
// texture actually bound (GPUTile). Filtered reads of decoded textures go through the common set's
// samplers, chosen by the tile's clamp and mirror bits; point-sampled texels are fetched; a tile whose
// GPUTile flag bit 3 is set reads texture memory itself: its slot holds the raw TMEM bytes, and the
// texel is decoded from them with the tile's format, size, address, stride and palette, without
// filtering.

uint addressIndex(int cm) { return (cm & 2) != 0 ? 2u : ((cm & 1) != 0 ? 1u : 0u); }

// Cases 0-8 are the linear samplers, 9-17 the nearest ones, each in the common set's order of
// address-mode pairs.
#define SAMPLE_CASES(first, filter)                                                                          \
    case first + 0u: return textureLod(sampler2D(gTextures[slot], g##filter##WrapWrapSampler), uv, 0.0);     \
    case first + 1u: return textureLod(sampler2D(gTextures[slot], g##filter##WrapMirrorSampler), uv, 0.0);   \
    case first + 2u: return textureLod(sampler2D(gTextures[slot], g##filter##WrapClampSampler), uv, 0.0);    \
    case first + 3u: return textureLod(sampler2D(gTextures[slot], g##filter##MirrorWrapSampler), uv, 0.0);   \
    case first + 4u: return textureLod(sampler2D(gTextures[slot], g##filter##MirrorMirrorSampler), uv, 0.0); \
    case first + 5u: return textureLod(sampler2D(gTextures[slot], g##filter##MirrorClampSampler), uv, 0.0);  \
    case first + 6u: return textureLod(sampler2D(gTextures[slot], g##filter##ClampWrapSampler), uv, 0.0);    \
    case first + 7u: return textureLod(sampler2D(gTextures[slot], g##filter##ClampMirrorSampler), uv, 0.0);  \
    case first + 8u: return textureLod(sampler2D(gTextures[slot], g##filter##ClampClampSampler), uv, 0.0);

vec4 sampleSlot(uint slot, vec2 uv, uint samplerIndex, bool linear) {
#ifndef BOUNDLESS
    slot = min(slot, boundedTextureSlots - 1u);
#endif
    switch (samplerIndex + (linear ? 0u : 9u)) {
    SAMPLE_CASES(0u, Linear)
    SAMPLE_CASES(9u, Nearest)
    default: return vec4(0.0);
    }
}

// A texel index addressed as the tile's clamp (bit 1) and mirror (bit 0) bits say, else wrapped.
int addressTexel(int i, int n, int cm) {
    if ((cm & 2) != 0) {
        return clamp(i, 0, n - 1);
    }
    if ((cm & 1) != 0) {
        int m = ((i % (2 * n)) + 2 * n) % (2 * n);
        return m < n ? m : 2 * n - 1 - m;
    }
    return ((i % n) + n) % n;
}

vec4 fetchSlot(uint slot, ivec2 texel, ivec2 dims, int cms, int cmt) {
#ifndef BOUNDLESS
    slot = min(slot, boundedTextureSlots - 1u);
#endif
    return texelFetch(gTextures[slot], ivec2(addressTexel(texel.x, dims.x, cms), addressTexel(texel.y, dims.y, cmt)), 0);
}

// The texture cache's TMEM image of a slot. Every TMEM image, the placeholder's too, is the whole
// 4096 bytes, so no read needs the image's size: the software driver answers a size query on an
// element of this array with the first element's size, and clamping to it read byte 0 for every
// texel of a tile whose slot was not the first.
uint tmemByte(uint slot, uint position) {
    return texelFetch(gTMEM[slot], int(position & 4095u), 0).r;
}

#include "tmem_texel.glsl"

vec4 fetchTMEM(RenderParams rp, RDPTile rt, uint slot, vec2 tc, vec2 size) {
#ifndef BOUNDLESS
    slot = min(slot, boundedTextureSlots - 1u);
#endif
    ivec2 dims = max(ivec2(size), ivec2(1));
    ivec2 texel = ivec2(floor(tc));
    texel = ((texel % dims) + dims) % dims;
    return tmemTexel(slot, uint(texel.x), uint(texel.y), uint(rt.fmt), uint(rt.siz), uint(rt.address), uint(rt.stride),
                     rp.omH & 0xC000u, uint(rt.palette));
}

// A tile that reinterprets a framebuffer copy at a texel step (its mask is minus the step) is read
// by the console only at the texels shift + k × step, one per console pixel. Each step-wide span of
// tile texels is mapped onto the texel at its start, so every target pixel of that console pixel
// lands inside the texel the console read (and keeps the copy's finer detail within it); texels
// between the steps hold bytes of other pixels and are never seen. A mask of all ones is step 1.
float stepTexels(float s, uint shift, uint mask) {
    int step = -int(mask);
    if (step <= 1) {
        return s;
    }
    int base = ((int(floor(s)) - int(shift)) & int(mask)) + int(shift);
    return float(base) + (s - float(base)) / float(step);
}

vec4 sampleTile(RenderParams rp, uint tileIndex, vec2 uv) {
    RDPTile rt = RDPTiles[tileIndex];
    GPUTile gt = GPUTiles[tileIndex];
    vec2 s = uv * vec2(rt.shifts, rt.shiftt);
    s = vec2(stepTexels(s.x, gt.texelShiftX, gt.texelMaskX), stepTexels(s.y, gt.texelShiftY, gt.texelMaskY));
    // The corner is kept in the tile's 10.2 fixed point: a quarter texel a unit.
    vec2 tc = s * vec2(gt.tcScaleX, gt.tcScaleY) - vec2(rt.uls, rt.ult) * 0.25 * vec2(gt.ulScaleX, gt.ulScaleY);
    // A framebuffer copy (flag bit 2; texture-cache tiles keep it clear) holds target pixels, and on a
    // widened target the drawing that made them sits shifted left by the horizontal misalignment
    // (anchored rectangles and viewports are moved left by it), so its texels are read as far left.
    if ((gt.flags & 4u) != 0u) {
        tc.x -= FbParams.horizontalMisalignment;
    }
    // Point sampling (the other modes' filter 0, and copy mode, which never filters) reads the texel
    // the coordinate lies in. At the console's own pixels the coordinate is exactly what it computes,
    // often a whole texel, and the interpolated value can land a hair below that edge: it is
    // rounded to 1/256 texel before the texel is taken. The texel is fetched, wrapped, mirrored or
    // clamped here at integer coordinates: the software driver scales a sampled read of an element of
    // the texture array by another element's size, so only fetches read the right texel there.
    bool linear = cycleType(rp) != cycleCopy && (rp.omH & 0x3000u) != 0u;
    if (!linear) {
        tc = floor(round(tc * 256.0) / 256.0);
    }
    vec2 size = vec2(gt.width, gt.height);
    if ((gt.flags & 8u) != 0u) {
        return fetchTMEM(rp, rt, gt.textureIndex, tc, size);
    }
    if (!linear) {
        return fetchSlot(gt.textureIndex, ivec2(tc), ivec2(max(size, vec2(1.0))), rt.cms, rt.cmt);
    }
    uint samplerIndex = addressIndex(rt.cms) * 3u + addressIndex(rt.cmt);
    return sampleSlot(gt.textureIndex, tc / max(size, vec2(1.0)), samplerIndex, linear);
}

// --- Colour combiner ----------------------------------------------------------------------------

struct CombinerInputs {
    vec4 combined;
    vec4 texel0;
    vec4 texel1;
    vec4 prim;
    vec4 shade;
    vec4 env;
    vec3 keyCenter;
    vec3 keyScale;
    float k4;
    float k5;
    float lodFraction;
    float primLodFraction;
    float noise;
};

vec3 sharedColor(uint v, CombinerInputs c) {
    switch (v) {
    case 0u: return c.combined.rgb;
    case 1u: return c.texel0.rgb;
    case 2u: return c.texel1.rgb;
    case 3u: return c.prim.rgb;
    case 4u: return c.shade.rgb;
    case 5u: return c.env.rgb;
    default: return vec3(0.0);
    }
}

vec3 colorA(uint v, CombinerInputs c) {
    switch (v) {
    case 6u: return vec3(1.0);
    case 7u: return vec3(c.noise);
    default: return sharedColor(v, c);
    }
}

vec3 colorB(uint v, CombinerInputs c) {
    switch (v) {
    case 6u: return c.keyCenter;
    case 7u: return vec3(c.k4);
    default: return sharedColor(v, c);
    }
}

vec3 colorC(uint v, CombinerInputs c) {
    switch (v) {
    case 6u: return c.keyScale;
    case 7u: return vec3(c.combined.a);
    case 8u: return vec3(c.texel0.a);
    case 9u: return vec3(c.texel1.a);
    case 10u: return vec3(c.prim.a);
    case 11u: return vec3(c.shade.a);
    case 12u: return vec3(c.env.a);
    case 13u: return vec3(c.lodFraction);
    case 14u: return vec3(c.primLodFraction);
    case 15u: return vec3(c.k5);
    default: return sharedColor(v, c);
    }
}

vec3 colorD(uint v, CombinerInputs c) {
    switch (v) {
    case 6u: return vec3(1.0);
    case 7u: return vec3(0.0);
    default: return sharedColor(v, c);
    }
}

float alphaABD(uint v, CombinerInputs c) {
    switch (v) {
    case 0u: return c.combined.a;
    case 1u: return c.texel0.a;
    case 2u: return c.texel1.a;
    case 3u: return c.prim.a;
    case 4u: return c.shade.a;
    case 5u: return c.env.a;
    case 6u: return 1.0;
    default: return 0.0;
    }
}

float alphaC(uint v, CombinerInputs c) {
    switch (v) {
    case 0u: return c.lodFraction;
    case 6u: return c.primLodFraction;
    default: return alphaABD(v, c);
    }
}

// A result at or below -128.5/255 wraps up by 512/255, one at or above 383.5/255 down, as the
// console's 9-bit arithmetic does, before the clamp.
vec4 wrapCombined(vec4 r) {
    const float span = uintBitsToFloat(0x40008081u);
    const float low = uintBitsToFloat(0x3F010101u);
    const float high = uintBitsToFloat(0x3FC08081u);
    r = mix(r, r + span, lessThanEqual(r, vec4(-low)));
    r = mix(r, r - span, greaterThanEqual(r, vec4(high)));
    return clamp(r, 0.0, 1.0);
}

// The combiner's selector fields of the second cycle (cycle 1) or the first.
struct CombinerFields {
    uint a, b, c, d;
    uint aa, ab, ac, ad;
};

CombinerFields combinerFields(RenderParams rp, bool cycle1) {
    CombinerFields f;
    f.a = cycle1 ? bitfieldExtract(rp.ccL, 5, 4) : bitfieldExtract(rp.ccL, 20, 4);
    f.b = cycle1 ? bitfieldExtract(rp.ccH, 24, 4) : bitfieldExtract(rp.ccH, 28, 4);
    f.c = cycle1 ? bitfieldExtract(rp.ccL, 0, 5) : bitfieldExtract(rp.ccL, 15, 5);
    f.d = cycle1 ? bitfieldExtract(rp.ccH, 6, 3) : bitfieldExtract(rp.ccH, 15, 3);
    f.aa = cycle1 ? bitfieldExtract(rp.ccH, 21, 3) : bitfieldExtract(rp.ccL, 12, 3);
    f.ab = cycle1 ? bitfieldExtract(rp.ccH, 3, 3) : bitfieldExtract(rp.ccH, 12, 3);
    f.ac = cycle1 ? bitfieldExtract(rp.ccH, 18, 3) : bitfieldExtract(rp.ccL, 9, 3);
    f.ad = cycle1 ? bitfieldExtract(rp.ccH, 0, 3) : bitfieldExtract(rp.ccH, 9, 3);
    return f;
}

// One evaluation of (A - B) × C + D with the fields of the second cycle (cycle 1) or the first.
vec4 combine(RenderParams rp, bool cycle1, CombinerInputs c) {
    CombinerFields f = combinerFields(rp, cycle1);
    vec3 rgb = (colorA(f.a, c) - colorB(f.b, c)) * colorC(f.c, c) + colorD(f.d, c);
    float alpha = (alphaABD(f.aa, c) - alphaABD(f.ab, c)) * alphaC(f.ac, c) + alphaABD(f.ad, c);
    return wrapCombined(vec4(rgb, alpha));
}

// Whether an evaluation of the given cycle reads a texel, noise: decided from the words alone, so
// the specialized programs drop the sampling they never use.
bool cycleReadsInput(RenderParams rp, bool cycle1, uint colorValue, uint colorAlphaValue, uint alphaValue) {
    CombinerFields f = combinerFields(rp, cycle1);
    bool colour = f.a == colorValue || (f.b == colorValue && colorValue < 6u) || f.c == colorValue ||
                  f.c == colorAlphaValue || (f.d == colorValue && colorValue < 6u);
    bool alpha = alphaValue < 8u && (f.aa == alphaValue || f.ab == alphaValue || f.ac == alphaValue || f.ad == alphaValue);
    return colour || alpha;
}

bool readsInput(RenderParams rp, uint colorValue, uint colorAlphaValue, uint alphaValue) {
    uint cycle = cycleType(rp);
    if (cycle == cycleCopy) {
        return false;
    }
    bool first = cycleReadsInput(rp, true, colorValue, colorAlphaValue, alphaValue);
    return cycle == cycleTwo ? first || cycleReadsInput(rp, false, colorValue, colorAlphaValue, alphaValue) : first;
}

// --- Blender ------------------------------------------------------------------------------------
// Each blender operand is kept as (colour from the pixel, weight of the colour already in the
// target), so both cycles stay linear in the target colour: the result S + target × w is exactly
// what one dual-source blend can write, as colour S ÷ (1 − w) with blend factor 1 − w. A cycle
// computes (P × A + M × B) ÷ (A + B); without force blend the last cycle passes P through, as the
// console does away from coverage edges. The first cycle of a two-cycle draw always blends, and its
// result is the second cycle's combined input.

struct BlendTerm {
    vec3 color;
    float target;
};

BlendTerm blendColorInput(uint v, BlendTerm combined, RDPParams rdp) {
    switch (v) {
    case 0u: return combined;
    case 1u: return BlendTerm(vec3(0.0), 1.0);
    case 2u: return BlendTerm(rdp.blendColor.rgb, 0.0);
    default: return BlendTerm(rdp.fogColor.rgb, 0.0);
    }
}

float blendFactorA(uint v, float combinedAlpha, float shadeAlpha, RDPParams rdp) {
    switch (v) {
    case 0u: return combinedAlpha;
    case 1u: return rdp.fogColor.a;
    case 2u: return shadeAlpha;
    default: return 0.0;
    }
}

BlendTerm blendCycle(RenderParams rp, bool cycle1, bool full, BlendTerm combined, float combinedAlpha,
                     float shadeAlpha, RDPParams rdp) {
    uint shift = cycle1 ? 0u : 2u;
    uint p = (rp.omL >> (28u + shift)) & 3u;
    uint a = (rp.omL >> (24u + shift)) & 3u;
    uint m = (rp.omL >> (20u + shift)) & 3u;
    uint b = (rp.omL >> (16u + shift)) & 3u;
    BlendTerm first = blendColorInput(p, combined, rdp);
    if (!full) {
        return first;
    }
    BlendTerm second = blendColorInput(m, combined, rdp);
    float fa = blendFactorA(a, combinedAlpha, shadeAlpha, rdp);
    float fb = b == 0u ? 1.0 - fa : (b == 3u ? 0.0 : 1.0);
    float total = fa + fb;
    // No weight at all keeps the first colour.
    if (total <= 0.0) {
        return first;
    }
    return BlendTerm((first.color * fa + second.color * fb) / total, (first.target * fa + second.target * fb) / total);
}

// Mirrors the pipeline's blender test: does any cycle give the target colour a weight.
bool blenderReadsTarget(RenderParams rp) {
    uint cycle = cycleType(rp);
    bool force = (rp.omL & 0x4000u) != 0u;
    uint p1 = (rp.omL >> 30) & 3u, a1 = (rp.omL >> 26) & 3u, m1 = (rp.omL >> 22) & 3u, b1 = (rp.omL >> 18) & 3u;
    uint p2 = (rp.omL >> 28) & 3u, a2 = (rp.omL >> 24) & 3u, m2 = (rp.omL >> 20) & 3u, b2 = (rp.omL >> 16) & 3u;
    if (cycle == cycleTwo) {
        bool second = force ? ((a2 != 3u && p2 == 1u) || (m2 == 1u && b2 != 3u)) : p2 == 1u;
        if (second) {
            return true;
        }
    } else if (cycle != cycleOne) {
        return false;
    }
    if (force || cycle == cycleTwo) {
        return (p1 == 1u && a1 != 3u) || (m1 == 1u && b1 != 3u);
    }
    return p1 == 1u;
}

// --- Pixel program ------------------------------------------------------------------------------

bool RasterPS(RenderParams rp, vec4 fragCoord, vec2 uv, vec4 smoothColor, vec4 flatColor, bool generic,
              out vec4 resultColor, out vec4 resultAlpha) {
    resultColor = vec4(0.0);
    resultAlpha = vec4(0.0);
    uint cycle = cycleType(rp);
    RenderIndices ri = instanceRenderIndices[RasterParams.renderIndex];
    RDPParams rdp = instanceRDPParams[ri.instanceIndex];
    float z = fragCoord.z;
    // Derivatives are taken before any pixel can be discarded.
    float zSlope = abs(dFdx(z)) + abs(dFdy(z));
    vec2 uvDx = dFdx(uv);
    vec2 uvDy = dFdy(uv);

    if (cycle != cycleCopy && (rp.flags & 4u) != 0u && gl_FrontFacing) {
        return false;
    }
    vec4 shade = (rp.flags & 8u) != 0u ? smoothColor : vec4(flatColor.rgb, smoothColor.a);

    bool primitiveDepth = (rp.omL & 4u) != 0u;
    float zMax = ((rp.flags & 1u) == 0u && !primitiveDepth) ? 0.998046875 : 1.0;
    bool depthClamp = (rp.flags & 2u) != 0u;
    if (z > zMax || (!depthClamp && z < 0.0)) {
        return false;
    }

    if ((rp.omL & 0xC00u) == 0xC00u) {
        ivec2 pixel = ivec2(fragCoord.xy);
        // Multisampled depth is read at its first sample.
        float d = texelFetch(gBackgroundDepth, pixel, 0).r;
        float dz = primitiveDepth ? rdp.primDepth.y : zSlope * FbParams.resolutionScale.y;
        uint q = uint(roundEven(d * 262143.0));
        float e = ((q >> 17) & 1u) == 0u ? 0.0 : (((q >> 16) & 1u) == 0u ? 1.0 : (((q >> 15) & 1u) == 0u ? 2.0 : 3.0));
        float tolerance = max(0.0005 / exp2(e), dz);
        float zz = depthClamp ? max(z, 0.0) : z;
        if (abs(zz - d) > tolerance) {
            return false;
        }
    }

    CombinerInputs c;
    c.combined = vec4(0.0);
    c.texel0 = vec4(0.0);
    c.texel1 = vec4(0.0);
    bool copy = cycle == cycleCopy;
    uint tileCount = ri.rdpTileCount;
    if (tileCount != 0u) {
        // Texel 1 comes from the draw's second tile when it has one; both cycles read the same texels.
        if (copy || readsInput(rp, 1u, 8u, 1u)) {
            c.texel0 = sampleTile(rp, ri.rdpTileIndex, uv);
        }
        if (readsInput(rp, 2u, 9u, 2u)) {
            c.texel1 = sampleTile(rp, ri.rdpTileIndex + min(tileCount - 1u, 1u), uv);
        }
    }
    c.prim = rdp.primColor;
    c.shade = shade;
    c.env = rdp.envColor;
    c.keyCenter = vec3(rdp.keyCenter[0], rdp.keyCenter[1], rdp.keyCenter[2]);
    c.keyScale = vec3(rdp.keyScale[0], rdp.keyScale[1], rdp.keyScale[2]);
    c.k4 = float(rdp.convertK[4]) / 255.0;
    c.k5 = float(rdp.convertK[5]) / 255.0;
    c.primLodFraction = rdp.primLOD.x;
    c.lodFraction = 1.0;
    if ((rp.omH & 0x10000u) != 0u) {
        // Level of detail from the texel footprint: its fraction between two mip levels.
        float footprint = max(max(abs(uvDx.x), abs(uvDx.y)), max(abs(uvDy.x), abs(uvDy.y)));
        float lod = log2(max(footprint, 1.0));
        c.lodFraction = clamp(lod - floor(lod), 0.0, 1.0);
    }
    bool alphaNoiseTest = (rp.omL & 3u) == 3u;
    vec2 noise = vec2(0.0);
    if (alphaNoiseTest || readsInput(rp, 7u, 0xFFu, 0xFFu)) {
        noise = pixelNoise(ri.instanceIndex, fragCoord.xy);
    }
    c.noise = noise.x;

    vec4 first;
    vec4 result;
    if (copy) {
        first = wrapCombined(c.texel0);
        result = first;
    } else {
        first = combine(rp, cycle != cycleTwo, c);
        result = first;
        if (cycle == cycleTwo) {
            c.combined = first;
            result = combine(rp, true, c);
        }
    }

    if ((rp.omL & 3u) == 1u && first.a < rdp.blendColor.a) {
        return false;
    }
    if (alphaNoiseTest && first.a < noise.y) {
        return false;
    }
    float m = (rp.flags & 0x20000000u) != 0u ? 65535.0 : 255.0;
    float cv = (8.0 / m) * ((rp.omL & 0x1000u) != 0u ? result.a : 1.0);
    if (cv < 1.0 / m) {
        return false;
    }

    vec3 color;
    float factor = 1.0;
    if (copy) {
        color = result.rgb;
    } else {
        BlendTerm combined = BlendTerm(result.rgb, 0.0);
        BlendTerm blended;
        if (cycle == cycleTwo) {
            BlendTerm firstCycle = blendCycle(rp, false, true, combined, result.a, shade.a, rdp);
            blended = blendCycle(rp, true, (rp.omL & 0x4000u) != 0u, firstCycle, result.a, shade.a, rdp);
        } else {
            blended = blendCycle(rp, true, (rp.omL & 0x4000u) != 0u, combined, result.a, shade.a, rdp);
        }
        if (blenderReadsTarget(rp)) {
            factor = clamp(1.0 - blended.target, 0.0, 1.0);
            color = factor > 0.0 ? blended.color / factor : vec3(0.0);
        } else {
            color = blended.color;
        }
    }

    float coverage;
    switch (rp.omL & 0x300u) {
    case 0x000u: coverage = min(cv, 7.0 / m); break;
    case 0x100u: coverage = cv; break;
    case 0x200u: coverage = 7.0 / m; break;
    default: coverage = 0.0; break;
    }
    resultColor = vec4(color, coverage);
    if (ri.highlightColor != 0u) {
        vec4 highlight = vec4(float(ri.highlightColor >> 24), float((ri.highlightColor >> 16) & 0xFFu),
                              float((ri.highlightColor >> 8) & 0xFFu), float(ri.highlightColor & 0xFFu)) / 255.0;
        resultColor = mix(resultColor, highlight, highlight.a);
    }
    if (generic && FrParams.viewUbershaders != 0u) {
        resultColor.rgb = mix(resultColor.rgb, vec3(1.0, 0.0, 0.0), 0.5);
    }
    resultAlpha = vec4(1.0, 1.0, 1.0, factor);
    return true;
}

#endif // RASTER_VERTEX_ONLY
