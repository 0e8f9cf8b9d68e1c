// Frame-to-frame matching. The game never says which matrix, tile or vertex of one frame is which
// of the next: the display lists simply run again. Once per game frame the workload thread groups
// the frame's projections by camera and framebuffer, pairs the groups with the previous frame's,
// and inside each pair of groups pairs view and world transforms, texture tiles and look-at
// vectors, recording what every pair needs to be blended at any weight between the two frames.
#pragma once

#include "tessera/gpu/buffer_uploader.hpp"
#include "tessera/interpolation/transform_interpolation.hpp"
#include "tessera/tools/preset_scene.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Tessera {

class Workload;
struct Projection;

struct ProjectionReference {
    uint32_t workloadIndex = 0;  // slot in the workload ring
    uint32_t fbPairIndex = 0;
    uint32_t projectionIndex = 0;
};

// Projections with the same camera and compatible framebuffers; the first is the representative.
using ProjectionGroup = std::vector<ProjectionReference>;

struct TileInterpolation {
    float4 delta;  // uls, ult, lrs, lrt
    float4 previousCoordinates;
    bool valid = false;
};

struct LookAtInterpolation {
    float4 deltaX;
    float4 deltaY;
    bool valid = false;
};

// What one workload of the frame needs for blending against the workload it was matched with.
struct WorkloadInterpolation {
    std::vector<TransformInterpolation> viewInterpolations;   // one per view-projection transform
    std::vector<TransformInterpolation> worldInterpolations;  // one per world transform
    std::vector<TileInterpolation> tileInterpolations;        // one per RDP tile
    std::vector<LookAtInterpolation> lookAtInterpolations;    // one per look-at record
    // One bit per entry of the previous workload: set once that entry has a partner.
    std::vector<bool> previousWorldUsed;
    std::vector<bool> previousTilesUsed;
    std::vector<bool> previousLookAtsUsed;
    uint32_t previousWorkloadIndex = 0;
    bool valid = false;
};

// Draw-buffer slots the matching and the interpolation jobs upload into.
namespace InterpolationSlots {
inline constexpr size_t PositionDeltas = 1, TexcoordDeltas = 3, Normals = 4, WorldIndices = 6, RDPTiles = 17,
                        LookAts = 22, WorldMats = 23, ViewProjTransforms = 24, PrevWorldMats = 25,
                        InvTWorldMats = 26;
}

// One draw call of a projection group as matching keys it: a hash of what must agree for two calls
// to be the same call, what its transforms ask of the pairing, and the few fields of the call that
// pairing reads, so that pairing never goes back to the draw calls themselves.
struct KeyedDrawCall {
    uint64_t key = 0;
    uint32_t flags = 0;
    uint16_t minModelMatrix = 0xFFFF;
    uint16_t maxModelMatrix = 0;
    uint32_t tileStart = 0;
    uint32_t tileCount = 0;
    uint32_t lookAtSlot = UINT32_MAX;  // the look-at record its texture generation reads; all ones for none
};

// A projection group's draw-call keys, made when the group is matched; the next frame, for which
// this map is the previous one, reads them instead of making them again from the same workload.
struct GroupCallKeys {
    std::vector<KeyedDrawCall> calls;
    bool made = false;
};

// The console's ring of workloads that the workload queue hands over.
inline constexpr size_t WorkloadRingSize = 4;

class FrameMap {
public:
    // Rebuilds the map for the workloads of one displayed frame (the workload queue passes one).
    void prepare(std::span<Workload> workloads, std::span<const uint32_t> slots);
    // Matches this map's workloads against `previous`, queueing the vertex deltas' uploads.
    void matchPrevious(RenderWorker* worker, std::span<Workload> workloads, const FrameMap& previous,
                       BufferUploadSink& uploader, bool& uploadsQueued, bool& tilesChanged, bool& lookAtsChanged);
    // Whether the inspector's free camera replaces the view of any workload of the map.
    bool usesFreeCamera(std::span<const Workload> workloads) const;

    PresetScene scene;
    std::vector<WorkloadInterpolation> workloadInterpolations;
    std::vector<ProjectionGroup> perspectiveGroups;
    std::vector<ProjectionGroup> orthographicGroups;
    std::vector<uint32_t> workloadIndices;
    bool matched = false;

private:
    // Emptied groups of earlier frames, whose storage new groups take.
    std::vector<ProjectionGroup> spareGroups;
    // Indexed like perspectiveGroups and orthographicGroups; kept with their storage between frames.
    std::vector<GroupCallKeys> perspectiveCallKeys, orthographicCallKeys;
};

// The workload queue's two maps: the current frame's and the previous frame's.
struct FrameMaps {
    FrameMap& current() { return maps[currentIndex]; }
    FrameMap& previous() { return maps[currentIndex ^ 1]; }

    // Makes the current map the previous one and prepares the other for `slot`. A workload the
    // inspector holds (`paused`) that is already the current map's keeps both maps, so it goes on
    // matching against the same previous frame.
    void begin(std::span<Workload> workloads, uint32_t slot, bool paused);

    std::array<FrameMap, 2> maps;
    uint32_t currentIndex = 0;
};

// The projection a reference names.
const Projection& referencedProjection(std::span<const Workload> workloads, const ProjectionReference& reference);

// Rebuilds the workload's identifier map and its list of transforms that never blend.
void buildTransformIdMap(Workload& workload);

} // namespace Tessera
