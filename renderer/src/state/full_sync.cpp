/*
 * Finishes a frame when the RDP synchronises. fullSync closes the last draw call and framebuffer
 * pair, then checks the tiles, gives each draw call its render parameters, uploads the draw data
 * and either renders to RDRAM or only resolves textures. Presets and frame settings are then
 * written into the workload before it passes to the workload queue, and a new one is begun. The
 * steps build on each other: renderFlags relies on the tile corrections made by checkTextureTile,
 * and after the hand-over the old workload must not be touched.
 */
#include "tessera/state/state.hpp"

#include "tessera/app/present_queue.hpp"
#include "tessera/gbi/interpreter.hpp"
#include "tessera/raster/raster_shader_cache.hpp"
#include "tessera/rdp/blender_analysis.hpp"
#include "tessera/state/render_flags.hpp"
#include "tessera/textures/texture_cache.hpp"
#include "tessera/workload/workload_queue.hpp"

#include "base/saturate.hpp"
#include "pending_operations.hpp"
#include "tile_limits.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>

namespace Tessera {

namespace {

constexpr uint32_t TextureLodBit = 1u << 16;
constexpr uint32_t CycleTypeShift = 20;
constexpr uint32_t CycleOne = 0, CycleFill = 3;
constexpr uint32_t TextureFilterMask = 0x3000, BilinearFilter = 0x2000;
constexpr uint8_t ClampBit = 2;
constexpr uint32_t ZModeShift = 10, ZModeDecal = 3;
constexpr uint32_t ZCompareBit = 1u << 4, ZUpdateBit = 1u << 5;
constexpr float DecalBias = 0.02f;
// Draw-data array numbers whose upload ranges seed the frame's counters and cursors.
constexpr size_t RDPTilesArray = 31, LoadOperationsArray = 42, FaceIndicesArray = 11, TrianglePositionsArray = 43;

constexpr const char* HorizontalClampWarning =
    "Texture tile #%u: The tile uses horizontal clamp, but the left coordinate is a higher value than the right "
    "coordinate. Only one column of pixels can be used.";
constexpr const char* VerticalClampWarning =
    "Texture tile #%u: The tile uses vertical clamp, but the top coordinate is a higher value than the bottom "
    "coordinate. Only one row of pixels can be used.";
constexpr const char* TMEMWarning =
    "Texture tile #%u: The tile can sample more bytes than what TMEM can hold due to using a big mask or big clamp "
    "coordinates. Unable to provide a fast path for texture sampling.";
constexpr const char* BlenderWarning =
    "Unable to provide a fast rendering path for blender with non-standard behavior. The render mode might not be "
    "intentional.";

// Clamp and mirror bits of a tile's two directions, as one half of the flags holds them.
uint32_t clampHalf(const RDPTile& tile) { return uint32_t(tile.cms & 3) | uint32_t(tile.cmt & 3) << 2; }

// LOD tiles that agree here can all be described by the first tile's flag bits; a difference makes
// renderFlags choose dynamic tiles.
bool sameSampling(const RDPTile& a, const RDPTile& b) {
    return a.fmt == b.fmt && a.siz == b.siz && a.cms == b.cms && a.cmt == b.cmt;
}

// Texels sampled in one direction of a tile, relative to its upper-left corner. Coordinates are
// game data scaled by the shift factor, so their conversion saturates.
struct SampledSpan {
    int64_t first;
    int64_t last;
};

SampledSpan sampledSpan(int32_t lower, int32_t upper, uint8_t shift, uint8_t clampMirror, uint8_t mask, uint16_t ul,
                        uint16_t lr) {
    // Empty bounds say nothing about what was sampled, so the span starts out unlimited and only
    // clamp and mask narrow it.
    SampledSpan span{INT_MIN, INT_MAX};
    const float factor = shiftFactor(shift & 15);
    const int64_t corner = ul / 4;
    if (lower <= upper) {
        // With a factor of 0.5 and ul 16, bounds of 10 to 41 become 5 - 4 = 1 and ceil(20.5) - 4 =
        // 17. The subtraction is done in 64 bits, since a saturated value minus the corner could
        // overflow an int32_t.
        span.first = int64_t(saturatingCast<int32_t>(float(lower) * factor)) - corner;
        span.last = int64_t(saturatingCast<int32_t>(std::ceil(float(upper) * factor))) - corner;
    }
    if (mask == 0 || (clampMirror & ClampBit)) {
        // A clamped direction cannot leave the tile: ul 0 and lr 124 cap the end at 127 >> 2 = 31.
        // For a reversed tile the end can fall below zero, which sampleCount later turns into 0.
        span.first = std::max<int64_t>(span.first, 0);
        span.last = std::min<int64_t>(span.last, (int32_t(lr) - int32_t(ul) + 3) >> 2);
    }
    if (mask != 0) {
        const int64_t size = int64_t(1) << std::min<uint8_t>(mask, 15);
        // A span that starts below zero wraps round and may touch the whole repeat, so with mask 5
        // a first of -3 gives 32, whatever the last texel was.
        span.last = std::min(size, span.first < 0 ? size : span.last);
    }
    return span;
}

uint16_t sampleCount(int64_t texels) { return uint16_t(std::clamp<int64_t>(texels, 0, 0xFFFF)); }

// The fields a material preset may override, by their bit in `enabledAttributes`.
struct MaterialField {
    uint32_t bit;
    size_t offset;
    size_t words;
};

// One offset serves both the material and the preset, so MaterialDescription must hold these
// fields at the same offsets as DrawCallMaterial. Sizes are in 4-byte words, which fits fields
// made of 32-bit values, such as one float or a float3.
#define TESSERA_MATERIAL_FIELD(bit, field) \
    MaterialField { bit, offsetof(DrawCallMaterial, field), sizeof(DrawCallMaterial::field) / 4 }
// Bit 12 has no entry, so a preset that sets it changes nothing.
const MaterialField materialFields[] = {
    TESSERA_MATERIAL_FIELD(0, ignoreNormalFactor),     TESSERA_MATERIAL_FIELD(1, uvDetailScale),
    TESSERA_MATERIAL_FIELD(2, reflectionFactor),       TESSERA_MATERIAL_FIELD(3, reflectionFresnelFactor),
    TESSERA_MATERIAL_FIELD(4, roughnessFactor),        TESSERA_MATERIAL_FIELD(5, refractionFactor),
    TESSERA_MATERIAL_FIELD(6, shadowCatcherFactor),    TESSERA_MATERIAL_FIELD(7, specularColor),
    TESSERA_MATERIAL_FIELD(8, specularExponent),       TESSERA_MATERIAL_FIELD(9, solidAlphaMultiplier),
    TESSERA_MATERIAL_FIELD(10, shadowAlphaMultiplier), TESSERA_MATERIAL_FIELD(11, depthOrderBias),
    TESSERA_MATERIAL_FIELD(13, shadowRayBias),         TESSERA_MATERIAL_FIELD(14, selfLight),
    TESSERA_MATERIAL_FIELD(15, lightGroupMaskBits),    TESSERA_MATERIAL_FIELD(16, diffuseColorMix),
    TESSERA_MATERIAL_FIELD(17, rspLightDiffuseMix),    TESSERA_MATERIAL_FIELD(18, depthDecalBias),
};
#undef TESSERA_MATERIAL_FIELD

void applyMaterialOverrides(DrawCallMaterial& material, const MaterialDescription& preset) {
    auto* to = reinterpret_cast<uint8_t*>(&material);
    const auto* from = reinterpret_cast<const uint8_t*>(&preset);
    for (const MaterialField& field : materialFields)
        if (preset.enabledAttributes & (1u << field.bit))
            std::memcpy(to + field.offset, from + field.offset, field.words * 4);
}

DrawCallMaterial defaultMaterial(const DrawCall& call, bool overrideDiffuseMix, float diffuseMix) {
    DrawCallMaterial material;
    if (overrideDiffuseMix) material.rspLightDiffuseMix = diffuseMix;
    const uint32_t low = call.otherMode.L;
    const bool decal = ((low >> ZModeShift) & 3) == ZModeDecal;
    // Decals share the depth of the surface they lie on, so they start with a bias of 0.02 in both
    // fields; a matching preset may override either.
    if (decal) material.depthOrderBias = material.depthDecalBias = DecalBias;
    // Drawn without depth: the game's 2D overlays, which the renderer's own lights leave alone.
    if (!(low & (ZCompareBit | ZUpdateBit)) && !decal) {
        material.selfLight = {1.0f, 1.0f, 1.0f};
        material.lightGroupMaskBits = 0;
    }
    return material;
}

// Multiplies by (value - 1) x weight + 1 when the weight is above 0: a weight of 1 takes the value
// as it is, 0 leaves the light alone.
float tint(float value, float weight) { return weight > 0.0f ? (value - 1.0f) * weight + 1.0f : 1.0f; }

LightRecord placedLight(const LightRecord& light, const PresetMaterial& match, const float4x4& world,
                        const RDPParams& params) {
    LightRecord placed = light;
    const float4& translation = world[3];
    // The light's offset is scaled and moved with the model but not rotated: only the translation
    // row of the matrix is used.
    placed.position = float3{translation.x, translation.y, translation.z} + light.position * match.lightScale;
    const float4& prim = params.primColor;
    const float4& env = params.envColor;
    const float3 primTint{tint(prim.x, match.lightPrimColorTint), tint(prim.y, match.lightPrimColorTint),
                          tint(prim.z, match.lightPrimColorTint)};
    const float3 envTint{tint(env.x, match.lightEnvColorTint), tint(env.y, match.lightEnvColorTint),
                         tint(env.z, match.lightEnvColorTint)};
    placed.diffuseColor = light.diffuseColor * primTint * envTint;
    placed.specularColor = light.specularColor * primTint * envTint;
    // The radius scales with the offset, so a light set twice as large also reaches twice as far.
    placed.attenuationRadius = light.attenuationRadius * match.lightScale *
                               tint(prim.w, match.lightPrimAlphaAttenuation) *
                               tint(env.w, match.lightEnvAlphaAttenuation);
    return placed;
}

// The picture the video interface shows from one of the frame's images: the last pair that can
// hold a displayed image, tried against the VI history's snapshots in slot order.
const VI* earlyPicture(const Workload& w, const VIHistory& history) {
    std::vector<uint32_t> visited;
    for (uint32_t i = w.fbPairCount; i-- > 0;) {
        const FramebufferPair& pair = w.fbPairs[i];
        if (std::find(visited.begin(), visited.end(), pair.colorAddress) != visited.end()) continue;
        // Marked before the candidate test, so only the last pair drawn to an address is
        // considered; an earlier one would show a picture since drawn over.
        visited.push_back(pair.colorAddress);
        if (!pair.isDisplayCandidate()) continue;
        for (const VIHistory::Entry& entry : history.entries) {
            if (entry.vi.framebufferAddress() == pair.colorAddress && entry.screenWidth == pair.colorWidth &&
                entry.vi.pixelType() == pair.colorSiz)
                return &entry.vi;
        }
    }
    return nullptr;
}

} // namespace

DrawCallFlags renderFlags(const DrawCall& call, uint32_t projectionKind, const DrawData& data,
                          const RenderFlagSettings& settings) {
    DrawCallFlags result;
    uint32_t flags = 0;
    const bool rectangle = projectionKind == Projection::Rectangle;
    const bool faces = projectionKind == Projection::Perspective || projectionKind == Projection::Orthographic;
    if (rectangle) flags |= RenderFlag::Rectangle;
    if (faces) {
        if (call.noNearClip) flags |= RenderFlag::NoNearClip;
        if (call.geometryMode & call.cullMask) flags |= RenderFlag::Culling;
        if (call.geometryMode & call.smoothShadingMask) flags |= RenderFlag::SmoothShading;
    } else {
        // Culling and flat shading apply only to projected triangles. Other projections are drawn
        // with no near clip, no culling and smooth shading.
        flags |= RenderFlag::NoNearClip | RenderFlag::SmoothShading;
    }

    const WordPair& mode = call.otherMode;
    // Two bits of the enhancement flags choose real bilinear filtering: 2 forces it, 1 allows it
    // where the game's own mode asks for bilinear, and other values leave it to the three-point
    // setting.
    const uint32_t trueBilinear = (call.enhancementFlags >> 1) & 3;
    if (!settings.threePointFiltering || trueBilinear == 2 ||
        (trueBilinear == 1 && (mode.H & TextureFilterMask) == BilinearFilter))
        flags |= RenderFlag::BilinearFiltering;

    const BlenderAnalysis blender = analyzeBlender(mode.L, mode.H);
    flags |= (blender.approximation & 3) << RenderFlag::BlenderApproximationShift;
    result.blenderUnsupported = !blender.simpleEmulation && blender.approximation == 0;

    // Both arrays are indexed with the same k, so the range is cut to the shorter one. With 12
    // entries, start 10 and count 4 gives 10 to 12; a start past the end gives an empty range.
    const uint64_t available = std::min(data.rdpTiles.size(), data.textureTiles.size());
    const uint64_t start = std::min<uint64_t>(call.tileStart, available);
    const uint64_t end = std::min<uint64_t>(uint64_t(call.tileStart) + call.tileCount, available);
    for (uint64_t k = start; k < end; ++k) {
        const TextureTile& tile = data.textureTiles[k];
        if (tile.noFastPath) flags |= RenderFlag::NoFastPath;
        if (tile.samplesFramebuffer && !tile.fromTileCopy) result.readsFramebufferFromRAM = true;
    }
    if (end > start) {
        const RDPTile& first = data.rdpTiles[start];
        // A lone tile fills both halves of the flags, so a read of the second texture sees the
        // same settings.
        const RDPTile* second = end - start > 1 ? &data.rdpTiles[start + 1] : &first;
        bool dynamic = false;
        // The flags have room for two tiles, while LOD can use more. If they all sample like the
        // first, its settings serve for both halves; otherwise the flags carry no clamp or sampler
        // bits and only mark the tiles as dynamic.
        if ((mode.H & TextureLodBit) && end - start >= 2) {
            for (uint64_t k = start + 1; k < end; ++k) dynamic |= !sameSampling(first, data.rdpTiles[k]);
            second = &first;
        }
        if (dynamic) {
            flags |= RenderFlag::DynamicTiles;
        } else {
            flags |= clampHalf(first) << RenderFlag::FirstTileClampShift |
                     clampHalf(*second) << RenderFlag::SecondTileClampShift |
                     (first.nativeSampler & 15) << RenderFlag::FirstTileSamplerShift |
                     (second->nativeSampler & 15) << RenderFlag::SecondTileSamplerShift;
        }
    }

    const bool oneCycle = ((mode.H >> CycleTypeShift) & 3) == CycleOne;
    // In one-cycle mode each index is judged by its own texel here, whereas updateTextureTiles in
    // draw_calls.cpp folds both into index 0.
    if (combinerUsesTexture(call.combine, mode, 0, oneCycle)) flags |= RenderFlag::UsesTexture0;
    if (combinerUsesTexture(call.combine, mode, 1, oneCycle)) flags |= RenderFlag::UsesTexture1;

    bool upscale = true;
    if (rectangle && settings.upscale2D != UserConfiguration::Upscale2D::All) {
        // Only rectangles can lose upscaling. Bit 0 of the enhancement flags keeps it in any mode;
        // ScaledOnly also keeps it for rectangles whose texel steps are not one to one.
        upscale = (call.enhancementFlags & 1) != 0 ||
                  (settings.upscale2D == UserConfiguration::Upscale2D::ScaledOnly && !call.hasUnitTexelSteps());
    }
    if (upscale) flags |= RenderFlag::Upscale2D;
    if ((mode.H & TextureLodBit) && (settings.scaleLOD || (call.enhancementFlags & 8)))
        flags |= RenderFlag::ScaledLOD;
    if (settings.highPrecisionColor) flags |= RenderFlag::HighPrecisionColor;
    flags |= uint32_t(settings.sampleCountCode & 3) << RenderFlag::SampleCountShift;
    result.flags = flags;
    return result;
}

// Settles the doubtful tiles once their sampled bounds are known, and may change the tile itself.
// It has to run before renderFlags, which reads noFastPath and fromTileCopy.
TileCheck checkTextureTile(TextureTile& tile) {
    TileCheck check;
    if (!tile.used) return check;
    const TileDescriptor& d = tile.tile;
    check.reversedClampS = (d.masks == 0 || (d.cms & ClampBit)) && d.uls > d.lrs;
    check.reversedClampT = (d.maskt == 0 || (d.cmt & ClampBit)) && d.ult > d.lrt;
    if (!tile.fromTileCopy && !tile.noFastPath) return check;

    const FixedRect& bounds = tile.sampledBounds;
    const SampledSpan s = sampledSpan(bounds.ulx, bounds.lrx, d.shifts, d.cms, d.masks, d.uls, d.lrs);
    const SampledSpan t = sampledSpan(bounds.uly, bounds.lry, d.shiftt, d.cmt, d.maskt, d.ult, d.lrt);
    if (tile.fromTileCopy) {
        // The copy holds all the texels sampled, so TMEM's limits no longer matter and the fast
        // path is open again.
        if (s.last <= tile.tileCopyWidth && t.last <= tile.tileCopyHeight) {
            tile.noFastPath = 0;
            return check;
        }
        // Sampled past the copy: TMEM's own bytes are hashed instead, so the copy's id must not
        // stand for a texture hash.
        tile.fromTileCopy = 0;
        tile.hash = 0;
    }
    if (tile.noFastPath) {
        // Only sizes above 4096 are measured again from the sampled span. A mask of 15 claims
        // 32768 texels, though the triangles may touch 64 of them, and the narrower size may fit
        // in TMEM after all.
        if (tile.sampleWidth > 0x1000 || tile.sampleHeight > 0x1000) {
            tile.sampleWidth = sampleCount(s.last);
            tile.sampleHeight = sampleCount(t.last);
            tile.noFastPath = exceedsTMEM(d, tile.sampleWidth, tile.sampleHeight, tile.tlut);
        }
        check.exceedsTMEM = tile.noFastPath != 0;
    }
    return check;
}

namespace {

// Calls f(pair index, projection index, call index, pair, projection, call) in drawing order.
template <typename F>
void forEachDrawCall(Workload& w, F&& f) {
    for (uint32_t p = 0; p < w.fbPairCount; ++p) {
        FramebufferPair& pair = w.fbPairs[p];
        for (uint32_t j = 0; j < pair.projectionCount; ++j) {
            Projection& projection = pair.projections[j];
            for (uint32_t c = 0; c < projection.drawCallCount; ++c) f(p, j, c, pair, projection, projection.drawCalls[c]);
        }
    }
}

void warnAboutTiles(State& state, Workload& w) {
    std::vector<TextureTile>& tiles = w.drawData.textureTiles;
    for (uint32_t i = 0; i < tiles.size(); ++i) {
        // The check runs outside developer mode too, because it corrects the tiles; only the
        // messages are optional.
        const TileCheck check = checkTextureTile(tiles[i]);
        if (!state.developerMode) continue;
        const char* texts[3] = {check.reversedClampS ? HorizontalClampWarning : nullptr,
                                check.reversedClampT ? VerticalClampWarning : nullptr,
                                check.exceedsTMEM ? TMEMWarning : nullptr};
        for (const char* text : texts)
            if (text)
                if (WorkloadMessage* message = state.newWarning(1, i)) formatWarningText(*message, text, i);
    }
}

// Render parameters, vertex ranges and shader requests of every draw call, in drawing order.
void settleDrawCalls(State& state, Workload& w, const RenderFlagSettings& settings) {
    DrawData& data = w.drawData;
    // Projected triangles index the face array and other triangles index the vertex array, so two
    // counters run side by side. Both begin at the start of the range due for upload; a position
    // takes four floats, hence the division by 4.
    uint64_t faceCounter = w.drawRanges[size_t(drawRangeOf(FaceIndicesArray))].start;
    uint64_t vertexCounter = w.drawRanges[size_t(drawRangeOf(TrianglePositionsArray))].start / 4;
    RasterShaderCache* shaders = state.setupRecord.rasterShaderCache;
    forEachDrawCall(w, [&](uint32_t p, uint32_t j, uint32_t c, FramebufferPair& pair, Projection& projection,
                           DrawCall& call) {
        const bool faces = projection.kind == Projection::Perspective || projection.kind == Projection::Orthographic;
        call.interpolationEnabled = 1;
        call.reserved = 0;
        uint64_t& counter = faces ? faceCounter : vertexCounter;
        (faces ? call.faceIndexStart : call.vertexIndexStart) = uint32_t(counter);
        counter += 3 * uint64_t(call.triangleCount);

        const DrawCallFlags flags = renderFlags(call, projection.kind, data, settings);
        // These five words describe the shader as well as the draw, so they must be complete
        // before submit below.
        call.renderParams = {call.combine.L, call.combine.H, call.otherMode.L, call.otherMode.H, flags.flags};
        if (flags.readsFramebufferFromRAM) pair.readsFramebufferFromRAM = 1;
        if (flags.blenderUnsupported) {
            if (WorkloadMessage* message = state.newWarning(2, p)) {
                message->text = BlenderWarning;
                message->values = {p, j, c};
            }
        }
        // Fill cycles write the fill colour without the combiner, so no shader is requested for
        // them.
        if (shaders && ((call.otherMode.H >> CycleTypeShift) & 3) != CycleFill) shaders->submit(call.renderParams);
        // One entry per call is added in drawing order, so an entry's position identifies its
        // call; materials are added in the same order by applyPresets.
        data.rdpParams.push_back(call.rdpParams);
        data.renderParams.push_back(call.renderParams);
    });
}

// Draws the frame's uploads on the framebuffer worker and waits for them and for the textures the
// frame asked the cache for.
void finishUploads(State& state) {
    RenderWorker* worker = state.framebufferWorker;
    BufferUploader* uploaders[2] = {state.setupRecord.drawDataUploader, state.setupRecord.transformUploader};
    if (worker && uploaders[0] && uploaders[1]) {
        worker->commandList->begin();
        // Each stage covers both uploaders before the next begins, so the copies of both run
        // between one set of barriers.
        for (BufferUploader* uploader : uploaders) uploader->recordPreCopyBarriers(worker);
        for (BufferUploader* uploader : uploaders) uploader->recordCopies(worker);
        for (BufferUploader* uploader : uploaders) uploader->recordPostCopyBarriers(worker);
        worker->commandList->end();
        // The staging memory has to be filled before the copies run on the GPU, so this wait comes
        // before execute, though the commands are already recorded.
        for (BufferUploader* uploader : uploaders) uploader->waitForStaging();
        worker->execute();
        worker->wait();
    }
    if (TextureCache* cache = state.setupRecord.textureCache) cache->waitForUploadQueue();
}

void applyPresets(State& state, Workload& w) {
    // Lights of enabled presets are added once per frame, apart from any draw call; those named by
    // a material are added below for each call that matches.
    for (const auto& [name, preset] : state.lightsLibrary.presetMap) {
        if (!preset.enabled) continue;
        for (const auto& [lightName, light] : preset.lights)
            if (light.enabled) w.presetLights.push_back(light.description);
    }
    DrawData& data = w.drawData;
    PresetDrawCallLibrary& library = state.drawCallLibrary;
    forEachDrawCall(w, [&](uint32_t, uint32_t, uint32_t, FramebufferPair&, Projection&, DrawCall& call) {
        call.material = defaultMaterial(call, state.overrideRSPLightDiffuseMix, state.rspLightDiffuseMixValue);
        const DrawCallKey key = DrawCallKey::fromDrawCall(call, data);
        // Matches are applied in the order returned, so where two set the same field the later one
        // wins. Fields not enabled keep the value from defaultMaterial.
        for (uint32_t position : library.findMaterials(key, state.materialLibrary)) {
            const PresetMaterial& match = library.materialList[position];
            applyMaterialOverrides(call.material, match.description);
            call.interpolationEnabled = match.interpolationEnabled;
            if (match.lightPresetName.empty()) continue;
            const auto lights = state.lightsLibrary.presetMap.find(match.lightPresetName);
            if (lights == state.lightsLibrary.presetMap.end()) continue;
            // An index outside the transforms falls back to the identity, which leaves the light
            // at its own scaled position.
            const float4x4& world = call.maxModelMatrix < data.worldTransforms.size()
                                        ? data.worldTransforms[call.maxModelMatrix]
                                        : float4x4::identity();
            for (const auto& [lightName, light] : lights->second.lights)
                if (light.enabled) w.presetLights.push_back(placedLight(light.description, match, world, call.rdpParams));
        }
        data.materials.push_back(call.material);
    });
    if (!state.estimateSunLight) return;
    for (uint32_t p = 0; p < w.fbPairCount; ++p) {
        FramebufferPair& pair = w.fbPairs[p];
        for (uint32_t j = 0; j < pair.projectionCount; ++j) {
            Projection& projection = pair.projections[j];
            // The estimate needs the directions gathered by flush, and only perspective
            // projections receive the light.
            if (projection.kind == Projection::Perspective)
                projection.addLightRecord(
                    estimateDominantLight(projection.lights.directions, state.sunLightIntensity, state.sunLightDistance));
        }
    }
}

// The per-frame overrides of the extended commands end with the frame that set them.
void resetFrameOverrides(State& state) {
    state.clearExtendedOpcode();
    state.frameOffset = {8092.0f, 8092.0f, 0.0f, 0.0f};
    // 0xFFFF and 0xFF mean that no override is set; fullSync tests for these values before it uses
    // the configuration or the estimated rate.
    state.refreshRateOverride = 0xFFFF;
    state.renderToRAMOverride = 0xFF;
    state.vertexTestZActive = false;
    state.ditherNoiseStrength = 1.0f;
    state.extendedRDRAM = false;
    state.rsp->resetExtended();
    state.rdp->resetExtended();
}

} // namespace

void State::fullSync() {
    // The draw call belongs to the pair that is still open, so it must be flushed before the pair
    // ends.
    flush();
    endFramebufferPair(5);
    // Without a workload there is nothing to finish, but the overrides still end with the frame.
    if (!workload) {
        resetFrameOverrides(*this);
        return;
    }
    Workload& w = *workload;
    // Operations can be left over when no pair was open to take them. They go to the current pair,
    // which is created if the frame has none.
    if (!pendingFramebufferOperations.empty() || !pendingDiscardedFramebuffers.empty())
        movePendingOperations(*this, currentFramebufferPair());
    w.renderFactor = ditherNoiseStrength;
    w.frameOffset = frameOffset;

    const EmulatorConfiguration* emulator = setupRecord.emulatorConfig;
    const EnhancementConfiguration* enhancement = setupRecord.enhancementConfig;
    const UserConfiguration* user = setupRecord.userConfig;
    // An override of 0 switches RDRAM rendering off and any other value except 0xFF switches it
    // on, whatever the configuration says; without either, it is off.
    const bool renderToRAMSetting =
        renderToRAMOverride != 0xFF ? renderToRAMOverride != 0 : (emulator ? emulator->renderToRAM : false);
    // Without the objects to draw with, the frame's textures are resolved as for the screen alone.
    const bool toRAM = renderToRAMSetting && canRenderToRAM();
    RenderFlagSettings settings;
    if (user) {
        developerMode = user->developerMode;
        settings.threePointFiltering = user->threePointFiltering;
        settings.upscale2D = user->upscale2D;
    }
    if (enhancement) settings.scaleLOD = enhancement->scaleLOD;
    settings.highPrecisionColor = shaderLibrary && shaderLibrary->usesHDR;
    settings.sampleCountCode = msaaSampleCountCode;

    warnAboutTiles(*this, w);
    settleDrawCalls(*this, w, settings);
    w.drawData.gpuTiles.resize(w.drawData.textureTiles.size());

    w.updateDrawRanges();
    if (framebufferWorker && setupRecord.drawDataUploader && setupRecord.transformUploader) {
        w.uploadDrawData(framebufferWorker, *setupRecord.drawDataUploader);
        w.ensureOutputBuffers(framebufferWorker);
        w.uploadTransforms(framebufferWorker, *setupRecord.transformUploader);
    }
    if (toRAM && rspProcessor) {
        const RSPInputBuffers inputs = rspInputBuffers(w.drawBuffers.data());
        RSPOutputBuffers outputs{{w.outputBuffers[0].buffer.get(), 0},
                                 {w.outputBuffers[1].buffer.get(), 0},
                                 {w.outputBuffers[2].buffer.get(), 0}};
        if (!w.drawData.worldIndices.empty() && outputs.positions.buffer)
            rspProcessor->bind({uint32_t(w.drawData.worldIndices.size()),
                                uint32_t(w.drawData.modifyPositions.size() / 2), &inputs, &outputs, 0.0f, 1.0f});
    }
    // Both starts are read before markRangesUploaded, so the cursors point at the entries added
    // for this frame.
    const uint32_t loadStart = uint32_t(w.drawRanges[size_t(drawRangeOf(LoadOperationsArray))].start);
    const uint32_t tileStart = uint32_t(w.drawRanges[size_t(drawRangeOf(RDPTilesArray))].start);
    w.markRangesUploaded();
    if (setupRecord.rasterShaderCache)
        if (RasterShaderUber* uber = setupRecord.rasterShaderCache->getUber()) uber->joinThreads();

    if (toRAM) {
        renderToRAM(loadStart, tileStart);
    } else {
        uint32_t loadCursor = loadStart, tileCursor = tileStart;
        for (uint32_t i = 0; i < w.fbPairCount; ++i) resolveTextures(w, w.fbPairs[i], loadCursor, tileCursor);
        finishUploads(*this);
    }
    forgetEvictedTextures();
    if (toRAM) {
        // Taken by the render to RDRAM; the textures retired meanwhile are freed now.
        if (setupRecord.textureCache) setupRecord.textureCache->decrementLock();
        framebufferManager.updateRamHashes(rdramView());
        framebufferRenderer->advanceFrame();
        // Arms checkFramebufferRAM, which does nothing until a frame has been rendered to RDRAM.
        ramCheckPending = true;
    }

    w.rate = refreshRateOverride != 0xFFFF ? refreshRateOverride : viHistory.estimatedFramerate();
    const VI& shown = viHistory.current().vi;
    // While the video interface shows nothing, the workload keeps the screen size it already had.
    if (shown.visible()) {
        const VI::Size size = shown.screenSize();
        w.screenWidth = size.width;
        w.screenHeight = size.height;
    }

    // The first frame's display lists began before any synchronisation started the timer.
    if (displayListTimes.running()) displayListTimes.end();
    displayListTimes.log();
    screenUpdateTimes.log();
    screenUpdateTimes.clearAccumulated();

    if (workloadQueue) {
        for (uint32_t i = 0; i < workloadQueue->workloads.size(); ++i)
            if (&workloadQueue->workloads[i] == &w) workloadIndexAtLastSync = i;
    }
    if (developerMode) inspect();
    applyPresets(*this, w);

    // The picture is chosen before the hand-over: from then on the workload thread owns the pairs.
    const bool presentingEarly = !(presentQueue && presentQueue->ramView.load()) && enhancement &&
                                 enhancement->presentationMode ==
                                     EnhancementConfiguration::PresentationMode::PresentEarly;
    const VI* picked = presentingEarly ? earlyPicture(w, viHistory) : nullptr;
    // The picked pointer leads into the VI history, so the entry is copied out and no longer
    // depends on the history when the screen is updated.
    const std::optional<VI> earlyVI = picked ? std::optional<VI>(*picked) : std::nullopt;

    w.workloadId = ++workloadCounter;
    w.presentId = presentCounter;
    w.cameraOverride = debuggerFreeCamera(*debuggerInspector);
    w.debugLimits = debuggerDrawingLimits(*debuggerInspector);
    w.presentWeight = debuggerPresentationWeight(*debuggerInspector);
    w.presentOnly = 0;
    // The frame-wide values above have to be written by now, as this call gives the workload away.
    if (workloadQueue) workloadQueue->advanceToNextWorkload();
    displayListTimes.clearAccumulated();
    displayListTimes.start();

    if (earlyVI) {
        if (presentEarly)
            presentEarly(*earlyVI);
        else
            updateScreen(*earlyVI, true);
    }

    // The reference w still names the workload handed over, so from here only the workload pointer
    // may be used. Without a queue the same workload is begun again.
    if (workloadQueue) workload = &workloadQueue->writeWorkload();
    workload->begin(frameCounter);
    ++frameCounter;
    framebufferManager.endFrame();
    framebufferManager.resetFrameHeights();
    // Done last, because the override values were still read above for the RDRAM choice, the frame
    // rate and the dither strength.
    resetFrameOverrides(*this);
}

} // namespace Tessera
