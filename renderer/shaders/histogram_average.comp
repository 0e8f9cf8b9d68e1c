#version 450
#extension GL_GOOGLE_include_directive : require
#include "histogram.glsl"
// The histogram's mean log luminance, eased toward over time.
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 1) readonly buffer LuminanceHistogram { uint bins[]; };
layout(set = 0, binding = 2, r32f) uniform image2D LuminanceOutput;
layout(push_constant) uniform HistogramAverageCB {
    uint pixelCount;
    float minLuminance;
    float luminanceRange;
    float timeDelta;
    float tau;
};

void main() {
    if (gl_GlobalInvocationID.x != 0u || gl_GlobalInvocationID.y != 0u) {
        return;
    }
    float weighted = 0.0;
    for (uint i = 1u; i < histogramBins; ++i) {
        weighted += float(bins[i]) * float(i);
    }
    uint dark = bins[0];
    float lit = float(max(pixelCount - dark, 1u));
    float meanBin = weighted / lit - 1.0;
    float logLuminance = meanBin / float(histogramBins - 2u) * luminanceRange + minLuminance;
    float target = exp2(logLuminance);
    float previous = imageLoad(LuminanceOutput, ivec2(0)).r;
    float adapted = previous + (target - previous) * (1.0 - exp(-timeDelta * tau));
    imageStore(LuminanceOutput, ivec2(0), vec4(adapted));
}
