// The GPU vertex processing of a workload: a compute pass that turns the raw vertices into screen
// positions, texture coordinates and colours, and one that applies the game's later edits of single
// vertices. The same workload may be processed again with other frame weights.
#pragma once

#include "tessera/gpu/buffer_uploader.hpp"
#include "tessera/gpu/render_worker.hpp"
#include "tessera/gpu/shader_library.hpp"

#include <cstdint>
#include <memory>

namespace Tessera {

// The workload's vertex inputs, each a buffer with its formatted views (bindings 1-12) or a
// structured buffer (13-18). `colors` carries two views: unsigned bytes, then the same bytes signed
// (the normals).
struct RSPInputBuffers {
    StagedBuffer* positions = nullptr;
    StagedBuffer* positionDeltas = nullptr;
    StagedBuffer* texcoords = nullptr;
    StagedBuffer* texcoordDeltas = nullptr;
    StagedBuffer* colors = nullptr;
    StagedBuffer* viewProjIndices = nullptr;
    StagedBuffer* worldIndices = nullptr;
    StagedBuffer* fogIndices = nullptr;
    StagedBuffer* lightIndices = nullptr;
    StagedBuffer* lightCounts = nullptr;
    StagedBuffer* lookAtIndices = nullptr;
    StagedBuffer* viewports = nullptr;
    StagedBuffer* fogs = nullptr;
    StagedBuffer* lights = nullptr;
    StagedBuffer* lookAts = nullptr;
    StagedBuffer* viewProjTransforms = nullptr;
    StagedBuffer* worldTransforms = nullptr;
    StagedBuffer* vertexEdits = nullptr;  // two u32 per edit
};

// The inputs as a workload's draw-buffer slots hold them.
RSPInputBuffers rspInputBuffers(StagedBuffer* slots);

// An output buffer with the byte offset up to which earlier runs have processed it.
struct RSPOutputBuffer {
    strata::RenderBuffer* buffer = nullptr;
    uint64_t cursor = 0;
};

struct RSPOutputBuffers {
    RSPOutputBuffer positions;  // 16 bytes per vertex
    RSPOutputBuffer texcoords;  // 8
    RSPOutputBuffer colors;     // 16
};

struct RSPBindParams {
    uint32_t vertexCount = 0;  // entries of the workload's per-vertex world-index list
    uint32_t editCount = 0;    // 8-byte entries of its list of vertex edits
    const RSPInputBuffers* inputs = nullptr;
    RSPOutputBuffers* outputs = nullptr;
    float prevFrameWeight = 0.0f;
    float curFrameWeight = 1.0f;
};

class RSPProcessor {
public:
    RSPProcessor();
    ~RSPProcessor();

    void setup(strata::RenderDevice* device);
    void destroy();
    void bind(const RSPBindParams& params);
    // On the worker's open list.
    void record(RenderWorker* worker, const ShaderLibrary& library, const RSPOutputBuffers& outputs);

    // The first four members are the process pass's push constants, byte for byte.
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
    float prevFrameWeight = 0.0f;
    float curFrameWeight = 1.0f;
    uint32_t modifyCount = 0;
    std::unique_ptr<RSPProcessDescriptorSet> processSet;
    std::unique_ptr<RSPModifyDescriptorSet> modifySet;
};

} // namespace Tessera
