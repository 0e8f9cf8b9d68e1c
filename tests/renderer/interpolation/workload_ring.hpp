// A ring of four workloads as the workload queue keeps them, filled directly: one framebuffer pair
// with perspective projections, world transforms with their groups and vertices, draw calls,
// tiles and look-ats. Upload requests go to a recorder instead of the GPU.
#pragma once

#include "tessera/interpolation/frame_map.hpp"
#include "tessera/workload/workload.hpp"

#include <array>
#include <memory>
#include <vector>

namespace tessera_test {

using namespace Tessera;

struct RecordingSink : BufferUploadSink {
    void queueUploads(RenderWorker*, const std::vector<BufferUploadRequest>& requests) override {
        calls++;
        last = requests;
    }
    int calls = 0;
    std::vector<BufferUploadRequest> last;
};

inline TransformGroup group(uint32_t id, uint8_t order = 0) {
    TransformGroup g;
    g.id = id;
    g.order = order;
    return g;
}

inline float4x4 translated(float x, float y = 0.0f, float z = 0.0f) { return translationMatrix({x, y, z}); }

class WorkloadRing {
public:
    static constexpr uint32_t NativeWidth = 320, NativeHeight = 240;

    WorkloadRing() : ring_(std::make_unique<std::array<Workload, 4>>()) {
        for (Workload& w : *ring_) w.reset();
    }

    Workload& operator[](uint32_t slot) { return (*ring_)[slot]; }
    std::span<Workload> span() { return {ring_->data(), ring_->size()}; }

    // A workload with one pair that draws over the whole frame and whose texture coordinates wrap
    // at 8092.
    Workload& begin(uint32_t slot) {
        Workload& w = (*this)[slot];
        w.reset();
        w.addFramebufferPair(0x100000, 0, 2, NativeWidth, 0x200000);
        w.fbPairs[0].drawRect = FixedRect::fromCoordinates(0, 0, 4 * NativeWidth, 4 * NativeHeight);
        w.fbPairs[0].depthCompare = true;
        w.frameOffset = {8092.0f, 8092.0f, 0.0f, 0.0f};
        return w;
    }

    static uint32_t addGroup(Workload& w, const TransformGroup& g) {
        w.drawData.transformGroups.push_back(g);
        return uint32_t(w.drawData.transformGroups.size() - 1);
    }

    // A camera (view index) with a viewport over the whole frame; returns its index.
    static uint32_t addView(Workload& w, const float4x4& view, const float4x4& projection, uint32_t groupIndex = 0) {
        DrawData& d = w.drawData;
        d.viewTransforms.push_back(view);
        d.projTransforms.push_back(projection);
        d.viewProjTransforms.push_back(mul(view, projection));
        d.viewProjGroups.push_back(int32_t(groupIndex));
        const float hw = NativeWidth / 2.0f, hh = NativeHeight / 2.0f;
        d.rspViewports.push_back({{hw, hh, 1.0f}, {hw, hh, 0.0f}});
        d.viewportClipRatios.insert(d.viewportClipRatios.end(), {1, 1, -1, -1});
        d.viewportOrigins.push_back(int16_t(0x800));
        return uint32_t(d.viewTransforms.size() - 1);
    }

    static uint32_t addProjection(Workload& w, uint32_t view, uint32_t kind = Projection::Perspective) {
        return w.fbPairs[0].appendProjection(view, kind);
    }

    // A world transform and the vertices it produced; returns its index.
    static uint32_t addWorld(Workload& w, const float4x4& m, uint32_t groupIndex,
                             const std::vector<float3>& positions = {}, const std::vector<float2>& texcoords = {}) {
        DrawData& d = w.drawData;
        d.worldTransforms.push_back(m);
        d.worldGroups.push_back(int32_t(groupIndex));
        d.worldVertexStarts.push_back(uint32_t(d.worldIndices.size()));
        for (size_t i = 0; i < positions.size(); ++i) {
            d.positions.insert(d.positions.end(), {positions[i].x, positions[i].y, positions[i].z});
            d.velocities.insert(d.velocities.end(), 3, 0.0f);
            const float2 t = i < texcoords.size() ? texcoords[i] : float2{};
            d.texcoords.insert(d.texcoords.end(), {t.x, t.y});
            d.texcoordVelocities.insert(d.texcoordVelocities.end(), 2, 0.0f);
            d.worldIndices.push_back(uint16_t(d.worldTransforms.size() - 1));
            d.lookAtIndices.push_back(0);
        }
        return uint32_t(d.worldTransforms.size() - 1);
    }

    // A draw call in the pair's last projection over world transforms [first, last].
    static DrawCall& addDraw(Workload& w, uint16_t first, uint16_t last, uint32_t tileStart = 0, uint32_t tileCount = 0) {
        DrawCall call;
        call.minModelMatrix = first;
        call.maxModelMatrix = last;
        call.triangleCount = 1;
        call.tileStart = tileStart;
        call.tileCount = tileCount;
        call.scissor = FixedRect::fromCoordinates(0, 0, 4 * NativeWidth, 4 * NativeHeight);
        w.fbPairs[0].addDrawCall(call);
        Projection& p = w.fbPairs[0].projections[w.fbPairs[0].projectionCount - 1];
        return p.drawCalls[p.drawCallCount - 1];
    }

    static uint32_t addTile(Workload& w, const RDPTile& tile, uint64_t hash = 1) {
        w.drawData.rdpTiles.push_back(tile);
        TextureTile t;
        t.hash = hash;
        w.drawData.textureTiles.push_back(t);
        return uint32_t(w.drawData.rdpTiles.size() - 1);
    }

    // Prepares the map for `slot` and matches it against `previous`.
    void match(FrameMap& map, const FrameMap& previous, uint32_t slot) {
        const uint32_t slots[1] = {slot};
        map.prepare(span(), slots);
        map.matchPrevious(nullptr, span(), previous, sink, uploadsQueued, tilesChanged, lookAtsChanged);
    }

    RecordingSink sink;
    bool uploadsQueued = false, tilesChanged = false, lookAtsChanged = false;

private:
    std::unique_ptr<std::array<Workload, 4>> ring_;
};

} // namespace tessera_test
