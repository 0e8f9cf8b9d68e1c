/*
 * Turns the current RDP and RSP state into draw calls. Bits in changedAttributes say which values
 * have moved since updateDrawCall last copied them into drawCall; the copy clears the bits, and a
 * change to the combiner, texture or other mode also appends fresh tiles to the workload. flush
 * adds the finished call to the last projection of the current framebuffer pair, then clears only
 * the per-call counters, so the remaining values carry over to the next call. Triangles gathered
 * under the old state therefore have to be flushed before updateDrawCall overwrites it.
 */
#include "tessera/state/state.hpp"

#include "tessera/base/combiner_inputs.hpp"

#include "tile_limits.hpp"

#include <algorithm>
#include <cmath>

namespace Tessera {

namespace {

constexpr uint32_t CycleOne = 0, CycleTwo = 1, CycleCopy = 2;
constexpr uint32_t TextureLodBit = 1u << 16;
constexpr uint32_t TlutMask = 0xC000;
constexpr uint8_t ClampBit = 2, MirrorBit = 1;
constexpr uint32_t PointLightingGeometryBit = 0x00400000;

uint32_t cycleType(const WordPair& otherMode) { return (otherMode.H >> 20) & 3; }

// Does one combiner cycle read `texel` (C_TEXEL0 or C_TEXEL1)?
bool cycleReads(const WordPair& combine, bool secondCycle, uint32_t texel) {
    const uint32_t texelAlpha = texel == C_TEXEL0 ? C_TEXEL0_ALPHA : C_TEXEL1_ALPHA;
    const uint32_t alphaTexel = texel == C_TEXEL0 ? A_TEXEL0 : A_TEXEL1;
    auto color = [&](uint32_t slot) { return decodeColorInput(combine.L, combine.H, slot, secondCycle); };
    if (color(0) == texel || color(1) == texel || color(3) == texel) return true;
    if (color(2) == texel || color(2) == texelAlpha) return true;
    for (uint32_t slot = 0; slot < 4; slot++)
        if (decodeAlphaInput(combine.L, combine.H, slot, secondCycle) == alphaTexel) return true;
    return false;
}

struct Extent {
    uint16_t samples;
    bool clamp;
};

// Texels a tile can address in one direction.
Extent sampleExtent(uint8_t mask, uint8_t clampMirror, uint16_t ul, uint16_t lr) {
    const bool clamp = mask == 0 || (clampMirror & ClampBit);
    // Tile coordinates are in quarter texels and lr is inclusive: ul 0 and lr 124 give (124 - 0 +
    // 4) / 4 = 32 texels. A reversed tile, say ul 40 and lr 0, comes out negative and is raised to
    // 1.
    const int32_t extent = clamp ? std::max<int32_t>(1, (int32_t(lr) - int32_t(ul) + 4) / 4) : 0xFFFF;
    const int32_t maskSize = mask ? (1 << std::min<uint8_t>(mask, 15)) : 0xFFFF;
    return {uint16_t(std::min(maskSize, extent)), clamp};
}

// 0 wrap, 1 mirror, 2 clamp; -1 when the shaders' samplers cannot reproduce the direction.
int samplerMode(uint8_t mask, uint8_t clampMirror, uint16_t ul, uint16_t lr) {
    if (mask == 0) return 2;
    if (clampMirror & ClampBit) {
        // Clamping after a wrap looks the same as plain clamping only if the clamp edge falls on
        // the mask size. With mask 5 and ul 0, lr 124 gives 32 texels and mode 2, while lr 60
        // gives 16 and so -1.
        const uint32_t extent = uint32_t(lr + 4) / 4 - uint32_t(ul) / 4;
        return extent == (1u << std::min<uint8_t>(mask, 15)) ? 2 : -1;
    }
    return (clampMirror & MirrorBit) ? 1 : 0;
}

uint32_t nativeSamplerCode(const TileDescriptor& tile) {
    const int s = samplerMode(tile.masks, tile.cms, tile.uls, tile.lrs);
    const int t = samplerMode(tile.maskt, tile.cmt, tile.ult, tile.lrt);
    // Codes 1 to 9 hold the pair of modes: s 2 and t 1 give 1 + 6 + 1 = 8. Zero is kept for tiles
    // with no matching sampler, and the whole range fits the four bits that renderFlags in
    // full_sync.cpp gives each tile.
    return (s < 0 || t < 0) ? 0 : uint32_t(1 + 3 * s + t);
}

} // namespace

// The general argument matters only in one-cycle mode. Without it, a read of either texel counts
// as index 0 and index 1 is never used, so one tile is enough; with it, each index answers for its
// own texel. Copy mode uses index 0 whatever the combiner holds, and fill mode uses neither.
bool combinerUsesTexture(const WordPair& combine, const WordPair& otherMode, uint32_t index, bool general) {
    const uint32_t cycle = cycleType(otherMode);
    if (cycle == CycleCopy) return index == 0;
    if (cycle == CycleOne && !general) {
        if (index == 1) return false;
        return cycleReads(combine, true, C_TEXEL0) || cycleReads(combine, true, C_TEXEL1);
    }
    const uint32_t own = index == 0 ? C_TEXEL0 : C_TEXEL1;
    const uint32_t swapped = index == 0 ? C_TEXEL1 : C_TEXEL0;
    if (cycle == CycleTwo) {
        // In the second of two cycles the two texels trade places.
        return cycleReads(combine, false, own) || cycleReads(combine, true, swapped);
    }
    if (cycle == CycleOne) return cycleReads(combine, true, own);
    return false;
}

// Closes the running call while drawCall still holds the state its triangles were gathered under.
// The bits stay set, because updateDrawCall needs them to know what to copy.
bool State::flushIfAttributesChanged() {
    if (changedAttributes == 0) return false;
    flush();
    return true;
}

void State::resetDrawCall() {
    changedAttributes = 0;
    drawCall.minModelMatrix = 0xFFFF;
    drawCall.maxModelMatrix = 0;
    drawCall.triangleCount = 0;
    drawCall.rect = FixedRect::makeEmpty();
    drawCall.scissor = FixedRect::makeEmpty();
    drawCall.dsdx = drawCall.dtdy = 0;
    drawCall.rectOrigins = {0x800, 0x800};
    drawCall.scissorOrigins = {0x800, 0x800};
    drawCall.extendedBytes = {};
    drawCall.rdpParams.primColor = {};
    drawCall.rdpParams.primLOD = {};
    drawCall.rdpParams.primDepth = {};
    drawCall.rdpParams.envColor = {};
    drawCall.rdpParams.fogColor = {};
    drawCall.rdpParams.blendColor = {};
    drawCall.fillColor = 0;
    drawCall.tileStart = drawCall.tileCount = 0;
    drawCall.loadOpStart = drawCall.loadOpCount = 0;
    drawCall.textureOn = drawCall.textureTile = drawCall.textureLevels = 0;
    drawCall.noNearClip = 0;
    drawCall.vertexTestZ = 0;
    drawCall.vertexTestZIndex = 0;
    drawCall.enhancementFlags = 0;
    drawCall.changedAttributes = 0;
    // With the attributes marked as changed, the next updateDrawCall refills the fields from the
    // RDP and RSP, including those not cleared above, such as combine and otherMode.
    changedAttributes = AllDrawAttributes;
}

void State::updateDrawCall() {
    auto changed = [this](uint32_t attribute) { return (changedAttributes >> attribute) & 1; };
    RDPParams& params = drawCall.rdpParams;
    if (changed(DrawAttribute::Combine)) drawCall.combine = rdp->combineStack.current();
    if (changed(DrawAttribute::OtherMode)) drawCall.otherMode = rdp->otherMode;
    if (changed(DrawAttribute::GeometryMode)) drawCall.geometryMode = rsp->geometryModeStack.current();
    if (changed(DrawAttribute::PrimColor)) {
        params.primColor = rdp->primColorStack.current().color;
        params.primLOD = {rdp->primColorStack.current().lod.x, rdp->primColorStack.current().lod.y};
    }
    if (changed(DrawAttribute::PrimDepth))
        params.primDepth = {rdp->primDepthStack.current().x, rdp->primDepthStack.current().y};
    if (changed(DrawAttribute::EnvColor)) params.envColor = rdp->envColorStack.current();
    if (changed(DrawAttribute::FogColor)) params.fogColor = rdp->fogColorStack.current();
    if (changed(DrawAttribute::FillColor)) drawCall.fillColor = rdp->fillColorStack.current();
    if (changed(DrawAttribute::BlendColor)) params.blendColor = rdp->blendColorStack.current();
    if (changed(DrawAttribute::Convert)) params.convertK = rdp->convertK;
    if (changed(DrawAttribute::Key)) {
        params.keyCenter = rdp->keyCenter.xyz();
        params.keyScale = rdp->keyScale.xyz();
    }
    if (changed(DrawAttribute::Scissor)) {
        const ScissorLevel& level = rdp->scissorStack.current();
        drawCall.scissor = level.rect;
        drawCall.scissorMode = level.mode;
        drawCall.scissorOrigins = {level.originLeft, level.originRight};
    }
    // Tile choice reads drawCall.combine and drawCall.otherMode, so it has to follow their copies
    // above.
    if (changed(DrawAttribute::Combine) || changed(DrawAttribute::Texture) || changed(DrawAttribute::OtherMode)) {
        updateTextureTiles();
        if (workload) {
            const uint32_t loads = uint32_t(workload->drawData.loadOperations.size());
            // Loads since the last count are added to this call. With 10 loads of which 7 were
            // counted, the count is 3 and the start 7; if two more arrive before a flush, the
            // count grows to 5 and the start stays 7.
            drawCall.loadOpCount += loads - workload->countedLoadOperations;
            drawCall.loadOpStart = loads - drawCall.loadOpCount;
            workload->countedLoadOperations = loads;
        }
    }
    if (changed(DrawAttribute::Lights)) lightsActive = rsp->lightCount > 0;
    if (changed(DrawAttribute::ExtendedDrawWord)) drawCall.extendedDrawWord = rsp->extendedDrawWord;
    if (changed(DrawAttribute::VertexTestZ)) {
        drawCall.vertexTestZ = rsp->vertexTestZMode;
        drawCall.vertexTestZIndex = rsp->vertexTestZIndex;
    }
    if (changed(DrawAttribute::EnhancementFlags)) drawCall.enhancementFlags = rdp->enhancementFlags;
    changedAttributes = 0;
}

void State::updateTextureTiles() {
    const WordPair& combine = drawCall.combine;
    const WordPair& otherMode = drawCall.otherMode;
    uint32_t count;
    if (otherMode.H & TextureLodBit) count = drawCall.textureLevels;
    else if (combinerUsesTexture(combine, otherMode, 1, false)) count = 2;
    else count = combinerUsesTexture(combine, otherMode, 0, false) ? 1 : 0;
    drawCall.tileCount = count;
    if (count == 0 || !workload) return;

    DrawData& data = workload->drawData;
    drawCall.tileStart = uint32_t(data.rdpTiles.size());
    const size_t needed = size_t(drawCall.tileStart) + count;
    if (data.rdpTiles.size() < needed) data.rdpTiles.resize(needed);
    if (data.textureTiles.size() < needed) data.textureTiles.resize(needed);
    const uint32_t tlut = otherMode.H & TlutMask;

    for (uint32_t i = 0; i < count; i++) {
        // Tile numbers wrap within the eight descriptors: textureTile 7 with two tiles uses 7 and
        // then 0.
        const uint32_t t = (drawCall.textureTile + i) & 7;
        const size_t k = drawCall.tileStart + i;
        const TileDescriptor& tile = rdp->tiles[t];
        TextureTile& textureTile = data.textureTiles[k];
        // A tile with no line length has no rows to read. Its slot stays in the run, so the later
        // tiles keep their positions, and checkTextureTile skips it.
        if (tile.line == 0) {
            textureTile.used = 0;
            continue;
        }
        const bool rgba32 = isRGBA32(tile);
        textureTile.used = 1;
        textureTile.tile = tile;
        textureTile.reinterpret = textureTile.tileCopySiz = textureTile.tileCopyFmt = 0;
        textureTile.tlut = tlut;
        textureTile.sampledBounds = FixedRect::makeEmpty();
        textureTile.lineWidth = uint16_t(uint32_t(tile.line) << ((rgba32 ? 5 : 4) - std::min<uint8_t>(tile.siz, 4)));

        const Extent s = sampleExtent(tile.masks, tile.cms, tile.uls, tile.lrs);
        const Extent tt = sampleExtent(tile.maskt, tile.cmt, tile.ult, tile.lrt);
        textureTile.sampleWidth = s.samples;
        textureTile.sampleHeight = tt.samples;

        const uint64_t spanBytes = tmemSpanBytes(tile, textureTile.sampleWidth, textureTile.sampleHeight);
        textureTile.noFastPath = exceedsTMEM(tile, textureTile.sampleWidth, textureTile.sampleHeight, tlut);

        RDPTile& rdpTile = data.rdpTiles[k];
        rdpTile.fmt = tile.fmt;
        rdpTile.siz = tile.siz;
        rdpTile.stride = int32_t(tile.line) * 8;
        rdpTile.address = int32_t(tile.tmem) * 8;
        rdpTile.palette = tile.palette;
        rdpTile.masks = tile.masks ? (1 << std::min<uint8_t>(tile.masks, 15)) : 0;
        rdpTile.maskt = tile.maskt ? (1 << std::min<uint8_t>(tile.maskt, 15)) : 0;
        rdpTile.shifts = shiftFactor(tile.shifts & 15);
        rdpTile.shiftt = shiftFactor(tile.shiftt & 15);
        rdpTile.uls = float(tile.uls);
        rdpTile.ult = float(tile.ult);
        const bool on = drawCall.textureOn != 0;
        // With texturing off, the tile shrinks to its upper-left corner and clamps both ways, so
        // any coordinate lands on the same texel.
        rdpTile.lrs = float(on ? tile.lrs : tile.uls);
        rdpTile.lrt = float(on ? tile.lrt : tile.ult);
        rdpTile.cms = (on && tile.masks != 0) ? tile.cms : (tile.cms | ClampBit);
        rdpTile.cmt = (on && tile.maskt != 0) ? tile.cmt : (tile.cmt | ClampBit);

        const uint32_t words = rgba32 ? 256 : 512;
        uint32_t a = tile.tmem;
        // RGBA32 data and indexed texels are addressed within the lower half of TMEM; the upper
        // half holds the other part of each RGBA32 texel, or the palette.
        if (rgba32 || tlut != 0) a &= 0xFF;
        uint64_t e = a + spanBytes / 8;
        // A span that runs past the end wraps around, so the whole range is searched: start 500
        // with 256 bytes ends at word 532, beyond 512, and becomes 0 to 512.
        if (e > words) {
            a = 0;
            e = words;
        }
        const TileCopyMatch match = framebufferManager.findTileCopyForTile(
            a, uint32_t(e), textureTile.lineWidth, tile.siz, tile.fmt, tlut != 0, tile.palette);
        textureTile.samplesFramebuffer = match.fromFramebuffer;
        if (copyWithGPU && match.width != 0) {
            textureTile.fromTileCopy = 1;
            // For a tile copy the hash field carries the copy's id, so it may be read as a texture
            // hash only while fromTileCopy is 0.
            textureTile.hash = match.tileCopyId;
            textureTile.tileCopyWidth = uint16_t(match.width);
            textureTile.tileCopyHeight = uint16_t(match.height);
            textureTile.reinterpret = match.reinterpret || tlut != 0;
            textureTile.tileCopySiz = match.siz;
            textureTile.tileCopyFmt = match.fmt;
            rdpTile.nativeSampler = 0;
        } else {
            textureTile.fromTileCopy = 0;
            textureTile.hash = rdp->tileTextureHash[t];
            if (textureTile.samplesFramebuffer)
                workload->fbPairs[workload->currentFramebufferPairIndex()].readsFramebufferFromRAM = 1;
            rdpTile.nativeSampler = nativeSamplerCode(tile);
        }
    }
}

void State::flush() {
    if (drawCall.triangleCount == 0) return;
    if (workload) {
        const uint32_t pairIndex = workload->currentFramebufferPairIndex();
        FramebufferPair& pair = workload->fbPairs[pairIndex];
        drawCall.cullMask = rsp->cullBothMask;
        drawCall.smoothShadingMask = rsp->shadingSmoothMask;
        drawCall.noNearClip = rsp->noNearClip;
        drawCall.changedAttributes = changedAttributes;
        // Triangles with no projection to hold them cannot be drawn; the emitters always add one.
        if (pair.projectionCount > 0) {
            drawCall.sequence = workload->drawCallCount++;
            pair.addDrawCall(drawCall);
            Projection& projection = pair.projections[pair.projectionCount - 1];
            if (drawCallGroupKey) {
                if (drawCallGroup.drawCallCount == 0) {
                    drawCallGroup.pairIndex = pairIndex;
                    drawCallGroup.projectionIndex = pair.projectionCount - 1;
                    drawCallGroup.firstDrawCall = projection.drawCallCount - 1;
                }
                drawCallGroup.drawCallCount++;
            }
            if (lightsActive) {
                const bool pointLights = rsp->pointLighting && (rsp->geometryModeStack.current() & PointLightingGeometryBit);
                // Light counts come from display lists; the table holds eight lights.
                const uint32_t lights = uint32_t(std::clamp<int32_t>(rsp->lightCount, 0, 7));
                const uint8_t* table = rsp->lights[0].data();
                for (uint32_t i = 0; i < lights; i++) projection.lights.addDirectionalLight(table, i, pointLights);
                projection.lights.addAmbientLight(table, lights);
            }
            // Mode 2 ends a vertex depth test and mode 1 starts one. Calls in between reserve
            // three indices per triangle in the workload.
            if (drawCall.vertexTestZ == 2) vertexTestZActive = false;
            else if (drawCall.vertexTestZ == 1) vertexTestZActive = true;
            else if (vertexTestZActive) workload->indexCount += 3 * drawCall.triangleCount;
        }
    }
    // This runs even if the call was dropped, so its triangles do not count towards the next one.
    // Tile start and count are kept, as the next call may use the same tiles.
    drawCall.dsdx = drawCall.dtdy = 0;
    drawCall.loadOpStart = drawCall.loadOpCount = 0;
    drawCall.minModelMatrix = 0xFFFF;
    drawCall.maxModelMatrix = 0;
    drawCall.triangleCount = 0;
}

} // namespace Tessera
