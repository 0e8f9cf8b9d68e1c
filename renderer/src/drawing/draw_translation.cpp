/*
 * Translates the draw calls of a framebuffer pair into instructions that can be replayed later
 * without walking the workload's projections again. It prepares the pair's constant buffer and
 * descriptor sets, notes the shared vertex and index views, then goes through projections and
 * their draws in order, turning native coordinates into scaled, aspect-adjusted ones. Instructions
 * and render indices grow in step across pairs, and the pair keeps a list of indices into them. A
 * vertex depth test opens a run whose later draws take their indices from a computed buffer. Frame
 * state must be reset before the first pair.
 */
#include "tessera/drawing/framebuffer_renderer.hpp"

#include "tessera/drawing/fill_clear.hpp"
#include "tessera/drawing/scaled_rect.hpp"
#include "tessera/raster/raster_shader_cache.hpp"
#include "tessera/targets/render_target.hpp"
#include "tessera/workload/workload.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessera {

namespace {

using strata::RenderRect;

constexpr uint32_t CycleTypeMask = 0x300000, FillCycle = 0x300000;
constexpr uint32_t DepthCompareBit = 0x10, DepthUpdateBit = 0x20, AlphaAddBit = 0x100;
constexpr uint32_t DecalDepthBits = 0xC00;
// A draw marked with the first value opens a depth-tested run, one with the second closes it;
// neither is drawn itself.
constexpr uint8_t TestZBegin = 1, TestZEnd = 2;
constexpr uint8_t AspectScissor = 1, WidenedScissor = 2;
constexpr uint8_t KeepRectangle = 1, AdjustRectangle = 2;
constexpr uint32_t NoTestZ = UINT32_MAX;

// The game may set any rectangle; the render interface takes none that leaves the target.
RenderRect clampToTarget(RenderRect rect, uint32_t width, uint32_t height) {
    // A rectangle beyond the right edge collapses instead of inverting: 700 to 800 on a width of
    // 640 becomes 640 to 640, which the replay skips as empty.
    rect.left = std::clamp(rect.left, 0, int32_t(width));
    rect.right = std::clamp(rect.right, 0, int32_t(width));
    rect.top = std::clamp(rect.top, 0, int32_t(height));
    rect.bottom = std::clamp(rect.bottom, 0, int32_t(height));
    return rect;
}

bool spansDrawnArea(const FixedRect& rect, const FixedRect& drawnArea) {
    return rect.ulx <= drawnArea.ulx && rect.lrx >= drawnArea.lrx;
}

// Prefers the pipeline the cache holds for these parameters and falls back to the ubershader while
// that one is absent or has no pipeline yet. The result is null when there is no cache or no
// ubershader to fall back on.
const strata::RenderPipeline* choosePipeline(const FramebufferRenderer::AddParams& p, const RenderParams& params) {
    if (!p.shaderCache) return nullptr;
    if (!p.forceUbershaders) {
        if (const RasterShader* shader = p.shaderCache->getGPUShader(params); shader && shader->pipeline)
            return shader->pipeline.get();
    }
    const RasterShaderUber* uber = p.shaderCache->getUber();
    if (!uber) return nullptr;
    const bool alphaAdd = params.omL & AlphaAddBit;
    bool depthTest = false, depthWrite = false;
    // Copy-cycle draws neither test nor write depth. With both decal bits set (0xC00) the fixed
    // depth test is off even if a compare is requested.
    if (cycleType(params) != RasterCycle::COPY) {
        depthTest = (params.omL & DepthCompareBit) && (params.omL & DecalDepthBits) != DecalDepthBits;
        depthWrite = params.omL & DepthUpdateBit;
    }
    return uber->getPipeline(depthTest, depthWrite, alphaAdd);
}

const strata::RenderBuffer* bufferOf(const StagedBuffer& staged) { return staged.deviceBuffer.get(); }

strata::RenderVertexBufferView vertexView(const strata::RenderBuffer* buffer, uint64_t bytes) {
    return {buffer, 0, uint32_t(std::min<uint64_t>(bytes, UINT32_MAX))};
}

} // namespace

// Takes the next framebuffer slot of the frame, so the order of calls decides the index
// recordFramebuffer is later given. No GPU commands are recorded here. Without a worker the
// translation still runs, but a new slot gets no GPU resources.
void FramebufferRenderer::addFramebuffer(const AddParams& p) {
    strata::RenderDevice* device = p.worker ? p.worker->device : nullptr;
    const Workload& W = *p.workload;
    const FramebufferPair& P = W.fbPairs[p.pairIndex];
    const float2 s = p.resolutionScale;

    // Resources, made once per index and kept.
    framebufferCount++;
    // resetFramebuffers zeroes the count but keeps the entries, so a frame with no more pairs than
    // an earlier one creates nothing.
    while (framebufferResources.size() < framebufferCount) {
        FramebufferResources& added = framebufferResources.emplace_back();
        if (device) {
            strata::RenderBufferDesc desc;
            desc.size = 256;
            desc.heapType = strata::RenderHeapType::UPLOAD;
            desc.flags = strata::RenderBufferFlag::CONSTANT;
            added.paramsBuffer = device->createBuffer(desc);
            added.readDepthSet = std::make_unique<FramebufferDescriptorSet>(device);
            added.writeDepthSet = std::make_unique<FramebufferDescriptorSet>(device);
        }
    }
    FramebufferResources& r = framebufferResources[framebufferCount - 1];

    if (r.paramsBuffer) {
        // The target size is stored in native pixels: 1280 by 960 at scale 2 becomes 640 by 480.
        const FramebufferParams params{{float(p.targetWidth) / s.x, float(p.targetHeight) / s.y}, s,
                                       p.horizontalMisalignment};
        if (void* mapped = r.paramsBuffer->map()) {
            std::memcpy(mapped, &params, sizeof(params));
            r.paramsBuffer->unmap();
        }
    }
    const RenderTarget* colorTarget = p.storage ? p.storage->colorTarget : nullptr;
    const RenderTarget* depthTarget = p.storage ? p.storage->depthTarget : nullptr;
    // The two sets differ only in depth: the read set holds the real depth texture, the write set
    // a dummy, because the real one is in its write layout while the write set is in use.
    if (r.readDepthSet && r.writeDepthSet) {
        const strata::RenderTexture* colorTexture = colorTarget ? colorTarget->getResolvedTexture() : dummyColorTexture.get();
        const strata::RenderTextureView* colorView = colorTarget ? colorTarget->getResolvedTextureView() : dummyColorView.get();
        for (FramebufferDescriptorSet* set : {r.readDepthSet.get(), r.writeDepthSet.get()}) {
            set->descriptorSet->setBuffer(set->framebufferParams, r.paramsBuffer.get(), sizeof(FramebufferParams));
            set->descriptorSet->setTexture(set->colorTexture, colorTexture, strata::RenderTextureLayout::SHADER_READ,
                                           colorView);
        }
        // Without a depth target the dummy stands in for both.
        const bool depth = depthTarget && depthTarget->texture;
        r.readDepthSet->descriptorSet->setTexture(
            r.readDepthSet->depthTexture, depth ? depthTarget->texture.get() : dummyDepthTexture.get(),
            strata::RenderTextureLayout::DEPTH_READ, depth ? depthTarget->textureView.get() : dummyDepthView.get());
        r.writeDepthSet->descriptorSet->setTexture(r.writeDepthSet->depthTexture, dummyDepthTexture.get(),
                                                   strata::RenderTextureLayout::DEPTH_READ, dummyDepthView.get());
    }

    if (p.shaderCache) {
        if (const RasterShaderUber* uber = p.shaderCache->getUber()) {
            pipelineLayout = uber->pipelineLayout.get();
            ditherNoiseAddPipeline = uber->ditherNoiseAddPipeline.get();
            ditherNoiseSubPipeline = uber->ditherNoiseSubPipeline.get();
            ditherNoiseSubAltPipeline = uber->ditherNoiseSubAltPipeline.get();
        }
    }

    const DrawData& data = W.drawData;
    const uint64_t vertices = data.worldIndices.size();
    // Four components make a vertex, so 24 values are 6 vertices: 96 bytes of positions, 48 of
    // texture coordinates and 96 of colours.
    const uint64_t rectVertices = data.triPositions.size() / 4;
    const OutputBuffers& outputs = W.outputBuffers;
    // The views are overwritten by each call and read at replay, so the pairs of a frame must come
    // from one workload.
    triangleVertexViews = {vertexView(outputs[0].buffer.get(), 16 * vertices),
                           vertexView(outputs[1].buffer.get(), 8 * vertices),
                           vertexView(outputs[2].buffer.get(), 16 * vertices)};
    rectVertexViews = {vertexView(bufferOf(W.drawBuffers[DrawBufferSlots::RectPositions]), 16 * rectVertices),
                       vertexView(bufferOf(W.drawBuffers[DrawBufferSlots::RectTexcoords]), 8 * rectVertices),
                       vertexView(bufferOf(W.drawBuffers[DrawBufferSlots::RectColors]), 16 * rectVertices)};
    // The mask keeps a capped size a whole number of 4-byte indices: 4294967295 becomes
    // 4294967292.
    triangleIndexView = {bufferOf(W.drawBuffers[DrawBufferSlots::FaceIndices]), 0,
                         uint32_t(std::min<uint64_t>(data.faceIndices.size() * 4, UINT32_MAX) & ~3u),
                         strata::RenderFormat::R32_UINT};
    testZIndexBuffer = outputs[6].buffer.get();
    testZIndexView = {testZIndexBuffer, 0, uint32_t(std::min<uint64_t>(outputs[6].capacity, UINT32_MAX)),
                      strata::RenderFormat::R32_UINT};

    // A pair makes at most one render list; its storage is kept for the next workload.
    if (r.renderLists.empty()) r.renderLists.emplace_back();
    std::vector<uint32_t>& list = r.renderLists[0];
    list.clear();
    r.renderOrder.clear();
    // recordFramebuffer dereferences this, so the storage must be present and alive until the pair
    // has been recorded.
    r.storage = p.storage;

    const float H0 = s.x * float(p.nativeWidth), V0 = float(p.targetHeight);
    r.viewport = {0.0f, 0.0f, H0, V0, 0.0f, 1.0f};
    if (P.projectionCount == 0) return;

    const FixedRect& drawnArea = P.drawRect;
    const float kP = pairAspectFactor(drawnArea, p.consoleAspectRatio, p.targetAspectRatio);
    // Clip space is 2 units wide, so one pixel of a 1280-wide view is 2/1280 and half of it
    // 1/1280. Y is negative because clip space points up and pixel rows go down.
    const float2 halfPixel{1.0f / H0, -1.0f / V0};
    const PairFrame frame{s, p.nativeWidth, H0, kP, p.originWeight};
    const int32_t misalignment = int32_t(p.horizontalMisalignment);
    const bool highPrecision = shaderLibrary && shaderLibrary->usesHDR;

    // These run across the pair's projections: testZ is the index of the open depth-test
    // instruction and testZOffset the number of indices handed out so far in the computed index
    // buffer.
    uint32_t translated = 0;
    uint32_t testZ = NoTestZ;
    uint32_t testZOffset = 0;
    ProjectionPlacement placement;
    placement.offsetX = halfPixel.x;
    placement.aspectFactor = kP;

    for (uint32_t q = 0; q < P.projectionCount && translated < p.maxDrawCalls; q++) {
        const Projection& Q = P.projections[q];
        if (Q.scissorUnion.isNull()) continue;
        const bool viewportDrawn = Q.kind == Projection::Perspective || Q.kind == Projection::Orthographic;
        if (viewportDrawn) {
            const uint32_t v = Q.transformsIndex;
            const RSPViewport viewport = v < data.rspViewports.size() ? data.rspViewports[v] : RSPViewport{};
            std::array<int16_t, 4> ratios{1, 1, -1, -1};
            if (size_t(v) * 4 + 4 <= data.viewportClipRatios.size())
                std::copy_n(data.viewportClipRatios.begin() + ptrdiff_t(v) * 4, 4, ratios.begin());
            const uint16_t origin = v < data.viewportOrigins.size() ? uint16_t(data.viewportOrigins[v]) : NoOrigin;
            placement = placeProjection(frame, Q.scissorUnion, drawnArea, viewport, ratios, origin);
        } else {
            // Rectangles and raw triangles keep the bounds of the last viewport.
            placement.screenScaleX = 1.0f;
            placement.offsetX = halfPixel.x;
            placement.aspectFactor = kP;
        }

        for (uint32_t d = 0; d < Q.drawCallCount && translated < p.maxDrawCalls; d++) {
            const DrawCall& D = Q.drawCalls[d];
            // One entry is pushed for each instruction, clears and no-ops included. Both lists
            // must stay in step, since the replay passes the instruction index to the shaders as
            // the render index.
            renderIndices.push_back({D.sequence, D.faceIndexStart, D.tileStart, D.tileCount, D.highlightColor});
            // Filled where it lies: an earlier instruction is only reached by index below.
            const uint32_t index = uint32_t(instructions.size());
            Instruction& I = instructions.emplace_back();
            if ((D.otherMode.H & CycleTypeMask) == FillCycle) {
                I.type = Clear;
                // With no colour target and no highlight the fill value is a depth, carried in the
                // first component.
                if (D.highlightColor != 0 || colorTarget) {
                    I.clearColor = fillClearColor(D.highlightColor, D.fillColor, P.colorSiz, highPrecision);
                } else {
                    I.clearColor = {fillClearDepth(D.fillColor), 0.0f, 0.0f, 0.0f};
                }
                // A fill across the drawn width is scaled with factor 1 and no misalignment; a
                // narrower one gets the pair's aspect factor.
                const bool spans = spansDrawnArea(D.rect, drawnArea);
                I.clearRect = clampToTarget(scaledRectangle(D.rect, s, p.nativeWidth, spans ? 0 : misalignment,
                                                            D.rectOrigins[0], D.rectOrigins[1], spans ? 1.0f : kP,
                                                            p.originWeight),
                                            p.targetWidth, p.targetHeight);
            } else if (D.vertexTestZ == TestZBegin) {
                I.type = VertexTestZ;
                I.testZConstants = {s, D.vertexTestZIndex, D.faceIndexStart + 3, testZOffset, 0};
                testZ = index;
            } else if (D.vertexTestZ == TestZEnd) {
                I.type = NoOperation;
                testZ = NoTestZ;
            } else {
                I.renderParams = D.renderParams;
                I.triangleCount = D.triangleCount;
                I.pipeline = choosePipeline(p, D.renderParams);
                I.instructionFlags = testZ != NoTestZ ? TestZIndices : 0;
                float scissorAspect = kP;
                float scissorMisalignment = 0.0f;
                if (viewportDrawn) {
                    I.type = IndexedTriangles;
                    // A tested draw takes the next free range. Draws of 10 and 4 triangles in a
                    // first run start at 0 and 30, the run's count ends at 42, and a following run
                    // starts at 42.
                    I.start = testZ != NoTestZ ? testZOffset : D.faceIndexStart;
                    scissorAspect = placement.aspectFactor;
                    I.screenScale = {placement.screenScaleX, 1.0f};
                    I.screenOffset = {placement.offsetX, halfPixel.y};
                } else if (Q.kind == Projection::Rectangle) {
                    I.type = Rectangles;
                    I.start = D.vertexIndexStart;
                    bool readsCopy = false;
                    for (uint32_t t = 0; t < D.tileCount; t++) {
                        const size_t k = size_t(D.tileStart) + t;
                        if (k < data.textureTiles.size() && data.textureTiles[k].fromTileCopy) readsCopy = true;
                    }
                    const bool fullWidth = D.rectOrigins[0] == NoOrigin && D.rectOrigins[1] == NoOrigin &&
                                           spansDrawnArea(D.rect, drawnArea);
                    const uint8_t mode = D.extendedBytes[0];
                    // Mode 1 leaves the rectangle unadjusted and mode 2 forces the adjustment.
                    // Otherwise a rectangle is adjusted unless it samples a tile copy or covers
                    // the drawn width with no explicit origin on either side.
                    const bool adjusted = mode == AdjustRectangle || (mode != KeepRectangle && !readsCopy && !fullWidth);
                    scissorAspect = adjusted ? kP : 1.0f;
                    scissorMisalignment = adjusted ? p.horizontalMisalignment : 0.0f;
                    const strata::RenderViewport RV =
                        scaledViewport(D.rect, s, p.nativeWidth, D.rectOrigins[0], D.rectOrigins[1], scissorAspect,
                                       p.originWeight, scissorMisalignment);
                    // The scale is the rectangle's share of the view, the offset its centre in
                    // clip units. With H0 1280, x 0 and width 640 the scale is 0.5 and the offset
                    // (320 - 640) / 640 = -0.5, plus half a pixel.
                    I.screenScale = {RV.width / H0, RV.height / V0};
                    I.screenOffset = {(RV.x + RV.width / 2.0f - H0 / 2.0f) / (H0 / 2.0f) + halfPixel.x,
                                      (V0 / 2.0f - (RV.y + RV.height / 2.0f)) / (V0 / 2.0f) + halfPixel.y};
                    if (p.ditherNoisePasses) {
                        // Only rectangles that neither compare nor update depth and whose two bits
                        // at position 6 of omH read 2 get the extra passes. The alternative flag
                        // has an effect only together with this one.
                        const bool noise = ((D.renderParams.omH >> 6) & 3) == 2 &&
                                           !(D.renderParams.omL & DepthCompareBit) &&
                                           !(D.renderParams.omL & DepthUpdateBit);
                        if (noise) I.instructionFlags |= DitherNoise;
                        if (p.ditherNoiseAlternative) I.instructionFlags |= DitherNoiseAlt;
                    }
                } else {
                    I.type = Triangles;
                    I.start = D.vertexIndexStart;
                    I.screenScale = {1.0f, 1.0f};
                    I.screenOffset = halfPixel;
                }
                if (D.scissorMode == AspectScissor) {
                    scissorAspect = 1.0f;
                    scissorMisalignment = 0.0f;
                } else if (D.scissorMode == WidenedScissor) {
                    scissorAspect = kP;
                    scissorMisalignment = p.horizontalMisalignment;
                }
                RenderRect scissor = scaledRectangle(D.scissor, s, p.nativeWidth, int32_t(scissorMisalignment),
                                                     D.scissorOrigins[0], D.scissorOrigins[1], scissorAspect,
                                                     p.originWeight);
                // The intersection may come out inverted, say left 500 and right 400; clamping
                // keeps that order and the replay then skips the draw.
                if (viewportDrawn) {
                    const auto& b = placement.viewportBounds;
                    scissor = {std::max(scissor.left, b[0]), std::max(scissor.top, b[1]),
                               std::min(scissor.right, b[2]), std::min(scissor.bottom, b[3])};
                    if (testZ != NoTestZ) {
                        instructions[testZ].testZConstants.indexCount += 3 * D.triangleCount;
                        testZOffset += 3 * D.triangleCount;
                    }
                }
                I.scissor = clampToTarget(scissor, p.targetWidth, p.targetHeight);
            }
            list.push_back(index);
            translated++;
        }
    }
    // An empty pair gets no entry, so its recording only prepares the targets and marks them for
    // resolve.
    if (!list.empty()) r.renderOrder.push_back(0);
}

} // namespace Tessera
