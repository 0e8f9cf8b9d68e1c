#version 450
#extension GL_GOOGLE_include_directive : require
// The generic vertex program: the draw's words come from DynamicRenderParams.
#define RASTER_VERTEX_ONLY
#include "raster.glsl"

layout(location = 0) in vec4 iPosition;
layout(location = 1) in vec2 iUV;
layout(location = 2) in vec4 iColor;
layout(location = 0) out vec2 oUV;
layout(location = 1) out vec4 oSmoothColor;
layout(location = 2) flat out vec4 oFlatColor;

void main() {
    RenderIndices ri = instanceRenderIndices[RasterParams.renderIndex];
    vec4 position;
    RasterVS(DynamicRenderParams[ri.instanceIndex], iPosition, iUV, iColor, position, oUV, oSmoothColor, oFlatColor);
    gl_Position = position;
}
