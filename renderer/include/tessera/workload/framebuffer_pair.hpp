// A workload's framebuffer pairs (one colour image with its depth image), their projections and
// the lights gathered per projection. Lists keep their elements between frames: a reset sets the
// live count to 0, so nothing is allocated once a scene has reached its largest size.
#pragma once

#include "tessera/framebuffer/framebuffer_operation.hpp"
#include "tessera/workload/draw_records.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace Tessera {

// Makes room for element `index` of a list with a live count: the capacity goes to twice the
// needed count when it is short, and missing elements are default-constructed.
template <typename T>
T& storageSlot(std::vector<T>& list, uint32_t index) {
    const size_t needed = size_t(index) + 1;
    if (list.capacity() < needed) list.reserve(needed * 2);
    if (list.size() < needed) list.resize(needed);
    return list[index];
}

// Sums of the console lights the draw calls of one projection used.
struct LightAccumulator {
    struct alignas(16) DirectionEntry {
        float4 direction;  // signed bytes / 127, w = 0
        float4 colorSum;   // colour × weight
        float weightSum = 0.0f;
    };

    void clear();
    // `lightTable` holds 16-byte console lights in RDRAM word order (byte i at i ^ 3). With
    // `skipMarked`, a light whose padding byte (3) is non-zero is not counted.
    void addDirectionalLight(const uint8_t* lightTable, uint32_t index, bool skipMarked);
    DirectionEntry& addDirectionalLightEntry(const uint8_t* lightTable, uint32_t index);
    void addAmbientLight(const uint8_t* lightTable, uint32_t index);
    float3 averageAmbient(float scale) const;

    std::vector<DirectionEntry> directions;
    std::vector<DirectionEntry> secondEntries;  // emptied with the accumulator, filled by no one here
    float4 ambientSum;
    uint32_t ambientCount = 0;
};

// The strongest gathered light direction as one renderer light, or a default light when no
// direction has any weight.
LightRecord estimateDominantLight(const std::vector<LightAccumulator::DirectionEntry>& directions, float intensity,
                                  float distance);

struct Projection {
    enum Kind : uint32_t { Perspective = 1, Orthographic = 2, Rectangle = 3, Triangle = 4 };

    void reset();
    void addDrawCall(const DrawCall& drawCall);
    void addLightRecord(const LightRecord& light);

    uint32_t kind = 0;
    uint32_t transformsIndex = 0;
    std::vector<DrawCall> drawCalls;
    uint32_t drawCallCount = 0;
    LightAccumulator lights;
    std::vector<LightRecord> lightRecords;
    uint32_t lightRecordCount = 0;
    FixedRect scissorUnion;
    uint8_t stateByte = 0;  // cleared by reset; the renderer state gives it its meaning
};

struct FramebufferPair {
    // Bit 0 of `flags`: the colour image is the depth buffer (a fill-only pair clearing the next
    // pair's depth image).
    static constexpr uint32_t ColorIsDepthFlag = 1;

    void reset();
    bool isEmpty() const;
    bool lastProjectionIs(uint32_t transformsIndex, uint32_t kind) const;
    uint32_t appendProjection(uint32_t transformsIndex, uint32_t kind);
    // Into the last projection, which the caller has added.
    void addDrawCall(const DrawCall& drawCall);
    // False for a pair whose only draw call is a rectangle that blends a constant colour over
    // what is already there: such a pair cannot hold the image the video interface shows.
    bool isDisplayCandidate() const;

    uint32_t colorAddress = 0;
    uint8_t colorFmt = 0;
    uint8_t colorSiz = 0;
    uint16_t colorWidth = 0;
    uint8_t colorChanged = 0;
    uint32_t depthAddress = 0;
    uint8_t depthChanged = 0;
    uint32_t flags = 0;
    uint32_t displayListAddress = 0;
    uint64_t displayListCounter = 0;
    std::vector<Projection> projections;
    uint32_t projectionCount = 0;
    uint32_t drawCallCount = 0;
    bool depthCompare = false;
    bool depthUpdate = false;
    uint8_t readsFramebufferFromRAM = 0;
    bool onlyFillRectangles = true;
    std::vector<uint32_t> discardedFramebuffers;
    std::vector<FramebufferOperation> operationsBefore;
    std::vector<FramebufferOperation> operationsAfter;
    std::array<uint32_t, 4> ditherCounts{};
    FixedRect scissorRect;
    FixedRect drawRect;
    FixedRect depthRect;
    uint32_t flushReason = 0;
};

} // namespace Tessera
