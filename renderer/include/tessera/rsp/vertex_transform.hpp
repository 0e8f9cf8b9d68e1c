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

// The unpacking of loaded 16-byte vertex entries (four words as emulated memory holds them: x:y,
// z:flag, s:t, r:g:b:a) into the arrays the transform and the draw data take: positions as x, y, z
// triples and as three coordinate arrays, colours red first, and texture coordinates, which are
// (s, t) times the texture scale over 2^21, or the scale itself where texture generation makes them.
struct VertexUnpackJob {
    const uint8_t* entries;
    uint32_t count;
    uint16_t scaleS;
    uint16_t scaleT;
    bool generated;
    float* positions;
    float* x;
    float* y;
    float* z;
    uint8_t* colors;
    float* texcoords;
};

using VertexUnpackFunction = void (*)(const VertexUnpackJob& job);

void unpackVerticesScalar(const VertexUnpackJob& job);
// Eight entries at a time in 256-bit integer registers, the rest one at a time; the same values
// to the bit. Only where `hasEightIntegerLanes()`.
void unpackVerticesEightLanes(const VertexUnpackJob& job);
bool hasEightIntegerLanes();

extern const VertexUnpackFunction unpackVertices;

} // namespace Tessera
