#version 450
#extension GL_GOOGLE_include_directive : require
// The generic pixel program: the draw's words come from DynamicRenderParams.
#include "raster.glsl"

layout(location = 0) in vec2 vertexUV;
layout(location = 1) in vec4 vertexSmoothColor;
layout(location = 2) flat in vec4 vertexFlatColor;
layout(location = 0, index = 0) out vec4 pixelColor;
layout(location = 0, index = 1) out vec4 pixelAlpha;

void main() {
    RenderIndices ri = instanceRenderIndices[RasterParams.renderIndex];
    vec4 resultColor;
    vec4 resultAlpha;
    if (!RasterPS(DynamicRenderParams[ri.instanceIndex], gl_FragCoord, vertexUV, vertexSmoothColor, vertexFlatColor,
                  true, resultColor, resultAlpha)) {
        discard;
    }
    pixelColor = resultColor;
    pixelAlpha = resultAlpha;
}
