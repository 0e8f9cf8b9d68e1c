#version 450
#extension GL_GOOGLE_include_directive : require
#include "histogram.glsl"
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 0) buffer LuminanceHistogram { uint bins[]; };

void main() {
    uint i = gl_GlobalInvocationID.y * 8u * gl_NumWorkGroups.x + gl_GlobalInvocationID.x;
    if (i < histogramBins) {
        bins[i] = 0u;
    }
}
