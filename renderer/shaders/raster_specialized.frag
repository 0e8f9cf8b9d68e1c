#version 450
#extension GL_GOOGLE_include_directive : require
// The specialization-ready pixel program; NO_FLAT_COLOR reads the smooth colour in its place.
#include "raster.glsl"
#include "raster_specialized.glsl"

layout(location = 0) in vec2 vertexUV;
layout(location = 1) in vec4 vertexSmoothColor;
#ifndef NO_FLAT_COLOR
layout(location = 2) flat in vec4 vertexFlatColor;
#endif
layout(location = 0, index = 0) out vec4 pixelColor;
layout(location = 0, index = 1) out vec4 pixelAlpha;

void main() {
#ifdef NO_FLAT_COLOR
    vec4 vertexFlatColor = vertexSmoothColor;
#endif
    vec4 resultColor;
    vec4 resultAlpha;
    if (!RasterPS(getRenderParams(), gl_FragCoord, vertexUV, vertexSmoothColor, vertexFlatColor, false, resultColor,
                  resultAlpha)) {
        discard;
    }
    pixelColor = resultColor;
    pixelAlpha = resultAlpha;
}
