// What runs once per displayed frame, at that frame's weight between the previous game frame (0)
// and the current one (1): the jobs that blend world matrices, scrolling tiles, cameras and
// look-at vectors on the workload thread and queue their uploads, and the world vertex pass that
// transforms the workload's vertices with the blended matrices on the GPU.
#pragma once

#include "tessera/gpu/buffer_uploader.hpp"
#include "tessera/gpu/render_worker.hpp"
#include "tessera/gpu/shader_library.hpp"
#include "tessera/interpolation/frame_map.hpp"

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace Tessera {

// One job's uploader and its request list, which keeps its storage from frame to frame.
struct WorkloadJobSlot {
    WorkloadJobSlot() = default;
    WorkloadJobSlot(const WorkloadJobSlot&) = delete;
    WorkloadJobSlot& operator=(const WorkloadJobSlot&) = delete;
    ~WorkloadJobSlot();

    void createUploader(strata::RenderDevice* device);
    // Hands the requests to the uploader; a slot without one (not set up) only keeps the list.
    void queueRequests(RenderWorker* worker);

    std::unique_ptr<BufferUploader> uploader;
    std::vector<BufferUploadRequest> requests;
};

struct WorkloadJobContext {
    RenderWorker* worker = nullptr;
    std::span<Workload> workloads;
    FrameMap* frameMap = nullptr;
    // None: no interpolation is wanted.
    const FrameMap* previousFrameMap = nullptr;
    float curFrameWeight = 1.0f;
    float prevFrameWeight = 0.0f;
    // The output's aspect over the console's.
    float aspectRatioScale = 1.0f;

    // A workload of the frame whose matching state is filled.
    bool isInterpolated(uint32_t slot) const;
};

void runWorldJob(WorkloadJobSlot& slot, const WorkloadJobContext& context);
void uploadWorldMatrices(WorkloadJobSlot& slot, const WorkloadJobContext& context);
void runTileJob(WorkloadJobSlot& slot, const WorkloadJobContext& context);
void uploadTiles(WorkloadJobSlot& slot, const WorkloadJobContext& context);

// Whether the frame's cameras differ from the display lists' at all: a widened target, a matched
// previous frame or the inspector's free camera.
bool needsViewProjectionJob(const WorkloadJobContext& context);
void runViewProjectionJob(WorkloadJobSlot& slot, const WorkloadJobContext& context);
void interpolateProjectionGroup(const WorkloadJobContext& context, const ProjectionGroup& group, uint32_t groupIndex);
void uploadViewProjections(WorkloadJobSlot& slot, const WorkloadJobContext& context);
void runLookAtJob(WorkloadJobSlot& slot, const WorkloadJobContext& context);
void uploadLookAts(WorkloadJobSlot& slot, const WorkloadJobContext& context);

// Push constants of the world vertex pass.
struct RSPWorldCB {
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
    float prevFrameWeight = 0.0f;
    float curFrameWeight = 1.0f;
};
static_assert(sizeof(RSPWorldCB) == 16);

// World-space positions, normals and velocities of a workload's vertices at the frame's weights,
// into output buffers 3 to 5.
class RSPWorldProcessor {
public:
    static constexpr size_t PositionOutput = 3, NormalOutput = 4, VelocityOutput = 5;

    void createDescriptorSet(strata::RenderDevice* device);
    void destroyDescriptorSet() { descriptorSet.reset(); }
    // Covers the vertices past the position output's cursor; the caller sets the cursors to 0 for
    // the whole workload.
    void bindWorkload(Workload& workload, float curFrameWeight, float prevFrameWeight);
    // On the worker's open list.
    void recordDispatch(RenderWorker* worker, const ShaderLibrary& library);

    RSPWorldCB constants;
    std::unique_ptr<RSPWorldDescriptorSet> descriptorSet;

private:
    std::array<strata::RenderBuffer*, 3> outputs_{};
};

} // namespace Tessera
