#version 450
#extension GL_GOOGLE_include_directive : require
// The specialization-ready vertex program; NO_FLAT_COLOR leaves out the flat-colour output.
#define RASTER_VERTEX_ONLY
#include "raster.glsl"
#include "raster_specialized.glsl"

layout(location = 0) in vec4 iPosition;
layout(location = 1) in vec2 iUV;
layout(location = 2) in vec4 iColor;
layout(location = 0) out vec2 oUV;
layout(location = 1) out vec4 oSmoothColor;
#ifndef NO_FLAT_COLOR
layout(location = 2) flat out vec4 oFlatColor;
#endif

void main() {
    vec4 position;
#ifdef NO_FLAT_COLOR
    vec4 oFlatColor;
#endif
    RasterVS(getRenderParams(), iPosition, iUV, iColor, position, oUV, oSmoothColor, oFlatColor);
    gl_Position = position;
}
