#version 450
#extension GL_EXT_samplerless_texture_functions : require
#extension GL_GOOGLE_include_directive : require
#include "histogram.glsl"
// Counts each pixel of the HDR image into the bin of its log luminance.
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 1) uniform texture2D HDRTexture;
layout(set = 0, binding = 2) buffer LuminanceHistogram { uint bins[]; };
layout(push_constant) uniform LuminanceHistogramCB {
    uint inputWidth;
    uint inputHeight;
    float minLuminance;
    float oneOverLuminanceRange;
};

void main() {
    uvec2 p = gl_GlobalInvocationID.xy;
    if (p.x >= inputWidth || p.y >= inputHeight) {
        return;
    }
    vec3 c = texelFetch(HDRTexture, ivec2(p), 0).rgb;
    float luminance = dot(c, vec3(0.2126, 0.7152, 0.0722));
    uint bin = 0u;
    if (luminance > 1e-4) {
        float position = clamp((log2(luminance) - minLuminance) * oneOverLuminanceRange, 0.0, 1.0);
        bin = uint(position * float(histogramBins - 2u) + 1.0);
    }
    atomicAdd(bins[bin], 1u);
}
