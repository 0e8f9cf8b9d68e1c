// Draws a table of descriptions on the software driver with the generic and the specialized
// pipeline into 64 × 64 targets: the two images agree within one unit per channel, and untextured
// draws agree with a CPU model of the combiner, its wrap, the alpha tests, the blender and the
// outputs.
#include "tessera/raster/raster_shader_cache.hpp"

#include "tessera/gpu/raster_sets.hpp"

#include "../gpu/program_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <thread>

namespace {

using namespace tessera_test;
using namespace Tessera;

constexpr uint32_t size = 64;

struct Cycle {
    uint32_t a, b, c, d, aa, ab, ac, ad;
};

// The combiner words from the fields of both cycles.
std::pair<uint32_t, uint32_t> combinerWords(const Cycle& c0, const Cycle& c1) {
    const uint32_t ccL = (c0.a << 20) | (c0.c << 15) | (c0.aa << 12) | (c0.ac << 9) | (c1.a << 5) | c1.c;
    const uint32_t ccH = (c0.b << 28) | (c1.b << 24) | (c1.aa << 21) | (c1.ac << 18) | (c0.d << 15) | (c0.ab << 12) |
                         (c0.ad << 9) | (c1.d << 6) | (c1.ab << 3) | c1.ad;
    return {ccL, ccH};
}

constexpr uint32_t blender(uint32_t p1, uint32_t a1, uint32_t m1, uint32_t b1, uint32_t p2, uint32_t a2, uint32_t m2,
                           uint32_t b2) {
    return (p1 << 30) | (p2 << 28) | (a1 << 26) | (a2 << 24) | (m1 << 22) | (m2 << 20) | (b1 << 18) | (b2 << 16);
}

struct RDPParamsRecord {
    float primColor[4], primLOD[2], primDepth[2], envColor[4], fogColor[4], blendColor[4], keyCenter[3], keyScale[3];
    int32_t convertK[6];
};
static_assert(sizeof(RDPParamsRecord) == 128);
struct RDPTileRecord {
    int32_t fmt, siz, stride, address, palette, masks, maskt;
    float shifts, shiftt, uls, ult, lrs, lrt;
    int32_t cms, cmt;
    uint32_t nativeSampler;
};
static_assert(sizeof(RDPTileRecord) == 64);
struct GPUTileRecord {
    float ulScale[2], tcScale[2];
    uint32_t texelShift[2], texelMask[2], textureIndex;
    float dimensions[3];
    uint32_t flags;
};
static_assert(sizeof(GPUTileRecord) == 52);

const RDPParamsRecord baseRecord = {{0.9f, 0.3f, 0.6f, 0.7f}, {0.375f, 0.0f}, {0.5f, 0.001f}, {0.1f, 0.8f, 0.4f, 0.35f},
                                    {0.5f, 0.2f, 0.9f, 0.6f}, {0.3f, 0.6f, 0.1f, 0.4f}, {1.0f, 0.5f, 0.25f},
                                    {0.75f, 0.5f, 1.0f}, {0, 0, 0, 0, -200, 300}};
// The draw instances: 1 the common one; 2 and 3 differ in K4 only, so that one minus K4 is −130/255
// and 384/255, the two ends where the combiner wraps.
std::array<RDPParamsRecord, 4> instanceRecords() {
    std::array<RDPParamsRecord, 4> records{RDPParamsRecord{}, baseRecord, baseRecord, baseRecord};
    records[2].convertK[4] = 385;
    records[3].convertK[4] = -129;
    // Instance 2's primitive alpha equals the blend alpha, which the alpha compare keeps.
    records[2].primColor[3] = records[2].blendColor[3];
    return records;
}
const std::array<RDPParamsRecord, 4> records = instanceRecords();
const float shadeColor[4] = {0.2f, 0.45f, 0.7f, 0.55f};
const float clearColor[4] = {0.25f, 0.5f, 0.75f, 0.5f};
constexpr uint32_t frameCount = 7, commonInstance = 1;

using Color = std::array<float, 4>;

// The CPU model of an untextured one- or two-cycle draw of an instance at depth z and pixel (x, y),
// in a target cleared to clearColor; nothing when discarded.
std::optional<Color> model(const RenderParams& rp, uint32_t instance, float z, uint32_t x, uint32_t y) {
    const RDPParamsRecord& rdp = records[instance];
    const float zMax = (rp.flags & 1) == 0 && (rp.omL & 4) == 0 ? 1022.0f / 1024.0f : 1.0f;
    if (z > zMax || ((rp.flags & 2) == 0 && z < 0.0f)) return std::nullopt;
    const uint32_t t = teaNoise(frameCount, instance * x * y);
    const uint32_t s1 = 0x19660Du * t + 0x3C6EF35Fu, s2 = 0x19660Du * s1 + 0x3C6EF35Fu;
    const float noise = float(s1 & 0xFFFFFFu) / 16777216.0f, alphaNoise = float(s2 & 0xFFFFFFu) / 16777216.0f;
    const Color prim{rdp.primColor[0], rdp.primColor[1], rdp.primColor[2], rdp.primColor[3]};
    const Color env{rdp.envColor[0], rdp.envColor[1], rdp.envColor[2], rdp.envColor[3]};
    const Color shade{shadeColor[0], shadeColor[1], shadeColor[2], shadeColor[3]};
    const float k4 = rdp.convertK[4] / 255.0f, k5 = rdp.convertK[5] / 255.0f;
    auto field = [](uint32_t w, int pos, int bits) { return (w >> pos) & ((1u << bits) - 1); };
    auto evaluate = [&](bool cycle1, const Color& combined) {
        const uint32_t a = cycle1 ? field(rp.ccL, 5, 4) : field(rp.ccL, 20, 4);
        const uint32_t b = cycle1 ? field(rp.ccH, 24, 4) : field(rp.ccH, 28, 4);
        const uint32_t c = cycle1 ? field(rp.ccL, 0, 5) : field(rp.ccL, 15, 5);
        const uint32_t d = cycle1 ? field(rp.ccH, 6, 3) : field(rp.ccH, 15, 3);
        const uint32_t aa = cycle1 ? field(rp.ccH, 21, 3) : field(rp.ccL, 12, 3);
        const uint32_t ab = cycle1 ? field(rp.ccH, 3, 3) : field(rp.ccH, 12, 3);
        const uint32_t ac = cycle1 ? field(rp.ccH, 18, 3) : field(rp.ccL, 9, 3);
        const uint32_t ad = cycle1 ? field(rp.ccH, 0, 3) : field(rp.ccH, 9, 3);
        auto common = [&](uint32_t v, int ch) -> float {
            switch (v) {
            case 0: return combined[ch];
            case 3: return prim[ch];
            case 4: return shade[ch];
            case 5: return env[ch];
            default: return 0.0f;  // texels: the draw has none
            }
        };
        auto alphaIn = [&](uint32_t v) -> float {
            switch (v) {
            case 0: return combined[3];
            case 3: return prim[3];
            case 4: return shade[3];
            case 5: return env[3];
            case 6: return 1.0f;
            default: return 0.0f;
            }
        };
        Color r;
        for (int ch = 0; ch < 3; ++ch) {
            const float A = a == 6 ? 1.0f : a == 7 ? noise : common(a, ch);
            const float B = b == 6 ? rdp.keyCenter[ch] : b == 7 ? k4 : common(b, ch);
            float C = 0.0f;
            switch (c) {
            case 6: C = rdp.keyScale[ch]; break;
            case 7: C = combined[3]; break;
            case 10: C = prim[3]; break;
            case 11: C = shade[3]; break;
            case 12: C = env[3]; break;
            case 13: C = 1.0f; break;  // LOD fraction with texture LOD off
            case 14: C = rdp.primLOD[0]; break;
            case 15: C = k5; break;
            default: C = common(c, ch);
            }
            const float D = d == 6 ? 1.0f : d == 7 ? 0.0f : common(d, ch);
            r[ch] = (A - B) * C + D;
        }
        const float AC = ac == 0 ? 1.0f : ac == 6 ? rdp.primLOD[0] : alphaIn(ac);
        r[3] = (alphaIn(aa) - alphaIn(ab)) * AC + alphaIn(ad);
        for (float& v : r) {
            if (v <= -128.5f / 255.0f) v += 512.0f / 255.0f;
            if (v >= 383.5f / 255.0f) v -= 512.0f / 255.0f;
            v = std::clamp(v, 0.0f, 1.0f);
        }
        return r;
    };
    const bool two = cycleType(rp) == RasterCycle::TWO;
    const Color first = evaluate(!two, Color{});
    const Color result = two ? evaluate(true, first) : first;
    if ((rp.omL & 3) == 1 && first[3] < rdp.blendColor[3]) return std::nullopt;
    if ((rp.omL & 3) == 3 && first[3] < alphaNoise) return std::nullopt;
    const float m = (rp.flags & (1u << 29)) ? 65535.0f : 255.0f;
    const float cv = 8.0f / m * ((rp.omL & 0x1000) ? result[3] : 1.0f);
    if (cv < 1.0f / m) return std::nullopt;

    // Blender terms as (colour, weight of the target).
    struct Term {
        std::array<float, 3> color;
        float target;
    };
    auto cycle = [&](bool second, bool full, const Term& combined) {
        const uint32_t shift = second ? 0 : 2;
        const uint32_t p = (rp.omL >> (28 + shift)) & 3, a = (rp.omL >> (24 + shift)) & 3,
                       mm = (rp.omL >> (20 + shift)) & 3, b = (rp.omL >> (16 + shift)) & 3;
        auto input = [&](uint32_t v) -> Term {
            switch (v) {
            case 0: return combined;
            case 1: return {{0, 0, 0}, 1.0f};
            case 2: return {{rdp.blendColor[0], rdp.blendColor[1], rdp.blendColor[2]}, 0.0f};
            default: return {{rdp.fogColor[0], rdp.fogColor[1], rdp.fogColor[2]}, 0.0f};
            }
        };
        const Term P = input(p), M = input(mm);
        if (!full) return P;
        const float fa = a == 0 ? result[3] : a == 1 ? rdp.fogColor[3] : a == 2 ? shade[3] : 0.0f;
        const float fb = b == 0 ? 1.0f - fa : b == 3 ? 0.0f : 1.0f;
        if (fa + fb <= 0.0f) return P;
        Term out;
        for (int ch = 0; ch < 3; ++ch) out.color[ch] = (P.color[ch] * fa + M.color[ch] * fb) / (fa + fb);
        out.target = (P.target * fa + M.target * fb) / (fa + fb);
        return out;
    };
    const Term combined{{result[0], result[1], result[2]}, 0.0f};
    const bool force = rp.omL & 0x4000;
    const Term blended = two ? cycle(true, force, cycle(false, true, combined)) : cycle(true, force, combined);
    Color out;
    for (int ch = 0; ch < 3; ++ch) out[ch] = blended.color[ch] + clearColor[ch] * blended.target;
    switch (rp.omL & 0x300) {
    case 0x000: out[3] = std::min(cv, 7.0f / m); break;
    case 0x100: out[3] = cv; break;
    case 0x200: out[3] = 7.0f / m; break;
    default: out[3] = 0.0f; break;
    }
    if (rp.omL & 0x100) out[3] += clearColor[3];
    return out;
}

struct Description {
    const char* name;
    RenderParams params;
    uint32_t tileCount;
    bool modelled;
    uint32_t instance = commonInstance;
    uint32_t firstTile = 0;
    float z = 0.5f;
};

std::vector<Description> descriptions() {
    const Cycle none{8, 8, 31, 7, 7, 7, 7, 7};
    // (prim - env) × shade + env, alpha likewise; alpha compare against the blend colour.
    const auto [l1, h1] = combinerWords(none, Cycle{3, 5, 4, 5, 3, 5, 4, 5});
    // (noise - K4) × K5 + shade wraps above; alpha shade × primitive LOD fraction, against noise.
    const auto [l2, h2] = combinerWords(none, Cycle{7, 7, 15, 4, 4, 7, 6, 7});
    // Two cycles: (shade - key centre) × K5 wraps below; then (combined - env) × prim alpha + combined.
    const auto [l3, h3] = combinerWords(Cycle{4, 6, 15, 7, 3, 7, 4, 7}, Cycle{0, 5, 10, 0, 0, 7, 6, 7});
    // Textured: (texel 0 - texel 1) × shade alpha + shade, alpha texel 0.
    const auto [l5, h5] = combinerWords(none, Cycle{1, 2, 11, 4, 1, 7, 1, 7});
    // Key scale and environment alpha.
    const auto [l7, h7] = combinerWords(none, Cycle{6, 3, 6, 3, 5, 3, 12, 4});
    // (one - K4) × LOD fraction, alpha shade alpha × LOD fraction (both 1 with texture LOD off).
    const auto [l8, h8] = combinerWords(none, Cycle{6, 7, 13, 7, 4, 7, 0, 7});
    // Primitive colour and alpha as they are.
    const auto [l9, h9] = combinerWords(none, Cycle{3, 8, 13, 7, 7, 7, 7, 3});
    constexpr uint32_t one = 0, two = 1u << 20, copy = 2u << 20;
    return {
        {"one cycle, alpha compare, no flat colour", {l1, h1, 1u | blender(0, 0, 1, 0, 0, 0, 1, 0), one, 8u}, 0, true},
        {"noise, K4 and K5, noise alpha test, coverage times alpha",
         {l2, h2, 3u | 0x1000u | 0x100u, one, 0u}, 0, true},
        {"two cycles chained through the blender",
         {l3, h3, blender(0, 0, 1, 0, 0, 0, 0, 0) | 0x4000u, two, 0u}, 0, true},
        {"force blend with clip-space positions", {l7, h7, blender(0, 0, 1, 0, 0, 0, 1, 0) | 0x4000u | 0x200u, one, 1u},
         0, true},
        {"copy", {0, 0, 0x30u, copy, 0u}, 2, false},
        {"textured with texture memory, depth, coverage accumulation",
         {l5, h5 , 0x30u | 0x100u | 0x300u, one | 0x2000u, 0u}, 2, false},
        {"decal depth, depth clamp, front faces culled",
         {l1, h1, 0xC00u | 0x10u | 0x4u, one, 2u | 4u | 8u}, 0, false},
        {"-130/255 wraps to 1.0", {l8, h8, 0, one, 8u}, 0, true, 2},
        {"384/255 wraps to 0.0", {l8, h8, 0, one, 8u}, 0, true, 3},
        {"16-bit target: coverage in 1/65535 units", {l2, h2, 0x1000u, one, 8u | (1u << 29)}, 0, true},
        {"alpha compare keeps an alpha equal to the blend alpha", {l9, h9, 1u, one, 8u}, 0, true, 2},
        {"depth at the limit 1022/1024 passes", {l9, h9, 0, one, 8u}, 0, true, 1, 0, 1022.0f / 1024.0f},
        {"depth beyond the limit is discarded", {l9, h9, 0, one, 8u}, 0, true, 1, 0, 0.999f},
        {"depth 0 passes without depth clamp", {l9, h9, 0, one, 8u}, 0, true, 1, 0, 0.0f},
        {"clip-space positions have the limit 1.0", {l9, h9, 0, one, 8u | 1u}, 0, true, 1, 0, 0.999f},
        {"no coverage, depth compare and update, depth clamp, front faces culled",
         {l7, h7, blender(0, 0, 1, 0, 0, 0, 1, 0) | 0x4000u | 0x300u | 0x30u, one, 2u | 4u}, 0, true},
    };
}

// One colour target of the draws, with its depth target; multisampled targets are resolved into
// `resolved` before they are read: by the hardware, or where the driver cannot, by the shader
// library's averaging copy through `resolveSet`.
struct DrawTarget {
    std::unique_ptr<RenderTexture> color, depth, resolved;
    std::unique_ptr<DeviceSet> resolveSet;
    std::unique_ptr<RenderFramebuffer> framebuffer;
    float unit; // one step of the colour format
};

// The tile of the framebuffer-copy cases and its slot, one row of copySize texels; the tile and slot
// of the texture-memory cases.
constexpr uint32_t copySlot = 7, copySize = 64, copyTile = 2, tmemTile = 3, tmemSlot = 9;

class RasterDrawTest : public ProgramTest {
protected:
    // Everything the draws bind. Buffers stay in the upload heap so that a test can rewrite them.
    struct Scene {
        std::unique_ptr<RenderBuffer> frame, rdp, tiles, gpuTiles, indices, params, framebufferParams;
        std::unique_ptr<RenderTexture> texture2D, tmemBytes, columns, backgroundDepth, msBackgroundDepth;
        std::unique_ptr<RasterCommonDescriptorSet> common;
        std::unique_ptr<TextureDescriptorSet> images, tmem;
        std::unique_ptr<FramebufferDescriptorSet> framebufferSet, msFramebufferSet;
    };

    void SetUp() override {
        ProgramTest::SetUp();
        releaseObjects = [this] {
            scene.reset();
            library.reset();
        };
        buildScene();
    }

    void buildScene() {
        scene = std::make_unique<Scene>();
        Scene& sc = *scene;
        const uint32_t structured = RenderBufferFlag::UNORDERED_ACCESS;
        const uint32_t frameParams[4] = {frameCount, 0, 0x3F800000u, 0};
        sc.frame = makeBuffer(256, RenderHeapType::UPLOAD, RenderBufferFlag::CONSTANT, nullptr);
        std::memcpy(sc.frame->map(), frameParams, sizeof(frameParams));
        sc.frame->unmap();
        sc.rdp = makeBuffer(sizeof(records), RenderHeapType::UPLOAD, structured, records.data());
        // Tile 1 reads 16-bit RGBA texels from texture memory, its corner one texel in (10.2 fixed point).
        const RDPTileRecord tiles[4] = {{0, 0, 0, 0, 0, 0, 0, 1.0f, 1.0f, 0.0f, 0.0f, 3, 3, 0, 2, 0},
                                        {0, 2, 8, 0, 0, 0, 0, 0.5f, 0.5f, 4.0f, 0.0f, 12, 12, 1, 1, 0},
                                        {0, 0, 0, 0, 0, 0, 0, 1.0f, 1.0f, 0.0f, 0.0f, 63, 63, 0, 0, 0},
                                        {0, 0, 0, 0, 0, 0, 0, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0}};
        sc.tiles = makeBuffer(sizeof(tiles), RenderHeapType::UPLOAD, structured, tiles);
        const GPUTileRecord gpuTiles[4] = {{{1, 1}, {1, 1}, {0, 0}, {~0u, ~0u}, 3, {4, 4, 1}, 0},
                                           {{1, 1}, {1, 1}, {0, 0}, {~0u, ~0u}, 5, {4, 4, 1}, 8},
                                           {{1, 1}, {1, 1}, {0, 0}, {~0u, ~0u}, copySlot, {copySize, 1, 1}, 6},
                                           {{1, 1}, {1, 1}, {0, 0}, {~0u, ~0u}, tmemSlot, {1, 1, 1}, 8}};
        sc.gpuTiles = makeBuffer(sizeof(gpuTiles), RenderHeapType::UPLOAD, structured, gpuTiles);
        sc.indices = makeBuffer(64, RenderHeapType::UPLOAD, structured);
        sc.params = makeBuffer(records.size() * sizeof(RenderParams), RenderHeapType::UPLOAD, structured);

        sc.common = makeCommonSet(*library);
        common = sc.common.get();

        // Every slot of both bounded texture sets holds a texture of its view's dimension and, for
        // texture memory, of the texture cache's TMEM image format; the slot copySlot holds a row
        // whose red counts the column.
        std::vector<uint8_t> texels(16 * 4);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = uint8_t(i * 37 + 11);
        sc.texture2D = makeTexture(4, 4, RenderFormat::R8G8B8A8_UNORM, 0, texels.data());
        // Texture memory images are the whole 4096 bytes, as the texture cache makes them.
        std::vector<uint8_t> tmem(4096, 0);
        std::copy(texels.begin(), texels.end(), tmem.begin());
        sc.tmemBytes = makeTexture(uint32_t(tmem.size()), 1, RenderFormat::R8_UINT, 0, tmem.data(), 1, 1,
                                   RenderTextureDimension::TEXTURE_1D);
        std::vector<uint8_t> row;
        for (uint32_t x = 0; x < copySize; ++x)
            row.insert(row.end(), {uint8_t(4 * x), 0, 100, 255});
        sc.columns = makeTexture(copySize, 1, RenderFormat::R8G8B8A8_UNORM, 0, row.data());
        EXPECT_FALSE(TextureDescriptorSet::usesBoundlessSlots(device->getCapabilities()));
        sc.images = std::make_unique<TextureDescriptorSet>(device.get(), 0, false);
        sc.tmem = std::make_unique<TextureDescriptorSet>(device.get(), 0, false);
        for (uint32_t slot = 0; slot < TextureDescriptorSet::boundedSlots; ++slot) {
            sc.images->descriptorSet->setTexture(sc.images->textures + slot,
                                                 slot == copySlot ? sc.columns.get() : sc.texture2D.get(),
                                                 RenderTextureLayout::SHADER_READ);
            sc.tmem->descriptorSet->setTexture(sc.tmem->textures + slot, sc.tmemBytes.get(),
                                               RenderTextureLayout::SHADER_READ);
        }

        sc.framebufferParams = makeBuffer(256, RenderHeapType::UPLOAD, RenderBufferFlag::CONSTANT);
        setMisalignment(0.0f);
        std::vector<float> background(size * size);
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x)
                background[y * size + x] = x < size / 2 ? 0.5f : 0.9f;
        sc.backgroundDepth = makeTexture(size, size, RenderFormat::R32_FLOAT, 0, background.data());
        // The multisampled programs read a multisampled background: one cleared to a single depth.
        sc.msBackgroundDepth =
            makeTexture(size, size, RenderFormat::R32_FLOAT, RenderTextureFlag::RENDER_TARGET, nullptr, 4, 4);
        const RenderTexture* msColors[] = {sc.msBackgroundDepth.get()};
        RenderFramebufferDesc msDesc;
        msDesc.colorAttachments = msColors;
        msDesc.colorAttachmentsCount = 1;
        auto msFramebuffer = device->createFramebuffer(msDesc);
        list->begin();
        RenderTextureBarrier toWrite{sc.msBackgroundDepth.get(), RenderTextureLayout::COLOR_WRITE};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toWrite, 1);
        list->setFramebuffer(msFramebuffer.get());
        list->clearColor(0, {0.5f, 0.0f, 0.0f, 0.0f});
        RenderTextureBarrier toRead{sc.msBackgroundDepth.get(), RenderTextureLayout::SHADER_READ};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
        list->end();
        submitAndWait(list.get());
        for (auto [set, depth] : {std::pair{&sc.framebufferSet, sc.backgroundDepth.get()},
                                  std::pair{&sc.msFramebufferSet, sc.msBackgroundDepth.get()}}) {
            *set = std::make_unique<FramebufferDescriptorSet>(device.get());
            RenderDescriptorSet* fbSet = (*set)->descriptorSet.get();
            fbSet->setBuffer((*set)->framebufferParams, sc.framebufferParams.get(), 20);
            fbSet->setTexture((*set)->colorTexture, sc.texture2D.get(), RenderTextureLayout::SHADER_READ);
            fbSet->setTexture((*set)->depthTexture, depth, RenderTextureLayout::SHADER_READ);
        }
    }

    // A common set over the scene's buffers with the library's samplers, which the pipeline layouts
    // made from that library take as immutable.
    std::unique_ptr<RasterCommonDescriptorSet> makeCommonSet(const ShaderLibrary& samplers) {
        auto set = std::make_unique<RasterCommonDescriptorSet>(samplers.linearSamplers, samplers.nearestSamplers,
                                                               device->getCapabilities().raytracing, device.get());
        RenderDescriptorSet* s = set->descriptorSet.get();
        s->setBuffer(set->frameParams, scene->frame.get(), 12);
        const RenderBufferStructuredView rdpView{128, 0}, tileView{64, 0}, gpuTileView{52, 0}, twenty{20, 0};
        s->setBuffer(set->instanceRDPParams, scene->rdp.get(), 0, &rdpView);
        s->setBuffer(set->rdpTiles, scene->tiles.get(), 0, &tileView);
        s->setBuffer(set->gpuTiles, scene->gpuTiles.get(), 0, &gpuTileView);
        s->setBuffer(set->instanceRenderIndices, scene->indices.get(), 0, &twenty);
        s->setBuffer(set->dynamicRenderParams, scene->params.get(), 0, &twenty);
        return set;
    }

    void setMisalignment(float misalignment) {
        const float fbParams[5] = {float(size), float(size), 1.0f, 1.0f, misalignment};
        std::memcpy(scene->framebufferParams->map(), fbParams, sizeof(fbParams));
        scene->framebufferParams->unmap();
    }

    template <typename Record>
    static void setRecord(RenderBuffer* buffer, uint32_t index, const Record& record) {
        auto* mapped = static_cast<uint8_t*>(buffer->map());
        std::memcpy(mapped + index * sizeof(Record), &record, sizeof(record));
        buffer->unmap();
    }
    void setGPUTile(uint32_t index, const GPUTileRecord& tile) { setRecord(scene->gpuTiles.get(), index, tile); }
    void setRDPTile(uint32_t index, const RDPTileRecord& tile) { setRecord(scene->tiles.get(), index, tile); }

    // The generic and the specialized pipeline of a description, the specialized one once built.
    std::pair<const RenderPipeline*, const RenderPipeline*> bothPipelines(RasterShaderCache& cache,
                                                                          const RenderParams& params) {
        cache.submit(params);
        RasterShaderUber* uber = cache.getUber();
        uber->joinThreads();
        const RasterShader* shader = nullptr;
        while ((shader = cache.getGPUShader(params)) == nullptr)
            std::this_thread::yield();
        const RasterPipelineDesc settings = rasterPipelineSettings(params, RenderMultisampling{});
        return {uber->getPipeline(settings.depthTest, settings.depthWrite, settings.alphaAdd), shader->pipeline.get()};
    }

    DrawTarget makeTarget(RenderFormat format, uint32_t samples) {
        DrawTarget t;
        t.color = makeTexture(size, size, format, RenderTextureFlag::RENDER_TARGET, nullptr, 4, samples);
        t.depth =
            makeTexture(size, size, RenderFormat::D32_FLOAT, RenderTextureFlag::DEPTH_TARGET, nullptr, 4, samples);
        if (samples > 1) {
            t.resolved = makeTexture(size, size, format, RenderTextureFlag::RENDER_TARGET);
            t.resolveSet = std::make_unique<DeviceSet>(
                device.get(), std::initializer_list<std::pair<RenderDescriptorRangeType, uint32_t>>{
                                  {RenderDescriptorRangeType::TEXTURE, 1}});
            t.resolveSet->descriptorSet->setTexture(0, t.color.get(), RenderTextureLayout::SHADER_READ);
        }
        const RenderTexture* colors[] = {t.color.get()};
        RenderFramebufferDesc desc;
        desc.colorAttachments = colors;
        desc.colorAttachmentsCount = 1;
        desc.depthAttachment = t.depth.get();
        t.framebuffer = device->createFramebuffer(desc);
        t.unit = format == RenderFormat::R16G16B16A16_UNORM ? 1.0f / 65535.0f : 1.0f / 255.0f;
        return t;
    }

    // Draws a square from pixel 8 to 56 with the description into the cleared target and reads it
    // back. Positions are in pixels or, with flags bit 0, already in clip space; draws that cull
    // front faces get the square wound the other way, so it is drawn. Texture coordinates are the
    // pixel position times uvScale.
    std::vector<float> drawWith(const RenderPipeline* pipeline, const RenderPipelineLayout* layout,
                                const Description& d, DrawTarget& target, bool multisampled = false,
                                float uvScale = 1.0f / 12.0f) {
        const uint32_t indices[5] = {d.instance, 0, d.firstTile, d.tileCount, 0};
        std::memcpy(scene->indices->map(), indices, sizeof(indices));
        scene->indices->unmap();
        // The generic programs read the words of the draw's instance.
        std::array<RenderParams, records.size()> params{};
        params[d.instance] = d.params;
        std::memcpy(scene->params->map(), params.data(), sizeof(params));
        scene->params->unmap();
        const float corners[6][2] = {{8, 8}, {56, 8}, {8, 56}, {56, 8}, {56, 56}, {8, 56}};
        const float reversed[6][2] = {{8, 8}, {8, 56}, {56, 8}, {56, 8}, {8, 56}, {56, 56}};
        std::vector<float> positions, uvs, vertexColors;
        for (const auto& c : (d.params.flags & 4u) ? reversed : corners) {
            const bool clip = d.params.flags & 1u;
            positions.insert(positions.end(),
                             {clip ? (c[0] - 32.0f) / 32.0f : c[0], clip ? (c[1] - 32.0f) / -32.0f : c[1], d.z, 1.0f});
            uvs.insert(uvs.end(), {c[0] * uvScale, c[1] * uvScale});
            vertexColors.insert(vertexColors.end(), shadeColor, shadeColor + 4);
        }
        auto vp = makeBuffer(positions.size() * 4, RenderHeapType::UPLOAD, RenderBufferFlag::VERTEX, positions.data());
        auto vt = makeBuffer(uvs.size() * 4, RenderHeapType::UPLOAD, RenderBufferFlag::VERTEX, uvs.data());
        auto vc =
            makeBuffer(vertexColors.size() * 4, RenderHeapType::UPLOAD, RenderBufferFlag::VERTEX, vertexColors.data());
        const RenderVertexBufferView views[3] = {{vp.get(), 0, uint32_t(positions.size() * 4)},
                                                 {vt.get(), 0, uint32_t(uvs.size() * 4)},
                                                 {vc.get(), 0, uint32_t(vertexColors.size() * 4)}};
        const RenderInputSlot slots[3] = {{0, 16, RenderInputSlotClassification::PER_VERTEX_DATA},
                                          {1, 8, RenderInputSlotClassification::PER_VERTEX_DATA},
                                          {2, 16, RenderInputSlotClassification::PER_VERTEX_DATA}};
        list->begin();
        const RenderTextureBarrier targets[2] = {{target.color.get(), RenderTextureLayout::COLOR_WRITE},
                                                 {target.depth.get(), RenderTextureLayout::DEPTH_WRITE}};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, targets, 2);
        list->setFramebuffer(target.framebuffer.get());
        list->clearColor(0, {clearColor[0], clearColor[1], clearColor[2], clearColor[3]});
        list->clearDepth(true, false, 1.0f, 0);
        list->setGraphicsPipelineLayout(layout);
        list->setGraphicsDescriptorSet(common->descriptorSet.get(), 0);
        list->setGraphicsDescriptorSet(scene->images->descriptorSet.get(), 1);
        list->setGraphicsDescriptorSet(scene->tmem->descriptorSet.get(), 2);
        list->setGraphicsDescriptorSet(
            (multisampled ? scene->msFramebufferSet : scene->framebufferSet)->descriptorSet.get(), 3);
        list->setPipeline(pipeline);
        const struct {
            uint32_t renderIndex, padding[3];
            float screenScale[2], screenOffset[2];
        } push{0, {}, {1.0f, 1.0f}, {0.0f, 0.0f}};
        list->setGraphicsPushConstants(0, &push, 0, sizeof(push));
        const RenderViewport viewport{0, 0, float(size), float(size), 0, 1};
        const RenderRect scissor{0, 0, int32_t(size), int32_t(size)};
        list->setViewports(&viewport, 1);
        list->setScissors(&scissor, 1);
        list->setVertexBuffers(0, views, 3, slots);
        list->drawInstanced(6, 1, 0, 0);
        const bool hardware = target.resolved && hardwareResolve;
        if (hardware) {
            // Resolved right after the draw with its multisampled depth, as a frame is.
            const RenderTextureBarrier toResolve[] = {{target.color.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                                      {target.resolved.get(), RenderTextureLayout::RESOLVE_DEST}};
            list->barriers(RenderBarrierStage::COPY, nullptr, 0, toResolve, 2);
            list->resolveTexture(target.resolved.get(), target.color.get());
        } else if (target.resolved) {
            const RenderTextureBarrier toRead{target.color.get(), RenderTextureLayout::SHADER_READ};
            list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
        }
        list->end();
        submitAndWait(list.get());
        if (target.resolved && !hardware) {
            const float copyAll[4] = {0.0f, 0.0f, float(size), float(size)};
            draw(library->textureCopyMS, target.resolveSet->descriptorSet.get(), copyAll, sizeof(copyAll),
                 target.resolved.get(), nullptr, size, size);
        }
        return readTexture((target.resolved ? target.resolved : target.color).get(), size, size);
    }

    // Draws each description with the generic and the specialized pipeline of the cache: the images
    // agree within one step of the target's format, and modelled descriptions agree with the model.
    void expectSpecializedDrawsTheGenericPixels(RasterShaderCache& cache, const RenderMultisampling& multisampling,
                                                const std::vector<Description>& table, DrawTarget& target) {
        RasterShaderUber* uber = cache.getUber();
        uber->joinThreads();
        const bool multisampled = multisampling.sampleCount > 1;
        for (const Description& d : table) {
            SCOPED_TRACE(d.name);
            const RasterPipelineDesc settings = rasterPipelineSettings(d.params, multisampling);
            const std::vector<float> generic =
                drawWith(uber->getPipeline(settings.depthTest, settings.depthWrite, settings.alphaAdd),
                         uber->pipelineLayout.get(), d, target, multisampled);
            const RasterShader* shader = nullptr;
            while ((shader = cache.getGPUShader(d.params)) == nullptr)
                std::this_thread::yield();
            const std::vector<float> specialized =
                drawWith(shader->pipeline.get(), uber->pipelineLayout.get(), d, target, multisampled);
            const float tolerance = target.unit + 1e-6f;
            size_t differing = 0, modelDiffering = 0, drawn = 0, modelDrawn = 0;
            for (uint32_t y = 0; y < size; ++y)
                for (uint32_t x = 0; x < size; ++x) {
                    const size_t i = (size_t(y) * size + x) * 4;
                    bool changed = false;
                    for (int ch = 0; ch < 4; ++ch) {
                        if (std::abs(generic[i + ch] - specialized[i + ch]) > tolerance && differing++ < 4)
                            ADD_FAILURE() << "pixel " << x << "," << y << " channel " << ch << ": generic "
                                          << generic[i + ch] << ", specialized " << specialized[i + ch];
                        if (std::abs(generic[i + ch] - clearColor[ch]) > target.unit)
                            changed = true;
                    }
                    drawn += changed;
                    if (!d.modelled)
                        continue;
                    const bool inside = x >= 8 && x < 56 && y >= 8 && y < 56;
                    const std::optional<Color> expected =
                        inside ? model(d.params, d.instance, d.z, x, y) : std::nullopt;
                    modelDrawn += expected.has_value();
                    for (int ch = 0; ch < 4; ++ch) {
                        const float want = expected ? (*expected)[ch] : clearColor[ch];
                        if (std::abs(generic[i + ch] - want) > tolerance && modelDiffering++ < 4)
                            ADD_FAILURE() << "pixel " << x << "," << y << " channel " << ch << ": " << generic[i + ch]
                                          << " vs model " << want;
                    }
                }
            EXPECT_EQ(differing, 0u);
            EXPECT_EQ(modelDiffering, 0u);
            if (!d.modelled || modelDrawn > 0) {
                EXPECT_GT(drawn, 0u) << "the draw left the target as it was cleared";
            }
        }
    }

    // Whether the driver survives a hardware resolve after these draws (see the test of it below).
    void drawMultisampledPixelSlots();
    bool softwareRasterizer() const { return device->getDescription().driverId == strata::SoftwareRasterizerDriverId; }

    std::unique_ptr<Scene> scene;
    bool hardwareResolve = true;
    // The common set the draws bind.
    RasterCommonDescriptorSet* common = nullptr;
};

TEST_F(RasterDrawTest, SpecializedDrawsThePixelsOfTheGenericPipeline) {
    // The generic pipelines draw in the colour format of the shader library's 16-bit switch, so the
    // descriptions with flags bit 29 go to a cache made on a library with it on, and into a 16-bit
    // target.
    ShaderLibrary sixteenBitLibrary(true, true);
    sixteenBitLibrary.setupCommonShaders(renderInterface.get(), device.get());
    RasterShaderCache cache(2, 4), sixteenBitCache(1, 4);
    cache.setup(device.get(), RenderShaderFormat::SPIRV, *library, RenderMultisampling{});
    sixteenBitCache.setup(device.get(), RenderShaderFormat::SPIRV, sixteenBitLibrary, RenderMultisampling{});
    const std::vector<Description> table = descriptions();
    // The images of the two wrap descriptions are held to these colours.
    EXPECT_EQ(model(table[7].params, table[7].instance, 0.5f, 20, 20), (Color{1.0f, 1.0f, 1.0f, 7.0f / 255.0f}));
    EXPECT_EQ(model(table[8].params, table[8].instance, 0.5f, 20, 20), (Color{0.0f, 0.0f, 0.0f, 7.0f / 255.0f}));
    std::vector<Description> eightBit, sixteenBit;
    for (const Description& d : table) {
        const bool wide = d.params.flags & (1u << 29);
        (wide ? sixteenBitCache : cache).submit(d.params);
        (wide ? sixteenBit : eightBit).push_back(d);
    }
    DrawTarget target = makeTarget(RenderFormat::R8G8B8A8_UNORM, 1);
    expectSpecializedDrawsTheGenericPixels(cache, RenderMultisampling{}, eightBit, target);
    DrawTarget wideTarget = makeTarget(RenderFormat::R16G16B16A16_UNORM, 1);
    std::unique_ptr<RasterCommonDescriptorSet> sixteenBitCommon = makeCommonSet(sixteenBitLibrary);
    common = sixteenBitCommon.get();
    expectSpecializedDrawsTheGenericPixels(sixteenBitCache, RenderMultisampling{}, sixteenBit, wideTarget);
}

// Four samples at the driver's own positions (this driver has no programmable locations): the pixel
// programs of slots 3 (no flat colour) and 9 (flat colour) reading a multisampled background, with
// multisampled depth, resolved before they are compared: by the hardware, as a frame is, except on
// the software rasteriser (the test after this one).

TEST_F(RasterDrawTest, MultisampledPixelSlotsDrawLikeTheGenericPipeline) {
    hardwareResolve = !softwareRasterizer();
    drawMultisampledPixelSlots();
}

// The software rasteriser segfaults on its queue thread at the first hardware resolve after these
// draws, with the validation layer silent: the raster programs read 66 sampled images, and the
// render interface's own test shows the driver failing a resolve after any draw that reads 40.
// Elsewhere the hardware resolve must serve.
TEST_F(RasterDrawTest, MultisampledDrawsResolvedByTheHardware) {
    if (softwareRasterizer())
        GTEST_SKIP() << "the software rasteriser crashes on a hardware resolve after a draw that reads 40 images";
    hardwareResolve = true;
    drawMultisampledPixelSlots();
}

void RasterDrawTest::drawMultisampledPixelSlots() {
    RenderMultisampling four;
    four.sampleCount = 4;
    RasterShaderCache cache(2, 4);
    cache.setup(device.get(), RenderShaderFormat::SPIRV, *library, four);
    const std::vector<Description> all = descriptions();
    const std::vector<Description> table = {all[0], all[1]};
    EXPECT_EQ(rasterModuleSlots(table[0].params, 4).pixel, 3u);
    EXPECT_EQ(rasterModuleSlots(table[1].params, 4).pixel, 9u);
    for (const Description& d : table)
        cache.submit(d.params);
    DrawTarget target = makeTarget(RenderFormat::R8G8B8A8_UNORM, 4);
    expectSpecializedDrawsTheGenericPixels(cache, four, table, target);
}

TEST_F(RasterDrawTest, FramebufferCopyTilesStepThroughTexelsAndFollowTheMisalignment) {
    // A copy-mode draw shows texel 0 as it is. Texture coordinates are the pixel positions, so pixel
    // x reads tile texel x + 0.5 unless the tile's corner, its texel step or the target's
    // misalignment moves it. The copy is point sampled (the other modes' filter is 0), so the
    // column each pixel lands in shows exactly.
    RasterShaderCache cache(1, 4);
    cache.setup(device.get(), RenderShaderFormat::SPIRV, *library, RenderMultisampling{});
    const Description copy{"copy", {0, 0, 0, 2u << 20, 0}, 1, false, commonInstance, copyTile};
    const auto [generic, specializedPipeline] = bothPipelines(cache, copy.params);
    const RenderPipelineLayout* layout = cache.getUber()->pipelineLayout.get();
    DrawTarget target = makeTarget(RenderFormat::R8G8B8A8_UNORM, 1);

    struct Case {
        const char* name;
        uint32_t flags, shift, mask;
        float misalignment;
        int texels[6]; // the columns read by pixels 8 to 13
        float uls = 0.0f;  // the tile's left edge, 10.2 fixed point
    };
    // Flags 6 mark a framebuffer copy (its byte A is 1); texture-cache tiles keep bit 2 clear.
    const Case cases[] = {
        {"texture-cache tile ignores the misalignment", 0, 0, ~0u, 1.0f, {8, 9, 10, 11, 12, 13}},
        {"copy read one texel to the left", 6, 0, ~0u, 1.0f, {7, 8, 9, 10, 11, 12}},
        {"copy read a fraction to the left", 6, 0, ~0u, 0.75f, {7, 8, 9, 10, 11, 12}},
        {"step 4 from texel 2", 6, 2, uint32_t(-4), 0.0f, {6, 6, 10, 10, 10, 10}},
        {"step 4 from texel 2, misaligned", 6, 2, uint32_t(-4), 1.0f, {5, 5, 9, 9, 9, 9}},
        {"step 2 from texel 1, misaligned by 2", 6, 1, uint32_t(-2), 2.0f, {5, 7, 7, 9, 9, 11}},
        {"left edge at texel 2 reads two texels further left", 0, 0, ~0u, 0.0f, {6, 7, 8, 9, 10, 11}, 8.0f},
        {"left edge at 1.75 texels starts at the texel it covers", 0, 0, ~0u, 0.0f, {6, 7, 8, 9, 10, 11}, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRDPTile(copyTile, {0, 0, 0, 0, 0, 0, 0, 1.0f, 1.0f, c.uls, 0.0f, 63, 63, 0, 0, 0});
        setGPUTile(copyTile, {{1, 1}, {1, 1}, {c.shift, 0}, {c.mask, ~0u}, copySlot, {copySize, 1, 1}, c.flags});
        setMisalignment(c.misalignment);
        const std::vector<float> image = drawWith(generic, layout, copy, target, false, 1.0f);
        const std::vector<float> specialized = drawWith(specializedPipeline, layout, copy, target, false, 1.0f);
        size_t wrong = 0;
        for (uint32_t y = 8; y < 56; ++y)
            for (uint32_t x = 8; x < 56; ++x) {
                const size_t i = (size_t(y) * size + x) * 4;
                for (int ch = 0; ch < 4; ++ch)
                    if (std::abs(image[i + ch] - specialized[i + ch]) > 1.0f / 255.0f + 1e-4f && wrong++ < 4)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": generic and specialized differ";
                if (x >= 14)
                    continue;
                const float want[4] = {4.0f * c.texels[x - 8] / 255.0f, 0.0f, 100.0f / 255.0f, 7.0f / 255.0f};
                for (int ch = 0; ch < 4; ++ch)
                    if (std::abs(image[i + ch] - want[ch]) > 0.5f / 255.0f && wrong++ < 4)
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << ch << ": "
                                      << image[i + ch] * 255.0f << " vs " << want[ch] * 255.0f;
            }
        EXPECT_EQ(wrong, 0u);
    }
}

// Tiles that read texture memory themselves (GPUTile flag bit 3) decode their texels from the slot's
// TMEM bytes, the texture cache's unsigned-byte image: odd rows with the 32-bit halves of every
// 64-bit word swapped. A copy-mode draw shows each texel exactly.
TEST_F(RasterDrawTest, TextureMemoryTilesDecodeTheirTexelsFromTheBytes) {
    constexpr uint32_t width = 4, height = 2, stride = 8;
    // 16-bit RGBA texels, each a different colour, and 16-bit intensity-alpha ones.
    const uint16_t colours[width * height] = {0xF801, 0x07C1, 0x003F, 0xFFFF, 0x8421, 0x4211, 0xC631, 0x1CE7};
    auto rgba16 = [](uint16_t v) {
        auto widen = [](uint32_t c) { return float((c << 3) | (c >> 2)) / 255.0f; };
        return Color{widen((v >> 11) & 31), widen((v >> 6) & 31), widen((v >> 1) & 31), 7.0f / 255.0f};
    };
    // Byte p of row y as the RDP stores it.
    auto at = [](uint32_t y, uint32_t p) { return y * stride + (p ^ ((y & 1) * 4)); };
    std::vector<uint8_t> direct(4096), ia(4096);
    std::array<Color, width * height> directWant{}, iaWant{};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t i = y * width + x;
            direct[at(y, 2 * x)] = uint8_t(colours[i] >> 8);
            direct[at(y, 2 * x + 1)] = uint8_t(colours[i]);
            directWant[i] = rgba16(colours[i]);
            ia[at(y, 2 * x)] = uint8_t(30 * i + 5);
            ia[at(y, 2 * x + 1)] = 255;
            iaWant[i] = {(30.0f * i + 5) / 255.0f, (30.0f * i + 5) / 255.0f, (30.0f * i + 5) / 255.0f, 7.0f / 255.0f};
        }
    struct Case {
        const char* name;
        int32_t fmt, siz;
        const std::vector<uint8_t>& bytes;
        const std::array<Color, width * height>& want;
    };
    const Case cases[] = {
        {"16-bit RGBA", 0, 2, direct, directWant},
        {"16-bit intensity with alpha", 3, 2, ia, iaWant},
    };
    RasterShaderCache cache(1, 4);
    cache.setup(device.get(), RenderShaderFormat::SPIRV, *library, RenderMultisampling{});
    const RenderPipelineLayout* layout = cache.getUber()->pipelineLayout.get();
    DrawTarget target = makeTarget(RenderFormat::R8G8B8A8_UNORM, 1);
    setGPUTile(tmemTile, {{1, 1}, {1, 1}, {0, 0}, {~0u, ~0u}, tmemSlot, {float(width), float(height), 1}, 8});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = makeTexture(4096, 1, RenderFormat::R8_UINT, 0, c.bytes.data(), 1, 1,
                                 RenderTextureDimension::TEXTURE_1D);
        scene->tmem->descriptorSet->setTexture(scene->tmem->textures + tmemSlot, bytes.get(),
                                               RenderTextureLayout::SHADER_READ);
        setRDPTile(tmemTile, {c.fmt, c.siz, int32_t(stride), 0, 0, 0, 0, 1.0f, 1.0f, 0.0f, 0.0f, 12, 4, 0, 0, 0});
        const Description d{"texture memory", {0, 0, 0, 2u << 20, 0}, 1, false, commonInstance, tmemTile};
        const auto [generic, specialized] = bothPipelines(cache, d.params);
        for (const RenderPipeline* pipeline : {generic, specialized}) {
            const std::vector<float> image = drawWith(pipeline, layout, d, target, false, 1.0f);
            size_t wrong = 0;
            // Pixel (x, y) reads texel (x, y), wrapped at the tile's size.
            for (uint32_t y = 8; y < 56; ++y)
                for (uint32_t x = 8; x < 56; ++x) {
                    const Color& want = c.want[(y % height) * width + x % width];
                    for (int ch = 0; ch < 4; ++ch)
                        if (std::abs(image[(size_t(y) * size + x) * 4 + ch] - want[ch]) > 0.5f / 255.0f &&
                            wrong++ < 4)
                            ADD_FAILURE() << "pixel " << x << "," << y << " channel " << ch << ": "
                                          << image[(size_t(y) * size + x) * 4 + ch] * 255.0f << " vs "
                                          << want[ch] * 255.0f;
                }
            EXPECT_EQ(wrong, 0u);
        }
    }
    // The scene's own image goes back into the slot before the bytes above are released.
    scene->tmem->descriptorSet->setTexture(scene->tmem->textures + tmemSlot, scene->tmemBytes.get(),
                                           RenderTextureLayout::SHADER_READ);
}

} // namespace
