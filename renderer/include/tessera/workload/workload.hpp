// One frame of renderer work between two hand-overs: the draw data that display-list
// interpretation produces, the GPU copies of it and the buffers vertex processing writes, the
// framebuffer pairs with their draw calls, and the presentation fields stamped at hand-over.
// Workloads are reset and refilled, never freed, so their arrays keep their capacity.
#pragma once

#include "tessera/framebuffers/framebuffer.hpp"
#include "tessera/gpu/buffer_uploader.hpp"
#include "tessera/util/keyed_list.hpp"
#include "tessera/util/warning.hpp"
#include "tessera/workload/draw_records.hpp"
#include "tessera/workload/framebuffer_pair.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Tessera {

using WorkloadMessage = RenderWarning;
using DrawBufferSlot = StagedBuffer;

// The 52 growable arrays of a frame's draw data, in their fixed order. Per-vertex arrays hold
// their scalars (three floats per position), so element counts are scalar counts.
struct DrawData {
    static constexpr size_t ArrayCount = 52;

    std::vector<float> positions;                  // 0
    std::vector<float> velocities;                 // 1
    std::vector<float> texcoords;                  // 2
    std::vector<float> texcoordVelocities;         // 3
    std::vector<uint8_t> colorsNormals;            // 4
    std::vector<uint16_t> viewProjIndices;         // 5
    std::vector<uint16_t> worldIndices;            // 6: one per vertex
    std::vector<uint16_t> fogIndices;              // 7
    std::vector<uint16_t> lightIndices;            // 8
    std::vector<uint8_t> lightCounts;              // 9
    std::vector<uint16_t> lookAtIndices;           // 10
    std::vector<uint32_t> faceIndices;             // 11
    std::vector<uint32_t> modifyPositions;         // 12: {word index, raw value}
    std::vector<float4> clipPositions;             // 13
    std::vector<float4> screenPositions;           // 14
    std::vector<RDPParams> rdpParams;              // 15
    std::vector<DrawCallMaterial> materials;    // 16
    std::vector<RenderParams> renderParams;        // 17
    std::vector<float4x4> viewTransforms;          // 18
    std::vector<float4x4> projTransforms;          // 19
    std::vector<float4x4> viewProjTransforms;      // 20
    std::vector<float4x4> interpolatedViewTransforms;      // 21
    std::vector<float4x4> interpolatedProjTransforms;      // 22
    std::vector<float4x4> interpolatedViewProjTransforms;  // 23
    std::vector<float4x4> prevViewTransforms;              // 24
    std::vector<float4x4> prevProjTransforms;              // 25
    std::vector<float4x4> prevViewProjTransforms;          // 26
    std::vector<float4x4> worldTransforms;         // 27
    std::vector<float4x4> worldMats;               // 28
    std::vector<float4x4> invTWorldMats;           // 29
    std::vector<float4x4> prevWorldMats;           // 30
    std::vector<RDPTile> rdpTiles;                 // 31
    std::vector<RDPTile> interpolatedRdpTiles;     // 32
    std::vector<GPUTile> gpuTiles;                 // 33
    std::vector<TextureTile> textureTiles;         // 34
    std::vector<RSPViewport> rspViewports;         // 35
    std::vector<int16_t> viewportClipRatios;       // 36: four per viewport
    std::vector<int16_t> viewportOrigins;          // 37
    std::vector<RSPFog> rspFogs;                   // 38
    std::vector<RSPLight> rspLights;               // 39
    std::vector<RSPLookAt> rspLookAts;             // 40
    std::vector<RSPLookAt> interpolatedLookAts;    // 41
    std::vector<LoadOperation> loadOperations;     // 42
    std::vector<float> triPositions;               // 43
    std::vector<float> triTexcoords;               // 44
    std::vector<float> triColors;                  // 45
    std::vector<TransformGroup> transformGroups;   // 46
    std::vector<int32_t> worldGroups;              // 47
    std::vector<int32_t> viewProjGroups;           // 48
    std::vector<uint32_t> worldSegmentedAddresses; // 49
    std::vector<uint32_t> worldPhysicalAddresses;  // 50
    std::vector<uint32_t> worldVertexStarts;       // 51

    // Calls f(array number, array) for every array in order.
    template <typename F>
    void forEachArray(F&& f) {
        size_t n = 0;
        auto visit = [&](auto&... arrays) { (f(n++, arrays), ...); };
        visit(positions, velocities, texcoords, texcoordVelocities, colorsNormals, viewProjIndices, worldIndices,
              fogIndices, lightIndices, lightCounts, lookAtIndices, faceIndices, modifyPositions, clipPositions,
              screenPositions, rdpParams, materials, renderParams, viewTransforms, projTransforms,
              viewProjTransforms, interpolatedViewTransforms, interpolatedProjTransforms,
              interpolatedViewProjTransforms, prevViewTransforms, prevProjTransforms, prevViewProjTransforms,
              worldTransforms, worldMats, invTWorldMats, prevWorldMats, rdpTiles, interpolatedRdpTiles, gpuTiles,
              textureTiles, rspViewports, viewportClipRatios, viewportOrigins, rspFogs, rspLights, rspLookAts,
              interpolatedLookAts, loadOperations, triPositions, triTexcoords, triColors, transformGroups,
              worldGroups, viewProjGroups, worldSegmentedAddresses, worldPhysicalAddresses, worldVertexStarts);
    }
};

// Element ranges of the 29 counted arrays: [start, count) is what the next upload copies.
struct DrawRange {
    uint64_t start = 0;
    uint64_t count = 0;
};
static constexpr size_t DrawRangeCount = 29;
using DrawRanges = std::array<DrawRange, DrawRangeCount>;

// The range entry of a draw-data array, or -1 for an array that is not counted.
int drawRangeOf(size_t arrayNumber);

struct OutputBuffer {
    std::unique_ptr<strata::RenderBuffer> buffer;
    uint64_t capacity = 0;
    uint64_t used = 0;
};
// 0 screen positions, 1 texture coordinates, 2 colours, 3-5 for the interpolation passes,
// 6 the indices of the vertex depth test.
using OutputBuffers = std::array<OutputBuffer, 7>;

struct DrawCallGroup {
    uint32_t pairIndex = 0;
    uint32_t projectionIndex = 0;
    uint32_t firstDrawCall = 0;
    uint32_t drawCallCount = 0;
    uint64_t key = 0;
};

// A 2D microcode command's run of draw calls and the texture it drew with.
struct S2DCommand {
    uint32_t pairIndex = 0;
    uint32_t projectionIndex = 0;
    uint32_t firstCall = 0;
    uint32_t callCount = 0;
    uint64_t textureHash = 0;
};

// The inspector's free camera as the framebuffer renderer reads it.
struct FreeCameraRecord {
    uint64_t enabled = 0;
    float4x4 view = float4x4::identity();
    float4x4 projection = float4x4::identity();
    float4x4 viewProjection = float4x4::identity();
    uint64_t reserved = 0;
    uint32_t groupIndex = 0;
};

class Workload {
public:
    static constexpr size_t DrawBufferSlotCount = 30;
    static constexpr size_t UploadListSize = 23;
    // Flag bit the output buffers carry without a name in the render interface's flag set.
    static constexpr uint32_t OutputBufferExtraFlag = 0x200;
    // Vertices one workload may hold. A busy frame loads about ten thousand. A list that loops over
    // vertex loads (from a mod or a damaged image) would load millions inside its command budget,
    // and every workload of the ring keeps the capacity it grew to.
    static constexpr uint64_t VertexLimit = uint64_t(1) << 18;

    Workload() = default;
    Workload(const Workload&) = delete;
    Workload& operator=(const Workload&) = delete;

    void reset();
    void begin(uint64_t startNumber);
    // Reuses an empty last pair instead of adding one.
    void addFramebufferPair(uint32_t colorAddress, uint8_t fmt, uint8_t siz, uint16_t width, uint32_t depthAddress);
    uint32_t currentFramebufferPairIndex() const { return fbPairCount > 0 ? fbPairCount - 1 : 0; }
    void updateDrawRanges();
    // Hands the uploader every uploaded array's new elements, in table order. The arrays must not
    // change until the uploader has staged them.
    void uploadDrawData(RenderWorker* worker, BufferUploadSink& uploader);
    // The view-projection and world transforms, which the renderer state uploads on their own.
    void uploadTransforms(RenderWorker* worker, BufferUploadSink& uploader);
    // Grows the seven output buffers to hold this workload's vertices and indices.
    void ensureOutputBuffers(RenderWorker* worker);
    void markRangesUploaded();
    void markRangeUploaded(size_t range) { drawRanges[range].start = drawRanges[range].count; }
    void clearOutputUsage();
    void clearSecondaryOutputUsage();

    uint64_t startNumber = 0;
    DrawData drawData;
    DrawRanges drawRanges{};
    std::array<DrawBufferSlot, DrawBufferSlotCount> drawBuffers;
    OutputBuffers outputBuffers;
    std::vector<FramebufferPair> fbPairs;
    std::vector<WorkloadMessage> messages;
    std::vector<S2DCommand> s2dCommands;
    std::vector<DrawCallGroup> drawCallGroups;
    std::vector<LightRecord> presetLights;
    // Frame matching has given `presetLights` to the perspective projections; a paused workload is
    // prepared again on every showing and must not gain them twice.
    bool presetLightsPlaced = false;
    uint32_t fbPairCount = 0;
    uint32_t endedPairCount = 0;
    uint32_t drawCallCount = 0;
    // Load operations already given to a draw call.
    uint32_t countedLoadOperations = 0;
    FramebufferChangePool texturePool;
    RamSnapshotStore fbChanges;
    uint32_t rate = 0;
    uint32_t screenWidth = 0, screenHeight = 0;
    std::array<int32_t, 4> debugLimits{-1, -1, -1, -1};
    float presentWeight = 1.0f;
    FreeCameraRecord cameraOverride;
    // Frame matching's (identifier, world transform) pairs, sorted, and transforms that never blend,
    // kept for the next frame's matching against this one.
    std::vector<std::pair<uint32_t, uint32_t>> transformIdMap;
    // Matrix address -> index of the world or view transform made from it, for group edits.
    KeyedList transformMap;
    std::vector<uint32_t> noGroupTransforms;
    uint64_t workloadId = 0;
    uint64_t presentId = 0;
    std::atomic<uint8_t> presentOnly{0};
    uint32_t indexCount = 0;
    float renderFactor = 1.0f;
    std::array<float, 4> frameOffset{};

private:
    void submitUploads(RenderWorker* worker, BufferUploadSink& uploader);

    // Kept between calls so that steady-state uploads do not allocate.
    std::vector<BufferUploadRequest> uploadList_;
};

} // namespace Tessera
