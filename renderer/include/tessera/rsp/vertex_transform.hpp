#pragma once

#include "tessera/math/vector.hpp"
#include "tessera/workload/draw_records.hpp"

#include <cstdint>

namespace Tessera {

// The transform of loaded vertices: each position (x, y, z, 1) times the modelview-projection matrix
// gives its clip position, and the viewport maps that to its screen position (x and z added to the
// translation, y subtracted from it, w 0). Positions come as three arrays of coordinates.
struct VertexTransformJob {
    const float* x;
    const float* y;
    const float* z;
    uint32_t count;
    float4x4 transform;
    RSPViewport viewport;
    float4* clip;
    float4* screen;
};

using VertexTransformFunction = void (*)(const VertexTransformJob& job);

// One vertex at a time; every host has it.
void transformVerticesScalar(const VertexTransformJob& job);
// Eight vertices at a time in 256-bit registers, the rest one at a time; the same operations in the
// same order, so the results are the scalar form's to the bit. Only where `hasEightLanes()`.
void transformVerticesEightLanes(const VertexTransformJob& job);
bool hasEightLanes();

// The form the host runs, chosen when the program is loaded.
extern const VertexTransformFunction transformVertices;

} // namespace Tessera
